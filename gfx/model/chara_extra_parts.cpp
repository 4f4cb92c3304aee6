/*
 * Turns gadget definitions into effect objects and keeps one record for each in the character's
 * model set, with every effect operation going through the hook table gHooks. SetCharaKK builds an
 * effect and appends its record; the delete and move functions edit the same packed array under
 * the object's lock. ValidateCharaKK drops records whose effect is gone and finds bone indices,
 * which SyncCharaKKFlags reads for its hidden-bone test and PlaceCharaKK uses for matrices.
 * Characters that share a set share its records and frameFlags, while extraPartObjects belongs to
 * each character and runs parallel to the records by index.
 */
#include "gfx/model/chara_extra_parts.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/memory.h"
#include "engine/packed.h"
#include "engine/thread.h"
#include "gfx/model/chara_model_set.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/chara_pack.h"
#include "gfx/model/motion_controller.h"
#include "gfx/model/skeleton.h"

namespace {

CharaEffectHooks gHooks;

constexpr float kDegrees = 0.017453292f;
// These three bits live in the model set's frameFlags, not in the object. The first character to
// do the work sets the bit, and others sharing the set then skip that work while it stays set.
constexpr uint32_t kValidated = 0x20;
constexpr uint32_t kFlagsApplied = 0x40;
constexpr uint32_t kPlaced = 0x80;

bool Bit(const CharaObject* o, int bit) { return (o->flags >> bit) & 1; }

// Scale, then the rotations about z, x and y, then the translation.
Matrix4 RotTransMatrix(const float* t, const float* degrees, const float* s) {
  Matrix4 scale, rz, rx, ry, move, a, b, out;
  MtxScaling(&scale, s[0], s[1], s[2]);
  MtxRotationY(&ry, degrees[0] * kDegrees);
  MtxRotationX(&rx, degrees[1] * kDegrees);
  MtxRotationZ(&rz, degrees[2] * kDegrees);
  MtxTranslation(&move, t[0], t[1], t[2]);
  // The leftmost factor acts first, the same order PlaceCharaKK uses for part, bone and world.
  // Using a and b in turn keeps each product's output apart from its inputs.
  MtxMultiply(&a, &scale, &rz);
  MtxMultiply(&b, &a, &rx);
  MtxMultiply(&a, &b, &ry);
  MtxMultiply(&out, &a, &move);
  return out;
}

// A decoded copy of packed effect data in a 16-byte aligned block the
// decoded-member cache may keep; null when it does not unpack.
void* DecodeMember(base::ByteView data, size_t* decoded) {
  // The unpacked size is checked before anything is allocated, so bad data costs no memory. An
  // unpacked size of 0 still allocates one byte, which keeps a null result meaning failure.
  auto unpacked = CheckUnpackedSize(data.data(), data.size());
  if (!unpacked.ok()) return nullptr;
  const uint64_t size = unpacked.value();
  *decoded = size_t(size);
  void* block = MemAlloc(size ? size : 1, 16);
  if (block && Decompress(block, size, data.data(), data.size()) != engine::kPackedOk) {
    MemFree(block);
    return nullptr;
  }
  return block;
}

void SetEffectFlag(uint64_t effect, uint32_t mask, bool on) {
  if (gHooks.setFlags) gHooks.setFlags(effect, mask, on);
}

// Calls fn with every model child of an effect.
template <class Fn>
void ForEachEffectModel(uint64_t effect, Fn fn) {
  if (!effect || !gHooks.effectModels) return;
  const void* models[MotionTrailSet::kMaxPoints] = {};
  const int n = gHooks.effectModels(effect, models, MotionTrailSet::kMaxPoints);
  // The hook's count is clamped as well as the buffer size passed to it, so a larger count cannot
  // run past the array.
  for (int i = 0; i < n && i < MotionTrailSet::kMaxPoints; ++i)
    if (models[i]) fn(models[i]);
}

// Slot 0 stands for the whole display set: displays count as active only while the first one
// exists and is alive.
bool DisplayActive(const CharaObject* o) {
  return o->extraPartObjects[0] && gHooks.sceneObjectIsActive && gHooks.sceneObjectIsActive(o->extraPartObjects[0]);
}

}  // namespace

// The table is copied whole, so a hook left null in the new table switches that operation off even
// if an earlier table had it.
void SetCharaEffectHooks(const CharaEffectHooks& hooks) { gHooks = hooks; }
const CharaEffectHooks& GetCharaEffectHooks() { return gHooks; }
bool CharaEffectIsActive(uint64_t effect) { return effect && gHooks.isActive && gHooks.isActive(effect); }

