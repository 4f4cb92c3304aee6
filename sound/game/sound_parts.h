// Entries of the game-sound parts that the frame, start-up, return to title
// and shutdown call but that come later (music and music selection): each
// does nothing yet. The main SE pool of 48 slots serves the script sound
// effects.
#pragma once
#include <cstdint>

class SePool;

void MusicInit();
void UpdateMusic();
void StopAllMusic(int32_t fade);
void ResetMusicSelection();

// The script sound effects' main pool.
void InitScriptSe();
void TermScriptSe();
void UpdateScriptSe();
void StopAllSe(int32_t fade);
SePool* GetMainSePool();
