// The steps of one particle's simulation that every kind of particle takes
// (its colour and size from the key tables) and the whole step of a particle
// in free motion, inline so that the worker's build runs them in its own
// loop and keeps the results it draws with in registers.
#pragma once
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "gfx/render/particles/particle_entry.h"

namespace gfx::render::particles {

// What a quad is drawn from, as the step left it.
struct ParticleLook {
  float x, y, z;
  float halfWidth, halfHeight;
  float color[4];
};

// The key that an age falls after: from the last key down, the first whose
// time is below the age; -1 when the age is at or before every key.
template <int Stride>
inline int KeyBelow(const float* times, int count, float age) {
  int i = count - 1;
  while (i >= 0 && !(times[i * Stride] < age)) --i;
  return i;
}

// The colour at `age`: between the key below it and the next one, the last
// key's past it; before every key the colour stays.
inline void StepColor(ParticleEntry* e, float age, float* out) {
  const int count = e->colorKeyCount;
  const int i = KeyBelow<5>(&e->colorKeys[0].time, count, age);
  if (i < 0) {
    for (int v = 0; v < 4; ++v) out[v] = e->color[v];
    return;
  }
  const ParticleEntry::ColorKey& k = e->colorKeys[i];
  if (i + 1 < count) {
    const ParticleEntry::ColorKey& n = e->colorKeys[i + 1];
    const float t = (age - k.time) / (n.time - k.time);
#if defined(__SSE2__)
    const __m128 kv = _mm_loadu_ps(&k.r);
    _mm_storeu_ps(out, _mm_add_ps(kv, _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(&n.r), kv), _mm_set1_ps(t))));
#else
    const float* kv = &k.r;
    const float* nv = &n.r;
    for (int v = 0; v < 4; ++v) out[v] = kv[v] + (nv[v] - kv[v]) * t;
#endif
  } else {
    out[0] = k.r;
    out[1] = k.g;
    out[2] = k.b;
    out[3] = k.a;
  }
  e->color[0] = out[0];
  e->color[1] = out[1];
  e->color[2] = out[2];
  e->color[3] = out[3];
}

// The half size at `age`, the same way from the size keys (kept halved).
inline void StepSize(ParticleEntry* e, float age, float* halfWidth, float* halfHeight) {
  const int count = e->sizeKeyCount;
  const int i = KeyBelow<3>(&e->sizeKeys[0].time, count, age);
  float w, h;
  if (i < 0) {
    w = e->halfWidth * 2.0f;
    h = e->halfHeight * 2.0f;
  } else {
    const ParticleEntry::SizeKey& k = e->sizeKeys[i];
    w = k.width;
    h = k.height;
    if (i + 1 < count) {
      const ParticleEntry::SizeKey& n = e->sizeKeys[i + 1];
      const float t = (age - k.time) / (n.time - k.time);
      w = w + (n.width - w) * t;
      h = h + (n.height - h) * t;
    }
  }
  *halfWidth = w * 0.5f;
  *halfHeight = h * 0.5f;
  e->halfWidth = *halfWidth;
  e->halfHeight = *halfHeight;
}

// The speed multiplier after dt: it moves by its rate and stops at 0 (rate
// and all) when it would change sign.
inline float StepSpeedMultiplier(ParticleEntry* e, float dt) {
  float mul = e->speedMultiplier;
  const float rate = e->speedMultiplierRate;
  if (rate != 0.0f) {
    const float before = mul;
    mul += rate * dt;
    if ((before < 0.0f) != (mul < 0.0f)) {
      mul = 0.0f;
      e->speedMultiplierRate = 0.0f;
    }
    e->speedMultiplier = mul;
  }
  return mul;
}

// A particle whose step is the free one: no colour-only child, no trail,
// orbit, ride on its emitter, homing or frame animation.
inline bool MovesFreely(const ParticleEntry& e) {
  return !e.colorOnly && !e.trailAligned && !e.orbit && !e.parentLinear && !e.homing && !e.textureAnimated;
}

// The whole step of a particle that moves freely, by dt at `age`: size and
// colour from the keys, the velocity by the acceleration, the position by
// the velocity and the speed multiplier, the rotation by the spin.
inline void StepFree(ParticleEntry* e, float dt, float age, ParticleLook* look) {
  StepSize(e, age, &look->halfWidth, &look->halfHeight);
  StepColor(e, age, look->color);
  const float mul = StepSpeedMultiplier(e, dt);
  const float vx = e->velocity[0] + e->acceleration.x * dt;
  const float vy = e->velocity[1] + e->acceleration.y * dt;
  const float vz = e->velocity[2] + e->acceleration.z * dt;
  e->velocity[0] = vx;
  e->velocity[1] = vy;
  e->velocity[2] = vz;
  look->x = e->position[0] + vx * mul * dt;
  look->y = e->position[1] + vy * mul * dt;
  look->z = e->position[2] + vz * mul * dt;
  e->position[0] = look->x;
  e->position[1] = look->y;
  e->position[2] = look->z;
  e->rotationAngle = e->rotationAngle + dt * e->spin;
  e->simulated = 1;
}

}  // namespace gfx::render::particles
