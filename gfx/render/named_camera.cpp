// The camera pool, camera operations, shakes and the screen cross-fade.
#include "gfx/render/named_camera.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "engine/crt.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "engine/thread.h"
#include "engine/timer.h"
#include "gfx/device/front/display_settings.h"
#include "gfx/model/handle_pool.h"
#include "gfx/render/render_system.h"

// Keeps a pool of named, reference-counted cameras and turns each one's stored settings into a
// finished view once per camera frame. Callers find a record by handle and change its settings,
// and Evaluate then applies following, placement, limits, roll and a timed blend and writes the
// result that the matrix and projection code reads. CameraPoolFrame drives this: it refreshes the
// followed "myself" point, works the cameras, then the quakes and the cross-fade, and last
// advances the shared stamp. That stamp tells what started in the current frame and stops a focus
// from moving twice. The two quake slots and the cross-fade are global, not per camera, and quake
// offsets are added when matrices are built, so they do not reach the stored views. The pool must
// be initialised before lookups can succeed.
uint64_t gCurrentFieldCamera = 0;

namespace {
// A preset for blends that start from the camera of this name; an empty name marks an unused
// entry.
struct Transition {
  char name[96] = {};
  float time = 0.0f;
};

// One pooled camera. Setters change the inputs (settings, offsets, placement, target), while view,
// edges and blendFactor are results that the next Evaluate overwrites.
struct CameraRecord {
  uint64_t handle = 0;
  CameraRecord* prev = nullptr;
  CameraRecord* next = nullptr;
  Mutex lock;
  // The stored input view. Evaluate works on a copy of it, so placement, eye box, roll and blend
  // do not pile up here from frame to frame; following, area blends and motions do write back to
  // it.
  CameraView settings;
  // Kind 1 mixes two other cameras (AreaBlend) and kind 2 plays a motion record. Other values use
  // the follow and placement rules.
  int32_t kind = 0;
  // Flag 2 stops the blend clock in CameraPoolFrame, and flag 3 makes a blend track its source
  // camera live instead of starting from a frozen view.
  uint8_t flags[4] = {};
  char name[64] = {};
  float baseAngle = 0.0f;
  float roll = 0.0f;
  float eyeOffset[3] = {};
  // Points to gMyself, kOrigin or this record's own explicitPoint, or is null when nothing is
  // followed. Being a pointer, it picks up a moved target without the target being set again.
  const float* followed = nullptr;
  float explicitPoint[3] = {};
  char followName[96] = "none";
  float followOffset[3] = {};
  // How the eye is found: 0 is look plus eyeOffset, 1 takes the stored eye as it is, and 2 turns
  // eyeOffset by baseAngle around the followed point.
  int32_t placement = 1;
  float defaultBlend = 0.0f;
  int32_t refCount = 0;
  CameraView view;
  // The view a timed blend leaves from, taken from the other camera's result when the blend
  // starts.
  CameraView blendStart;
  float blendElapsed = 0.0f;
  float blendDuration = 0.0f;
  char blendSource[64] = {};
  // The value of gStamp when the blend began, compared in IsCameraBlendStarting.
  uint64_t blendStamp = 0;
  Transition transitions[4];
  // The eased share of the target in a timed blend, or camera A's weight for an area blend; 1 when
  // nothing is mixed.
  float blendFactor = 1.0f;
  Vec3 edges[4] = {};
  bool screen = false;
  float screenWidth = 0.0f, screenHeight = 0.0f;
  // The following camera's limits: focus speed (negative: no smoothing),
  // smoothing time, and the eye and focus boxes.
  float maxSpeed = 800.0f, smoothTime = 0.2f;
  // Both boxes hold a lower and an upper bound per axis, in the order x, y, z.
  float eyeBox[6] = {-100000, 100000, -100000, 100000, -100000, 100000};
  float focusBox[6] = {-100000, 100000, -100000, 100000, -100000, 100000};
  // The stamp under which the focus last moved. Since gStamp starts at 1, a value of 0 means it
  // has not moved yet.
  uint64_t lastWorked = 0;
  // Area-blend cameras: the camera data and its two record numbers.
  const void* source = nullptr;
  int32_t areaA = 0, areaB = 0;
  char areaNameA[64] = {}, areaNameB[64] = {};
  CameraMotionRecord motion;
};

HandlePool<CameraRecord, kCameraCount> gPool;
bool gPoolReady = false;
TaskHandle gTask = 0;
uint64_t gStamp = 1;  // the global update stamp, one per camera frame
uint64_t gApplied = 0;
// Width and height that replace the renderer's size while both are above 0.
float gRenderOverride[2] = {};

// One axis of a quake: its amplitude, the offset of the frame, and the
// phase within its current period (the periods vary around the base).
struct ShakeAxis {
  float amplitude = 0.0f;
  float offset = 0.0f;
  float phase = 0.0f;
  float period = 0.0f;
};
struct ShakeSlot {
  float elapsed = 0.0f;
  float duration = 0.0f;
  float basePeriod = 0.0f;
  ShakeAxis axes[2];
  CameraShakeCallback callback = nullptr;
  void* user = nullptr;
  // A finished or cleared slot has elapsed at or past duration, so a zeroed slot is idle without
  // needing a flag.
  bool Running() const { return duration > elapsed; }
};
ShakeSlot gShake[2];

struct Crossfade {
  float elapsed = 0.0f;
  float duration = 0.0f;
  uint64_t stamp = 0;
};
Crossfade gCross;

CameraMotionSource gMotionSource = nullptr;

// A motion record played into the camera's stored view (the caller holds
// its lock); false keeps the view.
bool PlayMotion(CameraRecord* c, CameraMotionRecord* record, Matrix4* matrix) {
  if (record->part[0] == '\0' || gMotionSource == nullptr) return false;
  // The source fills a copy, so when it reports failure the camera's stored view and the caller's
  // matrix are left untouched.
  CameraView view = c->settings;
  Matrix4 m;
  if (!gMotionSource(record, &view, &m)) return false;
  c->settings.eye[0] = view.eye[0], c->settings.eye[1] = view.eye[1], c->settings.eye[2] = view.eye[2];
  c->settings.look[0] = view.look[0], c->settings.look[1] = view.look[1], c->settings.look[2] = view.look[2];
  c->settings.up[0] = view.up[0], c->settings.up[1] = view.up[1], c->settings.up[2] = view.up[2];
  c->settings.fov = view.fov;
  c->settings.nearZ = view.nearZ;
  c->settings.farZ = view.farZ;
  if (matrix) *matrix = m;
  return true;
}

// The shared point behind the "myself" target. Cameras hold its address, so writing here moves the
// goal of every camera that follows it.
float gMyself[3] = {};
const float kOrigin[3] = {};
bool (*gMyselfSource)(Vec3*) = nullptr;
CameraAreaBlendFn gAreaBlend = nullptr;

void ClampBox(float* p, const float* box) {
  for (int i = 0; i < 3; ++i) {
    const float lo = box[2 * i], hi = box[2 * i + 1];
    // Bounds given the wrong way round switch the limit off for that axis.
    if (lo > hi) continue;
    if (p[i] < lo) p[i] = lo;
    if (p[i] > hi) p[i] = hi;
  }
}

// Gives null for a stale or zero handle and before the pool is ready, which lets the public
// functions ignore bad handles quietly.
CameraRecord* Find(uint64_t h) { return gPoolReady ? gPool.Find(h) : nullptr; }

void RenderSize(float* w, float* h) {
  if (gRenderOverride[0] > 0.0f && gRenderOverride[1] > 0.0f) {
    *w = gRenderOverride[0];
    *h = gRenderOverride[1];
    return;
  }
  *w = GetRenderWidthF();
  *h = GetRenderHeightF();
  // Written as a negated test so that NaN is replaced too; callers divide by both values.
  if (!(*w > 0.0f) || !(*h > 0.0f)) {
    *w = 1280.0f;
    *h = 720.0f;
  }
}

Vec3 V(const float* p) { return Vec3{p[0], p[1], p[2]}; }
void Put(float* p, const Vec3& v) {
  p[0] = v.x;
  p[1] = v.y;
  p[2] = v.z;
}

// Computes the view block from the settings, the followed point and a blend;
// dt <= 0 settles without advancing time. The caller holds the lock.
void AreaBlend(CameraRecord* c) {
  if (gAreaBlend == nullptr || c->source == nullptr) return;
  // Without a target the query point is the origin plus followOffset.
  const float* at = c->followed ? c->followed : kOrigin;
  const Vec3 q{at[0] + c->followOffset[0], at[1] + c->followOffset[1], at[2] + c->followOffset[2]};
  const char* nameA = nullptr;
  const char* nameB = nullptr;
  const float w = gAreaBlend(c->source, q, c->areaA, c->areaB, &nameA, &nameB);
  // The names are copied into the record because CameraGetBlendWeight hands them out after this
  // call has ended.
  std::snprintf(c->areaNameA, sizeof c->areaNameA, "%s", nameA ? nameA : "");
  std::snprintf(c->areaNameB, sizeof c->areaNameB, "%s", nameB ? nameB : "");
  CameraRecord* a = Find(FindCamera(nullptr, nameA));
  CameraRecord* b = Find(FindCamera(nullptr, nameB));
  // A camera may not be its own input, as that would feed its last result back into the mix.
  if (a == nullptr || b == nullptr || a == c || b == c) return;  // keeps its previous view
  if (a->kind == 2 && b->kind == 2) {
    // Two motion cameras: A's motion at the time between theirs.
    CameraMotionRecord between = a->motion;
    // With A at frame 40, B at frame 10 and w 0.25 this gives 10 + 30 * 0.25 = 17.5. The change is
    // made to a copy, so A's own record keeps its time.
    between.frames = b->motion.frames + (a->motion.frames - b->motion.frames) * w;
    PlayMotion(c, &between, nullptr);
    c->blendFactor = w;
    return;
  }
  const CameraView& va = a->settings;
  const CameraView& vb = b->settings;
  // View directions are mixed instead of look points, so a camera that looks at a distant point
  // does not outweigh one with a near point. The length test avoids normalising a zero vector when
  // eye and look coincide.
  Vec3 da{va.look[0] - va.eye[0], va.look[1] - va.eye[1], va.look[2] - va.eye[2]};
  Vec3 db{vb.look[0] - vb.eye[0], vb.look[1] - vb.eye[1], vb.look[2] - vb.eye[2]};
  if (Vec3LengthSq(&da) > 0.0f) Vec3Normalize(&da, &da);
  if (Vec3LengthSq(&db) > 0.0f) Vec3Normalize(&db, &db);
  // w is A's share: 1 gives A alone, 0.25 gives a quarter of A and three quarters of B.
  const float v = 1.0f - w;
  for (int i = 0; i < 3; ++i) {
    c->settings.eye[i] = va.eye[i] * w + vb.eye[i] * v;
    c->settings.up[i] = va.up[i] * w + vb.up[i] * v;
  }
  c->settings.fov = va.fov * w + vb.fov * v;
  c->settings.nearZ = va.nearZ * w + vb.nearZ * v;
  c->settings.farZ = va.farZ * w + vb.farZ * v;
  const float d[3] = {da.x * w + db.x * v, da.y * w + db.y * v, da.z * w + db.z * v};
  // The mixed direction is not made unit length again, so look lies up to 1000 units out; two
  // directions at right angles with w 0.5 give about 707.
  for (int i = 0; i < 3; ++i) c->settings.look[i] = c->settings.eye[i] + d[i] * 1000.0f;
  c->blendFactor = w;
}

// The following camera's focus: towards the followed point plus the focus
// offset, inside the focus box, at most the speed limit per second; settling
// (dt < 0) jumps to the goal, and the focus advances at most once a frame.
void FollowFocus(CameraRecord* c, float dt) {
  float goal[3];
  for (int i = 0; i < 3; ++i) goal[i] = c->followed[i] + c->followOffset[i];
  ClampBox(goal, c->focusBox);
  // The stored look doubles as the moving focus, which is how its position carries over from one
  // frame to the next.
  float* focus = c->settings.look;
  if (dt < 0.0f || c->maxSpeed < 0.0f) {
    for (int i = 0; i < 3; ++i) focus[i] = goal[i];
    return;
  }
  // A zero step leaves both the focus and the stamp alone, so a refresh with dt 0 does not use up
  // this frame's movement.
  if (!(dt > 0.0f) || c->lastWorked == gStamp) return;
  c->lastWorked = gStamp;
  const float delta[3] = {goal[0] - focus[0], goal[1] - focus[1], goal[2] - focus[2]};
  const float len = std::sqrt(delta[0] * delta[0] + delta[1] * delta[1] + delta[2] * delta[2]);
  if (!(len > 0.0f)) return;
  float step[3];
  // The speed is the distance over smoothTime, capped at maxSpeed. With the defaults 0.2 s and
  // 800, a gap of 100 gives 500 units per second, about 8.3 in a 1/60 s frame; gaps over 160 run
  // at the cap, about 13.3 per frame.
  if (c->smoothTime > 0.0f) {
    for (int i = 0; i < 3; ++i) step[i] = delta[i] / c->smoothTime;
    const float s = std::sqrt(step[0] * step[0] + step[1] * step[1] + step[2] * step[2]);
    if (s > c->maxSpeed)
      for (int i = 0; i < 3; ++i) step[i] = delta[i] * c->maxSpeed / len;
  } else {
    for (int i = 0; i < 3; ++i) step[i] = delta[i] * c->maxSpeed / len;
  }
  for (float& x : step) x *= dt;
  const float s = std::sqrt(step[0] * step[0] + step[1] * step[1] + step[2] * step[2]);
  // A step that would reach or pass the goal lands on it exactly, so the focus cannot swing around
  // the target on long frames.
  for (int i = 0; i < 3; ++i) focus[i] = s < len ? focus[i] + step[i] : goal[i];
}

// Builds view and edges from the inputs in a fixed order: source of the view, eye placement, eye
// box, roll, blend, edges. A negative dt makes a following camera jump to its goal, but a running
// blend is still mixed in.
void Evaluate(CameraRecord* c, float dt) {
  if (c->kind == 1) AreaBlend(c);
  if (c->kind == 2) PlayMotion(c, &c->motion, nullptr);
  // Area-blend and motion cameras already have their look set by now, so following would overwrite
  // it.
  if (c->followed != nullptr && c->kind != 1 && c->kind != 2) FollowFocus(c, dt);
  CameraView target = c->settings;
  if (c->kind == 1 || c->kind == 2) {
    // The area blend or the motion set the eye itself.
  } else if (c->placement == 0) {
    for (int i = 0; i < 3; ++i) target.eye[i] = target.look[i] + c->eyeOffset[i];
  } else if (c->placement == 2) {
    // With baseAngle 0 the eye sits at the point plus (side, height, -back). At a quarter turn it
    // becomes (-back, height, -side), so the offset circles the point at a constant distance.
    const float s = std::sin(c->baseAngle), k = std::cos(c->baseAngle);
    const float side = c->eyeOffset[0], height = c->eyeOffset[1], back = c->eyeOffset[2];
    // The offset is taken from the followed point itself, not from the smoothed focus, so the eye
    // keeps up while the look may still trail.
    const float* at = c->followed ? c->followed : target.look;
    target.eye[0] = at[0] + side * k - back * s;
    target.eye[1] = at[1] + height;
    target.eye[2] = at[2] - side * s - back * k;
  }
  // Limits come before roll because the roll axis runs from the final eye to the look point. The
  // blend comes later, so a blended eye may lie outside the box.
  ClampBox(target.eye, c->eyeBox);
  if (c->roll != 0.0f) {
    Vec3 axis{target.look[0] - target.eye[0], target.look[1] - target.eye[1], target.look[2] - target.eye[2]};
    if (Vec3LengthSq(&axis) > 0.0f) {
      Matrix4 m;
      // Only the target's up vector is turned. Turning the stored one would add the roll again at
      // each call.
      Vec3 up = V(target.up);
      Vec3Normalize(&axis, &axis);
      MtxRotationAxis(&m, &axis, c->roll);
      Vec3TransformNormal(&up, &up, &m);
      Put(target.up, up);
    }
  }
  if (c->blendDuration > c->blendElapsed && c->blendDuration > 0.0f) {
    // A live source (flag 3): the view the transition starts from follows
    // the source camera, worked with the same step (one camera deep, so two
    // cameras naming each other cannot recurse).
    static int sourceDepth = 0;
    if (c->flags[3] && c->blendSource[0] != '\0' && sourceDepth == 0) {
      CameraRecord* source = Find(FindCamera(nullptr, c->blendSource));
      if (source != nullptr && source != c) {
        ++sourceDepth;
        // If the pool loop works the source in the same frame as well, the stamp test in
        // FollowFocus keeps its focus from advancing twice. The source's own blend clock is not
        // moved here.
        Evaluate(source, dt);
        --sourceDepth;
        c->blendStart = source->view;
      }
    }
    // The transition eases out from the view it started at; on the frame a
    // screen cross-fade starts the old view stays.
    const float t = IsScreenCrossfadeStarting() ? 0.0f : std::sin(c->blendElapsed / c->blendDuration * 1.5707964f);
    // The sine starts fast and slows towards the end: halfway through the time, t is already about
    // 0.71.
    c->blendFactor = t;
    auto mix = [t](float a, float b) { return a + (b - a) * t; };
    for (int i = 0; i < 4; ++i) {
      target.eye[i] = mix(c->blendStart.eye[i], target.eye[i]);
      target.look[i] = mix(c->blendStart.look[i], target.look[i]);
      target.up[i] = mix(c->blendStart.up[i], target.up[i]);
    }
    target.fov = mix(c->blendStart.fov, target.fov);
    target.nearZ = mix(c->blendStart.nearZ, target.nearZ);
    target.farZ = mix(c->blendStart.farZ, target.farZ);
  } else if (c->kind != 1) {
    // An area blend has stored its weight here already, so kind 1 is left out.
    c->blendFactor = 1.0f;
  }
  c->view = target;
  // The four frustum edge directions.
  Vec3 eye = V(c->view.eye), look = V(c->view.look), up = V(c->view.up), r, u, f;
  MakeLookBasis(&eye, &look, &up, &r, &u, &f);
  float w = 0.0f, h = 0.0f;
  RenderSize(&w, &h);
  // Half-extents of the picture at distance 1 along the forward axis. At 1280 by 720 with tv 0.5,
  // th is about 0.89. The edges built from them are not unit length, so only the sign of a dot
  // product with them is meaningful.
  const float tv = std::tan(c->view.fov * 0.5f), th = tv * (w / h);
  const float signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (int i = 0; i < 4; ++i) {
    c->edges[i] = Vec3{f.x + r.x * th * signs[i][0] + u.x * tv * signs[i][1],
                       f.y + r.y * th * signs[i][0] + u.y * tv * signs[i][1],
                       f.z + r.z * th * signs[i][0] + u.z * tv * signs[i][1]};
  }
}

// Returns a camera to neutral and settles it at once. Eye, field of view, clip planes, kind,
// placement, flags and transitions are kept, and a null name keeps the current one. The caller
// holds the lock.
void Reset(CameraRecord* c, const char* name) {
  if (name) std::snprintf(c->name, sizeof c->name, "%s", name);
  c->defaultBlend = 0.0f;
  std::memset(c->settings.look, 0, sizeof c->settings.look);
  c->settings.up[0] = 0.0f;
  c->settings.up[1] = 1.0f;
  c->settings.up[2] = 0.0f;
  c->roll = 0.0f;
  std::snprintf(c->followName, sizeof c->followName, "none");
  c->followed = nullptr;
  c->blendElapsed = c->blendDuration = 0.0f;
  c->maxSpeed = 800.0f;
  c->smoothTime = 0.2f;
  // Even entries are lower bounds and odd ones upper bounds, wide enough here to act as no limit.
  for (int i = 0; i < 6; ++i) c->eyeBox[i] = c->focusBox[i] = (i % 2) ? 100000.0f : -100000.0f;
  c->source = nullptr;
  c->areaA = c->areaB = 0;
  c->motion = CameraMotionRecord{};
  Evaluate(c, -1.0f);
}

// Locks two cameras in slot order (one lock when they are the same).
struct PairLock {
  CameraRecord* a;
  CameraRecord* b;
  PairLock(CameraRecord* x, CameraRecord* y) : a(x), b(y) {
    if (HandleSlot(b->handle) < HandleSlot(a->handle)) std::swap(a, b);
    MutexLock(&a->lock);
    if (b != a) MutexLock(&b->lock);
  }
  ~PairLock() {
    if (b != a) MutexUnlock(&b->lock);
    MutexUnlock(&a->lock);
  }
};

// Holds a camera's lock for the length of a scope, so early returns release it too. The record
// must stay allocated until the scope ends.
struct Guard {
  CameraRecord* c;
  explicit Guard(CameraRecord* r) : c(r) { MutexLock(&c->lock); }
  ~Guard() { MutexUnlock(&c->lock); }
};

// While paused the frame still runs with a step of 0: views are rebuilt and the stamp advances,
// but blends and following stand still.
void TaskWorkCamera(TaskHandle self) { CameraPoolFrame(GetSystemFlag(kFlagPaused) ? 0.0f : TaskGetDeltaTime(&self)); }

// Either flag hides the quakes when matrices are built; their clocks keep running in UpdateQuakes.
bool ShakesAllowed() { return !GetSystemFlag(kFlagNoAutoResume) && !GetSystemFlag(kFlagSkit); }

void ShakeOffset(int slot, float* out) {
  const ShakeSlot& s = gShake[slot];
  out[0] = out[1] = 0.0f;
  if (s.callback)
    s.callback(out, slot, s.elapsed, s.user);
  else
    for (int k = 0; k < 2; ++k) out[k] = s.axes[k].offset;
}

// The run-time's generator, 0 to 1.
float Random01() { return float(engine::rand()) / float(engine::kRandMax); }

// The quakes' clocks and offsets (not while paused). A slot with a
// callback leaves its offset to it; otherwise each axis swings within the
// envelope: a new random offset every frame for a base period of a frame
// or less, else a sine whose period is drawn again (0.75 to 1.25 of the
// base) each time one ends, its phase carried over in proportion.
void UpdateQuakes(float dt) {
  if (!(gShake[0].Running() || gShake[1].Running()) || GetSystemFlag(kFlagPaused)) return;
  for (ShakeSlot& s : gShake) {
    if (!s.Running()) continue;
    s.elapsed += dt;
    // Setting elapsed to duration ends the quake, since Running is then false.
    if (GetSystemFlag(kFlagEventSkippable)) s.elapsed = s.duration;
    if (s.callback) continue;
    const float e = QuakeEnvelope(s.elapsed, s.duration);
    for (ShakeAxis& a : s.axes) {
      // The negated test also catches a base of 0 or NaN, so the sine branch below does not divide
      // by such a base.
      if (!(s.basePeriod > 1.0f / 60.0f)) {
        // Centred on 0, this reaches half the amplitude either way, whereas the sine below reaches
        // the full amplitude.
        a.offset = (Random01() - 0.5f) * a.amplitude * e;
        continue;
      }
      a.phase += dt;
      if (a.phase >= a.period) {
        const float old = a.period;
        a.period = (0.75f + 0.5f * Random01()) * s.basePeriod;
        // The overshoot is rescaled to the new period so the sine does not jump. With an old
        // period of 0.2, a phase of 0.21 and a new period of 0.24 the phase becomes 0.01 / 0.2 *
        // 0.24 = 0.012, which is 5 percent in both periods.
        a.phase = (a.phase - old) / old * a.period;
      }
      a.offset = std::sin(a.phase * 6.2831855f / a.period) * a.amplitude * e;
    }
  }
}
}  // namespace

