// The mixer engine: 192 channels that each play one decoded source, 8 bus
// nodes and 10 FX-bus nodes, the block mix that sums them into one 8-channel
// block, and the after-block pass that runs the channel callbacks and
// completes releases. Callers drive channels from their threads; the mix
// and the after-block pass run on the mixing thread (here: whoever pumps
// blocks). Only the claim takes a lock.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/thread.h"
#include "platform/win32/thread.h"
#include "platform/xaudio2/xaudio2.h"
#include "sound/library/mixer/decoder.h"

namespace sound::library::mixer {

constexpr uint32_t kMixRate = 48000;
constexpr uint32_t kBlockFrames = 256;
constexpr uint32_t kOutputChannels = 8;
constexpr uint32_t kBlockBytes = kBlockFrames * kOutputChannels * sizeof(float);  // 8192
constexpr uint32_t kMaxSourceFramesPerBlock = 1024;
constexpr uint32_t kNodeKindBus = 0x10000;
constexpr uint32_t kNodeKindChannel = 0x20000;
constexpr uint32_t kEffectSlots = 4;
constexpr uint32_t kTickWindow = 46;  // blocks per tick-statistics window

constexpr int32_t kChannelStopped = 0;
constexpr int32_t kChannelPlaying = 3;

using ChannelCallback = void (*)(void* user, uint32_t framesDecoded, int32_t endStatus);
using BlockCallback = void (*)(void* user, uint32_t blockCounter);

struct MixBuffers;

constexpr uint32_t kRingBlocks = 7;
constexpr int kMixThreadPriority = 15;  // time-critical on the Windows scale
// The down-mix from the 8 engine channels to a device of n channels:
// matrix[device channel * 8 + engine channel]. False (no matrix: the
// audio engine's own routing) for 7 or more than 8 channels.
bool OutputMatrix(uint32_t deviceChannels, float matrix[64]);

}  // namespace sound::library::mixer

// A mix node: a volume, a send (channel nodes) and four effect slots.
struct MixNode {
  uint32_t id = 0;
  uint32_t targetId = 0;      // stored; the mix does not follow it
  uint32_t sendTargetId = 0;  // channel nodes: the FX bus sent to
  float volume = 1.0f;
  float sendLevel = 0.0f;
  uint32_t effectTags[4] = {};
  void* effectParams[4] = {};

  // Puts a registered effect (or tag 0: nothing) in a slot; false for an
  // unknown tag or a slot outside 0..3, leaving the slot as it was.
  bool SetEffect(uint32_t slot, uint32_t tag, void* params);
  void ClearEffects();
  void Reset(uint32_t nodeId);
};

struct MixerChannel {
  using Callback = sound::library::mixer::ChannelCallback;
  struct CallbackSlot {
    Callback fn = nullptr;
    void* user = nullptr;
  };

  // Mix state, kept between blocks (mixing thread).
  float history[2][8] = {};
  float currentGains[8][8] = {};
  std::atomic<int32_t> priorState{0};
  std::atomic<int32_t> endStatus{0};
  std::atomic<uint32_t> framesDecoded{0};
  std::atomic<uint32_t> blocksDecoded{0};
  uint32_t phase = 0;  // 1/48000 of a source frame
  uint32_t carry = 0;  // 0..2 frames
  uint32_t loopCount = 0;

  MixNode node;
  std::atomic<bool> claimed{false};
  std::atomic<bool> releaseRequested{false};
  bool streaming = false;
  uint32_t serial = 0;
  std::atomic<int32_t> state{0};
  const void* source = nullptr;
  uint32_t sourceSize = 0;
  uint32_t decoderTag = 0;
  uint32_t sourceChannels = 0;
  uint32_t sourceRate = 48000;
  int32_t loopLimit = 0;
  // Set by the caller's and reader threads (play, stop, pause), read by
  // them and by the mixing thread.
  std::atomic<int32_t> pauseCount{0};
  float targetGains[8][8] = {};
  float pitch = 1.0f;
  CallbackSlot blockCallback, endCallback, loopCallback;
  sound::library::mixer::DecoderState* decoderState = nullptr;

  // Claims a free channel (test, then test-and-set under the lock) and
  // rebuilds it from zero with a new serial.
  bool TryClaim(Mutex* claimLock, uint32_t index);
  // 0, 0x80000001 for a tag not registered, or the decoder's negative code.
  int32_t SetSource(uint32_t tag, const void* image, uint32_t imageSize, void* data, uint32_t dataSize,
                    bool streamingSource);
  void Play();
  void Stop();
  void Pause(bool on);
  // Stores the pitch ratio, clamped so that one block needs at most 1024
  // source frames; 0 or less (or not a number) becomes 0.01.
  void SetRate(float ratio);
  // gains[i] -> target gain [row][i] for i < count (count at most 8).
  void SetGainRow(const float* gains, uint32_t count, uint32_t row);
  void SetGain(float value, uint32_t row, uint32_t column);
  void RequestRelease();
  // Completes a release on the mixing thread.
  void Release();

  bool IsBusy() const;
  bool IsPaused() const { return pauseCount > 0; }
  bool IsReleased(uint32_t serialNumber) const { return !claimed.load() || serial != serialNumber; }
  uint32_t Position() const { return framesDecoded.load(std::memory_order_relaxed); }
  uint32_t PlayTimeMs() const;
  uint32_t FreeSpace();
  uint32_t Submit(const void* data, uint32_t size, uint32_t flag);

 private:
  void Rebuild(uint32_t index);
};

