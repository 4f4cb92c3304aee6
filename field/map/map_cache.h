// The map cache: 20 slots that hold map files by name. A file is read in the
// background (one at a time, and not while more than 8 file handles are in
// use), unpacked on the busy thread under one decode lock, and made a map
// instance when its decode is done; the file stays cached so that a map
// shown again needs no read. Eviction takes the slot used longest ago,
// never one loading, decoding or showing a map, nor the one under the
// controlled character.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int kMapCacheSlots = 20;

void MapCacheInit();
void MapCacheShutdown();
// Asks for a map by name into slot `slot` (or -1: chosen). `show` creates
// the map once its data is decoded. False when refused (a load in flight,
// no slot to take, a name that cannot make "map/<name>.dat").
bool LoadCachedMap(int32_t slot, const char* name, bool show, bool wait, bool* started);
bool StartCachedMap(const char* name);
// Drops a slot (null: every slot): its decode, its map unless keepMap, its
// file when releaseFile or keepMap.
bool UnloadCachedMap(const char* name, bool releaseFile, bool wait, bool keepMap);
void KeepOnlyCachedMaps(const char* const* names, int32_t count, bool releaseFile);
// A slot's file is loading or its decoded data waits for map creation.
bool IsMapCacheBusy();
// A slot is loading, decoding or holds decoded data (the battle transition).
bool IsMapCacheLoadingOrDecoded();
// Any slot is loading (file) or decoding.
bool IsMapCacheLoading();
// The map-cache part of the load step; `slot` -1 steps all. True while busy.
bool StepMapCache(int32_t slot);
// Runs the whole load step: map slots, field character packs, contexts.
bool ScenarioLoadStep();

const char* GetMapCacheSlotName(int32_t slot);
uint64_t GetMapCacheSlotMap(int32_t slot);
bool MapCacheSlotHasFile(int32_t slot);
uint64_t GetMapCacheSlotLastUse(int32_t slot);
// Releases slot `slot`'s map instance, keeping its file (map change step 2).
void ReleaseMapCacheSlotMap(int32_t slot);
// Maps stored unpacked: their file is their image.
bool IsUnpackedMapName(const char* name);

void RegisterMapCacheCommands();
