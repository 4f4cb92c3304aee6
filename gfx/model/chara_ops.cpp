/*
 * Resolves a character handle to its object, then reads or changes that object, its model set, or
 * the skeleton and motion controller inside the set. Plain setters go through Write, while longer
 * operations take the object's lock through Locked. Bone features keep a bone id together with its
 * resolved index in the model set; UpdateCharaBoneOverrides must run before
 * ApplyCharaBoneOverrides so there is a result to write. The motion controller calls back into
 * OnCharaMotionEvent, which can move root motion into the object's position and yaw and start
 * scripted motions. The predicates at the end walk characters with CharaIterator.
 */
#include "gfx/model/chara_ops.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/sysflag.h"
#include "gfx/model/chara_extra_parts.h"
#include "gfx/model/chara_hooks.h"
#include "gfx/model/collision/geometry.h"
#include "gfx/model/skeleton.h"

namespace {

// Holds an object's lock for one scope, so early returns release it too. A null object is accepted
// and locks nothing.
struct Locked {
  explicit Locked(CharaObject* o) : o_(o) {
    if (o_) MutexLock(&o_->lock);
  }
  ~Locked() {
    if (o_) MutexUnlock(&o_->lock);
  }
  // A copy would unlock the same mutex a second time in its destructor.
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;
  CharaObject* o_;
};

// Writes under the object's lock; nothing for a bad handle.
template <typename F>
void Write(const CharaHandle* h, F f) {
  CharaObject* o = GetCharaObject(h);
  if (!o) return;
  Locked lock(o);
  f(o);
}

// Takes no lock. The object's modelSet keeps ownership, so the pointer must not be held past the
// set's life.
CharaModelSet* SetOf(const CharaHandle* h) {
  CharaObject* o = GetCharaObject(h);
  return o ? o->modelSet.get() : nullptr;
}

// Null until the set has at least one part, so callers handle a model without parts the same way
// as a missing skeleton.
Skeleton* SkeletonOf(CharaModelSet* set) { return set && set->partCount > 0 ? set->skeleton.get() : nullptr; }

float WrapPi(float d) {
  float r = std::fmod(d + kPi, kTwoPi);
  return r >= 0 ? r - kPi : r + kPi;
}

// Flag bits that SetCharaFlag does not let change while the model is disabled.
constexpr uint32_t kUndoneWhileDisabled = (1u << 1) | (1u << 2) | (1u << 5) | (1u << 7) | (1u << 12) | (1u << 13) |
                                          (1u << 14) | (1u << 19) | (1u << 20) | (1u << 21);

// Searches for a map only if the object's current one is not reported active. It searches from
// bone 0's world position, which can differ from the stored position while a motion moves the
// root.
void RedetectMap(CharaObject* o) {
  const auto& hooks = GetCharaServiceHooks();
  if (hooks.mapIsActive && hooks.mapIsActive(o->map)) return;
  if (!hooks.findMapAtPosition) return;
  Vec3 p;
  GetCharaPosition(&o->handle, &p, 0);
  o->map = hooks.findMapAtPosition(p);
}

}  // namespace

// Negative input is stored as 0, so -2 becomes 0 and 1.5 stays 1.5.
void SetCharaRadius(const CharaHandle* h, float v) {
  Write(h, [&](CharaObject* o) { o->radius = v < 0 ? 0 : v; });
}
void SetCharaCollisionRadius(const CharaHandle* h, float v) {
  Write(h, [&](CharaObject* o) { o->sweepRadius = v < 0 ? 0 : v; });
}
// 100 is the smallest distance kept: 40 is stored as 100 and 250 as 250. The detail distance has
// the same floor.
void SetCharaDrawDistance(const CharaHandle* h, float v) {
  Write(h, [&](CharaObject* o) { o->drawDistance = v > 100 ? v : 100; });
}
void SetCharaDetailDistance(const CharaHandle* h, float v) {
  Write(h, [&](CharaObject* o) { o->detailDistance = v > 100 ? v : 100; });
}
void SetCharaStepHeight(const CharaHandle* h, float v) {
  Write(h, [&](CharaObject* o) { o->stepHeight = v < 0 ? 0 : v; });
}
void SetCharaCollisionMask(const CharaHandle* h, int index, uint32_t mask) {
  if (index != 0 && index != 1) return;
  Write(h, [&](CharaObject* o) { o->collisionMask[index] = mask; });
}
void SetCharaFadeAlpha(const CharaHandle* h, float v) {
  Write(h, [&](CharaObject* o) { o->fadeAlpha = v; });
}
void SetCharaLightBlendStep(const CharaHandle* h, float v) {
  Write(h, [&](CharaObject* o) { o->lightBlendStep = v; });
}
// The value lives in the model set, not the object, so the call has no effect while no set is
// attached.
void SetCharaModelValue(const CharaHandle* h, float v) {
  Write(h, [&](CharaObject* o) {
    if (o->modelSet) o->modelSet->lightRange = v;
  });
}
void SetCharaModelFlag(const CharaHandle* h, int32_t v) {
  Write(h, [&](CharaObject* o) {
    if (o->modelSet) o->modelSet->lightMode = v;
  });
}

