// The move of one battle effect's object: a straight or curved flight with
// speed, acceleration, gravity and homing; following the camera, another
// effect or a unit; or standing where a ray from another effect meets the
// ground. A child task of its effect, driven by the effect's frame update;
// it writes the object's world matrix.
#pragma once
#include <cstdint>

#include "battle/core/task.h"
#include "engine/math.h"

namespace BTL {

class CBtlEffectTask;

// Call Start once before Step is expected to move anything. The object's matrix is not kept here:
// Step asks the effect for it each time and gives up for that frame if there is none.
class CBtlEffectMoveTask : public CTask {
 public:
  // Start acts on the first of kLinear, kFollow and kGround that is set, while Step runs each one
  // that is set. Bits 27 to 29 have no names here and hold the billboard type.
  enum : uint32_t {
    kLinear = 1u << 0,
    kDirectionFromStart = 1u << 1,
    kTurnObject = 1u << 2,
    kFollow = 1u << 3,
    kRestart = 1u << 4,
    kFollowThenFly = 1u << 5,
    kGround = 1u << 6,
    // For a flight, drops the rotation and scale of the starting matrix; its position is still
    // taken.
    kStartIdentity = 1u << 7,
    kBillboardAfter = 1u << 30,
    kKilledByDestroy = 1u << 31,
  };
  // kFollowCamera is tested before kFollowEffect, and with neither set a unit is followed. The
  // keep bits choose what is passed on from the followed frame.
  enum : uint32_t {
    kKeepX = 1u << 0,
    kKeepY = 1u << 1,
    kKeepZ = 1u << 2,
    kKeepRotation = 1u << 3,
    kFollowPart = 1u << 28,
    kFollowEffect = 1u << 29,
    kFollowCamera = 1u << 30,
    kFollowBone = 1u << 31,
  };

  explicit CBtlEffectMoveTask(CBtlEffectTask* effect);

  void Start(Matrix4* m);
  // One frame of the move (from the effect's frame update, not the task
  // tree's phases).
  void Step();
  bool IsStarted() const { return started_ != 0; }
  uint32_t GetFrame() const { return frame_; }

  // Resets keepRunning_ from the kFollow bit, so a call to SetKeepRunning has to come after this
  // one to last.
  void SetMode(uint32_t mode) {
    mode_ = mode;
    keepRunning_ = (mode & (1u << 3)) ? 1 : 0;
  }
  uint32_t GetMode() const { return mode_; }
  void SetBaseMatrix(const Matrix4& b) { base_ = b; }
  void SetDirection(const Vec3& d) { direction_ = d; }
  const Vec3& GetDirection() const { return direction_; }
  const Vec3& GetPosition() const { return position_; }
  float GetSpeed() const { return speed_; }
  void SetSpeed(float v) { speed_ = v > 0.0f ? v : 0.0f; }
  void SetAcceleration(float v) { acceleration_ = v; }
  void SetVerticalAcceleration(float v) { verticalAcceleration_ = v; }
  void SetSpeedLimit(float v) { speedLimit_ = v > 0.0f ? v : 0.0f; }
  // Counts from the present frame_, and 0 means no end. Called with 3 at frame_ 10 it stores 13:
  // the steps at 10, 11 and 12 still fly, then kLinear is cleared.
  void SetLinearEnd(int32_t frames) { linearEnd_ = frames ? int32_t(frame_) + frames : 0; }
  void SetTurn(const Vec3& t) { turn_ = t; }
  void SetFollowFlags(uint32_t f) { followFlags_ = f; }
  void SetFollowUnit(int32_t u) { followUnit_ = u; }
  void SetFollowEffect(uint64_t h) { followEffect_ = h; }
  void SetFollowBone(int32_t bone) { followBone_ = bone; }
  void SetFollowPartBone(int32_t bone) { followPartBone_ = bone; }
  int32_t GetFollowBone() const { return followBone_; }
  uint32_t GetFollowFlags() const { return followFlags_; }
  void SetFollowEnd(int32_t frames) { followEnd_ = frames ? int32_t(frame_) + frames : 0; }
  void AddHomingFlags(uint32_t f) { homingFlags_ |= f; }
  void SetHomingUnit(int32_t u) { homingUnit_ = u; }
  // The limit and the turn step both start at 0, so AddHomingFlags alone turns nothing.
  void SetHomingAngleLimit(float v) { homingLimit_ = v > 0.0f ? v : 0.0f; }
  void SetHomingTurnStep(float v) { homingStep_ = v > 0.0f ? v : 0.0f; }
  void SetHomingDuration(int32_t frames) {
    homingDuration_ = frames;
    homingStart_ = int32_t(frame_);
  }
  void SetGroundSource(uint64_t h) { groundSource_ = h; }
  void SetGroundAxis(const Vec3& a) { groundAxis_ = a; }
  void SetKeepRunning(bool on) { keepRunning_ = on ? 1 : 0; }

 private:
  void Linear(Matrix4* m);
  void Follow(Matrix4* m, bool noHoming);
  void Ground(Matrix4* m);
  void HomeStartMatrix();
  bool HomingAim(Vec3* aim) const;
  int32_t BillboardType() const;

  CBtlEffectTask* effect_;
  uint32_t started_ = 0;
  uint32_t keepRunning_ = 0;
  uint32_t billboardDone_ = 0;
  // Holds no translation during a flight, but the full starting pose when following or on the
  // ground.
  Matrix4 start_{};
  Matrix4 base_{};
  uint32_t mode_ = 0;
  uint32_t frame_ = 0;
  Vec3 position_{0, 0, 0};
  // The heading that kTurnObject measures the object's turn against; set by Start under
  // kDirectionFromStart.
  Vec3 reference_{1, 0, 0};
  Vec3 direction_{1, 0, 0};
  float speed_ = 0.0f;
  float acceleration_ = 0.0f;
  float verticalAcceleration_ = 0.0f;
  float speedLimit_ = 0.0f;
  int32_t linearEnd_ = 0;
  Vec3 turn_{0, 0, 0};
  uint32_t followFlags_ = 0;
  int32_t followUnit_ = 0;
  uint64_t followEffect_ = 0;
  int32_t followEnd_ = 0;
  int32_t followBone_ = 0;
  int32_t followPartBone_ = 0;
  uint32_t homingFlags_ = 0;
  int32_t homingUnit_ = 0;
  float homingLimit_ = 0.0f;
  float homingStep_ = 0.0f;
  int32_t homingStart_ = 0;
  int32_t homingDuration_ = 0;
  uint64_t groundSource_ = 0;
  Vec3 groundAxis_{1, 0, 0};
};

}  // namespace BTL
