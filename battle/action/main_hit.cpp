// The hit manager: its lists and task, gathering the spheres, body pushes
// and the attack tests.
#include "battle/action/main_hit.h"

#include <cmath>

#include "battle/action/apply_hit.h"
#include "battle/action/damage.h"
#include "battle/core/main_root.h"
#include "battle/core/main_state.h"
#include "battle/core/tables/tables.h"
#include "battle/unit/unit_base.h"
#include "battle/unit/unit_registry.h"
#include "battle/unit/unit_root.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/motion_controller.h"
#include "gfx/model/skeleton.h"

namespace BTL {
namespace {

// Shared by gathering and the effect tests, and not owned here. While it is null, GatherShapes
// leaves each effect's info at its defaults, so placed stays false and TestAttacks passes the
// effect over. TestEffectAttack relies on that and uses the pointer without a check.
HitEffectPort* gEffects = nullptr;

// Sphere record fields.
constexpr uint32_t kBone = 8, kOffset = 12, kRadius = 24, kHurt = 28, kPush = 32, kWeak = 36;
// Offset 28 has two meanings: the hurt word in a body record and the form flag in an attack
// record. Which constant applies depends on the range of points the record was gathered into.
constexpr uint32_t kFormFlag = 28, kWindowCount = 44, kWindows = 48, kWindowSize = 12;
// AS flags and MA fields the permission reads.
constexpr uint32_t kNoTest = 0x1, kSelfTest = 0x800, kAllyTest = 0x4000;
constexpr uint32_t kTargetKind = 188;
// BS walk and run attack status ids.
constexpr uint32_t kBsWalkAttack = 124, kBsRunAttack = 128;

Vec3 Add(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 Sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float Length(const Vec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
Vec3 Offset(const uint8_t* r) { return {BtlF32(r, kOffset), BtlF32(r, kOffset + 4), BtlF32(r, kOffset + 8)}; }

// The record's offset through the world matrix of its bone: the bone's
// matrix, which the skeleton keeps relative to the character (identity when
// the skeleton lacks the bone, or there is no skeleton), then the
// character's world matrix (none for a unit without a character, whose
// offsets are world points).
Vec3 PlaceOnBone(const Skeleton* skeleton, const Matrix4* world, const uint8_t* r) {
  const Vec3 offset = Offset(r);
  Vec3 local = offset;
  if (skeleton != nullptr) {
    Matrix4 m;
    skeleton->GetBoneMatrix(&m, skeleton->FindBone(BtlU32(r, kBone), -1));
    Vec3TransformPoint(&local, &offset, &m);
  }
  if (world == nullptr) return local;
  Vec3 out;
  Vec3TransformPoint(&out, &local, world);
  return out;
}

// Gives seconds. A missing or invalid character object, or one without a controller, reads as 0,
// at which windows that start at frame 0 still count as active.
float ReadMotionTime(const CBtlUnitChara& u) {
  const CharaHandle h = u.GetCharaHandle();
  const MotionController* c = h && IsCharaValid(&h) ? GetCharaMotionController(&h) : nullptr;
  return c ? GetMotionLayerTime(c, 0) : 0.0f;
}

// Whether the attack sphere (pa, ra) reaches the body sphere (pd, rd); the
// hit point lies on the body sphere towards the attack.
bool Touch(const Vec3& pd, float rd, const Vec3& pa, float ra, Vec3* point) {
  const Vec3 gap = Sub(pa, pd);
  const float distance = Length(gap);
  // Spheres that just meet count as touching: radii 10 and 20 at distance 30 give 0. The negated
  // comparison also turns away a NaN distance, which a plain "less than 0" test would let through.
  if (!(ra + rd - distance >= 0.0f)) return false;
  // Coinciding centres have no direction, so the point falls on the body's centre instead of
  // dividing by zero. An attack centre inside the body sphere gives k above 1: radius 20 at
  // distance 10 gives 2, which puts the point beyond the attack's centre, on the body's surface.
  const float k = distance > 0.0f ? rd / distance : 0.0f;
  *point = Add(pd, {gap.x * k, gap.y * k, gap.z * k});
  return true;
}

// The relation is read from A's point of view: D's own side against the side A names as its
// allies. The argument order therefore matters.
bool OnAllySide(const CBtlUnitChara& a, const CBtlUnitChara& d) { return d.GetSide() == a.GetAllySide(true); }

// Whether attacker A's attack (arte M, status S) is tested against D;
// `target` and `chosen` are the ids the attack aims at (the unit's target
// and parameter 83, or the effect's target for both).
bool MayTest(const CBtlUnitChara& a, const CBtlUnitChara& d, const uint8_t* ma, const uint8_t* as, int32_t target,
             int32_t chosen) {
  // An arte or status id without a table record means no attack this frame, so callers can pass
  // ids such as 0 without checking them first.
  if (ma == nullptr || as == nullptr) return false;
  const uint32_t flags = HitFieldU32(as, as::kFlags);
  // This flag is checked first and overrules the self and ally flags below.
  if (flags & kNoTest) return false;
  const int32_t kind = HitFieldI32(ma, kTargetKind);
  const bool self = a.GetUnitId() == d.GetUnitId();
  // A unit may strike itself through the status flag or kind 6, whatever else is set. Otherwise
  // only kinds 2, 3 and 5 go on to the switch, where the side and id rules still apply to it.
  if (self) {
    if ((flags & kSelfTest) || kind == 6) return true;
    if (kind != 2 && kind != 3 && kind != 5) return false;
  } else if (OnAllySide(a, d) && (flags & kAllyTest)) {
    return true;
  }
  const bool ally = OnAllySide(a, d);
  // With the flags settled, the kind decides. Kinds 0, 1 and 4 want a unit that is not an ally,
  // and kind 0 only the target itself. Kind 2 wants the one chosen ally. Kinds 3 and 5 take allies
  // freely but others only when the arte has power above 0.
  switch (kind) {
    case 0: return !ally && d.GetUnitId() == target;
    case 1:
    case 4: return !ally;
    case 2: return ally && d.GetUnitId() == chosen;
    case 3:
    case 5: return ally || HitFieldI32(ma, ma::kPower) > 0;
    case 6: return self;
    case 7: return !self;
    default: return true;
  }
}

}  // namespace

void SetHitEffectPort(HitEffectPort* port) { gEffects = port; }

// hitId is written only on success, so a caller that reads it regardless must set it beforehand,
// as GatherShapes does.
bool FindActiveWindow(const uint8_t* r, float frame, int32_t* hitId) {
  const uint32_t length = BtlLength(r);
  // Has to come before the subtraction below, which is unsigned and would wrap to a huge count for
  // a short record.
  if (length < kWindows) return false;
  // The stored count is capped by what the record can hold: a length of 72 leaves 24 bytes, so 2
  // windows are read even if the count says 5.
  const uint32_t fit = (length - kWindows) / kWindowSize;
  const uint32_t count = BtlU32(r, kWindowCount) < fit ? BtlU32(r, kWindowCount) : fit;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t at = kWindows + i * kWindowSize;
    const float first = BtlF32(r, at), last = BtlF32(r, at + 4);
    // Both ends are inclusive and the first match wins. With windows 10 to 15 and 15 to 20, frame
    // 15 yields the hit id of the earlier one.
    if ((first == 0.0f && last == 0.0f) || (first <= frame && frame <= last)) {
      *hitId = BtlI32(r, at + 8);
      return true;
    }
  }
  return false;
}

// Radii need a single factor, so an uneven scale is averaged and spheres stay spheres: (1, 1, 4)
// scales every radius by 2.
float AverageScale(const CBtlUnitChara& u) {
  const Vec3& s = *u.GetScale();
  return (s.x + s.y + s.z) * 0.33333334f;
}

// ---- lists and task --------------------------------------------------------------

void CBtlMainHit::Init() {
  disabled_ = false;
  priorityPlayer_ = 0;
  units_.reserve(32);
  effects_.reserve(64);
  points_.reserve(128);
  records_.reserve(128);
  windows_.reserve(128);
  ClearLists();
  // The check keeps a repeated Init from adding a second task, which would run each frame twice.
  // The task holds a bare pointer to this object, so the object must stay at its address until
  // Term.
  if (!TaskIsAlive(&task_)) TaskCreate(&task_, 1, &CBtlMainHit::TaskWork, 10, this, "CBtlMainHit::TaskWork");
}

void CBtlMainHit::Term() {
  if (TaskIsAlive(&task_)) TaskKill(&task_);
  // A killed task leaves its queue at the queue's next run: it must not
  // find us.
  TaskSetUserData(&task_, nullptr);
  // Cleared last, because the calls above still need the handle.
  task_ = 0;
}

// Only the registrations go. The gathered points, records and windows stay until the next
// GatherShapes, so Points() can still be read after the lists are emptied.
void CBtlMainHit::ClearLists() {
  units_.clear();
  effects_.clear();
}

// Only the id and callback count here. The unit pointer, ranges and frame are placeholders until
// GatherShapes fills them in.
void CBtlMainHit::AddUnit(int32_t unitId, HitCallback onHit) {
  units_.push_back({unitId, onHit, 0, 0, 0, 0, nullptr, 0.0f});
}
void CBtlMainHit::AddEffect(int32_t slot, HitCallback onHit) { effects_.push_back({slot, onHit, 0, 0, 0, 0, {}}); }

void CBtlMainHit::TaskWork(TaskHandle self) {
  auto* hit = static_cast<CBtlMainHit*>(TaskGetUserData(&self));
  CBtlMainRoot* root = GetBtlMainRoot();
  // A skipped frame does no work and is not counted in activeFrames_ either.
  if (!hit || !root || !root->IsBattleRunning() || hit->disabled_) return;
  ++hit->activeFrames_;
  hit->RunFrame(root->State().GetBattleState());
}

// The order matters: gathering supplies the points both later steps read, and the bodies come
// before the attacks so that attacks are tested at the pushed positions. State 6 still separates
// bodies but tests no attacks; states 7 and 8 only gather.
void CBtlMainHit::RunFrame(int32_t s) {
  // Read afresh each frame, so a value given through SetPriorityPlayer lasts only until the next
  // run.
  priorityPlayer_ = GetPriorityPlayerNo();
  GatherShapes();
  if (s != 7 && s != 8) ResolveBodies();
  if (s != 6 && s != 7 && s != 8) TestAttacks();
}

// ---- gathering -------------------------------------------------------------------

void CBtlMainHit::GatherShapes() {
  // points_, records_ and windows_ run in parallel: one index names the same sphere in all three.
  // They must be cleared together and grow only through append below. Body points get an inactive
  // window just to keep the indices aligned.
  points_.clear();
  records_.clear();
  shapes_.clear();
  windows_.clear();
  // Each point with its record and, for attacks, its window active now.
  const auto append = [this](const Vec3& p, const uint8_t* r, bool attack, float frame) {
    points_.push_back(p);
    records_.push_back(r);
    Window w{0, false};
    if (attack) w.active = FindActiveWindow(r, frame, &w.hitId);
    windows_.push_back(w);
  };
  for (UnitEntry& e : units_) {
    CBtlUnitChara* u = e.unitId != 0 ? GetUnitCharaById(e.unitId) : nullptr;
    // A unit that reports another id than the one registered is treated as absent. Its ranges are
    // still set below, to empty ones, so later steps never see values from an earlier gathering.
    e.unit = u != nullptr && u->GetUnitId() == e.unitId ? u : nullptr;
    e.bodyStart = uint32_t(points_.size());
    e.bodyCount = 0;
    e.attackStart = e.bodyStart;
    e.attackCount = 0;
    if (e.unit == nullptr) continue;
    // Windows are measured in frames at 60 per second, so 0.5 seconds becomes frame 30.
    e.frame = (motionTime_ ? motionTime_ : ReadMotionTime)(*u) * 60.0f;
    const auto* skeleton = static_cast<const Skeleton*>(u->GetSkeleton());
    const Matrix4* world = u->GetModelInstance();
    const CKz5BtlFileMO& mo = u->GetBodyView();
    if (mo.IsBound())
      for (uint32_t i = 0, n = mo.SubCount(); i < n; ++i) {
        const uint8_t* r = mo.SubRecordByIndex(i);
        append(PlaceOnBone(skeleton, world, r), r, false, 0.0f);
        ++e.bodyCount;
      }
    // A unit's attack points follow its body points directly: with 3 bodies starting at 10, the
    // attacks start at 13.
    e.attackStart = uint32_t(points_.size());
    const CKz5BtlFileAT& at = u->GetAttackView();
    if (at.IsBound())
      for (uint32_t i = 0, n = at.Count(); i < n; ++i) {
        const uint8_t* r = at.RecordByIndex(i);
        append(PlaceOnBone(skeleton, world, r), r, true, e.frame);
        ++e.attackCount;
      }
  }
  for (EffectEntry& e : effects_) {
    e.shapeStart = uint32_t(points_.size());
    e.shapeCount = 0;
    e.firstShape = uint32_t(shapes_.size());
    e.shapes = 0;
    e.info = {};
    if (gEffects == nullptr || !gEffects->GetEffect(e.slot, &e.info)) continue;
    for (uint32_t k = 0; k < e.info.shapeCount; ++k) {
      HitEffectShape shape;
      // A shape left out here takes no place in shapes_, so an index there can differ from the
      // port's k. The shape is therefore stored along with its range.
      if (!gEffects->GetShape(e.slot, k, &shape) || shape.atSet == nullptr) continue;
      shapeView_.Bind(shape.atSet);
      const uint32_t start = uint32_t(points_.size());
      for (uint32_t m = 0, n = shapeView_.Count(); m < n; ++m) {
        const uint8_t* r = shapeView_.RecordByIndex(m);
        // The points of an unskinned shape are the record offsets as they stand; only skinned ones
        // go through the port.
        append(shape.skinned ? gEffects->PlaceShapePoint(e.slot, k, BtlI32(r, kBone), Offset(r)) : Offset(r), r, true,
               shape.frame);
      }
      shapes_.push_back({shape, start, uint32_t(points_.size()) - start});
      ++e.shapes;
    }
    e.shapeCount = int32_t(points_.size() - e.shapeStart);
  }
}

// ---- bodies ----------------------------------------------------------------------

void CBtlMainHit::ResolveBodies() {
  // Units in life state 1 neither push nor get pushed, except those on side 3.
  const auto down = [](const CBtlUnitChara& u) { return u.GetLifeState() == 1 && u.GetSide() != 3; };
  // The pushing spheres of each unit before its pushes: a push moves all
  // of a unit's spheres alike, so the bounds move with its push offset.
  bodyBounds_.resize(units_.size());
  for (size_t k = 0; k < units_.size(); ++k)
    if (units_[k].unit != nullptr)
      bodyBounds_[k] =
          Enclose(units_[k].bodyStart, units_[k].bodyCount, {0, 0, 0}, AverageScale(*units_[k].unit), kPush);
  // Uses the current push offset on every call, since an earlier pair may have moved either unit
  // during this same pass.
  const auto shifted = [this](size_t k) {
    Bounds b = bodyBounds_[k];
    b.centre = Add(b.centre, *units_[k].unit->GetPushOffset());
    return b;
  };
  // Pairs are ordered, so two units can meet twice, once from each side. The second meeting starts
  // from the offsets the first one left.
  for (size_t ai = 0; ai < units_.size(); ++ai) {
    const UnitEntry& a = units_[ai];
    const CBtlUnitChara* ua = a.unit;
    if (ua == nullptr || !ua->GetParam34() || down(*ua)) continue;
    // A unit standing still in action state 1 starts no pushes of its own. It can still be the B
    // of a moving unit and be displaced then.
    if (!ua->GetUnitFlag(0) && ua->IsSupported() && ua->GetHorizontalMove() <= 0.0f && ua->GetActionState() == 1)
      continue;
    for (size_t bi = 0; bi < units_.size(); ++bi) {
      const UnitEntry& b = units_[bi];
      // Compares ids rather than indices, so a unit listed twice is not pushed against itself.
      if (b.unitId == a.unitId) continue;
      const CBtlUnitChara* ub = b.unit;
      if (ua->HasHitUnit(b.unitId) || ub == nullptr || !ub->GetParam34() || down(*ub)) continue;
      if (Apart(shifted(ai), shifted(bi))) continue;
      PushPair(a, b);
    }
  }
}

void CBtlMainHit::PushPair(const UnitEntry& a, const UnitEntry& b) {
  CBtlUnitChara& ua = *a.unit;
  CBtlUnitChara& ub = *b.unit;
  const bool bYields = GetPushPriority(ua, ub);
  // Only the yielding unit moves, and it takes the whole depth; the other's offset is left alone.
  CBtlUnitChara& y = bYields ? ub : ua;
  const float sa = AverageScale(ua), sb = AverageScale(ub);
  for (int32_t i = 0; i < a.bodyCount; ++i) {
    const uint8_t* ri = records_[a.bodyStart + uint32_t(i)];
    if (BtlU32(ri, kPush) == 0) continue;
    for (int32_t j = 0; j < b.bodyCount; ++j) {
      const uint8_t* rj = records_[b.bodyStart + uint32_t(j)];
      if (BtlU32(rj, kPush) == 0) continue;
      // Worked out anew for each sphere pair because SetPushOffset below moves one of the units.
      // Positions taken before the loop would count an overlap that has already been resolved.
      const Vec3 pa = Add(points_[a.bodyStart + uint32_t(i)], *ua.GetPushOffset());
      const Vec3 pb = Add(points_[b.bodyStart + uint32_t(j)], *ub.GetPushOffset());
      // The overlap along the line between the centres: radii 30 and 40 at distance 60 give a
      // depth of 10.
      const float depth = sb * BtlF32(rj, kRadius) + sa * BtlF32(ri, kRadius) - Length(Sub(pb, pa));
      if (!(depth >= 0.0f)) continue;
      // The push runs between the units' positions, not the spheres' centres, and stays
      // horizontal, so overlapping spheres at different heights do not lift a unit. Units on the
      // same spot part along z.
      Vec3 d = Sub(Add(*ub.GetPosition(), *ub.GetPushOffset()), Add(*ua.GetPosition(), *ua.GetPushOffset()));
      d.y = 0.0f;
      const float len = Length(d);
      d = len > 0.0f ? Vec3{d.x / len, 0.0f, d.z / len} : Vec3{0.0f, 0.0f, 1.0f};
      // d points from A to B, so B yields along it and A against it.
      const float k = bYields ? depth : -depth;
      Vec3 push = Add(*y.GetPushOffset(), {d.x * k, d.y * k, d.z * k});
      // The limit holds for the accumulated offset, not for this one push. A unit that moved 2 may
      // be displaced by 9.5 at most, so an offset of length 19 is halved.
      const float limit = y.GetHorizontalMove() + kPushSlack, pushed = Length(push);
      if (pushed > limit) push = {push.x * limit / pushed, push.y * limit / pushed, push.z * limit / pushed};
      y.SetPushOffset(push);
    }
  }
}

// The rules are tried in order and the first that applies decides. The nonzero check on the
// priority player keeps a unit with id 0 from being taken for it.
bool CBtlMainHit::GetPushPriority(const CBtlUnitChara& a, const CBtlUnitChara& b) const {
  const int32_t p = priorityPlayer_;
  const bool pa = p != 0 && a.GetUnitId() == p, pb = p != 0 && b.GetUnitId() == p;
  const bool fa = a.IsPadControlled(), fb = b.IsPadControlled();
  // On one side, a unit not under pad control holds its ground against one that is. Between two
  // pad-controlled units the priority player holds. Otherwise A holds only if it is the priority
  // player's target, and yields if not.
  if (a.GetSide() == b.GetSide()) {
    if (pa && !fa && a.GetStatus()->GetControlMode() != 2) return true;
    if (pb && !fb && b.GetStatus()->GetControlMode() != 2) return false;
    if (!fa && fb) return true;
    if (fa && !fb) return false;
    if (pa && fa && fb) return true;
    if (pb && fa && fb) return false;
    const CBtlUnitChara* player = p != 0 ? GetUnitCharaById(p) : nullptr;
    return player != nullptr && player->GetTargetId() == a.GetUnitId();
  }
  const auto standing = [](const CBtlUnitChara& u) { return u.IsSupported() && u.GetHorizontalMove() <= 0.0f; };
  // Between different sides, a unit on neither side 1 nor 2 holds first, with A asked before B.
  // Next comes a priority player standing still, and last side 2 holds against side 1.
  if (a.GetSide() != 1 && a.GetSide() != 2) return true;
  if (b.GetSide() != 1 && b.GetSide() != 2) return false;
  if (pa && standing(a)) return true;
  if (pb && standing(b)) return false;
  return a.GetSide() == 2;
}

// ---- attacks ---------------------------------------------------------------------

// A sphere around spheres: every sphere (p, r x scale) lies inside it.
CBtlMainHit::Bounds CBtlMainHit::Enclose(uint32_t start, int32_t count, const Vec3& offset, float scale,
                                         uint32_t flagAt) const {
  // With no sphere counted, any stays false, and Apart then drops every pair that includes these
  // bounds.
  Bounds b{{0, 0, 0}, 0.0f, false};
  int32_t n = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (flagAt != 0 && BtlU32(records_[start + uint32_t(i)], flagAt) == 0) continue;
    b.centre = Add(b.centre, points_[start + uint32_t(i)]);
    ++n;
  }
  if (n == 0) return b;
  b.any = true;
  // The mean centre must be known before any reach can be measured, hence the second loop. It has
  // to apply the same flag filter as the first.
  b.centre = Add({b.centre.x / float(n), b.centre.y / float(n), b.centre.z / float(n)}, offset);
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* r = records_[start + uint32_t(i)];
    if (flagAt != 0 && BtlU32(r, flagAt) == 0) continue;
    const float reach = Length(Sub(Add(points_[start + uint32_t(i)], offset), b.centre)) + scale * BtlF32(r, kRadius);
    // NaN makes the bounds NaN, which never keeps a pair apart.
    b.radius = reach > b.radius || reach != reach ? reach : b.radius;
  }
  // The margin keeps rounding from discarding a pair that the exact test would accept: a radius of
  // 100 becomes 101.1.
  b.radius = b.radius * 1.001f + 1.0f;
  return b;
}

