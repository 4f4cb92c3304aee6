// The layouts of the "Z5BT" tables and the reads the script commands make.
#include "battle/core/tables/tables.h"

#include <cmath>
#include <cstdio>

namespace BTL {
namespace {

using H = BtlSetHeader;

// The text offsets go into a fixed array of eight, so a list here must not be longer. Each text
// takes 8 bytes, since the fix-up stores a pointer there, and minLength has to cover the last of
// them.
BtlRecordLayout Rec(uint32_t idAt, uint32_t minLength, std::initializer_list<uint32_t> texts = {}) {
  BtlRecordLayout r;
  r.idAt = idAt;
  r.minLength = minLength;
  for (uint32_t t : texts) r.texts[r.textCount++] = t;
  return r;
}
// Works on a copy and returns it, so calls can be nested in a table's definition. The text offsets
// count from the start of each item, not of the record, and at most ten fit.
BtlRecordLayout WithList(BtlRecordLayout r, uint32_t countAt, uint32_t at, uint32_t itemSize,
                         std::initializer_list<uint32_t> texts = {}) {
  r.listCountAt = countAt;
  r.listAt = at;
  r.listItemSize = itemSize;
  for (uint32_t t : texts) r.listTexts[r.listTextCount++] = t;
  return r;
}
// Leaves the secondary layout at its defaults; tables with secondary records fill it in
// afterwards. The number is read from +4 unless a table says otherwise.
BtlTableLayout Table(const char* code, const char* magic, H header, bool bindsAll, uint32_t nameAt,
                     BtlRecordLayout main, uint32_t numberAt = 4) {
  return BtlTableLayout{code, magic, header, bindsAll, nameAt, numberAt, main, BtlRecordLayout{}, 0};
}

// A float truncated toward zero; NaN and values outside the integer range are 0.
int32_t Trunc(float f) { return (f > -2147483648.0f && f < 2147483648.0f) ? int32_t(f) : 0; }

}  // namespace

// The minimum of 392 covers the fixed part up to and including the count at +388. The 4-byte items
// follow it, so a record with three of them needs 404 bytes.
const BtlTableLayout CKz5BtlFileMA::kLayout =
    Table("MA", "Z5BTMA  ", H::kStrings, true, 12, WithList(Rec(8, 392, {12, 20}), 388, 392, 4));
// Two 8-byte texts at +12 and +20 come before the id here, which puts it at +28.
const BtlTableLayout CKz5BtlFileEMST::kLayout =
    Table("EMST", "Z5BTEMST", H::kStrings, true, 32, Rec(28, 328, {12, 20, 32, 232, 248}));
const BtlTableLayout CKz5BtlFileEMGP::kLayout = Table("EMGP", "Z5BTEMGP", H::kStrings, true, 16, Rec(12, 220, {16}));
const BtlTableLayout CKz5BtlFileEMEG::kLayout = Table("EMEG", "Z5BTEMEG", H::kStrings, true, 16, Rec(12, 64, {16}));
const BtlTableLayout CKz5BtlFileAS::kLayout = Table("AS", "Z5BTAS  ", H::kStrings, true, 12, Rec(8, 72, {12}));
const BtlTableLayout CKz5BtlFileSK::kLayout = Table("SK", "Z5BTSK  ", H::kStrings, true, 12, Rec(8, 68, {12}));
const BtlTableLayout CKz5BtlFileGR::kLayout = Table("GR", "Z5BTGR  ", H::kStrings, true, 12, Rec(8, 32, {12}));
const BtlTableLayout CKz5BtlFileBTGR::kLayout = Table("BTGR", "Z5BTBTGR", H::kStrings, true, 12, Rec(8, 28, {12}));
const BtlTableLayout CKz5BtlFileEV::kLayout = Table("EV", "Z5BTEV  ", H::kStrings, true, 12, Rec(8, 36, {12, 20, 28}));
// The third text of an item starts at +20 and ends exactly at the item size of 28.
const BtlTableLayout CKz5BtlFileATCH::kLayout =
    Table("ATCH", "Z5BTATCH", H::kStrings, true, 12, WithList(Rec(8, 24, {12}), 20, 24, 28, {0, 8, 20}));
// Each item is a single 8-byte text, which GetXtmMapName reads with the same start and step.
const BtlTableLayout CKz5BtlFileXTMA::kLayout =
    Table("XTMA", "Z5BTXTMA", H::kStrings, true, 12, WithList(Rec(8, 24, {12}), 20, 24, 8, {0}));
const BtlTableLayout CKz5BtlFileXTMT::kLayout = Table("XTMT", "Z5BTXTMT", H::kStrings, true, 12, Rec(8, 164, {12}));
// The id and the number share the word at +4, so GetNoById returns the id it was given when the
// record exists.
const BtlTableLayout CKz5BtlFileLV::kLayout = Table("LV", "Z5BTLV  ", H::kPlain, true, 0, Rec(4, 16180));
// No global view is bound, since the shapes are found by set name through FindMotionAttackSet.
// IsAttackShapeActive repeats the offsets 44, 48 and 12 and must follow any change to them.
const BtlTableLayout CKz5BtlFileAT::kLayout =
    Table("AT", "Z5BTAT  ", H::kPlain, false, 0, WithList(Rec(4, 48), 44, 48, 12));
const BtlTableLayout CKz5BtlFileSL::kLayout =
    Table("SL", "Z5BTSL  ", H::kPlain, false, 0, WithList(Rec(4, 32), 28, 32, 28));
const BtlTableLayout CKz5BtlFileBS::kLayout =
    Table("BS", "Z5BTBS  ", H::kStrings, false, 0, Rec(4, 380, {8, 132, 140, 148, 156, 196, 204}));
// The ten text offsets fill the item's array completely.
const BtlTableLayout CKz5BtlFileVA::kLayout =
    Table("VA", "Z5BTVA  ", H::kStrings, false, 0,
          WithList(Rec(8, 60, {12}), 56, 60, 152, {28, 36, 44, 52, 60, 68, 76, 84, 92, 124}));
// The grid flag is no parameter of Table, hence the lambda. It makes the load check that width
// times height cells fit in the record, which XtmCell relies on.
const BtlTableLayout CKz5BtlFileXTMM::kLayout = [] {
  BtlTableLayout t = Table("XTMM", "Z5BTXTMM", H::kPlain, false, 0, Rec(8, 24));
  t.main.grid = true;
  return t;
}();
const BtlTableLayout CKz5BtlFileMO::kLayout = [] {
  BtlTableLayout t = Table("MO", "Z5BTMO  ", H::kBodies, false, 0, Rec(4, 24));
  t.sub = Rec(4, 40);
  return t;
}();
// The main record is packed: eight groups of nine words from +24, the number at +312, then nine x
// and nine y values from +316 and +352, ending at the minimum of 388.
const BtlTableLayout CKz5BtlFileTA::kLayout = [] {
  BtlTableLayout t = Table("TA", "Z5BTTA  ", H::kStrategy, true, 8, Rec(4, 388, {8}), 312);
  t.sub = Rec(8, 36, {12});
  t.subNameAt = 12;
  return t;
}();

// ---- strategies -------------------------------------------------------------

uint32_t CKz5BtlFileTA::CountSubRecords(uint32_t key) {
  uint32_t n = 0;
  // The comparison adds 1 for each match. Secondary records may share the word at +4, which is why
  // a key has a count at all.
  for (const uint8_t* r : Global().subByIndex) n += BtlU32(r, 4) == key;
  return n;
}
uint32_t CKz5BtlFileTA::GetSubCount() { return uint32_t(Global().subByIndex.size()); }
const uint8_t* CKz5BtlFileTA::GetSubRecordByIndex(uint32_t i) {
  return i < Global().subByIndex.size() ? Global().subByIndex[i] : nullptr;
}
const uint8_t* CKz5BtlFileTA::GetSubRecordByKey(uint32_t key, uint32_t n) {
  // The short circuit lowers n only on a matching key. With keys 1, 2, 1 and a request for key 1,
  // n = 1, the first record brings n to 0, the second is passed over and the third is returned.
  for (const uint8_t* r : Global().subByIndex)
    if (BtlU32(r, 4) == key && n-- == 0) return r;
  return nullptr;
}
const uint8_t* CKz5BtlFileTA::FindSubRecord(uint32_t key, uint32_t value) {
  // The first match in file order wins, unlike the by-id list, where a later record replaces an
  // earlier one.
  for (const uint8_t* r : Global().subByIndex)
    if (BtlU32(r, 4) == key && BtlU32(r, 8) == value) return r;
  return nullptr;
}
const uint8_t* CKz5BtlFileTA::FindSubRecordByName(const char* name) {
  // strcmp must not be given null, so a missing name is answered here.
  if (!name) return nullptr;
  for (const uint8_t* r : Global().subByIndex)
    if (std::strcmp(BtlText(r, 12), name) == 0) return r;
  return nullptr;
}
uint32_t CKz5BtlFileTA::GetSubNo(uint32_t key, uint32_t value) {
  const uint8_t* r = FindSubRecord(key, value);
  // All bits set means no such record, the same answer the main records' number lookups give.
  return r ? BtlU32(r, 32) : 0xFFFFFFFFu;
}
uint32_t CKz5BtlFileTA::GetSubNoByName(const char* name) {
  const uint8_t* r = FindSubRecordByName(name);
  return r ? BtlU32(r, 32) : 0xFFFFFFFFu;
}
int32_t CKz5BtlFileTA::DefaultParam(const uint8_t* record, int32_t k, int32_t c) {
  if (!record || k < 0 || k > 7 || c < 1 || c > 9) return 0;
  // Group k takes 36 bytes and c counts from 1, so k = 2, c = 3 reads 24 + 72 + 8 = 104. The
  // largest pair, 7 and 9, reads 308, the last word before the number.
  return BtlI32(record, uint32_t(24 + 36 * k + 4 * (c - 1)));
}
bool CKz5BtlFileTA::FormationPoint(const uint8_t* record, int32_t c, float* x, float* y) {
  // On failure x and y are left as they were, so a caller must test the result before using them.
  if (!record || c < 1 || c > 9) return false;
  *x = BtlF32(record, uint32_t(316 + 4 * (c - 1)));
  *y = BtlF32(record, uint32_t(352 + 4 * (c - 1)));
  return true;
}

// ---- parameters and trails --------------------------------------------------

const uint8_t* LookupParamRecord(const char* battleName) {
  // The view's lists end with this call, but the record returned lies in the loaded member and
  // stays valid as long as that does. An unknown name leaves the view empty and gives null.
  CKz5BtlFileBS view;
  view.Bind(CKz5BtlFileBS::FindSet(battleName));
  return view.FirstRecord();
}

// Strength rises from start to fullFrom, stays at 1 until fullUntil and falls to 0 at end. With 2,
// 4, 8 and 10 for these, t = 3 gives 0.5, t = 6 gives 1 and t = 9 gives 0.5.
float TrailStrength(const uint8_t* e, float t, bool* emitting) {
  const float start = BtlF32(e, 4), fullFrom = BtlF32(e, 8), fullUntil = BtlF32(e, 12), end = BtlF32(e, 16);
  const float stop = BtlF32(e, 20);
  // Written as a negated range test so that a NaN time also counts as outside.
  if (!(t >= start && t <= end)) {
    if (emitting) *emitting = false;
    return 0.0f;
  }
  // A stop of 0 means no separate stop time. Past a real one emission ends, while the strength
  // returned still follows its curve.
  if (emitting) *emitting = !(stop != 0.0f && t > stop);
  if (t < fullFrom) return fullFrom > start ? (t - start) / (fullFrom - start) : 1.0f;
  if (t <= fullUntil) return 1.0f;
  return end > fullUntil ? 1.0f - (t - fullUntil) / (end - fullUntil) : 0.0f;
}

// ---- attack shapes ----------------------------------------------------------

const uint8_t* FindMotionAttackSet(const char* name, int32_t motion) {
  if (!name) return nullptr;
  char set[96];
  // The three-digit name is tried first, so for motion 5 "_B005" wins over "_B05". A result as
  // long as the buffer was cut and is not looked up, because it could match the wrong set.
  if (std::snprintf(set, sizeof set, "%s_B%03d", name, motion) < int(sizeof set))
    if (const uint8_t* s = CKz5BtlFileAT::FindSet(set)) return s;
  // This form can be one character shorter and may still fit when the first did not.
  if (std::snprintf(set, sizeof set, "%s_B%02d", name, motion) >= int(sizeof set)) return nullptr;
  return CKz5BtlFileAT::FindSet(set);
}

bool IsAttackShapeActive(const uint8_t* r, float frame) {
  if (!r) return false;
  const uint32_t n = BtlU32(r, 44);
  for (uint32_t i = 0; i < n; ++i) {
    const float first = BtlF32(r, 48 + 12 * i), last = BtlF32(r, 52 + 12 * i);
    // A window of 0 to 0 is active at every frame; other windows include both ends. A record with
    // no windows is never active.
    if ((first == 0.0f && last == 0.0f) || (first <= frame && frame <= last)) return true;
  }
  return false;
}

// ---- script-command reads ---------------------------------------------------

uint32_t MagicArtsParamWord(int32_t p) {
  // The result is an index of 4-byte words in the MA record, and 0 stands for no such parameter.
  // Parameter 46 gives word 86, so byte 344. Changing a range here may also require a change in
  // IsFloatWord.
  if (p == 2) return 9;
  if (p == 3) return 10;
  if (p >= 4 && p <= 16) return uint32_t(p + 7);  // 11-18, then 19-23
  if (p == 17 || p == 18) return uint32_t(p + 25);
  if (p >= 19 && p <= 21) return uint32_t(p + 26);
  if (p >= 22 && p <= 34) return uint32_t(p + 26);
  if (p >= 35 && p <= 38) return uint32_t(p + 26);
  // These parameters follow no constant step, so they are looked up one by one.
  static const uint8_t kTail[] = {82, 65, 83, 66, 84, 81, 85};  // 39-45
  if (p >= 39 && p <= 45) return kTail[p - 39];
  if (p >= 46 && p <= 53) return uint32_t(p + 40);
  return 0;
}

namespace {
// These words are what parameters 4 to 11 and 46 to 53 map to.
bool IsFloatWord(uint32_t w) { return (w >= 11 && w <= 18) || (w >= 86 && w <= 93); }
}  // namespace

int32_t GetMagicArtsParam(uint32_t arte, int32_t param) {
  const uint8_t* r = CKz5BtlFileMA::GetRecordById(arte);
  const uint32_t w = MagicArtsParamWord(param);
  // The word is returned as stored, with no conversion of float words; GetMagicArtsParamF is the
  // reader that tells them apart.
  return r && w ? BtlI32(r, 4 * w) : 0;
}
float GetMagicArtsParamF(uint32_t arte, int32_t param) {
  const uint8_t* r = CKz5BtlFileMA::GetRecordById(arte);
  const uint32_t w = MagicArtsParamWord(param);
  if (!r || !w) return 0.0f;
  return IsFloatWord(w) ? BtlF32(r, 4 * w) : float(BtlU32(r, 4 * w));
}

int32_t GetSkillParam(uint32_t skill, int32_t type) {
  const uint8_t* r = CKz5BtlFileSK::GetRecordById(skill);
  // Types 2 to 10 are nine words from +28 to +60, all inside the 68-byte minimum. Up to type 7
  // they are integers, after that floats.
  if (!r || type < 2 || type > 10) return 0;
  const uint32_t at = uint32_t(28 + 4 * (type - 2));
  // Type 9 reads the float at 28 + 28 = 56 and drops its fraction, so 2.75 becomes 2.
  return type <= 7 ? BtlI32(r, at) : Trunc(BtlF32(r, at));
}
float GetSkillParamF(uint32_t skill, int32_t type) {
  const uint8_t* r = CKz5BtlFileSK::GetRecordById(skill);
  if (!r || type < 2 || type > 10) return 0.0f;
  const uint32_t at = uint32_t(28 + 4 * (type - 2));
  return type <= 7 ? float(BtlI32(r, at)) : BtlF32(r, at);
}

int32_t GetXtmAreaCount() { return int32_t(CKz5BtlFileXTMA::GetCount()); }
int32_t GetXtmMapCount(int32_t area) {
  // The area is a position in file order, not an id. Negative values are stopped before the cast
  // to unsigned.
  const uint8_t* r = area < 0 ? nullptr : CKz5BtlFileXTMA::GetRecordByIndex(uint32_t(area));
  return r ? BtlI32(r, 20) : 0;
}
const char* GetXtmMapName(int32_t area, int32_t map) {
  const uint8_t* r = area < 0 ? nullptr : CKz5BtlFileXTMA::GetRecordByIndex(uint32_t(area));
  // The record's own count at +20 bounds the index, as the load checked the items only up to it.
  if (!r || map < 0 || uint32_t(map) >= BtlU32(r, 20)) return nullptr;
  return BtlText(r, 24 + 8 * uint32_t(map));
}

namespace {
// The first record of an XTM map, read through a temporary view.
const uint8_t* XtmMap(const char* name) {
  CKz5BtlFileXTMM view;
  view.Bind(CKz5BtlFileXTMM::FindSet(name));
  return view.FirstRecord();
}
// The cell value of type t, or null outside the map or the types.
const uint8_t* XtmCell(const char* map, int32_t column, int32_t row, int32_t type) {
  const uint8_t* r = XtmMap(map);
  // Ten types of 4 bytes each make up the 40-byte cell, so a type outside 2 to 11 would read a
  // neighbouring cell.
  if (!r || type < 2 || type > 11) return nullptr;
  const int32_t w = BtlI32(r, 12), h = BtlI32(r, 16);
  // This also covers a width or height of 0 or less, for which no column or row passes.
  if (column < 0 || row < 0 || column >= w || row >= h) return nullptr;
  // Cells are stored row by row. In a map 5 wide, column 3, row 2, type 4 is cell 13, at 24 + 520
  // + 8 = 552. The size_t casts keep the product out of 32-bit signed arithmetic.
  return r + 24 + 40 * (size_t(column) + size_t(row) * size_t(w)) + 4 * size_t(type - 2);
}
}  // namespace

bool GetXtmMapSize(const char* map, int32_t* width, int32_t* height) {
  const uint8_t* r = XtmMap(map);
  // An unknown map leaves width and height unwritten.
  if (!r) return false;
  *width = BtlI32(r, 12);
  *height = BtlI32(r, 16);
  return true;
}
int32_t GetXtmMapValue(const char* map, int32_t column, int32_t row, int32_t type) {
  const uint8_t* c = XtmCell(map, column, row, type);
  return c ? BtlI32(c, 0) : 0;
}
float GetXtmMapValueF(const char* map, int32_t column, int32_t row, int32_t type) {
  const uint8_t* c = XtmCell(map, column, row, type);
  return c ? BtlF32(c, 0) : 0.0f;
}

namespace {
// Offset of treasure type t and whether it is a float; 0 outside 2-37.
uint32_t TreasureField(int32_t type, bool* isFloat) {
  // The lowest real offset is 20, so 0 is free to mean no field. The flag is not written in this
  // case, which is why callers set it beforehand.
  if (type < 2 || type > 37) return 0;
  // The 36 types are four groups of nine fields. Type 14 is group 1, field 3.
  const uint32_t g = uint32_t(type - 2) / 9, k = uint32_t(type - 2) % 9;
  static const uint32_t kBase[9] = {20, 36, 52, 68, 116, 72, 120, 76, 124};
  *isFloat = k == 1 || k == 2;
  // The first three fields are each stored as a run of four words, one per group; the others are
  // interleaved in threes, hence the step of 12. Type 13 gives 52 + 4 = 56, type 14 gives 68 + 12
  // = 80, and type 37 gives 160, the last word of the 164-byte minimum.
  return kBase[k] + (k < 3 ? 4 : 12) * g;
}
}  // namespace

int32_t GetXtmTreasureValue(uint32_t id, int32_t type) {
  const uint8_t* r = CKz5BtlFileXTMT::GetRecordById(id);
  bool isFloat = false;
  const uint32_t at = TreasureField(type, &isFloat);
  if (!r || !at) return 0;
  // Float fields lose their fraction here, and NaN or a value too large for an integer becomes 0.
  return isFloat ? Trunc(BtlF32(r, at)) : BtlI32(r, at);
}
float GetXtmTreasureValueF(uint32_t id, int32_t type) {
  const uint8_t* r = CKz5BtlFileXTMT::GetRecordById(id);
  bool isFloat = false;
  const uint32_t at = TreasureField(type, &isFloat);
  if (!r || !at) return 0.0f;
  return isFloat ? BtlF32(r, at) : float(BtlI32(r, at));
}

}  // namespace BTL
