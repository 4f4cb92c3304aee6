/*
 * Gives scripts their menu commands: small functions that take a ScriptCall and return one 64-bit
 * result, bound to fixed ids by RegisterMenuCommands. Arguments are read and results packed
 * through the sc helpers, and commands without an answer return 0. The commands that open a screen
 * go through OpenMenuScene, after setting whatever state that screen depends on.
 */
#include "menu/scene/menu_commands.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/sysflag.h"
#include "field/event/shop_data.h"
#include "menu/facade/menu_if_system.h"
#include "menu/scene/menu_mode.h"
#include "menu/framework/menu_manager.h"
#include "menu/system/mem_card.h"
#include "menu/system/name_entry.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"
#include "sound/game/footsteps.h"
#include "ui/text/string_dic.h"
#include "ui/text/text_language.h"

namespace menu::scene {
namespace {

namespace sc = script::commands;

// The scene id is a template argument, so each Boot<n> is a separate function with the plain
// command signature. Script arguments are ignored, and so is a null answer from OpenMenuScene.
template <int32_t kScene>
uint64_t Boot(ScriptCall*) {
  OpenMenuScene(kScene);
  return 0;
}

// Keeps commands 482 and 483 callable: they accept their arguments, change nothing and answer 0.
uint64_t Nothing(ScriptCall*) { return 0; }

uint64_t GetString(ScriptCall* call) { return sc::TextResult(call, GetTextById(uint32_t(sc::Arg(call, 0)))); }

uint64_t BootShop(ScriptCall* call) {
  // The shop is selected first because OpenMenuScene creates the scene at once, not on a later
  // frame.
  SelectShop(sc::IntArg(call, 0), true);
  OpenMenuScene(3);
  return 0;
}

uint64_t InitSeMenuEvent(ScriptCall* call) {
  InitMenuSe(sc::IntArg(call, 0));
  return 0;
}

uint64_t TermSeMenuEvent(ScriptCall*) {
  TermMenuSe();
  return 0;
}

uint64_t SeMenuEventAssignId(ScriptCall* call) {
  SetMenuSeId(sc::IntArg(call, 0), sc::IntArg(call, 1));
  return 0;
}

uint64_t SeMenuEventEntry(ScriptCall* call) {
  SetMenuSeLabel(sc::IntArg(call, 0), sc::TextArg(call, 1));
  return 0;
}

// A DREMA script knows the first two languages only.
uint64_t GetLang(ScriptCall* call) {
  const int language = GetTextLanguage();
  // With language 5 a DREMA caller gets 1 and another caller gets 5; 0 and 1 pass unchanged to
  // both.
  return sc::IntResult(call->drema ? std::min(language, 1) : language);
}

uint64_t SetStateNotOpenMenu(ScriptCall* call) {
  // The whole 64-bit slot is compared with zero before it is narrowed, so 1 << 40, whose low 32
  // bits are 0, still counts as set.
  SetSystemFlag(16, sc::Arg(call, 0) != 0 ? 1 : 0);
  return 0;
}

uint64_t BootLoadExNew(ScriptCall*) {
  // The skip is set before the scene is created; this is the one difference from command 469,
  // which opens the same scene 12.
  MenuIF::SetLoadSkip(true);
  OpenMenuScene(12);
  return 0;
}

uint64_t CheckLoad(ScriptCall*) { return sc::BoolResult(MemCardHasLoaded()); }

// The name the last entry ended with.
uint64_t GetSceneName(ScriptCall* call) {
  CMenuObjManager* manager = GetMenuObjManager();
  // Without a manager, or when root 18 is not a CMenuObjString, entry is null and the script gets
  // an empty string.
  auto* entry = manager ? dynamic_cast<CMenuObjString*>(manager->GetRoot(18)) : nullptr;
  return sc::TextResult(call, entry ? entry->result : std::string());
}

uint64_t GetAudioLang(ScriptCall*) { return sc::IntResult(GetAudioLanguage()); }

}  // namespace

// The numbers have to agree with what script::CommandId gives for the names. The number in Boot<n>
// is a scene id, not a command id: 469 opens scene 12 and 470 opens scene 11.
void RegisterMenuCommands() {
  script::RegisterCommand(81, GetString);
  script::RegisterCommand(282, BootShop);
  script::RegisterCommand(298, InitSeMenuEvent);
  script::RegisterCommand(299, TermSeMenuEvent);
  script::RegisterCommand(300, SeMenuEventAssignId);
  script::RegisterCommand(301, SeMenuEventEntry);
  script::RegisterCommand(468, Boot<2>);
  script::RegisterCommand(469, Boot<12>);
  script::RegisterCommand(470, Boot<11>);
  script::RegisterCommand(482, Nothing);
  script::RegisterCommand(483, Nothing);
  script::RegisterCommand(514, GetLang);
  script::RegisterCommand(567, Boot<8>);
  script::RegisterCommand(568, GetSceneName);
  script::RegisterCommand(583, Boot<4>);
  script::RegisterCommand(602, SetStateNotOpenMenu);
  script::RegisterCommand(642, BootLoadExNew);
  script::RegisterCommand(643, CheckLoad);
  script::RegisterCommand(852, Boot<13>);
  script::RegisterCommand(912, Boot<14>);
  script::RegisterCommand(971, GetAudioLang);
}

}  // namespace menu::scene
