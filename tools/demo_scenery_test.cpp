#include "tools/demo_scenery.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

struct Pixel {
  int r, g, b, a;
};

// The texel of a painted image (its BGRA pixels end the DDS file).
Pixel At(const tools::TextureBlockImage& image, uint32_t i, uint32_t j) {
  const size_t pixels = size_t(image.width) * image.height * 4;
  EXPECT_GE(image.image.size(), pixels);
  const uint8_t* p = image.image.data() + (image.image.size() - pixels) + 4 * (size_t(j) * image.width + i);
  return {p[2], p[1], p[0], p[3]};
}

// The texel under the ground point (x, z) of a map spanning 2 x `half`.
Pixel Under(const tools::TextureBlockImage& image, float half, float x, float z) {
  const auto column = [&](float w, uint32_t n) { return uint32_t((w + half) / (2 * half) * float(n)); };
  return At(image, column(x, image.width), column(z, image.height));
}

bool Earth(const Pixel& p) { return p.r > p.g + 10 && p.g > p.b; }
bool Grass(const Pixel& p) { return p.g > p.r + 10 && p.g > p.b + 10; }

// The town's ground is trodden earth wherever the walks and scripted
// moves go (the places the map's people, sign, boxes, save points, exit
// and door stand), and grass away from them.
TEST(DemoScenery, TownGroundIsEarthWhereTheWalksGoAndGrassElsewhere) {
  const tools::TextureBlockImage map = tools::DemoTownGroundImage(4000);
  ASSERT_EQ(map.width, 512u);
  const std::array<std::array<float, 2>, 15> walks = {{{0, 0},
                                                       {100, 0},
                                                       {-200, -100},
                                                       {0, 700},
                                                       {-300, 150},
                                                       {350, -150},
                                                       {-300, -300},
                                                       {250, 250},
                                                       {425, -425},
                                                       {-330, 320},
                                                       {0, -700},
                                                       {0, -1500},
                                                       {-700, -650},
                                                       {-600, -450},
                                                       {-2000, 0}}};
  for (const auto& w : walks) {
    const Pixel p = Under(map, 4000, w[0], w[1]);
    EXPECT_TRUE(Earth(p)) << "(" << w[0] << ", " << w[1] << ") is " << p.r << "," << p.g << "," << p.b;
  }
  const std::array<std::array<float, 2>, 5> lawns = {
      {{2000, 2000}, {-2500, 1500}, {1500, -2500}, {3000, 900}, {-1500, -2000}}};
  for (const auto& w : lawns) {
    const Pixel p = Under(map, 4000, w[0], w[1]);
    EXPECT_TRUE(Grass(p)) << "(" << w[0] << ", " << w[1] << ") is " << p.r << "," << p.g << "," << p.b;
  }
}

// The world's ground: land over its blocks (the arrival from the path, the
// gadgets' routes), water over the drift-ice block's bay and all round the
// blocks.
TEST(DemoScenery, WorldGroundIsLandOverTheBlocksAndWaterWhereTheWorldHasNone) {
  const tools::TextureBlockImage map = tools::DemoWorldGroundImage(12000);
  const auto water = [](const Pixel& p) { return p.b > p.r + 20 && p.b >= p.g - 15; };
  const auto land = [](const Pixel& p) { return p.g > p.b + 10; };
  for (const auto& w :
       std::array<std::array<float, 2>, 4>{{{-2500, -1500}, {2500, 1500}, {2500, -1500}, {-3000, 2000}}})
    EXPECT_TRUE(land(Under(map, 12000, w[0], w[1]))) << w[0] << ", " << w[1];
  for (const auto& w :
       std::array<std::array<float, 2>, 5>{{{500, 500}, {8000, 0}, {0, -6000}, {-10000, 9000}, {0, 4500}}}) {
    const Pixel p = Under(map, 12000, w[0], w[1]);
    // Ice floes on the bay are white: water or ice, never land.
    EXPECT_TRUE(water(p) || (p.r > 200 && p.g > 200 && p.b > 200)) << w[0] << ", " << w[1];
    EXPECT_FALSE(land(p)) << w[0] << ", " << w[1];
  }
}

// A backdrop's picture meets the ground solidly (its bottom rows opaque
// everywhere) and shows the sky above its outline (its top row clear), so
// that the ring hides the ground's edge without a band over the sky.
TEST(DemoScenery, BackdropsAreSolidAtTheFootAndClearAtTheTop) {
  for (const tools::TextureBlockImage& image :
       {tools::DemoTownBackdropImage(), tools::DemoPathBackdropImage(), tools::DemoStageBackdropImage()}) {
    ASSERT_EQ(image.width, 512u) << image.name;
    ASSERT_EQ(image.height, 128u) << image.name;
    int clear = 0, solid = 0, partial = 0;
    for (uint32_t i = 0; i < image.width; ++i) {
      clear += At(image, i, 0).a == 0;
      solid += At(image, i, image.height - 1).a == 255;
      for (uint32_t j = 0; j < image.height; ++j) partial += At(image, i, j).a > 0 && At(image, i, j).a < 255;
    }
    EXPECT_EQ(clear, 512) << image.name;
    EXPECT_EQ(solid, 512) << image.name;
    // Soft edges, not a cut-out of hard texels only.
    EXPECT_GT(partial, 0) << image.name;
  }
}

}  // namespace
