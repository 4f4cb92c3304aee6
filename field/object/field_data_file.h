// The field data files: the people, enemies, map objects, boxes and
// navigation graphs of the field come in binary files that one class each
// reads, all built on AIFileBase. The base owns the file image (a file
// handle's buffer, a block it unpacked, or a block handed over), checks the
// 8-byte magic and lets the member check its layout and index the image in
// place: rows and strings are read straight out of the bytes.
//
// The files are outside input. Every member checks, when it takes an image,
// that its header, every table (offset and rows), every child range a row
// names and every string offset a row holds (0 for none, else terminated
// inside the string area) lie inside the image; a file that fails is
// refused like a wrong magic: the object is left empty and GetError says
// why. String queries answer null outside the string area.
//
// Queries on an object that is not ready answer null, 0 or -1 without
// reading anything; so do indices at or past their count.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "field/object/field_row.h"

// The magics: seven letters and a NUL, compared as one 8-byte value.
bool FieldFileMagicIs(const void* data, size_t size, const char (&magic)[8]);

// A table of fixed-size rows inside a file's image, with the indexes its
// file keeps: by the 32-bit id at a row offset and by the name whose string
// offset is at a row offset (AIFileBase::IndexByName). Names compare
// bytewise and case-sensitively, the shorter first on a common prefix
// (string_view's order); the views point into the image. On a repeated id
// or name the later row wins. Rows outside the table are null.
class FieldRowTable {
 public:
  void Set(const uint8_t* rows, uint32_t count, size_t rowSize);
  void Clear();
  uint32_t Count() const { return count_; }
  FieldRow At(int64_t i) const {
    return i >= 0 && uint64_t(i) < count_ ? FieldRow(rows_ + size_t(i) * rowSize_) : FieldRow{};
  }
  bool Holds(FieldRow row) const {
    return row && row.bytes() >= rows_ && row.bytes() < rows_ + size_t(count_) * rowSize_;
  }
  void IndexById(size_t at);
  FieldRow FindById(int32_t id) const;
  FieldRow FindByName(const char* name) const;

 private:
  friend class AIFileBase;
  const uint8_t* rows_ = nullptr;
  uint32_t count_ = 0;
  size_t rowSize_ = 0;
  std::map<int32_t, uint32_t> byId_;
  std::map<std::string_view, uint32_t> byName_;
};

// Child j of a parent row whose first child's index is at `firstAt` and the
// count after it; null past the count.
FieldRow ChildRow(FieldRow parent, int32_t j, size_t firstAt, const uint8_t* children, size_t childSize);

class AIFileBase {
 public:
  AIFileBase() = default;
  AIFileBase(const AIFileBase&) = delete;
  AIFileBase& operator=(const AIFileBase&) = delete;
  virtual ~AIFileBase();

  // Forgets the handle, the image and every index without freeing.
  virtual void Clear();
  // The base accepts any image; members compare their magic.
  virtual bool CheckMagic(const void* data, size_t size) const;
  // Takes an image of `size` bytes. With `compressed` and no file handle the
  // image is unpacked into a block of its own (the caller keeps its image);
  // otherwise the image is taken over: a file handle's buffer, or a block
  // from MemAlloc that Release frees (also when the image is refused). A
  // ready object releases its old image first.
  virtual bool Create(const void* data, size_t size, bool compressed);
  // Starts reading a game path ("npc/x.dat"), unpacked by the file system
  // with `decompress`. With `wait` the read is finished and taken before
  // the call returns; otherwise FinishLoad takes it once IsBusy is false.
  virtual bool Load(const char* path, bool wait, bool decompress);
  // Cancels a running read and frees the image.
  virtual void Release();
  virtual bool IsReady() const;
  virtual bool IsBusy() const;

  // Takes the image of a read that has ended (Create from the file
  // handle's buffer); a failed read leaves the object empty. True when the
  // object is ready afterwards.
  bool FinishLoad();
  const uint8_t* GetData() const { return data_; }
  size_t GetSize() const { return size_; }
  uint64_t GetFileHandle() const { return handle_; }
  // Why the last Create or load refused its image ("" after a success).
  const std::string& GetError() const { return error_; }

