// Footsteps and system sounds. A foot contact names a ground kind and a
// variant; the footstep table turns them into a label and a volume, and the
// step plays as a 3D sound on the next track of a ring of sixteen, so that
// overlapping steps do not cut each other. Menus play short system sounds
// by id through a table of id and label pairs that scripts fill, on the
// first free of three sound objects.
#pragma once
#include <cstddef>
#include <cstdint>

namespace KW {
class CSeTrack3D;
}

struct FootstepEntry {
  char label[48];
  float fieldVolume;   // percent
  float battleVolume;  // percent
};

// What a walker hands over when a foot touches the ground.
struct FootContact {
  uint16_t kind;  // 1..13; 0 plays nothing
  uint16_t variant;
  uint32_t flags;  // kFootContactSoft marks a soft step
  float position[3];
};
inline constexpr uint32_t kFootContactSoft = 2;

inline constexpr int32_t kFootstepKinds = 13;
inline constexpr int32_t kFootstepVariants = 5;
inline constexpr int32_t kFootstepTracks = 16;
// The label of an entry that plays nothing.
inline constexpr const char* kNoFootstepSe = "no setting se";

// ---- footsteps ----
void InitFootsteps();
void ResetFootstepTable();
// Kind 1..13, variant 0..4; false out of range. The label is cut to 47
// characters.
bool SetFootstepTemplateEntry(int32_t kind, int32_t variant, const char* label, float fieldVolume, float battleVolume);
bool SetFootstepEntry(int32_t kind, int32_t variant, const char* label, float fieldVolume, float battleVolume);
// Clamped to 0..100.
void SetFootstepVolume(float percent);
// Plays one step; with an override entry its label and field volume are
// used instead of the table's.
void PlayFootstepSe(const FootContact& contact, const FootstepEntry* override);

// The live entry (kind 1..13, variant 0..4), or null out of range.
const FootstepEntry* GetFootstepEntry(int32_t kind, int32_t variant);
float GetFootstepVolume();
int32_t GetFootstepRingIndex();
const KW::CSeTrack3D& GetFootstepTrack(int32_t index);

// ---- system sounds ----
// Allocates `count` entries (labels empty, ids 0) and resets the sound
// objects; false when the table cannot be had (nothing changes then).
bool InitMenuSe(int32_t count);
void TermMenuSe();
void UpdateMenuSe();
void SetMenuSeId(int32_t index, int32_t id);
// Into the first entry with the id (at most 47 characters); nothing for id
// 0 or an id not in the table.
void SetMenuSeLabel(int32_t id, const char* label);
void PlaySystemSe(int32_t id);

inline constexpr int32_t kMenuSeObjects = 5;
// Entries the menu table can hold at most.
inline constexpr int32_t kMenuSeMaxEntries = 4096;
int32_t GetMenuSeCount();
bool IsMenuSeObjectActive(int32_t object);
// The label the object plays ("" when idle).
const char* GetMenuSeObjectLabel(int32_t object);
