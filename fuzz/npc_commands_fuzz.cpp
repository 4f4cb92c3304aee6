// The NPC commands on random arguments: the input picks a host (CScript or
// DREMA) and a run of calls whose slots hold random selectors, person ids,
// entry indices and pointers into, before and after the script's data
// area, handles of that area and native memory nobody opened. The map's
// NPC and enemy data are written once; persons 1-3 stand about, person 1
// with an NPC. Order blocks, labels and outputs may only be read and
// written inside the memory the calling script knows; every NPC and
// character the calls made is released afterwards.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/memory.h"
#include "engine/task.h"
#include "field/event/person_script_commands.h"
#include "field/npc/ai_area.h"
#include "field/npc/npc_commands.h"
#include "field/npc/npc_pool.h"
#include "field/npc/npc_tasks.h"
#include "field/object/field_data_manager.h"
#include "fuzz/script_hosts_fuzz.h"
#include "gfx/model/chara_object.h"
#include "tools/field_data_writer.h"

namespace {

void Take(AIFileBase& file, const tools::Bytes& bytes) {
  void* p = MemAlloc(bytes.size(), 16);
  std::memcpy(p, bytes.data(), bytes.size());
  CHECK(file.Create(p, bytes.size(), false));
}

struct Hosts : fuzz::ScriptHosts {
  std::vector<int> ids;
  Hosts() {
    MainHeapInit();
    InitCharaPool();
    AiAreaPoolReset();
    NpcSystemStart();
    RegisterNpcScriptCommands();
    ids = fuzz::RegisteredCommands();
    RegisterPersonScriptCommands();  // set_person for the placement
    tools::NpcVariantDesc person;
    person.model = "MAN";
    person.turnBase = "M000";
    tools::EnemyVariantDesc symbol;
    symbol.model = "SYM";
    symbol.bits = 0x8000 | 0x10;
    Take(GetNpcDataFile(), tools::WriteNpcData({{1, "ONE", {person}}, {2, "TWO", {person, person}}}, {}));
    Take(GetNpcMessageFile(), tools::WriteNpcMessages({{1, {{0, 99, 5, 0x0C, "a", "b"}}}}));
    Take(GetEnemyDataFile(), tools::WriteEnemyData({{3, "THREE", 0, {symbol}}}, {}, {}));
    Take(GetNpcPackFileForTest(), tools::WriteNpcPack({tools::Bytes{}}));
  }
};

constexpr int kSlots = 7;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Hosts s;
  for (int32_t person = 1; person <= 3; ++person) {
    CharaHandle h = 0;
    CreateChara(&h, person);
    GetCharaObject(&h)->position = Vec3{float(person * 20), 0, 0};
    if (person == 1) RegisterNpc(h, kNpcPerson, 0);
  }
  fuzz::RunCalls(s, data, size, 1 + 5 * kSlots, kSlots,
                 [](const uint8_t* r, const fuzz::CallMemory& mem, uint64_t* args) {
                   fuzz::FillSlots(r, mem, args, kSlots, 8);
                   return s.ids[r[0] % s.ids.size()];
                 });
  ReleaseAllNpcs();
  ClearPersonList();
  InitCharaPool();
  AiAreaPoolReset();
  CHECK(GetNpcCount(-1) == 0);
  return 0;
}
