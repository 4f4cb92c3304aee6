/*
 * Small helpers the hit and down states share, each working through the unit passed in and keeping
 * nothing about it here. The voice hooks are the one piece of shared state: the setter replaces
 * the whole set, for every unit at once.
 */
#include "battle/unit/states/hit_down_common.h"

#include "battle/core/battle_math.h"
#include "battle/unit/unit_registry.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/motion_controller.h"

namespace BTL {
namespace {
HitDownVoiceHooks gVoiceHooks;
}  // namespace

void SetHitDownVoiceHooks(const HitDownVoiceHooks& hooks) { gVoiceHooks = hooks; }
const HitDownVoiceHooks& GetHitDownVoiceHooks() { return gVoiceHooks; }

namespace hitdown {

void Voice(CBtlUnitChara& u, int32_t cue) {
  if (const auto play = GetUnitCharaHooks().playVoice) play(&u, cue, kUnitLinePriority);
}

void VoiceOf2(CBtlUnitChara& u, int32_t first) { Voice(u, first + int32_t(RandomInt(2))); }

bool BlendClear(const CBtlUnitBase& u) {
  const CharaHandle h = u.GetCharaHandle();
  const MotionController* c = h && IsCharaValid(&h) ? GetCharaMotionController(&h) : nullptr;
  return !c || !GetMotionWeights(c, nullptr);
}

const uint8_t* EnemyRecord(const CBtlUnitChara& u) { return u.GetSide() == 1 ? nullptr : u.GetEnemyRecord(); }

void PlayUnlessPlaying(CBtlUnitBase& u, int32_t n) {
  if (!Playing(u, n)) u.PlayMotionVariant(n);
}

bool LieDown(CBtlUnitBase& u) {
  const int32_t kind = u.GetParam131();
  if (kind < 3 || kind > 5) return false;
  // Kinds 3 and 4 go down with 21. The kind becomes 5 just after, so a later call on the same unit
  // picks 22.
  PlayUnlessPlaying(u, kind == 5 ? 22 : 21);
  u.SetParam131(5);
  return true;
}

}  // namespace hitdown
}  // namespace BTL