// Returns false only for a bad handle. A bit out of range, an unchanged bit and a refused change
// all return true, so the result does not prove that the flag now has the requested value.
bool SetCharaFlag(const CharaHandle* h, int bit, bool on) {
  CharaObject* o = GetCharaObject(h);
  if (!o || bit < 0 || bit > 31) return o != nullptr;
  Locked lock(o);
  const uint32_t mask = 1u << bit;
  const uint32_t before = o->flags;
  o->flags = on ? (o->flags | mask) : (o->flags & ~mask);
  // Side effects below must run only on a real transition, not each time a caller repeats the same
  // value.
  if (o->flags == before) return true;
  // With the model disabled, a change to bit 5 is rolled back here, whereas bit 6 is not in the
  // mask and goes through.
  if ((mask & kUndoneWhileDisabled) && !o->modelEnabled) {
    o->flags = before;
    return true;
  }
  if (bit == 6 && on) RedetectMap(o);
  // Both directions of bit 9 request a dynamic bone reset, and clearing it also restores full fade
  // alpha. ResetCharaDynamicBones takes the object's lock again on this thread, so the mutex has
  // to allow nested locking.
  if (bit == 9) {
    if (!on) o->fadeAlpha = 1.0f;
    ResetCharaDynamicBones(h);
  }
  return true;
}

void SetCharaLightRefBone(const CharaHandle* h, int32_t id) {
  CharaModelSet* set = SetOf(h);
  if (!set) return;
  set->lightBoneId = id;
  // ResolveCharaReferenceBones searches only while this index is -1; without the reset the
  // previous bone would stay in use.
  set->lightBoneIndex = -1;
  ResolveCharaReferenceBones(h, nullptr);
}

void SetCharaHeightRefBone(const CharaHandle* h, int32_t id) {
  CharaModelSet* set = SetOf(h);
  if (!set) return;
  set->heightBoneId = id;
  // The light bone's index gates the whole resolve step, the height bone included, so it is the
  // one to reset here.
  set->lightBoneIndex = -1;
  ResolveCharaReferenceBones(h, nullptr);
}

// Turns the stored reference bone ids into skeleton indices and caches them. Without a skeleton it
// returns -1, leaves outId unwritten and keeps the index at -1, so a later call tries again once
// the model has parts.
int32_t ResolveCharaReferenceBones(const CharaHandle* h, int32_t* outId) {
  CharaModelSet* set = SetOf(h);
  Skeleton* sk = SkeletonOf(set);
  if (!sk) return -1;
  if (set->lightBoneIndex == -1) {
    // The requested id is tried first, then 0x1010, then 0x1088. The id that was finally used
    // replaces lightBoneId, so the caller's choice is not remembered after a fallback.
    int index = set->lightBoneId != 0 ? sk->FindBone(uint32_t(set->lightBoneId), -1) : -1;
    if (index == -1) {
      set->lightBoneId = 0x1010;
      index = sk->FindBone(0x1010, -1);
    }
    if (index == -1) {
      set->lightBoneId = 0x1088;
      index = sk->FindBone(0x1088, -1);
    }
    set->lightBoneIndex = index;
    if (index != -1) {
      Vec3 v;
      sk->GetBoneBindTranslation(&v, index);
      set->referenceOffset[0] = v.x, set->referenceOffset[1] = v.y, set->referenceOffset[2] = v.z;
    } else {
      // No candidate exists in this skeleton. Id 0 reports that through outId, and since the index
      // is still -1 the next call searches again.
      set->lightBoneId = 0;
    }
    if (set->heightBoneId != 0) set->heightBoneIndex = sk->FindBone(uint32_t(set->heightBoneId), -1);
    // The height bone comes second on purpose of order: when it is found, its bind translation
    // overwrites the light bone's in referenceOffset.
    if (set->heightBoneIndex != -1) {
      Vec3 v;
      sk->GetBoneBindTranslation(&v, set->heightBoneIndex);
      set->referenceOffset[0] = v.x, set->referenceOffset[1] = v.y, set->referenceOffset[2] = v.z;
    }
  }
  if (outId) *outId = set->lightBoneId;
  return set->lightBoneIndex;
}

