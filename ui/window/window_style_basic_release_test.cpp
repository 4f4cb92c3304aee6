// Balloon models against the draw thread: the work side builds frame n + 1
// while the draw thread still draws frame n, so a talk window's balloon or an
// emotion balloon released while its last frame is drawn must keep its
// models until that frame is done. A draw thread of the test's own runs the handed-over frames' lists
// on the Direct3D stand-in, marks them drawn and runs the after-present jobs
// (queue 5) as the game's draw thread does; the test is the work thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/file/file_handle.h"
#include "engine/file/file_test_util.h"
#include "engine/memory.h"
#include "engine/task.h"
#include "gfx/device/front/front_test_env.h"
#include "gfx/device/queue/frame_triple_buffer.h"
#include "gfx/device/queue/render_queue.h"
#include "gfx/model/model_draw_state.h"
#include "tools/window_resource_writer.h"
#include "ui/window/window_balloon.h"
#include "ui/window/window_resources.h"
#include "ui/window/window_services.h"
#include "ui/window/window_style_basic.h"

namespace {

namespace d11 = platform::d3d11;
using namespace std::chrono_literals;

class DrawThread {
 public:
  DrawThread() : thread_([this] { Run(); }) {}
  ~DrawThread() {
    {
      std::lock_guard<std::mutex> g(lock_);
      stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  DrawThread(const DrawThread&) = delete;
  DrawThread& operator=(const DrawThread&) = delete;

  // Work side, after the frame's lists are closed: waits until every frame
  // before it has been drawn (the work side is never more than one frame
  // ahead), then hands it over and returns while it is drawn.
  bool Submit(uint32_t frame) {
    if (!WaitDrawn(frame - 1)) return false;
    std::lock_guard<std::mutex> g(lock_);
    readyIndex_ = FrameHandOverSubmit();
    readyFrame_ = frame;
    changed_.notify_all();
    return true;
  }
  bool WaitDrawn(uint32_t frame) {
    std::unique_lock<std::mutex> g(lock_);
    return changed_.wait_for(g, 10s, [&] { return drawn_ >= frame; });
  }

 private:
  void Run() {
    std::unique_lock<std::mutex> g(lock_);
    while (!stop_) {
      // Queue 5 runs whether or not a frame came, as on the game's draw thread.
      changed_.wait_for(g, 1ms, [&] { return stop_ || readyFrame_ > drawn_; });
      if (readyFrame_ > drawn_) {
        const uint32_t frame = readyFrame_;
        FrameHandOverAcquire(readyIndex_);
        g.unlock();
        for (int i = 0; i < 6; ++i) GetRenderList(i)->RunAll();
        GfxPresent();
        RenderQueuesFrameDrawn(frame);
        g.lock();
        drawn_ = frame;
        changed_.notify_all();
      }
      g.unlock();
      TaskRunQueue(5);
      g.lock();
    }
  }

  std::mutex lock_;
  std::condition_variable changed_;
  bool stop_ = false;
  int readyIndex_ = 0;
  uint32_t readyFrame_ = 0, drawn_ = 0;
  std::thread thread_;  // last: starts once the fields above are set
};

// A draw command that holds the draw thread inside its frame until the work
// side lets it go.
struct Hold {
  std::mutex lock;
  std::condition_variable changed;
  bool reached = false, released = false;

  static void Run(void* data) {
    auto* h = static_cast<Hold*>(data);
    std::unique_lock<std::mutex> g(h->lock);
    h->reached = true;
    h->changed.notify_all();
    h->changed.wait_for(g, 10s, [&] { return h->released; });
  }
  bool WaitReached() {
    std::unique_lock<std::mutex> g(lock);
    return changed.wait_for(g, 10s, [&] { return reached; });
  }
  void Release() {
    std::lock_guard<std::mutex> g(lock);
    released = true;
    changed.notify_all();
  }
};

class BalloonRelease : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    MainHeapInit();
    TaskSystemInit();
    FileHandlePoolInit();
    gfx::device::StartDevice(640, 360, 0);
    tools::Bytes pack = tools::WritePlainShaderPack({0, 2000, 54000, 30300});
    ASSERT_TRUE(LoadShaderPackFromMemory(pack.data(), pack.size()));
    InitModelShader();
    FrameHandOverResetForTest();
    ASSERT_TRUE(RenderQueuesInit());
  }
  void SetUp() override {
    ASSERT_TRUE(tools::WriteWindowResources(sim_.folder.root()));
    LoadWindowResources();
  }
  void TearDown() override { GetWindowResourceSet().Clear(); }
  static ID3D11DeviceContext* Ctx() { return GfxGetDevice()->GetImmediateContext(); }