// A live handle matches only its own record, but a dead one also matches the first record whose
// effect is dead. With records 7 (dead) and 9 (live), looking for 9 gives 1, for a dead 12 gives
// 0, and for a live 5 gives -1. Callers should therefore read the handle from the record found.
int32_t FindCharaKKRecord(const CharaModelSet* set, uint64_t effect) {
  const bool alive = CharaEffectIsActive(effect);
  for (int32_t i = 0; i < set->extraPartCount && i < 20; ++i) {
    uint64_t e = set->extraParts[i].effect;
    if (e == effect || (!alive && !CharaEffectIsActive(e))) return i;
  }
  return -1;
}

bool AddCharaKKEntry(const CharaHandle* h, int32_t partId, uint64_t effect, bool fromModel) {
  CharaObject* o = GetCharaObject(h);
  if (!o || !o->modelSet) return false;
  MutexGuard lock(&o->lock);
  CharaModelSet* set = o->modelSet.get();
  if (set->extraPartCount >= 20) return false;
  CharaExtraPart& part = set->extraParts[set->extraPartCount++];
  // Removal leaves old contents beyond the count, so a reused slot is reset before it is filled.
  part = CharaExtraPart();
  part.effect = effect;
  part.fromModel = fromModel;
  part.partId = partId;
  return true;
}

// Tries the decoded-member cache first, even when the caller passes data, then the caller's data
// or the registered pack member, and last an async load by name. Data that is found but does not
// unpack ends the attempt without trying the async load. `*out` stays 0 on every failure.
void SetCharaKK(const CharaHandle* h, uint64_t* out, int32_t partId, const GadgetEntry* gadget, bool fromModel,
                bool async, base::ByteView data) {
  *out = 0;
  CharaObject* o = GetCharaObject(h);
  if (!o || !o->modelSet || !gadget) return;
  MutexGuard lock(&o->lock);
  CharaModelSet* set = o->modelSet.get();
  CharaEffectParams params;
  // The effect starts at a thousandth of its size. The gadget's own transform goes into the record
  // below and reaches the effect through PlaceCharaKK.
  MtxScaling(&params.matrix, 0.001f, 0.001f, 0.001f);
  // Bytes become 0 to 1 factors: 255 gives 1.0 and 51 gives 0.2.
  for (int c = 0; c < 4; ++c) params.color[c] = gadget->color[c] / 255.0f;
  for (int v = 0; v < 3; ++v) params.values[v] = gadget->effectValues[v];
  if (gHooks.registerScriptHandle && set->lightSet) params.lightSetHandle = gHooks.registerScriptHandle(set->lightSet);

  uint64_t effect = 0;
  bool made = false;
  const char* member = gadget->memberName;
  size_t size = 0;
  if (void* cached = FindCachedCharaPackMember(member, &size)) {
    made = gHooks.createEffectFromData && gHooks.createEffectFromData(&effect, cached, size, params);
  } else {
    if (data.empty())
      if (const void* registered = FindCharaPackMember(member))
        data = base::ByteView(registered, GetCharaPackMemberSize(member));
    if (!data.empty()) {
      if (void* block = DecodeMember(data, &size)) {
        made = gHooks.createEffectFromData && gHooks.createEffectFromData(&effect, block, size, params);
        // The decoded block goes to the cache whether or not the effect was made, so a later
        // request for this member can skip decoding.
        CacheCharaPackMember(member, block, size);
      }
    } else if (async) {
      made = gHooks.createEffect && gHooks.createEffect(&effect, member, params, true);
    }
  }
  if (!made || !effect) return;
  // AddCharaKKEntry takes the same lock again on this thread, so the mutex must allow re-entry.
  // When it refuses, for instance at 20 records, the new effect has no owner and is released here.
  if (!AddCharaKKEntry(h, partId, effect, fromModel)) {
    if (gHooks.release) gHooks.release(effect, false);
    return;
  }
  // The new record is the last one, and the lock held since before the append keeps it so.
  CharaExtraPart& part = set->extraParts[set->extraPartCount - 1];
  part.placement.matrix = RotTransMatrix(gadget->translation, gadget->rotation, gadget->scale);
  std::memcpy(part.placement.color, params.color, sizeof params.color);
  // The precision limits the read to the 32-byte field, which need not end in a zero. A part whose
  // name ends up empty is skipped by MoveNamedParts.
  std::snprintf(part.name, sizeof part.name, "%.*s", int(sizeof gadget->displayName), gadget->displayName);
  std::memcpy(part.placement.offsets, gadget->offsets, sizeof gadget->offsets);
  std::memcpy(part.placement.scales, gadget->scales, sizeof gadget->scales);
  *out = effect;
}

