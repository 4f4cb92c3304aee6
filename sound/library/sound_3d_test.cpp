/*
 * Checks the 3D calculation against values worked by hand and against stored reference figures,
 * and the block loader against good and damaged blocks. The 3D system is global state, so the
 * fixture starts it before a test and ends it afterwards; started without a block, it runs on
 * built-in defaults, which many expected numbers rest on. The first test manages the system itself
 * because it has to see the state before the start. Two small helpers place a resting listener at
 * the origin and a source at a chosen point, which keeps the geometry simple enough to work out on
 * paper.
 */
#include "sound/library/sound_3d.h"

#include <gtest/gtest.h>

#include <cmath>

#include "sound/library/anchors/anchors_3d.h"
#include "sound/library/panner.h"
#include "sound/library/sound_library.h"
#include "tools/sound_bank_writer.h"

namespace {

WoSound3DListener Listener() {
  WoSound3DListener l{};
  l.front[2] = 1.0f;  // facing +z, up +y
  l.up[1] = 1.0f;
  l.micCurve = -1;
  return l;
}

// Velocity and cone angle stay 0, so neither Doppler nor cone attenuation shows up unless a test
// sets them.
WoSound3DSource At(float x, float y, float z) {
  WoSound3DSource s{};
  s.position[0] = x, s.position[1] = y, s.position[2] = z;
  return s;
}

struct Sound3D : ::testing::Test {
  // kWoSound3DNoBlock is the wanted answer: the system exists afterwards, with default sets. A
  // system left over from an earlier test would answer kWoSound3DExists and stop the test here.
  void SetUp() override { ASSERT_EQ(woSound3DInit(nullptr, 0), kWoSound3DNoBlock); }
  void TearDown() override { woSound3DTerm(); }
  WoSound3DResult Calc(const WoSound3DSource& s, int32_t channels = 1, float depth = 1.0f) {
    WoSound3DListener l = Listener();
    WoSound3DResult r{};
    EXPECT_EQ(woSound3DCalcChannels(channels, &l, &s, 0, 0.0f, depth, 0.0f, &r), 0u);
    return r;
  }
};

TEST(Sound3DSystem, InitTwiceAndWithoutSystem) {
  WoSound3DListener l = Listener();
  WoSound3DSource s = At(0, 0, 1);
  WoSound3DResult r;
  EXPECT_EQ(woSound3DCalc(&l, &s, 0, 1, 0, &r), kWoSound3DNoSystem);
  // The getter returns a plain float and has no error code to give, so without a system it reads
  // 0.
  EXPECT_EQ(woSound3DGetPanDistance(0), 0.0f);
  EXPECT_EQ(woSound3DInit(nullptr, 0), kWoSound3DNoBlock);  // defaults in place
  EXPECT_EQ(woSound3DGetPanDistance(3), 4.0f);
  EXPECT_EQ(woSound3DGetSoundSpeed(), 340.0f);
  tools::Bytes block = tools::WriteSound3DConfig(tools::DemoSound3DConfig());
  // The demo block holds 1.0 for set 1, so the 4.0 read next shows that the refused second start
  // did not load it. After woSound3DTerm the same block is accepted and the value becomes 1.0.
  EXPECT_EQ(woSound3DInit(block.data(), block.size()), kWoSound3DExists);
  EXPECT_EQ(woSound3DGetPanDistance(1), 4.0f);  // nothing changed
  EXPECT_EQ(woSound3DTerm(), 0u);
  EXPECT_EQ(woSound3DInit(block.data(), block.size()), 0u);
  EXPECT_EQ(woSound3DGetPanDistance(1), 1.0f);
  EXPECT_EQ(woSound3DTerm(), 0u);
}

// With no distance there is no direction to normalise; the expected answer is straight ahead,
// unshifted pitch and full level.
TEST_F(Sound3D, SourceAtTheListener) {
  WoSound3DResult r = Calc(At(0, 0, 0));
  EXPECT_EQ(r.azimuth, 0.0f);
  EXPECT_EQ(r.pitchRatio, 1.0f);
  EXPECT_FLOAT_EQ(r.level, 0.0f);
  EXPECT_FLOAT_EQ(r.gain, 1.0f);
  EXPECT_FLOAT_EQ(r.send, 0.0f);  // -90 dB stored + 90
  EXPECT_FLOAT_EQ(r.lowPassLimit, 1.0f);
}

TEST_F(Sound3D, CurveEndsAndInterpolation) {
  struct Case {
    float distance, level;
  };
  // Beyond the last point: point 9's -70 dB; between 10 and 20: the linear
  // gains interpolated.
  float mid = 20.0f * std::log10(0.5f * (std::pow(10.0f, -3.0f / 20) + std::pow(10.0f, -6.0f / 20)));
  // At 15, halfway between the points at -3 and -6 dB, the gains 0.708 and 0.501 average to 0.605,
  // about -4.37 dB. Averaging the dB values would give -4.5, which the tolerance tells apart.
  for (const Case& c : {Case{2000, -70}, Case{15, mid}, Case{5, 0}}) {
    EXPECT_NEAR(Calc(At(0, 0, c.distance)).level, c.level, 1e-4f) << c.distance;
  }
  // A first point above 0: a nearer source takes point 0's values.
  float distances[10] = {2, 5, 10, 20, 50, 100, 300, 500, 700, 900};
  ASSERT_EQ(woSound3DSetCurveDistances(0, distances), 0u);
  WoSound3DResult r = Calc(At(0, 0, 1));
  EXPECT_FLOAT_EQ(r.level, 0.0f);
  EXPECT_FLOAT_EQ(r.lowPassLimit, 1.0f);
}

TEST_F(Sound3D, PanDistanceZeroTakesTheCallersDepth) {
  ASSERT_EQ(woSound3DSetPanDistance(0, 0.0f), 0u);
  WoSound3DResult r = Calc(At(3, 0, 3), 1, 0.3f);
  float want[6];
  woSoundPan(r.azimuth, 0.3f, 0.0f, want);
  // Column 3 is LFE, which has a curve of its own in the parameter set, so it is not compared with
  // the panner's output.
  for (int c = 0; c < 6; ++c)
    if (c != 3) EXPECT_FLOAT_EQ(r.gains[0][c], want[c]) << c;
  EXPECT_NEAR(r.azimuth, -45.0f, 1e-4f);  // front is +z, x to the left
}

// An angle of 200 degrees folds to 360 - 200 = 160, so both sources must get the same level. 160
// lies 130 degrees into the 150-degree ramp ending at 180, hence 130/150 of -20 dB, about -17.33.
TEST_F(Sound3D, ConeAngleWraps) {
  ASSERT_EQ(woSound3DSetConeOuter(0, 180.0f), 0u);
  ASSERT_EQ(woSound3DSetConeOuterLevel(0, -20.0f), 0u);
  WoSound3DSource a = At(0, 0, 1), b = At(0, 0, 1);
  a.coneAngle = 200.0f;
  b.coneAngle = 160.0f;
  WoSound3DListener l = Listener();
  float la = 0, lb = 0;
  ASSERT_EQ(woSound3DGetLevel(&l, &a, 0, &la), 0u);
  ASSERT_EQ(woSound3DGetLevel(&l, &b, 0, &lb), 0u);
  EXPECT_FLOAT_EQ(la, lb);
  EXPECT_NEAR(la, -130.0f * 20.0f / 150.0f, 1e-4f);
}

TEST_F(Sound3D, BadGeometryAndCounts) {
  WoSound3DListener l = Listener();
  WoSound3DSource s = At(0, 0, 1);
  WoSound3DResult r;
  WoSound3DListener same = l;
  // Front now equals up, so the two no longer span a plane and no sideways axis can be derived
  // from them.
  same.front[1] = 1.0f, same.front[2] = 0.0f;
  EXPECT_EQ(woSound3DCalc(&same, &s, 0, 1, 0, &r), kWoSoundFailed);
  WoSound3DListener noFront = l;
  noFront.front[2] = 0.0f;
  EXPECT_EQ(woSound3DCalc(&noFront, &s, 0, 1, 0, &r), kWoSound3DNoFront);
  WoSound3DSource nan = s;
  nan.velocity[1] = std::nanf("");
  EXPECT_EQ(woSound3DCalc(&l, &nan, 0, 1, 0, &r), kWoSoundFailed);
  // Valid sets run from 0 to 31, so 32 and -1 are the nearest values outside on either side.
  EXPECT_EQ(woSound3DCalc(&l, &s, 32, 1, 0, &r), kWoSound3DBadSet);
  EXPECT_EQ(woSound3DCalc(&l, &s, -1, 1, 0, &r), kWoSound3DBadSet);
  for (int32_t n : {0, 3, 5, 7, 9}) EXPECT_EQ(woSound3DCalcChannels(n, &l, &s, 0, 0, 1, 0, &r), kWoSound3DBadChannels);
  for (int32_t n : {1, 2, 4, 6, 8}) EXPECT_EQ(woSound3DCalcChannels(n, &l, &s, 0, 0, 1, 0, &r), 0u);
}

TEST_F(Sound3D, DopplerAtTheSpeedOfSound) {
  // 340 units/s x 16 ms = 5.44 units per update.
  WoSound3DSource away = At(0, 0, 10), toward = At(0, 0, 10);
  away.velocity[2] = 5.44f;
  toward.velocity[2] = -5.44f;
  EXPECT_FLOAT_EQ(Calc(away).pitchRatio, 0.5f);
  EXPECT_FLOAT_EQ(Calc(toward).pitchRatio, 2.0f);
  away.velocity[2] = 1.36f;  // a quarter: 0.75
  // 1.36 / 5.44 = 0.25, and 1 - 0.25 = 0.75. The textbook ratio for a receding source, 1 / 1.25 =
  // 0.8, would fail here.
  EXPECT_NEAR(Calc(away).pitchRatio, 0.75f, 1e-5f);
}

TEST_F(Sound3D, NearestPointOnALine) {
  const float p[3] = {5, 0, 0};
  struct Case {
    float a[3], b[3], want[3];
  };
  const Case cases[] = {
      {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}},     // zero length: the start
      {{-4, 0, 0}, {0, 0, 0}, {0, 0, 0}},    // past the end
      {{10, 0, 0}, {20, 0, 0}, {10, 0, 0}},  // before the start
      {{0, 2, 0}, {10, 2, 0}, {5, 2, 0}},
  };
  for (const Case& c : cases) {
    float out[3];
    ASSERT_EQ(woSound3DNearestOnLine(p, c.a, c.b, out), 0u);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(out[i], c.want[i]);
  }
  // The fourth line runs from x = 0 to 10 at y = 2; the listener at x = 5 is nearest to (5, 2, 0),
  // 2 units away.
  float d = 0;
  EXPECT_EQ(woSound3DLineDistance(p, cases[3].a, cases[3].b, &d), 0u);
  EXPECT_FLOAT_EQ(d, 2.0f);
  EXPECT_EQ(woSound3DLineDistance(p, cases[3].a, cases[3].b, nullptr), kWoSound3DNoOut);
  // These calls must fail before they write: d is one float, while a found point takes three.
  EXPECT_EQ(woSound3DNearestOnLine(nullptr, cases[3].a, cases[3].b, &d), kWoSound3DNoListener);
  EXPECT_EQ(woSound3DNearestOnLine(p, nullptr, cases[3].b, &d), kWoSound3DNoPosition);
}

