// Checking, registering and fixing up sets, and filling views.
#include "battle/core/tables/table_view.h"

#include <algorithm>
#include <map>

#include "engine/file/fps4.h"

namespace BTL {
namespace {

// Checks the sets of a table archive, registers them by name and builds views that find records by
// index, id or name. LoadBtlSets runs CheckBtlSet on each entry before anything else reads it;
// sets with text then have their string offsets replaced by pointers, in place. BindBtlView later
// walks a registered set and relies on those checks, as it tests no bounds itself. Maps and views
// hold pointers into the member's bytes, so these must stay in place while either is used.
size_t HeaderSize(BtlSetHeader h) {
  switch (h) {
    case BtlSetHeader::kPlain: return 12;
    case BtlSetHeader::kStrategy: return 20;
    default: return 16;
  }
}
bool HasStrings(BtlSetHeader h) { return h == BtlSetHeader::kStrings || h == BtlSetHeader::kStrategy; }
bool HasText(const BtlRecordLayout& r) { return r.textCount > 0 || r.listTextCount > 0; }

// Walks `count` records from `at`; each must lie inside the set and cover
// the layout's fields and inner list. *end receives the byte after the last.
base::Status CheckRecords(base::ByteView set, size_t at, uint32_t count, const BtlRecordLayout& r, size_t* end) {
  // Records follow one another without gaps, so each length leads to the next record and one bad
  // length would misplace all that come after.
  for (uint32_t i = 0; i < count; ++i) {
    base::ByteReader rd(set);
    rd.Seek(at, "record");
    const uint32_t length = rd.U32("record length");
    if (!rd.ok()) return base::Error::From(rd.error());
    // A record must at least cover its own length field; with a length of 0 the walk would stay
    // where it is.
    if (length < 4) return base::Error::At("record length below 4", at);
    if (!set.Has(at, length)) return base::Error::At("record runs past the end of its set", at);
    if (length < r.minLength) return base::Error::At("record shorter than its table's fields", at);
    // The second reader sees only this record, so a short one cannot borrow its id or counts from
    // the next.
    base::ByteReader rec(set.Sub(at, length));
    rec.Seek(r.idAt);
    // Ids become indexes into a vector in Fill, so the limit bounds how large that grows.
    if (rec.U32("record id") >= kBtlMaxId) return base::Error::At("record id of 65536 or more", at + r.idAt);
    if (r.listCountAt) {
      rec.Seek(r.listCountAt);
      // The count is widened so that the product does not wrap: a list at 16 with three items of 8
      // bytes ends at 40, which the record length must reach.
      const uint64_t n = rec.U32("inner count");
      if (uint64_t(r.listAt) + n * r.listItemSize > length)
        return base::Error::At("inner count runs past its record", at + r.listCountAt);
    }
    if (r.grid) {
      rec.Seek(12);
      const int32_t w = rec.I32("map width"), h = rec.I32("map height");
      if (w < 0 || h < 0 || 24 + uint64_t(w) * uint64_t(h) * 40 > length)
        return base::Error::At("map cells run past their record", at + 12);
    }
    if (!rec.ok()) return base::Error::From(rec.error());
    at += length;
  }
  *end = at;
  return {};
}

// The offset is compared with the area's size before it is added to the area's start, so a huge
// one cannot wrap. The area must already be known to begin inside the set.
base::Status CheckText(base::ByteView set, size_t area, size_t fieldAt) {
  const uint64_t offset = base::LoadU64LE(set.data() + fieldAt);
  const size_t areaSize = set.size() - area;
  if (offset >= areaSize) return base::Error::At("text offset outside the string area", fieldAt);
  const char* s = nullptr;
  if (!set.CString(area + size_t(offset), &s)) return base::Error::At("text without its terminating NUL", fieldAt);
  return {};
}

// Calls f(byte offset of a text field in the set) for every text field of
// `count` records from `at`.
template <class F>
base::Status ForTexts(base::ByteView set, size_t at, uint32_t count, const BtlRecordLayout& r, F f) {
  // Lengths and counts are loaded unchecked here, so CheckRecords must have passed first. Checking
  // and fixing up share this walk and therefore reach the same fields.
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t length = base::LoadU32LE(set.data() + at);
    for (uint8_t k = 0; k < r.textCount; ++k)
      if (base::Status s = f(at + r.texts[k]); !s) return s;
    if (r.listCountAt && r.listTextCount) {
      const uint32_t n = base::LoadU32LE(set.data() + at + r.listCountAt);
      for (uint32_t j = 0; j < n; ++j)
        for (uint8_t k = 0; k < r.listTextCount; ++k)
          if (base::Status s = f(at + r.listAt + size_t(j) * r.listItemSize + r.listTexts[k]); !s) return s;
    }
    at += length;
  }
  return {};
}

struct SetShape {
  size_t first = 0;
  uint32_t count = 0;
  uint32_t subCount = 0;
  size_t area = 0;
  size_t subFirst = 0;
};

// The word at 12 changes its meaning with the header: it is the string area for kStrings but the
// second record count for kBodies and kStrategy, where kStrategy has its string area at 16.
SetShape ShapeOf(const uint8_t* set, const BtlTableLayout& t) {
  SetShape s;
  s.first = HeaderSize(t.header);
  s.count = base::LoadU32LE(set + 8);
  if (t.header == BtlSetHeader::kStrings) s.area = base::LoadU32LE(set + 12);
  if (t.header == BtlSetHeader::kBodies || t.header == BtlSetHeader::kStrategy) s.subCount = base::LoadU32LE(set + 12);
  if (t.header == BtlSetHeader::kStrategy) s.area = base::LoadU32LE(set + 16);
  return s;
}

// Must run only once on a set: a second run would take the stored pointers for offsets.
void FixUp(uint8_t* set, const BtlTableLayout& t) {
  const SetShape shape = ShapeOf(set, t);
  // ForTexts uses only the start of this view, so the size is just a large filler.
  const base::ByteView view(set, ~size_t(0) >> 1);  // checked already
  uint8_t* strings = set + shape.area;
  auto fix = [&](size_t fieldAt) -> base::Status {
    const char* p = reinterpret_cast<const char*>(strings + base::LoadU64LE(set + fieldAt));
    // memcpy is used because a text field need not be aligned for a pointer.
    std::memcpy(set + fieldAt, &p, sizeof p);
    return {};
  };
  (void)ForTexts(view, shape.first, shape.count, t.main, fix);
  if (shape.subCount) {
    // The second group of records begins where the first ends, which only adding up the lengths
    // can tell.
    size_t at = shape.first;
    for (uint32_t i = 0; i < shape.count; ++i) at += base::LoadU32LE(set + at);
    (void)ForTexts(view, at, shape.subCount, t.sub, fix);
  }
}

// Ids 3 and 1 give two entries by index and four by id, with null at 0 and 2. For a repeated id
// the later record wins by id, while both stay reachable by index.
void Fill(std::vector<const uint8_t*>* byIndex, std::vector<const uint8_t*>* byId, const uint8_t* first, uint32_t count,
          uint32_t idAt) {
  byIndex->clear();
  byId->clear();
  const uint8_t* r = first;
  for (uint32_t i = 0; i < count; ++i) {
    byIndex->push_back(r);
    const uint32_t id = BtlU32(r, idAt);
    if (byId->size() < size_t(id) + 1) byId->resize(size_t(id) + 1, nullptr);
    (*byId)[id] = r;
    r += BtlLength(r);
  }
}

}  // namespace

