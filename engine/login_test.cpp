/*
 * Runs the log-in queries and the polling task against fake hooks, including two left null to
 * check the default answers.
 */
#include "engine/login.h"

#include <gtest/gtest.h>

#include "engine/task.h"

namespace {

TEST(Login, Queries) {
  int polls = 0;
  // Captureless lambdas convert to the plain function pointers of LoginHooks, so they reach the
  // counter and the Steam switch through statics.
  static int* pollCount;
  pollCount = &polls;
  static bool steamUp;
  TaskSetRenderHooks(TaskRenderHooks{});
  TaskSystemInit();
  SetLoginHooks(LoginHooks{[] { ++*pollCount; }, [] { return steamUp; }, [] { return true; }, nullptr, nullptr});
  steamUp = false;
  EXPECT_FALSE(IsSteamUserLoggedOn());
  steamUp = true;
  EXPECT_TRUE(IsSteamUserLoggedOn());
  LoginTaskInit();
  TaskRunQueue(1);  // a new task first runs on the next run
  TaskRunQueue(1);
  EXPECT_EQ(polls, 1);
  EXPECT_TRUE(IsUserSignedIn());
  EXPECT_FALSE(GetUserPlatformState());
  // Starts at a value other than the expected 0, so a missing write would show.
  int32_t user = -5;
  EXPECT_TRUE(GetActiveUserIndex(&user));
  EXPECT_EQ(user, 0);
  // Removes the hooks before polls goes out of scope, since pollCount points at it.
  SetLoginHooks(LoginHooks{});
}

}  // namespace
