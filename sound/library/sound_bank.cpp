// The bank table and the wave table: registration of bank images after a
// check of every offset against the sizes given, unregistration, and the
// sound queries.
#include "sound/library/sound_bank.h"

#include <memory>

#include "sound/library/sound_library.h"
#include "sound/library/voices.h"

using namespace sound::library;

namespace {

// A slot borrows the caller's memory: image and data must outlive the registration, because
// queries read the image in place. A null image marks the slot as free. handles maps a sound index
// to its wave entry, -1 for none, and is filled by CreateBankTables because it has no initialiser.
struct BankSlot {
  uint8_t* image = nullptr;
  size_t size = 0;
  uint8_t* dataBase = nullptr;
  int32_t handles[kWoSoundMaxWaves];
};

// count follows the number of slots with an image, stackTop is the slot the next push takes, and
// memoryTotal sums the memory fields of registered images. The wave entries form one pool shared
// by all banks, so a bank can be refused for lack of entries even when a slot is free.
struct BankTables {
  uint32_t count = 0;
  int32_t stackTop = 0;
  int32_t states[kWoSoundBankSlots] = {};
  BankSlot slots[kWoSoundBankSlots];
  int64_t memoryTotal = 0;
  WaveEntry waves[kWoSoundWaveEntries];
};

// Null until CreateBankTables and after DestroyBankTables. Register, Unregister, RegisterWave and
// FreeWaves use it untested, so their callers must have checked it.
std::unique_ptr<BankTables> gBanks;

// 512 MiB. The running total is 64-bit, so adding an int32_t field to it cannot overflow before
// the comparison.
constexpr int64_t kMemoryLimit = 0x20000000;

int32_t SoundCountOf(const uint8_t* image) { return int32_t(base::LoadU32LE(image + 12)); }

// Reads without bounds checks and relies on CheckBankImage having passed for this image. The
// table's position is at header byte 24 and holds one 4-byte offset per sound, counted from the
// image start: with the table at 28, sound 3 is looked up at byte 40. A format size of 0 or below
// leaves the format unset.
SoundEntry EntryAt(uint8_t* image, int32_t sound) {
  SoundEntry e;
  uint32_t off = base::LoadU32LE(image + base::LoadU32LE(image + 24) + 4 * uint32_t(sound));
  e.p = image + off;
  int32_t fs = int32_t(base::LoadU32LE(e.p + 28));
  if (fs > 0) {
    e.format = e.p + kWoSoundEntryFormat;
    e.formatSize = uint32_t(fs);
  }
  return e;
}

// Takes the lowest unused entry and returns its index as the handle, or -1 when the pool is full.
// The stored SoundEntry still points into the bank image.
int32_t RegisterWave(uint8_t* data, uint32_t size, const SoundEntry& e) {
  for (int32_t i = 0; i < kWoSoundWaveEntries; ++i) {
    WaveEntry& w = gBanks->waves[i];
    if (w.inUse) continue;
    w.inUse = 1;
    w.dataSize = size;
    w.data = data;
    w.sound = e;
    return i;
  }
  return -1;
}

// Gives back the first n handles of a slot. Each one is set to -1 as it goes, so a second call
// does not release an entry that another bank has taken since.
void FreeWaves(BankSlot& s, int32_t n) {
  for (int32_t i = 0; i < n && i < kWoSoundMaxWaves; ++i) {
    if (s.handles[i] >= 0) gBanks->waves[s.handles[i]] = WaveEntry{};
    s.handles[i] = -1;
  }
}

// Registers all or nothing: waves are entered first, and the slot, its state and the totals change
// once no step can fail any more. Each refusal after the first wave was entered has to return the
// entries taken so far.
uint32_t Register(void* imagePtr, size_t size, void* data, size_t dataSize, int32_t k) {
  if (k < 0 || k >= kWoSoundBankSlots) return kWoSoundBadBankSlot;
  BankSlot& slot = gBanks->slots[k];
  if (slot.image) return kWoSoundBankSlotUsed;
  if (!imagePtr) return kWoSoundNoImage;
  uint8_t* image = static_cast<uint8_t*>(imagePtr);
  // The three bytes tested next must exist; the full 28-byte header is checked later, by
  // CheckBankImage.
  if (size < 3) return kWoSoundWaveRefused;
  if (image[1] != 2 || image[2] != 1) return kWoSoundBadBankVersion;
  // Byte 2 is known to be 1 by now, so byte 0 must be 1 as well.
  if (image[0] != image[2]) return kWoSoundBadByteOrder;
  base::ByteView dataView(data, data ? dataSize : 0);
  if (!CheckBankImage(base::ByteView(image, size), data ? &dataView : nullptr)) return kWoSoundWaveRefused;
  // Wave offsets count from the separate data block if there is one, otherwise from the data
  // offset at header byte 16. CheckBankImage tested them against the same choice.
  uint8_t* base = data ? static_cast<uint8_t*>(data) : image + base::LoadU32LE(image + 16);
  int32_t n = SoundCountOf(image);
  for (int32_t i = 0; i < kWoSoundMaxWaves; ++i) slot.handles[i] = -1;
  for (int32_t i = 0; i < n; ++i) {
    SoundEntry e = EntryAt(image, i);
    int32_t h = RegisterWave(base + e.U32(kEWaveOffset), e.U32(kEWaveSize), e);
    if (h < 0) {
      // Sound i got no entry, so exactly the i handles before it are released.
      FreeWaves(slot, i);
      return kWoSoundWaveRefused;
    }
    slot.handles[i] = h;
  }
  int32_t memory = int32_t(base::LoadU32LE(image + 20));
  // The field is read as signed, so values from 0x80000000 up count as negative and are refused.
  // Reaching the limit exactly is allowed: a total of 0x1FF00000 takes another 0x00100000 but not
  // 0x00200000.
  if (memory < 0 || gBanks->memoryTotal + memory > kMemoryLimit) {
    FreeWaves(slot, n);
    return kWoSoundMemoryRefused;
  }
  gBanks->memoryTotal += memory;
  slot.image = image;
  slot.size = size;
  slot.dataBase = base;
  gBanks->states[k] = 1;
  gBanks->count += 1;
  return 0;
}

// Does not stop voices. Callers do that first, because the wave entries released here may still be
// in use by them.
uint32_t Unregister(int32_t k) {
  if (k < 0 || k >= kWoSoundBankSlots) return kWoSoundBadBankSlot;
  BankSlot& slot = gBanks->slots[k];
  if (!slot.image) return kWoSoundEmptyBankSlot;
  int32_t memory = int32_t(base::LoadU32LE(slot.image + 20));
  gBanks->memoryTotal -= memory;
  // The field is read again from the image, and woSoundSetImageMemorySize can have changed it
  // since registration. If 100 was added and 300 is taken off, the total is held at 0 and not left
  // at -200.
  if (gBanks->memoryTotal < 0) gBanks->memoryTotal = 0;
  FreeWaves(slot, kWoSoundMaxWaves);
  slot.image = nullptr;
  slot.size = 0;
  slot.dataBase = nullptr;
  gBanks->states[k] = 0;
  gBanks->count -= 1;
  return 0;
}

uint32_t Load(void* image, size_t size, void* data, size_t dataSize, int32_t* out) {
  if (!gBanks) return kWoSoundNotSetUp;
  // Takes the lowest free slot, whether it was last used by a load or by a push.
  int32_t k = 0;
  while (k < kWoSoundBankSlots && gBanks->slots[k].image) ++k;
  if (k == kWoSoundBankSlots) return kWoSoundBanksFull;
  if (uint32_t r = Register(image, size, data, dataSize, k); r != 0) return r;
  if (out) *out = k;
  return 0;
}

// Pushes go to the slot at stackTop and do not search for a free one. If a load has already taken
// that slot, Register answers kWoSoundBankSlotUsed. stackTop moves after success alone, so a
// refused push leaves the stack as it was.
uint32_t Push(void* image, size_t size, void* data, size_t dataSize, int32_t* out) {
  if (!gBanks) return kWoSoundNotSetUp;
  if (gBanks->stackTop >= kWoSoundBankSlots) return kWoSoundBanksFull;
  if (uint32_t r = Register(image, size, data, dataSize, gBanks->stackTop); r != 0) return r;
  if (out) *out = gBanks->stackTop;
  gBanks->stackTop += 1;
  return 0;
}

// The slot of a bank id, or -1.
int32_t SlotOfId(int32_t id) {
  int32_t r = woSoundFindBank(id);
  // A failed search yields an error code, not -1; it is folded to -1 here, which the slot-based
  // queries reject.
  return r >= 0 && r < kWoSoundBankSlots ? r : -1;
}

// Reads through an image of known size (the image-level queries).
bool ImageEntry(const void* image, size_t size, int32_t sound, SoundEntry* out) {
  // Header fields up to byte 27 are read below, hence the minimum of 28. Such an image need not
  // have passed CheckBankImage, so each offset is tested on the way.
  if (!image || size < 28) return false;
  const uint8_t* b = static_cast<const uint8_t*>(image);
  if (sound < 0 || sound >= SoundCountOf(b)) return false;
  uint64_t table = base::LoadU32LE(b + 24);
  // Computed in 64 bits, since a table offset near 4 GiB plus the index would wrap in 32 and pass
  // the test.
  if (table + 4 * uint64_t(sound) + 4 > size) return false;
  uint32_t off = base::LoadU32LE(b + table + 4 * uint32_t(sound));
  if (uint64_t(off) + kWoSoundEntryFormat > size) return false;
  // Sets the entry pointer alone. The format block was not checked, so the entry serves for its
  // fixed fields.
  out->p = b + off;
  return true;
}

}  // namespace

