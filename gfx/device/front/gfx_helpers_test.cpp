/*
 * Checks the helpers through what they leave behind: the render-state cache, the recorded draw
 * calls, the texels read back from the GPU resource and the returned values. The HelpersTest cases
 * share one device, made once for the suite, and its global state, so they set what they rely on
 * and some put settings back at the end. The layout, pending entry and timer cases are plain tests
 * that do not use that fixture.
 */
#include "gfx/device/front/gfx_helpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gfx/device/d3d9on11/resources.h"
#include "gfx/device/front/front_test_env.h"
#include "gfx/device/texture/texture.h"

namespace {

namespace d11 = platform::d3d11;

class HelpersTest : public ::testing::Test {
 protected:
  // Suite-level, not per test, because StartDevice may run only once in a process. It also turns
  // on draw recording, which Draws() reads, and loads the shader pack that TearDownTestSuite
  // unloads.
  static void SetUpTestSuite() { gfx::device::StartDevice(1280, 720, 0); }
  static void TearDownTestSuite() { TermShaderPack(); }
  IDirect3DDevice9Wrapper* Dev() { return GfxGetDevice(); }
  const std::vector<d11::DrawRecord>& Draws() { return d11::Draws(Dev()->context); }
};

TEST_F(HelpersTest, StencilBitsShareTheStencilBuffer) {
  GfxResetStencilBits();
  // A reference to the live cache, so the checks below see each later change without fetching it
  // again.
  const RenderStateCache& c = GfxGetRenderStateCache();
  EXPECT_EQ(c.stencilEnable, 0);
  // Write bit 0x04.
  GfxSetStencilBits(0x04, 3);
  EXPECT_EQ(c.stencilEnable, 1);
  EXPECT_EQ(c.stencilFunc, 8u);  // ALWAYS
  EXPECT_EQ(c.stencilRef, 0x04u);
  EXPECT_EQ(c.stencilMask, 0u);
  EXPECT_EQ(c.stencilFail, 1u);
  EXPECT_EQ(c.stencilZFail, 1u);
  EXPECT_EQ(c.stencilPass, 3u);  // REPLACE
  EXPECT_EQ(c.stencilWriteMask, 0x04u);
  // Then test bit 0x01 for 1, still writing 0x04.
  GfxSetStencilBits(0x01, 1);
  EXPECT_EQ(c.stencilFunc, 3u);  // EQUAL
  // The reference holds both the tested 0x01 and the written 0x04; the two masks checked next tell
  // them apart.
  EXPECT_EQ(c.stencilRef, 0x05u);
  EXPECT_EQ(c.stencilMask, 0x01u);
  EXPECT_EQ(c.stencilWriteMask, 0x04u);
  // Test 0x04 for 0: it stops being written.
  GfxSetStencilBits(0x04, 2);
  // 0x04 is now expected to be 0, so it leaves the reference but joins the compare mask. With no
  // bit left to write, the pass operation goes back to KEEP.
  EXPECT_EQ(c.stencilRef, 0x01u);
  EXPECT_EQ(c.stencilMask, 0x05u);
  EXPECT_EQ(c.stencilPass, 1u);
  EXPECT_EQ(c.stencilWriteMask, 0u);
  // Release both: stencil off.
  GfxSetStencilBits(0x05, 0);
  EXPECT_EQ(c.stencilEnable, 0);
  GfxSetStencilBits(0x05, 9);  // unknown mode: nothing
  EXPECT_EQ(GfxGetStencilBits().testMask, 0u);

  // These two setters do not apply the record, so the checks read the record itself and not the
  // cache.
  GfxSetStencilWriteBits(0x30, 0x10);
  GfxSetStencilTestBits(0x02, 0x02);
  EXPECT_EQ(GfxGetStencilBits().writeMask, 0x30u);
  EXPECT_EQ(GfxGetStencilBits().writeBits, 0x10u);
  EXPECT_EQ(GfxGetStencilBits().testBits, 0x02u);
  GfxResetStencilBits();
}

TEST_F(HelpersTest, ColorLookupVolume) {
  EXPECT_EQ(ColorLookupTexel(0, 4, 4), 0xFFFF0000u);  // pure red
  EXPECT_EQ(ColorLookupTexel(8, 4, 4), 0xFF00FF00u);  // hue 1/3: green
  // Hue steps 8 and 16 fall on sector borders, where the formulas of both neighbouring sectors
  // give the same color.
  EXPECT_EQ(ColorLookupTexel(16, 4, 4), 0xFF0000FFu);
  EXPECT_EQ(ColorLookupTexel(5, 0, 4), 0xFFFFFFFFu);  // no saturation: grey of the value
  EXPECT_EQ(ColorLookupTexel(5, 3, 0), 0xFF000000u);
  // Half value and half saturation in the middle of the first sector, where all three channels
  // differ, so swapped channels would show.
  EXPECT_EQ(ColorLookupTexel(2, 2, 2), GfxColorFromFloat4(0.5f, 0.375f, 0.25f, 1.0f));

  // The volume the device was created with holds the same texels, laid out
  // by the locked pitches.
  auto* volume = static_cast<IDirect3DVolumeTexture9Wrapper*>(GfxGetColorLookupVolume());
  ASSERT_NE(volume, nullptr);
  std::vector<uint8_t> bytes;
  UINT rowPitch = 0, slicePitch = 0;
  ASSERT_TRUE(d11::ReadSubresource(volume->texture, 0, 0, &bytes, &rowPitch, &slicePitch));
  // Steps of 7 visit hues 0, 7, 14 and 21, which lie in sectors 0, 1, 3 and 5.
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j)
      for (int k = 0; k < 24; k += 7) {
        uint32_t texel;
        std::memcpy(&texel, bytes.data() + i * slicePitch + j * rowPitch + k * 4, 4);
        EXPECT_EQ(texel, ColorLookupTexel(k, j, i)) << k << " " << j << " " << i;
      }
}

