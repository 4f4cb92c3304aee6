// The save and load flow: the save information record, the slot list and
// its scan, and the access machine of the save and load menus.
#include "game/save/flow/save_flow.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <tuple>

#include "base/bytes.h"
#include "engine/file/load_file.h"
#include "engine/packed.h"
#include "engine/sysflag.h"
#include "field/event/event_system.h"
#include "field/map/field_system.h"
#include "game/save/play_data_manager.h"
#include "game/save/save_image.h"
#include "game/state/game_data.h"

namespace {

using namespace game::save;

// The place text of a slot written by an older version.
constexpr char kReloadNotice[] = "古いのでロードし直してください";

SaveInfoSources gSources;
void (*gStateReport)(bool loaded) = nullptr;
SaveInfo gSaveInfo;
// Shared by both directions: SaveGame writes it and StartSave copies it into the file, while
// ApplyLoadedFile swaps a read image in and LoadGame hands that to the blocks.
std::vector<uint8_t> gImage;
uint32_t gImageUsed = 0;
bool gImageReady = false;  // the last SaveGame wrote a whole image
bool gLoadSkip = false;
bool gRefreshedOnce = false;
CMemoryCardData gCardData;
CMemoryCardAccess gSaveAccess(1);
CMemoryCardAccess gLoadAccess(2);

const char* TextById(uint32_t id) { return gSources.textById ? gSources.textById(id) : nullptr; }

int64_t Now() { return gSources.now ? gSources.now() : int64_t(std::time(nullptr)); }

void CopyCut(char* out, size_t size, const char* text) {
  if (!size) return;
  std::snprintf(out, size, "%s", text ? text : "");
}

void EncodeMember(int32_t character, SaveInfoMember* m) {
  SaveInfoMember source{};
  if (gSources.member) gSources.member(character, &source);
  *m = source;
  // Set after the copy so that the source callback cannot change which character the record names.
  m->character = character;
  std::memset(m->name, 0, sizeof m->name);
  const int32_t story = gSources.storyValue ? gSources.storyValue() : 0;
  // Characters 1, 2 and 3 give ids 20000, 20003 and 20006. Character 2 switches to 20005 once the
  // story value is 1050010 or more.
  const uint32_t nameId = (character == 2 && story > 1050009) ? 20005u : uint32_t(19997 + 3 * character);
  const uint32_t range[1][2] = {{nameId, nameId}};
  // One byte longer than the source field, so a name that fills all 32 bytes still ends in a NUL
  // for the comparison.
  char name[sizeof source.name + 1] = {};
  std::memcpy(name, source.name, sizeof source.name);
  EncodeTextRef(name, m->name, sizeof m->name, range, 1);
}

// The local date and time of a time stamp, for ordering.
std::tuple<int, int, int, int, int, int> LocalOf(int64_t stamp) {
  const std::time_t t = std::time_t(stamp);
  const std::tm* tm = std::localtime(&t);
  // A stamp that cannot be converted gives all zeros, which orders before every date from 1900 on
  // because a real day of the month starts at 1.
  if (!tm) return {0, 0, 0, 0, 0, 0};
  return {tm->tm_year, tm->tm_mon, tm->tm_mday, tm->tm_hour, tm->tm_min, tm->tm_sec};
}

}  // namespace

