// The hit resolution's presentation: damage numbers, party panels and hit
// sparks shown by the battle HUD and the unit system effects.
#pragma once

void InstallBattleHitPresentHooks();