// A ring of sources around a tilted, moving listener against numpy.
TEST_F(Sound3D, RingAgainstNumpy) {
  using namespace sound::library::anchors;
  // Position, velocity and both axes come from the reference data, so the figures cover a listener
  // whose axes do not line up with the world's. They belong to the default set 0; changing the
  // defaults means computing them anew.
  WoSound3DListener l{};
  for (int i = 0; i < 3; ++i) {
    l.position[i] = kRingEye[i];
    l.front[i] = kRingFront[i];
    l.up[i] = kRingUp[i];
    l.velocity[i] = kRingListenerVelocity[i];
  }
  l.micCurve = -1;
  for (const RingSource& a : kRing) {
    WoSound3DSource s{};
    for (int i = 0; i < 3; ++i) s.position[i] = a.position[i], s.velocity[i] = a.velocity[i];
    s.coneAngle = a.cone;
    WoSound3DResult r{};
    ASSERT_EQ(woSound3DCalc(&l, &s, 0, 1.0f, 0.0f, &r), 0u);
    EXPECT_NEAR(r.azimuth, a.azimuth, 2e-3f) << a.position[0];
    EXPECT_NEAR(r.level, a.level, 2e-3f) << a.position[0];
    EXPECT_NEAR(r.pitchRatio, a.ratio, 1e-4f) << a.position[0];
  }
}

