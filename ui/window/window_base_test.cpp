/*
 * Runs the window base through small tables of cases and then checks the window sound slots and
 * label table. The base tests drive real Create, CheckInput and Update calls and read the outcome
 * back from the window or its style. Several of them share global state, such as the skit flag,
 * the fake input and the window manager, so the order of setup lines matters. The sound tests swap
 * the sound hooks for a fake that hands out increasing play ids and records the stopped ones.
 */
#include "ui/window/window_base.h"

#include <gtest/gtest.h>

#include <string>

#include "ui/window/window_sound.h"
#include "ui/window/window_test_util.h"

namespace {

using window_test::Counts;
using window_test::MakeFramed;
using window_test::TestKind;

TEST(WindowBase, CreationBitsGoThroughTheVirtualSetFlag) {
  struct Case {
    uint32_t flags;
    bool f1, f2, f3;
    int value1;
  };
  // 0x30 sets both bits of the value 1 choice, matches neither test in Create and so leaves 0.
  const Case cases[] = {{0x0, true, true, true, 0},  {0x1, false, true, true, 0},   {0x2, true, false, true, 0},
                        {0x4, true, true, false, 0}, {0x7, false, false, false, 0}, {0x10, true, true, true, 1},
                        {0x20, true, true, true, 2}, {0x30, true, true, true, 0}};
  for (const Case& c : cases) {
    Counts counts;
    TestKind w(&counts);
    WindowCreateParams params;
    params.flags = c.flags;
    ASSERT_TRUE(w.Create(&params));
    EXPECT_EQ(w.GetFlag(1), c.f1) << c.flags;
    EXPECT_EQ(w.GetFlag(2), c.f2) << c.flags;
    EXPECT_EQ(w.GetFlag(3), c.f3) << c.flags;
    EXPECT_EQ(w.GetValue(1), c.value1) << c.flags;
    // Create makes one SetFlag call per low bit, so 0x7 gives 3 and 0x10 gives 0. The constructor
    // writes the array directly and adds nothing to the count.
    EXPECT_EQ(counts.setFlags, __builtin_popcount(c.flags & 0x7)) << c.flags;
    EXPECT_TRUE(w.IsCreated());
  }
  TestKind w;
  EXPECT_FALSE(w.Create(nullptr));
  EXPECT_FALSE(w.IsCreated());
}

TEST(WindowBase, DefaultsAndCheckedIndexes) {
  TestKind w;
  EXPECT_EQ(w.GetValue(2), 25);
  for (int f : {1, 2, 3, 21}) EXPECT_TRUE(w.GetFlag(f)) << f;
  EXPECT_EQ(w.GetTimeLimit(), -1);
  EXPECT_EQ(w.GetAdvanceDelay(), -1);
  EXPECT_EQ(w.GetVoiceInterval(), 5);
  // 6 is the first index past the values, just as 27 is the first past the flags below.
  for (int i : {-1, 6, 1000, INT_MIN}) {
    w.SetValue(i, 7);
    EXPECT_EQ(w.GetValue(i), 0) << i;
  }
  for (int i : {-1, 27, 29, INT_MAX}) {
    w.SetFlag(i, true);
    EXPECT_FALSE(w.GetFlag(i)) << i;
  }
  // Without a style every style call lands on the shared default.
  EXPECT_FALSE(w.HasStyle());
  EXPECT_EQ(w.GetStyle(), GetDefaultWindowStyle());
  // The default style is in no state at all, so Update runs through without finishing the window.
  EXPECT_FALSE(w.Update());
  EXPECT_FALSE(w.IsFinished());
}

TEST(WindowBase, CheckInput) {
  window_test::FakeInput input;
  struct Case {
    uint32_t createFlags;
    bool force;
    int kind;
    uint32_t repeat, held;
    std::vector<int32_t> pressed;
    WindowInputResult expected;
  };
  // Columns are creation flags, force, kind, repeat bits, held bits, pressed actions and expected
  // result. Action 48 is confirm, 49 cancel and 15 talk or examine.
  const Case cases[] = {
      {0, false, 1, 0, 0, {}, 0},           {0, false, 1, 0, 0, {48}, 1},
      {0, false, 1, 0, 0, {15}, 1},         {0, false, 1, 0, 0, {48, 49}, 2},  // cancel beats confirm
      {0x2, false, 1, 0, 0, {48, 49}, 1},                                      // no cancel
      {0x1, false, 1, 0, 0, {48}, 0},                                          // no input
      {0x1, true, 1, 0, 0, {48}, 1},                                           // forced
      {0, false, 0, 0x1000, 0, {48}, 3},                                       // repeat bit
      {0, false, 3, 0, 0x4000, {49}, 4},                                       // held bit
      {0, false, 1, 0x1000, 0x4000, {}, 0},                                    // kinds 1, 2, 4 ignore the bits
      {0, false, 3, 0x1000, 0, {}, 0},
  };
  for (const Case& c : cases) {
    window_test::Input().repeat = c.repeat;
    window_test::Input().held = c.held;
    window_test::Input().pressed = c.pressed;
    TestKind w;
    WindowCreateParams params;
    params.flags = c.createFlags;
    w.Create(&params);
    EXPECT_EQ(w.CheckInput(c.kind, c.force), c.expected) << c.createFlags << " kind " << c.kind;
  }
}

TEST(WindowBase, StyleValuePriorityRaisedUnlessTalkWindow) {
  struct Case {
    int talkMark, value, expected;
  };
  // A zero mark raises 10 by 25 to 35; a mark of 1 keeps 10. 25 and 40 are not below 25 and stay.
  for (const Case& c : {Case{0, 10, 35}, Case{1, 10, 10}, Case{0, 25, 25}, Case{0, 40, 40}}) {
    auto w = MakeFramed();
    w->SetValue(5, c.talkMark);
    w->SetStyleValue(5, c.value);
    EXPECT_EQ(w->GetValue(2), c.expected);
    EXPECT_EQ(w->GetStyle()->GetValue(5), c.expected);
  }
  auto w = MakeFramed();
  w->SetStyleValue(2, 3);   // not forwarded
  w->SetStyleValue(42, 3);  // out of range
  EXPECT_EQ(w->GetStyle()->GetValue(2), 0);
  w->SetStyleValue(3, 7);
  EXPECT_EQ(w->GetStyle()->GetValue(3), 7);
  // Flag 3 only while set and value 4 is 11.
  w->SetStyleFlag(3, true);
  // The frame starts with flag 3 off, so SetStyleFlag refuses to turn it on.
  EXPECT_FALSE(w->GetStyle()->GetFlag(3));
  w->SetStyleFlag(8, true);
  EXPECT_TRUE(w->GetStyle()->GetFlag(8));
}

TEST(WindowBase, CloseRequestWaitsForTheShownState) {
  window_test::ManagerGuard guard;
  auto w = MakeFramed();
  // Requested before the window is shown, so the first two updates only carry on with the opening.
  w->RequestClose();
  EXPECT_FALSE(w->Update());
  EXPECT_EQ(w->GetStyle()->GetState(), kStyleOpened);
  EXPECT_FALSE(w->Update());
  EXPECT_EQ(w->GetStyle()->GetState(), kStyleShown);
  EXPECT_FALSE(w->Update());
  // The third update finds the style shown, sets it closing, and the style reaches closed within
  // that same call. The window learns of it at the top of the fourth.
  EXPECT_EQ(w->GetStyle()->GetState(), kStyleClosed);
  EXPECT_FALSE(w->IsFinished());
  EXPECT_TRUE(w->Update());
  EXPECT_TRUE(w->IsFinished());
}

TEST(WindowBase, TimeLimit) {
  window_test::ManagerGuard guard;
  struct Case {
    int limit, inputWait, timedOutAt;  // update number, 0: never
  };
  // Two updates pass before the style is shown, so counting starts at the third. Limit 0 ends
  // there; an input wait of 2 delays it to update 4; limit 2 needs a count of 3, reached at update
  // 5; -1 never ends.
  for (const Case& c : {Case{0, 0, 3}, Case{0, 2, 4}, Case{2, 0, 5}, Case{-1, 0, 0}}) {
    auto w = MakeFramed();
    w->SetTimeLimit(c.limit);
    w->SetInputWaitFrame(c.inputWait);
    int at = 0;
    // The bound of 100 ends the loop for the case without a limit.
    for (int n = 1; n <= 100 && at == 0; ++n) {
      w->Update();
      if (w->IsTimedOut()) at = n;
    }
    EXPECT_EQ(at, c.timedOutAt) << c.limit << " " << c.inputWait;
  }
}

TEST(WindowBase, SkitFreezesWindowsCreatedBeforeIt) {
  window_test::ManagerGuard guard;
  auto before = MakeFramed();
  // Has to sit between the two constructions, because the constructor copies the skit flag into
  // flag 9.
  SetSystemFlag(kFlagSkit, 1);
  auto during = MakeFramed();
  EXPECT_TRUE(during->GetFlag(9));
  EXPECT_FALSE(before->GetFlag(9));
  before->Update();
  during->Update();
  // The frozen window returned before touching its style; once the skit flag is cleared it goes on
  // from the same state.
  EXPECT_EQ(before->GetStyle()->GetState(), kStyleCreated);
  EXPECT_EQ(during->GetStyle()->GetState(), kStyleOpened);
  SetSystemFlag(kFlagSkit, 0);
  before->Update();
  EXPECT_EQ(before->GetStyle()->GetState(), kStyleOpened);
}

// ---- window sounds ----

struct SoundLog {
  // Ids start at 1 because the fake play returns 0 for a failure.
  uint16_t next = 1;
  std::vector<uint16_t> stopped;
  bool failPlay = false;
};
// The hook lambdas capture nothing, so they reach the log through this function.
SoundLog& Sounds() {
  static SoundLog log;
  return log;
}

// Each instance starts with a fresh log, and its destructor puts default hooks back so that
// nothing leaks into later tests. Every sound counts as still playing, which keeps used slots
// busy.
class FakeSound {
 public:
  FakeSound() {
    Sounds() = SoundLog{};
    ui::window::WindowSoundHooks h;
    h.sePlay = [](const char*, int) -> uint16_t { return Sounds().failPlay ? 0 : Sounds().next++; };
    h.seIsPlaying = [](uint16_t) { return true; };
    h.seStop = [](uint16_t id) { Sounds().stopped.push_back(id); };
    ui::window::SetWindowSoundHooks(h);
  }
  ~FakeSound() { ui::window::SetWindowSoundHooks({}); }
};

TEST(WindowSound, EightBusySlotsRestartTheSameWindowAndLabel) {
  window_test::ManagerGuard guard;
  FakeSound sound;
  CWindowManager& m = GetWindowManager();
  ASSERT_TRUE(m.Entry(MakeFramed(), 5));
  ASSERT_TRUE(m.Entry(MakeFramed(), 6));
  // L0 to L7 take play ids 1 to 8, all for window 5, so no slot is left free.
  for (int i = 0; i < kWindowSoundSlots; ++i) ASSERT_TRUE(PlayWindowSound(5, ("L" + std::to_string(i)).c_str())) << i;
  EXPECT_TRUE(PlayWindowSound(5, "L3"));
  // L3 held id 4; the restart stops it and takes the next id, 9, in the same slot 3.
  EXPECT_EQ(Sounds().stopped, std::vector<uint16_t>{4});
  EXPECT_EQ(GetWindowSoundSlot(3).playId, 9);
  EXPECT_FALSE(PlayWindowSound(5, "other"));
  // The label matches but the window does not, so no slot can be restarted.
  EXPECT_FALSE(PlayWindowSound(6, "L3"));
  EXPECT_FALSE(PlayWindowSound(5, "l3"));  // exact match
  // Every busy slot belongs to window 5, so this one call silences them all.
  StopWindowSounds(5);
  EXPECT_FALSE(IsWindowSoundPlaying());
}

TEST(WindowSound, RefusedPlays) {
  window_test::ManagerGuard guard;
  FakeSound sound;
  ASSERT_TRUE(GetWindowManager().Entry(MakeFramed(), 5));
  // The longest accepted label has exactly kWindowSoundLabelMax characters; one more is refused,
  // not cut.
  const std::string longest(kWindowSoundLabelMax, 'A');
  const std::string tooLong(kWindowSoundLabelMax + 1, 'A');
  EXPECT_FALSE(PlayWindowSound(5, nullptr));
  EXPECT_FALSE(PlayWindowSound(-1, "L"));
  EXPECT_FALSE(PlayWindowSound(7, "L"));  // no window
  EXPECT_FALSE(PlayWindowSound(5, tooLong.c_str()));
  EXPECT_TRUE(PlayWindowSound(5, longest.c_str()));
  EXPECT_STREQ(GetWindowSoundSlot(0).label, longest.c_str());
  Sounds().failPlay = true;
  EXPECT_FALSE(PlayWindowSound(5, "L"));
  // Lower-case letters stop the upper-case label here, whereas a restart in PlayWindowSound needs
  // the exact case.
  StopWindowSoundsByLabel(std::string(kWindowSoundLabelMax, 'a').c_str());  // ignoring case
  EXPECT_EQ(GetWindowSoundSlot(0).playId, 0);
}

TEST(WindowSound, TableDefaultsAndRanges) {
  SetDefaultWindowSoundLabels();
  EXPECT_STREQ(GetWindowSoundLabel(1, 0), "SEL_KZ5_SYS_SELECT_WINDOW");
  EXPECT_STREQ(GetWindowSoundLabel(4, 0), "SEL_KZ5_SYS_CANCEL");
  EXPECT_STREQ(GetWindowSoundLabel(0, 0), "");
  EXPECT_STREQ(GetWindowSoundLabel(1, 1), "");
  // Each pair has one index just outside kinds 0-4 or variants 0-1. The setter refuses it and the
  // getter answers nullptr.
  for (auto [kind, variant] : {std::pair{-1, 0}, std::pair{5, 0}, std::pair{0, 2}, std::pair{0, -1}}) {
    EXPECT_FALSE(SetWindowSoundLabel(kind, variant, "X"));
    EXPECT_EQ(GetWindowSoundLabel(kind, variant), nullptr);
  }
  EXPECT_TRUE(SetWindowSoundLabel(2, 1, nullptr));
  EXPECT_STREQ(GetWindowSoundLabel(2, 1), "");
}

}  // namespace
