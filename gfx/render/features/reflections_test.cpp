#include "gfx/render/features/reflections.h"

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "gfx/device/front/render_target.h"
#include "gfx/render/features/feature_draw_test.h"

namespace {

// Anchors from reflections_anchors.py: a surface node turned by 1.2 about
// x and moved by (1, 2, 3), water height 5.
Matrix4 TurnedNode() {
  Matrix4 turn, move, m;
  MtxRotationX(&turn, 1.2f);
  MtxTranslation(&move, 1.0f, 2.0f, 3.0f);
  MtxMultiply(&m, &turn, &move);
  return m;
}

void ExpectVec(const Vec3& v, float x, float y, float z, float tolerance = 1e-5f) {
  EXPECT_NEAR(v.x, x, tolerance);
  EXPECT_NEAR(v.y, y, tolerance);
  EXPECT_NEAR(v.z, z, tolerance);
}

TEST(WaterPlane, HorizontalWithoutAUsableNodeElseThroughTheNode) {
  Vec3 point, normal;
  GetWaterPlane(5.0f, nullptr, &point, &normal);
  ExpectVec(point, 0, 5, 0);
  ExpectVec(normal, 0, 1, 0);
  const Matrix4 node = TurnedNode();
  GetWaterPlane(5.0f, &node, &point, &normal);
  ExpectVec(point, 1.0f, 3.811789f, 7.660195f);
  ExpectVec(normal, 0.0f, 0.9320391f, -0.3623578f);
  // No inverse, or the point at w = 0: the horizontal plane.
  Matrix4 flat, atInfinity;
  MtxScaling(&flat, 1.0f, 0.0f, 1.0f);
  MtxIdentity(&atInfinity);
  atInfinity.m[1][3] = 1.0f;
  atInfinity.m[3][3] = -2.0f;  // w = 2 x 1 - 2 at height 2
  for (const Matrix4* m : {&flat, &atInfinity}) {
    GetWaterPlane(2.0f, m, &point, &normal);
    ExpectVec(point, 0, 2, 0);
    ExpectVec(normal, 0, 1, 0);
  }
}

// What one entry's draw saw.
struct Seen {
  Matrix4 view;
  uint32_t cull;
  uint32_t clip;
};

// A renderer whose full pass draws one quad inside each entry's callbacks,
// then one inside each sky entry's.
struct FakeRenderer {
  bool hasSurface = false;
  Matrix4 surface;
  int finds = 0;
  std::vector<std::array<float, 3>> clears;
  int fullPasses = 0;
  ReflectionFullPass pass;
  std::vector<MirrorViewData> entryData, skyData;
  std::vector<Seen> seen;

