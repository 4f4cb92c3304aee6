// Seeds for input_script_fuzz: a script using every kind of control and
// action, one using every anchor, and small scripts refused for their lines,
// their anchors or their events.
#include <string>
#include <vector>

#include "fuzz/fuzz_seeds.h"

// Hands named byte strings to the emit callback as starting inputs for the script reader. Each
// string is one whole script, a line per instruction, copied without a terminator. A script that
// reads goes on to the target's rewrite and schedule checks, while a refused one ends at its error
// checks.
static fuzz::Register r("input_script_fuzz", [](const fuzz::Emit& emit) {
  auto bytes = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
  // Lines run out of frame order (3 then 2, 20 then 7), yet the events of a script that reads must
  // come out sorted by frame.
  emit("every", bytes("# every kind of control\n"
                      "1 press a\n3 release a\n2 hold 4 dpdown\n5 press Up\n9 release up\n"
                      "4 press leftx -0.75\n8 press leftx 0.25\n12 release leftx\n"
                      "6 hold 10 lefty 1\n7 press righttrigger\n20 release righttrigger\n"
                      "7 hold 3 lefttrigger 0.5\n10 press key Return\r\n11 release key return\n"
                      "12 hold 2 key Left Shift   # trailing comment\n"
                      "15 hold 1 rightshoulder\n15 hold 1 key Escape\n"));
  emit("empty", {});
  // Button a goes down twice with no release between, so its values cannot alternate 1, 0.
  emit("bad", bytes("1 press a\n2 press a\n"));
  emit("words", bytes("0 press a\n1 tap b\n2 hold x y\n3 press key\n4 press righty 2\n"));
  emit("anchors", bytes("5 press y\n10@title hold 2 a\n20@map:dmap00 hold 90 leftx -0.5\n130@MAP:dmap00 hold 2 a\n"
                        "2@window:open hold 2 b\n1@window:closed press x\n3@battle:fighting release x\n"
                        "1@battle:over press dpup\n2@scene:11:open hold 1 key Return\n4@scene:11:closed press b\n"
                        "1@battle:fighting hold 2 y\n3@!battle:won hold 1 a\n1@!battle:over release dpup\n"));
  // A line after an arrived walk starts a new moment, so the successive @arrived lines do not all
  // share one anchor.
  emit("walks", bytes("20@map:dmap00 walk 215 215 12\n1@arrived hold 2 a\n30@window:closed walk -255 150 12\n"
                      "1@arrived walk -255 -150 12\n1@arrived walk 305 -150.5 8\n1@arrived press lefty -0.5\n"
                      "1@map:dmap01 release lefty\n5@map:dmap01 walk 0 -900 20\n9@map:dmap01 walk 0 0 1e6\n"));
  emit("bad walks", bytes("1@arrived press a\n1 walk 1 2\n2 press leftx 1\n3 walk 0 0 5\n4 walk 1e7 0 1\n"));
  emit("bad anchors", bytes("1@titel press a\n2@scene:300:open press a\n3@map: press a\n"));
});
