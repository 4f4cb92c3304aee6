#include "sound/game/sound_parts.h"

#include "sound/game/se_pool.h"

namespace {
SePool gMainPool;
}  // namespace

void InitScriptSe() { gMainPool.Init(48); }
void TermScriptSe() { gMainPool.Destroy(); }
void UpdateScriptSe() { gMainPool.Update(); }
void StopAllSe(int32_t fade) { gMainPool.Stop(0, fade); }
SePool* GetMainSePool() { return &gMainPool; }
void SuspendSeRequests(int32_t) {}
void ScheduleSeRequestRestart(int32_t) {}
