/*
 * Drives the camera from queued commands: Update applies them in order, steps the channels along
 * their curves, computes a shot from channels and target, and writes it to the owning camera task.
 * Position and yaw can be held relative to a unit or effect, so the shot follows a moving target.
 * When the target or a mode changes, the affected channels or offsets are taken again from the
 * camera's present state, so the picture carries on from where it is. Without a hold, commands are
 * refused and Update does nothing; the last release wipes the state.
 */
#include "battle/present/camera_fix.h"

#include <cmath>

#include "battle/core/battle_math.h"
#include "battle/present/camera_math.h"
#include "battle/present/camera_task.h"

namespace BTL {
using namespace cam;

namespace {

// Smallest step per frame of the approach curve, indexed by channel. The angles are radians:
// 0.0017453292 is a tenth of a degree, 0.0052359877 three tenths.
constexpr float kMinStep[CBtlCameraMoveFixTask::kChannels] = {1.0f, 0.0017453292f, 0.0052359877f,
                                                              3.0f, 0.0017453292f, 0.2f};

float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }

// v turned by angle a about the up axis.
Vec3 TurnY(const Vec3& v, float a) {
  const Vec3 axis{0, 1, 0};
  Quat q;
  QuatFromAxisAngle(&q, &axis, a);
  Vec3 out;
  QuatRotateVec3(&out, &v, &q);
  return out;
}

// A frame count from a time: clamped to the 32-bit range, then truncated.
uint32_t Frames(float t) {
  // Written as a negated test so that NaN also gives 0.
  if (!(t > 0.0f)) return 0;
  // The constant rounds to 2^32 as a float, so whatever passes this test fits the cast below.
  if (t >= 4294967295.0f) return 0xFFFFFFFFu;
  return uint32_t(t);
}

}  // namespace

CBtlCameraMoveFixTask::CBtlCameraMoveFixTask(CBtlCameraTask* owner) : CBtlCameraMoveTask(owner) {
  queue_.reserve(kQueueMax);
  Reset();
}

void CBtlCameraMoveFixTask::Reset() {
  kind_ = -1;
  fixFlags_ = kFollow | kYawRelative;
  owner_ = 0;
  holds_ = 0;
  unitId_ = 0;
  bone_ = -1;
  effect_ = 0;
  for (ChannelState& c : ch_) c = ChannelState{};
  // Value, start and goal agree, so a relative field-of-view move counts from 45 even before any
  // target is set.
  ch_[kFov].value = ch_[kFov].start = ch_[kFov].goal = {45.0f, 0, 0};
  snapPosition_ = {0, 0, 0};
  snapFacing_ = 0.0f;
  shot_ = {0, 0, 0};
  rot_ = {0, 0, 0};
  distance_ = 0.0f;
  fov_ = 45.0f;
  yawOffset_ = 0.0f;
  lockedEye_ = {0, 0, 0};
  blend_ = 0;
  queue_.clear();
}

// Holds nest per owner, and another owner is ignored unless it forces. If owner 5 holds twice and
// owner 7 forces, the state is reset and 7 has one hold; the releases of 5 then do nothing.
void CBtlCameraMoveFixTask::Hold(int32_t owner, bool force) {
  if (holds_ != 0 && owner_ == owner) {
    ++holds_;
    return;
  }
  if (holds_ != 0 && !force) return;
  if (owner != owner_) Reset();
  ++holds_;
  owner_ = owner;
}

void CBtlCameraMoveFixTask::Release(int32_t owner) {
  if (holds_ == 0 || owner != owner_) return;
  if (--holds_ == 0) Reset();
}

// Acts at once, not through the queue. Call it after Hold, because the Reset for a new owner
// clears the blending bit.
void CBtlCameraMoveFixTask::StartBlend() {
  fixFlags_ |= kBlending;
  blend_ = 0;
}

