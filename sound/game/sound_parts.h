// Entries of the game-sound parts that the frame, start-up, return to title
// and shutdown call but that come later (music, music selection,
// voice channels, event sound effects, SE bank holders, voice packs and the
// stream pack table): each does nothing yet. The stream system is the stream
// players and channels as they stand. The main SE pool of 48 slots serves
// the script sound effects.
#pragma once
#include <cstdint>

class SePool;

void InitStreamSystem(int32_t frameRate);
void TermStreamSystem();
void LoadStreamPackTable(const void* image, uint32_t size);
void LoadVoicePack(int32_t pack, int32_t slot);
void ChangeVoicePack(int32_t a, int32_t b, int32_t c, int32_t d);
void MusicInit();
void UpdateMusic();
void StopAllMusic(int32_t fade);
void ResetMusicSelection();
void InitVoiceChannels();
void UpdateVoiceChannels();
void StopAllVoices();
void InitEventSe();
void UpdateEventSe();
void UnloadEventSeBank();
void SeBankHolderUnload(int32_t holder);

// The script sound effects' main pool.
void InitScriptSe();
void TermScriptSe();
void UpdateScriptSe();
void StopAllSe(int32_t fade);
SePool* GetMainSePool();
