// The skit presentation's layers and play state.
#include "field/skit/skit_presenter.h"

#include "gfx/device/front/device.h"
#include "gfx/device/front/sys_primitive.h"

ChatPresenter::ChatPresenter() = default;

ChatPresenter::~ChatPresenter() {
  if (subtitles_.IsReady()) subtitles_.Detach();
  if (movie_ != nullptr && movie_->IsReady()) movie_->Close();
  movie_ = nullptr;
}

ChatPresenter& GetChatPresenter() {
  static ChatPresenter presenter;
  return presenter;
}

// Closes the movie held before but does not delete it. The new one gets the reset rate through
// Update, as SetRate is not called here.
void ChatPresenter::SetMovie(Chat::IChatMovieObject* movie) {
  if (movie_ != nullptr) movie_->Close();
  movie_ = movie;
  rate_ = 1.0f;
}

// Takes ownership of the subtitles on either path: without a movie they are deleted at once,
// otherwise the view gets them. The play state is left as it was.
void ChatPresenter::Attach(Chat::IChatMovieObject* movie, Chat::IChatSubtitleObject* subtitles) {
  for (uint8_t& l : layers_) l = 1;
  if (movie == nullptr) {
    delete subtitles;
    return;
  }
  SetMovie(movie);
  // Layer 0 is the movie, 1 the subtitles and 2 the backdrop. A part that is not ready has its
  // layer switched off so that Draw skips it.
  if (!movie->IsReady()) layers_[0] = 0;
  if (subtitles != nullptr) subtitles_.Attach(subtitles);
  if (!subtitles_.IsReady()) layers_[1] = 0;
  backdrop_.red = backdrop_.green = backdrop_.blue = backdrop_.alpha = 128;
  backdrop_.visible = 1;
}

void ChatPresenter::Release() {
  // The subtitle data goes whether or not it loaded: it is ours either way.
  subtitles_.Detach();
  if (movie_ != nullptr) {
    movie_->Close();
    movie_ = nullptr;
  }
  layers_[0] = layers_[1] = layers_[2] = 1;
  state_ = kStopped;
}

void ChatPresenter::Update() {
  if (state_ == kStopped) return;
  // The movie moves first so that the subtitles get the frame it has just reached. Only the
  // stopped state skips this; a paused presenter still updates.
  Movie()->Update(rate_);
  subtitles_.Update(Movie()->GetFrame(), Movie()->GetFrameCount());
}

void ChatPresenter::Draw() {
  if (layers_[2] && backdrop_.visible) {
    const uint32_t color = GfxColorFromFloat4(backdrop_.red / 255.0f, backdrop_.green / 255.0f, backdrop_.blue / 255.0f,
                                              backdrop_.alpha / 255.0f);
    DrawScreenQuad(nullptr, 0, 0, 1280, 720, 0, 0, 0, 0, color, 1, 0);
  }
  if (layers_[0]) Movie()->Draw();
  if (layers_[1]) subtitles_.Draw();
}

bool ChatPresenter::IsReady() { return Movie()->IsReady() && subtitles_.IsReady(); }

void ChatPresenter::Play() {
  state_ = kPlaying;
  Movie()->Play();
}
void ChatPresenter::Stop() {
  state_ = kStopped;
  Movie()->Stop();
}
void ChatPresenter::Pause() {
  state_ = kPaused;
  Movie()->Pause();
}
void ChatPresenter::Resume() {
  state_ = kPlaying;
  Movie()->Resume();
}

void ChatPresenter::SetRate(float rate) {
  // Zero is accepted; a negative rate changes neither the stored rate nor the movie's.
  if (rate < 0.0f) return;
  rate_ = rate;
  Movie()->SetRate(rate);
}
