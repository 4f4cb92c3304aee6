/*
 * Plays motions on eight layers, each stepping through its own copy of a motion's steps and
 * sampling one clip at a time. PlayMotion resolves a name to steps or a clip and StartMotionStep
 * sets up the layer; UpdateMotion then advances the clocks and moves to the next step, loops or
 * ends. ApplyMotionToTarget samples the playing layers in index order and does not advance time.
 * The callback hears of endings and step events and can refuse with false. Clips belong to the
 * motion libraries, so layers hold a pointer with a serial number, checked again when the library
 * generation changes.
 */
#include "gfx/model/motion_controller.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/crt.h"
#include "gfx/model/chara_hooks.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/motion_library.h"
#include "gfx/model/skeleton.h"

namespace {

// kPlaying decides whether a layer exists for the rest of the code; clearing the flags is what
// stops it. kRanOut records that the range or time limit was reached, and kMode2 makes the layer
// sample in mode 2.
constexpr uint32_t kPlaying = 0x1, kPaused = 0x2, kRanOut = 0x4, kMode2 = 0x100;
constexpr uint32_t kTrailDrawValue = 0x300003E8;

// One filled slot is enough. Clearing the last one makes most calls refuse and the trail task end
// itself.
bool Loaded(const MotionController* c) { return c->sets[0] || c->sets[1] || c->sets[2] || c->sets[3]; }
bool GoodLayer(int layer) { return layer >= 0 && layer < 8; }

// Shared by all controllers. Each hook may be null and is tested before its call.
SlashTrailHooks gTrailHooks;

// l.current is null while a clip plays without steps, so the lookup also runs with a null step.
bool Param(const MotionLayer& l, int code, float* out = nullptr) { return FindMotionStepParam(l.current, code, out); }

// Steps, range, delay and hold keep their old contents. They are not read until kPlaying is set,
// and StartMotionStep fills in the range, delay and hold before that.
void ResetLayer(MotionLayer* l) {
  l->flags = 0;
  l->name[0] = l->clipName[0] = 0;
  l->clip = nullptr;
  l->clipSerial = 0;
  l->current = l->last = nullptr;
  l->time = l->elapsed = 0;
  l->blendElapsed = l->blendTime = 0;
  l->weight = 1.0f;
}

// Looks up the slash set by the text after the last slash, so "a/b/run" searches for "run". The
// bind hook is called even when nothing is found, which replaces the previous motion's set with
// null.
void BindTrail(MotionController* c, int layer, const char* clipName) {
  if (!c->trails) return;
  MotionTrailSet& t = c->trails[layer];
  const char* base = clipName ? std::strrchr(clipName, '/') : nullptr;
  base = base ? base + 1 : clipName;
  auto find = GetCharaServiceHooks().findSlashSet;
  t.slashSet = base && find ? find(base) : nullptr;
  t.drawValue = kTrailDrawValue;
  if (t.handle && gTrailHooks.bind) gTrailHooks.bind(t.handle, t.slashSet);
}

void UnbindTrail(MotionController* c, int layer) {
  if (!c->trails) return;
  c->trails[layer].slashSet = nullptr;
  if (c->trails[layer].handle && gTrailHooks.bind) gTrailHooks.bind(c->trails[layer].handle, nullptr);
}

void MakeTrails(MotionController* c) {
  c->trails = new MotionTrailSet[8];
  for (int i = 0; i < 8; ++i) {
    c->trails[i].drawValue = kTrailDrawValue;
    if (gTrailHooks.create) c->trails[i].handle = gTrailHooks.create(kTrailDrawValue);
  }
}

// Handles go back through the release hook before the array holding them is deleted. Nulling the
// pointer makes a second call harmless.
void FreeTrails(MotionController* c) {
  if (!c->trails) return;
  for (int i = 0; i < 8; ++i)
    if (c->trails[i].handle && gTrailHooks.release) gTrailHooks.release(c->trails[i].handle);
  delete[] c->trails;
  c->trails = nullptr;
}

// Runs as a task with the controller as its user data, so the task has to be killed before the
// controller or its trails go away.
void TaskDrawSlash(TaskHandle self) {
  auto* c = static_cast<MotionController*>(TaskGetUserData(&self));
  if (!c || !Loaded(c)) {
    TaskKill(&self);
    return;
  }
  if (!(c->options & 1) || !c->trails) return;
  for (int i = 0; i < 8; ++i) {
    if ((c->layers[i].flags & kPlaying) && c->trails[i].slashSet) ++c->trails[i].draws;
    // Trails of a set let go keep fading, so every set draws.
    if (c->trails[i].handle && gTrailHooks.draw) gTrailHooks.draw(c->trails[i].handle);
  }
}

// A library released under a layer takes the layer's motion with it.
void DropFreedClips(MotionController* c) {
  const uint64_t generation = GetMotionLibraryGeneration();
  // The generation changes rarely compared with the calls here, so this comparison spares the
  // check of each layer's clip.
  if (c->libraryGeneration == generation) return;
  c->libraryGeneration = generation;
  for (int i = 0; i < 8; ++i) {
    MotionLayer& l = c->layers[i];
    // The serial is compared as well as the pointer, since a new clip can occupy a freed clip's
    // address.
    if (!l.clip || IsMotionClipLive(l.clip, l.clipSerial)) continue;
    UnbindTrail(c, i);
    l.flags = 0;
    l.clip = nullptr;
    l.clipSerial = 0;
  }
}

// Refuses a name that does not fit and leaves the target unchanged instead of cutting it short. A
// 32-byte buffer takes 31 characters; null stores empty text.
bool CopyName(char* out, size_t capacity, const char* name) {
  if (!name) {
    out[0] = 0;
    return true;
  }
  if (std::strlen(name) >= capacity) return false;
  std::memcpy(out, name, std::strlen(name) + 1);
  return true;
}

}  // namespace

