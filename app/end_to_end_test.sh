#!/usr/bin/env bash
# End-to-end run of the game executable, headless:
#   1. against a demo data folder: ~3 s, then SIGTERM; exit code 0, no
#      sanitizer report, and about 180 work steps;
#   2. without any data folder, and 3. with damaged archives: the game still
#      starts and shuts down cleanly.
# Each run has its own user data folder: the demo and damaged runs read a
# display settings file (800 x 600 windowed, no multisampling) from it, the
# missing run writes the defaults there. The demo run presents every frame
# the draw thread draws, through the swap chain.
# Usage: end_to_end_test.sh ZANDU DEMODATA
set -u
zandu=$1
demodata=$2
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
failed_cases=0
case_failed=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
  case_failed=1
}
# Counts the case just checked.
end_case() {
  failed_cases=$((failed_cases + case_failed))
  case_failed=0
}

# run NAME FOLDER SECONDS: runs the game in FOLDER, stops it with SIGTERM
# after SECONDS and checks a clean exit. Leaves the step count in $steps.
run() {
  local name=$1 dir=$2 seconds=$3
  mkdir -p "$tmp/user-$name"
  (cd "$dir" && XDG_DATA_HOME="$tmp/user-$name" exec "$zandu" >"$tmp/$name.out" 2>"$tmp/$name.err") &
  local pid=$!
  sleep "$seconds"
  kill -TERM "$pid" 2>/dev/null || fail "$name: the game ended before it was asked to"
  local waited=0
  while kill -0 "$pid" 2>/dev/null && [ $waited -lt 300 ]; do
    sleep 0.1
    waited=$((waited + 1))
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    fail "$name: no exit within 30 s of SIGTERM"
  fi
  wait "$pid"
  local rc=$?
  [ $rc -eq 0 ] || fail "$name: exit code $rc"
  if grep -qE "Sanitizer|runtime error:" "$tmp/$name.err"; then
    fail "$name: sanitizer report"
    cat "$tmp/$name.err"
  fi
  steps=$(sed -n 's/^zandu: work steps \([0-9]*\)$/\1/p' "$tmp/$name.err")
  presents=$(sed -n 's/^zandu: presents \([0-9]*\) swap chain [0-9]*$/\1/p' "$tmp/$name.err")
  swapped=$(sed -n 's/^zandu: presents [0-9]* swap chain \([0-9]*\)$/\1/p' "$tmp/$name.err")
  echo "$name: exit $rc, ${steps:-?} work steps, ${presents:-?} presents"
}

settings_dir() { echo "$tmp/user-$1/KOTEMI RUVAL Entertainment/Zandu of Quorvane"; }
keys_file() { echo "$(settings_dir "$1")/ZanduOfQuorvaneKeys.ini"; }
check_keys=$(dirname "$0")/../input/bindings/key_binding_file_check.py
# The display settings file of a run, made before it starts.
write_settings() {
  mkdir -p "$(settings_dir "$1")"
  printf 'vsync=1\r\nresX=800\r\nresY=600\r\nwindowMode=0\r\nantialiasing=0\r\nshadow=0\r\ndrawDist=1\r\nanisotropic=0\r\nlod=1\r\n' \
    >"$(settings_dir "$1")/settings.ini"
}

mkdir -p "$tmp/demo" "$tmp/empty" "$tmp/damaged"
"$demodata" "$tmp/demo/Data64" >/dev/null || fail "demodata failed"
write_settings demo
cp "$(settings_dir demo)/settings.ini" "$tmp/settings.expected"
run demo "$tmp/demo" 3
if [ -z "$steps" ] || [ "$steps" -lt 110 ] || [ "$steps" -gt 200 ]; then
  fail "demo: ${steps:-no} work steps in about 3 s (expected about 180)"
fi
if [ -z "$presents" ] || [ "$presents" -lt 100 ] || [ "$presents" != "$swapped" ]; then
  fail "demo: ${presents:-no} presents, ${swapped:-no} reached the swap chain (expected the same, about 180)"
fi
cmp -s "$tmp/settings.expected" "$(settings_dir demo)/settings.ini" || fail "demo: a valid settings file was rewritten"
grep -q "^zandu: shader pack loaded, system textures 2$" "$tmp/demo.err" ||
  fail "demo: the demo shader pack and the two system textures were not loaded"
if [ -f "$(keys_file demo)" ]; then
  python3 "$check_keys" "$(keys_file demo)" || fail "demo: the first start's key-binding file is not as expected"
else
  fail "demo: no key-binding file written"
fi
end_case

cp -r "$tmp/user-demo" "$tmp/user-again"
run again "$tmp/demo" 1
cmp -s "$(keys_file demo)" "$(keys_file again)" || fail "again: a valid key-binding file was rewritten differently"
end_case

run missing "$tmp/empty" 1
[ "$(grep -c '=' "$(settings_dir missing)/settings.ini" 2>/dev/null)" = 9 ] ||
  fail "missing: no settings file of nine lines written"
end_case

cp -r "$tmp/demo/Data64" "$tmp/damaged/Data64"
head -c 10 "$tmp/demo/Data64/common.svo" >"$tmp/damaged/Data64/common.svo"
printf 'FPS4\377\377\377\377garbage' >"$tmp/damaged/Data64/map.svo"
rm "$tmp/damaged/Data64/UI.svo"
write_settings damaged
printf '[KEYBOARD_AND_MOUSE\nACTION_Confirm = 99999999999\n\377\376garbage\n[PlayerSettings]\nPlayer1 = -7\n' \
  >"$(keys_file damaged)"
run damaged "$tmp/damaged" 1
grep -q "^zandu: shader pack loaded, system textures 0$" "$tmp/damaged.err" ||
  fail "damaged: a damaged common archive should leave the system textures empty, the shader pack loaded"
end_case

echo "$((4 - failed_cases)) passed, $failed_cases failed"
[ $failures -eq 0 ]
