// The skit voice kit: library counts, the voice bank, and the player on a
// source voice of its own audio engine.
#include "platform/criware/atom.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "base/bytes.h"
#include "platform/win32/file.h"
#include "platform/xaudio2/xaudio2.h"

namespace platform::criware::atom {
namespace {
using platform::xaudio2::kBlockFrames;
using platform::xaudio2::kRate;

constexpr uint32_t kChannels = 2;
// XAudio2 plays from this memory without copying it, so a slot must keep its samples until its
// buffer ends. With 48 slots and at most 24 blocks queued ahead, block 50 takes slot 2 long after
// block 2 was queued.
constexpr uint32_t kRingBlocks = 48;
constexpr uint32_t kAheadBlocks = 24;  // about 128 ms queued
constexpr uint32_t kMaxBankBytes = 512u << 20;

// Guards the counts, the ids, gPlayers and the players' playback state. It is not recursive:
// Flush, Pump and PlayerOf expect it to be held already, while IsLibraryInitialized takes it
// itself and must be called without it.
std::mutex gLock;
int32_t gInit = 0;
// Ids start at 1 because 0 is what a failed call returns.
uint32_t gNextDbas = 1;
uint32_t gNextPlayback = 1;

struct Wave {
  uint32_t channels = 0;
  std::vector<int16_t> samples;  // interleaved
  size_t Frames() const { return channels ? samples.size() / channels : 0; }
};

// Counts finished buffers. XAudio2 calls this on its own thread, so the count is atomic, and the
// callbacks must not take gLock: DestroyPlayer holds that lock while DestroyVoice waits for
// running callbacks to return.
struct BlockEnds final : IXAudio2VoiceCallback {
  std::atomic<uint64_t> blocks{0};
  void OnVoiceProcessingPassStart(UINT32) override {}
  void OnVoiceProcessingPassEnd() override {}
  void OnStreamEnd() override {}
  void OnBufferStart(void*) override {}
  void OnBufferEnd(void*) override { blocks.fetch_add(1); }
  void OnLoopEnd(void*) override {}
  void OnVoiceError(void*, HRESULT) override {}
};

base::Error BankError(std::string what, size_t at) { return base::Error::At(std::move(what), at); }

// A 16-bit PCM WAV image at 48000 Hz with one or two channels.
base::Result<std::shared_ptr<const Wave>> ReadWave(base::ByteView image, size_t base) {
  base::ByteReader r(image);
  char riff[4], wave[4];
  r.Bytes(riff, 4, "RIFF magic");
  r.U32("RIFF size");
  r.Bytes(wave, 4, "WAVE form");
  if (!r.ok() || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(wave, "WAVE", 4) != 0)
    return BankError("wave is not a RIFF WAVE image", base);
  auto w = std::make_shared<Wave>();
  bool haveFormat = false;
  // A chunk header is 8 bytes, so fewer bytes than that end the search.
  while (r.remaining() >= 8) {
    char id[4];
    r.Bytes(id, 4, "chunk id");
    const uint32_t size = r.U32("chunk size");
    const size_t at = r.pos();
    // Checked before the chunk is used, because the sample loop below reads straight from the
    // image without the reader's own bounds checks.
    if (!r.ok() || size > r.remaining()) return BankError("wave chunk outside the wave", base + at);
    if (std::memcmp(id, "fmt ", 4) == 0) {
      if (size < 16) return BankError("wave format chunk too short", base + at);
      const uint16_t tag = r.U16(), channels = r.U16();
      const uint32_t rate = r.U32();
      r.U32();
      r.U16();
      const uint16_t bits = r.U16();
      // Pump copies frames one to one with no resampling, so a wave at another rate would play at
      // the wrong speed.
      if (tag != 1 || bits != 16 || channels < 1 || channels > 2 || rate != kRate)
        return BankError("wave not 16-bit PCM at 48000 Hz with one or two channels", base + at);
      w->channels = channels;
      haveFormat = true;
    } else if (std::memcmp(id, "data", 4) == 0) {
      if (!haveFormat) return BankError("wave data before its format", base + at);
      // Rounds down to whole frames: 10 bytes of stereo data give 2 frames (4 samples), and the
      // last 2 bytes are ignored.
      const uint32_t frames = size / (2 * w->channels);
      w->samples.resize(size_t(frames) * w->channels);
      const uint8_t* src = image.data() + r.pos();
      for (size_t i = 0; i < w->samples.size(); ++i) w->samples[i] = int16_t(base::LoadU16LE(src + 2 * i));
      return std::shared_ptr<const Wave>(std::move(w));
    }
    // Seeks from the chunk's start, so format fields beyond the 16 bytes read are skipped too.
    // RIFF pads odd chunks to an even length: a 5-byte chunk at 20 is followed by the next one at
    // 26.
    r.Seek(at + size + (size & 1u));
  }
  return BankError("wave without data", base);
}

}  // namespace

// Waves are shared with the players, so samples a player has set or is playing outlive the release
// of their bank.
struct WaveBank {
  std::vector<std::shared_ptr<const Wave>> waves;  // null: no wave at that index
};

struct VoicePool {
  VoicePoolConfig config;
};

struct Player {
  int32_t format = 0, channels = 0, rate = 0;
  std::shared_ptr<const Wave> next;  // the wave set
  int64_t startMs = 0;
  float volume = 1.0f;
  uint32_t starts = 0;
  // The engine and voice (none when no output could be opened: the player
  // then plays by the clock of the server work alone).
  IXAudio2* engine = nullptr;
  IXAudio2MasteringVoice* master = nullptr;
  IXAudio2SourceVoice* voice = nullptr;
  BlockEnds ends;
  std::array<std::array<float, kBlockFrames * kChannels>, kRingBlocks> ring{};
  uint64_t submitted = 0;
  // The playback.
  uint32_t playback = 0;
  std::shared_ptr<const Wave> wave;
  size_t position = 0;  // next frame of the wave to queue
  uint64_t endsAtStart = 0;
  uint64_t playedAtPause = 0;  // blocks counted while paused
  bool playing = false;
  bool paused = false;

