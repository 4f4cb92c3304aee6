// The library's numeric routines.
#include "sound/library/sound_util.h"

#include <cmath>
#include <cstdlib>

#include "platform/win32/thread.h"
#include "sound/library/sound_library.h"

using sound::library::Mat4;
using sound::library::SoundRandom;
using sound::library::Vec3;

namespace {

// The generator's whole state. Every draw below advances it, so an extra or missing draw shifts
// all later values.
uint32_t gSeed = 0;

float MinLevel() { return woSoundGetZeroLevel(); }

// Negative when mode is 1 and a second draw has its low bit set, or when
// mode is not 1 and the range is negative.
bool NegativeSign(bool rangeNegative, int32_t mode) {
  if (mode == 1) return (woSoundRand() & 1) != 0;
  return rangeNegative;
}

}  // namespace

float woSoundGainToDb(float gain) { return gain > 0.0f ? 20.0f * std::log10(gain) : MinLevel(); }

// Levels at or below the floor become exactly 0. The factor is ln(10)/20, so -6 dB gives
// exp(-0.691), about 0.501.
float woSoundDbToGain(float db) { return db <= MinLevel() ? 0.0f : std::exp(db * 0.115129255f); }

// Adds powers, not amplitudes: -6 and -6 are 0.251 + 0.251 = 0.502, or -2.99 dB. A level at the
// floor counts as silence, so the other one comes back unchanged.
float woSoundDbAdd(float a, float b) {
  float z = MinLevel();
  if (a <= z) return b;
  if (b <= z) return a;
  float sum = std::pow(10.0f, a / 10.0f) + std::pow(10.0f, b / 10.0f);
  return sum > 0.0f ? 10.0f * std::log10(sum) : z;
}

float woSoundLog2(float x) { return std::log(x) * 1.442695f; }
// 1.442695 is 1/ln 2 and an octave is 1200 cents, so ratio 0.5 gives -1200.
float woSoundRatioToCents(float ratio) { return std::log(ratio) * 1.442695f * 12.0f * 100.0f; }
float woSoundCentsToRatio(float cents) { return std::exp(cents * 0.00083333335f * 0.6931472f); }

int32_t woSoundRand() {
  // Unsigned arithmetic wraps modulo 2^32. From seed 0 the state becomes 12345, whose upper half
  // is 0; the next state is 2806079038, giving 42817 & 0x7fff = 10049.
  gSeed = gSeed * 110515245u + 12345u;
  return int32_t((gSeed >> 16) & 0x7fff);
}
void woSoundSrand(uint32_t seed) { gSeed = seed; }
int32_t woSoundRandMax() { return 32767; }

float woSoundRandomFloat(float range, int32_t mode) {
  // No range means no draw, which leaves the sequence where it was. Otherwise the magnitude is
  // drawn first and mode 1 draws the sign second.
  if (range == 0.0f) return 0.0f;
  float r = std::fabs(range) * float(woSoundRand()) / 32767.0f;
  return NegativeSign(range < 0.0f, mode) ? -r : r;
}

int32_t woSoundRandomInt(int32_t range, int32_t mode) {
  if (range == 0) return 0;
  // 64 bits hold the magnitude of even the lowest int32_t. The result is 1 to the magnitude and
  // never 0: a draw of 10049 with range 5 gives 4 + 1 = 5.
  int64_t magnitude = std::llabs(int64_t(range));
  int32_t d = int32_t(woSoundRand() % magnitude + 1);
  return NegativeSign(range < 0, mode) ? -d : d;
}

float woSoundRandomVolume(const SoundRandom& s) {
  return woSoundRandomFloat(s.volumeRangeDb, int32_t((s.flags >> 1) & 1)) + s.baseVolumeDb;
}

float woSoundRandomPitch(int32_t* last, const SoundRandom& s) {
  if (s.pitchRangeCents == 0) return float(s.basePitchCents);
  int32_t r = woSoundRandomInt(s.pitchRangeCents, int32_t(s.flags & 1));
  if (last) {
    // A repeat is halved toward zero instead of drawn again, so 1 becomes 0 and -5 becomes -2. The
    // halved value is what the next call compares with.
    if (r == *last) r /= 2;
    *last = r;
  }
  return float(s.basePitchCents) + float(r);  // no wrap for far-out values
}

