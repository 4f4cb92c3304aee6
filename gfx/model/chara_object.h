// Character objects: one static arena of 1024 records addressed by 64-bit
// CharaHandle values (slot, serial, list), each with its own recursive lock;
// iteration newest first; the shared model set the objects of one model
// use; and the character system's start-up with its eight per-frame tasks.
// Every operation that takes a handle first checks it (non-zero, stored in
// its slot, not being released) and answers "nothing" for a bad one.
#pragma once
#include <climits>
#include <cstdint>
#include <memory>

#include "engine/math.h"
#include "engine/task.h"
#include "engine/thread.h"
#include "gfx/model/look_at.h"
#include "gfx/model/motion_controller.h"
#include "gfx/model/motion_defines.h"

class Skeleton;
class MaterialAnimSet;
struct CharaPartModel;

using CharaHandle = uint64_t;
using MapHandle = uint64_t;

constexpr int kCharaCount = 1024;
constexpr uint32_t kCharaReleasing = 0x100;
constexpr uint32_t kCharaDefaultFlags = 0x1131082;
constexpr uint32_t kCharaInstanceFlags = 0x810E0;
constexpr float kCharaGravity = -980.665f;

struct CharaPinnedBone {
  int32_t id = 0;
  int32_t index = -1;
};

struct CharaBoneOverride {
  uint8_t hold = 0;
  int32_t id = 0;
  int32_t index = -1;
  float time = 0.0f;
  float duration = 0.0f;
  float current[3] = {};
  float target[3] = {};
  Quat result = {0, 0, 0, 1};
};

// Where an extra part sits on its bone: the placement matrix, its colour,
// the gadget's offset and scale values.
struct CharaPlacement {
  Matrix4 matrix = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  float color[4] = {1, 1, 1, 1};
  uint64_t offsets[3] = {};
  float scales[3] = {1, 1, 1};
};

// An effect object (a gadget) hanging on a bone of the model.
struct CharaExtraPart {
  int32_t partId = 0;
  int32_t boneIndex = -1;
  CharaPlacement placement;
  uint64_t effect = 0;
  uint8_t fromModel = 0;
  char name[32] = {};
};

// The model state the objects of one model share. The model build fills
// the parts; until then a set has a name at most and no parts.
struct CharaModelSet {
  int32_t users = 1;
  uint32_t frameFlags = 0;
  char modelName[96] = {};
  int32_t partCount = 0;
  bool detached = false;
  std::unique_ptr<Skeleton> skeleton;
  std::unique_ptr<MaterialAnimSet> partMaterials[20];
  // The parts' drawable model objects (null: the part draws nothing).
  std::unique_ptr<CharaPartModel> partModels[20];
  uint64_t lightSet = 0;  // render light set, shared by all users
  TaskHandle drawReleaseTask = 0;
  float partTimes[20] = {};      // material time of a part; -1 = none running
  float partColors[20][4] = {};  // multiplied into the lighting colours
  MotionController motion;
  uint8_t motionDefinePending = 0;
  char pendingMotion[32] = {};
  bool hasPendingMotion = false;
  CharaPinnedBone pinned[8];
  CharaBoneOverride overrides[8];
  MotionScript scripts[8];
  uint8_t scriptEnabled[8] = {};
  int32_t lightBoneId = 0, lightBoneIndex = -1;
  int32_t heightBoneId = 0, heightBoneIndex = -1;
  float referenceOffset[3] = {};
  float lightRange = 250.0f;
  int32_t lightMode = 1;
  uint8_t dynamicSettleRequest = 0;
  uint8_t dynamicResetRequest = 0;
  LookAtSolver lookAt;
  CharaHandle lookAtTarget = 0;
  int32_t lookAtBoneId = 0, lookAtBoneIndex = -1;
  Vec3 lookAtOffset{0, 0, 0};
  const uint8_t* lookAtDefine = nullptr;
  float lookAtRate = 1.0f;
  // The model row's flag: set, the parts' own clips are not sampled (the
  // motion layers alone pose the set).
  uint8_t extraPartMotionBinding = 0;
  int32_t extraPartCount = 0;
  CharaExtraPart extraParts[20];

  CharaModelSet();
  ~CharaModelSet();
};

