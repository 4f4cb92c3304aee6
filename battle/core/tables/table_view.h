// What the "Z5BT" battle tables have in common. A pack member is an FPS4
// archive of named sets; a set is an 8-byte magic, a record count and either
// the offset of its string area or its first record, then records that each
// begin with their own length. Every set is checked before it is registered:
// its header, every record (inside the set, long enough for the table's
// fields), its inner lists, its text offsets (inside the string area, which
// lies after the records, and NUL-terminated) and its ids (below 65536). A
// refused set is as if absent; the load reports it with its reason. Text
// fields are turned into pointers once, in place, so a set of text fields
// is fixed up only when no other registered set shares its bytes.
//
// A view binds one set and lists its records in file order and by id; the
// lists keep their storage when the view is rebound.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/result.h"

namespace BTL {

// Ids and effect numbers at or above this refuse their set.
constexpr uint32_t kBtlMaxId = 65536;

enum class BtlSetHeader : uint8_t {
  kStrings,  // +8 count, +12 string area, records from +16
  kPlain,    // +8 count, records from +12
  kBodies,   // +8 primary count, +12 secondary count, records from +16
  kStrategy  // +8 main count, +12 secondary count, +16 string area, records from +20
};

// One kind of record: where its id sits, how long it must be, its text
// fields and an inner list of fixed-size items with text fields of their own.
struct BtlRecordLayout {
  uint32_t idAt = 4;
  uint32_t minLength = 8;
  uint8_t textCount = 0;
  uint32_t texts[8] = {};
  uint32_t listCountAt = 0;  // 0: no inner list
  uint32_t listAt = 0;
  uint32_t listItemSize = 0;
  uint8_t listTextCount = 0;
  uint32_t listTexts[10] = {};
  bool grid = false;  // a width at +12 and height at +16 of 40-byte cells from +24
};

struct BtlTableLayout {
  const char* code;   // "EMST"
  const char* magic;  // 8 characters
  BtlSetHeader header;
  bool bindsAll;      // binds the global view to the set "ALL"
  uint32_t nameAt;    // 0: no name field
  uint32_t numberAt;  // what GetNoById and GetNoByName return
  BtlRecordLayout main;
  BtlRecordLayout sub;  // secondary records (bodies, strategies)
  uint32_t subNameAt;
};

struct BtlView {
  const uint8_t* set = nullptr;
  const uint8_t* first = nullptr;
  bool bound = false;
  std::vector<const uint8_t*> byIndex;
  std::vector<const uint8_t*> byId;
  // Secondary records (bodies, strategies).
  const uint8_t* subFirst = nullptr;
  std::vector<const uint8_t*> subByIndex;
  std::vector<const uint8_t*> subById;
};

// Sets refused by a load, each with its reason; `file` holds the set name.
struct BtlLoadReport {
  std::vector<base::Error> refused;
  explicit operator bool() const { return refused.empty(); }
};

struct BtlSetMap {
  std::unordered_map<std::string, uint8_t*> sets;
};

// ---- fields of a record (the record has been checked to hold them) -------
inline uint32_t BtlU32(const uint8_t* r, uint32_t at) {
  uint32_t v;
  std::memcpy(&v, r + at, 4);
  return v;
}
inline int32_t BtlI32(const uint8_t* r, uint32_t at) { return int32_t(BtlU32(r, at)); }
inline float BtlF32(const uint8_t* r, uint32_t at) {
  float v;
  std::memcpy(&v, r + at, 4);
  return v;
}
// A text field after the fix-up.
inline const char* BtlText(const uint8_t* r, uint32_t at) {
  const char* p;
  std::memcpy(&p, r + at, sizeof p);
  return p;
}
inline uint32_t BtlLength(const uint8_t* r) { return BtlU32(r, 0); }

// Checks a set of the table (before its fix-up).
base::Status CheckBtlSet(base::ByteView set, const BtlTableLayout& t);
// Opens `member` as an archive, clears `map`, checks, registers and fixes up
// every set (the first of a name wins).
BtlLoadReport LoadBtlSets(uint8_t* member, size_t size, const BtlTableLayout& t, BtlSetMap* map);
const uint8_t* FindBtlSet(const BtlSetMap& map, const char* name);
// The entries worth walking in an opened archive of `size` bytes: none
// without an offset field (no entry has data), else no more than the entry
// table can hold (an entry with an offset takes at least 4 bytes), so a
// count of entries of no size cannot make a walk of billions.
uint32_t BtlEntryWalkCount(uint32_t count, uint16_t fieldMask, size_t size);

void ResetBtlView(BtlView* v);
void BindBtlView(BtlView* v, const uint8_t* set, const BtlTableLayout& t);
const uint8_t* BtlByIndex(const BtlView& v, uint32_t i);
const uint8_t* BtlById(const BtlView& v, uint32_t id);
const uint8_t* BtlFindByName(const BtlView& v, uint32_t nameAt, const char* name);

// The family's operations over a class's statics. T names its layout in
// `kLayout`; every instance is a view of its own.
template <class T>
class BtlSetTable {
 public:
  BtlSetTable() = default;
  virtual ~BtlSetTable() = default;
  BtlSetTable(const BtlSetTable&) = delete;
  BtlSetTable& operator=(const BtlSetTable&) = delete;