uint64_t GetAppliedCamera() { return gApplied; }

// Fades a quake in and out over half a second at each end: for 3 s it gives 0.5 at 0.25 s, 1 in
// the middle and 0.5 at 2.75 s. Quakes of up to 1 s run at full strength, as the two ramps would
// leave no level part.
float QuakeEnvelope(float elapsed, float duration) {
  if (duration <= 1.0f) return 1.0f;
  if (elapsed < 0.5f) return 2.0f * elapsed;
  if (elapsed > duration - 0.5f) return 2.0f * (duration - elapsed);
  return 1.0f;
}

// Starting over frees the cameras still in the pool and clears quakes and cross-fade. The
// registered source callbacks, the size override and the stamp are kept.
void CameraPoolInit() {
  if (gPoolReady)
    while (gPool.head()) gPool.Free(gPool.head()->handle);
  gPool.Init();
  gPoolReady = true;
  gCurrentFieldCamera = 0;
  gApplied = 0;
  gShake[0] = gShake[1] = ShakeSlot{};
  gCross = Crossfade{};
}

// The pool is emptied even when the task is already running; only the creation of the task is
// skipped then.
void StartCameraPoolTask() {
  CameraPoolInit();
  if (!TaskIsAlive(&gTask)) TaskCreate(&gTask, 1, TaskWorkCamera, 20, nullptr, "TaskWorkCamera");
}

