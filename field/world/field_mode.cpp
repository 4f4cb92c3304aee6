// Field-mode set-up, the world map's start and end, the rest sequence and
// "Camp".
#include "field/world/field_mode.h"

#include <cstring>

#include "base/bytes.h"
#include "engine/file/load_file.h"
#include "engine/memory.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/event/screen_fade.h"
#include "field/map/field_data_view.h"
#include "field/map/map_change.h"
#include "field/map/scenario.h"
#include "field/map/script_context.h"
#include "field/map/world_blocks.h"
#include "field/object/treasure_boxes.h"
#include "field/world/field_area.h"
#include "field/world/field_camera.h"
#include "field/world/field_gadgets.h"
#include "field/world/field_vehicles.h"
#include "field/world/navi_window.h"
#include "field/world/symbol_models.h"
#include "field/world/vsi_gauge.h"
#include "field/world/world_explore.h"
#include "field/world/world_flags.h"
#include "field/world/world_navi.h"
#include "game/save/save_image.h"
#include "game/state/game_data.h"
#include "gfx/model/chara_object.h"
#include "sound/game/script_se.h"

namespace field::world {
namespace {

// Drives the world map's field mode and the rest. Set-up loads the settings file into a buffer
// held by gMode and binds the data view to it; start and end then open and close the map's parts
// in nearly opposite order. A rest is a small state machine: StartCamp takes the control lock and
// creates a task, CampStep moves gRest on at each run, and the last state gives the lock back and
// ends the task. Of all this state, the save block keeps just the rest count.
constexpr const char* kJingle = "SEL_KZ5_SYS_INN";
// Seconds taken off the rest timer per run, one sixtieth: a wait of 3 s lasts about 180 runs.
constexpr float kFrame = 0.016666668f;

// State 1 is a shared wait that moves on to next once the timer runs out, so a whole rest goes 3,
// 1, 5, 1, 4, 1, 2, 0. State 0 means that no rest runs.
struct RestState {
  int32_t state = 0;
  int32_t next = 0;
  float timer = 0.0f;
  int32_t amount = 0;
  uint32_t count = 0;
  TaskHandle task = 0;
};
RestState gRest;

struct ModeState {
  void* settings = nullptr;
  bool partsOpen = false;
};
ModeState gMode;

bool Flag(int f) { return GetSystemFlag(f); }
bool ScenarioBit(int32_t byte, int32_t bit) { return (ScenarioFlagBits()[byte] >> bit) & 1; }

void TaskWorkCamp(TaskHandle) { CampStep(); }

void EndTask() {
  TaskKill(&gRest.task);
  gRest.task = 0;
}

}  // namespace

void FieldModeInit() {
  SetDriftIceVariant(0);
  gMode.partsOpen = false;
  FieldCameraInit();
  FieldAreaInit();
  FieldGadgetsInit();
  FieldVehiclesInit();
  FieldInformationInit();
  RegisterCampSaveBlock();
  RegisterWorldCommands();
  // The view was bound to the old settings buffer, so it must let go before that buffer is freed.
  GetFieldDataView().Unbind();
  MemFree(gMode.settings);
  gMode.settings = nullptr;
  uint32_t size = 0;
  auto file = LoadFileWithReason("map/fieldsettings.dat", &size, false, false);
  if (!file) {
    DebugPrintf("map/fieldsettings.dat: %s\n", file.error().ToString().c_str());
    return;
  }
  gMode.settings = *file;
  if (!GetFieldDataView().Bind(gMode.settings, size)) {
    DebugPrintf("map/fieldsettings.dat: not a field data file (magic \"KZ5FLDD\" or header missing)\n");
    return;
  }
  // The roaming gadgets' places come from the routes just bound: a game
  // saved before any reset holds them as a new game does.
  ResetFieldGadgets();
}

void FieldModeStart() {
  FieldInformationStart();
  FieldCameraStart();
  FieldGadgetsStart();
  // The hidden source gadgets that give the world map's search points their
  // sparkles.
  CreateWorldSearchGadgets();
  // Guards against a second start without an end between: the navi is opened once and closed once.
  if (!gMode.partsOpen) {
    gMode.partsOpen = true;
    OpenWorldNavi();
  }
  EncounterSymbolsStart();
}

void FieldModeEnd() {
  EncounterSymbolsStop();
  if (gMode.partsOpen) {
    gMode.partsOpen = false;
    CloseWorldNavi();
  }
  FieldGadgetsStop();
  FieldCameraStop();
  FieldInformationStop();
  FieldVehiclesEnd();
}
bool IsWorldMapPartsOpen() { return gMode.partsOpen; }

void StartCamp(int32_t percent) {
  if (gRest.state != 0) return;
  gRest.amount = percent;
  gRest.state = 3;
  // The lock is taken together with a new task, which pairs it with the single release in state 2.
  if (!TaskIsAlive(&gRest.task)) {
    TaskCreate(&gRest.task, 1, TaskWorkCamp, 129, nullptr, "TaskWorkCamp");
    SetSystemFlag(kFlagControlLock, 1);
    const uint64_t player = GetPlayerCharaHandle();
    if (CharaObject* o = GetCharaObject(&player)) o->velocity = Vec3{0, 0, 0};
  }
}

// The camp flag the rest item set stands while the rest runs: its end
// clears it, so that the next rest item may be used.
void StopCamp() {
  EndTask();
  if (gRest.state != 0) GetGameData().data.campFlag = 0;
  gRest.state = 0;
}
bool IsCampRunning() { return gRest.state != 0 && TaskIsAlive(&gRest.task); }
uint32_t GetRestCount() { return gRest.count; }
int32_t GetRestState() { return gRest.state; }
int32_t GetLastCampPercent() { return gRest.amount; }

// The second test overrides the first: when both hold, the result is 2805. That one needs a
// counter of 2420010 or more and all eight listed members in the party; member 2 is not asked for.
int32_t GetRestEventId() {
  int32_t id = 0;
  if (Flag(kFlagRiding)) return id;
  if (ScenarioBit(216, 3) && !ScenarioBit(216, 4)) {
    int32_t visited = 0;
    CountWorldNaviEntries(&visited, nullptr, nullptr);
    id = visited >= 37 ? 1732 : 0;
  }
  if (ScenarioCounter() > 2420009 && !ScenarioBit(350, 6)) {
    const CGameData& g = GetGameData();
    bool all = true;
    for (int32_t m : {1, 3, 4, 5, 6, 7, 8, 9}) all = all && g.IsInParty(m);
    if (all) id = 2805;
  }
  return id;
}

void CampStep() {
  if (Flag(kFlagPaused) || Flag(kFlagBattle) || Flag(kFlagNoAutoResume)) return;
  switch (gRest.state) {
    case 3:
      StartFadeOut(3.0f, 0xFF000000u);
      gRest.timer = 3.0f;
      gRest.next = 5;
      gRest.state = 1;
      SetDevelopState(GetFieldAreaNumber(), 1);
      // Event 2805 starts without the jingle, which is why state 4 does not wait for it there
      // either.
      if (GetRestEventId() != 2805) PlaySe2DOneShot(kJingle, 95.0f, 0.0f, 0);
      ++gRest.count;
      DebugPrintf("rest: begun, recovery %d %%, fading out over 3 s, rest %u\n", gRest.amount, gRest.count);
      return;
    case 1:
      gRest.timer -= kFrame;
      if (gRest.timer <= 0.0f) gRest.state = gRest.next;
      return;
    case 5:
      GetGameData().RecoverParty(gRest.amount);
      DebugPrintf("rest: the party recovered by %d %%\n", gRest.amount);
      RecheckAreaWeather();
      gRest.timer = 2.0f;
      gRest.next = 4;
      gRest.state = 1;
      return;
    case 4: {
      const int32_t id = GetRestEventId();
      // Stays in this state, with the screen still dark, until the jingle has played out.
      if (id != 2805 && IsSeLabelPlaying(kJingle)) return;
      if (id != 0) {
        uint8_t* g = ScenarioGlobalArea();
        // The event number and the focus character's place and yaw are written to the script's
        // global area before the map change is requested, so that they are there when "evet00"
        // runs.
        base::StoreU16LE(g + 1162, uint16_t(id));
        const CharaObject* o = GetCharaObject(&FocusCharaHandle);
        const Vec3 at = o ? o->position : Vec3{0, 0, 0};
        base::StoreF32LE(g + 1256, at.x);
        base::StoreF32LE(g + 1260, at.y);
        base::StoreF32LE(g + 1264, at.z);
        base::StoreF32LE(g + 1268, o ? o->yaw : 0.0f);
        ChangeMap("evet00", 0.0f, 0.0f, 0.0f, 0.0f);
      }
      DebugPrintf("rest: event %d, fading in over 2 s\n", id);
      StartFadeIn(2.0f);
      gRest.timer = 1.0f;
      gRest.next = 2;
      gRest.state = 1;
      return;
    }
    case 2:
      SetSystemFlag(kFlagControlLock, 0);
      GetGameData().data.campFlag = 0;
      DebugPrintf("rest: ended\n");
      gRest.state = 0;
      EndTask();
      return;
    // A task that finds no known state, such as 0, ends itself.
    default: EndTask(); return;
  }
}

bool CampSaveCallback(int32_t op, const SaveBlockEntry*, void* data, uint32_t size, uint64_t) {
  auto* b = static_cast<uint8_t*>(data);
  switch (op) {
    case 0: gRest.count = 0; break;
    // A block shorter than four bytes counts as no rests instead of being read past its end.
    case 1: gRest.count = (b != nullptr && size >= 4) ? base::LoadU32LE(b) : 0; break;
    case 2:
      if (b != nullptr && size >= 4) base::StoreU32LE(b, gRest.count);
      break;
    default: break;
  }
  return true;
}

void RegisterCampSaveBlock() {
  gRest = RestState{};
  RegisterSaveBlock("Camp", CampSaveCallback, 256, 128, 0);
}

void RegisterWorldCommands() {
  RegisterFieldAreaCommands();
  RegisterFieldCameraCommands();
  RegisterFieldVehicleCommands();
  RegisterWorldExploreCommands();
  RegisterVsiGaugeCommands();
}

}  // namespace field::world
