// Character visibility, deferred loads and fades, motion advance and the
// pose update.
#include "gfx/model/chara_frame.h"

#include <cmath>

#include "engine/sysflag.h"
#include "gfx/device/queue/render_queue.h"
#include "gfx/model/chara_hooks.h"
#include "gfx/model/chara_model_set.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/chara_part_model.h"
#include "gfx/model/chara_render_hooks.h"
#include "gfx/model/material_anim_set.h"
#include "gfx/model/motion_defines.h"
#include "gfx/model/skeleton.h"

namespace {

// A character with one of these low four bits set in its state gets neither motion nor pose.
constexpr uint32_t kStageMask = 0xF;
constexpr float kSettleResidual = 0.5f;
// At 1/60 s a step, the limit is one second of simulated time.
constexpr int kSettleSteps = 60;

// Shared by all characters. It spaces out deferred loads, and a value of 2 also lets motion and
// pose run despite a pause or thinning, so a newly built model gets a pose in the frame of its
// load.
int32_t gHold = 0;

bool Bit(const CharaObject* o, int bit) { return (o->flags >> bit) & 1; }

// Either of the bits 3 and 4 exempts a character from the pause.
bool PausedWithoutOverride(const CharaObject* o) { return GetSystemFlag(kFlagPaused) && !Bit(o, 3) && !Bit(o, 4); }

bool IsFocus(const CharaObject* o) { return IsSameChara(&o->handle, &FocusCharaHandle); }

// The target comes back untyped, so this sampler may be passed to ApplyMotionToTarget only
// together with a MaterialAnimSet; another type would make the cast undefined.
bool SampleMaterials(void* target, const MotionClip* clip, float ms, float weight, int mode) {
  return static_cast<MaterialAnimSet*>(target)->Sample(clip, ms, weight, mode);
}

// The counterpart for a part's ModelDescription, with the same demand on the target's type.
bool SampleEffects(void* target, const MotionClip* clip, float ms, float weight, int mode) {
  return static_cast<ModelDescription*>(target)->Sample(clip, ms, weight, mode);
}

}  // namespace

int32_t GetCharaModelLoadHold() { return gHold; }
void SetCharaModelLoadHold(int32_t value) { gHold = value; }

// Bit 9 hides at once, bit 7 turns on culling by the field camera, and with neither the character
// is visible. The result has to go on to UpdateCharaModelAndFade in the same frame: this function
// only lowers the alpha, and raising it happens there.
bool DecideCharaVisibility(CharaHandle h, CharaObject* o) {
  bool visible = true;
  if (Bit(o, 9)) {
    visible = false;
    // With the alpha already at 0, the fade below ends at once, so bit 9 hides in this frame even
    // when bit 12 asks for a gradual fade.
    o->fadeAlpha = 0.0f;
  } else if (Bit(o, 7)) {
    const auto& hooks = GetCharaServiceHooks();
    Vec3 eye{};
    const bool camera = hooks.fieldCameraEye && hooks.fieldCameraEye(&eye);
    if (!camera) {
      // A distance of 0 keeps the pose update from being thinned while there is no camera.
      o->cameraDistance = 0.0f;
    } else {
      const Vec3 d{eye.x - o->position.x, eye.y - o->position.y, eye.z - o->position.z};
      // Measured for the focus character too, although it is never culled, since UpdateCharaPose
      // thins its updates by this distance.
      o->cameraDistance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
      if (!IsFocus(o)) {
        if (o->cameraDistance > o->drawDistance) visible = false;
        // Tested only within the draw distance. The point is raised by 150, and twice the radius
        // is passed along as the margin.
        if (visible && hooks.cameraIsPointAhead) {
          Vec3 p;
          GetCharaPosition(&h, &p, 0);
          p.y += 150.0f;
          if (!hooks.cameraIsPointAhead(p, 2.0f * o->radius)) visible = false;
        }
      }
    }
  }
  o->visible = visible;
  if (visible) {
    SetCharaHidden(h, o, false);
  } else {
    // With bit 12 the alpha falls by 0.1 a frame, so a full fade takes ten frames. The character
    // counts as not visible from the first of them but is hidden only when the alpha reaches 0.
    o->fadeAlpha = Bit(o, 12) ? o->fadeAlpha - 0.1f : 0.0f;
    if (o->fadeAlpha <= 0.0f) {
      o->fadeAlpha = 0.0f;
      SetCharaHidden(h, o, true);
    }
  }
  return visible;
}

