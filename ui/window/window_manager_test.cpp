/*
 * Drives the one shared window manager through entry, pending ids, modal state, script waits,
 * settings and draw order. Counting windows add their calls to a Counts record, and frames are run
 * by calling Work and WorkDraw or the two task bodies by hand. As the manager outlives each test,
 * a guard stands at the start of each one, and settings that survive a reset are put back. Windows
 * whose hooks change the map in mid-walk check the cached window list, and balloons with fixed
 * depths check the sorting.
 */
#include "ui/window/window_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>

#include "engine/task.h"
#include "ui/window/window_resources.h"
#include "ui/window/window_sound.h"
#include "ui/window/window_test_util.h"

namespace {

using window_test::Counts;
using window_test::MakeFramed;
using window_test::ManagerGuard;
using window_test::TestKind;

TEST(WindowManager, FreeIds) {
  ManagerGuard guard;
  CWindowManager& m = GetWindowManager();
  // The argument counts from 0, so 0 asks for the highest free id and 1 for the one below it.
  EXPECT_EQ(m.GetFreeWindowId(0), INT_MAX);
  EXPECT_EQ(m.GetFreeWindowId(1), INT_MAX - 1);
  EXPECT_EQ(m.GetFreeWindowId(-1), -1);
  ASSERT_TRUE(m.Entry(std::make_unique<TestKind>(), INT_MAX));
  EXPECT_EQ(m.GetFreeWindowId(0), INT_MAX - 1);
  ASSERT_TRUE(m.Entry(std::make_unique<TestKind>(), INT_MAX - 2));
  // INT_MAX and INT_MAX - 2 are taken, so the free ids start INT_MAX - 1, INT_MAX - 3.
  EXPECT_EQ(m.GetFreeWindowId(1), INT_MAX - 3);
  // Two ids are in use, which leaves INT_MAX - 2 free ones; index INT_MAX - 3 is the last of them,
  // id 1.
  EXPECT_EQ(m.GetFreeWindowId(INT_MAX - 3), 1);
  EXPECT_EQ(m.GetFreeWindowId(INT_MAX - 2), -1);           // past the free ids
  ASSERT_TRUE(m.Entry(std::make_unique<TestKind>(), -5));  // a negative id is no free id
  EXPECT_EQ(m.GetFreeWindowId(0), INT_MAX - 1);
  // Balloons have their own map, so the windows entered above take no balloon ids.
  EXPECT_EQ(m.GetFreeBalloonId(0), INT_MAX);
}

TEST(WindowManager, BusyIdGoesPendingUntilFree) {
  // Declared before the guard and so destroyed after it, which lets windows that go away with the
  // guard still count.
  Counts first, second;
  ManagerGuard guard;
  CWindowManager& m = GetWindowManager();
  ASSERT_TRUE(m.Entry(MakeFramed(&first), 7));
  auto w = MakeFramed(&second);
  // Entry takes the ownership, so the bare pointer is kept to recognise the window when it turns
  // up under id 7.
  CWindowBase* pending = w.get();
  EXPECT_FALSE(m.Entry(std::move(w), 7));
  EXPECT_EQ(m.GetPendingCount(), 1);
  m.CloseWindow(7);
  int frame = 0;
  // The limit of 10 frames makes the test fail instead of hanging if the id is never freed.
  while (m.GetWindowById(7) != pending && frame < 10) {
    m.Work();
    ++frame;
  }
  // Opened (2 updates), closed (1), finished (1): removed in frame 4 and
  // entered at its end.
  EXPECT_EQ(frame, 4);
  EXPECT_EQ(first.destroyed, 1);
  // The pending list is flushed after the windows were updated, so the new window has had no
  // update yet.
  EXPECT_EQ(second.updates, 0);
  EXPECT_EQ(pending->GetId(), 7);
  m.Work();
  EXPECT_EQ(second.updates, 1);
}

// A window waiting for id -1 (which a script's number window may hold)
// stays pending while the holder lives: a frame ends.
TEST(WindowManager, WindowWaitingForMinusOneStaysPending) {
  ManagerGuard guard;
  CWindowManager& m = GetWindowManager();
  ASSERT_TRUE(m.Entry(std::make_unique<TestKind>(), -1));
  EXPECT_FALSE(m.Entry(std::make_unique<TestKind>(), -1));
  // The point is that this call returns: the flush has to step over an entry whose id is still
  // held.
  m.Work();
  EXPECT_EQ(m.GetPendingCount(), 1);
  // GetWindowById answers null for -1 in any case, so only GetHeldWindow can show the holder.
  EXPECT_NE(m.GetHeldWindow(-1), nullptr);
}

TEST(WindowManager, ModalEntryAndRemoval) {
  Counts other, modal;
  ManagerGuard guard;
  CWindowManager& m = GetWindowManager();
  ASSERT_TRUE(m.Entry(MakeFramed(&other), 1));
  // A balloon is present as well, so the modal frame runs with something it must leave alone.
  ASSERT_TRUE(m.EntryBalloon(std::make_unique<CEmotionalBalloon>(), 3));
  auto w = MakeFramed(&modal);
  CWindowBase* modalWindow = w.get();
  ASSERT_TRUE(m.EntryModal(std::move(w), 666));
  EXPECT_TRUE(GetSystemFlag(kFlagModalWindow));
  EXPECT_TRUE(modalWindow->GetFlag(26));
  EXPECT_FALSE(m.IsWindowActive(1));
  m.Work();
  m.WorkDraw();
  // The manager still walks window 1, but having been made inactive it counts no update.
  EXPECT_EQ(other.updates, 0);
  EXPECT_EQ(modal.updates, 1);
  EXPECT_EQ(other.draws, 0);
  EXPECT_EQ(modal.draws, 1);
  // DrawModalWindows sets the priority just before the draw, so the window sees 128 inside it.
  EXPECT_EQ(static_cast<TestKind*>(modalWindow)->drawnPriority, 128);
  m.RemoveModal(modalWindow);
  EXPECT_FALSE(GetSystemFlag(kFlagModalWindow));
  EXPECT_EQ(other.modalClosed, 1);
  // The window being removed is skipped by the notice that the others get.
  EXPECT_EQ(modal.modalClosed, 0);
  EXPECT_EQ(modal.destroyed, 1);
  EXPECT_TRUE(m.IsWindowActive(1));
  m.Work();
  EXPECT_EQ(other.updates, 1);
}

TEST(WindowManager, ReplacedModalEntryIsReleasedOnce) {
  Counts replaced, entered;
  ManagerGuard guard;
  CWindowManager& m = GetWindowManager();
  ASSERT_TRUE(m.Entry(MakeFramed(&replaced), 666));
  // The entry takes over a busy id instead of waiting for it, so the old holder is destroyed at
  // once and the count stays 1.
  ASSERT_TRUE(m.EntryModal(MakeFramed(&entered), 666));
  EXPECT_EQ(replaced.destroyed, 1);
  EXPECT_EQ(entered.destroyed, 0);
  EXPECT_EQ(m.GetWindowCount(), 1);
  m.RemoveModal(m.GetWindowById(666));
  // Still 1: removing the modal window must not release the replaced one a second time.
  EXPECT_EQ(replaced.destroyed, 1);
  EXPECT_EQ(entered.destroyed, 1);
  EXPECT_EQ(m.GetWindowCount(), 0);
}

TEST(WindowManager, PausedWindowsWaitUnlessASkitRuns) {
  Counts counts;
  ManagerGuard guard;
  CWindowManager& m = GetWindowManager();
  ASSERT_TRUE(m.Entry(std::make_unique<TestKind>(&counts), 1));
  struct Case {
    bool paused, skit, flag3;
    int updates;
  };
  // A pause stops the updates, a running skit lifts the pause, and the third flag stops the
  // updates without any pause.
  for (const Case& c : {Case{true, false, false, 0}, Case{true, true, false, 1}, Case{false, false, true, 0},
                        Case{false, false, false, 1}}) {
    counts = Counts{};
    SetSystemFlag(kFlagPaused, c.paused);
    SetSystemFlag(kFlagSkit, c.skit);
    SetSystemFlag(kFlagNoAutoResume, c.flag3);
    m.Work();
    m.WorkDraw();
    EXPECT_EQ(counts.updates, c.updates) << c.paused << c.skit << c.flag3;
    // Drawing does not depend on the pause, only on the third flag.
    EXPECT_EQ(counts.draws, c.flag3 ? 0 : 1) << c.paused << c.skit << c.flag3;
  }
}

TEST(WindowManager, Waits) {
  ManagerGuard guard;
  CWindowManager& m = GetWindowManager();
  // Nothing is open under id 1, so known and unknown kinds alike end at once.
  for (int kind : {5, 13, 16, 31, 32, 0, 99}) EXPECT_FALSE(WindowWaitCheck(kind, 1)) << kind;

  // Kind 5: held while open; a finished window is removed by the wait.
  auto w = MakeFramed();
  CWindowBase* win = w.get();
  ASSERT_TRUE(m.Entry(std::move(w), 1));
  EXPECT_TRUE(WindowWaitCheck(5, 1));
  EXPECT_TRUE(win->IsHeld());
  m.CloseWindow(1);
  // Six frames are more than closing needs, so without the hold the window would be gone by now.
  for (int i = 0; i < 6; ++i) m.Work();
  ASSERT_EQ(m.GetWindowById(1), win);  // finished, held: the manager leaves it
  EXPECT_TRUE(win->IsFinished());
  // The poll that finds the window finished removes it and still answers true; only the poll after
  // it ends the wait.
  EXPECT_TRUE(WindowWaitCheck(5, 1));
  EXPECT_EQ(m.GetWindowById(1), nullptr);
  EXPECT_FALSE(WindowWaitCheck(5, 1));

  // Kind 16: ends on the advanced mark, clearing it and the hold.
  ASSERT_TRUE(m.Entry(MakeFramed(), 2));
  EXPECT_TRUE(WindowWaitCheck(16, 2));
  m.GetWindowById(2)->SetAdvanced(true);
  EXPECT_FALSE(WindowWaitCheck(16, 2));
  EXPECT_FALSE(m.GetWindowById(2)->IsHeld());
  EXPECT_FALSE(m.GetWindowById(2)->IsAdvanced());

  // Kinds 31 and 32: typing and voice.
  auto t = std::make_unique<TestKind>();
  TestKind* talk = t.get();
  ASSERT_TRUE(m.Entry(std::move(t), 3));
  struct Case {
    int kind;
    bool typing, voice, waits;
  };
  for (const Case& c : {Case{31, true, false, true}, Case{31, false, true, true}, Case{31, false, false, false},
                        Case{32, true, false, false}, Case{32, false, true, true}}) {
    talk->typing = c.typing;
    talk->voicePending = c.voice;
    // Set anew for each case, so the last check can tell kind 31, which clears the mark, from kind
    // 32, which leaves it.
    talk->SetAdvanced(true);
    EXPECT_EQ(WindowWaitCheck(c.kind, 3), c.waits) << c.kind << c.typing << c.voice;
    // The hold follows the answer: it stays while the wait goes on and is dropped when it ends.
    EXPECT_EQ(talk->IsHeld(), c.waits);
    if (!c.waits) EXPECT_EQ(talk->IsAdvanced(), c.kind == 32);
  }

  // Kind 13: balloons.
  auto b = std::make_unique<CEmotionalBalloon>();
  CEmotionalBalloon* balloon = b.get();
  ASSERT_TRUE(m.EntryBalloon(std::move(b), 4));
  EXPECT_TRUE(WindowWaitCheck(13, 4));
  EXPECT_TRUE(balloon->GetFlag(CEmotionalBalloon::kFlagHeld));
  balloon->SetFlag(CEmotionalBalloon::kFlagFinished, true);
  // The balloon is finished but held, so the manager's frame leaves it for the wait to delete.
  m.Work();
  EXPECT_TRUE(m.IsValidBalloon(4));
  EXPECT_TRUE(WindowWaitCheck(13, 4));
  EXPECT_FALSE(m.IsValidBalloon(4));
  EXPECT_FALSE(WindowWaitCheck(13, 4));

  uint64_t kind = 5, param = 3;
  // Window 3 from above is still open and not finished, so a wait of kind 5 on it goes on.
  EXPECT_TRUE(WindowWaitPredicate(&kind, &param));
}

TEST(WindowManager, DeviceChangeReachesEveryWindowOnce) {
  Counts a, b;
  ManagerGuard guard;
  window_test::FakeInput input;
  CWindowManager& m = GetWindowManager();
  ASSERT_TRUE(m.Entry(std::make_unique<TestKind>(&a), 1));
  ASSERT_TRUE(m.Entry(std::make_unique<TestKind>(&b), 2));
  window_test::Input().device = 2;
  WindowSystemWork();
  // The step from 2 to 3 is reported in the next call. The call after that sees 3 again and
  // reports nothing, so the count stays at 1.
  window_test::Input().device = 3;
  WindowSystemWork();
  WindowSystemWork();
  EXPECT_EQ(a.deviceChanges, 1);
  EXPECT_EQ(b.deviceChanges, 1);
}

// A counting window that runs a step of the test in its update.
class HookKind : public TestKind {
 public:
  using TestKind::TestKind;
  bool Update() override {
    // The hook runs before the base update, so its changes to the map happen while the manager is
    // in the middle of a pass.
    if (onUpdate) onUpdate();
    return TestKind::Update();
  }
  void Draw() override {
    if (onDraw) onDraw();
    TestKind::Draw();
  }
  std::function<void()> onUpdate, onDraw;
};

// The manager keeps its walk of the windows between frames: windows
// entered, removed or replaced under the same id, between frames or by
// another window's update, are updated and drawn as a walk of the map
// made afresh would.
TEST(WindowManager, WindowChangesShowInTheNextWalk) {
  Counts a, b, c, d, e, f;
  ManagerGuard guard;
  CWindowManager& m = GetWindowManager();
  ASSERT_TRUE(m.Entry(std::make_unique<TestKind>(&a), 1));
  auto hook = std::make_unique<HookKind>(&b);
  HookKind* hooked = hook.get();
  ASSERT_TRUE(m.Entry(std::move(hook), 2));
  ASSERT_TRUE(m.Entry(std::make_unique<TestKind>(&c), 3));
  // Called directly and not through Work, so neither flags nor the pending list play a part.
  m.UpdateWindows();
  m.DrawWindows();
  EXPECT_EQ(c.updates, 1);
  // Window 2 removes window 3 and enters window 4 from its update: 3 is
  // not updated after its removal, 4 waits for the next update but is
  // drawn in this frame.
  hooked->onUpdate = [&m, &d] {
    // Id 3 comes after id 2 in the walk, so the running pass still has it on its list and must
    // notice that it is gone.
    m.Remove(m.GetWindowById(3));
    m.Entry(std::make_unique<TestKind>(&d), 4);
  };
  m.UpdateWindows();
  // Taken off so that later updates do not repeat the removal and entry.
  hooked->onUpdate = nullptr;
  m.DrawWindows();
  EXPECT_EQ(a.updates, 2);
  EXPECT_EQ(b.updates, 2);
  EXPECT_EQ(c.updates, 1);
  EXPECT_EQ(c.destroyed, 1);
  EXPECT_EQ(c.draws, 1);
  EXPECT_EQ(d.updates, 0);
  EXPECT_EQ(d.draws, 1);
  m.UpdateWindows();
  m.DrawWindows();
  EXPECT_EQ(d.updates, 1);
  EXPECT_EQ(d.draws, 2);
  // Between frames window 1 is replaced under its own id.
  ASSERT_TRUE(m.EntryModal(std::make_unique<TestKind>(&e), 1));
  EXPECT_EQ(a.destroyed, 1);
  m.UpdateWindows();
  // A direct call does not look at the modal flag that EntryModal has set, so all three windows
  // are drawn and not just the modal one.
  m.DrawWindows();
  EXPECT_EQ(e.updates, 1);
  EXPECT_EQ(e.draws, 1);
  // Window 1 was drawn in the first three walks, before its replacement.
  EXPECT_EQ(a.draws, 3);
  EXPECT_EQ(m.GetWindowCount(), 3);
  // A draw that removes a window after it and enters another: the removed
  // one is not drawn, the entered one is.
  hooked->onDraw = [&m, &f] {
    // Windows 1, 2 and 4 are listed. After window 2 has drawn, the serial differs and the walk
    // goes on above id 2 in the map itself, where only 5 is left.
    m.Remove(m.GetWindowById(4));
    m.Entry(std::make_unique<TestKind>(&f), 5);
  };
  m.DrawWindows();
  hooked->onDraw = nullptr;
  EXPECT_EQ(e.draws, 2);
  EXPECT_EQ(d.destroyed, 1);
  EXPECT_EQ(d.draws, 3);  // as before the draw
  EXPECT_EQ(f.draws, 1);
}

// A balloon at a fixed screen depth that notes its name when drawn.
class DepthBalloon : public CEmotionalBalloon {
 public:
  DepthBalloon(int name, float depth) : name_(name), depth_(depth) {}
  float GetScreenDepth() const override { return depth_; }
  void Draw() override { Order().push_back(name_); }
  // One list shared by all balloons of this class and kept between tests, so each test has to
  // clear it before drawing.
  static std::vector<int>& Order() {
    static std::vector<int> order;
    return order;
  }

