// The text object's reveal, paging, scrolling and drawing.
#include <algorithm>
#include <cmath>

#include "gfx/device/front/sys_primitive.h"
#include "ui/text/font/font_manager.h"
#include "ui/text/font/font_string.h"

namespace {
constexpr int32_t kMarkerNewLine = 10;
constexpr int32_t kMarkerPause = 5;
constexpr int32_t kMarkerPage = 12;
constexpr int32_t kMarkerEnd = 16;
constexpr int32_t kBusyRestSteps = 10;

bool IsMarker(const CFontSpr& s, int32_t code) { return s.kind == kSprMarker && int32_t(s.code) == code; }

// The product is truncated, so 255 at alpha 0.5 gives 127. A negative product becomes 0 before the
// conversion to unsigned, and an alpha above 1 is capped at 255 to fit the callers' shift by 24.
uint32_t ScaledAlpha(uint32_t color, float alpha) {
  const float a = float(color >> 24) * alpha;
  return std::min<uint32_t>(255u, a > 0 ? uint32_t(a) : 0u);
}
}  // namespace

bool CFontString::RevealStep() {
  // Everything revealed, or the reveal parked on the end or a page break
  // with no advance asked for, and every item shown settled: the step only
  // notes that the reveal stopped and counts the frames since (what the
  // walk below would do).
  bool parked = false;
  if (revealIndex < RangeEnd()) {
    // A running wait or a pending advance still changes state, even on a page marker, so both need
    // the walk.
    if (waitCounter != 0 || advanceRequest != 0) return RevealWalk();
    const CFontSpr& item = items_[size_t(revealIndex)];
    if (!IsMarker(item, kMarkerEnd) && !IsMarker(item, kMarkerPage)) return RevealWalk();
    parked = true;
  }
  if (settledBegin_ != std::max(firstVisible, 0) || settledEnd_ < std::min(revealIndex, itemCount_))
    return RevealWalk();
  if (parked) revealing = false;
  NoteRevealing();
  return false;
}

void CFontString::NoteRevealing() {
  if (revealing) {
    busy = true;
    stepsSinceStop = 0;
  } else {
    // The counter is tested before it is raised: ten calls after the last revealing one still set
    // busy, the eleventh clears it.
    busy = stepsSinceStop < kBusyRestSteps;
    ++stepsSinceStop;
  }
}

// Reveals items until one has to wait or an end or page marker stops the loop, then steps the
// fades. It returns true only when an advance request meets the end marker, and that return skips
// the busy count and the fades.
[[gnu::noinline]] bool CFontString::RevealWalk() {
  bool atEnd = false, atPageBreak = false, completing = false;
  while (revealIndex < RangeEnd()) {
    const CFontSpr& item = items_[size_t(revealIndex)];
    bool revealNow = false;
    if (waitCounter == 0) {
      if (IsMarker(item, kMarkerEnd)) {
        atEnd = true;
      } else if (IsMarker(item, kMarkerPage)) {
        atPageBreak = true;
      } else if (!IsMarker(item, kMarkerPause) && (item.kind == kSprMarker || item.kind == kSprRuby)) {
        // Ruby and the other markers take no time and leave the wait state alone; a pause marker
        // goes through the wait below as a glyph does.
        revealNow = true;
      }
    }
    if (!revealNow) {
      if (advanceRequest != 0) {
        advanceRequest = 0;
        if (atEnd) return true;
        if (atPageBreak) {
          firstVisible = revealIndex;
          const Size page = MeasurePage(revealIndex + 1);
          pageWidth = page.width;
          pageHeight = page.height;
          ++pageNumber;
          atPageBreak = false;
        } else {
          // Completing skips the waits for the rest of this call. The request is already cleared,
          // so the next end or page marker still stops the loop.
          completing = true;
        }
      } else if (atEnd || atPageBreak) {
        revealing = false;
        break;
      }
      revealing = true;
      if (waitCounter < waitTarget && !completing) {
        ++waitCounter;
        break;
      }
      // An item's wait delays what follows it. With wait 2, this step counts 1 at the next glyph,
      // the following step counts 2, and the one after reveals it; with wait 0 the next glyph
      // appears in this same step.
      waitTarget = item.wait;
      waitCounter = 0;
    }
    ++revealIndex;
  }
  NoteRevealing();
  // Items already faded in at their place are left as they are; the
  // settled run grows while the items after it reach full fade.
  const int32_t first = std::max(firstVisible, 0), last = std::min(revealIndex, itemCount_);
  if (settledBegin_ != first) settledBegin_ = settledEnd_ = first;
  for (int32_t i = settledEnd_; i < last; ++i) {
    CFontSpr& item = items_[size_t(i)];
    item.Step();
    // The run grows without gaps: if item 4 is fully faded in but item 3 is not, 4 is stepped
    // again until 3 is done.
    if (i == settledEnd_ && item.fade >= 1.0f) ++settledEnd_;
  }
  return false;
}

bool CFontString::RequestAdvance(uint8_t flag) {
  // The request is only stored here for a later reveal step to consume; the result is ApplyAlign's
  // and does not tell whether the text advanced.
  advanceRequest = flag;
  return ApplyAlign();
}

