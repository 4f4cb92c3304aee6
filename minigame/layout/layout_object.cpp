// Layout objects: set-up from their records, curves and triggers, and the
// sprite and text draws.
#include "minigame/layout/layout_object.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/bytes.h"
#include "engine/math.h"
#include "field/map/tween.h"
#include "gfx/device/front/device.h"
#include "gfx/device/front/sys_primitive.h"
#include "ui/text/font/font_string.h"
#include "ui/text/string_dic.h"

namespace MG2 {

using base::LoadF32LE;
using base::LoadU16LE;
using base::LoadU32LE;
using base::LoadU64LE;
namespace L = MGUtility::layout;

namespace {

// Borrowed, not owned: nothing here deletes it. Whoever sets a batcher must keep it alive while
// objects draw, and set null before destroying it.
CSysPrimitive* gBatcher = nullptr;

constexpr int kDrawQueue = 1;
constexpr float kDegreesToRadians = 0.017453292f;

// Whether the curve has left its middle interval (or never entered it).
bool OutsideCurve(float time, float start, float duration) { return time < start || time >= start + duration; }

// Each byte becomes a float before the division, since integer division would turn every value
// below 255 into 0. So 255 gives 1.0 and 51 gives 0.2.
uint32_t ColorFromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  return GfxColorFromFloat4(float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f, float(a) / 255.0f);
}

}  // namespace

void SetLayoutBatcher(CSysPrimitive* batcher) { gBatcher = batcher; }
// The fallback is looked up on each call rather than stored. The draws still check the result for
// null.
CSysPrimitive* GetLayoutBatcher() { return gBatcher ? gBatcher : GetSysPrimitive(); }

// ---- curves -------------------------------------------------------------------

int32_t CurveEvalInt(const uint8_t* curve, float time) {
  const int32_t kind = int32_t(LoadU32LE(curve + L::kCurveKind));
  const float start = LoadF32LE(curve + L::kCurveStart);
  const float duration = LoadF32LE(curve + L::kCurveDuration);
  // The target is stored first and the base second, the reverse of the order in which the formula
  // uses them.
  const int32_t target = int32_t(LoadU32LE(curve + L::kCurveValues));
  const int32_t base = int32_t(LoadU32LE(curve + L::kCurveValues + 4));
  if (OutsideCurve(time, start, duration)) return base;
  // The difference in 64 bits and the product held to the int32 range, so
  // that no pair of values overflows; the sum wraps like the colour word.
  const int64_t step = SaturateToInt(double(int64_t(target) - base) * EaseValue(kind, time, start, duration));
  return int32_t(uint32_t(int64_t(base) + step));
}

// The record holds three targets and then three bases, so for k = 1 the target lies 4 bytes and
// the base 16 bytes into the values. One weight serves all three components.
void CurveEvalVector(const uint8_t* curve, float time, float out[3]) {
  const int32_t kind = int32_t(LoadU32LE(curve + L::kCurveKind));
  const float start = LoadF32LE(curve + L::kCurveStart);
  const float duration = LoadF32LE(curve + L::kCurveDuration);
  const bool outside = OutsideCurve(time, start, duration);
  // A time inside the interval implies a duration above 0, so EaseValue is not asked to ease over
  // a duration of 0 or less.
  const float e = outside ? 0.0f : EaseValue(kind, time, start, duration);
  for (int k = 0; k < 3; ++k) {
    const float target = LoadF32LE(curve + L::kCurveValues + 4 * k);
    const float base = LoadF32LE(curve + L::kCurveValues + 12 + 4 * k);
    out[k] = outside ? base : base + (target - base) * e;
  }
}

