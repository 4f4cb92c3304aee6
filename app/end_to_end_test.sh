#!/usr/bin/env bash
# End-to-end run of the game executable, headless:
#   1. against a demo data folder: ~3 s, then SIGTERM; exit code 0, no
#      sanitizer report, work steps advancing and every present reaching
#      the swap chain (progress, not a rate: a busy machine runs fewer),
#      the input layer's ten devices built and closed and its task run;
#   2. without any data folder: one line saying where the game looked and
#      how to get data, exit status 1; 3. with damaged archives: the game
#      still starts and shuts down cleanly;
#   4. a settings file that is a link to /dev/zero, beside the temporary
#      file of a save cut short, and 5. a settings file asking for
#      30000 x 15000: the game starts with valid settings and ends cleanly;
#   6. SIGTERM while the game starts (at its first line, as the device
#      start-up begins, and raised by the test aid inside the shader
#      translations and two loads): the step running stops at its next
#      cancel point and no later step starts;
#   7. the save-image aid: the new-game image read by the Python reader,
#      loaded and written back byte-identical, a damaged one refused;
#   8. damaged motion files: the game starts and stops cleanly;
#   9. without the English dictionary and with a damaged glyph map of font
#      row 0: the fallback dictionary is read, the map refused once by name;
#  10. the demo scene with the draw log of frames 3..40 (the character's
#      gadget drawn at its arm bone, turning): before the main
#      pass the two light sets' shadow casters, blur passes and circles on
#      the small shadow target; in the full pass the mirror (stencil bit 16)
#      with its mirrored outline and receivers, the outline subtracting on
#      stencil bit 128, the two shadow receivers multiplying on the ground's
#      stencil bit 32, the models by the model
#      state, the sky's cloud layer and the demo character's passes; then
#      the water's surface (program 40100) and the colour fog (51010) in
#      the mirror and the main pass; then
#      the demo talk window's (held over the logged frames, "--hold-talk")
#      balloon body (two models, no tail: its script asks for none), its name and
#      its line growing to the whole line on the volume font texture (and, in
#      the work steps' log, one character every 2 steps as the demo's
#      message speed gives), then
#      the info window's 42-vertex system frame with its title, its body and
#      the body's prompt glyph on the prompt texture; as many presents as
#      frames drawn; and with the balloon body model
#      missing, the talk window goes without frame and the game runs on;
#  11. with a damaged "item/itemsort.dat": the item table is empty, the file
#      named once, and the game runs on; with a damaged battle data pack
#      (a skill record running past its member) the pack, the member, the
#      set and the offset are named once, the other members load, and the
#      game runs on; with a damaged menu layout (a sprite record's length
#      past the end of the file) the file is named once with its reason, the
#      manager is built without a layout, and the game runs on;
#  12. saving and loading through the access machine's test aids, a failed
#      save keeping the earlier file, the agreement and the pause panel; a
#      slot naming the demo map loaded into it, the leader walking there
#      with the stick;
#  13. a first start: the end-user agreement window's draws, and its
#      fallback text without the English document;
#  14. the demo movie (12 pictures of the movie writer's frame-numbered
#      pattern at 12 fps) played through the movie event: the draw log shows
#      the full-screen quad (a plain strip of 4 corners) on the Y, U and V
#      planes (1920 x 1080, 960 x 540, 960 x 540) whose first bytes follow
#      the pattern (Y = 8 f, U = 128 + 4 f, V = 128 - 4 f for picture f,
#      black 16/128/128 before the first), pictures advancing to the last;
#      the movie ends by itself and no movie quad is drawn after it; a
#      missing movie shows only black planes, ends, and the game runs on;
#  15. a first start's agreement and the demo conversation answered by the
#      confirm aid (see there);
#  16. the skit list: the demo's three skits indexed; a damaged
#      "chat/chat.dat" named once with its reason, no skit played, and the
#      game runs on; on the first map of a new game the notice offers a
#      demo skit, the skit aid starts it, it plays to its end, is marked
#      seen, runs its end routine and returns control (flags 11 and 21
#      clear);
#  17. the demo battle entered, run to its victory and left (see there);
#  18. a new game from the title into the demo map (its NPC pack read on
#      the way, its person and wolf symbol placed by its program), and from a first start's consent answered by the confirm
#      aid through the title's idle state, a damaged "map/maplist.dat" named once with no map
#      entered, and a damaged "npc/npc.dat" named once with the demo map
#      entered without people;
#  19. the demo map built from its map pack: its camera data's following
#      camera becomes the field camera, no pack or mesh refused, its gadget
#      placements shown (three lamps through one shared effect, a keyless
#      gadget turning its arm, a program's text plate and parts sprite); and a
#      damaged demo map pack named once with its reason while the game
#      runs on; the party leader walking the demo map under an input
#      script, followed by the camera, and paused by start (see there);
#  20. menu scenes opened by the test aid: the install screen drawn and
#      closed after its two input frames, the font test drawing its sample;
#  21. the input script aid: the font test closed by a scripted press of
#      the pad's B (Cancel) through the virtual controller, and a malformed
#      script refused with its file, line and reason before start-up and
#      the game running without it.
#  22. the poker demo script run by the --run-script aid: 100 coins given,
#      poker started and loaded, one hand played by an input script (bet 1,
#      stand pat, no double-up) and the game left, the states entered, the
#      coins (100 - 1 + the judged category's payout) and the result read
#      back exactly, flags 22 and 11 clear; with a damaged "mg/mg2.dat" the
#      pack named once and the game running on; the match script's one-hand
#      match reaching its coin target, result 1 and the coins restored;
#  23. the boot through its logos (the one case without --skip-logos): the
#      pictures loaded, the logo quads in the draw log (see there), the
#      no-save notice and the voice question answered by the confirm aid,
#      then the title;
#  24. the demo battle fled on the pad (app/battle_flee.input): the
#      leader's states, the battle menu's escape, the escape and its end
#      with result 2 (see there);
#  25. with a damaged "common/gdt.dat" the gadget list named once and the
#      demo scene running on;
#  26. the demo map's environment records chosen by the weather of a new
#      game and of a loaded slot (see there).
#  27. the save and load screens opened by the demo scripts SAVEMENU and
#      LOADMENU and played on the pad: slot 0 saved and loaded back; the
#      name entry opened by NAMEENTRY, a name typed on its grid and read
#      back by the script (see there).
#  28. the field events' script FIELDEVENTS: a party member's model on a
#      field character, a macro camera taking the view and giving it back,
#      a post-effect preset faded in, the site name shown and drawn, its
#      name's letter pieces appearing one by one (see there);
#  29. the shop opened by the demo script SHOP: one good bought (see there);
#  30. the camp menu opened by CAMPCOOK: a dish cooked, then a member moved
#      in the formation editor (see there);
#  31. the grade shop opened by GRADESHOP after the load screen: a bonus
#      bought from a cleared save's grade points and carried over (see
#      there);
#  32. the camp menu's status, arts and skill screens opened by the demo
#      script CAMPMENU and played on the pad, a title set; a damaged world
#      table refused once (see there);
#  33. the demo map's person talked to four times by NPCTALK as the map's
#      talk handler does it: its three lines in turn, the last again, each
#      drawn whole in its talk window; then on real A presses as the leader
#      steps up to it (see there);
#  34. the demo map's sign read: the leader loaded at the sign presses A,
#      the sign's line is drawn once in its window, which the confirm aid
#      closes (see there; case 39 walks there from a new game);
#  35. the configuration screen opened as scene 13 and played on the
#      keyboard: a new resolution in "settings.ini" and a new key in the
#      key-binding file (see there);
#  36. the library row's books opened by the demo script BOOKMENU and
#      played on the pad: the battle book's first page, the monster book's
#      jump to the item book, the ranking of board 4 in both ranges from the
#      board files in the run's user data folder (see there);
#  37. the demo map's wolf symbol meeting the leader who walks up the map:
#      it notices the leader by sight, chases it, and the touch starts the
#      battle of its encounter group (see there);
#  38. the item-information window opened by the demo script ITEMINFO on
#      the field of a new game: two pages, turned and wrapped by the pad's
#      right, closed by A (see there);
#  39. a new game chosen on the title's menu with A and the leader walked
#      with the stick to the demo map's sign, by an input script anchored on
#      the title idling, the map being ready and the window opening and
#      closing: the sign's line read in its window and the window closed
#      by the pad's A, once, no second one opening (see there).
#  40. the demo map's treasure box opened by A where a new game's leader
#      walks to it: the item and the money granted once; the trapped box
#      starting its battle (see there);
#  41. the demo map's search point searched by A where a new game's leader
#      walks to it: its drawn items granted on each use, then the point
#      spent and taken off the map (see there).
#  42. the demo map's save point: a new game, the leader walked to it, the
#      save screen opened by A there and slot 0 saved, one state line
#      logged that the file's blocks agree with (see there);
#  43. Continue on the title's menu with that save: the load screen, slot 0
#      loaded, the same state line logged, the leader walking from the saved
#      place (see there).
#  44. the town's people from a new game on the pad: the town's music, the
#      shopkeeper's shop label and shop with a sword bought, the card player's question
#      answered Yes, a hand of poker and the field back, then answered No
#      (see there).
#  45. the way to the path map and its battle: from a new game on the pad,
#      the leader walked through the demo map's south exit to the path map
#      (its own weather and music, a party of three), into the path's
#      symbol, the battle won, its result and growth, and back on the path
#      with the symbol gone and the path's music again (see there).
#  47. the play-through on the pad from a first start to a save at the save
#      point, then Continue and the load giving back the saved state (see
#      there).
#  48. the door: a new game's leader walked by DOORWALK's move_pos into a
#      healing save point, its first visit explained, then to the demo
#      map's door, whose sequence plays before the path map loads (see
#      there);
#  50. the demo map's offscreen model through the effect system's target
#      and its quad blended by the target's alpha, in the fieldmap case's
#      draw log (see there);
#  51. a damaged script (demodata --damage=script): one line naming the
#      file, the reason and the offset, and the game going on (see there);
#  52. damaged saves in the load screen beside case 42's save: both named
#      with their reasons, slot 0 loading, no file changed (see there);
#  53. the demo world loaded from a slot: its nine blocks, the navigation
#      picture, cells revealed on foot and vehicle 0 flown (see there);
#  54. the demo skit's movie in case 16's run: its movie, cue table and
#      voice, the quad from the second frame after Open, the pictures of
#      its cues in order, and the movie object released (see there).
#  55. the ladder: LADDERWALK's ladder with a bend in the north-west of
#      the demo map, mounted with A and climbed past its bend with the
#      stick (see there);
#  56. the drag block and the ring: DRAGRING's block pushed one length
#      north, then the ring thrown west into its target wall (see there).
#  57. onto the world map and back on foot: a new game's leader walked from
#      the demo map through the path map's way out east to the world map,
#      its blocks loaded, and by the world's way back onto the path again
#      (see there);
#  58. a rest on the world map: the rest item used from the camp menu's
#      item screen, the rest's fade out, recovery and fade in under the
#      control lock; a save on the world map while riding vehicle 0, its six
#      world blocks read back, and the load giving back vehicle 0, the cells
#      seen and the party's place (see there).
#  59. a skit met on the town map: a new game's leader walked on the pad
#      into the square east of the start where the demo skit VC004's
#      conditions hold; the notice offers it, Back (the skit button) starts
#      it, it plays to its end and control returns (see there).
#  60. the ship and the roaming gadgets: a run script sets the story
#      counter and the ship and changes map by the ship onto the demo
#      world's water; the ship's wakes start while it rides and sails and
#      stop when it halts, and both roaming gadgets walk their routes (see
#      there).
# Each run has its own user data folder: the demo and damaged runs read a
# display settings file (800 x 600 windowed, no multisampling) from it. The demo run presents every frame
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
cases=0
case_failed=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
  case_failed=1
}
# Counts the case just checked.
end_case() {
  cases=$((cases + 1))
  failed_cases=$((failed_cases + case_failed))
  case_failed=0
}

