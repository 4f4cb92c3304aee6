// The struct type registry and the mapping list.
#include "script/drema/drema_struct.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "base/bytes.h"
#include "script/drema/drema_decode.h"
#include "script/drema/drema_handles.h"
#include "script/drema/drema_memory.h"

namespace script::drema {
namespace {

// One field's place on both sides, as byte offsets from the record's start. A handle takes 4 bytes
// in the script record and 8 in the native one, so the two offsets drift apart after the first
// handle.
struct Field {
  uint32_t scriptSize, nativeSize, scriptOffset, nativeOffset;
  bool handle;
};

struct StructType {
  std::vector<Field> fields;
  std::map<uint32_t, uint32_t> byOffset;  // script offset -> field index
  uint32_t scriptSize = 0, nativeSize = 0;
};

// Field runs: {script size, native size, repeat}; script size 0 is a handle.
struct Run {
  // N(4, 14) is fourteen 4-byte fields, while N(14) is a single 14-byte field. The difference
  // matters because only fields of 2, 4 or 8 bytes are byte-swapped.
  uint16_t script, native, repeat;
};
constexpr Run H{0, 0, 1};
constexpr Run N(uint16_t n, uint16_t k = 1) { return Run{n, n, k}; }

// The row index is the type number, and the order of runs alone sets the offsets, with no padding
// added. Type 4, {H, N(16)}, is 4 + 16 = 20 script bytes and 8 + 16 = 24 native bytes.
const std::vector<Run> kTypes[kStructTypeCount] = {
    {N(1), N(1), N(2), N(4, 3), N(2), N(14), H, N(4, 14), H, N(4, 16), N(8), N(8), N(4, 15), Run{20, 12, 1}},
    {H, H, N(1), N(7), N(4, 3), N(36), N(4, 16)},
    {N(4, 22), N(8), N(4, 3), N(1), N(19), N(4, 19), N(52)},
    {H, N(3), H, N(148), H, N(28), H, N(12), H, N(12), H, N(12), H, N(12)},
    {H, N(16)},
    {N(8), H, H, H, H},
    {N(4), H, N(4, 31), N(1), N(3), N(4, 8), N(88)},
    {H, N(4, 9), N(8), N(4), N(4)},
};

// Expands the runs into fields once, on first use. The modulo only keeps the index in range: type
// 8 would read as type 0, so the mapping and field functions reject such types before they get
// here.
const StructType& Type(uint32_t t) {
  static const std::vector<StructType> types = [] {
    std::vector<StructType> out(kStructTypeCount);
    for (int t = 0; t < kStructTypeCount; ++t)
      for (const Run& run : kTypes[t])
        for (int k = 0; k < run.repeat; ++k) {
          StructType& s = out[t];
          const bool h = run.script == 0;
          // The sizes summed so far are this field's offsets, so the sums must grow only after the
          // field is built.
          const Field f{h ? 4u : run.script, h ? 8u : run.native, s.scriptSize, s.nativeSize, h};
          s.byOffset[s.scriptSize] = uint32_t(s.fields.size());
          s.fields.push_back(f);
          s.scriptSize += f.scriptSize;
          s.nativeSize += f.nativeSize;
        }
    return out;
  }();
  return types[t % kStructTypeCount];
}

struct Mapping {
  uint32_t type;
  uint32_t handle;
  uint8_t* script;
  uint8_t* native;
  bool nativeSourced, scriptSourced;
  uint32_t count, capacity;
  // Records the caller's side (the one this mapping did not allocate) is
  // known to hold: script records found in known memory, or native records
  // native code handed over. The allocated side holds `capacity`; the room
  // beyond `given` on the caller's side is not the mapping's to reach, and
  // `count` never passes it.
  uint32_t given = 0;
  // Whether an owner has an entry decides if its addresses are translated and whether its release
  // matters. Releasing an owner erases the entry whatever its count.
  std::map<const void*, uint32_t> owners;
  // Set by DremaMarkStructDirty and cleared when the array is mapped again. Until then address
  // translation, refresh and write-back pass the mapping over.
  bool dirty = false;
  // The script side lay in the stack of an instance whose pool slot was
  // taken again: only the native copy (which effects may hold) is left, and
  // no script address reaches it.
  bool detached = false;
  // Erasing the mapping frees this side, and with it the address that DremaMapStruct or
  // DremaMapStructRef returned.
  std::unique_ptr<uint8_t[]> allocated;  // whichever side this mapping made
  uint32_t ScriptRecords() const { return scriptSourced ? given : capacity; }
  uint32_t NativeRecords() const { return nativeSourced ? given : capacity; }
  // The address just past n records, which is also where record n starts; DremaMapStructRef uses
  // it that way.
  uint64_t ScriptEnd(uint32_t n) const {
    return reinterpret_cast<uint64_t>(script) + uint64_t(n) * Type(type).scriptSize;
  }
  uint64_t NativeEnd(uint32_t n) const {
    return reinterpret_cast<uint64_t>(native) + uint64_t(n) * Type(type).nativeSize;
  }
};

// Searches run in insertion order and the first match wins. Each mapping is held by pointer, so a
// growing list does not move it.
std::vector<std::unique_ptr<Mapping>>& Mappings() {
  static std::vector<std::unique_ptr<Mapping>> list;
  return list;
}

// Finds the field covering a script offset inside a record. An offset that starts a field is
// looked up directly; otherwise a proportional guess is corrected. In type 5 (24 bytes, 5 fields)
// offset 7 guesses 5 * 7 / 24 = 1, but field 1 starts at 8, so the search restarts at 0 and stays
// there.
uint32_t FieldAt(const StructType& t, uint32_t offset) {
  auto it = t.byOffset.find(offset);
  if (it != t.byOffset.end()) return it->second;
  uint32_t i = uint32_t(uint64_t(t.fields.size()) * offset / t.scriptSize);
  if (i >= t.fields.size() || t.fields[i].scriptOffset > offset) i = 0;
  while (i + 1 < t.fields.size() && t.fields[i + 1].scriptOffset <= offset) ++i;
  return i;
}

void FieldToNative(const Field& f, const uint8_t* s, uint8_t* n, bool big, const DremaContext* c) {
  if (f.handle) {
    const uint32_t h = LoadScriptHandle(s, big);
    // The pointer is translated once more, so a handle to another array this context's owner has
    // mapped leads to that array's native copy. A zero handle becomes a null pointer.
    const uint64_t p = h == 0 ? 0 : DremaToNativeAddress(DremaGetHandlePtr(h), c);
    base::StoreU64LE(n, p);
    return;
  }
  // The lengths differ only for the 20/12 field of type 0, where the first 12 bytes are copied.
  const uint32_t len = std::min(f.scriptSize, f.nativeSize);
  std::memcpy(n, s, len);
  if (big && (f.nativeSize == 2 || f.nativeSize == 4 || f.nativeSize == 8) && len == f.nativeSize)
    std::reverse(n, n + len);
}

void FieldToScript(const Field& f, const uint8_t* n, uint8_t* s, bool big) {
  // The reverse of FieldToNative: a pointer into a native copy is first turned back into its
  // script address, so the handle registered is for script memory.
  if (f.handle) {
    // Native order, as the machine stores a handle.
    base::StoreU32LE(s, DremaRegisterHandle(DremaToScriptAddress(base::LoadU64LE(n)), 0));
    return;
  }
  // For the 20/12 field this writes 12 bytes, and the last 8 script bytes keep what they held.
  const uint32_t len = std::min(f.scriptSize, f.nativeSize);
  std::memcpy(s, n, len);
  if (big && (f.scriptSize == 2 || f.scriptSize == 4 || f.scriptSize == 8) && len == f.scriptSize)
    std::reverse(s, s + len);
}

// Converts whole records in either direction. Both pointers must be at the start of the first
// record; the script side is const only by signature and is written when toNative is false.
void Convert(const uint8_t* script, uint8_t* native, uint32_t type, uint32_t count, bool big, bool toNative,
             const DremaContext* c) {
  const StructType& t = Type(type);
  for (uint32_t r = 0; r < count; ++r)
    for (const Field& f : t.fields) {
      const uint8_t* s = script + size_t(r) * t.scriptSize + f.scriptOffset;
      uint8_t* n = native + size_t(r) * t.nativeSize + f.nativeOffset;
      if (toNative)
        FieldToNative(f, s, n, big, c);
      else
        FieldToScript(f, n, const_cast<uint8_t*>(s), big);
    }
}

// The clean mapping whose script side (count records) holds [a, a + len).
Mapping* ScriptMapping(uint64_t a, uint64_t len) {
  auto& list = Mappings();
  if (list.empty()) return nullptr;
  for (auto& m : list) {
    const uint64_t s = reinterpret_cast<uint64_t>(m->script);
    // The length is compared with the room left after a, which cannot wrap because a is already
    // known to be below the end.
    if (!m->dirty && !m->detached && a >= s && a < m->ScriptEnd(m->count) && len <= m->ScriptEnd(m->count) - a)
      return m.get();
  }
  return nullptr;
}

const void* OwnerOf(const DremaContext* c) { return c ? static_cast<const void*>(c->owner) : nullptr; }

}  // namespace

// A copy of the list's size, so code that adds or erases mappings must store it again.
size_t gStructMappingCount = 0;

uint32_t StructScriptSize(uint32_t type) { return Type(type).scriptSize; }
uint32_t StructNativeSize(uint32_t type) { return Type(type).nativeSize; }
void ResetStructs() {
  Mappings().clear();
  gStructMappingCount = 0;
}

// Gives the end of the block a lies in, on either side, or 0 when no mapping holds it. Dirty
// mappings count too. A type 1 array mapped from two script records reaches 2 * 128 = 256 script
// bytes, but 4 * 136 = 544 native bytes, because its allocated side has room for four.
uint64_t StructBlockEnd(uint64_t a) {
  auto& list = Mappings();
  if (list.empty()) return 0;
  for (auto& m : list) {
    const uint64_t s = reinterpret_cast<uint64_t>(m->script), n = reinterpret_cast<uint64_t>(m->native);
    if (!m->detached && a >= s && a < m->ScriptEnd(m->ScriptRecords())) return m->ScriptEnd(m->ScriptRecords());
    if (a >= n && a < m->NativeEnd(m->NativeRecords())) return m->NativeEnd(m->NativeRecords());
  }
  return 0;
}

}  // namespace script::drema