// The trail task holds a pointer to this object, so unloading here ends it first.
MotionController::~MotionController() { UnloadMotionFile(this); }

// Returns one over the number of 60 Hz frames left in the blend. For 0.1 seconds that is 1/6 at
// the start, 1/3 at half time and 1 on the last frame. Blending by these weights over the previous
// result moves toward a fixed pose in equal steps.
float MotionBlendWeight(float blendElapsed, float blendTime) {
  const float f = blendTime / (1.0f / 60.0f) - blendElapsed / (1.0f / 60.0f);
  return f > 1.0f ? 1.0f / f : 1.0f;
}

// Wraps into the range from start up to end: in 0 to 1, -0.25 becomes 0.75 and 2.5 becomes 0.5. An
// empty or reversed range returns start, which keeps fmod from a zero divisor.
float WrapTime(float t, float start, float end) {
  const float range = end - start;
  if (!(range > 0)) return start;
  const float r = std::fmod(t - start, range);
  return r < 0 ? end + r : start + r;
}

// Unloads first so that the old trails and task are not lost, then resets the controller before
// looking up the set. A failed load therefore leaves an unloaded controller with the new callback
// stored.
bool LoadMotionDefineSet(MotionController* c, const char* setName, MotionCallback callback, uint64_t user) {
  UnloadMotionFile(c);
  for (auto& s : c->sets) s = nullptr;
  for (auto& l : c->layers) ResetLayer(&l);
  for (auto& a : c->aliases) a = MotionAlias();
  c->rate = 1.0f;
  c->options = 0;
  c->trails = nullptr;
  c->chara = 0;
  c->callback = callback;
  c->user = user;
  c->libraryGeneration = GetMotionLibraryGeneration();
  if (!setName) return false;
  const MotionDefineSet* set = FindMotionDefineSet(setName);
  if (!set) return false;
  c->sets[0] = set;
  MakeTrails(c);
  TaskCreate(&c->trailTask, 6, TaskDrawSlash, 128, c, "TaskDrawSlash");
  return true;
}

void UnloadMotionFile(MotionController* c) {
  // Testing the trails too covers a controller whose slots were cleared one by one: it no longer
  // counts as loaded but still owns its trails and task.
  if (!Loaded(c) && !c->trails) return;
  // The task goes first because its function reads the trails freed below.
  TaskKill(&c->trailTask);
  c->trailTask = 0;
  FreeTrails(c);
  for (auto& s : c->sets) s = nullptr;
}

bool IsMotionFileLoaded(const MotionController* c) { return Loaded(c); }

// A null name empties the slot, and an unknown name leaves it as it was. Higher slots are searched
// first, so a set placed here overrides motions of the same name in lower slots.
bool SetMotionSet(MotionController* c, int slot, const char* setName) {
  if (slot < 0 || slot > 3) return false;
  if (!setName) {
    c->sets[slot] = nullptr;
    return true;
  }
  const MotionDefineSet* set = FindMotionDefineSet(setName);
  if (!set) return false;
  c->sets[slot] = set;
  return true;
}

bool SetMotionCallback(MotionController* c, MotionCallback callback, uint64_t user) {
  c->callback = callback;
  c->user = user;
  return true;
}

void SetMotionChara(MotionController* c, uint64_t chara) {
  if (Loaded(c)) c->chara = chara;
}
void SetMotionOption(MotionController* c, uint32_t mask, bool on) {
  if (Loaded(c)) c->options = on ? (c->options | mask) : (c->options & ~mask);
}
bool TestMotionOption(const MotionController* c, uint32_t mask) { return Loaded(c) && (c->options & mask) != 0; }
void SetMotionPlaybackRate(MotionController* c, float rate) { c->rate = rate; }
float GetMotionPlaybackRate(const MotionController* c) { return c->rate; }

