#include "sound/game/sound_parts.h"

#include "sound/game/se_pool.h"

namespace {
SePool gMainPool;
}  // namespace

void MusicInit() {}
void UpdateMusic() {}
void StopAllMusic(int32_t) {}
void ResetMusicSelection() {}

void InitScriptSe() { gMainPool.Init(48); }
void TermScriptSe() { gMainPool.Destroy(); }
void UpdateScriptSe() { gMainPool.Update(); }
void StopAllSe(int32_t fade) { gMainPool.Stop(0, fade); }
SePool* GetMainSePool() { return &gMainPool; }
