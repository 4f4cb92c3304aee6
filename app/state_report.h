// The one line of the game's state logged after every save and every load,
// so that a run can compare what was saved with what came back:
//   state: map M at (x, z) heading h, money N, items ID:N ..., equipment
//   C=w/a/b/c/d ..., experience C=N ..., play time N
// (items held by id, equipment and experience of each party member by
// character id; "none" for an empty list).
#pragma once
#include <string>

class CGameData;

std::string GameStateLine(const char* map, float x, float z, float heading, const CGameData& data);
// After a save: where the player stands and the way it faces; after a
// load: the place the next map change puts the player at.
void ReportGameState(bool loaded);
