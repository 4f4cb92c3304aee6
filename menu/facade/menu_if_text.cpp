// The menus' text utilities and the sound theater's playlist access: plain
// display strings from texts with control codes, their display length, a
// track's name and list line, and the playlist's stepping and lookups over
// the theater's answers.
#include <cstring>
#include <string>

#include "menu/book/sound_theater.h"
#include "menu/book/theater_playlist.h"
#include "menu/facade/facade_reads.h"
#include "menu/facade/menu_if.h"
#include "ui/text/text_language.h"

namespace {

// An id for facade::Text, like the three below. It is the title shown while the playlist has no
// entries.
constexpr uint32_t kEmptyPlaylistTitle = 30433;
// This id and kTrackClose bracket a quoted track name. The closing one is also added after a cut
// line, because the cut takes the original away.
constexpr uint32_t kTrackOpen = 30603;
constexpr uint32_t kTrackClose = 30604;
constexpr uint32_t kEllipsis = 30612;
// The longest argument a code keeps (its first field) and the longest line.
constexpr size_t kArgumentLimit = 1023;

// The bytes of the UTF-8 sequence a lead byte begins.
size_t LeadLength(uint8_t b) {
  // Continuation bytes and 0xC0 or 0xC1 begin no valid sequence, so they fall through to 1 and a
  // malformed text still advances byte by byte.
  if (b >= 0xC2 && b <= 0xDF) return 2;
  if (b >= 0xE0 && b <= 0xEF) return 3;
  if (b >= 0xF0 && b <= 0xF7) return 4;
  return 1;
}

// The step from `i`, never past the end.
size_t Step(const std::string& s, size_t i) {
  const uint8_t b = uint8_t(s[i]);
  const size_t n = b >= 32 ? LeadLength(b) : 1;
  // Needs i < s.size(). The result is then at least 1, so a scan moves on at each step. With
  // "\xE3\x81" the lead byte announces three bytes, two are left, and the step is 2.
  return n < s.size() - i ? n : s.size() - i;
}

// Control bytes that PlainMenuText removes together with a parenthesised argument; of these, 4
// keeps part of it. Other control bytes, such as tab or 7, stay in the text.
bool CodeWithArgument(uint8_t b) { return (b >= 1 && b <= 6) || b == 11 || b == 13; }

}  // namespace

namespace MenuIF {

// The leading :: picks the global function. Without it the name would find this wrapper again and
// recurse without end.
int32_t SoundTheaterGetCount(int32_t kind) { return int32_t(::SoundTheaterGetCount(kind)); }
int32_t SoundTheaterGetEntryValue(int32_t value, int32_t field) { return ::SoundTheaterGetEntryValue(value, field); }
int32_t SoundTheaterGetEntryValue2(int32_t entry, int32_t field) { return ::SoundTheaterGetEntryValue2(entry, field); }
int32_t SoundTheaterGetTrackValue(int32_t track, int32_t field) { return ::SoundTheaterGetTrackValue(track, field); }
std::string SoundTheaterGetTitleText(int32_t title, int32_t field) {
  // Null becomes an empty string, since building a std::string from a null pointer is undefined.
  const char* t = ::SoundTheaterGetTitleText(title, field);
  return t ? t : "";
}
std::string SoundTheaterGetTrackText(int32_t track, int32_t field) {
  const char* t = ::SoundTheaterGetTrackText(track, field);
  return t ? t : "";
}

}  // namespace MenuIF

// ---- text utilities ------------------------------------------------------------

void ReplaceInString(std::string* text, const std::string& find, const std::string& replacement, int32_t count) {
  // An empty search text matches at every position, so with a negative count the loop would never
  // end.
  if (!text || find.empty()) return;
  size_t from = 0;
  // A negative count sets no limit; zero replaces nothing.
  for (int32_t done = 0; count < 0 || done < count; ++done) {
    const size_t at = text->find(find, from);
    if (at == std::string::npos) return;
    text->replace(at, find.size(), replacement);
    // Continuing behind the inserted text keeps a replacement that contains the search text from
    // being matched again: "aa" with "a" to "aa" gives "aaaa" and ends.
    from = at + replacement.size();
  }
}

int32_t TextDisplayLength(const char* text) {
  if (!text) return 1;
  const std::string s(text);
  int64_t count = 0;
  for (size_t i = 0; i < s.size(); i += Step(s, i)) {
    const uint8_t b = uint8_t(s[i]);
    // The weight belongs to the code byte alone; its argument is counted as well. "\x04(BOK)"
    // gives 32 + 5, and the final one makes 38.
    count += b == 11 ? 128 : b == 4 ? 32 : 1;
  }
  // The result is one more than the count, so an empty text gives 1, the same as null. The sum is
  // held in 64 bits and capped before the cast.
  return int32_t(count < INT32_MAX ? count + 1 : INT32_MAX);
}

