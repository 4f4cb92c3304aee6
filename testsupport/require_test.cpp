/*
 * Checks the required mode, the failure it causes and the command probe, with ScopedEnv putting
 * the variable back after each case.
 */
#include "testsupport/require.h"

#include <gtest/gtest-spi.h>

#include "testsupport/scoped_env.h"

namespace {

TEST(Require, OnlyOneMakesEveryToolRequired) {
  const struct {
    const char* value;
    bool required;
  } cases[] = {{nullptr, false}, {"", false}, {"0", false}, {"yes", false}, {"1", true}};
  for (const auto& c : cases) {
    testsupport::ScopedEnv env(testsupport::kRequireAllVariable, c.value);
    EXPECT_EQ(testsupport::RequireAll(), c.required) << (c.value ? c.value : "(unset)");
  }
}

// A function of its own because the macro's fatal failure returns from the function it is in; that
// return also runs the ScopedEnv destructor.
void NeedsAMissingTool() {
  testsupport::ScopedEnv env(testsupport::kRequireAllVariable, "1");
  KW_REQUIRE_TOOL(false, "the frobnicator");
}

TEST(Require, AMissingToolFailsTheTestNamingItWhenRequired) {
  EXPECT_FATAL_FAILURE(NeedsAMissingTool(), "the frobnicator is missing (KW_REQUIRE_ALL=1");
}

TEST(Require, ToolsAreFoundByRunningThem) {
  EXPECT_TRUE(testsupport::CommandSucceeds("true"));
  EXPECT_FALSE(testsupport::CommandSucceeds("false"));
  // The shell itself reports an unknown command with a nonzero status.
  EXPECT_FALSE(testsupport::CommandSucceeds("kw-no-such-command-anywhere --version"));
}

}  // namespace
