// Kinds 1 (model with motion) and 4 (animated model object) of the scene
// objects, their staged release and the release queue.
#include "field/object/model_kinds.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "battle/core/tables/tables.h"
#include "battle/present/trail/locus_sl.h"
#include "engine/file/load_file.h"
#include "engine/frame.h"
#include "engine/math.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "engine/thread.h"
#include "field/map/field_flow_hooks.h"
#include "field/map/field_system.h"
#include "field/map/light_area.h"
#include "field/map/light_data.h"
#include "field/map/map_work.h"
#include "field/map/weather.h"
#include "field/object/effect_objects.h"
#include "field/object/gadget_resources.h"
#include "field/object/scene_objects.h"
#include "gfx/device/front/device.h"
#include "gfx/device/front/render_state.h"
#include "gfx/device/front/render_target.h"
#include "gfx/device/front/sys_primitive.h"
#include "gfx/device/queue/render_queue.h"
#include "gfx/device/texture/texture_dictionary.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/motion_controller.h"
#include "gfx/model/chara_render_hooks.h"
#include "gfx/model/model_instance.h"
#include "gfx/render/frame/d3d_values.h"
#include "gfx/render/frame/screen_targets.h"
#include "gfx/render/frame/model_manager.h"
#include "gfx/render/named_camera.h"
#include "gfx/render/post/screen_blends.h"
#include "script/drema/drema_handles.h"