namespace game::save {

void SetSaveInfoSources(const SaveInfoSources& sources) { gSources = sources; }
void SetSaveStateReport(void (*report)(bool loaded)) { gStateReport = report; }

void EncodeTextRef(const char* text, char* out, size_t size, const uint32_t (*ranges)[2], int rangeCount) {
  if (!out || !size) return;
  std::memset(out, 0, size);
  if (!text) return;
  int64_t found = -1;
  for (int r = 0; r < rangeCount; ++r) {
    // Both ends are inclusive: {70000, 70595} tries 596 ids. The break below leaves only this
    // inner loop, so later ranges are still searched.
    for (uint32_t id = ranges[r][0]; id <= ranges[r][1]; ++id) {
      const char* candidate = TextById(id);
      // An empty text is never turned into a reference, even if some id has an empty text too.
      if (candidate && *text && std::strcmp(candidate, text) == 0) {
        found = id;
        break;
      }
    }
  }
  if (found < 0) {
    CopyCut(out, size, text);
    return;
  }
  std::snprintf(out, size, "\x0B%lld", static_cast<long long>(found));
}

namespace {

// The check word stated at +4 against the contents; a stated 0 passes.
base::Status CheckWordMatches(const uint8_t* file, size_t size) {
  // Reads without a bounds check: both callers have already made sure that the header and the
  // record are present.
  const uint32_t stated = base::LoadU32LE(file + 4);
  if (stated == 0 || stated == SaveFileCheckWord(file, size)) return {};
  return base::Error::At("check word does not match the file's contents", 4);
}

}  // namespace

// On failure `info` and `imageSize` are untouched, but `image` may already be overwritten, since
// the layout can only be checked after unpacking. Callers that must keep their old image pass a
// scratch buffer.
base::Status ParseSaveFile(const uint8_t* file, size_t size, SaveInfo* info, uint8_t* image, size_t imageCapacity,
                           uint32_t* imageSize) {
  base::ByteReader r(file, size);
  const uint32_t version = r.U32("version");
  r.U32("check word");
  const uint32_t infoSize = r.U32("information size");
  const uint32_t storedSize = r.U32("image size");
  if (!r.ok()) return base::Error::From(r.error());
  // Stricter than the slot scan, which accepts a shorter record and zeroes its missing tail. A
  // file stating 535 is therefore listed as valid and fails only when it is loaded.
  if (infoSize != kSaveInfoSize)
    return base::Error::At("information size " + std::to_string(infoSize) + " is not 536", 8);
  if (size > CMemoryCardData::kMaxFile()) return base::Error::At("file larger than a save file can be", 0);
  SaveInfo record{};
  if (!r.Bytes(&record, kSaveInfoSize, "information record")) return base::Error::From(r.error());
  // Measured after the record was consumed, so it compares with the bytes behind the 552-byte
  // head. Extra bytes after the image are accepted.
  if (storedSize > r.remaining()) return base::Error::At("image size beyond the end of the file", 12);
  if (base::Status c = CheckWordMatches(file, size); !c.ok()) return c;
  const uint8_t* stored = file + kSaveHeadSize;
  uint32_t used = 0;
  if (IsKwzcHeader(stored, storedSize)) {
    base::Result<uint64_t> unpacked = CheckUnpackedSize(stored, storedSize);
    if (!unpacked.ok()) return unpacked.error();
    // Compared as 64 bits and before unpacking, so an oversized container is turned away without
    // touching the buffer.
    if (*unpacked > imageCapacity)
      return base::Error::At("packed image unpacks beyond the image buffer", kSaveHeadSize);
    const int rc = Decompress(image, imageCapacity, stored, storedSize);
    if (rc < 0) return base::Error::At("packed image does not unpack (" + std::to_string(rc) + ")", kSaveHeadSize);
    used = uint32_t(*unpacked);
  } else {
    if (storedSize > imageCapacity) return base::Error::At("image larger than the image buffer", 12);
    std::memcpy(image, stored, storedSize);
    used = storedSize;
  }
  base::Result<ImageLayout> layout = CheckSaveImage(image, used);
  if (!layout.ok()) {
    base::Error e = layout.error();
    e.what = "save image: " + e.what;
    e.offset += kSaveHeadSize;
    return e;
  }
  (void)version;
  *info = record;
  *imageSize = used;
  return {};
}

base::Status CheckScannedSaveFile(const uint8_t* read, size_t readSize, int64_t length) {
  if (read == nullptr || readSize < kSaveHeadSize) return base::Error::At("file shorter than its header", 0);
  const uint32_t stated = base::LoadU32LE(read + 12);
  // Added in 64 bits so that a stated size near 4 GiB cannot wrap to a small one. For an image of
  // 838320 bytes the whole is 838872, and a file cut to 600000 fails below.
  const uint64_t whole = uint64_t(kSaveHeadSize) + stated;
  if (length < 0 || uint64_t(length) < whole)
    return base::Error::At("file cut short (" + std::to_string(length) + " of " + std::to_string(whole) + " bytes)",
                           size_t(std::max<int64_t>(length, 0)));
  // A file larger than the read buffer passes on its length alone; its check word and image are
  // examined when it is loaded.
  if (whole > readSize) return {};
  // The file read whole: its check word, then its image's layout (a packed
  // one, its container header).
  if (base::Status c = CheckWordMatches(read, readSize); !c.ok()) return c;
  const uint8_t* image = read + kSaveHeadSize;
  if (IsKwzcHeader(image, stated)) {
    // The image is not unpacked here, so a container that unpacks beyond the image buffer still
    // lists as valid and fails in ParseSaveFile.
    base::Result<uint64_t> unpacked = CheckUnpackedSize(image, stated);
    if (!unpacked.ok()) return unpacked.error();
    return {};
  }
  base::Result<ImageLayout> layout = CheckSaveImage(image, stated);
  if (layout.ok()) return {};
  base::Error e = layout.error();
  e.what = "save image: " + e.what;
  // The layout check counts from the start of the image; the logged offset counts from the start
  // of the file.
  e.offset += kSaveHeadSize;
  return e;
}

}  // namespace game::save

