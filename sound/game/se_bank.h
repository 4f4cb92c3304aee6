// Sound-effect banks: ".SE3" files that carry a label table and a sound
// bank image. Attaching one registers the image with the library and adds
// every label to the SE label dictionary; detaching undoes both. Five fixed
// banks (ids 0-4) load synchronously at start-up; 24 bank slots (ids 16-39)
// load by name in the background, one file at a time, from the sound task.
//
// An SE3 image is outside input: the header's two offsets and the regions
// behind them must lie inside the image, and the label table and the bank
// image are checked against the bytes that remain behind their offsets.
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/result.h"
#include "sound/game/label_dictionary.h"

constexpr uint32_t kSe3Magic = 0x53453320u;
constexpr uint32_t kSe3HeaderBytes = 16;
constexpr int32_t kFixedSeBanks = 5;
constexpr int32_t kSeBankSlots = 24;
constexpr int32_t kSeBankFirstSlotId = 16;
constexpr size_t kSeBankPathBytes = 256;

struct SeBank {
  int32_t bank = 0;  // the library's bank slot
  LabelTable table;
  uint8_t registered = 0;

  // Attaches the label table and registers the image (each checked against
  // its size); true when registered.
  static bool Load(SeBank* bank, void* image, size_t imageSize, void* table, size_t tableSize);
  static void Unload(SeBank* bank);
  // Label record `index` (its text), null unless registered and in range.
  static const char* GetLabel(const SeBank* bank, uint32_t index);
};

struct Se3Attachment {
  uint8_t attached = 0;
  SeBank bank;
};

// AttachSe3Image with the reason of a refusal.
base::Status AttachSe3ImageChecked(Se3Attachment* attachment, void* image, size_t size);
bool AttachSe3Image(Se3Attachment* attachment, void* image, size_t size);
void DetachSe3Image(Se3Attachment* attachment);

struct FixedSeBank {
  void* image = nullptr;
  uint32_t size = 0;
  Se3Attachment attachment;
};

enum SeBankState : int32_t {
  kSeBankFree = 0,
  kSeBankRequested = 1,
  kSeBankLoading = 2,
  kSeBankSizeKnown = 3,
  kSeBankReading = 4,
  kSeBankRead = 5,
  kSeBankRegistered = 6,
  kSeBankFailed = 7,
};

struct SeBankSlot {
  uint8_t inUse = 0;
  uint8_t ownsImage = 0;
  int32_t state = kSeBankFree;
  char path[kSeBankPathBytes] = {};
  void* image = nullptr;
  uint32_t size = 0;
  Se3Attachment attachment;
};

void LoadFixedSeBanks();
void LoadLanguageSeBank();
void LoadAllFixedSeBanks();
void UnloadFixedSeBanks();
// Id 16..39 of the slot that will load the file; -1 when every slot is in
// use or the path does not fit its 256 characters.
int32_t LoadSeBankByName(const char* name);
// An SE3 image the caller keeps: id 16..39, -1 when no slot is free or the
// image does not register.
int32_t RegisterSeBankImage(void* image, size_t size);
bool UnloadSeBankById(int32_t id);
void UnloadAllSeBanks();
bool IsSeBankLoaded(int32_t id);
bool IsSeBankFailed(int32_t id);
int32_t CountSeBanks();
int32_t GetSeBankIdAt(int32_t n);
uint32_t GetSeBankLabelCount(int32_t id);
// Copies label n (at most capacity - 1 characters) and returns true;
// otherwise writes an empty text and returns false.
bool GetSeBankLabel(int32_t id, uint32_t n, char* out, size_t capacity);
void UpdateSeBankLoading();

namespace sound::game {

// The file calls of the bank loaders: the engine's by default; tests put in
// failing ones.
struct SeBankFileOps {
  bool (*open)(uint64_t* handle, const char* name);
  bool (*load)(const uint64_t* handle, bool wait);
  bool (*isBusy)(const uint64_t* handle);
  uint32_t (*getSize)(const uint64_t* handle, bool unpacked);
  bool (*readPart)(const uint64_t* handle, void* destination, uint32_t offset, uint32_t size, bool unpacked, bool wait);
  void (*release)(uint64_t* handle, bool wait);
  int64_t (*simOpen)(const char* path);
  int64_t (*simSize)(int32_t descriptor);
  int64_t (*simRead)(int32_t descriptor, void* buffer, uint32_t size);
  void (*simClose)(int32_t descriptor);
};
SeBankFileOps DefaultSeBankFileOps();
void SetSeBankFileOps(const SeBankFileOps& ops);

const SeBankSlot* GetSeBankSlot(int32_t index);
const FixedSeBank* GetFixedSeBank(int32_t id);
bool IsSeBankLoaderBusy();

}  // namespace sound::game
