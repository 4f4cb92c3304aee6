/*
 * Connects the battle units to the voice player through tables of callbacks. Each callback looks
 * up the unit or the voice object when it is called, so neither has to exist at install time, and
 * a missing one gives a null, a zero or no action. Cue numbers become labels through BuildCueName,
 * and the labels are then played or measured.
 */
#include "app/unit_voice_hooks.h"

#include <cstdio>
#include <string>

#include "battle/unit/states/hit_down_common.h"
#include "battle/unit/unit_chara.h"
#include "battle/unit/unit_registry.h"
#include "battle/unit/unit_root.h"
#include "battle/unit/unit_voice.h"
#include "engine/file/file_system.h"
#include "engine/file/load_file.h"
#include "engine/file/sim_file.h"
#include "game/state/pc_status.h"
#include "sound/game/voice_pack.h"
#include "ui/text/text_language.h"

void PlayUnitVoice(BTL::CBtlUnitChara& unit, int32_t cue, int32_t priority) {
  if (BTL::CBtlUnitVoice* v = BTL::GetUnitVoice(); v && !unit.IsVanishing())
    v->PlayVoice(unit.GetUnitId(), cue, int16_t(priority), 0);
}

// True means that both buffers are filled, not that a voice is heard: a vanishing unit or a failed
// PlayLabel still yields the text. On false the buffers are left untouched.
bool SayVictoryLine(int32_t unitId, int32_t voice, char* cue, size_t cueSize, char* name, size_t nameSize) {
  const BTL::CBtlUnitChara* u = BTL::GetUnitCharaById(unitId);
  BTL::CBtlUnitVoice* v = BTL::GetUnitVoice();
  if (!u || !v) return false;
  const std::string label = v->BuildCueName(unitId, voice);
  if (label.empty()) return false;
  if (!u->IsVanishing() && v->PlayLabel(unitId, label.c_str(), 3, 3))
    DebugPrintf("battle: unit %d says %s\n", unitId, label.c_str());
  const std::string speaker = u->GetStatus() ? u->GetStatus()->GetDisplayName() : std::string();
  // Cuts a long label to fit: a cueSize of 8 keeps 7 characters and the terminator.
  std::snprintf(cue, cueSize, "%s", label.c_str());
  std::snprintf(name, nameSize, "%s", speaker.c_str());
  return true;
}

void InstallUnitVoiceHooks() {
  // Starts from the current hooks so that the others in the table survive the set below.
  BTL::UnitCharaHooks c = BTL::GetUnitCharaHooks();
  c.playVoice = [](BTL::CBtlUnitChara* unit, int32_t cue, int32_t priority) {
    if (unit) PlayUnitVoice(*unit, cue, priority);
  };
  BTL::SetUnitCharaHooks(c);

  BTL::UnitVoiceHooks v;
  v.voiceSetName = [](int32_t unitId) -> const char* {
    const BTL::CBtlUnitChara* u = BTL::GetUnitCharaById(unitId);
    return u ? u->GetVoiceSetName() : nullptr;
  };
  v.paramRecord = [](int32_t unitId) -> const uint8_t* {
    const BTL::CBtlUnitChara* u = BTL::GetUnitCharaById(unitId);
    return u ? u->GetParamRecord() : nullptr;
  };
  v.voiceLength = GetVoiceLength;
  v.audioLanguage = [] { return int32_t(GetAudioLanguage()); };
  v.fileExists = [](const char* path) {
    // Existence is tested by opening for reading; a negative result means no file, and an opened
    // one must be closed again.
    const int64_t d = SimFileOpen(path, VX::File::kAccessRead, VX::File::kOpenExisting, 4, 0);
    if (d < 0) return false;
    SimFileClose(int32_t(d));
    return true;
  };
  BTL::SetUnitVoiceHooks(v);

  // The hit and down states: a hit cuts a lesser line short, and a boss's
  // finishing pause lasts as long as its death cue.
  BTL::HitDownVoiceHooks h;
  h.stopBelow = [](BTL::CBtlUnitChara* unit, int32_t priority) {
    BTL::CBtlUnitVoice* voice = BTL::GetUnitVoice();
    if (!unit || !voice) return;
    // Strictly lower: a priority of 3 stops a line of 2 but leaves another 3 playing.
    if (voice->GetPriority(unit->GetUnitId()) < priority) voice->Stop(unit->GetUnitId());
  };
  h.cueFrames = [](BTL::CBtlUnitChara* unit, int32_t cue) {
    const BTL::CBtlUnitVoice* voice = BTL::GetUnitVoice();
    // Without a unit or voice object the label stays empty, which gives a length of 0.
    const std::string label = unit && voice ? voice->BuildCueName(unit->GetUnitId(), cue) : std::string();
    return label.empty() ? 0 : int32_t(GetVoiceLength(label.c_str()));
  };
  BTL::SetHitDownVoiceHooks(h);
}