TEST_F(HelpersTest, PostAntialiasPassPicksTheShaderOfTheLevel) {
  DisplaySettings& ds = GetDisplaySettings();
  struct Case {
    int level;
    bool suppressed;
    int32_t pixelShader;  // -1: no pass
  } cases[] = {{0, false, -1}, {1, false, -1},  {2, false, 179}, {3, false, 180},
               {3, true, -1},  {8, false, 185}, {9, false, 186}, {10, false, -1}};
  for (const Case& c : cases) {
    ds.antialiasing = c.level;
    SetPostAntialiasSuppressed(c.suppressed);
    // Known values the pass has to change or restore. A skipped pass leaves pixel shader 0, and
    // cull mode 3 differs from the 1 the pass sets, so finding 3 afterwards proves the restore.
    SetShaderPair(0, 0);
    GfxSetCullMode(3);
    d11::ClearDraws(Dev()->context);
    RenderPostAntialias(nullptr, 1280, 720);
    if (c.pixelShader < 0) {
      EXPECT_TRUE(Draws().empty()) << c.level;
      EXPECT_EQ(GetShaderState().currentPS, 0) << c.level;
      continue;
    }
    EXPECT_EQ(GetShaderState().currentVS, 173) << c.level;
    EXPECT_EQ(GetShaderState().currentPS, c.pixelShader) << c.level;
    EXPECT_EQ(GfxGetRenderStateCache().cullMode, 3u) << c.level;  // states restored
  }
  // The display settings and the suppression flag are global, so they are put back for the tests
  // that follow.
  ds.antialiasing = 0;
  SetPostAntialiasSuppressed(false);
  SetShaderPair(0, 0);
}

