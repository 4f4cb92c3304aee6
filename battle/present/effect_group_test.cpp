// Effect groups: timed boot commands on their members, the shared matrix,
// pause, keep and destruction; the blow and landing links between effects
// and groups, and what ending an effect does to its links.
#include "battle/present/effect_group.h"

#include <gtest/gtest.h>

#include <cstring>

#include "battle/present/effect_test_world.h"

namespace {

using BTL::CBtlEffectGroupTask;
using BTL::CBtlEffectTask;
using BTL::EffectGroupCommand;

// Gives each test a fresh world, with helpers that order everything for owner 1. Handles made here
// carry the world's current frame in their upper half, which is why some tests can build one from
// 77 and a slot number.
struct EffectGroups : ::testing::Test {
  effect_test::World w;
  CBtlEffectGroupTask* Group(uint64_t* handle = nullptr) {
    // The two capacities of 4 only reserve list space, so a test may add more members or commands
    // than that.
    const uint64_t h = w.m->CreateEffectGroup(1, 4, 4);
    if (handle) *handle = h;
    return w.m->GetEffectGroup(h);
  }
  uint64_t Member(CBtlEffectGroupTask* g, int32_t row = 10) {
    const uint64_t h = w.m->OrderEffect(row, 0, 1);
    // Members are numbered in the order of these calls, starting at 0, and group commands refer to
    // those numbers.
    g->RegistEffectGroupEffect(h);
    return h;
  }
};

TEST_F(EffectGroups, BootCommandsRunByFrameOnTheMembersTheyName) {
  CBtlEffectGroupTask* g = Group();
  const uint64_t a = Member(g), b = Member(g);
  EXPECT_TRUE(w.m->GetEffectTask(a)->GetEffectFlags() & CBtlEffectTask::kGroupMember);
  g->AddBootCommand({3, 10.0f, 0.0f, 0.0f});
  // The fields are frame, op, member index, param, value and value2, in that order.
  g->AddGroupCommand({0, 0, -1, 0, 0, 0});  // frame 0: place every member at W
  g->AddGroupCommand({2, 1, 1, 77, 0, 0});  // frame 2: member 1's attack status
  // Queued after the frame 2 command but due earlier, which shows that the frame decides when a
  // command runs and not its place in the queue.
  g->AddGroupCommand({1, 1, 2, 55, 0, 0});  // member 2 does not exist
  g->Update();                              // not booted: nothing runs, nothing counts
  EXPECT_FALSE(w.m->GetEffectTask(a)->IsGenerated());
  EXPECT_EQ(g->GetFrame(), 0u);
  g->Boot(nullptr);
  g->Update();
  ASSERT_TRUE(w.m->GetEffectTask(a)->IsGenerated());
  ASSERT_TRUE(w.m->GetEffectTask(b)->IsGenerated());
  EXPECT_FLOAT_EQ(w.WorldOf(w.m->GetEffectTask(a)).m[3][0], 10.0f);
  EXPECT_FLOAT_EQ(w.WorldOf(w.m->GetEffectTask(a)).m[3][1], 3.0f);
  // The frame 0 command was taken out after it ran on both members, which leaves the ones for
  // frames 1 and 2.
  EXPECT_EQ(g->GetPendingCount(), 2u);
  g->Update();  // frame 1: the index-2 command is used up on no member
  EXPECT_EQ(g->GetPendingCount(), 1u);
  EXPECT_EQ(w.m->GetEffectTask(b)->GetAttackStatusId(), 0);
  g->Update();  // frame 2
  EXPECT_EQ(w.m->GetEffectTask(b)->GetAttackStatusId(), 77);
  EXPECT_EQ(w.m->GetEffectTask(a)->GetAttackStatusId(), 0);
  EXPECT_FALSE(g->IsDead());
  // The frame 2 update emptied the list but left the group alive; the update that finds the list
  // empty sets the dead flag.
  g->Update();  // no command left: the group dies, its members live on
  EXPECT_TRUE(g->IsDead());
  EXPECT_FALSE(w.m->GetEffectTask(a)->IsEnding());
}

TEST_F(EffectGroups, PlaceVariantsDestroyAndChannels) {
  // op 0 with param bit 1: no matrix; bit 0: W's position only.
  CBtlEffectGroupTask* g = Group();
  const uint64_t a = Member(g), b = Member(g), c = Member(g);
  // The scale comes before the translation, so W ends with 2 on its diagonal and an x position of
  // 4 that the scale has not doubled.
  g->AddBootCommand({1, 2.0f, 2.0f, 2.0f});
  g->AddBootCommand({3, 4.0f, 0.0f, 0.0f});
  g->AddGroupCommand({0, 0, 0, 2, 0, 0});
  g->AddGroupCommand({0, 0, 1, 1, 0, 0});
  g->AddGroupCommand({0, 0, 2, 0, 0, 0});
  uint32_t colour;
  const float f = 255.0f;
  std::memcpy(&colour, &f, 4);
  // Channel 36 is given 255 both as an integer and as the bits of a float, and the float read back
  // further down is 1.0. The command is queued after the three placements of the same frame, so it
  // runs on members that are already placed.
  g->AddGroupCommand({0, 3, -1, 36, 255, colour});
  // Param 0 asks for an ending that is not immediate, so member 0 is checked for ending and not
  // for being dead.
  g->AddGroupCommand({1, 2, 0, 0, 0, 0});
  g->Boot(nullptr);
  g->Update();
  EXPECT_FLOAT_EQ(w.WorldOf(w.m->GetEffectTask(a)).m[3][0], 0.0f);
  EXPECT_FLOAT_EQ(w.WorldOf(w.m->GetEffectTask(b)).m[3][0], 4.0f);  // W's position without its scale
  EXPECT_FLOAT_EQ(w.WorldOf(w.m->GetEffectTask(b)).m[0][0], 1.0f);
  EXPECT_FLOAT_EQ(w.WorldOf(w.m->GetEffectTask(c)).m[0][0], 2.0f);
  float out = 0.0f;
  w.m->GetEffectTask(c)->GetChannel(36, nullptr, &out);
  EXPECT_FLOAT_EQ(out, 1.0f);
  g->Update();
  EXPECT_TRUE(w.m->GetEffectTask(a)->IsEnding());
  EXPECT_FALSE(w.m->GetEffectTask(b)->IsEnding());
}

TEST_F(EffectGroups, PausedGroupKeepsItsFrames) {
  CBtlEffectGroupTask* g = Group();
  const uint64_t a = Member(g);
  g->AddGroupCommand({2, 1, -1, 9, 0, 0});
  g->Boot(nullptr);
  g->Update();
  w.m->SetAllEffectPause(true);
  // Each of these updates returns before the frame counter moves, so the count stays at the 1
  // reached by the update before the pause.
  for (int i = 0; i < 5; ++i) g->Update();
  EXPECT_EQ(g->GetFrame(), 1u);
  EXPECT_EQ(w.m->GetEffectTask(a)->GetAttackStatusId(), 0);
  w.m->SetAllEffectPause(false);
  // This update runs as frame 1 and the next as frame 2, so the command arrives two updates after
  // the pause ends.
  g->Update();
  EXPECT_EQ(w.m->GetEffectTask(a)->GetAttackStatusId(), 0);
  g->Update();
  EXPECT_EQ(w.m->GetEffectTask(a)->GetAttackStatusId(), 9);
}

TEST_F(EffectGroups, BootingTwiceAppliesTheCommandsAgain) {
  CBtlEffectGroupTask* g = Group();
  g->AddBootCommand({3, 1.0f, 2.0f, 3.0f});
  g->Boot(nullptr);
  g->Boot(nullptr);
  EXPECT_FLOAT_EQ(g->GetMatrix().m[3][0], 2.0f);
  EXPECT_FLOAT_EQ(g->GetMatrix().m[3][2], 6.0f);
  Matrix4 m;
  MtxTranslation(&m, 0.0f, 0.0f, 10.0f);
  // W already holds z = 6 from two boots. The third adds 3 to make 9, and the matrix passed in
  // then adds 10, giving 19.
  g->Boot(&m);
  EXPECT_FLOAT_EQ(g->GetMatrix().m[3][2], 19.0f);
  // Group aiming uses the Euler rotation (0, yaw, pitch): a target behind
  // along -X turns the group's x axis around.
  w.units.units[1].position = {0, 0, 0};
  w.units.units[2].position = {-5, 0, 0};
  CBtlEffectGroupTask* aim = Group();
  // The second argument is looked up as a unit and its id becomes the target. Unit 2 stands at x =
  // -5 and the owner at the origin, so the aim is half a turn and the x axis ends at -1.
  aim->SetGroupParam(0, 2, 2);
  EXPECT_EQ(aim->GetTargetId(), 2);
  aim->AddBootCommand({11, 0, 0, 0});
  aim->Boot(nullptr);
  EXPECT_NEAR(aim->GetMatrix().m[0][0], -1.0f, 1e-5);
  aim->SetGroupParam(0, 99, 99);  // no such unit
  EXPECT_EQ(aim->GetTargetId(), 0);
}

TEST_F(EffectGroups, KeepTestSparesOnlyKeptGroupsThatStarted) {
  struct Case {
    bool keep, boot, landing;
    bool spared;
  };
  // The first case lacks the keep bit and the third has it but was neither booted nor linked, so
  // both groups die. The second and fourth pair the keep bit with a boot or a landing link and are
  // spared.
  for (const Case& c : {Case{false, true, false, false}, Case{true, true, false, true}, Case{true, false, false, false},
                        Case{true, false, true, true}}) {
    CBtlEffectGroupTask* g = Group();
    const uint64_t a = Member(g);
    g->SetGroupParam(1, 0, c.keep ? 1 : 0);
    if (c.boot) g->Boot(nullptr);
    if (c.landing) g->SetLandingLinkBit(true);
    const uint32_t n = w.m->EndMagicArts(1);
    // A group that the keep test spares is counted as well, so the result is at least 1 in all
    // four cases.
    EXPECT_GE(n, 1u);
    EXPECT_EQ(!g->IsDead(), c.spared) << c.keep << c.boot << c.landing;
    EXPECT_TRUE(w.m->GetEffectTask(a)->IsEnding()) << "EndMagicArts ends the owner's effects itself";
    // Without the keep test the spared groups die too, whatever bits they carry.
    g->Destroy(false);
    EXPECT_TRUE(g->IsDead());
  }
}

TEST_F(EffectGroups, LinkSettersMoveTheirMarks) {
  CBtlEffectTask* t = w.Placed(10);
  CBtlEffectTask* a = w.Order(11);
  CBtlEffectTask* b = w.Order(11);
  const uint64_t ha = w.m->OrderEffect(0, 0, 1);
  (void)ha;
  uint64_t hg = 0;
  CBtlEffectGroupTask* g = Group(&hg);
  // A handle is the creation frame in the upper half and the slot in the lower. The marks checked
  // below can only be set if these resolve, so 77 has to match the frame at which the world
  // creates effects.
  const uint64_t hA = uint64_t(77) << 32 | a->GetSlot(), hB = uint64_t(77) << 32 | b->GetSlot();
  t->SetBlowLinkEffect(hA);
  EXPECT_TRUE(a->GetEffectFlags() & CBtlEffectTask::kBlowLinked);
  t->SetBlowLinkEffect(hB);
  EXPECT_FALSE(a->GetEffectFlags() & CBtlEffectTask::kBlowLinked);
  EXPECT_TRUE(b->GetEffectFlags() & CBtlEffectTask::kBlowLinked);
  t->SetBlowLinkEffect(uint64_t(5) << 32 | 300);  // stale: no link, the old one unmarked
  EXPECT_EQ(t->GetBlowLinkEffect(), 0u);
  EXPECT_FALSE(b->GetEffectFlags() & CBtlEffectTask::kBlowLinked);
  // The group link is held apart from the effect link and puts its mark on the group's own flags.
  t->SetBlowLinkGroup(hg);
  EXPECT_TRUE(g->GetGroupFlags() & CBtlEffectGroupTask::kBlowLinked);
  t->SetBlowLinkGroup(0);
  EXPECT_FALSE(g->GetGroupFlags() & CBtlEffectGroupTask::kBlowLinked);
  // Landing links follow the landing flags: bit 1 an effect, bit 2 a group,
  // neither stores the handle as it is.
  t->SetLandingFlags(2, 0);
  t->SetLandingLink(uint64_t(5) << 32 | 300);  // resolves to no effect
  EXPECT_EQ(t->GetLandingLink(), 0u);
  t->SetLandingLink(hA);
  EXPECT_TRUE(a->GetEffectFlags() & CBtlEffectTask::kLandingLinked);
  // The current link is handed back along with the new flags, so the effect it names can still be
  // found and unmarked when the group takes its place.
  t->SetLandingFlags(4, t->GetLandingLink());
  t->SetLandingLink(hg);
  EXPECT_FALSE(a->GetEffectFlags() & CBtlEffectTask::kLandingLinked);
  EXPECT_TRUE(g->GetGroupFlags() & CBtlEffectGroupTask::kLandingLinked);
  t->SetLandingFlags(0, t->GetLandingLink());
  t->SetLandingLink(12345);
  EXPECT_EQ(t->GetLandingLink(), 12345u);
}

TEST_F(EffectGroups, LandingBootsTheGroupAtTheGroundPoint) {
  CBtlEffectTask* t = w.Placed(10);
  uint64_t hg = 0;
  CBtlEffectGroupTask* g = Group(&hg);
  t->SetLandingFlags(4 | 1, 0);
  t->SetLandingLink(hg);
  // The effect is put one unit below the ground. PostUpdate notices the landing and boots the
  // group at x 6 and z 8 with the height brought up to 0; the group has no placement commands that
  // could move it further.
  w.WorldOf(t).m[3][0] = 6.0f;
  w.WorldOf(t).m[3][1] = -1.0f;
  w.WorldOf(t).m[3][2] = 8.0f;
  t->PostUpdate();
  EXPECT_TRUE(g->GetGroupFlags() & CBtlEffectGroupTask::kBooted);
  EXPECT_FLOAT_EQ(g->GetMatrix().m[3][0], 6.0f);
  EXPECT_FLOAT_EQ(g->GetMatrix().m[3][1], 0.0f);
  EXPECT_FLOAT_EQ(g->GetMatrix().m[3][2], 8.0f);
  EXPECT_TRUE(t->IsEnding());  // landing bit 0
  EXPECT_FALSE(g->IsDead()) << "a landing that already fired leaves the group to run";
}

TEST_F(EffectGroups, EndingAnEffectEndsItsLinksEvenInACircle) {
  CBtlEffectTask* t = w.Placed(10);
  CBtlEffectTask* linked = w.Placed(10);
  CBtlEffectTask* blow = w.Order(11);
  uint64_t hg = 0;
  CBtlEffectGroupTask* g = Group(&hg);
  const uint64_t hT = uint64_t(77) << 32 | t->GetSlot();
  const uint64_t hL = uint64_t(77) << 32 | linked->GetSlot();
  t->AddLinkEffect(hL);
  // Following links without noticing effects that are already ending would go round between these
  // two for ever. The blow link set below closes a second circle in the same way.
  linked->AddLinkEffect(hT);  // each names the other
  t->SetBlowLinkEffect(uint64_t(77) << 32 | blow->GetSlot());
  blow->SetBlowLinkEffect(hT);
  t->SetBlowLinkGroup(hg);
  // The first argument asks for an immediate end, so t and everything linked to it must be dead
  // when the call returns, with no update in between.
  t->Destroy(true, false);
  EXPECT_TRUE(t->IsDead());
  EXPECT_TRUE(linked->IsDead());
  EXPECT_TRUE(blow->IsDead());
  EXPECT_TRUE(g->IsDead());
  EXPECT_EQ(t->GetBlowLinkEffect(), 0u);
  EXPECT_EQ(t->GetBlowLinkGroup(), 0u);
}

}  // namespace
