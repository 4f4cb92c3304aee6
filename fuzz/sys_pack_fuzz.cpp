// Arbitrary bytes as the system pack: a 32-bit little-endian length of the
// header block (".dat"), the header block, then the data block (".dav").
// The pack is loaded into the shared texture dictionary on the Direct3D 11
// stand-in, its tables read and released.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "gfx/device/d3d9on11/resources.h"
#include "gfx/device/front/device.h"
#include "gfx/render/frame/sys_pack.h"
#include "platform/d3d11/standin.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    gfx::device::d3d9on11::SetD3DDebugOutput([](const char*) {});
    GfxCreateDevice(reinterpret_cast<HWND>(uintptr_t(1)));
    return true;
  }();
  (void)ready;
  if (size < 4) return 0;
  uint32_t datSize = 0;
  std::memcpy(&datSize, data, 4);
  data += 4;
  size -= 4;
  if (datSize > size) datSize = uint32_t(size);
  base::Status s =
      LoadSysPackFrom(std::vector<uint8_t>(data, data + datSize), std::vector<uint8_t>(data + datSize, data + size));
  (void)s;
  for (float v : GetSysRampTable()) (void)v;
  for (int n = -1; n <= 12; ++n) (void)GetSysProjectionTexture(n);
  ReleaseSysPack();
  platform::d3d11::ClearValidationErrors();
  return 0;
}
