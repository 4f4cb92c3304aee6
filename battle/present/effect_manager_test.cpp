// The effect manager: handles (exchanged halves, stale serials), slot order
// and refusal when full, where each order's data reference goes (expanded
// cache, resident count, packed cache, one shared read request), expansion
// at 16 references, loads stored, dropped when oversized, and everything
// given back at the end.
#include "battle/present/effect_manager.h"
#include "battle/present/effect_task.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "battle/core/data_server.h"
#include "battle/core/task.h"
#include "tools/packed_writer.h"

namespace {

using BTL::CBtlEffectManagerTask;
using BTL::CBtlEffectTask;

// A stored packed block: unpacks to `body`.
std::vector<uint8_t> Stored(const std::string& body) {
  return tools::WritePackedStored(tools::Bytes(body.begin(), body.end()));
}

struct TestEnv : BTL::EffectEnv {
  int32_t frame = 1000;
  uint32_t rows = 50;
  std::map<int32_t, std::vector<uint8_t>> resident;  // resident rows
  std::map<uint32_t, std::vector<uint8_t>> files;    // what loads give
  std::vector<uint32_t> loads;
  bool finishLoads = false;
  std::vector<std::string> log;

  int32_t GetFrame() const override { return frame; }
  uint32_t GetRowCount() const override { return rows; }
  bool HasRow(int32_t row) const override { return row >= 0 && uint32_t(row) <= rows; }
  bool IsResident(int32_t row) const override { return row >= 40; }
  uint32_t GetMagicKind(int32_t row) const override { return row == 3 ? 1 : 0; }
  base::ByteView FindResident(int32_t row) const override {
    auto it = resident.find(row);
    return it == resident.end() ? base::ByteView() : base::ByteView(it->second.data(), it->second.size());
  }
  BTL::CDataObj* MakeLoad(uint32_t row) override {
    loads.push_back(row);
    return new BTL::CDataObj(("effect/" + std::to_string(row) + ".dat").c_str(), false, false, false);
  }
  bool IsLoadFinished(const BTL::CDataObj*) override { return finishLoads; }
  base::ByteView GetLoadData(const BTL::CDataObj* load) override {
    uint32_t row = 0;
    std::sscanf(load->GetPath(), "effect/%u.dat", &row);
    auto it = files.find(row);
    return it == files.end() ? base::ByteView() : base::ByteView(it->second.data(), it->second.size());
  }
  void Log(const char* line) override { log.push_back(line); }
  // Row 5 has pattern 2 and its base vector; other rows have none.
  const float* GetColourPattern(int32_t row, int32_t pattern) const override {
    static const float kPattern2[3] = {255.0f, 51.0f, 0.0f}, kBase[3] = {0.0f, 0.0f, 127.5f};
    if (row != 5) return nullptr;
    return pattern == 2 ? kPattern2 : pattern == -1 ? kBase : nullptr;
  }
};

struct EffectManager : ::testing::Test {
  BTL::CTaskSystem system;
  TestEnv env;
  CBtlEffectManagerTask* m = nullptr;
  void SetUp() override { m = new CBtlEffectManagerTask(nullptr, &env); }
  void TearDown() override {
    delete m;
    EXPECT_EQ(BTL::GetEffectManager(), nullptr);
  }
  // Deletes the effects marked dead, as the battle task tree's reap does.
  void Reap() {
    for (uint32_t p = 0; p < 3; ++p) {
      for (BTL::CTask* t = m->GetEffectParent(p)->GetFirstChild(); t;) {
        BTL::CTask* next = t->GetNext();
        if (t->IsDead()) delete t;
        t = next;
      }
      for (BTL::CTask* t = m->GetGroupParent(p)->GetFirstChild(); t;) {
        BTL::CTask* next = t->GetNext();
        if (t->IsDead()) delete t;
        t = next;
      }
    }
  }
};

// Killed at the end of a battle, the manager is reaped by the task tree,
// which deletes its effects and their parents before the manager itself.
TEST(EffectManagerInTree, AKilledManagerIsReapedWithItsEffects) {
  BTL::CTaskSystem system;
  auto* top = new BTL::CTask(&system);
  TestEnv env;
  auto* m = new CBtlEffectManagerTask(top, &env);
  ASSERT_NE(m->OrderEffect(0, 0, 1), 0u);
  ASSERT_NE(m->CreateEffectGroup(1, 4, 4), 0u);
  m->AddFlags(BTL::CTask::kDead);
  system.Reap();
  EXPECT_EQ(BTL::GetEffectManager(), nullptr);
  EXPECT_EQ(top->GetFirstChild(), nullptr);
  delete top;
}

TEST_F(EffectManager, HandlesResolveByHalvesAndSerial) {
  const uint64_t h = m->OrderEffect(0, 0, 1);
  ASSERT_EQ(h, uint64_t(1000) << 32 | 0);
  CBtlEffectTask* t = m->GetEffectTask(h);
  ASSERT_NE(t, nullptr);
  struct Case {
    uint64_t handle;
    bool found;
  };
  for (const Case& c : {Case{h, true}, Case{uint64_t(0) << 32 | 1000, true},  // exchanged halves
                        Case{uint64_t(999) << 32 | 0, false},                 // stale serial
                        Case{uint64_t(5000) << 32 | 512, false},              // both halves too large
                        Case{0, false}}) {
    EXPECT_EQ(m->GetEffectTask(c.handle) != nullptr, c.found) << std::hex << c.handle;
  }
  // Two orders in one frame: different slots, one serial.
  const uint64_t h2 = m->OrderEffect(0, 0, 1);
  EXPECT_EQ(h2, uint64_t(1000) << 32 | 1);
  // Groups: no exchanged form, slots of 64 and more give null.
  const uint64_t g = m->CreateEffectGroup(1, 4, 4);
  EXPECT_NE(m->GetEffectGroup(g), nullptr);
  EXPECT_EQ(m->GetEffectGroup(uint64_t(0) << 32 | 1000), nullptr);
  EXPECT_EQ(m->GetEffectGroup(uint64_t(1000) << 32 | 64), nullptr);
  EXPECT_EQ(m->GetEffectGroup(uint64_t(1001) << 32 | 0), nullptr);
}

TEST_F(EffectManager, SlotZeroFirstFreedSlotReusedAndFullTablesRefuse) {
  std::vector<uint64_t> handles;
  for (uint32_t i = 0; i < 512; ++i) handles.push_back(m->OrderEffect(0, 0, 1));
  EXPECT_EQ(uint32_t(handles[0]), 0u);
  EXPECT_EQ(uint32_t(handles[511]), 511u);
  EXPECT_EQ(m->OrderEffect(0, 0, 1), 0u);
  EXPECT_EQ(m->GetEffectCount(), 512u);
  m->GetEffectTask(handles[200])->Destroy(false, false);
  Reap();
  EXPECT_EQ(m->GetEffectTask(handles[200]), nullptr);
  env.frame = 1001;
  const uint64_t again = m->OrderEffect(0, 0, 1);
  EXPECT_EQ(again, uint64_t(1001) << 32 | 200);
  EXPECT_EQ(m->GetEffectByIndex(511), m->GetEffectTask(again));  // appended to the active list
  for (uint32_t i = 0; i < 64; ++i) EXPECT_NE(m->CreateEffectGroup(1, 1, 1), 0u);
  EXPECT_EQ(m->CreateEffectGroup(1, 1, 1), 0u);
  EXPECT_EQ(m->GetGroupCount(), 64u);
  // Rows outside the table order nothing.
  EXPECT_EQ(m->OrderEffect(51, 0, 1), 0u);
  EXPECT_EQ(m->OrderEffect(-1, 0, 1), 0u);
  m->DestroyAllEffect(true, false);
  Reap();
  EXPECT_TRUE(m->IsAllReleased());
}

TEST_F(EffectManager, DataReferencesGoToTheFirstPlaceThatTakesThem) {
  // Resident row: counted, no read request.
  env.resident[41] = Stored("resident effect");
  const uint64_t r = m->OrderEffect(41, 0, 1);
  EXPECT_EQ(m->GetResidentCount(41), 1);
  EXPECT_TRUE(env.loads.empty());
  EXPECT_TRUE(m->IsEffectDataReady(41));
  // A row in no cache ordered three times: one request with three references.
  for (int i = 0; i < 3; ++i) m->OrderEffect(7, 0, 1);
  EXPECT_EQ(env.loads, (std::vector<uint32_t>{7}));
  ASSERT_NE(m->Requests().Find(7), nullptr);
  EXPECT_EQ(m->Requests().Find(7)->references, 3);
  EXPECT_FALSE(m->IsEffectDataReady(7));
  // The load finishes: the rbm holds it with the three references.
  env.files[7] = Stored("file seven");
  env.finishLoads = true;
  m->PostEffectUpdate();
  ASSERT_NE(m->Rbm().GetRecord(7), nullptr);
  EXPECT_EQ(m->Rbm().GetRecord(7)->references, 3);
  EXPECT_EQ(m->Requests().Find(7), nullptr);
  EXPECT_TRUE(m->IsEffectDataReady(7));
  // A fourth order takes an rbm reference.
  m->OrderEffect(7, 0, 1);
  EXPECT_EQ(m->Rbm().GetRecord(7)->references, 4);
  EXPECT_EQ(env.loads.size(), 1u);
  // Releasing through the task.
  m->GetEffectTask(r)->ReleaseDataReference();
  EXPECT_EQ(m->GetResidentCount(41), 0);
  m->DestroyAllEffect(true, false);
  Reap();
  EXPECT_TRUE(m->IsAllReleased());
  EXPECT_EQ(m->Rbm().GetIdleRecords(), 1u);  // the data stays cached
}

TEST_F(EffectManager, ExpansionTakesSixteenReferences) {
  env.files[9] = Stored("expanded nine");
  env.finishLoads = true;
  for (int i = 0; i < 15; ++i) m->OrderEffect(9, 0, 1);
  m->PostEffectUpdate();
  ASSERT_NE(m->Rbm().GetRecord(9), nullptr);
  EXPECT_EQ(m->GetExpandedEffectData(9), nullptr);  // 15 references
  EXPECT_EQ(m->Ebm().GetRecord(9), nullptr);
  m->OrderEffect(9, 0, 1);
  void* data = m->GetExpandedEffectData(9);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::memcmp(data, "expanded nine", 13), 0);
  EXPECT_EQ(m->Ebm().GetRecord(9)->references, 16);
  EXPECT_TRUE(m->Rbm().GetRecord(9)->IsIdle());
  EXPECT_EQ(m->GetExpandedEffectData(9), data);
  // The 17th order goes to the ebm; every release finds its reference.
  m->OrderEffect(9, 0, 1);
  EXPECT_EQ(m->Ebm().GetRecord(9)->references, 17);
  m->DestroyAllEffect(true, false);
  Reap();
  EXPECT_TRUE(m->IsAllReleased());
  // Resident data expands whatever its count; a bad packed block does not.
  env.resident[42] = {1, 2, 3};
  m->OrderEffect(42, 0, 1);
  EXPECT_EQ(m->GetExpandedEffectData(42), nullptr);
  EXPECT_EQ(m->GetResidentCount(42), 1);
  m->DestroyAllEffect(true, false);
  Reap();
  EXPECT_TRUE(m->IsAllReleased());
}

