// The services the game state reads from the layers above it (scenario,
// skits, the battle and menu tables) and the Steamworks stand-in's state
// file, installed at start-up.
#pragma once
#include <string>
#include <vector>

void InstallGameStateHooks();
// Appends the name of every game-state hook not installed.
void AppendMissingGameStateHooks(std::vector<std::string>* missing);
