// The demo conversation script on the tick runner: the demo data's image
// calls the window commands through the command table with the ids, the
// speaker and the texts its runner watches, polls its windows closed a tick
// at a time, and stores the select result where the runner reads it; an
// image the interpreter refuses is refused with its reason.
#include "script/tick_scripts/tick_script.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "script/command_table.h"
#include "script/commands/command_access.h"
#include "script/tick_scripts/demo_talk.h"
#include "tools/demo_talk_script_writer.h"

namespace {

namespace sc = script::commands;

struct Call {
  int tick;
  std::string name;
  int32_t id;  // argument 0
};
std::vector<Call> gCalls;
int gTick = 0;
// Ticks each window stays open from its opening on.
std::map<int32_t, int> gOpenUntil;
std::map<int, std::string> gNames;
std::string gSpeakerLine[2];
int32_t gSpeaker = 0;
const int kOpenTicks = 5;

uint64_t Spy(ScriptCall* c) {
  const std::string& name = gNames[c->id];
  const int32_t id = sc::IntArg(c, 0);
  if (name == "is_window") return gOpenUntil.count(id) && gTick < gOpenUntil[id] ? 1 : 0;
  gCalls.push_back({gTick, name, id});
  if (name == "get_select") return sc::IntResult(1);
  if (name == "message_window" || name == "info_window_ex" || name == "select_window")
    gOpenUntil[id] = gTick + kOpenTicks;
  if (name == "message_window") {
    gSpeaker = sc::IntArg(c, 5);
    gSpeakerLine[0] = sc::TextArg(c, 6) ? sc::TextArg(c, 6) : "";
    gSpeakerLine[1] = sc::TextArg(c, 7) ? sc::TextArg(c, 7) : "";
  }
  return 0;
}

TEST(DemoTalkScript, OpensItsWindowsWaitsForThemAndStoresTheAnswer) {
  for (const char* name : {"voice_pack_change", "message_window", "set_window_param", "window_move", "info_window_ex",
                           "is_window", "select_window", "get_select"}) {
    gNames[script::CommandId(name)] = name;
    ASSERT_TRUE(script::RegisterCommand(script::CommandId(name), Spy)) << name;
  }
  base::Result<tools::Bytes> image = tools::WriteDemoTalkScript();
  ASSERT_TRUE(image.ok()) << image.error().what;
  base::Result<std::unique_ptr<script::TickScript>> talk = script::TickScript::Load(*image, "DEMOTALK");
  ASSERT_TRUE(talk.ok()) << talk.error().ToString();
  EXPECT_EQ((*talk)->DataWord(script::kDemoTalkAnswerOffset), script::kDemoTalkNoAnswer);
  for (gTick = 0; gTick < 100 && (*talk)->Step(); ++gTick) {
  }
  // The voice pack, the talk window raised over the info window, both at
  // once; the select window once both have closed; the answer last.
  const std::vector<std::pair<std::string, int32_t>> want = {{"voice_pack_change", 2},
                                                             {"message_window", script::kDemoTalkWindowId},
                                                             {"set_window_param", script::kDemoTalkWindowId},
                                                             {"window_move", script::kDemoTalkWindowId},
                                                             {"info_window_ex", script::kDemoInfoWindowId},
                                                             {"select_window", script::kDemoSelectWindowId},
                                                             {"get_select", 0}};
  ASSERT_EQ(gCalls.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(gCalls[i].name, want[i].first) << i;
    EXPECT_EQ(gCalls[i].id, want[i].second) << i;
  }
  for (size_t i = 1; i < 5; ++i) EXPECT_EQ(gCalls[i].tick, 0) << gCalls[i].name;
  EXPECT_GE(gCalls[5].tick, kOpenTicks);
  EXPECT_GE(gCalls[6].tick, gCalls[5].tick + kOpenTicks);
  EXPECT_EQ(gSpeaker, script::kDemoTalkSpeaker);
  EXPECT_EQ(gSpeakerLine[0], "Guide");
  EXPECT_EQ(gSpeakerLine[1].rfind("\x09(VS_DEMO_01)", 0), 0u) << gSpeakerLine[1];
  EXPECT_NE(gSpeakerLine[1].find('\x0C'), std::string::npos);  // two pages
  EXPECT_EQ((*talk)->DataWord(script::kDemoTalkAnswerOffset), 1);
  EXPECT_LT(gTick, gCalls[6].tick + 3);  // ended after the answer
  EXPECT_FALSE((*talk)->Step());
  EXPECT_FALSE((*talk)->DataWord(uint32_t(image->size())).has_value());
  script::ClearCommands();
}

TEST(DemoTalkScript, AnImageTheInterpreterRefusesIsRefusedWithItsReason) {
  base::Result<std::unique_ptr<script::TickScript>> talk = script::TickScript::Load({1, 2, 3}, "DEMOTALK");
  ASSERT_FALSE(talk.ok());
  EXPECT_FALSE(talk.error().what.empty());
}

}  // namespace
