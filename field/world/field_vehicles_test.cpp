// The vehicles: the ship placed and removed by the view's distance, the
// call refused above speed 100, the ride tasks after 2 and 14 runs, no
// lock while the vehicle still turns, the travel sound's volume, a ride-off
// without a get-off point giving control back, getting off vehicle 0 over
// water onto the ship in one frame, the ship's wakes, and "FieldCar".
#include "field/world/field_vehicles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/sysflag.h"
#include "field/map/map_pool.h"
#include "field/map/scope.h"
#include "field/object/effect_objects.h"
#include "field/object/effect_test_util.h"
#include "field/world/world_flags.h"
#include "field/world/world_test_util.h"
#include "game/save/save_image.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_pack.h"
#include "gfx/render/named_camera.h"
#include "gfx/model/collision/shape_world.h"
#include "input/bindings/action_table.h"
#include "tools/effect_pack_writer.h"
#include "tools/map_pack_writer.h"
#include "tools/packed_writer.h"
#include "tools/trsh_writer.h"

namespace {

using namespace field::world;
using world_test::TestHands;

class Vehicles : public world_test::World {
 protected:
  void SetUp() override {
    World::SetUp();
    StartScopeTask();
    CameraPoolInit();
    ASSERT_TRUE(AcquireCamera(&camera_, "FieldCamera"));
    gCurrentFieldCamera = camera_;
    FieldVehiclesInit();
    SetSystemFlag(kFlagGameRunning, 1);
    SetSystemFlag(kFlagWorldMap, 1);
  }
  void TearDown() override {
    FieldVehiclesEnd();
    gCurrentFieldCamera = 0;
    ReleaseCamera(&camera_);
    World::TearDown();
  }
  void LookAt(const Vec3& at) { CameraSetView(camera_, Vec3{at.x, at.y + 500, at.z - 500}, at, 0.7f, 10, 100000); }
  uint64_t camera_ = 0;
};

TEST_F(Vehicles, TheShipIsPlacedInsideFortyThousandAndRemovedBeyondFortyFiveThousand) {
  EXPECT_EQ(ShipPlacement(39999.0f, false), 1);
  EXPECT_EQ(ShipPlacement(40000.0f, false), 0);
  EXPECT_EQ(ShipPlacement(45000.0f, true), 0);
  EXPECT_EQ(ShipPlacement(45000.5f, true), -1);
  SetVehicleState(1, 1);
  const Vec3 ship = GetVehiclePosition(1);
  uint64_t chara = 0;
  struct Step {
    float distance;
    bool placed;
  };
  for (const Step s : {Step{40000, false}, Step{39999, true}, Step{44999, true}, Step{45001, false}}) {
    LookAt(Vec3{ship.x + s.distance, ship.y, ship.z});
    FieldCarStep();
    ASSERT_TRUE(GetVehicleChara(1, &chara));
    EXPECT_EQ(chara != 0 && IsCharaValid(&chara), s.placed) << s.distance;
  }
  // Vehicle 0 available keeps the ship away.
  SetVehicleState(0, 1);
  LookAt(ship);
  FieldCarStep();
  GetVehicleChara(1, &chara);
  EXPECT_EQ(chara, 0u);
}

TEST_F(Vehicles, CallingVehicle0IsRefusedAboveSpeed100) {
  SetVehicleState(0, 1);
  SetVehiclePadSource([] { return true; });
  const uint64_t me = Chara(Vec3{0, 0, 0}, 0, true);
  GetCharaObject(&me)->groundHit[1] = 1;  // on callable ground
  TestHands().pressed = {ACTION_Call_Oska};
  for (const float speed : {150.0f, 100.0f, 99.0f}) {
    GetCharaObject(&me)->velocity = Vec3{speed, 0, 0};
    FieldCarStep();
    // A call stops the party before it asks the scenario (none runs here).
    EXPECT_EQ(GetCharaObject(&me)->velocity.x == 0.0f, speed < 100.0f) << speed;
  }
  EXPECT_EQ(GetControlLockCount(), 0);  // no main script: the call stops there
  SetVehiclePadSource(nullptr);
}

TEST_F(Vehicles, TheRideTasksRunAfterTwoAndFourteenRunsAndNoLockWhileTurning) {
  Chara(Vec3{0, 0, 0}, 0, true);
  SetPlayerCharaHandle(FocusCharaHandle);
  RequestRide(0, true, false);
  EXPECT_EQ(GetControlLockCount(), 1);
  EXPECT_TRUE(IsRideChangeRunning());
  EXPECT_EQ(GetRiddenVehicle(), 0);
  auto runsUntilDone = [] {
    int runs = 0;
    while (IsRideChangeRunning() && runs < 100) {
      TaskRunQueue(1);
      ++runs;
    }
    return runs;
  };
  const int boarding = runsUntilDone();
  EXPECT_GT(boarding, 2);
  EXPECT_LE(boarding, 4);
  EXPECT_EQ(GetControlLockCount(), 0);
  EXPECT_TRUE(GetSystemFlag(kFlagRiding));
  uint64_t v0 = 0;
  GetVehicleChara(0, &v0);
  EXPECT_EQ(FocusCharaHandle, v0);
  ASSERT_NE(GetCharaObject(&v0), nullptr);
  // Leaving while the vehicle still turns: stopped, no task, no lock.
  GetCharaObject(&v0)->yawTarget = 1.0f;
  GetCharaObject(&v0)->velocity = Vec3{50, 0, 0};
  RequestRide(0, false, false);
  EXPECT_EQ(GetCharaObject(&v0)->velocity.x, 0.0f);
  EXPECT_EQ(GetControlLockCount(), 0);
  EXPECT_EQ(GetRideTask(), 0u);
  // Facing its heading, the leaving task runs after 14 runs.
  GetCharaObject(&v0)->yawTarget = GetCharaObject(&v0)->yaw;
  RequestRide(0, false, false);
  EXPECT_EQ(GetControlLockCount(), 1);
  EXPECT_EQ(runsUntilDone(), boarding + 12);
  // No ground here: no get-off point, yet the lock and the change are
  // released and the party stays on the vehicle.
  EXPECT_FALSE(IsRideChangeRunning());
  EXPECT_EQ(GetControlLockCount(), 0);
  EXPECT_EQ(GetRiddenVehicle(), 0);
}

// A shown map whose whole ground is one flat square with the given second
// group word (bit 24: water), shared into the ground world.
class VehiclesOverGround : public Vehicles {
 protected:
  void SetUp() override {
    Vehicles::SetUp();
    InstallCollisionHooks();
    MapPoolReset();
    MapInstancesInit();
  }
  void TearDown() override {
    MapPoolReset();
    Vehicles::TearDown();
  }
  void Ground(uint32_t word) {
    std::map<uint32_t, tools::MapPackEntry> e;
    e[1] = {"GROUND.TRSH", "", tools::WriteFlatGroundTrsh(2000.0f, 0.0f, 0, word)};
    const tools::Bytes pack = tools::WriteMapPack("wfld", e);
    ASSERT_TRUE(CreateMap(&map_, pack.data(), pack.size(), true));
    ASSERT_TRUE(MapShareGround(map_, true));
  }
  // Boards vehicle 0 where the party stands, flies it to `at` and asks to
  // leave; the frames then run until the change ends.
  int FlyAndLeave(const Vec3& at) {
    Chara(Vec3{0, 0, 0}, 0, true);
    SetPlayerCharaHandle(FocusCharaHandle);
    RequestRide(0, true, false);
    for (int i = 0; i < 10 && IsRideChangeRunning(); ++i) TaskRunQueue(1);
    uint64_t v0 = 0;
    EXPECT_TRUE(GetVehicleChara(0, &v0));
    EXPECT_EQ(FocusCharaHandle, v0);
    GetCharaObject(&v0)->position = at;
    GetVehicle(0)->position = at;
    RequestRide(0, false, false);
    int frames = 0;
    while (IsRideChangeRunning() && frames < 40) {
      TaskRunQueue(1);
      ++frames;
    }
    return frames;
  }
  uint64_t map_ = 0;
};

TEST_F(VehiclesOverGround, GettingOffVehicle0OverWaterBoardsTheShipInTheSameFrame) {
  Ground(0x1000000);
  SetVehicleState(1, 1);
  const Vec3 over{300, 400, -200};
  int32_t flag = -1;
  GetVehicle(0)->position = over;
  ASSERT_NE(FindGetOffPoint(0, &flag), nullptr);
  EXPECT_EQ(flag, 0);
  FlyAndLeave(over);
  // The frame that ended the change left the party on the ship: riding,
  // the ship controlled and placed below the flight, vehicle 0 gone, no
  // lock and no ride task left.
  EXPECT_FALSE(IsRideChangeRunning());
  EXPECT_TRUE(GetSystemFlag(kFlagRiding));
  EXPECT_EQ(GetRiddenVehicle(), 1);
  uint64_t ship = 0, v0 = 0;
  ASSERT_TRUE(GetVehicleChara(1, &ship));
  ASSERT_NE(ship, 0u);
  EXPECT_EQ(FocusCharaHandle, ship);
  const CharaObject* o = GetCharaObject(&ship);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->position.x, over.x);
  EXPECT_EQ(o->position.z, over.z);
  EXPECT_EQ(GetVehiclePosition(1).x, over.x);
  GetVehicleChara(0, &v0);
  EXPECT_FALSE(v0 != 0 && IsCharaValid(&v0));
  EXPECT_EQ(GetControlLockCount(), 0);
  EXPECT_FALSE(GetSystemFlag(kFlagControlLock));
  EXPECT_EQ(GetRideTask(), 0u);
}

