# Sourced by the test scripts that need a tool or device from outside the
# program (Xvfb, ImageMagick, a Vulkan device): without it such a test skips
# (exit 77, which ctest counts as skipped) with one line saying what is
# missing, but when KW_REQUIRE_ALL is 1 (scripts/test sets it) it fails,
# naming what is missing, so that a machine without it cannot report passes.

# kw_missing WHAT: ends the test over a missing tool or device.
kw_missing() {
  if [ "${KW_REQUIRE_ALL:-}" = 1 ]; then
    echo "FAIL: $1 is missing (KW_REQUIRE_ALL=1: a missing tool or device fails the test)"
    exit 1
  fi
  echo "SKIP: $1 is missing"
  exit 77
}

# kw_require_command COMMAND [WHAT]: COMMAND must be on the PATH.
kw_require_command() {
  command -v "$1" >/dev/null || kw_missing "${2:-$1}"
}
