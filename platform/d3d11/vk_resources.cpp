// Resource mirrors of the Vulkan back end: buffer slices the layer's bytes
// point into, images uploaded from and read back into the bytes, views,
// samplers, clears and resolves.
#include <cstring>

#include "platform/d3d11/vk_gpu.h"

namespace platform::d3d11 {

namespace {

// Buffers with one of these binds live in mapped Vulkan memory; others keep their own bytes and
// get no slice.
constexpr UINT kGpuBufferBinds = D3D11_BIND_VERTEX_BUFFER | D3D11_BIND_INDEX_BUFFER | D3D11_BIND_CONSTANT_BUFFER;

bool IsImage(const ResourceData* d) { return d->dimension != D3D11_RESOURCE_DIMENSION_BUFFER; }

VkFormat ImageFormat(const ResourceData* d) {
  // Typeless R32 serves both depth and colour, so the bind flags decide: without a depth bind it
  // becomes a float colour image.
  if (d->format == DXGI_FORMAT_R32_TYPELESS && !(d->bind & D3D11_BIND_DEPTH_STENCIL)) return VK_FORMAT_R32_SFLOAT;
  return VulkanFormat(d->format);
}

VkSamplerAddressMode Address(D3D11_TEXTURE_ADDRESS_MODE m) {
  switch (m) {
    case D3D11_TEXTURE_ADDRESS_MIRROR: return VK_SAMPLER_ADDRESS_MODE_MIRRORED_REPEAT;
    case D3D11_TEXTURE_ADDRESS_CLAMP: return VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
    case D3D11_TEXTURE_ADDRESS_BORDER: return VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_BORDER;
    case D3D11_TEXTURE_ADDRESS_MIRROR_ONCE: return VK_SAMPLER_ADDRESS_MODE_MIRROR_CLAMP_TO_EDGE;
    // Covers wrap and any unknown value.
    default: return VK_SAMPLER_ADDRESS_MODE_REPEAT;
  }
}

}  // namespace

// Null for a null resource and for one that was never adopted or has been forgotten.
GpuResource* VulkanGpu::Mirror(ResourceData* d) const { return d ? d->mirror : nullptr; }

// Registers the resource with this back end. An image gets only an empty mirror here, and
// EnsureImage creates it on first use. A buffer the GPU reads gets its first slice, and d->bytes
// is redirected into that mapped memory, so later CPU writes need no upload.
HRESULT VulkanGpu::Adopt(ResourceData* d) {
  Changing lock(this);
  auto* m = new GpuResource;
  d->mirror = m;
  d->backEnd = this;
  adopted_.insert(d);
  if (IsImage(d) || !(d->bind & kGpuBufferBinds)) return S_OK;
  GpuResource::Slice s;
  if (!MakeBlock(d->size,
                 VK_BUFFER_USAGE_VERTEX_BUFFER_BIT | VK_BUFFER_USAGE_INDEX_BUFFER_BIT |
                     VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT | VK_BUFFER_USAGE_TRANSFER_SRC_BIT,
                 &s.block)) {
    // ownBytes is still null at this point, so Forget drops the registration and leaves d->bytes
    // alone.
    Forget(d);
    return E_OUTOFMEMORY;
  }
  std::memcpy(s.block.map, d->bytes, d->size);
  m->slices.push_back(s);
  m->current = 0;
  // The original pointer is kept so that Forget can put it back.
  m->ownBytes = d->bytes;
  d->bytes = s.block.map;
  return S_OK;
}

// Detaches the resource at once but frees its Vulkan objects later. Does nothing when there is no
// mirror, so it may be called twice.
void VulkanGpu::Forget(ResourceData* d) {
  Changing lock(this);
  GpuResource* m = d->mirror;
  if (!m) return;
  // The slice that bytes points into is about to be freed.
  if (m->ownBytes) d->bytes = m->ownBytes;
  // These caches compare resource addresses. A new resource allocated at the same address would
  // otherwise match an entry whose view is gone.
  for (int i = 0; i < 4; ++i)
    if (lastViewKey_[i].d == d) lastViewKey_[i] = {}, lastView_[i] = VK_NULL_HANDLE;
  haveIdentity_ = false;
  lastTargets_[0] = nullptr;
  // Rendering into the resource must end before its image goes away.
  for (size_t i = 0; i < renderColor_.size(); ++i)
    if (renderColor_[i] == d) EndRendering(), renderColor_.fill(nullptr), renderDepth_ = nullptr;
  if (renderDepth_ == d) EndRendering(), renderColor_.fill(nullptr), renderDepth_ = nullptr;
  // The GPU may still read it: free once the recording frame completed.
  std::vector<VkBlock> blocks;
  for (auto& s : m->slices) blocks.push_back(s.block);
  VkImage image = m->image;
  VkDeviceMemory memory = m->memory;
  std::vector<VkImageView> views;
  for (auto& [k, v] : m->views) views.push_back(v);
  VkDevice dev = device_;
  // The handles are captured by value because the mirror itself is deleted below, before this
  // runs.
  Later([this, blocks, image, memory, views, dev]() mutable {
    for (VkBlock& b : blocks) FreeBlock(&b);
    for (VkImageView v : views) vkDestroyImageView(dev, v, nullptr);
    if (image) vkDestroyImage(dev, image, nullptr);
    if (memory) vkFreeMemory(dev, memory, nullptr);
  });
  delete m;
  d->mirror = nullptr;
  d->backEnd = nullptr;
  adopted_.erase(d);
}

void VulkanGpu::CpuWillRead(ResourceData* d) {
  Changing lock(this);
  GpuResource* m = Mirror(d);
  if (m && m->gpuNewer) Download(d);
}

// Must come before the CPU touches the bytes. For a buffer still being read by the GPU it switches
// to another slice and changes d->bytes, so the caller has to take the pointer after this call,
// not before.
void VulkanGpu::CpuWillWrite(ResourceData* d, bool discard) {
  Changing lock(this);
  GpuResource* m = Mirror(d);
  if (!m) return;
  if (IsImage(d)) {
    // A partial write needs the GPU's newer pixels around it; a discard does not.
    if (m->gpuNewer && !discard) Download(d);
    // From here the bytes count as the latest, so a later read must not download over them.
    m->gpuNewer = false;
    return;
  }
  if (m->slices.empty()) return;
  GpuResource::Slice& cur = m->slices[m->current];
  // If the slice was last used by frame 7 and frame 6 is the latest completed, the CPU must write
  // elsewhere; once 7 completes it may write in place.
  if (cur.lastUse <= completed_) return;  // no frame in flight reads it
  // Move to a slice no frame reads, keeping the contents unless discarded.
  size_t next = m->slices.size();
  for (size_t i = 0; i < m->slices.size(); ++i)
    if (m->slices[i].lastUse <= completed_) next = i;
  // No idle slice was found, so the buffer grows by one. Slices are kept for reuse until Forget.
  if (next == m->slices.size()) {
    GpuResource::Slice s;
    if (!MakeBlock(d->size,
                   cur.block.size ? VK_BUFFER_USAGE_VERTEX_BUFFER_BIT | VK_BUFFER_USAGE_INDEX_BUFFER_BIT |
                                        VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT | VK_BUFFER_USAGE_TRANSFER_SRC_BIT
                                  : 0,
                   &s.block)) {
      // Out of memory: wait for the GPU and write in place.
      Submit(true);
      WaitFrame(frames_[frame_]);
      completed_ = submitted_;
      return;
    }
    m->slices.push_back(s);
  }
  GpuResource::Slice& to = m->slices[next];
  // The current slice is looked up again by index, because push_back may have moved the vector and
  // left cur dangling.
  if (!discard) std::memcpy(to.block.map, m->slices[m->current].block.map, d->size);
  m->current = next;
  d->bytes = to.block.map;
}

void VulkanGpu::CpuWrote(ResourceData* d) {
  // A buffer's bytes are the Vulkan memory draws read: nothing to note.
  if (!IsImage(d)) return;
  Changing lock(this);
  // UploadIfStale compares this count with uploadedVersion, so several writes before a draw cost
  // one upload.
  if (GpuResource* m = Mirror(d)) ++m->cpuVersion;
}

// ---- images ---------------------------------------------------------------------

bool VulkanGpu::EnsureImage(ResourceData* d) {
  // Creates the image on first need and leaves existing ones alone. Buffers, formats without a
  // Vulkan match and failed allocations give false; a failure leaves m->image null, so the next
  // call tries again.
  GpuResource* m = Mirror(d);
  if (!m || !IsImage(d)) return false;
  if (m->image) return true;
  VkFormat format = ImageFormat(d);
  if (format == VK_FORMAT_UNDEFINED) return false;
  VkImageCreateInfo ici{VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO};
  ici.imageType = d->dimension == D3D11_RESOURCE_DIMENSION_TEXTURE1D   ? VK_IMAGE_TYPE_1D
                  : d->dimension == D3D11_RESOURCE_DIMENSION_TEXTURE3D ? VK_IMAGE_TYPE_3D
                                                                       : VK_IMAGE_TYPE_2D;
  ici.format = format;
  ici.extent = {d->width, d->height, d->depth};
  ici.mipLevels = d->mips;
  ici.arrayLayers = d->arraySize;
  // Vulkan's sample flags have the value of the count they stand for: 4 samples is the flag 4.
  ici.samples = static_cast<VkSampleCountFlagBits>(d->samples);
  ici.usage = VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT;
  m->aspects = AspectsOf(format);
  if (m->aspects & VK_IMAGE_ASPECT_DEPTH_BIT) {
    ici.usage |= VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT;
  } else {
    // Lets ViewOf make views in a format other than the image's own.
    ici.flags |= VK_IMAGE_CREATE_MUTABLE_FORMAT_BIT;
    VkFormatProperties fp;
    vkGetPhysicalDeviceFormatProperties(physical_, format, &fp);
    // Block-compressed formats, for instance, usually cannot be rendered to, and asking for the
    // usage anyway would be invalid.
    if (fp.optimalTilingFeatures & VK_FORMAT_FEATURE_COLOR_ATTACHMENT_BIT)
      ici.usage |= VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT;
  }
  if ((d->misc & D3D11_RESOURCE_MISC_TEXTURECUBE) && d->arraySize >= 6)
    ici.flags |= VK_IMAGE_CREATE_CUBE_COMPATIBLE_BIT;
  if (vkCreateImage(device_, &ici, nullptr, &m->image) != VK_SUCCESS) {
    m->image = VK_NULL_HANDLE;
    return false;
  }
  VkMemoryRequirements req;
  vkGetImageMemoryRequirements(device_, m->image, &req);
  int type = MemoryType(req.memoryTypeBits, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT);
  // With no device-local type that fits, any type the image accepts will do.
  if (type < 0) type = MemoryType(req.memoryTypeBits, 0);
  VkMemoryAllocateInfo mai{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
  mai.allocationSize = req.size;
  mai.memoryTypeIndex = static_cast<uint32_t>(type);
  if (type < 0 || vkAllocateMemory(device_, &mai, nullptr, &m->memory) != VK_SUCCESS) {
    vkDestroyImage(device_, m->image, nullptr);
    m->image = VK_NULL_HANDLE;
    m->memory = VK_NULL_HANDLE;
    return false;
  }
  vkBindImageMemory(device_, m->image, m->memory, 0);
  m->format = format;
  // The barrier and clears below are recorded outside rendering. The image moves to the general
  // layout here, and the uploads, copies, clears and resolves in this code all rely on it staying
  // there.
  EndRendering();
  VkImageMemoryBarrier b{VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER};
  b.dstAccessMask = VK_ACCESS_MEMORY_READ_BIT | VK_ACCESS_MEMORY_WRITE_BIT;
  b.oldLayout = VK_IMAGE_LAYOUT_UNDEFINED;
  b.newLayout = VK_IMAGE_LAYOUT_GENERAL;
  b.srcQueueFamilyIndex = b.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  b.image = m->image;
  b.subresourceRange = {m->aspects, 0, VK_REMAINING_MIP_LEVELS, 0, VK_REMAINING_ARRAY_LAYERS};
  vkCmdPipelineBarrier(Cmd(), VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, 0, 0, nullptr, 0,
                       nullptr, 1, &b);
  if (d->samples > 1) {
    // Multisampled contents cannot be copied from the bytes: they start
    // cleared, as the bytes do.
    if (m->aspects & VK_IMAGE_ASPECT_DEPTH_BIT) {
      VkClearDepthStencilValue z{0.0f, 0};
      vkCmdClearDepthStencilImage(Cmd(), m->image, VK_IMAGE_LAYOUT_GENERAL, &z, 1, &b.subresourceRange);
    } else {
      VkClearColorValue z{};
      vkCmdClearColorImage(Cmd(), m->image, VK_IMAGE_LAYOUT_GENERAL, &z, 1, &b.subresourceRange);
    }
    m->uploadedVersion = m->cpuVersion;
  }
  Barrier();
  return true;
}

namespace {

// Bytes per texel (or block) row as copied tightly.
struct Plane {
  VkImageAspectFlags aspect;
  UINT texelBytes;  // 0: copy the rows as laid out
};

// The copy of one subresource's color or depth aspect (the stencil goes
// apart), all of its extent.
VkBufferImageCopy SubresourceCopy(const GpuResource& m, const ResourceData& d, UINT sub) {
  const SubresourceLayout& s = d.subs[sub];
  VkBufferImageCopy c{};
  // A buffer copy takes depth or stencil, not both, so stencil is masked out and callers copy it
  // separately. Buffer row length and height stay 0, which means tightly packed rows, and callers
  // fill in bufferOffset.
  c.imageSubresource = {m.aspects & ~VkImageAspectFlags(VK_IMAGE_ASPECT_STENCIL_BIT), d.MipOf(sub), d.SliceOf(sub), 1};
  c.imageExtent = {s.width, s.height, s.depth};
  return c;
}

}  // namespace

// Brings the image up to the CPU's bytes, creating it if needed. Equal versions mean there is
// nothing to copy.
void VulkanGpu::UploadIfStale(ResourceData* d) {
  GpuResource* m = Mirror(d);
  if (!m || !EnsureImage(d) || m->uploadedVersion == m->cpuVersion) return;
  m->uploadedVersion = m->cpuVersion;
  // Multisampled images cannot be filled from a buffer; EnsureImage has cleared them.
  if (d->samples > 1) return;
  EndRendering();
  VkCommandBuffer cmd = Cmd();
  const bool depthStencil = m->format == VK_FORMAT_D24_UNORM_S8_UINT;
  for (UINT sub = 0; sub < d->SubCount(); ++sub) {
    const SubresourceLayout& s = d->subs[sub];
    VkBufferImageCopy c = SubresourceCopy(*m, *d, sub);
    VkBuffer buffer;
    uint8_t* to = nullptr;
    // Staging rows carry no padding: a 4 x 4 RGBA8 level takes 16 x 4 = 64 bytes, and a 4 x 4 BC1
    // level, a single row of blocks, takes 8.
    size_t tight = size_t(s.rowBytes) * s.rows * s.depth;
    VkDeviceSize at = Stage(nullptr, tight, &buffer, &to);
    if (at == ~0ull) return;
    for (UINT z = 0; z < s.depth; ++z)
      for (UINT y = 0; y < s.rows; ++y)
        std::memcpy(to + (size_t(z) * s.rows + y) * s.rowBytes,
                    d->SamplePtr(sub, 0) + size_t(z) * s.depthPitch + size_t(y) * s.rowPitch, s.rowBytes);
    c.bufferOffset = at;
    vkCmdCopyBufferToImage(cmd, buffer, m->image, VK_IMAGE_LAYOUT_GENERAL, 1, &c);
    // The bytes hold depth in the low 24 bits and stencil in the top byte of each texel, while
    // Vulkan copies the two aspects separately, with stencil at one byte per texel.
    if (depthStencil) {
      size_t n = size_t(s.width) * s.height;
      VkDeviceSize sat = Stage(nullptr, n, &buffer, &to);
      if (sat == ~0ull) return;
      for (UINT y = 0; y < s.height; ++y)
        for (UINT x = 0; x < s.width; ++x)
          to[size_t(y) * s.width + x] = d->SamplePtr(sub, 0)[size_t(y) * s.rowPitch + x * 4 + 3];
      c.bufferOffset = sat;
      c.imageSubresource.aspectMask = VK_IMAGE_ASPECT_STENCIL_BIT;
      vkCmdCopyBufferToImage(cmd, buffer, m->image, VK_IMAGE_LAYOUT_GENERAL, 1, &c);
    }
  }
  Barrier();
}

// Copies the image back into the bytes and waits for it. All subresources are recorded first, so
// one submit and one wait serve them all.
void VulkanGpu::Download(ResourceData* d) {
  GpuResource* m = Mirror(d);
  if (!m || !m->image) return;
  m->gpuNewer = false;
  if (d->samples > 1) return;  // stays on the GPU
  EndRendering();
  VkCommandBuffer cmd = Cmd();
  const bool depthStencil = m->format == VK_FORMAT_D24_UNORM_S8_UINT;
  // Where each subresource's copy will land; the memory holds the pixels only after the submit
  // below has finished.
  struct Pending {
    UINT sub;
    uint8_t* depthOrColor;
    uint8_t* stencil;
  };
  std::vector<Pending> pending;
  for (UINT sub = 0; sub < d->SubCount(); ++sub) {
    const SubresourceLayout& s = d->subs[sub];
    VkBufferImageCopy c = SubresourceCopy(*m, *d, sub);
    VkBuffer buffer;
    Pending p{sub, nullptr, nullptr};
    c.bufferOffset = Stage(nullptr, size_t(s.rowBytes) * s.rows * s.depth, &buffer, &p.depthOrColor);
    if (c.bufferOffset == ~0ull) return;
    vkCmdCopyImageToBuffer(cmd, m->image, VK_IMAGE_LAYOUT_GENERAL, buffer, 1, &c);
    if (depthStencil) {
      c.bufferOffset = Stage(nullptr, size_t(s.width) * s.height, &buffer, &p.stencil);
      if (c.bufferOffset == ~0ull) return;
      c.imageSubresource.aspectMask = VK_IMAGE_ASPECT_STENCIL_BIT;
      vkCmdCopyImageToBuffer(cmd, m->image, VK_IMAGE_LAYOUT_GENERAL, buffer, 1, &c);
    }
    pending.push_back(p);
  }
  // The staging memory stays valid until this frame slot is begun again.
  Submit(true);
  for (const Pending& p : pending) {
    const SubresourceLayout& s = d->subs[p.sub];
    for (UINT z = 0; z < s.depth; ++z)
      for (UINT y = 0; y < s.rows; ++y) {
        uint8_t* row = d->SamplePtr(p.sub, 0) + size_t(z) * s.depthPitch + size_t(y) * s.rowPitch;
        // Has to precede the stencil loop, since it overwrites all four bytes of each depth texel,
        // including the one that holds stencil.
        std::memcpy(row, p.depthOrColor + (size_t(z) * s.rows + y) * s.rowBytes, s.rowBytes);
        if (p.stencil)
          for (UINT x = 0; x < s.width; ++x) row[x * 4 + 3] = p.stencil[size_t(y) * s.width + x];
      }
  }
  // Bytes and image now agree, so the next use does not upload the same pixels again.
  m->uploadedVersion = m->cpuVersion;
}

// Looks in three places: the last four views found, the resource's own list, and finally a new
// view added to that list. Gives a null handle if the image or view cannot be made. The views
// belong to the mirror and go with it in Forget.
VkImageView VulkanGpu::ViewOf(ResourceData* d, DXGI_FORMAT format, VkImageViewType type, UINT firstMip, UINT mips,
                              UINT firstSlice, UINT slices, VkImageAspectFlags aspect) {
  ViewKey vk{d, format, type, firstMip, mips, firstSlice, slices, aspect};
  for (int i = 0; i < 4; ++i)
    if (lastView_[i] && std::memcmp(&lastViewKey_[i], &vk, sizeof vk) == 0) return lastView_[i];
  GpuResource* m = Mirror(d);
  if (!EnsureImage(d)) return VK_NULL_HANDLE;
  const GpuResource::ViewDesc key{format, type, firstMip, mips, firstSlice, slices, aspect};
  for (const auto& [desc, view] : m->views)
    if (desc == key) {
      lastViewKey_[nextViewSlot_] = vk;
      lastView_[nextViewSlot_] = view;
      // The four entries are replaced in turn, so after slot 3 comes slot 0.
      nextViewSlot_ = (nextViewSlot_ + 1) % 4;
      return view;
    }
  VkImageViewCreateInfo vci{VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO};
  vci.image = m->image;
  vci.viewType = type;
  VkFormat vf = VulkanFormat(format);
  // A depth image can only be viewed in its own format, so the requested one, perhaps a colour
  // format for sampling depth, gives way to the image's.
  if (vf == VK_FORMAT_UNDEFINED || (m->aspects & VK_IMAGE_ASPECT_DEPTH_BIT) || format == DXGI_FORMAT_R32_FLOAT)
    vf = m->format;
  vci.format = vf;
  // The X channel holds no alpha, and Direct3D reads it as 1.
  if (format == DXGI_FORMAT_B8G8R8X8_UNORM || format == DXGI_FORMAT_B8G8R8X8_UNORM_SRGB)
    vci.components.a = VK_COMPONENT_SWIZZLE_ONE;
  // The single stored channel is read through red and has to arrive as alpha, with zero colour.
  if (format == DXGI_FORMAT_A8_UNORM)
    vci.components = {VK_COMPONENT_SWIZZLE_ZERO, VK_COMPONENT_SWIZZLE_ZERO, VK_COMPONENT_SWIZZLE_ZERO,
                      VK_COMPONENT_SWIZZLE_R};
  vci.subresourceRange = {aspect, firstMip, mips, firstSlice, slices};
  VkImageView view = VK_NULL_HANDLE;
  if (vkCreateImageView(device_, &vci, nullptr, &view) != VK_SUCCESS) return VK_NULL_HANDLE;
  m->views.emplace_back(key, view);
  return view;
}

// Samplers are cached by the raw bytes of their description, with a shortcut for a repeat of the
// last one. They are shared by equal descriptions, so callers must not destroy them.
VkSampler VulkanGpu::SamplerFor(const D3D11_SAMPLER_DESC& desc) {
  if (lastSampler_ && std::memcmp(&desc, &lastSamplerDesc_, sizeof desc) == 0) return lastSampler_;
  lastSamplerDesc_ = desc;
  std::string key(reinterpret_cast<const char*>(&desc), sizeof desc);
  auto it = samplers_.find(key);
  if (it != samplers_.end()) return lastSampler_ = it->second;
  VkSamplerCreateInfo sci{VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO};
  UINT f = desc.Filter;
  // Direct3D packs the filter into bits: 0x10 for minification, 0x04 for magnification, 0x01 for
  // mips. Thus 0x14 is linear within a level and point between levels.
  sci.minFilter = (f & 0x10) ? VK_FILTER_LINEAR : VK_FILTER_NEAREST;
  sci.magFilter = (f & 0x04) ? VK_FILTER_LINEAR : VK_FILTER_NEAREST;
  sci.mipmapMode = (f & 0x01) ? VK_SAMPLER_MIPMAP_MODE_LINEAR : VK_SAMPLER_MIPMAP_MODE_NEAREST;
  // All four bits together mean anisotropic, with or without the comparison bit: both 0x55 and
  // 0xD5 match.
  if ((f & 0x55) == 0x55) {
    sci.minFilter = sci.magFilter = VK_FILTER_LINEAR;
    sci.mipmapMode = VK_SAMPLER_MIPMAP_MODE_LINEAR;
    VkPhysicalDeviceFeatures have{};
    vkGetPhysicalDeviceFeatures(physical_, &have);
    sci.anisotropyEnable = have.samplerAnisotropy;
    sci.maxAnisotropy = static_cast<float>(desc.MaxAnisotropy ? desc.MaxAnisotropy : 1);
    // A request for 16 on a device limited to 8 becomes 8.
    if (sci.maxAnisotropy > limits_.maxSamplerAnisotropy) sci.maxAnisotropy = limits_.maxSamplerAnisotropy;
  }
  sci.addressModeU = Address(desc.AddressU);
  sci.addressModeV = Address(desc.AddressV);
  sci.addressModeW = Address(desc.AddressW);
  sci.mipLodBias = desc.MipLODBias;
  sci.minLod = desc.MinLOD;
  sci.maxLod = desc.MaxLOD;
  if (f & 0x80) {
    sci.compareEnable = VK_TRUE;
    // Both APIs list the comparisons in the same order, but Direct3D starts at 1 and Vulkan at 0:
    // LESS goes from 2 to 1.
    sci.compareOp = static_cast<VkCompareOp>(desc.ComparisonFunc - 1);
  }
  const FLOAT* c = desc.BorderColor;
  // Core Vulkan has only fixed border colours, so others are approximated: zero alpha gives
  // transparent black, opaque grey gives opaque black.
  sci.borderColor = (c[3] == 0)                             ? VK_BORDER_COLOR_FLOAT_TRANSPARENT_BLACK
                    : (c[0] == 1 && c[1] == 1 && c[2] == 1) ? VK_BORDER_COLOR_FLOAT_OPAQUE_WHITE
                                                            : VK_BORDER_COLOR_FLOAT_OPAQUE_BLACK;
  VkSampler s = VK_NULL_HANDLE;
  vkCreateSampler(device_, &sci, nullptr, &s);
  samplers_.emplace(key, s);
  return lastSampler_ = s;
}

// ---- clears and resolves -----------------------------------------------------------

void VulkanGpu::ClearColor(const ViewRange& r, const FLOAT rgba[4]) {
  Changing lock(this);
  ResourceData* d = r.data;
  // Pending bytes go up first. Otherwise a later upload would overwrite the clear, and
  // subresources outside the range would miss their contents.
  UploadIfStale(d);
  GpuResource* m = Mirror(d);
  if (!m || !m->image) return;
  EndRendering();
  VkClearColorValue c;
  std::memcpy(c.float32, rgba, sizeof c.float32);
  VkImageSubresourceRange range{VK_IMAGE_ASPECT_COLOR_BIT, r.firstMip, 1, r.firstSlice, r.sliceCount};
  vkCmdClearColorImage(Cmd(), m->image, VK_IMAGE_LAYOUT_GENERAL, &c, 1, &range);
  Barrier();
  // The bytes are now behind the image; CpuWillRead downloads when someone asks.
  m->gpuNewer = true;
}

void VulkanGpu::ClearDepthStencil(const ViewRange& r, UINT flags, FLOAT depth, UINT8 stencil) {
  Changing lock(this);
  ResourceData* d = r.data;
  UploadIfStale(d);
  GpuResource* m = Mirror(d);
  if (!m || !m->image) return;
  EndRendering();
  VkClearDepthStencilValue v{depth, stencil};
  VkImageAspectFlags aspects = 0;
  if (flags & D3D11_CLEAR_DEPTH) aspects |= VK_IMAGE_ASPECT_DEPTH_BIT;
  // Stencil is cleared only if the image has it. A stencil-only clear of a depth-only image leaves
  // no aspect, and the call returns below.
  if (flags & D3D11_CLEAR_STENCIL) aspects |= m->aspects & VK_IMAGE_ASPECT_STENCIL_BIT;
  if (!aspects) return;
  VkImageSubresourceRange range{aspects, r.firstMip, 1, r.firstSlice, r.sliceCount};
  vkCmdClearDepthStencilImage(Cmd(), m->image, VK_IMAGE_LAYOUT_GENERAL, &v, 1, &range);
  Barrier();
  m->gpuNewer = true;
}

void VulkanGpu::Resolve(ResourceData* dst, UINT dstSub, ResourceData* src, UINT srcSub) {
  Changing lock(this);
  // The destination's other subresources may still exist only as bytes, and a later upload would
  // undo the resolve. The source is multisampled, so it has no bytes to upload.
  UploadIfStale(dst);
  if (!EnsureImage(src)) return;
  GpuResource* a = Mirror(dst);
  GpuResource* b = Mirror(src);
  if (!a || !a->image) return;
  EndRendering();
  VkImageResolve r{};
  r.srcSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, src->MipOf(srcSub), src->SliceOf(srcSub), 1};
  r.dstSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, dst->MipOf(dstSub), dst->SliceOf(dstSub), 1};
  r.extent = {dst->subs[dstSub].width, dst->subs[dstSub].height, 1};
  vkCmdResolveImage(Cmd(), b->image, VK_IMAGE_LAYOUT_GENERAL, a->image, VK_IMAGE_LAYOUT_GENERAL, 1, &r);
  Barrier();
  a->gpuNewer = true;
}