void CameraPoolFrame(float dt) {
  // The frame is counted at its end: what started before this camera frame
  // (a cross-fade, a blend) is on its first frame while the cameras work.
  if (gMyselfSource) {
    Vec3 p;
    // When the source reports no position, the last known point stays in use. This runs before the
    // cameras so that they follow this frame's position.
    if (gMyselfSource(&p)) Put(gMyself, p);
  }
  if (gPoolReady)
    for (CameraRecord* c = gPool.head(); c; c = c->next) {
      Guard g(c);
      // The transition's clock runs first (not while the camera is frozen);
      // at its end both times go back to 0.
      if (c->blendDuration > c->blendElapsed && !c->flags[2]) {
        c->blendElapsed += dt;
        if (c->blendElapsed >= c->blendDuration) c->blendElapsed = c->blendDuration = 0.0f;
      }
      // A camera with a frozen blend is still evaluated, so it goes on following and mixes at the
      // held time.
      Evaluate(c, dt);
    }
  UpdateQuakes(dt);
  if (gCross.duration > gCross.elapsed) gCross.elapsed += dt;
  ++gStamp;
}

// Compares names exactly, including case, and returns 0 when nothing matches. Names need not be
// unique, because CloneCamera and CameraSetName do not check them.
uint64_t FindCamera(uint64_t* out, const char* name) {
  uint64_t found = 0;
  if (name != nullptr && gPoolReady)
    for (CameraRecord* c = gPool.head(); c; c = c->next)
      if (std::strcmp(c->name, name) == 0) found = c->handle;  // newest first: the last match is the oldest
  if (out) *out = found;
  return found;
}

