// The NPC script commands. A person is named by its person id (2147483647
// the player character); a command whose person has no NPC does nothing and
// answers 0. Order blocks, points and outputs are read and written only
// inside the calling interpreter's memory.
#include "field/npc/npc_commands.h"

#include <cstring>
#include <vector>

#include "engine/sysflag.h"
#include "field/map/scenario.h"
#include "field/npc/ai_area.h"
#include "field/npc/npc_ops.h"
#include "field/npc/npc_pool.h"
#include "field/npc/npc_record.h"
#include "field/npc/npc_tasks.h"
#include "field/npc/standby_enemy.h"
#include "field/object/enemy_files.h"
#include "field/object/field_data_manager.h"
#include "field/object/map_object_file.h"
#include "field/object/npc_files.h"
#include "game/state/game_data.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"
#include "script/game_commands/game_commands.h"

namespace {

using script::commands::Arg;
using script::commands::BoolResult;
using script::commands::IntArg;
using script::commands::IntResult;
using script::commands::PointerArg;
using script::commands::Readable;

constexpr int32_t kPlayerPerson = 2147483647;

// The first live character of a person.
CharaHandle PersonChara(int32_t person) {
  if (person == kPlayerPerson) {
    const CharaHandle p = GetPlayerCharaHandle();
    return IsCharaValid(&p) ? p : 0;
  }
  CharaIterator it;
  for (CharaIterator::Begin(&it, 0); !CharaIterator::IsEnd(&it); CharaIterator::Next(&it)) {
    CharaHandle h = 0;
    CharaIterator::GetHandle(&it, &h);
    if (GetCharaPersonId(&h) == person) return h;
  }
  return 0;
}

NpcHandle PersonNpc(const ScriptCall* c) {
  const NpcHandle npc = FindNpcByPersonId(IntArg(c, 0));
  return NpcIsValid(npc) ? npc : 0;
}

uint64_t CreateFor(int32_t person, int32_t kind, int32_t bits) {
  const CharaHandle chara = PersonChara(person);
  return BoolResult(chara != 0 && RegisterNpc(chara, kind, bits));
}

uint64_t UnregisterAi(ScriptCall* c) {
  if (const CharaHandle chara = PersonChara(IntArg(c, 0))) NpcReleaseForChara(chara);
  return 0;
}
uint64_t IsEnableAi(ScriptCall* c) {
  const NpcHandle npc = PersonNpc(c);
  return BoolResult(npc && NpcIsAiEnabled(npc));
}
uint64_t SetEnableAi(ScriptCall* c) {
  if (const NpcHandle npc = PersonNpc(c)) NpcSetAiEnabled(npc, Arg(c, 1) != 0, false);
  return 0;
}
uint64_t SetEnableAiAll(ScriptCall* c) {
  NpcSetAllAiEnabled(Arg(c, 0) != 0);
  return 0;
}
uint64_t SetVoiceAi(ScriptCall*) { return 1; }
uint64_t RegisterAiEx(ScriptCall* c) {
  const uint64_t type = Arg(c, 1);
  if (type == 1 || type == 2) return CreateFor(IntArg(c, 0), kNpcPerson, 0);
  if (type == 3 || type == 4) return CreateFor(IntArg(c, 0), kNpcEnemy, 0);
  return 0;
}
uint64_t IsAi(ScriptCall* c) { return BoolResult(PersonNpc(c) != 0); }
uint64_t IsEnableAllAi(ScriptCall*) { return BoolResult(NpcIsAllAiEnabled()); }

uint64_t DeleteNpc(ScriptCall* c) {
  const int32_t person = IntArg(c, 0);
  if (NpcHandle npc = PersonNpc(c)) NpcRelease(&npc);
  script::game_commands::ScriptDeletePerson(person, false);
  return 0;
}

uint64_t SetNpcEnv(ScriptCall* c) {
  const int32_t selector = IntArg(c, 0);
  const int32_t value = IntArg(c, 1);
  switch (selector) {
    case 14: SetNpcSwitch(3, value != 0); break;
    case 24: SetNpcSwitch(4, value != 0); break;
    case 25: SetNpcSwitch(5, value != 0); break;
    case 15: NpcBroadcast(18, value); break;
    case 16: NpcSetAllDormant(value != 0, -1); break;
    case 17: NpcSetAllDormant(value != 0, kNpcPerson); break;
    case 18: NpcSetAllDormant(value != 0, kNpcEnemy); break;
    case 19: NpcSetAllAiEnabled(value != 0); break;
    case 20: NpcSetKindAiEnabled(value != 0, kNpcPerson); break;
    case 21: NpcSetKindAiEnabled(value != 0, kNpcEnemy); break;
    case 22: NpcBroadcast(19, value); break;
    case 23: NpcBroadcast(20, value); break;
    default: break;
  }
  return 0;
}

uint64_t IsNpc(ScriptCall* c) { return BoolResult(PersonNpc(c) != 0); }

uint64_t EnumNpcCharaNo(ScriptCall* c) {
  const int32_t kind = IntArg(c, 0);
  int32_t n = IntArg(c, 1);
  if (n < 0) return 0;
  NpcIterator it;
  for (NpcIterator::Begin(&it, kind); !NpcIterator::IsEnd(&it); NpcIterator::Next(&it)) {
    if (n-- != 0) continue;
    const CharaHandle chara = NpcGetChara(NpcIterator::Get(&it));
    return IntResult(GetCharaPersonId(&chara));
  }
  return 0;
}

uint64_t RegisterNpcCommand(ScriptCall* c) {
  const int32_t person = IntArg(c, 0);
  const int32_t kind = IntArg(c, 1);
  const CharaHandle chara = PersonChara(person);
  if (chara == 0) return IntResult(-1);
  if (PointerArg(c, 2) != 0) {
    // Placement from the data files by label comes with the placement.
    return 0;
  }
  const int32_t bits = (IntArg(c, 3) >> 1) & 3;
  return IntResult(RegisterNpc(chara, kind, bits) ? person : -1);
}

uint64_t UnregisterNpc(ScriptCall* c) {
  if (NpcHandle npc = PersonNpc(c)) {
    NpcSetAiEnabled(npc, false, false);
    NpcRelease(&npc);
  }
  return 0;
}

uint64_t SetNpcString(ScriptCall* c) {
  PersonNpc(c);
  return 0;
}

// get_npc_field_area_data (selector, area): 1 the area's first enemy
// entry, 2 its entry count (-1 for an area not indexed).
uint64_t GetNpcFieldAreaData(ScriptCall* c) {
  const EnemyDataFile& f = GetEnemyDataFile();
  if (!f.IsReady()) return 0;
  switch (IntArg(c, 0)) {
    case 1: return IntResult(f.FindIndexA(IntArg(c, 1)));
    case 2: return IntResult(f.FindIndexB(IntArg(c, 1)));
    default: return 0;
  }
}

// Commands kept in the table for old scripts: they do nothing.
uint64_t NoEffect(ScriptCall*) { return 0; }

// ---- order blocks -----------------------------------------------------------------

int32_t BlockI32(const uint8_t* b, size_t at) {
  int32_t v;
  std::memcpy(&v, b + at, 4);
  return v;
}
uint64_t BlockU64(const uint8_t* b, size_t at) {
  uint64_t v;
  std::memcpy(&v, b + at, 8);
  return v;
}

NpcHandle BlockNpc(const uint8_t* b) {
  const NpcHandle npc = FindNpcByPersonId(BlockI32(b, 0));
  return NpcIsValid(npc) ? npc : 0;
}

// {int32 person, pointer to points, int32 count, 64-bit loop}.
uint64_t OrderPath(const ScriptCall* c, uint64_t block) {
  const uint8_t* b = Readable(c, block, 32);
  if (b == nullptr) return 0;
  const NpcHandle npc = BlockNpc(b);
  const int32_t count = BlockI32(b, 16);
  if (npc == 0 || count <= 0) return 0;
  const uint8_t* p = Readable(c, BlockU64(b, 8), uint64_t(count) * 12);
  if (p == nullptr) return 0;
  std::vector<Vec3> points(static_cast<size_t>(count));
  std::memcpy(points.data(), p, size_t(count) * 12);
  return BoolResult(NpcSetPath(npc, points.data(), count, BlockU64(b, 24) != 0));
}

// {int32 person, pointer to a point or null, 64-bit radius}.
uint64_t OrderMoveArea(const ScriptCall* c, uint64_t block) {
  const uint8_t* b = Readable(c, block, 24);
  if (b == nullptr) return 0;
  const NpcHandle npc = BlockNpc(b);
  if (npc == 0) return 0;
  Vec3 centre{};
  if (const uint64_t at = BlockU64(b, 8)) {
    const uint8_t* p = Readable(c, at, 12);
    if (p == nullptr) return 0;
    std::memcpy(&centre, p, 12);
  } else {
    const CharaHandle chara = NpcGetChara(npc);
    if (!GetCharaPosition(&chara, &centre, -1)) return 0;
  }
  uint64_t area = 0;
  if (!AiAreaCreate(&area)) return 0;
  if (!AiAreaSetSector(area, &centre, float(int64_t(BlockU64(b, 16))), 0.0f) || !NpcSetMoveArea(npc, area, true)) {
    AiAreaRelease(&area);
    return 0;
  }
  return 1;
}

}  // namespace

