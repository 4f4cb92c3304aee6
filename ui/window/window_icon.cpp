// The page icon's animation and quads.
#include "ui/window/window_icon.h"

#include <cmath>

#include "ui/window/window_services.h"

// One static object, made on the first call and shared by all callers, who must not delete it.
IWindowIcon* GetDefaultWindowIcon() {
  static IWindowIcon icon;
  return &icon;
}

// Starts as the voice mark at 25 by 25, which agrees with the initial appliedKind_ of 1, so a
// first SetKind(1) changes nothing.
CWindowIconPage::CWindowIconPage() {
  arrowTexture_.Init("U_USUALFUKIDASHI00", nullptr);
  voiceTexture_.Init("U_USUALFUKIDASHI01", nullptr);
  bound_ = true;
  kind_ = 1;
  SetWidth(25);
  SetHeight(25);
}

CWindowIconPage::~CWindowIconPage() { CWindowIconPage::Release(); }

void CWindowIconPage::Release() {
  // Lets the destructor run after an explicit Release without releasing the textures twice.
  if (!bound_) return;
  arrowTexture_.Release();
  voiceTexture_.Release();
  bound_ = false;
}

void CWindowIconPage::SetKind(int kind) {
  if (kind != 0 && kind != 1) return;
  kind_ = kind;
  // Setting the same kind again must not restart the animation, so callers may repeat it freely.
  if (kind == appliedKind_) return;
  appliedKind_ = kind;
  SetWidth(kind == 0 ? 16.0f : 25.0f);
  SetHeight(kind == 0 ? 8.0f : 25.0f);
  timer_ = 0;
  bob_ = 0;
  frame_ = 0;
}

void CWindowIconPage::Update() {
  if (kind_ == 0) {
    // The arrow jumps between 0 and 2 about every 20 updates.
    timer_ += 0.05f;
    if (timer_ >= 1.0f) {
      timer_ = 0;
      bob_ = bob_ == 0 ? 2.0f : 0.0f;
    }
  } else if (kind_ == 1) {
    // Eight updates make one frame, and frames 0 to 6 repeat after 56 updates.
    timer_ += 0.125f;
    frame_ = int32_t(std::floor(timer_)) % 7;
  }
}

void CWindowIconPage::BuildQuad(SysPrimitiveVertex out[4]) const {
  const float x = position_[0], y = position_[1];
  float l, r, t, b, u0, u1, v0, v1;
  uint32_t color = 0xFFFFFFFFu;
  if (kind_ == 0) {
    // The arrow is centred on y: at y 100 with bob 2 and no offset it spans 98 to 106.
    l = x + offsetX_;
    r = l + width_;
    t = y + offsetY_ + bob_ - halfHeight_;
    b = y + offsetY_ + bob_ + halfHeight_;
    u0 = 0, u1 = 0.5f, v0 = 0, v1 = 0.25f;
  } else {
    // The voice mark stands on y instead and is drawn at 0.6 of its size, 15 by 15.
    l = x + offsetX_;
    r = l + 0.6f * width_;
    b = y + offsetY_;
    t = b - 0.6f * height_;
    u0 = float(frame_) / 8.0f, u1 = u0 + 25.0f / 256.0f, v0 = 0, v1 = 25.0f / 32.0f;
    color = 0xFFCD5A05u;
  }
  out[0] = ui::window::WindowVertex(l, t, u0, v0, color);
  out[1] = ui::window::WindowVertex(l, b, u0, v1, color);
  out[2] = ui::window::WindowVertex(r, t, u1, v0, color);
  out[3] = ui::window::WindowVertex(r, b, u1, v1, color);
}

void CWindowIconPage::Draw(int32_t priority) {
  if (!visible_) return;
  SysPrimitiveVertex v[4];
  BuildQuad(v);
  CSysTexObj* texture = kind_ == 0 ? &arrowTexture_ : &voiceTexture_;
  ui::window::SubmitWindowStrip(ui::window::WindowStrip{texture, 1, priority, v, 4, nullptr});
}