namespace {

using Manager = KW::CRenderModelManager;

constexpr float kStep = 1.0f / 60.0f;
// The flags below are tested on the object's own flags joined with its placement's (see FlagsOf),
// except where a line reads one of the two alone.
constexpr uint32_t kFlagRandomStart = 0x8;
constexpr uint32_t kFlagNoLoopRelease = 0x200;
constexpr uint32_t kFlagHoldLast = 0x2000;
constexpr uint32_t kFlagPartialWeightStill = 0x40000;
constexpr uint32_t kFlagOwnMapLight = 0x400;
constexpr uint32_t kFlagSortClass3000 = 0x2;
constexpr uint32_t kFlagScaleAttached = 0x20000;
constexpr uint32_t kFlagDistanceFade = 0x1000000;
constexpr uint32_t kFlagGroundLight = 0x100000;
// The object's own instance gets this base plus its draw priority as its user value; a borrowed
// one gets the base alone.
constexpr uint32_t kRenderUserBase = 0x30000000;
constexpr int kComputedFlagFrozen = 1025;

// One drawn instance of the model. ModelCreate adds the object's own with its own handle as the
// borrower; BorrowModelInstance appends the others behind it, and code that wants the object's own
// reads entries[0].
struct RenderEntry {
  Manager::Handle instance = 0;
  uint64_t borrower = 0;
};

// The model instance of a kind-1 object and what releasing it goes through.
// A kind-5 model's sections belong to its drawer (a model object that
// posts the model's draw commands into the offscreen pass).
struct InstanceDeleter {
  // Cleared for a kind-5 model, so that dropping the record does not free what the drawer has
  // adopted.
  bool owned = true;
  void operator()(ModelInstance* p) const {
    if (owned) delete p;
  }
};

// Lives on the heap, apart from the fixed work block. It must outlive the draw task, the trail and
// the owner's motion layers, which have all been handed addresses inside it or inside its
// instance.
struct ModelRecord {
  std::unique_ptr<ModelInstance, InstanceDeleter> instance;
  CSysModelObj* drawer = nullptr;
  std::vector<RenderEntry> entries;
  Manager::Handle lightSet = 0;
  int32_t lightMode = 0;        // 0 the model's own light set, 1 its owner's
  uint64_t owner = 0;           // light mode 1: the character owning the set
  int32_t releaseState = 0;     // 0 live, 1 instances, 2 light set, 3 done
  int32_t effectWaitSteps = 0;  // steps of the release spent waiting on the effects
  TaskHandle drawTask = 0;      // "TaskDrawReleaseSceneEffectObject"
  int32_t lightBone = -1;
  MotionClip named;  // a motion set by name (its data stays with the motion link)
  BTL::CLocusMHSLEx* trail = nullptr;
  TaskHandle trailTask = 0;  // "TaskDrawSlash"
};

// Built by placement new in the scene object's work block. It cleans nothing up by itself:
// FreeModel deletes the record and drops the links.
struct ModelWork {
  float motionTime;   // accumulated, seconds
  float currentTime;  // wrapped into the motion, seconds
  ModelRecord* model;
  const MotionClip* motion;
  EffectLink modelLink, motionLink, textureLink;
  Matrix4 world, placement;
  float colour[4];
  float groundColour[4];
  float probe[3];
  float averageScale;
  uint8_t reset, refresh;
  uint8_t effectsPaused, effectsHidden;
};
// The work block has a fixed size; state that would outgrow it belongs in ModelRecord.
static_assert(sizeof(ModelWork) <= kSceneObjectWorkSize);

struct ObjWork {
  CSysModelObj* obj;
  int32_t releaseState;  // 0 live, 1 waiting for the effects, 2 for the draw task
  TaskHandle workTask, drawTask;
  EffectLink modelLink, textureLink;
  Matrix4 world;
  uint8_t effectsPaused, effectsHidden;
};
static_assert(sizeof(ObjWork) <= kSceneObjectWorkSize);

// Counts of ModelSortKey calls with flag 0x200000 (A) and 0x400000 (B) since Kind1Phase0Begin last
// reset them.
int32_t gCountA = 0, gCountB = 0;

// Null while there is no manager or it is not ready. Models can still be created then, without
// render instances, so users of the result must allow for null.
Manager* ReadyManager() {
  Manager* mm = Manager::Get();
  return mm && mm->IsReady() ? mm : nullptr;
}

template <typename W>
W* WorkOf(uint64_t handle, int kind) {
  return reinterpret_cast<W*>(SceneObjectGetKindWork(handle, kind));
}
// The exported getters and setters go through the active form, so they do nothing on an inactive
// handle; the release steps use the plain WorkOf.
template <typename W>
W* ActiveWorkOf(uint64_t handle, int kind) {
  return SceneObjectIsActive(handle) ? WorkOf<W>(handle, kind) : nullptr;
}

// The work of a model object of kind 1 or 5 (the kinds share it).
struct ModelWork;
ModelWork* ModelWorkOf(uint64_t handle) {
  if (uint8_t* w = SceneObjectGetKindWork(handle, 1)) return reinterpret_cast<ModelWork*>(w);
  return reinterpret_cast<ModelWork*>(SceneObjectGetKindWork(handle, 5));
}
ModelWork* ActiveModelWorkOf(uint64_t handle) { return SceneObjectIsActive(handle) ? ModelWorkOf(handle) : nullptr; }

// A flag counts when either the object or its placement has it, so clearing it on one side does
// not turn it off while the other still holds it.
uint32_t FlagsOf(uint64_t handle) {
  const EffectParam* p = SceneObjectGetParams(handle);
  const EffectArg* a = SceneObjectGetTransform(handle);
  return (p ? p->flags : 0) | (a ? a->flags : 0);
}

// The model's texture dictionary: the directory part of its name.
void LinkTextureDirectory(const char* name, EffectLink* link) {
  // "lamps/post/body" links "lamps/post"; a name without a slash links nothing.
  const char* slash = std::strrchr(name, '/');
  if (!slash) return;
  char dir[kGadgetResourceNameSize];
  std::snprintf(dir, sizeof dir, "%.*s", int(slash - name), name);
  FindGadgetTexture(dir, link);
}

// The entries are views into the loaded resource and not copies, so the object keeps its modelLink
// until the model is gone.
base::Result<std::unique_ptr<ModelInstance>> BuildFromScene(const GadgetSceneObject* s, const char* name) {
  ModelPackEntries e;
  for (int i = 0; i < 8; ++i) e.entry[size_t(i)] = base::ByteView(s->parts[i], s->sizes[i]);
  e.entry1 = const_cast<uint8_t*>(s->parts[1]);
  ModelBuildOptions options;
  options.name = name;
  return BuildModelInstance(e, options);
}

// The mean length of the three axis rows: scales of 1, 2 and 3 give 2. Rotation does not change
// it.
float AverageScale(const Matrix4& m) {
  float sum = 0.0f;
  for (int i = 0; i < 3; ++i) sum += std::sqrt(m.m[i][0] * m.m[i][0] + m.m[i][1] * m.m[i][1] + m.m[i][2] * m.m[i][2]);
  return sum / 3.0f;
}

void DropTrail(ModelRecord* m);

void BindOwnerLayers(ModelRecord& m, bool bind);

// The order matters: the trail and the owner's layers let go while the instance still exists, the
// drawer frees the kind-5 instance it adopted, then the record goes, and last the links that keep
// the resource data loaded. It also serves a half-built work, where the model may be null.
void FreeModel(ModelWork* w) {
  if (w->model) DropTrail(w->model);
  if (w->model) BindOwnerLayers(*w->model, false);
  if (w->model && w->model->drawer) {
    w->model->drawer->ReleaseNow();
    delete w->model->drawer;
    w->model->drawer = nullptr;
  }
  delete w->model;
  w->model = nullptr;
  EffectLinkRelease(&w->motionLink, false);
  EffectLinkRelease(&w->modelLink, false);
  EffectLinkRelease(&w->textureLink, false);
}

// ---- slash trails ----

constexpr int32_t kTrailDrawValue = 0x300003E8;

// The task carries the handle and not a pointer, so each run looks the work up again and draws
// nothing once the object is gone.
void TrailTask(TaskHandle self) {
  const auto handle = uint64_t(reinterpret_cast<uintptr_t>(TaskGetUserData(&self)));
  const ModelWork* w = SceneObjectIsActive(handle) ? ModelWorkOf(handle) : nullptr;
  if (!w || !w->model || !w->model->trail) return;
  if (!(FlagsOf(handle) & kSceneFlagHidden)) w->model->trail->Draw();
}

// The draw task is killed before the trail is deleted, so it cannot run on a freed trail.
void DropTrail(ModelRecord* m) {
  if (TaskIsAlive(&m->trailTask)) TaskKill(&m->trailTask);
  m->trailTask = 0;
  if (m->trail) {
    m->trail->Clear();
    delete m->trail;
    m->trail = nullptr;
  }
}

// A trail when the model's file name (after the last "/") names a slash
// set of the battle data.
void BuildTrail(uint64_t handle, ModelWork* w, const char* path) {
  ModelRecord& m = *w->model;
  DropTrail(&m);
  Manager* mm = ReadyManager();
  if (!w->motion || !path || !mm || m.entries.empty()) return;
  const char* slash = std::strrchr(path, '/');
  const uint8_t* set = BTL::CKz5BtlFileSL::FindSet(slash ? slash + 1 : path);
  if (!set) return;
  m.trail = new BTL::CLocusMHSLEx;
  m.trail->Init(mm);
  m.trail->SetSlashSet(set);
  // The trail is given the address of the work's matrix, so it follows later poses; DropTrail has
  // to run before the work is reused.
  m.trail->Attach(m.entries[0].instance, &w->world);
  m.trail->SetDrawValue(kTrailDrawValue);
  TaskCreate(&m.trailTask, 6, TrailTask, 128, reinterpret_cast<void*>(uintptr_t(handle)), "TaskDrawSlash");
}

// ---- kind 1 ----

void Kind1Pose(uint64_t handle, bool active);

// The light set a placement's light owner word names: a script handle of
// the light set of a live character's model (anything else names none);
// *chara the character using it.
Manager::Handle OwnerLightSet(uint32_t owner, uint64_t* chara) {
  if (owner == 0 || !DremaIsHandle(owner)) return 0;
  const uint64_t target = DremaGetHandlePtr(owner);
  CharaIterator it;
  for (CharaIterator::Begin(&it, 0); !CharaIterator::IsEnd(&it); CharaIterator::Next(&it))
    if (it.current && it.current->modelSet && it.current->modelSet->lightSet == target && target != 0) {
      *chara = it.current->handle;
      return Manager::Handle(target);
    }
  return 0;
}

// The live character whose light set a mode-1 model joined, with its model
// set; null once it is gone.
CharaObject* LightOwner(const ModelRecord& m) {
  if (m.lightMode != 1 || m.owner == 0) return nullptr;
  CharaHandle h = m.owner;
  CharaObject* o = GetCharaObject(&h);
  return o && o->modelSet ? o : nullptr;
}

// The owner's eight motion layers take the model as a point of their slash
// trails (bind), or let it go.
void BindOwnerLayers(ModelRecord& m, bool bind) {
  CharaObject* o = LightOwner(m);
  if (!o || !m.instance) return;
  for (int layer = 0; layer < 8; ++layer) {
    MotionTrailSet* t = GetMotionLayerTrails(&o->modelSet->motion, layer);
    if (bind)
      AddMotionTrailPoint(t, &m.instance->model, &o->world);
    else
      RemoveMotionTrailPoint(t, &m.instance->model);
  }
}

// Builds the work of kinds 1 and 5. A kind-1 model gets a render instance and a light set from the
// manager; an offscreen one gets a drawer instead and no entries. A missing or unreadable model
// frees what was linked and returns false. Without a ready manager a kind-1 object is still
// created, but shows nothing.
bool ModelCreate(uint64_t handle, bool offscreen) {
  auto* w = new (SceneObjectGetWork(handle)) ModelWork{};
  const EffectParam* p = SceneObjectGetParams(handle);
  const EffectArg* a = SceneObjectGetTransform(handle);
  w->refresh = 1;
  MtxIdentity(&w->world);
  MtxIdentity(&w->placement);
  const GadgetSceneObject* scene = p->name ? FindGadgetScene(p->name, &w->modelLink) : nullptr;
  if (scene) {
    LinkTextureDirectory(p->name, &w->textureLink);
    auto built = BuildFromScene(scene, p->name);
    if (built.ok()) {
      auto* m = new ModelRecord;
      m->instance = std::unique_ptr<ModelInstance, InstanceDeleter>(built.value().release());
      // The skeleton gets valid matrices before anything reads a bone.
      m->instance->skeleton->UpdateMatrices(nullptr, 3, nullptr, kStep);
      // 0 means no light bone. The comparison is unsigned, so a negative number is refused like
      // one past the end: with 20 bones, 19 is kept and 20 becomes -1.
      if (p->lightBone != 0)
        m->lightBone = size_t(p->lightBone) < size_t(m->instance->skeleton->BoneCount()) ? p->lightBone : -1;
      if (offscreen) {
        // The sections only; the drawer owns them from here.
        m->instance.get_deleter().owned = false;
        m->drawer = new CSysModelObj;
        m->drawer->Adopt(m->instance.get());
      } else if (Manager* mm = ReadyManager()) {
        const uint32_t flags = p->flags | a->flags;
        const Manager::Handle h = mm->CreateModelInstance(&m->instance->model, ModelSortKey(0, flags),
                                                          int32_t(kRenderUserBase + uint32_t(p->drawPriority)));
        if (h) {
          m->entries.push_back({h, handle});
          // The light owner's set (a character's gadget), else its own.
          if (const Manager::Handle owner = OwnerLightSet(a->lightOwner, &m->owner)) {
            m->lightMode = 1;
            mm->AttachToLightSet(owner, h);
            BindOwnerLayers(*m, true);
          } else {
            m->lightSet = mm->CreateLightSet(0);
            if (m->lightSet) mm->AttachToLightSet(m->lightSet, h);
          }
        }
      }
      w->model = m;
      w->motion = &m->instance->clip;
      BuildTrail(handle, w, p->name);
    } else {
      DebugPrintf("scene object model %s: %s\n", p->name, built.error().ToString().c_str());
    }
  }
  if (!w->model) {
    FreeModel(w);
    return false;
  }
  // Read from the placement alone. The start is a random share of the motion: 16384 of 32767 in a
  // 2000 ms motion starts at about 1.0 s, so copies do not move in step.
  if ((a->flags & kFlagRandomStart) && w->motion)
    w->motionTime = w->currentTime = float(RandNext() % 32768u) / 32767.0f * w->motion->length() / 1000.0f;
  // These bits are about 1.7e38 as a float. The squared distance from there overflows to infinity,
  // so the first ProbeGroundLight always exceeds its limit and probes.
  uint32_t far = 0x7EFFFFFF;
  std::memcpy(&w->probe[0], &far, sizeof far);
  for (float& c : w->groundColour) c = 1.0f;
  // Posed once at creation, so the matrix, colour and visibility are set before the first work
  // phase.
  Kind1Pose(handle, false);
  return true;
}

bool Kind1Create(uint64_t handle) { return ModelCreate(handle, false); }
bool Kind5Create(uint64_t handle) { return ModelCreate(handle, true); }

void Kind1Phase0Begin() { gCountA = gCountB = 0; }

// The motion clock.
void Kind1Motion(uint64_t handle) {
  ModelWork* w = ModelWorkOf(handle);
  const EffectParam* p = SceneObjectGetParams(handle);
  if (!w || !w->model || !w->motion) return;
  // A speed of 1 adds 1/60 second per step; a negative speed runs the clock backwards.
  w->motionTime += p->motionSpeed / 60.0f;
  // Stays the raw time when the motion has no length or the sampling below is skipped.
  w->currentTime = w->motionTime;
  const float length = w->motion->length();
  if (!(length > 0.0f)) return;
  const float t = w->motionTime * 1000.0f;
  const uint32_t flags = FlagsOf(handle);
  float position = 0.0f;
  bool release = false;
  // Three ways to reach the end. With 0x200 the last pose is shown and the object released; with
  // 0x2000 the end is held; otherwise the time wraps. For a 1000 ms motion, 2500 ms wraps to 500.
  // Running backwards, the end is position 0.
  if ((flags & kFlagNoLoopRelease) && std::fabs(t) >= length) {
    release = true;
    position = t > 0.0f ? length : 0.0f;
  } else if (!(flags & kFlagHoldLast) || std::fabs(t) < length) {
    position = std::fmod(t, length);
  } else {
    position = t > 0.0f ? length : 0.0f;
  }
  // fmod keeps the sign, so -250 ms in a 1000 ms motion becomes 750.
  if (position < 0.0f) position += length;
  // A gadget sharing its character's light follows the character's blend.
  float weight = 1.0f;
  if (const CharaObject* o = LightOwner(*w->model)) GetMotionWeights(&o->modelSet->motion, &weight);
  // With this flag the pose is left as it is while the character's blend weight is below 1.
  if (!((flags & kFlagPartialWeightStill) && weight < 1.0f)) {
    ModelInstance& i = *w->model->instance;
    i.skeleton->SampleMotion(w->motion, position, weight, kSampleBase, 0);
    i.materials.Sample(w->motion, position, weight, kSampleBase);
    i.morphs.Sample(w->motion, position, weight, kSampleBase);
    i.model.Sample(w->motion, position, weight, kSampleBase);
    w->currentTime = position / 1000.0f;
  }
  // Released after sampling, so the last frame of the motion is the pose that remains while the
  // release runs.
  if (release) {
    uint64_t h = handle;
    SceneObjectRelease(&h, false);
  }
}

}  // namespace

