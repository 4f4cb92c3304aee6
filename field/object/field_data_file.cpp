// The field data file base, the name list and the pack view.
#include "field/object/field_data_file.h"

#include <cstring>
#include <new>

#include "base/bytes.h"
#include "engine/file/file_handle.h"
#include "engine/file/fps4.h"
#include "engine/memory.h"
#include "engine/packed.h"

// Turns a block of bytes into a checked table file. Load starts a read through a file handle and
// FinishLoad passes the result to Create, which adopts or unpacks the block, tests the magic and
// calls the subclass's Bind. Bind checks offsets against the image size before the lookups use
// them. Rows, strings and indexes refer to that one image, so Release gives it up and then runs
// Clear to drop them. The list file and the pack view are built on the same sequence.
bool FieldFileMagicIs(const void* data, size_t size, const char (&magic)[8]) {
  return data != nullptr && size >= 8 &&
         base::LoadU64LE(static_cast<const uint8_t*>(data)) == base::LoadU64LE(reinterpret_cast<const uint8_t*>(magic));
}

// ---- base ------------------------------------------------------------------------

// Members release in their own destructors, while their Clear still runs.
AIFileBase::~AIFileBase() { AIFileBase::Release(); }

// Frees nothing, so an owned block has to go through Release. The error text is left alone and
// thus outlives the Release on a failure path.
void AIFileBase::Clear() {
  handle_ = 0;
  data_ = nullptr;
  size_ = 0;
  ownsBlock_ = false;
  strings_ = nullptr;
  stringsUsable_ = 0;
}

bool AIFileBase::CheckMagic(const void* data, size_t) const { return data != nullptr; }

bool AIFileBase::Refuse(const std::string& why) {
  // The first message is kept. The false result lets a check end with a single return of this
  // call.
  if (error_.empty()) error_ = why;
  return false;
}

bool AIFileBase::Create(const void* data, size_t size, bool compressed) {
  if (data == nullptr) {
    error_ = "no image";
    return false;
  }
  // FinishLoad arrives with data_ still null, so IsReady is false here and its handle is not
  // dropped.
  if (IsReady()) Release();
  error_.clear();
  // With a valid handle the bytes belong to that handle, and the compressed flag is ignored: they
  // are used as they stand.
  const bool withHandle = FileHandleIsValid(&handle_);
  if (compressed && !withHandle) {
    auto unpacked = CheckUnpackedSize(data, size);
    if (!unpacked) {
      error_ = unpacked.error().ToString();
      return false;
    }
    // Keeps n + 1024 below from wrapping round to a small allocation.
    if (*unpacked > SIZE_MAX - 1024) {
      error_ = "unpacked size too large";
      return false;
    }
    const size_t n = size_t(*unpacked);
    // 1024 bytes of slack past the unpacked size; the unpacking is given
    // the unpacked size only, so it never writes into the slack.
    auto* block = static_cast<uint8_t*>(MemAlloc(n + 1024, 16));
    if (block == nullptr) {
      error_ = "no memory for the unpacked file";
      return false;
    }
    const int r = Decompress(block, n, data, size);
    if (r != engine::kPackedOk) {
      MemFree(block);
      error_ = std::string("does not unpack: ") + engine::PackedResultText(r);
      return false;
    }
    data_ = block;
    size_ = n;
    ownsBlock_ = true;
  } else {
    data_ = static_cast<uint8_t*>(const_cast<void*>(data));
    size_ = size;
    // Without a handle the caller's block is adopted. It must come from MemAlloc, and it is freed
    // even if the magic or Bind refuses it, so the caller must not free it after such a failure.
    // Compressed input, by contrast, stays with the caller.
    ownsBlock_ = !withHandle;
  }
  if (!CheckMagic(data_, size_)) {
    error_ = "wrong magic";
    Release();
    return false;
  }
  if (!Bind()) {
    if (error_.empty()) error_ = "refused";
    const std::string why = error_;
    Release();
    error_ = why;
    return false;
  }
  return true;
}

