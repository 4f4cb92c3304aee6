/*
 * Answers the game's binding queries from a frame-by-frame plan. The constructor publishes the
 * object through gActive and installs a Manager, which forwards each query to it and ignores the
 * device argument. Plan only records values; Next turns those of the new frame into states, so a
 * plan has to be made before the Next that reaches its frame.
 */
#include "testsupport/scripted_input.h"

#include <memory>

#include "input/bindings/action_table.h"

namespace testsupport {

namespace {
ScriptedInput* gActive = nullptr;
ConfigFile& Document() {
  static ConfigFile file(1, 1);
  return file;
}
}  // namespace

class ScriptedInput::Manager : public VBindingInfoMgr {
 public:
  Manager() : VBindingInfoMgr(Document()) {}
  void Load() override {}
  void Update() override {}
  bool IsHeld(int32_t action, int32_t) override { return gActive && gActive->Held(action); }
  bool IsPressed(int32_t action, int32_t) override { return gActive && gActive->Pressed(action); }
  void ConsumePressed(int32_t action, int32_t) override {
    if (gActive) gActive->Consume(action);
  }
  bool IsRepeat(int32_t action, int32_t) override { return gActive && gActive->Repeat(action); }
  bool IsReleased(int32_t action, int32_t) override { return gActive && gActive->Released(action); }
  uint32_t GetHoldCount(int32_t action, int32_t) override {
    const State* s = gActive ? gActive->Find(action) : nullptr;
    return s ? s->heldFrames : 0;
  }
  float GetAnalog(int32_t action, int32_t) override { return gActive ? gActive->Analog(action) : 0.0f; }
};

ScriptedInput::ScriptedInput() {
  gActive = this;
  SetBindingManager(std::make_unique<Manager>());
}

ScriptedInput::~ScriptedInput() {
  SetBindingManager(nullptr);
  if (gActive == this) gActive = nullptr;
}

void ScriptedInput::Plan(int32_t action, int32_t from, int32_t count, float value) {
  if (!input::bindings::IsActionId(action)) return;
  // The end is exclusive: from 3 with count 2 fills frames 3 and 4, and a count of zero or less
  // fills none.
  for (int32_t f = from; f < from + count; ++f) plan_[action][f] = value;
}

void ScriptedInput::Plan(const char* action, int32_t from, int32_t count, float value) {
  // An unknown name is dropped by the id check in the other overload.
  Plan(input::bindings::FindAction(action), from, count, value);
}

void ScriptedInput::Next() {
  ++frame_;
  for (auto& [action, frames] : plan_) states_[action];  // every planned action gets a table row
  for (auto& [action, s] : states_) {
    // Must be saved before the value is replaced, since Pressed and Released compare the two.
    s.previous = s.value;
    float v = 0.0f;
    if (auto p = plan_.find(action); p != plan_.end())
      if (auto f = p->second.find(frame_); f != p->second.end()) v = f->second;
    // A frame without a plan entry gets 0, so a hold ends by itself after its last planned frame.
    s.value = v;
    s.heldFrames = v > 0.0f ? s.heldFrames + 1 : 0;
  }
}

void ScriptedInput::Advance(int32_t n) {
  for (int32_t i = 0; i < n; ++i) Next();
}

void ScriptedInput::Reset() {
  frame_ = -1;
  plan_.clear();
  states_.clear();
}

const ScriptedInput::State* ScriptedInput::Find(int32_t action) const {
  auto it = states_.find(action);
  return it == states_.end() ? nullptr : &it->second;
}

bool ScriptedInput::Held(int32_t action) const {
  const State* s = Find(action);
  return s && s->value > 0.0f;
}

bool ScriptedInput::Pressed(int32_t action) const {
  const State* s = Find(action);
  return s && s->value > 0.0f && s->previous <= 0.0f;
}

void ScriptedInput::Consume(int32_t action) {
  auto it = states_.find(action);
  // Making both values equal removes the press edge. The next Next copies value again, so a
  // continued hold gives no new press, while its end still reads as released. The hold count is
  // untouched.
  if (it != states_.end() && it->second.value > 0.0f) it->second.previous = it->second.value;
}

bool ScriptedInput::Released(int32_t action) const {
  const State* s = Find(action);
  return s && s->value <= 0.0f && s->previous > 0.0f;
}

bool ScriptedInput::Repeat(int32_t action) const {
  const State* s = Find(action);
  if (!s || s->heldFrames == 0) return false;
  // Frames since the press: a hold starting at frame 0 fires at 0, then at 20, 25, 30 and so on.
  const int32_t n = int32_t(s->heldFrames) - 1;
  return n == 0 || (n >= kRepeatDelay && (n - kRepeatDelay) % kRepeatInterval == 0);
}

float ScriptedInput::Analog(int32_t action) const {
  const State* s = Find(action);
  return s ? s->value : 0.0f;
}

}  // namespace testsupport
