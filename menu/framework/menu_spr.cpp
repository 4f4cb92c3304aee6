// Menu sprites and sprite lists.
#include "menu/framework/menu_spr.h"

#include <cctype>
#include <cmath>
#include <cstring>

#include "gfx/device/front/blend_post.h"
#include "gfx/device/front/render_state.h"
#include "gfx/device/front/sys_primitive.h"
#include "gfx/device/queue/render_queue.h"
#include "gfx/device/texture/texture_dictionary.h"

namespace {

// Where a sink is set, posts go to it in place of the renderer. The quad and blend sinks are
// checked separately.
MenuDrawSinks gSinks;

// Truncated to a byte: values above 255 give 255; below 0 and NaN (a
// layout's curve can make both) give 0.
uint8_t ByteOf(float value) {
  // The negated test also catches NaN, which fails every comparison. Converting NaN or an
  // out-of-range float to an integer is undefined.
  if (!(value >= 0.0f)) return 0;
  return value >= 255.0f ? uint8_t(255) : uint8_t(value);
}

// The difference is taken in float because an unsigned to - from would wrap when the value falls.
// From 255 to 0 at e = 0.5 gives 127.5, stored as 127.
uint8_t LerpByte(uint32_t from, uint32_t to, float e) { return ByteOf(float(from) + (float(to) - float(from)) * e); }

}  // namespace

void SetMenuDrawSinks(const MenuDrawSinks& sinks) { gSinks = sinks; }
const MenuDrawSinks& GetMenuDrawSinks() { return gSinks; }

void PostMenuQuad(const MenuQuadPost& post) {
  if (gSinks.quad) {
    // post.matrix is only a pointer, and CMenuSprObj::Draw points it at a local, so a sink that
    // keeps posts must copy the matrix.
    gSinks.quad(post);
    return;
  }
  CSysPrimitive* p = GetSysPrimitive();
  if (!p) return;
  p->Begin(CSysPrimitive::kQuadBatch);
  p->AddQuadListColors(&post.key, 1);
  p->SetTextureMode(post.textureMode);
  p->SetTexture(post.texture, nullptr);
  p->SetMatrix(post.matrix);
  p->Draw(post.queue, post.priority, 0, 0);
}

MenuQuadPost MenuRectQuad(int queue, int32_t priority, float x, float y, float width, float height, uint32_t color) {
  MenuQuadPost post{};
  post.queue = queue;
  post.priority = priority;
  post.key.x = x;
  post.key.y = y;
  post.key.width = width;
  post.key.height = height;
  post.key.uvWidth = post.key.uvHeight = 1;
  for (uint32_t& c : post.key.colors) c = color;
  return post;
}

void PostMenuBlend(int queue, int32_t priority, uint32_t src, uint32_t op, uint32_t dest, uint32_t srcAlpha,
                   uint32_t opAlpha, uint32_t destAlpha) {
  const uint32_t values[6] = {src, op, dest, srcAlpha, opAlpha, destAlpha};
  if (gSinks.blend) {
    gSinks.blend(queue, priority, values);
    return;
  }
  PostBlendFunc(queue, priority, values);
}

// Scales the top byte and leaves the colour bytes alone: 0x80FFFFFF at alpha 0.5 gives 0x40FFFFFF.
uint32_t ScaleColorAlpha(uint32_t color, float alpha) {
  return (color & 0x00FFFFFFu) | (uint32_t(ByteOf(float(color >> 24) * alpha)) << 24);
}

// ---- CMenuSprObj -------------------------------------------------------------

CMenuSprObj::CMenuSprObj(CMenuSprManager* owner)
    : owner_(owner), def_(DefaultMenuSprDef()), current_(DefaultMenuSprDef()) {}

// The copy borrows the texture without owning it, so it is not deleted twice. The copy must not
// use it after the original has released it.
CMenuSprObj::CMenuSprObj(const CMenuSprObj& other)
    : alpha(other.alpha),
      owner_(other.owner_),
      texture_(other.texture_),
      def_(other.def_),
      current_(other.current_),
      ownsTexture_(false) {
  std::memcpy(offset, other.offset, sizeof offset);
  std::memcpy(offsetTarget, other.offsetTarget, sizeof offsetTarget);
}

// Changes the caller's record too: the texture name is terminated and upper-cased in place before
// both copies are taken.
void CMenuSprObj::InitFromRecord(MenuSprDef& def) {
  // A name that fills all 64 bytes would otherwise have no terminator.
  def.texture[sizeof def.texture - 1] = '\0';
  for (char& c : def.texture) {
    if (c == '\0') break;
    // The cast matters because toupper is undefined for negative char values other than EOF.
    c = char(std::toupper(static_cast<unsigned char>(c)));
  }
  def_ = def;
  current_ = def;
  if (def.texture[0] != '\0') BindTexture(def.texture);
  alpha = 1.0f;
}

// Deletes only a texture this sprite created. Clearing both fields makes a repeated call do
// nothing.
void CMenuSprObj::ReleaseTexture() {
  if (ownsTexture_ && texture_) {
    texture_->Release();
    delete texture_;
  }
  texture_ = nullptr;
  ownsTexture_ = false;
}

void CMenuSprObj::BindTexture(const char* name) {
  ReleaseTexture();
  auto* texture = new CSysTexObj();
  texture->Init(name, nullptr);
  texture_ = texture;
  ownsTexture_ = true;
}

// The texture stays the caller's: ReleaseTexture has cleared the ownership flag, and it is not set
// again here.
void CMenuSprObj::SetTexture(CSysTexObj* texture) {
  ReleaseTexture();
  texture_ = texture;
}

