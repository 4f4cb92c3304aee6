// Drawable objects made from the records of a "KZ5LAYD" layout: Sprite
// (a textured quad, plain or tiled over an area) and String (a text of the
// language's text dictionary), both LayoutObjects, which carry the name,
// visibility, position, colour, rotation, flags, draw order and the
// animation curves that the layout links to the object, with their triggers.
//
// Use (the game flow):
//   - build them all with LayoutSet (layout_set.h) and find them there by
//     name or index; an object is set up once from its record;
//   - show, hide and move them (SetVisible, SetPosition), re-texture a
//     sprite (SetTexture with a texture object the caller owns and keeps
//     alive, SetTexCorner for the frame of a sheet), change a text (SetText,
//     SetTextById);
//   - step the curves once per frame with Update (Trigger, then Animate: the
//     curves count one time unit per call); SetTriggerId starts the
//     animations linked with that trigger id;
//   - draw once per frame with Draw, which posts into draw queue 1 through
//     the layout batcher (SetLayoutBatcher; the process-wide 2D batcher when
//     none is set). A sprite without a texture object draws nothing.
// Objects point into their layout: release them before the layout.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "minigame/layout/layout_system.h"

class CFontString;
class CSysPrimitive;
class CSysTexObj;

namespace MG2 {

// The batcher the layout objects draw through; null gives back the
// process-wide one (GetSysPrimitive).
void SetLayoutBatcher(CSysPrimitive* batcher);
CSysPrimitive* GetLayoutBatcher();

// ---- curves -----------------------------------------------------------------
// A curve record's value at `time`: its base value before its start and from
// start + duration on (a duration of -1 thus never leaves the base value);
// in between base + (target - base) x e, with e the field's tween weight
// (EaseValue, field/map/tween.h) of the curve's own kind.
// Integer curve (kind 0): (target - base) x e truncated towards zero.
int32_t CurveEvalInt(const uint8_t* curve, float time);
void CurveEvalVector(const uint8_t* curve, float time, float out[3]);
float CurveEvalFloat(const uint8_t* curve, float time);

// An animation clock.
struct tagANIMATION_DATA {
  virtual ~tagANIMATION_DATA() = default;
  // Time 0, speed 1.
  virtual void Reset() {
    time = 0.0f;
    speed = 1.0f;
  }
  float time = 0.0f;
  float speed = 1.0f;
};

class LayoutObject {
 public:
  // One animation: a curve of the layout played on the object.
  struct tagANIMATION_MANAGE : tagANIMATION_DATA {
    // Clock reset, not playing, enabled, trigger -1, no curve.
    void Reset() override;
    uint8_t playing = 0;
    uint8_t enabled = 1;
    int32_t triggerId = -1;
    const uint8_t* curve = nullptr;  // in the layout's table C
  };

  LayoutObject() = default;
  virtual ~LayoutObject() = default;
  LayoutObject(const LayoutObject&) = delete;
  LayoutObject& operator=(const LayoutObject&) = delete;

  // Sets the object up from an object record of the layout (an element of
  // its table B). False, leaving the object as it was, for a null layout or
  // record or a record that does not lie in the layout. Makes the object
  // active, visible and animated, and (once) one animation per link.
  virtual bool Setup(MGUtility::LayoutSystem* layout, const uint8_t* record);
  // Forgets the layout, hides and stops the object, drops its animations.
  virtual void Clear();
  // When set up and active: Trigger, then Animate (Sprite and String).
  virtual void Update() {}
  // When set up and visible: draws (Sprite and String).
  virtual void Draw() {}

  bool IsValid() const { return layout_ != nullptr; }
  // One step of every playing animation: time += speed, then the curve's
  // value goes to the colour (kind 0), position (1) or rotation (2). An
  // animation whose curve has ended stops and is disabled.
  void Animate();
  // Starts every stopped, enabled animation with a curve whose trigger id
  // is the object's (nothing while that is below 0).
  void Trigger();

