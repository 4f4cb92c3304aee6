// The battle stage: the map the fight takes place on and everything the
// battle does to it. The stage task loads the battle's stage map, keeps the
// blackout and mystic system stages ready beside it, switches between them,
// changes the map during a battle, tints the stage and the characters,
// pauses the stage's layers and gadgets with the battle and owns the
// ground-break marks. One per battle, under the main root's stage group;
// the start-up and tear-down steps make it, wait for it and end it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "battle/core/stage/ground_break.h"
#include "battle/core/stage/ground_break_draw.h"
#include "battle/core/stage/stage_color.h"
#include "battle/core/stage/stage_map.h"
#include "battle/core/task.h"
#include "engine/math.h"
#include "engine/task.h"

namespace BTL {

constexpr int32_t kBlackoutStageKey = 1000000;
constexpr int32_t kMysticStageKey = 1000001;
constexpr int32_t kSystemStageKey3 = 1000002;

// What the stage changes in the scene above the battle framework: the
// scene's sky data pointer and clear colour (cleared by the mystic switch)
// and the scene objects flagged as changed (re-applied at the end).
struct BtlStageSceneHooks {
  void (*clearSky)() = nullptr;
  void (*updateFlaggedSceneObjects)() = nullptr;
};
void SetBtlStageSceneHooks(const BtlStageSceneHooks& hooks);

class CBtlBgTask : public CTask {
 public:
  enum : uint32_t { kReady = 1u << 0, kPaused = 1u << 1, kBlackedOut = 1u << 2, kMystic = 1u << 3 };

  explicit CBtlBgTask(CTask* parent);
  ~CBtlBgTask() override;

  bool IsReady();
  bool IsPaused() const { return (flags_ & kPaused) != 0; }
  bool IsMystic() const { return (flags_ & kMystic) != 0; }
  bool IsBlackedOut() const { return (flags_ & kBlackedOut) != 0; }
  uint32_t GetStageFlags() const { return flags_; }

  void SetPause(bool paused);
  void ApplyMapFlags();
  // The scheduler task's body (queue 1, priority 19).
  void PreMapUpdate();

  void StartDegenerateBg(int32_t unitId, int32_t frames, uint32_t limit, float r, float g, float b);
  void EndDegenerateBg(int32_t unitId);
  void KillAllDegenerate();
  void SetMysticBg(bool on, bool white);
  void SetMysticBgGroundClip(bool on);
  void ChangeMap(int32_t key, int32_t frames);
  bool IsChangeMap() const { return next_ != nullptr; }
  void SetCtrlColorBg(float r, float g, float b) { background_.SetMultiply(r, g, b); }
  void SetCtrlColorChara(float r, float g, float b) { chara_.SetMultiply(r, g, b); }
  void SetBgLayerSpeed(const char* layer, float speed);
  float GetBgLayerSpeed(const char* layer) const;
  // A mark of `size` at the world point `at` (the unit's position comes from
  // the caller for unit ids other than 0), and for a kind other than 0 a
  // break effect there. Nothing unless the ground break is prepared; false
  // when it is not or the frame's marks are full (the effect is made all
  // the same).
  bool GroundBreak(const Vec3& at, float size, int32_t kind);
  bool IsGroundBreak() const { return groundBreakPrepared_; }
  const char* GetGroundBreakSceneName(int32_t n) const;
  CBtlBgBreakMarks& GetGroundBreakMarks() { return marks_; }
  // The stage ground's texture name the marks copy from ("" while none).
  const char* GetGroundBreakGroundName() const { return canvas_ ? canvas_->GroundName().c_str() : ""; }
  void GetBgColour(float* r, float* g, float* b) const { background_.GetColor(r, g, b, true); }
  void ApplyDegenerateColour(float r, float g, float b);

  CBtlBgMapTask* GetMainMap() const { return main_; }
  CBtlBgMapTask* GetBlackoutStage() const { return blackout_; }
  CBtlBgMapTask* GetMysticStage() const { return mystic_; }
  CBtlBgMapTask* GetNextMap() const { return next_; }
  CBtlBgMapTask* GetGradationMap() const { return gradationMap_; }
  CBtlBgBaseColor& GetBackgroundColor() { return background_; }
  CBtlBgBaseColor& GetCharaColor() { return chara_; }
  CBtlBgGradation& GetGradation() { return gradation_; }
  CTask* GetDegenerateContainer() const { return degenerates_; }
  // The parent of the break effects (ended when the ground break is
  // unprepared).
  CTask* GetBreakEffectContainer() const { return breakEffects_; }

  void Prepare() override;
  void UpdatePost() override;
  // Paints the waiting ground-break marks into the common render target.
  void Draw() override;

 private:
  struct SavedBlur {
    bool enabled = false;
    float strength = 0, a[2] = {}, b = 0, c[2] = {}, tint[3] = {};
  };
  void ResetDynamicBones();
  void HandToGroundBreak(CBtlBgMapTask* map);
  bool ShowTargetInGround();

  uint32_t flags_ = 0;
  CBtlBgMapTask* gradationMap_ = nullptr;
  CBtlBgMapTask* main_ = nullptr;
  CBtlBgMapTask* blackout_ = nullptr;
  CBtlBgMapTask* mystic_ = nullptr;
  CBtlBgMapTask* next_ = nullptr;
  CBtlBgMapTask* groundBreakMap_ = nullptr;
  CTask* degenerates_ = nullptr;
  CTask* breakEffects_ = nullptr;
  CBtlBgDegenerateTask* changeFade_ = nullptr;
  CBtlBgBaseColor background_;
  CBtlBgBaseColor chara_;
  CBtlBgGradation gradation_;
  TaskHandle updateTask_ = 0;
  bool savedTimeFreeze_ = false;
  SavedBlur savedBlur_;
  CBtlBgBreakMarks marks_;
  std::unique_ptr<CBtlBgBreakCanvas> canvas_;
  bool groundBreakPrepared_ = false;
  char sceneNames_[4][kGroundBreakSceneName] = {};
};

CBtlBgTask* GetBtlStageTask();
bool IsBtlStageReady();
// The map to draw: the mystic stage's in mystic mode, else the main map's
// (0 without a stage or a built map).
uint64_t GetBtlStageMap();

// Game-data start-up: the three system stages' files copied once for the
// life of the program. A missing row or file leaves its copy empty (logged
// once); the stage then shows nothing in its place.
void LoadBtlSystemBgData();
// The copy of system stage i (0-2); null when it did not load.
const void* GetBtlSystemBgData(int32_t i, size_t* size);
void FreeBtlSystemBgData();

// The start-up and tear-down steps of the stage.
void CreateBtlStage();
bool IsBtlStageStepReady();
void KillBtlStage();
bool IsBtlStageGone();

}  // namespace BTL
