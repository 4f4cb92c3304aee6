// Steering behaviours: seek, flee, arrive, evade and follow path summed into
// a steering force for one vehicle (a ControlUnit). The force persists from
// frame to frame; seek and arrive subtract the vehicle's velocity, so with
// weight 1 they replace the previous force by the desired velocity. Summing
// is weighted (cut to the maximum force afterwards) or prioritised (each
// behaviour gets what room the maximum force has left). A start ramp, a turn
// brake and damping then scale the horizontal components.
//
// Pursuit is an operation of its own that no summing method calls.
#pragma once
#include <cstdint>

#include "engine/math.h"
#include "field/npc/control_unit.h"
#include "field/npc/navigation.h"

class Steering {
 public:
  // Behaviour bits.
  static constexpr int kSeek = 0, kFlee = 1, kArrive = 2, kFollowPath = 4, kEvade = 6;
  // Summing methods.
  static constexpr int32_t kWeightedSum = 1, kPrioritized = 2, kZeroForce = 3;
  // Options.
  static constexpr uint32_t kRampAndTurnBrake = 1, kDamping = 2, kStopWhenFull = 4, kHorizontalPath = 1024;
  static constexpr int kWeightCount = 7;

  explicit Steering(ControlUnit* vehicle = nullptr) { Construct(vehicle); }
  Steering(const Steering&) = delete;
  Steering& operator=(const Steering&) = delete;
  ~Steering() { Destroy(); }

  void Construct(ControlUnit* vehicle);
  void Destroy() { path_.Destroy(); }
  // Every field back to its default: no vehicle, no path.
  void Init();

  // The force of this frame; (0, 0, 0) without a vehicle or while disabled
  // (the stored force then stays as it was).
  Vec3 Calculate();

  // bit -1 with on clears every behaviour.
  void SetBehaviour(int bit, bool on);
  // bit -1: true when no behaviour is on.
  bool IsBehaviourOn(int bit) const;
  uint32_t GetBehaviours() const { return behaviours_; }
  void SetOption(uint32_t mask, bool on) { options_ = on ? options_ | mask : options_ & ~mask; }
  bool TestOption(uint32_t mask) const { return (options_ & mask) != 0; }

  bool IsEnabled() const { return enabled_ != 0; }
  void SetEnabled(bool on) { enabled_ = on ? 1 : 0; }
  bool HasVehicle() const { return vehicle_ != nullptr; }
  ControlUnit* GetVehicle() const { return vehicle_; }
  void SetVehicle(ControlUnit* vehicle) { vehicle_ = vehicle; }
  int32_t GetSummingMethod() const { return method_; }
  void SetSummingMethod(int32_t method) { method_ = method; }
  const Vec3& GetForce() const { return force_; }
  void ResetForce() { force_ = {0.0f, 0.0f, 0.0f}; }
  const Vec3& GetTarget() const { return target_; }
  void SetTarget(const Vec3& p) { target_ = p; }
  // Index 0 or 1; others give null and change nothing.
  ControlUnit* GetAgent(int i) const { return i == 0 || i == 1 ? agents_[i] : nullptr; }
  void SetAgent(int i, ControlUnit* agent) {
    if (i == 0 || i == 1) agents_[i] = agent;
  }
  float GetWaypointTolerance() const { return waypointTolerance_; }
  void SetWaypointTolerance(float t) { waypointTolerance_ = t; }
  int32_t GetDeceleration() const { return deceleration_; }
  void SetDeceleration(int32_t d) { deceleration_ = d; }
  const Vec3& GetOffset() const { return offset_; }
  void SetOffset(const Vec3& v) { offset_ = v; }
  // Index 0 to 6; others give 0 and change nothing.
  float GetWeight(int i) const { return i >= 0 && i < kWeightCount ? weights_[i] : 0.0f; }
  void SetWeight(int i, float w) {
    if (i >= 0 && i < kWeightCount) weights_[i] = w;
  }
  float GetTurnThreshold() const { return turnThreshold_; }
  void SetTurnThreshold(float t) { turnThreshold_ = t; }
  int32_t GetRampFrames() const { return rampFrames_; }
  void SetRampFrames(int32_t n) { rampFrames_ = n < 0 ? 0 : n; }
  int32_t GetTurnFrames() const { return turnFrames_; }
  void SetTurnFrames(int32_t n) { turnFrames_ = n < 0 ? 0 : n; }

  NavPath& GetPath() { return path_; }
  const NavPath& GetPath() const { return path_; }
  bool HasPath() const { return vehicle_ != nullptr && path_.IsValid(); }
  // A loop restarts at the first point; otherwise the path ends at its last.
  bool SetPath(const Vec3* points, int32_t n, bool loop) { return path_.Set(points, n, loop); }
  void ClearPath() { path_.Reset(); }
  // False without a valid path; else the current waypoint (when out is given).
  bool GetWaypoint(Vec3* out) const;

  // The behaviours, for the vehicle as it stands. Each needs a vehicle and
  // gives (0, 0, 0) without one.
  Vec3 Seek(const Vec3& p) const;
  Vec3 Flee(const Vec3& p) const;
  Vec3 Arrive(const Vec3& p, int32_t deceleration) const;
  Vec3 Evade(const ControlUnit& agent) const;
  Vec3 Pursuit(const ControlUnit& agent) const;
  // Advances the path when the waypoint is reached this frame.
  Vec3 FollowPath();

  // Adds as much of `add` as the maximum force leaves room for; false when
  // there is none.
  bool AccumulateForce(Vec3* running, const Vec3& add) const;

 private:
  void CalculateWeightedSum();
  void CalculatePrioritized();
  void ApplyRampAndTurnBrake();
  void ApplyDamping();

  uint8_t enabled_ = 1;
  int32_t method_ = 0;
  uint32_t behaviours_ = 0;
  uint32_t options_ = 0;
  ControlUnit* vehicle_ = nullptr;
  Vec3 force_{};
  Vec3 target_{};
  float waypointTolerance_ = 0.0f;
  int32_t deceleration_ = 2;
  Vec3 offset_{};
  NavPath path_;
  Vec3 sparePoint_{};
  ControlUnit* agents_[2] = {nullptr, nullptr};
  float weights_[kWeightCount] = {1, 1, 1, 1, 1, 1, 1};
  float turnThreshold_ = 0.10471976f;
  int32_t rampFrames_ = 12;
  int32_t turnFrames_ = 180;
};
