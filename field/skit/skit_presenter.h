// The skit presentation: a translucent grey backdrop, the skit movie and the
// subtitle view as three layers. The presenter holds the movie (or calls its
// embedded default object, which stands for "no movie") and the subtitle
// view, keeps the play state and updates and draws the layers for the skit
// player.
#pragma once
#include <cstdint>

#include "field/skit/movie/chat_movie.h"
#include "field/skit/skit_subtitles.h"

struct ChatBackdrop {
  int32_t red = 128, green = 128, blue = 128, alpha = 128;
  uint8_t visible = 0;
};

class ChatPresenter {
 public:
  enum State : int32_t { kPlaying = 0, kStopped = 1, kPaused = 2 };

  ChatPresenter();
  ~ChatPresenter();
  ChatPresenter(const ChatPresenter&) = delete;
  ChatPresenter& operator=(const ChatPresenter&) = delete;

  void Attach(Chat::IChatMovieObject* movie, Chat::IChatSubtitleObject* subtitles);
  void Release();
  void Update();
  void Draw();
  bool IsReady();
  void Play();
  void Stop();
  void Pause();
  void Resume();
  bool IsFinished() { return Movie()->IsFinished(); }
  void GoToEnd() { Movie()->GoToFrame(Movie()->GetFrameCount()); }
  void SetLayer(int index, uint8_t value) {
    if (index >= 0 && index < 4) layers_[index] = value;
  }
  uint8_t GetLayer(int index) const { return index >= 0 && index < 4 ? layers_[index] : 0; }
  void SetRate(float rate);
  float GetRate() { return Movie()->GetRate(); }
  float StoredRate() const { return rate_; }
  void SetMovie(Chat::IChatMovieObject* movie);

  bool IsPlaying() { return Movie()->IsPlaying(); }
  bool IsNotPlaying() { return !Movie()->IsPlaying(); }
  int GetFrame() { return Movie()->GetFrame(); }
  int GetFrameCount() { return Movie()->GetFrameCount(); }
  void GoToFrame(int n) { Movie()->GoToFrame(n); }
  void GoToStart() { Movie()->GoToFrame(0); }
  void PrevFrame() { Movie()->PrevFrame(); }
  void NextFrame() { Movie()->NextFrame(); }
  int32_t GetState() const { return state_; }
  void SetState(int32_t s) {
    if (s >= 0 && s <= 2) state_ = s;
  }
  bool IsStatePlaying() const { return state_ == kPlaying; }
  bool IsStopped() const { return state_ == kStopped; }
  bool IsPaused() const { return state_ == kPaused; }

  Chat::IChatMovieObject* Movie() { return movie_ != nullptr ? movie_ : &defaultMovie_; }
  bool HoldsMovie() const { return movie_ != nullptr; }
  ChatSubtitleView& Subtitles() { return subtitles_; }
  const ChatBackdrop& Backdrop() const { return backdrop_; }

 private:
  Chat::IChatMovieObject* movie_ = nullptr;
  Chat::IChatMovieObject defaultMovie_;
  float rate_ = 1.0f;
  ChatSubtitleView subtitles_;
  ChatBackdrop backdrop_;
  uint8_t layers_[4] = {1, 1, 1, 1};
  int32_t state_ = kPlaying;
};

ChatPresenter& GetChatPresenter();