base::Status CheckBtlSet(base::ByteView set, const BtlTableLayout& t) {
  const size_t header = HeaderSize(t.header);
  // The header has to be there before ShapeOf reads its counts.
  if (!set.Has(0, header)) return base::Error::At("set shorter than its header", set.size());
  const SetShape shape = ShapeOf(set.data(), t);
  size_t end = 0;
  if (base::Status s = CheckRecords(set, shape.first, shape.count, t.main, &end); !s) return s;
  if (t.header == BtlSetHeader::kBodies && shape.count == 0 && shape.subCount != 0)
    return base::Error::At("body spheres without a body point", 8);
  if (shape.subCount)
    if (base::Status s = CheckRecords(set, end, shape.subCount, t.sub, &end); !s) return s;
  if (!HasStrings(t.header)) return {};
  const size_t areaField = t.header == BtlSetHeader::kStrategy ? 16 : 12;
  // The strings must start at or after the last record, so no text overlaps record fields: with
  // records ending at 100 in a set of 160 bytes, a start from 100 to 160 passes.
  if (shape.area < end || shape.area > set.size())
    return base::Error::At("string area not after the records inside the set", areaField);
  auto check = [&](size_t fieldAt) { return CheckText(set, shape.area, fieldAt); };
  if (base::Status s = ForTexts(set, shape.first, shape.count, t.main, check); !s) return s;
  if (shape.subCount) {
    size_t at = shape.first;
    for (uint32_t i = 0; i < shape.count; ++i) at += base::LoadU32LE(set.data() + at);
    if (base::Status s = ForTexts(set, at, shape.subCount, t.sub, check); !s) return s;
  }
  return {};
}

