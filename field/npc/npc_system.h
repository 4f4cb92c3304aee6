// NPCs and navigation as the engine core uses them: the AI object pool.
#pragma once

// Resets the 1024-slot AI object pool.
void AiObjectPoolInit();
