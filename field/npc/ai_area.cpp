/*
 * Keeps field regions in a fixed pool and answers whether a point lies in one. A caller creates an
 * area, gives it a shape through its handle, then tests points; until a shape is set there is no
 * answer. Both shapes share one block of floats read according to the type, so the shape setters
 * clear the block when the type changes. Operations on a handle look it up afresh and refuse when
 * that fails, apart from the value getter and setter, which go by slot index.
 */
#include "field/npc/ai_area.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/math.h"
#include "gfx/model/handle_pool.h"

// The 256 bytes of shape data, as floats: a sector keeps its centre in words
// 0-2, then radius, angle, radius scale and angle scale; a polygon keeps its
// 16 points in words 0-47 and the point count (a u32) in word 48.
struct AiAreaSlot {
  float data[64];
  int32_t type;
  float heightTolerance;
  // Distance over the unscaled radius from the latest sector test, or -1 when that test computed
  // none; polygon tests leave it alone.
  float lastRatio;
  uint32_t flags;
  void* userData;
  uint8_t reserved[8];
  uint8_t enabled;
  uint64_t handle;
  AiAreaSlot* prev;
  AiAreaSlot* next;
};

namespace {

// kCentre is passed as a point index, the others are word indices; the two agree only because it
// is 0.
constexpr int kCentre = 0, kRadius = 3, kAngle = 4, kRadiusScale = 5, kAngleScale = 6, kCountWord = 48;

HandlePool<AiAreaSlot, kAiAreaPoolSize> gAreas;

AiAreaSlot* Find(uint64_t handle) { return gAreas.Find(handle); }

Vec3 Point(const AiAreaSlot& s, int i) { return {s.data[3 * i], s.data[3 * i + 1], s.data[3 * i + 2]}; }
void SetPoint(AiAreaSlot& s, int i, const Vec3& p) {
  s.data[3 * i] = p.x;
  s.data[3 * i + 1] = p.y;
  s.data[3 * i + 2] = p.z;
}
// The count sits in a float word as raw bits, so it is copied out bytewise; reading the word as a
// float would give another number.
uint32_t PointCount(const AiAreaSlot& s) {
  uint32_t n;
  std::memcpy(&n, &s.data[kCountWord], sizeof n);
  return n;
}
void SetPointCount(AiAreaSlot& s, uint32_t n) { std::memcpy(&s.data[kCountWord], &n, sizeof n); }
void ZeroData(AiAreaSlot& s) { std::memset(s.data, 0, sizeof s.data); }

int32_t TestSector(AiAreaSlot& s, const Vec3& p, float facing) {
  float ratio = -1.0f;
  const bool computeRatio = (s.flags & kAiAreaNoRatio) == 0;
  bool heightFail = false;
  const Vec3 c = Point(s, 0);
  const float t = s.heightTolerance;
  if ((s.flags & kAiAreaIgnoreHeight) == 0 && t > 0.0f && std::fabs(p.y - c.y) > t) {
    if (!computeRatio) {
      s.lastRatio = ratio;
      return 0;
    }
    // Only remembered here, because the ratio still has to be written before the answer 0.
    heightFail = true;
  }
  const float dx = c.x - p.x, dz = c.z - p.z;
  const float d2 = dx * dx + dz * dz;
  const float radius = s.data[kRadius];
  if (computeRatio) {
    // The plain radius is used, not the scaled one: radius 50 with scale 2 and distance 80 gives
    // ratio 1.6 for a point that is inside.
    if (radius > 0.0f) ratio = std::sqrt(d2) / radius;
    s.lastRatio = ratio;
    if (heightFail) return 0;
  } else {
    s.lastRatio = ratio;
  }
  const float radiusScale = s.data[kRadiusScale];
  const float r = radius * (radiusScale > 0.0f ? radiusScale : 1.0f);
  if (d2 > r * r) return 0;
  const float angle = s.data[kAngle];
  if (angle <= 0.0f) return 1;
  const float a = std::atan2(p.x - c.x, p.z - c.z);
  // Wraps the difference into half a turn either way. fmod keeps the sign of its dividend, hence
  // the two branches below. Facing 170 degrees with the point at -170: 340 + 180 = 520, remainder
  // 160, minus 180 gives -20.
  float x = std::fmod(facing - a + kPi, kTwoPi);
  x = x >= 0.0f ? x - kPi : x + kPi;
  const float angleScale = s.data[kAngleScale];
  return std::fabs(x) <= angle * (angleScale > 0.0f ? angleScale : 1.0f) * 0.5f ? 1 : 0;
}

// Height is measured from the polygon's surface at the point, not from a corner, so tolerance
// follows a slope.
int32_t TestPolygon(const AiAreaSlot& s, const Vec3& p) {
  const uint32_t n = PointCount(s);
  // The setter accepts one or two points, which answer 0 here rather than kAiAreaNoAnswer. The
  // upper bound protects the local array.
  if (n < 3 || n > kAiAreaMaxPoints) return 0;
  Vec3 points[kAiAreaMaxPoints];
  for (uint32_t i = 0; i < n; ++i) points[i] = Point(s, int(i));
  Vec3 onPlane;
  if (!ProjectOntoPolygon(&onPlane, points, int(n), &p, false)) return 0;
  if (s.flags & kAiAreaIgnoreHeight) return 1;
  const float t = s.heightTolerance;
  return t > 0.0f && std::fabs(p.y - onPlane.y) > t ? 0 : 1;
}

}  // namespace

