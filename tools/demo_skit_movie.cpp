// The demo skits' movies, cue tables and voice bank.
#include "tools/demo_skit_movie.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "tools/sound_writer.h"
#include "tools/swf_writer.h"

namespace tools {

// With skit 1-4, language 0-1 and cue 0-2 no channel leaves 0-255 (red 40-240, green 30-210, blue
// 70-200), so the masks change nothing. Skit 1, language 0, cue 0 gives 40, 30, 200, that is
// 0x281EC8.
uint32_t DemoSkitPictureColor(int skit, int language, int cue) {
  const uint32_t r = uint32_t(40 + 60 * (skit - 1) + 20 * language) & 0xFF;
  const uint32_t g = uint32_t(30 + 90 * cue) & 0xFF;
  const uint32_t b = uint32_t(200 - 50 * cue - 30 * language) & 0xFF;
  return r << 16 | g << 8 | b;
}

// Gives 330 and 440 Hz for skit 1 up to 990 and 1100 Hz for skit 4, so no two voices share a tone.
uint32_t DemoSkitVoicePitch(int skit, int language) { return uint32_t(220 * skit + 110 * language + 110); }

std::string DemoSkitMovieName(int skit, int language) {
  char name[16];
  std::snprintf(name, sizeof name, "VC%03d%s", skit, language == 1 ? "_us" : "");
  return name;
}

DemoSkitMovieFiles WriteDemoSkitMovie(int skit, int language) {
  SwfWriter w(kDemoSkitStageWidth, kDemoSkitStageHeight, kDemoSkitMovieRate);
  uint16_t shapes[kDemoSkitCueCount];
  for (int cue = 0; cue < kDemoSkitCueCount; ++cue) {
    const uint32_t c = DemoSkitPictureColor(skit, language, cue);
    const SwfImage image =
        SolidSwfImage(kDemoSkitStageWidth, kDemoSkitStageHeight, uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c));
    const uint16_t bitmap = cue == 0 ? w.PngBitmap(image) : w.LosslessBitmap(image, cue, 5);
    shapes[cue] = w.BitmapShape(bitmap, kDemoSkitStageWidth, kDemoSkitStageHeight, cue + 1);
  }
  const uint16_t sound = w.Sound(true, 64);
  for (int frame = 0; frame < kDemoSkitMovieFrames; ++frame) {
    for (int cue = 0; cue < kDemoSkitCueCount; ++cue) {
      if (uint32_t(frame) != DemoSkitPictureFrame(cue)) continue;
      // Every picture sits at depth 1, so the previous one has to go before the next is placed.
      // Pictures change on frames 0, 24 and 40; the first precedes its cue by a frame so that
      // frame 0 isn't empty.
      if (cue > 0) w.Remove(1);
      w.Place(shapes[cue], 1);
    }
    if (frame == 1) w.StartSound(sound);
    if (frame == kDemoSkitMovieFrames - 1) w.Stop();
    w.ShowFrame();
  }
  DemoSkitMovieFiles files;
  files.swf = w.Finish(skit == 2);  // VC002's movie is compressed
  // Cues 0 and 1 show the two lines (kind 1), cue 2 hides them (kind 2).
  files.tof = WriteCueTable({{kDemoSkitCueFrames[0], 1}, {kDemoSkitCueFrames[1], 1}, {kDemoSkitCueFrames[2], 2}});
  return files;
}

Bytes WriteDemoSkitVoiceBank() {
  std::vector<Bytes> waves;
  // The nesting fixes the entry numbers: language must stay the inner loop.
  for (int skit = 1; skit <= kDemoSkitCount; ++skit)
    for (int language = 0; language < 2; ++language) {
      WavDesc d;
      d.channels = 1;
      d.rate = kDemoSkitVoiceRate;
      d.samples.resize(kDemoSkitVoiceSamples);
      // Phase advance per sample in radians. The 72000 samples last 1.5 seconds, so a voice
      // started on frame 1 ends before the two-second movie does.
      const double step = 2.0 * 3.14159265358979 * DemoSkitVoicePitch(skit, language) / kDemoSkitVoiceRate;
      for (uint32_t i = 0; i < kDemoSkitVoiceSamples; ++i)
        d.samples[i] = int16_t(std::lround(8000.0 * std::sin(step * i)));
      waves.push_back(WriteWav(d));
    }
  return WriteVoiceBank(waves);
}

}  // namespace tools
