// Character model sets: load by name, build, render instances, detach,
// enable, sort key and texture replacement.
#include "gfx/model/chara_model_set.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/file/load_file.h"
#include "engine/frame.h"
#include "engine/sysflag.h"
#include "engine/thread.h"
#include "gfx/device/texture/texture_dictionary.h"
#include "gfx/model/chara_extra_parts.h"
#include "gfx/model/chara_hooks.h"
#include "gfx/model/chara_model_tables.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/chara_pack.h"
#include "gfx/model/chara_part_model.h"
#include "gfx/model/chara_release.h"
#include "gfx/model/chara_render_hooks.h"
#include "gfx/model/material_anim_set.h"
#include "gfx/model/motion_defines.h"
#include "gfx/model/skeleton.h"

namespace {

// A name argument that is a 32-bit script handle stands for the name it
// was registered for; anything else is the name itself.
const char* ResolveScriptName(const char* name) {
  // The pointer itself is read as a number: a value of 0xFFFFFFFF or less goes to the hook as a
  // handle, and a larger one is an ordinary string address. Null, a missing hook or a handle the
  // hook answers with 0 gives the argument back unchanged.
  const uintptr_t value = reinterpret_cast<uintptr_t>(name);
  const auto& hooks = GetCharaServiceHooks();
  if (value == 0 || value > 0xFFFFFFFFu || !hooks.scriptHandleTarget) return name;
  const uint64_t target = hooks.scriptHandleTarget(uint32_t(value));
  return target ? reinterpret_cast<const char*>(uintptr_t(target)) : name;
}

// A hook that is not installed arrives here as a null fn and turns the call into a no-op, so
// SetCharaPartsFlagA and SetCharaPartsFlagB pass theirs on untested. Zero entries are parts
// without an instance.
void ForEachPartInstance(const CharaHandle* h, void (*fn)(RenderHandle, int32_t), int32_t value) {
  CharaObject* o = GetCharaObject(h);
  if (!o || !fn) return;
  for (RenderHandle instance : o->partInstances)
    if (instance) fn(instance, value);
}

// Moves b's part instances into the light set `into` picks of a's and b's.
bool MoveCharaLightSet(const CharaHandle* a, CharaHandle b, bool intoA) {
  // In both directions b's instances are the ones that move, and a only lends its light set. Both
  // light sets must exist even for the way back, where a's is not used.
  CharaObject* oa = GetCharaObject(a);
  CharaObject* ob = GetCharaObject(&b);
  if (!oa || !ob || !oa->modelSet || !ob->modelSet) return false;
  const RenderHandle la = oa->modelSet->lightSet, lb = ob->modelSet->lightSet;
  if (!la || !lb) return false;
  const auto& render = GetCharaRenderHooks();
  // Without the hook the answer is still true: the result says that both light sets exist, not
  // that an instance moved.
  if (!render.attachToLightSet) return true;
  for (RenderHandle instance : ob->partInstances)
    if (instance) render.attachToLightSet(intoA ? la : lb, instance);
  return true;
}

// ComputeCharaSortKey replaces bits 12 to 15 of this key with the pass it picks, so the 0x2000 in
// it does not survive for an object that gets another pass.
constexpr uint32_t kInstanceBaseKey = 0x2086;
constexpr int32_t kInstanceLayer = 0x40000000;

// The model row's gadgets (its named values: gadget name and the bone it
// hangs on) that the gadget table knows become extra parts released with
// the model.
void AttachCharaModelGadgets(const CharaHandle* h, const CharaModelDesc& d) {
  const auto& effects = GetCharaEffectHooks();
  if (!effects.findGadgetEntry) return;
  for (int i = 0; i < d.namedValueCount && i < 16; ++i) {
    GadgetEntry gadget;
    if (!effects.findGadgetEntry(&gadget, d.namedValues[i].name)) continue;
    // The handle starts at 0 for each gadget, so a call that makes nothing is told apart from one
    // that does. A gadget without an effect is only logged and the rest still attach.
    uint64_t effect = 0;
    SetCharaKK(h, &effect, int32_t(d.namedValues[i].value), &gadget, true, false);
    if (!effect) DebugPrintf("gadget %s: no effect made\n", d.namedValues[i].name);
  }
}

// While the field's character packs still load, a model waits (false) until
// the pack member of every gadget its row names is registered.
bool CharaGadgetMembersReady(const CharaModelDesc& d) {
  // SetCharaModel asks this after the old model is detached and the new name stored, but before
  // anything is built. A false therefore leaves an object without parts whose stored name can be
  // passed in again.
  const auto& hooks = GetCharaServiceHooks();
  const auto& effects = GetCharaEffectHooks();
  if (!hooks.isFieldCharaPackLoading || !effects.findGadgetEntry || !hooks.isFieldCharaPackLoading(0)) return true;
  for (int i = 0; i < d.namedValueCount && i < 16; ++i) {
    GadgetEntry gadget;
    // A gadget name that the table does not know never holds the model back, because
    // AttachCharaModelGadgets skips it as well.
    if (effects.findGadgetEntry(&gadget, d.namedValues[i].name) && !FindCharaPackMember(gadget.memberName))
      return false;
  }
  return true;
}

}  // namespace

