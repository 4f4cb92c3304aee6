// The unit's scheduler tasks and their per-frame steps.
#include "battle/unit/unit_frame.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "battle/core/battle_math.h"
#include "battle/core/main_state.h"
#include "battle/core/tables/table_view.h"
#include "battle/present/effect_manager.h"
#include "battle/unit/unit_base.h"
#include "battle/unit/unit_bones.h"
#include "battle/unit/unit_over_limit.h"
#include "battle/unit/unit_registry.h"
#include "battle/unit/unit_root.h"
#include "battle/unit/unit_skill_values.h"
#include "battle/unit/unit_voice.h"
#include "engine/sysflag.h"
#include "game/state/config_data.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/skeleton.h"
#include "gfx/render/features/stencil_order.h"
#include "gfx/render/named_camera.h"
#include "sound/game/footsteps.h"

namespace BTL {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr uint32_t kIncapacitated = 8;

// The user data is the unit pointer that CreateTasks hands over as `this`, so both must stay
// CBtlUnitBase pointers. A unit whose id is 0 counts as none, and all five callbacks then do
// nothing.
CBtlUnitBase* UnitOf(TaskHandle self) {
  auto* u = static_cast<CBtlUnitBase*>(TaskGetUserData(&self));
  return u && u->GetUnitId() != 0 ? u : nullptr;
}

void TaskFirst(TaskHandle self) {
  if (CBtlUnitBase* u = UnitOf(self)) StepPause(*u);
}
void TaskPre(TaskHandle self) {
  if (CBtlUnitBase* u = UnitOf(self)) {
    // StepMovement works out the speed before StepLookAt and StepThink run. All five steps stop
    // together while the unit is paused, because StepPause switches this task off.
    StepArteRunner(*u);
    StepMovement(*u);
    StepLookAt(*u);
    StepFaceMotion(*u);
    StepThink(*u);
  }
}
void TaskPrePause(TaskHandle self) {
  // This is a task apart from TaskPre so that colour, motion and turning still get their step
  // while StepPause holds TaskPre inactive.
  if (CBtlUnitBase* u = UnitOf(self)) StepCharaUpdate(*u);
}
void TaskPreTL(TaskHandle self) {
  if (CBtlUnitBase* u = UnitOf(self)) StepLink(*u);
}
void TaskPostTL(TaskHandle self) {
  if (CBtlUnitBase* u = UnitOf(self)) {
    u->ComputeBoundsOnce();
    u->SettleVerticalSpeed();
    StepBoneHide(*u);
    u->ReadBack();
    StepEquipment(*u);
    u->UpdateFrameAttachments();
    u->UpdateEffectSet();
    u->GetStatus()->Recompute(false, true);
  }
}

// Gives null for a zero handle as well as for one that is no longer valid, so callers need to test
// only the result.
CharaObject* ObjectOf(const CBtlUnitChara& u) {
  const CharaHandle h = u.GetCharaHandle();
  return h && IsCharaValid(&h) ? GetCharaObject(&h) : nullptr;
}

// The look-at point of a target: the first body point of its model (bone
// and offset, 50 lower), else 200 above its root.
void LookAtPoint(CBtlUnitChara& target, int32_t* bone, Vec3* offset) {
  CKz5BtlFileMO& mo = target.GetBodyView();
  const uint8_t* r = mo.IsBound() && mo.Count() > 0 ? mo.RecordByIndex(0) : nullptr;
  if (!r) {
    *bone = int32_t(kRootBoneId);
    *offset = {0, 200, 0};
    return;
  }
  *bone = BtlI32(r, 8);
  *offset = {BtlF32(r, 12), BtlF32(r, 16) - 50.0f, BtlF32(r, 20)};
}

// The order is binding: CreateTasks pairs entry i with tasks_[i] and kUnitTasks[i], and StepPause
// finds the TaskPre task by index 1.
constexpr TaskCallback kCallbacks[5] = {TaskFirst, TaskPre, TaskPrePause, TaskPreTL, TaskPostTL};

}  // namespace

