// The scope pool, the inside test, event dispatch and the per-frame scope
// task. Walks that may call out (callbacks, the script interrupt) first
// copy the handles they will visit, so a callback that releases scopes
// leaves the walk on valid records.
#include "field/map/scope.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "engine/sysflag.h"
#include "engine/task.h"
#include "engine/thread.h"
#include "field/map/scenario.h"
#include "field/map/script_context.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/handle_pool.h"
#include "input/devices/input_manager.h"
#include "script/cscript/cscript.h"

namespace {

// One watched character id with the result of its last inside test; WatchScope compares the next
// result against it, so events come from changes and not from standing still.
struct ScopeWatch {
  int32_t id;
  uint8_t inside;
};

// One scope: its shape, who is watched, and what the player sees on entering. Callers hold only
// handles; each use looks the record up again with gScopes.Find, which gives null once the scope
// is gone.
struct ScopeRecord {
  uint8_t active = 0;
  int32_t kind = 0;
  uint32_t flags = 0;
  int32_t shape = 0;
  // Allowed distance above and below the shape, not a total: 50 accepts points from 50 under to 50
  // over.
  float height = 0;
  ScopeCallback callback = nullptr;
  uint64_t userData = 0;
  // Polygon corners, or the circle's centre in points[0] with pointCount 1. A pointCount of 0
  // means no shape yet, and the per-frame watch skips the scope.
  Vec3 points[kScopePoints] = {};
  int32_t pointCount = 0;
  float radius = 0;
  Vec3 boundsCentre{0, 0, 0};
  Vec3 boundsHalf{0, 0, 0};
  ScopeWatch watches[kScopeWatches] = {};
  int32_t watchCount = 0;
  // Copy of the player's watch state, kept so that acting, re-arming and icon changes need not
  // search the watches.
  uint8_t playerInside = 0;
  uint8_t ringInside = 0;
  // The entry the actInfoShow hook returned, or -1 while no icon is up.
  int32_t iconEntry = -1;
  int32_t iconKind = 0;
  int32_t iconSize = 0;
  int32_t iconValue = 0;
  int32_t nameTextId = 0;
  float nameX = 0, nameY = 0;
  int32_t nameExtra = 0;
  // Angles in radians. The two widths are full openings centred on their direction, and 0 turns
  // the test off.
  float direction = 0;
  float directionWidth = 0;
  float lookAtArc = 0;
  uint64_t handle = 0;
  Mutex lock;
  ScopeRecord* prev = nullptr;
  ScopeRecord* next = nullptr;
};

HandlePool<ScopeRecord, kScopeCount> gScopes;
ScopeHooks gHooks;
ScopeEvent gEventRing[kScopeEventRing] = {};
// Starts on the last slot because ScopeFireEvent advances before it writes, so the first event
// lands in slot 0.
int32_t gEventIndex = kScopeEventRing - 1;
ScopeEvent* gLastEvent = nullptr;
// Set while a battle or an event holds the scopes back; the first free step then sends kScopeRearm
// to scopes the player is already standing in.
uint8_t gRearm = 0;
TaskHandle gScopeTask = 0;

// Brings an angle into -pi up to but not including pi, so that differences across the seam compare
// correctly. For 3pi/2: shifted by pi it is 5pi/2, the remainder is pi/2, and the result is -pi/2.
float WrapAngle(float x) {
  const float lo = -kPi;
  float r = std::fmod(x - lo, kTwoPi);
  // fmod keeps the sign of its first argument, so angles below -pi need one more turn.
  if (r < 0) r += kTwoPi;
  return lo + r;
}

// Recomputes the box that Contains uses for its quick rejection; it must run after each change of
// points or radius. Corners with x from -2 to 6 give centre 2 and half size 4.
void UpdateBounds(ScopeRecord* r) {
  if (r->shape == kScopeShapeCircle) {
    r->boundsCentre = r->points[0];
    r->boundsHalf = Vec3{r->radius, r->height, r->radius};
    return;
  }
  if (r->pointCount <= 0) return;
  Vec3 lo = r->points[0], hi = r->points[0];
  for (int i = 1; i < r->pointCount; ++i) {
    const Vec3& p = r->points[i];
    lo = Vec3{std::fmin(lo.x, p.x), std::fmin(lo.y, p.y), std::fmin(lo.z, p.z)};
    hi = Vec3{std::fmax(hi.x, p.x), std::fmax(hi.y, p.y), std::fmax(hi.z, p.z)};
  }
  r->boundsCentre = Vec3{(hi.x + lo.x) * 0.5f, (hi.y + lo.y) * 0.5f, (hi.z + lo.z) * 0.5f};
  r->boundsHalf = Vec3{(hi.x - lo.x) * 0.5f, (hi.y - lo.y) * 0.5f, (hi.z - lo.z) * 0.5f};
}

// The inside test with the record locked.
bool Contains(const ScopeRecord* r, const Vec3& p, float a) {
  // Cheap rejection on x and z only; height is judged below against the shape itself, since a
  // polygon's surface may slope.
  if (std::fabs(p.x - r->boundsCentre.x) > r->boundsHalf.x || std::fabs(p.z - r->boundsCentre.z) > r->boundsHalf.z)
    return false;
  if (r->shape == kScopeShapePolygon) {
    Vec3 projected;
    if (!ProjectOntoPolygon(&projected, r->points, r->pointCount, &p, r->pointCount >= 8)) return false;
    if (std::fabs(projected.y - p.y) > r->height) return false;
  } else if (r->shape == kScopeShapeCircle) {
    const Vec3 v{r->points[0].x - p.x, r->points[0].y - p.y, r->points[0].z - p.z};
    if (std::fabs(v.y) > r->height || std::sqrt(v.x * v.x + v.z * v.z) > r->radius) return false;
  } else {
    // A scope without a shape contains nothing.
    return false;
  }
  // Both sides go through the half width: a width of pi/2 round direction 0 accepts headings from
  // -pi/4 to pi/4.
  if (r->directionWidth > 0 && std::fabs(WrapAngle(a - r->direction)) > r->directionWidth * 0.5f) return false;
  if (r->lookAtArc > 0) {
    // Bearing from the point to the scope's centre, with 0 along +z, so this test asks whether the
    // character faces the scope and not a fixed direction.
    const float b = std::atan2(r->boundsCentre.x - p.x, r->boundsCentre.z - p.z);
    if (std::fabs(WrapAngle(a - b)) > r->lookAtArc * 0.5f) return false;
  }
  return true;
}

// Forgets the entry even when no hook is set, so a second call does nothing.
void HideIcon(ScopeRecord* r) {
  if (r->iconEntry != -1 && gHooks.actInfoHide) gHooks.actInfoHide(r->iconEntry);
  r->iconEntry = -1;
}

// With the record locked.
void UpdateIcon(ScopeRecord* r, bool show) {
  // Hides the old entry before asking for a new one, because the record can remember only one.
  if (show && (r->flags & kScopeEnabled) != 0) {
    HideIcon(r);
    r->iconEntry = gHooks.actInfoShow ? gHooks.actInfoShow(r->iconKind, r->iconSize, r->iconValue) : -1;
    return;
  }
  HideIcon(r);
}

// Needs both the flag and a text id. The hide hook takes no scope, so it cannot tell whose label
// it removes.
void UpdateNameLabel(ScopeRecord* r, bool show) {
  if ((r->flags & kScopeHasName) == 0 || r->nameTextId == 0) return;
  if (show) {
    if (gHooks.showShopName) gHooks.showShopName(r->nameX, r->nameY, r->nameTextId);
  } else if (gHooks.hideShopName) {
    gHooks.hideShopName();
  }
}

// The live handles, newest first, into `out`; returns how many.
int SnapshotScopes(ScopeHandle* out) {
  // `out` must have room for kScopeCount handles. Handles are copied rather than pointers so that
  // a walk can notice a released scope.
  int n = 0;
  for (ScopeRecord* r = gScopes.head(); r != nullptr && n < kScopeCount; r = r->next) out[n++] = r->handle;
  return n;
}

// Whether any character of the watch entry stands in the scope.
bool WatchInside(ScopeRecord* r, int32_t id) {
  CharaIterator it;
  for (CharaIterator::Begin(&it, id); !CharaIterator::IsEnd(&it); CharaIterator::Next(&it)) {
    CharaHandle chara = 0;
    CharaIterator::GetHandle(&it, &chara);
    const CharaObject* o = GetCharaObject(&chara);
    Vec3 p;
    // Characters without an object, an enabled model or a position are passed over; if nobody is
    // left the answer is false, so a watched character that disappears counts as having left.
    if (o == nullptr || !IsCharaModelEnabled(&chara) || !GetCharaPosition(&chara, &p, -1)) continue;
    MutexGuard guard(&r->lock);
    if (Contains(r, p, o->yaw)) return true;
  }
  return false;
}

// Tests the watches of one scope and fires kScopeEntered or kScopeLeft where the result has
// changed.
void WatchScope(ScopeHandle h) {
  ScopeRecord* r = gScopes.Find(h);
  if (r == nullptr || r->pointCount == 0 || r->watchCount == 0) return;
  for (int i = 0; i < kScopeWatches; ++i) {
    r = gScopes.Find(h);  // a callback may have released it
    if (r == nullptr || i >= r->watchCount) return;
    const int32_t id = r->watches[i].id;
    // An inactive scope counts as empty, so switching one off with the player inside gives
    // kScopeLeft and hides the icon at the next step.
    const bool inside = r->active != 0 && WatchInside(r, id);
    if (inside == (r->watches[i].inside != 0)) continue;
    // Stored before the event goes out, so a callback that asks ScopeIsPlayerInside gets the new
    // state.
    r->watches[i].inside = inside ? 1 : 0;
    if (id == kScopePlayerId) r->playerInside = inside ? 1 : 0;
    ScopeFireEvent(h, id, inside ? kScopeEntered : kScopeLeft);
    if (id != kScopePlayerId) continue;
    // The event may have released the scope, so the record is looked up again before the icon and
    // label are touched.
    r = gScopes.Find(h);
    if (r == nullptr) return;
    MutexGuard guard(&r->lock);
    UpdateIcon(r, inside);
    UpdateNameLabel(r, inside);
  }
}

void WatchRingShot(ScopeHandle h) {
  ScopeRecord* r = gScopes.Find(h);
  if (r == nullptr || r->pointCount == 0 || r->watchCount == 0) return;
  if (!GetSystemFlag(15)) {
    // Cleared without an event, so the next shot can trigger the same scope again.
    r->ringInside = 0;
    return;
  }
  const Vec3* shot = gHooks.getRingShotPosition ? gHooks.getRingShotPosition() : nullptr;
  const CharaObject* player = GetCharaObject(&FocusCharaHandle);
  Vec3 at;
  if (shot == nullptr || player == nullptr || !GetCharaPosition(&FocusCharaHandle, &at, -1)) return;
  bool f;
  {
    MutexGuard guard(&r->lock);
    // The shot supplies x and z, the player the height and heading: a shot on a scope at another
    // level than the player does not count.
    f = r->active != 0 && Contains(r, Vec3{shot->x, at.y, shot->z}, player->yaw);
  }
  if (f == (r->ringInside != 0)) return;
  r->ringInside = f ? 1 : 0;
  // Only the entry is reported, with character id 0; leaving just resets the state. The lock is
  // already released here because ScopeFireEvent takes it.
  if (f) ScopeFireEvent(h, 0, kScopeRingShot);
}

// Code `code` to every active label-less scope with the player inside;
// the act stops once the control lock is taken.
void FirePlayerEvents(int32_t code) {
  ScopeHandle walk[kScopeCount];
  const int n = SnapshotScopes(walk);
  for (int i = 0; i < n; ++i) {
    // Checked again before each scope, since the callback of an earlier one may have taken the
    // control lock. Re-arming is not stopped by it.
    if (code == kScopeAct && GetSystemFlag(kFlagControlLock)) return;
    const ScopeRecord* r = gScopes.Find(walk[i]);
    if (r == nullptr || r->active == 0 || r->nameTextId != 0 || r->playerInside == 0) continue;
    ScopeFireEvent(walk[i], kScopePlayerId, code);
  }
}

bool HasNewInput() {
  VInputMgr* m = GetInputManager();
  return m != nullptr && m->HasDeviceInput(INT_MAX);
}

void TaskWorkScope(TaskHandle) { ScopeTaskStep(); }

}  // namespace

