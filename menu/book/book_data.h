// Books, records and the sound theater as the engine core uses them: their
// data singletons and the sound theater start and end. They come with their
// issue.
#pragma once
#include <cstdint>

void CreateFameData();
void CreateWorldData();
void CreateSynopsisData();
void CreateBattleBookData();
void DestroyFameData();
void DestroyWorldData();
void DestroySynopsisData();
void DestroyBattleBookData();
void SoundTheaterInit();
void SoundTheaterTerm();
// True while the sound theater's list file is loaded and its file handle is
// idle; the list comes with the sound theater, so false until then.
bool SoundTheaterIsReady();
// Loading and releasing the list; until the sound theater comes there is no
// list, and the theater stays not ready.
void SoundTheaterLoad();
void SoundTheaterUnload();
// The "SoundTheater" save block's 544 bytes (128 title values, then two
// 128-bit flag sets).
inline constexpr uint32_t kSoundTheaterBlockSize = 544;
uint8_t* SoundTheaterSaveBlock();
