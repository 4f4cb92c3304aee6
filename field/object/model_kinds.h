// The model kinds of scene objects: kind 1, a skinned model of an effect
// or gadget pack playing one motion, shown through the render model
// manager; kind 4, a model object that plays the model's own clip and
// posts its own draw commands. Render resources may still be in the frame
// being drawn, so a released model keeps its slot until the draw side has
// seen its instances once more ("TaskWorkReleaseSceneEffectObject" on the
// work thread, "TaskDrawReleaseSceneEffectObject" on the draw thread).
#pragma once
#include <cstdint>

struct SceneObjectKind;
struct ModelInstance;
class CSysModelObj;

// Fills the callbacks of the rows of kinds 1 and 4.
void FillModelKinds(SceneObjectKind* kind1, SceneObjectKind* kind4);

// The render key of a model instance from the object's flags: the class
// 0xD000 (flag 0x800), 0x2086 (0x4), 0x3000 (0x2) or 0x20A0, the current
// key's bits outside 0xF000 kept, then the flag bits. With an instance
// (a render model manager handle) the key is written to it; flags 0x200000
// and 0x400000 count in the frame's draw-environment counters.
uint32_t ModelSortKey(uintptr_t instance, uint32_t flags);
int32_t ModelDrawEnvCountA();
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

// Kind 4 queries (seconds).
void SceneObjectSetModelFrame(uint64_t handle, float seconds);
float SceneObjectGetModelFrame(uint64_t handle);
float SceneObjectGetModelEndFrame(uint64_t handle);
void SceneObjectStopModelObjEffects(uint64_t handle);
bool SceneObjectGetModelObj(CSysModelObj** out, uint64_t handle);

// The number of release requests still waiting (kinds 1 and 5 finishing,
// render instances returned by borrowers).
int ModelReleaseQueueLength();
