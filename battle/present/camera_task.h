// The battle camera task: the one battle task that owns the battle's view.
// Each frame it picks a camera mode from the battle situation, lets that
// mode's mover steer the look-at point, rotation and distance towards its
// goal, derives the eye (kept inside the arena and above the ground) and
// writes the named camera "BtlMainCamera". It also owns the focus and fix
// movers of the scripted fixed camera, the magic adjuster and the quakes,
// and carries the operations the battle flow and battle scripts call.
#pragma once
#include <cstdint>
#include <vector>

#include "battle/core/task.h"
#include "engine/math.h"
#include "engine/task.h"

namespace BTL {

enum class CameraMode : int32_t {
  None = 0,
  Start = 1,
  Linear = 2,
  Freerun = 3,
  Lonely = 4,
  Multi = 5,
  Dynamic = 6,
  Auto = 7,
  All = 8,
  Target = 9,
  Menu = 10,
  Fix = 11,
  Result = 12,
  Extra = 13,
};

class CBtlCameraMoveTask;
class CBtlCameraMoveFixTask;
class CBtlCameraMoveMagicTask;
class CBtlCameraQuakeTask;

// Camera flag bits.
namespace camflag {
constexpr uint32_t kCut = 1u << 0;
constexpr uint32_t kOpening = 1u << 1;
constexpr uint32_t kFocus = 1u << 2;
constexpr uint32_t kFix = 1u << 3;
constexpr uint32_t kResult = 1u << 5;
constexpr uint32_t kEnding = 1u << 6;
constexpr uint32_t kTurnWindow = 1u << 7;
constexpr uint32_t kFixNoBlend = 1u << 8;
constexpr uint32_t kExtra = 1u << 9;
constexpr uint32_t kConfigPitch = 1u << 26;
constexpr uint32_t kConfigDistance = 1u << 27;
constexpr uint32_t kQuakeOffset = 1u << 28;
constexpr uint32_t kPaused = 1u << 29;
constexpr uint32_t kOff = 1u << 30;
constexpr uint32_t kEyeDirty = 1u << 31;
}  // namespace camflag

class CBtlCameraTask : public CTask {
 public:
  explicit CBtlCameraTask(CTask* parent);
  ~CBtlCameraTask() override;

  // Task phases: mode choice (phase 1 before and after the children) and the
  // turn window and view (phase 3 before and after).
  void Prepare() override { SelectMode(); }
  void PreparePost() override { WatchPlayerTarget(); }
  void Update() override { CountTurnWindow(); }
  void UpdatePost() override { ApplyView(); }

  void SelectMode();
  void WatchPlayerTarget();
  void CountTurnWindow();
  void ApplyView();
  void ChangeMode(CameraMode mode);
  // The two scheduler steps (priority 21 on queue 1).
  void FixCameraUpdate();
  void PreCameraUpdate();

  // Battle flow.
  void StartOpening();
  bool IsOpening() const { return (flags_ & camflag::kOpening) != 0; }
  void StartEnding();
  void StartResult();
  void StartResultTurn();
  void StartWinnerCamera(int32_t unitId);
  void SetActive(bool on);
  void FocusUnit(int32_t unitId, bool force = false);
  void ReleaseUnitFocus(int32_t unitId);

  // Battle scripts.
  void InitCameraPosition();
  void SetCut(bool on);
  void CrossFade(int32_t frames);
  void SetCameraPause(bool on);
  void SetCameraOffMode(int32_t unitId, bool on);
  void SetCameraAirMode(int32_t unitId, bool on);
  void SetPlayerLr(int32_t value) { playerLr_ = value; }
  void StartFixCamera(int32_t unitId, bool force);
  void EndFixCamera(int32_t unitId, bool cut);
  bool IsFixCamera(int32_t unitId) const;
  CBtlCameraMoveFixTask* GetMoverIfId(int32_t unitId) const;
  void StartExtraCamera();
  void EndExtraCamera();
  bool IsMoveExtraCamera() const;
  void Quake(float ampX, float ampY, float period, int32_t frames);
  void StartActQuake(int32_t id);
  void EndActQuake(int32_t id, int32_t frames);
  CBtlCameraQuakeTask* FindActQuake(int32_t id) const;
  Vec3* GetCameraRot() { return &rotation_; }

  // Camera state.
  void SetFov(float deg);
  void SetFocusPoint(const Vec3& p);
  void SetRotation(const Vec3& r);
  void SetDistance(float d);
  float GetFov() const { return fov_; }
  const Vec3& GetFocusPoint() const { return look_; }
  const Vec3& GetRotation() const { return rotation_; }
  float GetDistance() const { return distance_; }
  const Vec3& GetEyePoint();
  void ComputeEye();
  void WriteCamera(bool setClip);

