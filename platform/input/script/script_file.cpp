// The input script's text format (script_file.h): lines read into events,
// the events put in frame order and checked against each other.
#include "platform/input/script/script_file.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <variant>

#include "platform/input/key_scan_codes.h"
#include "platform/win32/shell.h"

namespace platform::input_script {
namespace {

// Reads script text into events in one pass and then checks them in a second. ParseInputScript
// cuts the text into lines and hands each to ReadLine, whose helpers return either a value or a
// reason in words; the parser adds the line number and offset to that reason, and the first error
// ends the parse. ReadLine knows one line alone, so the parser assigns moments, sorts, and tracks
// the last event of each control to refuse impossible sequences. The Describe functions turn the
// parsed anchors and events back into text for messages and the log.
struct ControlName {
  const char* name;
  ControlKind kind;
  int32_t code;
};

// SDL's names first (the log uses the first name of a code), then the input
// layer's own names of the directional pad.
constexpr ControlName kControls[] = {
    {"a", ControlKind::kButton, SDL_CONTROLLER_BUTTON_A},
    {"b", ControlKind::kButton, SDL_CONTROLLER_BUTTON_B},
    {"x", ControlKind::kButton, SDL_CONTROLLER_BUTTON_X},
    {"y", ControlKind::kButton, SDL_CONTROLLER_BUTTON_Y},
    {"back", ControlKind::kButton, SDL_CONTROLLER_BUTTON_BACK},
    {"start", ControlKind::kButton, SDL_CONTROLLER_BUTTON_START},
    {"leftstick", ControlKind::kButton, SDL_CONTROLLER_BUTTON_LEFTSTICK},
    {"rightstick", ControlKind::kButton, SDL_CONTROLLER_BUTTON_RIGHTSTICK},
    {"leftshoulder", ControlKind::kButton, SDL_CONTROLLER_BUTTON_LEFTSHOULDER},
    {"rightshoulder", ControlKind::kButton, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
    {"dpup", ControlKind::kButton, SDL_CONTROLLER_BUTTON_DPAD_UP},
    {"dpdown", ControlKind::kButton, SDL_CONTROLLER_BUTTON_DPAD_DOWN},
    {"dpleft", ControlKind::kButton, SDL_CONTROLLER_BUTTON_DPAD_LEFT},
    {"dpright", ControlKind::kButton, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
    {"up", ControlKind::kButton, SDL_CONTROLLER_BUTTON_DPAD_UP},
    {"down", ControlKind::kButton, SDL_CONTROLLER_BUTTON_DPAD_DOWN},
    {"left", ControlKind::kButton, SDL_CONTROLLER_BUTTON_DPAD_LEFT},
    {"right", ControlKind::kButton, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
    {"leftx", ControlKind::kAxis, SDL_CONTROLLER_AXIS_LEFTX},
    {"lefty", ControlKind::kAxis, SDL_CONTROLLER_AXIS_LEFTY},
    {"rightx", ControlKind::kAxis, SDL_CONTROLLER_AXIS_RIGHTX},
    {"righty", ControlKind::kAxis, SDL_CONTROLLER_AXIS_RIGHTY},
    {"lefttrigger", ControlKind::kAxis, SDL_CONTROLLER_AXIS_TRIGGERLEFT},
    {"righttrigger", ControlKind::kAxis, SDL_CONTROLLER_AXIS_TRIGGERRIGHT},
};

// Far more than a script of hand-written presses needs.
constexpr size_t kMaxScriptBytes = 16u << 20;

bool IsTrigger(int32_t axis) {
  return axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
}
// SDL's stick Y axes are positive downward; the script's upward.
bool IsYAxis(int32_t axis) { return axis == SDL_CONTROLLER_AXIS_LEFTY || axis == SDL_CONTROLLER_AXIS_RIGHTY; }

// The sizes are compared first because this form of std::equal takes its length from a alone and
// would read past a shorter b.
bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The casts matter: std::tolower is undefined for negative values, which a plain char
           // can hold for bytes above 127.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// A linear search over the table, without regard to case. "up" and "dpup" give equal Controls, so
// the later checks treat them as one button.
std::optional<Control> FindControl(std::string_view name) {
  for (const ControlName& c : kControls)
    if (SameName(name, c.name)) return Control{c.kind, c.code};
  return std::nullopt;
}

// The first table entry with the code wins, so a button written "up" is reported as "dpup". A kind
// and code pair that the table lacks gives "?".
const char* NameOf(const Control& control) {
  for (const ControlName& c : kControls)
    if (c.kind == control.kind && c.code == control.code) return c.name;
  return "?";
}

// Keys and walks are handled before NameOf because kControls lists buttons and axes but neither of
// those.
std::string ControlText(const Control& control) {
  if (control.kind == ControlKind::kWalk) return "walk";
  if (control.kind != ControlKind::kKey) return NameOf(control);
  return std::string("key ") + SDL_GetScancodeName(static_cast<SDL_Scancode>(control.code));
}

// Line ends are left out: the parser splits at '\n' and strips a closing '\r'. A '\r' elsewhere in
// a line counts as part of a word.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

// Reads the whitespace-separated words of a line, and what is left.
class Words {
 public:
  // Leading space is skipped here and after each word, so rest_ starts at a word or is empty.
  // Empty() relies on that to mean that no word is left.
  explicit Words(std::string_view text) : rest_(text) { SkipSpace(); }
  bool Empty() const { return rest_.empty(); }
  // At the end of the line this returns an empty word rather than failing; ReadCount refuses such
  // a word, which is how a hold without its number is caught.
  std::string_view Next() {
    size_t n = 0;
    while (n < rest_.size() && !IsSpace(rest_[n])) ++n;
    const std::string_view word = rest_.substr(0, n);
    rest_.remove_prefix(n);
    SkipSpace();
    return word;
  }
  // The rest of the line without its trailing space.
  std::string_view Rest() const {
    std::string_view r = rest_;
    while (!r.empty() && IsSpace(r.back())) r.remove_suffix(1);
    return r;
  }

 private:
  void SkipSpace() {
    while (!rest_.empty() && IsSpace(rest_.front())) rest_.remove_prefix(1);
  }
  // A view into the caller's text, as are the words handed out, so that text must outlive them.
  std::string_view rest_;
};

// A whole number 1..kMaxScriptFrame.
std::optional<uint32_t> ReadCount(std::string_view word) {
  uint64_t v = 0;
  // Parsing into 64 bits lets the range check see values too large for uint32_t. Signs are
  // refused, since from_chars takes no '+' and no '-' for an unsigned type; the test of end
  // refuses trailing characters, as in "12x".
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
  if (word.empty() || ec != std::errc() || end != word.data() + word.size() || v < 1 || v > kMaxScriptFrame)
    return std::nullopt;
  return static_cast<uint32_t>(v);
}

// A decimal number within low..high, both ends included. A caller that needs an open end tests for
// it itself, as the walk's radius does.
std::optional<double> ReadValue(std::string_view word, double low, double high) {
  double v = 0;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
  // from_chars accepts "inf" and "nan". The finiteness test is needed for the latter, as a NaN
  // compares false with both limits and would pass them.
  if (word.empty() || ec != std::errc() || end != word.data() + word.size() || !std::isfinite(v) || v < low || v > high)
    return std::nullopt;
  return v;
}

std::string Quoted(std::string_view word) {
  std::string s(1, '\'');
  s.append(word);
  s += '\'';
  return s;
}

constexpr size_t kMaxMapName = 64;
constexpr int32_t kMaxSceneId = 255;

// "title", "map:NAME", "window:open" ... (script_file.h), or the reason it
// is refused.
std::variant<Anchor, std::string> ReadAnchor(std::string_view word) {
  // Builds an anchor that needs neither a map nor a scene. Its line and cuts fields are filled in
  // by ReadLine.
  const auto named = [](AnchorKind kind) { return Anchor{kind, {}, 0, 0}; };
  if (SameName(word, "title")) return named(AnchorKind::kTitleIdle);
  if (SameName(word, "window:open")) return named(AnchorKind::kWindowOpen);
  if (SameName(word, "window:closed")) return named(AnchorKind::kWindowClosed);
  if (SameName(word, "battle:fighting")) return named(AnchorKind::kBattleFighting);
  if (SameName(word, "battle:won")) return named(AnchorKind::kBattleWon);
  if (SameName(word, "battle:over")) return named(AnchorKind::kBattleOver);
  if (SameName(word, "arrived")) return named(AnchorKind::kArrived);
  const size_t colon = word.find(':');
  // Without a colon, find gives npos and head becomes the whole word, so the branches below test
  // colon again: a bare "map" is an unknown anchor.
  const std::string_view head = word.substr(0, colon);
  if (colon != std::string_view::npos && SameName(head, "map")) {
    // Everything after the first colon is the name, further colons included, and its case is kept.
    const std::string_view name = word.substr(colon + 1);
    if (name.empty() || name.size() > kMaxMapName)
      return "the anchor " + Quoted(word) + " needs a map name of 1 to " + std::to_string(kMaxMapName) + " characters";
    return Anchor{AnchorKind::kMapReady, std::string(name), 0, 0};
  }
  if (colon != std::string_view::npos && SameName(head, "scene")) {
    const std::string_view rest = word.substr(colon + 1);
    // For "scene:11:open", rest is "11:open", second is 2, idWord is "11" and state is "open".
    // With no second colon the state is empty, matches neither word and is refused.
    const size_t second = rest.find(':');
    const std::string_view idWord = rest.substr(0, second);
    const std::string_view state = second == std::string_view::npos ? std::string_view() : rest.substr(second + 1);
    int32_t id = -1;
    // The id is signed, so "-1" parses as a number and is then turned down by the range check.
    const auto [end, ec] = std::from_chars(idWord.data(), idWord.data() + idWord.size(), id);
    const bool open = SameName(state, "open"), closed = SameName(state, "closed");
    if (idWord.empty() || ec != std::errc() || end != idWord.data() + idWord.size() || id < 0 || id > kMaxSceneId ||
        (!open && !closed))
      return "the anchor " + Quoted(word) + " is not scene:ID:open or scene:ID:closed with ID from 0 to " +
             std::to_string(kMaxSceneId);
    return Anchor{open ? AnchorKind::kSceneOpen : AnchorKind::kSceneClosed, {}, id, 0};
  }
  return "unknown anchor " + Quoted(word) +
         " (title, map:NAME, window:open, window:closed, battle:fighting, battle:won, battle:over, "
         "scene:ID:open, scene:ID:closed, arrived; a '!' before it cuts the moment before short)";
}

// Leaves out Anchor::line, which the type's own == compares. With that one, two lines written
// "5@title" and "9@title" would differ by line number and each start a moment. Map names are
// compared with their case, so "map:A" and "map:a" are different moments.
bool SameAnchor(const Anchor& a, const Anchor& b) {
  return a.kind == b.kind && a.map == b.map && a.scene == b.scene && a.cuts == b.cuts;
}

// One line's events (two for a hold) and the anchor its frame counts from,
// or the reason it is refused.
struct LineEvents {
  // The line's first or sole event: also a release or a walk, despite the name.
  ScriptEvent down;
  // Set for a hold alone: the release N frames after the press.
  std::optional<ScriptEvent> up;
  // Empty for a line counted from the start. The parser turns it into an index, since whether it
  // opens a new moment depends on the lines before.
  std::optional<Anchor> anchor;
};

// Takes a line already freed of its comment and line end, with at least one word. It works left to
// right and returns the reason for the first thing it cannot accept. The events leave with anchor
// 0, which the parser replaces for anchored lines.
std::variant<LineEvents, std::string> ReadLine(std::string_view text, uint32_t line) {
  Words words(text);
  std::string_view frameWord = words.Next();
  std::optional<Anchor> anchor;
  // "10@!title" is split at the '@': the anchor word "!title" loses its '!' and sets cuts, and
  // frameWord shrinks to "10". The anchor is read first, so a line wrong in both parts reports its
  // anchor.
  if (const size_t at = frameWord.find('@'); at != std::string_view::npos) {
    std::string_view word = frameWord.substr(at + 1);
    const bool cuts = !word.empty() && word.front() == '!';
    if (cuts) word.remove_prefix(1);
    auto read = ReadAnchor(word);
    if (auto* reason = std::get_if<std::string>(&read)) return *reason;
    anchor = std::get<Anchor>(read);
    anchor->line = line;
    anchor->cuts = cuts;
    frameWord = frameWord.substr(0, at);
  }
  const std::optional<uint32_t> frame = ReadCount(frameWord);
  if (!frame) return Quoted(frameWord) + " is not a frame number from 1 to " + std::to_string(kMaxScriptFrame);
  if (words.Empty()) return "no action after the frame (press, release, hold N or walk)";
  const std::string_view action = words.Next();
  const bool press = SameName(action, "press"), release = SameName(action, "release"), hold = SameName(action, "hold");
  if (SameName(action, "walk")) {
    WalkTarget to;
    // The three numbers go through one loop; index 2 is the radius, with its own lower limit and
    // message.
    float* const parts[] = {&to.x, &to.z, &to.radius};
    const char* const names[] = {"X", "Z", "R"};
    for (int i = 0; i < 3; ++i) {
      if (words.Empty()) return "walk needs X Z R (the point on the ground and how near), no " + std::string(names[i]);
      const std::string_view word = words.Next();
      const double low = i < 2 ? -kMaxWalkCoordinate : 0.0;
      const std::optional<double> v = ReadValue(word, low, kMaxWalkCoordinate);
      // ReadValue includes its lower limit, so a radius of exactly 0 has to be refused here.
      if (!v || (i == 2 && *v <= 0.0))
        return "walk's " + std::string(names[i]) + " " + Quoted(word) +
               (i < 2 ? " is not a number from -1000000 to 1000000" : " is not a distance above 0 to 1000000");
      *parts[i] = float(*v);
    }
    if (!words.Empty()) return "unexpected " + Quoted(words.Rest()) + " after the walk";
    // The value stays 0, so that once the checks have recorded the walk, both stick axes count as
    // centred.
    return LineEvents{ScriptEvent{*frame, Control{ControlKind::kWalk, 0}, 0, line, 0, to}, std::nullopt, anchor};
  }
  if (!press && !release && !hold) return "unknown action " + Quoted(action) + " (press, release, hold N or walk)";
  uint32_t holdFrames = 0;
  if (hold) {
    const std::string_view count = words.Next();
    const std::optional<uint32_t> n = ReadCount(count);
    if (!n)
      return "hold needs a number of frames from 1 to " + std::to_string(kMaxScriptFrame) + ", not " + Quoted(count);
    // Written as a subtraction, which cannot wrap because frame is at most kMaxScriptFrame. At
    // frame 99999990 a hold of 10 ends on the last frame, 100000000, and is accepted; a hold of 11
    // is refused.
    if (*n > kMaxScriptFrame - *frame) return "the hold ends after frame " + std::to_string(kMaxScriptFrame);
    holdFrames = *n;
  }
  if (words.Empty()) return "no control after " + Quoted(action);
  const std::string_view name = words.Next();
  Control control;
  // Down for buttons and keys; an axis press or hold overwrites it with the scaled value.
  int16_t value = 1;
  if (SameName(name, "key")) {
    // Key names may contain spaces, as "Left Shift" does, so the whole rest of the line is the
    // name. Extra words therefore show up as an unknown key, and this branch needs no check for
    // leftovers.
    const std::string_view keyName = words.Rest();
    if (keyName.empty()) return "'key' needs the name of a key";
    const SDL_Scancode scancode = SDL_GetScancodeFromName(std::string(keyName).c_str());
    if (scancode == SDL_SCANCODE_UNKNOWN) return "unknown key " + Quoted(keyName);
    // The key state is fed by PC scan codes, so a key that SDL knows but that has no such code
    // could not reach the game. It is refused here instead of being played without effect.
    if (platform::input::ScanCodeOfSdlScancode(scancode) == 0)
      return "the game does not read the key " + Quoted(keyName);
    control = Control{ControlKind::kKey, scancode};
  } else {
    const std::optional<Control> found = FindControl(name);
    if (!found) return "unknown control " + Quoted(name);
    control = *found;
    // A release takes no value, so in "20 release leftx 0.5" the number is left over and reported
    // as unexpected below.
    if (control.kind == ControlKind::kAxis && !release) {
      const bool trigger = IsTrigger(control.code);
      const char* range = trigger ? "from 0 to 1" : "from -1 to 1";
      double v = 1.0;
      if (!words.Empty()) {
        const std::string_view valueWord = words.Next();
        const std::optional<double> read = ReadValue(valueWord, trigger ? 0.0 : -1.0, 1.0);
        if (!read) return Quoted(valueWord) + " is not a value " + range;
        v = *read;
      } else if (!trigger) {
        return std::string(NameOf(control)) + " needs a value " + range;
      }
      // "press lefty 0.5" means half way up: v becomes -0.5, and -16383.5 rounds away from zero to
      // -16384.
      if (IsYAxis(control.code)) v = -v;
      // Scaling by 32767 keeps both directions equal and within int16_t. A value of 0 is stored
      // just like a release, and the checks treat it as one.
      value = static_cast<int16_t>(std::lround(v * 32767.0));
    }
    if (!words.Empty()) return "unexpected " + Quoted(words.Rest()) + " after " + Quoted(name);
  }
  const ScriptEvent down{*frame, control, static_cast<int16_t>(release ? 0 : value), line, 0, {}};
  LineEvents out{down, std::nullopt, anchor};
  // The release takes the same line number as the press, so an error about either half points to
  // the hold.
  if (hold) out.up = ScriptEvent{*frame + holdFrames, control, 0, line, 0, {}};
  return out;
}

// The offset goes along with the message so that the caller's error can locate the line by byte as
// well as by number.
base::Error LineError(const std::string& file, uint32_t line, size_t offset, const std::string& reason) {
  return base::Error::At("line " + std::to_string(line) + ": " + reason, offset, file);
}

// The kind fills the upper 32 bits and the code the lower, because codes repeat between kinds:
// button a and axis leftx are both 0 in SDL. Axis code 3 gives 0x100000003. The unsigned cast
// keeps a negative code from spilling into the kind.
int64_t ControlKey(const Control& c) { return int64_t(c.kind) << 32 | uint32_t(c.code); }

}  // namespace

base::Result<InputScript> ParseInputScript(std::string_view text, const std::string& file) {
  InputScript script;
  // Entry 0 is a filler, so that lineOffsets[line] works directly with line numbers from 1.
  std::vector<size_t> lineOffsets{0};  // by line number
  size_t pos = 0;
  bool walked = false;        // a walk line so far
  bool walkInMoment = false;  // a walk line since the last new moment
  for (uint32_t line = 1; pos < text.size() || line == 1; ++line) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    lineOffsets.push_back(pos);
    std::string_view content = text.substr(pos, end - pos);
    // The comment goes before anything is read, so neither a key name nor a map name can contain
    // '#'. On a line with CR LF the '\r' goes with the comment; otherwise the next step removes
    // it, or it would stick to the last word.
    if (const size_t hash = content.find('#'); hash != std::string_view::npos) content = content.substr(0, hash);
    if (!content.empty() && content.back() == '\r') content.remove_suffix(1);
    pos = end + 1;
    // Blank and comment-only lines still count in the numbering, but must not reach ReadLine,
    // which would report a missing frame number.
    if (Words(content).Empty()) continue;
    auto read = ReadLine(content, line);
    if (auto* reason = std::get_if<std::string>(&read)) return LineError(file, line, lineOffsets[line], *reason);
    LineEvents& events = std::get<LineEvents>(read);
    const bool walk = events.down.control.kind == ControlKind::kWalk;
    if (events.anchor) {
      const bool arrived = events.anchor->kind == AnchorKind::kArrived;
      if (arrived && !walked) return LineError(file, line, lineOffsets[line], "'arrived' with no walk line before it");
      // A new moment unless the anchor is the one of the anchored line before
      // (an "arrived" after a walk is the end of that walk).
      if (script.anchors.empty() || !SameAnchor(script.anchors.back(), *events.anchor) || (arrived && walkInMoment)) {
        script.anchors.push_back(*events.anchor);
        walkInMoment = false;
      }
      // The size after the push is the 1-based number of the current moment, which leaves 0 for
      // lines counted from the start. The hold's release needs the same number, or it would be
      // sorted among the events counted from the start.
      events.down.anchor = static_cast<uint32_t>(script.anchors.size());
      if (events.up) events.up->anchor = events.down.anchor;
    }
    if (walk) {
      walked = true;
      // Walks counted from the start satisfy the 'arrived' check through walked, but do not force
      // a new moment.
      walkInMoment = walkInMoment || events.anchor.has_value();
    }
    script.events.push_back(events.down);
    if (events.up) script.events.push_back(*events.up);
  }
  // The sort must be stable to keep line order within a frame: with "10 hold 5 a" followed by "15
  // press b", a goes up before b goes down. Frames compare within one anchor number, as each
  // moment counts its own.
  std::stable_sort(script.events.begin(), script.events.end(), [](const ScriptEvent& a, const ScriptEvent& b) {
    return a.anchor != b.anchor ? a.anchor < b.anchor : a.frame < b.frame;
  });
  // Each control's last event: one a frame, and a change of its state. The
  // events of one moment all come before those of the next.
  // A walk is checked as an event of each of the left stick's axes that
  // finds it centred and leaves it so.
  std::map<int64_t, ScriptEvent> last;
  // The events to test for one script event: itself, or two axis copies for a walk. These copies
  // serve the checks alone; script.events keeps the walk whole.
  std::vector<ScriptEvent> checked;
  for (const ScriptEvent& walkOr : script.events) {
    checked.clear();
    if (walkOr.control.kind != ControlKind::kWalk) {
      checked.push_back(walkOr);
    } else {
      for (const int32_t axis : {SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_LEFTY}) {
        ScriptEvent e = walkOr;
        e.control = Control{ControlKind::kAxis, axis};
        checked.push_back(e);
      }
    }
    for (const ScriptEvent& e : checked) {
      const bool walk = walkOr.control.kind == ControlKind::kWalk;
      const std::string name = Quoted(ControlText(e.control));
      auto it = last.find(ControlKey(e.control));
      const ScriptEvent before = it != last.end() ? it->second : ScriptEvent{0, e.control, 0, 0, 0, {}};
      const auto fail = [&](const std::string& reason) { return LineError(file, e.line, lineOffsets[e.line], reason); };
      std::string at = " at frame " + std::to_string(e.frame);
      if (e.anchor != 0) at += " after " + DescribeAnchor(script.anchors[e.anchor - 1]);
      // Comparing with the previous event is enough: the events counted from the start are sorted
      // first, so a mixture shows at the control's first anchored event.
      if (before.line != 0 && (before.anchor == 0) != (e.anchor == 0))
        return fail(name + " is used counted from the start and from an anchor (line " + std::to_string(before.line) +
                    "): one kind of line a control");
      // "10 hold 5 a" with "15 press a" is refused, since the hold's release already takes frame
      // 15; the next press can come at 16. Equal frame numbers in different moments do not clash.
      if (before.line != 0 && before.frame == e.frame && before.anchor == e.anchor)
        return fail("a second event for " + name + at + " (line " + std::to_string(before.line) + " has one)");
      if (walk && before.value != 0)
        return fail("a walk" + at + " while " + name + " is moved since line " + std::to_string(before.line));
      // Axes are exempt, so a stick may go from one value straight to another without a release
      // between.
      if (e.control.kind != ControlKind::kAxis && e.value != 0 && before.value != 0)
        return fail(name + " pressed" + at + " while down since line " + std::to_string(before.line));
      // Walks are exempt because their value of 0 on a centred axis would look like a release of
      // something not held.
      if (!walk && e.value == 0 && before.value == 0)
        return fail(name + " released" + at + (e.control.kind == ControlKind::kAxis ? " while centred" : " while up"));
      // Recorded across moments too: a button left down in one moment counts as down in the next.
      last[ControlKey(e.control)] = e;
    }
  }
  return script;
}

// A failed read returns the reader's own error. The path doubles as the file name in the parser's
// messages.
base::Result<InputScript> LoadInputScript(const std::string& path) {
  base::Result<std::string> text = platform::win32::ReadRegularFile(path, kMaxScriptBytes);
  if (!text) return text.error();
  return ParseInputScript(*text, path);
}

std::string DescribeAnchor(const Anchor& a) {
  // The recursion goes one level deep, as the copy has cuts cleared before it is described.
  if (a.cuts) {
    Anchor plain = a;
    plain.cuts = false;
    return "!" + DescribeAnchor(plain);
  }
  switch (a.kind) {
    case AnchorKind::kTitleIdle: return "title";
    case AnchorKind::kMapReady: return "map:" + a.map;
    case AnchorKind::kWindowOpen: return "window:open";
    case AnchorKind::kWindowClosed: return "window:closed";
    case AnchorKind::kBattleFighting: return "battle:fighting";
    case AnchorKind::kBattleWon: return "battle:won";
    case AnchorKind::kBattleOver: return "battle:over";
    case AnchorKind::kSceneOpen: return "scene:" + std::to_string(a.scene) + ":open";
    case AnchorKind::kSceneClosed: return "scene:" + std::to_string(a.scene) + ":closed";
    case AnchorKind::kArrived: return "arrived";
  }
  return "?";
}

std::string DescribeEvent(const ScriptEvent& e) {
  if (e.control.kind == ControlKind::kWalk) {
    char buf[96];
    // %g drops needless zeros, so 250 prints as "250", but it keeps six significant digits:
    // 1000000 appears as "1e+06".
    std::snprintf(buf, sizeof buf, "walk to (%g, %g) within %g", double(e.walk.x), double(e.walk.z),
                  double(e.walk.radius));
    return buf;
  }
  std::string s = ControlText(e.control);
  if (e.control.kind != ControlKind::kAxis) return s + (e.value ? " down" : " up");
  // Undoes the parser's scaling and its turn of the Y axes, so the log shows the script's
  // directions: a stored lefty of -16384 prints as "lefty 0.50".
  double v = e.value / 32767.0;
  if (IsYAxis(e.control.code) && e.value != 0) v = -v;  // not "-0.00" when centred
  char buf[16];
  std::snprintf(buf, sizeof buf, " %.2f", v);
  return s + buf;
}

}  // namespace platform::input_script
