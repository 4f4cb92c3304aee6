// Footmarks over characters with real skeletons whose foot bones the test
// raises and lowers, a flat collision world and registered effect members:
// the default foot bones, a foot coming down leaving a print and a step, the
// fade hiding both, footprint class 15 taking the script's slot-0 effect,
// the ripple on the water surface, no effects on a ladder and the ladder's
// own footstep (on the running sound library) while it is climbed, the battle's
// footstep callback, the table's entries and the commands.
#include "field/event/footmarks.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/event/event_system.h"
#include "field/event/event_test_util.h"
#include "field/event/event_worlds.h"
#include "field/event/fake_scopes_test_util.h"
#include "field/event/ladders.h"
#include "field/event/mesh_world_test_util.h"
#include "field/map/field_system.h"
#include "field/map/scenario.h"
#include "field/object/chara_pack_effect.h"
#include "field/object/effect_objects.h"
#include "field/object/effect_test_util.h"
#include "gfx/model/chara_model_registry.h"
#include "gfx/model/chara_model_set.h"
#include "game/state/game_data.h"
#include "game/state/pc_status.h"
#include "gfx/model/chara_model_tables.h"
#include "gfx/model/chara_move.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/chara_release.h"
#include "gfx/model/chara_pack.h"
#include "gfx/model/collision/shape_world.h"
#include "gfx/model/skeleton.h"
#include "gfx/render/named_camera.h"
#include "script/command_table.h"
#include "sound/game/footsteps.h"
#include "sound/game/game_sound_test_util.h"
#include "sound/game/label_dictionary.h"
#include "sound/game/se_track.h"
#include "testsupport/scripted_input.h"
#include "tools/bone_table_writer.h"
#include "tools/chara_pack_writer.h"
#include "tools/chr_table_writer.h"
#include "tools/effect_pack_writer.h"
#include "tools/packed_writer.h"
#include "tools/texture_block_writer.h"
#include "tools/trsh_writer.h"