// --- The slot list ----------------------------------------------------------

void CMemoryCardData::Init(uint32_t imageSize) {
  imageSize_ = imageSize;
  fileBuffer_.assign(FileSize(), 0);
  std::memset(headers_, 0, sizeof headers_);
  std::memset(infos_, 0, sizeof infos_);
  for (int32_t& s : status_) s = kSaveSlotEmpty;
  scanPosition = 0;
  readInFlight = false;
  listComplete = false;
}

const SaveInfo* CMemoryCardData::GetSlot(int slot) const {
  // While a scan runs, slots below scanPosition can already be read; the rest stay hidden, because
  // their records may date from the previous scan.
  if (slot < 0 || slot >= kSaveSlots || (!listComplete && slot >= scanPosition)) return nullptr;
  return status_[slot] == kSaveSlotValid ? &infos_[slot] : nullptr;
}

int32_t CMemoryCardData::GetSlotStatus(int slot) const {
  // Unlike GetSlot this does not look at the scan's progress, so during a rescan a slot not yet
  // reached reports its earlier status.
  return slot >= 0 && slot < kSaveSlots ? status_[slot] : kSaveSlotEmpty;
}

// Each call finishes the read started by the previous one, then passes over empty slots until it
// can start the next read. At most one read is in flight, and the storage must be idle on entry,
// which CMemoryCardAccess::Update ensures by returning early while it is busy.
bool CMemoryCardData::ScanStep() {
  if (listComplete) return true;
  if (readInFlight) {
    if (scanPosition < kSaveSlots) {
      if (GetSaveStorageResult() == KW::CPlayDataManager::kSuccess && CheckScannedFile(scanPosition)) {
        CheckSlotHeader(scanPosition);
        status_[scanPosition] = kSaveSlotValid;
      } else {
        status_[scanPosition] = kSaveSlotDamaged;
      }
    }
    ++scanPosition;
    readInFlight = false;
  }
  for (; scanPosition < kSaveSlots; ++scanPosition) {
    if (HasSaveFile(0, scanPosition)) {
      // The whole file up to the storage's read buffer (a file under the
      // header's size fails its read).
      const int64_t length = SaveFileLength(0, scanPosition);
      scanLength_ = length;
      // Never under 552 bytes, so the header copy in CheckScannedFile stays inside the buffer. A
      // 551-byte file, or one that is gone (-1), is asked for 552 bytes.
      scanFile_.resize(size_t(std::clamp<int64_t>(length, kSaveHeadSize, KW::CPlayDataManager::kReadBufferSize)));
      StartSaveRead(0, scanPosition, scanFile_.data(), uint32_t(scanFile_.size()));
      readInFlight = true;
      return false;
    }
    status_[scanPosition] = kSaveSlotEmpty;
  }
  // listComplete is left for state 7 of the access machine to set. Until then scanPosition stays
  // at 99 and further calls simply return true again.
  return true;
}

bool CMemoryCardData::CheckScannedFile(int slot) {
  std::memcpy(headers_[slot], scanFile_.data(), kSaveHeadSize);
  base::Status s = CheckScannedSaveFile(scanFile_.data(), scanFile_.size(), scanLength_);
  if (s.ok()) return true;
  char name[32];
  MakeSaveFileName(name, sizeof name, 0, slot);
  base::Error e = s.error();
  DebugPrintf("save scan: %s\n", e.In(name).ToString().c_str());
  return false;
}

