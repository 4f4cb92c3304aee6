// Saving and loading through the 99 save slots: the save information record
// shown in the slot lists, the save-file layout, the slot list with its
// scan, and the step-by-step access machine that the save menu (kind 1) and
// the load menu (kind 2) run once per frame.
//
// A save file is a 16-byte header {version 102, check word, information size
// 536, image size}, the 536-byte SaveInfo and the save image (plain, or a
// "KWZC" container when read). Files are outside input: a read file whose
// stated sizes disagree with its length, that exceeds the size bound, whose
// check word does not match its contents, or whose image does not unpack or
// check is damaged; nothing of it is copied and the reason is logged once.
//
// The check word is the CRC-32 of everything after the header up to the end
// of the image. The image layout has no redundancy of its own, so without it
// a changed byte inside a block's value would load as if it were saved. A
// file with 0 there (as files were first written) is taken unchecked; other
// readers of the layout do not read the word.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/result.h"
#include "game/save/play_data_manager.h"
#include "game/save/save_check_word.h"

struct SaveInfoMember {
  int32_t character;
  int32_t level;
  int32_t hp, maxHp;
  int32_t tp, maxTp;
  char name[32];
};
static_assert(sizeof(SaveInfoMember) == 56);

struct SaveInfo {
  uint32_t version;
  uint32_t playTime;
  int64_t timeStamp;
  int32_t money;
  int32_t maxHits;
  char place[64];
  uint8_t reserved[192];
  uint32_t shownMembers;
  int32_t furtherMembers[5];
  uint32_t furtherCount;
  SaveInfoMember members[4];
  int32_t cleared;
};
static_assert(sizeof(SaveInfo) == 536);

enum SaveSlotStatus : int32_t { kSaveSlotEmpty = 0, kSaveSlotValid = 1, kSaveSlotDamaged = 2 };

namespace game::save {

inline constexpr uint32_t kSaveFileVersion = 102;
inline constexpr uint32_t kSaveInfoVersion = 100;
inline constexpr uint32_t kSaveInfoSize = 536;
inline constexpr int kSaveSlots = 99;

// What the save information record takes from outside the game data; the
// start-up installs them, missing ones give zeros and empty texts.
struct SaveInfoSources {
  // The current place name text.
  const char* (*placeName)() = nullptr;
  // Level, HP and TP of a member (character 1-9) and the name shown.
  bool (*member)(int32_t character, SaveInfoMember* out) = nullptr;
  // Text of a text id (null: none).
  const char* (*textById)(uint32_t id) = nullptr;
  // The scenario's story value.
  int32_t (*storyValue)() = nullptr;
  // Seconds since 1970 (the clock, unless a test sets its own).
  int64_t (*now)() = nullptr;
};
void SetSaveInfoSources(const SaveInfoSources& sources);
// Told after every save image made (loaded false) and every one read back
// (true); the start-up logs the game's state there.
void SetSaveStateReport(void (*report)(bool loaded));

// Stores `text` into `out` (`size` bytes, NUL included) as 0x0B followed by
// the decimal id when it equals the text of an id in [first, last]
// (checked in range order; a match in a later range wins), unchanged
// otherwise; cut to the field.
void EncodeTextRef(const char* text, char* out, size_t size, const uint32_t (*ranges)[2], int rangeCount);

// Checks a whole save file and unpacks its image into `image` (at most
// `imageCapacity` bytes). The information record goes to `info`; the
// image's size to `imageSize`.
base::Status ParseSaveFile(const uint8_t* file, size_t size, SaveInfo* info, uint8_t* image, size_t imageCapacity,
                           uint32_t* imageSize);

// The slot scan's check of a save file: `read` holds its first `readSize`
// bytes (the header at least), of a file of `length` bytes (-1: gone). The
// file must be as long as its header says; when the image was read whole,
// its layout must check (a packed one, its container header). A file that
// ParseSaveFile takes passes.
base::Status CheckScannedSaveFile(const uint8_t* read, size_t readSize, int64_t length);

}  // namespace game::save

class CMemoryCardData {
 public:
  virtual ~CMemoryCardData() = default;
  void Init(uint32_t imageSize);
  uint32_t ImageSize() const { return imageSize_; }
  uint32_t FileSize() const { return game::save::kSaveHeadSize + imageSize_; }
  // The slot's record, null when not scanned or not valid.
  const SaveInfo* GetSlot(int slot) const;
  int32_t GetSlotStatus(int slot) const;
  // One step of the slot scan; true when the scan is complete.
  bool ScanStep();
  void CheckSlotHeader(int slot);
  // The slot's file just read by the scan: its header is kept; false (the
  // reason logged) when the file is shorter than its header says or its
  // image's layout does not check.
  bool CheckScannedFile(int slot);
  // Assembles the file of the current record and image and starts its write.
  void StartSave(int slot);
  // Marks the slot valid with the header of the file just written.
  void CommitSave(int slot);
  static constexpr size_t kMaxFile() { return KW::CPlayDataManager::kMaxFileSize; }
  // Applies a read file to the record and the image buffer.
  base::Status ApplyLoadedFile(std::vector<uint8_t> file);
  const std::vector<uint8_t>& FileBuffer() const { return fileBuffer_; }

  int scanPosition = 0;
  bool readInFlight = false;
  bool listComplete = false;

 private:
  uint32_t imageSize_ = 0;
  std::vector<uint8_t> fileBuffer_;
  std::vector<uint8_t> scanFile_;  // the file being scanned, and its length
  int64_t scanLength_ = 0;
  uint8_t headers_[game::save::kSaveSlots][game::save::kSaveHeadSize] = {};
  SaveInfo infos_[game::save::kSaveSlots] = {};
  int32_t status_[game::save::kSaveSlots] = {};
};

class CMemoryCardAccess {
 public:
  explicit CMemoryCardAccess(int kind) : kind_(kind) {}
  virtual ~CMemoryCardAccess() = default;
  void Start(int mode);
  // One step; 1 while the storage is busy, else the state the step began in.
  int Update();
  void Select(int slot);
  void Confirm();
  void Decline();
  void Cancel();
  // Restarts at state 2 on the next update in states 4-11 or 15-17; the
  // platform's file list becomes stale.
  void Reset();
  // The whole file size rounded up to 16384 bytes.
  static uint32_t GetRequiredSize();

  int state() const { return state_; }
  int slot() const { return slot_; }
  bool enoughSpace() const { return enoughSpace_; }

 private:
  int kind_;
  int mode_ = 0;
  int state_ = 0;
  int slot_ = 0;
  int delay_ = 0;
  int display_ = 0;
  int countdown_ = 0;
  bool enoughSpace_ = false;
  bool restart_ = false;
};

void SaveSystemInit();
void SaveSystemTerm();
// The image buffer (last image written or read) and its used size.
uint8_t* GetSaveImage();
uint32_t GetSaveImageUsed();
SaveInfo* GetSaveInfo();
CMemoryCardData* GetMemoryCardData();
// Kind 1 (save) or 2 (load); null for other kinds.
CMemoryCardAccess* GetMemoryCardAccess(int kind);
// Fills the record and writes the image; false when a block failed (the
// following save is then refused).
bool SaveGame();
void FillSaveInfo(SaveInfo* info);
// Hands the image to every block and restarts the game flow, unless the
// carry-over flag is set; clears that flag.
void LoadGame();
void SetLoadSkip(bool skip);
bool GetLoadSkip();
// The valid slot with the newest time stamp (ties: the lower slot); 0 when none.
int FindLatestSave();
void SaveSystemRefresh();
