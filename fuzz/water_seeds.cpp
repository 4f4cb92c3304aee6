// Seeds for water_fuzz: the default water and side records, then all
// three waters in every layer with both reflections, the sides and the
// particle streams on, each followed by a reflection record (start-up
// defaults, then both halves with a filter, the sky and the plane of a
// surface model).
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_seeds.h"
#include "gfx/render/frame/reflection_record.h"
#include "gfx/render/frame/water_records.h"

static fuzz::Register r("water_fuzz", [](const fuzz::Emit& emit) {
  WaterRecord waters[3];
  WaterSideRecord sides[6];
  for (WaterRecord& w : waters) w.Reset();
  for (WaterSideRecord& s : sides) s.Reset();
  WaterParticleRecord streams[3];
  for (WaterParticleRecord& s : streams) s.Reset();
  ReflectionRecord reflections;
  reflections.Reset();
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
    add(&reflections, sizeof reflections);
    return out;
  };
  emit("defaults", bytes(0.0f));
  for (WaterRecord& w : waters)
    w.enabled = w.reflectionOn = w.refractionOn = w.addLayerOn = w.modulateLayerOn = w.heightLayerOn = 1;
  for (WaterSideRecord& s : sides) s.enabled = 1;
  sides[1].additive = 1;
  for (WaterParticleRecord& s : streams) s.enabled = 1;
  reflections.SetA(0.5f, 0.6f, 0.7f, 10.0f, 1.0f, 4, 2.0f, 1, 1);
  reflections.SetB(0.2f, 0.3f, 0.4f, 10.0f, 0.0f, 2, 1.0f, 1, 1);
  emit("all_layers", bytes(12.5f));
});
