#include "minigame/poker/poker_commands.h"

#include "minigame/poker/mini_game_values.h"
#include "minigame/poker/poker_session.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"

using script::commands::IntArg;
using script::commands::IntResult;

uint64_t GetMg2Param(ScriptCall* call) {
  switch (IntArg(call, 0)) {
    case 1: return IntResult(GetMiniGameValue(kMiniGameCoins));
    case 2: return IntResult(kMiniGameValueMax);
    case 3: return IntResult(kMiniGameValueMax - GetMiniGameValue(kMiniGameCoins));
    case 4: return IntResult(GetMiniGameValue(kMiniGameCoinThreshold));
    case 1001: return IntResult(PokerGetParam(7));
    case 1002: return IntResult(PokerGetParam(8));
    case 1003: return IntResult(PokerGetParam(9));
    case 1004: return IntResult(GetMiniGameResult());
    default: return 0;
  }
}

uint64_t SetMg2Param(ScriptCall* call) {
  const int32_t value = IntArg(call, 1);
  switch (IntArg(call, 0)) {
    case 1: SetMiniGameValue(kMiniGameCoins, value); break;
    case 4: SetMiniGameValue(kMiniGameCoinThreshold, value); break;
    case 1001: PokerSetParam(7, value); break;
    case 1002: PokerSetParam(8, value); break;
    case 1003: PokerSetParam(9, value); break;
    default: break;
  }
  return 0;
}

void RegisterPokerCommands() {
  script::RegisterCommand(484, GetMg2Param);
  script::RegisterCommand(485, SetMg2Param);
}
