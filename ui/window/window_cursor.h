// Window cursors: the interface windows talk to (its defaults do nothing,
// and one shared default object serves windows without a cursor), the
// geometry every cursor stores, and the arrow: a bobbing pointer sprite, a
// pulsing bar under the chosen line and two particle models.
#pragma once
#include <cmath>
#include <cstdint>
#include <memory>

#include "engine/math.h"
#include "gfx/device/front/sys_primitive.h"
#include "gfx/device/texture/texture_dictionary.h"

class CSysModelObj;

class IWindowCursor {
 public:
  virtual ~IWindowCursor() = default;
  virtual bool Init() { return false; }
  virtual void Release() {}
  virtual void Update() {}
  virtual void Draw(int32_t) {}
  virtual void StopEffects() {}
  virtual void GetPosition(float*) const {}
  virtual void SetPosition(const float*) {}
  virtual void SetPositionXYZ(float, float, float) {}
  virtual void GetTargetPosition(float*) const {}
  virtual void SetTargetPosition(const float*) {}
  virtual void SetBarPositionXYZ(float, float, float) {}
  virtual void SetCurrentPosition(const float*) {}
  virtual void SetBarTargetPosition(const float*) {}
  virtual float GetWidth() const { return 0; }
  virtual float GetHeight() const { return 0; }
  virtual float GetHalfWidth() const { return 0; }
  virtual float GetHalfHeight() const { return 0; }
  virtual float GetExtentX() const { return 0; }
  virtual float GetExtentY() const { return 0; }
  virtual void SetExtentX(float) {}
  virtual void SetExtentY(float) {}
  virtual float GetOffsetX() const { return 0; }
  virtual float GetOffsetY() const { return 0; }
  virtual void SetOffsetX(float) {}
  virtual void SetOffsetY(float) {}
  virtual void SetOffset(float, float) {}
  virtual int GetIndex() const { return 0; }
  virtual void SetIndex(int) {}
  virtual int GetUserValue() const { return 0; }
  virtual void SetUserValue(int) {}
  virtual bool IsVisible() const { return false; }
  virtual void SetVisible(bool) {}
  virtual float GetValue(int) const { return 0; }
  virtual void SetValue(int, float) {}
  virtual bool GetFlag(int) const { return false; }
  virtual void SetFlag(int, bool) {}

  // Written by the owner: the cursor points at an item (the bar shows).
  bool pointing = false;
};

// The shared default cursor.
IWindowCursor* GetDefaultWindowCursor();

class CWindowCursor : public IWindowCursor {
 public:
  void GetPosition(float* out) const override { Copy(position_, out); }
  void SetPosition(const float* p) override { Copy(p, position_); }
  void SetPositionXYZ(float x, float y, float z) override { Set(position_, x, y, z); }
  void GetTargetPosition(float* out) const override { Copy(target_, out); }
  void SetTargetPosition(const float* p) override { Copy(p, target_); }
  void SetBarPositionXYZ(float x, float y, float z) override { Set(bar_, x, y, z); }
  void SetCurrentPosition(const float* p) override { Copy(p, position_); }
  void SetBarTargetPosition(const float* p) override { Copy(p, barTarget_); }
  float GetWidth() const override { return width_; }
  float GetHeight() const override { return height_; }
  float GetHalfWidth() const override { return halfWidth_; }
  float GetHalfHeight() const override { return halfHeight_; }
  float GetExtentX() const override { return extentX_; }
  float GetExtentY() const override { return extentY_; }
  void SetExtentX(float x) override { extentX_ = x, halfExtentX_ = x * 0.5f; }
  void SetExtentY(float y) override { extentY_ = y, halfExtentY_ = y * 0.5f; }
  float GetOffsetX() const override { return offsetX_; }
  float GetOffsetY() const override { return offsetY_; }
  void SetOffsetX(float x) override { offsetX_ = x; }
  void SetOffsetY(float y) override { offsetY_ = y; }
  void SetOffset(float x, float y) override { offsetX_ = x, offsetY_ = y; }
  int GetIndex() const override { return index_; }
  void SetIndex(int i) override { index_ = i; }
  int GetUserValue() const override { return userValue_; }
  void SetUserValue(int v) override { userValue_ = v; }
  bool IsVisible() const override { return visible_; }
  void SetVisible(bool on) override { visible_ = on; }

  void SetWidth(float w) { width_ = w, halfWidth_ = w * 0.5f; }
  void SetHeight(float h) { height_ = h, halfHeight_ = h * 0.5f; }

 protected:
  static void Copy(const float* from, float* to) {
    if (!from || !to) return;
    to[0] = from[0], to[1] = from[1], to[2] = from[2];
  }
  static void Set(float* p, float x, float y, float z) { p[0] = x, p[1] = y, p[2] = z; }

  float position_[3] = {};
  float target_[3] = {};
  float width_ = 0, height_ = 0, halfWidth_ = 0, halfHeight_ = 0;
  float extentX_ = 0, extentY_ = 0, halfExtentX_ = 0, halfExtentY_ = 0;
  float offsetX_ = 0, offsetY_ = 0;
  int32_t index_ = 0;
  int32_t userValue_ = 0;
  bool visible_ = true;
  float bar_[3] = {};
  float barTarget_[3] = {};
};

class CWindowCursorArrow : public CWindowCursor {
 public:
  static constexpr int kKeyMoving = 10000, kKeyBarShown = 10001, kKeyThird = 10002;

  CWindowCursorArrow();
  ~CWindowCursorArrow() override;

  bool Init() override;
  void Release() override;
  void Update() override;
  void Draw(int32_t priority) override;
  void StopEffects() override;
  float GetValue(int key) const override;
  void SetValue(int key, float value) override;
  bool GetFlag(int key) const override;
  void SetFlag(int key, bool on) override;

  // What Update and Draw compute (tests, anchors).
  struct BarQuad {
    float left, top, width, height;
    uint8_t alpha;
  };
  // The bar as it would be drawn now (false when it is not shown).
  bool GetBarQuad(BarQuad* out) const;
  // The pointer's centre this frame: the mouse when it is the active
  // device, else the position.
  void GetPointerCentre(float* x, float* y) const;
  const Matrix4& GetBobMatrix() const { return bob_; }
  const Matrix4& GetParticleMatrix() const { return particle_; }
  const Matrix4& GetBarParticleMatrix() const { return barParticle_; }

 private:
  CSysTexObj pointerTexture_;
  CSysTexObj barTexture_;
  std::unique_ptr<CSysModelObj> pointerParticles_;
  std::unique_ptr<CSysModelObj> barParticles_;
  bool bound_ = false;
  Matrix4 bob_{};
  float bobPhase_ = 0;
  float pointerAlpha_ = 255;
  Matrix4 particle_{};
  float particlePlace_[2] = {NAN, NAN};  // where particle_ was placed (NaN: not yet)
  float barPhase_ = 0;
  Matrix4 barParticle_{};
  // The bar particle matrix last built and the bar it was built for
  // (left, top, width, height; NaN: not yet).
  Matrix4 barBuilt_{};
  float barPlace_[4] = {NAN, NAN, NAN, NAN};
  float values_[2] = {0, 0};
  bool flags_[3] = {false, true, false};
};
