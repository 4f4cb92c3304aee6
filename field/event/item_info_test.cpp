#include "field/event/item_info.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/memory.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/event/event_waits.h"
#include "input/input.h"
#include "script/command_table.h"
#include "script/script_call.h"
#include "sound/game/game_sound_test_util.h"
#include "sound/game/script_se.h"
#include "ui/window/window_manager.h"
#include "ui/window/window_services.h"
#include "ui/window/window_test_util.h"

namespace {

// Fake panels: each remembers its item; the draws and frees are logged.
struct FakePanel {
  int32_t item;
};
std::vector<std::string> gLog;
std::vector<ui::window::WindowStrip> gStrips;
std::vector<float> gStripX;

// The page-turn sound plays on the running sound library, from a bank of
// its label.
class ItemInfoTest : public sound::game::test::SoundFixture {
 protected:
  static void SetUpTestSuite() {
    static const bool started = [] {
      MainHeapInit();
      TaskSystemInit();
      return true;
    }();
    (void)started;
  }
  void SetUp() override {
    SoundFixture::SetUp();
    Bank({"SEL_KZ5_SYS_CHANGEPAGE"}, false, 5000);
    ResetSystemFlags();
    gLog.clear();
    gStrips.clear();
    gStripX.clear();
    ItemInfoPanelHooks hooks;
    hooks.create = [](int32_t item) -> void* {
      gLog.push_back("make " + std::to_string(item));
      return new FakePanel{item};
    };
    hooks.draw = [](void* panel, int32_t layer) {
      gLog.push_back("draw " + std::to_string(static_cast<FakePanel*>(panel)->item) + " at " + std::to_string(layer));
    };
    hooks.destroy = [](void* panel) {
      gLog.push_back("free " + std::to_string(static_cast<FakePanel*>(panel)->item));
      delete static_cast<FakePanel*>(panel);
    };
    SetItemInfoPanelHooks(hooks);
    ui::window::SetWindowStripSink([](const ui::window::WindowStrip& s) {
      gStrips.push_back(s);
      gStripX.push_back(s.vertices[0].x);
    });
    InitScriptSe();
    InitItemInfo();
    CSysInput::GetInstance() = CSysInput{};
  }
  void TearDown() override {
    CloseItemInfo();
    TermScriptSe();
    ui::window::SetWindowStripSink(nullptr);
    SetItemInfoPanelHooks({});
    CSysInput::GetInstance() = CSysInput{};
    ResetSystemFlags();
    SoundFixture::TearDown();
  }
  // One frame with the pad bits: the work task, then the draw task.
  void Frame(uint32_t pressed = 0, uint32_t repeat = 0) {
    CSysInput& input = CSysInput::GetInstance();
    input = CSysInput{};
    input.AddPressed(pressed, -1);
    input.AddRepeat(repeat, -1);
    gStrips.clear();
    gStripX.clear();
    TaskRunQueue(1);
    TaskRunQueue(6);
  }
  static int PageSounds() {
    int n = 0;
    for (int i = 0; i < kSeRequests; ++i)
      if (GetSeRequest(i)->inUse && std::strcmp(GetSeRequest(i)->label, "SEL_KZ5_SYS_CHANGEPAGE") == 0) ++n;
    return n;
  }
  bool Open(std::vector<int32_t> ids, uint32_t mode = 0) {
    const bool opened = OpenItemInfo(ids.data(), int32_t(ids.size()), mode);
    Frame();  // the tasks join their queues
    return opened;
  }
};

TEST_F(ItemInfoTest, RepeatedAndEmptyIdsMakeNoPages) {
  ASSERT_TRUE(Open({5, 5, 0, 7}));
  const ItemInfoWindow& w = GetItemInfoWindow();
  EXPECT_EQ(w.count, 2);
  EXPECT_EQ(w.pages[0].item, 5);
  EXPECT_EQ(w.pages[1].item, 7);
  EXPECT_EQ(w.state, 1);
  EXPECT_TRUE(IsItemInfoOpen());
  EXPECT_FALSE(OpenItemInfo(std::vector<int32_t>{9}.data(), 1, 0)) << "one window at a time";
  EXPECT_EQ((std::vector<std::string>{"make 5", "make 7"}), std::vector<std::string>(gLog.begin(), gLog.begin() + 2));
  CloseItemInfo();
  EXPECT_FALSE(IsItemInfoOpen());
  EXPECT_EQ(gLog.back(), "free 7");
  EXPECT_FALSE(Open({0, -3, 0}));
  EXPECT_FALSE(IsItemInfoOpen());
}

TEST_F(ItemInfoTest, AtMostEightPagesWhateverTheCount) {
  std::vector<int32_t> ids;
  for (int32_t i = 1; i <= 20; ++i) ids.push_back(i);
  ASSERT_TRUE(Open(ids));
  EXPECT_EQ(GetItemInfoWindow().count, 8);
  EXPECT_EQ(GetItemInfoWindow().pages[7].item, 8);
}

// Right and left turn the pages with a wrap on a press; a held key stops at
// either end.
TEST_F(ItemInfoTest, PressesWrapAndHeldKeysStopAtTheEnds) {
  ASSERT_TRUE(Open({1, 2, 3}));
  const ItemInfoWindow& w = GetItemInfoWindow();
  Frame(0, input::kPadRight);
  EXPECT_EQ(w.current, 1);
  Frame(0, input::kPadRight);
  EXPECT_EQ(w.current, 2);
  Frame(0, input::kPadRight);
  EXPECT_EQ(w.current, 2) << "held right stops at the last page";
  Frame(input::kPadRight);
  EXPECT_EQ(w.current, 0) << "pressed right there returns to the first";
  Frame(0, input::kPadLeft);
  EXPECT_EQ(w.current, 0);
  Frame(input::kPadLeft);
  EXPECT_EQ(w.current, 2);
  EXPECT_EQ(PageSounds(), 4);
}

// With more than one page the arrows show where more pages are; one page
// has none and turns silently.
TEST_F(ItemInfoTest, ArrowsShowWhereMorePagesAre) {
  ASSERT_TRUE(Open({4, 6}));
  Frame();
  ASSERT_EQ(gStrips.size(), 1u);
  EXPECT_EQ(gStripX[0], 1082.0f) << "the right arrow only";
  EXPECT_EQ(gLog.back(), "draw 4 at 16");
  Frame(input::kPadRight);
  ASSERT_EQ(gStrips.size(), 1u);
  EXPECT_EQ(gStripX[0], 172.0f) << "the left arrow only";
  EXPECT_EQ(gLog.back(), "draw 6 at 16");
  CloseItemInfo();

  ASSERT_TRUE(Open({9}));
  const int before = PageSounds();
  Frame(input::kPadRight);
  Frame(input::kPadLeft);
  EXPECT_TRUE(gStrips.empty());
  EXPECT_EQ(GetItemInfoWindow().current, 0);
  EXPECT_EQ(PageSounds(), before);
}

// While a message window reports its value 5 clear the page and its arrow
// draw above the message windows, at layer 25.
TEST_F(ItemInfoTest, AnOpenMessageWindowLiftsTheWindowToLayer25) {
  ASSERT_TRUE(Open({4, 6}));
  ASSERT_TRUE(GetWindowManager().Entry(std::make_unique<window_test::TestKind>(), 7));
  ASSERT_TRUE(GetWindowManager().FindWindowWithParam(false));
  Frame();
  EXPECT_EQ(gLog.back(), "draw 4 at 25");
  ASSERT_EQ(gStrips.size(), 1u);
  EXPECT_EQ(gStrips[0].priority, 25);
  GetWindowManager().DestroyAllWindows();
  Frame();
  EXPECT_EQ(gLog.back(), "draw 4 at 16");
  ASSERT_EQ(gStrips.size(), 1u);
  EXPECT_EQ(gStrips[0].priority, 16);
}

// Confirm or cancel closes the window on the next work run, unless mode
// bit 0 forbids it; a wait of kind 34 holds until then.
TEST_F(ItemInfoTest, ButtonsCloseUnlessTheModeForbidsAndWaitsHoldUntilThen) {
  for (uint32_t button : {0x1000u, 0x2000u}) {
    ASSERT_TRUE(Open({3}));
    uint64_t kind = 34, param = 0;
    EXPECT_TRUE(WaitEventTask(&kind, &param));
    Frame(button);
    EXPECT_EQ(GetItemInfoWindow().state, 2);
    EXPECT_TRUE(WaitEventTask(&kind, &param));
    Frame();
    EXPECT_FALSE(IsItemInfoOpen());
    EXPECT_FALSE(WaitEventTask(&kind, &param));
    EXPECT_EQ(gLog.back(), "free 3");
  }
  ASSERT_TRUE(Open({3}, 1));
  Frame(0x1000);
  Frame(0x2000);
  EXPECT_TRUE(IsItemInfoOpen());
  EXPECT_EQ(GetItemInfoWindow().state, 1);
}

// A pause, a battle and flags 17 and 10 freeze the window.
TEST_F(ItemInfoTest, PauseAndBattleFreezeTheWindow) {
  for (int flag : {9, 2, 17, 10}) {
    SCOPED_TRACE(flag);
    ASSERT_TRUE(Open({1, 2}));
    SetSystemFlag(flag, 1);
    Frame(input::kPadRight | 0x1000);
    EXPECT_EQ(GetItemInfoWindow().current, 0);
    EXPECT_EQ(GetItemInfoWindow().state, 1);
    SetSystemFlag(flag, 0);
    CloseItemInfo();
  }
}

TEST_F(ItemInfoTest, ArrowAlphaFollowsTheBlinkPhase) {
  EXPECT_EQ(ItemInfoArrowAlpha(0.0f), 255u);
  EXPECT_EQ(ItemInfoArrowAlpha(3.1415927f), 0u);
  EXPECT_NEAR(double(ItemInfoArrowAlpha(1.5707964f)), 128.0, 1.0);
}

// The script command reads the ids from script memory (here native memory,
// which a call from no interpreter may use) and opens with mode 0.
TEST_F(ItemInfoTest, ScriptCommandOpensWithTheIdsGiven) {
  RegisterItemInfoCommands();
  const int32_t ids[] = {1, 1, 0, 2};
  uint64_t args[2] = {reinterpret_cast<uintptr_t>(ids), 4};
  ScriptCall call{};
  call.id = 909;
  call.argc = 2;
  call.args = args;
  EXPECT_EQ(script::CallCommand(&call), 1u);
  EXPECT_EQ(GetItemInfoWindow().count, 2);
  EXPECT_EQ(GetItemInfoWindow().mode, 0u);
}

}  // namespace