void SetScopeHooks(const ScopeHooks& hooks) { gHooks = hooks; }

bool ScopeCreate(ScopeHandle* out, int32_t kind) {
  *out = gScopes.Alloc(0);
  ScopeRecord* r = gScopes.Find(*out);
  // When no record can be had the caller gets handle 0 and false.
  if (r == nullptr) {
    *out = 0;
    return false;
  }
  {
    MutexGuard guard(&r->lock);
    r->active = 1;
    r->kind = kind;
    // No flags means kScopeEnabled is off too: no icon appears until ScopeSetFlag turns it on.
    r->flags = 0;
    r->shape = kScopeShapeNone;
    r->pointCount = 0;
    r->height = 50.0f;
    r->radius = 0;
    r->boundsCentre = Vec3{0, 0, 0};
    r->boundsHalf = Vec3{0, 0, 0};
    r->watchCount = 0;
    r->playerInside = 0;
    r->ringInside = 0;
    r->iconKind = 0;
    r->iconSize = 0;
    r->iconValue = 0;
    r->iconEntry = -1;
    r->nameTextId = 0;
    r->nameExtra = 0;
    r->direction = 0;
    r->directionWidth = 0;
    r->lookAtArc = 0;
    r->callback = nullptr;
    r->userData = 0;
  }
  // Outside the block above because ScopeAddWatch takes the same lock. The watch starts as
  // outside, so a scope created round the player reports kScopeEntered once it has a shape.
  ScopeAddWatch(*out, kScopePlayerId);
  return true;
}