  uint32_t GetFlags32() const { return flags_; }
  CameraMode GetMode() const { return mode_; }
  int32_t GetTurnCounter() const { return turnCounter_; }
  int32_t GetUnitCount() const { return int32_t(units_.size()); }
  int32_t GetUnitId(int32_t i) const { return i >= 0 && i < GetUnitCount() ? units_[size_t(i)] : 0; }
  bool IsOffModeUnit(int32_t id) const;
  bool IsAirModeUnit(int32_t id) const;
  bool IsCameraPaused() const { return (flags_ & camflag::kPaused) != 0; }
  bool IsFixOrFocus() const { return (flags_ & (camflag::kFocus | camflag::kFix)) != 0; }
  bool IsTurnWindow() const { return (flags_ & camflag::kTurnWindow) != 0; }
  bool IsCut() const { return (flags_ & camflag::kCut) != 0; }
  void ClearCut() { flags_ &= ~camflag::kCut; }
  bool HasConfigPitch() const { return (flags_ & camflag::kConfigPitch) != 0; }
  bool HasConfigDistance() const { return (flags_ & camflag::kConfigDistance) != 0; }
  void SetConfigPitchFlag(bool on);
  void SetConfigDistanceFlag(bool on);
  int32_t GetPlayerLr() const { return playerLr_; }
  CBtlCameraMoveMagicTask* GetMagicMover() const { return magic_; }
  CBtlCameraMoveTask* GetCurrentMover() const { return mover_; }
  CBtlCameraMoveFixTask* GetFocusMover() const { return focus_; }
  CBtlCameraMoveFixTask* GetFixMover() const { return fix_; }
  CTask* GetQuakeParent() const { return quakes_; }
  void GetViewMatrix(Matrix4* out) const;
  uint64_t GetCameraHandle() const { return camera_; }
  int32_t GetRememberedUnit() const { return rememberedUnit_; }
  void SetRememberedUnit(int32_t id) { rememberedUnit_ = id; }
  uint32_t GetFreerunHold() const { return freerunHold_; }

  // Quake offsets of this frame: the strongest per axis.
  void AddQuakeOffset(float x, float y);
  void ClearQuakeOffset();
  void GetQuakeScreenOffset(Vec2* out) const;

 private:
  void SetTurnWindow(int32_t frames);

  uint32_t flags_ = camflag::kEyeDirty;
  CameraMode mode_ = CameraMode::None;
  int32_t turnCounter_ = 0;
  int32_t playerLr_ = 0;
  uint64_t camera_ = 0;
  TaskHandle fixTask_ = 0;
  TaskHandle preTask_ = 0;
  CBtlCameraMoveTask* mover_ = nullptr;
  CBtlCameraMoveFixTask* focus_ = nullptr;
  CBtlCameraMoveFixTask* fix_ = nullptr;
  CBtlCameraMoveMagicTask* magic_ = nullptr;
  CTask* quakes_ = nullptr;
  float fov_ = 45.0f;
  Vec3 look_{0, 0, 0};
  Vec3 rotation_{0, 0, 0};
  float distance_ = 1000.0f;
  Vec3 eye_{0, 0, 0};
  Vec2 quake_{0, 0};
  Vec2 quakeMax_{0, 0};
  uint32_t freerunHold_ = 0;
  int32_t rememberedUnit_ = 0;
  int32_t lastPriority_ = 0;
  int32_t lastTarget_ = 0;
  std::vector<int32_t> units_;
  std::vector<int32_t> offMode_;
  std::vector<int32_t> airMode_;
};

// Life cycle (the battle's start-up and tear-down steps).
void CreateCameraTask();
bool IsCameraTaskCreated();
void KillCameraTask();
bool IsCameraTaskGone();
CBtlCameraTask* GetCameraTask();
// The camera the battle projects onto the screen through (unit screen
// positions, damage numbers, marks): the battle's camera while it exists,
// else `otherwise` (the field's current camera).
uint64_t ProjectionCamera(uint64_t otherwise);

const char* GetBtlCameraName();
Vec3 GetCameraForwardAxis();
float GetDefaultCameraFov();
float GetDefaultCameraNear();
float GetDefaultCameraFar();

// The winner camera's row for a character id 1-9; null outside.
struct WinnerCameraRow {
  Vec3 start, end;
  float pitch, yaw, unused, distance;
};
const WinnerCameraRow* GetWinnerCameraRow(int32_t charaId);

// Once a second in test builds the camera logs its mode, eye and look-at
// point through this sink (null: nothing).
void SetCameraLogSink(void (*sink)(const char* line));

}  // namespace BTL