namespace sound::library {

// Covers what EntryAt and Register later read without tests: the offset table, each entry, its
// format block and its wave range. Errors carry the byte position of the field at fault. data is
// null when the waves lie inside the image.
base::Status CheckBankImage(base::ByteView image, const base::ByteView* data) {
  if (!image.Has(0, 28)) return base::Error::At("bank image shorter than its 28-byte header", 0);
  const uint8_t* b = image.data();
  uint32_t count = base::LoadU32LE(b + 12);
  // The handle array of a slot has this many places, so a larger count would write past it.
  if (count > uint32_t(kWoSoundMaxWaves)) return base::Error::At("bank image: more than 2048 sounds", 12);
  uint32_t dataOffset = base::LoadU32LE(b + 16);
  uint32_t table = base::LoadU32LE(b + 24);
  if (!image.Has(table, size_t(count) * 4)) return base::Error::At("bank image: sound offset table outside", 24);
  base::ByteView waves = data ? *data : base::ByteView();
  if (!data) {
    if (dataOffset > image.size()) return base::Error::At("bank image: wave data offset outside", 16);
    // The test above keeps this subtraction from wrapping below zero.
    waves = base::ByteView(b + dataOffset, image.size() - dataOffset);
  }
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t off = base::LoadU32LE(b + table + 4 * i);
    if (!image.Has(off, kWoSoundEntryFormat)) return base::Error::At("bank image: sound entry outside", table + 4 * i);
    int32_t formatSize = int32_t(base::LoadU32LE(b + off + 28));
    // The size is signed, and 0 or less means no format block, the same rule EntryAt uses.
    if (formatSize > 0 && !image.Has(off + kWoSoundEntryFormat, uint32_t(formatSize)))
      return base::Error::At("bank image: format block outside", off + 28);
    uint32_t waveSize = base::LoadU32LE(b + off + kEWaveSize);
    uint32_t waveOffset = base::LoadU32LE(b + off + kEWaveOffset);
    if (!waves.Has(waveOffset, waveSize)) return base::Error::At("bank image: wave data outside", off + kEWaveSize);
  }
  return {};
}

