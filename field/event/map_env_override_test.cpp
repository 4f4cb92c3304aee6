// The event overrides of the map environment: kinds 0-3 only, the view of
// a part, clearing at start-up, and the second light block's retain flag.
#include "field/event/map_env_override.h"

#include <gtest/gtest.h>

namespace {

TEST(MapEnvOverride, KindsAndViews) {
  InitMapEnvOverrides();
  const int view = 0;
  for (int32_t k = -1; k <= 4; ++k) {
    EXPECT_FALSE(HasMapEnvOverride(k)) << k;
    EXPECT_EQ(SetMapEnvOverride(k, &view), k >= 0 && k < 4) << k;
    EXPECT_EQ(HasMapEnvOverride(k), k >= 0 && k < 4) << k;
  }
  const void* out = nullptr;
  EXPECT_TRUE(GetMapEnvOverride(&out, 2));
  EXPECT_EQ(out, &view);
  EXPECT_TRUE(SetMapEnvOverride(2, nullptr));
  EXPECT_FALSE(GetMapEnvOverride(&out, 2));
  EXPECT_EQ(out, nullptr);
  EXPECT_FALSE(GetMapEnvOverride(&out, 7));
  SetSecondLightRetained(true);
  EXPECT_TRUE(IsSecondLightRetained());
  InitMapEnvOverrides();
  EXPECT_FALSE(IsSecondLightRetained());
  for (int32_t k = 0; k < 4; ++k) EXPECT_FALSE(HasMapEnvOverride(k));
}

}  // namespace
