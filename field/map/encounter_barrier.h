// The encounter barrier and the bottles: two timed states that keep symbol
// encounters away. The barrier runs 2.5 s after every symbol battle; a
// bottle (kind 1 slow contact, 2 lure, 3 no contact) runs 60 s times a
// party skill factor. While either runs one effect follows the player: the
// barrier's ("E_A013"), else the bottle kind's ("E_A011" to "E_A013"),
// fading and shrinking during its last second.
#pragma once
#include <cstdint>

#include "engine/math.h"

struct SaveBlockEntry;

// The effect the barrier and bottles show, made by the field objects above:
// creation from a character-pack member by name (0 when none), an urgent
// release, whether it still lives, and its placement each frame (the
// factor is its alpha and scale).
struct EncounterEffectHooks {
  uint64_t (*create)(const char* name) = nullptr;
  void (*release)(uint64_t effect) = nullptr;
  bool (*isAlive)(uint64_t effect) = nullptr;
  void (*place)(uint64_t effect, const Vec3& position, float factor) = nullptr;
};
void SetEncounterEffectHooks(const EncounterEffectHooks& hooks);

bool StartBottle(int32_t kind);
void StopBottle(bool releaseEffect);
// A bottle runs and (kind 0 or its kind).
bool IsBottleActive(int32_t kind);
// The running bottle's kind, null while none runs.
const int32_t* GetActiveBottle();
bool StartEncounterBarrier();
void StopEncounterBarrier(bool releaseEffect);
bool IsEncounterBarrierActive();
float GetEncounterBarrierTime();
// Operations 0 (reset) and 1 (load) end the barrier and the bottle.
bool EncounterBarrierSaveCallback(int32_t op, const SaveBlockEntry* entry, void* data, uint32_t size, uint64_t user);
// One frame of "TaskWorkBottle" (tests drive it).
void BottleTaskStep();
bool IsBottleTaskAlive();
// The name of the effect shown now, null when none.
const char* GetEncounterEffectName();
// Command 786 (delete_barrier).
void RegisterEncounterBarrierCommands();
