// NPCs and navigation as the engine core uses them: the AI object pool.
#pragma once
#include <cstdint>

// Resets the 1024-slot AI area pool.
void AiObjectPoolInit();

// A map's AI data as the map change releases them: every AI area, then the
// map's NPC data (ReleaseMapAiData).
void ReleaseNpcMapAiData();

// The NPC states that motion scripts test of a character (conditions 13-16:
// talking, two NPC kinds, the NPC type). No NPC exists yet: all false.
bool MotionCondNpc(int which, uint64_t chara, float parameter);

// Whether a character belongs to a field NPC, and releasing that NPC. No NPC
// exists yet: never, and nothing to release.
bool IsNpcChara(uint64_t chara);
void ReleaseNpcByChara(uint64_t chara);
