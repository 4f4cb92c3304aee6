/*
 * Turns the behaviours switched on for a vehicle into one steering force. Calculate lets the
 * chosen method combine the forces of the single behaviours, by weighted sum or by priority within
 * a limit, and then optionally weakens the x and z parts for starting, turning and damping. The
 * behaviours share one target point, and evading reads the first agent slot. Following the path
 * also moves the path on, so each call of Calculate can change state and is meant to stand for one
 * frame. Without a vehicle the force is zero.
 */
#include "field/npc/steering.h"

#include <algorithm>
#include <cmath>

namespace {

// One frame at 60 frames per second, in seconds.
constexpr float kFrameTime = 0.016666668f;

Vec3 Sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Add(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 Scale(const Vec3& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float Length(const Vec3& a) { return Vec3Length(&a); }
Vec3 Normalized(const Vec3& a) {
  Vec3 out;
  Vec3Normalize(&out, &a);
  return out;
}

}  // namespace

void Steering::Construct(ControlUnit* vehicle) {
  path_.Init();
  Init();
  // Set last, because Init clears the vehicle.
  vehicle_ = vehicle;
}

void Steering::Init() {
  enabled_ = 1;
  method_ = 0;
  behaviours_ = 0;
  options_ = 0;
  vehicle_ = nullptr;
  force_ = {};
  target_ = {};
  waypointTolerance_ = 0.0f;
  deceleration_ = 2;
  offset_ = {};
  path_.Reset();
  sparePoint_ = {};
  agents_[0] = agents_[1] = nullptr;
  std::fill(std::begin(weights_), std::end(weights_), 1.0f);
  turnThreshold_ = 0.10471976f;
  rampFrames_ = 12;
  turnFrames_ = 180;
}

// Bit -1 stands for "no behaviour": switching it on clears them all, switching it off changes
// nothing. Other values outside 0 to 31 are ignored, since such a shift would be undefined.
void Steering::SetBehaviour(int bit, bool on) {
  if (bit == -1) {
    if (on) behaviours_ = 0;
    return;
  }
  if (bit < 0 || bit > 31) return;
  behaviours_ = on ? behaviours_ | (1u << bit) : behaviours_ & ~(1u << bit);
}

bool Steering::IsBehaviourOn(int bit) const {
  if (bit == -1) return behaviours_ == 0;
  if (bit < 0 || bit > 31) return false;
  return (behaviours_ & (1u << bit)) != 0;
}

bool Steering::GetWaypoint(Vec3* out) const {
  // A null out is allowed, for callers that only ask whether there is a waypoint.
  if (!path_.IsValid()) return false;
  if (out) *out = path_.GetCurrent();
  return true;
}

// The force is the wanted velocity, GetParamB long and towards the point, minus the present one.
// With GetParamB 5, a velocity of 3 along z and the point ahead on z, it is 2 along z.
Vec3 Steering::Seek(const Vec3& p) const {
  if (!vehicle_) return {};
  const Vec3 desired = Scale(Normalized(Sub(p, *vehicle_->GetPosition())), vehicle_->GetParamB());
  return Sub(desired, *vehicle_->GetVelocity());
}

Vec3 Steering::Flee(const Vec3& p) const {
  if (!vehicle_) return {};
  const Vec3 desired = Scale(Normalized(Sub(*vehicle_->GetPosition(), p)), vehicle_->GetParamB());
  return Sub(desired, *vehicle_->GetVelocity());
}

// The wanted speed falls with the distance and is capped by GetSpeed. With deceleration 2 and
// GetSpeed 4, a distance of 3 gives 3 / 0.6 = 5, cut to 4, and a distance of 1.2 gives 2.
Vec3 Steering::Arrive(const Vec3& p, int32_t deceleration) const {
  if (!vehicle_) return {};
  const Vec3 toTarget = Sub(p, *vehicle_->GetPosition());
  const float d = Length(toTarget);
  // Guards the division by d below; written this way it also stops a NaN distance.
  if (!(d > 0.0f)) return {};
  // A deceleration of 0 asks for no slowing: the vehicle's own speed.
  const float brake = float(deceleration) * 0.3f;
  // Infinity makes the next line choose the vehicle's own speed and avoids dividing by zero.
  float speed = brake != 0.0f ? d / brake : INFINITY;
  speed = std::min(speed, vehicle_->GetSpeed());
  return Sub(Scale(toTarget, speed / d), *vehicle_->GetVelocity());
}

Vec3 Steering::Evade(const ControlUnit& agent) const {
  if (!vehicle_) return {};
  const Vec3& pos = *vehicle_->GetPosition();
  const Vec3 toAgent = Sub(*agent.GetPosition(), pos);
  // Squared distance: agents more than 100 units away are ignored.
  if (Vec3LengthSq(&toAgent) > 10000.0f) return {};
  const float maxSpeed = vehicle_->GetParamB();
  // Without a speed the flight is -velocity whatever the prediction.
  const float lookAhead = (maxSpeed != 0.0f ? Length(toAgent) / maxSpeed : 0.0f) + agent.GetSpeed();
  const Vec3 predicted = Add(*agent.GetPosition(), Scale(*agent.GetVelocity(), lookAhead));
  return Sub(Scale(Normalized(Sub(pos, predicted)), maxSpeed), *vehicle_->GetVelocity());
}

Vec3 Steering::Pursuit(const ControlUnit& agent) const {
  if (!vehicle_) return {};
  const Vec3 toAgent = Sub(*agent.GetPosition(), *vehicle_->GetPosition());
  const float ahead = Vec3Dot(&toAgent, agent.GetHeading());
  const float facing = Vec3Dot(vehicle_->GetHeading(), agent.GetHeading());
  if (ahead > 0.0f && facing < -0.95f) return Seek(*agent.GetPosition());
  const float closing = vehicle_->GetParamB() + vehicle_->GetSpeed();
  // The agent's place is predicted further ahead the longer the chase: distance 30 with GetParamB
  // 8 and speed 2 looks 3 ahead. Two zero speeds mean no prediction.
  const float lookAhead = closing != 0.0f ? Length(toAgent) / closing : 0.0f;
  return Seek(Add(*agent.GetPosition(), Scale(*agent.GetVelocity(), lookAhead)));
}

Vec3 Steering::FollowPath() {
  if (!vehicle_ || !path_.IsValid()) return {};
  // Read before Advance, so the frame that reaches a waypoint still steers towards it and the next
  // one takes the new waypoint.
  const Vec3 w = path_.GetCurrent();
  const Vec3 d = Sub(w, *vehicle_->GetPosition());
  // With the option, height is left out, so a waypoint above or below the vehicle can still be
  // reached.
  const float dist = TestOption(kHorizontalPath) ? std::sqrt(d.x * d.x + d.z * d.z) : Length(d);
  const float step = vehicle_->GetSpeed() * kFrameTime;
  // Reached when two frame steps plus the tolerance cover the distance: with a step of 1 and a
  // tolerance of 0.5, from 2.5 on.
  if (step >= dist - step - waypointTolerance_) path_.Advance();
  return Seek(w);
}

bool Steering::AccumulateForce(Vec3* running, const Vec3& add) const {
  // GetParamC is the limit on the force's length. With a limit of 10 and 7 already used, an
  // addition of length 5 is shortened to 3. That call still returns true; false comes only when
  // nothing was left to begin with.
  const float remaining = vehicle_->GetParamC() - Length(*running);
  if (!(remaining > 0.0f)) return false;
  if (Length(add) < remaining)
    *running = Add(*running, add);
  else
    *running = Add(*running, Scale(Normalized(add), remaining));
  return true;
}

void Steering::CalculateWeightedSum() {
  const auto add = [this](int bit, const Vec3& f) { force_ = Add(force_, Scale(f, weights_[bit])); };
  if (IsBehaviourOn(kEvade) && agents_[0]) add(kEvade, Evade(*agents_[0]));
  if (IsBehaviourOn(kSeek)) add(kSeek, Seek(target_));
  if (IsBehaviourOn(kFlee)) add(kFlee, Flee(target_));
  if (IsBehaviourOn(kArrive)) add(kArrive, Arrive(target_, deceleration_));
  if (IsBehaviourOn(kFollowPath)) add(kFollowPath, FollowPath());
  const float maxForce = vehicle_->GetParamC();
  const float length = Length(force_);
  // The limit applies to the finished sum, so a strong behaviour shrinks the share of the weaker
  // ones instead of shutting them out.
  if (length > maxForce) force_ = Scale(Normalized(force_), maxForce);
}

void Steering::CalculatePrioritized() {
  // Each behaviour in priority order; false from a full force stops the
  // rest when the option asks for it.
  const auto take = [this](int bit, const Vec3& f) {
    // Without kStopWhenFull the later behaviours are still evaluated though they can add nothing,
    // so FollowPath keeps advancing the path; with it, a full force can leave the path where it
    // is.
    return AccumulateForce(&force_, Scale(f, weights_[bit])) || !TestOption(kStopWhenFull);
  };
  if (IsBehaviourOn(kEvade) && agents_[0] && !take(kEvade, Evade(*agents_[0]))) return;
  if (IsBehaviourOn(kFlee) && !take(kFlee, Flee(target_))) return;
  if (IsBehaviourOn(kSeek) && !take(kSeek, Seek(target_))) return;
  if (IsBehaviourOn(kArrive) && !take(kArrive, Arrive(target_, deceleration_))) return;
  if (IsBehaviourOn(kFollowPath)) take(kFollowPath, FollowPath());
}

void Steering::ApplyRampAndTurnBrake() {
  if (!(vehicle_->GetSpeed() > 0.0f)) return;
  const int32_t frames = vehicle_->GetIntParam();
  const float facing = vehicle_->GetAngleX();
  const float targetFacing = vehicle_->GetAngleY();
  // Eases the start with a quarter sine: of 12 ramp frames, frame 0 gives no force and frame 6
  // about 0.71 of it. The test for a positive rampFrames_ also guards the division.
  if (rampFrames_ > 0 && frames < rampFrames_) {
    const float g = FastSin(float(frames) * kHalfPi / float(rampFrames_));
    force_.x *= g;
    force_.z *= g;
  }
  if (std::fabs(targetFacing - facing) > turnThreshold_) {
    const float brake = vehicle_->GetMaxTurnRate();
    force_.x *= brake;
    force_.z *= brake;
  }
}

void Steering::ApplyDamping() {
  const float d = vehicle_->GetParamD();
  if (!(d > 0.0f)) return;
  // A damping of 0.25 keeps 0.75 of the force; values above 1 count as 1, so the force stops at
  // zero and never reverses.
  const float keep = 1.0f - std::min(1.0f, d);
  force_.x *= keep;
  force_.z *= keep;
}

Vec3 Steering::Calculate() {
  if (!vehicle_ || !enabled_) return {};
  switch (method_) {
    case kWeightedSum: CalculateWeightedSum(); break;
    case kPrioritized: CalculatePrioritized(); break;
    default:  // 3 and every unknown method: no force
      force_ = {};
      break;
  }
  if (TestOption(kRampAndTurnBrake)) ApplyRampAndTurnBrake();
  if (TestOption(kDamping)) ApplyDamping();
  return force_;
}
