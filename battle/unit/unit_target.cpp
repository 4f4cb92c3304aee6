// A unit's two targets with their approach data (direction, signed angle
// from the facing, footprint distance and closest points), its enmity
// records and its push-exempt list.
#include <algorithm>
#include <cmath>

#include "battle/core/battle_math.h"
#include "battle/unit/approach.h"
#include "battle/unit/unit_chara.h"
#include "battle/unit/unit_registry.h"

namespace BTL {
namespace {

// Keeps what a unit stores about others: a slot of approach data for a unit it aims at, its enmity
// records and its push-exempt ids. FillTarget resolves an id through the registry and measures the
// gap between both footprints with ComputeApproach. RecordAttacker and SetEnmity change the two
// parts of a record, while the totals that GetEnmityTotal and GetParam102 read are formed in
// UpdateEnmity, so a change shows there after the next update. Other units are held by id and
// looked up when needed.
constexpr float kEnmityCap = 999999.0f;

// The first test is false for a NaN too, so that becomes 0 instead of staying in a record.
float ClampEnmity(float v) { return v > 0.0f ? (v < kEnmityCap ? v : kEnmityCap) : 0.0f; }

// Corners (min x, min z), (min x, max z), (max x, max z), (max x, min z) at
// model height 0, in world space.
void WorldCorners(Vec3 out[4], const Vec2& mn, const Vec2& mx, const Matrix4& m) {
  const Vec3 model[4] = {{mn.x, 0, mn.y}, {mn.x, 0, mx.y}, {mx.x, 0, mx.y}, {mx.x, 0, mn.y}};
  for (int i = 0; i < 4; ++i) Vec3TransformPoint(&out[i], &model[i], &m);
}

// Splits the quad along the diagonal 0-2, which needs the corners in the going-round order
// WorldCorners gives.
bool InFootprint(const Vec3 c[4], const Vec3& p) {
  return IsPointInTriangle2D(&c[0], &c[1], &c[2], &p) || IsPointInTriangle2D(&c[2], &c[3], &c[0], &p);
}

}  // namespace

float ComputeApproach(Vec2* ownPoint, Vec2* otherPoint, const Vec2& ownMin, const Vec2& ownMax, const Matrix4& own,
                      const Vec2& otherMin, const Vec2& otherMax, const Matrix4& other) {
  Vec3 a[4], b[4];
  WorldCorners(a, ownMin, ownMax, own);
  WorldCorners(b, otherMin, otherMax, other);
  bool overlap = false;
  for (int i = 0; i < 4 && !overlap; ++i) overlap = InFootprint(a, b[i]);
  for (int i = 0; i < 4 && !overlap; ++i) overlap = InFootprint(b, a[i]);
  // With a corner of one footprint inside the other there is no gap: both points become the matrix
  // translations and the distance is 0.
  if (overlap) {
    *ownPoint = {own.m[3][0], own.m[3][2]};
    *otherPoint = {other.m[3][0], other.m[3][2]};
    return 0.0f;
  }
  // Corners are chosen in the own unit's model space, relative to its footprint centre; the
  // distance returned is measured on the world-space corners.
  Matrix4 inverse;
  MtxInverse(&inverse, &own);
  Vec3 la[4], lb[4];
  for (int i = 0; i < 4; ++i) {
    Vec3TransformPoint(&la[i], &a[i], &inverse);
    Vec3TransformPoint(&lb[i], &b[i], &inverse);
  }
  Vec3 centre, half;
  Vec3Sub(&half, &la[2], &la[0]);
  Vec3Scale(&half, &half, 0.5f);
  Vec3Add(&centre, &la[0], &half);
  for (int i = 0; i < 4; ++i) {
    Vec3Sub(&la[i], &la[i], &centre);
    Vec3Sub(&lb[i], &lb[i], &centre);
  }
  // The other footprint's corner nearest the own centre, then the own corner nearest to that one.
  int s = 0;
  for (int i = 1; i < 4; ++i)
    if (Vec3Length(&lb[i]) < Vec3Length(&lb[s])) s = i;
  int v = 0;
  float best = 0.0f;
  for (int i = 0; i < 4; ++i) {
    Vec3 d;
    Vec3Sub(&d, &la[i], &lb[s]);
    const float length = Vec3Length(&d);
    if (i == 0 || length < best) {
      best = length;
      v = i;
    }
  }
  // Only the two edges meeting at each chosen corner are compared. Adding 3 modulo 4 steps back
  // one corner: v = 0 gives corners 3, 0, 1.
  const Vec3 ownLine[3] = {a[(v + 3) % 4], a[v], a[(v + 1) % 4]};
  const Vec3 otherLine[3] = {b[(s + 3) % 4], b[s], b[(s + 1) % 4]};
  Vec3 pa, pb;
  const float distance = PolylineClosestPoints(&pa, &pb, ownLine, 3, otherLine, 3);
  *ownPoint = {pa.x, pa.z};
  *otherPoint = {pb.x, pb.z};
  return distance;
}

void CBtlUnitChara::FillTarget(TargetSlot* slot, int32_t unitId) {
  const CBtlUnitChara* other = GetUnitCharaById(unitId);
  if (!other) {
    *slot = TargetSlot();
    return;
  }
  Vec2 a, b;
  slot->distance = ComputeApproach(&a, &b, {boundsMin_.x, boundsMin_.z}, {boundsMax_.x, boundsMax_.z}, GetWorldMatrix(),
                                   {other->boundsMin_.x, other->boundsMin_.z},
                                   {other->boundsMax_.x, other->boundsMax_.z}, other->GetWorldMatrix());
  slot->unitId = unitId;
  Vec3 d;
  Vec3Sub(&d, &other->position_, &position_);
  // Units at the same position have no direction; +z stands in so that the slot still holds a unit
  // vector.
  if (Vec3Length(&d) > 0.0f)
    BTL::Vec3Normalize(&slot->direction, &d);
  else
    slot->direction = {0, 0, 1};
  Vec3 f = {facing_.x, 0, facing_.z}, g = {slot->direction.x, 0, slot->direction.z};
  BTL::Vec3Normalize(&f, &f);
  BTL::Vec3Normalize(&g, &g);
  float angle = Vec3AngleBetween(&f, &g);
  Vec3 c;
  Vec3Cross(&c, &f, &g);
  BTL::Vec3Normalize(&c, &c);
  // Both vectors are horizontal, so the normalized cross product points straight up or down and
  // its y carries just the sign. Facing +z with the target towards +x gives y = 1, a positive
  // angle; towards -x it is negative. For parallel vectors the angle stays unsigned.
  if (c.y != 0.0f) angle *= c.y;
  slot->angle = angle;
  slot->ownPoint = {a.x, 0, a.y};
  slot->otherPoint = {b.x, 0, b.y};
}

CBtlUnitChara* CBtlUnitChara::GetTarget() const { return GetUnitCharaById(targets_[1].unitId); }

// Adds to one part of the record: index 0 lasting, index 1 decaying. A negative amount lowers it,
// but not below 0; 999990 plus 20 stops at 999999. The unit itself and other indices are ignored.
void CBtlUnitChara::RecordAttacker(int32_t unitId, int32_t index, float amount) {
  if (unitId == unitId_ || index < 0 || index > 1) return;
  for (EnmityRecord& r : enmity_) {
    if (r.unitId != unitId) continue;
    float& field = index == 0 ? r.lasting : r.decaying;
    field = ClampEnmity(field + amount);
    return;
  }
  EnmityRecord r;
  r.unitId = unitId;
  (index == 0 ? r.lasting : r.decaying) = ClampEnmity(amount);
  enmity_.push_back(r);
}

// Unlike RecordAttacker this replaces the value. The other part of an existing record is kept.
void CBtlUnitChara::SetEnmity(int32_t unitId, int32_t index, float amount) {
  if (unitId == unitId_ || index < 0 || index > 1) return;
  for (EnmityRecord& r : enmity_) {
    if (r.unitId != unitId) continue;
    (index == 0 ? r.lasting : r.decaying) = ClampEnmity(amount);
    return;
  }
  EnmityRecord r;
  r.unitId = unitId;
  (index == 0 ? r.lasting : r.decaying) = ClampEnmity(amount);
  enmity_.push_back(r);
}

float CBtlUnitChara::GetEnmity(int32_t unitId, int32_t index) const {
  for (const EnmityRecord& r : enmity_)
    if (r.unitId == unitId) return index == 0 ? r.lasting : index == 1 ? r.decaying : 0.0f;
  return 0.0f;
}

float CBtlUnitChara::GetEnmityTotal(int32_t unitId) const {
  for (const EnmityRecord& r : enmity_)
    if (r.unitId == unitId) return r.total;
  return 0.0f;
}

// The id with the highest total as of the last UpdateEnmity, 0 without records. The strict
// comparison leaves a tie with the earlier record.
int32_t CBtlUnitChara::GetParam102() const {
  const EnmityRecord* best = nullptr;
  for (const EnmityRecord& r : enmity_)
    if (!best || r.total > best->total) best = &r;
  return best ? best->unitId : 0;
}

// Each call takes 1 off the decaying part, so the call rate sets how fast enmity fades. Lasting 5
// with decaying 0.5 becomes 5 and 0, total 5; lasting 0 with decaying 1 totals 0 and the record
// goes.
void CBtlUnitChara::UpdateEnmity() {
  const int32_t opponent = GetOpponentSide(true);
  size_t kept = 0;
  for (size_t i = 0; i < enmity_.size(); ++i) {
    EnmityRecord r = enmity_[i];
    const CBtlUnitChara* u = GetUnitCharaById(r.unitId);
    if (!u || u->GetStatus()->GetHp() <= 0 || u->GetStatus()->TestAilment(8) || u->GetSide() != opponent) continue;
    r.decaying = ClampEnmity(r.decaying - 1.0f);
    r.total = ClampEnmity(ClampEnmity(r.lasting) + r.decaying);
    if (r.total <= 0.0f) continue;
    // Compacts in place and keeps the order; kept is never above i, so no unread record is
    // overwritten.
    enmity_[kept++] = r;
  }
  enmity_.resize(kept);
}

void CBtlUnitChara::AddPushExempt(int32_t unitId) {
  if (!HasHitUnit(unitId)) pushExempt_.push_back(unitId);
}

void CBtlUnitChara::RemovePushExempt(int32_t unitId) {
  pushExempt_.erase(std::remove(pushExempt_.begin(), pushExempt_.end(), unitId), pushExempt_.end());
}

// Answers from the push-exempt list; AddPushExempt relies on it to keep ids unique.
bool CBtlUnitChara::HasHitUnit(int32_t unitId) const {
  return std::find(pushExempt_.begin(), pushExempt_.end(), unitId) != pushExempt_.end();
}

// Drops ids the registry no longer knows; a unit that is down but still registered stays.
void CBtlUnitChara::PrunePushExempt() {
  pushExempt_.erase(std::remove_if(pushExempt_.begin(), pushExempt_.end(),
                                   [](int32_t id) { return GetUnitCharaById(id) == nullptr; }),
                    pushExempt_.end());
}

int32_t CBtlUnitChara::GetPushExemptEntry(int32_t i) const {
  return i >= 0 && size_t(i) < pushExempt_.size() ? pushExempt_[size_t(i)] : 0;
}

}  // namespace BTL
