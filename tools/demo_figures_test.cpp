#include "tools/demo_figures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tools/demo_model.h"

namespace {

using tools::FigureBuilder;
using tools::FigureMesh;

// Every index names a vertex or parts the strip, every run between cuts
// makes at least one triangle, every normal is of unit length.
void ExpectWellFormed(const FigureMesh& m, const std::string& what) {
  ASSERT_EQ(m.vertices.size() % 8, 0u) << what;
  ASSERT_FALSE(m.indices.empty()) << what;
  size_t run = 0;
  for (uint16_t i : m.indices) {
    if (i == 0xFFFF) {
      EXPECT_GE(run, 3u) << what << ": a strip of fewer than three indices";
      run = 0;
      continue;
    }
    ASSERT_LT(i, m.VertexCount()) << what;
    ++run;
  }
  for (size_t v = 0; v < m.VertexCount(); ++v) {
    const float* n = &m.vertices[8 * v + 3];
    EXPECT_NEAR(std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]), 1.0f, 1e-4f) << what << " vertex " << v;
  }
}

// Each solid, built at scale 10: well formed, inside its extent times the
// scale, every vertex on its palette texel's centre.
TEST(FigureBuilder, SolidsAreClosedStripsInsideTheirExtentOnTheirTexel) {
  struct Case {
    const char* name;
    std::function<void(FigureBuilder&)> build;
    float lo[3], hi[3];  // the extent, in units
  } cases[] = {
      {"box",
       [](FigureBuilder& b) {
         b.Box({1, 2, 3}, {0.5f, 1, 0.25f}, 6);
       },
       {0.5f, 1, 2.75f},
       {1.5f, 3, 3.25f}},
      {"tube",
       [](FigureBuilder& b) {
         b.Tube({0, 0, 0}, {0, 2, 0}, 0.5f, 0.5f, 8, 6);
       },
       {-0.5f, 0, -0.5f},
       {0.5f, 2, 0.5f}},
      {"cone",
       [](FigureBuilder& b) {
         b.Tube({0, 0, 0}, {2, 0, 0}, 0.5f, 0, 6, 6);
       },
       {0, -0.5f, -0.5f},
       {2, 0.5f, 0.5f}},
      {"ball",
       [](FigureBuilder& b) {
         b.Ball({0, 1, 0}, {0.5f, 1, 0.25f}, 6, 8, 6);
       },
       {-0.5f, 0, -0.25f},
       {0.5f, 2, 0.25f}},
      {"disc",
       [](FigureBuilder& b) {
         b.Disc({0, 0.1f, 0}, 1, 12, 6);
       },
       {-1, 0.1f, -1},
       {1, 0.1f, 1}},
  };
  const std::array<float, 2> uv = tools::PaletteUv(6);
  EXPECT_FLOAT_EQ(uv[0], 2.5f / 4);
  EXPECT_FLOAT_EQ(uv[1], 1.5f / 4);
  for (const Case& c : cases) {
    FigureBuilder b(10.0f);
    c.build(b);
    const FigureMesh m = b.Take();
    ExpectWellFormed(m, c.name);
    for (size_t v = 0; v < m.VertexCount(); ++v) {
      const float* p = &m.vertices[8 * v];
      for (int k = 0; k < 3; ++k) {
        EXPECT_GE(p[k], 10 * c.lo[k] - 1e-3f) << c.name << " vertex " << v;
        EXPECT_LE(p[k], 10 * c.hi[k] + 1e-3f) << c.name << " vertex " << v;
      }
      EXPECT_FLOAT_EQ(p[6], uv[0]) << c.name;
      EXPECT_FLOAT_EQ(p[7], uv[1]) << c.name;
    }
  }
}

// A shaded tube runs from one texel's centre at its start to the other's
// at its end; its side's normals point away from its axis.
TEST(FigureBuilder, ShadedTubeRunsFromTexelToTexel) {
  FigureBuilder b(1.0f);
  b.Tube({0, 0, 0}, {0, 4, 0}, 1, 1, 8, 0, 1);
  const FigureMesh m = b.Take();
  ExpectWellFormed(m, "tube");
  const std::array<float, 2> a = tools::PaletteUv(0), z = tools::PaletteUv(1);
  int sides = 0;
  for (size_t v = 0; v < m.VertexCount(); ++v) {
    const float* p = &m.vertices[8 * v];
    const std::array<float, 2>& want = p[1] < 2 ? a : z;
    EXPECT_FLOAT_EQ(p[6], want[0]) << "vertex " << v << " at y " << p[1];
    EXPECT_FLOAT_EQ(p[7], want[1]);
    if (std::fabs(p[4]) < 1e-4f) {  // a side vertex: its normal along its offset from the axis
      ++sides;
      EXPECT_NEAR(p[3], p[0], 1e-4f);
      EXPECT_NEAR(p[5], p[2], 1e-4f);
    }
  }
  EXPECT_EQ(sides, 2 * 9);
}

