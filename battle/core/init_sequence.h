// A step sequence: a battle task that runs an ordered list of steps one after
// another over frames, each a start, a poll that says when the step is done,
// and an end. A step's start runs in the frame the step before it ended, its
// poll from the next frame on; when the last step ends the sequence kills
// itself and the next reap deletes it. The battle is built up and taken down
// by two such lists.
#pragma once
#include <cstdint>
#include <vector>

#include "battle/core/task.h"

namespace BTL {

class CBtlInitBase : public CTask {
 public:
  using StartFn = void (*)();
  using PollFn = bool (*)();
  using EndFn = void (*)();
  struct Step {
    StartFn start;
    PollFn poll;  // true: done; a null poll is done at once
    EndFn end;
  };
  static constexpr const char* kHeapTag = "BTL_MAIN";

  // Holds one placeholder step (done at once, its start never called) as
  // the current step, so that the first real step starts in the first
  // Update.
  explicit CBtlInitBase(CTask* parent);
  ~CBtlInitBase() override;

  // Appends a step; false when no memory is left for it.
  bool AddStep(StartFn start, PollFn poll, EndFn end);
  void Update() override;

  // The sequence's name in the step reports ("start-up", "tear-down").
  void SetName(const char* name) { name_ = name; }
  const char* GetName() const { return name_; }
  uint32_t GetStepsBegun() const { return begun_; }
  uint32_t GetUpdatesInStep() const { return updates_; }
  size_t GetStepsLeft() const { return steps_.size(); }
  // Updates run so far, and those whose poll answered "not yet".
  uint32_t GetFrames() const { return frames_; }
  uint32_t GetWaits() const { return waits_; }

 private:
  std::vector<Step*> steps_;
  Step* current_ = nullptr;
  uint32_t begun_ = 0;
  uint32_t updates_ = 0;
  uint32_t frames_ = 0;
  uint32_t waits_ = 0;
  const char* name_ = "";
};

// Called as each step begins (step 1 is the first after the placeholder);
// null: no reports.
void SetInitStepHook(void (*hook)(const char* sequence, uint32_t step));
// Called as the last step ends, with the frames the sequence took and how
// many of them a poll held it (a sequence whose polls are all done at once
// takes one frame per step and one for the placeholder); null: no reports.
void SetInitDoneHook(void (*hook)(const char* sequence, uint32_t frames, uint32_t waits));

}  // namespace BTL
