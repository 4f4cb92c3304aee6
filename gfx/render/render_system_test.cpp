#include "gfx/render/render_system.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "engine/file/sim_file.h"
#include "engine/task.h"
#include "engine/thread.h"
#include "engine/timer.h"
#include "platform/win32/thread.h"
#include "gfx/device/front/device.h"
#include "gfx/device/front/display_settings.h"
#include "gfx/render/frame/screen_targets.h"
#include "gfx/device/shader/shader_pack.h"
#include "gfx/device/front/sys_primitive.h"
#include "platform/d3d11/standin.h"
#include "tools/shader_pack_writer.h"

namespace {

class HandOverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetFrameHandOverForTest();
    RenderSystem::Get().ResetForTest();
    RenderSystem::Get().SetGamePhaseSource([] { return int32_t{1}; });
    gMediaErrorFlag.store(0);
  }
  // One work frame: begin, write `value` into the block, end and submit.
  void BuildFrame(FrameTripleBuffer* block, int value) {
    RenderSystem::Get().BeginUpdateFrame(1.0f / 60.0f);
    if (block) std::memcpy(block->work, &value, sizeof value);
    SubmitRenderFrame();
  }
  int Drawn(const FrameTripleBuffer& b) {
    int v;
    std::memcpy(&v, b.draw, sizeof v);
    return v;
  }
};

TEST_F(HandOverTest, NothingToDrawBeforeTheFirstFrame) {
  EXPECT_FALSE(AcquireRenderFrame(3));
  EXPECT_FALSE(AcquireRenderFrame(0));
}

TEST_F(HandOverTest, DrawSideTakesTheNewestFrameAndDrawsTheLastOneAgain) {
  alignas(8) uint8_t storage[3 * 8] = {};
  FrameTripleBuffer block;
  ASSERT_TRUE(FrameTripleBuffer::Init(&block, storage, 8, 0));
  ASSERT_EQ(block.work, storage);
  EXPECT_EQ(block.draw, nullptr);

  BuildFrame(&block, 11);
  ASSERT_TRUE(AcquireRenderFrame(3));
  EXPECT_EQ(Drawn(block), 11);
  EXPECT_EQ(GetAcquiredFrameNumber(), 1u);
  // The new work copy starts as a copy of the frame just built.
  int carried;
  std::memcpy(&carried, block.work, sizeof carried);
  EXPECT_EQ(carried, 11);
  EXPECT_NE(block.work, block.draw);

  // No new frame: mode 0 says no, mode 3 draws the same frame again.
  EXPECT_FALSE(AcquireRenderFrame(0));
  EXPECT_TRUE(AcquireRenderFrame(3));
  EXPECT_EQ(Drawn(block), 11);

  // Two frames built while drawing: the newest wins, and the copy being
  // drawn is never handed to the work side.
  for (int v : {12, 13}) {
    BuildFrame(&block, v);
    EXPECT_NE(GetWorkCopyIndex(), GetDrawCopyIndex());
  }
  ASSERT_TRUE(AcquireRenderFrame(3));
  EXPECT_EQ(Drawn(block), 13);
  EXPECT_EQ(GetAcquiredFrameNumber(), 3u);
  RenderSystem::Get().PresentFrame(false);
  EXPECT_EQ(RenderSystem::Get().GetDrawnFrameCount(), 3u);
  FrameTripleBuffer::Destroy(&block);
}

TEST_F(HandOverTest, WorkSideWaitsOnlyForARunningDrawSide) {
  RenderSystem& rs = RenderSystem::Get();
  for (int i = 0; i < 5; ++i) rs.BeginUpdateFrame(0.0f);
  rs.EndUpdateFrame(0);  // no draw side: returns at once
  EXPECT_EQ(rs.GetFrameCount(), 5u);
  EXPECT_EQ(rs.GetStepLength(), 0.0f);
}

