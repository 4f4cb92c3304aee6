/*
 * Connects script command ids to the string dictionary and the text slots. Each handler unpacks
 * its arguments by type, passes them to one setter and returns 0 whatever the setter did. The
 * handlers hold no state of their own, and scripts reach them once RegisterTextCommands has run.
 */
#include "menu/framework/text_commands.h"

#include <cstdint>

#include "script/command_table.h"
#include "script/commands/command_access.h"
#include "ui/text/string_dic.h"
#include "ui/text/text_slots.h"

namespace menu::framework {
namespace {

namespace sc = script::commands;
using sc::TextArg;

uint64_t SetString(ScriptCall* call) {
  AddText(uint32_t(sc::Arg(call, 0)), TextArg(call, 1), TextArg(call, 2));
  return 0;
}

// The character arrives as an integer and is narrowed to one char.
uint64_t SetReqValueC(ScriptCall* call) {
  SetTextSlotChar(sc::IntArg(call, 0), char(sc::IntArg(call, 1)), TextArg(call, 2));
  return 0;
}

uint64_t SetReqValueS(ScriptCall* call) {
  SetTextSlotString(sc::IntArg(call, 0), TextArg(call, 1), TextArg(call, 2));
  return 0;
}

uint64_t SetReqValueD(ScriptCall* call) {
  SetTextSlotNumber(sc::IntArg(call, 0), sc::IntArg(call, 1), TextArg(call, 2));
  return 0;
}

// Reads the raw argument and keeps its low 32 bits unsigned, so 4000000000 does not turn negative.
uint64_t SetReqValueU(ScriptCall* call) {
  SetTextSlotUnsigned(sc::IntArg(call, 0), uint32_t(sc::Arg(call, 1)), TextArg(call, 2));
  return 0;
}

uint64_t SetReqValueF(ScriptCall* call) {
  SetTextSlotFloat(sc::IntArg(call, 0), sc::FloatArg(call, 1), TextArg(call, 2));
  return 0;
}

}  // namespace

void RegisterTextCommands() {
  script::RegisterCommand(82, SetString);
  script::RegisterCommand(258, SetReqValueC);
  script::RegisterCommand(259, SetReqValueS);
  script::RegisterCommand(260, SetReqValueD);
  script::RegisterCommand(261, SetReqValueU);
  script::RegisterCommand(262, SetReqValueF);
}

}  // namespace menu::framework
