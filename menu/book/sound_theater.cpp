// The sound theater's list, its queries, availability and playback, and its
// save block.
#include "menu/book/sound_theater.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <strings.h>
#include <tuple>
#include <utility>
#include <vector>

#include "base/bytes.h"
#include "engine/file/file_handle.h"
#include "engine/file/fps4.h"
#include "engine/file/load_file.h"
#include "engine/packed.h"
#include "game/save/save_image.h"
#include "game/state/game_data.h"
#include "game/state/pc_status.h"
#include "sound/game/music.h"
#include "sound/game/voice_channel.h"
#include "sound/game/voice_pack.h"
#include "ui/text/string_dic.h"
#include "ui/text/string_table.h"

namespace {

using base::LoadU32LE;

// Loads the sound theater's packed list, answers queries about its titles, entries and tracks,
// decides which tracks are open, and plays them. A file request ends in SoundTheaterOnLoaded,
// which unpacks the pack, checks the image and binds its sections into gList; until then the
// queries answer 0, null or false. A track points to its entry and the entry to its title, and
// that title's first word selects music or voice playback. Conditions are tested against the game
// data and the hooks. The save block is kept apart from the list and survives unloading.
struct Section {
  uint32_t offset = 0;
  uint32_t count = 0;
};

// The bound list: the unpacked image and where its sections lie.
struct List {
  std::unique_ptr<uint8_t[]> image;
  size_t size = 0;
  Section titles, entries, tracks, conditions, listA, listB, kinds, values;
  uint32_t strings = 0;
  // Sorted by id so that SoundTheaterFindTrackIndex can search it by halves.
  std::vector<std::pair<int32_t, uint32_t>> index;  // {track id, track index}, by id
  bool bound = false;
};

List gList;
KzrStrdTable gStrings;
// The handle of the load under way, 0 when there is none. SoundTheaterOnLoaded compares against it
// to ignore completions that are no longer wanted.
uint64_t gFile = 0;
uint8_t gBlock[kSoundTheaterBlockSize];
SoundTheaterHooks gHooks;
SoundTheaterSound gSound;

// The game sound's services, or a test's.
SoundTheaterSound Sound() {
  // The defaults go into a copy, so gSound keeps its nulls. A service set to null again falls back
  // to the game's own function, and a test may replace just some of them.
  SoundTheaterSound s = gSound;
  if (!s.playMusic) s.playMusic = PlayMusic;
  if (!s.playMusicFade) s.playMusicFade = PlayMusicFade;
  if (!s.stopMusic) s.stopMusic = StopMusic;
  if (!s.stopAllMusic) s.stopAllMusic = StopAllMusic;
  if (!s.pauseMusic) s.pauseMusic = PauseMusic;
  if (!s.resumeMusic) s.resumeMusic = ResumeMusic;
  if (!s.setMusicVolume) s.setMusicVolume = SetMusicVolume;
  if (!s.isMusicPlaying) s.isMusicPlaying = IsMusicPlaying;
  if (!s.isMusicLabel) s.isMusicLabel = IsMusicLabel;
  if (!s.isMusicPaused) s.isMusicPaused = IsMusicPaused;
  if (!s.changeVoicePack) s.changeVoicePack = ChangeVoicePack;
  if (!s.playVoice) s.playVoice = PlayVoiceById;
  if (!s.stopVoice) s.stopVoice = StopVoiceById;
  if (!s.stopAllVoices) s.stopAllVoices = StopAllVoices;
  if (!s.isVoicePlaying) s.isVoicePlaying = IsVoicePlaying;
  if (!s.isVoiceKeyInUse) s.isVoiceKeyInUse = IsVoiceKeyInUse;
  return s;
}
std::string gLastError;

// Text ids by category index; category 0 has none.
constexpr int32_t kCategoryNames[8] = {0, 30587, 30588, 30589, 30590, 30591, 30592, 30593};

// Indices are 64-bit signed, so an unsigned 32-bit field from the image can be passed in without
// turning negative. Null when no list is bound or the index is outside the section.
const uint8_t* Record(const Section& s, uint32_t size, int64_t i) {
  if (!gList.bound || i < 0 || uint64_t(i) >= s.count) return nullptr;
  return gList.image.get() + s.offset + uint64_t(i) * size;
}
const uint8_t* Title(int64_t i) { return Record(gList.titles, kSoundTheaterTitleSize, i); }
const uint8_t* Entry(int64_t i) { return Record(gList.entries, kSoundTheaterEntrySize, i); }
const uint8_t* TrackAt(int64_t i) { return Record(gList.tracks, kSoundTheaterTrackSize, i); }
const uint8_t* Condition(int64_t i) { return Record(gList.conditions, kSoundTheaterConditionSize, i); }

uint32_t U32(const uint8_t* r, uint32_t at) { return LoadU32LE(r + at); }
int32_t I32(const uint8_t* r, uint32_t at) { return int32_t(LoadU32LE(r + at)); }
// Builds the value from two little-endian halves, since the string offsets start at byte 4 of a
// record and need not be 8-byte aligned.
uint64_t U64(const uint8_t* r, uint32_t at) {
  return uint64_t(LoadU32LE(r + at)) | uint64_t(LoadU32LE(r + at + 4)) << 32;
}

// Position i of an i32 list, 0 outside it.
int32_t ListValue(const Section& s, int64_t i) {
  // A stored 0 looks the same as a position outside the list; callers that have to tell them apart
  // ask InList first.
  if (!gList.bound || i < 0 || uint64_t(i) >= s.count) return 0;
  return int32_t(LoadU32LE(gList.image.get() + s.offset + uint64_t(i) * 4));
}
bool InList(const Section& s, int64_t i) { return gList.bound && i >= 0 && uint64_t(i) < s.count; }

// Ids of 0 and below mean no text and do not reach the dictionary.
const char* Text(int32_t id) { return id > 0 ? GetTextById(uint32_t(id)) : nullptr; }

const uint8_t* FindTrack(int32_t id) {
  const int32_t i = SoundTheaterFindTrackIndex(id);
  return i < 0 ? nullptr : TrackAt(i);
}

// The string at a string-area offset, null outside the area.
const char* StringAt(uint64_t offset) {
  if (!gList.bound) return nullptr;
  const uint64_t at = uint64_t(gList.strings) + offset;
  // The offset is tested as well as the sum: a huge 64-bit offset could wrap the sum round to a
  // small, seemingly valid position.
  if (offset >= gList.size || at >= gList.size) return nullptr;
  return reinterpret_cast<const char*>(gList.image.get() + at);
}

// Sorts keys by their upper 32 bits, keeping the order of equal ones: four
// radix passes of 8 bits.
void SortByHighWord(std::vector<uint64_t>* keys) {
  std::vector<uint64_t> other(keys->size());
  for (int shift = 32; shift < 64; shift += 8) {
    uint32_t counts[257] = {};
    // Each count is stored one place up, so that the running sum turns counts[d] into the first
    // output position of digit d. For digits 2, 0, 2 digit 0 starts at 0 and digit 2 at 1.
    for (uint64_t k : *keys) ++counts[((k >> shift) & 0xFF) + 1];
    for (int i = 1; i < 257; ++i) counts[i] += counts[i - 1];
    // Keys are placed in their current order, which keeps equal digits in sequence. The later
    // passes rely on that to preserve the order made by the earlier ones.
    for (uint64_t k : *keys) other[counts[(k >> shift) & 0xFF]++] = k;
    keys->swap(other);
  }
}

// ---- the image's check -----------------------------------------------------

base::Status CheckTable(const char* what, uint32_t offset, uint64_t count, uint32_t size, size_t imageSize) {
  // The offset is tested first so that imageSize - offset cannot wrap. The count is 64-bit, so its
  // product with the record size cannot overflow. An empty table right at the image's end passes.
  if (uint64_t(offset) > imageSize || count * size > imageSize - offset)
    return base::Error::At(std::string(what) + " does not fit the image", offset);
  return {};
}

base::Status CheckString(const char* what, uint32_t strings, uint64_t offset, const uint8_t* image, size_t size,
                         uint64_t where) {
  const uint64_t at = uint64_t(strings) + offset;
  if (offset >= size || at >= size) return base::Error::At(std::string(what) + " lies outside the string area", where);
  // The terminator has to lie within the image, so that a caller reading the string stops before
  // its end.
  if (!std::memchr(image + at, 0, size - at)) return base::Error::At(std::string(what) + " is not terminated", where);
  return {};
}

// Checks an unpacked image and binds its sections into `out`.
base::Status BindImage(std::unique_ptr<uint8_t[]> image, size_t size, List* out) {
  const uint8_t* p = image.get();
  // The size test comes first because the magic and all the header reads below need a complete
  // header.
  if (size < kSoundTheaterHeaderSize || std::memcmp(p, kSoundTheaterMagic, 8) != 0)
    return base::Error::At("not a \"KZRSTDF\" list image", 0);
  if (LoadU32LE(p + 8) != kSoundTheaterVersion) return base::Error::At("list version is not 10000", 8);
  List l;
  l.titles = {LoadU32LE(p + 16), LoadU32LE(p + 20)};
  l.entries = {LoadU32LE(p + 24), LoadU32LE(p + 28)};
  l.tracks = {LoadU32LE(p + 32), LoadU32LE(p + 36)};
  l.conditions = {LoadU32LE(p + 40), LoadU32LE(p + 44)};
  // List A has no count in the header; it takes that of the entry table.
  l.listA = {LoadU32LE(p + 48), l.entries.count};
  l.listB = {LoadU32LE(p + 52), LoadU32LE(p + 56)};
  l.kinds = {LoadU32LE(p + 60), LoadU32LE(p + 64)};
  l.strings = LoadU32LE(p + 76);
  const uint32_t values = LoadU32LE(p + 68);
  for (const auto& [what, s, rec] : {std::tuple{"title table", l.titles, kSoundTheaterTitleSize},
                                     {"entry table", l.entries, kSoundTheaterEntrySize},
                                     {"track table", l.tracks, kSoundTheaterTrackSize},
                                     {"condition table", l.conditions, kSoundTheaterConditionSize},
                                     {"entry list A", l.listA, 4u},
                                     {"entry list B", l.listB, 4u},
                                     {"condition-kind list", l.kinds, 4u}}) {
    base::Status fits = CheckTable(what, s.offset, s.count, rec, size);
    if (!fits) return fits;
  }
  if (values > size) return base::Error::At("condition-value list lies outside the image", 68);
  // An offset equal to the size is refused here, unlike for the value list, since a string needs
  // at least its terminator.
  if (l.strings >= size) return base::Error::At("string area lies outside the image", 76);
  // The value list has no length of its own: it ends at the string area
  // when that follows it, else at the image's end.
  l.values = {values, uint32_t(((l.strings > values ? l.strings : size) - values) / 4)};
  for (uint32_t i = 0; i < l.titles.count; ++i) {
    // Offsets are computed in 64 bits. CheckTable has already shown that the whole record lies in
    // the image, so reading its fields is in bounds.
    const uint64_t at = l.titles.offset + uint64_t(i) * kSoundTheaterTitleSize;
    base::Status s = CheckString("title name", l.strings, U64(p + at, 4), p, size, at + 4);
    if (!s) return s;
  }
  for (uint32_t i = 0; i < l.entries.count; ++i) {
    const uint64_t at = l.entries.offset + uint64_t(i) * kSoundTheaterEntrySize;
    // Both string fields are checked now, so that the text getters can later return pointers
    // without looking for a terminator.
    for (const auto& [what, field] : {std::pair{"entry name", 4u}, {"entry pack label", 24u}}) {
      base::Status s = CheckString(what, l.strings, U64(p + at, field), p, size, at + field);
      if (!s) return s;
    }
  }
  // The index sorts one 64-bit key a track: the id (sign flipped, so that
  // the keys order as the ids do) above the track's index.
  std::vector<uint64_t> keys;
  keys.reserve(l.tracks.count);
  for (uint32_t i = 0; i < l.tracks.count; ++i) {
    const uint64_t at = l.tracks.offset + uint64_t(i) * kSoundTheaterTrackSize;
    for (const auto& [what, field] : {std::pair{"track name", 4u}, {"track sound label", 12u}}) {
      base::Status s = CheckString(what, l.strings, U64(p + at, field), p, size, at + field);
      if (!s) return s;
    }
    // Flipping the sign bit maps -1 to 0x7FFFFFFF and 0 to 0x80000000, so unsigned order equals
    // signed id order. The track index in the low half is carried along but not sorted by.
    keys.push_back(uint64_t(LoadU32LE(p + at) ^ 0x80000000u) << 32 | i);
  }
  SortByHighWord(&keys);
  l.index.reserve(keys.size());
  // Undoes the flip for the id and takes the low 32 bits as the track index. Tracks with equal ids
  // stay in table order.
  for (uint64_t k : keys) l.index.emplace_back(int32_t(uint32_t(k >> 32) ^ 0x80000000u), uint32_t(k));
  // Ownership moves only after all checks, and the caller's list is assigned last, so a refused
  // image leaves it untouched.
  l.image = std::move(image);
  l.size = size;
  l.bound = true;
  *out = std::move(l);
  return {};
}

// Unpacks entry 0 of a pack and binds entry 1 as the string table.
base::Status BindPack(const uint8_t* pack, size_t size) {
  // The reader gets a writable copy of the const input. The entry pointers below lead into it, so
  // it has to live until both entries have been used.
  std::vector<uint8_t> copy(pack, pack + size);
  if (!FPS4IsPack(copy.data(), copy.size())) return base::Error::At("not an FPS4 pack", 0);
  FPS4Reader reader;
  reader.Open(copy.data(), copy.size(), true);
  if (!reader.valid) {
    base::Status why = FPS4CheckHeader(copy.data(), copy.size());
    return why ? base::Error::At("pack header refused", 0) : why;
  }
  const auto* packed = static_cast<const uint8_t*>(reader.GetEntryData(0));
  const uint32_t packedSize = reader.GetEntrySize(0);
  if (!packed) return base::Error::At("entry 0 (the list image) is missing", 0);
  // The size is read and limited before any memory is requested, so a damaged header cannot cause
  // a huge allocation.
  base::Result<uint64_t> unpacked = CheckUnpackedSize(packed, packedSize);
  if (!unpacked) return unpacked.error();
  if (*unpacked > engine::kMaxUnpackedSize) return base::Error::At("list image is too large", 0);
  // Zero-filled and 1024 bytes larger than the image. Only the unpacked size goes on to BindImage,
  // so the spare bytes never count as part of the image.
  std::unique_ptr<uint8_t[]> image(new (std::nothrow) uint8_t[*unpacked + 1024]());
  if (!image) return base::Error::At("no memory for the list image", 0);
  const int result = Decompress(image.get(), *unpacked + 1024, packed, packedSize);
  if (result < 0)
    return base::Error::At(std::string("list image does not unpack: ") + engine::PackedResultText(result), 0);
  List list;
  base::Status bound = BindImage(std::move(image), size_t(*unpacked), &list);
  if (!bound) return bound;
  // The global list is replaced only after the new one was bound in full.
  gList = std::move(list);
  // The string table is optional: without it the indexed texts answer null.
  if (const auto* table = static_cast<const uint8_t*>(reader.GetEntryData(1)))
    gStrings.Load(table, reader.GetEntrySize(1), true);
  return {};
}

// Needs a failed status. Keeps the reason for SoundTheaterLastError and prints it.
void Refuse(const base::Status& why) {
  gLastError = why.error().ToString();
  DebugPrintf("sound theater: %s refused: %s\n", kSoundTheaterPath, gLastError.c_str());
}

}  // namespace

