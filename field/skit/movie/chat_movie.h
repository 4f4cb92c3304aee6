// The skit movie interface: IChatMovieObject with its 23 operations, whose
// defaults make a plain instance a valid object standing for "no movie";
// the cue records that subtitles read; and the one factory through which the
// skit player makes its movie object.
//
// CScFormChatMovieObject plays the skit's movie on our UI movie kit.
#pragma once
#include <cstdint>
#include <string>

class SkitMovieRenderTarget;
struct SkitMovieState;

namespace Chat {

// One cue of a skit movie: a frame range and its kind (148 bytes).
struct SkitMovieCue {
  int32_t index;
  int32_t firstFrame;
  int32_t lastFrame;
  int32_t value;  // the cue kind the subtitles interpret
  uint8_t shown;
  char text[131];
};
static_assert(sizeof(SkitMovieCue) == 148);

class IChatMovieObject {
 public:
  virtual ~IChatMovieObject() = default;
  virtual void Setup(int) {}
  virtual void Close() {}
  virtual void Update(float) {}
  virtual void Draw() {}
  virtual void Play() {}
  virtual void Stop() {}
  virtual void Pause() {}
  virtual void Resume() {}
  virtual bool IsPlaying() { return false; }
  virtual bool IsReady() { return false; }
  virtual void GoToFrame(int) {}
  virtual int GetFrame() { return 0; }
  virtual int GetFrameCount() { return 0; }
  virtual void PrevFrame() {}
  virtual void NextFrame() {}
  virtual bool IsFinished() { return true; }
  virtual void SetRate(float) {}
  virtual float GetRate() { return 1.0f; }
  virtual int GetWidth() { return 1; }
  virtual int GetHeight() { return 1; }
  virtual SkitMovieCue* GetCue(int) { return nullptr; }
  virtual int GetCueCount() { return 0; }
};

// The skit movie on our UI movie kit: Open loads the skit's movie and cue
// table, Update advances it on the engine's timer (at most 0.02 s a frame),
// Draw posts the render into the off-screen target (draw thread) and, from
// the frame after Open on, the full-screen quad on "ScaleformTexture". Only
// one skit movie exists at a time; its kit objects live in the shared
// SkitMovieState, its target in this object.
class CScFormChatMovieObject : public IChatMovieObject {
 public:
  CScFormChatMovieObject();
  CScFormChatMovieObject(const CScFormChatMovieObject&) = delete;
  CScFormChatMovieObject& operator=(const CScFormChatMovieObject&) = delete;

  void Setup(int) override {}
  // Ends the movie and its sound; the object is deleted by a task on the
  // draw thread after the present of the current frame, never by callers.
  void Close() override;
  void Update(float) override;
  void Draw() override;
  void Play() override;
  void Stop() override;
  void Pause() override;
  void Resume() override;
  bool IsPlaying() override;
  bool IsReady() override;
  void GoToFrame(int n) override;
  int GetFrame() override;
  int GetFrameCount() override;
  void PrevFrame() override;
  void NextFrame() override;
  bool IsFinished() override;
  void SetRate(float rate) override;
  float GetRate() override;
  int GetWidth() override;
  int GetHeight() override;
  // Null outside 0 .. GetCueCount() - 1.
  SkitMovieCue* GetCue(int index) override;
  int GetCueCount() override;

  void SetSubtitleCount(int count);
  int GetSubtitleCount() const;
  // Opens the movie of the label set with SetSkitMovieLabel:
  // "data64\chat_swf\" + label (+ "_us" for English voices) + ".swf" and
  // its ".tof" cue table. A failure leaves the object not ready.
  void Open();
  const std::string& GetLabel() const;
  SkitMovieRenderTarget* GetTarget() const { return target_; }

  // The render callback (draw thread, render list of draw queue 1).
  static void RenderMovieToTexture(void* object);

 private:
  ~CScFormChatMovieObject() override;
  friend void TermScaleFormTask(uint64_t self);
  SkitMovieState* state_;
  SkitMovieRenderTarget* target_;
  bool endLogged_ = false;
  uint32_t closeFrame_ = 0;  // the update frame of Close
};

// The one-shot tasks of queue 5 (draw thread, after present): the deletion
// of a closed movie object, once the update frame of its Close has been
// drawn (so after every render command posted before Close), and the move
// of the movie to the frame set by PrevFrame / NextFrame.
void TermScaleFormTask(uint64_t self);
void GoToFrameScaleFormTask(uint64_t self);

// The label whose movie the next Open opens.
void SetSkitMovieLabel(const char* label);
const std::string& GetSkitMovieLabel();

// The movie object of a skit pack, made by the skit player. Tests may put
// their own maker in its place (null restores the default).
using ChatMovieMaker = IChatMovieObject* (*)();
IChatMovieObject* MakeChatMovieObject();
void SetChatMovieMaker(ChatMovieMaker maker);

// Hands the subtitle count to the movie and opens it; a movie that is not a
// CScFormChatMovieObject is taken as already open.
void OpenChatMovie(IChatMovieObject* movie, int subtitleCount);

}  // namespace Chat