// Outside five action states the unit's own factor is returned as it is. Within them the changes
// build on each other, and since one of them adds while the rest scale, their order affects the
// result. From 1.0, a status value of 900 gives 1.1, side gauge levels of 10 give 1.21, and a
// running slot 26 of value 20 gives 1.452.
float UnitSpeedFactor(CBtlUnitBase& u) {
  float s = u.GetMoveSpeedFactor();
  const int32_t a = u.GetActionState();
  if (a != 7 && a != 8 && a != 23 && a != 24 && a != 35) return s;
  const uint8_t* bs = u.GetParamRecord();
  // The record's factor counts for pad-controlled units alone: state 7 takes the float at 28, the
  // other four states the one at 32.
  if (bs && u.IsPadControlled()) s *= BtlF32(bs, a == 7 ? 28 : 32);
  const CPCStatus* status = u.GetStatus();
  s += float(status->GetStatus332()) / 9000.0f;
  s += s * float(EvalSideGaugeLevels(u.GetUnitId(), 4)) / 100.0f;
  if (const AilmentSlot* up = u.GetAilmentSlot(26); up && up->duration > 0) s *= 1.0f + float(up->value) * 0.01f;
  // The floor at 0 keeps a value above 100 from turning the factor negative, which would run
  // motion and turning backwards.
  if (const AilmentSlot* down = u.GetAilmentSlot(27); down && down->duration > 0)
    s *= std::max(0.0f, 1.0f - float(down->value) * 0.01f);
  // Each skill's value is a percentage, so 120 scales by 1.2; with both skills active the two
  // factors multiply.
  for (int32_t skill : {179, 308})
    if (status->IsSkillActive(skill)) s *= SkillA(skill) * 0.01f;
  return s;
}

void StepCharaUpdate(CBtlUnitBase& u) {
  if (!GetSystemFlag(3) && u.GetUnitId() == GetPriorityPlayerNo() && u.GetCharaHandle())
    FocusCharaHandle = u.GetCharaHandle();
  const CBtlMainState* state = GetBtlMainState();
  StepCameraInside(u);
  StepColour(u, state ? state->GetFrame() : 0);
  // StepEdge comes before StepLineGadget, which fades the ring by the edge byte set here.
  StepEdge(u);
  StepLineGadget(u);
  StepStencilOrder(u);
  const CharaHandle h = u.GetCharaHandle();
  if (GetUnitBaseHooks().registerHit && h && IsCharaValid(&h)) GetUnitBaseHooks().registerHit(u.GetUnitId());
  u.UpdateMainColour();
  // One factor is worked out for the frame and shared, so that motion and turning keep the same
  // pace.
  const float s = UnitSpeedFactor(u);
  u.UpdateCharaMotion(s);
  u.UpdateCharaTurn(s);
  StepCharaFlags(u);
}

// Does the visible part of a frame in one call, in the order the tasks do it: the character
// update, then bones, read-back and attachments. Artes, movement, thinking and the effect set are
// left out.
void StepSpawnFrame(CBtlUnitBase& u) {
  StepCharaUpdate(u);
  StepBoneHide(u);
  u.ReadBack();
  u.UpdateFrameAttachments();
}

void StepCameraInside(CBtlUnitChara& u) {
  const uint64_t camera = gCurrentFieldCamera;
  // Without a valid camera area flag 0 keeps its last value; in the other cases it is written anew
  // on each call.
  if (!CameraIsValid(camera)) return;
  bool inside = false;
  const float* data = CameraGetData(camera);
  if (u.GetParam92() && data) {
    // The focus (the camera's look point) in the unit's model space.
    const Matrix4 world = u.GetWorldMatrix();
    Matrix4 inverse;
    MtxInverse(&inverse, &world);
    const Vec3 focus = {data[4], data[5], data[6]};
    Vec3 p;
    Vec3TransformCoord(&p, &focus, &inverse);
    const Vec3& mn = *u.GetBoundsMin();
    const Vec3& mx = *u.GetBoundsMax();
    // The bounds are scaled about the model's origin, not about their own centre: a height range
    // of 0 to 180 becomes 0 to 270, with the bottom staying at 0.
    constexpr float k = 1.5f;
    inside =
        p.x >= mn.x * k && p.x <= mx.x * k && p.y >= mn.y * k && p.y <= mx.y * k && p.z >= mn.z * k && p.z <= mx.z * k;
  }
  u.SetAreaFlag(0, inside ? 1 : 0);
}

