// The "KZ5LAYD" layout: the checks a file passes before it is taken, and the
// lookups into the held copy.
#include "minigame/layout/layout_system.h"

#include <cstring>
#include <string>

#include "base/bytes.h"
#include "engine/file/load_file.h"
#include "engine/memory.h"

namespace MGUtility {

using base::Error;
using base::InBounds;
using base::LoadU32LE;
using base::LoadU64LE;
namespace L = layout;

namespace {

// The pool runs from its offset to the file's last zero byte, so every
// offset inside it reaches a terminator.
struct Pool {
  // Both are file positions and end is exclusive. The default pool is empty, so Has refuses every
  // offset until CheckPool has run.
  size_t begin = 0, end = 0;
  bool Has(uint64_t offset) const { return offset < end - begin; }
};

// Reads the caller's bytes without owning them and turns each broken rule into an error with a
// file position. Order matters: CheckPool must come before Name, which tests against the stored
// pool, and Array must pass before the fields of that group's elements are read.
class Checker {
 public:
  Checker(const uint8_t* file, size_t size) : f_(file), size_(size) {}

  base::Status CheckPool(Pool* pool) {
    const size_t at = LoadU32LE(f_ + L::kHeaderPool);
    if (at >= size_) return Error::At("string pool offset " + std::to_string(at) + " past the file", L::kHeaderPool);
    // Walks back from the file's end to just after the last zero byte. With the pool at 100, a
    // file of 110 bytes and the last zero at 107, last stops at 108 and offsets 0 to 7 are valid.
    size_t last = size_;
    while (last > at && f_[last - 1] != 0) --last;
    if (last == at) return Error::At("string pool has no terminating zero byte", at);
    pool->begin = at;
    pool->end = last;
    pool_ = *pool;
    return {};
  }

  // Checks that the 64-bit pool offset stored at field lies in the pool. The field's own eight
  // bytes must already be known to lie in the file.
  base::Status Name(const uint8_t* field, const char* what) const {
    const uint64_t offset = LoadU64LE(field);
    if (!pool_.Has(offset))
      return Error::At(std::string(what) + " offset " + std::to_string(offset) + " outside the string pool",
                       size_t(field - f_));
    return {};
  }

  // Reads a table's group records; `headerField` holds its offset and count.
  base::Status Groups(size_t headerField, char table, std::vector<uint64_t>* offsets, std::vector<uint32_t>* counts,
                      std::vector<uint32_t>* strides) const {
    // Held in 64 bits so that the product of count and record size below cannot wrap. An empty
    // table passes whatever its offset is.
    const uint64_t at = LoadU32LE(f_ + headerField);
    const uint64_t n = LoadU32LE(f_ + headerField + 4);
    if (n > 0 && !InBounds(size_, at, n * L::kGroupRecordSize))
      return Error::At(std::string("group table ") + table + " (" + std::to_string(n) + " groups at " +
                           std::to_string(at) + ") past the file",
                       headerField);
    for (uint64_t g = 0; g < n; ++g) {
      const uint8_t* r = f_ + at + g * L::kGroupRecordSize;
      const uint64_t offset = LoadU32LE(r);
      const uint32_t count = LoadU32LE(r + 4);
      // An offset of zero means the group has no array, which is accepted only with a count of
      // zero. The empty group is still pushed, so later groups keep their index.
      if (offset == 0 && count != 0)
        return Error::At(Where(table, g) + " has " + std::to_string(count) + " elements but no element array",
                         size_t(r - f_));
      offsets->push_back(offset);
      counts->push_back(offset == 0 ? 0 : count);
      strides->push_back(LoadU32LE(r + 12));
    }
    return {};
  }

