// Stream players by category, stream channels with their records and keys,
// the frame's reaping and pause, cue packs and lip-sync tracks.
#include "sound/game/stream_channel.h"

#include <cmath>
#include <cstring>

#include "base/bytes.h"
#include "engine/file/sim_file.h"
#include "sound/library/sound_library.h"
#include "sound/library/sound_util.h"
#include "sound/library/stream_player.h"

namespace {

// Indexed by library player number; only the first gPlayerCount entries are in force.
StreamPlayerEntry gPlayers[kWoStreamMaxPlayers] = {};
int32_t gPlayerCount = 0;
StreamChannel gChannels[kStreamChannels];
// The last serial given out, shared by all channels.
uint32_t gKeySerial = 1;
// The last pause passed on, so that SetStreamChannelsPaused acts on changes alone.
bool gStreamPause = false;
// How often a hand-over looks whether the old sound's reader has finished.
constexpr int32_t kHandOverPollMicroseconds = 1000;

}  // namespace

// ---- players ---------------------------------------------------------------------------

bool StreamPlayersInit(int32_t c1, int32_t c2, int32_t c3, int32_t c4, int32_t c5, int32_t c6) {
  const int32_t counts[kStreamCategories] = {c1, c2, c3, c4, c5, c6};
  // Summed in 64 bits so that large counts cannot wrap past the limit check.
  int64_t total = 0;
  for (int32_t c : counts) {
    if (c < 0) return false;
    total += c;
  }
  if (total > int64_t(kWoStreamMaxPlayers)) return false;
  if (woStreamInit(int32_t(total)) != 0) return false;
  int32_t player = 0;
  // Players are numbered through the categories in order: counts 2, 0, 0, 6, 0, 0 give players 0-1
  // to category 1 and 2-7 to category 4.
  for (int32_t cat = 1; cat <= int32_t(kStreamCategories); ++cat)
    for (int32_t k = 0; k < counts[cat - 1]; ++k, ++player) {
      // Categories 2, 3 and 5 have no sizes of their own: they take the
      // voice players' (the player's defaults would give it no buffers).
      bool music = cat == 1;
      woStreamSetBufferSizes(player, music ? 32768 : 8192, 0, 0, 0, music ? 4 : 2);
      gPlayers[player] = StreamPlayerEntry{true, false, cat, false};
    }
  if (woStreamAllocBuffers() != 0) {
    gPlayerCount = 0;
    return false;
  }
  // The count opens the table to the functions below, so it is raised only once the buffers exist.
  gPlayerCount = int32_t(total);
  return true;
}

void StreamPlayersTerm() {
  woStreamTerm();
  for (StreamPlayerEntry& e : gPlayers) e = StreamPlayerEntry{};
  gPlayerCount = 0;
}

const StreamPlayerEntry* GetStreamPlayerEntry(int32_t player) {
  return player >= 0 && player < gPlayerCount ? &gPlayers[player] : nullptr;
}

void ResetStreamPlayer(int32_t player) {
  // A player taken while its old sound fades out is handed over only once
  // that sound's reader has finished: the reader's clean-up resets the
  // player's levels, which must not land on the new stream's. (Opening the
  // new stream waits for the same moment.)
  if (woStreamGetState(player) != 0) {
    woStreamStop(player);
    while (woStreamGetState(player) != 0) woSoundSleepMicroseconds(kHandOverPollMicroseconds);
  }
  // Neutral levels for the next user; PlayStream and PrepareStream therefore set theirs after
  // AddRecord has taken the player.
  woStreamSetPan(player, 0);
  woStreamSetVolume(player, 1.0f);
  woStreamSetPitch(player, 0);
}

// Looks first for an unused player that is already idle, and only then cuts off one that is fading
// out. Taking a fading player can block the caller, since ResetStreamPlayer waits for the old
// sound to end. Returns -1 when the category has neither.
int32_t AllocStreamPlayer(int32_t category) {
  int32_t taken = -1;
  for (int32_t i = 0; i < gPlayerCount && taken < 0; ++i) {
    const StreamPlayerEntry& e = gPlayers[i];
    if (e.exists && e.category == category && !e.inUse && woStreamGetState(i) == 0) taken = i;
  }
  for (int32_t i = 0; i < gPlayerCount && taken < 0; ++i) {
    const StreamPlayerEntry& e = gPlayers[i];
    if (e.exists && e.category == category && !e.inUse && e.fading) taken = i;
  }
  if (taken < 0) return -1;
  gPlayers[taken].inUse = true;
  gPlayers[taken].fading = false;
  ResetStreamPlayer(taken);
  return taken;
}

