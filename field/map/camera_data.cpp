// The camera data file: binding, record decoding, area search and the
// area-blend weight.
#include "field/map/camera_data.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "base/bytes.h"

namespace {
constexpr char kMagic[8] = {'K', 'Z', '5', 'C', 'A', 'M', 'D', '\0'};

float F32(const uint8_t* p) { return base::LoadF32LE(p); }
uint32_t U32(const uint8_t* p) { return base::LoadU32LE(p); }

// A table of `count` items of `width` bytes at `offset`: null when it does
// not lie inside the image.
const uint8_t* Table(const uint8_t* image, size_t size, uint32_t offset, uint64_t count, size_t width) {
  // The count is 64 bits wide, so the product cannot wrap for the 16-bit counts Bind passes.
  return base::InBounds(size, offset, count * width) ? image + offset : nullptr;
}

// Distance in the ground plane from p to the segment a-b.
float EdgeDistance(float px, float pz, float ax, float az, float bx, float bz) {
  const float ex = bx - ax, ez = bz - az;
  const float len2 = ex * ex + ez * ez;
  float t = 0.0f;
  // t is the place of the nearest point along the edge, clamped to its ends. For the edge
  // (0,0)-(100,0) and p (150,0) it is 1.5, clamped to 1, so the distance is 50. An edge of no
  // length keeps t at 0 and avoids dividing by zero.
  if (len2 > 0.0f) t = std::fmax(0.0f, std::fmin(1.0f, ((px - ax) * ex + (pz - az) * ez) / len2));
  const float dx = px - (ax + ex * t), dz = pz - (az + ez * t);
  return std::sqrt(dx * dx + dz * dz);
}

// The height of the plane through a, b, c above (x, z); false when the
// triangle is upright (no plane height there).
bool PlaneHeight(const float* a, const float* b, const float* c, float x, float z, float* y) {
  const float ux = b[0] - a[0], uy = b[1] - a[1], uz = b[2] - a[2];
  const float vx = c[0] - a[0], vy = c[1] - a[1], vz = c[2] - a[2];
  // The normal is the cross product of two edges. Its y part is the divisor below, so zero has to
  // be refused first.
  const float nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
  if (ny == 0.0f) return false;
  *y = a[1] - (nx * (x - a[0]) + nz * (z - a[2])) / ny;
  return true;
}

bool InTriangle(const float* a, const float* b, const float* c, float x, float z) {
  auto side = [](const float* p, const float* q, float x, float z) {
    return (q[0] - p[0]) * (z - p[2]) - (q[2] - p[2]) * (x - p[0]);
  };
  // Each value tells on which side of an edge the point lies. Mixed signs mean outside, so either
  // winding works, and a zero (a point on an edge) counts as inside.
  const float d1 = side(a, b, x, z), d2 = side(b, c, x, z), d3 = side(c, a, x, z);
  const bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
  return !(neg && pos);
}

void Point(const uint8_t* p, float* out) {
  for (int i = 0; i < 3; ++i) out[i] = F32(p + 4 * i);
}
}  // namespace

void CameraDataView::Clear() { *this = CameraDataView{}; }

bool CameraDataView::Bind(const uint8_t* image, size_t size) {
  // Clearing comes before the checks, so a refused image leaves the view unbound and not still on
  // the previous one.
  Clear();
  if (image == nullptr || size < kCameraDataHeaderSize || std::memcmp(image, kMagic, 8) != 0) return false;
  // Only the pointer is kept: the image must outlive the view and every name FindCameraNameAt
  // returns.
  image_ = image;
  size_ = size;
  const uint16_t areas = base::LoadU16LE(image + 32), records = base::LoadU16LE(image + 34);
  areas_ = Table(image, size, U32(image + 12), areas, kCameraAreaSize);
  records_ = Table(image, size, U32(image + 16), records, kCameraRecordSize);
  // The count falls to 0 together with the table, so the index checks elsewhere also keep the null
  // pointer from being read.
  areaCount_ = areas_ ? areas : 0;
  recordCount_ = records_ ? records : 0;
  const uint32_t pointOffset = U32(image + 20);
  if (pointOffset <= size) {
    points_ = image + pointOffset;
    // The table is taken to run to the end of the image, counted in whole 12-byte points: 100
    // bytes left give 8 points. AreaPoints checks each area's range against this count.
    pointCount_ = static_cast<uint32_t>((size - pointOffset) / 12);
  }
  const uint32_t stringOffset = U32(image + 24);
  if (stringOffset <= size) strings_ = base::ByteView(image + stringOffset, size - stringOffset);
  return true;
}

