// Sound-effect banks the game loads on request: three named bank holders
// that scripts fill ("snd/NAME.SE3", loaded in the background by the bank
// slots), and the skit player's one event bank, an SE3 image in memory
// whose first label plays on its own 2D track. Work thread only.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int32_t kSeBankHolders = 3;
constexpr size_t kSeBankHolderNameBytes = 76;
constexpr size_t kSeBankHolderPathBytes = 128;

struct SeBankHolder {
  int32_t id = -1;  // the bank slot's id, -1 when none
  char name[kSeBankHolderNameBytes] = {};
};

// True at once when the holder has this bank; otherwise the held bank is
// unloaded and "snd/NAME.SE3" requested. A name that does not fit the
// holder or the path is refused (false, the holder left as it was).
bool SeBankHolderLoad(int32_t holder, const char* name);
void SeBankHolderUnload(int32_t holder);
// True while a holder's bank is neither loaded nor failed.
bool AreSeBankHoldersLoading();
const SeBankHolder* GetSeBankHolder(int32_t holder);

// The commands load_sebank (name, holder) and delete_sebank (holder):
// holders 0-2 only; both answer 1.
int64_t LoadSeBankCommand(const char* name, int32_t holder);
int64_t DeleteSeBankCommand(int32_t holder);

// ---- the event bank ----
void InitEventSe();
// Registers the image (the caller keeps it); refused while a bank is loaded.
bool LoadEventSeBank(void* image, size_t size);
// Plays the bank's first label.
bool PlayEventSe();
bool StopEventSe();
bool IsEventSePlaying();
void UnloadEventSeBank();
void UpdateEventSe();