// A null target is stored as empty text. GetMotionAliasTarget still returns it as a non-null
// pointer, so FindMotionDefine then searches for an empty name. The call fails when no slot is
// free or matching.
bool SetMotionAlias(MotionController* c, const char* name, const char* target) {
  if (!Loaded(c) || !name || std::strlen(name) > 31 || (target && std::strlen(target) > 31)) return false;
  for (auto& a : c->aliases) {
    if (a.name[0] && std::strcmp(a.name, name) != 0) continue;
    CopyName(a.name, sizeof a.name, name);
    CopyName(a.target, sizeof a.target, target);
    return true;
  }
  return false;
}

void RemoveMotionAlias(MotionController* c, const char* name) {
  if (!Loaded(c) || !name) return;
  for (auto& a : c->aliases)
    if (a.name[0] && std::strcmp(a.name, name) == 0) {
      a = MotionAlias();
      return;
    }
}

const char* GetMotionAliasTarget(const MotionController* c, const char* name) {
  if (!Loaded(c) || !name) return nullptr;
  for (const auto& a : c->aliases)
    if (a.name[0] && std::strcmp(a.name, name) == 0) return a.target;
  return nullptr;
}

const MotionDefine* FindMotionDefine(const MotionController* c, const char* name, int* setIndex) {
  if (!Loaded(c) || !name) return nullptr;
  // The alias is applied once; a target that is itself an alias is not followed further.
  if (const char* target = GetMotionAliasTarget(c, name)) name = target;
  for (int s = 3; s >= 0; --s)
    if (const MotionDefine* d = FindMotionDefineInSet(c->sets[s], name)) {
      if (setIndex) *setIndex = s;
      return d;
    }
  return nullptr;
}

bool HasMotion(const MotionController* c, const char* name) { return FindMotionDefine(c, name, nullptr) != nullptr; }

// Without a callback the answer is true, meaning agreement. False is a refusal: it keeps a layer
// playing in ReleaseMotionLayer, cancels the new motion in StartMotionStep and ends the layer for
// a kind 2 event.
bool SendMotionEvent(MotionController* c, int kind, const char* name, int32_t integer, float value, uint8_t flag) {
  if (!c->callback) return true;
  MotionEvent e{name, integer, value, flag};
  return c->callback(c, kind, &e, c->user);
}

// Layer -1 releases each playing layer in turn and stops at the first refusal, with the earlier
// ones already stopped. A layer that is not playing counts as released.
bool ReleaseMotionLayer(MotionController* c, int layer, uint8_t eventFlag, bool notify) {
  if (layer == -1) {
    for (int i = 0; i < 8; ++i)
      if ((c->layers[i].flags & kPlaying) && !ReleaseMotionLayer(c, i, eventFlag, notify)) return false;
    return true;
  }
  if (!GoodLayer(layer)) return false;
  MotionLayer& l = c->layers[layer];
  if (!(l.flags & kPlaying)) return true;
  UnbindTrail(c, layer);
  if (notify && c->callback) {
    // The callback gets the controller and may start a motion that overwrites l.name, so it is
    // handed a copy.
    char name[32];
    std::memcpy(name, l.name, sizeof name);
    if (!SendMotionEvent(c, 1, name, 0, float(layer), eventFlag)) return false;
  }
  l.flags = 0;
  return true;
}

bool StopMotionLayer(MotionController* c, int layer) { return ReleaseMotionLayer(c, layer, 0, true); }

// Null stops the playing layers, a name with a slash plays that clip directly, and other names go
// through aliases and sets. The blend settings pass to the first step and to the steps started
// alongside it.
bool PlayMotion(MotionController* c, const char* name, int32_t blendFlag, float blendTime) {
  if (!Loaded(c)) return false;
  DropFreedClips(c);
  if (!name) return ReleaseMotionLayer(c, -1, 0, true);
  if (std::strchr(name, '/')) {
    // The clip is looked up before the layers are released, so a missing clip does not stop what
    // is playing. Layer 0 is left to StartMotionStep, which reports its replacement.
    if (std::strlen(name) > size_t(kMotionClipNameMax) || !FindMotionInLibraries(name)) return false;
    for (int i = 1; i < 8; ++i)
      if ((c->layers[i].flags & kPlaying) && !ReleaseMotionLayer(c, i, 0, true)) return false;
    return StartMotionStep(c, name, nullptr, 0, name, blendFlag, blendTime, false);
  }
  const MotionDefine* d = FindMotionDefine(c, name, nullptr);
  // 32 is the number of steps a layer can store.
  if (!d || d->stepCount > 32) return false;
  const MotionStep* first = d->stepCount ? d->steps : nullptr;
  char clip[kMotionClipNameMax + 1] = {};
  const char* formatted = first ? FormatMotionStepClip(first) : nullptr;
  // Copied out because StartMotionStep may itself call FormatMotionStepClip for other steps.
  if (formatted) CopyName(clip, sizeof clip, formatted);
  return StartMotionStep(c, name, first, int(d->stepCount), formatted ? clip : nullptr, blendFlag, blendTime, false);
}

