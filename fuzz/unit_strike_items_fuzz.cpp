// Random units (sides, places, HP, ailments, skills, enemy records with
// random money, steal and boss values), a random item table and random
// script ids, amounts and chances through the target searches, fatal
// strikes, thefts and item use: searches return units of the side asked,
// money thefts stay within -1 .. the money cap and never wrap the purse, an
// item theft names an item with a record, and HP stays within its maximum.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "battle/core/battle_system.h"
#include "battle/core/main_state.h"
#include "battle/unit/unit_chara.h"
#include "battle/unit/unit_registry.h"
#include "battle/unit/unit_strike_items.h"
#include "battle/unit/unit_target_search.h"
#include "engine/math.h"
#include "fuzz/fuzz_input.h"
#include "game/state/game_data.h"
#include "game/state/item_data.h"
#include "tools/status_writer.h"

namespace {

// Builds a random item table and six random units, then runs up to 64 searches, strikes, thefts
// and item uses among them. Units and enemy records are static and refilled in each run, while the
// item table is built at the start and released at the end. Results are checked where the call is
// made if they have a known range. After each step the HP and TP of all units are checked, since
// an operation may change a unit other than the one it names.
void Check(bool ok) {
  if (!ok) std::abort();
}

constexpr int kUnits = 6;

void BuildItems(fuzz::FuzzInput* in) {
  // Row 0 is put in first, so the ids from 1 on equal their row positions.
  std::vector<tools::ItemRow> rows(1, tools::ItemRow{0, "", {}});
  const int32_t n = 1 + in->Byte() % 48;
  static const int32_t kClasses[] = {0, 35, 36, 60, 63, 7};
  for (int32_t id = 1; id <= n; ++id) {
    tools::ItemRow r{id, "", {{24, kClasses[in->Byte() % 6]}, {72, in->Byte() % 3}}};
    // Seven optional fields lie four bytes apart, from offset 76 to 100. The first three take even
    // values up to 510, the rest values up to 255; a skipped field is not given to the writer.
    for (int c = 0; c < 7; ++c)
      if (in->Byte() & 1) r.fields[uint32_t(76 + 4 * c)] = c >= 3 ? int32_t(in->Byte()) : int32_t(in->Byte()) * 2;
    rows.push_back(r);
  }
  const tools::ItemFiles f = tools::WriteItemFiles(rows);
  auto t = game::state::ParseItemTable(f.sort.data(), f.sort.size(), f.items.data(), f.items.size(), false);
  // The rows come from the project's own writer, so a failed parse is an error here and not an
  // input to pass over.
  Check(bool(t));
  GetItemData().Build(std::move(*t));
  // Counts are 0 to 2, so items that are not held, and last ones, come up often.
  for (int32_t id = 0; id <= n; ++id) GetGameData().SetItemCount(id, in->Byte() % 3);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static BTL::CBtlUnitChara* units[kUnits];
  static std::vector<uint8_t> records[kUnits];
  static BTL::CBtlMainState state;
  fuzz::FuzzInput in{data, size};
  BTL::ClearUnitRegistry();
  BTL::SetUnitCharaHooks({});
  BTL::SetStrikeItemHooks({});
  BTL::SetBtlMainState(&state);
  state.SetBattleState(in.Byte() % 14);
  BTL::SetParamWord(BTL::bp::kMode, in.Byte() & 1 ? 0x100000u : 0u);
  RandSeed(uint32_t(in.Int()));
  GetGameData().SetDolm(in.Int());
  BuildItems(&in);
  for (int i = 0; i < kUnits; ++i) {
    if (!units[i]) units[i] = new BTL::CBtlUnitChara();
    BTL::CBtlUnitChara* u = units[i];
    u->ResetStatus();
    u->SetUnitId(9000 + i);
    u->StoreSide(in.Byte() % 4);
    u->GetStatus()->SetCharaId(int32_t(in.Byte()) % 12 + (u->GetSide() == 2 ? 100 : 0));
    // An enemy without a record is possible as well, as the extra bit decides whether one is
    // attached.
    if (u->GetSide() == 2 && (in.Byte() & 1)) {
      records[i].assign(2048, 0);
      // Four values inside a zeroed record are made random; the rest stays zero.
      for (uint32_t at : {148u, 188u, 192u, 240u}) {
        const int32_t v = in.Int();
        std::memcpy(&records[i][at], &v, 4);
      }
      // The unit is given a pointer into the static buffer, which has to outlive the run because
      // the unit does.
      u->SetEnemyRecord(records[i].data());
    }
    u->GetStatus()->SetBaseMaxHp(int32_t(in.Byte()) * 40);
    u->GetStatus()->SetBaseMaxTp(int32_t(in.Byte()) * 4);
    // The maxima are worked out from the base values before HP is set. HP is drawn apart from the
    // base, so it can be asked to exceed the maximum, which the check after each step would show.
    u->GetStatus()->Recompute(false, false);
    u->GetStatus()->SetHp(int32_t(in.Byte()) * 40);
    u->GetStatus()->AddAilment(in.Byte() & 0x7F);
    // Each skill has its own byte: 385 is bit 1 of word 12.
    for (int32_t s : {280, 291, 293, 305, 309, 310, 318, 367, 368, 385})
      if (in.Byte() & 1) u->GetStatus()->b.skillSet[s / 32] |= 1u << (s % 32);
    u->SetPosition({float(int8_t(in.Byte())) * 10.0f, 0.0f, float(int8_t(in.Byte())) * 10.0f});
    // Components run from about -1.008 to 1 and are not normalised, so a facing of zero length can
    // occur.
    u->SetFacing({float(int8_t(in.Byte())) / 127.0f, 0.0f, float(int8_t(in.Byte())) / 127.0f});
    BTL::RegisterUnitChara(u);
    BTL::FatalStrikeFields& f = u->GetFatalStrike();
    f.count = in.Int();
    f.type = int32_t(in.Byte() % 5) - 1;
    f.readyType = int32_t(in.Byte() % 5) - 1;
    f.recordedTarget = 9000 + in.Byte() % kUnits;
  }
  for (int i = 0; i < kUnits; ++i) {
    // Targets are set after all units are registered. Ids go from 9000 to 9006, and the last
    // belongs to no unit.
    units[i]->SetTarget(9000 + in.Byte() % (kUnits + 1));
    units[i]->SetMoveTarget(9000 + in.Byte() % (kUnits + 1));
  }
  // The index drawn below is taken modulo 13, the number of entries here, so the two must change
  // together.
  const BTL::UnitSearch searches[] = {BTL::FindNearestUnit,      BTL::FindFarthestUnit,  BTL::FindPlayerUnit,
                                      BTL::FindHighestLevelUnit, BTL::FindLowestHpUnit,  BTL::FindLowestHpRateUnit,
                                      BTL::FindArteUser,         BTL::FindBsFlaggedUnit, BTL::FindRandomUnit,
                                      BTL::FindDownUnit,         BTL::FindAilingUnit,    BTL::FindFrontUnit,
                                      BTL::FindWeakestAlly};
  for (int step = 0; step < 64 && in.size > 0; ++step) {
    BTL::CBtlUnitChara* u = units[in.Byte() % kUnits];
    // Ids run from 8999 to 9006, so the calls also meet an id just below the units and one just
    // above.
    const int32_t id = 9000 + int32_t(in.Byte() % (kUnits + 2)) - 1;
    switch (in.Byte() % 9) {
      case 0: {
        const int32_t side = int32_t(in.Byte() % 6) - 1;
        const BTL::CBtlUnitChara* found = searches[in.Byte() % 13](side, u, in.Byte() & 1, id);
        // Sides run from -1 to 4, and finding no unit is a valid answer.
        Check(!found || found->GetSide() == side);
        break;
      }
      case 1: {
        const int32_t side = int32_t(in.Byte() % 6) - 1;
        const BTL::CBtlUnitChara* found =
            BTL::FindNeighbourUnit(side, in.Byte() % 4, u, units[in.Byte() % kUnits], in.Byte() & 1, in.Byte() & 1);
        (void)found;
        BTL::TargetNearestUnit(side, u, false, id);
        // The parameter number runs from 8 to 19, read right after the nearest-unit targeting on
        // the same unit.
        Check(BTL::GetSearchParam(*u, 8 + in.Byte() % 12) >= 0);
        break;
      }
      case 2: BTL::ExecFb(id); break;
      case 3: {
        const int32_t item = BTL::ExecRoverItem(id);
        // Zero means that nothing was stolen. Otherwise the index must be above 0, which shuts out
        // the placeholder row.
        Check(item == 0 || GetItemData().GetIndex(item) > 0);
        break;
      }
      case 4: {
        const int32_t before = GetGameData().GetDolm();
        const int32_t got = BTL::ExecStealDolm(id, in.Int(), in.Int());
        Check(got >= -1 && got <= game::state::kCounterMax);
        // The purse may not shrink even for negative amounts or chances; a sum that wrapped to a
        // negative number would fail here.
        Check(GetGameData().GetDolm() >= before && GetGameData().GetDolm() <= game::state::kCounterMax);
        break;
      }
      // Item ids run from -2 to 61 while the table ends at 48 or earlier, so ids without a row are
      // used as well.
      case 5: BTL::UseBattleItem(in.Byte() % 64 - 2, id, 9000 + in.Byte() % kUnits); break;
      case 6: BTL::CanUseItemOn(in.Int(), in.Int(), id, 9000 + in.Byte() % kUnits, in.Byte() & 1); break;
      case 7: BTL::ApplyItemToUnit(in.Byte() % 64, id, 9000 + in.Byte() % kUnits, in.Byte() & 1); break;
      default:
        // These results have no range to check, so the calls are made with arbitrary numbers just
        // to exercise their lookups.
        BTL::GetItemUseScope(in.Int());
        BTL::GetUnitResistance(id, in.Int());
        BTL::RetargetFromUnit(id);
        break;
    }
    for (BTL::CBtlUnitChara* x : units) {
      const CPCStatus* s = x->GetStatus();
      Check(s->GetHp() >= 0 && s->GetHp() <= s->GetMaxHp() && s->GetTp() >= 0 && s->GetTp() <= s->GetMaxTp());
    }
  }
  BTL::ClearUnitRegistry();
  BTL::SetBtlMainState(nullptr);
  // The table is released so that the next run builds its own.
  GetItemData().Release();
  return 0;
}
