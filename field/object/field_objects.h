// Field objects as the engine core uses them: the effect system
// start-up, the busy word, the active user, and the two draw-environment
// values of the scene objects. Scene and effect objects come with the field
// object issue.
#pragma once
#include <cstdint>

#include "engine/math.h"

class MaterialAnimSet;
class ModelDescription;

void EffectSystemStart();
void EffectSystemInit();
// A busy word that nothing sets.
bool IsSystemBusyFlagSet();
// Index 0..3; larger values clear the active user (-1).
void SetActiveUser(int index);
int GetActiveUser();
// Walks the live effect objects of a group (0 = any) and reads an object's
// state word (0 when invalid); the objects are those of effect_objects.h.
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

// Scene objects as the renderer's stencil order reads them: whether a handle
// is live and not being released, the world matrix (the first member of
// its transform node), the parameter block (byte 0 the kind, 1 model, 2
// data, 3 id; a 16-bit order bias at byte 16) and the render model key of
// each kind, and the model's effect list (its mesh records) and material
// animation set. Scene objects come with the field objects; until then none
// is active and every query answers none (null, 0).
bool SceneObjectIsActive(uint64_t handle);
const Matrix4* SceneObjectGetTransform(uint64_t handle);
const uint8_t* SceneObjectGetParams(uint64_t handle);
uint64_t SceneObjectGetModel(uint64_t handle);
uint64_t SceneObjectGetKind2Data(uint64_t handle);
uint64_t SceneObjectGetKind3Id(uint64_t handle);
const ModelDescription* SceneObjectGetPrimaryMeshes(uint64_t handle);
const MaterialAnimSet* SceneObjectGetSecondaryMeshes(uint64_t handle);
