// The mini-game's layout file "KZ5LAYD": the sprites and texts of a screen,
// the texture entries they name, animation curves and the link records that
// attach curves to objects. LayoutSystem keeps its own copy of the file and
// answers lookups by group and index or by name; every address it hands out
// points into that copy and stays valid until Release.
//
// All numbers of the file are little-endian. The header names three tables
// of 16-byte group records (A texture entries, B objects, C curves), the
// link table D and the string pool. A group record holds the offset of its
// element array (0: none, count 0), the element count and the stride.
// Elements begin with the u64 pool offset of their name.
//
// The file is outside input, so Create checks it whole before taking it:
// every group table, element array, link record and name lies in the file;
// strides hold the bytes read from an element (28 for texture entries, 140
// for sprites in B group 0, 164 for strings in B group 1, the 28-byte object
// header in other B groups, 48 for curves and 64 for vector curves); the
// string pool ends with a zero byte. A file that fails is refused like a
// wrong magic, and CreateChecked says why.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/result.h"

namespace MGUtility {

// Where the fields of the file's records lie.
namespace layout {
constexpr char kMagic[8] = {'K', 'Z', '5', 'L', 'A', 'Y', 'D', '\0'};
constexpr size_t kHeaderSize = 64;
constexpr size_t kGroupRecordSize = 16;
constexpr size_t kLinkRecordSize = 20;
constexpr uint64_t kNoLink = 0xFFFFFFFFu;

// Header.
constexpr size_t kHeaderTableA = 20, kHeaderTableB = 28, kHeaderTableC = 36;  // offset, then count
constexpr size_t kHeaderTableD = 52, kHeaderPool = 60;

// Texture entry (A).
constexpr size_t kTextureEntrySize = 28;
constexpr size_t kTextureEntryTexture = 20;  // u64 pool offset of the texture's name

// Object record header (every B element).
constexpr size_t kObjectHeaderSize = 28;
constexpr size_t kObjectUser = 8;        // u32
constexpr size_t kObjectFirstLink = 12;  // u64 index into table D, kNoLink = none
constexpr size_t kObjectLinkCount = 20;  // u32
constexpr size_t kObjectDrawOrder = 24;  // u32

// Sprite record (B group 0).
constexpr size_t kSpriteRecordSize = 140;
constexpr size_t kSpriteTextureEntry = 40;  // u64 pool offset of the texture entry's name
constexpr size_t kSpritePosition = 48;      // f32 x, y, z
constexpr size_t kSpriteTexRect = 60;       // f32 uA, vA, uB, vB
constexpr size_t kSpriteColor = 76;         // u32 ARGB
constexpr size_t kSpriteSize = 80;          // f32 width, height
constexpr size_t kSpriteFlags = 92;         // u32
constexpr size_t kSpriteTiledSize = 96;     // f32 width, height

// String record (B group 1).
constexpr size_t kStringRecordSize = 164;
constexpr size_t kStringTextId = 40;        // u32
constexpr size_t kStringPosition = 48;      // f32 x, y, z
constexpr size_t kStringColor = 60;         // u32
constexpr size_t kStringMaxSize = 68;       // f32 width, height
constexpr size_t kStringFlags = 76;         // u32
constexpr size_t kStringOutlineMode = 80;   // u16
constexpr size_t kStringOutlineWidth = 82;  // u16
constexpr size_t kStringOutlineColor = 84;  // u32
constexpr size_t kStringCharSize = 88;      // f32 width, height
constexpr size_t kStringSpacing = 96;       // f32 horizontal, vertical

// Animation curve (C).
constexpr size_t kCurveSize = 48;        // integer and float curves
constexpr size_t kVectorCurveSize = 64;  // kind 1
constexpr size_t kCurveKind = 8;         // i32: 0 integer, 1 vector, 2 float
constexpr size_t kCurveStart = 12;       // f32
constexpr size_t kCurveDuration = 16;    // f32, -1 never ends
constexpr size_t kCurveValues = 40;      // target then base (i32, f32 or 3 x f32 each)

// Link record (D).
constexpr size_t kLinkCurveName = 0;   // u64 pool offset
constexpr size_t kLinkCurveGroup = 8;  // u32
constexpr size_t kLinkTrigger = 12;    // i32

// B groups in use.
constexpr uint32_t kSpriteGroup = 0;
constexpr uint32_t kStringGroup = 1;
}  // namespace layout

class LayoutSystem {
 public:
  LayoutSystem() = default;
  virtual ~LayoutSystem() { Release(); }
  LayoutSystem(const LayoutSystem&) = delete;
  LayoutSystem& operator=(const LayoutSystem&) = delete;

