// The game as the end-to-end tests run it: the program, with two more
// options (--hold-loading: a load held open for the whole run;
// --quit-in STEP/WHERE/K: SIGTERM raised, and a line logged, once the K-th
// cancel point named WHERE in start-up step STEP has let its piece start),
// a line on standard error naming each step of the start-up and shutdown as
// it begins ("zandu: step NAME", "zandu: shutdown step NAME"), a line on standard
// error once the first work step has run ("zandu: work steps begun": a test
// waits for it rather than guessing how long start-up takes), then a report on
// standard error of how many work steps ran, the DREMA task's runs and the
// programs still loaded, how many frames the device front end presented next
// to the count of the swap chain under it, what start-up loaded (the shader
// pack, the system textures, the system pack and the feature programs), the
// input devices, the motion files and the runs of the eight character tasks
// beside the work steps since they were made, and the battle heap's blocks
// still allocated.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "app/game_threads.h"
#include "app/program.h"
#include "app/startup.h"
#include "battle/core/fsm/heap.h"
#include "engine/cancel.h"
#include "engine/task.h"
#include "field/event/talk_targets.h"
#include "field/map/scope.h"
#include "field/map/symbol_encounter.h"
#include "field/npc/ai_area.h"
#include "field/npc/npc_pool.h"
#include "field/npc/npc_tasks.h"
#include "gfx/device/front/device.h"
#include "gfx/device/shader/shader_pack.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_party.h"
#include "gfx/model/motion_defines.h"
#include "gfx/render/frame/feature_programs.h"
#include "gfx/render/frame/sys_pack.h"
#include "gfx/render/render_system.h"
#include "input/devices/mouse.h"
#include "input/input.h"
#include "platform/d3d11/standin.h"
#include "script/drema/drema.h"
#include "ui/window/window_manager.h"
#include "ui/window/window_resources.h"

