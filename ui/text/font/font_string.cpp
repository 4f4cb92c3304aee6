// The text object's layout, measuring and alignment.
#include "ui/text/font/font_string.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "engine/sysflag.h"
#include "ui/text/text_hooks.h"
#include "ui/text/text_prompts.h"
#include "ui/text/text_slots.h"

namespace {

// Indexed by the number in a 0x03 tag. Layout takes the colour bits and keeps the current alpha;
// for 0 it then restores the saved colours, so entry 0 does not show.
constexpr uint32_t kColorTable[10] = {0x00000000u, 0xFF404040u, 0xFFFFFFFFu, 0xFF000000u, 0xFFBE2828u,
                                      0xFF0A6428u, 0xFF0A6E82u, 0xFFD2AA0Au, 0xFF808080u, 0xFFB4F0D7u};
constexpr float kDefaultGlyph = 60.0f;
// New line and page equal their control bytes, 0x0A and 0x0C. The end marker comes from SetText
// alone: a byte 16 in the text makes no item.
constexpr int32_t kMarkerNewLine = 10;
constexpr int32_t kMarkerPage = 12;
constexpr int32_t kMarkerEnd = 16;

// A missing field or one without a number gives 0. Large values stop at the int32 limits:
// "99999999999" becomes INT32_MAX.
int32_t ArgInt(const std::vector<std::string>& fields, size_t i) {
  if (i >= fields.size()) return 0;
  errno = 0;
  const long long value = std::strtoll(fields[i].c_str(), nullptr, 10);
  return int32_t(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

float ArgFloat(const std::vector<std::string>& fields, size_t i) {
  if (i >= fields.size()) return 0;
  const float value = std::strtof(fields[i].c_str(), nullptr);
  // NaN is the one value unequal to itself; strtof accepts "nan", which would otherwise spread
  // through the whole placement.
  return value == value ? value : 0.0f;
}

bool IsMarker(const CFontSpr& s, int32_t code) { return s.kind == kSprMarker && int32_t(s.code) == code; }

}  // namespace

CFontString::CFontString() { MtxIdentity(&parent); }
CFontString::~CFontString() = default;

uint32_t CFontString::DecodeChar(const char* text, size_t size, size_t* length) {
  const ui::text::DecodedChar d = ui::text::DecodeUtf8Char(std::string_view(text, size));
  if (length != nullptr) *length = d.length;
  return d.code;
}

// A rough guess from the control bytes, starting at 1 for the end marker. Tag arguments count as
// characters: 0x06 followed by "(RBD)" gives 1 + 4 + 5 = 10. SetText takes the real count where
// that is larger.
int32_t CFontString::EstimateItemCount(const char* text) {
  int32_t count = 1;
  if (text == nullptr) return count;
  const size_t size = std::strlen(text);
  for (size_t i = 0; i < size;) {
    const uint8_t byte = uint8_t(text[i]);
    if (byte >= 0x20) {
      size_t length = 1;
      DecodeChar(text + i, size - i, &length);
      i += length;
      ++count;
      continue;
    }
    count += byte == 0x0B ? 128 : byte == 0x04 ? 32 : byte == 0x06 ? 4 : 1;
    ++i;
  }
  return count;
}

// `pos` is the control byte. For 0x01 followed by "(30,40)" the ')' is 7 bytes on, so the result
// is 7 and the caller steps 1 + 7 bytes to get past it. Without a ')' the result is 0 with no
// fields. Empty fields are dropped, so "(,5)" has "5" as its first field.
size_t CFontString::ParseTagArgs(const std::string& text, size_t pos) {
  args_.fill('\0');
  fields_.clear();
  const size_t close = text.find(')', pos + 1);
  if (close == std::string::npos) return 0;
  const size_t span = close - pos;
  // Leaves room for the closing zero. The full span is still returned, so arguments too long for
  // the buffer are skipped whole in the text.
  const size_t copied = std::min<size_t>(span, args_.size() - 1);
  std::memcpy(args_.data(), text.data() + pos + 1, copied);
  std::string field;
  for (size_t i = 0; i < copied; ++i) {
    const char c = args_[i];
    if (c == '(' || c == ',' || c == ')') {
      if (!field.empty()) fields_.push_back(field);
      field.clear();
    } else {
      field.push_back(c);
    }
  }
  if (!field.empty()) fields_.push_back(field);
  return span;
}

const std::string& CFontString::GetExtraString(int32_t i) const {
  // Static, because the function returns a reference that must outlive the call.
  static const std::string kEmpty;
  if (i < 0 || size_t(i) >= extraStrings_.size()) return kEmpty;
  return extraStrings_[size_t(i)];
}

// Finds the widest icon group that directly follows a new line. Layout gives every prompt group
// that width, so the text after the icons lines up from line to line.
void CFontString::MeasurePromptGroups() {
  for (size_t i = 0; i + 1 < text_.size(); ++i) {
    if (text_[i] != '\x0A' || text_[i + 1] != '\x06') continue;
    ParseTagArgs(text_, i + 1);
    if (fields_.empty()) continue;
    float group = 0;
    for (const std::string& tag : ExpandPromptTag(fields_[0])) {
      const PromptGlyph glyph = GetPromptGlyph(tag, 0, promptContext);
      group += charSpacing + (glyph.height != 0 ? glyphWidth * glyph.width / glyph.height : 0.0f);
    }
    widestIconGroup = std::max(widestIconGroup, group);
  }
}

// Lays the text out from layoutStart_. With `items` null nothing is written
// and no setting changes: the pass only counts the items the text makes.
int32_t CFontString::Layout(CFontSpr* items, int32_t capacity) {
  // Both passes must count alike, so each ++h stands outside the checks for a writable item. The
  // pen stays unreliable in the counting pass, which is harmless as no placement is kept.
  const bool write = items != nullptr;
  int32_t h = 0;
  float penX = 0, lineTop = 0, lineHeight = 0;
  float gw = glyphWidth, gh = glyphHeight;
  int32_t wait = revealWait;
  std::array<uint32_t, 4> colorsNow = colors;
  // Null in the counting pass and past the capacity, so callers test the item and still count it.
  auto at = [&](int32_t index) -> CFontSpr* { return write && index < capacity ? &items[index] : nullptr; };
  auto marker = [&](int32_t markerCode) {
    if (CFontSpr* s = at(h)) {
      s->InitGlyph(uint32_t(markerCode), penX, lineTop + band_, 0, 0, colorsNow, false, fadeIn);
      s->kind = kSprMarker;
      s->code = uint32_t(markerCode);
    }
    return h++;
  };
  auto character = [&](uint32_t charCode) {
    if (CFontSpr* s = at(h)) {
      s->InitGlyph(charCode, penX, lineTop + band_, gw, gh, colorsNow, layoutProportional_, fadeIn);
      s->kind = kSprChar;
      s->wait = wait;
      penX += charSpacing + s->width;
      lineHeight = std::max(lineHeight, s->height);
    }
    ++h;
  };
  // Lays out text from a slot or a name tag. Control bytes in such a run are not interpreted; they
  // become character items like the rest.
  auto characters = [&](const std::string& run) {
    for (size_t k = 0; k < run.size();) {
      size_t length = 1;
      const uint32_t c = DecodeChar(run.data() + k, run.size() - k, &length);
      character(c);
      k += length;
    }
  };

  const size_t size = text_.size();
  for (size_t i = layoutStart_; i < size && text_[i] != '\0';) {
    const uint8_t byte = uint8_t(text_[i]);
    if (byte >= 0x20) {
      size_t length = 1;
      character(DecodeChar(text_.data() + i, size - i, &length));
      i += length;
      continue;
    }
    switch (byte) {
      case 0x01:
      case 0x02:
      case 0x03:
      case 0x05:
      case 0x0B:
      case 0x09:
      case 0x06:
      case 0x0D: {
        const size_t span = ParseTagArgs(text_, i);
        // 0x09 makes no item, so -1 stands for its missing marker.
        const int32_t index = byte == 0x09 ? -1 : marker(byte);
        CFontSpr* m = index >= 0 ? at(index) : nullptr;
        if (byte == 0x01) {
          const float w = ArgFloat(fields_, 0), hh = ArgFloat(fields_, 1);
          // Both sizes 0 or missing bring back 60 x 60; if just one is given, the other is taken
          // as 0.
          gw = (w != 0 || hh != 0) ? w : kDefaultGlyph;
          gh = (w != 0 || hh != 0) ? hh : kDefaultGlyph;
        } else if (byte == 0x02) {
          wait = ArgInt(fields_, 0);
        } else if (byte == 0x03) {
          const int32_t n = ArgInt(fields_, 0);
          if (n >= 0 && n <= 9) {
            for (uint32_t& c : colorsNow) c = (c & 0xFF000000u) | (kColorTable[n] & 0x00FFFFFFu);
            // Restores the colours held when SetText began, alpha included.
            if (n == 0) colorsNow = savedColors_;
          }
        } else if (byte == 0x05) {
          // This wait belongs to the marker alone, while 0x02 sets the one for the items that
          // follow.
          if (m != nullptr) m->wait = ArgInt(fields_, 0);
        } else if (byte == 0x0B) {
          const int32_t n = ArgInt(fields_, 0);
          if (n >= 0 && n < ui::text::kTextSlotCount) characters(CopyTextSlot(n));
        } else if (byte == 0x09) {
          if (write && span > 0) {
            // Uses the raw arguments and not the fields, so commas and empty parts survive:
            // "(a,b)" is stored as "a,b". A cut argument has no ')', hence the separate checks.
            std::string extra(args_.data());
            if (!extra.empty() && extra.front() == '(') extra.erase(0, 1);
            if (!extra.empty() && extra.back() == ')') extra.pop_back();
            extraStrings_.push_back(std::move(extra));
          }
        } else if (byte == 0x06) {
          const std::string tag = fields_.empty() ? std::string() : fields_[0];
          const float before = penX;
          for (const std::string& t : ExpandPromptTag(tag)) {
            if (CFontSpr* s = at(h)) {
              std::array<uint32_t, 4> white;
              // White with the current alpha: the icon keeps its own colours but shares the text's
              // transparency.
              for (size_t k = 0; k < 4; ++k) white[k] = (colorsNow[k] & 0xFF000000u) | 0x00FFFFFFu;
              s->InitIcon(t.c_str(), penX, lineTop + band_, gw, gh, white, iconVerticalAlign, fadeIn, keepIconSize,
                          promptContext);
              s->kind = kSprIcon;
              s->wait = wait;
              if (iconWidthByScale && scaleX != 0) {
                // Cancels a later multiplication by scaleX: width 50 at scale 0.5 becomes 100.
                // InitIcon has already committed the quad, so its width must be changed as well.
                s->width /= scaleX;
                s->quad.width = s->width;
              }
              penX += charSpacing + s->width;
            }
            ++h;
          }
          if (promptLayout && widestIconGroup > 0) penX = before + widestIconGroup;
        } else if (byte == 0x0D) {
          // The number of items before the marker that the reading annotates, limited so that it
          // cannot reach past the first item.
          const int32_t n = std::clamp(ArgInt(fields_, 0), 0, index);
          std::string reading = fields_.size() > 1 ? fields_[1] : std::string();
          reading.erase(std::remove(reading.begin(), reading.end(), ' '), reading.end());
          const float r = rubySize_, s = charSpacing;
          float g = 0;
          if (write) {
            for (int32_t k = index - n; k < index; ++k) g += s + (k < capacity ? items[k].width : 0.0f);
          }
          // Each width came with one spacing; taking one off leaves the span from the first item's
          // left edge to the last one's right. Two 60-unit characters with spacing 2 give 124 - 2
          // = 122, and with the pen at 124 x0 is 0.
          g -= s;
          const float x0 = penX - s - g;
          // Counted in bytes, like `o`, so the fraction below runs along the reading's bytes. An
          // empty reading gives 0, but then the loop and its division do not run.
          const float d = float(reading.size());
          for (size_t o = 0; o < reading.size();) {
            size_t length = 1;
            const uint32_t c = DecodeChar(reading.data() + o, reading.size() - o, &length);
            if (CFontSpr* spr = at(h)) {
              // For that 122-unit span, size 12 and two three-byte characters, o is 0 and 3: the
              // fractions 1/6 and 4/6 put them at about 13.8 and 75.6.
              const float x = x0 - r / 16 + (g + r / 8) * float(o + 1) / d - r / 2;
              // Placed at the line's top, while the characters start `band_` lower; that gap is
              // the reading's room.
              spr->InitGlyph(c, x, lineTop, r, r, colorsNow, layoutProportional_, fadeIn);
              spr->kind = kSprRuby;
              spr->rubyBase = index - n;
            }
            ++h;
            o += length;
          }
          if (write) hasRuby = true;
        }
        i += 1 + span;
        break;
      }
      case 0x04: {
        const size_t span = ParseTagArgs(text_, i);
        marker(byte);
        std::string name;
        // An expanded name replaces the tag and its arguments. Otherwise just the control byte is
        // skipped, and the arguments are laid out as ordinary text.
        if (!fields_.empty() && ui::text::ExpandNameTag(fields_[0].c_str(), &name)) {
          characters(name);
          i += 1 + span;
        } else {
          i += 1;
        }
        break;
      }
      case 0x0A:
        if (CFontSpr* s = at(h)) {
          s->InitGlyph(kMarkerNewLine, 0, scrollMode ? lineTop + band_ : 0, 0, 0, colorsNow, false, fadeIn);
          s->kind = kSprMarker;
          // MeasurePage adds up these heights: spacing 4, glyph height 60 and band 12 make 76 for
          // the line.
          s->height = lineSpacing + gh + band_;
          s->quad.height = s->height;
        }
        ++h;
        penX = 0;
        lineTop += lineSpacing + lineHeight + band_;
        // Starts from the glyph height and not 0, so a second new line in a row still moves down a
        // full line.
        lineHeight = gh;
        ++i;
        break;
      case 0x0C:
        lineHeight = gh;
        // Made before the pen returns to the origin, so it records where the page ended. The next
        // page is laid out from the top again.
        marker(kMarkerPage);
        penX = 0;
        lineTop = 0;
        ++i;
        break;
      default: ++i; break;
    }
  }
  // Stored in the writing pass only: the counting pass has to leave the settings alone, or the
  // second pass would start from the values that end the text.
  if (write) {
    glyphWidth = gw;
    glyphHeight = gh;
    revealWait = wait;
    colors = colorsNow;
  }
  return h;
}

void CFontString::SetText(const char* text) {
  if (text == nullptr) return;
  layoutProportional_ = proportional;
  text_ = text;
  firstVisible = 0;
  revealIndex = 0;
  // Taken before Layout, which replaces `colors` with whatever the last tag set.
  savedColors_ = colors;
  waitTarget = 0;
  waitCounter = 0;
  advanceRequest = 0;
  pageNumber = 0;
  extraStrings_.clear();
  extraStrings_.reserve(32);
  band_ = rubyBand ? 12.0f : 0.0f;
  rubySize_ = rubyBand ? 12.0f : 0.0f;
  hasRuby = false;

  layoutStart_ = 0;
  if (text_.size() >= 2 && text_[0] == '\x07' && text_[1] == ' ') {
    promptLayout = true;
    // Must precede Layout, which reads the group width found here.
    MeasurePromptGroups();
    layoutStart_ = 2;
  }
  // The counting pass tells how many items the tags really expand to, and 1 is added for the end
  // marker, so index `h` below is within the capacity.
  const int32_t counted = Layout(nullptr, 0) + 1;
  itemCapacity_ = std::max(EstimateItemCount(text), counted);
  // Every member has its initializer: the items need no zeroing first. A
  // text that fits the items of an earlier one reuses them, so that texts
  // set again every frame allocate nothing.
  if (itemCapacity_ > itemsAllocated_) {
    items_ = std::make_unique_for_overwrite<CFontSpr[]>(size_t(itemCapacity_));
    itemsAllocated_ = itemCapacity_;
  }
  const int32_t h = Layout(items_.get(), itemCapacity_);
  CFontSpr& end = items_[size_t(h)];
  end.kind = kSprMarker;
  end.code = kMarkerEnd;
  itemCount_ = h + 1;
  // Entry i holds the new lines and pages among the items before i, so the last entry, at
  // itemCount_, holds the totals.
  markersBefore_.assign(size_t(itemCount_) + 1, {});
  for (int32_t i = 0; i < itemCount_; ++i) {
    MarkersBefore next = markersBefore_[size_t(i)];
    next.lines += IsMarker(items_[size_t(i)], kMarkerNewLine) ? 1 : 0;
    next.pages += IsMarker(items_[size_t(i)], kMarkerPage) ? 1 : 0;
    markersBefore_[size_t(i) + 1] = next;
  }
  // These describe the previous items and are dropped with them, as is the remembered size.
  settledBegin_ = settledEnd_ = -1;
  sizeKnown_ = false;

  if (scrollMode) {
    lastWindowStart = 0;
    int32_t lines = 0;
    // Walks back over linesPerWindow new lines. For A, new line, B, new line, C and a window of 2,
    // the second one met is item 1, so the last window starts at B, item 2. With fewer lines it
    // stays 0.
    for (int32_t i = itemCount_ - 1; i >= 0 && linesPerWindow > 0; --i) {
      if (IsMarker(items_[size_t(i)], kMarkerNewLine) && ++lines == linesPerWindow) {
        lastWindowStart = i + 1;
        break;
      }
    }
    visibleEnd = WindowLength(0);
  } else {
    visibleEnd = itemCount_;
  }
  // The first page's size has to be set before ApplyAlign, which derives the anchor offset from
  // it.
  const Size page = MeasurePage(0);
  pageWidth = page.width;
  pageHeight = page.height;
  ApplyAlign();
  AlignLines(4);
}

// Before the first text there are no items and ApplyAlign returns early; the position then takes
// effect in SetText.
void CFontString::SetPosition(float x, float y, float z) {
  posX = x;
  posY = y;
  posZ = z;
  ApplyAlign();
}

void CFontString::SetScale(float x, float y, float z) {
  scaleX = x;
  scaleY = y;
  scaleZ = z;
  ApplyAlign();
}

bool CFontString::IsTerminator(int32_t i) const {
  const CFontSpr& s = items_[size_t(i)];
  return IsMarker(s, kMarkerNewLine) || IsMarker(s, kMarkerPage) || IsMarker(s, kMarkerEnd);
}

// Measures from `start` to the next page or end marker. Every item adds its spacing, so the last
// one is taken off again: two 60-unit characters with spacing 2 give 124 - 2 = 122. Ruby items add
// nothing, their room being in the band.
CFontString::Size CFontString::MeasurePage(int32_t start) const {
  float lineX = 0, lineH = 0, widest = 0, height = 0;
  const int32_t end = RangeEnd();
  if (start < 0 || start >= end) return {};
  for (int32_t i = start; i < end; ++i) {
    const CFontSpr& s = items_[size_t(i)];
    if (IsMarker(s, kMarkerNewLine)) {
      lineX = 0;
      lineH = 0;
      height += s.height;
    } else if (IsMarker(s, kMarkerPage) || IsMarker(s, kMarkerEnd)) {
      return {widest - charSpacing, height + lineH + band_};
    } else if (s.kind == kSprChar) {
      lineX += charSpacing + s.width;
      lineH = std::max(lineH, s.height);
      widest = std::max(widest, lineX);
    } else if (s.kind == kSprIcon) {
      // The first icon of a line sets the width to the common group width, and further icons of
      // that group leave it there, matching the pen in Layout.
      if (promptLayout && widestIconGroup != 0 && (lineX == 0 || lineX == widestIconGroup)) {
        lineX = widestIconGroup;
      } else {
        lineX += charSpacing + s.width;
      }
      lineH = std::max(lineH, kDefaultGlyph);
      widest = std::max(widest, lineX);
    }
  }
  return {widest, height};
}

float CFontString::LineWidthFrom(int32_t start) const {
  float sum = 0;
  const int32_t end = RangeEnd();
  for (int32_t i = std::max(start, 0); i < end; ++i) {
    if (IsTerminator(i)) return sum - charSpacing;
    const CFontSpr& s = items_[size_t(i)];
    if (s.kind == kSprChar || s.kind == kSprIcon) sum += charSpacing + s.width;
  }
  return sum;
}

// An icon counts with the current glyph height and not its own, as it does in AlignLines.
float CFontString::LineHeightFrom(int32_t start) const {
  float height = 0;
  for (int32_t i = std::max(start, 0); i < itemCount_; ++i) {
    const CFontSpr& s = items_[size_t(i)];
    if (IsMarker(s, kMarkerNewLine) || IsMarker(s, kMarkerPage)) break;
    if (s.kind == kSprChar) height = std::max(height, s.height);
    if (s.kind == kSprIcon) height = std::max(height, glyphHeight);
  }
  return height;
}

CFontString::Size CFontString::GetSize() const {
  // Reused while the key built from the current settings is unchanged; SetText drops it when the
  // items change.
  if (sizeKnown_ && sizeKey_ == CurrentSizeKey()) return size_;
  Size size = MeasurePage(0);
  // The pages are shown one at a time, so the result is the largest width and the largest height,
  // possibly from different pages.
  for (int32_t i = 0; i < itemCount_; ++i) {
    if (!IsMarker(items_[size_t(i)], kMarkerPage)) continue;
    const Size page = MeasurePage(i + 1);
    size.width = std::max(size.width, page.width);
    size.height = std::max(size.height, page.height);
  }
  sizeKnown_ = true;
  sizeKey_ = CurrentSizeKey();
  size_ = size;
  return size;
}

int32_t CFontString::GetNewLineCount() const {
  return markersBefore_.empty() ? 0 : markersBefore_[size_t(itemCount_)].lines;
}

// Returns an item index, not a count from `start`. With 60-unit characters, no spacing and width
// 100, the second one brings the sum to 120, so the result from item 0 is 1; with width 120 both
// fit and it is 2.
int32_t CFontString::CountFittingChars(int32_t start, float width) const {
  float sum = 0;
  int32_t i = std::max(start, 0);
  bool over = false;
  for (; i < itemCount_; ++i) {
    if (IsTerminator(i)) {
      sum -= charSpacing;
      break;
    }
    const CFontSpr& s = items_[size_t(i)];
    if (s.kind != kSprChar && s.kind != kSprIcon) continue;
    if (sum >= width) break;
    sum += charSpacing + s.width;
    over = sum > width;
  }
  return over && i > 0 ? i - 1 : i;
}

// Sets one axis per call and keeps the other, so a vertical and a horizontal type can be combined.
// `e` and `d` are the current line's width and height and `c` the page's width.
bool CFontString::AlignLines(int32_t type) {
  alignType = type;
  if (itemCount_ == 0) return false;
  settledBegin_ = settledEnd_ = -1;
  float e = LineWidthFrom(0), d = LineHeightFrom(0), c = MeasurePage(0).width;
  // In this mode a type above 7 is itself the width to align in: 300 sets the lines flush right
  // within 300 units.
  if (gMiniGameMode == 2 && type > 7) {
    c = float(type);
    type = 2;
  }
  for (int32_t i = 0; i < itemCount_; ++i) {
    CFontSpr& s = items_[size_t(i)];
    // A new page changes the page width too, while a new line changes just the line's values.
    if (IsMarker(s, kMarkerPage)) {
      e = LineWidthFrom(i + 1);
      d = LineHeightFrom(i + 1);
      c = MeasurePage(i + 1).width;
      continue;
    }
    if (IsMarker(s, kMarkerNewLine)) {
      e = LineWidthFrom(i + 1);
      d = LineHeightFrom(i + 1);
      continue;
    }
    float h = 0;
    if (s.kind == kSprChar) {
      h = s.height;
    } else if (s.kind == kSprRuby) {
      // A reading takes the height of its first annotated item so that it moves along with it.
      // With its own 12 in a 60-unit line, type 4 would push it down by 48, onto the text.
      h = s.rubyBase >= 0 && s.rubyBase < itemCount_ ? items_[size_t(s.rubyBase)].height : 0;
    } else if (s.kind == kSprIcon) {
      h = glyphHeight;
    } else {
      continue;
    }
    switch (type) {
      case 1: s.alignX = 0; break;
      // With a page 300 wide and a line of 100, type 2 moves the line by 200 and type 5 by 100.
      case 2: s.alignX = c - e; break;
      case 3: s.alignY = 0; break;
      case 4: s.alignY = d - h; break;
      case 5: s.alignX = (c - e) / 2; break;
      case 6: s.alignY = (d - h) / 2; break;
      default: break;
    }
  }
  return ApplyAlign();
}

bool CFontString::ApplyAlign() {
  if (itemCount_ == 0) return false;
  const float w = pageWidth * scaleX, h = pageHeight * scaleY;
  static constexpr float kAnchor[9][2] = {{0, 0},      {-0.5f, 0}, {-1, 0},     {0, -0.5f}, {-0.5f, -0.5f},
                                          {-1, -0.5f}, {0, -1},    {-0.5f, -1}, {-1, -1}};
  // Modes 1 to 9 run left to right, then top to bottom. Mode 5 with a page of 200 x 100 at scale 1
  // puts the origin 100 left of and 50 above the position. Other modes leave the origin unchanged.
  if (anchorMode >= 1 && anchorMode <= 9) {
    originX = posX + kAnchor[anchorMode - 1][0] * w;
    originY = posY + kAnchor[anchorMode - 1][1] * h;
    originZ = posZ;
  }
  // Holding stops the reveal step but not the origin update above, so a held text can still be
  // moved.
  if (hold) return false;
  return RevealStep();
}