  // The callback thread can move the finished count past submitted, so the difference stops at 0
  // instead of wrapping to a huge unsigned number.
  uint64_t InFlight() const {
    const uint64_t done = ends.blocks.load();
    return submitted > done ? submitted - done : 0;
  }
  void Flush() {
    if (voice) {
      // The voice is stopped first because XAudio2 keeps the buffer being played when a running
      // voice is flushed.
      voice->Stop();
      voice->FlushSourceBuffers();
    }
    submitted = ends.blocks.load();
  }
  // Tops the queue up to kAheadBlocks from the current position and notices the end of the wave.
  // Start calls it for the first blocks and ExecuteServer for the rest; without a voice it does
  // nothing.
  void Pump() {
    if (!playing || paused || !voice) return;
    const size_t frames = wave ? wave->Frames() : 0;
    while (InFlight() < kAheadBlocks && position < frames) {
      auto& block = ring[submitted % kRingBlocks];
      const uint32_t ch = wave->channels;
      for (uint32_t i = 0; i < kBlockFrames; ++i) {
        const size_t f = position + i;
        float l = 0, r = 0;
        // Frames past the end stay silent, so the last block is still submitted at full size and
        // position may end up beyond the wave's length.
        if (f < frames) {
          // Scales 16-bit samples to the range -1 to 1 and applies the volume: 16384 at volume 0.5
          // becomes 0.25. A mono sample goes to both sides.
          l = float(wave->samples[f * ch]) / 32768.0f * volume;
          r = ch == 2 ? float(wave->samples[f * ch + 1]) / 32768.0f * volume : l;
        }
        block[i * 2] = l;
        block[i * 2 + 1] = r;
      }
      XAUDIO2_BUFFER b{};
      b.AudioBytes = UINT32(sizeof block);
      b.pAudioData = reinterpret_cast<const BYTE*>(block.data());
      // On failure neither submitted nor position moves, so the next Pump builds the same block
      // again.
      if (voice->SubmitSourceBuffer(&b) < 0) break;
      ++submitted;
      position += kBlockFrames;
    }
    // Both conditions are needed: once position reaches the end, up to 24 queued blocks may still
    // be sounding.
    if (position >= frames && InFlight() == 0) playing = false;  // the wave has played out
  }
};

namespace {
std::vector<Player*> gPlayers;

// A player answers only to its latest playback id, so a restart makes the earlier id unknown. Id 0
// is excluded because players that were never started all carry it.
Player* PlayerOf(uint32_t playbackId) {
  for (Player* p : gPlayers)
    if (p->playback == playbackId && playbackId != 0) return p;
  return nullptr;
}
}  // namespace

bool InitializeLibrary() {
  std::lock_guard<std::mutex> g(gLock);
  ++gInit;
  return true;
}

void FinalizeLibrary() {
  std::lock_guard<std::mutex> g(gLock);
  if (gInit > 0) --gInit;
}

bool IsLibraryInitialized() {
  std::lock_guard<std::mutex> g(gLock);
  return gInit > 0;
}

int32_t LibraryInitCount() {
  std::lock_guard<std::mutex> g(gLock);
  return gInit;
}

uint32_t CreateDbas() {
  std::lock_guard<std::mutex> g(gLock);
  return gInit > 0 ? gNextDbas++ : 0;
}
void DestroyDbas(uint32_t) {}

// A bank is a 16-byte header (magic, wave count, reserved word), then 8 bytes per wave: offset
// from the bank's start and length, both little-endian. One bad wave refuses the whole bank. The
// caller owns the result and frees it with ReleaseWaveBank.
base::Result<WaveBank*> ParseWaveBank(const uint8_t* data, size_t size) {
  base::ByteReader r(data, size);
  char magic[8];
  r.Bytes(magic, 8, "bank magic");
  const uint32_t count = r.U32("wave count");
  r.U32("reserved");
  if (!r.ok()) return BankError("bank shorter than its header", r.pos());
  if (std::memcmp(magic, "KWAWB01\0", 8) != 0) return BankError("not a voice bank (magic \"KWAWB01\")", 0);
  // The header read succeeded, so size is at least 16 and the subtraction cannot wrap. Dividing
  // avoids overflow from a huge count: a 40-byte bank has room for at most 3 entries.
  if (count > (size - 16) / 8) return BankError("wave table outside the bank", 8);
  auto bank = std::make_unique<WaveBank>();
  bank->waves.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    const size_t at = 16 + size_t(i) * 8;
    const uint32_t offset = base::LoadU32LE(data + at), length = base::LoadU32LE(data + at + 4);
    // An empty entry keeps its place as null, so later waves keep their indices.
    if (length == 0) continue;
    if (!base::InBounds(size, offset, length)) return BankError("wave " + std::to_string(i) + " outside the bank", at);
    auto wave = ReadWave(base::ByteView(data + offset, length), offset);
    if (!wave) return wave.error();
    bank->waves[i] = std::move(wave.value());
  }
  return bank.release();
}

