// Downs, revivals and the incapacitating holds on small units. A frame is
// one state update followed by the action frame counter's step, as the
// unit's status work counts it; units have no character object, so their
// down motion has always finished.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "battle/action/hit_book.h"
#include "battle/action/hit_test_support.h"
#include "battle/core/battle_math.h"
#include "battle/unit/states/hit_down_common.h"
#include "battle/unit/states/state_test_support.h"
#include "battle/unit/unit_effect_test_support.h"
#include "battle/unit/unit_over_limit.h"
#include "battle/unit/unit_strike_items.h"
#include "engine/math.h"

namespace {

using BTL::CBtlUnitBase;
namespace req = BTL::req;
using state_test::Stage;
using tools::BtlRec;
using tools::BtlShape;

// The voice hook is a lambda without captures, so it reaches the running test's list through this
// pointer. SetUp points it at the fixture and TearDown clears it.
std::vector<std::pair<int32_t, int32_t>>* gVoices = nullptr;

struct DownStates : ::testing::Test {
  Stage stage;
  // Pairs of unit id and cue, in the order played.
  std::vector<std::pair<int32_t, int32_t>> voices;
  // EMST records of a boss (+240 = 0) and of a common enemy (+240 = 1).
  std::vector<uint8_t> boss = std::vector<uint8_t>(400, 0), common = std::vector<uint8_t>(400, 0);

