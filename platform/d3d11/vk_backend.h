// The Vulkan back end of the Direct3D 11 layer. The layer keeps its own
// bookkeeping (validation, bound state, resource bytes); the back end mirrors
// what draws need on a Vulkan device and carries out draws, clears and
// resolves there:
//   - buffers bound as vertex, index or constant buffers live in host-visible
//     Vulkan memory: the layer's bytes point into it, a discard (or a write
//     while the GPU may still read it) moves them to a fresh slice;
//   - textures are Vulkan images; the layer's bytes are uploaded when the CPU
//     changed them and read back when the CPU asks for contents the GPU drew;
//   - shader bytecode is translated to SPIR-V by vkd3d-shader once per blob;
//     pipelines are built once per distinct state and cached.
// One back end per device; its calls come under the layer's context lock.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/d3d11/d3d11.h"

namespace platform::d3d11 {

class ResourceData;
class ShaderCode;
struct Pipeline;
struct ViewRange;
class Query;

class Gpu {
 public:
  // A back end on the device the configuration and the environment pick, or
  // null with the reason in *why.
  static std::unique_ptr<Gpu> Create(std::string* why);
  virtual ~Gpu() = default;

  virtual std::string DeviceName() const = 0;

  // Resources: adoption at creation, release at destruction.
  virtual HRESULT Adopt(ResourceData* d) = 0;
  virtual void Forget(ResourceData* d) = 0;
  // Before the CPU reads the bytes: contents the GPU drew are read back.
  virtual void CpuWillRead(ResourceData* d) = 0;
  // Before the CPU writes the bytes (discard: the old contents are dropped).
  virtual void CpuWillWrite(ResourceData* d, bool discard) = 0;
  // After the CPU wrote them.
  virtual void CpuWrote(ResourceData* d) = 0;

  // Shaders: translation at creation; E_INVALIDARG with the reason.
  virtual HRESULT Translate(ShaderCode* shader, std::string* why) = 0;
  virtual void ForgetShader(ShaderCode* shader) = 0;

  // Context work.
  virtual void Draw(const Pipeline& p, bool indexed, UINT count, UINT start, INT base) = 0;
  virtual void ClearColor(const ViewRange& r, const FLOAT rgba[4]) = 0;
  virtual void ClearDepthStencil(const ViewRange& r, UINT flags, FLOAT depth, UINT8 stencil) = 0;
  virtual void Resolve(ResourceData* dst, UINT dstSub, ResourceData* src, UINT srcSub) = 0;
  // Copies a whole multisampled subresource (whose samples live on the GPU).
  virtual void CopySamples(ResourceData* dst, UINT dstSub, ResourceData* src, UINT srcSub) = 0;
  virtual void BeginQuery(Query* q) = 0;
  virtual void EndQuery(Query* q) = 0;
  // The sample count of an ended occlusion query; false while not known.
  virtual bool QueryResult(Query* q, bool flush, uint64_t* samples) = 0;
  virtual void ForgetQuery(Query* q) = 0;
  virtual void Flush() = 0;

  // Presenting: the back buffer ends the frame; `window` is the swap chain's
  // window (drawn to when it has a Vulkan surface). Returns
  // DXGI_ERROR_DEVICE_REMOVED when the device is lost.
  virtual HRESULT Present(ResourceData* backBuffer, HWND window, UINT sync) = 0;
  // The back buffer's pixels (resolved when multisampled), rows `rowPitch`
  // bytes apart.
  virtual bool ReadBack(ResourceData* d, std::vector<uint8_t>* pixels) = 0;
  virtual void ForgetWindow(HWND window) = 0;
};

// Creates the surface of a window for the back end: installed by the window
// layer. Arguments are the VkInstance and a VkSurfaceKHR to fill.
using SurfaceMaker = bool (*)(HWND window, void* instance, uint64_t* surface);
void SetSurfaceMaker(SurfaceMaker maker);
SurfaceMaker GetSurfaceMaker();
// Vulkan instance extensions the window layer needs for its surfaces.
using SurfaceExtensions = std::vector<std::string> (*)();
void SetSurfaceExtensions(SurfaceExtensions fn);
SurfaceExtensions GetSurfaceExtensions();

// Whether the Vulkan instance the back ends share exists (from the first back
// end to the end of the last), and how many were made in the process.
bool VulkanInstanceLive();
int64_t VulkanInstancesMade();

}  // namespace platform::d3d11