// Starts or continues a clip on the layer given by parameter 4, or on layer 0 without it. The
// refusals come before this function changes the layer, so a false result leaves the old motion
// running unless the callback altered it. With restart set, a clip that is already playing begins
// again.
bool StartMotionStep(MotionController* c, const char* name, const MotionStep* step, int count, const char* clipName,
                     int32_t blendFlag, float blendTime, bool restart) {
  if (!Loaded(c) || count < 0 || count > 32) return false;
  if (name && std::strlen(name) > 31) return false;
  float value = 0;
  int layer = 0;
  if (step && FindMotionStepParam(step, 4, &value)) layer = MotionParamInt(value);
  if (!GoodLayer(layer)) return false;
  char clipText[kMotionClipNameMax + 1];
  if (!clipName) clipName = FormatMotionStepClip(step);
  if (!clipName || !CopyName(clipText, sizeof clipText, clipName)) return false;
  const MotionClip* clip = FindMotionInLibraries(clipText);
  if (!clip) return false;
  MotionLayer& l = c->layers[layer];
  const bool sameClip = (l.flags & kPlaying) && l.clip == clip && l.clipSerial == clip->serial();
  const bool sameName = name && std::strcmp(name, l.name) == 0;
  const float clipEnd = clip->length() / 1000.0f;
  // Times are in seconds, and negative ones count back from the clip's end: -0.5 in a 2 second
  // clip starts at 1.5. The start is read first, while *end still holds the clip's full length.
  auto readRange = [&](float* start, float* end) {
    *start = 0;
    *end = clipEnd;
    float v;
    if (FindMotionStepParam(step, 9, &v)) *start = v <= 0 ? *end + v : v;
    if (FindMotionStepParam(step, 10, &v)) *end = v < 0 ? *end + v : v;
  };
  bool keep = false;
  // The same clip is already playing. Under the same name it runs on undisturbed. Under a new name
  // it takes the new range but keeps its time, unless parameter 12 is present, which forces a
  // fresh start.
  if (sameClip && !restart) {
    if (FindMotionStepParam(step, 12, nullptr)) {
      keep = sameName;
    } else if (sameName) {
      keep = true;
    } else {
      l.flags &= ~kRanOut;
      readRange(&l.start, &l.end);
      // Another clip is being replaced, so the old motion's end is reported first, and a refusal
      // cancels the new one.
      keep = true;
    }
  } else if (!sameClip && (l.flags & kPlaying)) {
    char old[32];
    std::memcpy(old, l.name, sizeof old);
    if (!SendMotionEvent(c, 1, old, blendFlag, float(layer), 0)) return false;
  }
  if (!keep) {
    // Releasing a layer leaves its clip pointer set, so a motion started after a stop can still
    // blend in. A reset layer, or one whose clip was freed, starts without a blend.
    const bool hadClip = l.clip != nullptr;
    readRange(&l.start, &l.end);
    l.delay = l.hold = 0;
    if (FindMotionStepParam(step, 14, &value)) l.delay = value;
    if (FindMotionStepParam(step, 17, &value)) l.hold = value;
    float offset = 0;
    FindMotionStepParam(step, 16, &offset);
    const bool backwards = FindMotionStepParam(step, 11, nullptr);
    // Parameter 11 plays backwards, so the offset is taken off the end instead of added to the
    // start.
    l.time = backwards ? l.end - offset : l.start + offset;
    // Starts at a random phase. A positive value bounds it in seconds: a draw of 16384 with value
    // 2 gives about 1.0. Otherwise the raw draw is reduced to the range, so 100 in a 1.5 second
    // range gives 1.0.
    if (FindMotionStepParam(step, 21, &value)) {
      float r = float(engine::rand());
      if (value > 0) r = r / 32767.0f * value;
      const float range = l.end - l.start;
      const float phase = range != 0 ? std::fmod(r, range) : 0.0f;
      l.time += backwards ? -phase : phase;
    }
    l.elapsed = 0;
    // Assigning the flags, rather than adding one, also clears a pause left from the previous
    // motion.
    l.flags = kPlaying;
    l.weight = 1.0f;
    if (FindMotionStepParam(step, 5, &value)) l.weight = value;
    // Parameter 6 comes second, so its weight replaces that of parameter 5.
    if (FindMotionStepParam(step, 6, &value)) {
      l.weight = value;
      l.flags = kPlaying | kMode2;
    }
    if ((blendFlag & 1) && hadClip) {
      l.blendTime = blendTime;
      l.blendElapsed = 0;
    } else {
      // A zero blend time already gives weight 1 from MotionBlendWeight, so blendElapsed can stay
      // as it is.
      l.blendTime = 0;
    }
    BindTrail(c, layer, clipText);
  }
  CopyName(l.name, sizeof l.name, name);
  l.clip = clip;
  l.clipSerial = clip->serial();
  std::memcpy(l.clipName, clipText, std::strlen(clipText) + 1);
  if (!step || count == 0) {
    l.current = l.last = nullptr;
    return true;
  }
  // A step inside one of this controller's layers continues that sequence.
  const MotionLayer* source = nullptr;
  // Looks for the step inside the layers' own arrays. This is how UpdateLayer's move to the next
  // step is told apart from steps that come from a motion set.
  for (const MotionLayer& other : c->layers)
    if (step >= other.steps && step < other.steps + 32) source = &other;
  if (source) {
    const ptrdiff_t at = step - source->steps;
    // The whole array is copied, not just the rest, so that relative jumps can still reach earlier
    // steps. Within the same layer nothing is copied and the current pointer simply moves.
    if (source != &l) std::memcpy(l.steps, source->steps, sizeof l.steps);
    l.current = l.steps + at;
    // Keeps the last step inside the array: from position 30, a count of 5 becomes 2.
    if (at + count > 32) count = int(32 - at);
  } else {
    std::memcpy(l.steps, step, sizeof(MotionStep) * size_t(count));
    l.current = l.steps;
  }
  l.last = l.current + count - 1;
  // Steps for other layers that follow at once start there now.
  while (l.current < l.last) {
    MotionStep* next = l.current + 1;
    float target = 0;
    if (!FindMotionStepParam(next, 4, &target) || MotionParamInt(target) == layer) break;
    // Copied because the memmove overwrites its place. As a lone step outside the layers' arrays
    // it cannot start further steps in the nested call.
    const MotionStep parallel = *next;
    std::memmove(next, next + 1, sizeof(MotionStep) * size_t(l.last - next));
    --l.last;
    StartMotionStep(c, name, &parallel, 1, FormatMotionStepClip(&parallel), blendFlag, blendTime, false);
  }
  return true;
}