// Takes down the icon and label and zeroes the caller's handle; no kScopeLeft is fired. A null or
// stale handle changes nothing.
void ScopeRelease(ScopeHandle* handle) {
  if (handle == nullptr) return;
  ScopeRecord* r = gScopes.Find(*handle);
  if (r == nullptr) return;
  {
    MutexGuard guard(&r->lock);
    HideIcon(r);
    if ((r->flags & kScopeHasName) != 0 && r->nameTextId != 0 && gHooks.hideShopName) gHooks.hideShopName();
  }
  // The guard's block has ended, so the record's mutex is not held when the record goes back to
  // the pool.
  gScopes.Free(*handle);
  *handle = 0;
}

bool ScopeIsValid(ScopeHandle scope) { return gScopes.Find(scope) != nullptr; }

void ScopeSetPolygon(ScopeHandle scope, const Vec3* points, int32_t count) {
  ScopeRecord* r = gScopes.Find(scope);
  // A refused call leaves the former shape in place.
  if (r == nullptr || points == nullptr || count < 1 || count > kScopePoints) return;
  MutexGuard guard(&r->lock);
  std::memcpy(r->points, points, sizeof(Vec3) * size_t(count));
  r->pointCount = count;
  r->shape = kScopeShapePolygon;
  UpdateBounds(r);
}