# run NAME FOLDER SECONDS: runs the game in FOLDER, stops it with SIGTERM
# SECONDS after its first work step (up to 120 s for that; with $in_startup
# set, SECONDS after it starts) and checks a clean exit; further arguments go
# to the game, after --skip-logos (the boot with no logos and no start-up
# question) unless $with_logos is set. Leaves the step count in $steps.
run() {
  local name=$1 dir=$2 seconds=$3
  shift 3
  mkdir -p "$tmp/user-$name"
  local skip=--skip-logos
  [ -n "${with_logos:-}" ] && skip=
  (cd "$dir" && XDG_DATA_HOME="$tmp/user-$name" exec "$zandu" $skip "$@" >"$tmp/$name.out" 2>"$tmp/$name.err") &
  local pid=$!
  local deadline=$((SECONDS + 120))
  while [ -z "${in_startup:-}" ] && ! grep -q "^zandu: work steps begun$" "$tmp/$name.err" &&
    kill -0 "$pid" 2>/dev/null && [ $SECONDS -lt $deadline ]; do
    sleep 0.02
  done
  sleep "$seconds"
  # With $wait_for set, up to 60 s more (or $wait_seconds) until the game logs that pattern
  # (not once it has ended).
  deadline=$((SECONDS + ${wait_seconds:-60}))
  while [ -n "${wait_for:-}" ] && ! grep -q "$wait_for" "$tmp/$name.err" && [ $SECONDS -lt $deadline ] &&
    kill -0 "$pid" 2>/dev/null; do
    sleep 0.02
  done
  # With $linger set, that many seconds more once the pattern came.
  [ -n "${wait_for:-}" ] && [ -n "${linger:-}" ] && sleep "$linger"
  # With $ends_itself set, the game may have ended by itself (a test aid's quit).
  kill -TERM "$pid" 2>/dev/null || [ -n "${ends_itself:-}" ] || fail "$name: the game ended before it was asked to"
  local waited=0
  while kill -0 "$pid" 2>/dev/null && [ $waited -lt 300 ]; do
    sleep 0.1
    waited=$((waited + 1))
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    fail "$name: no exit within 30 s of SIGTERM"
  fi
  # Tenths of a second from SIGTERM to the end.
  stop_tenths=$waited
  wait "$pid"
  local rc=$?
  [ $rc -eq 0 ] || fail "$name: exit code $rc"
  grep -q "hook not installed" "$tmp/$name.err" && fail "$name: a hook is missing"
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
# The Python checks below read the game's log through app/e2e_log.py.
export PYTHONPATH="$(cd "$(dirname "$0")" && pwd)${PYTHONPATH:+:$PYTHONPATH}"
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
wait_for="^zandu: title: end-user agreement shown$"
run demo "$tmp/demo" 3
wait_for=
grep -q "battle data refused" "$tmp/demo.err" && fail "demo: the demo battle data pack was refused: $(grep "battle data refused" "$tmp/demo.err")"
if [ -z "$steps" ] || [ "$steps" -lt 10 ]; then
  fail "demo: ${steps:-no} work steps in about 3 s (expected them to advance)"
fi
if [ -z "$presents" ] || [ "$presents" -lt 1 ] || [ "$presents" != "$swapped" ]; then
  fail "demo: ${presents:-no} presents, ${swapped:-no} reached the swap chain (expected the same, at least one)"
fi
grep -q "^zandu: data folder .*/Data64$" "$tmp/demo.err" || fail "demo: the data folder was not named"
grep -q "(CScript)Error" "$tmp/demo.out" && fail "demo: a script error: $(grep -m1 "(CScript)Error" "$tmp/demo.out")"
grep -q "^zandu: item table: 1024 rows$" "$tmp/demo.err" || fail "demo: the demo item table was not loaded"
grep -q "^zandu: menu background: " "$tmp/demo.err" &&
  fail "demo: the menu background was not loaded: $(grep -m1 "^zandu: menu background: " "$tmp/demo.err")"
grep -q "^zandu: recipe table: 6 records$" "$tmp/demo.err" || fail "demo: the demo recipes were not loaded"
grep -q "^zandu: settings: font row 6$" "$tmp/demo.err" || fail "demo: the settings did not select font row 6 for ENG"
grep -q "^zandu: DLC: 2 items$" "$tmp/demo.err" || fail "demo: the title did not scan the demo DLC folder"
drema_runs=$(sed -n 's/^zandu: drema task runs \([0-9]*\) programs 0$/\1/p' "$tmp/demo.err")
[ -n "$drema_runs" ] && [ "$drema_runs" -ge 1 ] || fail "demo: TaskWorkDrema did not run, or programs were left loaded"
grep -q "^zandu: settings: .*/settings.ini$" "$tmp/demo.err" || fail "demo: the settings file was not named"
# Game-data start-up loaded both motion files, and the eight character
# tasks ran in (nearly) every work step since they were made.
chara_line=$(sed -n 's/^zandu: motion definitions \([0-9]*\) scripts \([0-9]*\), chara task runs \([0-9]*\) of \([0-9]*\)$/\1 \2 \3 \4/p' "$tmp/demo.err")
read -r defines scripts chara_runs chara_steps <<<"${chara_line:-0 0 0 0}"
if [ "$defines" -lt 1 ] || [ "$scripts" -lt 1 ] || [ "$chara_runs" -lt 1 ] || [ $((chara_steps - chara_runs)) -gt 3 ]; then
  fail "demo: motion and character line '${chara_line}' (expected definitions and scripts, task runs within 3 of the steps)"
fi
# Game-data start-up loaded the four menu tables of menu.svo.
for table in "title table: menu/FameData.bin, 19" "world table: menu/WorldData.bin, 7" \
  "synopsis table: menu/SynopsisData.bin, 4" "battle-book table: menu/BattleBookData.bin, 68"; do
  grep -q "^zandu: $table records$" "$tmp/demo.err" || fail "demo: the start-up did not load '$table' records"
done
# Game-data start-up registered the nine party members' packs; registering
# a pack makes no character: the one character is the player, whom the
# change to the title's map makes.
grep -q "^zandu: party model packs 9 of 9, characters 1$" "$tmp/demo.err" ||
  fail "demo: '$(grep "^zandu: party model packs" "$tmp/demo.err")' (expected the nine party packs registered, the title map's player alone)"
# Game-data start-up started the window system: its two tasks ran in
# (nearly) every work step since, and the 29 window models and the window
# texture dictionary were loaded.
window_line=$(sed -n 's/^zandu: window system work \([0-9]*\) draw \([0-9]*\) of \([0-9]*\), resources \([0-9]*\) models \([0-9]*\) textures$/\1 \2 \3 \4 \5/p' "$tmp/demo.err")
read -r window_work window_draw window_steps window_models window_textures <<<"${window_line:-0 0 0 0 0}"
if [ "$window_models $window_textures" != "29 1" ] || [ "$window_work" -lt 1 ] ||
  [ $((window_steps - window_work)) -gt 3 ] || [ $((window_steps - window_draw)) -gt 3 ]; then
  fail "demo: window system line '${window_line}' (expected 29 models, 1 dictionary, both tasks within 3 of the steps)"
fi
grep -q "window resource not loaded" "$tmp/demo.err" && fail "demo: a window resource was not loaded"
# Game-data start-up created the menu manager: the 26 roots with the parts
# of the screens built so far (camp top menu, items, equipment, status,
# arts, skills, strategy, cooking, shop, grade shop, battle menu and its
# enemy data view, save card, name entry, configuration, sound theater,
# the library row's books and world map), the install root's backdrop,
# help bar and header, and the cursor; 164 record sets of the demo layout
# are applied (11 of them to the save card's and the name entry's parts,
# 12 to the battle menu's and the data view's). Then the scene manager and
# the menu sounds. System start-up ran the menu mode's first stage.
grep -q "^zandu: menu manager: 334 objects, 164 layout sets applied; scene manager, 24 menu sounds$" "$tmp/demo.err" ||
  fail "demo: menu manager line '$(grep "^zandu: menu manager" "$tmp/demo.err")' (expected 334 objects, 164 sets applied, 24 sounds)"
grep -q "^zandu: menu mode: update and draw tasks at priority 129$" "$tmp/demo.err" ||
  fail "demo: no menu mode line"
grep -qE "menu layout refused|menu cursor effect not loaded" "$tmp/demo.err" && fail "demo: a menu file was refused"
# The first start shows the end-user agreement, with the demo data's
# document and line files.
grep -q "^zandu: title: end-user agreement shown$" "$tmp/demo.err" || fail "demo: the agreement was not shown"
grep -qE "showing the fallback text|using the dictionary text" "$tmp/demo.err" &&
  fail "demo: the agreement window fell back on the dictionary text"
grep -q "^zandu: no display, running headless" "$tmp/demo.err" || fail "demo: headless mode was not told"
cmp -s "$tmp/settings.expected" "$(settings_dir demo)/settings.ini" || fail "demo: a valid settings file was rewritten"
grep -q "^zandu: shader pack loaded, system textures 8$" "$tmp/demo.err" ||
  fail "demo: the demo shader pack and the eight system textures (the skit notice's plate, the battle font and the navigation window's among them) were not loaded"
grep -q "^zandu: renderer start-up: feature renderers, system pack, custom screen textures, render worker$" "$tmp/demo.err" ||
  fail "demo: the renderer's start-up steps did not run in the device start-up's order"
grep -q "^zandu: system pack slots 137, ramp values 36, feature programs missing 0$" "$tmp/demo.err" ||
  fail "demo: the system pack did not fill every slot, or a feature program was missing"
# The menu start-up read the dictionary, the icon textures and font row 0.
grep -q "^zandu: string dictionary language/string_dic_ENG.so: 627 entries$" "$tmp/demo.err" ||
  fail "demo: the English dictionary and its entry count were not told"
[ "$(grep -c "^zandu: icon texture sim:/UI/.*\.txm loaded$" "$tmp/demo.err")" = 3 ] ||
  fail "demo: the three icon textures were not loaded"
grep -q "^zandu: font row 0 loaded" "$tmp/demo.err" || fail "demo: font row 0 was not loaded"
# Start-up opened the ten devices (no pads here), shutdown closed the
# mouse, and the input task ran in the work steps (not more often).
input_line=$(sed -n 's/^zandu: input devices \([0-9]*\), pads \([0-9]*\), mouse open \([0-9]*\), updates \([0-9]*\)$/\1 \2 \3 \4/p' "$tmp/demo.err")
read -r devices pads mouse_open updates <<<"${input_line:-x x x 0}"
[ "$devices $pads $mouse_open" = "10 0 0" ] || fail "demo: input devices line '${input_line}' (expected 10 devices, no pads, mouse closed)"
if [ "${updates:-0}" -lt 1 ] || { [ -n "$steps" ] && [ "$updates" -gt "$steps" ]; }; then
  fail "demo: ${updates:-no} input updates for ${steps:-?} work steps"
fi
echo "demo: input devices $devices, pads $pads, $updates input updates"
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

# Without a data folder the game says once where it looked and how to get
# data, and ends at once with status 1, before any window or start-up step.
(cd "$tmp/empty" && XDG_DATA_HOME="$tmp/user-missing" timeout -s KILL 120 "$zandu" >"$tmp/missing.out" 2>"$tmp/missing.err")
rc=$?
echo "missing: exit $rc"
[ $rc -eq 1 ] || fail "missing: exit code $rc (expected 1)"
[ "$(grep -c "^zandu: no game data: the folder $tmp/empty/Data64 is missing .*scripts/run makes the demo data" "$tmp/missing.err")" = 1 ] ||
  fail "missing: where it looked and how to get data not said once: $(head -c 400 "$tmp/missing.err")"
# The line comes first, and no start-up step runs (the test build's exit
# report follows it).
head -n 1 "$tmp/missing.err" | grep -q "^zandu: no game data: " && ! grep -q "^zandu: step " "$tmp/missing.err" ||
  fail "missing: the game did more than say it: $(head -n 5 "$tmp/missing.err")"
end_case

cp -r "$tmp/demo/Data64" "$tmp/damaged/Data64"
head -c 10 "$tmp/demo/Data64/common.svo" >"$tmp/damaged/Data64/common.svo"
printf 'FPS4\377\377\377\377garbage' >"$tmp/damaged/Data64/map.svo"
rm "$tmp/damaged/Data64/UI.svo"
head -c 10 "$tmp/demo/Data64/lib_data/syspack.dav" >"$tmp/damaged/Data64/lib_data/syspack.dav"
write_settings damaged
printf '[KEYBOARD_AND_MOUSE\nACTION_Confirm = 99999999999\n\377\376garbage\n[PlayerSettings]\nPlayer1 = -7\n' \
  >"$(keys_file damaged)"
run damaged "$tmp/damaged" 1
grep -q "^zandu: shader pack loaded, system textures 0$" "$tmp/damaged.err" ||
  fail "damaged: a damaged common archive should leave the system textures empty, the shader pack loaded"
grep -q "^zandu: system pack not loaded: " "$tmp/damaged.err" || fail "damaged: the damaged system pack was not told"
grep -q "^zandu: system pack slots 0, ramp values 0, " "$tmp/damaged.err" ||
  fail "damaged: a damaged system pack should leave its tables empty"
end_case

# A party member's pack missing: the game starts and stops cleanly with the
# other eight.
mkdir -p "$tmp/party"
"$demodata" "$tmp/party/Data64" --damage=party >/dev/null || fail "demodata --damage=party failed"
write_settings party
run party "$tmp/party" 3
grep -q "^zandu: party model packs 8 of 9, " "$tmp/party.err" || fail "party: expected eight party packs without TOR_C000"
end_case

# Damaged motion files: the game starts and stops cleanly without them.
mkdir -p "$tmp/motion"
"$demodata" "$tmp/motion/Data64" --damage=motion >/dev/null || fail "demodata --damage=motion failed"
write_settings motion
wait_for="(no motion scripts)" run motion "$tmp/motion" 1
grep -q "^zandu: motion definitions 0 scripts 0, " "$tmp/motion.err" || fail "motion: damaged motion files were not refused"
grep -q "motiondefines.dat: .*(no motion definitions)" "$tmp/motion.err" || fail "motion: the damaged definitions were not told"
end_case

# A process id that no longer runs, for the temporary file of a save cut short.
dead=$(sh -c 'echo $$')
mkdir -p "$(settings_dir devzero)"
ln -s /dev/zero "$(settings_dir devzero)/settings.ini"
stale="$(settings_dir devzero)/settings.ini.tmp.$dead.0"
echo "vsync=" >"$stale"
run devzero "$tmp/demo" 1
[ -f "$(settings_dir devzero)/settings.ini" ] && [ ! -L "$(settings_dir devzero)/settings.ini" ] &&
  [ "$(grep -c '=' "$(settings_dir devzero)/settings.ini")" = 9 ] ||
  fail "devzero: the link was not replaced by a settings file with the defaults"
[ -e "$stale" ] && fail "devzero: the stale temporary settings file is still there"
grep -q "^zandu: settings: .*not a regular file" "$tmp/devzero.err" || fail "devzero: the refused file was not told"
end_case

mkdir -p "$(settings_dir huge)"
printf 'vsync=1\r\nresX=30000\r\nresY=15000\r\nwindowMode=0\r\nantialiasing=0\r\n' >"$(settings_dir huge)/settings.ini"
run huge "$tmp/demo" 2
grep -q "^resX=30000" "$(settings_dir huge)/settings.ini" && fail "huge: 30000 x 15000 kept"
[ -n "$steps" ] && [ "$steps" -ge 1 ] || fail "huge: the game did not run"
end_case

# SIGTERM while the game starts. The long steps stop at their cancel points
# (each file of a load, each archive, each shader translation): the step
# running stops at its next point, named in one line, and no later step
# starts. check_quit NAME [STEP/WHERE/K] checks a run's log: a stop at a
# cancel point names the step that began last (with the test aid's quit, the
# point after the one it was raised at), a quit seen between steps names the
# step it kept from starting, and no start-up step begins after either.
# (How long the quit takes is a benchmark figure, bench/quit_time.sh, not a
# check.)
check_quit() {
  python3 - "$tmp/$1.err" "${2:-}" <<'PY'
import re, sys
lines = [l.rstrip("\n") for l in open(sys.argv[1], errors="replace")]
steps = [i for i, l in enumerate(lines) if l.startswith("zandu: step ")]
stops = [(i, m) for i, l in enumerate(lines) if (m := re.match(r"zandu: quit requested: (.*) stops at (.*) \(cancel point (\d+)\)$", l))]
befores = [(i, m) for i, l in enumerate(lines) if (m := re.match(r"zandu: quit requested during (?:game-data )?start-up, before (.*)$", l))]
assert len(stops) <= 1 and len(befores) <= 1, "the quit was told more than once"
assert stops or befores, "the start-up was not stopped"
at = min(i for i, _ in stops + befores)
later = [lines[i] for i in steps if i > at]
assert not later, "steps began after the quit: %s" % later
if stops:
    i, stop = stops[0]
    begun = [k for k in steps if k < i]
    assert begun, "the stop came before any step"
    step = lines[begun[-1]][len("zandu: step "):]
    assert stop[1] == step, "the stop names %s, the step running was %s" % (stop[1], step)
    told = "%s stops at %s (cancel point %s)" % (stop[1], stop[2], stop[3])
else:
    told = "before %s" % befores[0][1][1]
if sys.argv[2]:
    raised = [m for l in lines if (m := re.match(r"zandu: quit raised after cancel point (\d+) \((.*), (.*)\)$", l))]
    assert len(raised) == 1, "the quit was not raised once"
    assert [raised[0][2], raised[0][3]] == sys.argv[2].split("/")[:2], "raised in %s, %s" % (raised[0][2], raised[0][3])
    assert stops and int(stops[0][1][3]) == int(raised[0][1]) + 1, "raised after cancel point %s, then %s" % (raised[0][1], told)
print(told)
PY
}
# As soon as the game has logged its first line (its signal handling is in
# place before it logs anything), and as soon as the device start-up (the
# shader translations) begins.
for moment in "early:^zandu: " "device:^zandu: step RenderSystem::Init$"; do
  name=${moment%%:*}
  write_settings "$name"
  in_startup=1 wait_for="${moment#*:}" run "$name" "$tmp/demo" 0
  out=$(check_quit "$name" 2>&1) || fail "$name: the quit did not stop the start-up at its next cancel point: $out"
  echo "$name: $out"
  end_case
done
# The quit raised by the test aid while the piece of a given cancel point
# runs: the next point stops the step. Inside the shader translations, the
# files of the menus' start-up and the window system's resources (on the
# work thread, in the game-data start-up).
for at in "RenderSystem::Init/vertex shader translation/3" "MenuModeInit/file load/2" "InitWindowSystem/file load/4"; do
  name=quit-$(echo "${at%%/*}" | tr -c 'a-zA-Z0-9\n' '-')
  write_settings "$name"
  ends_itself=1 in_startup=1 wait_for="^zandu: quit requested" run "$name" "$tmp/demo" 0 --quit-in "$at"
  out=$(check_quit "$name" "$at" 2>&1) || fail "$name: the quit raised in $at did not stop at the next cancel point: $out"
  echo "$name: $out"
  end_case
done

kz5save=$(dirname "$0")/../game/save/testdata/kz5save.py
image=$tmp/new-game.img
wait_for="^zandu: save image \(written\|could not\)"
run saveimage "$tmp/demo" 1 --save-image "$image"
grep -q "^zandu: save image 838320 bytes, 26 blocks registered$" "$tmp/saveimage.err" || fail "saveimage: image size not logged"
python3 "$kz5save" list "$image" >"$tmp/blocks.txt" || fail "saveimage: the Python reader refused the image"
expected="Scenario FieldCamera FieldArea FieldCar Camp FIELD_SAVE STANDBYENEMY TreasureSaveData CUSTOM_DATA SoundTheater"
expected="$expected SavePoint MG2Poker SnowBoard PARTY_DATA $(echo PC_STATUS{1..9}) FieldGadget"
[ "$(head -n 24 "$tmp/blocks.txt" | cut -d' ' -f1 | tr '\n' ' ')" = "$expected " ] ||
  fail "saveimage: blocks not in image order"
grep -q "^leader 1$" "$tmp/blocks.txt" || fail "saveimage: PARTY_DATA without leader 1"
# The nine member blocks of a new game: id k, level 1, full HP and TP, the
# first title 1 + 50 (k - 1).
python3 "$kz5save" members "$image" >"$tmp/members.txt" || fail "saveimage: members not read"
[ "$(awk '$2 == substr($1, 10) && $3 == 1 && $4 == $6 && $4 > 0 && $5 == $7 && $8 == 1 + 50 * ($2 - 1)' "$tmp/members.txt" | wc -l)" = 9 ] ||
  fail "saveimage: the nine members are not at level 1 with full HP and TP"
cp "$image" "$tmp/first.img"
run saveimage2 "$tmp/demo" 1 --save-image "$image"
cmp -s "$image" "$tmp/first.img" || fail "saveimage2: the loaded image was not written back byte-identical"
head -c 1000 "$tmp/first.img" >"$image"
run saveimage3 "$tmp/demo" 1 --save-image "$image"
[ "$(grep -c "save image refused" "$tmp/saveimage3.err")" = 1 ] || fail "saveimage3: a damaged image not refused once"
python3 "$kz5save" samegame "$image" "$tmp/first.img" || fail "saveimage3: no new game after the damaged image"
wait_for=
end_case

write_settings scene
wait_for="^zandu: draw log: frames 3 to 40 recorded$"
run scene "$tmp/demo" 1 --demo-scene --accept-agreement --hold-talk 40 --draw-log 3 40 "$tmp/draws.txt"
wait_for=
grep -q "^zandu: demo talk: script/DEMOTALK.so runs$" "$tmp/scene.err" || fail "scene: the conversation script did not run"
grep -q "^zandu: demo talk: line voice prepared on voice channel 20$" "$tmp/scene.err" ||
  fail "scene: the line's voice was not prepared on the speaker's voice channel"
# The talk window, spoken by the demo character (person id 20), is held
# until frame 40 has been drawn: it closes (the
# title advances it on its own) only after its release; the info window
# waits for a press, which this run does not make.
python3 - "$tmp/scene.err" <<'PY' || fail "scene: the talk window was not held open over the logged frames"
import sys
lines = [l.rstrip("\n") for l in open(sys.argv[1], errors="replace")]
at = lambda text: next((i for i, l in enumerate(lines) if l == "zandu: " + text), None)
held, released, closed = at("demo talk: window 2147483647 held"), at("demo talk: window 2147483647 released"), at("demo window 2147483647 closed")
assert held is not None, "not held"
assert closed is None or (released is not None and closed > released > held), "held %s released %s closed %s" % (held, released, closed)
PY
grep -q "^zandu: demo info window [0-9]* closed$" "$tmp/scene.err" && fail "scene: the info window closed without a press"
grep -q "^zandu: demo scene: model loaded$" "$tmp/scene.err" || fail "scene: the demo model was not loaded"
# The demo character's gadget (its model row names "KK_DEMO_LAMP" on its
# arm bone): an effect object whose model, the demo model at a fifth of its
# size, is drawn at the bone in every logged frame, its root mesh at
# (-1.8, 0.4, 3.0) and its arm 0.2 from it (origins are logged to 0.1),
# turning with the character's arm and its own clip from frame to frame.
python3 - "$tmp/draws.txt" <<'PY' || fail "scene: the character's gadget at its bone"
import math, re, sys
draws, origins = {}, {}
for l in open(sys.argv[1], errors="replace"):
    l = l.rstrip("\n")
    m = re.match(r"frame (\d+) draw (\d+) indexed .* program 2000 set [0-9a-f]* tex0 2d 4x4$", l)
    if m:
        draws.setdefault(int(m[1]), []).append(int(m[2]))
        continue
    m = re.fullmatch(r"frame (\d+) place (\d+) origin \((.*)\)", l)
    if m:
        origins[(int(m[1]), int(m[2]))] = [float(v) for v in m[3].split(",")]
bone = [-1.8, 0.4, 3.0]
at_bone = lambda at: any(max(abs(a - b) for a, b in zip(o, bone)) <= 0.05 for o in at)
# The gadget's model is read by the file thread: it shows from the first or
# the second logged frame on, then in every frame.
frames = sorted(draws)
first = next((f for f in frames if at_bone([origins[(f, i)] for i in draws[f] if (f, i) in origins])), None)
assert first is not None and first <= frames[0] + 1, ("the gadget first drawn at the bone in frame", first)
arms = set()
for f in [f for f in frames if f >= first]:
    ds = draws[f]
    at = [origins[(f, i)] for i in ds if (f, i) in origins]
    assert at_bone(at), (f, "no draw at the bone")
    arm = [o for o in at if 0.05 < math.dist(o, bone) <= 0.3]
    assert arm, (f, "no arm beside the bone", at)
    arms.add(tuple(round(v, 2) for v in arm[0]))
assert len(draws) >= 30, "%d logged frames" % len(draws)
assert len(arms) >= 3, "the gadget's arm at %d places" % len(arms)
PY
grep -q "^zandu: demo window 2147483647 entered$" "$tmp/scene.err" || fail "scene: the demo talk window was not entered"
grep -q "^zandu: demo info window 2147483646 entered$" "$tmp/scene.err" || fail "scene: the demo info window was not entered"
grep -q "^zandu: demo scene: character DEMO_PC created$" "$tmp/scene.err" || fail "scene: the demo character was not created"
# The indexed draw counts of a logged frame.
frame_counts() { sed -n "s/^frame $1 draw [0-9]* indexed count \([0-9]*\) .*/\1/p" "$tmp/draws.txt" | tr '\n' ' '; }
# The state lines of a logged frame, without their frame and draw numbers.
frame_states() { sed -n "s/^frame $1 state [0-9]* //p" "$tmp/draws.txt"; }
if [ -f "$tmp/draws.txt" ]; then
  for f in 3 20 40; do
    # Before the main pass, the small shadow target (64 x 64) takes every
    # caster of the two light sets (program 1000, blended in by the blend
    # factor, stencil greater-than with the replace operation), then the
    # flush: two blur passes (program 57000) and the circle (30400, one
    # draw per used channel); all of it before the first draw on the screen.
    first_screen=$(frame_states $f | grep -vn "target 2d 64x64" | head -n 1 | cut -d: -f1)
    shadow=$(frame_states $f | head -n $((${first_screen:-1} - 1)) | sed -n 's/^program \([0-9]*\) target 2d 64x64 .*/\1/p' | uniq -c | awk '{print $2 ":" $1}' | tr '\n' ' ')
    [[ "$shadow" =~ ^1000:([0-9]+)\ (57000:[0-9]+\ )+30400:2\ $ ]] && [ "${BASH_REMATCH[1]}" -ge 4 ] ||
      fail "scene: frame $f shadow captures '$shadow' (expected the casters, the blur passes and two circles on the shadow target before the screen)"
    frame_states $f | grep -q "^program 1000 target 2d 64x64 stencil 1 func 5 ref [0-9]* read 255 write 255 pass 3 blend 1 op 1 src 14 dst 2$" ||
      fail "scene: frame $f has no caster blended by the blend factor under the stencil reference"
    # The full pass's feature stages in order: the mirror (its clear, 61000)
    # with the mirrored pass's outline (50100) and shadow receivers (62000
    # and 62001, one per light set), then the main pass's outline, shadow
    # receivers and projected light (64010).
    stages=$(frame_states $f | sed -n 's/^program \(61000\|50100\|6200[0-3]\|640[01]0\) .*/\1/p' | uniq | tr '\n' ' ')
    [ "$stages" = "61000 50100 62000 62001 50100 62000 62001 64010 " ] ||
      fail "scene: frame $f feature stages '$stages' (expected the mirror with its outline and receivers, then the outline, the receivers and the projection)"
    # The mirror marks its pixels with stencil bit 16 and clears them where
    # the test on bit 16 passes; the outline subtracts (reverse subtract,
    # one and one); the receivers multiply (zero, source colour) on the
    # ground's stencil bit 32.
    frame_states $f | grep -q "^program 1000 target 2d [0-9]*x[0-9]* stencil 1 func [0-9]* ref 16 read [0-9]* write 16 pass 3 " ||
      fail "scene: frame $f does not mark the mirror with stencil bit 16"
    frame_states $f | grep -q "^program 61000 target 2d [0-9]*x[0-9]* stencil 1 func 3 ref 16 read 16 " ||
      fail "scene: frame $f does not clear the mirror where stencil bit 16 is set"
    frame_states $f | grep -q "^program 50100 target 2d [0-9]*x[0-9]* stencil 1 func 3 ref 128 read 128 write [0-9]* pass [0-9]* blend 1 op 3 src 2 dst 2$" ||
      fail "scene: frame $f has no subtractive outline on stencil bit 128"
    frame_states $f | grep -q "^program 62000 target 2d [0-9]*x[0-9]* stencil 1 func 3 ref 32 read 32 write [0-9]* pass [0-9]* blend 1 op 1 src 1 dst 3$" ||
      fail "scene: frame $f has no multiplying shadow receiver on stencil bit 32"
    # The projected light adds its pattern (one, add, one) over the view.
    frame_states $f | grep -q "^program 64010 target 2d [0-9]*x[0-9]* .* blend 1 op 1 src 2 dst 2$" ||
      fail "scene: frame $f has no projected light added over the view"
    # After the main pass (the screen target s, the projection's) and on
    # the half-size post target h: the glow entry (its instance in its own
    # colours, program 2000, the screen's bright parts, 59000, and the blur,
    # 57000) added to the screen (54100, blended), then the post filter
    # entry (the screen copied in by 54100 and blurred) laid over the screen
    # by 58000.
    s=$(frame_states $f | sed -n 's/^program 64010 target 2d \([0-9]*x[0-9]*\) .*/\1/p' | head -n 1)
    h="$((${s%x*} / 2))x$((${s#*x} / 2))"
    post=$(frame_states $f | sed -n '/^program 64010 /,$p' |
      sed -n 's/^program \(2000\|54100\|5[5-9][0-9]00\) target 2d \([0-9]*x[0-9]*\) .* blend \([01]\) .*/\1:\2:\3/p' | uniq | tr '\n' ' ')
    [[ "$post" == "2000:$h:0 59000:$h:1 57000:$h:1 54100:$s:1 54100:$h:0 57000:$h:1 58000:$s:1 "* ]] ||
      fail "scene: frame $f post passes '$post' (expected the glow's model, bright pass and blur on the $h target added to the $s screen, then the post filter's copy and blur laid over it)"
    # Each of these passes covers the whole of its target.
    cut=$(awk -v f=$f '$2 == f && $3 == "draw" { for (i = 1; i < NF; i++) { if ($i == "viewport") vp[$4] = $(i + 1); if ($i == "program") pr[$4] = $(i + 1) } }
      $2 == f && $3 == "state" { for (i = 1; i < NF; i++) if ($i == "target") tg[$4] = $(i + 2) }
      END { for (d in pr) if (pr[d] ~ /^(59000|57000|54100|58000)$/ && vp[d] != tg[d]) print d }' "$tmp/draws.txt" | tr '\n' ' ')
    [ -z "$cut" ] || fail "scene: frame $f post draws $cut do not cover their target"
    # The character's draws are the render model manager's (programs 1000
    # and 3000) on its 4 x 4 palette: its quad (4), its face (3), its body
    # and its limbs (strips of solids, some hundreds of indices each), then
    # its blended shadow (a disc of 16 triangles: 64 indices, in the mirror
    # too).
    [ $f = 3 ] || chara=$(sed -n "s/^frame $f draw [0-9]* indexed count \([0-9]*\) .* blend \([01]\) depth 1 program \([13]000\) set [0-9a-f]* tex0 2d 4x4$/\3:\1:\2/p" "$tmp/draws.txt" | tr '\n' ' ')
    [ $f = 3 ] || [[ "$chara" =~ "3000:4:0 3000:3:0 3000:"[0-9]{3,}":0 3000:"[0-9]{2,}":0 3000:64:1 " ]] ||
      fail "scene: frame $f character draws '$chara' (expected its quad, face, body, limbs and blended shadow)"
    # The models are drawn by the model state (program 2000): the demo
    # model's quad, face and glow, twice, and the ground.
    grep -q "^frame $f draw [0-9]* indexed .* program 12100 " "$tmp/draws.txt" ||
      fail "scene: frame $f has no cloud layer draw"
    models=$(grep -c "^frame $f draw [0-9]* indexed .* program 2000 " "$tmp/draws.txt")
    [ "$models" -ge 7 ] || fail "scene: frame $f has $models model draws by program 2000 (expected at least 7)"
    # --- The water and the fog (app/demo_stage.cpp), in the mirror and in
    # the main pass: water 0's plain surface (program 40100) on its surface
    # model after the models, then the colour fog (51010: with the ramp
    # texture) blended by its alpha (source alpha, inverse source alpha)
    # after the shadow receivers and, in the main pass, the projected light;
    # the fog leaves the pixels of stencil bit 64 alone (read 64, equal 0).
    fog_water=$(frame_states $f | sed -n 's/^program \(40100\|6200[01]\|64010\|51010\) .*/\1/p' | uniq | tr '\n' ' ')
    [ "$fog_water" = "40100 62000 62001 51010 40100 62000 62001 64010 51010 " ] ||
      fail "scene: frame $f water and fog stages '$fog_water' (expected the water, the receivers and the fog in the mirror, then the water, the receivers, the projection and the fog)"
    frame_states $f | grep -q "^program 51010 target 2d [0-9]*x[0-9]* stencil 1 func 3 ref 0 read 64 write 0 pass [0-9]* blend 1 op 1 src 5 dst 6$" ||
      fail "scene: frame $f has no colour fog blended by its alpha outside stencil bit 64"
    grep -q "^frame $f draw [0-9]* indexed .* program 40100 " "$tmp/draws.txt" ||
      fail "scene: frame $f draws no water surface model"
  done
  # From frame 20: the model, the character's face and quad, the cloud
  # layer, the character's second pass and the particles, the balloon's two
  # body models (a strip of 4 each), the name "Guide" (5 glyphs, 30 indices) and
  # the line's glyphs with their ruby, ..., the info frame (42), its body
  # panel (14) and tiled background (52, as info_window_ex sizes it), its title "Notice" (36), its body
  # in colour 4 (29 glyphs, 174) and the confirm prompt's glyph (6) on the
  # 16 x 16 prompt texture. The
  # character's draws are the render model manager's (programs 1000 and
  # 3000) on the demo texture, its glow blended.
  line=()
  for f in 20 40; do
    counts=$(frame_counts $f)
    [[ "$counts" =~ " 4 4 30 "([0-9]+)" ".*"42 14 52 36 174 6 "$ ]] ||
      fail "scene: frame $f indexed draws '$counts' (expected after the 3D stage two balloon models, the name, the line, the info window and its prompt glyph)"
    line+=("${BASH_REMATCH[1]:-0}")
    grep -q "^frame $f draw [0-9]* indexed count ${BASH_REMATCH[1]:-x} .* tex0 volume 1024x1024x[0-9]*$" "$tmp/draws.txt" ||
      fail "scene: frame $f has no line glyph batch on the volume font texture"
    sed -n "s/^frame $f draw [0-9]* indexed count \([0-9]*\) .* tex0 \(.*\)$/\1 \2/p" "$tmp/draws.txt" | tail -n 1 |
      grep -qx "6 2d 1024x1024" || fail "scene: frame $f draws its last batch, the prompt glyph, not on the 1024 x 1024 key glyph texture"
  done
  # The line's batch after the name only grows over the logged frames, up
  # to the whole line (156 indices) at frame 40. (The work thread runs on
  # while the draw thread draws the 3D stage, so how far the reveal has got
  # at a given drawn frame depends on the machine: on a busy one it is done
  # before the first logged frame.)
  previous=0
  shrank=
  for f in $(seq 3 40); do
    if [[ "$(frame_counts $f)" =~ " 30 "([0-9]+)" " ]]; then
      [ "${BASH_REMATCH[1]}" -lt "$previous" ] && shrank="$f"
      previous=${BASH_REMATCH[1]}
    fi
  done
  [ -z "$shrank" ] && [ "${line[1]}" = 156 ] ||
    fail "scene: the talk line's batch shrank at frame ${shrank:-none} or is not the whole line at frame 40 (${line[1]} indices)"
  # The reveal frame by frame, from the work steps' log (the hold's test
  # aid): the first character shows as the balloon opens; once it has
  # opened, at the demo's message speed (2, the configuration's default), one
  # character every 2 work steps, the ruby's 6 glyphs with the 7th
  # character ("Welcome"), so the whole line's 26 glyphs (20 characters)
  # show 36 steps after the second character.
  reveal=$(python3 - "$tmp/scene.err" <<'PY'
import re, sys
seen = [(int(m[2]), int(m[1])) for l in open(sys.argv[1], errors="replace")
        if (m := re.match(r"zandu: demo talk: line glyphs (\d+) at work step (\d+)$", l))]
speed, characters, ruby_after, ruby = 2, 20, 7, 6
want = [(speed * (k - 1), k + 1 + (ruby if k + 1 >= ruby_after else 0)) for k in range(1, characters)]
# The first page's reveal: up to the next page (the count falls).
page = [e for i, e in enumerate(seen) if all(seen[j][1] < seen[j + 1][1] for j in range(i))]
got = [(s - page[1][0], g) for s, g in page[1:]] if len(page) > 1 else []
print("1@%d " % (page[0][0] - page[1][0]) if len(page) > 1 else "", end="")
print(" ".join("%d@%d" % (g, s) for s, g in got))
sys.exit(0 if page and page[0][1] == 1 and got == want else 1)
PY
  ) || fail "scene: the talk line's reveal (glyphs@step from the second character) '$reveal' (expected one character every 2 steps, the whole line's 26 glyphs at step 36)"
  grep -q "^frame [12] " "$tmp/draws.txt" && fail "scene: frames before 3 logged"
  grep -q "^frame 41 " "$tmp/draws.txt" && fail "scene: frames after 40 logged"
  tally=$(sed -n 's/^frames drawn \([0-9]*\) presents \([0-9]*\)$/\1 \2/p' "$tmp/draws.txt")
  read -r drawn presented <<<"${tally:-x y}"
  [ "$drawn" = "$presented" ] && [ "$drawn" -ge 4 ] ||
    fail "scene: frames drawn ${drawn}, presents ${presented} (expected equal, at least 4)"
else
  fail "scene: no draw log written"
fi
end_case

mkdir -p "$tmp/text"
cp -r "$tmp/demo/Data64" "$tmp/text/Data64"
rm "$tmp/text/Data64/language/string_dic_ENG.so"
printf 'VFNT\0\0\0\0\377\377\0\0' >"$tmp/text/Data64/UI/FontTex00.vfn"
head -c 32 /dev/zero >>"$tmp/text/Data64/UI/FontTex00.vfn"
write_settings text
wait_for="^zandu: string dictionary sim:"
run text "$tmp/text" 2
wait_for=
grep -q "^zandu: string dictionary sim:/string/string_dic.so: 627 entries$" "$tmp/text.err" ||
  fail "text: the fallback dictionary was not read"
[ "$(grep -c "^zandu: glyph map UI/FontTex00.vfn: glyph count does not fit the file at offset 8$" "$tmp/text.err")" = 1 ] ||
  fail "text: the damaged glyph map was not named once with its reason"
[ -n "$steps" ] && [ "$steps" -ge 1 ] || fail "text: the game did not run on"
end_case

# A window resource file missing: named once, the game runs on.
mkdir -p "$tmp/window"
cp -r "$tmp/demo/Data64" "$tmp/window/Data64"
rm "$tmp/window/Data64/UI/EB03.dat"
write_settings window
wait_for="^zandu: window resource not loaded: sim:/UI/EB03.dat"
run window "$tmp/window" 2
wait_for=
[ "$(grep -c "^zandu: window resource not loaded: sim:/UI/EB03.dat" "$tmp/window.err")" = 1 ] ||
  fail "window: the missing window model was not named once"
[ "$(grep -c "window resource not loaded" "$tmp/window.err")" = 1 ] || fail "window: other window resources failed"
[ -n "$steps" ] && [ "$steps" -ge 1 ] || fail "window: the game did not run on"
end_case

# The talk balloon's body model missing: named once, the talk window goes
# without frame, its texts still drawn, and the game runs on.
mkdir -p "$tmp/balloon"
cp -r "$tmp/demo/Data64" "$tmp/balloon/Data64"
rm "$tmp/balloon/Data64/UI/WindowFukidashi00.dat"
write_settings balloon
wait_for="^zandu: draw log: frames 30 to 30 recorded$"
run balloon "$tmp/balloon" 1 --demo-scene --accept-agreement --hold-talk 30 --draw-log 30 30 "$tmp/balloon-draws.txt"
wait_for=
[ "$(grep -c "^zandu: window resource not loaded: sim:/UI/WindowFukidashi00.dat" "$tmp/balloon.err")" = 1 ] ||
  fail "balloon: the missing balloon model was not named once"
counts=$(sed -n "s/^frame 30 draw [0-9]* indexed count \([0-9]*\) .*/\1/p" "$tmp/balloon-draws.txt" | tr '\n' ' ')
[[ "$counts" =~ " 4 30 "[0-9]+" " ]] && [[ ! "$counts" =~ " 4 4 30 " ]] ||
  fail "balloon: frame 30 indexed draws '$counts' (expected after the 3D stage one balloon model left, then the name)"
[ -n "$steps" ] && [ "$steps" -ge 1 ] || fail "balloon: the game did not run on"
end_case

# 13. A first start (no agreement flag): the draw log finds the end-user
# agreement window in its draw order: its system frame (42 indices), the
# body panel's list bar (14) and tiled background on the window textures,
# the title "End-user agreement (demo)" (25 glyphs), the body's lines and
# the help line on the font texture, the help line's prompt glyphs on the
# prompt texture, then the scroll thumb's quad.
write_settings agreement
# The title shows the agreement once its map is up, a number of frames that
# depends on the machine: the draw log covers frames 30 to 2000, the game
# runs 3 s more once the agreement is shown, and the last frame drawn is
# the one checked.
wait_for="^zandu: title: end-user agreement shown$"
linger=3
run agreement "$tmp/demo" 1 --draw-log 30 2000 "$tmp/agreement-draws.txt"
wait_for=
linger=
grep -q "^zandu: title: end-user agreement shown$" "$tmp/agreement.err" || fail "agreement: the agreement was not shown"
last_frame=$(sed -n "s/^frame \([0-9]*\) draw .*/\1/p" "$tmp/agreement-draws.txt" 2>/dev/null | tail -1)
draw_of() { sed -n "s/^frame $last_frame draw [0-9]* indexed count \([0-9]*\) .* tex0 \(.*\)$/\1:\2/p" "$tmp/agreement-draws.txt" | sed -n "$1p"; }
counts=$(sed -n "s/^frame $last_frame draw [0-9]* indexed count \([0-9]*\) .*/\1/p" "$tmp/agreement-draws.txt" 2>/dev/null | tr '\n' ' ')
if [[ "$counts" =~ ^"42 14 "[0-9]+" 150 "([0-9]+)" "([0-9]+)" "[0-9]+" 4 "$ ]]; then
  body=${BASH_REMATCH[1]}
  [ "$body" -ge 1800 ] && [ $((body % 6)) = 0 ] || fail "agreement: a body batch of $body indices (expected lines of glyphs)"
  for n in 1 2 3 8; do [[ "$(draw_of $n)" == *":2d 128x128" ]] || fail "agreement: draw $n ($(draw_of $n)) not on a window texture"; done
  for n in 4 5 6; do [[ "$(draw_of $n)" == *":volume 1024x1024x"* ]] || fail "agreement: text batch $n ($(draw_of $n)) not on the font texture"; done
  [[ "$(draw_of 7)" == *":2d 1024x1024" ]] || fail "agreement: the prompt glyphs ($(draw_of 7)) not on the key glyph texture"
else
  fail "agreement: frame ${last_frame:-none} indexed draws '$counts' (expected the frame, the body panel, the tiled background, title, body and help, the prompt glyphs and the thumb)"
fi
# Without the English agreement document: named once with its reason, and
# the window shows the dictionary's fallback text.
mkdir -p "$tmp/eula"
cp -r "$tmp/demo/Data64" "$tmp/eula/Data64"
rm "$tmp/eula/Data64/language/EULA/EULA_ENG.txt"
write_settings eula
wait_for="showing the fallback text$"
run eula "$tmp/eula" 1
wait_for=
[ "$(grep -c "^zandu: title: sim:/language/EULA/EULA_ENG.txt: no such file at offset 0, showing the fallback text$" "$tmp/eula.err")" = 1 ] ||
  fail "eula: the missing document was not named once with the fallback text shown"
end_case

mkdir -p "$tmp/items"
"$demodata" "$tmp/items/Data64" --damage=itemsort >/dev/null || fail "demodata --damage=itemsort failed"
write_settings items
wait_for="^zandu: save image"
run items "$tmp/items" 1
wait_for=
[ "$(grep -c "^zandu: item table refused: item/itemsort.dat: row count past the end of the file at offset 0$" "$tmp/items.err")" = 1 ] ||
  fail "items: the damaged sort file was not named once with its reason"
grep -q "^zandu: item table: 1 rows$" "$tmp/items.err" || fail "items: the item table is not empty"
[ -n "$steps" ] && [ "$steps" -ge 1 ] || fail "items: the game did not run on"
end_case

# A menu layout whose first sprite record claims more than the file holds:
# named once with its reason, no set applied, and the game runs on.
mkdir -p "$tmp/menupos"
"$demodata" "$tmp/menupos/Data64" --damage=menupos >/dev/null || fail "demodata --damage=menupos failed"
write_settings menupos
wait_for="^zandu: menu manager: "
run menupos "$tmp/menupos" 1
wait_for=
[ "$(grep -c "menu layout refused" "$tmp/menupos.err")" = 1 ] &&
  grep -q "^zandu: menu layout refused: sim:/UI/MenuPos.bin: sprite record runs past the end of the file at offset 1728$" \
    "$tmp/menupos.err" || fail "menupos: the damaged layout was not named once with its reason"
grep -q "^zandu: menu manager: 334 objects, 0 layout sets applied; scene manager, 24 menu sounds$" "$tmp/menupos.err" ||
  fail "menupos: '$(grep "^zandu: menu manager" "$tmp/menupos.err")' (expected the manager built without a layout)"
[ -n "$steps" ] && [ "$steps" -ge 1 ] || fail "menupos: the game did not run on"
end_case

mkdir -p "$tmp/btlpack"
"$demodata" "$tmp/btlpack/Data64" --damage=btlpack >/dev/null || fail "demodata --damage=btlpack failed"
write_settings btlpack
# Game-data start-up runs after the boot logos: wait for the battle system's step.
wait_for="^zandu: step BTL::LoadBtlSystemBgData$"
run btlpack "$tmp/btlpack" 1
wait_for=
[ "$(grep -c "^zandu: battle data refused: " "$tmp/btlpack.err")" = 1 ] ||
  fail "btlpack: the damaged pack was not named exactly once"
grep -q '^zandu: battle data refused: btl/BTL_PACK.dat member 10 (SK) set "ALL": record runs past the end of its set at offset 84$' \
  "$tmp/btlpack.err" || fail "btlpack: the file, member, set and offset were not named"
[ -n "$steps" ] && [ "$steps" -ge 1 ] || fail "btlpack: the game did not run on"
end_case

[ "$(grep -c "^zandu: skit list: 4 records, 4 labels$" "$tmp/demo.err")" = 1 ] ||
  fail "demo: the demo skit list was not indexed once"
mkdir -p "$tmp/chatlist"
"$demodata" "$tmp/chatlist/Data64" --damage=chatlist >/dev/null || fail "demodata --damage=chatlist failed"
write_settings chatlist
# A new game on the first map with the skit button held: nothing to offer.
wait_for="^zandu: npc: symbol 1 placed (DEMO_WOLF)$" linger=1
run chatlist "$tmp/chatlist" 1 --accept-agreement --new-game --start-skit-at 1
wait_for= linger=
[ "$(grep -c "^zandu: skit list refused: " "$tmp/chatlist.err")" = 1 ] ||
  fail "chatlist: the damaged skit list was not named exactly once"
grep -q "^zandu: skit list refused: chat/chat.dat: condition sets outside their table at offset 96$" \
  "$tmp/chatlist.err" || fail "chatlist: the file, the reason and the offset were not named"
grep -q "^zandu: skit .*: boot" "$tmp/chatlist.err" && fail "chatlist: a skit was played"
grep -q "^zandu: skit offer" "$tmp/chatlist.err" && fail "chatlist: a skit was offered"
grep -q "^zandu: npc: symbol 1 placed (DEMO_WOLF)$" "$tmp/chatlist.err" || fail "chatlist: the game did not reach the first map"
[ -n "$steps" ] && [ "$steps" -ge 1 ] || fail "chatlist: the game did not run on"
end_case

# A demo skit played on the first map of a new game: the notice offers
# VC001 (kind 3, the highest priority of the three), the aid holds the skit
# button from the first frame until a skit starts, the frame clock plays to
# its end, the seen flag is set, the end routine runs, the player stops with
# flags 11 and 21 clear, and the refreshed offer moves on to VC003 (kind 2).
# A skit pauses while the game window has no focus: an input script without
# events gives the window the focus, as a player's window has it.
mkdir -p "$tmp/skitplay"
cp -r "$tmp/demo/Data64" "$tmp/skitplay/Data64"
write_settings skitplay
printf '# The window focus only.\n' >"$tmp/focus.input"
# Case 54 reads the same run: it waits for the skit movie's release.
wait_for="^zandu: skit movie: object and target released"
linger=0.5
run skitplay "$tmp/skitplay" 1 --accept-agreement --new-game --start-skit-at 1 --input-script "$tmp/focus.input" \
  --draw-log 1 100000 "$tmp/skitplay-draws.txt"
wait_for=
linger=
python3 - "$tmp/skitplay.err" <<'PY' || fail "skitplay: the demo skit was not offered, played and ended as expected"
import sys
lines = [l.rstrip("\n")[len("zandu: "):] for l in open(sys.argv[1], errors="replace") if l.startswith("zandu: skit")]
print("skitplay: " + "; ".join(lines))
assert lines.count("skit list: 4 records, 4 labels") == 1, "the list was not indexed once"
# One skit played, the offered one, from its boot to its stop.
played = [l for l in lines if l.startswith("skit VC")]
assert played == ["skit VC001: boot (flags 0x30)", "skit VC001: seen flag 1 set", "skit VC001: end routine",
                  "skit VC001: stopped"], "played %s" % played
boot, stop = lines.index(played[0]), lines.index(played[-1])
offers = [l for l in lines[:boot] if l.startswith("skit offer")]
assert offers and offers[-1] == "skit offer: VC001", "offered before the boot: %s" % offers
# The refreshed offer without the seen skit, then control back.
after = [l for l in lines[stop + 1:] if l.startswith(("skit offer", "skit aid"))]
assert after[:2] == ["skit offer: VC003", "skit aid: skit over, flag 11 0, flag 21 0"], "after the stop: %s" % after
PY
end_case

# 54. The demo skit's movie in case 16's run: VC001's movie and cue table
# open (48 frames at 24 fps, three cues, a target of four thirds of the
# render size); the voice starts with wave 0 ("VC001_JP.hca") at 0 ms; the
# movie reaches its last frame before the skit stops, and the movie object
# and its target are released after the stop. In the draw log the frame
# after Open renders the movie into its target without the full-screen
# quad, and every later frame of the movie draws the quad on the target's
# texture; the pictures rendered follow the cues: the demo's colours of
# cues 0, 1 and 2 in that order (the advance is capped, so no picture is
# skipped); the quads end soon after the movie's last picture.
python3 - "$tmp/skitplay.err" "$tmp/skitplay-draws.txt" <<'PY' || fail "skitmovie: the demo skit's movie did not play as expected"
import re, sys
log = [l.rstrip("\n")[len("zandu: "):] for l in open(sys.argv[1], errors="replace") if l.startswith("zandu: skit")]
def at(pattern):
    found = [i for i, l in enumerate(log) if re.fullmatch(pattern, l)]
    assert len(found) == 1, "%r logged %d times" % (pattern, len(found))
    return found[0]
opened = at(r"skit movie data64\\chat_swf\\VC001\.swf: opened, 48 frames at 24 fps, 3 cues, target (\d+) x (\d+)")
width, height = re.fullmatch(r".* target (\d+) x (\d+)", log[opened]).groups()
voice = at(r"skit voice VC001_JP\.hca: wave 0 started at 0 ms")
last = at(r"skit movie VC001: last frame 47 reached")
stopped = at(r"skit VC001: stopped")
released = at(r"skit movie: object and target released")
assert opened < voice < last < stopped < released, "order %s" % [opened, voice, last, stopped, released]
print("skitmovie: target %sx%s" % (width, height))
quads, pictures = set(), {}
for l in open(sys.argv[2]):
    m = re.match(r"frame (\d+) draw \d+ .* tex0 2d %sx%s$" % (width, height), l)
    if m:
        quads.add(int(m.group(1)))
    m = re.fullmatch(r"frame (\d+) picture \d+ ([0-9a-f]{8})", l.rstrip("\n"))
    if m:
        pictures[int(m.group(1))] = m.group(2)
assert pictures, "no picture rendered into the movie's target"
frames = sorted(pictures)
first = frames[0]
assert first not in quads, "the frame after Open drew the quad"
missing = [f for f in frames[1:] if f not in quads]
assert not missing, "movie frames without the quad: %s" % missing[:10]
runs = []
for f in frames:
    if not runs or runs[-1][0] != pictures[f]:
        runs.append([pictures[f], 0])
    runs[-1][1] += 1
want = ["281ec8ff", "287896ff", "28d264ff"]
assert [r[0] for r in runs] == want, "pictures %s" % runs
assert max(quads) < max(frames) + 120, "quads long after the movie: %d, %d" % (max(quads), max(frames))
print("skitmovie: %d frames rendered from frame %d, pictures %s, quads to frame %d" % (len(frames), first, runs, max(quads)))
PY
end_case


# 12. The save and load menus' access machine through its test aids: a first
# run shows the agreement and saves to slot 0 (an 838872-byte file in the
# remote folder that the Python reader accepts); a second run answers the
# agreement, lists slot 0 as valid, loads it and logs the play time; a third
# with the remote storage's rename failing logs the save as failed and
# leaves the file unchanged; a fourth no longer shows the agreement; paused,
# the pause panel is drawn.
kwsave=$(dirname "$0")/../game/save/testdata/kwsavefile.py
remote() { echo "$(settings_dir "$1")/remote"; }
write_settings card
wait_for="^zandu: memory card: save slot 0 \(succeeded\|failed\)"
run card "$tmp/demo" 1 --memory-card save:0
grep -q "^zandu: title: end-user agreement shown$" "$tmp/card.err" || fail "card: the agreement was not shown on the first start"
grep -q "^zandu: memory card: save slot 0 succeeded$" "$tmp/card.err" || fail "card: the save did not succeed"
save0="$(remote card)/KWSaveData0_00"
[ "$(stat -c %s "$save0" 2>/dev/null)" = 838872 ] || fail "card: no 838872-byte save file in the remote folder"
python3 "$kwsave" check "$save0" || fail "card: the Python reader refused the save file"
cp "$save0" "$tmp/save0.first"
# The later runs go on with the user data of the one before.
cp -r "$tmp/user-card" "$tmp/user-card2"
# The start-up program runs a few frames after the load is logged: the run
# ends once it has.
wait_for="^zandu: end script startup$"
run card2 "$tmp/demo" 1 --memory-card load:0 --accept-agreement
wait_for=
grep -q "^zandu: title: end-user agreement accepted$" "$tmp/card2.err" || fail "card2: the agreement was not answered"
python3 -c "import configparser,sys; c=configparser.ConfigParser(); c.read(sys.argv[1]); sys.exit(c['PlayerSettings']['EULAPPaccepted'] != 'on')" \
  "$(keys_file card2)" || fail "card2: the agreement flag is not 'on' for configparser"
grep -q "^zandu: memory card: slot 0 valid$" "$tmp/card2.err" || fail "card2: slot 0 not listed as valid"
grep -q "^zandu: memory card: loaded play time [0-9]* frames$" "$tmp/card2.err" || fail "card2: the load was not logged"
grep -q "^zandu: game flow start (mode 1)" "$tmp/card2.err" || fail "card2: the game flow did not restart after the load"
grep -q "^zandu: end script startup$" "$tmp/card2.err" || fail "card2: the loaded game's start-up program did not run"
# A slot whose "Scenario" block names the demo map (the first save with the
# map name at byte 64 of the block rewritten): loaded, the start-up program
# changes to the saved map, whose program places its people.
# demo_map_slot SAVE OUT [WEATHER]: the save file SAVE with its "Scenario"
# block naming the demo map (at byte 64) with the place its origin (bytes 4
# to 19: x, y, z and heading; the save was made on the title's map) and,
# when given, the weather (at byte 96), written to OUT. With $demo_place
# set ("X Z"), the place is that point of the ground, heading 0.
demo_map_slot() {
  python3 - "$kz5save" "$@" <<'PY'
import os, struct, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(sys.argv[1])))
import kz5save
data = open(sys.argv[2], "rb").read()
head, image = data[:552], data[552:]
_, blocks = kz5save.read(image)
out = []
for name, b in blocks:
    if name == "Scenario":
        b = bytearray(b)
        b[4:20] = bytes(16)
        if os.environ.get("demo_place"):
            x, z = (float(v) for v in os.environ["demo_place"].split())
            b[4:20] = struct.pack("<4f", x, 0.0, z, 0.0)
        b[64:96] = b"dmap00".ljust(32, b"\0")
        if len(sys.argv) > 4:
            b[96:256] = sys.argv[4].encode().ljust(160, b"\0")
        b = bytes(b)
    out.append((name, b))
new = kz5save.write(out)
assert len(new) == len(image), (len(new), len(image))
open(sys.argv[3], "wb").write(kz5save.seal(head + new))
PY
}
# demo_map_user NAME [WEATHER]: the card case's user folder as user-NAME, its
# slot 0 the card case's first save rewritten by demo_map_slot.
demo_map_user() {
  cp -r "$tmp/user-card" "$tmp/user-$1"
  mkdir -p "$(remote "$1")"
  demo_map_slot "$tmp/save0.first" "$(remote "$1")/KWSaveData0_00" ${2:+"$2"} ||
    fail "$1: the save file could not be rewritten"
}
demo_map_user cardmap
# The load turns the screen black and the map's program lifts it: the
# leader, loaded at the origin, walks with the stick held half left from the
# first frame (player one's pad, as in the field walk), along -x and never
# back, at least 50 from the saved place by the last logged frame (a third
# of a second's walk: a slow machine logs fewer frames).
printf '[PlayerSettings]\r\nPlayer1 = 2\r\nPlayer2 = 1\r\n' >"$(keys_file cardmap)"
printf '%s\n' "# The stick half left, held." "1 hold 100000 leftx -0.5" >"$tmp/cardmap.input"
wait_for="^zandu: npc: symbol 1 placed (DEMO_WOLF)$" linger=3
run cardmap "$tmp/demo" 1 --memory-card load:0 --accept-agreement --input-script "$tmp/cardmap.input" \
  --draw-log 1 100000 "$tmp/cardmap-draws.txt"
wait_for= linger=
python3 - "$tmp/cardmap-draws.txt" <<'PY' || fail "cardmap: the loaded leader walking with the stick"
import re, sys
leader = {}
for l in open(sys.argv[1], errors="replace"):
    m = re.fullmatch(r"frame (\d+) place \d+ origin \((.*)\)", l.rstrip("\n"))
    if m:
        o = [float(v) for v in m[2].split(",")]
        if abs(o[1]) <= 0.5 and abs(o[2]) <= 1.0:
            f = int(m[1])
            leader[f] = min(leader.get(f, 0.0), o[0])
frames = sorted(leader)
assert frames, "nothing drawn on the ground line"
xs = [leader[f] for f in frames]
assert all(b <= a + 0.05 for a, b in zip(xs, xs[1:])), "the leader went back: %s" % xs
assert xs[-1] <= -50.0, "the leader stood: x %.1f in the last of %d logged frames" % (xs[-1], len(frames))
print("cardmap: the leader walked from x %.1f to %.1f in %d logged frames" % (xs[0], xs[-1], len(frames)))
PY
grep -q "^zandu: game flow start (mode 1)" "$tmp/cardmap.err" || fail "cardmap: the game flow did not start after the load"
grep -q "^zandu: end script startup$" "$tmp/cardmap.err" || fail "cardmap: the start-up program did not end"
grep -q "^zandu: npc: symbol 1 placed (DEMO_WOLF)$" "$tmp/cardmap.err" || fail "cardmap: the saved demo map was not reached"
grep -q "failed changemap" "$tmp/cardmap.err" && fail "cardmap: $(grep -m1 "failed changemap" "$tmp/cardmap.err")"
cp -r "$tmp/user-card2" "$tmp/user-card3"
save0="$(remote card3)/KWSaveData0_00"
wait_for="^zandu: memory card: save slot 0 \(succeeded\|failed\)"
run card3 "$tmp/demo" 1 --memory-card save:0 --remote-fault rename
wait_for=
grep -q "^zandu: memory card: save slot 0 failed (state 15)$" "$tmp/card3.err" || fail "card3: the failed save was not logged as failed"
cmp -s "$save0" "$tmp/save0.first" || fail "card3: the earlier save file changed"
ls "$(remote card3)" | grep -qv '^KWSaveData0_00$' && fail "card3: a temporary file was left behind"
cp -r "$tmp/user-card3" "$tmp/user-card4"
wait_for="^zandu: pause: panel drawn"
run card4 "$tmp/demo" 1 --pause
wait_for=
grep -q "end-user agreement shown" "$tmp/card4.err" && fail "card4: the accepted agreement was shown again"
grep -q "^zandu: pause: panel drawn$" "$tmp/card4.err" || fail "card4: the pause panel was not drawn"
end_case

