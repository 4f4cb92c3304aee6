// Arbitrary bytes as an FPS4 pack. The first byte chooses whether the header
// may be converted and how the rest is cut into header block, data block and
// second block; every accessor then runs over every entry, and whatever a
// pointer accessor returns is read in full, so a read past a block shows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/crt.h"
#include "engine/file/fps4.h"

namespace {

struct Block {
  std::unique_ptr<uint8_t[]> bytes;
  size_t size = 0;
  // An exact-size copy, so that the sanitizer sees any byte past it.
  void Assign(const uint8_t* p, size_t n) {
    size = n;
    bytes.reset(n ? new uint8_t[n] : nullptr);
    if (n) std::memcpy(bytes.get(), p, n);
  }
  bool Holds(const void* p, size_t n) const {
    const uint8_t* b = bytes.get();
    const uint8_t* q = static_cast<const uint8_t*>(p);
    return b && q >= b && static_cast<size_t>(q - b) <= size && n <= size - static_cast<size_t>(q - b);
  }
};

volatile uint8_t gSink;

void Touch(const void* p, size_t n) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  for (size_t i = 0; i < n; ++i) gSink = gSink + b[i];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t mode = data[0];
  ++data;
  --size;
  size_t headerLen = size, dataLen = 0;
  if (mode & 0x02) {
    headerLen = size / 2;
    dataLen = (mode & 0x04) ? size - headerLen : (size - headerLen) / 2;
  }
  Block header, dataBlock, second;
  header.Assign(data, headerLen);
  dataBlock.Assign(data + headerLen, dataLen);
  second.Assign(data + headerLen + dataLen, size - headerLen - dataLen);

  FPS4Reader r;
  r.Init(header.bytes.get(), header.size, dataBlock.bytes.get(), dataBlock.size, second.bytes.get(), second.size,
         (mode & 0x01) != 0);
  const uint32_t count = r.GetEntryCount();
  const uint32_t limit = count < 512 ? count + 1 : 513;
  for (uint32_t i = 0; i < limit; ++i) {
    (void)r.HasEntry(i);
    (void)r.GetEntryOffsetRaw(i);
    (void)r.GetEntryOffset(i);
    (void)r.GetEntryFileSize(i);
    (void)r.IsInSecondBlock(i);
    (void)r.GetEntryField8(i);
    const uint32_t entrySize = r.GetEntrySize(i);
    if (const void* p = r.GetEntryData(i)) {
      if (!header.Holds(p, entrySize) && !dataBlock.Holds(p, entrySize) && !second.Holds(p, entrySize)) std::abort();
      Touch(p, entrySize);
    }
    if (const char* name = r.GetEntryName(i)) {
      Touch(name, 32);
      const int32_t found = r.FindEntry(name);
      bool upper = true;
      for (const char* c = name; *c; ++c) upper = upper && !(*c >= 'a' && *c <= 'z');
      // Unsorted packs find the first equal name; sorted ones any equal one.
      if (upper && !r.IsSorted() && (found < 0 || uint32_t(found) > i)) std::abort();
      if (found >= 0 && engine::_stricmp(r.GetEntryName(uint32_t(found)), name) != 0) std::abort();
    }
    if (const void* f = r.GetEntryField4(i)) Touch(f, 4);
    if (const char* t = r.GetEntryTypeTag(i)) Touch(t, 4);
    if (const char* path = r.GetEntryPath(i)) Touch(path, std::strlen(path) + 1);
  }
  if (const char* name = r.GetArchiveName()) Touch(name, std::strlen(name) + 1);
  (void)r.FindEntry("MAPOBJECT.DAT");

  // Opening the same memory again changes nothing (a count that reads the
  // same in both orders is converted every time, as the format has it).
  const bool palindrome = header.size >= 8 && header.bytes[4] == header.bytes[7] && header.bytes[5] == header.bytes[6];
  if ((mode & 0x01) && !palindrome && header.size) {
    std::unique_ptr<uint8_t[]> before(new uint8_t[header.size]);
    std::memcpy(before.get(), header.bytes.get(), header.size);
    FPS4Reader again;
    again.Open(header.bytes.get(), header.size, true);
    if (r.valid && std::memcmp(before.get(), header.bytes.get(), header.size) != 0) std::abort();
    if (again.valid != r.valid) std::abort();
  }
  return 0;
}
