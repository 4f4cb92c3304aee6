// The speaker panner: a direction, a pan depth and a centre mix become six
// linear gains (FL, FR, C, LFE, SL, SR) for the current speaker layout, one
// of ten layouts (one per output mode of the mixer set-up).
#pragma once
#include <cstdint>

constexpr uint32_t kWoSoundBadLayout = 0x8000002bu;
constexpr uint32_t kWoSoundBadSpeaker = 0x8000002fu;
constexpr uint32_t kWoSoundNoPlace = 0x80000038u;

// Pans: out is 6 gains, or 6 rows of 6.
uint32_t woSoundPan(float azimuth, float panDepth, float centreMix, float* out);
uint32_t woSoundPanStereo(float azimuth, float width, float panDepth, float centreMix, float* out);
uint32_t woSoundPanMulti(float azimuth, float panDepth, float centreMix, float* out);
uint32_t woSoundPanChannels(int32_t channels, float azimuth, float width, float panDepth, float centreMix,
                            float lfeGain, float* out);

// Layouts (mode 0..9; speaker 0..5 in the order FL, FR, C, LFE, SL, SR).
uint32_t woSoundSetSpeakerLayout(int32_t mode, float fl, float fr, float c, float sl, float sr);
uint32_t woSoundSetSpeakerLayoutInt(int32_t mode, int32_t fl, int32_t fr, int32_t c, int32_t sl, int32_t sr);
uint32_t woSoundRebuildSpeakerLayout(int32_t mode);
uint32_t woSoundSetSpeakerAngle(int32_t mode, int32_t speaker, float angle);
uint32_t woSoundGetSpeakerAngle(int32_t mode, int32_t speaker, float* out);
uint32_t woSoundGetSpeakerLayout(int32_t mode, float* out);
uint32_t woSoundGetSpeakerLayoutInt(int32_t mode, int32_t* out);
uint32_t woSoundSelectSpeakerLayout(int32_t mode);
uint32_t woSoundSetSpeakerAngles(float fl, float fr, float c, float sl, float sr);
uint32_t woSoundGetSpeakerAngles(float* out);

namespace sound::library {
// Back to the built-in layouts (all modes (-30, 30, 0, 0, -110, 110), mode 0
// current).
void ResetPanner();
}  // namespace sound::library
