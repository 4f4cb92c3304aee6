// What the window commands share: the window or balloon named by an
// argument, the person id of a character, texts read inside the
// caller's memory, and the registration of the operation commands.
#pragma once
#include <cstdint>

#include "script/commands/command_access.h"
#include "ui/window/window_balloon.h"
#include "ui/window/window_base.h"

namespace ui::window {

// The window held under integer argument k, or null.
CWindowBase* WindowArg(const ScriptCall* c, int k);
CEmotionalBalloon* BalloonArg(const ScriptCall* c, int k);
// The person id of a character (0 for none).
int32_t PersonIdOf(uint64_t chara);
// A text at `address` ending inside the caller's memory, or null.
const char* TextAt(const ScriptCall* c, uint64_t address);

// The window operations, balloons, settings and results.
void RegisterWindowOperationCommands();

}  // namespace ui::window