bool SetCharaKKPartId(const CharaHandle* h, int32_t partId, uint64_t effect) {
  CharaObject* o = GetCharaObject(h);
  if (!o || !o->modelSet) return false;
  MutexGuard lock(&o->lock);
  int32_t i = FindCharaKKRecord(o->modelSet.get(), effect);
  if (i < 0) return false;
  o->modelSet->extraParts[i].partId = partId;
  // The old index belongs to the previous bone id; -1 makes PlaceCharaKK look the new one up.
  o->modelSet->extraParts[i].boneIndex = -1;
  return true;
}

// Closes the gap by shifting later records down and returns the new count, which the caller must
// store. With count 5, index 1 and n 2, records 3 and 4 move to 1 and 2 and the result is 3. A
// range that does not fit changes nothing and returns the old count.
int32_t RemoveCharaKKEntries(CharaExtraPart* records, int32_t count, int32_t index, int32_t n) {
  if (index < 0 || n <= 0 || index > count || n > count - index) return count;
  for (int32_t i = index; i + n < count; ++i) records[i] = records[i + n];
  return count - n;
}

void DeleteCharaKK(const CharaHandle* h, uint64_t effect) {
  CharaObject* o = GetCharaObject(h);
  if (!o || !o->modelSet) return;
  MutexGuard lock(&o->lock);
  CharaModelSet* set = o->modelSet.get();
  int32_t i = FindCharaKKRecord(set, effect);
  if (i < 0) return;
  // The trail points go first, because the record still holds the handle needed to list the
  // models. The effect itself is not released here.
  if (IsMotionFileLoaded(&set->motion))
    ForEachEffectModel(set->extraParts[i].effect, [&](const void* model) {
      for (int layer = 0; layer < 8; ++layer) RemoveMotionTrailPoint(GetMotionLayerTrails(&set->motion, layer), model);
    });
  set->extraPartCount = RemoveCharaKKEntries(set->extraParts, set->extraPartCount, i, 1);
}

void DeleteCharaKKByName(const CharaHandle* h, const char* name) {
  CharaObject* o = GetCharaObject(h);
  if (!o || !o->modelSet || !name) return;
  uint64_t effect = 0;
  {
    // The lock covers only the search and is dropped before DeleteCharaKK takes it. When names
    // repeat, the first record wins.
    MutexGuard lock(&o->lock);
    const CharaModelSet* set = o->modelSet.get();
    for (int32_t i = 0; i < set->extraPartCount; ++i)
      if (std::strcmp(set->extraParts[i].name, name) == 0) {
        effect = set->extraParts[i].effect;
        break;
      }
  }
  DeleteCharaKK(h, effect);
}

namespace {

bool MoveNamedParts(const CharaHandle* source, const CharaHandle* target) {
  CharaObject* from = GetCharaObject(source);
  CharaObject* to = GetCharaObject(target);
  if (!from || !to || !from->modelSet || !to->modelSet) return false;
  // Within one set, a moved part would be appended ahead of the scan again and again, so the loop
  // might never end.
  if (from->modelSet == to->modelSet) return true;
  MutexGuard lockFrom(&from->lock);
  MutexGuard lockTo(&to->lock);
  CharaModelSet* a = from->modelSet.get();
  CharaModelSet* b = to->modelSet.get();
  // A part's models leave the trails of one character and sample the other's
  // with its world matrix.
  auto moveTrails = [](CharaObject* o, uint64_t effect, bool add) {
    CharaModelSet* set = o->modelSet.get();
    if (!IsMotionFileLoaded(&set->motion)) return;
    ForEachEffectModel(effect, [&](const void* model) {
      for (int layer = 0; layer < 8; ++layer) {
        if (add)
          AddMotionTrailPoint(GetMotionLayerTrails(&set->motion, layer), model, &o->world);
        else
          RemoveMotionTrailPoint(GetMotionLayerTrails(&set->motion, layer), model);
      }
    });
  };
  // The index stays put after a move because the next record slides into the slot. From A,
  // unnamed, B the target receives A then B, and the unnamed part stays behind.
  for (int32_t i = 0; i < a->extraPartCount && i < 20;) {
    if (a->extraParts[i].name[0] == '\0' || b->extraPartCount >= 20) {
      ++i;
      continue;
    }
    CharaExtraPart part = a->extraParts[i];
    moveTrails(from, part.effect, false);
    a->extraPartCount = RemoveCharaKKEntries(a->extraParts, a->extraPartCount, i, 1);
    // A bone index is only valid for the skeleton it was found on.
    part.boneIndex = -1;
    b->extraParts[b->extraPartCount++] = part;
    moveTrails(to, part.effect, true);
  }
  // Lets ValidateCharaKK run again on the target set, where it resolves the bones of the moved
  // parts.
  b->frameFlags &= ~kValidated;
  return true;
}

}  // namespace

