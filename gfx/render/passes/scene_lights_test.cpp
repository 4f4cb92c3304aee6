/*
 * Checks the lighting computation on hand-made lights, then binding against the device layer's
 * shader state, then gathering through a real model manager. The small builders below make lights
 * and inputs so that a test spells out only what it varies. The computation tests need no manager;
 * the gather test sets up the shared manager and the global draw hooks and puts both back at its
 * end.
 */
#include "gfx/render/passes/scene_lights.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gfx/device/shader/shader_pack.h"
#include "gfx/render/frame/model_manager.h"
#include "gfx/render/render_system.h"

namespace {

using Manager = KW::CRenderModelManager;

// The vector is brought to unit length by dividing by n, so (0, 0, 0) must not be passed.
SceneLight Directional(float x, float y, float z, float shadow, float shade, uint32_t flags) {
  SceneLight l{};
  l.kind = 1;
  const float n = std::sqrt(x * x + y * y + z * z);
  l.position[0] = x / n;
  l.position[1] = y / n;
  l.position[2] = z / n;
  l.shadowWeight = shadow;
  l.shadeWeight = shade;
  l.flags = flags;
  return l;
}

// One radius serves for shading and vertices and one weight for shadow and shading, so flags alone
// decide which selection takes the light.
SceneLight Point(float x, float y, float z, float radius, float weight, uint32_t flags) {
  SceneLight l{};
  l.kind = 2;
  l.position[0] = x;
  l.position[1] = y;
  l.position[2] = z;
  l.shadeRadius = l.vertexRadius = radius;
  l.shadowWeight = l.shadeWeight = weight;
  l.flags = flags;
  return l;
}

// The computation raises the position by h, so a light at (x, y + h, z) is at distance 0. The
// first and third main values are the shadow's width 200 and length 100.
LightSetLightingInput SetAt(float x, float y, float z, float h, int32_t kind, int32_t mode) {
  LightSetLightingInput in{};
  in.position[0] = x;
  in.position[1] = y;
  in.position[2] = z;
  in.range = h;
  in.mainKind = kind;
  in.mainValues[0] = 200.0f;
  in.mainValues[1] = 100.0f;
  in.mainValues[2] = 100.0f;
  in.mainMode = mode;
  return in;
}

TEST(LightSetLightingTest, MainDirectionCases) {
  struct Case {
    const char* name;
    std::vector<SceneLight> lights;
    bool exclusive;
    float expected[3];
  } cases[] = {
      {"no light", {}, false, {0, -1, 0}},
      {"light at the raised position", {Point(0, 2, 0, 5, 1, 2)}, false, {0, -1, 0}},
      {"point light to the side", {Point(3, 2, 0, 5, 1, 2)}, false, {-1, 0, 0}},
      {"point out of reach", {Point(30, 2, 0, 5, 1, 2)}, false, {0, -1, 0}},
      {"exclusive mode skips point lights", {Point(3, 2, 0, 5, 1, 2)}, true, {0, -1, 0}},
      {"no shade bit", {Directional(1, 0, 0, 1, 1, 1)}, false, {0, -1, 0}},
      {"directional", {Directional(1, 0, 0, 0, 1, 2)}, false, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    // h = 2 puts the measured point at (0, 2, 0). The light at (3, 2, 0) is then 3 away, inside
    // its radius of 5, and shines along (-1, 0, 0); the one at x = 30 is outside. Kind 0 leaves
    // the shadow part out.
    LightSetLightingInput in = SetAt(0, 0, 0, 2, 0, 4);
    in.exclusive = c.exclusive;
    LightSetLighting out;
    ComputeLightSetLighting(c.lights.data(), uint32_t(c.lights.size()), in, kDefaultShadowParams, &out);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(out.mainDirection[k], c.expected[k], 1e-6f) << c.name << " " << k;
  }
}

TEST(LightSetLightingTest, ShadowLightsFadeOutBeforeTheyDrop) {
  // Nine equal candidates for eight places: every kept weight ends at 0.
  std::vector<SceneLight> nine(9, Directional(0.1f, -1, 0, 0.5f, 0, 1));
  LightSetLighting out;
  // The ninth light, the one dropped, weighs 0.5 like the others, so each kept weight becomes 0.5
  // - 0.5 = 0.
  ComputeLightSetLighting(nine.data(), 9, SetAt(0, 0, 0, 1, 1, 8), kDefaultShadowParams, &out);
  ASSERT_EQ(out.shadowLightCount, 8u);
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(out.shadowLights[i].weight, 0.0f);
  EXPECT_EQ(out.shadowWeightSum, 0.0f);
  EXPECT_EQ(out.shadowLights[0].light, &nine[0]);  // ties keep the earlier light

  // Three of weights 0.2, 0.5, 0.4 with limit 2: 0.5 and 0.4 kept, less 0.2.
  std::vector<SceneLight> three = {Directional(0, -1, 0, 0.2f, 0, 1), Directional(0, -1, 0, 0.5f, 0, 1),
                                   Directional(0, -1, 0, 0.4f, 0, 1)};
  // The same record is used again; the counts and sums below hold only because the computation
  // clears it first.
  ComputeLightSetLighting(three.data(), 3, SetAt(0, 0, 0, 1, 1, 2), kDefaultShadowParams, &out);
  ASSERT_EQ(out.shadowLightCount, 2u);
  // Kept lights come out strongest first, not in the order they were passed.
  EXPECT_EQ(out.shadowLights[0].light, &three[1]);
  EXPECT_NEAR(out.shadowLights[0].weight, 0.3f, 1e-6f);
  EXPECT_NEAR(out.shadowLights[1].weight, 0.2f, 1e-6f);
  EXPECT_NEAR(out.shadowWeightSum, 0.5f, 1e-6f);
  // Main-light kind 0: no shadow lights at all.
  ComputeLightSetLighting(three.data(), 3, SetAt(0, 0, 0, 1, 0, 2), kDefaultShadowParams, &out);
  // The record held two shadow lights before this call, so 0 also shows that it was reset.
  EXPECT_EQ(out.shadowLightCount, 0u);
}

TEST(LightSetLightingTest, StretchedTiltedShadowMatrix) {
  // From scene_lights_anchors.py.
  constexpr float kMatrix[16] = {0.9731144f,  0.2287479f, -0.02688563f, 0.0f,       -0.2287479f, 0.9462287f,
                                 -0.2287479f, 0.0f,       -0.02688563f, 0.2287479f, 0.9731144f,  0.0f,
                                 31.30269f,   14.65116f,  32.30269f,    1.0f};
  // At unit length this is about (0.4575, -0.7625, 0.4575), which gives a stretch factor t of
  // 0.8485.
  const SceneLight light = Directional(0.6f, -1, 0.6f, 0.7f, 0, 3);
  LightSetLighting out;
  ComputeLightSetLighting(&light, 1, SetAt(1, 0, 2, 100, 1, 4), ShadowParams{6, 1, 0.5f, 1}, &out);
  // The widening factor is sqrt(1 - 0.5) * 0.8485 = 0.6, which is not above 1, so the width stays
  // 200.
  EXPECT_NEAR(out.shadowWidth, 200.0f, 1e-3f);
  // 100 from the input plus sqrt(0.5) * 200 * 0.8485 * 0.5 = 60.
  EXPECT_NEAR(out.shadowLength, 160.0f, 1e-3f);
  // The tolerance is scaled by 40 because the translation entries are around 30, far larger than
  // the rotation's. Their x is 1 + 30.3: the shift of 32.03 along x and z after the tilt has
  // turned it.
  for (int i = 0; i < 16; ++i) EXPECT_NEAR((&out.shadowMatrix.m[0][0])[i], kMatrix[i], 2e-5f * 40) << i;
  Matrix4 product;
  MtxMultiply(&product, &out.shadowMatrix, &out.shadowMatrixInverse);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(product.m[r][c], r == c ? 1.0f : 0.0f, 1e-5f);
  // A light straight down: no tilt, the translation is the position.
  const SceneLight down = Directional(0, -1, 0, 1, 0, 1);
  // With no horizontal part the shift is 0 and the up axis stays vertical, so the tilt is skipped.
  ComputeLightSetLighting(&down, 1, SetAt(4, 5, 6, 1, 1, 4), kDefaultShadowParams, &out);
  EXPECT_FLOAT_EQ(out.shadowMatrix.m[3][0], 4.0f);
  EXPECT_FLOAT_EQ(out.shadowMatrix.m[3][2], 6.0f);
  EXPECT_FLOAT_EQ(out.shadowMatrix.m[1][1], 1.0f);
}

TEST(LightSetLightingTest, VertexLightsKeepTheEightStrongest) {
  std::vector<SceneLight> lights;
  // These lights sit exactly at the raised position, so there is no falloff and their weights stay
  // 0.1 to 1.0.
  for (int i = 0; i < 10; ++i) lights.push_back(Point(0, 1, 0, 10, 0.1f * float(i + 1), 4));
  lights.push_back(Point(0, 1, 0, 10, 5, 8));  // exclusive-mode light only
  LightSetLighting out;
  ComputeLightSetLighting(lights.data(), uint32_t(lights.size()), SetAt(0, 0, 0, 1, 0, 4), kDefaultShadowParams, &out);
  ASSERT_EQ(out.vertexLightCount, 8u);
  // Strongest first means lights 9 down to 2; the two weakest, 0 and 1, are dropped.
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(out.vertexLights[i].light, &lights[9 - i]);
  EXPECT_FLOAT_EQ(out.vertexLights[0].weight, 1.0f);  // distance 0: full weight
  // Exclusive mode: bit 3 counts too and no distance test is made.
  LightSetLightingInput in = SetAt(500, 0, 0, 1, 0, 4);
  in.exclusive = true;
  ComputeLightSetLighting(lights.data(), uint32_t(lights.size()), in, kDefaultShadowParams, &out);
  ASSERT_EQ(out.vertexLightCount, 8u);
  EXPECT_EQ(out.vertexLights[0].light, &lights[10]);
  EXPECT_EQ(out.vertexLights[0].weight, 5.0f);
  // Owned lights only: a light of another light set does not count.
  in = SetAt(0, 0, 0, 1, 0, 4);
  in.ownedOnly = true;
  in.handle = 0x1002;
  // The other lights keep owner 0 and so fail the comparison with the handle.
  lights[3].owner = 0x1002;
  ComputeLightSetLighting(lights.data(), uint32_t(lights.size()), in, kDefaultShadowParams, &out);
  ASSERT_EQ(out.vertexLightCount, 1u);
  EXPECT_EQ(out.vertexLights[0].light, &lights[3]);
}

TEST(LightSetLightingTest, BindingSwitchesPointLights) {
  SceneLight l = Point(1, 2, 3, 7, 1, 4);
  l.color[0] = 0.5f;
  LightSetLighting record{};
  record.mainDirection[1] = -1.0f;
  // Switched on beforehand, so that the check below proves the empty record turned them off.
  GfxSetPointLightsEnabled(true);
  EXPECT_FALSE(BindLightSetLights(record));
  EXPECT_FALSE(GetShaderState().pointLightsEnabled);
  record.vertexLightCount = 1;
  // The record only points at l, which must outlive the bind call.
  record.vertexLights[0] = LightSetLighting::VertexLight{&l, 1.0f};
  EXPECT_TRUE(BindLightSetLights(record));
  EXPECT_TRUE(GetShaderState().pointLightsEnabled);
  // In a point light's entry, index 0 is the x position, 3 the radius and 4 the first colour
  // value.
  EXPECT_EQ(GetShaderState().pointLights[0][0], 1.0f);
  EXPECT_EQ(GetShaderState().pointLights[0][3], 7.0f);
  EXPECT_EQ(GetShaderState().pointLights[0][4], 0.5f);
  EXPECT_EQ(GetShaderState().lightDirection[1], -1.0f);
}

// Gathering through the model manager: scene lights first (weights 0 left
// out), then the models' lights in draw order, at most 128.
int gModelLights = 0;

TEST(SceneLightsTest, GatherOrderAndTheCap) {
  Manager* m = Manager::Get();
  ASSERT_TRUE(m->Init(FrameTripleBuffer::kSingle, 8, 4));
  ModelDrawHooks hooks;
  // The model pointer is simply the address of a light count, so no real model is needed.
  hooks.lightCount = [](void* model) { return *static_cast<uint32_t*>(model); };
  hooks.light = [](void*, uint32_t i, ModelLight* out) {
    *out = ModelLight{{float(i), 0, 0}, {1, 0.5f, 0.25f}, 2.0f, 6};
    ++gModelLights;
  };
  SetModelDrawHooks(hooks);
  SceneLights lights;
  ASSERT_TRUE(lights.Init(nullptr, FrameTripleBuffer::kSingle));
  // Length 2 on purpose: the gathered direction must come out as -1.
  const float down[3] = {0, -2, 0};
  lights.SetDirectionalLight(0, down, 0.0f, 0.0f, 3);  // both weights 0: left out
  lights.SetDirectionalLight(1, down, 0.5f, 0.0f, 3);
  lights.SetDirectionalLight(8, down, 1.0f, 1.0f, 3);  // no such light
  lights.SetModelLightScales(3, 2, 0.5f, 4);
  // One scene light and the first model's two leave 125 places, so the second model's 200 lights
  // run into the cap.
  uint32_t counts[2] = {2, 200};
  Manager::Handle ls = m->CreateLightSet(0);
  Manager::Handle a = m->CreateModelInstance(&counts[0], 0, 0);
  m->CreateModelInstance(&counts[1], 0, 1);
  // Only the first instance joins the light set; lights of the second are expected with owner 0.
  m->AttachToLightSet(ls, a);
  Matrix4 world;
  MtxTranslation(&world, 10, 0, 0);
  m->SetMatrix(a, world);
  m->EndFrame();
  // Comes after the matrix, attachment and EndFrame, because Gather reads the manager's drawn
  // data.
  lights.Gather();
  ASSERT_EQ(lights.GetGatheredCount(), 128u);
  const SceneLight* g = lights.GetGathered();
  EXPECT_EQ(g[0].kind, 1u);
  EXPECT_FLOAT_EQ(g[0].position[1], -1.0f);
  EXPECT_EQ(g[1].kind, 2u);
  // Local x 0 and 1 moved by the world matrix's 10 give 10 here and 11 for the next light.
  EXPECT_FLOAT_EQ(g[1].position[0], 10.0f);
  EXPECT_FLOAT_EQ(g[2].position[0], 11.0f);
  // Range 2 times the scales 3 and 2 gives the radii 6 and 4, and colour 0.5 times 4 gives 2.
  EXPECT_FLOAT_EQ(g[1].shadeRadius, 6.0f);
  EXPECT_FLOAT_EQ(g[1].vertexRadius, 4.0f);
  EXPECT_FLOAT_EQ(g[1].shadowWeight, 0.5f);
  EXPECT_FLOAT_EQ(g[1].color[1], 2.0f);
  EXPECT_EQ(g[1].owner, uint64_t{ls});
  EXPECT_EQ(g[3].owner, 0u);
  // Entry 127 is light 127 - 3 = 124 of the second model, whose matrix was not set, so x equals
  // the light's own index.
  EXPECT_FLOAT_EQ(g[127].position[0], 124.0f);
  EXPECT_EQ(gModelLights, 127);  // lights past the cap are not even read
  // The light set got its record; a handle of none has none.
  EXPECT_NE(lights.GetLighting(ls), nullptr);
  EXPECT_EQ(lights.GetLighting(0), nullptr);
  // The hooks are global, so they are emptied again for whatever test runs next.
  SetModelDrawHooks(ModelDrawHooks{});
  lights.Term();
  m->Term();
}

}  // namespace