void CMenuSprObj::Show() {
  def_.flags[kSprFlagHidden] = 0;
  current_.flags[kSprFlagHidden] = 0;
}

void CMenuSprObj::Hide() {
  def_.flags[kSprFlagHidden] = 1;
  current_.flags[kSprFlagHidden] = 1;
}

// The result says whether the counter lies in the window, not whether anything was written.
bool CMenuSprObj::StepTransition(int32_t counter) {
  const MenuSprDef& d = def_;
  if (!d.flags[kSprFlagTransition] || d.step == 0 || d.length == 0) return false;
  // The window's end is compared in 64 bits: a delay near the top of the
  // range must not wrap.
  if (counter < d.delay || int64_t(counter) > int64_t(d.delay) + int64_t(d.length)) return false;
  // Multiples are taken of the counter itself, not of the time since the delay. With delay 10,
  // length 20 and step 4 the first write comes at counter 12, where t = 0.1. Skipped counters
  // still return true, so the object keeps its sprite tween flag.
  if (counter % d.step != 0) return true;
  const float t = float(counter - d.delay) / float(d.length);
  const float e = MenuEase(d.easing, d.exponent, t);
  const float* from = &d.start.x;
  const float* to = &d.rest.x;
  float* out = &current_.rest.x;
  // Walks nine neighbouring floats from x to extra, so the field order of MenuSprKey matters here.
  // UV size and rotation are not tweened.
  for (int i = 0; i < 9; ++i) out[i] = from[i] + (to[i] - from[i]) * e;
  for (int c = 0; c < 4; ++c) {
    uint32_t value = 0;
    for (int b = 0; b < 4; ++b) {
      // Each channel is blended by itself, since blending the packed word would carry from one
      // channel into the next.
      const uint32_t s = (d.start.colors[c] >> (8 * b)) & 0xFFu;
      const uint32_t r = (d.rest.colors[c] >> (8 * b)) & 0xFFu;
      value |= uint32_t(LerpByte(s, r, e)) << (8 * b);
    }
    current_.rest.colors[c] = value;
  }
  return true;
}

void CMenuSprObj::BeginTransition(bool stopped) {
  if (!def_.flags[kSprFlagTransition]) return;
  // The whole key is copied, so fields that StepTransition does not write keep the value placed
  // here.
  current_.rest = stopped ? def_.rest : def_.start;
}

void CMenuSprObj::Draw(int queue, int32_t priority) {
  MenuQuadPost post;
  post.queue = queue;
  post.priority = priority;
  post.key = current_.rest;
  // Only the posted copy is scaled. Scaling current_ would fade the sprite further with each draw.
  for (uint32_t& c : post.key.colors) c = ScaleColorAlpha(c, alpha);
  const bool additive = current_.flags[kSprFlagAdditive] != 0;
  // The blend posts bracket the quad on the same queue and priority, and differ only in the dest
  // value, 2 before and 6 after.
  if (additive) PostMenuBlend(queue, priority, 5, 1, 2, 1, 1, 2);
  // Each draw covers a third of the remaining distance: from 0 towards 9 it gives 3, 5, then about
  // 6.33. A hidden sprite is not drawn and so does not advance.
  for (int i = 0; i < 3; ++i) offset[i] += (offsetTarget[i] - offset[i]) / 3.0f;
  Matrix4 translation, matrix;
  MtxTranslation(&translation, offset[0], offset[1], offset[2]);
  // The offset is applied before the owner's matrix, so it follows the menu object's rotation.
  if (owner_)
    MtxMultiply(&matrix, &translation, &owner_->matrix);
  else
    matrix = translation;
  post.texture = texture_;
  post.textureMode = current_.flags[kSprFlagTextureMode];
  post.matrix = &matrix;
  PostMenuQuad(post);
  if (additive) PostMenuBlend(queue, priority, 5, 1, 6, 1, 1, 2);
}

// ---- CMenuSprManager -----------------------------------------------------------

CMenuSprManager::CMenuSprManager() { MtxIdentity(&matrix); }

// The list owns the sprite, and the returned pointer is valid until Clear. The sprite keeps a
// pointer to this manager for its matrix.
CMenuSprObj* CMenuSprManager::AddSprite(MenuSprDef& def) {
  auto* sprite = new CMenuSprObj(this);
  sprite->InitFromRecord(def);
  sprites_.push_back(sprite);
  return sprite;
}

void CMenuSprManager::Clear() {
  for (CMenuSprObj* sprite : sprites_) {
    sprite->ReleaseTexture();
    delete sprite;
  }
  sprites_.clear();
}

void CMenuSprManager::ClearAndReserve() {
  Clear();
  // Reserved up front so that filling the list up to 512 sprites does not reallocate it.
  sprites_.reserve(512);
}

// Sprites are posted in the order they were added.
void CMenuSprManager::DrawAll(int queue, int32_t priority) {
  for (CMenuSprObj* sprite : sprites_)
    if (!sprite->IsHidden()) sprite->Draw(queue, priority);
}

CMenuSprObj* CMenuSprManager::GetSprite(int32_t index) const {
  if (index < 0 || size_t(index) >= sprites_.size()) return nullptr;
  return sprites_[size_t(index)];
}

CMenuSprObj* CMenuSprManager::FindSprite(int32_t id) const {
  if (id <= 0) return nullptr;
  // Searches from the end, so among sprites with the same id the one added last is found.
  for (size_t i = sprites_.size(); i-- > 0;)
    if (sprites_[i]->id() == id) return sprites_[i];
  return nullptr;
}

void CMenuSprManager::SetAlpha(float a) {
  for (CMenuSprObj* sprite : sprites_) sprite->alpha = a;
}
