// A battle script runner loading arbitrary bytes: byte 0 picks the runner
// (bits 0-1: AI, arts, event) and, for the event runner, whether the rest is
// a loose "ReplaceScripts" file (bit 2) or the packed image its loader gives.
// Then a bounded number of updates and an event: every access must stay
// inside the unpacked block, the task stacks and the runner. DREMA programs
// are loaded and called but not run here (their code runs in drema_fuzz,
// which bounds its steps).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "engine/file/file_request.h"
#include "engine/memory.h"
#include "engine/task.h"
#include "fuzz/fuzz_check.h"
#include "gfx/model/chara_object.h"
#include "script/runners/battle_runners.h"

namespace {

base::ByteView gPacked;
base::ByteView Loader(const char*) { return gPacked; }
std::string gFolder;
CharaHandle gUnit = 0;

void Setup() {
  std::freopen("/dev/null", "w", stdout);
  TaskSystemInit();
  DremaInit();
  InitCharaPool();
  CreateChara(&gUnit, 1);
  script::runners::RunnerHooks h;
  h.heapAlloc = [](const char*, size_t size, const char*, uint32_t a) { return MemAlloc(size, a); };
  h.heapFree = [](void* p) { MemFree(p); };
  script::runners::SetRunnerHooks(h);
  gFolder =
      (std::filesystem::temp_directory_path() / ("kw_runner_fuzz_" + std::to_string(std::random_device{}()))).string();
  std::filesystem::create_directories(gFolder + "/ReplaceScripts");
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(gFolder, ignored);
  });
  VX::File::Initialize();
  VX::File::Mount("sim:", (gFolder + "/").c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (Setup(), true);
  (void)ready;
  if (size < 1) return 0;
  const int which = data[0] & 3;
  const bool loose = (data[0] & 4) != 0;
  BTL::CAIBase ai;
  BTL::CMABase arts;
  BTL::CSCBase event;
  script::runners::ScriptRunner* runner = which == 0   ? static_cast<script::runners::ScriptRunner*>(&ai)
                                          : which == 1 ? static_cast<script::runners::ScriptRunner*>(&arts)
                                                       : &event;
  runner->Init();
  if (which < 2) static_cast<script::runners::UnitRunner*>(runner)->SetUser(gUnit);
  runner->script().SetStepLimit(20000);
  const std::string file = gFolder + "/ReplaceScripts/f.so";
  if (loose && which == 2) {
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data + 1), std::streamsize(size - 1));
    gPacked = base::ByteView();
  } else {
    std::filesystem::remove(file);
    gPacked = base::ByteView(data + 1, size - 1);
  }
  runner->SetScriptLoader(Loader);
  if (runner->LoadScript("f")) {
    CHECK(runner->machine() != script::runners::Machine::None);
    const uint64_t slots[2] = {6, 0};
    for (int tick = 0; tick < 8 && runner->IsLoaded(); ++tick) {
      if (tick == 2) runner->CallEvent(2, slots, false);
      if (tick == 5) runner->RequestStop();
      if (runner->machine() == script::runners::Machine::CScript) runner->TaskWork();
    }
  }
  runner->Term();
  return 0;
}