// True only when the two bounds are certainly apart (or one holds nothing).
bool CBtlMainHit::Apart(const Bounds& a, const Bounds& b) {
  if (!a.any || !b.any) return true;
  return Length(Sub(a.centre, b.centre)) > a.radius + b.radius;
}

void CBtlMainHit::TestAttacks() {
  // Pairs whose attack and body spheres lie wholly apart cannot touch: their
  // tests would find nothing.
  attackBounds_.resize(units_.size());
  bodyBounds_.resize(units_.size());
  for (size_t k = 0; k < units_.size(); ++k) {
    const UnitEntry& u = units_[k];
    if (u.unit == nullptr) continue;
    const float s = AverageScale(*u.unit);
    // The gathered points do not contain the push offset, so it is added here just as in the exact
    // test. All attack spheres count, even those whose window is closed, which only makes the
    // bounds wider.
    attackBounds_[k] = Enclose(u.attackStart, u.attackCount, *u.unit->GetPushOffset(), s, 0);
    // Replaces the bounds ResolveBodies left in the same array: those covered the pushing spheres,
    // these cover the ones that can be hurt.
    bodyBounds_[k] = Enclose(u.bodyStart, u.bodyCount, *u.unit->GetPushOffset(), s, kHurt);
  }
  effectBounds_.resize(effects_.size());
  for (size_t k = 0; k < effects_.size(); ++k) {
    Bounds b{{0, 0, 0}, 0.0f, false};
    for (uint32_t i = 0; i < effects_[k].shapes; ++i) {
      const ShapeState& s = shapes_[effects_[k].firstShape + i];
      const Bounds part = Enclose(s.start, int32_t(s.count), {0, 0, 0}, s.shape.scale, 0);
      if (!part.any) continue;
      if (!b.any) {
        b = part;
        continue;
      }
      // The centre stays that of the first shape with points, and the radius grows to cover the
      // others: a shape of radius 3 at distance 20 needs 23.
      const float reach = Length(Sub(part.centre, b.centre)) + part.radius;
      b.radius = reach > b.radius || reach != reach ? reach : b.radius;
    }
    effectBounds_[k] = b;
  }
  for (size_t di = 0; di < units_.size(); ++di) {
    const UnitEntry& d = units_[di];
    if (d.unit == nullptr) continue;
    for (size_t ai = 0; ai < units_.size(); ++ai) {
      const UnitEntry& a = units_[ai];
      if (a.unit == nullptr || Apart(attackBounds_[ai], bodyBounds_[di])) continue;
      // The callback runs once for each attacker and defender, however many spheres landed. It
      // must not register units or effects, since growing the lists could move the entries
      // referenced here. A unit also meets itself in this loop; MayTest decides whether that
      // counts.
      if (TestUnitAttack(a, d) && a.onHit != nullptr) a.onHit(a.unitId);
    }
    for (size_t ei = 0; ei < effects_.size(); ++ei) {
      const EffectEntry& e = effects_[ei];
      if (!e.info.placed || Apart(effectBounds_[ei], bodyBounds_[di])) continue;
      // An effect strikes in its owner's name, so one whose owner cannot be found hits nothing.
      CBtlUnitChara* owner = e.info.owner != 0 ? GetUnitCharaById(e.info.owner) : nullptr;
      if (owner == nullptr || owner->GetUnitId() == 0) continue;
      if (TestEffectAttack(e, *owner, d) && e.onHit != nullptr) e.onHit(e.slot);
    }
  }
}