base::Result<WaveBank*> LoadWaveBank(const char* path) {
  int fd = -1;
  if (path == nullptr ||
      platform::win32::FileOpen(path, platform::win32::kFileAccessRead, platform::win32::kFileOpenExisting, &fd) != 0)
    return base::Error::At("cannot be opened", 0, path ? path : "");
  int64_t size = 0;
  std::vector<uint8_t> bytes;
  // The size limit is tested before the buffer is allocated.
  bool ok = platform::win32::FileGetSize(fd, &size) == 0 && size >= 0 && size <= int64_t(kMaxBankBytes);
  size_t got = 0;
  if (ok) {
    bytes.resize(size_t(size));
    ok = platform::win32::FileReadAt(fd, 0, bytes.data(), bytes.size(), &got) == 0 && got == bytes.size();
  }
  platform::win32::FileClose(fd);
  if (!ok) return base::Error::At("cannot be read (or larger than 512 MB)", 0, path);
  auto bank = ParseWaveBank(bytes.data(), bytes.size());
  if (!bank) return bank.error().In(path);
  return bank;
}

void ReleaseWaveBank(WaveBank* bank) { delete bank; }
uint32_t WaveBankCount(const WaveBank* bank) { return bank ? uint32_t(bank->waves.size()) : 0; }
// A wave with no whole frame counts as absent, just like a null entry or an index out of range.
bool WaveBankHasWave(const WaveBank* bank, int32_t index) {
  return bank != nullptr && index >= 0 && size_t(index) < bank->waves.size() && bank->waves[size_t(index)] &&
         bank->waves[size_t(index)]->Frames() > 0;
}

