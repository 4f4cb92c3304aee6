// Shared set-up of the feature renderers' fuzz targets: the headless
// Direct3D 11 stand-in (no debug output, no draw recording) with a shader
// pack of the programs a target draws with and the feature programs looked
// up, and the system pack of every "_SYS_" texture.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "gfx/device/d3d9on11/resources.h"
#include "gfx/device/front/device.h"
#include "gfx/device/shader/shader_pack.h"
#include "gfx/render/frame/feature_programs.h"
#include "gfx/render/frame/sys_pack.h"
#include "platform/d3d11/standin.h"
#include "tools/shader_pack_writer.h"
#include "tools/sys_pack_writer.h"

namespace fuzz {

// The device and the shader pack of `programs` (once per process).
inline void StartFeatureDevice(const std::vector<int32_t>& programs) {
  platform::d3d11::GetConfig().backEnd = platform::d3d11::BackEnd::kHeadless;
  gfx::device::d3d9on11::SetD3DDebugOutput([](const char*) {});
  GfxCreateDevice(reinterpret_cast<HWND>(uintptr_t(1)));
  platform::d3d11::SetDrawRecording(GfxGetDevice()->context, false);
  const tools::Bytes pack = tools::WritePlainShaderPack(programs);
  LoadShaderPackFromMemory(pack.data(), pack.size());
  InitFeaturePrograms();
}

// The system pack files with every "_SYS_" texture.
inline tools::SysPackFiles WriteFullSysPack() {
  tools::SysPackDesc desc;
  desc.textures = tools::AllSysPackTextures();
  return tools::WriteSysPack(desc);
}

inline bool LoadSysPack(const tools::SysPackFiles& f) {
  return LoadSysPackFrom({f.dat.begin(), f.dat.end()}, {f.dav.begin(), f.dav.end()}).ok();
}

}  // namespace fuzz
