// The battle effects' ports in the running game: units over battle/unit,
// effect objects over field/object, the camera over the battle camera, and
// the game's sound-effect pool; an arte's end told to the effect manager.
#pragma once

void InstallBattleEffectHooks();