bool CopyCharaState(const CharaHandle* from, const CharaHandle* to) { return MoveNamedParts(from, to); }
bool CopyCharaStateEx(const CharaHandle* from, const CharaHandle* to) { return MoveNamedParts(to, from); }

void CopyCharaPlacement(CharaPlacement* destination, const CharaPlacement* source) { *destination = *source; }

// Releases and clears all 20 slots before filling any, so calling it again does not pile up
// displays. Slot i shows record i; with create false the slots just end up empty.
void ShowCharaKKDisplays(CharaObject* o, bool create) {
  const CharaModelSet* set = o->modelSet.get();
  for (int i = 0; i < 20; ++i) {
    if (o->extraPartObjects[i] && gHooks.releaseSceneObject) gHooks.releaseSceneObject(o->extraPartObjects[i], true);
    o->extraPartObjects[i] = 0;
    if (create && set && i < set->extraPartCount && gHooks.createDisplay)
      o->extraPartObjects[i] = gHooks.createDisplay(set->extraParts[i].effect, o->hidden != 0);
  }
}

void BindCharaKKToMotion(CharaObject* o) {
  CharaModelSet* set = o->modelSet.get();
  if (!set) return;
  for (int part = 0; part < set->partCount && part < 20; ++part) {
    const ModelDescription* model = GetCharaPartModelObject(set, part);
    // Parts this object has no instance of are left out, since the set can describe more parts
    // than the object shows.
    if (!o->partInstances[part] || !model) continue;
    for (int layer = 0; layer < 8; ++layer)
      AddMotionTrailPoint(GetMotionLayerTrails(&set->motion, layer), model, &o->world);
  }
  for (int32_t i = 0; i < set->extraPartCount && i < 20; ++i)
    ForEachEffectModel(set->extraParts[i].effect, [&](const void* model) {
      for (int layer = 0; layer < 8; ++layer)
        AddMotionTrailPoint(GetMotionLayerTrails(&set->motion, layer), model, &o->world);
    });
}

// Displays follow the number of users on every idle call: they are created when a second character
// shares the set and released when one is left. The record check after that runs only while
// kValidated is clear.
void ValidateCharaKK(CharaHandle h, CharaObject* o) {
  CharaModelSet* set = o->modelSet.get();
  if (!set) return;
  const bool idle = o->state == 0;
  if (set->extraPartCount > 0 && idle) {
    const bool active = DisplayActive(o);
    if (set->users <= 1 && active) {
      ShowCharaKKDisplays(o, false);
    } else if (set->users >= 2 && !active) {
      ShowCharaKKDisplays(o, true);
      ForceUpdateDynamicBones(&h);
    }
  }
  if ((set->frameFlags & kValidated) || set->extraPartCount == 0 || !idle) return;
  set->frameFlags |= kValidated;
  for (int32_t i = 0; i < set->extraPartCount;) {
    CharaExtraPart& part = set->extraParts[i];
    if (!CharaEffectIsActive(part.effect)) {
      set->extraPartCount = RemoveCharaKKEntries(set->extraParts, set->extraPartCount, i, 1);
      // No increment here: the following record now sits at index i.
      continue;
    }
    if (part.boneIndex < 0 && set->skeleton) part.boneIndex = set->skeleton->FindBone(uint32_t(part.partId), -1);
    ++i;
  }
}

