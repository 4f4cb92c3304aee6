// The stream players: the player table, the open and its reader thread, the
// per-tick update on the mixing thread, and the C interface over both.
// Fields that the caller's thread, the reader thread and the mixing thread
// share are atomics; state and flags are stored with release and read with
// acquire, so that what a thread wrote before a state change is seen by the
// thread that sees the change.
#include "sound/library/stream_player.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>

#include "sound/library/buses.h"
#include "sound/library/mixer/chunk.h"
#include "sound/library/mixer/mix_interface.h"
#include "sound/library/panner.h"
#include "sound/library/sound_library.h"
#include "sound/library/sound_thread.h"
#include "sound/library/sound_util.h"
#include "sound/library/stream_file.h"
#include "sound/library/stream_header.h"

namespace {

constexpr uint32_t kStackBytes = 7168;
// One tick as StreamTicks counts it, 5.333 ms, in microseconds.
constexpr int32_t kPollMicroseconds = 5333;
constexpr float kNoSend = -90.0f;
constexpr float kNoLfe = -99.0f;
// Room for the 32-byte header and (32768 - 32) / 4 = 8184 entry offsets.
constexpr uint32_t kBankHeaderMax = 32768;

// The values must stay within two bits, because PackFade keeps no more of the mode.
enum : int32_t { kFadeNone = 0, kFadeIn = 1, kFadeOutStop = 2, kFadeVolume = 3 };
// These are the reader's own marks; Stream translates them to the mixer's submit flags, where the
// last block is 2 and a loop is 1.
enum : int32_t { kEndNone = 0, kEndLast = 1, kEndLoop = 2 };

// A fade's mode, ticks left and step. The three travel as one word (mode in
// bits 0-1, ticks in bits 2-31, the step's bits above), so that no thread
// sees or stores one fade's mode with another's ticks or step.
struct Fade {
  int32_t mode = kFadeNone;
  int32_t ticks = 0;
  float step = 0;
};
constexpr int32_t kFadeTicksMax = (1 << 30) - 1;
// The mixing thread exchanges this word on its tick, so it must not have to wait for a lock that a
// caller's thread holds.
static_assert(std::atomic<uint64_t>::is_always_lock_free);

// Ticks are clamped first, since a negative or larger count would spill into the step's bits. Mode
// 3 with 10 ticks gives a low word of 10 * 4 + 3 = 43.
uint64_t PackFade(Fade f) {
  uint64_t ticks = uint64_t(std::clamp(f.ticks, 0, kFadeTicksMax));
  return uint64_t(std::bit_cast<uint32_t>(f.step)) << 32 | ticks << 2 | uint64_t(f.mode & 3);
}
// The exact inverse of PackFade for ticks in range: the step is carried as its bit pattern, so it
// comes back without rounding.
Fade UnpackFade(uint64_t word) {
  return {int32_t(word & 3), int32_t((word >> 2) & uint64_t(kFadeTicksMax)),
          std::bit_cast<float>(uint32_t(word >> 32))};
}

// Called between reading the fade word and exchanging it, so a test can set another fade in just
// that gap.
std::atomic<void (*)(int32_t)> gFadeTickHook{nullptr};

using AF = std::atomic<float>;
using AI = std::atomic<int32_t>;
using AB = std::atomic<bool>;

float Curve(float linear) { return woSoundLinearToDecibel(linear); }

// A block from the library's memory callbacks, zeroed.
struct LibraryBlock {
  uint8_t* p = nullptr;
  uint32_t size = 0;
  LibraryBlock() = default;
  LibraryBlock(const LibraryBlock&) = delete;
  LibraryBlock& operator=(const LibraryBlock&) = delete;
  ~LibraryBlock() { Free(); }
  // Gives up the old block first, so no one may still be using it. A size of 0 succeeds and leaves
  // p null, which is why Open checks the pointers and does not rely on the allocation's result.
  bool Alloc(uint32_t bytes) {
    Free();
    if (bytes == 0) return true;
    p = static_cast<uint8_t*>(woSoundGetAllocator()(bytes));
    if (p == nullptr) return false;
    std::memset(p, 0, bytes);
    size = bytes;
    return true;
  }
  void Free() {
    if (p) woSoundGetFree()(p);
    p = nullptr;
    size = 0;
  }
};

// One player, reused for one sound after another; a run of its thread is one sound, from opening
// the file to giving the channel back. Open fills the plain fields while the state is 0 and no
// reader uses them; once Start is called they belong to the reader thread. What other threads
// touch meanwhile is atomic.
class CwoSound2Stream final : public CwoSound2Thread {
 public:
  explicit CwoSound2Stream(int32_t index) : CwoSound2Thread(kStackBytes), cond(&mutex), index(index) {}
  ~CwoSound2Stream() override = default;

  // ---- file
  char name[kWoStreamNameMax + 1] = {};
  // -1 when no file is open. Atomic because RequestStopping reads it from another thread to cancel
  // a read in progress.
  AI handle{-1};
  uint32_t base = 0, startSample = 0, entryIndex = 0, dataArea = 0;
  AI entryCount{0};
  bool headerOnly = false, bankMode = false;
  uint64_t openParam = 0;

  // ---- format (reader thread; published to the others by the state)
  WoStreamFormat format;
  // Copies of the format's values for the queries, which may run while the reader is refilling
  // `format`.
  std::atomic<uint32_t> totalSamples{0}, sampleRate{0}, codeBytes{0}, codeSamples{0}, channels{0};

  // ---- levels
  AF volumeDb{0}, volumeOffset{0}, sendDb{kNoSend}, sendOffset{kNoSend}, gain{1.0f}, totalDb{kNoSend};
  AI bus{0}, fxBus{0};
  AF pan{0}, panOffset{0}, width{0}, pitch{0}, pitchOffset{0}, centreMix{0};
  AI headerValue{0};
  // Indexed by source channel, then speaker. Used in place of panning while matrixOn is set.
  AF matrix[6][6] = {};
  // The dirty flags make the next ApplyPan or ApplyPitch send its values even when the sum has not
  // changed.
  AB matrixOn{false}, panDirty{false}, pitchDirty{false};
  AF lastPan{0}, lastPitch{0};
  AF lfeOffset{kNoLfe};
  AF lowPass{1.0f}, highPass{1.0f}, soundLowPass{1.0f}, soundHighPass{1.0f};
  LibraryBlock lhpf;

  // ---- data path
  LibraryBlock block, ring, bankHeader;
  uint32_t blockBytes = 0, ringBytes = 0, bankBytes = kBankHeaderMax;
  // readPos is the byte offset within the sound's data of the next read. blockLength is the size
  // of the block last read, which OnTick compares with the channel's free space.
  std::atomic<uint32_t> readPos{0}, blockLength{0};
  uint32_t blockLeft = 0;
  int32_t endFlag = kEndNone;
  AI channel{-1};
  // Names this particular use of the channel, so that woMixCompleteRelease is asked about the
  // right one.
  std::atomic<uint32_t> serial{0};
  uint8_t head[kWoStreamHeadBytes] = {};
  uint8_t decoderHeader[kWoStreamHeadBytes] = {};

