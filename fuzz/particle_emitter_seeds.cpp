// Seeds for particle_emitter_fuzz: emitters of each shape and version from
// the emitter writer, behind the version byte.
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_seeds.h"
#include "tools/particle_emitter_writer.h"

namespace {

// The lead byte has to agree with the record's version, because the fuzzer reads bit 0 as 3 when
// set and 2 when clear. A mismatch would have the record parsed under the wrong version.
std::vector<uint8_t> Seed(const tools::ParticleEmitterDesc& d) {
  std::vector<uint8_t> b{uint8_t(d.version == 3 ? 1 : 0)};
  const tools::Bytes rec = tools::WriteParticleEmitter(d);
  b.insert(b.end(), rec.begin(), rec.end());
  return b;
}

}  // namespace

static fuzz::Register r("particle_emitter_fuzz", [](const fuzz::Emit& emit) {
  tools::ParticleEmitterDesc box;
  box.perBurst = 3;
  box.speed = 2;
  box.sizeKeys = {{1, 1, 0.5f, -1, 0}, {2, 2, 0, 0, 1}};
  box.colorKeys = {{{255, 128, 0, 255}, {10, 10, 10, 10}, 0}, {{0, 0, 0, 0}, {0, 0, 0, 0}, 1}};
  emit("box_v3", Seed(box));
  // Each later emitter starts as a copy of the box, so it keeps the burst, speed, size keys and
  // colour keys and changes only what is assigned below.
  tools::ParticleEmitterDesc sphere = box;
  sphere.version = 2;
  sphere.shape = 1;
  sphere.directionFromShape = 1;
  sphere.emitting = 1;
  sphere.childInterval = 2;
  sphere.childLife = 0.5f;
  emit("sphere_v2", Seed(sphere));
  tools::ParticleEmitterDesc ring = box;
  ring.shape = 2;
  ring.localSpace = 1;
  ring.directionFromShape = 1;
  ring.orbit = 1;
  ring.orbitValues = {90, 10, 0, 0, 5, 1, 0, 0};
  ring.randomAngles = 1;
  ring.endAngle = 3;
  emit("ring_local_orbit", Seed(ring));
  // Copied from the box and not from the ring, so the ring's orbit, local space and random angles
  // don't carry over.
  tools::ParticleEmitterDesc points = box;
  points.shape = 3;
  points.pointDirections = 1;
  // Three entries, each a position followed by a unit direction along a different axis.
  points.points = {{{0, 0, 0}, {0, 1, 0}}, {{1, 2, 3}, {1, 0, 0}}, {{-1, 0, 2}, {0, 0, 1}}};
  points.trailAligned = 1;
  points.homing = 1;
  points.homingPercent = 50;
  points.followBone = 1;
  points.falloff = -1;
  points.falloffSpread = 0.5f;
  emit("points_trail_homing", Seed(points));
});