  static bool Find(Matrix4* out, void* c) {
    FakeRenderer* r = static_cast<FakeRenderer*>(c);
    ++r->finds;
    *out = r->surface;
    return r->hasSurface;
  }
  static void Clear(float red, float green, float blue, void* c) {
    static_cast<FakeRenderer*>(c)->clears.push_back({red, green, blue});
  }
  void Run(const ReflectionEntry& e, std::vector<MirrorViewData>* data) {
    data->push_back(*e.data);
    e.pre(e.data);
    Seen s;
    GfxGetViewMatrix(&s.view);
    s.cull = GfxGetRenderStateCache().cullMode;
    s.clip = GfxGetRenderStateCache().clipPlaneEnable;
    seen.push_back(s);
    GfxRenderScreen(0.5f);
    e.post(e.data);
  }
  static void FullPass(const ReflectionFullPass& p, void* c) {
    FakeRenderer* r = static_cast<FakeRenderer*>(c);
    ++r->fullPasses;
    r->pass = p;
    for (int i = 0; i < p.entryCount; ++i) r->Run(p.entries[i], &r->entryData);
    if (p.skyEntries)
      for (int i = 0; i < p.entryCount; ++i) r->Run(p.skyEntries[i], &r->skyData);
  }
  ReflectionRenderer Hooks() {
    ReflectionRenderer h;
    h.findWaterSurface = Find;
    h.clearWithColor = Clear;
    h.renderFullPass = FullPass;
    h.context = this;
    h.cameraPosition = Vec3{4.0f, 6.0f, 8.0f};
    return h;
  }
};

// The clip-plane constants a draw carried: the enable mask and plane i.
uint32_t ClipMask(const platform::d3d11::DrawRecord& d) {
  const std::vector<uint8_t>& b = d.vsConstants[2].bytes;
  uint32_t mask = 0xFFFFFFFFu;
  if (b.size() >= 80) std::memcpy(&mask, b.data(), 4);
  return mask;
}
feature_test::Reg ClipPlane(const platform::d3d11::DrawRecord& d, int i) {
  return feature_test::Register(d.vsConstants[2].bytes, 1 + i);
}

class ReflectionsTest : public feature_test::FeatureDrawTest {
 protected:
  void SetUp() override {
    FeatureDrawTest::SetUp();
    ASSERT_TRUE(RenderTarget::Create(&target_, 64, 32, 256));
    ASSERT_TRUE(capture_.Create(0, 64, 32, 21));
    record_.Reset();
    // The kept view moves everything by -1 in y: a plane (a, b, c, d) of
    // the world is (a, b, c, d + b) in clip space.
    MtxTranslation(&view_, 0.0f, -1.0f, 0.0f);
    GfxSetViewMatrix(&view_);
    GfxSetCullMode(3);
  }
  void TearDown() override {
    RenderTarget::Release(&target_);
    capture_.Release();
    FeatureDrawTest::TearDown();
  }
  // A draw after the views, on whatever target is bound then.
  const platform::d3d11::DrawRecord& DrawAfter() {
    GfxRenderScreen(0.5f);
    return Draws().back();
  }
  void ExpectStatesBack() {
    Matrix4 view;
    GfxGetViewMatrix(&view);
    EXPECT_EQ(std::memcmp(&view, &view_, sizeof view), 0);
    EXPECT_EQ(GfxGetRenderStateCache().cullMode, 3u);
    EXPECT_EQ(GfxGetRenderStateCache().clipPlaneEnable, 0u);
  }

