/*
 * Runs a full-screen movie from request to teardown. PlayMovie posts the open and start to the
 * renderer, resets the shared counter and flags, and creates a check task and a draw task unless
 * the check task is still alive. The check task counts runs, mirrors the pause, and on a skip or
 * the end sends one stop, then waits for the player to report status 6 before it clears the flags
 * and kills both tasks. Meanwhile the draw task queues either the picture or a black cover,
 * depending on whether the renderer has a movie.
 */
#include "field/event/movie_event.h"

#include <array>
#include <atomic>
#include <climits>
#include <cstdint>
#include <string>

#include "engine/math.h"
#include "engine/sysflag.h"
#include "field/event/screen_space.h"
#include "game/state/movie_sound_gate.h"
#include "gfx/device/front/device.h"
#include "gfx/device/front/render_state.h"
#include "gfx/device/queue/render_queue.h"
#include "gfx/model/model_draw_state.h"
#include "gfx/render/frame/d3d_values.h"
#include "gfx/render/movie/movie_player.h"
#include "gfx/render/render_system.h"
#include "input/bindings/action_table.h"
#include "input/bindings/binding_manager.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"
#include "ui/text/text_language.h"

namespace {

namespace d3d = gfx::render::d3d;

// The check task's first runs are a start-up delay.
constexpr uint32_t kStartDelayRuns = 8;
// The 2D list's draw queue.
constexpr int kDraw2DQueue = 1;
constexpr int kPictureProgramSlot = 4, kCoverProgramSlot = 0;
constexpr uint32_t kPictureFormat = 0x850, kCoverFormat = 0x50;
constexpr int kTriangleStrip = 5;

TaskHandle gCheckTask = 0;
TaskHandle gDrawTask = 0;
// The check task counts; the fade reads it on the draw thread as well.
std::atomic<uint32_t> gFrameCounter{0};
// The pause state last passed to the renderer, so that a pause or resume is sent only on a change.
uint8_t gLastPause = 0;

// The full-screen strip over 1280 x 720 in one colour, corners (0, 0),
// (1, 0), (0, 1), (1, 1) of the picture.
constexpr std::array<MovieQuadVertex, 4> ScreenQuad(uint32_t color) {
  return {{{0.0f, 0.0f, 0.0f, color, 0.0f, 0.0f, 0},
           {1280.0f, 0.0f, 0.0f, color, 1.0f, 0.0f, 0},
           {0.0f, 720.0f, 0.0f, color, 0.0f, 1.0f, 0},
           {1280.0f, 720.0f, 0.0f, color, 1.0f, 1.0f, 0}}};
}
constexpr std::array<MovieQuadVertex, 4> kPictureQuad = ScreenQuad(0xFFFFFFFFu);
constexpr std::array<MovieQuadVertex, 4> kCoverQuad = ScreenQuad(0xFF000000u);

bool MovieRequestedOrPlaying() { return RenderSystem::Get().IsMovieRequested() || IsRenderMoviePlaying(); }

// Without a binding manager nothing counts as pressed.
bool SkipPressed() {
  VBindingInfoMgr* bindings = GetBindingManager();
  return bindings && (bindings->IsPressed(ACTION_Confirm, INT_MAX) || bindings->IsPressed(ACTION_Cancel, INT_MAX));
}

// The check task's user pointer serves as a number: 0 until the stop has been sent, 1 afterwards.
uintptr_t UserValue(TaskHandle self) { return reinterpret_cast<uintptr_t>(TaskGetUserData(&self)); }

// What the draw side draws: the picture with the player's current textures,
// or the black cover.
struct MovieDraw {
  KW::CTextureSystem* planes[3];
  bool picture;
};

// Runs later from the 2D queue, so it works only on the queued copy. The inner block ends the life
// of the screen object before the saved render states are applied again.
void DrawMovieOnDrawSide(void* data) {
  const MovieDraw* draw = static_cast<const MovieDraw*>(data);
  {
    const ScreenSpace2D screen;
    GfxApplyRenderStateBlock(RenderSystem::Get().GetSavedRenderStates());
    ApplyModelDrawMode(0, 1.0f, 0);
    GfxSetZEnable(0);
    GfxSetZWriteEnable(0);
    GfxSetCullMode(d3d::kCullNone);
    GfxSetAlphaBlendEnable(1);
    GfxSetBlendFunc(d3d::kSrcAlpha, d3d::kAdd, d3d::kInvSrcAlpha, d3d::kOne, d3d::kAdd, d3d::kZero);
    if (draw->picture) {
      for (int stage = 0; stage < 3; ++stage) GfxSetTexture(stage, draw->planes[stage]);
      DrawWithProgram(kPictureQuad.data(), kPictureProgramSlot, 4, kPictureFormat, sizeof(MovieQuadVertex),
                      kTriangleStrip);
    } else {
      for (int stage = 0; stage < 3; ++stage) GfxSetTexture(stage, nullptr);
      DrawWithProgram(kCoverQuad.data(), kCoverProgramSlot, 4, kCoverFormat, sizeof(MovieQuadVertex), kTriangleStrip);
    }
    // Leaves no movie plane bound on stages 0 to 2 for whatever draws next.
    for (int stage = 0; stage < 3; ++stage) GfxSetTexture(stage, nullptr);
  }
  GfxApplyRenderStateBlock(RenderSystem::Get().GetSavedRenderStates());
}

uint64_t MovieCommand(ScriptCall* call) {
  PlayMovie(script::commands::TextArg(call, 0));
  return 0;
}

}  // namespace

