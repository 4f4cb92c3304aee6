// What the unit tests share: units made and registered on a side, tables
// loaded from the data-pack writer's sets, and a guard that empties the
// registry and the battle mode bits afterwards.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "battle/core/battle_system.h"
#include "battle/core/tables/table_view.h"
#include "battle/core/tables/tables.h"
#include "battle/unit/unit_base.h"
#include "battle/unit/unit_chara.h"
#include "battle/unit/unit_registry.h"
#include "game/state/status_hooks.h"
#include "tools/btl_pack_writer.h"

namespace unit_test {

// Loads `set` as the "ALL" set of table T (the bytes stay alive).
template <class Table>
bool LoadAll(const tools::Bytes& set) {
  static std::vector<tools::Bytes> keep;
  keep.push_back(tools::WriteBtlMember({{"ALL", set}}));
  return bool(Table::Load(keep.back().data(), keep.back().size()));
}
template <class Table>
bool LoadNamed(const char* name, const tools::Bytes& set) {
  static std::vector<tools::Bytes> keep;
  keep.push_back(tools::WriteBtlMember({{name, set}}));
  return bool(Table::Load(keep.back().data(), keep.back().size()));
}

// The status records' arte lookup (the status hooks' artsById) over the
// loaded MA table.
inline game::state::TableRecord ArtsFromMaTable(int32_t id) {
  const uint8_t* r = id < 0 ? nullptr : BTL::CKz5BtlFileMA::GetRecordById(uint32_t(id));
  return r ? game::state::TableRecord{r, BTL::BtlLength(r)} : game::state::TableRecord{};
}

// Puts skill `s` in effect on the record (its set bit, which a recompute
// keeps).
inline void GiveSkill(CPCStatus* status, int32_t s) { status->b.skillSet[s / 32] |= 1u << (s % 32); }

struct Units {
  std::vector<std::unique_ptr<BTL::CBtlUnitChara>> units;
  Units() {
    BTL::ClearUnitRegistry();
    BTL::SetUnitCharaHooks({});
    BTL::SetParamWord(BTL::bp::kMode, 0);
  }
  ~Units() {
    BTL::ClearUnitRegistry();
    BTL::SetParamWord(BTL::bp::kMode, 0);
  }
  // A reset unit of side `side` and id `id` with the given character id
  // and full HP, registered.
  BTL::CBtlUnitChara* Add(int32_t id, int32_t side, int32_t chara = 0, int32_t hp = 100) {
    units.push_back(std::make_unique<BTL::CBtlUnitChara>());
    BTL::CBtlUnitChara* u = units.back().get();
    u->ResetStatus();
    u->SetUnitId(id);
    u->StoreSide(side);
    u->GetStatus()->SetCharaId(chara);
    u->GetStatus()->SetBaseMaxHp(hp);
    u->GetStatus()->Recompute(false, false);
    u->GetStatus()->SetHp(hp);
    BTL::RegisterUnitChara(u);
    return u;
  }
};

// A unit made as the unit root makes one (Setup) and filed: of `side` and
// character `chara`, with 100 HP and TP, standing on the ground. The
// vector owns it.
template <class Unit>
Unit* AddFightingUnit(std::vector<std::unique_ptr<Unit>>* units, int32_t id, int32_t side, int32_t chara) {
  units->push_back(std::make_unique<Unit>());
  Unit* u = units->back().get();
  u->Setup();
  u->SetUnitId(id);
  u->SetEffectSetUnit(id);
  u->StoreSide(side);
  u->GetStatus()->SetCharaId(chara);
  u->GetStatus()->SetBaseMaxHp(100);
  u->GetStatus()->SetBaseMaxTp(100);
  u->GetStatus()->Recompute(false, false);
  u->GetStatus()->SetHp(100);
  u->GetStatus()->SetTp(100);
  u->SetSupported(1);
  BTL::RegisterUnitChara(u);
  return u;
}

// Into state s through one update whose requests are all blocked; whether
// the unit is in s afterwards.
inline bool EnterState(BTL::CBtlUnitBase* u, int32_t s) {
  u->SetRequestWord(0);
  u->SetBlockedRequests(~0u);
  u->RequestStateByIndex(s);
  u->Update();
  u->SetBlockedRequests(0);
  return u->IsStateByIndex(s);
}

}  // namespace unit_test
