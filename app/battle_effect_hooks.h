// The battle effects' ports in the running game: units over battle/unit,
// effect objects over field/object, the camera over the battle camera, and
// the game's sound-effect pool; an arte's end told to the effect manager.
#pragma once
#include <cstdint>

#include "base/bytes.h"

void InstallBattleEffectHooks();

// The packed data of the first row of the attachment set, for the model
// name, whose name ends in the suffix (a weapon's arrow or spear gadget);
// empty when none does.
base::ByteView FindWeaponGadget(int32_t attachSet, const char* model, const char* suffix);
