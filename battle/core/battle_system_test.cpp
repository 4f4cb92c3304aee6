// The battle environment and the battle parameter block: what the field and
// scripts may rely on when they start a battle and read its end.
#include "battle/core/battle_system.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "battle/core/battle_pack.h"
#include "battle/core/fsm/heap.h"
#include "battle/core/init_sequence.h"
#include "battle/core/main_exec.h"
#include "battle/core/main_root.h"
#include "battle/core/pad.h"
#include "battle/core/step_hooks.h"
#include "battle/core/test_scheduler.h"
#include "script/command_table.h"
#include "script/runners/runner.h"
#include "sound/game/music_selection.h"
#include "tools/demo_btl_pack.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "engine/user_tables.h"
#include "game/state/config_data.h"
#include "game/state/game_data.h"

namespace {

std::vector<std::string> gLog;
int gCallbacks = 0;

void ClearingCallback() {
  ++gCallbacks;
  BTL::SetAfterBattleCallback(nullptr);
}

class BattleSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The scheduler is set up once: the environment's hooks live in it for
    // the whole program, as in the game.
    BTL::EnsureTestScheduler();
    for (int i = 0; i < kSystemFlagCount; ++i) SetSystemFlag(i, 0);
    gLog.clear();
    gCallbacks = 0;
    BTL::BtlFieldHooks h;
    h.scenarioSuspend = [](int kind, int value) {
      gLog.push_back("suspend " + std::to_string(kind) + " " + std::to_string(value));
    };
    h.startFadeOut = [](float s, uint32_t c) {
      gLog.push_back("fadeout " + std::to_string(s) + " " + std::to_string(c));
    };
    h.startFadeIn = [](float s) { gLog.push_back("fadein " + std::to_string(s)); };
    BTL::SetBtlFieldHooks(h);
    BTL::InitBattleSystem();
    env = BTL::GetBtlEnv();
    ASSERT_NE(env, nullptr);
    // Leave no battle of an earlier test running.
    for (int i = 0; i < 80 && BTL::IsBattleActive(); ++i) Frame();
    // and let the reap take its finished sequences.
    Frame();
  }
  void TearDown() override { BTL::SetBtlFieldHooks({}); }

  // One game frame as the scheduler runs it: queue 1 (the input and work
  // hooks, the event runner), the draw list (queue 6) and the after-present
  // queue 5.
  void Frame() {
    TaskRunQueue(1);
    TaskRunQueue(6);
    TaskRunQueue(5);
  }
  // The whole start-up (16 frames with every poll done at once).
  void StartUp() {
    for (int i = 0; i < kStartUpFrames; ++i) Frame();
  }
  static constexpr int kStartUpFrames = 16;
  // Frames until the battle is over; -1 when it never is.
  int FramesUntilOver(int limit) {
    for (int i = 1; i <= limit; ++i) {
      Frame();
      if (!BTL::IsBattleActive()) return i;
    }
    return -1;
  }
  int Count(const std::string& line) const {
    int n = 0;
    for (const std::string& l : gLog) n += l == line;
    return n;
  }

  BTL::CBtlEnv* env = nullptr;
};

TEST_F(BattleSystemTest, InitLeavesTheBlockZeroButForThePointAndTheCount) {
  uint8_t* block = BTL::BattleParam();
  std::memset(block, 0xAB, BTL::kBattleParamSize);
  BTL::InitBattleSystem();
  EXPECT_EQ(BTL::GetParamFloat(36), 640.0f);
  EXPECT_EQ(BTL::GetParamFloat(40), 360.0f);
  EXPECT_EQ(BTL::GetParamWord(24), 1u);
  for (size_t off : {0u, 4u, 8u, 12u, 16u, 20u, 28u, 32u, 44u, 136u, 144u, 156u, 164u, 168u, 240u, 248u}) {
    EXPECT_EQ(BTL::GetParamWord(off), 0u) << "offset " << off;
  }
  EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
  // A second start-up keeps the one environment.
  EXPECT_EQ(BTL::GetBtlEnv(), env);
}

