// The battle units' voices in the game: a unit's lines go to the unit
// root's voices (none from a vanishing unit), and the voices find the
// unit's voice set and parameter record, the voice streams' lengths, the
// audio language and the English banks' files.
#pragma once
#include <cstddef>
#include <cstdint>

namespace BTL {
class CBtlUnitChara;
}

// The unit says a voice kind at a priority (flags 0); nothing from a
// vanishing unit or outside a battle.
void PlayUnitVoice(BTL::CBtlUnitChara& unit, int32_t cue, int32_t priority);
void InstallUnitVoiceHooks();
// The victory's line: the unit says the voice kind at priority 3 with
// flags 3, and its cue label and display name come back for the subtitle
// (false: no unit or no cue, nothing said).
bool SayVictoryLine(int32_t unitId, int32_t voice, char* cue, size_t cueSize, char* name, size_t nameSize);