  // Frame 1 draws the balloon (update and draw) with the draw thread held
  // before its models; frame 2 releases it on the work side while frame 1
  // is drawn. Frame 1 must still draw the models, and their instances of
  // `data` must be freed a few frames later.
  void ReleaseWhileDrawn(CSysModelData* data, const std::function<void()>& update, const std::function<void()>& draw,
                         const std::function<void()>& release) {
    ASSERT_NE(data, nullptr);
    ASSERT_NE(data->record(), nullptr);
    ASSERT_FALSE(data->record()->instances.empty());
    Hold hold;  // outlives the draw thread, which may wait in it
    DrawThread drawThread;
    uint32_t frame = 1;
    RenderQueuesBeginFrame(frame);
    ASSERT_TRUE(PostRenderDataCallback(1, 0, &Hold::Run, &hold));
    update();
    draw();
    RenderQueuesEndFrame();
    d11::ClearDraws(Ctx());
    ASSERT_TRUE(drawThread.Submit(frame));
    ASSERT_TRUE(hold.WaitReached());

    RenderQueuesBeginFrame(++frame);
    release();
    hold.Release();
    RenderQueuesEndFrame();
    ASSERT_TRUE(drawThread.Submit(frame));
    ASSERT_TRUE(drawThread.WaitDrawn(1));
    size_t drawn = 0;
    for (const d11::DrawRecord& r : d11::Draws(Ctx())) drawn += r.indexed ? 1 : 0;
    EXPECT_GT(drawn, 0u);  // frame 1 drew the released models

    while (!data->record()->instances.empty() && frame < 60) {
      RenderQueuesBeginFrame(++frame);
      TaskRunQueue(1);  // the work side's half of the deferred releases
      RenderQueuesEndFrame();
      ASSERT_TRUE(drawThread.Submit(frame));
    }
    EXPECT_TRUE(data->record()->instances.empty()) << "after " << frame << " frames";
    ASSERT_TRUE(drawThread.WaitDrawn(frame));
  }

  engine::file::SimDevice sim_;
};

TEST_F(BalloonRelease, TalkWindowBalloonKeepsItsModelsUntilItsFrameIsDrawn) {
  auto style = std::make_unique<CWindowStyleBasic>();
  WindowStyleParams p;
  p.placement = 4;
  p.tail = 1;
  ASSERT_TRUE(style->Create(&p));
  style->SetSize(1, 300, 60);
  style->SetSize(2, 300, 60);
  for (int role = 0; role < CWindowStyleBasic::kModelCount; ++role) ASSERT_TRUE(style->HasModel(role)) << role;
  for (int i = 0; i < 12; ++i) style->Update();  // popped open
  ASSERT_EQ(style->GetState(), kStyleOpened);
  ReleaseWhileDrawn(
      GetWindowResourceSet().GetModelData(0), [&] { style->Update(); }, [&] { style->Draw(); },
      [&] {
        style->Release();
        style.reset();
      });
}

TEST_F(BalloonRelease, EmotionBalloonKeepsItsModelUntilItsFrameIsDrawn) {
  ui::window::WindowSceneHooks h;
  h.worldToScreen = [](const Vec3& p, Vec3* out) {
    *out = Vec3{p.x, p.y, 1.0f};
    return true;
  };
  h.speakerPoint = [](uint64_t, uint32_t, Vec3* out) {
    *out = Vec3{320, 180, 5};
    return true;
  };
  h.findCharaByPerson = [](int32_t) { return uint64_t(77); };
  h.charaDrawable = [](uint64_t) { return true; };
  ui::window::SetWindowSceneHooks(h);
  BalloonParams p;
  p.kind = 3;
  p.personId = 3;
  std::unique_ptr<CEmotionalBalloon> balloon = CreateBalloon(p);
  ASSERT_TRUE(balloon->HasModel());
  ReleaseWhileDrawn(
      GetWindowResourceSet().GetModelData(BalloonModelIndex(3)), [&] { balloon->Update(); }, [&] { balloon->Draw(); },
      [&] {
        balloon->Release();
        balloon.reset();
      });
  ui::window::SetWindowSceneHooks({});
}

// A looping balloon plays between its loop frames: past the loop end frame
// (not the clip's end, a second) it goes back to the loop start frame.
TEST_F(BalloonRelease, LoopingBalloonPlaysBetweenItsLoopFrames) {
  ui::window::WindowSceneHooks h;
  h.speakerPoint = [](uint64_t, uint32_t, Vec3* out) {
    *out = Vec3{320, 180, 5};
    return true;
  };
  h.findCharaByPerson = [](int32_t) { return uint64_t(77); };
  h.charaDrawable = [](uint64_t) { return true; };
  ui::window::SetWindowSceneHooks(h);
  BalloonParams p;
  p.kind = 3;
  p.personId = 3;
  p.flags = 0x1;  // loop
  std::unique_ptr<CEmotionalBalloon> balloon = CreateBalloon(p);
  ASSERT_TRUE(balloon->HasModel());
  ASSERT_FLOAT_EQ(balloon->GetModel().GetEndFrame(), 1000.0f);
  balloon->SetLoopFrames(200.0f, 500.0f);
  float latest = 0.0f;
  int wraps = 0;
  for (int i = 0; i < 120; ++i) {
    const float before = balloon->GetModel().currentTime();
    balloon->Update();
    const float now = balloon->GetModel().currentTime();
    latest = std::max(latest, now);
    if (now < before) {
      ++wraps;
      EXPECT_FLOAT_EQ(now, 200.0f);
    }
  }
  EXPECT_LE(latest, 500.0f);
  EXPECT_GE(wraps, 4);  // 2 s of 16.7 ms frames: to 500 ms, then a 300 ms loop
  EXPECT_FLOAT_EQ(balloon->GetModel().endFrame(), 500.0f);
  ReleaseWhileDrawn(
      GetWindowResourceSet().GetModelData(BalloonModelIndex(3)), [&] { balloon->Update(); }, [&] { balloon->Draw(); },
      [&] {
        balloon->Release();
        balloon.reset();
      });
  ui::window::SetWindowSceneHooks({});
}

}  // namespace
