// The battle stage's calls into the map pool, the field camera and the
// effect objects, and its steps in the start-up and tear-down lists,
// installed at start-up; and the ground a battle's characters stand on.
#pragma once
#include "engine/math.h"

namespace BTL {
struct BtlStepHooks;
}

// Installs the hooks and the steps; the stage maps' grounds are drawn in the
// ground's group. StopBattleStageHooks releases every map model at once
// (the game threads have stopped).
void InstallBattleStageHooks(BTL::BtlStepHooks* steps);
void StopBattleStageHooks();
// The stage map under a point while a battle runs (its main map, else the
// blackout stage, whichever has ground there); 0 when none has.
uint64_t BattleStageMapAt(const Vec3& position);
