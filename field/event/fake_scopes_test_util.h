// Scopes for the event tests: each records what the events set on it, and
// Fire hands its callback an event as the scope task would.
#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "field/event/event_scopes.h"

namespace field_event_test {

// Plain record of what the setters stored, open for tests to inspect. Its defaults stand until a
// setter overwrites them.
struct FakeScope {
  int32_t kind = 0;
  uint32_t flags = 0;
  Vec3 centre = {0, 0, 0};
  float radius = 0, height = 50, arc = 0;
  int32_t iconKind = -1, iconSize = 0, iconValue = 0;
  field_event::ScopeEventCallback callback = nullptr;
  std::vector<Vec3> polygon;
  bool active = true;
};

inline std::map<uint64_t, FakeScope>& FakeScopes() {
  static std::map<uint64_t, FakeScope> scopes;
  return scopes;
}
// InstallFakeScopes leaves this counter running, so a handle left from an earlier test never names
// a new scope.
inline uint64_t& FakeScopeSerial() {
  static uint64_t serial = 0;
  return serial;
}
inline int& FakeScopeReleases() {
  static int releases = 0;
  return releases;
}

inline void InstallFakeScopes() {
  FakeScopes().clear();
  FakeScopeReleases() = 0;
  field_event::ScopeOps ops;
  ops.create = [](uint64_t* out, int32_t kind) {
    *out = ++FakeScopeSerial();
    FakeScopes()[*out].kind = kind;
    return true;
  };
  ops.release = [](uint64_t* scope) {
    // Just a scope that still exists counts, so releasing the same handle twice adds one.
    if (FakeScopes().erase(*scope) != 0) ++FakeScopeReleases();
  };
  ops.setFlag = [](uint64_t s, uint32_t mask, bool on) {
    uint32_t& f = FakeScopes()[s].flags;
    // Bits outside the mask keep their value: flags 6 with mask 2 switched off become 4.
    f = on ? f | mask : f & ~mask;
  };
  ops.setCircle = [](uint64_t s, const Vec3& c, float r) {
    // The map's index operator creates a missing entry, so setting a value on an unknown or
    // released handle brings a fresh record into being.
    FakeScopes()[s].centre = c;
    FakeScopes()[s].radius = r;
  };
  ops.setHeight = [](uint64_t s, float h) { FakeScopes()[s].height = h; };
  ops.setLookAtArc = [](uint64_t s, float a) { FakeScopes()[s].arc = a; };
  ops.setKind = [](uint64_t s, int32_t k) { FakeScopes()[s].kind = k; };
  ops.setActInfo = [](uint64_t s, int32_t kind, int32_t size, int32_t value) {
    FakeScopes()[s].iconKind = kind;
    FakeScopes()[s].iconSize = size;
    FakeScopes()[s].iconValue = value;
  };
  ops.setCallback = [](uint64_t s, field_event::ScopeEventCallback cb) { FakeScopes()[s].callback = cb; };
  ops.setPolygon = [](uint64_t s, const Vec3* p, int32_t n) { FakeScopes()[s].polygon.assign(p, p + n); };
  ops.setActive = [](uint64_t s, bool on) { FakeScopes()[s].active = on; };
  field_event::SetScopeOps(ops);
}

// Puts empty operations back before dropping the records, so later event code no longer reaches
// the fakes.
inline void RemoveFakeScopes() {
  field_event::SetScopeOps(field_event::ScopeOps{});
  FakeScopes().clear();
}

// The callback's answer; true (the event goes on) for a scope without one.
inline bool Fire(uint64_t scope, int32_t code) {
  const auto it = FakeScopes().find(scope);
  if (it == FakeScopes().end() || it->second.callback == nullptr) return true;
  // The iterator is not used once the callback has begun, so a callback may release its own scope.
  return it->second.callback(scope, code);
}

}  // namespace field_event_test