void SetSoundTheaterHooks(const SoundTheaterHooks& hooks) { gHooks = hooks; }
void SetSoundTheaterSound(const SoundTheaterSound& sound) { gSound = sound; }

// ---- life cycle ------------------------------------------------------------------

void SoundTheaterInit() {
  SoundTheaterUnload();
  gFile = 0;
  // A new start clears the saved bytes as well, which SoundTheaterUnload leaves alone.
  std::memset(gBlock, 0, sizeof gBlock);
  RegisterSaveBlock(
      "SoundTheater",
      [](int32_t op, const SaveBlockEntry* e, void* d, uint32_t s, uint64_t u) {
        return SoundTheaterSaveBlock(op, e, d, s, u);
      },
      kSoundTheaterBlockSize, 128, 0);
}

void SoundTheaterNop() {}

void SoundTheaterTerm() { SoundTheaterUnload(); }

// The result tells whether the request was accepted, not whether the list is good;
// SoundTheaterIsReady and SoundTheaterLastError tell that. A load already holding the handle makes
// a second call return false.
bool SoundTheaterLoad(bool wait) {
  if (FileHandleIsValid(&gFile)) return false;
  if (!FileHandle(&gFile, kSoundTheaterPath)) {
    gFile = 0;
    return false;
  }
  // Set before the request, since the completion can come within it.
  FileHandleSetCallback(&gFile, SoundTheaterOnLoaded);
  // The pack itself is not packed (its entries are): it is read as it is.
  const bool requested = FileHandleLoad(&gFile, wait);
  if (!requested) {
    FileHandleRelease(&gFile, false);
    gFile = 0;
  } else if (wait) {
    // If the callback has already run, gFile is 0 and this call returns at once; otherwise it does
    // the binding now, so a waiting caller finds the result ready.
    SoundTheaterOnLoaded(gFile);
  }
  return requested;
}

