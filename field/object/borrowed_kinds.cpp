// Kinds 2 (borrowed model instance) and 3 (level-of-detail switch) of the
// scene objects.
#include "field/object/borrowed_kinds.h"

#include <cmath>
#include <new>

#include "field/object/effect_objects.h"
#include "field/object/model_kinds.h"
#include "field/object/rot_trans_matrix.h"
#include "field/object/scene_objects.h"
#include "gfx/render/frame/model_manager.h"
#include "gfx/render/named_camera.h"

namespace {

using Manager = KW::CRenderModelManager;

constexpr uint32_t kFlagRelativeToSource = 0x1000000;
constexpr uint32_t kFlagMapTints = 0x8000 | 0x10000;
// The level is picked on one update in 30; in between the borrowed instance stays, however the
// camera moves.
constexpr int kLodInterval = 30;
constexpr float kLodMargin = 100.0f;
constexpr int kLodLevels = 8;

// An instance of 0 means nothing is borrowed. The source is kept because handing the instance back
// takes the same source and borrower handle.
struct BorrowWork {
  uint64_t source;
  Matrix4 world;
  uintptr_t instance;
};
static_assert(sizeof(BorrowWork) <= kSceneObjectWorkSize);

// The effect's children are the candidates, and source is the child whose model is on loan now.
// Source and instance are set and cleared together; level is -1 while nothing is borrowed.
struct LodWork {
  uint64_t effect;
  uint64_t source;
  Matrix4 world;
  uintptr_t instance;
  int32_t level;
  int32_t counter;
  EffectLink link;
};
static_assert(sizeof(LodWork) <= kSceneObjectWorkSize);

// The cast checks nothing, so W must be the work type that belongs to kind. Callers test for null.
template <typename W>
W* WorkOf(uint64_t handle, int kind) {
  return reinterpret_cast<W*>(SceneObjectGetKindWork(handle, kind));
}

Manager* ReadyManager() {
  Manager* mm = Manager::Get();
  return mm && mm->IsReady() ? mm : nullptr;
}

uint32_t FlagsOf(uint64_t handle) {
  const EffectParam* p = SceneObjectGetParams(handle);
  const EffectArg* a = SceneObjectGetTransform(handle);
  return (p ? p->flags : 0) | (a ? a->flags : 0);
}

Matrix4 PlacedMatrix(const EffectParam& p) {
  const Vec3 position{p.position[0], p.position[1], p.position[2]};
  const Vec3 rotation{p.rotation[0], p.rotation[1], p.rotation[2]};
  const Vec3 scale{p.scale[0], p.scale[1], p.scale[2]};
  Matrix4 m;
  BuildRotTransMatrix(&m, &position, &rotation, &scale);
  return m;
}

// ---- kind 2 ----

bool Kind2Create(uint64_t handle) {
  // The braces zero the work, so instance reads 0 until the borrow succeeds.
  auto* w = new (SceneObjectGetWork(handle)) BorrowWork{};
  const EffectParam* p = SceneObjectGetParams(handle);
  w->source = p->kindData;
  w->instance = BorrowModelInstance(w->source, handle);
  if (!w->instance) return false;
  w->world = PlacedMatrix(*p);
  if (Manager* mm = ReadyManager()) mm->SetMatrix(w->instance, w->world);
  return true;
}

// The matrix: with a light owner on the source's placement, its rotation
// and scale, then the object's own placement; else the object's position
// is a world position (relative to the source with 0x1000000) carried
// through the source's placement.
Matrix4 Kind2Matrix(const EffectParam& p, const EffectArg& s) {
  Matrix4 m, r;
  const bool billboard = (p.flags & kSceneFlagBillboard) != 0;
  // Each product is appended on the right and the translation sits in row 3, so scale acts first,
  // then the turns about Y, X and Z.
  const auto scaleAndTurn = [&](Matrix4* out) {
    MtxMultiply(out, out, MtxScaling(&r, p.scale[0], p.scale[1], p.scale[2]));
    MtxMultiply(out, out, MtxRotationY(&r, p.rotation[1]));
    MtxMultiply(out, out, MtxRotationX(&r, p.rotation[0]));
    MtxMultiply(out, out, MtxRotationZ(&r, p.rotation[2]));
  };
  if (s.lightOwner != 0) {
    m = s.matrix;
    // Only the source's rotation and scale stay; the object's own position, added last, is then
    // its place in the world.
    m.m[3][0] = m.m[3][1] = m.m[3][2] = 0.0f;
    if (billboard) {
      const Matrix4 turn = SceneBillboardMatrix();
      MtxMultiply(&m, &m, &turn);
    }
    scaleAndTurn(&m);
    MtxMultiply(&m, &m, MtxTranslation(&r, p.position[0], p.position[1], p.position[2]));
    return m;
  }
  MtxIdentity(&m);
  scaleAndTurn(&m);
  if (billboard) {
    const Matrix4 turn = SceneBillboardMatrix();
    MtxMultiply(&m, &m, &turn);
  }
  float t[3] = {p.position[0], p.position[1], p.position[2]};
  // Multiplying by the source's matrix adds its translation again, so it is taken off first. With
  // an unturned, unscaled source at x 100, a position of 130 becomes 30 and ends at 130; with the
  // flag, 30 is given directly.
  if (!(p.flags & kFlagRelativeToSource))
    for (int i = 0; i < 3; ++i) t[i] -= s.matrix.m[3][i];
  MtxMultiply(&m, &m, MtxTranslation(&r, t[0], t[1], t[2]));
  MtxMultiply(&m, &m, &s.matrix);
  return m;
}

// While the source is inactive the update stops here, and the instance keeps its last colours and
// matrix.
void Kind2Update(uint64_t handle) {
  BorrowWork* w = WorkOf<BorrowWork>(handle, 2);
  Manager* mm = ReadyManager();
  if (!w || !w->instance || !mm || !SceneObjectIsActive(w->source)) return;
  const EffectParam* p = SceneObjectGetParams(handle);
  const EffectArg* s = SceneObjectGetTransform(w->source);
  // Flags of the source and the object are joined, so hiding either one hides the instance.
  const uint32_t flags = s->flags | FlagsOf(handle);
  float c[4];
  for (int i = 0; i < 4; ++i) c[i] = p->colour[i] * s->colour[i];
  ApplyFieldTints(c, flags & kFlagMapTints);
  mm->SetMaterialColor(w->instance, 0, c[0], c[1], c[2]);
  mm->SetMaterialColor(w->instance, 2, c[0], c[1], c[2]);
  mm->SetMaterialColor(w->instance, 1, p->colour2[0], p->colour2[1], p->colour2[2]);
  // Alpha is multiplied afresh from the two colours, so nothing the tints do to c[3] reaches it:
  // 0.5 and 0.5 give 0.25.
  mm->SetAlpha(w->instance, p->colour[3] * s->colour[3]);
  w->world = Kind2Matrix(*p, *s);
  mm->SetMatrix(w->instance, w->world);
  ModelSortKey(w->instance, flags);
  mm->SetHidden(w->instance, (flags & kSceneFlagHidden) != 0);
}

void Kind2GetMatrix(Matrix4* out, uint64_t handle) {
  if (const BorrowWork* w = WorkOf<BorrowWork>(handle, 2)) *out = w->world;
}

void Kind2Release(uint64_t handle, bool) {
  if (BorrowWork* w = WorkOf<BorrowWork>(handle, 2)) {
    ReturnModelInstance(w->source, handle, w->instance);
    w->instance = 0;
  }
  uint64_t h = handle;
  SceneObjectFinishRelease(&h);
}

// ---- kind 3 ----

bool Kind3Create(uint64_t handle) {
  auto* w = new (SceneObjectGetWork(handle)) LodWork{};
  const EffectParam* p = SceneObjectGetParams(handle);
  w->effect = p->kindData;
  if (!EffectObjectIsActive(w->effect)) return false;
  w->level = -1;
  // Starting at the interval makes the first update pick a level at once instead of 30 updates
  // later.
  w->counter = kLodInterval;
  MtxIdentity(&w->world);
  EffectObjectAdoptChild(w->effect, handle, &w->link);
  return true;
}

// The level the camera's distance picks: the first distance the distance
// less the margin fits, -1 when a distance of 0 or less comes first, none
// fits or the camera does not see the point.
int32_t PickLevel(const EffectParam& p) {
  const uint64_t camera = gCurrentFieldCamera;
  const Vec3 at{p.position[0], p.position[1], p.position[2]};
  CameraView view;
  if (!CameraIsValid(camera) || !CameraIsPointAhead(camera, at, kLodMargin) || !CameraGetViewBlock(camera, &view))
    return -1;
  const float dx = at.x - view.eye[0], dy = at.y - view.eye[1], dz = at.z - view.eye[2];
  const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
  // The first fit wins, so the distances must ascend. With 200, 500, 0 a camera 290 away gives 190
  // and level 0, 550 gives 450 and level 1, and 700 gives 600, which fits neither and ends at the
  // 0 with -1.
  for (int i = 0; i < kLodLevels; ++i) {
    if (!(p.levels[i] > 0.0f)) return -1;
    if (d - kLodMargin <= p.levels[i]) return i;
  }
  return -1;
}

// This also runs with instance and source both 0, as on the first pick, so ReturnModelInstance has
// to accept zeros.
void Kind3Forget(uint64_t handle, LodWork* w) {
  ReturnModelInstance(w->source, handle, w->instance);
  w->instance = 0;
  w->source = 0;
}

void Kind3Update(uint64_t handle) {
  LodWork* w = WorkOf<LodWork>(handle, 3);
  if (!w) return;
  const EffectParam* p = SceneObjectGetParams(handle);
  // A source that went took its instance along.
  if (w->instance && !SceneObjectIsActive(w->source)) {
    w->instance = 0;
    w->source = 0;
    // The counter runs on, so a replacement is borrowed only at the next pick.
    w->level = -1;
  }
  if (++w->counter >= kLodInterval) {
    const int32_t level = PickLevel(*p);
    if (level != w->level || (level >= 0 && !w->instance)) {
      // The old instance goes back before the search, while source still names its lender.
      Kind3Forget(handle, w);
      int32_t seen = 0;
      EffectChildIterator it;
      for (EffectChildIteratorBegin(&it, w->effect); level >= 0 && !EffectChildIteratorAtEnd(&it);
           EffectChildIteratorNext(&it)) {
        const uint64_t child = EffectChildIteratorHandle(&it);
        const EffectParam* cp = SceneObjectGetParams(child);
        // The count is stepped last in the chain, so only active children of kind 1 are numbered.
        // With children of kinds 3, 1, 1, level 1 means the third child.
        if (!cp || cp->kind != 1 || !SceneObjectIsActive(child) || seen++ != level) continue;
        w->instance = BorrowModelInstance(child, handle);
        if (w->instance) w->source = child;
        break;
      }
      // A failed borrow or too few children stores -1, so the next pick sees a different level and
      // tries again.
      w->level = w->instance ? level : -1;
    }
    w->counter = 0;
  }
  Manager* mm = ReadyManager();
  if (!w->instance || !mm) return;
  // Unlike kind 2, placement and colour come from the object alone; the lending child's are not
  // used.
  w->world = PlacedMatrix(*p);
  mm->SetMaterialColor(w->instance, 0, p->colour[0], p->colour[1], p->colour[2]);
  mm->SetAlpha(w->instance, p->colour[3]);
  mm->SetMatrix(w->instance, w->world);
  mm->SetHidden(w->instance, (FlagsOf(handle) & kSceneFlagHidden) != 0);
}

void Kind3GetMatrix(Matrix4* out, uint64_t handle) {
  if (const LodWork* w = WorkOf<LodWork>(handle, 3)) *out = w->world;
}

void Kind3Release(uint64_t handle, bool wait) {
  if (LodWork* w = WorkOf<LodWork>(handle, 3)) {
    // The instance goes back first, then the link to the effect, and the object itself is finished
    // last.
    Kind3Forget(handle, w);
    EffectLinkRelease(&w->link, wait);
  }
  uint64_t h = handle;
  SceneObjectFinishRelease(&h);
}

}  // namespace

