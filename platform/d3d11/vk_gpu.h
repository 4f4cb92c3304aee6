// The Vulkan back end's classes, shared by its source files: the device and
// its frames (vk_gpu.cpp), resource mirrors (vk_resources.cpp), shaders,
// pipelines and draws (vk_draw.cpp), and presenting (vk_present.cpp).
#pragma once
#include <vulkan/vulkan.h>

// Vulkan structures are filled field by field after their type.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include <algorithm>
#include <array>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/d3d11/objects.h"
#include "platform/d3d11/vk_backend.h"

namespace platform::d3d11 {

// A Vulkan buffer with its own memory, mapped when host-visible.
struct VkBlock {
  VkBuffer buffer = VK_NULL_HANDLE;
  VkDeviceMemory memory = VK_NULL_HANDLE;
  uint8_t* map = nullptr;
  VkDeviceSize size = 0;
};

// What the back end keeps for one resource.
struct GpuResource {
  // Buffers: slices the bytes point into; `lastUse` is the serial of the last
  // frame that read the slice.
  struct Slice {
    VkBlock block;
    uint64_t lastUse = 0;
  };
  std::vector<Slice> slices;
  size_t current = 0;
  uint8_t* ownBytes = nullptr;  // the layer's own allocation, given back at the end

  // Textures.
  VkImage image = VK_NULL_HANDLE;
  VkDeviceMemory memory = VK_NULL_HANDLE;
  VkFormat format = VK_FORMAT_UNDEFINED;
  VkImageAspectFlags aspects = 0;
  uint64_t uploadedVersion = 0;
  bool gpuNewer = false;  // the GPU drew contents the bytes lack
  uint64_t cpuVersion = 1;
  // Image views by what they show (a resource has a few: searched in turn).
  struct ViewDesc {
    DXGI_FORMAT format;
    VkImageViewType type;
    UINT firstMip, mips, firstSlice, slices;
    VkImageAspectFlags aspect;
    bool operator==(const ViewDesc& o) const {
      return format == o.format && type == o.type && firstMip == o.firstMip && mips == o.mips &&
             firstSlice == o.firstSlice && slices == o.slices && aspect == o.aspect;
    }
  };
  std::vector<std::pair<ViewDesc, VkImageView>> views;
};

// A translated shader.
struct GpuShader {
  VkShaderModule module = VK_NULL_HANDLE;
  // Descriptors the program reads: type (0 constant buffer, 1 resource,
  // 2 sampler), register, binding and, for resources, the view dimension.
  struct Binding {
    int type;
    uint32_t reg;
    uint32_t binding;
    uint32_t dimension;  // D3D11_SRV_DIMENSION; 0 when not a resource
  };
  std::vector<Binding> bindings;
  uint64_t serial = 0;
  std::vector<uint32_t> spirv;  // kept for pixel and geometry programs (linked per pair)
  std::vector<SignatureElement> inputs;
  std::vector<SignatureElement> outputs;
  uint32_t inputPrimitive = 0;  // geometry programs: as ShaderInfo::inputPrimitive
};

struct PipelineLayoutEntry {
  VkShaderModule linkedPixel = VK_NULL_HANDLE;     // inputs moved to the previous stage's outputs
  VkShaderModule linkedGeometry = VK_NULL_HANDLE;  // inputs moved to the vertex outputs
  VkDescriptorSetLayout set = VK_NULL_HANDLE;
  VkPipelineLayout layout = VK_NULL_HANDLE;
};

struct GpuQuery {
  VkQueryPool pool = VK_NULL_HANDLE;
  uint64_t serial = 0;  // frame that ends it
  bool active = false;
};

// A window's swap chain.
struct GpuWindow {
  VkSurfaceKHR surface = VK_NULL_HANDLE;
  VkSwapchainKHR swapchain = VK_NULL_HANDLE;
  VkExtent2D extent{};
  VkFormat format = VK_FORMAT_UNDEFINED;
  std::vector<VkImage> images;
  VkSemaphore acquired[2] = {};
  VkSemaphore rendered[2] = {};
  ResourceData* resolved = nullptr;  // a multisampled back buffer resolved
  bool failed = false;
};

class VulkanGpu final : public Gpu {
 public:
  ~VulkanGpu() override;
  bool Init(std::string* why);