void SoundTheaterOnLoaded(uint64_t handle) {
  // The completion may come within the request itself: a handle already
  // taken (0) has nothing more to bind or refuse.
  if (handle == 0 || handle != gFile || FileHandleIsBusy(&handle) || gList.bound) return;
  // A null here means the read finished without data, which is refused like a damaged pack.
  const void* data = FileHandleHasData(&handle) ? FileHandleGetData(&handle) : nullptr;
  if (!data) {
    Refuse(base::Error::At("the file cannot be read", 0));
  } else {
    base::Status bound = BindPack(static_cast<const uint8_t*>(data), FileHandleGetSize(&handle, false));
    if (bound) {
      gLastError.clear();
      DebugPrintf("sound theater: %s loaded, %u tracks\n", kSoundTheaterPath, unsigned(gList.tracks.count));
    } else {
      Refuse(bound);
    }
  }
  // The data belongs to the handle, so it is released only after BindPack has finished with it.
  // This happens on success and on refusal, so a failed load can be requested again.
  FileHandleRelease(&gFile, false);
  gFile = 0;
}

bool SoundTheaterIsBusy() { return FileHandleIsValid(&gFile) && FileHandleIsBusy(&gFile); }

// A bound list does not answer while a request is still busy.
bool SoundTheaterIsReady() { return gList.bound && !SoundTheaterIsBusy(); }

