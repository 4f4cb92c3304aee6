// The hit resolution's presentation: damage numbers, party panels and hit
// sparks shown by the battle HUD and the unit system effects.
#pragma once

void InstallBattleHitPresentHooks();
// The hostile hit resolution's neighbours that app/ knows: the stage's
// weather for the damage formulas and the battle's damage-halving timer.
void InstallBattleHitRuleHooks();