void StepStencilOrder(CBtlUnitChara& u) {
  const CharaHandle h = u.GetCharaHandle();
  if (!h || !IsCharaValid(&h)) return;
  // The old entry is dropped first on each call, so a unit whose screen z is not above 0 ends up
  // with no entry at all.
  UnregisterStencilOrder(h);
  if (u.GetScreenPosition()->z > 0.0f) RegisterStencilOrderForChara(h, 0, nullptr, 0.0f);
}

void StepCharaFlags(CBtlUnitBase& u) {
  const CharaHandle h = u.GetCharaHandle();
  if (!h || !IsCharaValid(&h)) return;
  const int32_t a = u.GetActionState();
  const int32_t mode = u.GetStatus()->GetControlMode();
  const bool moving = a == 7 || a == 8 || a == 9 || a == 23 || a == 24;
  // States 23 and 24 turn freely in any control mode, while 7, 8 and 9 do so only in modes 2 and
  // 3. Pad control or having no target is enough in any state.
  const bool turnsFreely =
      u.IsPadControlled() || u.GetTargetId() == 0 || a == 23 || a == 24 || ((mode == 2 || mode == 3) && moving);
  const CBtlMainState* state = GetBtlMainState();
  SetCharaFlag(&h, 17, !u.AnyParam136());
  SetCharaFlag(&h, 6, u.GetParam196() == 0);
  SetCharaFlag(&h, 16, turnsFreely);
  SetCharaFlag(&h, 23, u.GetStatus()->TestAilment(kIncapacitated));
  SetCharaFlag(&h, 22, state && state->IsAnyTimeStop() && !u.TestFreezeBit(3));
}

// Pins the unit to a bone of the unit it is linked to. Without a link, a valid model on both sides
// or a skeleton to read, it returns before changing anything.
void StepLink(CBtlUnitBase& u) {
  CharaObject* o = ObjectOf(u);
  const int32_t link = u.GetParam184();
  CBtlUnitChara* other = o && link != 0 ? GetUnitCharaById(link) : nullptr;
  const CharaObject* linked = other ? ObjectOf(*other) : nullptr;
  if (!linked) return;
  const auto* skeleton = static_cast<const Skeleton*>(other->GetSkeleton());
  if (!skeleton) return;
  // Bone id 0 means the root, and an id the skeleton lacks falls back to the root too.
  int bone = skeleton->FindBone(u.GetParam185() != 0 ? uint32_t(u.GetParam185()) : kRootBoneId, -1);
  if (bone < 0) bone = skeleton->FindBone(kRootBoneId, -1);
  if (bone < 0) return;
  o->world = BoneWorldAt(skeleton, bone, other->GetWorldMatrix());
  o->position = MatrixOrigin(o->world);
  // Current and target angles get the same value and the turning speeds become 0, so no turn begun
  // earlier pulls the unit off the angles it has just copied.
  o->tilt = o->tiltTarget = linked->tilt;
  o->yaw = o->yawTarget = linked->yaw;
  o->tiltSpeed = o->yawSpeed = 0.0f;
  // Clears the speed and acceleration StepMovement builds up, so the unit's own movement does not
  // carry over into the link.
  u.SetParam37({0, 0});
  u.SetParam39({0, 0});
  u.SetRotationOffset(0, 0);
  u.ClearSpeedReadBack();
}

