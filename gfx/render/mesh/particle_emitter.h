// Particle emitters of model descriptions, as the model code drives them.
// The emitters themselves belong to the particle renderer above the model
// code (gfx/render/particles), which installs its operations at start-up;
// until then an emitter keeps nothing, spawns nothing and counts 0.
#pragma once
#include <cstdint>

#include "engine/math.h"

// Work bytes an emitter record of a model description needs.
uint32_t GetRenderItemSize(const void* record);

namespace ParticleEmitter {

// The work area of one emitter (GetRenderItemSize bytes, 16-byte aligned).
using Work = void;

struct Ops {
  void (*init)(const void* record, void* work, uint32_t layout);
  void (*setSystem)(void* work, void* system);
  void (*update)(void* work, float dt, const Matrix4* world, const void* materials, int row, const void* skeleton,
                 int bone, uint32_t firstFrame);
  void (*kill)(void* work);
  int (*count)(void* work);
  bool (*has)(void* work);
  void (*pause)(void* work, bool on);
  void (*hide)(void* work, bool on);
  void (*setColor)(void* work, float r, float g, float b, float a);
  void (*setCount)(void* work, int count);
  void (*setInterval)(void* work, float seconds);
  void (*setSizeScale)(void* work, float scale);
  void (*setRate)(void* work, float rate);
  void (*setOverlay)(void* work, int on);
  void (*release)(void* work);
  void* (*sourceA)();
  void* (*sourceB)();
};
void InstallOps(const Ops& ops);
const Ops* GetOps();

void Init(const void* record, void* work, uint32_t layout);
void SetSystem(void* work, void* system);
// `flag` is the frame number the model code passes as the particles' first
// frame.
void Update(void* work, float dt, const Matrix4* world, const void* materials, int material, const void* skeleton,
            int bone, int flag);
void KillParticles(void* work);
int CountParticles(void* work);
bool HasParticles(void* work);
void Pause(void* work);
void Resume(void* work);
void Hide(void* work);
void Show(void* work);
void SetColor(void* work, float r, float g, float b, float a);
// The two animated values: particles per burst and spawn interval.
void SetValueA(void* work, float v);
void SetValueB(void* work, float v);
// Size scale, rate and overlay.
void SetScaleA(void* work, float v);
void SetScaleB(void* work, float v);
void SetParam(void* work, int v);
// Kills the emitter's particles before its work area goes away (the
// particles point into it).
void Release(void* work);
void Nop(void* work);

}  // namespace ParticleEmitter

// The two process-wide effect sources a model section can be bound to: the
// main particle worker and the model-effect pool (none without the
// particle renderer).
void* ModelEffectSourceA();
void* ModelEffectSourceB();
