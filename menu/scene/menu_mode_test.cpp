/*
 * Checks the menu mode from the scene table up to the tasks that run an opened scene, mostly by
 * opening scenes and stepping frames by hand. Pad bits are written straight into the input records
 * and stay there until changed, because the menu mode's own update task runs only in the test that
 * calls MenuModeInit. A scene opened with Open needs two more frames before it has begun, which is
 * why so many tests call Frame twice. The last tests cover the font test scene, the scene
 * manager's fixed slots and the task labels.
 */
#include "menu/scene/menu_mode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/frame.h"
#include "engine/sysflag.h"
#include "field/event/screen_fade.h"
#include "gfx/render/render_system.h"
#include "input/bindings/action_table.h"
#include "input/bindings/binding_manager.h"
#include "testsupport/scripted_input.h"
#include "input/input.h"
#include "menu/facade/menu_if_system.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_system.h"
#include "menu/framework/menu_test_util.h"
#include "menu/framework/scene_base.h"
#include "menu/scene/install.h"
#include "menu/scene/menu_scenes.h"
#include "menu/scene/test_scenes.h"
#include "script/game_commands/game_commands.h"

namespace {

using script::game_commands::Environment;

// Pad bits on every pad record (the menus read the current one).
void SetPad(uint32_t pressed, uint32_t held = 0, uint32_t repeat = 0) {
  // Every record is filled, so the result does not depend on which pad is current.
  for (PadState& p : CSysInput::GetInstance().pads) {
    p.pressed = pressed;
    p.held = held;
    p.repeat = repeat;
  }
}

class MenuModeTest : public menu_test::EngineFixture {
 protected:
  void SetUp() override {
    ResetSystemFlags();
    SetPad(0);
    CreateSceneManager();
    // A value other than 1 makes both the change on opening and the return on closing visible.
    gFrameInterval = 2;
  }
  void TearDown() override {
    while (!GetOpenMenuScenes().empty()) GetOpenMenuScenes().back()->Close();
    Frame();
    DestroySceneManager();
    ResetSystemFlags();
    SetPad(0);
  }
  // One frame of the work queue, then of the draw queue.
  static void Frame() {
    TaskRunQueue(1);
    TaskRunQueue(6);
  }
  // Opens a scene as a queue-1 task of this frame would: its start task
  // joins the queue at the end of the frame's run.
  static MenuSceneRecord* Open(int32_t id) {
    // After the frame below, the start task is queued but has not run, so startCounter is still 0.
    MenuSceneRecord* record = OpenMenuScene(id);
    Frame();
    return record;
  }
};

// Each id is checked by its dynamic type. Ids 6 and 17 share one class, and 0, 1, 9, 18, -1 and
// 1000 must give no scene.
TEST_F(MenuModeTest, SceneTableGivesEachIdItsClassAndOthersNothing) {
  struct Row {
    int32_t id;
    const char* type;  // null: no scene
  };
  const Row rows[] = {{0, nullptr},
                      {1, nullptr},
                      {2, typeid(CSceMenu).name()},
                      {3, typeid(CSceShop).name()},
                      {4, typeid(CTestSceGradeShop).name()},
                      {5, typeid(CSceSpectacles).name()},
                      {6, typeid(CTestSceFont).name()},
                      {7, typeid(CTestSceSprite).name()},
                      {8, typeid(CSceName).name()},
                      {9, nullptr},
                      {10, typeid(CSceBtlMenu).name()},
                      {11, typeid(CSceSave).name()},
                      {12, typeid(CSceLoad).name()},
                      {13, typeid(CSceConfig).name()},
                      {14, typeid(CSceSoundTheater).name()},
                      {15, typeid(CSceInstall).name()},
                      {16, typeid(CTestSceTemp).name()},
                      {17, typeid(CTestSceFont).name()},
                      {18, nullptr},
                      {-1, nullptr},
                      {1000, nullptr}};
  menu_test::SoundRecorder sounds;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    CSceneBase* scene = CreateMenuScene(row.id);
    if (!row.type) {
      EXPECT_EQ(scene, nullptr);
      // Counted just before the failed open, so a start task left behind would show as one more.
      const int32_t tasks = TaskQueueGetTaskCount(1);
      EXPECT_EQ(OpenMenuScene(row.id), nullptr);
      EXPECT_TRUE(GetOpenMenuScenes().empty());
      EXPECT_EQ(TaskQueueGetTaskCount(1), tasks) << "no start task";
      continue;
    }
    ASSERT_NE(scene, nullptr);
    EXPECT_STREQ(typeid(*scene).name(), row.type);
    EXPECT_EQ(GetSceneManager()->GetCount(), 1) << "listed with the manager";
    delete scene;
    EXPECT_EQ(GetSceneManager()->GetCount(), 0);
  }
  // Save and load select the same root and differ in the mode word only.
  delete CreateMenuScene(12);
  // The mode outlives the deleted scene, so it can be read afterwards: 1 after load, 0 after save.
  EXPECT_EQ(GetMemCardSceneMode(), 1);
  delete CreateMenuScene(11);
  EXPECT_EQ(GetMemCardSceneMode(), 0);
}

