// The effect commands through the command table, called as a DREMA image
// calls them (handle cells and vectors big-endian there, kept so), as a
// CScript calls them and from running programs: ordering and ending
// effects, the gate and the refusals, channels with pointer values, the
// blow effects on body spheres, the vector helpers, pointer results as
// handles and the names that build bank and pack paths.
#include "battle/action/effect_commands.h"

#include <gtest/gtest.h>

#include <array>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "battle/action/battle_commands.h"
#include "battle/core/main_root.h"
#include "battle/core/tables/column_tables.h"
#include "battle/core/task.h"
#include "battle/core/test_scheduler.h"
#include "battle/present/effect_group.h"
#include "battle/present/effect_move.h"
#include "battle/present/effect_sound.h"
#include "battle/present/effect_test_world.h"
#include "battle/unit/unit_registry.h"
#include "battle/unit/unit_root.h"
#include "battle/unit/unit_test_support.h"
#include "engine/math.h"
#include "engine/sysflag.h"
#include "script/command_table.h"
#include "script/commands/command_test_fixture.h"
#include "script/drema/drema.h"
#include "script/drema/drema_handles.h"
#include "script/drema/drema_runtime.h"
#include "sound/game/se_bank.h"
#include "tools/btl_pack_writer.h"
#include "tools/drema_writer.h"

namespace {

using script::commands::test::AsFloat;
using script::commands::test::CScriptCaller;
using script::commands::test::DremaCaller;
using script::commands::test::F;
using script::commands::test::NativeCall;
using script::commands::test::Ptr;

constexpr uint64_t kFocus = 0x7FFFFFFF;

// The effect table of the test battle reaches row 400 (the blow row 375
// among the resident ones); row 10 has colour pattern 1.
struct Env : effect_test::Env {
  uint32_t GetRowCount() const override { return 400; }
  bool HasRow(int32_t row) const override { return row >= 0 && row <= 400; }
  const float* GetColourPattern(int32_t row, int32_t pattern) const override {
    static const float kPattern[3] = {255.0f, 0.0f, 51.0f};
    return row == 10 && pattern == 1 ? kPattern : nullptr;
  }
};

// A running battle: the effect manager over the test ports, party unit
// 9000 (the running script's unit) and enemy 9001.
struct EffectCommands : ::testing::Test {
  BTL::CTaskSystem system;
  Env env;
  effect_test::Port port;
  effect_test::Units ports;
  BTL::CBtlEffectManagerTask* m = nullptr;
  unit_test::Units units;
  std::vector<tools::Bytes> keep;

  void SetUp() override {
    BTL::EnsureTestScheduler();
    script::ClearCommands();
    BTL::RegisterBattleCommands();
    env.resident[10] = tools::WritePackedStored(effect_test::Pack("E_A001"));
    env.resident[375] = tools::WritePackedStored(effect_test::Pack("E_BLOW"));
    m = new BTL::CBtlEffectManagerTask(nullptr, &env);
    m->SetObjectPort(&port);
    m->SetUnitPort(&ports);
    units.Add(9000, 1);
    units.Add(9001, 2);
    ports.units[9000] = {};
    ports.units[9001] = {};
    BTL::UnitCharaHooks hooks;
    hooks.focusUnitId = [] { return int32_t(9000); };
    BTL::SetUnitCharaHooks(hooks);
    SetSystemFlag(kFlagBattle, 1);
  }
  void TearDown() override {
    SetSystemFlag(kFlagBattle, 0);
    BTL::SetUnitCharaHooks({});
    delete m;
    script::ClearCommands();
  }
  // The effect a cell names.
  BTL::CBtlEffectTask* InCell(const uint8_t* cell, bool big) {
    return m->GetEffectTask(big ? base::LoadU64BE(cell) : base::LoadU64LE(cell));
  }
  // Body spheres for the unit's MO view.
  void Bodies(BTL::CBtlUnitChara* u, const std::vector<tools::MoSphere>& spheres) {
    std::vector<tools::BtlRec> records;
    for (const tools::MoSphere& s : spheres) records.push_back(tools::MoSphereRecord(s));
    const std::string name = "MO" + std::to_string(keep.size());
    keep.push_back(tools::WriteBtlMember(
        {{name, tools::WriteBtlSet("Z5BTMO  ", tools::BtlShape::kBodies, {tools::BtlRec(24).U32(4, 0)}, records)}}));
    ASSERT_TRUE(BTL::CKz5BtlFileMO::Load(keep.back().data(), keep.back().size()));
    u->GetBodyView().Bind(BTL::CKz5BtlFileMO::FindSet(name.c_str()));
  }
};

// ---- handles in script cells ---------------------------------------------------------------

TEST_F(EffectCommands, ADremaCellKeepsItsHandleBigEndianAndTheCommandsFindIt) {
  DremaCaller d("cell: .be64 0\n");
  uint8_t* cell = d.At("cell");
  EXPECT_EQ(d.Call("btl_order_effect", {Ptr(cell), 10, 0, kFocus}), 0u);
  BTL::CBtlEffectTask* t = InCell(cell, true);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->GetOwnerId(), 9000) << "the running unit's own id";
  EXPECT_EQ(InCell(cell, false), nullptr) << "not stored in native order";
  uint8_t stored[8];
  std::memcpy(stored, cell, 8);

