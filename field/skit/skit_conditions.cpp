// The 100 skit condition kinds and their combination into sets.
#include "field/skit/skit_conditions.h"

#include <cstdint>
#include <cstring>

#include "engine/crt.h"
#include "engine/file/load_file.h"
#include "engine/math.h"
#include "field/skit/skit_selection.h"
#include "field/skit/skit_world.h"

namespace {

// The operand type decides the ordering: -1 < 1 holds for int32_t, but as uint32_t the left side
// is 4294967295 and it fails. An operator outside 0 to 5 is false whatever the values are.
template <typename T>
bool CompareBy(int32_t op, T current, T operand) {
  switch (op) {
    case 0: return current == operand;
    case 1: return current != operand;
    case 2: return current < operand;
    case 3: return current > operand;
    case 4: return current <= operand;
    case 5: return current >= operand;
    default: return false;
  }
}

}  // namespace

bool ChatCompare(int32_t op, int32_t current, int32_t operand) { return CompareBy(op, current, operand); }
bool ChatCompareUnsigned(int32_t op, uint32_t current, uint32_t operand) { return CompareBy(op, current, operand); }

// For values where order has no meaning, such as ids. Operator 2 on 1 and 2 is false here,
// although ChatCompare would call it true.
bool ChatEqual(int32_t op, int32_t current, int32_t operand) {
  if (op == 0) return current == operand;
  if (op == 1) return current != operand;
  return false;
}

// Operator 1 is the negation. Any other operator is false for both states of the fact, so a bad
// operator can't pass by way of a false fact.
bool ChatFlag(int32_t op, bool fact) {
  if (op == 0) return fact;
  if (op == 1) return !fact;
  return false;
}

