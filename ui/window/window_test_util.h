// Test aids of the window tests: a small window kind that counts what the
// manager calls, a recorder of the strips windows submit, and fake input
// and sound answers.
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/sysflag.h"
#include "ui/window/window_base.h"
#include "ui/window/window_manager.h"
#include "ui/window/window_services.h"
#include "ui/window/window_style.h"

namespace window_test {

// Lives outside the window as a rule, because `destroyed` can be read only after the window is
// gone.
struct Counts {
  int updates = 0, draws = 0, deviceChanges = 0, modalClosed = 0, setFlags = 0, destroyed = 0;
};

// A window that counts its calls into `counts` (which outlives it).
class TestKind : public CWindowBase {
 public:
  // Without an outside record the counts go to the window's own, so the methods can count without
  // a null check.
  explicit TestKind(Counts* counts = nullptr) : counts_(counts ? counts : &own_) {}
  ~TestKind() override { ++counts_->destroyed; }
  bool Update() override {
    // An inactive window returns before counting, so `updates` holds just the updates that went on
    // to the base class.
    if (!IsActive()) return false;
    ++counts_->updates;
    return CWindowBase::Update();
  }
  void Draw() override {
    ++counts_->draws;
    // Taken at the moment of drawing, so a test can see which priority the manager had set by
    // then; -1 means the window was never drawn.
    drawnPriority = GetValue(2);
  }
  void SetFlag(int index, bool on) override {
    // Counts calls, not changes: setting a flag to the value it already has still adds one.
    ++counts_->setFlags;
    CWindowBase::SetFlag(index, on);
  }
  void OnInputDeviceChanged() override { ++counts_->deviceChanges; }
  void OnModalClosed() override { ++counts_->modalClosed; }
  bool IsTyping() const override { return typing; }
  bool IsVoicePending() const override { return voicePending; }

  bool typing = false;
  bool voicePending = false;
  int drawnPriority = -1;

 private:
  Counts own_;
  Counts* counts_;
};

// A window of a kind, created with the flags, on a centred system frame.
template <class Kind, class... Args>
std::unique_ptr<Kind> MakeFramedKind(uint32_t createFlags, Args&&... args) {
  auto w = std::make_unique<Kind>(std::forward<Args>(args)...);
  WindowStyleParams style;
  style.shape = 1;
  style.placement = 4;
  WindowCreateParams params;
  params.flags = createFlags;
  w->Create(&params);
  // release() gives up the unique_ptr's hold, so the window is the style's one holder from here
  // on. CreateWindowStyle returns null for unknown shapes; shape 1 is a known one.
  w->SetStyle(CreateWindowStyle(style).release());
  return w;
}

// A test window with a system frame, created.
inline std::unique_ptr<TestKind> MakeFramed(Counts* counts = nullptr, uint32_t createFlags = 0) {
  return MakeFramedKind<TestKind>(createFlags, counts);
}

struct RecordedStrip {
  CSysTexObj* texture;
  int queue;
  int32_t priority;
  std::vector<SysPrimitiveVertex> vertices;
  bool hasMatrix;
};

// One list for the whole process, so only one recorder should be alive at a time: a second would
// clear the first one's strips, and the end of either removes the sink.
inline std::vector<RecordedStrip>& Strips() {
  static std::vector<RecordedStrip> strips;
  return strips;
}

// Records strips while alive.
class StripRecorder {
 public:
  StripRecorder() {
    Strips().clear();
    ui::window::SetWindowStripSink([](const ui::window::WindowStrip& s) {
      // Copies the vertices, since the strip carries just a pointer and a count and the sender may
      // reuse its array after the call. Of the matrix only its presence is kept.
      Strips().push_back({s.texture, s.queue, s.priority,
                          std::vector<SysPrimitiveVertex>(s.vertices, s.vertices + s.count), s.matrix != nullptr});
    });
  }
  // Stops the recording but leaves the list filled; the next recorder's constructor empties it.
  ~StripRecorder() { ui::window::SetWindowStripSink(nullptr); }
  const std::vector<RecordedStrip>& strips() const { return Strips(); }
};

// Input answers the test sets.
struct FakeInputState {
  uint32_t repeat = 0, held = 0, padPressed = 0;
  std::vector<int32_t> pressed, released, repeat_actions, held_actions;
  int32_t device = 2;
  // Counts each call of setSelectSwitch, even one that leaves `selectSwitch` unchanged.
  int selectSwitchSets = 0;
  bool selectSwitch = true;
  float mouseX = 0, mouseY = 0;
  int clears = 0;
  bool windowActive = true;
  int32_t keyboardCode = -1;
  std::vector<std::pair<float, float>> warps;  // pointer moves asked for
};
// Shared by the test and the installed functions, which read it when called. A change therefore
// shows at the next query, and an action put in `pressed` stays pressed until the test takes it
// out.
inline FakeInputState& Input() {
  static FakeInputState state;
  return state;
}

class FakeInput {
  static bool Has(const std::vector<int32_t>& list, int32_t action) {
    for (int32_t a : list)
      if (a == action) return true;
    return false;
  }

 public:
  FakeInput() {
    // Starts from default answers, so presses and counters of an earlier test do not carry over.
    Input() = FakeInputState{};
    ui::window::WindowInputSource s;
    s.padRepeat = [] { return Input().repeat; };
    s.padHeld = [] { return Input().held; };
    s.padPressed = [] { return Input().padPressed; };
    s.actionPressed = [](int32_t action) {
      for (int32_t a : Input().pressed)
        if (a == action) return true;
      return false;
    };
    s.activeDeviceKind = [] { return Input().device; };
    s.mousePosition = [](float* x, float* y) {
      *x = Input().mouseX;
      *y = Input().mouseY;
      return true;
    };
    s.clearMousePosition = [] { ++Input().clears; };
    s.actionReleased = [](int32_t action) { return Has(Input().released, action); };
    s.actionRepeat = [](int32_t action) { return Has(Input().repeat_actions, action); };
    s.actionHeld = [](int32_t action) { return Has(Input().held_actions, action); };
    s.setSelectSwitch = [](bool on) {
      ++Input().selectSwitchSets;
      Input().selectSwitch = on;
    };
    s.warpPointer = [](float x, float y) { Input().warps.emplace_back(x, y); };
    s.windowActive = [] { return Input().windowActive; };
    s.keyboardCode = [] { return Input().keyboardCode; };
    ui::window::SetWindowInputSource(s);
  }
  // Puts the default source back instead of an empty one, so later tests get the ordinary input
  // functions again.
  ~FakeInput() { ui::window::SetWindowInputSource(ui::window::DefaultWindowInputSource()); }
};

// Clean manager and flags around a test.
class ManagerGuard {
 public:
  // Clearing at both ends protects a test from what ran before it and protects what runs after it,
  // even if those tests use no guard.
  ManagerGuard() { Clear(); }
  ~ManagerGuard() { Clear(); }

 private:
  static void Clear() {
    // Windows and balloons go first, while the manager's state is still in place. The flags are
    // zeroed last, so whatever the destruction does to them is wiped too.
    GetWindowManager().DestroyAllWindows();
    GetWindowManager().DestroyAllBalloons();
    GetWindowManager().ResetAll();
    for (int f : {kFlagModalWindow, kFlagPaused, kFlagSkit, kFlagNoAutoResume}) SetSystemFlag(f, 0);
  }
};

}  // namespace window_test
