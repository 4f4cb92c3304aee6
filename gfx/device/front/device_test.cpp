#include "gfx/device/front/device.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/device/d3d9on11/resources.h"
#include "gfx/device/front/front_test_env.h"
#include "gfx/device/texture/texture.h"
#include "platform/win32/heap.h"
#include "platform/win32/thread.h"

namespace {

namespace d11 = platform::d3d11;

// Runs both packers over the same inputs, since the header has a vector version and a scalar one
// that must agree bit for bit. Truncation shows in 0.5 * 255 = 127.5, which packs as 0x7F, and
// 0.999 * 255 = 254.745, which packs as 0xFE. NaN must give 0 in whichever channel it lands, and
// the infinities clamp like other out-of-range values.
TEST(GfxColor, PackingClampsAndTruncates) {
  struct Case {
    float r, g, b, a;
    uint32_t packed;
  } cases[] = {{1.0f, 0.0f, 0.5f, 1.0f, 0xFFFF007Fu},
               {-1.0f, 2.0f, 0.0f, 0.0f, 0x0000FF00u},
               {std::nanf(""), 0.0f, 0.0f, 1.0f, 0xFF000000u},
               {0.999f, 0.004f, 1.0f, 0.5f, 0x7FFE01FFu},
               {-0.0f, INFINITY, -INFINITY, std::nanf(""), 0x0000FF00u},
               {0.5f, 1.0000001f, 0.25f, 0.996f, 0xFD7FFF3Fu}};
  for (const Case& c : cases) {
    EXPECT_EQ(GfxColorFromFloat4(c.r, c.g, c.b, c.a), c.packed) << c.r;
    const float rgba[4] = {c.r, c.g, c.b, c.a};
    EXPECT_EQ(GfxColorFromFloats(rgba), c.packed) << c.r;
  }
  float r, g, b, a;
  // Unpacking divides by 255, not 256: 0x80FF4000 holds alpha 128, red 255, green 64 and blue 0,
  // so green comes back as 64 / 255.
  GfxColorToFloat4(&r, &g, &b, &a, 0x80FF4000u);
  EXPECT_FLOAT_EQ(r, 1.0f);
  EXPECT_FLOAT_EQ(g, 64.0f / 255.0f);
  EXPECT_FLOAT_EQ(b, 0.0f);
  EXPECT_FLOAT_EQ(a, 128.0f / 255.0f);
}

// Seven vertices leave a remainder for lists: 7 / 2 = 3 lines and 7 / 3 = 2 triangles. Counts too
// small for one primitive must give 0, because the unsigned n - 1 or n - 2 would otherwise wrap to
// a huge number. Type 9 is outside the six primitive types and also gives 0.
TEST(GfxDraw, PrimitiveCounts) {
  struct Case {
    uint32_t type, n, primitives;
  } cases[] = {{D3DPT_POINTLIST, 7, 7},     {D3DPT_LINELIST, 7, 3},      {D3DPT_LINESTRIP, 7, 6},
               {D3DPT_TRIANGLELIST, 7, 2},  {D3DPT_TRIANGLESTRIP, 7, 5}, {D3DPT_TRIANGLEFAN, 7, 5},
               {D3DPT_TRIANGLESTRIP, 1, 0}, {D3DPT_LINESTRIP, 0, 0},     {9, 7, 0}};
  for (const Case& c : cases) EXPECT_EQ(GfxPrimitiveCount(c.type, c.n), c.primitives) << c.type << " " << c.n;
}

// Each start-up hook appends a word here, so the final string shows both the order of the calls
// and that none ran twice.
std::string gStartOrder;

class FrontEndTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Value initialization leaves the hook that isn't set below null, and start-up skips null
    // entries.
    GfxRendererHooks hooks{};
    hooks.initFeatureRenderers = [] {
      // The word added depends on whether the device already exists, so a start-up that ran the
      // feature renderers too early would change the string.
      gStartOrder += GfxGetDevice() ? "features " : "features-without-device ";
      GfxSetCullMode(1);  // a renderer's state, which becomes a default
    };
    hooks.loadSysPack = [] { gStartOrder += "syspack "; };
    hooks.initCustomScreenTextures = [] { gStartOrder += "screen "; };
    hooks.renderWorkerInit = [](int entries) { gStartOrder += "worker" + std::to_string(entries); };
    // Must come before the device is started, because start-up calls the hooks as it goes.
    GfxSetRendererHooks(hooks);
    // Chosen for the display-mode test: a small size, a square one, portrait sizes and a repeated
    // 1024 x 768.
    d11::GetConfig().modes = {Mode(640, 480),  Mode(800, 600),  Mode(600, 800),  Mode(700, 700),
                              Mode(1024, 768), Mode(1024, 768), Mode(1280, 720), Mode(720, 1280)};
    gfx::device::StartDevice(1024, 768, 1);
  }
  static void TearDownTestSuite() { TermShaderPack(); }
  static DXGI_MODE_DESC Mode(UINT w, UINT h) {
    DXGI_MODE_DESC m{};
    m.Width = w;
    m.Height = h;
    return m;
  }
  IDirect3DDevice9Wrapper* Dev() { return GfxGetDevice(); }
  const std::vector<d11::DrawRecord>& Draws() { return d11::Draws(Dev()->context); }
  // Changes the shared display settings and rebuilds the targets. Nothing restores the old size,
  // so later tests run with the last one set.
  void Resize(int x, int y, int aa) {
    DisplaySettings& ds = GetDisplaySettings();
    ds.resX = x;
    ds.resY = y;
    ds.antialiasing = aa;
    GfxResetDevice();
  }
  // Returns a zeroed description for a null surface, so a missing target fails the caller's
  // comparison instead of crashing. A sample count of 1 is reported as 0, which lets callers treat
  // 0 as "not multisampled".
  static D3DSURFACE_DESC Desc(IDirect3DSurface9* s) {
    D3DSURFACE_DESC d{};
    if (!s) return d;
    s->GetDesc(&d);
    // The surface's own description does not report multisampling.
    UINT samples = static_cast<IDirect3DSurface9Wrapper*>(s)->desc.SampleDesc.Count;
    d.MultiSampleType = samples > 1 ? samples : 0;
    return d;
  }
};