// Reads channels, rate and frame count from the format block, whose layout depends on the format
// type. It returns false when the block is too short for the fields needed or a divisor is 0;
// figures set before the failure may remain in *out.
bool SoundFormat(const SoundEntry& e, SoundFormatInfo* out) {
  *out = SoundFormatInfo{};
  const uint8_t* f = e.format;
  uint32_t n = e.formatSize;
  uint64_t size = e.U32(kEWaveSize);
  // Testing len first keeps n - len from wrapping. With n = 20, four bytes at 16 fit and at 17 do
  // not. A null format fails at once, so the cases below need no test of their own.
  auto has = [n, f](uint32_t at, uint32_t len) { return f && len <= n && at <= n - len; };
  switch (e.FormatType()) {
    case 0: {
      if (!has(8, 2)) return false;
      uint32_t streams = base::LoadU16LE(f + 8);
      uint64_t sum = 0;
      uint32_t channels = 0;
      for (uint32_t s = 0; s < streams; ++s) {
        // Stream records are 20 bytes each and start at byte 12. The count comes from the data, so
        // each record is tested before it is read.
        if (!has(12 + 20 * s, 20)) return false;
        sum += base::LoadU32LE(f + 12 + 20 * s);
        channels += f[12 + 20 * s + 17];
      }
      // Byte 16 lies in the first record, so the rate comes from the first stream. With no streams
      // the sum stays 0 and is refused before the division.
      if (!has(16, 4) || sum == 0) return false;
      out->channels = channels;
      out->rate = base::LoadU32LE(f + 16);
      out->frames = size / sum * out->rate;
      return true;
    }
    case 1:
      if (!has(0, 14) || base::LoadU16LE(f + 12) == 0) return false;
      out->channels = base::LoadU16LE(f + 2);
      out->rate = base::LoadU32LE(f + 4);
      out->frames = size / base::LoadU16LE(f + 12);
      return true;
    case 2:
      if (!has(0, 4)) return false;
      out->channels = 1;
      out->rate = base::LoadU32LE(f);
      // Each whole 16-byte block holds 28 frames: 1600 bytes are 100 blocks, or 2800 frames.
      out->frames = size / 16 * 28;
      return true;
    case 3:
      if (!has(0, 22) || base::LoadU16LE(f + 20) == 0) return false;
      out->channels = base::LoadU16LE(f + 10);
      out->rate = base::LoadU32LE(f + 12);
      out->frames = size / base::LoadU16LE(f + 20);
      return true;
    case 4: {
      if (!has(0, 32)) return false;
      uint32_t streams = f[1];
      for (uint32_t s = 0; s < streams; ++s) {
        if (!has(40 + 4 * s, 1)) return false;
        out->channels += f[40 + 4 * s];
      }
      out->rate = base::LoadU32LE(f + 12);
      out->frames = base::LoadU32LE(f + 28);
      return true;
    }
    case 5:
      if (!has(0, 12)) return false;
      out->channels = 1;
      // This type and types 6, 7 and 11 keep their fields big-endian, although the bank around
      // them is little-endian.
      out->rate = base::LoadU32BE(f + 8);
      out->frames = base::LoadU32BE(f);
      return true;
    case 6:
    case 11:
      if (!has(0, 20)) return false;
      out->channels = base::LoadU32BE(f + 8);
      out->rate = base::LoadU32BE(f + 12);
      out->frames = base::LoadU32BE(f + 16);
      return true;
    case 7:
      if (!has(0, 32)) return false;
      out->channels = base::LoadU16BE(f + 22);
      out->rate = base::LoadU32BE(f + 24);
      out->frames = base::LoadU32BE(f + 28);
      return true;
    case 8:
      if (!has(0, 28)) return false;
      out->channels = base::LoadU16LE(f + 2);
      out->rate = base::LoadU32LE(f + 4);
      out->frames = base::LoadU32LE(f + 24);
      return true;
    default: return true;  // every figure 0
  }
}

