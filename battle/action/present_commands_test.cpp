// The HUD, stage and camera commands through the command table, in a battle
// with a HUD manager and a camera task: the gate, arte-name boxes by side,
// fades keyed by real unit ids, the stage radius, the fix mover's owner and
// targets, and the vectors written into a CScript's data and a DREMA image
// (big-endian there) or refused outside the caller's memory.
#include "battle/action/present_commands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "base/bytes.h"
#include "battle/action/battle_commands.h"
#include "battle/core/main_root.h"
#include "battle/core/stage/stage_task.h"
#include "battle/core/tables/tables.h"
#include "battle/present/camera_fix.h"
#include "battle/present/camera_task.h"
#include "battle/present/camera_test_world.h"
#include "battle/present/hud/arts_name.h"
#include "battle/present/hud/fade_task.h"
#include "battle/present/hud/hud_manager.h"
#include "battle/present/hud/hud_test_world.h"
#include "battle/unit/unit_test_support.h"
#include "engine/sysflag.h"
#include "gfx/render/named_camera.h"
#include "script/command_table.h"
#include "script/commands/command_test_fixture.h"
#include "script/drema/drema_handles.h"
#include "script/drema/drema.h"
#include "script/drema/drema_machine.h"
#include "script/drema/drema_runtime.h"
#include "script/script_hosts.h"
#include "tools/cscript_writer.h"
#include "tools/drema_writer.h"
#include "tools/status_writer.h"

namespace {

using script::commands::test::AsFloat;
using script::commands::test::CScriptCaller;
using script::commands::test::DremaCaller;
using script::commands::test::F;
using script::commands::test::NativeCall;
using script::commands::test::Ptr;

constexpr uint64_t kFocus = 0x7FFFFFFF;
constexpr int32_t kArte = 100;

float BigFloat(const uint8_t* p) {
  const uint32_t w = base::LoadU32BE(p);
  float f;
  std::memcpy(&f, &w, 4);
  return f;
}

// A fighting battle: party unit 9000 (the unit whose script runs) and enemy
// 9001 in the unit registry and the HUD's view, the main root with its
// state, a HUD manager, a camera task, arte 100 in the MA table, and system
// flag 2 set.
struct PresentCommands : ::testing::Test {
  hudtest::Fixture hud;
  unit_test::Units units;
  camtest::World cameraWorld;
  BTL::CTaskSystem system;
  BTL::CTask* top = nullptr;
  BTL::CBtlMainRoot* root = nullptr;
  BTL::CBtl2DManagerTask* manager = nullptr;
  BTL::CBtlCameraTask* camera = nullptr;