TEST_F(EffectManager, OversizedLoadIsDroppedAndNamedOnce) {
  m->Rbm().Init(16, 64, 0, 3600, env.rows);
  env.files[5] = std::vector<uint8_t>(100, 7);
  env.files[6] = Stored("small");
  m->OrderEffect(5, 0, 1);
  m->OrderEffect(6, 0, 1);
  EXPECT_EQ(env.loads, (std::vector<uint32_t>{5}));
  env.finishLoads = true;
  m->PostEffectUpdate();
  EXPECT_EQ(m->Requests().Find(5), nullptr);
  ASSERT_EQ(env.log.size(), 1u);
  EXPECT_NE(env.log[0].find("effect/5.dat"), std::string::npos);
  EXPECT_EQ(env.loads, (std::vector<uint32_t>{5, 6}));  // the next load goes on
  m->PostEffectUpdate();
  EXPECT_NE(m->Rbm().GetRecord(6), nullptr);
  EXPECT_FALSE(m->IsEffectDataReady(5));
  // Ordering it again loads it again but names it no more.
  m->OrderEffect(5, 0, 1);
  m->PostEffectUpdate();
  EXPECT_EQ(env.log.size(), 1u);
  m->DestroyAllEffect(true, false);
  Reap();
  EXPECT_TRUE(m->IsAllReleased());
}

