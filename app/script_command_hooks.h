// The script engines' hooks into the owners above them: the battle script
// runners' heap, end-of-event command and current-script pointer, and the
// game-side commands' game state, renderer, field, event, NPC, window,
// battle, mini-game and input services.
#pragma once

void InstallScriptCommandHooks();
