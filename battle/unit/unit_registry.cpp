// The registry of live units and their side lists.
#include "battle/unit/unit_registry.h"

#include <algorithm>
#include <array>
#include <vector>

#include "battle/unit/unit_chara.h"

namespace BTL {
namespace {

struct Registry {
  std::array<std::vector<CBtlUnitChara*>, kUnitSides> sides;
  std::vector<CBtlUnitChara*> all;
  Registry() {
    for (auto& s : sides) s.reserve(kMaxUnits);
    all.reserve(kMaxUnits);
  }
};
Registry& Get() {
  static Registry r;
  return r;
}
UnitCharaHooks gHooks;

void RemoveFromSides(CBtlUnitChara* unit) {
  for (auto& s : Get().sides) s.erase(std::remove(s.begin(), s.end(), unit), s.end());
}

}  // namespace

bool RegisterUnitChara(CBtlUnitChara* unit) {
  Registry& r = Get();
  if (!unit || r.all.size() >= size_t(kMaxUnits) || std::find(r.all.begin(), r.all.end(), unit) != r.all.end())
    return false;
  r.all.push_back(unit);
  const int32_t side = unit->GetSide();
  if (side >= 0 && side < kUnitSides) r.sides[size_t(side)].push_back(unit);
  return true;
}

void UnregisterUnitChara(CBtlUnitChara* unit) {
  Registry& r = Get();
  r.all.erase(std::remove(r.all.begin(), r.all.end(), unit), r.all.end());
  RemoveFromSides(unit);
}

void ClearUnitRegistry() {
  Registry& r = Get();
  r.all.clear();
  for (auto& s : r.sides) s.clear();
}

void MoveUnitToSide(CBtlUnitChara* unit, int32_t side) {
  Registry& r = Get();
  if (side < 0 || side >= kUnitSides || std::find(r.all.begin(), r.all.end(), unit) == r.all.end()) return;
  RemoveFromSides(unit);
  r.sides[size_t(side)].push_back(unit);
}

CBtlUnitChara* GetUnitCharaById(int32_t unitId) {
  if (unitId == kFocusUnitId) unitId = gHooks.focusUnitId ? gHooks.focusUnitId() : 0;
  if (unitId == 0) return nullptr;
  for (CBtlUnitChara* u : Get().all)
    if (u->GetUnitId() == unitId) return u;
  return nullptr;
}

int32_t GetSideUnitCount(int32_t side) {
  return side >= 0 && side < kUnitSides ? int32_t(Get().sides[size_t(side)].size()) : 0;
}

CBtlUnitChara* GetSideUnit(int32_t side, int32_t index) {
  if (side < 0 || side >= kUnitSides) return nullptr;
  const auto& s = Get().sides[size_t(side)];
  return index >= 0 && size_t(index) < s.size() ? s[size_t(index)] : nullptr;
}

void SetUnitCharaHooks(const UnitCharaHooks& hooks) { gHooks = hooks; }
const UnitCharaHooks& GetUnitCharaHooks() { return gHooks; }

}  // namespace BTL
