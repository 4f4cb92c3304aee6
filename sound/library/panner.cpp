// The speaker panner: sectors between the four corner speakers, a sine law
// across the sector's pair, the far pair weighted by the pan depth, rear
// fold-down for layouts without rear speakers and the centre speaker.
#include "sound/library/panner.h"

#include <cmath>
#include <cstring>

#include "sound/library/sound_library.h"
#include "sound/library/sound_util.h"

namespace {

// The angle tables, the integer tables and the six output gains share this index order, so a
// changed value here moves a column in all of them.
enum Speaker { kFL = 0, kFR, kC, kLFE, kSL, kSR };
// Two speakers at this gain carry a total power of 1.
constexpr float kHalf = 0.70710677f;
constexpr int kModes = 10;

// Each mode has two tables: layoutInt decides by exact comparison whether the layout is mono or
// folded, and layout holds the wrapped degrees. Panning takes its angles from angles and mid,
// copies that change only through SetCurrent.
struct Panner {
  float angles[6];
  float mid[4];  // front, right, rear, left
  float layout[kModes][6];
  int32_t layoutInt[kModes][6];
  int32_t current = 0;
  Panner() { Reset(); }

  void Reset() {
    for (int m = 0; m < kModes; ++m) {
      const int32_t ints[6] = {-30, 30, 0, 0, -110, 110};
      for (int s = 0; s < 6; ++s) {
        layoutInt[m][s] = ints[s];
        layout[m][s] = woSoundWrap360(float(ints[s]));
      }
    }
    current = 0;
    SetCurrent(layout[0]);
  }
  void SetCurrent(const float a[6]) {
    std::memcpy(angles, a, sizeof angles);
    float fl = angles[kFL], fr = angles[kFR], sl = angles[kSL], sr = angles[kSR];
    // The front sector crosses 0, so FR gets a full turn first: 330 and 30 give 330 + 60 / 2 =
    // 360, which wraps to 0.
    mid[0] = woSoundWrap360(fl + (fr + 360.0f - fl) / 2.0f);
    mid[1] = woSoundWrap360(fr + (sr - fr) / 2.0f);
    mid[2] = woSoundWrap360(sr + (sl - sr) / 2.0f);
    mid[3] = woSoundWrap360(sl + (fl - sl) / 2.0f);
  }
  // Rear speakers standing where the front ones stand take their angles.
  void CopyFolded(int m) {
    if (layoutInt[m][kSL] == layoutInt[m][kFL]) layout[m][kSL] = layout[m][kFL];
    if (layoutInt[m][kSR] == layoutInt[m][kFR]) layout[m][kSR] = layout[m][kFR];
  }
};

Panner& ThePanner() {
  static Panner p;
  return p;
}

bool BadMode(int32_t mode) { return mode < 0 || mode >= kModes; }

// The order of the tests matters. FL is tested before SL, or a direction of 340 would land in
// sector 3 instead of the front. With the rear angles equal to the front ones, sectors 1 and 3 are
// empty and the whole back is sector 2.
int SectorOf(const Panner& p, float f) {
  if (f <= p.angles[kFR]) return 0;
  if (f < p.angles[kSR]) return 1;
  if (f >= p.angles[kFL]) return 0;
  if (f > p.angles[kSL]) return 3;
  return 2;
}

// sin and cos of x·π/2 with the ends exact.
void NearFar(float m, float* n, float* f) {
  if (m >= 1.0f) {
    *n = 1.0f, *f = 0.0f;
  } else if (m <= 0.0f) {
    *n = 0.0f, *f = 1.0f;
  } else {
    *n = std::sin(m * float(M_PI) / 2.0f);
    *f = std::sqrt(1.0f - *n * *n);
  }
}

// Folds a rear gain into its front one by power.
void Fold(float* front, float* rear) {
  float lf = woSoundGainToDb(*front);
  float ls = woSoundGainToDb(*rear) + woSoundGetDownmixRearVolOffset();
  // Holds a quiet rear at the zero level after the offset has lowered it further.
  if (ls < woSoundGetZeroLevel()) ls = woSoundGetZeroLevel();
  *front = woSoundDbToGain(woSoundDbAdd(lf, ls));
  *rear = 0.0f;
}

}  // namespace