TEST_F(EffectManager, MagicBlownAndBulkOperations) {
  for (int32_t u = 1; u <= 7; ++u) m->AddBlownUnit(u);
  EXPECT_FALSE(m->IsBlownUnit(99));
  EXPECT_TRUE(m->IsBlownUnit(3));
  m->AddBlownUnit(8);
  EXPECT_TRUE(m->IsBlownUnit(99));  // a full list answers for every unit
  m->RemoveBlownUnit(8);
  EXPECT_FALSE(m->IsBlownUnit(99));

  const uint64_t magic = m->OrderEffect(3, 0, 1);
  m->AddMagicEffect(uint32_t(magic));
  EXPECT_TRUE(m->IsAttackMagic());
  EXPECT_EQ(m->GetMagicEffect(0), m->GetEffectTask(magic));
  m->RemoveMagicEffect(uint32_t(magic));
  EXPECT_FALSE(m->IsAttackMagic());

  const uint64_t mine = m->OrderEffect(0, 0, 5);
  const uint64_t theirs = m->OrderEffect(0, 0, 6);
  const uint64_t event = m->OrderEffectEvent(0, 5);
  const uint64_t group = m->CreateEffectGroup(5, 1, 1);
  EXPECT_EQ(m->EndMagicArts(5), 2u);  // the group and the effect of parent 0
  Reap();
  EXPECT_EQ(m->GetEffectTask(mine), nullptr);
  EXPECT_EQ(m->GetEffectGroup(group), nullptr);
  EXPECT_NE(m->GetEffectTask(theirs), nullptr);
  EXPECT_NE(m->GetEffectTask(event), nullptr);
  m->StopAll(true);
  Reap();
  EXPECT_NE(m->GetEffectTask(event), nullptr);  // event effects are not stopped
  EXPECT_EQ(m->GetEffectTask(theirs), nullptr);
}

}  // namespace