// Adds or removes a bone in a list of eight pins. Entries stay packed at the front, with id 0
// marking the free slots behind them.
void SetCharaPinnedBone(const CharaHandle* h, int32_t id, bool on) {
  CharaModelSet* set = SetOf(h);
  if (!set) return;
  CharaPinnedBone* pins = set->pinned;
  if (on && id != 0) {
    // The duplicate check covers the whole list before a slot is chosen, so an id is pinned at
    // most once.
    for (int i = 0; i < 8; ++i)
      if (pins[i].id == id) return;
    for (int i = 0; i < 8; ++i) {
      if (pins[i].id != 0) continue;
      Skeleton* sk = SkeletonOf(set);
      const int index = sk ? sk->FindBone(uint32_t(id), -1) : -1;
      // A bone that the skeleton lacks, or a model without a skeleton, leaves the slot free; the
      // pin is not retried later.
      if (index >= 0) pins[i] = {id, index};
      return;
    }
    return;
  }
  for (int i = 0; i < 8; ++i) {
    if (pins[i].id != id) continue;
    // Closes the gap to keep the list packed: removing B from A, B, C gives A, C. Id 0 matches the
    // first free slot, where the shift only moves empty entries.
    for (int j = i; j < 7; ++j) pins[j] = pins[j + 1];
    pins[7] = {};
    return;
  }
}

// Starts or retargets a timed rotation on one bone, or releases it when angles is null. angles
// must hold as many floats as the entry's target, ordered X, Y, Z. An existing entry keeps its
// current angles, so the new blend starts from where the bone is now.
void SetCharaBoneRotation(const CharaHandle* h, int32_t id, const float* angles, float duration) {
  CharaModelSet* set = SetOf(h);
  if (!set || id == 0) return;
  CharaBoneOverride* entry = nullptr;
  for (auto& e : set->overrides)
    if (e.id == id) entry = &e;
  if (!angles) {
    if (!entry) return;
    // Releasing blends towards zero rather than dropping the entry at once;
    // UpdateCharaBoneOverrides frees the slot after the duration has run out.
    entry->hold = 0;
    entry->duration = duration;
    entry->time = 0;
    std::memset(entry->target, 0, sizeof entry->target);
    return;
  }
  if (!entry) {
    for (auto& e : set->overrides)
      if (e.id == 0) {
        entry = &e;
        break;
      }
    if (!entry) return;
    Skeleton* sk = SkeletonOf(set);
    const int index = sk ? sk->FindBone(uint32_t(id), -1) : -1;
    // The slot is claimed only after the bone is found, so an unknown id does not use one up. With
    // all slots taken the request is dropped.
    if (index < 0) return;
    *entry = CharaBoneOverride();
    entry->id = id;
    entry->index = index;
  }
  entry->hold = 1;
  entry->duration = duration;
  entry->time = 0;
  std::memcpy(entry->target, angles, sizeof entry->target);
}

void ClearCharaBoneRotations(const CharaHandle* h, float duration) {
  CharaModelSet* set = SetOf(h);
  if (!set) return;
  for (auto& e : set->overrides) {
    // Entries already being released are skipped, since resetting their time would restart the
    // fade and delay the end.
    if (e.id == 0 || !e.hold) continue;
    e.hold = 0;
    e.duration = duration;
    e.time = 0;
    std::memset(e.target, 0, sizeof e.target);
  }
}

