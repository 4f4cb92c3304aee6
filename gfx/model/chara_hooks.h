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
  // Game sound: the 3D listener follows the camera.
  void (*updateSoundListener)() = nullptr;
  // Battle data: the slash set of a name (null when none).
  const void* (*findSlashSet)(const char* name) = nullptr;
  // Motion-script conditions of the subsystems above: ids 7-16 and 20.
  bool (*condition[21])(CharaHandle chara, float parameter) = {};
};

void SetCharaServiceHooks(const CharaServiceHooks& hooks);
const CharaServiceHooks& GetCharaServiceHooks();
