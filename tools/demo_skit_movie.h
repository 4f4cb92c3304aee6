// The demo skits' movies, cue tables and voice bank (demo data and tests):
// per skit and voice language a 48-frame movie at 24 fps on a 160 x 90
// stage showing one picture per cue (a plain colour of its own per skit,
// language and cue: a PNG, then two lossless bitmaps), starting the voice
// on frame 1 and stopping on its last frame; its cue table (first frames
// 1, 24 and 40: two lines shown, then the subtitles hidden); and the voice
// bank whose waves are tones of a pitch of their own per skit and
// language, at the entries the built-in voice table gives the demo labels
// (label VCnnn: entry 2 (n - 1) for Japanese, 2 (n - 1) + 1 for English).
#pragma once
#include <cstdint>
#include <string>

#include "tools/writer_util.h"

namespace tools {

// The demo skits VC001 to VC004.
inline constexpr int kDemoSkitCount = 4;
inline constexpr int kDemoSkitMovieFrames = 48;
inline constexpr float kDemoSkitMovieRate = 24.0f;
inline constexpr uint32_t kDemoSkitStageWidth = 160, kDemoSkitStageHeight = 90;
inline constexpr int kDemoSkitCueCount = 3;
inline constexpr uint32_t kDemoSkitCueFrames[kDemoSkitCueCount] = {1, 24, 40};
inline constexpr uint32_t kDemoSkitVoiceRate = 48000;
inline constexpr uint32_t kDemoSkitVoiceSamples = 48000 * 3 / 2;

struct DemoSkitMovieFiles {
  Bytes swf, tof;
};
// `skit` 1-4 (VC001-VC004), `language` 0 Japanese voices, 1 English.
DemoSkitMovieFiles WriteDemoSkitMovie(int skit, int language);
// The colour of the picture shown from cue `cue` on (0-2), as 0xRRGGBB.
uint32_t DemoSkitPictureColor(int skit, int language, int cue);
// Where the movie's picture `cue` is first shown.
inline uint32_t DemoSkitPictureFrame(int cue) { return cue == 0 ? 0 : kDemoSkitCueFrames[cue]; }
// The tone of a skit's voice, in Hz.
uint32_t DemoSkitVoicePitch(int skit, int language);
// "SkitSoundFiles.awb" with the demo voices, two a skit (Japanese, English)
// in skit order from entry 0.
Bytes WriteDemoSkitVoiceBank();
// "VC00n" (+ "_us" for language 1): the movie's file name without ".swf".
std::string DemoSkitMovieName(int skit, int language);

}  // namespace tools