bool AIFileBase::Load(const char* path, bool wait, bool decompress) {
  if (path == nullptr) return false;
  if (IsReady()) Release();
  error_.clear();
  uint64_t h = 0;
  if (!FileHandle(&h, path)) {
    error_ = "no file slot";
    return false;
  }
  // A load still under way is the caller's to release first; the new read
  // replaces the handle the object remembers.
  handle_ = h;
  // Remembered because FinishLoad has to ask the handle for the size that matches this kind of
  // read.
  loadUnpacked_ = decompress;
  FileHandleSetUserData(&handle_, uintptr_t(this));
  const bool started = decompress ? FileHandleLoadDecompress(&handle_, wait) : FileHandleLoad(&handle_, wait);
  if (!started) {
    Release();
    error_ = "read not started";
    return false;
  }
  // True from Load means that the read was started, not that the file was accepted; after waiting,
  // IsReady and the error text tell the outcome.
  if (wait) FinishLoad();
  return true;
}

bool AIFileBase::FinishLoad() {
  // False while the read is under way, so this can be called again until the handle is no longer
  // busy.
  if (!FileHandleIsValid(&handle_) || FileHandleIsBusy(&handle_)) return false;
  // The image is already bound, so a repeated call must not bind it a second time.
  if (data_ != nullptr) return IsReady();
  void* data = FileHandleHasData(&handle_) ? FileHandleGetData(&handle_) : nullptr;
  if (data == nullptr) {
    error_ = "not read";
    Release();
    return false;
  }
  const size_t size = FileHandleGetSize(&handle_, loadUnpacked_);
  return Create(data, size, false);
}

void AIFileBase::Release() {
  // A valid handle owns the image, so the block is not passed to MemFree as well. A read in
  // progress is cancelled before its handle is released.
  if (FileHandleIsValid(&handle_)) {
    if (FileHandleIsBusy(&handle_)) FileHandleCancel(&handle_);
    FileHandleRelease(&handle_, false);
  } else if (data_ != nullptr && ownsBlock_) {
    MemFree(data_);
  }
  // The member's own Clear: its indexes point into the image just freed.
  Clear();
}

bool AIFileBase::IsReady() const { return data_ != nullptr && !FileHandleIsBusy(&handle_); }
bool AIFileBase::IsBusy() const { return FileHandleIsBusy(&handle_); }

uint32_t AIFileBase::Word(size_t at) const {
  // A word outside the image reads as 0, the same as a stored zero; HasHeader goes first in Bind
  // to tell the two apart.
  return data_ != nullptr && base::InBounds(size_, at, 4) ? base::LoadU32LE(data_ + at) : 0;
}

bool AIFileBase::HasHeader(size_t size) {
  if (size_ < size) return Refuse("header cut short (" + std::to_string(size_) + " bytes)");
  return true;
}

bool AIFileBase::CheckTable(uint32_t offset, uint64_t count, size_t rowSize, const char* what, const uint8_t** rows,
                            bool optional) {
  *rows = nullptr;
  // Offset 0 marks an absent optional table and leaves the row pointer null, which is valid only
  // with a count of 0.
  if (optional && offset == 0) {
    if (count != 0) return Refuse(std::string(what) + ": rows without a table");
    return true;
  }
  const uint64_t bytes = count * rowSize;  // count is at most 2^32, rowSize small: no overflow
  // In a 200-byte file, 4 rows of 36 bytes at offset 48 end at 192 and pass; a fifth row would end
  // at 228 and is refused.
  if (!base::InBounds(size_, offset, bytes))
    return Refuse(std::string(what) + " (" + std::to_string(count) + " rows at " + std::to_string(offset) +
                  ") outside the file");
  *rows = data_ + offset;
  return true;
}

bool AIFileBase::SetStringArea(uint32_t offset) {
  if (offset > size_) return Refuse("string area outside the file");
  strings_ = data_ + offset;
  const size_t n = size_ - offset;
  stringsUsable_ = 0;
  // Looks back for the last zero byte, so that a string starting below stringsUsable_ must end
  // inside the image. For the bytes a, b, 0, c, d the usable size is 3: offset 3 is refused
  // because "cd" has no terminator. With no zero byte it stays 0.
  for (size_t i = n; i > 0; --i)
    if (strings_[i - 1] == 0) {
      stringsUsable_ = i;
      break;
    }
  return true;
}

bool AIFileBase::CheckString(const uint8_t* row, size_t at, const char* what, uint64_t index) {
  const uint64_t offset = base::LoadU64LE(row + at);
  // Offset 0 passes even if the area holds no terminated string; StringAt then returns null, so
  // readers must allow for that.
  if (offset == 0 || offset < stringsUsable_) return true;
  return Refuse(std::string(what) + " " + std::to_string(index) + ": string at " + std::to_string(offset) +
                " not inside the string area");
}