namespace {

using field_event_test::Addr;
using field_event_test::Call;
using tools::Bytes;

// Kept global because EventWorlds holds plain function pointers, and a lambda that captured the
// fixture could not become one.
field_event_test::MeshWorld* gWorld = nullptr;
// gSteps and gStepValues grow together, so the same index in both describes one footstep. A test
// that clears gSteps alone loses that pairing.
std::vector<FootContact> gSteps;
std::vector<uint64_t> gStepValues;

void RecordStep(const FootContact* record, uint64_t value) {
  gSteps.push_back(*record);
  gStepValues.push_back(value);
}

// Builds the smallest model the registry takes here: the first id is the root and the others hang
// directly from it. Entries 1 and 8 hold a real bone table and texture block, and the other eight
// are filler bytes.
tools::RegistryModel Model(const char* name, const std::vector<uint32_t>& ids) {
  tools::RegistryModel m;
  m.name = name;
  for (int k = 0; k < 10; ++k) m.entries[k] = Bytes(16, uint8_t(k));
  tools::BoneTable bones;
  for (size_t i = 0; i < ids.size(); ++i) {
    tools::BoneTableBone b;
    b.id = ids[i];
    b.parentIndex = i == 0 ? -1 : 0;
    b.parentId = i == 0 ? -1 : int32_t(ids[0]);
    bones.bones.push_back(b);
  }
  m.entries[1] = tools::WriteBoneTable(bones);
  m.entries[8] = tools::WriteTextureBlock({}).header;
  return m;
}

// Gives each test fresh pools, a flat floor, three models that differ in their foot bones, and a
// few effect members. Tests make a character with Make, drive its feet with Step, and read the
// result from gSteps and FieldEffects.
class FootmarksTest : public field_event_test::TaskFixture {
 protected:
  void SetUp() override {
    ResetEffectPoolsForTest();
    InitCharaPool();
    InitCharaModelRegistry();
    std::vector<tools::TrshTriangle> flat;
    field_event_test::AddFloor(&flat, -1000, -1000, 1000, 1000, 0);
    // The floor lies at height 0 and reaches 1000 units from the origin each way; a test that
    // needs no ground stands beyond it.
    world_ = std::make_unique<field_event_test::MeshWorld>(flat);
    gWorld = world_.get();
    field_event::EventWorlds worlds;
    worlds.playerWorld = [] { return &gWorld->world; };
    field_event::SetEventWorlds(worlds);
    // FEET has both default foot bones, ONEFOOT only 4191 and NOFEET neither, so one landing gives
    // two, one or no steps.
    models_ = tools::WriteModelRegistryPack(
        {Model("FEET", {1, 4182, 4191}), Model("ONEFOOT", {1, 4191}), Model("NOFEET", {1, 7})});
    ASSERT_TRUE(RegisterCharaModelPack(&pack_, models_.data(), models_.size()));
    std::vector<tools::ChrRowDesc> rows(3);
    const char* names[3][2] = {{"WALKER", "FEET"}, {"HOPPER", "ONEFOOT"}, {"STUMP", "NOFEET"}};
    for (int k = 0; k < 3; ++k) {
      rows[size_t(k)].name = names[k][0];
      rows[size_t(k)].parts[0] = names[k][1];
    }
    table_ = tools::WriteChrTable(rows);
    ASSERT_TRUE(LoadChrTableFromMemory(table_.data(), table_.size()).ok());
    // Just these four effects can be created. A kind whose name is not here spawns nothing, which
    // keeps the counts in the tests to the effects they mean.
    for (const char* name : {"E_A001_FOOTMARK", "E_A005_RIPPLE", "E_A007_MUD", "E_CUSTOM"}) {
      // The packed bytes stay in the fixture because the registration is handed a pointer to them,
      // and TearDown unregisters it.
      effects_.push_back(tools::WritePackedStored(tools::WriteEffectPack(name, {{"TEX", "tex", {1, 2, 3, 4}}})));
      RegisterCharaPackMember(&members_, name, effects_.back().data(), uint32_t(effects_.back().size()), {});
    }
    // Also empties the script slots, so a name set by an earlier test cannot colour the next.
    InitFootmarkTable();
    RegisterFootmarkCommands();
    gSteps.clear();
    gStepValues.clear();
  }
  void TearDown() override {
    // Effects are released before the members they were made from are unregistered, and entries
    // before the character pool is set up anew.
    ReleaseFieldEffects();
    field_event::SetEventWorlds(field_event::EventWorlds{});
    UnregisterCharaPackMembers(&members_);
    SetPlayerCharaHandle(0);
    SetSystemFlag(kFlagLadder, 0);
    script::ClearCommands();
    InitCharaPool();
    InitCharaModelRegistry();
    world_.reset();
    ResetEffectPoolsForTest();
  }
  CharaHandle Make(const char* model, uint32_t ground = 0) {
    CharaHandle h = 0;
    // The 20 is the person number by which the script commands in these tests reach the character.
    EXPECT_TRUE(CreateChara(&h, 20));
    EXPECT_TRUE(SetCharaModel(&h, model, true));
    GetCharaObject(&h)->position = {100, 0, 50};
    // Without the resting contact StepFeet would see no edges at all, whatever the feet do.
    GetCharaObject(&h)->contactFlags |= CharaContact::kResting;  // standing on the ground
    SetCharaUserWord(h, ground);
    return h;
  }
  static void SetCharaUserWord(CharaHandle h, uint32_t ground) {
    // The ground attribute word the walk leaves under the character.
    GetCharaObject(&h)->groundHit[0] = ground;
  }
  // Raises both feet to `height` above the root and runs the task once.
  void Step(CharaHandle h, float height) {
    Skeleton* sk = GetCharaSkeleton(&h);
    ASSERT_NE(sk, nullptr);
    // Starts at 1 to leave the root where it is; the foot's height is measured from the root, so
    // moving both would change nothing.
    for (int i = 1; i < sk->BoneCount(); ++i) sk->SetBoneTranslation(i, Vec3{0, height, 0}, 1.0f);
    // The frame reads bone positions from these matrices, so they must be rebuilt before it runs.
    sk->UpdateMatrices(nullptr, 0, nullptr, 0);
    // Calling the frame directly gives exactly one run for each pose, without depending on the
    // task queue.
    FootmarkFrame();
  }
  // The first field effect spawned, or null.
  static const EffectObjectRecord* FirstFieldEffect() {
    EffectIterator it;
    EffectIteratorBegin(&it, kFootmarkEffectGroup);
    return EffectIteratorAtEnd(&it) ? nullptr : EffectObjectGet(EffectIteratorHandle(&it));
  }
  static int32_t FieldEffects() {
    int32_t n = 0;
    EffectIterator it;
    for (EffectIteratorBegin(&it, kFootmarkEffectGroup); !EffectIteratorAtEnd(&it); EffectIteratorNext(&it)) ++n;
    return n;
  }

