// The movie tests' texture store: planes in memory, with a pitch wider than
// the picture rows.
#pragma once
#include <cstdint>
#include <vector>

#include "gfx/render/movie/movie_player.h"

namespace gfx::render::movie {

class MemoryStore : public MovieTextureStore {
 public:
  static constexpr uint32_t kPad = 24;
  bool Create(int i, uint32_t w, uint32_t h) override {
    pitch[i] = w + kPad;
    width[i] = w;
    planes[i].assign(static_cast<size_t>(pitch[i]) * h, 0xEE);
    return true;
  }
  bool Lock(int i, Locked* out) override {
    if (planes[i].empty()) return false;
    *out = Locked{planes[i].data(), pitch[i]};
    return true;
  }
  void Unlock(int) override {}
  void Release(int i) override { planes[i].clear(); }
  IDirect3DTexture9Wrapper* Texture(int) override { return nullptr; }
  uint8_t At(int i, uint32_t row, uint32_t col) const { return planes[i][row * pitch[i] + col]; }
  std::vector<uint8_t> planes[9];
  uint32_t pitch[9] = {}, width[9] = {};
};

}  // namespace gfx::render::movie
