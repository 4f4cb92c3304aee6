// Character objects: handles, iteration, the per-frame tasks, defaults and
// the operations on one object.
#include "gfx/model/chara_object.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>

#include "engine/sysflag.h"
#include "gfx/model/chara_hooks.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/chara_release.h"
#include "gfx/model/handle_pool.h"
#include "gfx/model/motion_library.h"
#include "gfx/model/skeleton.h"
#include "tools/bone_table_writer.h"

namespace {

#include "gfx/model/testdata/chara_anchors.inc"

struct TestRecord {
  uint64_t handle = 0;
  TestRecord* prev = nullptr;
  TestRecord* next = nullptr;
};

// Four slots make every limit reachable. A handle holds the slot in its low 16 bits, the serial
// above it and the list number from bit 48.
TEST(HandlePoolTest, SerialsSlotsAndWrap) {
  auto pool = std::make_unique<HandlePool<TestRecord, 4>>();
  pool->Init();
  const uint64_t first = pool->Alloc(0);
  EXPECT_EQ(HandleSerial(first), 2u);
  EXPECT_EQ(HandleSlot(first), 0);
  pool->Free(first);
  const uint64_t again = pool->Alloc(0);
  EXPECT_EQ(HandleSlot(again), 0);  // the freed slot comes back first
  EXPECT_NE(again, first);
  EXPECT_EQ(pool->Find(first), nullptr);
  // The counter starts at 1: allocation 0x7FFFFFFD takes serial 0x7FFFFFFE,
  // the next one wraps to 1.
  pool->SetSerialCounter(0x7FFFFFFDu);
  EXPECT_EQ(HandleSerial(pool->Alloc(0)), 0x7FFFFFFEu);
  // The wrap goes to 1 and not 0: serial 0 with slot 0 and list 0 would give the handle 0, which
  // stands for none.
  EXPECT_EQ(HandleSerial(pool->Alloc(0)), 1u);
  EXPECT_EQ(pool->Alloc(7) >> 48, 7u);
  EXPECT_EQ(pool->Alloc(0), 0u);                          // full
  EXPECT_EQ(pool->Find(uint64_t(5) << 16 | 4), nullptr);  // slot beyond the pool
}

class CharaTest : public ::testing::Test {
 protected:
  // With the flags reset and the hooks empty, InitCharaObject sees neither a control lock nor a
  // fade and starts each character at fadeAlpha 0.
  void SetUp() override {
    TaskSystemInit();
    ResetSystemFlags();
    SetCharaServiceHooks({});
    InitCharaPool();
    FocusCharaHandle = 0;
  }
  void TearDown() override { InitCharaPool(); }

