// Installs what the symbol encounters, the NPCs' ring-shot reactions and the
// ring shot's path test reach above the field map (start-up, once).
#pragma once

void InstallFieldEncounterHooks();
