// What the model layer needs of the field: the current map's id and its
// wind entry. The field installs these at start-up; without them there is
// no map (id 0) and no wind.
#pragma once
#include <cstdint>

struct MapWind {
  double phase = 0.0;
  float direction[3] = {0, 0, 0};  // not normalised
  float strength = 0.0f;
  float gustPeriod = 1.0f, gustAmount = 0.0f;
  float periods[3] = {1.0f, 1.0f, 1.0f};
  float amplitude = 0.0f;
  float scales[3] = {100.0f, 100.0f, 100.0f};
};

struct ModelFieldHooks {
  uint32_t (*currentMapId)() = nullptr;
  // False for an empty entry.
  bool (*mapWind)(MapWind* out) = nullptr;
};

void SetModelFieldHooks(const ModelFieldHooks& hooks);
uint32_t ModelCurrentMapId();
bool ModelMapWind(MapWind* out);