  void SetUp() override {
    CameraPoolInit();
    BTL::RegisterBattleCommands();
    tools::ArtsRow arte;
    arte.id = kArte;
    arte.learners = {1};
    ASSERT_TRUE(unit_test::LoadAll<BTL::CKz5BtlFileMA>(tools::WriteArtsSet({arte})));
    top = new BTL::CTask(&system);
    root = new ("BTL_MAIN", "CBtlMainRoot") BTL::CBtlMainRoot(top);
    BTL::SetBtlMainRoot(root);
    BTL::SetBtlMainState(&root->State());
    root->SetBattleRunning(true);
    manager = new ("BTL_2D", "CBtl2DManagerTask") BTL::CBtl2DManagerTask(root->GetGroup(BTL::CBtlMainRoot::k2D));
    BTL::SetCameraWorld(&cameraWorld);
    BTL::CreateCameraTask();
    camera = BTL::GetCameraTask();
    ASSERT_NE(camera, nullptr);
    units.Add(9000, 1, 1);
    units.Add(9001, 2, 20);
    hud.AddUnit(9000, 1, 1);
    hud.AddUnit(9001, 2, 20);
    cameraWorld.Add(9000, 1, {0, 0, 0});
    cameraWorld.Add(9001, 2, {0, 0, 600});
    BTL::UnitCharaHooks hooks;
    hooks.focusUnitId = [] { return int32_t(9000); };
    BTL::SetUnitCharaHooks(hooks);
    SetSystemFlag(kFlagBattle, 1);
  }
  void TearDown() override {
    SetSystemFlag(kFlagBattle, 0);
    BTL::SetUnitCharaHooks({});
    delete top;  // the root, the HUD manager and the camera with it
    BTL::SetCameraWorld(nullptr);
    BTL::SetBtlMainRoot(nullptr);
    BTL::SetBtlMainState(nullptr);
    CameraPoolInit();
  }
  const BTL::CBtl2DMagicArtsTask::Box& Box(int i) const { return manager->GetArtsTask()->GetBox(i); }
  const BTL::CBtl2DFadeTask& Fades(int i) const { return *manager->GetFadeTask(i); }
};

TEST_F(PresentCommands, EveryCommandIsRegisteredAtTheIdOfItsName) {
  for (const char* name : {"btl_disp_magic_arts_name",
                           "btl_disp_magic_arts_name_priority",
                           "btl_disp_magic_arts_name_priority_frame",
                           "btl_disp_magic_arts_string",
                           "btl_disp_magic_arts_string_priority",
                           "btl_disp_magic_arts_string_priority_frame",
                           "btl_set_magic_arts_string_value_i",
                           "btl_set_ui_enable",
                           "btl_display_great",
                           "btl_is_display_great",
                           "btl_set_enable_limit_time",
                           "btl_set_limit_time",
                           "btl_get_limit_time",
                           "btl_set_enable_dead_count",
                           "btl_set_dead_count_target",
                           "btl_fade_out",
                           "btl_fade_in",
                           "btl_flush",
                           "btl_get_bg_radius",
                           "btl_start_system_degenerate_bg",
                           "btl_end_system_degenerate_bg",
                           "btl_start_system_degenerate_chara",
                           "btl_end_system_degenerate_chara",
                           "btl_start_degenerate_bg",
                           "btl_end_degenerate_bg",
                           "btl_is_ground_break",
                           "btl_get_ground_break_scene_name",
                           "btl_ground_break",
                           "btl_set_mystic_ground_enable",
                           "btl_start_mystic_bg",
                           "btl_end_mystic_bg",
                           "btl_set_mystic_bg_ground_clip",
                           "btl_set_ctrl_color_bg",
                           "btl_set_ctrl_color_chara",
                           "btl_set_bg_layer_speed",
                           "btl_get_bg_layer_speed",
                           "btl_change_map",
                           "btl_is_change_map",
                           "btl_init_camera_position",
                           "btl_cut_change",
                           "btl_cross_fade",
                           "btl_set_camera_pause",
                           "btl_set_camera_off_mode",
                           "btl_set_camera_air_mode",
                           "btl_set_player_lr",
                           "btl_start_system_fix",
                           "btl_end_system_fix",
                           "btl_start_fix_camera",
                           "btl_end_fix_camera",
                           "btl_is_fix_camera",
                           "btl_set_fix_target",
                           "btl_set_fix_param",
                           "btl_set_fix_param_ex",
                           "btl_set_fix_pos",
                           "btl_set_fix_rot_y",
                           "btl_set_fix_lock_camera",
                           "btl_check_fix_reverse",
                           "btl_quake",
                           "btl_start_act_quake",
                           "btl_end_act_quake",
                           "btl_set_act_quake",
                           "btl_start_extra_camera",
                           "btl_end_extra_camera",
                           "btl_is_move_extra_camera",
                           "btl_get_camera_rot",
                           "btl_call_debug_function",
                           "vec_normalize"}) {
    const int id = script::CommandId(name);
    ASSERT_GE(id, 0) << name;
    EXPECT_NE(ScriptCommandTable[id], nullptr) << name;
  }
  EXPECT_EQ(script::CommandId("btl_get_bg_radius"), 555);
  EXPECT_EQ(script::CommandId("btl_get_camera_rot"), 937);
  EXPECT_EQ(script::CommandId("vec_normalize"), 377);
}

TEST_F(PresentCommands, WithoutARunningBattleTheGatedCommandsDoNothing) {
  SetSystemFlag(kFlagBattle, 0);
  camera->SetRotation({0.5f, 1.0f, 0.0f});
  float rot[3] = {7, 7, 7};
  EXPECT_EQ(NativeCall("btl_disp_magic_arts_name", {0, kArte}), 0u);
  EXPECT_EQ(Box(0).active, 0);
  NativeCall("btl_fade_out", {kFocus, 0, 30, 0xFF0000});
  EXPECT_TRUE(Fades(0).GetFades().empty());
  EXPECT_EQ(NativeCall("btl_get_bg_radius"), 0u);
  NativeCall("btl_get_camera_rot", {Ptr(rot)});
  EXPECT_EQ(rot[0], 7.0f);
  NativeCall("btl_set_limit_time", {600});
  EXPECT_EQ(manager->GetLimitTimeRemaining(), 0u);
  NativeCall("btl_start_fix_camera", {kFocus, 1});
  EXPECT_FALSE(camera->IsFixCamera(9000));
  NativeCall("btl_quake", {F(4), F(4), F(10), 30});
  EXPECT_EQ(camera->GetQuakeParent()->GetFirstChild(), nullptr);
  // The empty commands and the vector normalising act without a battle.
  float v[3] = {3, 0, 4};
  NativeCall("vec_normalize", {Ptr(v), Ptr(v)});
  EXPECT_FLOAT_EQ(v[0], 0.6f);
  EXPECT_FLOAT_EQ(v[2], 0.8f);
  for (const char* name : {"btl_start_system_degenerate_bg", "btl_set_mystic_ground_enable", "btl_call_debug_function"})
    EXPECT_EQ(NativeCall(name, {1, 2}), 0u) << name;
  // Nor does anything happen without the HUD or camera while it runs.
  SetSystemFlag(kFlagBattle, 1);
  delete manager;
  delete camera;
  ASSERT_EQ(BTL::Get2DManager(), nullptr);
  ASSERT_EQ(BTL::GetCameraTask(), nullptr);
  EXPECT_EQ(NativeCall("btl_disp_magic_arts_name", {0, kArte}), 0u);
  NativeCall("btl_fade_out", {kFocus, 0, 30, 0});
  NativeCall("btl_get_camera_rot", {Ptr(rot)});
  EXPECT_EQ(rot[0], 7.0f);
}

TEST_F(PresentCommands, ArteNameBoxesBySideNeutralForUnitZero) {
  struct Case {
    const char* what;
    const char* name;
    uint64_t unit;
    int32_t arteOrText;
    uint64_t result;
    int box;  // -1: no box shown
  } cases[] = {
      {"unit 0: the neutral box", "btl_disp_magic_arts_name", 0, kArte, 0, 0},
      {"the running unit's side", "btl_disp_magic_arts_name", kFocus, kArte, 1, 1},
      {"an enemy's side", "btl_disp_magic_arts_name_priority", 9001, kArte, 2, 2},
      {"no MA record", "btl_disp_magic_arts_name", kFocus, 999, 0, -1},
      {"no such unit", "btl_disp_magic_arts_name", 9050, kArte, 0, -1},
      {"a text id", "btl_disp_magic_arts_string_priority_frame", kFocus, 12, 1, 1},
  };
  for (const Case& k : cases) {
    manager->HideArtsNames(true);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(Box(i).active, 0) << k.what;
    EXPECT_EQ(NativeCall(k.name, {k.unit, uint64_t(k.arteOrText), 5, 40}), k.result) << k.what;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Box(i).active, i == k.box ? 1 : 0) << k.what << " box " << i;
  }
  EXPECT_EQ(Box(1).unitId, 9000);  // the real id, not 0x7FFFFFFF
  EXPECT_EQ(Box(1).priority, 5u);
  EXPECT_EQ(Box(1).hold, 40u);
  // A box of higher priority is not taken over: the HUD's -1.
  EXPECT_EQ(NativeCall("btl_disp_magic_arts_string", {kFocus, 12}), uint64_t(int64_t(-1)));
  // A number into the shown box, for its unit only.
  NativeCall("btl_set_magic_arts_string_value_i", {1, 9001, 0, 77});
  EXPECT_EQ(Box(1).valueCount, 0u);
  NativeCall("btl_set_magic_arts_string_value_i", {1, kFocus, 0, uint64_t(int64_t(-77))});
  ASSERT_EQ(Box(1).valueCount, 1u);
  EXPECT_EQ(int64_t(Box(1).values[0].value), -77);
}

