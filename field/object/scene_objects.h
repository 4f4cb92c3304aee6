// Scene objects: the visual elements of effects (polygons, models, borrowed
// model instances, level-of-detail switches, parts sprites, text plates).
// One pool of 1024 records over eight kind lists, addressed by 64-bit
// handles (list = kind in bits 48-63, serial in 16-47, slot in 0-15).
// Each object is made from a 256-byte `EffectParam`, placed by a 256-byte
// `EffectArg`, keeps its own copies of its effect calcs and runs through
// the kind table's callbacks in per-kind tasks.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/math.h"
#include "engine/thread.h"
#include "field/object/effect_calc.h"
#include "field/object/effect_link.h"

constexpr int kSceneObjectSlots = 1024;
constexpr int kSceneObjectKinds = 8;
constexpr int kSceneObjectFlagCount = 37;
constexpr int kSceneObjectAnyFlag = 37;
constexpr int kSceneObjectAllLists = 8;
constexpr int kSceneObjectNameSize = 76;
constexpr int kSceneObjectWorkSize = 1024;

// Object flags (EffectParam flags OR EffectArg flags).
constexpr uint32_t kSceneFlagBillboard = 0x1;
constexpr uint32_t kSceneFlagRunInPause = 0x10;
constexpr uint32_t kSceneFlagHidden = 0x20;
constexpr uint32_t kSceneFlagReleaseUrgent = 0x100;
constexpr uint32_t kSceneFlagStopped = 0x4000;

// The parameter block a scene object is made from; scripts build it in
// their own memory, so its layout is fixed.
struct EffectParam {
  uint8_t kind;
  uint8_t drawMode;
  uint16_t calcCount;
  uint32_t flags;
  int32_t vertexCount;
  int32_t lightBone;
  int16_t drawPriority;
  uint8_t reserved18[14];
  EffectCalc* calcs;
  float lifetime;
  float position[3];
  float colour[4];
  float scale[3];
  float rotation[3];
  const char* name;
  float uv[4][2];
  uint8_t reserved136[32];
  uint64_t kindData;
  uint8_t reserved176[8];
  float levels[8];
  float motionSpeed;
  float trailScale;
  float lightRange;
  float colour2[3];
  uint8_t reserved240[16];
};
static_assert(sizeof(EffectParam) == 256);
static_assert(offsetof(EffectParam, calcs) == 32 && offsetof(EffectParam, lifetime) == 40);
static_assert(offsetof(EffectParam, colour) == 56 && offsetof(EffectParam, name) == 96);
static_assert(offsetof(EffectParam, uv) == 104 && offsetof(EffectParam, kindData) == 168);
static_assert(offsetof(EffectParam, levels) == 184 && offsetof(EffectParam, motionSpeed) == 216);
static_assert(offsetof(EffectParam, colour2) == 228);

// The placement block: every scene object reads it through its transform;
// an effect object's record starts with one.
struct EffectArg {
  Matrix4 matrix;
  float colour[4];
  uint32_t flags;
  uint32_t lightOwner;
  uint32_t user[2];  // the creator's own two words
  int32_t value96;
  float speed;
  float userFactor;  // the creator's own factor
  uint8_t drawMode;
  uint8_t reserved109[83];
  float trailScale;
  float fadeStart;
  float fadeEnd;
  uint8_t reserved204[52];
};
static_assert(sizeof(EffectArg) == 256);
static_assert(offsetof(EffectArg, flags) == 80 && offsetof(EffectArg, value96) == 96);
static_assert(offsetof(EffectArg, drawMode) == 108 && offsetof(EffectArg, trailScale) == 192);

struct SceneObjectRecord {
  EffectParam params;
  uint8_t flagSnapshot[kSceneObjectFlagCount];
  float time;
  float step;
  EffectCalcBlock* calcHead;
  EffectCalcBlock* calcTail;
  EffectArg* transform;
  EffectArg embedded;
  alignas(16) uint8_t work[kSceneObjectWorkSize];
  EffectLink link;
  uint32_t released;
  char name[kSceneObjectNameSize];
  uint64_t handle;
  Mutex lock;
  SceneObjectRecord* next;  // towards newer
  SceneObjectRecord* prev;  // towards older
};

