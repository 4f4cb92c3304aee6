// "chara/field2.dat" with random requests: the input's first eight bytes
// pick the model names asked for (the seeds' "ENEMY_0" ... "ENEMY_14", one
// missing and one of 64 characters), the rest is the file. The symbol
// model cache starts over the file, takes the requests one after another,
// finishes or drops each read, and every slot it fills holds one of the
// names asked for; at the end every slot is empty again.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>

#include "engine/crt.h"
#include "engine/file/file_handle.h"
#include "engine/file/file_request.h"
#include "engine/memory.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "engine/thread.h"
#include "field/world/symbol_models.h"
#include "fuzz/fuzz_check.h"
#include "gfx/model/chara_object.h"

namespace {

struct Env {
  std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("kw_symbol_pack_fuzz." + std::to_string(std::random_device{}()));
  Env() {
    std::freopen("/dev/null", "w", stdout);
    MainHeapInit();
    TaskSystemInit();
    ResetSystemFlags();
    InitCharaPool();
    FileHandlePoolInit();
    VX::File::Initialize();
    std::filesystem::create_directories(root / "chara");
    CHECK(VX::File::Mount("sim:", root.c_str()) == 0);
    engine::file::FileHandleStartPollTask();
  }
  ~Env() {
    VX::File::Finalize();
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
};

std::string Name(uint8_t pick) {
  if (pick % 17 == 15) return "NOT_IN_THE_PACK";
  if (pick % 17 == 16) return std::string(64, 'A');
  return "ENEMY_" + std::to_string(pick % 17);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Env env;
  constexpr size_t kPicks = 8;
  if (size < kPicks) return 0;
  {
    std::ofstream out(env.root / "chara/field2.dat", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data + kPicks), std::streamsize(size - kPicks));
  }
  SetSystemFlag(kFlagGameRunning, 1);
  SetSystemFlag(kFlagFieldControllable, 1);
  field::world::EncounterSymbolsStart();
  std::set<std::string> asked;
  for (size_t i = 0; i < kPicks; ++i) {
    const std::string name = Name(data[i]);
    asked.insert(name);
    field::world::RequestEncounterSymbolLoad(name.c_str());
    // A read ends within a bounded wait: finished into a slot or dropped.
    for (int wait = 0; wait < 2000 && field::world::IsEncounterSymbolLoading(); ++wait) {
      TaskRunQueue(1);
      ThreadSleep(0);
    }
  }
  for (int32_t s = 0; s < field::world::kSymbolSlots; ++s) {
    const char* name = field::world::GetSymbolSlotName(s);
    if (name == nullptr) continue;
    bool known = false;
    for (const std::string& a : asked) known = known || engine::_stricmp(a.c_str(), name) == 0;
    CHECK(known);
  }
  CHECK(field::world::GetSymbolQueueCount() <= field::world::kSymbolQueue);
  field::world::EncounterSymbolsStop();
  for (int32_t s = 0; s < field::world::kSymbolSlots; ++s) CHECK(field::world::GetSymbolSlotName(s) == nullptr);
  return 0;
}
