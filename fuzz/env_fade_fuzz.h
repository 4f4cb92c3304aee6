// Shared frame of the environment views' fuzz targets: the input as two
// images of one view's file after a prefix (a 2-byte length of the first
// image, the fade time in 1/16 s and the frames played during the fade, then
// any bytes of the target's own), and the run of each target: both views
// looked up, the second cross-faded from the first and looked up again.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/sysflag.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "game/state/game_data.h"

namespace fuzz {

struct EnvFadeInput {
  size_t first = 0;  // the first image's length as given
  float seconds = 0.0f;
  uint8_t played = 0;
};

// Takes the common prefix; the target takes its own bytes after it.
inline EnvFadeInput TakeEnvFadeInput(FuzzInput& in) {
  EnvFadeInput p;
  p.first = in.Take<uint16_t>();
  p.seconds = float(in.Byte()) / 16.0f;
  p.played = in.Byte();
  return p;
}

// The rest of the input as the two images (copies the views may swap).
inline void SplitEnvImages(const FuzzInput& in, size_t first, std::vector<uint8_t>* one, std::vector<uint8_t>* two) {
  const size_t split = first < in.size ? first : in.size;
  one->assign(in.data, in.data + split);
  two->assign(in.data + split, in.data + in.size);
}

// With both views bound (or refused): lookUp(view, names) looks every entry
// of `names` up in `view`; it runs over each view, then, with the second
// cross-faded from the first and the clock moved on by the frames played,
// over the second by its own names and by the first's.
template <class View, class LookUp>
void RunEnvCrossFade(View& a, View& b, const EnvFadeInput& p, LookUp&& lookUp) {
  SetSystemFlag(kFlagGameRunning, 1);
  GetGameData().SetPlayTime(100);
  lookUp(a, a);
  lookUp(b, b);
  b.StartCrossFade(&a, p.seconds);
  GetGameData().SetPlayTime(100 + p.played);
  float t = -1.0f;
  if (b.GetFadeProgress(&t)) CHECK(t >= 0.0f && t < 1.0f);
  lookUp(b, b);
  lookUp(b, a);
  GetGameData().SetPlayTime(0);
  SetSystemFlag(kFlagGameRunning, 0);
}

}  // namespace fuzz
