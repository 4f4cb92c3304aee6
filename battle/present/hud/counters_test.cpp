// The limit clock, the defeat counter and the combo lines.
#include "battle/present/hud/counters.h"

#include <gtest/gtest.h>

#include "battle/present/hud/hud_manager.h"
#include "battle/present/hud/hud_test_world.h"
#include "ui/text/string_dic.h"
#include "ui/text/text_language.h"

namespace {

// Drives the clock, the defeat counter and the combo through a test world whose defeats, units and
// player are set directly. The clock and the counter are checked by their text after a draw. The
// combo fixture runs Track and Fade as one frame, and two such frames must pass before growth can
// be noticed. The last test checks how the manager stacks all three.
struct Counters : ::testing::Test, hudtest::Fixture {};

TEST_F(Counters, TheClockShowsMinutesSecondsAndHundredths) {
  BTL::CBtl2DLimitTimeTask t(root);
  t.SetShown(true);
  struct Case {
    uint32_t left;
    const char* text;
  };
  // With elapsed at 0 the limit is the time left. 59 frames give 98.33 hundredths, cut to 98, and
  // 216000 frames show 60 minutes because there is no hours field.
  for (const Case c : {Case{3750, "1'02\"50"}, Case{0, "0'00\"00"}, Case{59, "0'00\"98"}, Case{216000, "60'00\"00"}}) {
    t.SetLimit(c.left);
    t.SetElapsed(0);
    t.DrawClock();
    EXPECT_EQ(t.Text().GetText(), c.text) << c.left;
  }
  t.SetLimit(10);
  for (int i = 0; i < 12; ++i) t.Step();
  EXPECT_EQ(t.GetElapsed(), 10u);
  EXPECT_EQ(t.GetRemaining(), 0u);
  t.SetLimit(4);  // elapsed never passes the limit
  EXPECT_EQ(t.GetElapsed(), 4u);
}

TEST_F(Counters, TheDefeatTextIsRenewedOnlyWhenTheCountChanges) {
  BTL::CBtl2DDeadCountTask d(root);
  d.SetShown(true);
  d.SetGoal(5);
  d.DrawCount();
  EXPECT_EQ(d.Text().GetText(), "0/5");
  EXPECT_EQ(d.GetRenewals(), 1u);
  d.SetGoal(6);  // the goal alone does not renew the text
  d.DrawCount();
  EXPECT_EQ(d.GetRenewals(), 1u);
  EXPECT_EQ(d.Text().GetText(), "0/5");
  world.defeats = 2;
  d.DrawCount();
  d.DrawCount();
  EXPECT_EQ(d.GetRenewals(), 2u);
  EXPECT_EQ(d.Text().GetText(), "2/6");
  d.SetShown(false);
  // A hidden counter does not look at the count, so this change goes unnoticed.
  world.defeats = 3;
  d.DrawCount();
  EXPECT_EQ(d.GetRenewals(), 2u);
}

struct Combo : Counters {
  BTL::CBtl2DComboTask* combo = nullptr;
  void SetUp() override {
    AddUnit(1, 1);
    AddUnit(2, 2);
    AddUnit(3, 2);
    // Side 0 follows the player's target, here unit 2, and side 1 the player.
    world.units[1].targetId = 2;
    world.player = 1;
    combo = new BTL::CBtl2DComboTask(root);
    SetTextLanguage(1);  // makes the text dictionary
    AddText(180055, "Hit", "Hit");
    AddText(180056, "Hits", "Hits");
    AddText(180054, "Damage", "Damage");
  }
  void Tick() {
    combo->Track();
    combo->Fade();
  }
  // The ids are read at the end of a frame and compared from the one after.
  void Settle() {
    // The first Track only picks the ids, the second stores their figures together with those ids,
    // and from the third on a rise can be seen.
    Tick();
    Tick();
  }
};

TEST_F(Combo, TheFirstHitIsSingularAndPlacedFurtherLeftInLanguagesZeroAndOne) {
  Settle();
  world.units[2].comboHits = 1;
  world.units[2].comboDamage = 40;
  Tick();
  EXPECT_LT(combo->GetTimer(), 1.3f);
  EXPECT_EQ(combo->GetShownSide(), 0u);
  EXPECT_EQ(combo->Line(1).GetText(), "1 Hit");
  EXPECT_EQ(combo->Line(0).GetText(), "40 Damage");
  EXPECT_EQ(combo->Line(0).GetColorRow(), 3);
  // The language is read when the lines are placed, so the text need not be written again between
  // the cases.
  for (int lang : {0, 1, 2, 8}) {
    SetTextLanguage(lang);
    combo->PlaceLines(1216, 36, 40);
    EXPECT_FLOAT_EQ(combo->Line(1).GetX(), lang <= 1 ? 1216.0f - 27.0f : 1216.0f) << lang;
    EXPECT_FLOAT_EQ(combo->Line(1).GetY(), 36.0f + 80.0f);
  }
  SetTextLanguage(1);
  world.units[2].comboHits = 2;
  Tick();
  EXPECT_TRUE(combo->IsPlural());
  EXPECT_EQ(combo->Line(1).GetText(), "2 Hits");
  combo->PlaceLines(1216, 36, 40);
  EXPECT_FLOAT_EQ(combo->Line(1).GetX(), 1216.0f);
}

TEST_F(Combo, ATargetChangeSuppressesOneFrame) {
  Settle();
  world.units[1].targetId = 3;
  world.units[3].comboHits = 4;
  Tick();  // still the old target's figures; the new target is read
  // Stores the 4 hits as the new target's base, so the rise to 5 below is the first one shown.
  Tick();  // the ids differ in this frame: nothing reported
  EXPECT_GE(combo->GetTimer(), 1.3f);
  world.units[3].comboHits = 5;
  Tick();
  EXPECT_LT(combo->GetTimer(), 1.3f);
  EXPECT_EQ(combo->Line(1).GetText(), "5 Hits");
}

TEST_F(Combo, HeldWhileTheComboRunsThenFadesOverEighteenFrames) {
  Settle();
  world.units[1].comboHits = 3;  // the player's own combo: side 1
  Tick();
  EXPECT_EQ(combo->GetShownSide(), 1u);
  EXPECT_EQ(combo->Line(0).GetColorRow(), 4);
  // Without the hold at 1.0 the timer would pass 1.3 after about 78 frames.
  for (int i = 0; i < 200; ++i) Tick();
  EXPECT_LE(combo->GetTimer(), 1.0f);  // held while the combo runs
  world.units[1].comboHits = 0;
  int frames = 0;
  while (combo->GetTimer() < 1.3f && frames < 100) {
    Tick();
    ++frames;
  }
  // 0.3 at 1/60 per frame is 18 frames; the margin of one on either side allows for float
  // rounding.
  EXPECT_GE(frames, 17);
  EXPECT_LE(frames, 19);
  EXPECT_LT(combo->Line(0).GetAlpha(), 0.1f);
}

TEST_F(Counters, TheManagerStacksTheCountersFromTheTopRight) {
  BTL::CBtl2DManagerTask m(root);
  m.SetDeadCountEnabled(true);
  m.SetDeadCountTarget(3);
  m.LayoutCounters();
  EXPECT_FLOAT_EQ(m.GetDeadCountTask()->Text().GetY(), 36.0f);
  EXPECT_FLOAT_EQ(m.GetComboTask()->Line(0).GetY(), 76.0f + 40.0f);  // the first line 40 below y 76
  m.SetLimitTime(600);
  m.SetLimitTimeEnabled(true);
  m.LayoutCounters();
  EXPECT_FLOAT_EQ(m.GetLimitTimeTask()->Text().GetX(), 1216.0f);
  EXPECT_FLOAT_EQ(m.GetLimitTimeTask()->Text().GetY(), 36.0f);
  EXPECT_FLOAT_EQ(m.GetDeadCountTask()->Text().GetY(), 76.0f);
  // The clock is at 36 and the counter at 76, so the combo starts from 116 and its first line is
  // one step of 40 lower.
  EXPECT_FLOAT_EQ(m.GetComboTask()->Line(0).GetY(), 156.0f);
  m.UpdateLimitTime();
  EXPECT_EQ(m.GetLimitTimeElapsed(), 1);
  EXPECT_EQ(m.GetLimitTimeRemaining(), 599u);
  m.ClearAll();  // keeps the limit time and its clock
  EXPECT_TRUE(m.HasLimitTime());
  EXPECT_EQ(m.GetLimitTimeRemaining(), 599u);
  BTL::CBtl2DManagerTask none(root);
  EXPECT_EQ(none.GetLimitTimeElapsed(), -1);
  EXPECT_EQ(none.GetLimitTimeRemaining(), 0u);
}

}  // namespace
