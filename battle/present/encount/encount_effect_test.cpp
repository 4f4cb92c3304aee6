/*
 * Drives the encounter transition through its start-up calls with recorders in place of the sound,
 * fade, indicator and renderer hooks. The fixture fills the battle parameter block with one
 * encounter and three points; a test changes words before the create step, because the root reads
 * them in its constructor. Frames are then run by hand between polls, and the recorded calls are
 * compared with the expected ones. The default hooks are put back after each test.
 */
#include "battle/present/encount/encount_effect.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "battle/core/battle_system.h"
#include "battle/present/encount/encount_test_sink.h"

namespace BTL {
namespace {

struct Record {
  std::vector<std::string> sounds;
  std::vector<float> pans;
  std::vector<std::string> fades;
  std::vector<bool> indicator;
  std::vector<bool> onTop;
  bool title = false;
  test::RecordingEncountSink sink;
};
// The hooks are plain function pointers, so their lambdas can't capture the fixture and reach its
// record through this global.
Record* gRec = nullptr;

// Stores x and then y four bytes on, the layout the root's constructor reads.
void SetPoint(size_t at, float x, float y) {
  std::memcpy(BattleParam() + at, &x, 4);
  std::memcpy(BattleParam() + at + 4, &y, 4);
}

struct EncountEffectTest : ::testing::Test {
  Record rec;
  EncountEffectTest() {
    gRec = &rec;
    EncountHooks h;
    h.playSe = [](const char* label, float pan, float volume) {
      gRec->sounds.push_back(label);
      gRec->pans.push_back(pan);
      EXPECT_EQ(volume, 100.0f);
    };
    h.fadeOut = [](float s, uint32_t c) {
      gRec->fades.push_back("out " + std::to_string(s) + " " + std::to_string(c));
    };
    h.fadeIn = [](float s) { gRec->fades.push_back("in " + std::to_string(s)); };
    h.setFadeOnTop = [](bool on) { gRec->onTop.push_back(on); };
    h.setLoadingIndicator = [](bool on) { gRec->indicator.push_back(on); };
    h.returnToTitle = [] { return gRec->title; };
    h.drawSink = []() -> EncountDrawSink* { return &gRec->sink; };
    SetEncountHooks(h);
    std::memset(BattleParam(), 0, kBattleParamSize);
    SetParamWord(bp::kEncounterCount, 1);
    SetPoint(bp::kPoint0, 640, 360);
    SetPoint(bp::kPoint1, 0, 100);
    SetPoint(bp::kPoint2, 1280, 600);
  }
  ~EncountEffectTest() override {
    // The pointer is fetched first because the end step clears it without freeing the task. The
    // delete must come before the hooks and gRec are reset, since the root's destructor calls the
    // indicator hook, which writes through gRec.
    if (CBtlEncountEffectRoot* r = GetEncountEffectRoot()) {
      EncountEffectStepEnd();
      delete r;
    }
    SetEncountHooks(DefaultEncountHooks());
    gRec = nullptr;
  }
  // Draw is needed as well as Update, because the next encounter is started from Draw. The root
  // must exist.
  static void Frame() {
    CBtlEncountEffectRoot* r = GetEncountEffectRoot();
    r->Update();
    r->Draw();
  }
};

TEST_F(EncountEffectTest, CountsAndPans) {
  EXPECT_EQ(EncountClampCount(5, 1), 2u);
  EXPECT_EQ(EncountClampCount(6, 4), 3u);
  EXPECT_EQ(EncountClampCount(0, 0), 1u);
  EXPECT_EQ(EncountClampCount(0, 5), 3u);
  EXPECT_EQ(EncountPan(640), 0.0f);
  EXPECT_EQ(EncountPan(0), -90.0f);
  EXPECT_EQ(EncountPan(1280), 90.0f);
  EXPECT_EQ(EncountConfigForSurround(6), 5);
  EXPECT_EQ(EncountConfigForSurround(9), 0);
  SetParamWord(bp::kFormation, 5);
  SetParamWord(bp::kEncounterCount, 1);
  EncountEffectStepCreate();
  ASSERT_NE(GetEncountEffectRoot(), nullptr);
  EXPECT_EQ(GetEncountEffectRoot()->Shatter().EncounterCount(), 2u);
  EXPECT_EQ(GetEncountEffectRoot()->Shatter().Config(), &GetEncountConfig(5));
  EXPECT_EQ(rec.onTop, std::vector<bool>{false});
}

TEST_F(EncountEffectTest, ThreeEncountersCrackInTurnAndBreakOnce) {
  SetParamWord(bp::kFormation, 1);
  SetParamWord(bp::kEncounterCount, 3);
  EncountEffectStepCreate();
  CBtlEncountEffectRoot* root = GetEncountEffectRoot();
  const EncountConfig& c = GetEncountConfig(1);
  std::vector<const EncountPhase*> phases;
  int frames = 0;
  while (!EncountEffectPollBreak() && frames < 1000) {
    Frame();
    if (phases.empty() || phases.back() != root->Shatter().Phase()) phases.push_back(root->Shatter().Phase());
    // The release matters to the last encounter alone; the two before it leave their hold step
    // after their own wait.
    if (frames == 200) EncountEffectStepRelease();
    ++frames;
  }
  const std::vector<const EncountPhase*> want = {&c.phases[2], &c.phases[1], &c.phases[0]};
  EXPECT_EQ(phases, want);
  // Three encounters need two new captures, one before the second and one before the third.
  EXPECT_EQ(rec.sink.captures, 2);
  const std::vector<std::string> sounds = {kEncountStartSe, kEncountStartSe, kEncountStartSe, kEncountBreakSe};
  EXPECT_EQ(rec.sounds, sounds);
  // The x values 640, 0 and 1280 give 0, -90 and 90; the fourth entry is the break sound, which
  // reuses the last encounter's pan.
  const std::vector<float> pans = {0, -90, 90, 90};
  EXPECT_EQ(rec.pans, pans);
  // The break runs to its end; the finish poll reports it.
  frames = 0;
  while (!EncountEffectPollFinish() && frames < 1000) {
    Frame();
    ++frames;
  }
  EXPECT_TRUE(root->Shatter().Finished());
  EncountEffectStepEnd();
  EXPECT_TRUE(root->IsDead());
  EXPECT_EQ(GetEncountEffectRoot(), nullptr);
  EXPECT_EQ(rec.onTop, (std::vector<bool>{false, true}));
  delete root;
}

TEST_F(EncountEffectTest, RedSurroundBreaksWithItsOwnSound) {
  SetParamWord(bp::kFormation, 2);
  EncountEffectStepCreate();
  EncountEffectStepRelease();
  int frames = 0;
  while (!EncountEffectPollBreak() && frames < 200) {
    Frame();
    ++frames;
  }
  ASSERT_EQ(rec.sounds.size(), 2u);
  EXPECT_EQ(rec.sounds[1], kEncountBreakSeRed);
}

TEST_F(EncountEffectTest, NoTransitionCutsToBlackAndFadesIn) {
  SetParamWord(bp::kMode, kEncountNoTransition);
  EncountEffectStepCreate();
  CBtlEncountEffectRoot* root = GetEncountEffectRoot();
  ASSERT_NE(root, nullptr);
  // 4278190080 is 0xFF000000, opaque black.
  EXPECT_EQ(rec.fades, std::vector<std::string>{"out 0.000000 4278190080"});
  Frame();
  EXPECT_EQ(rec.indicator, std::vector<bool>{true});
  EXPECT_TRUE(rec.sink.calls.empty());
  // This poll also clears the waiting flag, so the next Frame reports the indicator as off.
  EXPECT_TRUE(EncountEffectPollBreak());
  EXPECT_EQ(rec.fades.back(), "in 0.400000");
  Frame();
  EXPECT_EQ(rec.indicator.back(), false);
  EXPECT_TRUE(EncountEffectPollFinish());
  EXPECT_TRUE(rec.sounds.empty());
  EXPECT_EQ(root->Shatter().StartedEncounter(), 0);
}

TEST_F(EncountEffectTest, TitleRequestEndsBothPolls) {
  EncountEffectStepCreate();
  Frame();  // op 0 cracks
  Frame();  // its start sound
  EXPECT_FALSE(EncountEffectPollBreak());
  rec.title = true;
  EXPECT_TRUE(EncountEffectPollBreak());
  EXPECT_TRUE(EncountEffectPollFinish());
  // One cut to black from each of the two polls that saw the request.
  EXPECT_EQ(rec.fades.size(), 2u);
  EXPECT_EQ(rec.sounds.size(), 1u);  // the start sound only
}

}  // namespace
}  // namespace BTL
