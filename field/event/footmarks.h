// Footmarks and footstep effects: registered characters leave footprints,
// dust, ripples, splashes and the like where their feet touch the ground,
// and play their footsteps, chosen by the ground they walk on.
// "TaskWorkFootMark" watches the height of each character's foot bones and,
// when a foot comes down or lifts off, spawns the ground's effects (effect
// objects of group 20000, which the map change releases) and, for a foot
// coming down, the footstep. A character's owner may play the footstep
// itself through a callback (the battle units do).
#pragma once
#include <cstdint>

#include "engine/math.h"
#include "engine/task.h"
#include "sound/game/footsteps.h"

constexpr int32_t kFootmarkCharas = 1024;
constexpr int32_t kFootmarkFeet = 8;
constexpr int32_t kFootmarkEffectGroup = 20000;
constexpr int32_t kFootmarkScriptSlots = 3;
constexpr int32_t kFootmarkNameSize = 64;

using FootmarkCallback = void (*)(const FootContact* record, uint64_t value);

struct FootRecord {
  int32_t boneId = 0, boneIndex = -1;
  Vec3 rest = {0, 0, 0};
  Vec3 previous = {0, 0, 0};
  float previousHeight = 0;
  int32_t effectParameter = 1;
  int32_t mirror = 0;
  float scale = 1.0f, threshold = 1.5f;
};

struct FootmarkEntry {
  uint64_t chara = 0;
  FootRecord feet[kFootmarkFeet];
  int32_t footCount = 0;
  FootmarkCallback callback = nullptr;
  uint64_t value = 0;
  // set_fs_se_fix_chara's label (empty: the ground's footstep). A label
  // and a callback take each other's place: the one set last plays.
  char label[48] = {};
};

struct Footmarks {
  FootmarkEntry entries[kFootmarkCharas];
  int32_t count = 0;
  TaskHandle task = 0;
  // The script slots' effect names: [slot][0 foot down, 1 lifting].
  char names[kFootmarkScriptSlots][2][kFootmarkNameSize] = {};
  // Cleared while the field effects are hidden.
  bool effectsVisible = true;
};
const Footmarks& GetFootmarks();

// InitFootmarkTable (start-up) is declared with the other start-ups.
// Enters the character (once; its footstep callback and fixed label
// cleared) and reads its feet; false for an invalid handle or a full table.
bool AddFootmarkChara(uint64_t chara);
void FootmarkCharaRemove(uint64_t chara);
void SetFootmarkChara(uint64_t chara, FootmarkCallback callback, uint64_t value);
void RemoveFootmarkChara(uint64_t chara);
bool IsFootmarkChara(uint64_t chara);
int32_t CountFootmarkCharas();
void ClearFootmarkEffects();
// Shows or hides (the hidden flag 0x20) every live field effect and those
// spawned from now on; start-up shows them.
void SetFootmarkEffectsVisible(bool on);
bool GetFootmarksEnabled();
// Every map change: the field effects go at once and every entry goes.
void ReleaseFieldEffects();
// Every field effect is released; `synchronous` waits until they are gone.
void ReleaseAllEffects(bool synchronous);
// One run of "TaskWorkFootMark".
void FootmarkFrame();
// The effect kind a footprint class spawns on a foot coming down (-1 none),
// and the kinds of a ground kind for an edge (0 down, 1 lifting; -1 none).
int32_t FootprintClassKind(int32_t footprintClass);
int32_t GroundKindEffect(int32_t groundKind, int32_t edge);
// The label a footstep of the entry's character plays at volume 100 in
// place of the ground's (null: the ground's): set_fs_se_fix_chara's label,
// else "SEL_KZ5_FS_PIYO" for the player while the field is controllable,
// character 3 leads the party and wears title 121.
const char* FixedFootstepLabel(const FootmarkEntry& entry);
// The contact's step flags: 2 (soft) while the character walks (movement
// class 3 at 0 or -1), else 1 (hard) while it runs (class 4), else 0.
uint32_t FootstepFlags(uint64_t chara);

// register_footmark (228), unregister_footmark (229),
// set_fs_effect_custom (486), set_fs_se_fix_chara (633),
// delete_footmark (634).
void RegisterFootmarkCommands();
