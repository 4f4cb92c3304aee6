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
bool GetDrawEnvValueA();
bool GetDrawEnvValueB();
