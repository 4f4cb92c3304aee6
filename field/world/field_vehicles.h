// The world map's two vehicles: vehicle 0, a flying creature called to the
// party that lands elsewhere, and vehicle 1, a ship lying at its harbour
// that sails on water. Each is a field character with a model, a camera and
// a ride scope while it is placed. "TaskWorkFieldCar" places the ship when
// the view comes near it, draws its wake, answers the call button, steers
// the ridden vehicle from the pad and plays the travel sound. Boarding and
// leaving go through RequestRide, which checks the change may start, stops
// the party, takes a control lock, posts interrupt 8 to the main script and
// starts "TaskWorkRideOn" or "TaskWorkRideOff". The vehicles' states and
// places are saved in "FieldCar".
#pragma once
#include <cstdint>

#include "engine/math.h"
#include "engine/task.h"

struct SaveBlockEntry;

namespace field::world {

struct FieldVehicle {
  int32_t number = 0;
  uint64_t chara = 0;
  Vec3 position{0, 0, 0};
  float heading = 0.0f;
  int32_t state = 0;
  const char* model = "";
  const char* camera = "";
  uint64_t scope = 0;
  float scale = 1.0f;
  float modelValue = 0.0f;
  float distance = 0.0f;
  int32_t framesRidden = 0;
  int32_t lastRideTime = 0;
};

// The payload of interrupt 8.
struct RideEventRecord {
  int32_t previous = -1;
  float position[3] = {};
  int32_t target = 0;
  float place[3] = {};
  float cameraYaw = 0.0f;
};

// Boot: start values, ride state, the sound slot, the task, the block.
void FieldVehiclesInit();
// World-map end: off the vehicle, both characters and scopes released.
void FieldVehiclesEnd();
bool IsFieldCarTaskAlive();

FieldVehicle* GetVehicle(int32_t i);
int32_t GetRiddenVehicle();
Vec3 GetVehiclePosition(int32_t i);
int32_t GetVehicleState(int32_t i);
void SetVehicleState(int32_t i, int32_t value);
int32_t GetVehicleFramesRidden(int32_t i);
int32_t GetVehicleLastRideTime(int32_t i);
float GetVehicleDistance(int32_t i);
bool GetVehicleChara(int32_t i, uint64_t* out);
// The speed of the vehicle the player rides (false on foot).
bool GetPlayerVehicleSpeed(float* speed);
// The pending ride-on (-1 none); the vehicle's place or null.
const Vec3* SelectVehicle(int32_t i);
int32_t GetPendingRideOn();
void SetVehiclePosition(int32_t i, const Vec3& point, float heading);
bool IsRideChangeRunning();
int32_t GetRideLockStamp();
bool IsVehicleMoving();

bool CreateVehicleChara(uint64_t* out, int32_t i);
void ReleaseVehicleChara(int32_t i, bool wait);
// The get-off point of vehicle i (null when none); out flag 1 for solid
// ground, 0 over water.
const Vec3* FindGetOffPoint(int32_t i, int32_t* flag);
const RideEventRecord* PostRideEvent(int32_t previous, uint64_t chara, int32_t target, const Vec3& place);
const RideEventRecord& GetRideEventRecord();
bool IsCharaNearPoint(const Vec3& point);
void SteerVehicle(int32_t i);

// The ship's placement for a view distance: +1 create, -1 release, 0 none.
int32_t ShipPlacement(float distance, bool placed);
// One step of the travel sound's volume (0-100).
float TravelVolumeStep(float volume, bool moving);

void RequestRide(int32_t vehicle, bool on, bool reposition);
// Whether the active player's pad state can be read (the call button asks
// it); tests replace it, null restores the pad's.
void SetVehiclePadSource(bool (*readable)());
// One frame of "TaskWorkFieldCar" and of the two ride tasks (tests).
void FieldCarStep();
void RideOnStep(FieldVehicle* v, TaskHandle self);
void RideOffStep(FieldVehicle* v, TaskHandle self);
// The ride task's handle (0 when none).
TaskHandle GetRideTask();

// The vehicle scope's callback (event code 2: the action).
bool VehicleScopeAct(int32_t code, uint64_t user);

bool FieldCarSaveCallback(int32_t op, const SaveBlockEntry* entry, void* data, uint32_t size, uint64_t user);
// Command 607 `set_field_ship_position`.
void RegisterFieldVehicleCommands();

}  // namespace field::world
