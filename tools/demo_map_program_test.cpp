// The demo map's program on an interpreter whose commands are spies: it
// places its NPCs, plays the town's music, declares the town's shop, sets
// the sign, places the save point, the two boxes and the search point, then
// idles; a talk interrupt starts the person's conversation, shows the line
// its talk chooses and ends the conversation once the window has closed; the
// sign's examine event shows the sign's line under the control lock, other
// scope events nothing; the town's shopkeeper and card player answer with
// the shop and a choice of poker; the exit entered changes map to the path
// map. The path map's program on the same spies.
#include "tools/demo_map_program.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "engine/sysflag.h"
#include "script/command_table.h"
#include "script/cscript/cscript.h"
#include "tools/cscript_writer.h"
#include "tools/demo_path_program.h"

namespace {

uint64_t Arg(const ScriptCall* c, int k) { return k < c->argc ? c->args[k] : 0; }
int32_t IntArg(const ScriptCall* c, int k) { return int32_t(uint32_t(Arg(c, k))); }

// Script memory the calling interpreter knows, or null.
const uint8_t* At(ScriptCall* c, int k, size_t len) { return c->script->Access(Arg(c, k), len); }
// A text argument, "?" when it is not in the script's memory.
std::string TextAt(ScriptCall* c, int k) {
  std::string out;
  for (size_t n = 1; n < 256; ++n) {
    const uint8_t* p = At(c, k, n);
    if (p == nullptr) return "?";
    if (p[n - 1] == 0) return std::string(reinterpret_cast<const char*>(p), n - 1);
  }
  return "?";
}

std::vector<std::string> gCalls;
int gTick = 0, gOpenUntil = -1;
// The town's talks: the select window's answer, the party's poker coins and
// the tick until which a screen (the shop, poker) holds the game.
int gAnswer = 0, gCoins = 0, gHeldUntil = -1;
const char kLine[] = "LINE 50102";

float FloatAt(const ScriptCall* c, int k) {
  const uint32_t bits = uint32_t(Arg(c, k));
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

std::string Ints(ScriptCall* c, int n) {
  std::string s;
  for (int k = 0; k < n; ++k) s += (k ? "," : "") + std::to_string(IntArg(c, k));
  return s;
}

uint64_t Spy(ScriptCall* c) {
  const std::string name = script::CommandName(c->id);
  // The demo pair takes and gives back the counted control lock.
  if (name == "start_demo" || name == "finish_demo") SetSystemFlag(kFlagControlLock, name == "start_demo" ? 1 : 0);
  if (name == "is_window") return gTick < gOpenUntil ? 1 : 0;
  if (name == "is_gamestate") return gTick < gHeldUntil ? 1 : 0;
  if (name == "get_select") return uint64_t(uint32_t(gAnswer));
  if (name == "get_npc_env") return 0;  // the pack is ready
  std::string call = name + "(";
  if (name == "create_npc" || name == "set_scope_actinfo") call += Ints(c, 3);
  if (name == "set_treasure_box_by_id" || name == "set_search_box_by_id") call += Ints(c, 2);
  if (name == "suspend" || name == "party_in") call += Ints(c, name == "suspend" ? 2 : 1);
  if (name == "set_area_weather") call += std::to_string(IntArg(c, 0)) + "," + TextAt(c, 1);
  if (name == "music")
    call += TextAt(c, 0) + "," + std::to_string(int(FloatAt(c, 1))) + "," + std::to_string(IntArg(c, 2)) + "," +
            std::to_string(IntArg(c, 3));
  if (name == "change_map") {
    call += TextAt(c, 0);
    for (int k = 1; k < 5; ++k) call += "," + std::to_string(int(FloatAt(c, k)));
  }
  if (name == "get_npc_param") call += Ints(c, 2);
  if (name == "set_savepoint") call += Ints(c, 6);
  if (name == "set_scope_nameinfo") call += Ints(c, 5);
  if (name == "set_scope_circle" || name == "set_door") {
    float at[3] = {};
    if (const uint8_t* p = At(c, 1, 12)) std::memcpy(at, p, 12);
    call += std::to_string(IntArg(c, 0)) + ",(" + std::to_string(int(at[0])) + "," + std::to_string(int(at[1])) + "," +
            std::to_string(int(at[2])) + ")," + std::to_string(IntArg(c, 2));
  }
  if (name == "order_npc_command") {
    const uint8_t* b = At(c, 1, 8);
    int32_t w[2] = {};
    if (b) std::memcpy(w, b, 8);
    call += std::to_string(IntArg(c, 0)) + ",{" + std::to_string(w[0]) + "," + std::to_string(w[1]) + "}";
  }
  if (name == "boot_shop" || name == "minigame" || name == "get_mg2_param" || name == "set_mg2_param" ||
      name == "voice_pack_change")
    call += Ints(c, name == "set_mg2_param" ? 2 : 1);
  if (name == "boot_shop" || name == "minigame") gHeldUntil = gTick + 20;
  if (name == "set_shopdata") {
    int32_t w[10] = {};
    if (const uint8_t* p = At(c, 1, sizeof w)) std::memcpy(w, p, sizeof w);
    call += std::to_string(w[0]) + ":";
    for (int k = 0; k < w[6] && k < 3; ++k) call += " " + std::to_string(w[7 + k]);
  }
  if (name == "select_window") {
    call += Ints(c, 2) + "," + TextAt(c, 2) + "," + TextAt(c, 3);
    gOpenUntil = gTick + 3;
  }
  if (name == "message_window") {
    call += Ints(c, 6) + "," + TextAt(c, 6) + "," + TextAt(c, 7);
    gOpenUntil = gTick + 3;
  }
  gCalls.push_back(call + ")");
  if (name == "get_npc_param") return 50102;
  if (name == "get_mg2_param") return uint64_t(uint32_t(gCoins));
  if (name == "get_string") {
    c->script->RegisterReadOnlyBlock(kLine, sizeof kLine);
    return reinterpret_cast<uintptr_t>(kLine);
  }
  return 0;
}

uint64_t Host(uint32_t id, int32_t argc, const uint64_t* args, CScript* script) {
  ScriptCall c;
  c.id = int32_t(id);
  c.argc = argc;
  c.args = args;
  c.script = script;
  return script::CallCommand(&c);
}

class DemoMapProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    gCalls.clear();
    gTick = 0;
    gOpenUntil = gHeldUntil = -1;
    gAnswer = gCoins = 0;
    for (const char* name : {"get_npc_env",
                             "create_npc",
                             "set_scope_circle",
                             "set_scope_actinfo",
                             "is_window",
                             "message_window",
                             "get_npc_param",
                             "get_string",
                             "order_npc_command",
                             "start_demo",
                             "finish_demo",
                             "music",
                             "set_shopdata",
                             "voice_pack_change",
                             "boot_shop",
                             "is_gamestate",
                             "select_window",
                             "get_select",
                             "get_mg2_param",
                             "set_mg2_param",
                             "minigame",
                             "set_savepoint",
                             "set_treasure_box_by_id",
                             "set_search_box_by_id",
                             "set_scope_nameinfo",
                             "set_door"})
      ASSERT_TRUE(script::RegisterCommand(script::CommandId(name), Spy)) << name;
    // The map changes and the path map's set-up.
    for (const char* name : {"change_map", "set_area_weather", "party_in"})
      ASSERT_TRUE(script::RegisterCommand(script::CommandId(name), Spy)) << name;
    ASSERT_TRUE(script::RegisterCommand(15, Spy));  // the suspend: no wait here
    auto image = tools::AssembleCScript(Assembly());
    ASSERT_TRUE(image.ok()) << image.error().what;
    image_ = image->bytes;
    ASSERT_TRUE(script_.Load(image_.data(), image_.size(), Host, "dmap00", 4, true).ok());
  }
  virtual std::string Assembly() const { return tools::DemoMapProgramAssembly(); }
  // Sends a scope event {kind, chara, code} and runs 10 ticks.
  void ScopeEvent(int32_t kind, int32_t code) {
    events_.push_back({kind, INT_MAX, code});
    ASSERT_TRUE(script_.RegisterReadOnlyBlock(events_.back().data(), 12));
    const uint64_t scope[2] = {1, reinterpret_cast<uintptr_t>(events_.back().data())};
    script_.Interrupt(2, scope);
    ASSERT_TRUE(Run(10));
  }
  void TearDown() override {
    script::ClearCommands();
    SetSystemFlagForce(kFlagControlLock, 0);
  }
  // Runs `ticks` ticks; false once the program has ended.
  bool Run(int ticks) {
    for (int i = 0; i < ticks; ++i, ++gTick)
      if (script_.Run() != 0) return false;
    return true;
  }
  std::vector<std::string> Calls(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& c : gCalls)
      if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
  }

  std::vector<uint8_t> image_;
  CScript script_;
  std::deque<std::array<int32_t, 3>> events_;
};