void VulkanGpu::CopySamples(ResourceData* dst, UINT dstSub, ResourceData* src, UINT srcSub) {
  Changing lock(this);
  // Neither side uploads its bytes, as multisampled contents live only in the images.
  if (!EnsureImage(dst) || !EnsureImage(src)) return;
  GpuResource* a = Mirror(dst);
  GpuResource* b = Mirror(src);
  EndRendering();
  VkImageCopy c{};
  // Source and destination use their images' full aspects, so depth and stencil travel together.
  c.srcSubresource = {b->aspects, src->MipOf(srcSub), src->SliceOf(srcSub), 1};
  c.dstSubresource = {a->aspects, dst->MipOf(dstSub), dst->SliceOf(dstSub), 1};
  c.extent = {dst->subs[dstSub].width, dst->subs[dstSub].height, 1};
  vkCmdCopyImage(Cmd(), b->image, VK_IMAGE_LAYOUT_GENERAL, a->image, VK_IMAGE_LAYOUT_GENERAL, 1, &c);
  Barrier();
  a->gpuNewer = true;
}

// Gives the tightly sized bytes of the first subresource. A single-sampled resource is brought up
// to date and copied; a multisampled one is first resolved into a temporary, because Download
// leaves multisampled images on the GPU.
bool VulkanGpu::ReadBack(ResourceData* d, std::vector<uint8_t>* pixels) {
  Changing lock(this);
  if (d->samples == 1) {
    CpuWillRead(d);
    pixels->assign(d->bytes, d->bytes + d->subs[0].sampleBytes());
    return true;
  }
  ResourceData tmp;
  tmp.dimension = D3D11_RESOURCE_DIMENSION_TEXTURE2D;
  tmp.format = d->format;
  tmp.width = d->width;
  tmp.height = d->height;
  tmp.bind = D3D11_BIND_RENDER_TARGET;
  if (FAILED(tmp.Allocate(~0ull)) || FAILED(Adopt(&tmp))) return false;
  tmp.mirror->uploadedVersion = tmp.mirror->cpuVersion;  // fully overwritten below
  Resolve(&tmp, 0, d, 0);
  Download(&tmp);
  pixels->assign(tmp.bytes, tmp.bytes + tmp.subs[0].sampleBytes());
  // The temporary lives on the stack, so the back end must drop its pointer before returning;
  // Forget leaves the image's release for later.
  Forget(&tmp);
  return true;
}

}  // namespace platform::d3d11
