// A test aid of the game program beside the confirm aid: "--start-skit-at N"
// holds "ACTION_Start_Skit" for the skit system from work frame N (counted
// from the end of game-data start-up) until a skit starts, so that a
// headless run can start the offered skit as a player would; once that
// skit is over it logs the control lock (flag 11) and the skit flag (21).
#pragma once
#include <cstdint>

// False for a frame below 1.
bool SetSkitAidOption(int32_t frame);
// At the end of game-data start-up: puts the aid between the skit system
// and the input layer and starts its task, when the option is on.
void RunSkitAid();