  // A model set with a skeleton of three bones (0x1000, 0x1010, 0x2000).
  void GiveSkeleton(CharaHandle h, std::vector<uint32_t> ids = {0x1000, 0x1010, 0x2000}) {
    tools::BoneTable table;
    for (size_t i = 0; i < ids.size(); ++i) {
      tools::BoneTableBone b;
      b.id = ids[i];
      // The first id becomes the root and every other bone its direct child, with bone i raised by
      // 10 * i.
      b.parentIndex = i == 0 ? -1 : 0;
      b.parentId = i == 0 ? -1 : int32_t(ids[0]);
      b.translation[1] = float(10 * i);
      if (ids[i] == 0x2000) {
        // Sine and cosine of the half angle 0.15 make a turn of 0.3 about x.
        b.rotation[0] = std::sin(0.15f);
        b.rotation[3] = std::cos(0.15f);
      }
      table.bones.push_back(b);
    }
    // Kept in the fixture so that the bytes outlive this call, as the skeleton is built from a
    // view of them.
    bytes_ = tools::WriteBoneTable(table);
    auto sk = Skeleton::Init({base::ByteView(bytes_.data(), bytes_.size())});
    ASSERT_TRUE(sk.ok()) << sk.error().ToString();
    CharaObject* o = GetCharaObject(&h);
    o->modelSet->skeleton = std::make_unique<Skeleton>(std::move(sk.value()));
    o->modelSet->partCount = 1;
    std::snprintf(o->modelSet->modelName, sizeof o->modelSet->modelName, "TEST");
  }
  tools::Bytes bytes_;
};

TEST_F(CharaTest, HandlesAreCheckedOnEveryAccess) {
  CharaHandle h = 0;
  ASSERT_TRUE(CreateChara(&h, 3));
  EXPECT_EQ(HandleSerial(h), 2u);
  EXPECT_EQ(HandleSlot(h), 0);
  EXPECT_EQ(h >> 48, 0u);
  std::vector<CharaHandle> all{h};
  for (int i = 1; i < kCharaCount; ++i) {
    CharaHandle x;
    ASSERT_TRUE(CreateChara(&x, 0));
    all.push_back(x);
  }
  CharaHandle extra = 1;
  EXPECT_FALSE(CreateChara(&extra, 0));  // the 1025th
  EXPECT_EQ(extra, 0u);
  // ReleaseChara clears the caller's handle, so a copy is kept to check the stale value.
  CharaHandle old = all[17];
  ReleaseChara(&all[17], true);
  EXPECT_EQ(all[17], 0u);
  EXPECT_FALSE(IsCharaValid(&old));
  CharaHandle reused;
  ASSERT_TRUE(CreateChara(&reused, 0));
  // The pool was full, so the freed slot is the one place left; a new serial tells the new handle
  // from the old.
  EXPECT_EQ(HandleSlot(reused), HandleSlot(old));
  EXPECT_NE(reused, old);
  EXPECT_FALSE(IsCharaValid(&old));
  EXPECT_EQ(GetCharaPersonId(&old), 0);
  // The releasing bit makes the handle invalid at once.
  GetCharaObject(&h)->state |= kCharaReleasing;
  // The bit is set by hand, so the record is still in its slot: the ordinary lookup refuses it and
  // the any-state one finds it.
  EXPECT_FALSE(IsCharaValid(&h));
  EXPECT_FALSE(LockChara(&h));
  EXPECT_NE(GetCharaObjectAnyState(&h), nullptr);
  // Slots run from 0 to 1023, so this handle points one past the end.
  CharaHandle big = (uint64_t(2) << 16) | 1024;
  EXPECT_FALSE(IsCharaValid(&big));
  CharaHandle bad = 0, out = 5;
  EXPECT_EQ(*CreateCharaInstance(&bad, &out, 1), 0u);
}

TEST_F(CharaTest, IterationNewestFirstAndByPerson) {
  CharaHandle a, b, c;
  CreateChara(&a, 1);
  CreateChara(&b, 2);
  CreateChara(&c, 1);
  std::vector<CharaHandle> seen;
  CharaIterator it;
  for (CharaIterator::Begin(&it, 0); !CharaIterator::IsEnd(&it); CharaIterator::Next(&it)) {
    CharaHandle h;
    seen.push_back(*CharaIterator::GetHandle(&it, &h));
  }
  EXPECT_EQ(seen, (std::vector<CharaHandle>{c, b, a}));
  EXPECT_EQ(CountCharas(1), 2);
  // INT_MAX walks the focus character alone, so the count is 0 without one and the walk below
  // gives a, although c and b are newer.
  EXPECT_EQ(CountCharas(INT_MAX), 0);  // no focus
  FocusCharaHandle = a;
  seen.clear();
  for (CharaIterator::Begin(&it, INT_MAX); !CharaIterator::IsEnd(&it); CharaIterator::Next(&it)) {
    CharaHandle h;
    seen.push_back(*CharaIterator::GetHandle(&it, &h));
  }
  EXPECT_EQ(seen, std::vector<CharaHandle>{a});
  GetCharaObject(&b)->state |= kCharaReleasing;
  EXPECT_EQ(CountCharas(2), 0);
  EXPECT_TRUE(IsSameChara(&b, &b));
  // Its slot part is 12345, beyond the pool, so it cannot be a live handle.
  CharaHandle gone = 12345;
  EXPECT_TRUE(IsSameChara(&b, &gone));  // neither is live
  EXPECT_FALSE(IsSameChara(&a, &c));
}

TEST_F(CharaTest, TheEightTasks) {
  InitCharaSystem();
  const char* names[8] = {"Reset(chara 1/8)",  "View(chara 2/8)",    "Translation(chara 3/8)", "Preset(chara 4/8)",
                          "Update(chara 5/8)", "Postset(chara 6/8)", "KK(chara 7/8)",          "Slash(chara 8/8)"};
  const int priorities[8] = {200, 50, 28, 23, 22, 21, 16, 12};
  for (int i = 0; i < 8; ++i) {
    TaskHandle t = GetCharaTask(i);
    EXPECT_STREQ(GetCharaTaskName(i), names[i]);
    EXPECT_EQ(TaskHandleQueue(t), 1);
    EXPECT_EQ(TaskGetPriority(&t), priorities[i]);
  }
  CharaHandle h;
  CreateChara(&h, 0);
  // Bit 22 feeds count A in the pose task and bit 23 count B; a new character has neither.
  SetCharaFlag(&h, 22, true);
  for (int i = 0; i < 3; ++i) TaskRunQueue(1);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(GetCharaTaskRuns(i), 2) << i;  // from the queue's second run
  EXPECT_EQ(GetCharaCountA(), 1);
  EXPECT_EQ(GetCharaCountB(), 0);
  // The tasks are killed here because TearDown empties the pool but does not touch them.
  for (int i = 0; i < 8; ++i) {
    TaskHandle t = GetCharaTask(i);
    TaskKill(&t);
  }
}

TEST_F(CharaTest, DefaultsAndClampedSetters) {
  CharaHandle h, inst;
  ASSERT_TRUE(CreateChara(&h, 4));
  CreateCharaInstance(&h, &inst, 5);
  CharaObject* o = GetCharaObject(&h);
  EXPECT_FLOAT_EQ(o->acceleration.y, -980.665f);
  EXPECT_FLOAT_EQ(GetCharaRadius(&h), 40.0f);
  EXPECT_FLOAT_EQ(GetCharaDrawDistance(&h), 5000.0f);
  EXPECT_EQ(o->flags, 0x1131082u);
  EXPECT_EQ(GetCharaObject(&inst)->flags, 0x810E0u);
  EXPECT_FLOAT_EQ(o->fadeAlpha, 0.0f);  // created outside a fade: fades in
  EXPECT_TRUE(IsCharaModelShared(&h));
  EXPECT_EQ(GetCharaObject(&inst)->modelSet, o->modelSet);
  // Values below a limit are raised to it: 50 becomes 100, and the negative radius and step height
  // become 0.
  SetCharaDrawDistance(&h, 50);
  SetCharaRadius(&h, -5);
  SetCharaStepHeight(&h, -1);
  SetCharaCollisionMask(&h, 1, 0xABu);
  // There are two masks, 0 and 1, so index 2 stores nothing and reads as 0.
  SetCharaCollisionMask(&h, 2, 0xCDu);
  EXPECT_FLOAT_EQ(GetCharaDrawDistance(&h), 100.0f);
  EXPECT_FLOAT_EQ(GetCharaRadius(&h), 0.0f);
  EXPECT_FLOAT_EQ(GetCharaStepHeight(&h), 0.0f);
  EXPECT_EQ(GetCharaCollisionMask(&h, 1), 0xABu);
  EXPECT_EQ(GetCharaCollisionMask(&h, 2), 0u);
  EXPECT_FLOAT_EQ(GetCharaModelValue(&h), 250.0f);
  Vec3 p;
  o->position = {1, 2, 3};
  ASSERT_TRUE(GetCharaPosition(&h, &p, 99));  // no model: the stored position
  EXPECT_FLOAT_EQ(p.y, 2.0f);
  ReleaseChara(&inst, true);
  EXPECT_FALSE(IsCharaModelShared(&h));
}

TEST_F(CharaTest, WorldMatrixMatchesTheAnchor) {
  CharaHandle h;
  CreateChara(&h, 0);
  CharaObject* o = GetCharaObject(&h);
  // Scale and position differ on each axis, so that a swapped axis would miss the anchor.
  o->scale = {2, 3, 4};
  o->tilt = 0.3f;
  o->yaw = 0.7f;
  o->position = {10, 20, 30};
  UpdateCharaWorldMatrix(o);
  // i / 4 is the row and i % 4 the column, so i = 6 reads m[1][2].
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(o->world.m[i / 4][i % 4], kWorldAnchor[i], 1e-5) << i;
}

TEST_F(CharaTest, FlagsAndTheirSideEffects) {
  CharaHandle h;
  CreateChara(&h, 0);
  CharaObject* o = GetCharaObject(&h);
  o->modelEnabled = 0;
  EXPECT_TRUE(SetCharaFlag(&h, 12, false));
  EXPECT_TRUE(GetCharaFlag(&h, 12));  // undone while the model is disabled
  EXPECT_TRUE(SetCharaFlag(&h, 3, true));
  EXPECT_TRUE(GetCharaFlag(&h, 3));
  o->modelEnabled = 1;
  o->resetRequest = 0;
  SetCharaFlag(&h, 9, false);  // already clear: no side effect
  EXPECT_EQ(o->resetRequest, 0);
  SetCharaFlag(&h, 9, true);
  EXPECT_EQ(o->resetRequest, 1);
  o->fadeAlpha = 0.2f;
  SetCharaFlag(&h, 9, false);
  EXPECT_FLOAT_EQ(o->fadeAlpha, 1.0f);
  CharaServiceHooks hooks;
  // Setting bit 6 looks the map up by position through this hook, and its answer ends up in the
  // object's map.
  hooks.findMapAtPosition = [](const Vec3&) -> MapHandle { return 77; };
  SetCharaServiceHooks(hooks);
  SetCharaFlag(&h, 6, true);
  EXPECT_EQ(o->map, 77u);
}

TEST_F(CharaTest, ReferenceBones) {
  CharaHandle h;
  CreateChara(&h, 0);
  int32_t id = -5;
  EXPECT_EQ(ResolveCharaReferenceBones(&h, &id), -1);  // no model
  GiveSkeleton(h);
  // The result is the index in the bone list and id receives the bone's id: 0x1010 is entry 1.
  EXPECT_EQ(ResolveCharaReferenceBones(&h, &id), 1);
  EXPECT_EQ(id, 0x1010);
  // 0x1010 is gone and the requested 0x4444 does not exist, so 0x1088 is picked instead.
  GiveSkeleton(h, {0x1000, 0x1088});
  SetCharaLightRefBone(&h, 0x4444);
  EXPECT_EQ(ResolveCharaReferenceBones(&h, &id), 1);
  EXPECT_EQ(id, 0x1088);
  // With the root alone there is nothing to pick, so the index is -1 and id is overwritten with 0.
  GiveSkeleton(h, {0x1000});
  SetCharaLightRefBone(&h, 0);
  EXPECT_EQ(ResolveCharaReferenceBones(&h, &id), -1);
  EXPECT_EQ(id, 0);
}

TEST_F(CharaTest, PinnedBonesAndOverrides) {
  std::vector<uint32_t> ids = {0x1000, 0x2000};
  for (uint32_t i = 1; i <= 9; ++i) ids.push_back(0x3000 + i);
  CharaHandle h;
  CreateChara(&h, 0);
  GiveSkeleton(h, ids);
  CharaModelSet* set = GetCharaObject(&h)->modelSet.get();
  // pinned has eight places, so 0x3009 finds none. After 0x3002 is removed the later entries move
  // down, which puts 0x3003 at index 1 and leaves index 7 empty.
  for (uint32_t i = 1; i <= 9; ++i) SetCharaPinnedBone(&h, int32_t(0x3000 + i), true);
  SetCharaPinnedBone(&h, 0x3001, true);  // already there
  SetCharaPinnedBone(&h, 0x9999, true);  // missing bone: nothing
  EXPECT_EQ(set->pinned[7].id, 0x3008);
  SetCharaPinnedBone(&h, 0x3002, false);
  EXPECT_EQ(set->pinned[1].id, 0x3003);
  EXPECT_EQ(set->pinned[7].id, 0);
  // Eight overrides, then a ninth bone is refused.
  const float angles[3] = {0.2f, 0.5f, -0.4f};
  SetCharaBoneRotation(&h, 0x2000, angles, 0);
  // 0x2000 holds entry 0, so 0x3001 to 0x3007 fill entries 1 to 7 and 0x3008 is the refused one.
  for (uint32_t i = 1; i <= 8; ++i) SetCharaBoneRotation(&h, int32_t(0x3000 + i), angles, 1);
  int used = 0;
  for (const auto& e : set->overrides) used += e.id != 0;
  EXPECT_EQ(used, 8);
  EXPECT_EQ(set->overrides[7].id, 0x3007);
  UpdateCharaBoneOverrides(set, 0.5f, 1.0f / 60);
  const Quat& q = set->overrides[0].result;
  EXPECT_NEAR(q.x, kOverrideAnchor[0], 1e-5);
  EXPECT_NEAR(q.y, kOverrideAnchor[1], 1e-5);
  EXPECT_NEAR(q.z, kOverrideAnchor[2], 1e-5);
  EXPECT_NEAR(q.w, kOverrideAnchor[3], 1e-5);
  // Released over 0 s: freed on the next step.
  SetCharaBoneRotation(&h, 0x2000, nullptr, 0);
  UpdateCharaBoneOverrides(set, 1, 1.0f / 60);
  EXPECT_EQ(set->overrides[0].id, 0);
  ClearCharaBoneRotations(&h, 0);
  UpdateCharaBoneOverrides(set, 1, 1.0f / 60);
  for (const auto& e : set->overrides) EXPECT_EQ(e.id, 0);
}

TEST_F(CharaTest, TurnCheckEvent) {
  CharaHandle h;
  CreateChara(&h, 0);
  CharaObject* o = GetCharaObject(&h);
  MotionEvent e{"TURN", 0, 0.5f, 1};
  // A positive limit answers false while the remaining turn lies strictly between 0 and the limit,
  // a negative one while it lies between the limit and 0. So 0.3 against 0.5 is false and -0.3
  // against 0.5 is true. 6.0 wraps to about -0.28, which lies within -0.5.
  struct Case {
    float yaw, target, limit;
    bool want;
  } cases[] = {{1, 1, 0.5f, true},       {0, 0.3f, 0.5f, false}, {0, 0.7f, 0.5f, true},
               {0, -0.3f, -0.5f, false}, {0, -0.3f, 0.5f, true}, {0, 6.0f, -0.5f, false}};
  for (const Case& c : cases) {
    o->yaw = c.yaw;
    o->yawTarget = c.target;
    e.value = c.limit;
    EXPECT_EQ(OnCharaMotionEvent(nullptr, 2, &e, h), c.want) << c.yaw << " " << c.target << " " << c.limit;
  }
  // The same angles and limit answered false in the last row, where the second argument was 2, so
  // here that argument alone makes the difference.
  EXPECT_TRUE(OnCharaMotionEvent(nullptr, 9, &e, h));
  o->yawTarget = 0.5f;
  int32_t all = 0;
  EXPECT_TRUE(IsCharaTurning(nullptr, &all));
}

}  // namespace