# 14. The movie road.
# The movie quads of a draw log, one line per draw: "Y U V" first bytes.
movie_planes() {
  sed -n 's/^frame [0-9]* draw [0-9]* plain count 4 .* topology 5 .* tex0 2d 1920x1080 byte0 \([0-9]*\) tex1 2d 960x540 byte0 \([0-9]*\) tex2 2d 960x540 byte0 \([0-9]*\)$/\1 \2 \3/p' "$1"
}
write_settings movie
wait_for="^zandu: demo movie: 30 steps after the end$"
run movie "$tmp/demo" 1 --demo-movie demo --draw-log 1 100000 "$tmp/movie.txt"
grep -q "^zandu: demo movie: demo started$" "$tmp/movie.err" || fail "movie: the demo movie was not started"
grep -q "^zandu: demo movie: ended$" "$tmp/movie.err" || fail "movie: the demo movie did not end"
movie_planes "$tmp/movie.txt" >"$tmp/movie.planes" 2>/dev/null
quads=$(wc -l <"$tmp/movie.planes")
[ "$quads" -ge 12 ] || fail "movie: $quads movie quads drawn (expected one a frame for about a second)"
# Every quad shows black or one picture of the pattern; pictures never go
# back, and they reach the last (11).
verdict=$(awk '
  BEGIN { last = -1 }
  $1 == 16 && $2 == 128 && $3 == 128 { if (last >= 0) bad = bad " black after picture " last; next }
  {
    f = $1 / 8
    if ($1 % 8 != 0 || $2 != 128 + 4 * f || $3 != 128 - 4 * f) { bad = bad " planes " $1 "/" $2 "/" $3; next }
    if (f < last) bad = bad " picture " f " after " last
    if (f != last) seen++
    last = f
  }
  END { printf "%s|%d|%d\n", bad, seen, last }' "$tmp/movie.planes")
IFS='|' read -r bad seen last <<<"$verdict"
[ -z "$bad" ] || fail "movie: planes off the pattern:$bad"
[ "$seen" -ge 6 ] || fail "movie: $seen pictures shown (expected the pictures to advance)"
[ "$last" = 11 ] || fail "movie: the last picture shown is $last (expected 11)"
# Thirty steps after the end the last logged frame draws no movie quad.
last_frame=$(sed -n 's/^frame \([0-9]*\) draw .*/\1/p' "$tmp/movie.txt" 2>/dev/null | tail -n 1)
grep -q "^frame ${last_frame:-x} draw .* tex0 2d 1920x1080 byte0 " "$tmp/movie.txt" 2>/dev/null &&
  fail "movie: frame $last_frame still draws the movie after its end"
write_settings nomovie
run nomovie "$tmp/demo" 1 --demo-movie missing --draw-log 1 100000 "$tmp/nomovie.txt"
wait_for=
grep -q "^zandu: demo movie: ended$" "$tmp/nomovie.err" || fail "nomovie: the missing movie did not end"
grep -q "^zandu: demo movie: 30 steps after the end$" "$tmp/nomovie.err" || fail "nomovie: the game did not run on"
movie_planes "$tmp/nomovie.txt" | grep -qv "^16 128 128$" && fail "nomovie: a movie quad not black"
end_case

# 15. A first start (no agreement flag) with the demo conversation, all
# answered by the confirm aid (Confirm every 45 work frames once the hold of
# the talk window over the first 10 drawn frames is over): the agreement is
# shown and the aid's presses wait for its window, so that exactly two
# presses answer it and the privacy policy, and it is accepted; only then
# the demo step runs "script/DEMOTALK.so" through the command table: its
# talk and info windows are entered at once, the talk window is released
# from its hold, then closes (by presses or on its own as the title has it),
# the info window only after a press, the select window opens once both have
# closed, a press answers it with its first row and the script ends with
# the answer 0 stored; the draw log shows the talk balloon with its name (the
# windows' close is read from the log: the draw thread may be far behind the
# work thread when the run ends). Without the script file it is named once
# and the game runs on.
write_settings talk
wait_for="^zandu: demo talk: ended"
run talk "$tmp/demo" 2 --demo-scene --confirm-every 45 --hold-talk 10 --draw-log 1 100000 "$tmp/talk-draws.txt"
wait_for=
grep -q "^zandu: demo talk: script/DEMOTALK.so runs$" "$tmp/talk.err" || fail "talk: the conversation script did not run"
python3 - "$tmp/talk.err" <<'PY' || fail "talk: the agreement or the conversation did not run its course"
import re, sys
events = []
for line in open(sys.argv[1], errors="replace"):
    m = re.match(r"zandu: (demo window|demo info window|demo select window) \d+ (entered|closed)$", line)
    if m:
        events.append({"demo window": "T", "demo info window": "I", "demo select window": "S"}[m[1]] + ("+" if m[2] == "entered" else "-"))
    elif line.startswith("zandu: confirm aid: Confirm pressed"):
        events.append("P")
    elif line.startswith("zandu: demo talk: window 2147483647 released"):
        events.append("R")
    elif (m := re.match(r"zandu: demo talk: ended, answer (-?\d+)$", line)):
        events.append("E" + m[1])
    elif (m := re.match(r"zandu: title: end-user agreement (.*)$", line)):
        events.append({"shown": "A", "accepted": "A!"}.get(m[1], "A?"))
at = {e: i for i, e in reversed(list(enumerate(events)))}
need = ["A", "A!", "T+", "I+", "R", "T-", "I-", "S+", "S-", "E0"]
missing = [e for e in need if e not in at]
assert not missing, "events %s missing from %s" % (missing, " ".join(events))
presses = lambda a, b: events[at[a]:at[b]].count("P")
assert "A?" not in events and events.count("A!") == 1, "the agreement was not simply accepted: %s" % " ".join(events)
assert "P" not in events[:at["A"]] and presses("A", "A!") == 2, "not one press for each document: %s" % " ".join(events)
assert at["A!"] < at["T+"], "the conversation began before the agreement was accepted: %s" % " ".join(events)
assert at["T+"] < at["R"] < at["T-"] and at["I+"] < at["I-"], "a window closed before it was entered or the talk window before its release: %s" % " ".join(events)
assert "P" not in events[at["T+"]:at["R"]], "a press during the hold: %s" % " ".join(events)
assert presses("I+", "I-") >= 1, "the info window closed without a press"
assert at["S+"] > max(at["T-"], at["I-"]), "the select window opened before the others closed"
assert presses("S+", "S-") >= 1 and at["E0"] > at["S-"], "the select window: %s" % " ".join(events)
assert sum(e[0] == "E" for e in events) == 1, "the conversation ended more than once"
print("talk: " + " ".join(events))
PY
if [ -f "$tmp/talk-draws.txt" ]; then
  # The talk balloon's body models, then its name "Guide" (30 indices).
  balloon=$(awk '/^frame [0-9]+ draw [0-9]+ indexed count / { f = $2; c = $7; s[f] = s[f] " " c }
    END { for (f in s) if (s[f] ~ / 4 4 30 /) n++; print n + 0 }' "$tmp/talk-draws.txt")
  [ "$balloon" -ge 1 ] || fail "talk: no frame draws the talk balloon and its name"
else
  fail "talk: no draw log written"
fi
mkdir -p "$tmp/notalk"
cp -r "$tmp/demo/Data64" "$tmp/notalk/Data64"
rm "$tmp/notalk/Data64/script/DEMOTALK.so"
write_settings notalk
wait_for="^zandu: demo talk: "
run notalk "$tmp/notalk" 1 --demo-scene --accept-agreement
wait_for=
[ "$(grep -c "^zandu: demo talk: sim:/script/DEMOTALK.so: no such file" "$tmp/notalk.err")" = 1 ] ||
  fail "notalk: the missing script was not named once: $(grep "demo talk" "$tmp/notalk.err")"
[ -n "$steps" ] && [ "$steps" -ge 1 ] || fail "notalk: the game did not run on"
end_case

# The view of a battle's fighting frames: every frame of the draw log
# (DRAWS) names the view it was drawn with (the eye and forward axis of its
# scene's view matrix) and, for each model draw (program 3000), where its
# world-view-projection matrix puts the model's origin through that view
# and projection. The view is one the camera wrote around those frames
# (its "camera view" lines in LOG: the eye equal, the forward axis pointing
# at the look-at point), and through it every unit draw (on the demo
# texture) stands on the ground (height 0) or at the face's height (90):
# a draw made with another view would land elsewhere. With PLACES (x,z;...)
# the units' draws sit there, each place taken.
check_unit_view() {
  python3 - "$@" <<'PY'
import math, re, sys
views = []
for l in open(sys.argv[2], errors="replace"):
    m = re.fullmatch(r"zandu: camera view: eye \((.*)\) look \((.*)\)", l.rstrip("\n"))
    if m:
        views.append(([float(v) for v in m[1].split(",")], [float(v) for v in m[2].split(",")]))
assert views, "no camera view logged around the draw log's frames"
places = [tuple(float(v) for v in p.split(",")) for p in sys.argv[3].split(";")] if len(sys.argv) > 3 else []
frames, units, origins = {}, {}, {}
for l in open(sys.argv[1], errors="replace"):
    l = l.rstrip("\n")
    m = re.fullmatch(r"frame (\d+) view eye \((.*)\) forward \((.*)\)", l)
    if m:
        frames[int(m[1])] = ([float(v) for v in m[2].split(",")], [float(v) for v in m[3].split(",")])
        continue
    m = re.match(r"frame (\d+) draw (\d+) indexed .* program 3000 set [0-9a-f]* tex0 2d 4x4$", l)
    if m:
        units.setdefault(int(m[1]), []).append(int(m[2]))
        continue
    m = re.fullmatch(r"frame (\d+) place (\d+) origin \((.*)\)", l)
    if m:
        origins[(int(m[1]), int(m[2]))] = [float(v) for v in m[3].split(",")]
assert len(units) >= 3, "unit draws in %d frames" % len(units)
def near(a, b, d):
    return max(abs(x - y) for x, y in zip(a, b)) <= d
for frame, draws in sorted(units.items()):
    assert frame in frames, "frame %d names no view" % frame
    eye, forward = frames[frame]
    def matches(view):
        at, look = view
        d = [b - a for a, b in zip(at, look)]
        n = math.sqrt(sum(v * v for v in d))
        return near(at, eye, 0.15) and n > 0 and near([v / n for v in d], forward, 0.005)
    assert any(matches(v) for v in views), (frame, eye, forward, views)
    placed = [origins.get((frame, d)) for d in draws]
    assert len(draws) >= 3 and None not in placed, (frame, draws)
    for o in placed:
        assert min(abs(o[1]), abs(o[1] - 90.0)) <= 0.5, (frame, placed)
    for x, z in places:
        assert any(abs(o[0] - x) <= 1.0 and abs(o[2] - z) <= 1.0 and abs(o[1]) <= 0.5 for o in placed), (frame, (x, z), placed)
print("view: %d frames" % len(units))
PY
}

# 17. The demo battle: once the title is up --demo-battle runs the demo
# battle's script "script/DEMOBATTLE.so" a tick a frame, which fills the
# parameter block as a field encounter does (set_encount_arg) and starts a
# battle (enemy_encount). The log shows the script running and the battle
# started by enemy_encount before the fifteen start-up steps in order, the event script (EV record 2, the countdown)
# calling btl_start_event before the fight, the units made in start-up 7
# (the party's four members, whom the demo script brought in, and the
# encounter's two enemies), the camera's
# opening (mode 1) and fighting (mode 2) shots, the flow through the opening
# (k1 to k4) to the victory the script asks for (k8), the enemies vanishing,
# the victory pose of each member and the result camera (mode 12), the end
# (k11), the ten tear-down steps with the script answering the battle-end
# message (btl_end_event) in the first and the party's units removed in the
# fourth,
# the after-battle callback once with result 0, then the script's result
# read by get_encount_result (0) once the battle is over, and the battle heap's live
# blocks after the tear-down equal to those at the start; every fighting
# frame the units' states and action numbers were in range. The four
# members' battle packs and the group's pack registered; each unit spawned
# with its character object (the party members' models and the enemies'
# from their group's pack), standing and with its AI script; the draw log
# of three fighting frames shows the six units' model draws; the
# unit packs' models and motions are unregistered after the battle, and the
# exit report counts no character, as a run without the battle does. The
# stage (key 0, the demo arena) is built in start-up 5 and its ground model
# handed to the renderer once; the draw log's fighting frames show its draw
# (the 8 x 8 ground texture); the units stand on its ground (the victory
# pose at height 0, the fighting shot on them).
write_settings battle
wait_for="^zandu: battle: models [0-9]*, motions [0-9]* after the tear-down$"
run battle "$tmp/demo" 1 --demo-battle --draw-log 1000000 1000002 "$tmp/battle-draws.txt"
wait_for=
battle_log=$(sed -n 's/^zandu: battle: //p' "$tmp/battle.err")
steps_seen=$(printf '%s\n' "$battle_log" | sed -n 's/^\(start-up\|tear-down\) step \([0-9]*\)$/\1 \2/p' | tr '\n' ',')
want_steps=""
for i in $(seq 1 15); do want_steps="${want_steps}start-up $i,"; done
for i in $(seq 1 10); do want_steps="${want_steps}tear-down $i,"; done
[ "$steps_seen" = "$want_steps" ] || fail "battle: steps '$steps_seen' (expected start-up 1-15, then tear-down 1-10)"
# Each sequence takes a frame per step, one more for its first, and one for
# every frame a poll held it (the data's reads): the start-up 16 frames
# with every poll done, the tear-down 11.
for seq in "start-up 16" "tear-down 11"; do
  read -r seq_name seq_frames <<<"$seq"
  done_line=$(printf '%s\n' "$battle_log" |
    sed -n "s/^$seq_name done in \([0-9]*\) frames, \([0-9]*\) of them waiting$/\1 \2/p")
  read -r took held <<<"${done_line:-x 0}"
  [ "$took" = "$((seq_frames + held))" ] ||
    fail "battle: $seq_name done in '${done_line}' (expected $seq_frames frames and one per wait)"
done
flow=$(printf '%s\n' "$battle_log" | sed -n 's/^flow \(k[0-9]*\)$/\1/p' | tr '\n' ' ')
[ "$flow" = "k1 k2 k3 k4 k8 k11 " ] || fail "battle: flow '$flow' (expected k1 k2 k3 k4 k8 k11)"
order=$(printf '%s\n' "$battle_log" | sed -n \
  -e 's/^start$/S/p' -e 's|^script/DEMOBATTLE.so runs$|D|p' -e 's/^started by enemy_encount$/N/p' \
  -e 's/^start-up step 1$/1/p' -e 's/^event script BTL_EVENT_COUNTDOWN$/L/p' -e 's/^btl_start_event$/B/p' \
  -e 's/^start-up step 15$/F/p' -e 's/^flow k8$/V/p' -e 's/^result camera, mode 12$/C/p' \
  -e 's/^tear-down step 1$/T/p' -e 's/^btl_end_event$/E/p' -e 's/^tear-down step 2$/U/p' \
  -e 's/^end, result \([0-9]*\)$/R\1/p' -e 's/^demo script result \(-\?[0-9]*\)$/Z\1/p' | tr -d '\n')
[ "$order" = "SDN1LBFVCTEUR0Z0" ] ||
  fail "battle: events '$order' (expected start, the demo script, the battle started by enemy_encount, start-up 1, event script, btl_start_event, start-up done, victory, result camera, tear-down 1, btl_end_event, tear-down 2, result 0, the script's result 0)"
units=$(printf '%s\n' "$battle_log" |
  grep -E '^(start-up step [78]|flow k8|unit [0-9]+ (created|removed).*|victory pose .*|tear-down step [45])$' | tr '\n' ';')
want_units="start-up step 7;unit 9000 created, character 1, side 1;unit 9001 created, character 2, side 1;"
want_units="${want_units}unit 9002 created, character 3, side 1;unit 9003 created, character 4, side 1;"
want_units="${want_units}unit 9004 created, character 101, side 2;unit 9005 created, character 101, side 2;"
want_units="${want_units}start-up step 8;flow k8;unit 9004 removed;unit 9005 removed;"
want_units="${want_units}victory pose 1, unit 9000 at (0, 0) motion 500;victory pose 1, unit 9001 at (87, 152) motion 500;"
want_units="${want_units}victory pose 1, unit 9002 at (-175, -0) motion 500;victory pose 1, unit 9003 at (88, -152) motion 500;"
want_units="${want_units}tear-down step 4;unit 9000 removed;unit 9001 removed;unit 9002 removed;unit 9003 removed;"
want_units="${want_units}tear-down step 5;"
[ "$units" = "$want_units" ] || fail "battle: units '$units' (expected '$want_units')"
shots=$(sed -n 's/^zandu: camera: mode \([0-9]*\) .*/\1/p' "$tmp/battle.err" | uniq | tr '\n' ' ')
# The result camera (12) runs through the timed fade-in after the victory;
# whether a logged second falls inside it depends on the frame count, and so
# does whether one falls in the few frames of the lone unit's camera (4)
# between the enemies' going and the pose. The leader's growth notice then
# turns the winner camera (the fixed camera, 11) on the leader: the victory
# shot, from its character's row (offset (60, 115, 0) at the end of its
# rise, 2 degrees down from 180 away) on the pose at the centre.
[[ "$shots" =~ ^"1 2 "("4 ")?("12 ")?"11 "$ ]] ||
  fail "battle: camera shots '$shots' (expected the opening 1, then fighting 2, then maybe the result camera 12, then the victory shot 11)"
grep -qx "zandu: camera: mode 11 eye (60.0, 121.3, 179.9) look (60.0, 115.0, 0.0)" "$tmp/battle.err" ||
  fail "battle: the victory shot's line: $(grep -m1 "camera: mode 11" "$tmp/battle.err")"
# The opening shot is one of two, drawn at random: a pan along the arena at
# its height and distance, looking straight ahead (375 units a logged
# second, from x -500 to 500 in 160 frames), or a turn about the point 100
# above the centre, drawing away from 400 to 1000 in 180 frames (200 a
# logged second) while rising from a pitch of -3 to 10 degrees. Then it cuts
# to the default view (eye (0, 0, -1000) on the origin) until the fight
# begins. Where the shot stands at its first logged second, and whether the
# default view is logged, depend on how long the encounter transition
# waited for the draw thread's capture.
opening=$(sed -n 's/^zandu: camera: mode 1 //p' "$tmp/battle.err")
printf '%s\n' "$opening" | awk '
  /^eye \(-?[0-9.]+, 258\.8, -965\.9\) look \(-?[0-9.]+, 0\.0, 0\.0\)$/ {
    split($0, f, /[(,]/); x = f[2] + 0; look = f[5] + 0
    if (cut || turns || x != look || x < -500 || x > 500 || (pans && (x - last - 375) ^ 2 > 0.01)) bad = 1
    last = x; ++pans; next
  }
  /^eye \(-?[0-9.]+, -?[0-9.]+, -?[0-9.]+\) look \(0\.0, 100\.0, 0\.0\)$/ {
    split($0, f, /[(,)]/); x = f[2] + 0; y = f[3] - 100; z = f[4] + 0
    d = sqrt(x * x + y * y + z * z); t = (d - 400) / 600; pitch = (-3 + 13 * t) * 3.14159265 / 180
    if (cut || pans || t < -0.001 || t > 1.001 || (y - d * sin(pitch)) ^ 2 > 0.25 ||
        (turns && (d - last - 200) ^ 2 > 1)) bad = 1
    last = d; ++turns; next
  }
  $0 == "eye (0.0, 0.0, -1000.0) look (0.0, 0.0, 0.0)" { cut = 1; next }
  { bad = 1 }
  END { exit bad || pans + turns == 0 }' ||
  fail "battle: the opening shot's lines: $(printf '%s\n' "$opening" | tr '\n' ';')"
# The fighting shot (the linear camera on the party's unit and its target)
# settles on the units where they were made and stay: the party's at its
# formation point, 0.9 of the radius out, (-885.5, 0, -442.7), its target
# the enemy at (-550, 0, 330); the eye some 560 from the point looked at,
# where the units' bodies (80 x 110 x 80 boxes from their body sets), a
# person's height, fill a good part of the frame.
grep -qx "zandu: camera: mode 2 eye (-232.3, 120.4, -340.7) look (-744.6, 90.0, -118.3)" "$tmp/battle.err" ||
  fail "battle: the fighting shot's line: $(grep -m1 "camera: mode 2" "$tmp/battle.err")"
start_blocks=$(printf '%s\n' "$battle_log" | sed -n 's/^heap live blocks \([0-9]*\) at the start$/\1/p')
end_blocks=$(printf '%s\n' "$battle_log" | sed -n 's/^heap live blocks \([0-9]*\) after the tear-down$/\1/p')
[ -n "$start_blocks" ] && [ "$start_blocks" = "$end_blocks" ] ||
  fail "battle: battle heap live blocks ${start_blocks:-?} at the start, ${end_blocks:-?} after the tear-down"
# The effect manager's end: every effect gave its slot and data references
# back.
grep -qx "zandu: battle effects: every effect slot free and every cache reference released" "$tmp/battle.err" ||
  fail "battle: the effect manager's end: $(grep -m1 "battle effects:" "$tmp/battle.err")"
# Every unit's state frame ran in the fighting frames with its state and
# action number in range.
frames=$(printf '%s\n' "$battle_log" | sed -n 's/^state frame: \([0-9]*\) fighting frames checked, \([0-9]*\) out of range$/\1 \2/p')
[[ "$frames" =~ ^[1-9][0-9]*" 0"$ ]] ||
  fail "battle: the units' state frames: '${frames:-none}' $(printf '%s\n' "$battle_log" | grep -m1 "^state frame: [0-9]* in state")"
packs=$(printf '%s\n' "$battle_log" | sed -n 's/^unit pack \(.*\)$/\1/p' | tr '\n' ';')
want_packs="chara/BTL_BOK_C000_DEF.dat registered;chara/BTL_MIV_C000_DEF.dat registered;"
want_packs="${want_packs}chara/BTL_DUL_C000_DEF.dat registered;chara/BTL_ZEF_C000_DEF.dat registered;"
want_packs="${want_packs}chara/BTL_ENEMY_0201.dat registered;"
[ "$packs" = "$want_packs" ] || fail "battle: the unit packs '$packs' (expected '$want_packs')"
unit_models=$(printf '%s\n' "$battle_log" | sed -n 's/^unit \([0-9]*\) model \([^ ]*\) motion [0-9]* AI \(.*\)$/\1 \2 \3/p' | tr '\n' ';')
# Members 2 and 3 load their own AI ("AI_MIV_C000", "AI_DUL_C000"), which
# fights only in a field encounter's battle; here they stand.
want_models="9000 BOK_C000 AI_COMMON;9001 MIV_C000 AI_MIV_C000;9002 DUL_C000 AI_DUL_C000;9003 ZEF_C000 AI_COMMON;"
want_models="${want_models}9004 EN_WOLF AI_EN_WOLF;9005 EN_WOLF AI_EN_WOLF;"
[ "$unit_models" = "$want_models" ] || fail "battle: the units' characters '$unit_models' (expected '$want_models')"
# The wolves' AI script ("AI_EN_WOLF") chooses their artes with the AI
# helpers while they fight: the party stands far off (no
# opponent within 300, btl_get_range_enemy_num), so the far chance table
# gives the howl (401) and never the bite (400), and each wolf orders it
# (btl_request) before the victory; nothing else is ordered.
ordered=$(printf '%s\n' "$battle_log" | sed -n -e 's/^unit \(900[45]\) AI orders arte \([0-9]*\)$/\1 \2/p' -e 's/^flow k8$/V/p' |
  sed '/^V$/,$d' | sort -u | tr '\n' ';')
[ "$ordered" = "9004 401;9005 401;" ] ||
  fail "battle: the wolves' AI orders before the victory '$ordered' (expected '9004 401;9005 401;': the howl of each)"
others=$(printf '%s\n' "$battle_log" | grep "AI orders arte" | grep -v "^unit 900[45] AI orders arte 401$" | head -1)
[ -z "$others" ] || fail "battle: an AI order other than the wolves' howls: '$others'"
registry_start=$(printf '%s\n' "$battle_log" | sed -n 's/^models \([0-9]*, motions [0-9]*\) at the start$/\1/p')
registry_end=$(printf '%s\n' "$battle_log" | sed -n 's/^models \([0-9]*, motions [0-9]*\) after the tear-down$/\1/p')
[ -n "$registry_start" ] && [ "$registry_start" = "$registry_end" ] ||
  fail "battle: models and motions '${registry_start:-?}' at the start, '${registry_end:-?}' after the tear-down"
# The units' characters draw the demo figures: in every logged fighting
# frame the render model manager's passes (program 3000 on a 4 x 4 palette)
# of each of the six units: its quad (4 indices), its face (3), its body
# and its limbs (opaque strips, their counts the figure's), and its blended
# shadow (64).
if [ -f "$tmp/battle-draws.txt" ]; then
  unit_draws=$(sed -n 's/^frame \([0-9]*\) draw [0-9]* indexed count \([0-9]*\) .* blend \([01]\) depth 1 program 3000 set [0-9a-f]* tex0 2d 4x4$/\1 \2:\3/p' \
    "$tmp/battle-draws.txt" | sort | uniq -c | awk '{print $2 "x" $1 "-" $3}' | tr '\n' ' ')
  whole=$(printf '%s\n' $unit_draws | awk -F'[x-]' '{ n[$1] += 0; if ($3 == "4:0") q[$1] += $2; else if ($3 == "3:0") f[$1] += $2;
    else if ($3 == "64:1") g[$1] += $2; else if ($3 ~ /:0$/) p[$1] += $2; else o[$1] += $2 }
    END { for (k in n) if (q[k] == 6 && f[k] == 6 && g[k] == 6 && p[k] == 12 && !o[k]) c++; print c + 0 }')
  [ "$whole" = 3 ] ||
    fail "battle: the units' model draws (frame x units - count:blend) '$unit_draws' (expected three frames of the six units' quad, face, body, limbs and shadow)"
  # Those draws use the camera's view of their frames: through it they
  # stand where the units were made.
  check_unit_view "$tmp/battle-draws.txt" "$tmp/battle.err" "-885.5,-442.7;0,550;-550,330" >/dev/null ||
    fail "battle: the units' draws and the camera's view"
else
  fail "battle: no draw log written"
fi
[ "$(grep -c "^zandu: map ebgdemo_arena part MDL_BTL_ARENA drawn$" "$tmp/battle.err")" = 1 ] ||
  fail "battle: the stage's ground model was not drawn once: $(grep -m3 "battle stage\|^zandu: map ebgdemo" "$tmp/battle.err" | tr '\n' ';')"
grep "^zandu: battle stage\|^zandu: map ebgdemo" "$tmp/battle.err" | grep -qv " drawn$" &&
  fail "battle: $(grep "^zandu: battle stage\|^zandu: map ebgdemo" "$tmp/battle.err" | grep -v -m1 " drawn$")"
if [ -f "$tmp/battle-draws.txt" ]; then
  stage_frames=$(sed -n 's/^frame \([0-9]*\) draw [0-9]* .* tex0 2d 512x512$/\1/p' "$tmp/battle-draws.txt" | sort -u | wc -l)
  [ "$stage_frames" -ge 3 ] || fail "battle: the stage's ground drawn in $stage_frames logged frames (expected every one)"
fi
# The arena's ground breaks (its BG row names the stage effect
# "ebg_demo_arena", and its ground's material "GROUND_BREAK" has the break
# layer on "B_GB_DEMO_GROUND"): ready by the fight with that ground and its
# scene names; the event script's first fighting tick breaks it twice (a
# mark, and a mark with its dust), and the draw log, moved to that frame,
# shows both marks painted in one frame into the common render target
# (1024 x 1024) through program 30800 on the ground texture (16 x 16),
# blended by their crack's alpha.
grep -qx "zandu: battle: ground break ready, ground B_GB_DEMO_GROUND, scene 2 ebg_demo_arena/ebg_demo_arena_02" \
  "$tmp/battle.err" || fail "battle: the arena's ground break: $(grep -m1 "battle: ground break" "$tmp/battle.err")"
grep -qx "zandu: battle: ground break, 2 marks to paint" "$tmp/battle.err" ||
  fail "battle: the event script's two ground breaks were not waiting to be painted"
if [ -f "$tmp/battle-draws.txt" ]; then
  python3 - "$tmp/battle-draws.txt" <<'PY' || fail "battle: the ground break's marks in the draw log"
import re, sys
lines = [l.rstrip("\n") for l in open(sys.argv[1], errors="replace")]
paints = []
for draw, state in zip(lines, lines[1:]):
    m = re.fullmatch(r"frame (\d+) draw (\d+) indexed count 4 start 0 base 0 topology 5 viewport 1024x1024 .* "
                     r"blend 1 depth 0 program 30800 set [0-9a-f]+ tex0 2d 16x16", draw)
    if m and re.fullmatch(r"frame %s state %s program 30800 target 2d 1024x1024 .* blend 1 op 1 src 5 dst 6" % (m[1], m[2]),
                          state):
        paints.append(int(m[1]))
print("battle: ground break marks painted in frames %s" % paints)
assert len(paints) == 2 and len(set(paints)) == 1, paints
PY
fi
grep -q "^zandu: party model packs 9 of 9, characters 1$" "$tmp/battle.err" ||
  fail "battle: '$(grep "^zandu: party model packs" "$tmp/battle.err")' (expected the title map's player alone, as without the battle)"
# The result screen after the victory: built from the tally's awards, passed
# by the demo aid's Next presses, and its hand-out in the game data before
# the tear-down. The two wolves (EMST 101: experience 3030, money 2020,
# level 303) leave their defeat records as they go: experience 6060 and
# money 4040 at the rates of 1; the bonus experience is the grade points
# times 6060 / 200, the points 28 for the short fight (30 less its two whole
# seconds: the countdown's event has no opening lines to wait for, so the
# fight starts early in it) and, the party unhurt, 303 - 1 + 2 for the
# levels: 332 x 30.3. The leader (level 1, no experience) takes 6060 +
# 10059 and a growth
# notice shows its level-up to 18; so do the other three members'. Each
# member says its growth line (voice 1803 of its full voice set, the record
# named as its battle name) from the demo's battle voice pack.
result=$(printf '%s\n' "$battle_log" | sed -n \
  -e 's/^result experience \([0-9]*\) bonus experience \([0-9]*\) money \([0-9]*\)$/R\1,\2,\3;/p' \
  -e 's/^result handed out, leader experience \([0-9]*\)$/H\1;/p' \
  -e 's/^growth notice, character \([0-9]*\) level \([0-9]*\): \(.*\)$/G\1,\2,\3;/p' \
  -e 's/^unit \([0-9]*\) says \(.*\)$/S\1,\2;/p' \
  -e 's/^tear-down step 1$/T;/p' | tr -d '\n')
want_result="R6060,10059,4040;H16119;G1,18,level-up;S9000,BOK_C000_1803;G2,18,level-up;S9001,MIV_C000_1803;"
want_result="${want_result}G3,18,level-up;S9002,DUL_C000_1803;G4,18,level-up;S9003,ZEF_C000_1803;T;"
[ "$result" = "$want_result" ] ||
  fail "battle: result screen '$result' (expected '$want_result': built, handed out, the growth notices with their lines, then the tear-down)"
# The victory's voice actions (the demo's END entry): character 1 speaks
# "VB01_1701" from the bank its first seven letters name
# ("snd/VB01_17.SE3"), the entry jumps past its second line, and after a
# pause character 2 speaks "VB02_1701"; each line's subtitle gives the
# speaker's first name and the line's text from the post-battle voice
# table.
voices=$(printf '%s\n' "$battle_log" | sed -n -e 's/^unit \([0-9]*\) voice \(.*\)$/\1 \2;/p' \
  -e 's/^subtitle \(.*\)$/\1;/p' | tr -d '\n')
want_voices='9000 VB01_1701;VB01_1701, Bok of character 1: "That was a good fight.";'
want_voices="${want_voices}9001 VB02_1701;VB02_1701, Miv of character 2: \"Right behind you, as always.\";"
# Then each member's growth line with the result screen (its subtitle has
# no text of its own in the demo's voice table).
while read -r unit label name chara; do
  want_voices="${want_voices}$unit ${label}_C000_1803;${label}_C000_1803, $name of character $chara: \"\";"
done <<'MEMBERS'
9000 BOK Bok 1
9001 MIV Miv 2
9002 DUL Dul 3
9003 ZEF Zef 4
MEMBERS
[ "$voices" = "$want_voices" ] || fail "battle: the victory's voices and subtitles '$voices' (expected '$want_voices')"
# The music: the field's piece, which the demo script plays before the
# encounter, paused for the battle's (index 1): none through the opening,
# the fight's piece from the fight on, none from the victory, the
# victory's piece with the result screen, none at the end; once the
# after-battle callback has run, the field's piece is back.
music=$(printf '%s\n' "$battle_log" | sed -n -e 's/^music \(.*\)$/\1;/p' -e 's/^end, result \([0-9]*\)$/callback;/p' |
  tr -d '\n')
want_music="MUS_DEMO_A on index 0;none on index 1;MUS_B01_NOR_CAP1 on index 1;none on index 1;"
want_music="${want_music}MUS_B17_WIN01 on index 1;none on index 1;callback;MUS_DEMO_A on index 0;"
[ "$music" = "$want_music" ] || fail "battle: the music '$music' (expected '$want_music')"
[ -n "$steps" ] && [ "$steps" -ge 1 ] || fail "battle: the game did not run on"
end_case

# The demo battle on a stage file cut short: the file is named once with its
# reason, the blackout stage stands in for it, and the same battle runs to
# its end (result 0).
mkdir -p "$tmp/btlstage"
"$demodata" "$tmp/btlstage/Data64" --damage=btlstage >/dev/null || fail "demodata --damage=btlstage failed"
write_settings btlstage
wait_for="^zandu: battle: models [0-9]*, motions [0-9]* after the tear-down$"
run btlstage "$tmp/btlstage" 1 --demo-battle
wait_for=
[ "$(grep -c "^zandu: battle stage: stage 0: " "$tmp/btlstage.err")" = 1 ] ||
  fail "btlstage: the cut stage file was not named once: $(grep "battle stage\|ebgdemo" "$tmp/btlstage.err" | tr '\n' ';')"
grep -q "^zandu: map ebgdemo_field part MDL_BTL_BLACKOUT drawn$" "$tmp/btlstage.err" ||
  fail "btlstage: the blackout stage was not drawn in its place"
grep -q "^zandu: battle: end, result 0$" "$tmp/btlstage.err" || fail "btlstage: the battle did not end with result 0"
end_case

# The demo battle without its battle font ("--damage=btlfont"): the HUD
# names the missing texture once and draws no text, and the battle still
# ends in victory, its result screen counted and handed out.
mkdir -p "$tmp/btlfont"
"$demodata" "$tmp/btlfont/Data64" --damage=btlfont >/dev/null || fail "demodata --damage=btlfont failed"
write_settings btlfont
wait_for="^zandu: battle: models [0-9]*, motions [0-9]* after the tear-down$"
run btlfont "$tmp/btlfont" 1 --demo-battle
wait_for=
[ "$(grep -c '^zandu: battle HUD: font texture "U_MENUBTLFONT00" not found; the HUD texts are not drawn$' "$tmp/btlfont.err")" = 1 ] ||
  fail "btlfont: the missing font was not named once: $(grep "battle HUD" "$tmp/btlfont.err" | tr '\n' ';')"
fontless=$(grep -oE "^zandu: battle: (flow k8|result handed out, leader experience 16119|end, result 0)$" "$tmp/btlfont.err" |
  sed 's/^zandu: battle: //' | tr '\n' '|')
[ "$fontless" = "flow k8|result handed out, leader experience 16119|end, result 0|" ] ||
  fail "btlfont: '$fontless' (expected the victory, the result handed out and the end with result 0)"
end_case

# The demo battle fought out on the pad (an input script: B, the normal
# attack, every 20 frames): the player plays on the pad (player one's device
# the first pad, as the key-binding file's player settings can say) with the
# leader under semi-automatic control, and the fight's event leaves the end
# to the fight. Each press sends the leader to its target (the approach,
# state 14) and swings there (state 13): the arte script opens the arte,
# strikes with the demo attack status through the swing motion, and closes
# it. The log shows the leader's states, each wolf's HP falling from 60 hit
# by hit to 0, both going down, the victory and its result (experience 6060
# and money 4040 exactly; the bonus follows the fight's length) handed out
# to the leader, and the end with result 0; the battle started by the demo
# script's enemy_encount and the script's result 0 after the end. The draw log of the frames after
# the first hit shows the HUD's glyphs on the battle font (512 x 512), the
# damage number rising over the wolf.
mkdir -p "$tmp/fight"
cp -r "$tmp/demo/Data64" "$tmp/fight/Data64"
write_settings fight
printf '[PlayerSettings]\r\nPlayer1 = 2\r\nPlayer2 = 1\r\n' >"$(keys_file fight)"
for f in $(seq 300 20 4000); do echo "$f hold 3 b"; done >"$tmp/fight.input"
wait_for="^zandu: battle: models [0-9]*, motions [0-9]* after the tear-down$"
run fight "$tmp/fight" 1 --demo-battle --input-script "$tmp/fight.input" --draw-log 1000000 1000002 "$tmp/fight-draws.txt"
wait_for=
grep -q "^zandu: battle: event script BTL_EVENT_FIGHT$" "$tmp/fight.err" || fail "fight: the fight's event script was not loaded"
grep -qx "zandu: battle effects: every effect slot free and every cache reference released" "$tmp/fight.err" ||
  fail "fight: the effect manager's end: $(grep -m1 "battle effects:" "$tmp/fight.err")"
leader=$(sed -n 's/^zandu: battle: unit 9000 state \([0-9]*\) at .*/\1/p' "$tmp/fight.err" | tr '\n' ' ')
[[ "$leader" =~ ^"1 14 13 " ]] || fail "fight: the leader's states '$leader' (expected standing, then the approach and the arte)"
# An arte learned in the fight holds the battle under the camera's focus
# shot (mode 11) on the leader: the eye approaches the demo parameter
# record's distance, 600, from the look-at point, 3 degrees above it
# (31.4), and never sits on the look-at point. (Lines logged while a
# focus still approaches stand nearer.) The victory's shots come after
# "flow k8".
python3 - "$tmp/fight.err" <<'PY' || fail "fight: the focus shot's lines: $(grep -m3 "camera: mode 11" "$tmp/fight.err" | tr '\n' ';')"
import math, re, sys
shots = []
for l in open(sys.argv[1], errors="replace"):
    if l.startswith("zandu: battle: flow k8"):
        break
    m = re.fullmatch(r"zandu: camera: mode 11 eye \((.*)\) look \((.*)\)", l.rstrip("\n"))
    if m:
        shots.append(([float(v) for v in m[1].split(",")], [float(v) for v in m[2].split(",")]))
assert shots, "no focus shot"
for eye, look in shots:
    assert 100.0 < math.dist(eye, look) < 600.5, (eye, look)
assert any(abs(math.dist(e, k) - 600.0) < 0.5 and abs(e[1] - k[1] - 31.4) < 0.2 for e, k in shots), shots
PY
python3 - "$tmp/fight.err" <<'PY' || fail "fight: the fight's lines: $(grep -E "battle: (unit 900[45] (HP|down)|flow k8|result|end)" "$tmp/fight.err" | tr '\n' ';')"
import re, sys
lines = [l.rstrip("\n")[len("zandu: battle: "):] for l in open(sys.argv[1], errors="replace") if l.startswith("zandu: battle: ")]
hp, down, order = {9004: 60, 9005: 60}, [], []
for l in lines:
    m = re.fullmatch(r"unit (900[45]) HP (\d+) -> (\d+)", l)
    if m:
        u, a, b = int(m[1]), int(m[2]), int(m[3])
        assert u not in down and a == hp[u] and b < a, l
        hp[u] = b
        continue
    m = re.fullmatch(r"unit (900[45]) down", l)
    if m:
        assert hp[int(m[1])] == 0, l
        down.append(int(m[1]))
        continue
    if l == "flow k8" or l.startswith("result ") or l.startswith("end, result"):
        order.append(l)
assert sorted(down) == [9004, 9005], down
assert order[0] == "flow k8" and order[-1] == "end, result 0", order
started = [l for l in lines if l in ("started by enemy_encount", "demo script result 0")]
assert started == ["started by enemy_encount", "demo script result 0"], started
assert lines.index("demo script result 0") > lines.index("end, result 0"), "the script's result before the end"
r = next(re.fullmatch(r"result experience 6060 bonus experience (\d+) money 4040", l) for l in order if l.startswith("result experience"))
h = next(re.fullmatch(r"result handed out, leader experience (\d+)", l) for l in order if l.startswith("result handed"))
assert r and h and int(h[1]) == 6060 + int(r[1]), order
PY
# The wolves' AI in the fight: every arte an AI script orders is a wolf's
# howl (401) or bite (400), a wolf bites only once its HP has fallen (the
# near chance table holds the bite from 99 %), and the wolf the leader
# strikes, wounded with the leader at its side, bites back.
python3 - "$tmp/fight.err" <<'PY' || fail "fight: the wolves' AI orders: $(grep -E "battle: unit 900[45] (AI orders|HP)" "$tmp/fight.err" | tr '\n' ';')"
import re, sys
hurt, orders = set(), []
for l in open(sys.argv[1], errors="replace"):
    l = l.rstrip("\n")
    m = re.fullmatch(r"zandu: battle: unit (\d+) HP \d+ -> \d+", l)
    if m:
        hurt.add(int(m[1]))
        continue
    m = re.fullmatch(r"zandu: battle: unit (\d+) AI orders arte (\d+)", l)
    if m:
        u, a = int(m[1]), int(m[2])
        assert u in (9004, 9005) and a in (400, 401), l
        assert a == 401 or u in hurt, l
        orders.append((u, a))
assert any(a == 400 for _, a in orders), orders
PY
if [ -f "$tmp/fight-draws.txt" ]; then
  glyphs=$(grep -c " program 30400 .* tex0 2d 512x512$" "$tmp/fight-draws.txt")
  [ "$glyphs" -ge 3 ] || fail "fight: $glyphs HUD glyph draws on the battle font in the three frames after the first hit (expected one a frame at least)"
  # The units' draws there use the view the moving camera wrote then.
  check_unit_view "$tmp/fight-draws.txt" "$tmp/fight.err" >/dev/null || fail "fight: the units' draws and the camera's view"
  # The leader's arte shows its effect (row 5, the file btl_ef5.dat: one
  # part, "btl_ef5/EF_SPARK", the demo model, which the effect object makes
  # its child scene object) from the arte's start: in every logged frame
  # the scene object's model draws (program 2000 on the demo texture)
  # beside the units', the model's origin where the leader swung (its last
  # arte state, 13, before the hit) lifted 3.0 above the ground.
  python3 - "$tmp/fight-draws.txt" "$tmp/fight.err" <<'PY' || fail "fight: the arte's effect: $(grep -m2 "battle effects: model" "$tmp/fight.err" | tr '\n' ';')"
import re, sys
log = [l.rstrip("\n") for l in open(sys.argv[2], errors="replace")]
hit = next(i for i, l in enumerate(log) if re.fullmatch(r"zandu: battle: unit 900[45] HP \d+ -> \d+", l))
swings = [re.fullmatch(r"zandu: battle: unit 9000 state 13 at \((.*)\)", l) for l in log[:hit]]
x, z = [float(v) for v in [m for m in swings if m][-1][1].split(",")]
assert "zandu: battle effects: model btl_ef5/EF_SPARK made" in log[:hit], "no effect model made before the hit"
# Hits raise their sparks (the resident long-life pack's part): the first
# spark comes with the first hit (the hit's resolution starts it before the
# log tells the HP change).
sparks = [i for i, l in enumerate(log) if l == "zandu: battle effects: model btl_spark/EF_HIT made"]
assert sparks and abs(sparks[0] - hit) <= 3, ("the first spark and hit at lines", sparks[:1], hit)
frames, effect = set(), {}
draws = {}
for l in open(sys.argv[1], errors="replace"):
    m = re.match(r"frame (\d+) draw (\d+) indexed .* program 2000 set [0-9a-f]* tex0 2d 4x4$", l)
    if m:
        draws[(int(m[1]), int(m[2]))] = True
    m = re.fullmatch(r"frame (\d+) view eye .*", l.rstrip("\n"))
    if m:
        frames.add(int(m[1]))
    m = re.fullmatch(r"frame (\d+) place (\d+) origin \((.*)\)", l.rstrip("\n"))
    if m and (int(m[1]), int(m[2])) in draws:
        o = [float(v) for v in m[3].split(",")]
        if abs(o[0] - x) <= 1.0 and abs(o[1] - 3.0) <= 0.05 and abs(o[2] - z) <= 1.0:
            effect[int(m[1])] = effect.get(int(m[1]), 0) + 1
assert len(frames) == 3, frames
assert all(effect.get(f, 0) >= 2 for f in frames), (x, z, effect)
PY
  # The leader's sword swing leaves its trail: the slash set "ACT" of the
  # swing's clip shows the trail node of the leader's battle model in every
  # frame after the hit, a ribbon of two points at 16 subdivisions drawn as
  # an indexed triangle strip of 2 x 33 indices with two restarts (0xFFFF),
  # on the trail material's texture (16 x 2).
  trail=$(python3 - "$tmp/fight-draws.txt" <<'PY'
import re, sys
lines = [l.rstrip("\n") for l in open(sys.argv[1], errors="replace")]
frames = set()
for i, l in enumerate(lines):
    m = re.fullmatch(r"frame (\d+) draw (\d+) indexed count 66 start 0 base 0 topology 5 .* tex0 2d 16x2", l)
    if m and i + 1 < len(lines) and lines[i + 1] == "frame %s strip %s restarts 2" % (m[1], m[2]):
        frames.add(m[1])
print(len(frames))
PY
)
  [ "$trail" = 3 ] || fail "fight: the sword's trail strip (66 indices, 2 restarts, on the 16 x 2 trail texture) in ${trail:-no} of the three frames after the first hit"
else
  fail "fight: no draw log written"
fi
# The battle camera while the units move: the fighting shots (modes 2-7),
# logged once a second, follow the units (the eye moves from one logged
# fighting second to the next four times at least, and takes four places or
# more) and keep the eye within 2600 of the stage centre.
python3 - "$tmp/fight.err" <<'PY' || fail "fight: the camera's lines: $(grep "camera: mode" "$tmp/fight.err" | tr '\n' ';')"
import math, re, sys
lines = [l.rstrip("\n") for l in open(sys.argv[1], errors="replace")]
shots = []
for i, l in enumerate(lines):
    m = re.fullmatch(r"zandu: camera: mode (\d+) eye \((.*)\) look \((.*)\)", l)
    if m:
        shots.append((i, int(m[1]), tuple(float(v) for v in m[2].split(","))))
fighting = [(mode, eye) for _, mode, eye in shots if 2 <= mode <= 7]
assert len(fighting) >= 5, fighting
for mode, eye in fighting:
    assert math.hypot(eye[0], eye[2]) <= 2600.05, (mode, eye)
assert len({eye for _, eye in fighting}) >= 4, fighting
moved = sum(2 <= a[1] <= 7 and 2 <= b[1] <= 7 and a[2] != b[2] for a, b in zip(shots, shots[1:]))
assert moved >= 4, moved
PY
end_case

# The encounter transition of the demo battle: a draw log asked for from
# frame 2000000 on covers the three frames built from the picture's break
# on (the demo moves it there; each is logged once, as it is first drawn,
# and the work side waits for the draw side until they are). In each the captured field picture (the capture
# texture, 800 x 450 as the frame's viewport) is drawn as the shards'
# triangles (an indexed triangle list) over the 3D scene, drawn after the
# stage's ground (8 x 8) coming into view in one frame at least. Each shard
# is its front face, its back face (the same triangles: as many indices)
# and its sides, a strip of four vertices per corner (a face of n corners
# has 3 (n - 2) indices). The crack lines are drawn four times into the
# work target (half the viewport) in the break's first frame.
write_settings transition
wait_for="^zandu: draw log: frames [0-9]* to [0-9]* recorded$"
run transition "$tmp/demo" 1 --demo-battle --draw-log 2000000 2000002 "$tmp/transition-draws.txt"
wait_for=
python3 - "$tmp/transition-draws.txt" <<'PY' || fail "transition: the break's frames: $(grep -c " topology 4 .* tex0 2d 800x450$" "$tmp/transition-draws.txt" 2>/dev/null) shard draws"
import re, sys
draws = {}
for l in open(sys.argv[1], errors="replace"):
    m = re.fullmatch(r"frame (\d+) draw (\d+) (indexed|plain) count (\d+) .* topology (\d+) viewport 800x450 .* tex0 (.*)", l.rstrip("\n"))
    if m:
        draws.setdefault(int(m[1]), []).append((m[3], int(m[4]), int(m[5]), m[6]))
assert len(draws) == 3, sorted(draws)
over = 0
for f, ds in sorted(draws.items()):
    shards = [i for i, d in enumerate(ds) if d[0] == "indexed" and d[2] == 4 and d[3] == "2d 800x450" and d[1] % 3 == 0]
    assert shards, (f, "no shard triangles on the capture")
    ground = [i for i, d in enumerate(ds) if d[3] == "2d 512x512"]
    over += bool(ground) and ground[0] < shards[0]
    assert len(shards) % 2 == 0, (f, len(shards))
    for a, b in zip(shards[0::2], shards[1::2]):
        assert b == a + 1 and ds[a][1] == ds[b][1], (f, a, b, ds[a], ds[b])
        side = ds[b + 1]
        assert side[0] == "plain" and side[2] == 5 and side[1] == 4 * (ds[a][1] // 3 + 2), (f, b + 1, side)
assert over >= 1, "the stage's ground in no frame before the shards"
# The crack lines: four passes (one per offset) of one line list into the
# work target at half the viewport, in each frame that has lines; the
# lines of the still intact picture are gone once every shard flies, which
# a busy machine may reach within the logged frames, but not before the
# first.
lines = {}
for l in open(sys.argv[1], errors="replace"):
    m = re.fullmatch(r"frame (\d+) draw \d+ indexed count (\d+) .* topology 2 viewport (\d+x\d+) .*", l.rstrip("\n"))
    if m:
        lines.setdefault(int(m[1]), []).append((int(m[2]), m[3]))
assert min(draws) in lines, ("no crack lines in the first frame of the break", sorted(lines))
for f, ls in sorted(lines.items()):
    assert len(ls) == 4 and len(set(ls)) == 1 and ls[0][1] == "400x225" and ls[0][0] % 2 == 0, (f, ls)
PY
end_case

# The fight without the sword trail's texture ("--damage=trailtex": the
# leader's battle model names a texture its pack lacks): the trail draws
# nothing (no draw on the trail texture, no strip with restarts beyond the
# HUD's glyphs on the battle font and the figures' meshes, strips of solids
# parted by restarts, on their 4 x 4 palettes by the model programs) and the
# fight runs to its victory and end.
mkdir -p "$tmp/trailtex"
"$demodata" "$tmp/trailtex/Data64" --damage=trailtex >/dev/null || fail "demodata --damage=trailtex failed"
write_settings trailtex
printf '[PlayerSettings]\r\nPlayer1 = 2\r\nPlayer2 = 1\r\n' >"$(keys_file trailtex)"
wait_for="^zandu: battle: models [0-9]*, motions [0-9]* after the tear-down$"
run trailtex "$tmp/trailtex" 1 --demo-battle --input-script "$tmp/fight.input" --draw-log 1000000 1000002 "$tmp/trailtex-draws.txt"
wait_for=
if [ -f "$tmp/trailtex-draws.txt" ]; then
  grep -q " tex0 2d 16x2$" "$tmp/trailtex-draws.txt" && fail "trailtex: a draw on a trail texture"
  python3 - "$tmp/trailtex-draws.txt" <<'PY' || fail "trailtex: a strip with restarts other than the HUD's glyphs"
import re, sys
lines = [l.rstrip("\n") for l in open(sys.argv[1], errors="replace")]
draws = {}
for l in lines:
    m = re.fullmatch(r"frame (\d+) draw (\d+) .* program (\d+) set \S+ tex0 (.*)", l)
    if m:
        draws[(m[1], m[2])] = m[4] if m[4] == "2d 512x512" else m[3] + " " + m[4]
strips = [re.fullmatch(r"frame (\d+) strip (\d+) restarts (\d+)", l) for l in lines]
assert len(draws) > 0
# The glyphs, or a figure's mesh drawn by a model program (its shadow
# caster's too, untextured): many solids, many restarts, where the trail's
# strip has two.
def allowed(m):
    d = draws.get((m[1], m[2]), "")
    return d == "2d 512x512" or (d.split(" ")[0] in ("1000", "2000", "3000") and int(m[3]) > 2)
assert all(allowed(m) for m in strips if m), [(m[0], draws.get((m[1], m[2]))) for m in strips if m and not allowed(m)]
PY
else
  fail "trailtex: no draw log written"
fi
fontless=$(grep -oE "^zandu: battle: (unit 900[45] down|end, result 0)$" "$tmp/trailtex.err" | sed 's/^zandu: battle: //' | sort | tr '\n' '|')
[ "$fontless" = "end, result 0|unit 9004 down|unit 9005 down|" ] ||
  fail "trailtex: '$fontless' (expected both wolves down and the end with result 0)"
end_case

# 18. The game flow: a new game from the title runs the start-up program, which
# changes to the demo map; the demo map's program waits on two suspends,
# places its person and its wolf symbol, then the town's shopkeeper and card
# player, sets its sign and runs on.
mkdir -p "$tmp/newgame"
cp -r "$tmp/demo/Data64" "$tmp/newgame/Data64"
write_settings newgame
wait_for="^zandu: npc: symbol 1 placed (DEMO_WOLF)$"
run newgame "$tmp/newgame" 1 --accept-agreement --new-game
wait_for=
grep -q "^zandu: end script startup$" "$tmp/newgame.err" || fail "newgame: the start-up program did not end"
grep -q "^zandu: npc: person 1000 placed (DEMO_PERSON)$" "$tmp/newgame.err" || fail "newgame: the demo map's person was not placed"
grep -q "^zandu: end script dmap00$" "$tmp/newgame.err" && fail "newgame: the demo map's program ended"
grep -q "failed changemap" "$tmp/newgame.err" && fail "newgame: $(grep -m1 "failed changemap" "$tmp/newgame.err")"
grep -q "^zandu: npc/" "$tmp/newgame.err" && fail "newgame: $(grep -m1 "^zandu: npc/" "$tmp/newgame.err")"
# The NPC task ran in (nearly) every work step since the NPC system
# started; the demo map's program placed its three persons and its wolf
# symbol from the map's NPC pack, each with its sight, hearing, territory and
# move area.
npc_line=$(sed -n 's/^zandu: npcs \([0-9]*\), ai areas \([0-9]*\), npc task runs \([0-9]*\) of \([0-9]*\)$/\1 \2 \3 \4/p' "$tmp/newgame.err")
read -r npc_live npc_areas npc_runs npc_steps <<<"${npc_line:-x x 0 0}"
if [ "$npc_live $npc_areas" != "4 16" ] || [ "$npc_runs" -lt 1 ] || [ $((npc_steps - npc_runs)) -gt 3 ]; then
  fail "newgame: NPC line '${npc_line}' (expected four NPCs, 16 AI areas, task runs within 3 of the steps)"
fi
# The wolf is an encounter symbol, the three persons talk targets; the
# scopes are their talk scopes, the shop's, the sign, the save point, the
# two treasure boxes, the search point and the exit to the path map.
grep -q "^zandu: encounter symbols 1, talk targets 3, scopes 10$" "$tmp/newgame.err" ||
  fail "newgame: '$(grep "^zandu: encounter symbols" "$tmp/newgame.err")' (expected the wolf, the three persons, the shop, the sign, the save point, the boxes, the point and the exit)"
# A first start from the boot to the first map: the title entered on its
# map, its script asking for consent, the confirm aid's presses accepting
# the agreement and the privacy policy, the title idle on "titletitle" with
# flag 19, New Game chosen (the aid) and the game flow into the demo map.
write_settings titleflow
wait_for="^zandu: npc: symbol 1 placed (DEMO_WOLF)$"
run titleflow "$tmp/newgame" 1 --confirm-every 45 --new-game
wait_for=
python3 - "$tmp/titleflow.err" <<'PY' || fail "titleflow: the title did not lead from the consent to the first map"
import sys
lines = [l.rstrip("\n") for l in open(sys.argv[1], errors="replace")]
need = ["zandu: title: started", "zandu: title: end-user agreement shown", "zandu: title: end-user agreement accepted",
        "zandu: title: idle on titletitle with consent given, flag 19 on", "zandu: title: New Game chosen by the aid",
        "zandu: game flow start (mode 0)", "zandu: end script startup", "zandu: npc: symbol 1 placed (DEMO_WOLF)"]
at = [next((i for i, l in enumerate(lines) if l.startswith(n)), -1) for n in need]
assert -1 not in at, "missing: %s" % [n for n, i in zip(need, at) if i < 0]
assert at == sorted(at), "out of order: %s" % at
print("titleflow: " + " < ".join(str(i) for i in at))
PY
end_case

# The title's menu as a player meets it: with the agreement accepted and
# no aid holding the title, the title script shows its menu (New Game,
# Continue, Settings) once the title idles; the confirm aid's press takes
# its first row, New Game, which the script reports as the title's choice,
# and the game flow runs into the demo map.
write_settings titlemenu
wait_for="^zandu: npc: symbol 1 placed (DEMO_WOLF)$"
run titlemenu "$tmp/demo" 1 --accept-agreement --confirm-every 45
wait_for=
menu_order=$(grep -oE "^zandu: (title: idle on titletitle|title: New Game chosen by the aid|game flow start \(mode 0\)|npc: symbol 1 placed \(DEMO_WOLF\))" \
  "$tmp/titlemenu.err" | sed 's/^zandu: //' | tr '\n' '|')
[ "$menu_order" = "title: idle on titletitle|game flow start (mode 0)|npc: symbol 1 placed (DEMO_WOLF)|" ] ||
  fail "titlemenu: '$menu_order' (expected the title idle, then New Game from its menu into the demo map)"
end_case

# A damaged "npc/npc.dat" (its NPC list's rows past the list): named once
# with its reason; the demo map is entered without people and its program
# runs on past them: it sets the sign (one scope, no talk target, no
# symbol at the end).
mkdir -p "$tmp/npcdat"
"$demodata" "$tmp/npcdat/Data64" --damage=npcdat >/dev/null || fail "demodata --damage=npcdat failed"
write_settings npcdat
# The end waits on the map: a script whose one line plays 60 frames after
# the demo map is ready, its program's scopes set by then (the right stick
# inside its dead zone: the game takes no action from it).
printf '%s\n' "60@map:dmap00 hold 1 rightx 0.1" >"$tmp/npcdat.input"
wait_for="^zandu: input script: played to the end"
run npcdat "$tmp/npcdat" 1 --accept-agreement --new-game --input-script "$tmp/npcdat.input"
wait_for=
[ "$(grep -c "^zandu: npc/npc.dat entry 0: row table" "$tmp/npcdat.err")" = 1 ] ||
  fail "npcdat: the damaged NPC list was not named once: $(grep "npc" "$tmp/npcdat.err")"
grep -q "^zandu: npc: .* placed" "$tmp/npcdat.err" && fail "npcdat: $(grep -m1 "^zandu: npc: .* placed" "$tmp/npcdat.err")"
grep -q "^zandu: encounter symbols 0, talk targets 0, scopes 4$" "$tmp/npcdat.err" ||
  fail "npcdat: '$(grep "^zandu: encounter symbols" "$tmp/npcdat.err")' (expected the demo map's shop, sign, save point and exit alone)"
end_case

mkdir -p "$tmp/maplist"
"$demodata" "$tmp/maplist/Data64" --damage=maplist >/dev/null || fail "demodata --damage=maplist failed"
write_settings maplist
wait_for="^zandu: failed changemap dmap00$"
run maplist "$tmp/maplist" 1 --accept-agreement --new-game
wait_for=
[ "$(grep -c "^zandu: map/maplist.dat: row table" "$tmp/maplist.err")" = 1 ] ||
  fail "maplist: the damaged map list was not named once: $(grep "maplist" "$tmp/maplist.err")"
grep -q "^zandu: npc: .* placed" "$tmp/maplist.err" && fail "maplist: a map was entered without a map list"
[ -n "$steps" ] && [ "$steps" -ge 1 ] || fail "maplist: the game did not run on"
end_case

# 19. The demo map's pack: built into a map whose following camera (on the
# player) becomes the field camera, and whose ground and prop are models of
# the scene (each made once), drawn with that camera's view: in the draw
# log's frames the ground (its 512 x 512 painted map), the prop (the demo
# texture, 4 x 4, its root mesh) and the sky map's dome (256 x 256) are placed at the
# map's origin
# through a view whose eye stands at the camera's eye offset (0, 250, -600)
# from its focus, 80 above the followed point (the player, whom the map
# change places at the origin on the ground), looking at that focus, with
# the colour fog and the water of the demo map's default record; the map
# under the player is the environment map, and the map change loads (" first
# load") and the preloader asks for the neighbour "dmap01" that
# "map/mpv.dat" names there. A damaged pack is
# refused by name once.
mkdir -p "$tmp/fieldmap"
cp -r "$tmp/demo/Data64" "$tmp/fieldmap/Data64"
write_settings fieldmap
# The end waits on the map: 120 frames after it is ready (an input script's
# one line, the right stick inside its dead zone).
printf '%s\n' "120@map:dmap00 hold 1 rightx 0.1" >"$tmp/fieldmap.input"
wait_for="^zandu: input script: played to the end"
run fieldmap "$tmp/fieldmap" 1 --accept-agreement --new-game --input-script "$tmp/fieldmap.input" \
  --draw-log 1 100000 "$tmp/fieldmap-draws.txt"
wait_for=
grep -q "^zandu: field camera DmapFollow$" "$tmp/fieldmap.err" || fail "fieldmap: the demo map's following camera was not chosen"
for part in MDL_DMAP_GROUND MDL_DMAP_PROP; do
  [ "$(grep -c "^zandu: map dmap00 part $part drawn$" "$tmp/fieldmap.err")" = 1 ] ||
    fail "fieldmap: the part $part was not made once: $(grep "^zandu: map dmap00" "$tmp/fieldmap.err" | tr '\n' ';')"
done
grep "^zandu: map " "$tmp/fieldmap.err" | grep -qv " drawn$" &&
  fail "fieldmap: $(grep "^zandu: map " "$tmp/fieldmap.err" | grep -v -m1 " drawn$")"
python3 - "$tmp/fieldmap-draws.txt" <<'PY' || fail "fieldmap: the demo map's ground and prop through the field camera's view"
import math, re, sys
views, draws, origins, fogs, waters = {}, {}, {}, {}, {}
for l in open(sys.argv[1], errors="replace"):
    l = l.rstrip("\n")
    m = re.fullmatch(r"frame (\d+) view eye \((.*)\) forward \((.*)\)", l)
    if m:
        views[int(m[1])] = ([float(v) for v in m[2].split(",")], [float(v) for v in m[3].split(",")])
        continue
    m = re.match(r"frame (\d+) draw (\d+) indexed .* program [23]000 set [0-9a-f]* tex0 2d (512x512|4x4|256x256)$", l)
    if m:
        draws.setdefault(int(m[1]), []).append((int(m[2]), m[3]))
        continue
    m = re.fullmatch(r"frame (\d+) place (\d+) origin \((.*)\)", l)
    if m:
        origins[(int(m[1]), int(m[2]))] = [float(v) for v in m[3].split(",")]
        continue
    m = re.fullmatch(r"frame (\d+) fog (\d) colour \((.*)\) from (.*) to (.*)", l)
    if m:
        fogs[int(m[1])] = (int(m[2]), [float(v) for v in m[3].split(",")], float(m[4]), float(m[5]))
        continue
    m = re.fullmatch(r"frame (\d+) water colour \((.*)\) height (.*)", l)
    if m:
        waters[int(m[1])] = ([float(v) for v in m[2].split(",")], float(m[3]))
eye, focus = [0.0, 330.0, -600.0], [0.0, 80.0, 0.0]
d = [b - a for a, b in zip(eye, focus)]
n = math.sqrt(sum(v * v for v in d))
forward = [v / n for v in d]
# From the first frame drawn through the field camera on (on a busy machine
# the map can be drawn once before the camera's first view reaches the
# draw side).
first = min((f for f, (e, _) in views.items() if max(abs(a - b) for a, b in zip(e, eye)) <= 0.5), default=None)
assert first is not None, "no frame drawn through the field camera's view"
both = [f for f, ds in sorted(draws.items()) if f >= first and {"512x512", "4x4", "256x256"} <= {k for _, k in ds}]
assert len(both) >= 3, "ground, prop and sky drawn together in %d logged frames" % len(both)
for f in both:
    e, w = views[f]
    assert max(abs(a - b) for a, b in zip(e, eye)) <= 0.5, (f, e)
    assert max(abs(a - b) for a, b in zip(w, forward)) <= 0.005, (f, w)
    # The ground (a square) and the sky (a dome) each one mesh about the origin; the
    # prop's meshes hang on its bones, its root mesh at the origin.
    at_origin = {k for i, k in draws[f] if max(abs(v) for v in origins[(f, i)]) <= 0.5}
    assert at_origin == {"512x512", "4x4", "256x256"}, (f, [(k, origins[(f, i)]) for i, k in draws[f]])
    assert all(max(abs(v) for v in origins[(f, i)]) <= 0.5 for i, k in draws[f] if k != "4x4"), f
    # The colour fog of the demo map's default record: (170, 190, 220)
    # from 800 to 9000.
    on, colour, near, far = fogs[f]
    assert on == 1 and near == 800.0 and far == 9000.0, (f, fogs[f])
    assert max(abs(a - b / 255.0) for a, b in zip(colour, (170, 190, 220))) <= 0.001, (f, colour)
    # The water of the default record: (40, 80, 120), its plane at -50.
    colour, height = waters[f]
    assert height == -50.0 and max(abs(a - b / 255.0) for a, b in zip(colour, (40, 80, 120))) <= 0.001, (f, waters[f])
print("fieldmap: ground and prop in %d frames" % len(both))
PY
# The map's four gadget placements: the three lamps sharing a key make one
# effect, the keyless gadget its own. Each lamp's borrowed instance draws
# the demo model (its root meshes at the placement, its arm 60 up) at its
# own place, the shared effect's own instance stays hidden; the keyless
# gadget (scale 100) draws at its place and its arm turns by the model's
# clip: the arm's vertex constants differ from frame to frame.
grep -q "^zandu: gadgets of dmap00: 5 placements, 3 effects$" "$tmp/fieldmap.err" ||
  fail "fieldmap: '$(grep "^zandu: gadgets of" "$tmp/fieldmap.err")' (expected 5 placements shown by 3 effects)"
python3 - "$tmp/fieldmap-draws.txt" <<'PY' || fail "fieldmap: the demo map's lamps and gadget"
import re, sys
draws, origins = {}, {}
for l in open(sys.argv[1], errors="replace"):
    l = l.rstrip("\n")
    m = re.match(r"frame (\d+) draw (\d+) indexed .* vs0 (\S+) .* program 2000 set [0-9a-f]* tex0 2d 4x4$", l)
    if m:
        draws.setdefault(int(m[1]), []).append((int(m[2]), m[3]))
        continue
    m = re.fullmatch(r"frame (\d+) place (\d+) origin \((.*)\)", l)
    if m:
        origins[(int(m[1]), int(m[2]))] = tuple(round(float(v)) for v in m[3].split(","))
lamps = [(-900, 0, 600), (-600, 0, 600), (-300, 0, 600)]
arms = [(x, 60, z) for x, _, z in lamps] + [(600, 100, 600)]
frames = [f for f, ds in sorted(draws.items()) if any(origins.get((f, i)) == (600, 0, 600) for i, _ in ds)]
assert len(frames) >= 3, "the gadget drawn in %d logged frames" % len(frames)
turns = set()
for f in frames:
    at = [origins.get((f, i)) for i, _ in draws[f]]
    for place in lamps + arms + [(600, 0, 600)]:
        assert place in at, (f, place, at)
    # No lamp model drawn at the shared effect's origin beyond the map's
    # prop: its quad, body and shadow at the origin, its face and limb at
    # its arm 100 up.
    assert at.count((0, 0, 0)) == 3 and at.count((0, 100, 0)) == 2, (f, at)
    turns |= {h for i, h in draws[f] if origins.get((f, i)) == (600, 100, 600)}
assert len(turns) >= 3, "the gadget's arm drawn with %d sets of constants" % len(turns)
print("fieldmap: lamps and gadget in %d frames, the arm turning" % len(frames))
PY
# The fifth placement's script makes a text plate and a parts sprite: in
# the 2D pass the plate's untextured quad (4 indices, program 30300), its
# font text "Demo" as one glyph batch of 4 glyphs on the volume font texture
# (24 indices, program 30600), and the sprite's strip of 4 on the demo
# model's texture (program 30400), together in the same frames.
python3 - "$tmp/fieldmap-draws.txt" <<'PY' || fail "fieldmap: the demo program's plate and sprite"
import re, sys
seen = {}
for l in open(sys.argv[1], errors="replace"):
    m = re.match(r"frame (\d+) draw \d+ indexed count (\d+) .* program (\d+) set \S+ tex0 (.*)$", l.rstrip("\n"))
    if m:
        seen.setdefault(int(m[1]), set()).add((m[3], int(m[2]), m[4]))
want = {("30300", 4, "none"), ("30600", 24, "volume 1024x1024x1"), ("30400", 4, "2d 4x4")}
frames = [f for f, d in seen.items() if want <= d]
assert len(frames) >= 3, "plate, text and sprite together in %d frames" % len(frames)
print("fieldmap: plate, text and sprite in %d frames" % len(frames))
PY
grep -q "map pack refused\|file is old version" "$tmp/fieldmap.err" &&
  fail "fieldmap: $(grep -m1 "map pack refused\|file is old version" "$tmp/fieldmap.err")"
grep -q "^zandu: environment map dmap00$" "$tmp/fieldmap.err" ||
  fail "fieldmap: the map under the player did not become the environment map"
grep -q "^zandu: preloader list: dmap00 dmap01$" "$tmp/fieldmap.err" ||
  fail "fieldmap: the preloader did not ask for the neighbour dmap01"
grep -q "^zandu:  first load: dmap01$" "$tmp/fieldmap.err" ||
  fail "fieldmap: the map change did not load the neighbour dmap01 itself"
[ -n "$steps" ] && [ "$steps" -ge 1 ] || fail "fieldmap: the game did not run on"
end_case

# The party leader walks the demo map: an input script on the first pad
# (player one's device, as the key-binding file says) holds the stick half
# left (a walk, 150 a second, along the camera's ground axes) from the
# first frame and presses start at frames 300, 500 and 700 (the leader
# stays within the following camera's area, 1500 to the left). The
# leader's model (the demo texture, 4 x 4; its root mesh at its place)
# stands on the ground (height 0) and goes along -x between logged frames,
# each frame seen through the following camera: the eye 330 above the
# ground and 600 behind, at the leader's x give or take the focus'
# smoothing lag (at most 30 at this speed), looking along the camera's
# axis. Start pauses the game ("pause on") and the leader stands still for
# the logged frames of the pause; the next press ("pause off") lets it walk
# on.
mkdir -p "$tmp/fieldwalk"
cp -r "$tmp/demo/Data64" "$tmp/fieldwalk/Data64"
write_settings fieldwalk
printf '[PlayerSettings]\r\nPlayer1 = 2\r\nPlayer2 = 1\r\n' >"$(keys_file fieldwalk)"
{
  echo "# The stick half left, held; start pressed every 200 frames."
  echo "1 hold 100000 leftx -0.5"
  for f in 300 500 700; do echo "$f hold 2 start"; done
} >"$tmp/fieldwalk.input"
wait_for="^zandu: input script: frame 700: start " linger=2
run fieldwalk "$tmp/fieldwalk" 1 --accept-agreement --new-game --input-script "$tmp/fieldwalk.input" \
  --draw-log 1 100000 "$tmp/fieldwalk-draws.txt"
wait_for= linger=
pauses=$(grep -oE "^zandu: pause (on|off)$" "$tmp/fieldwalk.err" | sed 's/^zandu: pause //' | tr '\n' ' ')
[[ "$pauses" =~ "on off" ]] || fail "fieldwalk: the pause toggles '$pauses' (expected start to pause and resume)"
python3 - "$tmp/fieldwalk-draws.txt" <<'PY' || fail "fieldwalk: the leader walking through the following camera's view"
import math, re, sys
views, leader = {}, {}
for l in open(sys.argv[1], errors="replace"):
    l = l.rstrip("\n")
    m = re.fullmatch(r"frame (\d+) view eye \((.*)\) forward \((.*)\)", l)
    if m:
        views[int(m[1])] = ([float(v) for v in m[2].split(",")], [float(v) for v in m[3].split(",")])
        continue
    m = re.fullmatch(r"frame (\d+) place (\d+) origin \((.*)\)", l)
    if m:
        o = [float(v) for v in m[3].split(",")]
        # The leader's root mesh: on the ground at z 0, left of the prop.
        if abs(o[1]) <= 0.5 and abs(o[2]) <= 1.0 and o[0] < -150.0:
            f = int(m[1])
            leader[f] = min(leader.get(f, 0.0), o[0])
frames = sorted(leader)
assert len(frames) >= 6, "the leader drawn away from the prop in %d logged frames" % len(frames)
d = [0.0, -250.0, 600.0]
n = math.sqrt(sum(v * v for v in d))
for f in frames:
    eye, forward = views[f]
    x = leader[f]
    assert abs(eye[1] - 330.0) <= 0.5 and abs(eye[2] + 600.0) <= 0.5, (f, eye)
    assert x - 1.0 <= eye[0] <= x + 31.0, ("the eye does not follow", f, x, eye)
    assert max(abs(a - b / n) for a, b in zip(forward, d)) <= 0.005, (f, forward)
# Walking: the leader goes left between logged frames; paused, it stands
# for three logged frames or more, then walks on.
steps = [leader[b] - leader[a] for a, b in zip(frames, frames[1:])]
assert all(s <= 0.05 for s in steps), "the leader went back: %s" % steps
runs, still = [], 0
for s in steps:
    if abs(s) <= 0.05:
        still += 1
    else:
        runs.append(still)
        still = 0
assert sum(1 for s in steps if s < -1.0) >= 3, "the leader moved in %d logged frames" % sum(1 for s in steps if s < -1.0)
assert any(r >= 3 for r in runs[1:]), "no pause of three logged frames between walks: %s" % runs
print("fieldwalk: %d frames, from x %.1f to %.1f, still runs %s" % (len(frames), leader[frames[0]], leader[frames[-1]], runs))
PY
[ -n "$steps" ] && [ "$steps" -ge 1 ] || fail "fieldwalk: the game did not run on"
end_case

mkdir -p "$tmp/badmap"
"$demodata" "$tmp/badmap/Data64" --damage=mappack >/dev/null || fail "demodata --damage=mappack failed"
write_settings badmap
wait_for="^zandu: npc: symbol 1 placed (DEMO_WOLF)$"
run badmap "$tmp/badmap" 1 --accept-agreement --new-game
wait_for=
[ "$(grep -c "^zandu: map pack refused" "$tmp/badmap.err")" = 1 ] &&
  grep -q "^zandu: map pack refused: map/dmap00.dat: FPS4 entry table reaches past the header block at offset 28$" \
    "$tmp/badmap.err" || fail "badmap: the damaged map pack was not named once: $(grep "map pack" "$tmp/badmap.err")"
# (The path map, shown as the demo map's neighbour over the same ground, may
# lend its own camera; the damaged pack's cameras are all "Dmap...".)
grep -q "^zandu: field camera Dmap" "$tmp/badmap.err" && fail "badmap: a camera of the damaged pack was chosen"
[ -n "$steps" ] && [ "$steps" -ge 1 ] || fail "badmap: the game did not run on"
end_case

# 20. Menu scenes opened once game data has started and the boot logos have
# gone (the --open-scene aid): the install screen (15) closes after its two
# input frames with flags 3 and 9 and the frame interval back, and the game
# runs on (its panels are drawn in one work frame only, which the headless
# draw thread may skip: the menu scene tests check them); the font test
# (6) draws the demo
# sample's glyph batches on the font texture and stays open until the end
# (the headless draw thread draws a frame in several work steps: 4 s).
write_settings openscene
wait_for="^zandu: menu scene 15 closed: "
run openscene "$tmp/demo" 1 --accept-agreement --open-scene 15
wait_for=
grep -q "^zandu: open scene 15: opened$" "$tmp/openscene.err" || fail "openscene: the install scene was not opened"
grep -q "^zandu: menu scene 15 closed: flags 3 0, 9 0, frame interval 1$" "$tmp/openscene.err" ||
  fail "openscene: close line '$(grep "^zandu: menu scene" "$tmp/openscene.err")' (expected flags 3 and 9 cleared, interval 1)"
[ -n "$steps" ] && [ "$steps" -ge 1 ] || fail "openscene: the game did not run on"
write_settings fonttest
wait_for="^zandu: open scene 6: "
run fonttest "$tmp/demo" 4 --accept-agreement --open-scene 6 --draw-log 1 100000 "$tmp/fonttest.txt"
wait_for=
grep -q "^zandu: open scene 6: opened$" "$tmp/fonttest.err" || fail "fonttest: the font test was not opened"
sed "/shutdown step/q" "$tmp/fonttest.err" | grep -q "^zandu: menu scene 6 closed" &&
  fail "fonttest: the font test closed without cancel"
glyphs=$(grep -c " tex0 volume 1024x1024x" "$tmp/fonttest.txt" 2>/dev/null)
[ "${glyphs:-0}" -ge 1 ] || fail "fonttest: no glyph batch on the font texture"
[ -n "$steps" ] && [ "$steps" -ge 1 ] || fail "fonttest: the game did not run on"
end_case

# 21. The input script aid (--input-script): the font test (6), which stays
# open until Cancel is held, is closed by the script's B button, held from
# frame 40 for 5 frames on the virtual controller: the log shows the
# controller plugged in, the press and its release in their frames, the
# scene closing only after the press (in the frame of the press: the script's
# frame is set before the input layer reads it), the script played to its
# end, and the game running on. A malformed script (an unknown control on
# its third line) is refused before start-up with the file, the line and the
# reason, and the game runs without it: started, no controller plugged in,
# a clean exit.
printf '# Cancel the font test with the pad'"'"'s B.\n40 hold 5 b\n' >"$tmp/font.input"
write_settings inputscript
wait_for="^zandu: input script: played to the end"
run inputscript "$tmp/demo" 1 --accept-agreement --open-scene 6 --input-script "$tmp/font.input"
wait_for=
grep -q "^zandu: input script: $tmp/font.input: 2 events, controller [0-9]* plugged in$" "$tmp/inputscript.err" ||
  fail "inputscript: no controller line: $(grep "input script" "$tmp/inputscript.err" | head -3)"
python3 - "$tmp/inputscript.err" <<'PY' || fail "inputscript: the scripted press did not close the font test in its frame"
import re, sys
events = []
for line in open(sys.argv[1], errors="replace"):
    if line.startswith("zandu: open scene 6: opened"):
        events.append("open")
    elif (m := re.match(r"zandu: input script: frame (\d+): (.*) \(line (\d+)\)$", line)):
        events.append("%s@%s:%s" % (m[2], m[1], m[3]))
    elif line.startswith("zandu: menu scene 6 closed"):
        events.append("closed")
    elif (m := re.match(r"zandu: input script: played to the end at frame (\d+)$", line)):
        events.append("end@" + m[1])
want = ["open", "b down@40:2", "closed", "b up@45:2", "end@45"]
assert events == want, "events %s (expected %s)" % (" ".join(events), " ".join(want))
print("inputscript: " + " ".join(events))
PY
[ -n "$steps" ] && [ "$steps" -ge 1 ] || fail "inputscript: the game did not run on"
printf '10 press a\n20 release a\n30 press jump\n' >"$tmp/bad.input"
write_settings badinput
run badinput "$tmp/demo" 1 --input-script "$tmp/bad.input"
[ "$(grep -cxF "zandu: input script refused: $tmp/bad.input: line 3: unknown control 'jump' at offset 24; the game runs without it" \
  "$tmp/badinput.err")" = 1 ] || fail "badinput: refusal line '$(grep "input script" "$tmp/badinput.err")'"
grep -q "^zandu: input script: .*plugged in$" "$tmp/badinput.err" && fail "badinput: the refused script was played"
[ -n "$steps" ] && [ "$steps" -ge 1 ] || fail "badinput: the game did not run without the script"
end_case
# 22. The poker demo script (--run-script POKER): it gives 100 coins, starts
# poker, waits while it runs and reads the coins and the mini-game result;
# the aid logs every command it calls with its result. An input script plays
# one hand on the pad: B past the rules question, up for a bet of 1, A to
# bet, X to stand pat, A on the judgement, then B twice (declining the
# double-up when offered, then leaving). The states entered follow that path
# and the coins read back are 100 - 1 + the payout of the judged category.
# With a damaged "mg/mg2.dat" the pack is named once, the mini-game ends and
# the game runs on. The match script (--run-script POKERMATCH) makes the
# visit a match of one hand with a coin target of 50: the same input plays
# its hand, the settlement reaches the target (state 22), the result word
# reads 1 and the coins before the match come back.
printf '# One hand of poker.\n300 hold 3 b\n360 hold 3 dpup\n420 hold 3 a\n540 hold 3 x\n600 hold 3 a\n660 hold 3 b\n720 hold 3 b\n' \
  >"$tmp/poker.input"
for variant in poker pokerbad pokermatch; do
  mkdir -p "$tmp/$variant"
  script=POKER
  if [ $variant = pokerbad ]; then
    "$demodata" "$tmp/$variant/Data64" --damage=mg2 >/dev/null || fail "demodata --damage=mg2 failed"
    input=()
  else
    cp -r "$tmp/demo/Data64" "$tmp/$variant/Data64"
    input=(--input-script "$tmp/poker.input")
    [ $variant = pokermatch ] && script=POKERMATCH
  fi
  write_settings $variant
  wait_for="^zandu: run script $script: ended$"
  run $variant "$tmp/$variant" 1 --accept-agreement --run-script $script "${input[@]}"
  wait_for=
  got=$(sed -n 's/^zandu: \(run script POKER[A-Z]*: .*\|poker: .*\)$/\1/p' "$tmp/$variant.err")
  python3 - "$variant" "$script" "$got" <<'PY' || fail "$variant: the poker lines were
$got"
import re, sys
variant, script, lines = sys.argv[1], sys.argv[2], sys.argv[3].splitlines()
aid = "run script %s: " % script
head = [aid + "script/%s.so runs" % script, aid + "set_mg2_param(1, 100) -> 0",
        aid + "get_mg2_param(1) -> 100", "poker: started, coins 100", aid + "minigame(1) -> 0"]
match = variant == "pokermatch"
if match:
    head += [aid + "set_mg2_param(%d, %d) -> 0" % p for p in [(1001, 1), (1002, 1), (1003, 50)]]
    head += [aid + "get_mg2_param(%d) -> %d" % p for p in [(1001, 1), (1002, 1), (1003, 50)]]
head += [aid + "is_gamestate(22) -> 1"]
coins, result = 100, 0
if variant == "pokerbad":
    body = ["poker: mg/mg2.dat: FPS4 entry table reaches past the header block at offset 28; the mini-game ends"]
else:
    states = [int(m[1]) for l in lines if (m := re.match(r"poker: state (\d+)$", l))]
    judged = [l for l in lines if l.startswith("poker: judged")]
    assert len(judged) == 1, "judged lines %s" % judged
    category = int(re.match(r"poker: judged category (\d+), payout (\d+)$", judged[0])[1])
    payout = [0, 1, 2, 3, 5, 7, 7, 10, 20, 50, 100][category]
    assert judged[0] == "poker: judged category %d, payout %d" % (category, payout), judged[0]
    offer = [10] if category >= 2 else []
    # A match of one hand: 99 + the payout reaches the target of 50.
    want = [0, 1, 4, 5, 6, 9] + offer + ([19, 22, 21] if match else [19, 20, 21])
    assert states == want, "states %s (expected %s)" % (states, want)
    # The match gives the coins before it back.
    coins, result = (100, 1) if match else (100 - 1 + payout, 0)
    # The title reset every save block: the leader's luck is its default.
    body = ["poker: game built, leader 1 luck 16, 7 textures", "poker: faded out, the field hidden"]
    body += ["poker: state %d" % s for s in want[:6]] + [judged[0]] + ["poker: state %d" % s for s in want[6:]]
    print("%s: category %d, coins %d" % (variant, category, coins))
tail = ["poker: ended, coins %d, result %d" % (coins, result), aid + "is_gamestate(22) -> 0",
        aid + "get_mg2_param(1) -> %d" % coins, aid + "get_mg2_param(1004) -> %d" % result,
        aid + "is_gamestate(11) -> 0", aid + "ended"]
expected = head + body + tail
assert lines == expected, "expected\n" + "\n".join(expected)
PY
  [ "$(grep -c "mg/mg2.dat" "$tmp/$variant.err")" = $([ $variant = pokerbad ] && echo 1 || echo 0) ] ||
    fail "$variant: mg/mg2.dat named $(grep -c "mg/mg2.dat" "$tmp/$variant.err") times"
  [ -n "$steps" ] && [ "$steps" -ge 1 ] || fail "$variant: the game did not run on"
  end_case
done

# 23. A first start from the boot's logos to the first map: the logo
# pictures load from "map/titletex.dat", the draw thread draws a full-screen
# plain quad for the blank pauses and the textured quad on each picture (the
# square ones 256 x 256, the wide one 640 x 64) in table order; once they are
# over the confirm aid answers the no-save notice and the voice question
# (its first answer: Japanese voices), the title shows the agreement and the
# aid accepts it, the title is idle on its map with flag 19, New Game is
# chosen (the aid) and the game flow runs into the demo map.
with_logos=1 wait_for="^zandu: npc: symbol 1 placed (DEMO_WOLF)$"
run boot "$tmp/demo" 1 --confirm-every 45 --new-game --draw-log 1 100000 "$tmp/boot-draws.txt"
with_logos= wait_for=
grep -q "^zandu: boot: logo pictures loaded (5 textures)$" "$tmp/boot.err" ||
  fail "boot: the logo pictures were not loaded: $(grep -m1 "logo pictures" "$tmp/boot.err")"
order=$(grep -oE "^zandu: (boot: logos over|boot: voice language 0|boot: title|title: end-user agreement (shown|accepted)|title: idle on titletitle with consent given, flag 19 on|title: New Game chosen by the aid|game flow start \(mode 0\)|npc: symbol 1 placed \(DEMO_WOLF\))" \
  "$tmp/boot.err" | sed 's/^zandu: //' | tr '\n' '|')
want_order="boot: logos over|boot: voice language 0|boot: title|title: end-user agreement shown|"
want_order="${want_order}title: end-user agreement accepted|title: idle on titletitle with consent given, flag 19 on|"
want_order="${want_order}title: New Game chosen by the aid|game flow start (mode 0)|npc: symbol 1 placed (DEMO_WOLF)|"
[ "$order" = "$want_order" ] || fail "boot: the boot's lines were '$order' (expected '$want_order')"
# The first draw of each logged frame, while it is a logo quad (a strip of 4
# corners, plain or on a logo picture), in a row with repeats folded.
logos=$(python3 - "$tmp/boot-draws.txt" <<'PY'
import re, sys
kinds = []
for line in open(sys.argv[1]):
    m = re.match(r"frame \d+ draw 0 plain count 4 .*topology 5 .*tex0 (none|2d 256x256|2d 640x64)$", line)
    if m and (not kinds or kinds[-1] != m[1]):
        kinds.append(m[1])
print(",".join(kinds))
PY
)
case "$logos" in
  none,"2d 256x256",none,"2d 640x64",none,"2d 256x256",none,"2d 256x256",none*) ;;
  *) fail "boot: the logo quads ran '$logos' (expected blank, KRG, blank, TZ, blank, CRI, blank, SF, blank)" ;;
esac
tail -1 "$tmp/boot-draws.txt" | grep -q "^frames drawn " || fail "boot: the draw log was not written"
end_case

# 24. The demo battle fled on the pad (app/battle_flee.input, semi-automatic
# control as in the fight): the leader walks (2) and runs (3) toward its
# target, stops (11) and stands (1), guards (7) and jumps out of the guard
# (5) to land (6), guards again, approaches (14) and swings its normal
# attack (13), learning an arte there (34) and performing it (13); then the
# battle menu opens on Y, Left moves its command cursor from the first
# command to the escape, which A confirms (outcome 3),
# the flow goes through the menu (k5) back to the fight (k4) and, once the
# escape gauge has filled, to the escape (k7), where the leader flees (29),
# and to the end (k11); the after-battle callback once with result 2, the
# script's result 2 after it, and a clean exit.
mkdir -p "$tmp/flee"
cp -r "$tmp/demo/Data64" "$tmp/flee/Data64"
write_settings flee
printf '[PlayerSettings]\r\nPlayer1 = 2\r\nPlayer2 = 1\r\n' >"$(keys_file flee)"
cp "$(dirname "$0")/battle_flee.input" "$tmp/flee.input"
wait_for="^zandu: battle: models [0-9]*, motions [0-9]* after the tear-down$"
run flee "$tmp/flee" 1 --demo-battle --input-script "$tmp/flee.input"
wait_for=
flee_log=$(sed -n 's/^zandu: battle: //p' "$tmp/flee.err")
# The leader's states up to the menu, each as it is entered.
leader=$(printf '%s\n' "$flee_log" | sed -n -e '/^menu open$/q' -e 's/^unit 9000 state \([0-9]*\) at .*/\1/p' | tr '\n' ' ')
[ "$leader" = "1 2 1 3 11 1 7 5 6 1 7 1 14 13 34 13 1 " ] ||
  fail "flee: the leader's states before the menu '$leader' (expected '1 2 1 3 11 1 7 5 6 1 7 1 14 13 34 13 1 ')"
flow=$(printf '%s\n' "$flee_log" | sed -n 's/^flow \(k[0-9]*\)$/\1/p' | tr '\n' ' ')
[ "$flow" = "k1 k2 k3 k4 k5 k4 k7 k11 " ] || fail "flee: flow '$flow' (expected k1 k2 k3 k4 k5 k4 k7 k11)"
order=$(printf '%s\n' "$flee_log" | sed -n -e 's/^menu open$/M/p' -e 's/^menu closed, outcome \(-\?[0-9]*\)$/C\1/p' \
  -e 's/^flow k7$/E/p' -e 's/^unit 9000 state 29 at .*/F/p' -e 's/^flow k11$/X/p' -e 's/^end, result \([0-9]*\)$/R\1/p' \
  -e 's/^demo script result \(-\?[0-9]*\)$/Z\1/p' | tr -d '\n')
[ "$order" = "MC3EFXR2Z2" ] ||
  fail "flee: events '$order' (expected the menu open, closed with the escape, the escape, the leader fleeing, the end, result 2 once, the script's result 2)"
# The battle menu's scene (10) opened once when the fight started and
# closed once when it ended.
[ "$(grep -c "^zandu: battle: menu scene opened$" "$tmp/flee.err")" = 1 ] &&
  [ "$(grep -c "^zandu: menu scene 10 closed: " "$tmp/flee.err")" = 1 ] ||
  fail "flee: the battle menu scene was not opened and closed once: $(grep "menu scene" "$tmp/flee.err")"
[ -n "$steps" ] && [ "$steps" -ge 1 ] || fail "flee: the game did not run on"
end_case

# 25. A damaged "common/gdt.dat" (its entry count reaches past the file):
# the gadget list is named once with its reason, and the demo scene runs
# on without gadgets.
mkdir -p "$tmp/gdt"
"$demodata" "$tmp/gdt/Data64" --damage=gdt >/dev/null || fail "demodata --damage=gdt failed"
write_settings gdt
run gdt "$tmp/gdt" 1 --demo-scene --accept-agreement
[ "$(grep -c "^zandu: common/gdt.dat: entry table outside the file" "$tmp/gdt.err")" = 1 ] ||
  fail "gdt: the damaged gadget list was not named once: $(grep "gdt" "$tmp/gdt.err")"
[ -n "$steps" ] && [ "$steps" -ge 1 ] || fail "gdt: the game did not run on"
end_case

# 26. The demo map's environment: a new game binds the demo map's records of
# the weather "default" (no fade) and draws the frames with its colour fog;
# a slot whose "Scenario" block names the demo map and the weather "rain"
# (the first save rewritten) binds the rain records when the map is shown,
# with no cross-fade, and never the default ones: every frame drawn through
# the demo map's following camera has the rain record's colour fog,
# (110, 115, 125) from 300 to 5000, and its water, (30, 45, 60) at -40.
environment_line() {
  local weather=$1 tag=$2
  echo "zandu: environment of dmap00 (weather $weather, sky variant 0, fade 0.00 s): fog DMAP00$tag.KZ5FOGD," \
    "light DMAP00$tag.KZ5LITD, posteffect DMAP00$tag.KZ5PSTD, water DMAP00$tag.KZ5WTRD, sky DMAP00$tag.KZ5SKYD," \
    "sk2 DMAP00$tag.KZ5SK2D"
}
# The new game is case 19's run (the same command line).
env_lines=$(grep "^zandu: environment of dmap00 " "$tmp/fieldmap.err" | sort -u)
[ "$env_lines" = "$(environment_line default "")" ] ||
  fail "envmap: the demo map's environment '$env_lines' (expected its default records without a fade)"
demo_map_user envrain rain
wait_for="^zandu: npc: symbol 1 placed (DEMO_WOLF)$" linger=1
run envrain "$tmp/demo" 1 --memory-card load:0 --accept-agreement --draw-log 1 100000 "$tmp/envrain-draws.txt"
wait_for= linger=
env_lines=$(grep "^zandu: environment of dmap00 " "$tmp/envrain.err" | sort -u)
[ "$env_lines" = "$(environment_line rain _RAIN)" ] ||
  fail "envrain: the loaded demo map's environment '$env_lines' (expected its rain records from the first, without a fade)"
python3 - "$tmp/envrain-draws.txt" <<'PY' || fail "envrain: the rain's colour fog in the frames through the field camera"
import re, sys
views, fogs, waters = {}, {}, {}
for l in open(sys.argv[1], errors="replace"):
    l = l.rstrip("\n")
    m = re.fullmatch(r"frame (\d+) view eye \((.*)\) forward .*", l)
    if m:
        views[int(m[1])] = [float(v) for v in m[2].split(",")]
        continue
    m = re.fullmatch(r"frame (\d+) fog (\d) colour \((.*)\) from (.*) to (.*)", l)
    if m:
        fogs[int(m[1])] = (int(m[2]), [float(v) for v in m[3].split(",")], float(m[4]), float(m[5]))
        continue
    m = re.fullmatch(r"frame (\d+) water colour \((.*)\) height (.*)", l)
    if m:
        waters[int(m[1])] = ([float(v) for v in m[2].split(",")], float(m[3]))
# The following camera's eye over the player at the saved place.
field = [f for f, e in sorted(views.items()) if abs(e[1] - 330.0) <= 0.5 and abs(e[2] + 600.0) <= 0.5]
assert len(field) >= 3, "frames through the following camera: %d" % len(field)
for f in field:
    on, colour, near, far = fogs[f]
    assert on == 1 and near == 300.0 and far == 5000.0, (f, fogs[f])
    assert max(abs(a - b / 255.0) for a, b in zip(colour, (110, 115, 125))) <= 0.001, (f, colour)
    colour, height = waters[f]
    assert height == -40.0 and max(abs(a - b / 255.0) for a, b in zip(colour, (30, 45, 60))) <= 0.001, (f, waters[f])
print("envrain: the rain's fog and water in %d frames" % len(field))
PY
[ -n "$steps" ] && [ "$steps" -ge 1 ] || fail "envrain: the game did not run on"
end_case

# 27. The save and load screens: "--run-script SAVEMENU" opens the save
# screen (boot_save) and waits while it is open; an input script plays
# rounds of the right stick up (the list's quick-up, which holds its cursor
# still), up and A from frame 300 on, so that whatever frame the storage's
# scan ends in, the slot list chooses slot 0, a yes/no box is answered yes
# and a notice is closed. The screen steps its access object through the
# scan (2 to 8), the question (9, 10), the write (12 to 16) and the end
# (17), logs slot 0 saved, and the Python reader accepts "KWSaveData0_00".
# A second start with "--run-script LOADMENU" and the same rounds goes the
# same states on the load screen, logs the file's play time, restarts the
# game flow as the "--memory-card load:0" aid does, and check_load answers
# 1.
{
  echo "# Rounds of quick-up held, up and A, 24 frames apart."
  for f in $(seq 300 24 3180); do
    printf '%d hold 12 righty 1\n%d hold 2 dpup\n%d hold 2 a\n' $f $((f + 4)) $((f + 16))
  done
} >"$tmp/memcard.input"
write_settings menusave
wait_for="^zandu: run script SAVEMENU: ended$"
run menusave "$tmp/demo" 1 --accept-agreement --run-script SAVEMENU --input-script "$tmp/memcard.input"
wait_for=
for mode in save:menusave load:menuload; do
  screen=${mode%%:*} name=${mode#*:}
  if [ $screen = load ]; then
    cp -r "$tmp/user-menusave" "$tmp/user-menuload"
    wait_for="^zandu: run script LOADMENU: ended$"
    run menuload "$tmp/demo" 1 --accept-agreement --run-script LOADMENU --input-script "$tmp/memcard.input"
    wait_for=
  fi
  states=$(sed -n "s/^zandu: $screen screen: access state \([0-9]*\), slot [0-9]*$/\1/p" "$tmp/$name.err" | tr '\n' ' ')
  [ "$states" = "2 3 4 5 6 7 8 9 10 12 13 14 16 17 " ] ||
    fail "$name: the $screen screen's access states '$states' (expected 2 3 4 5 6 7 8 9 10 12 13 14 16 17)"
  grep -q "^zandu: run script ${screen^^}MENU: boot_$screen() -> 0$" "$tmp/$name.err" ||
    fail "$name: the script did not open the $screen screen"
  [ -n "$steps" ] && [ "$steps" -ge 1 ] || fail "$name: the game did not run on"
done
save0="$(remote menusave)/KWSaveData0_00"
grep -q "^zandu: save screen: slot 0 saved$" "$tmp/menusave.err" || fail "menusave: slot 0 was not saved"
check=$(python3 "$kwsave" check "$save0") || fail "menusave: the Python reader refused the save file: $check"
play=$(printf '%s\n' "$check" | sed -n 's/^version 102 play \([0-9]*\) image [0-9]* total [0-9]*$/\1/p')
[ -n "$play" ] || fail "menusave: the Python reader's line '$check'"
grep -q "^zandu: load screen: slot 0 loaded, play time $play frames$" "$tmp/menuload.err" ||
  fail "menuload: '$(grep "^zandu: load screen: slot" "$tmp/menuload.err")' (expected slot 0 loaded, play time $play frames)"
grep -q "^zandu: game flow start (mode 1)" "$tmp/menuload.err" || fail "menuload: the game flow did not restart after the load"
grep -q "^zandu: run script LOADMENU: check_load() -> 1$" "$tmp/menuload.err" ||
  fail "menuload: check_load did not answer 1: $(grep "check_load" "$tmp/menuload.err")"
# A third start with "--run-script NAMEENTRY" opens the name entry
# (boot_scene_name) on its page menu's quit row; from frame 200, 12 frames
# a step: up three times to the letters, A into their grid, A on "A", right,
# A on "B", B back to the page menu, down twice to decide, A. The scene
# closes and get_scene_name answers "AB".
{
  echo "# Up to the letters, A, A, right, A, B, down to decide, A."
  f=200
  step() { printf '%d hold 2 %s\n' $f "$1"; f=$((f + 12)); }
  for key in dpup dpup dpup a a dpright a b dpdown dpdown a; do step $key; done
} >"$tmp/name.input"
write_settings nameentry
wait_for="^zandu: run script NAMEENTRY: ended$"
run nameentry "$tmp/demo" 1 --accept-agreement --run-script NAMEENTRY --input-script "$tmp/name.input"
wait_for=
grep -q "^zandu: run script NAMEENTRY: boot_scene_name() -> 0$" "$tmp/nameentry.err" ||
  fail "nameentry: the script did not open the name entry"
grep -q "^zandu: menu scene 8 closed" "$tmp/nameentry.err" || fail "nameentry: the name entry scene did not close"
grep -q '^zandu: run script NAMEENTRY: get_scene_name() -> "AB"$' "$tmp/nameentry.err" ||
  fail "nameentry: '$(grep "get_scene_name" "$tmp/nameentry.err")' (expected the entered name AB)"
[ -n "$steps" ] && [ "$steps" -ge 1 ] || fail "nameentry: the game did not run on"
end_case

# 28. The field events through "--run-script FIELDEVENTS" on the demo map of
# a new game: set_person puts party member 1's model (variant 0) on a
# character of person 900, which walks by move_pos to 100 short of person
# 901 (get_param 8 reads it moving, then still) and becomes a talk target;
# the macro camera "MacroCamera" takes the view
# from the map's camera over 0.5 s, moves its eye (get_env 21 reads the
# pending change's 0.5 s as 30 frames) and gives the view back to the map's
# camera over 0.5 s: the draw log's eyes go from the map camera's (0, 330,
# -600) to the macro camera's (0, 450, -800) and (0, 650, -600) and back;
# the post-effect preset "PST_DEFAULT" fades in over 0.5 s; the site "T00"
# is shown with control locked (flag 11), its picture drawn from the site's
# 512 x 256 texture, and it ends by itself, releasing its files and the
# lock. Its name's eight letter pieces (the English table's site 0) show
# one by one: the log names them in order, and the draws of the site's
# texture in a logged frame only go up, from the map picture with at most
# its second element and the heading to eleven (map picture, name element,
# eight pieces, second element).
write_settings fieldevents
wait_for="^zandu: run script FIELDEVENTS: ended$"
run fieldevents "$tmp/demo" 1 --accept-agreement --new-game --run-script FIELDEVENTS --draw-log 1 100000 \
  "$tmp/fieldevents-draws.txt"
wait_for=
ev="$tmp/fieldevents.err"
got=$(sed -n 's/^zandu: \(run script FIELDEVENTS: .*\|macro camera: .*\|party model: .*\|site name .*\|map environment override .*\)$/\1/p' "$ev")
python3 - "$got" <<'PY' || fail "fieldevents: the field event lines were
$got"
import sys
from e2e_log import find_in_order
lines = sys.argv[1].splitlines()
aid = "run script FIELDEVENTS: "
want = ["party model: member 1 variant 0 on person 900 (BOK_C000)", aid + "set_person(900, -16711425, 0, 0, -300) -> 1",
        aid + "set_person(901, 0, 300, 0, -300) -> 1", aid + "get_distance_p2p(900, 901) -> 300",
        aid + "move_pos(900, 200, 0, -300, 300) -> 0", aid + "get_param(900, 8) -> 1", aid + "get_param(900, 8) -> 0",
        aid + "get_distance_p2p(900, 901) -> 100", aid + "register_conversation(900, 0, 0, 0, 0) -> 1",
        "macro camera: MacroCamera takes the view over 0.50 s", aid + "get_env(21) -> 30",
        "macro camera: the view goes back to DmapFollow over 0.50 s",
        "map environment override PST_DEFAULT: over 0.50 s", aid + "set_sitename_param(*) -> 1",
        "site name T00 shown", aid + "is_gamestate(11) -> 1"] + \
       ["site name T00: letter %d of 8 shows" % n for n in range(1, 9)] + \
       ["site name released", aid + "is_gamestate(11) -> 0", aid + "ended"]
find_in_order(lines, want)
PY
python3 - "$tmp/fieldevents-draws.txt" <<'PY' || fail "fieldevents: the views of the macro camera and the map camera"
import re, sys
eyes = []
for l in open(sys.argv[1], errors="replace"):
    m = re.fullmatch(r"frame \d+ view eye \((.*)\) forward \(.*\)\n?", l)
    if m:
        e = [float(v) for v in m[1].split(",")]
        if not eyes or eyes[-1] != e:
            eyes.append(e)
near = lambda e, w: max(abs(a - b) for a, b in zip(e, w)) <= 0.5
steps = [[0, 330, -600], [0, 450, -800], [0, 650, -600], [0, 330, -600]]
at = 0
for s in steps:
    while at < len(eyes) and not near(eyes[at], s):
        at += 1
    assert at < len(eyes), "no view from %s in order: %s" % (s, eyes[:40])
assert near(eyes[-1], steps[-1]), eyes[-1]
print("fieldevents: %d distinct eyes" % len(eyes))
PY
python3 - "$tmp/fieldevents-draws.txt" <<'PY' || fail "fieldevents: the site picture and its letter pieces"
import re, sys
counts = {}
for l in open(sys.argv[1], errors="replace"):
    m = re.match(r"frame (\d+) draw \d+ .* tex0 2d 512x256$", l)
    if m:
        counts[int(m[1])] = counts.get(int(m[1]), 0) + 1
steps = []
for f in sorted(counts):
    if not steps or steps[-1] != counts[f]:
        steps.append(counts[f])
# Drawn frames are not every work frame (the draw side may skip some), so
# counts may be passed over, the first ones too.
rise = steps[:steps.index(max(steps)) + 1] if steps else []
assert rise and rise[0] <= 3 and rise[-1] == 11 and rise == sorted(set(rise)) and len(rise) >= 4, \
    ("the site's draws per frame", steps)
PY
[ -n "$steps" ] && [ "$steps" -ge 1 ] || fail "fieldevents: the game did not run on"
end_case

# 29. The shop: "--run-script SHOP" gives 1000 money, declares shop 1 (its
# goods 610, 612 and 611) with its successor shop 2, and opens the shop
# with boot_shop. On the pad: A opens the buy list on its first tab (the
# bottle 610 at 30), right counts one, A settles the deal, B leaves the
# list and B ends the scene; the script then reads the money back.
printf '%s\n' "# The buy list, one more of its first good, the deal, out of the list and the shop." \
  "250 hold 2 a" "280 hold 2 right" "310 hold 2 a" "340 hold 2 b" "370 hold 2 b" >"$tmp/shop.input"
write_settings menushop
wait_for="^zandu: run script SHOP: ended$"
run menushop "$tmp/demo" 1 --accept-agreement --run-script SHOP --input-script "$tmp/shop.input"
wait_for=
grep -q "^zandu: run script SHOP: boot_shop(1) -> 0$" "$tmp/menushop.err" || fail "menushop: the script did not open the shop"
grep -q "^zandu: shop: item 610 x 1 settled, held 1$" "$tmp/menushop.err" ||
  fail "menushop: '$(grep "^zandu: shop: item" "$tmp/menushop.err")' (expected one of item 610 bought, held 1)"
grep -q "^zandu: shop: deal of mode 1 settled for 30, money 970$" "$tmp/menushop.err" ||
  fail "menushop: '$(grep "^zandu: shop: deal" "$tmp/menushop.err")' (expected the deal for 30, money 970)"
grep -q "^zandu: menu scene 3 closed: flags 3 0, 9 0" "$tmp/menushop.err" || fail "menushop: the shop scene did not close"
grep -q "^zandu: run script SHOP: get_dolm() -> 970$" "$tmp/menushop.err" || fail "menushop: the script did not read 970 back"
end_case

# 30. The camp menu: "--run-script CAMPCOOK" teaches recipe 1, masters it
# (so that the dish cannot fail), gives its two ingredients (600 of its
# category, 602) and opens the camp menu. On the pad: right five times and
# A open the cooking screen; down, A, A choose recipe 1; Y cooks it (the
# first member, healing 20 % HP and 10 % TP), A closes the result and B
# goes back to the top menu; left and A open the strategy screen, Y the
# formation editor of the first shortcut, A edits the first member, the
# stick pushed left for 10 frames moves it out of the disc (the point comes
# back onto the rim) and A ends the editing; three B leave.
{
  echo "# The cooking screen, a dish, then the formation editor."
  f=250
  for b in right right right right right a down a a y a b left a y a; do
    echo "$f hold 2 $b"
    f=$((f + 24))
  done
  echo "$f hold 10 leftx -1"
  f=$((f + 30))
  for b in a b b b; do
    echo "$f hold 2 $b"
    f=$((f + 24))
  done
} >"$tmp/cook.input"
write_settings menucook
wait_for="^zandu: run script CAMPCOOK: ended$"
run menucook "$tmp/demo" 1 --accept-agreement --run-script CAMPCOOK --input-script "$tmp/cook.input"
wait_for=
cooked=$(grep "^zandu: cooking: " "$tmp/menucook.err" | tr '\n' ';')
want="zandu: cooking: character 1 cooked recipe 1: success, HP 20%, TP 10%;"
want="${want}zandu: cooking: item 600 x 1 used, held 0;zandu: cooking: item 602 x 1 used, held 0;"
[ "$cooked" = "$want" ] || fail "menucook: the cooking lines '$cooked' (expected '$want')"
grep -q "^zandu: formation: strategy 1 member 0 at (-0.944, 0.330)$" "$tmp/menucook.err" ||
  fail "menucook: '$(grep "^zandu: formation" "$tmp/menucook.err")' (expected member 0 moved onto the rim at (-0.944, 0.330))"
grep -q "^zandu: menu scene 2 closed: flags 3 0, 9 0" "$tmp/menucook.err" || fail "menucook: the camp menu did not close"
end_case

# 31. The grade shop: the card case's first save of slot 0 rewritten as a cleared
# game with 500 grade points; "--run-script GRADESHOP" opens the load screen
# (boot_load_ex_new), where rounds of quick-up, up and A as in case 27 load
# slot 0; check_load answers 1 and the grade shop opens. The rounds go on
# there harmlessly: the held quick-up keeps the cursor on the first bonus
# (record 1 at 600 points, more than the 500), which A refuses. Then down
# and A buy the bonus below it (record 3 at 400), start asks the question
# (no warning: records 2 and 4 are not chosen), up and A answer yes: the
# carry-over runs and the scene ends.
cp -r "$tmp/user-card" "$tmp/user-menugrade"
mkdir -p "$(remote menugrade)"
python3 - "$kz5save" "$tmp/save0.first" "$(remote menugrade)/KWSaveData0_00" <<'PY' || fail "menugrade: the save file could not be rewritten"
import os, struct, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(sys.argv[1])))
import kz5save
data = open(sys.argv[2], "rb").read()
head, image = data[:552], data[552:]
_, blocks = kz5save.read(image)
out = []
for name, b in blocks:
    if name == "PARTY_DATA":
        b = bytearray(b)
        struct.pack_into("<f", b, 14808, 500.0)  # the grade points
        struct.pack_into("<i", b, 18868, 1)  # cleared
        b = bytes(b)
    out.append((name, b))
new = kz5save.write(out)
assert len(new) == len(image), (len(new), len(image))
open(sys.argv[3], "wb").write(kz5save.seal(head + new))
PY
{
  echo "# Rounds of quick-up held, up and A (the load screen), then a bonus bought and yes."
  for f in $(seq 300 24 900); do
    printf '%d hold 12 righty 1\n%d hold 2 dpup\n%d hold 2 a\n' $f $((f + 4)) $((f + 16))
  done
  printf '%s\n' "960 hold 2 dpdown" "990 hold 2 a" "1020 hold 2 start" "1050 hold 2 dpup" "1080 hold 2 a"
} >"$tmp/grade.input"
wait_for="^zandu: run script GRADESHOP: ended$"
run menugrade "$tmp/demo" 1 --accept-agreement --run-script GRADESHOP --input-script "$tmp/grade.input"
wait_for=
grep -q "^zandu: load screen: slot 0 loaded" "$tmp/menugrade.err" || fail "menugrade: slot 0 was not loaded"
grep -q "^zandu: run script GRADESHOP: check_load() -> 1$" "$tmp/menugrade.err" || fail "menugrade: check_load did not answer 1"
grep -q "^zandu: run script GRADESHOP: boot_grade_shop() -> 0$" "$tmp/menugrade.err" || fail "menugrade: the grade shop was not opened"
graded=$(grep "^zandu: grade shop: " "$tmp/menugrade.err" | tr '\n' ';')
[ "$graded" = "zandu: grade shop: 100 grade remaining;zandu: grade shop: carry-over done;" ] ||
  fail "menugrade: the grade shop lines '$graded' (expected 100 grade remaining, the carry-over done)"
grep -q "^zandu: menu scene 4 closed: flags 3 0, 9 0" "$tmp/menugrade.err" || fail "menugrade: the grade shop scene did not close"
end_case

# 32. The camp menu's screens: "--run-script CAMPMENU" gives character 1 a
# second title (and the menu arts, two skills, the arts set item, an
# attachment and demo weapon 501) and opens the camp menu (boot_menu),
# waiting while it is open. An input script from frame 200, 12 frames a
# step: right six times to the status entry, A on it and on the first
# member; down to the title row, A, down to the second title, A; B leaves.
# Left six times to the arts entry, A twice, B leaves; right three times to
# the skills, A twice, B leaves. Left to the items, A, B leaves; left to
# the equipment, A twice, A on the weapon slot and A on weapon 501; B
# leaves; B closes the camp menu. The log shows each screen opening on
# member 0 and closing, the title set, the weapon worn, the menu scene
# closing, the script ending, and the game running on; the draw log the
# top row and the item screen's row (see below). With
# "WorldData.bin" damaged the world table is refused once with its reason
# and the game runs on.
{
  echo "# Status, arts and skills from the camp menu's top row."
  f=200
  step() { printf '%d hold 2 %s\n' $f "$1"; f=$((f + 12)); }
  for i in 1 2 3 4 5 6; do step dpright; done
  step a; step a; f=$((f + 4))
  step dpdown; step a; step dpdown; step a; f=$((f + 4)); step b; f=$((f + 16))
  for i in 1 2 3 4 5 6; do step dpleft; done
  step a; step a; f=$((f + 4)); step b; f=$((f + 18))
  for i in 1 2 3; do step dpright; done
  step a; step a; f=$((f + 4)); step b; f=$((f + 14))
  step dpleft; step a; f=$((f + 8)); step b; f=$((f + 16))
  step dpleft; step a; step a; f=$((f + 4)); step a; f=$((f + 4)); step a; f=$((f + 6)); step b; f=$((f + 14)); step b
} >"$tmp/camp.input"
write_settings campmenu
wait_for="^zandu: run script CAMPMENU: ended$"
run campmenu "$tmp/demo" 1 --accept-agreement --run-script CAMPMENU --input-script "$tmp/camp.input" \
  --draw-log 1 100000 "$tmp/campmenu-draws.txt"
wait_for=
python3 - "$tmp/campmenu.err" <<'PY' || fail "campmenu: the screens' lines: $(grep -E "screen: |menu scene 2|CAMPMENU: ended" "$tmp/campmenu.err" | tr '\n' ';')"
import sys
from e2e_log import game_lines
want = ["status screen: opened on member 0", "status screen: member 0 title 2 (BOK the Veteran)",
        "status screen: closed", "arts screen: opened on member 0", "arts screen: closed",
        "skill screen: opened on member 0", "skill screen: closed", "item screen: opened", "item screen: closed",
        "equipment screen: opened on member 0", "equipment screen: member 0 slot 0 item 501, worn 501",
        "equipment screen: closed", "menu scene 2 closed: flags 3 0, 9 0, frame interval 1",
        "run script CAMPMENU: ended"]
lines = game_lines(sys.argv[1])
seen = [l for l in lines if l in want]
assert seen == want, seen
PY
[ -n "$steps" ] && [ "$steps" -ge 1 ] || fail "campmenu: the game did not run on"
# The draw log: the top row's nine entries are nine quads in a row on the
# icon sheet (the demo's 16 x 8 "U_ICONSORT00"); the item screen's row of
# the bottles is its icon, its new-item mark, then its name (text 30610, 77
# glyphs: 462 indices) and its count "3" (6 indices) on the font texture;
# the top row comes back after the item screen.
python3 - "$tmp/campmenu-draws.txt" <<'PY' || fail "campmenu: the top row and the item row in the draw log"
import re, sys
frames = {}
for l in open(sys.argv[1], errors="replace"):
    m = re.match(r"frame (\d+) draw \d+ indexed count (\d+) .* tex0 (.*)$", l.rstrip("\n"))
    if m:
        kind = "icon" if m[3] == "2d 16x8" else "font" if m[3].startswith("volume ") else "other"
        frames.setdefault(int(m[1]), []).append((kind, m[2]))
def runs(draws):
    out, n = [], 0
    for kind, _ in draws + [("end", "")]:
        if kind == "icon":
            n += 1
        elif n:
            out.append(n)
            n = 0
    return out
top = [f for f, d in frames.items() if 9 in runs(d)]
row = [f for f, d in frames.items()
       if any(d[i:i + 4] == [("icon", "6"), ("other", "6"), ("font", "462"), ("font", "6")] for i in range(len(d)))]
assert top, "the top row was not drawn"
assert row, "the item row was not drawn"
assert min(top) < min(row) < max(top), (min(top), min(row), max(top))
PY
# The camp menu over the demo map: "--run-script CAMPFIELD" opens it once
# a new game stands on its map. The menu background's floor (a strip of
# four corners without a texture, drawn in the 3D pass: the title draws no
# 3D frame) is drawn in every logged frame that draws the top row.
write_settings campfield
wait_for="^zandu: run script CAMPFIELD: boot_menu() -> 0$" linger=4
run campfield "$tmp/demo" 1 --accept-agreement --new-game --run-script CAMPFIELD \
  --draw-log 1 100000 "$tmp/campfield-draws.txt"
wait_for= linger=
python3 - "$tmp/campfield-draws.txt" <<'PY' || fail "campfield: the floor under the top row in the draw log"
import re, sys
icons, floor = {}, set()
for l in open(sys.argv[1], errors="replace"):
    m = re.match(r"frame (\d+) draw \d+ indexed count (\d+) .* program (\d+) set [0-9a-f]* tex0 (.*)$", l.rstrip("\n"))
    if not m:
        continue
    f = int(m[1])
    if m[4] == "2d 16x8":
        icons[f] = icons.get(f, 0) + 1
    if m[2] == "4" and m[3] == "30300" and m[4] == "none":
        floor.add(f)
top = [f for f, n in icons.items() if n >= 9]
assert top, "the top row was not drawn over the map"
missing = [f for f in top if f not in floor]
assert not missing, ("frames with the top row and no floor", missing)
PY
[ -n "$steps" ] && [ "$steps" -ge 1 ] || fail "campfield: the game did not run on"
mkdir -p "$tmp/worlddata"
"$demodata" --damage=worlddata "$tmp/worlddata/Data64" >/dev/null || fail "demodata --damage=worlddata failed"
write_settings worlddata
run worlddata "$tmp/worlddata" 1
[ "$(grep -c "^zandu: world table refused: menu/WorldData.bin: record count past the end of the table at offset 12$" \
  "$tmp/worlddata.err")" = 1 ] || fail "worlddata: the damaged world table was not refused once: $(grep "world table" "$tmp/worlddata.err")"
[ -n "$steps" ] && [ "$steps" -ge 1 ] || fail "worlddata: the game did not run on"
end_case

# 33. Talking to the demo map's person: "--run-script NPCTALK" on a new game
# waits for the person (1000) and talks to it four times as the map's talk
# handler does: the conversation started (order 4), the line its talk would
# choose (channel 7, simulated) and then chooses (channel 6), that text in
# talk window 21 spoken by the person, the window held until the confirm
# aid's presses close it, the conversation ended, and the real talk count
# read back. The person's one group of three lines is said in turn and its
# last line again: 50101, 50102, 50103, 50103. The draw log shows the name
# "Villager" (8 glyphs, 48 indices) and each line drawn whole, in order:
# 23, 25 and 13 glyphs (138, 150 and 78 indices). At the end the wolf is an
# encounter symbol, the three persons talk targets, and the scopes are
# their talk scopes and the sign. (The talks are the script's: the leader stands at the
# map's origin, out of the person's reach, and presses nothing.)
write_settings npctalk
wait_for="^zandu: run script NPCTALK: ended$"
run npctalk "$tmp/demo" 1 --accept-agreement --new-game --run-script NPCTALK --confirm-every 45 \
  --draw-log 1 100000 "$tmp/npctalk-draws.txt"
wait_for=
got=$(sed -n 's/^zandu: run script NPCTALK: \(.*\)$/\1/p' "$tmp/npctalk.err")
python3 - "$got" <<'PY' || fail "npctalk: the talks were
$got"
import sys
from e2e_log import find_in_order
lines = sys.argv[1].splitlines()
want = ["is_npc(1000) -> 1"]
for k, text in enumerate([50101, 50102, 50103, 50103], 1):
    # Every talk's order starts a conversation (1). In the later talks the
    # person's conversation state ends it itself once the window has gone,
    # since this script is no interrupt of the map's script, and the order
    # finds it ended (0). The first talk may come before the person is ready
    # (its pack is read by the file thread): its set-up then moves it out of
    # the conversation state and the script's order ends that conversation
    # (1); when the person is ready first, the order answers 0 as later.
    on = "order_npc_command(4, *) -> 1"
    off = "order_npc_command(4, *" if k == 1 else "order_npc_command(4, *) -> 0"
    want += [on, "get_npc_param(1000, 7) -> %d" % text,
             "get_npc_param(1000, 6) -> %d" % text, "get_string(%d) -> *" % text,
             "message_window(21, 0, 4, 0, 0, 1000, *) -> 0", "is_window(21) -> 1", "is_window(21) -> 0",
             off, "get_npc_param(1000, 5) -> %d" % k]
want.append("ended")
find_in_order(lines, want, distinct=True)
PY
# check_person_lines NAME WHAT: the draw log "$tmp/NAME-draws.txt" shows the
# person's name (48 indices) and its three lines drawn whole, in turn (138,
# 150 and 78 indices), else the case fails saying WHAT.
check_person_lines() {
  python3 - "$tmp/$1-draws.txt" <<'PY' || fail "$1: $2"
import re, sys
names, whole = 0, []
for l in open(sys.argv[1], errors="replace"):
    m = re.match(r"frame (\d+) draw \d+ indexed count (\d+) .* tex0 volume ", l)
    if not m:
        continue
    if m[2] == "48":
        names += 1
    elif m[2] in ("138", "150", "78") and (not whole or whole[-1] != m[2]):
        whole.append(m[2])
assert names > 0, "the name was not drawn"
assert whole == ["138", "150", "78"], whole
PY
}
check_person_lines npctalk "the person's lines in its talk window"
grep -q "^zandu: encounter symbols 1, talk targets 3, scopes 10$" "$tmp/npctalk.err" ||
  fail "npctalk: '$(grep "^zandu: encounter symbols" "$tmp/npctalk.err")' (expected the wolf, the three persons, the shop, the sign, the save point, the boxes, the point and the exit)"
# The same talks on real presses: an input script steps the leader from
# the map's origin towards the person (100 to its right) with short pushes
# of the stick every 30 frames, each followed by A (the leader is ready at a
# frame that varies, and walks through people: a held stick would take it
# past the person). Once it stands in the person's talk scope, A talks; the
# confirm aid closes each window, and the next A talks again: the person's
# three lines drawn whole in turn.
{
  echo "# Steps right towards the person, A after each."
  for ((f = 1; f < 1500; f += 30)); do echo "$f hold 4 leftx 0.5" && echo "$((f + 15)) hold 2 a"; done
} >"$tmp/npcpress.input"
write_settings npcpress
printf '[PlayerSettings]\r\nPlayer1 = 2\r\nPlayer2 = 1\r\n' >"$(keys_file npcpress)"
wait_for="^zandu: input script: frame 1486: a down " linger=1
run npcpress "$tmp/demo" 1 --accept-agreement --new-game --confirm-every 45 --input-script "$tmp/npcpress.input" \
  --draw-log 1 100000 "$tmp/npcpress-draws.txt"
wait_for= linger=
check_person_lines npcpress "the person's lines on A presses"
end_case

# check_sign_line NAME RADIUS: the draw log "$tmp/NAME-draws.txt" shows the
# demo sign's line (39 glyphs, 234 indices) drawn whole in one run of frames
# (one window) while the leader stands within RADIUS of the sign (-200,
# -100), and logged frames following without it (the window closed).
check_sign_line() {
  python3 - "$tmp/$1-draws.txt" "$1" "$2" <<'PY' || fail "$1: the sign's line in its window, once, then closed"
import math, re, sys
name, radius = sys.argv[2], float(sys.argv[3])
origins, line = {}, []
for l in open(sys.argv[1], errors="replace"):
    l = l.rstrip("\n")
    m = re.fullmatch(r"frame (\d+) place \d+ origin \((.*)\)", l)
    if m:
        origins.setdefault(int(m[1]), []).append([float(v) for v in m[2].split(",")])
        continue
    m = re.match(r"frame (\d+) draw \d+ indexed count 234 .* tex0 volume ", l)
    if m:
        line.append(int(m[1]))
# The leader's root mesh: on the ground within the radius of the sign.
def at_sign(f):
    return any(abs(o[1]) <= 0.5 and math.hypot(o[0] + 200.0, o[2] + 100.0) <= radius for o in origins.get(f, []))
assert line, "the sign's line was never drawn whole"
# One window: the whole line in one run of logged frames (a second window
# would reveal its line again first).
assert line == list(range(line[0], line[-1] + 1)), "the line drawn in more than one run of frames: %s" % line
for f in line:
    assert at_sign(f), ("the leader not at the sign while reading", f)
after = [f for f in origins if f > line[-1]]
assert len(after) >= 3, "the window did not close: %d logged frames after the line" % len(after)
print(name + ": the line drawn in frames %d-%d, %d frames after" % (line[0], line[-1], len(after)))
PY
}

# 34. Reading the demo map's sign: the card case's first save rewritten to
# name the demo map with the place the sign's (-200, -100), loaded; the
# leader stands in the sign's scope when the map's program sets it. An
# input script presses A at frame 480 (the scope's act: the map's program
# opens the sign's window with its line). The draw log shows the line (39
# glyphs, 234 indices) drawn whole in one run of frames (one window) while
# the leader stands at the sign, and the confirm aid closing the window:
# logged frames follow without it.
demo_place="-200 -100" demo_map_user signread
printf '[PlayerSettings]\r\nPlayer1 = 2\r\nPlayer2 = 1\r\n' >"$(keys_file signread)"
printf '%s\n' "# A at the sign." "480 hold 2 a" >"$tmp/signread.input"
wait_for="^zandu: input script: frame 480: a down " linger=3
run signread "$tmp/demo" 1 --memory-card load:0 --accept-agreement --confirm-every 45 \
  --input-script "$tmp/signread.input" --draw-log 1 100000 "$tmp/signread-draws.txt"
wait_for= linger=
check_sign_line signread 0.5
[ -n "$steps" ] && [ "$steps" -ge 1 ] || fail "signread: the game did not run on"
end_case

# 35. The configuration screen as scene 13 (--open-scene 13) under an input
# script on the keyboard: down to the video row, one resolution step (the
# run starts at 800 x 600 windowed, the stand-in device offers 1280 x 720 and
# 1920 x 1080), leave, apply, keep it in the timed box; then up to the key
# row, down to the first field action (talk and examine), the new key K,
# leave. The log shows the display reset to the new size; "settings.ini"
# holds it; the key-binding file read by configparser holds K (scan code
# 37) for the action and every other keyboard key as a first start writes
# them.
{
  echo "# To the video page, one resolution step, apply, keep."
  printf '60 hold 2 key Down\n66 hold 2 key Down\n72 hold 2 key Down\n78 hold 2 key Down\n84 hold 2 key Down\n'
  printf '90 hold 2 key Return\n100 hold 2 key Right\n110 hold 2 key Escape\n120 hold 2 key Up\n126 hold 2 key Return\n'
  printf '140 hold 2 key Up\n146 hold 2 key Return\n'
  echo "# To the key page, down to the first action, K, leave."
  printf '160 hold 2 key Up\n166 hold 2 key Return\n176 hold 2 key Down\n182 hold 2 key Down\n188 hold 2 key Down\n'
  printf '194 hold 2 key Return\n204 hold 2 key K\n214 hold 2 key Escape\n'
} >"$tmp/config.input"
write_settings config
wait_for="^zandu: input script: played to the end"
linger=1
run config "$tmp/demo" 1 --accept-agreement --open-scene 13 --input-script "$tmp/config.input"
wait_for=
linger=
grep -q "^zandu: open scene 13: opened$" "$tmp/config.err" || fail "config: the configuration scene was not opened"
grep -q "^zandu: display reset: 1920x1080, window mode 0$" "$tmp/config.err" ||
  fail "config: no display reset to 1920x1080: $(grep "display reset" "$tmp/config.err")"
python3 "$(dirname "$0")/../menu/book/config/config_anchor.py" settings "$(settings_dir config)/settings.ini" \
  >"$tmp/config.settings" || fail "config: settings.ini did not read"
[ "$(tr '\n' ' ' <"$tmp/config.settings")" = "vsync 1 resX 1920 resY 1080 windowMode 0 antialiasing 0 shadow 0 drawDist 1 anisotropic 0 lod 1 " ] ||
  fail "config: settings.ini holds '$(tr '\n' ' ' <"$tmp/config.settings")'"
python3 - "$(keys_file openscene)" "$(keys_file config)" <<'PY' || fail "config: the key-binding file is not as the page left it"
import configparser, sys
def read(path):
    ini = configparser.ConfigParser(interpolation=None, strict=True)
    ini.optionxform = str
    ini.read(path, encoding="ascii")
    return ini
before, after = read(sys.argv[1]), read(sys.argv[2])
changed = []
for section in ("KEYBOARD_AND_MOUSE", "KEYBOARD_AND_MOUSE_ALT"):
    for key, value in before.items(section):
        if after.get(section, key) != value:
            changed.append("%s %s %s -> %s" % (section, key, value, after.get(section, key)))
want = ["KEYBOARD_AND_MOUSE ACTION_Talk_Examine %s -> 37" % before.get("KEYBOARD_AND_MOUSE", "ACTION_Talk_Examine")]
assert changed == want, "changed %s (expected %s)" % (changed, want)
print("config: " + changed[0])
PY
sed "/shutdown step/q" "$tmp/config.err" | grep -q "^zandu: menu scene 13 closed" && fail "config: the scene closed"
[ -n "$steps" ] && [ "$steps" -ge 1 ] || fail "config: the game did not run on"
end_case

# 36. The library row: "--run-script BOOKMENU" gives the party the five
# book items and the bottle 610, unlocks battle-book pages 1, 28, 60 and 67,
# meets monsters 100 and 101 (100 recorded) and the book's monsters 103-110
# of categories 1-8 (all but 107 recorded) and opens the camp menu, waiting
# while it is open. The run's user data folder holds a board file for each
# of the 22 online boards (demodata --boards). An input script from frame
# 200, 12 frames a step: right seven times to the library, A; right to the
# battle book, A, B leaves. Right to the monster book, A; past its 20
# guarded frames X turns to the places and items page, A focuses it, down
# to the first item, A jumps to the item book, B leaves. The monster book
# again: the left trigger steps from category 0 to 8, where the dragon 110
# drops the bottle first: X, A, down, A jumps to the bottle in the item
# book, B leaves. Right twice to the world map, whose navigation display
# opens beside its list of the two towns, B leaves. Right to the records,
# A; down five times to
# the clear time, A opens its ranking around the player; the right trigger
# switches to the global top; B, B, B and B close the ranking, the records,
# the library row and the camp menu. The log shows each screen opening and
# closing, the first page, the met monsters of the nine categories, the
# slime's model shown by the monster book, both jumps, the world map's
# navigation display opening and closing, each download's 20 entries (the player's neighbours, then ranks
# 1-20) with the name holding 0x06 and 0x0C written without them, the menu
# scene closing, the script ending, and the game running on.
{
  echo "# The library row's books from the camp menu's top row."
  f=200
  step() { printf '%d hold 2 %s\n' $f "$1"; f=$((f + 12)); }
  for i in 1 2 3 4 5 6 7; do step dpright; done
  step a; step dpright; step a; f=$((f + 24)); step b; f=$((f + 12))
  step dpright; step a; f=$((f + 40)); step x; step a; step dpdown; step a; f=$((f + 24)); step b; f=$((f + 12))
  step a; f=$((f + 40)); step lefttrigger; step x; step a; step dpdown; step a; f=$((f + 24)); step b; f=$((f + 12))
  step dpright; step dpright; step a; f=$((f + 30)); step b; f=$((f + 12))
  step dpright; step a; f=$((f + 12))
  for i in 1 2 3 4 5; do step dpdown; done
  step a; f=$((f + 90)); step righttrigger; f=$((f + 90))
  step b; f=$((f + 12)); step b; f=$((f + 12)); step b; f=$((f + 12)); step b
} >"$tmp/book.input"
write_settings bookmenu
"$demodata" --boards="$(settings_dir bookmenu)/OnlineServices/Leaderboards" "$tmp/demo/Data64" >/dev/null ||
  fail "demodata --boards failed"
wait_for="^zandu: run script BOOKMENU: ended$"
run bookmenu "$tmp/demo" 1 --accept-agreement --run-script BOOKMENU --input-script "$tmp/book.input"
wait_for=
python3 - "$tmp/bookmenu.err" <<'PY' || fail "bookmenu: the books' lines: $(grep -E "book: |records: |ranking: |menu scene 2|BOOKMENU: ended" "$tmp/bookmenu.err" | tr '\n' ';')"
import sys
from e2e_log import find_in_order, game_lines
want = ["battle book: opened, 4 pages", "battle book: page 1", "battle book: closed",
        "monster book: opened on category 0, row 0 of 2", "monster book: met by category 2 1 1 1 1 1 1 1 1",
        "menu model: monster 100, model EN_SLIME",
        "monster book: to the item book on item 1", "monster book: closed", "item book: opened on kind *",
        "item book: closed", "monster book: opened on category 0, row 0 of 2", "monster book: category 8, 1 met",
        "monster book: to the item book on item 610", "monster book: closed", "item book: opened on kind 2, row 0 of 1",
        "item book: closed", "world navigation: open 525 x 420 at (577, 60), mark 150, field view made",
        "world map: opened on region 1, row 0 of 2", "world navigation: closed", "world map: closed",
        "records: opened, *",
        "ranking: board 4 opened", "ranking: board 4 mode 0, 20 entries: *", "ranking: board 4 mode 1, 20 entries: *",
        "ranking: board 4 closed", "records: closed", "menu scene 2 closed: flags 3 0, 9 0, frame interval 1",
        "run script BOOKMENU: ended"]
lines = game_lines(sys.argv[1])
for w, at in zip(want, find_in_order(lines, want)):
    if w.startswith("ranking: board 4 mode"):
        assert "Odd(L1)name" in lines[at] and "\x06" not in lines[at] and "\x0c" not in lines[at], lines[at]
PY
[ -n "$steps" ] && [ "$steps" -ge 1 ] || fail "bookmenu: the game did not run on"
end_case

# 37. The symbol battle: a new game under an input script holding the
# stick half up (a walk, 150 a second, up the map towards the demo wolf,
# which stands 700 ahead facing the leader's start, beyond its sight of
# 500) from the first frame. Once the leader is within its sight the wolf
# notices it, chases it, and the touch starts the symbol's battle: the
# encounter's parameters (the demo battle's encounter 300 on stage 0, met
# face to face by one symbol) and the battle's start in the log, then the
# battle's units of that encounter's first group (enemy 101, twice).
write_settings symbolbattle
printf '[PlayerSettings]\r\nPlayer1 = 2\r\nPlayer2 = 1\r\n' >"$(keys_file symbolbattle)"
printf '%s\n' "# Up the map, towards the wolf." "1 hold 1200 lefty 0.5" >"$tmp/symbolbattle.input"
wait_for="^zandu: battle: unit 9002 created" linger=1
run symbolbattle "$tmp/demo" 1 --accept-agreement --new-game --input-script "$tmp/symbolbattle.input"
wait_for= linger=
python3 - "$tmp/symbolbattle.err" <<'PY' || fail "symbolbattle: $(grep -E "npc: 1 |encounter: |battle: unit 900" "$tmp/symbolbattle.err" | tr '\n' ';')"
import sys
from e2e_log import game_lines
want = ["npc: symbol 1 placed (DEMO_WOLF)", "npc: 1 notices its target by sight", "npc: 1 chases its target",
        "encounter: symbol battle, group 300, stage 0, formation 0, symbols 1, mode 0x0", "encounter: battle started",
        "battle: unit 9000 created, character 1, side 1", "battle: unit 9001 created, character 101, side 2",
        "battle: unit 9002 created, character 101, side 2"]
lines = game_lines(sys.argv[1])
at = 0
for w in want:
    while at < len(lines) and lines[at] != w:
        at += 1
    assert at < len(lines), "missing, or out of order: " + w
assert sum(l.startswith("encounter: symbol battle") for l in lines) == 1, "more than one symbol battle"
PY
[ -n "$steps" ] && [ "$steps" -ge 1 ] || fail "symbolbattle: the game did not run on"
end_case

# 38. The item-information window: "--run-script ITEMINFO" opens it on the
# field of a new game with the items {610, 610, 0, 612}, which make two
# pages. The pad's right, pressed every 30 frames from frame 300 to 600
# (the window opens once the map has loaded, near frame 100 in a demo
# run), turns to the second page and, on the last, back to the first; A at
# frame 660 closes it, and the game runs on.
{
  echo "# right every 30 frames, then A."
  for f in $(seq 300 30 600); do echo "$f hold 2 right"; done
  echo "660 hold 2 a"
} >"$tmp/iteminfo.input"
write_settings iteminfo
wait_for="^zandu: item window: closed$"
run iteminfo "$tmp/demo" 1 --accept-agreement --new-game --run-script ITEMINFO --input-script "$tmp/iteminfo.input"
wait_for=
python3 - "$tmp/iteminfo.err" <<'PY' || fail "iteminfo: the window's lines: $(grep -E "item window: |ITEMINFO" "$tmp/iteminfo.err" | head -8 | tr '\n' ';')"
import sys
from e2e_log import game_lines
lines = game_lines(sys.argv[1])
window = [l for l in lines if l.startswith("item window: ")]
assert any(l.startswith("run script ITEMINFO: start_item_infomation(") and l.endswith(") -> 1") for l in lines), \
    "the script did not open it"
assert window and window[0] == "item window: open with 2 pages: 610 612", window[:1]
assert window[-1] == "item window: closed" and window.count("item window: closed") == 1, window[-3:]
turns = window[1:-1]
assert len(turns) >= 2, turns
want = ["item window: page 2 of 2, item 612", "item window: page 1 of 2, item 610"]
for i, t in enumerate(turns):
    assert t == want[i % 2], (i, t)
print("iteminfo: %d page turns" % len(turns))
PY
[ -n "$steps" ] && [ "$steps" -ge 1 ] || fail "iteminfo: the game did not run on"
end_case

# 39. Walking to the demo map's sign from a new game, by an input script
# whose frames count from the game's moments: A on the title's menu (New
# Game, its first row) once the title idles; once the demo map is ready
# with the leader on it (a new game places it at the origin), a walk to
# the sign at (-200, -100) (the stick half way toward it on the following
# camera's ground axes, 150 a second) let go within 20 of it, in the
# sign's scope (radius 60); A 20 frames after the arrival (the
# scope's act opens the sign's window); A 40 frames after it opened (the
# line still appearing: the rest shows at once) and A 80 frames later (the
# window closes); a nudge of the left stick once it has closed, and of the
# right should a window open again. The map's program holds the control lock
# while the sign is read, so the presses that answer the window are no new
# examine. Each anchor is logged when reached, in the script's order, the
# second opening never; the draw log shows the sign's line whole in one
# window while the leader stands in the scope, then frames without it.
mkdir -p "$tmp/signwalk"
write_settings signwalk
printf '[PlayerSettings]\r\nPlayer1 = 2\r\nPlayer2 = 1\r\n' >"$(keys_file signwalk)"
cat >"$tmp/signwalk.input" <<'IN'
# New Game from the title's menu.
10@title hold 2 a
# To the sign, into its scope.
20@map:dmap00 walk -200 -100 20
# (the walk lets go within 20 of the sign)
20@arrived hold 2 a
# The window open: A shows the rest of the line, A again closes it.
40@window:open hold 2 a
120@window:open hold 2 a
1@window:closed hold 2 lefty 0.2
# A second window (none should open).
1@window:open hold 2 rightx 0.2
IN
wait_for="^zandu: input script: frame [0-9]*: anchor window:closed (line 10) reached$" linger=2
run signwalk "$tmp/demo" 1 --accept-agreement --input-script "$tmp/signwalk.input" \
  --draw-log 1 100000 "$tmp/signwalk-draws.txt"
wait_for= linger=
anchors=$(sed -n 's/^zandu: input script: frame [0-9]*: anchor \(.*\) reached$/\1/p' "$tmp/signwalk.err" | tr '\n' ',')
[ "$anchors" = "title (line 2),map:dmap00 (line 4),arrived (line 6),window:open (line 8),window:closed (line 10)," ] ||
  fail "signwalk: the anchors reached '$anchors'"
presses=$(grep -c "^zandu: input script: frame [0-9]*: a down (line [89])$" "$tmp/signwalk.err")
[ "$presses" = 2 ] || fail "signwalk: $presses of the two presses on the window played"
check_sign_line signwalk 60
[ -n "$steps" ] && [ "$steps" -ge 1 ] || fail "signwalk: the game did not run on"
end_case

# 40. Opening the demo map's treasure box: a new game under an input
# script holding the stick half towards the box (the map's program places
# it at (250, 250), its front facing the origin) from the first frame, A
# every 30 frames. The leader walks into the box's scope and up to its
# body; A there opens it: the item window names the demo item, the log
# says what the box gave (item 1 once, money 100, with the counts then
# held), and the confirm aid closes the windows. The later presses at the
# opened box give nothing: one opening, one item window; the game runs on.
# walk_and_press NAME FRAMES X Y: the run NAME's settings, player one's
# pad, and an input script holding the stick at (X, Y) from the first
# frame for FRAMES frames, with A every 30 of them.
walk_and_press() {
  write_settings "$1"
  printf '[PlayerSettings]\r\nPlayer1 = 2\r\nPlayer2 = 1\r\n' >"$(keys_file "$1")"
  {
    echo "# The stick at ($3, $4); A every 30 frames."
    printf '%s\n' "1 hold $2 leftx $3" "1 hold $2 lefty $4"
    for ((f = 30; f < $2; f += 30)); do echo "$f hold 2 a"; done
  } >"$tmp/$1.input"
}
# Up and right, towards the box.
walk_and_press treasure 900 0.35 0.35
wait_for="^zandu: treasure: box 1 opened" linger=3
run treasure "$tmp/demo" 1 --accept-agreement --new-game --confirm-every 45 --input-script "$tmp/treasure.input"
wait_for= linger=
python3 - "$tmp/treasure.err" <<'PY' || fail "treasure: $(grep -E "treasure: |item window: " "$tmp/treasure.err" | tr '\n' ';')"
import sys
from e2e_log import game_lines
lines = game_lines(sys.argv[1])
opened = [l for l in lines if l.startswith("treasure: ")]
assert opened == ["treasure: box 1 opened: item 1 x1 (1 held), money 100 (600 held)"], opened
windows = [l for l in lines if l.startswith("item window: open")]
assert windows == ["item window: open with 1 pages: 1"], windows
at = lines.index(windows[0])
assert lines.index(opened[0]) > at, "the box gave before its item window"
assert lines[at:].count("item window: closed") == 1, "the item window was not closed once"
PY
[ -n "$steps" ] && [ "$steps" -ge 1 ] || fail "treasure: the game did not run on"
# The trapped box (at (425, -425), its front facing the origin), walked to
# the same way down and right: A there starts its trap battle (the wolf's
# encounter group 300 on stage 0) before it gives anything, and the
# battle's units of that group come.
walk_and_press trap 1200 0.35 -0.35
wait_for="^zandu: battle: unit 9002 created" linger=1
run trap "$tmp/demo" 1 --accept-agreement --new-game --confirm-every 45 --input-script "$tmp/trap.input"
wait_for= linger=
python3 - "$tmp/trap.err" <<'PY' || fail "trap: $(grep -E "treasure: |battle: unit 900" "$tmp/trap.err" | tr '\n' ';')"
import sys
from e2e_log import game_lines
lines = game_lines(sys.argv[1])
treasure = [l for l in lines if l.startswith("treasure: ")]
assert treasure == ["treasure: box 2 starts its trap battle (group 300, stage 0)"], treasure
at = lines.index(treasure[0])
for w in ["battle: unit 9000 created, character 1, side 1", "battle: unit 9001 created, character 101, side 2",
          "battle: unit 9002 created, character 101, side 2"]:
    assert w in lines[at:], "missing after the trap: " + w
PY
[ -n "$steps" ] && [ "$steps" -ge 1 ] || fail "trap: the game did not run on"
end_case

# 41. Searching the demo map's search point: a new game under an input
# script holding the stick half towards the point (the map's program
# places it at (-330, 320), 10 above the ground, a face of its body turned
# to the origin) once the map is ready, A every 30 frames. The leader
# walks up to the body, inside the point's circle (150); A there searches
# it: the drawn group's items (item 4 of the first group, weight 3, or
# items 5 and 6 of the second, weight 1) are granted and logged, and the
# first search of the game shows the search notice. The point's uses are
# drawn as 1 or 2 (its most is 2): each A after a search searches again
# until they are spent; then the point fades and is taken off the map
# ("spent"), and the later presses find nothing: as many item windows as
# searches, one notice; the game runs on.
{
  echo "# Up and left, towards the point; A every 30 frames."
  printf '%s\n' "20@map:dmap00 hold 1200 leftx -0.384" "20@map:dmap00 hold 1200 lefty 0.372"
  for ((f = 50; f < 1200; f += 30)); do echo "$f@map:dmap00 hold 2 a"; done
} >"$tmp/search.input"
write_settings search
printf '[PlayerSettings]\r\nPlayer1 = 2\r\nPlayer2 = 1\r\n' >"$(keys_file search)"
wait_for="^zandu: treasure: point 1 spent$" linger=3
run search "$tmp/demo" 1 --accept-agreement --new-game --confirm-every 45 --input-script "$tmp/search.input"
wait_for= linger=
python3 - "$tmp/search.err" <<'PY' || fail "search: $(grep -E "treasure: |item window: |info window" "$tmp/search.err" | tr '\n' ';')"
import sys
from e2e_log import game_lines
lines = game_lines(sys.argv[1])
searched = [l for l in lines if l.startswith("treasure: point 1 searched: ")]
assert 1 <= len(searched) <= 2, searched
held = {}
for l in searched:
    got = l[len("treasure: point 1 searched: "):]
    group = [4] if got.startswith("item 4 ") else [5, 6]
    for i in group:
        held[i] = held.get(i, 0) + 1
    assert got == ", ".join("item %d x1 (%d held)" % (i, held[i]) for i in group), l
spent = lines.index("treasure: point 1 spent")
assert lines.index(searched[-1]) < spent, "spent before its last search"
assert [l for l in lines if l.startswith("treasure: ")] == searched + ["treasure: point 1 spent"], "a search after the point was spent"
windows = [l for l in lines if l.startswith("item window: open")]
assert len(windows) == len(searched), windows
PY
[ -n "$steps" ] && [ "$steps" -ge 1 ] || fail "search: the game did not run on"
# 42. Saving at the demo map's save point: a new game chosen on the title's
# menu, the leader walked with the stick from the origin to the save point
# at (-300, -300) (a walk to (-290, -290), half the stick's reach, 150 a
# second) and let go in its circle (radius 50),
# which plays the save point's sound; A there opens the save screen (scene
# 11), and rounds of quick-up, up and A choose slot 0, answer yes and close
# the notices. The game logs one state line as the image is made; the file
# in slot 0 holds that map and place in its "Scenario" block and that play
# time in its record. The run is then stopped (case 43 continues it).
# card_rounds SCENE: the input lines of five rounds of quick-up held, up
# and A, 24 frames apart, from 40 frames after the save or load screen
# (scene SCENE) opened: the slot list's first slot chosen, the question
# answered yes, the notices closed, whatever frame the slot scan ends in.
# Five rounds only: later presses would reach the field again (on the save
# point, A opens the save screen once more).
card_rounds() {
  echo "# The screen of scene $1: rounds of quick-up held, up and A."
  for f in $(seq 40 24 136); do
    printf '%d@scene:%d:open hold 12 righty 1\n%d@scene:%d:open hold 2 dpup\n%d@scene:%d:open hold 2 a\n' \
      $f "$1" $((f + 4)) "$1" $((f + 16)) "$1"
  done
}
mkdir -p "$tmp/savepoint"
write_settings savepoint
printf '[PlayerSettings]\r\nPlayer1 = 2\r\nPlayer2 = 1\r\n' >"$(keys_file savepoint)"
{
  cat <<'IN'
# New Game from the title's menu.
10@title hold 2 a
# To the save point, into its circle (radius 50).
20@map:dmap00 walk -290 -290 8
# (the walk lets go within 8 of that point)
50@arrived hold 2 a
IN
  card_rounds 11
} >"$tmp/savepoint.input"
wait_for="^zandu: save screen: slot 0 saved$" linger=1
run savepoint "$tmp/demo" 1 --accept-agreement --input-script "$tmp/savepoint.input"
wait_for= linger=
anchors=$(sed -n 's/^zandu: input script: frame [0-9]*: anchor \(.*\) (line [0-9]*) reached$/\1/p' "$tmp/savepoint.err" | tr '\n' ',')
[ "$anchors" = "title,map:dmap00,arrived,scene:11:open," ] || fail "savepoint: the anchors reached '$anchors'"
grep -q "^zandu: save point: sound SEL_KZ5_SYS_SAVE_POINT00$" "$tmp/savepoint.err" ||
  fail "savepoint: the leader did not enter the save point"
grep -q "^zandu: save screen: slot 0 saved$" "$tmp/savepoint.err" || fail "savepoint: slot 0 was not saved"
grep "^zandu: state: " "$tmp/savepoint.err" | sed 's/^zandu: //' >"$tmp/savepoint.state"
python3 - "$kz5save" "$(remote savepoint)/KWSaveData0_00" "$tmp/savepoint.state" <<'PY' || fail "savepoint: the state line and the saved file"
import os, re, struct, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(sys.argv[1])))
import kz5save
lines = open(sys.argv[3]).read().splitlines()
assert len(lines) == 1, "state lines: %s" % lines
m = re.fullmatch(r"state: map (\S+) at \((\S+), (\S+)\) heading (\S+), money (\d+), items (.*), "
                 r"equipment (.*), experience (.*), play time (\d+)", lines[0])
