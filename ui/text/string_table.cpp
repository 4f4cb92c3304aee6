/*
 * Checks an image once, in Bind, so that later lookups can follow its offsets without testing them
 * against the size again. LoadChecked unpacks the image if asked, passes it to Bind and keeps the
 * unpacked buffer only when Bind accepts it; LoadAsync takes the same path later, through
 * OnLoaded. A lookup turns an id or name key into a row, and GetRowText turns the row into text
 * from the selected column. The registry holds pointers to tables it does not own, through which a
 * language change moves their selection.
 */
#include "ui/text/string_table.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "engine/file/file_handle.h"
#include "engine/packed.h"
#include "ui/text/text_language.h"

namespace {

using base::Error;
using base::LoadU32LE;
using base::LoadU64LE;
using namespace ui::text;

// Indexed by text language number, so the order is fixed: 0 is "jp", 5 is "de", 10 is "zh". The
// bound in StringTableLanguageCode must change together with this list.
constexpr const char* kCodes[] = {"jp", "us", "bp", "fr", "it", "de", "sp", "sn", "ru", "ko", "zh"};
constexpr char kMagic[8] = {'K', 'Z', 'R', 'S', 'T', 'R', 'D', '\0'};
// Allocated behind the unpacked bytes; the sizes given to Decompress and Bind leave it out.
constexpr size_t kUnpackSpare = 1024;
// String tables are small; a packed header claiming more is refused rather
// than allocated.
constexpr int64_t kMaxUnpackedSize = 64 << 20;

// Header fields.
constexpr size_t kVersion = 8, kValue12 = 12, kRows = 16, kIds = 20, kNames = 24, kColumns = 28, kColumnCount = 32,
                 kCells = 36, kStrings = 44, kRanges = 48, kRangeCount = 52, kFlags = 56;

// A function-local static is built on first use, so a table can register even while other static
// objects are still being constructed.
std::vector<KzrStrdTable*>& Registry() {
  static std::vector<KzrStrdTable*> tables;
  return tables;
}

bool SameCode(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
  // Both codes must end together: "us" against "USA" agrees for two letters, then compares the
  // zero with 'A' and fails.
  return *a == *b;
}

// Whether a table of `count` records of `record` bytes starts at `offset`
// inside `size` bytes.
bool Fits(size_t size, uint64_t offset, uint64_t count, uint64_t record) {
  // The offset test comes first so that the subtraction cannot wrap, and dividing avoids a product
  // that could overflow. With size 100, offset 60 and 32-byte records, 40 / 32 leaves room for one
  // record, so a count of 2 is refused.
  return offset <= size && count <= (size - offset) / record;
}

// One past the image's last zero byte: a zero-terminated text starting at
// `at` ends inside the image exactly when `at` is below it.
uint64_t TextLimit(const uint8_t* image, size_t size) {
  for (size_t i = size; i > 0; --i)
    if (image[i - 1] == 0) return i;
  // With no zero byte the limit is 0, and no text can start below it.
  return 0;
}

// The largest of every run of `rows` consecutive cells, by the run's first
// cell, so that each column's cells are checked in one comparison however
// many columns share them.
std::vector<uint64_t> RunMaxima(const uint8_t* cells, size_t count, uint32_t rows) {
  // A sliding-window maximum in one pass: cells 5, 2, 7 with two rows give 5 and 7. The 7 pushes
  // out both smaller values, since neither can be the maximum of a run that contains it.
  std::vector<uint64_t> maxima;
  if (rows == 0 || rows > count) return maxima;
  maxima.resize(count - rows + 1);
  std::vector<size_t> window;  // indices of falling cell values
  size_t head = 0;
  for (size_t i = 0; i < count; ++i) {
    const uint64_t value = LoadU64LE(cells + i * 8);
    while (window.size() > head && LoadU64LE(cells + window.back() * 8) <= value) window.pop_back();
    window.push_back(i);
    // The window moves one cell per step, so at most one index falls out at the front; advancing
    // head avoids shifting the vector.
    if (window[head] + rows <= i) ++head;
    if (i + 1 >= rows) maxima[i + 1 - rows] = LoadU64LE(cells + window[head] * 8);
  }
  return maxima;
}

}  // namespace

