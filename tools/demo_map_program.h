// The demo map's program (scenario entry 1, "dmap00"): it waits 30 frames,
// then 2, then for the map's NPC pack; places the person (entry 0 of the
// NPC data, person kDemoPersonId) and the wolf symbol (entry 0 of the enemy
// data); sets the sign: a circle scope of kind kDemoSignScopeKind and radius
// 60 at (kDemoSignX, 0, kDemoSignZ) with the examine icon; then idles,
// answering its interrupts:
// - a scope event (1) of the sign with code 2 (the examine action) takes
//   the control lock (`start_demo`), opens talk window kDemoSignWindowId
//   (no speaker) with the sign's line, waits for it to close and gives the
//   lock back (`finish_demo`);
// - a talk (2) with a person id starts that person's conversation
//   (`order_npc_command` 4), opens talk window kDemoTalkWindowId spoken by
//   the person with the line its next talk chooses (`get_npc_param` 6, the
//   text by `get_string`), waits for it to close and ends the conversation;
// - the player entering (1) the exit to the path map (a circle scope of
//   kind kDemoPathExitScopeKind at the map's south, set after the sign)
//   changes map to kDemoPathMap (tools/demo_path_program.h).
#pragma once
#include <cstdint>
#include <string>

#include "base/result.h"
#include "tools/writer_util.h"

namespace tools {

constexpr int32_t kDemoPersonId = 1000;
constexpr int32_t kDemoSignScopeKind = 1;
constexpr int32_t kDemoSignIcon = 1;
constexpr int32_t kDemoSignX = -200, kDemoSignZ = -100;
constexpr int32_t kDemoSignWindowId = 20, kDemoTalkWindowId = 21;
// The person's three lines (one group), in the demo dictionaries.
constexpr int32_t kDemoPersonLines[3] = {50101, 50102, 50103};
extern const char kDemoSignLine[];
// The exit to the path map, at the demo map's south, and the place the
// path map's way back arrives at on the demo map: north of the exit,
// facing north (heading 0, the following camera's forward).
constexpr int32_t kDemoPathExitScopeKind = 3;
constexpr int32_t kDemoPathExitX = 0, kDemoPathExitZ = -700, kDemoPathExitRadius = 60;
constexpr int32_t kDemoMapReturnX = 0, kDemoMapReturnZ = -450;

std::string DemoMapProgramAssembly();

// "script/NPCTALK.so" (run with the --run-script aid on a new game): once
// the field is up and the person stands, four talks with it as the map's
// talk handler holds them (conversation, line, window until it closes,
// end), each first simulated (`get_npc_param` 7) and then read back as
// the real talk count (5): lines 50101, 50102, 50103 and 50103 again.
base::Result<Bytes> WriteNpcTalkScript();
// Assembled and packed (zlib); empty when it does not assemble.
Bytes DemoMapProgram();

}  // namespace tools
