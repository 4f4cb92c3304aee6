// The unit's frame steps on its character object: the character flags it
// drives, the fade's hidden flag, the look-at and the face motion, the
// stencil order, the stage-boundary ring, the footstep callback, the
// blocked read-back, the attachments and what the release takes back.
#include "battle/unit/unit_frame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "battle/core/main_state.h"
#include "battle/core/test_scheduler.h"
#include "battle/present/system_effect_test_support.h"
#include "battle/unit/unit_base.h"
#include "battle/unit/unit_root.h"
#include "battle/unit/unit_test_support.h"
#include "engine/sysflag.h"
#include "game/state/config_data.h"
#include "gfx/model/chara_extra_parts.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "gfx/render/features/stencil_order.h"
#include "gfx/render/named_camera.h"
#include "sound/game/footsteps.h"
#include "tools/unit_table_writer.h"

namespace {

// A port that remembers the ring's flags and colour.
struct RingPort : system_effect_test::Port {
  uint32_t flags = 0;
  // Starts outside the range of a real alpha, so a value still at -1 proves that SetColour was
  // never called.
  float alpha = -1.0f;
  void SetColour(uint64_t, const float* c) override { alpha = c[3]; }
  // Sets or clears just the given bits and keeps the others, so the test can compare the whole
  // word with 0x20 or 0.
  void SetFlag(uint64_t, uint32_t flag, bool on) override { flags = on ? flags | flag : flags & ~flag; }
};

std::vector<std::pair<uint64_t, uint64_t>> gFootmarks;  // (character, unit id)
void (*gFootstep)(const FootContact*, uint64_t) = nullptr;

// Two units, each with a character object: u is stepped, enemy serves as its target and as the
// entry that must survive a release. Both pointers are borrowed from units, which owns the
// objects, so they dangle once TearDown has cleared it. The main state is a member, therefore
// every test starts from a fresh one in battle state 3.
class UnitFrameStepsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BTL::EnsureTestScheduler();
    InitCharaSystem();
    BTL::SetBtlMainState(&state);
    state.SetBattleState(3);
    gFootmarks.clear();
    BTL::UnitBaseHooks hooks;
    // The hooks stand in for the footprint table: an entry is appended per registration and all
    // entries of a character are erased on removal. They are installed before the units are added,
    // so a registration made during the adding would land here too.
    hooks.addFootmark = [](uint64_t chara, void (*callback)(const FootContact*, uint64_t), uint64_t value) {
      gFootmarks.emplace_back(chara, value);
      gFootstep = callback;
    };
    hooks.removeFootmark = [](uint64_t chara) {
      std::erase_if(gFootmarks, [&](const auto& f) { return f.first == chara; });
    };
    BTL::SetUnitBaseHooks(hooks);
    u = Add(9000, 1, 100);  // an embedded status: control mode 3
    enemy = Add(9001, 2, 100);
  }
  // The registry is emptied before the units it refers to are destroyed, and the character pool is
  // reset only after they are gone. The main state pointer is cleared because the fixture's state
  // dies with the test, and system flag 3 because it is global and one test raises it.
  void TearDown() override {
    BTL::SetUnitBaseHooks({});
    BTL::ClearUnitRegistry();
    units.clear();
    InitCharaPool();
    BTL::SetBtlMainState(nullptr);
    SetSystemFlag(3, 0);
  }
  BTL::CBtlUnitBase* Add(int32_t id, int32_t side, int32_t chara) {
    BTL::CBtlUnitBase* unit = unit_test::AddFightingUnit(&units, id, side, chara);
    CharaHandle h = 0;
    // EXPECT rather than ASSERT, since a fatal assertion can only be used in a function returning
    // void. The id serves both the unit and its character.
    EXPECT_TRUE(CreateChara(&h, id));
    unit->SetCharaHandle(h);
    return unit;
  }
  CharaHandle H(const BTL::CBtlUnitBase* unit) const { return unit->GetCharaHandle(); }
  CharaObject* O(const BTL::CBtlUnitBase* unit) const {
    const CharaHandle h = unit->GetCharaHandle();
    return GetCharaObject(&h);
  }
  // Reads the flag of u's character only; the enemy's flags are not looked at.
  bool Flag(int bit) const {
    const CharaHandle h = H(u);
    return GetCharaFlag(&h, bit);
  }
  // A parameter record of its own for the unit.
  void GiveRecord(const tools::UnitParamRow& row) {
    // The counter lives as long as the process, so each call loads its set under a new name
    // (FRAMEBS0, FRAMEBS1 and so on) and the lookup below cannot return an earlier call's record.
    static int serial = 0;
    const std::string name = "FRAMEBS" + std::to_string(serial++);
    ASSERT_TRUE(unit_test::LoadNamed<BTL::CKz5BtlFileBS>(name.c_str(), tools::WriteUnitParamSet(row)));
    u->SetParamRecord(BTL::LookupParamRecord(name.c_str()));
    ASSERT_NE(u->GetParamRecord(), nullptr);
  }
  BTL::CBtlMainState state;
  std::vector<std::unique_ptr<BTL::CBtlUnitBase>> units;
  BTL::CBtlUnitBase* u = nullptr;
  BTL::CBtlUnitBase* enemy = nullptr;
};

