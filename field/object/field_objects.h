// Field objects as the engine core uses them: the busy word, the active
// user, the two draw-environment values of the scene objects, and what the
// renderer's stencil order reads of a scene object's kind work (the render
// model of kinds 1-3 and its mesh records). The scene and effect objects
// themselves are in scene_objects.h and effect_objects.h.
#pragma once
#include <cstdint>

#include "field/object/effect_objects.h"
#include "field/object/scene_objects.h"

class MaterialAnimSet;
class ModelDescription;

// A busy word that nothing sets.
bool IsSystemBusyFlagSet();
// Index 0..3 becomes the active user and marks it selected; any other
// index (a negative one too) clears the selected mark and keeps the user.
// Either way the field's pad index and the input device of the menus
// follow the active user (0 at start).
void SetActiveUser(int index);
int GetActiveUser();
bool IsActiveUserSelected();
int GetFieldPadIndex();
bool GetDrawEnvValueA();
bool GetDrawEnvValueB();

// The render model of a kind-1 object, the borrowed instance of a kind-2
// object and the instance a kind-3 object shows (0 for others); the mesh
// records of a kind-1 model (null for others).
uint64_t SceneObjectGetModel(uint64_t handle);
uint64_t SceneObjectGetKind2Data(uint64_t handle);
uint64_t SceneObjectGetKind3Id(uint64_t handle);
const ModelDescription* SceneObjectGetPrimaryMeshes(uint64_t handle);
const MaterialAnimSet* SceneObjectGetSecondaryMeshes(uint64_t handle);