float woSoundRandomPan(const SoundRandom& s) {
  return woSoundRandomFloat(s.panRange, int32_t((s.flags >> 2) & 1)) + s.basePan;
}

float woSoundRandomPanDepth(const SoundRandom& s) {
  float d = woSoundRandomFloat(s.panDepthRange, int32_t((s.flags >> 3) & 1)) + s.basePanDepth;
  return d < -1.0f ? -1.0f : (d > 1.0f ? 1.0f : d);
}

float woSoundSumLevels(float randomDb, float playDb, float busDb, float loudOffsetDb, float thresholdDb) {
  float s = randomDb + playDb + busDb;
  return s > thresholdDb ? s + loudOffsetDb : s;
}

float woSoundSumPitch(float randomCents, int32_t playCents, int32_t busCents, float dopplerCents, float scale) {
  float e = float(playCents) + float(busCents) + dopplerCents;
  // A negative scale leaves the sum unscaled. The random part stays outside the scale: (100 + 20 +
  // 30) * 2 + 5 = 305.
  if (!(scale < 0.0f)) e *= scale;
  return e + randomCents;
}

float woSoundSumPan(float a, float b, float c) { return a + b + c; }

float woSoundFadeInFactor(int32_t length, int32_t elapsed) {
  // This test also keeps a zero length out of the division below.
  if (length <= 0 || length < elapsed) return 1.0f;
  return std::fmin(1.0f, float(elapsed) / float(length));
}

float woSoundFadeOutFactor(int32_t length, int32_t elapsed) {
  if (length <= 0 || length < elapsed) return 0.0f;
  return std::fmax(0.0f, 1.0f - float(elapsed) / float(length));
}

uint32_t woSoundMicCurveGain(float azimuth, const float* levels, float offsetDb, float* out) {
  if (levels == nullptr || out == nullptr) return 0x80000000u;
  float d = std::fabs(woSoundWrap180(azimuth));
  int i = int(d / 30.0f);
  float level;
  // The seven levels stand 30 degrees apart from 0 to 180. Index 6 is reached only at 180 itself,
  // where levels[i + 1] would be past the curve. An azimuth of 400 wraps to 40, a third of the way
  // from levels[1] to levels[2].
  if (i >= 6) {
    level = levels[6];
  } else {
    float t = (d - 30.0f * float(i)) / 30.0f;
    level = levels[i] + (levels[i + 1] - levels[i]) * t;
  }
  *out = level + offsetDb;
  return 0;
}

int32_t woSoundChannelsOfFormat(int32_t type, const uint8_t* block, uint32_t size) {
  // Testing pos first keeps size - pos from wrapping below zero.
  auto has = [&](uint32_t pos, uint32_t len) { return block != nullptr && pos <= size && len <= size - pos; };
  switch (type) {
    case 1:
    case 3: return has(2, 2) ? int32_t(block[2] | (block[3] << 8)) : -1;
    case 2:
    case 5: return 1;
    case 6:
      return has(8, 4) ? int32_t(uint32_t(block[8]) | (uint32_t(block[9]) << 8) | (uint32_t(block[10]) << 16) |
                                 (uint32_t(block[11]) << 24))
                       : -1;
    case 7: return has(22, 2) ? int32_t((block[22] << 8) | block[23]) : -1;
    default: return -1;
  }
}

// trunc by an integer conversion where the value fits (the common case,
// and much cheaper than the library call).
static inline float Trunc(float x) { return std::fabs(x) < 1.0e9f ? float(static_cast<int64_t>(x)) : std::trunc(x); }