assert m, lines[0]
x, z, heading = float(m[2]), float(m[3]), float(m[4])
assert m[1] == "dmap00" and (x + 300) ** 2 + (z + 300) ** 2 <= 50 ** 2, "not saved in the save point's circle: %s" % lines[0]
data = open(sys.argv[2], "rb").read()
play, money = struct.unpack_from("<I", data, 20)[0], struct.unpack_from("<i", data, 32)[0]
assert (play, money) == (int(m[9]), int(m[5])), "the record's play time and money %d %d" % (play, money)
_, blocks = kz5save.read(data[552:])
b = dict(blocks)["Scenario"]
sx, sy, sz, sh = struct.unpack_from("<4f", b, 4)
name = b[64:96].split(b"\0")[0].decode()
assert name == "dmap00" and "%.1f %.1f %.2f" % (sx, sz, sh) == "%s %s %s" % (m[2], m[3], m[4]), \
    "the Scenario block's place %s (%.2f, %.2f) heading %.3f" % (name, sx, sz, sh)
print("savepoint: %s" % lines[0])
PY
[ -n "$steps" ] && [ "$steps" -ge 1 ] || fail "savepoint: the game did not run on"
end_case

# 43. Continuing the game saved at the save point: case 42's user folder,
# Continue (the second row) chosen on the title's menu with down and A, the
# load screen (scene 12) played with the same rounds on slot 0; the load
# logs the saved play time and one state line equal to the one case 42
# logged; the demo map is entered with the leader at the saved place, and
# the stick held right walks it along +x, at least 50 from there by the last
# logged frame.
cp -r "$tmp/user-savepoint" "$tmp/user-continue"
{
  cat <<'IN'
# Continue from the title's menu.
10@title hold 2 dpdown
20@title hold 2 a
IN
  card_rounds 12
  cat <<'IN'
# On the loaded map, once its fade has lifted, the stick right at half its reach.
60@map:dmap00 hold 60 leftx 0.5
IN
} >"$tmp/continue.input"
wait_for="^zandu: input script: frame [0-9]*: leftx 0.00 (line [0-9]*)$" linger=1
run continue "$tmp/demo" 1 --accept-agreement --input-script "$tmp/continue.input" \
  --draw-log 1 100000 "$tmp/continue-draws.txt"
