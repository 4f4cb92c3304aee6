/*
 * Passes the memory-statistics refresh straight on to the memory module.
 */
#include "engine/csys.h"

#include "engine/memory.h"

void KW::CSys::UpdateMemoryStats() { MemUpdateStats(); }
