// The movie player's picture copy of a 1920 x 1080 picture into the Y, U
// and V textures (through UpdateFrame, with a kit that always offers the same
// picture), side by side with memcpy of the three planes into three sets of
// destinations in turn, as the player's three texture sets (goal: at most
// 1.2x). Pitch 0 extra: one block per plane; 64 extra: row by row.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "gfx/render/movie/movie_player.h"

namespace {
using namespace platform::criware;

class FixedPlayer : public ManaPlayer {
 public:
  explicit FixedPlayer(uint32_t pad) {
    for (int p = 0; p < 3; ++p) {
      const uint32_t w = p ? 960 : 1920, h = p ? 540 : 1080;
      planes[p].assign(static_cast<size_t>(w + pad) * h, static_cast<uint8_t>(p + 1));
      plane[p] = ManaPlane{planes[p].data(), w + pad, w};
    }
  }
  void SetBufferingTime(float) override {}
  void SetSecondBuffering(int32_t) override {}
  void SetMetaDataWorkAllocator(ManaAlloc, ManaFree, void*, uint32_t) override {}
  void SetFile(const char*) override {}
  void DecodeHeader() override {}
  bool GetMovieInfo() override { return true; }
  int32_t GetStatus() override { return kManaPlaying; }
  void GetTime(uint64_t* c, uint64_t* u) override { *c = 0, *u = 1; }
  int32_t CalcFrameNoFromTime(uint64_t, uint64_t) override { return 0; }
  void SetSeekPosition(int32_t) override {}
  void Loop(bool) override {}
  void SetAudioTrack(int32_t) override {}
  void SetVolume(float) override {}
  void Start() override {}
  void Stop() override {}
  void Pause(bool) override {}
  bool IsPaused() override { return false; }
  bool ReferFrame(ManaFrame* f) override {
    *f = ManaFrame{0, 1920, 1080, plane[0], plane[1], plane[2]};
    return true;
  }
  bool IsFrameOnTime(const ManaFrame&) override { return true; }
  void ReleaseFrame(const ManaFrame&) override {}
  void Fail() override {}
  std::vector<uint8_t> planes[3];
  ManaPlane plane[3];
};

class FixedKit : public ManaKit {
 public:
  explicit FixedKit(uint32_t pad) : pad_(pad) {}
  void SetErrorCallback(ManaErrorCallback) override {}
  const char* FormatErrorMessage(const char*) override { return ""; }
  void SetAtomAllocator(ManaAlloc, ManaFree, void*) override {}
  void SetManaAllocator(ManaAlloc, ManaFree, void*) override {}
  bool InitializeAtom() override { return true; }
  bool InitializeMana() override { return true; }
  void FinalizeMana() override {}
  void FinalizeAtom() override {}
  std::unique_ptr<ManaPlayer> CreatePlayer() override { return std::make_unique<FixedPlayer>(pad_); }
  void ExecuteCommonServer() override {}
  void SyncMasterTimer() override {}
  void ExecuteManaServer() override {}
  bool IsAudioDeviceInvalidated() override { return false; }

 private:
  uint32_t pad_;
};

class MemoryStore : public gfx::render::movie::MovieTextureStore {
 public:
  bool Create(int i, uint32_t w, uint32_t h) override {
    pitch[i] = w;
    planes[i].assign(static_cast<size_t>(w) * h, 0);
    return true;
  }
  bool Lock(int i, Locked* out) override {
    *out = Locked{planes[i].data(), pitch[i]};
    return true;
  }
  void Unlock(int) override {}
  void Release(int i) override { planes[i].clear(); }
  IDirect3DTexture9Wrapper* Texture(int) override { return nullptr; }
  std::vector<uint8_t> planes[9];
  uint32_t pitch[9] = {};
};

void BM_MovieCopyPicture(benchmark::State& state) {
  FixedKit kit(static_cast<uint32_t>(state.range(0)));
  InstallManaKit(&kit);
  {
    MoviePlayer player(std::make_unique<MemoryStore>());
    player.Init();
    for (auto _ : state) benchmark::DoNotOptimize(player.UpdateFrame());
  }
  InstallManaKit(nullptr);
}
BENCHMARK(BM_MovieCopyPicture)->Arg(0)->Arg(64);

void BM_MemcpyPlanes(benchmark::State& state) {
  // Into three sets of destinations in turn, as the player fills its three
  // texture sets.
  std::vector<uint8_t> src[3], dst[3][3];
  for (int p = 0; p < 3; ++p) {
    const size_t n = p ? 960 * 540 : 1920 * 1080;
    src[p].assign(n, 1);
    for (auto& d : dst) d[p].assign(n, 0);
  }
  int set = 0;
  for (auto _ : state) {
    set = (set + 1) % 3;
    for (int p = 0; p < 3; ++p) std::memcpy(dst[set][p].data(), src[p].data(), src[p].size());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MemcpyPlanes);

}  // namespace