float woSoundWrap360(float x) {
  // Within one turn either side the formula reduces to these (same results).
  if (x >= 0.0f && x < 360.0f) return x;
  if (x < 0.0f && x > -360.0f) return x + 360.0f;
  // -750 gives trunc(-2.08) = -2 turns, leaving -30, and the next line lifts it to 330.
  float r = x - 360.0f * Trunc(Trunc(x) / 360.0f);
  return r < 0.0f ? r + 360.0f : r;
}

float woSoundWrap180(float x) {
  float r = woSoundWrap360(x);
  return r > 180.0f ? r - 360.0f : r;
}

float woSoundSineLaw(float x) {
  if (x >= 1.0f) return 1.0f;
  if (x <= 0.0f) return 0.0f;
  return std::sin(x * float(M_PI) / 2.0f);
}

float woSoundCosineLaw(float x) {
  if (x >= 1.0f) return 0.0f;
  if (x <= 0.0f) return 1.0f;
  return std::sqrt(1.0f - x * x);
}

Vec3 woSoundVecSub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float woSoundVecDot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 woSoundVecCross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float woSoundVecLength(const Vec3& a) { return std::sqrt(woSoundVecDot(a, a)); }
Vec3 woSoundVecNormalize(const Vec3& a) {
  float l = woSoundVecLength(a);
  return {a.x / l, a.y / l, a.z / l};
}

Mat4 woSoundLookAt(const Vec3& eye, const Vec3& target, const Vec3& up) {
  // z points from the target back to the eye, so points ahead get a negative z. up must not be
  // parallel to it, or the cross product below is zero.
  Vec3 z = woSoundVecNormalize(woSoundVecSub(eye, target));
  Vec3 x = woSoundVecNormalize(woSoundVecCross(up, z));
  Vec3 y = woSoundVecCross(z, x);
  Mat4 m;
  const Vec3 axes[3] = {x, y, z};
  for (int c = 0; c < 3; ++c) {
    m.m[0][c] = axes[c].x;
    m.m[1][c] = axes[c].y;
    m.m[2][c] = axes[c].z;
    m.m[3][c] = -woSoundVecDot(axes[c], eye);
  }
  m.m[3][3] = 1.0f;
  return m;
}

Vec3 woSoundTransformPoint(const Vec3& p, const Mat4& m) {
  const float v[4] = {p.x, p.y, p.z, 1.0f};
  float r[3];
  for (int c = 0; c < 3; ++c) r[c] = v[0] * m.m[0][c] + v[1] * m.m[1][c] + v[2] * m.m[2][c] + v[3] * m.m[3][c];
  return {r[0], r[1], r[2]};
}

bool woSoundHasNaN(float x) { return std::isnan(x); }
bool woSoundHasNaN(const Vec3& v) { return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z); }
bool woSoundHasNaN(const float (&v)[4]) {
  return std::isnan(v[0]) || std::isnan(v[1]) || std::isnan(v[2]) || std::isnan(v[3]);
}

double woSoundExtendedToDouble(const uint8_t b[10]) {
  bool negative = (b[0] & 0x80) != 0;
  int e = ((b[0] & 0x7f) << 8) | b[1];
  uint32_t hi = (uint32_t(b[2]) << 24) | (uint32_t(b[3]) << 16) | (uint32_t(b[4]) << 8) | b[5];
  uint32_t lo = (uint32_t(b[6]) << 24) | (uint32_t(b[7]) << 16) | (uint32_t(b[8]) << 8) | b[9];
  // The bias is 16383 and the top bit of hi weighs 2^31, hence 16414; lo lies 32 bits lower, hence
  // 16446. The largest exponent, infinity or NaN, becomes a finite 1e8.
  double v;
  if (e == 0 && hi == 0 && lo == 0)
    v = 0.0;
  else if (e == 0x7fff)
    v = 1e8;
  else
    v = std::ldexp(double(hi), e - 16414) + std::ldexp(double(lo), e - 16446);
  return negative ? -v : v;
}

void woSoundSleepMicroseconds(int32_t microseconds) {
  // Rounds down to whole milliseconds: 2500 sleeps 2, and less than 1000 returns at once.
  if (microseconds >= 1000) platform::win32::Sleep(uint32_t(microseconds / 1000));
}