// With start 10, duration 20, target 100 and base 0, a kind 2 curve gives 25 at time 15 (a quarter
// of the way), 75 at time 25, and falls back to 0 at time 30.
float CurveEvalFloat(const uint8_t* curve, float time) {
  const int32_t kind = int32_t(LoadU32LE(curve + L::kCurveKind));
  const float start = LoadF32LE(curve + L::kCurveStart);
  const float duration = LoadF32LE(curve + L::kCurveDuration);
  const float target = LoadF32LE(curve + L::kCurveValues);
  const float base = LoadF32LE(curve + L::kCurveValues + 4);
  if (OutsideCurve(time, start, duration)) return base;
  return base + (target - base) * EaseValue(kind, time, start, duration);
}

// ---- LayoutObject -------------------------------------------------------------

void LayoutObject::tagANIMATION_MANAGE::Reset() {
  tagANIMATION_DATA::Reset();
  playing = 0;
  enabled = 1;
  triggerId = -1;
  curve = nullptr;
}

// Every check comes before the first write, so a refused record changes nothing. The derived
// classes first check their own, larger record size and then call this for the common part.
bool LayoutObject::Setup(MGUtility::LayoutSystem* layout, const uint8_t* record) {
  if (!layout || !record || !layout->Holds(record, L::kObjectHeaderSize)) return false;
  layout_ = layout;
  active_ = visible_ = animationEnabled_ = 1;
  userValue_ = LoadU32LE(record + L::kObjectUser);
  // A second set-up keeps the animations it made the first time.
  if (!animations_) animationCount_ = LoadU32LE(record + L::kObjectLinkCount);
  drawOrder_ = LoadU32LE(record + L::kObjectDrawOrder);
  // The index is kept beside the pointer because the links of one object are consecutive:
  // animation i uses link first + i.
  const uint64_t first = LoadU64LE(record + L::kObjectFirstLink);
  firstLink_ = layout->GetLink(first);
  const char* name = layout->GetString(LoadU64LE(record));
  name_ = name ? name : "";
  // Existing animations keep their playing state and their curve pointers. Clear drops them, so a
  // set-up after Clear reads the links afresh.
  if (animationCount_ > 0 && !animations_ && firstLink_) {
    animations_.reset(new (std::nothrow) tagANIMATION_MANAGE[animationCount_]);
    if (!animations_) return true;  // no memory: the object runs without its animations
    for (uint32_t i = 0; i < animationCount_; ++i) {
      tagANIMATION_MANAGE& a = animations_[i];
      a.Reset();
      // This speed counts for an animation started through SetAnimationPlaying; Trigger replaces
      // it with 1.
      a.speed = clock_.speed;
      // The layout has checked that every link of its objects lies in it.
      const uint8_t* link = layout->GetLink(first + i);
      // Without a link the entry keeps trigger -1 and a null curve, so Trigger passes over it.
      if (!link) continue;
      a.triggerId = int32_t(LoadU32LE(link + L::kLinkTrigger));
      // A curve name that the layout does not hold leaves the pointer null. The entry still counts
      // and keeps its index, but Trigger and Animate skip it.
      a.curve = layout->FindCurve(LoadU32LE(link + L::kLinkCurveGroup),
                                  layout->GetString(LoadU64LE(link + L::kLinkCurveName)));
    }
  }
  return true;
}

// The animations must go because their curves point into the layout. The null layout makes IsValid
// false, which stops updates and draws; name, position and colour keep their last values.
void LayoutObject::Clear() {
  layout_ = nullptr;
  active_ = visible_ = 0;
  animations_.reset();
  animationCount_ = 0;
  firstLink_ = nullptr;
}

uint8_t LayoutObject::GetAnimationPlaying(uint32_t i) const {
  const tagANIMATION_MANAGE* a = GetAnimation(i);
  return a ? a->playing : 0;
}
// Sets the flag without rewinding the time or looking at the enabled flag. An animation already
// past its end is therefore stopped again by the next step at its base value, unless its duration
// is -1.
void LayoutObject::SetAnimationPlaying(uint32_t i, uint8_t v) {
  if (i < GetAnimationCount()) animations_[i].playing = v;
}
uint8_t LayoutObject::GetAnimationEnabledAt(uint32_t i) const {
  const tagANIMATION_MANAGE* a = GetAnimation(i);
  return a ? a->enabled : 0;
}
// Trigger reads this flag but Animate does not, so clearing it leaves a running animation running.
// Setting it on an ended animation lets the next Trigger start it again if the object's trigger id
// still matches.
void LayoutObject::SetAnimationEnabledAt(uint32_t i, uint8_t v) {
  if (i < GetAnimationCount()) animations_[i].enabled = v;
}
const LayoutObject::tagANIMATION_MANAGE* LayoutObject::GetAnimation(uint32_t i) const {
  return i < GetAnimationCount() ? &animations_[i] : nullptr;
}