// Releasing twice or with a bad number does nothing. The fading mark is what lets
// AllocStreamPlayer take the player before its sound has ended.
void ReleaseStreamPlayer(int32_t player, bool fading) {
  if (player < 0 || player >= gPlayerCount) return;
  StreamPlayerEntry& e = gPlayers[player];
  if (!e.exists || !e.inUse) return;
  e.inUse = false;
  e.fading = fading;
}

// The serial wraps from 0xFFFFFF to 1 and skips 0, so even player 0 never gets key 0, which means
// idle. Player 3 with serial 2 gives 0x03000002.
uint32_t NextStreamKey(int32_t player) {
  gKeySerial = gKeySerial >= 0xFFFFFFu ? 1 : gKeySerial + 1;
  return (uint32_t(player) << 24) | gKeySerial;
}

// ---- channels -----------------------------------------------------------------------------

void StreamChannelsInit() {
  for (uint32_t i = 0; i < kStreamChannels; ++i) {
    // A channel still open is closed first, so that its records, labels and pool memory are given
    // back.
    if (gChannels[i].inUse) CloseStreamChannel(i);
    gChannels[i].inUse = false;
    gChannels[i].index = int16_t(i);
  }
  gStreamPause = false;
}

// The index is not reserved: it stays free until OpenStreamChannel succeeds on it.
int32_t FindFreeStreamChannel() {
  for (uint32_t i = 0; i < kStreamChannels; ++i)
    if (!gChannels[i].inUse) return int32_t(i);
  return -1;
}

// A closed channel gives null just like an index out of range, so a voice label whose channel has
// gone cannot start a stream.
StreamChannel* GetStreamChannel(uint32_t index) {
  return index < kStreamChannels && gChannels[index].inUse ? &gChannels[index] : nullptr;
}

bool OpenStreamChannel(uint32_t index, int32_t category, int32_t capacity, const StreamPackBlocks& pack,
                       bool pauseExempt) {
  char path[256] = {};
  if (pack.path) {
    // Up to 255 characters and the terminator fit; a longer path fails before the channel is
    // touched.
    if (std::strlen(pack.path) >= sizeof path) return false;
    std::strcpy(path, pack.path);
    SimPathToNative(path, sizeof path, false);
  }
  // An open channel is never replaced in place: it must be closed first. Capacity 0 is accepted
  // and gives a channel with labels and cues on which AddRecord refuses every stream.
  if (index >= kStreamChannels || gChannels[index].inUse || capacity < 0) return false;
  StreamChannel& c = gChannels[index];
  // Init: records from a pool of `capacity` blocks.
  IntrusiveList::Init(&c.records, uint16_t(offsetof(StreamRecord, links)));
  c.recordCount = 0;
  c.category = category;
  c.capacity = capacity;
  c.pauseExempt = pauseExempt;
  c.paused = false;
  c.index = int16_t(index);
  c.loaded = false;
  c.poolMemory = nullptr;
  if (capacity > 0) {
    // One block per stream allowed at once, so the pool and the capacity test in AddRecord run out
    // together.
    size_t bytes = FixedPool::BytesNeeded(sizeof(StreamRecord), uint32_t(capacity), 16);
    c.poolMemory = MemAlloc(bytes, 16);
    if (!c.poolMemory || !FixedPool::Init(&c.pool, c.poolMemory, bytes, sizeof(StreamRecord), 16, 0)) {
      if (c.poolMemory) MemFree(c.poolMemory);
      c.poolMemory = nullptr;
      return false;
    }
  }
  // Load: the labels (their result is not examined), then the cues.
  LoadVoiceLabelTable(&c.labels, pack.header, pack.headerSize, path, pack.labels, pack.labelsSize, pack.englishLabels,
                      pack.englishLabelsSize, int16_t(index));
  // English cues are attached only beside the main ones, and FindCue likewise needs the main pack
  // to be valid. A pack that fails to attach does not fail the open; its streams just have no cue.
  if (pack.cues) {
    CuePack::Attach(&c.cues, pack.cues, pack.cuesSize);
    if (pack.englishCues) CuePack::Attach(&c.englishCues, pack.englishCues, pack.englishCuesSize);
  } else {
    CuePack::Reset(&c.cues);
  }
  c.loaded = true;
  // Set last, so a failed open leaves the slot free and GetStreamChannel does not hand it out.
  c.inUse = true;
  return true;
}

