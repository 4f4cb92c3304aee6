// Field objects as the engine core uses them: the effect system and NPC data
// start-ups, the busy word, the active user, and the two draw-environment
// values of the scene objects. Scene and effect objects come with the field
// object issue.
#pragma once
#include <cstdint>

void EffectSystemStart();
void EffectSystemInit();
void FieldNpcInit();
// A busy word that nothing sets.
bool IsSystemBusyFlagSet();
// Index 0..3; larger values clear the active user (-1).
void SetActiveUser(int index);
int GetActiveUser();
// Walks the live effect objects of a group (0 = any) and reads an object's
// state word (0 when invalid). No effect object lives until they come.
struct EffectIterator {
  int32_t group = 0;
  int32_t index = 0;
};
void EffectIteratorBegin(EffectIterator* it, int32_t group);
bool EffectIteratorAtEnd(const EffectIterator* it);
uint64_t EffectIteratorHandle(const EffectIterator* it);
void EffectIteratorNext(EffectIterator* it);
uint32_t EffectObjectGetState(uint64_t handle);
bool GetDrawEnvValueA();
bool GetDrawEnvValueB();