TEST_F(FrontEndTest, StartUpRunsTheRenderersAndKeepsTheirStatesAsDefaults) {
  EXPECT_EQ(gStartOrder, "features syspack screen worker6000");
  // The feature hook set cull mode 1 after the cache had received its defaults. Finding 1 here
  // shows that the copy into the default block happens after the hooks have run.
  EXPECT_EQ(gDefaultRenderStates.cullMode, 1u);
  EXPECT_EQ(gDefaultRenderStates.zFunc, 4u);
  GfxInit(gfx::device::FakeWindow());  // once only
  EXPECT_EQ(gStartOrder, "features syspack screen worker6000");
}

TEST_F(FrontEndTest, MainTargetsFollowTheSettings) {
  // Created with antialiasing 1: 4x multisampled, at the render size.
  D3DSURFACE_DESC color = Desc(GfxGetColorTarget());
  EXPECT_EQ(color.MultiSampleType, 4u);
  // The target takes the 16:9 render size, not the window size: 1024 * 9 / 16 = 576 lines, not
  // 768.
  EXPECT_EQ(color.Width, 1024u);
  EXPECT_EQ(color.Height, 576u);
  EXPECT_EQ(Desc(GfxGetDepthSurface()).MultiSampleType, 4u);
  // Holds while no test has presented yet, as the counter starts at 1 with the device.
  EXPECT_EQ(GfxGetPresentCount(), 1u);

  struct Case {
    int aa;
    uint32_t samples;
  } cases[] = {{0, 0}, {2, 0}, {1, 4}};
  // The multisampled setting comes last on purpose: the check after the loop then compares a 4x
  // target with its resolve texture, which must stay single-sampled.
  for (const Case& c : cases) {
    Resize(1920, 1080, c.aa);
    EXPECT_EQ(Desc(GfxGetColorTarget()).MultiSampleType, c.samples) << c.aa;
    EXPECT_EQ(Desc(GfxGetDepthSurface()).MultiSampleType, c.samples) << c.aa;
    EXPECT_EQ(Desc(GfxGetColorTarget()).Width, 1920u);
  }
  IDirect3DSurface9* level0 = nullptr;
  ASSERT_EQ(GfxGetMainTexture()->GetSurfaceLevel(0, &level0), S_OK);
  EXPECT_EQ(Desc(level0).MultiSampleType, 0u);
  EXPECT_EQ(Desc(level0).Height, 1080u);
  // GetSurfaceLevel added a reference, which has to be given back before a later resize rebuilds
  // the targets.
  level0->Release();
}