TEST_F(BattleSystemTest, TheThreeHooksSitInTheirQueuesAtTheirPriorities) {
  struct Case {
    int index, queue, priority;
  };
  for (const Case& c : {Case{0, 1, 252}, Case{1, 1, 127}, Case{2, 6, 128}}) {
    const TaskHandle* h = &env->GetHookHandles()[c.index];
    EXPECT_TRUE(TaskIsAlive(h)) << c.index;
    EXPECT_EQ(TaskHandleQueue(*h), c.queue) << c.index;
    EXPECT_EQ(TaskGetPriority(h), c.priority) << c.index;
    EXPECT_EQ(TaskGetUserData(h), env) << c.index;
  }
  // Between battles the tree holds the root and the data server alone.
  ASSERT_NE(env->GetRoot(), nullptr);
  EXPECT_EQ(env->GetRoot()->CountDescendants(), 1u);
}

TEST_F(BattleSystemTest, StartTakesTheBlockAndASecondStartIsRefused) {
  BTL::SetParamWord(164, 77);
  BTL::SetParamWord(156, 9);
  BTL::SetParamWord(4, 1234);
  SetSystemFlag(16, 0);
  EXPECT_EQ(BTL::StartBattle(), 1);
  EXPECT_EQ(BTL::StartBattle(), 0);
  EXPECT_TRUE(BTL::IsBattleActive());
  uint32_t out = 7;
  EXPECT_TRUE(BTL::IsBattleActive(4, &out));
  EXPECT_EQ(out, 1u);
  EXPECT_EQ(BTL::GetParamWord(164), 0u);
  EXPECT_EQ(BTL::GetParamWord(4), 1234u);
  EXPECT_EQ(Count("suspend 4 0"), 1);
  EXPECT_TRUE(GetSystemFlag(16)) << "menus stay shut while a battle starts";
  Frame();
  EXPECT_TRUE(GetSystemFlag(kFlagBattle));
  StartUp();
  EXPECT_FALSE(GetSystemFlag(16)) << "the last start-up step gives flag 16 back";
  EXPECT_FALSE(GetSystemFlag(kFlagPaused));
  env->EndBattle();
  EXPECT_GT(FramesUntilOver(40), 0);
  EXPECT_FALSE(GetSystemFlag(kFlagBattle));
}

TEST_F(BattleSystemTest, TheEndCallsTheCallbackOnceAndFadesBackIn) {
  BTL::SetAfterBattleCallback(ClearingCallback);
  const int64_t blocks = BTL::BtlHeapLiveBlocks();
  ASSERT_EQ(BTL::StartBattle(), 1);
  StartUp();
  env->EndBattle();
  EXPECT_TRUE(BTL::IsBattleActive());
  ASSERT_GT(FramesUntilOver(40), 0);
  EXPECT_EQ(gCallbacks, 1);
  ASSERT_FALSE(gLog.empty());
  EXPECT_EQ(gLog.back(), "fadein 1.000000");
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(gCallbacks, 1);
  EXPECT_EQ(BTL::BtlHeapLiveBlocks(), blocks) << "sequences are reaped after the battle";
}

TEST_F(BattleSystemTest, ARestartKeepsTheChoicesAndStartsAgainAfterThreeFrames) {
  BTL::SetAfterBattleCallback(ClearingCallback);
  ASSERT_EQ(BTL::StartBattle(), 1);
  StartUp();
  BTL::SetParamWord(144, 501);
  BTL::SetParamWord(148, 502);
  BTL::SetParamWord(168, 3);
  BTL::SetParamWord(240, 3);
  env->Restart();
  EXPECT_TRUE(env->IsRestarted());
  // The tear-down runs first; once flag 2 is clear the restart task counts
  // three frames and starts the battle again.
  int frames = 0;
  while (GetSystemFlag(kFlagBattle) && frames < 20) {
    Frame();
    ++frames;
  }
  ASSERT_FALSE(GetSystemFlag(kFlagBattle));
  EXPECT_EQ(gCallbacks, 1);
  EXPECT_FALSE(BTL::IsBattleActive());
  int waited = 0;
  while (!BTL::IsBattleActive() && waited < 10) {
    Frame();
    ++waited;
    EXPECT_TRUE(GetSystemFlag(kFlagPaused)) << "the restart keeps the game paused";
  }
  // The frame that clears flag 2 already counts (the tear-down runs before
  // the restart task), two more count down, the third starts.
  EXPECT_EQ(waited, 3) << "three counted frames, then the start";
  EXPECT_TRUE(BTL::IsBattleActive());
  EXPECT_EQ(BTL::GetParamWord(144), 501u);
  EXPECT_EQ(BTL::GetParamWord(148), 502u);
  EXPECT_EQ(BTL::GetParamWord(168), 3u);
  EXPECT_EQ(BTL::GetParamWord(240), 3u);
  StartUp();
  EXPECT_EQ(gCallbacks, 1) << "the callback cleared itself";
  env->EndBattle();
  EXPECT_FALSE(env->IsRestarted());
  ASSERT_GT(FramesUntilOver(40), 0);
}

