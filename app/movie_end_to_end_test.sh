#!/usr/bin/env bash
# End-to-end run of the game's movie road, headless, on demo data:
#   1. "--demo-movie demo" plays "movie/demo.dat" (12 pictures of the movie
#      writer's frame-numbered pattern at 12 fps) through the movie event:
#      the draw log shows the full-screen quad (a plain strip of 4 corners)
#      on the movie's Y, U and V planes (1920 x 1080, 960 x 540, 960 x 540)
#      whose first bytes follow the pattern (Y = 8 f, U = 128 + 4 f,
#      V = 128 - 4 f for picture f, black 16/128/128 before the first),
#      pictures advancing and reaching the last; the movie ends by itself,
#      after which no movie quad is drawn, and the game runs on;
#   2. "--demo-movie missing": a movie that does not open shows only black
#      planes, ends, and the game runs on.
# Usage: movie_end_to_end_test.sh ZANDU DEMODATA
set -u
zandu=$1
demodata=$2
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
tmp=$(mktemp -d)
trap '[ -n "${KEEP_TMP:-}" ] || rm -rf "$tmp"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# run NAME: runs the game on the demo data until it logs $wait_for (at most
# 90 s), then one more second, stops it with SIGTERM and checks a clean
# exit; further arguments go to the game.
run() {
  local name=$1
  shift
  local settings="$tmp/user-$name/KOTEMI RUVAL Entertainment/Zandu of Quorvane"
  mkdir -p "$settings"
  printf 'vsync=1\r\nresX=800\r\nresY=600\r\nwindowMode=0\r\nantialiasing=0\r\nshadow=0\r\ndrawDist=1\r\nanisotropic=0\r\nlod=1\r\n' \
    >"$settings/settings.ini"
  (cd "$tmp/demo" && XDG_DATA_HOME="$tmp/user-$name" exec "$zandu" "$@" >"$tmp/$name.out" 2>"$tmp/$name.err") &
  local pid=$!
  local w=0
  while ! grep -q "$wait_for" "$tmp/$name.err" && [ $w -lt 900 ] && kill -0 "$pid" 2>/dev/null; do
    sleep 0.1
    w=$((w + 1))
  done
  sleep 1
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
}

# The movie quads of a draw log, one line per draw: "Y U V" first bytes.
movie_planes() {
  sed -n 's/^frame [0-9]* draw [0-9]* plain count 4 .* topology 5 .* tex0 2d 1920x1080 byte0 \([0-9]*\) tex1 2d 960x540 byte0 \([0-9]*\) tex2 2d 960x540 byte0 \([0-9]*\)$/\1 \2 \3/p' "$1"
}

mkdir -p "$tmp/demo"
"$demodata" "$tmp/demo/Data64" >/dev/null || fail "demodata failed"

# 1. The demo movie.
wait_for="^zandu: demo movie: ended$"
run movie --demo-movie demo --draw-log 1 100000 "$tmp/movie.txt"
grep -q "^zandu: demo movie: demo started$" "$tmp/movie.err" || fail "movie: the demo movie was not started"
grep -q "^zandu: demo movie: ended$" "$tmp/movie.err" || fail "movie: the demo movie did not end"
steps=$(sed -n 's/^zandu: work steps \([0-9]*\)$/\1/p' "$tmp/movie.err")
[ -n "$steps" ] && [ "$steps" -ge 60 ] || fail "movie: ${steps:-no} work steps (expected the game to run on)"
if [ -f "$tmp/movie.txt" ]; then
  movie_planes "$tmp/movie.txt" >"$tmp/movie.planes"
  quads=$(wc -l <"$tmp/movie.planes")
  [ "$quads" -ge 12 ] || fail "movie: $quads movie quads drawn (expected one a frame for about a second)"
  # Every quad shows black or one picture of the pattern; pictures never go
  # back, and they reach the last (11).
  verdict=$(awk '
    $1 == 16 && $2 == 128 && $3 == 128 { if (last >= 0) bad = bad " black after picture " last; next }
    {
      f = $1 / 8
      if ($1 % 8 != 0 || $2 != 128 + 4 * f || $3 != 128 - 4 * f) { bad = bad " planes " $1 "/" $2 "/" $3; next }
      if (f < last) bad = bad " picture " f " after " last
      if (f != last) seen++
      last = f
    }
    BEGIN { last = -1 }
    END { printf "%s|%d|%d\n", bad, seen, last }' "$tmp/movie.planes")
  IFS='|' read -r bad seen last <<<"$verdict"
  [ -z "$bad" ] || fail "movie: planes off the pattern:$bad"
  [ "$seen" -ge 6 ] || fail "movie: $seen pictures shown (expected the pictures to advance)"
  [ "$last" = 11 ] || fail "movie: the last picture shown is $last (expected 11)"
  # After the end no movie quad is drawn: the last logged frame has none.
  last_frame=$(sed -n 's/^frame \([0-9]*\) draw .*/\1/p' "$tmp/movie.txt" | tail -n 1)
  grep -q "^frame $last_frame draw .* tex0 2d 1920x1080 byte0 " "$tmp/movie.txt" &&
    fail "movie: frame $last_frame still draws the movie after its end"
else
  fail "movie: no draw log"
fi

# 2. A movie that is not there.
wait_for="^zandu: demo movie: ended$"
run missing --demo-movie missing --draw-log 1 100000 "$tmp/missing.txt"
grep -q "^zandu: demo movie: ended$" "$tmp/missing.err" || fail "missing: the missing movie did not end"
steps=$(sed -n 's/^zandu: work steps \([0-9]*\)$/\1/p' "$tmp/missing.err")
[ -n "$steps" ] && [ "$steps" -ge 10 ] || fail "missing: ${steps:-no} work steps (expected the game to run on)"
if [ -f "$tmp/missing.txt" ]; then
  movie_planes "$tmp/missing.txt" | grep -qv "^16 128 128$" && fail "missing: a movie quad not black"
else
  fail "missing: no draw log"
fi

[ $failures -eq 0 ] && echo "movie end to end: passed"
[ $failures -eq 0 ]
