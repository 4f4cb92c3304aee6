// Numeric routines shared by the sound library: level, decibel and cent
// conversions, the power sum of two levels, the library's random generator
// and the random variation of a sound, voice sums and fades, microphone
// curves, sample-format channel counts, angles and vectors, 80-bit extended
// floats and a microsecond sleep.
#pragma once
#include <cstdint>

namespace sound::library {

// The random block of a sound entry: flag bits 0 pitch, 1 volume, 2 pan,
// 3 pan depth (set: the offset gets a random sign).
struct SoundRandom {
  uint32_t flags = 0;
  float baseVolumeDb = 0;
  int32_t basePitchCents = 0;
  float basePan = 0;
  float basePanDepth = 0;
  int32_t pitchRangeCents = 0;
  float volumeRangeDb = 0;
  float panRange = 0;
  float panDepthRange = 0;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
};
// Row-major 4x4: a point is the row vector (p, 1) times the matrix.
struct Mat4 {
  float m[4][4] = {};
};

}  // namespace sound::library

// ---- levels and pitch (the minimum level is the library's ZERO_LEVEL) ----
float woSoundGainToDb(float gain);
float woSoundDbToGain(float db);
float woSoundDbAdd(float a, float b);
float woSoundLog2(float x);
float woSoundRatioToCents(float ratio);
float woSoundCentsToRatio(float cents);

// ---- random numbers ---------------------------------------------------------
int32_t woSoundRand();
void woSoundSrand(uint32_t seed);
int32_t woSoundRandMax();
float woSoundRandomFloat(float range, int32_t mode);
int32_t woSoundRandomInt(int32_t range, int32_t mode);
float woSoundRandomVolume(const sound::library::SoundRandom& sound);
float woSoundRandomPitch(int32_t* lastPitch, const sound::library::SoundRandom& sound);
float woSoundRandomPan(const sound::library::SoundRandom& sound);
float woSoundRandomPanDepth(const sound::library::SoundRandom& sound);

// ---- voice sums and fades -----------------------------------------------------
float woSoundSumLevels(float randomDb, float playDb, float busDb, float loudOffsetDb, float thresholdDb);
float woSoundSumPitch(float randomCents, int32_t playCents, int32_t busCents, float dopplerCents, float scale);
float woSoundSumPan(float a, float b, float c);
float woSoundFadeInFactor(int32_t lengthMs, int32_t elapsedMs);
float woSoundFadeOutFactor(int32_t lengthMs, int32_t elapsedMs);
// 0, or 0x80000000 for a missing curve or out.
uint32_t woSoundMicCurveGain(float azimuth, const float* levels, float offsetDb, float* out);
// -1 for an unknown type or a block too short for the field read.
int32_t woSoundChannelsOfFormat(int32_t type, const uint8_t* block, uint32_t blockSize);

// ---- angles and vectors ---------------------------------------------------------
float woSoundWrap360(float x);
float woSoundWrap180(float x);
float woSoundSineLaw(float x);
float woSoundCosineLaw(float x);
sound::library::Vec3 woSoundVecSub(const sound::library::Vec3& a, const sound::library::Vec3& b);
float woSoundVecDot(const sound::library::Vec3& a, const sound::library::Vec3& b);
sound::library::Vec3 woSoundVecCross(const sound::library::Vec3& a, const sound::library::Vec3& b);
float woSoundVecLength(const sound::library::Vec3& a);
sound::library::Vec3 woSoundVecNormalize(const sound::library::Vec3& a);
sound::library::Mat4 woSoundLookAt(const sound::library::Vec3& eye, const sound::library::Vec3& target,
                                   const sound::library::Vec3& up);
sound::library::Vec3 woSoundTransformPoint(const sound::library::Vec3& p, const sound::library::Mat4& m);
bool woSoundHasNaN(float x);
bool woSoundHasNaN(const sound::library::Vec3& v);
bool woSoundHasNaN(const float (&v)[4]);

// ---- other --------------------------------------------------------------------------
double woSoundExtendedToDouble(const uint8_t bytes[10]);
void woSoundSleepMicroseconds(int32_t microseconds);