const char* CameraDataView::String(uint64_t offset) const {
  const char* s = nullptr;
  return strings_.CString(size_t(offset), &s) ? s : nullptr;
}

bool CameraDataView::AreaPoints(int32_t area, const uint8_t** points, uint32_t* count, uint32_t* record, float* centre,
                                float* radius) const {
  if (area < 0 || area >= areaCount_) return false;
  const uint8_t* a = areas_ + size_t(area) * kCameraAreaSize;
  *record = U32(a);
  centre[0] = F32(a + 4);
  centre[1] = F32(a + 8);
  centre[2] = F32(a + 12);
  *radius = F32(a + 16);
  // The record index is handed out unchecked; FindCameraNameAt compares it with the record count
  // before use.
  const uint32_t n = U32(a + 20), first = U32(a + 24);
  // An area whose points leave the point table holds nothing.
  if (points_ == nullptr || !base::InBounds(pointCount_, first, n)) return false;
  *points = points_ + size_t(first) * 12;
  *count = n;
  return true;
}

// Reads at fixed offsets without a bounds check, so the caller must supply a whole record.
// GetRecord does so by its index check.
void DecodeCameraRecord(const uint8_t* r, const CameraRecordTexts& texts, CameraRecordParams* out) {
  CameraRecordParams p;
  const char* target = texts.target ? texts.target : "none";
  std::snprintf(p.name, sizeof p.name, "%s", texts.name ? texts.name : "");
  p.type = r[8];
  p.followMode = r[9];
  std::snprintf(p.target, sizeof p.target, "%s", target);
  float focus[3], eye[3];
  Point(r + 20, focus);
  Point(r + 32, eye);
  // Comparing 5 characters includes the terminating zero, so only exactly "none" matches; "none2"
  // would be a target.
  const bool follows = std::strncmp(target, "none", 5) != 0;
  // The same stored numbers go to different fields: the focus is an offset when there is a target,
  // and the eye is a fixed point only in follow mode 1. The field not chosen keeps its default.
  for (int i = 0; i < 3; ++i) {
    (follows ? p.focusOffset : p.focus)[i] = focus[i];
    (p.followMode == 1 ? p.eye : p.eyeOffset)[i] = eye[i];
  }
  // The file holds degrees and the parameters radians: 60 becomes about 1.047.
  constexpr float kDeg = 0.017453292f;
  p.roll = F32(r + 44) * kDeg;
  p.fov = F32(r + 48) * kDeg;
  p.nearZ = F32(r + 52);
  p.farZ = F32(r + 56);
  p.maxSpeed = F32(r + 60);
  p.smoothTime = F32(r + 64);
  for (int i = 0; i < 6; ++i) {
    p.eyeBox[i] = F32(r + 68 + 4 * i);
    p.focusBox[i] = F32(r + 92 + 4 * i);
  }
  p.defaultBlend = F32(r + 116);
  const uint32_t a = U32(r + 136), b = U32(r + 140);
  // Indices that do not fit 16 bits fall back to record 0; 0xFFFF is still kept.
  p.areaA = a >= 0x10000 ? 0 : int32_t(a);
  p.areaB = b >= 0x10000 ? 0 : int32_t(b);
  if (texts.motion != nullptr) {
    std::snprintf(p.motionPart, sizeof p.motionPart, "%s", texts.motion);
    p.motionTime = F32(r + 176);
  }
  for (int i = 0; i < 4; ++i) {
    if (texts.presets[i] == nullptr) continue;
    std::snprintf(p.presets[i].name, sizeof p.presets[i].name, "%s", texts.presets[i]);
    p.presets[i].time = F32(r + 204 + 20 * i + 8);
  }
  *out = p;
}

