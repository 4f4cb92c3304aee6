// The mini-game script commands: "get_mg2_param" (484) and "set_mg2_param"
// (485), a selector in the first argument and a value in the second.
#pragma once
#include <cstdint>

struct ScriptCall;

// get_mg2_param: 1 coins, 2 the maximum 99999999, 3 the room left below it,
// 4 the coin threshold, 1001 match flag, 1002 hand limit, 1003 coin target,
// 1004 the mini-game result word; 0 for any other selector.
uint64_t GetMg2Param(ScriptCall* call);
// set_mg2_param: 1 coins, 4 the coin threshold, 1001 match flag (and the
// coins it restores), 1002 hand limit, 1003 coin target; others nothing.
uint64_t SetMg2Param(ScriptCall* call);
void RegisterPokerCommands();