void CreateBankTables() {
  gBanks = std::make_unique<BankTables>();
  // Handle 0 names the first wave entry, so unused places must hold -1 or FreeWaves would release
  // an entry that belongs to someone else.
  for (BankSlot& s : gBanks->slots)
    for (int32_t& h : s.handles) h = -1;
}

// Pointers obtained from Wave end with the tables. The bank images belong to the callers and are
// not freed.
void DestroyBankTables() { gBanks.reset(); }

// Returns an empty entry for a missing table, slot, bank or sound, which callers test with !e. A
// filled entry points into the image and lasts as long as that stays registered.
SoundEntry BankSound(int32_t slot, int32_t sound) {
  if (!gBanks || slot < 0 || slot >= kWoSoundBankSlots || !gBanks->slots[slot].image) return {};
  uint8_t* image = gBanks->slots[slot].image;
  if (sound < 0 || sound >= SoundCountOf(image)) return {};
  return EntryAt(image, sound);
}

int32_t BankSoundCount(int32_t slot) {
  if (!gBanks || slot < 0 || slot >= kWoSoundBankSlots || !gBanks->slots[slot].image) return 0;
  return SoundCountOf(gBanks->slots[slot].image);
}

bool BankRegistered(int32_t slot) {
  return gBanks && slot >= 0 && slot < kWoSoundBankSlots && gBanks->slots[slot].image;
}