void ScopeUpdatePolygon(ScopeHandle scope, const Vec3* points, int32_t count) {
  ScopeRecord* r = gScopes.Find(scope);
  if (r == nullptr || points == nullptr || count < 1) return;
  MutexGuard guard(&r->lock);
  // Moves existing points without changing their number or the shape: 3 points given to a 5-corner
  // polygon replace the first 3, and for a circle only the first is used, as its centre.
  const int32_t n = count < r->pointCount ? count : r->pointCount;
  std::memcpy(r->points, points, sizeof(Vec3) * size_t(n));
  UpdateBounds(r);
}

void ScopeSetCircle(ScopeHandle scope, const Vec3& centre, float radius) {
  ScopeRecord* r = gScopes.Find(scope);
  if (r == nullptr) return;
  MutexGuard guard(&r->lock);
  r->points[0] = centre;
  r->pointCount = 1;
  r->radius = radius;
  r->shape = kScopeShapeCircle;
  UpdateBounds(r);
}

// Defines a locked setter and getter for one plain field. A stale handle makes the setter do
// nothing and the getter return zero, which the caller cannot tell from a stored zero.
#define KW_SCOPE_FIELD(Set, Get, Type, field) \
  void Set(ScopeHandle scope, Type value) {   \
    ScopeRecord* r = gScopes.Find(scope);     \
    if (r == nullptr) return;                 \
    MutexGuard guard(&r->lock);               \
    r->field = value;                         \
  }                                           \
  Type Get(ScopeHandle scope) {               \
    ScopeRecord* r = gScopes.Find(scope);     \
    if (r == nullptr) return Type{};          \
    MutexGuard guard(&r->lock);               \
    return r->field;                          \
  }