uint64_t ScriptRegisterAi(ScriptCall* c) { return CreateFor(IntArg(c, 0), kNpcPerson, 0); }

namespace {

// The files the environment selectors ask about, in their order: NPC data,
// NPC messages, enemy data, the map's own map objects, treasure boxes,
// search points.
const AIFileBase* EnvFile(int which) {
  switch (which) {
    case 0: return &GetNpcDataFile();
    case 1: return &GetNpcMessageFile();
    case 2: return &GetEnemyDataFile();
    case 3: return &GetMapObjectFile2();
    case 4: return &GetTreasureBoxFile();
    case 5: return &GetSearchBoxFile();
    default: return nullptr;
  }
}

bool EnvBusy(int which) {
  const AIFileBase* f = EnvFile(which);
  return f && f->IsReady() && f->IsBusy();
}

bool EnvReady(int which) {
  const AIFileBase* f = EnvFile(which);
  return f && f->IsReady();
}

}  // namespace

uint64_t ScriptNpcEnv(ScriptCall* c) {
  const int32_t selector = IntArg(c, 0);
  // 8-13 ask whether a ready file is busy (search points before treasure
  // boxes), 26-31 whether it is ready (treasure boxes first).
  if (selector >= 8 && selector <= 13) {
    static const int kBusyOrder[6] = {0, 1, 2, 3, 5, 4};
    return BoolResult(EnvBusy(kBusyOrder[selector - 8]));
  }
  if (selector >= 26 && selector <= 31) return BoolResult(EnvReady(selector - 26));
  switch (selector) {
    case 1: return BoolResult(IsNpcPackLoading());
    case 2: return GetNpcDataFile().IsReady() ? GetNpcDataFile().GetCount() : 0;
    case 3: return GetNpcMessageFile().IsReady() ? GetNpcMessageFile().GetCount() : 0;
    case 4: return GetEnemyDataFile().IsReady() ? GetEnemyDataFile().GetCount() : 0;
    case 5: return GetNpcCount(-1);
    case 6: return GetNpcCount(kNpcPerson);
    case 7: return GetNpcCount(kNpcEnemy);
    case 14: return BoolResult(GetNpcSwitch(3));
    case 24: return BoolResult(GetNpcSwitch(4));
    case 25: return BoolResult(GetNpcSwitch(5));
    default: return 0;
  }
}