// ---- the configuration block ----

TEST_F(Sound3D, BlockVersionKindAndDamage) {
  tools::Sound3DConfigDesc d = tools::DemoSound3DConfig();
  // A marker: each refused block carries 9.0 for set 0, so reading 4.0 afterwards shows that no
  // part of it was taken over.
  d.sets[0].panDistance = 9.0f;
  struct Case {
    const char* what;
    uint8_t kind, minor;
    uint32_t distance;
    int32_t announced;
    size_t cut;
    uint32_t code;
  };
  const Case cases[] = {
      {"version 2.4", 1, 4, 304, -1, 0, kWoSound3DBadVersion},
      {"kind 2", 2, 3, 304, -1, 0, kWoSound3DBadKind},
      {"set distance 300", 1, 3, 300, -1, 0, kWoSound3DNoBlock},
      {"33 sets announced", 1, 3, 304, 33, 0, kWoSound3DNoBlock},
      {"one byte short", 1, 3, 304, -1, 1, kWoSound3DNoBlock},
  };
  for (const Case& c : cases) {
    // d is reused for each case, so all four fields are set every time and nothing carries over
    // from the case before.
    d.kind = c.kind, d.minor = c.minor, d.setDistance = c.distance, d.announcedSets = c.announced;
    tools::Bytes b = tools::WriteSound3DConfig(d);
    b.resize(b.size() - c.cut);
    EXPECT_EQ(woSound3DLoadConfig(b.data(), b.size()), c.code) << c.what;
    EXPECT_EQ(woSound3DGetPanDistance(0), 4.0f) << c.what;  // nothing changed
  }
  EXPECT_EQ(woSound3DLoadConfig(nullptr, 0), kWoSound3DNoBlock);
}

