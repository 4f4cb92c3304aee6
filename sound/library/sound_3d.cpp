// The 3D system: its settings and parameter sets, the configuration block,
// and the placement of a source for a listener.
#include "sound/library/sound_3d.h"

#include <cmath>
#include <cstring>
#include <new>

#include "sound/library/panner.h"
#include "sound/library/sound_library.h"
#include "sound/library/sound_util.h"

using sound::library::Vec3;

namespace {

constexpr float kRadToDeg = 57.29578f;
constexpr float kPi = 3.14159265358979f;

// Settings shared by all parameter sets. The update interval is in milliseconds. The sets have no
// useful values until SetDefaults has filled them.
struct WoSound3DSystem {
  float dopplerFactor = 1.0f;
  float maxPitchRatio = 2.0f;
  float soundSpeed = 340.0f;
  float distanceScale = 1.0f;
  float levelSlope = 1.0f;
  float updateInterval = 16.0f;
  WoSound3DParamSet sets[kWoSound3DSets];
};

// Null means that no system exists. The functions that need the settings test this first and
// return their own code, or 0 where they return a float.
WoSound3DSystem* gSystem = nullptr;

// The default curve: distance, volume dB, send dB, LFE dB, low-pass,
// high-pass, priority.
constexpr float kDefaultCurve[kWoSound3DPoints][7] = {
    {0, 0, -90, 0, 1.0f, 1.0f, 1.0f},       {5, 0, -90, -6, 0.9f, 1.0f, 0.9f},
    {10, -3, -90, -12, 0.8f, 1.0f, 0.8f},   {20, -6, -70, -20, 0.7f, 1.0f, 0.7f},
    {50, -12, -50, -30, 0.6f, 1.0f, 0.6f},  {100, -20, -30, -50, 0.5f, 1.0f, 0.5f},
    {300, -30, -20, -90, 0.4f, 1.0f, 0.4f}, {500, -40, -12, -90, 0.3f, 1.0f, 0.3f},
    {700, -50, -10, -90, 0.2f, 1.0f, 0.2f}, {900, -70, 0, -90, 0.1f, 1.0f, 0.1f},
};

// The stored form of a point given with volume, send and LFE in dB.
WoSound3DPoint Stored(float distance, float volumeDb, float sendDb, float lfeDb, float lp, float hp, float pri) {
  // Volume and LFE are kept as linear gains, while the send stays in dB, shifted up by 90: a send
  // of -70 is stored as 20.
  return {distance, woSoundDbToGain(volumeDb), sendDb + 90.0f, woSoundDbToGain(lfeDb), lp, hp, pri};
}

void SetDefaults(WoSound3DSystem& s) {
  for (WoSound3DParamSet& set : s.sets) {
    for (int i = 0; i < kWoSound3DPoints; ++i) {
      const float* c = kDefaultCurve[i];
      set.points[i] = Stored(c[0], c[1], c[2], c[3], c[4], c[5], c[6]);
    }
    set.panDistance = 4.0f;
    set.coneInner = 30.0f;
    set.coneOuter = 120.0f;
    set.coneOuterLevel = -1.0f;
    set.coneOffset = 0.0f;
    set.kneeLevel = -12.0f;
  }
}

bool BadSet(int32_t set) { return set < 0 || set >= kWoSound3DSets; }

Vec3 V(const float* p) { return Vec3{p[0], p[1], p[2]}; }
// Vector steps of the placement, inlined here (a placement runs for every
// 3D voice start and update).
inline Vec3 Sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// A zero vector gives 0 / 0, so the result is NaN. Calc relies on this to notice an up vector
// parallel to the front.
inline Vec3 Normalize(const Vec3& a) {
  float l = std::sqrt(Dot(a, a));
  return {a.x / l, a.y / l, a.z / l};
}
bool HasNaN3(const float* p) { return std::isnan(p[0]) || std::isnan(p[1]) || std::isnan(p[2]); }

// The distance and cone part: gain, level, distance in curve units and the
// curve segment.
struct DistancePart {
  float gain = 0.0f;
  float level = 0.0f;
  float distance = 0.0f;
  // Index of the first curve point farther away than the source: 0 is before the first point and
  // 10 is past the last.
  int k = 10;
};

// Works out the cone first, then the curve volume, then the knee. A source silenced by its cone or
// by the curve returns early with gain 0 and the zero level, and its distance is left at 0.
DistancePart Distance(const WoSound3DSystem& sys, const float* listenerPos, const WoSound3DSource& source,
                      const WoSound3DParamSet& set) {
  const float zero = woSoundGetZeroLevel();
  DistancePart r;
  r.level = zero;
  // The offset adds to the angle whatever its sign. With an angle of 60, an offset of 15 and the
  // default cone, a is 75 and the attenuation is (75 - 30) * -1 / 90 = -0.5 dB.
  float a = std::fabs(woSoundWrap180(source.coneAngle)) + std::fabs(woSoundWrap180(set.coneOffset));
  float cone;
  if (a <= set.coneInner)
    cone = 0.0f;
  else if (a >= set.coneOuter)
    cone = set.coneOuterLevel;
  else
    cone = (a - set.coneInner) * set.coneOuterLevel / (set.coneOuter - set.coneInner);
  // Written as a negation so that a NaN cone also ends as silence.
  if (!(zero < cone)) return r;
  float dx = source.position[0] - listenerPos[0], dy = source.position[1] - listenerPos[1],
        dz = source.position[2] - listenerPos[2];
  float d2 = dx * dx + dy * dy + dz * dz;
  int k = 10;
  for (int i = 0; i < kWoSound3DPoints; ++i) {
    float p = set.points[i].distance * sys.distanceScale;
    // Squares are compared so that silent sources need no square root. The test is strict, so a
    // source exactly on a point belongs to the segment that starts there: with the default curve,
    // distance 10 gives k = 3, between 10 and 20.
    if (p * p > d2) {
      k = i;
      break;
    }
  }
  r.k = k;
  float v0, v1;
  if (k == 0) {
    v0 = set.points[0].volume, v1 = 0.0f;
  } else if (k == 10) {
    v0 = set.points[9].volume, v1 = 0.0f;
  } else {
    v0 = set.points[k - 1].volume, v1 = set.points[k].volume;
  }
  if (v0 <= 0.0f && v1 <= 0.0f) return r;
  // Undoes the distance scale, since the curve distances and panDistance are in unscaled units.
  r.distance = std::sqrt(d2) / sys.distanceScale;
  float v;
  if (k == 0) {
    v = set.points[0].volume;
  } else if (k == 10) {
    v = set.points[9].volume;
  } else {
    float x0 = set.points[k - 1].distance, x1 = set.points[k].distance;
    // Volumes are interpolated as linear gains, not in dB. At 15 on the default curve, 0.708 and
    // 0.501 give about 0.605. Two points at one distance form a step and take the farther volume
    // instead of dividing by zero.
    v = x1 == x0 ? v1 : v0 + (v1 - v0) * (r.distance - x0) / (x1 - x0);
  }
  if (v < 0.0f) v = 0.0f;
  // A volume of 0 has no logarithm, so it goes straight to the zero level.
  float level = (v <= 0.0f ? zero : 20.0f * std::log10(v)) + cone;
  bool scaled = level > set.kneeLevel && sys.levelSlope != 1.0f;
  // Only the part above the knee is scaled. With the knee at -12 and a slope of 0.5, a level of -2
  // becomes -7.
  if (level > set.kneeLevel) level = (level - set.kneeLevel) * sys.levelSlope + set.kneeLevel;
  // Unscaled and without cone attenuation the gain is the curve's own.
  if (level <= zero)
    r.gain = 0.0f;
  else
    r.gain = !scaled && cone == 0.0f ? v : std::pow(10.0f, level / 20.0f);
  r.level = level < zero ? zero : level;
  return r;
}

bool SameVec(const float* a, const float* b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }
bool IsZero(const float* a) { return a[0] == 0.0f && a[1] == 0.0f && a[2] == 0.0f; }

uint32_t CheckListener(const WoSound3DListener& l, const WoSound3DSource& s) {
  if (IsZero(l.front)) return kWoSound3DNoFront;
  if (IsZero(l.up)) return kWoSoundFailed;
  // Catches only identical vectors. Parallel vectors of different lengths pass here and show up as
  // NaN axes in Calc.
  if (SameVec(l.front, l.up)) return kWoSoundFailed;
  if (HasNaN3(l.position) || HasNaN3(l.velocity) || HasNaN3(l.front) || HasNaN3(l.up) || HasNaN3(s.position) ||
      HasNaN3(s.velocity))
    return kWoSoundFailed;
  return 0;
}

// Turns listener coordinates into degrees for the panner. Negative z is ahead and positive x is
// the right side: x = 1 with z = -1 gives 45, and x = 1 with z = 1 gives 135. Straight behind is
// -180, and a source at the listener gives 0.
float Azimuth(float x, float z) {
  float a;
  if (z > 0.0f)
    a = x > 0.0f ? kPi - std::atan(x / z) : -std::atan(x / z) - kPi;
  else if (z == 0.0f)
    a = x > 0.0f ? kPi / 2 : (x < 0.0f ? -kPi / 2 : 0.0f);
  else
    a = x == 0.0f ? 0.0f : -std::atan(x / z);
  return a * kRadToDeg;
}

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// Checks the input, places the source on the listener's axes, takes gain and distance from
// Distance, and then fills in the pan rows, the curve columns and the pitch. Errors found before
// the result is cleared leave out untouched.
uint32_t Calc(int32_t channels, const WoSound3DListener* listener, const WoSound3DSource* source, int32_t set,
              float width, float panDepth, float centreMix, WoSound3DResult* out) {
  if (!gSystem) return kWoSound3DNoSystem;
  if (!listener || !source || !out) return kWoSoundFailed;
  if (channels != 1 && channels != 2 && channels != 4 && channels != 6 && channels != 8) return kWoSound3DBadChannels;
  const WoSound3DListener& l = *listener;
  const WoSound3DSource& s = *source;
  if (uint32_t r = CheckListener(l, s); r != 0) return r;
  if (BadSet(set)) return kWoSound3DBadSet;
  const WoSound3DSystem& sys = *gSystem;
  const WoSound3DParamSet& ps = sys.sets[set];
  Vec3 eye = V(l.position);
  // Points away from the front, which is why a source ahead has a negative lz.
  Vec3 zAxis = Normalize(Sub(eye, Vec3{eye.x + l.front[0], eye.y + l.front[1], eye.z + l.front[2]}));
  Vec3 xAxis = Normalize(Cross(V(l.up), zAxis));
  Vec3 rel = Sub(V(s.position), eye);
  // Height along the up axis is left out of the azimuth but still counts in the distance.
  float lx = Dot(xAxis, rel), lz = Dot(zAxis, rel);
  // Reached when up is parallel to the front and the x axis has no length.
  if (std::isnan(lx) || std::isnan(lz)) return kWoSoundFailed;
  DistancePart d = Distance(sys, l.position, s, ps);
  WoSound3DResult& r = *out;
  std::memset(&r, 0, sizeof r);
  r.gain = d.gain;
  r.level = d.level;
  r.pitchRatio = 1.0f;
  // A silent source skips panning and Doppler: the gain rows stay zero and the pitch ratio stays
  // 1.
  if (d.gain <= 0.0f) {
    r.send = -90.0f;
    return 0;
  }
  float az = Azimuth(lx, lz);
  if (std::isnan(az)) return kWoSoundFailed;
  // The sign of panDistance chooses how depth follows distance. At distance 1, a value of 4 gives
  // 0.25 and grows to 1 at 4 and beyond, while -4 gives 0.75 and falls to 0 at 4. Zero takes the
  // caller's depth, which may be negative to mirror front and back.
  float p = ps.panDistance, w;
  if (p > 0.0f)
    w = d.distance / p;
  else if (p < 0.0f)
    w = d.distance < -p ? 1.0f - d.distance / -p : 0.0f;
  else
    w = panDepth;
  w = w < -1.0f ? -1.0f : (w > 1.0f ? 1.0f : w);
  if (channels == 1) {
    woSoundPan(az, w, centreMix, r.gains[0]);
    for (int row = 1; row < 6; ++row) std::memcpy(r.gains[row], r.gains[0], sizeof r.gains[0]);
  } else if (channels == 2) {
    // Only rows 0 and 1 are written; the others keep the zeros from the clearing above.
    woSoundPan(az - 30.0f - width, w, centreMix, r.gains[0]);
    woSoundPan(az + 30.0f + width, w, centreMix, r.gains[1]);
  } else {
    static const float kOffsets[6] = {-30, 30, 0, 0, -110, 110};
    // Layouts of 4, 6 and 8 channels all use these six rows.
    for (int row = 0; row < 6; ++row) woSoundPan(az + kOffsets[row], w, centreMix, r.gains[row]);
    // The LFE row was panned like the centre and is emptied here, so that it keeps only the LFE
    // gain set below.
    for (float& v : r.gains[3]) v = 0.0f;
  }
  r.azimuth = az;
  // The curve columns at the distance.
  const WoSound3DPoint* a = &ps.points[d.k == 0 ? 0 : (d.k == 10 ? 9 : d.k - 1)];
  // Outside the curve both ends are the same point and t is 0, so the values of the first or last
  // point hold.
  const WoSound3DPoint* b = a;
  float t = 0.0f;
  if (d.k > 0 && d.k < 10) {
    b = &ps.points[d.k];
    // At 7.5 on the default curve, between 5 and 10, t is 0.5 and the low-pass value is 0.85.
    t = b->distance == a->distance ? 1.0f : (d.distance - a->distance) / (b->distance - a->distance);
  }
  float lfe = Lerp(a->lfe, b->lfe, t);
  // Has to follow the panning, which clears this column in the rows it writes.
  for (int row = 0; row < 6; ++row) r.gains[row][3] = lfe;
  r.send = Lerp(a->send, b->send, t);
  r.lowPassLimit = Lerp(a->lowPass, b->lowPass, t);
  r.highPassLimit = Lerp(a->highPass, b->highPass, t);
  r.priorityFactor = Lerp(a->priority, b->priority, t);
  // Doppler.
  Vec3 v = Sub(V(s.velocity), V(l.velocity));
  Vec3 u = Sub(V(s.position), V(l.position));
  float vl = std::sqrt(Dot(v, v)), ul = std::sqrt(Dot(u, u));
  float ratio = 1.0f;
  // Without relative motion, or with both at one place, there is no direction to divide by and the
  // pitch stays 1.
  if (vl > 0.0f && ul > 0.0f) {
    float c = Dot(Vec3{v.x / vl, v.y / vl, v.z / vl}, Vec3{u.x / ul, u.y / ul, u.z / ul});
    // Rounding can push the cosine of two unit vectors slightly past 1.
    c = c < -1.0f ? -1.0f : (c > 1.0f ? 1.0f : c);
    // Velocities are distances moved per update, so the speed of sound is converted to the same
    // step. With the defaults it is 340 * 0.016 = 5.44, and a source moving straight away by 0.544
    // per update gets 1 - 0.1 = 0.9. An approaching source has a negative cosine and a ratio above
    // 1.
    ratio = 1.0f - vl * sys.dopplerFactor * c / (sys.distanceScale * sys.soundSpeed * sys.updateInterval * 0.001f);
  }
  if (ratio > sys.maxPitchRatio) ratio = sys.maxPitchRatio;
  // With the default limit of 2 the ratio stays within 0.5 to 2. A source receding faster than
  // sound, whose ratio would be negative, also ends at the lower bound.
  if (ratio < 1.0f / sys.maxPitchRatio) ratio = 1.0f / sys.maxPitchRatio;
  r.pitchRatio = ratio;

  return 0;
}

// The columns of the sets.
enum Column { kDistance, kVolume, kSend, kLfe, kLowPass, kHighPass, kPriority };
// Returns a reference so that reading and writing a column share one mapping.
float& Cell(WoSound3DPoint& p, Column c) {
  switch (c) {
    case kDistance: return p.distance;
    case kVolume: return p.volume;
    case kSend: return p.send;
    case kLfe: return p.lfe;
    case kLowPass: return p.lowPass;
    case kHighPass: return p.highPass;
    default: return p.priority;
  }
}

// The null code is a parameter because some columns report a null pointer with a code of their
// own. The offset turns the stored form into the caller's form.
uint32_t GetColumn(int32_t set, float* out, Column c, uint32_t nullCode, float offset) {
  if (!gSystem) return kWoSound3DNoSystem;
  if (BadSet(set)) return kWoSound3DBadSet;
  if (!out) return nullCode;
  for (int i = 0; i < kWoSound3DPoints; ++i) out[i] = Cell(gSystem->sets[set].points[i], c) + offset;
  return 0;
}

uint32_t SetColumn(int32_t set, const float* in, Column c, uint32_t nullCode, float offset) {
  if (!gSystem) return kWoSound3DNoSystem;
  if (BadSet(set)) return kWoSound3DBadSet;
  if (!in) return nullCode;
  for (int i = 0; i < kWoSound3DPoints; ++i) Cell(gSystem->sets[set].points[i], c) = in[i] + offset;
  return 0;
}

// A result of 0 can mean a missing system, a bad set or a stored 0.
float GetValue(int32_t set, float WoSound3DParamSet::*field) {
  if (!gSystem || BadSet(set)) return 0.0f;
  return gSystem->sets[set].*field;
}
uint32_t SetValue(int32_t set, float WoSound3DParamSet::*field, float v) {
  if (!gSystem) return kWoSound3DNoSystem;
  if (BadSet(set)) return kWoSound3DBadSet;
  gSystem->sets[set].*field = v;
  return 0;
}

}  // namespace

