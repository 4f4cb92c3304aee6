// The arrow cursor: bobbing, the pointer and bar particle matrices, the bar
// quad with its pulsing alpha and the pointer sprite that follows the mouse.
#include "ui/window/window_cursor.h"

#include <cmath>

#include "gfx/model/sys_model.h"
#include "ui/window/window_resources.h"
#include "ui/window/window_services.h"

namespace {

// Gives null when the model data is absent or Create fails. Users of the result test for null, so
// the cursor still draws its sprites without particles.
std::unique_ptr<CSysModelObj> MakeParticles(int index) {
  CSysModelData* data = GetWindowResourceSet().GetModelData(index);
  if (!data || !data->record()) return nullptr;
  auto obj = std::make_unique<CSysModelObj>();
  if (!obj->Create(data)) return nullptr;
  return obj;
}

// The left factor takes effect first, so the order of the arguments matters wherever moves and
// scales are mixed.
Matrix4 Multiply(const Matrix4& a, const Matrix4& b) {
  Matrix4 out;
  MtxMultiply(&out, &a, &b);
  return out;
}

}  // namespace

// Every caller gets the same static object, including its one pointing member, and must not delete
// it.
IWindowCursor* GetDefaultWindowCursor() {
  static IWindowCursor cursor;
  return &cursor;
}

CWindowCursorArrow::CWindowCursorArrow() {
  pointerTexture_.Init("U_COMALLCUR00", nullptr);
  barTexture_.Init("U_COMALLWIN04", nullptr);
  // Tells Release that the textures are initialised, so they are released just once.
  bound_ = true;
  pointerParticles_ = MakeParticles(27);
  barParticles_ = MakeParticles(28);
  MtxIdentity(&bob_);
  MtxIdentity(&particle_);
  MtxIdentity(&barParticle_);
  SetWidth(128);
  SetHeight(128);
  SetOffset(-18, 30);
}

CWindowCursorArrow::~CWindowCursorArrow() { CWindowCursorArrow::Release(); }

// Restarts only the pointer's alpha and bob. Textures and particle models come from the
// constructor, and the bar's pulse keeps its phase.
bool CWindowCursorArrow::Init() {
  pointerAlpha_ = 255;
  bobPhase_ = 0;
  MtxIdentity(&bob_);
  return false;
}

// May run again from the destructor after an explicit call: by then the model pointers are null
// and bound_ is false, so nothing is released twice.
void CWindowCursorArrow::Release() {
  for (std::unique_ptr<CSysModelObj>* m : {&pointerParticles_, &barParticles_}) {
    if (*m) (*m)->Release();
    m->reset();
  }
  if (bound_) {
    pointerTexture_.Release();
    barTexture_.Release();
    bound_ = false;
  }
}

void CWindowCursorArrow::Update() {
  // A full bob takes about 31 updates (2 pi / 0.2). x and y get opposite signs, so the sprite
  // slides along a diagonal between (4, -4) and (-4, 4).
  bobPhase_ += 0.2f;
  float s = std::sin(bobPhase_);
  MtxTranslation(&bob_, 4 * s, -4 * s, 0);
  // The particles are turned about y, moved to the arrow's tip and scaled
  // (a fixed part built once), then placed at the arrow, again only when
  // the arrow moved.
  static const Matrix4 kTurned = [] {
    Matrix4 rotation, move, scale;
    MtxRotationY(&rotation, kPi);
    MtxTranslation(&move, 30, 30, 0);
    // The scale comes last and so enlarges the move too: 30 * 128 / 60 = 64, half the arrow's 128
    // size. Added to the corner computed below, that lands the model on position plus offset.
    MtxScaling(&scale, 128.0f / 60.0f, 128.0f / 60.0f, 128.0f / 60.0f);
    return Multiply(Multiply(rotation, move), scale);
  }();
  const float px = position_[0] + offsetX_ - halfWidth_, py = position_[1] + offsetY_ - halfHeight_;
  // particlePlace_ starts as NaN, which equals nothing, so the first Update always builds the
  // matrix.
  if (!(px == particlePlace_[0] && py == particlePlace_[1])) {
    Matrix4 place;
    MtxTranslation(&place, px, py, 0);
    particle_ = Multiply(kTurned, place);
    particlePlace_[0] = px, particlePlace_[1] = py;
  }
  barPhase_ += 0.1f;
  MtxIdentity(&barParticle_);
}

bool CWindowCursorArrow::GetBarQuad(BarQuad* out) const {
  if (!IsVisible() || !flags_[1] || !pointing) return false;
  // Flag 0 switches the bar from its own place to its target. The stored y is the bar's middle:
  // the top lies 18 above it, half the height of 36. A value of 200 with an x offset of -18 gives
  // a width of 200 + 9 = 209.
  const float* left = flags_[0] ? barTarget_ : bar_;
  // Swings between 80 and 112, once in about 63 updates.
  float alpha = 96.0f + 16.0f * std::sin(barPhase_);
  if (alpha > 255) alpha = 255;
  *out = BarQuad{left[0], left[1] - 18.0f, values_[0] + std::fabs(offsetX_) / 2.0f, 36.0f, uint8_t(alpha)};
  return true;
}

