// The model, character and party-model services that start-up, shutdown and
// the loading spinner call. The model issues bring them with their own
// folder; until then these keep only their start-up state.
#pragma once
#include <cstdint>

void InitCharaDataTables();
void InitMotionSystem();
void InitCharaSystem();
// The model-enabled characters with flag bit 22 (A) or 23 (B) counted by the
// last character update; none until the character objects come.
int32_t GetCharaCountA();
int32_t GetCharaCountB();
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
