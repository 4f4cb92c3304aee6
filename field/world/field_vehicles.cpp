// The world map's vehicles, their task, riding on and off, and "FieldCar".
#include "field/world/field_vehicles.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/bytes.h"
#include "engine/file/load_file.h"
#include "engine/frame.h"
#include "engine/sysflag.h"
#include "field/event/action_icons.h"
#include "field/event/footmarks.h"
#include "field/event/macro_camera.h"
#include "field/event/screen_fade.h"
#include "field/map/field_chara_pack.h"
#include "field/map/field_data_view.h"
#include "field/map/field_system.h"
#include "field/map/map_cache.h"
#include "field/map/map_change.h"
#include "field/map/scenario.h"
#include "field/map/scope.h"
#include "field/map/script_context.h"
#include "field/object/chara_pack_effect.h"
#include "field/object/effect_objects.h"
#include "field/world/field_area.h"
#include "field/world/field_camera.h"
#include "field/world/field_gadgets.h"
#include "field/world/world_flags.h"
#include "field/world/world_input.h"
#include "game/save/save_image.h"
#include "game/state/config_data.h"
#include "game/state/game_data.h"
#include "gfx/model/chara_model_set.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/chara_release.h"
#include "gfx/model/collision/shape_world.h"
#include "gfx/render/named_camera.h"
#include "input/bindings/action_table.h"
#include "input/input.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"
#include "sound/game/se_pool.h"

