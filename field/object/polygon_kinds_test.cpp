// The flat kinds: kind 0's shapes, rebuilt when the vertex count changes,
// and its batch; kind 6's fades over its life, its moving corners and its
// parts structures.
#include "field/object/polygon_kinds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/memory.h"
#include "engine/task.h"
#include "field/object/effect_test_util.h"
#include "field/object/parts_params.h"
#include "gfx/device/front/front_test_env.h"
#include "ui/text/font/font_string.h"

namespace {

// These tests run the flat kinds through the real object system: make an object from a parameter
// block, step its phase, draw, then look at the live blocks and at the batch the primitive batcher
// last took. The heap, device and batcher are started once for the suite, while the task system
// and the effect pools are set up again for each test. Updates have to come before draws, since
// they build the vertices and matrices. Most expected values follow from the default shapes, whose
// corners lie 50 units from the centre on each axis.
class PolygonKinds : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    MainHeapInit();
    gfx::device::StartDevice(640, 360, 0);
    InitSysPrimitive();
  }
  void SetUp() override {
    TaskSystemInit();
    ResetEffectPoolsForTest();
  }
  // Releases what a test left alive before the next test resets the pools.
  void TearDown() override { SceneObjectReleaseByFlag(kSceneObjectAnyFlag, false); }
  static uint64_t Make(const EffectParam& p) {
    uint64_t h = 0;
    // EXPECT is used because ASSERT returns without a value and would not compile in a function
    // that returns a handle.
    EXPECT_TRUE(SceneObjectCreate(&h, &p, nullptr, 0));
    return h;
  }
  // The corners of what the batcher last took, through the world matrix.
  static Vec3 Drawn(int i, const Matrix4& world) {
    // Reads the batcher's current vertices, so it is meaningful only right after the draw being
    // tested. The index counts in strip order, not in the order of the corners.
    const SysPrimitiveVertex& v = GetSysPrimitive()->GetVertices()[i];
    const Vec3 p{v.x, v.y, v.z};
    Vec3 out;
    Vec3TransformCoord(&out, &p, &world);
    return out;
  }
};

TEST_F(PolygonKinds, ADefaultPolygonDrawsASquareInStripOrder) {
  EffectParam p;
  InitEffectParamsForKind(&p, 0);
  p.position[0] = 300.0f;
  p.colour[0] = 0.5f;
  const uint64_t h = Make(p);
  int count = 0;
  // The object already exists here; the null comes from its shape not being built yet.
  EXPECT_EQ(PolygonVertices(h, &count), nullptr) << "built by the first update";
  WorkSceneObjectPhase(0, 0);
  ASSERT_NE(PolygonVertices(h, &count), nullptr);
  EXPECT_EQ(count, 4);
  DrawSceneObjects(0);
  const CSysPrimitive* prim = GetSysPrimitive();
  EXPECT_EQ(prim->GetKind(), CSysPrimitive::kTriangleStrip);
  ASSERT_EQ(prim->GetVertexCount(), 4);
  Matrix4 world;
  ASSERT_TRUE(SceneObjectGetMatrix(h, &world));
  // Corners 0, 1, 3, 2: top left, top right, bottom left, bottom right of
  // a 100 x 100 square about (300, 0, 0).
  const float expected[4][2] = {{250, 50}, {350, 50}, {250, -50}, {350, -50}};
  const float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  for (int i = 0; i < 4; ++i) {
    const Vec3 c = Drawn(i, world);
    EXPECT_NEAR(c.x, expected[i][0], 1e-3f) << i;
    EXPECT_NEAR(c.y, expected[i][1], 1e-3f) << i;
    EXPECT_EQ(prim->GetVertices()[i].u, uv[i][0]) << i;
    EXPECT_EQ(prim->GetVertices()[i].v, uv[i][1]) << i;
    // Only red was halved: 127.5 is cut to 0x7F, while the other channels stay 0xFF.
    EXPECT_EQ(prim->GetVertices()[i].color, 0xFF7FFFFFu) << i;
  }
}

