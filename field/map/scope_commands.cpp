// The scope commands of field scripts: creating and re-shaping scopes of a
// script-chosen kind (polygon, circle, line box), their icons, facing and
// look-at arcs, heights, shop-name labels, and deleting them by kind.
// Point arrays are read only inside the calling interpreter's memory;
// polygon counts outside 1-16 are refused.
#include <cmath>

#include "field/map/scope.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"

namespace {

using script::commands::IntArg;
using script::commands::LoadWords;
using script::commands::PointerArg;

constexpr float kDegrees = 0.017453292f;
constexpr float kLineBoxHalfWidth = 25.0f;

// Points are packed as three 4-byte floats, so point i starts at address + 12 * i. The first
// failed read ends the loop with the earlier entries already written, so callers must drop the
// whole shape on false.
bool LoadPoints(const ScriptCall* call, uint64_t address, Vec3* out, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    if (!LoadWords<3>(call, address + uint64_t(i) * 12, &out[i].x)) return false;
  return true;
}

// The line box's four corners around q0-q1.
void LineBox(const Vec3& q0, const Vec3& q1, Vec3* corners) {
  const Vec3 d{q1.x - q0.x, q1.y - q0.y, q1.z - q0.z};
  // Turns the segment a quarter turn in the x-z plane, which fixes the corner order relative to
  // its direction. For (0,0,0) to (0,0,100), n becomes (-1,0,0) and the corners are (-25,0,0),
  // (-25,0,100), (25,0,100), (25,0,0). The inside test depends on this winding, so the signs and
  // the corner order must change together.
  Vec3 n{-d.z, d.y, d.x};
  const float len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  // Coincident ends give a length of 0. The division is skipped, n stays zero and all four corners
  // fall on q0.
  if (len > 0) n = Vec3{n.x / len, n.y / len, n.z / len};
  const Vec3 w{n.x * kLineBoxHalfWidth, n.y * kLineBoxHalfWidth, n.z * kLineBoxHalfWidth};
  corners[0] = Vec3{q0.x + w.x, q0.y + w.y, q0.z + w.z};
  corners[1] = Vec3{q1.x + w.x, q1.y + w.y, q1.z + w.z};
  corners[2] = Vec3{q1.x - w.x, q1.y - w.y, q1.z - w.z};
  corners[3] = Vec3{q0.x - w.x, q0.y - w.y, q0.z - w.z};
}

// The shape of a shape command: polygon (28, 439), circle (121, 440) or line
// box (122, 441). False when its arguments are refused.
struct Shape {
  int32_t kind = 0;  // 1 polygon, 2 circle
  Vec3 points[kScopePoints];
  // Set for polygons; a circle leaves it 0 and uses points[0] and radius.
  int32_t count = 0;
  float radius = 0;
};

bool ReadShape(const ScriptCall* call, Shape* s) {
  switch (call->id) {
    case 28:
    case 439:
      s->kind = kScopeShapePolygon;
      s->count = IntArg(call, 2);
      // The count must be checked before the load, because points has room for just kScopePoints
      // entries.
      return s->count >= 1 && s->count <= kScopePoints && LoadPoints(call, PointerArg(call, 1), s->points, s->count);
    case 121:
    case 440:
      s->kind = kScopeShapeCircle;
      s->radius = float(IntArg(call, 2));
      return LoadPoints(call, PointerArg(call, 1), s->points, 1);
    // Commands 122 and 441 land here, and so would a newly registered id without its own case.
    default: {
      Vec3 q[2];
      if (!LoadPoints(call, PointerArg(call, 1), q, 2)) return false;
      s->kind = kScopeShapePolygon;
      s->count = 4;
      LineBox(q[0], q[1], s->points);
      return true;
    }
  }
}

void ApplyShape(ScopeHandle scope, const Shape& s) {
  if (s.kind == kScopeShapeCircle)
    ScopeSetCircle(scope, s.points[0], s.radius);
  else
    ScopeSetPolygon(scope, s.points, s.count);
}

uint64_t SetScopeShape(ScriptCall* call) {
  Shape s;
  // Reading the shape before creating the scope means refused arguments leave no empty scope in
  // the pool.
  if (!ReadShape(call, &s)) return 0;
  ScopeHandle scope = 0;
  if (!ScopeCreate(&scope, IntArg(call, 0))) return 0;
  ApplyShape(scope, s);
  return 1;
}

uint64_t ResetScopeShape(ScriptCall* call) {
  const int32_t kind = IntArg(call, 0);
  // The iterator takes kind 0 as every active scope, so without this check the newest scope of
  // whatever kind would be reshaped.
  if (kind == 0) return 0;
  ScopeIterator it;
  ScopeIterator::Begin(&it, kind);
  if (ScopeIterator::IsEnd(&it)) return 0;
  Shape s;
  if (!ReadShape(call, &s)) return 0;
  // Begin stops at the newest match and there is no loop, so older scopes of the kind keep their
  // shape.
  ApplyShape(ScopeIterator::GetHandle(&it), s);
  return 1;
}

// Runs `fn` on every active scope of the kind (0: all).
template <typename Fn>
void ForKind(int32_t kind, Fn fn) {
  ScopeIterator it;
  // Next runs after fn and starts from the scope just visited, so fn must not release it.
  for (ScopeIterator::Begin(&it, kind); !ScopeIterator::IsEnd(&it); ScopeIterator::Next(&it))
    fn(ScopeIterator::GetHandle(&it));
}

uint64_t SetScopeActInfo(ScriptCall* call) {
  const int32_t iconKind = IntArg(call, 1), value = IntArg(call, 2);
  ForKind(IntArg(call, 0), [&](ScopeHandle h) {
    // The icon data goes in before the flag, since enabling a scope with the player inside shows
    // the icon at once.
    ScopeSetActInfo(h, iconKind, 128, value);
    ScopeSetFlag(h, kScopeEnabled, true);
  });
  return 1;
}

uint64_t SetScopeDirection(ScriptCall* call) {
  // Arguments are whole degrees, scopes take radians: 90 becomes about 1.5708.
  const float direction = float(IntArg(call, 1)) * kDegrees, width = float(IntArg(call, 2)) * kDegrees;
  ForKind(IntArg(call, 0), [&](ScopeHandle h) { ScopeSetDirection(h, direction, width); });
  return 1;
}

uint64_t DeleteScope(ScriptCall* call) {
  ScopeIterator it;
  ScopeIterator::Begin(&it, IntArg(call, 0));
  while (!ScopeIterator::IsEnd(&it)) {
    ScopeHandle h = ScopeIterator::GetHandle(&it);
    // Steps on while the current scope is still live, then releases it through the saved copy of
    // its handle.
    ScopeIterator::Next(&it);
    ScopeRelease(&h);
  }
  return 0;
}

uint64_t SetScopeHeight(ScriptCall* call) {
  const float height = float(IntArg(call, 1));
  ForKind(IntArg(call, 0), [&](ScopeHandle h) { ScopeSetHeight(h, height); });
  return 1;
}

uint64_t SetScopeLookAtArc(ScriptCall* call) {
  const float width = float(IntArg(call, 1)) * kDegrees;
  ForKind(IntArg(call, 0), [&](ScopeHandle h) { ScopeSetLookAtArc(h, width); });
  return 1;
}

uint64_t SetScopeNameInfo(ScriptCall* call) {
  const int32_t textId = IntArg(call, 1), extra = IntArg(call, 4);
  const float x = float(IntArg(call, 2)), y = float(IntArg(call, 3));
  ForKind(IntArg(call, 0), [&](ScopeHandle h) {
    ScopeSetNameInfo(h, textId, x, y, extra);
    ScopeSetFlag(h, kScopeHasName, true);
  });
  return 1;
}

}  // namespace

void RegisterScopeCommands() {
  // The shape commands share two handlers, and ReadShape tells them apart by call->id.
  for (int id : {28, 121, 122}) script::RegisterCommand(id, SetScopeShape);
  for (int id : {439, 440, 441}) script::RegisterCommand(id, ResetScopeShape);
  script::RegisterCommand(44, SetScopeActInfo);
  script::RegisterCommand(123, SetScopeDirection);
  script::RegisterCommand(140, DeleteScope);
  script::RegisterCommand(187, SetScopeHeight);
  script::RegisterCommand(328, SetScopeLookAtArc);
  script::RegisterCommand(380, SetScopeNameInfo);
}