VoicePool* AllocateVoicePool(const VoicePoolConfig& config) {
  // Checked without holding gLock, which IsLibraryInitialized locks itself.
  if (!IsLibraryInitialized()) return nullptr;
  return new VoicePool{config};
}
void FreeVoicePool(VoicePool* pool) { delete pool; }

// Returns null only when the library is not initialized. If the audio output cannot be opened, the
// player is still created, with a null voice that the other calls test for.
Player* CreatePlayer() {
  std::lock_guard<std::mutex> g(gLock);
  if (gInit <= 0) return nullptr;
  auto* p = new Player();
  if (XAudio2Create(&p->engine) >= 0 && p->engine && p->engine->StartEngine() >= 0 &&
      p->engine->CreateMasteringVoice(&p->master) >= 0 && p->master) {
    WAVEFORMATEXTENSIBLE f{};
    // Output is 32-bit float stereo whatever the wave holds: 8 bytes per frame, 384000 bytes per
    // second at 48000 Hz.
    f.Format = {WAVE_FORMAT_EXTENSIBLE, kChannels, kRate, kRate * kChannels * 4u, WORD(kChannels * 4), 32, 22};
    f.wValidBitsPerSample = 32;
    f.dwChannelMask = 0x3;
    f.SubFormat = KSDATAFORMAT_SUBTYPE_IEEE_FLOAT;
    if (p->engine->CreateSourceVoice(&p->voice, &f.Format, XAUDIO2_VOICE_NOPITCH, 1.0f, &p->ends) < 0)
      p->voice = nullptr;
  }
  gPlayers.push_back(p);
  return p;
}

void DestroyPlayer(Player* p) {
  if (p == nullptr) return;
  std::lock_guard<std::mutex> g(gLock);
  gPlayers.erase(std::remove(gPlayers.begin(), gPlayers.end(), p), gPlayers.end());
  // The order matters: the source voice goes before the mastering voice it feeds, and both before
  // the engine. The player is deleted last because its ring and callback object are in use until
  // DestroyVoice returns.
  if (p->voice) {
    p->voice->Stop();
    p->voice->FlushSourceBuffers();
    p->voice->DestroyVoice();
  }
  if (p->master) p->master->DestroyVoice();
  if (p->engine) p->engine->Release();
  delete p;
}

// Format, channels and rate are only stored for the getters; the voice's format is fixed in
// CreatePlayer.
void SetFormat(Player* p, int32_t format) {
  if (p) p->format = format;
}
void SetNumChannels(Player* p, int32_t channels) {
  if (p) p->channels = channels;
}
void SetSamplingRate(Player* p, int32_t rate) {
  if (p) p->rate = rate;
}
int32_t GetFormat(const Player* p) { return p ? p->format : 0; }
int32_t GetNumChannels(const Player* p) { return p ? p->channels : 0; }
int32_t GetSamplingRate(const Player* p) { return p ? p->rate : 0; }