uint32_t ComputeCharaSortKey(const CharaObject* o, uint32_t base) {
  const uint32_t f = o->flags;
  // Sets or clears the bit, so the result follows the object's state and not what the base key
  // carried there.
  auto follow = [&](uint32_t value, uint32_t mask, bool on) { return on ? (value | mask) : (value & ~mask); };
  uint32_t v = base;
  v = follow(v, 0x40, f & (1u << 11));
  v = follow(v, 0x200, !(f & (1u << 25)));
  v = follow(v, 0x10, f & (1u << 21));
  v = follow(v, 0x1000000, f & (1u << 22));
  v = follow(v, 0x2000000, f & (1u << 23));
  v = follow(v, 0x1, (f & (1u << 10)) || GetSystemFlag(kFlagMovie));
  // The old pass has to be cleared before the new one is or-ed in. Otherwise 0x2086 and 0x4086
  // would mix into 0x6086.
  v &= ~0xF000u;
  // The three alphas multiply, so one of them below 1 is enough to leave the opaque branch unless
  // another exceeds 1. Example: 0.5 * 1 * 1 = 0.5.
  const float alpha = o->fadeAlpha * o->colorA[3] * gCharaRenderTint[3];
  uint32_t pass;
  if (alpha < 1.0f) {
    // Owners of the shared model set are counted here, so a see-through object whose set has a
    // second owner gets 0x3086 whatever its distance or flags say.
    const int32_t users = o->modelSet ? int32_t(o->modelSet.use_count()) : 1;
    // For a sole user, 0x4086 needs both flag bit 7 and a camera at half the draw distance or
    // beyond. With a draw distance of 5000 the limit is 2500: a camera at 3000 gives 0x4086, one
    // at 2000 gives 0xD086.
    if (users <= 1)
      pass = (!(f & (1u << 7)) || o->drawDistance * 0.5f > o->cameraDistance) ? 0xD086 : 0x4086;
    else
      pass = 0x3086;
  } else {
    pass = (f & (1u << 26)) ? 0x1086 : 0x2086;
  }
  // Each pass value also carries the low bits 0x86, so these are set whatever the base was.
  // Example: base 0x2086, no flags, no movie and alpha 1 give 0x2286, the extra 0x200 coming from
  // the clear bit 25.
  return v | pass;
}

void SetCharaHidden(CharaHandle h, CharaObject* o, bool hide) {
  // Asking for the state already held does nothing, unless a reset request is still open; then the
  // instances are told again.
  if (o->hidden == uint8_t(hide) && !o->resetRequest) return;
  const auto& render = GetCharaRenderHooks();
  CharaModelSet* set = o->modelSet.get();
  const int parts = set ? set->partCount : 0;
  if (render.setHidden)
    for (int i = 0; i < parts && i < 20; ++i)
      if (o->partInstances[i]) render.setHidden(o->partInstances[i], hide);
  // The motion controller's layers drive no effects of their own, so
  // there are no layer effects to pause while hidden.
  o->hidden = hide;
  // The instances and the hidden state have changed by now; a handle that is no longer valid only
  // skips the reset request.
  if (IsCharaValid(&h)) {
    MutexGuard lock(&o->lock);
    o->resetRequest = 1;
  }
}

ModelDescription* GetCharaPartModelObject(const CharaModelSet* set, int part) {
  // The index is checked against both the set's count and the array size before the array is read.
  // The result points into the part model the set holds, so it must not be kept across a release
  // or rebuild.
  if (!set || part < 0 || part >= set->partCount || part >= 20 || !set->partModels[part]) return nullptr;
  return &set->partModels[part]->model;
}

