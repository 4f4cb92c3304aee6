// The look-at controller's steps: eye morphs, bone turns from the last
// angles, then new angles towards the target (or back to rest), shared out
// and limited.
#include "gfx/render/look_at.h"

#include <algorithm>
#include <cmath>

#include "gfx/model/look_at.h"
#include "gfx/model/morph_target_set.h"
#include "gfx/model/skeleton.h"

namespace {
// Largest angle, in radians, that still counts as being at rest.
constexpr float kRest = 0.0001f;

// The model set keeps the controller's state in its solver record: its
// "active" is the controller's needs-update switch, its target switch the
// controller's active one. The record's eye tracks (part 0's morph targets)
// take the eye weights under its four eye-track ids.
class EyeTracks final : public LookAtMorphs {
 public:
  // The set is borrowed and must outlive this object, which SolverUpdate creates anew for each
  // step.
  explicit EyeTracks(TrackSet3* set) : set_(set) {}
  void SetByName(uint32_t name, float value, float blend) override { set_->SetWeightByName(name, value, blend); }

 private:
  TrackSet3* set_;
};

// Copies the record into a temporary controller. `morphs` stays null here; SolverUpdate binds it
// when the record has eye tracks.
LookAtController FromSolver(const LookAtSolver& s) {
  LookAtController c;
  c.initialised = s.initialised != 0;
  c.skeleton = s.skeleton;
  std::copy(s.chain, s.chain + 3, c.bones);
  c.active = s.targetActive != 0;
  c.needsUpdate = s.active != 0;
  c.target = s.target;
  c.headOffset = s.eyeHeight;
  c.shareBlend = s.shareRate;
  c.eyeAngle = s.eyeRange;
  for (int k = 0; k < LookAtController::kElements; ++k) {
    c.rates[k] = s.gain[k];
    c.maxSteps[k] = s.maxStep[k];
    c.yawLimits[k] = s.yawLimit[k];
    c.upLimits[k] = s.upLimit[k];
    c.downLimits[k] = s.downLimit[k];
    c.yaws[k] = s.yaw[k];
    c.pitches[k] = s.pitch[k];
  }
  std::copy(s.saved, s.saved + 3, c.baseRotations);
  return c;
}

void SolverUpdate(LookAtSolver* s, const Matrix4& world, float dt) {
  LookAtController c = FromSolver(*s);
  EyeTracks eyes(s->eyeTracks);
  if (s->eyeTracks) {
    c.morphs = &eyes;
    for (int k = 0; k < 4; ++k) c.morphNames[k] = uint32_t(s->eyeIds[k]);
  }
  c.Update(world, dt);
  // Only what Update changes goes back to the record: the switch, the angles and the saved
  // rotations. Without this the temporary controller's progress would be lost after each step.
  s->active = c.needsUpdate ? 1 : 0;
  std::copy(c.yaws, c.yaws + LookAtController::kElements, s->yaw);
  std::copy(c.pitches, c.pitches + LookAtController::kElements, s->pitch);
  std::copy(c.baseRotations, c.baseRotations + 3, s->saved);
}

void SolverRestore(LookAtSolver* s) { FromSolver(*s).RestoreBones(); }
}  // namespace

void InstallLookAtSolverHooks() { SetLookAtSolverHooks(LookAtSolverHooks{&SolverUpdate, &SolverRestore}); }

