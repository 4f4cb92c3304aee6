// What the menu benchmarks start before their menus: the heap, the task
// scheduler and the file layer, the headless device with one plain shader
// program on every primitive slot, the command queues and the primitive
// builder; and one menu frame as they measure it.
#pragma once
#include <cstdint>

#include "engine/file/file_handle.h"
#include "engine/file/file_request.h"
#include "engine/memory.h"
#include "engine/task.h"
#include "gfx/device/front/device.h"
#include "gfx/device/front/sys_primitive.h"
#include "gfx/device/shader/shader_pack.h"
#include "gfx/render/render_system.h"
#include "menu/framework/menu_manager.h"
#include "tools/shader_pack_writer.h"

inline void StartMenuBenchDevice() {
  MainHeapInit();
  TaskSystemInit();
  FileHandlePoolInit();
  VX::File::Initialize();
  GfxInitDevice(reinterpret_cast<HWND>(uintptr_t(0x5150)));
  tools::Bytes pack = tools::WritePlainShaderPack({1000});
  LoadShaderPackFromMemory(pack.data(), pack.size());
  const int program = static_cast<int>(FindShaderProgram(1000));
  for (int slot = 0; slot < kPrimitiveProgramSlots; ++slot) SetPrimitiveProgram(slot, program);
  RenderSystem::Get().InitCommandQueues();
  InitSysPrimitive();
}

// One menu frame: the focused object's update and input, every object's
// draw posted through the 2D batcher, and the frame handed to the draw side.
inline void RunMenuBenchFrame(CMenuObjManager* m) {
  RenderSystem& rs = RenderSystem::Get();
  rs.BeginUpdateFrame(1.0f / 60.0f);
  m->UpdateFocused();
  (void)m->InputFocused();
  m->DrawAll();
  rs.EndUpdateFrame(0);
  SubmitRenderFrame();
  AcquireRenderFrame(3);
}
