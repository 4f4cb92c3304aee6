// The per-frame map work: "TaskWorkMap" (queue 1, priority 18) advances the
// motions of every shown map's parts, places the parts, drives parts from
// motion parts and pre-simulates the particle effects of newly shown maps;
// and the map layer's start-up with its two permanent maps (the sky and the
// world map).
#pragma once
#include <cstdint>

#include "engine/math.h"
#include "field/map/map_pool.h"

// The map layer's start-up: the pool, the shared ground world, the sky and
// world-map packs, and the map task.
void FieldMapPoolInit();
uint64_t GetSkyMap();
uint64_t GetWorldMap();
// Role 0 the environment map (the player's map), 1 the sky map, 2 the world
// map, 3 the tile under the focus point.
uint64_t GetMapHandle(int32_t role);
// One run of the map task.
void MapWorkFrame();
// The player's position as the map task stored it last.
Vec3 GetMapFocusPoint();
void SetMapFocusPoint(const Vec3& point);
// The map colour scale (r, g, b, a) multiplying every part colour.
void SetMapColorScale(float r, float g, float b, float a);
const float* GetMapColorScale();

// The motion time a part shows: within 0..L, looping by the loop byte; a
// non-looping motion before its start shows its first frame and past its
// end its last.
float MapAppliedMotionTime(float time, float length, bool loop);
// A part's world matrix: Scale x RotY x RotX x RotZ x Translation x world.
void MapPartMatrix(Matrix4* out, const float* scale, const float* rotation, const float* position,
                   const Matrix4& world);
// The offset of a world-map tile: one world width (depth) towards the
// focus point when the tile centre lies more than half of it away.
void MapTileOffset(Matrix4* out, const float* tileCentre, const Vec3& focus, float worldWidth, float worldDepth);
// The warm-up of a new map's effects: steps of 1/60 s, at most 600 (300 in
// battle), stopping once the particle worker holds more than half of its
// capacity. Returns the steps run.
struct MapWarmUp {
  uint32_t (*live)(void* user) = nullptr;
  uint32_t capacity = 0;
  void (*step)(void* user) = nullptr;
  void* user = nullptr;
};
int32_t RunMapWarmUp(const MapWarmUp& warmUp, bool battle);
// The warm-up of the listed effects over the renderer's particle worker:
// each step updates every listed effect a frame with its matrix, then
// advances the worker a frame.
struct MapWarmUpList;
void WarmUpMapEffects(const MapWarmUpList& list);
