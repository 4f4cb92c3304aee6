// The save-block registry (a fixed table in registration order plus the
// image order, a stable sort by priority made once per change) and the
// writer, checker, reader and lookup of the "KZ5SAVE" image.
#include "game/save/save_image.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "base/bytes.h"
#include "engine/file/load_file.h"

namespace game::save {
namespace {

// Lays named blocks of game state out in one image and hands them their bytes back. Registration
// fills a static table; a separate index order, sorted on demand by descending priority, drives
// writing, loading and resetting. The writer computes the layout first, then fills directory, data
// and names in one pass. Loading and lookup both go through the same full check, and the offsets
// they follow afterwards rest on it. The table has no lock, so registration and image work must
// not run concurrently.
struct Registry {
  std::array<SaveBlockEntry, kMaxBlocks> entries{};
  // Indices into entries, in image order. Only the first count are meaningful, and only while
  // sorted is true.
  std::array<int, kMaxBlocks> order{};
  int count = 0;
  bool sorted = false;
};

Registry& Reg() {
  static Registry registry;
  return registry;
}

// Sorts by descending priority; blocks of equal priority keep registration order. Priorities 128,
// 200, 128, 123 give the order 1, 0, 2, 3. Refilling the indices first matters: otherwise ties
// would follow the previous sort.
void SortIfNeeded() {
  Registry& r = Reg();
  if (r.sorted) return;
  for (int i = 0; i < r.count; ++i) r.order[i] = i;
  std::stable_sort(r.order.begin(), r.order.begin() + r.count,
                   [&r](int a, int b) { return r.entries[a].priority > r.entries[b].priority; });
  r.sorted = true;
}

// The next multiple of 16: 1244 becomes 1248, and 1248 stays 1248.
constexpr uint64_t RoundUp16(uint64_t v) { return (v + 15) & ~uint64_t(15); }

struct Header {
  uint32_t count = 0;
  uint64_t dataOffset = 0, namesOffset = 0, total = 0;
};

// Adds up in 64 bits, so that WriteSaveImage can still see a total beyond 32 bits. With 24
// non-empty blocks the data starts at 256 + 24 * 32 = 1024; 262 bytes of names take up 272.
Header ComputeHeader() {
  SortIfNeeded();
  Registry& r = Reg();
  Header h;
  uint64_t dataTotal = 0, nameTotal = 0;
  for (int i = 0; i < r.count; ++i) {
    const SaveBlockEntry& e = r.entries[r.order[i]];
    // A size-0 block gets no directory entry. WriteSaveImage must skip the same blocks, or its
    // entries would not fit the count and offsets made here.
    if (e.size == 0) continue;
    ++h.count;
    dataTotal += RoundUp16(e.size);
    nameTotal += std::strlen(e.name) + 1;
  }
  h.dataOffset = RoundUp16(kHeaderSize + uint64_t(kDirEntrySize) * h.count);
  h.namesOffset = h.dataOffset + dataTotal;
  h.total = h.namesOffset + RoundUp16(nameTotal);
  return h;
}

// The directory entry of `name` in a checked image, or -1.
int FindEntry(const uint8_t* image, const ImageLayout& l, const char* name) {
  // Needs an image that passed CheckSaveImage, since strcmp relies on the name offset and the
  // terminating NUL proven there. Of two entries with one name, the first wins.
  for (uint32_t i = 0; i < l.count; ++i) {
    const uint8_t* d = image + kHeaderSize + size_t(i) * kDirEntrySize;
    const char* stored = reinterpret_cast<const char*>(image + l.namesOffset + base::LoadU32LE(d));
    if (std::strcmp(stored, name) == 0) return int(i);
  }
  return -1;
}

// Walks the image order without sorting, so the caller sorts first. Stops at the first refusal,
// leaving the later blocks as they were.
bool ResetAll() {
  Registry& r = Reg();
  for (int i = 0; i < r.count; ++i) {
    const SaveBlockEntry& e = r.entries[r.order[i]];
    if (!e.callback(0, &e, nullptr, 0, e.user)) return false;
  }
  return true;
}

}  // namespace

base::Result<ImageLayout> CheckSaveImage(const uint8_t* image, size_t size) {
  using base::Error;
  if (!image) return Error::At("no image", 0);
  if (size < kHeaderSize) return Error::At("image shorter than its 256-byte header", size);
  if (std::memcmp(image, kMagic, sizeof kMagic) != 0) return Error::At("not a KZ5SAVE image", 0);
  ImageLayout l;
  l.total = base::LoadU32LE(image + 8);
  // Later bounds use the stated total, not size, so bytes after the image are tolerated but never
  // reached by an offset.
  if (l.total < kHeaderSize || l.total > size) return Error::At("total size outside the image", 8);
  if (base::LoadU32LE(image + 32) != kHeaderSize) return Error::At("directory offset is not 256", 32);
  l.count = base::LoadU32LE(image + 36);
  l.dataOffset = base::LoadU32LE(image + 40);
  l.namesOffset = base::LoadU32LE(image + 44);
  // Dividing rather than multiplying keeps a huge count from wrapping; once this holds, count * 32
  // below fits 32 bits.
  if (l.count > (l.total - kHeaderSize) / kDirEntrySize) return Error::At("block count beyond the image", 36);
  if (l.dataOffset != kHeaderSize + l.count * kDirEntrySize)
    return Error::At("data offset does not follow the directory", 40);
  if (l.namesOffset < l.dataOffset || l.namesOffset > l.total) return Error::At("names offset outside the image", 44);
  const uint32_t dataSize = l.namesOffset - l.dataOffset;
  const base::ByteView names(image + l.namesOffset, l.total - l.namesOffset);
  uint64_t dataEnd = 0;  // blocks lie in image order without overlapping
  for (uint32_t i = 0; i < l.count; ++i) {
    const size_t at = kHeaderSize + size_t(i) * kDirEntrySize;
    const uint32_t nameOffset = base::LoadU32LE(image + at);
    const uint32_t blockOffset = base::LoadU32LE(image + at + 4);
    const uint32_t blockSize = base::LoadU32LE(image + at + 8);
    // Comparing with the remaining space avoids the sum blockOffset + blockSize, which could wrap
    // in 32 bits.
    if (blockOffset > dataSize || blockSize > dataSize - blockOffset)
      return Error::At("block data outside the data area", at + 4);
    if (blockOffset < dataEnd) return Error::At("block data overlaps the block before it", at + 4);
    dataEnd = uint64_t(blockOffset) + blockSize;
    if (!names.CString(nameOffset, nullptr)) return Error::At("block name outside the names area or unterminated", at);
  }
  return l;
}

base::Status ReadSaveImageChecked(const uint8_t* image, size_t size) {
  Registry& r = Reg();
  SortIfNeeded();
  if (!image) {
    if (!ResetAll()) return base::Error::At("a block refused to reset", 0);
    return {};
  }
  base::Result<ImageLayout> layout = CheckSaveImage(image, size);
  if (!layout) return layout.error();
  const ImageLayout& l = *layout;
  // Goes by registered blocks, so stored blocks without a registration are ignored, and a
  // registered block missing from the image is still called, with null and 0.
  for (int i = 0; i < r.count; ++i) {
    const SaveBlockEntry& e = r.entries[r.order[i]];
    const int found = FindEntry(image, l, e.name);
    void* data = nullptr;
    uint32_t blockSize = 0;
    if (found >= 0) {
      const uint8_t* d = image + kHeaderSize + size_t(found) * kDirEntrySize;
      // Load callbacks only read; the image stays the caller's.
      data = const_cast<uint8_t*>(image + l.dataOffset + base::LoadU32LE(d + 4));
      // An image may hold a longer block than is registered; the callback gets no more than its
      // registered size.
      blockSize = std::min(base::LoadU32LE(d + 8), e.size);
    }
    if (!e.callback(1, &e, data, blockSize, e.user)) {
      ResetAll();
      return base::Error::At(std::string("block ") + e.name + " refused its data; the game was reset", 0);
    }
  }
  return {};
}

int RegisteredBlockCount() { return Reg().count; }

const SaveBlockEntry* RegisteredBlock(int index) {
  return index >= 0 && index < Reg().count ? &Reg().entries[index] : nullptr;
}

bool PlainBlockCallback(int32_t op, const SaveBlockEntry* entry, void* data, uint32_t size, uint64_t user) {
  uint8_t* storage = reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(user));
  if (!entry || !storage) return false;
  const uint32_t n = std::min(size, entry->size);
  switch (op) {
    case 0: std::memset(storage, 0, entry->size); return true;
    case 1: {
      // 10 stored bytes for a 64-byte block copy 10 and zero the other 54; a null data pointer
      // zeroes all 64.
      const uint32_t copied = data ? n : 0;
      if (copied) std::memcpy(storage, data, copied);
      std::memset(storage + copied, 0, entry->size - copied);
      return true;
    }
    case 2:
      if (data) std::memcpy(data, storage, n);
      return true;
    default: return false;
  }
}