// The records go first, while the channel is still whole; the loaded flag makes a second call
// harmless.
void StreamChannel::Unload() {
  if (!loaded) return;
  ReleaseAll();
  UnloadVoiceLabelTable(&labels);
  CuePack::Reset(&cues);
  CuePack::Reset(&englishCues);
  loaded = false;
}

// Unload must come before the pool is ended, because the records it releases live in the pool's
// memory.
void StreamChannel::Term(StreamChannel* c) {
  c->Unload();
  c->category = 0;
  c->capacity = 0;
  if (c->poolMemory) {
    FixedPool::Term(&c->pool);
    MemFree(c->poolMemory);
    c->poolMemory = nullptr;
  }
  c->inUse = false;
}

void CloseStreamChannel(uint32_t index) {
  if (index < kStreamChannels && gChannels[index].inUse) StreamChannel::Term(&gChannels[index]);
}

// ---- records --------------------------------------------------------------------------------

StreamRecord* StreamChannel::FindRecord(uint32_t key) {
  // Key 0 is refused up front: it belongs to idle objects and released records.
  if (key == 0) return nullptr;
  for (void* r = IntrusiveList::Next(&records, nullptr); r; r = IntrusiveList::Next(&records, r))
    if (static_cast<StreamRecord*>(r)->key == key) return static_cast<StreamRecord*>(r);
  return nullptr;
}

// The record is unlinked before its block is freed, since the list links lie inside the block.
// After this call the pointer is dead, and an object still holding the key finds out through
// HasKey. It does not stop the player; StopByKey does that beforehand.
void StreamChannel::ReleaseRecord(StreamRecord* r, bool fading) {
  ReleaseStreamPlayer(r->player, fading);
  IntrusiveList::Remove(&records, r);
  r->player = -1;
  r->key = 0;
  FixedPool::Free(&pool, r);
  --recordCount;
}

void StreamChannel::ReleaseAll() {
  while (void* r = IntrusiveList::Next(&records, nullptr)) ReleaseRecord(static_cast<StreamRecord*>(r), false);
}

// Picks the lowest priority not above the newcomer's. On a tie the earlier record goes, because
// the comparison is strict: with 5, 3, 3 and a newcomer of 3, the first 3 is released. With only
// higher priorities it returns false.
bool StreamChannel::StealLowest(int16_t priority) {
  StreamRecord* lowest = nullptr;
  for (void* v = IntrusiveList::Next(&records, nullptr); v; v = IntrusiveList::Next(&records, v)) {
    auto* r = static_cast<StreamRecord*>(v);
    if (r->priority <= priority && (lowest == nullptr || r->priority < lowest->priority)) lowest = r;
  }
  if (lowest == nullptr) return false;
  ReleaseRecord(lowest, false);
  return true;
}

// Room in the channel, then a pool block, then a player: the block is given back if no player can
// be had, so a failure leaves no half-made record in the list.
StreamRecord* StreamChannel::AddRecord(int32_t labelIndex, int32_t englishIndex, int16_t priority) {
  if (capacity <= 0) return nullptr;
  if (recordCount >= capacity && !StealLowest(priority)) return nullptr;
  auto* r = static_cast<StreamRecord*>(FixedPool::Alloc(&pool));
  if (r == nullptr) return nullptr;
  int32_t player = AllocStreamPlayer(category);
  if (player < 0) {
    FixedPool::Free(&pool, r);
    return nullptr;
  }
  *r = StreamRecord{{nullptr, nullptr}, player, NextStreamKey(player), labelIndex, englishIndex, priority, false};
  IntrusiveList::PushBack(&records, r);
  ++recordCount;
  return r;
}

namespace {

// The stream file, when the pack has a header block.
const char* PathOf(const StreamChannel* c) { return c->labels.header ? c->labels.path : nullptr; }

// The sign is tested before the cast, which would turn a negative index into a huge one.
bool LabelInRange(StreamChannel* c, int32_t labelIndex) {
  return labelIndex >= 0 && uint32_t(labelIndex) < GetVoiceLabelCount(&c->labels);
}

}  // namespace

