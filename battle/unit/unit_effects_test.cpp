// A unit's 17 system-effect groups: the rows each start plays and where its
// group sits, the element variations, the per-frame auras (started once,
// switched and ended with what they show), the charge and its release, and
// what the release of the unit stops.
#include "battle/unit/unit_effects.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "battle/core/main_state.h"
#include "battle/core/test_scheduler.h"
#include "battle/unit/unit_base.h"
#include "battle/unit/unit_effect_test_support.h"
#include "battle/unit/unit_registry.h"
#include "battle/unit/unit_test_support.h"
#include "engine/task.h"
#include "tools/status_writer.h"

namespace {

using BTL::CBtlUnitBase;
using unit_effect_test::Running;
using unit_effect_test::TaskOf;
using Rows = std::vector<int32_t>;

tools::ArtsRow Arte(int32_t id, int32_t kind, int32_t element) {
  tools::ArtsRow r;
  r.id = id;
  r.kind = kind;
  r.element = element;
  return r;
}

// The frames an ending effect fades over.
int32_t FadeOf(const BTL::CBtlEffectTask* t) { return t->GetEndFrame() - int32_t(t->GetFrame()); }

struct UnitEffects : ::testing::Test {
  BTL::CBtlMainState state;
  unit_effect_test::Effects effects;
  std::vector<std::unique_ptr<CBtlUnitBase>> units;
  Matrix4 instance;
  // An EMST record of size class 3.
  std::vector<uint8_t> emst = std::vector<uint8_t>(400, 0);

