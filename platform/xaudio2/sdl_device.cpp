// The SDL2 audio device: 48000 Hz float at the device's channel count,
// pulled in 256-frame blocks on SDL's audio thread. SDL audio itself is
// started by the window layer (one start-up for the whole program).
#include <SDL.h>

#include <cstring>
#include <vector>

#include "platform/window/sdl_state.h"
#include "platform/xaudio2/xaudio2.h"

namespace platform::xaudio2 {
namespace {

class SdlDevice final : public Device {
 public:
  SdlDevice() = default;
  ~SdlDevice() override {
    if (id_ == 0) return;
    Close();
    SDL_CloseAudioDevice(id_);
  }
  // Devices open paused: the callback runs from the first Open on.
  bool OpenDevice() {
    SDL_AudioSpec want{}, have{};
    want.freq = int(kRate);
    want.format = AUDIO_F32SYS;
    want.channels = uint8_t(kMaxChannels);
    want.samples = uint16_t(kBlockFrames);
    want.callback = Callback;
    want.userdata = this;
    id_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (id_ == 0) return false;
    channels_ = have.channels;
    if (channels_ < 1 || channels_ > kMaxChannels) return false;
    block_.resize(size_t(kBlockFrames) * channels_);
    return true;
  }
  uint32_t Channels() const override { return channels_; }
  bool Open(BlockSource* source) override {
    SDL_LockAudioDevice(id_);
    source_ = source;
    left_ = 0;
    SDL_UnlockAudioDevice(id_);
    SDL_PauseAudioDevice(id_, 0);
    return true;
  }
  // Returns once SDL's thread has left the callback.
  void Close() override {
    SDL_PauseAudioDevice(id_, 1);
    SDL_LockAudioDevice(id_);
    source_ = nullptr;
    SDL_UnlockAudioDevice(id_);
  }

  static void Callback(void* user, Uint8* stream, int len) { static_cast<SdlDevice*>(user)->Fill(stream, len); }

 private:
  // SDL asks for 256 frames; any other size is served from whole blocks.
  void Fill(Uint8* stream, int len) {
    size_t want = size_t(len), blockBytes = block_.size() * sizeof(float);
    while (want > 0) {
      if (left_ == 0) {
        if (source_)
          source_->Pull(block_.data());
        else
          std::memset(block_.data(), 0, blockBytes);
        left_ = blockBytes;
      }
      size_t n = want < left_ ? want : left_;
      std::memcpy(stream, reinterpret_cast<const Uint8*>(block_.data()) + (blockBytes - left_), n);
      stream += n;
      want -= n;
      left_ -= n;
    }
  }

  SDL_AudioDeviceID id_ = 0;
  uint32_t channels_ = 0;
  BlockSource* source_ = nullptr;
  std::vector<float> block_;
  size_t left_ = 0;
};

}  // namespace

std::unique_ptr<Device> MakeSdlDevice() {
  if (!platform::window::EnsureSdlAudio()) return nullptr;
  const char* driver = SDL_GetCurrentAudioDriver();
  if (driver == nullptr || std::strcmp(driver, "dummy") == 0) return nullptr;
  auto device = std::make_unique<SdlDevice>();
  if (!device->OpenDevice()) return nullptr;
  return device;
}

}  // namespace platform::xaudio2