  std::string DeviceName() const override { return name_; }
  HRESULT Adopt(ResourceData* d) override;
  void Forget(ResourceData* d) override;
  void CpuWillRead(ResourceData* d) override;
  void CpuWillWrite(ResourceData* d, bool discard) override;
  void CpuWrote(ResourceData* d) override;
  HRESULT Translate(ShaderCode* shader, std::string* why) override;
  void ForgetShader(ShaderCode* shader) override;
  void Draw(const Pipeline& p, bool indexed, UINT count, UINT start, INT base) override;
  void ClearColor(const ViewRange& r, const FLOAT rgba[4]) override;
  void ClearDepthStencil(const ViewRange& r, UINT flags, FLOAT depth, UINT8 stencil) override;
  void Resolve(ResourceData* dst, UINT dstSub, ResourceData* src, UINT srcSub) override;
  void CopySamples(ResourceData* dst, UINT dstSub, ResourceData* src, UINT srcSub) override;
  void BeginQuery(Query* q) override;
  void EndQuery(Query* q) override;
  bool QueryResult(Query* q, bool flush, uint64_t* samples) override;
  void ForgetQuery(Query* q) override;
  void Flush() override;
  HRESULT Present(ResourceData* backBuffer, HWND window, UINT sync) override;
  bool ReadBack(ResourceData* d, std::vector<uint8_t>* pixels) override;
  void ForgetWindow(HWND window) override;

  // ---- shared by the source files ----
  VkCommandBuffer Cmd();  // the frame's command buffer, begun
  void EndRendering();
  void Barrier();
  // Submits the frame's commands; `wait` waits for them to finish.
  void Submit(bool wait, VkSemaphore waitSem = VK_NULL_HANDLE, VkSemaphore signalSem = VK_NULL_HANDLE);
  uint64_t RecordingSerial() const { return submitted_ + 1; }
  // Host-visible scratch memory of the frame being recorded.
  VkDeviceSize Stage(const void* data, VkDeviceSize size, VkBuffer* buffer, uint8_t** where = nullptr);
  bool MakeBlock(VkDeviceSize size, VkBufferUsageFlags usage, VkBlock* out);
  void FreeBlock(VkBlock* b);
  int MemoryType(uint32_t bits, VkMemoryPropertyFlags want) const;
  GpuResource* Mirror(ResourceData* d) const;
  // Image mirrors: created on first use, uploaded when the bytes are newer.
  bool EnsureImage(ResourceData* d);
  void UploadIfStale(ResourceData* d);
  void Download(ResourceData* d);
  VkImageView ViewOf(ResourceData* d, DXGI_FORMAT format, VkImageViewType type, UINT firstMip, UINT mips,
                     UINT firstSlice, UINT slices, VkImageAspectFlags aspect);
  VkSampler SamplerFor(const D3D11_SAMPLER_DESC& desc);
  void Later(std::function<void()> fn);  // runs once the recording frame completed

  std::recursive_mutex mutex_;
  // The lock of a call that may change what draws depend on (targets,
  // buffer slices, texture contents, the command buffer): the next draw
  // takes the full path.
  class Changing {
   public:
    explicit Changing(VulkanGpu* g) : lock_(g->mutex_) { ++g->changes_; }

   private:
    std::lock_guard<std::recursive_mutex> lock_;
  };
  uint64_t changes_ = 0;
  // The last draw that took the full path: a draw with the same pipeline
  // state (by its change serial), nothing changed on the back end since and
  // the same kind only records the draw.
  struct LastDraw {
    const Pipeline* pipeline = nullptr;
    uint64_t pipelineChanges = 0;
    uint64_t changes = 0;
    bool indexed = false;
  };
  LastDraw last_;
  // Draws that repeat the last one's state, held back to be recorded as one
  // multi-draw (before anything else is recorded: Cmd() records them).
  union RunDraw {
    VkMultiDrawInfoEXT plain;
    VkMultiDrawIndexedInfoEXT indexed;
  };
  static constexpr uint32_t kMaxRun = 256;
  RunDraw run_[kMaxRun];
  uint32_t runLength_ = 0;
  bool runIndexed_ = false;
  uint32_t maxRun_ = 0;  // 0: no multi-draws on this device
  void RecordRun();
  PFN_vkCmdDraw cmdDraw_ = nullptr;
  PFN_vkCmdDrawIndexed cmdDrawIndexed_ = nullptr;
  PFN_vkCmdDrawMultiEXT drawMulti_ = nullptr;
  PFN_vkCmdDrawMultiIndexedEXT drawMultiIndexed_ = nullptr;
  VkInstance instance_ = VK_NULL_HANDLE;
  VkPhysicalDevice physical_ = VK_NULL_HANDLE;
  VkDevice device_ = VK_NULL_HANDLE;
  VkQueue queue_ = VK_NULL_HANDLE;
  uint32_t family_ = 0;
  VkPhysicalDeviceMemoryProperties memory_{};
  VkPhysicalDeviceLimits limits_{};
  std::string name_;
  bool lost_ = false;
  bool saidSlow_ = false;  // the slow-frame message is printed once
  PFN_vkCmdPushDescriptorSetKHR pushDescriptors_ = nullptr;
  uint32_t maxPushDescriptors_ = 32;
  bool geometryShaders_ = false;  // the device runs geometry programs

