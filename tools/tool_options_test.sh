#!/usr/bin/env bash
# The tools' command lines: --help prints the usage on standard output and
# exits 0 without writing anything; an unknown option is refused with exit
# status 2, named on standard error, and nothing is written either.
# usage: tool_options_test.sh DEMODATA FPS4PACK DREMAASM CSCRIPTASM
set -uo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Runs in a fresh folder of its own; whatever the tool leaves there is
# what it wrote.
check_tool() {
  local tool=$1 name dir
  name=$(basename "$tool")
  [[ -x "$tool" ]] || { fail "$name: no executable at $tool"; return; }
  for help in --help -h; do
    dir=$(mktemp -d -p "$work") && cd "$dir" || return
    out=$("$tool" "$help" 2>"$work/err"); status=$?
    [[ $status -eq 0 ]] || fail "$name $help: exit status $status"
    [[ "$out" == *"usage: $name"* ]] || fail "$name $help: no usage on standard output: '$out'"
    [[ -z "$(ls -A)" ]] || fail "$name $help: wrote $(ls -A)"
  done
  dir=$(mktemp -d -p "$work") && cd "$dir" || return
  out=$("$tool" --no-such-option a b 2>"$work/err"); status=$?
  [[ $status -eq 2 ]] || fail "$name --no-such-option: exit status $status, expected 2"
  grep -q -- "--no-such-option" "$work/err" || fail "$name --no-such-option: not named on standard error: $(head -1 "$work/err")"
  [[ -z "$(ls -A)" ]] || fail "$name --no-such-option: wrote $(ls -A)"
  cd "$work" || return
}

[[ $# -ge 1 ]] || fail "no tools given"
for tool in "$@"; do check_tool "$tool"; done

if [[ $failures -ne 0 ]]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "tool options: all passed"
