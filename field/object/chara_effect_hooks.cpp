#include "field/object/chara_effect_hooks.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/bytes.h"
#include "field/object/effect_objects.h"
#include "field/object/model_kinds.h"
#include "field/object/scene_objects.h"
#include "gfx/model/model_instance.h"
#include "script/drema/drema_handles.h"

namespace {

float FloatAt(const uint8_t* p) {
  const uint32_t bits = base::LoadU32LE(p);
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

EffectArg ArgOf(const CharaEffectParams& params) {
  EffectArg arg;
  InitEffectParams(&arg);
  arg.matrix = params.matrix;
  std::memcpy(arg.colour, params.color, sizeof arg.colour);
  arg.lightOwner = params.lightSetHandle;
  return arg;
}

template <class Fn>
void ForEachChild(uint64_t effect, Fn fn) {
  EffectChildIterator it;
  for (EffectChildIteratorBegin(&it, effect); !EffectChildIteratorAtEnd(&it); EffectChildIteratorNext(&it))
    fn(EffectChildIteratorHandle(&it));
}

// The display of a character that shares its model set: a kind-2 object
// that borrows the first model child of the gadget's effect.
uint64_t CreateDisplay(uint64_t effect, bool hidden) {
  uint64_t source = 0;
  ForEachChild(effect, [&](uint64_t child) {
    const EffectParam* p = SceneObjectGetParams(child);
    if (!source && p && p->kind == 1 && SceneObjectIsActive(child)) source = child;
  });
  if (!source) return 0;
  EffectParam p;
  InitEffectParamsForKind(&p, 2);
  p.kindData = source;
  for (float& c : p.colour) c = 1.0f;
  if (hidden) p.flags |= kSceneFlagHidden;
  uint64_t display = 0;
  return SceneObjectCreate(&display, &p, nullptr, 0) ? display : 0;
}

// While displays show a gadget, its effect sits at the part's place on the
// bone (placement x bone, without the character's world matrix), so the
// display's source carries that rotation. The display turns it by the
// character's yaw + pi and takes its position from `matrix` (placement x
// bone x world): the point where this character's bone puts the part.
// Kind 2 builds its matrix from these, so the borrowed model lands on
// `matrix` itself.
void SetDisplayPlacement(uint64_t scene, float yaw, const Matrix4& matrix, const float* color) {
  if (!SceneObjectIsActive(scene)) return;
  SceneObjectRecord* r = SceneObjectLock(scene);
  if (!r) return;
  r->params.rotation[0] = r->params.rotation[2] = 0.0f;
  r->params.rotation[1] = yaw;
  for (int i = 0; i < 3; ++i) r->params.position[i] = matrix.m[3][i];
  if (color) std::memcpy(r->params.colour, color, sizeof r->params.colour);
  MutexUnlock(&r->lock);
}

}  // namespace

void GadgetEntryFromList(const GadgetListEntry& row, GadgetEntry* out) {
  *out = GadgetEntry();
  std::snprintf(out->memberName, sizeof out->memberName, "%s", row.member ? row.member : "");
  std::snprintf(out->displayName, sizeof out->displayName, "%s", row.name ? row.name : "");
  const uint8_t* p = row.placement;  // the entry's byte 16 on
  for (int i = 0; i < 3; ++i) {
    out->translation[i] = FloatAt(p + 4 * i);
    out->scale[i] = FloatAt(p + 24 + 4 * i);
  }
  out->rotation[0] = FloatAt(p + 16);  // y
  out->rotation[1] = FloatAt(p + 12);  // x
  out->rotation[2] = FloatAt(p + 20);  // z
  for (int i = 0; i < 4; ++i) {
    const float c = FloatAt(p + 36 + 4 * i);
    out->color[i] = uint8_t(c >= 0.0f && c <= 255.0f ? c : (c > 255.0f ? 255.0f : 0.0f));
  }
}

CharaEffectHooks MakeCharaEffectHooks() {
  CharaEffectHooks h;
  h.findGadgetEntry = [](GadgetEntry* out, const char* name) {
    GadgetListEntry row;
    if (!FindGadgetEntry(&row, name)) return false;
    GadgetEntryFromList(row, out);
    return true;
  };
  h.createEffectFromData = [](uint64_t* out, const void* image, size_t size, const CharaEffectParams& params) {
    const EffectArg arg = ArgOf(params);
    return CreateEffectFromData(out, image, size, &arg, 0);
  };
  h.createEffect = [](uint64_t* out, const char* name, const CharaEffectParams& params, bool async) {
    const EffectArg arg = ArgOf(params);
    return CreateEffect(out, name, &arg, 0, !async);
  };
  h.isActive = EffectObjectIsActive;
  h.release = [](uint64_t effect, bool wait) { EffectObjectRelease(&effect, wait); };
  h.setFlags = [](uint64_t effect, uint32_t mask, bool on) {
    if (!EffectObjectIsActive(effect)) return;
    EffectObjectRecord* r = EffectObjectLock(effect);
    r->arg.flags = on ? r->arg.flags | mask : r->arg.flags & ~mask;
    MutexUnlock(&r->lock);
  };
  h.setChildFlags = [](uint64_t effect, uint32_t mask, bool on) {
    ForEachChild(effect, [&](uint64_t child) {
      if (SceneObjectRecord* s = SceneObjectLock(child)) {
        s->params.flags = on ? s->params.flags | mask : s->params.flags & ~mask;
        MutexUnlock(&s->lock);
      }
    });
  };
  h.setPlacement = [](uint64_t effect, const Matrix4& matrix, const float* color) {
    if (!EffectObjectIsActive(effect)) return;
    EffectObjectRecord* r = EffectObjectLock(effect);
    r->arg.matrix = matrix;
    if (color) std::memcpy(r->arg.colour, color, sizeof r->arg.colour);
    MutexUnlock(&r->lock);
  };
  h.setScriptFlag = EffectObjectSetScriptFlag;
  h.setGroup = EffectObjectSetGroup;
  h.getGroup = EffectObjectGetGroup;
  h.getName = EffectObjectGetName;
  h.releaseSceneObject = [](uint64_t scene, bool wait) { SceneObjectRelease(&scene, wait); };
  h.sceneObjectIsActive = SceneObjectIsActive;
  h.createDisplay = CreateDisplay;
  h.setDisplayFlags = [](uint64_t scene, uint32_t mask, bool on) {
    if (!SceneObjectIsActive(scene)) return;
    if (SceneObjectRecord* r = SceneObjectLock(scene)) {
      r->params.flags = on ? r->params.flags | mask : r->params.flags & ~mask;
      MutexUnlock(&r->lock);
    }
  };
  h.setDisplayPlacement = SetDisplayPlacement;
  h.registerScriptHandle = [](uint64_t target) { return DremaRegisterPtr(target); };
  // A gadget's models take the character's motion trails.
  h.effectModels = [](uint64_t effect, const void** out, int max) {
    int n = 0;
    ForEachChild(effect, [&](uint64_t child) {
      const ModelInstance* i = SceneObjectGetModelInstance(child);
      if (i && n < max) out[n++] = &i->model;
    });
    return n;
  };
  return h;
}