TEST_F(HandOverTest, OnlyACaptureMakesTheWorkSideWaitForTheDrawSide) {
  RenderSystem& rs = RenderSystem::Get();
  rs.SetDrawSideRunning(true);
  // Without a capture the work side runs ahead of a draw side that draws
  // nothing.
  for (int i = 0; i < 4; ++i) {
    rs.BeginUpdateFrame(1.0f / 60.0f);
    rs.EndUpdateFrame(0);
    SubmitRenderFrame();
  }
  EXPECT_EQ(rs.GetDrawnFrameCount(), 0u);

  // A capture requested in frame 5: frame 5 ends at once, frame 6 waits until
  // the draw side has drawn frame 5.
  rs.BeginUpdateFrame(1.0f / 60.0f);
  rs.RequestCaptureInto(nullptr, 0);
  rs.EndUpdateFrame(0);
  SubmitRenderFrame();
  rs.BeginUpdateFrame(1.0f / 60.0f);
  std::atomic<bool> presented{false};
  ThreadRecord drawSide;
  ThreadCreate(
      &drawSide,
      [](void* p) -> uint32_t {
        ThreadSleep(30);
        EXPECT_TRUE(AcquireRenderFrame(3));
        static_cast<std::atomic<bool>*>(p)->store(true);
        RenderSystem::Get().PresentFrame(false);
        return 0;
      },
      &presented, 0, 0x20000, "DrawThread");
  rs.EndUpdateFrame(0);
  EXPECT_TRUE(presented.load());
  EXPECT_EQ(rs.GetDrawnFrameCount(), 5u);
  ThreadJoin(&drawSide);
  SubmitRenderFrame();

  // A draw side that stops ends the wait.
  rs.BeginUpdateFrame(1.0f / 60.0f);
  rs.RequestCaptureInto(nullptr, 0);
  rs.EndUpdateFrame(0);
  SubmitRenderFrame();
  rs.BeginUpdateFrame(1.0f / 60.0f);
  ThreadCreate(
      &drawSide,
      [](void*) -> uint32_t {
        ThreadSleep(30);
        RenderSystem::Get().SetDrawSideRunning(false);
        return 0;
      },
      nullptr, 0, 0x20000, "DrawThread");
  rs.EndUpdateFrame(0);
  EXPECT_FALSE(rs.IsDrawSideRunning());
  ThreadJoin(&drawSide);
}

TEST_F(HandOverTest, SubmitsRotateBetweenTheTwoSlotsNotDrawn) {
  BuildFrame(nullptr, 0);
  ASSERT_TRUE(AcquireRenderFrame(3));
  const int drawn = GetDrawCopyIndex();
  std::vector<int> writes;
  for (int i = 0; i < 3; ++i) {
    BuildFrame(nullptr, 0);
    writes.push_back(GetWorkCopyIndex());
  }
  EXPECT_EQ(GetDrawCopyIndex(), drawn);
  for (int w : writes) EXPECT_NE(w, drawn);
  EXPECT_NE(writes[0], writes[1]);
  EXPECT_EQ(writes[0], writes[2]);
}

TEST_F(HandOverTest, ModeZeroWaitsUnlessTheMediaErrorLatchForcesARedraw) {
  BuildFrame(nullptr, 0);
  ASSERT_TRUE(AcquireRenderFrame(0));
  // Nothing new: mode 0 answers no (after a short sleep) and keeps the frame
  // it has; mode 3 draws that frame again.
  const uint32_t acquired = GetAcquiredFrameNumber();
  EXPECT_FALSE(AcquireRenderFrame(0));
  EXPECT_EQ(GetAcquiredFrameNumber(), acquired);
  EXPECT_TRUE(AcquireRenderFrame(3));
  gMediaErrorFlag.store(1);
  EXPECT_TRUE(AcquireRenderFrame(0));
  InitFrameSlots();
  EXPECT_EQ(gMediaErrorFlag.load(), 0);
}

TEST_F(HandOverTest, SceneRecordStartsWithItsInitialValuesAndCarriesOver) {
  RenderSystem& rs = RenderSystem::Get();
  const SceneRecord& first = rs.GetSceneRecord();
  EXPECT_EQ(first.hasContent, 1);
  EXPECT_EQ(first.clearColor[0], 1.0f);
  EXPECT_EQ(first.passFlags, -1);
  EXPECT_EQ(first.frameInterval, 1);
  EXPECT_EQ(first.screenScale[1], 100);

  rs.BeginUpdateFrame(0.5f);
  rs.SetClearColor(0.25f, 0.5f, 0.75f);
  rs.SetClearStencil(64);
  SubmitRenderFrame();
  rs.BeginUpdateFrame(0.25f);  // frame 2 sets nothing
  SubmitRenderFrame();
  ASSERT_TRUE(AcquireRenderFrame(3));
  const SceneRecord& drawn = rs.GetDrawnSceneRecord();
  EXPECT_EQ(drawn.frameNumber, 2u);
  EXPECT_EQ(drawn.clearColor[1], 0.5f);
  EXPECT_EQ(drawn.clearStencil, 64);
  EXPECT_DOUBLE_EQ(drawn.time, 0.75);
  EXPECT_EQ(drawn.dt, 0.25f);
  EXPECT_NE(&drawn, &rs.GetSceneRecord());
}

