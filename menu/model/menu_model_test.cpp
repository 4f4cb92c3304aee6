#include "menu/model/menu_model.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/file/file_handle.h"
#include "engine/file/file_test_util.h"
#include "engine/memory.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "game/state/game_data.h"
#include "game/state/pc_status.h"
#include "gfx/device/queue/frame_triple_buffer.h"
#include "gfx/device/queue/render_queue.h"
#include "gfx/model/chara_object.h"
#include "gfx/render/named_camera.h"
#include "gfx/render/particles/particle_pools.h"
#include "input/input.h"
#include "menu/model/menu_background.h"
#include "battle/core/tables/tables.h"
#include "tools/btl_pack_writer.h"
#include "tools/demo_btl_pack.h"
#include "tools/demo_motion.h"

namespace {

struct MenuTurnCase {
  int32_t model;
  int32_t count;
  int32_t steps[100];
  float angle, x, z;
};
#include "menu/model/menu_model_anchor.inc"

int gPushes = 0;

class MenuModelTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static const bool started = [] {
      MainHeapInit();
      TaskSystemInit();
      FileHandlePoolInit();
      InitCharaPool();
      CameraPoolInit();
      return true;
    }();
    (void)started;
  }
  void SetUp() override {
    GameDataReset();
    gPushes = 0;
    SetMenuBackgroundHooks({[] { ++gPushes; }});
  }
  void TearDown() override {
    model.Release(true);
    SetMenuBackgroundHooks({});
    SetSystemFlag(24, 0);
  }
  void WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream out(sim.folder.root() + name, std::ios::binary);
    out << bytes;
  }
  engine::file::SimDevice sim;
  C3DChara& model = GetMenuModel();
};

// The turn: one step is 1/15 radian, +1 turning one way and -1 the other;
// 0 turns back. Fifteen steps make one radian.
TEST_F(MenuModelTest, FifteenStepsTurnTheModelByOneRadian) {
  model.Select(0, false);
  ASSERT_TRUE(model.objectMade);
  ASSERT_TRUE(IsCharaValid(&model.character));
  for (int i = 0; i < 15; ++i) model.Rotate(1);
  EXPECT_NEAR(model.angle, -1.0f, 1e-5f);
  const CharaObject* object = GetCharaObject(&model.character);
  ASSERT_NE(object, nullptr);
  EXPECT_NEAR(object->yaw, -1.0f, 1e-5f);
  for (int i = 0; i < 30; ++i) model.Rotate(-1);
  EXPECT_NEAR(model.angle, 1.0f, 1e-5f);
  model.Rotate(0);
  EXPECT_EQ(model.angle, 0.0f);
  // Other models turn in place.
  EXPECT_EQ(object->position.x, 0.0f);
  EXPECT_EQ(object->position.z, 0.0f);
}

// The turn and the circle against numpy: steps each way, a reset between,
// long runs; the party view's camera direction and field of view.
TEST_F(MenuModelTest, TurnsCirclePlacesAndCameraMatchTheAnchor) {
  for (const MenuTurnCase& c : kMenuTurnCases) {
    SCOPED_TRACE(c.model);
    model.Select(0, false);
    model.modelId = c.model;
    for (int32_t i = 0; i < c.count; ++i) model.Rotate(c.steps[i]);
    EXPECT_EQ(model.angle, c.angle) << "each step is rounded as numpy's float32";
    const CharaObject* object = GetCharaObject(&model.character);
    ASSERT_NE(object, nullptr);
    EXPECT_NEAR(object->position.x, c.x, 2e-5f);
    EXPECT_NEAR(object->position.z, c.z, 2e-5f);
    EXPECT_EQ(object->yaw, c.angle);
    ASSERT_TRUE(CameraIsValid(model.camera));
    const Vec3 eye = CameraGetEyeSetting(model.camera), look = CameraGetLookSetting(model.camera);
    const float d[3] = {look.x - eye.x, look.y - eye.y, look.z - eye.z};
    const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    EXPECT_NEAR(length, kMenuCameraDistance, 1e-3f);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(d[i] / length, kMenuCameraDirection[i], 1e-6f);
    EXPECT_FLOAT_EQ(CameraGetFov(model.camera), 0.22340214f);
    model.Rotate(0);
    model.Release(true);
  }
}

TEST_F(MenuModelTest, NothingTurnsWithoutACharacter) {
  model.Release(true);
  model.Rotate(1);
  EXPECT_EQ(model.angle, 0.0f);
}