TEST_F(UnitFrameStepsTest, CharacterFlagsFollowTheUnit) {
  // The inputs come first, then the expected state of flags 17, 6, 16, 23 and 22. The first row is
  // the baseline; most others change one input from it, so a differing flag points to that input.
  struct Case {
    const char* name;
    int32_t action;
    bool target, pad, request, p196, down, timeStop, freeze3;
    bool f17, f6, f16, f23, f22;
  } cases[] = {
      {"standing at a target", 1, true, false, false, false, false, false, false, true, true, false, false, false},
      {"no target turns freely", 1, false, false, false, false, false, false, false, true, true, true, false, false},
      {"pad-controlled turns freely", 1, true, true, false, false, false, false, false, true, true, true, false, false},
      {"stepping turns freely", 23, true, false, false, false, false, false, false, true, true, true, false, false},
      {"running under control mode 3", 8, true, false, false, false, false, false, false, true, true, true, false,
       false},
      {"guarding under control mode 3", 12, true, false, false, false, false, false, false, true, true, false, false,
       false},
      {"a request byte set", 1, true, false, true, false, false, false, false, false, true, false, false, false},
      {"parameter 196 set", 1, true, false, false, true, false, false, false, true, false, false, false, false},
      {"ailment bit 8", 1, true, false, false, false, true, false, false, true, true, false, true, false},
      {"a time stop runs", 1, true, false, false, false, false, true, false, true, true, false, false, true},
      {"frozen out of the time stop", 1, true, false, false, false, false, true, true, true, true, false, false, false},
  };
  // The rows for running and guarding depend on this mode: action state 8 gives flag 16 only under
  // control mode 2 or 3, while state 12 does not give it even there.
  ASSERT_EQ(u->GetStatus()->GetControlMode(), 3);
  // All rows share one unit, so every input is written in each pass, also when it is off;
  // otherwise a row would inherit the state of the one before.
  for (const Case& c : cases) {
    u->SetActionState(c.action);
    u->SetTarget(c.target ? enemy->GetUnitId() : 0);
    u->SetPadControlled(c.pad ? 1 : 0);
    // Only one of the three request bytes is raised; one is enough to take flag 17 away.
    u->SetParam136(1, c.request ? 1 : 0);
    u->SetParam196(c.p196 ? 1 : 0);
    // The argument is a mask, so 8 is the ailment bit itself and not a bit number.
    u->GetStatus()->SetAilmentBits(c.down ? 8 : 0);
    state.SetTimeStop(0, c.timeStop ? 10 : 0);
    // Here 3 is a bit number. The freeze bit matters only together with a running time stop: the
    // last two rows have the same time stop, and flag 22 goes from set to clear with the bit.
    if (c.freeze3)
      u->SetParam50(3);
    else
      u->ClearFreezeBit(3);
    BTL::StepCharaFlags(*u);
    EXPECT_EQ(Flag(17), c.f17) << c.name;
    EXPECT_EQ(Flag(6), c.f6) << c.name;
    EXPECT_EQ(Flag(16), c.f16) << c.name;
    EXPECT_EQ(Flag(23), c.f23) << c.name;
    EXPECT_EQ(Flag(22), c.f22) << c.name;
  }
}

