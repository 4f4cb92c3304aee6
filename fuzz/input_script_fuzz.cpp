// Fuzzes the input test aid's script reader. A script that reads must give
// its events counted from the start first, then those of each anchor in the
// anchors' order, each group in frame order, one a frame per control,
// buttons and keys alternating down and up from down, a control counted
// from the start or from anchors only; written back out as one press or
// release a line (a walk's line last in an "arrived" moment, where a line
// after a walk starts a new one), it must read again to the same events and
// anchors. Its schedule, played against anchors that hold by the input's
// bytes (cutting anchors among them), plays each event at most once and in
// the script's order, those counted from the start in their own frames.
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "platform/input/script/script_file.h"
#include "platform/input/script/script_schedule.h"

namespace is = platform::input_script;

namespace {

bool EndsWith(const std::string& s, std::string_view end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// One event as a line of the format.
std::string LineOf(const is::ScriptEvent& e, const std::vector<is::Anchor>& anchors) {
  const std::string described = is::DescribeEvent(e);
  std::string line = std::to_string(e.frame);
  if (e.anchor != 0) line += "@" + is::DescribeAnchor(anchors[e.anchor - 1]);
  if (e.control.kind == is::ControlKind::kWalk) {
    char walk[96];
    std::snprintf(walk, sizeof walk, " walk %.9g %.9g %.9g\n", double(e.walk.x), double(e.walk.z),
                  double(e.walk.radius));
    return line + walk;
  }
  if (e.control.kind != is::ControlKind::kAxis) {
    const bool down = EndsWith(described, " down");
    CHECK(down || EndsWith(described, " up"));
    const std::string name = described.substr(0, described.size() - (down ? 5 : 3));
    return line + (down ? " press " : " release ") + name + "\n";
  }
  const std::string name = described.substr(0, described.find(' '));
  double v = e.value / 32767.0;
  if (name == "lefty" || name == "righty") v = -v;
  char value[40];
  std::snprintf(value, sizeof value, "%.17g", v);
  return line + " press " + name + " " + value + "\n";
}

// Whether an anchor holds in a frame: a bit of the input's bytes.
std::string_view gBits;
uint32_t gFrame = 0;
bool BitsHold(const is::Anchor& a) {
  if (gBits.empty()) return true;
  const size_t bit = (size_t(gFrame) * 7 + size_t(a.kind) * 3 + a.line) % (gBits.size() * 8);
  return (uint8_t(gBits[bit / 8]) >> (bit % 8)) & 1;
}

void PlaySchedule(const is::InputScript& script, std::string_view bits) {
  gBits = bits;
  gFrame = 0;
  is::ScriptSchedule schedule(script, BitsHold);
  const std::vector<is::ScriptEvent>& events = script.events;
  size_t start = 0, anchored = 0;  // where the next played event may be found
  std::vector<is::ScriptEvent> out;
  for (int f = 0; f < 3000 && !schedule.Finished(); ++f) {
    ++gFrame;
    out.clear();
    const uint32_t reached = schedule.Step(&out);
    CHECK(reached <= script.anchors.size());
    for (const is::ScriptEvent& e : out) {
      if (e.frame == 0) continue;  // the schedule's own stick moves, steering or ending a walk
      if (e.anchor == 0) {
        CHECK(start < events.size() && events[start] == e && e.frame == schedule.Frame());
        ++start;
        continue;
      }
      if (anchored < start) anchored = start;
      while (anchored < events.size() && !(events[anchored] == e)) ++anchored;
      CHECK(anchored < events.size());
      ++anchored;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  base::Result<is::InputScript> script = is::ParseInputScript(text, "fuzz");
  if (!script) {
    CHECK(script.error().file == "fuzz");
    CHECK(script.error().what.rfind("line ", 0) == 0);
    CHECK(script.error().offset <= size);
    return 0;
  }
  const std::vector<is::Anchor>& anchors = script->anchors;
  for (size_t i = 0; i < anchors.size(); ++i) {
    // A new moment is a different anchor from the one before ("!" counts).
    if (i > 0) {
      const is::Anchor &a = anchors[i - 1], &b = anchors[i];
      CHECK(a.line < b.line);
      CHECK(b.kind == is::AnchorKind::kArrived ||
            !(a.kind == b.kind && a.map == b.map && a.scene == b.scene && a.cuts == b.cuts));
    }
  }
  std::map<std::pair<int, int32_t>, is::ScriptEvent> last;
  std::string written, walkLine;
  uint32_t frame = 0, anchor = 0;
  for (const is::ScriptEvent& e : script->events) {
    CHECK(e.anchor <= anchors.size() && e.anchor >= anchor);
    if (e.anchor != anchor) {
      frame = 0;
      written += walkLine;
      walkLine.clear();
    }
    anchor = e.anchor;
    CHECK(e.frame >= 1 && e.frame <= is::kMaxScriptFrame && e.frame >= frame);
    frame = e.frame;
    const auto key = std::make_pair(int(e.control.kind), e.control.code);
    const auto it = last.find(key);
    if (it != last.end()) {
      CHECK((it->second.anchor == 0) == (e.anchor == 0));
      CHECK(it->second.anchor < e.anchor || it->second.frame < e.frame);
    }
    if (e.control.kind == is::ControlKind::kWalk) {
      CHECK(e.value == 0 && e.walk.radius > 0.0f && e.walk.radius <= is::kMaxWalkCoordinate);
      CHECK(e.walk.x >= -is::kMaxWalkCoordinate && e.walk.x <= is::kMaxWalkCoordinate);
      CHECK(e.walk.z >= -is::kMaxWalkCoordinate && e.walk.z <= is::kMaxWalkCoordinate);
    } else if (e.control.kind != is::ControlKind::kAxis) {
      CHECK(e.value == 0 || e.value == 1);
      CHECK(e.value == (it == last.end() ? 1 : 1 - it->second.value));
    }
    last[key] = e;
    const bool arrivedWalk = e.control.kind == is::ControlKind::kWalk && e.anchor != 0 &&
                             anchors[e.anchor - 1].kind == is::AnchorKind::kArrived;
    if (arrivedWalk) {
      CHECK(walkLine.empty());  // a line after it would be a new moment
      walkLine = LineOf(e, anchors);
    } else {
      written += LineOf(e, anchors);
    }
  }
  written += walkLine;
  base::Result<is::InputScript> again = is::ParseInputScript(written, "again");
  CHECK(again.ok());
  CHECK(again->events.size() == script->events.size() && again->anchors.size() == anchors.size());
  for (size_t i = 0; i < again->events.size(); ++i) {
    const is::ScriptEvent& a = again->events[i];
    const is::ScriptEvent& b = script->events[i];
    CHECK(a.frame == b.frame && a.control == b.control && a.value == b.value && a.anchor == b.anchor &&
          a.walk == b.walk);
  }
  for (size_t i = 0; i < anchors.size(); ++i)
    CHECK(is::DescribeAnchor(again->anchors[i]) == is::DescribeAnchor(anchors[i]));
  PlaySchedule(*script, text);
  return 0;
}