TEST_F(PolygonKinds, AChangedVertexCountRebuildsOnTheNextUpdate) {
  EffectParam p;
  InitEffectParamsForKind(&p, 0);
  const uint64_t h = Make(p);
  WorkSceneObjectPhase(0, 0);
  // Writes to the object's live parameters; changing p would do nothing to an object already made.
  SceneObjectGetParams(h)->vertexCount = 5;
  int count = 0;
  PolygonVertices(h, &count);
  EXPECT_EQ(count, 4) << "not before the update";
  WorkSceneObjectPhase(0, 0);
  const SysPrimitiveVertex* v = PolygonVertices(h, &count);
  // Five rim corners, the centre and the closing copy of the first corner.
  ASSERT_EQ(count, 7);
  EXPECT_EQ(v[0].x, 0.0f);
  EXPECT_EQ(v[0].y, 0.0f);
  EXPECT_EQ(v[1].y, 0.5f);
  EXPECT_NEAR(v[2].x, 0.5f * std::sin(2.0f * 3.14159265f / 5.0f), 1e-6f);
  EXPECT_EQ(v[6].x, v[1].x);
  EXPECT_EQ(v[6].y, v[1].y);
  // Coordinates: corners 0 and 1, then each repeats the vertex two before.
  EXPECT_EQ(v[1].u, 1.0f);
  EXPECT_EQ(v[2].u, v[0].u);
  EXPECT_EQ(v[5].u, v[3].u);
  // It draws as a fan about the centre.
  DrawSceneObjects(0);
  const CSysPrimitive* prim = GetSysPrimitive();
  EXPECT_EQ(prim->GetKind(), CSysPrimitive::kTriangleList);
  // Five triangles of three indices. The last one joins the centre to vertices 5 and 6, where 6 is
  // the closing copy.
  ASSERT_EQ(prim->GetIndexCount(), 15);
  EXPECT_EQ(prim->GetIndices()[12], 0);
  EXPECT_EQ(prim->GetIndices()[13], 5);
  EXPECT_EQ(prim->GetIndices()[14], 6);
}

TEST_F(PolygonKinds, CountsTheBatchCannotHoldBuildNothing) {
  struct Case {
    int32_t count, built;
  };
  // The pair 8190 and 8191 lies on either side of the limit, since two vertices are added to each.
  // The huge count checks that it is refused before any memory is requested.
  for (const Case c : {Case{2, 0}, Case{-4, 0}, Case{3, 3}, Case{8190, 8192}, Case{8191, 0}, Case{1 << 30, 0}}) {
    EffectParam p;
    InitEffectParamsForKind(&p, 0);
    p.vertexCount = c.count;
    const uint64_t h = Make(p);
    WorkSceneObjectPhase(0, 0);
    // Starting from -1 shows that the call writes a count even when nothing was built.
    int count = -1;
    PolygonVertices(h, &count);
    EXPECT_EQ(count, c.built) << c.count;
    uint64_t gone = h;
    SceneObjectRelease(&gone, false);
  }
}

// The definition points at the two blocks beside it, so a copied Parts would still refer to the
// original's blocks. Type 1 gives a sprite of four corners.
struct Parts {
  EffectPartsCommon common;
  EffectPartsPolygon polygon;
  EffectPartsDef def{1, &common, &polygon};
  Parts() {
    InitEffectPartsCommon(&common);
    InitEffectPartsPolygon(&polygon);
  }
};