// Multiplies the colour by the light entries the flags choose, then by the environment filter.
// Several flags multiply one after another, and an entry value of 127.5 halves its channel. The
// entries leave alpha alone, while the filter covers all four channels.
void ApplyFieldTints(float colour[4], uint32_t flags) {
  static constexpr struct {
    uint32_t flag;
    int32_t type;
  } kTints[] = {{0x10000000, 0}, {0x20000000, 1}, {0x8000, 2}};
  LightDataView* view = nullptr;
  for (const auto& t : kTints) {
    if (!(flags & t.flag)) continue;
    if (!view) view = MapGetLightView(GetMapHandle(0));
    const uint8_t* entry = view && view->IsBound() ? view->GetByType(t.type) : nullptr;
    if (!entry) continue;
    for (int i = 0; i < 3; ++i) {
      float v;
      // The entry is raw file bytes, so the float is copied out instead of read through a cast
      // pointer.
      std::memcpy(&v, entry + 4 * i, 4);
      colour[i] *= v / 255.0f;
    }
  }
  // Without light data the filter (then black) is not applied either.
  if (!view) view = MapGetLightView(GetMapHandle(0));
  if ((flags & 0x10000) && view && view->IsBound()) {
    const float* filter = MapEnvironmentRecords().lightColor;
    for (int i = 0; i < 4; ++i) colour[i] *= filter[i];
  }
}

