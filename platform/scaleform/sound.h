// The sound interfaces of our UI movie kit: the renderer the game installs
// through the audio state, the samples and channels it makes, the streamer
// through which sample data could cross (the skit's supplies none), and the
// sound-data object a movie's sound definition becomes. The kit calls the
// slots in the order declared here.
#pragma once
#include <cstdint>

#include "platform/scaleform/kit_core.h"

namespace Scaleform::Sound {

class SoundSample;
class SoundChannel;

// A movie sound as the kit hands it to the renderer.
class SoundData : public RefCountBase {
 public:
  // Bits of the flags word.
  enum : uint32_t { kSample16Bit = 0x04, kSampleStereo = 0x08 };
  SoundData(uint32_t flags, uint32_t sampleCount, uint32_t rate) : flags_(flags), count_(sampleCount), rate_(rate) {}
  uint32_t GetFormat() const { return flags_; }
  uint32_t GetSampleCount() const { return count_; }
  uint32_t GetRate() const { return rate_; }

 private:
  uint32_t flags_, count_, rate_;
};

struct SoundRendererCaps {
  uint32_t flags = 0;
};

class SoundRenderer : public RefCountBase {
 public:
  // Streams sample data into a sample.
  class AuxStreamer : public RefCountBase {
   public:
    // Bytes of PCM data written into `buffer`.
    virtual uint32_t GetPCMData(uint8_t* buffer, uint32_t size) = 0;
    virtual bool SetPosition(float seconds) = 0;
  };

  virtual bool GetCaps(SoundRendererCaps* caps) = 0;
  virtual SoundSample* CreateSampleFromData(SoundData* data) = 0;
  virtual SoundSample* CreateSampleForSound(SoundData* data) = 0;
  virtual SoundSample* CreateSampleFromStreamer(AuxStreamer* streamer, uint32_t channels, uint32_t rate,
                                                uint32_t wideFlag) = 0;
  virtual SoundChannel* PlaySample(SoundSample* sample, bool paused) = 0;
  virtual float GetMasterVolume() = 0;
  virtual void SetMasterVolume(float volume) = 0;
  // Seconds until the kit should call again.
  virtual float Update() = 0;
  virtual void Mute(bool mute) = 0;
};

class SoundSample : public RefCountBase {
 public:
  virtual SoundRenderer* GetSoundRenderer() = 0;
  virtual bool IsDataValid() = 0;
  virtual float GetDuration() = 0;
  virtual int32_t GetBytesTotal() = 0;
  virtual int32_t GetBytesLoaded() = 0;
  virtual SoundChannel* Start(bool paused) = 0;
};

class SoundChannel : public RefCountBase {
 public:
  virtual SoundRenderer* GetSoundRenderer() = 0;
  virtual SoundSample* GetSample() = 0;
  virtual void Stop() = 0;
  virtual void Pause(bool pause) = 0;
  virtual bool IsPlaying() = 0;
  virtual void SetPosition(float seconds) = 0;
  virtual float GetPosition() = 0;
  virtual void Loop(int32_t count, float start, float end) = 0;
  virtual float GetVolume() = 0;
  virtual void SetVolume(float volume) = 0;
  virtual float GetPan() = 0;
  virtual void SetPan(float pan) = 0;
  virtual void SetTransforms(const void* transforms) = 0;
  virtual void SetSpatialInfo(const void* info) = 0;
};

}  // namespace Scaleform::Sound