void CreateCharaRenderInstances(CharaObject* o) {
  CharaModelSet* set = o->modelSet.get();
  if (!set || set->partCount == 0) return;
  const auto& render = GetCharaRenderHooks();
  // The light set belongs to the model set, not the object: the first user creates it and later
  // users of the same set attach to it.
  if (!set->lightSet && render.createLightSet) set->lightSet = render.createLightSet(0);
  for (int i = 0; i < set->partCount && i < 20; ++i) {
    // Parts that already have an instance are left alone, so a repeated call fills only the gaps.
    if (o->partInstances[i] || !render.createInstance) continue;
    o->partInstances[i] = render.createInstance(set, i, ComputeCharaSortKey(o, kInstanceBaseKey), kInstanceLayer);
    if (!o->partInstances[i]) continue;
    if (render.setMatrix) render.setMatrix(o->partInstances[i], o->world);
    if (render.attachToLightSet && set->lightSet) render.attachToLightSet(set->lightSet, o->partInstances[i]);
  }
  // SetCharaHidden returns early when the state already matches. Clearing the field first makes
  // sure that the new instances really are told to hide.
  o->hidden = 0;
  SetCharaHidden(o->handle, o, true);
  ResetCharaDynamicBones(&o->handle);
}

bool BuildCharaModelSet(CharaHandle h, CharaObject* o, const CharaModelDesc& d) {
  CharaModelSet* set = o->modelSet.get();
  // The count stays 0 until the parts are in place. If the skeleton fails to build, the loops over
  // parts in the other methods find nothing to visit.
  set->partCount = 0;
  std::vector<base::ByteView> tables;
  if (d.hasSkeleton && d.skeleton) tables.emplace_back(d.skeleton, d.skeletonSize);
  // Table order matters: the base skeleton comes first if there is one, then one table for each
  // part in part order. Parts beyond the 20 that get built still add their bones.
  for (int i = 0; i < d.partCount; ++i) tables.emplace_back(d.parts[i].bones, d.parts[i].bonesSize);
  auto skeleton = Skeleton::Init(tables);
  if (!skeleton) {
    DebugPrintf("%s: %s\n", set->modelName, skeleton.error().ToString().c_str());
    return false;
  }
  // The part models and the look-at solver below take a raw pointer to this skeleton, so it moves
  // to its final place in the set before they are made.
  set->skeleton = std::make_unique<Skeleton>(std::move(skeleton.value()));
  const int parts = d.partCount < 20 ? d.partCount : 20;
  for (int i = 0; i < parts; ++i) {
    auto materials = MaterialAnimSet::Init(base::ByteView(d.parts[i].materials, d.parts[i].materialsSize));
    if (!materials) DebugPrintf("%s: %s\n", d.parts[i].name, materials.error().ToString().c_str());
    // Material data that does not parse is replaced by an empty set, so the part keeps a valid
    // pointer and the model still builds.
    set->partMaterials[i] =
        std::make_unique<MaterialAnimSet>(materials ? std::move(materials.value()) : MaterialAnimSet());
    set->partMaterials[i]->ResolveTextures();
    set->partTimes[i] = d.parts[i].flag ? 0.0f : -1.0f;
    for (int k = 0; k < 4; ++k) set->partColors[i][k] = d.parts[i].color[k];
  }
  // Index of part 0's bone table: 1 with a base skeleton, 0 without. With a base and two parts
  // there are 3 tables, 3 - 2 = 1, and part 1 uses table 2.
  const int firstPartTable = int(tables.size()) - d.partCount;
  for (int i = 0; i < parts; ++i) {
    auto model = BuildCharaPartModel(d.parts[i], set->skeleton.get(), firstPartTable + i, set->partMaterials[i].get());
    if (!model) {
      DebugPrintf("%s: %s\n", set->modelName, model.error().ToString().c_str());
      // The failed part keeps its index and still counts in partCount. Only its model object is
      // missing, which GetCharaPartModelObject reports as null.
      continue;
    }
    set->partModels[i] = std::move(model.value());
  }
  set->extraPartMotionBinding = d.modelFlag;
  // This must come before the texture pairs below, because ReplaceCharaTexture loops up to
  // partCount and would find no part while it is 0.
  set->partCount = parts;
  // The skeleton update that follows reads o->world, so the world matrix is brought up to date
  // first.
  UpdateCharaWorldMatrix(o);
  float displacement = 0;
  set->skeleton->UpdateMatrices(&o->world, MatrixUpdate::kGroundAlign | MatrixUpdate::kGroundBoneOnly, &displacement,
                                1.0f / 60.0f);
  for (int i = 0; i < d.texturePairCount && i < 16; ++i)
    ReplaceCharaTexture(&h, d.texturePairs[i].name, d.texturePairs[i].replacement);
  // The eyes turn through part 0's morph targets.
  TrackSet3* eyes = set->partModels[0] ? &set->partModels[0]->morphs : nullptr;
  LookAtSolver::Init(&set->lookAt, set->skeleton.get(), kLookAtHeadBone, eyes, kLookAtEyeBones);
  // Overrides and pinned bones go back to their defaults, so that nothing set against the previous
  // skeleton carries over.
  for (auto& e : set->overrides) e = CharaBoneOverride();
  for (auto& p : set->pinned) p = CharaPinnedBone();
  // Each listed object in state 0 that shares the set gets instances, not just the one whose model
  // was set. Objects already being released are in state 1 and are passed over.
  for (CharaObject* other = GetCharaListHead(); other; other = other->next)
    if (other->state == 0 && other->modelSet.get() == set) CreateCharaRenderInstances(other);
  NotifyCharaListeners(h);
  return true;
}

