// The demo data's conversation script ("script/DEMOTALK.so"): a CScript
// image that holds the demo conversation through the window commands of
// the command table, as a field script would.
#pragma once
#include "base/result.h"
#include "tools/writer_util.h"

namespace tools {

// At its start: `voice_pack_change` 2 (the scene voices), then
// `message_window` at script::kDemoTalkWindowId (basic balloon, placement
// 4, no tail) spoken by script::kDemoTalkSpeaker under the name "Guide": a
// two-page line whose first page is voiced by "VS_DEMO_01", raised 220
// layout units (`set_window_param` 52, `window_move`); `info_window_ex` at
// script::kDemoInfoWindowId titled "Notice", with a notice in colour 4 and
// the confirm prompt. It polls `is_window` a tick at a time until both have closed,
// opens `select_window` at script::kDemoSelectWindowId ("Go on?": "Yes",
// "No"), polls it closed, stores `get_select` in its first global and ends.
base::Result<Bytes> WriteDemoTalkScript();

}  // namespace tools