  static bool CheckMagic(const void* data) { return data && std::memcmp(data, T::kLayout.magic, 8) == 0; }
  static BtlLoadReport Load(uint8_t* member, size_t size) {
    ++LoadCount();
    BtlLoadReport report = LoadBtlSets(member, size, T::kLayout, &Map());
    ResetBtlView(&Global());
    if (T::kLayout.bindsAll) BindBtlView(&Global(), FindSet("ALL"), T::kLayout);
    return report;
  }
  static const uint8_t* FindSet(const char* name) { return FindBtlSet(Map(), name); }
  // Counts the loads, so that a reader keeping what it built from the
  // table knows when to build it again.
  static uint32_t Generation() { return LoadCount(); }

  void Reset() { ResetBtlView(&view_); }
  void Bind(const uint8_t* set) { BindBtlView(&view_, set, T::kLayout); }
  bool IsBound() const { return view_.bound; }
  const uint8_t* Set() const { return view_.set; }
  const uint8_t* FirstRecord() const { return view_.byIndex.empty() ? nullptr : view_.byIndex[0]; }
  uint32_t Count() const { return uint32_t(view_.byIndex.size()); }
  const uint8_t* RecordByIndex(uint32_t i) const { return BtlByIndex(view_, i); }
  const uint8_t* RecordById(uint32_t id) const { return BtlById(view_, id); }
  void FreeLists() {
    view_.byIndex = {};
    view_.byId = {};
  }
  const BtlView& View() const { return view_; }

 protected:
  static BtlSetMap& Map() {
    static BtlSetMap map;
    return map;
  }
  static uint32_t& LoadCount() {
    static uint32_t count = 0;
    return count;
  }
  static BtlView& Global() {
    static BtlView view;
    return view;
  }
  BtlView view_;
};

// Tables read through the global view of their "ALL" set.
template <class T>
class BtlIndexedTable : public BtlSetTable<T> {
  using Base = BtlSetTable<T>;

 public:
  static uint32_t GetCount() { return uint32_t(Base::Global().byIndex.size()); }
  static const uint8_t* GetRecordByIndex(uint32_t i) { return BtlByIndex(Base::Global(), i); }
  static const uint8_t* GetRecordById(uint32_t id) { return BtlById(Base::Global(), id); }
  static const uint8_t* FindRecordByName(const char* name) {
    return BtlFindByName(Base::Global(), T::kLayout.nameAt, name);
  }
  static uint32_t GetNoById(uint32_t id) { return NumberOf(GetRecordById(id)); }
  static uint32_t GetNoByName(const char* name) { return NumberOf(FindRecordByName(name)); }
  static const uint8_t* GetFirstRecord() { return GetRecordByIndex(0); }

 private:
  static uint32_t NumberOf(const uint8_t* r) { return r ? BtlU32(r, T::kLayout.numberAt) : 0xFFFFFFFFu; }
};

}  // namespace BTL
