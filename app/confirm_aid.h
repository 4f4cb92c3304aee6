// A test aid of the game program: "--confirm-every N" presses Confirm for
// the message windows every N work frames once game data has started and
// the talk hold (talk_hold.h) is over (the press in one frame, its release in
// the next), so that a headless run can answer the windows a player would.
// Before the player's consent on the title, and while the title's consent
// stage runs, a due press waits until the stage's window is shown, so that
// each press answers one document.
#pragma once
#include <cstdint>

// False for a count below 2 (a press and its release need two frames).
bool SetConfirmAidOption(int32_t frames);
// At the end of game-data start-up: puts the aid between the windows and
// the input layer and starts its task, when the option is on.
void RunConfirmAid();