TEST_F(BattleSystemTest, AScriptedEndRunsTheFlowToTheFieldAndGivesBackEveryBlock) {
  BTL::BtlFieldHooks h = BTL::GetBtlFieldHooks();
  h.getFadeAlpha = [] { return 1.0f; };
  BTL::SetBtlFieldHooks(h);
  BTL::SetAfterBattleCallback(ClearingCallback);
  const int64_t blocks = BTL::BtlHeapLiveBlocks();
  ASSERT_EQ(BTL::StartBattle(), 1);
  Frame();
  BTL::CBtlMainRoot* root = BTL::GetBtlMainRoot();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(BTL::GetCurrentPad(), &root->Pad());
  EXPECT_EQ(BTL::GetStageGroupTask()->GetParent(), root);
  // Asked before the start-up has finished, the end waits for it.
  root->Exec().RequestEnd(3, 0);
  StartUp();
  EXPECT_TRUE(root->IsStartUpFinished());
  EXPECT_TRUE(root->IsBattleRunning());
  ASSERT_GT(FramesUntilOver(40), 0);
  EXPECT_EQ(BTL::GetParamWord(156), 3u);
  EXPECT_EQ(gCallbacks, 1);
  EXPECT_EQ(BTL::GetBtlMainRoot(), nullptr);
  EXPECT_EQ(BTL::GetCurrentPad(), nullptr);
  EXPECT_FALSE(GetSystemFlag(kFlagBattle));
  for (int i = 0; i < 2; ++i) Frame();
  EXPECT_EQ(BTL::BtlHeapLiveBlocks(), blocks);
  EXPECT_EQ(env->GetRoot()->CountDescendants(), 1u);
}

TEST_F(BattleSystemTest, ThePartyLineUpIsSavedAtTheStartAndPutBackAtTheEnd) {
  CGameData& game = GetGameData();
  for (int32_t id = 1; id <= 9; ++id) {
    if (game.IsInParty(id)) game.PartyOut(id);
  }
  game.PartyIn(3);
  game.PartyIn(5);
  game.SetPartyTop(5);
  ASSERT_EQ(game.GetPartyCount(), 2);
  BTL::SetParamWord(176, 77);
  ASSERT_EQ(BTL::StartBattle(), 1);
  Frame();
  EXPECT_EQ(BTL::GetParamWord(168), 3u);
  EXPECT_EQ(BTL::GetParamWord(172), 5u);
  EXPECT_EQ(BTL::GetParamWord(176), 0u) << "the rest of the line-up is cleared";
  EXPECT_EQ(BTL::GetParamWord(240), 5u);
  game.PartyOut(3);
  game.PartyIn(7);
  StartUp();
  env->EndBattle();
  ASSERT_GT(FramesUntilOver(40), 0);
  EXPECT_EQ(game.GetPartyCount(), 2);
  EXPECT_EQ(game.GetPartyMember(0), 3);
  EXPECT_EQ(game.GetPartyMember(1), 5);
  EXPECT_FALSE(game.IsInParty(7));
  EXPECT_EQ(game.GetPartyTop(), 5);
  game.PartyOut(3);
  game.PartyOut(5);
}

// Each step reported as it begins: "start-up 1" ... "tear-down 10".
std::vector<std::string> gSteps;

