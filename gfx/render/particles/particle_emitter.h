// Particle emitters attached to model bones: the definition record of a
// model pack's effect section (checked once, at Init), and the emitter that
// follows its bone and spawns bursts into its render worker. The model code
// reaches these through the operations of gfx/render/mesh/particle_emitter.h
// that InstallParticleEmitterOps puts in place.
#pragma once
#include <cstdint>

#include "base/bytes.h"
#include "base/result.h"
#include "engine/math.h"

class MaterialAnimSet;
class RenderWorker;
class Skeleton;

namespace gfx::render::particles {

// Where the tables of a definition record lie.
struct EmitterRecordLayout {
  uint32_t recordBytes = 0;
  uint32_t fixedBytes = 0;  // 276 up to version 2, 404 from version 3
  int32_t points = 0;
  int32_t sizeKeys = 0;
  int32_t colorKeys = 0;
};
constexpr uint32_t kEmitterFixedBytesV2 = 276;
constexpr uint32_t kEmitterFixedBytesV3 = 404;
constexpr uint32_t kEmitterPointBytes = 24;

// Checks a definition record (its size is its own word at +4, at most
// record.size()): key counts 1..5, a point count of 0 or more, and the fixed
// part, points and keys inside the record.
base::Result<EmitterRecordLayout> ReadEmitterRecord(base::ByteView record, uint32_t version);

// The emitter's work area (GetRenderItemSize bytes).
struct EmitterState {
  const uint8_t* def;
  const uint8_t* points;
  RenderWorker* worker;
  Matrix4 boneWorld, emission, rotation;
  Vec3 target;
  float countdown;
  uint32_t ownerKey;
  uint32_t stopped;
  float tint[4];
  int32_t count;
  float interval;
  float sizeScale;
  float rate;
  float falloffBase, falloffSpread;
  Vec3 dirBase, dirExtent;
  uint8_t localSpace, overlay, fixedAngle, trailAligned, targetResolved, spawnedThisFrame, valid, spare;
  uint32_t homing;
  float homingPercent;
  int32_t targetBone;
  int32_t targetIndex;
  int32_t pointCount, sizeKeyCount, colorKeyCount;
  uint32_t version;
};
static_assert(sizeof(EmitterState) <= 352);

// The next owner key (never 0); tests set the counter.
uint32_t NextOwnerKey();
void SetOwnerKeyCounter(uint32_t value);

// Installs the emitter operations (and the two effect sources: the main
// worker and the model-effect pool) behind the model code's calls.
void InstallParticleEmitterOps();

}  // namespace gfx::render::particles

namespace ParticleEmitter {
using gfx::render::particles::EmitterState;

// Sets an emitter up over its definition in `state`; a refused definition
// leaves an emitter that emits nothing.
void Init(EmitterState* state, const void* record, uint32_t version);
void Update(EmitterState* state, float dt, const Matrix4* world, const MaterialAnimSet* materials, int row,
            const Skeleton* skeleton, int bone, uint32_t firstFrame);
void KillParticles(EmitterState* state);
int CountParticles(EmitterState* state);
bool HasParticles(EmitterState* state);
void Pause(EmitterState* state);
void Resume(EmitterState* state);
void Hide(EmitterState* state);
void Show(EmitterState* state);
void SetSystem(EmitterState* state, RenderWorker* worker);
void SetColor(EmitterState* state, float r, float g, float b, float a);
void SetCount(EmitterState* state, int count);
void SetInterval(EmitterState* state, float seconds);
void SetSizeScale(EmitterState* state, float scale);
void SetRate(EmitterState* state, float rate);
void SetOverlay(EmitterState* state, bool on);
int GetCount(const EmitterState* state);
float GetInterval(const EmitterState* state);
float GetSizeScale(const EmitterState* state);
float GetRate(const EmitterState* state);
bool GetOverlay(const EmitterState* state);

}  // namespace ParticleEmitter