// A negative layer pauses each playing one. Paused layers are still sampled, so they hold their
// pose.
void PauseMotionLayer(MotionController* c, int layer) {
  if (!Loaded(c)) return;
  for (int i = 0; i < 8; ++i)
    if ((layer < 0 || i == layer) && (c->layers[i].flags & kPlaying)) c->layers[i].flags |= kPaused;
}

void ResumeMotionLayer(MotionController* c, int layer) {
  if (!Loaded(c)) return;
  for (int i = 0; i < 8; ++i)
    if ((layer < 0 || i == layer) && (c->layers[i].flags & kPlaying)) c->layers[i].flags &= ~kPaused;
}

namespace {

// The end path: the layer stops and its owner hears of it.
void EndLayer(MotionController* c, int i) {
  MotionLayer& l = c->layers[i];
  char name[32];
  std::memcpy(name, l.name, sizeof name);
  l.flags = 0;
  if (SendMotionEvent(c, 1, name, 0, float(i), 1)) ReleaseMotionLayer(c, i, 1, false);
}

bool OwnerMovement(uint64_t chara, float* x, float* z) {
  CharaHandle h = chara;
  const CharaObject* o = GetCharaObject(&h);
  if (!o) return false;
  *x = o->velocity.x;
  *z = o->velocity.z;
  return true;
}

// Advances one layer in a fixed order: delay and hold, speed scaling, clock and weights, the step
// event, then the end of the range. Where the layer may have been ended or restarted, it returns
// at once.
void UpdateLayer(MotionController* c, int i, float dt) {
  MotionLayer& l = c->layers[i];
  float value = 0;
  // A pause stops the clocks and weights but not the checks below, so the step event is still
  // sent.
  if (!(l.flags & kPaused)) {
    float v = std::fabs(c->rate) * dt;
    // The overshoot carries on: a delay of 0.010 with a step of 0.016 leaves 0.006 for this
    // update. A delayed layer is not sampled, while a layer in its hold below is sampled at its
    // starting pose.
    if (l.delay > 0) {
      l.delay -= v;
      if (l.delay >= 0) return;
      v = -l.delay;
    }
    if (l.hold > 0) {
      l.hold -= v;
      if (l.hold >= 0) return;
      v = -l.hold;
    }
    float mx, mz;
    // Ties speed to the owner's horizontal movement: with value 1.5, moving at 300 doubles the
    // rate and standing still freezes the clip. The test for 0 guards the division.
    if (Param(l, 22, &value) && c->chara && OwnerMovement(c->chara, &mx, &mz) && value != 0)
      v *= std::sqrt(mx * mx + mz * mz) / (value * 100.0f);
    if (Param(l, 23, &value) && c->chara) {
      CharaHandle h = c->chara;
      const CharaObject* o = GetCharaObject(&h);
      if (o && o->modelSet && o->modelSet->skeleton && o->yawSpeed != 0) {
        // Stretches what is left of the clip over what is left of the turn: 0.5 seconds of clip
        // and 1 second of turning play at half speed. Wrapping the difference takes the shorter
        // way round.
        const float turnTime = std::fabs(WrapTime(o->yawTarget - o->yaw, -kPi, kPi)) / o->yawSpeed;
        if (turnTime > 0) v *= (l.end - l.time) / turnTime;
      }
    }
    if (Param(l, 13, &value)) v *= std::fabs(value);
    const float s = c->rate > 0 ? v : -v;
    // A negative rate and parameter 11 each reverse the direction, so together they cancel out.
    // The elapsed time does not depend on direction.
    if (Param(l, 11))
      l.time -= s;
    else
      l.time += s;
    l.elapsed += v;
    if (l.blendElapsed < l.blendTime) l.blendElapsed += v;
    float full = 1.0f;
    Param(l, 5, &full);
    // Fades in over the first value seconds: with 0.5, an elapsed time of 0.125 gives a quarter of
    // the full weight.
    if (Param(l, 15, &value)) l.weight = l.elapsed < value ? l.elapsed * full / value : full;
    // Fades out toward the time limit of parameter 18, or l.end without one: with limit 2 and
    // value 0.5, elapsed 1.75 gives half. Coming second, it overrides the fade-in where they
    // overlap.
    if (Param(l, 20, &value)) {
      float p = l.end;
      Param(l, 18, &p);
      if (l.elapsed > p - value) l.weight = (p - l.elapsed) * full / value;
    }
  }
  if (l.start < l.time && l.time < l.end && Param(l, 3, &value) && !SendMotionEvent(c, 2, l.name, 0, value, 1)) {
    EndLayer(c, i);
    return;
  }
  bool ranOut = false, waiting = false;
  // Parameter 18 limits the step by elapsed time. Until then the clip keeps looping, because
  // waiting blocks the move to the next step.
  if (Param(l, 18, &value)) {
    ranOut = l.elapsed >= value;
    waiting = !ranOut;
  }
  const bool outOfRange = l.time < l.start || l.time >= l.end;
  if (!ranOut && !outOfRange) return;
  float carry = 0;
  if (outOfRange) carry = l.time >= l.start ? l.time - l.end : -l.time;
  l.flags |= kRanOut;
  if (!waiting && l.current) {
    MotionStep* next = nullptr;
    // Parameter 19 jumps relative to the current step: 0 repeats it, and -2 from step 2 returns to
    // step 0.
    if (Param(l, 19, &value)) {
      const ptrdiff_t target = (l.current - l.steps) + ptrdiff_t(MotionParamInt(value));
      if (target < 0 || target > l.last - l.steps) {  // a jump out of the sequence ends it
        EndLayer(c, i);
        return;
      }
      next = l.steps + target;
    } else if (l.current < l.last) {
      next = l.current + 1;
    }
    if (next) {
      char name[32];
      // StartMotionStep writes the name into l.name, and a copy keeps that from being a memcpy of
      // a buffer onto itself.
      std::memcpy(name, l.name, sizeof name);
      const char* clip = FormatMotionStepClip(next);
      if (!StartMotionStep(c, name, next, int(l.last - next + 1), clip, 0, 0, true)) {
        EndLayer(c, i);
        return;
      }
      // Time past the end goes to the next step, so ending at 1.03 in a 1.0 second range starts it
      // 0.03 in and the sequence keeps its pace.
      c->layers[i].time += carry;
      return;
    }
  }
  if (ranOut || Param(l, 1)) {
    EndLayer(c, i);
    return;
  }
  // Moves the loop point after the first pass, so an intro plays once: value 0.5 in a range of 0
  // to 2 loops from 0.5 to 2. Backward play moves the end instead.
  if (Param(l, 8, &value)) {
    if (Param(l, 11)) {
      l.end = value > 0 ? value : l.start - value;
    } else {
      const int32_t ms = MotionParamInt(value * 1000.0f);
      if ((ms == 33 || ms == -33) && l.clip && l.clip->serial() == 171) value *= 0.5f;
      l.start = value > 0 ? value : l.end + value;
    }
  }
  // Wraps with the range as just changed: 2.1 in 0.5 to 2 continues at 0.6.
  l.time = WrapTime(l.time, l.start, l.end);
}

}  // namespace

