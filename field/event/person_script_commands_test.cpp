// The person and flag commands through the command table, on characters of
// the pool: the parameter codes both ways, set_person's model argument,
// the demo lock's count, the script flags' bits, the frame-rate divisor
// and directions and distances against values worked out independently.
#include "field/event/person_script_commands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/memory.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/event/anchors/macro_camera_anchors.h"
#include "field/event/chara_moves.h"
#include "field/event/party_models.h"
#include "field/map/field_system.h"
#include "field/map/scenario.h"
#include "field/map/world_map_hooks.h"
#include "gfx/model/chara_model_registry.h"
#include "gfx/model/chara_model_tables.h"
#include "gfx/model/chara_move.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/chara_pack.h"
#include "gfx/model/chara_test_render.h"
#include "script/command_table.h"
#include "tools/demo_motion.h"

namespace {

uint64_t Call(int id, std::initializer_list<uint64_t> args) {
  ScriptCall call{id, int32_t(args.size()), args.begin()};
  return script::CallCommand(&call);
}
uint64_t Addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

class PersonScriptCommandsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    MainHeapInit();
    TaskSystemInit();
  }
  void SetUp() override {
    InitCharaPool();
    script::ClearCommands();
    RegisterPersonScriptCommands();
    PcModelOps ops;  // no model work: only the registry is watched
    SetPcModelOps(ops);
    ClearPcModelRegistry();
    SetSystemFlagForce(11, 0);
    SetSystemFlag(13, 0);
    SetPlayerCharaHandle(0);
  }
  void TearDown() override {
    SetSystemFlagForce(11, 0);
    SetPcModelOps(DefaultPcModelOps());
    ClearPcModelRegistry();
    SetPlayerCharaHandle(0);
    script::ClearCommands();
    InitCharaPool();
  }
  static CharaHandle First(int32_t person) {
    CharaIterator it;
    CharaIterator::Begin(&it, person);
    CharaHandle h = 0;
    if (!CharaIterator::IsEnd(&it)) CharaIterator::GetHandle(&it, &h);
    return h;
  }
};

TEST_F(PersonScriptCommandsTest, ParameterCodesReadBackScaled) {
  ASSERT_EQ(Call(2, {10, 0, 1, 2, 3}), 1u);
  struct Case {
    int32_t code, value, read;
  } cases[] = {
      {1, 90, 90},  // degrees to radians and back, truncated
      {1, -45, -45},    {2, 1, 1},      {6, 7, 1},      {10, 0, 0},     {4, 55, 55},
      {5, 20, 100},                                                  // draw distance at least 100
      {11, 250, 250},   {12, 50, 50},   {14, 125, 125}, {16, 1, 1},  // "leaves footmarks": stored as flag 9 cleared
      {16, 0, 0},       {17, 720, 720}, {23, 128, 128}, {26, 255, 255}, {28, 90, 90},
      {29, 37, 37},     {33, 250, 250}, {39, 60, 60},   {44, 51, 51},   {50, 0x2000000, 0x2000000},
      {51, 4096, 4096}, {63, 200, 200}, {60, 1, 1},     {99, 5, 0},  // unknown code
  };
  for (const Case& c : cases) {
    Call(4, {10, uint64_t(c.code), uint64_t(uint32_t(c.value))});
    EXPECT_EQ(int32_t(Call(37, {10, uint64_t(c.code)})), c.read) << "code " << c.code;
  }
  // Code 20 is written but never read back.
  Call(4, {10, 20, 1});
  EXPECT_TRUE(GetCharaFlag(std::data({First(10)}), 12));
  EXPECT_EQ(Call(37, {10, 20}), 0u);
  EXPECT_EQ(Call(37, {10, 3}), 1u) << "valid";
  EXPECT_EQ(Call(37, {11, 3}), 0u) << "no such person";
  // 64, the linked value: the frames the walk has found the character
  // blocked, 0 while it touches nothing.
  CharaObject* o = GetCharaObject(std::data({First(10)}));
  o->blockedFrames = 130;
  EXPECT_EQ(Call(37, {10, 64}), 0u);
  o->contactFlags |= CharaContact::kBlocked;
  EXPECT_EQ(Call(37, {10, 64}), 130u);
  // 68-70: the user record's values, 255 without one.
  EXPECT_EQ(Call(37, {10, 69}), 255u);
  o->hasLightEntry = true;
  o->lightEntryColor[1] = 128.5f;
  EXPECT_EQ(Call(37, {10, 69}), 128u);
  // 34: the look-at rate in percent.
  Call(4, {10, 34, 75});
  EXPECT_EQ(Call(37, {10, 34}), 75u);
  // 8: moving while a scripted move runs, even before the first step.
  EXPECT_EQ(Call(37, {10, 8}), 0u);
  const Vec3 to{500, 0, 0};
  ASSERT_TRUE(StartCharaMove(First(10), &to, 1, 100.0f, false, nullptr, 0));
  EXPECT_EQ(Call(37, {10, 8}), 1u);
  ResetCharaMoves();
}