const char* ui::text::StringTableLanguageCode(int language) {
  return language >= 0 && language <= 10 ? kCodes[language] : nullptr;
}

KzrStrdTable::KzrStrdTable() = default;
// Leaves the registry first, so a language change cannot reach a table that is gone. Unregistering
// a table that never joined does nothing.
KzrStrdTable::~KzrStrdTable() {
  UnregisterStringTable(this);
  Unload();
}

uint32_t KzrStrdTable::Header(size_t offset) const { return LoadU32LE(image_ + offset); }

const uint8_t* KzrStrdTable::ColumnRecord(uint32_t column) const {
  return image_ + Header(kColumns) + size_t(column) * kStringTableColumnSize;
}

// The image goes first because it may lie in the handle's buffer, which the release gives up. A
// running request is cancelled before its handle is released, and clearing file_ makes a repeated
// call harmless.
void KzrStrdTable::Unload() {
  ResetImage();
  if (file_) {
    if (FileHandleIsBusy(&file_)) FileHandleCancel(&file_);
    FileHandleRelease(&file_, true);
    file_ = 0;
  }
}

// The name keys are positions inside the image, so they are dropped with it.
void KzrStrdTable::ResetImage() {
  names_.clear();
  owned_.reset();
  image_ = nullptr;
  size_ = 0;
  column_ = -1;
  byRange_ = false;
  idsFit_ = false;
}

bool KzrStrdTable::Load(const uint8_t* image, size_t size, bool decompress) {
  return LoadChecked(image, size, decompress).ok();
}

base::Status KzrStrdTable::LoadChecked(const uint8_t* image, size_t size, bool decompress) {
  if (!image) return Error::At("no string table image", 0);
  // An image without a selected column does not count as loaded and is not unloaded here; Bind
  // then overwrites its state, or a refusal resets it.
  if (image_ && IsLoaded()) Unload();
  // An image from elsewhere replaces a file the table loaded itself.
  if (file_ && (!FileHandleHasData(&file_) || image != FileHandleGetData(&file_))) Unload();
  // The file handle's data comes unpacked already.
  if (file_) decompress = false;
  // Held locally until Bind succeeds, so each early return frees it.
  std::unique_ptr<uint8_t[]> unpacked;
  if (decompress) {
    const int64_t unpackedSize = GetDecompressedSize(image, size);
    if (unpackedSize < 0 || unpackedSize > kMaxUnpackedSize) {
      ResetImage();
      return Error::At(
          unpackedSize < 0 ? "packed string table header does not fit" : "packed string table larger than 64 MiB", 0);
    }
    unpacked.reset(new uint8_t[size_t(unpackedSize) + kUnpackSpare]);
    if (Decompress(unpacked.get(), size_t(unpackedSize), image, size) != 0) {
      ResetImage();
      return Error::At("packed string table does not unpack", 0);
    }
    size = size_t(unpackedSize);
    image = unpacked.get();
  }
  base::Status status = Bind(image, size);
  if (!status.ok()) {
    ResetImage();
    return status;
  }
  // Moving the pointer does not move the bytes, so the address Bind stored stays valid. For an
  // image that was not unpacked this stores null and frees any earlier buffer.
  owned_ = std::move(unpacked);
  return status;
}