bool RegisterPlainBlock(const char* name, uint8_t* storage, uint32_t size, int32_t priority) {
  return RegisterSaveBlock(name, PlainBlockCallback, size, priority, reinterpret_cast<uintptr_t>(storage));
}

}  // namespace game::save

using namespace game::save;

void ResetSaveBlockRegistry() {
  Reg().count = 0;
  Reg().sorted = false;
}

bool RegisterSaveBlock(const char* name, SaveBlockCallback callback, uint32_t size, int32_t priority, uint64_t user) {
  Registry& r = Reg();
  if (!name || !callback) {
    DebugPrintf("save block without a name or callback refused\n");
    return false;
  }
  const size_t length = strnlen(name, sizeof SaveBlockEntry::name);
  if (length >= sizeof SaveBlockEntry::name) {
    DebugPrintf("save block name of 64 bytes or more refused\n");
    return false;
  }
  // A redefinition keeps its slot, and with it its place among blocks of equal priority; it needs
  // no free slot, so it works with a full table.
  SaveBlockEntry* entry = nullptr;
  for (int i = 0; i < r.count; ++i) {
    if (std::strcmp(r.entries[i].name, name) == 0) {
      DebugPrintf("%s is redefined\n", name);
      entry = &r.entries[i];
      break;
    }
  }
  if (!entry) {
    if (r.count >= kMaxBlocks) {
      DebugPrintf("save block %s refused: the registry is full\n", name);
      return false;
    }
    entry = &r.entries[r.count++];
    std::memset(entry->name, 0, sizeof entry->name);
    std::memcpy(entry->name, name, length);
  }
  entry->priority = priority;
  entry->size = size;
  entry->callback = callback;
  entry->user = user;
  // Priority or count may have changed, so the next image operation must sort again.
  r.sorted = false;
  return true;
}