TEST_F(DemoMapProgram, PlacesItsPeopleSetsTheSignAndAnswersTalksAndTheSign) {
  ASSERT_TRUE(Run(200));
  const std::vector<std::string> start = {"suspend(1,30)",
                                          "suspend(1,2)",
                                          "create_npc(0,0,0)",
                                          "create_npc(0,1,0)",
                                          "music(MUS_DEMO_A,100,0,0)",
                                          "create_npc(1,0,0)",
                                          "create_npc(2,0,0)",
                                          "set_shopdata(1: 610 611 612)",
                                          "set_scope_circle(5,(-300,0,150),90)",
                                          "set_scope_nameinfo(5,30900,640,160,0)",
                                          "set_scope_circle(1,(-200,0,-100),60)",
                                          "set_scope_actinfo(1,1,0)",
                                          "set_savepoint(40,0,-300,0,-300,0)",
                                          "set_treasure_box_by_id(1,0)",
                                          "set_treasure_box_by_id(2,0)",
                                          "set_search_box_by_id(1,0)",
                                          "set_scope_circle(3,(0,0,-700),60)",
                                          "set_door(1,(-700,0,-650),225)"};
  EXPECT_EQ(gCalls, start);
  // A talk with the person: the conversation, its line, the window held
  // until it closes, the conversation's end; the program idles on.
  gCalls.clear();
  int32_t person = tools::kDemoPersonId;
  ASSERT_TRUE(script_.RegisterReadOnlyBlock(&person, sizeof person));
  const uint64_t talk[2] = {2, reinterpret_cast<uintptr_t>(&person)};
  script_.Interrupt(2, talk);
  ASSERT_TRUE(Run(20));
  const std::vector<std::string> talked = {"order_npc_command(4,{1000,1})", "get_npc_param(1000,6)", "get_string()",
                                           "message_window(21,0,4,0,0,1000,Villager,LINE 50102)",
                                           "order_npc_command(4,{1000,0})"};
  EXPECT_EQ(gCalls, talked);
  EXPECT_FALSE(script_.HasInterrupt());
  // Scope events: the sign's examine shows its line; entering it, or an
  // examine of another kind, nothing.
  gCalls.clear();
  const int32_t events[3][3] = {{1, INT_MAX, 1}, {3, INT_MAX, 2}, {1, INT_MAX, 2}};
  for (const auto& e : events) {
    ASSERT_TRUE(script_.RegisterReadOnlyBlock(e, sizeof e));
    const uint64_t scope[2] = {1, reinterpret_cast<uintptr_t>(e)};
    script_.Interrupt(2, scope);
    ASSERT_TRUE(Run(10));
  }
  ASSERT_EQ(Calls("message_window").size(), 1u);
  EXPECT_EQ(Calls("message_window")[0], std::string("message_window(20,0,4,0,0,-1,Sign,") + tools::kDemoSignLine + ")");
  // The examine alone: the lock taken, the window, the lock given back.
  EXPECT_EQ(gCalls.size(), 3u);
}

