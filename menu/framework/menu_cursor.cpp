// The menu cursor and the help bar.
#include "menu/framework/menu_cursor.h"

#include <cmath>
#include <cstdio>

#include "engine/file/load_file.h"
#include "gfx/device/texture/texture_dictionary.h"
#include "gfx/model/sys_model.h"
#include "menu/framework/menu_manager.h"
#include "ui/text/font/font_string.h"
#include "ui/window/window_services.h"

namespace {

// The cursor's blend changes, quads and effect models all go out under this one queue and priority
// pair, so neither value separates a quad from the blend change posted for it.
constexpr int kQueue = 1;
constexpr int32_t kPriority = 16;

// The quad spans x from -64 to 0, so its top right corner sits on the cursor position. The texture
// rectangle runs from 0.25 to 0.75 both ways, the middle half of the image.
MenuSprKey HandKey() {
  MenuSprKey k = DefaultMenuSprDef().rest;
  k.x = -64;
  k.width = 64;
  k.height = 64;
  k.u = 0.25f;
  k.v = 0.25f;
  k.uvWidth = 0.5f;
  k.uvHeight = 0.5f;
  return k;
}

bool MouseIsLastDevice() { return ui::window::ActiveDeviceKind() == ui::window::kDeviceMouse; }

}  // namespace

// ---- CMenuObjCursor ------------------------------------------------------------

CMenuObjCursor::CMenuObjCursor(CMenuObjManager* manager)
    : CMenuObjBase(manager), hand_(std::make_unique<CSysTexObj>()), glow_(std::make_unique<CSysTexObj>()) {
  hand_->Init("U_COMALLCUR00", nullptr);
  glow_->Init("U_COMALLWIN04", nullptr);
  for (int i = 0; i < kEffects; ++i) {
    char model[48], texture[48];
    std::snprintf(model, sizeof model, "sim:/UI/MenuParticle%d.dat", i + 1);
    std::snprintf(texture, sizeof texture, "sim:/UI/MenuParticle%d.dav", i + 1);
    effectData_[i] = std::make_unique<CSysModelData>();
    effects_[i] = std::make_unique<CSysModelObj>();
    base::Status status = effectData_[i]->Load(model, texture);
    // A failed load is only logged. BeginTransition then skips this effect, and the drawing code
    // tests for an instance before it uses one.
    effectLoaded_[i] = status.ok();
    if (!status) DebugPrintf("menu cursor effect not loaded: %s\n", status.error().ToString().c_str());
  }
}

// Each effect instance goes before the model data it was created from.
CMenuObjCursor::~CMenuObjCursor() {
  for (int i = 0; i < kEffects; ++i) {
    if (effects_[i]->instance()) effects_[i]->Release();
    if (effectLoaded_[i]) effectData_[i]->Release();
  }
  hand_->Release();
  glow_->Release();
}

void CMenuObjCursor::PointAt(bool show, int32_t group, int32_t slot, CMenuObjBase* object, CMenuSprObj* sprite,
                             int32_t anchor, int32_t effect, CMenuSprObj* highlight, bool pointerMode) {
  // The test stands before the first write, so a null argument leaves the previous target, slots
  // and visibility as they were.
  if (!object || !sprite) return;
  // An index outside 0 to 3 falls back to 0, which keeps the lookup in Draw within effects_.
  effectIndex_ = effect >= 0 && effect < kEffects ? effect : 0;
  visible_ = show;
  const MenuSprKey& k = sprite->key();
  float point[3] = {0, 0, k.z};
  // Pointer mode takes the sprite's own corner whatever the anchor. An unlisted anchor leaves the
  // point at 0, 0, 0, the object's origin.
  switch (pointerMode ? 0 : anchor) {
    case 0: point[0] = k.x, point[1] = k.y; break;
    case 3: point[0] = k.x, point[1] = k.y + k.height / 2; break;
    case 4: point[0] = k.x + k.width / 2, point[1] = k.y + k.height / 2; break;
    case 9: point[0] = k.x + 50, point[1] = k.y + 25; break;
    case 10: point[0] = k.x - 30, point[1] = k.y + k.height / 2; break;
    case 11: point[0] = k.x - 60, point[1] = k.y + k.height / 2; break;
    default: point[2] = 0; break;
  }
  if (pointerMode) {
    target_[0] = point[0];
    target_[1] = point[1];
    target_[2] = 0;
  } else {
    object->TransformPoint(point, target_);
  }
  // A slot number outside 0 to 23 still moves the cursor but records nothing.
  if (slot >= 0 && slot < kSlots) {
    // A pointer-mode sprite is the caller's temporary copy: the slot keeps
    // the row sprite it stands for, which outlives the call.
    CMenuSprObj* kept = pointerMode && highlight ? highlight : sprite;
    slots_[slot] = Slot{group, target_[0], target_[1], target_[2], object, kept};
    // Choosing a row at one level drops the deeper levels. Draw relies on this: a slot gets a
    // ghost hand only while the slot after it is in use.
    for (int i = slot + 1; i < kSlots; ++i) slots_[i] = Slot{};
  }
  targetObject_ = object;
  // Draw reads this pointer on later frames, so the sprite must live until the next PointAt or
  // BeginTransition replaces it.
  highlight_ = highlight ? highlight : sprite;
}