bool CBtlMainHit::TestUnitAttack(const UnitEntry& a, const UnitEntry& d) {
  CBtlUnitChara& ua = *a.unit;
  CBtlUnitChara& ud = *d.unit;
  int32_t arte = ua.GetArtsId(), status = ua.GetParam24();
  const int32_t state = ua.GetActionState();
  // Walking and running attacks take their status from the unit's parameter record and share one
  // fixed arte. A status of 0 there means the unit has no such attack.
  if (state == 7 || state == 8) {
    status = HitFieldI32(ua.GetParamRecord(), state == 7 ? kBsWalkAttack : kBsRunAttack);
    arte = kWalkAttackArte;
    if (status == 0) return false;
  }
  const uint8_t* ma = CKz5BtlFileMA::GetRecordById(uint32_t(arte));
  const uint8_t* as = CKz5BtlFileAS::GetRecordById(uint32_t(status));
  if (!MayTest(ua, ud, ma, as, ua.GetTargetId(), ua.GetParam83())) return false;
  CBtlUnitBase* attacker = ua.AsUnit();
  const bool formOnly = ua.GetCharacterId() == 3 && ua.GetVariant() != 1;
  const float sa = AverageScale(ua), sd = AverageScale(ud);
  bool hit = false;
  for (int32_t i = 0; i < d.bodyCount; ++i) {
    const uint8_t* body = records_[d.bodyStart + uint32_t(i)];
    if (BtlU32(body, kHurt) == 0) continue;
    const Vec3 pd = Add(points_[d.bodyStart + uint32_t(i)], *ud.GetPushOffset());
    const float rd = sd * BtlF32(body, kRadius);
    for (int32_t j = 0; j < a.attackCount; ++j) {
      const uint8_t* r = records_[a.attackStart + uint32_t(j)];
      // For character 3 in a variant other than 1, attack spheres whose form flag is 1 are left
      // out.
      if (formOnly && BtlU32(r, kFormFlag) == 1) continue;
      const Window& w = windows_[a.attackStart + uint32_t(j)];
      if (!w.active) continue;
      const int32_t hitId = w.hitId;
      // A hit id lands once per defender for as long as the attacker remembers the pair. This also
      // covers the current loop: after the first touching body sphere, the same id is skipped for
      // the rest, while another id can still land.
      if (attacker != nullptr && attacker->HasHitPair(d.unitId, hitId)) continue;
      const Vec3 pa = Add(points_[a.attackStart + uint32_t(j)], *ua.GetPushOffset());
      HitContact contact{&ud, &ua, BtlU32(body, kWeak), false, {}, *ua.GetPosition(), ma, as};
      // Touch must run first, as it fills in the contact point that ApplyHit receives. A contact
      // ApplyHit refuses is not remembered, so another sphere or a later frame can try the same id
      // again.
      if (!Touch(pd, rd, pa, sa * BtlF32(r, kRadius), &contact.point) || !ApplyHit(contact)) continue;
      if (attacker != nullptr) attacker->AddHitPair(d.unitId, hitId);
      hit = true;
    }
  }
  return hit;
}

