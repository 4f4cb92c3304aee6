// Music selection: which label plays at each point of a battle, and the
// script requests for music. Six default labels (normal battle, boss
// battle, two victory pieces, after-battle, defeat) and six override labels
// in the same order that scripts set before a battle; an override applies to
// one battle, is frozen while it runs and goes back to "_DEFAULT" when the
// battle hands back to the field. Override values: "_DEFAULT" (use the
// default; for the after-battle slot, resume the field music the battle
// paused), "_NOMUSIC" (play nothing) and "_CONTINUE" (keep what is playing).
//
// Volumes in percent, fades in milliseconds. Work thread only.
#pragma once
#include <cstdint>

constexpr int32_t kMusicSelectionSlots = 6;
constexpr uint32_t kMusicLabelBytes = 64;

// Defaults and overrides as at start, battle lock and defeat flag clear.
void ResetMusicSelection();
// The battle flow's entry, situations 1 (battle begins) to 6 (back to the
// field); other values do nothing.
void SelectBattleMusic(int32_t situation, int32_t fade, int32_t variant, uint32_t flags);
void SetBattleMusicVolume(float volume, int32_t fade);

// The bodies of the script commands; each returns the command's result (1).
// set_encount_music_default: kinds 1-5 write defaults 0, 1, 2, 3 and 5.
int32_t SetEncountMusicDefault(int32_t kind, const char* label);
// set_encount_music: kinds 1, 2, 3 (victory, both slots), 5 and 6
// (after-battle) write the overrides; refused while a battle runs.
int32_t SetEncountMusic(int32_t kind, const char* label);
// music: "STOP" or "STOP MUSIC" stops, the playing label changes volume,
// any other label plays. The volume is taken at 95 percent.
int32_t MusicCommand(const char* label, float volume, int32_t fade, int32_t fadeIn);
// music_vol: the playing music's volume, at 95 percent.
int32_t MusicVolCommand(float volume, int32_t fade);

// The slots and flags as they stand (tests).
const char* GetDefaultMusicLabel(int32_t slot);
const char* GetOverrideMusicLabel(int32_t slot);
bool IsMusicBattleLocked();
bool IsMusicDefeat();