// The stream object is written only after the library has accepted the play; on failure the record
// is released and the object stays idle. The stream must come in with key 0.
bool StreamChannel::PlayStream(StreamChannel* c, KW::CStreamBase* stream, int32_t labelIndex, int32_t englishIndex,
                               int16_t priority, float volume, float pan, float fadeIn) {
  if (c == nullptr || stream == nullptr || stream->key != 0 || !LabelInRange(c, labelIndex)) return false;
  StreamRecord* r = c->AddRecord(labelIndex, englishIndex, priority);
  if (r == nullptr) return false;
  // Levels are set before the play call so that the first samples already have them; percent
  // becomes linear, 80 giving 0.8.
  woStreamSetVolume(r->player, volume / 100.0f);
  woStreamSetPan(r->player, pan);
  uint32_t result = fadeIn > 0 ? woStreamPlayFadeIn(r->player, PathOf(c), 0, labelIndex, fadeIn)
                               : woStreamPlay(r->player, PathOf(c), 0, labelIndex);
  if (result != 0) {
    c->ReleaseRecord(r, false);
    return false;
  }
  stream->key = r->key;
  stream->channel = c;
  stream->volume = volume;
  stream->pan = pan;
  stream->priority = priority;
  return true;
}

bool StreamChannel::PrepareStream(StreamChannel* c, KW::CStreamBase* stream, int32_t labelIndex, int32_t englishIndex,
                                  int16_t priority) {
  if (c == nullptr || stream == nullptr || stream->key != 0 || !LabelInRange(c, labelIndex)) return false;
  StreamRecord* r = c->AddRecord(labelIndex, englishIndex, priority);
  if (r == nullptr) return false;
  // Silent until StartByKey sets the real volume just before it starts the player.
  woStreamSetVolume(r->player, 0);
  if (woStreamPrepare(r->player, PathOf(c), 0, labelIndex) != 0) {
    c->ReleaseRecord(r, false);
    return false;
  }
  stream->key = r->key;
  stream->channel = c;
  stream->volume = 0;
  stream->priority = priority;
  stream->prepared = true;
  return true;
}

bool StreamChannel::StartByKey(uint32_t key, float volume, float pan, float fadeIn) {
  StreamRecord* r = FindRecord(key);
  if (r == nullptr) return false;
  woStreamSetVolume(r->player, volume / 100.0f);
  woStreamSetPan(r->player, pan);
  if (fadeIn > 0)
    woStreamFadeIn(r->player, fadeIn);
  else
    woStreamStart(r->player);
  return true;
}

// A key whose record is gone answers false, the same as a stream still loading.
bool StreamChannel::IsReadyByKey(uint32_t key) {
  StreamRecord* r = FindRecord(key);
  return r && woStreamIsReady(r->player) != 0;
}

// A key already gone counts as stopped and returns true. The record is released at once even for a
// fade; only the player, marked as fading, carries on to the end of it.
bool StreamChannel::StopByKey(uint32_t key, float fade) {
  StreamRecord* r = FindRecord(key);
  if (r == nullptr) return true;
  bool fading = false;
  if (woStreamIsOpen(r->player)) {
    if (fade > 0) {
      woStreamFadeOut(r->player, fade);
      fading = true;
    } else {
      woStreamStop(r->player);
    }
  }
  ReleaseRecord(r, fading);
  return true;
}

// Single streams can be paused only on channels that ApplyPause leaves alone, so a stream's own
// pause and the game's pause never act on the same player.
bool StreamChannel::PauseByKey(uint32_t key, bool pause) {
  StreamRecord* r = FindRecord(key);
  if (r == nullptr || !pauseExempt) return false;
  woStreamPause(r->player, pause ? 1 : 0);
  return true;
}

// The volume is in percent and is scaled to linear here, as in PlayStream; the fade is passed on
// unchanged.
bool StreamChannel::SetVolumeByKey(uint32_t key, float volume, float fade) {
  StreamRecord* r = FindRecord(key);
  if (r == nullptr) return false;
  woStreamSetVolumeFade(r->player, volume / 100.0f, fade);
  return true;
}

bool StreamChannel::SetPanByKey(uint32_t key, float pan) {
  StreamRecord* r = FindRecord(key);
  if (r == nullptr) return false;
  woStreamSetPan(r->player, pan);
  return true;
}

bool StreamChannel::Apply3DByKey(uint32_t key, const WoSound3DResult& result) {
  StreamRecord* r = FindRecord(key);
  if (r == nullptr) return false;
  float current = 0;
  woStreamGetVolumeDb(r->player, &current);
  woStreamSetVolume(r->player, woSoundDecibelToLinear(20.0f * std::log10(result.gain) + current));
  woStreamSetPan(r->player, result.azimuth);
  return true;
}

bool StreamChannel::IsStartedByKey(uint32_t key) {
  StreamRecord* r = FindRecord(key);
  return r && r->started;
}

