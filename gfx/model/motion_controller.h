// The motion controller: plays named motions of the motion definitions on
// eight layers, with blends, delays, holds, loops, speed following and step
// hand-over, tells its owner through a callback when a layer's motion ends
// or is replaced, and samples the layers into a skeleton, track, material
// or effect set. Each layer owns one slash-trail set, bound to the slash
// set named after the clip it plays and ticked with the layer's time.
//
// Clips come from the motion libraries by name. A layer remembers which
// clip it found; when a library is released under it, the layer lets the
// motion go instead of reading freed memory.
#pragma once
#include <cstdint>

#include "engine/math.h"
#include "engine/task.h"
#include "gfx/model/motion_clip.h"
#include "gfx/model/motion_defines.h"

class Skeleton;
struct MotionController;

// The per-layer trail record: the slash set it draws, the draw value handed
// to its trails, what it was asked (ticks and draws), the models whose
// points the trail samples (its attach points, each once) and the handle
// of the slash-trail set behind it, made through SlashTrailHooks.
struct MotionTrailSet {
  static constexpr int kMaxPoints = 48;
  const void* slashSet = nullptr;
  uint32_t drawValue = 0;
  float lastTick = 0.0f;
  uint32_t ticks = 0;
  uint32_t draws = 0;
  const void* points[kMaxPoints] = {};
  const Matrix4* owners[kMaxPoints] = {};
  int pointCount = 0;
  void* handle = nullptr;
};
// Makes a model an attach point of the trail with the matrix of its owner
// (nothing when it is one already or the set is full), or removes it.
void AddMotionTrailPoint(MotionTrailSet* set, const void* model, const Matrix4* owner = nullptr);
void RemoveMotionTrailPoint(MotionTrailSet* set, const void* model);

// The slash-trail sets the per-layer records drive; the battle
// presentation installs them at start-up. Without them the records only
// count.
struct SlashTrailHooks {
  void* (*create)(uint32_t drawValue) = nullptr;
  void (*bind)(void* set, const void* slashSet) = nullptr;
  void (*tick)(void* set, float time) = nullptr;
  void (*attach)(void* set, const void* model, const Matrix4* owner) = nullptr;
  void (*detach)(void* set, const void* model, const Matrix4* owner) = nullptr;
  void (*draw)(void* set) = nullptr;
  void (*release)(void* set) = nullptr;
};
void SetSlashTrailHooks(const SlashTrailHooks& hooks);
const SlashTrailHooks& GetSlashTrailHooks();

struct MotionLayer {
  uint32_t flags = 0;  // 0x1 playing, 0x2 paused, 0x4 step ran out, 0x100 mode 2
  char name[32] = {};
  char clipName[128] = {};
  MotionStep* current = nullptr;
  MotionStep* last = nullptr;
  MotionStep steps[32] = {};
  const MotionClip* clip = nullptr;
  uint32_t clipSerial = 0;  // the serial of the clip found, to tell it was freed
  float time = 0.0f;
  float elapsed = 0.0f;
  float start = 0.0f;
  float end = 0.0f;
  float delay = 0.0f;
  float hold = 0.0f;
  float blendElapsed = 0.0f;
  float blendTime = 0.0f;
  float weight = 1.0f;
};

struct MotionEvent {
  const char* name = nullptr;
  int32_t integer = 0;
  float value = 0.0f;
  uint8_t flag = 0;
};

using MotionCallback = bool (*)(MotionController* controller, int kind, const MotionEvent* event, uint64_t user);

struct MotionAlias {
  char name[32] = {};
  char target[32] = {};
};

struct MotionController {
  const MotionDefineSet* sets[4] = {};
  MotionLayer layers[8];
  MotionAlias aliases[8];
  float rate = 1.0f;
  MotionCallback callback = nullptr;
  uint64_t user = 0;
  uint32_t options = 0;  // bit 0: slash trails ticked and drawn
  MotionTrailSet* trails = nullptr;
  TaskHandle trailTask = 0;
  uint64_t chara = 0;
  uint64_t libraryGeneration = 0;

