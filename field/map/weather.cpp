// The environment record choice of a weather.
#include "field/map/weather.h"

#include <strings.h>

#include <cctype>
#include <cstring>
#include <string>

#include "field/map/map_pool.h"

namespace {
constexpr int kSkyVariantEnd = 6;  // ends a record's variant list

bool HoldsVariant(const MapEnvironmentRecord& e, int32_t value) {
  for (int32_t v : e.skyVariants) {
    if (v == kSkyVariantEnd) return false;
    if (v == value) return true;
  }
  return false;
}
}  // namespace

const MapEnvironmentRecord* MapFindEnvRecord(const MapRecord& map, const char* kind, const char* name, int32_t value) {
  if (kind == nullptr || name == nullptr) return nullptr;
  for (int32_t i = 0; i < map.environmentCount && i < kMapEnvironmentCount; ++i) {
    const MapEnvironmentRecord& e = map.environment[i];
    if (std::strcmp(e.kind, kind) != 0) continue;
    bool named = false;
    for (const char* w : e.weather) named = named || (w[0] != '\0' && PathHasWord(w, name));
    if (named && HoldsVariant(e, value)) return &e;
  }
  return nullptr;
}

const MapEnvironmentRecord* MapChooseEnvRecord(const MapRecord& map, const char* kind, const char* name,
                                               int32_t skyVariant) {
  if (kind == nullptr || name == nullptr) return nullptr;
  const bool sky2 = std::strcmp(kind, "sk2") == 0;
  const int32_t value = sky2 ? skyVariant : 0;
  if (const MapEnvironmentRecord* e = MapFindEnvRecord(map, kind, name, value)) return e;
  const size_t n = std::strlen(name);
  if (n > 0 && std::isdigit(static_cast<unsigned char>(name[n - 1])) && name[n - 1] >= '2') {
    const std::string stem(name, n - 1);
    if (const MapEnvironmentRecord* e = MapFindEnvRecord(map, kind, stem.c_str(), value)) return e;
  }
  if (strcasecmp(name, "default") != 0)
    if (const MapEnvironmentRecord* e = MapFindEnvRecord(map, kind, "default", value)) return e;
  if (sky2 && value != 0) return MapFindEnvRecord(map, kind, "default", 0);
  return nullptr;
}