TEST_F(HandOverTest, FeatureBlocksResetAtStartUpAndCarryIntoTheNextSlot) {
  RenderSystem& rs = RenderSystem::Get();
  std::memset(rs.GetWaterSurfaceB(5), 0xAB, FeatureBlocks::kBlockBytes);
  rs.GetSkyParams()->current.domeRadius = 7;
  rs.InitFeatureBlocks();
  EXPECT_EQ(rs.GetWaterSurfaceB(5)[FeatureBlocks::kBlockBytes - 1], 0);
  EXPECT_EQ(rs.GetSkyParams()->current.domeRadius, 5000.0f);  // the sky's defaults
  // Indexed blocks: out of range is none.
  EXPECT_EQ(rs.GetWaterSurfaceB(6), nullptr);
  EXPECT_EQ(rs.GetPostEffectA(-1), nullptr);
  EXPECT_NE(rs.GetPostEffectA(4), nullptr);
  EXPECT_NE(rs.GetFogEntryB(4), nullptr);  // five, one per fog list record slot
  EXPECT_EQ(rs.GetFogEntryB(5), nullptr);
  EXPECT_EQ(FeatureBlockResets().size(), 27u);
  EXPECT_STREQ(FeatureBlockResets().front().name, "ModelShadingRecord");
  EXPECT_STREQ(FeatureBlockResets()[23].name, "ProjectionRecord");
  EXPECT_STREQ(FeatureBlockResets()[24].name, "OutlineParams");
  EXPECT_STREQ(FeatureBlockResets()[25].name, "RefractionParams");

  rs.BeginUpdateFrame(1.0f / 60.0f);
  rs.GetDrawEnvHeader()[3] = 42;
  SubmitRenderFrame();
  rs.BeginUpdateFrame(1.0f / 60.0f);  // the next slot starts as a copy
  EXPECT_EQ(rs.GetDrawEnvHeader()[3], 42);
  SubmitRenderFrame();
  ASSERT_TRUE(AcquireRenderFrame(3));
  EXPECT_EQ(rs.GetDrawnSceneRecord().featureBlocks.drawEnvHeader[3], 42);
}

TEST_F(HandOverTest, PassFlagsGamePhaseAndContentChooseTheStages) {
  static std::string order;
  RenderSystem& rs = RenderSystem::Get();
  rs.SetRenderCallback(
      0, [](void*) { order += "2d"; }, nullptr);
  rs.SetRenderCallback(
      1, [](void*) { order += "3d,"; }, nullptr);
  struct Case {
    int32_t passFlags;
    int32_t phase;
    uint8_t content;
    const char* expected;
  } cases[] = {
      {-1, 1, 1, "3d,2d"}, {1, 1, 1, "3d,"}, {2, 1, 1, "2d"}, {0, 1, 1, ""}, {-1, 0, 1, "2d"}, {-1, 1, 0, ""},
  };
  static int32_t phase;
  rs.SetGamePhaseSource([] { return phase; });
  for (const Case& c : cases) {
    order.clear();
    phase = c.phase;
    rs.BeginUpdateFrame(0.0f);
    rs.SetPassFlags(c.passFlags);
    rs.SetSceneValid(c.content);
    SubmitRenderFrame();
    ASSERT_TRUE(AcquireRenderFrame(3));
    rs.RenderFrame();
    EXPECT_EQ(order, c.expected) << c.passFlags << " " << c.phase << " " << int(c.content);
    // A frame without content still counts as taken, so a capture wait ends.
    EXPECT_EQ(rs.GetDrawnFrameCount(), rs.GetFrameCount());
  }
}

TEST_F(HandOverTest, ACaptureIsServedOnceAtItsKey) {
  RenderSystem& rs = RenderSystem::Get();
  rs.BeginUpdateFrame(0.0f);
  SubmitRenderFrame();
  rs.BeginUpdateFrame(0.0f);
  rs.RequestCapture(1, 1);
  rs.RequestCapture(0, 0);
  rs.SetPassFlags(2);  // no 3D stage: capture point 0 is never reached
  SubmitRenderFrame();
  ASSERT_TRUE(AcquireRenderFrame(3));
  rs.RenderFrame();
  EXPECT_EQ(rs.GetLastCaptureFrame(1), 2u);
  EXPECT_EQ(rs.GetLastCaptureFrame(0), 0u);
  EXPECT_FALSE(rs.IsRedrawn());
  ASSERT_TRUE(AcquireRenderFrame(3));  // the same frame again
  rs.RenderFrame();
  EXPECT_TRUE(rs.IsRedrawn());
  EXPECT_EQ(rs.GetLastCaptureFrame(1), 2u);
}