// The engine object: channels, nodes, the output block, and the output: an
// audio engine with one 8-channel source voice fed from a ring of seven
// blocks by the mixing thread, which mixes one block for every block the
// voice finishes.
class VoiceCallback final : public IXAudio2VoiceCallback {
 public:
  VoiceCallback();
  ~VoiceCallback();
  VoiceCallback(const VoiceCallback&) = delete;
  VoiceCallback& operator=(const VoiceCallback&) = delete;

  // Creates the records (192 channels, 8 buses, 10 FX buses), registers the
  // built-in decoders and effects and attaches the output; true, also when
  // the output could not be attached. True at once when already set up.
  bool Init(uint32_t channels, uint32_t buses, uint32_t fxBuses, void* window);
  void Term();
  bool initialised() const { return initialised_; }

  // False (nothing made) without a live window or when the audio engine,
  // its voices or the mixing thread cannot be made.
  bool AttachOutput(void* window);
  bool DetachOutput();
  bool ReattachOutput(void* window);
  bool attached() const { return attached_.load(); }
  // Stop / start the audio engine; nothing while detached.
  bool SuspendOutput();
  bool ResumeOutput();
  // The source voice has been started (the ring was filled once).
  bool started() const { return started_.load(); }
  // Mixing-thread passes completed since the engine was made.
  uint32_t PassCount() const { return passes_.load(); }

  // IXAudio2VoiceCallback: a finished block lets one more in.
  void OnVoiceProcessingPassStart(UINT32) override {}
  void OnVoiceProcessingPassEnd() override {}
  void OnStreamEnd() override {}
  void OnBufferStart(void*) override {}
  void OnBufferEnd(void* context) override;
  void OnLoopEnd(void*) override {}
  void OnVoiceError(void*, HRESULT) override {}

  // A channel index, or -1 (detached, or all channels claimed: counted).
  int32_t AllocChannel();
  // The index, or -1 when the channel is not claimed.
  int32_t FreeChannel(int32_t index);

  MixerChannel* Channel(uint32_t index) { return index < channelCount_ ? &channels_[index] : nullptr; }
  MixNode* Bus(uint32_t index) { return index < busCount_ ? &buses_[index] : nullptr; }
  MixNode* FxBus(uint32_t index) { return index < fxBusCount_ ? &fxBuses_[index] : nullptr; }
  uint32_t channelCount() const { return channelCount_; }
  // One pass of the mixing thread: submit the block mixed last, mix the
  // next and run the after-block pass.
  void MixPass();

  void MixBlock();
  void AfterBlock();
  // Completes a requested release on the caller's thread, between mixing
  // passes (for a caller that cannot wait for a mixing thread that is not
  // making passes); true when the channel is released.
  bool CompleteRelease(uint32_t index, uint32_t serial);
  void SetBlockCallback(sound::library::mixer::BlockCallback fn, void* user) {
    blockCallback_ = fn;
    blockUser_ = user;
  }
  sound::library::mixer::BlockCallback blockCallback() const { return blockCallback_; }
  void* blockUser() const { return blockUser_; }
  const float* OutputBlock() const { return output_.get(); }

  uint32_t BlockCounter() const { return blockCounter_.load(); }
  uint32_t AllocFailures() const { return allocFailures_.load(); }
  uint32_t ChannelsInUse() const { return channelsInUse_.load(); }
  // Processing time of the last pumped block, and the mean and peak over the
  // last complete window of 46 blocks, in seconds.
  double LastTickTime() const { return lastTick_; }
  double AverageTickTime() const { return averageTick_; }
  double PeakTickTime() const { return peakTick_; }

 private:
  void MixChannel(MixerChannel& ch);
  void MixNodes();
  void NoteTick(double seconds);
  static uint32_t MixThreadMain(void* self);

  bool initialised_ = false;
  std::atomic<bool> attached_{false};
  platform::win32::Thread* thread_ = nullptr;
  std::atomic<bool> stop_{false};
  uint32_t threadId_ = 0;
  IXAudio2* xaudio_ = nullptr;
  IXAudio2MasteringVoice* mastering_ = nullptr;
  IXAudio2SourceVoice* sourceVoice_ = nullptr;
  uint32_t ringIndex_ = 0;
  std::unique_ptr<float[]> ring_;
  std::atomic<bool> started_{false};
  std::unique_ptr<platform::win32::Semaphore> ringSlots_;
  std::atomic<uint32_t> passes_{0};
  bool comInitialised_ = false;
  std::atomic<uint32_t> blockCounter_{0};
  sound::library::mixer::BlockCallback blockCallback_ = nullptr;
  void* blockUser_ = nullptr;
  uint32_t channelCount_ = 0, busCount_ = 0, fxBusCount_ = 0;
  std::unique_ptr<MixerChannel[]> channels_;
  std::unique_ptr<sound::library::mixer::DecoderState[]> decoderStates_;
  std::unique_ptr<MixNode[]> buses_;
  std::unique_ptr<MixNode[]> fxBuses_;
  std::unique_ptr<float[]> output_;
  std::unique_ptr<sound::library::mixer::MixBuffers> buffers_;
  Mutex claimLock_;
  Mutex passLock_;  // held over a pass's mix and after-block work
  std::atomic<uint32_t> allocFailures_{0};
  std::atomic<uint32_t> channelsInUse_{0};
  double lastTick_ = 0, averageTick_ = 0, peakTick_ = 0;
  double windowSum_ = 0, windowPeak_ = 0;
  uint32_t windowBlocks_ = 0;
};