void SoundTheaterUnload() {
  if (FileHandleIsValid(&gFile)) {
    // A running read is cancelled before its handle is given up.
    if (FileHandleIsBusy(&gFile)) FileHandleCancel(&gFile);
    FileHandleRelease(&gFile, false);
  }
  gFile = 0;
  if (gStrings.IsLoaded() || gStrings.IsBusy()) gStrings.Unload();
  // Frees the image, so string pointers handed out earlier are no longer valid.
  gList = List{};
}

base::Status SoundTheaterLoadPack(const uint8_t* pack, size_t size) {
  // The old list goes first, so a refused pack leaves no list bound.
  SoundTheaterUnload();
  if (!pack) return base::Error::At("no pack", 0);
  base::Status bound = BindPack(pack, size);
  if (bound)
    gLastError.clear();
  else
    Refuse(bound);
  return bound;
}

const std::string& SoundTheaterLastError() { return gLastError; }

// ---- the save block --------------------------------------------------------------

uint8_t* SoundTheaterSaveBlock() { return gBlock; }

// Operation 0 clears the block, 1 reads it from the stored data and 2 writes it out. Other
// operations change nothing and still report success.
bool SoundTheaterSaveBlock(int32_t op, const SaveBlockEntry*, void* data, uint32_t size, uint64_t) {
  switch (op) {
    case 0: std::memset(gBlock, 0, sizeof gBlock); break;
    case 1: {
      // A stored block shorter than the block fills what it has.
      const uint32_t n = data ? std::min(size, kSoundTheaterBlockSize) : 0;
      // Clearing first leaves zeros behind a short stored block, and a full block of zeros when
      // there is no data at all.
      std::memset(gBlock, 0, sizeof gBlock);
      if (n) std::memcpy(gBlock, data, n);
      break;
    }
    case 2:
      // A smaller destination gets only the front of the block; in a larger one the bytes past the
      // block are not touched.
      if (data) std::memcpy(data, gBlock, std::min(size, kSoundTheaterBlockSize));
      break;
    default: break;
  }
  return true;
}