uint32_t woSoundPan(float azimuth, float w, float c, float* out) {
  const Panner& p = ThePanner();
  const int32_t* ints = p.layoutInt[p.current];
  for (int i = 0; i < 6; ++i) out[i] = 0.0f;
  // A mono layout ignores direction, depth and centre mix, and returns before the angles are used.
  if (ints[kFL] == 0 && ints[kFR] == 0) {
    out[kFL] = out[kFR] = kHalf;
    return 0;
  }
  float e = woSoundWrap360(azimuth);
  if (w < 0.0f) {
    w = -w;
    // Mirrors front to back and keeps the side: 20 becomes 160, and 340 becomes 200.
    e = e > 180.0f ? 540.0f - e : 180.0f - e;
  }
  int s = SectorOf(p, woSoundWrap360(e));
  float h = p.mid[s];
  if (e > 180.0f && h < 180.0f) h += 360.0f;
  // A smaller depth pulls the direction towards the middle of its sector. At azimuth 20 and depth
  // 0.5 the middle is 0, so l is 20 - 10 = 10; at depth 0 the pair gets equal gains.
  float l = woSoundWrap360(e + (1.0f - w) * woSoundWrap180(h - e));
  float n, f;
  // Depth 1 gives the near pair everything, and depth 0 gives both pairs 0.7071 each.
  NearFar(0.5f + 0.5f * w, &n, &f);
  static const int kPairs[4][2] = {{kFL, kFR}, {kFR, kSR}, {kSR, kSL}, {kSL, kFL}};
  // Each entry is the speaker opposite the same entry of kPairs, so the far pair repeats the
  // balance of the near one.
  static const int kFar[4][2] = {{kSL, kSR}, {kFL, kSL}, {kFR, kFL}, {kSR, kFR}};
  float p1 = p.angles[kPairs[s][0]], p2 = p.angles[kPairs[s][1]];
  float width = woSoundWrap360(p2 - p1);
  float g1 = 0.0f, g2 = 0.0f;
  // Two speakers at the same angle leave no width to divide by, and their gains stay 0.
  if (width != 0.0f) {
    // A speaker gets its full gain when l stands on it and none at the other end. For the front
    // pair at l = 0, both ratios are (60 - 30) / 60 = 0.5.
    g1 = woSoundSineLaw((width - woSoundWrap360(l - p1)) / width);
    g2 = woSoundSineLaw((width - woSoundWrap360(p2 - l)) / width);
  }
  out[kPairs[s][0]] += g1 * n;
  out[kPairs[s][1]] += g2 * n;
  out[kFar[s][0]] += g1 * f;
  out[kFar[s][1]] += g2 * f;
  if (ints[kSL] == ints[kFL]) Fold(&out[kFL], &out[kSL]);
  if (ints[kSR] == ints[kFR]) Fold(&out[kFR], &out[kSR]);
  if (ints[kSL] != ints[kFL] && c > 0.0f && s == 0) {
    float a, b;
    NearFar(c, &a, &b);
    float az = woSoundWrap360(azimuth), fr = p.angles[kFR], fl = p.angles[kFL];
    float gl = 0, gr = 0, gc;
    if (az <= fr) {
      gr = a * woSoundSineLaw(az / fr);
      gc = a * woSoundSineLaw((fr - az) / fr);
    } else {
      gl = a * woSoundSineLaw((360.0f - az) / (360.0f - fl));
      gc = a * woSoundSineLaw((az - fl) / (360.0f - fl));
    }
    // The centre mix fades the front pair by b and adds its own share by power. At azimuth 0 with
    // c = 1, b is 0 and the centre carries the whole front.
    out[kFL] = std::sqrt((b * out[kFL]) * (b * out[kFL]) + gl * gl);
    out[kFR] = std::sqrt((b * out[kFR]) * (b * out[kFR]) + gr * gr);
    out[kC] = gc;
  }
  for (int i = 0; i < 6; ++i)
    if (out[i] < 0.0f) out[i] = 0.0f;
  return 0;
}

// Needs room for 36 floats. The two channels fill the first two rows and the other rows stay
// silent. The 30 degrees are fixed and do not follow the layout.
uint32_t woSoundPanStereo(float azimuth, float width, float depth, float c, float* out) {
  for (int i = 0; i < 36; ++i) out[i] = 0.0f;
  woSoundPan(azimuth - 30.0f - width, depth, c, out);
  woSoundPan(azimuth + 30.0f + width, depth, c, out + 6);
  return 0;
}

uint32_t woSoundPanMulti(float azimuth, float depth, float c, float* out) {
  static const float kOffsets[6] = {-30, 30, 0, 0, -110, 110};
  for (int i = 0; i < 6; ++i) woSoundPan(azimuth + kOffsets[i], depth, c, out + 6 * i);
  // Row 3 is the LFE channel, which was panned like the centre above and must not reach the other
  // speakers.
  for (int i = 0; i < 6; ++i) out[18 + i] = 0.0f;
  return 0;
}