// The bounds need no update here: Contains reads the height from the record and only x and z from
// the box.
KW_SCOPE_FIELD(ScopeSetHeight, ScopeGetHeight, float, height)
KW_SCOPE_FIELD(ScopeSetKind, ScopeGetKind, int32_t, kind)
KW_SCOPE_FIELD(ScopeSetUserData, ScopeGetUserData, uint64_t, userData)
#undef KW_SCOPE_FIELD

void ScopeSetDirection(ScopeHandle scope, float direction, float width) {
  ScopeRecord* r = gScopes.Find(scope);
  if (r == nullptr) return;
  MutexGuard guard(&r->lock);
  r->direction = direction;
  r->directionWidth = width;
}

void ScopeSetLookAtArc(ScopeHandle scope, float width) {
  ScopeRecord* r = gScopes.Find(scope);
  if (r == nullptr) return;
  MutexGuard guard(&r->lock);
  r->lookAtArc = width;
}

void ScopeSetFlag(ScopeHandle scope, uint32_t mask, bool on) {
  ScopeRecord* r = gScopes.Find(scope);
  if (r == nullptr) return;
  MutexGuard guard(&r->lock);
  // Leaving early on no change keeps a repeated enable from hiding and showing the icon again.
  if (((r->flags & mask) != 0) == on) return;
  r->flags = on ? (r->flags | mask) : (r->flags & ~mask);
  // With the player already inside no entry event will come to show the icon, so it is switched
  // here.
  if (mask == kScopeEnabled && r->playerInside != 0) UpdateIcon(r, on);
}

bool ScopeTestFlag(ScopeHandle scope, uint32_t mask) {
  ScopeRecord* r = gScopes.Find(scope);
  if (r == nullptr) return false;
  MutexGuard guard(&r->lock);
  return (r->flags & mask) != 0;
}

void ScopeSetActive(ScopeHandle scope, uint8_t active) {
  ScopeRecord* r = gScopes.Find(scope);
  if (r == nullptr) return;
  MutexGuard guard(&r->lock);
  // Icon and inside state are left for the next WatchScope to settle.
  r->active = active;
}

bool ScopeIsActive(ScopeHandle scope) {
  ScopeRecord* r = gScopes.Find(scope);
  if (r == nullptr) return false;
  MutexGuard guard(&r->lock);
  return r->active != 0;
}

int32_t ScopeGetShape(ScopeHandle scope) {
  ScopeRecord* r = gScopes.Find(scope);
  if (r == nullptr) return 0;
  MutexGuard guard(&r->lock);
  return r->shape;
}

void ScopeSetCallback(ScopeHandle scope, ScopeCallback callback) {
  ScopeRecord* r = gScopes.Find(scope);
  if (r == nullptr) return;
  MutexGuard guard(&r->lock);
  r->callback = callback;
}

const Vec3* ScopeGetCenter(ScopeHandle scope) {
  ScopeRecord* r = gScopes.Find(scope);
  // A circle's centre, but a polygon's first corner. The pointer leads into the record, so it is
  // good only while the scope lives.
  return r ? &r->points[0] : nullptr;
}

bool ScopeAddWatch(ScopeHandle scope, int32_t charaId) {
  ScopeRecord* r = gScopes.Find(scope);
  if (r == nullptr) return false;
  MutexGuard guard(&r->lock);
  for (int i = 0; i < r->watchCount; ++i)
    if (r->watches[i].id == charaId) return true;
  if (r->watchCount >= kScopeWatches) return false;
  r->watches[r->watchCount++] = ScopeWatch{charaId, 0};
  return true;
}

void ScopeRemoveWatch(ScopeHandle scope, int32_t charaId) {
  ScopeRecord* r = gScopes.Find(scope);
  if (r == nullptr) return;
  MutexGuard guard(&r->lock);
  for (int i = 0; i < r->watchCount; ++i) {
    if (r->watches[i].id != charaId) continue;
    // Closes the gap, as the other loops expect entries 0 to watchCount - 1 to be in use. The
    // removal itself fires no event.
    for (int k = i + 1; k < r->watchCount; ++k) r->watches[k - 1] = r->watches[k];
    --r->watchCount;
    return;
  }
}