namespace {

// --quit-in STEP/WHERE/K: SIGTERM raised once the K-th cancel point named
// WHERE inside start-up step STEP has let its piece start.
std::string gQuitStep, gQuitWhere;
long gQuitCount = 0;
std::atomic<const char*> gStep{nullptr};
std::atomic<long> gQuitSeen{0};

bool IsShutdownStep(const char* step) {
  for (const ShutdownStep& s : ShutdownSteps())
    if (std::string(s.name) == step) return true;
  return false;
}

void PrintStep(const char* step) {
  std::fprintf(stderr, "zandu: %s %s\n", IsShutdownStep(step) ? "shutdown step" : "step", step);
  gStep.store(step);
}

void RaiseQuitIn(const char* where, long point) {
  const char* step = gStep.load();
  if (!step || gQuitStep != step || gQuitWhere != where || gQuitSeen.fetch_add(1) + 1 != gQuitCount) return;
  std::fprintf(stderr, "zandu: quit raised after cancel point %ld (%s, %s)\n", point, step, where);
  std::raise(SIGTERM);
}

bool SetQuitIn(const std::string& option) {
  const size_t a = option.find('/'), b = option.rfind('/');
  if (a == std::string::npos || a == b) return false;
  gQuitStep = option.substr(0, a);
  gQuitWhere = option.substr(a + 1, b - a - 1);
  gQuitCount = std::strtol(option.c_str() + b + 1, nullptr, 10);
  return gQuitCount > 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (i > 0 && std::string(argv[i]) == "--hold-loading") {
      gHoldLoading = true;
      continue;
    }
    if (i > 0 && i + 1 < argc && std::string(argv[i]) == "--quit-in" && SetQuitIn(argv[i + 1])) {
      engine::SetCancelObserver(RaiseQuitIn);
      ++i;
      continue;
    }
    args.push_back(argv[i]);
  }
  SetStartupObserver(PrintStep);
  std::atomic<bool> ended{false};
  std::thread watch([&ended] {
    while (!ended.load()) {
      if (TaskQueueGetFrameCount(1) > 0) {
        std::fprintf(stderr, "zandu: work steps begun\n");
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  int code = RunProgram(static_cast<int>(args.size()), args.data());
  ended = true;
  watch.join();
  std::fprintf(stderr, "zandu: work steps %lld\n", static_cast<long long>(TaskQueueGetFrameCount(1)));
  std::fprintf(stderr, "zandu: drema task runs %lld programs %zu\n",
               static_cast<long long>(script::drema::DremaTaskRunCount()), script::drema::LoadedProgramCount());
  if (IDirect3DDevice9Wrapper* device = GfxGetDevice()) {
    std::fprintf(
        stderr, "zandu: presents %u swap chain %llu\n", GfxGetPresentCount() - 1,
        static_cast<unsigned long long>(device->swapChain ? platform::d3d11::PresentCount(device->swapChain) : 0));
  }
  const TextureBlock* system = GetSystemTexDic().GetBlock();
  std::fprintf(stderr, "zandu: shader pack %s, system textures %u\n", IsShaderPackLoaded() ? "loaded" : "missing",
               system ? system->count2D : 0u);
  // The renderer's start-up: the system pack's filled slots and ramp values,
  // and the feature programs the shader pack lacked.
  uint32_t missingPrograms = 0;
  for (int e = 0; e < kFeatureProgramEntries; ++e)
    for (int k = 0; k < GetFeatureProgramEntry(e).count; ++k)
      if (GetFeatureProgram(e, k) == kMissingProgram) ++missingPrograms;
  std::fprintf(stderr, "zandu: renderer start-up: %s\n", GetRendererStartupTrace().c_str());
  std::fprintf(stderr, "zandu: system pack slots %u, ramp values %zu, feature programs missing %u\n",
               GetSysPackFilledSlots(), GetSysRampTable().size(), missingPrograms);
  if (VInputMgr* input = GetInputManager()) {
    const auto* mouse = dynamic_cast<const VMouseWindows*>(input->GetMouse());
    std::fprintf(stderr, "zandu: input devices %d, pads %d, mouse open %d, updates %llu\n", input->GetDeviceCount(),
                 input->CountConnectedPads() - 1, mouse && mouse->hasDevice ? 1 : 0,
                 static_cast<unsigned long long>(GetInputUpdateCount()));
  }
  int64_t charaRuns = GetCharaTaskRuns(0);
  for (int i = 1; i < 8; ++i) charaRuns = std::min(charaRuns, GetCharaTaskRuns(i));
  std::fprintf(stderr, "zandu: motion definitions %d scripts %d, chara task runs %lld of %lld\n",
               GetMotionDefineCount(), GetMotionScriptCount(), static_cast<long long>(charaRuns),
               static_cast<long long>(
                   GetCharaSystemStartStep() < 0 ? 0 : TaskQueueGetFrameCount(1) - GetCharaSystemStartStep()));
  // The party members' model packs registered at game-data start-up, and
  // the live characters.
  std::fprintf(stderr, "zandu: party model packs %d of %d, characters %d\n", GetStartupPartyPackCount(),
               kPartyMemberCount, CountCharas(0));
  // The window system's two tasks beside the work steps since it started,
  // and the window resources loaded.
  const WindowSystemTaskRuns windowRuns = GetWindowSystemTaskRuns();
  const WindowResourceSet& resources = GetWindowResourceSet();
  int models = 0;
  for (int i = 0; i < resources.GetCount(WindowResourceSet::kModelData); ++i)
    models += resources.GetModelData(i) ? 1 : 0;
  std::fprintf(stderr, "zandu: window system work %lld draw %lld of %lld, resources %d models %d textures\n",
               static_cast<long long>(windowRuns.work), static_cast<long long>(windowRuns.draw),
               static_cast<long long>(windowRuns.startStep < 0 ? 0 : TaskQueueGetFrameCount(1) - windowRuns.startStep),
               models, resources.GetTextureDictionary(0) ? 1 : 0);
  // The live NPCs, the AI areas in use, and the NPC task's runs beside the
  // work steps since the NPC system started.
  std::fprintf(
      stderr, "zandu: npcs %u, ai areas %d, npc task runs %lld of %lld\n", GetNpcCount(-1), AiAreaCount(),
      static_cast<long long>(GetNpcTaskRuns()),
      static_cast<long long>(GetNpcSystemStartStep() < 0 ? 0 : TaskQueueGetFrameCount(1) - GetNpcSystemStartStep()));
  // The field's meeting points left at the end: encounter symbols, talk
  // targets and scopes.
  std::fprintf(stderr, "zandu: encounter symbols %d, talk targets %d, scopes %d\n", GetEncounterSymbolCount(),
               GetTalkTargets().count, GetScopeCount());
  std::fprintf(stderr, "zandu: battle heap live blocks %lld\n", static_cast<long long>(BTL::BtlHeapLiveBlocks()));
  return code;
}