TEST_F(PolygonKinds, ASpriteFadesInHoldsFadesOutAndGoesAtTheEndOfItsLife) {
  Parts parts;
  parts.common.life = 60;
  parts.common.fadeIn = 10;
  parts.common.fadeOut = 10;
  for (int i = 0; i < 4; ++i) {
    parts.common.colour[i] = 0.5f;
    parts.common.fadeInChange[i] = 0.01f;
    parts.common.fadeOutChange[i] = 0.01f;
  }
  EffectParam p;
  SetEffectParamFromParts(&p, &parts.def);
  EXPECT_EQ(p.kind, 6);
  EXPECT_EQ(p.vertexCount, 4);
  const uint64_t h = Make(p);
  // Points into the live object, so it must not be read once the sprite has been released.
  const float* alpha = &SceneObjectGetParams(h)->colour[3];
  float seen[61] = {};
  for (int f = 0; f < 60; ++f) {
    WorkSceneObjectPhase(6, 0);
    // seen[n] is the colour after n updates. Update n works at age n - 1, so the fade-out that
    // starts at age 50 first shows in seen[51].
    seen[f + 1] = *alpha;
  }
  EXPECT_NEAR(seen[10], 0.6f, 1e-5f) << "brightened for 10 frames";
  EXPECT_NEAR(seen[11], 0.6f, 1e-5f);
  EXPECT_NEAR(seen[50], 0.6f, 1e-5f) << "held";
  EXPECT_NEAR(seen[51], 0.59f, 1e-5f) << "darkening from frame 50";
  EXPECT_NEAR(seen[60], 0.5f, 1e-5f);
  EXPECT_TRUE(SceneObjectIsActive(h));
  // The 61st update is the first to find the age at 60, and it releases the sprite instead of
  // fading it.
  WorkSceneObjectPhase(6, 0);
  EXPECT_FALSE(SceneObjectIsActive(h)) << "released at frame 60";

  // Life 0: lives on and never fades out.
  parts.common.life = 0;
  SetEffectParamFromParts(&p, &parts.def);
  const uint64_t lasting = Make(p);
  // The fade-out settings from above are still in place, so this also checks that a life of 0
  // keeps them from acting. Only the ten fade-in steps remain, from 0.5 to 0.6.
  for (int f = 0; f < 200; ++f) WorkSceneObjectPhase(6, 0);
  EXPECT_TRUE(SceneObjectIsActive(lasting));
  EXPECT_NEAR(SceneObjectGetParams(lasting)->colour[3], 0.6f, 1e-5f);
}

TEST_F(PolygonKinds, SpriteCornersMoveByTheirVelocities) {
  Parts parts;
  parts.polygon.velocities[2][0] = 2.0f;
  EffectParam p;
  SetEffectParamFromParts(&p, &parts.def);
  const uint64_t h = Make(p);
  // Corner 2 starts at x = 50 and moves 2 per update, so five updates bring it to 60; corner 0 has
  // no velocity and stays.
  for (int f = 0; f < 5; ++f) WorkSceneObjectPhase(6, 0);
  const EffectPartsBlock* b = SceneObjectGetPartsBlock(h);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->positions[2][0], 60.0f);
  EXPECT_EQ(b->positions[0][0], -50.0f);
  DrawSceneObjects(6);
  ASSERT_EQ(GetSysPrimitive()->GetVertexCount(), 4);
  // The strip takes the corners in the order 0, 1, 3, 2: a square, not two
  // triangles folded over one another.
  const SysPrimitiveVertex* drawn = GetSysPrimitive()->GetVertices();
  EXPECT_EQ(drawn[3].x, 60.0f) << "corner 2, moved";
  EXPECT_EQ(drawn[2].x, -50.0f) << "corner 3";
  EXPECT_EQ(drawn[2].y, -50.0f);

  // A type without handlers: made, but nothing moves or draws.
  parts.def.type = 2;
  SetEffectParamFromParts(&p, &parts.def);
  const uint64_t other = Make(p);
  // Empties the batch that still holds the first sprite's four vertices. That sprite is released
  // as well, so a count of 0 afterwards can only mean that the second one drew nothing.
  GetSysPrimitive()->Begin(CSysPrimitive::kTriangleStrip);
  uint64_t gone = h;
  SceneObjectRelease(&gone, false);
  WorkSceneObjectPhase(6, 0);
  DrawSceneObjects(6);
  EXPECT_EQ(GetSysPrimitive()->GetVertexCount(), 0);
  EXPECT_EQ(SceneObjectGetPartsBlock(other)->positions[2][0], 0.0f) << "type 2 copies no corners";
}