  // ---- control
  AI state{0};
  // prepareOnly holds a sound back until woStreamStart; dataQueued says its first block is with
  // the mixer. pauseAllowed comes from the sound's header, and pauseOverride lets the caller pause
  // it regardless.
  AB prepareOnly{false}, dataQueued{false}, ended{false}, paused{false}, pauseAllowed{true}, pauseOverride{false};
  std::atomic<uint64_t> fade{PackFade({})};
  // fadeLevel is linear, from 0 to 1, while fadeTarget is the decibel value a volume fade ends on.
  AF fadeLevel{1.0f}, fadeTarget{0};
  std::atomic<uint32_t> lastResult{0};
  std::atomic<WoStreamEndFn> endFn{nullptr};
  std::atomic<void*> endUser{nullptr};
  std::atomic<WoStreamEventFn> eventFn{nullptr};
  std::atomic<void*> eventUser{nullptr};
  CwoSound2Mutex mutex;
  CwoSound2Cond cond;
  const int32_t index;

  void SetFade(Fade f) { fade.store(PackFade(f)); }
  Fade CurrentFade() const { return UnpackFade(fade.load()); }
  // Also returns the level to full, unlike woStreamCancelFade, which leaves it where the fade had
  // brought it.
  void ResetFade() {
    SetFade({});
    fadeLevel.store(1.0f);
  }
  // Ticks must be above 0, as the step divides by them: 100 ms gives 18 ticks of 1/18. The level
  // is set before the fade word, or a tick in between could have its first step wiped out.
  void SetFadeIn(int32_t ticks) {
    fadeLevel.store(0);
    SetFade({kFadeIn, ticks, 1.0f / float(ticks)});
  }
  void RequestStopping();
  void RecomputeGain();
  void RecomputeSend();
  void ApplyPan();
  void ApplyPitch();
  void ApplyFilter();
  bool TryStartPlaying();

 protected:
  uint32_t Run() override;