bool CBtlMainHit::TestEffectAttack(const EffectEntry& e, CBtlUnitChara& owner, const UnitEntry& d) {
  const HitEffectInfo& info = e.info;
  if (!info.objectActive) return false;
  CBtlUnitChara& ud = *d.unit;
  const uint8_t* ma = CKz5BtlFileMA::GetRecordById(uint32_t(info.arte));
  const uint8_t* as = CKz5BtlFileAS::GetRecordById(uint32_t(info.attackStatus));
  // An effect has a single target, which serves both as the enemy aimed at and as the chosen ally.
  if (!MayTest(owner, ud, ma, as, info.target, info.target)) return false;
  const float sd = AverageScale(ud);
  bool hit = false;
  for (int32_t i = 0; i < d.bodyCount; ++i) {
    const uint8_t* body = records_[d.bodyStart + uint32_t(i)];
    if (BtlU32(body, kHurt) == 0) continue;
    const Vec3 pd = Add(points_[d.bodyStart + uint32_t(i)], *ud.GetPushOffset());
    const float rd = sd * BtlF32(body, kRadius);
    for (uint32_t k = 0; k < e.shapes; ++k) {
      const ShapeState& s = shapes_[e.firstShape + k];
      for (uint32_t m = 0; m < s.count; ++m) {
        const uint8_t* r = records_[s.start + m];
        const Window& w = windows_[s.start + m];
        if (!w.active) continue;
        const int32_t hitId = w.hitId;
        // Hits are remembered per scene object as well, so two objects of one effect can each land
        // the same hit id on a defender.
        if (gEffects->HasHitRecord(e.slot, s.shape.object, d.unitId, hitId)) continue;
        HitContact contact{&ud, &owner, BtlU32(body, kWeak), info.effectStyle, {}, info.origin, ma, as};
        // The defender's sphere includes its push offset, but the effect's point is used as
        // gathered: the owner being pushed does not shift its effects.
        if (!Touch(pd, rd, points_[s.start + m], s.shape.scale * BtlF32(r, kRadius), &contact.point) ||
            !ApplyHit(contact))
          continue;
        gEffects->AddHitRecord(e.slot, s.shape.object, d.unitId, hitId);
        hit = true;
      }
    }
  }
  return hit;
}

