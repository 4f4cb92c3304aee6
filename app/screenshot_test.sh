#!/usr/bin/env bash
# The running game on a virtual X display (xvfb-run), with its default
# settings and the demo data: its window presents frames drawn by the
# Direct3D 11 layer's Vulkan back end. After a few seconds a screenshot of
# the display is taken (ImageMagick `import`); the game must then exit
# cleanly on SIGTERM, say which Vulkan device it drew on, and the screenshot
# must cover the display. The mode adds pixel checks:
#   --indicator  the game holds a load open (the test build's
#                "--hold-loading"): the loading indicator (a 128-pixel square
#                at (1024, 544) of a 1280 x 720 frame) is brighter than the
#                top-left corner, with the dark middle of the demo data's ring
#                texture;
#   --demo       the demo scene ("--demo-scene") with its 3D stage: the sky
#                dome over the whole frame (blue at the top, lighter towards
#                the horizon) with its textured clouds, sun and moon and the
#                sun's lens flare, its model in front of the sky with the demo
#                character further back on its left, and over them
#                the demo window's frame with the demo texture's corner and
#                edge texels and the demo line's glyphs in text colour 4
#                with its prompt glyph, and above it the demo talk window's
#                first page (held open, "--hold-talk") in the talk line's
#                colour on the speech balloon's body inside its outline
#                (screenshot_pixels.py demo); the water beyond the ground
#                in its own colour near and fogged further away;
#   --pause      the game paused ("--pause"): four screenshots half a second
#                apart show the pause panel's texels in its rectangle with a
#                pulsing alpha (screenshot_pixels.py pause);
#   --agreement  a first start (no agreement flag): the end-user agreement
#                window with its panel, title, body, help line and scroll
#                thumb where its layout puts them (screenshot_pixels.py
#                agreement);
#   --movie      the demo movie ("--demo-movie demo") held half a second in
#                ("--hold-movie" pauses the game there): its frame's pattern
#                in the picture program's colours in the top-left corner,
#                where the full-size movie textures put its small picture
#                (screenshot_pixels.py movie);
#   --battle     the demo battle ("--demo-battle"): from its first fighting
#                frame a burst of screenshots a fifth of a second apart (the
#                fight lasts some two seconds); one of them shows the units'
#                bodies, the demo model at a person's height, in the band of
#                rows where they stand: the checker's orange and blue texels
#                on the left, where the party's unit stands, and on the right,
#                where its target stands;
#   --fieldmap   a new game on the demo map ("--new-game"): the text plate of
#                its gadget placements' program with the font text on it
#                (screenshot_pixels.py fieldmap);
#   --boot       a first start through the boot's logos ("--confirm-every
#                45" answers the questions, accepts the agreement and
#                chooses New Game on the title's menu): a logo, the consent,
#                the title and the first map, kept for review
#                (SCREENSHOT_KEEP, else ./boot-screenshots) and checked only
#                for their size and the game's clean exit.
#   --playthrough  a first start played on the pad by app/playthrough.input
#                (its title's wait lengthened to some seconds, so that a
#                shot lands in it): a burst of screenshots from the first
#                logo to the save, each placed between the game's log lines
#                seen before and after it; one shot of each of six moments
#                (the title, the field, the shopkeeper's talk window, the
#                battle with its gauges, its result and the camp menu) must
#                show what only that screen draws (screenshot_pixels.py
#                playthrough). The six are kept in any case (SCREENSHOT_KEEP,
#                else ./playthrough-screenshots), with the burst and the log
#                when the check fails.
# Usage: screenshot_test.sh ZANDU DEMODATA [--indicator|--demo|--pause|--agreement|--movie|--battle|--fieldmap|--boot|--playthrough]
set -u
zandu=$1
demodata=$2
mode=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
args=
shots=1
ready=  # a line of the game's log after which the screenshots are due
settle=2  # seconds after that line
interval=0.5  # seconds between the screenshots
first=6  # seconds before looking for the line
case "$mode" in
  --indicator) args="--hold-loading --accept-agreement" ;;
  --demo) args="--demo-scene --accept-agreement --hold-talk 1000000" ready="^zandu: demo window .* entered$" ;;
  --pause) args="--pause --accept-agreement" shots=4 ready="^zandu: pause: panel drawn$" ;;
  --agreement) args="" ready="^zandu: title: end-user agreement shown$" settle=4 ;;
  --movie) args="--demo-movie demo --hold-movie --accept-agreement" ready="^zandu: demo movie: held at " ;;
  # The line the first fighting frame logs; the burst starts at once.
  --battle) args="--demo-battle --accept-agreement" shots=15 interval=0.2 settle=0 first=0
    ready="^zandu: battle: unit 9002 model " ;;
  --fieldmap) args="--accept-agreement --new-game" ready="^zandu: npc: symbol 1 placed (DEMO_WOLF)$" settle=3 ;;
  # Each shot waits for its own line (boot_lines, below).
  --boot) args="--confirm-every 45" shots=4 first=0 ;;
  # The burst runs until the save (play_shots, below).
  --playthrough) shots=6 first=0 limit=560 ;;
  "") args=--accept-agreement ;;
  *) echo "usage: screenshot_test.sh ZANDU DEMODATA [--indicator|--demo|--pause|--agreement|--movie|--battle|--fieldmap|--boot|--playthrough]"; exit 2 ;;