void CMemoryCardData::CheckSlotHeader(int slot) {
  if (slot < 0 || slot >= kSaveSlots) return;
  uint8_t* h = headers_[slot];
  const uint32_t version = base::LoadU32LE(h);
  const uint32_t infoSize = base::LoadU32LE(h + 8);
  // A record of 24 bytes keeps the fields up to maxHits; the 512 bytes from place on are cleared,
  // so that image bytes are not shown as slot information.
  if (infoSize < kSaveInfoSize) std::memset(h + kSaveHeaderSize + infoSize, 0, kSaveInfoSize - infoSize);
  std::memcpy(&infos_[slot], h + kSaveHeaderSize, kSaveInfoSize);
  if (version < kSaveFileVersion) {
    std::memset(infos_[slot].place, 0, sizeof infos_[slot].place);
    CopyCut(infos_[slot].place, sizeof infos_[slot].place, kReloadNotice);
    // The kept header gets the notice as well, so both copies in memory agree. The file itself is
    // not changed.
    std::memcpy(h + kSaveHeaderSize + offsetof(SaveInfo, place), infos_[slot].place, sizeof infos_[slot].place);
  }
}

void CMemoryCardData::StartSave(int slot) {
  // Also brings the buffer back to this game's file size after ApplyLoadedFile may have grown it
  // for a larger file.
  fileBuffer_.assign(FileSize(), 0);
  uint8_t* f = fileBuffer_.data();
  base::StoreU32LE(f, kSaveFileVersion);
  base::StoreU32LE(f + 8, kSaveInfoSize);
  base::StoreU32LE(f + 12, imageSize_);
  std::memcpy(f + kSaveHeaderSize, &gSaveInfo, kSaveInfoSize);
  std::memcpy(f + kSaveHeadSize, gImage.data(), imageSize_);
  // Computed last because it covers the record and the image, which must both be in place.
  base::StoreU32LE(f + 4, SaveFileCheckWord(f, fileBuffer_.size()));
  StartSaveWrite(slot, fileBuffer_.data(), uint32_t(fileBuffer_.size()));
}

void CMemoryCardData::CommitSave(int slot) {
  if (slot < 0 || slot >= kSaveSlots || fileBuffer_.size() < kSaveHeadSize) return;
  // Takes the header from the buffer StartSave filled instead of reading the file back, so the
  // buffer must not change between the two calls.
  std::memcpy(headers_[slot], fileBuffer_.data(), kSaveHeadSize);
  std::memcpy(&infos_[slot], fileBuffer_.data() + kSaveHeaderSize, kSaveInfoSize);
  status_[slot] = kSaveSlotValid;
}

base::Status CMemoryCardData::ApplyLoadedFile(std::vector<uint8_t> file) {
  if (file.size() > kMaxFile()) return base::Error::At("file larger than a save file can be", 0);
  // A larger file than ours may hold a larger image: the buffers grow to fit.
  if (file.size() > fileBuffer_.size()) {
    fileBuffer_.resize(file.size());
    // Init leaves fileBuffer_ with at least the head's size, so this subtraction cannot go below
    // zero. A packed file that is no larger than the buffer does not grow gImage, and its unpacked
    // image has to fit the present size.
    if (gImage.size() < file.size() - kSaveHeadSize) gImage.resize(file.size() - kSaveHeadSize);
  }
  // Parsed into a scratch image and record, so a damaged file leaves gSaveInfo, gImage and
  // gImageUsed as they were.
  std::vector<uint8_t> image(gImage.size(), 0);
  SaveInfo info{};
  uint32_t used = 0;
  base::Status s = ParseSaveFile(file.data(), file.size(), &info, image.data(), image.size(), &used);
  if (!s.ok()) return s;
  std::fill(fileBuffer_.begin(), fileBuffer_.end(), 0);
  std::memcpy(fileBuffer_.data(), file.data(), kSaveHeadSize);
  gSaveInfo = info;
  gImage.swap(image);
  gImageUsed = used;
  return {};
}

// --- The access machine -----------------------------------------------------

void CMemoryCardAccess::Start(int mode) {
  (void)mode;
  // The argument has no effect: the kind given at construction decides between saving (1) and
  // loading (2).
  mode_ = kind_;
  slot_ = 0;
  enoughSpace_ = false;
  state_ = 2;
}

// 838872 bytes round up to 52 units of 16384, which is 851968.
uint32_t CMemoryCardAccess::GetRequiredSize() { return (gCardData.FileSize() + 16383u) / 16384u * 16384u; }

