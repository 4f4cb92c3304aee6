// Target searches: strict choices keeping the earlier unit, the live rule
// and the ailing search, the marked and player searches, the weakest ally,
// arte users, flying and front units, the neighbour step with its wrap,
// the companions' fields and an empty side.
#include "battle/unit/unit_target_search.h"

#include <gtest/gtest.h>

#include "battle/unit/unit_params.h"
#include "battle/unit/unit_root.h"
#include "battle/unit/unit_test_support.h"
#include "engine/math.h"
#include "game/state/game_data.h"
#include "tools/status_writer.h"

namespace {

using BTL::CBtlUnitChara;

// Hands the unit back so that a placement can wrap units.Add in one expression. The y argument is
// height, which the distance searches count and the front search ignores.
CBtlUnitChara* At(CBtlUnitChara* u, float x, float y, float z) {
  u->SetPosition({x, y, z});
  return u;
}

// The fixture is built from ties: a and b both stand 100 from self and hold 50 HP, while a and c
// both sit at 25 %. A search that replaced its choice on an equal value would return the later
// unit and fail here.
TEST(UnitTargetSearch, StrictComparisonsKeepTheEarlierUnit) {
  unit_test::Units units;
  CBtlUnitChara* self = At(units.Add(9000, 1), 0, 0, 0);
  CBtlUnitChara* a = At(units.Add(9001, 2, 100, 200), 100, 0, 0);
  CBtlUnitChara* b = At(units.Add(9002, 2, 100, 100), 0, 0, -100);  // as near as a, same level
  // Placed straight above self, so its distance of 300 comes from height alone. If height were
  // ignored it would be at distance 0 and would win the nearest search instead of the farthest.
  CBtlUnitChara* c = At(units.Add(9003, 2, 100, 400), 0, 300, 0);
  a->GetStatus()->SetHp(50);   // 25 %
  b->GetStatus()->SetHp(50);   // 50 %
  c->GetStatus()->SetHp(100);  // 25 %
  struct Case {
    const char* name;
    BTL::UnitSearch search;
    CBtlUnitChara* want;
  } cases[] = {
      {"nearest", BTL::FindNearestUnit, a},      {"farthest", BTL::FindFarthestUnit, c},
      {"level", BTL::FindHighestLevelUnit, a},   {"hp", BTL::FindLowestHpUnit, a},
      {"hp rate", BTL::FindLowestHpRateUnit, a},
  };
  for (const Case& k : cases) EXPECT_EQ(k.search(2, self, false, 0), k.want) << k.name;
  // A strictly better later unit replaces the choice; the excluded id is skipped.
  b->GetStatus()->SetLevel(5);
  // 99 of 400 is 24.75 %, just under the 25 % of a. That makes c strictly better on rate while its
  // 99 HP is still more than the 50 of a and b.
  c->GetStatus()->SetHp(99);
  EXPECT_EQ(BTL::FindHighestLevelUnit(2, self, false, 0), b);
  EXPECT_EQ(BTL::FindLowestHpRateUnit(2, self, false, 0), c);
  // Without a, b at 100 beats c at 300. The lowest HP search below likewise falls to b, with 50
  // against 99.
  EXPECT_EQ(BTL::FindNearestUnit(2, self, false, 9001), b);
  EXPECT_EQ(BTL::FindLowestHpUnit(2, self, false, 9001), b);
  // Self is a candidate only when included.
  EXPECT_EQ(BTL::FindNearestUnit(1, self, false, 0), nullptr);
  // Self is the only unit on side 1, so the flag alone decides between null and self.
  EXPECT_EQ(BTL::FindNearestUnit(1, self, true, 0), self);
}

// The nearer a unit stands, the less fit it is to be chosen: down at 10, ailment 8 at 20, ailment
// 1 at 30. Expecting the unit at 30 shows that ailment 1 leaves a unit live while HP 0 and ailment
// 8 do not.
TEST(UnitTargetSearch, LiveSearchesSkipDownAndIncapacitatedUnits) {
  unit_test::Units units;
  CBtlUnitChara* self = At(units.Add(9000, 1), 0, 0, 0);
  CBtlUnitChara* down = At(units.Add(9001, 2), 10, 0, 0);
  CBtlUnitChara* held = At(units.Add(9002, 2), 20, 0, 0);
  CBtlUnitChara* poisoned = At(units.Add(9003, 2), 30, 0, 0);
  CBtlUnitChara* fine = At(units.Add(9004, 2), 40, 0, 0);
  down->GetStatus()->SetHp(0);
  // The down unit gets an ailment too, so the ailing search has to reject it for its HP and not
  // for lack of an ailment.
  down->GetStatus()->AddAilment(1);
  held->GetStatus()->AddAilment(8);
  poisoned->GetStatus()->AddAilment(1);
  EXPECT_EQ(BTL::FindNearestUnit(2, self, false, 0), poisoned);
  // A search that counted the down unit would pick it for its 0 HP. Among the live ones the tie
  // goes to the earlier unit.
  EXPECT_EQ(BTL::FindLowestHpUnit(2, self, false, 0), poisoned);
  EXPECT_EQ(BTL::FindDownUnit(2, self, false, 0), down);
  // The ailing search takes the incapacitated unit, never the down one.
  EXPECT_EQ(BTL::FindAilingUnit(2, self, false, 0), held);
  EXPECT_EQ(BTL::FindAilingUnit(2, self, false, 9002), poisoned);
  // Curing both serves two checks: no unit that is still up has an ailment left, and the unit that
  // had ailment 8 is live again for the random draws.
  poisoned->GetStatus()->CureAilment(1);
  held->GetStatus()->CureAilment(8);
  EXPECT_EQ(BTL::FindAilingUnit(2, self, false, 0), nullptr);
  // A fixed seed makes the 20 draws repeatable. The loop checks only that each draw is one of the
  // three live units; it does not ask that all three turn up.
  RandSeed(7);
  for (int i = 0; i < 20; ++i) {
    const CBtlUnitChara* r = BTL::FindRandomUnit(2, self, false, 0);
    EXPECT_TRUE(r == held || r == poisoned || r == fine);
  }
}

TEST(UnitTargetSearch, MarkedSearchReturnsTheMarkedAllysAim) {
  unit_test::Units units;
  CBtlUnitChara* self = units.Add(9000, 1);
  CBtlUnitChara* leader = units.Add(9001, 1);
  units.Add(9002, 2);
  units.Add(9003, 2);
  leader->SetLeader(1);
  // The aim is the second unit of side 2, so a search that merely returned the first candidate
  // would give 9002 and fail.
  leader->SetTarget(9003);
  leader->SetMoveTarget(9000);
  EXPECT_EQ(BTL::FindMarkedUnit(2, self, false, 0)->GetUnitId(), 9003);
  // The result is self although includeSelf is false: the self rule does not filter the leader's
  // aim.
  EXPECT_EQ(BTL::FindMarkedUnit(1, self, false, 0)->GetUnitId(), 9000);  // its move target on its own side
  // With its target cleared the leader still has a move target, but that does not stand in when
  // side 2 is searched.
  leader->SetTarget(0);
  EXPECT_EQ(BTL::FindMarkedUnit(2, self, false, 0), nullptr);
  leader->SetTarget(9003);
  leader->GetStatus()->SetHp(0);  // a down leader marks nothing
  EXPECT_EQ(BTL::FindMarkedUnit(2, self, false, 0), nullptr);
}

// Sets up the global party state from which the player's unit is worked out. The destructor sets
// both control modes to 0, even when a failed ASSERT leaves the test early, so mode 2 does not
// carry over into later tests.
struct PartyGuard {
  PartyGuard() {
    CGameData& g = GetGameData();
    g.PartyIn(1);
    g.PartyIn(2);
    g.SetPartyOrder(0, 1);
    g.SetPartyOrder(1, 2);
    g.SetControlMode(0, 0);
    g.SetControlMode(1, 2);
  }
  ~PartyGuard() {
    CGameData& g = GetGameData();
    g.SetControlMode(0, 0);
    g.SetControlMode(1, 0);
  }
};

TEST(UnitTargetSearch, PlayerSearchAvoidsThePlayersTarget) {
  unit_test::Units units;
  PartyGuard party;
  CBtlUnitChara* player = units.Add(9000, 1, 1);
  CBtlUnitChara* ally = units.Add(9001, 1, 2);
  CBtlUnitChara* e1 = units.Add(9002, 2, 100);
  CBtlUnitChara* e2 = units.Add(9003, 2, 100);
  CBtlUnitChara* e3 = units.Add(9004, 2, 100);
  // Everything below depends on which unit counts as the player's, so a wrong party setup stops
  // the test here.
  ASSERT_EQ(BTL::GetPriorityPlayerNo(), 9000);
  player->SetTarget(9003);
  ally->SetTarget(9002);
  EXPECT_EQ(BTL::FindPlayerUnit(2, ally, false, 0), e3);  // the first nobody aims at
  // Everyone aimed at: the last one whose first aiming unit is not the player.
  CBtlUnitChara* third = units.Add(9005, 1, 3);
  // In the first row the player holds e2, so the last unit, e3, qualifies. In the second the
  // player holds e3, and the choice falls back to e2. In the last row two units share e1, which
  // leaves e3 free and ends the search before the fallback.
  struct Case {
    int32_t player, ally, third;
    CBtlUnitChara* want;
  } cases[] = {
      {9003, 9002, 9004, e3}, {9004, 9002, 9003, e2}, {9002, 9003, 9004, e3}, {9002, 9002, 9003, e3},  // e3 unaimed
  };
  for (const Case& c : cases) {
    player->SetTarget(c.player);
    ally->SetTarget(c.ally);
    third->SetTarget(c.third);
    EXPECT_EQ(BTL::FindPlayerUnit(2, ally, false, 0), c.want) << c.player << " " << c.ally << " " << c.third;
  }
  // The player comes first in side order: a unit it aims at is avoided even
  // when another aims at it too.
  player->SetTarget(9004);
  ally->SetTarget(9002);
  third->SetTarget(9003);
  // Aims at e3 together with the player but comes later on the side. If the last aiming unit
  // decided, e3 would qualify; the first one does, so e2 is returned.
  CBtlUnitChara* fourth = units.Add(9006, 1, 4);
  fourth->SetTarget(9004);
  EXPECT_EQ(BTL::FindPlayerUnit(2, ally, false, 0), e2);
  // Only the player's target left: none.
  e2->GetStatus()->SetHp(0);
  e3->GetStatus()->SetHp(0);
  // The ally aims at e1 as well, yet the player comes first on the side, so the only live
  // candidate is refused.
  player->SetTarget(9002);
  EXPECT_EQ(BTL::FindPlayerUnit(2, ally, false, 0), nullptr);
  player->SetTarget(9003);
  // The ally still aims at e1, so this result comes from the fallback and not from the search for
  // an unaimed unit.
  EXPECT_EQ(BTL::FindPlayerUnit(2, ally, false, 0), e1);
}

// Despite its name the search returns a unit of the searched side, the one aiming at the weakest
// ally, and not the ally itself.
TEST(UnitTargetSearch, WeakestAllyIsTheAimOfItsAttacker) {
  unit_test::Units units;
  CBtlUnitChara* self = units.Add(9000, 1);
  CBtlUnitChara* hurt = units.Add(9001, 1);
  CBtlUnitChara* e1 = units.Add(9002, 2);
  CBtlUnitChara* e2 = units.Add(9003, 2);
  hurt->GetStatus()->SetHp(10);
  e1->SetTarget(9000);
  e2->SetTarget(9001);
  EXPECT_EQ(BTL::FindWeakestAlly(2, self, false, 0), e2);
  self->GetStatus()->SetHp(5);  // the searching unit counts as an ally
  EXPECT_EQ(BTL::FindWeakestAlly(2, self, false, 0), e1);
  e1->SetTarget(0);
  // Self is still the weakest at 5 HP and nobody aims at it now. The search does not move on to
  // the next weakest, although e2 still aims at that one.
  EXPECT_EQ(BTL::FindWeakestAlly(2, self, false, 0), nullptr);
}

tools::ArtsRow Arte(int32_t id, int32_t kind, int32_t learner) {
  tools::ArtsRow r;
  r.id = id;
  r.kind = kind;
  r.learners = {learner};
  return r;
}

TEST(UnitTargetSearch, ArteUsersAndFlyingUnits) {
  // The arts set has to be loaded before the units learn from it.
  ASSERT_TRUE(unit_test::LoadAll<BTL::CKz5BtlFileMA>(tools::WriteArtsSet(
      {Arte(500, 12, 101), Arte(501, 8, 102), Arte(502, 15, 103), Arte(503, 10, 103), Arte(504, 5, 104)})));
  unit_test::Units units;
  CBtlUnitChara* self = units.Add(9000, 1);
  CBtlUnitChara* fatal = units.Add(9001, 2, 101);
  CBtlUnitChara* burst = units.Add(9002, 2, 102);
  CBtlUnitChara* limit = units.Add(9003, 2, 103);
  for (CBtlUnitChara* u : {fatal, burst, limit}) u->LearnMagicArts();
  // Proves that this unit does hold an arte, so its rejection below is due to kind 12 and not to
  // an empty list.
  ASSERT_EQ(fatal->GetArtsListCount(), 1);
  EXPECT_EQ(BTL::FindArteUser(2, self, false, 0), burst);
  // This unit's rows are kinds 15 and 10, and only the second qualifies, so one unsuitable arte
  // does not rule a unit out.
  EXPECT_EQ(BTL::FindArteUser(2, self, false, 9002), limit);
  burst->GetStatus()->SetHp(0);
  EXPECT_EQ(BTL::FindArteUser(2, self, false, 9003), nullptr);  // a list of kind 12 only

  // Static storage keeps the record valid for longer than the unit that receives its address.
  static uint8_t bs[512] = {};
  bs[92] = 1;
  EXPECT_EQ(BTL::FindBsFlaggedUnit(2, self, false, 0), nullptr);
  limit->SetParamRecord(bs);
  limit->GetStatus()->SetHp(100);
  // The flying search takes live candidates only, so this separates a wrong life state from a flag
  // that was not read.
  ASSERT_EQ(limit->GetLifeState(), 0) << limit->GetStatus()->GetMaxHp();
  EXPECT_EQ(BTL::FindBsFlaggedUnit(2, self, false, 0), limit);
}

// Self faces +z, so z is the distance ahead and x the sideways offset. The limit of 300 is
// inclusive and measured flat: (0, 500, 300) passes although it is about 583 away in space. (200,
// 0, 200) is about 283 away at 45 degrees, and a unit on the same spot counts as in front.
TEST(UnitTargetSearch, FrontUnitWithinRangeAndAngle) {
  unit_test::Units units;
  CBtlUnitChara* self = At(units.Add(9000, 1), 0, 0, 0);
  self->SetFacing({0, 0, 1});
  CBtlUnitChara* e = units.Add(9001, 2);
  struct Case {
    float x, y, z;
    bool found;
  } cases[] = {
      {0, 0, 300, true},   {0, 500, 300, true},   // height ignored
      {0, 0, 301, false},  {0, 0, -100, false},   // behind
      {200, 0, 200, true}, {250, 0, 200, false},  // 45 and 51 degrees
      {0, 0, 0, true},
  };
  for (const Case& c : cases) {
    At(e, c.x, c.y, c.z);
    EXPECT_EQ(BTL::FindFrontUnit(2, self, false, 0) == e, c.found) << c.x << "," << c.z;
  }
  At(e, 0, 0, 200);
  // Second on the side but about 100 away against 200, so distance decides and not side order.
  CBtlUnitChara* nearer = At(units.Add(9002, 2), 10, 0, 100);
  EXPECT_EQ(BTL::FindFrontUnit(2, self, false, 0), nearer);
  nearer->GetStatus()->AddAilment(8);  // only down units are left out
  EXPECT_EQ(BTL::FindFrontUnit(2, self, false, 0), nearer);
  nearer->GetStatus()->SetHp(0);
  EXPECT_EQ(BTL::FindFrontUnit(2, self, false, 0), e);
}

// By x the live units stand at -200, 50 and 300. The down unit at 100 lies between mid and right,
// so a step that failed to skip it would stop there.
TEST(UnitTargetSearch, NeighbourStepWraps) {
  unit_test::Units units;
  CBtlUnitChara* self = At(units.Add(9000, 1), 0, 0, 0);
  CBtlUnitChara* left = At(units.Add(9001, 2), -200, 0, 0);
  CBtlUnitChara* mid = At(units.Add(9002, 2), 50, 0, 0);
  CBtlUnitChara* right = At(units.Add(9003, 2), 300, 0, 0);
  CBtlUnitChara* down = At(units.Add(9004, 2), 100, 0, 0);
  down->GetStatus()->SetHp(0);
  struct Case {
    CBtlUnitChara* current;
    bool lower;
    CBtlUnitChara* want;
  } cases[] = {
      {mid, false, right},     {right, false, left},  // wraps to the smallest x
      {mid, true, left},       {left, true, right},   // wraps to the largest x
      {nullptr, false, right},                        // from the nearest, mid
  };
  for (const Case& c : cases)
    EXPECT_EQ(BTL::FindNeighbourUnitOfSide(2, self, c.current, false, c.lower), c.want)
        << (c.current ? c.current->GetUnitId() : 0) << " " << c.lower;
  // The searching unit joins only when included; two sides step together.
  EXPECT_EQ(BTL::FindNeighbourUnit(2, 1, self, left, true, false), self);
  // Self at x 0 lies between left and mid, so leaving it out moves the step on to 50.
  EXPECT_EQ(BTL::FindNeighbourUnit(2, 1, self, left, false, false), mid);
  // A lone unit stays.
  mid->GetStatus()->SetHp(0);
  right->GetStatus()->SetHp(0);
  EXPECT_EQ(BTL::FindNeighbourUnitOfSide(2, self, left, false, true), left);
  // A step that stays on the current unit still counts as found, so the companion answers true and
  // stores it.
  EXPECT_TRUE(BTL::TargetNeighbourUnitOfSide(2, self, left, false, true));
  EXPECT_EQ(self->GetTargetId(), 9001);
}

// Side 1 is self's own side, so that search fills the move target, read back through GetParam83,
// and leaves the target alone.
TEST(UnitTargetSearch, CompanionsFillTheFieldOfTheSide) {
  unit_test::Units units;
  CBtlUnitChara* self = At(units.Add(9000, 1), 0, 0, 0);
  At(units.Add(9001, 1), 50, 0, 0);
  At(units.Add(9002, 2), 100, 0, 0);
  EXPECT_TRUE(BTL::TargetNearestUnit(2, self, false, 0));
  EXPECT_EQ(self->GetTargetId(), 9002);
  EXPECT_TRUE(BTL::TargetNearestUnit(1, self, false, 0));
  EXPECT_EQ(self->GetParam83(), 9001);
  EXPECT_EQ(self->GetTargetId(), 9002);
  EXPECT_TRUE(BTL::IsUnitTargeted(9002));
  // Self's move target is 9001, which does not count as being targeted.
  EXPECT_FALSE(BTL::IsUnitTargeted(9001));
  EXPECT_FALSE(BTL::IsUnitTargeted(0));
  // Script parameters 8-17 search the opponent side.
  EXPECT_EQ(BTL::GetUnitParam(*self, 8), 9002.0);
  // Parameter 17 is the random search; a single opponent makes its result certain.
  EXPECT_EQ(BTL::GetUnitParam(*self, 17), 9002.0);
  EXPECT_EQ(BTL::GetSearchParam(*self, 18), 0);
}

TEST(UnitTargetSearch, EmptySideFindsNothingAndClearsTheField) {
  unit_test::Units units;
  CBtlUnitChara* self = units.Add(9000, 1);
  units.Add(9001, 1);
  self->SetTarget(9001);
  self->SetMoveTarget(9001);
  const BTL::UnitSearch searches[] = {BTL::FindNearestUnit,      BTL::FindFarthestUnit,     BTL::FindMarkedUnit,
                                      BTL::FindPlayerUnit,       BTL::FindHighestLevelUnit, BTL::FindLowestHpUnit,
                                      BTL::FindLowestHpRateUnit, BTL::FindWeakestAlly,      BTL::FindArteUser,
                                      BTL::FindBsFlaggedUnit,    BTL::FindRandomUnit,       BTL::FindDownUnit,
                                      BTL::FindAilingUnit,       BTL::FindFrontUnit};
  // Self has a valid target on its own side, but no search may fall back to it, and the random one
  // has to cope with zero candidates.
  for (BTL::UnitSearch s : searches) EXPECT_EQ(s(2, self, false, 0), nullptr);
  EXPECT_EQ(BTL::FindNeighbourUnitOfSide(2, self, nullptr, false, false), nullptr);
  using Companion = bool (*)(int32_t, CBtlUnitChara*, bool, int32_t);
  const Companion companions[] = {BTL::TargetNearestUnit, BTL::TargetRandomUnit, BTL::TargetFrontUnit,
                                  BTL::TargetDownUnit, BTL::TargetWeakestAlly};
  for (Companion c : companions) {
    // Set again on each round because the companion before has just cleared it. The move target is
    // set once, since a search of side 2 must leave it untouched.
    self->SetTarget(9001);
    EXPECT_FALSE(c(2, self, false, 0));
    EXPECT_EQ(self->GetTargetId(), 0);
    EXPECT_EQ(self->GetParam83(), 9001);
  }
  EXPECT_FALSE(BTL::TargetNeighbourUnitOfSide(2, self, nullptr, false, false));
  EXPECT_FALSE(BTL::TargetDownUnit(1, self, false, 0));  // the ally side clears the move target
  EXPECT_EQ(self->GetParam83(), 0);
}

// Unit 9001 stays alive throughout, so it is passed over for its id alone. The first retarget
// prefers 9003, 250 ahead, to 9002, which is only 50 away but behind.
TEST(UnitTargetSearch, RetargetingLeavesTheRemovedUnit) {
  unit_test::Units units;
  CBtlUnitChara* self = At(units.Add(9000, 1), 0, 0, 0);
  self->SetFacing({0, 0, 1});
  At(units.Add(9001, 2), 0, 0, 100);
  At(units.Add(9002, 2), 0, 0, -50);  // nearer, behind
  At(units.Add(9003, 2), 0, 0, 250);  // in front
  self->SetTarget(9001);
  EXPECT_TRUE(BTL::RetargetFromUnit(9001));
  EXPECT_EQ(self->GetTargetId(), 9003);
  // Index 3 is the fourth unit added, 9003. With it down, only the unit behind is left, and the
  // nearest search finds it.
  units.units[3]->GetStatus()->SetHp(0);
  self->SetTarget(9001);
  EXPECT_TRUE(BTL::RetargetFromUnit(9001));
  EXPECT_EQ(self->GetTargetId(), 9002);  // nothing in front: the nearest
  // Self now aims at 9002, so no unit aims at 9001 and there is nothing to change.
  EXPECT_FALSE(BTL::RetargetFromUnit(9001));
}

}  // namespace