TEST_F(PresentCommands, FadesAreKeyedByRealUnitIds) {
  NativeCall("btl_fade_out", {kFocus, 1, 30, 0x102030});
  ASSERT_EQ(Fades(1).GetFades().size(), 1u);
  EXPECT_EQ(Fades(1).GetFades()[0].key, 9000);
  EXPECT_EQ(Fades(1).GetFades()[0].color, 0x102030u);
  EXPECT_EQ(Fades(1).GetFades()[0].duration, 30u);
  // A unit that does not exist, or a fade task outside 0-2: nothing.
  NativeCall("btl_fade_out", {9050, 1, 30, 0});
  NativeCall("btl_fade_out", {9001, 3, 30, 0});
  NativeCall("btl_fade_out", {9001, uint64_t(uint32_t(-1)), 30, 0});
  NativeCall("btl_fade_in", {9050, 1, 10});
  EXPECT_EQ(Fades(1).GetFades().size(), 1u);
  for (int i : {0, 2}) EXPECT_TRUE(Fades(i).GetFades().empty());
  NativeCall("btl_fade_in", {9000, 1, 10});
  EXPECT_EQ(Fades(1).GetFades()[0].direction, 1u);
  EXPECT_EQ(Fades(1).GetFades()[0].duration, 10u);
  const size_t keys = Fades(2).GetFreeKeyCount();
  NativeCall("btl_flush", {2, 5, 5, 5, 0xFFFFFF});
  EXPECT_EQ(Fades(2).GetFreeKeyCount(), keys - 1);
}