  // Takes a layout from `size` bytes at `data` (copied; the caller keeps its
  // buffer). False when a layout is already held (which stays), for no data
  // or a file that fails the checks above; the object is then left as it
  // was.
  virtual bool Create(const void* data, size_t size);
  base::Status CreateChecked(const void* data, size_t size);
  // Reads the "sim:" file at `path` whole (unpacked when asked) and takes it
  // with Create. False when a layout is held, the path is null, the read
  // fails or the file is refused.
  virtual bool Load(const char* path, bool decompress);
  base::Status LoadChecked(const char* path, bool decompress);
  // Forgets the layout; the object can take another afterwards.
  virtual void Release();
  virtual bool IsLoaded() const { return file_ != nullptr; }

  // Element i of a group of table A, B or C; null unless loaded, the group
  // exists and i is below its count.
  const uint8_t* GetTextureEntry(uint32_t group, uint32_t i) const { return Element(a_, group, i); }
  const uint8_t* GetObjectRecord(uint32_t group, uint32_t i) const { return Element(b_, group, i); }
  const uint8_t* GetCurve(uint32_t group, uint32_t i) const { return Element(c_, group, i); }
  // The first element of the group with that name (compared byte for byte);
  // null when none.
  const uint8_t* FindTextureEntry(uint32_t group, const char* name) const { return Find(a_, group, name); }
  const uint8_t* FindObjectRecord(uint32_t group, const char* name) const { return Find(b_, group, name); }
  const uint8_t* FindCurve(uint32_t group, const char* name) const { return Find(c_, group, name); }
  uint32_t GetTextureEntryCount(uint32_t group) const { return Count(a_, group); }
  uint32_t GetObjectCount(uint32_t group) const { return Count(b_, group); }
  uint32_t GetCurveCount(uint32_t group) const { return Count(c_, group); }
  uint32_t GetTextureGroupCount() const { return uint32_t(a_.size()); }
  uint32_t GetObjectGroupCount() const { return uint32_t(b_.size()); }
  uint32_t GetCurveGroupCount() const { return uint32_t(c_.size()); }
  // Link record i of table D; null for kNoLink or a record that does not
  // lie in the file.
  const uint8_t* GetLink(uint64_t i) const;
  // The zero-terminated name at `offset` in the string pool; null without a
  // layout or for an offset outside the pool.
  const char* GetString(uint64_t offset) const;
  const uint8_t* GetHeader() const { return file_.get(); }
  size_t GetSize() const { return size_; }
  // Whether [p, p + n) lies inside the held copy.
  bool Holds(const void* p, size_t n) const;

 private:
  struct Group {
    uint64_t offset;  // of the element array in the file, 0 = none
    uint32_t count;
    uint32_t stride;
  };
  const uint8_t* Element(const std::vector<Group>& table, uint32_t group, uint32_t i) const;
  const uint8_t* Find(const std::vector<Group>& table, uint32_t group, const char* name) const;
  uint32_t Count(const std::vector<Group>& table, uint32_t group) const;

  std::unique_ptr<uint8_t[]> file_;
  size_t size_ = 0;
  std::vector<Group> a_, b_, c_;
  size_t linkTable_ = 0;
  size_t pool_ = 0;     // offset of the string pool
  size_t poolEnd_ = 0;  // one past the pool's last zero byte
};

}  // namespace MGUtility