namespace sound::library {

base::Status CheckSound3DBlock(base::ByteView block) {
  if (block.size() < kWoSound3DHeaderBytes) return base::Error::At("3D block shorter than its 32-byte header", 0);
  const uint8_t* b = block.data();
  int32_t count = int32_t(base::LoadU32LE(b + 8));
  uint32_t stride = base::LoadU32LE(b + 12);
  // A block without sets is valid, and its set distance is not looked at.
  if (count <= 0) return {};
  if (stride < kWoSound3DSetBytes) return base::Error::At("3D block: set distance below 304", 12);
  // The last set needs only its own 304 bytes, not a full stride: two sets at a stride of 320 need
  // 32 + 320 + 304 = 656 bytes. The 64-bit arithmetic keeps large counts and strides from
  // wrapping.
  uint64_t need = kWoSound3DHeaderBytes + uint64_t(count - 1) * stride + kWoSound3DSetBytes;
  if (need > block.size()) return base::Error::At("3D block: announced sets reach past the block", 8);
  return {};
}

}  // namespace sound::library

uint32_t woSound3DInit(const void* block, size_t size) {
  if (gSystem) return kWoSound3DExists;
  void* p = woSoundGetAllocator()(sizeof(WoSound3DSystem));
  if (!p) return kWoSoundFailed;
  // Built in memory from the library's allocator, so woSound3DTerm has to run the destructor and
  // call the matching free function itself.
  gSystem = new (p) WoSound3DSystem();
  SetDefaults(*gSystem);
  // The system already exists with its defaults here. An error from the block is returned, but the
  // system stays up and a second call reports that it exists.
  return woSound3DLoadConfig(block, size);
}