// Takes effect at the next Start; a wave already playing goes on. A missing wave sets null, which
// Start accepts but does not play.
void SetWave(Player* p, const WaveBank* bank, int32_t index) {
  if (p == nullptr) return;
  std::lock_guard<std::mutex> g(gLock);
  p->next = WaveBankHasWave(bank, index) ? bank->waves[size_t(index)] : nullptr;
}

void SetStartTime(Player* p, int64_t ms) {
  if (p) p->startMs = std::max<int64_t>(0, ms);
}

// Drops whatever was queued and begins the set wave under a new id. The id is returned even when
// there is nothing to play, so a nonzero result does not mean sound; GetStatus tells.
uint32_t Start(Player* p) {
  if (p == nullptr) return 0;
  std::lock_guard<std::mutex> g(gLock);
  p->Flush();
  ++p->starts;
  p->playback = gNextPlayback++;
  // Skips 0 when the counter wraps, since 0 means no playback.
  if (gNextPlayback == 0) gNextPlayback = 1;
  p->wave = p->next;
  // Milliseconds to frames: 1500 ms starts at frame 72000. A start at or past the wave's end
  // leaves the player stopped.
  p->position = size_t(p->startMs) * kRate / 1000;
  p->endsAtStart = p->ends.blocks.load();
  p->playedAtPause = 0;
  p->paused = false;
  p->playing = p->wave != nullptr && p->position < p->wave->Frames();
  if (p->playing && p->voice) p->voice->Start();
  p->Pump();
  return p->playback;
}

// The playback id is kept, so time queries on it still find the player after a stop.
void Stop(Player* p) {
  if (p == nullptr) return;
  std::lock_guard<std::mutex> g(gLock);
  p->Flush();
  p->playing = false;
  p->paused = false;
}

// A paused player still reports playing; IsPlaybackPaused tells the two apart.
int32_t GetStatus(Player* p) {
  if (p == nullptr) return kStatusStop;
  std::lock_guard<std::mutex> g(gLock);
  return p->playing ? kStatusPlaying : kStatusStop;
}

void SetVolume(Player* p, float volume) {
  if (p) p->volume = std::clamp(volume, 0.0f, 1.0f);
}
void UpdateAll(Player*) {
  // Blocks are scaled as they are queued, so the volume set is the one the
  // next queued block plays with.
}
uint32_t StartCount(const Player* p) { return p ? p->starts : 0; }

// Pausing stops the voice without flushing it, so the queued blocks remain and resuming continues
// where it stopped. Asking for the current state again does nothing.
void PausePlayback(uint32_t playbackId, bool pause) {
  std::lock_guard<std::mutex> g(gLock);
  Player* p = PlayerOf(playbackId);
  if (p == nullptr || p->paused == pause) return;
  p->paused = pause;
  if (p->voice) {
    if (pause)
      p->voice->Stop();
    else
      p->voice->Start();
  }
}

bool IsPlaybackPaused(uint32_t playbackId) {
  std::lock_guard<std::mutex> g(gLock);
  Player* p = PlayerOf(playbackId);
  return p != nullptr && p->paused;
}

// Time is counted in finished blocks since Start, so it moves in block-sized steps, stands still
// during a pause and leaves out the start offset. An unknown id gives -1.
int64_t GetPlaybackTime(uint32_t playbackId) {
  std::lock_guard<std::mutex> g(gLock);
  Player* p = PlayerOf(playbackId);
  if (p == nullptr) return -1;
  const uint64_t blocks = p->ends.blocks.load() - p->endsAtStart;
  return int64_t(blocks * kBlockFrames * 1000 / kRate);
}

// Has to run more often than the roughly 128 ms queued ahead, or the voice runs dry. It is also
// where a wave that has played out turns to stopped.
void ExecuteServer() {
  std::lock_guard<std::mutex> g(gLock);
  for (Player* p : gPlayers) p->Pump();
}

}  // namespace platform::criware::atom
