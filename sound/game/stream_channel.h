// Stream channels: the game's layer over the library's stream players.
// Players are split into categories (two large-buffer music players, six
// small-buffer voice players); up to 16 channels each hold an open stream
// pack (its stream file, labels in the voice dictionary, lip-sync cues) and
// the records of the streams started on it, each with a 32-bit key (24-bit
// serial, player index in the top 8 bits). A channel limits how many of its
// streams sound at once and lets a new stream displace one of lower or
// equal priority; once per frame finished streams are released and the
// game's pause is passed on. Work thread only.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/list.h"
#include "engine/memory.h"
#include "sound/game/label_dictionary.h"
#include "sound/game/stream_base.h"
#include "sound/library/sound_3d.h"

constexpr uint32_t kStreamChannels = 16;
constexpr uint32_t kStreamCategories = 6;
constexpr uint32_t kCuePackMagic = 0x6950636Bu;  // "iPck" in file order

struct StreamPlayerEntry {
  bool exists;
  bool inUse;
  int32_t category;
  bool fading;  // given up while a fade-out runs
};

struct StreamRecord {
  IntrusiveLink links;
  int32_t player;  // -1 when released
  uint32_t key;
  int32_t labelIndex;
  int32_t englishIndex;  // -1: none
  int16_t priority;
  bool started;
};

// A view of a cue pack block: header words and offset table swapped to the
// machine's order in place when attached; cues used in place.
struct CuePack {
  uint8_t* header = nullptr;
  const uint32_t* offsets = nullptr;
  const uint8_t* data = nullptr;
  bool valid = false;

  // Takes a block of `size` bytes (big-endian). False (the view cleared,
  // the block unchanged) for null, another magic, or an offset table or
  // cue that does not lie inside the block.
  static bool Attach(CuePack* view, void* block, size_t size);
  // Cue `index`, or null (not valid, index >= count, no cue).
  static const uint8_t* Get(const CuePack* view, uint32_t index);
  static bool IsValid(const CuePack* view) { return view->valid; }
  static void Reset(CuePack* view);
  static uint32_t Count(const CuePack* view);
};

// A view of one cue: rate (entries per second), entry count, 2-bit mouth
// values.
struct LipSyncTrack {
  uint16_t rate = 0;
  uint16_t count = 0;
  const uint8_t* data = nullptr;
  int32_t frameRate = 60;
  bool valid = false;

  // A cue with rate 0 (or above 60000, where 60000 / rate is 0) is not
  // valid; a frame rate of 0 or above 60000 likewise.
  static void Attach(LipSyncTrack* track, const uint8_t* cue, int32_t frameRate);
  static void Reset(LipSyncTrack* track);
  static uint32_t GetLengthMs(const LipSyncTrack* track);
  static uint32_t GetFrameCount(const LipSyncTrack* track);
  static uint32_t GetAt(const LipSyncTrack* track, uint32_t entry);
  static uint32_t GetAtTime(const LipSyncTrack* track, uint32_t ms);
  static uint32_t GetAtFrame(const LipSyncTrack* track, uint32_t frame);
};

// The blocks of a stream pack as its files give them, each with its size.
struct StreamPackBlocks {
  void* header = nullptr;
  size_t headerSize = 0;
  const char* path = nullptr;  // "sim:" path of the stream bank file
  void* labels = nullptr;
  size_t labelsSize = 0;
  void* cues = nullptr;  // may be null
  size_t cuesSize = 0;
  void* englishLabels = nullptr;  // may be null
  size_t englishLabelsSize = 0;
  void* englishCues = nullptr;  // may be null
  size_t englishCuesSize = 0;
};

struct StreamChannel {
  bool inUse = false;
  IntrusiveList records{};
  int32_t recordCount = 0;
  int32_t category = 0;
  int32_t capacity = 0;
  FixedPool pool;
  void* poolMemory = nullptr;
  bool loaded = false;
  VoiceLabelTable labels;
  CuePack cues;
  CuePack englishCues;
  bool pauseExempt = false;
  bool paused = false;
  int16_t index = 0;

  static bool PlayStream(StreamChannel* channel, KW::CStreamBase* stream, int32_t labelIndex, int32_t englishIndex,
                         int16_t priority, float volume, float pan, float fadeIn);
  static bool PrepareStream(StreamChannel* channel, KW::CStreamBase* stream, int32_t labelIndex, int32_t englishIndex,
                            int16_t priority);
  bool StartByKey(uint32_t key, float volume, float pan, float fadeIn);
  bool IsReadyByKey(uint32_t key);
  bool StopByKey(uint32_t key, float fade);
  bool PauseByKey(uint32_t key, bool pause);
  bool SetVolumeByKey(uint32_t key, float volume, float fade);
  bool SetPanByKey(uint32_t key, float pan);
  // The gain and azimuth of a 3D result applied to the key's player.
  bool Apply3DByKey(uint32_t key, const WoSound3DResult& result);
  bool IsStartedByKey(uint32_t key);
  // The lip-sync cue of the key's stream, or null.
  const uint8_t* FindCue(uint32_t key);
  const uint8_t* GetCue(uint32_t labelIndex) { return CuePack::Get(&cues, labelIndex); }
  bool HasKey(uint32_t key) { return FindRecord(key) != nullptr; }
  bool HasStreamOf(const KW::CStreamBase* stream) { return stream && stream->key && HasKey(stream->key); }
  StreamRecord* FindRecord(uint32_t key);
  static void Reap(StreamChannel* channel);
  static void ApplyPause(StreamChannel* channel, bool paused);
  static void Term(StreamChannel* channel);

  // Inside the operations above.
  StreamRecord* AddRecord(int32_t labelIndex, int32_t englishIndex, int16_t priority);
  bool StealLowest(int16_t priority);
  void ReleaseRecord(StreamRecord* record, bool fading);
  void ReleaseAll();
  void Unload();
};

// ---- players ----
bool StreamPlayersInit(int32_t c1, int32_t c2, int32_t c3, int32_t c4, int32_t c5, int32_t c6);
void StreamPlayersTerm();
int32_t AllocStreamPlayer(int32_t category);
void ReleaseStreamPlayer(int32_t player, bool fading);
void ResetStreamPlayer(int32_t player);
const StreamPlayerEntry* GetStreamPlayerEntry(int32_t player);

// ---- channels ----
void StreamChannelsInit();
int32_t FindFreeStreamChannel();
StreamChannel* GetStreamChannel(uint32_t index);
bool OpenStreamChannel(uint32_t index, int32_t category, int32_t capacity, const StreamPackBlocks& pack,
                       bool pauseExempt);
void CloseStreamChannel(uint32_t index);
void SetStreamChannelsPaused(bool paused);
void ReapStreamChannels();
uint32_t NextStreamKey(int32_t player);