TEST_F(BattleSystemTest, EveryStepOnceInOrderAndTheFramesTheyTake) {
  gSteps.clear();
  BTL::SetInitStepHook([](const char* sequence, uint32_t step) {
    gSteps.push_back(std::string(sequence) + " " + std::to_string(step));
  });
  BTL::SetInitDoneHook([](const char* sequence, uint32_t frames, uint32_t waits) {
    gSteps.push_back(std::string(sequence) + " done " + std::to_string(frames) + " " + std::to_string(waits));
  });
  BTL::BtlFieldHooks h = BTL::GetBtlFieldHooks();
  h.getFadeAlpha = [] { return 1.0f; };
  BTL::SetBtlFieldHooks(h);
  ASSERT_EQ(BTL::StartBattle(), 1);
  int frames = 0;
  while (!(BTL::GetBtlMainRoot() && BTL::GetBtlMainRoot()->IsStartUpFinished()) && frames < 40) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(frames, kStartUpFrames) << "the placeholder and fifteen steps";
  env->EndBattle();
  const int tearDown = FramesUntilOver(40);
  // Ten steps, each done at once but the draw-sync task's: it first runs
  // in the frame after the one that made it (a new task waits for its gate
  // queue's next run), so the tear-down takes one frame more.
  EXPECT_EQ(tearDown, 12);
  // The reports as each sequence ends: its frames, and those a poll held;
  // every sequence takes one frame per step, one for the placeholder and
  // one per wait (here one in each: step 13 waits a frame for the effect
  // data's read, tear-down step 10 for the draw sync).
  std::vector<std::string> want;
  for (int i = 1; i <= 15; ++i) want.push_back("start-up " + std::to_string(i));
  want.push_back("start-up done 17 1");
  for (int i = 1; i <= 10; ++i) want.push_back("tear-down " + std::to_string(i));
  want.push_back("tear-down done 12 1");
  EXPECT_EQ(gSteps, want);
  BTL::SetInitStepHook(nullptr);
  BTL::SetInitDoneHook(nullptr);
}

// A demonstration battle has no encounter transition: the screen cuts to
// black when the transition would start and fades in over 0.4 s when it
// would play.
TEST_F(BattleSystemTest, ADemonstrationIsBlackFromStepThreeAndFadesInAtStepTwelve) {
  BTL::SetInitStepHook(
      [](const char* sequence, uint32_t step) { gLog.push_back(std::string(sequence) + " " + std::to_string(step)); });
  BTL::SetParamWord(BTL::bp::kMode, 0x40);
  ASSERT_EQ(BTL::StartBattle(), 1);
  StartUp();
  BTL::SetInitStepHook(nullptr);
  std::vector<std::string> fades;
  std::string step;
  for (const std::string& l : gLog) {
    if (l.rfind("start-up ", 0) == 0) step = l;
    if (l.rfind("fade", 0) == 0) fades.push_back(step + ": " + l);
  }
  const std::string black = "fadeout 0.000000 " + std::to_string(BTL::kOpaqueBlack);
  EXPECT_EQ(fades, (std::vector<std::string>{"start-up 3: " + black, "start-up 12: fadein 0.400000"}));
  env->EndBattle();
  EXPECT_GT(FramesUntilOver(40), 0);
  BTL::SetParamWord(BTL::bp::kMode, 0);
}

// The tasks above the framework (the stage, the effect manager, the units,
// the camera): each made in its step, the step held
// until it exists (or its own start-up is done), and taken down in the
// tear-down's order, each step waiting until its task is gone.
std::vector<std::string> gMade;
uint32_t gStep = 0;
int gHold = 0;  // frames each poll answers "not yet"
int gPolls = 0;
bool Held() { return ++gPolls > gHold ? (gPolls = 0, true) : false; }
void Note(const char* what) { gMade.push_back(std::string(what) + " at " + std::to_string(gStep)); }