int32_t BankIdOf(int32_t slot) {
  if (!gBanks || slot < 0 || slot >= kWoSoundBankSlots || !gBanks->slots[slot].image) return -1;
  return int32_t(base::LoadU32LE(gBanks->slots[slot].image + 8));
}

// Tells the three failures apart: bad slot, empty slot, bad sound. *handle is written on success
// alone, and missing tables count as a bad slot.
uint32_t BankWaveHandle(int32_t slot, int32_t sound, int32_t* handle) {
  if (!gBanks || slot < 0 || slot >= kWoSoundBankSlots) return kWoSoundBadBankSlot;
  const BankSlot& s = gBanks->slots[slot];
  if (!s.image) return kWoSoundEmptyBankSlot;
  if (sound < 0 || sound >= SoundCountOf(s.image)) return kWoSoundBadSound;
  *handle = s.handles[sound];
  return 0;
}

// The pointer is good until the bank is unregistered; after that the same entry may be handed to
// another bank's sound.
const WaveEntry* Wave(int32_t handle) {
  if (!gBanks || handle < 0 || handle >= kWoSoundWaveEntries || !gBanks->waves[handle].inUse) return nullptr;
  return &gBanks->waves[handle];
}

}  // namespace sound::library

uint32_t woSoundLoadBank(void* image, size_t size, int32_t* slot) { return Load(image, size, nullptr, 0, slot); }
uint32_t woSoundLoadBankWithData(void* image, size_t size, void* data, size_t dataSize, int32_t* slot) {
  // Register takes null data to mean that the waves lie inside the image, so a forgotten pointer
  // has to be caught here.
  if (!data) return kWoSoundNoData;
  return Load(image, size, data, dataSize, slot);
}
uint32_t woSoundPushBank(void* image, size_t size, int32_t* slot) { return Push(image, size, nullptr, 0, slot); }
uint32_t woSoundPushBankWithData(void* image, size_t size, void* data, size_t dataSize, int32_t* slot) {
  if (!data) return kWoSoundNoData;
  return Push(image, size, data, dataSize, slot);
}

uint32_t woSoundUnloadBank(int32_t slot) {
  if (!gBanks) return kWoSoundNotSetUp;
  if (slot < 0 || slot >= kWoSoundBankSlots) return kWoSoundBadBankSlot;
  if (!gBanks->slots[slot].image) return kWoSoundEmptyBankSlot;
  // Must come before Unregister, which clears the wave entries these voices may be reading from.
  StopBankVoicesNow(slot);
  return Unregister(slot);
}

uint32_t woSoundPopBank() {
  if (!gBanks) return kWoSoundNotSetUp;
  if (gBanks->stackTop == 0) return kWoSoundStackEmpty;
  int32_t k = gBanks->stackTop - 1;
  // The bank may already have been unloaded by slot number. The stack still goes down by one and
  // the call succeeds.
  if (gBanks->slots[k].image) {
    StopBankVoicesNow(k);
    Unregister(k);
  }
  gBanks->stackTop = k;
  return 0;
}