// Members are written only after the last check. The checks read through `image` because Header
// and ColumnRecord still refer to the previous image_.
base::Status KzrStrdTable::Bind(const uint8_t* image, size_t size) {
  if (size < kStringTableHeaderSize || std::memcmp(image, kMagic, sizeof kMagic) != 0)
    return Error::At("not a KZRSTRD string table", 0);
  if (LoadU32LE(image + kVersion) != kStringTableVersion)
    return Error::At("string table version is not 10000", kVersion);
  const uint32_t rows = LoadU32LE(image + kRows);
  const uint32_t columns = LoadU32LE(image + kColumnCount);
  const uint32_t flags = LoadU32LE(image + kFlags);
  const uint32_t cells = LoadU32LE(image + kCells);
  const uint32_t strings = LoadU32LE(image + kStrings);
  if (strings > size) return Error::At("string area outside the table", kStrings);
  if (!Fits(size, LoadU32LE(image + kColumns), columns, kStringTableColumnSize))
    return Error::At("column table outside the table", kColumns);
  // A table of ranges need not carry an id table; without one its id
  // lookups find nothing.
  const bool idsFit = Fits(size, LoadU32LE(image + kIds), rows, 4);
  if (!(flags & kStringTableRanges) && !idsFit) return Error::At("id table outside the table", kIds);
  const uint64_t textLimit = TextLimit(image, size);
  // Bounding the cell by the size first keeps the 64-bit sum from wrapping to a small, acceptable
  // value. With strings at 200, cell 10 and add 0, the text starts at 210 and needs a limit of at
  // least 211.
  const auto textFits = [&](uint64_t cell, uint64_t add) {
    return cell <= size && uint64_t(strings) + cell + add < textLimit;
  };
  // May be empty, but is indexed only after Fits has shown that the column's run lies inside the
  // cells and rows is not 0.
  const std::vector<uint64_t> runMaxima =
      columns > 0 && cells <= size ? RunMaxima(image + cells, (size - cells) / 8, rows) : std::vector<uint64_t>();
  for (uint32_t c = 0; c < columns; ++c) {
    const size_t at = LoadU32LE(image + kColumns) + size_t(c) * kStringTableColumnSize;
    // SameCode and GetColumnCode read the code as a zero-terminated string, so the zero must be
    // within its four bytes.
    if (!std::memchr(image + at, 0, 4)) return Error::At("column code longer than three characters", at);
    const uint32_t first = LoadU32LE(image + at + 4);
    const uint32_t add = LoadU32LE(image + at + 8);
    if (!Fits(size, uint64_t(cells) + uint64_t(first) * 8, rows, 8))
      return Error::At("column cells outside the table", at + 4);
    // If the largest cell fits, the column's smaller ones do too, as they share the same add. The
    // loop below runs only to name the first failing row.
    if (rows == 0 || textFits(runMaxima[first], add)) continue;
    for (uint32_t r = 0; r < rows; ++r) {
      const uint64_t cell = LoadU64LE(image + cells + (uint64_t(first) + r) * 8);
      if (!textFits(cell, add))
        return Error::At("text of row " + std::to_string(r) + " does not end inside the table",
                         cells + (uint64_t(first) + r) * 8);
    }
  }
  if (flags & kStringTableRanges) {
    const uint32_t ranges = LoadU32LE(image + kRangeCount);
    if (!Fits(size, LoadU32LE(image + kRanges), ranges, kStringTableRangeSize))
      return Error::At("range table outside the table", kRanges);
    for (uint32_t i = 0; i < ranges; ++i) {
      const size_t at = LoadU32LE(image + kRanges) + size_t(i) * kStringTableRangeSize;
      const int64_t firstRow = int32_t(LoadU32LE(image + at));
      const int64_t firstId = int32_t(LoadU32LE(image + at + 8));
      const int64_t lastId = int32_t(LoadU32LE(image + at + 12));
      // Ids firstId to lastId map to consecutive rows from firstRow. A range of ids 0 to 5 from
      // row 1 reaches row 6, so it needs at least seven rows. A range with lastId below firstId
      // matches no id and is passed over.
      if (lastId >= firstId && (firstRow < 0 || firstRow + (lastId - firstId) >= int64_t(rows)))
        return Error::At("range rows outside the table", at);
    }
  }
  if (flags & kStringTableNames) {
    if (!Fits(size, LoadU32LE(image + kNames), rows, 8)) return Error::At("row-name table outside the table", kNames);
    for (uint32_t r = 0; r < rows; ++r) {
      const size_t at = LoadU32LE(image + kNames) + size_t(r) * 8;
      const uint64_t name = LoadU64LE(image + at);
      if (!textFits(name, 0)) return Error::At("row name outside the table", at);
    }
  }

  image_ = image;
  size_ = size;
  // The first matching column wins. Without a match the image stays bound, but IsLoaded is false
  // until SelectColumn finds a column.
  if (const char* code = StringTableLanguageCode(GetTextLanguage()))
    for (uint32_t c = 0; c < columns; ++c)
      if (SameCode(reinterpret_cast<const char*>(ColumnRecord(c)), code)) {
        column_ = int32_t(c);
        break;
      }
  byRange_ = (flags & kStringTableRanges) != 0;
  idsFit_ = idsFit;
  names_.clear();
  // The key is the name's position in the image: strings at 200 and name offset 16 give 216. Rows
  // sharing one name position leave the last of them in the map.
  if (flags & kStringTableNames)
    for (uint32_t r = 0; r < rows; ++r)
      names_[uint64_t(strings) + LoadU64LE(image + Header(kNames) + size_t(r) * 8)] = r;
  return {};
}

