// Arbitrary bytes as a particle emitter definition record (first byte: the
// section version, 2 or 3), set up and updated for a few frames into a
// small worker whose batches are built after every update.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/bytes.h"
#include "gfx/render/particles/particle_emitter.h"
#include "gfx/render/particles/render_worker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static RenderWorker* worker = [] {
    auto* w = new RenderWorker;
    w->Init(256);
    return w;
  }();
  if (size < 9) return 0;
  const uint32_t version = (data[0] & 1) ? 3 : 2;
  std::vector<uint8_t> record(data + 1, data + size);
  // The model code hands over only records whose size word fits their block.
  if (base::LoadU32LE(record.data() + 4) > record.size()) return 0;
  alignas(16) gfx::render::particles::EmitterState state{};
  ParticleEmitter::Init(&state, record.data(), version);
  ParticleEmitter::SetSystem(&state, worker);
  Matrix4 world;
  MtxIdentity(&world);
  static uint32_t frame = 0;
  for (int i = 0; i < 4; ++i) {
    ParticleEmitter::Update(&state, 1.0f / 60, &world, nullptr, 0, nullptr, 0, ++frame);
    worker->Advance(1.0f / 60);
    worker->BeginFrame(frame);
    worker->Draw(frame);
  }
  ParticleEmitter::KillParticles(&state);
  worker->BeginFrame(++frame);
  worker->Draw(frame);
  return 0;
}
