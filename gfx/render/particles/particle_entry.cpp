// Set-up, key tables and the per-build simulation of one particle.
#include "gfx/render/particles/particle_entry.h"

#include <cmath>

#include "base/bytes.h"
#include "gfx/model/material_anim_set.h"
#include "gfx/render/particles/particle_step.h"

namespace gfx::render::particles {

// Prepares a pool entry for one particle and advances it once per build. Setup must run first,
// because the key tables scale their times by the life it stores. The setters that take a random
// state advance the caller's sequence, so the order of those calls decides the values a particle
// gets. CopySharedInputs then refreshes the copies of the parent, target and track. Simulate
// consumes the pending time and takes a colour-only, free-motion or full path; the full path moves
// the particle, bends it toward its target and steps its texture frame.
float ParticleRandom(uint32_t* state) {
  *state = *state * 196314165u + 907633515u;
  // Maps the 32-bit state to a signed fraction: state 907633515, which follows 0, is about 0.211
  // of the range and gives about -0.577.
  return static_cast<float>(*state) * 0x1p-32f * 2.0f - 1.0f;
}

}  // namespace gfx::render::particles

namespace {

using gfx::render::particles::MovesFreely;
using gfx::render::particles::ParticleLook;
using gfx::render::particles::ParticleRandom;
using gfx::render::particles::StepColor;
using gfx::render::particles::StepFree;
using gfx::render::particles::StepSize;
using gfx::render::particles::StepSpeedMultiplier;

// A frame-animation step changes the frame at most this often, so that a
// tiny frame duration cannot stall the worker.
constexpr int kMaxFrameChanges = 4096;

// Three separate relaxed loads: each component is atomic, the vector as a whole is not.
Vec3 Load3(const ParticleEntry::F* v) { return Vec3{v[0], v[1], v[2]}; }
void Store3(ParticleEntry::F* v, const Vec3& x) {
  v[0] = x.x;
  v[1] = x.y;
  v[2] = x.z;
}
// An exact test that keeps zero vectors away from TurnKeepingLength, where they would have no
// direction to normalise.
bool IsZero(const Vec3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

// v turned by (m without translation x scaling by s), normalised and scaled
// back to |v|: only the direction changes.
Vec3 TurnKeepingLength(const Vec3& v, const Matrix4& m, const Vec3& s) {
  // Taken before the turn because normalising discards it: a v of length 3 comes back with length
  // 3 even if m doubles lengths.
  const float len = Vec3Length(&v);
  Vec3 t;
  Vec3TransformNormal(&t, &v, &m);
  t = Vec3{t.x * s.x, t.y * s.y, t.z * s.z};
  Vec3NormalizeFast(&t, &t);
  return Vec3{t.x * len, t.y * len, t.z * len};
}

}  // namespace

// Leaves the key tables, tint and speed multiplier as they were, so a reused entry is ready only
// after their setters have run too. The parent and rotation are kept both by value and by pointer,
// and the pointers are followed later if the particle moves with its parent.
void ParticleEntry::Setup(const ParticleTextureAnim* anim, RenderWorker* owner, float lifeSeconds, const Vec3* pos,
                          const Vec3* vel, const Matrix4* parent, const MaterialAnimSet* set, uint32_t trackRow,
                          uint32_t key, bool parentLinearMotion, const Vec3* boneScale, const Matrix4* rotation,
                          uint32_t frame) {
  // These four matter to Simulate only while orbiting; SetOrbit replaces them all when it turns
  // orbiting on.
  orbitSpeed = 360.0f;
  orbitAcceleration = -10.0f;
  orbitRadius = 50.0f;
  orbitRadiusRate = 20.0f;
  childInterval = childCountdown = 0.0f;
  orbitAngle = 0.0f;
  emitting = colorOnly = orbit = orbitKeepDepth = 0;
  paused = 0;
  hidden = 0;
  // Cleared here, so a caller that wants any of these flags has to set them after Setup.
  overlay = trailAligned = homing = 0;
  parentLinear = parentLinearMotion ? 1 : 0;
  simulated = 0;
  inUse = 1;
  ownerKey = key;
  firstFrame = frame;
  life = lifeSeconds;

  Store3(position, *pos);
  origin = *pos;
  parentAtSpawn = *parent;
  liveParent = parent;
  rotationAtSpawn = *rotation;
  liveRotation = rotation;
  liveParentCopy = *parent;
  liveRotationCopy = *rotation;
  Vec3 v = *vel;
  Store3(motionOffset, Vec3{0, 0, 0});
  acceleration = Vec3{0, 0, 0};
  rotationAngle = 0.0f;
  prevValid = 0;
  pendingTime = 0.0f;

  const float sc[3] = {boneScale->x, boneScale->y, boneScale->z};
  float inv[3];
  // A zero axis gets 1 instead of a division by zero: scale (2, 0, 0.5) gives (0.5, 1, 2).
  for (int i = 0; i < 3; ++i) inv[i] = sc[i] != 0.0f ? 1.0f / sc[i] : 1.0f;
  invBoneScale = Vec3{inv[0], inv[1], inv[2]};

  // A particle that moves with its parent keeps its velocity unturned, since Simulate turns the
  // summed offset by the current matrices. Turning it here as well would apply the rotation twice.
  if (!parentLinear) {
    if (localSpace) {
      Vec3TransformPoint(&v, &v, &rotationAtSpawn);
    } else if (!IsZero(v)) {
      v = TurnKeepingLength(v, parentAtSpawn, invBoneScale);
    }
  }
  Store3(velocity, v);

  halfWidth = halfHeight = 0.0f;
  age = 0.0f;
  rotating = 0;
  spin = 0.0f;
  worker = owner;
  frameDuration = 0.0f;
  frameMode = 0;
  if (anim) {
    frameMode = anim->mode == 1 || anim->mode == 2 ? anim->mode : 0;
    if (anim->hasDuration != 0) frameDuration = anim->duration;
  }

  materials = set;
  row = trackRow;
  frameCount = set ? int32_t(set->GetLayerPatternFrames(int(trackRow), 0)) : 0;
  textureAnimated = frameCount >= 2 ? 1 : 0;
  currentFrame = 0;
  // Uses RandNext and not the emitter's sequence, so the start frame does not shift later draws.
  // The textureAnimated test also ensures the divisor is at least 2.
  if (textureAnimated && (frameMode == 1 || frameMode == 2)) currentFrame = int32_t(RandNext() % uint32_t(frameCount));
  frameTimer = 0.0f;
  rate = 1.0f;
  // Without a duration, the frames are spread once over the life: 8 frames in a 2 s life last 0.25
  // s each.
  if (frameDuration == 0.0f && frameCount != 0) frameDuration = life / float(frameCount);
  texture = nullptr;
  drawMode = param = 0;
  trackCopy = 1.0f;
}

// Needs a count of at least 1, because the last key is reached through count - 1, and at most
// kParticleMaxKeys.
void ParticleEntry::SetSizeKeys(int count, const uint8_t* records, uint32_t* random, float scale) {
  sizeKeyCount = count;
  for (int i = 0; i < count; ++i) {
    const uint8_t* r = records + kParticleSizeKeyBytes * size_t(i);
    const float w = base::LoadF32LE(r), h = base::LoadF32LE(r + 4);
    const float ws = base::LoadF32LE(r + 8), hs = base::LoadF32LE(r + 12);
    SizeKey& k = sizeKeys[i];
    k.time = base::LoadF32LE(r + 16) * life;
    const float u = ParticleRandom(random);
    float width, height;
    // A negative height spread makes both sides share one draw and the width spread: 2 by 4 with
    // spread 1 and u = 0.5 becomes 2.5 by 4.5. Otherwise the height takes a draw of its own, so
    // the sign also decides how far the sequence advances.
    if (hs < 0.0f) {
      width = w + u * ws;
      height = h + u * ws;
    } else {
      width = w + u * ws;
      height = h + ParticleRandom(random) * hs;
    }
    k.width = width * scale;
    k.height = height * scale;
  }
  // The ends are pinned whatever times the record holds, so the table spans the whole life. With a
  // single key the second assignment wins and its time is the life.
  sizeKeys[0].time = 0.0f;
  sizeKeys[count - 1].time = life;
  halfWidth = sizeKeys[0].width * 0.5f;
  halfHeight = sizeKeys[0].height * 0.5f;
}

void ParticleEntry::SetColorKeys(int count, const uint8_t* records, uint32_t* random) {
  colorKeyCount = count;
  for (int i = 0; i < count; ++i) {
    const uint8_t* r = records + kParticleColorKeyBytes * size_t(i);
    ColorKey& k = colorKeys[i];
    k.time = base::LoadF32LE(r + 32) * life;
    const float u = ParticleRandom(random);
    // Indexes r, g, b and a as four consecutive floats, so ColorKey must keep them first and in
    // this order. Nothing is clamped: 255 with spread 10 and u = 0.5 gives 260/255, about 1.02.
    float* c = &k.r;
    for (int ch = 0; ch < 4; ++ch)
      c[ch] = (base::LoadF32LE(r + 4 * ch) + u * base::LoadF32LE(r + 16 + 4 * ch)) / 255.0f;
  }
  colorKeys[0].time = 0.0f;
  colorKeys[count - 1].time = life;
  color[0] = colorKeys[0].r;
  color[1] = colorKeys[0].g;
  color[2] = colorKeys[0].b;
  color[3] = colorKeys[0].a;
}

void ParticleEntry::SetOrbit(bool enable, bool keepDepth, uint32_t* random, float speedBase, float speedSpread,
                             float accelBase, float accelSpread, float radiusBase, float radiusSpread,
                             float radiusRateBase, float radiusRateSpread) {
  // Returns before any draw, so a particle without orbit leaves the sequence where it was; with
  // orbit, four draws are taken.
  if (!enable) return;
  orbit = 1;
  orbitKeepDepth = keepDepth ? 1 : 0;
  orbitSpeed = speedBase + ParticleRandom(random) * speedSpread;
  orbitAcceleration = accelBase + ParticleRandom(random) * accelSpread;
  orbitRadius = radiusBase + ParticleRandom(random) * radiusSpread;
  orbitRadiusRate = radiusRateBase + ParticleRandom(random) * radiusRateSpread;
}

void ParticleEntry::SetEmitting(bool enable, float intervalFrames, float childLifeSeconds) {
  if (!enable) return;
  emitting = 1;
  // The interval is given in frames of 1/60 s: 6 frames become 0.1 s.
  childInterval = intervalFrames / 60.0f;
  childLife = childLifeSeconds;
}

void ParticleEntry::SetSpin(float value) {
  spin = value;
  rotating = value != 0.0f ? 1 : 0;
}

void ParticleEntry::SetSpeedFalloff(uint32_t* random, float base, float spread) {
  speedMultiplier = 1.0f;
  // The absolute value means the spread only lowers the rate: base 0.5, spread 0.25 and a draw of
  // -0.6 give 0.35.
  speedMultiplierRate = base - std::fabs(ParticleRandom(random)) * spread;
}

void ParticleEntry::SetTint(float r, float g, float b, float a) {
  tint[0] = r;
  tint[1] = g;
  tint[2] = b;
  tint[3] = a;
}

void ParticleEntry::ClearOnFree() {
  // Zero alpha and zero size leave nothing visible should the entry still be read after it is
  // freed.
  color[3] = 0.0f;
  halfWidth = halfHeight = 0.0f;
}

void ParticleEntry::CopySharedInputs() {
  if (parentLinear) {
    // A null pointer leaves the previous copy in place, which Setup seeded with the spawn
    // matrices.
    if (liveParent) liveParentCopy = *liveParent;
    if (liveRotation) liveRotationCopy = *liveRotation;
  }
  if (homing && homingTarget) targetCopy = *homingTarget;
  if (materials) {
    const int n = int(row);
    // A track without layers has no key to ask for, so the texture becomes null.
    texture = materials->GetLayerCount(n) > 0 ? materials->GetTrackKeyB(n, 0) : nullptr;
    drawMode = materials->GetTrackFlags(n);
    param = materials->GetTrackParamA(n);
    trackCopy = materials->GetDrawAlpha(n);
  }
}

bool ParticleEntry::Simulate() {
  const float dt = pendingTime;
  // Cleared as it is taken, so the next build does not apply the same time again.
  pendingTime = 0.0f;
  const float a = age;
  float c[4];
  if (colorOnly) {
    StepColor(this, a, c);
    return true;
  }
  if (MovesFreely(*this)) {
    ParticleLook look;
    StepFree(this, dt, a, &look);
    return true;
  }
  Vec3 pos = Load3(position);
  if (trailAligned) {
    const Vec3 prev = Load3(prevPosition);
    // Remembers the position before this step. With dt 0 the particle will not move, so storing it
    // then would make both positions equal and lose the trail's direction.
    if (!prevValid || (dt != 0.0f && (pos.x != prev.x || pos.y != prev.y || pos.z != prev.z)))
      Store3(prevPosition, pos);
  }
  float halfW, halfH;
  StepSize(this, a, &halfW, &halfH);
  StepColor(this, a, c);
  const float mul = StepSpeedMultiplier(this, dt);

  const Vec3 p0 = pos;
  if (orbit) {
    Vec3 off = Load3(motionOffset);
    const Vec3 vel = Load3(velocity);
    off = Vec3{off.x + vel.x * dt, off.y + vel.y * dt, off.z + vel.z * dt};
    Store3(motionOffset, off);
    const float angle = orbitAngle + dt * orbitSpeed;
    orbitAngle = angle;
    const float theta = angle * 0.017453292f;
    const float radius = orbitRadius;
    // The circle lies in the xz plane while y comes from the accumulated velocity: at 90 degrees
    // and radius 50 the offset is (50, off.y, 0). With orbitKeepDepth, z also follows the
    // velocity.
    Vec3 o{std::sin(theta) * radius, off.y, orbitKeepDepth ? off.z : std::cos(theta) * radius};
    if (localSpace) {
      Vec3TransformPoint(&o, &o, &rotationAtSpawn);
    } else if (!IsZero(o)) {
      o = TurnKeepingLength(o, parentAtSpawn, invBoneScale);
    }
    pos = Vec3{origin.x + o.x * mul, origin.y + o.y * mul, origin.z + o.z * mul};
    // Radius and speed change after the position is computed, so the new values first count in the
    // next step. At speed 360, acceleration -10 and dt 0.1, the angle gains 36 degrees and the
    // speed then drops to 359.
    orbitRadius = radius + dt * orbitRadiusRate;
    orbitSpeed = orbitSpeed + dt * orbitAcceleration;
  } else if (parentLinear) {
    Vec3 off = Load3(motionOffset);
    const Vec3 vel = Load3(velocity);
    off = Vec3{off.x + vel.x * dt, off.y + vel.y * dt, off.z + vel.z * dt};
    Store3(motionOffset, off);
    Vec3 o{0, 0, 0};
    if (localSpace) {
      Vec3TransformPoint(&o, &off, &liveRotationCopy);
    } else if (!IsZero(off)) {
      Matrix4 turn = liveParentCopy;
      // Only the parent's turn belongs in the offset; its translation enters through base below.
      turn.m[3][0] = turn.m[3][1] = turn.m[3][2] = 0.0f;
      o = TurnKeepingLength(off, turn, invBoneScale);
    }
    Vec3 base;
    Vec3TransformPoint(&base, &origin, &liveParentCopy);
    // The multiplier scales the whole offset since spawn, not just this step, so 0.5 halves the
    // distance from the moving base.
    pos = Vec3{base.x + o.x * mul, base.y + o.y * mul, base.z + o.z * mul};
  } else {
    Vec3 vel = Load3(velocity);
    vel = Vec3{vel.x + acceleration.x * dt, vel.y + acceleration.y * dt, vel.z + acceleration.z * dt};
    Store3(velocity, vel);
    // Here the multiplier affects only this step's movement, and the stored velocity stays
    // unscaled. Velocity is updated first, so the step already includes the new acceleration.
    pos = Vec3{pos.x + vel.x * mul * dt, pos.y + vel.y * mul * dt, pos.z + vel.z * mul * dt};
  }
  rotationAngle = rotationAngle + dt * spin;

  if (homing && homingTarget) {
    Vec3 d1, d2;
    // Homing redirects the step already computed from p0: its length is kept apart from its
    // direction, and the direction is blended toward the target.
    Vec3Sub(&d1, &pos, &p0);
    Vec3Sub(&d2, &targetCopy, &p0);
    const float l1 = Vec3Length(&d1);
    Vec3NormalizeFast(&d1, &d1);
    // The blend is not normalised again, so a fraction of 0.5 between perpendicular directions
    // shortens the step to about 0.71 of its length.
    Vec3NormalizeFast(&d2, &d2);
    const Vec3 dir{d1.x + (d2.x - d1.x) * homingFraction, d1.y + (d2.y - d1.y) * homingFraction,
                   d1.z + (d2.z - d1.z) * homingFraction};
    Vec3 gap;
    Vec3Sub(&gap, &p0, &targetCopy);
    const float l2 = Vec3Length(&gap);
    // Closer than 0.5 the step is capped at the remaining distance to prevent overshoot: 0.2 away
    // with a step of 1 moves at most 0.2.
    const float step = l2 < 0.5f ? std::fmin(l2, l1) : l1;
    pos = Vec3{p0.x + dir.x * step, p0.y + dir.y * step, p0.z + dir.z * step};
  }
  Store3(position, pos);

  if (textureAnimated) {
    const float timer = frameTimer + dt;
    if (timer > frameDuration) {
      // A long step can pass several frames: duration 0.1 and timer 0.35 leave 0.25, so the loop
      // makes three changes before the excess falls below zero.
      float excess = timer - frameDuration;
      int changes = 0;
      int32_t frame = currentFrame;
      do {
        if (frameMode == 0 || frameMode == 1) {
          ++frame;
        } else if (frameMode == 2) {
          int32_t pick;
          // Draws again until the frame differs; this can end because textureAnimated requires at
          // least two frames.
          do pick = int32_t(RandNext() % uint32_t(frameCount));
          while (pick == frame);
          frame = pick;
        }
        if (frame >= frameCount) frame = 0;
        excess -= frameDuration;
      } while (frameDuration > 0.0f && excess > 0.0f && ++changes < kMaxFrameChanges);
      currentFrame = frame;
      // The timer restarts from zero, so time left over after the last change is not carried into
      // the next build.
      frameTimer = 0.0f;
    } else {
      frameTimer = timer;
    }
  }
  simulated = 1;
  return true;
}
