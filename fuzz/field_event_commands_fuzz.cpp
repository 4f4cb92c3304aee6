// The field event commands (party-model detach work, persons, script
// flags, shops, snowboard buffers, site names, talk targets, save points,
// doors, scripted moves and moving past people, ladders, drag blocks,
// footmarks, the action-icon position, the ring shot, macro cameras)
// on random arguments: the input picks a host (CScript or DREMA) and a run
// of calls whose slots hold random integers, small person ids, pointers
// into, before and after the script's data area, handles of that area,
// stale handles and native memory nobody opened. Nothing outside the
// memory the calling script knows may change. Characters of persons 1-3
// exist for every input, the first is the player, and 69 effect objects of
// groups 1-3 stand for gadgets (drag blocks come from them; the table holds
// 64). A call's last byte may step queue 1 before it, and queue 1 runs a
// few frames after the calls. With bits 1 and 2 of the first byte the
// character pool is crowded: one table (bits 3-4: talk targets, footmarks,
// moves, the move-past list) takes every other character the pool holds
// (three short of its size), two of those then go (their entries stay until
// a task notices) and persons 1 and 2 get a second character each, so the
// calls drive the table past capacity.
// Everything the calls made is undone.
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
#include "field/map/scenario.h"
#include "field/object/effect_objects.h"
#include "fuzz/script_hosts_fuzz.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_release.h"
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
    InitCharaMoves();
    EffectObjectPoolReset();
    ids = fuzz::RegisteredCommands();
  }
};

constexpr int kSlots = 6;
constexpr size_t kRecord = 1 + 5 * kSlots + 1;
constexpr int32_t kGadgets = 69, kFillerPerson = 9;

// Fills one table with characters of another person as far as the pool
// goes, then lets two of them go and gives persons 1 and 2 a second
// character each.
void Crowd(int table) {
  std::vector<CharaHandle> fillers;
  for (CharaHandle h = 0; CreateChara(&h, kFillerPerson); h = 0) fillers.push_back(h);
  const Vec3 far{5000, 0, 5000};
  for (int32_t i = 0; i < int32_t(fillers.size()); ++i) {
    const CharaHandle h = fillers[size_t(i)];
    switch (table) {
      case 0: RegisterTalkTarget(h, 30, 1.0f, 0, 0); break;
      case 1: AddFootmarkChara(h); break;
      case 2: StartCharaMove(h, &far, 1, 10, false, nullptr, 0); break;
      default: AddMoveOnNpc(h); break;
    }
  }
  for (size_t k = 0; k < 2 && k < fillers.size(); ++k) ReleaseChara(&fillers[k], true);
  for (int32_t person = 1; person <= 2; ++person) {
    CharaHandle h = 0;
    CreateChara(&h, person);
  }
}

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
    if (person == 1) SetPlayerCharaHandle(h);
  }
  for (int32_t k = 0; k < kGadgets; ++k) {
    EffectArg arg{};
    arg.matrix.m[0][0] = arg.matrix.m[1][1] = arg.matrix.m[2][2] = arg.matrix.m[3][3] = 1;
    arg.matrix.m[3][0] = float(k % 9) * 60.0f;
    arg.matrix.m[3][2] = float(k / 9) * 60.0f;
    uint64_t h = 0;
    if (CreateEffectObject(&h, &arg, kEffectKeepResources)) EffectObjectSetGroup(h, 1 + k % 3);
  }
  if (size > 0 && (data[0] & 6) == 6) Crowd((data[0] >> 3) & 3);
  fuzz::RunCalls(s, data, size, kRecord, kSlots, [](const uint8_t* r, const fuzz::CallMemory& mem, uint64_t* args) {
    if (r[kRecord - 1] & 1) TaskRunQueue(1);
    fuzz::FillSlots(r, mem, args, kSlots, 8);
    return s.ids[r[0] % s.ids.size()];
  });
  CHECK(GetTalkTargets().count <= kTalkTargetsMax && CountFootmarkCharas() <= kFootmarkCharas &&
        GetCharaMoves().count <= kCharaMovesMax && GetMoveOnNpcList().count <= kCharaMovesMax &&
        GetDragBlocks().count <= kDragBlocksMax && GetDoors().count <= kDoorsMax && GetLadders().count <= kLaddersMax);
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
  SetPlayerCharaHandle(0);
  EffectObjectReleaseAll();
  TaskRunQueue(1);
  CHECK(EffectObjectCountLive() == 0);
  InitCharaPool();
  CHECK(CountDetachWork() == 0 && !IsSetModelPCBusy());
  CHECK(GetTalkTargets().count == 0 && GetDoors().count == 0 && GetLadders().count == 0 && GetCharaMoves().count == 0 &&
        GetDragBlocks().count == 0 && CountFootmarkCharas() == 0 && GetMoveOnNpcList().count == 0);
  for (int32_t i = 0; i < kMacroCameraSlots; ++i) CHECK(GetMacroCameraHandle(i) == 0);
  CHECK(!IsMacroCameraActive());
  return 0;
}