bool CFontString::NextPage() {
  bool moved = false;
  const int32_t end = RangeEnd();
  for (int32_t i = std::max(firstVisible, 0); i < end; ++i) {
    if (!IsMarker(items_[size_t(i)], kMarkerPage)) continue;
    ++pageNumber;
    moved = true;
    if (i + 1 < itemCount_) {
      firstVisible = i + 1;
      revealIndex = i + 1;
    }
    break;
  }
  const Size page = MeasurePage(firstVisible);
  pageWidth = page.width;
  pageHeight = page.height;
  ApplyAlign();
  return moved;
}

bool CFontString::PrevPage() {
  bool moved = false;
  int32_t start = 0;
  // The first break found going back ends the previous page, the second ends the page before that.
  // With breaks at 5 and 11 and item 12 first visible, 11 is passed, 5 is found and the page
  // starts at 6; without a second break it starts at 0.
  for (int32_t i = std::min(firstVisible, itemCount_ - 1); i >= 0; --i) {
    if (!IsMarker(items_[size_t(i)], kMarkerPage)) continue;
    if (!moved) {
      --pageNumber;
      moved = true;
      continue;
    }
    start = i + 1;
    break;
  }
  if (moved) {
    firstVisible = start;
    revealIndex = start;
  }
  const Size page = MeasurePage(firstVisible);
  pageWidth = page.width;
  pageHeight = page.height;
  ApplyAlign();
  return moved;
}

int32_t CFontString::GetPageCount() const {
  if (markersBefore_.empty()) return 1;
  return 1 + markersBefore_[size_t(MarkerIndex(RangeEnd()))].pages;
}

void CFontString::GoToPage(int32_t n) {
  if (n < 0 || n >= GetPageCount()) return;
  // Pages count from 0. A call that finds no break returns false and ends the loop.
  while (pageNumber < n && NextPage()) {
  }
  while (pageNumber > n && PrevPage()) {
  }
}

int32_t CFontString::GetRevealedLineCount() const {
  const int32_t first = MarkerIndex(firstVisible), last = MarkerIndex(revealIndex);
  if (markersBefore_.empty() || first >= last) return 0;
  return markersBefore_[size_t(last)].lines - markersBefore_[size_t(first)].lines;
}

// Returns a number of items, not an index, the closing new-line included. With new-lines at 3, 7
// and 12 and two lines per window, start 0 gives 8 and start 4 gives 9. When too few lines are
// left, or linesPerWindow is 0, all the remaining items count.
int32_t CFontString::WindowLength(int32_t start) const {
  int32_t lines = 0;
  for (int32_t i = start; i < itemCount_; ++i) {
    if (IsMarker(items_[size_t(i)], kMarkerNewLine) && ++lines == linesPerWindow) return i - start + 1;
  }
  return itemCount_ - start;
}

bool CFontString::ScrollLinesDown(int32_t n) {
  if (!scrollMode || itemCount_ == 0) return false;
  int32_t start = firstVisible;
  for (int32_t k = 0; k < n && start < lastWindowStart; ++k) {
    int32_t i = start;
    while (i < itemCount_ && !IsMarker(items_[size_t(i)], kMarkerNewLine)) ++i;
    start = std::min(i + 1, lastWindowStart);
  }
  if (start == firstVisible) return false;
  firstVisible = start;
  // Items scrolled past count as revealed, so the reveal index does not fall behind the window.
  revealIndex = std::max(revealIndex, start);
  visibleEnd = WindowLength(start);
  ApplyAlign();
  return true;
}

bool CFontString::ScrollLinesUp(int32_t n) {
  if (!scrollMode || itemCount_ == 0) return false;
  int32_t start = firstVisible;
  for (int32_t k = 0; k < n && start > 0; ++k) {
    int32_t i = start - 2;  // start - 1 is the new-line ending the line above
    while (i >= 0 && !IsMarker(items_[size_t(i)], kMarkerNewLine)) --i;
    // With new-lines at 3 and 7, start 8 searches from 6 back to 3 and gives 4; the next line up
    // finds none and gives 0.
    start = i + 1;
  }
  if (start == firstVisible) return false;
  firstVisible = start;
  visibleEnd = WindowLength(start);
  ApplyAlign();
  return true;
}

// Factors on the left act first: the scroll shift, the turn about the page's centre, the scale,
// the move to the origin, then the parent. The centre is in unscaled units because scaling comes
// after the turn.
Matrix4 CFontString::BlockMatrix(float dx, float dy) const {
  Matrix4 m, t;
  MtxIdentity(&m);
  if (scrollMode && firstVisible < itemCount_) {
    MtxTranslation(&m, 0, -items_[size_t(firstVisible)].y, 0);
  }
  const float hw = pageWidth / 2, hh = pageHeight / 2;
  MtxTranslation(&t, -hw, -hh, 0);
  MtxMultiply(&m, &m, &t);
  MtxRotationZ(&t, rotation * kPi / 180.0f);
  MtxMultiply(&m, &m, &t);
  MtxTranslation(&t, hw, hh, 0);
  MtxMultiply(&m, &m, &t);
  MtxScaling(&t, scaleX, scaleY, scaleZ);
  MtxMultiply(&m, &m, &t);
  // The offset joins after rotation and scale, so outline and shadow distances do not change with
  // the text's own rotation or scale.
  MtxTranslation(&t, originX + dx, originY + dy, originZ);
  MtxMultiply(&m, &m, &t);
  MtxMultiply(&m, &m, &parent);
  return m;
}

