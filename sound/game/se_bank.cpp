/*
 * Brings SE3 banks in by three routes that all end in AttachSe3ImageChecked. Fixed banks are
 * opened, read and attached within one call. LoadSeBankByName only reserves a slot and stores the
 * path; UpdateSeBankLoading must then be called repeatedly to carry that slot to registered or
 * failed. RegisterSeBankImage attaches an image already in memory and skips the loader. A failed
 * slot stays in use until it is unloaded, so callers can still ask about it by id.
 */
#include "sound/game/se_bank.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "base/bytes.h"
#include "engine/file/file_handle.h"
#include "engine/file/sim_file.h"
#include "engine/thread.h"
#include "sound/game/game_sound.h"
#include "sound/game/se_heap.h"
#include "sound/library/sound_bank.h"

using sound::game::SeBankFileOps;

namespace {

SeBankFileOps gOps = sound::game::DefaultSeBankFileOps();
FixedSeBank gFixed[kFixedSeBanks];
SeBankSlot gSlots[kSeBankSlots];
// The one file handle of the background loader. gLoaderBusy is true while a slot is in one of the
// states from loading to read, and that slot owns the handle.
uint64_t gFile = 0;
bool gLoaderBusy = false;

const char* const kFixedPaths[4] = {"sim:/snd/STC_SYS.SE3", "sim:/snd/STC_FSP.SE3", "sim:/snd/STC_BTL.SE3",
                                    "sim:/snd/STC_MAP.SE3"};

// Ids 16..39 map to slots 0..23; 15 and 40 fall outside and give null.
SeBankSlot* SlotOf(int32_t id) {
  const int32_t i = id - kSeBankFirstSlotId;
  return i >= 0 && i < kSeBankSlots ? &gSlots[i] : nullptr;
}

// A slot that is still loading has a bank that is not registered, and it counts as absent here.
// Ids 5..15 belong to neither group.
const SeBank* RegisteredBankOf(int32_t id) {
  const SeBank* b = nullptr;
  if (id >= 0 && id < kFixedSeBanks)
    b = &gFixed[id].attachment.bank;
  else if (const SeBankSlot* s = SlotOf(id); s && s->inUse)
    b = &s->attachment.bank;
  return b && b->registered ? b : nullptr;
}

void Report(const base::Error& e, const char* path) {
  std::fprintf(stderr, "sound: %s\n", base::Error(e).In(path).ToString().c_str());
}

// One fixed bank, read whole into the SE heap and attached.
void LoadFixed(int32_t id, const char* path) {
  FixedSeBank& f = gFixed[id];
  f.image = nullptr;
  f.size = 0;
  const int64_t fd = gOps.simOpen(path);
  if (fd < 0) return;
  const int64_t size = gOps.simSize(int32_t(fd));
  // The size field and the read call take 32 bits, so a larger file is not loaded, nor is an empty
  // one.
  if (size > 0 && size <= int64_t(UINT32_MAX)) {
    f.size = uint32_t(size);
    f.image = SeHeapAlloc(f.size);
    if (f.image && gOps.simRead(int32_t(fd), f.image, f.size) >= 0) {
      base::Status s = AttachSe3ImageChecked(&f.attachment, f.image, f.size);
      if (!s.ok()) Report(s.error(), path);
    }
  }
  gOps.simClose(int32_t(fd));
}

void ReleaseFile() {
  gOps.release(&gFile, false);
  gFile = 0;
  gLoaderBusy = false;
}

// Gives the shared file back so that other slots can load. The slot stays in use, and an image it
// already holds is freed by UnloadSlot.
void Fail(SeBankSlot& s) {
  s.state = kSeBankFailed;
  ReleaseFile();
}

void UnloadSlot(SeBankSlot& s) {
  // Only a slot in one of these states owns gFile. A slot that is merely requested must not
  // release the load of another.
  if (s.state >= kSeBankLoading && s.state <= kSeBankRead) ReleaseFile();
  // Detaching comes before the free, because it still walks the label records that came with the
  // image.
  if (s.state == kSeBankRegistered) DetachSe3Image(&s.attachment);
  if (s.ownsImage && s.image) SeHeapFree(s.image);
  s.inUse = 0;
  s.ownsImage = 0;
  s.state = kSeBankFree;
  s.image = nullptr;
  s.size = 0;
  std::memset(s.path, 0, sizeof s.path);
  s.attachment = Se3Attachment{};
}

// Begins with "snd/btl": the six letters in any case, the slash exactly.
bool IsBattlePath(const char* name) {
  // Keeps the seven character reads below inside the text.
  if (std::strlen(name) < 7) return false;
  static const char kPrefix[] = "snd/btl";
  for (int i = 0; i < 7; ++i) {
    const char c = name[i];
    if (i == 3 ? c != '/' : std::tolower(static_cast<unsigned char>(c)) != kPrefix[i]) return false;
  }
  return true;
}

}  // namespace