void StepLookAt(CBtlUnitBase& u) {
  const CharaHandle h = u.GetCharaHandle();
  if (!h || !IsCharaValid(&h)) return;
  // Cleared before any of the checks, so each early return below leaves the look-at off.
  SetCharaFlag(&h, 8, false);
  const uint8_t* bs = u.GetParamRecord();
  const int32_t a = u.GetActionState();
  if (!bs || BtlI32(bs, 108) == 0 || !(a == 1 || a == 7 || a == 8 || a == 10 || a == 32)) return;
  CBtlUnitChara* target = u.GetTargetId() != 0 ? GetUnitCharaById(u.GetTargetId()) : nullptr;
  if (!target) return;
  int32_t bone = 0;
  Vec3 offset;
  LookAtPoint(*target, &bone, &offset);
  SetCharaFlag(&h, 8, true);
  SetCharaLookAt(&h, target->GetCharaHandle(), bone, offset.x, offset.y, offset.z);
}

void StepFaceMotion(CBtlUnitBase& u) {
  const CharaHandle h = u.GetCharaHandle();
  const CBtlMainState* state = GetBtlMainState();
  if (!h || !IsCharaValid(&h) || (state && state->GetBattleState() == 11)) return;
  constexpr float kFaceBlend = 0.06666667f;
  if (u.GetActionState() == 22) SetCharaMotion(&h, "E_CLOSE", 1, kFaceBlend);
  // A long line moves the mouth (two characters have no talking face).
  const int32_t chara = u.GetCharacterId();
  CBtlUnitVoice* voice = GetUnitVoice();
  const int32_t id = u.GetUnitId();
  if (chara != 7 && chara != 535 && voice && voice->IsVoicePlaying(id) && voice->IsTrackPlaying(id) &&
      voice->GetPriority(id) > 2)
    SetCharaMotion(&h, "TALK_S1", 1, kFaceBlend);
}

void StepBoneHide(CBtlUnitChara& u) {
  auto* skeleton = static_cast<Skeleton*>(const_cast<void*>(u.GetSkeleton()));
  if (!skeleton) return;
  // This loop hides bones and shows none: taking an entry off the list does not bring its bone
  // back here. Ids the skeleton lacks are passed over.
  for (int32_t i = 0, n = u.GetBoneHideCount(); i < n; ++i) {
    const int bone = skeleton->FindBone(uint32_t(u.GetBoneHideEntry(i)), -1);
    if (bone >= 0) skeleton->SetBoneHidden(bone, true);
  }
}

void StepLineGadget(CBtlUnitBase& u) {
  const uint64_t ring = u.GetLineGadget();
  const CBtlEffectManagerTask* manager = GetEffectManager();
  EffectObjectPort* port = manager ? manager->GetObjectPort() : nullptr;
  if (GetSystemFlag(3) || !ring || !port || !port->IsAlive(ring) || !CConfigData::Get() ||
      !CConfigData::Get()->IsBattleUnitFlag())
    return;
  constexpr uint32_t kHidden = 0x20;
  // Shown first, then hidden again below once the alpha would fall under 0.
  port->SetFlag(ring, kHidden, false);
  if (Matrix4* m = port->GetMatrix(ring)) {
    Matrix4 turn, lift;
    MtxRotationY(&turn, WrapAngle(kPi / 2.0f + u.GetPosition()->y, kPi));
    MtxTranslation(&lift, 0.0f, 1.0f, 0.0f);
    MtxMultiply(m, &turn, &lift);
  }
  const CBtlMainState* state = GetBtlMainState();
  const bool shown = u.GetEdgeByte() != 0 && !(state && state->GetMysticSuspendAct());
  // A step is 0.05, so with the main colour's alpha at 1 a full fade takes about 20 calls.
  float alpha = u.GetLineGadgetAlpha() + (shown ? 0.05f : -0.05f);
  if (alpha > 1.0f) alpha = 1.0f;
  if (alpha < 0.0f) {
    alpha = 0.0f;
    port->SetFlag(ring, kHidden, true);
  }
  alpha *= u.GetMainColour()[3];
  u.SetLineGadgetAlpha(alpha);
  const float colour[4] = {1.0f, 1.0f, 1.0f, alpha};
  port->SetColour(ring, colour);
}

