// Encounter, creation, pack and bank commands of battle and field scripts.
#include "battle/action/flow_commands.h"

#include <cstdio>
#include <cstring>

#include "base/bytes.h"
#include "battle/action/command_conventions.h"
#include "battle/core/battle_system.h"
#include "battle/core/main_root.h"
#include "battle/core/tables/tables.h"
#include "battle/unit/unit_root.h"
#include "battle/unit/unit_target_search.h"
#include "engine/file/load_file.h"
#include "gfx/model/chara_model_tables.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"
#include "sound/game/voice_pack.h"

namespace BTL {
namespace {
using script::commands::BoolResult;
using script::commands::IntArg;
using script::commands::IntResult;
using script::commands::TextArg;
using script::commands::UIntResult;

constexpr int kChosenGroupWords = 4;
constexpr size_t kEncounterGroups[3] = {bp::kGroup0, bp::kGroup1, bp::kGroup2};

// The stored encounter count as the enemy walks read it: 0-4.
int ChosenGroupCount() {
  const uint32_t n = GetParamWord(bp::kEncounterCount);
  return n > uint32_t(kChosenGroupWords) ? kChosenGroupWords : int(n);
}
int32_t ChosenGroup(int i) { return int32_t(GetParamWord(bp::kChosenGroups + 4 * size_t(i))); }

// Calls `f` with each member of the chosen groups until it answers true.
template <class F>
void ForEachEncounterEnemy(F f) {
  for (int g = 0, n = ChosenGroupCount(); g < n; ++g) {
    const int32_t id = ChosenGroup(g);
    const uint8_t* rec = id < 0 ? nullptr : CKz5BtlFileEMGP::GetRecordById(uint32_t(id));
    if (!rec) continue;
    for (uint32_t i = 0; i < 8; ++i) {
      const int32_t member = BtlI32(rec, 24 + 4 * i);
      if (member != -1 && f(member)) return;
    }
  }
}

uint64_t Nothing(ScriptCall*) { return 0; }

uint64_t get_encount_group_num(ScriptCall*) { return IntResult(int32_t(GetParamWord(bp::kEncounterCount))); }
// (index 0-2) -> encounter group id
uint64_t get_encount_group_id(ScriptCall* c) {
  const int32_t i = IntArg(c, 0);
  return i >= 0 && i < 3 ? IntResult(int32_t(GetParamWord(kEncounterGroups[i]))) : 0;
}
// (index 0-3) -> chosen enemy group id
uint64_t get_encount_enemy_group_id(ScriptCall* c) {
  const int32_t i = IntArg(c, 0);
  return i >= 0 && i < kChosenGroupWords ? IntResult(ChosenGroup(i)) : 0;
}
uint64_t get_encount_enemy_num(ScriptCall*) { return IntResult(CountEncounterEnemies()); }
uint64_t get_encount_enemy_id(ScriptCall* c) { return IntResult(GetEncounterEnemyId(IntArg(c, 0))); }
uint64_t btl_rewrite_enemy_group(ScriptCall* c) {
  SetParamWord(bp::kChosenGroups, uint32_t(IntArg(c, 0)));
  return 0;
}
uint64_t btl_create_enemy_group_request(ScriptCall* c) {
  SetParamWord(bp::kEncounterCount, 1);
  SetParamWord(bp::kChosenGroups, uint32_t(IntArg(c, 0)));
  if (CBtlUnitRoot* root = GetBtlUnitRoot()) root->CreateEnemyGroupRequest();
  return 0;
}
uint64_t get_dead_last_pc(ScriptCall*) { return IntResult(int32_t(GetParamWord(bp::kLastDownPc))); }

// (voice label) -> its length in frames
uint64_t get_stream_length(ScriptCall* c) {
  const char* label = TextArg(c, 0);
  return label ? UIntResult(GetVoiceLength(label)) : 0;
}
// (unit, check equipment) -> 1 when the unit may not use items now
uint64_t btl_check_not_item_use(ScriptCall* c) {
  const int32_t unit = UnitIdArg(c, 0);
  return unit != 0 && CheckNotItemUse(unit, IntArg(c, 1) != 0) ? 1 : 0;
}

uint64_t btl_check_create_chara_cost(ScriptCall* c) {
  const CBtlUnitRoot* root = GetBtlUnitRoot();
  return root && root->CheckCreateCharaCost(IntArg(c, 0)) ? 1 : 0;
}
uint64_t btl_check_create_remainder_cost(ScriptCall*) {
  const CBtlUnitRoot* root = GetBtlUnitRoot();
  return root && root->CheckCreateRemainderCost() ? 1 : 0;
}
uint64_t btl_get_create_remainder_count(ScriptCall*) {
  const CBtlUnitRoot* root = GetBtlUnitRoot();
  return root ? IntResult(root->GetCreateRequestCount()) : 0;
}
uint64_t btl_alloc_chara_no(ScriptCall*) {
  CBtlUnitRoot* root = GetBtlUnitRoot();
  return root ? IntResult(root->AllocCharaNo()) : 0;
}
// (unit id 9000-9099) back to the pool
uint64_t btl_free_chara_no(ScriptCall* c) {
  const int32_t id = IntArg(c, 0);
  if (CBtlUnitRoot* root = GetBtlUnitRoot(); root && id >= 9000 && id <= 9099) root->FreeCharaNo(id);
  return 0;
}
uint64_t btl_set_cursor_draw(ScriptCall* c) {
  if (CBtlUnitRoot* root = GetBtlUnitRoot()) root->SetCursorDraw(IntArg(c, 0) != 0);
  return 0;
}
uint64_t btl_get_cursor_draw(ScriptCall*) {
  const CBtlUnitRoot* root = GetBtlUnitRoot();
  return root && root->GetCursorDraw() ? 1 : 0;
}

// The effect and character objects the battle still holds for release (the
// tear-down waits for 0).
uint64_t btl_get_mortuary_survival_count(ScriptCall*) { return IntResult(CountKeptBattleObjects()); }

// (EMST id) -> 1 when the record exists and its battle name (the model
// name, byte 12) resolves through the character list
uint64_t btl_check_generate_enemy(ScriptCall* c) {
  constexpr uint32_t kEmstBattleName = 12;
  const int32_t id = IntArg(c, 0);
  const uint8_t* emst = id >= 0 ? CKz5BtlFileEMST::GetRecordById(uint32_t(id)) : nullptr;
  CharaModelDesc desc;
  return emst && ResolveCharaModel(&desc, BtlText(emst, kEmstBattleName), true) ? 1 : 0;
}

// The units aiming at it take new targets; the unit fades out and goes.
uint64_t btl_delete_chara_request(ScriptCall* c) {
  const int32_t unit = UnitIdArg(c, 0);
  CBtlUnitRoot* root = GetBtlUnitRoot();
  if (!root || unit == 0) return 0;
  RetargetFromUnit(unit);
  root->DeleteCharaRequest(unit);
  return 0;
}

// The 256-byte creation record, little-endian as stored (the calling
// script's byte order is not converted): the fields the root reads.
constexpr size_t kCreationRecordSize = 256;
UnitCreateRequest ReadCreationRecord(const uint8_t* bytes) {
  base::ByteReader r(bytes, kCreationRecordSize);
  UnitCreateRequest q;
  q.charaId = r.I32();
  q.side = r.I32();
  q.tacticsRow = r.I32();
  q.cost = r.I32();
  for (Vec3* v : {&q.position, &q.rotation, &q.scale}) *v = {r.F32(), r.F32(), r.F32()};
  q.hover = r.F32();
  q.leader = r.U8();
  q.startGuard = r.U8();
  return q;
}
// (creation record) -> the new unit's id, 0 when refused or no id is left
uint64_t btl_create_chara_request(ScriptCall* c) {
  CBtlUnitRoot* root = GetBtlUnitRoot();
  const uint8_t* bytes =
      root ? script::commands::Readable(c, script::commands::PointerArg(c, 0), kCreationRecordSize) : nullptr;
  return bytes ? IntResult(root->CreateCharaRequest(ReadCreationRecord(bytes))) : 0;
}

// Action icons: the size battle scripts' icons are shown at, as field
// scripts' own.
constexpr int32_t kActInfoSize = 128;
// (kind, value) -> the icon's id, -1 when the display is full; icons stay
// shown during events from now on
uint64_t btl_create_actinfo(ScriptCall* c) {
  const BtlFieldHooks& h = GetBtlFieldHooks();
  if (h.setActInfoShowInEvent) h.setActInfoShowInEvent(true);
  return IntResult(h.showActInfo ? h.showActInfo(IntArg(c, 0), kActInfoSize, IntArg(c, 1)) : -1);
}
// (icon id, -1 all): icons no longer stay shown during events
uint64_t btl_delete_actinfo(ScriptCall* c) {
  const BtlFieldHooks& h = GetBtlFieldHooks();
  if (h.setActInfoShowInEvent) h.setActInfoShowInEvent(false);
  if (h.hideActInfo) h.hideActInfo(IntArg(c, 0));
  return 0;
}
uint64_t btl_set_change_control_mode(ScriptCall* c) {
  SetBattleMenuChangeControlMode(IntArg(c, 0) != 0);
  return 0;
}
}  // namespace

int32_t CountEncounterEnemies() {
  int32_t n = 0;
  ForEachEncounterEnemy([&n](int32_t) { return ++n, false; });
  return n;
}

int32_t GetEncounterEnemyId(int32_t n) {
  int32_t found = 0;
  if (n >= 0) ForEachEncounterEnemy([&](int32_t member) { return n-- == 0 ? (found = member, true) : false; });
  return found;
}

// Starts a battle from the parameter block: 1, or 0 while one runs.
uint64_t enemy_encount(ScriptCall*) {
  const int started = StartBattle();
  if (started) ::DebugPrintf("battle: started by enemy_encount\n");
  return IntResult(started);
}

void RegisterFlowCommands() {
  const struct {
    const char* name;
    ScriptCommand command;
  } kCommands[] = {
      {"btl_assert", Nothing},
      {"btl_warning", Nothing},
      {"btl_printf", Nothing},
      {"btl_get_debug_param", Nothing},
      {"btl_set_comment", Nothing},
      {"enemy_encount", enemy_encount},
      {"get_encount_group_num", get_encount_group_num},
      {"get_encount_group_id", get_encount_group_id},
      {"get_encount_enemy_group_num", get_encount_group_num},
      {"get_encount_enemy_group_id", get_encount_enemy_group_id},
      {"get_encount_enemy_num", get_encount_enemy_num},
      {"get_encount_enemy_id", get_encount_enemy_id},
      {"btl_rewrite_enemy_group", btl_rewrite_enemy_group},
      {"btl_create_enemy_group_request", btl_create_enemy_group_request},
      {"get_dead_last_pc", get_dead_last_pc},
      {"get_stream_length", get_stream_length},
      {"btl_check_not_item_use", btl_check_not_item_use},
      {"btl_check_create_chara_cost", btl_check_create_chara_cost},
      {"btl_check_create_remainder_cost", btl_check_create_remainder_cost},
      {"btl_get_create_remainder_count", btl_get_create_remainder_count},
      {"btl_alloc_chara_no", btl_alloc_chara_no},
      {"btl_free_chara_no", btl_free_chara_no},
      {"btl_delete_chara_request", btl_delete_chara_request},
      {"btl_create_chara_request", btl_create_chara_request},
      {"btl_set_cursor_draw", btl_set_cursor_draw},
      {"btl_get_cursor_draw", btl_get_cursor_draw},
      {"btl_check_generate_enemy", btl_check_generate_enemy},
      {"btl_get_mortuary_survival_count", btl_get_mortuary_survival_count},
      {"btl_create_actinfo", btl_create_actinfo},
      {"btl_delete_actinfo", btl_delete_actinfo},
      {"btl_set_change_control_mode", btl_set_change_control_mode},
  };
  for (const auto& c : kCommands) script::RegisterCommand(script::CommandId(c.name), c.command);
}

}  // namespace BTL