// ---- banks and attachments ----

bool SeBank::Load(SeBank* bank, void* image, size_t imageSize, void* table, size_t tableSize) {
  // The table is attached first, since Clear can undo it when the library refuses the image.
  if (!LabelTable::Attach(&bank->table, table, tableSize)) return false;
  int32_t slot = -1;
  if (woSoundLoadBank(image, imageSize, &slot) != 0) {
    LabelTable::Clear(&bank->table);
    return false;
  }
  bank->bank = slot;
  KW::CSeLabelDictionary* d = GetSeLabelDictionary();
  const uint32_t n = LabelTable::GetCount(&bank->table);
  // The record index is stored as the sound number, so the second label of a bank is sound 1.
  for (uint32_t i = 0; i < n; ++i) d->Add(LabelTable::GetRecord(&bank->table, i), slot, int32_t(i));
  bank->registered = 1;
  return true;
}

void SeBank::Unload(SeBank* bank) {
  woSoundUnloadBank(bank->bank);
  ThreadSleep(10);
  KW::CSeLabelDictionary* d = GetSeLabelDictionary();
  const uint32_t n = LabelTable::GetCount(&bank->table);
  // The bank number goes along so that a label another bank registered first stays in the
  // dictionary. The number may therefore be reset only after this loop.
  for (uint32_t i = 0; i < n; ++i) d->Remove(LabelTable::GetRecord(&bank->table, i), bank->bank);
  bank->bank = 0;
  bank->registered = 0;
}

const char* SeBank::GetLabel(const SeBank* bank, uint32_t index) {
  // Unload leaves the table in place, so the registered flag is what hides the labels of a
  // detached bank.
  if (!bank->registered || index >= LabelTable::GetCount(&bank->table)) return nullptr;
  return LabelTable::GetRecord(&bank->table, index).data();
}

base::Status AttachSe3ImageChecked(Se3Attachment* attachment, void* image, size_t size) {
  if (image == nullptr) return base::Error::At("SE3 file: no image", 0);
  base::ByteReader r(image, size);
  const uint32_t magic = r.U32("SE3 header");
  r.Skip(4, "SE3 header");
  const uint32_t tableAt = r.U32("SE3 header");
  const uint32_t bankAt = r.U32("SE3 header");
  // One check covers all the header reads, and it comes before their values are used.
  if (!r.ok()) return base::Error::From(r.error());
  if (magic != kSe3Magic) return base::Error::At("SE3 file: bad magic", 0);
  if (tableAt >= size) return base::Error::At("SE3 file: label table offset past the end", 8);
  if (bankAt >= size) return base::Error::At("SE3 file: bank image offset past the end", 12);
  uint8_t* b = static_cast<uint8_t*>(image);
  // Each part is given all bytes from its offset to the end of the image, not a length of its own:
  // in an image of 1000 bytes, a table at 16 gets 984.
  if (!SeBank::Load(&attachment->bank, b + bankAt, size - bankAt, b + tableAt, size - tableAt))
    return base::Error::At("SE3 file: label table or bank image refused", tableAt);
  attachment->attached = 1;
  return {};
}

bool AttachSe3Image(Se3Attachment* attachment, void* image, size_t size) {
  return AttachSe3ImageChecked(attachment, image, size).ok();
}