uint32_t woSoundUnloadAllBanks() {
  if (!gBanks) return kWoSoundNotSetUp;
  // All voices are stopped once, before the first bank goes, so the loop can unregister without
  // stopping voices bank by bank.
  woSoundStopAllNow();
  for (int32_t k = 0; k < kWoSoundBankSlots; ++k)
    if (gBanks->slots[k].image) Unregister(k);
  gBanks->count = 0;
  for (int32_t& s : gBanks->states) s = 0;
  return 0;
}

uint32_t woSoundGetBankState(int32_t slot, int32_t* out) {
  if (!out) return kWoSoundNoStateOut;
  if (slot < 0 || slot >= kWoSoundBankSlots) {
    *out = -1;
    return kWoSoundBadBankSlot;
  }
  if (!gBanks || gBanks->states[slot] == 0) {
    *out = 0;
    return 0;
  }
  // The query itself moves a registered bank from state 1 to 3, so callers see 0 for empty, 3 for
  // registered and -1 with a bad slot, but not 1.
  gBanks->states[slot] = 3;
  *out = 3;
  return 0;
}

uint32_t woSoundGetBankId(int32_t slot, int32_t* out) {
  if (!out) return kWoSoundNoIdOut;
  *out = -1;
  if (slot < 0 || slot >= kWoSoundBankSlots) return kWoSoundBadBankSlot;
  if (!gBanks || !gBanks->slots[slot].image) return kWoSoundEmptyBankSlot;
  *out = BankIdOf(slot);
  return 0;
}

int32_t woSoundGetBankCount() { return gBanks ? int32_t(gBanks->count) : 0; }

// With the same id in several slots the lowest slot wins. The image is tested before the id
// because BankIdOf gives -1 for an empty slot, which would match a search for -1. Failure returns
// an error code cast to int32_t, so callers must test the slot range.
int32_t woSoundFindBank(int32_t bankId) {
  if (gBanks)
    for (int32_t k = 0; k < kWoSoundBankSlots; ++k)
      if (gBanks->slots[k].image && BankIdOf(k) == bankId) return k;
  return int32_t(kWoSoundNoBankId);
}

int32_t woSoundGetBankSlotCount() { return kWoSoundBankSlots; }
int32_t woSoundGetMaxWaves() { return kWoSoundMaxWaves; }

// Looks at the first byte alone; an image accepted here can still be refused by Register.
int32_t woSoundIsBankImage(const void* image, size_t size) {
  return image && size >= 1 && static_cast<const uint8_t*>(image)[0] == 1 ? 1 : 0;
}
// The count is returned as stored and not compared with the size; -1 means that the header is
// incomplete.
int32_t woSoundGetImageSoundCount(const void* image, size_t size) {
  return image && size >= 28 ? SoundCountOf(static_cast<const uint8_t*>(image)) : -1;
}
// 0 stands for a missing or short image as well as for a stored 0.
uint32_t woSoundGetImageDataOffset(const void* image, size_t size) {
  return image && size >= 28 ? base::LoadU32LE(static_cast<const uint8_t*>(image) + 16) : 0;
}
uint32_t woSoundGetImageMemorySize(const void* image, size_t size) {
  return image && size >= 28 ? base::LoadU32LE(static_cast<const uint8_t*>(image) + 20) : 0;
}
uint32_t woSoundSetImageMemorySize(void* image, size_t size, uint32_t value) {
  if (!image || size < 28) return kWoSoundFailed;
  base::StoreU32LE(static_cast<uint8_t*>(image) + 20, value);
  return 0;
}

namespace {
// *out is cleared before the lookup, so a failed call leaves 0 and no stale value.
uint32_t ImageField(const void* image, size_t size, int32_t sound, uint32_t field, uint32_t* out) {
  if (!out) return kWoSoundFailed;
  *out = 0;
  SoundEntry e;
  if (!ImageEntry(image, size, sound, &e)) return kWoSoundFailed;
  *out = e.U32(field);
  return 0;
}
uint32_t SetImageField(void* image, size_t size, int32_t sound, uint32_t field, uint32_t value) {
  SoundEntry e;
  if (!ImageEntry(image, size, sound, &e)) return kWoSoundFailed;
  // The image came in through a non-const pointer, so casting the entry's const away is allowed.
  // Waves already registered keep the size and address copied at registration.
  base::StoreU32LE(const_cast<uint8_t*>(e.p) + field, value);
  return 0;
}
}  // namespace