// The numbered parameters of a live sprite: flag operations, vectors and
// their components, integer fields; nothing for a stale handle or another
// kind.
TEST_F(PolygonKinds, PartsParametersReachTheParameterAndPartsBlocks) {
  Parts parts;
  EffectParam p;
  SetEffectParamFromParts(&p, &parts.def);
  p.flags = 0x101;
  const uint64_t h = Make(p);
  // Setting 0x20 in 0x101 gives 0x121, and clearing it gives 0x101 again; id 0 replaces the whole
  // word.
  SetPartsParam(h, 1, 0x20, nullptr, 0.0f);
  EXPECT_EQ(GetPartsParam(h, 3), double(0x121));
  SetPartsParam(h, 2, 0x20, nullptr, 0.0f);
  EXPECT_EQ(GetPartsParam(h, 3), double(0x101)) << "set and cleared again";
  SetPartsParam(h, 0, 0x7, nullptr, 0.0f);
  EXPECT_EQ(SceneObjectGetParams(h)->flags, 0x7u);
  // The parts flags start at 0 in this definition, so setting 0x30 and clearing 0x10 leaves 0x20.
  SetPartsParam(h, 5, 0x30, nullptr, 0.0f);
  SetPartsParam(h, 6, 0x10, nullptr, 0.0f);
  EXPECT_EQ(GetPartsParam(h, 7), double(0x20));
  const float v[4] = {1, 2, 3, 4};
  SetPartsParam(h, 43, 0, v, 0.0f);
  EXPECT_EQ(GetPartsParam(h, 44), 1.0);
  EXPECT_EQ(GetPartsParam(h, 45), 2.0);
  EXPECT_EQ(GetPartsParam(h, 46), 3.0);
  EXPECT_EQ(SceneObjectGetParams(h)->position[2], 3.0f);
  EXPECT_EQ(GetPartsParam(h, 22), 0.0) << "a vector id reads 0";
  EXPECT_EQ(GetPartsParam(h, 0), 0.0) << "set-only ids read 0";
  // Each group's last component lands in its field.
  struct Case {
    int32_t id;
    const float* field;
  };
  EffectPartsBlock* b = SceneObjectGetPartsBlock(h);
  EffectParam* q = SceneObjectGetParams(h);
  // Pairs ids with the addresses of live fields, so an id that is off by one shows up as a write
  // to the wrong place. A group's last component would reveal a wrong size or start.
  const Case cases[] = {
      {12, &q->uv[0][1]},         {21, &q->uv[3][1]},          {26, &q->colour[3]},       {32, &b->fadeInChange[3]},
      {38, &b->fadeOutChange[3]}, {42, &b->vectors[0][2]},     {50, &b->vectors[1][2]},   {54, &b->vectors[2][2]},
      {58, &q->rotation[2]},      {62, &b->vectors[3][2]},     {66, &b->vectors[4][2]},   {70, &q->scale[2]},
      {74, &b->vectors[5][2]},    {78, &b->vectors[6][2]},     {82, &b->positions[0][2]}, {94, &b->positions[3][2]},
      {98, &b->velocities[0][2]}, {110, &b->velocities[3][2]}, {115, &b->colours[0][3]},  {130, &b->colours[3][3]},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // The vector is null, so the value can only arrive through the float argument. 9.5 is exact as
    // float and double, which allows the plain equality checks.
    SetPartsParam(h, c.id, 0, nullptr, 9.5f);
    EXPECT_EQ(*c.field, 9.5f);
    EXPECT_EQ(GetPartsParam(h, c.id), 9.5);
  }
  // A negative priority checks that the sign survives being stored.
  SetPartsParam(h, 9, -3, nullptr, 0.0f);
  SetPartsParam(h, 27, 12, nullptr, 0.0f);
  SetPartsParam(h, 8, 1, nullptr, 0.0f);
  EXPECT_EQ(q->drawPriority, -3);
  EXPECT_EQ(GetPartsParam(h, 27), 12.0);
  EXPECT_EQ(b->blend, 1);
  EXPECT_EQ(PartsParamVectorSize(10), 2);
  EXPECT_EQ(PartsParamVectorSize(111), 4);
  EXPECT_EQ(PartsParamVectorSize(112), 0);
  // Unknown ids, stale handles and other kinds.
  SetPartsParam(h, 131, 1, v, 1.0f);
  SetPartsParam(h, -1, 1, v, 1.0f);
  EffectParam polygon;
  InitEffectParamsForKind(&polygon, 0);
  const uint64_t other = Make(polygon);
  // The id and vector worked on the sprite above, so only the object's kind can be what stops this
  // write.
  SetPartsParam(other, 43, 0, v, 0.0f);
  EXPECT_EQ(SceneObjectGetParams(other)->position[0], 0.0f);
  EXPECT_EQ(GetPartsParam(other, 3), 0.0);
  uint64_t gone = h;
  SceneObjectRelease(&gone, false);
  EXPECT_EQ(GetPartsParam(h, 44), 0.0);
}