bool CameraDataView::GetRecord(int32_t index, CameraRecordParams* out) const {
  if (!IsBound() || index < 0 || index >= recordCount_ || out == nullptr) return false;
  const uint8_t* r = records_ + size_t(index) * kCameraRecordSize;
  CameraRecordTexts texts;
  texts.name = String(base::LoadU64LE(r));
  texts.target = String(base::LoadU64LE(r + 12));
  if (texts.name == nullptr || texts.target == nullptr) return false;
  // Offset 0 means no motion part. Any other offset must lead to a complete string, or the whole
  // record is refused.
  if (const uint64_t motion = base::LoadU64LE(r + 168); motion != 0) {
    texts.motion = String(motion);
    if (texts.motion == nullptr) return false;
  }
  for (int i = 0; i < 4; ++i) {
    // The presets lie 20 bytes apart, at 204, 224, 244 and 264, each with its name offset first
    // and its time 8 bytes in. Empty ones are skipped without moving the others up.
    const uint64_t at = base::LoadU64LE(r + 204 + 20 * i);
    if (at == 0) continue;
    texts.presets[i] = String(at);
    if (texts.presets[i] == nullptr) return false;
  }
  DecodeCameraRecord(r, texts, out);
  return true;
}

namespace {
float AreaBlendSource(const void* source, const Vec3& point, int32_t a, int32_t b, const char** nameA,
                      const char** nameB) {
  const auto* view = static_cast<const CameraDataView*>(source);
  CameraRecordParams p;
  *nameA = *nameB = nullptr;
  // The names handed back point into these copies, so they stay readable after the return, until
  // the next call on the same thread overwrites them.
  static thread_local CameraRecordParams ra, rb;
  if (view->GetRecord(a, &p)) {
    ra = p;
    *nameA = ra.name;
  }
  if (view->GetRecord(b, &p)) {
    rb = p;
    *nameB = rb.name;
  }
  return view->AreaBlendWeight(point, a, b);
}
}  // namespace

bool AcquireCameraFromData(uint64_t* out, const CameraDataView& view, int32_t index) {
  if (out == nullptr) return false;
  // This is set before the index is checked, so it stays set even when the acquire fails.
  SetCameraAreaBlendSource(AreaBlendSource);
  *out = 0;
  CameraRecordParams p;
  if (!view.GetRecord(index, &p)) return false;
  uint64_t h = 0;
  if (!AcquireCamera(&h, p.name)) return false;
  if (!CameraApplyParams(h, p, &view)) {
    // Gives back the reference just taken; *out is still 0, so the caller holds nothing.
    ReleaseCamera(&h);
    return false;
  }
  *out = h;
  return true;
}

bool CameraDataView::CreateCameras() const {
  if (!IsBound()) return false;
  // The handles are dropped on purpose of the loop's scope, but the references stay held until
  // ReleaseCameras finds the cameras again by name. A record that fails is skipped and the result
  // is still true.
  for (int32_t i = 0; i < recordCount_; ++i) {
    uint64_t h = 0;
    AcquireCameraFromData(&h, *this, i);
  }
  return true;
}

// Gives back one reference per readable record, so one call balances one CreateCameras. It needs
// the names in the image and therefore has to run before Clear or another Bind.
void CameraDataView::ReleaseCameras() const {
  if (!IsBound()) return;
  for (int32_t i = 0; i < recordCount_; ++i) {
    CameraRecordParams p;
    if (!GetRecord(i, &p)) continue;
    uint64_t h = FindCamera(nullptr, p.name);
    if (h != 0) ReleaseCamera(&h);
  }
}

