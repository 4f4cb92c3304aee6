// Presenting on the Vulkan back end: the frame's commands are submitted (at
// most two frames in flight); without a window surface the back buffer stays
// off screen and is read back when someone asks for its pixels.
#include "platform/d3d11/vk_gpu.h"

namespace plat::d3d11 {

void VulkanGpu::DestroyWindow(GpuWindow& w) {
  for (VkSemaphore s : w.acquired)
    if (s) vkDestroySemaphore(device_, s, nullptr);
  for (VkSemaphore s : w.rendered)
    if (s) vkDestroySemaphore(device_, s, nullptr);
  w = GpuWindow{};
}

bool VulkanGpu::MakeSwapchain(GpuWindow&) { return false; }

HRESULT VulkanGpu::Present(ResourceData* backBuffer, HWND, UINT) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (lost_) return DXGI_ERROR_DEVICE_REMOVED;
  (void)backBuffer;
  Submit(false);
  return lost_ ? DXGI_ERROR_DEVICE_REMOVED : S_OK;
}

void VulkanGpu::ForgetWindow(HWND window) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  auto it = windows_.find(window);
  if (it == windows_.end()) return;
  vkDeviceWaitIdle(device_);
  DestroyWindow(it->second);
  windows_.erase(it);
}

}  // namespace plat::d3d11