bool DetachCharaModel(CharaHandle h, CharaObject* o, bool last, bool immediate) {
  (void)h;
  CharaModelSet* set = o->modelSet.get();
  if (!set) return false;
  int idle = 0;
  for (CharaObject* other = GetCharaListHead(); other; other = other->next)
    if (other->modelSet.get() == set && other->state == 0) ++idle;
  // When just one state 0 object still uses the set, its detach takes the shared data down too,
  // even if the caller did not ask for that.
  if (idle == 1) last = true;
  const auto& render = GetCharaRenderHooks();
  if (render.setHidden)
    for (uint64_t instance : o->partInstances)
      if (instance) render.setHidden(instance, true);
  if (last && IsMotionFileLoaded(&set->motion)) UnloadMotionFile(&set->motion);
  ShowCharaKKDisplays(o, false);
  if (last && set->extraPartCount > 0) ReleaseCharaModelKK(o, immediate);
  // No model was built, so there is nothing to wait for. On a first load this false is what lets
  // SetCharaModel go straight on to building.
  if (set->partCount == 0) return false;
  // A release is already under way for the set or for this object; true tells the caller to wait
  // instead of starting a second one.
  if (set->detached || o->state != 0) return true;
  std::vector<CharaObject*> concerned;
  for (CharaObject* other = GetCharaListHead(); other; other = other->next) {
    if (other->modelSet.get() != set || other->state != 0) continue;
    // Without `last` only this object leaves and the other users keep their parts. With it, each
    // state 0 user of the set goes.
    if (!last && other != o) continue;
    // State 1 takes the object out of the idle count above and out of the instance creation in
    // BuildCharaModelSet.
    other->state = 1;
    if (render.addToDrawList)
      for (uint64_t instance : other->partInstances)
        if (instance) render.addToDrawList(instance);
    concerned.push_back(other);
  }
  if (last && !set->detached) {
    set->lightBoneIndex = -1;
    for (auto& part : set->partModels)
      if (part) part->model.StopAll();
    if (set->lightSet && render.addLightSetToDrawList) render.addLightSetToDrawList(set->lightSet);
    set->detached = true;
  }
  // A staged release starts one task for each object and answers true. The immediate one finishes
  // here and answers false, so SetCharaModel can build the new model within the same call.
  if (!immediate || IsReleasingAllCharas()) {
    for (CharaObject* other : concerned) StartCharaReleaseTask(other);
    return true;
  }
  FinishCharaReleases(concerned);
  return false;
}

