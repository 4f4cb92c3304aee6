// The map pool: every piece of scenery the game walks on or draws (the
// current field map and the maps around it, world-map tiles, the sky dome,
// the world-map model, battle stages, menu backdrops) is one of 24 map
// records, built from a map pack image, addressed by 64-bit handles (slot,
// serial, list), shown, hidden and released in stages that the draw side
// can follow.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "engine/math.h"
#include "field/map/camera_data.h"
#include "field/map/gadget_data.h"

constexpr int kMapCount = 24;
constexpr int kMapPartCount = 32;
constexpr int kMapEnvironmentCount = 130;
constexpr int kMapNamedEntryCount = 50;
constexpr int kMapEffectSlots = 128;

// Kind flags of a part.
enum MapPartKind : uint32_t {
  kPartSky = 0x1,
  kPartReflect = 0x2,
  kPartWater = 0x4,
  kPartCloud = 0x8,
  kPartPathCamera = 0x10,
  kPartMotion = 0x20,
  kPartShadowLight = 0x40,
  kPartStencilCustom = 0x80,
  kPartClosedLight = 0x100,
  kPart2D = 0x200,
  kPartTranslucent = 0x400,
  kPartSkipRefract = 0x800,
  kPartBeforeZPass = 0x1000,
};
constexpr uint32_t kMapReleasing = 0x100;
constexpr uint32_t kDefaultPartRenderFlags = 0x20A0;

struct MapPart {
  const uint8_t* data = nullptr;  // the part's first entry, in the map's data block
  uint32_t size = 0;
  uint32_t kind = 0;
  uint32_t renderFlags = kDefaultPartRenderFlags;
  uint32_t sortId = 0;
  int32_t colorVariant = 0;
  char modelName[64] = {};
  const char* namePointer = nullptr;  // points at modelName
  float appliedTime = 0.0f, motionTime = 0.0f, speed = 1.0f;
  uint8_t loop = 1;
  // The motion clip's length in seconds (0 without a clip).
  float clipLength = 0.0f;
  bool hasInstance = false;  // registered for drawing while the map is shown
  float position[3] = {}, rotation[3] = {}, scale[3] = {1, 1, 1}, color[4] = {1, 1, 1, 1};
  uint8_t visible = 1;
  Matrix4 world;
};

struct MapEnvironmentRecord {
  const uint8_t* current = nullptr;
  const uint8_t* own = nullptr;
  uint32_t size = 0;
  char entryName[64] = {};
  char kind[32] = {};
  char weather[16][32] = {};
  int32_t skyVariants[6] = {};
};

struct MapNamedEntry {
  const uint8_t* data = nullptr;
  uint32_t size = 0;
  char name[64] = {};
};

struct MapCollisionRecord;  // mesh, shape, object and world of one collision mesh

struct MapRecord {
  uint64_t handle = 0;
  MapRecord* prev = nullptr;
  MapRecord* next = nullptr;
  uint8_t shown = 0, excluded = 0, tile = 0, fresh = 0;
  uint8_t* data = nullptr;  // the map's own copy of its pack
  uint32_t dataBytes = 0, mainBytes = 0;
  char packName[64] = {};
  char name[64] = {};
  // 0x100 releasing; bits 0-3 the release state. Read by the draw side.
  std::atomic<uint32_t> flags{0};
  // Set by the draw-side release task once no part is busy.
  std::atomic<bool> drawReleaseDone{false};
  uint64_t releaseWorkTask = 0, releaseDrawTask = 0;
  int64_t hideFrame = 0;
  float tileCentre[2] = {};
  Matrix4 tileOffset, world;
  MapPart parts[kMapPartCount];
  int32_t partCount = 0;
  MapCollisionRecord* collision[4] = {};  // ground, wall, area, light area
  uint8_t groundEnabled = 0, groundShared = 0;
  CameraDataView cameras;
  // The ground-effect data (KZ5ETRD), in the data block; null without.
  const uint8_t* groundEffects = nullptr;
  uint32_t groundEffectsSize = 0;
  float waterTimeScale = 1.0f;
  MapNamedEntry named[kMapNamedEntryCount];
  int32_t namedCount = 0;
  uint64_t effects[kMapEffectSlots] = {};
  GadgetDataView gadgets;  // the placements (entry 5)
  MapEnvironmentRecord environment[kMapEnvironmentCount];
  int32_t environmentCount = 0;
};

// Pool and handles.
void MapPoolReset();
bool MapIsActive(uint64_t map);
// The record of a live map, or null (the caller works on the work thread).
MapRecord* MapGetRecord(uint64_t map);
void MapSetExcluded(uint64_t map, bool on);
int32_t LiveMapCount();
// Sets the pool and the shared ground world up unless they are (live maps
// stay).
void MapInstancesInit();