 private:
  // A missing callback gives -1, so callers treat it like a failed seek or read.
  int64_t SeekTo(int64_t offset) {
    auto fn = woStreamGetSeekFunc();
    return fn ? fn(handle.load(), offset) : -1;
  }
  int64_t ReadInto(uint8_t* dst, uint32_t n) {
    auto fn = woStreamGetReadFunc();
    return fn ? fn(handle.load(), dst, n) : -1;
  }
  // The exchange takes the handle out before closing, so a second call finds -1 and does nothing.
  void CloseFile() {
    int32_t h = handle.exchange(-1);
    if (h >= 0)
      if (auto fn = woStreamGetCloseFunc()) fn(h);
  }
  // The end for a sound that never began to stream. The state goes to 0 last, because a thread
  // waiting in Open takes the player over as soon as it sees that.
  void FinishEarly() {
    prepareOnly.store(false);
    ResetFade();
    state.store(0, std::memory_order_release);
  }
  void ReleaseChannel();
  void ResetSoundValues();
  void ResetAfterSound();
  uint32_t OpenSound();
  void Stream();
};

std::unique_ptr<CwoSound2Stream> gPlayers[kWoStreamMaxPlayers];
std::atomic<int32_t> gCount{0};
std::atomic<int32_t> gPriority{2};
uint32_t gLastInvalid = 0;

// Null for an index outside 0 to gCount - 1, and so for any index before woStreamInit.
CwoSound2Stream* At(int32_t index) {
  if (index < 0 || index >= gCount.load()) return nullptr;
  return gPlayers[index].get();
}

// ---- levels ---------------------------------------------------------------------------

void CwoSound2Stream::RecomputeGain() {
  int32_t ch = channel.load();
  if (state.load(std::memory_order_acquire) == 0 || ch < 0) return;
  uint32_t b = uint32_t(bus.load());
  float busDb = woSoundGetBusChainVolume(b);
  float total = Curve(fadeLevel.load()) + volumeOffset.load() + volumeDb.load();
  totalDb.store(total);
  float g;
  if (woSoundGetZeroLevel() >= busDb || woSoundGetMasterVolume() <= 0.0f || woSoundIsBusChainMuted(b))
    g = 0.0f;
  else
    g = std::min(1.0f, woSoundDbToGain(busDb + total - woSoundGetHeadroom()));
  // A changed gain also has the speaker rows sent again by the next ApplyPan.
  if (gain.exchange(g) != g) panDirty.store(true);
  woMixSetVolume(ch, g);
}

// Reads the gain stored by RecomputeGain, so that one runs first wherever both are called: a sound
// whose own gain is 0 sends nothing to the effect bus either.
void CwoSound2Stream::RecomputeSend() {
  int32_t ch = channel.load();
  if (ch < 0) return;
  int32_t fx = fxBus.load();
  float fxDb = woSoundGetFxBusVolume(fx);
  float zero = woSoundGetZeroLevel();
  float send = 0.0f;
  if (!(zero >= fxDb || zero >= sendDb.load() || gain.load() <= 0.0f || woSoundIsFxBusChainMuted(fx)))
    send = woSoundDbToGain(sendOffset.load() + sendDb.load() + fxDb);
  woMixSetSendLevel(ch, send);
}

// Runs on every tick, so it returns early when the summed angle is the one last sent and nothing
// marked it dirty.
void CwoSound2Stream::ApplyPan() {
  int32_t ch = channel.load();
  if (ch < 0) return;
  float p = woSoundGetBusChainPan(uint32_t(bus.load())) + pan.load() + panOffset.load();
  if (!panDirty.load() && p == lastPan.load()) return;
  uint32_t n = channels.load();
  for (uint32_t i = 0; i < n && i < 8; ++i) {
    float row[6] = {};
    if (matrixOn.load()) {
      // The matrix has six rows, so a seventh or eighth source channel keeps the gains it has.
      if (i >= 6) continue;
      for (int k = 0; k < 6; ++k) row[k] = matrix[i][k].load();
    } else {
      int32_t at = sound::library::StreamSpeakerOf(n, i);
      // A low-frequency channel goes straight to its speaker, without an angle. A source channel
      // with no speaker (-1) gets a row of zeros and is silent.
      if (at == 3) {
        row[3] = 1.0f;
      } else if (at >= 0) {
        // Indexed by speaker as StreamSpeakerOf numbers them. With a pan of 10 and a width of 5
        // the left channel lands at 10 - 30 - 5 = -25 degrees and the right at 10 + 30 + 5 = 45;
        // the width leaves the other speakers alone.
        static constexpr float kAngles[6] = {-30.0f, 30.0f, 0.0f, 0.0f, -110.0f, 110.0f};
        float angle = p + kAngles[at];
        if (at == 0) angle -= width.load();
        if (at == 1) angle += width.load();
        woSoundPan(angle, 1.0f, centreMix.load(), row);
        // Shifts the low-frequency share by the header's decibel offset; with kNoLfe as the offset
        // next to nothing of it is left.
        row[3] = woSoundDbToGain(woSoundGainToDb(row[3]) + lfeOffset.load());
      }
    }
    woMixSetGainRow(ch, row, 6, i);
  }
  lastPan.store(p);
  panDirty.store(false);
}

// Cents add up across the caller, the sound's header and the bus chain. 1200 cents are an octave,
// so a sum of 1200 doubles the rate and -1200 halves it.
void CwoSound2Stream::ApplyPitch() {
  int32_t ch = channel.load();
  if (ch < 0) return;
  float cents = pitchOffset.load() + pitch.load() + float(woSoundGetBusChainPitch(uint32_t(bus.load())));
  if (!pitchDirty.load() && cents == lastPitch.load()) return;
  woMixSetRate(ch, std::pow(2.0f, cents / 1200.0f));
  lastPitch.store(cents);
  pitchDirty.store(false);
}

void CwoSound2Stream::ApplyFilter() {
  if (lhpf.p == nullptr) return;
  // The lower of the caller's and the sound's value wins for each filter, so neither can open what
  // the other has closed.
  float low = std::min(soundLowPass.load(), lowPass.load());
  float high = std::min(soundHighPass.load(), highPass.load());
  woMixLhpfSet(lhpf.p, low, high);
  int32_t ch = channel.load();
  if (state.load(std::memory_order_acquire) == 0 || ch < 0) return;
  // At 1.0 and above for both, the effect is taken out of slot 2 entirely; otherwise it points at
  // this player's own parameter block, which must outlive the channel's use of it.
  if (low >= 1.0f && high >= 1.0f)
    woMixSetEffect(ch, 2, 0, nullptr);
  else
    woMixSetEffect(ch, 2, ChunkId("LHPF"), lhpf.p);
}

// ---- control ----------------------------------------------------------------------------

void CwoSound2Stream::RequestStopping() {
  int32_t s = state.load(std::memory_order_acquire);
  while (s == kWoStreamStateOpening || s == kWoStreamStatePlaying) {
    if (state.compare_exchange_weak(s, kWoStreamStateStopping, std::memory_order_acq_rel)) {
      if (int32_t ch = channel.load(); ch >= 0) woMixStop(ch);
      // The stop request comes before the signal, since the reader's waits test it when they wake.
      // The cancel is for a reader held up inside a file call, which the signal would not reach.
      RequestStop();
      if (int32_t h = handle.load(); h >= 0)
        if (auto fn = woStreamGetCancelFunc()) fn(h);
      cond.Signal();
      return;
    }
  }
  if (s == kWoStreamStateStopping) cond.Signal();
}

// The first block is queued and nothing holds the sound back: the channel
// plays. Whoever moves the state from opening to playing starts it.
bool CwoSound2Stream::TryStartPlaying() {
  // Both the reader, after its first block, and woStreamStart can get here at the same time; the
  // exchange lets just one start the channel.
  int32_t expected = kWoStreamStateOpening;
  if (!state.compare_exchange_strong(expected, kWoStreamStatePlaying, std::memory_order_acq_rel)) return false;
  int32_t ch = channel.load();
  woMixPlay(ch);
  // A pause asked for while the sound was still opening is dropped if its header does not allow
  // pausing. If it is allowed, the channel is paused right after it starts.
  if (!pauseAllowed.load() && !pauseOverride.load()) paused.store(false);
  if (paused.load()) woMixPause(ch, true);
  return true;
}

// ---- mixing-thread callbacks -------------------------------------------------------------

void OnTick(void* user, uint32_t, int32_t) {
  auto* p = static_cast<CwoSound2Stream*>(user);
  if (p->channel.load() < 0) return;
  uint64_t word = p->fade.load();
  Fade f = UnpackFade(word);
  // Only the fade read here is advanced or ended: a fade the caller's thread
  // sets meanwhile replaces the word, the exchange fails, and the new fade
  // runs from the next tick.
  if (f.ticks > 0 && !p->prepareOnly.load() && !p->paused.load()) {
    // The last tick leaves an empty fade, so the word itself says that the fade is over. Prepared
    // and paused sounds do not use up ticks.
    Fade next = f.ticks > 1 ? Fade{f.mode, f.ticks - 1, f.step} : Fade{};
    if (auto hook = gFadeTickHook.load()) hook(p->index);
    if (p->fade.compare_exchange_strong(word, PackFade(next))) {
      // A volume fade moves the caller's decibel volume; the other modes move the linear fade
      // level.
      if (f.mode == kFadeVolume)
        p->volumeDb.store(p->volumeDb.load() + f.step);
      else
        p->fadeLevel.store(p->fadeLevel.load() + f.step);
      if (next.ticks == 0) {
        // Adding the steps up leaves a rounding error, so a fade-in is set to exactly 1.0 and a
        // volume fade to its stored target.
        if (f.mode == kFadeIn) p->fadeLevel.store(1.0f);
        if (f.mode == kFadeOutStop) {
          p->RequestStopping();
          return;
        }
        if (f.mode == kFadeVolume) p->volumeDb.store(p->fadeTarget.exchange(0));
      }
    }
  }
  // The gain goes first: when it changes it marks the pan dirty, and ApplyPan then picks that up
  // in the same tick.
  p->RecomputeGain();
  p->ApplyPan();
  p->ApplyPitch();
  // Repeated on every tick while there is room, so a signal that came just before the reader began
  // to wait is made good by the next one.
  if (woMixGetFreeSpace(p->channel.load()) >= p->blockLength.load()) p->cond.Signal();
}

// The stop request wakes the reader, which waits for it in Run after the last block. The reader
// does the clean-up, so the player can still be in the stopping state when the callback runs.
void OnEnd(void* user, uint32_t, int32_t) {
  auto* p = static_cast<CwoSound2Stream*>(user);
  p->RequestStopping();
  p->ended.store(true, std::memory_order_release);
  if (WoStreamEndFn fn = p->endFn.load()) fn(p->index, p->endUser.load());
}

void OnLoop(void* user, uint32_t, int32_t status) {
  auto* p = static_cast<CwoSound2Stream*>(user);
  if (WoStreamEventFn fn = p->eventFn.load()) fn(p->index, p->eventUser.load(), uint32_t(status));
}

// ---- the reader thread -------------------------------------------------------------------

void CwoSound2Stream::ReleaseChannel() {
  int32_t ch = channel.load();
  if (ch < 0) return;
  // Read before the channel is freed, as it is needed to ask whether this use of the channel has
  // ended.
  uint32_t s = serial.load();
  // The channel leaves the player before it is freed, under the lock that
  // woStreamGetQueuedBytes holds while it reads the channel's ring: no
  // reader from another thread is left on a channel being released.
  mutex.Lock();
  channel.store(-1);
  mutex.Unlock();
  woMixFreeChannel(ch);
  // The ring is reused by the next sound: the mixing thread must be done
  // with it first.
  while (!woMixCompleteRelease(ch, s)) woSoundSleepMicroseconds(1000);
  serial.store(0);
}

// For a sound opened outside a bank: values that an earlier bank sound's header may have left are
// cleared, and both buses go back to 0. The caller's own volume, send level, pan and pitch stay.
void CwoSound2Stream::ResetSoundValues() {
  pitchOffset.store(0);
  centreMix.store(0);
  sendOffset.store(kNoSend);
  volumeOffset.store(0);
  panOffset.store(0);
  width.store(0);
  soundLowPass.store(1.0f);
  soundHighPass.store(1.0f);
  lfeOffset.store(kNoLfe);
  bus.store(0);
  RecomputeGain();
  fxBus.store(0);
  RecomputeSend();
}

// Clears the caller's levels too, so they last for one sound and must be set again for the next.
// The buses, the callbacks and the pause override are kept.
void CwoSound2Stream::ResetAfterSound() {
  prepareOnly.store(false);
  dataQueued.store(false);
  paused.store(false);
  ResetFade();
  volumeDb.store(0);
  volumeOffset.store(0);
  pan.store(0);
  panOffset.store(0);
  pitch.store(0);
  pitchOffset.store(0);
  matrixOn.store(false);
  sendDb.store(kNoSend);
  sendOffset.store(kNoSend);
  gain.store(1.0f);
  lowPass.store(1.0f);
  highPass.store(1.0f);
  soundLowPass.store(1.0f);
  soundHighPass.store(1.0f);
  lfeOffset.store(kNoLfe);
}

// Steps up to the channel's source; 0, or the result to record (the
// channel is then given back by the caller). kQuietEnd marks an open that
// ends without an error (no channel, or the bank header only).
constexpr uint32_t kQuietEnd = 1;

uint32_t CwoSound2Stream::OpenSound() {
  uint32_t entryOffset = 0;
  if (bankMode) {
    if (SeekTo(int64_t(base)) < 0) return kWoStreamReadFailed;
    int64_t got = ReadInto(bankHeader.p, bankBytes);
    if (got < 1 || IsStopRequested()) return kWoStreamReadFailed;
    // Clears what an earlier, longer bank left behind the bytes just read.
    if (uint64_t(got) < bankBytes) std::memset(bankHeader.p + got, 0, bankBytes - size_t(got));
    // A bank cut before its count or before the entry's offset is a short
    // read, not an entry at offset 0.
    if (got < 20) return kWoStreamReadFailed;
    uint32_t count = base::LoadU32LE(bankHeader.p + 12);
    // Published before the entry is checked, because a header-only open is after the count.
    entryCount.store(int32_t(count), std::memory_order_release);
    // The second test keeps the index within the buffer: a header size set for 100 entries reads
    // 432 bytes and refuses index 100, however many entries the bank has.
    if (entryIndex >= count || entryIndex >= (bankBytes - 32) / 4) return kWoStreamBadEntry;
    // The entry's offset word must have been read whole: entry 2 ends at byte 36 + 8 = 44.
    if (!headerOnly && uint64_t(got) < 36 + 4 * uint64_t(entryIndex)) return kWoStreamReadFailed;
    dataArea = base::LoadU32LE(bankHeader.p + 16);
    entryOffset = base::LoadU32LE(bankHeader.p + 32 + 4 * size_t(entryIndex));
  }
  if (headerOnly) return kQuietEnd;
  if (SeekTo(int64_t(base) + entryOffset) < 0) return kWoStreamReadFailed;
  // The view below covers all 1024 bytes, so a sound shorter than that must be followed by zeros
  // and not by the last sound's bytes.
  std::memset(head, 0, sizeof head);
  int64_t got = ReadInto(head, sizeof head);
  if (got < 1 || IsStopRequested()) return kWoStreamReadFailed;
  int32_t ch = woMixAllocChannel();
  if (ch < 0) return kQuietEnd;
  // Stored before the channel, so a thread that sees the channel finds its serial as well. From
  // here on, any failure leaves a channel that Run must release.
  serial.store(woMixGetSerial(ch));
  channel.store(ch);
  base::ByteView view(head, sizeof head);
  if (uint32_t r = woStreamIdentify(view, &format); r != 0) return r;
  const WoStreamFormat& f = format;
  if (f.streamHeader) {
    // The header gives the data's place within the bank's data area: an offset of 100 with the
    // area at 4096 becomes 4196, counted from `base` as Stream expects.
    format.dataOffset += dataArea;
    const WoStreamMixValues& m = f.mix;
    volumeOffset.store(m.volumeDb);
    // The bus must be in place before the gain is worked out, and the gain before the send level.
    bus.store(m.bus);
    RecomputeGain();
    sendOffset.store(m.sendDb);
    fxBus.store(m.fxBus);
    RecomputeSend();
    pitchOffset.store(m.pitchCents);
    panOffset.store(m.pan);
    width.store(m.stereoWidth);
    centreMix.store(m.centreMix);
    headerValue.store(m.headerValue);
    soundLowPass.store(m.lowPass);
    soundHighPass.store(m.highPass);
    lfeOffset.store(m.lfeDb);
    // Open set this to true; only a header without the pausable flag takes it back.
    if (!m.pausable) pauseAllowed.store(false);
  }
  channels.store(f.channels);
  sampleRate.store(f.sampleRate);
  totalSamples.store(f.totalSamples);
  codeBytes.store(f.bytesPerBlock);
  codeSamples.store(f.samplesPerBlock);
  uint32_t size = woStreamDecoderHeader(f, view, decoderHeader, sizeof decoderHeader);
  if (woMixSetStream(ch, f.format, decoderHeader, size, ring.p, ringBytes) < 0) return kWoStreamNoFormat;
  return 0;
}

// Reads one block ahead, waits until the channel has room for it, hands it over and goes on. With
// blocks of 4096 and 10000 bytes of data the lengths are 4096, 4096 and 1808; after that the sound
// ends or goes back to loopStart.
void CwoSound2Stream::Stream() {
  const WoStreamFormat& f = format;
  int32_t ch = channel.load();
  while (!IsStopRequested()) {
    uint32_t pos = readPos.load();
    uint32_t length = std::min(blockBytes, f.dataSize > pos ? f.dataSize - pos : 0u);
    // A read that returns fewer bytes than asked counts as failed. After a stop request the
    // failure is not recorded, since a cancelled read is expected then.
    if (SeekTo(int64_t(base) + f.dataOffset + pos) < 0 || ReadInto(block.p, length) != int64_t(length) ||
        IsStopRequested()) {
      if (!IsStopRequested()) lastResult.store(kWoStreamReadFailed);
      return;
    }
    pos += length;
    blockLeft = length;
    endFlag = kEndNone;
    if (pos >= f.dataSize) {
      if (f.loopLength == 0) {
        std::memset(block.p + length, 0, blockBytes - length);
        endFlag = kEndLast;
      } else {
        // The data ends where the loop ends, so reaching the end is the moment to go back.
        pos = f.loopStart;
        endFlag = kEndLoop;
      }
    }
    readPos.store(pos);
    // Set before waiting, because OnTick decides by it whether to signal.
    blockLength.store(length);
    // The stop request is tested along with the space, so a stopped channel that never drains
    // cannot hold the reader here.
    mutex.Lock();
    while (woMixGetFreeSpace(ch) < length && !IsStopRequested()) cond.Wait();
    mutex.Unlock();
    if (IsStopRequested()) return;
    uint32_t flag = endFlag == kEndLast ? 2u : endFlag == kEndLoop ? 1u : 0u;
    woMixSubmit(ch, block.p, length, flag);
    blockLeft = 0;
    dataQueued.store(true);  // sequentially consistent: see woStreamStart
    // The reader stores dataQueued and then reads prepareOnly; StartPlayer stores prepareOnly and
    // then reads dataQueued. In that order at least one of them sees the other's store, so a start
    // arriving at this moment is not lost.
    if (!prepareOnly.load()) TryStartPlaying();
    if (endFlag == kEndLast) return;
  }
}

// The life of one sound. It opens the file, sets up the channel, sends every level once, feeds the
// blocks, waits for the stop and gives everything back. Each way out closes the file and ends by
// setting the state to 0.
uint32_t CwoSound2Stream::Run() {
  // The open parameter is passed just for names containing this extension in one of its two
  // spellings; other files get 0.
  bool edat = std::strstr(name, ".edat") || std::strstr(name, ".EDAT");
  auto open = woStreamGetOpenFunc();
  int32_t h = open ? open(name, edat ? openParam : 0) : -1;
  if (h < 0) {
    if (!IsStopRequested()) lastResult.store(kWoStreamOpenFailed);
    FinishEarly();
    return 0;
  }
  handle.store(h);
  // A stop during the open call found no handle to cancel, so it is looked for again once the
  // handle is stored.
  if (IsStopRequested()) {
    CloseFile();
    FinishEarly();
    return 0;
  }
  uint32_t r = OpenSound();
  if (r != 0 || IsStopRequested()) {
    CloseFile();
    ReleaseChannel();
    // A stopped or quiet open is no error and leaves 0; otherwise the code stays for
    // woStreamGetLastResult.
    lastResult.store(IsStopRequested() || r == kQuietEnd ? 0 : r);
    FinishEarly();
    return 0;
  }
  uint32_t per = format.samplesPerBlock;
  // The start is rounded down to a whole block, as decoding can begin only there: sample 1000 with
  // 640 samples in 60 bytes starts at byte 60.
  readPos.store(per ? (startSample / per) * format.bytesPerBlock : 0);
  if (!bankMode) ResetSoundValues();
  int32_t ch = channel.load();
  RecomputeGain();
  woMixSetSendTarget(ch, uint32_t(fxBus.load()));
  RecomputeSend();
  // lastPan and lastPitch may still be those of the previous sound and equal by chance, so both
  // are marked dirty to make sure the new channel gets its values.
  panDirty.store(true);
  ApplyPan();
  pitchDirty.store(true);
  ApplyPitch();
  ApplyFilter();
  woMixSetUpdateCallback(ch, OnTick, this);
  woMixSetEndCallback(ch, OnEnd, this);
  woMixSetEventCallback(ch, OnLoop, this);
  Stream();
  CloseFile();
  // The last block is queued but not yet played. The file is already closed; the channel and its
  // ring must stay until OnEnd or the caller asks for the stop.
  if (!IsStopRequested()) {
    mutex.Lock();
    while (!IsStopRequested()) cond.Wait();
    mutex.Unlock();
  }
  // The state goes to 0 last: by then the ring is free and the levels are reset, and the next Open
  // may use both.
  ReleaseChannel();
  ResetAfterSound();
  state.store(0, std::memory_order_release);
  return 0;
}

// ---- opening --------------------------------------------------------------------------

struct OpenMode {
  bool prepare = false;
  bool fadeIn = false;
  float fadeMs = 0;
  bool headerOnly = false;
};

// Both returns the code and keeps it for woStreamGetLastResult.
uint32_t Failed(CwoSound2Stream* p, uint32_t code) {
  p->lastResult.store(code);
  return code;
}

// Blocks the calling thread until the reader has finished. It signals on each round, because a
// signal sent just before the reader starts to wait wakes no one.
void WaitIdle(CwoSound2Stream* p) {
  while (p->state.load(std::memory_order_acquire) != 0) {
    woSoundSleepMicroseconds(kPollMicroseconds);
    p->cond.Signal();
  }
}

// Common to all ways of opening. A player that is opening or playing is refused, one that is
// stopping is waited for, and the sound itself is then opened on the reader thread, so 0 means
// that the thread has started, not that the file exists.
uint32_t Open(int32_t index, const char* name, uint32_t base, int32_t entry, uint32_t start, OpenMode m) {
  CwoSound2Stream* p = At(index);
  if (p == nullptr) return kWoStreamBadIndex;
  p->lastResult.store(0);
  int32_t s = p->state.load(std::memory_order_acquire);
  if (s == kWoStreamStateOpening || s == kWoStreamStatePlaying) return Failed(p, kWoSoundFailed);
  // A name the player cannot hold, or a player without its buffers, is
  // refused rather than cut or run dry.
  if (name == nullptr || std::strlen(name) > kWoStreamNameMax || p->block.p == nullptr || p->ring.p == nullptr ||
      p->bankHeader.p == nullptr)
    return Failed(p, kWoSoundFailed);
  // A header read does not wait for a stopping player but is refused.
  if (m.headerOnly && s != 0) return Failed(p, kWoSoundFailed);
  if (m.prepare) {
    // The wait comes first here and for the fade-in: the ending sound clears prepareOnly and the
    // fade on its way out and would wipe values set earlier.
    WaitIdle(p);
    p->prepareOnly.store(true);
  }
  if (m.fadeIn) {
    WaitIdle(p);
    if (int32_t ticks = sound::library::StreamTicks(m.fadeMs); ticks > 0) p->SetFadeIn(ticks);
  }
  WaitIdle(p);
  p->state.store(kWoStreamStateOpening, std::memory_order_release);
  std::memcpy(p->name, name, std::strlen(name) + 1);
  p->base = base;
  p->startSample = start;
  // An entry of -1 means a whole file at `base`; a header read counts as a bank with entry 0.
  p->bankMode = entry >= 0 || m.headerOnly;
  p->entryIndex = entry >= 0 ? uint32_t(entry) : 0;
  p->dataQueued.store(false);
  p->ended.store(false);
  p->paused.store(false);
  p->blockLeft = 0;
  p->blockLength.store(0);
  p->readPos.store(0);
  p->endFlag = kEndNone;
  p->format = WoStreamFormat{};
  p->channels.store(0);
  p->sampleRate.store(0);
  p->totalSamples.store(0);
  p->codeBytes.store(0);
  p->codeSamples.store(0);
  p->entryCount.store(0);
  p->channel.store(-1);
  p->serial.store(0);
  p->headerOnly = m.headerOnly;
  p->pauseAllowed.store(true);
  p->matrixOn.store(false);
  p->dataArea = 0;
  p->SetPriority(gPriority.load());
  if (p->Start() != 0) {
    p->state.store(0, std::memory_order_release);
    return Failed(p, kWoStreamNoThread);
  }
  if (m.headerOnly) {
    // Waits for the thread, so this call blocks through the file access. The answer is the entry
    // count, and 0 if the bank could not be read; the reason is then in the last result.
    p->Join();
    return uint32_t(p->entryCount.load(std::memory_order_acquire));
  }
  // No one joins this thread; the state returning to 0 is what tells others that the sound is
  // over.
  p->Detach();
  return 0;
}

// Applies `fn` to one player, or to every player for index -1 (result 0).
template <typename F>
uint32_t ForPlayers(int32_t index, F fn) {
  if (index == -1) {
    for (int32_t i = 0; i < gCount.load(); ++i) fn(gPlayers[i].get());
    return 0;
  }
  CwoSound2Stream* p = At(index);
  return p ? fn(p) : kWoStreamBadIndex;
}

void StopAndWait(CwoSound2Stream* p) {
  p->RequestStopping();
  while (p->state.load(std::memory_order_acquire) != 0) {
    p->cond.Signal();
    woSoundSleepMicroseconds(1000);
  }
}

// If the first block is not queued yet, clearing prepareOnly is enough: the reader starts the
// sound itself when it gets there.
uint32_t StartPlayer(CwoSound2Stream* p) {
  p->prepareOnly.store(false);  // sequentially consistent: see the reader's data-queued store
  if (p->dataQueued.load()) p->TryStartPlaying();
  return 0;
}

bool IsIdle(const CwoSound2Stream* p) { return p->state.load(std::memory_order_acquire) == 0; }

}  // namespace

