// The skit movie interface: IChatMovieObject with its 23 operations, whose
// defaults make a plain instance a valid object standing for "no movie";
// the cue records that subtitles read; and the one factory through which the
// skit player makes its movie object.
//
// CScFormChatMovieObject is, for now, a frame clock: Open makes it ready
// with a fixed length of kChatFrameClockLength frames, Update advances one
// frame a call while playing, and it has neither picture nor cues. The UI
// movie kit replaces its inside, not its interface.
#pragma once
#include <cstdint>
#include <string>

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

inline constexpr int kChatFrameClockLength = 240;

class CScFormChatMovieObject : public IChatMovieObject {
 public:
  // Close disposes of the object; nothing else deletes it.
  void Setup(int) override {}
  void Close() override;
  void Update(float) override;
  void Play() override { playing_ = true; }
  void Stop() override { playing_ = false; }
  void Pause() override { playing_ = false; }
  void Resume() override { playing_ = true; }
  bool IsPlaying() override { return playing_; }
  bool IsReady() override { return loaded_; }
  void GoToFrame(int n) override {
    frame_ = n;
    Stop();
  }
  int GetFrame() override { return frame_; }
  int GetFrameCount() override { return loaded_ ? kChatFrameClockLength : 0; }
  void PrevFrame() override { --frame_; }
  void NextFrame() override { ++frame_; }
  bool IsFinished() override;
  void SetRate(float rate) override { rate_ = rate; }
  float GetRate() override { return rate_; }
  SkitMovieCue* GetCue(int) override { return nullptr; }
  int GetCueCount() override { return 0; }

  void SetSubtitleCount(int count) { subtitleCount_ = count; }
  int GetSubtitleCount() const { return subtitleCount_; }
  // Opens the movie of the label set with SetSkitMovieLabel.
  void Open();
  const std::string& GetLabel() const { return label_; }

 private:
  ~CScFormChatMovieObject() override = default;
  bool playing_ = false;
  bool loaded_ = false;
  int frame_ = 0;
  float rate_ = 0.0f;
  int subtitleCount_ = 0;
  std::string label_;
};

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