void AiAreaPoolReset() { gAreas.Init(); }

bool AiAreaCreate(uint64_t* out) {
  if (out) *out = 0;
  const uint64_t h = gAreas.Alloc(0);
  if (h == 0) return false;
  AiAreaSlot& s = *Find(h);
  // AiAreaRelease itself clears only the shape data, so a reused slot gets its other fields set
  // here.
  s.enabled = 1;
  s.type = kAiAreaNone;
  s.heightTolerance = 20.0f;
  s.lastRatio = -1.0f;
  s.flags = kAiAreaNoRatio;
  s.userData = nullptr;
  std::memset(s.reserved, 0, sizeof s.reserved);
  ZeroData(s);
  if (out) *out = h;
  return true;
}

void AiAreaRelease(uint64_t* handle) {
  if (!handle) return;
  AiAreaSlot* s = Find(*handle);
  if (!s) return;
  ZeroData(*s);
  gAreas.Free(*handle);
  *handle = 0;
}

void AiAreaReleaseAll() {
  // The head is fetched anew each pass because the release unlinks it. The handle is copied since
  // AiAreaRelease zeroes the variable it is given, which must not be the slot's own field.
  while (AiAreaSlot* s = gAreas.head()) {
    uint64_t h = s->handle;
    AiAreaRelease(&h);
  }
}

int AiAreaCount() { return gAreas.used(); }

bool AiAreaIsValid(uint64_t handle) { return Find(handle) != nullptr; }

int32_t AiAreaGetType(uint64_t handle) {
  const AiAreaSlot* s = Find(handle);
  return s ? s->type : kAiAreaNone;
}

bool AiAreaIsEnabled(uint64_t handle) {
  const AiAreaSlot* s = Find(handle);
  return s && s->enabled != 0;
}

bool AiAreaSetEnabled(uint64_t handle, bool enabled) {
  AiAreaSlot* s = Find(handle);
  if (!s) return false;
  s->enabled = enabled ? 1 : 0;
  return true;
}

bool AiAreaTestFlag(uint64_t handle, uint32_t bits) {
  const AiAreaSlot* s = Find(handle);
  return s && (s->flags & bits) != 0;
}

bool AiAreaSetFlag(uint64_t handle, uint32_t bits, bool on) {
  AiAreaSlot* s = Find(handle);
  if (!s) return false;
  s->flags = on ? s->flags | bits : s->flags & ~bits;
  return true;
}

