/*
 * Answers not busy for every kind and reads neither pointer.
 */
#include "ui/text/window_waits.h"

bool WindowWaitBusy(uint64_t*, uint64_t*) { return false; }
