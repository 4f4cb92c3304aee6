// The menu object: tree links, open transitions, matrix and drawing.
#include "menu/framework/menu_obj.h"

#include <algorithm>
#include <cstring>

#include "menu/facade/menu_if_system.h"
#include "menu/framework/menu_manager.h"
#include "ui/window/window_services.h"

// layout holds the authored keys and timing, while current holds the values the transition writes
// and the matrix and drawing read. Both start from the same defaults.
CMenuObjBase::CMenuObjBase(CMenuObjManager* owner)
    : layout(DefaultMenuObjLayout()), current(DefaultMenuObjLayout()), owner_(owner) {
  MtxIdentity(&world);
  if (owner_) owner_->Register(this);
}

CMenuObjBase::~CMenuObjBase() {
  sprites_.Clear();
  // owner_ is null for an object built without a manager or after DetachOwner, and then there is
  // nothing to leave.
  if (owner_) owner_->Unregister(this);
  // Each neighbour's link is cut only while it still points here, so a link that has since been
  // set to another object survives.
  if (nextSibling && nextSibling->prevSibling == this) nextSibling->prevSibling = nullptr;
  if (prevSibling && prevSibling->nextSibling == this) prevSibling->nextSibling = nullptr;
  if (parent && parent->firstChild == this) parent->firstChild = nullptr;
  // Every child's parent link, not the first child's alone: the children
  // may outlive this object (the manager deletes the roots before the rest).
  for (CMenuObjBase* child = firstChild; child; child = child->nextSibling)
    if (child->parent == this) child->parent = nullptr;
}

void CMenuObjBase::Show() {
  layout.flags[kObjFlagHidden] = 0;
  current.flags[kObjFlagHidden] = 0;
}

void CMenuObjBase::Hide() {
  layout.flags[kObjFlagHidden] = 1;
  current.flags[kObjFlagHidden] = 1;
}

void CMenuObjBase::Reset() {
  flags &= ~kStopped;
  param = 0;
}

// Reset clears kStopped but not kStopRequest, so a request still standing stops the object again
// at the next call.
void CMenuObjBase::TakeStopRequest() {
  if (flags & kStopRequest) flags |= kStopped;
}

void CMenuObjBase::BeginTransition() {
  frameCounter = 0;
  const bool stopped = IsStopped();
  CMenuSprManager* list = GetSprManager();
  // Sprites are placed even when the object's own transition flag is off, since each one checks
  // its own flag.
  for (int32_t i = 0; i < list->GetCount(); ++i) list->GetSprite(i)->BeginTransition(stopped);
  if (layout.flags[kObjFlagTransition]) {
    current.restX = stopped ? layout.restX : layout.startX;
    current.restY = stopped ? layout.restY : layout.startY;
    current.restZ = stopped ? layout.restZ : layout.startZ;
    current.restAlpha = stopped ? layout.restAlpha : layout.startAlpha;
  }
  // The matrix is rebuilt here so that the world position matches the key just placed, without
  // waiting for the next Draw.
  flags &= ~(kTweening | kSpritesTweening);
  UpdateMatrix();
}

void CMenuObjBase::UpdateTransition() {
  if (IsStopped()) return;
  const int32_t c = frameCounter;
  // Added in 64 bits, because a large delay plus a large length would overflow an int32_t.
  const int64_t end = int64_t(layout.delay) + int64_t(layout.length);
  // Both ends of the window count: delay 10 and length 20 cover counters 10 to 30, with t running
  // from 0 to 1. The test for length 0 also keeps the division below from dividing by zero.
  if (layout.flags[kObjFlagTransition] && layout.length != 0 && c >= layout.delay && c <= end) {
    const float t = float(c - layout.delay) / float(layout.length);
    const float e = MenuEase(layout.easing, layout.exponent, t);
    current.restX = layout.startX + (layout.restX - layout.startX) * e;
    current.restY = layout.startY + (layout.restY - layout.startY) * e;
    current.restAlpha = layout.startAlpha + (layout.restAlpha - layout.startAlpha) * e;
    flags |= kTweening;
  } else {
    flags &= ~kTweening;
  }
  bool anySprite = false;
  CMenuSprManager* list = GetSprManager();
  // The |= evaluates StepTransition for each sprite. A short-circuiting || would leave the sprites
  // after the first moving one unstepped.
  for (int32_t i = 0; i < list->GetCount(); ++i) anySprite |= list->GetSprite(i)->StepTransition(c);
  if (anySprite)
    flags |= kSpritesTweening;
  else
    flags &= ~kSpritesTweening;
  // The counter holds at INT32_MAX, since signed overflow is undefined.
  if (frameCounter < INT32_MAX) ++frameCounter;
}