int CMemoryCardAccess::Update() {
  if (GetSaveStorageState() != 0) return 1;
  const int s = state_;
  // States 12 to 14 are left out, so neither a stale list nor Reset breaks off a save or load
  // under way.
  if ((s >= 4 && s <= 11) || (s >= 15 && s <= 17)) {
    if (IsSaveListStale()) state_ = 2;
    if (restart_) {
      restart_ = false;
      state_ = 2;
    }
  }
  CMemoryCardData& data = gCardData;
  switch (s) {
    case 2: state_ = 3; break;
    case 3:
      // Slot records gathered from an outdated file list cannot be reused, so this forces a new
      // scan.
      if (IsSaveListStale()) data.listComplete = false;
      SaveStorageRequest(2);
      state_ = 4;
      break;
    case 4:
      if (GetSaveStorageResult() != KW::CPlayDataManager::kSuccess) {
        state_ = 17;
        break;
      }
      enoughSpace_ = HasFreeDiskSpace(SaveStorageSize(GetRequiredSize()));
      if (data.listComplete) {
        countdown_ = 0;
        state_ = 6;
      } else {
        countdown_ = 30;
        state_ = 5;
      }
      break;
    case 5:
      if (!data.listComplete) {
        data.scanPosition = 0;
        data.readInFlight = false;
      }
      data.listComplete = false;
      state_ = 6;
      break;
    case 6:
      // The countdown only drops on calls where the scan is done. Starting at 30 it takes 31 such
      // calls to fall below 0; starting at 0, for a list already complete, it takes one.
      if (data.ScanStep() && --countdown_ < 0) state_ = 7;
      break;
    case 7:
      data.listComplete = true;
      state_ = 8;
      break;
    // States 8 and 10 have no case: the machine rests there until Select, or Confirm and Decline,
    // move it on.
    case 9: state_ = 10; break;
    case 11: state_ = 8; break;
    case 12:
      // Confirm zeroes the delay, so the 15th call in this state starts the transfer.
      if (++delay_ < 15) break;
      display_ = 0;
      state_ = 13;
      if (mode_ == 1) {
        if (!gImageReady) {
          // The image of the last SaveGame is incomplete: nothing is written.
          DebugPrintf("save: slot %d not written, the save image is incomplete\n", slot_);
          state_ = 15;
          break;
        }
        // One SaveGame allows one write; confirming again without a new SaveGame ends in state 15.
        gImageReady = false;
        data.StartSave(slot_);
      } else {
        ReadSaveFileAsync(0, slot_);
      }
      break;
    case 13:
      // A save holds this state for 120 calls and looks at the result on the 121st. Calls made
      // while the storage is busy return earlier and do not count. A load checks its result at
      // once.
      if (mode_ == 1 && display_++ < 120) break;
      if (GetSaveStorageResult() == KW::CPlayDataManager::kSuccess)
        state_ = 14;
      else
        state_ = 15;
      break;
    case 14:
      state_ = 16;
      if (mode_ == 1) {
        data.CommitSave(slot_);
      } else {
        base::Status applied = data.ApplyLoadedFile(TakeSaveFileRead());
        if (!applied.ok()) {
          char name[32];
          MakeSaveFileName(name, sizeof name, 0, slot_);
          DebugPrintf("load: %s is damaged: %s\n", name, applied.error().In(name).ToString().c_str());
          // Overrides the 16 set above: the read succeeded, but its contents were refused.
          state_ = 15;
        }
      }
      break;
    case 15:
    case 16:
      if (s == 15) DebugPrintf("%s: slot %d failed\n", mode_ == 1 ? "save" : "load", slot_);
      state_ = 17;
      break;
    default: break;
  }
  return s;
}

void CMemoryCardAccess::Select(int slot) {
  if (state_ != 8 || slot < 0 || slot >= kSaveSlots) return;
  slot_ = slot;
  if (mode_ == 1) {
    // An existing file may be overwritten without free space, even a damaged one; an empty slot
    // then goes to 11 and back to the list.
    state_ = (enoughSpace_ || HasSaveFile(0, slot)) ? 9 : 11;
  } else if (gCardData.GetSlotStatus(slot) == kSaveSlotValid) {
    state_ = 9;
  }
}

// Does not check the current state, so call it only from state 10. For a save, SaveGame must have
// run first, because state 12 writes nothing without a ready image.
void CMemoryCardAccess::Confirm() {
  delay_ = 0;
  state_ = 12;
}
void CMemoryCardAccess::Decline() { state_ = 8; }
void CMemoryCardAccess::Cancel() { state_ = 17; }

void CMemoryCardAccess::Reset() {
  restart_ = true;
  MarkSaveListStale();
}

// --- The save system --------------------------------------------------------

