// FPS4 packs: a header block (header, entry table, names) followed by the
// entries' data. FPS4Reader reads a pack held in memory; the archive table
// keeps the header blocks of the archives mounted from the data folder and
// resolves game paths ("sim:/map/mapobject.dat") into archive entries.
//
// Every accessor checks what it reads against the bytes the reader was given:
// a header or entry table that does not fit, a string offset outside the
// header block or an entry whose data reaches past its block gives null, 0 or
// false, as an index out of range does.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "base/result.h"
#include "engine/thread.h"

constexpr size_t kFPS4HeaderSize = 28;
// Mounting reads this much of an archive to learn its header block size.
constexpr uint32_t kFPS4ProbeSize = 2048;
// The largest header block an archive may have (a table of a million
// entries fits many times over); a larger claim is refused before any
// allocation.
constexpr uint32_t kFPS4MaxHeaderBlock = 64u << 20;

// Entry field bits of the field mask.
constexpr uint32_t kFPS4FieldOffset = 0x001;
constexpr uint32_t kFPS4FieldSize = 0x002;
constexpr uint32_t kFPS4FieldFileSize = 0x004;
constexpr uint32_t kFPS4FieldName = 0x008;
constexpr uint32_t kFPS4FieldOwnerPointer = 0x010;
constexpr uint32_t kFPS4FieldTypeTag = 0x020;
constexpr uint32_t kFPS4FieldPath = 0x040;
constexpr uint32_t kFPS4FieldSecondBlock = 0x080;
constexpr uint32_t kFPS4FieldOwnerValue = 0x100;
constexpr uint32_t kFPS4NoData = 0xFFFFFFFF;

// True when the block holds at least four bytes and they are "FPS4".
bool FPS4IsPack(const void* data, size_t size);

// Converts the fixed header fields of a pack to machine order in place when
// it still reads big-endian (its count reads not smaller than its byte
// reversal). A converted header reads smaller and is left alone, so a second
// call changes nothing. True when it converted.
bool SwapFPS4Header(void* pack, size_t size);

// Byte offset of a field inside an entry: the sizes of the present fields of
// lower bits added up.
uint32_t FPS4FieldPosition(uint32_t mask, uint32_t field);

// Whether a header (already in machine order) of `size` bytes can be read:
// the magic, the fixed header, and an entry table inside the bytes with
// entries long enough for their fields. The error says what and where.
base::Status FPS4CheckHeader(const void* header, size_t size);

struct FPS4Reader {
  uint8_t* header = nullptr;  // the pack start, or its header block
  const uint8_t* data = nullptr;
  const uint8_t* second = nullptr;
  size_t headerSize = 0;
  size_t dataSize = 0;
  size_t secondSize = 0;
  // The magic, the header and the whole entry table lie inside the header
  // bytes, and entries are long enough for their fields.
  bool valid = false;

  void Clear();
  // Binds the header; converts it when its magic is "FPS4" and convert is set.
  void Open(void* pack, size_t size, bool convert);
  // Open, then stores the data block and the second block.
  void Init(void* pack, size_t size, const void* dataBlock, size_t dataBlockSize, const void* secondBlock,
            size_t secondBlockSize, bool convert);
  void Term() {}

  // The count field (the closing entry included); 0 for an unusable pack.
  uint32_t GetEntryCount() const;
  uint32_t GetHeaderBlockSize() const;
  uint16_t GetFieldMask() const;
  bool HasSeparateData() const;
  bool IsSorted() const;
  bool UsesOffsetUnits() const;

  const char* GetArchiveName() const;
  bool HasEntry(uint32_t index) const;
  const void* GetEntryData(uint32_t index) const;
  // These two accept the closing entry's index too.
  uint32_t GetEntryOffsetRaw(uint32_t index) const;
  uint64_t GetEntryOffset(uint32_t index) const;
  uint32_t GetEntrySize(uint32_t index) const;
  uint32_t GetEntryFileSize(uint32_t index) const;
  // The 32-byte name field; null when it holds no terminating zero.
  const char* GetEntryName(uint32_t index) const;
  const void* GetEntryField4(uint32_t index) const;
  // The 4-byte type tag (not zero-terminated when all four are used).
  const char* GetEntryTypeTag(uint32_t index) const;
  const char* GetEntryPath(uint32_t index) const;
  uint32_t IsInSecondBlock(uint32_t index) const;
  uint32_t GetEntryField8(uint32_t index) const;
  // Index of the entry named `name` (any case; at most 31 characters count),
  // or -1.
  int32_t FindEntry(const char* name) const;

 private:
  const uint8_t* Field(uint32_t index, uint32_t field, uint32_t limit) const;
  uint32_t FieldU32(uint32_t index, uint32_t field, uint32_t limit) const;
  const char* StringAt(uint32_t offset) const;
};

// An archive entry as a game path resolves to it.
struct ArchiveEntry {
  uint32_t size = 0;
  uint32_t offset = 0;  // as stored
  uint32_t reserved = 0;
  char path[64] = {};  // the archive file ("sim:/map.svo")
  uint8_t units = 0;   // offsets in 128-byte units
  uint64_t ByteOffset() const { return units ? uint64_t(offset) * 128 : offset; }
};

class ArchiveTable {
 public:
  struct Archive {
    FPS4Reader reader;
    void* headerBlock = nullptr;
    uint64_t fileSize = 0;
    char path[64] = {};
  };

  void Init();
  // 1, or the failing FileResult; a key mounted before keeps its first mount.
  // The header block may hold any number of entries (up to
  // kFPS4MaxHeaderBlock bytes). With `why`, a failure also says what was
  // wrong, where, and in which file.
  int64_t Mount(const char* device, const char* archiveName, const char* archivePath);
  int64_t Mount(const char* device, const char* archiveName, const char* archivePath, base::Error* why);
  bool Unmount(const char* device, const char* archiveName);
  bool Resolve(const char* path, ArchiveEntry* out) const;

  // The descriptor map of archive-aware opens, under the table's lock.
  void RecordDescriptor(int32_t descriptor, const ArchiveEntry& entry);
  bool LookupDescriptor(int32_t descriptor, ArchiveEntry* out);
  void ForgetDescriptor(int32_t descriptor);
  Mutex* GetLock() { return &lock_; }

  void* (*allocate)(uint64_t size, uint32_t alignment) = nullptr;
  int (*free)(void* p) = nullptr;

 private:
  Mutex lock_;
  std::map<int32_t, ArchiveEntry> descriptors_;
  std::map<std::string, Archive> archives_;
};

// The one table, created on first use.
ArchiveTable* GetArchiveTable();