bool CameraIsValid(uint64_t camera) { return Find(camera) != nullptr; }

// Returns the camera of this name with one more reference, or makes a new one with a count of 1.
// Each success needs a matching ReleaseCamera.
bool AcquireCamera(uint64_t* out, const char* name) {
  if (out == nullptr) return false;
  // A camera is found by its name: without one, or with one longer than the
  // record keeps, it could never be found again.
  if (name == nullptr || std::strlen(name) >= sizeof(CameraRecord::name)) {
    *out = 0;
    return false;
  }
  if (!gPoolReady) CameraPoolInit();
  uint64_t h = FindCamera(nullptr, name);
  CameraRecord* c = Find(h);
  if (c != nullptr) {
    Guard g(c);
    ++c->refCount;
  } else {
    h = gPool.Alloc(0);
    c = Find(h);
    if (c == nullptr) {
      *out = 0;
      return false;
    }
    Guard g(c);
    const uint64_t keep = c->handle;
    CameraRecord* prev = c->prev;
    CameraRecord* next = c->next;
    // A fresh record, keeping the pool's links and lock.
    c->settings = CameraView{};
    c->kind = 0;
    std::memset(c->flags, 0, sizeof c->flags);
    c->baseAngle = 0.0f;
    std::memset(c->eyeOffset, 0, sizeof c->eyeOffset);
    std::memset(c->followOffset, 0, sizeof c->followOffset);
    c->placement = 1;
    for (Transition& t : c->transitions) t = Transition{};
    c->screen = false;
    c->blendSource[0] = '\0';
    c->handle = keep;
    c->prev = prev;
    c->next = next;
    c->refCount = 1;
  }
  {
    Guard g(c);
    // This runs for a camera that already existed as well, so acquiring it again clears its
    // target, limits, roll and blend for everyone who holds it.
    Reset(c, name);
  }
  *out = h;
  return true;
}

void ReleaseCamera(uint64_t* camera) {
  if (camera == nullptr) return;
  CameraRecord* c = Find(*camera);
  if (c == nullptr) return;
  MutexLock(&c->lock);
  // The lock is part of the record, so it is let go before the record can be freed.
  const int32_t left = --c->refCount;
  MutexUnlock(&c->lock);
  // While other references remain the caller's handle is left as it was; it is zeroed only when
  // the camera is really freed.
  if (left > 0) return;
  // Cleared so that the field-camera queries do not go on using a freed handle.
  if (gCurrentFieldCamera == *camera) gCurrentFieldCamera = 0;
  gPool.Free(*camera);
  *camera = 0;
}

int32_t CameraGetRefCount(uint64_t camera) {
  const CameraRecord* c = Find(camera);
  return c ? c->refCount : 0;
}

void CameraSetNameAndReset(uint64_t camera, const char* name) {
  if (CameraRecord* c = Find(camera)) {
    Guard g(c);
    Reset(c, name);
  }
}

