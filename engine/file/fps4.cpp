/*
 * Reads FPS4 packs held in memory and keeps a table of mounted archive files, so that a game path
 * can be turned into a file, an offset and a size. FPS4Reader only points into bytes owned by
 * others; Open has to run first, because its check sets the valid flag on which the accessors
 * rely. The header is converted once to machine order, while entry fields stay big-endian and are
 * converted at each read. ArchiveTable::Mount loads and checks a header block and stores it under
 * a device and archive key, which Resolve rebuilds from a path before asking the reader for the
 * entry.
 */
#include "engine/file/fps4.h"

#include <cctype>
#include <cstring>

#include "base/bytes.h"
#include "engine/file/sim_file.h"
#include "engine/memory.h"

namespace {

// Size in bytes of the field that belongs to each mask bit, lowest bit first. The order has to
// agree with the kFPS4Field constants: bit 3 is the 32-byte name. An entry with all nine fields
// takes 64 bytes.
constexpr uint32_t kFieldSizes[9] = {4, 4, 4, 32, 4, 4, 4, 4, 4};

// Mask 0x00B (offset, size and name) gives 4 + 4 + 32 = 40. Bits above the ninth are ignored.
uint32_t FieldsSize(uint32_t mask) {
  uint32_t total = 0;
  for (int b = 0; b < 9; ++b)
    if (mask & (1u << b)) total += kFieldSizes[b];
  return total;
}

// How many entries come before the closing one of a table of `count`.
uint32_t EntriesBeforeLast(uint32_t count) { return count ? count - 1 : 0; }

}  // namespace

// The size is tested before memcmp so that a block under four bytes is not read past its end.
bool FPS4IsPack(const void* data, size_t size) { return data && size >= 4 && std::memcmp(data, "FPS4", 4) == 0; }

bool SwapFPS4Header(void* pack, size_t size) {
  if (!pack || size < kFPS4HeaderSize) return false;
  uint8_t* h = static_cast<uint8_t*>(pack);
  // Data files are big-endian throughout; the header is put in machine order
  // once.
  uint32_t count = base::LoadU32LE(h + 4);
  uint32_t reversed = base::LoadU32BE(h + 4);
  // A count of 3 stored big-endian reads as 0x03000000 against a reversal of 3, so it is
  // converted. Afterwards it reads 3 against 0x03000000, and a second call returns here.
  if (count < reversed) return false;
  // Count, table offset, header block size and archive name offset are 32-bit; entry stride and
  // field mask are 16-bit. The flags at 20 to 22 are single bytes and have no byte order.
  base::Swap32InPlace(h + 4);
  base::Swap32InPlace(h + 8);
  base::Swap32InPlace(h + 12);
  base::Swap32InPlace(h + 24);
  base::Swap16InPlace(h + 16);
  base::Swap16InPlace(h + 18);
  return true;
}

// The loop stops before the field's own bit, so only lower fields are added: with mask 0x00B the
// name starts at 4 + 4 = 8. Whether the field itself is present is not tested here; Field does
// that first.
uint32_t FPS4FieldPosition(uint32_t mask, uint32_t field) {
  uint32_t pos = 0;
  for (int b = 0; b < 9 && (1u << b) < field; ++b)
    if (mask & (1u << b)) pos += kFieldSizes[b];
  return pos;
}

// ---- FPS4Reader ----------------------------------------------------------------

void FPS4Reader::Clear() { *this = FPS4Reader{}; }

base::Status FPS4CheckHeader(const void* header, size_t size) {
  const uint8_t* h = static_cast<const uint8_t*>(header);
  // The magic and length come first because the loads below use fixed offsets inside the 28-byte
  // header.
  if (!FPS4IsPack(h, size)) return base::Error::At("no FPS4 magic", 0);
  if (size < kFPS4HeaderSize) return base::Error::At("FPS4 header cut short", size);
  const uint32_t count = base::LoadU32LE(h + 4);
  const uint32_t table = base::LoadU32LE(h + 8);
  const uint32_t stride = base::LoadU16LE(h + 16);
  const uint32_t mask = base::LoadU16LE(h + 18);
  if (count == 0) return base::Error::At("FPS4 entry count is 0", 4);
  // A stride larger than the fields is accepted, so entries may carry padding. A smaller one would
  // let the last field run into the next entry, or past the table for the final one.
  if (stride < FieldsSize(mask)) return base::Error::At("FPS4 entries shorter than their fields", 16);
  // The product is taken in 64 bits: 0x10000000 entries of 16 bytes would wrap to 0 in 32 bits and
  // pass for an empty table.
  if (!base::InBounds(size, table, uint64_t(count) * stride))
    return base::Error::At("FPS4 entry table reaches past the header block", table);
  return {};
}