void LayoutObject::SetColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { color_ = ColorFromBytes(r, g, b, a); }

// Animations run in link order and write straight into the object, so when two playing ones drive
// the same property, the later one wins.
void LayoutObject::Animate() {
  if (!IsValid() || !animationEnabled_ || !animations_) return;
  for (uint32_t i = 0; i < animationCount_; ++i) {
    tagANIMATION_MANAGE& a = animations_[i];
    if (!a.playing || !a.curve) continue;
    // The time advances before the curve is read, so an animation just started at speed 1 first
    // shows its value at time 1, not at time 0.
    a.time += a.speed;
    switch (int32_t(LoadU32LE(a.curve + L::kCurveKind))) {
      // The colour is eased as one signed 32-bit number, not channel by channel. A quarter of the
      // way from 0 to 0xFF000000 gives 0xFFC00000.
      case 0: color_ = uint32_t(CurveEvalInt(a.curve, a.time)); break;
      case 1: CurveEvalVector(a.curve, a.time, position_); break;
      case 2: rotation_ = CurveEvalFloat(a.curve, a.time); break;
      default: break;
    }
    const float start = LoadF32LE(a.curve + L::kCurveStart);
    const float duration = LoadF32LE(a.curve + L::kCurveDuration);
    // The end is tested after the value is written, so the last step leaves the property at its
    // base. With start 0 and duration 2, time 1 is eased, and time 2 writes the base and stops. A
    // duration of -1 needs the exception because its end lies before its start and would stop it
    // at once.
    if (duration != -1.0f && a.time >= start + duration) a.playing = a.enabled = 0;
  }
}

// The object's trigger id is not used up, so this matches again on every update. Clearing the
// enabled flag at the end of a curve is what keeps a finished animation from looping.
void LayoutObject::Trigger() {
  if (!IsValid() || !animationEnabled_ || !animations_ || triggerId_ < 0) return;
  for (uint32_t i = 0; i < animationCount_; ++i) {
    tagANIMATION_MANAGE& a = animations_[i];
    if (a.playing || !a.enabled || !a.curve || a.triggerId != triggerId_) continue;
    a.playing = 1;
    a.time = 0.0f;
    a.speed = 1.0f;
  }
}

// Trigger goes first so that a newly started animation takes its first step in the same call.
// Visibility is not tested: a hidden object goes on animating.
void LayoutObject::UpdateAnimations() {
  if (!IsValid() || !active_) return;
  Trigger();
  Animate();
}

// ---- Sprite -------------------------------------------------------------------