// A set with a model name but no parts is waiting for its load. Such a frame either loads or
// returns; the alpha rises only in later calls.
bool UpdateCharaModelAndFade(CharaHandle h, CharaObject* o, bool visible) {
  CharaModelSet* set = o->modelSet.get();
  if (set && set->partCount == 0 && set->modelName[0]) {
    if (GetSystemFlag(kFlagMapLoading) || Bit(o, 9)) return false;
    auto fade = GetCharaServiceHooks().getFadeAlpha;
    const bool covered = fade && fade() > 0.5f;
    // A load may go ahead when the screen is more than half faded, when the hold has run out, or
    // for a personId below 9. Otherwise a load in frame 1 sets the hold to 2, the count falls to 1
    // in frame 2 and to 0 in frame 3, and the next load follows there.
    if (!(covered || gHold == 0 || o->personId < 9)) return false;
    if (!SetCharaModel(&h, set->modelName, false)) return false;
    // Set only after a successful load, so a failed one does not make the other characters wait.
    gHold = 2;
    o->fadeAlpha = 0.0f;
    return set->partCount > 0;
  }
  if (o->fadeAlpha < 1.0f && visible) {
    o->fadeAlpha = Bit(o, 12) ? o->fadeAlpha + 0.1f : 1.0f;
    if (o->fadeAlpha > 1.0f) o->fadeAlpha = 1.0f;
  }
  return false;
}

// The early returns for state, pause and bit 13 leave the frame flags alone. Another user of the
// same set that is not held back can therefore still advance it in this frame.
void AdvanceCharaMotion(CharaHandle h, CharaObject* o, float dt) {
  using namespace CharaFrameFlag;
  CharaModelSet* set = o->modelSet.get();
  if (!set || (set->frameFlags & (kMotionAdvanced | kScriptsStepped))) return;
  if ((set->partCount == 0 && set->extraPartCount == 0) || (o->state & kStageMask)) return;
  if (PausedWithoutOverride(o) || Bit(o, 13)) {
    // A held character goes on only after a load or on a reset request, and then with a time step
    // of 0: scripts and motions take effect, but no time passes.
    if (!(gHold == 2 || o->resetRequest)) return;
    dt = 0.0f;
  }
  if (Bit(o, 1) && (o->resetRequest || !GetSystemFlag(kFlagPaused) || Bit(o, 3))) {
    // Set before the scripts run, so a nested call for the same set returns at the top.
    set->frameFlags |= kScriptsStepped;
    for (int slot = 0; slot < 8; ++slot) {
      if (!set->scriptEnabled[slot]) continue;
      int32_t blendFlag = 0;
      float blend = 0.0f;
      const char* motion = MotionScript::Evaluate(&set->scripts[slot], h, &blendFlag, &blend);
      if (!motion) continue;
      // At an alpha of 0 there is no visible pose to blend from, so the motion starts without a
      // blend.
      if (o->fadeAlpha <= 0.0f) {
        blendFlag = 0;
        blend = 0.0f;
      }
      PlayMotion(&set->motion, motion, blendFlag, blend);
    }
  }
  // Asked again because the flag may have been set while the scripts ran; the time step must not
  // be added twice.
  if (set->frameFlags & kMotionAdvanced) return;
  for (int i = 0; i < set->partCount && i < 20; ++i) {
    // A negative time marks a part whose clock does not run.
    if (set->partTimes[i] < 0.0f) continue;
    set->partTimes[i] += dt;
    const CharaPartModel* part = set->partModels[i].get();
    // The clip length is in milliseconds and the part time in seconds. With a 1000 ms clip, 0.9 +
    // 0.25 wraps to 0.15. Without a clip the length is 0, the wrap is left out and the time simply
    // grows.
    const float length = part && part->hasClip ? part->clip.length() / 1000.0f : 0.0f;
    if (length > 0.0f) set->partTimes[i] = std::fmod(set->partTimes[i], length);
  }
  if (IsMotionFileLoaded(&set->motion)) UpdateMotion(&set->motion, dt);
  set->frameFlags |= kMotionAdvanced;
}

void ApplyCharaWindDirection(CharaObject* o) {
  CharaModelSet* set = o->modelSet.get();
  if (!set || (set->frameFlags & CharaFrameFlag::kWindApplied)) return;
  set->frameFlags |= CharaFrameFlag::kWindApplied;
  if (set->lightSet && set->skeleton) set->skeleton->ApplyMapWind();
}

// The set must have a skeleton, which is not checked here. The loop tests after stepping, so at
// least one step is taken even for bones at rest, and a displacement of exactly 0.5 ends it.
int SettleCharaDynamics(CharaModelSet* set, const Matrix4& world, uint32_t mode) {
  int steps = 0;
  float residual = 0.0f;
  do {
    residual = 0.0f;
    set->skeleton->ApplyDynamics(&world, mode, &residual, 1.0f / 60.0f);
    ++steps;
  } while (residual > kSettleResidual && steps < kSettleSteps);
  return steps;
}

