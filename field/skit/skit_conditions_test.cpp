#include "field/skit/skit_conditions.h"

#include <gtest/gtest.h>

#include <random>

#include "field/skit/skit_test_util.h"

namespace {

using F = ChatFact;

ChatCondition C(int16_t kind, int16_t op, int32_t a = 0, int32_t b = 0, int32_t c = 0) { return {kind, op, a, b, c}; }

TEST(SkitConditions, OperatorsSignedAndUnsigned) {
  // Against int32 and uint32 compares of random values (the numpy anchors'
  // rules: signed for compare, unsigned where the kind says so).
  std::mt19937 rng(7);
  for (int i = 0; i < 2000; ++i) {
    const int32_t x = int32_t(rng()), y = int32_t(rng()) % 4 == 0 ? x : int32_t(rng());
    const bool s[6] = {x == y, x != y, x<y, x> y, x <= y, x >= y};
    const uint32_t ux = uint32_t(x), uy = uint32_t(y);
    const bool u[6] = {ux == uy, ux != uy, ux<uy, ux> uy, ux <= uy, ux >= uy};
    for (int op = 0; op < 6; ++op) {
      EXPECT_EQ(ChatCompare(op, x, y), s[op]);
      EXPECT_EQ(ChatCompareUnsigned(op, ux, uy), u[op]);
    }
  }
  for (int op : {-1, 6, 100}) {
    EXPECT_FALSE(ChatCompare(op, 1, 1));
    EXPECT_FALSE(ChatCompareUnsigned(op, 1, 1));
    EXPECT_FALSE(ChatEqual(op, 1, 1));
    EXPECT_FALSE(ChatFlag(op, true));
  }
  EXPECT_FALSE(ChatEqual(2, 1, 2));  // equal kinds take 0 and 1 only
}

TEST(SkitConditions, KindsTable) {
  SkitGuard g;
  FakeChatWorld& w = g.world;
  w.Set(F::BattleCount, 0);
  w.Set(F::Money, 500);
  w.Set(F::HasChara, 1, 3);
  w.Set(F::Level, 20, 3);
  w.Set(F::CampCount, -1);
  w.Set(F::VehicleWordB, -1, 1);
  w.Set(F::FieldArea, 25);
  w.Set(F::FieldAreaValue, -1, 1);
  w.Set(F::PartyMask, 127);
  w.Set(F::ItemCount, 1, 1917);
  w.Set(F::ScenarioWord, 5, 593);
  w.Set(F::SystemFlag, 1, 28);
  w.Set(F::GameFlag, 1, 700);
  struct Case {
    ChatCondition c;
    bool want;
  };
  const Case cases[] = {
      {C(0, 0), false},         {C(8, 5, 500), true},
      {C(8, 2, 500), false},    {C(8, 7, 500), false},  // operator outside the set
      {C(10, 3, -1), true},                             // 0 > A exactly when A < 0
      {C(10, 3, 0), false},     {C(10, 3, 5), false},
      {C(18, 2, 100), false},  // a counter of 0 reads 0x7FFFFFFF
      {C(18, 3, 100), true},    {C(14, 0, 3, 20), true},
      {C(14, 0, 4, 0), false},  // a missing character
      {C(22, 0), true},         {C(22, 1), false},
      {C(52, 3, 1000), true},                             // unsigned: -1 is above any A
      {C(61, 3, 1000), true},   {C(71, 3, 3, 5), false},  // area 25 is not in group 3
      {C(71, 3, 10, 0), false}, {C(71, 3, -1, 0), false},
      {C(93, 0), true},         {C(93, 1), true},
      {C(86, 0, 5, 3), true},   {C(86, 0, 5, 99), true},  // any of the eight words
      {C(86, 0, 6, 99), false}, {C(87, 1), true},
      {C(98, 0), true},         {C(99, 0), true},
      {C(99, 2), false},        {C(-1, 0), false},
      {C(100, 0), false},       {C(int16_t(0x7FFF), 0), false},
  };
  for (const Case& k : cases)
    EXPECT_EQ(TestChatCondition(k.c), k.want) << "kind " << k.c.kind << " op " << k.c.op << " a " << k.c.a;
  // Kind 71 in a group: area 24 is group 3; value 1 compares unsigned.
  w.Set(F::FieldArea, 24);
  EXPECT_TRUE(TestChatCondition(C(71, 3, 3, 5)));
  // Kinds 63-64: play time minus the vehicle's third word, unsigned.
  w.Set(F::PlayTime, 10);
  w.Set(F::VehicleWordC, 20, 0);
  EXPECT_TRUE(TestChatCondition(C(64, 3, 1000)));
  // Kinds 67-68: an unordered compare is true only for operator 1.
  w.meter[1] = std::numeric_limits<float>::quiet_NaN();
  EXPECT_TRUE(TestChatCondition(C(67, 1, 3)));
  for (int16_t op : {0, 2, 3, 4, 5}) EXPECT_FALSE(TestChatCondition(C(67, op, 3)));
}

TEST(SkitConditions, FloatsPastTheIntegerRangeSaturate) {
  SkitGuard g;
  FakeChatWorld& w = g.world;
  // Kind 20: 2e9 / 1 x 100 does not fit 32 bits; it compares as the largest.
  w.Set(F::HasChara, 1, 2);
  w.Set(F::CarryValue, 2000000000, 2);
  w.Set(F::PartyDataA, 1);
  EXPECT_TRUE(TestChatCondition(C(20, 0, 2, INT32_MAX)));
  w.Set(F::PartyDataA, 0);
  EXPECT_FALSE(TestChatCondition(C(20, 5, 2, 0)));  // a counter of 0: false
  // Kinds 5-7: positions far out or NaN.
  w.position[0] = -1e20f;
  w.position[1] = std::numeric_limits<float>::quiet_NaN();
  w.position[2] = 12.9f;
  EXPECT_TRUE(TestChatCondition(C(5, 0, INT32_MIN)));
  EXPECT_TRUE(TestChatCondition(C(6, 0, 0)));
  EXPECT_TRUE(TestChatCondition(C(7, 0, 12)));
  w.hasPlayer = false;
  EXPECT_FALSE(TestChatCondition(C(7, 0, 12)));
}

TEST(SkitConditions, KindThirtySumsWithoutWrapping) {
  SkitGuard g;
  FakeChatWorld& w = g.world;
  // Two members' values from a save that add up past the 32-bit range: the
  // sum compares as the largest value, never as a wrapped negative one.
  for (int32_t id : {1, 2}) {
    w.Set(F::HasChara, 1, id);
    w.Set(F::StatusValue30, 2000000000, id);
  }
  EXPECT_TRUE(TestChatCondition(C(30, 5, 3, INT32_MAX)));
  EXPECT_FALSE(TestChatCondition(C(30, 2, 3, 0)));
  w.Set(F::StatusValue30, -2000000000, 1);
  w.Set(F::StatusValue30, -2000000000, 2);
  EXPECT_TRUE(TestChatCondition(C(30, 4, 3, INT32_MIN)));
  // One member: its own value.
  EXPECT_TRUE(TestChatCondition(C(30, 0, 1, -2000000000)));
}

TEST(SkitConditions, KindThirtySevenSetsItsFlagOnEveryTrueTest) {
  SkitGuard g;
  FakeChatWorld& w = g.world;
  // History: two records without outcome, then the end.
  for (int i = 0; i < 2; ++i) {
    w.Set(F::CookHistoryExists, 1, i);
    w.Set(F::CookHistoryWord, 1, i, 0);
  }
  EXPECT_TRUE(TestChatCondition(C(37, 0, 2, 0, 900)));
  EXPECT_EQ(w.Get(F::GameFlag, 900, 0), 1);
  w.SetGameFlag(900, false);
  EXPECT_TRUE(TestChatCondition(C(37, 0, 2, 0, 900)));
  EXPECT_EQ(w.Get(F::GameFlag, 900, 0), 1);
  w.SetGameFlag(900, false);
  EXPECT_FALSE(TestChatCondition(C(37, 0, 3, 0, 900)));
  EXPECT_EQ(w.Get(F::GameFlag, 900, 0), 0);
}

TEST(SkitConditions, SetsAreAlternativesOfConjunctions) {
  SkitGuard g;
  g.world.Set(F::Money, 10);
  tools::SkitListDesc d;
  auto rec = [&](std::vector<std::vector<tools::SkitConditionDesc>> sets) {
    tools::SkitRecordDesc r = SkitRecord("R" + std::to_string(d.records.size()), 1);
    r.sets = std::move(sets);
    d.records.push_back(r);
  };
  const tools::SkitConditionDesc yes{8, 0, 10, 0, 0, ""}, no{8, 1, 10, 0, 0, ""};
  rec({});                  // 0: no sets passes
  rec({{no}, {yes, yes}});  // 1: second set holds
  rec({{yes, no}, {no}});   // 2: no set holds
  rec({{}, {yes}});         // 3: a set with no conditions is none: the search ends
  ASSERT_TRUE(g.Load(d));
  const FileMap& map = GetChatFileMap();
  EXPECT_TRUE(TestChatConditionSets(map, map.Record(0)));
  EXPECT_TRUE(TestChatConditionSets(map, map.Record(1)));
  EXPECT_FALSE(TestChatConditionSets(map, map.Record(2)));
  EXPECT_FALSE(TestChatConditionSets(map, map.Record(3)));
}

TEST(SkitConditions, TextKinds) {
  SkitGuard g;
  tools::SkitListDesc d;
  tools::SkitRecordDesc r = SkitRecord("VC010", 10);
  r.sets = {{{3, 0, 0, 0, 0, "TOWN01"}, {4, 0, 0, 0, 0, "tow"}, {51, 0, 0, 4, 0, "rainy"}, {2, 1, 0, 0, 0, "VC010"}}};
  d.records.push_back(r);
  ASSERT_TRUE(g.Load(d));
  g.world.weather = "RAIN";
  ChatRefreshState();
  EXPECT_TRUE(TestChatConditionSets(GetChatFileMap(), GetChatFileMap().Record(0)));
  SetChatSeen(10, true);
  EXPECT_FALSE(TestChatConditionSets(GetChatFileMap(), GetChatFileMap().Record(0)));
  SetChatSeen(10, false);
  g.world.map = nullptr;  // the map under the player is not live
  EXPECT_FALSE(TestChatConditionSets(GetChatFileMap(), GetChatFileMap().Record(0)));
}

}  // namespace