TEST_F(BattleSystemTest, UnitsEffectsAndCameraAreMadeAndEndedInTheirSteps) {
  gMade.clear();
  gHold = 2;
  gPolls = 0;
  BTL::SetInitStepHook(
      [](const char* sequence, uint32_t step) { gStep = (std::string(sequence) == "tear-down" ? 100 : 0) + step; });
  BTL::BtlStepHooks st;
  st.createStage = [] { Note("stage made"); };
  st.isStageReady = Held;
  st.killStage = [] { Note("stage killed"); };
  st.isStageGone = Held;
  st.createEffectManager = [] { Note("effects made"); };
  st.isEffectManagerCreated = Held;
  st.createUnitRoot = [] { Note("units made"); };
  st.pollUnitStartUp = Held;
  st.createCamera = [] { Note("camera made"); };
  st.isCameraCreated = Held;
  st.killCamera = [] { Note("camera killed"); };
  st.isCameraGone = Held;
  st.beginUnitTearDown = [] { Note("units end begun"); };
  st.pollUnitTearDown = Held;
  st.endUnitTearDown = [] { Note("units ended"); };
  st.killEffectManager = [] { Note("effects killed"); };
  st.isEffectManagerGone = Held;
  st.buildEquipmentEffects = [] { Note("equipment effects built"); };
  BTL::SetBtlStepHooks(st);
  BTL::BtlFieldHooks h = BTL::GetBtlFieldHooks();
  h.getFadeAlpha = [] { return 1.0f; };
  BTL::SetBtlFieldHooks(h);
  ASSERT_EQ(BTL::StartBattle(), 1);
  int frames = 0;
  while (!(BTL::GetBtlMainRoot() && BTL::GetBtlMainRoot()->IsStartUpFinished()) && frames < 60) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(frames, kStartUpFrames + 4 * 2) << "four steps held two frames each";
  env->EndBattle();
  EXPECT_EQ(FramesUntilOver(60), 12 + 4 * 2);
  const std::vector<std::string> want = {"stage made at 5",
                                         "effects made at 6",
                                         "units made at 7",
                                         "camera made at 8",
                                         "equipment effects built at 11",
                                         "camera killed at 103",
                                         "units end begun at 104",
                                         "units ended at 104",
                                         "effects killed at 105",
                                         "stage killed at 106"};
  EXPECT_EQ(gMade, want);
  BTL::SetBtlStepHooks({});
  BTL::SetInitStepHook(nullptr);
}

TEST(EncounterSound, TheSurprisedFormationsHaveTheirOwn) {
  for (uint32_t f = 0; f <= 7; ++f) {
    EXPECT_STREQ(BTL::EncounterSoundLabel(f), f == 2 || f == 3 ? "SEL_KZ5_SYS_ENCOUNT02" : "SEL_KZ5_SYS_ENCOUNT01")
        << f;
  }
}

// The battle event script of the demo pack (EV record 0) against the
// environment: the start-up waits for btl_start_event, the tear-down for
// btl_end_event, which answers the battle-end message.
int gStartEvents = 0, gEndEvents = 0;
bool gStartSetsFlag = true;
uint64_t StartEvent(ScriptCall*) {
  ++gStartEvents;
  if (BTL::GetBtlMainRoot() && gStartSetsFlag) BTL::GetBtlMainRoot()->State().SetEventFlag(true);
  return 0;
}
uint64_t EndEvent(ScriptCall*) {
  ++gEndEvents;
  if (BTL::GetBtlMainRoot()) BTL::GetBtlMainRoot()->State().SetEventFlag(false);
  return 0;
}

class BattleEventTest : public BattleSystemTest {
 protected:
  void SetUp() override {
    BattleSystemTest::SetUp();
    members = tools::DemoBtlPackMembers();
    for (int i : {3, 18}) BTL::StoreBtlPackMember(i, members[size_t(i)].data(), members[size_t(i)].size(), nullptr);
    script::runners::RunnerHooks r;
    r.heapAlloc = BTL::BtlHeapAlloc;
    r.heapFree = BTL::BtlHeapFree;
    r.endEvent = EndEvent;
    script::runners::SetRunnerHooks(r);
    script::RegisterCommand(script::CommandId("btl_start_event"), StartEvent);
    gStartEvents = gEndEvents = 0;
    gStartSetsFlag = true;
    BTL::BtlFieldHooks h = BTL::GetBtlFieldHooks();
    h.getFadeAlpha = [] { return 1.0f; };
    BTL::SetBtlFieldHooks(h);
    BTL::SetAfterBattleCallback(ClearingCallback);
  }
  void TearDown() override {
    for (int i : {3, 18}) BTL::StoreBtlPackMember(i, nullptr, 0, nullptr);
    script::runners::SetRunnerHooks({});
    script::RegisterCommand(script::CommandId("btl_start_event"), nullptr);
    BattleSystemTest::TearDown();
  }
  int FramesToStartUp(int limit) {
    for (int i = 1; i <= limit; ++i) {
      Frame();
      if (BTL::GetBtlMainRoot() && BTL::GetBtlMainRoot()->IsStartUpFinished()) return i;
    }
    return -1;
  }
  std::vector<tools::Bytes> members;
};

