/*
 * Works out the world matrix of an effect's object each frame and writes it straight into the
 * effect's own matrix. Start captures the launch pose in start_ and, for a flight, position_; Step
 * does nothing until it has run. Linear, Follow and Ground then rebuild the matrix from that saved
 * state, so the old matrix does not feed into the new one. Homing bends direction_ in flight but
 * start_ while following. Translation sits in row 3, and the left factor of a product applies
 * first.
 */
#include "battle/present/effect_move.h"

#include <algorithm>
#include <cmath>

#include "battle/core/battle_math.h"
#include "battle/present/effect_place.h"
#include "battle/present/effect_task.h"

namespace BTL {

namespace {

Matrix4 Mul(const Matrix4& a, const Matrix4& b) {
  Matrix4 out;
  MtxMultiply(&out, &a, &b);
  return out;
}

Matrix4 Translation(const Vec3& v) {
  Matrix4 m;
  MtxTranslation(&m, v.x, v.y, v.z);
  return m;
}

Vec3 Normalised(Vec3 v) {
  const float l = Vec3Length(&v);
  return l > 0.0f ? Vec3{v.x / l, v.y / l, v.z / l} : v;
}

Vec3 Rotated(const Vec3& v, const Vec3& axis, float angle) {
  Quat q;
  QuatFromAxisAngle(&q, &axis, angle);
  Vec3 out;
  QuatRotateVec3(&out, &v, &q);
  return out;
}

}  // namespace

// base_ has to begin as identity because Linear multiplies by it even if SetBaseMatrix is not
// called.
CBtlEffectMoveTask::CBtlEffectMoveTask(CBtlEffectTask* effect) : CTask(effect), effect_(effect) {
  MtxIdentity(&start_);
  MtxIdentity(&base_);
}

// Reads bits 27 to 29 of mode_ as one field and maps it to a type for AlignToCamera. The mapping
// is not in order: field 3 (0x18000000) gives 3, but field 4 (0x20000000) gives 2. Fields 0, 5 and
// 6 give -1, which AlignToCamera ignores.
int32_t CBtlEffectMoveTask::BillboardType() const {
  switch (mode_ & 0x38000000u) {
    case 0x08000000u: return 0;
    case 0x10000000u: return 1;
    case 0x18000000u: return 3;
    case 0x20000000u: return 2;
    case 0x38000000u: return 4;
    default: return -1;
  }
}

void CBtlEffectMoveTask::Start(Matrix4* m) {
  // The first call lets Follow place m, and the second captures that pose as the launch point, so
  // their order matters. mode_ is left with kLinear set and both follow bits clear.
  if (mode_ & kFollowThenFly) {
    mode_ = (mode_ | kFollow) & ~kFollowThenFly;
    Start(m);
    mode_ = (mode_ & ~kFollow) | kLinear;
    Start(m);
    return;
  }
  if (mode_ & kLinear) {
    if (mode_ & kStartIdentity) {
      MtxIdentity(&start_);
    } else {
      start_ = *m;
      // The position is kept in position_ alone; left here as well, it would count twice in
      // Linear's product.
      start_.m[3][0] = start_.m[3][1] = start_.m[3][2] = 0.0f;
    }
    position_ = {m->m[3][0], m->m[3][1], m->m[3][2]};
    if (mode_ & kDirectionFromStart) {
      const Vec3& base = GetEffectBaseDir();
      Vec3 d;
      Vec3TransformNormal(&d, &base, &start_);
      direction_ = Normalised(d);
      reference_ = direction_;
    }
  } else if (mode_ & kFollow) {
    start_ = *m;
    Follow(m, true);
  } else if (mode_ & kGround) {
    start_ = *m;
    Ground(m);
  }
  started_ = 1;
}

// A homing unit of 0 stands for the effect's own target. Use aim only when this returns true.
bool CBtlEffectMoveTask::HomingAim(Vec3* aim) const {
  EffectUnitPort* units = effect_->GetManager() ? effect_->GetManager()->GetUnitPort() : nullptr;
  const int32_t unit = homingUnit_ ? homingUnit_ : effect_->GetTargetId();
  return units != nullptr && unit != 0 && units->GetAimPoint(unit, aim);
}

void CBtlEffectMoveTask::Step() {
  if (!started_ || GetFlags() == kSkipAllButPhase1) return;
  billboardDone_ = 0;
  if (GetFlags() == kPauseKeepDrawing && !keepRunning_) return;
  Matrix4* m = effect_->GetObjectMatrix();
  if (m == nullptr) return;
  if (mode_ & kRestart) {
    Start(m);
    mode_ &= ~kRestart;
    billboardDone_ = 0;
  }
  // Each move overwrites m whole, so with several bits set the last one that gets a result wins:
  // Follow over Ground over Linear.
  if (mode_ & kLinear) Linear(m);
  if (mode_ & kGround) Ground(m);
  if (mode_ & kFollow) Follow(m, false);
  if ((mode_ & kBillboardAfter) && !billboardDone_) {
    EffectPlaceContext ctx = effect_->MakeViewContext();
    AlignToCamera(m, BillboardType(), ctx);
    billboardDone_ = 1;
  }
  if (GetFlags() != kPauseKeepDrawing) frame_ += 1;
  if (homingDuration_ != 0 && int32_t(frame_) - homingStart_ >= homingDuration_) homingFlags_ = 0;
  if (followEnd_ != 0 && int32_t(frame_) >= followEnd_) mode_ &= ~kFollow;
  if (linearEnd_ != 0 && int32_t(frame_) >= linearEnd_) mode_ &= ~kLinear;
}

void CBtlEffectMoveTask::Linear(Matrix4* m) {
  // The first step leaves the object at its starting pose.
  if (frame_ == 0) return;
  Vec3 v{direction_.x * speed_, direction_.y * speed_, direction_.z * speed_};
  position_ = {position_.x + v.x, position_.y + v.y, position_.z + v.z};
  // The position has already moved by the old velocity, so acceleration shows one frame later:
  // speed 2 with acceleration 0.5 moves 2 now and 2.5 next.
  v = {v.x + direction_.x * acceleration_, v.y + direction_.y * acceleration_ + verticalAcceleration_,
       v.z + direction_.z * acceleration_};
  speed_ = Vec3Length(&v);
  if (speedLimit_ > 0.0f) speed_ = std::min(speed_, speedLimit_);
  if (speed_ != 0.0f) direction_ = Normalised(v);
  if (turn_.x != 0.0f || turn_.y != 0.0f || turn_.z != 0.0f) {
    Quat q;
    QuatFromEuler(&q, turn_.x, turn_.y, turn_.z);
    Vec3 d;
    QuatRotateVec3(&d, &direction_, &q);
    direction_ = Normalised(d);
  }
  Vec3 aim;
  if (homingFlags_ != 0 && HomingAim(&aim)) {
    Vec3 t{aim.x - position_.x, aim.y - position_.y, aim.z - position_.z};
    Vec3 d = direction_;
    // Without flag value 2 only the horizontal angle counts. The axis is then vertical, so the
    // turn changes the heading and keeps the climb.
    if (!(homingFlags_ & 2)) t.y = d.y = 0.0f;
    t = Normalised(t);
    d = Normalised(d);
    const float a = Vec3AngleBetween(&d, &t);
    // An aim outside the limit is not chased. With limit 0.5 and step 0.1, an angle of 0.3 turns
    // by 0.1 and an angle of 0.6 not at all.
    if (a <= homingLimit_) {
      Vec3 axis;
      Vec3Cross(&axis, &d, &t);
      if (Vec3Length(&axis) > 0.0f)
        direction_ = Normalised(Rotated(direction_, Normalised(axis), std::min(a, homingStep_)));
    }
  }
  Matrix4 o;
  MtxIdentity(&o);
  if (mode_ & kTurnObject) {
    const Vec3 to = Normalised(direction_);
    Quat q;
    QuatFromTo(&q, &to, &reference_);
    MtxRotationQuat(&o, &q);
  }
  *m = Mul(Mul(Mul(base_, start_), o), Translation(position_));
}

// Turns start_ itself, so the steps add up from frame to frame. The translation is taken out first
// and put back last, which makes the object turn in place instead of around the origin.
void CBtlEffectMoveTask::HomeStartMatrix() {
  Vec3 aim;
  if (!HomingAim(&aim)) return;
  const Vec3 p{start_.m[3][0], start_.m[3][1], start_.m[3][2]};
  Matrix4 rot = start_;
  rot.m[3][0] = rot.m[3][1] = rot.m[3][2] = 0.0f;
  Vec3 t{aim.x - p.x, aim.y - p.y, aim.z - p.z};
  const Vec3& base = GetEffectBaseDir();
  Vec3 d;
  Vec3TransformNormal(&d, &base, &rot);
  if (!(homingFlags_ & 2)) t.y = d.y = 0.0f;
  t = Normalised(t);
  d = Normalised(d);
  const float a = Vec3AngleBetween(&d, &t);
  if (a > homingLimit_) return;
  Vec3 axis;
  Vec3Cross(&axis, &d, &t);
  if (Vec3Length(&axis) == 0.0f) return;
  axis = Normalised(axis);
  Matrix4 turn;
  Quat q;
  QuatFromAxisAngle(&q, &axis, std::min(a, homingStep_));
  MtxRotationQuat(&turn, &q);
  start_ = Mul(Mul(rot, turn), Translation(p));
}

void CBtlEffectMoveTask::Follow(Matrix4* m, bool noHoming) {
  CBtlEffectManagerTask* manager = effect_->GetManager();
  EffectUnitPort* units = manager ? manager->GetUnitPort() : nullptr;
  Matrix4 f;
  MtxIdentity(&f);
  if (followFlags_ & kFollowCamera) {
    Vec3 rot, eye;
    if (units == nullptr || !units->GetCamera(&rot, &eye)) return;
    Matrix4 rx, ry, rz;
    MtxRotationX(&rx, rot.x);
    MtxRotationY(&ry, rot.y);
    MtxRotationZ(&rz, rot.z);
    f = Mul(Mul(Mul(rx, ry), rz), Translation(eye));
  } else if (followFlags_ & kFollowEffect) {
    // The handle is looked up anew each frame; once it no longer resolves, the object stays where
    // it was last put.
    CBtlEffectTask* other = manager ? manager->GetEffectTask(followEffect_) : nullptr;
    const Matrix4* om = other ? other->GetObjectMatrix() : nullptr;
    if (om == nullptr) return;
    // With bone following, the first part of the followed object carrying
    // the bone; the object itself when none does.
    Matrix4 bone;
    EffectObjectPort* objects = manager->GetObjectPort();
    if ((followFlags_ & kFollowBone) && objects != nullptr &&
        objects->GetChildBoneMatrix(other->GetObjectHandle(), followBone_, &bone))
      f = Mul(Translation({0.0f, -kEffectHeightOffset, 0.0f}), bone);
    else
      f = Mul(Translation({0.0f, -kEffectHeightOffset, 0.0f}), *om);
  } else {
    const int32_t unit = followUnit_ ? followUnit_ : effect_->GetTargetId();
    if (units == nullptr || unit == 0 || !units->GetWorldMatrix(unit, &f)) return;
    if (followFlags_ & (kFollowBone | kFollowPart)) {
      // The bone in the unit's frame (a part model's bone first in part
      // mode), then the unit's world matrix.
      Matrix4 bone;
      // In part mode followBone_ names the part and followPartBone_ the bone; otherwise part is -1
      // and followBone_ is the bone.
      const int32_t part = (followFlags_ & kFollowPart) ? followBone_ : -1;
      const int32_t which = (followFlags_ & kFollowPart) ? followPartBone_ : followBone_;
      if (!units->GetBoneMatrix(unit, part, which, true, followBone_, &bone)) return;
      f = Mul(bone, f);
    }
  }
  // An axis without its keep bit gets 0, so start_ alone decides it. With kKeepX and kKeepZ, a
  // unit at (4, 2, -3) passes on (4, 0, -3).
  const Vec3 keep{(followFlags_ & kKeepX) ? f.m[3][0] : 0.0f, (followFlags_ & kKeepY) ? f.m[3][1] : 0.0f,
                  (followFlags_ & kKeepZ) ? f.m[3][2] : 0.0f};
  // While homing, the followed rotation is dropped, since HomeStartMatrix steers start_ and a
  // second rotation would turn it off the aim.
  const bool homing = !noHoming && homingFlags_ != 0;
  if (homing || !(followFlags_ & kKeepRotation)) {
    f = Translation(keep);
  } else {
    f.m[3][0] = keep.x;
    f.m[3][1] = keep.y;
    f.m[3][2] = keep.z;
  }
  if (homing) HomeStartMatrix();
  const EffectPlaceContext ctx = effect_->MakeViewContext();
  if (!(mode_ & kBillboardAfter)) {
    AlignToCamera(&f, BillboardType(), ctx);
    billboardDone_ = 1;
  }
  *m = Mul(start_, f);
  if (mode_ & kBillboardAfter) AlignToCamera(m, BillboardType(), ctx);
}

void CBtlEffectMoveTask::Ground(Matrix4* m) {
  CBtlEffectManagerTask* manager = effect_->GetManager();
  CBtlEffectTask* source = manager ? manager->GetEffectTask(groundSource_) : nullptr;
  const Matrix4* sm = source ? source->GetObjectMatrix() : nullptr;
  if (sm == nullptr) return;
  const Vec3 p{sm->m[3][0], sm->m[3][1], sm->m[3][2]};
  if (p.y < kEffectHeightOffset) {
    effect_->SetHideBit(1, true);
    return;
  }
  Vec3 a;
  Vec3TransformCoord(&a, &groundAxis_, sm);
  const Vec3 s = Normalised({a.x - p.x, a.y - p.y, a.z - p.z});
  if (s.y < 0.0f) {
    effect_->SetHideBit(1, false);
    // k is the signed distance along s at which y reaches 0. From (0, 10, 0) along (0.6, -0.8, 0)
    // k is -12.5, which gives (7.5, 0, 0). A level or rising ray has no such point, so the effect
    // is hidden.
    const float k = p.y / s.y;
    *m = Mul(start_, Translation({p.x - s.x * k, p.y - s.y * k, p.z - s.z * k}));
  } else {
    effect_->SetHideBit(1, true);
  }
}

}  // namespace BTL