// A party member's item request: shown for the real ids, refused for a
// target that is no unit, hidden again.
TEST_F(PresentCommands, AutoItemRequestsOnTheHud) {
  units.Add(9002, 1, 2);
  hud.AddUnit(9002, 1, 2);
  hud.world.party = {{1, 0}, {2, 1}};
  NativeCall("btl_disp_auto_item_request", {kFocus, 5, 9002});
  ASSERT_EQ(manager->GetAutoItemRequests().size(), 1u);
  EXPECT_EQ(manager->GetAutoItemRequests()[0].requester, 9000);
  EXPECT_EQ(manager->GetAutoItemRequests()[0].value, 5);
  EXPECT_EQ(manager->GetAutoItemRequests()[0].target, 9002);
  NativeCall("btl_disp_auto_item_request", {9002, 6, 9050});  // no such target
  NativeCall("btl_disp_auto_item_request", {9050, 6, 9000});  // no such unit
  EXPECT_EQ(manager->GetAutoItemRequests().size(), 1u);
  NativeCall("btl_hide_auto_item_request", {9000});
  EXPECT_TRUE(manager->GetAutoItemRequests().empty());
}

TEST_F(PresentCommands, StageRadiusAndCounters) {
  EXPECT_EQ(AsFloat(NativeCall("btl_get_bg_radius")), 1090.0f);
  root->State().SetStageType(1);
  EXPECT_EQ(AsFloat(NativeCall("btl_get_bg_radius")), 1390.0f);
  NativeCall("btl_set_enable_limit_time", {1});
  NativeCall("btl_set_limit_time", {600});
  EXPECT_EQ(NativeCall("btl_get_limit_time"), 600u);
  EXPECT_EQ(NativeCall("btl_is_display_great"), 0u);
  NativeCall("btl_display_great");
  EXPECT_EQ(NativeCall("btl_is_display_great"), 1u);
}

