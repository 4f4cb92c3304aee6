// The event map overlay: floors, room squares and the marker by room
// number, visited rooms marked by the work step, nothing for room numbers
// outside 1-61, and the overlay stopping itself outside the "mysd" maps.
#include "game/state/event_map.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/sysflag.h"
#include "engine/task.h"
#include "game/state/state_commands.h"
#include "script/command_table.h"

namespace {

using namespace game::state;

// Runs the overlay against fake services: gRoom, gInfo and gMap stand behind the hooks, so a test
// moves the party or changes the map by assigning to them. The frame builder is checked directly,
// the work and draw steps are called by hand rather than by the task system, and the script
// command is called through its table. gRoom is a 1-based room number, while gInfo is indexed from
// 0.
int32_t gRoom = 0;
int32_t gInfo[61];
const char* gMap = "mysd01";

class EventMap : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { TaskSystemInit(); }
  void SetUp() override {
    ResetSystemFlags();
    SetSystemFlag(kFlagGameRunning, 1);
    std::memset(gInfo, 0, sizeof gInfo);
    gMap = "mysd01";
    EventMapHooks hooks;
    hooks.currentRoom = [] { return gRoom; };
    hooks.getFieldInfo = [](int32_t r) { return r >= 0 && r < 61 ? gInfo[r] : 0; };
    hooks.setFieldInfo = [](int32_t r, int32_t v) {
      if (r >= 0 && r < 61) gInfo[r] = v;
    };
    hooks.focusMapName = [] { return gMap; };
    SetEventMapHooks(hooks);
  }
  void TearDown() override {
    // Stops the overlay while its hooks are still installed, so no task outlives the test.
    set_mys_map(0);
    SetEventMapHooks({});
    ResetSystemFlags();
  }
};

TEST_F(EventMap, RoomFiftyEightShowsTheFirstFloorWithTheTallMarker) {
  // Index 30 lies on the second floor, so the frame for room 58 must leave it out.
  gInfo[3] = gInfo[57] = gInfo[30] = 1;
  const auto quads = BuildEventMapFrame(58, 1.0f, [](int32_t r) { return gInfo[r] != 0; });
  ASSERT_EQ(quads.size(), 4u);  // background, rooms 3 and 57, marker
  EXPECT_EQ(quads[0].texture, 0);
  EXPECT_EQ(quads[1].texture, 1);
  EXPECT_FLOAT_EQ(quads[1].x0, 944 + 140);
  EXPECT_FLOAT_EQ(quads[1].v1, (131 + 24) / 192.0f);
  EXPECT_FLOAT_EQ(quads[2].y1 - quads[2].y0, 48);
  const EventMapQuad& marker = quads[3];
  EXPECT_EQ(marker.texture, 4);
  // Room 58 is index 57, at x 92 and y 83; the marker is inset by 4 and 5.
  EXPECT_FLOAT_EQ(marker.x0, 944 + 4 + 92);
  EXPECT_FLOAT_EQ(marker.y0, 56 + 5 + 83);
  EXPECT_FLOAT_EQ(marker.x1 - marker.x0, 16);
  EXPECT_FLOAT_EQ(marker.y1 - marker.y0, 40);
  EXPECT_FLOAT_EQ(marker.u0, 16 / 128.0f);
  // The second floor for room 20, its squares with texture 3.
  const auto second = BuildEventMapFrame(20, 1.0f, [](int32_t r) { return gInfo[r] != 0; });
  EXPECT_EQ(second[0].texture, 2);
  // Background, index 30 and the marker; 3 and 57 belong to the other floor.
  ASSERT_EQ(second.size(), 3u);
  EXPECT_EQ(second[1].texture, 3);
  for (int32_t bad : {0, 62, -1}) EXPECT_TRUE(BuildEventMapFrame(bad, 1.0f, nullptr).empty()) << bad;
  EXPECT_EQ(BuildEventMapFrame(61, 1.0f, nullptr).back().x1 - BuildEventMapFrame(61, 1.0f, nullptr).back().x0, 48);
}

TEST_F(EventMap, WorkMarksVisitedRoomsAndLeavingTheMapsStops) {
  gRoom = 12;
  set_mys_map(1);
  ASSERT_TRUE(IsEventMapRunning());
  EventMapWork();
  // Room 12 is stored under index 11.
  EXPECT_EQ(gInfo[11], 1);
  gRoom = 99;  // outside the table: nothing marked
  EventMapWork();
  gRoom = 12;
  std::vector<EventMapQuad> quads;
  SetSystemFlag(kFlagBattle, 1);
  // A battle hides the overlay without stopping it.
  EXPECT_TRUE(EventMapDraw(&quads));
  EXPECT_TRUE(quads.empty());
  SetSystemFlag(kFlagBattle, 0);
  EXPECT_TRUE(EventMapDraw(&quads));
  // Background, the square just marked by the work step, and the marker.
  EXPECT_EQ(quads.size(), 3u);
  gMap = "town01";
  EXPECT_FALSE(EventMapDraw(&quads));
  EXPECT_FALSE(IsEventMapRunning());
  gMap = "mysd01";
  EXPECT_FALSE(EventMapDraw(&quads)) << "a later set_mys_map(1) is needed";
}

TEST_F(EventMap, ScriptsSwitchTheOverlayThroughTheCommandTable) {
  RegisterStateCommands();
  const int id = script::CommandId("set_mys_map");
  ASSERT_EQ(id, 563);
  // Starts first, then stops, so both directions go through the same command id.
  for (uint64_t on : {1u, 0u}) {
    const uint64_t args[1] = {on};
    ScriptCall call;
    call.id = id;
    call.argc = 1;
    call.args = args;
    EXPECT_EQ(script::CallCommand(&call), 0u);
    EXPECT_EQ(IsEventMapRunning(), on != 0);
  }
  script::ClearCommands();
}

}  // namespace