// Flags 3, 9 and 24, the open and close sounds and the capture per scene.
TEST_F(MenuModeTest, EachSceneHoldsTheGameAsItsTableSays) {
  struct Row {
    int32_t id;
    bool flag3, flag9, flag24, sounds, capture;
  };
  const Row rows[] = {{2, 1, 1, 0, 1, 1},  {3, 1, 1, 0, 1, 1},  {4, 1, 1, 0, 0, 0},  {5, 1, 1, 1, 0, 1},
                      {6, 1, 1, 0, 0, 0},  {7, 0, 1, 0, 0, 0},  {8, 1, 1, 0, 0, 1},  {10, 0, 0, 0, 0, 0},
                      {11, 1, 1, 0, 1, 1}, {12, 1, 1, 0, 1, 1}, {13, 1, 1, 0, 1, 1}, {14, 1, 1, 1, 0, 1},
                      {15, 1, 1, 0, 1, 1}, {16, 0, 1, 0, 0, 0}, {17, 1, 1, 0, 0, 0}};
  menu_test::SoundRecorder sounds;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    menu_test::Sounds().clear();
    // A capture writes 0 into this key, so a -7 that is still there shows that no capture was
    // asked for.
    RenderSystem::Get().GetSceneRecord().captureKeys[1] = -7;
    CSceneBase* scene = CreateMenuScene(row.id);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(GetSystemFlag(3), row.flag3);
    EXPECT_EQ(GetSystemFlag(9), row.flag9);
    EXPECT_EQ(GetSystemFlag(24), row.flag24);
    EXPECT_EQ(RenderSystem::Get().GetSceneRecord().captureKeys[1], row.capture ? 0 : -7);
    // Sound 6 belongs to opening and sound 7 to closing; a scene with sounds must leave exactly 6,
    // 7 in that order.
    EXPECT_EQ(menu_test::Sounds(), row.sounds ? std::vector<int32_t>{6} : std::vector<int32_t>{});
    delete scene;
    EXPECT_FALSE(GetSystemFlag(3));
    EXPECT_FALSE(GetSystemFlag(9));
    EXPECT_FALSE(GetSystemFlag(24));
    EXPECT_EQ(menu_test::Sounds(), row.sounds ? (std::vector<int32_t>{6, 7}) : std::vector<int32_t>{});
  }
}

TEST_F(MenuModeTest, CampMenuKeepsEnvironmentValue6AtZeroWhileOpen) {
  // Starts at 1, so the 0 while the menu is open and the 1 after it closes are both real changes.
  Environment().menuReturn = 1;
  MenuSceneRecord* record = Open(2);
  ASSERT_NE(record, nullptr);
  // This is the start task's counting run; Begin comes with the next frame.
  Frame();
  EXPECT_EQ(Environment().menuReturn, 1) << "not yet begun";
  Frame();
  EXPECT_EQ(Environment().menuReturn, 0);
  record->Close();
  EXPECT_EQ(Environment().menuReturn, 1);
  // The environment is shared with other tests, so the value is put back to 0.
  Environment().menuReturn = 0;
}