  std::unique_ptr<field_event_test::MeshWorld> world_;
  Bytes models_, table_;
  std::vector<Bytes> effects_;
  CharaModelPackHandle pack_ = 0;
  CharaPack members_{nullptr, 0, false, false};
};

TEST_F(FootmarksTest, DefaultFootBonesAndThoseTheSkeletonLacks) {
  struct Case {
    const char* model;
    int32_t feet;
  };
  const Case cases[] = {{"WALKER", 2}, {"HOPPER", 1}, {"STUMP", 0}};
  for (const Case& c : cases) {
    const CharaHandle h = Make(c.model);
    ASSERT_TRUE(AddFootmarkChara(h));
    // New characters are appended, so the last entry in use is the one just added.
    const FootmarkEntry& e = GetFootmarks().entries[GetFootmarks().count - 1];
    EXPECT_EQ(e.footCount, c.feet) << c.model;
    if (c.feet == 2) {
      EXPECT_EQ(e.feet[0].boneId, 4182);
      EXPECT_EQ(e.feet[0].mirror, 1);
      EXPECT_EQ(e.feet[1].boneId, 4191);
      EXPECT_EQ(e.feet[1].mirror, 0);
      EXPECT_FLOAT_EQ(e.feet[1].threshold, 1.5f);
    }
  }
  EXPECT_TRUE(TaskIsAlive(&GetFootmarks().task));
  EXPECT_FALSE(AddFootmarkChara(0));
  // A handle that no slot gave out fails the validity test, where 0 is refused before it.
  EXPECT_FALSE(AddFootmarkChara(0x123456789));
}

TEST_F(FootmarksTest, AFootComingDownLeavesAPrintAndAStepButNotUnderTheFade) {
  // Footprint class 1 (the print), footstep kind 3 surface 2.
  const CharaHandle h = Make("WALKER", 0x132);
  ASSERT_TRUE(AddFootmarkChara(h));
  SetFootmarkChara(h, RecordStep, 77);
  // A new foot starts with previous height 0, so 0 to 10 is a lifting edge, and ground kinds of 0
  // have no effect for it.
  Step(h, 10);
  EXPECT_TRUE(gSteps.empty()) << "lifting only";
  Step(h, 1.5f);  // 10 > 1.5 >= 1.5: both feet come down
  ASSERT_EQ(gSteps.size(), 2u);
  EXPECT_EQ(gSteps[0].kind, 3);
  EXPECT_EQ(gSteps[0].variant, 2);
  // The contact carries the character's position and not the foot's, hence the x of 100 from Make.
  EXPECT_FLOAT_EQ(gSteps[0].position[0], 100);
  EXPECT_EQ(gStepValues[0], 77u);
  EXPECT_EQ(FieldEffects(), 2);
  Step(h, 1.0f);  // already down: nothing new
  EXPECT_EQ(gSteps.size(), 2u);

  CameraPoolInit();
  ResetFadeForTest();
  // With a length of 0 the fade is opaque at once, and the assertion below makes sure the dark
  // case is really reached.
  StartFadeOut(0.0f, 0xFF000000);
  ASSERT_GT(GetFadeAlpha(), 0.5f);
  // A whole step passes in the dark. Its heights are stored all the same, so the foot is known to
  // be down when the fade lifts and no late step follows.
  Step(h, 10);
  Step(h, 0);
  EXPECT_EQ(gSteps.size(), 2u);
  EXPECT_EQ(FieldEffects(), 2);
  StartFadeIn(0.0f);
  ASSERT_EQ(GetFadeAlpha(), 0.0f);
  Step(h, 10);
  Step(h, 0);
  // One more step with two feet takes the count from 2 to 4; the dark one is missing from it.
  EXPECT_EQ(gSteps.size(), 4u);

  // Released with the map: the effects and the entries go.
  ReleaseFieldEffects();
  EXPECT_EQ(CountFootmarkCharas(), 0);
  EXPECT_FALSE(TaskIsAlive(&GetFootmarks().task));
}

TEST_F(FootmarksTest, ClassFifteenTakesTheScriptsSlotZeroEffect) {
  // 0xF00 is class 15 alone, which becomes kind 16 and so names[0][0]. With one foot, a landing
  // can give one effect at most.
  const CharaHandle h = Make("HOPPER", 0xF00);
  ASSERT_TRUE(AddFootmarkChara(h));
  Step(h, 10);
  Step(h, 0);
  EXPECT_EQ(FieldEffects(), 0) << "no name in slot 0";
  const char name[] = "E_CUSTOM";
  // The arguments are the slot, the name's address and the edge, here 0 for the foot coming down.
  Call(486, {0, Addr(name), 0});
  EXPECT_STREQ(GetFootmarks().names[0][0], "E_CUSTOM");
  Step(h, 10);
  Step(h, 0);
  ASSERT_EQ(FieldEffects(), 1);
  ClearFootmarkEffects();
  // Clearing the names affects later spawns; it does not release the effect already made.
  EXPECT_STREQ(GetFootmarks().names[0][0], "");
}

TEST_F(FootmarksTest, TheRippleLiesOnTheWaterSurfaceUnturned) {
  // Ground kind A 4: a ripple as the foot comes down.
  float fog[2] = {1, 25};  // the water fog record: its height at +4
  MapEnvironment env;
  env.waterFog = fog;
  SetMapEnvironmentRecords(&env);
  const CharaHandle h = Make("HOPPER", 0x4000);
  // Standing 65 units below the surface shows that the ripple's height comes from the water and
  // not from the foot.
  GetCharaObject(&h)->position = {100, -40, 50};
  // A heading other than 0 would show in the first matrix row if the ripple were turned like a
  // print.
  GetCharaObject(&h)->yaw = 1.0f;
  ASSERT_TRUE(AddFootmarkChara(h));
  Step(h, 10);
  Step(h, 0);
  const EffectObjectRecord* r = FirstFieldEffect();
  ASSERT_NE(r, nullptr);
  EXPECT_STREQ(r->name, "E_A005_RIPPLE");
  // Water at 25 plus the 1 that Spawn adds.
  EXPECT_FLOAT_EQ(r->arg.matrix.m[3][1], 26.0f);
  EXPECT_FLOAT_EQ(r->arg.matrix.m[0][0], 1.0f) << "not turned by the heading";
  EXPECT_FLOAT_EQ(r->arg.matrix.m[0][2], 0.0f);
  // env is local to the test, so the global pointer to it has to go before it does.
  SetMapEnvironmentRecords(nullptr);
}

TEST_F(FootmarksTest, OnALadderNoEffectsSpawn) {
  // Class 1 and ground kind 5 would both ask for effects on the ground, so a count of 0 is the
  // ladder's doing.
  const CharaHandle h = Make("WALKER", 0x5100);
  SetPlayerCharaHandle(h);
  ASSERT_TRUE(AddFootmarkChara(h));
  SetFootmarkChara(h, RecordStep, 1);
  SetSystemFlag(kFlagLadder, 1);
  // The player's height is lowered by 8 on the ladder: 20 counts as 12 and 0 as -8, which still
  // crosses the threshold both ways.
  Step(h, 20);
  Step(h, 0);
  EXPECT_EQ(FieldEffects(), 0);
  // The callback is asked before the ladder's sound, so the steps arrive although no ladder
  // exists.
  EXPECT_EQ(gSteps.size(), 2u) << "the steps still sound";
}

// The running sound library for a test that also needs the footmarks'
// fixture.
struct SoundOutput : sound::game::test::SoundFixture {
  // A fixture class is abstract until it has a test body; the empty one lets the test create it as
  // an ordinary object.
  void TestBody() override {}
};

TEST_F(FootmarksTest, OnAClimbedLadderTheStepIsKindElevenWithTheLaddersSound) {
  SoundOutput sound;
  sound.SetUp();
  sound.Bank({"LADDER_RUNG", "GROUND_STEP"});
  InitFootsteps();
  SetFootstepVolume(100.0f);
  // Entries are keyed by step kind and variant: 11 with 2 is what Footstep makes of ladder sound
  // 2, and 3 with 2 is what the ground word 0x5132 asks for.
  ASSERT_TRUE(SetFootstepEntry(11, 2, "LADDER_RUNG", 100.0f, 100.0f));
  ASSERT_TRUE(SetFootstepEntry(11, 0, "LADDER_RUNG", 100.0f, 100.0f));  // would sound for a ladder without one
  ASSERT_TRUE(SetFootstepEntry(3, 2, "GROUND_STEP", 100.0f, 100.0f));
  const SeLabelEntry* rung = GetSeLabelDictionary()->Find("LADDER_RUNG");
  const SeLabelEntry* ground = GetSeLabelDictionary()->Find("GROUND_STEP");
  ASSERT_NE(rung, nullptr);
  ASSERT_NE(ground, nullptr);

  // A print of class 1 and footstep kind 3 surface 2 on the ground.
  const CharaHandle h = Make("WALKER", 0x5132);
  SetPlayerCharaHandle(h);
  ASSERT_TRUE(AddFootmarkChara(h));
  // The fakes have to be in place before the ladder is made, since it creates its scopes through
  // them.
  field_event_test::InstallFakeScopes();
  ClearLadders();
  RegisterLadderCommands();
  testsupport::ScriptedInput input;
  // Two feet down; the tracks they took, in turn.
  auto stepDown = [&] {
    // The tracks form a ring, so the steps played are those from the old index up to the new one,
    // wrapping at the end.
    const int32_t first = GetFootstepRingIndex();
    Step(h, 20);
    Step(h, 0);
    std::vector<const KW::CSeTrack3D*> played;
    for (int32_t i = first; i != GetFootstepRingIndex(); i = (i + 1) % kFootstepTracks)
      played.push_back(&GetFootstepTrack(i));
    return played;
  };
  std::vector<const KW::CSeTrack3D*> played = stepDown();
  ASSERT_EQ(played.size(), 2u);
  EXPECT_EQ(played[0]->GetLabelEntry(), ground) << "off the ladder: the ground's step";
  // Ground kind 5 also asks for the splash, which the fixture does not register, so just the two
  // prints of class 1 count.
  EXPECT_EQ(FieldEffects(), 2);
  // Clears the prints so that the later counts start from 0. The entries go with them, which is
  // why the character is entered again.
  ReleaseFieldEffects();
  ASSERT_TRUE(AddFootmarkChara(h));

  // A ladder with rung sound 2, mounted at its bottom with act.
  const float ends[6] = {100, 0, 50, 100, 400, 50};
  Call(80, {1, Addr(ends), 0, 0, 0});
  Call(693, {1, 2});
  const Ladder& ladder = GetLadders().entries[0];
  GetCharaObject(&h)->position = ladder.bottom;
  input.Plan(15, input.Frame() + 1, 1);
  input.Next();
  field_event_test::Fire(ladder.scopes[0], 2);
  // Bounded at 8 frames, so a mount that never completes fails the assertion below and does not
  // hang the test.
  for (int f = 0; f < 8 && ladder.state != 7; ++f) {
    input.Next();
    // Turns the character to its target by hand, as the loop runs nothing else that is set up to
    // do so.
    GetCharaObject(&h)->yaw = GetCharaObject(&h)->yawTarget;
    TaskRunQueue(1);
  }
  ASSERT_EQ(ladder.state, 7) << "holding on";
  ASSERT_TRUE(GetSystemFlag(kFlagLadder));
  ASSERT_EQ(GetLadderSe(-1), 2);
  played = stepDown();
  ASSERT_EQ(played.size(), 2u);
  EXPECT_EQ(played[0]->GetLabelEntry(), rung) << "kind 11 with the ladder's sound";
  EXPECT_EQ(played[1]->GetLabelEntry(), rung);
  EXPECT_EQ(FieldEffects(), 0) << "no prints on the ladder";

  // A ladder without a sound (index 0) climbs in silence.
  Call(693, {1, 0});
  // Footstep returns on sound 0 before anything is looked up, so even the entry for kind 11,
  // variant 0 stays silent.
  EXPECT_TRUE(stepDown().empty());
  EXPECT_EQ(FieldEffects(), 0);

  // Ladders go while the fake scopes still answer their releases; the other way round they would
  // reach the emptied operations.
  ReleaseLadders();
  field_event_test::RemoveFakeScopes();
  InitFootsteps();
  sound.TearDown();
}

TEST_F(FootmarksTest, StepsOnlyOnTheGroundAndSoftWhileWalking) {
  struct Case {
    float speed;
    bool onGround;
    size_t steps;
    uint32_t flags;
  };
  const Case cases[] = {
      {0, true, 2, 0},     // standing still
      {100, true, 2, 2},   // walking: a soft step
      {300, true, 2, 1},   // running: a hard step
      {100, false, 0, 0},  // in the air: no edges at all
  };
  for (const Case& c : cases) {
    // Empties the table and the effects of the previous case, so that the counts below belong to
    // this one.
    ReleaseFieldEffects();
    gSteps.clear();
    const CharaHandle h = Make("WALKER", 0x132);
    CharaObject* o = GetCharaObject(&h);
    o->velocity = {0, 0, c.speed};
    // Takes away the contact that Make set, which is how the code tells a character in the air.
    if (!c.onGround) o->contactFlags &= ~CharaContact::kResting;
    ASSERT_TRUE(AddFootmarkChara(h));
    SetFootmarkChara(h, RecordStep, 0);
    Step(h, 10);
    Step(h, 0);
    ASSERT_EQ(gSteps.size(), c.steps) << c.speed << " " << c.onGround;
    if (c.steps > 0) EXPECT_EQ(gSteps[0].flags, c.flags) << c.speed;
    // Class 1 leaves one print for each step, so prints and steps have to agree, also at 0.
    EXPECT_EQ(FieldEffects(), int32_t(c.steps)) << c.speed << " " << c.onGround;
  }
}

TEST_F(FootmarksTest, OffTheCollisionTheGroundsLastTiltTurnsThePrint) {
  // The one foot is 4191, which is not mirrored, so the expected matrix needs no flip.
  const CharaHandle h = Make("HOPPER", 0x100);
  CharaObject* o = GetCharaObject(&h);
  o->position = {5000, 0, 5000};  // beyond the floor
  o->groundAngles[0] = 0.3f;
  o->groundAngles[2] = -0.2f;
  ASSERT_TRUE(AddFootmarkChara(h));
  Step(h, 10);
  Step(h, 0);
  const EffectObjectRecord* r = FirstFieldEffect();
  ASSERT_NE(r, nullptr);
  Matrix4 expected, turn;
  // Built in the order Spawn uses, z before x, and without a heading because the character's yaw
  // is 0. The other order would give a different matrix.
  MtxRotationZ(&expected, -0.2f);
  MtxMultiply(&expected, &expected, MtxRotationX(&turn, 0.3f));
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col)
      EXPECT_NEAR(r->arg.matrix.m[row][col], expected.m[row][col], 1e-6f) << row << " " << col;
}

