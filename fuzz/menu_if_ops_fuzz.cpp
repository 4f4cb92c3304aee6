// The facade operations of every family (party, arts, skills, strategy,
// configuration, items, books) with random positions, ids, indexes, pads, actions
// and steps over a small game state and small tables: no call reads or
// writes outside, the key assignment of every pad stays a permutation of
// the eight buttons, and the stored settings stay in their ranges.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "battle/core/tables/tables.h"
#include "fuzz/fuzz_check.h"
#include "game/state/config_data.h"
#include "game/state/game_data.h"
#include "game/state/pc_status.h"
#include "menu/facade/menu_if.h"
#include "tools/btl_pack_writer.h"

namespace {

using tools::BtlRec;
using tools::BtlShape;

void LoadTables() {
  static std::vector<tools::Bytes> keep;
  // The table argument is there for its type: decltype picks the class whose static Load is
  // called. The packed bytes go into keep first, so they outlive the call that loads them.
  auto load = [](auto table, const char* magic, BtlShape shape, const std::vector<BtlRec>& main,
                 const std::vector<BtlRec>& sub) {
    keep.push_back(tools::WriteBtlMember({{"ALL", tools::WriteBtlSet(magic, shape, main, sub)}}));
    CHECK(bool(decltype(table)::Load(keep.back().data(), keep.back().size())));
  };
  std::vector<BtlRec> arts, skills, mains, subs;
  for (uint32_t i = 0; i < 6; ++i) {
    BtlRec a(392 + 8);
    // Ids are multiples of three, 0 to 15, so small random ids hit some artes and miss others.
    // Each arte sets a different word of the six from offset 48: i = 2 writes at 56.
    a.U32(8, i * 3).Text(12, "").Text(20, "").U32(28, 100 + i).I32(48 + 4 * (i % 6), 1).U32(388, 2);
    arts.push_back(a);
    BtlRec s(68);
    // Skill ids step by five, 0 to 25, with the word at 36 set on odd rows, so an id and its row
    // number differ after the first row.
    s.U32(8, i * 5).Text(12, "").U32(36, i & 1);
    skills.push_back(s);
    BtlRec m(388);
    m.U32(4, i).Text(8, "").U32(312, i);
    mains.push_back(m);
  }
  for (uint32_t key = 0; key < 9; ++key)
    for (uint32_t n = 0; n < 3; ++n) {
      // Each key gets three sub records with ids key * 10 + n, so key 3 has 30 to 32. Key 8 is
      // moved up by 44 and has 124 to 126, outside the regular steps.
      BtlRec s(36);
      s.U32(4, key).U32(8, key * 10 + n + (key == 8 ? 44 : 0)).Text(12, "").U32(32, n);
      subs.push_back(s);
    }
  load(BTL::CKz5BtlFileMA(), "Z5BTMA  ", BtlShape::kStrings, arts, {});
  load(BTL::CKz5BtlFileSK(), "Z5BTSK  ", BtlShape::kStrings, skills, {});
  load(BTL::CKz5BtlFileTA(), "Z5BTTA  ", BtlShape::kStrategy, mains, subs);
}

// Turns the input into a stream of operation numbers and arguments. It does not own the bytes, and
// the position moves forward through one shared reader, so each operation starts where the last
// one stopped.
struct Reader {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  bool More() const { return at < size; }
  int32_t Int() {
    // An exhausted input yields zeros, so the last operation can still ask for all its arguments
    // without reading past the end.
    if (at >= size) return 0;
    const uint8_t b = data[at++];
    // Maps bytes below 0xF0 to -4 through 19, which reaches both sides of small index ranges: byte
    // 30 gives 30 % 24 - 4 = 2.
    if (b < 0xF0) return int32_t(b % 24) - 4;  // mostly near the ranges
    int32_t v = 0;
    // Higher bytes are just a marker; up to four following bytes form the value, highest first.
    // Shifting as unsigned avoids signed overflow. If the input ends early the value is shorter:
    // FF FF at the end gives 65535.
    for (int i = 0; i < 4 && at < size; ++i) v = int32_t(uint32_t(v) << 8 | data[at++]);
    return v;
  }
};

using Op = std::function<void(Reader&)>;

const std::vector<Op>& Ops() {
  // The position in this list is the operation number, taken modulo the list's size. Adding,
  // removing or moving an entry changes what saved inputs do. Results are ignored here; the stored
  // state is checked once the input is used up.
  static const std::vector<Op> ops = {
      [](Reader& r) { MenuIF::PlacePartyMember(r.Int(), r.Int()); },
      [](Reader& r) { MenuIF::SetPartyTop(r.Int()); },
      [](Reader& r) { MenuIF::GetPartyPosition(r.Int()); },
      [](Reader& r) { MenuIF::TestPartyFlag(r.Int()); },
      [](Reader& r) { MenuIF::SetTacticsSlot(r.Int(), r.Int()); },
      [](Reader& r) { MenuIF::CycleTacticsMode(r.Int()); },
      [](Reader& r) { MenuIF::CycleTacticsModeBack(r.Int()); },
      [](Reader&) { MenuIF::GetFirstManualSlot(); },
      [](Reader& r) { MenuIF::GetMemberParam(r.Int(), r.Int()); },
      [](Reader& r) { MenuIF::AddMemberHpPercent(r.Int(), r.Int()); },
      [](Reader& r) { MenuIF::TestMemberGuardBits(r.Int(), uint32_t(r.Int())); },
      [](Reader& r) { MenuIF::SetMemberEquip5(r.Int(), r.Int()); },
      [](Reader& r) { MenuIF::SetMemberName(r.Int(), "Fuzz"); },
      [](Reader& r) { MenuIF::GetMemberDisplayName(r.Int()); },
      [](Reader& r) { MenuIF::GetCharaPetName(r.Int()); },
      [](Reader& r) { MenuIF::GetCharaSubGaugeRate(GetPCStatus(r.Int()), r.Int()); },
      [](Reader& r) { MenuIF::GetCharaBookValue(GetPCStatus(r.Int())); },
      [](Reader& r) { MenuIF::SetMemberTitle(r.Int(), r.Int()); },
      [](Reader& r) { MenuIF::IsMemberTitleLearned(r.Int(), r.Int()); },
      [](Reader& r) { MenuIF::GetFameCondition(r.Int()); },
      [](Reader& r) { MenuIF::RequestPcModelRefresh(r.Int()); },
      [](Reader& r) { MenuIF::GetArtsName(r.Int()); },
      [](Reader& r) { MenuIF::GetArtsHelp(r.Int()); },
      [](Reader& r) { MenuIF::GetArtsWord61(r.Int(), r.Int()); },
      [](Reader& r) { MenuIF::GetArtsWord76(r.Int(), r.Int()); },
      [](Reader& r) { MenuIF::HasArtsListEntry(r.Int(), r.Int()); },
      [](Reader& r) { MenuIF::GetArtsComboWord(r.Int(), r.Int()); },
      [](Reader& r) { MenuIF::SetMemberArtsValue(r.Int(), r.Int(), r.Int(), r.Int()); },
      [](Reader& r) { MenuIF::GetMemberArtsValue(r.Int(), r.Int(), r.Int()); },
      [](Reader& r) { MenuIF::SetMemberArtsPair(r.Int(), r.Int(), r.Int(), r.Int(), r.Int()); },
      [](Reader& r) { MenuIF::GetMemberArtsValue32(r.Int(), r.Int(), r.Int()); },
      [](Reader& r) { MenuIF::SetMemberAutoArts(r.Int(), r.Int()); },
      [](Reader& r) { MenuIF::AddMemberArtsUseCount(r.Int(), r.Int()); },
      [](Reader& r) { MenuIF::GetCharaArtsTpCost(r.Int(), r.Int()); },
      [](Reader& r) { MenuIF::GetSkillIndex(r.Int()); },
      [](Reader& r) { MenuIF::GetSkillHelp(r.Int()); },
      [](Reader& r) { MenuIF::GetSkillRate(r.Int(), r.Int()); },
      [](Reader& r) { MenuIF::IsSkillAvailable(r.Int()); },
      [](Reader& r) { MenuIF::SetMemberSkill(r.Int(), r.Int(), r.Int() & 1, r.Int() & 1, r.Int() & 1); },
      [](Reader& r) { MenuIF::UnsetMemberSkill(r.Int(), r.Int(), r.Int() & 1, r.Int() & 1); },
      [](Reader& r) { MenuIF::IsMemberSkillLearned(r.Int(), r.Int()); },
      [](Reader& r) { MenuIF::GetStrategyDefaultName(r.Int()); },
      [](Reader& r) { MenuIF::GetStrategySlotIndex(r.Int()); },
      [](Reader& r) { MenuIF::GetStrategySubHelp(r.Int()); },
      [](Reader& r) { MenuIF::CountStrategySubRecords(r.Int()); },
      [](Reader& r) { MenuIF::GetStrategyParamName(r.Int(), r.Int()); },
      [](Reader& r) { MenuIF::GetStrategyParamWord7(r.Int(), r.Int()); },
      [](Reader& r) { MenuIF::GetStrategyKindHelp(r.Int()); },
      [](Reader& r) { MenuIF::SetFormationValue(r.Int(), r.Int()); },
      [](Reader& r) { MenuIF::SetStrategyNames(r.Int()); },
      [](Reader& r) { MenuIF::SetStrategyName(r.Int(), "Name"); },
      [](Reader& r) { MenuIF::SetMemberStrategyParam(r.Int(), r.Int(), r.Int(), r.Int()); },
      [](Reader& r) { MenuIF::GetMemberStrategyParam(r.Int(), r.Int(), r.Int()); },
      [](Reader& r) { MenuIF::GetMemberFormationPoint(r.Int(), r.Int()); },
      [](Reader& r) {
        // The point is fixed, so the input varies just the first two arguments, which may lie
        // outside their ranges.
        MenuIF::SetMemberFormationPoint(r.Int(), r.Int(), {1.0f, 2.0f, 0});
      },
      [](Reader& r) { MenuIF::ApplyStrategyToAll(r.Int()); },
      [](Reader& r) { MenuIF::SetConfigRow2(r.Int()); },
      [](Reader& r) { MenuIF::SetConfigRow1(r.Int()); },
      [](Reader& r) { MenuIF::SetConfigRow6(r.Int()); },
      [](Reader& r) { MenuIF::SetConfigRow11(r.Int()); },
      [](Reader& r) { MenuIF::SetConfigRow12(r.Int()); },
      [](Reader& r) { MenuIF::SetConfigRow21(r.Int()); },
      [](Reader& r) { MenuIF::SetConfigLanguageRow(r.Int()); },
      [](Reader& r) { MenuIF::SetConfigValue92(r.Int()); },
      [](Reader& r) {
        // Pad and action are read in separate declarations, which fixes the order in which they
        // take bytes from the reader.
        const int32_t pad = r.Int(), action = r.Int();
        // These are the same eight values that the final check expects on each pad, so the two
        // lists must be changed together.
        const uint32_t buttons[8] = {0x2000, 0x1000, 0x4000, 0x8000, 0x200, 0x100, 0x20000, 0x10000};
        // The cast to unsigned keeps the index in 0 to 7 for negative numbers: -4 becomes
        // 4294967292, and modulo 8 that is 4, which picks 0x200.
        MenuIF::SetConfigKeyAssign(pad, action, buttons[uint32_t(r.Int()) % 8]);
      },
      [](Reader& r) { MenuIF::SetScreenAdjust(r.Int(), r.Int()); },
      [](Reader& r) { MenuIF::GetItemParam(r.Int(), r.Int()); },
      [](Reader& r) { MenuIF::GetItemSignedParam(r.Int(), r.Int()); },
      [](Reader& r) { MenuIF::GetItemEffectKind(r.Int(), r.Int()); },
      [](Reader& r) { MenuIF::TestItemFlag(r.Int(), r.Int()); },
      [](Reader& r) { MenuIF::GetItemIconName(r.Int()); },
      [](Reader& r) { MenuIF::GetSortedItemId(r.Int()); },
      [](Reader& r) { MenuIF::FindSortedItem(r.Int(), r.Int()); },
      [](Reader& r) { MenuIF::GetItemGainEntry(r.Int()); },
      [](Reader& r) { MenuIF::GetMemberCookLevel(r.Int(), r.Int()); },
      [](Reader& r) { MenuIF::GetCookName(r.Int()); },
      [](Reader& r) { MenuIF::GetGradeNo(r.Int()); },
      [](Reader& r) { MenuIF::SetGradeBonus(r.Int(), r.Int() & 1); },
      [](Reader& r) { MenuIF::TestEventBit(r.Int()); },
      [](Reader& r) { MenuIF::GetProgressArrayA(r.Int()); },
      [](Reader& r) { MenuIF::GetProgressArrayB(r.Int()); },
      [](Reader& r) { MenuIF::GetWorldValue(r.Int(), r.Int()); },
      [](Reader& r) { MenuIF::GetSynopsisImageName2(r.Int()); },
      [](Reader& r) { MenuIF::GetBattleBookText(r.Int()); },
      [](Reader& r) { MenuIF::GetMonsterBookNo(r.Int()); },
      [](Reader& r) { MenuIF::GetMonsterWord(r.Int(), r.Int()); },
      [](Reader& r) { MenuIF::GetMonsterAttr(r.Int(), r.Int()); },
      [](Reader& r) { MenuIF::GetMonsterStat7(r.Int()); },
      [](Reader& r) { MenuIF::GetMonsterEncounterValue(r.Int(), r.Int()); },
      [](Reader& r) { MenuIF::GetMonsterGroupValue(r.Int(), r.Int()); },
      [](Reader& r) { MenuIF::GetArenaRecord(r.Int()); },
      [](Reader& r) { MenuIF::SetItemHeldCount(r.Int(), r.Int()); },
      [](Reader& r) { MenuIF::GetItemMaxCount(r.Int()); },
      [](Reader& r) { MenuIF::GetItemParam92(r.Int(), r.Int()); },
      [](Reader& r) { MenuIF::GetUserSlot(r.Int()); },
      [](Reader& r) { MenuIF::SetFloatRecord(float(r.Int())); },
  };
  return ops;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The tables are loaded once per process because the operations work on them by id, and the
  // state that inputs change is reset separately below.
  static const bool ready = [] {
    LoadTables();
    return true;
  }();
  (void)ready;
  // Game state and settings are process-wide, so both are put back before each input; otherwise a
  // failure could depend on inputs run earlier.
  GameDataReset();
  CConfigData::Get()->ResetOnLoad();
  // Three members join in a fixed order that is not sorted by id, so a position in the party and a
  // member id are different numbers.
  for (int32_t id : {4, 1, 7}) GetGameData().PartyIn(id);
  Reader r{data, size};
  while (r.More()) Ops()[size_t(r.data[r.at++]) % Ops().size()](r);

  const game::state::ConfigBlock& c = CConfigData::Get()->c;
  // Each pad's eight keys are copied and sorted, so the order of the assignment does not matter
  // and the settings themselves stay untouched.
  for (int32_t pad = 0; pad < 4; ++pad) {
    std::vector<uint32_t> keys(c.keys[pad], c.keys[pad] + 8);
    std::sort(keys.begin(), keys.end());
    // Equality with the sorted list means that each button occurs exactly once. Giving an action a
    // button already in use must therefore move the old button elsewhere: a plain overwrite would
    // leave one value twice and another absent.
    CHECK((keys == std::vector<uint32_t>{0x100, 0x200, 0x1000, 0x2000, 0x4000, 0x8000, 0x10000, 0x20000}));
  }
  // The setters are fed values such as -4, 19 or a full 32-bit number, so these bounds hold only
  // if out-of-range requests are limited or refused before they are stored.
  CHECK(c.messageSpeed >= 0 && c.messageSpeed <= 9);
  CHECK(c.volume[0] >= 0 && c.volume[0] <= 100 && c.movieVolume >= 0 && c.movieVolume <= 100);
  // The two screen offsets have different limits, 48 either way for x and 24 for y, so a value of
  // 30 is allowed in one and not in the other.
  CHECK(c.screenX >= -48 && c.screenX <= 48 && c.screenY >= -24 && c.screenY <= 24);
  CHECK(MenuIF::GetFirstManualSlot() >= 0 && MenuIF::GetFirstManualSlot() <= 3);
  // The record is written from random integers turned into floats, including negative and very
  // large ones. A NaN would fail here too, since both comparisons are false for it.
  CHECK(MenuIF::GetFloatRecord() >= 0.0f && MenuIF::GetFloatRecord() <= 99999.0f);
  return 0;
}