esac
. "$here/../testsupport/require.sh"
kw_require_command xvfb-run "xvfb-run (xvfb)"
kw_require_command import "ImageMagick's import (imagemagick)"
kw_require_command convert "ImageMagick's convert (imagemagick)"
python=/usr/bin/python3
if [ -n "$mode" ] && [ "$mode" != --indicator ]; then
  "$python" -c "import numpy" 2>/dev/null || kw_missing "numpy for $python (python3-numpy)"
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$demodata" "$tmp/Data64" >/dev/null || { echo "FAIL: demodata failed"; exit 1; }
skip=--skip-logos
[ "$mode" = --boot ] && skip=
if [ "$mode" = --playthrough ]; then
  skip=
  script=$tmp/playthrough.input
  args="--input-script $script"
  # The play-through's keys on the pad, as the end-to-end check plays it.
  fresh_user() {
    local settings="$tmp/user/KOTEMI RUVAL Entertainment/Zandu of Quorvane"
    rm -rf "$tmp/user" "$tmp/burst" "$tmp/index.txt"
    mkdir -p "$settings"
    printf '[PlayerSettings]\r\nPlayer1 = 2\r\nPlayer2 = 1\r\n' >"$settings/ZanduOfQuorvaneKeys.ini"
  }
  fresh_user
  # The title waits ten frames before New Game: too short for a shot of a
  # display drawn through lavapipe. Three seconds there change no later step
  # (every later line counts from a moment of its own).
  sed 's/^10@title hold 2 a$/180@title hold 2 a/' "$here/playthrough.input" >"$script"
  grep -q "^180@title hold 2 a$" "$script" || { echo "FAIL: app/playthrough.input has no '10@title hold 2 a' line to lengthen"; exit 1; }