  struct Frame {
    VkCommandPool pool = VK_NULL_HANDLE;
    VkCommandBuffer cmd = VK_NULL_HANDLE;
    VkFence fence = VK_NULL_HANDLE;
    uint64_t serial = 0;
    bool begun = false;
    std::vector<std::function<void()>> garbage;
    std::vector<VkBlock> staging;
    VkDeviceSize stagingUsed = 0;
  };
  static constexpr int kFrames = 2;
  Frame frames_[kFrames];
  int frame_ = 0;
  uint32_t drawsUnsubmitted_ = 0;  // draws recorded since the last submit
  uint64_t submitted_ = 0;
  uint64_t completed_ = 0;
  void WaitFrame(Frame& f);

  // Rendering state of the command buffer.
  bool rendering_ = false;
  std::array<ResourceData*, kRTSlots> renderColor_{};
  std::array<VkImageView, kRTSlots> renderColorView_{};
  ResourceData* renderDepth_ = nullptr;
  VkImageView renderDepthView_ = VK_NULL_HANDLE;
  VkExtent2D renderExtent_{};
  VkPipeline boundPipeline_ = VK_NULL_HANDLE;

  // Caches.
  std::unordered_map<std::string, GpuShader> shaderCache_;  // by bytecode
  std::unordered_map<const ShaderCode*, GpuShader*> shaders_;
  std::unordered_map<std::string, PipelineLayoutEntry> layouts_;
  std::unordered_map<std::string, VkPipeline> pipelines_;
  std::unordered_map<std::string, VkSampler> samplers_;
  std::unordered_map<Query*, GpuQuery> queries_;
  std::unordered_map<HWND, GpuWindow> windows_;
  std::unordered_set<ResourceData*> adopted_;  // resources with a mirror
  uint64_t shaderSerial_ = 0;
  std::string lastPipelineKey_;
  // What the command buffer has bound, so that draws repeating it skip it.
  struct PipelineIdentity {
    const void* vs;
    const void* ps;
    const void* gs;
    const void* layout;
    UINT strides[4];
    D3D11_PRIMITIVE_TOPOLOGY topology;
    D3D11_BLEND_DESC blend;
    D3D11_DEPTH_STENCIL_DESC depth;
    D3D11_RASTERIZER_DESC raster;
    UINT sampleMask;
    const void* color[kRTSlots];
    const void* depthTarget;
  };
  PipelineIdentity lastIdentity_{};
  bool haveIdentity_ = false;
  struct DynamicState {
    VkViewport viewport;
    VkRect2D scissor;
    float blend[4];
    uint32_t stencilRef;
  };
  DynamicState lastDynamic_{};
  bool haveDynamic_ = false;
  VkBuffer lastVertexBuffer_[4] = {};
  VkDeviceSize lastVertexOffset_[4] = {};
  std::vector<uint8_t> lastDescriptors_;
  VkPipelineLayout lastPushedLayout_ = VK_NULL_HANDLE;
  struct ViewKey {
    ResourceData* d;
    DXGI_FORMAT format;
    VkImageViewType type;
    UINT firstMip, mips, firstSlice, slices;
    VkImageAspectFlags aspect;
  };
  ViewKey lastViewKey_[4]{};
  VkImageView lastView_[4]{};
  int nextViewSlot_ = 0;
  D3D11_SAMPLER_DESC lastSamplerDesc_{};
  VkSampler lastSampler_ = VK_NULL_HANDLE;
  const void* lastTargets_[kRTSlots + 1]{};
  void ForgetBindings();
  VkPipeline lastPipeline_ = VK_NULL_HANDLE;
  VkPipelineLayout lastLayout_ = VK_NULL_HANDLE;

  // Stand-ins for unbound slots.
  VkBlock nullBuffer_;
  ResourceData* nullTexture_ = nullptr;
  VkImage nullImage_ = VK_NULL_HANDLE;
  VkDeviceMemory nullImageMemory_ = VK_NULL_HANDLE;
  VkImageView nullView_ = VK_NULL_HANDLE;

 private:
  bool InitNulls();
  void DestroyWindow(GpuWindow& w);
  bool MakeSwapchain(GpuWindow& w);
  // The pipeline of the bound state; `gs` may be null (no geometry stage).
  VkPipeline PipelineFor(const Pipeline& p, const GpuShader* vs, const GpuShader* gs, const GpuShader* ps,
                         VkPipelineLayout* layout);
  bool BeginRenderingFor(const Pipeline& p);
};

// DXGI to Vulkan formats (UNDEFINED when there is none).
VkFormat VulkanFormat(DXGI_FORMAT format);
VkImageAspectFlags AspectsOf(VkFormat format);

}  // namespace platform::d3d11