namespace {

// Distance fade: 1 up to the start, 0 from the end, linear between.
float FadeAt(float d, const EffectArg& a) {
  if (d <= a.fadeStart) return 1.0f;
  if (d >= a.fadeEnd) return 0.0f;
  return 1.0f - (d - a.fadeStart) / (a.fadeEnd - a.fadeStart);
}

float DistanceToCamera(const float* point) {
  CameraView view;
  // Without a camera the distance counts as 0, which leaves an object with a non-negative fade
  // start fully visible.
  if (!CameraGetViewBlock(gCurrentFieldCamera, &view)) return 0.0f;
  const float dx = point[0] - view.eye[0], dy = point[1] - view.eye[1], dz = point[2] - view.eye[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The ground light under the model: probed again once it has moved 10
// units since the last probe; the light entry the ground under it keys (key
// 0 off the light areas) gives its colour, 1 without an entry.
void ProbeGroundLight(ModelWork* w) {
  const float* at = &w->world.m[3][0];
  const float dx = at[0] - w->probe[0], dy = at[1] - w->probe[1], dz = at[2] - w->probe[2];
  // 100 is the square of 10 units, which saves the root. Between probes the stored ground colour
  // is used on.
  if (!(dx * dx + dy * dy + dz * dz >= 100.0f)) return;
  for (int i = 0; i < 3; ++i) w->probe[i] = at[i];
  CharaLightArea area;
  const bool found = FindMapLightArea(GetMapHandle(0), Vec3{at[0], at[1], at[2]}, &area) && area.found;
  w->groundColour[0] = found ? area.r / 255.0f : 1.0f;
  w->groundColour[1] = found ? area.g / 255.0f : 1.0f;
  w->groundColour[2] = found ? area.b / 255.0f : 1.0f;
  w->groundColour[3] = 1.0f;
}

// The final colour, the distance fades, and the colours of the instance
// and of the attached effects.
void Kind1Colour(uint64_t handle, ModelWork* w) {
  const EffectParam* p = SceneObjectGetParams(handle);
  const EffectArg* a = SceneObjectGetTransform(handle);
  const uint32_t flags = p->flags | a->flags;
  for (int i = 0; i < 4; ++i) w->colour[i] = p->colour[i] * a->colour[i];
  ApplyFieldTints(w->colour, flags);
  if (flags & kFlagGroundLight) {
    ProbeGroundLight(w);
    for (int i = 0; i < 3; ++i) w->colour[i] *= w->groundColour[i];
  }
  ModelRecord& m = *w->model;
  // Two fades: h is measured from the object's origin and goes to the material and the trail, l is
  // measured from bone 0 and goes to the attached effects, so effects on a model animated away
  // from its origin fade by where it is seen.
  float h = 1.0f, l = 1.0f;
  if (flags & kFlagDistanceFade) {
    h = FadeAt(DistanceToCamera(&w->world.m[3][0]), *a);
    l = h;
    if (m.instance->skeleton->BoneCount() > 0) {
      Matrix4 bone;
      m.instance->skeleton->GetBoneMatrix(&bone, 0);
      l = FadeAt(DistanceToCamera(&bone.m[3][0]), *a);
    }
  }
  m.instance->model.SetEmitterColor(w->colour[0], w->colour[1], w->colour[2], l * w->colour[3]);
  if (m.trail) {
    // 0x40 keeps the trail white instead of tinted; 0x80 takes the distance fade off its alpha.
    const bool white = (flags & 0x40) != 0;
    m.trail->SetColor(white ? 1.0f : w->colour[0], white ? 1.0f : w->colour[1], white ? 1.0f : w->colour[2],
                      (flags & 0x80) ? w->colour[3] : h * w->colour[3]);
  }
  Manager* mm = ReadyManager();
  if (!mm || m.entries.empty()) return;
  const Manager::Handle first = m.entries[0].instance;
  mm->SetMaterialColor(first, 0, w->colour[0], w->colour[1], w->colour[2]);
  mm->SetMaterialColor(first, 2, w->colour[0], w->colour[1], w->colour[2]);
  mm->SetMaterialColor(first, 1, p->colour2[0], p->colour2[1], p->colour2[2]);
  mm->SetAlpha(first, h * w->colour[3]);
}

// The own light: the main light of the light data of the map under the
// player (flag 0x400 without 0x2), else off.
void Kind1Light(Manager* mm, const ModelRecord& m, const EffectParam& p, uint32_t flags, const Matrix4& world) {
  Manager::MainLight light{0, {250.0f, 50.0f, 50.0f}, {0.0f, 0.0f, 0.0f}, 2};
  LightDataView* view = MapGetLightView(GetMapHandle(0));
  const uint8_t* current = view && view->IsBound() ? view->GetCurrent() : nullptr;
  if (current && (flags & kFlagOwnMapLight) && !(flags & kFlagSortClass3000)) {
    float f[6];
    // Entry layout as read here: the first three floats are the colour in 0 to 255, the next two
    // go into the light's values.
    for (size_t k = 0; k < 6; ++k) std::memcpy(&f[k], current + 4 * k, 4);
    light.kind = 1;
    light.values[0] = p.lightRange > 0.0f ? p.lightRange : 250.0f;
    light.values[1] = f[3];
    light.values[2] = f[4];
    for (int i = 0; i < 3; ++i) light.color[i] = f[i] / 255.0f;
  }
  mm->SetLight(m.lightSet, light);
  Vec3 at{world.m[3][0], world.m[3][1], world.m[3][2]};
  // A light bone moves the light set with the animation; otherwise it sits at the object's origin.
  if (m.lightBone >= 0) {
    Matrix4 bone;
    m.instance->skeleton->GetBoneMatrix(&bone, m.lightBone);
    at = Vec3{bone.m[3][0], bone.m[3][1], bone.m[3][2]};
  }
  mm->SetLightSetPosition(m.lightSet, at.x, at.y, at.z);
  mm->SetLightSetRange(m.lightSet, 100.0f);
}

// Kind 5: the model turns in front of the offscreen camera (rotation, then
// the placement's rotation alone); the quad showing it is placed by the
// scale, the position, the placement's scale and its translation.
void Kind5Matrices(const EffectParam& p, const EffectArg& a, ModelWork* w) {
  Matrix4 r;
  MtxRotationY(&w->world, p.rotation[1]);
  MtxMultiply(&w->world, &w->world, MtxRotationX(&r, p.rotation[0]));
  MtxMultiply(&w->world, &w->world, MtxRotationZ(&r, p.rotation[2]));
  float lengths[3];
  Matrix4 turn = a.matrix;
  for (int i = 0; i < 3; ++i) {
    lengths[i] = std::sqrt(turn.m[i][0] * turn.m[i][0] + turn.m[i][1] * turn.m[i][1] + turn.m[i][2] * turn.m[i][2]);
    for (int j = 0; j < 3; ++j) turn.m[i][j] = lengths[i] > 0.0f ? turn.m[i][j] / lengths[i] : 0.0f;
  }
  turn.m[3][0] = turn.m[3][1] = turn.m[3][2] = 0.0f;
  MtxMultiply(&w->world, &w->world, &turn);
  MtxScaling(&w->placement, p.scale[0], p.scale[1], p.scale[2]);
  MtxMultiply(&w->placement, &w->placement, MtxTranslation(&r, p.position[0], p.position[1], p.position[2]));
  // This scaling follows the translation, so it scales the position too: position 10, placement
  // scale 2 and placement translation 100 put the quad at 10 * 2 + 100 = 120.
  MtxMultiply(&w->placement, &w->placement, MtxScaling(&r, lengths[0], lengths[1], lengths[2]));
  for (int i = 0; i < 3; ++i) w->placement.m[3][i] += a.matrix.m[3][i];
}

// The pose: matrix, sort key, colour, skeleton, visibility, light and the
// attached effects.
void Kind1Pose(uint64_t handle, bool active) {
  ModelWork* w = ModelWorkOf(handle);
  if (!w || !w->model) return;
  const EffectParam* p = SceneObjectGetParams(handle);
  const EffectArg* a = SceneObjectGetTransform(handle);
  const uint32_t flags = p->flags | a->flags;
  Manager* mm = ReadyManager();
  ModelRecord& m = *w->model;
  if (m.drawer) {
    Kind5Matrices(*p, *a, w);
    m.drawer->SetMatrix(w->world);
  } else {
    w->world = BuildSceneObjectMatrix(*p, *a, true);
  }
  w->averageScale = AverageScale(w->world);
  const Manager::Handle first = m.entries.empty() ? 0 : m.entries[0].instance;
  if (mm && first) mm->SetMatrix(first, w->world);
  // Attached effects take the mean scale of the model; when both sides hold the flag, both trail
  // scales multiply in.
  float attached = w->averageScale;
  if (a->flags & kFlagScaleAttached) attached *= a->trailScale;
  if (p->flags & kFlagScaleAttached) attached *= p->trailScale;
  m.instance->model.SetScaleA(attached);
  m.instance->model.SetScaleB(p->motionSpeed);
  if (mm && first) ModelSortKey(first, flags);
  Kind1Colour(handle, w);
  const bool hidden = (flags & kSceneFlagHidden) != 0;
  // After this the bones match the new matrix, which Kind1Light relies on when the light follows a
  // bone.
  if (active || w->refresh) {
    m.instance->skeleton->UpdateMatrices(&w->world, active ? 3 : 7, nullptr, kStep);
    if (m.trail) m.trail->Tick(w->currentTime * 60.0f);
  }
  // Covers borrowed instances as well, so a hidden source hides them too until something sets them
  // again.
  if (mm)
    for (const RenderEntry& e : m.entries) mm->SetHidden(e.instance, hidden);
  if (mm && m.lightSet && m.lightMode == 0) Kind1Light(mm, m, *p, flags, w->world);
  if (active && !hidden) m.instance->model.Update(kStep, &w->world, int(GetRenderFrameCounter()));
  const bool paused = (flags & kSceneFlagStopped) != 0;
  // Pause and hide are sent on a change only; the work remembers the last state sent.
  if (paused != bool(w->effectsPaused)) {
    w->effectsPaused = paused;
    paused ? m.instance->model.Pause() : m.instance->model.Resume();
  }
  if (hidden != bool(w->effectsHidden)) {
    w->effectsHidden = hidden;
    hidden ? m.instance->model.Hide() : m.instance->model.Show();
  }
  // While the system flag is set the refresh stays pending, so the skeleton is updated again on
  // later poses.
  if (!GetSystemFlag(kComputedFlagFrozen)) w->refresh = 0;
}

void Kind1PoseActive(uint64_t handle) { Kind1Pose(handle, true); }
void Kind1PoseSuspended(uint64_t handle) { Kind1Pose(handle, false); }

// `out` is left untouched when the handle has no work of kind 1 or 5.
void Kind1Matrix(Matrix4* out, uint64_t handle) {
  if (const ModelWork* w = ModelWorkOf(handle)) *out = w->world;
}

// ---- the release queue ----

struct ReleaseRequest {
  int32_t type;  // 1 a model object to finish, 2 a render instance to destroy
  uint64_t value;
};
// One queue serves both request types; a type-1 value is a scene object handle, a type-2 value a
// manager instance.
std::vector<ReleaseRequest> gReleaseQueue;
TaskHandle gReleaseTask = 0;

bool Kind1ReleaseStep(uint64_t handle);
// How many release steps a kind-1 object's effects may take to end by
// themselves (two seconds of work steps).
constexpr int32_t kReleaseEffectWaitSteps = 120;

// The draw-thread half of a release runs only when a draw thread does
// (else nothing would run it and the release would never end).
bool DrawSideRunning() {
  auto running = GetCharaRenderHooks().drawThreadRunning;
  return running && running();
}

void ServeReleaseQueue(TaskHandle self) {
  Manager* mm = ReadyManager();
  for (size_t i = 0; i < gReleaseQueue.size();) {
    // A copy, because a step can add requests and move the vector's storage.
    const ReleaseRequest r = gReleaseQueue[i];
    bool done = true;
    if (r.type == 1) {
      done = Kind1ReleaseStep(r.value);
      // Marks loading as busy for as long as a model object is still being released.
      if (!done) SetLoadBusy(1);
    } else if (r.type == 2) {
      done = !mm || !DrawSideRunning() || mm->IsRetireDrawn(Manager::Handle(r.value));
      if (done && mm) mm->ReleaseModelInstance(Manager::Handle(r.value));
    }
    // Erasing moves the next request into place i, so the index advances only when the request
    // stays.
    if (done)
      gReleaseQueue.erase(gReleaseQueue.begin() + std::ptrdiff_t(i));
    else
      ++i;
  }
  if (gReleaseQueue.empty()) {
    // Cleared before the task ends itself, so the next PostRelease starts a new one.
    gReleaseTask = 0;
    TaskKill(&self);
  }
}

// Starts the serving task only when none is alive, so many releases share one task.
void PostRelease(int32_t type, uint64_t value) {
  gReleaseQueue.push_back({type, value});
  if (!TaskIsAlive(&gReleaseTask))
    TaskCreate(&gReleaseTask, 1, ServeReleaseQueue, 128, nullptr, "TaskWorkReleaseSceneEffectObject");
}

// Ends itself once the attached effects no longer need the draw side.
void DrawReleaseTask(TaskHandle self) {
  // The instance stays valid here because both release steps wait for this task to end before
  // freeing it.
  auto* instance = static_cast<ModelInstance*>(TaskGetUserData(&self));
  if (!instance->model.IsBusy()) TaskKill(&self);
}

// One step of the staged release, called again until it returns true. One call can pass through
// several states when nothing holds it up. State 1 waits for the effects and for the last draw of
// the instances, 2 for that of the light set, 3 for the draw task; then the work is freed and the
// handle finished.
bool Kind1ReleaseStep(uint64_t handle) {
  ModelWork* w = ModelWorkOf(handle);
  if (!w || !w->model) return true;
  ModelRecord& m = *w->model;
  Manager* mm = ReadyManager();
  if (m.releaseState == 1) {
    // The attached effects may finish their particles. A map change stops
    // them (StopEffectsOfReleasingModels): the game is paused meanwhile and
    // particles do not age. The cut-off is the last guard against anything
    // else that keeps particles from ageing.
    if (m.instance->model.IsBusy()) {
      // The counter makes the first 119 busy steps wait; the 120th stops the effects and goes on.
      if (++m.effectWaitSteps < kReleaseEffectWaitSteps) return false;
      m.instance->model.StopAll();
    }
    // Without a draw thread nothing draws them again: they count as drawn.
    const bool drawing = DrawSideRunning();
    // All instances are tested before the first is released, so a step that has to wait leaves the
    // list whole for the next try.
    for (const RenderEntry& e : m.entries)
      if (mm && drawing && !mm->IsRetireDrawn(e.instance)) return false;
    for (const RenderEntry& e : m.entries)
      if (mm) mm->ReleaseModelInstance(e.instance);
    m.entries.clear();
    if (DrawSideRunning())
      TaskCreate(&m.drawTask, 5, DrawReleaseTask, 128, m.instance.get(), "TaskDrawReleaseSceneEffectObject");
    // Model objects that use a character's light set, or have none, skip state 2.
    m.releaseState = m.lightSet ? 2 : 3;
  }
  if (m.releaseState == 2) {
    if (mm && DrawSideRunning() && !mm->IsLightSetRetireDrawn(m.lightSet)) return false;
    if (mm) mm->ReleaseLightSet(m.lightSet);
    m.lightSet = 0;
    m.releaseState = 3;
  }
  if (TaskIsAlive(&m.drawTask) || m.instance->model.IsBusy()) return false;
  // The work goes before the handle is finished, since finishing gives up the object whose block
  // holds it.
  FreeModel(w);
  uint64_t h = handle;
  SceneObjectFinishRelease(&h);
  return true;
}

// Starts the release for kinds 1 and 5. The instances are only retired here; the steps destroy
// them after their last draw. Without `wait` the queue runs the steps, with it they run here until
// done. An object without a model finishes at once.
void Kind1Release(uint64_t handle, bool wait) {
  ModelWork* w = ModelWorkOf(handle);
  uint64_t h = handle;
  if (!w || !w->model) {
    if (w) FreeModel(w);
    SceneObjectFinishRelease(&h);
    return;
  }
  ModelRecord& m = *w->model;
  const uint32_t flags = FlagsOf(handle);
  DropTrail(&m);
  BindOwnerLayers(m, false);
  // Paused effects would never end by themselves, and the steps wait for them to end.
  if (w->effectsPaused) m.instance->model.Resume();
  // Behind a fully opaque fade nobody sees the particles end.
  const auto fadeAlpha = GetFieldFlowHooks().getFadeAlpha;
  const bool hiddenByFade = fadeAlpha && fadeAlpha() >= 1.0f;
  if (wait || (flags & kSceneFlagReleaseUrgent) || hiddenByFade) m.instance->model.StopAll();
  EffectLinkRelease(&w->motionLink, false);
  // Set before the loop below: releasing a borrower can lead to ReturnModelInstance, which erases
  // from `entries` unless the state shows that the model is being released.
  m.releaseState = 1;
  Manager* mm = ReadyManager();
  for (RenderEntry& e : m.entries) {
    if (mm) mm->RetireModelInstance(e.instance);
    // A level switch (kind 3) only loses its instance until it picks again.
    if (e.borrower != handle && (e.borrower >> 48) != 3 && SceneObjectIsActive(e.borrower)) {
      uint64_t borrower = e.borrower;
      SceneObjectRelease(&borrower, false);
    }
  }
  if (mm && m.lightSet) mm->RetireLightSet(m.lightSet);
  if (!wait) {
    PostRelease(1, handle);
    return;
  }
  // The waiting path blocks the caller, and it has stopped the effects above so that it does not
  // wait for particles.
  RunFrameSync();
  while (!Kind1ReleaseStep(handle)) ThreadSleep(1);
}

// ---- kind 5: drawn through the offscreen target ----

constexpr int kOffscreenQueue = 0;  // render list 0
constexpr int kQuadQueue = 1;       // the 2D list
constexpr int32_t kOffscreenKey = 0x7FFFFF00;
constexpr const char* kOffscreenTexture = "EFFECT_OFFSCREEN";

struct OffscreenState {
  Matrix4 view, projection;
  bool materialBlend = true;
};
// One saved state, so offscreen passes cannot nest. BeginOffscreen fills it and EndOffscreen puts
// it back.
OffscreenState gOffscreen;

// Both callbacks test for the target themselves, so without one neither changes any state. The
// clear colour has alpha 0, which leaves the quad transparent where no model is drawn.
void BeginOffscreen(uint64_t) {
  RenderTarget* t = GetEffectRenderTarget();
  if (!t) return;
  GfxGetViewMatrix(&gOffscreen.view);
  GfxGetProjectionMatrix(&gOffscreen.projection);
  RenderTarget::BeginRender(t, false);
  GfxSetClearColor(0, 0, 0, 0);
  GfxClear(gfx::render::d3d::kClearTarget | gfx::render::d3d::kClearZBuffer);
  Matrix4 view, projection;
  const Vec3 eye{0, 0, -200}, at{0, 0, 0}, up{0, 1, 0};
  MtxLookAt(&view, &eye, &at, &up);
  // The field of view is 45 degrees and the eye is 200 units away, so the picture covers 200 *
  // tan(22.5) = 82.8 units either side of the origin. The quad reaches 128 units, so a model
  // appears about 1.55 times its size on a quad of scale 1.
  MtxPerspectiveFov(&projection, 0.7853982f, 1.0f, 1.0f, 10000.0f);
  GfxSetViewMatrix(&view);
  GfxSetProjectionMatrix(&projection);
  GfxSetAlphaBlendEnable(1);
  GfxSetBlendFunc(2, 1, 1, 2, 1, 1);
  // The model's own alpha goes into the target, where the quad's blend
  // reads it: the materials' draw modes would write colour alone (leaving
  // the cleared alpha 0, so the quad showed nothing) and blend by their own
  // factors.
  gOffscreen.materialBlend = GfxGetRenderStateCache().modelDrawModeEnable != 0;
  GfxSetMaterialBlendEnable(false);
  GfxSetColorWriteEnable(15);
}

void EndOffscreen(uint64_t) {
  RenderTarget* t = GetEffectRenderTarget();
  if (!t) return;
  RenderTarget::EndRender(t);
  GfxSetMaterialBlendEnable(gOffscreen.materialBlend);
  GfxSetViewMatrix(&gOffscreen.view);
  GfxSetProjectionMatrix(&gOffscreen.projection);
}

// The target's picture as a texture of the shared dictionary (named once).
CSysTexObj* OffscreenTexture() {
  static CSysTexObj texture;
  RenderTarget* t = GetEffectRenderTarget();
  if (!t) return nullptr;
  TexDicEntry* entry = FindTextureEntry(nullptr, kOffscreenTexture);
  if (!entry && GetSharedTexDic()) entry = GetSharedTexDic()->Register(kOffscreenTexture, &t->texture);
  if (!entry) return nullptr;
  texture.SetEntry(entry);
  return &texture;
}

// The quad's own states: the normal alpha blend (the target's alpha
// shows the field through where the model is not) with depth off, whatever
// the 2D draw before it left (kind 4's screen copy blends by the factor).
void OffscreenQuadStates(uint64_t) {
  namespace d3d = gfx::render::d3d;
  GfxSetAlphaBlendEnable(1);
  GfxSetBlendFunc(d3d::kSrcAlpha, d3d::kAdd, d3d::kInvSrcAlpha, d3d::kZero, d3d::kAdd, d3d::kOne);
  GfxSetZEnable(0);
  GfxSetZWriteEnable(0);
}

// Begin, the models and End are posted to one list under one key, so they must be posted in that
// order and equal keys must keep it.
void Kind5DrawBegin() {
  if (GetEffectRenderTarget()) PostRenderCallbackArgs(kOffscreenQueue, kOffscreenKey, BeginOffscreen, 0);
}
void Kind5DrawEnd() {
  if (GetEffectRenderTarget()) PostRenderCallbackArgs(kOffscreenQueue, kOffscreenKey, EndOffscreen, 0);
}

// Posts two draws: the model into the offscreen target, then the quad that shows the target in the
// field. Neither is posted for a hidden object or without a target.
void Kind5Draw(uint64_t handle) {
  ModelWork* w = ModelWorkOf(handle);
  if (!w || !w->model || !w->model->drawer || (FlagsOf(handle) & kSceneFlagHidden) || !GetEffectRenderTarget()) return;
  const EffectParam* p = SceneObjectGetParams(handle);
  w->model->drawer->Draw(kOffscreenQueue, kOffscreenKey);
  CSysPrimitive* prim = GetSysPrimitive();
  CSysTexObj* texture = OffscreenTexture();
  if (!prim || !texture) return;
  const auto ch = [&](int i, int shift) {
    // Clamped because the tints can push a channel past 1, and a value above 255 would spill into
    // the neighbouring channel's bits.
    const float v = w->colour[i] < 0.0f ? 0.0f : (w->colour[i] > 1.0f ? 1.0f : w->colour[i]);
    return uint32_t(v * 255.0f) << shift;
  };
  // Alpha on top, then red, green, blue: (1, 0.5, 0) with alpha 1 packs to 0xFFFF7F00, as 127.5 is
  // cut to 127.
  const uint32_t colour = ch(3, 24) | ch(0, 16) | ch(1, 8) | ch(2, 0);
  SysPrimitiveVertex v[4] = {};
  const float corners[4][4] = {{-128, -128, 0, 0}, {128, -128, 1, 0}, {-128, 128, 0, 1}, {128, 128, 1, 1}};
  for (int i = 0; i < 4; ++i) {
    v[i].x = corners[i][0];
    v[i].y = corners[i][1];
    v[i].u = corners[i][2];
    v[i].v = corners[i][3];
    v[i].color = colour;
    v[i].w = 1.0f;
  }
  // Must be posted before the quad, in the same list and priority, to take effect on it.
  PostRenderCallbackArgs(kQuadQueue, int32_t(p->drawPriority), OffscreenQuadStates, 0);
  prim->Begin(CSysPrimitive::kTriangleStrip);
  prim->AddVertices(v, 4);
  prim->SetTexture(texture, nullptr);
  prim->SetMatrix(&w->placement);
  prim->Draw(kQuadQueue, p->drawPriority, 0, 0);
}

// ---- kind 4 ----

void Kind4Place(uint64_t handle, ObjWork* w) {
  const EffectParam* p = SceneObjectGetParams(handle);
  const EffectArg* a = SceneObjectGetTransform(handle);
  w->world = BuildSceneObjectMatrix(*p, *a);
  w->obj->SetMatrix(w->world);
  w->obj->SetColor(p->colour[0] * a->colour[0], p->colour[1] * a->colour[1], p->colour[2] * a->colour[2],
                   p->colour[3] * a->colour[3]);
}

// As for kind 1, a failed build drops the links and returns false. On success the object owns the
// instance, so Kind4Step has to call ReleaseNow and delete it.
bool Kind4Create(uint64_t handle) {
  auto* w = new (SceneObjectGetWork(handle)) ObjWork{};
  const EffectParam* p = SceneObjectGetParams(handle);
  MtxIdentity(&w->world);
  const GadgetSceneObject* scene = p->name ? FindGadgetScene(p->name, &w->modelLink) : nullptr;
  if (scene) {
    LinkTextureDirectory(p->name, &w->textureLink);
    auto built = BuildFromScene(scene, p->name);
    if (built.ok()) {
      w->obj = new CSysModelObj;
      w->obj->Adopt(built.value().release());
    } else {
      DebugPrintf("scene object model %s: %s\n", p->name, built.error().ToString().c_str());
    }
  }
  if (!w->obj) {
    EffectLinkRelease(&w->modelLink, false);
    EffectLinkRelease(&w->textureLink, false);
    return false;
  }
  Kind4Place(handle, w);
  return true;
}

// Shared by the active and suspended phases; a suspended object takes new settings but does not
// advance. The motion loops unless 0x200 or 0x2000 is set, and only 0x200 releases the object once
// it stops playing.
void Kind4Update(uint64_t handle, bool animate) {
  ObjWork* w = WorkOf<ObjWork>(handle, 4);
  if (!w || !w->obj) return;
  const EffectParam* p = SceneObjectGetParams(handle);
  const uint32_t flags = FlagsOf(handle);
  Kind4Place(handle, w);
  w->obj->SetLooping(!(flags & (kFlagNoLoopRelease | kFlagHoldLast)));
  w->obj->SetSpeed(p->motionSpeed);
  const bool paused = (flags & kSceneFlagStopped) != 0, hidden = (flags & kSceneFlagHidden) != 0;
  if (paused != bool(w->effectsPaused)) {
    w->effectsPaused = paused;
    paused ? w->obj->PauseEffects() : w->obj->ResumeEffects();
  }
  if (hidden != bool(w->effectsHidden)) {
    w->effectsHidden = hidden;
    hidden ? w->obj->HideEffects() : w->obj->ShowEffects();
  }
  if (animate) w->obj->Update();
  if ((flags & kFlagNoLoopRelease) && !w->obj->playing()) {
    uint64_t h = handle;
    SceneObjectRelease(&h, false);
  }
}
void Kind4Active(uint64_t handle) { Kind4Update(handle, true); }
void Kind4Suspended(uint64_t handle) { Kind4Update(handle, false); }

constexpr uint32_t kFlagScreenCopy = 0x2000000;

void CaptureScreen(uint64_t) { GetScreenTargets().screenColorCapture.Capture(0); }

void ModelObjectStates(uint64_t) {
  GfxSetZEnable(0);
  GfxSetZWriteEnable(0);
  GfxSetCullMode(1);
}

// The screen copy over the model, at the alpha the value carries.
void DrawScreenCopy(uint64_t alphaBits) {
  float alpha;
  const auto bits = uint32_t(alphaBits);
  std::memcpy(&alpha, &bits, 4);
  GfxSetAlphaBlendEnable(1);
  GfxSetBlendFunc(14, 1, 15, 1, 1, 2);
  RenderTextureBlend(&GetScreenTargets().screenColorCapture, 1.0f, 1.0f, 1.0f, alpha, true);
}

// Everything goes to list 1 at one priority, 8 below the object's own, in the order: screen
// capture, states, model, screen copy. The capture comes before the model so that the copy drawn
// over it shows the picture without it.
void Kind4Draw(uint64_t handle) {
  ObjWork* w = WorkOf<ObjWork>(handle, 4);
  if (!w || !w->obj || (FlagsOf(handle) & kSceneFlagHidden)) return;
  const EffectParam* p = SceneObjectGetParams(handle);
  const int32_t priority = int32_t(p->drawPriority) - 8;
  const bool copy = (p->flags & kFlagScreenCopy) != 0;
  if (copy) PostRenderCallbackArgs(1, priority, CaptureScreen, 0);
  PostRenderCallbackArgs(1, priority, ModelObjectStates, 0);
  w->obj->Draw(1, priority);
  if (copy) {
    // A level of 0.25 gives an alpha of 0.75. The callback argument is an integer, so the float
    // travels as its bits and DrawScreenCopy turns them back.
    const float alpha = 1.0f - p->levels[0];  // the value at 184
    uint32_t bits;
    std::memcpy(&bits, &alpha, 4);
    PostRenderCallbackArgs(1, priority, DrawScreenCopy, bits);
  }
}

void Kind4Matrix(Matrix4* out, uint64_t handle) {
  if (const ObjWork* w = WorkOf<ObjWork>(handle, 4)) *out = w->world;
}

// The release of kind 4 in two states: wait for the effects, then for the draw task, then free the
// object. There is no step limit on the effects here, so an urgent or waiting release stops them
// beforehand.
bool Kind4Step(uint64_t handle) {
  ObjWork* w = WorkOf<ObjWork>(handle, 4);
  if (!w) return true;
  if (w->releaseState == 1) {
    if (w->obj->IsEffectBusy()) return false;
    if (DrawSideRunning())
      TaskCreate(&w->drawTask, 5, DrawReleaseTask, 128, w->obj->instance(), "TaskDrawReleaseSceneEffectObject");
    w->releaseState = 2;
  }
  if (TaskIsAlive(&w->drawTask)) return false;
  EffectLinkRelease(&w->modelLink, false);
  EffectLinkRelease(&w->textureLink, false);
  w->obj->ReleaseNow();
  delete w->obj;
  w->obj = nullptr;
  uint64_t h = handle;
  SceneObjectFinishRelease(&h);
  return true;
}

// Each kind-4 object has a release task of its own and does not use the shared queue.
void Kind4ReleaseTask(TaskHandle self) {
  const auto handle = uint64_t(reinterpret_cast<uintptr_t>(TaskGetUserData(&self)));
  if (Kind4Step(handle)) {
    TaskKill(&self);
    return;
  }
  SetLoadBusy(1);
}

void Kind4Release(uint64_t handle, bool wait) {
  ObjWork* w = WorkOf<ObjWork>(handle, 4);
  uint64_t h = handle;
  if (!w || !w->obj) {
    SceneObjectFinishRelease(&h);
    return;
  }
  if (wait || (FlagsOf(handle) & kSceneFlagReleaseUrgent)) w->obj->StopEffects();
  // Set before the task starts, because Kind4Step handles the effects and starts the draw task
  // only in state 1.
  w->releaseState = 1;
  if (!wait) {
    TaskCreate(&w->workTask, 1, Kind4ReleaseTask, 128, reinterpret_cast<void*>(uintptr_t(handle)),
               "TaskWorkReleaseSceneEffectObject");
    return;
  }
  RunFrameSync();
  while (!Kind4Step(handle)) ThreadSleep(1);
}

}  // namespace

// Kind 5 shares the release, clock, pose and matrix of kind 1 and adds the draw hooks. Kind 1 gets
// no draw hook because the render manager draws its instances. Hooks not named here keep what the
// caller put in them.
void FillModelKinds(SceneObjectKind* k1, SceneObjectKind* k4, SceneObjectKind* k5) {
  k5->create = Kind5Create;
  k5->release = Kind1Release;
  k5->phase0Active = Kind1Motion;
  k5->phase1Suspended = Kind1PoseSuspended;
  k5->phase1Active = Kind1PoseActive;
  k5->drawBegin = Kind5DrawBegin;
  k5->drawEach = Kind5Draw;
  k5->drawEnd = Kind5DrawEnd;
  k5->getMatrix = Kind1Matrix;
  k1->create = Kind1Create;
  k1->release = Kind1Release;
  k1->phase0Begin = Kind1Phase0Begin;
  k1->phase0Active = Kind1Motion;
  k1->phase1Suspended = Kind1PoseSuspended;
  k1->phase1Active = Kind1PoseActive;
  k1->getMatrix = Kind1Matrix;
  k4->create = Kind4Create;
  k4->release = Kind4Release;
  k4->phase1Suspended = Kind4Suspended;
  k4->phase1Active = Kind4Active;
  k4->drawEach = Kind4Draw;
  k4->getMatrix = Kind4Matrix;
}

// Builds the sort key from the flags and, given an instance, stores it there; with instance 0 it
// only returns a key for creating one. For the base, 0x800 wins over 0x4 and 0x4 over 0x2, so
// flags 0x1002 give 0x3000 | 0x40 = 0x3040.
uint32_t ModelSortKey(uintptr_t instance, uint32_t flags) {
  Manager* mm = instance ? ReadyManager() : nullptr;
  const uint32_t base = (flags & 0x800) ? 0xD000u : (flags & 0x4) ? 0x2086u : (flags & 0x2) ? 0x3000u : 0x20A0u;
  uint32_t key = base;
  // The class in 0xF000 comes from the flags and the other bits of the old key are kept: an old
  // 0x30A1 with no flags becomes 0x20A1.
  if (mm) key |= mm->GetSortKey(instance) & ~0xF000u;
  key = (flags & 0x1000) ? key | 0x40u : key & ~0x40u;
  if (flags & 0x80000) key |= 0x800u;
  if (flags & 0x200000) {
    key |= 0x1000000u;
    ++gCountA;
  }
  if (flags & 0x400000) {
    key |= 0x2000000u;
    ++gCountB;
  }
  if (flags & 0x800000) key |= 0x1u;
  if (flags & 0x2000000) key |= 0x10u;
  if (mm) mm->SetSortKey(instance, key);
  return key;
}

int32_t ModelDrawEnvCountA() { return gCountA; }
int32_t ModelDrawEnvCountB() { return gCountB; }

uintptr_t SceneObjectGetRenderInstance(uint64_t handle) {
  const ModelWork* w = ActiveModelWorkOf(handle);
  return w && w->model && !w->model->entries.empty() ? w->model->entries[0].instance : 0;
}

ModelInstance* SceneObjectGetModelInstance(uint64_t handle) {
  const ModelWork* w = ActiveModelWorkOf(handle);
  return w && w->model ? w->model->instance.get() : nullptr;
}

// Sets the accumulated time. SceneObjectGetMotionTime reads the wrapped one, which follows at the
// next run of Kind1Motion.
void SceneObjectSetMotionTime(uint64_t handle, float seconds) {
  if (ModelWork* w = ActiveModelWorkOf(handle)) w->motionTime = seconds;
}

float SceneObjectGetMotionTime(uint64_t handle) {
  const ModelWork* w = ActiveModelWorkOf(handle);
  return w ? w->currentTime : 0.0f;
}

// Tests the accumulated time, so a looping motion counts as done after its first pass. An object
// without a motion, or with one of no length, is done at once, so waiting on it cannot hang.
bool SceneObjectIsModelDone(uint64_t handle) {
  const ModelWork* w = ActiveModelWorkOf(handle);
  if (!w || !w->motion) return true;
  const float length = w->motion->length();
  return !(length > 0.0f) || w->motionTime * 1000.0f >= length;
}

// In milliseconds, as the clip holds it, while the motion time getters and setters use seconds.
float SceneObjectGetMotionLength(uint64_t handle) {
  const ModelWork* w = ActiveModelWorkOf(handle);
  return (w && w->motion) ? w->motion->length() : 0.0f;
}

void SceneObjectMarkModelReset(uint64_t handle) {
  if (ModelWork* w = ActiveModelWorkOf(handle)) w->reset = 1;
}
void SceneObjectMarkModelDirty(uint64_t handle) {
  if (ModelWork* w = ActiveModelWorkOf(handle)) w->refresh = 1;
}
void SceneObjectStopModelEffects(uint64_t handle) {
  if (ModelWork* w = ActiveModelWorkOf(handle); w && w->model) w->model->instance->model.StopAll();
}

// The model object counts in milliseconds; this function and the two after it take or give
// seconds.
void SceneObjectSetModelFrame(uint64_t handle, float seconds) {
  if (ObjWork* w = ActiveWorkOf<ObjWork>(handle, 4); w && w->obj) w->obj->SetFrame(seconds * 1000.0f);
}
float SceneObjectGetModelFrame(uint64_t handle) {
  const ObjWork* w = ActiveWorkOf<ObjWork>(handle, 4);
  return w && w->obj ? w->obj->currentTime() / 1000.0f : 0.0f;
}
float SceneObjectGetModelEndFrame(uint64_t handle) {
  const ObjWork* w = ActiveWorkOf<ObjWork>(handle, 4);
  return w && w->obj ? w->obj->GetEndFrame() / 1000.0f : 0.0f;
}
void SceneObjectStopModelObjEffects(uint64_t handle) {
  if (ObjWork* w = ActiveWorkOf<ObjWork>(handle, 4); w && w->obj) w->obj->StopEffects();
}
bool SceneObjectGetModelObj(CSysModelObj** out, uint64_t handle) {
  ObjWork* w = ActiveWorkOf<ObjWork>(handle, 4);
  if (!w || !w->obj) return false;
  *out = w->obj;
  return true;
}

int ModelReleaseQueueLength() { return int(gReleaseQueue.size()); }

void StopEffectsOfReleasingModels() {
  for (const ReleaseRequest& r : gReleaseQueue) {
    // Type-2 values are render instances and must not be looked up as handles.
    if (r.type != 1) continue;
    auto* w = reinterpret_cast<ModelWork*>(SceneObjectGetKindWork(r.value, 1));
    if (w && w->model && w->model->releaseState != 0) w->model->instance->model.StopAll();
  }
}

// Applies pending refreshes outside the normal phases by posing without advancing the animation.
void UpdateFlaggedSceneObjects() {
  SceneObjectIterator it;
  for (SceneObjectIteratorBegin(&it, kSceneObjectAnyFlag, 1); !SceneObjectIteratorAtEnd(&it);
       SceneObjectIteratorNext(&it)) {
    const uint64_t h = SceneObjectIteratorHandle(&it);
    const ModelWork* w = ModelWorkOf(h);
    if (w && w->model && w->refresh) Kind1Pose(h, false);
  }
}

// Makes another render instance of the source's model, so a copy costs no loading. It is refused
// once the source is being released. The borrower must hand it back through ReturnModelInstance,
// and is itself released if the source goes first.
uintptr_t BorrowModelInstance(uint64_t source, uint64_t borrower) {
  ModelWork* w = ActiveWorkOf<ModelWork>(source, 1);
  Manager* mm = ReadyManager();
  if (!w || !w->model || !mm || w->model->releaseState != 0) return 0;
  ModelRecord& m = *w->model;
  const Manager::Handle h =
      mm->CreateModelInstance(&m.instance->model, ModelSortKey(0, FlagsOf(source)), int32_t(kRenderUserBase));
  if (!h) return 0;
  // The copy is lit by the source's own light set.
  if (m.lightSet) mm->AttachToLightSet(m.lightSet, h);
  m.entries.push_back({h, borrower});
  return h;
}

// Source, borrower and instance must all match an entry, so returning one twice does nothing.
void ReturnModelInstance(uint64_t source, uint64_t borrower, uintptr_t instance) {
  ModelWork* w = ActiveWorkOf<ModelWork>(source, 1);
  Manager* mm = ReadyManager();
  // A source being released has already retired all its instances and will destroy them itself.
  if (!w || !w->model || w->model->releaseState != 0 || instance == 0) return;
  std::vector<RenderEntry>& entries = w->model->entries;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].instance != instance || entries[i].borrower != borrower) continue;
    if (mm) {
      // Retired now and destroyed later from the queue, since the draw side may still have the
      // instance in a frame.
      mm->RetireModelInstance(instance);
      PostRelease(2, instance);
    }
    entries.erase(entries.begin() + std::ptrdiff_t(i));
    return;
  }
}

