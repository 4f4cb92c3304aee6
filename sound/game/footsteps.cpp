/*
 * Turns a foot contact's ground kind and variant into a sound label and volume, and plays it on a
 * ring of 3D tracks. One shared state holds two tables: a template filled from constants, and a
 * live one that playback reads. The setters write to one or the other, so a template change is
 * heard only after a reset has copied it over the live table. Outside battle the global footstep
 * volume scales the result as well.
 */
#include "sound/game/footsteps.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "engine/sysflag.h"
#include "sound/game/se_track.h"

namespace {

struct TemplateRow {
  const char* label;
  float volume;  // field and battle alike
};

constexpr const char* kNone = kNoFootstepSe;

// Kind 1..13 by variant 0..4.
constexpr TemplateRow kTemplate[kFootstepKinds][kFootstepVariants] = {
    {{"SEL_KZ5_FS_WOOD_HARD_01", 100},
     {"SEL_KZ5_FS_WOOD_HARD_02", 110},
     {"SEL_KZ5_FS_WOOD_THIN_01", 110},
     {kNone, 100},
     {kNone, 100}},
    {{"SEL_KZ5_FS_SOIL_HARD_02", 100},
     {"SEL_KZ5_FS_SOIL_HARD_01", 100},
     {"SEL_KZ5_FS_SOIL_SOFT_02", 100},
     {"SEL_KZ5_FS_SOIL_MIRE_01", 100},
     {kNone, 100}},
    {{"SEL_KZ5_FS_SAND_HARD_01", 97},
     {"SEL_KZ5_FS_SAND_DESERT_02", 95},
     {"SEL_KZ5_FS_SAND_SEA_01", 100},
     {kNone, 100},
     {kNone, 100}},
    {{"SEL_KZ5_FS_STONE_PAVEMENT_02", 100},
     {"SEL_KZ5_FS_STONE_PAVEMENT_03", 100},
     {"SEL_KZ5_FS_STONE_PEBBLES_01", 100},
     {"SEL_KZ5_FS_STONE_PEBBLES_03", 85},
     {kNone, 100}},
    {{"SEL_KZ5_FS_GRASS_LAWN_01", 100},
     {"SEL_KZ5_FS_GRASS_LAWN_02", 100},
     {"SEL_KZ5_FS_GRASS_UNDERKNEE_01", 90},
     {"SEL_KZ5_FS_GRASS_LEAF_02", 90},
     {kNone, 100}},
    {{"SEL_KZ5_FS_WATER_PUDDLE_01", 95},
     {"SEL_KZ5_FS_WATER_PUDDLE_02", 95},
     {"SEL_KZ5_FS_WATER_OVERHIP_01", 95},
     {"SEL_KZ5_FS_WATER_OVERHIP_03", 97},
     {kNone, 100}},
    {{"SEL_KZ5_FS_SNOW_HARD_01", 90},
     {"SEL_KZ5_FS_SNOW_HARD_02", 100},
     {"SEL_KZ5_FS_SNOW_DAMP_03", 85},
     {kNone, 100},
     {kNone, 100}},
    {{"SEL_KZ5_FS_CLOTH_SOILCARPET_02", 95},
     {"SEL_KZ5_FS_CLOTH_STONERUG_01", 100},
     {"SEL_KZ5_FS_CLOTH_STONECARPET_01", 100},
     {"SEL_KZ5_FS_CLOTH_STONERUG_01", 100},
     {"SEL_KZ5_FS_CLOTH_STONECARPET_01", 100}},
    {{"SEL_KZ5_FS_METAL_THIN_01", 100},
     {"SEL_KZ5_FS_METAL_THICK_01", 100},
     {"SEL_KZ5_FS_METAL_THICK_02", 100},
     {"SEL_KZ5_FS_METAL_THIN_03", 100},
     {kNone, 100}},
    {{"SEL_KZ5_FS_ICE_THICK_01", 100},
     {"SEL_KZ5_FS_ICE_THICK_02", 90},
     {"SEL_KZ5_FS_ICE_THIN_01", 100},
     {kNone, 100},
     {kNone, 100}},
    {{"SEL_KZ5_FS_LADDER_METAL_01", 100},
     {"SEL_KZ5_FS_LADDER_METAL_02", 100},
     {"SEL_KZ5_FS_LADDER_WOOD_01", 100},
     {"SEL_KZ5_FS_LADDER_WOOD_01", 100},
     {kNone, 100}},
    {{kNone, 100}, {kNone, 100}, {kNone, 100}, {kNone, 100}, {kNone, 100}},
    {{kNone, 100}, {kNone, 100}, {kNone, 100}, {kNone, 100}, {kNone, 100}},
};

constexpr int32_t kEntries = kFootstepKinds * kFootstepVariants;

// index names the track the next step takes, and scale is a percentage from 0 to 100.
struct FootstepState {
  FootstepEntry templ[kEntries];
  FootstepEntry live[kEntries];
  KW::CSeTrack3D ring[kFootstepTracks];
  int32_t index = 0;
  float scale = 100.0f;