TEST_F(MenuModeTest, NameEntryEndsAFadeOverTheFieldWhenItBegins) {
  // The fade must still count as running after the counting run, so that its end can be pinned to
  // the scene's Begin.
  StartFadeOut(0.0f, 0xFF000000u);
  ASSERT_TRUE(IsFading());
  MenuSceneRecord* record = Open(8);
  ASSERT_NE(record, nullptr);
  Frame();
  EXPECT_TRUE(IsFading()) << "not yet begun";
  Frame();
  EXPECT_FALSE(IsFading());
  EXPECT_EQ(GetFadeAlpha(), 0.0f);
}

TEST_F(MenuModeTest, StartTaskBeginsOnItsSecondRunThenUpdateAndDrawRunAt129) {
  MenuSceneRecord* record = Open(16);
  ASSERT_NE(record, nullptr);
  // The fixture set 2, so this 1 comes from OpenMenuScene.
  EXPECT_EQ(gFrameInterval, 1) << "menus run at the full rate";
  EXPECT_EQ(TaskGetPriority(&record->startTask), 129);
  EXPECT_EQ(TaskHandleQueue(record->startTask), 1);
  EXPECT_FALSE(IsMenuSceneOpen());
  Frame();
  EXPECT_EQ(record->startCounter, 1);
  EXPECT_FALSE(IsMenuSceneOpen());
  // The start run's Update answers true (cancel pressed) and is ignored.
  SetPad(0x2000);
  // The cancel bit stays set through this frame and the next: the start run sees it and goes on,
  // and the update task closes on it.
  Frame();
  EXPECT_TRUE(IsMenuSceneOpen());
  ASSERT_EQ(GetOpenMenuScenes().size(), 1u);
  EXPECT_FALSE(TaskIsAlive(&record->startTask));
  EXPECT_EQ(TaskHandleQueue(record->updateTask), 1);
  EXPECT_EQ(TaskHandleQueue(record->drawTask), 6);
  EXPECT_EQ(TaskGetPriority(&record->updateTask), 129);
  EXPECT_EQ(TaskGetPriority(&record->drawTask), 129);
  // Its update task closes it on its first run.
  Frame();
  EXPECT_TRUE(GetOpenMenuScenes().empty());
  EXPECT_FALSE(IsMenuSceneOpen());
  EXPECT_EQ(gFrameInterval, 2) << "restored";
  // The template scene holds flag 9 from its creation; its deletion inside Close clears it.
  EXPECT_FALSE(GetSystemFlag(9));
}

TEST_F(MenuModeTest, Flag5FreezesUpdateAndCloseButNotDrawing) {
  // Without flag 24 the fade would not move, and the frozen scene's drawing could not be counted.
  SetSystemFlag(24, 1);  // the backdrop shows every draw
  Open(16);
  Frame();
  Frame();
  ASSERT_TRUE(IsMenuSceneOpen());
  SetSystemFlag(5, 1);
  SetPad(0x2000);
  const int32_t before = GetMenuFadeAlpha();
  Frame();
  Frame();
  EXPECT_TRUE(IsMenuSceneOpen()) << "frozen";
  // Two draws add 2 x 20. The fade is still well under 255 here, so the cap cannot hide a missed
  // draw.
  EXPECT_EQ(GetMenuFadeAlpha(), before + 40) << "still drawn";
  SetSystemFlag(5, 0);
  // The cancel bit is still set, so the first update after the freeze closes the scene.
  Frame();
  EXPECT_FALSE(IsMenuSceneOpen());
}

