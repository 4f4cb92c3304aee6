// The unit parameter selectors through the command table and from running
// DREMA and CScript programs: the value forms and their conversions, the
// clamps, the inverted reaction flags, unknown selectors and unit ids, the
// motion, placement and over-limit selectors, and what the movement step
// does with the values scripts set.
#include "battle/action/unit_selectors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "battle/action/battle_commands.h"
#include "battle/core/main_state.h"
#include "battle/unit/motion_test_support.h"
#include "battle/unit/unit_base.h"
#include "battle/unit/unit_frame.h"
#include "battle/unit/unit_registry.h"
#include "battle/unit/unit_test_support.h"
#include "gfx/model/chara_model_set.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/chara_release.h"
#include "gfx/model/motion_controller.h"
#include "script/command_table.h"
#include "script/commands/command_test_fixture.h"
#include "script/cscript/cscript.h"
#include "script/drema/drema.h"
#include "script/drema/drema_machine.h"
#include "script/script_hosts.h"
#include "tools/cscript_writer.h"
#include "tools/drema_writer.h"

namespace {

using script::commands::test::AsFloat;
using script::commands::test::F;

constexpr uint64_t kFocus = 0x7FFFFFFF;

uint64_t Call(const char* name, std::vector<uint64_t> args) {
  ScriptCall c;
  c.id = script::CommandId(name);
  c.argc = int32_t(args.size());
  c.args = args.data();
  return script::CallCommand(&c);
}
uint64_t U(int32_t v) { return uint64_t(uint32_t(v)); }
int64_t GetInt(uint64_t unit, int32_t sel) { return int64_t(Call("btl_get_param", {unit, U(sel)})); }
float GetFloat(uint64_t unit, int32_t sel) { return AsFloat(Call("btl_get_param_f", {unit, U(sel)})); }
void SetInt(uint64_t unit, int32_t sel, int32_t v) { Call("btl_set_param", {unit, U(sel), U(v)}); }
void SetFloat(uint64_t unit, int32_t sel, float f) { Call("btl_set_param_f", {unit, U(sel), F(f)}); }

// Unit 9000 (the running script's unit, party side) with a character that
// has battle motions 0 and 12, 100 HP and TP, on the ground; unit 9001 of
// the enemy side without a character.
struct UnitSelectors : ::testing::Test {
  unit_test::Units units;
  BTL::CBtlMainState state;
  CharaHandle chara = 0;
  BTL::CBtlUnitBase unit;
  BTL::CBtlUnitChara* enemy = nullptr;