void CWindowCursorArrow::GetPointerCentre(float* x, float* y) const {
  const ui::window::WindowInputSource& in = ui::window::GetWindowInputSource();
  int32_t device = in.activeDeviceKind ? in.activeDeviceKind() : 0;
  *x = position_[0];
  *y = position_[1];
  // The stored position stands unless the mouse is the active device and its hook both exists and
  // reports success.
  if (device == ui::window::kDeviceMouse && in.mousePosition) {
    float mx = 0, my = 0;
    if (in.mousePosition(&mx, &my)) *x = std::floor(mx), *y = std::floor(my);
  }
}

void CWindowCursorArrow::Draw(int32_t priority) {
  if (!IsVisible()) return;
  BarQuad bar;
  if (GetBarQuad(&bar)) {
    const uint32_t color = (uint32_t(bar.alpha) << 24) | (216u << 16) | (132u << 8) | 61u;
    SysPrimitiveVertex v[4] = {
        ui::window::WindowVertex(bar.left, bar.top, 0, 0, color),
        ui::window::WindowVertex(bar.left, bar.top + bar.height, 0, 0.5f, color),
        ui::window::WindowVertex(bar.left + bar.width, bar.top, 1, 0, color),
        ui::window::WindowVertex(bar.left + bar.width, bar.top + bar.height, 1, 0.5f, color),
    };
    // Mode 3 covers the bar strip alone; mode 2 is set straight after it, before the pointer is
    // submitted.
    ui::window::SubmitWindowDrawMode(1, priority, 3);
    ui::window::SubmitWindowStrip(ui::window::WindowStrip{&barTexture_, 1, priority, v, 4, nullptr});
    ui::window::SubmitWindowDrawMode(1, priority, 2);
    // Built again only when the bar moved or changed size.
    if (!(bar.left == barPlace_[0] && bar.top == barPlace_[1] && bar.width == barPlace_[2] &&
          bar.height == barPlace_[3])) {
      Matrix4 scale, turn, move;
      // The model is sized in units of 60, so a bar 209 by 36 scales it by about 3.48 and 0.6, and
      // the move then puts it at the bar's centre.
      MtxScaling(&scale, bar.width / 60.0f, bar.height / 60.0f, 0.0f);
      MtxRotationX(&turn, kPi);
      MtxTranslation(&move, bar.left + bar.width / 2.0f, bar.top + 18.0f, 0.0f);
      barBuilt_ = Multiply(Multiply(scale, turn), move);
      barPlace_[0] = bar.left, barPlace_[1] = bar.top, barPlace_[2] = bar.width, barPlace_[3] = bar.height;
    }
    // Needed on each draw, even for an unmoved bar, because Update sets barParticle_ back to
    // identity.
    barParticle_ = barBuilt_;
    if (barParticles_) {
      barParticles_->SetMatrix(barParticle_);
      barParticles_->Update();
      barParticles_->Draw(1, priority);
    }
  }
  const ui::window::WindowInputSource& in = ui::window::GetWindowInputSource();
  int32_t device = in.activeDeviceKind ? in.activeDeviceKind() : 0;
  if (ui::window::IsPadDevice(device) && in.clearMousePosition) in.clearMousePosition();
  float cx = 0, cy = 0;
  GetPointerCentre(&cx, &cy);
  // With the constructor's size and offset, a centre of (100, 100) gives a quad from (18, 66) to
  // (146, 194).
  const float l = cx - halfWidth_ + offsetX_, t = cy - halfHeight_ + offsetY_;
  const float r = cx + halfWidth_ + offsetX_, b = cy + halfHeight_ + offsetY_;
  const uint32_t white = (uint32_t(pointerAlpha_) << 24) | 0xFFFFFFu;
  SysPrimitiveVertex v[4] = {ui::window::WindowVertex(l, t, 0, 0, white), ui::window::WindowVertex(l, b, 0, 1, white),
                             ui::window::WindowVertex(r, t, 1, 0, white), ui::window::WindowVertex(r, b, 1, 1, white)};
  ui::window::SubmitWindowStrip(ui::window::WindowStrip{&pointerTexture_, 1, priority + 1, v, 4, &bob_});
  // These particles show only while flag 0 is on. Their matrix dates from the last Update and
  // follows the stored position, without the bob or the mouse.
  if (flags_[0] && pointerParticles_) {
    pointerParticles_->SetMatrix(particle_);
    pointerParticles_->Update();
    pointerParticles_->Draw(1, priority + 1);
  }
}

void CWindowCursorArrow::StopEffects() {
  if (pointerParticles_) pointerParticles_->StopEffects();
  if (barParticles_) barParticles_->StopEffects();
}

// Key 10000 reads values_[0], which GetBarQuad uses as the bar's base width, and 10001 reads
// values_[1]. Other keys give 0, and SetValue ignores them.
float CWindowCursorArrow::GetValue(int key) const {
  return (key == kKeyMoving || key == kKeyBarShown) ? values_[key - kKeyMoving] : 0.0f;
}
void CWindowCursorArrow::SetValue(int key, float value) {
  if (key == kKeyMoving || key == kKeyBarShown) values_[key - kKeyMoving] = value;
}
// Keys 10000 to 10002 map to flags_[0] to flags_[2]; any other key reads as false. The range test
// comes first so that the index stays inside the array.
bool CWindowCursorArrow::GetFlag(int key) const {
  return key >= kKeyMoving && key <= kKeyThird && flags_[key - kKeyMoving];
}
void CWindowCursorArrow::SetFlag(int key, bool on) {
  if (key >= kKeyMoving && key <= kKeyThird) flags_[key - kKeyMoving] = on;
}
