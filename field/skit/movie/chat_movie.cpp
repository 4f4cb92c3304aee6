// The skit movie object as a frame clock, and its factory.
#include "field/skit/movie/chat_movie.h"

namespace Chat {
namespace {
std::string gSkitMovieLabel;
ChatMovieMaker gMaker = nullptr;
}  // namespace

void SetSkitMovieLabel(const char* label) { gSkitMovieLabel = label != nullptr ? label : ""; }
const std::string& GetSkitMovieLabel() { return gSkitMovieLabel; }

void CScFormChatMovieObject::Open() {
  label_ = gSkitMovieLabel;
  frame_ = 0;
  loaded_ = true;
}

void CScFormChatMovieObject::Update(float) {
  if (loaded_ && playing_ && frame_ < kChatFrameClockLength) ++frame_;
}

bool CScFormChatMovieObject::IsFinished() {
  if (!loaded_) return true;
  return uint32_t(frame_) >= uint32_t(GetFrameCount() - 1);
}

void CScFormChatMovieObject::Close() {
  gSkitMovieLabel.clear();
  loaded_ = false;
  subtitleCount_ = 0;
  frame_ = 0;
  rate_ = 0.0f;
  delete this;
}

IChatMovieObject* MakeChatMovieObject() { return gMaker != nullptr ? gMaker() : new CScFormChatMovieObject(); }
void SetChatMovieMaker(ChatMovieMaker maker) { gMaker = maker; }

void OpenChatMovie(IChatMovieObject* movie, int subtitleCount) {
  auto* form = dynamic_cast<CScFormChatMovieObject*>(movie);
  if (form == nullptr) return;
  form->SetSubtitleCount(subtitleCount);
  form->Open();
}

}  // namespace Chat