TEST_F(PresentCommands, FixMoverCommandsReachOnlyTheOwnersMover) {
  const BTL::CBtlCameraMoveFixTask* fix = camera->GetFixMover();
  NativeCall("btl_start_fix_camera", {kFocus, 1});
  EXPECT_EQ(NativeCall("btl_is_fix_camera", {kFocus}), 1u);
  EXPECT_EQ(fix->GetOwnerId(), 9000);
  // Another unit's commands, and a unit that does not exist, queue nothing.
  NativeCall("btl_set_fix_pos", {9001, 1});
  NativeCall("btl_set_fix_param", {9050, 5, 0, 1, 0, F(10), F(30), 0, 0});
  EXPECT_EQ(fix->QueuedCommands(), 0u);
  NativeCall("btl_set_fix_pos", {kFocus, 0});
  NativeCall("btl_set_fix_param_ex", {kFocus, 5, 0, 1, 0, F(10), F(30), 0, 0, F(1), F(2)});
  EXPECT_EQ(fix->QueuedCommands(), 2u);
  // A unit target that does not exist queues nothing; an existing one does.
  NativeCall("btl_set_fix_target", {kFocus, 1, 0, 9050, uint64_t(uint32_t(-1))});
  EXPECT_EQ(fix->QueuedCommands(), 2u);
  NativeCall("btl_set_fix_target", {kFocus, 1, 0, kFocus, uint64_t(uint32_t(-1))});
  EXPECT_EQ(fix->QueuedCommands(), 3u);
  EXPECT_EQ(NativeCall("btl_check_fix_reverse", {9001}), 0u);
  NativeCall("btl_end_fix_camera", {kFocus, 1});
  EXPECT_EQ(NativeCall("btl_is_fix_camera", {kFocus}), 0u);
}

TEST_F(PresentCommands, FixTargetFromADremaCellHoldsItsBytes) {
  DremaCaller d("unit: .be64 9001\nbone: .be64 0xFFFFFFFF\n");
  uint8_t* cell = d.At("unit");
  const std::vector<uint8_t> before(cell, cell + 16);
  const uint32_t unitHandle = DremaRegisterHandle(Ptr(cell), 0);
  const uint32_t boneHandle = DremaRegisterHandle(Ptr(d.At("bone")), 0);
  NativeCall("btl_start_fix_camera", {kFocus, 1});
  d.Call("btl_set_fix_target", {kFocus, 1, 4, unitHandle, boneHandle});
  const BTL::CBtlCameraMoveFixTask* fix = camera->GetFixMover();
  ASSERT_EQ(fix->QueuedCommands(), 1u);
  camera->FixCameraUpdate();  // resolves the target at once (flag bit 2)
  EXPECT_EQ(fix->GetTargetKind(), BTL::CBtlCameraMoveFixTask::kUnit);
  EXPECT_EQ(std::vector<uint8_t>(cell, cell + 16), before);
}

TEST_F(PresentCommands, CameraRotationIntoScriptMemory) {
  camera->SetRotation({0.25f, -1.5f, 0.125f});
  // A DREMA image: big-endian, as the script reads it.
  DremaCaller d("rot: .float 9 9 9\n");
  d.Call("btl_get_camera_rot", {Ptr(d.At("rot"))});
  EXPECT_EQ(BigFloat(d.At("rot")), 0.25f);
  EXPECT_EQ(BigFloat(d.At("rot") + 4), -1.5f);
  EXPECT_EQ(BigFloat(d.At("rot") + 8), 0.125f);
  // A CScript's data: native.
  CScriptCaller s("rot: .float 9 9 9\nend: .space 8\n");
  s.Call("btl_get_camera_rot", {Ptr(s.At("rot"))});
  float rot[3];
  std::memcpy(rot, s.At("rot"), 12);
  EXPECT_EQ(rot[0], 0.25f);
  EXPECT_EQ(rot[1], -1.5f);
  EXPECT_EQ(rot[2], 0.125f);
  // A cell running past the end of the caller's memory, and one it does not
  // own: nothing written.
  const std::vector<uint8_t> tail(s.At("end"), s.At("end") + 8);
  EXPECT_EQ(s.Call("btl_get_camera_rot", {Ptr(s.At("end"))}), 0u);
  EXPECT_EQ(std::vector<uint8_t>(s.At("end"), s.At("end") + 8), tail);
  float foreign[3] = {9, 9, 9};
  s.Call("btl_get_camera_rot", {Ptr(foreign)});
  EXPECT_EQ(foreign[0], 9.0f);
}

