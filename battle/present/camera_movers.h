// The battle camera's movers: the base every mover shares, the automatic
// movers that frame a group (All, Auto, Multi, Target) or follow the player
// (Linear, Freerun, Lonely, Dynamic), and the set pieces (the opening, the
// menu hold, the result orbit, the extra camera) with the magic adjuster.
// An automatic mover computes a goal each frame and approaches it.
#pragma once
#include <cstdint>
#include <vector>

#include "battle/core/task.h"
#include "battle/present/camera_world.h"
#include "engine/math.h"

namespace BTL {

class CBtlCameraTask;

class CBtlCameraMoveTask : public CTask {
 public:
  explicit CBtlCameraMoveTask(CBtlCameraTask* owner);
  CBtlCameraTask* GetOwner() const;
  virtual bool IsActive() { return true; }
  virtual float GetAngle() { return 0.0f; }
};

// How an automatic mover approaches its goal.
struct ApproachRates {
  float lookRate, lookMin;
  float pitchRate, pitchMin;
  enum Yaw { kKeep, kSet, kWrapped, kPlain } yaw;
  float yawRate, yawMin;
  float distRate, distMin;
};

class CBtlCameraMoveAutoBase : public CBtlCameraMoveTask {
 public:
  explicit CBtlCameraMoveAutoBase(CBtlCameraTask* owner);
  void Update() override;
  const Vec3& GoalLook() const { return goalLook_; }
  const Vec3& GoalRot() const { return goalRot_; }
  float GoalDistance() const { return goalDistance_; }

 protected:
  // False when the goal cannot be computed: nothing is applied.
  virtual bool ComputeGoal() = 0;
  virtual void ApplyGoal() = 0;
  // The cut copies the goal (true), else nothing (false).
  bool ApplyCut();
  void ApplyRates(const ApproachRates& r, bool clearSide);

  Vec3 goalLook_{0, 0, 0};
  Vec3 goalRot_{0, 0, 0};
  float goalDistance_ = 0.0f;
};

// ---- group framing ----------------------------------------------------------------
class CBtlCameraMoveAllTask : public CBtlCameraMoveAutoBase {
 public:
  using CBtlCameraMoveAutoBase::CBtlCameraMoveAutoBase;
  float GetAngle() override { return 0.43633232f; }

 protected:
  bool ComputeGoal() override;
  void ApplyGoal() override;
  virtual float GoalYaw() const;
};

class CBtlCameraMoveAutoTask : public CBtlCameraMoveAllTask {
 public:
  using CBtlCameraMoveAllTask::CBtlCameraMoveAllTask;

 protected:
  void ApplyGoal() override;
  float GoalYaw() const override;
};

class CBtlCameraMoveMultiTask : public CBtlCameraMoveAutoBase {
 public:
  explicit CBtlCameraMoveMultiTask(CBtlCameraTask* owner);
  float GetAngle() override { return 0.43633232f; }
  uint32_t GetLevel() const { return level_; }

 protected:
  bool ComputeGoal() override;
  void ApplyGoal() override;

 private:
  uint32_t level_ = 0;
  uint32_t holdFlag_ = 0;
  uint32_t holdCounter_ = 0;
};

class CBtlCameraMoveTargetTask : public CBtlCameraMoveAutoBase {
 public:
  static constexpr int kRemembered = 32;
  using CBtlCameraMoveAutoBase::CBtlCameraMoveAutoBase;
  const int32_t* Remembered() const { return remembered_; }

 protected:
  bool ComputeGoal() override;
  void ApplyGoal() override;

 private:
  void Remember();
  int32_t remembered_[kRemembered] = {};
};

// ---- player movers ----------------------------------------------------------------
class CBtlCameraMoveLinearTask : public CBtlCameraMoveAutoBase {
 public:
  explicit CBtlCameraMoveLinearTask(CBtlCameraTask* owner);
  float GetAngle() override { return 0.05235988f; }
  uint32_t GetLevel() const { return level_; }

 protected:
  bool ComputeGoal() override;
  void ApplyGoal() override;

 private:
  uint32_t level_ = 0;
};

class CBtlCameraMoveFreerunTask : public CBtlCameraMoveAutoBase {
 public:
  using CBtlCameraMoveAutoBase::CBtlCameraMoveAutoBase;
  float GetAngle() override { return 0.43633232f; }

