#!/usr/bin/env bash
# The running game on a virtual X display (xvfb-run), with its default
# settings and the demo data: its window presents frames drawn by the
# Direct3D 11 layer's Vulkan back end. After a few seconds a screenshot of
# the display is taken (ImageMagick `import`); the game must then exit
# cleanly on SIGTERM, say which Vulkan device it drew on, and the screenshot
# must cover the display. With --indicator the game holds a load open
# (the test build's "--hold-loading") and the screenshot must also show the
# loading indicator (a 128-pixel square at (1024, 544) of a 1280 x 720 frame)
# brighter than the top-left corner, with the dark middle of the demo data's
# ring texture.
# Usage: screenshot_test.sh ZANDU DEMODATA [--indicator]
set -u
zandu=$1
demodata=$2
indicator=${3:-}
hold=
[ "$indicator" = --indicator ] && hold=--hold-loading
for tool in xvfb-run import convert; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$demodata" "$tmp/Data64" >/dev/null || { echo "FAIL: demodata failed"; exit 1; }
cat >"$tmp/run.sh" <<RUN
#!/usr/bin/env bash
cd "$tmp"
unset SDL_VIDEODRIVER
XDG_DATA_HOME="$tmp/user" "$zandu" $hold >"$tmp/out.txt" 2>"$tmp/err.txt" &
pid=\$!
sleep 5
import -window root "$tmp/shot.png"
kill -TERM \$pid
wait \$pid
echo \$? >"$tmp/rc"
RUN
chmod +x "$tmp/run.sh"
timeout 120 xvfb-run -a -s "-screen 0 1280x720x24" "$tmp/run.sh"
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
rc=$(cat "$tmp/rc" 2>/dev/null)
[ "$rc" = 0 ] || fail "exit code ${rc:-none}"
if grep -qE "Sanitizer|runtime error:" "$tmp/err.txt"; then
  fail "sanitizer report"
  cat "$tmp/err.txt"
fi
grep -q "^d3d11: drawing on .* (Vulkan)$" "$tmp/err.txt" || fail "the game did not draw on a Vulkan device: $(head -3 "$tmp/err.txt")"
[ -f "$tmp/shot.png" ] || fail "no screenshot"
if [ -f "$tmp/shot.png" ]; then
  size=$(convert "$tmp/shot.png" -format "%w %h" info:)
  [ "$size" = "1280 720" ] || fail "screenshot of $size"
  # Mean brightness (0..1) of the indicator's square and of a corner.
  inside=$(convert "$tmp/shot.png" -crop 96x96+1040+560 -format "%[fx:mean]" info:)
  corner=$(convert "$tmp/shot.png" -crop 64x64+0+0 -format "%[fx:mean]" info:)
  middle=$(convert "$tmp/shot.png" -crop 16x16+1080+600 -format "%[fx:mean]" info:)
  echo "indicator square $inside, its middle $middle, corner $corner"
  if [ "$indicator" = --indicator ]; then
    awk -v a="$inside" -v b="$corner" 'BEGIN { exit !(a > b + 0.05) }' || fail "no loading indicator on screen"
    awk -v a="$inside" -v m="$middle" 'BEGIN { exit !(m < a - 0.2) }' || fail "the indicator is not textured"
  fi
fi
[ $failures -eq 0 ] && echo "screenshot test passed"
[ $failures -eq 0 ]