bool KzrStrdTable::LoadAsync(const char* path, bool wait, bool decompress) {
  if (!path) return false;
  if (image_ && IsLoaded()) Unload();
  if (file_) Unload();
  if (!FileHandle(&file_, path)) {
    file_ = 0;
    return false;
  }
  // User data, callback and fileUnpacked_ must be set before the request, because a waiting load
  // can run OnLoaded before it returns.
  FileHandleSetUserData(&file_, reinterpret_cast<uintptr_t>(this));
  FileHandleSetCallback(&file_, &KzrStrdTable::OnLoaded);
  fileUnpacked_ = decompress;
  const bool requested = decompress ? FileHandleLoadDecompress(&file_, wait) : FileHandleLoad(&file_, wait);
  if (!requested) Unload();
  // True means the request was accepted; whether an image was bound is answered by IsLoaded.
  return requested;
}

void KzrStrdTable::OnLoaded(uint64_t handle) {
  auto* table = reinterpret_cast<KzrStrdTable*>(FileHandleGetUserData(&handle));
  // Ignores a handle the table no longer keeps, and a further completion once an image is bound.
  if (!table || table->file_ != handle || FileHandleIsBusy(&handle) || table->image_) return;
  // A file that could not be read leaves no data (and asks for none here).
  if (!FileHandleHasData(&handle)) return;
  // The buffer stays with the handle, so the table borrows it and owned_ remains null.
  void* data = FileHandleGetData(&handle);
  if (!data) return;
  // A refused file leaves the table without an image; the handle keeps the
  // buffer until the table is unloaded.
  table->Load(static_cast<const uint8_t*>(data), FileHandleGetSize(&handle, table->fileUnpacked_), false);
}

bool KzrStrdTable::IsBusy() const { return file_ && FileHandleIsBusy(&file_); }

bool KzrStrdTable::IsLoaded() const {
  return image_ && !IsBusy() && column_ >= 0 && uint32_t(column_) < GetColumnCount();
}

const char* KzrStrdTable::Lookup(int32_t id) const {
  if (!image_) return nullptr;
  return byRange_ ? LookupByRange(id) : LookupById(id);
}

// A binary search, so the ids must rise in signed order. Among -5, 7, 40 the id 40 is compared
// with 7, then found at row 2. With no rows high starts at -1 and the loop is skipped.
const char* KzrStrdTable::LookupById(int32_t id) const {
  if (!image_ || !idsFit_) return nullptr;
  const uint8_t* ids = image_ + Header(kIds);
  int64_t low = 0, high = int64_t(Header(kRows)) - 1;
  while (high >= low) {
    const int64_t mid = (low + high) / 2;
    const int32_t at = int32_t(LoadU32LE(ids + mid * 4));
    if (at < id)
      low = mid + 1;
    else if (at > id)
      high = mid - 1;
    else
      return GetRowText(int32_t(mid));
  }
  return nullptr;
}