  EXPECT_EQ(d.Call("btl_is_play_effect", {Ptr(cell)}), 0u) << "not placed yet";
  d.Call("btl_generate_effect", {Ptr(cell)});
  EXPECT_EQ(d.Call("btl_is_generate_effect", {Ptr(cell)}), 1u);
  EXPECT_EQ(d.Call("btl_is_play_effect", {Ptr(cell)}), 1u);
  // The same cell reached through a script handle.
  EXPECT_EQ(d.Call("btl_is_play_effect", {DremaRegisterHandle(Ptr(cell), 0)}), 1u);
  d.Call("btl_destroy_effect", {Ptr(cell)});
  EXPECT_TRUE(t->IsEnding());
  EXPECT_EQ(d.Call("btl_is_play_effect", {Ptr(cell)}), 0u) << "placed, then destroyed";
  EXPECT_EQ(std::memcmp(stored, cell, 8), 0) << "the cell holds the same bytes after every call";

  d.Call("btl_init_effect_param", {Ptr(cell)});
  EXPECT_EQ(base::LoadU64LE(cell), 0u);
}

// An object drawn in another object's stencil order: both handles read
// from big-endian cells; a cell outside the script's memory refuses.
TEST_F(EffectCommands, StencilOrderOfAnObjectAnchoredToAnother) {
  DremaCaller d("a: .be64 4660\nb: .be64 22136\n");
  EXPECT_EQ(d.Call("btl_register_stencil_order_ref_effect", {Ptr(d.At("a")), Ptr(d.At("b")), 7}), 1u);
  ASSERT_EQ(port.objectStencils.size(), 1u);
  EXPECT_EQ(port.objectStencils[0], (std::array<uint64_t, 3>{4660, 22136, 7}));
  uint64_t foreign = 1;
  EXPECT_EQ(d.Call("btl_register_stencil_order_ref_effect", {Ptr(&foreign), Ptr(d.At("b")), 7}), 0u);
  EXPECT_EQ(d.Call("btl_register_stencil_order_ref_effect", {Ptr(d.At("a")), Ptr(&foreign), 7}), 0u);
  EXPECT_EQ(port.objectStencils.size(), 1u);
}

// The unit form reads the object's handle as stored (not swapped, also in
// an image) and answers what the renderer's order answered; no unit, or a
// handle outside the caller's memory, registers nothing.
TEST_F(EffectCommands, StencilOrderOfAnObjectAnchoredToAUnit) {
  DremaCaller d("a: .be64 4660\n");
  const uint64_t stored = base::LoadU64LE(d.At("a"));
  EXPECT_EQ(d.Call("btl_register_stencil_order_ref_chara", {Ptr(d.At("a")), 9001, 7}), 1u);
  ASSERT_EQ(port.stencils.size(), 1u);
  EXPECT_EQ(port.stencils[0], (std::pair<int32_t, uint64_t>{9001, stored}));
  uint64_t foreign = 1;
  EXPECT_EQ(d.Call("btl_register_stencil_order_ref_chara", {Ptr(&foreign), 9001, 7}), 0u);
  EXPECT_EQ(d.Call("btl_register_stencil_order_ref_chara", {Ptr(d.At("a")), 9099, 7}), 0u);
  EXPECT_EQ(port.stencils.size(), 1u);
}

