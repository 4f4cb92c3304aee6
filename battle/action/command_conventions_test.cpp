// The battle commands' conventions on a DREMA program's big-endian image, a
// CScript's native data and native callers: the battle-running gate, the
// focus unit's real id, handle cells and vectors read into copies and
// stored back big-endian, and scopes read from an image.
#include "battle/action/command_conventions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "battle/action/battle_commands.h"
#include "battle/core/main_root.h"
#include "battle/core/test_scheduler.h"
#include "battle/unit/unit_test_support.h"
#include "engine/sysflag.h"
#include "script/commands/command_test_fixture.h"
#include "script/drema/drema_handles.h"

namespace {

using script::commands::test::CScriptCaller;
using script::commands::test::DremaCaller;
using script::commands::test::Ptr;

ScriptCall FromDrema(DremaCaller& d, std::vector<uint64_t>& slots) {
  ScriptCall c;
  c.argc = int32_t(slots.size());
  c.args = slots.data();
  c.drema = d.instance();
  return c;
}

// A gated command in the form the HUD and effect commands take: the unit's
// real id to an operation, the handle cell read and written back.
int32_t gCameraUnit = 0;
uint64_t GatedFocus(ScriptCall* c) {
  if (!BTL::BattleRunning()) return 0;
  const int32_t unit = BTL::UnitIdArg(c, 0);
  uint64_t address = 0, handle = 0;
  if (unit == 0 || !BTL::HandleCellArg(c, 1, &address, &handle)) return 0;
  gCameraUnit = unit;
  return BTL::WriteHandleCell(c, address, handle + 1) ? 1 : 0;
}

struct Conventions : ::testing::Test {
  unit_test::Units units;
  void SetUp() override {
    gCameraUnit = 0;
    units.Add(9003, 1);
    BTL::UnitCharaHooks hooks;
    hooks.focusUnitId = [] { return int32_t(9003); };
    BTL::SetUnitCharaHooks(hooks);
  }
  void TearDown() override {
    SetSystemFlag(kFlagBattle, 0);
    BTL::SetUnitCharaHooks({});
  }
};

TEST_F(Conventions, GateFocusUnitAndCellsOfAnImage) {
  DremaCaller d("cell: .be64 0x0000000100000005\n");
  uint8_t* cell = d.At("cell");
  const std::vector<uint8_t> before(cell, cell + 8);
  struct {
    uint8_t flag;
    uint64_t unit;
    uint64_t result;
    int32_t camera;
    uint64_t stored;  // the cell afterwards, as the script reads it
  } cases[] = {
      {0, 0x7FFFFFFF, 0, 0, 0x0000000100000005},     // gate closed: nothing read or written
      {1, 9050, 0, 0, 0x0000000100000005},           // no such unit
      {1, 0x7FFFFFFF, 1, 9003, 0x0000000100000006},  // the focus unit by its real id
  };
  for (const auto& k : cases) {
    std::memcpy(cell, before.data(), 8);
    gCameraUnit = 0;
    SetSystemFlag(kFlagBattle, k.flag);
    std::vector<uint64_t> slots = {k.unit, Ptr(cell)};
    ScriptCall c = FromDrema(d, slots);
    EXPECT_EQ(GatedFocus(&c), k.result) << k.unit;
    EXPECT_EQ(gCameraUnit, k.camera) << k.unit;
    EXPECT_EQ(base::LoadU64BE(cell), k.stored) << k.unit;
  }
}

TEST_F(Conventions, ImageCellsStayByteExactAndReadTheSameTwice) {
  DremaCaller d("cell: .be64 0x0000000700001234\nvec: .float 1.5 -2 3\nhalf: .be16 0x0102 0x0304\n");
  uint8_t* cell = d.At("cell");
  const std::vector<uint8_t> image(cell, cell + 8 + 12 + 4);
  // The same cell named twice, once by address and once by script handle.
  const uint64_t handle = DremaRegisterHandle(Ptr(cell), 0);
  std::vector<uint64_t> slots = {Ptr(cell), handle, Ptr(d.At("vec")), Ptr(d.At("half"))};
  ScriptCall c = FromDrema(d, slots);
  uint64_t a0 = 0, v0 = 0, a1 = 0, v1 = 0;
  ASSERT_TRUE(BTL::HandleCellArg(&c, 0, &a0, &v0));
  ASSERT_TRUE(BTL::HandleCellArg(&c, 1, &a1, &v1));
  EXPECT_EQ(a0, a1);
  EXPECT_EQ(v0, 0x0000000700001234u);
  EXPECT_EQ(v1, v0);
  // Low half 0x1234 is 512 or more: the halves are exchanged, slot 7.
  EXPECT_EQ(BTL::EffectHandleSlot(v0), 7u);
  EXPECT_EQ(BTL::EffectHandleSlot(0x0000002A00000005u), 5u);
  Vec3 v{};
  ASSERT_TRUE(script::commands::LoadWords<3>(&c, slots[2], &v.x));
  EXPECT_EQ(v.x, 1.5f);
  EXPECT_EQ(v.y, -2.0f);
  EXPECT_EQ(v.z, 3.0f);
  uint16_t h[2] = {};
  ASSERT_TRUE(BTL::ReadHalfWords(&c, slots[3], h, 2));
  EXPECT_EQ(h[0], 0x0102);
  EXPECT_EQ(h[1], 0x0304);
  EXPECT_EQ(std::vector<uint8_t>(cell, cell + image.size()), image);
  // Stores go back big-endian.
  const Vec3 stored{4.0f, 5.0f, 6.0f};
  ASSERT_TRUE(script::commands::StoreWords<3>(&c, slots[2], &stored.x));
  ASSERT_TRUE(BTL::WriteHandleCell(&c, a0, 0x1122334455667788u));
  EXPECT_EQ(base::LoadU64BE(cell), 0x1122334455667788u);
  EXPECT_EQ(base::LoadU32BE(d.At("vec") + 8), 0x40C00000u);  // 6.0f
  // Memory the program never opened is refused.
  uint8_t native[16] = {1, 2, 3};
  uint64_t out = 0;
  EXPECT_FALSE(BTL::ReadHandleCell(&c, Ptr(native), &out));
  EXPECT_FALSE(script::commands::StoreWords<3>(&c, Ptr(native), &v.x));
  EXPECT_EQ(native[0], 1);
  EXPECT_EQ(out, 0u);
}

TEST_F(Conventions, CScriptAndNativeCellsAreReadAsStored) {
  CScriptCaller s("cell: .quad 0\n");
  const uint64_t value = 0x0000000300000009u;
  std::memcpy(s.At("cell"), &value, 8);
  std::vector<uint64_t> slots = {Ptr(s.At("cell"))};
  ScriptCall c;
  c.argc = 1;
  c.args = slots.data();
  c.script = s.script();
  uint64_t address = 0, read = 0;
  ASSERT_TRUE(BTL::HandleCellArg(&c, 0, &address, &read));
  EXPECT_EQ(read, value);
  ScriptCall native;
  Vec3 p{7, 8, 9}, q{};
  ASSERT_TRUE(script::commands::LoadWords<3>(&native, Ptr(&p), &q.x));
  EXPECT_EQ(q.z, 9.0f);
}

TEST_F(Conventions, ScopesFromAnImageAreReadInTheScriptsOrder) {
  BTL::EnsureTestScheduler();
  BTL::RegisterBattleCommands();
  BTL::CTaskSystem system;
  BTL::CTask* top = new BTL::CTask(&system);
  auto* root = new ("BTL_MAIN", "CBtlMainRoot") BTL::CBtlMainRoot(top);
  BTL::SetBtlMainRoot(root);
  DremaCaller d("pts: .float 0 0 0 100 0 0 0 0 100\n");
  const std::vector<uint8_t> image(d.At("pts"), d.At("pts") + 36);
  const uint64_t id = d.Call("btl_set_scope", {Ptr(d.At("pts")), 3});
  EXPECT_NE(id, 0u);
  EXPECT_EQ(root->Scopes().FindScopeAt({10, 0, 10}), int32_t(id));
  EXPECT_EQ(std::vector<uint8_t>(d.At("pts"), d.At("pts") + 36), image);
  // A count reaching past the program's memory is refused.
  EXPECT_EQ(d.Call("btl_set_scope", {Ptr(d.At("pts")), 16}), 0u);
  BTL::SetBtlMainRoot(nullptr);
}

}  // namespace
