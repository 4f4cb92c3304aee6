// Seeds for field_settings_fuzz: field data files from the writer followed
// by queries.
#include "base/bytes.h"
#include "fuzz/fuzz_seeds.h"
#include "tools/field_settings_writer.h"

static fuzz::Register r("field_settings_fuzz", [](const fuzz::Emit& emit) {
  tools::FieldSettings s;
  s.worldWidth = 8000;
  s.worldDepth = 6000;
  s.blockWidth = s.blockDepth = 1000;
  s.cameras = {{{45, 60, 90, 120, 0.1f, 10, 0.5f}}};
  s.spawns = {{3, 120, 100, 300, 90, 5, 800}};
  s.areaKinds = {{0, 1}};
  s.weatherRows = {{{1, 2, 0, 255, 3, 0, 0, 1}}};
  tools::FieldSettingsProgress p;
  p.chapter = 2;
  p.crystal = 1;
  p.driftIce = 255;
  s.progress = {p};
  s.routes = {{0, 2, 0, 1.0f}};
  s.vehicles = {{{10, 4, 30, 1}}};
  s.routePoints = {{{0, 0, 0}}, {{1, 1, 1}}};
  tools::Bytes b = tools::WriteFieldSettings(s);
  // The sixteen bytes added here are the tail that the target cuts off again as its queries;
  // resize fills them with zeros, so the index and the position stay 0.
  const size_t at = b.size();
  b.resize(at + 16);
  base::StoreU32LE(&b[at + 4], 2004000);
  // The target subtracts 8 from this byte, so 8 asks about area 0. The bytes at 14 and 15 select
  // block 3, 3 for the map name.
  b[at + 8] = 8;
  b[at + 14] = 3;
  b[at + 15] = 3;
  emit("settings", b);
});