  void SetUp() override {
    static unit_test::MotionStage stage;
    BTL::RegisterBattleCommands();
    ASSERT_TRUE(CreateChara(&chara, 9000));
    ASSERT_TRUE(SetCharaModel(&chara, "UNITFIGHTER", true));
    unit.Setup();
    unit.SetCharaHandle(chara);
    unit.SetUnitId(9000);
    unit.StoreSide(1);
    CPCStatus* s = unit.GetStatus();
    s->SetBaseMaxHp(100);
    s->SetBaseMaxTp(100);
    s->Recompute(false, false);
    s->SetHp(100);
    s->SetTp(100);
    unit.SetSupported(1);
    BTL::RegisterUnitChara(&unit);
    enemy = units.Add(9001, 2);
    BTL::UnitCharaHooks hooks;
    hooks.focusUnitId = [] { return int32_t(9000); };
    BTL::SetUnitCharaHooks(hooks);
    BTL::SetBtlMainState(&state);
  }
  void TearDown() override {
    BTL::SetBtlMainState(nullptr);
    BTL::ClearUnitRegistry();
    unit.SetCharaHandle(0);
    unit.Release();
    ReleaseChara(&chara, true);
  }
};

// Each step writes through one of the two set commands and reads back
// through both get commands; the steps run in order on the running unit.
TEST_F(UnitSelectors, WritesAndReadsConvertAndClamp) {
  struct Step {
    const char* what;
    int32_t sel;
    bool asFloat;
    double value;
    int64_t readInt;
    float readFloat;
  } steps[] = {
      {"a float on an int field is truncated", 24, true, 2.7, 2, 2.0f},
      {"a negative float on an int field", 24, true, -2.7, -2, -2.0f},
      {"an int field read as a float", 114, false, 7, 7, 7.0f},
      {"a float on a flag is true", 26, true, 3.0, 1, 1.0f},
      {"-0.5 on a flag truncates to 0", 26, true, -0.5, 0, 0.0f},
      {"a float field reads truncated", 42, true, 1.9, 1, 1.9f},
      {"and negative toward zero", 42, true, -1.9, -1, -1.9f},
      {"an int on a float field", 41, false, -3, -3, -3.0f},
      {"136 stores the inverse", 136, false, 1, 0, 0.0f},
      {"136 false stores 1", 136, false, 0, 1, 1.0f},
      {"148 stores the inverse", 148, true, 2.0, 0, 0.0f},
      {"HP above the maximum", 54, false, 500, 100, 100.0f},
      {"HP below 0", 54, false, -5, 0, 0.0f},
      {"TP within range", 55, false, 40, 40, 40.0f},
      {"143 at most 4", 143, false, 7, 4, 4.0f},
      {"150 at most 100", 150, false, 250, 100, 100.0f},
      {"150 at least 0", 150, false, -3, 0, 0.0f},
      {"161 set", 161, true, 40.0, 40, 40.0f},
      {"160 at most 161", 160, true, 55.5, 40, 40.0f},
      {"161 at least 0", 161, true, -2.0, 0, 0.0f},
      {"97 at most 4", 97, false, 9, 4, 4.0f},
      {"98 at most 100", 98, true, 150.0, 100, 100.0f},
      {"scale x alone", 115, true, 2.0, 2, 2.0f},
      {"scale y kept", 116, true, 3.0, 3, 3.0f},
      {"heading", 48, true, 1.25, 1, 1.25f},
      {"pair A horizontal", 37, true, 4.5, 4, 4.5f},
      {"pair B vertical", 40, true, -0.5, 0, -0.5f},
      {"carrying bone 4096 reads 0", 185, false, 4096, 0, 0.0f},
      {"carrying bone", 185, false, 17, 17, 17.0f},
      {"hold set X bit 1", 50, false, 1, 1, 1.0f},
      {"hold set X cleared", 50, false, 0, 0, 0.0f},
      {"body pushing", 34, false, 0, 0, 0.0f},
      {"motion 12", 19, false, 12, 12, 12.0f},
      {"a missing motion plays 0", 19, false, 20, 0, 0.0f},
      {"layer 0's time", 21, true, 0.25, 0, 0.25f},
      {"character flag 21", 113, false, 1, 1, 1.0f},
      {"the character's second colour", 141, true, 0.5, 0, 0.5f},
      {"maximum HP is read-only", 56, false, 7, 100, 100.0f},
      {"unknown selector 1", 1, false, 5, 0, 0.0f},
      {"unknown selector 132", 132, true, 5.0, 0, 0.0f},
      {"beyond the table", 205, false, 5, 0, 0.0f},
      {"a read-only selector", 3, false, 2, 1, 1.0f},
      {"a read-only selector in the write range", 131, false, 6, 0, 0.0f},
  };
  for (const Step& s : steps) {
    if (s.asFloat)
      SetFloat(kFocus, s.sel, float(s.value));
    else
      SetInt(kFocus, s.sel, int32_t(s.value));
    EXPECT_EQ(GetInt(kFocus, s.sel), s.readInt) << s.what;
    EXPECT_FLOAT_EQ(GetFloat(9000, s.sel), s.readFloat) << s.what;
  }
  EXPECT_FLOAT_EQ(unit.GetScale()->x, 2.0f);
  EXPECT_FLOAT_EQ(unit.GetScale()->z, 1.0f);
  EXPECT_EQ(unit.GetSide(), 1);
  EXPECT_EQ(unit.GetMotionNo(), 0);
  EXPECT_TRUE(GetCharaFlag(&chara, 21));
  EXPECT_FLOAT_EQ(GetCharaObject(&chara)->colorB[1], 0.5f);
  EXPECT_FLOAT_EQ(GetCharaObject(&chara)->colorB[0], 1.0f);
}

// Selector 58 shows or hides the slash trails of every motion layer of the
// unit's character (its motion controller's trail option), the value taken
// as a truth value of its integer (0.25 is 0); it reads 0.
TEST_F(UnitSelectors, SlashTrailsOfTheCharactersMotionLayers) {
  const MotionController* motion = &GetCharaObject(&chara)->modelSet->motion;
  ASSERT_FALSE(TestMotionOption(motion, 1));
  const struct {
    float value;
    bool shown;
  } steps[] = {{1.0f, true}, {0.0f, false}, {-3.0f, true}, {0.25f, false}};
  for (const auto& step : steps) {
    SetFloat(kFocus, 58, step.value);
    EXPECT_EQ(TestMotionOption(motion, 1), step.shown) << step.value;
    EXPECT_EQ(GetInt(kFocus, 58), 0);
  }
  SetInt(9001, 58, 1);  // a unit without a character: nothing
}

// Selector 189 reads the status value that the party-status selector 18
// reads (the status record's seventh parameter); scripts cannot set it.
TEST_F(UnitSelectors, TheStatusValueOfThePartyStatusSelector) {
  const CPCStatus* s = unit.GetStatus();
  const int32_t value = s->GetStatusValue336();
  ASSERT_NE(value, 0);
  EXPECT_EQ(GetInt(kFocus, 189), value);
  EXPECT_FLOAT_EQ(GetFloat(9000, 189), float(value));
  SetInt(kFocus, 189, value + 5);
  EXPECT_EQ(s->GetStatusValue336(), value);
  EXPECT_EQ(GetInt(9001, 189), enemy->GetStatus()->GetStatusValue336());
}

TEST_F(UnitSelectors, UnitsThatAreNotThereGiveZeroAndChangeNothing) {
  for (uint64_t id : {uint64_t(0), uint64_t(9099), uint64_t(12)}) {
    SetInt(id, 54, 5);
    SetFloat(id, 24, 3.0f);
    EXPECT_EQ(GetInt(id, 2), 0) << id;
    EXPECT_EQ(GetFloat(id, 54), 0.0f) << id;
  }
  EXPECT_EQ(unit.GetStatus()->GetHp(), 100);
  EXPECT_EQ(unit.GetParam24(), 0);
  EXPECT_EQ(GetInt(kFocus, 2), 9000);
  EXPECT_EQ(GetInt(9001, 3), 2);
  // A stored target of an arte request whose unit is gone reads 0.
  SetInt(kFocus, 128, 9001);
  EXPECT_EQ(GetInt(kFocus, 128), 9001);
  BTL::UnregisterUnitChara(enemy);
  EXPECT_EQ(GetInt(kFocus, 128), 0);
}

TEST_F(UnitSelectors, FlagBitsAndArteLists) {
  SetInt(kFocus, 27, 40);
  EXPECT_TRUE(unit.TestFlagBit(40));  // bit 8 of the second word
  SetInt(kFocus, 28, 40);
  EXPECT_FALSE(unit.TestFlagBit(40));
  SetInt(kFocus, 27, 100000);  // beyond the array: refused
  EXPECT_FALSE(unit.TestFlagBit(100000));
  SetInt(kFocus, 65, 42);
  SetInt(kFocus, 65, 42);
  EXPECT_EQ(unit.GetChainArteCount(), 1);
  SetInt(kFocus, 111, 42);
  EXPECT_EQ(unit.GetChainArteCount(), 0);
}

TEST_F(UnitSelectors, PositionsKeepInsideTheStageOnlyWhenAsked) {
  const float edge = state.GetBgRadius() - 50.0f;
  SetFloat(kFocus, 44, 5000.0f);
  EXPECT_NEAR(GetFloat(kFocus, 44), edge, 0.01f);
  SetFloat(kFocus, 193, 5000.0f);
  EXPECT_NEAR(GetFloat(kFocus, 193), 5000.0f, 0.01f);
  SetFloat(kFocus, 194, 30.0f);
  EXPECT_NEAR(GetFloat(kFocus, 45), 30.0f, 0.01f);
  EXPECT_NEAR(GetFloat(kFocus, 44), 5000.0f, 0.01f);  // y alone changed
}

TEST_F(UnitSelectors, OverLimitRaise) {
  CPCStatus* s = unit.GetStatus();
  s->SetGaugeLevel(3);
  s->SetGauge(50.0f);
  SetInt(kFocus, 143, 3);
  SetInt(kFocus, 106, 0);
  EXPECT_EQ(s->GetGaugeLevel(), 0);
  EXPECT_EQ(s->GetGauge(), 0.0f);
  EXPECT_EQ(unit.GetParam143(), 3);  // no raise asked for
  state.SetTutorialRun(true);
  SetInt(kFocus, 106, 1);
  EXPECT_EQ(unit.GetParam143(), 1);
  state.SetTutorialRun(false);
  SetInt(kFocus, 143, 3);
  SetFloat(kFocus, 197, 1.0f);  // raised without paying for it
  EXPECT_EQ(unit.GetParam143(), 3);
  EXPECT_EQ(s->GetGaugeLevel(), 3);
  SetFloat(kFocus, 197, 0.0f);
  EXPECT_EQ(s->GetGaugeLevel(), 0);
}

// What the movement step does with the values scripts set: friction on
// the ground, hovering toward the hover height, gravity.
TEST_F(UnitSelectors, MovementFollowsTheSetValues) {
  SetInt(kFocus, 36, 0);  // no gravity while friction and hover are looked at
  SetFloat(kFocus, 42, 2.0f);
  for (const auto& [from, to] : {std::pair{1.5f, 0.0f}, {5.0f, 3.0f}, {-5.0f, -3.0f}}) {
    SetFloat(kFocus, 37, from);
    BTL::StepMovement(unit);
    EXPECT_FLOAT_EQ(GetFloat(kFocus, 37), to) << from;
  }
  SetInt(kFocus, 145, 1);  // flight mode: the unit floats
  ASSERT_EQ(GetInt(kFocus, 179), 1);
  unit.SetHoverHeight(10.0f);
  struct Hover {
    float y, scale, speed;
  } hovers[] = {{0.0f, 1.0f, 8.0f}, {7.0f, 1.0f, 3.0f}, {0.0f, 2.0f, 4.0f}, {7.0f, 2.0f, 1.5f}};
  for (const Hover& h : hovers) {
    for (int32_t sel : {115, 116, 117}) SetFloat(kFocus, sel, h.scale);
    SetFloat(kFocus, 194, h.y);
    BTL::StepMovement(unit);
    EXPECT_NEAR(GetFloat(kFocus, 38), h.speed, 1e-4f) << h.y << " at scale " << h.scale;
  }
  SetInt(kFocus, 145, 0);
  SetInt(kFocus, 36, 1);
  SetFloat(kFocus, 38, 0.0f);
  SetFloat(kFocus, 40, 0.5f);
  SetFloat(kFocus, 41, -2.0f);
  unit.GetStatus()->AddAilment(8);
  BTL::StepMovement(unit);
  EXPECT_FLOAT_EQ(GetFloat(kFocus, 38), 0.5f - 2.0f - 5.0f);
  SetInt(kFocus, 36, 0);
  BTL::StepMovement(unit);
  EXPECT_FLOAT_EQ(GetFloat(kFocus, 40), 0.0f);
  EXPECT_FLOAT_EQ(GetFloat(kFocus, 38), 0.5f - 2.0f - 5.0f);
}

// The voice selectors take the slot as a text only where it ends inside
// the caller's memory; anything else plays nothing and reads nothing.
TEST_F(UnitSelectors, LabelsAreCheckedTexts) {
  script::commands::test::CScriptCaller s("label: .string \"VC_TEST\"\n");
  for (int32_t sel : {84, 155, 169}) {
    EXPECT_EQ(s.Call("btl_set_param", {kFocus, U(sel), 0x10}), 0u);
    EXPECT_EQ(s.Call("btl_set_param", {kFocus, U(sel), script::commands::test::Ptr(s.At("label"))}), 0u);
  }
  EXPECT_EQ(GetInt(kFocus, 84), 0);
}

// Selector 204 gives the address of the status record's model name in the
// integer form only.
TEST_F(UnitSelectors, ModelNameTextByAddress) {
  const std::string& name = unit.GetStatus()->GetModelName();
  EXPECT_EQ(uint64_t(GetInt(kFocus, 204)), uint64_t(reinterpret_cast<uintptr_t>(name.c_str())));
  EXPECT_EQ(GetFloat(kFocus, 204), 0.0f);
}

// From running programs: the DREMA machine and a CScript call the four
// commands by id, the running unit named by 0x7FFFFFFF.
TEST_F(UnitSelectors, ProgramsReachTheSelectors) {
  TaskSystemInit();
  DremaInit();
  SetFloat(kFocus, 42, 1.9f);
  base::Result<tools::DremaImage> image = tools::AssembleDrema(
      ".entry 0 main\nmain:\n"
      "push 293\npush 0x7FFFFFFF\npush 54\npush 40\nnative 3\nadjust 32\n"
      "push 147\npush 0x7FFFFFFF\npush 24\npush 0x402CCCCD\nnative 3\nadjust 32\n"
      "push 294\npush 9000\npush 54\nnative 2\nadjust 24\npushreg 0\npop 1\n"
      "push 148\npush 9000\npush 42\nnative 2\nadjust 24\npushreg 0\npop 2\n"
      "push 293\npush 9000\npush 19\npush 12\nnative 3\nadjust 32\nret\n");
  ASSERT_TRUE(image.ok()) << image.error().ToString();
  std::vector<uint8_t> bytes = image->bytes;
  DremaHandle program, instance;
  ASSERT_TRUE(DremaLoadProgram(&program, bytes.data(), bytes.size(), false));
  ASSERT_TRUE(DremaCreateInstance(&instance, program, 0, 0, nullptr));
  DremaUpdateProgram(program, 1, 1, false);
  EXPECT_EQ(unit.GetStatus()->GetHp(), 40);
  EXPECT_EQ(unit.GetParam24(), 2);  // 2.7 truncated
  EXPECT_EQ(unit.GetMotionNo(), 12);
  script::drema::DremaShutdown();

  // The CScript copies HP into selector 24 and asks for motion 20, which
  // the character lacks.
  base::Result<tools::CScriptImage> cs = tools::AssembleCScript(
      "const 7 0x7FFFFFFF\ncalc pop\npush\nconst 7 24\ncalc pop\npush\n"
      "const 7 9000\ncalc pop\npush\nconst 7 54\ncalc pop\npush\n"
      "native 2 btl_get_param\ndrop 16\ncalc pop\npush\n"
      "native 3 btl_set_param\ndrop 24\ncalc pop\n"
      "const 7 9000\ncalc pop\npush\nconst 7 19\ncalc pop\npush\nconst 7 20\ncalc pop\npush\n"
      "native 3 btl_set_param\ndrop 24\ncalc pop\nend\n");
  ASSERT_TRUE(cs.ok()) << cs.error().ToString();
  std::vector<uint8_t> csBytes = cs->bytes;
  CScript script;
  ASSERT_TRUE(script.Load(csBytes.data(), csBytes.size(), AIScriptNativeHost, "selectors", 1, false).ok());
  script.Run();
  EXPECT_EQ(unit.GetParam24(), 40);
  EXPECT_EQ(unit.GetMotionNo(), 0);
}

}  // namespace
