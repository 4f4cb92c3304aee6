// Floating damage numbers: each hit or heal shows its amount over the unit,
// pops at 1.2 times its size, shrinks to 0.7 over eight frames, hangs and
// then fades while its digits lean right; 50 frames in all. A unit's group
// keeps eight slots and staggers its numbers up and to the left.
#pragma once
#include <cstdint>

#include "battle/core/task.h"
#include "battle/present/hud/hud_text.h"
#include "engine/math.h"

namespace BTL {

class CBtl2DDamageTask : public CTask {
 public:
  static constexpr uint32_t kPlaced = 1;
  static constexpr uint32_t kFading = 2;
  static constexpr uint32_t kLifeFrames = 50;

  CBtl2DDamageTask(CTask* group, int32_t colorRow, uint32_t magnitude, const Vec3& world, float offsetX, float offsetY,
                   bool isTarget);
  void Update() override { Animate(); }
  void Draw() override { DrawNumber(); }
  void Animate();
  void DrawNumber();

  uint32_t GetNumberFlags() const { return flags_; }
  uint32_t GetFrame() const { return frame_; }
  CBtl2DString& Text() { return text_; }
  float GetOffsetX() const { return offset_[0]; }
  float GetOffsetY() const { return offset_[1]; }

 private:
  // The placement test of a number that is not the target's.
  bool OnScreen(const Vec3& p);

  uint32_t flags_ = 0;
  uint32_t frame_ = 0;
  CBtl2DString text_;
  Vec3 world_{0, 0, 0};
  float offset_[2] = {0, 0};
};

class CBtl2DDamageGroupTask : public CTask {
 public:
  static constexpr int kSlots = 8;
  CBtl2DDamageGroupTask(CTask* parent, int32_t unitId);
  void Update() override { ReapIfEmpty(); }
  void ReapIfEmpty();
  // The new number task's id; 0 when the unit is gone or memory failed.
  uint32_t AddNumber(int32_t value);
  int32_t GetUnitId() const { return unitId_; }
  int32_t GetLastSlot() const { return lastSlot_; }
  uint32_t GetSlot(int i) const { return slots_[i]; }

 private:
  CBtl2DDamageTask* SlotTask(int i) const;

  int32_t unitId_ = 0;
  int32_t lastSlot_ = 0;
  uint32_t slots_[kSlots] = {};
};

}  // namespace BTL