bool CBtlCameraMoveFixTask::Queue(const Command& c) {
  if (holds_ == 0 || queue_.size() >= kQueueMax) return false;
  queue_.push_back(c);
  return true;
}

bool CBtlCameraMoveFixTask::SetFixTarget(int32_t kind, uint32_t targetFlags, int32_t unitId, uint64_t effect,
                                         int32_t bone) {
  if (holds_ == 0 || kind < 0 || kind > 2) return false;
  Command c;
  c.type = 0;
  c.kind = uint32_t(kind);
  c.targetFlags = targetFlags;
  c.unitId = unitId;
  c.effect = effect;
  c.bone = bone;
  // Bit 4 fixes the target's position and facing at the time of the call. If the lookup fails
  // here, Update tries once more.
  if (targetFlags & 4) c.resolved = Resolve(&c) ? 1 : 0;
  return Queue(c);
}

bool CBtlCameraMoveFixTask::StartFixMove(int32_t channel, uint32_t moveFlags, int32_t curve, int32_t turnFlags,
                                         float time, float v1, float v2, float v3, float v4, float v5) {
  if (holds_ == 0 || channel < 0 || channel >= kChannels || curve < 0 || curve > 3) return false;
  Command c;
  c.type = 1;
  c.channel = uint32_t(channel);
  c.moveFlags = moveFlags;
  c.curve = uint32_t(curve);
  c.turnFlags = turnFlags;
  // A negative, NaN or infinite time becomes 0, which StartMove takes as a jump. It can therefore
  // divide by any other time.
  c.time = std::isfinite(time) && time > 0.0f ? time : 0.0f;
  const float v[5] = {v1, v2, v3, v4, v5};
  for (int i = 0; i < 5; ++i) c.values[i] = Finite(v[i]);
  return Queue(c);
}

bool CBtlCameraMoveFixTask::SetFixPos(bool on) {
  Command c;
  c.type = 2;
  c.on = on;
  return Queue(c);
}
bool CBtlCameraMoveFixTask::SetFixRotY(bool on) {
  Command c;
  c.type = 3;
  c.on = on;
  return Queue(c);
}
bool CBtlCameraMoveFixTask::SetFixLockCamera(bool on) {
  Command c;
  c.type = 4;
  c.on = on;
  return Queue(c);
}

// Fills in position and facing; false means the unit or effect was not found, or there is no world
// for an effect. A bone without an offset falls back to the unit's own position.
bool CBtlCameraMoveFixTask::Resolve(Command* c) const {
  c->position = {0, 0, 0};
  c->facing = 0.0f;
  if (c->kind == kNone) return true;
  if (c->kind == kUnit) {
    CameraUnitView u;
    if (!CameraFindUnit(c->unitId, &u)) return false;
    c->position = u.position;
    c->facing = u.facing;
    Vec3 bone;
    const CameraWorld* w = GetCameraWorld();
    if (c->bone >= 0 && w && w->BoneOffset(c->unitId, c->bone, &bone)) c->position = Add(c->position, bone);
    return true;
  }
  const CameraWorld* w = GetCameraWorld();
  return w && w->FindEffect(c->effect, &c->position, &c->facing);
}

// The live target of the mover.
bool CBtlCameraMoveFixTask::ResolveNow(Vec3* position, float* facing) const {
  Command c;
  c.kind = uint32_t(kind_ < 0 ? 0 : kind_);
  c.unitId = unitId_;
  c.effect = effect_;
  c.bone = bone_;
  // A failed lookup leaves both outputs untouched; OnYawModeChange relies on this to keep the
  // snapped facing.
  if (!Resolve(&c)) return false;
  *position = c.position;
  *facing = c.facing;
  return true;
}

