// Tests that need a tool or device from outside the program (a Vulkan
// device, an X server, ImageMagick, ffmpeg): without it such a test skips
// with one line saying what is missing, but when the environment variable
// KW_REQUIRE_ALL is 1 (scripts/test sets it) the test fails instead, naming
// what is missing, so that a machine without it cannot report passes.
#pragma once
#include <gtest/gtest.h>

#include <string>

namespace testsupport {

// The variable that turns a missing tool or device into a failure.
inline constexpr const char* kRequireAllVariable = "KW_REQUIRE_ALL";

// True when every tool and device the tests use must be there.
bool RequireAll();

// True when `command` (run by the shell, its output discarded) exits with 0.
bool CommandSucceeds(const std::string& command);

// The line a missing tool or device gives: "<what> is missing" and, when it
// fails the test, the variable that made it fail.
std::string MissingMessage(const std::string& what);

}  // namespace testsupport

// In a test body, SetUp or another function returning void: when
// `available` is false, fails (under KW_REQUIRE_ALL=1) or skips the test,
// naming `what`, and returns from the function.
#define KW_REQUIRE_TOOL(available, what)                                                    \
  do {                                                                                      \
    if (!(available)) {                                                                     \
      if (::testsupport::RequireAll()) GTEST_FAIL() << ::testsupport::MissingMessage(what); \
      GTEST_SKIP() << ::testsupport::MissingMessage(what);                                  \
    }                                                                                       \
  } while (0)