// Advances each override and computes its final local rotation in e.result without touching the
// skeleton. set must not be null, but it may lack a skeleton, in which case the angles combine
// with an identity rotation.
void UpdateCharaBoneOverrides(CharaModelSet* set, float w, float dt) {
  Skeleton* sk = SkeletonOf(set);
  for (auto& e : set->overrides) {
    if (e.id == 0) continue;
    float f = 1.0f;
    if (e.time < e.duration) {
      e.time += dt;
      if (e.time < e.duration) {
        // Counts the time left in sixtieths of a second, and the step grows as it shrinks. With 9
        // left, factor is 1/9 and f is sin(10 degrees), about 0.17; with 1 or fewer left, f is 1
        // and the angles land on the target.
        const float remaining = (e.duration - e.time) * 60.0f;
        const float factor = remaining <= 1.0f ? 1.0f : 1.0f / remaining;
        f = std::sin(factor * kPi / 2);
      }
    } else if (!e.hold) {
      // Reached one update after a released entry's time ran out, by which point its angles have
      // already been brought to zero. Id 0 makes the slot available again.
      e.id = 0;
      std::memset(e.current, 0, sizeof e.current);
      continue;
    }
    // A held entry past its duration still comes through here with f = 1, so the result is rebuilt
    // every step on top of the bone's present local rotation.
    for (int k = 0; k < 3; ++k) e.current[k] += (e.target[k] - e.current[k]) * f;
    Matrix4 ry, rx, rz, t, r;
    // The weight scales the angles before the matrices are built, so w = 0 leaves the bone's own
    // rotation unchanged.
    MtxRotationY(&ry, w * e.current[1]);
    MtxRotationX(&rx, w * e.current[0]);
    MtxRotationZ(&rz, w * e.current[2]);
    MtxMultiply(&t, &ry, &rx);
    MtxMultiply(&r, &t, &rz);
    Quat qr, local = {0, 0, 0, 1};
    QuatFromMatrix(&qr, &r);
    if (sk) sk->GetBoneLocalRotation(&local, e.index);
    QuatMultiply(&e.result, &qr, &local);
  }
}

// Writes results only while bit 0 of motion layer 0 is set. It uses the values of the last
// UpdateCharaBoneOverrides call, so that call has to come first.
void ApplyCharaBoneOverrides(CharaModelSet* set) {
  Skeleton* sk = SkeletonOf(set);
  if (!sk || !(GetMotionLayerFlags(&set->motion, 0) & 1)) return;
  for (auto& e : set->overrides)
    if (e.id != 0) sk->SetBoneLocalRotation(e.index, e.result, 1.0f);
}

// Only raises a request in the model set; no bone is moved here.
void ForceUpdateDynamicBones(const CharaHandle* h) {
  Write(h, [](CharaObject* o) {
    if (o->modelSet) o->modelSet->dynamicSettleRequest = 1;
  });
}

void ResetCharaDynamicBones(const CharaHandle* h) {
  Write(h, [](CharaObject* o) { o->resetRequest = 1; });
}

// Index 0 replaces the main motion definition, and 1 to 3 attach an additional set to it. These
// need a loaded main file, so if there is none, the same name is loaded as the main one first.
bool SetCharaMotionDefine(const CharaHandle* h, int index, const char* name) {
  CharaObject* o = GetCharaObject(h);
  if (!o || !o->modelSet || index < 0 || index > 3) return false;
  Locked lock(o);
  CharaModelSet* set = o->modelSet.get();
  MotionController* c = &set->motion;
  bool ok = false, replacedMain = false;
  if (index == 0) {
    // The old file has to go before the controller can load the next, so a failed load leaves the
    // character without its former motions.
    if (IsMotionFileLoaded(c)) UnloadMotionFile(c);
    ok = LoadMotionDefineSet(c, name, OnCharaMotionEvent, *h);
    set->motionDefinePending = 1;
    replacedMain = ok;
  } else if (IsMotionFileLoaded(c)) {
    ok = SetMotionSet(c, index, name);
  } else if (LoadMotionDefineSet(c, name, OnCharaMotionEvent, *h)) {
    replacedMain = true;
    ok = SetMotionSet(c, index, name);
  }
  // Loading a new main definition calls for binding the object and its handle to the controller
  // again; attaching an additional set to an existing one does not.
  if (replacedMain) {
    BindCharaKKToMotion(o);
    SetMotionChara(c, *h);
  }
  return ok;
}

bool SetCharaMotionScript(const CharaHandle* h, int slot, const char* name) {
  CharaObject* o = GetCharaObject(h);
  if (!o || !o->modelSet || slot < 0 || slot > 7) return false;
  Locked lock(o);
  const bool ok = LoadMotionScript(&o->modelSet->scripts[slot], name);
  // Enabling follows the load result, so a failed load also switches the slot off.
  o->modelSet->scriptEnabled[slot] = ok;
  return ok;
}

