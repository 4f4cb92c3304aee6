// Battle commands over the main root, its main state and its flow.
#include "battle/action/battle_commands.h"

#include "battle/action/ai_commands.h"
#include "battle/action/arte_commands.h"
#include "battle/action/command_conventions.h"
#include "battle/action/effect_commands.h"
#include "battle/action/extra_map_commands.h"
#include "battle/action/flow_commands.h"
#include "battle/action/present_commands.h"
#include "battle/action/unit_commands.h"
#include "battle/action/unit_queries.h"
#include "battle/action/unit_selectors.h"
#include "battle/core/battle_system.h"
#include "battle/core/main_root.h"
#include "battle/core/tables/record_reads.h"
#include "battle/core/tables/tables.h"
#include "engine/file/load_file.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"

namespace BTL {
namespace {
using script::commands::FloatArg;
using script::commands::FloatResult;
using script::commands::IntArg;
using script::commands::IntResult;

// Asked anew on every call, never kept, because the root may be absent. Callers test for null:
// setters then do nothing and getters give 0.
CBtlMainState* State() {
  CBtlMainRoot* root = GetBtlMainRoot();
  return root ? &root->State() : nullptr;
}

// A main-state setter of one int argument.
template <auto F>
uint64_t SetInt(ScriptCall* c) {
  // F is a lambda without captures passed as a template argument, so each table entry gets its own
  // plain function of the ScriptCall signature. Argument 0 is read even for entries that ignore
  // it.
  if (CBtlMainState* s = State()) F(*s, IntArg(c, 0));
  return 0;
}
template <auto F>
uint64_t GetInt(ScriptCall*) {
  const CBtlMainState* s = State();
  // Without a state the answer is a plain 0, which a script cannot tell from a real value of 0.
  return s ? IntResult(F(*s)) : 0;
}
template <auto F>
uint64_t SetFloat(ScriptCall* c) {
  if (CBtlMainState* s = State()) F(*s, FloatArg(c, 0));
  return 0;
}
template <auto F>
uint64_t GetFloat(ScriptCall*) {
  const CBtlMainState* s = State();
  // The missing case returns raw 0 bits, which also read as 0.0f.
  return s ? FloatResult(F(*s)) : 0;
}

uint64_t btl_set_time_stop(ScriptCall* c) {
  if (CBtlMainState* s = State()) s->SetTimeStop(IntArg(c, 0), IntArg(c, 1));
  return 0;
}
uint64_t btl_is_time_stop(ScriptCall* c) {
  const CBtlMainState* s = State();
  // The null test has to stay in front, as && stops there when no root exists.
  return s && s->IsTimeStop(IntArg(c, 0)) ? 1 : 0;
}
uint64_t btl_set_battle_bgm_volume(ScriptCall* c) {
  if (CBtlMainState* s = State()) s->SetBattleBgmVolume(IntArg(c, 0), IntArg(c, 1));
  return 0;
}
uint64_t btl_set_mission_complete(ScriptCall* c) {
  // Any nonzero second argument counts as true.
  if (CBtlMainState* s = State()) s->SetMissionComplete(IntArg(c, 0), IntArg(c, 1) != 0);
  return 0;
}
uint64_t btl_reset_escape(ScriptCall*) {
  if (CBtlMainState* s = State()) {
    s->ResetEscape(false);
    s->ResetEscapeStep(0.0f);
  }
  return 0;
}
// (points, count) -> the scope id, 0 when refused
uint64_t btl_set_scope(ScriptCall* c) {
  CBtlMainRoot* root = GetBtlMainRoot();
  const int32_t count = IntArg(c, 1);
  // The limit of 16 protects the fixed array below, and refusing counts under 1 keeps a negative
  // count from turning into a huge size in the uint64_t cast.
  if (!root || count < 1 || count > 16) return 0;
  const uint64_t address = script::commands::PointerArg(c, 0);
  // A point is three 4-byte words, so the whole block is checked in one go before anything is
  // copied: 16 points need 192 bytes. If any of it cannot be read, no scope is made.
  const uint8_t* bytes = script::commands::Readable(c, address, uint64_t(count) * 12);
  if (!bytes) return 0;
  Vec3 points[16];
  // Point i starts at byte 12 * i, so point 2 is read from byte 24. The three words land in x and
  // the two floats after it, which relies on Vec3 holding its floats side by side.
  for (int32_t i = 0; i < count; ++i)
    script::commands::CopyWords<3>(c, address + uint64_t(i) * 12, bytes + i * 12, &points[i].x);
  return IntResult(root->SetScope(points, count));
}
uint64_t btl_delete_scope(ScriptCall* c) {
  if (CBtlMainRoot* root = GetBtlMainRoot()) root->DeleteScope(IntArg(c, 0));
  return 0;
}
// An unknown or empty EMEG record gives 0.
uint64_t btl_get_random_enemy_group_id(ScriptCall* c) {
  // The lookup reports failure as a negative number; scripts get 0 in its place.
  const int32_t group = GetRandomEnemyGroupId(IntArg(c, 0));
  return IntResult(group < 0 ? 0 : group);
}
}  // namespace

uint64_t btl_end_event(ScriptCall*) {
  // The log line sits inside the test, so it appears only when the flag was really written.
  if (CBtlMainState* s = State()) {
    s->SetEventFlag(false);
    ::DebugPrintf("battle: btl_end_event\n");
  }
  return 0;
}

uint64_t btl_start_event(ScriptCall*) {
  if (CBtlMainState* s = State()) {
    s->SetEventFlag(true);
    ::DebugPrintf("battle: btl_start_event\n");
  }
  return 0;
}

uint64_t btl_shutdown(ScriptCall* c) {
  // This files a request with the root's flow and returns at once with 0; without a root the
  // request is dropped.
  if (CBtlMainRoot* root = GetBtlMainRoot()) root->Exec().RequestEnd(IntArg(c, 0), IntArg(c, 1));
  return 0;
}

uint64_t btl_set_battle_mode(ScriptCall* c) {
  // The mode lives in a parameter word, not in the main state, so unlike most commands here it
  // works without a root. A negative mode survives the trip: -1 is stored as 0xFFFFFFFF and reads
  // back as -1.
  SetParamWord(bp::kMode, uint32_t(IntArg(c, 0)));
  return 0;
}

uint64_t btl_get_battle_mode(ScriptCall*) { return IntResult(int32_t(GetParamWord(bp::kMode))); }

// The single entry point for the battle commands: besides its own table it calls the other groups'
// registration, so a caller such as the arte test gets the arte commands from this one call.
void RegisterBattleCommands() {
  using S = CBtlMainState;
  // The lambdas adapt types at the edge. Switches take any nonzero int as true, and the mortuary
  // character is cut to 8 bits, so 256 would be stored as 0. The reset of the item-use time
  // ignores its argument and writes 0.
  const struct {
    const char* name;
    ScriptCommand command;
  } kCommands[] = {
      {"btl_start_event", btl_start_event},
      {"btl_end_event", btl_end_event},
      {"btl_shutdown", btl_shutdown},
      {"btl_set_battle_mode", btl_set_battle_mode},
      {"btl_get_battle_mode", btl_get_battle_mode},
      {"btl_get_battle_time", GetInt<[](const S& s) { return s.GetBattleTime(); }>},
      {"btl_get_battle_state", GetInt<[](const S& s) { return s.GetBattleState(); }>},
      {"btl_set_not_item_use_time", SetFloat<[](S& s, float v) { s.SetNotItemUseTime(v); }>},
      {"btl_reset_not_item_use", SetInt<[](S& s, int32_t) { s.SetNotItemUseTime(0.0f); }>},
      {"btl_set_not_item_use_time_max", SetFloat<[](S& s, float v) { s.SetNotItemUseTimeMax(v); }>},
      {"btl_reset_escape", btl_reset_escape},
      {"btl_check_boss_battle", GetInt<[](const S& s) { return int32_t(s.IsBossBattle()); }>},
      {"btl_sleep_reverb", SetInt<[](S& s, int32_t fade) { s.SleepReverb(fade); }>},
      {"btl_wakeup_reverb", SetInt<[](S& s, int32_t fade) { s.WakeupReverb(fade); }>},
      {"btl_set_battle_bgm_volume", btl_set_battle_bgm_volume},
      {"btl_set_result_process_stop", SetInt<[](S& s, int32_t v) { s.SetResultProcessStop(v != 0); }>},
      {"btl_get_result_process_stop", GetInt<[](const S& s) { return int32_t(s.GetResultProcessStop()); }>},
      {"btl_set_encount_camera_enable", SetInt<[](S& s, int32_t v) { s.SetEncountCameraEnable(v != 0); }>},
      {"btl_set_mortuary_force_chara", SetInt<[](S& s, int32_t v) { s.SetMortuaryForceChara(uint8_t(v)); }>},
      {"btl_get_mortuary_force_chara", GetInt<[](const S& s) { return int32_t(s.GetMortuaryForceChara()); }>},
      {"btl_set_time_stop", btl_set_time_stop},
      {"btl_is_time_stop", btl_is_time_stop},
      {"btl_get_mystic_chara_no", GetInt<[](const S& s) { return s.GetMysticCharaNo(); }>},
      {"btl_set_mystic_suspend_act", SetInt<[](S& s, int32_t v) { s.SetMysticSuspendAct(v != 0); }>},
      {"btl_get_mystic_suspend_act", GetInt<[](const S& s) { return int32_t(s.GetMysticSuspendAct()); }>},
      {"btl_set_result_exp_rate", SetFloat<[](S& s, float v) { s.SetResultExpRate(v); }>},
      {"btl_get_result_exp_rate", GetFloat<[](const S& s) { return s.GetResultExpRate(); }>},
      {"btl_set_result_dolm_rate", SetFloat<[](S& s, float v) { s.SetResultDolmRate(v); }>},
      {"btl_get_result_dolm_rate", GetFloat<[](const S& s) { return s.GetResultDolmRate(); }>},
      {"btl_set_mission_complete", btl_set_mission_complete},
      {"btl_get_mission_complete", GetInt<[](const S& s) { return s.GetMissionComplete(); }>},
      {"btl_set_tutorial_run", SetInt<[](S& s, int32_t v) { s.SetTutorialRun(v != 0); }>},
      {"btl_set_scope", btl_set_scope},
      {"btl_delete_scope", btl_delete_scope},
      {"btl_get_random_enemy_group_id", btl_get_random_enemy_group_id},
  };
  // The table is local and gone after this function; what is handed on is the id computed from
  // each name and the function pointer.
  for (const auto& c : kCommands) script::RegisterCommand(script::CommandId(c.name), c.command);
  RegisterBattleUnitCommands();
  RegisterUnitSelectorCommands();
  RegisterBattleArteCommands();
  RegisterUnitQueryCommands();
  RegisterAiHelperCommands();
  RegisterExtraMapAndCardCommands();
  RegisterPresentCommands();
  RegisterEffectCommands();
  RegisterFlowCommands();
}

}  // namespace BTL
