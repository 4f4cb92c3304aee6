// The movie's plane textures on the graphics device: one level, dynamic,
// 8-bit luminance, default pool.
#include "gfx/device/d3d9on11/device.h"
#include "gfx/device/d3d9on11/resources.h"
#include "gfx/device/front/device.h"
#include "gfx/render/movie/movie_player.h"

namespace gfx::render::movie {
namespace {
// Each of the nine slots owns one reference to its texture, or is null when it has none. Indexes
// are not checked, so callers must stay within 0 to 8.
class DeviceTextureStore : public MovieTextureStore {
 public:
  ~DeviceTextureStore() override {
    for (int i = 0; i < 9; ++i) Release(i);
  }
  bool Create(int index, uint32_t width, uint32_t height) override {
    // Dropping the old texture first keeps a repeated Create from leaking it, and leaves the slot
    // null if creation fails below.
    Release(index);
    IDirect3DDevice9Wrapper* device = GfxGetDevice();
    if (!device) return false;
    IDirect3DTexture9* tex = nullptr;
    GfxEnterResourceLock();
    HRESULT hr = device->CreateTexture(width, height, 1, D3DUSAGE_DYNAMIC, D3DFMT_L8, D3DPOOL_DEFAULT, &tex, nullptr);
    GfxLeaveResourceLock();
    if (FAILED(hr)) {
      if (tex) tex->Release();
      return false;
    }
    textures_[index] = static_cast<IDirect3DTexture9Wrapper*>(tex);
    return tex != nullptr;
  }
  bool Lock(int index, Locked* out) override {
    if (!textures_[index]) return false;
    D3DLOCKED_RECT rect{};
    // Discard gives up the old contents, so the caller must rewrite the whole plane on each lock.
    // It is allowed because the texture was created dynamic.
    if (FAILED(textures_[index]->LockRect(0, &rect, nullptr, D3DLOCK_DISCARD)) || !rect.pBits) return false;
    out->bits = static_cast<uint8_t*>(rect.pBits);
    // The pitch can be larger than the width, so rows must be stepped by it.
    out->pitch = static_cast<uint32_t>(rect.Pitch);
    return true;
  }
  void Unlock(int index) override {
    if (textures_[index]) textures_[index]->UnlockRect(0);
  }
  void Release(int index) override {
    if (textures_[index]) textures_[index]->Release();
    // Clearing the slot makes a second Release harmless, and Lock then answers false.
    textures_[index] = nullptr;
  }
  IDirect3DTexture9Wrapper* Texture(int index) override { return textures_[index]; }

 private:
  IDirect3DTexture9Wrapper* textures_[9] = {};
};
}  // namespace

std::unique_ptr<MovieTextureStore> MakeDeviceTextureStore() { return std::make_unique<DeviceTextureStore>(); }

}  // namespace gfx::render::movie

MoviePlayer& GetMoviePlayer() {
  // Built on the first call and never deleted, so no player destructor runs at process exit.
  static MoviePlayer* player = new MoviePlayer(gfx::render::movie::MakeDeviceTextureStore());
  return *player;
}

int UpdateRenderMovieFrame() { return GetMoviePlayer().UpdateRenderFrame(); }