void PlainMenuText(std::string* text) {
  if (!text) return;
  std::string& s = *text;
  // Done before the scan, so breaks inside an argument vanish too.
  std::erase_if(s, [](char c) { return c == '\n' || c == '\f'; });
  size_t i = 0;
  while (i < s.size()) {
    const uint8_t b = uint8_t(s[i]);
    if (!CodeWithArgument(b)) {
      i += Step(s, i);
      continue;
    }
    // The next byte moves to `i`, so `i` stays and the loop looks at that byte next.
    s.erase(i, 1);
    const size_t open = s.find('(', i);
    // With no parenthesis in the rest, only the code byte goes.
    if (open == std::string::npos) continue;
    const size_t close = s.find(')', open);
    // An argument that is never closed runs to the end of the text.
    const size_t end = close == std::string::npos ? s.size() : close + 1;
    if (b != 4) {
      s.erase(open, end - open);
      continue;
    }
    // A name tag keeps its first field.
    const std::string inner = s.substr(open + 1, (close == std::string::npos ? s.size() : close) - open - 1);
    std::string field = inner.substr(0, inner.find(','));
    // Only "()" gets the placeholder; "(,2)" has an empty first field and leaves nothing.
    if (inner.empty()) field = "dummy";
    if (field.size() > kArgumentLimit) field.resize(kArgumentLimit);
    // `i` has not moved past the field, so a code inside the kept field is processed as well. The
    // loop still ends, as each such pass has erased one code byte.
    s.replace(open, end - open, field);
  }
}

std::string SoundTheaterFormatTrackName(int32_t entry, int32_t track) {
  namespace facade = MenuIF::facade;
  const std::string name = MenuIF::SoundTheaterGetTrackText(track, 3);
  if (MenuIF::SoundTheaterGetEntryValue2(entry, 12) == 0) return name;
  const int32_t work = MenuIF::SoundTheaterGetTrackValue(track, 11);
  const std::string inner = facade::Text(kTrackOpen) + name + facade::Text(kTrackClose);
  // `work` serves as a text id, so zero or less means there is no text to put in front.
  if (work <= 0) return inner;
  // The wide space of the Japanese texts, a plain one elsewhere.
  const char* separator = GetTextLanguage() == 0 ? "\xE3\x80\x80" : " ";
  return facade::Text(uint32_t(work)) + separator + inner;
}

std::string SoundTheaterFormatTrackLine(const char* source, int32_t maximum, int32_t entry, int32_t /*track*/) {
  const std::string s(source ? source : "");
  // The length counts one extra, so "abc" has length 4: it fits a maximum of 4 but gets the
  // ellipsis at 3.
  if (maximum >= TextDisplayLength(s.c_str())) return s;
  size_t bytes = 0;
  for (int32_t n = 0; n < maximum && bytes < s.size(); ++n) {
    const size_t step = Step(s, bytes);
    // A character that would cross the limit is left out whole.
    if (bytes + step > kArgumentLimit) break;
    bytes += step;
  }
  std::string out = s.substr(0, bytes) + MenuIF::facade::Text(kEllipsis);
  if (MenuIF::SoundTheaterGetEntryValue2(entry, 12) != 0) out += MenuIF::facade::Text(kTrackClose);
  return out;
}

// ---- the playlist ---------------------------------------------------------------

int32_t TheaterPlaylist::GetValue() const { return count; }

bool TheaterPlaylist::StepTitle(int32_t delta, bool wrap) {
  if (count <= 0 || delta == 0) return false;
  const int32_t n = MenuIF::SoundTheaterGetCount(1);
  if (n <= 0) return false;
  // Summed in 64 bits so that a large delta cannot overflow. Wrapping goes to the far end and is
  // no modulo: with four titles, 3 + 2 lands on 0, not on 1.
  int64_t next = int64_t(title) + delta;
  if (next < 0)
    next = wrap ? n - 1 : 0;
  else if (next >= n)
    next = wrap ? 0 : n - 1;
  return Reset(int32_t(next));
}

bool TheaterPlaylist::SetEntry(int32_t value) {
  if (count <= 0 || value < 0) return false;
  // `value` is an entry of the theater's list, not an index into `entries`; its field 3 names the
  // title. A title out of range is refused before Reset, which leaves the current playlist alone.
  const int32_t t = MenuIF::SoundTheaterGetEntryValue(value, 3);
  if (t < 0 || t >= MenuIF::SoundTheaterGetCount(1)) return false;
  return Reset(t);
}

// An exact match wins at once, otherwise the largest track id below the wanted one, otherwise
// index 0. The rows need no order. With tracks 10, 20 and 30, 25 gives index 1 and 5 gives 0.
int32_t TheaterPlaylist::FindNearest(int32_t trackId) const {
  if (trackId < 0) return 0;
  // `count` is a plain field, so it is held to the array's bounds before the loop.
  const int32_t n = count < 0 ? 0 : count > kMaxEntries ? kMaxEntries : count;
  int32_t best = -1;
  for (int32_t i = 0; i < n; ++i) {
    if (entries[i].track == trackId) return i;
    if (entries[i].track < trackId && (best < 0 || entries[i].track > entries[best].track)) best = i;
  }
  return best < 0 ? 0 : best;
}

std::string TheaterPlaylist::GetTitleText() const {
  if (count <= 0) return MenuIF::facade::Text(kEmptyPlaylistTitle);
  return MenuIF::SoundTheaterGetTitleText(title, 2);
}

int32_t TheaterPlaylist::GetEntryId(int32_t index) const {
  return count > 0 && index >= 0 && index < count && index < kMaxEntries ? entries[index].track : -1;
}

const char* TheaterPlaylist::GetEntryText(int32_t index) const {
  if (count <= 0 || index < 0 || index >= count || index >= kMaxEntries) return nullptr;
  const char* name = entries[index].name;
  // A name without a terminator inside its array yields null, so a reader cannot run past it. A
  // returned pointer refers to the playlist's own storage and changes with it.
  return std::memchr(name, 0, sizeof entries[index].name) ? name : nullptr;
}
