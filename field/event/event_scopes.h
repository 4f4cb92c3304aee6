// The field scopes the events place around talk targets, save points,
// ladders and drag blocks. The scopes themselves belong to the field map;
// the start-up installs their operations here. Without them no scope is
// made: ScopeCreate fails and the other operations do nothing.
//
// A scope's events reach its callback as a code: 0 left, 1 entered, 2 the
// player may act inside, 4 re-armed after an event. The callback answers
// whether the event goes on to the scenario script.
#pragma once
#include <cstdint>

#include "engine/math.h"

namespace field_event {

using ScopeHandle = uint64_t;
using ScopeEventCallback = bool (*)(ScopeHandle scope, int32_t code);

struct ScopeOps {
  bool (*create)(ScopeHandle* out, int32_t kind) = nullptr;
  void (*release)(ScopeHandle* scope) = nullptr;
  void (*setFlag)(ScopeHandle scope, uint32_t mask, bool on) = nullptr;
  void (*setCircle)(ScopeHandle scope, const Vec3& centre, float radius) = nullptr;
  void (*setHeight)(ScopeHandle scope, float height) = nullptr;
  // Full width in radians of the cone the player's facing must lie in.
  void (*setLookAtArc)(ScopeHandle scope, float width) = nullptr;
  void (*setKind)(ScopeHandle scope, int32_t kind) = nullptr;
  void (*setActInfo)(ScopeHandle scope, int32_t kind, int32_t size, int32_t value) = nullptr;
  void (*setCallback)(ScopeHandle scope, ScopeEventCallback callback) = nullptr;
  void (*setPolygon)(ScopeHandle scope, const Vec3* points, int32_t count) = nullptr;
  void (*setActive)(ScopeHandle scope, bool active) = nullptr;
};
void SetScopeOps(const ScopeOps& ops);

// The installed operations, each a no-op (create false) when missing.
bool ScopeCreate(ScopeHandle* out, int32_t kind);
void ScopeRelease(ScopeHandle* scope);
void ScopeSetFlag(ScopeHandle scope, uint32_t mask, bool on);
void ScopeSetCircle(ScopeHandle scope, const Vec3& centre, float radius);
void ScopeSetHeight(ScopeHandle scope, float height);
void ScopeSetLookAtArc(ScopeHandle scope, float width);
void ScopeSetKind(ScopeHandle scope, int32_t kind);
void ScopeSetActInfo(ScopeHandle scope, int32_t kind, int32_t size, int32_t value);
void ScopeSetCallback(ScopeHandle scope, ScopeEventCallback callback);
// The scope's area becomes the polygon through the points.
void ScopeSetPolygon(ScopeHandle scope, const Vec3* points, int32_t count);
// An inactive scope sends no events.
void ScopeSetActive(ScopeHandle scope, bool active);

// Scope flag bit 0: enabled, the action icon may show.
constexpr uint32_t kScopeEnabled = 1;

}  // namespace field_event