TEST_F(MenuModeTest, Flag23ClosesAScene_UnlessABattleRuns) {
  for (bool battle : {false, true}) {
    SCOPED_TRACE(battle);
    // Flag 2 marks a running battle; it must keep flag 23 from closing the scene.
    SetSystemFlag(2, battle);
    MenuSceneRecord* record = Open(10);
    ASSERT_NE(record, nullptr);
    Frame();
    Frame();
    SetSystemFlag(23, 1);
    for (int i = 0; i < 3; ++i) {
      // The pad is cleared before each frame, so a cancel bit seen afterwards was set by the scene
      // during that frame.
      SetPad(0);
      Frame();
      // Without a battle the scene closes in the first frame, so there is no later frame to check.
      if (!battle) break;
      // The battle menu backs out with a cancel press every frame.
      EXPECT_TRUE(CSysInput::GetInstance().GetPressed(-1) & 0x2000);
      EXPECT_TRUE(CSysInput::GetInstance().GetRepeat(-1) & 0x2000);
    }
    EXPECT_EQ(IsMenuSceneOpen(), battle);
    SetSystemFlag(23, 0);
    // Only the battle case still has a live record; in the other the update task has already
    // deleted it.
    if (battle) record->Close();
  }
}

// Closing a scene whose start task has not begun it kills the start task,
// which would otherwise run on the freed record.
TEST_F(MenuModeTest, CloseBeforeTheStartKillsTheStartTask) {
  // The three cases are: no frame at all, the start task queued but not run, and the counting run
  // done with Begin due next.
  for (int runs : {-1, 0, 1}) {
    SCOPED_TRACE(runs);
    const int32_t tasks = TaskQueueGetTaskCount(1);
    MenuSceneRecord* record = runs < 0 ? OpenMenuScene(16) : Open(16);
    for (int i = 0; i < runs; ++i) Frame();
    record->Close();
    // The flag was taken when the scene was created, so it has to be given back even though Begin
    // never ran.
    EXPECT_FALSE(GetSystemFlag(9));
    Frame();
    Frame();
    // The two frames above give a surviving start task its chance to run; the count must be back
    // at its value from before the open.
    EXPECT_EQ(TaskQueueGetTaskCount(1), tasks);
    EXPECT_TRUE(GetOpenMenuScenes().empty());
  }
}

TEST_F(MenuModeTest, CloseRestoresFrameIntervalAndParticlePool) {
  // Differs from the fixture's 2, so the restored value must be the one saved on opening.
  gFrameInterval = 4;
  MenuSceneRecord* record = Open(7);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(gFrameInterval, 1);
  // The address serves only as a non-null value, so that the null read after Close shows the pool
  // was really set back.
  RenderSystem::Get().SetRenderWorker(reinterpret_cast<RenderWorker*>(&record->id));
  Frame();
  Frame();
  record->Close();
  EXPECT_EQ(gFrameInterval, 4);
  EXPECT_EQ(RenderSystem::Get().GetSceneRecord().particleWorker, nullptr) << "back to the main pool";
}

TEST_F(MenuModeTest, CloseMasksPauseAndMainMenuInEverySetAndTakesTheCancelPress) {
  testsupport::ScriptedInput pad;
  VBindingInfoMgr* bindings = GetBindingManager();
  // Two sets are added so the loop below can show that the mask bits reach each of them, not just
  // the first.
  bindings->AddBindingSet(VBindingInfo(0, 0));
  bindings->AddBindingSet(VBindingInfo(1, 0));
  MenuSceneRecord* record = Open(16);
  ASSERT_NE(record, nullptr);
  Frame();
  // Confirm is pressed together with cancel to show that Close takes one action's press and leaves
  // the other.
  pad.Plan(ACTION_Cancel, 0, 1);
  pad.Plan(ACTION_Confirm, 0, 1);
  pad.Next();
  record->Close();
  for (int32_t set = 0; set < 2; ++set) {
    SCOPED_TRACE(set);
    const VBindingInfo* info = bindings->GetBindingSet(set);
    EXPECT_TRUE(info->mask.test(ACTION_Pause_Game));
    EXPECT_TRUE(info->mask.test(ACTION_Display_Main_Menu));
    // Exactly two bits, so no action besides pause and main menu was touched.
    EXPECT_EQ(info->mask.count(), 2u);
  }
  EXPECT_FALSE(pad.Pressed(ACTION_Cancel)) << "the closing cancel reaches nobody else";
  // Only the press is consumed; the key still reads as held.
  EXPECT_TRUE(pad.Held(ACTION_Cancel));
  EXPECT_TRUE(pad.Pressed(ACTION_Confirm));
}

