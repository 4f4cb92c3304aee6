// A scripted pad for tests: a binding manager whose answers come from state
// tables that a script fills frame by frame. Each action has a value per
// frame (0 released, 1 held for a button, the push 0..1 for a stick
// direction; any value above 0 counts as held); pressed and released follow from the change against the
// frame before, and repeat fires on the press and then every few frames of
// a long hold. The answers are the same on every device.
#pragma once
#include <cstdint>
#include <map>

#include "engine/config.h"
#include "input/bindings/binding_manager.h"

namespace testsupport {

class ScriptedInput {
 public:
  // Frames a hold waits before it repeats, and the frames between repeats.
  static constexpr int32_t kRepeatDelay = 20, kRepeatInterval = 5;

  // Installs the scripted binding manager as the process-wide one; the
  // destructor removes it (no binding manager afterwards).
  ScriptedInput();
  ~ScriptedInput();
  ScriptedInput(const ScriptedInput&) = delete;
  ScriptedInput& operator=(const ScriptedInput&) = delete;

  // Plans `value` for an action over frames [from, from + count); a later
  // plan for the same frame wins. Frames count from 0, the frame the first
  // Next() makes current.
  void Plan(int32_t action, int32_t from, int32_t count, float value = 1.0f);
  // The same for an action given by name; an unknown name plans nothing.
  void Plan(const char* action, int32_t from, int32_t count, float value = 1.0f);
  // Moves to the next frame and fills the state tables from the plan.
  void Next();
  // Next() `n` times.
  void Advance(int32_t n);
  // The current frame (-1 before the first Next()).
  int32_t Frame() const { return frame_; }
  // Forgets the plan and every table (frame -1 again).
  void Reset();

  // The state tables of the current frame.
  bool Held(int32_t action) const;
  bool Pressed(int32_t action) const;
  bool Released(int32_t action) const;
  bool Repeat(int32_t action) const;
  float Analog(int32_t action) const;
  // Takes this frame's press of the action away (the binding manager's
  // ConsumePressed): it stays held but no longer reads as pressed.
  void Consume(int32_t action);

 private:
  struct State {
    float value = 0, previous = 0;
    uint32_t heldFrames = 0;
  };
  class Manager;
  const State* Find(int32_t action) const;

  int32_t frame_ = -1;
  std::map<int32_t, std::map<int32_t, float>> plan_;  // action -> frame -> value
  std::map<int32_t, State> states_;
};

}  // namespace testsupport
