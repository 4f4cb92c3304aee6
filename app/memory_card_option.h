// Test aids of the game program that drive the save and load menus' access
// machine as the menus would: "--memory-card save:N" saves the game to slot
// N after game-data start-up, "--memory-card load:N" loads slot N (and logs
// the slot list and the loaded play time); "--remote-fault STEP" makes that
// step of the remote storage stand-in fail (tempfile, flush, rename,
// folderflush, code, nohandle); "--accept-agreement" answers the end-user
// agreement; "--pause" sets the pause flag once the game runs.
#pragma once
#include <string>

// False for an option text it does not know.
bool SetMemoryCardOption(const std::string& option);
bool SetRemoteFaultOption(const std::string& step);
void SetAcceptAgreementOption();
void SetPauseOption();
// Runs the aids that are on (at the end of game-data start-up).
void RunMemoryCardOption();
