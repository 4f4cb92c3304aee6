// The poker mini-game as the engine core uses it; it comes with its issue.
#pragma once

// Poker set-up.
void PokerInit();