// `initialised` turns true only at the end, so a missing skeleton, head bone, parent or
// grandparent leaves Update and RestoreBones doing nothing.
void LookAtController::Init(Skeleton* sk, uint32_t headBoneId, LookAtMorphs* m, const uint32_t* names) {
  initialised = false;
  skeleton = sk;
  if (!sk) return;
  bones[0] = sk->FindBone(headBoneId, -1);
  bones[1] = bones[0] < 0 ? -1 : sk->GetBoneParent(bones[0]);
  bones[2] = bones[1] < 0 ? -1 : sk->GetBoneParent(bones[1]);
  if (bones[0] < 0 || bones[1] < 0 || bones[2] < 0) return;
  morphs = m;
  if (m && names) std::copy(names, names + 4, morphNames);
  active = needsUpdate = false;
  target = {0, 0, 0};
  const float defaults[23] = {10.0f,    0.1f,     kPi / 3,  0.15f,    kPi / 64, kPi / 8, kPi / 16, kPi / 16,
                              0.01f,    kPi / 64, kPi / 16, kPi / 32, kPi / 32, 0.01f,   kPi / 64, kPi / 16,
                              kPi / 32, kPi / 32, 0.3f,     kPi / 64, kPi / 4,  kPi / 8, kPi / 8};
  SetParams(defaults);
  Reset();
  initialised = true;
}

// Forgets the turn but leaves `active` alone, so a controller that is still looking starts again
// from zero at the next Update. The bones are not touched.
void LookAtController::Reset() {
  needsUpdate = false;
  std::fill(yaws, yaws + kElements, 0.0f);
  std::fill(pitches, pitches + kElements, 0.0f);
}

void LookAtController::SetParams(const float v[23]) {
  headOffset = v[0];
  shareBlend = v[1];
  eyeAngle = v[2];
  for (int k = 0; k < kElements; ++k) {
    const float* e = v + 3 + k * 5;
    rates[k] = e[0];
    maxSteps[k] = e[1];
    yawLimits[k] = e[2];
    upLimits[k] = e[3];
    downLimits[k] = e[4];
  }
}