using namespace script::drema;

// Returns the native address for a script array, or 0 on failure. A mapping of the same type that
// covers the address is converted again in place; otherwise a new one is made. A negative count
// means the records already in use, so it works only with an existing mapping.
uint64_t DremaMapStruct(const void* owner, uint64_t a, uint32_t type, int32_t count, const DremaContext* c) {
  if (a == 0 || type >= kStructTypeCount) return 0;
  const StructType& t = Type(type);
  for (auto& m : Mappings()) {
    if (m->type != type || m->detached) continue;
    const uint64_t s = reinterpret_cast<uint64_t>(m->script);
    const uint32_t n = count < 0 ? m->count : uint32_t(count);
    if (a < s || a >= m->ScriptEnd(m->capacity) || uint64_t(n) * t.scriptSize > m->ScriptEnd(m->capacity) - a) continue;
    const uint32_t index = uint32_t((a - s) / t.scriptSize);
    const uint32_t used = std::max(m->count, index + 1);
    // With count -1 at record 1 of a mapping that uses 2 of 4 records, used is 2 and one record is
    // copied.
    const uint32_t copy = count < 0 ? used - index : n;
    // The records the call reads or brings into use must be script memory
    // the caller knows and, for a native array, records native code gave.
    const uint32_t end = index + std::max(copy, 1u);
    // Both checks come before any change, so a refused call leaves the mapping as it was.
    if (!IsKnown(c, a, uint64_t(end - index) * t.scriptSize)) return 0;
    if (m->nativeSourced && end > m->given) return 0;
    if (m->scriptSourced) m->given = std::max(m->given, end);
    // The conversion below brings the native copy up to date, so the mapping can serve translation
    // again.
    m->dirty = false;
    m->count = used;
    Convert(reinterpret_cast<const uint8_t*>(a), m->native + size_t(index) * t.nativeSize, type, copy,
            DremaIsScriptAddress(c, a), true, c);
    ++m->owners[owner];
    return reinterpret_cast<uint64_t>(m->native) + uint64_t(index) * t.nativeSize;
  }
  if (count < 0 || !IsKnown(c, a, uint64_t(count) * t.scriptSize)) return 0;
  auto m = std::make_unique<Mapping>();
  m->type = type;
  m->count = m->given = uint32_t(count);
  // Even a count of 0 gets one record, and type 1 gets at least four. The spare records start as
  // zeros.
  m->capacity = (type == 1 && count < 4) ? 4 : std::max(uint32_t(count), 1u);
  m->allocated.reset(new uint8_t[size_t(m->capacity) * t.nativeSize]());
  m->native = m->allocated.get();
  m->script = reinterpret_cast<uint8_t*>(a);
  m->scriptSourced = true;
  m->nativeSourced = false;
  m->handle = DremaRegisterPtr(a);
  // The mapping joins the list only afterwards, so handles met in this conversion are translated
  // through earlier mappings alone.
  Convert(m->script, m->native, type, m->count, DremaIsScriptAddress(c, a), true, c);
  m->owners[owner] = 1;
  // Read before the move below, which leaves m empty.
  const uint64_t result = reinterpret_cast<uint64_t>(m->native);
  Mappings().push_back(std::move(m));
  gStructMappingCount = Mappings().size();
  return result;
}

