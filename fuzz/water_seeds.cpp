// Seeds for water_fuzz: the default water and side records, then all
// three waters in every layer with both reflections, the sides and the
// particle streams on.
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
  WaterParticleRecord streams[3];
  for (WaterParticleRecord& s : streams) s.Reset();
  auto bytes = [&](float time) {
    std::vector<uint8_t> out;
    auto add = [&out](const void* p, size_t n) {
      const uint8_t* b = static_cast<const uint8_t*>(p);
      out.insert(out.end(), b, b + n);
    };
    add(waters, sizeof waters);
    add(sides, sizeof sides);
    add(streams, sizeof streams);
    const float tail[3] = {time, 1.0f, 0.5f};
    add(tail, sizeof tail);
    return out;
  };
  emit("defaults", bytes(0.0f));
  for (WaterRecord& w : waters)
    w.enabled = w.reflectionOn = w.refractionOn = w.addLayerOn = w.modulateLayerOn = w.heightLayerOn = 1;
  for (WaterSideRecord& s : sides) s.enabled = 1;
  sides[1].additive = 1;
  for (WaterParticleRecord& s : streams) s.enabled = 1;
  emit("all_layers", bytes(12.5f));
});