uint32_t woSound3DTerm() {
  if (!gSystem) return kWoSound3DNoSystem;
  gSystem->~WoSound3DSystem();
  woSoundGetFree()(gSystem);
  gSystem = nullptr;
  return 0;
}

bool woSound3DExists() { return gSystem != nullptr; }

uint32_t woSound3DLoadConfig(const void* block, size_t size) {
  if (!gSystem) return kWoSound3DNoSystem;
  if (!block) return kWoSound3DNoBlock;
  const uint8_t* b = static_cast<const uint8_t*>(block);
  // The version and kind bytes up to offset 6 are read before the full check, so they must be
  // present.
  if (size < 8) return kWoSound3DNoBlock;
  if (b[5] != 2 || b[6] != 3) return kWoSound3DBadVersion;
  if (b[4] != 1) return kWoSound3DBadKind;
  // Checks all announced sets before anything is changed, including those past the limit that the
  // loop skips.
  if (!sound::library::CheckSound3DBlock(base::ByteView(block, size))) return kWoSound3DNoBlock;
  // The setters keep their own limits and their results are not used, so a header value out of
  // range leaves the earlier setting in place.
  woSound3DSetDistanceScale(base::LoadF32LE(b + 16));
  woSound3DSetSoundSpeed(base::LoadF32LE(b + 20));
  woSound3DSetMaxPitchRatio(base::LoadF32LE(b + 24));
  woSound3DSetLevelSlope(base::LoadF32LE(b + 28));
  int32_t count = int32_t(base::LoadU32LE(b + 8));
  uint32_t stride = base::LoadU32LE(b + 12);
  // Sets that the block does not contain keep their present values.
  for (int32_t i = 0; i < count && i < kWoSound3DSets; ++i) {
    const uint8_t* s = b + kWoSound3DHeaderBytes + size_t(i) * stride;
    WoSound3DParamSet& set = gSystem->sets[i];
    for (int k = 0; k < kWoSound3DPoints; ++k) {
      // A point is seven little-endian floats, 28 bytes, with volume, send and LFE in dB. Ten
      // points take 280 bytes, and the six floats after them complete the 304.
      const uint8_t* q = s + 28 * k;
      auto f = [q](int n) { return base::LoadF32LE(q + 4 * n); };
      set.points[k] = Stored(f(0), f(1), f(2), f(3), f(4), f(5), f(6));
    }
    const uint8_t* v = s + 280;
    set.panDistance = base::LoadF32LE(v);
    set.coneInner = base::LoadF32LE(v + 4);
    set.coneOuter = base::LoadF32LE(v + 8);
    set.coneOuterLevel = base::LoadF32LE(v + 12);
    set.coneOffset = base::LoadF32LE(v + 16);
    set.kneeLevel = base::LoadF32LE(v + 20);
  }
  return 0;
}

