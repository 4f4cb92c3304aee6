/*
 * Start-up can call this at no cost, since the body is empty.
 */
#include "ui/text/text_system.h"

void InitWindowSystem() {}