TEST_F(EffectCommands, RefusedCallsOrderNothingAndWriteNothing) {
  CScriptCaller s("cell: .quad 0x5A5A5A5A5A5A5A5A\n");
  uint8_t* cell = s.At("cell");
  uint64_t outside = 0x5A5A5A5A5A5A5A5Au;
  const struct {
    const char* what;
    bool battle;
    uint64_t address;
    uint64_t unit;
    int64_t row;
  } cases[] = {
      {"no battle running", false, Ptr(cell), 9000, 10},
      {"a unit id that names no unit", true, Ptr(cell), 9050, 10},
      {"a unit id of 0", true, Ptr(cell), 0, 10},
      {"a cell outside the script's memory", true, Ptr(&outside), 9000, 10},
      {"a row outside the table", true, Ptr(cell), 9000, 401},
  };
  for (const auto& k : cases) {
    SetSystemFlag(kFlagBattle, k.battle ? 1 : 0);
    EXPECT_EQ(s.Call("btl_order_effect", {k.address, uint64_t(k.row), 0, k.unit}), 0u) << k.what;
    EXPECT_EQ(m->GetEffectCount(), 0u) << k.what;
    EXPECT_EQ(outside, 0x5A5A5A5A5A5A5A5Au) << k.what;
    // A refused order of a valid row writes the refusal's handle 0 only
    // when the table refuses; the gate and the unit leave the cell alone.
    if (k.row == 10) EXPECT_EQ(base::LoadU64LE(cell), 0x5A5A5A5A5A5A5A5Au) << k.what;
  }
  SetSystemFlag(kFlagBattle, 1);

  // A live effect in native order; gated queries answer 0 without a battle,
  // a stale handle finds nothing.
  s.Call("btl_order_effect", {Ptr(cell), 10, 0, 9001});
  BTL::CBtlEffectTask* t = InCell(cell, false);
  ASSERT_NE(t, nullptr);
  s.Call("btl_generate_effect", {Ptr(cell)});
  SetSystemFlag(kFlagBattle, 0);
  EXPECT_EQ(s.Call("btl_is_play_effect", {Ptr(cell)}), 0u);
  s.Call("btl_destroy_effect", {Ptr(cell)});
  EXPECT_FALSE(t->IsEnding());
  SetSystemFlag(kFlagBattle, 1);
  const uint64_t live = base::LoadU64LE(cell);
  base::StoreU64LE(cell, live + (uint64_t(1) << 32));  // another frame's serial
  EXPECT_EQ(s.Call("btl_is_play_effect", {Ptr(cell)}), 0u);
  s.Call("btl_destroy_effect", {Ptr(cell)});
  EXPECT_FALSE(t->IsEnding());
  base::StoreU64LE(cell, live);
  EXPECT_EQ(s.Call("btl_is_play_effect", {Ptr(cell)}), 1u);
}

// ---- channels ------------------------------------------------------------------------------