bool AIFileBase::CheckChildren(uint32_t tableOffset, size_t rowSize, uint32_t first, uint32_t count, const char* what,
                               uint64_t index) {
  // The sum is widened to 64 bits before adding, so large values of first and count cannot wrap.
  // The range runs from the table's start to the last child: first 3 and count 2 with 152-byte
  // rows need 760 bytes.
  const uint64_t end = (uint64_t(first) + count) * rowSize;
  if (count == 0) return true;
  if (!base::InBounds(size_, tableOffset, end))
    return Refuse(std::string(what) + " " + std::to_string(index) + ": rows " + std::to_string(first) + "+" +
                  std::to_string(count) + " outside the file");
  return true;
}

const char* AIFileBase::StringAt(uint64_t offset) const {
  // Tested again although Bind checks the stored offsets, because public getters such as GetString
  // pass on whatever offset the caller gives.
  if (strings_ == nullptr || offset >= stringsUsable_) return nullptr;
  return reinterpret_cast<const char*>(strings_ + offset);
}

bool AIFileBase::CheckTable(uint32_t offset, uint32_t count, size_t rowSize, const char* what, FieldRowTable* table,
                            bool optional) {
  const uint8_t* rows = nullptr;
  if (!CheckTable(offset, uint64_t(count), rowSize, what, &rows, optional)) return false;
  // Set also empties the table's indexes, so IndexById and IndexByName have to come after this
  // call.
  table->Set(rows, count, rowSize);
  return true;
}

bool AIFileBase::CheckStrings(const FieldRowTable& table, std::initializer_list<size_t> at, const char* what) {
  for (uint32_t i = 0; i < table.Count(); ++i)
    for (size_t a : at)
      if (!CheckString(table.At(i).bytes(), a, what, i)) return false;
  return true;
}

bool AIFileBase::CheckChildRows(const FieldRowTable& parents, std::initializer_list<size_t> parentStrings,
                                size_t firstAt, uint32_t childOffset, size_t childSize,
                                std::span<const size_t> childStrings, const char* parent, const char* child) {
  for (uint32_t i = 0; i < parents.Count(); ++i) {
    const FieldRow row = parents.At(i);
    // A parent stores its first child's index and, 4 bytes later, the number of children.
    const uint32_t first = row.U32(firstAt), n = row.U32(firstAt + 4);
    for (size_t at : parentStrings)
      if (!CheckString(row.bytes(), at, parent, i)) return false;
    // Must precede the loop below, which reads the child rows straight from the image.
    if (!CheckChildren(childOffset, childSize, first, n, parent, i)) return false;
    for (uint32_t j = 0; j < n; ++j)
      for (size_t at : childStrings)
        if (!CheckString(data_ + childOffset + (size_t(first) + j) * childSize, at, child, uint64_t(first) + j))
          return false;
  }
  return true;
}

FieldRow ChildRow(FieldRow parent, int32_t j, size_t firstAt, const uint8_t* children, size_t childSize) {
  // For a parent with first 3 and count 2, j = 1 gives child row 4 and j = 2 gives an empty row.
  // The parent's own range is not tested here; that rests on CheckChildren having passed in Bind.
  if (!parent || j < 0 || uint32_t(j) >= parent.U32(firstAt + 4)) return {};
  return FieldRow(children + (size_t(parent.U32(firstAt)) + uint32_t(j)) * childSize);
}

void AIFileBase::IndexByName(FieldRowTable* table, size_t at) const {
  // Rows without a readable name are left out and can be reached by position only. Of two rows
  // with one name, the later is found.
  for (uint32_t i = 0; i < table->Count(); ++i)
    if (const char* name = StringAt(table->At(i).U64(at))) table->byName_[name] = i;
}

// ---- FieldRowTable -----------------------------------------------------------------

void FieldRowTable::Set(const uint8_t* rows, uint32_t count, size_t rowSize) {
  Clear();
  rows_ = rows;
  count_ = count;
  rowSize_ = rowSize;
}

void FieldRowTable::Clear() {
  rows_ = nullptr;
  count_ = 0;
  rowSize_ = 0;
  byId_.clear();
  byName_.clear();
}

void FieldRowTable::IndexById(size_t at) {
  for (uint32_t i = 0; i < count_; ++i) byId_[At(i).I32(at)] = i;
}

FieldRow FieldRowTable::FindById(int32_t id) const {
  auto it = byId_.find(id);
  return it == byId_.end() ? FieldRow{} : At(it->second);
}