// Four monsters stand on a circle of radius 35 and walk it as they turn.
TEST_F(MenuModelTest, CircleMonstersWalkTheirCircleAsTheyTurn) {
  for (int32_t id : {276, 277, 364, 365}) {
    SCOPED_TRACE(id);
    for (float angle : {0.0f, 1.0f, -0.4666667f, 3.0f}) {
      const Vec3 p = MenuModelPlace(id, angle);
      EXPECT_NEAR(p.x, 35.0f * std::sin(angle), 1e-4f);
      EXPECT_NEAR(p.z, 35.0f * std::cos(angle), 1e-4f);
      EXPECT_EQ(p.y, 0.0f);
    }
  }
  for (int32_t id : {275, 278, 363, 366, 1, 430}) {
    const Vec3 p = MenuModelPlace(id, 1.0f);
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(p.z, 0.0f);
  }
  // The model object follows: a character of a circle monster's id moves
  // with each step.
  model.Select(0, false);
  model.modelId = 276;
  model.Rotate(-1);
  const CharaObject* object = GetCharaObject(&model.character);
  ASSERT_NE(object, nullptr);
  EXPECT_NEAR(object->position.x, 35.0f * std::sin(0.06666667f), 1e-4f);
  EXPECT_NEAR(object->position.z, 35.0f * std::cos(0.06666667f), 1e-4f);
}

TEST_F(MenuModelTest, FixedMonstersShareOneMotionDefine) {
  const char* names[] = {"BOM_M210A", "BOM_M211A", "BOM_M212A", "BOM_M213A", "BOM_M214A", "BOM_M215A"};
  for (int32_t id = 430; id <= 435; ++id) {
    std::string model, define;
    ASSERT_TRUE(GetMenuMonsterModel(id, &model, &define));
    EXPECT_EQ(model, names[id - 430]);
    EXPECT_EQ(define, "BOM_M213A_DEF");
  }
  std::string model, define;
  EXPECT_FALSE(GetMenuMonsterModel(436, &model, &define));
  EXPECT_FALSE(GetMenuMonsterModel(429, &model, &define));
}

// Monsters without a fixed row take their model, motion define and camera
// from their record: the demo book monsters, a record whose camera looks
// from its own focus and one with a camera that is not a number keep the
// party member's view.
TEST_F(MenuModelTest, OtherMonstersTakeModelAndCameraFromTheirRecord) {
  std::vector<tools::BtlRec> records = tools::DemoEnemyRecords();
  tools::BtlRec still(328), broken(328);
  still.U32(28, 700).Text(12, "EN_STILL").Text(20, "").Text(32, "").Text(232, "").Text(248, "");
  broken.U32(28, 701).Text(12, "EN_BROKEN").Text(20, "").Text(32, "").Text(232, "").Text(248, "");
  broken.F32(268, std::nanf("")).F32(284, 1.0f);
  records.push_back(still);
  records.push_back(broken);
  static tools::Bytes member;
  member = tools::WriteBtlMember({{"ALL", tools::WriteBtlSet("Z5BTEMST", tools::BtlShape::kStrings, records)}});
  ASSERT_TRUE(BTL::CKz5BtlFileEMST::Load(member.data(), member.size()));
  std::string name, define;
  ASSERT_TRUE(GetMenuMonsterModel(110, &name, &define));
  EXPECT_EQ(name, tools::kDemoBattleEnemies[110 % 3]);
  EXPECT_EQ(define, std::string("BTL_") + tools::kDemoBattleEnemies[110 % 3] + "_DEF");
  EXPECT_FALSE(GetMenuMonsterModel(999, &name, &define)) << "no record";
  model.Select(110, false);
  EXPECT_EQ(model.modelName, tools::kDemoBattleEnemies[110 % 3]);
  EXPECT_EQ(model.packPath, "chara/BOOK_ENEMY_0110.dat");
  model.Release(true);

  // The second set also while flag 8 is set and both switch bits are held.
  struct Case {
    int32_t id, variant, flag8;
    uint32_t held;
    Vec3 eye, focus;
  };
  const Case cases[] = {
      {110, 0, 0, 0, {0, 60, 260}, {0, 40, 0}},          {110, 1, 0, 0, {0, 180, 200}, {0, 30, 0}},
      {110, 0, 1, 0x30000, {0, 180, 200}, {0, 30, 0}},   {110, 0, 1, 0x10000, {0, 60, 260}, {0, 40, 0}},
      {110, 0, 0, 0x30000, {0, 60, 260}, {0, 40, 0}},    {100, 0, 0, 0, {0, 60, 260}, {0, 40, 0}},
      {700, 0, 0, 0, {116, 100, 59}, {-411, 151, 1191}}, {701, 0, 0, 0, {116, 100, 59}, {-411, 151, 1191}},
      {999, 1, 0, 0, {116, 100, 59}, {-411, 151, 1191}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << " variant " << c.variant << " flag 8 " << c.flag8 << " held " << c.held);
    SetSystemFlag(8, c.flag8);
    CSysInput::GetInstance().pads[0].held = c.held;
    model.modelId = c.id;
    model.kind = 2;
    model.cameraVariant = c.variant;
    model.CreateObject();
    ASSERT_TRUE(CameraIsValid(model.camera));
    const Vec3 eye = CameraGetEyeSetting(model.camera), look = CameraGetLookSetting(model.camera);
    EXPECT_EQ(eye.x, c.eye.x);
    EXPECT_EQ(eye.y, c.eye.y);
    EXPECT_EQ(eye.z, c.eye.z);
    EXPECT_EQ(look.x, c.focus.x);
    EXPECT_EQ(look.y, c.focus.y);
    EXPECT_EQ(look.z, c.focus.z);
    model.Release(true);
  }
  model.cameraVariant = 0;
  SetSystemFlag(8, 0);
  CSysInput::GetInstance().pads[0].held = 0;
  BTL::CKz5BtlFileEMST::Load(nullptr, 0);
}

