// The HUD manager: its tree, start-information banners, auto-item requests,
// the growth queues, fades by index, the achievement of the tear-down and
// the start-information pack.
#include "battle/present/hud/hud_manager.h"

#include <gtest/gtest.h>

#include <cstring>

#include "battle/present/hud/fade_task.h"
#include "battle/present/hud/hud_test_world.h"
#include "tools/hud_data_writer.h"
#include "tools/packed_writer.h"

namespace {

// Runs the HUD manager against a fake world and reads back its tasks, queues and hook calls. Most
// tests put a manager under the fixture's root, drive it through its public calls, and use Frame
// when an effect is due in the next frame's phases. The hooks and the start-information pack are
// global to the process: the fixture resets the hooks after each test that uses it, while a pack
// that was set stays for the tests that follow.
struct Manager : ::testing::Test, hudtest::Fixture {};

// The number of set bits picks the layout, centred on y 360: one banner at scale 1.2, two at 360 -
// 36 and 360 + 36, three at 360 - 64, 360 and 360 + 64. Bits 5 are 1 and 4, so two banners at 324
// and 396.
TEST_F(Manager, BannersByCountAndCallerBits) {
  struct Case {
    uint32_t bits;
    int count;
    float scale;
    float ys[3];
  };
  const Case cases[] = {
      {1, 1, 1.2f, {360}},
      {5, 2, 1.0f, {324, 396}},
      {7, 3, 0.8f, {296, 360, 424}},
  };
  for (const Case& c : cases) {
    // A new manager for each case, because a banner task that still lives makes the next
    // ShowStartInfo do nothing.
    BTL::CBtl2DManagerTask m(root);
    m.ShowStartInfo(c.bits);
    ASSERT_TRUE(m.IsStartInfoShown());
    const BTL::CBtl2DEffectHoldTask* t = m.GetStartInfoTask();
    EXPECT_EQ(t->count, c.count);
    EXPECT_FLOAT_EQ(t->scale, c.scale);
    for (int i = 0; i < c.count; ++i) EXPECT_FLOAT_EQ(t->ys[i], c.ys[i]) << c.bits << " " << i;
    m.ShowStartInfo(2);  // while one lives: nothing
    EXPECT_EQ(m.GetStartInfoTask(), t);
  }
}

TEST_F(Manager, CallerBitsZeroAndTwoGiveDisplayBitsOneAndZero) {
  // Static, since the hooks below are lambdas without captures and can't reach a local of the
  // test. It outlives the test, so it is cleared first.
  static std::vector<uint32_t> created;
  created.clear();
  BTL::HudHooks h = BTL::GetHudHooks();
  h.createEffect = [](const void*, size_t, uint32_t word128, uint32_t word132, float, const Vec3&) {
    // Packs both words into one number for a single comparison: words 1 and 1 give 0x101. The
    // returned handle is the new size, so it starts at 1 and is not 0.
    created.push_back(word128 << 8 | word132);
    return uint64_t(created.size());
  };
  h.effectActive = [](uint64_t) { return true; };
  BTL::SetHudHooks(h);
  // The pack has to pass the check in SetStartInfoData, so the 64 filler bytes are wrapped in a
  // valid packed form; their content doesn't matter to the fake createEffect.
  std::vector<uint8_t> pack = tools::WritePackedStored(std::vector<uint8_t>(64, 7));
  ASSERT_TRUE(BTL::SetStartInfoData(base::ByteView(pack.data(), pack.size())).ok());
  BTL::CBtl2DManagerTask m(root);
  m.ShowStartInfo(5);
  ASSERT_EQ(created.size(), 2u);
  EXPECT_EQ(created[0], 0u << 8 | 0u);  // display bit 0 (caller bit 2), first banner
  EXPECT_EQ(created[1], 1u << 8 | 1u);  // display bit 1 (caller bit 0), second
  EXPECT_FLOAT_EQ(m.GetStartInfoTask()->ys[0], 324.0f);
}

// A request holds unit ids, but the panel call carries party positions. Unit 1 is character 11 at
// position 0 and unit 2 is character 12 at position 1, so value 30 arrives as {1, 0, 30, 1}.
TEST_F(Manager, AnAutoItemRequestWhoseTargetLeftIsRemovedTheNextFrame) {
  AddUnit(1, 1, 11);
  AddUnit(2, 1, 12);
  world.party = {{11, 0}, {12, 1}};
  auto* m = new BTL::CBtl2DManagerTask(root);
  m->ShowAutoItemRequest(1, 30, 2);
  ASSERT_EQ(m->GetAutoItemRequests().size(), 1u);
  m->ShowAutoItemRequest(1, 40, 1);  // the same requester: value and target replaced
  ASSERT_EQ(m->GetAutoItemRequests().size(), 1u);
  EXPECT_EQ(m->GetAutoItemRequests()[0].value, 40);
  EXPECT_EQ(m->GetAutoItemRequests()[0].target, 1);
  m->ShowAutoItemRequest(1, 30, 2);
  // Drops the calls made by ShowAutoItemRequest itself, so that back() can only be one sent during
  // the frame.
  world.panelCalls.clear();
  Frame();
  EXPECT_EQ(m->GetAutoItemRequests().size(), 1u);
  EXPECT_EQ(world.panelCalls.back(), (std::vector<int32_t>{1, 0, 30, 1}));
  world.party.erase(12);  // the target left positions 0-3
  Frame();
  EXPECT_TRUE(m->GetAutoItemRequests().empty());
  m->ShowAutoItemRequest(1, 30, 2);  // not sendable: not added
  EXPECT_TRUE(m->GetAutoItemRequests().empty());
}

// Removing a growth unit takes out its first entry only: 9000, 9001, 9000 becomes 9001, 9000.
// ClearAll replaces the fade tasks but leaves this queue alone.
TEST_F(Manager, FadesByIndexGrowthQueuesAndClearAll) {
  BTL::CBtl2DManagerTask m(root);
  EXPECT_EQ(m.GetFadeTask(0)->GetPriority(), -1);
  EXPECT_EQ(m.GetFadeTask(1)->GetPriority(), 15);
  EXPECT_EQ(m.GetFadeTask(2)->GetPriority(), 23);
  EXPECT_EQ(m.GetFadeTask(3), nullptr);  // names no task
  EXPECT_EQ(m.GetFadeTask(-1), nullptr);
  m.GetFadeTask(1)->FadeOut(1, 10, 0);
  m.QueueGrowUnit(9000);
  m.QueueGrowUnit(9001);
  m.QueueGrowUnit(9000);
  m.RemoveGrowUnit(9000);
  EXPECT_EQ(m.GetGrowUnitCount(), 2u);
  EXPECT_EQ(m.GetGrowUnit(0), 9001);
  EXPECT_EQ(m.GetGrowUnit(1), 9000);
  EXPECT_EQ(m.GetGrowUnit(7), 0);  // outside the queue
  BTL::CBtl2DFadeTask* old = m.GetFadeTask(1);
  m.ClearAll();
  // The old task is only marked dead at this point and not yet deleted, so the pointer can still
  // be read.
  EXPECT_TRUE(old->IsDead());
  EXPECT_NE(m.GetFadeTask(1), old);
  EXPECT_TRUE(m.GetFadeTask(1)->GetFades().empty());
  EXPECT_EQ(m.GetGrowUnitCount(), 2u);  // the queues stay
}

// Tear-down has two steps: TermStart marks the manager dead, and TermPoll answers false until the
// object is gone. With no parent task to delete it, the test does so itself, and that also clears
// Get2DManager.
TEST_F(Manager, StartUpAndTearDownSteps) {
  BTL::Btl2DInitStart();  // no battle root: the manager has no parent
  ASSERT_TRUE(BTL::Btl2DInitPoll());
  BTL::CBtl2DManagerTask* m = BTL::Get2DManager();
  BTL::Btl2DTermStart();
  EXPECT_TRUE(m->IsDead());
  EXPECT_FALSE(BTL::Btl2DTermPoll());
  delete m;
  EXPECT_TRUE(BTL::Btl2DTermPoll());
  EXPECT_EQ(BTL::Get2DManager(), nullptr);
}

TEST_F(Manager, AchievementOnlyWhenEveryLearnableSkillIsLearned) {
  static std::vector<std::vector<uint8_t>> skills;
  static std::vector<std::pair<int32_t, uint32_t>> learned;
  static int raised;
  // Builds a 40-byte skill record with just the two fields the check needs: the id at byte 8 and
  // the learnable flag at byte 32.
  auto record = [](uint32_t id, uint32_t learnable) {
    std::vector<uint8_t> r(40, 0);
    std::memcpy(&r[8], &id, 4);
    std::memcpy(&r[32], &learnable, 4);
    return r;
  };
  skills = {record(5, 1), record(6, 0), record(7, 1)};
  BTL::HudHooks h = BTL::GetHudHooks();
  h.skillCount = [] { return uint32_t(skills.size()); };
  h.skillRecord = [](uint32_t i) { return static_cast<const uint8_t*>(skills[i].data()); };
  h.skillLearned = [](int32_t chara, uint32_t id) {
    for (auto& l : learned) {
      if (l.first == chara && l.second == id) return true;
    }
    return false;
  };
  h.setAchievement = [](int32_t id) { raised = id; };
  BTL::SetHudHooks(h);
  struct Case {
    std::vector<std::pair<int32_t, uint32_t>> learned;
    int raised;
  };
  // Skills 5 and 7 are learnable and 6 is not. What counts is the union over characters 1-9: in
  // the second case character 1 brings 5 and character 9 brings 7, which is enough.
  const Case cases[] = {
      {{{1, 5}}, 0},                   // 7 missing
      {{{1, 5}, {9, 7}}, 53},          // 6 is not learnable
      {{{1, 5}, {10, 7}}, 0},          // character 10 does not count
      {{{3, 5}, {3, 7}, {2, 6}}, 53},  //
  };
  for (const Case& c : cases) {
    learned = c.learned;
    // The hook only stores the last id, so without this reset a 53 from one case would pass for
    // the next.
    raised = 0;
    BTL::CheckAllSkillsAchievement();
    EXPECT_EQ(raised, c.raised);
  }
}

TEST(StartInfoPack, NamesCheckingAndUnpacking) {
  EXPECT_STREQ(BTL::StartInfoPackName(0), "effect/E_A023.dat");
  for (int lang : {1, 2, 10}) EXPECT_STREQ(BTL::StartInfoPackName(lang), "effect/E_A034.dat");
  const std::vector<uint8_t> body(100, 3);
  std::vector<uint8_t> pack = tools::WritePackedStored(body);
  ASSERT_TRUE(BTL::SetStartInfoData(base::ByteView(pack.data(), pack.size())).ok());
  // What is kept is the packed form, equal in size to the input; unpacking is a separate step for
  // the user of the pack.
  EXPECT_EQ(BTL::GetStartInfoData().size(), pack.size());
  base::Result<std::vector<uint8_t>> u = BTL::UnpackGadgetPack(BTL::GetStartInfoData());
  ASSERT_TRUE(u.ok());
  EXPECT_EQ(*u, body);
  // A cut pack is refused with its reason and the kept one stays.
  base::Status cut = BTL::SetStartInfoData(base::ByteView(pack.data(), 5));
  EXPECT_FALSE(cut.ok());
  EXPECT_FALSE(cut.error().what.empty());
  EXPECT_EQ(BTL::GetStartInfoData().size(), pack.size());
  EXPECT_FALSE(BTL::UnpackGadgetPack(base::ByteView()).ok());
  // The demo packs of both languages are kept; a header claiming a huge
  // unpacked size is refused before anything is allocated.
  for (int lang : {0, 1}) {
    const tools::Bytes demo = tools::StartInfoPack(lang);
    EXPECT_TRUE(BTL::SetStartInfoData(base::ByteView(demo.data(), demo.size())).ok()) << lang;
  }
  // The header claims 64 << 20, or 67108864, unpacked bytes over a body of 16.
  std::vector<uint8_t> huge = tools::WritePackedBlock(0, std::vector<uint8_t>(16, 1), 64u << 20);
  EXPECT_FALSE(BTL::UnpackGadgetPack(base::ByteView(huge.data(), huge.size())).ok());
}

}  // namespace