TEST_F(HandOverTest, ADisplayChangeWhilePausedKeepsTheHalfTargetUntilThePauseEnds) {
  RenderSystem& rs = RenderSystem::Get();
  BuildFrame(nullptr, 0);
  ASSERT_TRUE(AcquireRenderFrame(3));
  SetDisplayModeChanged(true);
  rs.RenderFrame();
  EXPECT_FALSE(IsDisplayModeChanged());
  EXPECT_TRUE(IsCustomHalfTargetPending());
  rs.PresentFrame(true);
  EXPECT_TRUE(IsCustomHalfTargetPending());
  rs.PresentFrame(false);
  EXPECT_FALSE(IsCustomHalfTargetPending());
}

TEST_F(HandOverTest, RenderCallbacksRunThreeDThenTwoD) {
  static std::string order;
  order.clear();
  RenderSystem& rs = RenderSystem::Get();
  EXPECT_FALSE(rs.SetRenderCallback(2, nullptr, nullptr));
  rs.SetRenderCallback(
      0, [](void*) { order += "2d"; }, nullptr);
  rs.SetRenderCallback(
      1, [](void*) { order += "3d,"; }, nullptr);
  rs.RenderFrame();
  EXPECT_EQ(order, "3d,2d");
}

// ---- commands and the frame hand-over ----------------------------------------------

std::vector<std::string> gLog;
void LogData(void* data) { gLog.push_back(static_cast<const char*>(data)); }

class CommandFrameTest : public HandOverTest {
 protected:
  void SetUp() override {
    HandOverTest::SetUp();
    ASSERT_TRUE(RenderSystem::Get().InitCommandQueues());
    gLog.clear();
  }
  // One work frame that runs `post` between begin and end.
  template <class F>
  void WorkFrame(F post) {
    RenderSystem& rs = RenderSystem::Get();
    rs.BeginUpdateFrame(1.0f / 60.0f);
    post();
    rs.EndUpdateFrame(0);
    SubmitRenderFrame();
  }
  static void Post(int queue, const char* text) {
    void* copy = RenderQueueCopyData(queue, text, static_cast<uint32_t>(std::strlen(text) + 1));
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(PostRenderDataCallback(queue, 0, &LogData, copy));
  }
};

TEST_F(CommandFrameTest, CommandsPostedInAFrameRunInTheNextDrawFrame) {
  RenderSystem& rs = RenderSystem::Get();
  WorkFrame([] {
    Post(7, "ring1");
    Post(6, "list1");
  });
  rs.RenderFrame();  // the draw side has not acquired the frame yet
  EXPECT_TRUE(gLog.empty());
  ASSERT_TRUE(AcquireRenderFrame(3));
  rs.RenderFrame();
  EXPECT_EQ(gLog, (std::vector<std::string>{"ring1", "list1"}));

  // The work side builds frame 2 while frame 1 is drawn again: the ring's
  // commands ran once, the list of frame 1 is drawn again, and frame 2's
  // commands wait for their own frame.
  gLog.clear();
  WorkFrame([] {
    Post(7, "ring2");
    Post(6, "list2");
  });
  rs.RenderFrame();
  EXPECT_EQ(gLog, (std::vector<std::string>{"list1"}));
  gLog.clear();
  ASSERT_TRUE(AcquireRenderFrame(3));
  rs.RenderFrame();
  EXPECT_EQ(gLog, (std::vector<std::string>{"ring2", "list2"}));

  // Two frames built before the draw side comes: every ring command runs,
  // and only the newest frame's lists are drawn.
  gLog.clear();
  WorkFrame([] {
    Post(7, "ring3");
    Post(6, "list3");
  });
  WorkFrame([] {
    Post(7, "ring4");
    Post(6, "list4");
  });
  ASSERT_TRUE(AcquireRenderFrame(3));
  rs.RenderFrame();
  EXPECT_EQ(gLog, (std::vector<std::string>{"ring3", "ring4", "list4"}));
}

