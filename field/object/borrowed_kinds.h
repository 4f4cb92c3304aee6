// The kinds of scene objects that show a model another object owns: kind 2
// borrows one render instance of a kind-1 model and places it on its own;
// kind 3 belongs to an effect object and, every 30 frames, borrows from
// the effect's kind-1 model whose level distance fits the field camera's
// distance (a level-of-detail switch). A borrowed instance lives in its
// source's list of render entries and goes with it.
#pragma once
#include <cstdint>

struct SceneObjectKind;

// Fills the callbacks of the rows of kinds 2 and 3.
void FillBorrowedKinds(SceneObjectKind* kind2, SceneObjectKind* kind3);

// The borrowed render instance of an active kind-2 object, and the one a
// kind-3 object currently shows; 0 otherwise.
uintptr_t SceneObjectGetBorrowedInstance(uint64_t handle);
uintptr_t SceneObjectGetLodInstance(uint64_t handle);
// The source model object (kind 1) of an active kind-2 object, and the one
// a kind-3 object borrows from now; 0 otherwise.
uint64_t SceneObjectGetBorrowSource(uint64_t handle);
// The level a kind-3 object shows (-1 none or not a kind-3 object).
int32_t SceneObjectGetLodLevel(uint64_t handle);
