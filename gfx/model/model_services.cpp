/*
 * Keeps one shared party model record whose loadedMode holds the last mode requested while
 * initialised; a commit loads nothing and just reports whether that mode matches, and reset puts
 * it back to -1.
 */
#include "gfx/model/model_services.h"

namespace {
PartyModelSystem gPartyModels;
}

void InitAttachmentSystem() {}
void TermAttachmentSystem() {}

PartyModelSystem* GetPartyModelSystem() { return &gPartyModels; }
void InitPartyModelSystem() { gPartyModels.initialised = true; }
void TermPartyModelSystem() { gPartyModels.initialised = false; }
void ResetPartyModelSystem(PartyModelSystem* system) {
  if (system) system->loadedMode = -1;
}
void UpdatePartyModels(PartyModelSystem* system, int mode) {
  if (system && system->initialised) system->loadedMode = mode;
}
bool CommitPartyModelChanges(PartyModelSystem* system, int mode) { return system && system->loadedMode == mode; }