void EnableCharaMotionScript(const CharaHandle* h, int slot, bool on) {
  if (slot < 0 || slot > 7) return;
  Write(h, [&](CharaObject* o) {
    if (!o->modelSet) return;
    // A slot without script data cannot be enabled, which keeps OnCharaMotionEvent from evaluating
    // an empty script.
    o->modelSet->scriptEnabled[slot] = on && o->modelSet->scripts[slot].data != nullptr;
  });
}

bool SetCharaMotion(const CharaHandle* h, const char* name, int32_t layer, float blend) {
  CharaObject* o = GetCharaObject(h);
  if (!o || !o->modelSet) return false;
  Locked lock(o);
  CharaModelSet* set = o->modelSet.get();
  // The name is recorded whether or not the model is there, cut to the buffer's size if too long.
  // A null name clears the record.
  set->hasPendingMotion = name != nullptr;
  std::snprintf(set->pendingMotion, sizeof set->pendingMotion, "%s", name ? name : "");
  // Plays at once only if the model has a name and parts. Otherwise true means that the name was
  // recorded, not that a motion started.
  if (set->modelName[0] && set->partCount > 0) return PlayMotion(&set->motion, name, layer, blend);
  return true;
}

bool IsCharaModelEnabled(const CharaHandle* h) {
  CharaObject* o = GetCharaObject(h);
  return o && o->modelEnabled;
}
int32_t GetCharaPersonId(const CharaHandle* h) {
  CharaObject* o = GetCharaObject(h);
  return o ? o->personId : 0;
}
const char* GetCharaModelName(const CharaHandle* h) {
  CharaModelSet* set = SetOf(h);
  return set && set->modelName[0] ? set->modelName : nullptr;
}
bool GetCharaFlag(const CharaHandle* h, int bit) {
  CharaObject* o = GetCharaObject(h);
  return o && bit >= 0 && bit < 32 && (o->flags >> bit) & 1;
}
bool GetCharaState(const CharaHandle* h) {
  CharaObject* o = GetCharaObject(h);
  return o && o->state != 0;
}

// Builds the matrix in the order scale, tilt, yaw, translation, so tilting happens in the model's
// own frame and the position is unaffected by scale. The caller does any locking needed.
void UpdateCharaWorldMatrix(CharaObject* o) {
  Matrix4 s, rx, ry, t, a, b;
  MtxScaling(&s, gCharaRenderScale[0] * o->scale.x, gCharaRenderScale[1] * o->scale.y,
             gCharaRenderScale[2] * o->scale.z);
  MtxRotationX(&rx, -o->tilt);
  // The half turn makes the model face opposite to its own forward axis at yaw 0.
  MtxRotationY(&ry, o->yaw + kPi);
  MtxTranslation(&t, o->position.x, o->position.y, o->position.z);
  MtxMultiply(&a, &s, &rx);
  MtxMultiply(&b, &a, &ry);
  MtxMultiply(&o->world, &b, &t);
}

// Gives a bone's world position, or the stored object position when there is no skeleton. out must
// not be null and is left unwritten for a bad handle.
bool GetCharaPosition(const CharaHandle* h, Vec3* out, int bone) {
  CharaObject* o = GetCharaObject(h);
  if (!o) return false;
  Skeleton* sk = SkeletonOf(o->modelSet.get());
  if (!sk) {
    *out = o->position;
    return true;
  }
  Vec3 local;
  sk->GetBonePosition(&local, bone);
  // Position, yaw or scale may have changed since the last build, so the matrix is refreshed
  // before the bone goes through it.
  UpdateCharaWorldMatrix(o);
  Vec3TransformPoint(out, &local, &o->world);
  return true;
}

MapHandle* GetCharaMap(const CharaHandle* h, MapHandle* out) {
  CharaObject* o = GetCharaObject(h);
  if (!o) {
    *out = 0;
    return out;
  }
  const auto& hooks = GetCharaServiceHooks();
  const bool active = hooks.mapIsActive && hooks.mapIsActive(o->map);
  // An inactive map is searched for again, except while save info is busy or for the focus
  // character. In those cases the old map handle is returned although it is not active.
  if (!active && !GetSystemFlag(kFlagSaveInfoBusy) && !IsSameChara(h, &FocusCharaHandle) && hooks.findMapAtPosition)
    o->map = hooks.findMapAtPosition(o->position);
  *out = o->map;
  return out;
}