// One row of the kind table: priorities (-1 = none), the draw queue and the
// fourteen callbacks; a missing callback is skipped.
struct SceneObjectKind {
  int32_t phase0Priority;
  int32_t phase1Priority;
  int32_t drawPriority;
  int32_t drawQueue;
  bool (*create)(uint64_t handle) = nullptr;
  void (*release)(uint64_t handle, bool wait) = nullptr;
  void (*phase0Begin)() = nullptr;
  void (*phase0Suspended)(uint64_t handle) = nullptr;
  void (*phase0Active)(uint64_t handle) = nullptr;
  void (*phase0End)() = nullptr;
  void (*phase1Begin)() = nullptr;
  void (*phase1Suspended)(uint64_t handle) = nullptr;
  void (*phase1Active)(uint64_t handle) = nullptr;
  void (*phase1End)() = nullptr;
  void (*drawBegin)() = nullptr;
  void (*drawEach)(uint64_t handle) = nullptr;
  void (*drawEnd)() = nullptr;
  void (*getMatrix)(Matrix4* out, uint64_t handle) = nullptr;
};
// The row of a kind 0-7 (null for anything else). The kinds fill their
// callbacks in.
SceneObjectKind* GetSceneObjectKind(int kind);

// Pool and handles.
void SceneObjectPoolReset();
uint64_t SceneObjectAlloc(int list);
void SceneObjectFree(uint64_t handle);
bool SceneObjectIsValid(uint64_t handle);
bool SceneObjectIsActive(uint64_t handle);
bool SceneObjectIsActiveAt(const uint64_t* handle);
bool SceneObjectIsSuspended(uint64_t handle);
// The record under its lock (the caller unlocks `record->lock`), or null.
SceneObjectRecord* SceneObjectLock(uint64_t handle);
EffectParam* SceneObjectGetParams(uint64_t handle);
uint8_t* SceneObjectGetWork(uint64_t handle);
EffectArg* SceneObjectGetTransform(uint64_t handle);
float SceneObjectGetTime(uint64_t handle);
bool SceneObjectTestFlag(uint64_t handle, int flag);
void SceneObjectSetFlagByte(uint64_t handle, int flag, uint8_t value);
// False (out untouched) for an inactive object or a kind without a matrix.
bool SceneObjectGetMatrix(uint64_t handle, Matrix4* out);
int SceneObjectCount();

struct SceneObjectIterator {
  int flag = kSceneObjectAnyFlag;
  int list = kSceneObjectAllLists;
  int current = 0;
  SceneObjectRecord* record = nullptr;
};
void SceneObjectIteratorBegin(SceneObjectIterator* it, int flag, int list);
void SceneObjectIteratorNext(SceneObjectIterator* it);
uint64_t SceneObjectIteratorHandle(const SceneObjectIterator* it);
bool SceneObjectIteratorAtEnd(const SceneObjectIterator* it);

// Life cycle.
bool SceneObjectCreate(uint64_t* out, const EffectParam* param, EffectArg* transform, uint64_t owner);
void SceneObjectRelease(uint64_t* handle, bool wait);
void SceneObjectFinishRelease(uint64_t* handle);
void SceneObjectReleaseByFlag(int flag, bool wait);

// The kind work area of an object of that kind (released or not), else
// null.
uint8_t* SceneObjectGetKindWork(uint64_t handle, int kind);
// The world matrix of the kinds: scale, rotation about y, x, z, with
// `billboard` and the parameter flag 0x1 the field camera's view rotation
// transposed (the object faces the camera), the object's translation, then
// the placement's matrix.
Matrix4 BuildSceneObjectMatrix(const EffectParam& param, const EffectArg& arg, bool billboard = false);
// The billboard turn: the field camera's view matrix without its
// translation, transposed (identity without a field camera).
Matrix4 SceneBillboardMatrix();

// Defaults of the two blocks.
void InitEffectParamsForKind(EffectParam* param, int kind);
void InitEffectParams(EffectArg* arg);

// Starts "TaskWorkEffectSystem" and the per-kind phase and draw tasks.
void StartSceneObjectTasks();
// One pass of "TaskWorkEffectSystem": clocks and calcs of every object
// that is not suspended.
void WorkEffectSystem();
// One pass of a kind's phase (0 or 1) task and of its draw task.
void WorkSceneObjectPhase(int kind, int phase);
void DrawSceneObjects(int kind);

// A saved stop-and-hide state of every effect and scene object.
struct EffectStateEntry {
  uint64_t handle;
  uint8_t stopped;
  uint8_t hidden;
};
struct EffectStateList {
  int32_t mode = 0;
  std::vector<EffectStateEntry> effects;  // at most 512
  std::vector<EffectStateEntry> objects;
  bool captured = false;
};
void EffectStateListInit(EffectStateList* list, int32_t mode);
void EffectStateListClear(EffectStateList* list);
void EffectStateListCapture(EffectStateList* list);
void EffectStateListRestore(EffectStateList* list);