fi
# The boot's moments, from one burst of screenshots a quarter of a second
# apart: the fullest (the largest spread of its pixels) while the logos run,
# while the agreement is up (until the confirm aid accepts it) and while
# the title idles (its script's menu, until the aid's press chooses New
# Game); then the first map two seconds after its program ended.
cat >"$tmp/boot.sh" <<'BOOT'
boot_wait() { for _ in $(seq 1 900); do grep -q "$1" "$tmp/err.txt" && return 0; sleep 0.1; done; return 1; }
fullest() {
  local best= most=-1 b f
  for f in "$@"; do
    b=$(convert "$f" -format "%[fx:standard_deviation]" info:)
    awk -v a="$b" -v c="$most" 'BEGIN { exit !(a > c) }' && best=$f most=$b
  done
  [ -z "$best" ] || cp "$best" "$tmp/shot$shot.png"
}
seen() { grep -q "$1" "$tmp/err.txt" && echo 1 || echo 0; }
boot_shots() {
  local n=0 logos=() consent=() title=()
  boot_wait "^zandu: boot: logo pictures loaded"
  while [ $n -lt 600 ] && [ "$(seen "^zandu: game flow start")" = 0 ]; do
    n=$((n + 1))
    local over shown accepted idle
    over=$(seen "^zandu: boot: logos over$")
    shown=$(seen "^zandu: title: end-user agreement shown$")
    accepted=$(seen "^zandu: title: end-user agreement accepted$")
    idle=$(seen "^zandu: title: idle on ")
    import -window root "$tmp/burst$n.png"
    [ "$over" = 0 ] && logos+=("$tmp/burst$n.png")
    [ "$shown$accepted" = 10 ] && consent+=("$tmp/burst$n.png")
    [ "$idle" = 1 ] && title+=("$tmp/burst$n.png")
    sleep 0.25
  done
  shot=1 fullest "${logos[@]}"
  shot=2 fullest "${consent[@]}"
  shot=3 fullest "${title[@]}"
  boot_wait "^zandu: npc: symbol 1 placed (DEMO_WOLF)$" && sleep 2
  import -window root "$tmp/shot4.png"
}
BOOT
# The play-through's burst: screenshots one after another while one of the
# six moments may be on screen, each listed with the count of the log's lines
# before and after it was taken (index.txt), which places it between two
# moments. The shots cost the machine's time: the walks on the field are
# shot only once a second, and none between the moments (the walks go to
# their points however slow the frames). (moment prints fast, slow or none
# from the log.)
cat >"$tmp/play.sh" <<'PLAY'
moment() {
  awk '
    BEGIN { split("title: idle on |fast|select window 100: answer|none;" \
                  "npc: symbol 1 placed|slow|input script: frame [0-9]+: anchor window:open |none;" \
                  "item window: closed$|none|input script: frame [0-9]+: anchor window:open |fast;" \
                  "input script: frame [0-9]+: anchor scene:3:open |none|input script: frame [0-9]+: anchor battle:fighting |fast;" \
                  "battle: flow k11$|none|input script: frame [0-9]+: anchor scene:2:open |fast;" \
                  "input script: frame [0-9]+: anchor scene:2:closed |none|^$|none", steps, ";")
            n = 1; split(steps[n], s, "|"); mode = "none" }
    { line = substr($0, 8) }
    n <= 6 && line ~ s[1] && state == 0 { mode = s[2]; state = 1; next }
    n <= 6 && state == 1 && line ~ s[3] { mode = s[4]; n++; state = 0; split(steps[n], s, "|") }
    END { print mode }' "$tmp/err.txt"
}
# Whether the log grew in the last 40 seconds and the game runs: a game
# that logs nothing for that long has stopped on its way (a walk that gives
# up closes the game).
lines=0 grew=0
going() {
  local count
  count=$(wc -l <"$tmp/err.txt")
  [ "$count" = "$lines" ] || { lines=$count; grew=$SECONDS; }
  [ $SECONDS -lt $((grew + 40)) ] && kill -0 $pid 2>/dev/null
}
play_shots() {
  local n=0 before after now last=-10
  mkdir -p "$tmp/burst"
  while [ $n -lt 2000 ] && [ $SECONDS -lt 500 ] && going &&
    ! grep -q "^zandu: input script: frame [0-9]*: anchor scene:2:closed " "$tmp/err.txt"; do
    now=$(moment)
    if [ "$now" = none ] || { [ "$now" = slow ] && [ $SECONDS -lt $((last + 1)) ]; }; then
      sleep 0.1
      continue
    fi
    n=$((n + 1))
    last=$SECONDS
    before=$(wc -l <"$tmp/err.txt")
    import -window root -quality 10 "$tmp/burst/$n.png"  # the fastest compression
    after=$(wc -l <"$tmp/err.txt")
    echo "$n $before $after" >>"$tmp/index.txt"
  done
  # Then on to the save, unshot.
  while [ $SECONDS -lt 500 ] && going && ! grep -q "^zandu: save screen: slot 0 saved$" "$tmp/err.txt"; do
    sleep 0.1
  done
}
PLAY
cat >"$tmp/run.sh" <<RUN
#!/usr/bin/env bash
cd "$tmp"
tmp="$tmp"
unset SDL_VIDEODRIVER
XDG_DATA_HOME="$tmp/user" "$zandu" $skip $args >"$tmp/out.txt" 2>"$tmp/err.txt" &
pid=\$!
sleep $first
# On a loaded machine start-up takes longer: wait for the line (at most a
# minute more), then a few seconds for the frames after it to reach the window
# (and the agreement's body to be revealed).
if [ -n "$ready" ]; then
  for _ in \$(seq 1 600); do grep -q "$ready" "$tmp/err.txt" && break; sleep 0.1; done
  sleep $settle