// The yaw relative to a target facing, turned around (and marked reversed)
// when it would look from behind, mirrored when asked.
float CBtlCameraMoveFixTask::RelativeYaw(float facing) {
  CBtlCameraTask* cam = GetOwner();
  fixFlags_ &= ~kReversed;
  if (kind_ == kNone) return cam->GetRotation().y;
  // In degrees, a unit facing 0 with the camera at yaw 150 gives 240, wrapped to -120. That is
  // beyond 90, so it is stored as 60 and marked reversed. Compute goes back: 60 + 180 - 90 = 150.
  float y = WrapPi(cam->GetRotation().y + (kind_ == kUnit ? kHalfPi : 0.0f) - facing);
  if (!(fixFlags_ & kNoReverse) && (y < -kHalfPi || y > kHalfPi)) {
    y = WrapPi(y + kPi);
    fixFlags_ |= kReversed;
  }
  if ((fixFlags_ & kMirror) && (fixFlags_ & kReversed)) y = -y;
  return y;
}

// Expresses the present camera in the new target's terms and stops the curves of the channels it
// sets. The reverse and mirror flags must be set beforehand, since RelativeYaw reads them.
// Position stays as it was when not following, and yaw when not relative.
void CBtlCameraMoveFixTask::Enter(const Command& c) {
  CBtlCameraTask* cam = GetOwner();
  kind_ = int32_t(c.kind);
  unitId_ = c.unitId;
  effect_ = c.effect;
  bone_ = c.bone;
  auto idle = [&](int i, const Vec3& v) {
    ch_[i].value = v;
    ch_[i].curve = kIdle;
  };
  if (kind_ == kNone) {
    fixFlags_ &= ~kReversed;
    if (fixFlags_ & kFollow) idle(kPosition, cam->GetFocusPoint());
  } else if (fixFlags_ & kFollow) {
    // Turning by the negative facing puts the offset in the target's own frame; Compute turns it
    // back by the facing.
    idle(kPosition, TurnY(Sub(cam->GetFocusPoint(), c.position), -c.facing));
  }
  idle(kPitch, {cam->GetRotation().x, 0, 0});
  if (fixFlags_ & kYawRelative) idle(kYaw, {RelativeYaw(c.facing), 0, 0});
  idle(kRoll, {cam->GetRotation().z, 0, 0});
  idle(kDistance, {cam->GetDistance(), 0, 0});
}

void CBtlCameraMoveFixTask::ReadBack() {
  // Relative moves add to the goal, so the goals must match the values just taken from the camera.
  for (ChannelState& c : ch_) c.goal = c.value;
}

// Runs after the flag has been flipped. Switching on turns the present focus point into an offset
// from the live target; switching off freezes the target's position and facing, which Compute then
// uses in place of the live ones.
void CBtlCameraMoveFixTask::OnFollowChange() {
  CBtlCameraTask* cam = GetOwner();
  const bool follow = (fixFlags_ & kFollow) != 0;
  if (kind_ == kNone) {
    if (follow) {
      ch_[kPosition].value = cam->GetFocusPoint();
    } else {
      snapPosition_ = {0, 0, 0};
      snapFacing_ = 0.0f;
    }
    return;
  }
  Vec3 p;
  float f;
  if (!ResolveNow(&p, &f)) return;
  if (follow) {
    ch_[kPosition].value = TurnY(Sub(cam->GetFocusPoint(), p), -f);
  } else {
    snapPosition_ = p;
    snapFacing_ = f;
  }
}

void CBtlCameraMoveFixTask::OnYawModeChange() {
  CBtlCameraTask* cam = GetOwner();
  fixFlags_ &= ~kReversed;
  if (fixFlags_ & kYawRelative) {
    Vec3 p{0, 0, 0};
    float f = snapFacing_;
    if ((fixFlags_ & kFollow) && kind_ != kNone) ResolveNow(&p, &f);
    ch_[kYaw].value.x = RelativeYaw(f);
  } else {
    // Chosen so that offset plus channel equals the present yaw: yaw 2.0 with channel 0.5 gives
    // 1.5.
    yawOffset_ = cam->GetRotation().y - ch_[kYaw].value.x;
  }
}