  const std::string& GetName() const { return name_; }
  uint8_t GetActive() const { return active_; }
  void SetActive(uint8_t v) { active_ = v; }
  uint8_t GetVisible() const { return visible_; }
  void SetVisible(uint8_t v) { visible_ = v; }
  uint8_t GetAnimationEnabled() const { return animationEnabled_; }
  void SetAnimationEnabled(uint8_t v) { animationEnabled_ = v; }
  uint32_t GetUserValue() const { return userValue_; }
  int32_t GetTriggerId() const { return triggerId_; }
  void SetTriggerId(int32_t id) { triggerId_ = id; }
  uint32_t GetAnimationCount() const { return animations_ ? animationCount_ : 0; }
  float GetTime() const { return clock_.time; }
  float GetSpeed() const { return clock_.speed; }
  void SetSpeed(float speed) { clock_.speed = speed; }
  // Animation i's state (ignored, 0 or null for i past the count).
  uint8_t GetAnimationPlaying(uint32_t i) const;
  void SetAnimationPlaying(uint32_t i, uint8_t v);
  uint8_t GetAnimationEnabledAt(uint32_t i) const;
  void SetAnimationEnabledAt(uint32_t i, uint8_t v);
  const tagANIMATION_MANAGE* GetAnimation(uint32_t i) const;

  float* GetPositionPtr() { return position_; }
  const float* GetPosition() const { return position_; }
  void SetPosition(float x, float y, float z) {
    position_[0] = x;
    position_[1] = y;
    position_[2] = z;
  }
  void SetPosition(const float p[3]) { SetPosition(p[0], p[1], p[2]); }
  uint32_t GetColor() const { return color_; }
  void SetColor(uint32_t argb) { color_ = argb; }
  // From bytes 0-255 each (GfxColorFromFloat4 of each / 255).
  void SetColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
  float GetRotation() const { return rotation_; }  // degrees
  void SetRotation(float degrees) { rotation_ = degrees; }
  uint32_t GetFlags() const { return flags_; }
  void SetFlags(uint32_t f) { flags_ = f; }
  void OrFlags(uint32_t f) { flags_ |= f; }
  void ClearFlags(uint32_t f) { flags_ &= ~f; }
  bool TestFlags(uint32_t f) const { return (flags_ & f) != 0; }
  uint32_t GetDrawOrder() const { return drawOrder_; }
  void SetDrawOrder(uint32_t order) { drawOrder_ = order; }

 protected:
  // Trigger, then Animate, when set up and active.
  void UpdateAnimations();
  void SetFlagBit(uint32_t bit, bool on) { on ? OrFlags(bit) : ClearFlags(bit); }

  MGUtility::LayoutSystem* layout_ = nullptr;
  uint8_t active_ = 0;
  uint8_t visible_ = 0;
  uint8_t animationEnabled_ = 0;
  uint32_t userValue_ = 0;
  std::string name_;
  int32_t triggerId_ = -1;
  const uint8_t* firstLink_ = nullptr;
  uint32_t animationCount_ = 0;
  tagANIMATION_DATA clock_;
  std::unique_ptr<tagANIMATION_MANAGE[]> animations_;
  float position_[3] = {0, 0, 0};
  uint32_t color_ = 0xFFFFFFFFu;
  float rotation_ = 0.0f;
  uint32_t flags_ = 0;
  uint32_t drawOrder_ = 0;
};

// A textured quad; with flag bit 1 tiled over an area.
class Sprite : public LayoutObject {
 public:
  static constexpr uint32_t kFlagMark = 0x1;   // kept for the accessors
  static constexpr uint32_t kFlagTiled = 0x2;  // tiled drawing

  // A corner of the texture rectangle: u, v and an extra value.
  struct TexCorner {
    float u = 0, v = 0;
    int32_t extra = 0;
  };

  Sprite() = default;
  ~Sprite() override = default;