uint32_t woSound3DSetDistanceScale(float v) {
  if (!gSystem) return kWoSound3DNoSystem;
  // Written as a negation so that NaN is refused too. The scale must be positive because distances
  // and the Doppler step are divided by it.
  if (!(v > 0.0f)) return kWoSound3DBadScale;
  gSystem->distanceScale = v;
  return 0;
}
float woSound3DGetDistanceScale() { return gSystem ? gSystem->distanceScale : 0.0f; }
uint32_t woSound3DSetSoundSpeed(float v) {
  if (!gSystem) return kWoSound3DNoSystem;
  if (!(v > 0.0f)) return kWoSound3DBadSpeed;
  gSystem->soundSpeed = v;
  return 0;
}
float woSound3DGetSoundSpeed() { return gSystem ? gSystem->soundSpeed : 0.0f; }
uint32_t woSound3DSetMaxPitchRatio(float v) {
  if (!gSystem) return kWoSound3DNoSystem;
  // A limit below 1 would put the lower pitch bound above the upper one.
  if (!(v >= 1.0f && v <= 99.0f)) return kWoSound3DBadPitchRatio;
  gSystem->maxPitchRatio = v;
  return 0;
}
float woSound3DGetMaxPitchRatio() { return gSystem ? gSystem->maxPitchRatio : 0.0f; }
uint32_t woSound3DSetLevelSlope(float v) {
  if (!gSystem) return kWoSound3DNoSystem;
  // A slope of 0 holds levels above the knee at the knee itself.
  if (!(v >= 0.0f && v <= 9.9f)) return kWoSound3DBadSlope;
  gSystem->levelSlope = v;
  return 0;
}
float woSound3DGetLevelSlope() { return gSystem ? gSystem->levelSlope : 0.0f; }
uint32_t woSound3DSetUpdateInterval(float ms) {
  if (!gSystem) return kWoSound3DNoSystem;
  if (!(ms > 0.0f)) return kWoSoundFailed;
  gSystem->updateInterval = ms;
  return 0;
}