const char* CameraDataView::FindCameraNameAt(const Vec3& point) const {
  if (!IsBound()) return nullptr;
  float best = std::numeric_limits<float>::max();
  const char* result = nullptr;
  for (int32_t i = 0; i < areaCount_; ++i) {
    const uint8_t* pts = nullptr;
    uint32_t n = 0, record = 0;
    float centre[3], radius = 0.0f;
    if (!AreaPoints(i, &pts, &n, &record, centre, &radius) || n < 3) continue;
    const float dx = point.x - centre[0], dz = point.z - centre[2];
    // A cheap test on the ground plane before the triangles. The negated form also rejects a NaN
    // distance.
    if (!(std::sqrt(dx * dx + dz * dz) <= radius + 10.0f)) continue;
    float p0[3];
    Point(pts, p0);
    bool inside = false;
    float surface = 0.0f;
    // Walks the polygon as a fan around its first point: four points give the triangles 0-1-2 and
    // 0-2-3. The fan matches the outline for convex polygons.
    for (uint32_t k = 1; k + 1 < n && !inside; ++k) {
      float p1[3], p2[3];
      Point(pts + 12 * k, p1);
      Point(pts + 12 * (k + 1), p2);
      if (InTriangle(p0, p1, p2, point.x, point.z) && PlaneHeight(p0, p1, p2, point.x, point.z, &surface))
        inside = true;
    }
    if (!inside) continue;
    const float diff = std::fabs(surface - point.y);
    // The equal case passes, which lets a later area win a tie. At height 45, floors at 0 and 50
    // differ by 45 and 5, so the second wins.
    if (!(diff <= best)) continue;
    // This and the name check come before best is updated, so an area without a usable name cannot
    // displace one that has it.
    if (record >= uint32_t(recordCount_)) continue;  // names no camera
    const char* name = String(base::LoadU64LE(records_ + size_t(record) * kCameraRecordSize));
    if (name == nullptr) continue;
    best = diff;
    result = name;
  }
  return result;
}

float CameraDataView::AreaBlendWeight(const Vec3& point, int32_t a, int32_t b) const {
  if (!IsBound()) return 0.5f;
  float d[2] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
  const int32_t which[2] = {a, b};
  for (int32_t i = 0; i < areaCount_; ++i) {
    const uint8_t* pts = nullptr;
    uint32_t n = 0, record = 0;
    float centre[3], radius = 0.0f;
    if (!AreaPoints(i, &pts, &n, &record, centre, &radius)) continue;
    // Both sides are tested for each area, since a and b may be the same record and a record may
    // own several areas.
    for (int s = 0; s < 2; ++s) {
      if (record != uint32_t(which[s])) continue;
      for (uint32_t k = 0; k < n; ++k) {
        const uint8_t* p = pts + 12 * k;
        // The modulo joins the last point to the first and closes the outline. Distances are to
        // the outline, so a point inside an area is not at distance 0.
        const uint8_t* q = pts + 12 * ((k + 1) % n);
        d[s] = std::fmin(d[s], EdgeDistance(point.x, point.z, F32(p), F32(p + 8), F32(q), F32(q + 8)));
      }
    }
  }
  constexpr float kNone = std::numeric_limits<float>::max();
  if (d[0] == kNone) return 0.0f;  // A has no area (neither has: 0 as well)
  if (d[1] == kNone) return 1.0f;
  const float sum = d[0] + d[1];
  if (!(sum > 0.0f)) return 0.5f;  // on the edges of both
  // The distance to B is on top, so A's weight grows as the point nears A: 50 from A and 150 from
  // B give 150 / 200 = 0.75.
  return d[1] / sum;
}
