// The Vulkan back end's device: picking a physical device, the frames in
// flight with their command buffers, fences and scratch memory, and the
// DXGI-to-Vulkan format table.
#include "platform/d3d11/vk_gpu.h"

#include "platform/d3d11/standin.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <dlfcn.h>

namespace platform::d3d11 {

namespace {

// Both hooks are plain function pointers in atomics, so they can be set and read from different
// threads without gInstanceLock. Null means no window support was registered.
std::atomic<SurfaceMaker> gSurfaceMaker{nullptr};
std::atomic<SurfaceExtensions> gSurfaceExtensions{nullptr};

// Ranks the device types for Init, whose best score starts at -1: a type that scores 0 here is
// still chosen when nothing better exists. On a tie the device listed first stays, since only a
// higher score replaces it.
int DeviceScore(VkPhysicalDeviceType t) {
  switch (t) {
    case VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU: return 4;
    case VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU: return 3;
    case VK_PHYSICAL_DEVICE_TYPE_VIRTUAL_GPU: return 2;
    case VK_PHYSICAL_DEVICE_TYPE_CPU: return 1;
    default: return 0;
  }
}

// Asks twice, as Vulkan's listing calls work: first for the count, then for that many entries.
bool HasExtension(VkPhysicalDevice pd, const char* name) {
  uint32_t n = 0;
  vkEnumerateDeviceExtensionProperties(pd, nullptr, &n, nullptr);
  std::vector<VkExtensionProperties> ext(n);
  vkEnumerateDeviceExtensionProperties(pd, nullptr, &n, ext.data());
  for (const auto& e : ext)
    if (std::strcmp(e.extensionName, name) == 0) return true;
  return false;
}

// Folds ASCII letters only ('A' is 65, and 65 + 32 = 97 is 'a'); other bytes must match exactly.
// An empty needle is found in any string, so Init checks for an empty name before calling.
bool ContainsNoCase(const std::string& hay, const std::string& needle) {
  auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return s;
  };
  return lower(hay).find(lower(needle)) != std::string::npos;
}

// The instance the devices share: made at the first device and destroyed
// with the last one, which ends the driver's own threads (a software
// driver's rasterizer and compute threads belong to the instance, its queue
// threads to the devices). A failed creation is not tried again: the driver
// does not appear later.
std::mutex gInstanceLock;
VkInstance gInstance = VK_NULL_HANDLE;
// Counts the successful AcquireInstance calls not yet released. Like gInstance and gInstanceFailed
// it is read and written under gInstanceLock; each success needs exactly one ReleaseInstance,
// which the destructor of VulkanGpu makes.
int gInstanceUsers = 0;
bool gInstanceFailed = false;
// Counts creations, not live instances: it goes up again when a new device comes after the last
// user has gone. It is atomic because VulkanInstancesMade reads it without the lock.
std::atomic<int64_t> gInstancesMade{0};

VkInstance MakeInstance() {
  VkApplicationInfo app{VK_STRUCTURE_TYPE_APPLICATION_INFO};
  app.pApplicationName = "zandu";
  app.apiVersion = VK_API_VERSION_1_3;
  std::vector<std::string> extNames;
  if (SurfaceExtensions fn = gSurfaceExtensions.load()) extNames = fn();
  std::vector<const char*> exts;
  // These pointers point into the strings of extNames, which must stay unchanged until the last
  // vkCreateInstance below.
  for (const std::string& e : extNames) exts.push_back(e.c_str());
  VkInstanceCreateInfo ici{VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO};
  ici.pApplicationInfo = &app;
  ici.enabledExtensionCount = static_cast<uint32_t>(exts.size());
  ici.ppEnabledExtensionNames = exts.data();
  VkInstance instance = VK_NULL_HANDLE;
  if (vkCreateInstance(&ici, nullptr, &instance) != VK_SUCCESS) {
    // Without the window's extensions: off-screen only.
    ici.enabledExtensionCount = 0;
    if (vkCreateInstance(&ici, nullptr, &instance) != VK_SUCCESS) return VK_NULL_HANDLE;
  }
  return instance;
}

// The shared instance with one user more, or null without a driver.
VkInstance AcquireInstance() {
  std::lock_guard<std::mutex> g(gInstanceLock);
  // A live instance is shared; a new one is made only when there is none and no earlier attempt
  // failed. ReleaseInstance leaves the failure flag alone, so creation can happen again after a
  // normal teardown.
  if (!gInstance && !gInstanceFailed) {
    gInstance = MakeInstance();
    gInstanceFailed = !gInstance;
    if (gInstance) gInstancesMade.fetch_add(1);
  }
  if (gInstance) ++gInstanceUsers;
  return gInstance;
}

// One user fewer; the last one destroys the instance.
void ReleaseInstance() {
  std::lock_guard<std::mutex> g(gInstanceLock);
  if (--gInstanceUsers > 0) return;
  vkDestroyInstance(gInstance, nullptr);
  gInstance = VK_NULL_HANDLE;
}

// The loader unloads the driver's library with the last instance. It stays
// loaded instead, once a device was made on it: a driver with a code
// generator inside is not made to be unloaded and loaded again in one
// process, and what it keeps to the end of the process (reported by the
// leak check) keeps its library's name.
void KeepDriverLoaded(PFN_vkVoidFunction deviceFunction) {
  Dl_info info{};
  // dladdr finds the library that holds the function. RTLD_NOLOAD then opens only what is already
  // in the process, and RTLD_NODELETE marks it to stay there, so the handle need not be kept.
  if (deviceFunction && dladdr(reinterpret_cast<void*>(deviceFunction), &info) && info.dli_fname)
    dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace

void SetSurfaceMaker(SurfaceMaker maker) { gSurfaceMaker.store(maker); }
SurfaceMaker GetSurfaceMaker() { return gSurfaceMaker.load(); }
// MakeInstance reads this hook only while creating an instance. Setting it while one is live
// changes nothing until the last device is gone and another is made.
void SetSurfaceExtensions(SurfaceExtensions fn) { gSurfaceExtensions.store(fn); }
SurfaceExtensions GetSurfaceExtensions() { return gSurfaceExtensions.load(); }

bool VulkanInstanceLive() {
  std::lock_guard<std::mutex> g(gInstanceLock);
  return gInstance != VK_NULL_HANDLE;
}
int64_t VulkanInstancesMade() { return gInstancesMade.load(); }

// A failed Init leaves its partial work in the object, and the destructor run by the unique_ptr on
// return gives it back. The pointer why must be valid, as Init writes the reason through it
// unchecked.
std::unique_ptr<Gpu> Gpu::Create(std::string* why) {
  auto gpu = std::make_unique<VulkanGpu>();
  if (!gpu->Init(why)) return nullptr;
  return gpu;
}

// Goes from instance to physical device, queue family, logical device, function pointers, frames
// and finally the null resources. The order matters: InitNulls records commands through Cmd(),
// which needs the frames' pools and command buffers.
bool VulkanGpu::Init(std::string* why) {
  instance_ = AcquireInstance();
  if (!instance_) {
    *why = "no Vulkan driver";
    return false;
  }
  uint32_t count = 0;
  vkEnumeratePhysicalDevices(instance_, &count, nullptr);
  std::vector<VkPhysicalDevice> all(count);
  vkEnumeratePhysicalDevices(instance_, &count, all.data());
  // An optional filter: part of a device name, in any case. It only narrows the choice, so a named
  // device that lacks Vulkan 1.3 or push descriptors is still passed over.
  const char* wanted = std::getenv("KW_VULKAN_DEVICE");
  int best = -1;
  for (VkPhysicalDevice pd : all) {
    VkPhysicalDeviceProperties props;
    vkGetPhysicalDeviceProperties(pd, &props);
    // Version 1.3 brings dynamic rendering, which is switched on below without asking. Push
    // descriptors are a separate extension there, so they are checked by name.
    if (props.apiVersion < VK_API_VERSION_1_3 || !HasExtension(pd, VK_KHR_PUSH_DESCRIPTOR_EXTENSION_NAME)) continue;
    if (wanted && *wanted && !ContainsNoCase(props.deviceName, wanted)) continue;
    int score = DeviceScore(props.deviceType);
    if (score > best) {
      best = score;
      physical_ = pd;
      name_ = props.deviceName;
      limits_ = props.limits;
    }
  }
  if (!physical_) {
    *why = wanted && *wanted ? std::string("no Vulkan 1.3 device named like \"") + wanted + "\""
                             : "no Vulkan 1.3 device with push descriptors";
    return false;
  }
  uint32_t nq = 0;
  vkGetPhysicalDeviceQueueFamilyProperties(physical_, &nq, nullptr);
  std::vector<VkQueueFamilyProperties> qf(nq);
  vkGetPhysicalDeviceQueueFamilyProperties(physical_, &nq, qf.data());
  // Takes the first family with graphics. One queue is enough for the copies as well, since Vulkan
  // lets every graphics queue do transfers.
  family_ = UINT32_MAX;
  for (uint32_t i = 0; i < nq; ++i)
    if (qf[i].queueFlags & VK_QUEUE_GRAPHICS_BIT) {
      family_ = i;
      break;
    }
  if (family_ == UINT32_MAX) {
    *why = "the Vulkan device has no graphics queue";
    return false;
  }
  float priority = 1.0f;
  VkDeviceQueueCreateInfo qci{VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO};
  qci.queueFamilyIndex = family_;
  qci.queueCount = 1;
  qci.pQueuePriorities = &priority;
  std::vector<const char*> devExts = {VK_KHR_PUSH_DESCRIPTOR_EXTENSION_NAME};
  // The swapchain extension is optional, so a device without it can still draw off-screen.
  if (HasExtension(physical_, VK_KHR_SWAPCHAIN_EXTENSION_NAME)) devExts.push_back(VK_KHR_SWAPCHAIN_EXTENSION_NAME);
  // Runs of draws that repeat the same state are recorded as one multi-draw
  // where the device has them.
  VkPhysicalDeviceMultiDrawFeaturesEXT multi{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_MULTI_DRAW_FEATURES_EXT};
  VkPhysicalDeviceMultiDrawPropertiesEXT multiLimits{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_MULTI_DRAW_PROPERTIES_EXT};
  bool multiDraw = false;
  if (HasExtension(physical_, VK_EXT_MULTI_DRAW_EXTENSION_NAME)) {
    // Chaining multi and multiLimits into these queries makes the driver fill them in. The filled
    // multi is used again below to switch the feature on.
    VkPhysicalDeviceFeatures2 got{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2, &multi};
    vkGetPhysicalDeviceFeatures2(physical_, &got);
    VkPhysicalDeviceProperties2 props{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PROPERTIES_2, &multiLimits};
    vkGetPhysicalDeviceProperties2(physical_, &props);
    multi.pNext = nullptr;
    // A run is kept one below the device's limit, so a limit of 2 would leave runs of a single
    // draw and gain nothing; a limit of 3 is the first that allows two draws together.
    multiDraw = multi.multiDraw && multiLimits.maxMultiDrawCount > 2;
    if (multiDraw) devExts.push_back(VK_EXT_MULTI_DRAW_EXTENSION_NAME);
  }
  VkPhysicalDeviceVulkan13Features f13{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_3_FEATURES};
  f13.dynamicRendering = VK_TRUE;
  // The chain given to vkCreateDevice is features, then f13, then multi when multi-draw is used.
  // These locals must live until that call returns.
  if (multiDraw) f13.pNext = &multi;
  VkPhysicalDeviceFeatures2 features{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2, &f13};
  VkPhysicalDeviceFeatures have{};
  vkGetPhysicalDeviceFeatures(physical_, &have);
  // vkCreateDevice fails if a feature is requested that the device lacks, so the optional ones are
  // copied from what it reports. A new feature needs its own line here, or it stays off even where
  // the hardware has it.
  features.features.samplerAnisotropy = have.samplerAnisotropy;
  features.features.textureCompressionBC = have.textureCompressionBC;
  features.features.depthClamp = have.depthClamp;
  features.features.independentBlend = have.independentBlend;
  features.features.fillModeNonSolid = have.fillModeNonSolid;
  features.features.occlusionQueryPrecise = have.occlusionQueryPrecise;
  // Geometry programs run where the device has the stage; elsewhere their
  // creation is refused.
  features.features.geometryShader = have.geometryShader;
  geometryShaders_ = have.geometryShader;
  // The features travel in the pNext chain, so pEnabledFeatures stays null; Vulkan forbids giving
  // both.
  VkDeviceCreateInfo dci{VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO, &features};
  dci.queueCreateInfoCount = 1;
  dci.pQueueCreateInfos = &qci;
  dci.enabledExtensionCount = static_cast<uint32_t>(devExts.size());
  dci.ppEnabledExtensionNames = devExts.data();
  if (vkCreateDevice(physical_, &dci, nullptr, &device_) != VK_SUCCESS) {
    // Null tells the destructor that there is no device to tear down, leaving only the instance to
    // release.
    device_ = VK_NULL_HANDLE;
    *why = "the Vulkan device could not be opened";
    return false;
  }
  vkGetDeviceQueue(device_, family_, 0, &queue_);
  // The address comes from vkGetDeviceProcAddr because that normally leads into the driver's own
  // library, while the linked vkQueueSubmit belongs to the loader.
  KeepDriverLoaded(vkGetDeviceProcAddr(device_, "vkQueueSubmit"));
  vkGetPhysicalDeviceMemoryProperties(physical_, &memory_);
  pushDescriptors_ =
      reinterpret_cast<PFN_vkCmdPushDescriptorSetKHR>(vkGetDeviceProcAddr(device_, "vkCmdPushDescriptorSetKHR"));
  VkPhysicalDevicePushDescriptorPropertiesKHR push{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PUSH_DESCRIPTOR_PROPERTIES_KHR};
  VkPhysicalDeviceProperties2 pushProps{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PROPERTIES_2, &push};
  vkGetPhysicalDeviceProperties2(physical_, &pushProps);
  maxPushDescriptors_ = push.maxPushDescriptors;
  // Fetched from the device so that the frequent draw calls skip the loader's dispatch step.
  cmdDraw_ = reinterpret_cast<PFN_vkCmdDraw>(vkGetDeviceProcAddr(device_, "vkCmdDraw"));
  cmdDrawIndexed_ = reinterpret_cast<PFN_vkCmdDrawIndexed>(vkGetDeviceProcAddr(device_, "vkCmdDrawIndexed"));
  if (multiDraw) {
    // Both entry points must be found before maxRun_ is raised, because RecordRun picks between
    // them by the kind of run.
    drawMulti_ = reinterpret_cast<PFN_vkCmdDrawMultiEXT>(vkGetDeviceProcAddr(device_, "vkCmdDrawMultiEXT"));
    drawMultiIndexed_ =
        reinterpret_cast<PFN_vkCmdDrawMultiIndexedEXT>(vkGetDeviceProcAddr(device_, "vkCmdDrawMultiIndexedEXT"));
    // A multi-draw holds fewer draws than the device's limit.
    if (drawMulti_ && drawMultiIndexed_) maxRun_ = std::min<uint32_t>(kMaxRun, multiLimits.maxMultiDrawCount - 1);
  }
  for (Frame& f : frames_) {
    VkCommandPoolCreateInfo pci{VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO};
    // Transient suits buffers that are recorded anew for each submission. There is no flag for
    // resetting single buffers, so Cmd() resets the whole pool.
    pci.flags = VK_COMMAND_POOL_CREATE_TRANSIENT_BIT;
    pci.queueFamilyIndex = family_;
    // The fences start unsignalled. Waiting on one that was never submitted would not end, which
    // is why WaitFrame returns early for serial 0.
    VkFenceCreateInfo fci{VK_STRUCTURE_TYPE_FENCE_CREATE_INFO};
    if (vkCreateCommandPool(device_, &pci, nullptr, &f.pool) != VK_SUCCESS ||
        vkCreateFence(device_, &fci, nullptr, &f.fence) != VK_SUCCESS) {
      *why = "out of memory setting up frames";
      return false;
    }
    VkCommandBufferAllocateInfo ai{VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO};
    ai.commandPool = f.pool;
    ai.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    ai.commandBufferCount = 1;
    vkAllocateCommandBuffers(device_, &ai, &f.cmd);
  }
  if (!InitNulls()) {
    *why = "out of memory setting up the back end";
    return false;
  }
  return true;
}

VulkanGpu::~VulkanGpu() {
  if (device_) {
    // Nothing below may be destroyed while the queue still uses it. On a lost device the wait is
    // skipped.
    if (!lost_) vkDeviceWaitIdle(device_);
    // Resources that outlive the back end (it can go before its device's
    // children) give their mirrors back with their current contents.
    while (!adopted_.empty()) {
      // Takes the first entry anew each time round, because the loop relies on Forget removing d
      // from adopted_; an iterator kept across that call could be left dangling.
      ResourceData* d = *adopted_.begin();
      const GpuResource* m = d->mirror;
      // When the resource's bytes currently live in other memory, they are copied into its own
      // memory before Forget drops the mirror.
      if (m->ownBytes && d->bytes != m->ownBytes) std::memcpy(m->ownBytes, d->bytes, d->size);
      // Fetching newer contents needs a working device and its frames, so this loop comes before
      // the frames are destroyed. On a lost device the fetch is left out.
      if (m->gpuNewer && !lost_) Download(d);
      Forget(d);
    }
    for (Frame& f : frames_) {
      // Runs what Later() queued, including anything queued during the loop above, while the
      // device still exists. The command buffers need no call of their own: they go with their
      // pool.
      for (auto& fn : f.garbage) fn();
      f.garbage.clear();
      for (VkBlock& b : f.staging) FreeBlock(&b);
      vkDestroyFence(device_, f.fence, nullptr);
      vkDestroyCommandPool(device_, f.pool, nullptr);
    }
    for (auto& [w, gw] : windows_) DestroyWindow(gw);
    for (auto& [k, s] : shaderCache_) vkDestroyShaderModule(device_, s.module, nullptr);
    for (auto& [k, p] : pipelines_) vkDestroyPipeline(device_, p, nullptr);
    for (auto& [k, l] : layouts_) {
      if (l.linkedPixel) vkDestroyShaderModule(device_, l.linkedPixel, nullptr);
      if (l.linkedGeometry) vkDestroyShaderModule(device_, l.linkedGeometry, nullptr);
      vkDestroyPipelineLayout(device_, l.layout, nullptr);
      vkDestroyDescriptorSetLayout(device_, l.set, nullptr);
    }
    for (auto& [k, s] : samplers_) vkDestroySampler(device_, s, nullptr);
    for (auto& [q, gq] : queries_) vkDestroyQueryPool(device_, gq.pool, nullptr);
    FreeBlock(&nullBuffer_);
    if (nullView_) vkDestroyImageView(device_, nullView_, nullptr);
    if (nullImage_) vkDestroyImage(device_, nullImage_, nullptr);
    if (nullImageMemory_) vkFreeMemory(device_, nullImageMemory_, nullptr);
    vkDestroyDevice(device_, nullptr);
  }
  // Comes last, since the instance may be destroyed here and must outlive the device made from it.
  // It also runs when Init failed after acquiring the instance.
  if (instance_) ReleaseInstance();
}

bool VulkanGpu::InitNulls() {
  if (!MakeBlock(65536, VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT | VK_BUFFER_USAGE_VERTEX_BUFFER_BIT, &nullBuffer_))
    return false;
  std::memset(nullBuffer_.map, 0, 65536);
  VkImageCreateInfo ici{VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO};
  ici.imageType = VK_IMAGE_TYPE_2D;
  ici.format = VK_FORMAT_R8G8B8A8_UNORM;
  ici.extent = {1, 1, 1};
  ici.mipLevels = 1;
  // Six layers and the cube flag allow a cube view of the same image; the view made here is 2D and
  // shows layer 0 only.
  ici.arrayLayers = 6;
  ici.samples = VK_SAMPLE_COUNT_1_BIT;
  ici.usage = VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT;
  ici.flags = VK_IMAGE_CREATE_CUBE_COMPATIBLE_BIT;
  if (vkCreateImage(device_, &ici, nullptr, &nullImage_) != VK_SUCCESS) return false;
  VkMemoryRequirements req;
  vkGetImageMemoryRequirements(device_, nullImage_, &req);
  VkMemoryAllocateInfo mai{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
  mai.allocationSize = req.size;
  mai.memoryTypeIndex = static_cast<uint32_t>(MemoryType(req.memoryTypeBits, 0));
  if (vkAllocateMemory(device_, &mai, nullptr, &nullImageMemory_) != VK_SUCCESS) return false;
  vkBindImageMemory(device_, nullImage_, nullImageMemory_, 0);
  VkImageViewCreateInfo vci{VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO};
  vci.image = nullImage_;
  vci.viewType = VK_IMAGE_VIEW_TYPE_2D;
  vci.format = VK_FORMAT_R8G8B8A8_UNORM;
  vci.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
  if (vkCreateImageView(device_, &vci, nullptr, &nullView_) != VK_SUCCESS) return false;
  // Only records the clear, in the first frame's command buffer; it reaches the device with that
  // frame's submission, ahead of the draws recorded after it.
  VkCommandBuffer cmd = Cmd();
  VkImageMemoryBarrier b{VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER};
  b.dstAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
  // An undefined old layout lets the driver discard the contents, which is fine as the clear
  // follows. The image is left in the general layout, which allows both the clear and sampling.
  b.oldLayout = VK_IMAGE_LAYOUT_UNDEFINED;
  b.newLayout = VK_IMAGE_LAYOUT_GENERAL;
  b.srcQueueFamilyIndex = b.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  b.image = nullImage_;
  b.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 6};
  vkCmdPipelineBarrier(cmd, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT, 0, 0, nullptr, 0,
                       nullptr, 1, &b);
  VkClearColorValue zero{};
  vkCmdClearColorImage(cmd, nullImage_, VK_IMAGE_LAYOUT_GENERAL, &zero, 1, &b.subresourceRange);
  Barrier();
  return true;
}

// Returns the first type allowed by bits that has every wanted flag, or -1. With bits 0b110 only
// types 1 and 2 qualify; if just type 2 is host-visible, asking for that flag gives 2, while
// asking for 0 gives 1.
int VulkanGpu::MemoryType(uint32_t bits, VkMemoryPropertyFlags want) const {
  for (uint32_t i = 0; i < memory_.memoryTypeCount; ++i)
    if ((bits & (1u << i)) && (memory_.memoryTypes[i].propertyFlags & want) == want) return static_cast<int>(i);
  return -1;
}

// Makes a buffer with its own memory, mapped for as long as the block lives. The memory is
// host-coherent, so writes through map need no flush call. The usage flags are fixed here and must
// cover everything the buffer will be used for.
bool VulkanGpu::MakeBlock(VkDeviceSize size, VkBufferUsageFlags usage, VkBlock* out) {
  VkBufferCreateInfo bci{VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
  // Vulkan does not allow a buffer of size zero, so an empty request gets 4 bytes, and out->size
  // reports 4.
  bci.size = size ? size : 4;
  bci.usage = usage;
  if (vkCreateBuffer(device_, &bci, nullptr, &out->buffer) != VK_SUCCESS) return false;
  VkMemoryRequirements req;
  vkGetBufferMemoryRequirements(device_, out->buffer, &req);
  int type = MemoryType(req.memoryTypeBits, VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT);
  VkMemoryAllocateInfo mai{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
  mai.allocationSize = req.size;
  mai.memoryTypeIndex = static_cast<uint32_t>(type);
  void* map = nullptr;
  // The test for a negative type comes first, so the -1 converted above never reaches the driver.
  if (type < 0 || vkAllocateMemory(device_, &mai, nullptr, &out->memory) != VK_SUCCESS) {
    vkDestroyBuffer(device_, out->buffer, nullptr);
    *out = {};
    return false;
  }
  vkBindBufferMemory(device_, out->buffer, out->memory, 0);
  vkMapMemory(device_, out->memory, 0, VK_WHOLE_SIZE, 0, &map);
  out->map = static_cast<uint8_t*>(map);
  out->size = bci.size;
  return true;
}

// The device must be done with the block. Freeing the memory also ends its mapping, and clearing
// the struct makes a second call do nothing.
void VulkanGpu::FreeBlock(VkBlock* b) {
  if (b->buffer) vkDestroyBuffer(device_, b->buffer, nullptr);
  if (b->memory) vkFreeMemory(device_, b->memory, nullptr);
  *b = {};
}

// ---- frames -----------------------------------------------------------------------

void VulkanGpu::WaitFrame(Frame& f) {
  // Serial 0 means never submitted. Serials grow with each submission, so one at or below
  // completed_ is known to be finished without asking the driver.
  if (f.serial == 0 || f.serial <= completed_) return;
  // A renderer on the processor of a busy machine can take seconds over a
  // frame: its resources are freed only once the frame has finished or the
  // device is lost, never on a time-out while the frame still reads them.
  const uint64_t slice = GetConfig().slowFrameNs;
  VkResult r;
  while ((r = vkWaitForFences(device_, 1, &f.fence, VK_TRUE, slice)) == VK_TIMEOUT) {
    // The message is printed once per device, not once per slice. The slice is in nanoseconds:
    // 2,000,000,000 is shown as 2000 ms.
    if (!saidSlow_)
      std::fprintf(stderr, "d3d11: a frame is still drawing after %llu ms; waiting on\n",
                   static_cast<unsigned long long>(slice / 1000000));
    saidSlow_ = true;
  }
  // Any error ends the wait and marks the device lost. The frame still counts as completed, so its
  // resources can be released and callers do not hang.
  if (r != VK_SUCCESS) lost_ = true;
  // A fence also covers earlier submissions to the same queue, so finishing a later frame finishes
  // those before it. After waiting for serial 8, a wait for serial 7 returns at once.
  completed_ = std::max(completed_, f.serial);
}

// Every command is recorded through the buffer returned here. The first call after a submission
// starts the next frame, which can block until the device has finished that frame's previous use.
VkCommandBuffer VulkanGpu::Cmd() {
  Frame& f = frames_[frame_];
  // Draws held back for a multi-draw go in first; otherwise the caller's command would land ahead
  // of draws issued before it.
  if (runLength_) RecordRun();
  if (!f.begun) {
    WaitFrame(f);
    // Deferred releases and scratch memory belong to the frame's previous submission, so they are
    // handled only after the wait above.
    for (auto& fn : f.garbage) fn();
    f.garbage.clear();
    f.stagingUsed = 0;
    // Keep one scratch block (the largest); drop the rest.
    if (f.staging.size() > 1) {
      // Largest first, so the block that is kept at index 0 is also the back one, where Stage()
      // looks.
      std::sort(f.staging.begin(), f.staging.end(), [](const VkBlock& a, const VkBlock& b) { return a.size > b.size; });
      for (size_t i = 1; i < f.staging.size(); ++i) FreeBlock(&f.staging[i]);
      f.staging.resize(1);
    }
    vkResetCommandPool(device_, f.pool, 0);
    VkCommandBufferBeginInfo bi{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO};
    bi.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    vkBeginCommandBuffer(f.cmd, &bi);
    f.begun = true;
    // A new command buffer inherits no state, so the remembered bindings must go or needed binds
    // would be skipped.
    ForgetBindings();
  }
  return f.cmd;
}

void VulkanGpu::RecordRun() {
  // Reads the command buffer directly: Cmd() would call back into this function while runLength_
  // is still set.
  VkCommandBuffer cmd = frames_[frame_].cmd;
  const uint32_t n = runLength_;
  runLength_ = 0;
  if (n == 1) {
    if (runIndexed_)
      cmdDrawIndexed_(cmd, run_[0].indexed.indexCount, 1, run_[0].indexed.firstIndex, run_[0].indexed.vertexOffset, 0);
    else
      cmdDraw_(cmd, run_[0].plain.vertexCount, 1, run_[0].plain.firstVertex, 0);
  } else if (runIndexed_) {
    // The stride is that of a whole run_ entry, which has room for either kind of draw. The null
    // last argument makes each draw use its own vertexOffset.
    drawMultiIndexed_(cmd, n, &run_[0].indexed, 1, 0, sizeof run_[0], nullptr);
  } else {
    drawMulti_(cmd, n, &run_[0].plain, 1, 0, sizeof run_[0]);
  }
}

void VulkanGpu::ForgetBindings() {
  // Moves on with every event that makes recorded state stale, so that a comparison with an older
  // count shows the change.
  ++changes_;
  boundPipeline_ = VK_NULL_HANDLE;
  haveDynamic_ = false;
  for (VkBuffer& b : lastVertexBuffer_) b = VK_NULL_HANDLE;
  lastDescriptors_.clear();
  lastPushedLayout_ = VK_NULL_HANDLE;
}

// Makes all earlier writes visible to all later work, which is broad but needs no tracking per
// resource. It must be recorded outside a rendering pass, so EndRendering closes the pass before
// calling it.
void VulkanGpu::Barrier() {
  VkMemoryBarrier mb{VK_STRUCTURE_TYPE_MEMORY_BARRIER};
  mb.srcAccessMask = VK_ACCESS_MEMORY_WRITE_BIT;
  mb.dstAccessMask = VK_ACCESS_MEMORY_READ_BIT | VK_ACCESS_MEMORY_WRITE_BIT;
  vkCmdPipelineBarrier(Cmd(), VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, 0, 1, &mb, 0,
                       nullptr, 0, nullptr);
}

void VulkanGpu::EndRendering() {
  if (!rendering_) return;
  ++changes_;
  // Cmd() first records a pending run, so those draws still fall inside the pass being ended.
  vkCmdEndRendering(Cmd());
  rendering_ = false;
  Barrier();
}

// Closes the current frame, sends it to the queue and moves to the next. The semaphores are
// optional; with wait set, it returns after the device has finished the work or been lost.
void VulkanGpu::Submit(bool wait, VkSemaphore waitSem, VkSemaphore signalSem) {
  Frame& f = frames_[frame_];
  ++changes_;
  // With nothing recorded and no semaphore there is nothing to send; a wait then applies to the
  // frame submitted last, one step back in the ring. With a semaphore an empty buffer is still
  // sent, since the signalling needs a submission.
  if (!f.begun && !waitSem && !signalSem) {
    if (wait) WaitFrame(frames_[(frame_ + kFrames - 1) % kFrames]);
    return;
  }
  // Starts the frame if only a semaphore brought us here, and records any pending run.
  Cmd();
  EndRendering();
  vkEndCommandBuffer(f.cmd);
  VkPipelineStageFlags stage = VK_PIPELINE_STAGE_ALL_COMMANDS_BIT;
  VkSubmitInfo si{VK_STRUCTURE_TYPE_SUBMIT_INFO};
  si.commandBufferCount = 1;
  si.pCommandBuffers = &f.cmd;
  si.waitSemaphoreCount = waitSem ? 1 : 0;
  si.pWaitSemaphores = &waitSem;
  si.pWaitDstStageMask = &stage;
  si.signalSemaphoreCount = signalSem ? 1 : 0;
  si.pSignalSemaphores = &signalSem;
  // A fence must be unsignalled and idle when submitted. Cmd() has already waited for this frame's
  // previous use, so it can be reset here.
  vkResetFences(device_, 1, &f.fence);
  VkResult r = vkQueueSubmit(queue_, 1, &si, f.fence);
  if (r == VK_ERROR_DEVICE_LOST) lost_ = true;
  f.begun = false;
  drawsUnsubmitted_ = 0;
  f.serial = ++submitted_;
  // The next frame in the ring is the oldest one. It is not waited for here but in Cmd(), when its
  // first command is recorded.
  frame_ = (frame_ + 1) % kFrames;
  if (wait) WaitFrame(f);
}

void VulkanGpu::Flush() {
  Changing lock(this);
  Submit(false);
}

// Puts off fn until the device has finished the frame now being recorded.
void VulkanGpu::Later(std::function<void()> fn) {
  // Starts the frame first. Otherwise fn would join the leftovers of the frame's previous use and
  // run at the next Cmd(), while a more recently submitted frame could still be using the
  // resource.
  Cmd();
  frames_[frame_].garbage.push_back(std::move(fn));
}

// Hands out scratch memory that lasts as long as the current frame and returns the offset in
// *buffer, or ~0 if no block could be made. With null data the space is only reserved, and the
// caller fills it through where.
VkDeviceSize VulkanGpu::Stage(const void* data, VkDeviceSize size, VkBuffer* buffer, uint8_t** where) {
  Cmd();
  Frame& f = frames_[frame_];
  // Rounds up to a multiple of 256: 300 bytes used gives (300 + 255) & ~255 = 512, while 512 stays
  // 512.
  VkDeviceSize aligned = (f.stagingUsed + 255) & ~VkDeviceSize(255);
  VkBlock* block = f.staging.empty() ? nullptr : &f.staging.back();
  if (!block || aligned + size > block->size) {
    VkBlock nb;
    // Starts at 4 MiB and doubles, unless the request is larger. After a 4 MiB block, a 6 MiB
    // request gets 8 MiB and a 10 MiB request gets 10 MiB.
    VkDeviceSize want = std::max<VkDeviceSize>(size, block ? block->size * 2 : (4u << 20));
    if (!MakeBlock(want, VK_BUFFER_USAGE_TRANSFER_SRC_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT, &nb)) return ~0ull;
    // Earlier blocks stay until the frame completes; the newest is at the back.
    f.staging.push_back(nb);
    block = &f.staging.back();
    aligned = 0;
  }
  if (data) std::memcpy(block->map + aligned, data, size);
  if (where) *where = block->map + aligned;
  *buffer = block->buffer;
  // Counts bytes in the newest block only, so it starts over when a block is added.
  f.stagingUsed = aligned + size;
  return aligned;
}

// ---- formats --------------------------------------------------------------------

VkFormat VulkanFormat(DXGI_FORMAT f) {
  // Vulkan has no typeless formats, so each typeless one listed is given a concrete reading.
  // Formats not listed give VK_FORMAT_UNDEFINED, which a caller has to check for.
  switch (f) {
    case DXGI_FORMAT_R32G32B32A32_TYPELESS:
    case DXGI_FORMAT_R32G32B32A32_FLOAT: return VK_FORMAT_R32G32B32A32_SFLOAT;
    case DXGI_FORMAT_R32G32B32A32_UINT: return VK_FORMAT_R32G32B32A32_UINT;
    case DXGI_FORMAT_R32G32B32_FLOAT: return VK_FORMAT_R32G32B32_SFLOAT;
    case DXGI_FORMAT_R16G16B16A16_FLOAT: return VK_FORMAT_R16G16B16A16_SFLOAT;
    case DXGI_FORMAT_R16G16B16A16_UNORM: return VK_FORMAT_R16G16B16A16_UNORM;
    case DXGI_FORMAT_R16G16B16A16_SNORM: return VK_FORMAT_R16G16B16A16_SNORM;
    case DXGI_FORMAT_R16G16B16A16_SINT: return VK_FORMAT_R16G16B16A16_SINT;
    case DXGI_FORMAT_R32G32_FLOAT: return VK_FORMAT_R32G32_SFLOAT;
    // The names run in opposite directions: DXGI lists from the lowest bits, Vulkan's packed
    // formats from the highest. Red is in the low ten bits in both, and the 16-bit packed formats
    // below follow the same rule.
    case DXGI_FORMAT_R10G10B10A2_UNORM: return VK_FORMAT_A2B10G10R10_UNORM_PACK32;
    case DXGI_FORMAT_R8G8B8A8_TYPELESS:
    case DXGI_FORMAT_R8G8B8A8_UNORM: return VK_FORMAT_R8G8B8A8_UNORM;
    case DXGI_FORMAT_R8G8B8A8_UNORM_SRGB: return VK_FORMAT_R8G8B8A8_SRGB;
    case DXGI_FORMAT_R8G8B8A8_UINT: return VK_FORMAT_R8G8B8A8_UINT;
    case DXGI_FORMAT_R16G16_FLOAT: return VK_FORMAT_R16G16_SFLOAT;
    case DXGI_FORMAT_R16G16_UNORM: return VK_FORMAT_R16G16_UNORM;
    case DXGI_FORMAT_R16G16_SNORM: return VK_FORMAT_R16G16_SNORM;
    case DXGI_FORMAT_R16G16_SINT: return VK_FORMAT_R16G16_SINT;
    // The typeless form is taken as depth, while R32_FLOAT is colour; in Vulkan the two are not
    // interchangeable for views of one image.
    case DXGI_FORMAT_R32_TYPELESS:
    case DXGI_FORMAT_D32_FLOAT: return VK_FORMAT_D32_SFLOAT;
    case DXGI_FORMAT_R32_FLOAT: return VK_FORMAT_R32_SFLOAT;
    case DXGI_FORMAT_R32_UINT: return VK_FORMAT_R32_UINT;
    // The depth-stencil format, its typeless form and the depth-only reading share one Vulkan
    // format, so one image can serve them all.
    case DXGI_FORMAT_R24G8_TYPELESS:
    case DXGI_FORMAT_D24_UNORM_S8_UINT:
    case DXGI_FORMAT_R24_UNORM_X8_TYPELESS: return VK_FORMAT_D24_UNORM_S8_UINT;
    case DXGI_FORMAT_R8G8_UNORM: return VK_FORMAT_R8G8_UNORM;
    case DXGI_FORMAT_R16_FLOAT: return VK_FORMAT_R16_SFLOAT;
    case DXGI_FORMAT_D16_UNORM: return VK_FORMAT_D16_UNORM;
    case DXGI_FORMAT_R16_UNORM: return VK_FORMAT_R16_UNORM;
    case DXGI_FORMAT_R16_UINT: return VK_FORMAT_R16_UINT;
    case DXGI_FORMAT_R8_UNORM:
    // The single channel arrives as red; the table does not move it to alpha.
    case DXGI_FORMAT_A8_UNORM: return VK_FORMAT_R8_UNORM;
    case DXGI_FORMAT_BC1_TYPELESS:
    case DXGI_FORMAT_BC1_UNORM: return VK_FORMAT_BC1_RGBA_UNORM_BLOCK;
    case DXGI_FORMAT_BC1_UNORM_SRGB: return VK_FORMAT_BC1_RGBA_SRGB_BLOCK;
    case DXGI_FORMAT_BC2_UNORM: return VK_FORMAT_BC2_UNORM_BLOCK;
    case DXGI_FORMAT_BC2_UNORM_SRGB: return VK_FORMAT_BC2_SRGB_BLOCK;
    case DXGI_FORMAT_BC3_UNORM: return VK_FORMAT_BC3_UNORM_BLOCK;
    case DXGI_FORMAT_BC3_UNORM_SRGB: return VK_FORMAT_BC3_SRGB_BLOCK;
    case DXGI_FORMAT_BC4_UNORM: return VK_FORMAT_BC4_UNORM_BLOCK;
    case DXGI_FORMAT_BC4_SNORM: return VK_FORMAT_BC4_SNORM_BLOCK;
    case DXGI_FORMAT_BC5_UNORM: return VK_FORMAT_BC5_UNORM_BLOCK;
    case DXGI_FORMAT_BC5_SNORM: return VK_FORMAT_BC5_SNORM_BLOCK;
    case DXGI_FORMAT_B5G6R5_UNORM: return VK_FORMAT_R5G6B5_UNORM_PACK16;
    case DXGI_FORMAT_B5G5R5A1_UNORM: return VK_FORMAT_A1R5G5B5_UNORM_PACK16;
    case DXGI_FORMAT_B8G8R8A8_UNORM:
    // The unused X byte is treated as alpha here, so whatever it holds would be read as alpha.
    case DXGI_FORMAT_B8G8R8X8_UNORM: return VK_FORMAT_B8G8R8A8_UNORM;
    case DXGI_FORMAT_B8G8R8A8_UNORM_SRGB:
    case DXGI_FORMAT_B8G8R8X8_UNORM_SRGB: return VK_FORMAT_B8G8R8A8_SRGB;
    case DXGI_FORMAT_BC7_UNORM: return VK_FORMAT_BC7_UNORM_BLOCK;
    case DXGI_FORMAT_BC7_UNORM_SRGB: return VK_FORMAT_BC7_SRGB_BLOCK;
    case DXGI_FORMAT_B4G4R4A4_UNORM: return VK_FORMAT_A4R4G4B4_UNORM_PACK16;
    default: return VK_FORMAT_UNDEFINED;
  }
}

// Gives the aspects for whole-image barriers and copies. D32_SFLOAT_S8_UINT is handled although
// the table above does not produce it, and an unknown format counts as colour.
VkImageAspectFlags AspectsOf(VkFormat f) {
  switch (f) {
    case VK_FORMAT_D24_UNORM_S8_UINT:
    case VK_FORMAT_D32_SFLOAT_S8_UINT: return VK_IMAGE_ASPECT_DEPTH_BIT | VK_IMAGE_ASPECT_STENCIL_BIT;
    case VK_FORMAT_D32_SFLOAT:
    case VK_FORMAT_D16_UNORM: return VK_IMAGE_ASPECT_DEPTH_BIT;
    default: return VK_IMAGE_ASPECT_COLOR_BIT;
  }
}

}  // namespace platform::d3d11