int32_t woSound3DGetCurvePointCount() { return kWoSound3DPoints; }

uint32_t woSound3DGetParamSet(int32_t set, WoSound3DParamSet* out) {
  if (!gSystem) return kWoSound3DNoSystem;
  if (BadSet(set)) return kWoSound3DBadSet;
  if (!out) return kWoSoundFailed;
  *out = gSystem->sets[set];
  return 0;
}
// Takes the stored form as it is: linear volume and LFE, and the send shifted by 90. The
// configuration block gives these in dB.
uint32_t woSound3DSetParamSet(int32_t set, const WoSound3DParamSet* in) {
  if (!gSystem) return kWoSound3DNoSystem;
  if (BadSet(set)) return kWoSound3DBadSet;
  if (!in) return kWoSoundFailed;
  gSystem->sets[set] = *in;
  return 0;
}

uint32_t woSound3DGetCurveDistances(int32_t s, float* o) {
  return GetColumn(s, o, kDistance, kWoSound3DNoDistances, 0);
}
uint32_t woSound3DSetCurveDistances(int32_t s, const float* i) {
  return SetColumn(s, i, kDistance, kWoSound3DNoDistances, 0);
}
uint32_t woSound3DGetCurveVolumes(int32_t s, float* o) { return GetColumn(s, o, kVolume, kWoSound3DNoVolumes, 0); }
// Volumes are passed as linear gains with no conversion from dB.
uint32_t woSound3DSetCurveVolumes(int32_t s, const float* i) {
  return SetColumn(s, i, kVolume, kWoSound3DNoVolumes, 0);
}
// The offset takes the stored shift off again, so callers read and write the send in dB.
uint32_t woSound3DGetCurveSends(int32_t s, float* o) { return GetColumn(s, o, kSend, kWoSoundFailed, -90.0f); }
uint32_t woSound3DSetCurveSends(int32_t s, const float* i) { return SetColumn(s, i, kSend, kWoSoundFailed, 90.0f); }
uint32_t woSound3DGetCurveLfe(int32_t s, float* o) { return GetColumn(s, o, kLfe, kWoSoundFailed, 0); }
uint32_t woSound3DSetCurveLfe(int32_t s, const float* i) { return SetColumn(s, i, kLfe, kWoSoundFailed, 0); }
uint32_t woSound3DGetCurveLowPass(int32_t s, float* o) { return GetColumn(s, o, kLowPass, kWoSoundFailed, 0); }
uint32_t woSound3DSetCurveLowPass(int32_t s, const float* i) { return SetColumn(s, i, kLowPass, kWoSoundFailed, 0); }
uint32_t woSound3DGetCurveHighPass(int32_t s, float* o) { return GetColumn(s, o, kHighPass, kWoSoundFailed, 0); }
uint32_t woSound3DSetCurveHighPass(int32_t s, const float* i) { return SetColumn(s, i, kHighPass, kWoSoundFailed, 0); }
uint32_t woSound3DGetCurvePriority(int32_t s, float* o) { return GetColumn(s, o, kPriority, kWoSoundFailed, 0); }
uint32_t woSound3DSetCurvePriority(int32_t s, const float* i) { return SetColumn(s, i, kPriority, kWoSoundFailed, 0); }