TEST_F(PersonScriptCommandsTest, TurnSpeedRisingFromZeroResetsTheTarget) {
  Call(2, {10, 0, 0, 0, 0});
  Call(4, {10, 17, 0});
  Call(4, {10, 1, 30});
  CharaObject* o = GetCharaObject(std::data({First(10)}));
  ASSERT_NE(o, nullptr);
  o->yawTarget = 2.0f;
  Call(4, {10, 17, 90});
  EXPECT_FLOAT_EQ(o->yawTarget, o->yaw);
  o->yawTarget = 2.0f;
  Call(4, {10, 17, 180});  // already above 0: the target stays
  EXPECT_FLOAT_EQ(o->yawTarget, 2.0f);
  EXPECT_EQ(Call(37, {10, 66}), 1u) << "turning";
}

TEST_F(PersonScriptCommandsTest, MoveDirTurnsTheBodyInProportionToTheTurn) {
  Call(2, {10, 0, 0, 0, 0});
  const CharaHandle c = First(10);
  CharaObject* o = GetCharaObject(&c);
  ASSERT_NE(o, nullptr);
  constexpr float kDeg = 3.14159265f / 180.0f;
  struct Case {
    const char* what;
    float fromDeg;
    int32_t angle, speed;
    float speedDeg;  // expected turn speed
  } cases[] = {
      {"a quarter turn at 180 takes half of it", 0, 90, 180, 90},
      {"a small turn is at least 5 degrees a frame", 0, 2, 180, 5},
      {"the turn is the short way round", 350, -5, 720, 20},
      {"a half turn takes the whole speed", 0, 180, 60, 60},
  };
  for (const Case& k : cases) {
    o->yaw = o->yawTarget = k.fromDeg * kDeg;
    EXPECT_EQ(Call(116, {10, uint64_t(uint32_t(k.angle)), uint64_t(k.speed), 0}), 0u);
    EXPECT_NEAR(o->yawTarget, float(k.angle) * kDeg, 1e-5f) << k.what;
    EXPECT_NEAR(o->yawSpeed, k.speedDeg * kDeg, 1e-4f) << k.what;
    EXPECT_FLOAT_EQ(o->yaw, k.fromDeg * kDeg) << k.what << ": the body turns over the frames";
  }
  // While an event is skipped the heading jumps to the target.
  SetSystemFlag(30, 1);
  Call(116, {10, 45, 180, 0});
  SetSystemFlag(30, 0);
  EXPECT_NEAR(o->yaw, 45 * kDeg, 1e-5f);
  // With the limit flag a turn inside the look-at limits (here 4 x 10
  // degrees) only marks the character; a wider one turns the body.
  alignas(4) uint8_t define[516] = {};
  for (int k = 0; k < 4; ++k) {
    const float limit = 10.0f;
    std::memcpy(define + 68 + 64 * k + 8, &limit, 4);
  }
  o->modelSet->lookAtDefine = define;
  o->yaw = o->yawTarget = 0;
  Call(116, {10, 30, 180, 1});
  EXPECT_FLOAT_EQ(o->yawTarget, 0.0f);
  EXPECT_TRUE(GetCharaFlag(&c, 8));
  Call(116, {10, 50, 180, 1});
  EXPECT_NEAR(o->yawTarget, 50 * kDeg, 1e-5f);
  o->modelSet->lookAtDefine = nullptr;
}