  MotionController() = default;
  ~MotionController();
  MotionController(const MotionController&) = delete;
  MotionController& operator=(const MotionController&) = delete;
};

bool LoadMotionDefineSet(MotionController* c, const char* setName, MotionCallback callback, uint64_t user);
void UnloadMotionFile(MotionController* c);
bool IsMotionFileLoaded(const MotionController* c);
bool SetMotionSet(MotionController* c, int slot, const char* setName);
bool SetMotionCallback(MotionController* c, MotionCallback callback, uint64_t user);
void SetMotionChara(MotionController* c, uint64_t chara);
void SetMotionOption(MotionController* c, uint32_t mask, bool on);
bool TestMotionOption(const MotionController* c, uint32_t mask);
void SetMotionPlaybackRate(MotionController* c, float rate);
float GetMotionPlaybackRate(const MotionController* c);
bool SetMotionAlias(MotionController* c, const char* name, const char* target);
void RemoveMotionAlias(MotionController* c, const char* name);
const char* GetMotionAliasTarget(const MotionController* c, const char* name);
const MotionDefine* FindMotionDefine(const MotionController* c, const char* name, int* setIndex);
bool HasMotion(const MotionController* c, const char* name);
bool PlayMotion(MotionController* c, const char* name, int32_t blendFlag, float blendTime);
bool StopMotionLayer(MotionController* c, int layer);
bool ReleaseMotionLayer(MotionController* c, int layer, uint8_t eventFlag, bool notify);
void PauseMotionLayer(MotionController* c, int layer);
void ResumeMotionLayer(MotionController* c, int layer);
void UpdateMotion(MotionController* c, float dt);
void TickMotionTrails(MotionController* c);
void SetMotionLayerTime(MotionController* c, int layer, float time);
float GetMotionLayerTime(const MotionController* c, int layer);
void SetMotionLayerElapsed(MotionController* c, int layer, float elapsed);
float GetMotionLayerElapsed(const MotionController* c, int layer);
float GetMotionLayerTotalTime(const MotionController* c, int layer);
uint32_t GetMotionLayerFlags(const MotionController* c, int layer);
const MotionLayer* GetMotionLayerRecord(const MotionController* c, int layer);
const MotionClip* GetMotionLayerClip(const MotionController* c, int layer);
bool GetMotionLayerNames(const MotionController* c, int layer, const char** name, const char** clipName);
MotionTrailSet* GetMotionLayerTrails(MotionController* c, int layer);
bool GetMotionStepParam(const MotionController* c, int layer, int code, float* out);
bool FindMotionLayerParam(const MotionController* c, int code, float* out);
bool FindMotionDefineParam(const MotionController* c, const char* name, int code, float* out);
float GetMotionDefineTime(const MotionController* c, const char* name, int stepIndex);
const char* GetMotionDefineSetName(const MotionController* c, int slot);
uint16_t GetMotionSetDefineCount(const MotionController* c, int slot);
const char* GetMotionSetDefineName(const MotionController* c, int index, int slot);
int CountMotionLayers(const MotionController* c);
int CountMotionLayersNamed(const MotionController* c, const char* name, int skipLayer);
bool GetMotionWeights(const MotionController* c, float* out);
float MotionBlendWeight(float blendElapsed, float blendTime);
bool ApplyMotionToSkeleton(MotionController* c, Skeleton* skeleton, bool replaceFirst, int layer);
bool SendMotionEvent(MotionController* c, int kind, const char* name, int32_t integer, float value, uint8_t flag);
float WrapTime(float time, float start, float end);
bool StartMotionStep(MotionController* c, const char* name, const MotionStep* step, int count, const char* clipName,
                     int32_t blendFlag, float blendTime, bool restart);

// A generic sampling target (track, material and effect sets): called per
// sampled layer with (clip, time in ms, weight, mode); its result is the
// layer's result.
using MotionSampleFn = bool (*)(void* target, const MotionClip* clip, float timeMs, float weight, int mode);
bool ApplyMotionToTarget(MotionController* c, void* target, MotionSampleFn sample, bool replaceFirst, int layer);