namespace sound::library {

// Rounds down: 100 ms gives 18 ticks, and anything under 5.333 ms gives 0, which callers take as
// no fade.
int32_t StreamTicks(float ms) { return int32_t(ms / 5.333f); }

void SetStreamFadeTickHookForTest(void (*hook)(int32_t player)) { gFadeTickHook.store(hook); }

// Speakers are 0 left, 1 right, 2 centre, 3 low frequency, 4 and 5 the surrounds. The table's row
// is the channel count less one: channel 4 of a five-channel sound is the centre, but in a
// six-channel sound channel 2 is. Counts above six have no placement.
int32_t StreamSpeakerOf(uint32_t channels, uint32_t i) {
  static constexpr int8_t kTable[6][6] = {
      {2, -1, -1, -1, -1, -1}, {0, 1, -1, -1, -1, -1}, {0, 1, 2, -1, -1, -1},
      {0, 1, 4, 5, -1, -1},    {0, 1, 4, 5, 2, -1},    {0, 1, 2, 3, 4, 5},
  };
  if (channels == 0 || channels > 6 || i >= channels) return -1;
  return kTable[channels - 1][i];
}

}  // namespace sound::library

// ---- set-up and tear-down ---------------------------------------------------------------

uint32_t woStreamInit(int32_t count) {
  // The cast turns a negative count into a huge one, so a single comparison refuses both.
  if (uint32_t(count) > kWoStreamMaxPlayers) return kWoSoundFailed;
  if (gCount.load() > 0) return kWoSoundAlreadySetUp;
  for (int32_t i = 0; i < count; ++i) gPlayers[i] = std::make_unique<CwoSound2Stream>(i);
  // Stored last, since At hands out players by this count.
  gCount.store(count);
  return 0;
}

