// Arbitrary bytes as a DDS file image through the three texture-from-DDS
// entry points of the device, on the Direct3D 11 stand-in.
#include <cstddef>
#include <cstdint>

#include "gfx/device/d3d9on11/resources.h"
#include "platform/d3d11/standin.h"

namespace {

// Makes the device on the first call and keeps it for all later inputs, so state left in it
// carries over. Debug output is silenced once the device exists.
IDirect3DDevice9Wrapper* Device() {
  static IDirect3DDevice9Wrapper* device = [] {
    IDirect3D9Wrapper* factory = new IDirect3D9Wrapper;
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 64;
    pp.BackBufferHeight = 64;
    pp.BackBufferFormat = D3DFMT_A8R8G8B8;
    pp.hDeviceWindow = reinterpret_cast<HWND>(uintptr_t(1));
    pp.Windowed = TRUE;
    IDirect3DDevice9* out = nullptr;
    factory->CreateDevice(0, D3DDEVTYPE_HAL, pp.hDeviceWindow, 0, &pp, &out);
    gfx::device::d3d9on11::SetD3DDebugOutput([](const char*) {});
    return static_cast<IDirect3DDevice9Wrapper*>(out);
  }();
  return device;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  IDirect3DDevice9Wrapper* device = Device();
  IDirect3DTexture9Wrapper* texture = nullptr;
  // The result codes are not looked at: each call has to hand back an object even for bytes it
  // can't read, because Release goes through the pointer at once.
  CreateTextureFromDDS(device, data, size, &texture);
  texture->Release();
  IDirect3DVolumeTexture9Wrapper* volume = nullptr;
  CreateVolumeTextureFromDDS(device, data, size, &volume);
  volume->Release();
  IDirect3DCubeTexture9Wrapper* cube = nullptr;
  CreateCubeTextureFromDDS(device, data, size, ~0u, ~0u, 0, D3DFMT_DXT1, D3DPOOL_DEFAULT, &cube);
  cube->Release();
  // Validation errors are dropped here so that those of one input do not pile up on the next.
  platform::d3d11::ClearValidationErrors();
  return 0;
}
