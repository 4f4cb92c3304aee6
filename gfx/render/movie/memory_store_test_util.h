// The movie tests' texture store (planes in memory, with a pitch wider than
// the picture rows) and their fixture: a player on the libav kit over that
// store, run in a temporary folder that holds Data64/movie/.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gfx/render/movie/movie_player.h"
#include "platform/criware/libav_kit.h"
#include "platform/criware/mana.h"
#include "testsupport/temp_dir.h"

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
    // Like the device's dynamic textures: a lock leaves undefined bytes.
    if (discardOnLock) std::fill(planes[i].begin(), planes[i].end(), uint8_t(0xCD));
    *out = Locked{planes[i].data(), pitch[i]};
    return true;
  }
  void Unlock(int) override {}
  void Release(int i) override { planes[i].clear(); }
  IDirect3DTexture9Wrapper* Texture(int) override { return nullptr; }
  uint8_t At(int i, uint32_t row, uint32_t col) const { return planes[i][row * pitch[i] + col]; }
  std::vector<uint8_t> planes[9];
  uint32_t pitch[9] = {}, width[9] = {};
  bool discardOnLock = false;
};

class KitPlayerTest : public ::testing::Test {
 protected:
  explicit KitPlayerTest(const char* folderPrefix) : dir(folderPrefix) {}
  void SetUp() override {
    platform::criware::InstallManaKit(&kit);
    auto s = std::make_unique<MemoryStore>();
    store = s.get();
    player = std::make_unique<MoviePlayer>(std::move(s));
    std::filesystem::create_directories(dir.root() + "/Data64/movie");
    old = std::filesystem::current_path();
    std::filesystem::current_path(dir.root());
  }
  void TearDown() override {
    player.reset();
    platform::criware::InstallManaKit(nullptr);
    if (!old.empty()) std::filesystem::current_path(old);
  }
  platform::criware::LibavKit kit;
  testsupport::TempDir dir;
  std::filesystem::path old;
  MemoryStore* store = nullptr;
  std::unique_ptr<MoviePlayer> player;
};

}  // namespace gfx::render::movie