void DetachSe3Image(Se3Attachment* attachment) {
  if (!attachment->attached) return;
  SeBank::Unload(&attachment->bank);
  attachment->attached = 0;
}

// ---- fixed banks ----

void LoadFixedSeBanks() {
  for (int32_t id = 0; id < 4; ++id) LoadFixed(id, kFixedPaths[id]);
}

void LoadLanguageSeBank() { LoadFixed(4, IsJapaneseVoice() ? "sim:/snd/BTL_M01.SE3" : "sim:/snd/US_BTL_M01.SE3"); }

void LoadAllFixedSeBanks() {
  LoadFixedSeBanks();
  LoadLanguageSeBank();
}

void UnloadFixedSeBanks() {
  for (FixedSeBank& f : gFixed) {
    // Does nothing for a bank that never attached, so a missing file needs no special case.
    DetachSe3Image(&f.attachment);
    f.image = nullptr;
    f.size = 0;
  }
}

// ---- bank slots ----

int32_t LoadSeBankByName(const char* name) {
  if (name == nullptr) return -1;
  int32_t index = 0;
  while (index < kSeBankSlots && gSlots[index].inUse) ++index;
  if (index == kSeBankSlots) return -1;
  SeBankSlot& s = gSlots[index];
  // name + 4 drops the directory and its slash, so "SND/BTL_M02.SE3" becomes "snd/US_BTL_M02.SE3".
  const int n = !IsJapaneseVoice() && IsBattlePath(name) ? std::snprintf(s.path, sizeof s.path, "snd/US_%s", name + 4)
                                                         : std::snprintf(s.path, sizeof s.path, "%s", name);
  // snprintf returns the length the whole text needs, so 256 or more means it was cut. The slot is
  // not yet marked in use, and clearing the path leaves it free as before.
  if (n < 0 || size_t(n) >= sizeof s.path) {
    std::fprintf(stderr, "sound: SE bank path too long: %.64s...\n", name);
    std::memset(s.path, 0, sizeof s.path);
    return -1;
  }
  s.inUse = 1;
  s.ownsImage = 1;
  s.state = kSeBankRequested;
  return kSeBankFirstSlotId + index;
}

int32_t RegisterSeBankImage(void* image, size_t size) {
  int32_t index = 0;
  while (index < kSeBankSlots && gSlots[index].inUse) ++index;
  if (index == kSeBankSlots) return -1;
  SeBankSlot& s = gSlots[index];
  if (!AttachSe3Image(&s.attachment, image, size)) {
    // A refusal can come after part of the attachment was filled in, so it is reset for the slot's
    // next user.
    s.attachment = Se3Attachment{};
    return -1;
  }
  s.image = image;
  s.size = uint32_t(size);
  s.state = kSeBankRegistered;
  s.inUse = 1;
  // Keeps UnloadSlot from giving the caller's image to the SE heap.
  s.ownsImage = 0;
  return kSeBankFirstSlotId + index;
}

bool UnloadSeBankById(int32_t id) {
  SeBankSlot* s = SlotOf(id);
  if (s == nullptr || !s->inUse) return false;
  UnloadSlot(*s);
  return true;
}

void UnloadAllSeBanks() {
  for (SeBankSlot& s : gSlots)
    if (s.inUse) UnloadSlot(s);
}

// Answers for slot ids only; the fixed ids 0..4 give false.
bool IsSeBankLoaded(int32_t id) {
  const SeBankSlot* s = SlotOf(id);
  return s && s->inUse && s->state == kSeBankRegistered;
}

bool IsSeBankFailed(int32_t id) {
  const SeBankSlot* s = SlotOf(id);
  return s && s->inUse && s->state == kSeBankFailed;
}

int32_t CountSeBanks() {
  int32_t n = 0;
  for (const SeBankSlot& s : gSlots) n += s.inUse;
  return n;
}

