// The damage formulas on small synthetic units: one table of cases per
// formula, with scripted draws that also record the ranges asked for.
#include "battle/action/damage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <utility>
#include <vector>

#include "battle/core/battle_math.h"
#include "battle/action/hit_test_support.h"
#include "battle/unit/unit_test_support.h"
#include "engine/math.h"
#include "tools/status_writer.h"

namespace {

using BTL::CBtlUnitChara;

// Draws handed out in order; every request is recorded ("R a b", "F x",
// "I n").
struct Scripted : BTL::HitDraws {
  // Answers still to be handed out; a test fills this queue after the object has been reset.
  std::deque<float> values;
  std::vector<std::string> asked;
  bool exhausted = false;
  float Next() {
    // An empty queue answers 0 and raises a flag instead of failing here, so a formula that draws
    // too often still returns and the table test can report it by case name.
    if (values.empty()) {
      exhausted = true;
      return 0.0f;
    }
    const float v = values.front();
    values.pop_front();
    return v;
  }
  float Range(float a, float b) override {
    // The bounds are fixed to two decimals so that float noise such as 0.9f does not show in the
    // text the tables compare.
    char s[64];
    std::snprintf(s, sizeof s, "R %.2f %.2f", a, b);
    asked.push_back(s);
    return Next();
  }
  float Float(float x) override {
    asked.push_back("F " + std::to_string(int(x)));
    return Next();
  }
  uint32_t Int(uint32_t n) override {
    asked.push_back("I " + std::to_string(n));
    // Truncates the scripted float, so an entry of 29.0 stands for an integer draw of 29.
    return uint32_t(Next());
  }
};

using hit_test::Rec;

// Skill values used by every case (value 1, value 2).
const std::map<int32_t, std::pair<float, float>> kSkillValues = {
    {7, {30, 200}},  {10, {150, 0}},  {13, {10, 0}},    {19, {110, 0}}, {21, {7, 0}},    {31, {50, 0}},
    {33, {50, 0}},   {38, {50, 50}},  {40, {20, 0}},    {43, {50, 0}},  {89, {150, 0}},  {90, {0, 50}},
    {99, {120, 0}},  {100, {130, 5}}, {101, {140, 20}}, {139, {50, 0}}, {140, {50, 0}},  {141, {50, 0}},
    {166, {3, 0}},   {177, {30, 50}}, {202, {110, 0}},  {207, {30, 0}}, {232, {10, 0}},  {269, {25, 0}},
    {327, {10, 50}}, {328, {20, 0}},  {329, {20, 0}},   {330, {10, 0}}, {109, {80, 90}}, {324, {60, 70}}};

void LoadSkills(const std::map<int32_t, std::pair<float, float>>& values) {
  // Builds and loads a complete skill set from the map. A skill missing from the map can still be
  // given to a unit; such skills are used in the tables where their presence alone matters, for
  // instance 134 or 362.
  std::vector<tools::SkillRow> rows;
  for (const auto& [id, v] : values) {
    tools::SkillRow r;
    r.id = id;
    r.value1 = v.first;
    r.value2 = v.second;
    rows.push_back(r);
  }
  ASSERT_TRUE(unit_test::LoadAll<BTL::CKz5BtlFileSK>(tools::WriteSkillSet(rows)));
}

// Shared setting of the table tests. Each case starts from Fresh, changes one or two things
// through its setup and compares with a baseline that is easy to compute by hand.
struct Battle : ::testing::Test {
  unit_test::Units units;
  CBtlUnitChara* a = nullptr;
  CBtlUnitChara* d = nullptr;
  Scripted draws;
  BTL::HitContext ctx;
  Rec ma, as;
  void SetUp() override {
    // The skill table is loaded once per test, not per case, so a test that loads other values
    // keeps them through later calls of Fresh.
    LoadSkills(kSkillValues);
    Fresh();
  }
  // New units, records and context for the next case.
  void Fresh() {
    // The registry has to be emptied between cases because the critical roll and skill 139 search
    // through the registered units and would find those of an earlier case.
    BTL::ClearUnitRegistry();
    units.units.clear();
    draws = {};
    ctx = {};
    // Points at the member, whose address does not change; the later "draws = {}" in the tests
    // clears its contents and leaves this pointer valid.
    ctx.draws = &draws;
    ma = Rec();
    as = Rec();
    // Both units are on side 1, so the enemy type and class columns stay out of play unless a case
    // moves the defender to side 2.
    a = units.Add(9000, 1, 1);
    d = units.Add(9001, 1, 2);
    // Physical 1000 against 400, arte 1000 against 400.
    a->GetStatus()->b.param[0] = 1000;
    // The stored array counts from 0 while GetParam counts from 1: param[1] is parameter 2, the
    // arte attack, and param[2] and param[3] are the two defences.
    a->GetStatus()->b.param[1] = 1000;
    d->GetStatus()->b.param[2] = 400;
    d->GetStatus()->b.param[3] = 400;
    // Kind 6 is exempt from repetition damping, belongs to the K1 kinds and takes the use-count
    // bonus. Cases that need other behaviour set their own kind.
    ma.I(BTL::ma::kPower, 100).I(BTL::ma::kKind, 6);
    as.I(BTL::as::kPower, 100);
  }
  void Give(CBtlUnitChara* u, int32_t s) { unit_test::GiveSkill(u->GetStatus(), s); }
  // Writes the slot in field order: duration, strength, value. The last argument is therefore the
  // one slot 28 reads as an element number.
  void Slot(CBtlUnitChara* u, int32_t type, int32_t timer, int32_t value, int32_t element) {
    *u->GetAilmentSlot(type) = {timer, value, element, 0};
  }
};

// ---- record reads and conversions ------------------------------------------------

TEST(DamageFields, ReadsStopAtTheStoredLengthAndConversionsSaturate) {
  // A record of 12 bytes, its own length in the first word and two fields after it, so offset 8 is
  // the last one that can be read.
  Rec r(12);
  r.I(4, 7).I(8, 9);
  EXPECT_EQ(BTL::HitFieldI32(r.p(), 8), 9);
  EXPECT_EQ(BTL::HitFieldI32(r.p(), 12), 0);  // beyond the length
  EXPECT_EQ(BTL::HitFieldI32(r.p(), 10), 0);  // straddles the end
  // An offset near the top of the range would pass a check written as at + 4 <= length, because
  // the sum wraps to 2.
  EXPECT_EQ(BTL::HitFieldI32(r.p(), 0xFFFFFFFEu), 0);
  EXPECT_EQ(BTL::HitFieldI32(nullptr, 0), 0);
  // The smallest record that can be read holds nothing but its length, and offset 0 returns that
  // length.
  Rec bare(4);
  EXPECT_EQ(BTL::HitFieldI32(bare.p(), 0), 4);
  EXPECT_EQ(BTL::HitFieldI32(bare.p(), 4), 0);

  // Out-of-range values go to the nearest limit, NaN to 0, and fractions are cut toward zero on
  // both sides. 2147483520 is the largest float below 2^31 and must come through unchanged.
  const struct {
    float v;
    int32_t want;
  } conv[] = {{std::numeric_limits<float>::quiet_NaN(), 0},
              {3e9f, INT32_MAX},
              {-3e9f, INT32_MIN},
              {std::numeric_limits<float>::infinity(), INT32_MAX},
              {-2.7f, -2},
              {2.7f, 2},
              {2147483520.0f, 2147483520}};
  for (const auto& c : conv) EXPECT_EQ(SaturateToInt(c.v), c.want) << c.v;
}

TEST(DamageFields, ColumnsByTypeClassAndWeather) {
  Rec ma;
  // Each column gets its own number, so a wrong offset shows up as a wrong value and not as a
  // chance match.
  for (int i = 0; i < 9; ++i) ma.I(BTL::ma::kTypeColumns + 4 * i, 10 + i);
  for (int i = 0; i < 4; ++i) ma.I(BTL::ma::kClassColumns + 4 * i, 50 + i);
  for (int i = 0; i < 8; ++i) ma.I(BTL::ma::kWeatherColumns + 4 * i, 200 + i);
  // The pairs take the first and last valid index and then one step outside at either end, where
  // the neutral 100 is expected.
  const struct {
    int32_t type, cls, wantType, wantClass;
  } cols[] = {{0, 0, 10, 50}, {8, 3, 18, 53}, {9, 4, 100, 100}, {-1, -1, 100, 100}};
  for (const auto& c : cols) {
    Rec emst(120);
    emst.I(BTL::kEmstType, c.type).I(BTL::kEmstClass, c.cls);
    EXPECT_EQ(BTL::EnemyTypeColumn(ma.p(), emst.p()), c.wantType) << c.type;
    EXPECT_EQ(BTL::EnemyClassColumn(ma.p(), emst.p()), c.wantClass) << c.cls;
  }
  // A short EMST record reads type and class 0.
  Rec shortEmst(100);
  // Both fields lie beyond 100 bytes and read 0, so the result is column 0, holding 10, and not
  // the 100 of an unknown type.
  EXPECT_EQ(BTL::EnemyTypeColumn(ma.p(), shortEmst.p()), 10);
  // The combined names check that the list order wins over the position in the text, and
  // "midnight2" that a match may start inside a word. An empty name and a null one both give 100.
  const struct {
    const char* name;
    int32_t want;
  } weather[] = {{"default", 200},    {"cloud", 201}, {"mist", 202},   {"night", 203},     {"rain", 204},
                 {"snow", 205},       {"storm", 206}, {"sunset", 207}, {"midnight2", 203}, {"cloud_rain", 201},
                 {"rain_cloud", 201}, {"sunny", 100}, {"", 100},       {nullptr, 100}};
  for (const auto& w : weather) EXPECT_EQ(BTL::WeatherColumn(ma.p(), w.name), w.want) << (w.name ? w.name : "null");
}

// ---- critical hits --------------------------------------------------------------------

TEST_F(Battle, CriticalHitTable) {
  // Holds the two parameters behind the chance, the attacker's bonus, the scripted draws (first
  // the factor r, then the roll up to 100) and an optional change to the units.
  struct Case {
    const char* what;
    int32_t aCrit, dCrit, bonus;
    std::vector<float> draws;
    std::function<void(Battle*)> setup;
    bool want;
  };
  // The basic chance is (120 - 20) / 20 = 5. Rolls are placed just below or exactly on the
  // expected chance, so a small error in the formula flips the result.
  const std::vector<Case> cases = {
      {"c = (120 - 20) / 20 = 5 beats 4.9", 120, 20, 0, {1.0f, 4.9f}, nullptr, true},
      {"5 does not beat 5", 120, 20, 0, {1.0f, 5.0f}, nullptr, false},
      {"bonus 20 gives 6", 120, 20, 20, {1.0f, 5.9f}, nullptr, true},
      {"r 1.2 gives 6", 120, 20, 0, {1.2f, 5.9f}, nullptr, true},
      {"negative c is 0, never above 0", 0, 100, 0, {1.0f, 0.0f}, nullptr, false},
      {"skill 166 adds 3", 120, 20, 0, {1.0f, 7.9f}, [](Battle* t) { t->Give(t->a, 166); }, true},
      {"character 8 on the ally side: support 900 doubles r",
       120,
       20,
       0,
       {1.0f, 9.9f},
       [](Battle* t) { t->units.Add(9002, 1, 8)->GetStatus()->b.param[7] = 900; },
       true},
      {"character 8 on the other side changes nothing",
       120,
       20,
       0,
       {1.0f, 5.0f},
       [](Battle* t) { t->units.Add(9002, 2, 8)->GetStatus()->b.param[7] = 900; },
       false},
      {"only the first character 8 counts",
       120,
       20,
       0,
       {1.0f, 5.0f},
       [](Battle* t) {
         // The unit on side 2 is added first and ends the search, so the chance stays 5 and the
         // roll of 5 fails. Were the search to go on to the second unit, the chance would be 10
         // and the roll would pass.
         t->units.Add(9002, 2, 8)->GetStatus()->b.param[7] = 900;
         t->units.Add(9003, 1, 8)->GetStatus()->b.param[7] = 900;
       },
       false},
  };
  for (const Case& c : cases) {
    Fresh();
    // Indices 6, 8 and, in the setups, 7 are parameters 7, 9 and 8 as the formula numbers them.
    a->GetStatus()->b.param[6] = c.aCrit;
    a->GetStatus()->b.param[8] = c.bonus;
    d->GetStatus()->b.param[6] = c.dCrit;
    if (c.setup) c.setup(this);
    draws = {};
    draws.values.assign(c.draws.begin(), c.draws.end());
    EXPECT_EQ(BTL::IsCriticalHit(*d, *a, draws), c.want) << c.what;
    // Also fixes the order and the bounds of the two draws. They are requested even where c ends
    // at 0, so the random sequence does not depend on the chance.
    EXPECT_EQ(draws.asked, (std::vector<std::string>{"R 0.80 1.20", "F 100"})) << c.what;
  }
  // Skill 365 with a gauge level: critical without a draw.
  Fresh();
  Give(a, 365);
  // The skill needs a gauge level above 0. The empty request list proves that the roll is skipped
  // and not merely won.
  a->GetStatus()->SetGaugeLevel(1);
  draws = {};
  EXPECT_TRUE(BTL::IsCriticalHit(*d, *a, draws));
  EXPECT_TRUE(draws.asked.empty());
}

// ---- the physical part --------------------------------------------------------------------

TEST_F(Battle, PhysicalPartTable) {
  // Besides the result, a case states the draws it expects to be requested, in order. This catches
  // a draw that is taken without need even when its value would not matter.
  struct Case {
    const char* what;
    std::vector<float> draws;
    std::vector<std::string> asked;
    std::function<void(Battle*)> setup;
    float angleDeg;
    bool critical;
    int32_t g;
    float want;
  };
  // The one request of a case without critical, back hit or chance skill: the spread of 10 percent
  // either way.
  const std::vector<std::string> plain = {"R 0.90 1.10"};
  // Every expectation starts from 1000 - 400 / 2 = 800 at factor 1.
  const std::vector<Case> cases = {
      {"(1000 - 400 / 2) x 1", {1.0f}, plain, nullptr, 0, false, 0, 800},
      {"r 1.1", {1.1f}, plain, nullptr, 0, false, 0, 880},
      {"critical x U[1.5, 2.0]", {1.0f, 1.5f}, {"R 0.90 1.10", "R 1.50 2.00"}, nullptr, 0, true, 0, 1200},
      {"above 120 degrees x U[1.1, 1.2]", {1.0f, 1.2f}, {"R 0.90 1.10", "R 1.10 1.20"}, nullptr, 121, false, 0, 960},
      {"exactly 120 degrees is no back hit", {1.0f}, plain, nullptr, 120, false, 0, 800},
      {"skill 134 refuses the back hit", {1.0f}, plain, [](Battle* t) { t->Give(t->d, 134); }, 170, false, 0, 800},
      {"g 1 x 0.4", {1.0f}, plain, nullptr, 0, false, 1, 320},
      {"g 1 with skill 33 x 50 %", {1.0f}, plain, [](Battle* t) { t->Give(t->d, 33); }, 0, false, 1, 160},
      {"g 2 gives 0", {1.0f}, plain, nullptr, 0, false, 2, 0},
      {"g 3 leaves the physical part", {1.0f}, plain, nullptr, 0, false, 3, 800},
      {"g 3 with skill 362 counts as g 1", {1.0f}, plain, [](Battle* t) { t->Give(t->d, 362); }, 0, false, 3, 320},
      {"enemy type 3 (50 %) and class 2 (200 %)",
       {1.0f},
       plain,
       [](Battle* t) {
         // Static because the unit is handed a pointer to the record, which must still be valid
         // when the formula reads it after this setup has returned.
         static Rec emst(328);
         emst.I(BTL::kEmstType, 3).I(BTL::kEmstClass, 2);
         // Leaving side 1 is what makes the formula look at the enemy columns at all.
         t->d->StoreSide(2);
         t->d->SetEnemyRecord(emst.p());
         t->d->GetStatus()->b.param[2] = 400;
         // Offset 12 is the column of type 3 and offset 8 that of class 2. The factors 0.5 and 2
         // cancel out, which gives 800 again.
         t->ma.I(BTL::ma::kTypeColumns + 12, 50).I(BTL::ma::kClassColumns + 8, 200);
       },
       0,
       false,
       0,
       800},
      {"enemy type 9 and class 4 select no column",
       {1.0f},
       plain,
       [](Battle* t) {
         static Rec emst(328);
         // One above the last valid type and class; both then count as 100 percent.
         emst.I(BTL::kEmstType, 9).I(BTL::kEmstClass, 4);
         t->d->StoreSide(2);
         t->d->SetEnemyRecord(emst.p());
         t->d->GetStatus()->b.param[2] = 400;
       },
       0,
       false,
       0,
       800},
      {"night column 150 %",
       {1.0f},
       plain,
       [](Battle* t) {
         // Offset 12 is the fourth weather column, night, and "nightfall" selects it by containing
         // that word: 800 x 1.5 = 1200.
         t->ma.I(BTL::ma::kWeatherColumns + 12, 150);
         t->ctx.weather = "nightfall";
       },
       0,
       false,
       0,
       1200},
      {"skill 207 leaves a kind outside K1 (13)",
       {1.0f},
       plain,
       [](Battle* t) {
         t->Give(t->a, 207);
         // Offset 16 is the rain column. Outside K1 the skill's 30 is not added, so 150 percent
         // stays and the result is 1200.
         t->ma.I(BTL::ma::kKind, 13).I(BTL::ma::kWeatherColumns + 16, 150);  // kind 13: no damping
         t->ctx.weather = "rain";
       },
       0,
       false,
       0,
       1200},
      {"skill 207 with kind 10 (K1): 150 + 30",
       {1.0f},
       plain,
       [](Battle* t) {
         t->Give(t->a, 207);
         // Now the column grows to 180 percent: 800 x 1.8 = 1440.
         t->ma.I(BTL::ma::kKind, 10).I(BTL::ma::kWeatherColumns + 16, 150);
         t->ctx.weather = "rain";
       },
       0,
       false,
       0,
       1440},
      {"skill 207 lowers 20 to 0, not below",
       {1.0f},
       plain,
       [](Battle* t) {
         t->Give(t->a, 207);
         // 20 - 30 would be negative and is held at 0, so the whole part vanishes instead of
         // changing sign.
         t->ma.I(BTL::ma::kKind, 10).I(BTL::ma::kWeatherColumns + 16, 20);
         t->ctx.weather = "rain";
       },
       0,
       false,
       0,
       0},
      {"eight same-kind hits (factor 0.8) give 90 %",
       {1.0f},
       plain,
       [](Battle* t) {
         // Kind 0 is open to damping. The factor is 1 - 1.0 x 0.5 x (1 - 0.8) = 0.9.
         t->ma.I(BTL::ma::kKind, 0);
         t->d->SetChainMultiplier(0, 0.8f);
       },
       0,
       false,
       0,
       720},
      {"damping never below 50 %",
       {1.0f},
       plain,
       [](Battle* t) {
         // Power 300 triples the damage and also strengthens the damping, to 1 - 3 x 0.5 x 0.5 =
         // 0.25. The lower bound makes it 0.5, so the result is 800 x 3 x 0.5 = 1200.
         t->ma.I(BTL::ma::kKind, 0).I(BTL::ma::kPower, 300);
         t->d->SetChainMultiplier(0, 0.5f);
       },
       0,
       false,
       0,
       1200},
      {"skill 56 refuses the damping",
       {1.0f},
       plain,
       [](Battle* t) {
         // The same chain factor as in the 90 percent case, now without effect.
         t->Give(t->a, 56);
         t->ma.I(BTL::ma::kKind, 0);
         t->d->SetChainMultiplier(0, 0.8f);
       },
       0,
       false,
       0,
       800},
      {"attack 12000 counts as 9999",
       {1.0f},
       plain,
       [](Battle* t) { t->a->GetStatus()->b.param[0] = 12000; },
       0,
       false,
       0,
       9799},
      {"defence 9999 takes 4999",
       {1.0f},
       plain,
       [](Battle* t) {
         // Both limits meet here: the attack is cut to 9999, half of 9999 is 4999 in integers, and
         // 5000 remain.
         t->a->GetStatus()->b.param[0] = 10000;
         t->d->GetStatus()->b.param[2] = 9999;
       },
       0,
       false,
       0,
       5000},
      {"attack below half the defence gives 0",
       {1.0f},
       plain,
       [](Battle* t) { t->a->GetStatus()->b.param[0] = 100; },
       0,
       false,
       0,
       0},
      {"percent terms truncate toward zero: 999 + 999 x 33 / 100",
       {1.0f},
       plain,
       [](Battle* t) {
         // 999 x 33 / 100 is 329.67 and counts as 329, so the attack is 1328 and the result 1128.
         t->a->GetStatus()->b.param[0] = 999;
         t->a->GetStatus()->AddGuardBits(1);
         t->Slot(t->a, 8, 10, 33, 0);
       },
       0,
       false,
       0,
       1128},
      {"bit 2 lowers by slot 9, gauge bonus 15 % raises",
       {1.0f},
       plain,
       [](Battle* t) {
         // Both terms are taken of the plain 1000: 1000 + 150 - 330 = 820, less 200. Compounding
         // them would give a result other than 620.
         t->a->GetStatus()->AddGuardBits(2);
         t->Slot(t->a, 9, 10, 33, 0);
         t->ctx.gaugeBonus[0] = 15;
       },
       0,
       false,
       0,
       620},
      {"defence terms of the plain defence: 401 + 100 + 200",
       {1.0f},
       plain,
       [](Battle* t) {
         // The 50 percent is taken of 401 and cut to 200, without the flat 100. The defence of 701
         // is halved to 350, which leaves 650.
         t->Give(t->d, 402);
         t->ctx.defence402[0] = 100;
         t->d->GetStatus()->b.param[2] = 401;
         t->d->GetStatus()->AddGuardBits(16);
         t->Slot(t->d, 12, 10, 50, 0);
       },
       0,
       false,
       0,
       650},
      {"bit 32 and gauge column 1",
       {1.0f},
       plain,
       [](Battle* t) {
         // Minus 50 percent from slot 13 and plus 50 percent from the gauge cancel, so the defence
         // is 400 again.
         t->d->GetStatus()->AddGuardBits(32);
         t->Slot(t->d, 13, 10, 50, 0);
         t->ctx.gaugeBonus[1] = 50;
       },
       0,
       false,
       0,
       800},
      {"skill 140 x 50 %", {1.0f}, plain, [](Battle* t) { t->Give(t->d, 140); }, 0, false, 0, 400},
      {"skill 140 guarded gives 1", {1.0f}, plain, [](Battle* t) { t->Give(t->d, 140); }, 0, false, 1, 1},
      {"skill 328 draw 19 < 20 gives 1",
       {1.0f, 19.0f},
       {"R 0.90 1.10", "I 100"},
       [](Battle* t) { t->Give(t->d, 328); },
       0,
       false,
       0,
       1},
      {"skill 328 draw 20 leaves it",
       {1.0f, 20.0f},
       {"R 0.90 1.10", "I 100"},
       [](Battle* t) { t->Give(t->d, 328); },
       0,
       false,
       0,
       800},
      {"item 478 x 0.9", {1.0f}, plain, [](Battle* t) { t->d->GetStatus()->b.equip[4] = 478; }, 0, false, 0, 720},
      {"item 479 x 0.8", {1.0f}, plain, [](Battle* t) { t->d->GetStatus()->b.equip[4] = 479; }, 0, false, 0, 640},
      {"skill 89 with kind 6 x 150 %", {1.0f}, plain, [](Battle* t) { t->Give(t->a, 89); }, 0, false, 0, 1200},
      {"skill 90 under the arte flag x 50 %",
       {1.0f},
       plain,
       [](Battle* t) {
         // The skill alone does nothing; the flag in the context has to be set too.
         t->Give(t->a, 90);
         t->ctx.attackerArte = true;
       },
       0,
       false,
       0,
       400},
      {"skill 7 fires below 30: x 200 %",
       {1.0f, 29.0f},
       {"R 0.90 1.10", "I 100"},
       [](Battle* t) {
         t->Give(t->a, 7);
         // Any nonzero amount makes the element count. The draw of 29 is the highest that fires at
         // value 30.
         t->a->GetStatus()->b.attack[2] = 5;
       },
       0,
       false,
       0,
       1600},
      {"skill 7 at 30 does not",
       {1.0f, 30.0f},
       {"R 0.90 1.10", "I 100"},
       [](Battle* t) {
         t->Give(t->a, 7);
         // Here the element comes only from the running slot 28. The draw is still requested,
         // which shows that the slot counts, but 30 is one too high to fire.
         t->Slot(t->a, 28, 5, 0, 4);
       },
       0,
       false,
       0,
       800},
      {"skill 7 without an element draws nothing",
       {1.0f},
       plain,
       [](Battle* t) { t->Give(t->a, 7); },
       0,
       false,
       0,
       800},
      {"AS power 50 halves", {1.0f}, plain, [](Battle* t) { t->as.I(BTL::as::kPower, 50); }, 0, false, 0, 400},
      {"an AS record too short for its power reads 0",
       {1.0f},
       plain,
       [](Battle* t) { t->as = Rec(68); },
       0,
       false,
       0,
       0},
  };
  for (const Case& c : cases) {
    Fresh();
    // Runs before the draws are filled, so a setup in this table cannot supply draws. It may
    // replace a whole record, as the case with the 68-byte AS record does, whose power field
    // starts just past the end.
    if (c.setup) c.setup(this);
    draws = {};
    draws.values.assign(c.draws.begin(), c.draws.end());
    // Divides by the constant the formula multiplies by, so the case at 120 degrees tests the
    // strict comparison itself.
    const float got = BTL::CalcDamage(*d, *a, ma.p(), as.p(), c.angleDeg / 57.295776f, c.critical, c.g, ctx);
    // The relative part allows for float rounding of large results; the absolute part keeps the
    // tolerance above 0 where 0 is expected.
    EXPECT_NEAR(got, c.want, c.want * 1e-5f + 1e-3f) << c.what;
    EXPECT_EQ(draws.asked, c.asked) << c.what;
    // Set when the formula asked for more draws than the case supplied, in which case the result
    // would rest on made-up zeros.
    EXPECT_FALSE(draws.exhausted) << c.what;
  }
}

// ---- the arte part -----------------------------------------------------------------------

TEST_F(Battle, ArtePartTable) {
  // Has no angle, since CalcDamage2 takes none. The baseline is again 800, now from parameters 2
  // and 4.
  struct Case {
    const char* what;
    std::vector<float> draws;
    std::vector<std::string> asked;
    std::function<void(Battle*)> setup;
    bool critical;
    int32_t g;
    float want;
  };
  const std::vector<std::string> plain = {"R 0.85 1.15"};
  const std::vector<Case> cases = {
      {"(1000 - 200) x 1.15", {1.15f}, plain, nullptr, false, 0, 920},
      {"critical alone adds nothing", {1.0f}, plain, nullptr, true, 0, 800},
      {"critical with skill 204 x U[1.25, 2.5]",
       {1.0f, 2.5f},
       {"R 0.85 1.15", "R 1.25 2.50"},
       [](Battle* t) { t->Give(t->a, 204); },
       true,
       0,
       2000},
      {"g 1 and g 2 do not reduce it", {1.0f}, plain, nullptr, false, 2, 800},
      {"g 3 on the ground with skill 31: 50 %", {1.0f}, plain, [](Battle* t) { t->Give(t->d, 31); }, false, 3, 400},
      {"g 3 floating with skill 31",
       {1.0f},
       plain,
       [](Battle* t) {
         // SetSupported(1) is also used by the next case, where skill 269 is the one that applies.
         // Here the floating flag brings the choice back to skill 31.
         t->Give(t->d, 31);
         t->d->SetSupported(1);
         t->ctx.defenderFloating = true;
       },
       false,
       3,
       400},
      {"g 3 in the air with skill 269: 25 %",
       {1.0f},
       plain,
       [](Battle* t) {
         // Both skills are present, but only the 25 percent of skill 269 may apply: 200. Applying
         // both would give 100.
         t->Give(t->d, 31);
         t->Give(t->d, 269);
         t->d->SetSupported(1);
       },
       false,
       3,
       200},
      {"g 3 with skill 43 as well",
       {1.0f},
       plain,
       [](Battle* t) {
         // Skill 43 multiplies on top of skill 31: 800 x 0.5 x 0.5 = 200.
         t->Give(t->d, 31);
         t->Give(t->d, 43);
       },
       false,
       3,
       200},
      {"skill 43 only under g 3", {1.0f}, plain, [](Battle* t) { t->Give(t->d, 43); }, false, 0, 800},
      {"back hits and skill 7 do not apply",
       {1.0f},
       plain,
       [](Battle* t) {
         // Everything skill 7 needs is in place, yet only the spread may be drawn.
         t->Give(t->a, 7);
         t->a->GetStatus()->b.attack[0] = 5;
       },
       false,
       0,
       800},
      {"bit 4 with slot 10 and bit 64 with slot 14",
       {1.0f},
       plain,
       [](Battle* t) {
         // The attack rises to 1500 and the defence to 800, which takes off 400: 1100.
         t->a->GetStatus()->AddGuardBits(4);
         t->Slot(t->a, 10, 9, 50, 0);
         t->d->GetStatus()->AddGuardBits(64);
         t->Slot(t->d, 14, 9, 100, 0);
       },
       false,
       0,
       1100},
      {"bit 8 with slot 11, bit 128 with slot 15, gauge columns 2 and 3",
       {1.0f},
       plain,
       [](Battle* t) {
         // Attack 1000 - 500 + 200 = 700 and defence 400 - 200 + 400 = 600, so 700 - 300 = 400.
         // Different bonuses in columns 2 and 3 would expose a swap of the two.
         t->a->GetStatus()->AddGuardBits(8);
         t->Slot(t->a, 11, 9, 50, 0);
         t->d->GetStatus()->AddGuardBits(128);
         t->Slot(t->d, 15, 9, 50, 0);
         t->ctx.gaugeBonus[2] = 20;
         t->ctx.gaugeBonus[3] = 100;
       },
       false,
       0,
       400},
      {"physical values are not used",
       {1.0f},
       plain,
       [](Battle* t) { t->a->GetStatus()->b.param[0] = 5000; },
       false,
       0,
       800},
      {"skill 141 under g 3 gives 1", {1.0f}, plain, [](Battle* t) { t->Give(t->d, 141); }, false, 3, 1},
      {"skill 141 otherwise x 50 %", {1.0f}, plain, [](Battle* t) { t->Give(t->d, 141); }, false, 0, 400},
      {"skill 329 draw 0 gives 1",
       {1.0f, 0.0f},
       {"R 0.85 1.15", "I 100"},
       [](Battle* t) { t->Give(t->d, 329); },
       false,
       0,
       1},
      {"item 478 does not apply", {1.0f}, plain, [](Battle* t) { t->d->GetStatus()->b.equip[4] = 478; }, false, 0, 800},
  };
  for (const Case& c : cases) {
    Fresh();
    if (c.setup) c.setup(this);
    draws = {};
    draws.values.assign(c.draws.begin(), c.draws.end());
    // The arguments match the physical call except for the missing angle, and the guard result is
    // passed as given.
    const float got = BTL::CalcDamage2(*d, *a, ma.p(), as.p(), c.critical, c.g, ctx);
    EXPECT_NEAR(got, c.want, c.want * 1e-5f + 1e-3f) << c.what;
    EXPECT_EQ(draws.asked, c.asked) << c.what;
  }
}

// ---- elemental rates ---------------------------------------------------------------------

TEST_F(Battle, ElementRateTable) {
  // Each case expects both rates. A setup normally touches one source of elements, and the other
  // rate must then stay at the neutral 1.0.
  struct Case {
    const char* what;
    std::function<void(Battle*)> setup;
    float physical, arte;
  };
  // Sets the defender's resistance to one element in percent; 100 is neutral.
  auto resist = [](Battle* t, int i, int v) { t->d->GetStatus()->b.element[i] = v; };
  const std::vector<Case> cases = {
      {"no element: 1.0", nullptr, 1.0f, 1.0f},
      {"element 0 against 150", [&](Battle* t) { t->a->GetStatus()->b.attack[0] = 1, resist(t, 0, 150); }, 1.5f, 1.0f},
      {"mean of two elements",
       [&](Battle* t) {
         // The mean of 1.5 and 0.5 is 1.0; a sum would give 2.0 and a product 0.75.
         t->a->GetStatus()->b.attack[0] = 1, t->a->GetStatus()->b.attack[1] = 1;
         resist(t, 0, 150), resist(t, 1, 50);
       },
       1.0f, 1.0f},
      {"item 480 x 0.9 when an element counted",
       [&](Battle* t) {
         // 1.5 x 0.9 = 1.35. The arte rate stays 1.0 although the item is worn, because no arte
         // element counted.
         t->a->GetStatus()->b.attack[0] = 1, resist(t, 0, 150);
         t->d->GetStatus()->b.equip[4] = 480;
       },
       1.35f, 1.0f},
      {"item 481 x 0.8 only with elements", [&](Battle* t) { t->d->GetStatus()->b.equip[4] = 481; }, 1.0f, 1.0f},
      {"element 6 against resistance 99 gives 0",
       [&](Battle* t) { t->a->GetStatus()->b.attack[6] = 1, resist(t, 6, 99); }, 0.0f, 1.0f},
      {"element 6 against resistance 100 is counted",
       [&](Battle* t) { t->a->GetStatus()->b.attack[6] = 1, resist(t, 6, 100); }, 1.0f, 1.0f},
      {"slot 28 running with element 3", [&](Battle* t) { t->Slot(t->a, 28, 5, 0, 3), resist(t, 3, 200); }, 2.0f, 1.0f},
      {"slot 28 not running", [&](Battle* t) { t->Slot(t->a, 28, 0, 0, 3), resist(t, 3, 200); }, 1.0f, 1.0f},
      {"slot 31 running subtracts at most 100",
       [&](Battle* t) { t->a->GetStatus()->b.attack[0] = 1, t->Slot(t->d, 31, 5, 150, 0); }, -1.0f, 1.0f},
      {"slot 31 value 30 for each of two elements",
       [&](Battle* t) {
         // Two elements at -0.3 each average to -0.3, so the number of elements does not deepen
         // the effect.
         t->a->GetStatus()->b.attack[0] = 1, t->a->GetStatus()->b.attack[4] = 1;
         t->Slot(t->d, 31, 5, 30, 0);
       },
       -0.3f, 1.0f},
      {"arte flag 2 against 50", [&](Battle* t) { t->ma.I(BTL::ma::kElements + 8, 1), resist(t, 2, 50); }, 1.0f, 0.5f},
      {"arte flag 6 against 50 gives 0", [&](Battle* t) { t->ma.I(BTL::ma::kElements + 24, 1), resist(t, 6, 50); },
       1.0f, 0.0f},
      {"the arte's rate ignores the attacker's own element and slot 28",
       [&](Battle* t) { t->a->GetStatus()->b.attack[1] = 1, t->Slot(t->a, 28, 5, 0, 1), resist(t, 1, 300); }, 3.0f,
       1.0f},
  };
  for (const Case& c : cases) {
    Fresh();
    if (c.setup) c.setup(this);
    // Both functions get the same units and record, so a mix-up of the two element sources fails
    // at least one of the two checks.
    EXPECT_NEAR(BTL::CalcElementRate(*d, *a, ma.p()), c.physical, 1e-5f) << c.what;
    EXPECT_NEAR(BTL::CalcArteElementRate(*d, *a, ma.p()), c.arte, 1e-5f) << c.what;
  }
}

// ---- combination --------------------------------------------------------------------------

TEST_F(Battle, CombinationTable) {
  // The setup changes the units, the records or the input. The expected value is h itself,
  // negative where the defender is healed.
  struct Case {
    const char* what;
    std::function<void(Battle*, BTL::CombineInput*)> setup;
    float want;
    bool absorbed;
  };
  // Physical share 100, arte share 0 unless a case changes them.
  const std::vector<Case> cases = {
      {"dP x sP x rP", [](Battle*, BTL::CombineInput* in) { in->physical = 500; }, 500, false},
      {"both parts weighted",
       [](Battle* t, BTL::CombineInput* in) {
         // 300 x 0.5 x 2.0 from the arte part and 500 x 0.5 x 1.0 from the physical part make 550.
         t->ma.I(BTL::ma::kPhysicalShare, 50).I(BTL::ma::kArteShare, 50);
         in->physical = 500, in->arte = 300, in->arteRate = 2.0f;
       },
       550, false},
      {"negative shares count 0",
       [](Battle* t, BTL::CombineInput* in) {
         // Without the floor the arte part would take 150 off and leave 350.
         t->ma.I(BTL::ma::kArteShare, -50);
         in->physical = 500, in->arte = 300;
       },
       500, false},
      {"damage bonus 10 %", [](Battle* t, BTL::CombineInput* in) { in->physical = 500, t->ctx.damageBonus = 10; }, 550,
       false},
      {"use count 100 of arte 5 adds 2 % (kind 6)",
       [](Battle* t, BTL::CombineInput* in) {
         t->ma.I(BTL::ma::kId, 5);
         // A count of 100 divided by 50 is 2 percent of 500, hence 510.
         t->a->GetStatus()->b.artsUse[5] = 100;
         in->physical = 500;
       },
       510, false},
      {"use count ignored for kind 0",
       [](Battle* t, BTL::CombineInput* in) {
         // The same count as before; kind 0 is one of the two kinds that skip the use bonus.
         t->ma.I(BTL::ma::kId, 5).I(BTL::ma::kKind, 0);
         t->a->GetStatus()->b.artsUse[5] = 100;
         in->physical = 500;
       },
       500, false},
      {"fixed damage", [](Battle* t, BTL::CombineInput* in) { t->as.I(BTL::as::kFixedDamage, 77), in->physical = 500; },
       77, false},
      {"fixed damage halved",
       [](Battle* t, BTL::CombineInput* in) { t->as.I(BTL::as::kFixedDamage, 77), in->halving = 1; }, 38.5f, false},
      {"halving", [](Battle*, BTL::CombineInput* in) { in->physical = 500, in->halving = 1; }, 250, false},
      {"absorption by parameter 150 (kind 4)",
       [](Battle* t, BTL::CombineInput* in) {
         // Kind 4 is on the list of parameter 150, so half of 500 comes back as healing.
         t->ma.I(BTL::ma::kKind, 4);
         t->d->SetParam150(50);
         in->physical = 500;
       },
       -250, true},
      {"absorption by parameter 151 (kind 1)",
       [](Battle* t, BTL::CombineInput* in) {
         // Kind 1 belongs to K1, the group of parameter 151, and 100 percent turns the whole hit
         // into healing.
         t->ma.I(BTL::ma::kKind, 1);
         t->d->SetParam151(100);
         in->physical = 500;
       },
       -500, true},
      {"absorbing nothing heals 1",
       [](Battle* t, BTL::CombineInput* in) {
         // The absorbed amount is 0, which the closing step turns into -1 so that an absorbed hit
         // is not without effect.
         t->ma.I(BTL::ma::kKind, 4);
         t->d->SetParam150(50);
         in->physical = 0;
       },
       -1, true},
      {"parameter 150 does nothing for kind 6",
       [](Battle* t, BTL::CombineInput* in) { t->d->SetParam150(50), in->physical = 500; }, 500, false},
      {"at least 1", [](Battle*, BTL::CombineInput* in) { in->physical = 0.4f; }, 1, false},
      {"0 for a party unit above gauge level 3",
       [](Battle* t, BTL::CombineInput* in) { in->physical = 500, t->d->GetStatus()->SetGaugeLevel(4); }, 0, false},
      {"gauge level 3 still takes it",
       [](Battle* t, BTL::CombineInput* in) { in->physical = 500, t->d->GetStatus()->SetGaugeLevel(3); }, 500, false},
      {"items 502, then 476",
       [](Battle* t, BTL::CombineInput* in) {
         // 500 x 2 x 1.1 = 1100, with the first item worn by the defender and the second by the
         // attacker.
         t->d->GetStatus()->b.equip[4] = 502, t->a->GetStatus()->b.equip[4] = 476;
         in->physical = 500;
       },
       1100, false},
      {"guarded: the first side unit with skill 139",
       [](Battle* t, BTL::CombineInput* in) {
         // The defender and the first added unit lack the skill, so the search has to pass over
         // them before it finds the holder.
         t->units.Add(9002, 1, 3);
         t->Give(t->units.Add(9003, 1, 4), 139);
         in->physical = 500, in->g = 1;
       },
       250, false},
      {"skill 202 with a K1 kind",
       [](Battle* t, BTL::CombineInput* in) {
         t->Give(t->a, 202), t->ma.I(BTL::ma::kKind, 2);
         in->physical = 500;
       },
       550, false},
      {"skill 177 at HP rate 30 or below",
       [](Battle* t, BTL::CombineInput* in) {
         // The rate equals the skill's value 1 of 30, which still counts, and value 2 then gives
         // 50 percent.
         t->Give(t->d, 177), t->d->GetStatus()->SetHp(30);
         in->physical = 500;
       },
       250, false},
      {"skill 177 above the rate", [](Battle* t, BTL::CombineInput* in) { t->Give(t->d, 177), in->physical = 500; },
       500, false},
      {"skill 38 with an element, draw 49",
       [](Battle* t, BTL::CombineInput* in) {
         t->Give(t->d, 38), t->ma.I(BTL::ma::kElements, 1);
         // The draw is set inside the setup, which works because this table clears the draws
         // beforehand. 49 is the highest draw that fires at 50.
         t->draws.values = {49};
         in->physical = 500;
       },
       250, false},
      {"skill 330 with TP 20: / 10",
       [](Battle* t, BTL::CombineInput* in) {
         // 20 TP cover the cost of 10, so h is divided by that same 10.
         t->Give(t->d, 330), t->d->GetStatus()->b.tp = 20;
         in->physical = 500;
       },
       50, false},
      {"skill 330 with too little TP",
       [](Battle* t, BTL::CombineInput* in) {
         // One TP short of the cost: neither the division nor the spending takes place.
         t->Give(t->d, 330), t->d->GetStatus()->b.tp = 9;
         in->physical = 500;
       },
       500, false},
      {"skill 10 on a defender in an arte",
       [](Battle* t, BTL::CombineInput* in) { t->Give(t->a, 10), in->defenderInArte = true, in->physical = 500; }, 750,
       false},
      {"skill 324 against character 7, skill 109 against others",
       [](Battle* t, BTL::CombineInput* in) {
         // The defender is character 2 on side 1, so only skill 109 qualifies: 1000 x 0.8 = 800.
         // If skill 324 joined in, the result would be 480.
         t->Give(t->a, 324), t->Give(t->a, 109);
         in->physical = 1000;
       },
       800, false},
      {"skill 19 also with fixed damage",
       [](Battle* t, BTL::CombineInput*) { t->Give(t->a, 19), t->as.I(BTL::as::kFixedDamage, 100); }, 110, false},
      {"skill 21 sets h", [](Battle* t, BTL::CombineInput* in) { t->Give(t->a, 21), in->physical = 500; }, 7, false},
  };
  for (const Case& c : cases) {
    Fresh();
    // Set before the setup so that a case can override it. With a share of 100 and a rate of 1, h
    // starts as the physical input.
    ma.I(BTL::ma::kPhysicalShare, 100);
    // Cleared before the setup here, unlike in the tables above, because setups fill the draws
    // themselves.
    draws = {};
    BTL::CombineInput in;
    c.setup(this, &in);
    const BTL::CombineResult r = BTL::CombineDamage(*d, *a, ma.p(), as.p(), in, ctx);
    EXPECT_NEAR(r.h, c.want, std::fabs(c.want) * 1e-5f + 1e-3f) << c.what;
    EXPECT_EQ(r.absorbed, c.absorbed) << c.what;
    EXPECT_FALSE(draws.exhausted) << c.what;
  }
}

TEST_F(Battle, SkillDividingByZeroIsSkippedAndTpSpent) {
  BTL::CombineInput in;
  in.physical = 500;
  ma.I(BTL::ma::kPhysicalShare, 100);
  Give(d, 330);
  // With this TP the skill could be paid for in every round below, so only the skill's value can
  // be the reason for skipping it.
  d->GetStatus()->b.tp = 20;
  EXPECT_EQ(BTL::CombineDamage(*d, *a, ma.p(), as.p(), in, ctx).tpLoss, 10);
  for (float v : {0.0f, -5.0f}) {
    // Works on a copy and reloads the whole table with one changed row; the units keep their
    // skills.
    auto values = kSkillValues;
    values[330] = {v, 0};
    LoadSkills(values);
    const BTL::CombineResult r = BTL::CombineDamage(*d, *a, ma.p(), as.p(), in, ctx);
    // Neither 0 nor a negative value may divide h, change its sign or cost TP.
    EXPECT_FLOAT_EQ(r.h, 500) << v;
    EXPECT_EQ(r.tpLoss, 0) << v;
  }
}

TEST_F(Battle, WeakCounterByRates) {
  BTL::CombineInput in;
  in.physical = 500;
  ma.I(BTL::ma::kPhysicalShare, 100);
  // Covers the limit of 0.5, which counts, either rate alone being enough, and an attacker on side
  // 2, for whom the counter does not grow.
  const struct {
    float rP, rA;
    int32_t side;
    bool want;
  } cases[] = {{1.0f, 1.0f, 1, false}, {0.5f, 1.0f, 1, true}, {1.0f, 0.4f, 1, true}, {0.5f, 1.0f, 2, false}};
  for (const auto& c : cases) {
    in.physicalRate = c.rP, in.arteRate = c.rA;
    a->StoreSide(c.side);
    EXPECT_EQ(BTL::CombineDamage(*d, *a, ma.p(), as.p(), in, ctx).weakCounter, c.want) << c.rP << " " << c.rA;
  }
}

TEST_F(Battle, ChainSkillsFireOnceOnTheirPatterns) {
  std::vector<tools::ArtsRow> artes;
  // The ids are 100 plus the kind, so the chains below can be written as kinds and started by id.
  for (int32_t kind : {0, 4, 5, 9, 13, 1}) {
    tools::ArtsRow r;
    r.id = 100 + kind;
    r.kind = kind;
    artes.push_back(r);
  }
  // The attacker's chain is recorded by arte id while the patterns are written in kinds, so the
  // artes must be in the loaded table.
  ASSERT_TRUE(unit_test::LoadAll<BTL::CKz5BtlFileMA>(tools::WriteArtsSet(artes)));
  ma.I(BTL::ma::kPhysicalShare, 100);
  // Starting from h 100, the wanted value reads directly as the skill's percentage; 100 means that
  // the chain did not fire.
  struct Case {
    const char* what;
    std::vector<int32_t> kinds;
    int32_t skill;
    float want;
    float overLimit, tp;
  } cases[] = {
      {"99 on 0 0 0 4 5", {0, 0, 0, 4, 5}, 99, 120, 0, 0},
      {"99 inside a longer chain", {1, 0, 0, 0, 4, 5, 13}, 99, 120, 0, 0},
      {"99 on a run that starts after a longer run of 0", {0, 0, 0, 0, 4, 5}, 99, 120, 0, 0},
      {"99 after a false start", {0, 0, 0, 4, 0, 0, 0, 4, 5}, 99, 120, 0, 0},
      {"99 broken by another kind", {0, 0, 1, 0, 4, 5}, 99, 100, 0, 0},
      {"99 on an unfinished run", {0, 0, 0, 4}, 99, 100, 0, 0},
      {"100 on 0 0 0 4 9 5", {0, 0, 0, 4, 9, 5}, 100, 130, 5, 0},
      {"101 on 0 0 0 4 9 5 13", {0, 0, 0, 4, 9, 5, 13}, 101, 140, 0, 20},
      {"101 without its last kind", {0, 0, 0, 4, 9, 5}, 101, 100, 0, 0},
  };
  for (const Case& c : cases) {
    // A new attacker for each case, so that its chain history holds only the steps listed.
    CBtlUnitChara* att = units.Add(9010 + int32_t(&c - cases), 1, 1);
    unit_test::GiveSkill(att->GetStatus(), c.skill);
    for (int32_t k : c.kinds) att->StartMagicArts(100 + k);
    // The bytes are kept outside the input and passed in twice, as the second call must see what
    // the first one stored.
    uint8_t bytes[3] = {};
    BTL::CombineInput in;
    in.physical = 100;
    in.chainBytes = bytes;
    BTL::CombineResult r = BTL::CombineDamage(*d, *att, ma.p(), as.p(), in, ctx);
    EXPECT_FLOAT_EQ(r.h, c.want) << c.what;
    EXPECT_FLOAT_EQ(r.overLimit, c.overLimit) << c.what;
    EXPECT_FLOAT_EQ(r.tpPercent, c.tp) << c.what;
    // Fired once, its byte holds it back.
    r = BTL::CombineDamage(*d, *att, ma.p(), as.p(), in, ctx);
    // Also holds for the cases that did not fire the first time, where the result was already 100.
    EXPECT_FLOAT_EQ(r.h, 100) << c.what;
    // AS flag 0x10 holds every chain skill back.
    uint8_t clear[3] = {};
    // Cleared bytes make sure that the flag alone is what stops the skill.
    in.chainBytes = clear;
    Rec flagged = as;
    flagged.I(BTL::as::kFlags, 0x10);
    EXPECT_FLOAT_EQ(BTL::CombineDamage(*d, *att, ma.p(), flagged.p(), in, ctx).h, 100) << c.what;
  }
}

// ---- side amounts -----------------------------------------------------------------------------

TEST_F(Battle, SideAmounts) {
  // Reflection: 10 % by skill 13 (not for kind 13), 20 % more when blocked.
  // 10 x 0.01 in floats lies just below 0.1: 1000 reflects 99.
  Give(d, 13);
  EXPECT_EQ(BTL::ReflectedDamage(*d, ma.p(), 1000, false), 99);
  // Twice the amount gives 199, not 198: the product is computed in floats and cut once.
  EXPECT_EQ(BTL::ReflectedDamage(*d, ma.p(), 2000, false), 199);
  Give(d, 40);
  // Both skills count: the parts just below 100 and 200 are added first and cut once, so 299
  // remains.
  EXPECT_EQ(BTL::ReflectedDamage(*d, ma.p(), 1000, true), 299);
  // Ten percent of this is far beyond 32 bits, and the conversion stops at the largest integer.
  EXPECT_EQ(BTL::ReflectedDamage(*d, ma.p(), 3e12f, false), INT32_MAX);
  EXPECT_EQ(BTL::ReflectedDamage(*d, ma.p(), std::nanf(""), false), 0);
  Rec kind13 = ma;
  kind13.I(BTL::ma::kKind, 13);
  // Kind 13 removes the part of skill 13 but not that of skill 40, which leaves 199.
  EXPECT_EQ(BTL::ReflectedDamage(*d, kind13.p(), 1000, true), 199);

  // TP drain: -(h as integer x 10 / 100) for kind 0 only.
  Give(a, 232);
  Rec basic = ma;
  basic.I(BTL::ma::kKind, 0);
  // The fraction of h goes first: 999 x 10 / 100 = 99. The next line shows that a negative h, a
  // healing hit, gives TP back.
  EXPECT_EQ(BTL::TpDrain(*a, basic.p(), 999.9f), -99);
  EXPECT_EQ(BTL::TpDrain(*a, basic.p(), -55.0f), 5);
  // The fixture's record is kind 6, for which the skill does not work.
  EXPECT_EQ(BTL::TpDrain(*a, ma.p(), 999.9f), 0);
  // h is first held at the largest integer, then multiplied in 64 bits, so no overflow disturbs
  // the result.
  EXPECT_EQ(BTL::TpDrain(*a, basic.p(), 1e30f), -(INT32_MAX / 10));
}

TEST_F(Battle, CoverInSideOrder) {
  d->SetPosition({0, 0, 0});
  CBtlUnitChara* near1 = units.Add(9002, 1, 3);
  CBtlUnitChara* far = units.Add(9003, 1, 4);
  CBtlUnitChara* near2 = units.Add(9004, 1, 5);
  CBtlUnitChara* down = units.Add(9005, 1, 6);
  // The defender gets the skill too, to show that it does not cover itself.
  for (CBtlUnitChara* u : {near1, far, near2, down, d}) Give(u, 327);
  near1->SetPosition({3, 0, 4});  // 5 away
  far->SetPosition({30, 0, 0});
  near2->SetPosition({0, 0, 10});  // exactly the range
  // Without HP the unit is no longer live, so it is left out although it holds the skill; its own
  // position is not what decides here.
  down->GetStatus()->SetHp(0);
  float h = 1000;
  std::vector<BTL::CoverShare> shares = BTL::CoverShares(*d, as.p(), &h);
  ASSERT_EQ(shares.size(), 2u);
  EXPECT_EQ(shares[0].unit, near1);
  // At 50 percent the first ally takes 500 of 1000 and the second 250 of the 500 left. This
  // depends on the order in which the units were added.
  EXPECT_EQ(shares[0].damage, 500);
  EXPECT_EQ(shares[1].unit, near2);
  EXPECT_EQ(shares[1].damage, 250);
  EXPECT_FLOAT_EQ(h, 250);
  // A share below 1 or leaving less than 1 is not taken.
  h = 1.5f;
  // Half of 1.5 is 0.75, below the minimum of 1.
  EXPECT_TRUE(BTL::CoverShares(*d, as.p(), &h).empty());
  h = 2.0f;
  // The first ally takes 1 and leaves 1, both just enough. The second share would be 0.5, so the
  // list ends with one entry.
  ASSERT_EQ(BTL::CoverShares(*d, as.p(), &h).size(), 1u);
  // None with fixed damage.
  Rec fixed = as;
  fixed.I(BTL::as::kFixedDamage, 50);
  h = 1000;
  EXPECT_TRUE(BTL::CoverShares(*d, fixed.p(), &h).empty());
  // The amount behind the pointer must stay as it was, not only the list stay empty.
  EXPECT_FLOAT_EQ(h, 1000);
}

TEST_F(Battle, OverLimitPointsByRepeatingSteps) {
  // Only the end of a chain matters: 3 3 1 2 gives 0 despite the earlier repeat, and 7 1 2 1667
  // gives 1. In 2 1121 1667 1668 9 every step touches a special id, so all 4 count.
  const struct {
    std::vector<int32_t> chain;
    int32_t n;
  } cases[] = {{{}, 0},
               {{5}, 0},
               {{1, 2}, 0},
               {{1, 2, 3, 3, 3}, 2},
               {{3, 3, 1, 2}, 0},
               {{5, 668}, 1},
               {{2, 1121, 1667, 1668, 9}, 4},
               {{7, 1, 2, 1667}, 1}};
  for (const auto& c : cases) {
    // A unit of its own for every chain, with an id derived from the case's place in the table.
    CBtlUnitChara* u = units.Add(9020 + int32_t(&c - cases), 1, 1);
    for (int32_t id : c.chain) u->StartMagicArts(id);
    const BTL::OverLimitGain g = BTL::OverLimitPoints(*u);
    EXPECT_EQ(g.steps, c.n);
    EXPECT_NEAR(g.defender, (std::pow(1.05f, float(c.n)) * 0.3f - 0.3f) * 5.0f + 0.1f, 1e-6f);
    EXPECT_NEAR(g.attacker, std::pow(0.95f, float(c.n)) * 0.3f, 1e-6f);
  }
  // A unit that has started no arte gives the defender the base amount of 0.1.
  EXPECT_NEAR(BTL::OverLimitPoints(*units.Add(9030, 1, 1)).defender, 0.1f, 1e-7f);
}

// The default draws run on the game's generator.
TEST(DamageDraws, DefaultDrawsUseTheBattleRandom) {
  RandSeed(12345);
  const float r = BTL::BattleDraws().Range(0.9f, 1.1f);
  // Seeding again with the same number replays the sequence, so the direct call must return the
  // value that the forwarding call got.
  RandSeed(12345);
  EXPECT_FLOAT_EQ(r, BTL::BtlRandomRange(0.9f, 1.1f));
  EXPECT_GE(r, 0.9f);
  EXPECT_LE(r, 1.1f);
}

// A context without draws of its own takes the physical part's spread from
// the game's generator.
TEST_F(Battle, ContextWithoutDrawsUsesTheBattleRandom) {
  // Fresh points the context at the scripted draws, so the null has to be set afterwards.
  ctx.draws = nullptr;
  RandSeed(777);
  const float got = BTL::CalcDamage(*d, *a, ma.p(), as.p(), 0, false, 0, ctx);
  RandSeed(777);
  // 800 is the result at factor 1. Equality with the replayed draw shows that the spread was the
  // first number taken from the generator after seeding.
  EXPECT_FLOAT_EQ(got, 800.0f * BTL::BtlRandomRange(0.9f, 1.1f));
}

}  // namespace