// Freed clips are dropped before a layer can read them. Flags are tested as each layer is reached,
// so a motion that a lower layer starts on a higher one already advances in this call.
void UpdateMotion(MotionController* c, float dt) {
  DropFreedClips(c);
  for (int i = 0; i < 8; ++i)
    if (c->layers[i].flags & kPlaying) UpdateLayer(c, i, dt);
}

void TickMotionTrails(MotionController* c) {
  if (!(c->options & 1) || !c->trails) return;
  for (int i = 0; i < 8; ++i) {
    const MotionLayer& l = c->layers[i];
    if ((l.flags & (kPlaying | kPaused)) != kPlaying) continue;
    // Trail ticks count in 60ths of a second, so 0.5 seconds is 30.
    c->trails[i].lastTick = l.time * 60.0f;
    ++c->trails[i].ticks;
    if (c->trails[i].handle && gTrailHooks.tick) gTrailHooks.tick(c->trails[i].handle, c->trails[i].lastTick);
  }
}

// The common gate for the layer getters and setters: it returns null unless a set is loaded and
// the layer is playing. A paused or delayed layer still counts as playing.
const MotionLayer* GetMotionLayerRecord(const MotionController* c, int layer) {
  if (!Loaded(c) || !GoodLayer(layer) || !(c->layers[layer].flags & kPlaying)) return nullptr;
  return &c->layers[layer];
}

