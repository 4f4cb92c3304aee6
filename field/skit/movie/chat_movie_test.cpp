// The skit movie object on the front end's device, a temporary game folder
// with the demo skits' movies, and a clock of the test's own: Open and its
// failures, the cues, the frame after Open clearing only and the quad on
// "ScaleformTexture" after it, the advance capped at 0.02 s, frame
// stepping, a looped movie posting nothing, and the object deleted only by
// its task after present.
#include "field/skit/movie/chat_movie.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/task.h"
#include "field/skit/movie/skit_movie_kit.h"
#include "field/skit/movie/skit_movie_render_target.h"
#include "gfx/device/d3d9on11/resources.h"
#include "gfx/device/front/front_test_env.h"
#include "gfx/device/front/sys_primitive.h"
#include "gfx/device/queue/frame_triple_buffer.h"
#include "gfx/device/queue/render_queue.h"
#include "platform/win32/time.h"
#include "platform/xaudio2/xaudio2.h"
#include "testsupport/temp_dir.h"
#include "tools/demo_skit_movie.h"
#include "tools/swf_writer.h"
#include "ui/text/text_language.h"

namespace {

namespace d11 = platform::d3d11;
using Chat::CScFormChatMovieObject;

// The test's clock; each read moves it by a microsecond, so that waits on
// it end.
uint64_t gTicks = 0;
uint64_t FakeCounter() { return gTicks += platform::win32::QueryFrequency() / 1000000 + 1; }
void AdvanceClock(double seconds) { gTicks += uint64_t(seconds * double(platform::win32::QueryFrequency())); }

// What one frame drew: whether the full-screen quad showed the movie's
// target texture, and how many draws went into the movie's target.
struct FrameDraws {
  int quads = 0;
  int intoTarget = 0;
  uint32_t posted = 0;  // records of render list 2 (draw queue 1)
};

class ChatMovieTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    GetSkitMovieState();
    if (GfxGetDevice() == nullptr) gfx::device::StartDevice(1280, 720, 0);
    FrameHandOverResetForTest();
    ASSERT_TRUE(RenderQueuesInit());
    ASSERT_TRUE(InitSysPrimitive());
    platform::win32::SetCounterSource(&FakeCounter);
    gTicks = 1000000;
  }
  static void TearDownTestSuite() { platform::win32::SetCounterSource(nullptr); }
  void SetUp() override {
    TaskSystemInit();
    language_ = GetAudioLanguage();
    SetAudioLanguage(0);
    for (int language = 0; language < 2; ++language) {
      const tools::DemoSkitMovieFiles f = tools::WriteDemoSkitMovie(1, language);
      const std::string name = tools::DemoSkitMovieName(1, language);
      ASSERT_TRUE(data_.Write("chat_swf/" + name + ".swf", f.swf));
      ASSERT_TRUE(data_.Write("chat_swf/" + name + ".tof", f.tof));
    }
    ASSERT_TRUE(data_.Write("chat_swf/SkitSoundFiles.awb", tools::WriteDemoSkitVoiceBank()));
    ASSERT_TRUE(data_.MakeCurrent());
  }
  // Queue 5 after two presents: a task made meanwhile joins the queue in
  // the first run and runs in the second.
  static void AfterPresents() {
    TaskRunQueue(5);
    TaskRunQueue(5);
  }
  void TearDown() override {
    for (CScFormChatMovieObject* m : open_) m->Close();
    AfterPresents();
    SetAudioLanguage(language_);
  }
  // A movie object opened on `label`, with the voice on a test device.
  CScFormChatMovieObject* Open(const char* label) {
    Chat::SetSkitMovieLabel(label);
    platform::xaudio2::UseDeviceOnce(std::make_shared<platform::xaudio2::TestDevice>(2));
    auto* m = new CScFormChatMovieObject();
    m->Setup(0);
    m->SetSubtitleCount(2);
    m->Open();
    open_.push_back(m);
    return m;
  }
  void Closed(CScFormChatMovieObject* m) {
    m->Close();
    std::erase(open_, m);
  }
  // One game frame: the work side updates and draws the movie, the draw
  // side runs render list 2 (draw queue 1), then queue 5 after present.
  FrameDraws Frame(CScFormChatMovieObject* m, bool update = true) {
    FrameDraws out;
    RenderQueuesBeginFrame(++frame_);
    if (update) m->Update(1.0f);
    GetSysPrimitive()->Begin(CSysPrimitive::kTriangleStrip);
    m->Draw();
    out.posted = GetRenderListForQueue(1)->GetCount();
    RenderQueuesEndFrame();
    const int index = FrameHandOverSubmit();
    FrameHandOverAcquire(index);
    ID3D11DeviceContext* ctx = GfxGetDevice()->GetImmediateContext();
    d11::ClearDraws(ctx);
    GetRenderList(2)->RunAll();
    ID3D11Resource* targetTexture =
        m->GetTarget()->GetDeviceTexture() != nullptr ? m->GetTarget()->GetDeviceTexture()->texture : nullptr;
    for (const d11::DrawRecord& d : d11::Draws(ctx)) {
      if (d.renderTargets[0] != nullptr && d.renderTargets[0] == GetSkitMovieTargetView()) ++out.intoTarget;
      if (d.psResources[0] != nullptr && targetTexture != nullptr) {
        ID3D11Resource* r = nullptr;
        d.psResources[0]->GetResource(&r);
        if (r == targetTexture) ++out.quads;
        if (r != nullptr) r->Release();
      }
    }
    d11::ClearDraws(ctx);
    RenderQueuesFrameDrawn(frame_);
    TaskRunQueue(5);
    return out;
  }

  testsupport::DataFolder data_;
  int language_ = 0;
  static inline uint32_t frame_ = 0;  // the update frames go on from test to test
  std::vector<CScFormChatMovieObject*> open_;
};