void LookAtController::Update(const Matrix4& world, float dt) {
  if (active) needsUpdate = true;
  if (!initialised || !needsUpdate) return;

  // Each element's share of the turn is its limit over the sum of limits. The default yaw limits
  // pi/8, pi/16, pi/16 and pi/4 add up to pi/2 and give 0.25, 0.125, 0.125 and 0.5. Limits that
  // add up to 0 give zero shares instead of a division by 0.
  float wy[kElements], wp[kElements], yawSum = 0, pitchSum = 0;
  for (int k = 0; k < kElements; ++k) {
    yawSum += yawLimits[k];
    pitchSum += (upLimits[k] + downLimits[k]) / 2;
  }
  for (int k = 0; k < kElements; ++k) {
    wy[k] = yawSum != 0 ? yawLimits[k] / yawSum : 0;
    wp[k] = pitchSum != 0 ? (upLimits[k] + downLimits[k]) / 2 / pitchSum : 0;
  }

  if (morphs) {
    // The eye angles become fractions of `eyeAngle`, shortened to length 1 if longer. Each sign
    // has its own morph and the opposite one gets 0: a yaw of 0.5 with `eyeAngle` pi/3 sets name 1
    // to about 0.48 and name 0 to 0.
    float m = eyeAngle != 0 ? yaws[3] / eyeAngle : 0, l = eyeAngle != 0 ? pitches[3] / eyeAngle : 0;
    const float len = std::sqrt(m * m + l * l);
    if (len > 1) m /= len, l /= len;
    morphs->SetByName(morphNames[1], std::max(m, 0.0f), 1.0f);
    morphs->SetByName(morphNames[0], std::max(-m, 0.0f), 1.0f);
    morphs->SetByName(morphNames[2], std::max(l, 0.0f), 1.0f);
    morphs->SetByName(morphNames[3], std::max(-l, 0.0f), 1.0f);
  }

  // Saved before any bone is turned, for RestoreBones. The bones must be restored or posed afresh
  // before the next Update, or the turned rotations would be taken as the base and the turn would
  // pile up.
  for (int k = 0; k < 3; ++k) skeleton->GetBoneLocalRotation(&baseRotations[k], bones[k]);
  for (int k = 0; k < 3; ++k) {
    const Quat qy = {0, std::sin(yaws[k] / 2), 0, std::cos(yaws[k] / 2)};
    const Quat qp = {std::sin(pitches[k] / 2), 0, 0, std::cos(pitches[k] / 2)};
    Quat turn, rotation;
    QuatMultiply(&turn, &qp, &qy);
    QuatMultiply(&rotation, &turn, &baseRotations[k]);
    skeleton->SetBoneLocalRotation(bones[k], rotation, 1.0f);
  }
  // The head matrix read below has to include the turns just set.
  skeleton->ResolveDirtyBones(8);

  // With dt 0 the current angles are still applied to bones and morphs, but they do not advance.
  if (!(dt > 0)) return;
  const float s = dt * 60.0f;

  float yawError, pitchError;
  if (active) {
    Matrix4 offset, head, local, h, inverse;
    MtxTranslation(&offset, 0, headOffset, 0);
    skeleton->GetBoneMatrix(&head, bones[0]);
    MtxMultiply(&local, &offset, &head);
    MtxMultiply(&h, &local, &world);
    MtxInverse(&inverse, &h);
    Vec3 t;
    Vec3TransformCoord(&t, &target, &inverse);
    // In head space -z is straight ahead, so a target at x = -1000, z = 0 gives a yaw of pi/2. The
    // head matrix already holds the three bone turns, so only the eyes' own angle is subtracted.
    yawError = std::atan2(-t.x, -t.z) - yaws[3];
    pitchError = std::atan2(t.y, std::sqrt(t.x * t.x + t.z * t.z)) - pitches[3];
  } else {
    // Not looking, the error is the whole remaining turn with its sign reversed, which drives the
    // sum back to 0.
    yawError = -(yaws[0] + yaws[1] + yaws[2] + yaws[3]);
    pitchError = -(pitches[0] + pitches[1] + pitches[2]) - pitches[3];
  }

  for (int k = 0; k < kElements; ++k) {
    float dy = rates[k] * yawError, dp = rates[k] * pitchError;
    const float len = std::sqrt(dy * dy + dp * dp);
    // Yaw and pitch are scaled together, so the limit shortens the step without changing its
    // direction. It holds per 1/60 s, as `s` is applied afterwards: a yaw error of pi/2 at rate
    // 0.3 asks for 0.47 and is cut to pi/64, about 0.049.
    if (len > maxSteps[k] && len > 0) {
      dy *= maxSteps[k] / len;
      dp *= maxSteps[k] / len;
    }
    yaws[k] += dy * s;
    pitches[k] += dp * s;
  }

  float y = 0, p = 0;
  // The totals are taken before any angle is moved. Shares that add up to 1 then only shift the
  // turn between elements and keep its sum, closing a tenth of each gap per 1/60 s at the default
  // blend.
  for (int k = 0; k < kElements; ++k) y += yaws[k], p += pitches[k];
  for (int k = 0; k < kElements; ++k) {
    yaws[k] += (wy[k] * y - yaws[k]) * shareBlend * s;
    pitches[k] += (wp[k] * p - pitches[k]) * shareBlend * s;
  }

  bool rest = true;
  for (int k = 0; k < kElements; ++k) {
    yaws[k] = std::clamp(yaws[k], -yawLimits[k], yawLimits[k]);
    // Downward pitch is negative, so the down limit is the lower bound.
    pitches[k] = std::clamp(pitches[k], -downLimits[k], upLimits[k]);
    rest = rest && std::fabs(yaws[k]) <= kRest && std::fabs(pitches[k]) <= kRest;
  }
  // While active, the controller keeps running even with every angle at rest, as when the target
  // is straight ahead.
  if (!active && rest) needsUpdate = false;
}

void LookAtController::RestoreBones() {
  if (!initialised || !needsUpdate) return;
  for (int k = 0; k < 3; ++k) skeleton->BlendBoneRotation(bones[k], baseRotations[k], 1.0f);
}