void CBtlCameraMoveFixTask::OnLockChange() {
  CBtlCameraTask* cam = GetOwner();
  if (fixFlags_ & kLock) {
    lockedEye_ = cam->GetEyePoint();
    // While locked, Compute derives these three from the fixed eye, so their moves are stopped.
    for (int i : {int(kPitch), int(kYaw), int(kDistance)}) {
      ch_[i].curve = kIdle;
      ch_[i].goal = ch_[i].value;
    }
  } else {
    ch_[kPitch].value.x = cam->GetRotation().x;
    ch_[kDistance].value.x = cam->GetDistance();
    // Brings yaw back in line with the camera in either yaw mode.
    OnYawModeChange();
  }
}

void CBtlCameraMoveFixTask::StartMove(const Command& cmd) {
  const int i = int(cmd.channel);
  ChannelState& c = ch_[i];
  const bool vec = i == kPosition;
  Vec3 g = vec ? Vec3{cmd.values[0], cmd.values[1], cmd.values[2]} : Vec3{cmd.values[0], 0, 0};
  // Adding to the goal, not the value, lets relative moves stack: with goal 10 and value 7, a move
  // of +5 ends at 15.
  if (cmd.moveFlags & 1) g = Add(c.goal, g);
  // Each operand was finite, but their sum can overflow; the move is then dropped and the channel
  // left alone.
  if (!std::isfinite(g.x) || !std::isfinite(g.y) || !std::isfinite(g.z)) return;  // beyond the float range
  if (i == kYaw) {
    float v = c.value.x;
    // Brings the value into the same full turn as the goal: in degrees, value 10 and goal 370 make
    // it 370.
    if (cmd.turnFlags & 1) v = WrapPi(v) + g.x - WrapPi(g.x);
    const float d = g.x - v;
    if (cmd.turnFlags & 2) {
      // Takes the short way round. In degrees, from 170 to -170 the difference is -340, so the
      // value becomes -190 and only 20 are travelled.
      if (d > kPi) v += kTwoPi;
      if (d < -kPi) v -= kTwoPi;
    } else if (cmd.turnFlags & 4) {
      if (d > 0.0f && d <= kPi) v -= kTwoPi;
      if (d < 0.0f && d >= -kPi) v += kTwoPi;
    }
    c.value.x = v;
  }
  c.goal = g;
  const float t = cmd.time;
  if (t == 0.0f) {
    c.value = g;
    c.curve = kIdle;
    return;
  }
  c.curve = cmd.curve;
  c.count = 0;
  c.start = c.value;
  switch (cmd.curve) {
    case kLinear: c.length = Frames(t); break;
    case kApproach: c.rate = t; break;
    case kCubic: {
      c.length = Frames(t);
      c.b = cmd.values[3];
      c.c = cmd.values[4];
      const float D = vec ? Len(Sub(g, c.start)) : std::fabs(g.x - c.start.x);
      // Solves a so that a*t + b*t^2 + c*t^3 covers the whole distance D at time t. With D = 100,
      // t = 10, b = 1 and c = 0, a is 0 and the curve is k^2.
      c.a = D / t - (t * c.c * t + t * c.b);
      if (!vec && (cmd.turnFlags & 8)) {
        // Bit 8 starts at the channel's last speed and solves b instead, overriding the given one.
        // The sign flips for a falling move because the curve measures distance toward the goal.
        // With D = 100, t = 10, speed 4 and c = 0, b is 0.6.
        c.a = g.x < c.start.x ? -c.velocity : c.velocity;
        c.b = D / (t * t) - (c.a / t + t * c.c);
      }
      break;
    }
    default: c.curve = kIdle; break;
  }
}