  void SetUp() override {
    // The hit books are shared between tests, so they are emptied before each one.
    BTL::ClearHitBooks();
    gVoices = &voices;
    BTL::UnitCharaHooks h;
    h.playVoice = [](BTL::CBtlUnitChara* u, int32_t cue, int32_t) { gVoices->push_back({u->GetUnitId(), cue}); };
    BTL::SetUnitCharaHooks(h);
    BTL::HitDownVoiceHooks v;
    // Only the two death cues have a length, so a voiced boss fall is expected to last 30 + 45 =
    // 75.
    v.cueFrames = [](BTL::CBtlUnitChara*, int32_t cue) { return cue == 10 || cue == 11 ? 45 : 0; };
    BTL::SetHitDownVoiceHooks(v);
    const int32_t one = 1;
    // The boss record is left all zero, so this one field is what tells the two records apart.
    std::memcpy(common.data() + 240, &one, 4);
    // Arte 500 has kind 0 and arte 513 has kind 13, the kind that FinishingPause accepts during a
    // mystic arte.
    std::vector<BtlRec> artes;
    for (const auto& [id, kind] : std::map<uint32_t, int32_t>{{500, 0}, {513, 13}})
      artes.push_back(BtlRec(392).U32(8, id).I32(36, kind).Text(12, "").Text(20, ""));
    ASSERT_TRUE(unit_test::LoadAll<BTL::CKz5BtlFileMA>(tools::WriteBtlSet("Z5BTMA  ", BtlShape::kStrings, artes)));
  }
  void TearDown() override {
    BTL::SetHitDownVoiceHooks({});
    gVoices = nullptr;
  }
  // One frame: the state update, then the action frame counter.
  static int32_t Frame(CBtlUnitBase* u, uint32_t bits = 0) {
    // The counter steps after the update, so the frame that enters a state runs with 0 and the Nth
    // frame after KnockDown runs with N. The frame limits in the tests rely on this.
    const int32_t s = Stage::Step(u, bits);
    u->AddStateCounter(0, 1);
    return s;
  }
  CBtlUnitBase* Party(int32_t id, int32_t maxHp = 100) {
    CBtlUnitBase* u = stage.Add(id, 1);
    u->GetStatus()->SetBaseMaxHp(maxHp);
    u->GetStatus()->Recompute(false, false);
    // HP comes last, after Recompute has taken in the new maximum.
    u->GetStatus()->SetHp(maxHp);
    return u;
  }
  CBtlUnitBase* Enemy(int32_t id, bool isBoss) {
    CBtlUnitBase* e = stage.Add(id, 2);
    e->SetEnemyRecord(isBoss ? boss.data() : common.data());
    // With no accessory an enemy cannot be revived by one, and its down makes no accessory draw.
    e->GetStatus()->SetEquip4(0);
    e->GetStatus()->SetBaseMaxHp(100);
    e->GetStatus()->Recompute(false, false);
    e->GetStatus()->SetHp(100);
    return e;
  }
  // HP 0 and the frame that takes the unit down.
  static void KnockDown(CBtlUnitBase* u) {
    u->GetStatus()->SetHp(0);
    // A failing ASSERT leaves only this helper, not the test that called it.
    ASSERT_EQ(Frame(u), 26);
    EXPECT_EQ(u->GetActionState(), 22);
  }
  bool Heard(int32_t unit, int32_t cue) const {
    for (const auto& v : voices)
      if (v.first == unit && v.second == cue) return true;
    return false;
  }
};

TEST_F(DownStates, ADownEnemyVanishesAfterItsTime) {
  struct Case {
    const char* name;
    int32_t side, deathKind;
    int32_t frames;  // frames after going down until it vanishes, 0 never
  } const kCases[] = {
      {"enemy", 2, 0, 300},
      {"enemy finished by a fatal strike", 2, 1, 10},
      {"party unit", 1, 0, 0},
  };
  // Ids run on because the units of earlier cases stay on the stage.
  int32_t id = 9000;
  for (const Case& c : kCases) {
    CBtlUnitBase* u = c.side == 2 ? Enemy(id++, false) : Party(id++);
    u->GetFatalStrike().deathKind = c.deathKind;
    KnockDown(u);
    // A unit that should stay is watched for 400 frames, well past the longest limit of 300.
    const int32_t until = c.frames ? c.frames : 400;
    for (int32_t f = 1; f < until; ++f) {
      // Checking every frame before the limit catches a unit that goes too early; the single frame
      // after the loop catches one that goes too late.
      Frame(u);
      ASSERT_EQ(u->IsVanishing(), 0) << c.name << " at " << f;
    }
    Frame(u);
    EXPECT_EQ(u->IsVanishing(), c.frames ? 1 : 0) << c.name;
    EXPECT_EQ(u->GetStateIndex(), 26) << c.name;
  }
}

TEST_F(DownStates, RevivalAccessoriesAreUsedUp) {
  // Accessory 542 always revives; 483 when the draw is below 5. Each case
  // seeds the generator; the down's first draw is the accessory's.
  struct Case {
    int32_t accessory;
    uint32_t seed;
  };
  std::vector<Case> cases;
  // Every third seed gets accessory 542, which makes 40 cases with it and 80 with 483.
  for (uint32_t seed = 1; seed <= 120; ++seed) cases.push_back({seed % 3 == 0 ? 542 : 483, seed});
  int32_t revived483 = 0, kept483 = 0;
  for (const Case& c : cases) {
    // The generator is seeded twice: once to work out the draw in advance, and again so that the
    // down makes the same draw. This holds only while nothing in EnterDown draws before the
    // accessory does.
    RandSeed(c.seed);
    const bool expected = c.accessory == 542 || BTL::RandomInt(100) < 5;
    RandSeed(c.seed);
    // Ids repeat after 90 seeds, seed 1 and seed 91 both giving 9001, which is why the stage is
    // cleared after each case.
    CBtlUnitBase* u = Party(9000 + int32_t(c.seed % 90));
    u->GetStatus()->SetEquip4(c.accessory);
    KnockDown(u);
    const bool revived = u->GetStatus()->TestGuardBits(0x1000);
    EXPECT_EQ(revived, expected) << c.accessory << " seed " << c.seed;
    // A failed draw must leave the accessory in its place, and a revival must take it.
    EXPECT_EQ(u->GetStatus()->GetEquip4(), revived ? 0 : c.accessory) << c.seed;
    if (c.accessory == 483) (revived ? revived483 : kept483)++;
    stage.Clear();
  }
  EXPECT_GT(revived483, 0);
  // At 5 percent, 80 draws give about 4 revivals. The check allows up to 7, as 73 kept is more
  // than 70, while 8 revivals would fail with 72 against 80.
  EXPECT_GT(kept483, 10 * revived483) << "about one in twenty";
}

TEST_F(DownStates, TheAutoReviveStatusRevivesWithAThirdOfMaximumHpWhenTheMotionEnds) {
  CBtlUnitBase* u = Party(9000, 200);
  // Slot 17 is the status that sets guard bit 0x1000, here given before the fall instead of being
  // won during it.
  ASSERT_TRUE(u->ApplyStatusChange(17, 0, 0, 0, 0));
  KnockDown(u);
  EXPECT_TRUE(u->GetStatus()->TestGuardBits(0x1000)) << "kept through the down";
  // Drops the death voice, so that cue 18 below can only come from the revival.
  voices.clear();
  EXPECT_EQ(Frame(u), 23);
  // 30 percent of the maximum of 200, starting from 0.
  EXPECT_EQ(u->GetStatus()->GetHp(), 60);
  EXPECT_EQ(u->GetStateCounter(6), 180) << "revive invulnerability";
  EXPECT_TRUE(Heard(9000, 18));
  EXPECT_FALSE(u->GetStatus()->TestGuardBits(0x1000)) << "used up";
  // The revival state lasts a single frame here because the units' motions count as finished.
  EXPECT_EQ(Frame(u), 1);

  // Without it the unit stays down.
  CBtlUnitBase* v = Party(9001);
  KnockDown(v);
  // A fallen party unit has no time limit, so without help it remains in state 26.
  for (int i = 0; i < 100; ++i) ASSERT_EQ(Frame(v), 26);
  EXPECT_EQ(v->GetStatus()->GetHp(), 0);
}

// Enemies 430-435 announce their revival with their name; others do not.
TEST_F(DownStates, EnemiesFourThirtyToFourThirtyFiveAnnounceTheirRevival) {
  // Static so that the hook can use it without a capture; it is therefore emptied by hand before
  // use.
  static std::vector<int32_t> shown;
  shown.clear();
  BTL::StrikeItemHooks h;
  h.showNameMessage = [](int32_t text, const char*) { shown.push_back(text); };
  BTL::SetStrikeItemHooks(h);
  const struct {
    int32_t chara;
    bool announced;
  } cases[] = {{429, false}, {430, true}, {435, true}, {436, false}};
  // The cases stand on both edges of the range: 429 and 436 lie just outside it, 430 and 435 just
  // inside.
  for (const auto& c : cases) {
    shown.clear();
    CBtlUnitBase* e = Enemy(9100 + c.chara, false);
    // The character id is set apart from the unit id, since the announcement goes by the
    // character.
    e->GetStatus()->SetCharaId(c.chara);
    ASSERT_TRUE(e->ApplyStatusChange(17, 0, 0, 0, 0));
    KnockDown(e);
    EXPECT_EQ(Frame(e), 23) << c.chara;
    EXPECT_EQ(shown, c.announced ? std::vector<int32_t>{BTL::kTextEnemyRevived} : std::vector<int32_t>{}) << c.chara;
  }
  // The hooks are global and would otherwise stay in place for later tests.
  BTL::SetStrikeItemHooks({});
}

TEST_F(DownStates, SkillFourTwentyMayThrowTheRevivedUnitBackDown) {
  // Fortune 3 (seeded) sets HP to 0 again; the auto-revive is spent, so
  // the unit stays down.
  ASSERT_TRUE(hit_test::LoadSkills({{420, 0, 0, 0}}));
  bool sawFortune3 = false;
  // The search stops at the first seed that gives fortune 3. The seeds before it check that the
  // other fortunes let the unit rise.
  for (uint32_t seed = 1; seed <= 40 && !sawFortune3; ++seed) {
    stage.Clear();
    CBtlUnitBase* u = Party(9000);
    unit_test::GiveSkill(u->GetStatus(), 420);
    ASSERT_TRUE(u->ApplyStatusChange(17, 0, 0, 0, 0));
    KnockDown(u);
    // Seeded after the knock-down because the fall makes draws of its own, such as the one for the
    // death voice. The roll made here then matches the one Revive makes in the next frame.
    RandSeed(seed);
    const int32_t fortune = BTL::RollFortune(u->GetUnitId());
    RandSeed(seed);
    const int32_t s = Frame(u);
    if (fortune != 3) {
      EXPECT_EQ(s, 23) << seed;
      continue;
    }
    sawFortune3 = true;
    EXPECT_EQ(s, 26);
    EXPECT_EQ(u->GetStatus()->GetHp(), 0);
    // More frames show that the unit does not get up later, its auto-revive having been spent on
    // the failed attempt.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Frame(u), 26);
  }
  EXPECT_TRUE(sawFortune3);
}

TEST_F(DownStates, ABossHoldsTheBattleForItsFall) {
  // The last two mystic cases differ from the third only in the arte that struck last: kind 13
  // gives the pause, and so does an arte without a record.
  struct Case {
    const char* name;
    bool isBoss, mystic;
    int32_t lastArte;
    bool pause;
  } const kCases[] = {
      {"boss", true, false, 500, true},
      {"common enemy", false, false, 500, false},
      {"boss under another's mystic arte, downed by a base arte", true, true, 500, false},
      {"boss downed by the mystic arte", true, true, 513, true},
      {"boss under a mystic arte, last arte unknown", true, true, 0, true},
  };
  int32_t id = 9000;
  for (const Case& c : kCases) {
    stage.state.SetMysticSuspendAct(c.mystic);
    // Id 9099 belongs to no unit in this test, so neither the attacker nor the boss is the one
    // performing the mystic arte.
    stage.state.SetMysticCharaNo(c.mystic ? 9099 : 0);
    CBtlUnitBase* other = Party(id++);
    CBtlUnitBase* e = Enemy(id++, c.isBoss);
    e->SetLastHitBy(other->GetUnitId(), c.lastArte);
    e->GetStatus()->SetHp(0);
    voices.clear();
    ASSERT_EQ(Frame(e), 26) << c.name;
    // The voice is looked up rather than assumed, because the expected timer is 75 with it and 30
    // without.
    const bool voiced = Heard(e->GetUnitId(), 10) || Heard(e->GetUnitId(), 11);
    // Seven frames bring the count to 7, where nothing may have started yet; the next one is frame
    // 8, where the pause begins.
    for (int32_t f = 1; f < 8; ++f) Frame(e);
    EXPECT_EQ(e->GetRemovalTimer(), 0) << c.name;
    Frame(e);  // frame 8
    EXPECT_EQ(e->GetRemovalTimer(), c.pause ? 30 + (voiced ? 45 : 0) : 0) << c.name;
    // The attacker must be frozen along with the boss, since the pause goes to the units of every
    // side.
    EXPECT_EQ(other->TestFreezeBit(4), c.pause) << c.name << ": every unit holds";
    EXPECT_EQ(e->TestFreezeBit(4), c.pause) << c.name;
    other->ClearFreezeBit(4);
    stage.Clear();
  }
  stage.state.SetMysticSuspendAct(false);
  stage.state.SetMysticCharaNo(0);
}

// An enemy downed by character 1 lifts the live side-mates of skill 403
// not lifted yet (with SK 403 b percent): SK 403 a - 100 on their battle
// word for SK 403 c frames.
TEST_F(DownStates, CharacterOnesDownsLiftSideMatesOfSkill403) {
  ASSERT_TRUE(unit_test::LoadAll<BTL::CKz5BtlFileSK>(
      tools::WriteSkillSet({{.id = 403, .value1 = 125.0f, .value2 = 100.0f, .value3 = 3.0f}})));
  CBtlUnitBase* hero = stage.Add(9000, 1, 1, 1);
  CBtlUnitBase* mate = Party(9001);
  CBtlUnitBase* fallen = Party(9002);
  CBtlUnitBase* plain = Party(9003);
  // The attacker and the fallen ally have the skill too, so each is left out for its own reason:
  // one made the kill, the other has no HP. The plain unit is left out for lacking the skill.
  for (CBtlUnitBase* p : {hero, mate, fallen}) unit_test::GiveSkill(p->GetStatus(), 403);
  fallen->GetStatus()->SetHp(0);
  auto downBy = [&](int32_t enemy, int32_t attacker) {
    CBtlUnitBase* e = Enemy(enemy, false);
    e->SetLastHitBy(attacker, 500);
    e->GetStatus()->SetHp(0);
    ASSERT_EQ(Frame(e), 26);
  };
  downBy(9010, 9000);
  EXPECT_EQ(mate->GetStatus()->GetParamBoost(), 25);
  EXPECT_EQ(mate->GetTimedBonus2Active(), 1);
  for (CBtlUnitBase* p : {hero, fallen, plain}) EXPECT_EQ(p->GetStatus()->GetParamBoost(), 0) << p->GetUnitId();
  downBy(9011, 9000);
  // The bonus from the first down is still active, so a second down neither adds to the 25 nor
  // makes it 50.
  EXPECT_EQ(mate->GetStatus()->GetParamBoost(), 25) << "not lifted twice";
  // Three updates use up the three frames, after which both the bonus and its flag are gone.
  for (int f = 0; f < 3; ++f) mate->PostUpdate();
  EXPECT_EQ(mate->GetStatus()->GetParamBoost(), 0);
  EXPECT_EQ(mate->GetTimedBonus2Active(), 0);
  // The earlier bonus has run out by now, so a lift from this attacker would show as 25 again.
  downBy(9012, 9003);
  EXPECT_EQ(mate->GetStatus()->GetParamBoost(), 0) << "only character 1's downs";
}

TEST_F(DownStates, ABossFallsWithItsVoiceOutsideTheVictory) {
  CBtlUnitBase* e = Enemy(9000, true);
  e->GetStatus()->SetHp(0);
  ASSERT_EQ(Frame(e), 26);
  // Exactly one voice also shows that nobody mourned, as the boss has no side-mate here.
  ASSERT_EQ(voices.size(), 1u) << "a boss always has its death voice";
  EXPECT_TRUE(voices[0].second == 10 || voices[0].second == 11);
  EXPECT_EQ(e->Book().deathVoice, voices[0].second);
  for (int32_t f = 1; f <= 8; ++f) Frame(e);
  EXPECT_EQ(e->GetRemovalTimer(), 75);
}

TEST_F(DownStates, AUnitSpawnedDownOnlyShowsTheEndOfItsFall) {
  // As Spawn leaves it: HP 0, the down-at-spawn flag, state 26 requested.
  CBtlUnitBase* u = Party(9000);
  // Accessory 542 revives without a draw, so finding it still equipped proves that no revival was
  // even considered.
  u->GetStatus()->SetEquip4(542);
  u->GetStatus()->SetHp(0);
  u->Book().downAtSpawn = 1;
  voices.clear();
  Stage::Enter(u, 26);
  EXPECT_TRUE(voices.empty()) << "no death voice";
  EXPECT_EQ(u->GetStatus()->GetEquip4(), 542) << "no revival roll";
  EXPECT_FALSE(u->GetStatus()->TestGuardBits(0x1000));
  for (int i = 0; i < 20; ++i) ASSERT_EQ(Frame(u), 26);

  CBtlUnitBase* e = Enemy(9001, true);
  e->GetStatus()->SetHp(0);
  e->Book().downAtSpawn = 1;
  Stage::Enter(e, 26);
  // Eleven frames carry the count past 8, the frame on which a boss that really fell would start
  // the pause.
  for (int32_t f = 0; f <= 10; ++f) Frame(e);
  EXPECT_EQ(e->GetRemovalTimer(), 0) << "no finishing pause";
}

TEST_F(DownStates, APendingDownBecomesADownWithoutItsProcessing) {
  CBtlUnitBase* u = Party(9000);
  u->GetStatus()->SetEquip4(542);
  // Param 118 is what holds a unit in state 38, and clearing it ends the wait.
  u->SetParam118(1);
  EXPECT_EQ(Frame(u), 38);
  EXPECT_EQ(u->GetParam35(), 0) << "not hittable while pending";
  u->GetStatus()->SetHp(0);
  // Losing all HP while pending does not move the unit to state 26; the life state is looked at
  // only when the wait ends.
  EXPECT_EQ(Frame(u), 38);
  voices.clear();
  u->SetParam118(0);
  EXPECT_EQ(Frame(u), 26);
  // The hit flags come back on leaving state 38, so the fallen unit can be hit again.
  EXPECT_EQ(u->GetParam35(), 1);
  EXPECT_TRUE(voices.empty());
  // The pending path sets the down-at-spawn flag, so the accessory survives as it does for a unit
  // spawned down.
  EXPECT_EQ(u->GetStatus()->GetEquip4(), 542);

  CBtlUnitBase* v = Party(9001);
  v->SetParam118(1);
  EXPECT_EQ(Frame(v), 38);
  v->SetParam118(0);
  EXPECT_EQ(Frame(v), 1) << "alive: back to standing";
}

TEST_F(DownStates, TheDownResetsWhatTheUnitWasDoingAndItsExitRefills) {
  CBtlUnitBase* u = Party(9000);
  // These fields are given values first, so that the zeros below can only come from the reset.
  u->SetParam127(44);
  u->Book().downCount = 3;
  u->GetStatus()->SetGauge(50.0f);
  KnockDown(u);
  EXPECT_EQ(u->GetParam127(), 0);
  EXPECT_EQ(u->Book().downCount, 0);
  EXPECT_EQ(u->GetStatus()->GetGauge(), 0.0f);
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(u->GetSkillTimerMode(i), 2);
  EXPECT_EQ(stage.state.GetPartyDowns(), 1);
  // No auto-revive is involved: raising the HP is enough for the next update to let the unit up.
  u->GetStatus()->SetHp(50);  // an item revives it
  EXPECT_EQ(Frame(u), 23);
  // Leaving state 26 refills endurance to its cap and makes the unit its own move target.
  EXPECT_EQ(u->GetParam172(), u->GetEnduranceCap());
  EXPECT_EQ(u->GetParam83(), u->GetUnitId());
}

TEST_F(DownStates, UnitsAimingAtTheDownUnitTurnToAnother) {
  CBtlUnitBase* a = Party(9000);
  CBtlUnitBase* e1 = Enemy(9001, false);
  CBtlUnitBase* e2 = Enemy(9002, false);
  // A place away from the origin, so the two enemies do not overlap.
  e2->SetPosition({0, 0, 500});
  a->SetTarget(e1->GetUnitId());
  EXPECT_TRUE(BTL::RetargetFrom(e1->GetUnitId(), true));
  EXPECT_EQ(a->GetTargetId(), e2->GetUnitId());
  EXPECT_FALSE(BTL::RetargetFrom(e1->GetUnitId(), true)) << "nobody aims at it any more";
  // Aimed at the first enemy again by hand, as the call above had already turned the unit away.
  a->SetTarget(e1->GetUnitId());
  EXPECT_FALSE(BTL::RetargetFrom(e1->GetUnitId(), false)) << "not reported";
  // The target moves even when the caller asked for no report.
  EXPECT_EQ(a->GetTargetId(), e2->GetUnitId());
}

TEST_F(DownStates, HoldsKeepTheUnitUntilTheirBitEnds) {
  struct Case {
    const char* name;
    int32_t slot;
    // A 0 here also selects CureAilment instead of ClearGuardBits further down.
    uint32_t guard;  // 0: ailment bit 8
    int32_t state;
    std::vector<int32_t> cues;
  } const kCases[] = {
      {"guard bit 0x400000", 19, 0x400000, 30, {26, 27}},
      {"guard bit 0x400", 16, 0x400, 32, {}},
      {"ailment bit 8", 4, 0, 36, {}},
  };
  int32_t id = 9000;
  for (const Case& c : kCases) {
    CBtlUnitBase* u = Party(id++);
    voices.clear();
    // A duration of 1000 is far longer than the few frames run, so the hold ends only when the
    // test removes its bit.
    ASSERT_TRUE(u->ApplyStatusChange(c.slot, 1000, 0, 0, 0)) << c.name;
    ASSERT_EQ(Frame(u), c.state) << c.name;
    if (c.cues.empty()) {
      EXPECT_TRUE(voices.empty()) << c.name;
    } else {
      ASSERT_EQ(voices.size(), 1u) << c.name;
      EXPECT_TRUE(voices[0].second == c.cues[0] || voices[0].second == c.cues[1]) << c.name;
    }
    // Guard and walk requests are sent on each frame to show that a held unit does not obey them.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Frame(u, req::kGuard | req::kWalk), c.state) << c.name;
    if (c.guard)
      u->GetStatus()->ClearGuardBits(c.guard);
    else
      u->GetStatus()->CureAilment(8);
    EXPECT_EQ(Frame(u), 1) << c.name;
    // The bit was removed directly, leaving the slot alone. The guard bit holds clear their slot
    // on exit and show 0, while state 36 leaves through Restore, which does not touch it, and
    // shows 1000.
    EXPECT_EQ(u->GetAilmentSlot(c.slot)->duration, c.guard ? 0 : 1000) << c.name;
  }
}

TEST_F(DownStates, AnAilmentHoldReleasedInTheAirFalls) {
  CBtlUnitBase* u = Party(9000);
  ASSERT_TRUE(u->ApplyStatusChange(4, 1000, 0, 0, 0));
  ASSERT_EQ(Frame(u), 36);
  // The ailment survives because its slot is copied before the general reset and applied again
  // after it.
  EXPECT_TRUE(u->GetStatus()->TestAilment(8)) << "kept through the reset of the other ailments";
  // Without support, and with a unit that does not fly, the release leads to state 5 instead of 1.
  u->SetSupported(0);
  u->GetStatus()->CureAilment(8);
  EXPECT_EQ(Frame(u), 5);
}

TEST_F(DownStates, SkillOneSixtyThreeHealsUnderGuardBit0x400) {
  ASSERT_TRUE(hit_test::LoadSkills({{163, 0.5f, 0, 0}}));
  CBtlUnitBase* u = Party(9000);
  unit_test::GiveSkill(u->GetStatus(), 163);
  u->GetStatus()->SetHp(50);
  ASSERT_TRUE(u->ApplyStatusChange(16, 1000, 0, 0, 0));
  ASSERT_EQ(Frame(u), 32);
  // Ten frames at 0.5 heal 5 whole points, from 50 to 55; rounding each frame down without keeping
  // the fraction would heal nothing.
  for (int i = 0; i < 10; ++i) Frame(u);
  EXPECT_EQ(u->GetStatus()->GetHp(), 55);
}

// Going down shows the down effects: set A (group 1) for a unit finished by
// a fatal strike, set B (group 2) for other enemies, none for a party unit
// downed otherwise; the strike-done flag picks the second kind.
TEST_F(DownStates, DownEffectsByDeathKind) {
  unit_effect_test::Effects effects;
  using Rows = std::vector<int32_t>;
  struct Case {
    const char* name;
    int32_t side, deathKind;
    uint8_t strikeDone;
    // The effect ids expected to be running in group 1 and group 2 after the fall.
    Rows a, b;
  } const kCases[] = {
      {"fatal strike", 2, 1, 0, {95, 96}, {}},
      {"fatal strike, done", 1, 1, 1, {97, 98}, {}},
      {"enemy", 2, 0, 0, {}, {95}},
      {"enemy, strike done", 2, 0, 1, {}, {97}},
      {"party unit", 1, 0, 0, {}, {}},
  };
  int32_t id = 9000;
  for (const Case& c : kCases) {
    CBtlUnitBase* u = c.side == 2 ? Enemy(id++, false) : Party(id++);
    // Both fields must be set before the knock-down, because the effects are started on the frame
    // that enters state 26.
    u->GetFatalStrike().deathKind = c.deathKind;
    u->GetFatalStrike().done = c.strikeDone;
    KnockDown(u);
    // Both groups are checked in each case, so an effect started in the wrong group fails as well
    // as a missing one.
    EXPECT_EQ(unit_effect_test::Running(u->GetEffectGroup(1)), c.a) << c.name;
    EXPECT_EQ(unit_effect_test::Running(u->GetEffectGroup(2)), c.b) << c.name;
  }
}

}  // namespace
