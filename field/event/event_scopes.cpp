// The field scope operations as the start-up installed them.
#include "field/event/event_scopes.h"

namespace field_event {
namespace {
ScopeOps gOps;
}  // namespace

void SetScopeOps(const ScopeOps& ops) { gOps = ops; }

bool ScopeCreate(ScopeHandle* out, int32_t kind) {
  *out = 0;
  return gOps.create != nullptr && gOps.create(out, kind);
}
void ScopeRelease(ScopeHandle* scope) {
  if (gOps.release != nullptr && *scope != 0) gOps.release(scope);
  *scope = 0;
}
void ScopeSetFlag(ScopeHandle scope, uint32_t mask, bool on) {
  if (gOps.setFlag != nullptr) gOps.setFlag(scope, mask, on);
}
void ScopeSetCircle(ScopeHandle scope, const Vec3& centre, float radius) {
  if (gOps.setCircle != nullptr) gOps.setCircle(scope, centre, radius);
}
void ScopeSetHeight(ScopeHandle scope, float height) {
  if (gOps.setHeight != nullptr) gOps.setHeight(scope, height);
}
void ScopeSetLookAtArc(ScopeHandle scope, float width) {
  if (gOps.setLookAtArc != nullptr) gOps.setLookAtArc(scope, width);
}
void ScopeSetKind(ScopeHandle scope, int32_t kind) {
  if (gOps.setKind != nullptr) gOps.setKind(scope, kind);
}
void ScopeSetActInfo(ScopeHandle scope, int32_t kind, int32_t size, int32_t value) {
  if (gOps.setActInfo != nullptr) gOps.setActInfo(scope, kind, size, value);
}
void ScopeSetCallback(ScopeHandle scope, ScopeEventCallback callback) {
  if (gOps.setCallback != nullptr) gOps.setCallback(scope, callback);
}

void ScopeSetPolygon(ScopeHandle scope, const Vec3* points, int32_t count) {
  if (gOps.setPolygon != nullptr) gOps.setPolygon(scope, points, count);
}
void ScopeSetActive(ScopeHandle scope, bool active) {
  if (gOps.setActive != nullptr) gOps.setActive(scope, active);
}

}  // namespace field_event