// Only records the sizes; woStreamAllocBuffers acts on them. A block count of 0 gives a ring of
// two blocks, and 100 header entries give 32 + 400 = 432 bytes. Sums are made in 64 bits so that
// large arguments do not wrap.
uint32_t woStreamSetBufferSizes(int32_t index, uint32_t bytesPerBlock, uint32_t headerEntries, int32_t, int32_t,
                                uint32_t blockCount) {
  CwoSound2Stream* p = At(index);
  if (p == nullptr) return kWoStreamBadIndex;
  p->blockBytes = bytesPerBlock;
  uint64_t ringBytes = uint64_t(bytesPerBlock) * blockCount;
  if (ringBytes == 0) ringBytes = uint64_t(bytesPerBlock) * 2;
  p->ringBytes = uint32_t(std::min<uint64_t>(ringBytes, 0x7FFFFFFFu));
  uint64_t header = 32 + 4 * uint64_t(headerEntries);
  p->bankBytes = header < 33 || header > kBankHeaderMax ? kBankHeaderMax : uint32_t(header);
  return 0;
}

// Replaces buffers that already exist, so no sound may be open. On failure the players before the
// failing one keep theirs; Open refuses a player that lacks its block, ring or bank header.
uint32_t woStreamAllocBuffers() {
  for (int32_t i = 0; i < gCount.load(); ++i) {
    CwoSound2Stream* p = gPlayers[i].get();
    if (!p->block.Alloc(p->blockBytes) || !p->ring.Alloc(p->ringBytes) || !p->bankHeader.Alloc(p->bankBytes) ||
        !p->lhpf.Alloc(woMixLhpfSize()))
      return kWoSoundFailed;
    woMixLhpfInit(p->lhpf.p);
  }
  return 0;
}

