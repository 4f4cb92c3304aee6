// The model kinds of scene objects: kind 1, a skinned model of an effect
// or gadget pack playing one motion, shown through the render model
// manager; kind 4, a model object that plays the model's own clip and
// posts its own draw commands. Render resources may still be in the frame
// being drawn, so a released model keeps its slot until the draw side has
// seen its instances once more ("TaskWorkReleaseSceneEffectObject" on the
// work thread, "TaskDrawReleaseSceneEffectObject" on the draw thread).
#pragma once
#include <cstdint>

#include "engine/math.h"

struct SceneObjectKind;
struct ModelInstance;
class CSysModelObj;

// Fills the callbacks of the rows of kinds 1, 4 and 5 (kind 5: the model
// drawn into the effect system's offscreen target, shown as a 256 x 256
// quad in the 2D list; two kind-5 objects in one frame share the target, so
// each quad shows both models).
void FillModelKinds(SceneObjectKind* kind1, SceneObjectKind* kind4, SceneObjectKind* kind5);

// The render key of a model instance from the object's flags: the class
// 0xD000 (flag 0x800), 0x2086 (0x4), 0x3000 (0x2) or 0x20A0, the current
// key's bits outside 0xF000 kept, then the flag bits. With an instance
// (a render model manager handle) the key is written to it; flags 0x200000
// and 0x400000 count in the frame's draw-environment counters.
uint32_t ModelSortKey(uintptr_t instance, uint32_t flags);
int32_t ModelDrawEnvCountA();
// The map light tints of the model kinds: flags 0x10000000, 0x20000000 and
// 0x8000 multiply rgb by the colour / 255 of the typed light blocks 0, 1
// and 2 of the map under the player (none without its light data); flag
// 0x10000 multiplies all four by the field's colour filter.
void ApplyFieldTints(float colour[4], uint32_t flags);
int32_t ModelDrawEnvCountB();

// Kind 1 (and 5) queries; a stale handle or another kind answers 0, null
// or false.
uintptr_t SceneObjectGetRenderInstance(uint64_t handle);
ModelInstance* SceneObjectGetModelInstance(uint64_t handle);
void SceneObjectSetMotionTime(uint64_t handle, float seconds);
float SceneObjectGetMotionTime(uint64_t handle);
// True when the motion's length is 0 or less or its time has reached it
// (other kinds: true).
bool SceneObjectIsModelDone(uint64_t handle);
// The motion's length in milliseconds (0 without a motion).
float SceneObjectGetMotionLength(uint64_t handle);
void SceneObjectMarkModelReset(uint64_t handle);
void SceneObjectMarkModelDirty(uint64_t handle);
void SceneObjectStopModelEffects(uint64_t handle);
// Poses again, at once, every live model object marked for a refresh
// (SceneObjectMarkModelDirty): after a bulk release the models left show
// their state without waiting for the next frame.
void UpdateFlaggedSceneObjects();

// Another render instance of an active kind-1 model for a borrower (kinds
// 2 and 3): in the model's light set and its list of render entries, so
// that it goes with the model; 0 when the source is no live model.
uintptr_t BorrowModelInstance(uint64_t source, uint64_t borrower);
// Hands a borrowed instance back: it leaves the scene once the draw side
// has seen it. Nothing when the source is gone or releasing (its release
// takes the instance along).
void ReturnModelInstance(uint64_t source, uint64_t borrower, uintptr_t instance);
// The placement of a kind-5 object's quad (scale, position, the placement
// block's scale and translation); false for other kinds.
bool SceneObjectGetOffscreenPlacement(uint64_t handle, Matrix4* out);
// Whether a kind-1 object has a slash trail (its model's file name names a
// slash set of the battle data and it plays a motion).
bool SceneObjectHasSlashTrail(uint64_t handle);
// The motion of a kind-1 (or 5) object: the named motion of the loaded
// packs, or the model's own one without a name. False (the model's own
// motion then plays) when the name is not loaded.
bool SceneObjectSetMotion(uint64_t handle, const char* name);

// Kind 4 queries (seconds).
void SceneObjectSetModelFrame(uint64_t handle, float seconds);
float SceneObjectGetModelFrame(uint64_t handle);
float SceneObjectGetModelEndFrame(uint64_t handle);
void SceneObjectStopModelObjEffects(uint64_t handle);
bool SceneObjectGetModelObj(CSysModelObj** out, uint64_t handle);

// Stops the attached effects of every kind-1 object whose release is
// still waiting, so that the release ends without waiting for particles:
// a map change and a battle's start, which pause the game (particles then
// no longer age), call it.
void StopEffectsOfReleasingModels();

// The number of release requests still waiting (kinds 1 and 5 finishing,
// render instances returned by borrowers).
int ModelReleaseQueueLength();
