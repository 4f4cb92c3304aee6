// Movie files as the game's movie kit reads them: a Matroska file holding one
// lossless FFV1 yuv420p video stream, pictures drawn from a frame-numbered
// pattern at a fixed frame rate, and any number of 48000 Hz mono PCM audio
// tracks, each a sine tone of its own pitch for the movie's length. The
// pattern functions let readers check every plane byte of a frame.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/result.h"
#include "tools/writer_util.h"

namespace tools {

struct MovieSettings {
  uint32_t width = 64;
  uint32_t height = 48;
  uint32_t frames = 8;
  uint32_t fps = 30;
  // One audio track per tone (Hz), in track order.
  std::vector<float> tonesHz;
  float toneAmplitude = 0.5f;
};

inline constexpr uint32_t kMovieAudioRate = 48000;

// The pattern: plane 0 is Y (width x height), 1 and 2 are U and V
// ((width + 1) / 2 x (height + 1) / 2).
uint8_t MoviePatternByte(int plane, uint32_t frame, uint32_t x, uint32_t y);

// Writes the movie to `path` (a temporary name, renamed into place).
base::Status WriteMovie(const std::string& path, const MovieSettings& movie);
// The movie's bytes (written through a temporary file).
base::Result<Bytes> MovieBytes(const MovieSettings& movie);

// The demo data's movie: a few small frames and one short tone.
MovieSettings DemoMovieSettings();
inline constexpr const char* kDemoMovieName = "demo";

}  // namespace tools