void UnitFootstep(const FootContact* record, uint64_t value) {
  const CBtlMainState* state = GetBtlMainState();
  // Without a main state this reads 0, which is among the quiet states, so no footstep plays.
  const int32_t battleState = state ? state->GetBattleState() : 0;
  for (int32_t quiet : {0, 4, 5, 9, 10, 12})
    if (battleState == quiet) return;
  CBtlUnitChara* u = record ? GetUnitCharaById(int32_t(value)) : nullptr;
  const uint8_t* bs = u ? u->GetParamRecord() : nullptr;
  if (!bs || u->GetParam144() == 0 || BtlI32(bs, 116) == -1) return;
  // In this record field -1 means no footstep, 0 the plain footstep sound, and any other value the
  // effect to play where the foot touched down.
  const int32_t effect = BtlI32(bs, 116);
  if (effect == 0) {
    PlayFootstepSe(*record, nullptr);
    return;
  }
  Matrix4 at;
  MtxTranslation(&at, record->position[0], record->position[1], record->position[2]);
  u->PlayEffectOnce(effect, &at, BtlI32(bs, 120));
}

void ApplyPush(CBtlUnitChara& u) {
  const Vec3 push = *u.GetPushOffset();
  if (push.x == 0.0f && push.y == 0.0f && push.z == 0.0f) return;
  const Vec3& p = *u.GetPosition();
  u.SetPosition({p.x + push.x, p.y + push.y, p.z + push.z});
  const CharaHandle h = u.GetCharaHandle();
  // The character object holds a position of its own, so it gets the same push; otherwise the
  // model and the unit would stand apart.
  if (CharaObject* o = h && IsCharaValid(&h) ? GetCharaObject(&h) : nullptr)
    o->position = {o->position.x + push.x, o->position.y + push.y, o->position.z + push.z};
  // Zeroed once applied, or the same push would move the unit again on the next frame.
  u.SetPushOffset({0, 0, 0});
}

// Tells whether the unit hovers: it must be a flier by its record or by its own flag, have life
// state 0, and be in none of the listed action states. StepMovement then skips vertical
// acceleration and may steer the height instead.
bool IsFreeState(const CBtlUnitChara& u) {
  const uint8_t* bs = u.GetParamRecord();
  const bool flies = (bs && BtlI32(bs, 92) != 0) || u.GetParam145() != 0;
  if (!flies || u.GetLifeState() != 0) return false;
  const int32_t a = u.GetActionState();
  return !(a == 2 || a == 3 || (a >= 19 && a <= 22) || (a >= 25 && a <= 29));
}

bool StepPause(CBtlUnitBase& u) {
  const bool stopped = u.GetParam50();
  u.GetAIRunner().SetActive(stopped ? 0 : 1);
  u.GetArtsRunner().SetActive(stopped ? 0 : 1);
  const CharaHandle chara = u.GetCharaHandle();
  if (chara) SetCharaFlag(&chara, 13, stopped);
  // Only the task at index 1 is suspended. The one that calls this step has to keep running, as it
  // is what switches the other back on.
  const TaskHandle pre = u.GetTaskHandle(1);
  if (pre) TaskSetActive(&pre, stopped ? 0 : 1);
  return stopped;
}

void StepThink(CBtlUnitBase& u) {
  u.GetAIRunner().SetEnable(u.GetParam178() ? 1 : 0);
  Vec2 offset = u.GetRotationOffset();
  const Vec2 decay = u.GetDecay();
  // What remains not above the decay (any negative offset among it) is 0.
  auto fade = [](float v, float d) { return v - d <= d ? 0.0f : v - d; };
  // With a decay of 3 an offset of 10 goes to 7, then 4, then 0, because the 1 left over is not
  // above the decay.
  offset.x = fade(offset.x, decay.x);
  offset.y = fade(offset.y, decay.y);
  u.SetRotationOffset(offset.x, offset.y);
  u.UpdateEnmity();
  u.PrunePushExempt();
}

