// Effect objects built from an effect pack: each keeps its parameter block
// (world matrix, colour, flags, user words), its state, group and script
// flag, under a 64-bit handle (a serial in the high half, the slot in the
// low half). The effect iterators walk them. Their parts (child scene
// objects with models) come with the scene objects.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/math.h"

struct EffectObjectParams {
  Matrix4 world;
  float colour[4];
  uint32_t flags;  // 0x20 hidden, 0x100 releasing, 0x4000 paused, 0x200000 time stop
  uint32_t user[4];
  float userFactor;
};

struct EffectObjectRecord {
  EffectObjectParams params;
  uint32_t state;  // 1 while live
  int32_t group;
  int32_t scriptFlag;
  uint32_t frame;  // frames since it was built
};

// Identity matrix, colour (1, 1, 1, 1), no flags, user words 0.
void InitEffectParams(EffectObjectParams* p);
// An object from pack data ("FPS4" at its start): false (no handle) for
// anything else or when every slot is taken.
bool CreateEffectFromData(uint64_t* handle, const void* data, size_t size, const EffectObjectParams& params,
                          int32_t group);
// The live object of a handle, or null.
EffectObjectRecord* EffectObjectGet(uint64_t handle);
void EffectObjectSetGroup(uint64_t handle, int32_t group);
void EffectObjectSetScriptFlag(uint64_t handle, int32_t on);
// Ends the object (its slot is free for the next one).
void EffectObjectRelease(uint64_t handle, bool immediate);
// Ends every object (a battle's or field's end).
void EffectObjectReleaseAll();
int32_t EffectObjectCountLive();
