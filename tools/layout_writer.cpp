// Writer of the mini-game layout file.
#include "tools/layout_writer.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "base/bytes.h"

namespace tools {

namespace {

// The first-link value of an object without links; the field is 64 bits wide but only the low 32
// are set.
constexpr uint64_t kNoLink = 0xFFFFFFFFu;

// Names interned once each, in first-use order.
class Pool {
 public:
  // Returns the offset from the start of the pool, not of the file. Adding "AB", "C" and "AB"
  // again gives 0, 3 and 0, as each stored name is followed by a zero byte.
  uint64_t Add(const std::string& s) {
    auto it = offsets_.find(s);
    if (it != offsets_.end()) return it->second;
    const uint64_t at = bytes_.size();
    bytes_.insert(bytes_.end(), s.begin(), s.end());
    bytes_.push_back(0);
    offsets_.emplace(s, at);
    return at;
  }
  const Bytes& bytes() const { return bytes_; }

 private:
  Bytes bytes_;
  std::map<std::string, uint64_t> offsets_;
};

void PutU32(Bytes* b, size_t at, uint32_t v) { base::StoreU32LE(b->data() + at, v); }
void PutU64(Bytes* b, size_t at, uint64_t v) { base::StoreU64LE(b->data() + at, v); }
void PutF32(Bytes* b, size_t at, float v) { base::StoreF32LE(b->data() + at, v); }

void Align8(Bytes* b) {
  while (b->size() % 8 != 0) b->push_back(0);
}

// An element array of `records` at `stride` (each record padded or cut to
// the stride; the last keeps its whole length).
size_t PutArray(Bytes* out, const std::vector<Bytes>& records, uint32_t stride) {
  Align8(out);
  const size_t at = out->size();
  // With two 140-byte records and a stride of 100, the first is cut to 100 bytes, while the second
  // starts at 100 and keeps all 140, so the array takes 240. With a stride of 160 the records are
  // padded and it takes 320.
  for (size_t i = 0; i < records.size(); ++i) {
    const size_t start = at + i * stride;
    const size_t end = start + (i + 1 == records.size() ? std::max<size_t>(records[i].size(), stride) : stride);
    if (out->size() < end) out->resize(end, 0);
    const size_t n = i + 1 == records.size() ? records[i].size() : std::min<size_t>(records[i].size(), stride);
    std::memcpy(out->data() + start, records[i].data(), n);
  }
  return at;
}

// Fills the object header; the links go to the end of `links`.
void PutHeader(Bytes* r, const LayoutObjectHeader& h, Pool* pool, std::vector<LayoutLink>* links) {
  PutU64(r, 0, pool->Add(h.name));
  PutU32(r, 8, h.user);
  // The index must be read before this object's links are appended. If the first object has two
  // links and the second has one, they store 0 and 2.
  const uint64_t first = h.links.empty() ? kNoLink : links->size();
  PutU64(r, 12, h.firstLinkField.value_or(first));
  PutU32(r, 20, h.linkCountField.value_or(uint32_t(h.links.size())));
  PutU32(r, 24, h.drawOrder);
  links->insert(links->end(), h.links.begin(), h.links.end());
}

}  // namespace

// Builds all records first, which collects names and links on the way, then lays out header, group
// tables, element arrays, link table and pool in that order. The header's offsets are filled in as
// each part lands.
Bytes WriteLayout(const LayoutDesc& desc, LayoutMap* map) {
  Pool pool;
  std::vector<LayoutLink> links;

  std::vector<Bytes> textures;
  for (const LayoutTextureEntry& t : desc.textures) {
    Bytes r(28, 0);
    PutU64(&r, 0, pool.Add(t.name));
    PutU64(&r, 20, pool.Add(t.texture));
    textures.push_back(r);
  }
  std::vector<Bytes> sprites;
  // Sprites come before strings here, and this order fixes the link table: the links of the
  // strings follow those of all sprites.
  for (const LayoutSprite& s : desc.sprites) {
    Bytes r(140, 0);
    PutHeader(&r, s.header, &pool, &links);
    PutU64(&r, 40, pool.Add(s.textureEntry));
    const float floats[] = {s.x, s.y, s.z, s.u0, s.v0, s.u1, s.v1};
    for (size_t k = 0; k < 7; ++k) PutF32(&r, 48 + 4 * k, floats[k]);
    PutU32(&r, 76, s.color);
    PutF32(&r, 80, s.width);
    PutF32(&r, 84, s.height);
    PutU32(&r, 92, s.flags);
    PutF32(&r, 96, s.tiledWidth);
    PutF32(&r, 100, s.tiledHeight);
    sprites.push_back(r);
  }
  std::vector<Bytes> strings;
  for (const LayoutString& s : desc.strings) {
    Bytes r(164, 0);
    PutHeader(&r, s.header, &pool, &links);
    PutU32(&r, 40, s.textId);
    PutF32(&r, 48, s.x);
    PutF32(&r, 52, s.y);
    PutF32(&r, 56, s.z);
    PutU32(&r, 60, s.color);
    PutF32(&r, 68, s.maxWidth);
    PutF32(&r, 72, s.maxHeight);
    PutU32(&r, 76, s.flags);
    base::StoreU16LE(r.data() + 80, s.outlineMode);
    base::StoreU16LE(r.data() + 82, s.outlineWidth);
    PutU32(&r, 84, s.outlineColor);
    PutF32(&r, 88, s.charWidth);
    PutF32(&r, 92, s.charHeight);
    PutF32(&r, 96, s.spacingX);
    PutF32(&r, 100, s.spacingY);
    strings.push_back(r);
  }
  std::vector<std::vector<Bytes>> curves;
  for (const std::vector<LayoutCurve>& group : desc.curves) {
    std::vector<Bytes> records;
    for (const LayoutCurve& c : group) {
      // Kind 1 holds two vectors of 12 bytes at 40 and 52 and so ends at 64; the other kinds hold
      // two 4-byte values at 40 and 44 and end at 48.
      Bytes r(c.kind == 1 ? 64 : 48, 0);
      PutU64(&r, 0, pool.Add(c.name));
      PutU32(&r, 8, uint32_t(c.kind));
      PutF32(&r, 12, c.start);
      PutF32(&r, 16, c.duration);
      if (c.kind == 1) {
        for (size_t k = 0; k < 3; ++k) PutF32(&r, 40 + 4 * k, c.vectorTarget[k]);
        for (size_t k = 0; k < 3; ++k) PutF32(&r, 52 + 4 * k, c.vectorBase[k]);
      } else if (c.kind == 2) {
        PutF32(&r, 40, c.floatTarget);
        PutF32(&r, 44, c.floatBase);
      } else {
        PutU32(&r, 40, uint32_t(c.intTarget));
        PutU32(&r, 44, uint32_t(c.intBase));
      }
      records.push_back(r);
    }
    curves.push_back(records);
  }
  // Gives each linked curve name its pool offset, also when no curve of that name exists; the link
  // table below then only looks them up.
  for (const LayoutLink& l : links) pool.Add(l.curve);

  LayoutMap m;
  Bytes out(64, 0);
  std::memcpy(out.data(), "KZ5LAYD", 8);
  // Group tables: A one group, B two, C one per curve group.
  m.tableA = out.size();
  // A group record takes 16 bytes. With three curve groups the tables start at 64, 80 and 112 and
  // end at 160.
  out.resize(out.size() + 16, 0);
  m.tableB = out.size();
  out.resize(out.size() + 32, 0);
  m.tableC = out.size();
  out.resize(out.size() + 16 * curves.size(), 0);
  PutU32(&out, 20, uint32_t(m.tableA));
  PutU32(&out, 24, 1);
  PutU32(&out, 28, uint32_t(m.tableB));
  PutU32(&out, 32, 2);
  PutU32(&out, 36, uint32_t(m.tableC));
  PutU32(&out, 40, uint32_t(curves.size()));

  // Writes the elements and then their group record. An empty group stores offset 0 and count 0
  // but still its stride. The record is addressed by offset rather than by pointer, because
  // PutArray can grow `out` and move its storage.
  auto group = [&](size_t record, const std::vector<Bytes>& elements, uint32_t stride, size_t* where) {
    const size_t at = elements.empty() ? 0 : PutArray(&out, elements, stride);
    if (where) *where = at;
    PutU32(&out, record, uint32_t(at));
    PutU32(&out, record + 4, uint32_t(elements.size()));
    PutU32(&out, record + 12, stride);
  };
  group(m.tableA, textures, desc.textureStride, &m.textures);
  group(m.tableB, sprites, desc.spriteStride, &m.sprites);
  group(m.tableB + 16, strings, desc.stringStride, &m.strings);
  for (size_t g = 0; g < curves.size(); ++g) {
    const uint32_t stride = g < desc.curveStrides.size() ? desc.curveStrides[g] : 64;
    // The slot must exist before its address is passed; the pointer is used only during this call,
    // so a later push_back may move the list.
    m.curves.push_back(0);
    group(m.tableC + 16 * g, curves[g], stride, &m.curves.back());
  }

  Align8(&out);
  m.links = out.size();
  PutU32(&out, 52, uint32_t(m.links));
  // Rows are 20 bytes, in the order in which the objects counted them, so an object's first link
  // index 2 means the row 40 bytes into this table.
  for (const LayoutLink& l : links) {
    Bytes r(20, 0);
    PutU64(&r, 0, pool.Add(l.curve));
    PutU32(&r, 8, l.group);
    PutU32(&r, 12, uint32_t(l.trigger));
    out.insert(out.end(), r.begin(), r.end());
  }

  // An empty pool still gets its terminating byte.
  m.pool = out.size();
  // The pool can come last because name fields hold offsets relative to its start, which do not
  // depend on where it lands.
  PutU32(&out, 60, uint32_t(m.pool));
  out.insert(out.end(), pool.bytes().begin(), pool.bytes().end());
  if (pool.bytes().empty()) out.push_back(0);
  // The map is optional; callers that pass null get just the bytes.
  if (map) *map = m;
  return out;
}

}  // namespace tools