 private:
  int name_;
  float depth_;
};

TEST(WindowManager, BalloonsAtOneDepthAreAllDrawnFarFirst) {
  ManagerGuard guard;
  CWindowManager& m = GetWindowManager();
  std::vector<int>& order = DepthBalloon::Order();
  order.clear();
  // The first three truncate to 5, and NaN, which cannot be converted, takes key 0.
  const float depths[] = {5.5f, 5.2f, 5.9f, 20.0f, NAN};
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(m.EntryBalloon(std::make_unique<DepthBalloon>(i, depths[i]), i + 1));
  // The refused balloon is destroyed at once, so the name 9 must not show up in the order.
  EXPECT_FALSE(m.EntryBalloon(std::make_unique<DepthBalloon>(9, 0), 1));  // busy id refused
  m.WorkDraw();
  // Keys: 5, 1005, 1005 (kept), 20, 0.
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 0, 4}));
}

// The draw order against a reference built with a library stable sort of
// the same keys, for sets with many balloons on one key, keys that reach
// past depth + 1000 and more balloons than a small sort handles alone.
TEST(WindowManager, BalloonDrawOrderMatchesStableSortOfKeys) {
  std::vector<int>& order = DepthBalloon::Order();
  // The fourth set gives the keys 5, 1005, 1005, 1005, 2005, -3, 0, 1000, 1000, so the balloons
  // are drawn as 4, 1, 2, 3, 7, 8, 0, 6, 5. There a real depth of 1005 meets raised keys.
  const std::vector<std::vector<float>> cases = {
      {3, 3, 3, 3, 3},
      {1, 2, 3, 4, 5, 6, 7, 8},
      {8, 7, 6, 5, 4, 3, 2, 1},
      {5, 1005, 5, 5, 1005, -3, NAN, 0, 0},
      {9, 1, 9, 1, 9, 1, 9, 1, 9, 1, 9, 1, 9, 1, 9, 1, 9, 1, 9, 1},
  };
  for (const std::vector<float>& depths : cases) {
    // A guard for each set, since the ids start again at 1 and a busy one would be refused.
    ManagerGuard guard;
    CWindowManager& m = GetWindowManager();
    std::vector<std::pair<int32_t, int>> reference;
    for (size_t i = 0; i < depths.size(); ++i) {
      ASSERT_TRUE(m.EntryBalloon(std::make_unique<DepthBalloon>(int(i), depths[i]), int32_t(i) + 1));
      const float d = depths[i];
      // The same key rule as in DrawBalloons; the two have to be changed together.
      const int32_t key = (d > -2.0e9f && d < 2.0e9f) ? int32_t(d) : 0;
      const bool taken =
          std::any_of(reference.begin(), reference.end(), [key](const auto& e) { return e.first == key; });
      reference.emplace_back(taken ? key + 1000 : key, int(i));
    }
    std::stable_sort(reference.begin(), reference.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<int> expected;
    for (const auto& e : reference) expected.push_back(e.second);
    // The second frame shows that the first left nothing behind in the draw list.
    for (int frame = 0; frame < 2; ++frame) {
      order.clear();
      m.WorkDraw();
      EXPECT_EQ(order, expected) << depths.size() << " balloons, frame " << frame;
    }
  }
}

TEST(WindowManager, SettingsAndReset) {
  Counts counts;
  ManagerGuard guard;
  CWindowManager& m = GetWindowManager();
  const int defaults[15] = {0, 5, 1, 1, 0, 2, 0, 0, 0, 0, 0, 0, 1, -1, 100};
  // Settings 1 and 2 survive a reset of the window system, so values from earlier tests are
  // cleared first.
  for (int n : {1, 2, 3, 4, 5, 6, 11, 12, 13, 14}) m.ResetSetting(n);
  for (int n : {1, 2, 3, 4, 5, 6, 11, 12, 13, 14}) EXPECT_EQ(GetWindowSystemSetting(n), defaults[n]) << n;
  // Tries all fourteen; 7 to 10 ignore the write, which is why setting 9 reads 0 and not 77 below.
  for (int n = 1; n <= 14; ++n) SetWindowSystemSetting(n, 77);
  SetWindowSystemSetting(0, 5);
  SetWindowSystemSetting(15, 5);
  EXPECT_EQ(GetWindowSystemSetting(0), 0);
  EXPECT_EQ(GetWindowSystemSetting(15), 0);
  EXPECT_EQ(GetWindowSystemSetting(9), 0);  // answered from the windows
  ASSERT_TRUE(m.Entry(std::make_unique<TestKind>(&counts), 1));
  // The test window answers 0 for its value 5, which is what setting 9 counts.
  EXPECT_EQ(GetWindowSystemSetting(9), 1);
  ResetWindowSystem();
  EXPECT_EQ(counts.destroyed, 1);
  // The reset brings back the defaults except for settings 1 and 2, which keep 77.
  for (int n : {1, 2}) EXPECT_EQ(GetWindowSystemSetting(n), 77) << n;
  for (int n : {3, 4, 5, 6, 11, 12, 13, 14}) EXPECT_EQ(GetWindowSystemSetting(n), defaults[n]) << n;
  EXPECT_FLOAT_EQ(m.GetSettingFactor14(), 1.0f);
  // Puts back what the reset leaves, so that later tests start from the defaults.
  m.ResetSetting(1);
  m.ResetSetting(2);
}

TEST(WindowManager, HandlesNamingNothing) {
  ManagerGuard guard;
  CWindowManager& m = GetWindowManager();
  int32_t handle = 12;
  m.CloseHandle(&handle);
  // A handle that names no window is left as it was and not set to -1.
  EXPECT_EQ(handle, 12);
  EXPECT_FALSE(m.IsValidHandle(-1));
  EXPECT_EQ(m.GetWindowPriority(12), 0);
  EXPECT_EQ(m.GetWindowStyle(12), nullptr);
  m.SetWindowValue(12, 3);
  ASSERT_TRUE(m.Entry(MakeFramed(), 12));
  m.SetWindowValue(12, 3);
  // The framed window turns the 3 into a priority of its own, 28.
  EXPECT_EQ(m.GetWindowPriority(12), 28);
  m.SetWindowParam(12, 10);
  // Placement 10 is stored as 11 because the style's value 9 is skipped.
  EXPECT_EQ(m.GetWindowStyle(12)->GetValue(3), 11);
  m.SetWindowParam(12, 11);
  // Placement 11 is out of range and ignored; the 11 read here is left from the call before.
  EXPECT_EQ(m.GetWindowStyle(12)->GetValue(3), 11);
  m.CloseHandle(&handle);
  EXPECT_EQ(handle, -1);
  EXPECT_FALSE(m.HasWindows());
}

}  // namespace