// The picture keeps its 16:9 shape and is centered. At 5120 x 1440 it is 1440 * 16 / 9 = 2560
// wide, leaving (5120 - 2560) / 2 = 1280 on each side. At 2560 x 1080 it is 2560 * 9 / 16 = 1440
// high, so its top is (1080 - 1440) / 2 = -180 and it runs past the window at both ends.
TEST_F(FrontEndTest, PresentLetterboxesThePicture) {
  struct Case {
    int x, y;
    long left, top, right, bottom;
  } cases[] = {
      {1024, 768, 0, 96, 1024, 672},      // 4:3: a 1024 x 576 band in the middle
      {5120, 1440, 1280, 0, 3840, 1440},  // 32:9: bars left and right
      {2560, 1080, 0, -180, 2560, 1260},  // 2.37: full width, top and bottom cut
      {1920, 1080, 0, 0, 1920, 1080},
  };
  for (const Case& c : cases) {
    Resize(c.x, c.y, 0);
    // A value different from the default of 1, so the check after the present can tell restored
    // state from reset state.
    GfxSetCullMode(3);
    uint64_t presents = d11::PresentCount(Dev()->swapChain);
    uint32_t count = GfxGetPresentCount();
    d11::ClearDraws(Dev()->context);
    GfxBeginScene();
    GfxEndScene();
    GfxPresent();
    EXPECT_EQ(GfxGetPresentCount(), count + 1);
    EXPECT_EQ(d11::PresentCount(Dev()->swapChain), presents + 1);
    // The empty scene adds no draw, so the single record is the present's own screen quad.
    ASSERT_EQ(Draws().size(), 1u) << c.x << "x" << c.y;
    const d11::DrawRecord& screen = Draws().back();
    EXPECT_EQ(screen.scissor.left, c.left);
    EXPECT_EQ(screen.scissor.top, c.top);
    EXPECT_EQ(screen.scissor.right, c.right);
    EXPECT_EQ(screen.scissor.bottom, c.bottom);
    // The viewport origin is compared just for pictures that start inside the window; the size
    // below is compared in every case.
    if (c.top >= 0) {
      EXPECT_EQ(screen.viewport.TopLeftX, float(c.left)) << c.x << "x" << c.y;
      EXPECT_EQ(screen.viewport.TopLeftY, float(c.top)) << c.x << "x" << c.y;
    }
    EXPECT_EQ(screen.viewport.Width, float(c.right - c.left));
    EXPECT_EQ(screen.count, 4u);
    // Afterwards: the main targets bound, the states of before, the render
    // size as viewport.
    EXPECT_EQ(GfxGetRenderStateCache().cullMode, 3u);
    // Checks the device's own state as well as the cache, since a restored cache value that never
    // reached the device would leave the two out of step.
    EXPECT_EQ(UINT(Dev()->stateShadow.rasterizer.CullMode), 3u);
    D3DVIEWPORT9 vp{};
    Dev()->GetViewport(&vp);
    EXPECT_EQ(vp.Width, uint32_t(GetRenderWidth()));
    EXPECT_EQ(vp.Y, 0u);
    IDirect3DSurface9* target = nullptr;
    Dev()->GetRenderTarget(0, &target);
    EXPECT_EQ(target, GfxGetColorTarget());
    if (target) target->Release();
  }
}