void CFontString::Draw(int32_t renderList, int32_t sortKey) { Draw(renderList, sortKey, GetSysPrimitive()); }

void CFontString::Draw(int32_t renderList, int32_t sortKey, CSysPrimitive* primitive) {
  if (itemCount_ == 0 || primitive == nullptr) return;
  const int32_t begin = std::max(firstVisible, 0);
  // In scroll mode the whole window is drawn whatever the reveal index; otherwise only the
  // revealed items are.
  const int32_t end = scrollMode ? RangeEnd() : std::min(revealIndex, itemCount_);
  if (begin >= end) return;
  CFontManager& fonts = GetFontManager();
  const int row = fonts.GetCurrentRow();
  CSysTexObj* rowTexture = row >= 0 && fonts.HasFontTexture(row) ? &fonts.GetFontTexture(row) : nullptr;
  auto isGlyph = [](const CFontSpr& s) { return s.kind == kSprChar || s.kind == kSprRuby; };
  auto post = [&](float dx, float dy, CSysTexObj* texture, uint8_t mode) {
    const Matrix4 m = BlockMatrix(dx, dy);
    primitive->SetMatrix(&m);
    primitive->SetTexture(texture, nullptr);
    primitive->SetTextureMode(mode);
    primitive->Draw(renderList, sortKey, 0, 0);
    primitive->SetMatrix(nullptr);
  };
  auto glyphBatch = [&](uint32_t rgb, bool fixedColor) {
    primitive->Begin(CSysPrimitive::kQuadBatch);
    for (int32_t i = begin; i < end; ++i) {
      const CFontSpr& s = items_[size_t(i)];
      if (!isGlyph(s)) continue;
      // The colours are changed in a copy, so the text alpha does not build up in the item from
      // pass to pass.
      FontQuad q = s.quad;
      for (uint32_t& c : q.colors) {
        const uint32_t alpha = ScaledAlpha(c, textAlpha);
        c = ((fixedColor ? rgb : c) & 0x00FFFFFFu) | (alpha << 24);
      }
      primitive->AddQuadListColors(&q, 1);
    }
  };

  if (rowTexture != nullptr && (outlineMode == 1 || outlineMode == 2)) {
    glyphBatch(outlineColor, true);
    // Dividing by 1.4, about the square root of 2, puts the diagonal copies about as far out as
    // the straight ones. Mode 1 uses only the first four offsets.
    const float s = outlineWidth, d = outlineWidth / 1.4f;
    const float offsets[8][2] = {{s, 0}, {-s, 0}, {0, s}, {0, -s}, {d, d}, {-d, d}, {d, -d}, {-d, -d}};
    const int count = outlineMode == 1 ? 4 : 8;
    for (int k = 0; k < count; ++k) post(offsets[k][0], offsets[k][1], rowTexture, 1);
  }
  if (rowTexture != nullptr && shadow) {
    glyphBatch(0, true);
    post(shadowOffset, shadowOffset, rowTexture, 1);
  }
  if (!fonts.IsFallbackMode()) {
    if (rowTexture != nullptr) {
      glyphBatch(0, false);
      post(0, 0, rowTexture, 1);
    }
  } else {
    // Here each glyph names its own font texture, so each gets its own batch; the row is checked
    // against kFontRows before it is used.
    for (int32_t i = begin; i < end; ++i) {
      const CFontSpr& s = items_[size_t(i)];
      if (!isGlyph(s) || s.texture >= ui::text::font::kFontRows || !fonts.HasFontTexture(s.texture)) continue;
      primitive->Begin(CSysPrimitive::kQuadBatch);
      FontQuad q = s.quad;
      for (uint32_t& c : q.colors) c = (c & 0x00FFFFFFu) | (ScaledAlpha(c, textAlpha) << 24);
      primitive->AddQuadListColors(&q, 1);
      post(0, 0, &fonts.GetFontTexture(s.texture), 1);
    }
  }
  for (const int icon : {0, 2, 1}) {
    if (!fonts.HasIconTexture(icon)) continue;
    primitive->Begin(CSysPrimitive::kQuadBatch);
    bool any = false;
    for (int32_t i = begin; i < end; ++i) {
      const CFontSpr& s = items_[size_t(i)];
      if (s.kind != kSprIcon || s.texture != icon) continue;
      FontQuad q = s.quad;
      for (uint32_t& c : q.colors) c = (c & 0x00FFFFFFu) | (ScaledAlpha(c, textAlpha) << 24);
      primitive->AddQuadListColors(&q, 1);
      any = true;
    }
    if (any) post(0, 0, &fonts.GetIconTexture(icon), 0);
  }
}