float GetCharaFloorHeight(const CharaHandle* h, uint8_t* ok) {
  CharaObject* o = GetCharaObject(h);
  if (!o) {
    if (ok) *ok = 0;
    return 0.0f;
  }
  // Bit 1 of contactFlags marks groundHeight as current, which avoids another ground query.
  if (o->contactFlags & 2) {
    if (ok) *ok = 1;
    return o->groundHeight;
  }
  const auto& hooks = GetCharaServiceHooks();
  float height = 0;
  bool found = hooks.queryGroundHit && hooks.queryGroundHit(o->map, o->position, o->stepHeight, &height);
  // The query may have failed because the character left its map, so the map is looked up once
  // more and the query repeated a single time.
  if (!found && hooks.findMapAtPosition) {
    o->map = hooks.findMapAtPosition(o->position);
    found = hooks.queryGroundHit && hooks.queryGroundHit(o->map, o->position, o->stepHeight, &height);
  }
  if (found) {
    o->groundHeight = height;
    o->contactFlags |= 2;
    if (ok) *ok = 1;
    return height;
  }
  if (ok) *ok = 0;
  if (hooks.setGroundQueryFailed) hooks.setGroundQueryFailed();
  // With ok set to 0 the caller still gets the last known height, not zero.
  return o->groundHeight;
}

Skeleton* GetCharaSkeleton(const CharaHandle* h) { return SkeletonOf(SetOf(h)); }
int32_t GetCharaPartCount(const CharaHandle* h) {
  CharaModelSet* set = SetOf(h);
  return set ? set->partCount : 0;
}
MaterialAnimSet* GetCharaPartMaterials(const CharaHandle* h, int part) {
  CharaModelSet* set = SetOf(h);
  // The index must lie below both the part count and the 20 slots that are used.
  return set && part >= 0 && part < set->partCount && part < 20 ? set->partMaterials[part].get() : nullptr;
}
uint64_t GetCharaPartInstance(const CharaHandle* h, int part) {
  CharaObject* o = GetCharaObject(h);
  return o && o->modelSet && part >= 0 && part < o->modelSet->partCount && part < 20 ? o->partInstances[part] : 0;
}
uint64_t GetCharaLightSet(const CharaHandle* h) {
  CharaModelSet* set = SetOf(h);
  return set ? set->lightSet : 0;
}
// Null also when the controller has no motion file loaded, so callers need not test for that
// themselves.
MotionController* GetCharaMotionController(const CharaHandle* h) {
  CharaModelSet* set = SetOf(h);
  return set && IsMotionFileLoaded(&set->motion) ? &set->motion : nullptr;
}
const char* GetCharaMotionScriptName(const CharaHandle* h, int slot) {
  CharaModelSet* set = SetOf(h);
  return set && slot >= 0 && slot < 8 && set->scripts[slot].data ? set->scripts[slot].name : nullptr;
}
const Matrix4* GetCharaWorldMatrix(const CharaHandle* h) {
  CharaObject* o = GetCharaObject(h);
  return o ? &o->world : nullptr;
}
bool IsCharaModelReady(const CharaHandle* h) {
  CharaModelSet* set = SetOf(h);
  return set && set->modelName[0] && set->partCount != 0;
}
bool IsCharaModelShared(const CharaHandle* h) {
  CharaModelSet* set = SetOf(h);
  return set && set->users > 1;
}
bool IsCharaShown(const CharaHandle* h) {
  CharaObject* o = GetCharaObject(h);
  return o && !o->hidden;
}

// Generates getters that give the type's zero value for a bad handle, and takes no lock.
#define KW_CHARA_GETTER(Type, Name, expr)        \
  Type Name(const CharaHandle* h) {              \
    CharaObject* o = GetCharaObject(h);          \
    return o ? static_cast<Type>(expr) : Type{}; \
  }