wait_for= linger=
anchors=$(sed -n 's/^zandu: input script: frame [0-9]*: anchor \(.*\) (line [0-9]*) reached$/\1/p' "$tmp/continue.err" | tr '\n' ',')
[ "$anchors" = "title,scene:12:open,map:dmap00," ] || fail "continue: the anchors reached '$anchors'"
saved_play=$(sed -n 's/.*, play time \([0-9]*\)$/\1/p' "$tmp/savepoint.state")
grep -q "^zandu: load screen: slot 0 loaded, play time ${saved_play:-none} frames$" "$tmp/continue.err" ||
  fail "continue: '$(grep "^zandu: load screen: slot" "$tmp/continue.err")' (expected slot 0 loaded, play time ${saved_play:-?} frames)"
grep "^zandu: state: " "$tmp/continue.err" | sed 's/^zandu: //' >"$tmp/continue.state"
cmp -s "$tmp/savepoint.state" "$tmp/continue.state" ||
  fail "continue: the state after the load '$(cat "$tmp/continue.state")' (expected '$(cat "$tmp/savepoint.state")')"
grep -q "failed changemap" "$tmp/continue.err" && fail "continue: $(grep -m1 "failed changemap" "$tmp/continue.err")"
python3 - "$tmp/continue-draws.txt" "$tmp/savepoint.state" <<'PY' || fail "continue: the loaded leader walking with the stick"
import re, sys
m = re.search(r"at \((\S+), (\S+)\)", open(sys.argv[2]).read())
x0, z0 = float(m[1]), float(m[2])
leader = {}
for l in open(sys.argv[1], errors="replace"):
    m = re.fullmatch(r"frame (\d+) place \d+ origin \((.*)\)", l.rstrip("\n"))
    if m:
        o = [float(v) for v in m[2].split(",")]
        if abs(o[1]) <= 0.5 and abs(o[2] - z0) <= 1.0 and o[0] >= x0 - 1.0:
            f = int(m[1])
            leader[f] = max(leader.get(f, -1e9), o[0])