float woSound3DGetPanDistance(int32_t s) { return GetValue(s, &WoSound3DParamSet::panDistance); }
float woSound3DGetConeInner(int32_t s) { return GetValue(s, &WoSound3DParamSet::coneInner); }
float woSound3DGetConeOuter(int32_t s) { return GetValue(s, &WoSound3DParamSet::coneOuter); }
float woSound3DGetConeOuterLevel(int32_t s) { return GetValue(s, &WoSound3DParamSet::coneOuterLevel); }
float woSound3DGetConeOffset(int32_t s) { return GetValue(s, &WoSound3DParamSet::coneOffset); }
float woSound3DGetKneeLevel(int32_t s) { return GetValue(s, &WoSound3DParamSet::kneeLevel); }
uint32_t woSound3DSetPanDistance(int32_t s, float v) { return SetValue(s, &WoSound3DParamSet::panDistance, v); }
uint32_t woSound3DSetConeInner(int32_t s, float v) { return SetValue(s, &WoSound3DParamSet::coneInner, v); }
uint32_t woSound3DSetConeOuter(int32_t s, float v) { return SetValue(s, &WoSound3DParamSet::coneOuter, v); }
uint32_t woSound3DSetConeOuterLevel(int32_t s, float v) { return SetValue(s, &WoSound3DParamSet::coneOuterLevel, v); }
uint32_t woSound3DSetConeOffset(int32_t s, float v) { return SetValue(s, &WoSound3DParamSet::coneOffset, v); }
uint32_t woSound3DSetKneeLevel(int32_t s, float v) { return SetValue(s, &WoSound3DParamSet::kneeLevel, v); }

