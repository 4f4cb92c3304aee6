// Motion clips: checking images, locating keys in every time format,
// decoding plain and compressed tracks, and blending channel values.
#include "gfx/model/motion_clip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tools/motion_clip_writer.h"

namespace {

// Keeps a written image together with the clip bound to it, because the clip's tracks hold
// pointers into those bytes. The bytes are declared first, so they exist before Init reads them
// and are destroyed after the clip.
struct Loaded {
  tools::Bytes bytes;
  MotionClip clip;
  explicit Loaded(const tools::ClipImage& image) : bytes(tools::WriteMotionClip(image)) {
    EXPECT_TRUE(MotionClip::Init(&clip, bytes.data(), bytes.size()).ok());
  }
};

// Fills in the fields common to the tests. Times, ticks, values and key counts depend on the time
// format, so the caller adds them.
tools::ClipTrack Track(uint32_t id, uint32_t kind, uint8_t type, uint8_t timeFormat, int components) {
  tools::ClipTrack t;
  t.id = id;
  t.kind = kind;
  t.type = type;
  t.timeFormat = timeFormat;
  t.components = components;
  return t;
}

// Reads component 0 of the track with kind 0x101 and sub 0. FindTrack's result is dereferenced
// unchecked, so a test must know that the track was accepted. The buffer has four floats because
// Evaluate may write out[0..3].
float At(const MotionClip& clip, uint32_t id, float time) {
  float v[4] = {};
  clip.Evaluate(*clip.FindTrack(0x101, id, 0), time, nullptr, v);
  return v[0];
}

// Raw -32768 times 1/32767 is about -1.00003, so the exact comparison with -1 also requires the
// decoder to clamp at the bottom. 32767 must give exactly 1.
TEST(MotionClip, ShortComponentsDecodeWithTheInverseOf32767) {
  tools::ClipTrack t = Track(1, 0x101, 2, 1, 1);
  t.times = {0, 10, 20};
  tools::ClipImage image;
  image.tracks = {t};
  tools::Bytes bytes = tools::WriteMotionClip(image);
  // Overwrite the three 16-bit keys after the times with raw values.
  const int16_t raw[3] = {-32768, 32767, 0};
  t.short16 = true;
  t.values = {0, 0, 0};
  image.tracks = {t};
  bytes = tools::WriteMotionClip(image);
  // This offset holds because the image has a single track and its values come last. A second
  // track would move them.
  const size_t values = bytes.size() - 8;  // three u16 padded to eight bytes
  // The cast to uint16_t keeps the bit pattern, so -32768 is stored as 0x8000.
  for (int k = 0; k < 3; ++k) base::StoreU16LE(&bytes[values + 2 * size_t(k)], uint16_t(raw[k]));
  MotionClip clip;
  ASSERT_TRUE(MotionClip::Init(&clip, bytes.data(), bytes.size()).ok());
  EXPECT_EQ(At(clip, 1, 0.0f), -1.0f);
  EXPECT_EQ(At(clip, 1, 10.0f), 1.0f);
  EXPECT_EQ(At(clip, 1, 20.0f), 0.0f);
}

// Gives the same curve in each time format. The clip is longer than the last key's nominal time
// (400 against 200 ms), which makes the two end rules give different values.
TEST(MotionClip, TimeFormatsLocateKeysAndEndAtTheClipLength) {
  // Keys 0, 10, 20 at 0, 100, 200 ms in a clip of 400 ms.
  tools::ClipTrack floats = Track(1, 0x101, 0, 1, 1);
  floats.times = {0, 100, 200};
  floats.values = {0, 10, 20};
  tools::ClipTrack ticks16 = Track(2, 0x101, 0, 2, 1);
  // Ticks 0, 2 and 4 times 50 ms give the same 0, 100 and 200 ms as the float track.
  ticks16.tick = 50.0f;
  ticks16.ticks = {0, 2, 4};
  ticks16.values = {0, 10, 20};
  tools::ClipTrack ticks8 = ticks16;
  ticks8.id = 3;
  ticks8.timeFormat = 3;
  tools::ClipTrack uniform = Track(4, 0x101, 0, 4, 1);
  uniform.tick = 100.0f;
  uniform.keyCount = 3;
  uniform.values = {0, 10, 20};
  tools::ClipTrack stepped = floats;
  stepped.id = 5;
  stepped.type = 2;
  tools::ClipTrack single = Track(6, 0x101, 3, 0, 1);
  single.values = {7};
  tools::ClipImage image;
  image.length = 400.0f;
  image.tracks = {floats, ticks16, ticks8, uniform, stepped, single};
  Loaded l(image);
  struct Case {
    uint32_t id;
    float time, value;
  };
  // Track 1 at 300 ms continues the slope of its last interval: 10 + 10 * 200 / 100 = 30. Track 2
  // at 150 ms is 50 ms into an interval stretched to 300 ms, so it reads 10 + 10 * 50 / 300, about
  // 11.67.
  const Case cases[] = {
      {1, 50, 5},
      {1, 300, 30},  // float times extrapolate past the last key
      {1, -5, 0},    // negative times clamp to 0
      // Ticks and uniform spacing: the last key sits at the clip's length, so
      // the last interval runs from key 1 (100 ms) to 400 ms.
      {2, 50, 5},
      {2, 150, 10 + 10.0f / 6},
      {2, 400, 20},
      {3, 300, 10 + 20.0f / 3},
      {4, 300, 10 + 20.0f / 3},
      {4, 50, 5},
      {5, 150, 10},
      {5, 250, 20},  // stepped holds its key
      {6, 123, 7},
  };
  for (const Case& c : cases) EXPECT_NEAR(At(l.clip, c.id, c.time), c.value, 1e-4f) << c.id << " at " << c.time;
}

// A track fault and an image fault have different reach: a bad track is dropped while its
// neighbours stay usable, but a bad header or directory refuses the whole image.
TEST(MotionClip, RefusedImagesBindTheEmptyClipAndBadTracksAreMissing) {
  tools::ClipTrack good = Track(1, 0x101, 0, 1, 1);
  good.times = {0, 1};
  good.values = {0, 1};
  tools::ClipTrack unknown = good;
  unknown.id = 2;
  unknown.type = 5;
  tools::ClipTrack wide = good;
  wide.id = 3;
  wide.components = 5;
  tools::ClipTrack shortData = good;
  shortData.id = 4;
  // Claims 1000 keys while two are stored, so the key data would run past the end of the image.
  shortData.keyCount = 1000;
  tools::ClipImage image;
  image.tracks = {good, unknown, wide, shortData};
  Loaded l(image);
  EXPECT_NE(l.clip.FindTrack(0x101, 1, 0), nullptr);
  for (uint32_t id : {2u, 3u, 4u}) EXPECT_EQ(l.clip.FindTrack(0x101, id, 0), nullptr) << id;
  // The id exists but the kind differs, and a lookup has to match both.
  EXPECT_EQ(l.clip.FindTrack(0x102, 1, 0), nullptr);

  struct Case {
    const char* name;
    uint32_t version, count;
    size_t cut;
  };
  // The fields are the version at byte 8, the track count at byte 12 and a length to cut the image
  // to, where 0 leaves it whole. A cut to 10 bytes ends inside the version word.
  const Case refused[] = {{"version 14", 14, 4, 0}, {"directory outside", 15, 1000, 0}, {"header cut", 15, 4, 10}};
  for (const Case& c : refused) {
    tools::Bytes bytes = tools::WriteMotionClip(image);
    base::StoreU32LE(&bytes[8], c.version);
    base::StoreU32LE(&bytes[12], c.count);
    if (c.cut) bytes.resize(c.cut);
    MotionClip clip;
    EXPECT_FALSE(MotionClip::Init(&clip, bytes.data(), bytes.size()).ok()) << c.name;
    EXPECT_TRUE(clip.empty()) << c.name;
    EXPECT_EQ(clip.length(), 1000.0f) << c.name;
  }
}

// Builds 40 keys 10 ms apart with two components. The blocks span keys 0 to 33 and 33 to 39, so
// three anchor keys of two components make the six values. With four coefficients to a group, each
// component adds up to 32 coefficients in the first block and 8 in the second.
tools::ClipTrack AnchorTrack() {
  tools::ClipTrack t = Track(1, 0x103, 9, 4, 2);
  t.tick = 10.0f;
  t.keyCount = 40;
  t.values = {0.0f, 1.0f, 2.0f, -1.0f, 3.0f, 0.5f};
  t.residualScale = 0.5f;
  auto comp = [](uint16_t a, uint16_t b, uint8_t c, uint8_t w, std::vector<int16_t> g16, std::vector<int8_t> g8,
                 std::vector<uint8_t> g4, int zero) {
    tools::ClipResidualComponent r;
    r.a = a, r.b = b, r.c = c, r.weights = w;
    r.groups16 = std::move(g16), r.groups8 = std::move(g8), r.groups4 = std::move(g4), r.zeroGroups = zero;
    return r;
  };
  tools::ClipResidualBlock b0, b1;
  b0.components = {
      comp(65535, 40000, 200, 0x21, {1000, -2000, 32767, -32768, 5, 0, -7, 100}, {10, -20, 127, -128, 1, 2, 3, 4},
           {0, 15, 8, 9, 1, 2, 3, 4}, 2),
      comp(30000, 65535, 255, 0x80, {-12000, 15000, 0, 7}, {-5, 6, -7, 8}, {7, 8, 9, 10, 11, 12, 13, 14}, 4)};
  b1.components = {comp(65535, 65535, 255, 0x20, {}, {}, {12, 4, 8, 1, 3, 15, 0, 9}, 0),
                   comp(65535, 20000, 100, 0x11, {20000, -20000, 10000, -10000}, {}, {}, 1)};
  t.blocks = {b0, b1};
  return t;
}

// Anchors: the same quantised coefficients reconstructed with scipy's
// orthonormal DCT-IV (gfx/model/testdata/make_anchors.py).
TEST(MotionClip, CompressedTrackMatchesTheReconstruction) {
  tools::ClipImage image;
  // 39 intervals of 10 ms. With uniform spacing the last key sits at the clip's length, so another
  // length would stretch the last interval.
  image.length = 390.0f;
  image.tracks = {AnchorTrack()};
  Loaded l(image);
  const MotionTrack* t = l.clip.FindTrack(0x103, 1, 0);
  ASSERT_NE(t, nullptr);
  struct Case {
    float time;
    float v[2];
  };
  const Case cases[] = {
#include "testdata/compressed_track_anchors.inc"
  };
  for (const Case& c : cases) {
    float v[4] = {};
    l.clip.Evaluate(*t, c.time, nullptr, v);
    EXPECT_NEAR(v[0], c.v[0], 2e-5f) << c.time;
    EXPECT_NEAR(v[1], c.v[1], 2e-5f) << c.time;
  }
  // Block keys give the anchors exactly.
  float v[4] = {};
  // 330 ms is key 33, the second anchor, stored as (2, -1). The comparison is exact because the
  // residual must add nothing at a block's ends.
  l.clip.Evaluate(*t, 330.0f, nullptr, v);
  EXPECT_EQ(v[0], 2.0f);
  EXPECT_EQ(v[1], -1.0f);
}

TEST(MotionClip, ResidualBasesAreTheOrthonormalDct4) {
  struct Case {
    int size, row;
    float v[32];
  };
  const Case cases[] = {
#include "testdata/residual_basis_anchors.inc"
  };
  // Each case holds one row of a matrix. The matrices are row-major, so element k of a row is at
  // row * size + k.
  for (const Case& c : cases)
    for (int k = 0; k < c.size; ++k) EXPECT_NEAR(ResidualBasis(c.size)[c.row * c.size + k], c.v[k], 1e-6f);
}

// Encodes a sine, reads every key back, then spoils a valid track in three ways. The 75 keys put
// anchors at 0, 33, 66 and 74.
TEST(MotionClip, EncodedCurvesRoundTripAndMalformedBlocksReadAsMissing) {
  const uint32_t keys = 75;  // three blocks, the last one short
  std::vector<float> curve;
  for (uint32_t k = 0; k < keys; ++k) curve.push_back(std::sin(float(k) * 0.2f) * 0.8f);
  struct Case {
    tools::ClipCompression options;
    float tolerance;
  };
  tools::ClipCompression mixed;
  // The three widths add up to eight groups (2 + 2 + 4), the most a component may have.
  mixed.groups16 = 2, mixed.groups8 = 2, mixed.groups4 = 4, mixed.weighted1 = 2, mixed.weighted2 = 2;
  mixed.b = 30000, mixed.c = 128;
  tools::ClipCompression coarse;
  coarse.groups16 = 0, coarse.groups8 = 8;
  const Case cases[] = {{tools::ClipCompression{}, 2e-4f}, {coarse, 4e-2f}, {mixed, 5e-2f}};
  for (const Case& c : cases) {
    tools::ClipTrack t = Track(1, 0x101, 8, 4, 1);
    t.tick = 1.0f;
    tools::EncodeCompressedTrack(&t, curve, keys, c.options);
    tools::ClipImage image;
    // With a 1 ms tick and this length, key k lies at exactly k ms, so no interpolation between
    // keys enters the comparison.
    image.length = float(keys - 1);
    image.tracks = {t};
    Loaded l(image);
    ASSERT_NE(l.clip.FindTrack(0x101, 1, 0), nullptr);
    for (uint32_t k = 0; k < keys; ++k) {
      const float v = At(l.clip, 1, float(k));
      // Anchors are stored as plain floats and must come back bit for bit. The keys between them
      // carry the quantisation error that the tolerance allows.
      if (k % 33 == 0 || k == keys - 1)
        EXPECT_EQ(v, curve[k]) << k;
      else
        EXPECT_NEAR(v, curve[k], c.tolerance) << k;
    }
  }
  // Spoiled copies: nine groups in a component, too few rows for a block,
  // a block count that does not match the keys.
  tools::ClipTrack t = Track(1, 0x101, 8, 4, 1);
  t.tick = 1.0f;
  tools::EncodeCompressedTrack(&t, curve, keys, {});
  tools::ClipTrack nine = t, small = t, blocks = t;
  // The default encoding already fills eight groups, so one zero group more makes nine.
  nine.blocks[0].components[0].zeroGroups = 1;
  // Sixteen values are four groups, or 16 rows, which cannot cover the 32 keys inside a full
  // block.
  small.blocks[0].components[0].groups16.resize(16);
  // 200 keys have 199 intervals and need seven blocks of 33, but the track holds three.
  blocks.keyCount = 200;
  for (const tools::ClipTrack& bad : {nine, small, blocks}) {
    tools::ClipImage image;
    image.tracks = {bad};
    Loaded l(image);
    EXPECT_EQ(l.clip.FindTrack(0x101, 1, 0), nullptr);
  }
}

// Plain interpolation would give 29 at 29 ms. A short-start clip reads 0 there and joins the
// normal curve from 30 ms on. Changing the length alone by 1 ms must switch this off.
TEST(MotionClip, ShortStartClipShowsItsFirstKeyEarly) {
  tools::ClipTrack t = Track(1, 0x101, 0, 1, 1);
  t.times = {0, 100};
  t.values = {0, 100};
  tools::ClipImage image;
  image.word4 = 6944;
  image.length = 2000.0f;
  for (uint32_t i = 0; i < 276; ++i) {
    t.id = i + 1;
    image.tracks.push_back(t);
  }
  Loaded l(image);
  EXPECT_TRUE(l.clip.shortStart());
  EXPECT_EQ(At(l.clip, 1, 29.0f), 0.0f);
  EXPECT_NEAR(At(l.clip, 1, 30.0f), 30.0f, 1e-4f);
  image.length = 2001.0f;
  Loaded other(image);
  EXPECT_FALSE(other.clip.shortStart());
}

TEST(ChannelBlend, RulesByModeAndWeight) {
  struct Case {
    const char* name;
    uint32_t desc;
    int mode;
    float weight;
    float current[4], value[4], expected[4];
  };
  const float r = std::sqrt(0.5f);
  // Some rows worked out: linear at weight 0.25 takes 0 a quarter of the way to 4, giving 1.
  // Additive scale multiplies by 1 + w * (v - 1), so 2 with value 3 at 0.5 becomes 4. Additive
  // rotation joins two quarter turns about z into a half turn.
  const Case cases[] = {
      {"linear", 0x103, 0, 0.25f, {0, 4, 8}, {4, 8, 0}, {1, 5, 6}},
      {"replace", 0x603, 1, 0.1f, {0, 0, 0}, {1, 2, 3}, {1, 2, 3}},
      {"full weight only", 0x503, 0, 0.5f, {1, 1, 1}, {9, 9, 9}, {1, 1, 1}},
      {"discrete differs", 0x401, 0, 0.5f, {3}, {5}, {0}},
      {"discrete same", 0x401, 0, 0.5f, {5}, {5}, {5}},
      {"discrete light", 0x401, 0, 0.005f, {3}, {5}, {3}},
      {"rotation full", 0x204, 0, 1.0f, {0, 0, 0, 1}, {0, 0, 2, 0}, {0, 0, 1, 0}},
      {"rotation tiny", 0x204, 0, 0.00005f, {0, 0, 0, 1}, {0, 0, 1, 0}, {0, 0, 0, 1}},
      {"additive linear", 0x101, 2, 0.5f, {1}, {4}, {3}},
      {"additive scale", 0x303, 2, 0.5f, {2, 2, 2}, {3, 1, 0}, {4, 2, 1}},
      {"additive rotation", 0x204, 2, 1.0f, {0, 0, r, r}, {0, 0, r, r}, {0, 0, 1, 0}},
      {"additive other", 0x401, 2, 1.0f, {3}, {5}, {3}},
  };
  for (const Case& c : cases) {
    float out[4];
    std::copy(c.current, c.current + 4, out);
    BlendChannelValue(out, c.desc, c.value, c.weight, c.mode);
    // The low four bits of the descriptor are the component count, so the padding after a shorter
    // value is not compared.
    for (uint32_t k = 0; k < (c.desc & 0xF); ++k) EXPECT_NEAR(out[k], c.expected[k], 1e-5f) << c.name << " " << k;
  }
}

// Anchors: scipy.spatial.transform.Slerp; the polynomial sine and
// arctangent stay within a few parts in a million.
TEST(ChannelBlend, QuatSlerpMatchesScipy) {
  struct Case {
    float q0[4], q1[4], t, q[4];
  };
  const Case cases[] = {
#include "testdata/slerp_anchors.inc"
  };
  for (const Case& c : cases) {
    const Quat q = QuatSlerp({c.q0[0], c.q0[1], c.q0[2], c.q0[3]}, {c.q1[0], c.q1[1], c.q1[2], c.q1[3]}, c.t);
    // q and -q are the same rotation, so the result is flipped to the anchor's side before the
    // components are compared.
    const float sign = (q.x * c.q[0] + q.y * c.q[1] + q.z * c.q[2] + q.w * c.q[3]) < 0 ? -1.0f : 1.0f;
    EXPECT_NEAR(q.x * sign, c.q[0], 1e-5f);
    EXPECT_NEAR(q.y * sign, c.q[1], 1e-5f);
    EXPECT_NEAR(q.z * sign, c.q[2], 1e-5f);
    EXPECT_NEAR(q.w * sign, c.q[3], 1e-5f);
  }
}

}  // namespace
