// What the character system needs of the subsystems above it: fades and the
// event camera, maps and ground queries, the sound listener, the battle
// heap's slash sets, and the talk-window, event and NPC states that motion
// scripts test. Those subsystems install these at start-up; without a hook
// a call answers "nothing" (false, 0, no map, no slash set).
#pragma once
#include <cstdint>

#include "engine/math.h"

using CharaHandle = uint64_t;
using MapHandle = uint64_t;
struct ShapeWorld;

// A map's current light record: main colour (0-255), two values, range.
struct CharaLightRecord {
  float r = 0, g = 0, b = 0;
  float value1 = 0, value2 = 0;
  float range = 0;
};
// The light area under a character: its entry's colour (0-255) and shader
// value, and the ground hit's group A, group B and attribute.
struct CharaLightArea {
  bool found = false;
  float r = 255, g = 255, b = 255;
  float shader = 0;
  uint64_t hit[3] = {};
};

struct CharaServiceHooks {
  // Field events (screen fades, the event macro camera).
  bool (*isFading)() = nullptr;
  float (*getFadeAlpha)() = nullptr;
  bool (*isMacroCameraActive)() = nullptr;
  // Field maps: whether a map is active, the map under a position, the
  // ground height below a position on a map, the vehicle the player rides.
  bool (*mapIsActive)(MapHandle map) = nullptr;
  MapHandle (*findMapAtPosition)(const Vec3& position) = nullptr;
  bool (*queryGroundHit)(MapHandle map, const Vec3& position, float stepHeight, float* height) = nullptr;
  void (*setGroundQueryFailed)() = nullptr;
  bool (*playerVehicleSpeed)(float* speed) = nullptr;
  // Whether field character pack 0 or 1 is still loading or decoding.
  bool (*isFieldCharaPackLoading)(int32_t pack) = nullptr;
  // The current field camera: its eye (false without a camera) and whether
  // a point lies ahead of it with a margin (culling).
  bool (*fieldCameraEye)(Vec3* eye) = nullptr;
  bool (*cameraIsPointAhead)(const Vec3& point, float margin) = nullptr;
  // Map collision for movement: the shape world of a map's environment
  // (null: no environment), whether the map owns a collision ground, the
  // map whose ground has an owner value.
  ShapeWorld* (*mapShapeWorld)(MapHandle map) = nullptr;
  bool (*mapOwnsGround)(MapHandle map) = nullptr;
  MapHandle (*findMapByGround)(uint64_t owner) = nullptr;
  // The world map's wrap-around: half its width and depth (false: none),
  // and the shift of the world (cameras that follow "myself" move by it and
  // the world offset decreases by it).
  bool (*worldHalfSize)(float* halfWidth, float* halfDepth) = nullptr;
  void (*shiftWorld)(const Vec3& shift) = nullptr;
  // Map lighting: the map under the player, the light direction override,
  // the current light record of a map, whether the map has light data and
  // its point-light switch, the vehicle the player rides (-1: none), and
  // the light area under a position (false without light data or second
  // environment; `found` false when neither the area's key nor key 0 has
  // an entry).
  MapHandle (*playerMap)() = nullptr;
  bool (*lightDirectionOverride)(Vec3* direction) = nullptr;
  bool (*mapLightRecord)(MapHandle map, CharaLightRecord* out) = nullptr;
  bool (*mapHasLightData)(MapHandle map) = nullptr;
  bool (*mapPointLightsOn)(MapHandle map) = nullptr;
  int32_t (*riddenVehicle)() = nullptr;
  bool (*mapLightArea)(MapHandle map, const Vec3& position, CharaLightArea* out) = nullptr;
  // Battle data: the slash set of a name (null when none).
  const void* (*findSlashSet)(const char* name) = nullptr;
  // Script handles: the native address a 32-bit script handle stands for,
  // 0 when the value is not a registered handle.
  uint64_t (*scriptHandleTarget)(uint32_t value) = nullptr;
  // Motion-script conditions of the subsystems above: ids 7-16 and 20.
  bool (*condition[21])(CharaHandle chara, float parameter) = {};
};

void SetCharaServiceHooks(const CharaServiceHooks& hooks);
const CharaServiceHooks& GetCharaServiceHooks();
