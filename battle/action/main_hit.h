// The battle's hit manager: the units and effects that take part in hits
// register every frame, and its scheduler task runs the frame's hit tests
// while the battle runs. The main root holds it from its set-up to its
// end and empties the registration lists after each of its frames.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/task.h"

namespace BTL {

class CBtlMainHit {
 public:
  struct UnitEntry {
    int32_t unitId;
    const void* hitData;
  };
  struct EffectEntry {
    int32_t slot;
    void (*onHit)(int32_t slot);
  };

  CBtlMainHit() = default;
  ~CBtlMainHit() { Term(); }
  CBtlMainHit(const CBtlMainHit&) = delete;
  CBtlMainHit& operator=(const CBtlMainHit&) = delete;

  // Clears both lists and registers "CBtlMainHit::TaskWork" (queue 1,
  // priority 10).
  void Init();
  // Kills the task.
  void Term();
  void ClearLists();
  void AddUnit(int32_t unitId, const void* hitData);
  void AddEffect(int32_t slot, void (*onHit)(int32_t slot));

  size_t UnitCount() const { return units_.size(); }
  size_t EffectCount() const { return effects_.size(); }
  TaskHandle Task() const { return task_; }
  // Frames the task ran while the battle was running (the hit tests come
  // with the units).
  uint32_t ActiveFrames() const { return activeFrames_; }

 private:
  static void TaskWork(TaskHandle self);
  TaskHandle task_ = 0;
  std::vector<UnitEntry> units_;
  std::vector<EffectEntry> effects_;
  uint32_t activeFrames_ = 0;
};

// The current battle's hit manager, null outside a battle or without one;
// registrations outside a battle do nothing.
CBtlMainHit* GetBtlMainHit();
void RegisterHitUnit(int32_t unitId, const void* hitData);
void RegisterHitEffect(int32_t slot, void (*onHit)(int32_t slot));

// The root's hit manager slot (BtlHitHooks): made, emptied, deleted.
void* CreateMainHit();
void ClearMainHitLists(void* hit);
void DestroyMainHit(void* hit);

}  // namespace BTL
