// The event overrides of the map environment.
#include "field/event/map_env_override.h"

namespace {
const void* gOverride[kMapEnvOverrideKinds] = {};
bool gRetainSecondLight = false;

bool ValidKind(int32_t kind) { return kind >= 0 && kind < kMapEnvOverrideKinds; }
}  // namespace

void InitMapEnvOverrides() {
  for (const void*& v : gOverride) v = nullptr;
  gRetainSecondLight = false;
}

bool SetMapEnvOverride(int32_t kind, const void* view) {
  if (!ValidKind(kind)) return false;
  gOverride[kind] = view;
  return true;
}

bool HasMapEnvOverride(int32_t kind) { return ValidKind(kind) && gOverride[kind] != nullptr; }

bool GetMapEnvOverride(const void** out, int32_t part) {
  const void* view = HasMapEnvOverride(part) ? gOverride[part] : nullptr;
  if (out) *out = view;
  return view != nullptr;
}

void SetSecondLightRetained(bool on) { gRetainSecondLight = on; }
bool IsSecondLightRetained() { return gRetainSecondLight; }