void CBtlCameraMoveFixTask::StepMove(int i) {
  ChannelState& c = ch_[i];
  if (c.curve == kIdle) return;
  const bool vec = i == kPosition;
  const float old = c.value.x;
  auto finish = [&] {
    c.value = c.goal;
    c.curve = kIdle;
  };
  switch (c.curve) {
    case kLinear: {
      // Distance and field of view run one frame behind. With length 4 the others go 1/4, 2/4,
      // 3/4, goal, while these go 0, 1/4, 2/4, 3/4, goal.
      const bool late = i == kDistance || i == kFov;
      const uint32_t before = c.count++;
      const uint32_t k = late ? before : c.count;
      if (k < c.length) {
        const float t = float(k) / float(c.length);
        c.value = Add(c.start, Mul(Sub(c.goal, c.start), t));
      } else {
        finish();
      }
      break;
    }
    case kApproach:
      if (vec) {
        StepTowardPoint(&c.value, &c.value, &c.goal, c.rate, kMinStep[i]);
        if (c.value.x == c.goal.x && c.value.y == c.goal.y && c.value.z == c.goal.z) c.curve = kIdle;
      } else {
        const float d = c.goal.x - c.value.x;
        const float s = StepToward(d, c.rate, kMinStep[i]);
        // The goal is copied on the last step, since adding the difference could miss it by
        // rounding and the curve would not stop.
        c.value.x = s == d ? c.goal.x : c.value.x + s;
        if (c.value.x == c.goal.x) c.curve = kIdle;
      }
      break;
    case kCubic: {
      ++c.count;
      if (c.count < c.length) {
        const float k = float(c.count);
        const float f = k * k * c.b + k * c.a + k * k * k * c.c;
        if (vec) {
          c.value = Add(c.start, Mul(Unit(Sub(c.goal, c.start)), f));
        } else {
          c.value.x = c.start.x + (c.goal.x < c.start.x ? -f : f);
        }
      } else {
        finish();
      }
      break;
    }
    default: c.curve = kIdle; break;
  }
  // Kept for a later cubic move that continues at this speed.
  if (!vec) c.velocity = c.value.x - old;
}

// Returns false when the target cannot be found, even if not following it; the last shot stays and
// Update writes nothing that frame.
bool CBtlCameraMoveFixTask::Compute() {
  Vec3 pos = snapPosition_;
  float facing = snapFacing_;
  if (kind_ == kNone) {
    if (fixFlags_ & kFollow) pos = {0, 0, 0}, facing = 0.0f;
  } else {
    Vec3 p;
    float f;
    if (!ResolveNow(&p, &f)) return false;
    if (fixFlags_ & kFollow) pos = p, facing = f;
  }
  shot_ = Add(pos, TurnY(ch_[kPosition].value, facing));
  if (fixFlags_ & kLock) {
    const Vec3 v = Sub(lockedEye_, shot_);
    const Vec3 flat = Flat(v);
    // With the eye straight above or below, no horizontal direction is left, so yaw is 0.
    const float yaw = Len(flat) > 0.0f ? YawOfDirection(flat) : 0.0f;
    const Vec3 back = TurnY(Unit(v), -yaw);
    const Vec3 f{0, 0, -1};
    float pitch = Len(back) > 0.0f ? Vec3AngleBetween(&f, &back) : 0.0f;
    // The angle has no sign, so the cross product supplies it. An eye 300 above and 400 away on
    // the flat gives distance 500 and pitch of about +0.64.
    if (Cross(f, back).x < 0.0f) pitch = -pitch;
    rot_ = {pitch, yaw, ch_[kRoll].value.x};
    distance_ = Len(v);
  } else {
    float yaw;
    if (fixFlags_ & kYawRelative) {
      float y = ch_[kYaw].value.x;
      // Undoes RelativeYaw in reverse order: first the mirroring, then the half turn.
      if ((fixFlags_ & kMirror) && (fixFlags_ & kReversed)) y = -y;
      if (fixFlags_ & kReversed) y += kPi;
      yaw = kind_ == kUnit ? facing + y - kHalfPi : kind_ == kEffect ? facing + y : ch_[kYaw].value.x;
    } else {
      yaw = yawOffset_ + ch_[kYaw].value.x;
    }
    rot_ = {ch_[kPitch].value.x, WrapPi(yaw), ch_[kRoll].value.x};
    distance_ = ch_[kDistance].value.x;
  }
  fov_ = ch_[kFov].value.x;
  return true;
}

