#include "gfx/render/mesh/particle_emitter.h"

#include <atomic>
#include <new>

namespace {
std::atomic<uint32_t> gOwnerKeys{1};
int gSourceA, gSourceB;
ParticleEmitter::Work* W(void* work) { return static_cast<ParticleEmitter::Work*>(work); }
}  // namespace

uint32_t GetRenderItemSize(const void*) { return 352; }

namespace ParticleEmitter {

void Init(const void* record, void* work, uint32_t layout) {
  Work* w = new (work) Work();
  w->record = static_cast<const uint8_t*>(record);
  w->layout = layout;
  w->ownerKey = gOwnerKeys.fetch_add(1);
}
void SetSystem(void* work, void* system) { W(work)->system = system; }
void Update(void* work, float, const Matrix4*, const void*, int, const void*, int, int) { ++W(work)->updates; }
void KillParticles(void* work) { W(work)->stopped = true; }
int CountParticles(void*) { return 0; }
bool HasParticles(void*) { return false; }
void Pause(void* work) { W(work)->paused = true; }
void Resume(void* work) { W(work)->paused = false; }
void Hide(void* work) { W(work)->hidden = true; }
void Show(void* work) { W(work)->hidden = false; }
void SetColor(void* work, float r, float g, float b, float a) {
  Work* w = W(work);
  w->color[0] = r;
  w->color[1] = g;
  w->color[2] = b;
  w->color[3] = a;
}
void SetValueA(void* work, float v) { W(work)->valueA = v; }
void SetValueB(void* work, float v) { W(work)->valueB = v; }
void SetScaleA(void* work, float v) { W(work)->scaleA = v; }
void SetScaleB(void* work, float v) { W(work)->scaleB = v; }
void SetParam(void* work, int v) { W(work)->param = v; }
void Nop(void*) {}

}  // namespace ParticleEmitter

void* ModelEffectSourceA() { return &gSourceA; }
void* ModelEffectSourceB() { return &gSourceB; }