TEST_F(VehiclesOverGround, WithoutTheShipWaterRefusesAndGroundSetsThePartyDown) {
  struct Case {
    uint32_t word;
    bool shipAvailable;
    bool onFoot;
  };
  for (const Case c : {Case{0x1000000, false, false}, Case{0, false, true}, Case{0, true, true}}) {
    SCOPED_TRACE(c.word);
    SCOPED_TRACE(c.shipAvailable);
    Ground(c.word);
    SetVehicleState(1, c.shipAvailable ? 1 : 0);
    const Vec3 over{-150, 300, 250};
    FlyAndLeave(over);
    EXPECT_FALSE(IsRideChangeRunning());
    EXPECT_EQ(GetControlLockCount(), 0);
    EXPECT_EQ(GetSystemFlag(kFlagRiding) == 0, c.onFoot);
    EXPECT_EQ(GetRiddenVehicle(), c.onFoot ? -1 : 0);
    const uint64_t player = GetPlayerCharaHandle();
    if (c.onFoot) {
      EXPECT_EQ(FocusCharaHandle, player);
      EXPECT_EQ(GetCharaObject(&player)->position.x, over.x);
      EXPECT_NEAR(GetCharaObject(&player)->position.y, 0.0f, 1e-3f);
    }
    FieldVehiclesEnd();
    MapPoolReset();
    MapInstancesInit();
  }
}