TEST_F(FootmarksTest, TheFixedStepAndTheChicksStep) {
  GameDataReset();
  const CharaHandle h = Make("WALKER");
  ASSERT_TRUE(AddFootmarkChara(h));
  const FootmarkEntry& e = GetFootmarks().entries[0];
  SetPlayerCharaHandle(h);
  // FixedFootstepLabel asks whether the field is controllable. The test never sets that flag
  // itself and reaches it through this one and the control lock.
  SetSystemFlag(kFlagGameRunning, 1);
  CGameData& game = GetGameData();
  game.PartyIn(1);
  game.PartyIn(3);
  game.SetPartyTop(3);
  // All conditions hold from here: player, controllable field, character 3 leading and title 121.
  // The checks below break one at a time and mend it again before the next.
  game.GetPCStatus(3)->SetTitle(121);
  EXPECT_STREQ(FixedFootstepLabel(e), "SEL_KZ5_FS_PIYO");
  // Each condition taken away in turn.
  game.GetPCStatus(3)->SetTitle(120);
  EXPECT_EQ(FixedFootstepLabel(e), nullptr) << "another title";
  game.GetPCStatus(3)->SetTitle(121);
  game.SetPartyTop(1);
  EXPECT_EQ(FixedFootstepLabel(e), nullptr) << "another leader";
  game.SetPartyTop(3);
  SetSystemFlag(kFlagControlLock, 1);
  EXPECT_EQ(FixedFootstepLabel(e), nullptr) << "control locked";
  SetSystemFlagForce(kFlagControlLock, 0);
  SetPlayerCharaHandle(0);
  EXPECT_EQ(FixedFootstepLabel(e), nullptr) << "not the player";
  // set_fs_se_fix_chara's label wins over everything.
  const char label[] = "SE_FIXED";
  Call(633, {20, Addr(label)});
  EXPECT_STREQ(FixedFootstepLabel(e), "SE_FIXED");
  // A null label clears the fixed one, and as the character is no longer the player nothing takes
  // its place.
  Call(633, {20, 0});
  EXPECT_EQ(FixedFootstepLabel(e), nullptr);
  SetSystemFlag(kFlagGameRunning, 0);
  GameDataReset();
}

