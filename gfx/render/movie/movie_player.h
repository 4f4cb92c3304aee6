// The movie player: plays a movie through the movie kit (platform/criware)
// and turns each due picture into three 8-bit textures, the luma plane Y
// (1920 x 1080) and the chroma planes U and V (960 x 540), written in
// rotation over three sets. The renderer's movie commands drive it on the
// draw thread; the movie task reads the status, the play time and the
// current textures from the work thread.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "gfx/device/texture/texture.h"
#include "platform/criware/mana.h"

namespace gfx::render::movie {

// The nine plane textures: 0-2 the Y sets, 3-5 U, 6-8 V. The game's store
// makes dynamic L8 device textures; tests keep the planes in memory.
class MovieTextureStore {
 public:
  struct Locked {
    uint8_t* bits = nullptr;
    uint32_t pitch = 0;
  };
  virtual ~MovieTextureStore() = default;
  virtual bool Create(int index, uint32_t width, uint32_t height) = 0;
  virtual bool Lock(int index, Locked* out) = 0;
  virtual void Unlock(int index) = 0;
  virtual void Release(int index) = 0;
  // The device texture (null for memory planes).
  virtual IDirect3DTexture9Wrapper* Texture(int index) = 0;
};
std::unique_ptr<MovieTextureStore> MakeDeviceTextureStore();

// "sim:/movie/<name>.dat"; empty for a name that is empty or holds '/',
// '\\' or "..".
std::string MovieSimPath(const char* name);

}  // namespace gfx::render::movie

class MoviePlayer {
 public:
  static constexpr uint32_t kLumaWidth = 1920, kLumaHeight = 1080;
  static constexpr uint32_t kChromaWidth = 960, kChromaHeight = 540;

  explicit MoviePlayer(std::unique_ptr<gfx::render::movie::MovieTextureStore> store);
  ~MoviePlayer();
  MoviePlayer(const MoviePlayer&) = delete;
  MoviePlayer& operator=(const MoviePlayer&) = delete;

  // Kit start-up, the player, and the nine textures filled black. False
  // (not alive) when no kit is installed or it fails.
  bool Init();
  // Opens "sim:/..." `path` with the audio type (2: track 0, 1: track 1).
  // 0 when the path is refused or the movie does not open.
  int32_t Open(const char* path, int32_t audioType);
  int32_t Start(int32_t loopMode);
  int32_t Pause();
  int32_t Resume();
  int32_t Stop();
  void StopAndClose();
  void Close();
  int32_t UpdateFrame();
  // The frame's step: UpdateFrame, then 0 when the movie has ended, was
  // stopped or failed (the kit's error state), else 1.
  int32_t UpdateRenderFrame();
  int32_t Update();
  // 1 ready, 2 playing, 4 stopped, 5 ended, 6 closed, preparing or failed.
  int32_t GetStatus() const;
  uint64_t GetTimeMs() const;
  KW::CTextureSystem* GetYTexture() { return &y_[currentSet_.load()]; }
  KW::CTextureSystem* GetUTexture() { return &u_[currentSet_.load()]; }
  KW::CTextureSystem* GetVTexture() { return &v_[currentSet_.load()]; }
  void SetVolume(float volume);

  bool IsAlive() const { return alive_.load(); }
  uint32_t GetCurrentSet() const { return currentSet_.load(); }
  gfx::render::movie::MovieTextureStore& Store() { return *store_; }
  // Copies the offered picture into the next set.
  void CopyPicture();

 private:
  void CreateTextures();
  void SelectAudioTrack();
  void RebuildPlayer();

  std::unique_ptr<gfx::render::movie::MovieTextureStore> store_;
  float volume_ = 1.0f;
  KW::CTextureSystem y_[3], u_[3], v_[3];
  platform::criware::ManaKit* kit_ = nullptr;
  std::unique_ptr<platform::criware::ManaPlayer> player_;
  std::atomic<int32_t> status_{0};
  platform::criware::ManaFrame frame_;
  std::atomic<uint64_t> timeCount_{0};
  std::atomic<uint64_t> timeUnit_{1};
  std::atomic<bool> alive_{false};
  std::atomic<bool> stopped_{false};
  std::string path_;
  int32_t audioType_ = 0;
  int32_t loopMode_ = 0;
  bool paused_ = false;
  int32_t seekFrame_ = 0;
  std::atomic<uint32_t> currentSet_{0};
};

// The renderer's one movie player (device texture store).
MoviePlayer& GetMoviePlayer();
// The frame's "Render Movie" step: the player's UpdateFrame; 0 when the
// movie has ended, stopped or failed (or no movie is open).
int UpdateRenderMovieFrame();