// The sign's window holds the control lock from the examine until it has
// closed: the field's scopes raise no examine while it is set, so a press
// that answers the window does not examine the sign again (without the lock
// each press queued the sign's window once more behind the one shown).
TEST_F(DemoMapProgram, TheSignIsReadUnderTheControlLock) {
  ASSERT_TRUE(Run(200));
  ASSERT_FALSE(GetSystemFlag(kFlagControlLock));
  gCalls.clear();
  const int32_t examine[3] = {tools::kDemoSignScopeKind, INT_MAX, 2};
  ASSERT_TRUE(script_.RegisterReadOnlyBlock(examine, sizeof examine));
  const uint64_t scope[2] = {1, reinterpret_cast<uintptr_t>(examine)};
  script_.Interrupt(2, scope);
  ASSERT_TRUE(Run(1));
  ASSERT_EQ(Calls("message_window").size(), 1u);
  EXPECT_EQ(gCalls.front(), "start_demo()");
  gOpenUntil = gTick + 30;
  for (int i = 0; i < 29; ++i) {
    ASSERT_TRUE(Run(1));
    ASSERT_TRUE(GetSystemFlag(kFlagControlLock)) << "tick " << i << " with the window open";
  }
  ASSERT_TRUE(Run(5));
  EXPECT_FALSE(GetSystemFlag(kFlagControlLock));
  EXPECT_FALSE(script_.HasInterrupt());
  const std::vector<std::string> calls = {
      "start_demo()", std::string("message_window(20,0,4,0,0,-1,Sign,") + tools::kDemoSignLine + ")", "finish_demo()"};
  EXPECT_EQ(gCalls, calls);
}