// Iteration, newest first; maps being released are skipped. Filter 1: not
// excluded, 2: excluded, 3 (or 0): both.
struct MapIterator {
  int32_t filter = 0;
  MapRecord* at = nullptr;
};
void MapIteratorBegin(MapIterator* it, int32_t filter);
bool MapIteratorAtEnd(const MapIterator* it);
uint64_t MapIteratorHandle(const MapIterator* it);
void MapIteratorNext(MapIterator* it);

// Building, showing and release. `CreateMap` copies what it needs out of the
// image, which the caller may free afterwards; a refused pack is named once
// with its reason (false, handle 0), and with its file when `file` is given.
bool CreateMap(uint64_t* out, const uint8_t* image, size_t size, bool show, const char* file = nullptr);
void MapSetShown(uint64_t map, bool shown);
bool MapIsShown(uint64_t map);
// Releases a live map: synchronously (done on return) or through the two
// release tasks. The handle is cleared.
void ReleaseMap(uint64_t* map, bool synchronous);
// One step of the staged release; true once the map is idle or its slot free.
bool MapReleaseStep(MapRecord* record);
// The draw side's half of the release (what the draw task does each frame).
void MapDrawReleaseStep(MapRecord* record);

// Accessors; a handle that is not live gives null, 0 or false.
void MapSetName(uint64_t map, const char* name);
// Handle 0 names the current map.
const char* MapGetName(uint64_t map);
const char* MapGetPackName(uint64_t map);
uint32_t MapGetMemorySize(uint64_t map, uint32_t* data, uint32_t* main);
int32_t MapGetPartCount(uint64_t map);
const char* MapGetPartName(uint64_t map, int32_t part);
bool MapGetPartVisible(uint64_t map, int32_t part);
void MapSetPartVisible(uint64_t map, int32_t part, bool on);
const MapPart* MapGetPartRecord(uint64_t map, int32_t part);
bool MapIsPartMotionRunning(const char* name);
// Display parameters (types 0-19); part INT_MAX sets every part or reads
// part 0.
bool MapSetPartParam(uint64_t map, int32_t part, int32_t type, float value);
float MapGetPartParam(uint64_t map, int32_t part, int32_t type, bool* found);
void MapSetPartTransform(uint64_t map, int32_t part, const float* position, const float* rotation, const float* scale,
                         const float* colour);
const uint8_t* MapFindPackEntry(uint64_t map, const char* name, uint32_t* size);
const uint8_t* MapGetPackEntry(uint64_t map, int32_t index, uint32_t* size);
const CameraDataView* MapGetCameraData(uint64_t map);
int32_t MapGetEnvironmentCount(uint64_t map);
const MapEnvironmentRecord* MapGetEnvironmentRecord(uint64_t map, int32_t index);
bool MapReplaceEnvironmentData(uint64_t map, const char* name, const char* replacement);
bool MapHasGround(uint64_t map, bool any);
void MapSetGroundEnabled(uint64_t map, bool on);
// Inserts the map's ground into the shared ground world or takes it out;
// false without a ground or when nothing changes.
bool MapShareGround(uint64_t map, bool on);
struct ShapeWorld;
ShapeWorld* GetSharedGroundWorld();
ShapeWorld* MapGetGroundWorld(uint64_t map);
// The map's light-area mesh (its second environment), null without one.
ShapeWorld* MapGetLightAreaWorld(uint64_t map);
// The map whose ground collision object has this owner value (0 none).
uint64_t FindMapByGround(uint64_t owner);
// The camera named by the area of a shown map's camera data holding a point.
uint64_t MapFindCameraAt(uint64_t map, const Vec3& point);
uint64_t FindMapAtPosition(float x, float y, float z);
// The ground height below a point on a map (or on any shown map for 0).
bool QueryMapGroundHit(uint64_t map, float x, float y, float z, float stepHeight, float* height);
// Every live map that is not excluded shown or hidden (the battle's hook).
void SetAllMapsShown(bool shown);

// Keyword rules of pack entry path texts, for the builder and its tests.
bool PathHasWord(const char* text, const char* word);
// A part's kind flags, render flags and colour variant from its path text.
void ApplyPartKeywords(const char* text, uint32_t* kind, uint32_t* renderFlags, int32_t* colorVariant);
// A pack name's world-map tile column and row; false for no tile.
bool ParseTileName(const char* name, int32_t* column, int32_t* row);
