// The demo conversation script on the tick runner: the demo data's image
// calls the window commands through the command table with the ids, the
// speaker and the texts its runner watches, polls its windows closed a tick
// at a time, and stores the select result where the runner reads it; an
// image the interpreter refuses is refused with its reason. The demo
// battle's script hands its record to set_encount_arg (with the event its
// runner chose), starts the battle, waits for it to run and to end, and
// stores its result; a refused start ends it at once.
#include "script/tick_scripts/tick_script.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "script/command_table.h"
#include "script/commands/command_access.h"
#include "base/bytes.h"
#include "script/tick_scripts/demo_battle.h"
#include "script/tick_scripts/demo_talk.h"
#include "tools/demo_battle_script_writer.h"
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

// The battle's commands as the spies see them: the battle flag set from
// tick 3 to tick 9, the result 0.
struct BattleSpy {
  static inline std::vector<std::string> calls;
  static inline std::vector<uint8_t> record;
  static inline int32_t started = 1;
  static uint64_t Command(ScriptCall* c) {
    const std::string& name = gNames[c->id];
    if (name == "is_gamestate") return sc::IntArg(c, 0) == script::kDemoBattleRunningFlag && gTick >= 3 && gTick < 10;
    std::string arg = name == "party_in" ? " " + std::to_string(sc::IntArg(c, 0)) : "";
    if (name == "music") arg = std::string(" ") + (sc::TextArg(c, 0) ? sc::TextArg(c, 0) : "?");
    calls.push_back(name + arg + "@" + std::to_string(gTick));
    if (name == "set_encount_arg") {
      const uint8_t* r = sc::Readable(c, sc::PointerArg(c, 0), 132);
      record = r ? std::vector<uint8_t>(r, r + 132) : std::vector<uint8_t>{};
    }
    if (name == "enemy_encount") return sc::IntResult(started);
    return 0;
  }
};

TEST(DemoBattleScript, FillsTheRecordStartsTheBattleWaitsAndStoresTheResult) {
  for (const char* name :
       {"music", "party_in", "set_encount_arg", "enemy_encount", "is_gamestate", "get_encount_result"}) {
    gNames[script::CommandId(name)] = name;
    ASSERT_TRUE(script::RegisterCommand(script::CommandId(name), BattleSpy::Command)) << name;
  }
  base::Result<tools::Bytes> image = tools::WriteDemoBattleScript();
  ASSERT_TRUE(image.ok()) << image.error().what;
  for (int32_t started : {1, 0}) {
    BattleSpy::calls.clear();
    BattleSpy::started = started;
    base::Result<std::unique_ptr<script::TickScript>> battle = script::TickScript::Load(*image, "DEMOBATTLE");
    ASSERT_TRUE(battle.ok()) << battle.error().ToString();
    EXPECT_EQ((*battle)->DataWord(script::kDemoBattleResultOffset), script::kDemoBattleNoResult);
    EXPECT_EQ((*battle)->DataWord(script::kDemoBattleEventOffset), script::kDemoBattleDemoEvent);
    ASSERT_TRUE((*battle)->SetDataWord(script::kDemoBattleEventOffset, script::kDemoBattleFightEvent));
    for (gTick = 0; gTick < 100 && (*battle)->Step(); ++gTick) {
    }
    ASSERT_EQ(BattleSpy::record.size(), 132u);
    const struct {
      size_t at;
      uint32_t value;
    } words[] = {{0, 0},  {4, 300}, {8, 0},           {12, 1},          {16, 0}, {20, 0}, {24, 1},
                 {28, 0}, {32, 0},  {36, 0x44200000}, {40, 0x43B40000}, {44, 0}, {60, 0}, {128, 0}};
    for (const auto& w : words) EXPECT_EQ(base::LoadU32LE(BattleSpy::record.data() + w.at), w.value) << w.at;
    if (started) {
      EXPECT_EQ(BattleSpy::calls,
                (std::vector<std::string>{"music MUS_DEMO_A@0", "party_in 2@0", "party_in 3@0", "party_in 4@0",
                                          "set_encount_arg@0", "enemy_encount@0", "get_encount_result@10"}));
      EXPECT_EQ((*battle)->DataWord(script::kDemoBattleResultOffset), 0);
    } else {
      EXPECT_EQ(BattleSpy::calls, (std::vector<std::string>{"music MUS_DEMO_A@0", "party_in 2@0", "party_in 3@0",
                                                            "party_in 4@0", "set_encount_arg@0", "enemy_encount@0"}));
      EXPECT_EQ((*battle)->DataWord(script::kDemoBattleResultOffset), script::kDemoBattleNoResult);
      EXPECT_EQ(gTick, 0);
    }
    EXPECT_EQ((*battle)->DataWord(script::kDemoBattleStartedOffset), started);
    EXPECT_FALSE((*battle)->SetDataWord(uint32_t(image->size()), 1));
  }
  script::ClearCommands();
}

}  // namespace
