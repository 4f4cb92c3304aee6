// The skit movie object on our UI movie kit, and its factory.
#include "field/skit/movie/chat_movie.h"

#include <mutex>

#include "engine/file/load_file.h"
#include "engine/task.h"
#include "engine/timer.h"
#include "field/event/event_system.h"
#include "field/skit/movie/cue_table.h"
#include "field/skit/movie/skit_movie_kit.h"
#include "field/skit/movie/skit_movie_render_target.h"
#include "gfx/device/d3d9on11/device.h"
#include "gfx/device/d3d9on11/resources.h"
#include "gfx/device/front/device.h"
#include "gfx/device/front/sys_primitive.h"
#include "gfx/device/queue/render_queue.h"
#include "ui/text/text_language.h"

namespace Chat {
namespace {
// Plays one skit movie: opens its files, steps it by real time, renders it into an off-screen
// texture and shows that texture as a full-screen quad. The label set beforehand is read by Open,
// which fills the shared SkitMovieState; Update and Draw then work from that state, and Draw posts
// RenderMovieToTexture for the draw thread. The state's recursive lock keeps the movie from being
// advanced or moved while it is rendered. Close shuts the object down but leaves its deletion to a
// task that waits until the frame of Close has been drawn.
std::string gSkitMovieLabel;
ChatMovieMaker gMaker = nullptr;

using Guard = std::lock_guard<std::recursive_mutex>;

// The longest step one Update gives the movie: late frames slow it down
// instead of skipping pictures.
constexpr float kMaxAdvanceSeconds = 0.02f;
constexpr int32_t kRenderCallbackKey = 20;
constexpr int kMovieDrawQueue = 1;
constexpr int kAfterPresentQueue = 5;
}  // namespace

// Null is stored as an empty label. Open copies the label into the shared state, and Close empties
// this one, so it has to be set again before another Open.
void SetSkitMovieLabel(const char* label) { gSkitMovieLabel = label != nullptr ? label : ""; }
const std::string& GetSkitMovieLabel() { return gSkitMovieLabel; }

CScFormChatMovieObject::CScFormChatMovieObject() : state_(&GetSkitMovieState()), target_(new SkitMovieRenderTarget()) {}

CScFormChatMovieObject::~CScFormChatMovieObject() {
  SkitMovieState& s = *state_;
  {
    Guard g(s.lock);
    // A later object may have opened its own movie meanwhile: only the
    // movie this object opened goes with it.
    if (s.movie && s.owner == this) {
      // The capture thread is set while the movie still exists; then the display handle goes
      // before the movie, and the movie before its definition.
      s.movie->SetCaptureThread(GetSkitMovieRenderThread());
      s.displayHandle.reset();
      s.movie.reset();
      s.movieDef.reset();
    }
    if (s.owner == this) s.owner = nullptr;
  }
  state_ = nullptr;
  // The target belongs to this object alone, so it goes whoever owns the shared movie by now.
  target_->Release();
  delete target_;
  target_ = nullptr;
  DebugPrintf("skit movie: object and target released\n");
}

// Loads the files of the current label and replaces the movie in the shared state. The resource
// lock is held from the path building to the end, so a new early return must leave it too.
void CScFormChatMovieObject::Open() {
  SkitMovieState& s = *state_;
  s.label = gSkitMovieLabel;
  const char* suffix = GetAudioLanguage() == 1 ? "_us" : "";
  GfxEnterResourceLock();
  const std::string base = "data64\\chat_swf\\" + s.label + suffix;
  const std::string moviePath = base + ".swf";
  const std::string cuePath = base + ".tof";
  // One timer override serves every movie: the kit keeps using the one
  // installed.
  if (!s.timerOverride) s.timerOverride = std::make_unique<VraxScaleformTimerOverride>();
  Scaleform::Timer::SetTimerOverride(s.timerOverride.get());
  // The old renderer is shut down before its pointer is overwritten, as nothing here could reach
  // it afterwards.
  if (s.soundRenderer) s.soundRenderer->Shutdown();
  s.soundRenderer = Scaleform::Ptr<VraxScaleFormSoundRenderer>::Adopt(new VraxScaleFormSoundRenderer());
  s.audioState =
      Scaleform::Ptr<Scaleform::GFx::Audio>::Adopt(new Scaleform::GFx::Audio(s.soundRenderer.get(), 0.1f, 15, 2));
  s.audioState->SetCheckFrameInterval(1);
  s.audioState->SetSyncType(2);
  s.loader->SetAudio(s.audioState.get());
  s.soundRenderer->SetSoundName(s.label.c_str());
  // Cleared before the files are tried, so that a failure at any later step leaves IsReady false,
  // even if an earlier movie had been loaded.
  s.loaded = false;
  Scaleform::GFx::MovieInfo info;
  // The cue table is read only if the movie's info could be had; either failure skips the whole
  // block below and leaves the previous movie untouched.
  bool ok = s.loader->GetMovieInfo(moviePath.c_str(), &info, false, 0x80) && ReadCueTable(cuePath.c_str());
  if (ok) {
    s.movieInfo = info;
    s.frameCount = int32_t(info.frameCount);
    // The cues need the movie's frame count, so they are built only once the info is known.
    BuildSkitMovieCues(s.cueTable, s.frameCount, &s.cues);
    Guard g(s.lock);
    s.displayHandle.reset();
    s.movie.reset();
    s.movieDef = Scaleform::Ptr<Scaleform::GFx::MovieDef>::Adopt(s.loader->CreateMovie(moviePath.c_str(), 0));
    if (s.movieDef)
      s.movie = Scaleform::Ptr<Scaleform::GFx::Movie>::Adopt(
          s.movieDef->CreateInstance(s.memoryParams, false, s.actionControl.get(), target_->GetCommandQueue()));
    // False both when the definition could not be made and when it gave no instance.
    ok = bool(s.movie);
    if (ok) {
      Scaleform::GFx::Viewport v;
      v.bufferWidth = v.width = target_->GetWidth();
      v.bufferHeight = v.height = target_->GetHeight();
      v.flags = Scaleform::GFx::Viewport::kRenderTextureAlpha;
      s.movie->SetViewport(v);
      s.displayHandle = s.movie->GetDisplayHandle();
      s.movie->SetBackgroundAlpha(0.0f);
      // From here on this object's destructor is the one that releases the movie; an older object
      // still waiting for its deletion task finds another owner and leaves it alone.
      s.owner = this;
      s.needsClear = true;
      s.loaded = true;
      s.movie->Advance(0.0f, 0, false);
      s.started = true;
      endLogged_ = false;
      DebugPrintf("skit movie %s: opened, %d frames at %.0f fps, %zu cues, target %d x %d\n", moviePath.c_str(),
                  s.frameCount, double(info.frameRate), s.cues.size(), target_->GetWidth(), target_->GetHeight());
    }
  }
  if (!ok) DebugPrintf("skit movie %s: not opened\n", moviePath.c_str());
  GfxLeaveResourceLock();
}

void CScFormChatMovieObject::Update(float) {
  SkitMovieState& s = *state_;
  Guard g(s.lock);
  if (target_->GetKitTarget() == nullptr || !s.loaded || !s.started || !s.movie) return;
  if (s.playing) {
    const uint64_t now = TimerGetMicroseconds();
    // Zero marks a fresh start: the first Update after Play or Resume measures no elapsed time and
    // only sets the starting point.
    if (s.lastAdvanceTime == 0) s.lastAdvanceTime = now;
    float elapsed = float(double(now - s.lastAdvanceTime) / 1000000.0);
    // After a stall of 0.5 s the movie gets 0.02 s, and since lastAdvanceTime still becomes now,
    // the other 0.48 s are dropped rather than caught up later.
    if (elapsed > kMaxAdvanceSeconds) elapsed = kMaxAdvanceSeconds;
    s.movie->Advance(elapsed, 2, true);
    s.lastAdvanceTime = now;
  }
  // Read back also while stopped, so GetFrame reports where the movie really stands after a jump.
  s.currentFrame = int32_t(s.movie->GetCurrentFrame());
  // Frames count from 0: a movie of 30 frames reaches its end at 29. The flag keeps this to one
  // message per successful Open.
  if (!endLogged_ && s.frameCount > 0 && s.currentFrame >= s.frameCount - 1) {
    endLogged_ = true;
    DebugPrintf("skit movie %s: last frame %d reached\n", s.label.c_str(), s.currentFrame);
  }
}

void CScFormChatMovieObject::Draw() {
  SkitMovieState& s = *state_;
  Guard g(s.lock);
  if (!s.started || !s.movie || s.movie->HasLooped() || target_->GetKitTarget() == nullptr || !s.loaded) return;
  // Posted ahead of the quad, so that the movie is rendered into the texture before the quad shows
  // it.
  PostRenderObjectCallback(kMovieDrawQueue, kRenderCallbackKey, &CScFormChatMovieObject::RenderMovieToTexture, this);
  // The draw thread resets needsClear in the callback. Until it has done so, the texture may still
  // hold an earlier picture and no quad is posted.
  if (s.needsClear) return;
  // The whole texture, 0 to 1 in both directions, is stretched over 1280 x 720 whatever the
  // target's size.
  DrawScreenQuad(&target_->GetTextureRef(), 0, 0, 1280, 720, 0, 0, 1, 1, GfxColorFromFloat4(1, 1, 1, 1),
                 kMovieDrawQueue, 0);
}

// Runs on the draw thread with the raw object pointer that Draw posted, which is why the object
// must outlive every posted command.
void CScFormChatMovieObject::RenderMovieToTexture(void* object) {
  auto* self = static_cast<CScFormChatMovieObject*>(object);
  SkitMovieState& s = *self->state_;
  SkitMovieRenderTarget& t = *self->target_;
  Guard g(s.lock);
  if (t.GetKitTarget() == nullptr) return;
  if (s.needsClear) {
    // The texture starts transparent black, so the first quad shows
    // nothing of an earlier movie.
    IDirect3DDevice9Wrapper* device = GfxGetDevice();
    IDirect3DSurface9* previous = nullptr;
    IDirect3DSurface9* level = nullptr;
    if (device != nullptr && t.GetDeviceTexture() != nullptr && device->GetRenderTarget(0, &previous) >= 0 &&
        t.GetDeviceTexture()->GetSurfaceLevel(0, &level) >= 0) {
      device->SetRenderTarget(0, level);
      device->Clear(0, nullptr, 1, 0, 0.0f, 0);
      device->SetRenderTarget(0, previous);
    }
    // GetSurfaceLevel and GetRenderTarget each add a reference, which is given back here even if
    // only one of the calls succeeded.
    if (level != nullptr) level->Release();
    if (previous != nullptr) previous->Release();
    s.needsClear = false;
  }
  // Comes after the clear, so a movie opened but not yet played still gets a clean texture. When
  // paused, the texture keeps its last picture and Draw goes on showing it.
  if (!s.playing) return;
  Scaleform::Render::D3D1x::HAL* hal = t.GetHAL();
  if (hal == nullptr || !hal->BeginFrame()) return;
  const Scaleform::Render::RectF rect{0, 0, float(t.GetWidth()), float(t.GetHeight())};
  hal->PushRenderTarget(rect, t.GetKitTarget(), Scaleform::Render::HAL::kPrtNoClear, 0);
  if (hal->BeginScene()) {
    // The target is pushed without a clear, so the previous picture is wiped to transparent here
    // before the movie is drawn.
    hal->ClearSolidRectangle(rect, 0);
    if (s.movie && s.displayHandle) hal->Display(s.displayHandle);
    hal->EndScene();
  }
  // Outside the scene's branch: the push and BeginFrame have to be undone even when BeginScene
  // fails.
  hal->PopRenderTarget(0);
  hal->EndFrame();
}

void CScFormChatMovieObject::Play() {
  Guard g(state_->lock);
  state_->playing = true;
  // Makes the next Update start timing afresh, so the time spent stopped is not played.
  state_->lastAdvanceTime = 0;
}

// Halts only the picture's advance; unlike Pause it does not touch the sound channels.
void CScFormChatMovieObject::Stop() {
  Guard g(state_->lock);
  state_->playing = false;
}

// Pause and Resume take the lock as well: the draw thread reads the
// playing flag while it renders.
void CScFormChatMovieObject::Pause() {
  Guard g(state_->lock);
  state_->playing = false;
  if (state_->soundRenderer) state_->soundRenderer->PauseAllChannels(true);
}

void CScFormChatMovieObject::Resume() {
  Guard g(state_->lock);
  state_->playing = true;
  state_->lastAdvanceTime = 0;
  if (state_->soundRenderer) state_->soundRenderer->PauseAllChannels(false);
}

bool CScFormChatMovieObject::IsPlaying() { return state_->playing; }
bool CScFormChatMovieObject::IsReady() { return state_->loaded && target_->IsValid(); }

// Under the lock: the movie moves at once on the caller's thread, never
// while the draw thread renders it.
void CScFormChatMovieObject::GoToFrame(int n) {
  {
    Guard g(state_->lock);
    state_->currentFrame = n;
    if (state_->movie) state_->movie->GotoFrame(uint32_t(n));
  }
  // Without the stop, the next Update would advance the movie past n.
  Stop();
}

int CScFormChatMovieObject::GetFrame() { return state_->currentFrame; }
int CScFormChatMovieObject::GetFrameCount() { return state_->frameCount; }

namespace {
// Defers the move to the queue run after present. The handle is not kept, since the task ends
// itself.
void QueueGoToFrame(CScFormChatMovieObject* object) {
  TaskHandle h = 0;
  TaskCreate(&h, kAfterPresentQueue, &GoToFrameScaleFormTask, 128, object, "TaskGoToFrameScaleForm");
}
}  // namespace

void CScFormChatMovieObject::PrevFrame() {
  --state_->currentFrame;
  QueueGoToFrame(this);
}

void CScFormChatMovieObject::NextFrame() {
  ++state_->currentFrame;
  QueueGoToFrame(this);
}

bool CScFormChatMovieObject::IsFinished() {
  SkitMovieState& s = *state_;
  // The unsigned comparison also catches frames below 0: with 30 frames, 29 >= 29 is finished, and
  // -1 becomes 4294967295, finished too. With a frame count of 0 the bound itself becomes
  // 4294967295, so frame 0 falls through to the movie check.
  if (uint32_t(s.currentFrame) >= uint32_t(s.frameCount - 1)) return true;
  // Without a movie nothing is left to play.
  return !s.movie || s.movie->HasLooped();
}

void CScFormChatMovieObject::SetRate(float rate) { state_->rate = rate; }
float CScFormChatMovieObject::GetRate() { return state_->rate; }
int CScFormChatMovieObject::GetWidth() { return target_->GetWidth(); }
int CScFormChatMovieObject::GetHeight() { return target_->GetHeight(); }

// The pointer leads into the shared vector, so it must not be kept past Close or another Open.
SkitMovieCue* CScFormChatMovieObject::GetCue(int index) {
  std::vector<SkitMovieCue>& cues = state_->cues;
  return index >= 0 && size_t(index) < cues.size() ? &cues[size_t(index)] : nullptr;
}

int CScFormChatMovieObject::GetCueCount() { return int(state_->cues.size()); }
void CScFormChatMovieObject::SetSubtitleCount(int count) { state_->subtitleCount = count; }
int CScFormChatMovieObject::GetSubtitleCount() const { return state_->subtitleCount; }
const std::string& CScFormChatMovieObject::GetLabel() const { return state_->label; }

// Ends the sound and resets the flags at once, which makes Update and Draw return early. The movie
// itself stays for the destructor, because a callback already posted may still display it.
void CScFormChatMovieObject::Close() {
  SkitMovieState& s = *state_;
  gSkitMovieLabel.clear();
  s.cues.clear();
  s.audioState.reset();
  if (s.soundRenderer) {
    s.soundRenderer->Shutdown();
    s.soundRenderer.reset();
  }
  s.loaded = false;
  s.started = false;
  s.subtitleCount = 0;
  s.currentFrame = 0;
  s.rate = 0.0f;
  s.lastAdvanceTime = 0;
  // Set before the task is made, since the task compares it with the frames drawn.
  closeFrame_ = GetRenderFrameCounter();
  TaskHandle h = 0;
  // Without a task the object stays: deleting it here could free what a
  // posted render command still uses.
  if (!TaskCreate(&h, kAfterPresentQueue, &TermScaleFormTask, 128, this, "TaskTermScaleForm"))
    DebugPrintf("skit movie: no task to delete the closed movie object\n");
}

// Does nothing and stays queued until the drawn frame reaches closeFrame_: closed in frame 10 with
// 9 drawn, the difference is -1 and it waits; at 10 it is 0 and the object goes. Taking the
// difference as signed keeps this right when the counters wrap.
void TermScaleFormTask(uint64_t self) {
  const TaskHandle h = self;
  auto* object = static_cast<CScFormChatMovieObject*>(TaskGetUserData(&h));
  // The draw loop runs this queue also when no frame was drawn: the frame
  // of Close, whose commands may name the object, must have been drawn.
  if (object != nullptr && int32_t(GetRenderDrawnFrameCounter() - object->closeFrame_) < 0) return;
  delete object;
  TaskKill(&h);
}

// The movie goes to the frame current when the task runs (the object may
// be gone by then: only the shared state is used).
void GoToFrameScaleFormTask(uint64_t self) {
  const TaskHandle h = self;
  SkitMovieState& s = GetSkitMovieState();
  {
    Guard g(s.lock);
    // Reads the frame now rather than when queued: two NextFrame calls from 30 before either task
    // runs make both tasks go to 32.
    if (s.movie) s.movie->GotoFrame(uint32_t(s.currentFrame));
  }
  TaskKill(&h);
}

IChatMovieObject* MakeChatMovieObject() { return gMaker != nullptr ? gMaker() : new CScFormChatMovieObject(); }
void SetChatMovieMaker(ChatMovieMaker maker) { gMaker = maker; }

void OpenChatMovie(IChatMovieObject* movie, int subtitleCount) {
  // The cast gives null for a null movie as well as for another kind of movie object, and both are
  // left alone.
  auto* form = dynamic_cast<CScFormChatMovieObject*>(movie);
  if (form == nullptr) return;
  form->SetSubtitleCount(subtitleCount);
  form->Open();
}

}  // namespace Chat