// The main script's ride handler reads the record at the address it is
// given: the vehicle before, and the target (word 4, after the position).
TEST_F(Vehicles, TheRideEventIsReadableByTheMainScript) {
  world_test::RecordReaderScript reader(5);
  const uint64_t party = Chara(Vec3{10, 0, 20}, 0, true);
  ASSERT_NE(PostRideEvent(0, party, 1, Vec3{30, 0, 40}), nullptr);
  reader.Run();
  EXPECT_EQ(reader.Word(0), 0);
  EXPECT_EQ(reader.Word(4), 1);
  float x = 0.0f;
  const int32_t w1 = reader.Word(1);
  std::memcpy(&x, &w1, 4);
  EXPECT_EQ(x, 10.0f);
}

TEST_F(Vehicles, BoardingTheRiddenVehicleDoesNothing) {
  Chara(Vec3{0, 0, 0}, 0, true);
  SetPlayerCharaHandle(FocusCharaHandle);
  uint64_t v0 = 0;
  ASSERT_TRUE(CreateVehicleChara(&v0, 0));
  FocusCharaHandle = v0;
  SetSystemFlag(kFlagRiding, 1);
  RequestRide(0, true, false);
  EXPECT_EQ(GetControlLockCount(), 0);
  EXPECT_FALSE(IsRideChangeRunning());
}