// Sizes round up to 128: 1 byte takes 128 and 200 bytes take 256, 384 in all. The frees pass the
// sizes originally requested, in reverse order, and must round the same way to get back to 0.
TEST_F(FrontEndTest, ScratchBumpsIn128ByteStepsAndReportsTheHighWaterMark) {
  ASSERT_EQ(GfxGetScratchUsed(), 0u);
  void* a = GfxFrameAlloc(1);
  void* b = GfxFrameAlloc(200);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 128, 0u);
  EXPECT_EQ(static_cast<uint8_t*>(b) - static_cast<uint8_t*>(a), 128);
  EXPECT_EQ(GfxGetScratchUsed(), 384u);
  // More than is left: refused, nothing taken.
  EXPECT_EQ(GfxFrameAlloc(kGfxScratchBytes), nullptr);
  // Rounding SIZE_MAX up to a multiple of 128 would wrap to a small number, so this request has to
  // be refused and not mistaken for a tiny one.
  EXPECT_EQ(GfxFrameAlloc(SIZE_MAX), nullptr);
  EXPECT_EQ(GfxGetScratchUsed(), 384u);
  GfxFrameFree(200);
  GfxFrameFree(1);
  EXPECT_EQ(GfxGetScratchUsed(), 0u);
  // The mark survives the frees: the quad of this present needs 128 bytes of an empty buffer,
  // which stays below the earlier peak of 384. Presenting also starts a new mark, hence the
  // smaller value next time.
  EXPECT_EQ(GfxPresent(), 384u);
  EXPECT_EQ(GfxGetScratchHighLast(), 384u);
  EXPECT_EQ(GfxPresent(), 128u);  // the present's own screen quad

  // The second buffer's size is a multiple of 128, so one request can take it exactly and even a
  // single further byte fails.
  ASSERT_NE(GfxFrameAlloc2(kGfxScratch2Bytes), nullptr);
  EXPECT_EQ(GfxFrameAlloc2(1), nullptr);
  GfxFrameFree2(kGfxScratch2Bytes);
  GfxLatchScratchHighWater();
  EXPECT_EQ(GfxGetScratch2HighLast(), kGfxScratch2Bytes);
  EXPECT_EQ(GfxGetScratch2High(), 0u);
}

