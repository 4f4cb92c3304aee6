// Random creation requests, pack paths, deletions, side moves and fading
// through the unit root, then a bounded number of frames: the lists stay
// consistent (every unit found by its id and on its side's list), the
// creation cost stays within the budget, and tear-down leaves nothing.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "battle/core/tables/tables.h"
#include "battle/unit/unit_registry.h"
#include "battle/unit/unit_root.h"
#include "engine/task.h"
#include "fuzz/fuzz_input.h"
#include "tools/btl_pack_writer.h"
#include "tools/unit_table_writer.h"

namespace {

// Runs the unit root through creation requests, pack loads, deletions, side moves, colour updates
// and frames, in an order the input chooses. The tables are loaded once per process, while the
// root is created and deleted in each run. After every operation CheckLists compares the
// registry's views of the units with each other and checks the remaining cost. The run then goes
// through the root's tear-down sequence and expects no units or packs to be left.
void Check(bool ok) {
  if (!ok) std::abort();
}

tools::BtlRec Emst(uint32_t id, int32_t sizeClass) {
  tools::BtlRec r(328);
  r.U32(28, id).Text(12, "FUZZBS").Text(20, "").Text(32, "").Text(232, "").Text(248, "").I32(0x70, sizeClass);
  return r;
}

void LoadTables() {
  TaskSystemInit();
  // Static, so the buffers handed to the two Load calls stay alive after this function returns.
  static std::vector<tools::Bytes> keep;
  keep.push_back(tools::WriteBtlMember({{"FUZZBS", tools::WriteUnitParamSet({})}}));
  BTL::CKz5BtlFileBS::Load(keep.back().data(), keep.back().size());
  keep.push_back(
      tools::WriteBtlMember({{"ALL", tools::WriteBtlSet("Z5BTEMST", tools::BtlShape::kStrings,
                                                        {Emst(100, 0), Emst(101, 1), Emst(102, 2), Emst(103, 3)})}}));
  BTL::CKz5BtlFileEMST::Load(keep.back().data(), keep.back().size());
}

// The side counts must add up to the total, so a unit missing from its side's list, or left on two
// lists after a move, shows as a difference. The walk by index then looks each unit up by its own
// id, which also catches two units sharing one id.
void CheckLists(BTL::CBtlUnitRoot* root) {
  Check(root->GetRemainderCost() >= 0 && root->GetRemainderCost() <= BTL::kUnitCostBudget);
  Check(BTL::GetUnitCount() <= BTL::kMaxUnits);
  int32_t sides = 0;
  for (int32_t s = 0; s < BTL::kUnitSides; ++s) sides += BTL::GetSideUnitCount(s);
  Check(sides == BTL::GetUnitCount());
  for (int32_t i = 0; i < BTL::GetUnitCount(); ++i) {
    BTL::CBtlUnitBase* u = BTL::GetUnitByIndex(i);
    Check(u && u->GetUnitId() >= BTL::kFirstUnitId && u->GetUnitId() <= BTL::kLastUnitId);
    Check(BTL::GetUnitById(u->GetUnitId()) == u);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The comma expression runs LoadTables in the initializer of a static, so it happens on the
  // first input and not again.
  static bool loaded = (LoadTables(), true);
  (void)loaded;
  BTL::CBtlUnitRoot* root = BTL::CBtlUnitRoot::Create();
  fuzz::FuzzInput in{data, size};
  int frames = 0;
  // The bound counts frames, not operations; the other operations are limited by the input, as
  // each takes at least one byte.
  while (in.size > 0 && frames < 64) {
    switch (in.Byte() % 6) {
      case 0: {
        BTL::UnitCreateRequest r;
        // Ids run from 98 to 105, while the table has records for 100 to 103, so half of them ask
        // for a character without one.
        r.charaId = 98 + in.Byte() % 8;
        r.side = int32_t(in.Byte() % 6) - 1;
        // The cost runs from -2 to 17, so zero and negative costs are requested too.
        r.cost = int32_t(in.Byte() % 20) - 2;
        r.position = {float(in.Int() % 5000), 0.0f, float(in.Int() % 5000)};
        r.startGuard = in.Byte() & 1;
        root->CreateCharaRequest(r);
        break;
      }
      case 1: {
        char path[96] = {};
        const size_t n = in.Byte() % sizeof path;
        // n is at most 95, so at most 94 characters are written and the zeroed array keeps its
        // terminator. An n of 0 or 1 gives an empty path.
        for (size_t i = 0; i + 1 < n && in.size > 0; ++i) path[i] = char(in.Byte());
        root->LoadRequestCharaPack(path);
        if (in.Byte() & 1) root->UnregisterCharaPack(path);
        break;
      }
      case 2: root->DeleteUnit(BTL::kFirstUnitId + in.Byte() % 110); break;
      case 3:
        // The lookup gives null for an id that no unit holds, and the operation is then skipped.
        if (BTL::CBtlUnitBase* u = BTL::GetUnitById(BTL::kFirstUnitId + in.Byte() % 100)) u->SetSide(in.Byte() % 5);
        break;
      case 4:
        if (BTL::CBtlUnitBase* u = BTL::GetUnitById(BTL::kFirstUnitId + in.Byte() % 100)) {
          const float clear[4] = {1, 1, 1, 0};
          u->SetParam158(1);
          u->SetParam93(0, clear);
          u->UpdateMainColour();
        }
        break;
      default:
        root->Prepare();
        root->Update();
        ++frames;
        break;
    }
    CheckLists(root);
  }
  root->BeginTearDown();
  // Tear-down may need several polls; the loop stops at the first that reports completion, and ten
  // is the limit. The check below then fails if units or packs remain.
  for (int i = 0; i < 10 && !root->PollTearDown(); ++i) {
  }
  Check(BTL::GetUnitCount() == 0 && root->GetCharaPackCount() == 0);
  root->EndTearDown();
  delete root;
  return 0;
}