// ---- counts and records ------------------------------------------------------------

uint32_t SoundTheaterGetCount(int32_t kind) {
  if (!SoundTheaterIsReady()) return 0;
  switch (kind) {
    case 1: return gList.titles.count;
    case 2: return gList.entries.count;
    case 3: return gList.tracks.count;
    case 4: return gList.conditions.count;
    case 5: return gList.listB.count;
    case 6: return gList.kinds.count;
    // A constant, not taken from the list, yet still 0 until the list is ready.
    case 7: return kSoundTheaterPositions;
    default: return 0;
  }
}

int32_t SoundTheaterGetTitleEntryA(int32_t title, int32_t j) {
  const uint8_t* t = SoundTheaterIsReady() ? Title(title) : nullptr;
  // The title gives a start and a count in list A, and j counts from that start.
  if (!t || j < 0 || uint32_t(j) >= U32(t, 24)) return 0;
  // The sum is made in 64 bits: a start near 2^32 plus j stays outside the list instead of
  // wrapping to its front.
  return ListValue(gList.listA, int64_t(U32(t, 20)) + j);
}

int32_t SoundTheaterGetTitleEntryB(int32_t title, int32_t j) {
  const uint8_t* t = SoundTheaterIsReady() ? Title(title) : nullptr;
  if (!t || j < 0 || uint32_t(j) >= U32(t, 32)) return 0;
  // The same scheme as list A, with the start at offset 28 and the count at 32.
  return ListValue(gList.listB, int64_t(U32(t, 28)) + j);
}

// An entry owns a run of tracks: the first index at offset 40, the length at 44. The result is the
// track's id, not its index, and 0 when there is none.
int32_t SoundTheaterGetEntryTrack(int32_t entry, int32_t j) {
  const uint8_t* e = SoundTheaterIsReady() ? Entry(entry) : nullptr;
  if (!e || j < 0 || uint32_t(j) >= U32(e, 44)) return 0;
  const uint8_t* t = TrackAt(int64_t(U32(e, 40)) + j);
  return t ? I32(t, 0) : 0;
}

// Binary search over the sorted index. Ids are signed and negative ones are refused up front.
// Where several tracks share an id, the one the halving meets first is returned, which need not be
// the first in the table.
int32_t SoundTheaterFindTrackIndex(int32_t id) {
  if (!SoundTheaterIsReady() || id < 0 || gList.index.empty()) return -1;
  // Signed bounds let high drop to -1 when the id is below all stored ones, which ends the loop.
  int64_t low = 0, high = int64_t(gList.index.size()) - 1;
  while (low <= high) {
    const int64_t middle = (low + high) / 2;
    const int32_t at = gList.index[size_t(middle)].first;
    if (at < id) {
      low = middle + 1;
    } else if (at == id) {
      const uint32_t i = gList.index[size_t(middle)].second;
      return i < gList.tracks.count ? int32_t(i) : -1;
    } else {
      high = middle - 1;
    }
  }
  return -1;
}

