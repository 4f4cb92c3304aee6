/*
 * Serializes an emitter description into one little-endian record: a zeroed fixed part filled by
 * absolute offset, then points, size keys and colour keys appended in that order. The size word is
 * written last because it covers the appended tables. The body form is the same record with its
 * first 16 bytes dropped.
 */
#include "tools/particle_emitter_writer.h"

#include "base/bytes.h"

namespace tools {

Bytes WriteParticleEmitter(const ParticleEmitterDesc& d) {
  // The version only selects the length and the fields from 276 on; it is not stored in the
  // record.
  const uint32_t fixed = d.version >= 3 ? 404 : 276;
  Bytes b(fixed, 0);
  auto u = [&b](uint32_t at, uint32_t v) { base::StoreU32LE(b.data() + at, v); };
  auto f = [&b](uint32_t at, float v) { base::StoreF32LE(b.data() + at, v); };
  auto f3 = [&f](uint32_t at, const float* v) {
    for (uint32_t i = 0; i < 3; ++i) f(at + 4 * i, v[i]);
  };
  u(8, d.boneId);
  u(12, d.materialId);
  u(28, d.shape);
  // With overrideCounts the stated count can differ from the table, which is still written in full
  // below.
  u(32, uint32_t(d.overrideCounts ? d.pointCount : int32_t(d.points.size())));
  u(36, d.pointDirections);
  f(40, d.ratioDivisor);
  f(44, d.ratioNumerator);
  u(52, d.directionFromShape);
  u(80, uint32_t(d.perBurst));
  u(84, uint32_t(d.perBurstSpread));
  f(88, d.interval);
  f(92, d.intervalSpread);
  u(96, d.randomState);
  f3(100, d.acceleration);
  f3(112, d.directionBase);
  f3(124, d.directionExtent);
  f(140, d.speed);
  f(144, d.speedSpread);
  f(148, d.life);
  f(152, d.lifeSpread);
  f(156, d.cone);
  f(160, d.rotationOverLife);
  u(164, d.randomAngles);
  f(168, d.startAngle);
  f(172, d.startSpread);
  f(176, d.endAngle);
  f(180, d.endSpread);
  u(200, uint32_t(d.overrideCounts ? d.sizeKeyCount : int32_t(d.sizeKeys.size())));
  u(204, uint32_t(d.overrideCounts ? d.colorKeyCount : int32_t(d.colorKeys.size())));
  u(216, d.hasFrameDuration);
  f(220, d.frameDuration);
  u(228, d.frameMode);
  b[232] = d.emitting;
  b[233] = d.orbit;
  b[234] = d.orbitKeepDepth;
  b[235] = d.followBone;
  f(236, d.childLife);
  f(240, d.childInterval);
  for (uint32_t i = 0; i < 8; ++i) f(244 + 4 * i, d.orbitValues[i]);
  if (d.version >= 3) {
    f(276, d.falloff);
    f(280, d.falloffSpread);
    u(284, d.localSpace);
    u(288, d.overlay);
    u(292, d.fixedAngle);
    u(296, d.trailAligned);
    u(300, d.homing);
    f(304, d.homingPercent);
    u(308, uint32_t(d.homingBone));
  }
  auto put = [&b](float v) {
    uint8_t w[4];
    base::StoreF32LE(w, v);
    b.insert(b.end(), w, w + 4);
  };
  // A point or size key takes 24 bytes and a colour key 40, so a default version 3 record is 404 +
  // 24 + 40 = 468 bytes.
  for (const ParticlePointDesc& p : d.points) {
    for (float v : p.position) put(v);
    for (float v : p.direction) put(v);
  }
  for (const ParticleSizeKeyDesc& k : d.sizeKeys)
    for (float v : {k.width, k.height, k.widthSpread, k.heightSpread, k.time, 0.0f}) put(v);
  for (const ParticleColorKeyDesc& k : d.colorKeys) {
    for (float v : k.rgba) put(v);
    for (float v : k.spread) put(v);
    put(k.time);
    put(0.0f);
  }
  u(4, uint32_t(b.size()));
  return b;
}

Bytes WriteParticleEmitterBody(const ParticleEmitterDesc& desc) {
  const Bytes whole = WriteParticleEmitter(desc);
  // The dropped head holds the size word, boneId and materialId, so these do not reach the result.
  return Bytes(whole.begin() + 16, whole.end());
}

}  // namespace tools
