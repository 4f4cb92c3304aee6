// What the renderer benchmarks share about their device: the screen they
// set up (1280 x 720, windowed, no multisampling, no vertical sync), the
// label naming the device that draws, and the present that hands a drawn
// frame to it (the headless device draws nothing, so it gets none).
#pragma once
#include <string>

#include "gfx/device/front/device.h"
#include "gfx/device/front/display_settings.h"
#include "platform/d3d11/standin.h"

struct BenchDevice {
  std::string label = "headless";
  bool onGpu = false;
};

// Without multisampling: the headless device resolves multisampled depth
// on the processor, which is the device's cost, not the renderer's.
inline void SetBenchDisplay() {
  DisplaySettings& ds = GetDisplaySettings();
  ds.resX = 1280;
  ds.resY = 720;
  ds.antialiasing = 0;
  ds.windowMode = 0;
  ds.vsync = 0;
}

// "headless" without a device.
inline BenchDevice ReadBenchDevice() {
  BenchDevice d;
  IDirect3DDevice9Wrapper* device = GfxGetDevice();
  const std::string name = device ? platform::d3d11::GpuDeviceName(device->GetD3D11Device()) : std::string();
  if (!name.empty()) {
    d.label = name;
    d.onGpu = true;
  }
  return d;
}

inline void PresentOnDevice(const BenchDevice& d) {
  if (!d.onGpu) return;
  GfxBeginDeviceAccess();
  GfxPresent();
  GfxEndDeviceAccess();
}