void StepArteRunner(CBtlUnitBase& u) {
  CMABase& runner = u.GetArtsRunner();
  if (runner.IsStopDone() && u.Book().arteFinished) runner.RequestStop();
  const int32_t queued = u.GetQueuedArteScript();
  // While the runner is busy with an event the queued arte stays queued and is tried again on the
  // next call.
  if (queued == 0 || runner.IsEventBusy()) return;
  const uint8_t* ma = FindArteRecord(queued);
  const char* name = ma ? BtlText(ma, 20) : nullptr;
  // An arte without a script (or without a record) leaves the runner empty.
  runner.LoadScript(name && *name ? name : nullptr);
  // Cleared even when nothing could be loaded, so an arte without a script is not looked up again
  // every frame.
  u.ClearQueuedArteScript();
}

void StepEdge(CBtlUnitBase& u) {
  const int32_t mode = u.GetStatus()->GetControlMode();
  if (mode != 0 && mode != 1) {
    u.SetEdgeByte(0);
    return;
  }
  const CBtlMainState* state = GetBtlMainState();
  const float radius = state && state->GetStageType() == 1 ? 1400.0f : 1100.0f;
  const Vec3& p = *u.GetPosition();
  // The byte is set from 300 inside the radius outwards: at 1100 from the centre for stage type 1,
  // at 800 for the others. A unit at x 480, z 640 is exactly 800 away and counts as at the edge
  // there.
  u.SetEdgeByte(std::hypot(p.x, p.z) >= radius - 300.0f ? 1 : 0);
}

void StepEquipment(CBtlUnitBase& u) {
  CPCStatus* s = u.GetStatus();
  const CBtlMainState* state = GetBtlMainState();
  const bool tutorial = state && state->IsTutorialRun();
  const int32_t item = s->GetEquip4();
  // During battle state 3 each of the two equip bytes is kept only while its own item, 502 or 503,
  // is worn.
  if (state && state->GetBattleState() == 3) {
    if (item != 502) u.SetEquipByte(0, 0);
    if (item != 503) u.SetEquipByte(1, 0);
  }
  if (u.GetLifeState() != 0) return;
  // The bits the items may give: the worn item's set, the others cleared.
  constexpr uint32_t kItemBits = 1 | 2 | 4 | 16 | 32 | 64;
  // A tutorial run grants nothing. Item 503 gives all six bits (119 in total), item 502 just bit
  // 32, in which case the remaining 87 are cleared below. Taking the item off therefore removes
  // its bits on the next call.
  const uint32_t worn = tutorial ? 0 : item == 503 ? kItemBits : item == 502 ? 32 : 0;
  s->AddBattleAilments(worn);
  s->ClearBattleAilments(kItemBits & ~worn);
}

// Applies the pending push to the position, then works out this frame's speed and stores it; the
// speed itself is not added to the position here.
void StepMovement(CBtlUnitChara& u) {
  ApplyPush(u);
  Vec2 speed = *u.GetParam37();
  Vec2 accel = *u.GetParam39();
  const float m = u.GetHitMultiplier();
  const bool free = IsFreeState(u);
  float a = 0.0f;
  // Vertical acceleration counts only for a unit that has it enabled and is not hovering.
  // Otherwise it is stored as 0, so none is left over when it applies again.
  if (u.GetParam36() && !free) {
    a = accel.y + u.GetParam41();
    if (u.GetStatus()->TestAilment(kIncapacitated)) a -= 5.0f;
  } else {
    accel.y = 0.0f;
    u.SetParam39(accel);
  }
  speed.x += accel.x * m;
  speed.y += a * m;
  if (u.GetActionState() == 35) speed.y = 0.0f;
  if (u.IsSupported() || free) {
    const float f = u.GetParam42();
    // Friction takes the speed towards 0 without crossing it: with a friction of 2, a speed of 5
    // becomes 3, then 1, then 0.
    speed.x = speed.x > f ? speed.x - f : speed.x < -f ? speed.x + f : 0.0f;
  }
  if (free && !u.GetParam154()) {
    const Vec3& s = *u.GetScale();
    const float mean = (s.x + s.y + s.z) / 3.0f;
    // Dividing by the mean scale makes the hover step independent of the unit's size; a mean of 0
    // falls back to 1 to avoid the division.
    const float k = mean != 0.0f ? 1.0f / mean : 1.0f;
    const float d = u.GetHoverHeight() - u.GetPosition()->y;
    // Replaces whatever vertical speed was set above, including the 0 of state 35. The step is
    // capped at 8: at scale 2, a unit 20 too low gets 4 and one 20 too high gets -4.
    speed.y = std::fabs(d) <= 4.0f ? k * d : k * std::min(std::fabs(d), 8.0f) * (d < 0 ? -1.0f : 1.0f);
  }
  u.SetParam37(speed);
}

