// The NPC world task: each edge of the watched states sends its event
// once, an event script sends 16 once, a battle turns every NPC's AI off
// and on, and the bottles set the repel and lure switches.
#include "field/npc/npc_world_task.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/sysflag.h"
#include "field/map/encounter_barrier.h"
#include "field/map/field_system.h"
#include "field/npc/npc_test_world.h"

namespace {

using npc_test::World;

void Record(int32_t event, void* user) { static_cast<std::vector<int32_t>*>(user)->push_back(event); }

TEST(NpcWorldEdges, EachEdgeSendsItsEventOnce) {
  const struct {
    const char* what;
    bool NpcWorldState::*field;
    int32_t rise, fall;
  } cases[] = {{"battle", &NpcWorldState::battle, 1, 2},
               {"ring shot", &NpcWorldState::ringShot, 8, 9},
               {"pick-up", &NpcWorldState::pickUp, 10, 11},
               {"skit", &NpcWorldState::skit, 12, 13}};
  for (const auto& c : cases) {
    NpcWorldWatch w;
    NpcWorldState s;
    std::vector<int32_t> sent;
    s.*c.field = true;
    NpcWorldEdges(&w, s, Record, &sent);
    NpcWorldEdges(&w, s, Record, &sent);  // a second rise sends nothing
    s.*c.field = false;
    NpcWorldEdges(&w, s, Record, &sent);
    NpcWorldEdges(&w, s, Record, &sent);
    EXPECT_EQ(sent, (std::vector<int32_t>{c.rise, c.fall})) << c.what;
  }
}

TEST(NpcWorldEdges, EventSixteenOncePerEventScript) {
  NpcWorldWatch w;
  NpcWorldState s;
  std::vector<int32_t> sent;
  for (bool running : {true, true, true, false, false, true, false}) {
    s.event = running;
    NpcWorldEdges(&w, s, Record, &sent);
  }
  EXPECT_EQ(sent, (std::vector<int32_t>{16, 16}));
  // A watch taken from a running state sends nothing for what already runs.
  s = NpcWorldState{};
  s.battle = s.event = true;
  w = NpcWorldWatchOf(s);
  sent.clear();
  NpcWorldEdges(&w, s, Record, &sent);
  EXPECT_TRUE(sent.empty());
}

using NpcWorldTask = World;

TEST_F(NpcWorldTask, BattleAndSkitEdgesReachEveryNpc) {
  const NpcHandle on = Make(Usable(1));
  const NpcHandle off = Make(Usable(2));
  NpcSetAiEnabled(off, false);
  NpcMonitorStart();
  EXPECT_TRUE(IsNpcWorldTaskRunning());
  SetSystemFlag(kFlagBattle, 1);
  NpcWorldTaskRun();
  EXPECT_FALSE(NpcIsAiEnabled(on));
  SetSystemFlag(kFlagBattle, 0);
  NpcWorldTaskRun();
  EXPECT_TRUE(NpcIsAiEnabled(on));
  EXPECT_TRUE(NpcIsAiEnabled(off));
  // A skit locks the NPCs' turning while it runs.
  SetSystemFlag(21, 1);
  NpcWorldTaskRun();
  EXPECT_TRUE(NpcIsTurnLocked(on));
  SetSystemFlag(21, 0);
  NpcWorldTaskRun();
  EXPECT_FALSE(NpcIsTurnLocked(on));
  NpcMonitorStop();
  EXPECT_FALSE(IsNpcWorldTaskRunning());
}

TEST_F(NpcWorldTask, ItemSwitchesFollowTheBottles) {
  const struct {
    int32_t bottle;
    bool repel, lure;
  } cases[] = {{1, true, false}, {2, false, true}, {3, true, false}};
  for (const auto& c : cases) {
    StopBottle(false);
    StartBottle(c.bottle);
    RefreshNpcItemSwitches();
    EXPECT_EQ(GetNpcSwitch(1), c.repel) << c.bottle;
    EXPECT_EQ(GetNpcSwitch(2), c.lure) << c.bottle;
  }
  StopBottle(false);
  RefreshNpcItemSwitches();
  EXPECT_FALSE(GetNpcSwitch(1));
  EXPECT_FALSE(GetNpcSwitch(2));
}

}  // namespace