// Copies what defines the picture, including the finished view and edges, so no Evaluate is
// needed. Name, reference count, flags, blend, transitions, speed, boxes, area data, motion and
// screen mode stay the destination's own.
bool CopyCameraSettings(uint64_t destination, uint64_t source) {
  CameraRecord* d = Find(destination);
  CameraRecord* s = Find(source);
  if (d == nullptr || s == nullptr) return false;
  // Both under their locks, taken in slot order.
  PairLock lock(d, s);
  d->settings = s->settings;
  d->kind = s->kind;
  d->baseAngle = s->baseAngle;
  d->roll = s->roll;
  std::memcpy(d->eyeOffset, s->eyeOffset, sizeof d->eyeOffset);
  // A target inside the source record is redirected to the destination's own copy of the point.
  // Otherwise the destination would go on reading the source's memory, even after that camera is
  // released.
  d->followed = s->followed == s->explicitPoint ? d->explicitPoint : s->followed;
  std::memcpy(d->explicitPoint, s->explicitPoint, sizeof d->explicitPoint);
  std::memcpy(d->followName, s->followName, sizeof d->followName);
  std::memcpy(d->followOffset, s->followOffset, sizeof d->followOffset);
  d->placement = s->placement;
  d->defaultBlend = s->defaultBlend;
  d->view = s->view;
  std::memcpy(d->edges, s->edges, sizeof d->edges);
  return true;
}

bool CloneCamera(uint64_t* out, uint64_t source, const char* name) {
  if (out == nullptr || !CameraIsValid(source)) return false;
  if (!gPoolReady) CameraPoolInit();
  const uint64_t h = gPool.Alloc(0);
  CameraRecord* c = Find(h);
  if (c == nullptr) return false;
  {
    Guard g(c);
    c->refCount = 1;
    // Kind 0 keeps the evaluation inside Reset from running an area blend or motion; the copy
    // below then brings in the real kind.
    c->kind = 0;
    Reset(c, name);
  }
  if (!CopyCameraSettings(h, source)) {
    gPool.Free(h);
    return false;
  }
  *out = h;
  return true;
}

void CameraSetName(uint64_t camera, const char* name) {
  if (CameraRecord* c = Find(camera)) {
    Guard g(c);
    std::snprintf(c->name, sizeof c->name, "%s", name ? name : "");
  }
}
const char* CameraGetName(uint64_t camera) {
  const CameraRecord* c = Find(camera);
  return c ? c->name : nullptr;
}

// Fixes the eye with placement 1 and rebuilds the view at once. If the camera still follows a
// point, that settling step replaces the given look with the follow goal.
void CameraSetView(uint64_t camera, const Vec3& eye, const Vec3& look, float fov, float nearZ, float farZ) {
  CameraRecord* c = Find(camera);
  if (c == nullptr) return;
  Guard g(c);
  c->placement = 1;
  Put(c->settings.eye, eye);
  Put(c->settings.look, look);
  c->settings.fov = fov;
  c->settings.nearZ = nearZ;
  c->settings.farZ = farZ;
  Evaluate(c, -1.0f);
}

void CameraSetEyeSetting(uint64_t camera, const Vec3& point) {
  CameraRecord* c = Find(camera);
  if (c == nullptr) return;
  Guard g(c);
  // The same setting is a world position under placement 1 and an offset otherwise, so change the
  // placement first. The view follows at the next evaluation.
  Put(c->placement == 1 ? c->settings.eye : c->eyeOffset, point);
}
Vec3 CameraGetEyeSetting(uint64_t camera) {
  CameraRecord* c = Find(camera);
  if (c == nullptr) return Vec3{0, 0, 0};
  Guard g(c);
  return V(c->placement == 1 ? c->settings.eye : c->eyeOffset);
}
void CameraSetLookSetting(uint64_t camera, const Vec3& point) {
  CameraRecord* c = Find(camera);
  if (c == nullptr) return;
  Guard g(c);
  if (c->followed == nullptr) {
    Put(c->settings.look, point);
    return;
  }
  // For a following camera the value is the focus offset. The focus is moved by the same change,
  // so a new offset shows at once instead of being smoothed in.
  const float change[3] = {point.x - c->followOffset[0], point.y - c->followOffset[1], point.z - c->followOffset[2]};
  if (c->placement == 2) {
    // Here only the height is moved at once: raising the offset from 100 to 130 lifts the look by
    // 30, while sideways changes are left to FollowFocus.
    c->settings.look[1] += change[1];
  } else {
    for (int i = 0; i < 3; ++i) c->settings.look[i] += change[i];
  }
  Put(c->followOffset, point);
}
Vec3 CameraGetLookSetting(uint64_t camera) {
  CameraRecord* c = Find(camera);
  if (c == nullptr) return Vec3{0, 0, 0};
  Guard g(c);
  return V(c->followed != nullptr ? c->followOffset : c->settings.look);
}
void CameraSetFov(uint64_t camera, float radians) {
  CameraRecord* c = Find(camera);
  if (c == nullptr) return;
  Guard g(c);
  c->settings.fov = radians;
}
float CameraGetFov(uint64_t camera) {
  CameraRecord* c = Find(camera);
  if (c == nullptr) return 0.0f;
  Guard g(c);
  return c->settings.fov;
}

void CameraSetUp(uint64_t camera, const Vec3& up) {
  CameraRecord* c = Find(camera);
  if (c == nullptr) return;
  Guard g(c);
  Put(c->settings.up, up);
  Evaluate(c, -1.0f);
}

void CameraSetRoll(uint64_t camera, float radians) {
  CameraRecord* c = Find(camera);
  if (c == nullptr) return;
  Guard g(c);
  // An infinite or NaN angle would spoil the up vector and, through it, the whole view.
  c->roll = std::isfinite(radians) ? radians : 0.0f;
  Evaluate(c, -1.0f);
}

void CameraSetDefaultBlendTime(uint64_t camera, float seconds) {
  if (CameraRecord* c = Find(camera)) c->defaultBlend = seconds;
}
void CameraSetKind(uint64_t camera, int32_t kind) {
  if (CameraRecord* c = Find(camera)) c->kind = kind;
}
int32_t CameraGetKind(uint64_t camera) {
  const CameraRecord* c = Find(camera);
  return c ? c->kind : 0;
}
// CameraStartBlend matches the name against the camera it comes from. A null name empties the
// entry.
void CameraSetTransition(uint64_t camera, int32_t i, const char* name, float seconds) {
  CameraRecord* c = Find(camera);
  if (c == nullptr || i < 0 || i >= 4) return;
  std::snprintf(c->transitions[i].name, sizeof c->transitions[i].name, "%s", name ? name : "");
  c->transitions[i].time = seconds;
}
// A screen camera ignores its view and maps a width by height area directly. Both sizes are
// divisors in CameraGetProjection, so they must not be 0. Switching it off keeps the last size.
void CameraSetScreen(uint64_t camera, bool on, float width, float height) {
  CameraRecord* c = Find(camera);
  if (c == nullptr) return;
  c->screen = on;
  if (on) {
    c->screenWidth = width;
    c->screenHeight = height;
  }
}
void CameraSetFlag(uint64_t camera, int32_t i, uint8_t value) {
  if (CameraRecord* c = Find(camera); c && i >= 0 && i < 4) c->flags[i] = value;
}
uint8_t CameraGetFlag(uint64_t camera, int32_t i) {
  const CameraRecord* c = Find(camera);
  return c && i >= 0 && i < 4 ? c->flags[i] : 0;
}
// Hands out the address of the stored settings, beginning at the eye, not the finished view and
// not a copy. It is valid only as long as the camera is.
const float* CameraGetData(uint64_t camera) {
  const CameraRecord* c = Find(camera);
  return c ? c->settings.eye : nullptr;
}
bool CameraGetViewBlock(uint64_t camera, CameraView* out) {
  CameraRecord* c = Find(camera);
  if (c == nullptr || out == nullptr) return false;
  Guard g(c);
  *out = c->view;
  return true;
}