uint32_t woSound3DCalc(const WoSound3DListener* l, const WoSound3DSource* s, int32_t set, float panDepth,
                       float centreMix, WoSound3DResult* out) {
  return Calc(1, l, s, set, 0.0f, panDepth, centreMix, out);
}

uint32_t woSound3DCalcChannels(int32_t channels, const WoSound3DListener* l, const WoSound3DSource* s, int32_t set,
                               float width, float panDepth, float centreMix, WoSound3DResult* out) {
  return Calc(channels, l, s, set, width, panDepth, centreMix, out);
}

namespace {
// Uses only the listener's position, so gain and level can be had without a valid front or up
// vector.
uint32_t GainPart(const WoSound3DListener* l, const WoSound3DSource* s, int32_t set, DistancePart* out) {
  if (!gSystem) return kWoSound3DNoSystem;
  if (!l) return kWoSound3DNoListener;
  if (!s) return kWoSound3DNoPosition;
  if (BadSet(set)) return kWoSound3DBadSet;
  *out = Distance(*gSystem, l->position, *s, gSystem->sets[set]);
  return 0;
}
}  // namespace

uint32_t woSound3DGetGain(const WoSound3DListener* l, const WoSound3DSource* s, int32_t set, float* out) {
  if (!out) return kWoSoundFailed;
  DistancePart d;
  if (uint32_t r = GainPart(l, s, set, &d); r != 0) return r;
  *out = d.gain;
  return 0;
}