TEST_F(PersonScriptCommandsTest, SetPersonModelArgument) {
  // A party-model code: member 3 in variant 1.
  ASSERT_EQ(Call(2, {20, 0xFF0301FFull, 0, 0, 0}), 1u);
  int32_t member = 0, variant = 0;
  const CharaHandle c = First(20);
  ASSERT_TRUE(FindPcModelRecord(&c, &member, &variant));
  EXPECT_EQ(member, 3);
  EXPECT_EQ(variant, 1);
  // An unknown name still makes the character, without a model.
  const char name[] = "NO_SUCH_MODEL";
  ASSERT_EQ(Call(2, {21, Addr(name), 5, 6, 7}), 1u);
  const CharaHandle d = First(21);
  ASSERT_TRUE(IsCharaValid(&d));
  const char* model = GetCharaModelName(&d);
  EXPECT_TRUE(model == nullptr || model[0] == 0) << model;
  EXPECT_FLOAT_EQ(GetCharaObject(&d)->position.z, 7.0f);
  EXPECT_TRUE(GetCharaFlag(&d, 2));
  // Any other non-zero value below 0x10000 refuses the command.
  EXPECT_EQ(Call(2, {22, 0x1234, 0, 0, 0}), 0u);
  EXPECT_EQ(First(22), 0u);
  // A party code with a member outside 1-9 makes the character without it.
  ASSERT_EQ(Call(2, {23, 0xFF0C00FFull, 0, 0, 0}), 1u);
  EXPECT_EQ(CountPcModelRecords(), 1);
}

std::vector<std::string> gSymbolRequests;

// On the world map a named model whose parts are not registered is asked of
// the symbol model cache (its character is made all the same); a model
// whose parts are registered, or any model off the world map, is not.
TEST_F(PersonScriptCommandsTest, SetPersonAsksForUnregisteredModelsOnTheWorldMap) {
  InitCharaModelRegistry();
  const tools::Bytes chr = tools::DemoChrTable(), bones = tools::DemoBaseBones(), pack = tools::DemoCharaPack();
  ASSERT_TRUE(LoadChrTableFromMemory(chr.data(), chr.size()).ok());
  ASSERT_TRUE(LoadBaseBonesFromMemory(bones.data(), bones.size()).ok());
  CharaPack registered(pack.data(), pack.size(), false, false);  // DEMO_PC's body
  ASSERT_TRUE(registered.Register(true));
  FakeCharaRender render;
  render.Install();
  WorldMapHooks hooks;
  hooks.requestSymbolModel = [](const char* name) { gSymbolRequests.push_back(name); };
  SetWorldMapHooks(hooks);
  gSymbolRequests.clear();
  const char symbol[] = "DEMO_FIELD_WOLF", own[] = "DEMO_PC";
  for (bool world : {false, true}) {
    SetSystemFlag(kFlagWorldMap, world ? 1 : 0);
    ASSERT_EQ(Call(2, {world ? 31u : 30u, Addr(symbol), 0, 0, 0}), 1u);
    ASSERT_EQ(Call(2, {world ? 33u : 32u, Addr(own), 0, 0, 0}), 1u);
    const CharaHandle made = First(world ? 31 : 30);
    EXPECT_TRUE(IsCharaValid(&made));
  }
  EXPECT_EQ(gSymbolRequests, std::vector<std::string>{symbol});
  SetSystemFlag(kFlagWorldMap, 0);
  SetWorldMapHooks({});
  InitCharaPool();
  InitCharaModelRegistry();
}

TEST_F(PersonScriptCommandsTest, DemoLockCountsStartsAndForceReleases) {
  Call(57, {});
  Call(57, {});
  EXPECT_EQ(GetControlLockCount(), 2);
  Call(58, {});
  EXPECT_TRUE(GetSystemFlag(11)) << "one finish keeps the second count";
  Call(133, {});
  EXPECT_FALSE(GetSystemFlag(11));
}

TEST_F(PersonScriptCommandsTest, DemoWithinOneFramePutsTheMovementBack) {
  Call(2, {0x100, 0, 0, 0, 0});
  CharaHandle player = First(0x100);
  SetPlayerCharaHandle(player);
  CharaObject* o = GetCharaObject(&player);
  o->velocity = {3, 4, 5};
  o->acceleration = {1, -9, 2};
  Call(57, {});
  EXPECT_FLOAT_EQ(o->velocity.x, 0.0f);
  EXPECT_FLOAT_EQ(o->acceleration.x, 0.0f);
  EXPECT_FLOAT_EQ(o->acceleration.y, -9.0f) << "vertical acceleration kept";
  Call(58, {});
  EXPECT_FLOAT_EQ(o->velocity.y, 4.0f);
  EXPECT_FLOAT_EQ(o->acceleration.z, 2.0f);
  // A demo that spans a frame leaves the movement as it is.
  Call(57, {});
  TaskRunQueue(1);
  Call(58, {});
  EXPECT_FLOAT_EQ(o->velocity.y, 0.0f);
}