KW_CHARA_GETTER(float, GetCharaRadius, o->radius)
KW_CHARA_GETTER(float, GetCharaCollisionRadius, o->sweepRadius)
KW_CHARA_GETTER(float, GetCharaDrawDistance, o->drawDistance)
KW_CHARA_GETTER(float, GetCharaDetailDistance, o->detailDistance)
KW_CHARA_GETTER(float, GetCharaStepHeight, o->stepHeight)
KW_CHARA_GETTER(float, GetCharaLightBlendStep, o->lightBlendStep)
KW_CHARA_GETTER(float, GetCharaModelValue, o->modelSet ? o->modelSet->lightRange : 0.0f)
KW_CHARA_GETTER(int32_t, GetCharaModelFlag, o->modelSet ? o->modelSet->lightMode : 0)
#undef KW_CHARA_GETTER

const float* GetCharaVectorA(const CharaHandle* h) {
  CharaObject* o = GetCharaObject(h);
  return o ? o->groundAngles : nullptr;
}
const void* GetCharaUserPointer(const CharaHandle* h) {
  CharaObject* o = GetCharaObject(h);
  return o && o->hasLightEntry ? o->lightEntryColor : nullptr;
}

uint32_t GetCharaCollisionMask(const CharaHandle* h, int index) {
  CharaObject* o = GetCharaObject(h);
  return o && (index == 0 || index == 1) ? o->collisionMask[index] : 0;
}
// Reads one of the three groundHit values; an index outside 0 to 2 gives 0.
uint32_t GetCharaParamInt(const CharaHandle* h, int index) {
  CharaObject* o = GetCharaObject(h);
  return o && index >= 0 && index <= 2 ? uint32_t(o->groundHit[index]) : 0;
}
uint32_t GetCharaLightHitInfo(const CharaHandle* h, int index) {
  CharaObject* o = GetCharaObject(h);
  return o && index >= 0 && index <= 2 ? uint32_t(o->lightHit[index]) : 0;
}
// out is written only while contact bit 0 is set. GetCharaRestingFrames works the same way with
// bit 2.
bool GetCharaBlockedFrames(const CharaHandle* h, int32_t* out) {
  CharaObject* o = GetCharaObject(h);
  if (!o || !(o->contactFlags & 1)) return false;
  if (out) *out = o->blockedFrames;
  return true;
}
bool GetCharaRestingFrames(const CharaHandle* h, int32_t* out) {
  CharaObject* o = GetCharaObject(h);
  if (!o || !(o->contactFlags & 4)) return false;
  if (out) *out = o->restingFrames;
  return true;
}

// A non-null result comes back with its lock held, and the caller must release it with
// MutexUnlock. The lookup is GetCharaObjectAnyState, unlike the other functions here.
CharaObject* LockCharaObject(const CharaHandle* h) {
  CharaObject* o = GetCharaObjectAnyState(h);
  if (!o) return nullptr;
  MutexLock(&o->lock);
  return o;
}

void CharaPartIterator::Init(CharaPartIterator* it, const CharaHandle* handle) {
  it->handle = handle ? *handle : 0;
  it->index = 0;
}
// The set is looked up on every call, so a walk ends by itself if the handle goes bad midway.
bool CharaPartIterator::IsEnd(const CharaPartIterator* it) {
  CharaModelSet* set = SetOf(&it->handle);
  return !set || it->index >= set->extraPartCount || it->index >= 20;
}
uint64_t* CharaPartIterator::Get(const CharaPartIterator* it, uint64_t* out) {
  *out = IsEnd(it) ? 0 : SetOf(&it->handle)->extraParts[it->index].effect;
  return out;
}
int32_t CharaPartIterator::GetPartId(const CharaPartIterator* it) {
  return IsEnd(it) ? 0 : SetOf(&it->handle)->extraParts[it->index].partId;
}
void CharaPartIterator::Next(CharaPartIterator* it) { ++it->index; }

