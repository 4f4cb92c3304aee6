// Appeal motions on real characters (motion libraries and definitions made
// by the writers): the alias alternating between "APPEAL0" and "APPEAL1",
// a request while another motion plays, the slot given up when layer 0
// stops or the appeal finishes, and the table of eight slots.
#include "field/event/appeal_motion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/memory.h"
#include "engine/task.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/motion_controller.h"
#include "gfx/model/motion_defines.h"
#include "gfx/model/motion_library.h"
#include "tools/chara_pack_writer.h"
#include "tools/motion_clip_writer.h"
#include "tools/motion_define_writer.h"

namespace {

tools::Bytes Clip(float lengthMs) {
  tools::ClipImage c;
  c.length = lengthMs;
  return tools::WriteMotionClip(c);
}

class AppealMotionTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    MainHeapInit();
    TaskSystemInit();
  }
  void SetUp() override {
    InitMotionLibraryPool();
    ClearMotionDefinesAndScripts();
    InitCharaPool();
    ResetAppealMotions();
    pack_ =
        tools::WriteMotionLibraryPack({{"pc/IDLE", Clip(1000)}, {"pc/APPEAL0", Clip(500)}, {"pc/APPEAL1", Clip(500)}});
    ASSERT_TRUE(MotionLibraryCreateFromPack(&library_, pack_.data(), pack_.size()));
    defines_ = tools::WriteMotionDefines({{"PC",
                                           {{"IDLE", {{"%s/IDLE", "pc", {}}}},
                                            {"APPEAL0", {{"%s/APPEAL0", "pc", {}}}},
                                            {"APPEAL1", {{"%s/APPEAL1", "pc", {}}}}}}});
    ASSERT_TRUE(LoadMotionDefinesFromMemory(defines_.data(), defines_.size()).ok());
  }
  void TearDown() override {
    ResetAppealMotions();
    InitCharaPool();
    MotionLibraryRelease(&library_);
    ClearMotionDefinesAndScripts();
  }
  // A character with the motion set, playing `motion` on layer 0 (none:
  // nothing plays).
  CharaHandle MakeChara(int32_t person, const char* motion = "IDLE") {
    CharaHandle c = 0;
    EXPECT_TRUE(CreateChara(&c, person));
    EXPECT_TRUE(SetCharaMotionDefine(&c, 0, "PC"));
    if (motion != nullptr) EXPECT_TRUE(PlayMotion(GetCharaMotionController(&c), motion, 0, 0));
    return c;
  }
  static std::string Alias(CharaHandle c) {
    const char* target = GetMotionAliasTarget(GetCharaMotionController(&c), "APPEAL");
    return target ? target : "";
  }
  // The appeal as the character's motion script plays it, run to its end.
  static void PlayAppealToItsEnd(CharaHandle c) {
    MotionController* m = GetCharaMotionController(&c);
    ASSERT_TRUE(PlayMotion(m, "APPEAL", 0, 0));
    EXPECT_TRUE(IsAppealPlaying(c));
    UpdateMotion(m, 0.25f);
    EXPECT_TRUE(IsAppealPlaying(c)) << "half way";
    UpdateMotion(m, 0.5f);
  }

  tools::Bytes pack_, defines_;
  MotionLibraryHandle library_ = 0;
};

TEST_F(AppealMotionTest, SuccessiveAppealsAlternateTheAlias) {
  const CharaHandle a = MakeChara(1);
  for (const char* expected : {"APPEAL0", "APPEAL1", "APPEAL0"}) {
    ASSERT_TRUE(StartAppealMotion(a));
    EXPECT_EQ(Alias(a), expected);
    PlayAppealToItsEnd(a);
    EXPECT_FALSE(IsAppealPlaying(a)) << "finished: the slot is given up";
    EXPECT_FALSE(IsAppealPlaying(a));
  }
  // The counter is shared: another character takes the next digit.
  const CharaHandle b = MakeChara(2);
  ASSERT_TRUE(StartAppealMotion(b));
  EXPECT_EQ(Alias(b), "APPEAL1");
}

TEST_F(AppealMotionTest, RequestWhileBusyWithAnotherMotionChangesNothing) {
  const CharaHandle a = MakeChara(1);
  // Without a slot a character takes one whatever layer 0 plays.
  ASSERT_TRUE(StartAppealMotion(a));
  EXPECT_EQ(Alias(a), "APPEAL0");
  // Holding it while IDLE plays: the appeal counts as playing and a new
  // request neither moves the alias nor the counter.
  EXPECT_TRUE(IsAppealPlaying(a));
  EXPECT_TRUE(StartAppealMotion(a));
  EXPECT_EQ(Alias(a), "APPEAL0");
  const CharaHandle b = MakeChara(2);
  ASSERT_TRUE(StartAppealMotion(b));
  EXPECT_EQ(Alias(b), "APPEAL1");
  // Stopped: the slot goes and the next request takes a new digit.
  StopAppealMotion(a);
  EXPECT_FALSE(IsAppealPlaying(a));
  ASSERT_TRUE(StartAppealMotion(a));
  EXPECT_EQ(Alias(a), "APPEAL0");
}

TEST_F(AppealMotionTest, LayerZeroStoppedOrNoMotionSetGivesTheSlotUp) {
  const CharaHandle idle = MakeChara(1, nullptr);  // nothing on layer 0
  ASSERT_TRUE(StartAppealMotion(idle));
  EXPECT_FALSE(IsAppealPlaying(idle));
  EXPECT_FALSE(MotionCondAppeal(idle, 0.0f));
  // A character without a motion set holds no slot.
  CharaHandle bare = 0;
  ASSERT_TRUE(CreateChara(&bare, 3));
  StartAppealMotion(bare);
  EXPECT_FALSE(IsAppealPlaying(bare));
  EXPECT_FALSE(IsAppealPlaying(0));
}

TEST_F(AppealMotionTest, EightSlots) {
  std::vector<CharaHandle> charas;
  for (int32_t i = 0; i < 9; ++i) charas.push_back(MakeChara(10 + i));
  for (int i = 0; i < 8; ++i) ASSERT_TRUE(StartAppealMotion(charas[size_t(i)])) << i;
  EXPECT_FALSE(StartAppealMotion(charas[8]));
  EXPECT_FALSE(MotionCondAppeal(charas[8], 0.0f));
  EXPECT_TRUE(MotionCondAppeal(charas[3], 0.0f));
  StopAppealMotion(charas[3]);
  EXPECT_TRUE(StartAppealMotion(charas[8]));
  EXPECT_TRUE(MotionCondAppeal(charas[8], 0.0f));
}

}  // namespace
