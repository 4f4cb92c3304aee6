/*
 * Polls system flag 3 and ignores both wait arguments.
 */
#include "menu/framework/menu_waits.h"

#include "engine/sysflag.h"

bool WaitSystemFlag3(uint64_t*, uint64_t*) { return GetSystemFlag(3); }
