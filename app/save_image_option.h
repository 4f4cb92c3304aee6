// A test aid of the game program: "--save-image PATH" makes game-data
// start-up load the save image at PATH when there is one (a damaged one is
// refused with one log line and the game starts new) and then write the
// game's image back to PATH.
#pragma once
#include <string>

// The path given on the command line; empty: the aid is off.
void SetSaveImageOption(const std::string& path);
// Runs the aid when it is on (at the end of game-data start-up).
void RunSaveImageOption();