TEST_F(EffectCommands, ChannelsTakeValuesAndPointersInTheCallersOrder) {
  DremaCaller d(
      "cell: .be64 0\n"
      "dir: .float 0.0 0.6 0.8\n");
  uint8_t* cell = d.At("cell");
  d.Call("btl_order_effect", {Ptr(cell), 10, 0, 9000});
  BTL::CBtlEffectTask* t = InCell(cell, true);
  ASSERT_NE(t, nullptr);
  d.Call("btl_set_effect_param", {Ptr(cell), 2, 55});
  EXPECT_EQ(d.Call("btl_get_effect_param", {Ptr(cell), 2}), 55u);
  d.Call("btl_set_effect_param_f", {Ptr(cell), 2, F(7.9f)});
  EXPECT_EQ(d.Call("btl_get_effect_param", {Ptr(cell), 2}), 7u);
  EXPECT_EQ(AsFloat(d.Call("btl_get_effect_param_f", {Ptr(cell), 2})), 7.0f);
  // The move direction from a big-endian vector of the image.
  d.Call("btl_set_effect_param", {Ptr(cell), 14, Ptr(d.At("dir"))});
  EXPECT_FLOAT_EQ(t->GetMoveTask()->GetDirection().y, 0.6f);
  EXPECT_FLOAT_EQ(t->GetMoveTask()->GetDirection().z, 0.8f);
  // A vector outside the script's memory is not read.
  const float native[3] = {1.0f, 0.0f, 0.0f};
  d.Call("btl_set_effect_param", {Ptr(cell), 14, Ptr(native)});
  EXPECT_FLOAT_EQ(t->GetMoveTask()->GetDirection().x, 0.0f);

  // By manager slot, as the effect's own script names it.
  const uint64_t slot = t->GetSlot();
  d.Call("ef_set_btl_effect_param", {slot, 2, 9});
  EXPECT_EQ(d.Call("ef_get_btl_effect_param", {slot, 2}), 9u);
  EXPECT_EQ(d.Call("ef_get_btl_effect_param", {600, 2}), 0u);
  // Beyond the magic list.
  EXPECT_EQ(d.Call("btl_get_magic_effect_param", {0, 2}), 0u);
  EXPECT_EQ(d.Call("btl_get_magic_effect_count", {}), 0u);
}

// ---- sounds and groups ---------------------------------------------------------------------

// A pool that plays every label, keeping the last one.
struct Pool : BTL::EffectSoundPool {
  static inline std::string last;
  static inline uint16_t lastPriority = 0;
  uint16_t Play(const char* label, uint16_t priority, float, float) override {
    last = label;
    lastPriority = priority;
    return 1;
  }
  uint16_t Play3D(const char* label, const Vec3&, uint16_t priority, float) override {
    last = label;
    lastPriority = priority;
    return 2;
  }
  void Stop(uint16_t) override {}
  bool IsPlaying(uint16_t) const override { return true; }
  void SetVolume(uint16_t, float) override {}
  void SetPan(uint16_t, float) override {}
  void SetPosition(uint16_t, const Vec3&) override {}
};

TEST_F(EffectCommands, SoundRequestsFromAnImageAndFromACScript) {
  m->SetSoundPoolFactory([]() -> BTL::EffectSoundPool* { return new Pool; });
  const uint64_t h = m->OrderEffect(10, 0, 9000);
  BTL::CBtlEffectTask* t = m->GetEffectTask(h);
  ASSERT_NE(t, nullptr);
  t->Place(nullptr, false, true);
  const uint64_t slot = t->GetSlot();

  // The image's request (struct type 7, big-endian): the label's handle,
  // offset, pan, priority, volume, duration, fades, follow, bone, repeat.
  DremaCaller d(
      "label: .string \"SE_BLOW\"\n"
      "req: .be32 0\n.float 0.0 0.0 0.0 0.0\n.be32 7\n.float 100.0\n.be32 0 0 0\n.be64 0\n.be32 0 0\n"
      "short: .be32 0\n");
  Pool::last.clear();
  base::StoreU32BE(d.At("req"), DremaRegisterHandle(Ptr(d.At("label")), 0));
  const uint64_t id = d.Call("ef_play_se", {slot, Ptr(d.At("req"))});
  EXPECT_NE(id, 0u);
  EXPECT_EQ(Pool::last, "SE_BLOW");
  EXPECT_EQ(Pool::lastPriority, 7);
  EXPECT_EQ(d.Call("ef_is_play_se", {slot, id}), 1u);
  // A request running past the image's data is refused.
  base::StoreU32BE(d.At("short"), DremaRegisterHandle(Ptr(d.At("label")), 0));
  EXPECT_EQ(d.Call("ef_play_se", {slot, Ptr(d.At("short"))}), 0u);

  // A CScript's request is native: the label's address first.
  CScriptCaller s("label: .string \"SE_HIT\"\n.align 8\nreq: .space 60\nbad: .space 60\n");
  const uint64_t label = Ptr(s.At("label"));
  std::memcpy(s.At("req"), &label, 8);
  const uint32_t priority = 3;
  std::memcpy(s.At("req") + 24, &priority, 4);
  EXPECT_NE(s.Call("ef_play_se", {slot, Ptr(s.At("req"))}), 0u);
  EXPECT_EQ(Pool::last, "SE_HIT");
  EXPECT_EQ(Pool::lastPriority, 3);
  // A label outside the script's memory is not read.
  const char native[] = "SE_NATIVE";
  const uint64_t away = Ptr(native);
  std::memcpy(s.At("bad"), &away, 8);
  EXPECT_EQ(s.Call("ef_play_se", {slot, Ptr(s.At("bad"))}), 0u);
  EXPECT_EQ(Pool::last, "SE_HIT");
}