// Event 1 settles root motion and lets scripts pick the next motion, returning false if one was
// started. Event 2 compares the remaining turn with a limit. Other events return true.
bool OnCharaMotionEvent(MotionController* c, int event, const MotionEvent* record, uint64_t user) {
  CharaHandle h = user;
  if (event == 1) {
    float unused;
    CharaObject* o = GetCharaObject(&h);
    if (o && record && FindMotionDefineParam(c, record->name, 2, &unused) && !GetSystemFlag(kFlagSaveInfoBusy)) {
      Locked lock(o);
      // Bone 0 must be converted with the old position and yaw, so the matrix is refreshed before
      // either is changed.
      UpdateCharaWorldMatrix(o);
      if (Skeleton* sk = SkeletonOf(o->modelSet.get())) {
        Vec3 local, world;
        sk->GetBonePosition(&local, 0);
        Vec3TransformPoint(&world, &local, &o->world);
        o->position = world;
        const float sum = o->yaw + sk->GetBoneHeading(0);
        o->yaw = o->yawTarget = sum;
        // The root's offset and heading now live in the object; leaving them on the bone as well
        // would apply them twice.
        sk->ResetBoneTranslation(0, 1.0f);
        sk->ResetBoneRotation(0, 1.0f);
        sk->ResetBoneScale(0, 1.0f);
      }
      const auto& hooks = GetCharaServiceHooks();
      float height;
      if (hooks.queryGroundHit && hooks.queryGroundHit(o->map, o->position, o->stepHeight, &height))
        o->groundHeight = height;
      // Position and yaw have changed, so the matrix is built again for later readers.
      UpdateCharaWorldMatrix(o);
    }
    if (record && record->flag && record->integer == 0 && IsCharaValid(&h) && GetCharaFlag(&h, 1)) {
      CharaObject* obj = GetCharaObject(&h);
      CharaModelSet* set = obj->modelSet.get();
      bool played = false;
      for (int i = 0; set && i < 8; ++i) {
        if (!set->scriptEnabled[i]) continue;
        int32_t flag = 0;
        float time = 0;
        const char* next;
        {
          // The lock covers only the script evaluation and is released before PlayMotion is
          // called.
          Locked lock(obj);
          next = MotionScript::Evaluate(&set->scripts[i], h, &flag, &time);
        }
        if (next && PlayMotion(c, next, flag, time)) played = true;
      }
      if (played) return false;
    }
    return true;
  }
  if (event == 2) {
    CharaObject* o = GetCharaObject(&h);
    if (!o) return true;
    const float d = WrapPi(o->yawTarget - o->yaw);
    if (d == 0) return true;
    float limit = record ? record->value : 0.0f;
    if (limit == 0) {
      Skeleton* sk = SkeletonOf(o->modelSet.get());
      limit = sk ? sk->GetBoneHeading(0) : 0.0f;
    }
    // False while the remaining turn fits within the limit and has the same sign. A turn of 0.5
    // against a limit of 0.6 gives false; against 0.3 or -0.6 it gives true.
    if ((d > 0 && d <= limit) || (d < 0 && d >= limit)) return false;
    return true;
  }
  return true;
}

bool IsCharaMotionBusy(void*, const int32_t* filter) {
  if (GetSystemFlag(kFlagEventSkippable)) return false;
  CharaIterator it;
  for (CharaIterator::Begin(&it, filter ? *filter : 0); !CharaIterator::IsEnd(&it); CharaIterator::Next(&it)) {
    CharaHandle h;
    CharaIterator::GetHandle(&it, &h);
    MotionController* c = GetCharaMotionController(&h);
    // Bit 0 must be set and bit 2 clear: flags 1 count as busy, 4 and 5 do not.
    if (c && (GetMotionLayerFlags(c, 0) & 5) == 1) return true;
  }
  return false;
}

// Looks only at the first character that matches the filter. The threshold is one degree in
// radians, so tiny leftovers do not count as turning.
bool IsCharaTurning(void*, const int32_t* filter) {
  CharaIterator it;
  CharaIterator::Begin(&it, filter ? *filter : 0);
  if (CharaIterator::IsEnd(&it)) return false;
  CharaHandle h;
  CharaIterator::GetHandle(&it, &h);
  CharaObject* o = GetCharaObject(&h);
  return o && std::fabs(o->yawTarget - o->yaw) > 0.017453292f;
}

bool IsCharaModelLoading(void*, const int32_t* filter) {
  CharaIterator it;
  for (CharaIterator::Begin(&it, filter ? *filter : 0); !CharaIterator::IsEnd(&it); CharaIterator::Next(&it)) {
    CharaHandle h;
    CharaIterator::GetHandle(&it, &h);
    CharaObject* o = GetCharaObject(&h);
    if (!o || !o->modelSet) continue;
    if (o->modelSet->detached) return true;
    // An enabled model that has a name but no parts is still waiting for its data, unless flag bit
    // 9 is set.
    if (o->modelEnabled && !(o->flags & (1u << 9)) && o->modelSet->modelName[0] && o->modelSet->partCount == 0)
      return true;
  }
  return false;
}