// A hidden unit's character is hidden (flag 10) once its fade reaches 0,
// and shown again as it fades in; under system flag 3 the fade holds.
TEST_F(UnitFrameStepsTest, FadedOutCharacterIsHiddenAndSystemFlagThreeHoldsTheFade) {
  // The fade moves by 1/20 a step here, so an alpha of 2/20 needs exactly two steps: 0.10, 0.05,
  // 0. This shows that the character stays visible at 0.05 and is hidden on reaching 0.
  float layer[4] = {1, 1, 1, 2.0f / 20.0f};
  u->SetParam93(0, layer);
  u->SetAreaFlag(0, 1);
  BTL::StepColour(*u, 0);
  EXPECT_NEAR(u->GetColourLayer(0)[3], 1.0f / 20.0f, 1e-6f);
  EXPECT_FALSE(Flag(10));
  BTL::StepColour(*u, 0);
  EXPECT_FLOAT_EQ(u->GetColourLayer(0)[3], 0.0f);
  EXPECT_TRUE(Flag(10));
  BTL::StepColour(*u, 0);
  EXPECT_TRUE(Flag(10));  // stays hidden at 0
  u->SetAreaFlag(0, 0);
  // The hide request is already gone, so without the system flag this step would raise the alpha
  // to 0.05 and show the character; with it both the alpha and flag 10 stay as they were.
  SetSystemFlag(3, 1);
  BTL::StepColour(*u, 0);
  EXPECT_FLOAT_EQ(u->GetColourLayer(0)[3], 0.0f);
  EXPECT_TRUE(Flag(10));
  SetSystemFlag(3, 0);
  // Nothing but the system flag has changed since the last step, and one step above 0 is enough to
  // clear flag 10.
  BTL::StepColour(*u, 0);
  EXPECT_FLOAT_EQ(u->GetColourLayer(0)[3], 1.0f / 20.0f);
  EXPECT_FALSE(Flag(10));
}

// Hide request 0 follows the camera's focus inside the unit's box grown
// by 1.5, for units with parameter 92; without a camera it is left alone.
TEST_F(UnitFrameStepsTest, CameraFocusInsideTheUnitHidesIt) {
  CameraPoolInit();
  // The expected results fit corner coordinates multiplied by 1.5: x and z from -15 to 15, y from
  // 0 to 150. So (14, 149, -14) is inside while x 16, y 151 and y -1 are outside. Growing about
  // the box's centre would give y from -25 to 125 and reverse the results for 149 and -1.
  u->SetBounds({-10, 0, -10}, {10, 100, 10});
  // The request starts raised, so a step that cleared it for want of a camera would be noticed.
  u->SetAreaFlag(0, 1);
  gCurrentFieldCamera = 0;
  BTL::StepCameraInside(*u);
  EXPECT_EQ(u->GetAreaFlag(0), 1);
  uint64_t camera = 0;
  ASSERT_TRUE(AcquireCamera(&camera, "UNITTEST"));
  gCurrentFieldCamera = camera;
  struct Case {
    bool p92;
    Vec3 focus;
    uint8_t inside;
  } cases[] = {{true, {0, 50, 0}, 1},  {true, {14, 149, -14}, 1}, {true, {16, 50, 0}, 0},
               {true, {0, 151, 0}, 0}, {true, {0, -1, 0}, 0},     {false, {0, 50, 0}, 0}};
  for (const Case& c : cases) {
    u->SetParam92(c.p92 ? 1 : 0);
    CameraSetView(camera, {0, 500, -1000}, c.focus, 0.8f, 10.0f, 10000.0f);
    CameraPoolFrame(0.0f);
    // Makes sure the new focus has reached the camera's data; otherwise the step would be judged
    // against the previous row's focus.
    ASSERT_FLOAT_EQ(CameraGetData(camera)[4], c.focus.x);
    BTL::StepCameraInside(*u);
    EXPECT_EQ(u->GetAreaFlag(0), c.inside) << c.focus.x << " " << c.focus.y << " " << c.focus.z;
  }
  // The global is cleared before the release so that it never names a camera that has been given
  // back.
  gCurrentFieldCamera = 0;
  ReleaseCamera(&camera);
}