bool PlayMovie(const char* name) {
  // The check task takes this flag as a request to end the movie, so a value left set would cut
  // the new one short.
  SetSystemFlag(kFlagEventSkippable, 0);
  RenderSystem& rs = RenderSystem::Get();
  if (MovieRequestedOrPlaying()) rs.StopMovie();
  if (name) {
    const std::string path = gfx::render::movie::MovieSimPath(name);
    if (!path.empty()) {
      // The gate is taken only when a path exists; the check task opens it when it sends the stop.
      if (IsGatedMovieName(name)) MovieSoundGate::Wait();
      rs.PostTextCommand(path.c_str(), GetAudioLanguage() == 0 ? 2 : 1);
      rs.StartMovie(0);
    }
  }
  // Without a name too: the black cover shows for the start-up delay.
  gFrameCounter = 0;
  gLastPause = 0;
  SetSystemFlag(kFlagLoadingSeen, 0);
  SetSystemFlag(kFlagMovie, 1);
  if (!TaskIsAlive(&gCheckTask)) {
    TaskCreate(&gCheckTask, 1, &TaskWorkCheckEndMovie, 127, nullptr, "TaskWorkCheckEndMovie");
    TaskCreate(&gDrawTask, 6, &TaskDrawMovie, 128, nullptr, "TaskDrawMovie");
  }
  // A reused check task may already have sent its stop; back at 0 it can send one for this movie
  // too.
  TaskSetUserData(&gCheckTask, nullptr);
  return name != nullptr;
}

bool IsMoviePlaying() { return MovieRequestedOrPlaying() || GetSystemFlag(kFlagMovie); }

float GetMoviePlayTime() {
  // The limit matches the start delay: runs 1 to 7 give -1, and from run 8 on 1500 ms reads as
  // 1.5.
  if (!MovieRequestedOrPlaying() || gFrameCounter <= 7) return -1.0f;
  return static_cast<float>(GetMoviePlayer().GetTimeMs()) / 1000.0f;
}

void TaskWorkCheckEndMovie(TaskHandle self) {
  RenderSystem& rs = RenderSystem::Get();
  // The counter keeps this branch open for eight runs even with no movie, which is how long a call
  // without a name holds the cover before the stop.
  if (MovieRequestedOrPlaying() || gFrameCounter < kStartDelayRuns) {
    SetSystemFlag(kFlagMovie, 1);
    // Runs 1 to 7 return here, so neither skip nor pause is looked at before run 8.
    if (++gFrameCounter < kStartDelayRuns) return;
    // Outside the game Confirm or Cancel skips the movie; an event skip, a
    // map load or a return to the title ends it anywhere.
    const bool goesOn = (GetSystemFlag(kFlagGameRunning) || !SkipPressed()) && !GetSystemFlag(kFlagMapLoading) &&
                        !GetSystemFlag(kFlagReturnToTitle) && !GetSystemFlag(kFlagEventSkippable);
    if (goesOn) {
      const uint8_t pause = GetSystemFlag(kFlagPaused) ? 1 : 0;
      // PlayMovie sets the last state to 0, so a pause already on during the delay is sent on run
      // 8.
      if (pause != gLastPause) {
        if (pause) {
          rs.PauseMovie();
        } else {
          rs.ResumeMovie();
        }
        gLastPause = pause;
      }
      // Status 5 is taken as the end of the movie and falls through to the stop; with any other
      // status the task looks again on its next run.
      if (GetMoviePlayer().GetStatus() != 5) return;
    }
  }
  // Later runs can pass here while the player is still closing; the mark keeps the stop from being
  // sent twice.
  if (UserValue(self) == 0) {
    TaskSetUserData(&self, reinterpret_cast<void*>(uintptr_t{1}));
    rs.StopMovie();
    MovieSoundGate::Open();
  }
  // Until status 6 the movie flag stays set, so the draw task goes on showing the cover once the
  // renderer has no movie.
  if (GetMoviePlayer().GetStatus() == 6) {
    SetSystemFlag(kFlagMovie, 0);
    SetSystemFlag(kFlagEventSkippable, 0);
    SetSystemFlag(kFlagPaused, 0);
    TaskKill(&gCheckTask);
    TaskKill(&gDrawTask);
    gCheckTask = gDrawTask = 0;
  }
}

void TaskDrawMovie(TaskHandle self) {
  MovieDraw draw{};
  if (MovieRequestedOrPlaying()) {
    MoviePlayer& player = GetMoviePlayer();
    draw = MovieDraw{{player.GetYTexture(), player.GetUTexture(), player.GetVTexture()}, true};
  } else if (!GetSystemFlag(kFlagMovie)) {
    TaskKill(&self);
    // Clears the shared handle only if it is this task's own.
    if (self == gDrawTask) gDrawTask = 0;
    return;
  }
  // The draw data is local and the callback runs after this returns, so the queue needs its own
  // copy; if none can be made, this run draws nothing.
  if (void* copy = RenderQueueCopyData(kDraw2DQueue, &draw, sizeof draw))
    PostRenderDataCallback(kDraw2DQueue, 0, &DrawMovieOnDrawSide, copy);
}

void RegisterMovieCommand() { script::RegisterCommand(399, &MovieCommand); }

const MovieQuadVertex* MoviePictureQuad() { return kPictureQuad.data(); }
const MovieQuadVertex* MovieCoverQuad() { return kCoverQuad.data(); }
uint32_t MovieFrameCount() { return gFrameCounter.load(); }
TaskHandle MovieCheckTask() { return TaskIsAlive(&gCheckTask) ? gCheckTask : 0; }
TaskHandle MovieDrawTask() { return TaskIsAlive(&gDrawTask) ? gDrawTask : 0; }