// Starts a move of the first camera away from the view of the other. Zero seconds does nothing,
// and a negative time asks for the camera's default.
void CameraStartBlend(uint64_t* camera, uint64_t other, float seconds) {
  if (camera == nullptr) return;
  CameraRecord* a = Find(*camera);
  CameraRecord* b = Find(other);
  if (a == nullptr || b == nullptr || a == b || seconds == 0.0f) return;
  PairLock lock(a, b);
  // If the other camera is itself mid-blend, its view is worked one step further. The raised stamp
  // lets its focus move even if it has already moved in this frame, and it is put back before
  // blendStamp is taken.
  if (b->blendDuration > b->blendElapsed) {
    ++gStamp;
    Evaluate(b, GetSystemFlag(kFlagPaused) ? 0.0f : 1.0f / 60.0f);
    --gStamp;
  }
  a->blendStart = b->view;
  a->blendElapsed = 0.0f;
  a->blendFactor = 0.0f;
  a->blendStamp = gStamp;
  std::snprintf(a->blendSource, sizeof a->blendSource, "%s", b->name);
  // The default time applies only between two cameras of kind 0. In other pairs it is 0, which
  // leaves no blend unless a transition below supplies a time.
  float duration = seconds >= 0.0f ? seconds : ((a->kind == 0 && b->kind == 0) ? a->defaultBlend : 0.0f);
  for (const Transition& t : a->transitions) {
    // The first transition that names the other camera, ignoring case, overrides the requested
    // time and also asks for a screen cross-fade of the same length.
    if (t.name[0] == '\0' || engine::_stricmp(t.name, b->name) != 0) continue;
    StartScreenCrossfade(t.time);
    duration = t.time;
    break;
  }
  a->blendDuration = duration;
}

void CameraStopBlend(uint64_t camera) {
  if (CameraRecord* c = Find(camera)) c->blendElapsed = c->blendDuration = 0.0f;
}
bool IsCameraBlending(uint64_t camera) {
  const CameraRecord* c = Find(camera);
  return c && c->blendDuration > c->blendElapsed;
}
float CameraGetBlendTime(uint64_t camera, float* elapsed, float* duration) {
  CameraRecord* c = Find(camera);
  if (c == nullptr) return 0.0f;
  // Finished times are cleared to 0 here too, so a reader does not see an elapsed time beyond the
  // duration.
  if (c->blendElapsed >= c->blendDuration) c->blendElapsed = c->blendDuration = 0.0f;
  if (elapsed) *elapsed = c->blendElapsed;
  if (duration) *duration = c->blendDuration;
  return c->blendDuration - c->blendElapsed;
}
// Answers only during a timed blend; area-blend cameras report their two names through
// CameraGetBlendWeight.
const char* CameraGetBlendSourceName(uint64_t camera) {
  const CameraRecord* c = Find(camera);
  return c && c->kind != 1 && c->blendDuration > c->blendElapsed ? c->blendSource : nullptr;
}
float CameraGetBlendWeight(uint64_t camera, const char** first, const char** second) {
  const CameraRecord* c = Find(camera);
  if (first) *first = c && c->kind == 1 ? c->areaNameA : nullptr;
  if (second) *second = c && c->kind == 1 ? c->areaNameB : nullptr;
  return c ? c->blendFactor : 1.0f;
}
bool IsFieldCameraBlendRunning() { return IsCameraBlending(gCurrentFieldCamera); }
bool IsCameraBlendRunning() { return IsCameraBlending(gCurrentFieldCamera); }
bool IsCameraBlendStarting() {
  const CameraRecord* c = Find(gCurrentFieldCamera);
  // Stays true until the end of the camera frame that follows the start, because that is when the
  // stamp moves on.
  return c && c->blendDuration > c->blendElapsed && c->blendStamp == gStamp;
}

void CameraUpdate(uint64_t camera, float dt) {
  CameraRecord* c = Find(camera);
  if (c == nullptr) return;
  Guard g(c);
  // A step of 0 or less cancels the blend so that the view lands on its target. The focus differs:
  // only a negative step makes it jump, and 0 leaves a smoothed focus in place. A positive step
  // does not advance the blend clock.
  if (dt <= 0.0f) c->blendElapsed = c->blendDuration = 0.0f;
  Evaluate(c, dt);
}

bool CameraIsPointAhead(uint64_t camera, const Vec3& point, float margin) {
  CameraRecord* c = Find(camera);
  if (c == nullptr) return false;
  Guard g(c);
  // Refreshes view and edges without letting time pass, so recent changes to the settings count.
  Evaluate(c, 0.0f);
  const Vec3 a{point.x - c->view.eye[0], point.y - c->view.eye[1], point.z - c->view.eye[2]};
  const Vec3 f{c->view.look[0] - c->view.eye[0], c->view.look[1] - c->view.eye[1], c->view.look[2] - c->view.eye[2]};
  if (Vec3Dot(&a, &f) <= 0.0f) return false;
  // The margin is taken off the distance, then the range is tightened by 100 at both ends: with
  // planes at 10 and 5000 the result must lie from 110 to 4900.
  const float d = std::sqrt(Vec3Dot(&a, &a)) - margin;
  if (d > c->view.farZ - 100.0f || d < c->view.nearZ + 100.0f) return false;
  // One edge direction on the point's side is enough, so this is a loose test and not an exact
  // frustum check.
  for (const Vec3& e : c->edges)
    if (Vec3Dot(&a, &e) >= 0.0f) return true;
  return false;
}

void CameraGetBasis(uint64_t camera, Vec3* right, Vec3* up, Vec3* forward) {
  CameraView v;
  if (!CameraGetViewBlock(camera, &v)) {
    // A missing camera gives zero vectors, and null outputs are skipped.
    for (Vec3* p : {right, up, forward})
      if (p) *p = Vec3{};
    return;
  }
  const Vec3 eye = V(v.eye), look = V(v.look), u = V(v.up);
  MakeLookBasis(&eye, &look, &u, right, up, forward);
}

// Projects the right and forward axes onto the horizontal plane, which suits movement relative to
// the camera. Outputs stay untouched for an invalid camera.
void CameraGetGroundAxes(uint64_t camera, Vec3* right, Vec3* forward) {
  if (!CameraIsValid(camera)) return;
  Vec3 r, u, f;
  CameraGetBasis(camera, &r, &u, &f);
  for (auto [in, out] : {std::pair{&r, right}, std::pair{&f, forward}}) {
    if (out == nullptr) continue;
    in->y = 0.0f;
    // A camera looking straight down has no horizontal forward part, so that axis comes out as
    // zero and callers must allow for it.
    if (Vec3LengthSq(in) > 0.0f) Vec3Normalize(in, in);
    *out = *in;
  }
}

