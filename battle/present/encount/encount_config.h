// The encounter transition's configurations: six, chosen by the battle's
// surround mode (modes 0-4 use configurations 0-4, modes 5 and 6 use 5),
// each a header and three phase records. An encounter uses the phase
// record numbered (encounter count - encounter index - 1), so the last
// encounter to break always uses record 0. Times are frames at 60 per
// second, distances units of the 1280 x 720 canvas, angles radians.
#pragma once
#include <cstdint>

namespace BTL {

struct EncountPhase {
  float glowLength;
  uint32_t glowFrames;
  uint32_t waitFrames;
  float light[4];  // shard light values
  float stepMin, stepMax;
  float turnRange;
  uint32_t crackCount;
  float radiusMin, radiusMax;
  float radiusExponent;
  uint32_t extraCuts;
  uint32_t tiltWaveLength;
  float tiltExponent;
  float tiltAngle;
  float wobbleAngle;
  uint32_t glowFilterType;
  float glowFilterValue;
  float blend[3];
  float glowFilterColor[3];
  uint8_t glowFilterMode;
};

struct EncountConfig {
  uint8_t oneAfterAnother;
  uint8_t cutLine;
  uint32_t fadeStart;
  uint32_t fadeLength;
  float flash[3];
  float thickness;
  uint32_t waveLength;
  float waveExponent;
  float launchSpeedXY;
  float launchSpeedZ;
  float gravity;
  float launchTilt;
  float spinRange;
  float largestShard;
  uint32_t rampLength;
  uint8_t finalSecondPath;
  uint32_t finalFilterType;
  float finalFilterValue;
  uint32_t postA;
  float postB, postC, postD;
  float postStrength;
  EncountPhase phases[3];
};

constexpr int kEncountConfigCount = 6;
const EncountConfig& GetEncountConfig(int n);
// The configuration of a surround mode; a mode above 6 uses configuration 0.
int EncountConfigForSurround(uint32_t surround);

}  // namespace BTL