bool SetCharaModel(const CharaHandle* h, const char* name, bool immediate) {
  CharaObject* o = GetCharaObject(h);
  if (!o || !o->modelSet) return false;
  MutexGuard lock(&o->lock);
  CharaModelSet* set = o->modelSet.get();
  // Addresses are compared, not texts. Copying the buffer onto itself with snprintf would overlap,
  // so the stored name is used where it stands; equal text from elsewhere is copied and reloads
  // just the same.
  if (name == set->modelName) {
    // The stored name itself (a reload).
  } else if (name) {
    // The terminator needs room too, so a name as long as the field is refused, before the old
    // name or model is touched.
    if (std::strlen(name) >= sizeof set->modelName) return false;
    std::snprintf(set->modelName, sizeof set->modelName, "%s", name);
  } else if (o->modelEnabled) {
    // Null clears the name only while the model is enabled. SetCharaModelEnabled clears the switch
    // before it passes null, and so the name is kept for later.
    set->modelName[0] = '\0';
  }
  // The new name is already stored at this point, so the caller can repeat the call with it once
  // the old parts are gone.
  if (DetachCharaModel(*h, o, true, immediate)) return true;
  if (!o->modelEnabled) return true;
  if (!set->modelName[0]) return true;
  auto desc = std::make_unique<CharaModelDesc>();
  // The lookup is not strict: a part that is not registered is left out, while an unknown row or a
  // missing base skeleton fails the load.
  if (!ResolveCharaModel(desc.get(), set->modelName, false)) return false;
  if (!CharaGadgetMembersReady(*desc)) return false;
  if (!BuildCharaModelSet(*h, o, *desc)) return false;
  const char* motionSet = GetChrMotionSetName(set->modelName);
  if (set->motionDefinePending && IsMotionFileLoaded(&set->motion))
    BindCharaKKToMotion(o);
  else if (motionSet)
    SetCharaMotionDefine(h, 0, motionSet);
  set->motionDefinePending = 0;
  for (int slot = 0; slot < 8; ++slot) {
    const char* script = GetChrMotionScriptName(set->modelName, slot);
    // A slot without a script name, or whose script does not load, is switched off, so no slot
    // stays enabled from the previous model.
    set->scriptEnabled[slot] = script && LoadMotionScript(&set->scripts[slot], script);
  }
  set->lookAtDefine = FindLookAtDefine(GetCharaLookAtTable(), GetChrLookAtName(set->modelName));
  ApplyLookAtDefine(&set->lookAt, set->lookAtDefine, 1.0f, false);
  // The count restarts before the gadgets attach. A count above 0 makes the next DetachCharaModel
  // with `last` release the extra parts.
  set->extraPartCount = 0;
  AttachCharaModelGadgets(h, *desc);
  set->lightBoneIndex = -1;
  ResolveCharaReferenceBones(h, nullptr);
  // A motion asked for before the model was there starts now, after the motion set is bound. The
  // name is cleared only after PlayMotion has read it.
  if (set->hasPendingMotion) {
    PlayMotion(&set->motion, set->pendingMotion, 0, 0.0f);
    set->hasPendingMotion = false;
    set->pendingMotion[0] = '\0';
  }
  ResetCharaDynamicBones(h);
  return true;
}

void SetCharaModelEnabled(const CharaHandle* h, bool on) {
  CharaObject* o = GetCharaObject(h);
  if (!o) return;
  MutexGuard lock(&o->lock);
  if (o->modelEnabled == uint8_t(on)) return;
  // The switch must change before SetCharaModel runs, since that call reads it to decide whether
  // null erases the name. The same thread takes o->lock again in there, so this code relies on the
  // lock being re-entrant.
  o->modelEnabled = on;
  if (!on) SetCharaModel(h, nullptr, false);
  ResetCharaDynamicBones(h);
}

int32_t ReplaceCharaTexture(const CharaHandle* h, const char* name, const char* replacement) {
  CharaObject* o = GetCharaObject(h);
  name = ResolveScriptName(name);
  replacement = ResolveScriptName(replacement);
  if (!o || !o->modelSet || !name || !replacement) return 0;
  MutexGuard lock(&o->lock);
  CharaModelSet* set = o->modelSet.get();
  int32_t count = 0;
  for (int p = 0; p < set->partCount && p < 20; ++p) {
    MaterialAnimSet* m = set->partMaterials[p].get();
    if (!m) continue;
    for (int n = 0; n < m->MaterialCount(); ++n) {
      for (uint32_t k = 0; k < m->GetLayerCount(n); ++k) {
        const char* current = m->GetLayerTextureName(n, int(k));
        if (!current || std::strcmp(current, name) != 0) continue;
        // A replacement that is not in the dictionary leaves the layer's old texture in place and
        // is not counted. The result counts layers, so one material can add several.
        if (KW::UTIL::TexDicEntry* entry = GetSharedTexDic()->Find(replacement)) {
          m->SetTrackKey(n, int(k), entry);
          ++count;
        }
      }
    }
  }
  return count;
}

void SetCharaPartsFlagA(const CharaHandle* h, int32_t value) {
  ForEachPartInstance(h, GetCharaRenderHooks().setDrawValue, value);
}

void SetCharaPartsFlagB(const CharaHandle* h, int32_t value) {
  ForEachPartInstance(h, GetCharaRenderHooks().setInstanceParam, value);
}

bool ShareCharaLightSet(const CharaHandle* a, CharaHandle b) { return MoveCharaLightSet(a, b, true); }

bool UnshareCharaLightSet(const CharaHandle* a, CharaHandle b) { return MoveCharaLightSet(a, b, false); }