namespace {

TEST_F(EffectManager, OnlyRowlessGadgetEffectsCountAsWeaponUsers) {
  struct Case {
    int32_t row, kind, arrows, spears;
  };
  for (const Case& c : {Case{0, 1, 1, 0}, Case{0, 5, 1, 0}, Case{0, 6, 0, 1}, Case{0, 0, 0, 0}, Case{12, 1, 0, 0},
                        Case{12, 5, 0, 0}, Case{12, 6, 0, 0}}) {
    const uint64_t h = m->OrderEffect(c.row, c.kind, 1);
    EXPECT_EQ(m->GetArrowUsers(), c.arrows) << c.row << " kind " << c.kind;
    EXPECT_EQ(m->GetSpearUsers(), c.spears) << c.row << " kind " << c.kind;
    m->GetEffectTask(h)->Destroy(false, false);
    Reap();
    EXPECT_TRUE(m->IsAllReleased()) << c.row << " kind " << c.kind;
  }
}

}  // namespace

// Colour patterns: the vector over 255 with alpha 1 into the block's colour;
// a row or pattern without a vector, and a null colour, change nothing.
TEST_F(EffectManager, ColourPatternsFillTheBlockColour) {
  struct Case {
    int32_t row, pattern;
    float colour[4];
  } cases[] = {
      {5, 2, {1.0f, 0.2f, 0.0f, 1.0f}},
      {5, -1, {0.0f, 0.0f, 0.5f, 1.0f}},
      {5, 3, {9.0f, 9.0f, 9.0f, 0.25f}},
      {6, 2, {9.0f, 9.0f, 9.0f, 0.25f}},
  };
  for (const Case& k : cases) {
    float colour[4] = {9.0f, 9.0f, 9.0f, 0.25f};
    m->SetColorByBtlColorPattern(colour, k.row, k.pattern);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(colour[i], k.colour[i], 1e-5f) << k.row << " " << k.pattern << " " << i;
  }
  m->SetColorByBtlColorPattern(nullptr, 5, 2);
}