bool Sprite::Setup(MGUtility::LayoutSystem* layout, const uint8_t* record) {
  if (!layout || !record || !layout->Holds(record, L::kSpriteRecordSize)) return false;
  if (!LayoutObject::Setup(layout, record)) return false;
  // The copy keeps the home position available after SetPosition or a vector curve has changed
  // position_. Its size is the one just checked with Holds.
  std::memcpy(record_, record, sizeof record_);
  for (int k = 0; k < 3; ++k) position_[k] = LoadF32LE(record + L::kSpritePosition + 4 * k);
  corners_[0] = {LoadF32LE(record + L::kSpriteTexRect), LoadF32LE(record + L::kSpriteTexRect + 4), 0};
  corners_[1] = {LoadF32LE(record + L::kSpriteTexRect + 8), LoadF32LE(record + L::kSpriteTexRect + 12), 0};
  color_ = LoadU32LE(record + L::kSpriteColor);
  width_ = LoadF32LE(record + L::kSpriteSize);
  height_ = LoadF32LE(record + L::kSpriteSize + 4);
  flags_ = LoadU32LE(record + L::kSpriteFlags);
  tiledWidth_ = LoadF32LE(record + L::kSpriteTiledSize);
  tiledHeight_ = LoadF32LE(record + L::kSpriteTiledSize + 4);
  const char* entryName = layout->GetString(LoadU64LE(record + L::kSpriteTextureEntry));
  textureEntryName_ = entryName ? entryName : "";
  // Cleared first, so that a repeated set-up whose entry is not found does not keep the earlier
  // name.
  textureName_.clear();
  if (const uint8_t* entry = layout->FindTextureEntry(0, textureEntryName_.c_str())) {
    const char* texture = layout->GetString(LoadU64LE(entry + L::kTextureEntryTexture));
    if (texture) textureName_ = texture;
  }
  return true;
}

void Sprite::GetHomePosition(float out[3]) const {
  for (int k = 0; k < 3; ++k) out[k] = LoadF32LE(record_ + L::kSpritePosition + 4 * k);
}

namespace {

// The four corners of a quad as a triangle strip: top-left, bottom-left,
// top-right, bottom-right.
void QuadStrip(SysPrimitiveVertex v[4], float x, float y, float z, float w, float h, const Sprite::TexCorner& a,
               const Sprite::TexCorner& b, uint32_t color) {
  // For x 100, y 200, w 64 and h 96 the corners are (100, 200), (100, 296), (164, 200) and (164,
  // 296). Corner a goes to the first vertex and b to the last, so swapping their u values mirrors
  // the picture.
  v[0] = {x, y, z, color, a.u, a.v, 0.0f, 0u};
  v[1] = {x, y + h, z, color, a.u, b.v, 0.0f, 0u};
  v[2] = {x + w, y, z, color, b.u, a.v, 0.0f, 0u};
  v[3] = {x + w, y + h, z, color, b.u, b.v, 0.0f, 0u};
}

// Cells of `cell` over `area`: the whole cells, plus one cut cell when the
// integer parts of the two leave a remainder. A cell narrower than one unit
// has no integer part to divide by; its cut cell is counted when the whole
// cells leave part of the area uncovered.
int64_t CellCount(float area, float cell) {
  // The cell must be above 0, which DrawTiled ensures. Area 100 with cell 32 gives 3 whole cells
  // and 100 % 32 = 4, so 4 cells. Area 64.5 gives 2, since 64 % 32 is 0. Area 1.25 with cell 0.5
  // gives 2 whole cells covering 1.0, so 3. The 64-bit result leaves room for the extra cell when
  // the quotient has saturated.
  const int64_t whole = SaturateToInt(double(area) / double(cell));
  const int32_t areaInt = SaturateToInt(area), cellInt = SaturateToInt(cell);
  const bool cut = cellInt > 0 ? areaInt % cellInt != 0 : double(area) > double(whole) * double(cell);
  return whole + (cut ? 1 : 0);
}

}  // namespace

void Sprite::Draw() {
  if (!IsValid() || !visible_ || !texture_) return;
  CSysPrimitive* batch = GetLayoutBatcher();
  if (!batch) return;
  if (TestFlags(kFlagTiled))
    DrawTiled(batch);
  else
    DrawPlain(batch);
}

void Sprite::DrawPlain(CSysPrimitive* batch) {
  Matrix4 rotation;
  // The vertices already hold the position, so the matrix carries the rotation alone.
  MtxRotationY(&rotation, rotation_ * kDegreesToRadians);
  SysPrimitiveVertex v[4];
  QuadStrip(v, position_[0], position_[1], position_[2], width_, height_, corners_[0], corners_[1], color_);
  batch->Begin(CSysPrimitive::kTriangleStrip);
  batch->AddVertices(v, 4);
  batch->SetTexture(texture_, nullptr);
  batch->SetMatrix(&rotation);
  batch->Draw(kDrawQueue, int32_t(drawOrder_), 0, 0);
}