frames = sorted(leader)
assert frames, "nothing drawn on the saved place's line"
xs = [leader[f] for f in frames]
assert abs(xs[0] - x0) <= 1.0, "the leader first drawn at x %.1f, saved at %.1f" % (xs[0], x0)
assert all(b >= a - 0.15 for a, b in zip(xs, xs[1:])), "the leader went back: %s" % xs
assert xs[-1] >= x0 + 50.0, "the leader stood: x %.1f in the last of %d logged frames" % (xs[-1], len(frames))
print("continue: the leader walked from x %.1f to %.1f in %d logged frames" % (xs[0], xs[-1], len(frames)))
PY
[ -n "$steps" ] && [ "$steps" -ge 1 ] || fail "continue: the game did not run on"
# 44. The town's people, from a new game chosen on the title's menu with
# A, by an input script on the pad anchored on the game's moments. The
# town plays its music. The leader walks north, then west to the
# shopkeeper (-300, 150) (walks to points on the ground), and A talks: its greeting, closed with A, then
# the shop (scene 3): A opens the buy list on its first tab (the bottle
# 610), the right trigger turns to the next (the sword 611, at 200), right
# counts one, A settles the deal from the new game's purse of 500, B leaves
# the list and B the shop. Then south, then east to the card player (350,
# -150), and A talks: its select window asks whether to play, A answers Yes
# (row 0), its line is closed with A, and a hand of poker starts on the 100
# coins it stakes: B past the rules question, up for a bet of 1, A to bet,
# X to stand pat, A on the judgement, B twice. Back on the field A talks
# again: the same question, down and A answer No (row 1), and its other
# line is closed with A. The log shows the music, the deal, each answer
# and the hand from its start to its end (the coins 100 - 1 + the judged
# category's payout). Walking into the shop's scope (radius 90 about the
# shopkeeper) shows the shop's label: its name "Village Store" (text 30900)
# drawn once on its plate about (640, 160), then hidden by the greeting's
# window for the rest of the run.
write_settings townpeople
printf '[PlayerSettings]\r\nPlayer1 = 2\r\nPlayer2 = 1\r\n' >"$(keys_file townpeople)"
cat >"$tmp/townpeople.input" <<'IN'
# New Game from the title's menu.
10@title hold 2 a
# North, then west to the shopkeeper (-300, 150); A talks.
90@map:dmap00 walk 0 150 8
1@arrived walk -225 150 8
20@arrived hold 2 a
# Its greeting, closed; the shop: the buy list, the next tab, one sword,
# the deal, out of the list and the shop.
90@window:open hold 2 a
50@scene:3:open hold 2 a
80@scene:3:open hold 2 righttrigger
110@scene:3:open hold 2 right
140@scene:3:open hold 2 a
170@scene:3:open hold 2 b
200@scene:3:open hold 2 b
# South, then east to the card player (350, -150); A talks.
30@scene:3:closed walk -228 -40 8
1@arrived walk 259 -110 8
20@arrived hold 2 a
# "A hand of poker?" Yes; its line, closed.
30@window:open hold 2 a
150@window:open hold 2 a
# The hand, then A to talk again once the field is back.
200@window:closed hold 3 b
260@window:closed hold 3 dpup
320@window:closed hold 3 a
440@window:closed hold 3 x
500@window:closed hold 3 a
560@window:closed hold 3 b
620@window:closed hold 3 b
760@window:closed hold 2 a
# The question again: No; its other line, closed.
20@window:open hold 2 dpdown
40@window:open hold 2 a
150@window:open hold 2 a
1@window:closed hold 1 righty 0.05
IN
wait_for="^zandu: input script: frame [0-9]*: anchor window:closed (line 36) reached$" linger=1
run townpeople "$tmp/demo" 1 --accept-agreement --input-script "$tmp/townpeople.input"
wait_for= linger=
python3 - "$tmp/townpeople.err" <<'PY' || fail "townpeople: $(grep -E "anchor|select window|sound: music|poker: (started|judged|ended)|shop: |menu scene 3" "$tmp/townpeople.err" | tr '\n' ';')"
import re, sys
from e2e_log import find_in_order, game_lines
lines = [l.rstrip("\n") for l in open(sys.argv[1], errors="replace")]
game = game_lines(sys.argv[1])
anchors = [m[1] for l in game if (m := re.match(r"input script: frame \d+: anchor (.*) reached$", l))]
assert anchors == ["title (line 2)", "map:dmap00 (line 4)", "arrived (line 5)", "arrived (line 6)",
                   "window:open (line 9)", "scene:3:open (line 10)", "scene:3:closed (line 17)", "arrived (line 18)",
                   "arrived (line 19)", "window:open (line 21)", "window:closed (line 24)",
                   "window:open (line 33)", "window:closed (line 36)"], anchors