// The mirror of DremaMapStruct: takes a native array and returns the address of its script copy.
// The same rules hold for reuse, for a negative count and for the 0 result.
uint64_t DremaMapStructRef(const void* owner, uint64_t a, uint32_t type, int32_t count, const DremaContext* c) {
  if (a == 0 || type >= kStructTypeCount) return 0;
  const StructType& t = Type(type);
  for (auto& m : Mappings()) {
    if (m->type != type || m->detached) continue;
    const uint64_t n0 = reinterpret_cast<uint64_t>(m->native);
    const uint32_t n = count < 0 ? m->count : uint32_t(count);
    if (a < n0 || a >= m->NativeEnd(m->capacity) || uint64_t(n) * t.nativeSize > m->NativeEnd(m->capacity) - a)
      continue;
    const uint32_t index = uint32_t((a - n0) / t.nativeSize);
    const uint32_t used = std::max(m->count, index + 1);
    const uint32_t copy = count < 0 ? used - index : n;
    // Native code vouches for the records it hands over; the script records
    // written must be memory the caller knows.
    const uint32_t end = index + std::max(copy, 1u);
    // Only records really handed over extend the known room. With given 2, a call for record 2
    // with count 0 leaves it at 2, while end is 3, so the next line refuses it.
    if (m->nativeSourced) m->given = std::max(m->given, index + copy);
    if (m->nativeSourced && end > m->given) return 0;
    // On a script-sourced mapping this direction writes into the caller's script memory, so that
    // range is checked first.
    if (m->scriptSourced && !IsKnown(c, m->ScriptEnd(index), uint64_t(end - index) * t.scriptSize)) return 0;
    if (m->scriptSourced) m->given = std::max(m->given, end);
    m->dirty = false;
    m->count = used;
    Convert(m->script + size_t(index) * t.scriptSize, reinterpret_cast<uint8_t*>(a), type, copy,
            DremaIsScriptAddress(c, a), false, c);
    ++m->owners[owner];
    return reinterpret_cast<uint64_t>(m->script) + uint64_t(index) * t.scriptSize;
  }
  if (count < 0) return 0;
  auto m = std::make_unique<Mapping>();
  m->type = type;
  m->count = m->given = uint32_t(count);
  m->capacity = (type == 1 && count < 4) ? 4 : std::max(uint32_t(count), 1u);
  m->allocated.reset(new uint8_t[size_t(m->capacity) * t.scriptSize]());
  m->script = m->allocated.get();
  m->native = reinterpret_cast<uint8_t*>(a);
  m->nativeSourced = true;
  m->scriptSourced = false;
  m->handle = DremaRegisterPtr(reinterpret_cast<uint64_t>(m->script));
  Convert(m->script, m->native, type, m->count, DremaIsScriptAddress(c, a), false, c);
  m->owners[owner] = 1;
  const uint64_t result = reinterpret_cast<uint64_t>(m->script);
  Mappings().push_back(std::move(m));
  gStructMappingCount = Mappings().size();
  return result;
}

