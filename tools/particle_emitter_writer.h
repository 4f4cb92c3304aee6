// Writer of particle emitter definition records (the emitter records of a
// model description's effect section): the fixed part of version 2 (276
// bytes) or 3 (404 bytes), then the points, size keys and colour keys.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "tools/writer_util.h"

namespace tools {

struct ParticlePointDesc {
  float position[3] = {0, 0, 0};
  float direction[3] = {0, 0, 0};
};
struct ParticleSizeKeyDesc {
  float width = 1, height = 1, widthSpread = 0, heightSpread = 0, time = 0;
};
struct ParticleColorKeyDesc {
  float rgba[4] = {255, 255, 255, 255};
  float spread[4] = {0, 0, 0, 0};
  float time = 0;
};

struct ParticleEmitterDesc {
  uint32_t version = 3;
  uint32_t boneId = 0, materialId = 0;
  uint32_t shape = 0;  // 0 box, 1 sphere, 2 ring, else point list
  uint32_t pointDirections = 0;
  float ratioDivisor = 0, ratioNumerator = 0;
  uint32_t directionFromShape = 0;
  int32_t perBurst = 1, perBurstSpread = 0;
  float interval = 0, intervalSpread = 0;
  uint32_t randomState = 1;
  float acceleration[3] = {0, 0, 0};
  float directionBase[3] = {0, 0, 0};
  float directionExtent[3] = {0, 0, 0};
  float speed = 0, speedSpread = 0;
  float life = 1, lifeSpread = 0;
  float cone = 0, rotationOverLife = 0;
  uint32_t randomAngles = 0;
  float startAngle = 0, startSpread = 0, endAngle = 0, endSpread = 0;
  uint32_t hasFrameDuration = 0;
  float frameDuration = 0;
  uint32_t frameMode = 0;
  uint8_t emitting = 0, orbit = 0, orbitKeepDepth = 0, followBone = 0;
  float childLife = 0, childInterval = 0;
  std::array<float, 8> orbitValues = {0, 0, 0, 0, 0, 0, 0, 0};
  // Version 3.
  float falloff = 0, falloffSpread = 0;
  uint32_t localSpace = 0, overlay = 0, fixedAngle = 0, trailAligned = 0, homing = 0;
  float homingPercent = 0;
  int32_t homingBone = -1;
  std::vector<ParticlePointDesc> points;
  std::vector<ParticleSizeKeyDesc> sizeKeys = {ParticleSizeKeyDesc{}};
  std::vector<ParticleColorKeyDesc> colorKeys = {ParticleColorKeyDesc{}};
  // Counts written instead of the tables' sizes (damaged records).
  bool overrideCounts = false;
  int32_t pointCount = 0, sizeKeyCount = 0, colorKeyCount = 0;
};

// The whole record, its 16-byte head included (size word = its length).
Bytes WriteParticleEmitter(const ParticleEmitterDesc& desc);
// The part after the 16-byte head, for ModelEmitterDesc::body.
Bytes WriteParticleEmitterBody(const ParticleEmitterDesc& desc);

}  // namespace tools
