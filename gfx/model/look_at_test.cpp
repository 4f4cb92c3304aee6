// Look-at: the table's magic and checks, the scaled parameters with and
// without limits, the solver bound to the head chain and eye bones, and the
// per-frame target.
#include "gfx/model/look_at.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/sysflag.h"
#include "engine/task.h"
#include "gfx/model/chara_hooks.h"
#include "gfx/model/chara_model_registry.h"
#include "gfx/model/chara_model_set.h"
#include "gfx/model/chara_model_tables.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/chara_pack.h"
#include "gfx/model/chara_release.h"
#include "gfx/model/chara_test_render.h"
#include "gfx/model/skeleton.h"
#include "tools/demo_motion.h"
#include "tools/lookat_writer.h"

namespace {

// Degrees to radians: the table holds its angles in degrees, while the solver's steps and limits
// are checked in radians.
constexpr float kD = 0.017453292f;

// Two entries: LOOK_A keeps the writer's defaults, LOOK_B gets values the tests can recognise. The
// gain grows with the block (0.2, 0.4, 0.6, 0.8), so a block stored in another's place shows up;
// the other four numbers are the step and the yaw, upward and downward limits.
tools::Bytes Table() {
  tools::LookAtEntryDesc a, b;
  a.name = "LOOK_A";
  b.name = "LOOK_B";
  b.eyeHeight = 12;
  b.shareRate = 0.4f;
  b.eyeRange = 30;
  for (int k = 0; k < 4; ++k) b.blocks[k] = {0.2f * float(k + 1), 4, 40, 10, 15};
  return tools::WriteLookAtTable({a, b});
}

TEST(LookAtTable, MagicAndChecks) {
  LookAtTable t;
  const tools::Bytes good = Table();
  ASSERT_TRUE(InitLookAtTable(&t, good.data(), good.size()).ok());
  EXPECT_NE(FindLookAtDefine(&t, "LOOK_B"), nullptr);
  // The start of a name is not enough: LOOK begins both entries and still finds neither.
  EXPECT_EQ(FindLookAtDefine(&t, "LOOK"), nullptr);
  EXPECT_EQ(FindLookAtDefine(&t, nullptr), nullptr);
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
  } cases[] = {
      {"wrong magic", 6, 'X'},
      {"entries beyond the file", 16, 1000},
      {"negative count", 16, 0xFFFFFFFFu},
      {"entry offset beyond the file", 12, 0xFFFFFF00u},
      {"string area beyond the file", 20, 0x7FFFFFFFu},
  };
  // The same table object is reused and begins with the good file bound, so a refused file must
  // also drop what was bound before; otherwise LOOK_A would still be found.
  for (const Case& c : cases) {
    tools::Bytes bad = good;
    // The magic is damaged in a single byte; the header fields at 12, 16 and 20 are replaced as
    // whole 32-bit words.
    if (c.at == 6)
      bad[6] = uint8_t(c.value);
    else
      base::StoreU32LE(bad.data() + c.at, c.value);
    EXPECT_FALSE(InitLookAtTable(&t, bad.data(), bad.size()).ok()) << c.what;
    EXPECT_EQ(FindLookAtDefine(&t, "LOOK_A"), nullptr) << c.what;
  }
  // A name offset outside the file matches nothing; the other entry stays.
  tools::Bytes stray = good;
  // The 64-bit name offset of the first entry lies at byte 24. The bind still succeeds, because a
  // stray name costs only its own entry.
  base::StoreU64LE(stray.data() + 24, 0xFFFFFFFFFFull);
  ASSERT_TRUE(InitLookAtTable(&t, stray.data(), stray.size()).ok());
  EXPECT_EQ(FindLookAtDefine(&t, "LOOK_A"), nullptr);
  EXPECT_NE(FindLookAtDefine(&t, "LOOK_B"), nullptr);
  EXPECT_FALSE(InitLookAtTable(&t, good.data(), 10).ok());
}

TEST(LookAtTable, ParametersScaledAndLimitsDroppedForHeadAndNeck) {
  LookAtTable t;
  const tools::Bytes bytes = Table();
  ASSERT_TRUE(InitLookAtTable(&t, bytes.data(), bytes.size()).ok());
  const uint8_t* e = FindLookAtDefine(&t, "LOOK_B");
  // The rate of 0.5 scales share rate, gain and step, but not eye height, eye range or the limits:
  // share rate 0.4 becomes 0.2, block 1's gain 0.4 becomes 0.2 and a step of 4 degrees becomes 2.
  // With noLimits, blocks 0 to 2 get zero limits and block 3 keeps its own.
  for (bool noLimits : {false, true}) {
    LookAtSolver s;
    ApplyLookAtDefine(&s, e, 0.5f, noLimits);
    EXPECT_FLOAT_EQ(s.eyeHeight, 12.0f);
    EXPECT_FLOAT_EQ(s.shareRate, 0.2f);
    EXPECT_FLOAT_EQ(s.eyeRange, 30 * kD);
    for (int k = 0; k < 4; ++k) {
      const float f = (noLimits && k < 3) ? 0.0f : 1.0f;
      EXPECT_FLOAT_EQ(s.gain[k], 0.5f * 0.2f * float(k + 1));
      EXPECT_FLOAT_EQ(s.maxStep[k], 4 * kD * 0.5f);
      EXPECT_FLOAT_EQ(s.yawLimit[k], 40 * kD * f);
      EXPECT_FLOAT_EQ(s.upLimit[k], 10 * kD * f);
      EXPECT_FLOAT_EQ(s.downLimit[k], 15 * kD * f);
    }
  }
  // Without an entry the solver must stay as built, here with its default eye height of 10.
  LookAtSolver untouched;
  ApplyLookAtDefine(&untouched, nullptr, 1.0f, false);
  EXPECT_FLOAT_EQ(untouched.eyeHeight, 10.0f);
}