// Every look's parts are well formed and lie inside the sphere its meshes
// give (radius two units about the arm's height), so that none is culled
// while it shows; each look names its own texture.
TEST(DemoLooks, PartsInsideTheMeshSphereAndTexturesApart) {
  const float s = 90.0f;
  std::vector<std::pair<std::string, tools::DemoModelLook>> looks = {
      {"wolf", tools::DemoWolfLook(s)},   {"slime", tools::DemoSlimeLook(s)}, {"golem", tools::DemoGolemLook(s)},
      {"chest", tools::DemoChestLook(s)}, {"lamp", tools::DemoLampLook(s)},   {"windmill", tools::DemoWindmillLook(s)},
      {"gate", tools::DemoGateLook(s)}};
  for (tools::DemoRole r :
       {tools::DemoRole::kLeader, tools::DemoRole::kFollower1, tools::DemoRole::kFollower2, tools::DemoRole::kPerson1,
        tools::DemoRole::kPerson2, tools::DemoRole::kPerson3, tools::DemoRole::kShopkeeper})
    looks.push_back({"person " + std::to_string(int(r)), tools::DemoPersonLook(r, s)});
  std::set<std::string> textures;
  for (const auto& [name, look] : looks) {
    EXPECT_TRUE(textures.insert(look.texture).second) << name << " shares the texture " << look.texture;
    for (const FigureMesh* m : {&look.root, &look.arm, &look.glow}) {
      ExpectWellFormed(*m, name);
      // The arm's parts are in the arm's space, one unit up.
      const float up = m == &look.arm ? s : 0.0f;
      for (size_t v = 0; v < m->VertexCount(); ++v) {
        const float* p = &m->vertices[8 * v];
        const float d = std::sqrt(p[0] * p[0] + (p[1] + up - s) * (p[1] + up - s) + p[2] * p[2]);
        EXPECT_LE(d, 2.0f * s) << name << " vertex " << v;
      }
    }
  }
  EXPECT_EQ(tools::DemoBodyLook("EN_WOLF", s).texture, tools::DemoWolfLook(s).texture);
  EXPECT_EQ(tools::DemoBodyLook("EN_GOLEM", s).texture, tools::DemoGolemLook(s).texture);
  EXPECT_EQ(tools::DemoBodyLook("BOK_C000", s).texture, tools::DemoPersonLook(tools::DemoRole::kLeader, s).texture);
}

bool Contains(const tools::Bytes& b, const std::string& text) {
  return std::search(b.begin(), b.end(), text.begin(), text.end()) != b.end();
}

// A look changes how the model looks, not what the game reads of it: the
// skeleton and the clip are the plain model's, byte for byte; the morph
// target keeps its name; the materials and the texture block name the
// look's palette in place of the checker.
TEST(DemoLooks, ModelKeepsSkeletonClipAndMorph) {
  const tools::DemoModelLook look = tools::DemoPersonLook(tools::DemoRole::kLeader, 90.0f);
  const std::array<tools::Bytes, 10> plain = tools::DemoModelEntries(90.0f);
  const std::array<tools::Bytes, 10> dressed = tools::DemoModelEntries(90.0f, look);
  EXPECT_EQ(dressed[0], plain[0]);
  EXPECT_EQ(dressed[7], plain[7]);
  EXPECT_TRUE(Contains(dressed[3], tools::kDemoMorphName));
  EXPECT_TRUE(Contains(dressed[6], look.texture));
  EXPECT_TRUE(Contains(dressed[8], look.texture));
  EXPECT_FALSE(Contains(dressed[8], std::string(tools::kDemoModelTexture) + '\0'));
  tools::Bytes description = dressed[1];
  description.insert(description.end(), dressed[2].begin(), dressed[2].end());
  for (const char* mesh : {"quad", "face", "glow", "body", "limb"}) EXPECT_TRUE(Contains(description, mesh)) << mesh;
  const std::array<tools::Bytes, 10> sword = tools::DemoSwordModelEntries(90.0f, true, look);
  EXPECT_EQ(sword[0], plain[0]);
  EXPECT_TRUE(Contains(sword[8], tools::kDemoTrailTexture));
}

}  // namespace
