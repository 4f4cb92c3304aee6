// The sound theater's data and playback: the list "menu/SoundTheater.dat"
// (an FPS4 pack of a packed "KZRSTDF" list image and a "KZRSTRD" string
// table), loaded while the theater scene is open and released when it
// closes; the counts, values and texts of its titles, entries and tracks;
// which entries and tracks the player may hear; starting, stopping, pausing
// and resuming a track on the music slot or the voice of key 0; and the
// 544-byte "SoundTheater" save block that holds the player's program.
//
// The list image is little-endian. Every section, list position and string
// offset is checked against the image when it is loaded: an image that does
// not fit is not loaded (like a wrong magic) and is named once with the
// reason. Every query answers "not loaded" (0, null, false or the value
// named) until a load has completed, and 0 or null for an index out of range.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/result.h"

struct SaveBlockEntry;

// The save block's 544 bytes: 128 program positions, then two 128-bit
// flag sets.
inline constexpr uint32_t kSoundTheaterBlockSize = 544;
inline constexpr uint32_t kSoundTheaterSetA = 512, kSoundTheaterSetB = 528;
// The program's positions (SoundTheaterGetCount kind 7).
inline constexpr uint32_t kSoundTheaterPositions = 99;
// The list image's magic and version and the record sizes.
inline constexpr char kSoundTheaterMagic[8] = {'K', 'Z', 'R', 'S', 'T', 'D', 'F', 0};
inline constexpr uint32_t kSoundTheaterVersion = 10000;
inline constexpr uint32_t kSoundTheaterHeaderSize = 80, kSoundTheaterTitleSize = 64, kSoundTheaterEntrySize = 112,
                          kSoundTheaterTrackSize = 64, kSoundTheaterConditionSize = 8;
inline constexpr const char kSoundTheaterPath[] = "menu/SoundTheater.dat";

// What the list's conditions read of the game, installed by app/: the
// story-progress value and one game-progress flag bit. Without them the
// progress is 0 and every bit is clear.
struct SoundTheaterHooks {
  int32_t (*storyValue)() = nullptr;
  bool (*gameFlagBit)(int32_t bit) = nullptr;
};
void SetSoundTheaterHooks(const SoundTheaterHooks& hooks);

// The game-sound services playback goes through: the music slot and the
// voice of key 0. A member left null is the game sound's own (tests record
// the calls through their own).
struct SoundTheaterSound {
  bool (*playMusic)(const char* label, int32_t fadeIn, float volume) = nullptr;
  bool (*playMusicFade)(const char* label, int32_t fade, float volume) = nullptr;
  void (*stopMusic)(int32_t fade) = nullptr;
  void (*stopAllMusic)(int32_t fade) = nullptr;
  void (*pauseMusic)() = nullptr;
  void (*resumeMusic)() = nullptr;
  bool (*setMusicVolume)(float volume, int32_t fade) = nullptr;
  bool (*isMusicPlaying)() = nullptr;
  bool (*isMusicLabel)(const char* label) = nullptr;
  bool (*isMusicPaused)() = nullptr;
  bool (*changeVoicePack)(int32_t slot, int32_t pack, int32_t capacity, const char* root) = nullptr;
  bool (*playVoice)(uint32_t key, const char* label, uint32_t flags) = nullptr;
  bool (*stopVoice)(uint32_t key) = nullptr;
  void (*stopAllVoices)() = nullptr;
  bool (*isVoicePlaying)(uint32_t key) = nullptr;
  bool (*isVoiceKeyInUse)(uint32_t key) = nullptr;
};
void SetSoundTheaterSound(const SoundTheaterSound& sound);

// ---- life cycle ----------------------------------------------------------------------
// Game-data start-up: forgets the list, clears the save block and registers
// it as "SoundTheater" (544 bytes) with its callback.
void SoundTheaterInit();
void SoundTheaterNop();
// System shutdown: as SoundTheaterUnload.
void SoundTheaterTerm();
// Starts loading the list; false when a load is already under way or held.
bool SoundTheaterLoad(bool wait = false);
// The file handle's completion.
void SoundTheaterOnLoaded(uint64_t handle);
// The list is bound and its file handle is idle.
bool SoundTheaterIsReady();
bool SoundTheaterIsBusy();
void SoundTheaterUnload();
// Binds a list pack held in memory (the file's bytes), as the completion of
// a load does; the reason when it is refused. Tests and fuzzing.
base::Status SoundTheaterLoadPack(const uint8_t* pack, size_t size);
// The reason the last load was refused ("" after a good one).
const std::string& SoundTheaterLastError();