TEST_F(BattleEventTest, TheEventScriptOpensTheBattleAndAnswersItsEnd) {
  const int64_t blocks = BTL::BtlHeapLiveBlocks();
  BTL::SetParamWord(BTL::bp::kEvent, 0);
  ASSERT_EQ(BTL::StartBattle(), 1);
  // The script's first tick runs after the work hook in the frame step 10
  // starts; until the event flag is set the step waits.
  gStartSetsFlag = false;
  EXPECT_EQ(FramesToStartUp(40), -1);
  EXPECT_EQ(gStartEvents, 1);
  BTL::CBtlMainRoot* root = BTL::GetBtlMainRoot();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Runner().GetRunWhilePaused(), 1) << "the script runs while the start-up pauses the game";
  root->State().SetEventFlag(true);
  EXPECT_EQ(FramesToStartUp(40), 6) << "steps 10 to 15";
  EXPECT_TRUE(root->State().GetEventFlag());
  EXPECT_EQ(root->Runner().GetRunWhilePaused(), 0) << "the skip byte is cleared once the script is ready";
  env->EndBattle();
  ASSERT_GT(FramesUntilOver(40), 0);
  EXPECT_EQ(gEndEvents, 1) << "the end message is answered once";
  EXPECT_EQ(gCallbacks, 1);
  for (int i = 0; i < 2; ++i) Frame();
  EXPECT_EQ(BTL::BtlHeapLiveBlocks(), blocks) << "the script image and the message ring are given back";
}

TEST_F(BattleEventTest, WithoutAnEventScriptNothingWaits) {
  // Event 7 has no EV record; with the record but no archive the script
  // is not found either.
  for (uint32_t event : {7u, 0u}) {
    if (event == 0) BTL::StoreBtlPackMember(3, nullptr, 0, nullptr);
    BTL::SetParamWord(BTL::bp::kEvent, event);
    ASSERT_EQ(BTL::StartBattle(), 1) << event;
    EXPECT_EQ(FramesToStartUp(40), kStartUpFrames) << event;
    EXPECT_FALSE(BTL::GetBtlMainRoot()->State().GetEventFlag()) << event;
    env->EndBattle();
    EXPECT_EQ(FramesUntilOver(40), 12) << "the tear-down does not wait, event " << event;
    EXPECT_EQ(gStartEvents + gEndEvents, 0) << event;
  }
}

TEST_F(BattleSystemTest, MusicAtTheBattleStartTheDefeatAndBackOnTheField) {
  BTL::BtlFieldHooks h = BTL::GetBtlFieldHooks();
  h.getFadeAlpha = [] { return 1.0f; };
  BTL::SetBtlFieldHooks(h);
  static std::string flow;
  BTL::BtlFlowHooks f;
  f.stateEntered = [](int k) { flow += " k" + std::to_string(k); };
  BTL::SetBtlFlowHooks(f);
  for (bool toTitle : {false, true}) {
    flow.clear();
    ResetMusicSelection();
    ASSERT_EQ(BTL::StartBattle(), 1);
    Frame();
    EXPECT_FALSE(IsMusicBattleLocked()) << "start-up 2 has not run";
    Frame();
    EXPECT_TRUE(IsMusicBattleLocked()) << "start-up 2 begins the battle music";
    StartUp();
    // No unit is up: the fight ends in defeat at once, shown until button 9
    // is held (after 120 frames).
    BTL::PadSetAutoRepeat(0, 9, 1);
    for (int i = 0; i < 140 && !IsMusicDefeat(); ++i) Frame();
    EXPECT_TRUE(IsMusicDefeat()) << "the defeat's exit marks the music lost; flow" << flow;
    if (toTitle) SetSystemFlag(kFlagReturnToTitle, 1);
    ASSERT_GT(FramesUntilOver(40), 0);
    EXPECT_EQ(BTL::GetParamWord(BTL::bp::kResult), 1u);
    // Back on the field the field music is chosen, unless the game goes
    // back to the title.
    EXPECT_EQ(IsMusicBattleLocked(), toTitle);
    SetSystemFlag(kFlagReturnToTitle, 0);
  }
  BTL::SetBtlFlowHooks({});
  ResetMusicSelection();
}

