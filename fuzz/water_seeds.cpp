// Seeds for water_fuzz: the default water and side records, then all
// three waters in every layer with both reflections and the sides on.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_seeds.h"
#include "gfx/render/frame/water_records.h"

static fuzz::Register r("water_fuzz", [](const fuzz::Emit& emit) {
  WaterRecord waters[3];
  WaterSideRecord sides[6];
  for (WaterRecord& w : waters) w.Reset();
  for (WaterSideRecord& s : sides) s.Reset();
  auto bytes = [&](float time) {
    std::vector<uint8_t> out(sizeof waters + sizeof sides + 12);
    std::memcpy(out.data(), waters, sizeof waters);
    std::memcpy(out.data() + sizeof waters, sides, sizeof sides);
    const float tail[3] = {time, 1.0f, 0.5f};
    std::memcpy(out.data() + sizeof waters + sizeof sides, tail, sizeof tail);
    return out;
  };
  emit("defaults", bytes(0.0f));
  for (WaterRecord& w : waters)
    w.enabled = w.reflectionOn = w.refractionOn = w.addLayerOn = w.modulateLayerOn = w.heightLayerOn = 1;
  for (WaterSideRecord& s : sides) s.enabled = 1;
  sides[1].additive = 1;
  emit("all_layers", bytes(12.5f));
});
