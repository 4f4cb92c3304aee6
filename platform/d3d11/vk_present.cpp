// Presenting on the Vulkan back end. With a window surface (made by the
// window layer's surface maker) the back buffer is copied into the swap
// chain's image and presented; the swap chain is rebuilt when it is out of
// date (a resize). Without one the back buffer stays off screen and is read
// back when someone asks for its pixels. At most two frames are in flight.
#include "platform/d3d11/vk_gpu.h"

namespace platform::d3d11 {

// Tears down in dependency order, since Vulkan wants a swap chain destroyed before its surface.
// Nothing here waits for the GPU, so the caller must have idled the device, as ForgetWindow does.
// The final reset clears the handles, so a second call on the same window finds nothing to
// destroy.
void VulkanGpu::DestroyWindow(GpuWindow& w) {
  for (VkSemaphore s : w.acquired)
    if (s) vkDestroySemaphore(device_, s, nullptr);
  for (VkSemaphore s : w.rendered)
    if (s) vkDestroySemaphore(device_, s, nullptr);
  delete w.resolved;
  if (w.swapchain) vkDestroySwapchainKHR(device_, w.swapchain, nullptr);
  if (w.surface) vkDestroySurfaceKHR(instance_, w.surface, nullptr);
  w = GpuWindow{};
}

// Makes the window's first swap chain or replaces its current one. The early returns leave the
// window as it was, for example while it is minimised; a failed creation leaves it with a null
// swap chain, which sends Present down its off-screen path.
bool VulkanGpu::MakeSwapchain(GpuWindow& w) {
  VkBool32 supported = VK_FALSE;
  vkGetPhysicalDeviceSurfaceSupportKHR(physical_, family_, w.surface, &supported);
  if (!supported) return false;
  VkSurfaceCapabilitiesKHR caps;
  if (vkGetPhysicalDeviceSurfaceCapabilitiesKHR(physical_, w.surface, &caps) != VK_SUCCESS) return false;
  uint32_t n = 0;
  vkGetPhysicalDeviceSurfaceFormatsKHR(physical_, w.surface, &n, nullptr);
  std::vector<VkSurfaceFormatKHR> formats(n);
  vkGetPhysicalDeviceSurfaceFormatsKHR(physical_, w.surface, &n, formats.data());
  if (formats.empty()) return false;
  VkSurfaceFormatKHR chosen = formats[0];
  for (const auto& f : formats)
    if (f.format == VK_FORMAT_B8G8R8A8_UNORM) chosen = f;
  VkExtent2D extent = caps.currentExtent;
  // A width of UINT32_MAX means that the surface has no size of its own and takes the swap
  // chain's.
  if (extent.width == UINT32_MAX) extent = {1280, 720};
  if (!extent.width || !extent.height) return false;  // minimised
  VkSwapchainCreateInfoKHR sci{VK_STRUCTURE_TYPE_SWAPCHAIN_CREATE_INFO_KHR};
  sci.surface = w.surface;
  sci.minImageCount = std::max(caps.minImageCount, 2u);
  // A maximum of 0 means no limit. With a minimum of 1 and a maximum of 3 the request is 2; with
  // both at 1 it is raised to 2 and brought back to 1.
  if (caps.maxImageCount && sci.minImageCount > caps.maxImageCount) sci.minImageCount = caps.maxImageCount;
  sci.imageFormat = chosen.format;
  sci.imageColorSpace = chosen.colorSpace;
  sci.imageExtent = extent;
  sci.imageArrayLayers = 1;
  sci.imageUsage = VK_IMAGE_USAGE_TRANSFER_DST_BIT;
  sci.preTransform = caps.currentTransform;
  sci.compositeAlpha = VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR;
  if (!(caps.supportedCompositeAlpha & VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR))
    sci.compositeAlpha = VK_COMPOSITE_ALPHA_INHERIT_BIT_KHR;
  // FIFO is the one mode every Vulkan implementation must offer, so support is not queried.
  sci.presentMode = VK_PRESENT_MODE_FIFO_KHR;
  sci.clipped = VK_TRUE;
  VkSwapchainKHR old = w.swapchain;
  sci.oldSwapchain = old;
  VkSwapchainKHR made = VK_NULL_HANDLE;
  VkResult r = vkCreateSwapchainKHR(device_, &sci, nullptr, &made);
  // The old chain is retired once passed as oldSwapchain, even if creation failed, so it goes
  // either way, after the frames using its images have finished.
  if (old) {
    vkDeviceWaitIdle(device_);
    vkDestroySwapchainKHR(device_, old, nullptr);
  }
  w.swapchain = VK_NULL_HANDLE;
  if (r != VK_SUCCESS) return false;
  w.swapchain = made;
  w.extent = extent;
  w.format = chosen.format;
  // The driver may make more images than minImageCount, so the count is asked for again.
  vkGetSwapchainImagesKHR(device_, made, &n, nullptr);
  w.images.resize(n);
  vkGetSwapchainImagesKHR(device_, made, &n, w.images.data());
  VkSemaphoreCreateInfo si{VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO};
  // One pair per frame slot, made once and kept when the swap chain is rebuilt.
  for (int i = 0; i < 2; ++i) {
    if (!w.acquired[i]) vkCreateSemaphore(device_, &si, nullptr, &w.acquired[i]);
    if (!w.rendered[i]) vkCreateSemaphore(device_, &si, nullptr, &w.rendered[i]);
  }
  return true;
}

HRESULT VulkanGpu::Present(ResourceData* backBuffer, HWND window, UINT sync) {
  // Adopt and Resolve take this lock again while Present holds it, so it must allow nesting on one
  // thread.
  Changing lock(this);
  if (lost_) return DXGI_ERROR_DEVICE_REMOVED;
  (void)sync;
  GpuWindow* w = nullptr;
  if (window && GetSurfaceMaker()) {
    auto it = windows_.find(window);
    if (it == windows_.end()) {
      GpuWindow made;
      uint64_t surface = 0;
      if (GetSurfaceMaker()(window, instance_, &surface)) made.surface = reinterpret_cast<VkSurfaceKHR>(surface);
      // The outcome is stored with the window, so a surface that could not be made is not tried
      // again on each present.
      made.failed = !made.surface || !MakeSwapchain(made);
      it = windows_.emplace(window, made).first;
    }
    if (!it->second.failed) w = &it->second;
  }
  GpuResource* m = Mirror(backBuffer);
  if (!w || !w->swapchain || !m || !EnsureImage(backBuffer)) {
    // Even with nothing to show, the recorded commands are submitted, so the frame's work still
    // reaches the GPU.
    Submit(false);
    return lost_ ? DXGI_ERROR_DEVICE_REMOVED : S_OK;
  }
  UploadIfStale(backBuffer);
  // A multisampled back buffer is resolved into an image of the window's.
  ResourceData* shown = backBuffer;
  // A blit cannot read a multisampled image. The single-sampled target is kept between frames and
  // remade when the back buffer's size or format changes.
  if (backBuffer->samples > 1) {
    ResourceData*& r = w->resolved;
    if (r && (r->width != backBuffer->width || r->height != backBuffer->height || r->format != backBuffer->format)) {
      delete r;
      r = nullptr;
    }
    if (!r) {
      r = new ResourceData;
      r->dimension = D3D11_RESOURCE_DIMENSION_TEXTURE2D;
      r->format = backBuffer->format;
      r->width = backBuffer->width;
      r->height = backBuffer->height;
      r->bind = D3D11_BIND_RENDER_TARGET;
      if (FAILED(r->Allocate(~0ull)) || FAILED(Adopt(r)) || !EnsureImage(r)) {
        delete r;
        r = nullptr;
        Submit(false);
        return S_OK;
      }
      // Marks the new image as up to date, so that Resolve does not first upload bytes it is about
      // to overwrite.
      r->mirror->uploadedVersion = r->mirror->cpuVersion;
    }
    Resolve(r, 0, backBuffer, 0);
    shown = r;
    m = Mirror(r);
  }
  // Read once, so that acquire, submit and present use the same semaphore pair whatever Submit
  // does to frame_.
  const int slot = frame_;
  uint32_t index = 0;
  VkResult r = vkAcquireNextImageKHR(device_, w->swapchain, 2000000000ull, w->acquired[slot], VK_NULL_HANDLE, &index);
  // No image was acquired and the semaphore will not be signalled, so the submit must not wait on
  // it. The frame is dropped with S_OK and the next present tries again. The timeout above is 2
  // seconds, in nanoseconds.
  if (r == VK_ERROR_OUT_OF_DATE_KHR || r == VK_TIMEOUT || r == VK_NOT_READY) {
    if (r == VK_ERROR_OUT_OF_DATE_KHR) MakeSwapchain(*w);
    Submit(false);
    return S_OK;
  }
  if (r == VK_ERROR_DEVICE_LOST) lost_ = true;
  // A suboptimal chain still delivered an image, which has to be presented; the rebuild waits
  // until after that.
  if (r != VK_SUCCESS && r != VK_SUBOPTIMAL_KHR) {
    Submit(false);
    return lost_ ? DXGI_ERROR_DEVICE_REMOVED : S_OK;
  }
  EndRendering();
  VkCommandBuffer cmd = Cmd();
  VkImageMemoryBarrier b{VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER};
  b.srcAccessMask = 0;
  b.dstAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
  // An undefined old layout discards the previous contents, which is fine because the blit covers
  // the whole image.
  b.oldLayout = VK_IMAGE_LAYOUT_UNDEFINED;
  b.newLayout = VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL;
  b.srcQueueFamilyIndex = b.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  b.image = w->images[index];
  b.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
  vkCmdPipelineBarrier(cmd, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT, 0, 0, nullptr, 0,
                       nullptr, 1, &b);
  VkImageBlit blit{};
  blit.srcSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
  blit.srcOffsets[1] = {int32_t(shown->width), int32_t(shown->height), 1};
  blit.dstSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
  blit.dstOffsets[1] = {int32_t(w->extent.width), int32_t(w->extent.height), 1};
  // The blit scales when the sizes differ, say 1280 x 720 into 1920 x 1080, and converts between
  // channel orders such as RGBA and BGRA.
  vkCmdBlitImage(cmd, m->image, VK_IMAGE_LAYOUT_GENERAL, w->images[index], VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1,
                 &blit, VK_FILTER_LINEAR);
  b.srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
  b.dstAccessMask = 0;
  b.oldLayout = VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL;
  b.newLayout = VK_IMAGE_LAYOUT_PRESENT_SRC_KHR;
  vkCmdPipelineBarrier(cmd, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT, 0, 0, nullptr, 0,
                       nullptr, 1, &b);
  // Submit waits for the acquired image and signals the semaphore that the present below waits on.
  Submit(false, w->acquired[slot], w->rendered[slot]);
  VkPresentInfoKHR pi{VK_STRUCTURE_TYPE_PRESENT_INFO_KHR};
  pi.waitSemaphoreCount = 1;
  pi.pWaitSemaphores = &w->rendered[slot];
  pi.swapchainCount = 1;
  pi.pSwapchains = &w->swapchain;
  pi.pImageIndices = &index;
  r = vkQueuePresentKHR(queue_, &pi);
  if (r == VK_ERROR_OUT_OF_DATE_KHR || r == VK_SUBOPTIMAL_KHR) MakeSwapchain(*w);
  if (r == VK_ERROR_DEVICE_LOST) lost_ = true;
  return lost_ ? DXGI_ERROR_DEVICE_REMOVED : S_OK;
}

void VulkanGpu::ForgetWindow(HWND window) {
  Changing lock(this);
  auto it = windows_.find(window);
  if (it == windows_.end()) return;
  // Frames in flight may still use the swap chain's images and semaphores.
  vkDeviceWaitIdle(device_);
  DestroyWindow(it->second);
  windows_.erase(it);
}

}  // namespace platform::d3d11