void CBtlCameraMoveFixTask::WriteResult() {
  CBtlCameraTask* cam = GetOwner();
  cam->SetPlayerLr(0);
  // A cut ends any blend, so the shot is written in full this frame.
  if (cam->IsCut()) {
    fixFlags_ &= ~kBlending;
    cam->ClearCut();
  }
  if (fixFlags_ & kBlending) {
    // The fraction of the gap still left grows from 1/16 to 15/16 over 15 writes; the 16th ends
    // the blend and falls through to the exact shot.
    if (blend_ == 15) {
      fixFlags_ &= ~kBlending;
    } else {
      ++blend_;
      const float t = float(blend_) / 16.0f;
      Vec3 look;
      const Vec3 from = cam->GetFocusPoint();
      StepTowardPoint(&look, &from, &shot_, t, 0.0f);
      const Vec3 r = cam->GetRotation();
      // Only yaw is wrapped, so the blend turns the short way across the half-turn seam.
      const Vec3 nr{r.x + StepToward(rot_.x - r.x, t, 0.0f), r.y + StepToward(WrapPi(rot_.y - r.y), t, 0.0f),
                    r.z + StepToward(rot_.z - r.z, t, 0.0f)};
      cam->SetFocusPoint(look);
      cam->SetRotation(nr);
      cam->SetDistance(cam->GetDistance() + StepToward(distance_ - cam->GetDistance(), t, 0.0f));
      cam->SetFov(cam->GetFov() + StepToward(fov_ - cam->GetFov(), t, 0.0f));
      return;
    }
  }
  cam->SetFocusPoint(shot_);
  cam->SetRotation(rot_);
  cam->SetDistance(distance_);
  cam->SetFov(fov_);
}

void CBtlCameraMoveFixTask::Update(bool apply) {
  if (holds_ == 0) return;
  for (Command& c : queue_) {
    switch (c.type) {
      case 0:
        fixFlags_ &= ~(kNoReverse | kMirror);
        if (c.targetFlags & 1) fixFlags_ |= kNoReverse;
        // Mirroring applies to reversed views only, so it is ignored when reversing is forbidden.
        if (!(c.targetFlags & 1) && (c.targetFlags & 2)) fixFlags_ |= kMirror;
        // The command is dropped and the previous target stays; the queue is cleared below, so
        // there is no retry.
        if (!c.resolved && !Resolve(&c)) break;
        c.resolved = 1;
        Enter(c);
        ReadBack();
        break;
      case 1:
        // Field of view needs no target; moves on other channels are dropped until one has been
        // entered.
        if (c.channel == kFov || kind_ >= 0) StartMove(c);
        break;
      default: {
        if (kind_ < 0) break;
        // Types 2, 3 and 4 give bits 1, 2 and 4, so the type numbers and the flag values must stay
        // in step.
        const uint32_t bit = 1u << (c.type - 2);
        // Asking for the state already in force must not convert the channels again.
        if (bool(c.on) == bool(fixFlags_ & bit)) break;
        fixFlags_ ^= bit;
        if (c.type == 2) OnFollowChange();
        if (c.type == 3) OnYawModeChange();
        if (c.type == 4) OnLockChange();
        break;
      }
    }
  }
  queue_.clear();
  if (kind_ < 0) return;
  for (int i = 0; i < kChannels; ++i) StepMove(i);
  if (!Compute()) return;
  // Without apply, commands and curves still advance, but the camera, its cut mark and the blend
  // count stay untouched.
  if (apply) WriteResult();
}

}  // namespace BTL