  RenderTarget target_;
  KW::CCaptureTexture capture_;
  ReflectionRecord record_;
  Matrix4 view_;
};

TEST_F(ReflectionsTest, ReflectWorldDrawsMirroredAndSlabEntriesWithTheSkyIntoTheTarget) {
  record_.SetA(0.25f, 0.5f, 0.75f, 2.0f, 1.0f, -1, 1.0f, 1, 0);
  record_.SetB(0.0f, 0.0f, 0.0f, 9.0f, 9.0f, 0, 9.0f, 0, 1);  // half B plays no part
  FakeRenderer r;
  RenderReflectWorld(record_, r.Hooks(), &target_, &capture_);

  ASSERT_EQ(r.fullPasses, 1);
  ASSERT_EQ(r.clears.size(), 1u);
  EXPECT_EQ(r.clears[0], (std::array<float, 3>{0.25f, 0.5f, 0.75f}));
  EXPECT_EQ(r.finds, 0) << "the plane is taken from a model only when the record asks";
  const ReflectionFullPass& p = r.pass;
  EXPECT_EQ(p.captureSet, 1);
  EXPECT_EQ(p.flags, 0x40002u);
  EXPECT_EQ(p.groupMask, 6u);
  EXPECT_EQ(p.required, 64u);
  EXPECT_EQ(p.excluded, 0u);
  EXPECT_EQ(p.colorSlot, 2u);
  EXPECT_EQ(p.skyView, 1);
  EXPECT_EQ(p.drawVariant, 2);
  EXPECT_EQ(p.entryCount, 2);
  ASSERT_EQ(r.entryData.size(), 2u);
  ASSERT_EQ(r.skyData.size(), 2u);
  for (const MirrorViewData& d : r.entryData) {
    ExpectVec(d.point, 0, 2, 0);
    ExpectVec(d.normal, 0, 1, 0);
    EXPECT_EQ(d.clipOffset, 1.0f);
  }
  for (const MirrorViewData& d : r.skyData) {
    ExpectVec(d.point, 4, 6, 8);  // the camera
    ExpectVec(d.normal, 0, 1, 0);
  }

  // Inside the mirrored entry the view is reflected in y = 2 (the origin
  // lands at y = 4, then the kept move) and cull mode 2 is set; the slab
  // entry keeps the view and the cull mode.
  ASSERT_EQ(r.seen.size(), 4u);
  const Vec3 origin{0, 0, 0};
  Vec3 at;
  Vec3TransformCoord(&at, &origin, &r.seen[0].view);
  ExpectVec(at, 0, 3, 0);
  EXPECT_EQ(r.seen[0].cull, 2u);
  EXPECT_EQ(r.seen[1].cull, 3u);
  EXPECT_EQ(std::memcmp(&r.seen[1].view, &view_, sizeof view_), 0);
  EXPECT_EQ(r.seen[2].cull, 2u);

  const auto& draws = Draws();
  ASSERT_EQ(draws.size(), 4u);
  // Mirror: the plane through (0, 3, 0) facing down. Slab: the water plane
  // facing up and that one.
  EXPECT_EQ(ClipMask(draws[0]), 1u);
  feature_test::ExpectReg(ClipPlane(draws[0], 0), {0, -1, 0, 3 - 1}, "mirror clip 0");
  EXPECT_EQ(ClipMask(draws[1]), 3u);
  feature_test::ExpectReg(ClipPlane(draws[1], 0), {0, 1, 0, -2 + 1}, "slab clip 0");
  feature_test::ExpectReg(ClipPlane(draws[1], 1), {0, -1, 0, 3 - 1}, "slab clip 1");
  // Sky entries: the same planes through the camera.
  feature_test::ExpectReg(ClipPlane(draws[2], 0), {0, -1, 0, 7 - 1}, "sky mirror clip 0");
  feature_test::ExpectReg(ClipPlane(draws[3], 0), {0, 1, 0, -6 + 1}, "sky slab clip 0");
  for (const auto& d : draws) {
    EXPECT_EQ(d.viewport.Width, 64.0f);
    EXPECT_EQ(d.viewport.Height, 32.0f);
  }
  ExpectStatesBack();
  EXPECT_NE(DrawAfter().renderTargets[0], draws[0].renderTargets[0]) << "the target is unbound afterwards";
}

TEST_F(ReflectionsTest, UnderSurfaceDrawsOneClippedEntryWithoutSkyEntries) {
  record_.SetA(0.0f, 0.0f, 0.0f, 9.0f, 9.0f, 0, 9.0f, 1, 1);  // half A plays no part
  record_.SetB(0.1f, 0.2f, 0.3f, 2.0f, 0.5f, -1, 1.0f, 0, 0);
  FakeRenderer r;
  RenderUnderSurface(record_, r.Hooks(), &target_, &capture_);
  ASSERT_EQ(r.fullPasses, 1);
  EXPECT_EQ(r.finds, 0);
  ASSERT_EQ(r.clears.size(), 1u);
  EXPECT_EQ(r.clears[0], (std::array<float, 3>{0.1f, 0.2f, 0.3f}));
  const ReflectionFullPass& p = r.pass;
  EXPECT_EQ(p.captureSet, 1);
  EXPECT_EQ(p.flags, 0x50000u);
  EXPECT_EQ(p.groupMask, 4u);
  EXPECT_EQ(p.required, 0u);
  EXPECT_EQ(p.excluded, 512u);
  EXPECT_EQ(p.colorSlot, 0u);
  EXPECT_EQ(p.skyView, 0);
  EXPECT_EQ(p.drawVariant, 2);
  EXPECT_EQ(p.entryCount, 1);
  EXPECT_EQ(p.skyEntries, nullptr);
  ASSERT_EQ(r.seen.size(), 1u);
  EXPECT_EQ(r.seen[0].cull, 3u);
  EXPECT_EQ(std::memcmp(&r.seen[0].view, &view_, sizeof view_), 0);
  const auto& draws = Draws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(ClipMask(draws[0]), 1u);
  feature_test::ExpectReg(ClipPlane(draws[0], 0), {0, -1, 0, 2.5f - 1}, "under clip 0");
  ExpectStatesBack();

  // The sky byte adds the sky stage.
  record_.b.sky = 7;
  RenderUnderSurface(record_, r.Hooks(), &target_, &capture_);
  EXPECT_EQ(r.pass.flags, 0x50002u);
}

TEST_F(ReflectionsTest, PlaneFromTheSurfaceModelWhenOneIsFound) {
  record_.SetA(1.0f, 1.0f, 1.0f, 5.0f, 0.0f, -1, 1.0f, 0, 1);
  FakeRenderer r;
  RenderReflectWorld(record_, r.Hooks(), &target_, &capture_);  // no surface: horizontal
  EXPECT_EQ(r.finds, 1);
  ExpectVec(r.entryData.at(0).point, 0, 5, 0);
  ExpectVec(r.skyData.at(0).normal, 0, 1, 0);

  FakeRenderer found;
  found.hasSurface = true;
  found.surface = TurnedNode();
  RenderReflectWorld(record_, found.Hooks(), &target_, &capture_);
  ExpectVec(found.entryData.at(0).point, 1.0f, 3.811789f, 7.660195f);
  ExpectVec(found.entryData.at(0).normal, 0.0f, 0.9320391f, -0.3623578f);
  ExpectVec(found.skyData.at(0).normal, 0.0f, 0.9320391f, -0.3623578f);
  // The point (2, 7, 1) seen through the view mirrored in that plane.
  const Vec3 q{2, 7, 1};
  Vec3 at;
  Vec3TransformCoord(&at, &q, &found.seen.at(0).view);
  ExpectVec(at, 2.0f, -4.037895f, 4.902528f, 1e-4f);
}

TEST_F(ReflectionsTest, FilterRunsOnTheTargetForTypesZeroToFiveOnly) {
  FakeRenderer r;
  ReflectionRenderer hooks = r.Hooks();
  hooks.renderFullPass = nullptr;  // only the filter draws
  const struct {
    int32_t type;
    size_t draws;
  } kCases[] = {{0, 1}, {4, 2}, {-1, 0}, {6, 0}, {0x7FFF, 0}, {INT_MIN, 0}};
  for (const auto& c : kCases) {
    platform::d3d11::ClearDraws(ctx_);
    record_.SetA(1.0f, 1.0f, 1.0f, 0.0f, 1.0f, c.type, 2.0f, 1, 0);
    RenderReflectWorld(record_, hooks, &target_, &capture_);
    ASSERT_EQ(Draws().size(), c.draws) << c.type;
    if (c.draws) {
      EXPECT_EQ(Draws()[0].tag[0], 57000u) << c.type;
      EXPECT_EQ(Draws()[0].viewport.Width, 64.0f) << "filtered inside the target";
    }
  }
}

TEST_F(ReflectionsTest, NonFiniteRecordValuesStillRestoreTheStates) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  record_.SetA(nan, inf, -inf, nan, inf, 0, nan, 1, 1);
  record_.SetB(nan, nan, nan, inf, nan, 5, -inf, 1, 1);
  FakeRenderer r;
  r.hasSurface = true;
  MtxScaling(&r.surface, nan, 1.0f, 1.0f);
  RenderReflectWorld(record_, r.Hooks(), &target_, &capture_);
  RenderUnderSurface(record_, r.Hooks(), &target_, &capture_);
  EXPECT_EQ(r.fullPasses, 2);
  ExpectStatesBack();
}

}  // namespace