void FillBorrowedKinds(SceneObjectKind* k2, SceneObjectKind* k3) {
  k2->create = Kind2Create;
  k2->release = Kind2Release;
  // Suspended and active objects share one update, so a suspended object still follows its source.
  k2->phase0Suspended = Kind2Update;
  k2->phase0Active = Kind2Update;
  k2->getMatrix = Kind2GetMatrix;
  k3->create = Kind3Create;
  k3->release = Kind3Release;
  k3->phase0Suspended = Kind3Update;
  k3->phase0Active = Kind3Update;
  k3->getMatrix = Kind3GetMatrix;
}

uintptr_t SceneObjectGetBorrowedInstance(uint64_t handle) {
  const BorrowWork* w = SceneObjectIsActive(handle) ? WorkOf<BorrowWork>(handle, 2) : nullptr;
  return w ? w->instance : 0;
}

uintptr_t SceneObjectGetLodInstance(uint64_t handle) {
  const LodWork* w = SceneObjectIsActive(handle) ? WorkOf<LodWork>(handle, 3) : nullptr;
  return w ? w->instance : 0;
}

uint64_t SceneObjectGetBorrowSource(uint64_t handle) {
  if (!SceneObjectIsActive(handle)) return 0;
  // Kind 2 names its source even with no instance held, kind 3 only while it holds one.
  if (const BorrowWork* w = WorkOf<BorrowWork>(handle, 2)) return w->source;
  if (const LodWork* w = WorkOf<LodWork>(handle, 3)) return w->instance ? w->source : 0;
  return 0;
}

int32_t SceneObjectGetLodLevel(uint64_t handle) {
  const LodWork* w = SceneObjectIsActive(handle) ? WorkOf<LodWork>(handle, 3) : nullptr;
  // The result -1 covers an inactive handle, another kind and a level object that shows nothing.
  return w ? w->level : -1;
}
