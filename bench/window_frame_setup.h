// What the window-system benchmarks share: a device whose 2D batcher draws
// with one plain program, the window textures registered in the shared
// dictionary, the end of a measured frame, the "frame_share" counter (the
// share of a 16.7 ms frame one iteration takes), the "records" counter (the
// render records one frame posts) and the measured loop of whole
// window-system frames.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdint>
#include <initializer_list>

#include "gfx/device/front/device.h"
#include "gfx/device/front/sys_primitive.h"
#include "gfx/device/queue/render_queue.h"
#include "gfx/device/shader/shader_pack.h"
#include "gfx/device/texture/texture.h"
#include "gfx/device/texture/texture_dictionary.h"
#include "gfx/render/render_system.h"
#include "tools/shader_pack_writer.h"
#include "ui/window/window_manager.h"

namespace bench {

// Starts the device and the 2D batcher and registers texture under each
// name.
inline void InitWindowFrameDevice(KW::CTextureSystem* texture, std::initializer_list<const char*> names) {
  GfxInitDevice(reinterpret_cast<HWND>(uintptr_t(0x5151)));
  tools::Bytes pack = tools::WritePlainShaderPack({1000});
  LoadShaderPackFromMemory(pack.data(), pack.size());
  int program = static_cast<int>(FindShaderProgram(1000));
  for (int slot = 0; slot < kPrimitiveProgramSlots; ++slot) SetPrimitiveProgram(slot, program);
  RenderSystem::Get().InitCommandQueues();
  InitSysPrimitive();
  for (const char* name : names) GetSharedTexDic()->Register(name, texture);
}

// Ends the frame; answers the records the frame posted into the render
// lists.
inline uint32_t EndWindowFrame() {
  uint32_t records = 0;
  for (int list = 0; list < 6; ++list)
    if (const RenderList* l = GetRenderList(list)) records += l->GetCount();
  RenderSystem::Get().EndUpdateFrame(0);
  SubmitRenderFrame();
  AcquireRenderFrame(3);
  return records;
}

inline void SetFrameShareCounter(benchmark::State& state) {
  state.counters["frame_share"] = benchmark::Counter(double(state.iterations()) * 0.0167,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Measures whole window-system frames: both tasks, then the frame's end.
inline void MeasureWindowSystemFrames(benchmark::State& state) {
  uint32_t records = 0;
  for (auto _ : state) {
    RenderSystem::Get().BeginUpdateFrame(1.0f / 60.0f);
    WindowSystemWork();
    WindowSystemWorkDraw();
    records = EndWindowFrame();
  }
  SetFrameShareCounter(state);
  state.counters["records"] = double(records);
}

}  // namespace bench
