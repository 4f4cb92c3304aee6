// One particle of a render worker's pool: how a fresh entry is filled, how
// its colour and size key tables are made from an emitter's key records,
// and how the worker thread advances it by the time the work thread handed
// it. Fields that the worker thread writes while the work thread may read
// them (for its trail children and its copies) are relaxed atomics: a value
// one frame old is all either side needs.
#pragma once
#include <atomic>
#include <cstdint>

#include "engine/math.h"

class MaterialAnimSet;
class RenderWorker;
namespace KW::UTIL {
struct TexDicEntry;
}

namespace gfx::render::particles {

// A 32-bit value read and written with relaxed atomics; copying copies the
// value.
template <typename T>
class Relaxed {
 public:
  Relaxed() : v_(T{}) {}
  Relaxed(T v) : v_(v) {}  // NOLINT: reads like the plain field it stands for
  Relaxed(const Relaxed& o) : v_(o.load()) {}
  Relaxed& operator=(const Relaxed& o) {
    store(o.load());
    return *this;
  }
  Relaxed& operator=(T v) {
    store(v);
    return *this;
  }
  operator T() const { return load(); }  // NOLINT
  T load() const { return v_.load(std::memory_order_relaxed); }
  void store(T v) { v_.store(v, std::memory_order_relaxed); }

 private:
  std::atomic<T> v_;
};

// One step of an emitter's random sequence: a value in [-1, 1).
float ParticleRandom(uint32_t* state);

}  // namespace gfx::render::particles

// Size key record of an emitter definition (24 bytes): width, height, their
// spreads, time as a fraction of the life, one reserved float.
// Colour key record (40 bytes): red, green, blue, alpha (0-255), their
// spreads, time as a fraction of the life, one reserved float.
constexpr uint32_t kParticleSizeKeyBytes = 24;
constexpr uint32_t kParticleColorKeyBytes = 40;
constexpr int kParticleMaxKeys = 5;

// Frame animation of an emitter's particles.
struct ParticleTextureAnim {
  uint32_t hasDuration = 0;
  float duration = 0.0f;
  uint32_t mode = 0;  // 1 sequential from a random frame, 2 random, else sequential
};

struct ParticleEntry {
  using F = gfx::render::particles::Relaxed<float>;
  struct ColorKey {
    float r, g, b, a, time;
  };
  struct SizeKey {
    float width, height, time;
  };

  // What every build reads or writes comes first, so that a particle of
  // free motion with a few keys is built from the first five cache lines
  // (and the snapshot touches the first alone); the matrices, orbit, trail
  // and set-up fields follow.
  uint32_t firstFrame;
  uint8_t emitting, colorOnly, orbit, orbitKeepDepth, parentLinear, localSpace;
  gfx::render::particles::Relaxed<uint8_t> paused, hidden;
  uint8_t overlay, trailAligned, homing, spare;
  uint8_t rotating;
  uint8_t textureAnimated;
  const MaterialAnimSet* materials;
  F age;
  F pendingTime;
  gfx::render::particles::Relaxed<uint32_t> simulated;
  float rate;
  F position[3];
  F velocity[3];
  Vec3 acceleration;
  F speedMultiplier, speedMultiplierRate;
  F rotationAngle;
  float spin;
  F halfWidth, halfHeight;
  F color[4];
  float tint[4];
  float trackCopy;
  KW::UTIL::TexDicEntry* texture;
  uint32_t drawMode, param;
  gfx::render::particles::Relaxed<int32_t> currentFrame;
  int32_t sizeKeyCount;
  int32_t colorKeyCount;
  SizeKey sizeKeys[kParticleMaxKeys];
  ColorKey colorKeys[kParticleMaxKeys];

  uint32_t inUse;
  uint32_t ownerKey;
  F orbitSpeed;
  float orbitAcceleration;
  F orbitRadius;
  float orbitRadiusRate;
  float childInterval, childCountdown, childLife;
  float life;
  Matrix4 parentAtSpawn;
  const Matrix4* liveParent;
  const Matrix4* liveRotation;
  Matrix4 rotationAtSpawn;
  Vec3 origin;
  F motionOffset[3];
  Vec3 invBoneScale;
  F prevPosition[3];
  gfx::render::particles::Relaxed<uint32_t> prevValid;
  uint32_t row;
  int32_t frameCount;
  float frameDuration;
  F frameTimer;
  uint32_t frameMode;
  RenderWorker* worker;
  F orbitAngle;
  float homingFraction;
  const Vec3* homingTarget;

  // What the worker copies at its snapshot, under the list lock, from the
  // objects the entry points into (the emitter's live matrices and target,
  // the material set's track), so that it reads none of them while the work
  // thread may change or free them (the track's texture, draw mode,
  // parameter and value are among the fields above).
  Matrix4 liveParentCopy, liveRotationCopy;
  Vec3 targetCopy;

  // Fills a fresh entry (the caller set its local-space flag first).
  void Setup(const ParticleTextureAnim* anim, RenderWorker* owner, float lifeSeconds, const Vec3* pos, const Vec3* vel,
             const Matrix4* parent, const MaterialAnimSet* set, uint32_t trackRow, uint32_t key,
             bool parentLinearMotion, const Vec3* boneScale, const Matrix4* rotation, uint32_t frame);
  // Key tables from `count` (1..5) records of the emitter definition.
  void SetSizeKeys(int count, const uint8_t* records, uint32_t* random, float scale);
  void SetColorKeys(int count, const uint8_t* records, uint32_t* random);
  void SetOrbit(bool enable, bool keepDepth, uint32_t* random, float speedBase, float speedSpread, float accelBase,
                float accelSpread, float radiusBase, float radiusSpread, float radiusRateBase, float radiusRateSpread);
  void SetEmitting(bool enable, float intervalFrames, float childLifeSeconds);
  void SetSpin(float value);
  void SetSpeedFalloff(uint32_t* random, float base, float spread);
  void SetTint(float r, float g, float b, float a);
  void ClearOnFree();
  // The copies of the snapshot (worker thread, under the list lock); an
  // entry that points into nothing shared copies nothing.
  void TakeSharedInputs() {
    if (parentLinear || homing || materials) CopySharedInputs();
  }
  // Advances the entry by its pending time (worker thread).
  bool Simulate();

 private:
  void CopySharedInputs();
};