// A text plate: its polygon in the plate's queue unless plate bit 2 hides
// it, and its two text blocks with their defaults.
TEST_F(PolygonKinds, ATextPlateShowsItsTextsWithOrWithoutThePolygon) {
  // The two passes differ only in plate bit 4, which leaves out the polygon and nothing else.
  for (const uint8_t plate : {uint8_t(0), uint8_t(4)}) {
    SCOPED_TRACE(plate);
    EffectParam p;
    InitEffectParamsForKind(&p, 7);
    p.kindData = plate;
    const uint64_t h = Make(p);
    const uint8_t* font = SceneObjectGetTextBlock(h, 0);
    const uint8_t* battle = SceneObjectGetTextBlock(h, 1);
    ASSERT_NE(font, nullptr);
    ASSERT_NE(battle, nullptr);
    float f = 0.0f;
    std::memcpy(&f, font + 16, 4);
    EXPECT_EQ(f, 30.0f);
    std::memcpy(&f, battle + 148, 4);
    EXPECT_EQ(f, 20.0f);
    // Hidden texts add nothing to the batch, so the count checked below is the polygon's alone.
    SceneObjectSetPlateText(h, 0, "", false);
    WorkSceneObjectPhase(7, 0);
    GetSysPrimitive()->Begin(CSysPrimitive::kTriangleStrip);
    DrawSceneObjects(7);
    EXPECT_EQ(GetSysPrimitive()->GetVertexCount(), plate & 4 ? 0 : 4);
    // The -1 start shows that the call wrote the sizes. The update skipped this hidden text, so
    // they are still the 0 the holder began with.
    float w = -1.0f, hgt = -1.0f;
    EXPECT_TRUE(SceneObjectGetTextSize(h, 0, &w, &hgt));
    EXPECT_EQ(w, 0.0f) << "an empty text measures nothing";
    uint64_t gone = h;
    SceneObjectRelease(&gone, false);
    EXPECT_EQ(SceneObjectGetTextBlock(h, 0), nullptr);
  }
  // The plate's own square starts at its corner.
  EffectParam p;
  InitEffectParamsForKind(&p, 7);
  const uint64_t h = Make(p);
  WorkSceneObjectPhase(7, 0);
  int count = 0;
  // The plate does have a polygon, but the lookup asks for kind 0 work and so does not find it.
  EXPECT_EQ(PolygonVertices(h, &count), nullptr) << "kind 0 only";
  float w = 0.0f;
  EXPECT_FALSE(SceneObjectGetTextSize(0, 0, &w, &w));
}

// The font text is laid out with its block's settings, also when the text
// came before them (as a script sets it), and again when a setting changes.
TEST_F(PolygonKinds, APlateTextIsLaidOutWithItsBlocksSettings) {
  EffectParam p;
  InitEffectParamsForKind(&p, 7);
  const uint64_t h = Make(p);
  uint8_t* font = SceneObjectGetTextBlock(h, 0);
  ASSERT_NE(font, nullptr);
  SceneObjectSetPlateText(h, 0, "Demo", false);
  // Written to the block directly, as a script would, and after SceneObjectSetPlateText, which
  // sets this same byte from its last argument.
  font[136] = 1;  // shown
  // Lays out the same text in a separate object with the block's default spacing of 2 and
  // proportional on, which is what clear flags mean. The plate's size must match it.
  const auto expected = [](float glyph) {
    CFontString t;
    t.glyphWidth = t.glyphHeight = glyph;
    t.charSpacing = t.lineSpacing = 2.0f;
    t.proportional = true;
    t.SetText("Demo");
    return t.GetSize();
  };
  // The first size is the default, the second a change with the text left alone. The second pass
  // therefore works only if a changed setting by itself causes a new layout.
  for (const float glyph : {30.0f, 20.0f}) {
    SCOPED_TRACE(glyph);
    std::memcpy(font + 16, &glyph, 4);
    std::memcpy(font + 20, &glyph, 4);
    WorkSceneObjectPhase(7, 0);
    float w = 0.0f, hgt = 0.0f;
    ASSERT_TRUE(SceneObjectGetTextSize(h, 0, &w, &hgt));
    EXPECT_FLOAT_EQ(w, expected(glyph).width);
    EXPECT_FLOAT_EQ(hgt, expected(glyph).height);
  }
}

}  // namespace