// With convert set, the caller's buffer is changed in place. It also has to outlive the reader's
// use of it, since only the pointer is kept. On an early return valid stays false, and the
// accessors then give null, 0 or false.
void FPS4Reader::Open(void* pack, size_t size, bool convert) {
  Clear();
  header = static_cast<uint8_t*>(pack);
  headerSize = pack ? size : 0;
  if (!FPS4IsPack(header, headerSize) || headerSize < kFPS4HeaderSize) return;
  if (convert) SwapFPS4Header(header, headerSize);
  valid = FPS4CheckHeader(header, headerSize).ok();
}

void FPS4Reader::Init(void* pack, size_t size, const void* dataBlock, size_t dataBlockSize, const void* secondBlock,
                      size_t secondBlockSize, bool convert) {
  // Open clears the whole reader, so the two data blocks can be stored only after it.
  Open(pack, size, convert);
  data = static_cast<const uint8_t*>(dataBlock);
  dataSize = dataBlock ? dataBlockSize : 0;
  second = static_cast<const uint8_t*>(secondBlock);
  secondSize = secondBlock ? secondBlockSize : 0;
}

// For an unusable pack the count is 0, which makes every index out of range in the accessors built
// on it.
uint32_t FPS4Reader::GetEntryCount() const { return valid ? base::LoadU32LE(header + 4) : 0; }
uint32_t FPS4Reader::GetHeaderBlockSize() const { return valid ? base::LoadU32LE(header + 12) : 0; }
uint16_t FPS4Reader::GetFieldMask() const { return valid ? base::LoadU16LE(header + 18) : 0; }
bool FPS4Reader::HasSeparateData() const { return valid && header[20] != 0; }
bool FPS4Reader::IsSorted() const { return valid && header[21] != 0; }
bool FPS4Reader::UsesOffsetUnits() const { return valid && header[22] != 0; }

// The field of an entry, or null when the pack is unusable, the field is
// absent or index >= limit.
const uint8_t* FPS4Reader::Field(uint32_t index, uint32_t field, uint32_t limit) const {
  // The limit decides whether the closing entry may be read: callers pass the full count to
  // include it, or one less to leave it out.
  if (!valid || index >= limit) return nullptr;
  uint32_t mask = GetFieldMask();
  if (!(mask & field)) return nullptr;
  uint32_t table = base::LoadU32LE(header + 8);
  uint32_t stride = base::LoadU16LE(header + 16);
  // With the table at 28, stride 40 and mask 0x00B, the name of entry 2 is at 28 + 80 + 8 = 116.
  // No bounds test is needed here because FPS4CheckHeader has placed the whole table inside the
  // header bytes.
  return header + table + uint64_t(index) * stride + FPS4FieldPosition(mask, field);
}

// A result of 0 can mean a stored zero, an absent field or a bad index; callers that must tell
// them apart use Field.
uint32_t FPS4Reader::FieldU32(uint32_t index, uint32_t field, uint32_t limit) const {
  const uint8_t* f = Field(index, field, limit);
  return f ? base::LoadU32BE(f) : 0;
}

const char* FPS4Reader::StringAt(uint32_t offset) const {
  // Offset 0 stands for no string, so the 0 that FieldU32 gives for an absent field ends up as
  // null.
  if (offset == 0 || offset >= headerSize) return nullptr;
  // The terminating zero has to lie inside the header block, or string functions would run past
  // it.
  const void* end = std::memchr(header + offset, 0, headerSize - offset);
  return end ? reinterpret_cast<const char*>(header + offset) : nullptr;
}