 protected:
  bool ComputeGoal() override;
  void ApplyGoal() override;
};

class CBtlCameraMoveLonelyTask : public CBtlCameraMoveAutoBase {
 public:
  using CBtlCameraMoveAutoBase::CBtlCameraMoveAutoBase;
  float GetAngle() override { return 0.2617994f; }

 protected:
  bool ComputeGoal() override;
  void ApplyGoal() override;
};

class CBtlCameraMoveDynamicTask : public CBtlCameraMoveAutoBase {
 public:
  CBtlCameraMoveDynamicTask(CBtlCameraTask* owner, int32_t unitId);
  int32_t GetFocusUnit() const { return focusUnit_; }
  float GetTurnDirection() const { return turn_; }
  uint32_t GetFrame() const { return frame_; }
  // Picks a unit of the camera unit list to follow (living, not an enemy,
  // not off-mode first; then the off-mode ones); 0 when none.
  void PickFocusUnit();

 protected:
  bool ComputeGoal() override;
  void ApplyGoal() override;

 private:
  uint32_t frame_ = 0;
  float turn_ = 1.0f;
  int32_t focusUnit_ = 0;
  uint32_t repick_ = 0;
};

// Draws a living unit of `ids` that is not an enemy, dropping the others as
// it goes; 0 when none (an empty list draws nothing).
int32_t PickLiveUnit(const int32_t* ids, int32_t count);

// ---- set pieces ---------------------------------------------------------------------
class CBtlCameraMoveStartTask : public CBtlCameraMoveTask {
 public:
  explicit CBtlCameraMoveStartTask(CBtlCameraTask* owner, int32_t variant = -1);
  bool IsActive() override { return frame_ <= length_; }
  void Update() override;
  int32_t GetVariant() const { return variant_; }
  uint32_t GetLength() const { return length_; }
  uint32_t GetFrame() const { return frame_; }

 private:
  void Set(float t);
  int32_t pad_ = -1;
  uint32_t frame_ = 0;
  int32_t variant_ = 0;
  uint32_t length_ = 160;
  Vec3 look_{0, 0, 0};
  Vec3 rot_{0, 0, 0};
  float distance_ = 1000.0f;
};

class CBtlCameraMoveMenuTask : public CBtlCameraMoveAutoBase {
 public:
  CBtlCameraMoveMenuTask(CBtlCameraTask* owner, float baseAngle);

 protected:
  bool ComputeGoal() override;
  void ApplyGoal() override;

 private:
  float base_;
  Vec3 look_, rot_;
  float distance_;
};

class CBtlCameraMoveResultTask : public CBtlCameraMoveTask {
 public:
  explicit CBtlCameraMoveResultTask(CBtlCameraTask* owner);
  void Update() override;
  void StartTurn() {
    if (speed_ == 0) speed_ = 2;
  }
  uint32_t GetSpeed() const { return speed_; }

 private:
  void Write();
  int32_t pad_ = -1;
  float pitch_, yaw_, roll_;
  uint32_t speed_ = 0;
};

class CBtlCameraMoveExtraTask : public CBtlCameraMoveAutoBase {
 public:
  using CBtlCameraMoveAutoBase::CBtlCameraMoveAutoBase;
  float GetAngle() override { return 0.34906584f; }
  bool IsMoving() const { return moving_ != 0; }

 protected:
  bool ComputeGoal() override;
  void ApplyGoal() override;

 private:
  uint32_t moving_ = 1;
};

class CBtlCameraMoveMagicTask : public CBtlCameraMoveTask {
 public:
  struct Entry {
    int32_t slot;
    float radius, pitch, distance;
    uint32_t active;
  };
  explicit CBtlCameraMoveMagicTask(CBtlCameraTask* owner);
  void Register(int32_t slot, float radius, float pitch, float distance);
  void Unregister(int32_t slot);
  void SetSuspended(bool on);
  bool IsSuspended() const { return suspended_ != 0; }
  void Apply();
  float GetPitchFloor() const { return pitchFloor_; }
  float GetDistanceFloor() const { return distanceFloor_; }
  const std::vector<Entry>& Entries() const { return entries_; }

 private:
  uint8_t suspended_ = 0;
  float pitchFloor_ = 0.0f;
  float distanceFloor_ = 0.0f;
  std::vector<Entry> entries_;
};

}  // namespace BTL