TEST_F(FootmarksTest, EntriesCommandsAndCallbacks) {
  const CharaHandle a = Make("WALKER"), b = Make("WALKER");
  // The first character is entered twice, yet the table holds two entries.
  for (CharaHandle h : {a, b, a}) EXPECT_TRUE(AddFootmarkChara(h));
  EXPECT_EQ(CountFootmarkCharas(), 2);
  SetFootmarkChara(a, RecordStep, 5);
  EXPECT_EQ(GetFootmarks().entries[0].callback, &RecordStep);
  AddFootmarkChara(a);  // entered again: the callback goes
  EXPECT_EQ(GetFootmarks().entries[0].callback, nullptr);
  FootmarkCharaRemove(a);
  // Removing the first entry shifts the second down, so b is now at index 0.
  EXPECT_EQ(GetFootmarks().entries[0].chara, b);
  // A character that went leaves the table on the next run.
  FreeCharaSlot(b);
  FootmarkFrame();
  EXPECT_EQ(CountFootmarkCharas(), 0);
  EXPECT_FALSE(TaskIsAlive(&GetFootmarks().task));
}

// Hiding reaches the prints already lying and those made while hidden;
// showing clears both, and other effects keep their flag.
TEST_F(FootmarksTest, HidingTheFieldEffectsCoversLiveAndNewPrints) {
  const CharaHandle h = Make("HOPPER", 0x100);
  ASSERT_TRUE(AddFootmarkChara(h));
  // The callback takes the footsteps, so this test needs no running sound library.
  SetFootmarkChara(h, RecordStep, 0);
  Step(h, 10);
  Step(h, 0);
  ASSERT_EQ(FieldEffects(), 1);
  uint64_t other = 0;
  EffectArg arg;
  InitEffectParams(&arg);
  ASSERT_TRUE(CreateEffectFromCharaPackMember(&other, "E_CUSTOM", &arg));
  // An effect outside the footmark group, to show that hiding goes by group and not by pool.
  EffectObjectSetGroup(other, 7);
  auto hidden = [](int32_t group) {
    std::vector<bool> out;
    EffectIterator it;
    for (EffectIteratorBegin(&it, group); !EffectIteratorAtEnd(&it); EffectIteratorNext(&it))
      out.push_back((EffectObjectGet(EffectIteratorHandle(&it))->arg.flags & 0x20u) != 0);
    return out;
  };
  SetFootmarkEffectsVisible(false);
  EXPECT_FALSE(GetFootmarksEnabled());
  Step(h, 10);
  Step(h, 0);
  EXPECT_EQ(hidden(kFootmarkEffectGroup), (std::vector<bool>{true, true})) << "the old print and the new";
  EXPECT_EQ(hidden(7), (std::vector<bool>{false}));
  SetFootmarkEffectsVisible(true);
  Step(h, 10);
  Step(h, 0);
  // The two prints that were hidden are shown again, and the third is made visible from the start.
  EXPECT_EQ(hidden(kFootmarkEffectGroup), (std::vector<bool>{false, false, false}));
  EXPECT_TRUE(GetFootmarksEnabled());
  // Released by hand, since TearDown's release covers the footmark group alone.
  EffectObjectRelease(&other, true);
}

