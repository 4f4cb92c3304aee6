// The DREMA machine as the rest of the game reaches it: the runtime's
// set-up and programs, and the script handles of native addresses.
#pragma once
#include "script/drema/drema_commands.h"
#include "script/drema/drema_handles.h"
#include "script/drema/drema_runtime.h"