// Sampling, posing and effects each have their own frame flag and run once per set, while the
// render instances are served for every object. The caller has to clear the frame flags between
// frames and pass a spread that changes from frame to frame.
void UpdateCharaPose(CharaObject* o, float dt, uint32_t spread) {
  using namespace CharaFrameFlag;
  CharaModelSet* set = o->modelSet.get();
  if (!set) return;
  // Every object holding the set is a user (the list owns the only
  // references), so the count is the reference count.
  const int32_t users = int32_t(o->modelSet.use_count());
  // A hidden character with a shared set goes on, because another user of the set may be on
  // screen.
  if (o->hidden && users == 1 && !o->resetRequest) return;
  if (set->partCount == 0 || !set->skeleton || (o->state & kStageMask)) return;
  MotionController* c = &set->motion;
  uint32_t mode = 3;
  float attribute = 0.0f;
  // The parameter picks the mode for the dynamic bones: 1 gives mode 0, 2 gives mode 1, anything
  // else leaves 3. Bit 0x10 is added later in frames that are not skipped.
  if (FindMotionLayerParam(c, 7, &attribute)) {
    if (attribute == 1.0f) mode = 0;
    if (attribute == 2.0f) mode = 1;
  }
  bool skip = Bit(o, 13) || GetSystemFlag(kFlagMovie) || PausedWithoutOverride(o);
  if (Bit(o, 14)) {
    uint32_t mask = 0;
    if (o->cameraDistance > 2.0f * o->detailDistance)
      mask = 15;
    else if (o->cameraDistance > 1.5f * o->detailDistance)
      mask = 7;
    else if (o->cameraDistance > o->detailDistance)
      mask = 3;
    // The update runs when the masked bits of spread are all 0. Mask 15 lets through one value in
    // 16, mask 7 one in 8 and mask 3 one in 4. Characters with different spread values fall into
    // different frames.
    if (spread & mask) skip = true;
  }
  // Comes last so that a load or a reset overrides pause, movie and thinning alike.
  if (gHold == 2 || o->resetRequest) skip = false;
  if (!skip) mode |= 0x10;
  Skeleton* sk = set->skeleton.get();
  if (!skip && !(set->frameFlags & kSampled)) {
    // The first sample that succeeds becomes the base and later ones are laid over it. The flag
    // falls only on success, so a failed sample does not leave the others without a base.
    bool first = true;
    // The parts' own clips at their material times (not while the row binds
    // the parts to the motion layers alone), then the layers.
    const bool ownClips = !set->extraPartMotionBinding;
    for (int i = 0; i < set->partCount && i < 20 && ownClips; ++i) {
      CharaPartModel* part = set->partModels[i].get();
      if (set->partTimes[i] < 0.0f || !part || !part->hasClip) continue;
      const float ms = set->partTimes[i] * 1000.0f;
      if (sk->SampleMotion(&part->clip, ms, 1.0f, first ? kSampleBase : kSampleOverlay)) first = false;
      if (set->partMaterials[i]) set->partMaterials[i]->Sample(&part->clip, ms, 1.0f, kSampleBase);
      part->model.Sample(&part->clip, ms, 1.0f, kSampleBase);
    }
    for (int layer = 0; layer < 8; ++layer)
      if (ApplyMotionToSkeleton(c, sk, first, layer)) first = false;
    // The layers' material and effect channels into each part; a part's own
    // clip sampled above keeps its values under them.
    for (int i = 0; i < set->partCount && i < 20; ++i) {
      CharaPartModel* part = set->partModels[i].get();
      MaterialAnimSet* materials = set->partMaterials[i].get();
      const bool own = ownClips && part && part->hasClip && set->partTimes[i] >= 0.0f;
      // A part that sampled its own clip already has its base, so the layers start as overlays
      // there. Otherwise the first layer that succeeds supplies the base.
      bool firstMaterial = !own, firstEffect = !own;
      for (int layer = 0; layer < 8; ++layer) {
        if (materials && ApplyMotionToTarget(c, materials, &SampleMaterials, firstMaterial, layer))
          firstMaterial = false;
        if (part && ApplyMotionToTarget(c, &part->model, &SampleEffects, firstEffect, layer)) firstEffect = false;
      }
    }
    set->frameFlags |= kSampled;
  }
  // Only an object that is not an instance poses the bones. A skipped frame still gets here when
  // the set has other users, so overrides and dynamics keep running for them.
  if (!o->instance && !(set->frameFlags & kPoseUpdated) && !(skip && users <= 1)) {
    sk->ResolveDirtyBones(0);
    Matrix4 inverse;
    MtxInverse(&inverse, &o->world);
    for (const CharaPinnedBone& p : set->pinned)
      if (p.id != 0 && p.index >= 0) sk->SetBoneMatrix(p.index, inverse, o->world);
    float weight = 1.0f;
    GetMotionWeights(c, &weight);
    UpdateCharaBoneOverrides(set, weight, dt);
    ApplyCharaBoneOverrides(set);
    LookAtSolver::Update(&set->lookAt, o->world, dt);
    // The look-at needs bones that already include pins and overrides, so they are resolved again
    // between its update and its application. The dynamics follow last and react to the finished
    // pose.
    sk->ResolveDirtyBones(8);
    LookAtSolver::Apply(&set->lookAt);
    if (set->dynamicSettleRequest) {
      SettleCharaDynamics(set, o->world, mode);
      set->dynamicSettleRequest = 0;
    } else {
      float residual = 0.0f;
      // One step of fixed length, whatever dt is. A settle request replaces it with the whole loop
      // for one frame and is then cleared.
      sk->ApplyDynamics(&o->world, mode, &residual, 1.0f / 60.0f);
    }
    sk->UpdateMatricesOnly(mode);
    // Flag bit 19 tests the parts' meshes against the view in every frame;
    // otherwise the test follows the global visibility setting.
    for (int i = 0; i < set->partCount && i < 20; ++i)
      if (CharaPartModel* part = set->partModels[i].get()) part->model.SetVisibilityTestMode(Bit(o, 19) ? 2 : 1);
  }
  const auto& render = GetCharaRenderHooks();
  // No frame flag guards this block and skip does not matter: each user of a shared set has its
  // own instances, and they must follow its matrix and alpha even when the pose stands still.
  if (o->partInstances[0]) {
    const uint32_t base = render.getSortKey ? render.getSortKey(o->partInstances[0]) : 0x2086;
    const uint32_t key = ComputeCharaSortKey(o, base);
    const float alpha = o->fadeAlpha * o->colorA[3] * gCharaRenderTint[3];
    for (uint64_t instance : o->partInstances) {
      if (!instance) continue;
      if (!Bit(o, 9) && render.setSortKey) render.setSortKey(instance, key);
      if (render.setMatrix) render.setMatrix(instance, o->world);
      if (render.setAlpha) render.setAlpha(instance, alpha);
    }
  }
  if (!skip && !(set->frameFlags & kEffectsUpdated)) {
    for (int i = 0; i < set->partCount && i < 20; ++i)
      if (CharaPartModel* part = set->partModels[i].get())
        part->model.Update(dt, &o->world, int(GetRenderFrameCounter()));
    set->frameFlags |= kEffectsUpdated;
  }
  if (!o->instance && set->lightSet && !(set->frameFlags & kPoseUpdated)) {
    Vec3 point{o->world.m[3][0], o->world.m[3][1], o->world.m[3][2]};
    if (set->lightBoneIndex >= 0) {
      Vec3 bone;
      sk->GetBonePosition(&bone, set->lightBoneIndex);
      if (set->heightBoneIndex >= 0) {
        Vec3 height;
        sk->GetBonePosition(&height, set->heightBoneIndex);
        // The light point takes x and z from one bone and the height from another. Both are in
        // model space, so they are joined before the world matrix is applied. Without a light bone
        // the character's origin serves.
        bone.y = height.y;
      }
      Vec3TransformPoint(&point, &bone, &o->world);
      point.y -= set->referenceOffset[1];
    }
    if (render.setLightSetPosition) render.setLightSetPosition(set->lightSet, point);
    if (render.setLightSetRange) render.setLightSetRange(set->lightSet, 100.0f);
  }
  // Has to stay at the end, as the bone block and the light block above both test this flag. An
  // instance leaves it clear, so it cannot use up the owner's turn.
  if (!o->instance) set->frameFlags |= kPoseUpdated;
}

// The flag is set before the other checks, so the first user met decides for the whole set: if it
// is paused, the trails do not tick in this frame. The state must be 0 as a whole here, not just
// in its low four bits.
void FinishCharaMotionFrame(CharaObject* o) {
  CharaModelSet* set = o->modelSet.get();
  if (!set || (set->frameFlags & CharaFrameFlag::kMotionFinished)) return;
  set->frameFlags |= CharaFrameFlag::kMotionFinished;
  if (set->partCount == 0 || o->state != 0 || !IsMotionFileLoaded(&set->motion)) return;
  if (Bit(o, 13) || PausedWithoutOverride(o)) return;
  TickMotionTrails(&set->motion);
}
