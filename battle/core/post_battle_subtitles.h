// The words of the voice lines spoken during the victory sequence, one line
// per spoken line at the bottom left, fading in and pushing older lines
// up. The list keeps the layout's line count (two), one more right after a
// line that was split in two. A line's text is found by its voice cue
// label in the post-battle subtitle table.
#pragma once
#include <cstddef>
#include <cstdint>
#include <list>
#include <string>

namespace BTL {

struct SubtitleLayout {
  float nameX, bottomY, textX, step, continuationStep;
  int32_t lines;
  float glyphW, glyphH, iconColumn, iconSize;
  int32_t iconOffset;
};
// The layout of a text language (language 1's for one without its own).
const SubtitleLayout& GetSubtitleLayout(int32_t language);

struct SubtitleLine {
  std::string name;
  std::string text;
  int32_t alpha = 0;
  int32_t speaker = -1;  // -1: the continuation of a split line
};

// Each line as the frame draws it (null: nothing drawn).
using SubtitleDrawSink = void (*)(const SubtitleLine& line, float x, float y, const SubtitleLayout& layout, bool icons);
void SetSubtitleDrawSink(SubtitleDrawSink sink);

class CPostBattleSubtitles {
 public:
  static constexpr size_t kLineBytes = 40;
  explicit CPostBattleSubtitles(int32_t language = 0) : language_(language) {}
  // The line of a cue label (upper-cased for the look-up; no row: an
  // empty text) under the speaker's name.
  void AddSubtitle(const char* name, int32_t speaker, const char* cue);
  // A line of a known text (split at a newline, or at a space past 40
  // bytes), then the oldest line dropped when over the layout's count, and
  // never more than one line over it kept.
  void AddLine(const std::string& name, const std::string& text, int32_t speaker);
  // One frame: each line 18 more alpha (at most 255) and drawn upwards from
  // the bottom line; nothing while `shown` is false.
  void Update(bool shown);
  void Clear() { lines_.clear(); }
  // Newest first.
  const std::list<SubtitleLine>& Lines() const { return lines_; }
  bool Icons() const { return icons_; }

 private:
  int32_t language_;
  bool icons_ = true;
  std::list<SubtitleLine> lines_;
};

}  // namespace BTL