TEST_F(Sound3D, BlockLoads) {
  tools::Sound3DConfigDesc d;
  d.sets.assign(40, tools::DefaultSound3DSet());
  // Each set carries its own index, so reading 31 from set 31 shows that the loader steps by the
  // announced 320 bytes and not by 304. The sets past 31 have no place in the table.
  for (size_t i = 0; i < 40; ++i) d.sets[i].coneOffset = float(i);
  d.sets[2].points[4].volumeDb = -90.0f;
  d.sets[2].points[4].sendDb = -33.0f;
  d.setDistance = 320;     // sets with a gap between them
  d.distanceScale = 0.0f;  // refused by the setter: the old scale stays
  d.soundSpeed = 100.0f;
  tools::Bytes b = tools::WriteSound3DConfig(d);
  ASSERT_EQ(woSound3DSetDistanceScale(2.0f), 0u);
  EXPECT_EQ(woSound3DLoadConfig(b.data(), b.size()), 0u);
  EXPECT_EQ(woSound3DGetConeOffset(31), 31.0f);
  EXPECT_EQ(woSound3DGetDistanceScale(), 2.0f);
  EXPECT_EQ(woSound3DGetSoundSpeed(), 100.0f);
  float column[10];
  ASSERT_EQ(woSound3DGetCurveVolumes(2, column), 0u);
  EXPECT_EQ(column[4], 0.0f);  // -90 dB is stored as 0
  ASSERT_EQ(woSound3DGetCurveSends(2, column), 0u);
  EXPECT_FLOAT_EQ(column[4], -33.0f);
  WoSound3DParamSet set;
  ASSERT_EQ(woSound3DGetParamSet(2, &set), 0u);
  // Sends are kept as dB + 90: -33 + 90 = 57. The column getter above converts back to dB, while
  // the whole set is handed out in stored form.
  EXPECT_FLOAT_EQ(set.points[4].send, 57.0f);
  EXPECT_EQ(woSound3DGetCurveVolumes(2, nullptr), kWoSound3DNoVolumes);
  EXPECT_EQ(woSound3DGetCurveDistances(2, nullptr), kWoSound3DNoDistances);
  EXPECT_EQ(woSound3DGetCurveLfe(32, column), kWoSound3DBadSet);
}

// A speed or interval of 0 would make the distance sound covers per update 0, which the Doppler
// calculation measures velocities against.
TEST_F(Sound3D, SettersCheckTheirRanges) {
  EXPECT_EQ(woSound3DSetMaxPitchRatio(0.5f), kWoSound3DBadPitchRatio);
  EXPECT_EQ(woSound3DSetMaxPitchRatio(99.0f), 0u);
  EXPECT_EQ(woSound3DSetLevelSlope(10.0f), kWoSound3DBadSlope);
  EXPECT_EQ(woSound3DSetSoundSpeed(0.0f), kWoSound3DBadSpeed);
  EXPECT_EQ(woSound3DSetDistanceScale(-1.0f), kWoSound3DBadScale);
  EXPECT_EQ(woSound3DSetUpdateInterval(0.0f), kWoSoundFailed);
}

}  // namespace