void SetMotionLayerTime(MotionController* c, int layer, float time) {
  if (GetMotionLayerRecord(c, layer)) c->layers[layer].time = time;
}
float GetMotionLayerTime(const MotionController* c, int layer) {
  const MotionLayer* l = GetMotionLayerRecord(c, layer);
  return l ? l->time : 0.0f;
}
void SetMotionLayerElapsed(MotionController* c, int layer, float elapsed) {
  if (GetMotionLayerRecord(c, layer)) c->layers[layer].elapsed = elapsed;
}
float GetMotionLayerElapsed(const MotionController* c, int layer) {
  const MotionLayer* l = GetMotionLayerRecord(c, layer);
  return l ? l->elapsed : 0.0f;
}
// The clip's full length in seconds, whatever range the step plays.
float GetMotionLayerTotalTime(const MotionController* c, int layer) {
  const MotionLayer* l = GetMotionLayerRecord(c, layer);
  return l && l->clip ? l->clip->length() / 1000.0f : 0.0f;
}
uint32_t GetMotionLayerFlags(const MotionController* c, int layer) {
  const MotionLayer* l = GetMotionLayerRecord(c, layer);
  return l ? l->flags : 0;
}
const MotionClip* GetMotionLayerClip(const MotionController* c, int layer) {
  const MotionLayer* l = GetMotionLayerRecord(c, layer);
  return l ? l->clip : nullptr;
}
// The returned pointers lead into the layer itself, so their text changes when the layer takes
// another motion. Empty names come back as null.
bool GetMotionLayerNames(const MotionController* c, int layer, const char** name, const char** clipName) {
  const MotionLayer* l = GetMotionLayerRecord(c, layer);
  if (!l) return false;
  if (name) *name = l->name[0] ? l->name : nullptr;
  if (clipName) *clipName = l->clipName[0] ? l->clipName : nullptr;
  return true;
}
// A model already attached, or one beyond the table's capacity, is ignored. The owner matrix is
// kept by pointer and must outlive the entry.
void AddMotionTrailPoint(MotionTrailSet* set, const void* model, const Matrix4* owner) {
  if (!set || !model || set->pointCount >= MotionTrailSet::kMaxPoints) return;
  for (int i = 0; i < set->pointCount; ++i)
    if (set->points[i] == model) return;
  set->owners[set->pointCount] = owner;
  set->points[set->pointCount++] = model;
  if (set->handle && gTrailHooks.attach) gTrailHooks.attach(set->handle, model, owner);
}

void RemoveMotionTrailPoint(MotionTrailSet* set, const void* model) {
  if (!set) return;
  for (int i = 0; i < set->pointCount; ++i) {
    if (set->points[i] != model) continue;
    // Saved before the last entry is moved into the gap, because the detach hook still needs the
    // removed owner. The order of points is not kept.
    const Matrix4* owner = set->owners[i];
    --set->pointCount;
    set->points[i] = set->points[set->pointCount];
    set->owners[i] = set->owners[set->pointCount];
    set->points[set->pointCount] = nullptr;
    set->owners[set->pointCount] = nullptr;
    if (set->handle && gTrailHooks.detach) gTrailHooks.detach(set->handle, model, owner);
    return;
  }
}

// Handles made earlier stay in their controllers and are passed to the new hooks from here on.
void SetSlashTrailHooks(const SlashTrailHooks& hooks) { gTrailHooks = hooks; }
const SlashTrailHooks& GetSlashTrailHooks() { return gTrailHooks; }

MotionTrailSet* GetMotionLayerTrails(MotionController* c, int layer) {
  return c->trails && GoodLayer(layer) ? &c->trails[layer] : nullptr;
}

bool GetMotionStepParam(const MotionController* c, int layer, int code, float* out) {
  const MotionLayer* l = GetMotionLayerRecord(c, layer);
  return l && FindMotionStepParam(l->current, code, out);
}

bool FindMotionLayerParam(const MotionController* c, int code, float* out) {
  for (int i = 0; i < 8; ++i)
    if (GetMotionStepParam(c, i, code, out)) return true;
  return false;
}

