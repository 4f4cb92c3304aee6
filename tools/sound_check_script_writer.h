// The demo data's sound check script ("snd/SOUNDCHECK.so"): a CScript image
// that drives the game's sound through the sound commands of the command
// table, as a field script would.
#pragma once
#include <cstdint>

#include "base/result.h"
#include "tools/writer_util.h"

namespace tools {

// The script's timeline in script ticks (one a frame) and its fades in
// milliseconds.
struct SoundCheckScriptTimes {
  int32_t firstPiece = 90;    // ticks "MUS_DEMO_A" plays alone
  int32_t crossFade = 1000;   // ms over which "MUS_DEMO_B" replaces it
  int32_t secondPiece = 150;  // ticks until "STOP"
  int32_t stopFade = 200;     // ms of the stop's fade-out
  int32_t afterStop = 60;     // ticks before the script ends
};

// At its start: `music` "MUS_DEMO_A" (volume 100, no fade),
// `voice_pack_change` 2, `voice` key 1 "VS_DEMO_01" (pack 1's first line);
// at firstPiece ticks `se_os_2d` "SEL_KZ5_SYS_CHECK" and `music`
// "MUS_DEMO_B" cross-fading over crossFade; secondPiece ticks later
// `music` "STOP" with stopFade; then it waits afterStop ticks and ends.
base::Result<Bytes> WriteSoundCheckScript(const SoundCheckScriptTimes& times = {});

}  // namespace tools