TEST_F(UnitFrameStepsTest, LookAtTheTargetInTheLookingActionStates) {
  tools::UnitParamRow row;
  row.lookAt = 1;
  GiveRecord(row);
  u->SetTarget(enemy->GetUnitId());
  struct Case {
    int32_t action;
    bool looks;
  } cases[] = {{1, true}, {7, true}, {8, true}, {10, true}, {32, true}, {2, false}, {9, false}, {23, false}};
  for (const Case& c : cases) {
    // The target is reset by hand before each step, so a handle found afterwards was written by
    // this row. Flag 8 is not reset: state 2 follows state 32, so the step itself has to clear it.
    O(u)->modelSet->lookAtTarget = 0;
    u->SetActionState(c.action);
    BTL::StepLookAt(*u);
    EXPECT_EQ(Flag(8), c.looks) << c.action;
    EXPECT_EQ(O(u)->modelSet->lookAtTarget, c.looks ? H(enemy) : 0u) << c.action;
  }
  // A target without body points: 200 above its root.
  EXPECT_EQ(O(u)->modelSet->lookAtBoneId, 4096);
  // The last three rows do not look at anything, so the bone and offset checked here are still
  // there after steps without a look-at.
  EXPECT_FLOAT_EQ(O(u)->modelSet->lookAtOffset.y, 200.0f);
  // Without the record's look-at word, or without a target, no look-at.
  u->SetActionState(1);
  // State 1 is a looking state and the record still has its word, so the missing target alone must
  // clear flag 8.
  u->SetTarget(0);
  BTL::StepLookAt(*u);
  EXPECT_FALSE(Flag(8));
  row.lookAt = 0;
  GiveRecord(row);
  // The target is given back, which leaves the record's zero word as the only reason not to look.
  u->SetTarget(enemy->GetUnitId());
  BTL::StepLookAt(*u);
  EXPECT_FALSE(Flag(8));
}

TEST_F(UnitFrameStepsTest, EyesCloseInActionStateTwentyTwoOutsideBattleStateEleven) {
  struct Case {
    int32_t battleState, action;
    bool closes;
  } cases[] = {{3, 22, true}, {3, 1, false}, {11, 22, false}};
  for (const Case& c : cases) {
    // The pending motion is emptied before each row, because the name from the first row would
    // otherwise remain and be mistaken for a motion asked for by a later one.
    O(u)->modelSet->hasPendingMotion = false;
    O(u)->modelSet->pendingMotion[0] = '\0';
    state.SetBattleState(c.battleState);
    u->SetActionState(c.action);
    BTL::StepFaceMotion(*u);
    EXPECT_EQ(std::string(O(u)->modelSet->pendingMotion), c.closes ? "E_CLOSE" : "")
        << c.battleState << " " << c.action;
  }
}