judged = [l for l in game if l.startswith("poker: judged")]
assert len(judged) == 1, judged
category = int(re.match(r"poker: judged category (\d+), payout \d+$", judged[0])[1])
payout = [0, 1, 2, 3, 5, 7, 7, 10, 20, 50, 100][category]
want = ["npc: person 1001 placed (DEMO_SHOPKEEPER)", "npc: person 1002 placed (DEMO_CARD_PLAYER)",
        "shop: item 611 x 1 settled, held 1", "shop: deal of mode 1 settled for 200, money 300",
        "menu scene 3 closed: *", "select window 22: answer 0", "poker: started, coins 100",
        "poker: judged category %d, payout %d" % (category, payout),
        "poker: ended, coins %d, result 0" % (99 + payout), "select window 22: answer 1"]
find_in_order(game, want)
assert "sound: music MUS_DEMO_A plays on index 0" in lines, "the town's music did not play"
assert [l for l in game if l.startswith("select window 22")] == want[5:6] + want[9:], "not the two answers"
assert sum(l.startswith("poker: started") for l in game) == 1, "not one hand of poker"
label = [l for l in game if l.startswith("shop label: ")]
assert label == ["shop label: text 30900 shown at (640, 160)",
                 'shop label: "Village Store" drawn on a plate from x 385 to 895',
                 "shop label: hidden by a window"], label
assert game.index(label[-1]) < game.index(want[2]), "the label outlived the shopkeeper's window"
PY
[ -n "$steps" ] && [ "$steps" -ge 1 ] || fail "townpeople: the game did not run on"
# 45. The path map: a new game chosen with A on the title's menu; once the
# demo map is ready the stick held half down (a walk, 150 a second) from
# the start to the exit at (0, -700) (radius 60), which changes map to the
# path map "dmap01" at (0, -600), the stick let go there. On the path its program fixes its area's weather to the mist and
# plays its music, joins members 2 and 3, places the symbol at (0, 300)
# (out in the mist) and the way back at (0, -900); the stick held half up
# walks the leader north into the symbol's sight (500), it chases, and the
# touch starts the path's battle: encounter 302, group 203, a wolf (101)
# and a slime (100) against the three. The field battle's event leaves the
# end to the fight: B, the normal attack, every 20 frames and members 2
# and 3 on their own (their AI orders their first base arte, 52 and 97,
# every 90 frames once the event has set their fight slot) take the
# slime's 400 HP and the wolf's 60 hit by hit (some 3500 frames: the
# members' artes learned in the fight hold it under focus shots), both go
# down and the victory follows; the presses end there (the
# anchor "!battle:won": B on the result screen would skip it and its growth
# notices), and A every 30 frames from then passes the result screen and
# the three growth notices until the battle is over. The victory's
# result: experience 3030 + 3000 and money 2020 + 2000 (the enemy records'
# 30 and 20 times their ids) and no bonus experience: its grade points
# come from the highest combo (0, the tally line says), a fight shorter
# than 1800 frames and an unhurt party, none of which this fight has. So
# each member, from the new game's 0, has 6030: level 11 of the demo's
# table (50 (L - 1)^2: 5000 for 11, 6050 for 12). After the battle the path is there again, under its
# mist, its symbol removed with the win and the path's piece back on the
# field's music index; the stick held half down then walks the leader
# south into the way back, which returns it to the demo map at (0, -450),
# north of its exit, where the demo map's program places its wolf again.
# Each stick hold is let go at the next anchor (the next map ready, the
# fight begun), so no walk runs on into the next map's ways out.
write_settings pathmap
printf '[PlayerSettings]\r\nPlayer1 = 2\r\nPlayer2 = 1\r\n' >"$(keys_file pathmap)"
{
  echo "# New Game from the title's menu."
  echo "10@title hold 2 a"
  echo "# South to the exit, the stick let go on the path."
  echo "20@map:dmap00 press lefty -0.5"
  echo "1@map:dmap01 release lefty"
  echo "# North on the path, into the symbol, let go as the battle fights."
  echo "30@map:dmap01 press lefty 0.5"
  echo "1@battle:fighting release lefty"
  echo "# The fight, then the result."
  for f in $(seq 20 20 6000); do echo "$f@battle:fighting hold 3 b"; done
  for f in $(seq 30 30 3000); do echo "$f@!battle:won hold 2 a"; done
  echo "# Back on the path, then south by the way back to the demo map."
  echo "30@!battle:over hold 2 rightx 0.2"
  echo "30@map:dmap01 press lefty -0.5"
  echo "1@map:dmap00 release lefty"
} >"$tmp/pathmap.input"
home=$(grep -n "^1@map:dmap00 release lefty" "$tmp/pathmap.input" | cut -d: -f1)
wait_for="^zandu: input script: frame [0-9]*: anchor map:dmap00 (line $home) reached$" linger=1 wait_seconds=400
run pathmap "$tmp/demo" 1 --accept-agreement --input-script "$tmp/pathmap.input"
wait_for= linger= wait_seconds=
anchors=$(sed -n 's/^zandu: input script: frame [0-9]*: anchor \(.*\) (line [0-9]*) reached$/\1/p' "$tmp/pathmap.err" | tr '\n' ',')
[ "$anchors" = "title,map:dmap00,map:dmap01,battle:fighting,!battle:won,!battle:over,map:dmap01,map:dmap00," ] ||
  fail "pathmap: the anchors reached '$anchors'"
python3 - "$tmp/pathmap.err" <<'PY' || fail "pathmap: $(grep -E "entered map |npc: symbol|encounter|battle: (unit 900. created|result|growth)|on the map" "$tmp/pathmap.err" | tr '\n' ';')"
import re, sys
from e2e_log import game_lines
lines = game_lines(sys.argv[1])
mist = ("environment of dmap01 (weather mist, sky variant 0, fade %s s): fog DMAP01_MIST.KZ5FOGD, "
        "light DMAP01_MIST.KZ5LITD, posteffect none, water none, sky DMAP01_MIST.KZ5SKYD, sk2 none")
want = ["entered map dmap00 at (0, 0, 0)", "npc: symbol 1 placed (DEMO_WOLF)",
        "entered map dmap01 at (0, 0, -600)", mist % "2.00", "npc: symbol 2 placed (DEMO_WOLF)",
        "npc: 2 notices its target by sight", "npc: 2 chases its target",
        "encounter: symbol battle, group 302, stage 0, formation 0, symbols 1, mode 0x0", "encounter: battle started",
        "battle: unit 9000 created, character 1, side 1", "battle: unit 9001 created, character 2, side 1",
        "battle: unit 9002 created, character 3, side 1", "battle: unit 9003 created, character 101, side 2",
        "battle: unit 9004 created, character 100, side 2", "battle: flow k8",
        "battle: result experience 6030 bonus experience 0 money 4020", "battle: result handed out, leader experience 6030",
        "battle: growth notice, character 1 level 11: level-up", "battle: growth notice, character 2 level 11: level-up",
        "battle: growth notice, character 3 level 11: level-up", "battle: flow k11", mist % "0.00",
        re.compile(r"input script: frame \d+: anchor map:dmap01 \(line \d+\) reached"),
        "input script: on the map: music MUS_DEMO_B on index 0, encounter symbols 0",
        "entered map dmap00 at (0, 0, -450)", "npc: symbol 1 placed (DEMO_WOLF)"]
at = 0
for w in want:
    match = (lambda l: l == w) if isinstance(w, str) else w.fullmatch
    while at < len(lines) and not match(lines[at]):
        at += 1
    assert at < len(lines), "missing, or out of order: " + (w if isinstance(w, str) else w.pattern)
assert sum(l.startswith("encounter: symbol battle") for l in lines) == 1, "more than one symbol battle"
arrived = lines.index("entered map dmap01 at (0, 0, -600)")
changes = [l for l in lines[arrived + 1:] if l.startswith("entered map ")]
assert changes == ["entered map dmap00 at (0, 0, -450)"], changes
assert not any(l.startswith("battle: growth notice, character 4") for l in lines), "a fourth member grew"
# The pad decided the fight: each enemy's HP fell to 0 and it went down
# before the victory.
won = lines.index("battle: flow k8")
for unit in (9003, 9004):
    hp = [int(m[1]) for l in lines[:won] if (m := re.fullmatch(r"battle: unit %d HP \d+ -> (\d+)" % unit, l))]
    assert hp and hp[-1] == 0 and "battle: unit %d down" % unit in lines[:won], (unit, hp[-3:])
# Members 2 and 3 fought too: each ordered its arte, went for its target
# (state 14) and swung (13) before the victory.
for unit, arte in ((9001, 52), (9002, 97)):
    mine = [l for l in lines[:won] if l.startswith("battle: unit %d " % unit)]
    assert "battle: unit %d AI orders arte %d" % (unit, arte) in mine, (unit, mine[:5])
    states = [l.split()[4] for l in mine if re.fullmatch(r"battle: unit \d+ state \d+ at .*", l)]
    assert "14" in states and "13" in states[states.index("14"):], (unit, states[:10])
PY
[ -n "$steps" ] && [ "$steps" -ge 1 ] || fail "pathmap: the game did not run on"
end_case

# 46. The screen copy of the demo map's model object: the fifth placement's
# program also makes a model object of the loaded gadget model
# "F_VIX00/MDL_GADGET" that copies the screen under it. In the fieldmap
# case's draw log the object's model is drawn without the depth test (the
# model object's states: program 2000 on the demo texture, depth 0), and
# after it, in the same frame, the captured screen (800 x 450) is blended
# over it as one full-screen strip of 4 corners (program 54100, by the
# blend factor: source 14, destination 15).
python3 - "$tmp/fieldmap-draws.txt" <<'PY' || fail "screencopy: the model object's screen copy"
import re, sys
frames = {}
for l in open(sys.argv[1], errors="replace"):
    l = l.rstrip("\n")
    m = re.match(r"frame (\d+) draw (\d+) (\S+) count (\d+) .* depth (\d) program (\d+) set \S+ tex0 (.*)$", l)
    if m:
        frames.setdefault(int(m[1]), {})[int(m[2])] = [m[3], int(m[4]), m[5], m[6], m[7], None]
        continue
    m = re.match(r"frame (\d+) state (\d+) program \d+ .* blend (\d) op \d+ src (\d+) dst (\d+)$", l)
    if m and int(m[2]) in frames.get(int(m[1]), {}):
        frames[int(m[1])][int(m[2])][5] = (int(m[3]), int(m[4]), int(m[5]))
copied = []
for f, draws in sorted(frames.items()):
    model = [i for i, d in draws.items() if d[2:5] == ["0", "2000", "2d 4x4"]]
    if not model:
        continue
    copies = [i for i, d in draws.items() if i > max(model) and d[:5] == ["plain", 4, "0", "54100", "2d 800x450"]]
    assert len(copies) == 1, (f, "one copy after the model", copies)
    assert draws[copies[0]][5] == (1, 14, 15), (f, draws[copies[0]][5])
    copied.append(f)
assert len(copied) >= 3, "the model object and its screen copy in %d logged frames" % len(copied)
print("screencopy: the model object and its screen copy in %d frames" % len(copied))
PY
end_case

# 47. The play-through: one first start played on the pad by
# app/playthrough.input, every press counted from a moment of the game:
# the boot's logos, the no-save notice and the voice question, the
# agreement; New Game; treasure box 1 opened and its item window closed;
# the shopkeeper's greeting and shop (the sword 611 bought for 200); the
# card player's question answered No; the exit to the path map; the
# symbol's battle fought (B, members 2 and 3 on their own) and won, the
# result and the growth passed (A), each member a level up; the camp
# menu opened on the field with Y, the sword worn through its equipment
# screen; the way back to the demo map; the save point's save screen,
# slot 0 saved. The log shows each of these in order and one state line,
# which the saved file agrees with.
# Then a second start with the same user folder (app/playthrough_continue.input):
# Continue, the load screen, slot 0 loaded; the state line after the load
# is the one after the save (place, map, money, items, equipment,
# experience and play time).
mkdir -p "$tmp/playthrough"
write_settings playthrough
printf '[PlayerSettings]\r\nPlayer1 = 2\r\nPlayer2 = 1\r\n' >"$(keys_file playthrough)"
# The run takes about 100 s of work steps on a quiet machine.
with_logos=1 wait_for="^zandu: save screen: slot 0 saved$" linger=1 wait_seconds=600
run playthrough "$tmp/demo" 1 --input-script "$(cd "$(dirname "$0")" && pwd)/playthrough.input"
with_logos= wait_for= linger= wait_seconds=
grep "^zandu: state: " "$tmp/playthrough.err" | sed 's/^zandu: //' >"$tmp/playthrough.state"
python3 - "$tmp/playthrough.err" "$kz5save" "$(remote playthrough)/KWSaveData0_00" "$tmp/playthrough.state" <<'PY' ||
import os, re, struct, sys
from e2e_log import game_lines
sys.path.insert(0, os.path.dirname(os.path.abspath(sys.argv[2])))
import kz5save
lines = game_lines(sys.argv[1])
anchors = [m[1] for l in lines if (m := re.fullmatch(r"input script: frame \d+: anchor (\S+) \(line \d+\) reached", l))]
# The walks: each arrived at its point, but for the two into the exit and the
# way back, which end as the map changes.
walks = [m[1] for l in lines if (m := re.fullmatch(r"input script: frame \d+: walk of line \d+ (arrived|ended|cut|gave).*", l))]
assert walks == ["arrived"] * 7 + ["ended", "ended", "arrived"], walks
assert anchors.count("arrived") == 8, anchors
anchors = [a for a in anchors if a != "arrived"]
assert anchors == ["window:open", "window:closed"] * 3 + ["window:open", "title", "map:dmap00", "window:open",
                   "window:closed", "window:open", "scene:3:open", "scene:3:closed", "window:open",
                   "window:closed", "map:dmap01", "battle:fighting", "!battle:won", "!battle:over", "map:dmap01",
                   "scene:2:open", "scene:2:closed", "map:dmap00", "scene:11:open"], anchors
want = ["boot: logos over", "title: end-user agreement accepted", "entered map dmap00 at (0, 0, 0)",
        "treasure: box 1 opened: item 1 x1 (1 held), money 100 (600 held)", "item window: closed",
        "shop: item 611 x 1 settled, held 1", "shop: deal of mode 1 settled for 200, money 400",
        "select window 22: answer 1", "entered map dmap01 at (0, 0, -600)",
        "encounter: symbol battle, group 302, stage 0, formation 0, symbols 1, mode 0x0", "battle: flow k8",
        "battle: result experience 6030 bonus experience 0 money 4020",
        "battle: growth notice, character 1 level 11: level-up", "battle: growth notice, character 2 level 11: level-up",
        "battle: growth notice, character 3 level 11: level-up", "battle: flow k11",
        "equipment screen: member 0 slot 0 item 611, worn 611", "menu scene 2 closed: flags 3 0, 9 0, frame interval 1",
        "entered map dmap00 at (0, 0, -450)", "save point: sound SEL_KZ5_SYS_SAVE_POINT00",
        re.compile(r"state: .*"), "save screen: slot 0 saved"]
at = 0
for w in want:
    match = (lambda l: l == w) if isinstance(w, str) else w.fullmatch
    while at < len(lines) and not match(lines[at]):
        at += 1
    assert at < len(lines), "missing, or out of order: " + (w if isinstance(w, str) else w.pattern)
assert sum(l.startswith("select window 22") for l in lines) == 1, "not one answer to the card player"
assert not any(l.startswith("poker: started") for l in lines), "a hand of poker after No"
# The pad won the fight: each enemy's HP fell to 0 and it went down before
# the victory.
won = lines.index("battle: flow k8")
for unit in (9003, 9004):
    hp = [int(m[1]) for l in lines[:won] if (m := re.fullmatch(r"battle: unit %d HP \d+ -> (\d+)" % unit, l))]
    assert hp and hp[-1] == 0 and "battle: unit %d down" % unit in lines[:won], (unit, hp[-3:])
state = open(sys.argv[4]).read().splitlines()
assert len(state) == 1, "state lines: %s" % state
m = re.fullmatch(r"state: map (\S+) at \((\S+), (\S+)\) heading (\S+), money (\d+), items (.*), "
                 r"equipment (.*), experience (.*), play time (\d+)", state[0])
assert m, state[0]
x, z = float(m[2]), float(m[3])
assert m[1] == "dmap00" and (x + 300) ** 2 + (z + 300) ** 2 <= 50 ** 2, "not saved in the save point's circle: " + state[0]
# 500 of a new game, 100 from the box, 200 for the sword, 4020 from the battle.
assert m[5] == "4420", "money %s (expected 500 + 100 - 200 + 4020)" % m[5]
assert m[7].startswith("1=611/"), "the sword not worn: " + m[7]
# The battle's 6030 (no bonus, as in the path map case) on a new game's 0.
leader = re.search(r"leader experience (\d+)", next(l for l in lines if l.startswith("battle: result handed out")))[1]
assert leader == "6030", "the leader's experience after the battle %s (expected 6030)" % leader
assert m[8].startswith("1=%s " % leader), "the leader's experience %s (the battle handed out %s)" % (m[8], leader)
data = open(sys.argv[3], "rb").read()
play, money = struct.unpack_from("<I", data, 20)[0], struct.unpack_from("<i", data, 32)[0]
assert (play, money) == (int(m[9]), int(m[5])), "the record's play time and money %d %d" % (play, money)
_, blocks = kz5save.read(data[552:])
b = dict(blocks)["Scenario"]
sx, sy, sz, sh = struct.unpack_from("<4f", b, 4)
name = b[64:96].split(b"\0")[0].decode()
assert name == "dmap00" and "%.1f %.1f %.2f" % (sx, sz, sh) == "%s %s %s" % (m[2], m[3], m[4]), \
    "the Scenario block's place %s (%.2f, %.2f) heading %.3f" % (name, sx, sz, sh)
print("playthrough: " + state[0])
PY
  fail "playthrough: $(grep -E "anchor|treasure: |shop: |select window|entered map|encounter: |battle: (result|growth)|equipment screen: member|save point: |state: |save screen: slot" "$tmp/playthrough.err" | sed 's/^zandu: //' | tr '\n' ';')"
[ -n "$steps" ] && [ "$steps" -ge 1 ] || fail "playthrough: the game did not run on"
cp -r "$tmp/user-playthrough" "$tmp/user-playback"
wait_for="^zandu: input script: frame [0-9]*: rightx 0.00 (line [0-9]*)$" linger=1
run playback "$tmp/demo" 1 --input-script "$(cd "$(dirname "$0")" && pwd)/playthrough_continue.input"
wait_for= linger=
anchors=$(sed -n 's/^zandu: input script: frame [0-9]*: anchor \(.*\) (line [0-9]*) reached$/\1/p' "$tmp/playback.err" | tr '\n' ',')
[ "$anchors" = "title,scene:12:open,map:dmap00," ] || fail "playback: the anchors reached '$anchors'"
saved_play=$(sed -n 's/.*, play time \([0-9]*\)$/\1/p' "$tmp/playthrough.state")
grep -q "^zandu: load screen: slot 0 loaded, play time ${saved_play:-none} frames$" "$tmp/playback.err" ||
  fail "playback: '$(grep "^zandu: load screen: slot" "$tmp/playback.err")' (expected slot 0 loaded, play time ${saved_play:-?} frames)"
grep "^zandu: state: " "$tmp/playback.err" | sed 's/^zandu: //' >"$tmp/playback.state"
[ -s "$tmp/playthrough.state" ] && cmp -s "$tmp/playthrough.state" "$tmp/playback.state" ||
  fail "playback: the state after the load '$(cat "$tmp/playback.state")' (expected '$(cat "$tmp/playthrough.state")')"
[ -n "$steps" ] && [ "$steps" -ge 1 ] || fail "playback: the game did not run on"
end_case

# 53. The demo world: slot 0 of the card case rewritten so that its
# "Scenario" block names the world map "field" with the place (-2500, 0,
# -1500), the middle of block (1, 1), loaded by "--memory-card load:0".
# The change loads the nine blocks nearest that place (x and z 0-2); the
# navigation picture is composed into the common render target (1024 x
# 1024; the world picture, entry 0 of 32 x 32, among its draws) and the
# window draws that target on the screen, its compass made from the common
# parts' "E_A015_COMPASS". An input script anchored on the
# world map walks north on the keyboard (W): the cells ahead in column 6
# are seen one row up after another (32 apart) and the target is drawn
# into again (a reveal draws eleven times). F calls vehicle 0, ridden where
# the party stands; W flies it north across the world (ten rows of cells or
# more, wrapping at the north edge). The loader follows the party, which
# stays where it boarded: while vehicle 0 is ridden its list holds those
# nine blocks and the ridden tile, which moves on (at least five of them).
# Field enemies spawn by area: on foot the area task finds a spawn point of
# area 30 on the ground, the world's program places that area's enemy there
# (person 3000, "DEMO_FIELD_WOLF"), its model is read from "chara/field2.dat"
# into a symbol slot; riding takes it away and no other spawns while riding.
# The window draws its frame ("U_USUALNAVIMAP00", 64 x 8) and arrows
# ("U_USUALNAVIMAP01", 8 x 64) in the frames it shows the target.
world_place="-2500 -1500"
cp -r "$tmp/user-card" "$tmp/user-world"
mkdir -p "$(remote world)"
python3 - "$kz5save" "$tmp/save0.first" "$(remote world)/KWSaveData0_00" $world_place <<'PY' ||
import os, struct, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(sys.argv[1])))
import kz5save
data = open(sys.argv[2], "rb").read()
head, image = data[:552], data[552:]
_, blocks = kz5save.read(image)
out = []
for name, b in blocks:
    if name == "Scenario":
        b = bytearray(b)
        b[4:20] = struct.pack("<4f", float(sys.argv[4]), 0.0, float(sys.argv[5]), 0.0)
        b[64:96] = b"field".ljust(32, b"\0")
        b = bytes(b)
    out.append((name, b))
new = kz5save.write(out)
assert len(new) == len(image), (len(new), len(image))
open(sys.argv[3], "wb").write(kz5save.seal(head + new))
PY
  fail "world: the save file could not be rewritten"
{
  echo "# North on foot, then vehicle 0 called and flown north."
  echo "30@map:field hold 90 key W"
  echo "150@map:field hold 2 key F"
  echo "200@map:field hold 240 key W"
} >"$tmp/world.input"
wait_for="^zandu: input script: played to the end" linger=1
run world "$tmp/demo" 1 --memory-card load:0 --accept-agreement --input-script "$tmp/world.input" \
  --draw-log 1 100000 "$tmp/world-draws.txt"
wait_for= linger=
python3 - "$tmp/world.err" "$tmp/world-draws.txt" <<'PY' || fail "world: the demo world on foot and by air"
import re, sys
log = [l.rstrip("\n") for l in open(sys.argv[1], errors="replace")]
loads = [l.split(": ")[-1] for l in log if l.startswith("zandu:  first load: ")]
want = {"fieldnormalfld_a_%d_%d" % (x, z) for x in range(3) for z in range(3)}
assert len(loads) == 9 and set(loads) == want, "first loads %s" % loads
assert "zandu: entered map field at (-2500, 0, -1500)" in log, "the world map was not entered at the saved place"
assert not [l for l in log if "effect E_A015_COMPASS:" in l], "the compass was not made"
ride = [i for i, l in enumerate(log) if l.startswith("zandu: world map: riding vehicle 0 at ")]
assert len(ride) == 1, "vehicle 0 ridden %d times" % len(ride)
m = re.fullmatch(r"zandu: world map: riding vehicle 0 at \((\S+), 150, (\S+)\)", log[ride[0]])
assert m and float(m[1]) == -2500 and -1500 < float(m[2]) < -1000, log[ride[0]]
seen = lambda ls: [int(re.search(r"cell (\d+) seen", l)[1]) for l in ls if re.search(r"world map: cell \d+ seen$", l)]
foot, air = seen(log[:ride[0]]), seen(log[ride[0]:])
assert foot[:2] == [774, 742] and len(foot) >= 3, "seen on foot %s" % foot
rows = foot + air  # the world wraps at its north edge
assert all((a - b) % 1024 == 32 for a, b in zip(rows, rows[1:])), "not one row up after another: %s" % rows
assert len(air) >= 10, "flying north saw %s" % air
lists = [l.split()[3:] for l in log[ride[0]:] if l.startswith("zandu: preloader list: ")]
# (a ridden tile among the nine is not listed twice)
assert lists and all(len(n) in (9, 10) and set(n[:9]) == set(lists[0][:9]) for n in lists), lists[:3]
tiles = {n[9] for n in lists if len(n) == 10}
assert len(tiles) >= 5, "the ridden tile did not move on: %s" % tiles
frames = {}
for l in open(sys.argv[2], errors="replace"):
    m = re.match(r"frame (\d+) draw (\d+) .* viewport (\S+) .* program (\d+) set \S+ tex0 (.*)$", l)
    if m:
        frames.setdefault(int(m[1]), {})[int(m[2])] = [m[3], m[4], m[5].strip(), None]
        continue
    m = re.match(r"frame (\d+) state (\d+) program \d+ target (\S+ \S+) ", l)
    if m and int(m[2]) in frames.get(int(m[1]), {}):
        frames[int(m[1])][int(m[2])][3] = m[3]
into = {f: [d for d in ds.values() if d[3] == "2d 1024x1024"] for f, ds in frames.items()}
full = [f for f, ds in sorted(into.items()) if any(d[2] == "2d 32x32" for d in ds)]
assert full, "the navigation picture was never composed"
later = [f for f, ds in sorted(into.items()) if ds and f > full[-1]]
assert len(later) >= 11, "the target drawn into in %d frames after the full picture" % len(later)
shown = [f for f, ds in sorted(frames.items()) if f > full[0] and any(d[2] == "2d 1024x1024" for d in ds.values())]
assert len(shown) >= 30, "the window drew the target in %d frames" % len(shown)
drew = lambda size: {f for f, ds in frames.items() if any(d[2] == "2d " + size and d[3] != "2d 1024x1024" for d in ds.values())}
framed = drew("64x8") & drew("8x64") & set(shown)
assert len(framed) >= 30, "the window's frame and arrows drawn with the target in %d frames" % len(framed)
spawns = [(i, l) for i, l in enumerate(log) if l.startswith("zandu: world map: spawn point ")]
assert spawns and all(re.fullmatch(r"zandu: world map: spawn point in area 30 at \(-?\d+, 0, -?\d+\)", l) for _, l in spawns), spawns
placed = [i for i, l in enumerate(log) if l == "zandu: npc: symbol 3000 placed (DEMO_FIELD_WOLF)"]
assert len(placed) == 1 and spawns[0][0] < placed[0] < ride[0], "the area's enemy placed at %s (spawns %s, ride %d)" % (placed, spawns, ride[0])
model = [i for i, l in enumerate(log) if l == "zandu: world map: symbol model DEMO_FIELD_WOLF in slot 0"]
assert len(model) == 1 and model[0] > placed[0], "the symbol model read %s" % model
leaves = [i for i, l in enumerate(log) if l.startswith("zandu: world map: field enemy ")]
assert [log[i] for i in leaves] == ["zandu: world map: field enemy 3000 leaves"] and leaves[0] > placed[0], leaves
assert all(i < leaves[0] for i, _ in spawns), "spawned while riding: %s" % spawns
print("world: 9 blocks, picture composed at frame %d, redrawn in %d frames, shown in %d (framed in %d); cells %s on foot, "
      "%d more flying; %d ridden tiles; %d spawn points, the enemy placed and gone" %
      (full[0], len(later), len(shown), len(framed), foot, len(air), len(tiles), len(spawns)))