uint32_t woStreamTerm() {
  int32_t n = gCount.load();
  if (n == 0) return kWoSoundNotSetUp;
  for (int32_t i = 0; i < n; ++i) {
    CwoSound2Stream* p = gPlayers[i].get();
    // Taken before the stop, because the reader clears both fields when it gives the channel back.
    int32_t ch = p->channel.load();
    uint32_t serial = p->serial.load();
    StopAndWait(p);
    if (ch >= 0)
      while (!woMixCompleteRelease(ch, serial)) woSoundSleepMicroseconds(1000);
    gPlayers[i].reset();
  }
  gCount.store(0);
  return 0;
}

uint32_t woStreamSetThreadPriority(int32_t priority) {
  gPriority.store(priority);
  return 0;
}

// Reaches the players that exist now, so it has to follow woStreamInit.
uint32_t woStreamSetPauseOverride(int32_t flag) {
  for (int32_t i = 0; i < gCount.load(); ++i) gPlayers[i]->pauseOverride.store(flag == 1);
  return 0;
}

uint32_t woStreamSetEndCallback(int32_t index, WoStreamEndFn fn, void* user) {
  CwoSound2Stream* p = At(index);
  if (p == nullptr) return kWoStreamBadIndex;
  // The pointer is stored before the function, so the mixing thread never calls a newly set
  // function with the previous pointer.
  p->endUser.store(user);
  p->endFn.store(fn);
  return 0;
}

uint32_t woStreamSetEventCallback(int32_t index, WoStreamEventFn fn, void* user) {
  CwoSound2Stream* p = At(index);
  if (p == nullptr) return kWoStreamBadIndex;
  p->eventUser.store(user);
  p->eventFn.store(fn);
  return 0;
}

uint32_t woStreamSetOpenParam(int32_t index, uint64_t param) {
  CwoSound2Stream* p = At(index);
  if (p == nullptr) return kWoStreamBadIndex;
  p->openParam = param;
  return 0;
}

// ---- opening and starting -----------------------------------------------------------------

uint32_t woStreamPlay(int32_t i, const char* name, uint32_t base, int32_t entry) {
  return Open(i, name, base, entry, 0, {});
}
uint32_t woStreamPlayAt(int32_t i, const char* name, uint32_t base, int32_t entry, uint32_t start) {
  return Open(i, name, base, entry, start, {});
}
uint32_t woStreamPlayFile(int32_t i, const char* name, uint32_t base) { return Open(i, name, base, -1, 0, {}); }
uint32_t woStreamPlayFileAt(int32_t i, const char* name, uint32_t base, uint32_t start) {
  return Open(i, name, base, -1, start, {});
}
uint32_t woStreamPrepare(int32_t i, const char* name, uint32_t base, int32_t entry) {
  return Open(i, name, base, entry, 0, {.prepare = true});
}
uint32_t woStreamPrepareAt(int32_t i, const char* name, uint32_t base, int32_t entry, uint32_t start) {
  return Open(i, name, base, entry, start, {.prepare = true});
}
uint32_t woStreamPrepareFile(int32_t i, const char* name, uint32_t base) {
  return Open(i, name, base, -1, 0, {.prepare = true});
}
uint32_t woStreamPrepareFileAt(int32_t i, const char* name, uint32_t base, uint32_t start) {
  return Open(i, name, base, -1, start, {.prepare = true});
}
uint32_t woStreamPlayFadeIn(int32_t i, const char* name, uint32_t base, int32_t entry, float ms) {
  return Open(i, name, base, entry, 0, {.fadeIn = true, .fadeMs = ms});
}
uint32_t woStreamPlayFadeInAt(int32_t i, const char* name, uint32_t base, int32_t entry, float ms, uint32_t start) {
  return Open(i, name, base, entry, start, {.fadeIn = true, .fadeMs = ms});
}
uint32_t woStreamPlayFileFadeIn(int32_t i, const char* name, uint32_t base, float ms) {
  return Open(i, name, base, -1, 0, {.fadeIn = true, .fadeMs = ms});
}
uint32_t woStreamPlayFileFadeInAt(int32_t i, const char* name, uint32_t base, float ms, uint32_t start) {
  return Open(i, name, base, -1, start, {.fadeIn = true, .fadeMs = ms});
}
// The one opening call that blocks for the file and returns a count in place of a plain result.
uint32_t woStreamReadBankHeader(int32_t i, const char* name, uint32_t base) {
  return Open(i, name, base, 0, 0, {.headerOnly = true});
}

