// The scripted fixed camera: a shot placed relative to a target (nothing, a
// unit with an optional bone, or a battle effect) whose six parameters
// (position offset, pitch, yaw, distance, roll, field of view) move towards
// new values by one of four curves. Commands are queued (at most 32) and
// applied at the next update, in order. The camera task keeps two: the
// unit focus and the script's fixed camera.
#pragma once
#include <cstdint>
#include <vector>

#include "battle/present/camera_movers.h"

namespace BTL {

class CBtlCameraMoveFixTask : public CBtlCameraMoveTask {
 public:
  static constexpr int kChannels = 6;
  static constexpr size_t kQueueMax = 32;
  enum Channel { kPosition, kPitch, kYaw, kDistance, kRoll, kFov };
  enum Curve : uint32_t { kIdle, kLinear, kApproach, kCubic };
  enum Kind : int32_t { kNone = 0, kUnit = 1, kEffect = 2 };
  // Fix flags.
  static constexpr uint32_t kFollow = 1u << 0;
  static constexpr uint32_t kYawRelative = 1u << 1;
  static constexpr uint32_t kLock = 1u << 2;
  static constexpr uint32_t kNoReverse = 1u << 3;
  static constexpr uint32_t kMirror = 1u << 4;
  static constexpr uint32_t kReversed = 1u << 5;
  static constexpr uint32_t kBlending = 1u << 6;

  struct ChannelState {
    Vec3 value{0, 0, 0}, start{0, 0, 0}, goal{0, 0, 0};  // scalars use x
    uint32_t curve = kIdle;
    uint32_t count = 0, length = 0;
    float rate = 0.0f, velocity = 0.0f;
    float a = 0.0f, b = 0.0f, c = 0.0f;
  };

  struct Command {
    uint32_t type = 0;  // 0 target, 1 move, 2 follow, 3 yaw mode, 4 lock
    // Target.
    uint32_t kind = 0, targetFlags = 0;
    int32_t unitId = 0;
    uint64_t effect = 0;
    int32_t bone = -1;
    uint32_t resolved = 0;
    Vec3 position{0, 0, 0};
    float facing = 0.0f;
    // Move.
    uint32_t channel = 0, moveFlags = 0, curve = 0;
    int32_t turnFlags = 0;
    float time = 0.0f;
    float values[5] = {};
    // Switches.
    uint32_t on = 0;
  };

  explicit CBtlCameraMoveFixTask(CBtlCameraTask* owner);
  bool IsActive() override { return holds_ != 0; }

  void Hold(int32_t owner, bool force);
  void Release(int32_t owner);
  void Reset();
  void StartBlend();
  // Queue operations; only while held, at most 32 waiting.
  bool SetFixTarget(int32_t kind, uint32_t targetFlags, int32_t unitId, uint64_t effect, int32_t bone);
  bool StartFixMove(int32_t channel, uint32_t moveFlags, int32_t curve, int32_t turnFlags, float time, float v1,
                    float v2, float v3, float v4, float v5);
  bool SetFixPos(bool on);
  bool SetFixRotY(bool on);
  bool SetFixLockCamera(bool on);
  bool CheckFixReverse() const { return (fixFlags_ & kReversed) != 0; }
  using CBtlCameraMoveTask::Update;
  void Update(bool apply);

  int32_t GetOwnerId() const { return owner_; }
  uint32_t GetHoldCount() const { return holds_; }
  uint32_t GetFixFlags() const { return fixFlags_; }
  int32_t GetTargetKind() const { return kind_; }
  size_t QueuedCommands() const { return queue_.size(); }
  const ChannelState& GetChannel(int c) const { return ch_[c]; }
  const Vec3& GetShotPoint() const { return shot_; }
  const Vec3& GetResultRotation() const { return rot_; }
  float GetResultDistance() const { return distance_; }
  float GetResultFov() const { return fov_; }
  uint32_t GetBlendCounter() const { return blend_; }

 private:
  bool Queue(const Command& c);
  bool Resolve(Command* c) const;
  bool ResolveNow(Vec3* position, float* facing) const;
  void Enter(const Command& c);
  void ReadBack();
  float RelativeYaw(float facing);
  void OnFollowChange();
  void OnYawModeChange();
  void OnLockChange();
  void StartMove(const Command& c);
  void StepMove(int c);
  bool Compute();
  void WriteResult();

  uint32_t fixFlags_ = 0;
  int32_t owner_ = 0;
  uint32_t holds_ = 0;
  int32_t kind_ = -1;
  int32_t unitId_ = 0;
  int32_t bone_ = -1;
  uint64_t effect_ = 0;
  std::vector<Command> queue_;
  ChannelState ch_[kChannels];
  Vec3 snapPosition_{0, 0, 0};
  float snapFacing_ = 0.0f;
  Vec3 shot_{0, 0, 0};
  Vec3 rot_{0, 0, 0};
  float distance_ = 0.0f;
  float fov_ = 45.0f;
  float yawOffset_ = 0.0f;
  Vec3 lockedEye_{0, 0, 0};
  uint32_t blend_ = 0;
};

}  // namespace BTL