uint32_t GetSaveImageSize() { return uint32_t(ComputeHeader().total); }

bool WriteSaveImage(uint8_t* buffer, size_t capacity) {
  const Header h = ComputeHeader();
  if (!buffer || h.total > capacity || h.total > UINT32_MAX) return false;
  Registry& r = Reg();
  // Clears the reserved header and directory bytes, the padding and the areas given to save
  // callbacks, so none of them shows the buffer's former content.
  std::memset(buffer, 0, h.total);
  std::memcpy(buffer, kMagic, sizeof kMagic);
  base::StoreU32LE(buffer + 8, uint32_t(h.total));
  base::StoreU32LE(buffer + 32, kHeaderSize);
  base::StoreU32LE(buffer + 36, h.count);
  base::StoreU32LE(buffer + 40, uint32_t(h.dataOffset));
  base::StoreU32LE(buffer + 44, uint32_t(h.namesOffset));
  uint64_t dataOffset = 0, nameOffset = 0;
  uint32_t index = 0;
  for (int i = 0; i < r.count; ++i) {
    const SaveBlockEntry& e = r.entries[r.order[i]];
    if (e.size == 0) continue;
    uint8_t* d = buffer + kHeaderSize + size_t(index) * kDirEntrySize;
    base::StoreU32LE(d, uint32_t(nameOffset));
    base::StoreU32LE(d + 4, uint32_t(dataOffset));
    base::StoreU32LE(d + 8, e.size);
    if (!e.callback(2, &e, buffer + h.dataOffset + dataOffset, e.size, e.user)) return false;
    const size_t length = std::strlen(e.name) + 1;
    std::memcpy(buffer + h.namesOffset + nameOffset, e.name, length);
    nameOffset += length;
    dataOffset += RoundUp16(e.size);
    ++index;
  }
  return true;
}

bool ReadSaveImage(const uint8_t* image, size_t size) {
  base::Status s = ReadSaveImageChecked(image, size);
  if (!s) DebugPrintf("save image refused: %s\n", s.error().ToString().c_str());
  return s.ok();
}

void game::save::SaveDataNotify(int32_t) {}

bool IsSaveImage(const void* data, size_t size) {
  return data && size >= kHeaderSize && std::memcmp(data, kMagic, sizeof kMagic) == 0;
}

// The result points into the caller's image and is valid only as long as that. The out-arguments
// are written only on success.
bool FindSaveBlock(const char* name, const uint8_t** data, uint32_t* size, const uint8_t* image, size_t imageSize) {
  if (!name) return false;
  base::Result<ImageLayout> layout = CheckSaveImage(image, imageSize);
  if (!layout || layout->count == 0) return false;
  const int found = FindEntry(image, *layout, name);
  if (found < 0) return false;
  const uint8_t* d = image + kHeaderSize + size_t(found) * kDirEntrySize;
  if (data) *data = image + layout->dataOffset + base::LoadU32LE(d + 4);
  if (size) *size = base::LoadU32LE(d + 8);
  return true;
}