// A one-time conversion that records no mapping, so later changes on either side are not carried
// over. The caller provides room for count native records at n; bad arguments or unknown script
// memory leave it untouched.
void DremaConvertStruct(uint64_t s, uint64_t n, uint32_t type, int32_t count, bool big, const DremaContext* c) {
  if (!s || !n || count <= 0 || type >= kStructTypeCount) return;
  if (!IsKnown(c, s, uint64_t(count) * Type(type).scriptSize)) return;
  Convert(reinterpret_cast<const uint8_t*>(s), reinterpret_cast<uint8_t*>(n), type, uint32_t(count), big, true, c);
}

// Matches only the base address of a native side; an address further into the array returns false.
bool DremaMarkStructDirty(uint64_t native) {
  for (auto& m : Mappings())
    if (reinterpret_cast<uint64_t>(m->native) == native) return m->dirty = true;
  return false;
}

// The offset must be exactly where a field starts; anything else, or a null record, gives 0, which
// a real field may hold too.
uint16_t DremaStructGetShort(const uint8_t* record, uint32_t type, uint32_t offset, bool big) {
  if (type >= kStructTypeCount) return 0;
  auto it = Type(type).byOffset.find(offset);
  if (!record || it == Type(type).byOffset.end()) return 0;
  return big ? base::LoadU16BE(record + offset) : base::LoadU16LE(record + offset);
}

