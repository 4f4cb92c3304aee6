// The unit character data's life cycle, its status reset, the work slots and
// the accessors that look beyond a single field.
#include "battle/unit/unit_chara.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "battle/core/battle_system.h"
#include "battle/core/main_state.h"
#include "battle/unit/unit_registry.h"

namespace BTL {
namespace {

constexpr uint32_t kNoPadControlMode = 0x200;
constexpr size_t kIdListCapacity = 128;
constexpr size_t kShortListCapacity = 16;

// Bounds every work slot access below: a write outside 0 to 1023 is dropped and a read gives 0.
bool InSlots(int32_t slot) { return slot >= 0 && slot < kUnitWorkSlots; }

}  // namespace

CBtlUnitChara::CBtlUnitChara() {
  moView_.Reset();
  atView_.Reset();
}

CBtlUnitChara::~CBtlUnitChara() = default;

// Relies on member initialisers for most fields, then sets by hand those that start at something
// else. Vector storage and the script-owned work slots are carried around the bulk assignment.
void CBtlUnitChara::ResetStatus() {
  // The lists keep their storage; a chain still open becomes the previous one.
  std::vector<int32_t> lists[6];
  std::vector<EnmityRecord> enmity;
  std::vector<LightSwordRange> lightSword;
  std::vector<ElementMemory> elements;
  // The lists are set aside across the field reset and put back.
  const auto swapLists = [&] {
    std::swap(lists[0], pushExempt_);
    std::swap(lists[1], boneHide_);
    std::swap(lists[2], chain_);
    std::swap(lists[3], previousChain_);
    std::swap(lists[4], chainArtes_);
    std::swap(lists[5], usableArtes_);
    std::swap(enmity, enmity_);
    std::swap(lightSword, lightSword_);
    std::swap(elements, elements_);
  };
  swapLists();
  // While swapped out, lists[2] holds the old chain and lists[3] the previous one. An empty chain
  // leaves the earlier previous chain in place, so two resets in a row do not lose it.
  if (!lists[2].empty()) lists[3] = lists[2];
  // Slots 512-1023 belong to the scripts: they keep what a script wrote.
  uint64_t upper[kUnitWorkSlots - kClearedWorkSlots];
  std::memcpy(upper, work_ + kClearedWorkSlots, sizeof upper);

  // The cast limits the assignment to the UnitCharaFields base, so the state machine, script
  // runners, table views and effects are untouched.
  static_cast<UnitCharaFields&>(*this) = UnitCharaFields();

  std::memcpy(work_ + kClearedWorkSlots, upper, sizeof upper);
  // The same swap run a second time returns the saved vectors to their members, old contents
  // included, hence the clearing that follows.
  swapLists();
  for (std::vector<int32_t>* v : {&pushExempt_, &chain_, &chainArtes_, &usableArtes_}) {
    v->clear();
    v->reserve(kIdListCapacity);
  }
  // Not cleared, unlike the other lists, because it now carries the chain saved above.
  previousChain_.reserve(kIdListCapacity);
  boneHide_.clear();
  boneHide_.reserve(kShortListCapacity);
  enmity_.clear();
  enmity_.reserve(kShortListCapacity);
  lightSword_.clear();
  lightSword_.reserve(kIdListCapacity);
  elements_.clear();
  elements_.reserve(kIdListCapacity);

  // Starting values other than zero.
  unitFlags_.v[1] = unitFlags_.v[2] = unitFlags_.v[3] = unitFlags_.v[4] = unitFlags_.v[5] = 1;
  behaviour_.v[0] = behaviour_.v[4] = 1;
  overLimitRate_.Set(1.0f);
  for (ChainMultiplier& m : chainMultipliers_.v) m.Set(1.0f);
  arteState_.v[1] = arteState_.v[3] = arteState_.v[4] = arteState_.v[5] = 1;
  arteFlags_.v[0] = arteFlags_.v[2] = 1;
  for (int32_t& mode : skillTimerModes_.v) mode = 2;

  // These pointers and the embedded record lie outside UnitCharaFields, so the assignment above
  // did not reach them. Any record, model or external status must be set again after a reset.
  paramRecord_ = nullptr;
  enemyRecord_ = nullptr;
  modelInstance_ = nullptr;
  skeleton_ = nullptr;
  embedded_.Init(0);
  std::snprintf(embedded_.b.name, sizeof embedded_.b.name, "%s", "Unknown");
  status_ = &embedded_;
}

void CBtlUnitChara::ClearForStand(bool mysticSuspended) {
  ResetChain();
  stateCounters_.Set(1, 0);
  for (int32_t i = 7; i <= 9; ++i) behaviour_.Set(i, 0);
  // The array counts from 0 but GetArteInput from 1: inputs 1 and 5 keep their values.
  for (int32_t i = 1; i <= 3; ++i) arteInputs_[i] = 0;
  pendingArte_ = 0;
  arteState_.Set(0, 0);
  value131_ = 0;
  hitCount_.Set(0);
  statusCounters_.Set(3, 0);
  statusBytes_.Set(4, 0);
  for (int32_t i = 0; i < 3; ++i) byteFlags_.Set(i, 0);
  chainResetFlags2_.Set(0, prevActionState_ == 30 ? 1 : 0);
  tallyFlags_.Set(0, 0);
  tallyFlags_.Set(1, 0);
  tallyFlags_.Set(3, 0);
  hitTallies2_.Set(0, 0);
  hitTallies2_.Set(1, 0);
  skill394Counter_.Set(0);
  if (!mysticSuspended) {
    hitTallies_.Set(0, 0);
    hitTallies_.Set(2, 0);
    damageTallies_.Set(0, 0);
  }
}

Matrix4 CBtlUnitChara::GetWorldMatrix() const {
  Matrix4 m;
  if (modelInstance_) return *modelInstance_;
  MtxIdentity(&m);
  return m;
}

void CBtlUnitChara::SetSide(int32_t side) {
  side_ = side;
  MoveUnitToSide(this, side);
}

// Height of the bounding box times the mean of the three scale factors. With y from 10 to 150 and
// a scale of 2 on each axis it gives 280; before the bounds are set it gives 0.
float CBtlUnitChara::GetParam60() const {
  const float mean = (scale_.x + scale_.y + scale_.z) / 3.0f;
  return std::fabs(boundsMax_.y - boundsMin_.y) * mean;
}

void CBtlUnitChara::SetParam93(int32_t layer, const float rgba[4]) {
  if (layer < 0 || layer > 1 || !rgba) return;
  for (int i = 0; i < 4; ++i) colourLayers_[layer][i] = rgba[i];
}

const float* CBtlUnitChara::GetColourLayer(int32_t layer) const {
  static const float kNone[4] = {0, 0, 0, 0};
  return layer >= 0 && layer <= 1 ? colourLayers_[layer] : kNone;
}

void CBtlUnitChara::SetPadControlled(uint8_t v) {
  padControlled_ = (GetParamWord(bp::kMode) & kNoPadControlMode) ? 0 : v;
}

// The mode bit is tested again here because it may have been set after the flag was stored.
bool CBtlUnitChara::IsPadControlled() const {
  return !(GetParamWord(bp::kMode) & kNoPadControlMode) && padControlled_ != 0;
}

bool CBtlUnitChara::GetParam178() const {
  const CBtlMainState* state = GetBtlMainState();
  return guard178_ != 0 && state && state->GetBattleState() == 3 && flag118_ == 0;
}

void CBtlUnitChara::SetWorkInt(int32_t slot, int32_t v) {
  // Going through uint32_t prevents sign extension: -1 is stored as 0x00000000FFFFFFFF, with the
  // upper half zero.
  if (InSlots(slot)) work_[slot] = uint64_t(uint32_t(v));
}

void CBtlUnitChara::SetWorkFloat(int32_t slot, float v) {
  uint32_t bits;
  // Keeps the float's bit pattern, not its numeric value: 1.0f is stored as 0x3F800000, so
  // GetWorkInt on that slot returns 1065353216.
  std::memcpy(&bits, &v, 4);
  if (InSlots(slot)) work_[slot] = bits;
}

void CBtlUnitChara::SetWork64(int32_t slot, uint64_t v) {
  if (InSlots(slot)) work_[slot] = v;
}

int32_t CBtlUnitChara::GetWorkInt(int32_t slot) const { return InSlots(slot) ? int32_t(uint32_t(work_[slot])) : 0; }

float CBtlUnitChara::GetWorkFloat(int32_t slot) const {
  if (!InSlots(slot)) return 0.0f;
  const uint32_t bits = uint32_t(work_[slot]);
  float v;
  std::memcpy(&v, &bits, 4);
  return v;
}

uint64_t CBtlUnitChara::GetWork64(int32_t slot) const { return InSlots(slot) ? work_[slot] : 0; }

// Clears slots 0 to 511 only; the upper half survives, as it does in ResetStatus.
void CBtlUnitChara::ClearWorkSlots() { std::memset(work_, 0, sizeof(uint64_t) * kClearedWorkSlots); }

}  // namespace BTL