  FootstepState() {
    for (int32_t k = 0; k < kFootstepKinds; ++k)
      for (int32_t v = 0; v < kFootstepVariants; ++v) {
        // k counts from 0 here, while EntryIndex takes kinds from 1; both must give the same
        // element.
        FootstepEntry& e = templ[k * kFootstepVariants + v];
        std::snprintf(e.label, sizeof e.label, "%s", kTemplate[k][v].label);
        e.fieldVolume = e.battleVolume = kTemplate[k][v].volume;
      }
    std::memcpy(live, templ, sizeof live);
  }
};

// Built on the first call, so the tables are filled before anyone can read them.
FootstepState& Footsteps() {
  static FootstepState state;
  return state;
}

// The element of (kind, variant), or -1 out of range.
int32_t EntryIndex(int32_t kind, int32_t variant) {
  // Kinds count from 1 and variants from 0: with five variants, kind 3 variant 2 is element (3 -
  // 1) * 5 + 2 = 12.
  if (kind < 1 || kind > kFootstepKinds || variant < 0 || variant >= kFootstepVariants) return -1;
  return (kind - 1) * kFootstepVariants + variant;
}

// Out of range leaves the table untouched. A null label is stored as an empty one, an overlong
// label is cut to fit, and volumes are kept as given, so values above 100 are possible.
bool WriteEntry(FootstepEntry* table, int32_t kind, int32_t variant, const char* label, float field, float battle) {
  const int32_t i = EntryIndex(kind, variant);
  if (i < 0) return false;
  std::snprintf(table[i].label, sizeof table[i].label, "%s", label ? label : "");
  table[i].fieldVolume = field;
  table[i].battleVolume = battle;
  return true;
}

}  // namespace

// Template edits and the footstep volume survive this; the live table, the ring position and the
// tracks start over.
void InitFootsteps() {
  FootstepState& s = Footsteps();
  ResetFootstepTable();
  s.index = 0;
  for (auto& track : s.ring) track.Reset();
}

void ResetFootstepTable() {
  FootstepState& s = Footsteps();
  std::memcpy(s.live, s.templ, sizeof s.live);
}

bool SetFootstepTemplateEntry(int32_t kind, int32_t variant, const char* label, float fieldVolume, float battleVolume) {
  return WriteEntry(Footsteps().templ, kind, variant, label, fieldVolume, battleVolume);
}

bool SetFootstepEntry(int32_t kind, int32_t variant, const char* label, float fieldVolume, float battleVolume) {
  return WriteEntry(Footsteps().live, kind, variant, label, fieldVolume, battleVolume);
}

void SetFootstepVolume(float percent) { Footsteps().scale = std::clamp(percent, 0.0f, 100.0f); }

void PlayFootstepSe(const FootContact& contact, const FootstepEntry* override) {
  // Applies to an override too: a contact without a valid kind plays nothing.
  if (contact.kind == 0 || contact.kind > kFootstepKinds || contact.variant >= kFootstepVariants) return;
  FootstepState& s = Footsteps();
  KW::CSeTrack3D& track = s.ring[s.index];
  // Once the ring has gone round, this is the track started longest ago, so a new step cuts off
  // the oldest one.
  track.Stop(0);
  track.SetPosition(contact.position);

  const bool soft = (contact.flags & kFootContactSoft) != 0;
  const bool battle = GetSystemFlag(kFlagBattle);
  float base = soft ? 95.0f : 100.0f;
  const int32_t pitch = soft ? -180 : 0;
  // With the footstep volume at 40, a soft step in the field has the base 40 * 95 / 100 = 38; in
  // battle it stays 95.
  if (!battle) base = s.scale * base / 100.0f;

  const char* label;
  float volume;
  if (override != nullptr) {
    label = override->label;
    // An override's fieldVolume counts in battle as well.
    volume = base * override->fieldVolume / 100.0f;
  } else {
    const FootstepEntry& e = s.live[EntryIndex(contact.kind, contact.variant)];
    label = e.label;
    // The product is not capped here: a normal field step at scale 100 on an entry of 110 gives
    // 110.
    volume = base * (battle ? e.battleVolume : e.fieldVolume) / 100.0f;
  }
  // The ring moves on only when the sound started, so a failed step leaves its track to the next
  // one.
  if (track.Play(label, volume, pitch, 0)) s.index = (s.index + 1) % kFootstepTracks;
}

// Points into the live table, so later sets and resets change what the caller sees.
const FootstepEntry* GetFootstepEntry(int32_t kind, int32_t variant) {
  const int32_t i = EntryIndex(kind, variant);
  return i < 0 ? nullptr : &Footsteps().live[i];
}

float GetFootstepVolume() { return Footsteps().scale; }
int32_t GetFootstepRingIndex() { return Footsteps().index; }
const KW::CSeTrack3D& GetFootstepTrack(int32_t index) {
  // An index outside the ring is pulled to the nearest track: -1 gives track 0.
  return Footsteps().ring[std::clamp(index, 0, kFootstepTracks - 1)];
}
