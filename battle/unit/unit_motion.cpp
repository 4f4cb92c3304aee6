// A unit's battle motions by number on its character object: the form
// offsets, the fallbacks to motion 0, the attack shapes bound per motion.
#include <algorithm>
#include <cstdio>

#include "battle/core/tables/tables.h"
#include "battle/unit/unit_base.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/motion_controller.h"

namespace BTL {
namespace {

MotionController* ControllerOf(const CBtlUnitBase& u) {
  const CharaHandle h = u.GetCharaHandle();
  return h && IsCharaValid(&h) ? GetCharaMotionController(&h) : nullptr;
}

// Layer 0's curve 8 (0 when the step gives none).
float Curve8(const MotionController* c) {
  float v = 0.0f;
  return GetMotionStepParam(c, 0, 8, &v) ? v : 0.0f;
}

}  // namespace

// Tries the three-digit name first, then the two-digit one: motion 7 of UNITFIGHTER looks for
// UNITFIGHTER_B007, then UNITFIGHTER_B07. Null means the motion has no attack shapes.
const uint8_t* CBtlUnitBase::FindAttackSet(int32_t n) const {
  const int32_t chara = GetCharacterId();
  const std::string& name = chara >= 1 && chara <= 9 ? GetStatus()->GetBattleName() : GetStatus()->GetModelName();
  char set[64];
  if (std::snprintf(set, sizeof set, "%s_B%03d", name.c_str(), n) < int(sizeof set))
    if (const uint8_t* s = CKz5BtlFileAT::FindSet(set)) return s;
  if (std::snprintf(set, sizeof set, "%s_B%02d", name.c_str(), n) < int(sizeof set)) return CKz5BtlFileAT::FindSet(set);
  return nullptr;
}

bool CBtlUnitBase::PlayMotionNo(int32_t n, float blend) {
  MotionController* c = ControllerOf(*this);
  char name[32];
  // All checks come before anything is stopped, so a missing motion leaves the playing one, its
  // number and the hit pairs untouched.
  if (!c || std::snprintf(name, sizeof name, "BTL_%03d", n) >= int(sizeof name) || !HasMotion(c, name)) return false;
  // Replaying the same number while curve 8 is non-zero skips the stop; each other case stops the
  // layers first.
  if (n != motionNo_ || Curve8(c) == 0.0f) StopMotionLayer(c, -1);
  if (!PlayMotion(c, name, 1, blend)) return false;
  motionNo_ = n;
  CKz5BtlFileAT& at = GetAttackView();
  // Reset even when no set follows, or the previous motion's attack shapes would stay bound.
  at.Reset();
  if (const uint8_t* set = FindAttackSet(n)) at.Bind(set);
  ClearHitPairs();
  return true;
}

void CBtlUnitBase::SetParam19(int32_t n) {
  // Without a motion-script entry for the pair the default blend is used.
  if (!PlayMotionNo(n, defaultBlend_) && n != 0) SetParam19(0);
}

void CBtlUnitBase::PlayMotionVariant(int32_t n) {
  const int32_t m = GetFormMotionNo(n);
  // Skipped when the form has no number of its own, so the same motion is not tried twice. If form
  // number 712 is missing for 12, plain 12 is next, then 0.
  if (m != n && PlayMotionNo(m, defaultBlend_)) return;
  if (PlayMotionNo(n, defaultBlend_)) return;
  if (n != 0) SetParam19(0);
}

void CBtlUnitBase::PlayMotionAtEnd(int32_t n) {
  const CharaHandle h = GetCharaHandle();
  if (h) ForceUpdateDynamicBones(&h);
  if (!PlayMotionNo(n, 0.0f)) PlayMotionNo(0, 0.0f);
  // Jumps to the layer's full length, and the bones are then updated to that last pose.
  if (MotionController* c = ControllerOf(*this)) ::SetMotionLayerTime(c, 0, GetMotionLayerTotalTime(c, 0));
  if (h) ForceUpdateDynamicBones(&h);
}

void CBtlUnitBase::SetMotionLayerTime(float seconds) {
  // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
  if (MotionController* c = ControllerOf(*this))
    ::SetMotionLayerTime(c, 0, std::clamp(seconds, 0.0f, std::max(0.0f, GetMotionLayerTotalTime(c, 0))));
}

float CBtlUnitBase::GetMotionLayerTime() const {
  const MotionController* c = ControllerOf(*this);
  return c ? ::GetMotionLayerTime(c, 0) : 0.0f;
}

float CBtlUnitBase::GetMotionLayerTime2() const {
  const MotionController* c = ControllerOf(*this);
  return c ? GetMotionLayerTotalTime(c, 0) : 0.0f;
}

bool CBtlUnitBase::IsMotionFinished() const {
  const MotionController* c = ControllerOf(*this);
  if (!c) return true;  // a unit without a model has nothing playing to wait for
  // Both are needed: a set flag does not count as finished while curve 8 is non-zero.
  return Curve8(c) == 0.0f && (GetMotionLayerFlags(c, 0) & 0x4) != 0;
}

void CBtlUnitBase::PlayMotionNow(int32_t n) {
  if (!PlayMotionNo(n, 0.0f)) PlayMotionNo(0, 0.0f);
  const CharaHandle h = GetCharaHandle();
  if (h) ForceUpdateDynamicBones(&h);
}

}  // namespace BTL