  // The common part, then the record's home position, texture rectangle,
  // colour, size, flags, tiled area and texture entry name; the texture
  // name is that entry's in A group 0 (empty when there is none). The
  // texture object is bound by the owner (SetTexture).
  bool Setup(MGUtility::LayoutSystem* layout, const uint8_t* record) override;
  void Update() override { UpdateAnimations(); }
  // Plain: one quad (x, y) to (x + w, y + h) over the texture rectangle,
  // rotated about Y by the rotation. Tiled: cells of w x h over the tiled
  // area (or one cell when that is 0 or less), the last row and column cut
  // to the area, each showing the whole rectangle; nothing when w or h is 0
  // or less. One batch, posted into queue 1 with the draw order.
  void Draw() override;

  // Corner 0 (first) or 1 (opposite); other indices are ignored (null).
  const TexCorner* GetTexCorner(uint32_t i) const { return i < 2 ? &corners_[i] : nullptr; }
  void SetTexCorner(uint32_t i, const TexCorner& c) {
    if (i < 2) corners_[i] = c;
  }
  void SetTexCorner(uint32_t i, float u, float v, int32_t extra) { SetTexCorner(i, TexCorner{u, v, extra}); }
  // Both corners at once: u from u0 to u1, v from v0 to v1, extras 0.
  void SetTexRect(float u0, float v0, float u1, float v1) {
    corners_[0] = {u0, v0, 0};
    corners_[1] = {u1, v1, 0};
  }
  float GetWidth() const { return width_; }
  void SetWidth(float w) { width_ = w; }
  float GetHeight() const { return height_; }
  void SetHeight(float h) { height_ = h; }
  float GetTiledWidth() const { return tiledWidth_; }
  void SetTiledWidth(float w) { tiledWidth_ = w; }
  float GetTiledHeight() const { return tiledHeight_; }
  void SetTiledHeight(float h) { tiledHeight_ = h; }
  CSysTexObj* GetTexture() const { return texture_; }
  void SetTexture(CSysTexObj* texture) { texture_ = texture; }
  const std::string& GetTextureName() const { return textureName_; }
  const std::string& GetTextureEntryName() const { return textureEntryName_; }
  bool GetMarkFlag() const { return TestFlags(kFlagMark); }
  void SetMarkFlag(bool on) { SetFlagBit(kFlagMark, on); }
  bool GetTiled() const { return TestFlags(kFlagTiled); }
  void SetTiled(bool on) { SetFlagBit(kFlagTiled, on); }
  // The x, y, z of the layout record (0 before Setup).
  void GetHomePosition(float out[3]) const;
  const uint8_t* GetRecordCopy() const { return record_; }

 private:
  void DrawPlain(CSysPrimitive* batch);
  void DrawTiled(CSysPrimitive* batch);

  uint8_t record_[MGUtility::layout::kSpriteRecordSize] = {};
  TexCorner corners_[2];
  float width_ = 0, height_ = 0;
  float tiledWidth_ = 0, tiledHeight_ = 0;
  CSysTexObj* texture_ = nullptr;
  std::string textureName_;
  std::string textureEntryName_;
};

// A text of the text dictionary, drawn through a text object built for the
// draw.
class String : public LayoutObject {
 public:
  static constexpr uint32_t kFlagOptionB = 0x1;           // text object's ruby band
  static constexpr uint32_t kFlagNotOptionA = 0x2;        // clear: proportional glyphs
  static constexpr uint32_t kFlagAlignMask = 0xFC;        // bits 2-7: line alignment
  static constexpr uint32_t kFlagAnchorMask = 0x1FF00;    // bits 8-16: anchor
  static constexpr uint32_t kFlagOutline = 0x20000;       // draw with the outline
  static constexpr uint32_t kFlagReserved = 0x40000;      // kept for the accessors
  static constexpr uint32_t kFlagSpacing = 0x80000;       // apply the spacing
  static constexpr uint32_t kFlagShrinkToFit = 0x100000;  // scale down to the maximum size

  String() = default;
  ~String() override = default;