fi
# Drawn through lavapipe on a busy machine, the first frame can reach the
# window seconds later still: wait (at most a minute) until the display is
# no longer black, then as long again for the frames after it. (The battle's
# burst does not wait: its fight is short, and its frames are dark.)
if [ "$mode" = --boot ]; then
  . "$tmp/boot.sh"
  boot_shots
elif [ "$mode" = --playthrough ]; then
  . "$tmp/play.sh"
  play_shots
elif [ "$mode" != --battle ]; then
  for _ in \$(seq 1 60); do
    import -window root "$tmp/probe.png"
    [ "\$(convert "$tmp/probe.png" -format "%[fx:maxima.intensity > 0]" info:)" = 1 ] && break
    sleep 1
  done
  sleep $settle
fi
[ "$mode" = --boot ] || [ "$mode" = --playthrough ] || for i in \$(seq 1 $shots); do
  [ \$i = 1 ] || sleep $interval
  import -window root "$tmp/shot\$i.png"
done
kill -TERM \$pid
wait \$pid
echo \$? >"$tmp/rc"
RUN
chmod +x "$tmp/run.sh"
timeout ${limit:-150} xvfb-run -a -s "-screen 0 1280x720x24" "$tmp/run.sh"
# A machine without a Vulkan device: the game says so as it draws headless.
headless=$(grep -m1 -E "^d3d11: drawing headless \(no Vulkan (driver|1\.3 device)" "$tmp/err.txt" 2>/dev/null)
[ -z "$headless" ] || { echo "$headless"; kw_missing "a Vulkan device (lavapipe: mesa-vulkan-drivers)"; }
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
# The six moments' shots, picked from the burst by the log lines around
# each; the pixel checks follow below, with the others'.
if [ "$mode" = --playthrough ]; then
  "$python" "$here/screenshot_pixels.py" playthrough "$tmp/err.txt" "$tmp/index.txt" "$tmp" >"$tmp/pixels.txt" 2>&1
  pixels=$?
  cat "$tmp/pixels.txt"
  grep -q "^zandu: save screen: slot 0 saved$" "$tmp/err.txt" ||
    fail "the play-through did not reach the save: $(grep -E "anchor|walk of line .* gave up" "$tmp/err.txt" | tail -1)"
fi
rc=$(cat "$tmp/rc" 2>/dev/null)
[ "$rc" = 0 ] || fail "exit code ${rc:-none}"
if grep -qE "Sanitizer|runtime error:" "$tmp/err.txt"; then
  fail "sanitizer report"
  cat "$tmp/err.txt"
fi
grep -q "^d3d11: drawing on .* (Vulkan)$" "$tmp/err.txt" || fail "the game did not draw on a Vulkan device: $(head -3 "$tmp/err.txt")"
all=()
for i in $(seq 1 $shots); do
  shot=$tmp/shot$i.png
  [ -f "$shot" ] || { fail "no screenshot $i"; continue; }
  size=$(convert "$shot" -format "%w %h" info:)
  [ "$size" = "1280 720" ] || fail "screenshot $i of $size"
  all+=("$shot")
done
if [ -f "$tmp/shot1.png" ] && [ "$mode" = --indicator ]; then
  # Mean brightness (0..1) of the indicator's square and of a corner.
  inside=$(convert "$tmp/shot1.png" -crop 96x96+1040+560 -format "%[fx:mean]" info:)
  corner=$(convert "$tmp/shot1.png" -crop 64x64+0+0 -format "%[fx:mean]" info:)
  middle=$(convert "$tmp/shot1.png" -crop 16x16+1080+600 -format "%[fx:mean]" info:)
  echo "indicator square $inside, its middle $middle, corner $corner"
  # The square's mean brightness against the corner's, both on the black
  # clear of the same shot: the indicator's two rows add the ring's texels
  # at alphas of at least 0.47 and 0.2 (they pulse above those), so any
  # renderer that draws them leaves the square some tenths brighter than
  # the corner; 0.05 only says that something was drawn there, and holds
  # however a renderer filters or rounds the texels.
  awk -v a="$inside" -v b="$corner" 'BEGIN { exit !(a > b + 0.05) }' || fail "no loading indicator on screen"
  # The indicator fades and turns: a ring whose middle is dark whatever its
  # brightness at the moment of the shot (an untextured square is as bright
  # in its middle as over the whole). The measure is a ratio within one
  # shot: the pulse scales the middle and the whole alike, and the middle's
  # texels are black in the ring texture, so the figure does not depend on
  # the alpha at the moment of the shot or on the renderer's filtering,
  # which blurs only the ring's edge, far from the middle's 16 pixels.
  awk -v a="$inside" -v m="$middle" 'BEGIN { exit !(m < a * 0.5) }' || fail "the indicator is not textured"