// ---- the root's slot ---------------------------------------------------------------

CBtlMainHit* GetBtlMainHit() {
  CBtlMainRoot* root = GetBtlMainRoot();
  return root ? static_cast<CBtlMainHit*>(root->HitManager()) : nullptr;
}

void RegisterHitUnit(int32_t unitId, CBtlMainHit::HitCallback onHit) {
  if (CBtlMainHit* hit = GetBtlMainHit()) hit->AddUnit(unitId, onHit);
}

void RegisterHitEffect(int32_t slot, void (*onHit)(int32_t)) {
  if (CBtlMainHit* hit = GetBtlMainHit()) hit->AddEffect(slot, onHit);
}

// The caller owns the result and must hand it back to DestroyMainHit. The task is already
// registered on return.
void* CreateMainHit() {
  auto* hit = new CBtlMainHit();
  hit->Init();
  return hit;
}

void ClearMainHitLists(void* hit) {
  if (hit == nullptr) return;
  auto* h = static_cast<CBtlMainHit*>(hit);
  h->ClearLists();
  const CBtlMainRoot* root = GetBtlMainRoot();
  // Without a root the manager counts as not paused and is enabled.
  h->SetDisabled(root != nullptr && root->IsPaused());
}

// The destructor calls Term, so the task is killed and detached before the memory goes. Null is
// accepted.
void DestroyMainHit(void* hit) { delete static_cast<CBtlMainHit*>(hit); }

}  // namespace BTL