namespace {

TEST(WindowSystem, StartRegistersBothTasksAndTheDefaults) {
  ManagerGuard guard;
  TaskSystemInit();
  // Taken as a base, so that tasks already on the queues do not matter.
  const int32_t work = TaskQueueGetTaskCount(1), draw = TaskQueueGetTaskCount(6);
  // Moved off their defaults first, so the checks below prove that the start restores them,
  // setting 1 included.
  SetWindowSystemSetting(1, 9);
  SetWindowSystemSetting(12, 0);
  InitWindowSystem();
  EXPECT_EQ(TaskQueueGetTaskCount(1), work + 1);
  EXPECT_EQ(TaskQueueGetTaskCount(6), draw + 1);
  EXPECT_EQ(GetWindowSystemSetting(1), 5);
  EXPECT_EQ(GetWindowSystemSetting(12), 1);
  EXPECT_STREQ(GetWindowSoundLabel(2, 0), "SEL_KZ5_SYS_CURSOR");
  EXPECT_EQ(GetWindowResourceSet().GetCount(WindowResourceSet::kModelData), 29);
  TermWindowSystem();
  // Ending the system empties the resource set that the start had filled.
  EXPECT_EQ(GetWindowResourceSet().GetCount(WindowResourceSet::kModelData), 0);
}

}  // namespace