// An English index selects the English pack without falling back: if that pack is not valid the
// result is null, not the main cue.
const uint8_t* StreamChannel::FindCue(uint32_t key) {
  StreamRecord* r = FindRecord(key);
  if (r == nullptr || !cues.valid) return nullptr;
  if (r->englishIndex < 0) return CuePack::Get(&cues, uint32_t(r->labelIndex));
  return englishCues.valid ? CuePack::Get(&englishCues, uint32_t(r->englishIndex)) : nullptr;
}

// ---- the frame --------------------------------------------------------------------------------

void StreamChannel::Reap(StreamChannel* c) {
  void* v = IntrusiveList::Next(&c->records, nullptr);
  while (v) {
    auto* r = static_cast<StreamRecord*>(v);
    // The next record is fetched before this one can be released, because releasing unlinks it and
    // frees its block.
    v = IntrusiveList::Next(&c->records, v);
    if (r->started) {
      if (!woStreamIsOpen(r->player)) c->ReleaseRecord(r, false);
      continue;
    }
    // Not started yet: playing or beyond sets the flag, idle means nothing is left to wait for and
    // releases the record. States in between, such as a prepared stream waiting for its start, are
    // kept.
    int32_t state = woStreamGetState(r->player);
    if (state >= kWoStreamStatePlaying)
      r->started = true;
    else if (state == kWoStreamStateIdle)
      c->ReleaseRecord(r, false);
  }
}

void ReapStreamChannels() {
  for (StreamChannel& c : gChannels)
    if (c.inUse && c.recordCount > 0) StreamChannel::Reap(&c);
}

// The new state is noted even for an exempt or empty channel, so the next change is still
// recognised.
void StreamChannel::ApplyPause(StreamChannel* c, bool paused) {
  if (!c->loaded || c->paused == paused) return;
  c->paused = paused;
  if (c->recordCount == 0 || c->pauseExempt) return;
  for (void* v = IntrusiveList::Next(&c->records, nullptr); v; v = IntrusiveList::Next(&c->records, v))
    woStreamPause(static_cast<StreamRecord*>(v)->player, paused ? 1 : 0);
}

void SetStreamChannelsPaused(bool paused) {
  if (paused == gStreamPause) return;
  gStreamPause = paused;
  for (StreamChannel& c : gChannels)
    if (c.inUse) StreamChannel::ApplyPause(&c, paused);
}

// ---- cue packs and lip sync ---------------------------------------------------------------------

namespace {

// Reverses the bytes of each word in place, so the words are read as little-endian from then on.
// UnswapWords is the exact inverse.
void SwapWords(uint8_t* at, size_t words) {
  for (size_t k = 0; k < words; ++k) base::StoreU32LE(at + 4 * k, base::LoadU32BE(at + 4 * k));
}
void UnswapWords(uint8_t* at, size_t words) {
  for (size_t k = 0; k < words; ++k) base::StoreU32BE(at + 4 * k, base::LoadU32LE(at + 4 * k));
}

// Every cue of the swapped table lies inside the block: its 4-byte head and
// its (count + 3) / 4 bytes of values.
bool CuesInside(const uint8_t* b, size_t size, uint32_t table, uint32_t count, uint32_t data) {
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t off = base::LoadU32LE(b + table + 4 * size_t(i));
    if (off == 0xFFFFFFFFu) continue;
    // Written as subtractions so that nothing can wrap; the caller has made sure that data <=
    // size. With size 64 and data 32, offset 28 just leaves room for the 4-byte head, while 29 is
    // refused.
    if (off > size - data || 4 > size - data - off) return false;
    size_t at = size_t(data) + off;
    uint32_t entries = base::LoadU16BE(b + at + 2);
    // Four 2-bit values share a byte, rounded up: 5 entries need 2 bytes.
    if ((entries + 3) / 4 > size - at - 4) return false;
  }
  return true;
}

}  // namespace