void ScopeSetActInfo(ScopeHandle scope, int32_t kind, int32_t size, int32_t value) {
  ScopeRecord* r = gScopes.Find(scope);
  if (r == nullptr) return;
  MutexGuard guard(&r->lock);
  r->iconKind = kind;
  r->iconSize = size;
  r->iconValue = value;
  // With no icon up the values simply wait for the next show; one already up is replaced at once.
  if (r->iconEntry == -1) return;
  HideIcon(r);
  r->iconEntry = gHooks.actInfoShow ? gHooks.actInfoShow(kind, size, value) : -1;
}

bool ScopeGetActInfo(ScopeHandle scope, int32_t* kind, int32_t* size, int32_t* value) {
  ScopeRecord* r = gScopes.Find(scope);
  if (r == nullptr) return false;
  MutexGuard guard(&r->lock);
  if (kind) *kind = r->iconKind;
  if (size) *size = r->iconSize;
  if (value) *value = r->iconValue;
  return true;
}

bool ScopeIsTopActInfo(ScopeHandle scope) {
  ScopeRecord* r = gScopes.Find(scope);
  if (r == nullptr) return false;
  MutexGuard guard(&r->lock);
  // The -1 test comes first so that a hook answering -1 cannot match a scope without an icon.
  return r->iconEntry != -1 && gHooks.getTopActInfo && gHooks.getTopActInfo() == r->iconEntry;
}

void ScopeSetNameInfo(ScopeHandle scope, int32_t textId, float x, float y, int32_t extra) {
  ScopeRecord* r = gScopes.Find(scope);
  if (r == nullptr) return;
  MutexGuard guard(&r->lock);
  // A text id other than 0 also takes the scope out of FirePlayerEvents, so it gets neither
  // kScopeAct nor kScopeRearm. A label already on screen is not redrawn.
  r->nameTextId = textId;
  r->nameX = x;
  r->nameY = y;
  r->nameExtra = extra;
}

bool ScopeGetNameInfo(ScopeHandle scope, int32_t* textId, float* x, float* y, int32_t* extra) {
  ScopeRecord* r = gScopes.Find(scope);
  if (r == nullptr) return false;
  MutexGuard guard(&r->lock);
  // Null outputs are skipped; with a stale handle none is written.
  if (textId) *textId = r->nameTextId;
  if (x) *x = r->nameX;
  if (y) *y = r->nameY;
  if (extra) *extra = r->nameExtra;
  return true;
}

bool ScopeContains(ScopeHandle scope, const Vec3& point, float heading) {
  ScopeRecord* r = gScopes.Find(scope);
  if (r == nullptr) return false;
  MutexGuard guard(&r->lock);
  return r->active != 0 && Contains(r, point, heading);
}

bool ScopeIsPlayerInside(ScopeHandle scope) {
  const ScopeRecord* r = gScopes.Find(scope);
  // The result of the last watch step, not a fresh test.
  return r != nullptr && r->playerInside != 0;
}

// Writes the event into the ring, offers it to the callback, then raises the main script's
// interrupt. False means a stale handle, or an event meant for the script while there is no main
// script.
bool ScopeFireEvent(ScopeHandle scope, int32_t charaId, int32_t code) {
  ScopeRecord* r = gScopes.Find(scope);
  if (r == nullptr) return false;
  ScopeCallback callback;
  int32_t kind;
  {
    // Copied out so the callback runs unlocked and may change or release the scope; the kind is
    // still needed afterwards.
    MutexGuard guard(&r->lock);
    callback = r->callback;
    kind = r->kind;
  }
  gEventIndex = (gEventIndex + 1) % kScopeEventRing;
  ScopeEvent* e = &gEventRing[gEventIndex];
  gLastEvent = e;
  *e = ScopeEvent{kind, charaId, code, kScopeInterruptCode, uint64_t(reinterpret_cast<uintptr_t>(e))};
  // A callback that returns false has dealt with the event, and the script does not hear of it.
  if (callback != nullptr && !callback(scope, e)) return true;
  // Scopes of kind 0 serve their callback only.
  if (kind == 0) return true;
  if (gMainScript == nullptr) return false;
  // The script gets the event's address, not a copy. The record stays as written until the ring
  // comes round to its slot again.
  const uint64_t args[2] = {uint64_t(kScopeInterruptCode), uint64_t(reinterpret_cast<uintptr_t>(gLastEvent))};
  gMainScript->Interrupt(2, args);
  return true;
}

