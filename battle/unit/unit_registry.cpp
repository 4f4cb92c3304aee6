// The registry of live units: creation order, slots by id and side lists.
#include "battle/unit/unit_registry.h"

#include <algorithm>
#include <array>
#include <vector>

#include "battle/unit/unit_chara.h"

namespace BTL {
namespace {

struct Entry {
  CBtlUnitChara* unit;
  int32_t id;
};

struct Registry {
  std::array<std::vector<CBtlUnitChara*>, kUnitSides> sides;
  std::vector<Entry> all;             // creation order
  std::vector<CBtlUnitChara*> slots;  // slot id - 9000
  Registry() {
    for (auto& s : sides) s.reserve(kMaxUnits);
    all.reserve(kMaxUnits);
    slots.reserve(kMaxUnits);
  }
};
Registry& Get() {
  static Registry r;
  return r;
}
UnitCharaHooks gHooks;

void RemoveFirst(std::vector<CBtlUnitChara*>& v, CBtlUnitChara* unit) {
  auto it = std::find(v.begin(), v.end(), unit);
  if (it != v.end()) v.erase(it);
}
bool Listed(CBtlUnitChara* unit) {
  const auto& all = Get().all;
  return std::any_of(all.begin(), all.end(), [unit](const Entry& e) { return e.unit == unit; });
}

}  // namespace

bool RegisterUnitChara(CBtlUnitChara* unit) {
  return unit && RegisterUnitChara(unit, unit->GetUnitId(), unit->GetSide());
}

bool RegisterUnitChara(CBtlUnitChara* unit, int32_t unitId, int32_t side) {
  Registry& r = Get();
  if (!unit || r.all.size() >= size_t(kMaxUnits) || Listed(unit)) return false;
  if (unitId >= kFirstUnitId && unitId <= kLastUnitId) {
    const size_t slot = size_t(unitId - kFirstUnitId);
    if (slot < r.slots.size() && r.slots[slot]) return false;  // id in use
    if (r.slots.size() <= slot) r.slots.resize(slot + 1, nullptr);
    r.slots[slot] = unit;
  }
  r.all.push_back({unit, unitId});
  if (side >= 0 && side < kUnitSides) r.sides[size_t(side)].push_back(unit);
  return true;
}

void UnregisterUnitChara(CBtlUnitChara* unit) {
  Registry& r = Get();
  for (auto it = r.all.begin(); it != r.all.end(); ++it) {
    if (it->unit != unit) continue;
    const int32_t id = it->id;
    if (id >= kFirstUnitId && size_t(id - kFirstUnitId) < r.slots.size() && r.slots[size_t(id - kFirstUnitId)] == unit)
      r.slots[size_t(id - kFirstUnitId)] = nullptr;
    r.all.erase(it);
    break;
  }
  for (auto& s : r.sides) RemoveFirst(s, unit);
}

void ClearUnitRegistry() {
  Registry& r = Get();
  r.all.clear();
  r.slots.clear();
  for (auto& s : r.sides) s.clear();
}

void MoveUnitToSide(CBtlUnitChara* unit, int32_t side) {
  Registry& r = Get();
  if (!unit || side < 0 || side >= kUnitSides || !Listed(unit)) return;
  for (auto& s : r.sides) RemoveFirst(s, unit);
  r.sides[size_t(side)].push_back(unit);
}

int32_t ResolveUnitId(int32_t unitId) {
  if (unitId == kFocusUnitId) return gHooks.focusUnitId ? gHooks.focusUnitId() : 0;
  return unitId;
}

CBtlUnitChara* GetUnitCharaById(int32_t unitId) {
  unitId = ResolveUnitId(unitId);
  if (unitId == 0) return nullptr;
  const Registry& r = Get();
  if (unitId >= kFirstUnitId && unitId <= kLastUnitId) {
    const size_t slot = size_t(unitId - kFirstUnitId);
    return slot < r.slots.size() ? r.slots[slot] : nullptr;
  }
  for (const Entry& e : r.all)
    if (e.id == unitId) return e.unit;
  return nullptr;
}

int32_t GetUnitCount() { return int32_t(Get().all.size()); }

CBtlUnitChara* GetUnitCharaByIndex(int32_t index) {
  const auto& all = Get().all;
  return index >= 0 && size_t(index) < all.size() ? all[size_t(index)].unit : nullptr;
}

int32_t GetUnitSlotCount() { return int32_t(Get().slots.size()); }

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
