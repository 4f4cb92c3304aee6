// The battle commands on random arguments inside a battle: the input picks a
// host (CScript or DREMA) and a run of calls of the registered battle
// commands whose slots hold random integers, unit ids (0x7FFFFFFF among
// them), pointers into, before and after the script's data area, handles of
// that area, stale handles and native memory nobody opened. Nothing outside
// the memory the calling script knows may change. Bit 1 of the first byte
// sets system flag 2 (a battle running); the HUD manager, camera task and
// stage the presentation commands drive are made anew for each input, and
// so is the effect manager (rows 10-12 with data, ports that know both
// units).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "battle/action/battle_commands.h"
#include "battle/action/table_commands.h"
#include "battle/core/main_root.h"
#include "battle/core/stage/stage_task.h"
#include "battle/core/test_scheduler.h"
#include "battle/present/effect_test_world.h"
#include "battle/unit/unit_base.h"
#include "battle/present/camera_task.h"
#include "battle/present/hud/hud_manager.h"
#include "battle/unit/unit_registry.h"
#include "engine/sysflag.h"
#include "gfx/render/named_camera.h"
#include "fuzz/script_hosts_fuzz.h"
#include "script/command_table.h"

namespace {

struct Hosts : fuzz::ScriptHosts {
  std::vector<int> ids;
  BTL::CTaskSystem system;
  BTL::CBtlUnitBase units[2];
  BTL::CBtlMainRoot* root = nullptr;
  BTL::CTask* shown[3] = {};
  Hosts() {
    BTL::EnsureTestScheduler();
    CameraPoolInit();
    BTL::RegisterBattleCommands();
    BTL::RegisterBattleTableCommands();
    ids = fuzz::RegisteredCommands();
    // Starting a battle builds the whole battle environment: the end-to-end
    // runs cover it.
    std::erase(ids, script::CommandId("enemy_encount"));
    BTL::CTask* top = new BTL::CTask(&system);
    root = new ("BTL_MAIN", "CBtlMainRoot") BTL::CBtlMainRoot(top);
    BTL::SetBtlMainRoot(root);
    for (int i = 0; i < 2; ++i) {
      units[i].ResetStatus();
      units[i].SetUnitId(9000 + i);
      units[i].StoreSide(1 + i);
      BTL::RegisterUnitChara(&units[i]);
    }
    BTL::UnitCharaHooks hooks;
    hooks.focusUnitId = [] { return int32_t(9000); };
    BTL::SetUnitCharaHooks(hooks);
    effects.units.units[9000] = {};
    effects.units.units[9001] = {};
  }
  effect_test::World effects;
  // A fresh manager for each input, so effects and their lists never pile up.
  void ResetEffects() {
    delete effects.m;
    effects.port.objects.clear();
    effects.m = new BTL::CBtlEffectManagerTask(nullptr, &effects.env);
    effects.m->SetObjectPort(&effects.port);
    effects.m->SetUnitPort(&effects.units);
  }
  // A fresh HUD manager, camera task and stage.
  void RemakePresentation() {
    for (BTL::CTask*& t : shown) delete t;
    using R = BTL::CBtlMainRoot;
    shown[0] = new ("BTL_2D", "CBtl2DManagerTask") BTL::CBtl2DManagerTask(root->GetGroup(R::k2D));
    BTL::CreateCameraTask();
    shown[1] = BTL::GetCameraTask();
    shown[2] = new ("BTL_BG", "CBtlBgTask") BTL::CBtlBgTask(root->GetGroup(R::kStage));
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Hosts s;
  s.RemakePresentation();
  s.ResetEffects();
  SetSystemFlag(kFlagBattle, size > 0 && (data[0] & 2) != 0 ? 1 : 0);
  fuzz::RunCalls(s, data, size, 21, 4, [](const uint8_t* r, const fuzz::CallMemory& m, uint64_t* args) {
    // The own kind: a unit id (0x7FFFFFFF among them).
    fuzz::FillSlots(r, m, args, 4, 20, [](uint32_t v) { return (v & 1) ? 0x7FFFFFFFu : 9000 + v % 4; });
    return s.ids[r[0] % s.ids.size()];
  });
  return 0;
}
