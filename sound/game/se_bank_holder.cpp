/*
 * Tracks which bank each script holder has, and one event bank with its own track. Holder loads go
 * through LoadSeBankByName and finish later, as UpdateSeBankLoading runs; AreSeBankHoldersLoading
 * tells when the wait is over. The event bank is registered straight from memory and can play at
 * once.
 */
#include "sound/game/se_bank_holder.h"

#include <cstdio>
#include <cstring>

#include "sound/game/se_bank.h"
#include "sound/game/se_track.h"

namespace {

SeBankHolder gHolders[kSeBankHolders];

struct EventSe {
  int32_t id = -1;
  KW::CSeTrack2D track;
  bool loaded = false;
} gEvent;

bool ValidHolder(int32_t holder) { return holder >= 0 && holder < kSeBankHolders; }

}  // namespace

bool SeBankHolderLoad(int32_t holder, const char* name) {
  if (!ValidHolder(holder) || name == nullptr) return false;
  SeBankHolder& h = gHolders[holder];
  // Only the name is compared, so a bank still loading also answers true and is not requested
  // twice.
  if (h.id >= 0 && std::strcmp(h.name, name) == 0) return true;
  char path[kSeBankHolderPathBytes];
  const int n = std::snprintf(path, sizeof path, "snd/%s.SE3", name);
  // Checked before the unload below, so a refused name costs the holder nothing. The longest name
  // is 75 characters plus the terminator.
  if (std::strlen(name) >= sizeof h.name || n < 0 || size_t(n) >= sizeof path) {
    std::fprintf(stderr, "sound: SE bank name too long: %.64s...\n", name);
    return false;
  }
  // Unloading first frees a slot, so the request can succeed even when all 24 were taken. If it is
  // refused, the holder stays empty.
  SeBankHolderUnload(holder);
  const int32_t id = LoadSeBankByName(path);
  if (id < 0) return false;
  h.id = id;
  std::strcpy(h.name, name);
  return true;
}

void SeBankHolderUnload(int32_t holder) {
  if (!ValidHolder(holder)) return;
  SeBankHolder& h = gHolders[holder];
  if (h.id < 0) return;
  UnloadSeBankById(h.id);
  h.id = -1;
  std::memset(h.name, 0, sizeof h.name);
}

bool AreSeBankHoldersLoading() {
  // A failed bank counts as finished; otherwise a missing file would keep the caller waiting for
  // ever.
  for (const SeBankHolder& h : gHolders)
    if (h.id >= 0 && !IsSeBankLoaded(h.id) && !IsSeBankFailed(h.id)) return true;
  return false;
}

const SeBankHolder* GetSeBankHolder(int32_t holder) { return ValidHolder(holder) ? &gHolders[holder] : nullptr; }

int64_t LoadSeBankCommand(const char* name, int32_t holder) {
  if (ValidHolder(holder)) SeBankHolderLoad(holder, name);
  return 1;
}

int64_t DeleteSeBankCommand(int32_t holder) {
  SeBankHolderUnload(holder);
  return 1;
}

// ---- the event bank ----

void InitEventSe() {
  gEvent.id = -1;
  gEvent.track.Reset();
  gEvent.loaded = false;
}

bool LoadEventSeBank(void* image, size_t size) {
  if (gEvent.loaded) return false;
  const int32_t id = RegisterSeBankImage(image, size);
  if (id < 0) return false;
  gEvent.id = id;
  gEvent.loaded = true;
  return true;
}

bool PlayEventSe() {
  if (!gEvent.loaded) return false;
  char label[64];
  if (!GetSeBankLabel(gEvent.id, 0, label, sizeof label)) return false;
  gEvent.track.Play(label, 100.0f, 0, 0.0f, 0);
  return true;
}

bool StopEventSe() {
  if (!gEvent.loaded || !gEvent.track.IsPlaying()) return false;
  gEvent.track.Stop(250);
  return true;
}

bool IsEventSePlaying() { return gEvent.loaded && gEvent.track.IsPlaying(); }

void UnloadEventSeBank() {
  // The track is stopped while its bank is still registered.
  if (gEvent.track.IsPlaying()) gEvent.track.Stop(250);
  if (gEvent.id >= 0) UnloadSeBankById(gEvent.id);
  gEvent.id = -1;
  gEvent.loaded = false;
}

void UpdateEventSe() {
  if (gEvent.loaded) gEvent.track.Update();
}