FieldRow FieldRowTable::FindByName(const char* name) const {
  // Null is turned away before it can be used as a map key.
  if (name == nullptr) return {};
  auto it = byName_.find(name);
  return it == byName_.end() ? FieldRow{} : At(it->second);
}

// ---- AIListFile --------------------------------------------------------------------

void AIListFile::Clear() {
  rows_.Clear();
  AIFileBase::Clear();
}

bool AIListFile::CheckMagic(const void* data, size_t size) const { return FieldFileMagicIs(data, size, kMagic); }

bool AIListFile::Bind() {
  // The order matters: CheckStrings needs both the rows and the usable string size set by the
  // calls before it.
  if (!HasHeader(24) || !CheckTable(Word(12), Word(16), kRowSize, "row table", &rows_) || !SetStringArea(Word(20)) ||
      !CheckStrings(rows_, {0, 8}, "row"))
    return false;
  IndexByName(&rows_, 0);
  return true;
}

uint32_t AIListFile::GetCount() const { return IsReady() ? rows_.Count() : 0; }

const char* AIListFile::GetName(uint32_t i) const {
  const FieldRow row = IsReady() ? rows_.At(i) : FieldRow{};
  return row ? StringAt(row.U64(0)) : nullptr;
}

const char* AIListFile::FindValue(const char* name) const {
  const FieldRow row = IsReady() ? rows_.FindByName(name) : FieldRow{};
  return row ? StringAt(row.U64(8)) : nullptr;
}

// ---- AIPackFile --------------------------------------------------------------------

void AIPackFile::Clear() {
  entries_ = nullptr;
  count_ = 0;
  AIFileBase::Clear();
}

bool AIPackFile::CheckMagic(const void* data, size_t size) const { return data && FPS4IsPack(data, size); }

void AIPackFile::Release() {
  // The entry table is an allocation of its own, apart from the image, and has to be freed before
  // Clear drops the pointer.
  if (entries_) MemFree(entries_);
  entries_ = nullptr;
  AIFileBase::Release();
  Clear();
}

bool AIPackFile::IsReady() const { return AIFileBase::IsReady() && entries_ != nullptr; }

bool AIPackFile::Bind() {
  FPS4Reader reader;
  reader.Open(data_, size_, true);
  if (!reader.valid) {
    // The reader only says that it is not valid, so the header is checked once more to get a
    // reason for the message.
    auto why = FPS4CheckHeader(data_, size_);
    return Refuse(why ? "not a usable pack" : "pack header: " + why.error().ToString());
  }
  const uint32_t n = reader.GetEntryCount();
  // The last row is not counted as an entry: 5 rows give 4 entries. Refusing 0 here also keeps n -
  // 1 from wrapping.
  if (n <= 1) return Refuse("pack without entries");
  // Rows without an offset field take no bytes, so the table holds any count
  // of them, and none has data.
  if (!(reader.GetFieldMask() & kFPS4FieldOffset)) return Refuse("pack entries without offsets");
  auto* entries = static_cast<Entry*>(MemAlloc(sizeof(Entry) * (n - 1), 16));
  if (entries == nullptr) return Refuse("no memory for the pack's entries");
  for (uint32_t i = 0; i + 1 < n; ++i) {
    // An absent entry keeps its place with null data, so the positions of later entries do not
    // shift.
    entries[i] = Entry{nullptr, 0};
    if (!reader.HasEntry(i)) continue;
    const auto* at = static_cast<const uint8_t*>(reader.GetEntryData(i));
    if (at == nullptr) continue;
    // The bytes from the entry's start to the end of the image, the most that an entry can span.
    const size_t room = size_t(data_ + size_ - at);
    const size_t size = (reader.GetFieldMask() & kFPS4FieldSize) ? reader.GetEntrySize(i) : room;
    // A stored size past the end is cut to what is there: in a 1000-byte pack, an entry at 900
    // that claims 150 bytes gets 100. Without a size field the entry runs to the end of the pack,
    // and may take in the entries after it.
    entries[i] = Entry{at, size <= room ? size : room};
  }
  entries_ = entries;
  count_ = n - 1;
  return true;
}

bool AIPackFile::HasEntry(uint32_t i) const { return IsReady() && i < count_ && entries_[i].data != nullptr; }
const void* AIPackFile::GetEntry(uint32_t i) const { return HasEntry(i) ? entries_[i].data : nullptr; }
size_t AIPackFile::GetEntrySize(uint32_t i) const { return HasEntry(i) ? entries_[i].size : 0; }