const char* FPS4Reader::GetArchiveName() const { return valid ? StringAt(base::LoadU32LE(header + 24)) : nullptr; }

bool FPS4Reader::HasEntry(uint32_t index) const {
  const uint8_t* f = Field(index, kFPS4FieldOffset, EntriesBeforeLast(GetEntryCount()));
  return f && base::LoadU32BE(f) != kFPS4NoData;
}

const void* FPS4Reader::GetEntryData(uint32_t index) const {
  const uint8_t* f = Field(index, kFPS4FieldOffset, EntriesBeforeLast(GetEntryCount()));
  if (!f) return nullptr;
  // Three blocks can hold the data: the second block if the entry is marked for it, otherwise the
  // separate data block if the header says so, otherwise the pack itself.
  const bool inSecond = (GetFieldMask() & kFPS4FieldSecondBlock) && IsInSecondBlock(index) != 0;
  const uint8_t* base;
  size_t baseSize;
  if (inSecond) {
    base = second;
    baseSize = secondSize;
  } else if (HasSeparateData()) {
    base = data;
    baseSize = dataSize;
  } else {
    base = header;
    baseSize = headerSize;
  }
  uint32_t raw = base::LoadU32BE(f);
  if (!base || raw == kFPS4NoData) return nullptr;
  // Units of 128 bytes apply outside the second block only: a raw offset of 3 means byte 384
  // there, but byte 3 in the second block.
  uint64_t offset = (UsesOffsetUnits() && !inSecond) ? uint64_t(raw) * 128 : raw;
  // Without a size field only the start of the data can be checked, so the length has to come from
  // elsewhere.
  uint64_t size = (GetFieldMask() & kFPS4FieldSize) ? GetEntrySize(index) : 0;
  // The offset is compared first so that the subtraction cannot wrap; adding offset and size is
  // avoided altogether.
  if (offset > baseSize || size > baseSize - offset) return nullptr;
  return base + offset;
}

uint32_t FPS4Reader::GetEntryOffsetRaw(uint32_t index) const {
  return FieldU32(index, kFPS4FieldOffset, GetEntryCount());
}

uint64_t FPS4Reader::GetEntryOffset(uint32_t index) const {
  uint32_t raw = GetEntryOffsetRaw(index);
  // Reads the field with the full count instead of calling IsInSecondBlock, which would give 0 for
  // the closing entry.
  bool inSecond = (GetFieldMask() & kFPS4FieldSecondBlock) && FieldU32(index, kFPS4FieldSecondBlock, GetEntryCount());
  return (UsesOffsetUnits() && !inSecond) ? uint64_t(raw) * 128 : raw;
}

uint32_t FPS4Reader::GetEntrySize(uint32_t index) const {
  return FieldU32(index, kFPS4FieldSize, EntriesBeforeLast(GetEntryCount()));
}

uint32_t FPS4Reader::GetEntryFileSize(uint32_t index) const {
  return FieldU32(index, kFPS4FieldFileSize, EntriesBeforeLast(GetEntryCount()));
}

const char* FPS4Reader::GetEntryName(uint32_t index) const {
  const uint8_t* f = Field(index, kFPS4FieldName, EntriesBeforeLast(GetEntryCount()));
  // All 32 bytes may be used in the table, and such a name could not be handed out as a C string.
  if (!f || !std::memchr(f, 0, 32)) return nullptr;
  return reinterpret_cast<const char*>(f);
}

// Gives the place of the field inside the entry, not its value; the bytes there are still as
// stored.
const void* FPS4Reader::GetEntryField4(uint32_t index) const {
  return Field(index, kFPS4FieldOwnerPointer, EntriesBeforeLast(GetEntryCount()));
}

const char* FPS4Reader::GetEntryTypeTag(uint32_t index) const {
  return reinterpret_cast<const char*>(Field(index, kFPS4FieldTypeTag, EntriesBeforeLast(GetEntryCount())));
}