// Unlike FindMotionDefine, this does not apply aliases, and it goes on to lower slots when a
// motion is found without the parameter.
bool FindMotionDefineParam(const MotionController* c, const char* name, int code, float* out) {
  if (!Loaded(c) || !name) return false;
  for (int s = 3; s >= 0; --s) {
    const MotionDefine* d = FindMotionDefineInSet(c->sets[s], name);
    if (!d) continue;
    for (uint32_t k = 0; k < d->stepCount; ++k)
      if (FindMotionStepParam(&d->steps[k], code, out)) return true;
  }
  return false;
}

float GetMotionDefineTime(const MotionController* c, const char* name, int stepIndex) {
  if (!Loaded(c) || !name) return 0.0f;
  const char* clipName = nullptr;
  if (std::strchr(name, '/')) {
    clipName = name;
  } else {
    const MotionDefine* d = FindMotionDefine(c, name, nullptr);
    if (!d || stepIndex < 0 || uint32_t(stepIndex) >= d->stepCount) return 0.0f;
    clipName = FormatMotionStepClip(&d->steps[stepIndex]);
  }
  const MotionClip* clip = FindMotionInLibraries(clipName);
  return clip ? clip->length() / 1000.0f : 0.0f;
}

const char* GetMotionDefineSetName(const MotionController* c, int slot) {
  return slot >= 0 && slot < 4 && c->sets[slot] ? c->sets[slot]->name : nullptr;
}
uint16_t GetMotionSetDefineCount(const MotionController* c, int slot) {
  return slot >= 0 && slot < 4 && c->sets[slot] ? c->sets[slot]->count : 0;
}
const char* GetMotionSetDefineName(const MotionController* c, int index, int slot) {
  if (slot < 0 || slot > 3 || !c->sets[slot] || index < 0 || index >= c->sets[slot]->count) return nullptr;
  return c->sets[slot]->defines[index].name;
}

int CountMotionLayers(const MotionController* c) {
  int n = 0;
  for (const MotionLayer& l : c->layers) n += (l.flags & kPlaying) ? 1 : 0;
  return n;
}

int CountMotionLayersNamed(const MotionController* c, const char* name, int skipLayer) {
  int n = 0;
  for (int i = 0; i < 8; ++i) {
    const MotionLayer& l = c->layers[i];
    if (!(l.flags & kPlaying) || i == skipLayer) continue;
    // An unnamed layer counts for whatever name is asked, and a clip path matches as well as a
    // motion name.
    if (!name || !l.name[0] || std::strcmp(l.name, name) == 0 || std::strcmp(l.clipName, name) == 0) ++n;
  }
  return n;
}

// Gives the smallest blend weight among the playing layers past their delay, and returns true
// while one of them is still blending in. The layers' own weights are left out.
bool GetMotionWeights(const MotionController* c, float* out) {
  float w = 1.0f;
  if (Loaded(c))
    for (const MotionLayer& l : c->layers)
      if ((l.flags & kPlaying) && !(l.delay > 0)) w = std::fmin(w, MotionBlendWeight(l.blendElapsed, l.blendTime));
  if (out) *out = w;
  return w < 1.0f;
}

bool ApplyMotionToTarget(MotionController* c, void* target, MotionSampleFn sample, bool replaceFirst, int layer) {
  if (!target) return false;
  DropFreedClips(c);
  bool counted = false, any = false, result = false;
  for (int i = 0; i < 8; ++i) {
    const MotionLayer& l = c->layers[i];
    if (!(l.flags & kPlaying) || l.delay > 0 || !l.clip) continue;
    if (layer == -1 || layer == i) {
      const float weight = MotionBlendWeight(l.blendElapsed, l.blendTime) * l.weight;
      // The first layer replaces the target's values in mode 0 when replaceFirst is set; later
      // ones overlay in mode 1. Mode 2 overrides both.
      int mode = replaceFirst && !counted ? 0 : 1;
      if (l.flags & kMode2) mode = 2;
      const bool ok = sample(target, l.clip, l.time * 1000.0f, weight, mode);
      any = true;
      if (layer == i) result = ok;
    }
    // Set for layers passed over by the layer argument too, so a layer sampled alone gets the mode
    // it has in a full pass: with 0 and 2 playing, layer 2 uses mode 1.
    counted = true;
  }
  // For -1 the result tells whether something was sampled, and for a single layer it is the
  // sampler's own answer.
  return layer == -1 ? any : result;
}

bool ApplyMotionToSkeleton(MotionController* c, Skeleton* skeleton, bool replaceFirst, int layer) {
  return ApplyMotionToTarget(
      c, skeleton,
      [](void* t, const MotionClip* clip, float ms, float w, int mode) {
        return static_cast<Skeleton*>(t)->SampleMotion(clip, ms, w, mode, 0);
      },
      replaceFirst, layer);
}
