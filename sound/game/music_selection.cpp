// Music selection: battle music by situation, defaults and overrides, and
// the script music requests.
#include "sound/game/music_selection.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "engine/sysflag.h"
#include "sound/game/music.h"
#include "sound/game/script_se.h"

namespace {

// Decides which label the music player gets at each step of a battle and turns script requests
// into player calls. ResetMusicSelection fills the default and override slots; scripts then write
// overrides until situation 1 sets the battle lock. Situations 2 to 5 play or stop pieces on music
// index 1, and situation 6 hands back to index 0, clears the overrides and lifts the lock. The
// three marker strings are compared exactly and steer this flow.
constexpr const char* kDefault = "_DEFAULT";
constexpr const char* kNoMusic = "_NOMUSIC";
constexpr const char* kContinue = "_CONTINUE";

// Slot 4 holds the marker itself: no setter writes that default, and situation 6 handles the
// after-battle override without looking a default up.
constexpr const char* kStartDefaults[kMusicSelectionSlots] = {
    "MUS_B01_NOR_CAP1", "MUS_B09_BOS_LLBT", "MUS_B17_WIN01", "MUS_B17_WIN02", kDefault, "MUS_B18_LOSE",
};

// The slots are empty strings until ResetMusicSelection runs, and an empty override does not count
// as "_DEFAULT".
struct MusicSelection {
  char defaults[kMusicSelectionSlots][kMusicLabelBytes] = {};
  char overrides[kMusicSelectionSlots][kMusicLabelBytes] = {};
  bool battleLock = false;
  bool defeat = false;
} gSel;

// The previous content is cleared; a label longer than the slot is cut so
// that the slot always ends in a terminator.
void Put(char* slot, const char* label) {
  std::memset(slot, 0, kMusicLabelBytes);
  if (label) std::snprintf(slot, kMusicLabelBytes, "%s", label);
}

bool Is(const char* slot, const char* value) { return std::strcmp(slot, value) == 0; }

// The override's label, or the default's when the override is "_DEFAULT".
const char* LabelOf(int32_t k) { return Is(gSel.overrides[k], kDefault) ? gSel.defaults[k] : gSel.overrides[k]; }

void StopIfPlaying(int32_t fade) {
  if (IsMusicPlaying()) StopMusic(fade);
}

void PlaySlot(int32_t k) { PlayMusic(LabelOf(k), 0, 100.0f); }

// True when situations 2 and 4 must start nothing: either the current piece goes on or silence is
// wanted.
bool KeepsOrSilent(int32_t k) { return Is(gSel.overrides[k], kContinue) || Is(gSel.overrides[k], kNoMusic); }

void BattleBegins(int32_t fade, int32_t variant) {
  SuspendSeRequests(1000);
  gSel.battleLock = true;
  gSel.defeat = false;
  // Carrying moves the field piece to index 1 still playing and leaves index 0 empty, so there is
  // no paused field music to return to.
  if (Is(gSel.overrides[variant != 0 ? 1 : 0], kContinue)) {
    SelectMusicSlot(1, true);
    return;
  }
  // The field piece is worth pausing only if the after-battle slot will resume it. With any other
  // override it is stopped here, and the switch below then finds nothing to pause.
  if (IsMusicPlaying() && !Is(gSel.overrides[4], kDefault)) StopMusic(fade);
  SelectMusicSlot(1, false);
}

void BackToTheField(int32_t fade) {
  if (gSel.defeat) {
    if (Is(gSel.overrides[5], kNoMusic))
      StopMusic(1000);
    else
      PlaySlot(5);
    SelectMusicSlot(0, true);
  } else {
    // Points into the override slot itself, so it must be used before the loop below resets the
    // slots.
    const char* after = gSel.overrides[4];
    if (Is(after, kContinue)) {
      SelectMusicSlot(0, true);
    } else if (Is(after, kNoMusic)) {
      SelectMusicSlot(0, false);
    } else if (Is(after, kDefault)) {
      // SelectMusicSlot returns early when index 0 is already current, so a piece paused there is
      // resumed here.
      if (IsMusicPaused()) ResumeMusic();
      SelectMusicSlot(0, false);
    } else {
      // The after-battle piece carries over to the field index; leaving the
      // battle index without carry would stop it as soon as it started.
      PlayMusic(after, fade, 100.0f);
      SelectMusicSlot(0, true);
    }
  }
  ScheduleSeRequestRestart(2000);
  for (int32_t k : {0, 1, 4, 2, 3, 5}) Put(gSel.overrides[k], kDefault);
  gSel.battleLock = false;
  gSel.defeat = false;
}

// Whether a fade is below a floor, compared as the unsigned value the
// script passed (a negative fade is a large one and stays).
int32_t RaiseFade(int32_t fade, uint32_t floor) { return uint32_t(fade) < floor ? int32_t(floor) : fade; }

}  // namespace