// A skit's movie opens with its frame count, a target of four thirds of the
// render size and cues covering the movie from the first cue's frame; the
// frame after Open only clears the target; from the next one the quad shows
// "ScaleformTexture" while the movie renders into it.
TEST_F(ChatMovieTest, OpensThenClearsThenShowsTheQuad) {
  CScFormChatMovieObject* m = Open("VC001");
  ASSERT_TRUE(m->IsReady());
  EXPECT_EQ(m->GetLabel(), "VC001");
  EXPECT_EQ(m->GetFrameCount(), tools::kDemoSkitMovieFrames);
  EXPECT_EQ(m->GetWidth(), 1706);
  EXPECT_EQ(m->GetHeight(), 960);
  EXPECT_EQ(m->GetSubtitleCount(), 2);
  EXPECT_FALSE(m->IsPlaying());
  ASSERT_EQ(m->GetCueCount(), 3);
  const int want[3][3] = {{1, 23, 1}, {24, 39, 1}, {40, 48, 2}};
  for (int i = 0; i < 3; ++i) {
    const Chat::SkitMovieCue* c = m->GetCue(i);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->index, i);
    EXPECT_EQ(c->firstFrame, want[i][0]) << i;
    EXPECT_EQ(c->lastFrame, want[i][1]) << i;
    EXPECT_EQ(c->value, want[i][2]) << i;
  }
  EXPECT_EQ(m->GetCue(3), nullptr);
  EXPECT_EQ(m->GetCue(-1), nullptr);

  m->Play();
  const FrameDraws first = Frame(m);
  EXPECT_EQ(first.posted, 1u) << "the render callback only";
  EXPECT_EQ(first.quads, 0);
  EXPECT_EQ(first.intoTarget, 1) << "the movie is rendered into its target";
  for (int i = 0; i < 3; ++i) {
    AdvanceClock(1.0 / 60);
    const FrameDraws next = Frame(m);
    EXPECT_EQ(next.quads, 1) << i;
    EXPECT_EQ(next.intoTarget, 1) << i;
  }
  // Paused, the texture keeps its picture: the quad only.
  m->Pause();
  const FrameDraws paused = Frame(m);
  EXPECT_EQ(paused.quads, 1);
  EXPECT_EQ(paused.intoTarget, 0);
}