TEST_F(PresentCommands, VecNormalizeInPlaceAndApart) {
  // In place in a DREMA image: the cell stays big-endian.
  DremaCaller d("v: .float 0 -3 4\nzero: .float 0 0 0\nout: .float 9 9 9\n");
  d.Call("vec_normalize", {Ptr(d.At("v")), Ptr(d.At("v"))});
  EXPECT_FLOAT_EQ(BigFloat(d.At("v")), 0.0f);
  EXPECT_FLOAT_EQ(BigFloat(d.At("v") + 4), -0.6f);
  EXPECT_FLOAT_EQ(BigFloat(d.At("v") + 8), 0.8f);
  // Through script handles, a zero vector into another cell: zero; the
  // input keeps its bytes.
  const std::vector<uint8_t> zero(d.At("zero"), d.At("zero") + 12);
  d.Call("vec_normalize", {DremaRegisterHandle(Ptr(d.At("out")), 0), DremaRegisterHandle(Ptr(d.At("zero")), 0)});
  for (int i = 0; i < 3; ++i) EXPECT_EQ(BigFloat(d.At("out") + 4 * i), 0.0f);
  EXPECT_EQ(std::vector<uint8_t>(d.At("zero"), d.At("zero") + 12), zero);
  // A CScript: native; an input or output outside its memory writes nothing.
  CScriptCaller s("v: .float 2 0 0\nend: .space 8\n");
  s.Call("vec_normalize", {Ptr(s.At("v")), Ptr(s.At("v"))});
  float v[3];
  std::memcpy(v, s.At("v"), 12);
  EXPECT_EQ(v[0], 1.0f);
  const std::vector<uint8_t> tail(s.At("end"), s.At("end") + 8);
  s.Call("vec_normalize", {Ptr(s.At("end")), Ptr(s.At("v"))});
  EXPECT_EQ(std::vector<uint8_t>(s.At("end"), s.At("end") + 8), tail);
  float foreign[3] = {5, 0, 0};
  s.Call("vec_normalize", {Ptr(s.At("v")), Ptr(foreign)});
  s.Call("vec_normalize", {Ptr(foreign), Ptr(s.At("v"))});
  EXPECT_EQ(foreign[0], 5.0f);
}

TEST_F(PresentCommands, LayerNamesMustEndInsideTheCallersMemory) {
  // No stage: nothing read, 0.
  CScriptCaller s("name: .string \"LAYER\"\nopen: .byte 65 66 67 68\n");
  EXPECT_EQ(s.Call("btl_get_bg_layer_speed", {Ptr(s.At("name"))}), 0u);
  EXPECT_EQ(s.Call("btl_get_bg_layer_speed", {Ptr(s.At("open"))}), 0u);
  EXPECT_EQ(s.Call("btl_set_bg_layer_speed", {Ptr(s.At("open")), F(2)}), 0u);
  EXPECT_EQ(s.Call("btl_get_ground_break_scene_name", {0}), 0u);
}

TEST_F(PresentCommands, StageOperationsReachTheStageTask) {
  auto* stage = new ("BTL_BG", "CBtlBgTask") BTL::CBtlBgTask(root->GetGroup(BTL::CBtlMainRoot::kStage));
  ASSERT_EQ(BTL::GetBtlStageTask(), stage);
  const auto degenerations = [&] {
    int n = 0;
    for (BTL::CTask* t = stage->GetDegenerateContainer()->GetFirstChild(); t; t = t->GetNext()) n += !t->IsDead();
    return n;
  };
  // A unit that does not exist starts nothing; the running unit does.
  NativeCall("btl_start_degenerate_bg", {9050, 0, 1, F(0.5f), F(0.5f), F(0.5f)});
  EXPECT_EQ(degenerations(), 0);
  NativeCall("btl_start_degenerate_bg", {kFocus, 0, 1, F(0.5f), F(0.5f), F(0.5f)});
  EXPECT_EQ(degenerations(), 1);
  NativeCall("btl_end_degenerate_bg", {9001});
  EXPECT_EQ(degenerations(), 1);
  NativeCall("btl_end_degenerate_bg", {kFocus});
  EXPECT_EQ(degenerations(), 0);
  EXPECT_EQ(NativeCall("btl_is_change_map"), 0u);
  NativeCall("btl_change_map", {5, 0});
  EXPECT_EQ(NativeCall("btl_is_change_map"), 1u);
  NativeCall("btl_start_mystic_bg");
  EXPECT_TRUE(stage->IsMystic());
  NativeCall("btl_end_mystic_bg", {1});
  EXPECT_FALSE(stage->IsMystic());
  // An unknown layer's speed is 0.0; a name that does not end refuses the call.
  CScriptCaller s("name: .string \"SEA\"\n");
  EXPECT_EQ(AsFloat(s.Call("btl_get_bg_layer_speed", {Ptr(s.At("name"))})), 0.0f);
  // The scene name reaches a DREMA program as a handle its host made, of a
  // text the program may read.
  DremaCaller d("");
  uint64_t* cells = reinterpret_cast<uint64_t*>(d.Stack());
  cells[0] = 1;
  int32_t status = 0;
  const uint64_t handle = DremaNativeHost(uint32_t(script::CommandId("btl_get_ground_break_scene_name")), 1, cells,
                                          &status, &d.instance()->context);
  ASSERT_TRUE(DremaIsHandle(uint32_t(handle)));
  ScriptCall call;
  call.drema = d.instance();
  size_t len = 99;
  const char* text = script::commands::Text(&call, script::drema::HandleAddress(uint32_t(handle)), &len);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(len, std::strlen(stage->GetGroundBreakSceneName(1)));
  // Outside the four names: an empty text, never a read past them.
  EXPECT_NE(NativeCall("btl_get_ground_break_scene_name", {4}), 0u);
  EXPECT_STREQ(reinterpret_cast<const char*>(NativeCall("btl_get_ground_break_scene_name", {4})), "");
}

