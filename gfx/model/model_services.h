// The model, character and party-model services that start-up, shutdown and
// the loading spinner call. The motion system and the character objects
// start in their own files; the rest keep only their start-up state here.
#pragma once
#include <cstdint>

#include "gfx/model/chara_model_tables.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/motion_library.h"

void InitAttachmentSystem();
void TermAttachmentSystem();

struct PartyModelSystem {
  bool initialised = false;
  int loadedMode = -1;
};
PartyModelSystem* GetPartyModelSystem();
void InitPartyModelSystem();
void TermPartyModelSystem();
void ResetPartyModelSystem(PartyModelSystem* system);
// Loads the party model sets of a mode / commits every member's change;
// true when the sets of that mode are loaded.
void UpdatePartyModels(PartyModelSystem* system, int mode);
bool CommitPartyModelChanges(PartyModelSystem* system, int mode);