bool SoundTheaterHasTrack(int32_t id) { return SoundTheaterFindTrackIndex(id) >= 0; }

// Kind 1 answers 1 for an existing title, so it serves as an existence test. Other kinds read a
// field, and 0 also stands for an unknown kind or title.
int32_t SoundTheaterGetTitleValue(int32_t title, int32_t kind) {
  const uint8_t* t = SoundTheaterIsReady() ? Title(title) : nullptr;
  if (!t) return 0;
  switch (kind) {
    case 1: return 1;
    case 2: return I32(t, 0);
    case 3: return I32(t, 12);
    case 5: return I32(t, 20);
    case 6: return I32(t, 24);
    case 7: return I32(t, 28);
    case 8: return I32(t, 32);
    default: return 0;
  }
}

int32_t SoundTheaterGetEntryValue(int32_t entry, int32_t kind) {
  const uint8_t* e = SoundTheaterIsReady() ? Entry(entry) : nullptr;
  if (!e) return 0;
  const uint32_t flags = U32(e, 36);
  switch (kind) {
    case 1: return 1;
    case 2: return I32(e, 0);
    case 3: return I32(e, 12);
    case 4: return I32(e, 16);
    case 5: return I32(e, 20);
    case 6: return I32(e, 32);
    case 7: return int32_t(flags);
    case 8:
    case 9:
    case 10:
    case 11:
    // Kinds 8 to 12 pick flag bits 0 to 4: with flags 6, kinds 9 and 10 give 1 and the others 0.
    case 12: return int32_t((flags >> (kind - 8)) & 1);
    case 13: return I32(e, 40);
    case 14: return I32(e, 44);
    case 15: return I32(e, 48);
    case 16: return I32(e, 48) > 0 ? 1 : 0;
    case 17: return I32(e, 52);
    case 18: return I32(e, 56);
    case 19: return I32(e, 64);
    case 20: return I32(e, 68);
    default: return 0;
  }
}

// Takes a track id, where the title and entry getters take table positions.
int32_t SoundTheaterGetTrackValue(int32_t id, int32_t kind) {
  const uint8_t* t = FindTrack(id);
  if (!t) return 0;
  switch (kind) {
    case 1: return 1;
    case 2: return I32(t, 0);
    case 3: return I32(t, 20);
    case 4: return I32(t, 24);
    case 5: return I32(t, 28);
    case 6: return I32(t, 28) > 0 ? 1 : 0;
    case 7: return I32(t, 32);
    case 8: return I32(t, 32) & 1;
    case 9: return I32(t, 36);
    case 10: return I32(t, 40);
    case 11: return I32(t, 44);
    case 12: return I32(t, 48);
    case 13: return I32(t, 52);
    case 14: return SoundTheaterGetTrackKind(id);
    default: return 0;
  }
}

int32_t SoundTheaterGetTitleValue2(int32_t title, int32_t kind) { return SoundTheaterGetTitleValue(title, kind); }
int32_t SoundTheaterGetEntryValue2(int32_t entry, int32_t kind) { return SoundTheaterGetEntryValue(entry, kind); }
int32_t SoundTheaterGetTrackValue2(int32_t id, int32_t kind) { return SoundTheaterGetTrackValue(id, kind); }

// ---- texts -----------------------------------------------------------------------

const char* SoundTheaterResolveString(uint64_t offset) {
  const char* s = SoundTheaterIsReady() ? StringAt(offset) : nullptr;
  return s ? s : "ERROR";
}

const char* SoundTheaterGetString(int32_t i) {
  // The list can be ready without its optional string table, so both are checked.
  if (i < 0 || !SoundTheaterIsReady() || !gStrings.IsLoaded()) return nullptr;
  return gStrings.GetRowText(i);
}

const char* SoundTheaterGetTitleText(int32_t title, int32_t kind) {
  const uint8_t* t = SoundTheaterIsReady() ? Title(title) : nullptr;
  if (!t) return nullptr;
  switch (kind) {
    case 1: return StringAt(U64(t, 4));
    case 2: return Text(I32(t, 12));
    default: return nullptr;
  }
}

const char* SoundTheaterGetEntryText(int32_t entry, int32_t kind) {
  const uint8_t* e = SoundTheaterIsReady() ? Entry(entry) : nullptr;
  if (!e) return nullptr;
  switch (kind) {
    case 1: return StringAt(U64(e, 4));
    case 2: return Text(I32(e, 16));
    case 3: return Text(I32(e, 20));
    case 4: return StringAt(U64(e, 24));
    case 5: return Text(I32(e, 48));
    default: return nullptr;
  }
}

