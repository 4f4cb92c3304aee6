// The NPC script commands as native calls: creating NPCs by type, the
// newest NPC of a kind, dormancy orders by kind, the environment switches,
// paths and move areas from order blocks, and releasing.
#include "field/npc/npc_commands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "field/npc/ai_area.h"
#include "field/npc/npc_ops.h"
#include "field/npc/npc_test_world.h"
#include "script/command_table.h"
#include "engine/memory.h"
#include "field/object/field_data_manager.h"
#include "field/object/enemy_files.h"
#include "field/object/npc_files.h"
#include "tools/field_data_writer.h"

namespace {

using npc_test::World;

// Runs the NPC commands by number through the script command table and checks the outcome with the
// NPC, area and data file functions. The fixture registers the handlers once the world is set up,
// and clears the command table before the world goes. Each test places its characters with Bare
// first, because creating an NPC by person id needs a character with that id; 999 stands for a
// person without one. Pointers and negative numbers travel as 64-bit words, as Ptr and the int64_t
// casts show.
class NpcCommands : public World {
 protected:
  void SetUp() override {
    World::SetUp();
    RegisterNpcScriptCommands();
  }
  void TearDown() override {
    script::ClearCommands();
    World::TearDown();
  }
  // The vector must live until CallCommand returns, since the call record only points into it. An
  // empty list gives argc 0, and args must not be read then.
  static uint64_t Call(int id, std::initializer_list<uint64_t> args) {
    std::vector<uint64_t> a(args);
    ScriptCall c;
    c.id = id;
    c.argc = int32_t(a.size());
    c.args = a.data();
    return script::CallCommand(&c);
  }
  static uint64_t Ptr(const void* p) { return reinterpret_cast<uintptr_t>(p); }
};

TEST_F(NpcCommands, RegisterAiExCreatesByType) {
  const struct {
    uint64_t type;
    uint64_t result;
    int32_t kind;  // -1 none
  } cases[] = {{0, 0, -1}, {5, 0, -1}, {1, 1, kNpcPerson}, {2, 1, kNpcPerson}, {3, 1, kNpcEnemy}, {4, 1, kNpcEnemy}};
  int32_t person = 10;
  for (const auto& c : cases) {
    // Every row gets a fresh person id, 11 to 16, so an NPC made by an earlier row can't be found
    // in its place.
    Bare(++person);
    EXPECT_EQ(Call(414, {uint64_t(person), c.type}), c.result) << c.type;
    const NpcHandle npc = FindNpcByPersonId(person);
    EXPECT_EQ(NpcIsValid(npc), c.kind >= 0) << c.type;
    if (c.kind >= 0) EXPECT_EQ(NpcGetKind(npc), c.kind);
    // Command 415 must agree with the creation: 1 where an NPC was made, 0 where the type was
    // refused.
    EXPECT_EQ(Call(415, {uint64_t(person)}), c.result);
  }
  EXPECT_EQ(Call(414, {999, 1}), 0u);  // no character
  EXPECT_EQ(Call(208, {999}), 0u);
}

TEST_F(NpcCommands, EnumeratesNewestFirstByKind) {
  for (int32_t p : {21, 22, 23}) Bare(p);
  Call(414, {21, 1});
  Call(414, {22, 3});
  Call(414, {23, 1});
  EXPECT_EQ(Call(883, {uint64_t(kNpcPerson), 0}), 23u);
  // The second argument counts back from the newest among the matching NPCs only: the persons are
  // 23 then 21, so index 1 skips the enemy 22.
  EXPECT_EQ(Call(883, {uint64_t(kNpcPerson), 1}), 21u);
  EXPECT_EQ(Call(883, {uint64_t(kNpcEnemy), 0}), 22u);
  // Kind -1 matches both kinds, so the order is 23, 22, 21 and index 1 is the enemy.
  EXPECT_EQ(Call(883, {uint64_t(int64_t(-1)), 1}), 22u);
  EXPECT_EQ(Call(883, {uint64_t(kNpcPerson), 2}), 0u);
  EXPECT_EQ(Call(818, {6}), 2u);
  EXPECT_EQ(Call(818, {7}), 1u);
  EXPECT_EQ(Call(818, {5}), 3u);
}

TEST_F(NpcCommands, DormancyOrderActsOnItsKindOnly) {
  Bare(31);
  Bare(32);
  Call(414, {31, 1});
  Call(414, {32, 3});
  const NpcHandle person = FindNpcByPersonId(31), enemy = FindNpcByPersonId(32);
  // The first word picks the kind, the second switches dormancy on. Kind 2 fits neither NPC here,
  // so both stay awake.
  int32_t block[2] = {2, 1};
  Call(830, {1, Ptr(block)});
  EXPECT_FALSE(NpcIsDormant(person));
  EXPECT_FALSE(NpcIsDormant(enemy));
  block[0] = kNpcEnemy;
  Call(830, {1, Ptr(block)});
  EXPECT_FALSE(NpcIsDormant(person));
  EXPECT_TRUE(NpcIsDormant(enemy));
  // Kind -1 reaches both NPCs. The enemy is dormant already, so the person shows the effect.
  block[0] = -1;
  Call(830, {1, Ptr(block)});
  EXPECT_TRUE(NpcIsDormant(person));
  EXPECT_EQ(Call(830, {1, 0}), 0u);  // no block
}

TEST_F(NpcCommands, EnvironmentSwitchesAndAi) {
  Call(819, {24, 1});
  EXPECT_TRUE(GetNpcSwitch(4));
  EXPECT_EQ(Call(818, {24}), 1u);
  Call(819, {14, 0});
  EXPECT_EQ(Call(818, {14}), 0u);
  // Selector 19 and command 212 change the same state, which 416 reads back.
  Call(819, {19, 0});
  EXPECT_EQ(Call(416, {}), 0u);
  Call(212, {1});
  EXPECT_EQ(Call(416, {}), 1u);
  EXPECT_EQ(Call(818, {99}), 0u);
  // Scripts reach switches 3-5 only: the repel and lure switches follow the
  // items.
  for (uint64_t selector : {1u, 2u, 3u, 4u, 5u}) Call(819, {selector, 1});
  EXPECT_FALSE(GetNpcSwitch(1));
  EXPECT_FALSE(GetNpcSwitch(2));
  EXPECT_EQ(Call(310, {}), 1u);
  EXPECT_EQ(Call(219, {1, 2, 3}), 0u);
}

TEST_F(NpcCommands, PathAndMoveAreaFromOrderBlocks) {
  Bare(41, {100, 0, 100});
  ASSERT_EQ(Call(414, {41, 1}), 1u);
  const NpcHandle npc = FindNpcByPersonId(41);
  const float points[2][3] = {{0, 0, 500}, {500, 0, 0}};
  struct PathBlock {
    int32_t person;
    const void* points;
    int32_t count;
    uint64_t loop;
  } path{41, points, 2, 1};
  // The block is read as raw memory, so its layout matters: with 8-byte pointers the person is at
  // 0, points at 8, count at 16 and loop at 24, padding included.
  static_assert(sizeof(PathBlock) == 32);
  EXPECT_EQ(Call(830, {5, Ptr(&path)}), 1u);
  Vec3 w{};
  ASSERT_TRUE(NpcGetWaypoint(npc, &w));
  EXPECT_EQ(w.z, 500.0f);
  // A path without points is refused with 0.
  path.count = 0;
  EXPECT_EQ(Call(830, {5, Ptr(&path)}), 0u);

  struct AreaBlock {
    int32_t person;
    const void* point;
    uint64_t radius;
  } area{41, nullptr, 300};
  static_assert(sizeof(AreaBlock) == 24);
  // The old handle is kept to show that a new move area replaces the former one and makes its
  // handle invalid.
  const uint64_t old = NpcGetMoveArea(npc);
  EXPECT_EQ(Call(830, {6, Ptr(&area)}), 1u);
  const uint64_t now = NpcGetMoveArea(npc);
  EXPECT_NE(now, old);
  EXPECT_FALSE(AiAreaIsValid(old));
  EXPECT_FLOAT_EQ(AiAreaGetValue(now, kAiAreaRadius), 300.0f);
  // With a null point the area is centred on the NPC itself, which stands at x 100.
  EXPECT_FLOAT_EQ(AiAreaGetCentre(now, 1).x, 100.0f);
  const float at[3] = {7, 0, 9};
  area.point = at;
  EXPECT_EQ(Call(830, {6, Ptr(&area)}), 1u);
  EXPECT_FLOAT_EQ(AiAreaGetCentre(NpcGetMoveArea(npc), 1).z, 9.0f);
  area.person = 999;
  EXPECT_EQ(Call(830, {6, Ptr(&area)}), 0u);
}

TEST_F(NpcCommands, ReleasingByPerson) {
  Bare(51);
  Bare(52);
  Call(414, {51, 1});
  Call(414, {52, 1});
  EXPECT_EQ(Call(210, {51}), 1u);
  Call(211, {51, 0});
  EXPECT_EQ(Call(210, {51}), 0u);
  // Commands 903 and 209 both release the NPC, after which 838 finds none for the person.
  Call(903, {51});
  EXPECT_EQ(Call(838, {51}), 0u);
  Call(209, {52});
  EXPECT_EQ(Call(838, {52}), 0u);
  // register_npc without a label: creation bits from bits >> 1.
  EXPECT_EQ(Call(901, {52, uint64_t(kNpcEnemy), 0, 4}), 52u);
  // The 4 passed above is shifted to creation bits 2, which gives AI mode 1. Person 52 can be
  // registered again because its first NPC was released.
  EXPECT_EQ(NpcGetAiMode(FindNpcByPersonId(52)), 1);
  // A missing character gives -1 here, while 414 answers 0 for it.
  EXPECT_EQ(Call(901, {999, 0, 0, 0}), uint64_t(int64_t(-1)));
}

TEST_F(NpcCommands, EnvironmentAsksTheDataFiles) {
  NpcDataFile& file = GetNpcDataFile();
  EXPECT_EQ(Call(818, {26}), 0u);
  EXPECT_EQ(Call(818, {2}), 0u);
  EXPECT_EQ(Call(818, {8}), 0u);
  const tools::Bytes data = tools::WriteNpcData({{1, "A", {{}}}, {2, "B", {{}}}}, {});
  void* block = MemAlloc(data.size(), 16);
  std::memcpy(block, data.data(), data.size());
  ASSERT_TRUE(file.Create(block, data.size(), false));
  EXPECT_EQ(Call(818, {26}), 1u);
  EXPECT_EQ(Call(818, {2}), 2u);
  EXPECT_EQ(Call(818, {8}), 0u);  // ready, not busy
  EXPECT_EQ(Call(818, {27}), 0u);
  file.Release();
  // The world map's enemy entries by field area.
  EnemyDataFile& enemies = GetEnemyDataFile();
  EXPECT_EQ(Call(890, {1, 3}), 0u);  // not ready
  const tools::Bytes e = tools::WriteEnemyData({{1, "A", 2, {{}}}, {2, "B", 3, {{}}}, {3, "C", 3, {{}}}}, {}, {});
  void* eb = MemAlloc(e.size(), 16);
  std::memcpy(eb, e.data(), e.size());
  ASSERT_TRUE(enemies.Create(eb, e.size(), false));
  // The index has to be built after Create and before the queries by field area.
  enemies.BuildAreaIndex();
  EXPECT_EQ(Call(890, {1, 3}), 1u);
  EXPECT_EQ(Call(890, {2, 3}), 2u);
  // No entry names area 9, so the answer is -1 rather than 0; area 3 is shared by B and C.
  EXPECT_EQ(Call(890, {2, 9}), uint64_t(int64_t(-1)));
  EXPECT_EQ(Call(890, {3, 3}), 0u);
  enemies.Release();
}

}  // namespace