// Answers for handle fields only, and returns the handle's pointer as registered, without
// translating it to a native copy.
uint64_t DremaStructGetField(const uint8_t* record, uint32_t type, uint32_t offset) {
  if (type >= kStructTypeCount) return 0;
  auto it = Type(type).byOffset.find(offset);
  if (!record || it == Type(type).byOffset.end() || !Type(type).fields[it->second].handle) return 0;
  return DremaGetHandlePtr(LoadScriptHandle(record + offset, true));
}

// An address outside the owner's clean mappings comes back unchanged, so a result equal to the
// input means no translation took place.
uint64_t DremaToNativeAddress(uint64_t a, const DremaContext* c) {
  for (auto& m : Mappings()) {
    if (m->dirty || m->detached || !m->owners.count(OwnerOf(c))) continue;
    const uint64_t s = reinterpret_cast<uint64_t>(m->script);
    if (a < s || a >= m->ScriptEnd(m->count)) continue;
    const StructType& t = Type(m->type);
    const uint64_t rel = a - s, index = rel / t.scriptSize, off = rel % t.scriptSize;
    const Field& f = t.fields[FieldAt(t, uint32_t(off))];
    // In type 4, script offset 26 is record 1, byte 6, which is 2 bytes into the second field: 24
    // + 8 + 2 = native offset 34. The minimum stops at the field's native end when the script
    // field is longer.
    return reinterpret_cast<uint64_t>(m->native) + index * t.nativeSize + f.nativeOffset +
           std::min<uint64_t>(off - f.scriptOffset, f.nativeSize);
  }
  return a;
}

// Unlike the other direction, this asks for no owner. The fields are walked in order because
// byOffset knows script offsets only.
uint64_t DremaToScriptAddress(uint64_t a) {
  for (auto& m : Mappings()) {
    if (m->dirty || m->detached) continue;
    const uint64_t n = reinterpret_cast<uint64_t>(m->native);
    if (a < n || a >= m->NativeEnd(m->count)) continue;
    const StructType& t = Type(m->type);
    const uint64_t rel = a - n, index = rel / t.nativeSize, off = rel % t.nativeSize;
    uint32_t i = 0;
    while (i + 1 < t.fields.size() && t.fields[i + 1].nativeOffset <= off) ++i;
    const Field& f = t.fields[i];
    // A native handle is 8 bytes and its script form 4, so an address 6 bytes into one is held at
    // the script field's end.
    return reinterpret_cast<uint64_t>(m->script) + index * t.scriptSize + f.scriptOffset +
           std::min<uint64_t>(off - f.nativeOffset, f.scriptSize);
  }
  return a;
}