// Kind 5 only: where the quad stands in the field, while the object's matrix getter gives the
// model's turn in front of the offscreen camera.
bool SceneObjectGetOffscreenPlacement(uint64_t handle, Matrix4* out) {
  const ModelWork* w = SceneObjectIsActive(handle) ? WorkOf<ModelWork>(handle, 5) : nullptr;
  if (!w || !w->model) return false;
  *out = w->placement;
  return true;
}

bool SceneObjectHasSlashTrail(uint64_t handle) {
  const ModelWork* w = ActiveModelWorkOf(handle);
  return w && w->model && w->model->trail && TaskIsAlive(&w->model->trailTask);
}

// Switches to a named motion, or back to the model's own for a null or empty name. The clock is
// not reset, so the new motion goes on from the accumulated time.
bool SceneObjectSetMotion(uint64_t handle, const char* name) {
  ModelWork* w = ActiveModelWorkOf(handle);
  if (!w) w = nullptr;
  if (!w || !w->model) return false;
  ModelRecord& m = *w->model;
  EffectLinkRelease(&w->motionLink, false);
  // The own clip is set before the search, so a name that does not load leaves the model on its
  // own motion and not on data whose link was just dropped.
  w->motion = &m.instance->clip;
  if (!name || !*name) {
    BuildTrail(handle, w, SceneObjectGetParams(handle)->name);
    return true;
  }
  const GadgetMotionObject* motion = FindGadgetMotion(name, &w->motionLink);
  if (!motion || !MotionClip::Init(&m.named, motion->data, motion->size).ok()) {
    EffectLinkRelease(&w->motionLink, false);
    DebugPrintf("scene object motion %s: not loaded\n", name);
    return false;
  }
  w->motion = &m.named;
  // Rebuilt after the motion is set, because BuildTrail makes no trail without one.
  BuildTrail(handle, w, SceneObjectGetParams(handle)->name);
  return true;
}
