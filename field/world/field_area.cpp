// Field areas, area weather, field enemies and "FieldArea".
#include "field/world/field_area.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/bytes.h"
#include "engine/crt.h"
#include "engine/file/load_file.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/event/screen_fade.h"
#include "field/map/encounter_barrier.h"
#include "field/map/field_chara_pack.h"
#include "field/map/field_data_view.h"
#include "field/map/field_system.h"
#include "field/map/map_change.h"
#include "field/map/map_work.h"
#include "field/map/scenario.h"
#include "field/map/script_context.h"
#include "field/map/symbol_encounter.h"
#include "field/map/world_blocks.h"
#include "field/map/weather.h"
#include "field/npc/npc_system.h"
#include "field/world/field_mode.h"
#include "field/world/field_vehicles.h"
#include "field/world/symbol_models.h"
#include "field/world/world_flags.h"
#include "game/save/save_image.h"
#include "game/state/game_data.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/chara_release.h"
#include "gfx/model/collision/shape_world.h"
#include "gfx/render/named_camera.h"
#include "menu/book/menu_tables.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"
#include "ui/text/string_dic.h"

namespace field::world {
namespace {

// Width of one stored weather name, terminator included, so a name holds at most 15 characters.
// The save block uses the same stride, so changing it moves every saved name.
constexpr size_t kNameSize = 16;
// Byte offset of the random-weather switch in the save block. The names take 96 * 16 = 1536 bytes
// from offset 0, so the switch lies clear of them.
constexpr size_t kSwitchAt = 1792;

// The state shared by the area task, the commands and the save callback. Only the weather names
// and the random switch are saved.
struct AreaState {
  uint32_t ground[3] = {};
  int32_t current = 0;
  int32_t frames = 0;
  int32_t groupFrames = 0;
  uint64_t lastSpawn = 0;
  char weather[kFieldAreaCount][kNameSize] = {};
  uint32_t randomWeather = 0;
  // Kept here rather than on the stack because the main script is handed its address and reads it
  // there.
  SpawnRequest spawn;
  char name[128] = {};
  TaskHandle task = 0;
  int32_t destroyTasks = 0;
};
AreaState gArea;

// Each row ends at its first 0, which also keeps area 0 out of every group. An area may stand in
// several rows: 30 is in the first two, so it shares a group with both 41 and 28, although 41 and
// 28 share none.
constexpr int32_t kGroups[10][16] = {{30, 31, 38, 39, 40, 41, 42, 43},
                                     {28, 30, 31, 39, 40},
                                     {14, 16, 17, 18, 20, 21},
                                     {24},
                                     {61, 62, 64},
                                     {65, 66, 67, 69, 70, 73},
                                     {53, 54, 55},
                                     {48, 49, 50, 51},
                                     {2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
                                     {1}};

// One rule: for the means of travel in `means`, while the scenario counter is in [first, end), the
// bits of `result` are blocked. A nonzero `flag` also requires that scenario flag to equal
// `value`.
struct TravelRow {
  uint32_t result, means, first, end;
  int32_t flag, value;
};
constexpr TravelRow kTravel[8] = {{0x2, 0x5, 2510010, 9999999, 0, 0},  {0x100, 0x2, 1000000, 9999999, 1886, 0},
                                  {0x4, 0x1, 1000000, 3600060, 0, 0},  {0x8, 0x1, 1000000, 3600060, 0, 0},
                                  {0x10, 0x1, 1000000, 3600060, 0, 0}, {0x20, 0x1, 1000000, 9999999, 1801, 0},
                                  {0xC0, 0x1, 1000000, 3600060, 0, 0}, {0x80, 0x1, 1000000, 9999999, 1923, 0}};

bool Flag(int f) { return GetSystemFlag(f); }
// Flags are packed eight to a byte, lowest bit first: flag 1886 is byte 235, bit 6.
bool ScenarioBit(int32_t flag) { return (ScenarioFlagBits()[flag / 8] >> (flag % 8)) & 1; }
uint64_t Now() { return uint64_t(TaskQueueGetFrameCount(1)); }

bool InGroup(const int32_t* group, int32_t area) {
  for (int k = 0; k < 16 && group[k] != 0; ++k)
    if (group[k] == area) return true;
  return false;
}

// The groups are compared before `current` is overwritten, since the test needs the area being
// left. The entering frame itself is not counted, so both counts can read 0 until the next frame
// in the area.
void EnterArea(int32_t area) {
  gArea.frames = 0;
  if (!AreasShareGroup(gArea.current, area)) gArea.groupFrames = 0;
  gArea.current = area;
}

void TaskWorkFieldArea(TaskHandle) { FieldAreaStep(); }

struct DestroyTask {
  uint64_t chara;
};
// The task owns its DestroyTask record and frees it in the same run that kills the task. The
// counter goes down here and up where the task is created, so the two must stay paired.
void TaskWorkDestroyEnemy(TaskHandle self) {
  auto* d = static_cast<DestroyTask*>(TaskGetUserData(&self));
  bool done = d == nullptr;
  if (d) DestroyEnemyStep(&d->chara, &done);
  if (done) {
    delete d;
    TaskKill(&self);
    --gArea.destroyTasks;
  }
}

void ReleaseEnemy(uint64_t chara) {
  ReleaseNpcByChara(chara);
  UnregisterCharaEncounter(chara);
  ReleaseChara(&chara, true);
}

// The ground hit under a point of the map under the party.
bool ProbeGround(const Vec3& at, CollisionHit* hit) {
  uint64_t map = GetMapHandle(0);
  if (map == 0) map = FindMapAtPosition(at.x, at.y, at.z);
  ShapeWorld* world = map ? MapGetEnvironment(map) : nullptr;
  if (world == nullptr) world = GetDefaultEnvironment();
  // The query starts 100 units above the point, so that ground slightly higher than the
  // character's origin can still be found.
  const Vec3 probe{at.x, at.y + 100.0f, at.z};
  float height = 0.0f;
  return world != nullptr && QueryGroundHit(&height, world, &probe, hit, 0, 0);
}

// A weather fixed for the area goes before the field data's rows. Nothing is chosen while a
// cross-fade is running, so a change in progress is not restarted on the next frame.
void ApplyWeather() {
  if (!GetFieldDataView().FindProgressSettings(ScenarioCounter()) || IsWeatherCrossFading() ||
      !Flag(kFlagGameRunning) || Flag(kFlagMiniGame))
    return;
  char chosen[kNameSize + 160] = {};
  const char* fixed = GetAreaWeather(gArea.current);
  if (fixed && fixed[0] != '\0') {
    // This runs every frame, so a fixed weather that is already showing must end the step here, or
    // it would be faded in again and again.
    if (std::strcmp(fixed, GetWeatherName()) == 0) return;
    std::snprintf(chosen, sizeof chosen, "%s", fixed);
  } else if (GetFieldDataView().CheckWeather(chosen, sizeof chosen, ScenarioCounter(), gArea.current,
                                             GetWeatherName())) {
    return;
  }
  if (chosen[0] == '\0') return;
  // Behind a nearly opaque screen fade the weather switches at once; otherwise it blends over 2
  // seconds.
  CrossFadeWeather(chosen, GetFadeAlpha() > 0.9f ? 0.0f : 2.0f);
}

// Removal comes first, then a chain of early returns, each of which puts spawning off to a later
// frame. Without settings for the area kind, neither is done.
void Enemies() {
  const auto kind = GetFieldDataView().GetAreaKindSettings(GetPlayerFieldAreaKind());
  const auto settings = kind ? GetFieldDataView().GetSpawnSettings(kind->spawnIndex) : std::nullopt;
  if (!settings) return;
  Vec3 me{0, 0, 0};
  if (!GetCharaPosition(&FocusCharaHandle, &me, -1)) return;
  // Removal: at most one enemy a frame.
  const bool restFaded = IsCampRunning() && GetFadeAlpha() >= 1.0f;
  EncounterSymbolIterator it;
  for (it.Begin(kSymbolChara); !it.IsEnd(); it.Next()) {
    const uint64_t chara = it.GetHandle();
    bool remove = restFaded || Flag(kFlagRiding);
    if (!remove) {
      float age = 0.0f;
      Vec3 at{0, 0, 0};
      // An enemy younger than 1.0 is spared the distance test. One whose age can't be read is not
      // treated as young.
      const bool young = GetEncounterSymbolAge(chara, &age) && age < 1.0f;
      if (!young && GetCharaPosition(&chara, &at, -1)) {
        const float dx = at.x - me.x, dy = at.y - me.y, dz = at.z - me.z;
        remove = std::sqrt(dx * dx + dy * dy + dz * dz) >= settings->removeDistance;
      }
    }
    if (!remove) continue;
    DebugPrintf("world map: field enemy %d leaves\n", int(GetCharaPersonId(&chara)));
    // The enemy is unregistered before it fades: the symbol count drops at once and later frames
    // don't pick it again, while the character itself lives on for the fade task.
    ReleaseNpcByChara(chara);
    UnregisterCharaEncounter(chara);
    TaskHandle task = 0;
    // The record passes to the task only if the task is created; otherwise it is freed here.
    auto* d = new DestroyTask{chara};
    if (TaskCreate(&task, 1, TaskWorkDestroyEnemy, 128, d, "TaskWorkDestroyEnemy"))
      ++gArea.destroyTasks;
    else
      delete d;
    // Besides keeping to one a frame, this leaves the loop before the iterator is advanced past an
    // entry that was just unregistered.
    break;
  }
  // Spawning.
  const int32_t limit = settings->liveLimit + (IsBottleActive(2) ? 2 : 0);
  if (GetEncounterSymbolCount() >= limit || !SpawnIntervalPassed(Now(), settings->interval)) return;
  if (IsFieldCharaPackLoading(0) || IsEncounterSymbolLoading() || IsEncounterSymbolReleasePending()) return;
  if (IsCameraShakeStarting() || CameraGetShake(gCurrentFieldCamera) != 0.0f || IsFading()) return;
  if (Flag(kFlagSaveInfoBusy) || Flag(kFlagControlLock) || Flag(kFlagSpawnHold) || Flag(kFlagRiding)) return;
  if (IsMapChangeRequested() || GetDefaultEnvironment() == nullptr || gMainScript == nullptr) return;
  const CharaObject* self = GetCharaObject(&FocusCharaHandle);
  const float heading = self ? self->yaw : 0.0f;
  const float distance = DrawSpawnDistance(settings->minDistance, settings->maxDistance);
  // The yaw is in radians and the draw works in degrees, hence the conversion there and back.
  const float bearing = DrawSpawnBearing(heading * 57.29578f, settings->bearingSpread) * 0.017453292f;
  // Bearing 0 points along +z and 90 degrees along +x: a distance of 100 at 90 degrees gives me.x
  // + 100 with z unchanged.
  const Vec3 candidate{me.x + distance * std::sin(bearing), me.y, me.z + distance * std::cos(bearing)};
  // The mask for travel on foot, since riding has already returned above. It goes into the ray
  // query as its second mask.
  const uint32_t travel = GetTravelBlockMask(-1);
  // Casts a vertical segment from 300 above the point to 300 below it. The hit is cleared first
  // because the second cast reuses the same record.
  auto cast = [&](const Vec3& p, CollisionHit* hit) {
    SegmentQuery q;
    q.start = Vec3{p.x, p.y + 300.0f, p.z};
    q.end = Vec3{p.x, p.y - 300.0f, p.z};
    q.maskA = 0x4000000;
    q.maskB = travel;
    *hit = CollisionHit{};
    ShapeWorld::RayCast(GetDefaultEnvironment(), q, hit);
    return hit->hit != 0;
  };
  CollisionHit hit{};
  // If there is no ground at the drawn point, the followed character's own position is tried
  // before giving up for this frame.
  if (!cast(candidate, &hit) && !cast(me, &hit)) return;
  if (FindMapByGround(hit.ownerValue) == 0) return;
  const Vec3 point{hit.origin.x + hit.move.x, hit.origin.y + hit.move.y, hit.origin.z + hit.move.z};
  CharaIterator ci;
  for (CharaIterator::Begin(&ci, 0); !CharaIterator::IsEnd(&ci); CharaIterator::Next(&ci)) {
    const CharaObject* o = ci.current;
    if (o == nullptr) continue;
    const float dx = o->position.x - point.x, dy = o->position.y - point.y, dz = o->position.z - point.z;
    // The gap is measured from the character's edge: with radius 50 and clearance 100, a centre
    // nearer than 150 rejects the point.
    if (std::sqrt(dx * dx + dy * dy + dz * dz) - o->radius - settings->clearance < 0.0f) return;
  }
  if (gArea.current == 0) return;
  // The coordinates are cut toward zero to whole units: -1737.9 is sent as -1737.
  PostSpawnRequest(gArea.current, int32_t(point.x), int32_t(point.y), int32_t(point.z));
}

}  // namespace

void FieldAreaInit() {
  // A second call keeps a living task, so the step never runs twice a frame.
  if (!TaskIsAlive(&gArea.task)) TaskCreate(&gArea.task, 1, TaskWorkFieldArea, 128, nullptr, "TaskWorkFieldArea");
  std::memset(gArea.ground, 0, sizeof gArea.ground);
  gArea.current = 0;
  std::memset(gArea.weather, 0, sizeof gArea.weather);
  gArea.randomWeather = 0;
  gArea.lastSpawn = Now();
  RegisterSaveBlock("FieldArea", FieldAreaSaveCallback, kFieldAreaBlockSize, 128, 0);
}
bool IsFieldAreaTaskAlive() { return TaskIsAlive(&gArea.task); }

int32_t GetFieldAreaNumber() { return gArea.current; }
int32_t GetFieldAreaValue(int32_t index) { return index == 0 ? gArea.frames : index == 1 ? gArea.groupFrames : 0; }
void SetFieldArea(int32_t area) {
  if (area != gArea.current) EnterArea(area);
}
// Example: after 5 counted frames in area 30, moving to 41 keeps the group count at 5 and the next
// frame makes it 6; moving to 14 resets it to 0.
void NoteGroundArea(int32_t area) {
  if (area == gArea.current) {
    ++gArea.frames;
    ++gArea.groupFrames;
  } else {
    EnterArea(area);
  }
}
// An area in no row shares a group with nothing, not even itself: (12, 12) gives false.
bool AreasShareGroup(int32_t a, int32_t b) {
  for (const auto& g : kGroups)
    if (InGroup(g, a) && InGroup(g, b)) return true;
  return false;
}
void SetAreaWeatherRandom(bool on) { gArea.randomWeather = on ? 1 : 0; }
bool IsAreaWeatherRandom() { return gArea.randomWeather != 0; }

// Picks a new random weather and switches to it without a blend. Returns true only if one was
// picked; a fixed area weather or a clear switch leaves everything as it was.
bool RecheckAreaWeather() {
  const char* fixed = GetAreaWeather(gArea.current);
  if ((fixed && fixed[0] != '\0') || gArea.randomWeather == 0) return false;
  char name[160] = {};
  if (!GetFieldDataView().PickRandomWeather(name, sizeof name, ScenarioCounter(), gArea.current)) return false;
  CrossFadeWeather(name, 0.0f);
  SetDriftIceVariant(-1);
  return true;
}

int32_t GetPlayerFieldAreaKind() { return int32_t((GetCharaParamInt(&FocusCharaHandle, 1) >> 24) & 0xF); }

uint32_t GetTravelBlockMask(int32_t means) {
  const uint32_t counter = ScenarioCounter();
  // Means -1, 0 and 1 become bits 0x1, 0x2 and 0x4, so a row with means 0x5 applies on foot and to
  // vehicle 1.
  const uint32_t bit = 1u << uint32_t(means + 1);
  uint32_t out = 0;
  for (const TravelRow& r : kTravel) {
    if (!(r.means & bit) || counter < r.first || counter >= r.end) continue;
    // With value 0 a row holds only while its flag is clear. At counter 3600060 on foot, flags
    // 1801 and 1923 both clear give 0x2 | 0x20 | 0x80 = 0xA2; setting both leaves 0x2.
    if (r.flag != 0 && int32_t(ScenarioBit(r.flag)) != r.value) continue;
    out |= r.result;
  }
  if (means == 1 && GetVehicleState(1) == 1) out |= 0x1;
  return out;
}

void SetAreaWeather(int32_t area, const char* name) {
  if (area < 0 || area >= kFieldAreaCount) return;
  std::snprintf(gArea.weather[area], kNameSize, "%s", name ? name : "");
}
// Never returns null. For a valid area the pointer leads into the live table, so its text changes
// with the next SetAreaWeather or load.
const char* GetAreaWeather(int32_t area) {
  if (area < 0 || area >= kFieldAreaCount) return "";
  return gArea.weather[area];
}
const char* GetFieldAreaName() { return gArea.name; }
void ClearFieldAreaName() { gArea.name[0] = '\0'; }
const SpawnRequest& GetSpawnRequest() { return gArea.spawn; }
void PostSpawnRequest(int32_t area, int32_t x, int32_t y, int32_t z) {
  if (gMainScript == nullptr) return;
  gArea.spawn = SpawnRequest{area, x, y, z};
  DebugPrintf("world map: spawn point in area %d at (%d, %d, %d)\n", int(area), int(x), int(y), int(z));
  // The handler is given the record's address: it reads it there.
  gMainScript->RegisterReadOnlyBlock(&gArea.spawn, sizeof gArea.spawn);
  RaiseScenarioInterrupt(kInterruptSpawnPoint, &gArea.spawn);
  // The interval runs from the request, whatever the script then does with it.
  gArea.lastSpawn = Now();
}
uint64_t GetLastSpawnFrame() { return gArea.lastSpawn; }
void SetLastSpawnFrame(uint64_t frame) { gArea.lastSpawn = frame; }
bool SpawnIntervalPassed(uint64_t frame, int32_t interval) {
  // A negative interval always passes, and is tested first because the unsigned cast would turn it
  // into a huge number.
  return interval < 0 || frame > gArea.lastSpawn + uint64_t(interval);
}

float DrawSpawnDistance(float minimum, float maximum) {
  const float range = std::trunc(maximum - minimum);
  // Written as a negated comparison so that NaN also returns the minimum, along with ranges below
  // 1 that would make the modulus zero or negative. For 100 to 300 the draw gives whole steps from
  // 100 to 299.
  if (!(range >= 1.0f) || range > 2147483647.0f) return minimum;
  return float(engine::rand() % int32_t(range)) + minimum;
}
float DrawSpawnBearing(float heading, float spread) {
  const float s = std::trunc(spread);
  if (!(s >= 1.0f) || s > 2147483647.0f) return heading;
  // Centres the draw on the heading: a spread of 60 draws 0 to 59 and gives offsets from -30 to
  // +29.
  return heading + (float(engine::rand() % int32_t(s)) - spread * 0.5f);
}

// The area is settled first, because the collision mask, weather and enemies that follow depend on
// this frame's position and area. The weather is also applied off the world map, with the last
// area known.
void FieldAreaStep() {
  const bool world = Flag(kFlagWorldMap);
  if (world && Flag(kFlagMapLoading)) {
    // Every field enemy goes at once while a map loads.
    for (int32_t guard = 0; guard < kMaxEncounterSymbols; ++guard) {
      // A fresh iterator is begun on each pass because the release changes the list being walked;
      // the guard bounds the loop.
      EncounterSymbolIterator it;
      it.Begin(kSymbolChara);
      if (it.IsEnd()) break;
      ReleaseEnemy(it.GetHandle());
    }
  }
  if (Flag(kFlagSaveInfoBusy) || Flag(kFlagBattle) || Flag(kFlagPaused) || IsMainProgramStartup()) return;
  Vec3 at{0, 0, 0};
  if (!GetCharaPosition(&FocusCharaHandle, &at, -1)) return;
  if (world) {
    CollisionHit hit{};
    // If no ground is hit, the area stays as it was and its counts stand still for this frame.
    if (ProbeGround(at, &hit)) {
      gArea.ground[0] = uint32_t(hit.groupA);
      gArea.ground[1] = uint32_t(hit.groupB);
      gArea.ground[2] = uint32_t(hit.attribute);
      NoteGroundArea(int32_t(gArea.ground[0]));
    }
    // World map places are numbered 41 above the areas: area 5 marks and looks up place 46.
    GetGameData().SetWorldMapBit(gArea.current + 41);
    const CWorldData* data = GetWorldData();
    const uint8_t* record = data ? data->Find(gArea.current + 41) : nullptr;
    const char* text = record ? GetTextById(base::LoadU32LE(record + 4)) : nullptr;
    char name[sizeof gArea.name];
    std::snprintf(name, sizeof name, "%s", text ? text : "");
    if (std::strcmp(name, gArea.name) != 0) DebugPrintf("world map: area %d named \"%s\"\n", gArea.current, name);
    std::memcpy(gArea.name, name, sizeof name);
  }
  if (Flag(kFlagFieldControllable) && world) {
    const int32_t ridden = GetRiddenVehicle();
    SetCharaCollisionMask(&FocusCharaHandle, 1, GetTravelBlockMask(ridden));
  }
  ApplyWeather();
  if (world) Enemies();
}

void DestroyEnemyStep(uint64_t* chara, bool* done) {
  if (!Flag(kFlagWorldMap) || Flag(kFlagBattle) || !IsCharaValid(chara)) {
    *done = true;
    return;
  }
  // Saving and pausing hold the fade where it is; the task lives on and resumes.
  if (Flag(kFlagSaveInfoBusy) || Flag(kFlagPaused)) return;
  CharaObject* o = GetCharaObject(chara);
  if (o == nullptr) {
    *done = true;
    return;
  }
  // From full opacity the fade takes about 20 frames, and the character is released in the step
  // that reaches zero.
  o->fadeAlpha -= 0.05f;
  if (o->fadeAlpha <= 0.0f) {
    ReleaseChara(chara, false);
    *done = true;
  }
}
int32_t CountDestroyEnemyTasks() { return gArea.destroyTasks; }

// Operation 1 loads, 0 resets and 2 saves; a load without data falls through to the reset. Other
// operations change nothing, and the result is true in every case.
bool FieldAreaSaveCallback(int32_t op, const SaveBlockEntry*, void* data, uint32_t size, uint64_t) {
  auto* b = static_cast<uint8_t*>(data);
  switch (op) {
    case 1:
      if (b != nullptr) {
        // Each stored name is read within its 16 bytes.
        for (int32_t i = 0; i < kFieldAreaCount; ++i) {
          const size_t at = size_t(i) * kNameSize;
          // A short block loads as many whole names as it holds: with 100 bytes, areas 0 to 5 are
          // read and area 6, which would end at 112, is cleared.
          if (at + kNameSize > size) {
            gArea.weather[i][0] = '\0';
            continue;
          }
          std::memcpy(gArea.weather[i], b + at, kNameSize);
          gArea.weather[i][kNameSize - 1] = '\0';
        }
        gArea.randomWeather = size >= kSwitchAt + 4 ? base::LoadU32LE(b + kSwitchAt) : 0;
        break;
      }
      [[fallthrough]];
    case 0:
      std::memset(gArea.weather, 0, sizeof gArea.weather);
      gArea.randomWeather = 0;
      break;
    case 2:
      // A buffer smaller than the full block is left untouched. The bytes between the names and
      // the switch are not written here.
      if (b != nullptr && size >= kFieldAreaBlockSize) {
        std::memcpy(b, gArea.weather, sizeof gArea.weather);
        base::StoreU32LE(b + kSwitchAt, gArea.randomWeather);
      }
      break;
    default: break;
  }
  return true;
}

namespace {
using script::commands::FloatArg;
using script::commands::IntArg;
using script::commands::TextArg;

// Shared by both weather commands. A fixed area weather makes them do nothing, and "random"
// ignores `seconds` because the recheck always switches at once.
void SetWeather(const char* name, float seconds) {
  const char* fixed = GetAreaWeather(gArea.current);
  if (fixed && fixed[0] != '\0') return;
  if (name != nullptr && std::strcmp(name, "random") == 0) {
    RecheckAreaWeather();
    return;
  }
  CrossFadeWeather(name, seconds);
}
uint64_t CmdSetWeather(ScriptCall* c) {
  SetWeather(TextArg(c, 0), 0.0f);
  return 0;
}
uint64_t CmdSetWeatherEx(ScriptCall* c) {
  SetWeather(TextArg(c, 0), FloatArg(c, 1));
  return 0;
}
uint64_t CmdGetWeather(ScriptCall* c) { return script::commands::TextResult(c, GetWeatherName()); }
uint64_t CmdSetAreaWeather(ScriptCall* c) {
  SetAreaWeather(IntArg(c, 0), TextArg(c, 1));
  return 0;
}
}  // namespace

void RegisterFieldAreaCommands() {
  script::RegisterCommand(46, CmdSetWeather);
  script::RegisterCommand(47, CmdGetWeather);
  script::RegisterCommand(317, CmdSetAreaWeather);
  script::RegisterCommand(566, CmdSetWeatherEx);
}

}  // namespace field::world