TEST_F(EffectCommands, GroupsBuiltAndBootedThroughImageCells) {
  DremaCaller d(
      "group: .be64 0\n"
      "effect: .be64 0\n"
      "boot: .be32 3\n.float 1.0 2.0 3.0\n"
      "command: .be32 0 0 0 2 0 0\n");
  d.Call("btl_create_effect_group", {Ptr(d.At("group")), 9000, 4, 4});
  BTL::CBtlEffectGroupTask* g = m->GetEffectGroup(base::LoadU64BE(d.At("group")));
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->GetOwnerId(), 9000);
  d.Call("btl_order_effect", {Ptr(d.At("effect")), 10, 0, 9000});
  BTL::CBtlEffectTask* t = InCell(d.At("effect"), true);
  ASSERT_NE(t, nullptr);
  d.Call("btl_regist_effect_group_effect", {Ptr(d.At("group")), Ptr(d.At("effect"))});
  ASSERT_EQ(g->Members().size(), 1u);
  EXPECT_EQ(g->Members()[0], base::LoadU64BE(d.At("effect")));
  d.Call("btl_add_effect_group_boot_command", {Ptr(d.At("group")), Ptr(d.At("boot"))});
  d.Call("btl_add_effect_group_command", {Ptr(d.At("group")), Ptr(d.At("command"))});
  EXPECT_EQ(g->GetPendingCount(), 1u);
  d.Call("btl_boot_effect_group", {Ptr(d.At("group"))});
  EXPECT_TRUE(g->GetGroupFlags() & BTL::CBtlEffectGroupTask::kBooted);
  EXPECT_FLOAT_EQ(g->GetMatrix().m[3][1], 2.0f) << "the big-endian translation";
  d.Call("btl_set_effect_group_param", {Ptr(d.At("group")), 0, 9001});
  EXPECT_EQ(g->GetTargetId(), 9001);
  d.Call("btl_destroy_effect_group", {Ptr(d.At("group"))});
  EXPECT_TRUE(g->IsDead());
}

// ---- blow effects on body spheres ----------------------------------------------------------