void SyncCharaKKFlags(CharaObject* o) {
  CharaModelSet* set = o->modelSet.get();
  if (!set) return;
  // A fade of 0.5 with a colour alpha of 1 gives 0.5, so the parts do not count as opaque.
  const bool opaque = o->fadeAlpha * o->colorA[3] >= 1.0f;
  const bool shared = set->users >= 2;
  const bool active = DisplayActive(o);
  for (int32_t i = 0; i < set->extraPartCount; ++i) {
    uint64_t e = set->extraParts[i].effect;
    SetEffectFlag(e, 0x20, o->hidden && set->users == 1);
    if (shared) SetEffectFlag(e, 0x4, false);
    if (gHooks.setChildFlags) {
      // While displays show the parts, the effect's own scene objects carry the 0x20 bit that
      // follows `hidden` on the displays.
      gHooks.setChildFlags(e, 0x20, active);
      if (shared) gHooks.setChildFlags(e, 0x4, false);
    }
  }
  if (active && gHooks.setDisplayFlags)
    for (uint64_t d : o->extraPartObjects)
      if (d) {
        gHooks.setDisplayFlags(d, 0x20, o->hidden != 0);
        gHooks.setDisplayFlags(d, 0x2, !opaque);
      }
  if (o->instance || (set->frameFlags & kFlagsApplied)) return;
  // These exits come before the mark is set, so a character that cannot apply its flags leaves the
  // work to another sharing the set.
  if ((o->hidden && !o->resetRequest) || set->extraPartCount == 0 || o->state != 0) return;
  set->frameFlags |= kFlagsApplied;
  // Pairs an effect mask with the object flag bit it copies. Object flags 0x400008 have bits 22
  // and 3 set, so masks 0x200000 and 0x10 go on and the other four go off.
  static const struct {
    uint32_t mask;
    int bit;
  } kMirrors[] = {{0x200000, 22}, {0x400000, 23}, {0x1000, 11}, {0x800000, 10}, {0x4000, 13}, {0x10, 3}};
  for (int32_t i = 0; i < set->extraPartCount; ++i) {
    const CharaExtraPart& part = set->extraParts[i];
    bool boneHidden = set->skeleton && part.boneIndex >= 0 && set->skeleton->IsBoneHidden(part.boneIndex);
    SetEffectFlag(part.effect, 0x20, boneHidden || o->hidden);
    if (set->extraPartCount == 1) SetEffectFlag(part.effect, 0x800, !opaque);
    for (const auto& m : kMirrors) SetEffectFlag(part.effect, m.mask, Bit(o, m.bit));
  }
}

// Displays are placed on every call, since each character has its own, but the shared effects only
// while kPlaced is clear.
void PlaceCharaKK(CharaObject* o) {
  CharaModelSet* set = o->modelSet.get();
  if (!set || (o->hidden && !o->resetRequest) || set->partCount == 0 || set->extraPartCount == 0 || o->state != 0)
    return;
  const bool active = DisplayActive(o);
  const bool place = !(set->frameFlags & kPlaced);
  set->frameFlags |= kPlaced;
  for (int32_t i = 0; i < set->extraPartCount; ++i) {
    CharaExtraPart& part = set->extraParts[i];
    if (part.boneIndex < 0 && set->skeleton) part.boneIndex = set->skeleton->FindBone(uint32_t(part.partId), -1);
    Matrix4 bone, local, world;
    MtxIdentity(&bone);
    // A part whose bone was not found hangs on bone 0, and without a skeleton the identity matrix
    // leaves it at the character's origin.
    if (set->skeleton) set->skeleton->GetBoneMatrix(&bone, part.boneIndex >= 0 ? part.boneIndex : 0);
    MtxMultiply(&local, &part.placement.matrix, &bone);
    MtxMultiply(&world, &local, &o->world);
    float color[4];
    for (int c = 0; c < 4; ++c)
      color[c] = part.placement.color[c] * o->lightColor[c] * o->colorA[c] * gCharaRenderTint[c];
    // Only alpha takes the fade; the loop above already applied the other factors to all four
    // channels.
    color[3] *= o->fadeAlpha;
    if (active && gHooks.setDisplayPlacement && o->extraPartObjects[i])
      gHooks.setDisplayPlacement(o->extraPartObjects[i], o->yaw + kPi, world, color);
    if (place && gHooks.setPlacement) {
      static const float kWhite[4] = {1, 1, 1, 1};
      // With displays active, the effect stays in model space and untinted, because each display
      // adds its own character's world matrix and colour. Otherwise the effect takes both
      // directly.
      if (active)
        gHooks.setPlacement(part.effect, local, kWhite);
      else
        gHooks.setPlacement(part.effect, world, color);
    }
  }
}

void ReleaseCharaModelKK(CharaObject* o, bool wait) {
  CharaModelSet* set = o->modelSet.get();
  if (!set) return;
  // The handles are copied out first because each removal shifts the records that follow.
  std::vector<uint64_t> fromModel;
  for (int32_t i = 0; i < set->extraPartCount; ++i)
    if (set->extraParts[i].fromModel) fromModel.push_back(set->extraParts[i].effect);
  for (uint64_t effect : fromModel) {
    int32_t i = FindCharaKKRecord(set, effect);
    if (i >= 0) set->extraPartCount = RemoveCharaKKEntries(set->extraParts, set->extraPartCount, i, 1);
    SetEffectFlag(effect, 0x100, true);
    if (gHooks.release) gHooks.release(effect, wait);
  }
  // Records that did not come from the model are dropped from the list too, but their effects are
  // not released here.
  set->extraPartCount = 0;
}
