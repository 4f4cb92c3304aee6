// The poker mini-game as the rest of the game reaches it: the boot set-up,
// the start and end (minigame/poker/poker_session.h), the mini-game
// counters (minigame/poker/mini_game_values.h) and the script commands.
#pragma once
#include <cstdint>

#include "minigame/poker/mini_game_values.h"
#include "minigame/poker/poker_commands.h"
#include "minigame/poker/poker_session.h"

// Boot set-up, once from game-data start-up: the mini-game state cleared,
// the coin threshold at 99999999 and the save block "MG2Poker" registered.
void PokerInit();
