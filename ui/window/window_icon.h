// Window icons: the interface (its defaults do nothing; one shared default
// serves windows without an icon), the stored geometry, and the page icon
// with its two looks: the bobbing page arrow (kind 0) and the animated
// voice mark (kind 1).
#pragma once
#include <cstdint>

#include "gfx/device/front/sys_primitive.h"
#include "gfx/device/texture/texture_dictionary.h"

// Every method has a body, so the interface itself can be instantiated as the do-nothing default.
// GetPosition leaves the caller's buffer untouched, so fill it beforehand if it will be read.
class IWindowIcon {
 public:
  virtual ~IWindowIcon() = default;
  virtual bool Init() { return false; }
  virtual void Release() {}
  virtual void Update() {}
  virtual void Draw(int32_t) {}
  virtual void GetPosition(float*) const {}
  virtual void SetPosition(const float*) {}
  virtual void SetPositionXYZ(float, float, float) {}
  virtual float GetWidth() const { return 0; }
  virtual float GetHeight() const { return 0; }
  virtual float GetHalfWidth() const { return 0; }
  virtual float GetHalfHeight() const { return 0; }
  virtual float GetExtentX() const { return 0; }
  virtual float GetExtentY() const { return 0; }
  virtual float GetOffsetX() const { return 0; }
  virtual float GetOffsetY() const { return 0; }
  virtual void SetOffsetX(float) {}
  virtual void SetOffsetY(float) {}
  virtual void SetOffset(float, float) {}
  // The default reports itself hidden, whereas a CWindowIcon starts visible.
  virtual bool IsVisible() const { return false; }
  virtual void SetVisible(bool) {}
  virtual int GetKind() const { return 0; }
  virtual void SetKind(int) {}
};

IWindowIcon* GetDefaultWindowIcon();

// Stores geometry and flags but overrides neither Update nor Draw, so on its own it shows nothing.
// The halves are derived values that the size and extent setters keep in step.
class CWindowIcon : public IWindowIcon {
 public:
  void GetPosition(float* out) const override {
    // A null pointer is ignored; otherwise there must be room for three floats.
    if (out) out[0] = position_[0], out[1] = position_[1], out[2] = position_[2];
  }
  void SetPosition(const float* p) override {
    if (p) position_[0] = p[0], position_[1] = p[1], position_[2] = p[2];
  }
  void SetPositionXYZ(float x, float y, float z) override { position_[0] = x, position_[1] = y, position_[2] = z; }
  float GetWidth() const override { return width_; }
  float GetHeight() const override { return height_; }
  float GetHalfWidth() const override { return halfWidth_; }
  float GetHalfHeight() const override { return halfHeight_; }
  float GetExtentX() const override { return extentX_; }
  float GetExtentY() const override { return extentY_; }
  float GetOffsetX() const override { return offsetX_; }
  float GetOffsetY() const override { return offsetY_; }
  void SetOffsetX(float x) override { offsetX_ = x; }
  void SetOffsetY(float y) override { offsetY_ = y; }
  void SetOffset(float x, float y) override { offsetX_ = x, offsetY_ = y; }
  bool IsVisible() const override { return visible_; }
  void SetVisible(bool on) override { visible_ = on; }
  int GetKind() const override { return kind_; }
  // Takes any number here; CWindowIconPage narrows it to 0 and 1.
  void SetKind(int kind) override { kind_ = kind; }

  // Not part of IWindowIcon, so it needs a CWindowIcon pointer. Change sizes through it, because
  // writing width_ alone would leave a stale half: 25 must go with 12.5.
  void SetWidth(float w) { width_ = w, halfWidth_ = w * 0.5f; }
  void SetHeight(float h) { height_ = h, halfHeight_ = h * 0.5f; }
  // Extents are independent of the size; SetWidth does not alter them.
  void SetExtentX(float x) { extentX_ = x, halfExtentX_ = x * 0.5f; }
  void SetExtentY(float y) { extentY_ = y, halfExtentY_ = y * 0.5f; }

 protected:
  float position_[3] = {};
  float width_ = 0, height_ = 0, halfWidth_ = 0, halfHeight_ = 0;
  float extentX_ = 0, extentY_ = 0, halfExtentX_ = 0, halfExtentY_ = 0;
  float offsetX_ = 0, offsetY_ = 0;
  bool visible_ = true;
  int32_t kind_ = 0;
};

// Binds the textures of both looks when constructed, so SetKind can switch between them by
// resetting size and animation alone.
class CWindowIconPage : public CWindowIcon {
 public:
  CWindowIconPage();
  ~CWindowIconPage() override;

  // The constructor has already bound the textures, so this does no work and its false says
  // nothing about them.
  bool Init() override { return false; }
  void Release() override;
  void Update() override;
  void Draw(int32_t priority) override;
  void SetKind(int kind) override;

  // Runs from 0 to 6 for the voice mark and stays 0 for the arrow, as SetKind resets it.
  int GetFrame() const { return frame_; }
  // Either 0 or 2, added to y by BuildQuad for the arrow only.
  float GetBob() const { return bob_; }
  // The quad of the current look: four vertices, top-left first.
  void BuildQuad(SysPrimitiveVertex out[4]) const;

 private:
  CSysTexObj arrowTexture_;
  CSysTexObj voiceTexture_;
  bool bound_ = false;
  // The kind whose size and animation were last set up. SetKind compares against it to tell a real
  // switch from a repeated call, so it must match the size set in the constructor.
  int32_t appliedKind_ = 1;
  // Each look counts differently: the arrow goes back to 0 on reaching 1, the voice mark keeps
  // adding. SetKind therefore zeroes it on a switch.
  float timer_ = 0;
  float bob_ = 0;
  int32_t frame_ = 0;
};