void Sprite::DrawTiled(CSysPrimitive* batch) {
  // The cell counts divide by the cell size.
  if (!(width_ > 0.0f) || !(height_ > 0.0f)) return;
  // An area of 0 or less falls back to the cell's own size, which CellCount turns into exactly one
  // cell.
  const float areaW = tiledWidth_ > 0.0f ? tiledWidth_ : width_;
  const float areaH = tiledHeight_ > 0.0f ? tiledHeight_ : height_;
  const int64_t columns = CellCount(areaW, width_);
  const int64_t rows = CellCount(areaH, height_);
  // A count can be 0: area 0.5 with cell 32 has no whole cell, and 0 % 32 leaves no remainder.
  // Returning before Begin leaves the batch as it was.
  if (columns <= 0 || rows <= 0) return;
  Matrix4 rotation;
  MtxRotationY(&rotation, rotation_ * kDegreesToRadians);
  batch->Begin(CSysPrimitive::kTriangleStrip);
  // A full batch ends the tiles: an area of more cells than the batch holds
  // draws those that fit.
  bool full = false;
  for (int64_t t = 0; t < rows && !full; ++t) {
    // Positions are multiplied out from the origin rather than summed, so rounding errors do not
    // build up along a long row or column.
    const float y = position_[1] + float(t) * height_;
    const float h = t == rows - 1 ? std::min(height_, areaH - float(t) * height_) : height_;
    for (int64_t c = 0; c < columns; ++c) {
      const float x = position_[0] + float(c) * width_;
      // For area 100 and width 32 the last column is min(32, 100 - 96) = 4 wide. The min also
      // holds it to one cell when a fraction is left over, as with area 64.5, where 32.5 remains.
      const float w = c == columns - 1 ? std::min(width_, areaW - float(c) * width_) : width_;
      SysPrimitiveVertex v[4];
      QuadStrip(v, x, y, position_[2], w, h, corners_[0], corners_[1], color_);
      // AddStrip joins separate quads into one strip with degenerate triangles, at six indices per
      // quad. The break leaves just the column loop, so the flag is needed to end the rows too.
      if (batch->AddStrip(v, 4) == 0) {
        full = true;
        break;
      }
    }
  }
  batch->SetTexture(texture_, nullptr);
  batch->SetMatrix(&rotation);
  batch->Draw(kDrawQueue, int32_t(drawOrder_), 0, 0);
}

// ---- String -------------------------------------------------------------------

int32_t String::AlignFromFlags(uint32_t flags) {
  // The masked value must equal a single bit: 0x04 | 0x10 gives 0x14, which matches no case and
  // yields 0.
  switch (flags & kFlagAlignMask) {
    case 0x04: return 1;  // left
    case 0x08: return 5;  // horizontal centre
    case 0x10: return 2;  // right
    case 0x20: return 3;  // top
    case 0x40: return 6;  // vertical centre
    case 0x80: return 4;  // bottom
    default: return 0;    // none, or several bits
  }
}

int32_t String::AnchorFromFlags(uint32_t flags) {
  static constexpr struct {
    uint32_t bit;
    int32_t anchor;
  } kAnchors[] = {{0x100, 1},  {0x200, 4},  {0x400, 7},  {0x800, 2},  {0x1000, 5},
                  {0x2000, 8}, {0x4000, 3}, {0x8000, 6}, {0x10000, 9}};
  for (const auto& a : kAnchors)
    if ((flags & kFlagAnchorMask) == a.bit) return a.anchor;
  // Reached when no anchor bit or several are set: 0x200 | 0x400 equals no entry, so it gets the
  // same anchor as 0x100.
  return 1;
}

