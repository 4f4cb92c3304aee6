// Arbitrary bytes as a texture block: a 32-bit little-endian header length,
// the header (".txm" contents), then the data (".txv" contents). The block
// is queried, created on the Direct3D 11 stand-in, looked up and released.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "gfx/device/d3d9on11/resources.h"
#include "gfx/device/front/device.h"
#include "gfx/device/texture/texture.h"
#include "gfx/device/texture/texture_dictionary.h"
#include "platform/d3d11/standin.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The initializer of a static local runs once per process, so the first input creates the device
  // and later inputs share it.
  static bool ready = [] {
    gfx::device::d3d9on11::SetD3DDebugOutput([](const char*) {});
    GfxCreateDevice(reinterpret_cast<HWND>(uintptr_t(1)));
    return true;
  }();
  (void)ready;
  if (size < 4) return 0;
  uint32_t headerSize = 0;
  std::memcpy(&headerSize, data, 4);
  data += 4;
  size -= 4;
  // A length past the end is cut to what is left: 10 input bytes claiming a 100-byte header give a
  // 6-byte header and no texture data.
  if (headerSize > size) headerSize = uint32_t(size);
  std::vector<uint8_t> header(data, data + headerSize);
  std::vector<uint8_t> textures(data + headerSize, data + size);

  uint32_t work = GetTextureBlockWorkSize(header.data(), header.size());
  uint32_t count = GetTextureBlockCount(header.data(), header.size());
  // Runs to count inclusive, so one index past the last name is asked for too; the limit of 64
  // bounds the time a huge count can take.
  for (uint32_t i = 0; i <= count && i < 64; ++i) (void)GetTextureBlockName(header.data(), header.size(), i);
  // The sum is made in size_t so that a work size near the 32-bit limit can't wrap, and the area
  // has storage even when the work size is 0.
  std::vector<uint8_t> area(size_t(work) + 16);
  TextureBlock block;
  if (CreateTexturesFromBlock(&block, header.data(), header.size(), textures.data(), textures.size(), area.data())) {
    for (uint32_t i = 0; i < block.count2D && i < 64; ++i) {
      if (KW::CTextureIF* t = block.FindTextureByName(block.GetName(i))) {
        t->BindFrame(0, 1);
        (void)t->GetWidth();
      }
    }
    ReleaseTexturesFromBlock(&block);
  }
  if (IDirect3DDevice9Wrapper* d = GfxGetDevice()) d->SetTexture(0, nullptr);
  // The device outlives this input, so stage 0 and the recorded errors are cleared for the next
  // one.
  platform::d3d11::ClearValidationErrors();
  return 0;
}
