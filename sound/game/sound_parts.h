// Entries of the game-sound parts that the frame, start-up, return to title
// and shutdown call but that come later (voice channels, event sound
// effects, SE bank holders, voice packs, the stream pack table and the
// script sound effects' battle suspension): each does nothing yet. The
// stream system is the stream players and channels as they stand. The main
// SE pool of 48 slots serves the script sound effects.
#pragma once
#include <cstdint>

class SePool;

void InitStreamSystem(int32_t frameRate);
void TermStreamSystem();
void LoadStreamPackTable(const void* image, uint32_t size);
void LoadVoicePack(int32_t pack, int32_t slot);
void ChangeVoicePack(int32_t a, int32_t b, int32_t c, int32_t d);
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
// The script sound effects held back for a battle and restarted after it,
// each over the fade.
void SuspendSeRequests(int32_t fade);
void ScheduleSeRequestRestart(int32_t fade);
