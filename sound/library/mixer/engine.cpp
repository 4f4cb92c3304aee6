// Mixer engine records: nodes, channel life cycle, engine set-up, claims and
// the after-block pass.
#include "sound/library/mixer/engine.h"

#include <chrono>
#include <cmath>
#include <cstring>

#include "sound/library/mixer/effect.h"
#include "sound/library/mixer/mix_buffers.h"
#include "sound/library/mixer/mix_result.h"

using namespace sound::library::mixer;

namespace {

// Process-wide: where the next claim search starts, and the serial counter.
std::atomic<uint32_t> gClaimCursor{0};
std::atomic<uint32_t> gSerialCounter{1};

// Hands out serials that skip 0, the value of a channel that was never claimed. From 0xFFFFFFFF
// the counter wraps to 0; the next call then returns 1 and stores 2. A failed exchange reloads s,
// so next has to be worked out again inside the loop.
uint32_t NextSerial() {
  uint32_t s = gSerialCounter.load();
  uint32_t next;
  do {
    next = (s == 0 ? 1 : s) + 1;
  } while (!gSerialCounter.compare_exchange_weak(s, next));
  return s == 0 ? 1 : s;
}

}  // namespace

// ---- MixNode ---------------------------------------------------------------

bool MixNode::SetEffect(uint32_t slot, uint32_t tag, void* params) {
  if (slot >= kEffectSlots) return false;
  // An unknown tag is refused here, at the time of setting; clearing the registry later does not
  // empty the slot.
  if (tag != 0 && FindEffect(tag) == nullptr) return false;
  effectTags[slot] = tag;
  // The pointer is stored and the parameters are not copied, so they must stay valid until the
  // slot is changed or cleared.
  effectParams[slot] = tag != 0 ? params : nullptr;
  return true;
}

// Empties this node's slots. The free function of the same name, which VoiceCallback::Term calls,
// empties the registry instead.
void MixNode::ClearEffects() {
  for (uint32_t i = 0; i < kEffectSlots; ++i) {
    effectTags[i] = 0;
    effectParams[i] = nullptr;
  }
}

// Also puts volume back to 1 and the send level to 0. The id holds the kind in its upper bits:
// channel 5 becomes 0x20005.
void MixNode::Reset(uint32_t nodeId) {
  *this = MixNode{};
  id = nodeId;
}

// ---- MixerChannel ----------------------------------------------------------

void MixerChannel::Rebuild(uint32_t index) {
  std::memset(history, 0, sizeof history);
  std::memset(currentGains, 0, sizeof currentGains);
  std::memset(targetGains, 0, sizeof targetGains);
  priorState.store(0);
  endStatus.store(0);
  framesDecoded.store(0);
  blocksDecoded.store(0);
  phase = carry = loopCount = 0;
  node.Reset(index | kNodeKindChannel);
  releaseRequested.store(false);
  streaming = false;
  state.store(kChannelStopped);
  // With no source, Play does nothing until SetSource succeeds.
  source = nullptr;
  sourceSize = 0;
  decoderTag = 0;
  sourceChannels = 0;
  loopLimit = 0;
  pauseCount = 0;
  blockCallback = endCallback = loopCallback = CallbackSlot{};
  pitch = 1.0f;
  sourceRate = kMixRate;
  // The new serial makes IsReleased true for anyone still holding the previous one.
  serial = NextSerial();
}

bool MixerChannel::TryClaim(Mutex* claimLock, uint32_t index) {
  // This test without the lock makes passing over busy channels cheap during the search in
  // AllocChannel.
  if (claimed.load(std::memory_order_acquire)) return false;
  {
    MutexGuard guard(claimLock);
    // Another thread may have claimed the channel between the first test and taking the lock.
    if (claimed.load(std::memory_order_acquire)) return false;
    claimed.store(true, std::memory_order_release);
  }
  // Runs outside the lock, because the claimed mark already keeps other claimers away.
  Rebuild(index);
  return true;
}