namespace {

using F = ChatFact;
ChatWorld& W() { return GetChatWorld(); }
int32_t Get(F f, int32_t a = 0, int32_t b = 0) { return int32_t(W().Get(f, a, b)); }
// The id is range-checked before the world is asked. Kinds that begin with this test are false for
// a missing character under every operator, even "not equal".
bool Has(int32_t chara) { return chara >= 1 && chara <= 9 && W().Get(F::HasChara, chara) != 0; }
// The operand a is a reference into the list's text. The result can be null, which the name tests
// check before comparing.
const char* TextA(const ChatCondition& c) { return GetChatFileMap().Text(uint32_t(c.a)); }

// Signed and unsigned compares of the condition's operator.
bool Cmp(const ChatCondition& c, int32_t current, int32_t operand) { return ChatCompare(c.op, current, operand); }
bool CmpU(const ChatCondition& c, uint32_t current, uint32_t operand) {
  return ChatCompareUnsigned(c.op, current, operand);
}
bool Eq(const ChatCondition& c, int32_t current, int32_t operand) { return ChatEqual(c.op, current, operand); }
bool Flag(const ChatCondition& c, bool fact) { return ChatFlag(c.op, fact); }

// A bit outside 0 to 4095 reads as not set and doesn't reach the world, so kind 1 with operator 1
// is true for it.
bool GameFlag(int32_t bit) { return bit >= 0 && bit < 4096 && W().Get(F::GameFlag, bit) != 0; }

// The cooking history: record i exists while it is there and names a cook.
bool HistoryExists(int32_t i) {
  return i >= 0 && i < 16 && W().Get(F::CookHistoryExists, i) != 0 && Get(F::CookHistoryWord, i, 0) != 0;
}
// As the kinds below use them, word 0 is the cook, word 1 the recipe and word 2 the outcome.
int32_t HistoryWord(int32_t i, int32_t w) { return Get(F::CookHistoryWord, i, w); }
// Unsigned, because the words are tested as bit masks up to bit 31.
uint32_t RecipeWord(int32_t recipe, int32_t w) { return uint32_t(Get(F::RecipeFlagWord, recipe, w)); }

// Counts from record 0 until the first record that doesn't qualify: one with no outcome, no known
// recipe, or a recipe outside the category. Records that pass, pass, fail, pass give 2.
int32_t CategoryRun(int32_t category) {
  int32_t n = 0;
  for (; n < 16 && HistoryExists(n); ++n) {
    const int32_t recipe = HistoryWord(n, 1);
    if (HistoryWord(n, 2) == 0 || recipe == 0 || W().Get(F::RecipeKnown, recipe) == 0) break;
    const int32_t bit = category - 1;
    // Categories count from 1, so category 3 tests bit 2, mask 4. The range check has to precede
    // the shift, which is undefined for a negative count or one of 32 and more; such a category
    // gives a run of 0.
    if (bit < 0 || bit > 31 || (RecipeWord(recipe, 1) & (1u << bit)) == 0) break;
  }
  return n;
}

// Length of the unbroken run, from record 0, of dishes by this character. A floor of 1 or more
// also asks for that mastery of each recipe, as it stands now and not as it was when cooked; 0 or
// less turns this off.
int32_t CookRun(int32_t chara, int32_t floor) {
  int32_t n = 0;
  for (; n < 16 && HistoryExists(n); ++n) {
    if (HistoryWord(n, 0) != chara) break;
    if (floor >= 1 && Get(F::Mastery, chara, HistoryWord(n, 1)) < floor) break;
  }
  return n;
}

// Returns false and leaves out untouched when record 0 is missing or names no recipe. On success
// the run is at least 1, as record 0 counts itself.
bool SameRecipeRun(int32_t maskB, int32_t maskC, int32_t* out) {
  if (!HistoryExists(0) || HistoryWord(0, 1) == 0) return false;
  const int32_t recipe = HistoryWord(0, 1);
  int32_t n = 1;
  for (int32_t i = 1; i < 16 && HistoryExists(i); ++i) {
    const int32_t r = HistoryWord(i, 1);
    if (r != recipe) break;
    // Each mask goes with its own recipe word, and a hit in either ends the run. Since r equals
    // the recipe of record 0 here, masks that hit that recipe hold the run at 1 however often it
    // was repeated.
    if ((maskB != 0 || maskC != 0) &&
        ((RecipeWord(r, 1) & uint32_t(maskB)) != 0 || (RecipeWord(r, 0) & uint32_t(maskC)) != 0))
      break;
    ++n;
  }
  *out = n;
  return true;
}

// Counts records whose outcome word is 0. Mode 0 stops at the first other outcome, while any other
// mode starts again from 0 and reads on to the end. Outcomes 0, 0, 1, 0 give 2 in mode 0 and 1
// otherwise.
int32_t OutcomeCount(int32_t resetMode) {
  int32_t n = 0;
  for (int32_t i = 0; i < 16 && HistoryExists(i); ++i) {
    if (HistoryWord(i, 2) != 0) {
      if (resetMode == 0) break;
      n = 0;
    } else {
      ++n;
    }
  }
  return n;
}

// Every listed character has to be there and pass. One who is missing fails the whole test, which
// is why the callers differ just in their id lists.
bool LevelsAll(const ChatCondition& c, const int32_t* ids, int count) {
  for (int i = 0; i < count; ++i) {
    if (!Has(ids[i]) || !Cmp(c, Get(F::Level, ids[i]), c.a)) return false;
  }
  return true;
}

bool MapNameTest(const ChatCondition& c, bool prefix, const char* who) {
  const char* want = TextA(c);
  const char* name = W().MapName();
  // Checked before the names, so a wrong operator is logged even when no map is live. A null text
  // is printed as an empty one, because %s must not be given null.
  if (c.op != 0 && c.op != 1) {
    DebugPrintf("%s(): Operator wrong (OP:%d, Map:%s)\n", who, c.op, want != nullptr ? want : "");
    return false;
  }
  // Without a name on either side both operators fail: "not this map" is not true merely because
  // there is no map.
  if (want == nullptr || name == nullptr) return false;
  // The length of the wanted text sets how much is compared, so "tow" accepts TOWN01 as a group,
  // while the full compare needs the whole name. Case is ignored in both.
  const bool same = prefix ? engine::_strnicmp(name, want, std::strlen(want)) == 0 : engine::_stricmp(name, want) == 0;
  return c.op == 0 ? same : !same;
}

// A float truncated to an integer; values past the 32-bit range saturate
// and NaN reads 0 (a plain conversion of those is undefined).
int32_t Truncate(double v) {
  // NaN is the one value unequal to itself. It has to be caught first, since both range tests
  // below are false for it and it would reach the conversion.
  if (!(v == v)) return 0;
  // The parameter is a double because both 32-bit limits are exact in it; a float would round
  // 2147483647 up. -1e20 becomes INT32_MIN, and 12.9 becomes 12.
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return int32_t(v);
}

bool PositionTest(const ChatCondition& c, int axis) {
  float p[3];
  // The array is read only after the call reports success. With no player, kinds 5 to 7 are false
  // under every operator.
  if (!W().PlayerPosition(p)) return false;
  return Cmp(c, Truncate(p[axis]), c.a);
}

bool MeterTest(const ChatCondition& c, int vehicle) {
  const float v = W().VehicleParam(vehicle);
  const float a = float(c.a);
  // States the result for unordered values outright: with NaN, "not equal" is true and every other
  // operator false.
  if (v != v || a != a) return c.op == 1;
  switch (c.op) {
    case 0: return v == a;
    case 1: return v != a;
    case 2: return v < a;
    case 3: return v > a;
    case 4: return v <= a;
    case 5: return v >= a;
    default: return false;
  }
}

// A nonzero b makes the rate count only while the item is held; with b at 0 the rate is compared
// on its own.
bool RateTest(const ChatCondition& c, int32_t item, int32_t rate) {
  if (c.b != 0 && Get(F::ItemCount, item) <= 0) return false;
  return Cmp(c, rate, c.a);
}

// Entry id - 1 belongs to character id, and all nine have to be there. With learned set, it's
// enough to have learned the title; otherwise it must be the current one.
bool TitleSet(const int32_t (&set)[9], bool learned) {
  for (int32_t id = 1; id <= 9; ++id) {
    if (!Has(id)) return false;
    const bool ok = learned ? W().Get(F::TitleLearned, id, set[id - 1]) != 0 : Get(F::Title, id) == set[id - 1];
    if (!ok) return false;
  }
  return true;
}

// Each row ends at its first 0, and the rest of a shorter row is zero-filled. A reader has to stop
// there, or area 0 would count as a member. The longest row has ten areas plus the 0, which fills
// the width of 11.
constexpr int32_t kAreaGroups[10][11] = {{30, 31, 38, 39, 40, 41, 42, 43, 0},
                                         {28, 30, 31, 39, 40, 0},
                                         {14, 16, 17, 18, 20, 21, 0},
                                         {24, 0},
                                         {61, 62, 64, 0},
                                         {65, 66, 67, 69, 70, 73, 0},
                                         {53, 54, 55, 0},
                                         {48, 49, 50, 51, 0},
                                         {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0},
                                         {1, 0}};
constexpr int32_t kTitleSetA[9] = {29, 77, 124, 171, 220, 270, 317, 355, 404};
constexpr int32_t kTitleSetB[9] = {28, 76, 123, 170, 219, 269, 316, 353, 402};
constexpr int32_t kTitleSetC[9] = {30, 78, 126, 172, 221, 272, 319, 354, 403};
constexpr int32_t kListItems[18] = {89,   1093, 88,   1092, 117,  1094, 1096, 1097, 214,
                                    1098, 136,  1095, 244,  1099, 1917, 1918, 1919, 1920};

bool K0(const ChatCondition&) { return false; }
bool K1(const ChatCondition& c) { return Flag(c, GameFlag(c.a)); }
bool K2(const ChatCondition& c) { return Flag(c, IsChatSeen(GetChatSeenNumber(TextA(c)))); }
bool K3(const ChatCondition& c) { return MapNameTest(c, false, "IsChatMapName"); }
bool K4(const ChatCondition& c) { return MapNameTest(c, true, "IsChatMapGroupName"); }
bool K5(const ChatCondition& c) { return PositionTest(c, 0); }
bool K6(const ChatCondition& c) { return PositionTest(c, 1); }
bool K7(const ChatCondition& c) { return PositionTest(c, 2); }
bool K8(const ChatCondition& c) { return Cmp(c, Get(F::Money), c.a); }
bool K9(const ChatCondition& c) { return Cmp(c, Get(F::PlayTime), c.a); }
// The current value is the constant 0, so the result rests on the condition alone: operator 3 with
// a = -1 tests 0 > -1 and is true.
bool K10(const ChatCondition& c) { return Cmp(c, 0, c.a); }
bool K11(const ChatCondition& c) { return Cmp(c, Get(F::MaxHits), c.a); }
bool K13(const ChatCondition& c) { return Cmp(c, Get(F::PartyDataA), c.a); }
bool K14(const ChatCondition& c) { return Has(c.a) && Cmp(c, Get(F::Level, c.a), c.b); }
bool K15(const ChatCondition& c) {
  static constexpr int32_t ids[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  return LevelsAll(c, ids, 9);
}
bool K16(const ChatCondition& c) { return Cmp(c, Get(F::PartyMember, 0), c.a); }
bool K17(const ChatCondition& c) { return Has(c.a) && Cmp(c, Get(F::ArtsUseCount, c.a, c.b), c.c); }
bool K18(const ChatCondition& c) {
  const int32_t n = Get(F::BattleCount);
  // A count of 0 is swapped for the largest value, so "below 100" fails and "above 100" passes
  // until counting has begun.
  return Cmp(c, n == 0 ? 0x7FFFFFFF : n, c.a);
}
bool K19(const ChatCondition& c) { return Has(c.a) && Cmp(c, Get(F::CarryValue, c.a), c.b); }
bool K20(const ChatCondition& c) {
  const int32_t counter = Get(F::PartyDataA);
  // Keeps the division below away from zero and from negative counters; the condition is then
  // false for every operator.
  if (counter <= 0 || !Has(c.a)) return false;
  // The share is a whole percentage with the fraction dropped: 45 of 60 compares as 75. A result
  // too large for 32 bits is saturated by Truncate.
  return Cmp(c, Truncate(float(Get(F::CarryValue, c.a)) / float(counter) * 100.0f), c.b);
}
bool K21(const ChatCondition& c) { return Eq(c, Get(F::SaveCounter), c.a); }
// An exact match, not a subset test: the seven low bits must be set and no others, so 255 fails.
bool K22(const ChatCondition& c) { return Flag(c, uint32_t(Get(F::PartyMask)) == 127u); }
bool K23(const ChatCondition& c) { return Has(c.a) && Cmp(c, Get(F::StatusValue30, c.a), c.b); }
bool K24(const ChatCondition& c) { return Eq(c, Get(F::BestRecipe), c.a); }
bool K25(const ChatCondition& c) { return Eq(c, Get(F::CookRecord), c.a); }
// Here b selects the counter and a is the value to match, the reverse of the kinds that take a
// character in a.
bool K26(const ChatCondition& c) { return Eq(c, Get(F::Counter, c.b), c.a); }
bool K27(const ChatCondition& c) { return Flag(c, W().Get(F::RecipeLearned, c.a) != 0); }
bool K28(const ChatCondition& c) { return Cmp(c, Get(F::RecipeCount), c.a); }
bool K29(const ChatCondition& c) { return Cmp(c, Get(F::RecipeRatio), c.a); }
bool K30(const ChatCondition& c) {
  // The values come from the save: their sum is held in 64 bits and compared
  // saturated, so that large ones never wrap to a small or negative total.
  int64_t sum = 0;
  // Bit id - 1 of a selects a character, so a = 3 sums characters 1 and 2. A selected one who is
  // missing adds nothing instead of failing the test.
  for (int32_t id = 1; id <= 9; ++id)
    if ((uint32_t(c.a) & (1u << (id - 1))) != 0 && Has(id)) sum += Get(F::StatusValue30, id);
  return Cmp(c, SaturateToInt(double(sum)), c.b);
}
bool K31(const ChatCondition& c) { return Has(c.a) && Cmp(c, Get(F::Mastery, c.a, c.b), c.c); }
bool K32(const ChatCondition& c) { return Cmp(c, Get(F::GameCounter), c.a); }
bool K33(const ChatCondition& c) { return Cmp(c, CategoryRun(c.a), c.b); }
// The operands are not in parameter order: c is the mastery floor, b the run length to compare
// with.
bool K34(const ChatCondition& c) { return Has(c.a) && Cmp(c, CookRun(c.a, c.c), c.b); }
bool K35(const ChatCondition& c) {
  int32_t n = 0;
  // With no usable history the condition is false even under "not equal", because n then holds no
  // real run.
  return SameRecipeRun(c.b, c.c, &n) && Cmp(c, n, c.a);
}
bool K36(const ChatCondition& c) {
  if (!HistoryExists(0) || c.a == 0 || HistoryWord(0, 0) != c.a) return false;
  // With b at 0 the latest dish must also have a nonzero outcome; any other b accepts it either
  // way.
  if (c.b == 0 && HistoryWord(0, 2) == 0) return false;
  return Flag(c, Get(F::Mastery, c.a, HistoryWord(0, 1)) == 400);
}
bool K37(const ChatCondition& c) {
  const bool result = Cmp(c, OutcomeCount(c.b), c.a);
  // This test changes the world: each time it holds, game flag c is set, unless c is 0 or less.
  // Its place in a set therefore matters. A failing condition before it prevents the write, while
  // one after it doesn't take the write back.
  if (result && c.c > 0) W().SetGameFlag(c.c, true);
  return result;
}
bool K38(const ChatCondition& c) {
  if (!HistoryExists(0) || HistoryWord(0, 2) == 0) return false;
  return Eq(c, HistoryWord(0, 1), c.a);
}
// Kinds 39 to 43 differ just in the slot, 0 to 4.
bool EquipSlot(const ChatCondition& c, int32_t slot) { return Has(c.a) && Eq(c, Get(F::Equip, c.a, slot), c.b); }
bool K39(const ChatCondition& c) { return EquipSlot(c, 0); }
bool K40(const ChatCondition& c) { return EquipSlot(c, 1); }
bool K41(const ChatCondition& c) { return EquipSlot(c, 2); }
bool K42(const ChatCondition& c) { return EquipSlot(c, 3); }
bool K43(const ChatCondition& c) { return EquipSlot(c, 4); }
bool K44(const ChatCondition& c) { return Cmp(c, Get(F::ItemCount, c.a), c.b); }
bool K45(const ChatCondition& c) { return Cmp(c, Get(F::PartyDataD), c.a); }
bool K46(const ChatCondition& c) { return RateTest(c, 658, Get(F::MonsterBookRate)); }
bool K47(const ChatCondition& c) { return RateTest(c, 657, Get(F::ItemCollectionRate)); }
bool K48(const ChatCondition& c) { return RateTest(c, 656, Get(F::WorldMapRate, 0)); }
bool K49(const ChatCondition& c) { return Cmp(c, Get(F::PartyDataF), c.a); }
bool K50(const ChatCondition& c) { return Cmp(c, Get(F::PartyDataC), c.a); }
bool K51(const ChatCondition& c) {
  const char* want = TextA(c);
  if (c.op != 0 && c.op != 1) {
    DebugPrintf("IsChatWaether(): Operator wrong (OP:%d, Weather:%s)\n", c.op, want != nullptr ? want : "");
    return false;
  }
  if (want == nullptr) return false;
  const char* weather = ChatRefreshedWeather();
  // With b below 1 the whole text must match; otherwise just the first b characters count, so b =
  // 4 lets "rainy" match RAIN.
  const bool same = c.b < 1 ? engine::_stricmp(weather, want) == 0 : engine::_strnicmp(weather, want, size_t(c.b)) == 0;
  return c.op == 0 ? same : !same;
}
bool K52(const ChatCondition& c) { return CmpU(c, uint32_t(Get(F::CampCount)), uint32_t(c.a)); }
bool K53(const ChatCondition& c) { return Flag(c, Get(F::WorldMapRate, 1) >= 100); }
bool K54(const ChatCondition& c) { return Flag(c, Get(F::WorldMapRate, 2) >= 100); }
bool K55(const ChatCondition& c) { return Has(c.a) && Eq(c, Get(F::Title, c.a), c.b); }
bool K56(const ChatCondition& c) { return Cmp(c, Get(F::ResultBitCount), c.a); }
bool K57(const ChatCondition& c) { return Flag(c, Get(F::ResultBitCount) == 11); }
bool K58(const ChatCondition& c) { return Cmp(c, Get(F::PartyRecordD), c.a); }
bool K59(const ChatCondition& c) { return Eq(c, Get(F::FieldArea), c.a); }
bool K60(const ChatCondition& c) { return CmpU(c, uint32_t(Get(F::FieldAreaValue, 0)), uint32_t(c.a)); }
bool K61(const ChatCondition& c) { return CmpU(c, uint32_t(Get(F::VehicleWordB, 1)), uint32_t(c.a)); }
bool K62(const ChatCondition& c) { return CmpU(c, uint32_t(Get(F::VehicleWordB, 0)), uint32_t(c.a)); }
bool K63(const ChatCondition& c) {
  // Elapsed time in unsigned arithmetic, which wraps instead of overflowing. If the stored word is
  // later than the play time, 10 - 20 gives 4294967286, which counts as a very long time.
  return CmpU(c, uint32_t(Get(F::PlayTime)) - uint32_t(Get(F::VehicleWordC, 1)), uint32_t(c.a));
}
bool K64(const ChatCondition& c) {
  return CmpU(c, uint32_t(Get(F::PlayTime)) - uint32_t(Get(F::VehicleWordC, 0)), uint32_t(c.a));
}
bool K65(const ChatCondition& c) { return Flag(c, Get(F::RiddenVehicle) == 1); }
bool K66(const ChatCondition& c) { return Flag(c, Get(F::RiddenVehicle) == 0); }
bool K67(const ChatCondition& c) { return MeterTest(c, 1); }
bool K68(const ChatCondition& c) { return MeterTest(c, 0); }
bool K69(const ChatCondition& c) { return Flag(c, W().Get(F::GradeBit, c.a) != 0); }
bool K70(const ChatCondition& c) {
  bool none = true;
  // Ends at the first item held, as one is enough to make the answer false. Both ends of the range
  // are included, 36 items in all.
  for (int32_t item = 558; item <= 593 && none; ++item) none = Get(F::ItemCount, item) <= 0;
  return Flag(c, none);
}
bool K71(const ChatCondition& c) {
  // The group number indexes the table, so it is checked first; a group outside 0 to 9 is false
  // under every operator.
  if (c.a < 0 || c.a > 9) return false;
  const int32_t area = Get(F::FieldArea);
  bool found = false;
  for (int32_t v : kAreaGroups[c.a]) {
    if (v == 0) break;
    if (v == area) {
      found = true;
      break;
    }
  }
  // The operator applies to the area's value alone. Being outside the group is false even for "not
  // equal".
  return found && CmpU(c, uint32_t(Get(F::FieldAreaValue, 1)), uint32_t(c.b));
}
bool K72(const ChatCondition& c) { return Cmp(c, Get(F::SearchStateA), c.a); }
bool K73(const ChatCondition& c) { return Flag(c, W().Get(F::SystemFlag, 12) != 0); }
bool K74(const ChatCondition& c) { return Eq(c, Get(F::PartyDataValue), c.a); }
bool K75(const ChatCondition& c) { return Cmp(c, Get(F::PartyDataE), c.a); }
// The first value must equal a whatever the operator is; the operator governs just the second
// compare.
bool K76(const ChatCondition& c) { return Get(F::PartyDataValue) == c.a && Cmp(c, Get(F::PartyDataE), c.b); }
// Just the low four bits of the area kind are matched, so 0x25 compares as 5. The system flag is a
// precondition and is not negated by operator 1.
bool K77(const ChatCondition& c) { return W().Get(F::SystemFlag, 12) != 0 && Eq(c, Get(F::AreaKind) & 0xF, c.a); }
bool K78(const ChatCondition& c) { return Flag(c, W().Get(F::BattleVoiceBit, c.a) != 0); }
bool K79(const ChatCondition& c) {
  // Outside 0 to 103 both operators fail, unlike an out-of-range game flag, which reads as not set
  // and passes operator 1.
  if (c.a < 0 || c.a > 103) return false;
  return Flag(c, W().Get(F::Achievement, c.a) != 0);
}
bool K80(const ChatCondition& c) { return Cmp(c, Get(F::ScenarioWord, 99), c.a); }
bool K81(const ChatCondition& c) { return Cmp(c, Get(F::MoneySpent), c.a); }
bool K82(const ChatCondition& c) {
  if (!Has(c.a)) return false;
  const int32_t item = Get(F::Equip, c.a, 5);
  // A negative entry is read as 0, so a slot holding -1 matches b = 0.
  return Eq(c, item < 0 ? 0 : item, c.b);
}
bool K83(const ChatCondition& c) { return Flag(c, TitleSet(kTitleSetA, false)); }
bool K84(const ChatCondition& c) { return Flag(c, TitleSet(kTitleSetB, false)); }
// Asks for learned titles where the two kinds above ask for the current ones. In all three,
// operator 1 is also true when one of the nine characters is missing.
bool K85(const ChatCondition& c) { return Flag(c, TitleSet(kTitleSetC, true)); }
bool K86(const ChatCondition& c) {
  // A b of 0 to 7 picks one word, so b = 3 reads word 593. Any other b asks whether at least one
  // of the eight passes; under "not equal" that means one differs, not that none is equal.
  if (c.b >= 0 && c.b <= 7) return Cmp(c, Get(F::ScenarioWord, 590 + c.b), c.a);
  for (int32_t i = 0; i < 8; ++i)
    if (Cmp(c, Get(F::ScenarioWord, 590 + i), c.a)) return true;
  return false;
}
bool K87(const ChatCondition& c) {
  bool all = true;
  for (int32_t i = 0; i < 8 && all; ++i) all = Get(F::ScenarioWord, 590 + i) > 0;
  return Flag(c, all);
}
bool K88(const ChatCondition& c) {
  if (!Has(9)) return false;
  if (c.a >= 0 && c.a <= 3) return Cmp(c, Get(F::StatusCounter, 9, c.a), c.b);
  // An a outside 0 to 3 demands that all four counters pass, where kind 86 is content with any one
  // of its words.
  for (int32_t i = 0; i < 4; ++i)
    if (!Cmp(c, Get(F::StatusCounter, 9, i), c.b)) return false;
  return true;
}
bool K89(const ChatCondition& c) { return Has(8) && Cmp(c, Get(F::ArtsCounter, 8), c.a); }
bool K90(const ChatCondition& c) {
  static constexpr int32_t ids[8] = {1, 2, 3, 4, 5, 6, 7, 9};
  return LevelsAll(c, ids, 8);
}
bool K91(const ChatCondition& c) {
  static constexpr int32_t ids[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  return LevelsAll(c, ids, 8);
}
bool K92(const ChatCondition& c) {
  static constexpr int32_t ids[7] = {1, 2, 3, 4, 5, 6, 7};
  return LevelsAll(c, ids, 7);
}
bool K93(const ChatCondition& c) {
  bool anyHeld = false, anyMissing = false;
  // Runs through the whole list without stopping, because the operators need separate answers: 0
  // asks whether some item is held, 1 whether some item is missing. Both are true for a partly
  // held list, so 1 is not the negation of 0.
  for (int32_t item : kListItems) (Get(F::ItemCount, item) > 0 ? anyHeld : anyMissing) = true;
  if (c.op == 0) return anyHeld;
  if (c.op == 1) return anyMissing;
  return false;
}
bool K94(const ChatCondition& c) { return Cmp(c, Get(F::MasteredRecipeCount), c.a); }
bool K95(const ChatCondition& c) { return Cmp(c, Get(F::MasteredRecipeRatio), c.a); }
bool K96(const ChatCondition& c) { return Cmp(c, Get(F::SearchStateB), c.a); }
// Either sign is enough for operator 0; operator 1 needs the flag off and the value 0.
bool K97(const ChatCondition& c) { return Flag(c, GameFlag(631) || Get(F::ClearValue) != 0); }
bool K98(const ChatCondition& c) { return Flag(c, GameFlag(700)); }
bool K99(const ChatCondition& c) { return Flag(c, W().Get(F::SystemFlag, 28) != 0); }

}  // namespace

// The position is the kind number, so an entry added or dropped in the middle would shift every
// later kind. Slot 12 repeats K11: kinds 11 and 12 are the same test, and there is no K12.
const ChatConditionFn ChatConditionTable[kChatConditionKinds] = {
    K0,  K1,  K2,  K3,  K4,  K5,  K6,  K7,  K8,  K9,  K10, K11, K11, K13, K14, K15, K16, K17, K18, K19,
    K20, K21, K22, K23, K24, K25, K26, K27, K28, K29, K30, K31, K32, K33, K34, K35, K36, K37, K38, K39,
    K40, K41, K42, K43, K44, K45, K46, K47, K48, K49, K50, K51, K52, K53, K54, K55, K56, K57, K58, K59,
    K60, K61, K62, K63, K64, K65, K66, K67, K68, K69, K70, K71, K72, K73, K74, K75, K76, K77, K78, K79,
    K80, K81, K82, K83, K84, K85, K86, K87, K88, K89, K90, K91, K92, K93, K94, K95, K96, K97, K98, K99};

bool TestChatCondition(const ChatCondition& condition) {
  if (condition.kind < 0 || condition.kind >= kChatConditionKinds) return false;
  return ChatConditionTable[condition.kind](condition);
}

bool TestChatConditionSets(const FileMap& map, ChatRecord record) {
  const uint32_t sets = record.SetCount();
  // A record that names no sets is unconditional, whereas one that claims sets but has no first
  // set fails below.
  if (sets == 0) return true;
  const uint64_t first = record.FirstSet();
  if (first == kChatNone) return false;
  for (uint32_t s = 0; s < sets; ++s) {
    uint64_t condition = 0;
    uint32_t count = 0;
    if (!map.Set(first + s, &condition, &count) || condition == kChatNone) return false;
    // Without this skip an empty set would hold, since holds starts out true and no condition
    // would be there to clear it.
    if (count == 0) continue;
    bool holds = true;
    // Stops at the first condition that fails, so those after it are not run. That spares work and
    // also keeps a later kind 37 from setting its game flag.
    for (uint32_t k = 0; k < count && holds; ++k) holds = TestChatCondition(map.Condition(condition + k));
    if (holds) return true;
  }
  return false;
}