PY
end_case

# 57. Onto the world map and back on foot: a new game chosen with A on the
# title's menu; the stick held half down walks the leader from the demo
# map's start through its south exit to the path map "dmap01" at (0, -600);
# the stick held half right walks it east to the path's way out at (600,
# -600) (radius 60), which changes map to the world map "field" at (-2500,
# 0, -1500): the nine blocks nearest load, the area under the party (30)
# takes its name from the world data's record of place 71, the roaming
# gadgets "KK_FIELD_APH" and "KK_FIELD_DEV" stand at their routes' first
# points, and the world's program sets its way back 300 south of the arrival; the stick held half down walks the
# leader into it, back onto the path at (450, 0, -600), west of the way out.
write_settings worldwalk
printf '[PlayerSettings]\r\nPlayer1 = 2\r\nPlayer2 = 1\r\n' >"$(keys_file worldwalk)"
{
  echo "# New Game from the title's menu."
  echo "10@title hold 2 a"
  echo "# South to the exit, the stick let go on the path."
  echo "20@map:dmap00 press lefty -0.5"
  echo "1@map:dmap01 release lefty"
  echo "# East to the way out, let go on the world map."
  echo "30@map:dmap01 press leftx 0.5"
  echo "1@map:field release leftx"
  echo "# South into the world's way back, let go on the path."
  echo "30@map:field press lefty -0.5"
  echo "1@map:dmap01 release lefty"
} >"$tmp/worldwalk.input"
home=$(grep -n "^1@map:dmap01 release lefty" "$tmp/worldwalk.input" | tail -1 | cut -d: -f1)
wait_for="^zandu: input script: frame [0-9]*: anchor map:dmap01 (line $home) reached$" linger=1
run worldwalk "$tmp/demo" 1 --accept-agreement --input-script "$tmp/worldwalk.input"
wait_for= linger=
python3 - "$tmp/worldwalk.err" <<'PY' || fail "worldwalk: $(grep -E "entered map |first load: |input script" "$tmp/worldwalk.err" | tr '\n' ';')"
import sys
from e2e_log import game_lines
lines = game_lines(sys.argv[1])
entered = [l for l in lines if l.startswith("entered map ") and not l.startswith("entered map titletitle ")]
assert entered == ["entered map dmap00 at (0, 0, 0)", "entered map dmap01 at (0, 0, -600)",
                   "entered map field at (-2500, 0, -1500)", "entered map dmap01 at (450, 0, -600)"], entered
# the nine blocks load as the world is entered, before the way back
back = lines.index(entered[3])
loads = {l.split(": ")[-1] for l in lines[lines.index(entered[1]):back] if l.startswith(" first load: ")}
want = {"fieldnormalfld_a_%d_%d" % (x, z) for x in range(3) for z in range(3)}
assert want <= loads, "the world's blocks loaded: %s" % sorted(loads)
# the world data's record of place 71 (41 + the world's area 30) names it
# once the ground under the party gives its area
name = 'world map: area 30 named "Quorvane fields (old)"'
named = [l for l in lines[lines.index(entered[2]):back] if l.startswith("world map: area ")]
assert named and named[-1] == name and named.count(name) == 1, "the area named %s" % named
# the two roaming gadgets placed once each at the first points of their
# routes (a new game's counter 0 lets them stand and keeps them still)
gadgets = [l for l in lines[lines.index(entered[2]):back] if l.startswith("world map: gadget ")]
assert gadgets == ["world map: gadget KK_FIELD_APH placed at (2000, 0, 1000)",
                   "world map: gadget KK_FIELD_DEV placed at (2000, 0, -2000)"], gadgets
PY
[ -n "$steps" ] && [ "$steps" -ge 1 ] || fail "worldwalk: the game did not run on"
end_case

# 58. A rest on the world map: "--run-script WORLDREST" on a new game's map
# gives the rest item 758 (a rest restoring 25 %), changes map to the world
# map "field" at (-2500, 0, -1500) and, once it is loaded, opens the camp
# menu. On the pad: right twice and A open the item screen on the list of
# kind 2, where the rest item stands first; A on it asks, up and A answer
# yes: the item is used, the camp menu closes and the rest runs: the screen
# fades out over 3 s under the control lock (flag 11), the party recovers
# by 25 %, no event follows (the story is at its start) and the screen
# fades in over 2 s; then the lock is gone and the script ends.
write_settings worldrest
printf '[PlayerSettings]\r\nPlayer1 = 2\r\nPlayer2 = 1\r\n' >"$(keys_file worldrest)"
{
  echo "# The camp menu's item screen, the rest item used."
  echo "20@scene:2:open hold 2 dpright"
  echo "32@scene:2:open hold 2 dpright"
  echo "44@scene:2:open hold 2 a"
  echo "70@scene:2:open hold 2 a"
  echo "96@scene:2:open hold 2 dpup"
  echo "120@scene:2:open hold 2 a"
} >"$tmp/worldrest.input"
wait_for="^zandu: run script WORLDREST: ended$"
run worldrest "$tmp/demo" 1 --accept-agreement --new-game --run-script WORLDREST --input-script "$tmp/worldrest.input"
wait_for=
python3 - "$tmp/worldrest.err" <<'PY' || fail "worldrest: $(grep -E "entered map|item screen|menu scene 2|rest: |WORLDREST: (is_gamestate\(11\)|ended)" "$tmp/worldrest.err" | tr '\n' ';')"
import sys
from e2e_log import find_in_order, game_lines
lines = game_lines(sys.argv[1])
aid = "run script WORLDREST: "
want = [aid + "item_addcount(758, 1) -> 0", "entered map field at (-2500, 0, -1500)", aid + "boot_menu() -> 0",
        "item screen: opened", "item screen: item 758 used", "menu scene 2 closed: *",
        "rest: begun, recovery 25 %, fading out over 3 s, rest 1", aid + "is_gamestate(11) -> 1",
        "rest: the party recovered by 25 %", "rest: event 0, fading in over 2 s", "rest: ended",
        aid + "is_gamestate(11) -> 0", aid + "ended"]
find_in_order(lines, want)
assert sum(l.startswith("rest: begun") for l in lines) == 1, "not one rest"
PY
[ -n "$steps" ] && [ "$steps" -ge 1 ] || fail "worldrest: the game did not run on"
# Then a save on the world map: "--run-script WORLDSAVE" on a new game
# changes map to the world map at (-2500, 0, -1500); on the keyboard the
# leader walks north (W, cells seen), F calls vehicle 0 and the party rides
# it north; once it rides, the script opens the save screen, where rounds
# of the right stick up, up and A (as in case 27) save slot 0. The save
# writes the world map's six blocks ("FieldArea" 2048 bytes, "FieldCamera",
# "FieldCar" and "Camp" 256, "FieldGadget" 512, "FIELD_SAVE" 1244), read
# back by the Python reader: the cells seen in "FIELD_SAVE" are the count
# the game logged, more than the seven a new game starts with, and
# "FieldCar" holds vehicle 0 callable (state 1) where it flew. A second
# start loads the slot ("--memory-card load:0"): vehicle 0 and the
# exploration are loaded as saved, and the world map is entered where the
# party stood when it boarded.
{
  echo "# North on foot, vehicle 0 called and flown north, then the save screen's rounds."
  echo "30@map:field hold 90 key W"
  echo "150@map:field hold 2 key F"
  echo "200@map:field hold 60 key W"
  for f in $(seq 300 24 2400); do
    printf '%d@map:field hold 12 righty 1\n%d@map:field hold 2 dpup\n%d@map:field hold 2 a\n' $f $((f + 4)) $((f + 16))
  done
} >"$tmp/worldsave.input"
write_settings worldsave
wait_for="^zandu: run script WORLDSAVE: ended$"
run worldsave "$tmp/demo" 1 --accept-agreement --new-game --run-script WORLDSAVE --input-script "$tmp/worldsave.input"
wait_for=
cp -r "$tmp/user-worldsave" "$tmp/user-worldload"
wait_for="^zandu: entered map field " linger=1
run worldload "$tmp/demo" 1 --memory-card load:0 --accept-agreement
wait_for= linger=
python3 - "$kz5save" "$(remote worldsave)/KWSaveData0_00" "$tmp/worldsave.err" "$tmp/worldload.err" <<'PY' ||
import os, re, struct, sys
from e2e_log import game_lines
sys.path.insert(0, os.path.dirname(os.path.abspath(sys.argv[1])))
import kz5save
log = game_lines
save, load = log(sys.argv[3]), log(sys.argv[4])
assert "save screen: slot 0 saved" in save, "slot 0 not saved"
ride = [l for l in save if l.startswith("world map: riding vehicle 0 at ")]
assert len(ride) == 1, ride
pick = lambda ls, what: [l for l in ls if re.match(r"world map: (vehicle \d|exploration) " + what, l)]
saved, loaded = pick(save, "saved"), pick(load, "loaded")
assert [l.replace("saved", "loaded") for l in saved] == loaded and len(saved) == 3, (saved, loaded)
seen = int(re.search(r"(\d+) cells seen", saved[2])[1])
assert seen > 7, "cells seen %d" % seen
car = re.fullmatch(r"world map: vehicle 0 saved, state 1 at \((\S+), 150, (\S+)\)", saved[0])
assert car, saved[0]
_, blocks = kz5save.read(open(sys.argv[2], "rb").read()[552:])
blocks = dict(blocks)
sizes = {n: len(blocks.get(n, b"")) for n in ("FieldArea", "FieldCamera", "FieldCar", "Camp", "FieldGadget", "FIELD_SAVE")}
assert sizes == {"FieldArea": 2048, "FieldCamera": 256, "FieldCar": 256, "Camp": 256, "FieldGadget": 512,
                 "FIELD_SAVE": 1244}, sizes
assert sum(b != 0 for b in blocks["FIELD_SAVE"][:1024]) == seen, "the saved cells"
b = blocks["FieldCar"]
assert b[0] == 1 and [round(v) for v in struct.unpack("<3f", b[4:16])] == [int(car[1]), 150, int(car[2])], b[:16]
stood = re.fullmatch(r"world map: riding vehicle 0 at \((\S+), 150, (\S+)\)", ride[0])
want = "entered map field at (%s, 0, %s)" % (stood[1], stood[2])
assert [l for l in load if l.startswith("entered map field")] == [want], want
print("worldsave: %d cells seen, vehicle 0 at (%s, 150, %s), loaded back" % (seen, car[1], car[2]))
PY
  fail "worldsave: $(grep -hE "entered map|world map: (vehicle|exploration|riding)|save screen: slot" "$tmp/worldsave.err" "$tmp/worldload.err" | tr '\n' ';')"
[ -n "$steps" ] && [ "$steps" -ge 1 ] || fail "worldload: the game did not run on"
end_case

# 48. The door: "--run-script DOORWALK" on a new game places a healing save
# point numbered 0 at (-600, -450) and walks the leader there by move_pos
# (down, then west): it heals the party, plays its sound and, the first save
# point ever touched, marks number 0 visited and holds the leader (flag 11)
# while its explanation shows; the confirm aid closes the window and the lock
# goes. The leader then walks to (-600, -540), near the demo map's door 1 at
# (-700, -650) facing 225 degrees, and the script asks for the path map: the
# door's sequence walks the leader 60 back from the door, turns it, opens the
# door (a frame for a leader without a "DOOR_OPEN" motion, the map change's
# fade still clear until then), waits while its 0.2 s sound plays and ends
# before the map loads; the path map is entered with the lock clear.
write_settings doorwalk
wait_for="^zandu: run script DOORWALK: ended$"
run doorwalk "$tmp/demo" 1 --accept-agreement --new-game --run-script DOORWALK --confirm-every 45
wait_for=
python3 - "$tmp/doorwalk.err" <<'PY' || fail "doorwalk: $(grep -E "run script DOORWALK|save point|door:|entered map" "$tmp/doorwalk.err" | tr '\n' ';')"
import sys
from e2e_log import find_in_order, game_lines
lines = game_lines(sys.argv[1])
aid = "run script DOORWALK: "
me = "2147483647"
want = ["entered map dmap00 at (0, 0, 0)", aid + "set_savepoint(41, 1, -600, 0, -450, 0) -> 1",
        aid + "set_savepoint_index(41, 0) -> 0", aid + "move_pos(%s, -150, 0, -450, 300) -> 0" % me,
        aid + "move_pos(%s, -600, 0, -450, 300) -> 0" % me, "save point: visited 0 (1 of 89)",
        "save point: party healed", "save point: sound SEL_KZ5_SYS_SAVE_POINT01",
        aid + "get_param(%s, 8) -> 0" % me, aid + "is_gamestate(11) -> 1",
        "save point: the explanation shows (texts 10225, 10067)", "save point: the explanation closed",
        aid + "is_gamestate(11) -> 0", aid + "move_pos(%s, -600, 0, -540, 300) -> 0" % me,
        aid + "get_param(%s, 8) -> 0" % me, "door: door 1, 148.7 away, the player walks to (-658, 0, -608)",
        aid + "change_map(*", "door: door 1 opens, sound SEL_KZ5_MAP_BASE_DOOR02, 1 frames, fade 0.00",
        "door: door 1 done, its sound waited for *",
        aid + "is_gamestate(10) -> 1", "entered map dmap01 at (0, 0, -600)", aid + "is_gamestate(10) -> 0",
        aid + "is_gamestate(11) -> 0", aid + "ended"]
find_in_order(lines, want)
assert sum(l.startswith("save point: visited") for l in lines) == 1, "visited more than once"
assert sum(l.startswith("door: door 1, ") for l in lines) == 1, "more than one door sequence"
entered = [l for l in lines if l.startswith("entered map ")]
assert entered[entered.index(want[0]):] == [want[0], want[20]], "the maps entered: %s" % entered
# The door's 0.2 s sound outlasts the frame of the opening: the wait runs on
# while it plays, at most 240 frames.
waited = [int(l.rsplit(" ", 2)[1]) for l in lines if l.startswith("door: door 1 done, ")]
assert len(waited) == 1 and 1 <= waited[0] <= 241, "the wait for the door's sound: %s" % waited
PY
[ -n "$steps" ] && [ "$steps" -ge 1 ] || fail "doorwalk: the game did not run on"
end_case

# 51. A damaged script: the demo map's program in the scenario file states
# a code offset past its image (demodata --damage=script). A new game goes
# to the demo map without it: the program is named once, with the file, the
# reason and the offset, nothing it would place is there, and the game runs
# on, the map ready with the player on it (an input script's one line, the
# right stick inside its dead zone, plays 60 frames after that).
mkdir -p "$tmp/badscript"
"$demodata" "$tmp/badscript/Data64" --damage=script >/dev/null || fail "demodata --damage=script failed"
write_settings badscript
printf '%s\n' "60@map:dmap00 hold 1 rightx 0.1" >"$tmp/badscript.input"
wait_for="^zandu: input script: played to the end"
run badscript "$tmp/badscript" 1 --accept-agreement --new-game --input-script "$tmp/badscript.input"
wait_for=
[ "$(grep -c "program dmap00" "$tmp/badscript.err")" = 1 ] &&
  grep -q "^zandu: language/scenario_ENG.dat: program dmap00: code offset outside the image at offset 4$" \
    "$tmp/badscript.err" || fail "badscript: the damaged program was not named once: $(grep "program dmap00" "$tmp/badscript.err")"
grep -q "^zandu: npc: .* placed" "$tmp/badscript.err" && fail "badscript: $(grep -m1 "^zandu: npc: .* placed" "$tmp/badscript.err")"
grep -q "^zandu: input script: played to the end" "$tmp/badscript.err" || fail "badscript: the demo map was never ready"
end_case

# 52. Damaged saves in the load screen: case 42's user folder with slot 0
# (saved at the save point) copied to slot 1 cut 1000 bytes into its image,
# to slot 2 with one changed byte inside a block's value (the middle of the
# first block, which only the file's check word covers) and to
# slot 3 with its image's directory offset changed and the check word made
# to match (so the image's own layout check refuses it). Continue from the
# title's menu: the scan names all three with their reason and offset, slot
# 0 loads, and no file of the folder is written or added.
cp -r "$tmp/user-savepoint" "$tmp/user-damslots"
slot0="$(remote damslots)/KWSaveData0_00"
size0=$(stat -c %s "$slot0")
head -c 1552 "$slot0" >"$(remote damslots)/KWSaveData0_01"
python3 - "$kz5save" "$slot0" "$(remote damslots)" <<'PY' || fail "damslots: the changed copies were not written"
import os, struct, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(sys.argv[1])))
import kz5save
data = open(sys.argv[2], "rb").read()
value = bytearray(data)
data_at, = struct.unpack_from("<I", value, 552 + 40)
first_off, first_size = struct.unpack_from("<2I", value, 552 + 256 + 4)
value[552 + data_at + first_off + first_size // 2] ^= 1
open(os.path.join(sys.argv[3], "KWSaveData0_02"), "wb").write(bytes(value))
layout = bytearray(data)
layout[552 + 32] ^= 1
open(os.path.join(sys.argv[3], "KWSaveData0_03"), "wb").write(kz5save.seal(bytes(layout)))
PY
(cd "$(remote damslots)" && md5sum KWSaveData0_0* >"$tmp/damslots.before")
{
  cat <<'IN'
# Continue from the title's menu.
10@title hold 2 dpdown
20@title hold 2 a
IN
  card_rounds 12
  echo "60@map:dmap00 hold 1 rightx 0.1"
} >"$tmp/damslots.input"
wait_for="^zandu: input script: played to the end"
run damslots "$tmp/demo" 1 --accept-agreement --input-script "$tmp/damslots.input"
wait_for=
grep -q "^zandu: save scan: KWSaveData0_01: file cut short (1552 of $size0 bytes) at offset 1552$" "$tmp/damslots.err" ||
  fail "damslots: the cut slot: '$(grep "save scan: KWSaveData0_01" "$tmp/damslots.err")'"
grep -q "^zandu: save scan: KWSaveData0_02: check word does not match the file's contents at offset 4$" "$tmp/damslots.err" ||
  fail "damslots: the slot with a changed value: '$(grep "save scan: KWSaveData0_02" "$tmp/damslots.err")'"
grep -q "^zandu: save scan: KWSaveData0_03: save image: directory offset is not 256 at offset 584$" "$tmp/damslots.err" ||
  fail "damslots: the slot with a changed layout: '$(grep "save scan: KWSaveData0_03" "$tmp/damslots.err")'"
saved_play=$(sed -n 's/.*, play time \([0-9]*\)$/\1/p' "$tmp/savepoint.state")
grep -q "^zandu: load screen: slot 0 loaded, play time ${saved_play:-none} frames$" "$tmp/damslots.err" ||
  fail "damslots: '$(grep "^zandu: load screen: slot" "$tmp/damslots.err")' (expected slot 0 loaded)"
(cd "$(remote damslots)" && md5sum KWSaveData0_0* | cmp -s - "$tmp/damslots.before") ||
  fail "damslots: the save files changed: $(cd "$(remote damslots)" && md5sum KWSaveData0_0* | tr '\n' ' ')"
[ "$(ls -A "$(remote damslots)" | wc -l)" = 4 ] || fail "damslots: files in the folder: $(ls -A "$(remote damslots)" | tr '\n' ' ')"
end_case

# 50. The demo map's offscreen model: the fifth placement's program also
# makes the loaded gadget model "F_VIX00/MDL_GADGET" as an offscreen model
# (its quad at (1000, 200) in the 2D list). In the fieldmap case's draw log
# each frame draws the model's five meshes (quad, face, body, limb and
# shadow, program 2000 on its 4 x 4 palette) into the effect system's
# 1024 x 1024 target, and after them, on
# the 800 x 450 screen, exactly one strip of 4 corners (program 30400,
# blended by its alpha, depth off, whatever kind 4's screen copy before it
# left) shows that target's texture. The prompt glyphs' key texture has the
# same size, but a glyph is drawn as a strip of 6 indices.
python3 - "$tmp/fieldmap-draws.txt" <<'PY' || fail "offscreen: the offscreen model and its quad"
import re, sys
frames = {}
for l in open(sys.argv[1], errors="replace"):
    l = l.rstrip("\n")
    m = re.match(r"frame (\d+) draw (\d+) (\S+) count (\d+) .* topology (\d+) viewport (\S+) .* blend (\d) depth (\d) "
                 r"program (\d+) set \S+ tex0 (.*)$", l)
    if m:
        frames.setdefault(int(m[1]), {})[int(m[2])] = [m[3], int(m[4]), int(m[5]), m[6], int(m[7]), m[9], m[10], None,
                                                       int(m[8]), None]
        continue
    m = re.match(r"frame (\d+) state (\d+) program \d+ target (.*) stencil .* blend (\d op \d+ src \d+ dst \d+)$", l)
    if m and int(m[2]) in frames.get(int(m[1]), {}):
        frames[int(m[1])][int(m[2])][7] = m[3]
        frames[int(m[1])][int(m[2])][9] = m[4]
shown = []
for f, draws in sorted(frames.items()):
    into = [i for i, d in draws.items() if d[7] == "2d 1024x1024"]
    quads = [i for i, d in draws.items() if d[6] == "2d 1024x1024" and d[1] == 4]
    if not into and not quads:
        continue
    assert len(into) == 5 and all(draws[i][3] == "1024x1024" and draws[i][5:7] == ["2000", "2d 4x4"] for i in into), \
        (f, "the model's five meshes into the target", [draws[i] for i in into])
    assert len(quads) == 1 and quads[0] > max(into), (f, "one quad after the model", quads, into)
    q = draws[quads[0]]
    assert q[:3] == ["indexed", 4, 5] and q[3:6] == ["800x450", 1, "30400"] and q[7] == "2d 800x450", (f, q)
    assert q[8] == 0 and q[9] == "1 op 1 src 5 dst 6", (f, "the quad's blend and depth", q)
    shown.append(f)
assert len(shown) >= 3, "the offscreen model and its quad in %d logged frames" % len(shown)
print("offscreen: the model through the target and its quad in %d frames" % len(shown))
PY
end_case

# 55. The ladder: "--run-script LADDERWALK" on a new game sets ladder 1 in
# the demo map's north-west, from (-750, 0, 450) up to (-750, 600, 610),
# facing north, bent 30 degrees forward at its rung 3 (one pair of 8 rungs),
# with the wooden rung sound 2, and places the leader 10 south of its foot,
# in its bottom scope, whose action icon shows "Climb". A there takes the ladder from the bottom (6 rungs:
# three straight up, then the bend): the leader walks to its foot, faces it
# and mounts (a frame for a leader without the ladder's motions). The stick
# held up climbs a rung a frame: the pitch target moves by half the bend on
# the rung below it and by the rest on the bend's rung, and from there the
# steps lean forward (69.3 up, 40 on); on the top rung the stick up gets
# the leader off at the top, near (-750, 379, 530) (the moves go by the
# frames' real lengths), and the climb ends
# (flags 13 and 11 clear). How far the pitch has turned when the bend's rung
# is reached, and so its target, depends on the frames' lengths: the target
# is checked from the whole bend (0.52) to that plus the half.
write_settings ladder
printf '[PlayerSettings]\r\nPlayer1 = 2\r\nPlayer2 = 1\r\n' >"$(keys_file ladder)"
printf '%s\n' "200@map:dmap00 hold 2 a" "300@map:dmap00 hold 30 lefty 1" >"$tmp/ladder.input"
wait_for="^zandu: run script LADDERWALK: ended$"
run ladder "$tmp/demo" 1 --accept-agreement --new-game --run-script LADDERWALK --input-script "$tmp/ladder.input"
wait_for=
python3 - "$tmp/ladder.err" <<'PY' || fail "ladder: $(grep -E "run script LADDERWALK|ladder: " "$tmp/ladder.err" | tr '\n' ';')"
import sys
from e2e_log import find_in_order, game_lines
lines = game_lines(sys.argv[1])
aid = "run script LADDERWALK: "
me = "2147483647"
climb = "ladder: ladder 1 up to rung "
want = ["entered map dmap00 at (0, 0, 0)", aid + "set_ladder(1, *) -> 0", aid + "set_ladder_se(1, 2) -> 0",
        aid + "set_pos(%s, -750, 0, 440) -> 1" % me, 'action icon: kind 8, text 10026 "Climb"',
        "ladder: ladder 1 taken from the bottom, rung 0 of 6, 1 bends, the player walks to (-750, 0, 450)",
        aid + "is_gamestate(13) -> 1", "ladder: ladder 1 mounted at rung 0, 1 frames",
        climb + "1 of 6, pitch target 0.00, step (0.0, 80.0, 0.0)",
        climb + "2 of 6, pitch target 0.26, step (0.0, 80.0, 0.0)", climb + "3 of 6, pitch target *, step (0.0, 80.0, 0.0)",
        climb + "4 of 6, pitch target *, step (0.0, 69.3, 40.0)", climb + "5 of 6, pitch target *, step (0.0, 69.3, 40.0)",
        "ladder: ladder 1 left at the top, 4 frames", "ladder: ladder 1 climb ended at (-750, *)",
        aid + "is_gamestate(13) -> 0", aid + "is_gamestate(11) -> 0", aid + "ended"]
find_in_order(lines, want)
steps = [l for l in lines if l.startswith("ladder: ladder 1 ") and " to rung " in l]
assert len(steps) == 5, "one step a rung, all up: %s" % steps
# From the bend's rung on the target holds the whole bend (0.52) and at most
# the half already set on top of it.
pitches = [float(l.split("pitch target ")[1].split(",")[0]) for l in steps[2:]]
assert all(0.52 <= p <= 0.79 for p in pitches) and len(set(pitches)) == 1, "the pitch past the bend: %s" % pitches
assert sum(l.startswith("ladder: ladder 1 taken") for l in lines) == 1, "the ladder taken more than once"
# Off at the top: three straight rungs and two leaning ones above the foot
# make (0, 378.6, 80); the leader's moves go by the frames' real lengths, so
# only this much is sure: no step sideways, well above the straight rungs'
# 240 and well north of the foot (only the leaning steps go north).
end = [l for l in lines if l.startswith("ladder: ladder 1 climb ended at (")][0]
x, y, z = (float(v) for v in end.split("(")[1].rstrip(")").split(","))
assert x == -750 and 300 <= y <= 420 and 490 <= z <= 560, "where the climb ended: " + end
PY
[ -n "$steps" ] && [ "$steps" -ge 1 ] || fail "ladder: the game did not run on"
end_case

# 56. The drag block and the ring: "--run-script DRAGRING" on a new game
# makes the box gadget "DEMO_BOX" of group 7 at (-700, 0, 420) a drag block
# of size 100, sets a wall of group 8 along x = -880 as the ring's target and
# places the leader at (-700, 0, 300), in the block's south scope (its
# action icon shows "Grab"). A held
# grabs the block: the leader walks to its south side (94 beyond its half
# size), faces north and takes hold; the stick up (the camera's forward,
# north) pushes it one length, its sound plays, and letting A go leaves it at
# (-700, 0, 520). The script then walks the leader 100 west; X throws the
# ring west at ring level 1 (20 a frame), it hits the wall of group 8 and the
# map's program gets the hit's interrupt in hit record 0.
write_settings dragring
printf '[PlayerSettings]\r\nPlayer1 = 2\r\nPlayer2 = 1\r\n' >"$(keys_file dragring)"
printf '%s\n' "150@map:dmap00 hold 150 a" "230@map:dmap00 hold 10 lefty 1" "480@map:dmap00 hold 2 x" >"$tmp/dragring.input"
wait_for="^zandu: run script DRAGRING: ended$"
run dragring "$tmp/demo" 1 --accept-agreement --new-game --run-script DRAGRING --input-script "$tmp/dragring.input"
wait_for=
python3 - "$tmp/dragring.err" <<'PY' || fail "dragring: $(grep -E "run script DRAGRING|drag block: |ring: " "$tmp/dragring.err" | tr '\n' ';')"
import sys
from e2e_log import find_in_order, game_lines
lines = game_lines(sys.argv[1])
aid = "run script DRAGRING: "
me = "2147483647"
want = ["entered map dmap00 at (0, 0, 0)", aid + "set_gadget(7, *", aid + "register_drag_object(7, 100, 1065353216) -> 0",
        aid + "set_wall(8, *, 200) -> 0", aid + "set_pos(%s, -700, 0, 300) -> 1" % me,
        'action icon: kind 11, text 10029 "Grab"', "drag block: grabbed, the player walks to (-700, 0, 276)", aid + "is_gamestate(14) -> 1",
        "drag block: held on the axis (0, 1) from (-700, 276)",
        "drag block: pushed by (0, 100) to (-700, 520), sound SEL_KZ5_AMB_BASE_BOX00",
        "drag block: let go, the block at (-700, 0, 520)", aid + "is_gamestate(14) -> 0",
        aid + "move_pos(%s, -800, 0, 376, 300) -> 0" % me, aid + "get_param(%s, 8) -> 0" % me,
        "ring: thrown from (-814, 140, 376) heading -1.57, level 1, sound SEL_KZ5_SYS_S_RING01",
        aid + "is_gamestate(15) -> 1", "ring: hit group 8 at (-874, 140, 376), record 0, the map's script interrupted",
        aid + "is_gamestate(15) -> 0", aid + "ended"]
find_in_order(lines, want)
assert sum(l.startswith("drag block: pushed") or l.startswith("drag block: pulled") for l in lines) == 1, "one move"
assert sum(l.startswith("ring: thrown") for l in lines) == 1, "one ring"
assert not any(l.startswith("ring: stopped") for l in lines), "the ring stopped short of its target"
PY
[ -n "$steps" ] && [ "$steps" -ge 1 ] || fail "dragring: the game did not run on"
end_case

# 59. A skit met on the town map: a new game chosen with A on the title's
# menu; the leader walked north to (0, 120), then east to (650, 120), inside
# the square (x 560-740, z 30-210) where VC004's conditions (the map dmap00,
# the leader's x and z) hold. VC001 is offered from the start (it holds
# anywhere); VC004 (kind 3 like VC001 but order 0) takes the offer there.
# Back held, the pad's skit button, starts the offered skit: it plays to its
# end, is marked seen, and the offer goes back to VC001; a walk north, begun
# while the skit plays, arrives only after it stopped (the control lock).
write_settings skitwalk
printf '[PlayerSettings]\r\nPlayer1 = 2\r\nPlayer2 = 1\r\n' >"$(keys_file skitwalk)"
{
  echo "# New Game from the title's menu."
  echo "10@title hold 2 a"
  echo "# North, then east into the skit's square; Back held there."
  echo "20@map:dmap00 walk 0 120 8"
  echo "1@arrived walk 650 120 8"
  echo "20@arrived hold 30 back"
  echo "# North, out of the square, once the skit lets go of the leader."
  echo "60@arrived walk 650 300 8"
} >"$tmp/skitwalk.input"
line_of() { grep -n "$1" "$tmp/skitwalk.input" | cut -d: -f1; }
east=$(line_of "walk 650 120 8") back=$(line_of "hold 30 back") last=$(line_of "walk 650 300 8")
wait_for="^zandu: input script: frame [0-9]*: walk of line $last " linger=0.5
run skitwalk "$tmp/demo" 1 --accept-agreement --input-script "$tmp/skitwalk.input"
wait_for= linger=
python3 - "$tmp/skitwalk.err" "$east" "$back" "$last" <<'PY' || fail "skitwalk: $(grep -E "skit |input script" "$tmp/skitwalk.err" | tr '\n' ';')"
import functools, sys
from e2e_log import find_from, game_lines
lines = game_lines(sys.argv[1])
east_line, back_line, last = (int(a) for a in sys.argv[2:5])
print("skitwalk: " + "; ".join(l for l in lines if l.startswith(("skit offer", "skit VC"))))
at = functools.partial(find_from, lines)
entered = at(lambda l: l == "entered map dmap00 at (0, 0, 0)", 0, "the town map")
east = at(lambda l: l.startswith("input script: frame ") and (" walk of line %d arrived" % east_line) in l, entered, "the walk east")
offers = [l for l in lines[entered:east + 1] if l.startswith("skit offer: ")]
assert offers and offers[0] == "skit offer: VC001", "offered on the way: %s" % offers
offered = at(lambda l: l == "skit offer: VC004", entered, "VC004 offered")
back = at(lambda l: l.startswith("input script: frame ") and l.endswith("back down (line %d)" % back_line), entered, "Back pressed")
assert offered < back, "VC004 was not offered before Back"
played = [l for l in lines if l.startswith("skit VC")]
assert played == ["skit VC004: boot (flags 0x30)", "skit VC004: seen flag 4 set", "skit VC004: end routine",
                  "skit VC004: stopped"], "played %s" % played
boot = lines.index(played[0])
stop = lines.index(played[3])
assert back < boot, "the skit booted before Back"
after = [l for l in lines[stop + 1:] if l.startswith("skit offer: ")]
assert after[:1] == ["skit offer: VC001"], "the offer after the skit: %s" % after
walked = at(lambda l: l.startswith("input script: frame ") and (" walk of line %d " % last) in l, 0, "the walk north")
assert lines[walked].split(" walk of line %d " % last)[1].startswith("arrived"), lines[walked]
assert walked > stop, "the leader walked away while the skit played"
PY
[ -n "$steps" ] && [ "$steps" -ge 1 ] || fail "skitwalk: the game did not run on"
end_case

# 60. The ship and the roaming gadgets: "--run-script WORLDSHIP" on a new
# game sets the story counter to 2391000 (both roaming gadgets shown, and
# their routes' chapter reached), makes the ship available (vehicle 1 state
# 2) and changes map by the ship ("fieldocean") to (-3500, 0, -2600), on the
# water of the demo world's south-west block; the party boards the ship
# there. Riding, its wake "F_SHI_RIPPLE00" is placed every 15 frames; the
# stick held half up sails it: the moving wake "F_SHI_RIPPLE01" starts, and
# is released after the stick is let go, once the ship has slowed. The
# gadgets "KK_FIELD_APH" and "KK_FIELD_DEV" start their routes from their
# first points and reach the routes' second points.
write_settings worldship
printf '[PlayerSettings]\r\nPlayer1 = 2\r\nPlayer2 = 1\r\n' >"$(keys_file worldship)"
{
  echo "# Sail north for 40 frames once aboard, then let go."
  echo "60@map:field press lefty 0.5"
  echo "100@map:field release lefty"
} >"$tmp/worldship.input"
wait_for="^zandu: world map: gadget KK_FIELD_DEV at route point 1 " linger=0.5
run worldship "$tmp/demo" 1 --accept-agreement --new-game --run-script WORLDSHIP --input-script "$tmp/worldship.input"
wait_for= linger=
python3 - "$tmp/worldship.err" <<'PY' || fail "worldship: $(grep -E "entered map|world map: |input script: frame" "$tmp/worldship.err" | tr '\n' ';')"
import functools, sys
from e2e_log import find_from, game_lines
lines = game_lines(sys.argv[1])
print("worldship: " + "; ".join(l for l in lines if l.startswith(("world map: the ship", "world map: riding", "world map: gadget"))))
at = functools.partial(find_from, lines)
world = at(lambda l: l == "entered map field at (-3500, 0, -2600)", 0, "the world map by the ship")
ride = at(lambda l: l.startswith("world map: riding vehicle 1 at (-3500, 0, -2600)"), world, "the party aboard")
wake = at(lambda l: l == "world map: the ship's wake F_SHI_RIPPLE00 placed at (-3500, 5, -2600), every 15 frames", ride,
          "the riding wake")
press = at(lambda l: l.startswith("input script: frame ") and l.endswith("lefty 0.50 (line 2)"), ride, "the stick")
start = at(lambda l: l.startswith("world map: the ship's moving wake F_SHI_RIPPLE01 started at "), press, "the moving wake")
letgo = at(lambda l: l.startswith("input script: frame ") and l.endswith("lefty 0.00 (line 3)"), start, "the stick let go")
stop = at(lambda l: l == "world map: the ship's moving wake F_SHI_RIPPLE01 released", letgo, "the moving wake released")
assert sum(l.startswith("world map: the ship's moving wake F_SHI_RIPPLE01 started") for l in lines) == 1, "one moving wake"
assert not any("not made" in l for l in lines if l.startswith("world map: the ship")), "a wake not made"
routes = {"KK_FIELD_APH": (0, [(2000, 1000), (3000, 1000)]), "KK_FIELD_DEV": (1, [(2000, -2000), (3000, -2000)])}
for name, (route, points) in routes.items():
    (x0, z0), (x1, z1) = points
    begun = at(lambda l: l == "world map: gadget %s walks route %d from (%d, 0, %d) towards point 0" % (name, route, x0, z0),
               world, name + " walking")
    first = at(lambda l: l == "world map: gadget %s at route point 0 (%d, 0, %d)" % (name, x0, z0), begun, name + " at 0")
    at(lambda l: l == "world map: gadget %s at route point 1 (%d, 0, %d)" % (name, x1, z1), first, name + " at 1")
PY
[ -n "$steps" ] && [ "$steps" -ge 1 ] || fail "worldship: the game did not run on"
end_case

echo "$((cases - failed_cases)) passed, $failed_cases failed"
[ $failures -eq 0 ]
