// A test aid of the game program beside the confirm aid: "--run-script NAME"
// runs "script/NAME.so" a tick a frame through the command table once game
// data has started and the boot logos have gone (as the demo conversation
// runs its script), and logs each native command the script calls with its
// arguments and result ("run script NAME: get_mg2_param(1) -> 100"; a call
// repeating the line logged last is not logged again, so that a waiting loop
// logs its test once), so that a headless run can drive a feature from a
// script and check what it answered.
#pragma once
#include <string>

// False for an empty name or one that would leave the "script/" folder.
bool SetRunScriptOption(const std::string& name);
// At the end of game-data start-up: starts the aid's task when the option
// is on.
void RunScriptAid();
