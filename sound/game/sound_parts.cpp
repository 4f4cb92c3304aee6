/*
 * Binds the start-up, frame and shutdown entry points to the stream players, the stream channels
 * and one file-local SE pool; the entries with empty bodies leave that state untouched.
 */
#include "sound/game/sound_parts.h"

#include "sound/game/se_pool.h"
#include "sound/game/stream_channel.h"

namespace {
SePool gMainPool;
}  // namespace

void InitStreamSystem(int32_t) {
  // Two music players with four 32 KiB blocks, six voice players with two
  // 8 KiB blocks.
  StreamPlayersInit(2, 0, 0, 6, 0, 0);
  StreamChannelsInit();
}

void TermStreamSystem() {
  // Channels close before the players end, because closing hands the player of each record back to
  // the player table.
  for (uint32_t i = 0; i < kStreamChannels; ++i) CloseStreamChannel(i);
  StreamPlayersTerm();
}

void LoadStreamPackTable(const void*, uint32_t) {}
void LoadVoicePack(int32_t, int32_t) {}
void ChangeVoicePack(int32_t, int32_t, int32_t, int32_t) {}
void InitVoiceChannels() {}
void UpdateVoiceChannels() {}
void StopAllVoices() {}
void InitEventSe() {}
void UpdateEventSe() {}
void UnloadEventSeBank() {}
void SeBankHolderUnload(int32_t) {}

void InitScriptSe() { gMainPool.Init(48); }
void TermScriptSe() { gMainPool.Destroy(); }
void UpdateScriptSe() { gMainPool.Update(); }
void StopAllSe(int32_t fade) { gMainPool.Stop(0, fade); }
SePool* GetMainSePool() { return &gMainPool; }
void SuspendSeRequests(int32_t) {}
void ScheduleSeRequestRestart(int32_t) {}
