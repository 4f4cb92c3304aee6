// What the demo conversation's script ("script/DEMOTALK.so" of the demo
// data) and the demo step that runs it agree on: the ids its windows open
// at, its speaker, and where it stores the player's answer.
#pragma once
#include <cstdint>

namespace script {

// The talk window (the speaker's two-page voiced line), the info window
// opened beside it, and the select window asked once both have closed.
constexpr int32_t kDemoTalkWindowId = 2147483647;
constexpr int32_t kDemoInfoWindowId = 2147483646;
constexpr int32_t kDemoSelectWindowId = 2147483645;
// The person id of the demo character, the talk window's speaker.
constexpr int32_t kDemoTalkSpeaker = 20;
// The script's first global (data-area offset 0): the select result once
// stored (get_select), kDemoTalkNoAnswer until then.
constexpr uint32_t kDemoTalkAnswerOffset = 0;
constexpr int32_t kDemoTalkNoAnswer = -2;
// Where the demo data keeps the image.
constexpr const char* kDemoTalkPath = "script/DEMOTALK.so";

}  // namespace script