ScopeIterator* ScopeIterator::Begin(ScopeIterator* it, int32_t kind) {
  // Kind 0 matches active scopes of all kinds.
  it->kind = kind;
  ScopeRecord* r = gScopes.head();
  while (r != nullptr && (r->active == 0 || (kind != 0 && r->kind != kind))) r = r->next;
  it->current = r ? r->handle : 0;
  return it;
}

ScopeHandle ScopeIterator::GetHandle(const ScopeIterator* it) { return it->current; }
// The end is a handle that finds no record, so releasing the current scope also ends the walk;
// code that releases as it goes should copy the handles first, as ReleaseAllScopes does.
bool ScopeIterator::IsEnd(const ScopeIterator* it) { return gScopes.Find(it->current) == nullptr; }

void ScopeIterator::Next(ScopeIterator* it) {
  ScopeRecord* r = gScopes.Find(it->current);
  if (r != nullptr) r = r->next;
  while (r != nullptr && (r->active == 0 || (it->kind != 0 && r->kind != it->kind))) r = r->next;
  it->current = r ? r->handle : 0;
}

void ReleaseAllScopes() {
  ScopeHandle walk[kScopeCount];
  const int n = SnapshotScopes(walk);
  for (int i = 0; i < n; ++i) {
    ScopeHandle h = walk[i];
    const ScopeRecord* r = gScopes.Find(h);
    // Inactive scopes are kept; StartScopeTask clears those as well.
    if (r != nullptr && r->active != 0) ScopeRelease(&h);
  }
  gRearm = 0;
}

void StartScopeTask() {
  // The old task is stopped before the pool is emptied, so a restart never leaves two scope tasks.
  // Records are freed directly here, without the hide hooks.
  if (TaskIsAlive(&gScopeTask)) TaskKill(&gScopeTask);
  while (const ScopeRecord* r = gScopes.head()) gScopes.Free(r->handle);
  gScopes.Init();
  gEventIndex = kScopeEventRing - 1;
  gLastEvent = nullptr;
  gRearm = 0;
  TaskCreate(&gScopeTask, 1, TaskWorkScope, 100, nullptr, "TaskWorkScope");
}

// One frame: blocked states first, then the watches, then re-arming, then the player's act. The
// watches come first so that the last two work with the current playerInside.
void ScopeTaskStep() {
  if (GetSystemFlag(kFlagSaveInfoBusy)) return;
  // Nothing is tested in these states, but the re-arm is noted: a player who ends a battle inside
  // a scope has not entered it anew and would otherwise get no event.
  if (GetSystemFlag(kFlagBattle) || GetSystemFlag(kFlagNoAutoResume)) {
    gRearm = 1;
    return;
  }
  if (GetSystemFlag(kFlagPaused)) return;
  // The watches still run during an event; only the re-arm waits for its end.
  if (IsEventRunning()) gRearm = 1;
  ScopeHandle walk[kScopeCount];
  const int n = SnapshotScopes(walk);
  for (int i = 0; i < n; ++i) {
    WatchScope(walk[i]);
    WatchRingShot(walk[i]);
  }
  // Asked again because a callback or interrupt in the walk may have started an event; the re-arm
  // then stays pending.
  if (gRearm != 0 && !IsEventRunning()) {
    gRearm = 0;
    FirePlayerEvents(kScopeRearm);
  }
  if (GetSystemFlag(kFlagControlLock) || !HasNewInput()) return;
  FirePlayerEvents(kScopeAct);
}

int32_t GetScopeCount() { return gScopes.count(); }
const ScopeEvent* GetLastScopeEvent() { return gLastEvent; }

void RegisterScopeEventBlock(CScript* script) {
  // Covers the whole ring, since the interrupt may pass the address of whichever slot was written
  // last.
  if (script != nullptr) script->RegisterReadOnlyBlock(gEventRing, sizeof gEventRing);
}