TEST_F(MenuModelTest, SelectNamesThePackOfAMemberOrMonster) {
  GetPCStatus(3)->SetModelName("TOR_C003");
  GetPCStatus(3)->SetTitleId(12);
  model.Select(3, false);
  EXPECT_EQ(model.kind, 1);
  EXPECT_EQ(model.modelName, "TOR_C003");
  EXPECT_EQ(model.packPath, "chara/TOR_C003.dat");
  EXPECT_EQ(model.costume, 12);
  EXPECT_TRUE(model.needsPack);
  // No such file: the load waits with nothing shown, and a release ends it.
  for (int frame = 0; frame < 50; ++frame) {
    TaskRunQueue(1);
    TaskRunQueue(2);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_FALSE(model.objectMade);
  EXPECT_EQ(model.character, 0u);
  const TaskHandle load = model.loadTask;
  model.Release(true);
  EXPECT_FALSE(TaskIsAlive(&load));
  EXPECT_FALSE(model.packLoading);

  model.Select(433, false);
  EXPECT_EQ(model.kind, 2);
  EXPECT_EQ(model.modelName, "BOM_M213A");
  EXPECT_EQ(model.packPath, "chara/BOOK_ENEMY_0433.dat");
  EXPECT_EQ(model.costume, 0);
  model.Release(true);
}

// Model names come from game state: one that would leave the "chara/"
// folder or overflow the name field makes no path and shows nothing.
TEST_F(MenuModelTest, ModelNamesLeavingTheFolderAreRefused) {
  for (const char* name :
       {"../save/KWSaveData", "sub/TOR", "a\\b", "..", "", "C:TOR", "TOR_C000_A_VERY_LONG_MODEL_NAME_X"}) {
    SCOPED_TRACE(name);
    GetPCStatus(1)->SetModelName(name);
    model.Select(1, false);
    EXPECT_TRUE(model.packPath.empty());
    EXPECT_FALSE(model.packLoading);
    EXPECT_FALSE(model.objectMade);
    model.Release(true);
  }
}

// A new title chosen while the model shows reloads the costume on the
// next update.
TEST_F(MenuModelTest, TitleChangeReloadsTheCostumeOnTheNextUpdate) {
  GetPCStatus(2)->SetModelName("TOR_C002");
  GetPCStatus(2)->SetTitleId(4);
  model.Select(2, false);
  EXPECT_EQ(model.costume, 4);
  model.Update();
  EXPECT_EQ(model.costume, 4);
  GetPCStatus(2)->SetTitleId(9);
  EXPECT_EQ(model.costume, 4);
  model.Update();
  EXPECT_EQ(model.costume, 9);
  EXPECT_TRUE(model.selected);
  EXPECT_EQ(model.modelId, 2);
}

// Hiding the model while its pack loads kills the load task and lets the
// file handle go.
TEST_F(MenuModelTest, HidingWhileThePackLoadsKillsTheLoadAndReleasesTheFile) {
  std::filesystem::create_directories(sim.folder.root() + "chara");
  WriteFile("chara/BOOK_ENEMY_0431.dat", std::string(64, '\0'));
  ShowMenuModel(431, 0);
  ASSERT_TRUE(model.packLoading);
  const TaskHandle load = model.loadTask;
  const uint64_t file = model.packFile;
  ASSERT_TRUE(TaskIsAlive(&load));
  ASSERT_TRUE(FileHandleIsValid(&file));
  HideMenuModel();
  EXPECT_FALSE(TaskIsAlive(&load));
  EXPECT_FALSE(FileHandleIsValid(&file));
  EXPECT_FALSE(model.packLoading);
  EXPECT_FALSE(model.selected);
}

// Show and hide of the background put the field's camera and draw values
// aside and back, and hand the model-effect pool to the renderer and back.
TEST_F(MenuModelTest, BackgroundShowAndHideRestoreTheFieldView) {
  gCurrentFieldCamera = 0x1234;
  gCharaRenderScale[0] = 2.0f;
  GetMenuModelDrawEnv().outline[0] = 0.25f;
  ShowMenuBackground();
  EXPECT_EQ(GetMenuBackgroundPool(), GetModelEffectPool());
  EXPECT_EQ(GetMenuBackgroundMode(), 1);
  EXPECT_EQ(gPushes, 1);
  model.Select(0, false);
  EXPECT_NE(gCurrentFieldCamera, 0x1234u);
  EXPECT_EQ(gCharaRenderScale[0], 1.0f);
  EXPECT_EQ(GetMenuModelDrawEnv().character, model.character);
  EXPECT_FLOAT_EQ(GetMenuModelDrawEnv().outline[0], 0.7f);
  EXPECT_FLOAT_EQ(GetMenuModelDrawEnv().outline[6], 0.9f);
  EXPECT_FLOAT_EQ(GetMenuModelDrawEnv().outline[8], 0.1f);
  HideMenuModel();
  HideMenuBackground();
  EXPECT_EQ(gCurrentFieldCamera, 0x1234u);
  EXPECT_EQ(gCharaRenderScale[0], 2.0f);
  EXPECT_EQ(GetMenuModelDrawEnv().outline[0], 0.25f);
  EXPECT_EQ(GetMenuBackgroundPool(), nullptr);
  EXPECT_EQ(GetMenuBackgroundMode(), 0);
  EXPECT_EQ(gPushes, 3);
  gCurrentFieldCamera = 0;
  gCharaRenderScale[0] = 1.0f;
}

std::vector<std::string> gStateCalls;
void NoteStateCall(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f) {
  gStateCalls.push_back(std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) + " " +
                        std::to_string(d) + " " + std::to_string(e) + " " + std::to_string(f));
}