const char* SoundTheaterGetTrackText(int32_t id, int32_t kind) {
  const uint8_t* t = FindTrack(id);
  if (!t) return nullptr;
  switch (kind) {
    case 1: return StringAt(U64(t, 4));
    case 2: return StringAt(U64(t, 12));
    case 3:
    case 4: {
      // The value at 24 or 28 has two meanings. Flag bit 1 of the track's entry makes it a row of
      // the pack's own string table, where row 0 is valid; otherwise it is a dictionary id, where
      // 0 means no text.
      const int32_t value = I32(t, kind == 3 ? 24 : 28);
      const uint8_t* e = Entry(U32(t, 20));
      if (e && (U32(e, 36) & 2)) return SoundTheaterGetString(value);
      return Text(value);
    }
    default: return nullptr;
  }
}

// ---- kinds and availability ------------------------------------------------------

int32_t SoundTheaterGetTrackKind(int32_t id) {
  const uint8_t* t = FindTrack(id);
  const uint8_t* e = t ? Entry(U32(t, 20)) : nullptr;
  const uint8_t* title = e ? Title(U32(e, 12)) : nullptr;
  return title ? I32(title, 0) : -1;
}

bool SoundTheaterIsTrackKind0(int32_t id) { return SoundTheaterGetTrackKind(id) == 0; }
bool SoundTheaterIsTrackKind1(int32_t id) { return SoundTheaterGetTrackKind(id) == 1; }
bool SoundTheaterIsTrackKind2(int32_t id) { return SoundTheaterGetTrackKind(id) == 2; }

bool SoundTheaterTestCondition(int32_t kind, int32_t value, int32_t character) {
  // Kind 0 or a value of 0 or less means no condition, so it passes.
  if (kind == 0 || value <= 0) return true;
  switch (kind) {
    // Compared as unsigned. Without the hook the story value is 0, and since value is above 0
    // here, the condition fails.
    case 1: return uint32_t(gHooks.storyValue ? gHooks.storyValue() : 0) >= uint32_t(value);
    case 2: return gHooks.gameFlagBit && gHooks.gameFlagBit(value);
    case 3: {
      // Only characters 1 to 9 are looked up; a condition of this kind fails for all others.
      if (character < 1 || character > 9) return false;
      const CPCStatus* pc = GetGameData().GetPCStatus(character);
      return pc && pc->GetArtsUseCount(value) != 0;
    }
    case 5: return GetGameData().TestResultVoiceFlag(value);
    // Kinds not handled above pass rather than lock the entry.
    default: return true;
  }
}

bool SoundTheaterIsEntryOpen(int32_t entry) {
  const uint8_t* e = SoundTheaterIsReady() ? Entry(entry) : nullptr;
  if (!e) return false;
  // Flag bit 2 keeps the entry closed until the clear flag is set.
  if ((U32(e, 36) & 4) && GetGameData().GetClearFlag() == 0) return false;
  const uint32_t first = U32(e, 52), count = U32(e, 56);
  const int32_t character = I32(e, 60);
  // Positions past the condition table are skipped: the walk ends there.
  const uint64_t end = std::min<uint64_t>(uint64_t(first) + count, gList.conditions.count);
  // With first 5, count 10 and 8 conditions, end is 8 and positions 5 to 7 are tested. If first is
  // already past the table, the loop does not run and the entry is open.
  for (uint64_t i = first; i < end; ++i) {
    const uint8_t* c = Condition(int64_t(i));
    if (!c) continue;
    // The kind is a 16-bit little-endian number in the first two bytes; the value follows at
    // offset 4. All conditions have to hold.
    if (!SoundTheaterTestCondition(int32_t(c[0] | c[1] << 8), I32(c, 4), character)) return false;
  }
  return true;
}

bool SoundTheaterIsTrackOpen(int32_t id) {
  const uint8_t* t = FindTrack(id);
  if (!t) return false;
  const uint32_t entryIndex = U32(t, 20);
  const uint8_t* e = Entry(entryIndex);
  // A track is never open while its entry is closed, so the entry's own conditions come first.
  if (!e || !SoundTheaterIsEntryOpen(int32_t(entryIndex))) return false;
  const bool cleared = GetGameData().GetClearFlag() != 0;
  // Both the entry (bit 3) and the track (bit 1) can demand the clear flag for its tracks. This is
  // separate from bit 2, which closes the entry itself.
  if ((U32(e, 36) & 8) && !cleared) return false;
  if ((U32(t, 32) & 2) && !cleared) return false;
  // The kinds belong to the entry and are shared by its tracks, while each track brings its own
  // values. Position k of one list is paired with position k of the other.
  const uint32_t kindsAt = U32(e, 64), perTrack = U32(e, 68), valuesAt = U32(t, 48);
  const int32_t character = I32(e, 60);
  for (uint64_t k = 0; k < perTrack; ++k) {
    // A position outside its list fails.
    if (!InList(gList.kinds, int64_t(kindsAt + k)) || !InList(gList.values, int64_t(valuesAt + k))) return false;
    if (!SoundTheaterTestCondition(ListValue(gList.kinds, int64_t(kindsAt + k)),
                                   ListValue(gList.values, int64_t(valuesAt + k)), character))
      return false;
  }
  return true;
}