void StepColour(CBtlUnitChara& u, int32_t battleFrame) {
  float layer[4];
  // Works on a copy of layer 0, which is stored as a whole at the end.
  std::copy(u.GetColourLayer(0), u.GetColourLayer(0) + 4, layer);
  float light = 1.0f;
  // The returned value is used as a unit id, with 0 meaning that nobody is choosing and the light
  // stays at 1.
  if (const int32_t chooser = CountPadUnits()) {
    const CBtlUnitChara* c = GetUnitCharaById(chooser);
    const int32_t pointed = c ? c->GetSelectedUnitId() : 0;
    // The selected unit pulses once every 60 frames, reaching 1.3 at frame 15 and 0.7 at frame 45,
    // while all others are dimmed. If the choosing unit is not found, every unit is dimmed.
    light = u.GetUnitId() == pointed ? 1.0f + 0.3f * std::sin(2.0f * kPi * float(battleFrame % 60) / 60.0f) : 0.625f;
  }
  const int32_t chara = u.GetCharacterId();
  if (chara >= 430 && chara <= 435 && u.GetLifeState() != 0) light = 0.392f;
  layer[0] = layer[1] = layer[2] = light;
  if (!GetSystemFlag(3)) {
    // The number of frames a full fade takes, 20 when none is set, which makes 0.05 a frame. Flag
    // 10 goes up only once the alpha has reached 0.
    const float r = u.GetParam53() > 0.0f ? u.GetParam53() : 20.0f;
    bool hidden = false;
    if (u.GetParam52() || u.IsVanishing()) {
      layer[3] = std::max(0.0f, layer[3] - 1.0f / r);
      hidden = layer[3] <= 0.0f;
    } else {
      layer[3] = std::min(1.0f, layer[3] + 1.0f / r);
    }
    const CharaHandle h = u.GetCharaHandle();
    if (h && IsCharaValid(&h)) SetCharaFlag(&h, 10, hidden);
  }
  u.SetParam93(0, layer);
}

float UnitTurnRate(const CBtlUnitChara& u, float speedFactor) {
  const uint8_t* bs = u.GetParamRecord();
  const float frames = bs ? BtlF32(bs, 44) : 0.0f;
  // The record gives the frames a half turn takes; the factor 60 turns radians per frame into
  // radians per second at 60 frames. For 30 frames and a speed factor of 1 that is about 6.28, a
  // full turn each second. A missing record or a time of 0 gives no turning.
  return frames > 0.0f ? kPi / frames * speedFactor * 60.0f : 0.0f;
}

void CBtlUnitBase::CreateTasks() {
  // Only empty slots are filled, so a repeated call does not start a second set of tasks.
  for (int i = 0; i < 5; ++i)
    if (!tasks_[i]) TaskCreate(&tasks_[i], 1, kCallbacks[i], kUnitTasks[i].priority, this, kUnitTasks[i].name);
}

void CBtlUnitBase::KillTasks() {
  for (TaskHandle& t : tasks_) {
    if (t) TaskKill(&t);
    // With the handle zeroed, a second call kills nothing and CreateTasks can fill the slot again.
    t = 0;
  }
}

}  // namespace BTL
