/*
 * Forwards emitter calls from the model code to a table of function pointers that InstallOps
 * copies in. The calls that forward on a work area check that pointer, the installed flag and
 * their own table entry, so a gap in any of them turns the call into a no-op or an answer of 0 or
 * false. The two effect sources take no work area and answer null instead.
 */
#include "gfx/render/mesh/particle_emitter.h"

#include <cmath>

namespace {
ParticleEmitter::Ops gOps{};
bool gInstalled = false;
// A sampled count as an integer (0 for values no int holds).
int CountOf(float v) { return std::isfinite(v) && std::fabs(v) < 2e9f ? int(v) : 0; }
}  // namespace

// The record is ignored: each emitter gets 352 bytes, which is 22 * 16, so areas laid end to end
// keep their 16-byte alignment.
uint32_t GetRenderItemSize(const void*) { return 352; }

namespace ParticleEmitter {

void InstallOps(const Ops& ops) {
  gOps = ops;
  gInstalled = true;
}
const Ops* GetOps() { return gInstalled ? &gOps : nullptr; }

// The arguments stand inside the if, so they are evaluated only when the operation is really
// called.
#define KW_EMITTER_CALL(op, ...) \
  if (work && gInstalled && gOps.op) gOps.op(__VA_ARGS__)

void Init(const void* record, void* work, uint32_t layout) { KW_EMITTER_CALL(init, record, work, layout); }
void SetSystem(void* work, void* system) { KW_EMITTER_CALL(setSystem, work, system); }
void Update(void* work, float dt, const Matrix4* world, const void* materials, int material, const void* skeleton,
            int bone, int flag) {
  KW_EMITTER_CALL(update, work, dt, world, materials, material, skeleton, bone, uint32_t(flag));
}
void KillParticles(void* work) { KW_EMITTER_CALL(kill, work); }
int CountParticles(void* work) { return work && gInstalled && gOps.count ? gOps.count(work) : 0; }
bool HasParticles(void* work) { return work && gInstalled && gOps.has ? gOps.has(work) : false; }
void Pause(void* work) { KW_EMITTER_CALL(pause, work, true); }
void Resume(void* work) { KW_EMITTER_CALL(pause, work, false); }
void Hide(void* work) { KW_EMITTER_CALL(hide, work, true); }
void Show(void* work) { KW_EMITTER_CALL(hide, work, false); }
void SetColor(void* work, float r, float g, float b, float a) { KW_EMITTER_CALL(setColor, work, r, g, b, a); }
// The fraction is cut toward zero, so 3.9 gives 3; NaN, infinity and magnitudes from 2e9 up give
// 0, since converting a float outside int's range is undefined.
void SetValueA(void* work, float v) { KW_EMITTER_CALL(setCount, work, CountOf(v)); }
void SetValueB(void* work, float v) { KW_EMITTER_CALL(setInterval, work, v); }
void SetScaleA(void* work, float v) { KW_EMITTER_CALL(setSizeScale, work, v); }
void SetScaleB(void* work, float v) { KW_EMITTER_CALL(setRate, work, v); }
void SetParam(void* work, int v) { KW_EMITTER_CALL(setOverlay, work, v); }
void Release(void* work) { KW_EMITTER_CALL(release, work); }
void Nop(void*) {}

#undef KW_EMITTER_CALL

}  // namespace ParticleEmitter

void* ModelEffectSourceA() { return gInstalled && gOps.sourceA ? gOps.sourceA() : nullptr; }
void* ModelEffectSourceB() { return gInstalled && gOps.sourceB ? gOps.sourceB() : nullptr; }
