// The UI movie kit set up the way skit movies need it: the allocator through
// which the kit takes all its memory, the log (kit messages go to the
// game's log), the FSCommand handler (commands are ignored), the timer
// override that runs the kit on the engine's clock, and the process-wide
// SkitMovieState that holds the kit's loader and states, the movie of the
// skit playing, its cue table and cues, its sound renderer and audio state,
// and the lock that keeps the work thread's advance and the draw thread's
// render apart.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "field/skit/movie/chat_movie.h"
#include "field/skit/movie/cue_table.h"
#include "field/skit/movie/skit_movie_sound.h"
#include "platform/scaleform/gfx_player.h"

namespace Chat {

class KZ5SysAlloc : public Scaleform::SysAlloc {
 public:
  void* Alloc(size_t size, size_t align) override;
  void Free(void* ptr, size_t size, size_t align) override;
  void* Realloc(void* oldPtr, size_t oldSize, size_t newSize, size_t align) override;
};

class GFxPlayerLog : public Scaleform::Log {
 public:
  void Print(int messageType, const char* format, va_list args) override;
};

class FxPlayerFSCommandHandler : public Scaleform::GFx::FSCommandHandler {
 public:
  void HandleCommand(Scaleform::GFx::Movie*, const char*, const char*) override {}
};

}  // namespace Chat

class VraxScaleformTimerOverride : public Scaleform::Timer::TimerOverride {
 public:
  uint64_t GetNanoseconds() override;
  uint64_t GetRawTicks() override;
  uint64_t GetRawFrequency() override;
};

// A float frequency as an unsigned 64-bit integer, truncated (values of
// 2^63 and above through the top bit).
uint64_t FrequencyToU64(float frequency);

struct SkitMovieState {
  SkitMovieState();  // Init
  ~SkitMovieState();
  SkitMovieState(const SkitMovieState&) = delete;
  SkitMovieState& operator=(const SkitMovieState&) = delete;

  void SetupLoader();
  void SetupStates();

  int32_t currentFrame = 0;
  int32_t frameCount = 0;
  uint64_t lastAdvanceTime = 0;
  float rate = 0.0f;
  int32_t subtitleCount = 0;
  bool playing = false;
  bool loaded = false;
  bool needsClear = false;
  bool started = false;
  // The allocator lives to the end of the process, past this state.
  Chat::KZ5SysAlloc* allocator = nullptr;
  bool memorySystem = false;
  Scaleform::Ptr<Scaleform::GFx::MovieDef> movieDef;
  Scaleform::Ptr<Scaleform::GFx::Movie> movie;
  Scaleform::GFx::MovieInfo movieInfo;
  Scaleform::GFx::Loader* loader = nullptr;
  Scaleform::GFx::MemoryParams memoryParams;
  std::string label;
  Scaleform::GFx::MovieDisplayHandle displayHandle;
  Scaleform::Ptr<Scaleform::GFx::ActionControl> actionControl;
  Scaleform::Ptr<Scaleform::GFx::FileOpener> fileOpener;
  Scaleform::Ptr<Scaleform::GFx::AS2Support> as2Support;
  Scaleform::Ptr<Chat::FxPlayerFSCommandHandler> fsCommandHandler;
  Scaleform::Ptr<Scaleform::GFx::ImageHandlerRegistry> imageHandlers;
  std::recursive_mutex lock;
  bool lockReady = false;
  CueTableHeader cueHeader{};
  std::vector<CueTableEntry> cueTable;
  std::vector<Chat::SkitMovieCue> cues;
  Scaleform::Ptr<VraxScaleFormSoundRenderer> soundRenderer;
  Scaleform::Ptr<Scaleform::GFx::Audio> audioState;
  std::unique_ptr<VraxScaleformTimerOverride> timerOverride;
  // The movie object whose Open made the movie; only its destruction
  // releases the movie.
  const void* owner = nullptr;
};

// The one state, built on first use.
SkitMovieState& GetSkitMovieState();

// The memory-system heap description and the movie-instance memory
// parameters given to the kit.
Scaleform::MemoryHeap::HeapDesc SkitKitHeapDesc();
Scaleform::GFx::MemoryParams SkitMovieMemoryParams();
