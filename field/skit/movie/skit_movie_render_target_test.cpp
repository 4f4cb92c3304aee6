// The skit movie's target on the front end's device: its size from the
// render size, the kit's renderer and target on it, and the
// "ScaleformTexture" entry registered by each target and gone with it.
#include "field/skit/movie/skit_movie_render_target.h"

#include <gtest/gtest.h>

#include "field/skit/movie/skit_movie_kit.h"
#include "gfx/device/front/display_settings.h"
#include "gfx/device/front/front_test_env.h"

namespace {

TEST(SkitMovieRenderTargetSize, FourThirdsOfTheRenderSizeTruncated) {
  const struct {
    float w, h;
    int32_t tw, th;
  } cases[] = {{1280, 720, 1706, 960}, {1920, 1080, 2560, 1440}, {1366, 768, 1821, 1024}, {0, 0, 0, 0}};
  for (const auto& c : cases) {
    const SkitMovieTargetSize s = SkitMovieTargetSizeFor(c.w, c.h);
    EXPECT_EQ(s.width, c.tw) << c.w;
    EXPECT_EQ(s.height, c.th) << c.h;
  }
}

class SkitMovieRenderTargetTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    GetSkitMovieState();  // the kit's memory system, as the movie object makes it first
    gfx::device::StartDevice(1280, 720, 0);
  }
};

// A target at a 1280 x 720 render size is 1706 x 960, with the kit's
// renderer initialised and its target of that size; the reference draws
// this target's wrapper; the entry is empty once the target goes, and a
// second target registers its own wrapper again.
TEST_F(SkitMovieRenderTargetTest, MadeRegisteredAndReleased) {
  ASSERT_FLOAT_EQ(GetRenderWidthF(), 1280.0f);
  KW::UTIL::TexDic* dic = GetSharedTexDic();
  ASSERT_NE(dic, nullptr);
  for (int round = 0; round < 2; ++round) {
    {
      SkitMovieRenderTarget target;
      ASSERT_TRUE(target.IsValid()) << round;
      EXPECT_EQ(target.GetWidth(), 1706);
      EXPECT_EQ(target.GetHeight(), 960);
      ASSERT_NE(target.GetHAL(), nullptr);
      EXPECT_TRUE(target.GetHAL()->IsInitialized());
      ASSERT_NE(target.GetKitTarget(), nullptr);
      EXPECT_EQ(target.GetKitTarget()->GetWidth(), 1706u);
      EXPECT_EQ(target.GetKitTarget()->GetHeight(), 960u);
      EXPECT_EQ(target.GetCommandQueue()->GetHAL(), target.GetHAL());
      ASSERT_TRUE(target.GetTextureRef().IsValid());
      EXPECT_EQ(target.GetTextureRef().GetEntry(), dic->Find(kSkitMovieTextureName));
      EXPECT_EQ(TexDicEntryGetTexture(target.GetTextureRef().GetEntry()), &target.GetTextureWrapper());
      EXPECT_EQ(target.GetTextureWrapper().GetWidth(), 1706u);
      EXPECT_EQ(target.GetTextureWrapper().GetTexture(), target.GetDeviceTexture());
    }
    EXPECT_EQ(TexDicEntryGetTexture(dic->Find(kSkitMovieTextureName)), nullptr) << round;
  }
}

}  // namespace