uint32_t woStreamStart(int32_t index) { return ForPlayers(index, StartPlayer); }

// The level drops to 0 before the start, so the first block is not heard at full volume. A time
// shorter than a tick starts the sound at once.
uint32_t woStreamFadeIn(int32_t index, float ms) {
  CwoSound2Stream* p = At(index);
  if (p == nullptr) return kWoStreamBadIndex;
  if (int32_t ticks = sound::library::StreamTicks(ms); ticks > 0) p->SetFadeIn(ticks);
  return StartPlayer(p);
}

// ---- stopping, pausing, fading ----------------------------------------------------------------

uint32_t woStreamStop(int32_t index) {
  return ForPlayers(index, [index](CwoSound2Stream* p) -> uint32_t {
    // With index -1 the idle players are passed over silently; a single idle player is an error.
    if (IsIdle(p)) return index == -1 ? 0 : Failed(p, kWoStreamIdle);
    p->ResetFade();
    p->RequestStopping();
    return 0;
  });
}

uint32_t woStreamFadeOut(int32_t index, float ms) {
  CwoSound2Stream* p = At(index);
  if (p == nullptr) return kWoStreamBadIndex;
  if (IsIdle(p)) return Failed(p, kWoStreamIdle);
  int32_t ticks = sound::library::StreamTicks(ms);
  // A fade needs ticks that advance, and they stand still for a sound that is paused or not yet
  // playing; such a sound is stopped at once.
  if (p->state.load(std::memory_order_acquire) == kWoStreamStatePlaying && ticks > 0 && !p->paused.load()) {
    if (p->CurrentFade().mode == kFadeOutStop) return kWoSoundFailed;
    // Starts from the present level, so a fade-in caught at 0.5 goes down by 0.05 a tick over 10
    // ticks. A second fade-out is refused and the first one runs on.
    p->SetFade({kFadeOutStop, ticks, -(p->fadeLevel.load() / float(ticks))});
    return 0;
  }
  p->RequestStopping();
  return 0;
}

uint32_t woStreamPause(int32_t index, int32_t flag) {
  return ForPlayers(index, [flag](CwoSound2Stream* p) -> uint32_t {
    bool on = flag == 1;
    if ((p->pauseAllowed.load() || p->pauseOverride.load()) && p->paused.load() != on) {
      p->paused.store(on);
      // While the sound is still opening only the flag is set, and TryStartPlaying applies it when
      // the channel starts.
      if (p->state.load(std::memory_order_acquire) == kWoStreamStatePlaying) woMixPause(p->channel.load(), on);
    }
    return 0;
  });
}

uint32_t woStreamSetVolumeFade(int32_t index, float linear, float ms) {
  CwoSound2Stream* p = At(index);
  if (p == nullptr) return kWoStreamBadIndex;
  if (IsIdle(p)) return kWoSoundFailed;
  int32_t ticks = sound::library::StreamTicks(ms);
  if (ticks <= 0) {
    p->volumeDb.store(Curve(linear));
    p->RecomputeGain();
    return 0;
  }
  int32_t mode = p->CurrentFade().mode;
  if (mode == kFadeOutStop) return kWoSoundFailed;
  // Moves the level reached by the running fade into the volume and sets the level back to full,
  // so the new fade begins from what is heard now, without a jump.
  if (mode == kFadeIn || mode == kFadeVolume) {
    p->volumeDb.store(p->volumeDb.load() + Curve(p->fadeLevel.load()));
    p->fadeLevel.store(1.0f);
  }
  float target = Curve(linear);
  // Stored before the fade word, since the last tick takes the target from here. From -12 to 0 dB
  // in 24 ticks the step is 0.5 dB.
  p->fadeTarget.store(target);
  p->SetFade({kFadeVolume, ticks, (target - p->volumeDb.load()) / float(ticks)});
  return 0;
}

// Freezes the sound at the level or volume the fade had reached.
uint32_t woStreamCancelFade(int32_t index) {
  CwoSound2Stream* p = At(index);
  if (p == nullptr) return kWoStreamBadIndex;
  p->SetFade({});
  return 0;
}

// ---- parameters ---------------------------------------------------------------------------

namespace {

template <typename F>
uint32_t WithPlayer(int32_t index, F fn) {
  CwoSound2Stream* p = At(index);
  if (p == nullptr) return kWoStreamBadIndex;
  fn(p);
  return 0;
}

uint32_t SetRow(int32_t index, const float* gains, int32_t count, int32_t row) {
  CwoSound2Stream* p = At(index);
  if (p == nullptr) return kWoStreamBadIndex;
  if (gains == nullptr || row < 0 || row >= 6) return kWoSoundFailed;
  // Speakers beyond `count` get 0 and gains beyond the sixth are ignored. Rows not set keep what
  // they held, because the end of a sound clears just matrixOn.
  for (int32_t k = 0; k < 6; ++k) p->matrix[row][k].store(k < count ? std::clamp(gains[k], 0.0f, 1.0f) : 0.0f);
  p->matrixOn.store(true);
  p->panDirty.store(true);
  return 0;
}

// Idle players and players without a channel answer 0.
int32_t ChannelOf(const CwoSound2Stream* p) { return IsIdle(p) ? -1 : p->channel.load(); }

// 48000 samples at a rate of 48000 are 1000 ms; a rate of 0, as before a format is known, gives 0.
uint32_t Ms(uint32_t samples, uint32_t rate) {
  float perMs = float(rate) / 1000.0f;
  return perMs > 0 ? uint32_t(float(samples) / perMs) : 0;
}

}  // namespace

uint32_t woStreamSetVolume(int32_t index, float linear) { return woStreamSetVolumeDb(index, Curve(linear)); }
// May be called on an idle player: the value is kept for the next sound and cleared when that one
// ends.
uint32_t woStreamSetVolumeDb(int32_t index, float db) {
  return WithPlayer(index, [db](CwoSound2Stream* p) {
    p->volumeDb.store(db);
    p->RecomputeGain();
  });
}
uint32_t woStreamSetSendLevel(int32_t index, float linear) { return woStreamSetSendLevelDb(index, Curve(linear)); }
uint32_t woStreamSetSendLevelDb(int32_t index, float db) {
  return WithPlayer(index, [db](CwoSound2Stream* p) {
    p->sendDb.store(db);
    p->RecomputeSend();
  });
}
uint32_t woStreamSetBus(int32_t index, int32_t bus) {
  return WithPlayer(index, [bus](CwoSound2Stream* p) {
    p->bus.store(bus);
    p->RecomputeGain();
  });
}
uint32_t woStreamSetBusIndex(int32_t index, int32_t bus) { return woStreamSetBus(index, bus); }
uint32_t woStreamSetSendBus(int32_t index, int32_t fxBus) {
  return WithPlayer(index, [fxBus](CwoSound2Stream* p) {
    p->fxBus.store(fxBus);
    p->RecomputeSend();
  });
}
// Pan and pitch are only stored and marked here; the next tick on the mixing thread sends them,
// whereas volume and filters are applied at once.
uint32_t woStreamSetPan(int32_t index, float degrees) {
  return WithPlayer(index, [degrees](CwoSound2Stream* p) {
    p->pan.store(degrees);
    p->panDirty.store(true);
  });
}
uint32_t woStreamSetPitch(int32_t index, int32_t cents) {
  return WithPlayer(index, [cents](CwoSound2Stream* p) {
    p->pitch.store(float(cents));
    p->pitchDirty.store(true);
  });
}
uint32_t woStreamSetSpeakerGains(int32_t index, const float* gains, int32_t count) {
  return SetRow(index, gains, count, 0);
}
uint32_t woStreamSetSpeakerGainRow(int32_t index, const float* gains, int32_t count, int32_t row) {
  return SetRow(index, gains, count, row);
}
uint32_t woStreamSetLowPass(int32_t index, float value) {
  return WithPlayer(index, [value](CwoSound2Stream* p) {
    p->lowPass.store(value);
    p->ApplyFilter();
  });
}
uint32_t woStreamSetHighPass(int32_t index, float value) {
  return WithPlayer(index, [value](CwoSound2Stream* p) {
    p->highPass.store(value);
    p->ApplyFilter();
  });
}

