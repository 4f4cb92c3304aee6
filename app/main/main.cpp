// The program entry: hands the command line to WinMain.
#include <cstdio>
#include <string>

#include "app/memory_card_option.h"
#include "app/save_image_option.h"
#include "app/winmain.h"
#include "engine/task.h"
#ifdef KW_REPORT_WORK_STEPS
#include "app/game_threads.h"
#include "app/startup.h"
#include "gfx/device/front/device.h"
#include "gfx/device/shader/shader_pack.h"
#include "input/devices/mouse.h"
#include "input/input.h"
#include "platform/d3d11/standin.h"
#include "script/drema.h"
#endif

int main(int argc, char** argv) {
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
#ifdef KW_REPORT_WORK_STEPS
    // Test aid of the test build: a load held open for the whole run.
    if (std::string(argv[i]) == "--hold-loading") {
      gHoldLoading = true;
      continue;
    }
#endif
    // A test aid: the save image written after game-data start-up.
    if (std::string(argv[i]) == "--save-image" && i + 1 < argc) {
      SetSaveImageOption(argv[++i]);
      continue;
    }
    // Test aids: the save and load menus' access machine, a failing step of
    // the remote storage, the agreement answered, the game paused.
    if (std::string(argv[i]) == "--memory-card" && i + 1 < argc && SetMemoryCardOption(argv[i + 1])) {
      ++i;
      continue;
    }
    if (std::string(argv[i]) == "--remote-fault" && i + 1 < argc && SetRemoteFaultOption(argv[i + 1])) {
      ++i;
      continue;
    }
    if (std::string(argv[i]) == "--accept-agreement") {
      SetAcceptAgreementOption();
      continue;
    }
    if (std::string(argv[i]) == "--pause") {
      SetPauseOption();
      continue;
    }
    if (!commandLine.empty()) commandLine += ' ';
    commandLine += argv[i];
  }
  int code = WinMain(nullptr, nullptr, commandLine.c_str(), platform::window::SW_SHOWDEFAULT);
#ifdef KW_REPORT_WORK_STEPS
  // The test build reports how many work steps ran.
  std::fprintf(stderr, "zandu: work steps %lld\n", static_cast<long long>(TaskQueueGetFrameCount(1)));
  // The DREMA task's runs and the programs still loaded.
  std::fprintf(stderr, "zandu: drema task runs %lld programs %zu\n",
               static_cast<long long>(script::drema::DremaTaskRunCount()), script::drema::LoadedProgramCount());
  // And how many frames the device front end presented, next to the count
  // of the swap chain under it.
  if (IDirect3DDevice9Wrapper* device = GfxGetDevice()) {
    std::fprintf(
        stderr, "zandu: presents %u swap chain %llu\n", GfxGetPresentCount() - 1,
        static_cast<unsigned long long>(device->swapChain ? platform::d3d11::PresentCount(device->swapChain) : 0));
  }
  // What start-up loaded: the shader pack and the system textures.
  const TextureBlock* system = GetSystemTexDic().GetBlock();
  std::fprintf(stderr, "zandu: shader pack %s, system textures %u\n", IsShaderPackLoaded() ? "loaded" : "missing",
               system ? system->count2D : 0u);
  // The input devices: the list start-up built, the pads present, whether
  // shutdown closed the mouse, and how many input updates ran.
  if (VInputMgr* input = GetInputManager()) {
    const auto* mouse = dynamic_cast<const VMouseWindows*>(input->GetMouse());
    std::fprintf(stderr, "zandu: input devices %d, pads %d, mouse open %d, updates %llu\n", input->GetDeviceCount(),
                 input->CountConnectedPads() - 1, mouse && mouse->hasDevice ? 1 : 0,
                 static_cast<unsigned long long>(GetInputUpdateCount()));
  }
#endif
  return code;
}