uint32_t woSoundPanChannels(int32_t channels, float azimuth, float width, float depth, float c, float lfe, float* out) {
  if (channels < 1 || out == nullptr) return 0x80000000u;
  if (channels == 1) {
    woSoundPan(azimuth, depth, c, out);
    for (int r = 1; r < 6; ++r) std::memcpy(out + 6 * r, out, 6 * sizeof(float));
  } else if (channels == 2) {
    woSoundPanStereo(azimuth, width, depth, c, out);
  } else {
    woSoundPanMulti(azimuth, depth, c, out);
  }
  // Comes last because woSoundPan clears the LFE column. All six rows get the gain, even those
  // that are otherwise silent.
  for (int r = 0; r < 6; ++r) out[6 * r + kLFE] = lfe;
  return 0;
}

// Changes only the stored table; the angles in use follow at the next selection. CopyFolded
// compares the integers already stored, so those have to be set first.
uint32_t woSoundSetSpeakerLayout(int32_t mode, float fl, float fr, float c, float sl, float sr) {
  if (BadMode(mode)) return kWoSoundBadLayout;
  Panner& p = ThePanner();
  const float a[6] = {fl, fr, c, 0.0f, sl, sr};
  for (int s = 0; s < 6; ++s) p.layout[mode][s] = woSoundWrap360(a[s]);
  p.CopyFolded(mode);
  return 0;
}

// For the current mode the mono and fold tests see these integers at once, while the angles wait
// for a rebuild and a selection.
uint32_t woSoundSetSpeakerLayoutInt(int32_t mode, int32_t fl, int32_t fr, int32_t c, int32_t sl, int32_t sr) {
  if (BadMode(mode)) return kWoSoundBadLayout;
  const int32_t a[6] = {fl, fr, c, 0, sl, sr};
  std::memcpy(ThePanner().layoutInt[mode], a, sizeof a);
  return 0;
}

uint32_t woSoundRebuildSpeakerLayout(int32_t mode) {
  if (BadMode(mode)) return kWoSoundBadLayout;
  const int32_t* i = ThePanner().layoutInt[mode];
  return woSoundSetSpeakerLayout(mode, float(i[kFL]), float(i[kFR]), float(i[kC]), float(i[kSL]), float(i[kSR]));
}

uint32_t woSoundSetSpeakerAngle(int32_t mode, int32_t speaker, float angle) {
  if (BadMode(mode)) return kWoSoundBadLayout;
  if (speaker < 0 || speaker > 5) return kWoSoundBadSpeaker;
  ThePanner().layout[mode][speaker] = woSoundWrap360(angle);
  // In a folded mode a new front angle carries its rear speaker along, and an angle set on that
  // rear speaker is replaced by the front one.
  ThePanner().CopyFolded(mode);
  return 0;
}

uint32_t woSoundGetSpeakerAngle(int32_t mode, int32_t speaker, float* out) {
  if (BadMode(mode)) return kWoSoundBadLayout;
  if (speaker < 0 || speaker > 5) return kWoSoundBadSpeaker;
  if (out == nullptr) return kWoSoundNoPlace;
  *out = ThePanner().layout[mode][speaker];
  return 0;
}

uint32_t woSoundGetSpeakerLayout(int32_t mode, float* out) {
  if (BadMode(mode)) return kWoSoundBadLayout;
  if (out == nullptr) return kWoSoundNoPlace;
  std::memcpy(out, ThePanner().layout[mode], 6 * sizeof(float));
  return 0;
}

uint32_t woSoundGetSpeakerLayoutInt(int32_t mode, int32_t* out) {
  if (BadMode(mode)) return kWoSoundBadLayout;
  if (out == nullptr) return kWoSoundNoPlace;
  std::memcpy(out, ThePanner().layoutInt[mode], 6 * sizeof(int32_t));
  return 0;
}

uint32_t woSoundSelectSpeakerLayout(int32_t mode) {
  if (BadMode(mode)) return kWoSoundBadLayout;
  Panner& p = ThePanner();
  p.current = mode;
  p.SetCurrent(p.layout[mode]);
  return 0;
}

// Overrides the angles in use without storing them, so the next selection drops them. The mono and
// fold tests still follow the integers of the current mode.
uint32_t woSoundSetSpeakerAngles(float fl, float fr, float c, float sl, float sr) {
  const float a[6] = {woSoundWrap360(fl), woSoundWrap360(fr), woSoundWrap360(c), 0.0f,
                      woSoundWrap360(sl), woSoundWrap360(sr)};
  ThePanner().SetCurrent(a);
  return 0;
}

uint32_t woSoundGetSpeakerAngles(float* out) {
  if (out == nullptr) return kWoSoundNoPlace;
  std::memcpy(out, ThePanner().angles, 6 * sizeof(float));
  return 0;
}

namespace sound::library {
void ResetPanner() { ThePanner().Reset(); }
}  // namespace sound::library