// A state call runs its function with its six values when its queue is
// drawn: queue 7 through the immediate ring, the others in their list's
// priority order; nothing is posted outside a frame or without a function.
TEST(MenuDrawStateCall, StateCallsRunWithTheirSixValuesWhenTheirQueueIsDrawn) {
  FrameHandOverResetForTest();
  ASSERT_TRUE(RenderQueuesInit());
  gStateCalls.clear();
  EXPECT_FALSE(PostDrawStateCall(6, 0, NoteStateCall, 1, 2, 3, 4, 5, 6)) << "outside a frame";
  RenderQueuesBeginFrame(1);
  EXPECT_TRUE(PostDrawStateCall(6, -33, NoteStateCall, 5, 1, 6, 1, 1, 2));
  EXPECT_TRUE(PostDrawStateCall(6, -34, NoteStateCall, 5, 1, 2, 1, 1, 2));
  EXPECT_TRUE(PostDrawStateCall(7, 0, NoteStateCall, -1, 0, 1, 2, 3, 2147483647));
  EXPECT_FALSE(PostDrawStateCall(6, 0, nullptr, 0, 0, 0, 0, 0, 0));
  EXPECT_FALSE(PostDrawStateCall(8, 0, NoteStateCall, 0, 0, 0, 0, 0, 0));
  EXPECT_EQ(GetRenderListForQueue(6)->GetCount(), 2u);
  RenderQueuesEndFrame();
  FrameHandOverAcquire(FrameHandOverSubmit());
  EXPECT_TRUE(gStateCalls.empty());
  GetRenderRing()->RunAll();
  GetRenderListForQueue(6)->RunAll();
  EXPECT_EQ(gStateCalls, (std::vector<std::string>{"-1 0 1 2 3 2147483647", "5 1 2 1 1 2", "5 1 6 1 1 2"}));
  RenderQueuesTermForTest();
  FrameHandOverResetForTest();
}

}  // namespace