class CharaLookAtTest : public ::testing::Test {
 protected:
  // Pool, registry and look-at table are shared by the whole process, so they are set up afresh
  // for each test. The byte buffers are members and so outlive the pack built over them.
  void SetUp() override {
    TaskSystemInit();
    ResetSystemFlags();
    InitCharaPool();
    InitCharaModelRegistry();
    chr_ = tools::DemoChrTable();
    bones_ = tools::DemoBaseBones();
    look_ = tools::DemoLookAtTable();
    ASSERT_TRUE(LoadChrTableFromMemory(chr_.data(), chr_.size()).ok());
    ASSERT_TRUE(LoadBaseBonesFromMemory(bones_.data(), bones_.size()).ok());
    ASSERT_TRUE(InitLookAtTable(GetCharaLookAtTable(), look_.data(), look_.size()).ok());
    packBytes_ = tools::DemoCharaPack();
    pack_ = std::make_unique<CharaPack>(packBytes_.data(), packBytes_.size(), false, false);
    ASSERT_TRUE(pack_->Register(true));
    render_.Install();
  }
  // The pool is initialised again before the pack is destroyed. Emptying the shared look-at table
  // keeps this fixture's entries out of later tests.
  void TearDown() override {
    InitCharaPool();
    pack_.reset();
    InitCharaModelRegistry();
    *GetCharaLookAtTable() = LookAtTable();
  }
  tools::Bytes chr_, bones_, look_, packBytes_;
  std::unique_ptr<CharaPack> pack_;
  FakeCharaRender render_;
};

TEST_F(CharaLookAtTest, SolverBindsTheHeadChainAndEyesAndFollowsATarget) {
  CharaHandle h = 0, other = 0;
  ASSERT_TRUE(CreateChara(&h, 1));
  ASSERT_TRUE(SetCharaModel(&h, "DEMO_PC", true));
  CharaModelSet* set = GetCharaObject(&h)->modelSet.get();
  Skeleton* sk = set->skeleton.get();
  // Slot 0 of the chain is the head bone; 0x1010 and 0x1000 follow it.
  EXPECT_EQ(set->lookAt.chain[0], sk->FindBone(0x1015, -1));
  EXPECT_EQ(set->lookAt.chain[1], sk->FindBone(0x1010, -1));
  EXPECT_EQ(set->lookAt.chain[2], sk->FindBone(0x1000, -1));
  EXPECT_EQ(set->lookAt.eyeIds[0], 0x1171);
  EXPECT_EQ(set->lookAt.eyeIds[3], 0x116F);
  // The test has not chosen an entry yet: giving the character its model already selected this
  // one.
  EXPECT_EQ(GetCharaLookAtDefine(&h), FindLookAtDefine(GetCharaLookAtTable(), "DEMO_LOOK"));
  // Unknown entry: none selected; the solver keeps its parameters.
  EXPECT_TRUE(SetCharaLookAtDefine(&h, "NOBODY"));
  EXPECT_EQ(GetCharaLookAtDefine(&h), nullptr);

  ASSERT_TRUE(CreateChara(&other, 2));
  // The target point is the other character's position plus the offset: (100, 0, 50) and (0, 150,
  // 0) give x 100 and y 150. Flag 8 has to be on for the look to follow it.
  GetCharaObject(&other)->position = {100, 0, 50};
  SetCharaFlag(&h, 8, true);
  SetCharaLookAt(&h, other, 0, 0, 150, 0);
  UpdateCharaLookAtTarget(h, GetCharaObject(&h));
  EXPECT_TRUE(set->lookAt.targetActive);
  EXPECT_FLOAT_EQ(set->lookAt.target.x, 100);
  EXPECT_FLOAT_EQ(set->lookAt.target.y, 150);
  // The target released: the offset is an absolute point.
  ReleaseChara(&other, true);
  set->frameFlags = 0;
  UpdateCharaLookAtTarget(h, GetCharaObject(&h));
  EXPECT_FLOAT_EQ(set->lookAt.target.x, 0);
  EXPECT_FLOAT_EQ(set->lookAt.target.y, 150);
  // Off: the target is dropped; a reset clears the angles and bit 8.
  SetCharaFlag(&h, 8, false);
  set->frameFlags = 0;
  UpdateCharaLookAtTarget(h, GetCharaObject(&h));
  EXPECT_FALSE(set->lookAt.targetActive);
  // A planted angle and the flag turned back on give the reset something to clear.
  set->lookAt.yaw[0] = 0.3f;
  SetCharaFlag(&h, 8, true);
  ResetCharaLookAt(&h);
  EXPECT_FLOAT_EQ(set->lookAt.yaw[0], 0.0f);
  EXPECT_FALSE(GetCharaFlag(&h, 8));
  SetCharaLookAtRate(&h, 0.25f);
  EXPECT_FLOAT_EQ(GetCharaLookAtRate(&h), 0.25f);
  // Handle 0 names no character, so its rate reads as 0.
  CharaHandle bad = 0;
  EXPECT_FLOAT_EQ(GetCharaLookAtRate(&bad), 0.0f);
}

}  // namespace