// The first range holding the id wins. Id 105 in a range of ids 100 to 109 from row 20 gives row
// 20 + 5 = 25.
const char* KzrStrdTable::LookupByRange(int32_t id) const {
  if (!image_) return nullptr;
  const uint8_t* ranges = image_ + Header(kRanges);
  for (uint32_t i = 0; i < Header(kRangeCount); ++i) {
    const uint8_t* r = ranges + size_t(i) * kStringTableRangeSize;
    const int32_t first = int32_t(LoadU32LE(r + 8)), last = int32_t(LoadU32LE(r + 12));
    if (id >= first && id <= last) return GetRowText(int32_t(int64_t(int32_t(LoadU32LE(r))) + (int64_t(id) - first)));
  }
  return nullptr;
}

// The column's first cell plus the row picks the cell; string area, cell and the column's add then
// sum to the text's place. The pointer leads into the image and lasts only as long as the image
// does.
const char* KzrStrdTable::GetRowText(int32_t row) const {
  if (!IsLoaded() || row < 0 || uint32_t(row) >= Header(kRows)) return nullptr;
  const uint8_t* c = ColumnRecord(uint32_t(column_));
  const uint64_t cell = LoadU64LE(image_ + Header(kCells) + (uint64_t(LoadU32LE(c + 4)) + uint32_t(row)) * 8);
  return reinterpret_cast<const char*>(image_ + Header(kStrings) + cell + LoadU32LE(c + 8));
}

const char* KzrStrdTable::LookupByName(uint64_t key) const {
  auto it = names_.find(key);
  return it == names_.end() ? nullptr : GetRowText(int32_t(it->second));
}

// With clearWhenMissing a null code skips the search and clears the selection; without it, a
// missing code keeps the present column.
bool KzrStrdTable::SelectColumn(const char* code, bool clearWhenMissing) {
  if (!image_) return false;
  if (!clearWhenMissing && (!code || !*code)) return false;
  for (uint32_t c = 0; code && c < GetColumnCount(); ++c)
    if (SameCode(reinterpret_cast<const char*>(ColumnRecord(c)), code)) {
      if (column_ == int32_t(c)) return false;
      column_ = int32_t(c);
      return true;
    }
  if (!clearWhenMissing) return false;
  column_ = -1;
  return true;
}

// Needs only an image, not a selected column, so SelectColumn can still search a table whose
// selection was cleared.
uint32_t KzrStrdTable::GetColumnCount() const { return image_ ? Header(kColumnCount) : 0; }
const char* KzrStrdTable::GetColumnCode() const {
  return IsLoaded() ? reinterpret_cast<const char*>(ColumnRecord(uint32_t(column_))) : nullptr;
}
uint32_t KzrStrdTable::GetVersion() const { return IsLoaded() ? Header(kVersion) : 0; }
uint32_t KzrStrdTable::GetHeaderValue12() const { return IsLoaded() ? Header(kValue12) : 0; }
uint32_t KzrStrdTable::GetRowCount() const { return IsLoaded() ? Header(kRows) : 0; }

void InitStringTables() { Registry().clear(); }
void TermStringTables() { Registry().clear(); }

// A table lacking the language keeps its present column, because clearWhenMissing is false.
void SelectStringTableLanguage(int language) {
  const char* code = StringTableLanguageCode(language);
  if (!code) return;
  for (KzrStrdTable* t : Registry())
    if (t->GetImage()) t->SelectColumn(code, false);
}

void ui::text::RegisterStringTable(KzrStrdTable* table) {
  // Skipping a table already listed lets callers register twice without a double entry.
  if (table && std::find(Registry().begin(), Registry().end(), table) == Registry().end()) Registry().push_back(table);
}

void ui::text::UnregisterStringTable(KzrStrdTable* table) {
  auto& r = Registry();
  r.erase(std::remove(r.begin(), r.end(), table), r.end());
}