// The save block: the bytes, and its callback (op 0 clears the block, 1
// copies at most the stored size from the image and clears the rest, 2
// copies the block into the image); always true.
uint8_t* SoundTheaterSaveBlock();
bool SoundTheaterSaveBlock(int32_t op, const SaveBlockEntry* entry, void* data, uint32_t size, uint64_t user);

// ---- counts and records ---------------------------------------------------------------
// 1 titles, 2 entries, 3 tracks, 4 conditions, 5 length of list B, 6 length
// of the condition-kind list, 7 program positions (99); others 0.
uint32_t SoundTheaterGetCount(int32_t kind);
int32_t SoundTheaterGetTitleEntryA(int32_t title, int32_t j);
int32_t SoundTheaterGetTitleEntryB(int32_t title, int32_t j);
int32_t SoundTheaterGetEntryTrack(int32_t entry, int32_t j);
bool SoundTheaterHasTrack(int32_t id);
// The track's index in the track table, -1 when it is not found.
int32_t SoundTheaterFindTrackIndex(int32_t id);

int32_t SoundTheaterGetTitleValue(int32_t title, int32_t kind);
int32_t SoundTheaterGetEntryValue(int32_t entry, int32_t kind);
int32_t SoundTheaterGetTrackValue(int32_t id, int32_t kind);
int32_t SoundTheaterGetTitleValue2(int32_t title, int32_t kind);
int32_t SoundTheaterGetEntryValue2(int32_t entry, int32_t kind);
int32_t SoundTheaterGetTrackValue2(int32_t id, int32_t kind);

// Texts (into the image, the string table or the dictionary; null when not
// loaded or out of range).
const char* SoundTheaterGetTitleText(int32_t title, int32_t kind);
const char* SoundTheaterGetEntryText(int32_t entry, int32_t kind);
const char* SoundTheaterGetTrackText(int32_t id, int32_t kind);
// A string-area offset to its text; "ERROR" when not loaded or outside.
const char* SoundTheaterResolveString(uint64_t offset);
// String i of the string table; null for a negative index or no table.
const char* SoundTheaterGetString(int32_t i);

// ---- kinds and availability ------------------------------------------------------------
// The kind of the title of the track's entry (0 music, 1 and 2 voice); -1
// when the track, its entry or its title cannot be found.
int32_t SoundTheaterGetTrackKind(int32_t id);
bool SoundTheaterIsTrackKind0(int32_t id);
bool SoundTheaterIsTrackKind1(int32_t id);
bool SoundTheaterIsTrackKind2(int32_t id);
bool SoundTheaterTestCondition(int32_t kind, int32_t value, int32_t character);
bool SoundTheaterIsEntryOpen(int32_t entry);
bool SoundTheaterIsTrackOpen(int32_t id);

// ---- playback --------------------------------------------------------------------------
bool SoundTheaterStartTrack(int32_t id, bool cutPrevious);
bool SoundTheaterEndTrack(int32_t id, int32_t fade);
bool SoundTheaterIsTrackPlaying(int32_t id);
bool SoundTheaterPauseMusic(int32_t id, int32_t ignored);
bool SoundTheaterResumeMusic(int32_t id, int32_t ignored);
bool SoundTheaterIsMusicPaused(int32_t id);
bool SoundTheaterSetMusicVolume(int32_t id, int32_t volume, int32_t time);
void SoundTheaterStopAll(int32_t fade);

// ---- categories ------------------------------------------------------------------------
// Rows 0..7: ids 0, -1 .. -7 and name texts 0, 30587 .. 30593.
int32_t SoundTheaterGetCategoryId(int32_t index);
int32_t SoundTheaterGetCategoryIndex(int32_t id);
int32_t SoundTheaterGetCategoryNameId(int32_t index);
