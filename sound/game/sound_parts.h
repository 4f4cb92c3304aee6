// The script sound effects' main pool of 48 slots, and the entries of
// their battle suspension that the music calls but that come later (each
// does nothing yet).
#pragma once
#include <cstdint>

class SePool;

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