BtlLoadReport LoadBtlSets(uint8_t* member, size_t size, const BtlTableLayout& t, BtlSetMap* map) {
  BtlLoadReport report;
  // Cleared before the member is looked at, so a failed load leaves no sets of the earlier one
  // behind.
  map->sets.clear();
  map->sets.reserve(8);
  if (!member || size == 0) return report;
  FPS4Reader reader;
  reader.Open(member, size, true);
  if (!reader.valid) {
    base::Status why = FPS4CheckHeader(member, size);
    report.refused.push_back(why ? base::Error::At("not an archive of sets", 0) : why.error());
    return report;
  }
  const bool text = HasText(t.main) || HasText(t.sub);
  std::map<const uint8_t*, const uint8_t*> fixedUp;  // start -> end of sets fixed up
  const uint32_t count = BtlEntryWalkCount(reader.GetEntryCount(), reader.GetFieldMask(), size);
  for (uint32_t i = 0; i + 1 < count; ++i) {
    // The const is cast away because FixUp writes into the member itself.
    uint8_t* data = static_cast<uint8_t*>(const_cast<void*>(reader.GetEntryData(i)));
    if (!data) continue;
    const char* path = (reader.GetFieldMask() & kFPS4FieldPath) ? reader.GetEntryPath(i) : nullptr;
    const char* name = path && *path ? path : reader.GetEntryName(i);
    if (!name) continue;
    // The first accepted set keeps its name; a refused one does not claim it, so a later entry of
    // that name can still be taken.
    if (map->sets.count(name)) continue;
    const size_t setSize = reader.GetEntrySize(i);
    base::Status s = CheckBtlSet(base::ByteView(data, setSize), t);
    if (s && text) {
      // Only the neighbours in start order need checking. With 100 to 200 fixed up, a set at 150
      // to 250 clashes with the one before it, 50 to 120 with the one after, and 200 to 300 with
      // neither.
      auto next = fixedUp.lower_bound(data);
      const bool overlapsNext = next != fixedUp.end() && next->first < data + setSize;
      const bool overlapsPrev = next != fixedUp.begin() && std::prev(next)->second > data;
      if (overlapsNext || overlapsPrev || setSize == 0)
        s = base::Error::At("set shares its bytes with another set", reader.GetEntryOffsetRaw(i));
    }
    if (!s) {
      report.refused.push_back(s.error().In(name));
      continue;
    }
    map->sets.emplace(name, data);
    // Sets without text are not written to, so they may share bytes and are not recorded.
    if (text) {
      FixUp(data, t);
      fixedUp.emplace(data, data + setSize);
    }
  }
  return report;
}

// The claimed count is capped by the member's size: 400 bytes allow at most 101, of which the
// callers' loops visit 100. Without an offset field no entry is walked.
uint32_t BtlEntryWalkCount(uint32_t count, uint16_t fieldMask, size_t size) {
  if (!(fieldMask & kFPS4FieldOffset)) return 0;
  return uint32_t(std::min<uint64_t>(count, uint64_t(size / 4) + 1));
}

const uint8_t* FindBtlSet(const BtlSetMap& map, const char* name) {
  if (!name) return nullptr;
  auto it = map.sets.find(name);
  return it == map.sets.end() ? nullptr : it->second;
}

void ResetBtlView(BtlView* v) {
  v->set = v->first = v->subFirst = nullptr;
  v->bound = false;
  v->byIndex.clear();
  v->byId.clear();
  v->subByIndex.clear();
  v->subById.clear();
}

// Old contents go first, so a null set leaves the view unbound and empty. The set must have passed
// CheckBtlSet with the same layout.
void BindBtlView(BtlView* v, const uint8_t* set, const BtlTableLayout& t) {
  ResetBtlView(v);
  if (!set) return;
  const SetShape shape = ShapeOf(set, t);
  v->set = set;
  v->first = set + shape.first;
  v->bound = true;
  Fill(&v->byIndex, &v->byId, v->first, shape.count, t.main.idAt);
  if (t.header == BtlSetHeader::kBodies || t.header == BtlSetHeader::kStrategy) {
    const uint8_t* last = v->byIndex.empty() ? nullptr : v->byIndex.back();
    // The second group starts right after the last main record, or at the first record's place
    // when there are none.
    v->subFirst = last ? last + BtlLength(last) : v->first;
    Fill(&v->subByIndex, &v->subById, v->subFirst, shape.subCount, t.sub.idAt);
  }
}

const uint8_t* BtlByIndex(const BtlView& v, uint32_t i) { return i < v.byIndex.size() ? v.byIndex[i] : nullptr; }
// Null answers both an id past the end and a gap between used ids.
const uint8_t* BtlById(const BtlView& v, uint32_t id) { return id < v.byId.size() ? v.byId[id] : nullptr; }

const uint8_t* BtlFindByName(const BtlView& v, uint32_t nameAt, const char* name) {
  // A nameAt of 0 means there is no name to search, since byte 0 of a record holds its length.
  if (!v.bound || !name || !nameAt) return nullptr;
  for (const uint8_t* r : v.byIndex)
    if (std::strcmp(BtlText(r, nameAt), name) == 0) return r;
  return nullptr;
}

}  // namespace BTL
