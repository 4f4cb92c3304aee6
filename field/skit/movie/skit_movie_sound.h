// The skit movie's sound renderer on the UI movie kit: when the movie starts
// a sound, the kit asks for a sample and a channel, and these objects point
// the voice kit's one player at the skit's wave in "SkitSoundFiles.awb" and
// start it, so the voice plays with the movie's timeline; no sample data
// crosses the UI kit. The renderer starts the voice kit when it is made and
// finishes it at Shutdown, after which every channel, sample and streamer
// the UI kit still holds is detached and never reaches the voice kit again.
#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/criware/atom.h"
#include "platform/scaleform/sound.h"

class VraxScaleFormSoundRenderer;

// An intrusive node of a circular doubly-linked list.
class DListNode {
 public:
  virtual ~DListNode() = default;
  virtual void Detach() {}
  DListNode* next = this;
  DListNode* prev = this;
  bool Linked() const { return next != this; }
  void LinkBefore(DListNode* head) {
    next = head;
    prev = head->prev;
    head->prev->next = this;
    head->prev = this;
  }
  void Unlink() {
    prev->next = next;
    next->prev = prev;
    next = prev = this;
  }
};

class SwfSoundStreamer : public Scaleform::Sound::SoundRenderer::AuxStreamer, public DListNode {
 public:
  SwfSoundStreamer(VraxScaleFormSoundRenderer* renderer, Scaleform::Sound::SoundData* data);
  ~SwfSoundStreamer() override;
  uint32_t GetPCMData(uint8_t*, uint32_t) override { return 0; }
  bool SetPosition(float) override { return true; }
  void Detach() override;
  // Points the player at the skit's wave; false when the sound name has no
  // wave in the bank (the sound is then not played).
  bool Prepare();
  VraxScaleFormSoundRenderer* GetRenderer() const { return renderer_; }
  // The bank entry of the wave (-1 before Prepare found one).
  int32_t GetEntry() const { return entry_; }

 private:
  Scaleform::Ptr<Scaleform::Sound::SoundData> data_;
  VraxScaleFormSoundRenderer* renderer_;
  bool prepared_ = false;
  int32_t entry_ = -1;
};

class VraxSoundSampleAux : public Scaleform::Sound::SoundSample, public DListNode {
 public:
  VraxSoundSampleAux(VraxScaleFormSoundRenderer* renderer, SwfSoundStreamer* streamer, uint32_t channels, uint32_t rate,
                     uint32_t wide);
  ~VraxSoundSampleAux() override;
  Scaleform::Sound::SoundRenderer* GetSoundRenderer() override;
  bool IsDataValid() override { return true; }
  float GetDuration() override { return 0.0f; }
  int32_t GetBytesTotal() override { return 0; }
  int32_t GetBytesLoaded() override { return 0; }
  // The flag is not used: the channel always starts playing.
  Scaleform::Sound::SoundChannel* Start(bool paused) override;
  void Detach() override;
  SwfSoundStreamer* GetStreamer() const { return streamer_.get(); }
  uint32_t GetChannels() const { return channels_; }
  uint32_t GetRate() const { return rate_; }
  uint32_t GetBitsPerSample() const { return bits_; }
  uint32_t GetWide() const { return wide_; }

 private:
  VraxScaleFormSoundRenderer* renderer_;
  Scaleform::Ptr<SwfSoundStreamer> streamer_;
  uint32_t channels_, rate_, bits_, wide_;
};

class VraxSoundChannelAux : public Scaleform::Sound::SoundChannel, public DListNode {
 public:
  VraxSoundChannelAux(VraxScaleFormSoundRenderer* renderer, VraxSoundSampleAux* sample);
  ~VraxSoundChannelAux() override;
  Scaleform::Sound::SoundRenderer* GetSoundRenderer() override;
  Scaleform::Sound::SoundSample* GetSample() override { return sample_; }
  void Stop() override;
  void Pause(bool pause) override;
  bool IsPlaying() override;
  void SetPosition(float seconds) override;
  float GetPosition() override;
  void Loop(int32_t, float, float) override {}
  float GetVolume() override;
  void SetVolume(float volume) override;
  float GetPan() override { return 0.0f; }
  void SetPan(float) override {}
  void SetTransforms(const void*) override {}
  void SetSpatialInfo(const void*) override {}
  void Detach() override;