TEST_F(EffectCommands, OneBlowEffectPerBodySphereSharingHitRecords) {
  BTL::CBtlUnitChara* target = BTL::GetUnitCharaById(9001);
  Bodies(target, {{0, 4, 1.0f, 2.0f, 3.0f, 5.0f}, {1, 7, 0.0f, 9.0f, 0.0f, 2.5f}, {2, 11, -1.0f, 0.0f, 0.0f, 0.0f}});
  NativeCall("btl_set_effect_at_blow_chara", {9000, 9001});
  ASSERT_EQ(m->GetEffectCount(), 3u);
  const struct {
    int32_t bone;
    float scale;
    Vec3 offset;
  } spheres[] = {{4, 15.0f, {1, 2, 3}}, {7, 12.5f, {0, 9, 0}}, {11, 10.0f, {-1, 0, 0}}};
  std::vector<BTL::CBtlEffectTask*> effects;
  for (uint32_t i = 0; i < 3; ++i) {
    BTL::CBtlEffectTask* t = m->GetEffectByIndex(i);
    ASSERT_NE(t, nullptr);
    effects.push_back(t);
    EXPECT_EQ(t->GetRow(), 375);
    EXPECT_EQ(t->GetOwnerId(), 9000);
    EXPECT_EQ(t->GetTargetId(), 9001);
    EXPECT_TRUE(t->IsGenerated());
    EXPECT_TRUE(t->GetEffectFlags() & BTL::CBtlEffectTask::kBlowLock);
    EXPECT_TRUE(t->GetEffectFlags() & BTL::CBtlEffectTask::kHitOncePerAttack);
    const BTL::CBtlEffectMoveTask* move = t->FindMoveTask();
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->GetMode(), 8u);
    EXPECT_EQ(move->GetFollowFlags(), 0x8000000Fu);
    const auto& k = spheres[i];
    EXPECT_EQ(move->GetFollowBone(), k.bone);
    const std::vector<BTL::EffectGenerateCommand>& commands = t->Commands();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].op, 1u);
    EXPECT_FLOAT_EQ(commands[0].a, k.scale);
    EXPECT_FLOAT_EQ(commands[0].c, k.scale);
    EXPECT_EQ(commands[1].op, 3u);
    EXPECT_FLOAT_EQ(commands[1].a, k.offset.x);
    EXPECT_FLOAT_EQ(commands[1].b, k.offset.y);
  }
  // A hit recorded by any sphere's effect is known to all three.
  effects[1]->AddHitRecord(77, 9001, 3, true);
  for (BTL::CBtlEffectTask* t : effects) EXPECT_TRUE(t->HasHitRecord(77, 9001, 3));
  effects[2]->AddHitRecord(78, 9001, 4, true);
  for (BTL::CBtlEffectTask* t : effects) EXPECT_TRUE(t->HasHitRecord(78, 9001, 4));

  // A target without spheres, a missing unit: nothing ordered.
  NativeCall("btl_set_effect_at_blow_chara", {9001, 9000});
  NativeCall("btl_set_effect_at_blow_chara", {9000, 9050});
  EXPECT_EQ(m->GetEffectCount(), 3u);
}

// ---- vectors, colours, matrices ------------------------------------------------------------

TEST_F(EffectCommands, VectorsInAnImageStayBigEndian) {
  DremaCaller d(
      "v: .float 3.0 0.0 4.0\n"
      "zero: .float 0.0 0.0 0.0\n"
      "x: .float 1.0 0.0 0.0\n"
      "y: .float 0.0 2.0 0.0\n");
  auto word = [&](const char* label, int i) {
    const uint32_t w = base::LoadU32BE(d.At(label) + 4 * i);
    float f;
    std::memcpy(&f, &w, 4);
    return f;
  };
  d.Call("vec_normalize", {Ptr(d.At("v")), Ptr(d.At("v"))});
  EXPECT_FLOAT_EQ(word("v", 0), 0.6f);
  EXPECT_FLOAT_EQ(word("v", 2), 0.8f);
  d.Call("vec_normalize", {Ptr(d.At("zero")), Ptr(d.At("zero"))});
  EXPECT_EQ(word("zero", 0), 0.0f);
  EXPECT_FLOAT_EQ(AsFloat(d.Call("vec_calc_angle", {Ptr(d.At("x")), Ptr(d.At("y"))})), 1.5707964f);
  EXPECT_FLOAT_EQ(word("y", 1), 2.0f) << "inputs restored";
  // An output outside the script's memory is not written.
  float out[3] = {7, 7, 7};
  d.Call("vec_normalize", {Ptr(out), Ptr(d.At("y"))});
  EXPECT_EQ(out[0], 7.0f);

  // A CScript's block: colour words 16-19 from pattern 1 of row 10, native.
  CScriptCaller s("block: .space 204\nsmall: .space 8\n");
  s.Call("set_color_by_btl_color_pattern", {Ptr(s.At("block")), 10, 1});
  float colour[4];
  std::memcpy(colour, s.At("block") + 64, 16);
  EXPECT_FLOAT_EQ(colour[0], 1.0f);
  EXPECT_FLOAT_EQ(colour[2], 0.2f);
  EXPECT_FLOAT_EQ(colour[3], 1.0f);
  // A block that does not reach word 50 is refused.
  CScriptCaller t("block: .space 100\n");
  t.Call("set_color_by_btl_color_pattern", {Ptr(t.At("block")), 10, 1});
  EXPECT_EQ(base::LoadU32LE(t.At("block") + 64), 0u);

  // The bone matrix of a scene object that is gone is the identity, in
  // native order even in an image.
  DremaCaller b("out: .space 64\nobject: .be64 12345\n");
  b.Call("get_effect_bone_matrix", {Ptr(b.At("out")), Ptr(b.At("object")), 3});
  float mtx[16];
  std::memcpy(mtx, b.At("out"), 64);
  EXPECT_EQ(mtx[0], 1.0f);
  EXPECT_EQ(mtx[5], 1.0f);
  EXPECT_EQ(mtx[1], 0.0f);
}