TEST_F(BattleSystemTest, TheTearDownWaitsForEveryKeptObject) {
  BTL::BtlFieldHooks h = BTL::GetBtlFieldHooks();
  static bool live[3];
  live[0] = live[1] = live[2] = true;
  h.isEffectLive = [](uint64_t e) { return e >= 1 && e <= 3 && live[e - 1]; };
  BTL::SetBtlFieldHooks(h);
  ASSERT_EQ(BTL::StartBattle(), 1);
  StartUp();
  BTL::CBtlMainRoot* root = BTL::GetBtlMainRoot();
  ASSERT_NE(root, nullptr);
  ASSERT_FALSE(GetSystemFlag(17));
  EXPECT_FALSE(root->KeepEffectObject(1, false)) << "only while flag 17 is set, unless forced";
  EXPECT_TRUE(root->KeepEffectObject(1, true));
  EXPECT_FALSE(root->KeepEffectObject(1, true)) << "no duplicates";
  SetSystemFlag(17, 1);
  EXPECT_TRUE(root->KeepEffectObject(2, false));
  EXPECT_FALSE(root->KeepEffectObject(9, false)) << "only live objects";
  SetSystemFlag(17, 0);
  EXPECT_EQ(root->CountKeptObjects(), 2);
  env->EndBattle();
  for (int i = 0; i < 20; ++i) Frame();
  EXPECT_TRUE(BTL::IsBattleActive()) << "two kept effects still live";
  live[0] = false;
  EXPECT_EQ(root->CountKeptObjects(), 1);
  for (int i = 0; i < 20; ++i) Frame();
  EXPECT_TRUE(BTL::IsBattleActive());
  live[1] = false;
  EXPECT_GT(FramesUntilOver(10), 0);
}

TEST_F(BattleSystemTest, TheControlLockIsLiftedForTheBattleAndPutBack) {
  BTL::BtlFieldHooks h = BTL::GetBtlFieldHooks();
  h.getFadeAlpha = [] { return 1.0f; };
  BTL::SetBtlFieldHooks(h);
  SetSystemFlag(kFlagControlLock, 1);
  SetSystemFlag(kFlagControlLock, 1);
  ASSERT_EQ(GetControlLockCount(), 2);
  ASSERT_EQ(BTL::StartBattle(), 1);
  Frame();
  ASSERT_NE(BTL::GetBtlMainRoot(), nullptr);
  EXPECT_EQ(GetControlLockCount(), 0);
  EXPECT_EQ(BTL::GetBtlMainRoot()->GetControlLockCount(), 2);
  StartUp();
  env->EndBattle();
  ASSERT_GT(FramesUntilOver(40), 0);
  EXPECT_EQ(GetControlLockCount(), 2);
  SetSystemFlagForce(kFlagControlLock, 0);
}