uint32_t woSound3DGetLevel(const WoSound3DListener* l, const WoSound3DSource* s, int32_t set, float* out) {
  if (!out) return kWoSoundFailed;
  DistancePart d;
  if (uint32_t r = GainPart(l, s, set, &d); r != 0) return r;
  *out = d.level;
  return 0;
}

// Gives the angle between the source's facing and the direction from source to listener: 0 when it
// faces the listener, 180 when it faces away. No system is needed.
uint32_t woSound3DConeAngle(const float* lp, const float* sp, const float* facing, float* out) {
  if (!out || !lp || !sp || !facing) return kWoSoundFailed;
  if (HasNaN3(lp) || HasNaN3(sp) || HasNaN3(facing)) return kWoSoundFailed;
  // At the same position there is no direction to normalize, so the listener counts as straight
  // ahead.
  if (SameVec(lp, sp)) {
    *out = 0.0f;
    return 0;
  }
  Vec3 a = woSoundVecNormalize(V(facing));
  Vec3 b = woSoundVecNormalize(woSoundVecSub(V(lp), V(sp)));
  float c = woSoundVecDot(a, b);
  // Rounding past 1 would make acos return NaN.
  c = c < -1.0f ? -1.0f : (c > 1.0f ? 1.0f : c);
  *out = std::acos(c) * kRadToDeg;
  return 0;
}

// Projects p onto the segment from a to b and holds the result between the ends. With a at the
// origin, b at (10, 0, 0) and p at (3, 4, 0), t is 30 / 100 = 0.3 and the nearest point is (3, 0,
// 0).
uint32_t woSound3DNearestOnLine(const float* p, const float* a, const float* b, float* out) {
  if (!gSystem) return kWoSound3DNoSystem;
  if (!a || !b) return kWoSound3DNoPosition;
  if (!p) return kWoSound3DNoListener;
  if (!out) return kWoSoundFailed;
  Vec3 ab = woSoundVecSub(V(b), V(a));
  float len2 = woSoundVecDot(ab, ab);
  float t = 0.0f;
  // When a and b coincide, t stays 0 and the answer is a.
  if (len2 > 0.0f) t = woSoundVecDot(ab, woSoundVecSub(V(p), V(a))) / len2;
  if (!(t > 0.0f)) t = 0.0f;
  if (t > 1.0f) t = 1.0f;
  out[0] = a[0] + t * ab.x;
  out[1] = a[1] + t * ab.y;
  out[2] = a[2] + t * ab.z;
  return 0;
}

// For the points of that example the distance is 4. Errors from woSound3DNearestOnLine, a missing
// system among them, are passed on and out is not written.
uint32_t woSound3DLineDistance(const float* p, const float* a, const float* b, float* out) {
  if (!out) return kWoSound3DNoOut;
  float q[3];
  if (uint32_t r = woSound3DNearestOnLine(p, a, b, q); r != 0) return r;
  Vec3 d = woSoundVecSub(V(p), V(q));
  *out = woSoundVecLength(d);
  return 0;
}