// ---- queries ---------------------------------------------------------------------------------

int32_t woStreamGetState(int32_t index) {
  CwoSound2Stream* p = At(index);
  if (p == nullptr) return 0;
  int32_t s = p->state.load(std::memory_order_acquire);
  // Prepared and paused are never stored as states. The first is an opening sound that is held
  // back with its first block queued, the second a playing sound whose channel the mixer reports
  // as paused.
  if (s == kWoStreamStateOpening && p->prepareOnly.load() && p->dataQueued.load()) return kWoStreamStatePrepared;
  if (s == kWoStreamStatePlaying && woMixIsPaused(p->channel.load())) return kWoStreamStatePaused;
  return s;
}

int32_t woStreamIsOpen(int32_t index) {
  CwoSound2Stream* p = At(index);
  return p && !IsIdle(p) ? 1 : 0;
}

int32_t woStreamIsReady(int32_t index) {
  CwoSound2Stream* p = At(index);
  // An invalid index counts as ready, so a caller that loops until the player is ready does not
  // loop forever.
  return p == nullptr || p->dataQueued.load(std::memory_order_acquire) ? 1 : 0;
}

int32_t woStreamIsPaused(int32_t index) {
  CwoSound2Stream* p = At(index);
  if (p == nullptr) return 0;
  int32_t ch = ChannelOf(p);
  return ch >= 0 && woMixIsPaused(ch) ? 1 : 0;
}

uint32_t woStreamGetPosition(int32_t index) {
  CwoSound2Stream* p = At(index);
  int32_t ch = p ? ChannelOf(p) : -1;
  return ch >= 0 ? woMixGetPosition(ch) : 0;
}

uint32_t woStreamGetPositionMs(int32_t index) {
  CwoSound2Stream* p = At(index);
  return p ? Ms(woStreamGetPosition(index), p->sampleRate.load()) : 0;
}

uint32_t woStreamGetLength(int32_t index) {
  CwoSound2Stream* p = At(index);
  return p && ChannelOf(p) >= 0 ? p->totalSamples.load() : 0;
}

uint32_t woStreamGetLengthMs(int32_t index) {
  CwoSound2Stream* p = At(index);
  return p ? Ms(woStreamGetLength(index), p->sampleRate.load()) : 0;
}

// Before the first block is queued this is the read position; after that it is the filled part of
// the ring. A player whose channel is already gone counts the whole ring as free and answers 0.
uint32_t woStreamGetQueuedBytes(int32_t index) {
  CwoSound2Stream* p = At(index);
  if (p == nullptr || IsIdle(p)) return 0;
  if (p->state.load(std::memory_order_acquire) == kWoStreamStateOpening && !p->dataQueued.load())
    return p->readPos.load();
  // The channel's ring is set up before the first block is queued, and the
  // reader thread takes the channel away only under the player's lock.
  p->mutex.Lock();
  const int32_t ch = p->dataQueued.load() ? p->channel.load() : -1;
  const uint32_t free = ch >= 0 ? woMixGetFreeSpace(ch) : p->ringBytes;
  p->mutex.Unlock();
  return p->ringBytes > free ? p->ringBytes - free : 0;
}

uint32_t woStreamGetQueuedSamples(int32_t index) {
  CwoSound2Stream* p = At(index);
  if (p == nullptr || p->codeBytes.load() == 0) return 0;
  // Multiplied in 64 bits, as bytes times samples can pass 32: 6000 bytes at 60 bytes per 640
  // samples are 64000 samples.
  return uint32_t(uint64_t(woStreamGetQueuedBytes(index)) * p->codeSamples.load() / p->codeBytes.load());
}

uint32_t woStreamGetQueuedMs(int32_t index) {
  CwoSound2Stream* p = At(index);
  return p ? Ms(woStreamGetQueuedSamples(index), p->sampleRate.load()) : 0;
}

uint32_t woStreamGetVolume(int32_t index, float* out) {
  CwoSound2Stream* p = At(index);
  if (p == nullptr) return kWoStreamBadIndex;
  if (out == nullptr) return kWoSoundFailed;
  *out = woSoundDecibelToLinear(p->volumeDb.load());
  return 0;
}

uint32_t woStreamGetVolumeDb(int32_t index, float* out) {
  CwoSound2Stream* p = At(index);
  if (p == nullptr) return kWoStreamBadIndex;
  if (out == nullptr) return kWoSoundFailed;
  *out = p->volumeDb.load();
  return 0;
}

int32_t woStreamGetBus(int32_t index) {
  CwoSound2Stream* p = At(index);
  return p ? p->bus.load() : 0;
}

// The fade, the header's offset and the caller's volume together, without the bus or the headroom.
// Refused unless the sound is playing.
uint32_t woStreamGetTotalDb(int32_t index, float* out) {
  CwoSound2Stream* p = At(index);
  if (p == nullptr) return kWoStreamBadIndex;
  if (out == nullptr || p->state.load(std::memory_order_acquire) != kWoStreamStatePlaying) return kWoSoundFailed;
  *out = p->totalDb.load();
  return 0;
}

// Keeps the value of the last stream sound header, also after that sound has ended.
int32_t woStreamGetHeaderValue(int32_t index) {
  CwoSound2Stream* p = At(index);
  return p ? p->headerValue.load() : 0;
}

uint32_t woStreamGetLastResult(int32_t index) {
  CwoSound2Stream* p = At(index);
  if (p == nullptr) {
    // The same index error is reported once and then as 0, until a different error or a call with
    // a valid index comes between.
    uint32_t code = gCount.load() == 0 ? kWoSoundNotSetUp : kWoStreamBadIndex;
    if (gLastInvalid == code) return 0;
    gLastInvalid = code;
    return code;
  }
  gLastInvalid = 0;
  // Reading clears the result, so a second call gives 0 unless something failed in the meantime.
  return p->lastResult.exchange(0);
}

int32_t woStreamGetCount() { return gCount.load(); }

uint32_t woStreamUnsupported(int32_t index) {
  if (CwoSound2Stream* p = At(index)) p->lastResult.store(kWoSoundFailed);
  return kWoSoundFailed;
}