  // The element array of group g holds `count` elements of `need` bytes at
  // `stride`.
  base::Status Array(char table, uint64_t g, uint64_t offset, uint32_t count, uint32_t stride, size_t need) const {
    // Leaving here for an empty group also keeps count - 1 below from wrapping.
    if (count == 0) return {};
    if (stride < need)
      return Error::At(Where(table, g) + " stride " + std::to_string(stride) + " below the " + std::to_string(need) +
                           " bytes of its elements",
                       size_t(offset));
    // The last element needs only its own bytes, not a full stride. Three elements of 48 bytes at
    // stride 80 span 2 * 80 + 48 = 208 bytes, not 240.
    const uint64_t span = uint64_t(count - 1) * stride + need;
    if (!InBounds(size_, offset, span))
      return Error::At(Where(table, g) + " element array (" + std::to_string(count) + " x " + std::to_string(stride) +
                           " bytes) past the file",
                       size_t(offset));
    return {};
  }

  static std::string Where(char table, uint64_t g) {
    return std::string("group ") + table + "[" + std::to_string(g) + "]";
  }

 private:
  const uint8_t* f_;
  size_t size_;
  Pool pool_;
};

}  // namespace

// Same as CreateChecked, with the reason for a failure dropped.
bool LayoutSystem::Create(const void* data, size_t size) { return CreateChecked(data, size).ok(); }

// Validates the whole file first and changes members only after the last check and the copy have
// succeeded, so a rejected file leaves the object as it was. The caller keeps ownership of data
// and may free it afterwards.
base::Status LayoutSystem::CreateChecked(const void* data, size_t size) {
  if (IsLoaded()) return Error::At("a layout is already held", 0);
  if (!data || size == 0) return Error::At("no layout data", 0);
  const auto* f = static_cast<const uint8_t*>(data);
  // The size is tested first, so memcmp does not read past a very short buffer.
  if (size < sizeof L::kMagic || std::memcmp(f, L::kMagic, sizeof L::kMagic) != 0)
    return Error::At("not a KZ5LAYD layout (magic)", 0);
  // Must pass before the checker is used, since it reads header fields without testing the size
  // again.
  if (size < L::kHeaderSize) return Error::At("layout header cut short", size);

  Checker check(f, size);
  Pool pool;
  if (base::Status s = check.CheckPool(&pool); !s) return s;

  struct Table {
    char name;
    size_t headerField;
    std::vector<uint64_t> offsets;
    std::vector<uint32_t> counts, strides;
  } tables[3] = {
      {'A', L::kHeaderTableA, {}, {}, {}}, {'B', L::kHeaderTableB, {}, {}, {}}, {'C', L::kHeaderTableC, {}, {}, {}}};
  // All three tables are read before any element, giving each later loop its offsets, counts and
  // strides by group index.
  for (Table& t : tables)
    if (base::Status s = check.Groups(t.headerField, t.name, &t.offsets, &t.counts, &t.strides); !s) return s;

  // Texture entries: their name and the texture's name.
  const Table& a = tables[0];
  for (size_t g = 0; g < a.offsets.size(); ++g) {
    if (base::Status s = check.Array('A', g, a.offsets[g], a.counts[g], a.strides[g], L::kTextureEntrySize); !s)
      return s;
    for (uint32_t i = 0; i < a.counts[g]; ++i) {
      const uint8_t* e = f + a.offsets[g] + uint64_t(i) * a.strides[g];
      if (base::Status s = check.Name(e, "texture entry name"); !s) return s;
      if (base::Status s = check.Name(e + L::kTextureEntryTexture, "texture name"); !s) return s;
    }
  }

  // Objects: name, links, and a sprite's texture entry name. Each link
  // record is checked once, however many objects share it.
  const size_t linkTable = LoadU32LE(f + L::kHeaderTableD);
  // The number of links is taken from the whole records that fit between the table and the file's
  // end. A table offset past the file gives zero, so it is an error only if some object uses a
  // link.
  const uint64_t linksInFile = linkTable <= size ? (size - linkTable) / L::kLinkRecordSize : 0;
  std::vector<bool> linkChecked;
  const Table& b = tables[1];
  for (size_t g = 0; g < b.offsets.size(); ++g) {
    // Groups other than sprites and strings need only the common object header, which holds the
    // name and link fields read below.
    const size_t need = g == L::kSpriteGroup   ? L::kSpriteRecordSize
                        : g == L::kStringGroup ? L::kStringRecordSize
                                               : L::kObjectHeaderSize;
    if (base::Status s = check.Array('B', g, b.offsets[g], b.counts[g], b.strides[g], need); !s) return s;
    for (uint32_t i = 0; i < b.counts[g]; ++i) {
      const uint8_t* e = f + b.offsets[g] + uint64_t(i) * b.strides[g];
      if (base::Status s = check.Name(e, "object name"); !s) return s;
      if (g == L::kSpriteGroup)
        if (base::Status s = check.Name(e + L::kSpriteTextureEntry, "sprite texture entry name"); !s) return s;
      const uint64_t first = LoadU64LE(e + L::kObjectFirstLink);
      const uint32_t count = LoadU32LE(e + L::kObjectLinkCount);
      if (first == L::kNoLink || count == 0) continue;
      // Written as a subtraction because first is 64 bits wide and first + count could wrap. With
      // 10 links, first 8 and count 2 pass, while count 3 exceeds the 2 that remain.
      if (first > linksInFile || count > linksInFile - first)
        return Error::At("object links " + std::to_string(first) + " to " + std::to_string(first + count - 1) +
                             " past the link table",
                         size_t(e - f) + L::kObjectFirstLink);
      // The range check above keeps this vector no longer than the number of links that fit in the
      // file.
      if (linkChecked.size() < first + count) linkChecked.resize(first + count, false);
      for (uint64_t k = first; k < first + count; ++k) {
        if (linkChecked[k]) continue;
        linkChecked[k] = true;
        if (base::Status s = check.Name(f + linkTable + k * L::kLinkRecordSize + L::kLinkCurveName, "curve name"); !s)
          return s;
      }
    }
  }

  // Curves: a vector curve reads 64 bytes, the others 48.
  const Table& c = tables[2];
  for (size_t g = 0; g < c.offsets.size(); ++g) {
    if (base::Status s = check.Array('C', g, c.offsets[g], c.counts[g], c.strides[g], L::kCurveSize); !s) return s;
    for (uint32_t i = 0; i < c.counts[g]; ++i) {
      const uint64_t at = c.offsets[g] + uint64_t(i) * c.strides[g];
      if (base::Status s = check.Name(f + at, "curve name"); !s) return s;
      if (int32_t(LoadU32LE(f + at + L::kCurveKind)) != 1) continue;
      // Array was asked only for the 48 bytes common to all curves, so the larger vector size is
      // tested here, once the kind is known. A smaller stride would make the curve run into its
      // neighbour.
      if (c.strides[g] < L::kVectorCurveSize)
        return Error::At(Checker::Where('C', g) + " stride " + std::to_string(c.strides[g]) +
                             " below the 64 bytes of a vector curve",
                         size_t(at));
      // Needed for the last element: two curves at stride 64 passed Array with 64 + 48 = 112
      // bytes, but a vector curve in second place needs 128.
      if (!InBounds(size, at, L::kVectorCurveSize)) return Error::At("vector curve past the file", size_t(at));
    }
  }

  // Taken: one copy of the file and the group records.
  std::unique_ptr<uint8_t[]> copy(new (std::nothrow) uint8_t[size]);
  if (!copy) return Error::At("no memory for the layout copy", 0);
  std::memcpy(copy.get(), f, size);
  std::vector<Group>* targets[3] = {&a_, &b_, &c_};
  for (int t = 0; t < 3; ++t) {
    targets[t]->clear();
    for (size_t g = 0; g < tables[t].offsets.size(); ++g)
      targets[t]->push_back({tables[t].offsets[g], tables[t].counts[g], tables[t].strides[g]});
  }
  // The checked offsets are relative to the file's start, so they hold unchanged in the copy.
  file_ = std::move(copy);
  size_ = size;
  linkTable_ = linkTable;
  pool_ = pool.begin;
  poolEnd_ = pool.end;
  return {};
}

bool LayoutSystem::Load(const char* path, bool decompress) { return LoadChecked(path, decompress).ok(); }

base::Status LayoutSystem::LoadChecked(const char* path, bool decompress) {
  // Tested here as well as in CreateChecked, so that no file is read when the result would be
  // refused.
  if (IsLoaded()) return Error::At("a layout is already held", 0);
  if (!path) return Error::At("no layout path", 0);
  uint32_t size = 0;
  base::Result<void*> read = LoadFileWithReason(path, &size, decompress, false);
  if (!read) return read.error().In(path);
  base::Status taken = CreateChecked(*read, size);
  // CreateChecked made its own copy, so the read buffer is freed whether or not the layout was
  // taken.
  MemFree(*read);
  if (!taken) taken.error().In(path);
  return taken;
}

// Pointers handed out earlier, to elements, links or strings, lead into the freed copy and must
// not be used after this. A held layout has to be released before another can be created.
void LayoutSystem::Release() {
  file_.reset();
  size_ = 0;
  a_.clear();
  b_.clear();
  c_.clear();
  linkTable_ = pool_ = poolEnd_ = 0;
}

const uint8_t* LayoutSystem::Element(const std::vector<Group>& table, uint32_t group, uint32_t i) const {
  if (!IsLoaded() || group >= table.size() || i >= table[group].count) return nullptr;
  // The index is widened before the multiplication, so a large group does not wrap at 32 bits.
  return file_.get() + table[group].offset + uint64_t(i) * table[group].stride;
}

uint32_t LayoutSystem::Count(const std::vector<Group>& table, uint32_t group) const {
  return IsLoaded() && group < table.size() ? table[group].count : 0;
}

// A linear search that works for all three tables because each element starts with the pool offset
// of its name. Among duplicates the lowest index wins, and a missing group counts as empty.
const uint8_t* LayoutSystem::Find(const std::vector<Group>& table, uint32_t group, const char* name) const {
  if (!name) return nullptr;
  for (uint32_t i = 0, n = Count(table, group); i < n; ++i) {
    const uint8_t* e = Element(table, group, i);
    const char* s = GetString(LoadU64LE(e));
    if (s && std::strcmp(s, name) == 0) return e;
  }
  return nullptr;
}

const uint8_t* LayoutSystem::GetLink(uint64_t i) const {
  // A link table past the file was not rejected at creation, so it is tested here before the
  // subtraction below, which would otherwise wrap.
  if (!IsLoaded() || i == L::kNoLink || linkTable_ > size_) return nullptr;
  // The same bound as at creation, but it also admits links that no object refers to. Their curve
  // names were not checked, so the offset should go through GetString, which tests it again.
  if (i >= (size_ - linkTable_) / L::kLinkRecordSize) return nullptr;
  return file_.get() + linkTable_ + i * L::kLinkRecordSize;
}

// Any offset inside the pool is accepted, even one in the middle of a name, and the pool's final
// zero byte ends the string.
const char* LayoutSystem::GetString(uint64_t offset) const {
  if (!IsLoaded() || offset >= poolEnd_ - pool_) return nullptr;
  return reinterpret_cast<const char*>(file_.get() + pool_ + offset);
}

bool LayoutSystem::Holds(const void* p, size_t n) const {
  if (!IsLoaded() || !p) return false;
  // Compared as integers because p may point outside the copy, where ordering raw pointers has no
  // specified result. The test of at >= begin also keeps the subtraction from wrapping.
  const auto at = reinterpret_cast<uintptr_t>(p);
  const auto begin = reinterpret_cast<uintptr_t>(file_.get());
  return at >= begin && InBounds(size_, at - begin, n);
}

}  // namespace MGUtility
