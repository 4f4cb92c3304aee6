#include "battle/present/encount/encount_shatter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "battle/present/encount/encount_check.h"
#include "battle/present/encount/encount_test_sink.h"
#include "testsupport/require.h"
#include "testsupport/temp_dir.h"

namespace BTL {
namespace {

struct Shatter {
  CBtlEncountShatter s;
  Shatter(int config, uint32_t count, std::vector<Vec2> points, bool replay = false) {
    s.Init();
    points.resize(3, Vec2{640, 360});
    s.Setup(config, count, points.data(), replay);
  }
  ~Shatter() { s.Release(); }
  // Runs until the step program reaches `op` (at most `limit` frames).
  int RunTo(uint32_t op, test::RecordingEncountSink* sink, int limit = 2000) {
    int frames = 0;
    while (s.StepIndex() != op && frames < limit && !s.Finished()) {
      s.Update();
      if (sink) s.Draw(*sink, 25);
      ++frames;
    }
    return frames;
  }
};

TEST(EncountShatter, ReplayReproducesTheCracks) {
  std::vector<Vec2> first;
  {
    Shatter a(0, 1, {{400, 300}});
    a.s.Update();
    first.assign(a.s.Vertices(), a.s.Vertices() + a.s.VertexCount());
    EXPECT_GT(a.s.VertexCount(), 40u);
    EXPECT_EQ(test::CheckPicture(a.s), "");
  }
  Shatter b(0, 1, {{400, 300}}, true);
  b.s.Update();
  ASSERT_EQ(b.s.VertexCount(), first.size());
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(b.s.Vertices()[i].x, first[i].x);
    EXPECT_EQ(b.s.Vertices()[i].y, first[i].y);
  }
}

// A crack that leaves an edge and meets it again splits that edge twice: its
// two outer pieces lie on one line, apart, and do not cross (the check found
// them crossing through its own rounding; these are the vertices a fuzzed
// transition made).
TEST(EncountShatter, PiecesOfOneEdgeDoNotCrossInTheCheck) {
  const Vec2 a{79.5696411f, 85.7703857f}, b{112.727211f, 32.630661f};
  const Vec2 c{113.99015f, 30.6066227f}, d{120.005951f, 20.9654465f};
  EXPECT_FALSE(test::EdgesCross(a, b, c, d));
  EXPECT_FALSE(test::EdgesCross(c, d, a, b));
  EXPECT_TRUE(test::EdgesCross(Vec2{0, 0}, Vec2{10, 10}, Vec2{0, 10}, Vec2{10, 0}));
}

// Every configuration, one to three encounters, run through to its end:
// the picture stays a partition of the screen into simple faces, within
// every limit, at every frame; every point lies in exactly one face.
TEST(EncountShatter, PictureStaysAPartitionThroughEveryConfiguration) {
  for (int config = 0; config < kEncountConfigCount; ++config) {
    for (uint32_t count : {config % 2 ? 1u : 3u}) {
      SCOPED_TRACE(testing::Message() << "config " << config << " count " << count);
      Shatter t(config, count, {{200, 150}, {1000, 500}, {640, 650}});
      test::RecordingEncountSink sink;
      int frames = 0;
      while (!t.s.Finished() && frames < 3000) {
        if (t.s.StepIndex() == CBtlEncountShatter::kHold) t.s.SetReleased();
        t.s.Update();
        t.s.Draw(sink, 25);
        ++frames;
        if (frames % 23 == 0 || t.s.LastKind() == CBtlEncountShatter::kCracks) {
          const std::string fault = test::CheckPicture(t.s);
          ASSERT_EQ(fault, "") << "frame " << frames;
        }
        if (t.s.StepIndex() == CBtlEncountShatter::kHold && t.s.StepFrame() == 1 && (config == 0 || config == 5)) {
          std::vector<std::vector<Vec2>> faces;
          test::CollectFaces(t.s, &faces);
          // Points on a grid: one face holds each, the located one.
          for (float y = 13.7f; y < 720; y += 101.3f)
            for (float x = 11.1f; x < 1280; x += 157.9f) {
              int holders = 0;
              for (uint32_t e = 0; e < t.s.HalfEdgeCount(); ++e) {
                bool first = true;
                for (uint32_t x2 : t.s.FaceLoop(e)) first = first && x2 >= e;
                if (first && t.s.PointInFace(Vec2{x, y}, e)) ++holders;
              }
              EXPECT_EQ(holders, 1) << x << "," << y;
              const int face = t.s.LocateFace(Vec2{x, y});
              if (face >= 0) EXPECT_TRUE(t.s.PointInFace(Vec2{x, y}, uint32_t(face)));
            }
        }
      }
      EXPECT_TRUE(t.s.Finished());
      EXPECT_EQ(t.s.StartedEncounter(), int32_t(count));
    }
  }
}

TEST(EncountShatter, RefusedCutsAreRolledBackAndLimitsHold) {
  Shatter t(4, 1, {{640, 360}});
  t.s.ResetPicture();
  // A crack started in one face but grown in another leaves it: nothing.
  t.s.Cut(Vec2{640, 360}, Vec2{1, 0}, 0);
  const int left = t.s.LocateFace(Vec2{5, 360}), right = t.s.LocateFace(Vec2{1275, 360});
  ASSERT_GE(left, 0);
  ASSERT_GE(right, 0);
  const uint32_t v0 = t.s.VertexCount(), h0 = t.s.HalfEdgeCount();
  const int far = t.s.LocateFace(Vec2{5, 5});
  int refused = 0;
  for (int i = 0; i < 40; ++i) {
    const int other = t.s.LocateFace(Vec2{1275, 715});
    if (other == far) continue;
    if (!t.s.Cut(Vec2{5, 5}, Vec2{0, 1}, uint32_t(other))) ++refused;
  }
  if (refused) {
    EXPECT_EQ(t.s.VertexCount(), v0);
    EXPECT_EQ(t.s.HalfEdgeCount(), h0);
  }
  // Cut until the room runs out; every refusal leaves the counts.
  int failures = 0;
  for (int i = 0; i < 20000 && failures < 400; ++i) {
    const Vec2 p{10 + 1260 * t.s.Draw01(), 10 + 700 * t.s.Draw01()};
    const int face = t.s.LocateFace(p);
    if (face < 0) continue;
    const uint32_t v = t.s.VertexCount(), h = t.s.HalfEdgeCount();
    if (!t.s.Cut(p, Vec2{0.6f, 0.8f}, uint32_t(face))) {
      ++failures;
      ASSERT_EQ(t.s.VertexCount(), v);
      ASSERT_EQ(t.s.HalfEdgeCount(), h);
    }
  }
  EXPECT_GE(t.s.VertexCount(), kEncountMaxVertices - 64);
  EXPECT_EQ(test::CheckPicture(t.s), "");
  // Shards over the dense picture stay within their limits; a refused
  // face is removed, not drawn.
  t.s.BuildShards();
  EXPECT_EQ(test::CheckPicture(t.s), "");
  uint32_t removedFaces = 0;
  for (uint32_t e = 0; e < t.s.HalfEdgeCount(); ++e) removedFaces += t.s.IsRemoved(e);
  if (t.s.ShardVertexCount() + 18 > kEncountMaxShardVertices) EXPECT_GT(removedFaces, 0u);
}

// Shards of a corner face of four vertices (the crack's start stays on its
// edge) take 24 shard vertices each: 1023 fit below 24575, the next one is
// refused and adds nothing.
TEST(EncountShatter, AShardBeyondTheShardVertexRoomIsNotBuilt) {
  Shatter t(0, 1, {{640, 360}});
  t.s.ResetPicture();
  const float h = std::sqrt(0.5f);
  ASSERT_TRUE(t.s.Cut(Vec2{50, 50}, Vec2{h, -h}, uint32_t(t.s.LocateFace(Vec2{50, 50}))));
  const int corner = t.s.LocateFace(Vec2{10, 10});
  ASSERT_GE(corner, 0);
  ASSERT_EQ(t.s.FaceLoop(uint32_t(corner)).size(), 4u);
  const uint32_t fit = kEncountMaxShardVertices / 24;
  for (uint32_t i = 0; i < fit; ++i) ASSERT_TRUE(t.s.BuildShard(uint32_t(corner))) << i;
  const uint32_t vertices = t.s.ShardVertexCount(), indices = t.s.ShardIndexCount();
  EXPECT_EQ(vertices, 24 * fit);
  EXPECT_FALSE(t.s.BuildShard(uint32_t(corner)));
  EXPECT_EQ(t.s.ShardCount(), fit);
  EXPECT_EQ(t.s.ShardVertexCount(), vertices);
  EXPECT_EQ(t.s.ShardIndexCount(), indices);
}

TEST(EncountShatter, LaunchAtTheContactPointFliesAlongMinusZ) {
  Shatter t(0, 1, {{640, 360}});
  t.s.ResetPicture();  // one face, centred on the contact point
  t.s.BuildShards();
  ASSERT_EQ(t.s.ShardCount(), 1u);
  EXPECT_FLOAT_EQ(t.s.Shards()[0].centre.x, 640);
  t.s.Launch(1);
  ASSERT_EQ(t.s.LaunchedCount(), 1u);
  const EncountShard& s = t.s.Shards()[0];
  EXPECT_NEAR(s.velocity.x, 0, 1e-6);
  EXPECT_NEAR(s.velocity.y, 0, 1e-6);
  EXPECT_FLOAT_EQ(s.velocity.z, -15);
  // The spin holds the full launch tilt about x (direction (0, 1)): its
  // angle is at least the tilt less the three small random turns.
  const float angle = 2 * std::acos(std::min(1.0f, std::fabs(s.spin.w)));
  EXPECT_GT(angle, 2 * (0.087266f - 3 * 0.034907f / 2) - 1e-4f);
  EXPECT_TRUE(t.s.IsRemoved(0));
  t.s.MoveShards();
  EXPECT_FLOAT_EQ(t.s.Shards()[0].centre.z, -15);
  EXPECT_FLOAT_EQ(t.s.Shards()[0].velocity.y, 0.6f);
}

TEST(EncountShatter, GlowSpreadsOneStepPerRound) {
  Shatter t(0, 1, {{1, 1}});
  t.s.ResetPicture();
  t.s.PrepareLines(CBtlEncountShatter::BaseLineColor());
  t.s.SeedGlow();
  ASSERT_EQ(t.s.Glow(0), CBtlEncountShatter::LitColor());
  // s = 200 / 20 = 10: the 1280 top edge lights vertex 1 over 128 rounds,
  // then the 720 right edge vertex 2 over 72 more.
  t.s.SpreadGlow(127);
  EXPECT_NE(t.s.Glow(1), CBtlEncountShatter::LitColor());
  t.s.SpreadGlow(1);
  EXPECT_EQ(t.s.Glow(1), CBtlEncountShatter::LitColor());
  // Within a round the light goes on from a vertex lit earlier in it, so
  // the right edge has its first step in round 128.
  t.s.SpreadGlow(70);
  EXPECT_NE(t.s.Glow(2), CBtlEncountShatter::LitColor());
  t.s.SpreadGlow(1);
  EXPECT_EQ(t.s.Glow(2), CBtlEncountShatter::LitColor());
  EXPECT_EQ(t.s.LineIndexCount(), 8u);
}

TEST(EncountShatter, ProgramTimingOfConfigurationZero) {
  Shatter t(0, 1, {{640, 360}});
  test::RecordingEncountSink sink;
  std::vector<uint32_t> ops;
  for (int f = 0; f < 60; ++f) {
    t.s.Update();
    t.s.Draw(sink, 25);
    ops.push_back(t.s.LastKind());
  }
  // op 0 one frame, op 1 five, op 2 five, then the hold.
  const std::vector<uint32_t> head = {0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3};
  EXPECT_EQ(std::vector<uint32_t>(ops.begin(), ops.begin() + 12), head);
  EXPECT_EQ(t.s.StepIndex(), CBtlEncountShatter::kHold);  // held without release
  for (int f = 0; f < 500; ++f) t.s.Update();
  EXPECT_EQ(t.s.StepIndex(), CBtlEncountShatter::kHold);
  t.s.SetReleased();
  t.s.Update();  // the hold ends (it ran at least 30 frames)
  t.s.Update();  // op 4: no further encounter
  EXPECT_EQ(t.s.StepIndex(), CBtlEncountShatter::kBreak);
  int n = 0;
  float fadeAt30 = 0;
  while (!t.s.Finished() && n < 700) {
    t.s.Update();
    if (n == 30) fadeAt30 = t.s.Fade();
    if (n == 88) EXPECT_GT(t.s.Fade(), 0.0f);
    if (n == 89) EXPECT_EQ(t.s.Fade(), 0.0f);
    ++n;
  }
  EXPECT_NEAR(fadeAt30, 1.0f - 1.0f / 60, 1e-5);
  EXPECT_GE(n, 90);
  EXPECT_LE(n, 631);
  EXPECT_EQ(t.s.ShardCount(), t.s.LaunchedCount());
  EXPECT_FALSE(t.s.LinesVisible());
  sink.Clear();
  t.s.Draw(sink, 25);
  EXPECT_TRUE(sink.calls.empty());  // finished: nothing
}

TEST(EncountShatter, CutLineRunsThroughTheFirstTwoPoints) {
  const Vec2 p1{300, 200}, p2{900, 500};
  Shatter t(5, 2, {p1, p2});
  t.s.Update();
  ASSERT_GT(t.s.VertexCount(), 5u);
  for (uint32_t k : {4u, 5u}) {
    const Vec2 v = t.s.Vertices()[k];
    const float cross = (p2.x - p1.x) * (v.y - p1.y) - (p2.y - p1.y) * (v.x - p1.x);
    EXPECT_NEAR(cross / 670.8f, 0, 0.05f);
    const float edge =
        std::min(std::min(std::fabs(v.x), std::fabs(v.x - 1280)), std::min(std::fabs(v.y), std::fabs(v.y - 720)));
    EXPECT_LT(edge, 1e-3f) << v.x << "," << v.y;
  }
  EXPECT_EQ(test::CheckPicture(t.s), "");
  // With one encounter the line is not active.
  Shatter one(5, 1, {p1, p2});
  EXPECT_FALSE(one.s.CutLineActive());
}

TEST(EncountShatter, DrawingFollowsFadeProgressAndShards) {
  Shatter t(0, 1, {{640, 360}});
  test::RecordingEncountSink sink;
  t.s.Update();  // op 0
  t.s.Update();  // op 1, first glow frame
  t.s.Draw(sink, 25);
  // The whole picture before the first shard, the lines drawn directly
  // while the glow runs.
  const std::vector<std::string> glow = {"begin 25", "backdrop", "picture", "lines direct", "filter", "end"};
  EXPECT_EQ(sink.calls, glow);
  t.RunTo(CBtlEncountShatter::kHold, nullptr);
  sink.Clear();
  t.s.Draw(sink, 25);
  const std::vector<std::string> held = {"begin 25", "backdrop", "shards", "glow", "lines", "filter", "end"};
  EXPECT_EQ(sink.calls, held);
  // Fade and progress at 0: no backdrop, glow or final filter.
  t.s.SetReleased();
  int n = 0;
  while (t.s.Fade() > 0 && n++ < 200) t.s.Update();
  ASSERT_FALSE(t.s.Finished());
  EXPECT_EQ(t.s.Progress(), 0.0f);
  sink.Clear();
  t.s.Draw(sink, 25);
  for (const std::string& c : sink.calls) EXPECT_TRUE(c != "backdrop" && c != "glow" && c != "filter") << c;
  // A shard turned half a turn about x shows the picture 128 units off.
  const float h = std::sqrt(0.5f);
  const Vec2 off = CBtlEncountShatter::PictureOffset(Quat{h, 0, 0, h});
  EXPECT_NEAR(off.x * 1280, 0, 1e-4);
  EXPECT_NEAR(off.y * 720, -128, 1e-3);
  const Vec2 none = CBtlEncountShatter::PictureOffset(Quat{0, 0, 0, 1});
  EXPECT_EQ(none.x, 0);
  EXPECT_EQ(none.y, 0);
}

// Writes every face (removed ones too) and probe points with the face the
// game puts each in, for encount_faces_check.py.
std::string DumpPicture(const CBtlEncountShatter& s) {
  std::string out;
  std::vector<uint32_t> firsts;
  for (uint32_t e = 0; e < s.HalfEdgeCount(); ++e) {
    bool first = true;
    for (uint32_t x : s.FaceLoop(e)) first = first && x >= e;
    if (!first) continue;
    firsts.push_back(e);
    out += "face";
    for (uint32_t x : s.FaceLoop(e)) {
      const Vec2 v = s.Vertices()[s.HalfEdges()[x].start];
      char b[64];
      std::snprintf(b, sizeof b, " %.9g %.9g", double(v.x), double(v.y));
      out += b;
    }
    out += "\n";
  }
  for (float y = 7.3f; y < 720; y += 83.9f)
    for (float x = 5.1f; x < 1280; x += 121.7f) {
      int k = -1;
      for (size_t f = 0; f < firsts.size(); ++f)
        if (s.PointInFace(Vec2{x, y}, firsts[f])) k = int(f);
      char b[96];
      std::snprintf(b, sizeof b, "point %.9g %.9g %d\n", double(x), double(y), k);
      out += b;
    }
  return out;
}

// The picture after the cracks and after refinement frames of the break,
// checked by GEOS through shapely.
TEST(EncountShatter, FacesCheckedWithShapely) {
  KW_REQUIRE_TOOL(testsupport::CommandSucceeds("/usr/bin/python3 -c 'import shapely'"), "python3-shapely");
  std::string folder = KW_TEST_DATA_DIR;
  folder = folder.substr(0, folder.rfind('/'));
  testsupport::TempDir dir("encount");
  int dumps = 0;
  for (int config : {0, 5}) {
    Shatter t(config, 2, {{300, 200}, {900, 500}});
    test::RecordingEncountSink sink;
    t.s.SetReleased();
    int frames = 0;
    while (!t.s.Finished() && frames < 300) {
      t.s.Update();
      t.s.Draw(sink, 25);
      ++frames;
      const bool cracked =
          t.s.LastKind() == CBtlEncountShatter::kCracks && t.s.EncounterIndex() + 1 == t.s.EncounterCount();
      const bool refined = t.s.StepIndex() == CBtlEncountShatter::kBreak && t.s.StepFrame() == 29;
      if (!cracked && !refined) continue;
      const std::string path = dir.root() + "dump" + std::to_string(dumps++) + ".txt";
      FILE* f = std::fopen(path.c_str(), "w");
      ASSERT_NE(f, nullptr);
      const std::string text = DumpPicture(t.s);
      std::fwrite(text.data(), 1, text.size(), f);
      std::fclose(f);
      const std::string command = "/usr/bin/python3 '" + folder + "/encount_faces_check.py' '" + path + "' >/dev/null";
      EXPECT_EQ(std::system(command.c_str()), 0) << "config " << config << " frame " << frames << " " << path;
    }
  }
  EXPECT_GE(dumps, 4);  // the last crack pass and the wave's last frame, twice
}

}  // namespace
}  // namespace BTL
