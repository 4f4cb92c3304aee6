// A test aid of the game program: "--open-scene ID" opens menu scene ID
// once game data has started and the boot logos have gone.
#pragma once
#include <cstdint>
#include <string>

// False for a text that is not a number.
bool SetOpenSceneOption(const std::string& id);
// Opens the scene when the aid is on (at the end of game-data start-up).
void RunOpenSceneOption();