TEST_F(UnitFrameStepsTest, StencilOrderOnlyWhileInFrontOfTheCamera) {
  InitStencilOrder();
  gfx::render::features::StencilOrderHooks hooks;
  hooks.isValid = [](uint64_t handle, int32_t kind) {
    const CharaHandle h = handle;
    return kind == 0 && IsCharaValid(&h);
  };
  gfx::render::features::SetStencilOrderHooks(hooks);
  // Two positive depths in a row show that the entry is renewed and not doubled; -1 and 0 both
  // take it out, 0 counting as not in front; 3 enters it again and leaves an entry for the release
  // below to remove.
  for (float depth : {5.0f, 2.0f, -1.0f, 0.0f, 3.0f}) {
    u->SetScreenPosition({0, 0, depth});
    BTL::StepStencilOrder(*u);
    EXPECT_EQ(GetStencilOrderCount(), depth > 0.0f ? 1 : 0) << depth;  // never twice
  }
  // Released with the character.
  u->ReleaseModel();
  EXPECT_EQ(GetStencilOrderCount(), 0);
  gfx::render::features::SetStencilOrderHooks({});
  InitStencilOrder();
}

// The ring shows near the stage edge: its alpha rises and falls by 0.05 a
// frame times the unit's alpha, and it is hidden once it would fall below
// 0; without the configuration's flag it is left alone.
TEST_F(UnitFrameStepsTest, LineGadgetFadesWithTheStageEdge) {
  system_effect_test::Env env;
  RingPort port;
  BTL::CBtlEffectManagerTask* m = new BTL::CBtlEffectManagerTask(nullptr, &env);
  m->SetObjectPort(&port);
  port.live[1] = Matrix4{};
  // The ring starts hidden, so the first step that shows it must be seen to clear 0x20.
  port.flags = 0x20;
  u->SetLineGadget(1);
  CConfigData::Get()->c.battleUnitFlag = 0;
  u->SetEdgeByte(1);
  BTL::StepLineGadget(*u);
  EXPECT_EQ(port.alpha, -1.0f);  // not shown by the configuration
  EXPECT_EQ(port.flags, 0x20u);
  CConfigData::Get()->c.battleUnitFlag = 1;
  float layer[4] = {1, 1, 1, 1};
  u->SetParam93(0, layer);
  u->UpdateMainColour();
  BTL::StepLineGadget(*u);
  EXPECT_EQ(port.flags, 0u);
  EXPECT_NEAR(port.alpha, 0.05f, 1e-6f);
  BTL::StepLineGadget(*u);
  EXPECT_NEAR(port.alpha, 0.10f, 1e-6f);
  // Turned by pi/2 plus the height, lifted by 1.
  u->SetPosition({0, 0, 0});
  // At height 0 the angle is exactly pi/2, which gives the -1 in the first row of the matrix; the
  // 1 in the translation row is the lift alone. This third shown step also brings the alpha to
  // 0.15.
  BTL::StepLineGadget(*u);
  const Matrix4& placed = port.live[1];
  EXPECT_NEAR(placed.m[0][2], -1.0f, 1e-5f);
  EXPECT_NEAR(placed.m[3][1], 1.0f, 1e-6f);
  // A mystic arte suspending acting: it falls, then hides.
  state.SetMysticSuspendAct(true);
  BTL::StepLineGadget(*u);
  // One fall from 0.15. The ring is still visible, as the suspension fades it out instead of
  // hiding it at once.
  EXPECT_NEAR(port.alpha, 0.10f, 1e-6f);
  EXPECT_EQ(port.flags, 0u);
  int frames = 1;
  // The count includes the fall above. The next falls lead to 0.05 and then to about 0; rounding
  // decides whether that one already counts as below 0 or one more step is needed, so the check
  // asks for at least 3 and the loop stops at 6.
  for (; frames < 6 && port.flags == 0; ++frames) BTL::StepLineGadget(*u);
  EXPECT_GE(frames, 3);
  EXPECT_EQ(port.alpha, 0.0f);
  EXPECT_EQ(port.flags, 0x20u);
  // Times the unit's own alpha.
  state.SetMysticSuspendAct(false);
  layer[3] = 0.5f;
  u->SetParam93(0, layer);
  u->UpdateMainColour();
  BTL::StepLineGadget(*u);
  // The fade restarts from 0 and its first step of 0.05 is halved by the unit's alpha: 0.05 x 0.5
  // = 0.025.
  EXPECT_NEAR(port.alpha, 0.025f, 1e-6f);
  u->SetLineGadget(0);
  CConfigData::Get()->c.battleUnitFlag = 0;
  // Deleted by hand while env and port, to which it was given pointers, are still in scope. The
  // unit's ring and the configuration flag are reset first, the latter because the configuration
  // outlives the test.
  delete m;
}

