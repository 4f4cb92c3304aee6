// Battle effect tasks over a recording object port: placement (data in no
// cache, the lift, the data reference given back), the end modes, the
// long-life pack, fades, the attack-status schedule, pause bits and colour.
#include "battle/present/effect_task.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "battle/present/effect_manager.h"
#include "tools/fps4_writer.h"

namespace {

using BTL::CBtlEffectTask;

std::vector<uint8_t> Stored(const std::vector<uint8_t>& body) {
  std::vector<uint8_t> b(9 + body.size());
  const uint32_t n = uint32_t(body.size());
  std::memcpy(&b[1], &n, 4);
  std::memcpy(&b[5], &n, 4);
  std::memcpy(&b[9], body.data(), body.size());
  return b;
}

std::vector<uint8_t> Pack(const char* name) {
  tools::Fps4Options o;
  o.archiveName = name;
  tools::Fps4Entry part;
  part.name = "PART";
  part.data = {1, 2, 3, 4};
  return tools::WriteFps4({part}, o).pack;
}

struct Env : BTL::EffectEnv {
  std::map<int32_t, std::vector<uint8_t>> resident;
  float pattern[3] = {255.0f, 127.5f, 0.0f};
  int32_t GetFrame() const override { return 77; }
  uint32_t GetRowCount() const override { return 20; }
  bool HasRow(int32_t row) const override { return row >= 0 && row <= 20; }
  bool IsResident(int32_t row) const override { return row >= 10; }
  uint32_t GetMagicKind(int32_t row) const override { return row == 12 ? 1 : 0; }
  base::ByteView FindResident(int32_t row) const override {
    auto it = resident.find(row);
    return it == resident.end() ? base::ByteView() : base::ByteView(it->second.data(), it->second.size());
  }
  const float* GetColourPattern(int32_t, int32_t) const override { return pattern; }
  BTL::CDataObj* MakeLoad(uint32_t) override { return nullptr; }
};

struct Port : BTL::EffectObjectPort {
  struct Object {
    bool alive = true;
    bool releasing = false;
    uint32_t flags = 0;
    float colour[4] = {};
    BTL::EffectObjectParams params;
    std::string name;
  };
  std::map<uint64_t, Object> objects;
  uint64_t next = 1;
  uint64_t Create(const void*, size_t, const BTL::EffectObjectParams& p) override {
    objects[next].params = p;
    return next++;
  }
  bool IsAlive(uint64_t h) const override { return objects.count(h) && objects.at(h).alive; }
  void Release(uint64_t h, bool releasing) override {
    objects[h].alive = false;
    objects[h].releasing = releasing;
  }
  void SetColour(uint64_t h, const float c[4]) override { std::memcpy(objects[h].colour, c, 16); }
  void SetFlag(uint64_t h, uint32_t f, bool on) override {
    objects[h].flags = on ? objects[h].flags | f : objects[h].flags & ~f;
  }
  void SetScriptFlag(uint64_t, bool) override {}
};

struct EffectTasks : ::testing::Test {
  Env env;
  Port port;
  BTL::CBtlEffectManagerTask* m = nullptr;
  BTL::EffectPlaceContext ctx;
  void SetUp() override {
    env.resident[10] = Stored(Pack("E_A001"));
    env.resident[11] = Stored(Pack("E_M820"));
    env.resident[12] = Stored(Pack("E_MAGIC"));
    m = new BTL::CBtlEffectManagerTask(nullptr, &env);
    m->SetObjectPort(&port);
  }
  void TearDown() override { delete m; }
  CBtlEffectTask* Placed(int32_t row) {
    CBtlEffectTask* t = m->GetEffectTask(m->OrderEffect(row, 0, 1));
    EXPECT_TRUE(t->Place(nullptr, false, ctx));
    return t;
  }
};

TEST_F(EffectTasks, PlacementLiftsAndGivesTheReferenceBack) {
  CBtlEffectTask* t = m->GetEffectTask(m->OrderEffect(10, 0, 1));
  EXPECT_EQ(m->GetResidentCount(10), 1);
  t->AddGenerateCommand({3, 1, 2, 3});
  ASSERT_TRUE(t->Place(nullptr, false, ctx));
  EXPECT_TRUE(t->IsGenerated());
  EXPECT_EQ(m->GetResidentCount(10), 0);
  const Matrix4& w = port.objects[t->GetObjectHandle()].params.world;
  EXPECT_FLOAT_EQ(w.m[3][0], 1.0f);
  EXPECT_FLOAT_EQ(w.m[3][1], 5.0f);  // 2 + the 3.0 lift
  EXPECT_FLOAT_EQ(w.m[3][2], 3.0f);
  // Colour pattern /255: (1, 0.5, 0).
  EXPECT_NEAR(port.objects[t->GetObjectHandle()].params.colour[1], 0.5f, 1e-5);
  // A row whose data is in no cache is not placed and keeps its reference.
  CBtlEffectTask* u = m->GetEffectTask(m->OrderEffect(3, 0, 1));
  EXPECT_FALSE(u->IsReady());
  EXPECT_FALSE(u->Place(nullptr, false, ctx));
  EXPECT_FALSE(u->IsGenerated());
  EXPECT_TRUE(u->GetEffectFlags() & CBtlEffectTask::kHoldsData);
  EXPECT_EQ(port.objects.size(), 1u);
  // Magic rows enter the magic list while placed.
  CBtlEffectTask* magic = Placed(12);
  EXPECT_TRUE(m->IsAttackMagic());
  magic->Destroy(true, false);
  EXPECT_FALSE(m->IsAttackMagic());
}

TEST_F(EffectTasks, EndModes) {
  struct Case {
    int32_t mode, fade;
    // Updates after Destroy until the object goes (-1: not within 100); a
    // fade of 10 from frame 5 ends at frame 15, on the eleventh update.
    int releasedAfter;
    bool releasing;
  };
  for (const Case& c : {Case{0, 10, 0, false}, Case{1, 10, 0, true}, Case{2, 10, -1, false}, Case{3, 10, 11, false},
                        Case{3, 0, 0, false}, Case{4, 10, 11, false}, Case{4, 0, 0, false}}) {
    CBtlEffectTask* t = Placed(10);
    t->SetEndMode(c.mode, c.fade);
    for (int i = 0; i < 5; ++i) t->Update();
    t->Destroy(false, false);
    EXPECT_TRUE(t->IsEnding());
    int updates = 0;
    while (port.IsAlive(t->GetObjectHandle()) && updates < 100) {
      t->Update();
      ++updates;
    }
    const Port::Object& o = port.objects[t->GetObjectHandle()];
    if (c.releasedAfter < 0) {
      EXPECT_TRUE(o.alive) << c.mode;
    } else {
      EXPECT_EQ(updates, c.releasedAfter) << "mode " << c.mode << " fade " << c.fade;
      EXPECT_EQ(o.releasing, c.releasing) << c.mode;
      if (c.fade > 0 && c.mode >= 3) EXPECT_EQ(t->GetFadeAlpha(), 0.0f) << c.mode;
      t->Update();
      EXPECT_TRUE(t->IsDead()) << c.mode;
    }
    t->Destroy(true, false);
  }
}

TEST_F(EffectTasks, LongLifePackEndsAtFrame180) {
  CBtlEffectTask* t = Placed(11);
  EXPECT_TRUE(t->IsLongLife());
  EXPECT_EQ(t->GetEndFrame(), 180);
  CBtlEffectTask* plain = Placed(10);
  EXPECT_FALSE(plain->IsLongLife());
  int updates = 0;
  while (port.IsAlive(t->GetObjectHandle()) && updates < 400) {
    t->Update();
    plain->Update();
    ++updates;
  }
  EXPECT_EQ(updates, 182);  // frame 180 reached: ending; released on the next update
  EXPECT_TRUE(port.IsAlive(plain->GetObjectHandle()));
}

TEST_F(EffectTasks, FadesScheduleAndPauses) {
  CBtlEffectTask* t = Placed(10);
  // Fade length 0: out and back in within one frame each.
  t->SetFadeOut(true);
  t->Update();
  EXPECT_EQ(t->GetFadeAlpha(), 0.0f);
  t->SetFadeOut(false);
  t->Update();
  EXPECT_EQ(t->GetFadeAlpha(), 1.0f);
  t->SetFadeLength(4);
  t->SetFadeOut(true);
  t->Update();
  EXPECT_FLOAT_EQ(t->GetFadeAlpha(), 0.75f);
  // Schedule: past frames and the 33rd entry refused; due entries set the
  // status, the last one winning.
  const int32_t now = int32_t(t->GetFrame());
  EXPECT_FALSE(t->AddAttackStatusSet(now - 1, 5));
  for (int i = 0; i < 32; ++i) EXPECT_TRUE(t->AddAttackStatusSet(now + 1 + (i % 2), 100 + i));
  EXPECT_FALSE(t->AddAttackStatusSet(now + 1, 999));
  t->Update();
  t->PostUpdate();
  EXPECT_EQ(t->GetAttackStatusId(), 130);
  // Pause bit 3 holds the frame counter; bit 5 does not.
  const uint32_t f = t->GetFrame();
  t->SetPauseBit(true);
  t->Update();
  EXPECT_EQ(t->GetFrame(), f);
  EXPECT_TRUE(port.objects[t->GetObjectHandle()].flags & BTL::EffectObjectPort::kPause);
  t->SetStateBit(true, CBtlEffectTask::kFrozenEnding);
  t->Update();
  EXPECT_EQ(t->GetFrame(), f + 1);
}

TEST_F(EffectTasks, ColourMultipliesBaseScriptTargetAndFade) {
  CBtlEffectTask* t = Placed(10);  // base (1, 0.5, 0, 1)
  t->SetScriptColour(1, 0.5f);
  t->SetScriptColour(3, 0.8f);
  const float target[4] = {0.5f, 1.0f, 1.0f, 0.5f};
  t->SetTargetColour(target);
  t->SetFadeLength(2);
  t->SetFadeOut(true);
  t->Update();  // fade alpha 0.5
  float c[4];
  t->ComputeColour(c);
  EXPECT_FLOAT_EQ(c[0], 0.5f);
  EXPECT_FLOAT_EQ(c[1], 0.25f);
  EXPECT_FLOAT_EQ(c[2], 0.0f);
  EXPECT_FLOAT_EQ(c[3], 0.8f * 0.5f * 0.5f);
  t->SetEffectFlags(CBtlEffectTask::kNoBaseColour, true);
  t->ComputeColour(c);
  EXPECT_FLOAT_EQ(c[1], 0.5f);
  EXPECT_FLOAT_EQ(c[2], 1.0f);
  m->EffectUpdate();
  EXPECT_FLOAT_EQ(port.objects[t->GetObjectHandle()].colour[2], 1.0f);
}

}  // namespace