uint32_t woSoundGetImageWaveSize(const void* image, size_t size, int32_t sound, uint32_t* out) {
  return ImageField(image, size, sound, kEWaveSize, out);
}
uint32_t woSoundGetImageWaveOffset(const void* image, size_t size, int32_t sound, uint32_t* out) {
  return ImageField(image, size, sound, kEWaveOffset, out);
}
uint32_t woSoundSetImageWaveSize(void* image, size_t size, int32_t sound, uint32_t value) {
  return SetImageField(image, size, sound, kEWaveSize, value);
}
uint32_t woSoundSetImageWaveOffset(void* image, size_t size, int32_t sound, uint32_t value) {
  return SetImageField(image, size, sound, kEWaveOffset, value);
}

uint32_t woSoundSetBaseVolume(int32_t slot, int32_t sound, float db) {
  SoundEntry e = BankSound(slot, sound);
  if (!e) return kWoSoundBadSound;
  // Writes into the registered image itself, so the image must lie in writable memory and the new
  // value stays there after the bank is unloaded.
  base::StoreF32LE(const_cast<uint8_t*>(e.p) + kEBaseVolume, db);
  return 0;
}
uint32_t woSoundSetBaseVolumeById(int32_t id, int32_t sound, float db) {
  int32_t k = SlotOfId(id);
  return k < 0 ? kWoSoundNoBankId : woSoundSetBaseVolume(k, sound, db);
}
uint32_t woSoundGetBaseVolume(int32_t slot, int32_t sound, float* out) {
  if (!out) return kWoSoundFailed;
  SoundEntry e = BankSound(slot, sound);
  if (!e) return kWoSoundBadSound;
  *out = e.F32(kEBaseVolume);
  return 0;
}
uint32_t woSoundGetBaseVolumeById(int32_t id, int32_t sound, float* out) {
  int32_t k = SlotOfId(id);
  return k < 0 ? kWoSoundNoBankId : woSoundGetBaseVolume(k, sound, out);
}
int32_t woSoundIsLoopSound(int32_t slot, int32_t sound) {
  SoundEntry e = BankSound(slot, sound);
  return e && e.Looped() ? 1 : 0;
}
// An unknown id becomes slot -1, which BankSound rejects, so the answer is 0, the same as for a
// sound that does not loop.
int32_t woSoundIsLoopSoundById(int32_t id, int32_t sound) { return woSoundIsLoopSound(SlotOfId(id), sound); }
int32_t woSoundGetSoundFormat(int32_t slot, int32_t sound) {
  SoundEntry e = BankSound(slot, sound);
  return e ? e.FormatType() : -1;
}
int32_t woSoundGetSoundFormatById(int32_t id, int32_t sound) { return woSoundGetSoundFormat(SlotOfId(id), sound); }

uint32_t woSoundGetUserValue(int32_t slot, int32_t sound, int32_t which, int32_t* out) {
  if (!out || which < 0 || which > 3) return kWoSoundFailed;
  SoundEntry e = BankSound(slot, sound);
  if (!e) return kWoSoundBadSound;
  *out = e.I32(kEUser + 4 * uint32_t(which));
  return 0;
}
uint32_t woSoundGetUserValueById(int32_t id, int32_t sound, int32_t which, int32_t* out) {
  int32_t k = SlotOfId(id);
  return k < 0 ? kWoSoundNoBankId : woSoundGetUserValue(k, sound, which, out);
}

uint32_t woSoundGetSampleCount(int32_t slot, int32_t sound, uint32_t* out) {
  if (!out) return kWoSoundFailed;
  *out = 0;
  // Tested apart from BankSound so that a bad or empty slot is not reported as a bad sound.
  if (slot < 0 || slot >= kWoSoundBankSlots || !gBanks || !gBanks->slots[slot].image) return kWoSoundBadBankSlot;
  SoundEntry e = BankSound(slot, sound);
  if (!e || !e.format) return kWoSoundBadSound;
  SoundFormatInfo f;
  if (!SoundFormat(e, &f)) return kWoSoundUnplayable;
  *out = f.frames > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(f.frames);
  return 0;
}
uint32_t woSoundGetSampleCountById(int32_t id, int32_t sound, uint32_t* out) {
  int32_t k = SlotOfId(id);
  return k < 0 ? kWoSoundNoBankId : woSoundGetSampleCount(k, sound, out);
}