TEST_F(CommandFrameTest, ACallbackListRunsOncePerEntryUnderItsPassFilter) {
  static std::string order;
  order.clear();
  WorkFrame([] {
    PostRenderDataCallback(
        3, 0,
        [](void*) {
          const PassFilter f = GetPassFilter();
          order += "list(" + std::to_string(f.include) + "," + std::to_string(f.exclude) + "," +
                   std::to_string(f.colorSlot) + "," + std::to_string(f.captureSet) + ")";
          order += PassFilterAccepts(0x6) ? "+" : "-";
        },
        nullptr);
  });
  ASSERT_TRUE(AcquireRenderFrame(3));
  auto mark = [](RenderSystem*, void* arg) { order += static_cast<const char*>(arg); };
  char pre1[] = "[1", post1[] = "1]", pre2[] = "[2";
  const RenderSystem::PassCallback entries[2] = {{mark, pre1, mark, post1}, {mark, pre2, nullptr, nullptr}};
  RenderSystem::Get().RunCallbackList(3, 7, 2, entries, 0x2, 0x8, 5);
  EXPECT_EQ(order, "[1list(2,8,5,7)+1][2list(2,8,5,7)+");
  // Afterwards the masks and the colour slot are 0, the capture set stays.
  const PassFilter after = GetPassFilter();
  EXPECT_EQ(after.include, 0u);
  EXPECT_EQ(after.exclude, 0u);
  EXPECT_EQ(after.colorSlot, 0u);
  EXPECT_EQ(after.captureSet, 7);
  order.clear();
  RenderSystem::Get().RunCallbackList(3, 7, 1, nullptr, 0x10, 0, 0);  // no entries: the list once
  EXPECT_EQ(order, "list(16,0,0,7)-");
  SetPassFilter(PassFilter{});
}

TEST_F(CommandFrameTest, FeatureEntriesRunAtTheirPlacesInTheFrame) {
  static std::string order;
  order.clear();
  RenderFrameFeatureHooks hooks;
  hooks.advanceParticles = [](float) { order += "particles+,"; };
  hooks.advanceSky = [](float) { order += "sky+,"; };
  hooks.beginParticleFrame = [](uint32_t) { order += "particles,"; };
  hooks.gatherLights = [] { order += "lights,"; };
  hooks.updateMovieFrame = [] {
    order += "movie,";
    return 0;
  };
  SetRenderFrameFeatureHooks(hooks);
  RenderSystem& rs = RenderSystem::Get();
  rs.SetSceneValid(1);
  WorkFrame([&rs] {
    PostRenderDataCallback(
        7, 0, [](void*) { order += "ring,"; }, nullptr);
    rs.StartMovie(0);  // the draw side's playing mark
    PostRenderDataCallback(
        0, 0, [](void*) { order += "list0,"; }, nullptr);
  });
  EXPECT_EQ(order, "particles+,sky+,");
  order.clear();
  ASSERT_TRUE(AcquireRenderFrame(3));
  rs.RenderFrame();
  EXPECT_EQ(order.substr(0, 34), "particles,lights,ring,list0,movie,");
  EXPECT_FALSE(IsRenderMoviePlaying());  // the movie ended: both marks cleared
  EXPECT_FALSE(rs.IsMovieRequested());
  SetRenderFrameFeatureHooks({});
}

TEST_F(CommandFrameTest, MovieCommandsReachThePlayerOnTheDrawSide) {
  RenderSystem& rs = RenderSystem::Get();
  const char* copy = nullptr;
  WorkFrame([&] {
    EXPECT_TRUE(rs.StartMovie(12));
    copy = rs.PostTextCommand("subtitle", 3);
  });
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(rs.IsMovieRequested());
  EXPECT_FALSE(IsRenderMoviePlaying());
  ASSERT_TRUE(AcquireRenderFrame(3));
  rs.RenderFrame();
  EXPECT_TRUE(IsRenderMoviePlaying());

  WorkFrame([&] {
    rs.PauseMovie();
    rs.StopMovie();
    rs.ResumeMovie();  // ignored: nothing plays any more
  });
  EXPECT_FALSE(rs.IsMovieRequested());
  ASSERT_TRUE(AcquireRenderFrame(3));
  rs.RenderFrame();
  EXPECT_FALSE(IsRenderMoviePlaying());
}