 protected:
  // Called by Create once the magic is accepted: checks the layout and
  // builds the indexes; false (with Refuse) to refuse the image.
  virtual bool Bind() { return true; }
  bool Refuse(const std::string& why);

  // The header's 32-bit word at `at` (0 past the image; Bind checks the
  // header's size first with HasHeader).
  uint32_t Word(size_t at) const;
  bool HasHeader(size_t size);
  // A table of `count` rows of `rowSize` bytes at `offset`: inside the image
  // or refused. An offset of 0 with `optional` is no table (count must be 0).
  bool CheckTable(uint32_t offset, uint64_t count, size_t rowSize, const char* what, const uint8_t** rows,
                  bool optional = false);
  // The string area from `offset` to the end of the image.
  bool SetStringArea(uint32_t offset);
  // The u64 string offset at `row + at`: 0 or a terminated string.
  bool CheckString(const uint8_t* row, size_t at, const char* what, uint64_t index);
  // Rows first .. first + count - 1 of a child table lie inside the image.
  bool CheckChildren(uint32_t tableOffset, size_t rowSize, uint32_t first, uint32_t count, const char* what,
                     uint64_t index);
  // The string at `offset` of the string area, or null outside it.
  const char* StringAt(uint64_t offset) const;
  // Takes the table CheckTable found at `offset`, `count` rows of `rowSize`.
  bool CheckTable(uint32_t offset, uint32_t count, size_t rowSize, const char* what, FieldRowTable* table,
                  bool optional = false);
  // Each row's u64 string offsets at `at`: 0 or a terminated string.
  bool CheckStrings(const FieldRowTable& table, std::initializer_list<size_t> at, const char* what);
  // Indexes rows by the string whose offset is at `at`; rows without a name
  // (offset outside the area) are not entered.
  void IndexByName(FieldRowTable* table, size_t at) const;
  // Parent rows that name child rows of the table at `childOffset` (rows of
  // `childSize`): the first child's index at `firstAt`, the count after it.
  // Per parent, its own strings at `parentStrings`, then its children's
  // range, then each child's strings at `childStrings`.
  bool CheckChildRows(const FieldRowTable& parents, std::initializer_list<size_t> parentStrings, size_t firstAt,
                      uint32_t childOffset, size_t childSize, std::span<const size_t> childStrings, const char* parent,
                      const char* child);

  uint64_t handle_ = 0;
  uint8_t* data_ = nullptr;
  size_t size_ = 0;
  bool ownsBlock_ = false;
  bool loadUnpacked_ = false;
  const uint8_t* strings_ = nullptr;
  size_t stringsUsable_ = 0;  // offsets below this are terminated inside the area
  std::string error_;
};

// "KZRAIFL": names with string values.
class AIListFile : public AIFileBase {
 public:
  static constexpr char kMagic[8] = "KZRAIFL";
  static constexpr size_t kRowSize = 24;
  ~AIListFile() override { Release(); }
  void Clear() override;
  bool CheckMagic(const void* data, size_t size) const override;
  uint32_t GetCount() const;
  const char* GetName(uint32_t i) const;
  const char* FindValue(const char* name) const;
  bool HasName(const char* name) const { return FindValue(name) != nullptr; }

 protected:
  bool Bind() override;

 private:
  FieldRowTable rows_;
};

// A view of an FPS4 pack: entry i's image, null for an absent entry.
class AIPackFile : public AIFileBase {
 public:
  ~AIPackFile() override { Release(); }
  void Clear() override;
  bool CheckMagic(const void* data, size_t size) const override;
  void Release() override;
  bool IsReady() const override;
  uint32_t GetEntryCount() const { return count_; }
  bool HasEntry(uint32_t i) const;
  const void* GetEntry(uint32_t i) const;
  // Entry i's size in bytes (0 when absent).
  size_t GetEntrySize(uint32_t i) const;

 protected:
  bool Bind() override;

 private:
  struct Entry {
    const uint8_t* data;
    size_t size;
  };
  Entry* entries_ = nullptr;  // MemAlloc'd, count_ elements
  uint32_t count_ = 0;
};