// The movie and cue table of voice language 1 carry "_us"; a movie whose
// files are missing or whose cue table is damaged does not open, and an
// object not ready neither advances nor draws.
TEST_F(ChatMovieTest, OpensTheLanguagesFilesOnly) {
  // VC002 has only its "_us" files, VC004 only its plain ones, VC003 a
  // cue table one byte short.
  const tools::DemoSkitMovieFiles f = tools::WriteDemoSkitMovie(2, 1);
  ASSERT_TRUE(data_.Write("chat_swf/VC002_us.swf", f.swf));
  ASSERT_TRUE(data_.Write("chat_swf/VC002_us.tof", f.tof));
  ASSERT_TRUE(data_.Write("chat_swf/VC004.swf", f.swf));
  ASSERT_TRUE(data_.Write("chat_swf/VC004.tof", f.tof));
  tools::Bytes damaged = f.tof;
  damaged.pop_back();
  ASSERT_TRUE(data_.Write("chat_swf/VC003.swf", f.swf));
  ASSERT_TRUE(data_.Write("chat_swf/VC003.tof", damaged));
  const struct {
    int language;
    const char* label;
    bool ready;
  } cases[] = {{1, "VC002", true},  {0, "VC002", false}, {0, "VC004", true},
               {1, "VC004", false}, {0, "VC003", false}, {0, "NOSUCH", false}};
  for (const auto& c : cases) {
    SetAudioLanguage(c.language);
    CScFormChatMovieObject* m = Open(c.label);
    EXPECT_EQ(m->IsReady(), c.ready) << c.label << " " << c.language;
    if (!c.ready) {
      // Not ready: it neither advances nor draws.
      m->Play();
      AdvanceClock(0.1);
      const FrameDraws d = Frame(m);
      EXPECT_EQ(d.posted, 0u) << c.label;
      EXPECT_EQ(m->GetFrame(), 0) << c.label;
      EXPECT_TRUE(m->IsFinished()) << c.label;
    }
    Closed(m);
    AfterPresents();
  }
}

// A stall of half a second advances the movie by 0.02 s only: at 60 frames
// a second one frame, where the uncapped time would give three (one and
// two of catch-up).
TEST_F(ChatMovieTest, AStallAdvancesTwoHundredthsOfASecond) {
  tools::SwfWriter w(32, 18, 60.0f);
  const uint16_t shape = w.BitmapShape(w.LosslessBitmap(tools::SolidSwfImage(32, 18, 9, 9, 9), 1), 32, 18);
  w.Place(shape, 1);
  for (int i = 0; i < 30; ++i) w.ShowFrame();
  ASSERT_TRUE(data_.Write("chat_swf/FAST.swf", w.Finish(false)));
  ASSERT_TRUE(data_.Write("chat_swf/FAST.tof", tools::WriteCueTable({})));
  CScFormChatMovieObject* m = Open("FAST");
  ASSERT_TRUE(m->IsReady());
  EXPECT_EQ(m->GetCueCount(), 0);
  m->Play();
  m->Update(1.0f);  // times the first advance
  EXPECT_EQ(m->GetFrame(), 0);
  for (int stall = 1; stall <= 3; ++stall) {
    AdvanceClock(0.5);
    m->Update(1.0f);
    EXPECT_EQ(m->GetFrame(), stall);
  }
  // Stopped, time passes without moving it.
  m->Stop();
  AdvanceClock(0.5);
  m->Update(1.0f);
  EXPECT_EQ(m->GetFrame(), 3);
}

// GoToFrame n leaves the movie stopped on n; PrevFrame at 0 gives -1, which
// counts as finished, and its task moves the movie after present.
TEST_F(ChatMovieTest, FrameSteppingAndTheEnd) {
  CScFormChatMovieObject* m = Open("VC001");
  ASSERT_TRUE(m->IsReady());
  m->Play();
  m->GoToFrame(30);
  EXPECT_FALSE(m->IsPlaying());
  for (int i = 0; i < 3; ++i) {
    AdvanceClock(0.1);
    m->Update(1.0f);
    EXPECT_EQ(m->GetFrame(), 30);
  }
  EXPECT_EQ(GetSkitMovieState().movie->GetCurrentFrame(), 30u);
  EXPECT_FALSE(m->IsFinished());
  m->NextFrame();
  EXPECT_EQ(m->GetFrame(), 31);
  EXPECT_EQ(GetSkitMovieState().movie->GetCurrentFrame(), 30u) << "moved by the task only";
  AfterPresents();
  EXPECT_EQ(GetSkitMovieState().movie->GetCurrentFrame(), 31u);

  m->GoToFrame(0);
  m->PrevFrame();
  EXPECT_EQ(m->GetFrame(), -1);
  EXPECT_TRUE(m->IsFinished());
  m->GoToFrame(tools::kDemoSkitMovieFrames - 2);
  EXPECT_FALSE(m->IsFinished());
  // Played on, the movie stops on its last frame (its own Stop action):
  // finished, and it has not looped, so the quad goes on.
  m->Play();
  for (int i = 0; i < 8; ++i) {
    AdvanceClock(0.05);
    Frame(m);
  }
  EXPECT_EQ(m->GetFrame(), tools::kDemoSkitMovieFrames - 1);
  EXPECT_TRUE(m->IsFinished());
  EXPECT_EQ(Frame(m).quads, 1);
}

