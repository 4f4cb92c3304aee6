/*
 * Checks the flare from its geometry up to the logged draws. The placement tests call the pure
 * functions with a fixed camera and 1280 x 720 screen and compare against worked values, and the
 * quad test follows elements along the line through the centre. The draw test fills a sky
 * environment, renders it at two cross-fade values and reads program, states, vertices and
 * constants back from the draw log. It recomputes the placement with the same inputs, so both must
 * use the same sun and camera.
 */
#include "gfx/render/features/lens_flare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "gfx/device/front/display_settings.h"
#include "gfx/render/features/sky_test_env.h"

namespace gfx::render::features {
namespace {

constexpr float kPi = 3.14159265f;
constexpr float kW = 1280.0f, kH = 720.0f;

float Radians(float deg) { return deg * kPi / 180.0f; }

struct Camera {
  Matrix4 view, projection;
  float yScale;
};
// The identity view looks along +z, so azimuth 90 degrees at elevation 0 lands in the screen
// centre. The y scale is 1 / tan(30 degrees), about 1.732.
Camera MakeCamera() {
  Camera c;
  MtxIdentity(&c.view);
  MtxPerspectiveFov(&c.projection, kPi / 3, 16.0f / 9.0f, 1.0f, 1000.0f);
  c.yScale = c.projection.m[1][1];
  return c;
}

TEST(LensFlarePlacementTest, AnchoredPlacementAndHiddenSuns) {
  const Camera cam = MakeCamera();
  const float centre[3] = {0, 0, 0};
  // From sky_anchors.py.
  const LensFlarePlacement p = PlaceLensFlare(centre, Radians(80), Radians(10), 1000.0f, 100.0f, cam.view,
                                              cam.projection, cam.yScale, 1.0f, 2.0f, kW, kH);
  ASSERT_TRUE(p.visible);
  EXPECT_NEAR(p.u, 0.5858958f, 1e-5f);
  EXPECT_NEAR(p.v, 0.3449407f, 1e-5f);
  EXPECT_NEAR(p.px, 749.9466f, 1e-2f);
  EXPECT_NEAR(p.py, 248.3573f, 1e-2f);
  // The sun's view depth is 1000 * cos(10) * sin(80), about 969.8, so the diameter is 720 * 100 *
  // 1.732 * 0.5 / 969.8, about 64.29.
  EXPECT_NEAR(p.diameter, 64.29248f, 1e-3f);
  // The x fade is 1 - |749.95 / 640 - 1| = 0.828 and the y fade 248.36 / 360 = 0.690; with powers
  // 1 and 2 that makes 0.828 * 0.690 * 0.690, about 0.394.
  EXPECT_NEAR(p.fade, 0.3941744f, 1e-5f);

  // Powers of 0 give a fade of 1 anywhere on the screen, and a centred sun gives 1 for any power
  // because both bases are 1.
  struct Case {
    const char* name;
    float azimuth, elevation, powerX, powerY;
    bool visible;
    float fade;
  } cases[] = {{"behind the camera", -90, 0, 1, 1, false, 0},
               {"off the right edge", 10, 0, 1, 1, false, 0},
               {"above the top", 90, 80, 1, 1, false, 0},
               {"edge powers 0", 80, 10, 0, 0, true, 1.0f},
               {"centred", 90, 0, 3, 3, true, 1.0f}};
  for (const Case& c : cases) {
    const LensFlarePlacement q = PlaceLensFlare(centre, Radians(c.azimuth), Radians(c.elevation), 1000.0f, 100.0f,
                                                cam.view, cam.projection, cam.yScale, c.powerX, c.powerY, kW, kH);
    EXPECT_EQ(q.visible, c.visible) << c.name;
    if (c.visible) EXPECT_NEAR(q.fade, c.fade, 1e-5f) << c.name;
  }

  // Samples: a spiral of radius sqrt(i / 32) x R / 2 round the sun.
  float s[32][4];
  LensFlareSamples(p, kW, kH, s);
  for (int i = 0; i < 32; ++i) {
    const float r = std::sqrt(i * 0.03125f) * p.diameter / 2;
    // The offsets are scaled back to pixels per axis first; in 0..1 units the disc is an ellipse
    // and hypot would not give the radius.
    EXPECT_NEAR(std::hypot((s[i][0] - p.u) * kW, (s[i][1] - p.v) * kH), r, 1e-3f) << i;
  }
  EXPECT_EQ(s[0][0], p.u);
}

TEST(LensFlarePlacementTest, QuadsFollowTheLineThroughTheCentre) {
  LensFlareDraw e{0.5f, 100.0f, {1, 1, 1}, 1.0f, nullptr, true};
  LensFlareVertex v[4];
  // Position 0.5 is the screen centre wherever the sun is.
  for (float px : {100.0f, 640.0f, 1200.0f}) {
    LensFlareQuad(e, 1.0f, px, 50.0f, kW, kH, v);
    // Vertices 0 and 3 are opposite corners, so their midpoint is the element's centre however the
    // quad is turned.
    EXPECT_NEAR((v[0].x + v[3].x) / 2, 0.5f, 1e-6f);
    EXPECT_NEAR((v[0].y + v[3].y) / 2, 0.5f, 1e-6f);
  }
  // A centred sun turns the quad to the default direction (0, 1): an
  // upright square of edge `size` pixels.
  e.position = 0.0f;
  // Position 0 puts the quad on the sun at (640, 360); half an edge of 50 gives 590..690 by
  // 310..410.
  LensFlareQuad(e, 0.5f, 640.0f, 360.0f, kW, kH, v);
  EXPECT_FLOAT_EQ(v[0].x, 590.0f / kW);
  EXPECT_FLOAT_EQ(v[0].y, 310.0f / kH);
  EXPECT_FLOAT_EQ(v[3].x, 690.0f / kW);
  EXPECT_FLOAT_EQ(v[3].y, 410.0f / kH);
  EXPECT_EQ(v[0].color, GfxColorFromFloat4(1, 1, 1, 0.5f));
  EXPECT_EQ(v[3].u, 1.0f);
  // A sun on the left: the v axis points right, towards the centre.
  LensFlareQuad(e, 1.0f, 140.0f, 360.0f, kW, kH, v);
  // The direction is now (1, 0), so going from vertex 0 to vertex 2, along v, moves 100 pixels
  // right at the same height.
  EXPECT_FLOAT_EQ(v[2].x * kW - v[0].x * kW, 100.0f);
  EXPECT_FLOAT_EQ(v[2].y, v[0].y);
}

class RenderLensFlareTest : public SkyDrawTest {};

TEST_F(RenderLensFlareTest, BothStatesAtTheirWeightsWithAdditiveBlend) {
  const Camera cam = MakeCamera();
  auto env = std::make_unique<SkyEnvironment>();
  SkyState::Init(env.get());
  SkyState& s = env->current;
  LensFlareElement el[2] = {{0.0f, 64.0f, {1, 0.5f, 0.25f}, 0.8f, 1}, {0.5f, 32.0f, {1, 1, 1}, 1.0f, 2}};
  s.SetLensFlare(0, 0, 0, 0, 2, el);
  s.flareEnabled = 1;
  s.SetSun(0, Radians(80), Radians(10), 1000.0f, 100.0f, 1, 1, 1, 1, 0, 0);
  // Called once the current state is filled, so that the previous state has a flare as well and
  // the 0.5 case draws four quads.
  env->BeginCrossFade();
  const float camera[3] = {0, 0, 0};
  struct Case {
    float crossFade;
    size_t draws;
    // The first element's alpha 0.8 times the current state's weight: 0.8 * (1 - 0) = 0.8, then
    // 0.8 * (1 - 0.5) = 0.4. The edge fade is 1 here.
    float firstAlpha;
  } cases[] = {{0.0f, 2, 0.8f}, {0.5f, 4, 0.4f}};
  for (const Case& c : cases) {
    env->crossFade = c.crossFade;
    d11::ClearDraws(ctx_);
    RenderLensFlares(*env, camera, cam.view, cam.projection, cam.yScale, GetSysSkySunTexture(0), 0.0);
    ASSERT_EQ(Draws().size(), c.draws);
    const auto& d = Draws()[0];
    EXPECT_EQ(d.tag[0], 63000u);
    EXPECT_EQ(d.tag[1], 1u) << "world-view-projection only";
    EXPECT_EQ(d.blend.RenderTarget[0].SrcBlend, D3D11_BLEND_SRC_ALPHA);
    EXPECT_EQ(d.blend.RenderTarget[0].DestBlend, D3D11_BLEND_ONE);
    EXPECT_FALSE(d.depthStencil.DepthEnable);
    EXPECT_EQ(d.vsSamplers[0].AddressU, D3D11_TEXTURE_ADDRESS_BORDER);
    EXPECT_EQ(d.vsSamplers[0].AddressW, D3D11_TEXTURE_ADDRESS_CLAMP);
    const auto v = Vertices<LensFlareVertex>(d);
    ASSERT_EQ(v.size(), 4u);
    const LensFlarePlacement p =
        PlaceLensFlare(camera, Radians(80), Radians(10), 1000.0f, 100.0f, cam.view, cam.projection, cam.yScale, 0, 0,
                       GetDisplayWidth(), GetDisplayHeight());
    EXPECT_EQ(v[0].color, GfxColorFromFloat4(1, 0.5f, 0.25f, c.firstAlpha)) << c.crossFade;
    float samples[32][4];
    LensFlareSamples(p, GetDisplayWidth(), GetDisplayHeight(), samples);
    // Spot checks samples 0, 7, 14, 21 and 28; sample i is in vertex register 128 + i.
    for (int i = 0; i < 32; i += 7) EXPECT_EQ(VS(d, 128 + i)[0], samples[i][0]) << i;
  }
  // A sun behind the camera draws nothing.
  env->current.sun.azimuth = env->previous.sun.azimuth = Radians(-90);
  d11::ClearDraws(ctx_);
  RenderLensFlares(*env, camera, cam.view, cam.projection, cam.yScale, nullptr, 0.0);
  EXPECT_TRUE(Draws().empty());
}

}  // namespace
}  // namespace gfx::render::features
