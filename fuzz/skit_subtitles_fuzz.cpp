// Arbitrary bytes as a skit subtitle entry, then the subtitle view updated
// with frames taken from the input over a movie with fixed cues.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "field/skit/skit_subtitles.h"

namespace {

class CueMovie final : public Chat::IChatMovieObject {
 public:
  Chat::SkitMovieCue cues[6] = {};
  CueMovie() {
    const int kinds[6] = {1, 3, 4, 2, 1, 7};
    for (int i = 0; i < 6; ++i) cues[i] = Chat::SkitMovieCue{i, 1 + 20 * i, 20 + 20 * i, kinds[i], 0, {}};
  }
  bool IsReady() override { return true; }
  Chat::SkitMovieCue* GetCue(int i) override { return &cues[i]; }
  int GetCueCount() override { return 6; }
};

float Measure(const CFontString& s) { return float(s.GetText().size()) * 40.0f; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ChatSubtitleView::SetMeasure(Measure);
  CueMovie movie;
  auto* sub = new Chat::ChatSubtitleData();
  sub->Load(&movie, data, size);
  ChatSubtitleView view;
  view.Attach(sub);
  for (size_t i = 0; i < size && i < 64; ++i) view.Update(int32_t(data[i]) % 130 - 2, 120);
  for (int f = 0; f < 130; f += 3) view.Update(f, 120);
  view.Detach();
  return 0;
}
