// Particle emitters of model descriptions, as the model code drives them.
// Until the particle renderer comes these keep what they are told (values,
// color, parameters, pause and visibility) and spawn no particles.
#pragma once
#include <cstdint>

#include "engine/math.h"

// Work bytes an emitter record of a model description needs.
uint32_t GetRenderItemSize(const void* record);

namespace ParticleEmitter {

struct Work {
  const uint8_t* record = nullptr;
  uint32_t layout = 0;
  uint32_t ownerKey = 0;
  void* system = nullptr;
  float color[4] = {1, 1, 1, 1};
  float valueA = 0, valueB = 0, scaleA = 0, scaleB = 0;
  int32_t param = 0;
  bool paused = false, hidden = false, stopped = false;
  uint32_t updates = 0;
};
static_assert(sizeof(Work) <= 352);

void Init(const void* record, void* work, uint32_t layout);
void SetSystem(void* work, void* system);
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
void SetValueA(void* work, float v);
void SetValueB(void* work, float v);
void SetScaleA(void* work, float v);
void SetScaleB(void* work, float v);
void SetParam(void* work, int v);
void Nop(void* work);

}  // namespace ParticleEmitter

// The two process-wide effect sources a model section can be bound to.
void* ModelEffectSourceA();
void* ModelEffectSourceB();