TEST_F(BattleSystemTest, TheFieldIsPutAwayAndBroughtBack) {
  static BTL::MapEnvValues values;
  static std::vector<std::string> field;
  field.clear();
  values = BTL::MapEnvValues{};
  values.renderMode = 3;
  values.charaColor[0] = 0.5f;
  values.charaColor[3] = 0.25f;
  values.charaWords[1] = 7;
  values.renderSwitch = 1;
  BTL::BtlFieldHooks h = BTL::GetBtlFieldHooks();
  h.getFadeAlpha = [] { return 1.0f; };
  h.mapEnvValues = [] { return &values; };
  h.setMapsShown = [](bool shown) { field.push_back(shown ? "maps shown" : "maps hidden"); };
  h.releaseFieldPacksForBattle = [] { field.push_back("packs released"); };
  h.isFieldPackTransitionDone = [](int) { return false; };
  h.startFieldPackTransition = [](int kind) { field.push_back("reload " + std::to_string(kind)); };
  h.restoreFieldPacksAfterBattle = [] { field.push_back("packs restored"); };
  h.postBattleResultToScript = [](int start) { field.push_back("result to script " + std::to_string(start)); };
  BTL::SetBtlFieldHooks(h);
  ASSERT_EQ(BTL::StartBattle(), 1);
  StartUp();
  EXPECT_EQ(values.renderMode, 1);
  for (float c : values.charaColor) EXPECT_EQ(c, 1.0f);
  for (uint32_t w : values.charaWords) EXPECT_EQ(w, 1u);
  EXPECT_EQ(values.renderSwitch, 0);
  values.renderMode = 9;  // the battle's own changes go
  values.charaColor[1] = 0.75f;
  values.renderSwitch = 1;  // the result flow's
  env->EndBattle();
  ASSERT_GT(FramesUntilOver(40), 0);
  EXPECT_EQ(values.renderMode, 3);
  EXPECT_EQ(values.charaColor[0], 0.5f);
  EXPECT_EQ(values.charaColor[1], 0.0f);
  EXPECT_EQ(values.charaColor[3], 0.25f);
  EXPECT_EQ(values.charaWords[1], 7u);
  EXPECT_EQ(values.charaWords[0], 0u);
  EXPECT_EQ(values.renderSwitch, 1);
  const std::vector<std::string> want = {"result to script 1", "maps hidden",       "packs released",
                                         "reload 0",           "reload 1",          "packs restored",
                                         "maps shown",         "result to script 0"};
  EXPECT_EQ(field, want);
}

TEST(PlayerSlots, SlotZeroAndNewPads) {
  struct Case {
    const char* name;
    int32_t slots[4];
    bool connected[4];
    int32_t activeUser;
    int32_t want[4];
  };
  const Case cases[] = {
      {"steady", {0, -1, -1, -1}, {true, false, false, false}, 0, {0, -1, -1, -1}},
      {"active user 4 loses slot 0", {0, -1, -1, -1}, {false, false, false, false}, 4, {-1, -1, -1, -1}},
      {"active user 4, the pad refills the slot", {0, -1, -1, -1}, {true, false, false, false}, 4, {0, -1, -1, -1}},
      {"slot 0 keeps a gone pad", {2, -1, -1, -1}, {false, false, false, false}, 0, {2, -1, -1, -1}},
      {"new pad into the lowest free slot", {0, -1, 1, -1}, {true, true, true, false}, 0, {0, 2, 1, -1}},
      {"gone pads leave slots 1-3", {0, 1, 2, 3}, {true, false, true, false}, 0, {0, -1, 2, -1}},
      {"pads in order", {-1, -1, -1, -1}, {false, true, false, true}, 5, {1, 3, -1, -1}},
  };
  for (const Case& c : cases) {
    int32_t slots[4];
    std::memcpy(slots, c.slots, sizeof slots);
    BTL::UpdatePlayerSlots(slots, c.connected, c.activeUser);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(slots[i], c.want[i]) << c.name << " slot " << i;
  }
}

TEST(BattleRank, RatesPerRankAndColumn) {
  struct Case {
    int rank, column, rate;
  };
  for (const Case& c : {Case{3, 0, 500}, Case{0, 8, 70}, Case{2, 2, 120}, Case{3, 2, 350}, Case{1, 5, 100},
                        Case{2, 1, 100}, Case{4, 0, 100}, Case{3, 9, 100}, Case{-1, 0, 100}}) {
    EXPECT_EQ(BTL::GetBattleRankRate(c.rank, c.column), c.rate) << c.rank << "," << c.column;
  }
  CConfigData* config = CConfigData::Get();
  ASSERT_NE(config, nullptr);
  const int32_t saved = config->c.battleRank;
  config->c.battleRank = 3;
  EXPECT_EQ(BTL::GetBattleRankRate(0), 500);
  EXPECT_EQ(1000 * BTL::GetBattleRankRate(0) / 100, 5000);
  config->c.battleRank = saved;
}

TEST(EncounterCount, UsedWithinOneToThree) {
  for (auto [stored, used] : std::vector<std::pair<uint32_t, int>>{{0, 1}, {1, 1}, {3, 3}, {4, 3}, {0xFFFFFFFF, 3}}) {
    BTL::SetParamWord(24, stored);
    EXPECT_EQ(BTL::GetEncounterCount(), used) << stored;
  }
}

}  // namespace
