// "KZRSTRD" string tables: rows (one per text id) by columns (one per
// language) of cells pointing into a shared string area. A table binds one
// image, selects the column of the text language and answers lookups by id,
// by row or by row name. Tables in the registry follow the text language.
//
// Images are outside input: a load checks every header offset, count,
// column, cell, range and row name against the image size and refuses the
// image (as for a wrong magic) when anything lies outside it.
//
// A table can also load its file itself: LoadAsync requests the whole file
// through a file handle (unpacked on request) and binds it when the request
// completes; until then the table answers nothing.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

#include "base/result.h"

namespace ui::text {
constexpr uint32_t kStringTableVersion = 10000;
constexpr size_t kStringTableHeaderSize = 60;
constexpr size_t kStringTableColumnSize = 32;
constexpr size_t kStringTableRangeSize = 32;
constexpr uint32_t kStringTableRanges = 1;  // flags bit 0: ids come from ranges
constexpr uint32_t kStringTableNames = 2;   // flags bit 1: rows have names
// The column code of a text language ("us" for 1), null for none.
const char* StringTableLanguageCode(int language);
}  // namespace ui::text

class KzrStrdTable {
 public:
  KzrStrdTable();
  ~KzrStrdTable();
  KzrStrdTable(const KzrStrdTable&) = delete;
  KzrStrdTable& operator=(const KzrStrdTable&) = delete;

  // Binds `size` bytes at `image` (kept by the caller while bound); with
  // decompress, the packed image is unpacked into a buffer the table owns.
  // False when the image is refused; the table is then unloaded.
  bool Load(const uint8_t* image, size_t size, bool decompress);
  // The same with the reason of a refusal.
  base::Status LoadChecked(const uint8_t* image, size_t size, bool decompress);
  // Requests the file at `path` ("sim:" game path) through a file handle the
  // table keeps; the completion binds it. `wait` waits for the request.
  // False for a null path or when no handle or request can be had.
  bool LoadAsync(const char* path, bool wait, bool decompress);
  // The file handle's completion: binds the loaded file once the handle is
  // idle.
  static void OnLoaded(uint64_t handle);
  // Releases the image, or cancels and releases the file handle.
  void Unload();

  bool IsLoaded() const;
  bool IsBusy() const;
  const char* Lookup(int32_t id) const;
  const char* LookupById(int32_t id) const;
  const char* LookupByRange(int32_t id) const;
  const char* GetRowText(int32_t row) const;
  // The row named by the name's location (string area + name offset).
  const char* LookupByName(uint64_t key) const;
  // True when the selection changed.
  bool SelectColumn(const char* code, bool clearWhenMissing);

  const uint8_t* GetImage() const { return image_; }
  uint32_t GetColumnCount() const;
  int32_t GetSelectedColumn() const { return column_; }
  const char* GetColumnCode() const;
  uint32_t GetVersion() const;
  uint32_t GetHeaderValue12() const;
  uint32_t GetRowCount() const;

 private:
  base::Status Bind(const uint8_t* image, size_t size);
  // Forgets the bound image (the file handle stays).
  void ResetImage();
  uint32_t Header(size_t offset) const;
  const uint8_t* ColumnRecord(uint32_t column) const;

  uint64_t file_ = 0;  // the file handle when the table loads its own file
  bool fileUnpacked_ = false;
  std::unique_ptr<uint8_t[]> owned_;
  const uint8_t* image_ = nullptr;
  size_t size_ = 0;
  int32_t column_ = -1;
  bool byRange_ = false;
  bool idsFit_ = false;
  std::map<uint64_t, uint32_t> names_;
};

// Empty the registry (game-data start-up and shutdown).
void InitStringTables();
void TermStringTables();
// Selects the language's column in every registered table holding an image;
// a language without a code changes nothing.
void SelectStringTableLanguage(int language);

namespace ui::text {
// Tables join the registry to follow the text language; a table leaves it
// when it is destroyed.
void RegisterStringTable(KzrStrdTable* table);
void UnregisterStringTable(KzrStrdTable* table);
}  // namespace ui::text