// Brings the script field holding the address up to date from the native side. Nothing happens
// unless the whole range lies in one clean mapping's records in use.
void DremaStructRefresh(uint64_t a, uint64_t length, bool big) {
  Mapping* m = ScriptMapping(a, length);
  if (!m) return;
  const StructType& t = Type(m->type);
  const uint64_t rel = a - reinterpret_cast<uint64_t>(m->script), index = rel / t.scriptSize;
  const Field& f = t.fields[FieldAt(t, uint32_t(rel % t.scriptSize))];
  // The whole field is reported, not just the requested bytes, since the conversion can rewrite
  // all of it.
  NoteStore(reinterpret_cast<uint64_t>(m->script + index * t.scriptSize + f.scriptOffset), f.scriptSize);
  FieldToScript(f, m->native + index * t.nativeSize + f.nativeOffset, m->script + index * t.scriptSize + f.scriptOffset,
                big);
}

// Carries a script store over to the native side. Each field the range touches is converted whole,
// within one record: in type 4, 4 bytes stored at offset 2 touch both the handle at 0 and the
// field at 4.
void DremaStructWriteBack(uint64_t a, uint64_t length, bool big, const DremaContext* c) {
  Mapping* m = ScriptMapping(a, 1);
  if (!m) return;
  const StructType& t = Type(m->type);
  const uint64_t rel = a - reinterpret_cast<uint64_t>(m->script), index = rel / t.scriptSize;
  const uint64_t from = rel % t.scriptSize, to = std::min<uint64_t>(from + length, t.scriptSize);
  for (uint32_t i = FieldAt(t, uint32_t(from)); i < t.fields.size() && t.fields[i].scriptOffset < to; ++i) {
    const Field& f = t.fields[i];
    FieldToNative(f, m->script + index * t.scriptSize + f.scriptOffset,
                  m->native + index * t.nativeSize + f.nativeOffset, big, c);
  }
}

void DremaReleaseImageStructs(const uint8_t* dataStart, const uint8_t* dataEnd, bool effectsAlive) {
  auto& list = Mappings();
  for (auto it = list.begin(); it != list.end();) {
    const Mapping& m = **it;
    // Records found in the data reach no further than its end (the known
    // block they lay in): a side whose base lies inside goes with the image.
    const bool inside =
        (!m.detached && m.script >= dataStart && m.script < dataEnd) || (m.native >= dataStart && m.native < dataEnd);
    // Live effects do not save a mapping that lies in the image's data. Dirty or detached mappings
    // elsewhere are kept just as long as effects are alive.
    if (inside || ((m.dirty || m.detached) && !effectsAlive))
      it = list.erase(it);
    else
      ++it;
  }
  gStructMappingCount = list.size();
}

void DremaReleaseInstanceStructs(const DremaContext* c, bool effectsAlive) {
  auto& list = Mappings();
  const void* owner = OwnerOf(c);
  for (auto it = list.begin(); it != list.end();) {
    Mapping& m = **it;
    const bool inside =
        c && !m.detached && m.script >= c->dataStart && m.ScriptEnd(m.count) <= reinterpret_cast<uint64_t>(c->dataEnd);
    // An array in the image's data outlives the instance: only the ownership ends here, and
    // DremaReleaseImageStructs removes the mapping with the image.
    if (inside && m.owners.count(owner)) {
      m.owners.erase(owner);
      ++it;
      continue;
    }
    m.owners.erase(owner);
    // Without live effects the mapping goes, whoever else owns it. With them it stays if another
    // owner remains or it is clean, so a dirty one without owners is dropped.
    const bool keep = effectsAlive && (!m.owners.empty() || !m.dirty);
    it = keep ? std::next(it) : list.erase(it);
  }
  gStructMappingCount = list.size();
}

void DremaForgetStackStructs(const uint8_t* stackStart, const uint8_t* stackEnd) {
  auto& list = Mappings();
  for (auto it = list.begin(); it != list.end();) {
    Mapping& m = **it;
    const bool script = m.script >= stackStart && m.script < stackEnd;
    const bool native = m.native >= stackStart && m.native < stackEnd;
    if (native) {
      // Its native records were that stack: nothing outside it holds them.
      it = list.erase(it);
      continue;
    }
    if (script) {
      // With its owners cleared, a later DremaReleaseInstanceStructs keeps the mapping only while
      // effects are alive and it is not dirty.
      m.detached = true;
      m.owners.clear();
    }
    ++it;
  }
  gStructMappingCount = list.size();
}