uint32_t woSoundGetLengthMs(int32_t slot, int32_t sound, uint32_t* out) {
  if (!out) return kWoSoundFailed;
  uint32_t frames = 0;
  if (uint32_t r = woSoundGetSampleCount(slot, sound, &frames); r != 0) return r;
  SoundFormatInfo f;
  // The result needs no test: the sample count above has just succeeded on the same entry.
  SoundFormat(BankSound(slot, sound), &f);
  *out = 0;
  // A format type SoundFormat does not know succeeds with a rate of 0, which must not reach the
  // division.
  if (f.rate == 0) return kWoSoundFailed;
  // 66150 frames at 44100 give 1500 ms. The product needs 64 bits, since 32 would overflow from
  // 4294968 frames on.
  uint64_t ms = uint64_t(frames) * 1000u / f.rate;
  *out = ms > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(ms);
  return 0;
}
uint32_t woSoundGetLengthMsById(int32_t id, int32_t sound, uint32_t* out) {
  int32_t k = SlotOfId(id);
  return k < 0 ? kWoSoundNoBankId : woSoundGetLengthMs(k, sound, out);
}

uint32_t woSoundGetSoundGroup(int32_t slot, int32_t sound, int32_t* out) {
  if (!out) return kWoSoundFailed;
  SoundEntry e = BankSound(slot, sound);
  if (!e) return kWoSoundBadSound;
  *out = e.I32(kEGroup);
  return 0;
}
uint32_t woSoundGetSoundGroupById(int32_t id, int32_t sound, int32_t* out) {
  int32_t k = SlotOfId(id);
  return k < 0 ? kWoSoundNoBankId : woSoundGetSoundGroup(k, sound, out);
}

uint32_t woSoundGetLayers(int32_t slot, int32_t sound, int32_t* indices, int32_t capacity, int32_t* count) {
  if (!indices || !count) return kWoSoundFailed;
  SoundEntry e = BankSound(slot, sound);
  if (!e) return kWoSoundBadSound;
  int32_t n = e.ExtraLayers();
  *count = n;
  int32_t s = sound;
  for (int32_t i = 0; i < n && i < capacity && i < kWoSoundMaxWaves; ++i) {
    SoundEntry cur = BankSound(slot, s);
    if (!cur) return kWoSoundBadSound;
    // Follows the link if there is one, otherwise takes the next sound in the bank: sound 5 with
    // two extra layers and no links gives 6 and 7. If the chain leaves the bank before the list is
    // complete, the call fails with *count and the earlier indices already written.
    s = cur.NextLayer() >= 0 ? cur.NextLayer() : s + 1;
    indices[i] = s;
  }
  return 0;
}
uint32_t woSoundGetLayersById(int32_t id, int32_t sound, int32_t* indices, int32_t capacity, int32_t* count) {
  int32_t k = SlotOfId(id);
  return k < 0 ? kWoSoundNoBankId : woSoundGetLayers(k, sound, indices, capacity, count);
}

int32_t woSoundGet3DSet(int32_t slot, int32_t sound) {
  SoundEntry e = BankSound(slot, sound);
  // A stored -1 and a missing sound read the same here.
  return e ? e.I32(kE3DSet) : -1;
}
int32_t woSoundGet3DSetById(int32_t id, int32_t sound) { return woSoundGet3DSet(SlotOfId(id), sound); }
float woSoundGetCentreMix(int32_t slot, int32_t sound) {
  SoundEntry e = BankSound(slot, sound);
  return e ? e.F32(kECentreMix) : -1.0f;
}
float woSoundGetCentreMixById(int32_t id, int32_t sound) { return woSoundGetCentreMix(SlotOfId(id), sound); }