void CameraGetProjection(uint64_t camera, Matrix4* out) {
  CameraRecord* c = Find(camera);
  if (c == nullptr) {
    *out = RenderSystem::Get().GetSceneRecord().projection;
    return;
  }
  if (c->screen) {
    MtxIdentity(out);
    // Scales positions to the -1 to 1 range: for a width of 1920, x from -960 to 960 fills the
    // screen. The matching view matrix moves the centre to half the size.
    out->m[0][0] = 2.0f / c->screenWidth;
    out->m[1][1] = 2.0f / c->screenHeight;
    return;
  }
  // Equal planes would make the depth scale divide by zero. The correction stays in the view until
  // the next evaluation.
  if (c->view.farZ == c->view.nearZ) c->view.farZ = c->view.nearZ + 1.0f;
  float w = 0.0f, h = 0.0f;
  RenderSize(&w, &h);
  const float aspect = w / h;
  // a1 is a half-angle widened by the aspect, and the next line divides the aspect out again, so
  // tan(a2) is 2.4 * tan(fov * 0.9666 / 2) for any screen shape.
  const float a1 = std::atan(aspect * std::tan(c->view.fov * 0.9666f * 0.5f));
  const float a2 = std::atan((2.4f / aspect) * std::tan(a1));
  MtxPerspectiveFov(out, 2.0f * a2, 1.0f / aspect, c->view.nearZ, c->view.farZ);
  // The projection was built with the reciprocal aspect, so its two scales sit on each other's
  // axes. After the swap the horizontal field is independent of the aspect and the vertical one
  // varies with it.
  std::swap(out->m[0][0], out->m[1][1]);
}

void CameraGetViewMatrix(uint64_t camera, Matrix4* out) {
  CameraRecord* c = Find(camera);
  if (c == nullptr) {
    *out = RenderSystem::Get().GetSceneRecord().view;
    return;
  }
  if (c->screen) {
    const Vec3 eye{c->screenWidth / 2, c->screenHeight / 2, 1.0f}, at{c->screenWidth / 2, c->screenHeight / 2, 0.0f};
    // Up points to negative y, so y grows down the screen as it does in pixel coordinates.
    const Vec3 up{0.0f, -1.0f, 0.0f};
    MtxLookAt(out, &eye, &at, &up);
    return;
  }
  // Local copies, so the shake and the moved eye below do not stay in the record.
  Vec3 eye = V(c->view.eye), look = V(c->view.look), up = V(c->view.up);
  if (gShake[1].Running() && ShakesAllowed()) {
    float offset[2];
    ShakeOffset(1, offset);
    Vec3 r, u, f;
    MakeLookBasis(&eye, &look, &up, &r, &u, &f);
    const Vec3 d{r.x * offset[0] * 0.5f + u.x * offset[1] * 0.5f, r.y * offset[0] * 0.5f + u.y * offset[1] * 0.5f,
                 r.z * offset[0] * 0.5f + u.z * offset[1] * 0.5f};
    // Eye and look move by the same amount, so this quake shifts the camera sideways and
    // vertically without turning it.
    eye = Vec3{eye.x + d.x, eye.y + d.y, eye.z + d.z};
    look = Vec3{look.x + d.x, look.y + d.y, look.z + d.z};
  }
  const Vec3 gap{look.x - eye.x, look.y - eye.y, look.z - eye.z};
  // Less than 0.1 unit between eye and look gives no usable direction, so the eye is moved back
  // along z.
  if (Vec3Dot(&gap, &gap) < 0.01f) eye.z -= 500.0f;
  if (up.x == 0.0f && up.y == 0.0f && up.z == 0.0f) {
    c->view.up[1] = 1.0f;
    up.y = 1.0f;
  }
  MtxLookAt(out, &eye, &look, &up);
}

void CameraApplyToRenderer(uint64_t* camera, int mode) {
  if (camera == nullptr) return;
  CameraRecord* c = Find(*camera);
  if (c == nullptr) return;
  // Only a thread of this kind works the camera afresh; others draw with the view as last
  // computed.
  if (GetThreadKind() == 1) {
    Guard g(c);
    Evaluate(c, 0.0f);
  }
  Matrix4 view, projection;
  CameraGetViewMatrix(*camera, &view);
  CameraGetProjection(*camera, &projection);
  if (gShake[0].Running() && !c->screen && ShakesAllowed()) {
    float offset[2];
    ShakeOffset(0, offset);
    float w = 0.0f, h = 0.0f;
    RenderSize(&w, &h);
    if (gShake[0].callback) {
      // In the third row the shift grows with depth and the perspective divide removes that again,
      // so the whole picture moves evenly. A callback's offsets go in unscaled.
      projection.m[2][0] += offset[0];
      projection.m[2][1] += offset[1];
    } else {
      // The built-in offsets are scaled by the render size: an offset of 8 at width 1280 adds 8 *
      // 0.5 / 1280 = 0.003125.
      projection.m[2][0] += offset[0] * 0.5f / w;
      projection.m[2][1] += offset[1] * 0.5f / h;
    }
  }
  // Both modes reach the scene record: the device's own matrices are the
  // scene renderer's here.
  (void)mode;
  RenderSystem::Get().SetProjectionMatrix(projection);
  RenderSystem::Get().SetViewMatrix(view);
  gApplied = *camera;
}

// Gives pixel x and y with y downwards: at 1280 by 720, normalised (0.5, 0.5) becomes (960, 180).
// The quake of slot 0 is not included, as it is added only in CameraApplyToRenderer.
bool CameraProjectPoint(uint64_t camera, Vec3* out, const Vec3& point) {
  if (out == nullptr || !CameraIsValid(camera)) return false;
  Matrix4 view, projection, both;
  CameraGetViewMatrix(camera, &view);
  CameraGetProjection(camera, &projection);
  MtxMultiply(&both, &view, &projection);
  Vec4 p;
  Vec3TransformToVec4(&p, &point, &both);
  float w = 0.0f, h = 0.0f;
  RenderSize(&w, &h);  // at every call: the render size may change
  const float hw = w * 0.5f, hh = h * 0.5f;
  // Only a w of exactly 0 fails. Points behind the camera also return true, so callers that care
  // must test for that separately.
  if (p.w == 0.0f) return false;
  *out = Vec3{hw * p.x / p.w + hw, hh - hh * p.y / p.w, p.z};
  return true;
}

// Takes screen.z as normalised depth, whereas CameraProjectPoint returns z before the divide by w,
// so that z cannot be passed straight back in.
bool CameraUnprojectPoint(uint64_t camera, Vec3* out, const Vec3& screen) {
  if (out == nullptr || !CameraIsValid(camera)) return false;
  Matrix4 view, projection, both, inverse;
  CameraGetViewMatrix(camera, &view);
  CameraGetProjection(camera, &projection);
  MtxMultiply(&both, &view, &projection);
  if (MtxInverse(&inverse, &both) == nullptr) return false;
  float w = 0.0f, h = 0.0f;
  RenderSize(&w, &h);
  const float hw = w * 0.5f, hh = h * 0.5f;
  const Vec3 ndc{(screen.x - hw) / hw, -(screen.y - hh) / hh, screen.z};
  Vec4 p;
  Vec3TransformToVec4(&p, &ndc, &inverse);
  if (p.w == 0.0f) return false;
  *out = Vec3{p.x / p.w, p.y / p.w, p.z / p.w};
  return true;
}

// Both values must be above 0 to take effect; setting either one to 0 returns to the renderer's
// size.
void SetCameraRenderSizeOverride(float width, float height) {
  gRenderOverride[0] = width;
  gRenderOverride[1] = height;
}

