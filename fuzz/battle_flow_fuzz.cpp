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
#include "fuzz/fuzz_input.h"

namespace {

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
  fuzz::FuzzInput in{data, size};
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
  for (int step = 0; step < 64 && in.size; ++step) {
    const uint8_t op = in.Byte();
    switch (op % 12) {
      case 0: s.SetTimeStop(in.Take<int32_t>(), in.Take<int32_t>()); break;
      case 1: s.AddTimeStop(in.Take<int32_t>(), in.Take<int32_t>()); break;
      case 2: s.SetCounter(in.Take<int32_t>(), in.Take<int32_t>()); break;
      case 3: s.AddCounter(in.Take<int32_t>(), in.Take<int32_t>()); break;
      case 4: s.ResetEscapeStep(in.Take<float>()); break;
      case 5: s.AddEnemyOverLimitsPoint(in.Take<float>()); break;
      case 6: s.SetBattleTime(in.Take<int32_t>()); break;
      case 7: s.SetMysticSuspendAct(in.Byte() & 1); break;
      case 8: root->Exec().RequestEnd(in.Take<int32_t>(), in.Take<int32_t>()); break;
      case 9: {
        BTL::BtlMenuRequest r;
        r.kind = in.Take<int32_t>();
        r.count = uint32_t(in.Take<int32_t>());
        for (int32_t& v : r.values) v = in.Take<int32_t>();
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
