// The field event commands (party-model detach work, persons, script
// flags, shops, snowboard buffers, site names, talk targets, save points,
// doors, scripted moves and moving past people, ladders, drag blocks,
// footmarks, the action-icon position, the ring shot, macro cameras)
// on random arguments: the input picks a host (CScript or DREMA) and a run
// of calls whose slots hold random integers, small person ids, pointers
// into, before and after the script's data area, handles of that area,
// stale handles and native memory nobody opened. Nothing outside the
// memory the calling script knows may change. Characters of persons 1-3
// exist for every input; queue 1 runs a few frames after the calls, and
// everything the calls made is undone.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/memory.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/event/action_icons.h"
#include "field/event/chara_moves.h"
#include "field/event/doors.h"
#include "field/event/drag_blocks.h"
#include "field/event/event_system.h"
#include "field/event/footmarks.h"
#include "field/event/ladders.h"
#include "field/event/macro_camera.h"
#include "field/event/party_models.h"
#include "field/event/person_script_commands.h"
#include "field/event/ring_shot.h"
#include "field/event/save_points.h"
#include "field/event/shop_data.h"
#include "field/event/site_name.h"
#include "field/event/snowboard.h"
#include "field/event/talk_targets.h"
#include "fuzz/script_hosts_fuzz.h"
#include "gfx/model/chara_object.h"
#include "gfx/render/named_camera.h"

namespace {

struct Hosts : fuzz::ScriptHosts {
  std::vector<int> ids;
  Hosts() {
    MainHeapInit();
    TaskSystemInit();
    RegisterPartyModelCommands();
    RegisterPersonScriptCommands();
    RegisterShopCommands();
    RegisterSnowBoardCommands();
    RegisterSiteNameCommands();
    RegisterTalkTargetCommands();
    RegisterSavePointCommands();
    RegisterDoorCommands();
    RegisterCharaMoveCommands();
    RegisterLadderCommands();
    RegisterActInfoCommands();
    RegisterRingShotCommands();
    RegisterDragBlockCommands();
    RegisterFootmarkCommands();
    RegisterMacroCameraCommands();
    InitTalkTargets();
    InitFootmarkTable();
    ids = fuzz::RegisteredCommands();
  }
};

constexpr int kSlots = 6;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Hosts s;
  InitCharaPool();
  CameraPoolInit();
  InitMacroCameras();
  uint64_t field = 0;
  AcquireCamera(&field, "FieldCamera");
  gCurrentFieldCamera = field;
  for (int32_t person = 1; person <= 3; ++person) {
    CharaHandle h = 0;
    CreateChara(&h, person);
  }
  fuzz::RunCalls(s, data, size, 1 + 5 * kSlots, kSlots,
                 [](const uint8_t* r, const fuzz::CallMemory& mem, uint64_t* args) {
                   fuzz::FillSlots(r, mem, args, kSlots, 8);
                   return s.ids[r[0] % s.ids.size()];
                 });
  for (int frame = 0; frame < 3; ++frame) TaskRunQueue(1);
  StopSetModelPCTask();
  ClearDetachWork();
  ClearPcModelRegistry();
  GetShopData()->Clear();
  GetShopNameInfo()->Hide();
  ResetSiteNames();
  ReleaseTalkTargets();
  ReleaseSavePoints();
  ReleaseDoors();
  ReleaseLadders();
  ResetCharaMoves();
  ClearMoveOnNpc();
  ReleaseDragObjects();
  ReleaseFieldEffects();
  StopSorcererRingShot(false);
  RestoreFieldCameraAfterMacro();
  SetSystemFlagForce(kFlagControlLock, 0);
  InitCharaPool();
  CHECK(CountDetachWork() == 0 && !IsSetModelPCBusy());
  CHECK(GetTalkTargets().count == 0 && GetDoors().count == 0 && GetLadders().count == 0 && GetCharaMoves().count == 0 &&
        GetDragBlocks().count == 0 && CountFootmarkCharas() == 0 && GetMoveOnNpcList().count == 0);
  for (int32_t i = 0; i < kMacroCameraSlots; ++i) CHECK(GetMacroCameraHandle(i) == 0);
  CHECK(!IsMacroCameraActive());
  return 0;
}