// From running programs: the DREMA host hands the base direction back as a
// script handle, a CScript gets the address.
TEST_F(EffectCommands, PointerResultsAreHandlesForDremaPrograms) {
  TaskSystemInit();
  DremaInit();
  base::Result<tools::DremaImage> image =
      tools::AssembleDrema(".entry 0 main\nmain:\npush 366\nnative 0\nadjust 8\npushreg 0\npop 1\nret\n");
  ASSERT_TRUE(image.ok()) << image.error().ToString();
  std::vector<uint8_t> bytes = image->bytes;
  DremaHandle program, instance;
  ASSERT_TRUE(DremaLoadProgram(&program, bytes.data(), bytes.size(), false));
  ASSERT_TRUE(DremaCreateInstance(&instance, program, 0, 0, nullptr));
  DremaUpdateProgram(program, 1, 1, false);
  const uint64_t r1 = static_cast<DremaInstance*>(instance.record)->context.r[1];
  EXPECT_TRUE(DremaIsHandle(uint32_t(r1)));
  EXPECT_EQ(DremaGetHandlePtr(uint32_t(r1)), Ptr(&BTL::GetEffectBaseDir()));
  script::drema::DremaShutdown();
  EXPECT_EQ(NativeCall("btl_get_effect_base_dir"), Ptr(&BTL::GetEffectBaseDir()));
  EXPECT_EQ(BTL::GetEffectBaseDir().x, 1.0f);
}

// ---- names that build paths ----------------------------------------------------------------

TEST_F(EffectCommands, BankAndPackNamesWithSeparatorsDotsOrOver63CharactersAreRefused) {
  const std::string n63(63, 'a'), n64(64, 'a');
  CScriptCaller s(
      ".align 8\nok: .string \"BTL_E001\"\n"
      "slash: .string \"x/BTL\"\n"
      "back: .string \"x\\\\BTL\"\n"
      "colon: .string \"c:BTL\"\n"
      "dots: .string \"..BTL\"\n"
      "empty: .string \"\"\n"
      "n63: .string \"" +
      n63 + "\"\nn64: .string \"" + n64 + "\"\n");
  const struct {
    const char* label;
    bool accepted;
  } cases[] = {{"ok", true},    {"slash", false}, {"back", false}, {"colon", false},
               {"dots", false}, {"empty", false}, {"n63", true},   {"n64", false}};
  for (const auto& k : cases) {
    const int32_t id = int32_t(s.Call("btl_load_sebank", {Ptr(s.At(k.label))}));
    if (k.accepted) {
      EXPECT_GE(id, 16) << k.label;
      EXPECT_TRUE(UnloadSeBankById(id)) << k.label;
    } else {
      EXPECT_EQ(id, -1) << k.label;
    }
  }
  EXPECT_EQ(int32_t(NativeCall("btl_load_sebank", {0})), -1) << "no text";

  // Character packs through the unit root: "chara/<name>.dat".
  auto* top = new BTL::CTask(&system);
  BTL::SetBtlMainRoot(new ("BTL_MAIN", "CBtlMainRoot") BTL::CBtlMainRoot(top));
  BTL::CBtlUnitRoot* root = BTL::CBtlUnitRoot::Create();
  ASSERT_NE(root, nullptr);
  for (const auto& k : cases) s.Call("btl_load_request_chara_pack", {Ptr(s.At(k.label))});
  EXPECT_EQ(root->GetCharaPackCount(), 1) << "only the plain short name";
  EXPECT_TRUE(root->FindCharaPack("chara/BTL_E001.dat"));
  EXPECT_EQ(s.Call("btl_is_load_chara_pack", {}), 0u) << "still loading";
  s.Call("btl_unregister_chara_pack", {Ptr(s.At("ok"))});
  EXPECT_EQ(root->GetCharaPackCount(), 0);
  BTL::SetBtlMainRoot(nullptr);
}