int32_t GetSeBankIdAt(int32_t n) {
  // n counts down over slots in use only: with slots 3 and 7 taken, n = 1 gives 23. The 0 for
  // "none" cannot be mistaken for a slot, as their ids start at 16.
  for (int32_t i = 0; i < kSeBankSlots; ++i)
    if (gSlots[i].inUse && n-- == 0) return kSeBankFirstSlotId + i;
  return 0;
}

uint32_t GetSeBankLabelCount(int32_t id) {
  const SeBank* b = RegisteredBankOf(id);
  return b ? LabelTable::GetCount(&b->table) : 0;
}

bool GetSeBankLabel(int32_t id, uint32_t n, char* out, size_t capacity) {
  if (out == nullptr || capacity == 0) return false;
  out[0] = '\0';
  const SeBank* b = RegisteredBankOf(id);
  if (b == nullptr || n >= LabelTable::GetCount(&b->table)) return false;
  const std::string_view label = LabelTable::GetRecord(&b->table, n);
  // With a capacity of 64, a label of 63 characters is copied whole and one of 64 loses its last.
  const size_t len = label.size() < capacity ? label.size() : capacity - 1;
  std::memcpy(out, label.data(), len);
  out[len] = '\0';
  return true;
}

// Visits the slots in index order, so the lowest requested slot loads first, whichever was asked
// for first. The states are tested one after another without else, which lets a slot whose file is
// ready go from loading to read in one call.
void UpdateSeBankLoading() {
  for (SeBankSlot& s : gSlots) {
    if (!s.inUse) continue;
    if (s.state == kSeBankRequested) {
      if (gLoaderBusy) continue;
      if (gOps.open(&gFile, s.path) && gOps.load(&gFile, false)) {
        gLoaderBusy = true;
        s.state = kSeBankLoading;
      } else {
        Fail(s);
        continue;
      }
    }
    if (s.state == kSeBankLoading) {
      if (gOps.isBusy(&gFile)) continue;
      s.size = gOps.getSize(&gFile, false);
      s.state = kSeBankSizeKnown;
    }
    if (s.state == kSeBankSizeKnown) {
      s.image = SeHeapAlloc(s.size);
      if (s.image == nullptr) {
        Fail(s);
        continue;
      }
      s.state = kSeBankReading;
    }
    if (s.state == kSeBankReading) {
      if (gOps.readPart(&gFile, s.image, 0, s.size, false, false))
        s.state = kSeBankRead;
      else
        Fail(s);
      // Registration is left to the next call, so a bank needs at least two calls.
      continue;
    }
    if (s.state == kSeBankRead) {
      base::Status st = AttachSe3ImageChecked(&s.attachment, s.image, s.size);
      if (!st.ok()) Report(st.error(), s.path);
      s.state = st.ok() ? kSeBankRegistered : kSeBankFailed;
      // Released whether or not the image was accepted. A slot further on in the array can then
      // open its file in this same pass.
      ReleaseFile();
    }
  }
}

namespace sound::game {

SeBankFileOps DefaultSeBankFileOps() {
  SeBankFileOps o;
  o.open = FileHandle;
  o.load = FileHandleLoad;
  o.isBusy = FileHandleIsBusy;
  o.getSize = FileHandleGetSize;
  o.readPart = FileHandleReadPart;
  o.release = FileHandleRelease;
  o.simOpen = [](const char* path) { return SimFileOpen(path, 1, 3, 4, 0); };
  o.simSize = SimFileGetSize;
  o.simRead = SimFileRead;
  o.simClose = [](int32_t fd) { SimFileClose(fd); };
  return o;
}

// To be called while no load is running: a handle opened by the old calls would otherwise be
// passed to the new ones.
void SetSeBankFileOps(const SeBankFileOps& ops) { gOps = ops; }
const SeBankSlot* GetSeBankSlot(int32_t index) { return index >= 0 && index < kSeBankSlots ? &gSlots[index] : nullptr; }
const FixedSeBank* GetFixedSeBank(int32_t id) { return id >= 0 && id < kFixedSeBanks ? &gFixed[id] : nullptr; }
bool IsSeBankLoaderBusy() { return gLoaderBusy; }

}  // namespace sound::game