fi
if [ ${#all[@]} = "$shots" ] && [ "$mode" = --battle ]; then
  # The units' bodies: the party's people in their tunics' strong reds,
  # blues and greens, and the enemy's grey fur (or a slime's bright green),
  # lit over the dark stage and the olive ground, whose colours are none of
  # these, nor is the warm sky's. The fighting shot looks across from the
  # party's unit, near the left edge, to its target, near the right edge,
  # both standing in rows 200 to 500 (above the status panels' green);
  # bodies drawn too small or out of the view leave those regions without
  # the colours, and a washed-out flash has no cloth colours at all.
  "$python" - "${all[@]}" <<'PY' || fail "no shot shows the units' bodies where they stand (above)"
import subprocess
import sys

import numpy as np

def load(path):
    raw = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
    return np.frombuffer(raw, np.uint8).reshape(720, 1280, 3).astype(float)

def colours(region):
    r, g, b = region[..., 0], region[..., 1], region[..., 2]
    cloth = ((r > 100) & (r - g > 60) & (r - b > 60)) | ((b > 100) & (b - r > 60)) | ((g - r > 40) & (g - b > 40))
    fur = ((r > 100) & (abs(r - g) < 12) & (abs(g - b) < 12)) | ((g - r > 60) & (g - b > 40))
    return int(cloth.sum()), int(fur.sum())

found = []
for path in sys.argv[1:]:
    img = load(path)
    (cloth, _), (_, fur) = colours(img[200:500, 60:400]), colours(img[200:500, 880:1280])
    print("%s: left cloth %d, right fur %d" % (path.rsplit("/", 1)[-1], cloth, fur))
    # Some hundreds of pixels on each side: a body some 90 to 180 pixels
    # tall shows thousands, a body of a pixel or two none.
    if cloth >= 200 and fur >= 200:
        found.append(path)
sys.exit(0 if found else 1)
PY
elif [ "$mode" = --playthrough ]; then
  [ "$pixels" = 0 ] || fail "pixel checks (above)"
elif [ ${#all[@]} = "$shots" ] && [ -n "$mode" ] && [ "$mode" != --indicator ] && [ "$mode" != --boot ]; then
  "$python" "$here/screenshot_pixels.py" "${mode#--}" "${all[@]}" || fail "pixel checks (above)"
fi
# SCREENSHOT_KEEP=FOLDER keeps the screenshots there (to look at them); the
# boot's are kept in any case, named after what they show.
if [ "$mode" = --boot ]; then
  keep=${SCREENSHOT_KEEP:-$PWD/boot-screenshots}
  mkdir -p "$keep"
  for pair in 1:logo 2:agreement 3:title 4:first-map; do
    [ -f "$tmp/shot${pair%%:*}.png" ] && cp "$tmp/shot${pair%%:*}.png" "$keep/boot-${pair#*:}.png"
  done
  echo "screenshots kept in $keep"
elif [ "$mode" = --playthrough ]; then
  # The six in any case; a failing run adds its burst, index and log.
  keep=${SCREENSHOT_KEEP:-$PWD/playthrough-screenshots}
  rm -rf "$keep"
  mkdir -p "$keep"
  for pair in 1:title 2:field 3:talk 4:battle 5:result 6:camp; do
    [ -f "$tmp/shot${pair%%:*}.png" ] && cp "$tmp/shot${pair%%:*}.png" "$keep/playthrough-${pair#*:}.png"
  done
  if [ $failures -ne 0 ]; then
    cp -r "$tmp/burst" "$keep/burst" 2>/dev/null
    cp "$tmp/index.txt" "$tmp/err.txt" "$tmp/pixels.txt" "$keep/" 2>/dev/null
  fi
  echo "screenshots kept in $keep"
elif [ -n "${SCREENSHOT_KEEP:-}" ]; then
  cp "$tmp"/shot*.png "$SCREENSHOT_KEEP"/ 2>/dev/null && echo "screenshots kept in $SCREENSHOT_KEEP"
fi
[ $failures -eq 0 ] && echo "screenshot test passed"
[ $failures -eq 0 ]