// From running programs: a DREMA program reads the camera rotation into its
// image and normalises a vector there in place, both left big-endian; a
// CScript fades the running unit and shows the neutral arte-name box.
TEST_F(PresentCommands, ProgramsOfBothInterpretersReachTheCommands) {
  camera->SetRotation({0.5f, 0.25f, -2.0f});
  DremaInit();
  base::Result<tools::DremaImage> image = tools::AssembleDrema(
      ".big\n.entry 0 main\nmain:\n"
      "push 937\npushaddr 1 0\nnative 1\nadjust 16\n"
      "push 377\npushaddr 1 12\npushaddr 1 12\nnative 2\nadjust 24\n"
      "push 15\npush 3\npush 0\nnative 2\nadjust 24\nret\n"  // waits: the data stays
      ".data\nrot: .float 9 9 9\nv: .float 0 3 4\n");
  ASSERT_TRUE(image.ok()) << image.error().ToString();
  std::vector<uint8_t> bytes = image->bytes;
  DremaHandle program, instance;
  ASSERT_TRUE(DremaLoadProgram(&program, bytes.data(), bytes.size(), false));
  ASSERT_TRUE(DremaCreateInstance(&instance, program, 0, 0, nullptr));
  DremaUpdateProgram(program, 1, 1, false);
  const uint8_t* data = static_cast<DremaInstance*>(instance.record)->context.dataStart;
  const float want[6] = {0.5f, 0.25f, -2.0f, 0.0f, 0.6f, 0.8f};
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(BigFloat(data + 4 * i), want[i]) << i;
  script::drema::DremaShutdown();

  base::Result<tools::CScriptImage> cs = tools::AssembleCScript(
      "const 7 0x7FFFFFFF\ncalc pop\npush\nconst 7 2\ncalc pop\npush\n"
      "const 7 20\ncalc pop\npush\nconst 7 0xFF\ncalc pop\npush\n"
      "native 4 btl_fade_out\ndrop 32\ncalc pop\n"
      "const 7 0\ncalc pop\npush\nconst 7 100\ncalc pop\npush\n"
      "native 2 btl_disp_magic_arts_name\ndrop 16\ncalc pop\nend\n");
  ASSERT_TRUE(cs.ok()) << cs.error().ToString();
  std::vector<uint8_t> csBytes = cs->bytes;
  CScript script;
  ASSERT_TRUE(script.Load(csBytes.data(), csBytes.size(), AIScriptNativeHost, "present", 1, false).ok());
  script.Run();
  ASSERT_EQ(Fades(2).GetFades().size(), 1u);
  EXPECT_EQ(Fades(2).GetFades()[0].key, 9000);
  EXPECT_EQ(Box(0).active, 1);
}

}  // namespace