void* AiAreaGetUserData(uint64_t handle) {
  const AiAreaSlot* s = Find(handle);
  return s ? s->userData : nullptr;
}

bool AiAreaSetUserData(uint64_t handle, void* data) {
  AiAreaSlot* s = Find(handle);
  if (!s) return false;
  // Only the pointer is stored and nothing here frees it; its target has to outlive its use.
  s->userData = data;
  return true;
}

bool AiAreaSetSector(uint64_t handle, const Vec3* centre, float radius, float angle) {
  AiAreaSlot* s = Find(handle);
  if (!s || !centre) return false;
  if (s->type != kAiAreaSector) ZeroData(*s);
  SetPoint(*s, kCentre, *centre);
  s->data[kRadius] = radius;
  s->data[kAngle] = angle;
  // Every call puts the scales back to 1, so scales are set after the shape. Flags and height
  // tolerance survive a reshape.
  s->data[kRadiusScale] = 1.0f;
  s->data[kAngleScale] = 1.0f;
  s->type = kAiAreaSector;
  return true;
}

bool AiAreaSetPolygon(uint64_t handle, const Vec3* points, int32_t n) {
  AiAreaSlot* s = Find(handle);
  if (!s || !points || n < 1 || n > kAiAreaMaxPoints) return false;
  // Replacing a polygon by a shorter one leaves the old tail in the block; the new count keeps it
  // from being read.
  if (s->type != kAiAreaPolygon) ZeroData(*s);
  for (int32_t i = 0; i < n; ++i) SetPoint(*s, i, points[i]);
  SetPointCount(*s, uint32_t(n));
  s->type = kAiAreaPolygon;
  return true;
}

bool AiAreaSetRadiusScale(uint64_t handle, float scale) {
  AiAreaSlot* s = Find(handle);
  // Written as a negated comparison so that NaN is refused too; scale <= 0 would let it through.
  if (!s || !(scale > 0.0f) || s->type != kAiAreaSector) return false;
  s->data[kRadiusScale] = scale;
  return true;
}

bool AiAreaSetAngleScale(uint64_t handle, float scale) {
  AiAreaSlot* s = Find(handle);
  if (!s || !(scale > 0.0f) || s->type != kAiAreaSector) return false;
  s->data[kAngleScale] = scale;
  return true;
}

bool AiAreaSetHeightTolerance(uint64_t handle, float t) {
  AiAreaSlot* s = Find(handle);
  if (!s || !(t >= 0.0f)) return false;
  s->heightTolerance = t;
  return true;
}

bool AiAreaTranslate(uint64_t handle, const Vec3* by) {
  AiAreaSlot* s = Find(handle);
  if (!s || !by) return false;
  int n = 0;
  if (s->type == kAiAreaSector) n = 1;
  if (s->type == kAiAreaPolygon) n = int(std::min<uint32_t>(PointCount(*s), kAiAreaMaxPoints));
  for (int i = 0; i < n; ++i) {
    Vec3 p = Point(*s, i);
    Vec3Add(&p, &p, by);
    SetPoint(*s, i, p);
  }
  // An area of no shape has nothing to move and reports false.
  return n != 0;
}

float AiAreaGetValue(uint64_t handle, int32_t which) {
  const int slot = HandleSlot(handle);
  if (slot >= kAiAreaPoolSize) return 0.0f;
  const AiAreaSlot& s = *gAreas.slot(slot);
  switch (which) {
    // The word is read whatever the type: on a polygon, radius and angle are the x and y of point
    // 1.
    case kAiAreaRadius: return s.data[kRadius];
    case kAiAreaAngle: return s.data[kAngle];
    case kAiAreaHeightTolerance: return s.heightTolerance;
    case kAiAreaLastRatio: return s.lastRatio;
    default: return 0.0f;
  }
}