const char* FPS4Reader::GetEntryPath(uint32_t index) const {
  return StringAt(FieldU32(index, kFPS4FieldPath, EntriesBeforeLast(GetEntryCount())));
}

uint32_t FPS4Reader::IsInSecondBlock(uint32_t index) const {
  return FieldU32(index, kFPS4FieldSecondBlock, EntriesBeforeLast(GetEntryCount()));
}

uint32_t FPS4Reader::GetEntryField8(uint32_t index) const {
  return FieldU32(index, kFPS4FieldOwnerValue, EntriesBeforeLast(GetEntryCount()));
}

int32_t FPS4Reader::FindEntry(const char* name) const {
  if (!valid || !name || !(GetFieldMask() & kFPS4FieldName)) return -1;
  char key[32] = {};
  // Only the searched name is raised to upper case, so a table entry has to be stored in upper
  // case to be found. The loop ends at 31 characters, which leaves the last byte of key zero.
  for (int i = 0; i < 31 && name[i]; ++i) key[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
  const uint32_t count = GetEntryCount();
  // A count of 1 means just the closing entry, so there is nothing to search.
  if (count < 2) return -1;
  // The table lies inside the header bytes (checked by Open), so every name
  // field of entries 0 to count - 2 can be read directly.
  const uint8_t* names = header + base::LoadU32LE(header + 8) + FPS4FieldPosition(GetFieldMask(), kFPS4FieldName);
  const size_t stride = base::LoadU16LE(header + 16);
  auto nameAt = [&](uint64_t i) { return reinterpret_cast<const char*>(names + i * stride); };
  if (IsSorted()) {
    // Signed bounds let high drop to -1 when the name sorts before the first entry. With a count
    // of 5 the search starts on 0 to 3, leaving out the closing entry.
    int64_t low = 0, high = int64_t(count) - 2;
    while (low <= high) {
      int64_t mid = (low + high) / 2;
      // The limit of 32 keeps the comparison inside the name field even if it has no terminating
      // zero. The binary search needs the table to be in this same byte order.
      int c = std::strncmp(nameAt(uint64_t(mid)), key, 32);
      if (c < 0)
        low = mid + 1;
      else if (c > 0)
        high = mid - 1;
      else
        return static_cast<int32_t>(mid);
    }
    return -1;
  }
  for (uint32_t i = 0; i + 1 < count; ++i)
    if (std::strncmp(nameAt(i), key, 32) == 0) return static_cast<int32_t>(i);
  return -1;
}

// ---- ArchiveTable -----------------------------------------------------------------

namespace {

// Copies at most `limit` characters of `s`, stopping at any of `stops`.
std::string Prefix(const char* s, const char* stops, size_t limit) {
  size_t n = 0;
  while (s[n] && n < limit && !std::strchr(stops, s[n])) ++n;
  return std::string(s, n);
}

// Device "sim:" and archive "map" give "sim:/map", the form Resolve builds from a path. Keys
// compare by exact case, unlike entry names.
std::string MakeKey(const char* device, const char* archiveName) {
  return Prefix(device, ":/\\ ", 30) + ":/" + Prefix(archiveName, "", 30);
}

}  // namespace

// Has to run before the table is used: Mount needs the allocator, and the methods that lock need
// the mutex set up.
void ArchiveTable::Init() {
  allocate = MemAlloc;
  free = MemFree;
  MutexInit(&lock_);
}

namespace {

// The header block of an archive file: the first min(file size, 2048) bytes
// give its size (+12), then the whole block is read and checked. *code gets
// the file call's result or INVALID_ARGUMENT; the error says why.
base::Result<void*> ReadHeaderBlock(int32_t fd, int64_t fileSize, const ArchiveTable& table, uint32_t* blockSize,
                                    int64_t* code) {
  *code = VX::File::INVALID_ARGUMENT;
  // A negative size is the failed call's own result, so it is passed on instead of
  // INVALID_ARGUMENT.
  if (fileSize < 0) {
    *code = fileSize;
    return base::Error::At("size unknown", 0);
  }
  uint8_t probe[kFPS4ProbeSize];
  const uint32_t first = fileSize < int64_t{kFPS4ProbeSize} ? static_cast<uint32_t>(fileSize) : kFPS4ProbeSize;
  // An empty file skips the read and fails at the magic test with INVALID_ARGUMENT still in the
  // code.
  int64_t n = first ? SimFileRead(fd, probe, first) : 0;
  if (n < 0) *code = n;
  if (n != first) return base::Error::At("header cannot be read", 0);
  if (!FPS4IsPack(probe, first)) return base::Error::At("no FPS4 magic", 0);
  if (first < kFPS4HeaderSize) return base::Error::At("FPS4 header cut short", first);
  // The probe is converted just to read the block size at 12. The full block is read afresh below
  // and needs its own conversion.
  SwapFPS4Header(probe, first);
  const uint32_t size = base::LoadU32LE(probe + 12);
  if (size < kFPS4HeaderSize) return base::Error::At("FPS4 header block smaller than its header", 12);
  // The size comes from the file, so it is held against the real file length and the limit before
  // any memory is requested.
  if (size > uint64_t(fileSize)) return base::Error::At("FPS4 header block larger than the file", 12);
  if (size > kFPS4MaxHeaderBlock) return base::Error::At("FPS4 header block beyond the size limit", 12);
  // The probe read moved the file position; without the seek the block would start after the
  // probed bytes.
  n = SimFileSeek(fd, 0, 0);
  if (n < 0) {
    *code = n;
    return base::Error::At("cannot seek back to the start", 0);
  }
  void* block = table.allocate ? table.allocate(size, 32) : nullptr;
  if (!block) {
    *code = VX::File::ALLOC_MEMORY_FAILED;
    return base::Error::At("no memory for the FPS4 header block", 12);
  }
  n = SimFileRead(fd, block, size);
  base::Status checked =
      n == size ? base::Status{} : base::Error::At("FPS4 header block cut short", size_t(n > 0 ? n : 0));
  if (n < 0) *code = n;
  // Conversion and checking wait for a complete read, since a short one leaves part of the block
  // unfilled.
  if (checked) {
    SwapFPS4Header(block, size);
    checked = FPS4CheckHeader(block, size);
  }
  // A short read and a bad header both end here, so the block is released in one place. On success
  // it passes to the caller, who has to free it through the table.
  if (!checked) {
    table.free(block);
    return checked.error();
  }
  *blockSize = size;
  *code = 0;
  return block;
}

}  // namespace

int64_t ArchiveTable::Mount(const char* device, const char* archiveName, const char* archivePath) {
  return Mount(device, archiveName, archivePath, nullptr);
}

int64_t ArchiveTable::Mount(const char* device, const char* archiveName, const char* archivePath, base::Error* why) {
  auto fail = [&](int64_t code, base::Error e) {
    if (why) *why = std::move(e.In(archivePath ? archivePath : ""));
    return code;
  };
  // The path has to fit the 64-byte field with its zero, so 63 characters is the most. The null
  // tests come first because strlen needs a real string.
  if (!device || !archiveName || !archivePath || std::strlen(archivePath) >= sizeof(Archive{}.path))
    return fail(VX::File::INVALID_ARGUMENT, base::Error::At("archive path missing or too long", 0));
  int64_t d = SimFileOpen(archivePath, VX::File::kAccessRead, VX::File::kOpenExisting, 4, 0);
  if (d < 0) return fail(d, base::Error::At("cannot be opened (" + std::to_string(d) + ")", 0));
  const int32_t fd = static_cast<int32_t>(d);
  const int64_t fileSize = SimFileGetSize(fd);
  uint32_t blockSize = 0;
  int64_t code = 0;
  base::Result<void*> block = ReadHeaderBlock(fd, fileSize, *this, &blockSize, &code);
  // Closed before the result is looked at, so neither outcome leaks the descriptor. A mounted
  // archive keeps its path, not an open file.
  SimFileClose(fd);
  if (!block) return fail(code, block.error());
  Archive a;
  // The block is already in machine order and checked, hence no conversion. The reader points at
  // the block and not into the Archive, so the copy placed in the map stays usable.
  a.reader.Open(*block, blockSize, false);
  a.headerBlock = *block;
  a.fileSize = static_cast<uint64_t>(fileSize);
  std::strncpy(a.path, archivePath, sizeof a.path - 1);
  // The lock is taken only after the file work, so a slow read does not hold up other users of the
  // table.
  MutexGuard g(&lock_);
  // If the key exists, emplace leaves the old archive alone and the newly loaded block has no
  // owner, so it is freed. Mount still returns 1.
  if (!archives_.emplace(MakeKey(device, archiveName), a).second) free(*block);  // the first mount stays
  return 1;
}

bool ArchiveTable::Unmount(const char* device, const char* archiveName) {
  MutexGuard g(&lock_);
  auto it = archives_.find(MakeKey(device, archiveName));
  if (it == archives_.end()) return false;
  // The archive's reader points into this block, so the entry is erased straight after it. Entries
  // resolved earlier hold their own copy of the path and do not refer to it.
  free(it->second.headerBlock);
  archives_.erase(it);
  return true;
}

bool ArchiveTable::Resolve(const char* path, ArchiveEntry* out) const {
  if (!path || !std::strchr(path, ':')) return false;
  char copy[256];
  std::strncpy(copy, path, 255);
  copy[255] = 0;
  std::string pieces[3];
  int count = 0;
  // Runs of separators count as one: "sim:/map/mapobject.dat" gives "sim", "map" and
  // "mapobject.dat". A fourth piece makes the path fail, so "sim:/map/a/b.dat" does not resolve.
  for (char* p = copy; *p;) {
    while (*p && std::strchr("/: \\", *p)) ++p;
    if (!*p) break;
    char* start = p;
    while (*p && !std::strchr("/: \\", *p)) ++p;
    if (count == 3) return false;
    pieces[count++].assign(start, static_cast<size_t>(p - start));
  }
  if (count != 3 || pieces[0].size() > 32 || pieces[1].size() > 64) return false;
  auto it = archives_.find(pieces[0] + ":/" + pieces[1]);
  if (it == archives_.end()) return false;
  const Archive& a = it->second;
  int32_t index = a.reader.FindEntry(pieces[2].c_str());
  if (index < 0) return false;
  ArchiveEntry e;
  e.size = a.reader.GetEntrySize(static_cast<uint32_t>(index));
  // The offset is kept as stored, together with the units flag; ByteOffset combines them, so 3 in
  // units becomes 384.
  e.offset = a.reader.GetEntryOffsetRaw(static_cast<uint32_t>(index));
  e.units = a.reader.UsesOffsetUnits() ? 1 : 0;
  std::memcpy(e.path, a.path, sizeof e.path);
  // An entry that reaches past the end of its archive file does not resolve.
  if (e.offset == kFPS4NoData || e.ByteOffset() > a.fileSize || e.size > a.fileSize - e.ByteOffset()) return false;
  *out = e;
  // The output is written only on success; a failed call leaves the caller's entry as it was.
  return true;
}

void ArchiveTable::RecordDescriptor(int32_t descriptor, const ArchiveEntry& entry) {
  MutexGuard g(&lock_);
  // Assignment replaces what an earlier open left under the same descriptor number.
  descriptors_[descriptor] = entry;
}

// The entry is copied out under the lock, so the caller holds no reference that a later
// ForgetDescriptor could invalidate.
bool ArchiveTable::LookupDescriptor(int32_t descriptor, ArchiveEntry* out) {
  MutexGuard g(&lock_);
  auto it = descriptors_.find(descriptor);
  if (it == descriptors_.end()) return false;
  *out = it->second;
  return true;
}

void ArchiveTable::ForgetDescriptor(int32_t descriptor) {
  MutexGuard g(&lock_);
  descriptors_.erase(descriptor);
}

ArchiveTable* GetArchiveTable() {
  // A local static is initialised once even if several threads arrive together, and Init runs
  // before the pointer is visible. The table is never deleted, so it can still be used while the
  // program shuts down.
  static ArchiveTable* table = [] {
    ArchiveTable* t = new ArchiveTable;
    t->Init();
    return t;
  }();
  return table;
}