uint64_t ScriptOrderNpcCommand(ScriptCall* c) {
  const int32_t order = IntArg(c, 0);
  const uint64_t block = PointerArg(c, 1);
  switch (order) {
    case 1: {
      const uint8_t* b = Readable(c, block, 8);
      if (b == nullptr) return 0;
      const int32_t kind = BlockI32(b, 0);
      if (kind < 2) NpcSetAllDormant(BlockI32(b, 4) != 0, kind);
      return 0;
    }
    case 2: {
      StandbyContext game;
      game.areaValue = uint32_t(GetGameData().GetPartyDataValue());
      const char* map = GetCurrentMapName();
      game.mapName = map ? map : "";
      RecordStandbyEnemies(game);
      return 0;
    }
    case 3: ResetPersonSaveBlock(); return 0;
    case 5: return OrderPath(c, block);
    case 6: return OrderMoveArea(c, block);
    default: return 0;
  }
}

void RegisterNpcScriptCommands() {
  using script::RegisterCommand;
  RegisterCommand(208, ScriptRegisterAi);
  RegisterCommand(209, UnregisterAi);
  RegisterCommand(210, IsEnableAi);
  RegisterCommand(211, SetEnableAi);
  RegisterCommand(212, SetEnableAiAll);
  RegisterCommand(310, SetVoiceAi);
  RegisterCommand(414, RegisterAiEx);
  RegisterCommand(415, IsAi);
  RegisterCommand(416, IsEnableAllAi);
  RegisterCommand(817, DeleteNpc);
  RegisterCommand(818, ScriptNpcEnv);
  RegisterCommand(819, SetNpcEnv);
  RegisterCommand(830, ScriptOrderNpcCommand);
  RegisterCommand(834, SetNpcString);
  RegisterCommand(838, IsNpc);
  RegisterCommand(883, EnumNpcCharaNo);
  RegisterCommand(890, GetNpcFieldAreaData);
  RegisterCommand(901, RegisterNpcCommand);
  RegisterCommand(903, UnregisterNpc);
  for (int id : {219, 220, 221, 222, 223, 224, 225, 227, 239, 243, 244, 245, 249, 250, 251, 252, 253,
                 254, 265, 266, 267, 268, 305, 306, 307, 308, 309, 336, 417, 418, 419, 776, 777})
    RegisterCommand(id, NoEffect);
}
