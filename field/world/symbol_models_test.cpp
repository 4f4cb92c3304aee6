// The symbol model cache over a written "chara/field2.dat": one read for two
// requests, a queue while every slot is in use, the queue served when a
// slot frees, all slots emptied when the party rides with no users, and
// names refused by the queue's bounds or missing from the pack.
#include "field/world/symbol_models.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/file/file_handle.h"
#include "engine/file/file_test_util.h"
#include "engine/thread.h"
#include "field/world/world_flags.h"
#include "field/world/world_test_util.h"
#include "gfx/model/chara_model_set.h"
#include "gfx/model/chara_release.h"
#include "tools/chara_pack_writer.h"
#include "tools/packed_writer.h"

namespace {

using namespace field::world;

std::string Name(int i) { return "ENEMY_" + std::to_string(i); }

class Symbols : public world_test::World {
 protected:
  void SetUp() override {
    World::SetUp();
    FileHandlePoolInit();
    engine::file::FileHandleStartPollTask();
    std::vector<tools::NamedBytes> models;
    for (int i = 0; i < 12; ++i) {
      tools::CharaPackDesc d;
      d.members = {{"name=" + Name(i) + "_MEMBER", tools::Bytes(64, uint8_t(i))}};
      models.push_back({Name(i), tools::WriteKwzcZlib(tools::WriteCharaPack(d))});
    }
    std::filesystem::create_directories(sim_.folder.Path("chara"));
    ASSERT_TRUE(tools::WriteFileBytes(sim_.folder.Path("chara/field2.dat"), tools::WriteSymbolModelPack(models)));
    SetSystemFlag(kFlagGameRunning, 1);  // flag 1024: reads may finish
    EncounterSymbolsStart();
  }
  void TearDown() override {
    EncounterSymbolsStop();
    World::TearDown();
  }
  // Runs the cache until no read is under way (bounded far above a read).
  void Settle() {
    for (int i = 0; i < 20000 && IsEncounterSymbolLoading(); ++i) {
      TaskRunQueue(1);
      ThreadSleep(1);
    }
  }
  // A character wearing a model name (not built: the name is enough).
  uint64_t User(int i) {
    const uint64_t h = Chara(Vec3{0, 0, 0}, 100 + i);
    SetCharaModel(&h, Name(i).c_str(), false);
    return h;
  }
  int SlotOf(int i) {
    for (int s = 0; s < kSymbolSlots; ++s)
      if (GetSymbolSlotName(s) && Name(i) == GetSymbolSlotName(s)) return s;
    return -1;
  }
  engine::file::SimDevice sim_;
};

TEST_F(Symbols, TwoRequestsForOneMissingModelStartOneRead) {
  RequestEncounterSymbolLoad(Name(3).c_str());
  RequestEncounterSymbolLoad(Name(3).c_str());
  EXPECT_EQ(GetSymbolReadsStarted(), 1);
  EXPECT_EQ(GetSymbolQueueCount(), 0);
  Settle();
  EXPECT_GE(SlotOf(3), 0);
  // Already in a slot: nothing more, in any case.
  RequestEncounterSymbolLoad("enemy_3");
  EXPECT_EQ(GetSymbolReadsStarted(), 1);
}

TEST_F(Symbols, WithEverySlotUsedARequestWaitsUntilASlotFrees) {
  std::vector<uint64_t> users;
  for (int i = 0; i < kSymbolSlots; ++i) {
    RequestEncounterSymbolLoad(Name(i).c_str());
    Settle();
    ASSERT_GE(SlotOf(i), 0) << i;
    users.push_back(User(i));
  }
  RequestEncounterSymbolLoad(Name(8).c_str());
  EXPECT_EQ(GetSymbolQueueCount(), 1);
  for (int i = 0; i < 5; ++i) TaskRunQueue(1);
  EXPECT_EQ(GetSymbolQueueCount(), 1);
  EXPECT_EQ(SlotOf(8), -1);
  // Model 2's figure goes: its slot takes model 8.
  ReleaseChara(&users[2], true);
  TaskRunQueue(1);
  EXPECT_EQ(GetSymbolQueueCount(), 0);
  Settle();
  EXPECT_EQ(SlotOf(2), -1);
  EXPECT_GE(SlotOf(8), 0);
}

TEST_F(Symbols, RidingWithNoUsersEmptiesEverySlot) {
  for (int i = 0; i < 3; ++i) {
    RequestEncounterSymbolLoad(Name(i).c_str());
    Settle();
  }
  uint64_t user = User(1);
  SetSystemFlag(kFlagRiding, 1);
  EncounterSymbolStep();
  EXPECT_GE(SlotOf(1), 0);  // still worn
  ReleaseChara(&user, true);
  EncounterSymbolStep();
  for (int s = 0; s < kSymbolSlots; ++s) EXPECT_EQ(GetSymbolSlotName(s), nullptr) << s;
}

TEST_F(Symbols, TheQueueRefusesANinthNameLongNamesAndMissingModels) {
  // A read under way makes later names wait.
  RequestEncounterSymbolLoad(Name(0).c_str());
  for (int i = 1; i <= 9; ++i) RequestEncounterSymbolLoad(Name(i).c_str());
  EXPECT_EQ(GetSymbolQueueCount(), kSymbolQueue);
  EXPECT_STREQ(GetSymbolQueueName(7), Name(8).c_str());
  const std::string longName(64, 'A');
  RequestEncounterSymbolLoad(longName.c_str());
  RequestEncounterSymbolLoad("NOT_IN_THE_PACK");
  EXPECT_EQ(GetSymbolQueueCount(), kSymbolQueue);
  EXPECT_EQ(GetSymbolReadsStarted(), 1);
}

}  // namespace