void RegisterCameraShakeCallback(int32_t slot, const float* values, float seconds, CameraShakeCallback callback,
                                 void* user) {
  if (slot < 0 || slot > 1) return;
  ShakeSlot& s = gShake[slot];
  // Script values: what is not a finite number counts as 0.
  auto value = [values](int k) { return values && std::isfinite(values[k]) ? values[k] : 0.0f; };
  // The first two values are the amplitudes of the axes and the third is the base period. A null
  // array gives three zeros.
  const float base = value(2);
  // An idle slot starts each axis afresh at a random phase of the base.
  if (!s.Running())
    for (ShakeAxis& a : s.axes) a = ShakeAxis{0.0f, 0.0f, Random01() * base, base};
  // A slot that was still running keeps its phases and periods, so restarting it changes the
  // strength without a jump in the swing.
  s.elapsed = 0.0f;
  s.duration = seconds;
  s.basePeriod = base;
  for (int k = 0; k < 2; ++k) s.axes[k].amplitude = value(k);
  s.callback = callback;
  s.user = user;
}
void StartCameraShake(int32_t slot, const float* values, float seconds) {
  RegisterCameraShakeCallback(slot, values, seconds, nullptr, nullptr);
}
void ResetCameraSlots(int32_t slot) {
  for (int i = 0; i < 2; ++i)
    if (slot == -1 || slot == i) gShake[i] = ShakeSlot{};
}
bool IsCameraShaking(uint64_t) { return gShake[0].Running() || gShake[1].Running(); }
// True from the start of a quake until UpdateQuakes first advances its clock.
bool IsCameraShakeStarting() {
  for (const ShakeSlot& s : gShake)
    if (s.Running() && s.elapsed == 0.0f) return true;
  return false;
}
// The time left in the longer of the two quakes, or 0 when both are idle.
float CameraGetShake(uint64_t) {
  float left = 0.0f;
  for (const ShakeSlot& s : gShake)
    if (s.Running()) left = std::fmax(left, s.duration - s.elapsed);
  return left;
}

bool StartScreenCrossfade(float seconds) {
  // Fades of 1/15 s or less, and NaN, are refused and leave a running fade alone.
  if (!(seconds > 1.0f / 15.0f)) return false;
  // The stamp lets Evaluate hold blending cameras at their old view during the frame in which the
  // fade starts.
  gCross = Crossfade{0.0f, seconds, gStamp};
  return true;
}
void StopScreenCrossfade() { gCross = Crossfade{}; }
bool IsScreenCrossfadeRunning() { return gCross.duration > gCross.elapsed; }
bool IsScreenCrossfadeStarting() { return IsScreenCrossfadeRunning() && gCross.stamp == gStamp; }

bool CameraApplyParams(uint64_t camera, const CameraRecordParams& p, const void* source) {
  CameraRecord* c = Find(camera);
  if (c == nullptr) return false;
  {
    // The inner block ends this lock before CameraSetTargetByName takes it again for itself.
    Guard g(c);
    c->kind = p.type;
    std::snprintf(c->name, sizeof c->name, "%s", p.name);
    c->placement = p.followMode;
    for (int i = 0; i < 3; ++i) {
      c->settings.eye[i] = p.eye[i];
      c->eyeOffset[i] = p.eyeOffset[i];
      c->settings.look[i] = p.focus[i];
      c->followOffset[i] = p.focusOffset[i];
    }
    c->settings.up[0] = 0.0f;
    c->settings.up[1] = 1.0f;
    c->settings.up[2] = 0.0f;
    c->roll = std::isfinite(p.roll) ? p.roll : 0.0f;
    c->settings.fov = p.fov;
    c->settings.nearZ = p.nearZ;
    c->settings.farZ = p.farZ;
    c->maxSpeed = p.maxSpeed;
    c->smoothTime = p.smoothTime;
    std::memcpy(c->eyeBox, p.eyeBox, sizeof c->eyeBox);
    std::memcpy(c->focusBox, p.focusBox, sizeof c->focusBox);
    c->defaultBlend = p.defaultBlend;
    c->blendElapsed = c->blendDuration = 0.0f;
    c->areaA = p.areaA;
    c->areaB = p.areaB;
    c->source = source;
    // The rest of the motion record belongs to its part, so it is cleared when the part changes
    // and kept when the same part is applied again.
    if (std::strcmp(c->motion.part, p.motionPart) != 0) c->motion = CameraMotionRecord{};
    std::snprintf(c->motion.part, sizeof c->motion.part, "%s", p.motionPart);
    c->motion.frames = p.motionTime;
    for (int i = 0; i < 4; ++i) {
      std::snprintf(c->transitions[i].name, sizeof c->transitions[i].name, "%s", p.presets[i].name);
      c->transitions[i].time = p.presets[i].name[0] ? p.presets[i].time : 0.0f;
    }
    // No live stamp equals 0, so the focus is free to move in the current frame.
    c->lastWorked = 0;
  }
  // Called last because it also settles the camera, and for that all the settings above must be in
  // place.
  CameraSetTargetByName(camera, p.target, nullptr);
  return true;
}

// An explicit point wins over the name, which is then only a label. A name other than "myself" or
// "origin" without a point is stored but follows nothing.
void CameraSetTargetByName(uint64_t camera, const char* name, const float* point) {
  CameraRecord* c = Find(camera);
  if (c == nullptr) return;
  Guard g(c);
  std::snprintf(c->followName, sizeof c->followName, "%s", name ? name : "none");
  if (point != nullptr) {
    // The point is copied into the record, so the caller's array need not outlive the call, but
    // later changes to it are not followed.
    std::memcpy(c->explicitPoint, point, sizeof c->explicitPoint);
    c->followed = c->explicitPoint;
  } else if (name != nullptr && std::strcmp(name, "myself") == 0) {
    c->followed = gMyself;
  } else if (name != nullptr && std::strcmp(name, "origin") == 0) {
    c->followed = kOrigin;
  } else {
    c->followed = nullptr;
  }
  Evaluate(c, -1.0f);
}

const char* CameraGetTargetName(uint64_t camera) {
  const CameraRecord* c = Find(camera);
  return c ? c->followName : nullptr;
}

void SetCameraMyselfSource(bool (*source)(Vec3*)) { gMyselfSource = source; }
void SetCameraMotionSource(CameraMotionSource source) { gMotionSource = source; }

// Changes the stored settings only; the finished view shows the motion after the next evaluation.
bool EvaluateCameraMotion(uint64_t camera, CameraMotionRecord* record, Matrix4* matrix) {
  CameraRecord* c = Find(camera);
  if (c == nullptr || record == nullptr) return false;
  Guard g(c);
  return PlayMotion(c, record, matrix);
}
Vec3 GetCameraMyselfPoint() { return V(gMyself); }
// Moves the shared target by hand. The next camera frame replaces the result if a source is
// registered and delivers a position.
void ShiftCameraMyselfPoint(const Vec3& shift) {
  gMyself[0] += shift.x;
  gMyself[1] += shift.y;
  gMyself[2] += shift.z;
}
void SetCameraAreaBlendSource(CameraAreaBlendFn fn) { gAreaBlend = fn; }
const void* CameraGetDataSource(uint64_t camera) {
  const CameraRecord* c = Find(camera);
  return c ? c->source : nullptr;
}
uint64_t CameraFirst() { return gPoolReady && gPool.head() ? gPool.head()->handle : 0; }
// Returns 0 at the end of the list and also for a handle that is no longer valid, so fetch the
// next handle before releasing the current camera.
uint64_t CameraNext(uint64_t camera) {
  const CameraRecord* c = Find(camera);
  return c && c->next ? c->next->handle : 0;
}
int32_t CameraCount() { return gPoolReady ? gPool.count() : 0; }