TEST_F(MenuModeTest, BackdropFadesInBy20ThenStaysAt255) {
  SetSystemFlag(24, 1);
  menu_test::DrawRecorder recorder;
  // Opening resets the fade to 0, and in this one frame the start task does not run, so the first
  // backdrop is drawn by the loop below.
  Open(16);
  std::vector<int32_t> used;
  for (int i = 0; i < 15; ++i) {
    MenuDrawFade();
    used.push_back(GetMenuFadeAlphaUsed());
  }
  // The 13th call goes from 240 to 260 and is capped at 255. The 14th pulls the stored value back
  // and the 15th raises it again, both still using 255.
  const std::vector<int32_t> expected = {20, 40, 60, 80, 100, 120, 140, 160, 180, 200, 220, 240, 255, 255, 255};
  EXPECT_EQ(used, expected);
  ASSERT_GE(recorder.posts().quads.size(), 2u);
  // Each call posts two quads, the plain copy and then the tinted one, so the first two belong to
  // the first call.
  const menu_test::Quad& plain = recorder.posts().quads[0];
  const menu_test::Quad& tint = recorder.posts().quads[1];
  EXPECT_EQ(plain.queue, 6);
  EXPECT_EQ(plain.priority, -32);
  EXPECT_EQ(plain.key.width, 1280.0f);
  EXPECT_EQ(plain.key.height, 720.0f);
  EXPECT_EQ(plain.key.colors[0], 0xFFFFFFFFu);
  // The top byte 0x14 is the first step's alpha, 20.
  EXPECT_EQ(tint.key.colors[0], 0x14E6C882u);
  EXPECT_EQ(tint.textureMode, 1);
  SetSystemFlag(24, 0);
  const size_t n = recorder.posts().quads.size();
  MenuDrawFade();
  EXPECT_EQ(recorder.posts().quads.size(), n) << "no backdrop without flag 24";
}

// The developer stepping: with flag 8, the edit switch on, 0x8000 held and
// 0x200 or 0x100 repeating, a scene of ids 2 to 8 gives way to the next or
// previous one; anything short of that leaves the scene open as it was.
TEST_F(MenuModeTest, DeveloperSteppingOpensTheNeighbouringScene) {
  struct Row {
    int32_t id;
    bool flag8;
    uint8_t edit;
    uint32_t pressed, held, repeat;
    int32_t after;
  };
  // The first four rows meet the conditions: up, down, both at once (7 + 1 - 1) and the clamp at
  // 8. The next four each lack one condition, and 16 lies outside the range.
  const Row rows[] = {
      {7, true, 1, 0x200, 0x8000, 0x200, 8},   {7, true, 1, 0x100, 0x8000, 0x100, 6},
      {7, true, 1, 0x300, 0x8000, 0x300, 7},   {8, true, 1, 0x200, 0x8000, 0x200, 8},
      {7, false, 1, 0x200, 0x8000, 0x200, 7},  {7, true, 0, 0x200, 0x8000, 0x200, 7},
      {7, true, 1, 0x200, 0, 0x200, 7},        {7, true, 1, 0x200, 0x8000, 0, 7},
      {16, true, 1, 0x200, 0x8000, 0x200, 16},
  };
  // The stepping needs a menu manager, because the edit switch is read from it.
  CreateMenuManager();
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.id << " " << row.flag8 << int(row.edit) << std::hex << " " << row.pressed
                                      << " " << row.held << " " << row.repeat);
    SetPad(0);
    Open(row.id);
    Frame();
    Frame();  // the start run
    ASSERT_TRUE(IsMenuSceneOpen());
    // The conditions are set only after the start run, so the update task's first run is the first
    // to see them.
    SetSystemFlag(8, row.flag8);
    GetMenuObjManager()->editSwitch = row.edit;
    SetPad(row.pressed, row.held, row.repeat);
    Frame();  // the update task's first run
    ASSERT_EQ(GetOpenMenuScenes().size(), 1u);
    // A scene opened by the stepping waits for its start task's first run.
    const bool stepped = GetOpenMenuScenes()[0]->startCounter == 0;
    EXPECT_EQ(GetOpenMenuScenes()[0]->id, row.after);
    // The id alone cannot show a step that ends on the same scene, as in the third and fourth
    // rows. A fresh startCounter of 0 can: there the scene was closed and opened again.
    EXPECT_EQ(stepped, row.flag8 && row.edit && row.held && row.repeat && row.id != 16);
    SetPad(0);
    GetOpenMenuScenes().back()->Close();
  }
  SetSystemFlag(8, 0);
  DestroyMenuManager();
}