  // The common part, then position, colour, flags (and from them the line
  // alignment and anchor), character size, spacing, outline, maximum size,
  // the text id and its text (GetTextById).
  bool Setup(MGUtility::LayoutSystem* layout, const uint8_t* record) override;
  void Update() override { UpdateAnimations(); }
  // Builds a text object (BuildText) and draws it into queue 1, key 0.
  void Draw() override;
  // Sets `text` up as the draw does, all but the draw itself: colours,
  // character size, spacing (flag bit 19), options, rotation, position,
  // outline (bit 17), the text, the line alignment, the shrink to the
  // maximum size (bit 20), and ApplyAlign.
  void BuildText(CFontString* text) const;

  // The line alignment (AlignLines mode, 0 none) and anchor (1-9) that
  // record flags give.
  static int32_t AlignFromFlags(uint32_t flags);
  static int32_t AnchorFromFlags(uint32_t flags);

  const std::string& GetText() const { return text_; }
  void SetText(const char* text) { text_ = text ? text : ""; }
  // The dictionary's text for `id`; the id is kept.
  void SetTextById(uint32_t id);
  uint32_t GetTextId() const { return textId_; }
  float GetCharWidth() const { return charWidth_; }
  float GetCharHeight() const { return charHeight_; }
  void SetCharSize(float w, float h) {
    charWidth_ = w;
    charHeight_ = h;
  }
  float GetSpacingX() const { return spacingX_; }
  float GetSpacingY() const { return spacingY_; }
  void SetSpacing(float x, float y) {
    spacingX_ = x;
    spacingY_ = y;
  }
  int32_t GetLineAlign() const { return lineAlign_; }
  void SetLineAlign(int32_t mode) { lineAlign_ = mode; }
  int32_t GetAnchor() const { return anchor_; }
  void SetAnchor(int32_t anchor) { anchor_ = anchor; }
  int32_t GetOutlineMode() const { return outlineMode_; }
  void SetOutlineMode(int32_t mode) { outlineMode_ = mode; }
  float GetOutlineWidth() const { return outlineWidth_; }
  void SetOutlineWidth(float w) { outlineWidth_ = w; }
  uint32_t GetOutlineColor() const { return outlineColor_; }
  void SetOutlineColor(uint32_t argb) { outlineColor_ = argb; }
  void SetOutlineColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
  float GetMaxWidth() const { return maxWidth_; }
  void SetMaxWidth(float w) { maxWidth_ = w; }
  float GetMaxHeight() const { return maxHeight_; }
  void SetMaxHeight(float h) { maxHeight_ = h; }
  bool GetOptionB() const { return TestFlags(kFlagOptionB); }
  void SetOptionB(bool on) { SetFlagBit(kFlagOptionB, on); }
  // Option A is on while flag bit 1 is clear.
  bool GetOptionA() const { return !TestFlags(kFlagNotOptionA); }
  void SetOptionA(bool on) { SetFlagBit(kFlagNotOptionA, !on); }
  bool GetOutlined() const { return TestFlags(kFlagOutline); }
  void SetOutlined(bool on) { SetFlagBit(kFlagOutline, on); }
  bool GetReservedFlag() const { return TestFlags(kFlagReserved); }
  void SetReservedFlag(bool on) { SetFlagBit(kFlagReserved, on); }
  bool GetUseSpacing() const { return TestFlags(kFlagSpacing); }
  void SetUseSpacing(bool on) { SetFlagBit(kFlagSpacing, on); }
  bool GetShrinkToFit() const { return TestFlags(kFlagShrinkToFit); }
  void SetShrinkToFit(bool on) { SetFlagBit(kFlagShrinkToFit, on); }
  const uint8_t* GetRecordCopy() const { return record_; }

 private:
  uint8_t record_[MGUtility::layout::kStringRecordSize] = {};
  float charWidth_ = 30.0f, charHeight_ = 30.0f;
  float spacingX_ = 2.0f, spacingY_ = 2.0f;
  int32_t lineAlign_ = 0;
  int32_t anchor_ = 1;
  int32_t outlineMode_ = 0;
  float outlineWidth_ = 0.0f;
  uint32_t outlineColor_ = 0xFF000000u;
  float maxWidth_ = 0, maxHeight_ = 0;
  uint32_t textId_ = 0;
  std::string text_;
};

}  // namespace MG2