void SaveSystemInit() {
  // The save blocks have to be registered before this, since the image size fixes both the image
  // buffer and the file buffer.
  const uint32_t size = GetSaveImageSize();
  gSaveInfo = SaveInfo{};
  gImage.assign(size, 0);
  gImageUsed = 0;
  gImageReady = false;
  gLoadSkip = false;
  gRefreshedOnce = false;
  gCardData.Init(size);
  DebugPrintf("save image %u bytes, %d blocks registered\n", size, game::save::RegisteredBlockCount());
}

void SaveSystemTerm() {
  gImage.clear();
  gImage.shrink_to_fit();
  gCardData.Init(0);
}

// The pointer goes out of date when a load is applied, because ApplyLoadedFile swaps in another
// vector, and when the save system is initialised or ended.
uint8_t* GetSaveImage() { return gImage.data(); }
uint32_t GetSaveImageUsed() { return gImageUsed; }
SaveInfo* GetSaveInfo() { return &gSaveInfo; }
CMemoryCardData* GetMemoryCardData() { return &gCardData; }

CMemoryCardAccess* GetMemoryCardAccess(int kind) {
  if (kind == 1) return &gSaveAccess;
  if (kind == 2) return &gLoadAccess;
  return nullptr;
}

void FillSaveInfo(SaveInfo* info) {
  *info = SaveInfo{};
  const CGameData& g = GetGameData();
  info->version = kSaveInfoVersion;
  info->playTime = g.GetPlayTime();
  info->timeStamp = Now();
  info->money = g.GetDolm();
  info->maxHits = g.GetMaxHits();
  static const uint32_t kPlaceRanges[2][2] = {{70000, 70595}, {330000, 331007}};
  EncodeTextRef(gSources.placeName ? gSources.placeName() : "", info->place, sizeof info->place, kPlaceRanges, 2);
  const int32_t party = g.GetPartyCount();
  // A party of six gives four shown members and a further count of 2, with members 4 and 5 stored
  // in furtherMembers[0] and [1].
  info->shownMembers = uint32_t(party < 4 ? party : 4);
  info->furtherCount = uint32_t(party > 4 ? party - 4 : 0);
  for (int32_t i = 4; i < party && i < 9; ++i) info->furtherMembers[i - 4] = g.GetPartyMember(i);
  for (int32_t i = 0; i < 4; ++i) {
    if (uint32_t(i) < info->shownMembers) {
      EncodeMember(g.GetPartyMember(i), &info->members[i]);
    } else {
      info->members[i].maxHp = 1;
      info->members[i].maxTp = 1;
    }
  }
  info->cleared = g.GetClearFlag();
}

bool SaveGame() {
  FillSaveInfo(&gSaveInfo);
  // The size test refuses the save when the registered blocks need more room than SaveSystemInit
  // allocated.
  gImageReady = gImage.size() >= GetSaveImageSize() && WriteSaveImage(gImage.data(), gImage.size());
  if (gImageReady) gImageUsed = GetSaveImageSize();
  if (gImageReady && gStateReport) gStateReport(false);
  return gImageReady;
}

void LoadGame() {
  // With the flag set the blocks keep their values, and the loaded image stays in the buffer,
  // where single blocks can still be looked up.
  if (!gLoadSkip) {
    base::Status s = game::save::ReadSaveImageChecked(gImage.data(), gImageUsed);
    if (!s.ok()) DebugPrintf("load: %s\n", s.error().ToString().c_str());
    if (s.ok() && gStateReport) gStateReport(true);
    StartFadeOut(0.0f, 0xFF000000u);
    StartGameFlow(1);
  }
  gLoadSkip = false;
}

void SetLoadSkip(bool skip) { gLoadSkip = skip; }
bool GetLoadSkip() { return gLoadSkip; }

int FindLatestSave() {
  int best = -1;
  std::tuple<int, int, int, int, int, int> bestTime;
  for (int slot = 0; slot < kSaveSlots; ++slot) {
    const SaveInfo* info = gCardData.GetSlot(slot);
    if (!info) continue;
    const auto t = LocalOf(info->timeStamp);
    // The strict comparison keeps the lower slot on a tie: slots 4 and 6 with equal stamps give 4.
    // Testing `best` first lets a lone slot win even if its time could not be converted.
    if (best < 0 || t > bestTime) {
      best = slot;
      bestTime = t;
    }
  }
  return best < 0 ? 0 : best;
}

void SaveSystemRefresh() {
  // The first call after SaveSystemInit always marks the list stale; later calls do so only while
  // the return-to-title flag is set.
  if (!gRefreshedOnce || GetSystemFlag(kFlagReturnToTitle)) MarkSaveListStale();
  gRefreshedOnce = true;
}