// The ship's wakes: "F_SHI_RIPPLE00" placed while the ship is, again each
// time the 70 frames of the standing interval have passed; "F_SHI_RIPPLE01" alive
// (one, kept) only while the ship moves faster than 10 over ground with bit 0
// of its ground word, released when it slows.
TEST_F(Vehicles, TheShipsWakesFollowTheIntervalAndTheMovement) {
  ResetEffectPoolsForTest();
  SetSystemFlag(kFlagGameRunning, 1);
  SetSystemFlag(kFlagWorldMap, 1);
  CharaPack members{nullptr, 0, false, false};
  std::vector<tools::Bytes> packs;
  for (const char* name : {"F_SHI_RIPPLE00", "F_SHI_RIPPLE01"}) {
    packs.push_back(tools::WritePackedStored(tools::WriteEffectPack(name, {{"TEX", "tex", {1, 2, 3, 4}}})));
    RegisterCharaPackMember(&members, name, packs.back().data(), uint32_t(packs.back().size()), {});
  }
  const auto count = [](const char* name) {
    int n = 0;
    EffectIterator it;
    for (EffectIteratorBegin(&it, 20000); !EffectIteratorAtEnd(&it); EffectIteratorNext(&it))
      if (EffectObjectIsActive(EffectIteratorHandle(&it)) &&
          std::strcmp(EffectObjectGet(EffectIteratorHandle(&it))->name, name) == 0)
        ++n;
    return n;
  };
  SetVehicleState(1, 1);
  LookAt(GetVehiclePosition(1));
  FieldCarStep();
  uint64_t ship = 0;
  ASSERT_TRUE(GetVehicleChara(1, &ship));
  ASSERT_NE(ship, 0u);
  // The first within one interval (a countdown left from an earlier ship
  // runs out first), then one every 71 steps: 70 counted down, then placed.
  for (int k = 0; k < 71 && count("F_SHI_RIPPLE00") == 0; ++k) FieldCarStep();
  ASSERT_EQ(count("F_SHI_RIPPLE00"), 1);
  for (int k = 0; k < 70; ++k) FieldCarStep();
  EXPECT_EQ(count("F_SHI_RIPPLE00"), 1);
  FieldCarStep();
  EXPECT_EQ(count("F_SHI_RIPPLE00"), 2);
  EXPECT_EQ(count("F_SHI_RIPPLE01"), 0);
  CharaObject* o = GetCharaObject(&ship);
  ASSERT_NE(o, nullptr);
  struct Case {
    uint32_t ground;
    float speed;
    int moving;
  };
  for (const Case c : {Case{1, 20, 1}, Case{1, 20, 1}, Case{1, 9, 0}, Case{2, 20, 0}, Case{3, 11, 1}, Case{1, 0, 0}}) {
    o->groundHit[1] = c.ground;
    o->velocity = Vec3{0, 0, c.speed};
    FieldCarStep();
    EXPECT_EQ(count("F_SHI_RIPPLE01"), c.moving) << c.ground << " " << c.speed;
  }
  FieldVehiclesEnd();
  UnregisterCharaPackMembers(&members);
  ResetEffectPoolsForTest();
}

TEST_F(Vehicles, TheTravelSoundRisesWhileMovingAndFalls) {
  float v = 0.0f;
  for (int i = 0; i < 40; ++i) v = TravelVolumeStep(v, true);
  EXPECT_EQ(v, 100.0f);
  v = TravelVolumeStep(v, false);
  EXPECT_NEAR(v, 100.0f - 0.8333333f, 1e-4);
  EXPECT_EQ(TravelVolumeStep(0.5f, false), 0.0f);
}

TEST_F(Vehicles, TheBlockKeepsStatesAndPlacesAndTheResetKeepsPlaces) {
  bool found = false;
  for (int i = 0; i < game::save::RegisteredBlockCount(); ++i)
    if (std::string(game::save::RegisteredBlock(i)->name) == "FieldCar")
      found = game::save::RegisteredBlock(i)->size == 256;
  EXPECT_TRUE(found);
  SetVehicleState(0, 2);
  EXPECT_TRUE((ScenarioFlagBits()[235] >> 6) & 1);
  SetVehiclePosition(1, Vec3{10, 20, 30}, 0.5f);
  std::vector<uint8_t> image(GetSaveImageSize());
  ASSERT_TRUE(WriteSaveImage(image.data(), image.size()));
  FieldCarSaveCallback(0, nullptr, nullptr, 0, 0);
  EXPECT_EQ(GetVehicleState(0), 0);
  EXPECT_EQ(GetVehiclePosition(1).x, 10.0f);  // the reset keeps the places
  SetVehiclePosition(1, Vec3{0, 0, 0}, 0.0f);
  ASSERT_TRUE(ReadSaveImage(image.data(), image.size()));
  EXPECT_EQ(GetVehicleState(0), 2);
  EXPECT_EQ(GetVehiclePosition(1).z, 30.0f);
  EXPECT_EQ(GetVehicle(1)->heading, 0.5f);
}

}  // namespace
