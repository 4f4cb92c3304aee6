// The player side of our UI movie kit (ActionScript 2 movies only): the
// loader with its states (file opener, zlib support, log, action control,
// FSCommand handler, image-handler registry, AS2 support, audio), movie
// information, definitions and instances. An instance keeps a display list
// that the parsed timeline changes frame by frame; Advance steps it at the
// movie's rate and captures frames for the render thread.
#pragma once
#include <cstdint>
#include <utility>

#include "platform/scaleform/capture.h"
#include "platform/scaleform/kit_core.h"
#include "platform/scaleform/sound.h"
#include "platform/scaleform/swf_data.h"

namespace Scaleform {

namespace Render {
class ThreadCommandQueue;
}

namespace GFx {

class Movie;

// A state installed in the loader; each kind has one slot.
class State : public RefCountBase {
 public:
  enum Kind : int {
    kFileOpener,
    kZlibSupport,
    kLog,
    kActionControl,
    kFSCommandHandler,
    kImageHandlerRegistry,
    kAS2Support,
    kAudio,
    kKindCount
  };
  explicit State(Kind kind) : kind_(kind) {}
  Kind GetStateKind() const { return kind_; }

 private:
  Kind kind_;
};

// Opens movie files as plain files of the host (paths may use '\'; parts
// are matched without regard to case).
class FileOpener : public State {
 public:
  FileOpener() : State(kFileOpener) {}
  // The whole file, or false with the reason.
  virtual bool ReadFile(const char* path, KitVector<uint8_t>* out, KitString* error);
};

// Lets the loader open compressed ("CWS") movies.
class ZlibSupport : public State {
 public:
  ZlibSupport() : State(kZlibSupport) {}
};

class LogState : public State {
 public:
  explicit LogState(Log* log) : State(kLog), log(log) {}
  Ptr<Log> log;
};

class ActionControl : public State {
 public:
  enum : uint32_t { kAllFlags = 0x1F };
  explicit ActionControl(uint32_t flags) : State(kActionControl), flags_(flags) {}
  uint32_t GetActionFlags() const { return flags_; }

 private:
  uint32_t flags_;
};

class FSCommandHandler : public State {
 public:
  FSCommandHandler() : State(kFSCommandHandler) {}
  virtual void HandleCommand(Movie* movie, const char* command, const char* args) = 0;
};

class ImageHandlerRegistry : public State {
 public:
  explicit ImageHandlerRegistry(int handlers) : State(kImageHandlerRegistry), handlers_(handlers) {}
  int GetHandlerCount() const { return handlers_; }

 private:
  int handlers_;
};

class AS2Support : public State {
 public:
  AS2Support() : State(kAS2Support) {}
};

// The audio state: the sound renderer the movies' sounds go to, and three
// synchronisation settings our kit keeps but does not use.
class Audio : public State {
 public:
  Audio(Sound::SoundRenderer* renderer, float maxTimeDifference, uint32_t checkFrameInterval, int32_t syncType)
      : State(kAudio),
        renderer_(renderer),
        maxTime_(maxTimeDifference),
        interval_(checkFrameInterval),
        sync_(syncType) {}
  Sound::SoundRenderer* GetRenderer() const { return renderer_.get(); }
  void SetCheckFrameInterval(uint32_t n) { interval_ = n; }
  void SetSyncType(int32_t t) { sync_ = t; }
  uint32_t GetCheckFrameInterval() const { return interval_; }
  int32_t GetSyncType() const { return sync_; }
  float GetMaxTimeDifference() const { return maxTime_; }

 private:
  Ptr<Sound::SoundRenderer> renderer_;
  float maxTime_;
  uint32_t interval_;
  int32_t sync_;
};

// The states a definition and its instances use (those set in the loader
// when the definition was made).
struct StateBag {
  Ptr<State> slots[State::kKindCount];
  template <class T>
  T* Get(State::Kind kind) const {
    return static_cast<T*>(slots[kind].get());
  }
};

struct MovieInfo {
  uint32_t version = 0;
  uint32_t flags = 0;  // 1: compressed
  uint32_t width = 0, height = 0;
  float frameRate = 0;
  uint32_t frameCount = 0;
  uint32_t tagCount = 0;
};

struct MemoryParams {
  MemoryHeap::HeapDesc desc;
  float heapLimitMultiplier = 0.25f;
  uint32_t maxCollectionRoots = ~0u, framesBetweenCollections = ~0u, initialDynamicLimit = ~0u, runsToUpgradeGen = ~0u,
           runsToCollectYoung = ~0u, runsToCollectOld = ~0u;
};

struct Viewport {
  enum : uint32_t { kRenderTextureAlpha = 1 };
  int32_t bufferWidth = 0, bufferHeight = 0;
  int32_t left = 0, top = 0, width = 0, height = 0;
  int32_t scissorLeft = 0, scissorTop = 0, scissorWidth = 0, scissorHeight = 0;
  uint32_t flags = 0;
  float scale = 1.0f, aspectRatio = 1.0f;
};

class MovieDef : public RefCountBase {
 public:
  MovieDef(Ptr<MovieDataHolder> data, const StateBag& states) : data_(std::move(data)), states_(states) {}
  // Nothing when the kit heap refuses.
  Movie* CreateInstance(const MemoryParams& params, bool initFirstFrame, ActionControl* actionControl,
                        Render::ThreadCommandQueue* queue);
  uint32_t GetFrameCount() const { return data_->data.info.frameCount; }
  float GetFrameRate() const { return data_->data.info.frameRate; }
  uint32_t GetWidth() const { return data_->data.info.width; }
  uint32_t GetHeight() const { return data_->data.info.height; }
  const Swf::MovieData& GetData() const { return data_->data; }