// Once a movie without a Stop has looped, Draw posts nothing.
TEST_F(ChatMovieTest, ALoopedMoviePostsNothing) {
  tools::SwfWriter w(32, 18, 60.0f);
  const uint16_t shape = w.BitmapShape(w.LosslessBitmap(tools::SolidSwfImage(32, 18, 9, 9, 9), 1), 32, 18);
  w.Place(shape, 1);
  for (int i = 0; i < 3; ++i) w.ShowFrame();
  ASSERT_TRUE(data_.Write("chat_swf/LOOP.swf", w.Finish(true)));
  ASSERT_TRUE(data_.Write("chat_swf/LOOP.tof", tools::WriteCueTable({{1, 1}})));
  CScFormChatMovieObject* m = Open("LOOP");
  ASSERT_TRUE(m->IsReady());
  m->Play();
  EXPECT_EQ(Frame(m).posted, 1u);
  int frames = 0;
  while (!GetSkitMovieState().movie->HasLooped() && frames++ < 20) {
    AdvanceClock(0.02);
    Frame(m);
  }
  ASSERT_TRUE(GetSkitMovieState().movie->HasLooped());
  const FrameDraws d = Frame(m);
  EXPECT_EQ(d.posted, 0u);
  EXPECT_EQ(d.quads, 0);
  EXPECT_TRUE(m->IsFinished());
}

// Close ends the sound and the flags at once; the object, its target and
// the "ScaleformTexture" entry go only in the task after present, once the
// frame of Close (with the render command posted before Close) has been
// drawn: draw-loop turns without a frame leave it.
TEST_F(ChatMovieTest, DeletedOnlyByItsTaskAfterPresent) {
  KW::UTIL::TexDic* dic = GetSharedTexDic();
  ASSERT_NE(dic, nullptr);
  CScFormChatMovieObject* m = Open("VC001");
  ASSERT_TRUE(m->IsReady());
  EXPECT_TRUE(GetSkitMovieState().soundRenderer);
  m->Play();
  Frame(m);
  // The work side draws and closes; the draw side runs the frame after.
  RenderQueuesBeginFrame(++frame_);
  m->Update(1.0f);
  m->Draw();
  m->Close();
  std::erase(open_, m);
  EXPECT_FALSE(GetSkitMovieState().soundRenderer);
  EXPECT_FALSE(GetSkitMovieState().loaded);
  EXPECT_EQ(Chat::GetSkitMovieLabel(), "");
  EXPECT_EQ(m->GetCueCount(), 0);
  EXPECT_EQ(m->GetFrame(), 0);
  RenderQueuesEndFrame();
  // Draw-loop turns without a frame drawn leave it.
  AfterPresents();
  AfterPresents();
  EXPECT_NE(GetSkitMovieTargetView(), nullptr);
  FrameHandOverAcquire(FrameHandOverSubmit());
  GetRenderList(2)->RunAll();  // the render callback, on a live object
  RenderQueuesFrameDrawn(frame_);
  EXPECT_NE(TexDicEntryGetTexture(dic->Find(kSkitMovieTextureName)), nullptr);
  TaskHandle term = 0;
  EXPECT_NE(*TaskFindByCallback(&term, &Chat::TermScaleFormTask), 0u);
  TaskRunQueue(5);  // after the present of the frame of Close
  EXPECT_EQ(GetSkitMovieTargetView(), nullptr);
  EXPECT_EQ(TexDicEntryGetTexture(dic->Find(kSkitMovieTextureName)), nullptr);
  EXPECT_FALSE(GetSkitMovieState().movie);
  term = 0;
  EXPECT_EQ(*TaskFindByCallback(&term, &Chat::TermScaleFormTask), 0u) << "one-shot";
}

}  // namespace