int32_t MixerChannel::SetSource(uint32_t tag, const void* image, uint32_t imageSize, void* data, uint32_t dataSize,
                                bool streamingSource) {
  // The tag is kept even if opening fails, so Release still finds the decoder and calls its close
  // function. That function must therefore cope with a state whose open was refused.
  decoderTag = tag;
  const DecoderEntry* d = FindDecoder(tag);
  if (d == nullptr) return AsOpenCode(kMixNotRegistered);
  streaming = streamingSource;
  source = data ? data : image;
  sourceSize = data ? dataSize : imageSize;
  std::memset(decoderState->bytes, 0, sizeof decoderState->bytes);
  DecoderInfo info;
  int32_t r = d->open(decoderState, image, imageSize, data, dataSize, streamingSource, &info);
  if (r < 0) {
    // Without a source, Play, Pause, FreeSpace and Submit treat the channel as having nothing to
    // play.
    source = nullptr;
    return r;
  }
  sourceChannels = info.channels;
  sourceRate = info.sampleRate;
  loopLimit = info.loopLimit;
  // The clamp depends on sourceRate, so a pitch set before the source was known has to be checked
  // again.
  SetRate(pitch);
  // Default routing: mono goes at full level to the first two columns of row 0, anything else
  // straight through on the diagonal. Just the ones are written here; the zeros around them come
  // from Rebuild.
  targetGains[0][0] = 1.0f;
  if (sourceChannels == 1)
    targetGains[0][1] = 1.0f;
  else
    for (int k = 1; k < 8; ++k) targetGains[k][k] = 1.0f;
  return 0;
}

void MixerChannel::Play() {
  if (source == nullptr) return;
  // Playing cancels outstanding pauses, however deeply they were nested.
  pauseCount = 0;
  state.store(kChannelPlaying, std::memory_order_release);
}

void MixerChannel::Stop() {
  pauseCount = 0;
  state.store(kChannelStopped, std::memory_order_release);
}

// Pauses nest; the last resume plays again, also a channel stopped before
// it was paused, but never one whose source was refused.
void MixerChannel::Pause(bool on) {
  bool playable = decoderTag != 0 && source != nullptr;
  if (on) {
    // The outermost pause alone touches the state; inner ones just count.
    if (pauseCount.load() == 0 && playable) state.store(kChannelStopped, std::memory_order_release);
    pauseCount.fetch_add(1);
  } else {
    // fetch_sub returns the old value, hence the extra -1. After two pauses, the first resume
    // leaves 1 and changes nothing, the second leaves 0 and plays. One more gives -1, which is put
    // back to 0 without starting the channel.
    const int32_t left = pauseCount.fetch_sub(1) - 1;
    if (left == 0 && playable) state.store(kChannelPlaying, std::memory_order_release);
    if (left < 0) pauseCount.store(0);
  }
}

void MixerChannel::SetRate(float ratio) {
  double framesPerBlock = double(ratio) * kBlockFrames * double(sourceRate) / kMixRate;
  // 192000 is 1024 * 48000 / 256, so the quotient is the ratio that needs 1024 source frames per
  // block. At 48000 Hz a ratio of 4 needs 1024 and passes, while 4.01 needs about 1026.6 and
  // becomes 4. Fractional needs below 1025 are left as they are.
  if (framesPerBlock >= double(kMaxSourceFramesPerBlock) + 1.0)
    pitch = float(192000.0 / double(sourceRate));
  else if (!(ratio > 0.0f))
    pitch = 0.01f;
  else
    pitch = ratio;
}

// Entries past count keep their old targets, and a row outside 0..7 is ignored.
void MixerChannel::SetGainRow(const float* gains, uint32_t count, uint32_t row) {
  if (row >= 8) return;
  for (uint32_t i = 0; i < count && i < 8; ++i) targetGains[row][i] = gains[i];
}

void MixerChannel::SetGain(float value, uint32_t row, uint32_t column) {
  if (row < 8 && column < 8) targetGains[row][column] = value;
}

void MixerChannel::RequestRelease() {
  pauseCount = 0;
  state.store(kChannelStopped, std::memory_order_release);
  // Set last, after the channel is stopped. The actual clean-up waits for AfterBlock or
  // CompleteRelease.
  releaseRequested.store(true, std::memory_order_release);
}