  UnitEffects() {
    BTL::EnsureTestScheduler();
    BTL::ClearUnitRegistry();
    BTL::SetBtlMainState(&state);
    state.SetBattleState(3);
    state.SetFrame(100);
    MtxTranslation(&instance, 10, 0, 20);
    emst[0x70] = 3;
  }
  ~UnitEffects() override {
    BTL::ClearUnitRegistry();
    units.clear();
    TaskRunQueue(1);  // frees the dropped units' task slots
    BTL::SetBtlMainState(nullptr);
  }
  // A unit at (10, 0, 20) at scale 2.
  CBtlUnitBase* Add(int32_t id = 9000, int32_t side = 1) {
    CBtlUnitBase* u = unit_test::AddFightingUnit(&units, id, side, 300);
    u->SetModelInstance(&instance);
    u->SetScale({2, 2, 2});
    return u;
  }
  static void LoadArtes(const std::vector<tools::ArtsRow>& rows) {
    ASSERT_TRUE(unit_test::LoadAll<BTL::CKz5BtlFileMA>(tools::WriteArtsSet(rows)));
  }
  // One frame of the set, the battle frame counter moving on.
  void Frame(CBtlUnitBase* u) {
    state.SetFrame(state.GetFrame() + 1);
    u->UpdateEffectSet();
  }
};

TEST_F(UnitEffects, EachStartPlaysItsRowsAtItsAnchor) {
  LoadArtes({Arte(1, 1, 0), Arte(2, 2, 0), Arte(3, 3, 0), Arte(6, 6, 0)});
  struct Case {
    const char* name;
    std::function<void(CBtlUnitBase*)> start;
    int32_t group;
    Rows rows;
    Vec3 anchor;  // in model space; the unit stands at (10, 0, 20)
  } const kCases[] = {
      {"down A, kind 0", [](CBtlUnitBase* u) { u->StartDownEffectsA(0); }, 1, {95, 96}, {0, 50, 0}},
      {"down A, kind 1", [](CBtlUnitBase* u) { u->StartDownEffectsA(1); }, 1, {97, 98}, {0, 50, 0}},
      {"down A, kind 2", [](CBtlUnitBase* u) { u->StartDownEffectsA(2); }, 1, {}, {0, 50, 0}},
      {"down B, kind 0", [](CBtlUnitBase* u) { u->StartDownEffectsB(0); }, 2, {95}, {0, 50, 0}},
      {"down B, kind 1", [](CBtlUnitBase* u) { u->StartDownEffectsB(1); }, 2, {97}, {0, 50, 0}},
      {"item use", [](CBtlUnitBase* u) { u->StartEffect101(); }, 3, {101}, {0, 100, 0}},
      {"item taken", [](CBtlUnitBase* u) { u->StartItemEffect(); }, 4, {109}, {0, 100, 0}},
      {"learned arte", [](CBtlUnitBase* u) { u->StartEffect234(); }, 5, {234}, {0, 100, 0}},
      {"burst arte", [](CBtlUnitBase* u) { u->StartArteEffect(); }, 6, {104}, {0, 100, 0}},
      {"chant circle", [](CBtlUnitBase* u) { u->StartChantCircle(1); }, 7, {128}, {0, 4, 0}},
      {"chant aura, kind 2", [](CBtlUnitBase* u) { u->StartChantAura(2); }, 8, {177}, {0, 120, 0}},
      {"chant aura, kind 3", [](CBtlUnitBase* u) { u->StartChantAura(3); }, 8, {131}, {0, 120, 0}},
      {"chant aura, kind 1", [](CBtlUnitBase* u) { u->StartChantAura(1); }, 8, {}, {0, 120, 0}},
      {"chant glow", [](CBtlUnitBase* u) { u->StartChantGlow(6); }, 9, {129}, {0, 90, 0}},
      {"spell, kind 1", [](CBtlUnitBase* u) { u->StartSpellEffect(1, true); }, 10, {130}, {0, 120, 0}},
      {"spell, kind 6", [](CBtlUnitBase* u) { u->StartSpellEffect(6, true); }, 10, {130}, {0, 120, 0}},
      {"spell, kind 2", [](CBtlUnitBase* u) { u->StartSpellEffect(2, false); }, 10, {178}, {0, 120, 0}},
      {"spell, kind 3", [](CBtlUnitBase* u) { u->StartSpellEffect(3, true); }, 10, {179}, {0, 120, 0}},
      {"guard back", [](CBtlUnitBase* u) { u->StartEffect795(); }, 11, {795}, {0, 100, 0}},
      {"hit aura", [](CBtlUnitBase* u) { u->StartHitAura(1); }, 12, {125, 126, 127}, {0, 100, 0}},
      {"hit aura, kind 3", [](CBtlUnitBase* u) { u->StartHitAura(3); }, 12, {}, {0, 100, 0}},
      {"charge", [](CBtlUnitBase* u) { u->StartCharge(2); }, 13, {118}, {0, 100, 0}},
      {"charge release", [](CBtlUnitBase* u) { u->StartChargeRelease(0); }, 14, {132}, {0, 100, 0}},
  };
  int32_t id = 9000;
  for (const Case& c : kCases) {
    CBtlUnitBase* u = Add(id++);
    c.start(u);
    for (int32_t n = 0; n < BTL::kUnitEffectGroups; ++n)
      EXPECT_EQ(Running(u->GetEffectGroup(n)), n == c.group ? c.rows : Rows{}) << c.name << ", group " << n;
    u->UpdateEffectSet();
    // The group's matrix: the unit's scale, then the move to the anchor.
    const Matrix4& m = u->GetEffectGroup(c.group)->GetMatrix();
    if (c.rows.empty()) continue;
    EXPECT_FLOAT_EQ(m.m[0][0], 2.0f) << c.name;
    EXPECT_FLOAT_EQ(m.m[3][0], 10.0f + c.anchor.x) << c.name;
    EXPECT_FLOAT_EQ(m.m[3][1], c.anchor.y) << c.name;
    EXPECT_FLOAT_EQ(m.m[3][2], 20.0f + c.anchor.z) << c.name;
    // The effects are placed with it (scale 1 of their own).
    const Matrix4& placed = effects.port.live[TaskOf(u->GetEffectGroup(c.group), c.rows[0])->GetObjectHandle()];
    EXPECT_FLOAT_EQ(placed.m[3][1], c.anchor.y) << c.name;
  }
}

// Enemies' down effects grow with their size class; the status auras sit
// 250 above a unit without body points.
TEST_F(UnitEffects, EnemyDownScaleAndStatusAuraAnchor) {
  CBtlUnitBase* e = Add(9000, 2);
  e->SetEnemyRecord(emst.data());
  e->StartDownEffectsB(0);
  e->UpdateEffectSet();
  EXPECT_FLOAT_EQ(e->GetEffectGroup(2)->GetMatrix().m[1][1], 6.0f);
  e->GetStatus()->AddAilment(1);
  e->UpdateEffectSet();
  EXPECT_EQ(Running(e->GetEffectGroup(0)), Rows{105});
  EXPECT_FLOAT_EQ(e->GetEffectGroup(0)->GetMatrix().m[3][1], 250.0f);
}

TEST_F(UnitEffects, ElementVariations) {
  const struct Case {
    int32_t element, variation;  // -1: nothing starts
  } kCases[] = {{0, 0}, {1, 3}, {2, 2}, {3, 1}, {4, 4}, {5, 5}, {6, 6}, {7, -1}, {-1, -1}, {1000, -1}};
  for (const Case& c : kCases) EXPECT_EQ(BTL::ElementVariation(c.element), c.variation) << c.element;
  // The spell groups take it as the colour pattern; an element outside 0-6
  // starts nothing in any of them.
  std::vector<tools::ArtsRow> rows;
  for (int32_t i = 0; i < 10; ++i) rows.push_back(Arte(100 + i, 3, kCases[i].element));
  LoadArtes(rows);
  int32_t id = 9000;
  for (int32_t i = 0; i < 10; ++i) {
    const Case& c = kCases[i];
    CBtlUnitBase* u = Add(id++);
    u->StartChantCircle(100 + i);
    u->StartChantAura(100 + i);
    u->StartChantGlow(100 + i);
    u->StartSpellEffect(100 + i, true);
    const int32_t groups[4] = {7, 8, 9, 10}, row[4] = {128, 131, 129, 179};
    for (int32_t k = 0; k < 4; ++k) {
      BTL::CBtlEffectTask* t = TaskOf(u->GetEffectGroup(groups[k]), row[k]);
      if (c.variation < 0) {
        EXPECT_EQ(t, nullptr) << c.element << ", group " << groups[k];
      } else {
        ASSERT_NE(t, nullptr) << c.element << ", group " << groups[k];
        EXPECT_EQ(t->GetColourPattern(), c.variation) << c.element << ", group " << groups[k];
      }
    }
  }
}

TEST_F(UnitEffects, ChantCircleAndGlowOnlyForSpellKinds) {
  std::vector<tools::ArtsRow> rows;
  for (int32_t kind = 0; kind <= 15; ++kind) rows.push_back(Arte(200 + kind, kind, 0));
  LoadArtes(rows);
  for (int32_t kind = 0; kind <= 15; ++kind) {
    CBtlUnitBase* u = Add(9000 + kind);
    u->StartChantCircle(200 + kind);
    u->StartChantGlow(200 + kind);
    const bool spell = kind == 1 || kind == 2 || kind == 3 || kind == 6 || kind == 8 || kind == 10;
    EXPECT_EQ(Running(u->GetEffectGroup(7)), spell ? Rows{128} : Rows{}) << kind;
    EXPECT_EQ(Running(u->GetEffectGroup(9)), spell ? Rows{129} : Rows{}) << kind;
  }
  // No record: nothing.
  CBtlUnitBase* u = Add(9020);
  u->StartChantCircle(999);
  EXPECT_TRUE(Running(u->GetEffectGroup(7)).empty());
}

// The per-frame auras start once however many frames they show (each frame
// has its own key), follow what they show and end with it.
TEST_F(UnitEffects, PerFrameAurasFollowTheUnit) {
  CBtlUnitBase* u = Add();
  CPCStatus* s = u->GetStatus();
  s->AddAilment(1 | 16);
  for (int32_t f = 0; f < 5; ++f) Frame(u);
  EXPECT_EQ(Running(u->GetEffectGroup(0)), (Rows{105, 112}));
  EXPECT_EQ(u->GetEffectGroup(0)->CountEffect(105), 1u);
  s->CureAilment(1);
  Frame(u);
  EXPECT_EQ(Running(u->GetEffectGroup(0)), Rows{112});

  u->SetAuraValue(3);
  for (int32_t f = 0; f < 3; ++f) Frame(u);
  EXPECT_EQ(Running(u->GetEffectGroup(15)), Rows{803});
  EXPECT_EQ(u->GetEffectGroup(15)->CountEffect(803), 1u);
  u->SetAuraValue(0);
  Frame(u);
  EXPECT_TRUE(Running(u->GetEffectGroup(15)).empty());

  // The gauge aura switches with the level; no aura at gauge 0 or at level
  // 0 (the status keeps levels within 0-4).
  const struct Step {
    float gauge;
    int32_t level;
    Rows rows;
  } kSteps[] = {
      {50, 1, {103}}, {50, 1, {103}}, {50, 2, {238}}, {50, 3, {247}}, {50, 4, {248}},
      {0, 4, {}},     {50, 0, {}},    {50, 2, {238}}, {50, 0, {}},
  };
  BTL::CBtlSystemEffectGroup* g = u->GetEffectGroup(16);
  for (const Step& st : kSteps) {
    s->SetGauge(st.gauge);
    s->SetGaugeLevel(st.level);
    Frame(u);
    EXPECT_EQ(Running(g), st.rows) << st.gauge << " " << st.level;
  }
  // A new aura grows from nothing over 8 frames.
  s->SetGaugeLevel(1);
  Frame(u);
  EXPECT_FLOAT_EQ(g->GetScale().x, 0.0f);
  for (int32_t f = 0; f < 8; ++f) Frame(u);
  EXPECT_FLOAT_EQ(g->GetScale().x, 1.0f);
}

TEST_F(UnitEffects, ChargeShowsItsKindAfterTwentyFrames) {
  const struct Case { int32_t kind, row; } kCases[] = {{0, 512}, {1, 659}, {2, 658}};
  int32_t id = 9000;
  for (const Case& c : kCases) {
    CBtlUnitBase* u = Add(id++);
    u->StartCharge(c.kind);
    BTL::CBtlSystemEffectGroup* g = u->GetEffectGroup(13);
    BTL::CBtlEffectTask* build = TaskOf(g, 118);
    ASSERT_NE(build, nullptr);
    EXPECT_EQ(build->GetColourPattern(), c.kind);
    int32_t frames = 0;
    while (frames < 30 && TaskOf(g, c.row) == nullptr) {
      build->Update();
      ++frames;
      Frame(u);
    }
    EXPECT_GE(frames, 20) << c.kind;
    EXPECT_LE(frames, 21) << c.kind;
    ASSERT_NE(TaskOf(g, c.row), nullptr) << c.kind;
    EXPECT_EQ(TaskOf(g, c.row)->GetColourPattern(), c.kind);
    EXPECT_TRUE(u->IsChargeStarted());
    // Once only.
    for (int32_t f = 0; f < 5; ++f) {
      build->Update();
      Frame(u);
    }
    EXPECT_EQ(g->CountEffect(c.row), 1u);
    // A new charge ends the old one at once and waits again.
    u->StartCharge(c.kind);
    EXPECT_FALSE(u->IsChargeStarted());
    EXPECT_EQ(Running(g), Rows{118});
  }
}

TEST_F(UnitEffects, ReleaseChargeByDistanceFrom75) {
  const struct Case {
    int32_t counter;
    bool result, released, ended;
    float endFrames;  // the charge's fade when ended
  } kCases[] = {
      {0, false, false, false, 0}, {56, false, true, true, 8}, {60, false, true, true, 8}, {55, true, false, true, 20},
      {30, true, false, true, 20}, {5, true, false, true, 20}, {4, false, true, false, 0}, {-10, false, true, false, 0},
  };
  int32_t id = 9000;
  for (const Case& c : kCases) {
    CBtlUnitBase* u = Add(id++);
    u->StartCharge(1);
    u->SetChargeCounter(c.counter);
    u->SetChargeByte(1);
    BTL::CBtlEffectTask* build = TaskOf(u->GetEffectGroup(13), 118);
    EXPECT_EQ(u->ReleaseCharge(1), c.result) << c.counter;
    EXPECT_EQ(build->IsEnding(), c.ended) << c.counter;
    if (c.ended) EXPECT_EQ(FadeOf(build), int32_t(c.endFrames)) << c.counter;
    EXPECT_EQ(Running(u->GetEffectGroup(14)), c.released ? Rows{132} : Rows{}) << c.counter;
    if (c.released) {
      EXPECT_EQ(TaskOf(u->GetEffectGroup(14), 132)->GetColourPattern(), 1);
      EXPECT_EQ(u->GetChargeCounter(), 0);
      EXPECT_EQ(u->GetChargeByte(), 0);
    } else {
      EXPECT_EQ(u->GetChargeCounter(), c.counter);
    }
  }
}

// Starting the down effects again ends the running ones and starts them
// afresh; a running row is not started twice.
TEST_F(UnitEffects, RestartsAndDuplicates) {
  CBtlUnitBase* u = Add();
  u->StartDownEffectsA(0);
  state.SetFrame(101);
  u->StartDownEffectsA(0);
  BTL::CBtlSystemEffectGroup* g = u->GetEffectGroup(1);
  EXPECT_EQ(g->CountEffect(95), 2u);
  EXPECT_EQ(Running(g), (Rows{95, 96}));
  u->StartEffect101();
  state.SetFrame(102);
  u->StartEffect101();
  EXPECT_EQ(u->GetEffectGroup(3)->CountEffect(101), 1u);
}

// Releasing the unit ends every group but the guard back's; the auras of
// group 0 without a fade.
TEST_F(UnitEffects, StopEffectSetSparesTheGuardBack) {
  CBtlUnitBase* u = Add();
  u->GetStatus()->AddAilment(2);
  u->UpdateEffectSet();
  u->StartEffect795();
  u->StartItemEffect();
  u->StartHitAura(0);
  u->StopEffectSet();
  EXPECT_EQ(Running(u->GetEffectGroup(11)), Rows{795});
  for (int32_t n : {0, 4, 12}) EXPECT_TRUE(Running(u->GetEffectGroup(n)).empty()) << n;
  EXPECT_EQ(u->GetEffectGroup(0)->CountEffect(106), 0u);
  EXPECT_EQ(FadeOf(TaskOf(u->GetEffectGroup(4), 109)), 8);
}

// A frozen unit's effects hold still; the charge group is told only while
// frozen. The shared values of the groups that share them.
TEST_F(UnitEffects, FrozenUnitsAndSharedValues) {
  CBtlUnitBase* u = Add();
  u->StartEffect234();
  u->StartHitAura(2);
  u->SetParam50(1);
  u->UpdateEffectSet();
  BTL::CBtlSystemEffectGroup* g5 = u->GetEffectGroup(5);
  EXPECT_EQ(g5->GetSharedByte2(), 1);
  BTL::CBtlSystemEffect* e = g5->FindEffect(234, 0);
  EXPECT_EQ(e->stencil, 1);
  EXPECT_EQ(e->stencilUnit, 9000);
  EXPECT_EQ(e->stencilValue, 0);
  BTL::CBtlSystemEffect* h = u->GetEffectGroup(12)->FindEffect(127, 0);
  EXPECT_EQ(h->stencilValue, -1);
  EXPECT_EQ(u->GetEffectGroup(12)->FindEffect(125, 0)->stencil, 0);
  u->ClearFreezeBit(1);
  u->UpdateEffectSet();
  EXPECT_EQ(g5->GetSharedByte2(), 0);
}

}  // namespace
