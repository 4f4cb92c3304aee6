// The battle stage's colours. A base colour drives one scene-wide tint (the
// background tint of the map renderer or the character tint): its current
// colour falls to a lower target at once and rises towards a higher one by
// its speed each step. A degeneration darkens the background towards a
// colour over a number of frames while it lives. The gradation writes a
// value following the camera's pitch into the stage map's fog entry.
#pragma once
#include <cstdint>

#include "battle/core/task.h"
#include "engine/math.h"

namespace BTL {

// The background tint lies with the map renderer above the battle; the
// stage reaches it through this hook (missing: no background tint).
struct BtlStageTintHooks {
  float* (*backgroundTint)() = nullptr;
};
void SetBtlStageTintHooks(const BtlStageTintHooks& hooks);

class CBtlBgBaseColor {
 public:
  static constexpr float kDefaultSpeed = 4.25f;
  CBtlBgBaseColor() = default;
  virtual ~CBtlBgBaseColor() = default;

  // 0 the background tint, 1 the character tint: the tint saved, both
  // colours set from it (x 255).
  void Bind(int32_t target);
  void Restore();
  void SetMultiplyEnable(bool on) { flags_ = on ? flags_ | 1u : flags_ & ~1u; }
  void SetSpeed(float speed) { speed_ = speed; }
  // Each channel within 0..255; `immediate` sets the current colour too.
  void SetColor(float r, float g, float b, bool immediate);
  void SetColor(const Vec3& c, bool immediate) { SetColor(c.x, c.y, c.z, immediate); }
  // Each channel within 0..1.
  void SetMultiply(float r, float g, float b);
  void SetMultiply(const Vec3& m) { SetMultiply(m.x, m.y, m.z); }
  // One step towards the target, then the tint written.
  void Update();
  // The tint written from the current colour.
  void Apply();
  // The tint's storage (null for a target other than 0 and 1).
  float* GetTint() const;
  const float* GetColorValues(bool current) const { return current ? current_ : target_; }
  void GetColor(float* r, float* g, float* b, bool current) const;
  // The target lowered channel-wise to a degeneration's colour: a channel
  // takes the value when the value is not above it.
  void LowerTarget(const float* rgb);

 private:
  int32_t target_id_ = -1;
  uint32_t flags_ = 0;
  float speed_ = kDefaultSpeed;
  float saved_[3] = {1, 1, 1};
  float target_[3] = {255, 255, 255};
  float current_[3] = {255, 255, 255};
  float multiplier_[3] = {1, 1, 1};
};

// The background colour degenerations lower (set by the stage while it
// lives; null: none).
void SetStageBackgroundColor(CBtlBgBaseColor* colour);
CBtlBgBaseColor* GetStageBackgroundColor();

class CBtlBgDegenerateTask : public CTask {
 public:
  // Bit 0 of `fromWhite`: start from white, else from the background
  // colour's current value.
  CBtlBgDegenerateTask(CTask* parent, uint32_t fromWhite);
  void SetColor(float r, float g, float b);
  void SetColor(const Vec3& c) { SetColor(c.x, c.y, c.z); }
  // 255 / n per frame; below 2 counts as 1 (black at once).
  void SetFrames(int32_t n);
  void SetId(int32_t id) { id_ = id; }
  int32_t GetId() const { return id_; }
  // After that many updates the task ends (0: never).
  void SetLimit(uint32_t limit) { limit_ = limit; }
  void RequestEnd(bool on) { flags_ = on ? flags_ | 1u : flags_ & ~1u; }
  bool IsFading() const { return (flags_ & 2u) == 0; }
  const float* GetCurrent() const { return current_; }
  void Update() override;

 private:
  int32_t id_ = 0;
  uint32_t flags_ = 0;
  float step_;
  uint32_t counter_ = 0;
  uint32_t limit_ = 0;
  float current_[3] = {255, 255, 255};
  float target_[3] = {0, 0, 0};
};

// The camera's pitch from its eye to its focus point: positive looking up.
float GetCameraPitch(const Vec3& eye, const Vec3& focus);

class CBtlBgGradation {
 public:
  CBtlBgGradation() = default;
  virtual ~CBtlBgGradation() = default;
  // Bound when the stage map has the fog entry (no name, index 1).
  void Bind(bool hasFogEntry) { flags_ = hasFogEntry ? flags_ | 1u : flags_ & ~1u; }
  bool IsBound() const { return (flags_ & 1u) != 0; }
  void SetBase(float base) { base_ = base; }
  // sin(pitch) x 1000 + base looking up, else the base (only when bound).
  void Update(float pitch);
  // The value into the fog entry's third word (only when bound).
  void Apply(uint32_t* fogEntryWords) const;
  float GetValue() const { return value_; }

 private:
  uint32_t flags_ = 0;
  float base_ = 0.0f;
  float value_ = 0.0f;
};

}  // namespace BTL
