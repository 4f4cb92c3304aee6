// Seeds for map_def_fuzz: preset packs from the writer.
#include "fuzz/fuzz_seeds.h"
#include "tools/env_data_writer.h"
#include "tools/field_view_writer.h"

// Builds two preset packs and hands each to emit under its own name, a mixed one and one with a
// single preset.
static fuzz::Register r("map_def_fuzz", [](const fuzz::Emit& emit) {
  tools::FogDataDesc fog;
  fog.a = {tools::FogADesc{"A", 1, 2, {3, 4, 5}, 6, 7}};
  const tools::Bytes tiny{'x', 0};
  // FOG_DEFAULT is listed twice, first with real fog data and last with two bytes, so the lookup
  // also meets a duplicate name.
  emit("presets", tools::WriteEventMapDefs({{"FOG", "FOG_DEFAULT", tools::WriteFogData(fog)},
                                            {"LIT", "LIT_NIGHT", tiny},
                                            {"PST", "PST_GLOW", tiny},
                                            {"SKY", "SKY_STORM", tiny},
                                            {"WTR", "WTR_SEA", tiny},
                                            {"FOG", "FOG_DEFAULT", tiny}}));
  emit("one", tools::WriteEventMapDefs({{"WTR", "W", tiny}}));
});
