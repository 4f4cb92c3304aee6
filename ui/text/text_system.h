// The message-window system as the engine core starts it; it comes with the
// window framework, until then start-up only calls it.
#pragma once

// Message-window defaults and the window system's tasks.
void InitWindowSystem();