// set_fs_se_fix_chara's label and the owner's callback take each other's
// place, and entering the character again clears both.
TEST_F(FootmarksTest, TheFixedLabelAndTheCallbackReplaceEachOther) {
  const CharaHandle h = Make("HOPPER", 0x132);
  const int32_t person = 20;
  ASSERT_TRUE(AddFootmarkChara(h));
  // The reference holds for the whole test because the entry is the only one and never moves.
  const FootmarkEntry& e = GetFootmarks().entries[0];
  const char label[] = "SE_FIXED";
  // Counts callback steps only: with one foot a landing gives 1 if the callback is in force and 0
  // if the label plays in its place.
  auto steps = [&] {
    gSteps.clear();
    Step(h, 10);
    Step(h, 0);
    return gSteps.size();
  };
  SetFootmarkChara(h, RecordStep, 3);
  Call(633, {uint64_t(person), Addr(label)});
  EXPECT_EQ(steps(), 0u) << "the label, not the callback, plays";
  EXPECT_STREQ(FixedFootstepLabel(e), "SE_FIXED");
  SetFootmarkChara(h, RecordStep, 3);
  EXPECT_EQ(FixedFootstepLabel(e), nullptr);
  EXPECT_EQ(steps(), 1u) << "the callback set last plays";
  Call(633, {uint64_t(person), Addr(label)});
  AddFootmarkChara(h);
  EXPECT_EQ(FixedFootstepLabel(e), nullptr) << "entered again: the ground's footstep";
  EXPECT_EQ(e.callback, nullptr);
}