void MixerChannel::Release() {
  node.ClearEffects();
  // Closing comes before the state is wiped, because the decoder may need it to free what it owns.
  if (const DecoderEntry* d = FindDecoder(decoderTag); d && d->close) d->close(decoderState);
  std::memset(decoderState->bytes, 0, sizeof decoderState->bytes);
  source = nullptr;
  claimed.store(false, std::memory_order_release);
}

// A stopped channel still counts as busy while priorState says it was playing, and so does a
// paused one.
bool MixerChannel::IsBusy() const {
  return state.load() == kChannelPlaying || priorState.load() == kChannelPlaying || pauseCount > 0;
}

// A block lasts 256 / 48000 s, or 5.333 ms, so 100 blocks give 533. The fraction is cut off.
uint32_t MixerChannel::PlayTimeMs() const { return static_cast<uint32_t>(float(blocksDecoded.load()) * 5.3333335f); }

uint32_t MixerChannel::FreeSpace() {
  // The source is tested first because decoderTag keeps its value after a release or a refused
  // open.
  const DecoderEntry* d = source ? FindDecoder(decoderTag) : nullptr;
  return d && d->freeSpace ? d->freeSpace(decoderState) : 0;
}

uint32_t MixerChannel::Submit(const void* data, uint32_t size, uint32_t flag) {
  const DecoderEntry* d = source ? FindDecoder(decoderTag) : nullptr;
  return d && d->submit ? d->submit(decoderState, data, size, flag) : 0;
}

// ---- VoiceCallback ---------------------------------------------------------

VoiceCallback::VoiceCallback() {
  MutexInit(&claimLock_);
  MutexInit(&passLock_);
}

VoiceCallback::~VoiceCallback() {
  // The engine is taken down while both locks still exist, since the mixing thread may use them
  // until the output is detached.
  Term();
  MutexTerm(&claimLock_);
  MutexTerm(&passLock_);
}

// Does the same work as the release step in AfterBlock; whichever comes first completes it. The
// lock keeps it out of a running pass. Without an earlier FreeChannel it returns false and changes
// nothing.
bool VoiceCallback::CompleteRelease(uint32_t index, uint32_t serial) {
  if (index >= channelCount_) return true;
  MutexGuard guard(&passLock_);
  MixerChannel& ch = channels_[index];
  // A different serial means the channel was released and claimed again, so the new owner must be
  // left alone.
  if (ch.IsReleased(serial)) return true;
  if (!ch.releaseRequested.load(std::memory_order_acquire)) return false;
  ch.releaseRequested.store(false);
  ch.priorState.store(kChannelStopped);
  ch.state.store(kChannelStopped);
  ch.Release();
  return true;
}

bool VoiceCallback::Init(uint32_t channels, uint32_t buses, uint32_t fxBuses, void* window) {
  // A second call changes nothing, even with other counts; Term has to come first.
  if (initialised_) return true;
  channelCount_ = channels;
  busCount_ = buses;
  fxBusCount_ = fxBuses;
  decoderStates_ = std::make_unique<DecoderState[]>(channels);
  channels_ = std::make_unique<MixerChannel[]>(channels);
  for (uint32_t i = 0; i < channels; ++i) {
    channels_[i].node.Reset(i | kNodeKindChannel);
    // Each channel borrows its decoder state from the parallel array, so that array must outlive
    // the channels.
    channels_[i].decoderState = &decoderStates_[i];
  }
  buses_ = std::make_unique<MixNode[]>(buses);
  fxBuses_ = std::make_unique<MixNode[]>(fxBuses);
  for (uint32_t i = 0; i < buses; ++i) buses_[i].Reset(i | kNodeKindBus);
  for (uint32_t i = 0; i < fxBuses; ++i) fxBuses_[i].Reset(i | kNodeKindBus);
  output_ = std::make_unique<float[]>(kBlockFrames * kOutputChannels);
  RegisterBuiltInDecoders();
  RegisterBuiltInEffects();
  // Last of the set-up steps, because mixing can begin as soon as the output is attached. Its
  // result is ignored; while detached, AllocChannel returns -1.
  AttachOutput(window);
  initialised_ = true;
  return true;
}

