// Scopes: interaction regions on the field (a flat polygon or a circle with
// a height tolerance, optionally narrowed by a facing arc and a look-at
// arc). Every frame the scope task tests the characters each scope watches
// (the player, and people by person id) and turns changes into events: left
// (0), entered (1), act (2, the player pressed an input while inside),
// ring-shot point entered (3), re-arm (4, an event or battle ended with the
// player still inside). An event goes to the scope's callback first and,
// unless the callback consumes it or the scope's kind is 0, to the main
// scenario script as interrupt 1 with the event record's address. While the
// player stands in an enabled scope its action icon shows, and a scope with
// name-label info shows the shop-name label.
#pragma once
#include <cstdint>

#include "engine/math.h"

class CScript;

using ScopeHandle = uint64_t;

constexpr int kScopeCount = 512;
constexpr int kScopePoints = 16;
constexpr int kScopeWatches = 64;
constexpr int kScopeEventRing = 128;
// The watch id and event id that stand for the player character.
constexpr int32_t kScopePlayerId = 2147483647;
// Flag bits: the action icon may show; the scope has name-label info.
constexpr uint32_t kScopeEnabled = 1;
constexpr uint32_t kScopeHasName = 2;
// Shapes.
constexpr int32_t kScopeShapeNone = 0, kScopeShapePolygon = 1, kScopeShapeCircle = 2;
// Event codes.
constexpr int32_t kScopeLeft = 0, kScopeEntered = 1, kScopeAct = 2, kScopeRingShot = 3, kScopeRearm = 4;
// The interrupt code of scope events.
constexpr int64_t kScopeInterruptCode = 1;

// What the callback receives and the interrupt points at. Records live in
// a ring of 128 reused in order.
struct ScopeEvent {
  int32_t kind;
  int32_t charaId;
  int32_t code;
  int64_t interruptCode;
  uint64_t record;  // the record's own address
};

// Returns false to consume the event (no interrupt).
using ScopeCallback = bool (*)(ScopeHandle scope, ScopeEvent* event);

// What scopes need of the field events above them: the action-icon display
// (ids, -1 when full or none), the shop-name label and the ring shot's
// position (null while no shot flies). Missing ones show nothing.
struct ScopeHooks {
  int32_t (*actInfoShow)(int32_t kind, int32_t size, int32_t value) = nullptr;
  void (*actInfoHide)(int32_t id) = nullptr;
  int32_t (*getTopActInfo)() = nullptr;
  void (*showShopName)(float x, float y, int32_t textId) = nullptr;
  void (*hideShopName)() = nullptr;
  const Vec3* (*getRingShotPosition)() = nullptr;
};
void SetScopeHooks(const ScopeHooks& hooks);

bool ScopeCreate(ScopeHandle* out, int32_t kind);
void ScopeRelease(ScopeHandle* handle);
bool ScopeIsValid(ScopeHandle scope);
// Polygons take 1-16 points; other counts change nothing.
void ScopeSetPolygon(ScopeHandle scope, const Vec3* points, int32_t count);
void ScopeUpdatePolygon(ScopeHandle scope, const Vec3* points, int32_t count);
void ScopeSetCircle(ScopeHandle scope, const Vec3& centre, float radius);
void ScopeSetHeight(ScopeHandle scope, float height);
float ScopeGetHeight(ScopeHandle scope);
void ScopeSetDirection(ScopeHandle scope, float direction, float width);
void ScopeSetLookAtArc(ScopeHandle scope, float width);
void ScopeSetFlag(ScopeHandle scope, uint32_t mask, bool on);
bool ScopeTestFlag(ScopeHandle scope, uint32_t mask);
void ScopeSetActive(ScopeHandle scope, uint8_t active);
bool ScopeIsActive(ScopeHandle scope);
void ScopeSetKind(ScopeHandle scope, int32_t kind);
int32_t ScopeGetKind(ScopeHandle scope);
int32_t ScopeGetShape(ScopeHandle scope);
void ScopeSetCallback(ScopeHandle scope, ScopeCallback callback);
void ScopeSetUserData(ScopeHandle scope, uint64_t value);
uint64_t ScopeGetUserData(ScopeHandle scope);
// Point 0 (the circle centre), null for a stale handle.
const Vec3* ScopeGetCenter(ScopeHandle scope);
// False for a stale handle or a full list (64 ids); an id already listed
// is not added again.
bool ScopeAddWatch(ScopeHandle scope, int32_t charaId);
void ScopeRemoveWatch(ScopeHandle scope, int32_t charaId);
void ScopeSetActInfo(ScopeHandle scope, int32_t kind, int32_t size, int32_t value);
bool ScopeGetActInfo(ScopeHandle scope, int32_t* kind, int32_t* size, int32_t* value);
bool ScopeIsTopActInfo(ScopeHandle scope);
void ScopeSetNameInfo(ScopeHandle scope, int32_t textId, float x, float y, int32_t extra);
bool ScopeGetNameInfo(ScopeHandle scope, int32_t* textId, float* x, float* y, int32_t* extra);
// Whether the point, facing `heading`, lies in the scope (stale: false).
bool ScopeContains(ScopeHandle scope, const Vec3& point, float heading);
bool ScopeFireEvent(ScopeHandle scope, int32_t charaId, int32_t code);
// The player-inside byte.
bool ScopeIsPlayerInside(ScopeHandle scope);

// Walks the live scopes newest first, visiting active scopes of one kind
// (0: every active scope).
struct ScopeIterator {
  int32_t kind = 0;
  ScopeHandle current = 0;
  static ScopeIterator* Begin(ScopeIterator* it, int32_t kind);
  static ScopeHandle GetHandle(const ScopeIterator* it);
  static bool IsEnd(const ScopeIterator* it);
  static void Next(ScopeIterator* it);
};

// Releases every active scope and clears the re-arm flag (map change).
void ReleaseAllScopes();
// Resets the pool and the re-arm flag and starts "TaskWorkScope" (queue 1,
// priority 100).
void StartScopeTask();
// One run of the task (tests drive it frame by frame).
void ScopeTaskStep();
int32_t GetScopeCount();
// The most recently queued event record, and the ring (which the main
// script may read).
const ScopeEvent* GetLastScopeEvent();
void RegisterScopeEventBlock(CScript* script);
// Commands 28, 44, 121-123, 140, 187, 328, 380 and 439-441.
void RegisterScopeCommands();