void CMenuObjCursor::Reset() {
  CMenuObjBase::Reset();
  for (auto& effect : effects_)
    if (effect->instance()) effect->StopEffects();
}

void CMenuObjCursor::BeginTransition() {
  CMenuObjBase::BeginTransition();
  for (int i = 0; i < kEffects; ++i) {
    if (!effectLoaded_[i]) continue;
    // The old instance is released first, so entering the screen again starts each loaded effect
    // from a new one.
    if (effects_[i]->instance()) effects_[i]->Release();
    (void)effects_[i]->Create(effectData_[i].get());
  }
  visible_ = true;
  target_[0] = target_[1] = target_[2] = 0;
  // Without a highlight DrawGlow returns before it follows targetObject_, which is not reset here.
  highlight_ = nullptr;
  pulse_ = 0;
  bob_ = 0;
  effectIndex_ = 0;
  multiMode_ = false;
  for (Slot& s : slots_) s = Slot{};
}

// The instances go but the loaded model data stays, so a later BeginTransition can create them
// again.
void CMenuObjCursor::TakeStopRequest() {
  CMenuObjBase::TakeStopRequest();
  for (auto& effect : effects_)
    if (effect->instance()) effect->Release();
}

bool CMenuObjCursor::Input() {
  float dx = (current.restX - target_[0]) * 0.4f;
  float dy = (current.restY - target_[1]) * 0.4f;
  // dx and dy already hold 40 percent of the way left, so their sum passes 150 once the distance
  // along both axes together exceeds 375. Such a step is halved to 20 percent.
  if (std::fabs(dx) + std::fabs(dy) > 150.0f) {
    dx *= 0.5f;
    dy *= 0.5f;
  }
  current.restX -= dx;
  current.restY -= dy;
  return false;
}

void CMenuObjCursor::UpdateTransition() {
  CMenuObjBase::UpdateTransition();
  bob_ += 0.2f;
}

void CMenuObjCursor::DrawGlow(CMenuObjBase* object, CMenuSprObj* sprite, CSysModelObj* effect, uint32_t alpha) {
  if (!object || !sprite) return;
  PostMenuBlend(kQueue, kPriority, 5, 1, 2, 1, 1, 2);
  MenuQuadPost post;
  post.queue = kQueue;
  post.priority = kPriority;
  post.key = sprite->key();
  // Position and size come from the row's sprite, while the texture rectangle is replaced by the
  // top half of the glow image.
  post.key.u = 0;
  post.key.v = 0;
  post.key.uvWidth = 1.0f;
  post.key.uvHeight = 0.5f;
  for (uint32_t& c : post.key.colors) c = (alpha << 24) | 0x00D8843Du;
  post.texture = glow_.get();
  post.textureMode = 0;
  post.matrix = &object->world;
  PostMenuQuad(post);
  // The blend is set back before the early return below; otherwise the hand and ghosts posted
  // later would inherit the glow's blend.
  PostMenuBlend(kQueue, kPriority, 5, 1, 6, 1, 1, 2);
  if (!effect || !effect->instance()) return;
  const MenuSprKey& k = sprite->key();
  Matrix4 rx, shift, scale, place, m1, m2, m3, m;
  MtxRotationX(&rx, kPi);
  MtxTranslation(&shift, 32, 32, 0);
  // The effect is fitted to the sprite on a base of 60 units: a sprite 120 wide and 30 high scales
  // it by 2 and 0.5.
  MtxScaling(&scale, k.width / 60, k.height / 60, k.reserved20 / 60);
  MtxTranslation(&place, k.x, k.y, k.z);
  MtxMultiply(&m1, &rx, &shift);
  MtxMultiply(&m2, &m1, &scale);
  MtxMultiply(&m3, &m2, &object->world);
  MtxMultiply(&m, &m3, &place);
  effect->SetMatrix(m);
  effect->Update();
  effect->Draw(kQueue, kPriority);
}