// Queue 5 as the draw thread runs it: after queues 3 and 4, on the thread
// known as the draw thread.
void RunQueue5() {
  uint32_t saved = gDrawThreadId;
  gDrawThreadId = platform::win32::CurrentThreadId();
  TaskRunQueue(3);
  TaskRunQueue(4);
  TaskRunQueue(5);
  gDrawThreadId = saved;
}

TEST_F(CommandFrameTest, DeferredJobsWaitForTheirFrameToBeDrawn) {
  TaskSystemInit();
  static int jobRuns, completions;
  jobRuns = completions = 0;
  WorkFrame([] {});
  RenderSystem::Get().BeginUpdateFrame(1.0f / 60.0f);  // frame 2 is being built
  DeferToRenderThread([](void*) { return ++completions == 2; }, [](void*) { return ++jobRuns == 2; }, nullptr, false);
  RenderSystem::Get().EndUpdateFrame(0);
  SubmitRenderFrame();
  ASSERT_TRUE(AcquireRenderFrame(3));
  RunQueue5();  // frame 2 not drawn yet
  TaskRunQueue(1);
  EXPECT_EQ(jobRuns, 0);
  EXPECT_EQ(completions, 0);
  RenderSystem::Get().PresentFrame(false);
  EXPECT_EQ(RenderSystem::Get().GetDrawnFrameCount(), 2u);
  TaskRunQueue(1);  // the draw side is still busy: no completion
  EXPECT_EQ(completions, 0);
  RunQueue5();
  RunQueue5();  // the job repeats until it says done
  EXPECT_EQ(jobRuns, 2);
  TaskRunQueue(1);
  TaskRunQueue(1);
  TaskRunQueue(1);
  EXPECT_EQ(completions, 2);
  RunQueue5();
  EXPECT_EQ(jobRuns, 2);
}

TEST_F(CommandFrameTest, BatchedQuadsReachTheDeviceAsOneStripDraw) {
  if (!GfxGetDevice()) GfxInitDevice(reinterpret_cast<HWND>(uintptr_t(0x5150)));
  ASSERT_NE(GfxGetDevice(), nullptr);
  // One program (id 1000) for the untextured slot.
  tools::Bytes pack = tools::WritePlainShaderPack({1000});
  ASSERT_TRUE(LoadShaderPackFromMemory(pack.data(), pack.size()));
  SetPrimitiveProgram(0, static_cast<int>(FindShaderProgram(1000)));
  CSysPrimitive prim;
  ASSERT_TRUE(prim.Create(16));
  WorkFrame([&] {
    prim.Begin(CSysPrimitive::kTriangleStrip);
    prim.AddQuadOneColor(0, 0, 0, 10, 10, 0, 0xFFFFFFFF, 0, 0, 1, 1, 0);
    prim.AddQuadOneColor(20, 0, 0, 10, 10, 0, 0xFFFFFFFF, 0, 0, 1, 1, 0);
    prim.Draw(6, 0, 0, 0);
  });
  ID3D11DeviceContext* ctx = GfxGetDevice()->context;
  platform::d3d11::SetDrawRecording(ctx, true);
  platform::d3d11::ClearDraws(ctx);
  ASSERT_TRUE(AcquireRenderFrame(3));
  RenderSystem::Get().RenderFrame();
  // The batch, then the main pass's copy of the picture back (not indexed).
  std::vector<platform::d3d11::DrawRecord> draws;
  for (const platform::d3d11::DrawRecord& d : platform::d3d11::Draws(ctx))
    if (d.indexed) draws.push_back(d);
  for (const std::string& e : platform::d3d11::ValidationErrors()) ADD_FAILURE() << e;
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_TRUE(draws[0].indexed);
  EXPECT_EQ(draws[0].count, 12u);
  EXPECT_EQ(draws[0].topology, D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
  // A pass that asks for flags the batch does not carry skips it.
  SetPrimitivePassMasks(0x10, 0);
  platform::d3d11::ClearDraws(ctx);
  ASSERT_TRUE(AcquireRenderFrame(3));  // the same frame again
  RenderSystem::Get().RenderFrame();
  for (const platform::d3d11::DrawRecord& d : platform::d3d11::Draws(ctx)) EXPECT_FALSE(d.indexed);
  SetPrimitivePassMasks(0, 0);
  SetPrimitiveProgram(0, -1);
  platform::d3d11::SetDrawRecording(ctx, false);
  LoadShaderPackFromMemory(nullptr, 0);
  prim.Destroy();
}

}  // namespace