void AiAreaSetValue(uint64_t handle, int32_t which, float value) {
  const int slot = HandleSlot(handle);
  if (slot >= kAiAreaPoolSize) return;
  AiAreaSlot& s = *gAreas.slot(slot);
  switch (which) {
    case kAiAreaRadius:
      if (value > 0.0f) s.data[kRadius] = value;
      break;
    case kAiAreaAngle: s.data[kAngle] = value; break;
    case kAiAreaHeightTolerance:
      // Zero is ignored here, so the height test can be turned off only through
      // AiAreaSetHeightTolerance.
      if (value > 0.0f) s.heightTolerance = value;
      break;
    default: break;
  }
}

Vec3 AiAreaGetCentre(uint64_t handle, int32_t which) {
  const AiAreaSlot* s = Find(handle);
  if (!s || which != 1) return {0.0f, 0.0f, 0.0f};
  return Point(*s, 0);
}

int32_t AiAreaContains(uint64_t handle, const Vec3* point, float facing) {
  AiAreaSlot* s = Find(handle);
  // kAiAreaNoAnswer is not zero, so a caller has to compare with 1 instead of treating the result
  // as true or false.
  if (!s || !point || !s->enabled) return kAiAreaNoAnswer;
  if (s->type == kAiAreaSector) return TestSector(*s, *point, facing);
  if (s->type == kAiAreaPolygon) return TestPolygon(*s, *point);
  return kAiAreaNoAnswer;
}

AiAreaSlot* AiAreaIterBegin() { return gAreas.head(); }
uint64_t AiAreaIterGetHandle(const AiAreaSlot* it) { return it ? it->handle : 0; }
bool AiAreaIterIsEnd(const AiAreaSlot* it) { return it == nullptr; }
// The link is read from the slot itself, so take the next one before releasing the current area.
AiAreaSlot* AiAreaIterNext(const AiAreaSlot* it) { return it ? it->next : nullptr; }

// ---- geometry kept with the areas --------------------------------------------

Vec3 DirectionFromYaw(float yaw) {
  Matrix4 m;
  MtxRotationY(&m, yaw);
  const Vec3 forward{0.0f, 0.0f, 1.0f};
  Vec3 out;
  Vec3TransformNormal(&out, &forward, &m);
  return out;
}

Vec3 DirectionFromPitchYaw(float pitch, float yaw) {
  Matrix4 x, y, m;
  MtxRotationX(&x, pitch);
  MtxRotationY(&y, yaw);
  // Pitch comes first in the product, so yaw then swings the already tilted vector and leaves its
  // y unchanged.
  MtxMultiply(&m, &x, &y);
  const Vec3 forward{0.0f, 0.0f, 1.0f};
  Vec3 out;
  Vec3TransformNormal(&out, &forward, &m);
  return out;
}

void MakeRectCorners(Vec3 out[4], const Vec3* centre, float a, float b) {
  // Copied first, so centre may point into out without being overwritten halfway.
  const Vec3 c = *centre;
  out[0] = {c.x - a, c.y, c.z + b};
  out[1] = {c.x + a, c.y, c.z + b};
  out[2] = {c.x + a, c.y, c.z - b};
  out[3] = {c.x - a, c.y, c.z - b};
}

int32_t CrossSignXZ(const Vec3* p, const Vec3* q, const Vec3* r) {
  const float v = (p->z - r->z) * (p->x - q->x) - (p->z - q->z) * (p->x - r->x);
  // Truncation turns any value between -1 and 1 into 0, so 0 covers nearly straight triples as
  // well as straight ones.
  return SaturateToInt(v);
}

bool IsNearZeroVector(const Vec3* v, float tolerance) {
  if (tolerance == 0.0f) return v->x == 0.0f && v->y == 0.0f && v->z == 0.0f;
  return std::fabs(v->x) <= tolerance && std::fabs(v->y) <= tolerance && std::fabs(v->z) <= tolerance;
}