void ResetMusicSelection() {
  for (int32_t k = 0; k < kMusicSelectionSlots; ++k) {
    Put(gSel.defaults[k], kStartDefaults[k]);
    Put(gSel.overrides[k], kDefault);
  }
  gSel.battleLock = false;
  gSel.defeat = false;
}

void SelectBattleMusic(int32_t situation, int32_t fade, int32_t variant, uint32_t flags) {
  // Set before the switch so that situation 3 already sees it: a defeat stops the battle music
  // even when the victory override is "_CONTINUE".
  if (gSel.battleLock && situation == 3 && (flags & 1u) != 0) gSel.defeat = true;
  switch (situation) {
    case 1: BattleBegins(fade, variant); break;
    case 2: {
      const int32_t k = variant != 0 ? 1 : 0;
      if (!KeepsOrSilent(k)) PlaySlot(k);
      break;
    }
    case 3:
      if (gSel.defeat || !Is(gSel.overrides[2], kContinue)) StopIfPlaying(fade);
      break;
    case 4: {
      if (gSel.defeat) break;
      // Variant 0 gives slot 2 and 1 gives slot 3; any other value, such as 7, falls back to slot
      // 2.
      const int32_t k = 2 + (variant == 0 || variant == 1 ? variant : 0);
      if (!KeepsOrSilent(k)) PlaySlot(k);
      break;
    }
    case 5:
      // With "_CONTINUE" the victory piece keeps playing so that situation 6 can carry it to the
      // field index.
      if (gSel.defeat || Is(gSel.overrides[4], kContinue)) break;
      StopIfPlaying(fade);
      break;
    case 6: BackToTheField(fade); break;
    default: break;
  }
}

void SetBattleMusicVolume(float volume, int32_t fade) {
  if (IsMusicPlaying()) SetMusicVolume(volume, fade);
}

int32_t SetEncountMusicDefault(int32_t kind, const char* label) {
  // Indexed by kind; kind 5 skips to slot 5, the defeat piece. Defaults stay writable during a
  // battle and count from the next time a slot is played.
  static constexpr int32_t kSlot[] = {-1, 0, 1, 2, 3, 5};
  if (kind >= 1 && kind <= 5) Put(gSel.defaults[kSlot[kind]], label);
  return 1;
}

int32_t SetEncountMusic(int32_t kind, const char* label) {
  // A refused request still returns 1, so the result does not tell the script whether the label
  // was stored.
  if (gSel.battleLock) return 1;
  switch (kind) {
    case 1: Put(gSel.overrides[0], label); break;
    case 2: Put(gSel.overrides[1], label); break;
    case 3:
      Put(gSel.overrides[2], label);
      Put(gSel.overrides[3], label);
      break;
    case 5: Put(gSel.overrides[5], label); break;
    case 6: Put(gSel.overrides[4], label); break;
    default: break;
  }
  return 1;
}

int32_t MusicCommand(const char* label, float volume, int32_t fade, int32_t fadeIn) {
  if (label == nullptr) return 1;
  const float v = volume * 95.0f / 100.0f;
  if (std::strcmp(label, "STOP MUSIC") == 0 || std::strcmp(label, "STOP") == 0) {
    StopMusic(GetSystemFlag(kFlagEventSkippable) ? 0 : fade);
  } else if (IsMusicLabel(label)) {
    // The piece is not restarted. Asking for 40 gives 38, and a fade of 100 is raised to 500; an
    // unchanged volume starts no fade.
    if (v != GetMusicVolume()) SetMusicVolume(v, RaiseFade(fade, 500));
  } else if (fadeIn != 0) {
    // Here fadeIn is only a switch: fade times both the old piece's stop and the new one's start.
    // Otherwise fade times the start alone.
    PlayMusicFade(label, fade, v);
  } else {
    PlayMusic(label, fade, v);
  }
  return 1;
}

int32_t MusicVolCommand(float volume, int32_t fade) {
  // Without music GetMusicVolume returns 0, which would pass for a real volume in the comparison
  // below.
  if (!IsMusicPlaying()) return 1;
  const float v = volume * 95.0f / 100.0f;
  if (v != GetMusicVolume()) SetMusicVolume(v, RaiseFade(fade, 300));
  return 1;
}

const char* GetDefaultMusicLabel(int32_t slot) {
  return slot >= 0 && slot < kMusicSelectionSlots ? gSel.defaults[slot] : "";
}
const char* GetOverrideMusicLabel(int32_t slot) {
  return slot >= 0 && slot < kMusicSelectionSlots ? gSel.overrides[slot] : "";
}
bool IsMusicBattleLocked() { return gSel.battleLock; }
bool IsMusicDefeat() { return gSel.defeat; }
