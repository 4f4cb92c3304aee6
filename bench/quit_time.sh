#!/usr/bin/env bash
# The time from SIGTERM to the game's exit at moments of its start-up: the
# game runs headless on a fresh demo data folder and gets SIGTERM a given
# delay after it was started (0 ms falls in the system start-up, the later
# ones in the device start-up, the boot logos and the game-data start-up);
# `wait` gives the exit. Per delay: the median and the worst of the rounds in
# milliseconds, and where the start-up stopped (the game's quit line).
# Goal: under 1 s at any moment on an idle machine.
# Usage: bench/quit_time.sh GAME DEMODATA [ROUNDS]
set -u
game=$(realpath "$1")
demodata=$2
rounds=${3:-5}
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$demodata" "$tmp/Data64" >/dev/null || { echo "demodata failed"; exit 1; }
printf '%-9s %9s %9s  %s\n' "delay ms" "median ms" "worst ms" "stopped"
for delay in 0 25 50 100 200 400 800 1600 3200 6400; do
  times=()
  where=
  for ((r = 0; r < rounds; ++r)); do
    rm -rf "$tmp/user"
    (cd "$tmp" && XDG_DATA_HOME="$tmp/user" exec "$game" >/dev/null 2>"$tmp/err") &
    pid=$!
    sleep "$(printf '%d.%03d' $((delay / 1000)) $((delay % 1000)))"
    start=$EPOCHREALTIME
    kill -TERM "$pid" 2>/dev/null
    wait "$pid"
    end=$EPOCHREALTIME
    times+=("$(python3 -c "print(round(($end - $start) * 1000))")")
    where=$(sed -n 's/^zandu: quit requested\(: \| during \)//p' "$tmp/err" | head -n 1)
  done
  sorted=($(printf '%s\n' "${times[@]}" | sort -n))
  printf '%-9s %9s %9s  %s\n' "$delay" "${sorted[$((rounds / 2))]}" "${sorted[$((rounds - 1))]}" "${where:-(after the start-up)}"
done
