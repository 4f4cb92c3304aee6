// The skit script commands.
#include "field/skit/skit_commands.h"

#include "field/skit/skit_list.h"
#include "field/skit/skit_player.h"
#include "field/skit/skit_selection.h"
#include "field/skit/skit_system.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"

namespace {
using script::commands::Arg;
using script::commands::IntArg;
using script::commands::IntResult;
using script::commands::TextArg;
using script::commands::TextResult;

uint64_t Chat(ScriptCall* c) { return BootChatPlayer(TextArg(c, 0), uint32_t(IntArg(c, 1))) ? 1 : 0; }

uint64_t GetChatFlag(ScriptCall* c) {
  const char* label = TextArg(c, 0);
  // The existence test comes first, so an unknown label answers 0 and its number of -1 never
  // reaches IsChatSeen.
  return ChatExists(label) && IsChatSeen(GetChatSeenNumber(label)) ? 1 : 0;
}

uint64_t SetChatFlag(ScriptCall* c) {
  int32_t number = -1;
  // The whole 64-bit word is compared before it is read as text, because all ones stands for every
  // flag and is not a pointer to a label.
  if (Arg(c, 0) != ~uint64_t(0)) {
    const char* label = TextArg(c, 0);
    if (!ChatExists(label)) return 0;
    number = GetChatSeenNumber(label);
    // A record may itself carry the number -1. Passed on, it would mean every flag, so the command
    // stops here.
    if (number == -1) return 0;
  }
  SetChatSeen(number, IntArg(c, 1) != 0);
  // Seen flags feed condition kind 2, so a change to them is followed by a new evaluation.
  ChatEvaluateTick(true);
  return 0;
}

uint64_t GetChatTitle(ScriptCall* c) {
  const char* title = GetChatTitleText(TextArg(c, 0));
  // A missing title answers 0 and is never handed to TextResult.
  return title != nullptr ? TextResult(c, title) : 0;
}

uint64_t GetChatInfo(ScriptCall* c) {
  const char* label = TextArg(c, 0);
  // Selectors 1 to 4 go through IntResult, which keeps the sign: the seen number of an unknown
  // label arrives in the script as -1.
  switch (IntArg(c, 1)) {
    case 1: return IntResult(GetChatSeenNumber(label));
    case 2: return IntResult(GetChatKind(label));
    case 3: return IntResult(GetChatOrder(label));
    case 4: return IntResult(GetChatSubNumber(label));
    case 5: return GetChatPartyMask(label);
    case 6: return GetChatFlags(label);
    case 7: return GetChatFirstProgress(label);
    case 8: return GetChatLastProgress(label);
    case 9: return IsChatMarked(label) ? 1 : 0;
    case 10: return IsChatDownloaded(label) ? 1 : 0;
    default: return 0;
  }
}

uint64_t GetChatEnvCommand(ScriptCall* c) {
  const int32_t selector = IntArg(c, 0);
  // Selectors 8 and 10 exist in the setter alone and read as 0 here, while 4, 9 and 11 can be read
  // but not set.
  switch (selector) {
    case 1:
    case 2:
    case 3:
    case 5:
    case 6:
    case 7:
    case 12: return IntResult(GetChatEnv(selector));
    case 4: return IntResult(int32_t(GetChatCompletionRate()));
    case 9: return IntResult(GetDownloadedChatCount());
    case 11: return IntResult(GetChatEntryCount());
    default: return 0;
  }
}

uint64_t SetChatEnvCommand(ScriptCall* c) {
  const int32_t selector = IntArg(c, 0);
  const int32_t value = IntArg(c, 1);
  switch (selector) {
    case 1:
    case 2:
    case 3:
    case 5:
    case 6:
    case 7:
    case 8:
    case 12: SetChatEnv(selector, value); break;
    // The low three bits of the value are separate switches: 5 calls the refresh with true, false,
    // true.
    case 10: RefreshChatList((value & 1) != 0, (value & 2) != 0, (value & 4) != 0); break;
    default: break;
  }
  return 0;
}

uint64_t EnumDlChat(ScriptCall* c) {
  const char* label = GetDownloadedChat(IntArg(c, 0), nullptr);
  return label != nullptr ? TextResult(c, label) : 0;
}

uint64_t GetChatFlagByUnique(ScriptCall* c) { return IsChatSeen(IntArg(c, 0)) ? 1 : 0; }

uint64_t SetChatFlagByUnique(ScriptCall* c) {
  // The number goes on as given, with no label lookup, so SetChatSeen decides what happens to one
  // outside its range.
  SetChatSeen(IntArg(c, 0), IntArg(c, 1) != 0);
  ChatEvaluateTick(true);
  return 0;
}
}  // namespace

// Each id is an index into the script command table, so an id and its function have to stay
// paired.
void RegisterChatCommands() {
  script::RegisterCommand(337, Chat);
  script::RegisterCommand(338, GetChatFlag);
  script::RegisterCommand(339, SetChatFlag);
  script::RegisterCommand(371, GetChatTitle);
  script::RegisterCommand(526, GetChatInfo);
  script::RegisterCommand(649, GetChatEnvCommand);
  script::RegisterCommand(650, SetChatEnvCommand);
  script::RegisterCommand(760, EnumDlChat);
  script::RegisterCommand(761, GetChatFlagByUnique);
  script::RegisterCommand(762, SetChatFlagByUnique);
}