TEST_F(UnitFrameStepsTest, FootstepPlaysTheRecordsEffectAtTheContactPoint) {
  system_effect_test::World effects;
  tools::UnitParamRow row;
  row.footstepEffect = 7;
  row.footstepVariation = 2;
  GiveRecord(row);
  u->SetUnitFlag6(1);  // parameter 144: footsteps on
  FootContact contact{1, 0, 0, {10, 0, 20}};
  struct Case {
    const char* name;
    int32_t battleState;
    bool on;
    // The callback receives a unit id, not a pointer, so a footstep arriving after its unit has
    // gone has to be survivable: no unit has the id 9050.
    uint32_t value;
    bool plays;
  } cases[] = {
      {"fighting", 3, true, 9000, true},          {"waiting for start-up", 0, true, 9000, false},
      {"battle menu", 4, true, 9000, false},      {"menu with background", 5, true, 9000, false},
      {"restart", 9, true, 9000, false},          {"end", 10, true, 9000, false},
      {"target choosing", 12, true, 9000, false}, {"parameter 144 clear", 3, false, 9000, false},
      {"a unit gone", 3, true, 9050, false},
  };
  for (const Case& c : cases) {
    state.SetBattleState(c.battleState);
    u->SetUnitFlag6(c.on ? 1 : 0);
    // Counted anew for each row, because effects played by earlier rows may still be in the total.
    const uint32_t before = effects.m->GetEffectCount();
    BTL::UnitFootstep(&contact, c.value);
    EXPECT_EQ(effects.m->GetEffectCount(), before + (c.plays ? 1u : 0u)) << c.name;
  }
  // State, switch and unit are those of the row that plays, so only the record's -1 can keep the
  // effect from starting.
  row.footstepEffect = -1;
  GiveRecord(row);
  state.SetBattleState(3);
  u->SetUnitFlag6(1);
  const uint32_t before = effects.m->GetEffectCount();
  BTL::UnitFootstep(&contact, 9000);
  EXPECT_EQ(effects.m->GetEffectCount(), before);
}

TEST_F(UnitFrameStepsTest, BlockedObjectStopsTheHorizontalSpeedOnly) {
  u->SetParam37({3.0f, 2.0f});
  u->SetParam39({1.0f, -4.0f});
  // A read-back without contact comes first, to show that it is the contact bit and not the
  // read-back as such that changes the values.
  u->ReadBack();
  EXPECT_FLOAT_EQ(u->GetParam37()->x, 3.0f);
  // With bit 0 set, the x part of both pairs goes to 0 while y keeps 2 and -4, so a blocked unit
  // can still rise or fall.
  O(u)->contactFlags |= 1;  // ran into something
  u->ReadBack();
  EXPECT_FLOAT_EQ(u->GetParam37()->x, 0.0f);
  EXPECT_FLOAT_EQ(u->GetParam37()->y, 2.0f);
  EXPECT_FLOAT_EQ(u->GetParam39()->x, 0.0f);
  EXPECT_FLOAT_EQ(u->GetParam39()->y, -4.0f);
}

// Named parts: the effects of the character's parts, live while in the set.
std::vector<std::pair<uint64_t, std::string>> gParts;
// Handles in the order of their release; the tests compare the whole list, so order and repeats
// count as well.
std::vector<uint64_t> gReleased;

