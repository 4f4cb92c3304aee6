// A seeded battle driven by a scripted request stream gives the same state
// and action number for every unit in every frame on every run, so a state
// that reads data nobody set, or a generator nobody seeded, shows as a
// difference between two runs. Each run makes its units in storage filled
// with its own byte pattern first, so a field that neither the constructor
// nor Setup sets differs between the runs.
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <set>
#include <vector>

#include "battle/unit/states/mixed_requests.h"
#include "battle/unit/states/state_test_support.h"
#include "engine/math.h"
#include "engine/task.h"

namespace {

constexpr int32_t kFrames = 400;
constexpr int32_t kArtes[] = {100, 101, 102, 104};

struct Sample {
  int32_t frame, unit, state, action;
  bool operator==(const Sample&) const = default;
};

struct UnitDeleter {
  void operator()(BTL::CBtlUnitBase* u) const {
    u->~CBtlUnitBase();
    ::operator delete (u, std::align_val_t{alignof(BTL::CBtlUnitBase)});
  }
};
using UnitPtr = std::unique_ptr<BTL::CBtlUnitBase, UnitDeleter>;

UnitPtr MakeUnitOver(uint8_t fill) {
  void* p = ::operator new (sizeof(BTL::CBtlUnitBase), std::align_val_t{alignof(BTL::CBtlUnitBase)});
  std::memset(p, fill, sizeof(BTL::CBtlUnitBase));
  return UnitPtr(::new (p) BTL::CBtlUnitBase());
}

void LoadArtes() {
  std::vector<tools::ArtsRow> rows;
  for (const int32_t id : kArtes) {
    tools::ArtsRow r;
    r.id = id;
    r.kind = id - 100;  // a base arte, two spells, a special arte
    r.learners = {1, 2, 3};
    r.rangeA = 300;
    rows.push_back(r);
  }
  ASSERT_TRUE(unit_test::LoadAll<BTL::CKz5BtlFileMA>(tools::WriteArtsSet(rows)));
}

// Three party units and four enemies standing in a row, driven `kFrames`
// frames by the request stream of `seed`; every unit's (state, action)
// after every frame.
std::vector<Sample> Replay(uint32_t seed, uint8_t fill) {
  std::vector<Sample> out;
  state_test::Stage stage;
  LoadArtes();
  RandSeed(seed);
  std::vector<UnitPtr> units;
  for (int32_t i = 0; i < 7; ++i) {
    const bool party = i < 3;
    units.push_back(MakeUnitOver(fill));
    BTL::CBtlUnitBase* u = units.back().get();
    u->Setup();
    // A unit made while the task queue is full has no tasks, and nothing
    // runs its arte scripts: the states would then differ by test order.
    for (int32_t t = 0; t < 5; ++t) EXPECT_NE(u->GetTaskHandle(t), 0u) << "unit " << i << " task " << t;
    u->SetUnitId(9000 + i);
    u->StoreSide(party ? 1 : 2);
    u->GetStatus()->SetCharaId(party ? i + 1 : 100 + i);
    u->GetStatus()->SetBaseMaxHp(1000);
    u->GetStatus()->SetBaseMaxTp(100);
    u->GetStatus()->Recompute(false, false);
    u->GetStatus()->SetHp(1000);
    u->GetStatus()->SetTp(100);
    u->SetSupported(1);
    u->SetPosition({float(i) * 120.0f - 360.0f, 0.0f, party ? -200.0f : 200.0f});
    u->SetBounds({-30, 0, -30}, {30, 150, 30});
    EXPECT_TRUE(BTL::RegisterUnitChara(u));
    state_test::Stage::Enter(u, 1);
  }
  BTL::MixedRequests requests(seed, kArtes, int32_t(std::size(kArtes)));
  for (int32_t f = 0; f < kFrames; ++f) {
    stage.state.AdvanceFrame(1);
    for (size_t i = 0; i < units.size(); ++i) requests.Drive(units[i].get(), int32_t(i));
    for (const UnitPtr& u : units) u->Tick();
    TaskRunQueue(1);  // the units' five tasks
    for (const UnitPtr& u : units) out.push_back({f, u->GetUnitId(), u->GetStateIndex(), u->GetActionState()});
  }
  BTL::ClearUnitRegistry();
  units.clear();
  TaskRunQueue(1);  // reaps the units' killed tasks
  return out;
}

TEST(UnitStatesDeterminism, TheSameSeedGivesTheSameStatesInTheSameFrames) {
  const std::vector<Sample> first = Replay(59, 0x00);
  const std::vector<Sample> second = Replay(59, 0xA5);
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) {
    const Sample& a = first[i];
    const Sample& b = second[i];
    ASSERT_EQ(a, b) << "frame " << a.frame << " unit " << a.unit << ": state " << a.state << " action " << a.action
                    << " against state " << b.state << " action " << b.action;
  }
  // The stream keeps the units busy: a run that stood still would compare
  // equal whatever the states did.
  std::set<int32_t> states;
  for (const Sample& s : first) states.insert(s.state);
  EXPECT_GE(states.size(), 6u);
  // And it is the stream that decides: another seed gives other states.
  EXPECT_NE(Replay(60, 0x00), first);
}

}  // namespace