TEST_F(FrontEndTest, DebugShapes) {
  d11::ClearDraws(Dev()->context);
  GfxDrawDebugSphere(0, 0, 0, 10, 1, 0, 0, 1, 8, 6);
  ASSERT_EQ(Draws().size(), 1u);
  EXPECT_EQ(Draws()[0].count, 8u * 6u * 6u);  // 96 triangles
  EXPECT_EQ(Draws()[0].topology, D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
  EXPECT_EQ(GfxGetScratchUsed(), 0u);
  GfxDrawDebugSphere(0, 0, 0, 10, 1, 0, 0, 1, 100000, 100000);  // more than the scratch holds
  GfxDrawDebugBox(0, 0, 0, 1, 1, 1, 0, 1, 0, 1);
  // The count of 2 covers the oversized sphere too: had it drawn anything, the box would not be
  // the second record. The box is 12 triangles, 36 indices.
  ASSERT_EQ(Draws().size(), 2u);
  EXPECT_TRUE(Draws()[1].indexed);
  EXPECT_EQ(Draws()[1].count, 36u);
  // With an index count of 0 the call must return before drawing, although both pointers are
  // valid.
  uint16_t none = 0;
  float vertex[4] = {};
  GfxDrawIndexedPrimitiveUP(vertex, &none, 1, D3DPT_TRIANGLELIST, 0, 16);
  EXPECT_EQ(Draws().size(), 2u);
}

// The limit is inclusive: z of exactly 1.0 still draws. The transform depth must be back at 0
// afterwards, so that the screen draw leaves nothing pushed for the next caller.
TEST_F(FrontEndTest, RenderScreenAboveDepthOneDrawsNothing) {
  d11::ClearDraws(Dev()->context);
  GfxRenderScreen(1.5f);
  EXPECT_TRUE(Draws().empty());
  GfxRenderScreen(1.0f);
  EXPECT_EQ(Draws().size(), 1u);
  EXPECT_EQ(GfxGetScreenTransformDepth(), 0);
}

// Entries pack the width in the low 32 bits and the height in the high 32, in the order the modes
// were reported. The repeated 1024 x 768 appears once. 700 x 700 is dropped although it has more
// pixels than 800 x 600, so the test is on the sides and not the area, and portrait sizes pass.
TEST_F(FrontEndTest, DisplayModeListDropsSmallSizes) {
  std::vector<uint64_t> list;
  GetDisplayModeList(Dev(), &list);
  auto size = [](uint64_t w, uint64_t h) { return w | (h << 32); };
  EXPECT_EQ(list,
            (std::vector<uint64_t>{size(800, 600), size(600, 800), size(1024, 768), size(1280, 720), size(720, 1280)}));
}

TEST_F(FrontEndTest, LocksAndScreenOffset) {
  EXPECT_EQ(GfxLockDevice(), platform::win32::CurrentThreadId());
  EXPECT_EQ(GfxGetDeviceOwner(), platform::win32::CurrentThreadId());
  GfxUnlockDevice();
  GfxEnterResourceLock();
  GfxLeaveResourceLock();
  GfxSetScreenOffset(4, 5, 1, 0);
  EXPECT_FALSE(GfxGetTexelOffsetFlag());
  // Vertical sync follows the settings.
  GetDisplaySettings().vsync = 1;
  GfxApplyVsync();
  EXPECT_EQ(Dev()->presentInterval, 1u);
  // Setting 2 turns waiting off, so the setting can't be passed on as the present interval.
  GetDisplaySettings().vsync = 2;
  GfxApplyVsync();
  EXPECT_EQ(Dev()->presentInterval, 0u);
  SetDisplayModeChanged(true);
  GfxApplyWindowMode();
  EXPECT_FALSE(IsDisplayModeChanged());
}

// Each mark adds what the machine's available memory fell by; many large
// marks must neither wrap the sum nor take it below zero, and a mark over
// which memory rose adds nothing.
TEST_F(FrontEndTest, GraphicsMemoryAddsUpWithoutWrapping) {
  platform::win32::MemoryStatus status{uint64_t(64) << 30, uint64_t(32) << 30};
  // The marks read this local through the pointer, so changing it below changes what they measure.
  // It has to be unhooked before the function returns.
  platform::win32::SetMemoryStatusForTest(&status);
  // Device creation may already have counted memory, so the checks are relative to this value.
  const int64_t start = GfxGetGraphicsMemory();
  constexpr uint64_t kChunk = uint64_t(200) << 20;
  for (int i = 0; i < 16; ++i) {  // 3.2 GB in all, past a 32-bit sum
    GfxMemoryMarkBegin();
    status.availPhys -= kChunk;
    GfxMemoryMarkEnd();
    // The sum passes the signed 32-bit limit at the eleventh mark: 11 * 200 MiB = 2,306,867,200
    // bytes.
    EXPECT_EQ(GfxGetGraphicsMemory(), start + int64_t(kChunk) * (i + 1));
  }
  GfxMemoryMarkBegin();
  status.availPhys += kChunk * 4;
  GfxMemoryMarkEnd();
  EXPECT_EQ(GfxGetGraphicsMemory(), start + int64_t(kChunk) * 16);
  platform::win32::SetMemoryStatusForTest(nullptr);
}

// The color look-up volume is handed to a texture system 24 wide and 5
// high, which binds the volume itself.
TEST_F(FrontEndTest, ColorLookupVolumeIsHandedToTheTextureSystem) {
  KW::CTextureSystem* lookup = GfxGetColorLookupTexture();
  ASSERT_NE(lookup, nullptr);
  EXPECT_EQ(lookup->GetWidth(), 24u);
  EXPECT_EQ(lookup->GetHeight(), 5u);
  lookup->Bind(5);
  // The cast brings both sides to the same base pointer type before they are compared.
  EXPECT_EQ(Dev()->pixelStages[5], static_cast<IDirect3DBaseTexture9*>(GfxGetColorLookupVolume()));
  // Unbinds the volume so that the shared device doesn't keep it on stage 5.
  Dev()->SetTexture(5, nullptr);
}

}  // namespace
