// The battle's sound-effect pool keeps the labels it plays until their sound
// ends, and stops them by label.
#include "battle/core/se_keep.h"

#include <gtest/gtest.h>

#include "sound/game/game_sound_test_util.h"
#include "sound/library/voices.h"

namespace {

struct KeptPool : sound::game::test::SoundFixture {
  void SetUp() override {
    SoundFixture::SetUp();
    Bank({"SE_A", "SE_B"});
  }
};

TEST_F(KeptPool, LabelsArePrunedWhenTheirPlayEnds) {
  BTL::KeptSePool pool;
  pool.KeepInit(8);
  EXPECT_FALSE(pool.HasKept());
  const uint16_t a = pool.PlayAndKeep("SE_A", 0.0f, 100.0f);
  const uint16_t b = pool.PlayAndKeep("SE_B", 0.0f, 100.0f);
  ASSERT_NE(a, 0);
  ASSERT_NE(b, 0);
  EXPECT_EQ(pool.PlayAndKeep("NO_SUCH_LABEL", 0.0f, 100.0f), 0);  // kept too
  EXPECT_EQ(pool.KeptRecords().size(), 3u);
  pool.KeepUpdate();  // the failed play is gone at once
  EXPECT_EQ(pool.KeptRecords().size(), 2u);
  // SE_A's voice ends; its record leaves at the next update.
  woSoundStopNow(pool.Pool().GetTrack(a)->GetVoiceId());
  Frame();
  pool.Pool().Update();
  pool.KeepUpdate();
  EXPECT_FALSE(pool.FindKept("SE_A"));
  EXPECT_TRUE(pool.FindKept("SE_B"));
  pool.StopKept("SE_B");
  EXPECT_FALSE(pool.HasKept());
  EXPECT_FALSE(pool.Pool().IsPlaying(b));
  pool.PlayAndKeep("SE_A", 0.0f, 50.0f);
  pool.StopAllKept();
  EXPECT_FALSE(pool.HasKept());
  pool.KeepDestroy();
}

}  // namespace