  bool IsPaused() const { return paused_; }
  uint64_t GetStartTime() const { return startTime_; }
  uint64_t GetPauseTime() const { return pauseTime_; }
  uint64_t GetPlayedTime() const { return playedTime_; }
  bool IsAttached() const { return renderer_ != nullptr; }

 private:
  VraxScaleFormSoundRenderer* renderer_;
  VraxSoundSampleAux* sample_;
  uint64_t startTime_, pauseTime_ = 0, playedTime_ = 0;
  bool paused_ = false;
  std::recursive_mutex lock_;
};

class VraxScaleFormSoundRenderer : public Scaleform::Sound::SoundRenderer {
 public:
  // Starts the voice kit, loads "Data64\chat_swf\SkitSoundFiles.awb" (a bank
  // that fails to load is logged; the skit then plays silent) and makes the
  // player (HCA, 2 channels, 48000 Hz).
  VraxScaleFormSoundRenderer();
  ~VraxScaleFormSoundRenderer() override;

  bool GetCaps(Scaleform::Sound::SoundRendererCaps* caps) override;
  Scaleform::Sound::SoundSample* CreateSampleFromData(Scaleform::Sound::SoundData*) override { return nullptr; }
  Scaleform::Sound::SoundSample* CreateSampleForSound(Scaleform::Sound::SoundData* data) override;
  Scaleform::Sound::SoundSample* CreateSampleFromStreamer(AuxStreamer* streamer, uint32_t channels, uint32_t rate,
                                                          uint32_t wide) override;
  Scaleform::Sound::SoundChannel* PlaySample(Scaleform::Sound::SoundSample* sample, bool paused) override;
  float GetMasterVolume() override;
  void SetMasterVolume(float) override;
  float Update() override;
  void Mute(bool) override {}

  // The wave of the skit: label + "_US.hca" for English voices, else
  // label + "_JP.hca".
  void SetSoundName(const char* label);
  const std::string& GetSoundName() const { return soundName_; }
  void PauseAllChannels(bool pause);
  // Stops the player (waiting at most 5 s for it to stop), finishes the
  // voice kit and detaches everything made for this renderer.
  void Shutdown();
  void RegisterChannel(VraxSoundChannelAux* channel);
  void UnregisterChannel(VraxSoundChannelAux* channel);

  // For the objects of this renderer.
  void Link(DListNode* node);
  void Unlink(DListNode* node);
  std::recursive_mutex& RendererLock() { return rendererLock_; }
  platform::criware::atom::Player* GetPlayer() const { return player_; }
  platform::criware::atom::WaveBank* GetBank() const { return bank_; }
  bool IsActive() const { return active_; }
  bool IsShutDown() const { return shutDown_; }
  int64_t GetStartPosition() const { return startPosition_; }
  void SetStartPosition(int64_t ms) { startPosition_ = ms; }
  uint32_t GetPlaybackId() const { return playbackId_; }
  void SetPlaybackId(uint32_t id) { playbackId_ = id; }
  // Channels registered now, and objects in the live list (tests).
  size_t GetRegisteredChannelCount();
  size_t GetLiveCount();

  // How long a start waits for the player to play, and Shutdown for it to
  // stop (5 s).
  static constexpr uint64_t kWaitLimitUs = 5000000;

 private:
  bool shutDown_ = false;
  std::recursive_mutex mapLock_;
  std::unordered_map<SwfSoundStreamer*, std::vector<VraxSoundChannelAux*>> sampleChannelMap_;
  DListNode live_;
  std::recursive_mutex rendererLock_;
  bool active_ = false;
  platform::criware::atom::Player* player_ = nullptr;
  platform::criware::atom::VoicePool* voicePool_ = nullptr;
  uint32_t dbas_ = 0;
  platform::criware::atom::WaveBank* bank_ = nullptr;
  int64_t startPosition_ = 0;
  uint32_t playbackId_ = 0;
  std::string soundName_;
};

// Where the bank is read (relative to the working folder).
inline constexpr const char* kSkitSoundBankPath = "Data64\\chat_swf\\SkitSoundFiles.awb";
