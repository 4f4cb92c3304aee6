// Arbitrary bytes as a battle parameter block (its callback slot left
// empty, as every writer but the field leaves it) followed by main-state
// commands, end and menu requests, each followed by battle frames of a main
// root with its flow; the clocks and gauges must stay in their bounds.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "battle/core/battle_system.h"
#include "battle/core/main_root.h"
#include "battle/core/test_scheduler.h"
#include "engine/sysflag.h"

namespace {

struct Reader {
  const uint8_t* p;
  size_t n;
  uint8_t Byte() { return n ? (--n, *p++) : 0; }
  int32_t Word() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(Byte()) << (8 * i);
    return int32_t(v);
  }
  float Float() {
    const int32_t w = Word();
    float f;
    std::memcpy(&f, &w, 4);
    return f;
  }
};

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckBounds(const BTL::CBtlMainState& s) {
  Check(s.GetBattleTime() >= 0 && s.GetBattleTime() <= BTL::kBattleClockMax);
  Check(s.GetStateFrames() >= 0 && s.GetStateFrames() <= BTL::kBattleClockMax);
  Check(s.GetFrame() >= 0 && s.GetFrame() < BTL::kBattleClockMax);
  Check(s.GetEscapeGauge() >= 0.0f && s.GetEscapeGauge() <= 300.0f);
  Check(s.GetEnemyOverLimitsPoint() >= 0.0f && s.GetEnemyOverLimitsPoint() <= 400.0f);
  for (int i = 0; i < 4; ++i) Check(s.GetTimeStop(i) >= 0 && s.GetTimeStop(i) <= BTL::kBattleClockMax);
}

// One input over a main root; the root's event runner and hit manager
// tasks live in the scheduler, whose queues then drop the killed tasks.
void RunInput(const uint8_t* data, size_t size);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  BTL::EnsureTestScheduler();
  RunInput(data, size);
  TaskRunQueue(1);
  TaskRunQueue(5);
  return 0;
}

namespace {

void RunInput(const uint8_t* data, size_t size) {
  Reader in{data, size};
  uint8_t* block = BTL::BattleParam();
  for (size_t i = 0; i < BTL::kBattleParamSize; ++i) block[i] = in.Byte();
  BTL::SetAfterBattleCallback(nullptr);
  for (int i = 0; i < kSystemFlagCount; ++i) SetSystemFlag(i, 0);
  BTL::CTaskSystem system;
  BTL::CTask* top = new BTL::CTask(&system);
  auto* root = new ("BTL_MAIN", "CBtlMainRoot") BTL::CBtlMainRoot(top);
  if (!root) return;
  BTL::SetBtlMainRoot(root);
  root->SetBattleRunning(true);
  root->SetStartUpFinished(true);
  BTL::CBtlMainState& s = root->State();
  for (int step = 0; step < 64 && in.n; ++step) {
    const uint8_t op = in.Byte();
    switch (op % 12) {
      case 0: s.SetTimeStop(in.Word(), in.Word()); break;
      case 1: s.AddTimeStop(in.Word(), in.Word()); break;
      case 2: s.SetCounter(in.Word(), in.Word()); break;
      case 3: s.AddCounter(in.Word(), in.Word()); break;
      case 4: s.ResetEscapeStep(in.Float()); break;
      case 5: s.AddEnemyOverLimitsPoint(in.Float()); break;
      case 6: s.SetBattleTime(in.Word()); break;
      case 7: s.SetMysticSuspendAct(in.Byte() & 1); break;
      case 8: root->Exec().RequestEnd(in.Word(), in.Word()); break;
      case 9: {
        BTL::BtlMenuRequest r;
        r.kind = in.Word();
        r.count = uint32_t(in.Word());
        for (int32_t& v : r.values) v = in.Word();
        BTL::RequestBtlMenu(&root->Menu(), r);
        break;
      }
      case 10: SetSystemFlag(in.Byte() % 40, in.Byte() & 1); break;
      default: s.ResetEscape(in.Byte() & 1); break;
    }
    const int frames = in.Byte() % 8;
    for (int f = 0; f < frames; ++f) root->Prepare();
    CheckBounds(s);
  }
  BTL::SetBtlMainRoot(nullptr);
}

}  // namespace
