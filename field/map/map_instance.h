// Map instances: the live maps built from decoded map data, addressed by
// 64-bit handles (a pool of 64). A map here is its name, its data and its
// shown and collision states; its parts, ground and lights come with the
// map data readers, so no map has ground yet and FindMapAtPosition finds
// none.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int kMapInstanceCount = 64;

void MapInstancesInit();
// Builds a map from a decoded map image (read only while it is built);
// false for an empty image or a full pool.
bool CreateMap(uint64_t* out, const uint8_t* image, size_t size, uint32_t flags);
void ReleaseMap(uint64_t* handle, bool wait);
bool MapIsActive(uint64_t map);
void MapSetName(uint64_t map, const char* name);
// Handle 0 names the current map (null while none).
const char* MapGetName(uint64_t map);
// Shows or hides every part of a map (nothing when unchanged).
void MapSetShown(uint64_t map, bool shown);
bool MapIsShown(uint64_t map);
// Inserts or removes the map's collision; false for an invalid handle, a
// map without collision or no change.
bool MapSetCollision(uint64_t map, bool on);
uint64_t FindMapAtPosition(float x, float y, float z);
int32_t LiveMapCount();
// Every live map shown or hidden (the battle's hook: the maps hide while a
// battle runs).
void SetAllMapsShown(bool shown);
