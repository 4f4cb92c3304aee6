// The slash-trail sets behind the character objects' motion layers: one
// CLocusSLEx per layer, made, bound, ticked, attached to, drawn and freed
// through the models' hook table.
#pragma once
#include "gfx/model/motion_controller.h"

namespace BTL {

SlashTrailHooks MakeSlashTrailHooks();
// Installs them (app/ at start-up).
void InstallSlashTrailHooks();

}  // namespace BTL