TEST_F(PersonScriptCommandsTest, ScriptFlagsAreBitsOfTheScenarioFlags) {
  uint8_t* flags = ScenarioFlags();
  flags[511] = 0;
  flags[0] = 0;
  Call(97, {4095, 1});
  EXPECT_EQ(flags[511], 0x80);
  EXPECT_EQ(Call(98, {4095}), 1u);
  Call(97, {9, 5});
  EXPECT_EQ(flags[1], 0x02);
  Call(97, {9, 0});
  EXPECT_EQ(flags[1], 0x00);
  // Outside 0-4095: refused.
  for (int64_t n : {4096ll, -1ll, 0x7FFFFFFFll}) {
    Call(97, {uint64_t(n), 1});
    EXPECT_EQ(Call(98, {uint64_t(n)}), 0u);
  }
  EXPECT_EQ(flags[511], 0x80);
  flags[511] = 0;
}

TEST_F(PersonScriptCommandsTest, FrameRateModes) {
  for (auto [mode, divisor] : {std::pair{1, 2}, {2, 4}, {0, 1}, {3, 1}, {-1, 1}}) {
    Call(30, {uint64_t(uint32_t(mode))});
    EXPECT_EQ(GetFrameRateDivisor(), divisor) << mode;
  }
}

// Directions and distances worked out by Python's math module on f32
// values.
TEST_F(PersonScriptCommandsTest, DirectionsAndDistances) {
  struct Case {
    float a[3], b[3];
    int32_t degrees, distance;
  } cases[] = {
      {{0, 0, 0}, {1, 0, 1}, 45, 1},        {{10, 5, -3}, {-7, 2, 4}, -67, 18},   {{0, 0, 0}, {0, 0, -1}, 180, 1},
      {{100, 0, 100}, {100, 0, 100}, 0, 0}, {{-2.5f, 0, 3}, {4, 9, -8}, 149, 15},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(int32_t(Call(129, {Addr(c.a), Addr(c.b)})), c.degrees);
    EXPECT_EQ(int32_t(Call(137, {Addr(c.a), Addr(c.b)})), c.distance);
  }
  EXPECT_EQ(int32_t(Call(130, {0, 0, uint64_t(uint32_t(-5)), 5})), -45);
  EXPECT_EQ(int32_t(Call(138, {0, 0, 0, 3, 4, 12})), 13);
  Call(2, {1, 0, 0, 0, 0});
  Call(2, {2, 0, 30, 0, 40});
  EXPECT_EQ(int32_t(Call(43, {1, 2})), 36);
  EXPECT_EQ(int32_t(Call(136, {1, 2})), 50);
  EXPECT_EQ(Call(136, {1, 3}), 0u) << "missing person";
  EXPECT_EQ(Call(135, {2}), 1u);
  EXPECT_EQ(Call(135, {3}), 0u);
  float out[3] = {9, 9, 9};
  EXPECT_EQ(Call(51, {Addr(out), 2, 0, 0}), 1u);
  EXPECT_FLOAT_EQ(out[0], 30.0f);
  EXPECT_FLOAT_EQ(out[2], 40.0f);
  EXPECT_EQ(Call(51, {Addr(out), 3, 0, 0}), 0u);
  EXPECT_FLOAT_EQ(out[0], 0.0f) << "zeroed for a missing character";
  // Random points against numpy, as vectors and as whole coordinates.
  for (const auto& p : field_event_anchors::kPointPairs) {
    EXPECT_EQ(int32_t(Call(129, {Addr(p.a), Addr(p.b)})), p.degrees);
    EXPECT_EQ(int32_t(Call(137, {Addr(p.a), Addr(p.b)})), p.distance);
    auto i = [](float v) { return uint64_t(uint32_t(int32_t(v))); };
    EXPECT_EQ(int32_t(Call(130, {i(p.a[0]), i(p.a[2]), i(p.b[0]), i(p.b[2])})), p.degrees);
    EXPECT_EQ(int32_t(Call(138, {i(p.a[0]), i(p.a[1]), i(p.a[2]), i(p.b[0]), i(p.b[1]), i(p.b[2])})), p.distance);
  }
}

}  // namespace