TEST_F(UnitFrameStepsTest, CharacterSevensDoubleLosesItsNibPartsFirst) {
  CharaEffectHooks hooks;
  hooks.isActive = [](uint64_t e) {
    for (const auto& p : gParts)
      if (p.first == e) return true;
    return false;
  };
  hooks.getName = [](uint64_t e) -> const char* {
    for (const auto& p : gParts)
      if (p.first == e) return p.second.c_str();
    return nullptr;
  };
  hooks.release = [](uint64_t e, bool) { gReleased.push_back(e); };
  SetCharaEffectHooks(hooks);
  // Characters 535 and 7 lose the parts named C000 and keep C001; characters 1 and 100 lose
  // nothing.
  struct Case {
    int32_t chara;
    std::vector<uint64_t> released;
  } cases[] = {{535, {11, 13}}, {7, {11, 13}}, {1, {}}, {100, {}}};
  for (const Case& c : cases) {
    // Two parts share the name, with another between them, so stopping at the first match or
    // skipping an entry while removing would leave 13 behind.
    gParts = {{11, "KK_01_NIB_C000"}, {12, "KK_01_NIB_C001"}, {13, "KK_01_NIB_C000"}};
    gReleased.clear();
    // The list is emptied directly, without the release hook, so parts left by the previous row do
    // not enter gReleased.
    O(u)->modelSet->extraPartCount = 0;
    for (const auto& p : gParts) ASSERT_TRUE(AddCharaKKEntry(&O(u)->handle, 1, p.first, false));
    u->GetStatus()->SetCharaId(c.chara);
    u->ApplyAttachments();
    EXPECT_EQ(gReleased, c.released) << c.chara;
    const int32_t left = O(u)->modelSet->extraPartCount;
    EXPECT_EQ(left, 3 - int32_t(c.released.size())) << c.chara;
  }
  SetCharaEffectHooks({});
}

// A menu's equipment change puts every unit's attachments on again, but
// only in a battle whose state is not 0.
TEST_F(UnitFrameStepsTest, RefreshingTheUnitModelsReappliesAttachmentsOnlyInABattle) {
  CharaEffectHooks hooks;
  hooks.isActive = [](uint64_t e) { return e == 11; };
  hooks.getName = [](uint64_t e) -> const char* { return e == 11 ? "KK_01_NIB_C000" : nullptr; };
  hooks.release = [](uint64_t e, bool) { gReleased.push_back(e); };
  SetCharaEffectHooks(hooks);
  u->GetStatus()->SetCharaId(7);  // its double loses the nib parts
  for (const int32_t battleState : {0, 3}) {
    gReleased.clear();
    O(u)->modelSet->extraPartCount = 0;
    // Entered again for each battle state, since a refresh that goes through takes the part away.
    ASSERT_TRUE(AddCharaKKEntry(&O(u)->handle, 1, 11, false));
    state.SetBattleState(battleState);
    EXPECT_EQ(BTL::RefreshUnitModels(), battleState != 0);
    EXPECT_EQ(gReleased, battleState != 0 ? std::vector<uint64_t>{11} : std::vector<uint64_t>{}) << battleState;
  }
  // Without a main state the call has to return false and not read the battle state through the
  // null pointer.
  BTL::SetBtlMainState(nullptr);
  EXPECT_FALSE(BTL::RefreshUnitModels()) << "no battle";
  SetCharaEffectHooks({});
}

// The release takes the character out of the footprint table; a unit
// without a character has nothing to take out.
TEST_F(UnitFrameStepsTest, ReleaseTakesTheFootmarkEntryBack) {
  // The handle is copied first, as it is needed after the release to show that the character is no
  // longer valid.
  const CharaHandle h = H(u);
  // The table is filled by hand, replacing whatever the set-up entered, so that exactly one entry
  // belongs to each unit.
  gFootmarks = {{h, 9000}, {H(enemy), 9001}};
  u->ReleaseModel();
  ASSERT_EQ(gFootmarks.size(), 1u);
  EXPECT_EQ(gFootmarks[0].first, H(enemy));
  EXPECT_FALSE(IsCharaValid(&h));
  // A second release finds no character and must leave the enemy's entry alone.
  u->ReleaseModel();
  EXPECT_EQ(gFootmarks.size(), 1u);
}

}  // namespace
