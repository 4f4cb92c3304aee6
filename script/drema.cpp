/*
 * Holds a single flag that set-up raises and nothing lowers.
 */
#include "script/drema.h"

namespace {
bool gInitialised = false;
}

void DremaInit() { gInitialised = true; }
bool DremaIsInitialised() { return gInitialised; }