// The town's people in their conversations: the shopkeeper's voiced
// greeting, then its shop, held until the shop scene lets the game go; the
// card player's question, and on Yes a hand of poker (a stake of 100 coins
// only for a party without any), held while it runs; on No, or a cancel,
// its other line and no poker. Each talk ends its conversation and leaves
// no interrupt.
TEST_F(DemoMapProgram, TheTownsPeopleAnswerTheirTalks) {
  const std::string shopkeeper =
      std::string("message_window(21,0,4,0,0,1001,Shopkeeper,") + tools::kDemoShopkeeperLine + ")";
  const std::string ask = std::string("select_window(22,0,") + tools::kDemoCardPlayerQuestion + ",Yes\nNo)";
  const std::string yes = std::string("message_window(21,0,4,0,0,1002,Card player,") + tools::kDemoCardPlayerYes + ")";
  const std::string no = std::string("message_window(21,0,4,0,0,1002,Card player,") + tools::kDemoCardPlayerNo + ")";
  const struct {
    int32_t person, answer, coins;
    std::vector<std::string> calls;
  } cases[] = {
      {tools::kDemoShopkeeperId,
       0,
       0,
       {"order_npc_command(4,{1001,1})", "voice_pack_change(2)", shopkeeper, "boot_shop(1)",
        "order_npc_command(4,{1001,0})"}},
      {tools::kDemoCardPlayerId,
       0,
       0,
       {"order_npc_command(4,{1002,1})", ask, yes, "get_mg2_param(1)", "set_mg2_param(1,100)", "minigame(1)",
        "order_npc_command(4,{1002,0})"}},
      {tools::kDemoCardPlayerId,
       0,
       40,
       {"order_npc_command(4,{1002,1})", ask, yes, "get_mg2_param(1)", "minigame(1)", "order_npc_command(4,{1002,0})"}},
      {tools::kDemoCardPlayerId, 1, 0, {"order_npc_command(4,{1002,1})", ask, no, "order_npc_command(4,{1002,0})"}},
      {tools::kDemoCardPlayerId, -1, 0, {"order_npc_command(4,{1002,1})", ask, no, "order_npc_command(4,{1002,0})"}},
  };
  ASSERT_TRUE(Run(200));
  for (const auto& t : cases) {
    SCOPED_TRACE(std::to_string(t.person) + " answer " + std::to_string(t.answer));
    gCalls.clear();
    gAnswer = t.answer;
    gCoins = t.coins;
    int32_t person = t.person;
    ASSERT_TRUE(script_.RegisterReadOnlyBlock(&person, sizeof person));
    const uint64_t talk[2] = {2, reinterpret_cast<uintptr_t>(&person)};
    script_.Interrupt(2, talk);
    // The screen is still open: the conversation goes on.
    ASSERT_TRUE(Run(12));
    if (gHeldUntil > gTick) EXPECT_TRUE(script_.HasInterrupt());
    ASSERT_TRUE(Run(40));
    EXPECT_EQ(gCalls, t.calls);
    EXPECT_FALSE(script_.HasInterrupt());
  }
}