void CMenuObjCursor::Draw() {
  if (!visible_) return;
  const float s = std::sin(bob_);
  Matrix4 bob;
  MtxTranslation(&bob, 4 * s, -4 * s, 0);
  CMenuObjBase::Draw();
  pulse_ += 0.1f;
  // The alpha swings between 80 and 112. On the first draw after BeginTransition pulse_ is 0.1,
  // giving 97 and the colour 0x61D8843D.
  const uint32_t g = uint32_t(int32_t(std::sin(pulse_) * 16 + 96));
  CMenuObjManager* manager = owner();
  const int32_t rootIndex = manager ? manager->GetRootIndex() : -1;
  if (multiMode_) {
    // Multi mode lights every recorded row of the current root and draws neither hand nor
    // particles. The test for -1 matters without a manager, when rootIndex is -1 too and free
    // slots would match.
    for (const Slot& slot : slots_)
      if (slot.group != -1 && slot.group == rootIndex) DrawGlow(slot.object, slot.sprite, nullptr, g);
    return;
  }
  DrawGlow(targetObject_, highlight_, effects_[effectIndex_].get(), g);
  const MenuSprKey hand = HandKey();
  if (!MouseIsLastDevice()) {
    for (int i = 0; i + 1 < kSlots; ++i) {
      // The deepest slot in use has no successor and gets no ghost, since the real hand points
      // there.
      if (slots_[i + 1].group == -1 || slots_[i].group != rootIndex) continue;
      // The ghost has no matrix because PointAt stored the slot's position already transformed;
      // only the hand's own offset is added.
      MenuQuadPost ghost{kQueue, kPriority, hand, hand_.get(), 0, nullptr};
      ghost.key.x += slots_[i].x;
      ghost.key.y += slots_[i].y;
      for (uint32_t& c : ghost.key.colors) c = (c & 0x00FFFFFFu) | 0xA0000000u;
      PostMenuQuad(ghost);
    }
  }
  Matrix4 handMatrix;
  // The bob goes into the hand's matrix alone, so the ghosts stay still.
  MtxMultiply(&handMatrix, &world, &bob);
  PostMenuQuad(MenuQuadPost{kQueue, kPriority, hand, hand_.get(), 0, &handMatrix});
  const float ddx = current.restX - target_[0], ddy = current.restY - target_[1];
  CSysModelObj* trail = effects_[0].get();
  // The trail shows only while the hand is more than 0.01 units from its target. Starting 100
  // units away, that takes 19 glide steps. It uses effect 0 whichever effect the row has.
  if (ddx * ddx + ddy * ddy > 0.0001f && trail->instance()) {
    Matrix4 rx, shift, m1, m2, m;
    MtxRotationX(&rx, kPi);
    MtxTranslation(&shift, -32, 32, 0);
    MtxMultiply(&m1, &rx, &world);
    MtxMultiply(&m2, &m1, &shift);
    MtxMultiply(&m, &m2, &bob);
    trail->SetMatrix(m);
    trail->Update();
    trail->Draw(kQueue, kPriority);
  }
}

// ---- CMenuObjHelpBar -----------------------------------------------------------

namespace {

struct SharedHelpBarList {
  CMenuSprManager list;
  ~SharedHelpBarList() { list.Clear(); }
};

SharedHelpBarList& HelpBarList() {
  // The list is built on first use and emptied by the destructor at program end.
  static SharedHelpBarList shared;
  return shared;
}

}  // namespace

void ClearHelpBarSprites() { HelpBarList().list.Clear(); }

CMenuObjHelpBar::CMenuObjHelpBar(CMenuObjManager* manager)
    : CMenuObjBase(manager), font_(std::make_unique<CFontString>()) {}

CMenuObjHelpBar::~CMenuObjHelpBar() = default;

CMenuSprManager* CMenuObjHelpBar::GetSprManager() { return &HelpBarList().list; }

void CMenuObjHelpBar::BeginTransition() {
  frameValue = 0;
  CMenuObjBase::BeginTransition();
}

void CMenuObjHelpBar::UpdateTransition() {
  CMenuObjBase::UpdateTransition();
  if (!MouseIsLastDevice()) return;
  // Layout positions are outside input: NaN and values past the int range
  // are held to the range before they are truncated.
  auto toInt = [](float v) { return v >= -1.0e9f && v <= 1.0e9f ? int32_t(v) : 0; };
  // NaN or a value beyond a billion becomes 0, and the limit leaves room to add 1280 and 40
  // without overflow. With restX 0 and restY 600 the strip is 0, 585, 1280, 625.
  const int32_t left = toInt(current.restX), top = toInt(current.restY - 15);
  const int32_t strip[4] = {left, top, left + 1280, top + 40};
  (void)UpdateMouseAreas(strip);
}

bool CMenuObjHelpBar::UpdateMouseAreas(const int32_t[4]) {
  mouseAreas.clear();
  return false;
}

void CMenuObjHelpBar::Draw() {
  CMenuObjBase::Draw();
  // The text is placed after the base class has drawn the sprites, so it affects sprite 1000's own
  // quad only from the next draw on.
  SetSpriteText(1000, helpText.c_str(), font_.get(), 1, false, 0, 0, 0, true, 0, 0);
}