// ---- playback --------------------------------------------------------------------

bool SoundTheaterStartTrack(int32_t id, bool cutPrevious) {
  // Availability is checked here too, so a caller cannot start a closed track by its id.
  if (!SoundTheaterIsTrackOpen(id)) return false;
  const uint8_t* t = FindTrack(id);
  const char* label = t ? StringAt(U64(t, 12)) : nullptr;
  if (!label) return false;
  const uint8_t* e = Entry(U32(t, 20));
  const char* pack = e ? StringAt(U64(e, 24)) : nullptr;
  // An empty label or "NULL" in any case means that the track needs no voice pack change.
  if (pack && pack[0] && strcasecmp(pack, "NULL") != 0) {
    for (int32_t n = 1; n <= 10; ++n) {
      char name[32];
      std::snprintf(name, sizeof name, "STP_STREAM_PACK_VOSCE%02d", int(n));
      if (strcasecmp(pack, name) == 0) {
        // The number is shifted by one: a label ending in VOSCE03 matches at n = 3 and asks for
        // pack 4. The request comes before the play call below. Labels that match none of the ten
        // names change nothing.
        Sound().changeVoicePack(1, n + 1, 3, nullptr);
        break;
      }
    }
  }
  switch (SoundTheaterGetTrackKind(id)) {
    case 0:
      if (cutPrevious)
        Sound().playMusicFade(label, 0, 95.0f);
      else
        Sound().playMusic(label, 0, 95.0f);
      break;
    case 1:
    case 2: Sound().playVoice(0, label, 0); break;
    default: break;
  }
  // True means that the track was open and had a label; what the sound services answer is not
  // passed on.
  return true;
}

// Works without an availability check, so a track can still be ended after it has closed. The fade
// applies to music only.
bool SoundTheaterEndTrack(int32_t id, int32_t fade) {
  const int32_t kind = SoundTheaterGetTrackKind(id);
  if (!FindTrack(id)) return false;
  if (kind == 0) Sound().stopMusic(fade);
  if (kind == 1 || kind == 2) Sound().stopVoice(0);
  return true;
}

bool SoundTheaterIsTrackPlaying(int32_t id) {
  const uint8_t* t = FindTrack(id);
  const char* label = t ? StringAt(U64(t, 12)) : nullptr;
  if (!label) return false;
  switch (SoundTheaterGetTrackKind(id)) {
    // Music that is playing under another label does not count as this track.
    case 0: return Sound().isMusicPlaying() && Sound().isMusicLabel(label);
    case 1:
    case 2: return Sound().isVoicePlaying(0) && Sound().isVoiceKeyInUse(0);
    default: return false;
  }
}

// For an existing voice track this does nothing and still returns true; false means only that the
// id is unknown.
bool SoundTheaterPauseMusic(int32_t id, int32_t) {
  if (!FindTrack(id)) return false;
  if (SoundTheaterGetTrackKind(id) == 0) Sound().pauseMusic();
  return true;
}

bool SoundTheaterResumeMusic(int32_t id, int32_t) {
  if (!FindTrack(id)) return false;
  if (SoundTheaterGetTrackKind(id) == 0) Sound().resumeMusic();
  return true;
}

// An unknown id has kind -1 and so gives false without asking the music player.
bool SoundTheaterIsMusicPaused(int32_t id) { return SoundTheaterGetTrackKind(id) == 0 && Sound().isMusicPaused(); }

bool SoundTheaterSetMusicVolume(int32_t id, int32_t volume, int32_t time) {
  if (!FindTrack(id)) return false;
  if (SoundTheaterGetTrackKind(id) == 0) Sound().setMusicVolume(float(volume), time);
  return true;
}

void SoundTheaterStopAll(int32_t fade) {
  // Needs no list or track id, so it also works after the list was unloaded.
  Sound().stopAllMusic(fade);
  Sound().stopAllVoices();
}

// ---- categories ------------------------------------------------------------------

int32_t SoundTheaterGetCategoryId(int32_t index) { return index >= 0 && index < 8 ? -index : 0; }

// The reverse of SoundTheaterGetCategoryId: -3 gives 3, while an unknown id such as 3 or -8 falls
// back to 0.
int32_t SoundTheaterGetCategoryIndex(int32_t id) {
  for (int32_t i = 0; i < 8; ++i)
    if (-i == id) return i;
  return 0;
}

// Here an index outside the range gives -1, so it can be told from category 0, whose name id is 0.
int32_t SoundTheaterGetCategoryNameId(int32_t index) { return index >= 0 && index < 8 ? kCategoryNames[index] : -1; }
