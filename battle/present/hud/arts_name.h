// The arte-name boxes: three battle-menu skill-name panels near the top
// centre of the screen (box 0 for texts without a unit, 1 for the party, 2
// for the enemies). A box slides in over 6 frames, holds, and fades out over
// 12; boxes have a priority and an optional pin, stack by importance at
// y 100, 72 and 44, and fill text slots for their text just before they
// draw.
#pragma once
#include <cstdint>

#include "battle/core/task.h"

namespace BTL {

class CBtl2DMagicArtsTask : public CTask {
 public:
  static constexpr int kBoxes = 3;
  static constexpr uint32_t kMaxValues = 4;
  static constexpr uint32_t kDefaultHold = 78;
  struct Value {
    uint32_t kind;
    uint32_t slot;
    uint64_t value;
  };
  struct Box {
    int32_t active = 0;
    int32_t unitId = 0;
    uint32_t hold = kDefaultHold;
    float holdF = float(kDefaultHold);
    uint32_t frame = kDefaultHold + 18;
    uint32_t pinned = 0;
    uint32_t priority = 0;
    float baseY = 0.0f;
    void* panel = nullptr;
    float x = 640.0f;
    float alpha = 0.0f;
    int32_t icon = 0;
    uint32_t valueCount = 0;
    Value values[kMaxValues] = {};
  };

  explicit CBtl2DMagicArtsTask(CTask* parent);
  ~CBtl2DMagicArtsTask() override;
  void Update() override { Animate(); }
  void Draw() override { DrawBoxes(); }

  // The box used, or -1 when refused.
  int32_t Show(int32_t unitId, const char* text, bool pinned, uint32_t priority, uint32_t holdFrames);
  // False when refused: a negative or unknown box, an inactive box, another
  // unit's box, or a box that already holds four values.
  bool AddValue(int32_t box, int32_t unitId, uint32_t kind, uint32_t slot, uint64_t value);
  void HideAll(bool immediate);
  void Animate();
  void DrawBoxes();

  const Box& GetBox(int i) const { return boxes_[i]; }
  const int32_t* GetOrder() const { return order_; }

 private:
  int32_t order_[kBoxes] = {0, 1, 2};
  Box boxes_[kBoxes];
};

// A character id as a panel icon: the nine alternate ids map onto 1-9.
int32_t ArtsNameIcon(int32_t charaId);

}  // namespace BTL