void CMenuObjBase::Draw() {
  UpdateMatrix();
  CMenuSprManager* list = GetSprManager();
  // This overwrites the alpha of each sprite in the list, so a value set on a single sprite does
  // not last past this call.
  list->SetAlpha(current.restAlpha);
  // Sprites read this matrix through their owner while drawing, so it must be set before DrawAll.
  list->matrix = world;
  list->DrawAll(int(drawQueue), int32_t(drawPriority));
}

void CMenuObjBase::AddChild(CMenuObjBase* child) {
  // An object linked to itself would make the parent walk in GetRoot endless.
  if (!child || child == this) return;
  child->parent = this;
  // Only the child's own links are rewritten, so it should not still hang in another list.
  child->nextSibling = nullptr;
  if (!firstChild) {
    firstChild = child;
    child->prevSibling = nullptr;
    return;
  }
  CMenuObjBase* last = firstChild;
  while (last->nextSibling) last = last->nextSibling;
  last->nextSibling = child;
  child->prevSibling = last;
}

// Climbs to the topmost parent, then walks back along that level's siblings, so objects in one top
// chain share a root.
CMenuObjBase* CMenuObjBase::GetRoot() {
  CMenuObjBase* node = this;
  while (node->parent) node = node->parent;
  while (node->prevSibling) node = node->prevSibling;
  return node;
}

CMenuObjBase* CMenuObjBase::GetChild(int32_t n) const {
  if (n < 0) return nullptr;
  CMenuObjBase* child = firstChild;
  for (int32_t i = 0; child && i < n; ++i) child = child->nextSibling;
  return child;
}

int32_t CMenuObjBase::GetChildCount() const {
  int32_t n = 0;
  for (CMenuObjBase* child = firstChild; child; child = child->nextSibling) ++n;
  return n;
}

// Unlike BeginTransition this places no start key. It steps once at once, leaving the counter at
// 1, or at 0 for a stopped object.
void CMenuObjBase::RestartTransition() {
  frameCounter = 0;
  UpdateTransition();
}

void CMenuObjBase::UpdateMatrix() {
  Matrix4 rotation, translation, local;
  MtxRotationZ(&rotation, current.rotation * 0.017453292f);
  MtxTranslation(&translation, current.restX, current.restY, current.restZ);
  // Rotation comes first, so the object turns about its own origin and is then moved. The other
  // order would swing its position around the parent's origin.
  MtxMultiply(&local, &rotation, &translation);
  // The parent's world matrix is used as it stands, so parents must be updated before their
  // children.
  if (parent)
    MtxMultiply(&world, &local, &parent->world);
  else
    world = local;
}

void CMenuObjBase::TransformPoint(const float* point, float* out) const {
  if (!point || !out) return;
  // The input is copied first, so point and out may be the same array.
  const Vec3 in{point[0], point[1], point[2]};
  Vec3 result;
  Vec3TransformPoint(&result, &in, &world);
  out[0] = result.x;
  out[1] = result.y;
  out[2] = result.z;
}

void CMenuObjBase::InitName(const char*) {
  const std::string_view name = GetLayoutName();
  constexpr std::string_view kPrefix = "class ";
  title = std::string(name.substr(0, kPrefix.size()) == kPrefix ? name.substr(kPrefix.size()) : name);
  std::memset(layout.name, 0, sizeof layout.name);
  // At most 63 characters are copied into the zeroed field, which keeps a terminator. title keeps
  // the full name.
  std::memcpy(layout.name, title.data(), std::min(title.size(), sizeof layout.name - 1));
}

void CMenuObjBase::PlaySe(int32_t id) {
  if (flags & kSoundsOn) MenuIF::PlaySystemSe(id);
}

// d is subtracted, so a positive value moves the rectangle left: edges 10 and 30 with d 5 become 5
// and 25.
void CMenuObjBase::OffsetRectX(int32_t rect[4], int32_t d) {
  rect[0] -= d;
  rect[2] -= d;
}

void CMenuObjBase::OffsetRectY(int32_t rect[4], int32_t d) {
  rect[1] -= d;
  rect[3] -= d;
}

void CMenuObjBase::WarpPointer(const float point[2]) {
  const ui::window::WindowInputSource& input = ui::window::GetWindowInputSource();
  if (!input.warpPointer) return;
  // Without a windowActive hook the window counts as active.
  if (input.windowActive && !input.windowActive()) return;
  input.warpPointer(point[0], point[1]);
}