bool String::Setup(MGUtility::LayoutSystem* layout, const uint8_t* record) {
  if (!layout || !record || !layout->Holds(record, L::kStringRecordSize)) return false;
  if (!LayoutObject::Setup(layout, record)) return false;
  std::memcpy(record_, record, sizeof record_);
  for (int k = 0; k < 3; ++k) position_[k] = LoadF32LE(record + L::kStringPosition + 4 * k);
  color_ = LoadU32LE(record + L::kStringColor);
  flags_ = LoadU32LE(record + L::kStringFlags);
  charWidth_ = LoadF32LE(record + L::kStringCharSize);
  charHeight_ = LoadF32LE(record + L::kStringCharSize + 4);
  spacingX_ = LoadF32LE(record + L::kStringSpacing);
  spacingY_ = LoadF32LE(record + L::kStringSpacing + 4);
  // Alignment and anchor are taken from the flags here once. Changing those flag bits later has no
  // effect on them; use SetLineAlign and SetAnchor.
  lineAlign_ = AlignFromFlags(flags_);
  anchor_ = AnchorFromFlags(flags_);
  outlineMode_ = LoadU16LE(record + L::kStringOutlineMode);
  outlineWidth_ = float(LoadU16LE(record + L::kStringOutlineWidth));
  outlineColor_ = LoadU32LE(record + L::kStringOutlineColor);
  maxWidth_ = LoadF32LE(record + L::kStringMaxSize);
  maxHeight_ = LoadF32LE(record + L::kStringMaxSize + 4);
  // The text is looked up now and kept as a copy, so the dictionary must be in place before
  // set-up. After a change of dictionary, SetTextById has to be called again.
  SetTextById(LoadU32LE(record + L::kStringTextId));
  return true;
}

void String::SetTextById(uint32_t id) {
  // The id is kept even when the dictionary has no such text. SetText on its own leaves the id
  // unchanged, so the two need not match.
  textId_ = id;
  SetText(GetTextById(id));
}

void String::SetOutlineColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { outlineColor_ = ColorFromBytes(r, g, b, a); }

// Expects a fresh text object: the spacing, outline and scale are written when their flags are set
// and otherwise stay as the object had them.
void String::BuildText(CFontString* text) const {
  text->colors = {color_, color_, color_, color_};
  text->glyphWidth = charWidth_;
  text->glyphHeight = charHeight_;
  if (TestFlags(kFlagSpacing)) {
    text->charSpacing = spacingX_;
    text->lineSpacing = spacingY_;
  }
  text->proportional = !TestFlags(kFlagNotOptionA);
  text->rubyBand = TestFlags(kFlagOptionB);
  text->keepIconSize = true;
  text->rotation = rotation_;
  text->SetPosition(position_[0], position_[1], position_[2]);
  if (TestFlags(kFlagOutline)) {
    text->outlineMode = outlineMode_;
    text->outlineWidth = outlineWidth_;
    text->outlineColor = outlineColor_;
  }
  text->SetText(text_.c_str());
  if (lineAlign_ != 0) text->AlignLines(lineAlign_);
  if (TestFlags(kFlagShrinkToFit)) {
    // The size is measured before the scale is set. A width of 125 with a maximum of 100 gives
    // 0.8, a width of 80 keeps 1, and a maximum of 0 means no limit. The two axes scale
    // independently, so the proportions of the glyphs can change.
    const CFontString::Size size = text->GetSize();
    const float sx = maxWidth_ > 0.0f && size.width > maxWidth_ ? maxWidth_ / size.width : 1.0f;
    const float sy = maxHeight_ > 0.0f && size.height > maxHeight_ ? maxHeight_ / size.height : 1.0f;
    text->SetScale(sx, sy, 1.0f);
  }
  text->ApplyAlign();
}

void String::Draw() {
  if (!IsValid() || !visible_) return;
  CSysPrimitive* batch = GetLayoutBatcher();
  if (!batch) return;
  CFontString text;
  BuildText(&text);
  // The text object is rebuilt for each draw, so changes made through the setters show at the next
  // one. Strings pass key 0 here, where sprites pass their draw order.
  text.Draw(kDrawQueue, 0, batch);
}

}  // namespace MG2