// The table is full at 1024: the pool holds as many characters, so one
// goes (its entry stays until the task runs) to make room for a 1025th.
TEST_F(FootmarksTest, TheTableRefusesA1025thCharacter) {
  std::vector<CharaHandle> all;
  // The handle is set back to 0 for each creation, and the loop ends when the pool has no slot
  // left.
  for (CharaHandle c = 0; CreateChara(&c, 9); c = 0) all.push_back(c);
  ASSERT_EQ(all.size(), size_t(kFootmarkCharas));
  for (CharaHandle c : all) ASSERT_TRUE(AddFootmarkChara(c));
  // Frees a place in the pool but not in the table, because no frame runs before the next
  // character asks for an entry.
  ReleaseChara(&all[5], true);
  CharaHandle late = 0;
  ASSERT_TRUE(CreateChara(&late, 10));
  EXPECT_FALSE(AddFootmarkChara(late));
  EXPECT_EQ(CountFootmarkCharas(), kFootmarkCharas);
  EXPECT_FALSE(IsFootmarkChara(late));
  // The search for an existing entry comes before the limit, so a full table still accepts a
  // character it holds.
  EXPECT_TRUE(AddFootmarkChara(all[0])) << "an entry already there";
}

// Takes the special classes with their neighbours, such as 14 beside 15, an edge for which a row
// has -1, and ground kind 3, which has no row.
TEST(FootmarkTables, ClassesAndGroundKinds) {
  EXPECT_EQ(FootprintClassKind(0), -1);
  EXPECT_EQ(FootprintClassKind(1), 0);
  EXPECT_EQ(FootprintClassKind(5), 1);
  EXPECT_EQ(FootprintClassKind(14), 0);
  EXPECT_EQ(FootprintClassKind(15), 16);
  EXPECT_EQ(GroundKindEffect(1, 0), 5);
  EXPECT_EQ(GroundKindEffect(1, 1), -1);
  EXPECT_EQ(GroundKindEffect(7, 0), -1);
  EXPECT_EQ(GroundKindEffect(7, 1), 6);
  EXPECT_EQ(GroundKindEffect(15, 1), 18);
  EXPECT_EQ(GroundKindEffect(3, 0), -1);
}

}  // namespace