struct CharaObject {
  // The fields the walks over the list read together come first.
  Vec3 position = {0, 0, 0};
  CharaObject* prev = nullptr;
  CharaObject* next = nullptr;
  uint32_t state = 0;
  uint32_t flags = 0;
  float radius = 40;
  uint8_t modelEnabled = 1;
  Vec3 velocity = {0, 0, 0};
  Vec3 acceleration = {0, kCharaGravity, 0};
  Vec3 scale = {1, 1, 1};
  float yaw = 0, yawTarget = 0, yawSpeed = 3.1415927f;
  float tilt = 0, tiltTarget = 0, tiltSpeed = 12.566371f;
  float colorA[4] = {1, 1, 1, 1}, colorB[4] = {1, 1, 1, 1}, colorC[4] = {1, 1, 1, 1};
  float shaderParams[6] = {};
  int32_t personId = 0;
  TaskHandle releaseTask = 0;
  Matrix4 world;
  uint32_t contactFlags = 0;
  uint8_t hidden = 0;
  uint8_t visible = 0;
  float groundHeight = 0;
  float groundAngles[3] = {};
  // The light area entry the character stands in (none until looked up).
  bool hasLightEntry = false;
  float lightEntryColor[3] = {255, 255, 255};
  float lightEntryShader = 0;
  float lightBlendStep = 0.05f;
  float sweepRadius = 15, drawDistance = 5000, detailDistance = 2000, cameraDistance = 0, stepHeight = 50;
  uint32_t collisionMask[2] = {};
  uint64_t groundHit[3] = {};
  uint64_t lightHit[3] = {};
  int32_t blockedFrames = 0, restingFrames = 0;
  uint8_t resetRequest = 1;
  float fadeAlpha = 1;
  float lightColor[4] = {1, 1, 1, 1};
  uint8_t instance = 0;
  uint64_t partInstances[20] = {};  // render instances of the set's parts
  uint64_t extraPartObjects[20] = {};
  MapHandle map = 0;
  std::shared_ptr<CharaModelSet> modelSet;
  CharaHandle handle = 0;
  Mutex lock;
};

// The character the game follows (0 = none).
extern CharaHandle FocusCharaHandle;
// Global render scale (x, y, z) and tint (r, g, b, a); 1.0 at start-up.
extern float gCharaRenderScale[3];
extern float gCharaRenderTint[4];

void InitCharaSystem();
void InitCharaPool();
CharaHandle AllocCharaSlot(uint32_t list);
void FreeCharaSlot(CharaHandle handle);
bool IsCharaValid(const CharaHandle* handle);
CharaObject* GetCharaObject(const CharaHandle* handle);
// The record whose slot stores the handle, also while it is being released.
CharaObject* GetCharaObjectAnyState(const CharaHandle* handle);
bool LockChara(const CharaHandle* handle);
void UnlockChara(const CharaHandle* handle);
bool CreateChara(CharaHandle* out, int32_t personId);
CharaHandle* CreateCharaInstance(const CharaHandle* source, CharaHandle* out, int32_t personId);
bool IsSameChara(const CharaHandle* a, const CharaHandle* b);
int32_t CountCharas(int32_t filter);
void InitCharaObject(CharaObject* object, uint8_t instance);
// The number of objects whose model set is this one.
int32_t RecountModelSetUsers(const CharaModelSet* set);

struct CharaIterator {
  int32_t filter = 0;
  int32_t count = 0;
  CharaObject* current = nullptr;

  static CharaIterator* Begin(CharaIterator* it, int32_t filter);
  static CharaHandle* GetHandle(const CharaIterator* it, CharaHandle* out);
  static bool IsEnd(const CharaIterator* it);
  static void Next(CharaIterator* it);
};

using CharaListener = void (*)(CharaHandle handle);
void RegisterCharaListener(CharaListener listener);
void UnregisterCharaListener(CharaListener listener);
void NotifyCharaListeners(CharaHandle handle);

int32_t GetCharaCountA();
int32_t GetCharaCountB();
// The eight character tasks (index 0-7) and their names.
TaskHandle GetCharaTask(int task);
const char* GetCharaTaskName(int task);
// Runs of the eight character tasks since start-up (one per task per run).
int64_t GetCharaTaskRuns(int task);
// The work step (queue 1 runs) at which the character system started; -1
// before.
int64_t GetCharaSystemStartStep();
// The head of the object list (the newest object), for the per-frame work.
CharaObject* GetCharaListHead();