// The block is changed in place and must outlive the view. Once attached it no longer shows the
// magic in file order, so attaching the same bytes again returns false; Reset clears the view but
// does not swap the block back.
bool CuePack::Attach(CuePack* view, void* block, size_t size) {
  Reset(view);
  if (block == nullptr) return false;
  auto* b = static_cast<uint8_t*>(block);
  base::ByteView v(b, size);
  if (!v.Has(0, 16) || base::LoadU32BE(b) != kCuePackMagic) return false;
  // Read before the swap into locals, which the later checks and the undo rely on. The count is
  // widened to 64 bits in the test below because 0x40000000 entries times 4 would wrap to 0.
  uint32_t count = base::LoadU32BE(b + 4), table = base::LoadU32BE(b + 8), data = base::LoadU32BE(b + 12);
  // The offset table lies after the header and inside the block; the cues
  // are checked once it is swapped, on the bytes they will be read from.
  if (table < 16 || table > size || uint64_t(count) * 4 > size - table || data > size) return false;
  SwapWords(b, 4);
  SwapWords(b + table, count);
  // On failure both swaps are undone. The table starts at 16 or later, so it never overlaps the
  // four header words and no word is swapped twice.
  if (!CuesInside(b, size, table, count, data)) {
    UnswapWords(b + table, count);
    UnswapWords(b, 4);
    return false;
  }
  view->header = b;
  view->offsets = reinterpret_cast<const uint32_t*>(b + table);
  view->data = b + data;
  view->valid = true;
  return true;
}

uint32_t CuePack::Count(const CuePack* view) { return view->valid ? base::LoadU32LE(view->header + 4) : 0; }

const uint8_t* CuePack::Get(const CuePack* view, uint32_t index) {
  if (!view->valid || index >= Count(view)) return nullptr;
  // Offsets count from the data area, not from the block's start; all ones marks a label without a
  // cue.
  uint32_t off = base::LoadU32LE(reinterpret_cast<const uint8_t*>(view->offsets) + 4 * size_t(index));
  return off == 0xFFFFFFFFu ? nullptr : view->data + off;
}

void CuePack::Reset(CuePack* view) { *view = CuePack{}; }

void LipSyncTrack::Reset(LipSyncTrack* t) { *t = LipSyncTrack{}; }

// The cue's own head is still big-endian, as Attach of the pack swaps only header and table. The
// track points into the pack's block, which must stay in memory. A null cue leaves the track as it
// was, so Reset it first when reusing one.
void LipSyncTrack::Attach(LipSyncTrack* t, const uint8_t* cue, int32_t frameRate) {
  if (cue == nullptr) return;
  t->rate = base::LoadU16BE(cue);
  t->count = base::LoadU16BE(cue + 2);
  t->data = cue + 4;
  t->frameRate = frameRate;
  t->valid = t->rate > 0 && t->rate <= 60000 && frameRate > 0 && frameRate <= 60000;
}

// Works in sixtieths of a millisecond: rate 30 gives 2000 units per entry, so 45 entries make
// 90000 / 60 = 1500 ms. The largest product, 60000 * 65535, still fits in 32 bits.
uint32_t LipSyncTrack::GetLengthMs(const LipSyncTrack* t) {
  if (!t->valid) return 0;
  return ((60000u / t->rate) * t->count) / 60u;
}

// The same units turned into frames: 1500 ms at 60 frames per second is 90000 / 1000 = 90 frames.
uint32_t LipSyncTrack::GetFrameCount(const LipSyncTrack* t) {
  if (!t->valid) return 0;
  uint32_t length = GetLengthMs(t);
  return length == 0 ? 0 : length * 60u / (60000u / uint32_t(t->frameRate));
}

// Entries are packed from the low bits up: entry 6 is in byte 1, shifted down by 4. Past the end
// the value is 0.
uint32_t LipSyncTrack::GetAt(const LipSyncTrack* t, uint32_t entry) {
  if (!t->valid || entry >= t->count) return 0;
  return (t->data[entry / 4] >> (2 * (entry % 4))) & 3u;
}

// At rate 30, 500 ms gives 500 * 60 / 2000 = entry 15. The product is 64-bit so that a long play
// time cannot wrap back into the track.
uint32_t LipSyncTrack::GetAtTime(const LipSyncTrack* t, uint32_t ms) {
  if (!t->valid) return 0;
  uint64_t entry = uint64_t(ms) * 60u / (60000u / t->rate);
  return entry >= t->count ? 0 : GetAt(t, uint32_t(entry));
}

// An invalid track gives 3 here, unlike the 0 of GetAtTime; past the end both give 0. At 60 frames
// per second and rate 30, frame 45 is 45 * 1000 / 2000 = entry 22.
uint32_t LipSyncTrack::GetAtFrame(const LipSyncTrack* t, uint32_t frame) {
  if (!t->valid) return 3;
  uint64_t entry = uint64_t(frame) * (60000u / uint32_t(t->frameRate)) / (60000u / t->rate);
  return entry >= t->count ? 0 : GetAt(t, uint32_t(entry));
}