TEST_F(EffectCommands, AnEmptyOrUnknownEncounterRecordGivesZero) {
  EXPECT_EQ(NativeCall("btl_get_random_enemy_group_id", {77}), 0u);
  EXPECT_EQ(NativeCall("btl_get_random_enemy_group_id", {uint64_t(-1)}), 0u);
}

}  // namespace

namespace {

// A DREMA program's scene-object parameter block (256 bytes in its image,
// big-endian) takes the second vector of an effect row as its second
// colour (script bytes 220-231); the rest of the block, a CScript caller,
// a row without a record and a block that does not fit change nothing.
TEST_F(EffectCommands, EffectParamBlocksTakeTheRowsSecondVector) {
  tools::EfRow row;
  row.number = 7;
  row.name = "E_A007";
  row.vector2 = {0.25f, 64.0f, -3.5f};
  static tools::Bytes table = tools::WriteBtlMember({{"ALL", tools::WriteEfSet({row})}});
  ASSERT_TRUE(BTL::CKz5BtlFileEF::Load(table.data(), table.size()));
  auto beFloat = [](const uint8_t* p) {
    const uint32_t w = base::LoadU32BE(p);
    float f;
    std::memcpy(&f, &w, 4);
    return f;
  };
  {
    DremaCaller d("block: .space 256\n");
    base::StoreU32BE(d.At("block") + 36, 0x3F800000u);  // lifetime 1.0
    const uint32_t handle = DremaRegisterHandle(Ptr(d.At("block")), 0);
    d.Call("set_effect_param_by_btl_ef_file", {handle, 7});
    EXPECT_FLOAT_EQ(beFloat(d.At("block") + 220), 0.25f);
    EXPECT_FLOAT_EQ(beFloat(d.At("block") + 224), 64.0f);
    EXPECT_FLOAT_EQ(beFloat(d.At("block") + 228), -3.5f);
    EXPECT_FLOAT_EQ(beFloat(d.At("block") + 36), 1.0f) << "the rest kept";
    // No record for the row: nothing changes.
    std::memset(d.At("block") + 220, 0, 12);
    d.Call("set_effect_param_by_btl_ef_file", {handle, 8});
    EXPECT_EQ(base::LoadU32BE(d.At("block") + 220), 0u);
  }
  {
    // A block that runs past the program's data is not mapped.
    DremaCaller d("short: .space 64\n");
    d.Call("set_effect_param_by_btl_ef_file", {DremaRegisterHandle(Ptr(d.At("short")), 0), 7});
    EXPECT_EQ(base::LoadU32BE(d.At("short")), 0u);
  }
  CScriptCaller s("block: .space 256\n");
  s.Call("set_effect_param_by_btl_ef_file", {Ptr(s.At("block")), 7});
  EXPECT_EQ(base::LoadU32LE(s.At("block") + 220), 0u);
  BTL::CKz5BtlFileEF::DestroyInstance();
}

}  // namespace