 private:
  Ptr<MovieDataHolder> data_;
  StateBag states_;
};

class Movie : public RefCountBase {
 public:
  Movie(Ptr<MovieDataHolder> data, const StateBag& states, Render::ThreadCommandQueue* queue);
  ~Movie() override;

  void SetViewport(const Viewport& viewport) { viewport_ = viewport; }
  const Viewport& GetViewport() const { return viewport_; }
  void SetBackgroundAlpha(float alpha) { backgroundAlpha_ = alpha; }
  // Moves the timeline by `seconds` at the movie's rate: at most
  // 1 + catchUp frames a call (time beyond them is dropped); a movie not
  // stopped wraps from its last frame to frame 0 and has looped from then
  // on. The first call shows frame 0. With `capture` the display list is
  // captured for the render thread. Returns the time to the next frame.
  float Advance(float seconds, uint32_t catchUp = 2, bool capture = true);
  // Frames count from 0.
  uint32_t GetCurrentFrame() const { return current_; }
  bool HasLooped() const { return looped_; }
  bool IsPlaying() const { return playing_; }
  // Shows frame n (the last frame for a larger n), running its actions and
  // sounds; the playing state is kept.
  void GotoFrame(uint32_t frame);
  MovieDisplayHandle GetDisplayHandle() const { return handle_; }
  void SetCaptureThread(uint32_t threadId) { captureThread_ = threadId; }
  uint32_t GetCaptureThread() const { return captureThread_; }
  // Captures the display list now.
  void Capture();
  // Channels of sounds started and still held.
  size_t GetSoundChannelCount() const { return channels_.size(); }
  Render::ThreadCommandQueue* GetRenderQueue() const { return queue_; }

 private:
  struct Placed {
    uint16_t depth;
    int32_t shape;
    Swf::Matrix matrix;
    Swf::ColorTransform color;
  };
  void ApplyOps(uint32_t frame);
  void RunFrame(uint32_t frame);
  void Step();
  void UpdateSound();

  Ptr<MovieDataHolder> data_;
  StateBag states_;
  Render::ThreadCommandQueue* queue_;
  Viewport viewport_;
  float backgroundAlpha_ = 1.0f;
  KitVector<Placed> list_;  // by depth
  uint32_t current_ = 0;
  bool started_ = false;
  bool playing_ = true;
  bool looped_ = false;
  double pending_ = 0;  // seconds not yet turned into frames
  MovieDisplayHandle handle_;
  uint64_t captureSerial_ = 0;
  uint32_t captureThread_ = 0;
  KitVector<Ptr<Sound::SoundChannel>> channels_;
  uint64_t nextSoundUpdateNs_ = 0;
  int32_t depthOfRun_ = 0;  // frame jumps made by actions inside one frame's run
};

class Loader {
 public:
  Loader(FileOpener* opener, ZlibSupport* zlib);
  void SetState(State* state);
  State* GetState(State::Kind kind) const { return states_.slots[kind].get(); }
  void SetLog(Log* log);
  void SetAudio(Audio* audio) { SetState(audio); }
  // The movie file's information from its header; false (logged) when it
  // cannot be read.
  bool GetMovieInfo(const char* path, MovieInfo* info, bool getTagCount = false, uint32_t loadFlags = 0);
  // Loads the whole movie; none (logged with the reason) when it fails a
  // check.
  MovieDef* CreateMovie(const char* path, uint32_t loadFlags = 0);

 private:
  void LogError(const char* path, const KitString& what);
  bool ReadFile(const char* path, KitVector<uint8_t>* out);
  StateBag states_;
};

}  // namespace GFx
}  // namespace Scaleform