TEST_F(HelpersTest, MeshBuffersDraw) {
  const float vertices[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
  GfxVertexBuffer vb;
  ASSERT_TRUE(vb.CreateWithData(vertices, 12, 4, 0x10));
  // 0x10000 * 0x10000 is 2^32, one more than the largest allowed size and 0 if computed in 32
  // bits.
  EXPECT_FALSE(GfxVertexBuffer().Create(0x10000, 0x10000, 0x10));  // 4 GiB: refused
  GfxIndexBuffer list, strip;
  ASSERT_TRUE(list.CreateWithData(indices, D3DPT_TRIANGLELIST, 6));
  // The strip takes only the first four indices of the array.
  ASSERT_TRUE(strip.CreateWithData(indices, D3DPT_TRIANGLESTRIP, 4));
  // A program, a vertex format and the constants are set before drawing; the index buffer binds
  // only itself, and the vertex stream is bound separately.
  SetShaderProgram(FindShaderProgram(30300));
  SetVertexFormat(0x10);
  ApplyShaderConstants();
  vb.BindStream0();
  d11::ClearDraws(Dev()->context);
  list.Draw(0);
  strip.Draw(2);
  ASSERT_EQ(Draws().size(), 2u);
  // The helper passes 2 triangles for each draw, and the recorded Direct3D 11 draws show them as
  // index counts again: 6 for the list, 4 for the strip.
  EXPECT_EQ(Draws()[0].count, 6u);
  EXPECT_EQ(Draws()[0].topology, D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
  EXPECT_EQ(Draws()[1].count, 4u);
  EXPECT_EQ(Draws()[1].baseVertex, 2);
  GfxResetStreams();
}

TEST(Layout, AnchorsAndClamps) {
  struct AnchorCase {
    int anchor, kind;
    float x, y;
  } anchors[] = {{4, 0, 640, 360}, {8, 4, 1152, 666}, {0, 5, 128, 54}, {2, 1, 1280.0f / 6, 666}, {6, 6, 1152, 54}};
  for (const AnchorCase& c : anchors) {
    // Starts at -1 so that a call which wrote nothing would fail, z included.
    Vec3 out{-1, -1, -1};
    SetAnchorFactors(&out, c.anchor, c.kind);
    EXPECT_NEAR(out.x, c.x, 1e-3f) << c.anchor << "/" << c.kind;
    EXPECT_NEAR(out.y, c.y, 1e-3f) << c.anchor << "/" << c.kind;
    EXPECT_EQ(out.z, 0.0f);
  }
  Vec3 untouched{7, 7, 7};
  SetAnchorFactors(&untouched, 9, 0);
  SetAnchorFactors(&untouched, 0, 7);
  EXPECT_EQ(untouched.x, 7.0f);

  Vec2 p{60, 360};
  // The left edge is at 60 - 50 = 10, which is 54 short of 64, so the centre moves to 114.
  ClampRectToScreen(&p, 100, 10);
  EXPECT_EQ(p.x, 114.0f);
  p = {60, 360};
  // 1200 is wider than the 1152 of the safe rectangle, so x stays although the box sticks out.
  ClampRectToScreen(&p, 1200, 10);
  EXPECT_EQ(p.x, 60.0f);
  p = {640, 700};
  // The bottom edge is at 750, 66 below the limit 684, so y becomes 634.
  ClampRectToScreen(&p, 10, 100);
  EXPECT_EQ(p.y, 634.0f);

  struct ClampCase {
    Vec2 in;
    int kind;
    bool screenX, screenY;
    Vec2 out;
    uint32_t moved;
  } clamps[] = {
      {{0, 0}, 0, false, false, {178, 74}, 1 | 4},
      {{2000, 2000}, 0, false, false, {1102, 646}, 2 | 8},
      {{2000, 2000}, 0, true, true, {1230, 700}, 2 | 8},
      {{0, 700}, 3, false, false, {128, 666}, 1 | 8},
      {{1200, 10}, 6, false, false, {1152, 54}, 2 | 4},
      {{640, 360}, 1, false, false, {640, 360}, 0},
      {{0, 0}, 7, false, false, {0, 0}, 0},
  };
  // All cases use a 100 x 40 box. For kind 3 the point is the bottom left corner, so x may go down
  // to 128 itself and y up to 666.
  for (const ClampCase& c : clamps) {
    Vec2 q = c.in;
    EXPECT_EQ(ClampPointToLayout(&q, c.kind, 100, 40, c.screenX, c.screenY), c.moved) << c.kind;
    EXPECT_EQ(q.x, c.out.x) << c.kind;
    EXPECT_EQ(q.y, c.out.y) << c.kind;
  }
  // A box wider than the area: the minimum moves it, then the maximum.
  Vec2 wide{0, 360};
  // minX is 128 and maxX is 1152 - 2000 = -848. The point goes to 128 first and then to -848, so
  // both flags are set.
  EXPECT_EQ(ClampPointToLayout(&wide, 5, 2000, 10, false, false), 1u | 2u);
  EXPECT_EQ(wide.x, 1152.0f - 2000.0f);

  for (int a = 0; a < 9; ++a) EXPECT_EQ(GetAnchorFlags(a), (a == 2 || a == 5 || a == 6 || a == 8) ? 257u : 256u);
}

// The list is never filled here: with no other thread to make room, the flush would not return.
TEST(PendingEntries, FlushAppendsOrDiscards) {
  PendingEntryHolder h{};
  int entry = 0;
  h.pending = &entry;
  FlushPendingEntry(&h);
  EXPECT_EQ(h.count, 1);
  EXPECT_EQ(h.entries[0], &entry);
  EXPECT_EQ(h.pending, nullptr);
  h.discard = true;
  h.pending = &entry;
  FlushPendingEntry(&h);
  // Still 1 from the first flush: discard clears pending without storing it.
  EXPECT_EQ(h.count, 1);
  EXPECT_EQ(h.pending, nullptr);
}

TEST(PerfTimers, CountAndLatch) {
  // The timer sets are global to the process, so counts from earlier code are cleared first.
  InitPerfTimers();
  PerfTimerBegin(2);
  PerfTimerEnd(2);
  PerfTimerBegin(2);
  EXPECT_GE(PerfTimerEnd(2), 0);
  RenderPerfTimerBegin(8);
  RenderPerfTimerEnd(8);
  PerfTimerBegin(6);  // outside the set: ignored
  EXPECT_EQ(PerfTimerEnd(6), 0);
  LatchPerfTimers();
  LatchRenderPerfTimers();
  // Two begins on timer 2 since the clear give 2; the begin on index 6 was ignored, the last
  // update index being 5.
  EXPECT_EQ(GetPerfTimer(2)->latchedCount, 2);
  EXPECT_EQ(GetRenderPerfTimer(8)->latchedCount, 1);
  ResetPerfTimers();
  EXPECT_EQ(GetPerfTimer(2)->count, 0);
  // The reset clears the running count but the latched one survives it.
  EXPECT_EQ(GetPerfTimer(2)->latchedCount, 2);
  EXPECT_STREQ(kRenderPerfTimerNames[7], "R_SETTING_REGISTER");
}

}  // namespace