TEST_F(MenuModeTest, TemplateClosesOnThePressTheOthersWhileHeld) {
  struct Row {
    int32_t id;
    uint32_t pressed, held;
    bool done;
  };
  const Row rows[] = {{16, 0x2000, 0, true}, {16, 0, 0x2000, false}, {7, 0, 0x2000, true},
                      {7, 0x2000, 0, false}, {6, 0, 0x2000, true},   {17, 0x2000, 0, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    CSceneBase* scene = CreateMenuScene(row.id);
    SetPad(row.pressed, row.held);
    // Update is called directly, without Begin or tasks, so only the pad bits can decide the
    // answer. The template needs 0x2000 as a press; scenes 6, 7 and 17 look at the held state.
    EXPECT_EQ(scene->Update(), row.done);
    delete scene;
  }
}

// The menu mode's update task refreshes the pad state once a frame: a scene
// task and a lower work task of the frame see this frame's state (here,
// without an input device, all clear), a higher one the previous state.
TEST_F(MenuModeTest, PadStateIsRefreshedOnceAFrameBeforeAnySceneTask) {
  // Called before Open: it clears the list of open records, and its update task must be queued
  // ahead of the scene's tasks, which have the same priority.
  MenuModeInit();
  // Static so that the lambdas below can write them without a capture, which a plain task function
  // pointer does not allow.
  static uint32_t seenAbove, seenBelow;
  TaskHandle above = 0, below = 0;
  TaskCreate(
      &above, 1, [](TaskHandle) { seenAbove = CSysInput::GetInstance().GetPressed(-1); }, 130, nullptr, "above");
  TaskCreate(
      &below, 1, [](TaskHandle) { seenBelow = CSysInput::GetInstance().GetPressed(-1); }, 128, nullptr, "below");
  EXPECT_NE(Open(16), nullptr);
  Frame();
  for (int frame = 0; frame < 3; ++frame) {
    SetPad(0x2000);  // a cancel press left from the frame before
    Frame();
    // Priority 130 runs before the mode's update task at 129 and still sees the old press; 128
    // runs after it and sees the cleared state.
    EXPECT_EQ(seenAbove, 0x2000u);
    EXPECT_EQ(seenBelow, 0u);
  }
  EXPECT_TRUE(IsMenuSceneOpen()) << "the template never saw the stale cancel";
  EXPECT_EQ(GetOpenMenuScenes().size(), 1u);
  while (!GetOpenMenuScenes().empty()) GetOpenMenuScenes().back()->Close();
  TaskKill(&above);
  TaskKill(&below);
  // The scenes are closed first, because MenuModeTerm empties the list without closing its
  // records.
  MenuModeTerm();
}

TEST_F(MenuModeTest, FontTestWithoutItsSampleStillRuns) {
  CTestSceFont font(GetSceneManager());
  // This test writes no sample file, so the text stays empty and the scene has to cope with that.
  EXPECT_TRUE(font.sample().empty());
  font.Begin();
  EXPECT_EQ(font.red(), 75);
  SetPad(0x2, 0, 0);  // down: row 1 (size)
  // The pressed bits are not refreshed between calls, so each Update counts as a new press; one
  // call moves one row.
  font.Update();
  SetPad(0, 0, 0x8);
  // Four repeats to the right are more than the size list allows, so the index stops at its last
  // value, 2.
  for (int i = 0; i < 4; ++i) font.Update();
  EXPECT_EQ(font.sizeIndex(), 2) << "clamped";
  SetPad(0x2, 0, 0);
  font.Update();
  SetPad(0, 0, 0x4);
  // Each repeat to the left takes 10 off the red value, now that the second press down has reached
  // its row.
  for (int i = 0; i < 9; ++i) font.Update();
  EXPECT_EQ(font.red(), 0) << "75 - 90 stops at 0";
  SetPad(0x1, 0, 0);
  // Four presses up from row 2 are more than needed, so the row must stop at 0.
  for (int i = 0; i < 4; ++i) font.Update();
  EXPECT_EQ(GetFontTestRow(), 0);
}

TEST_F(MenuModeTest, FontTestReadsTheSample) {
  const std::string sample = "Zandu \xC3\xA9t\xC3\xA9";
  // Written before the scene is constructed, because the sample is already checked before Begin.
  // The accented letters take two bytes each, which shows that UTF-8 passes through unchanged.
  sim.folder.Write("develop/UI/ui_utf8_test.txt", std::vector<uint8_t>(sample.begin(), sample.end()));
  CTestSceFont font(GetSceneManager());
  EXPECT_EQ(font.sample(), "Zandu \xC3\xA9t\xC3\xA9");
  font.Begin();
  EXPECT_EQ(font.sampleText().GetText(), font.sample());
  // The red byte 0x4B is 75, the starting value of red().
  EXPECT_EQ(font.sampleText().colors[0], 0xFF4B2828u);
}

TEST(SceneManager, ThirtyThirdSceneIsNotListedAndRemovingAStrangerChangesNothing) {
  CSceneManager manager;
  std::vector<CTestSceTemp*> scenes;
  // The manager has 32 slots. The 33rd scene is created all the same but not listed, so the test
  // has to delete it itself.
  for (int i = 0; i < 33; ++i) scenes.push_back(new CTestSceTemp(&manager));
  EXPECT_EQ(manager.GetCount(), 32);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(manager.GetSlot(i), scenes[size_t(i)]);
  CTestSceTemp stranger(nullptr);
  // The stranger was made without a manager and sits in no slot, so removing it must leave the
  // count at 32.
  manager.Remove(&stranger);
  EXPECT_EQ(manager.GetCount(), 32);
  delete scenes[5];
  // A deleted scene leaves an empty slot behind at its own index.
  EXPECT_EQ(manager.GetSlot(5), nullptr);
  delete scenes[32];  // never listed
  // Only the deletion of slot 5 counts, 32 - 1; the unlisted scene changes nothing.
  EXPECT_EQ(manager.GetCount(), 31);
  // The manager deletes the 31 still listed.
  ResetSystemFlags();
}

// Samples labels 0, 2 and 4, so the order of the table is checked as well as the text.
TEST(MenuTaskLabels, ColourCodedNames) {
  EXPECT_EQ(std::string(MenuTaskLabel(0)), "\x03(4)Work2DSystem\x03(0)");
  EXPECT_EQ(std::string(MenuTaskLabel(2)), "\x03(4)Init2DScene\x03(0)");
  EXPECT_EQ(std::string(MenuTaskLabel(4)), "\x03(4)Draw2DScene\x03(0)");
}

}  // namespace
