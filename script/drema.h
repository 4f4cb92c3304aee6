// The script engines as the engine core uses them. The DREMA machine and the
// CScript interpreter come with the script issue; until then start-up only
// marks the engine as set up.
#pragma once

// Sets up the script program and instance pools and the script task.
void DremaInit();
bool DremaIsInitialised();