void VoiceCallback::Term() {
  if (!initialised_) return;
  // Stops the mixing before the records it works on are freed.
  DetachOutput();
  // Channels still claimed close their decoders (which may own memory)
  // while the registry still knows them.
  for (uint32_t i = 0; i < channelCount_; ++i)
    if (channels_[i].claimed.load()) channels_[i].Release();
  ClearDecoders();
  // The effect registry is shared by the whole process, so this also removes effects that were
  // registered from outside.
  ClearEffects();
  output_.reset();
  fxBuses_.reset();
  buses_.reset();
  channels_.reset();
  decoderStates_.reset();
  channelCount_ = busCount_ = fxBusCount_ = 0;
  initialised_ = false;
}

// Collects times over 46 blocks, about 0.245 s of sound, and then publishes mean and peak
// together. Until the first window is full both read 0.
void VoiceCallback::NoteTick(double seconds) {
  lastTick_ = seconds;
  windowSum_ += seconds;
  if (seconds > windowPeak_) windowPeak_ = seconds;
  if (++windowBlocks_ == kTickWindow) {
    averageTick_ = windowSum_ / kTickWindow;
    peakTick_ = windowPeak_;
    windowSum_ = windowPeak_ = 0;
    windowBlocks_ = 0;
  }
}

int32_t VoiceCallback::AllocChannel() {
  if (!attached_ || channelCount_ == 0) return -1;
  // The cursor is shared by all engine objects, so it is reduced to this one's channel count. With
  // 192 channels and a cursor of 190 the search goes 190, 191, 0, 1 and so on. Threads starting
  // from the same cursor are sorted out by TryClaim.
  uint32_t cursor = gClaimCursor.load() % channelCount_;
  for (uint32_t i = 0; i < channelCount_; ++i) {
    uint32_t index = (cursor + i) % channelCount_;
    if (channels_[index].TryClaim(&claimLock_, index)) {
      channelsInUse_.fetch_add(1);
      // Starting after the last claim spreads use over the channels instead of reusing a just
      // freed one at once.
      gClaimCursor.store((index + 1) % channelCount_);
      return static_cast<int32_t>(index);
    }
  }
  allocFailures_.fetch_add(1);
  return -1;
}

// Only asks for the release: the channel stays claimed until it is completed, though the in-use
// count drops now. So AllocChannel can fail for a moment while the count is below the total. A
// second call in that time returns -1.
int32_t VoiceCallback::FreeChannel(int32_t index) {
  if (index < 0 || uint32_t(index) >= channelCount_) return -1;
  MixerChannel& ch = channels_[index];
  if (!ch.claimed.load() || ch.releaseRequested.load()) return -1;
  ch.RequestRelease();
  channelsInUse_.fetch_sub(1);
  return index;
}

void VoiceCallback::AfterBlock() {
  for (uint32_t i = 0; i < channelCount_; ++i) {
    MixerChannel& ch = channels_[i];
    if (ch.state.load() == kChannelPlaying && ch.priorState.load() == kChannelPlaying) {
      uint32_t frames = ch.framesDecoded.load();
      // Read before the block callback, so the handling below follows the status that callback was
      // given.
      int32_t status = ch.endStatus.load();
      if (ch.blockCallback.fn) ch.blockCallback.fn(ch.blockCallback.user, frames, status);
      if (status == 1) {
        // Both states are stopped before the end callback runs, so a Play made inside it is not
        // overwritten.
        ch.priorState.store(kChannelStopped);
        ch.state.store(kChannelStopped);
        if (ch.endCallback.fn) ch.endCallback.fn(ch.endCallback.user, frames, status);
      } else if (status == 2) {
        if (ch.loopCallback.fn) ch.loopCallback.fn(ch.loopCallback.user, frames, status);
      }
    }
    // Checked after the callbacks, so a channel freed by one of them is released in the same pass.
    if (ch.releaseRequested.load(std::memory_order_acquire)) {
      // The claimed mark goes last: a new claim may follow at once.
      ch.releaseRequested.store(false);
      ch.priorState.store(kChannelStopped);
      ch.state.store(kChannelStopped);
      ch.Release();
    }
  }
  // The callback gets the number of blocks finished before this one, so its first value is 0.
  if (blockCallback_) blockCallback_(blockUser_, blockCounter_.load());
  blockCounter_.fetch_add(1);
}
