/*
 * Reads the environment afresh on each query, so a test can change the mode while the program
 * runs.
 */
#include "testsupport/require.h"

#include <cstdlib>
#include <cstring>

namespace testsupport {

bool RequireAll() {
  const char* value = std::getenv(kRequireAllVariable);
  return value && std::strcmp(value, "1") == 0;
}

bool CommandSucceeds(const std::string& command) {
  // The parentheses apply the redirections to a whole compound command, not just its last part.
  return std::system(("(" + command + ") >/dev/null 2>&1").c_str()) == 0;
}

std::string MissingMessage(const std::string& what) {
  if (RequireAll())
    return what + " is missing (" + kRequireAllVariable + "=1: a missing tool or device fails the test)";
  return what + " is missing";
}

}  // namespace testsupport