// The exit at the demo map's south: the player entering it changes map to
// the path map's arrival; leaving it or acting in it does nothing.
TEST_F(DemoMapProgram, TheExitChangesMapToThePathOnEnteringOnly) {
  ASSERT_TRUE(Run(200));
  for (int32_t code : {0, 2, 4}) {
    gCalls.clear();
    ScopeEvent(tools::kDemoPathExitScopeKind, code);
    EXPECT_TRUE(gCalls.empty()) << "code " << code << ": " << (gCalls.empty() ? "" : gCalls[0]);
  }
  gCalls.clear();
  ScopeEvent(tools::kDemoPathExitScopeKind, 1);
  EXPECT_EQ(gCalls, std::vector<std::string>{"change_map(dmap01,0,0,-600,0)"});
  EXPECT_FALSE(script_.HasInterrupt());
}

// The path map's program: its weather, music and party of three, the
// symbol placed, the way back south of the arrival; entering the way back
// (and nothing else) returns to the demo map north of its exit.
class DemoPathProgram : public DemoMapProgram {
 protected:
  std::string Assembly() const override { return tools::DemoPathProgramAssembly(); }
};

TEST_F(DemoPathProgram, SetsUpThePathAndLeadsBackOnEnteringTheWayBack) {
  ASSERT_TRUE(Run(200));
  const std::vector<std::string> start = {"suspend(1,30)",
                                          "suspend(1,2)",
                                          "set_area_weather(1,mist)",
                                          "music(MUS_DEMO_B,100,0,0)",
                                          "party_in(2)",
                                          "party_in(3)",
                                          "create_npc(0,1,0)",
                                          "set_scope_circle(3,(0,0,-900),60)",
                                          "set_scope_circle(4,(600,0,-600),60)"};
  EXPECT_EQ(gCalls, start);
  // Each map's arrival lies clear of the other's way out (by more than the
  // leader's own radius): an arrival inside it would send the leader back.
  EXPECT_GT(std::abs(tools::kDemoPathArrivalZ - tools::kDemoPathBackZ), tools::kDemoPathBackRadius + 40);
  EXPECT_GT(std::abs(tools::kDemoMapReturnZ - tools::kDemoPathExitZ), tools::kDemoPathExitRadius + 40);
  EXPECT_GT(
      std::hypot(tools::kDemoPathArrivalX - tools::kDemoPathWorldX, tools::kDemoPathArrivalZ - tools::kDemoPathWorldZ),
      tools::kDemoPathWorldRadius + 40);
  EXPECT_GT(std::abs(tools::kDemoPathFromWorldX - tools::kDemoPathWorldX), tools::kDemoPathWorldRadius + 40);
  const struct {
    int32_t kind, code;
  } others[] = {{tools::kDemoPathBackScopeKind, 0},  {tools::kDemoPathBackScopeKind, 2}, {1, 1}, {2, 1},
                {tools::kDemoPathWorldScopeKind, 0}, {tools::kDemoPathWorldScopeKind, 2}};
  for (const auto& e : others) {
    gCalls.clear();
    ScopeEvent(e.kind, e.code);
    EXPECT_TRUE(gCalls.empty()) << "kind " << e.kind << " code " << e.code;
  }
  gCalls.clear();
  ScopeEvent(tools::kDemoPathBackScopeKind, 1);
  EXPECT_EQ(gCalls, std::vector<std::string>{"change_map(dmap00,0,0,-450,0)"});
  gCalls.clear();
  ScopeEvent(tools::kDemoPathWorldScopeKind, 1);
  EXPECT_EQ(gCalls, std::vector<std::string>{"change_map(field,-2500,0,-1500,0)"});
  // A talk interrupt (2) is no scope event: nothing.
  gCalls.clear();
  int32_t person = 1;
  ASSERT_TRUE(script_.RegisterReadOnlyBlock(&person, sizeof person));
  const uint64_t talk[2] = {2, reinterpret_cast<uintptr_t>(&person)};
  script_.Interrupt(2, talk);
  ASSERT_TRUE(Run(10));
  EXPECT_TRUE(gCalls.empty());
}

}  // namespace