namespace field::world {
namespace {

// Keeps the two vehicles of the world map, 0 in the air and 1 the ship, in the one shared record
// gCar. FieldCarStep runs as a lasting task: it places or removes the ship, starts requested
// rides, copies the characters' places into the records, steers the ridden vehicle and updates
// wake and sound. A change of vehicle goes through RequestRide, which takes the control lock and
// creates a short delayed task; RideOnStep or RideOffStep then does the switch and gives the lock
// back. FocusCharaHandle decides which vehicle is steered, while gCar.current picks the sound and
// the ship's placement.
constexpr float kPi = 3.1415927f;
constexpr float kDegrees = 0.017453292f;
constexpr float kShipKeepDistance = 45000.0f;
constexpr float kShipPlaceDistance = 40000.0f;
// Lies just beyond the keep distance, so passing it to ShipPlacement removes a placed ship and
// never creates one.
constexpr float kShipFar = 45100.0f;
constexpr int32_t kIconBoard = 10, kIconGetOff = 9;

// current is the ridden vehicle and pending the one asked for by SelectVehicle, both -1 for none.
// lockStamp holds the control lock count right after a change took its own lock. restore says that
// vehicle 0 goes back to restorePosition when its character is released. getOff is the storage
// behind the pointer FindGetOffPoint returns.
struct VehicleState {
  FieldVehicle vehicles[2];
  int32_t current = -1;
  int32_t pending = -1;
  bool changeRunning = false;
  int32_t lockStamp = 0;
  TaskHandle rideTask = 0;
  bool moving = false;
  bool restore = false;
  Vec3 restorePosition{0, 0, 0};
  Vec3 getOff{0, 0, 0};
  int32_t getOffFlag = 0;
  RideEventRecord event;
  int32_t wakeCountdown = 0;
  uint64_t wake = 0;
  uint64_t movingWake = 0;
  SePool* sound = nullptr;
  char label[64] = {};
  uint16_t playId = 0;
  float volume = 0.0f;
  TaskHandle task = 0;
};
VehicleState gCar;

bool PadReadable() {
  PadState pad;
  return FillPadState(GetActivePlayerSlot(), &pad);
}
bool (*gPadReadable)() = PadReadable;

bool Flag(int f) { return GetSystemFlag(f); }
bool Valid(int32_t i) { return i == 0 || i == 1; }
FieldVehicle& V(int32_t i) { return gCar.vehicles[i]; }
bool Alive(uint64_t chara) { return chara != 0 && IsCharaValid(&chara); }

// Without a settings record the default-constructed values are used, so callers need no check of
// their own.
FieldVehicleSettings Settings(int32_t i) {
  return GetFieldDataView().GetVehicleSettings(i).value_or(FieldVehicleSettings{});
}

void SetFieldCameraByName(const char* name) {
  const uint64_t c = FindCamera(nullptr, name);
  if (c != 0) gCurrentFieldCamera = c;
}

// Flags are packed eight to a byte, lowest bit first: flag 1886 is byte 235, bit 6.
void SetScenarioBit(int32_t flag, bool on) {
  uint8_t& b = ScenarioFlagBits()[flag / 8];
  const uint8_t bit = uint8_t(1u << (flag % 8));
  b = on ? uint8_t(b | bit) : uint8_t(b & ~bit);
}

// Setting the yaw target to the current yaw also ends a turn in progress; RequestRide refuses to
// let the rider off while the two differ.
void StopChara(uint64_t chara) {
  if (CharaObject* o = GetCharaObject(&chara)) {
    o->velocity = Vec3{0, 0, 0};
    o->acceleration = Vec3{0, 0, 0};
    o->yawTarget = o->yaw;
  }
}

void TaskWorkFieldCar(TaskHandle) { FieldCarStep(); }
void TaskWorkRideOn(TaskHandle self) { RideOnStep(static_cast<FieldVehicle*>(TaskGetUserData(&self)), self); }
void TaskWorkRideOff(TaskHandle self) { RideOffStep(static_cast<FieldVehicle*>(TaskGetUserData(&self)), self); }

// The scope's user data is the vehicle index that CreateVehicleChara stored there, so one callback
// serves both vehicles.
bool ScopeCallback(ScopeHandle scope, ScopeEvent* event) {
  return event == nullptr || VehicleScopeAct(event->code, ScopeGetUserData(scope));
}

void ReleaseScope(FieldVehicle& v) {
  if (v.scope != 0) ScopeRelease(&v.scope);
  v.scope = 0;
}

// The flag is raised while a mini game runs and lowered when vehicle 0's character is created, so
// a vehicle moved for a mini game returns to its earlier place.
void RestoreVehicle0() {
  if (gCar.restore) V(0).position = gCar.restorePosition;
}

// Start values of both vehicles. Assigning a fresh record also drops the character and scope
// handles without releasing what they name, so this belongs to set-up, before either exists.
void ResetStarts() {
  FieldVehicle& a = V(0);
  a = FieldVehicle{};
  a.number = 0;
  a.position = Vec3{-400, 200, -400};
  a.model = "OSK_M005";
  a.camera = "FieldCamera_sky";
  a.scale = 0.12f;
  a.modelValue = 800.0f;
  FieldVehicle& b = V(1);
  b = FieldVehicle{};
  b.number = 1;
  b.position = Vec3{-2340, 0, -900};
  b.model = "SHI_F010";
  b.camera = "FieldCamera_ocean";
  b.scale = 1.0f;
  b.modelValue = 1000.0f;
}

// The wake interval last logged (0 none).
int32_t gLoggedWakeInterval = 0;

void ReleaseWake() {
  if (gCar.movingWake != 0) {
    EffectObjectRelease(&gCar.movingWake, false);
    DebugPrintf("world map: the ship's moving wake F_SHI_RIPPLE01 released\n");
  }
  gCar.movingWake = 0;
}

// Places the ship's wake effects (step 3 of the vehicle task).
void ShipWake() {
  FieldVehicle& ship = V(1);
  if (!Alive(ship.chara) || Flag(kFlagPaused)) return;
  const bool riding = gCar.current == 1;
  const int32_t interval = riding ? 15 : 70;
  const float values[2] = {riding ? 2.0f : 3.0f, riding ? 1.5f : 0.4f};
  EffectArg arg;
  InitEffectParams(&arg);
  // Half a turn is added so that the wake points away from the heading: at heading 0 it is turned
  // by pi.
  MtxRotationY(&arg.matrix, ship.heading + kPi);
  arg.matrix.m[3][0] = ship.position.x;
  arg.matrix.m[3][1] = ship.position.y + 5.0f;
  arg.matrix.m[3][2] = ship.position.z;
  arg.speed = values[0];
  arg.userFactor = values[1];
  if (gCar.wakeCountdown > 0) {
    --gCar.wakeCountdown;
  } else {
    uint64_t wake = 0;
    const bool made = CreateEffectFromCharaPackMember(&wake, "F_SHI_RIPPLE00", &arg);
    if (made) EffectObjectSetGroup(wake, 20000);
    // Logs a change of interval or a failure, not each placement. A failure stores 0, which
    // matches neither 15 nor 70, so the next success is logged as well.
    if (interval != gLoggedWakeInterval || !made)
      DebugPrintf("world map: the ship's wake F_SHI_RIPPLE00 %s at (%.0f, %.0f, %.0f), every %d frames\n",
                  made ? "placed" : "not made", double(ship.position.x), double(ship.position.y + 5.0f),
                  double(ship.position.z), int(interval));
    gLoggedWakeInterval = made ? interval : 0;
    gCar.wakeCountdown = interval;
  }
  const CharaObject* o = GetCharaObject(&ship.chara);
  // Besides the ground test, the speed must exceed 10, so a ship that is almost at rest drops its
  // moving wake.
  const bool moves = o && (GetCharaParamInt(&ship.chara, 1) & 1) && Vec3Length(&o->velocity) > 10.0f;
  if (!moves) {
    ReleaseWake();
    return;
  }
  // The effect may have ended by itself; its stale handle is cleared before a new one is made.
  if (!EffectObjectIsActive(gCar.movingWake)) {
    gCar.movingWake = 0;
    if (CreateEffectFromCharaPackMember(&gCar.movingWake, "F_SHI_RIPPLE01", &arg)) {
      EffectObjectSetGroup(gCar.movingWake, 20000);
      DebugPrintf("world map: the ship's moving wake F_SHI_RIPPLE01 started at (%.0f, %.0f, %.0f)\n",
                  double(ship.position.x), double(ship.position.y + 5.0f), double(ship.position.z));
    }
  } else if (EffectObjectRecord* r = EffectObjectGet(gCar.movingWake)) {
    // A live effect is not recreated but has its matrix rewritten, which keeps it under the moving
    // ship.
    r->arg.matrix = arg.matrix;
  }
}

// Chooses the loop by the ridden vehicle and restarts playback just when the label changes. The
// ship's label depends on the moving wake, so ShipWake has to run first in the same step. With no
// vehicle the label is empty, which stops the old sound and starts none.
void TravelSound() {
  const char* label = "";
  if (gCar.current == 0)
    label = "SEL_KZ5_FLD_BASE_OSKAN00";
  else if (gCar.current == 1)
    label = EffectObjectIsActive(gCar.movingWake) ? "SEL_KZ5_FLD_BASE_SHIP01" : "SEL_KZ5_FLD_BASE_SHIP00";
  if (gCar.sound == nullptr) return;
  if (std::strcmp(label, gCar.label) != 0) {
    if (gCar.playId != 0) gCar.sound->Stop(gCar.playId, 128);
    gCar.playId = 0;
    // A new loop begins silent and is raised step by step below, so switching between the ship's
    // two loops fades in from 0 again.
    gCar.volume = 0.0f;
    std::snprintf(gCar.label, sizeof gCar.label, "%s", label);
    if (label[0] != '\0') gCar.playId = gCar.sound->Play(label, 0, 0.0f, 0.0f, 0, 0, 0);
  }
  if (gCar.label[0] != '\0') {
    gCar.volume = TravelVolumeStep(gCar.volume, gCar.moving);
    if (gCar.playId != 0) gCar.sound->SetVolume(gCar.playId, gCar.volume, 128);
  }
  gCar.sound->Update();
}

// The yaw of the camera's view direction on the ground plane, measured from +z towards +x. Without
// a view it is atan2(0, 1), that is 0.
float ChangeYaw() {
  CameraView view;
  if (!CameraGetViewBlock(gCurrentFieldCamera, &view)) return std::atan2(0.0f, 1.0f);
  return std::atan2(view.look[0] - view.eye[0], view.look[2] - view.eye[2]);
}

// The ground under a point: the hit's three words and its height; false
// without a map below or a ground that belongs to no live map.
bool GroundUnder(const Vec3& at, CollisionHit* hit, float* height) {
  const uint64_t map = FindMapAtPosition(at.x, at.y, at.z);
  ShapeWorld* world = map ? MapGetEnvironment(map) : nullptr;
  // The map's own collision world comes first; the default one stands in when there is no map at
  // the point or the map has none. The height is written on success alone.
  if (world == nullptr) world = GetDefaultEnvironment();
  if (world == nullptr) return false;
  float h = 0.0f;
  if (!QueryGroundHit(&h, world, &at, hit, 0, 0)) return false;
  if (height) *height = h;
  return true;
}

}  // namespace

// Replaces the test for a readable pad; a null pointer brings the standard one back.
void SetVehiclePadSource(bool (*readable)()) { gPadReadable = readable ? readable : PadReadable; }

// Returns -1 to remove the ship, 1 to create it and 0 to leave it. The gap between the two
// distances keeps it from flickering at the border: at 42000 a placed ship stays and an absent one
// stays away, while 39999 creates it and 45001 removes it.
int32_t ShipPlacement(float d, bool placed) {
  if (placed && d > kShipKeepDistance) return -1;
  if (!placed && d < kShipPlaceDistance) return 1;
  return 0;
}

// Rises faster than it falls: silence reaches full volume in about 30 steps of moving, and full
// volume dies away in about 120 steps of standing. The result is held within 0 to 100.
float TravelVolumeStep(float volume, bool moving) {
  volume += moving ? 3.3333333f : -0.8333333f;
  return volume < 0.0f ? 0.0f : volume > 100.0f ? 100.0f : volume;
}

void FieldVehiclesInit() {
  ResetStarts();
  gCar.current = gCar.pending = -1;
  gCar.changeRunning = false;
  gCar.rideTask = 0;
  gCar.moving = false;
  gCar.label[0] = '\0';
  gCar.playId = 0;
  gCar.volume = 0.0f;
  // The pool is static and is initialised on the first call alone; later calls find the pointer
  // set.
  if (gCar.sound == nullptr) {
    static SePool pool;
    pool.Init(1);
    gCar.sound = &pool;
  }
  // The task is not ended by FieldVehiclesEnd. It stays alive off the world map, where
  // FieldCarStep returns early, so a repeated set-up must not create a second one.
  if (!TaskIsAlive(&gCar.task)) TaskCreate(&gCar.task, 1, TaskWorkFieldCar, 101, nullptr, "TaskWorkFieldCar");
  RegisterSaveBlock("FieldCar", FieldCarSaveCallback, 256, 128, 0);
}

void FieldVehiclesEnd() {
  // The focus goes back to the player before the vehicles are released below; otherwise it would
  // still name a released character.
  if (Flag(kFlagRiding)) {
    SetSystemFlag(kFlagRiding, 0);
    FocusCharaHandle = GetPlayerCharaHandle();
  }
  gCar.current = -1;
  TaskKill(&gCar.rideTask);
  gCar.rideTask = 0;
  gCar.changeRunning = false;
  if (gCar.sound && gCar.playId != 0) gCar.sound->Stop(gCar.playId, 0);
  gCar.playId = 0;
  gCar.label[0] = '\0';
  ReleaseWake();
  for (int32_t i = 0; i < 2; ++i) {
    if (V(i).chara != 0) ReleaseChara(&V(i).chara, true);
    V(i).chara = 0;
    ReleaseScope(V(i));
  }
  RestoreVehicle0();
}
bool IsFieldCarTaskAlive() { return TaskIsAlive(&gCar.task); }

FieldVehicle* GetVehicle(int32_t i) { return Valid(i) ? &V(i) : nullptr; }
int32_t GetRiddenVehicle() { return gCar.current; }
Vec3 GetVehiclePosition(int32_t i) { return Valid(i) ? V(i).position : Vec3{0, 0, 0}; }
int32_t GetVehicleState(int32_t i) { return Valid(i) ? V(i).state : 0; }
void SetVehicleState(int32_t i, int32_t value) {
  if (!Valid(i)) return;
  V(i).state = value;
  // The scenario flag mirrors vehicle 0's state for the story scripts: it is set at state 2 and
  // cleared at any other value. The ship has no such flag.
  if (i == 0) SetScenarioBit(235 * 8 + 6, value == 2);
}
int32_t GetVehicleFramesRidden(int32_t i) { return Valid(i) ? V(i).framesRidden : 0; }
int32_t GetVehicleLastRideTime(int32_t i) { return Valid(i) ? V(i).lastRideTime : 0; }
float GetVehicleDistance(int32_t i) { return Valid(i) ? V(i).distance : 0.0f; }
bool GetVehicleChara(int32_t i, uint64_t* out) {
  if (!Valid(i)) return false;
  *out = V(i).chara;
  return true;
}
bool GetPlayerVehicleSpeed(float* speed) {
  if (!Valid(gCar.current)) return false;
  const CharaObject* o = GetCharaObject(&V(gCar.current).chara);
  if (o == nullptr) return false;
  *speed = Vec3Length(&o->velocity);
  return true;
}
// Just notes the wish; FieldCarStep starts the ride once the character pack is loaded. An invalid
// index withdraws a pending wish and gives null.
const Vec3* SelectVehicle(int32_t i) {
  gCar.pending = Valid(i) ? i : -1;
  return Valid(i) ? &V(i).position : nullptr;
}
int32_t GetPendingRideOn() { return gCar.pending; }
// Changes the record, not a live character. While the vehicle has one, the task copies the
// character's place back over these values, so they last only until a character is created from
// them. For vehicle 0 the former place is kept for RestoreVehicle0.
void SetVehiclePosition(int32_t i, const Vec3& point, float heading) {
  if (!Valid(i)) return;
  if (i == 0) gCar.restorePosition = V(0).position;
  V(i).position = point;
  V(i).heading = heading;
}
bool IsRideChangeRunning() { return gCar.changeRunning; }
int32_t GetRideLockStamp() { return gCar.lockStamp; }
bool IsVehicleMoving() { return gCar.moving; }
const RideEventRecord& GetRideEventRecord() { return gCar.event; }
TaskHandle GetRideTask() { return gCar.rideTask; }

// A live character is kept as it is and just its handle is given out. Otherwise one is built from
// the record's place, heading and scale, together with the circular scope through which the player
// boards. False means an invalid index or a failed creation.
bool CreateVehicleChara(uint64_t* out, int32_t i) {
  if (!Valid(i)) return false;
  FieldVehicle& v = V(i);
  if (!Alive(v.chara)) {
    v.chara = 0;
    if (!CreateChara(&v.chara, 0)) return false;
    SetCharaModel(&v.chara, v.model, false);
    SetCharaCollisionRadius(&v.chara, Settings(i).collisionRadius);
    SetCharaDrawDistance(&v.chara, 40500.0f);
    SetCharaModelValue(&v.chara, v.modelValue);
    // Flag 6 is cleared again for the ship once it is ridden, in RideOnStep.
    for (int bit : {2, 6, 17}) SetCharaFlag(&v.chara, bit, true);
    if (CharaObject* o = GetCharaObject(&v.chara)) {
      o->position = v.position;
      o->yaw = o->yawTarget = v.heading;
      o->scale = Vec3{v.scale, v.scale, v.scale};
    }
    ReleaseScope(v);
    if (ScopeCreate(&v.scope, 0)) {
      ScopeSetCircle(v.scope, v.position, Settings(i).rideRadius);
      ScopeSetActInfo(v.scope, kIconBoard, 96, 1);
      ScopeSetFlag(v.scope, kScopeEnabled, true);
      ScopeSetCallback(v.scope, ScopeCallback);
      ScopeSetUserData(v.scope, uint64_t(i));
    }
    // Vehicle 0 now stands at its recorded place, so an earlier return to the saved place no
    // longer applies.
    if (i == 0) gCar.restore = false;
  }
  if (out) *out = v.chara;
  return true;
}

void ReleaseVehicleChara(int32_t i, bool wait) {
  if (!Valid(i)) return;
  if (V(i).chara != 0) ReleaseChara(&V(i).chara, wait);
  V(i).chara = 0;
  ReleaseScope(V(i));
  // Comes last, so that the record of vehicle 0 ends at the restored place after its character is
  // gone.
  if (i == 0) RestoreVehicle0();
}

// Whether somebody stands in the way of getting off. The gap is measured from the character's
// edge: with a radius of 50, a distance of 350 still counts as near and 351 does not. Characters
// with person id 0, the player and the focus character are passed over.
bool IsCharaNearPoint(const Vec3& point) {
  CharaIterator it;
  const uint64_t player = GetPlayerCharaHandle();
  for (CharaIterator::Begin(&it, 0); !CharaIterator::IsEnd(&it); CharaIterator::Next(&it)) {
    const CharaObject* o = it.current;
    if (o == nullptr || o->personId == 0 || o->handle == FocusCharaHandle || o->handle == player) continue;
    const float dx = o->position.x - point.x, dy = o->position.y - point.y, dz = o->position.z - point.z;
    if (std::sqrt(dx * dx + dy * dy + dz * dz) - o->radius - 300.0f <= 0.0f) return true;
  }
  return false;
}

// Finds where the rider would stand, or null where getting off is refused. The flag tells on what:
// 1 for leaving on foot, 0 for changing from vehicle 0 to the ship. It may be written even when
// the result is null, so test the pointer first. The result points into gCar and is overwritten by
// the next successful search.
const Vec3* FindGetOffPoint(int32_t i, int32_t* flag) {
  if (!Valid(i)) return &gCar.getOff;
  FieldVehicle& v = V(i);
  if (Flag(kFlagMiniGame) || GetDefaultEnvironment() == nullptr) return nullptr;
  // The probe starts 300 above the vehicle so that the ground query has the surface below it.
  const Vec3 probe{v.position.x, v.position.y + 300.0f, v.position.z};
  CollisionHit hit{};
  float height = 0.0f;
  if (!GroundUnder(probe, &hit, &height) || FindMapByGround(hit.ownerValue) == 0) return nullptr;
  const uint32_t word = uint32_t(hit.groupB);
  // A set bit 24 marks ground the player cannot step onto; vehicle 0 can then hand over to the
  // ship only.
  const int32_t out = (word & 0x1000000u) == 0 ? 1 : 0;
  if (flag) *flag = out;
  if (i == 0) {
    const Vec3 ground{v.position.x, height, v.position.z};
    if (IsNearFieldGadget(v.position, 2)) return nullptr;
    // Ground blocked for any of the three travel modes is refused for vehicle 0.
    if (word & (GetTravelBlockMask(1) | GetTravelBlockMask(-1) | GetTravelBlockMask(0))) return nullptr;
    if (IsCharaNearPoint(ground)) return nullptr;
    // Over water, getting off needs a ship to change to; state 0 means there is none yet.
    if (V(1).state == 0 && out == 0) return nullptr;
    gCar.getOff = ground;
    return &gCar.getOff;
  }
  const FieldVehicleSettings s = Settings(1);
  // The ship lets the rider off ahead of its bow, at half the sum of its two radii: with 600 and
  // 400 the point lies 500 along the heading. At heading 0 that is towards +z.
  const float reach = (s.rideRadius + s.collisionRadius) * 0.5f;
  const Vec3 candidate{v.position.x + reach * std::sin(v.heading), v.position.y + 300.0f,
                       v.position.z + reach * std::cos(v.heading)};
  CollisionHit shore{};
  float shoreHeight = 0.0f;
  if (!GroundUnder(candidate, &shore, &shoreHeight)) return nullptr;
  if ((uint32_t(shore.groupA) & 0x1000000u) != 0) return nullptr;
  // Bits 24 to 27 must be exactly 4: 0x04000000 is accepted, 0x05000000 is not.
  if (((uint32_t(shore.groupB) >> 24) & 0xF) != 4) return nullptr;
  if (uint32_t(shore.groupB) & GetTravelBlockMask(-1)) return nullptr;
  gCar.getOff = Vec3{candidate.x, shoreHeight, candidate.z};
  if (flag) *flag = 1;
  return &gCar.getOff;
}

// Tells the main script about a change before it happens. previous and target are vehicle numbers,
// with -1 for being on foot. The record lives in gCar because the script reads it by address after
// this call. Null without a main script, and RequestRide then drops the change before taking the
// lock.
const RideEventRecord* PostRideEvent(int32_t previous, uint64_t chara, int32_t target, const Vec3& place) {
  if (gMainScript == nullptr) return nullptr;
  RideEventRecord& r = gCar.event;
  r.previous = previous;
  Vec3 at{0, 0, 0};
  GetCharaPosition(&chara, &at, -1);
  r.position[0] = at.x, r.position[1] = at.y, r.position[2] = at.z;
  r.target = target;
  r.place[0] = place.x, r.place[1] = place.y, r.place[2] = place.z;
  r.cameraYaw = ChangeYaw();
  // The handler is given the record's address: it reads it there.
  gMainScript->RegisterReadOnlyBlock(&r, sizeof r);
  RaiseScenarioInterrupt(kInterruptVehicle, &r);
  return &r;
}

// Turns the held actions into a velocity for the ridden vehicle. It does nothing while a ride task
// is alive, so a boarding or leaving vehicle is not driven.
void SteerVehicle(int32_t i) {
  if (!Valid(i) || Flag(kFlagPaused) || Flag(kFlagBattle) || Flag(kFlagNoAutoResume) || TaskIsAlive(&gCar.rideTask))
    return;
  FieldVehicle& v = V(i);
  CharaObject* o = GetCharaObject(&v.chara);
  if (o == nullptr) return;
  const FieldVehicleSettings s = Settings(i);
  Vec3 right{1, 0, 0}, forward{0, 0, 1};
  // Stick input is relative to the camera, so its axes on the ground are needed; the defaults are
  // world x and z.
  CameraGetGroundAxes(gCurrentFieldCamera, &right, &forward);
  const bool locked = Flag(kFlagControlLock);
  const bool alternative = CConfigData::Get()->GetButtonType() != 0;
  Vec3 direction{0, 0, 0};
  const float drive = s.drive, damping = s.damping;
  if (locked) {
    o->velocity = Vec3{0, 0, 0};
  } else {
    const float sh = std::sin(o->yaw), ch = std::cos(o->yaw);
    // Backward is tested first and wins when both are held; it drives at three tenths of the
    // forward strength.
    if (ActionHeld(ACTION_Oska_Backward)) {
      direction = Vec3{-0.3f * sh, 0, -0.3f * ch};
    } else if (ActionHeld(ACTION_Oska_Forward)) {
      direction = Vec3{sh, 0, ch};
    } else {
      float side = 0, ahead = 0;
      if (alternative) {
        side = float(ActionHeld(ACTION_Move_Left_Dpad)) - float(ActionHeld(ACTION_Move_Right_Dpad));
        ahead = float(ActionHeld(ACTION_Move_Back_Dpad)) - float(ActionHeld(ACTION_Move_Forward_Dpad));
      } else {
        side = ActionAnalog(ACTION_Move_Right) - ActionAnalog(ACTION_Move_Left);
        ahead = ActionAnalog(ACTION_Move_Forward) - ActionAnalog(ACTION_Move_Back);
      }
      direction = Vec3{forward.x * ahead + right.x * side, 0, forward.z * ahead + right.z * side};
      if (i == 0 && IsFieldCameraZoomed()) {
        // Turns the direction by 30 degrees while the camera is zoomed: (0, 1) in x and z becomes
        // about (0.5, 0.87).
        const float c = std::cos(0.5235988f), sn = std::sin(0.5235988f);
        direction = Vec3{direction.x * c + direction.z * sn, 0, -direction.x * sn + direction.z * c};
      }
    }
    // The target velocity is the drive along the direction; the velocity
    // loses the damping share of itself each frame and gains that share of
    // the target (the character object keeps no target velocity of its own).
    const Vec3 target{direction.x * drive, 0, direction.z * drive};
    // With a drive of 1000 and a damping of 0.1, a standing vehicle reaches 100 after one step and
    // 190 after two, closing in on 1000.
    o->velocity.x += (target.x - o->velocity.x) * damping;
    o->velocity.z += (target.z - o->velocity.z) * damping;
    float speed = Vec3Length(&o->velocity);
    if (speed > s.topSpeed && speed > 0.0f) {
      const float k = s.topSpeed / speed;
      o->velocity.x *= k, o->velocity.y *= k, o->velocity.z *= k;
      speed = s.topSpeed;
    }
    const float length = std::sqrt(direction.x * direction.x + direction.z * direction.z);
    if (ActionHeld(ACTION_Oska_Backward)) {
      // The yaw is frozen in reverse; taking it from the velocity would swing the vehicle round to
      // face backwards.
      o->yawTarget = o->yaw;
    } else if (speed > 10.0f && length > 0.05f) {
      o->yawTarget = std::atan2(o->velocity.x, o->velocity.z);
      o->yawSpeed = 2.0f * kPi;
    }
  }
  // The height is pinned at every step, so neither vehicle climbs or sinks with the ground.
  o->position.y = s.restHeight;
  bool held = ActionHeld(ACTION_Oska_Forward) || ActionHeld(ACTION_Oska_Backward);
  const int32_t first = alternative ? ACTION_Move_Forward_Dpad : ACTION_Move_Forward;
  // Relies on the four move actions having consecutive numbers in both sets, with forward first.
  for (int32_t a = first; a < first + 4; ++a) held = held || ActionHeld(a);
  // Follows the input and not the speed: a vehicle still gliding after release counts as standing,
  // and its sound fades.
  gCar.moving = held && !locked;
  if (!gCar.moving) SetActInfoDirty();
  if (gCar.moving) v.distance += Vec3Length(&o->velocity);
  ++v.framesRidden;
  v.lastRideTime = int32_t(GetGameData().GetPlayTime());
  const float shake[3] = {0.0f, s.shakeA, s.shakeB};
  StartCameraShake(0, shake, 1.0f);
}

// One run of the vehicle task. The order matters: the ship is placed before its wake, the wake
// comes before the sound that depends on it, and ride requests come before steering, which then
// finds the new ride task and waits.
void FieldCarStep() {
  const bool off = Flag(kFlagSaveInfoBusy) || !Flag(kFlagWorldMap) || Flag(kFlagBattle) || Flag(kFlagNoAutoResume) ||
                   !Flag(kFlagGameRunning) || IsMapChangeRequested();
  if (off) {
    gCar.moving = false;
    // Still called when the task is idle, so that a running loop fades out instead of holding its
    // volume.
    TravelSound();
    return;
  }
  if (!TaskIsAlive(&gCar.rideTask)) {
    float d = 0.0f;
    FieldVehicle& ship = V(1);
    // Distance 0 keeps the ridden ship. It is treated as far while vehicle 0 is ridden, while its
    // own state is 0, or once vehicle 0 has a non-zero state. In the remaining case the distance
    // from the camera's look point decides.
    if (gCar.current == 1) {
      d = 0.0f;
    } else if (gCar.current >= 0 || ship.state == 0 || V(0).state != 0) {
      d = kShipFar;
    } else {
      CameraView view;
      if (CameraGetViewBlock(gCurrentFieldCamera, &view)) {
        const float dx = view.look[0] - ship.position.x, dy = view.look[1] - ship.position.y,
                    dz = view.look[2] - ship.position.z;
        d = std::sqrt(dx * dx + dy * dy + dz * dz);
      } else {
        d = kShipFar;
      }
    }
    const int32_t placement = ShipPlacement(d, Alive(ship.chara));
    if (placement < 0) ReleaseVehicleChara(1, true);
    if (placement > 0) CreateVehicleChara(nullptr, 1);
  }
  ShipWake();
  // While the character pack loads, the request stays pending and the loading indicator shows.
  if (gCar.pending >= 0) {
    if (IsFieldCharaPackLoading(0))
      SetLoadingIndicator(true, true);
    else
      RequestRide(gCar.pending, true, false);
  }
  if (ActionPressed(ACTION_Call_Oska) && !Flag(kFlagControlLock) && !Flag(kFlagPaused) && !IsFading() &&
      !IsFieldCharaPackLoading(0) && !IsMapCacheBusy() && V(0).state != 0 && gCar.current != 0) {
    // Vehicle 0 can be called only from ground that does not block it and while the focus
    // character is nearly still, with a speed below 100.
    const uint32_t ground = GetCharaParamInt(&FocusCharaHandle, 1);
    const CharaObject* o = GetCharaObject(&FocusCharaHandle);
    if (ground != 0 && (ground & GetTravelBlockMask(0)) == 0 && gPadReadable() && o &&
        Vec3Length(&o->velocity) < 100.0f)
      RequestRide(0, true, true);
  }
  if (!IsMainProgramStartup()) {
    for (int32_t i = 0; i < 2; ++i) {
      FieldVehicle& v = V(i);
      CharaObject* o = GetCharaObject(&v.chara);
      if (o == nullptr) continue;
      // The character leads and the record follows, so that saving and the next creation use the
      // current place. The scope circle moves along with it.
      v.position = o->position;
      v.heading = o->yaw;
      if (v.scope) ScopeSetCircle(v.scope, v.position, Settings(i).rideRadius);
      if (v.chara == FocusCharaHandle) {
        SteerVehicle(i);
        // For the ridden vehicle the scope offers getting off, so it is enabled only where a
        // get-off point exists.
        if (v.scope) ScopeSetFlag(v.scope, kScopeEnabled, FindGetOffPoint(i, nullptr) != nullptr);
        if (!IsMacroCameraActive()) SetFieldCameraByName(v.camera);
      }
    }
    if (Flag(kFlagMiniGame)) gCar.restore = true;
  } else {
    gCar.moving = false;
  }
  TravelSound();
}

// Starts a change; the ride task completes it some frames later. All refusals return before the
// lock is taken, so a refused request leaves nothing to undo. With reposition the main script is
// told first.
void RequestRide(int32_t vehicle, bool on, bool reposition) {
  if (!Valid(vehicle)) return;
  FieldVehicle& v = V(vehicle);
  if (on) {
    if (Flag(kFlagRiding)) {
      // Already riding this vehicle.
      if (FocusCharaHandle == v.chara && v.chara != 0) return;
      if (!Alive(FocusCharaHandle) && !Alive(v.chara)) return;
    }
    if (Flag(kFlagBattle)) return;
    StopChara(FocusCharaHandle);
    if (reposition) {
      const Vec3 place{v.position.x, Settings(vehicle).restHeight, v.position.z};
      const RideEventRecord* r = PostRideEvent(gCar.current, FocusCharaHandle, vehicle, place);
      if (r == nullptr) return;
      // A character created for this ride will face the way the camera looks.
      v.heading = r->cameraYaw;
    }
    SetSystemFlag(kFlagControlLock, 1);
    gCar.current = v.number;
    gCar.changeRunning = true;
    // At most one change runs at a time; a new request replaces the task of the old one.
    TaskKill(&gCar.rideTask);
    if (TaskCreate(&gCar.rideTask, 1, TaskWorkRideOn, 96, &v, "TaskWorkRideOn")) TaskDelayFrames(&gCar.rideTask, 2, 1);
  } else {
    if (!Flag(kFlagRiding)) return;
    CharaObject* o = GetCharaObject(&FocusCharaHandle);
    if (o) {
      o->velocity = Vec3{0, 0, 0};
      o->acceleration = Vec3{0, 0, 0};
      // A vehicle that is still turning lets nobody off.
      if (o->yawTarget != o->yaw) return;
    }
    if (reposition) {
      int32_t flag = 1;
      const Vec3* place = FindGetOffPoint(vehicle, &flag);
      if (place == nullptr) return;
      if (PostRideEvent(vehicle, FocusCharaHandle, (vehicle == 0 && flag == 0) ? 1 : -1, *place) == nullptr) return;
    }
    SetSystemFlag(kFlagControlLock, 1);
    gCar.current = -1;
    gCar.changeRunning = true;
    TaskKill(&gCar.rideTask);
    if (TaskCreate(&gCar.rideTask, 1, TaskWorkRideOff, 96, &v, "TaskWorkRideOff"))
      TaskDelayFrames(&gCar.rideTask, 14, 1);
  }
  // Read after this change took its lock. The steps wait while the count is higher, meaning that
  // somebody else has locked control as well.
  gCar.lockStamp = GetControlLockCount();
  ReleaseAllEffects(false);
  gCar.pending = -1;
}

// Completes boarding. It returns without ending its task while the game is paused or a further
// lock is held, and so tries again at its next run.
void RideOnStep(FieldVehicle* v, TaskHandle self) {
  if (v == nullptr || Flag(kFlagPaused) || GetControlLockCount() > gCar.lockStamp) return;
  SetFieldCameraByName(v->camera);
  CreateVehicleChara(nullptr, v->number);
  const uint64_t player = GetPlayerCharaHandle();
  SetCharaFlag(&player, 9, true);
  SetCharaFlag(&player, 5, true);
  CharaObject* o = GetCharaObject(&v->chara);
  // Vehicle 0 comes to the rider, and so does any vehicle boarded straight from another. A ship
  // boarded on foot stays where it lies. The riding flag is read here, before it is set below.
  if (o && (v->number == 0 || Flag(kFlagRiding))) {
    Vec3 at{0, 0, 0};
    if (GetCharaPosition(&FocusCharaHandle, &at, -1)) {
      v->position = at;
      o->position = at;
    }
  }
  SetSystemFlag(kFlagRiding, 1);
  StartFadeIn(0.2f);
  SetSystemFlag(kFlagControlLock, 0);
  gCar.changeRunning = false;
  EnableCharaMotionScript(&v->chara, 0, true);
  FocusCharaHandle = v->chara;
  if (v->number == 1) {
    SetCharaFlag(&v->chara, 6, false);
    // Makes ShipWake place a fresh wake at its next run, at the ridden interval, instead of
    // waiting out the longer unridden one.
    gCar.wakeCountdown = 0;
    ReleaseAllEffects(false);
  }
  if (o) {
    o->velocity = o->acceleration = Vec3{0, 0, 0};
    o->yawTarget = o->yaw;
    o->position.y = Settings(v->number).restHeight;
  }
  if (v->scope) ScopeSetActInfo(v->scope, kIconGetOff, 96, 1);
  DebugPrintf("world map: riding vehicle %d at (%.0f, %.0f, %.0f)\n", int(v->number), double(v->position.x),
              double(o ? o->position.y : v->position.y), double(v->position.z));
  TaskKill(&self);
  if (gCar.rideTask == self) gCar.rideTask = 0;
}

// Completes getting off. The point is searched again because the vehicle or the characters around
// may have moved since the request. The lock and the change are released before the result is
// looked at, so both outcomes leave the controls free.
void RideOffStep(FieldVehicle* v, TaskHandle self) {
  if (v == nullptr || Flag(kFlagPaused) || GetControlLockCount() > gCar.lockStamp) return;
  int32_t flag = 1;
  const Vec3* found = FindGetOffPoint(v->number, &flag);
  SetActInfoDirty();
  if (v->scope) ScopeSetActInfo(v->scope, kIconBoard, 96, 1);
  SetSystemFlag(kFlagControlLock, 0);
  TaskKill(&self);
  if (gCar.rideTask == self) gCar.rideTask = 0;
  gCar.changeRunning = false;
  gCar.moving = false;
  if (found == nullptr) {
    // No get-off point any more: stay on the vehicle, with the lock taken
    // for the change and the change itself released.
    gCar.current = v->number;
    return;
  }
  ResetCameraSlots(-1);
  // Copied, because the pointer refers to shared storage that a later search rewrites.
  const Vec3 point = *found;
  if (flag == 1) {
    SetSystemFlag(kFlagRiding, 0);
    uint64_t player = GetPlayerCharaHandle();
    SetCharaFlag(&player, 9, false);
    SetCharaFlag(&player, 5, false);
    if (CharaObject* p = GetCharaObject(&player)) {
      p->position = point;
      p->velocity = Vec3{0, 0, 0};
      // Gravity is given back to the player, who was placed at the ground height found.
      p->acceleration = Vec3{0, kCharaGravity, 0};
      p->yawTarget = p->yaw;
    }
    FocusCharaHandle = player;
    ResetCharaDynamicBones(&player);
    ReleaseAllEffects(false);
    // Neither vehicle's character stays behind. The ship may be created again by the task's
    // distance test if vehicle 0's state is 0.
    ReleaseVehicleChara(0, false);
    if (V(0).state != 0 && v->number != 0) ReleaseVehicleChara(v->number, false);
    ReleaseVehicleChara(1, false);
    return;
  }
  // Over water from vehicle 0 onto the ship, in this frame.
  gCar.current = v->number;
  SetFieldCameraByName(V(1).camera);
  V(1).position = point;
  if (CharaObject* s = GetCharaObject(&V(1).chara)) s->position = point;
  // RideOnStep takes the ship's place from the focus character, so the focus must still be vehicle
  // 0 here.
  FocusCharaHandle = v->chara;
  RequestRide(1, true, false);
  const TaskHandle board = gCar.rideTask;
  // Boards at once instead of waiting for the delayed task. One pass normally clears
  // changeRunning; the guard bounds the loop if a pass is refused.
  for (int guard = 0; gCar.changeRunning && guard < 4; ++guard) RideOnStep(&V(1), board);
  TaskKill(&board);
  if (gCar.rideTask == board) gCar.rideTask = 0;
  // Vehicle 0 is released last, after the focus has passed to the ship.
  ReleaseVehicleChara(0, false);
}

// The same button boards and leaves; the riding flag picks which. It acts only for the scope whose
// prompt is on top, and not during a change, a fade or a pending request, nor while moving.
bool VehicleScopeAct(int32_t code, uint64_t user) {
  if (code != kScopeAct || !Valid(int32_t(user))) return true;
  FieldVehicle& v = V(int32_t(user));
  if (ActionPressed(ACTION_Talk_Examine) && v.scope && ScopeIsTopActInfo(v.scope) && !gCar.changeRunning &&
      !gCar.moving && gCar.pending < 0 && !IsFading())
    RequestRide(v.number, !Flag(kFlagRiding), true);
  return true;
}

namespace {
// The two vehicles' states and places, as a save holds them.
void LogVehicles(const char* how) {
  for (int32_t i = 0; i < 2; ++i) {
    const FieldVehicle& v = V(i);
    DebugPrintf("world map: vehicle %d %s, state %d at (%.0f, %.0f, %.0f)\n", int(i), how, int(v.state),
                double(v.position.x), double(v.position.y), double(v.position.z));
  }
}
}  // namespace

bool FieldCarSaveCallback(int32_t op, const SaveBlockEntry*, void* data, uint32_t size, uint64_t) {
  auto* b = static_cast<uint8_t*>(data);
  // Reads or writes three little-endian floats. For vehicle 1 the block holds the state at byte 1,
  // the position at 16, the heading at 56, the distance at 64, the frames at 80 and the time at
  // 96, hence the least size of 100.
  auto pos = [&](size_t at, Vec3* v, bool write) {
    float* f[3] = {&v->x, &v->y, &v->z};
    for (int k = 0; k < 3; ++k)
      if (write)
        base::StoreF32LE(b + at + 4 * size_t(k), *f[k]);
      else
        *f[k] = base::LoadF32LE(b + at + 4 * size_t(k));
  };
  switch (op) {
    case 0:
      for (FieldVehicle& v : gCar.vehicles) v.state = 0, v.distance = 0, v.framesRidden = 0, v.lastRideTime = 0;
      base::StoreU32LE(ScenarioGlobalArea() + 368, 0);
      break;
    case 1:
      if (b != nullptr && size >= 100) {
        for (int32_t i = 0; i < 2; ++i) {
          FieldVehicle& v = V(i);
          v.state = b[i];
          pos(4 + 12 * size_t(i), &v.position, false);
          v.heading = base::LoadF32LE(b + 52 + 4 * size_t(i));
          v.distance = base::LoadF32LE(b + 60 + 4 * size_t(i));
          v.framesRidden = int32_t(base::LoadU32LE(b + 76 + 4 * size_t(i)));
          v.lastRideTime = int32_t(base::LoadU32LE(b + 92 + 4 * size_t(i)));
          // A NaN or infinity from a save becomes 0, since it would spread through every later
          // distance and position.
          for (float* f : {&v.position.x, &v.position.y, &v.position.z, &v.heading, &v.distance})
            if (!std::isfinite(*f)) *f = 0.0f;
        }
      }
      base::StoreU32LE(ScenarioGlobalArea() + 368, 0);
      // A place remembered before loading belongs to the former game and must not replace the
      // loaded one.
      gCar.restore = false;
      LogVehicles("loaded");
      break;
    case 2:
      if (b != nullptr && size >= 100) {
        for (int32_t i = 0; i < 2; ++i) {
          FieldVehicle& v = V(i);
          b[i] = uint8_t(v.state);
          pos(4 + 12 * size_t(i), &v.position, true);
          base::StoreF32LE(b + 52 + 4 * size_t(i), v.heading);
          base::StoreF32LE(b + 60 + 4 * size_t(i), v.distance);
          base::StoreU32LE(b + 76 + 4 * size_t(i), uint32_t(v.framesRidden));
          base::StoreU32LE(b + 92 + 4 * size_t(i), uint32_t(v.lastRideTime));
        }
      }
      LogVehicles("saved");
      break;
    default: break;
  }
  return true;
}

namespace {
uint64_t CmdSetFieldShipPosition(ScriptCall* c) {
  using script::commands::FloatArg;
  // The script gives the heading in degrees: 90 becomes about 1.57, which faces +x.
  SetVehiclePosition(1, Vec3{FloatArg(c, 0), FloatArg(c, 1), FloatArg(c, 2)}, FloatArg(c, 3) * kDegrees);
  return 0;
}
}  // namespace

void RegisterFieldVehicleCommands() { script::RegisterCommand(607, CmdSetFieldShipPosition); }

}  // namespace field::world
