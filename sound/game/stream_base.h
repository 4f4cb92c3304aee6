// One stream started on a stream channel: its key (0 when idle), the channel,
// and the volume, pan, priority, pause state and play time the stream was
// given. Every operation is forwarded to the channel by key; once the
// channel has released the stream's record the object goes idle again.
// Volumes are in percent, fades in milliseconds. Work thread only.
#pragma once
#include <cstdint>

struct StreamChannel;

namespace KW {

class CStreamBase {
 public:
  virtual ~CStreamBase() = default;
  // Hooks around a start; empty here.
  virtual void OnStart() {}
  virtual void OnStarted() {}
  // Idle: no channel, key 0, volume 100, priority 0, flags and play time 0.
  virtual void Reset();
  virtual void StopNow();
  // Once per frame by the owner: counts the play time of a started,
  // unpaused stream, and goes idle once the channel dropped the record.
  virtual void Update();
  virtual bool IsActive();
  virtual bool IsPaused() const { return paused; }
  // Looks the label up in the voice dictionary and starts it on the
  // label's channel. False when the object already holds a stream.
  virtual bool Play(const char* label, int16_t priority, float volume, float pan, int32_t fadeIn);
  virtual void Stop(int32_t fade);
  // The paused flag after the call.
  virtual bool SetPause(bool pause);
  virtual bool SetVolume(float volume, int32_t fade);
  virtual float GetVolume() const { return volume; }
  virtual bool SetPan(float pan);
  virtual float GetPan() const { return pan; }
  // Opens the label's stream without starting it.
  virtual bool Prepare(const char* label, int16_t priority);
  // Starts a prepared stream; false otherwise.
  virtual bool Start(float volume, float pan, int32_t fadeIn);
  virtual bool IsReady();

  uint32_t GetPlayTime() const { return playTime; }
  // The stream's lip-sync cue, or null.
  const uint8_t* GetCue();

  // Written by the stream channel when it starts or prepares the stream.
  StreamChannel* channel = nullptr;
  uint32_t key = 0;
  float volume = 100.0f;
  float pan = 0.0f;
  int16_t priority = 0;
  bool prepared = false;
  bool paused = false;
  uint32_t playTime = 0;

 private:
  bool Attached() const { return channel != nullptr && key != 0; }
  // Steps 1 and 2 of a play or prepare: the channel and the entry's
  // indices; false when the object is busy or the label unknown.
  bool Find(const char* label, StreamChannel** channelOut, int32_t* index, int32_t* english) const;
};

}  // namespace KW
