// Seeds for post_effect_data_fuzz: the 4-byte prefix, then two post-effect
// data files from the writer.
#include "fuzz/fuzz_seeds.h"
#include "tools/env_data_writer.h"

static fuzz::Register r("post_effect_data_fuzz", [](const fuzz::Emit& emit) {
  tools::PostEffectDataDesc d;
  for (int32_t id = 0; id < 5; ++id) {
    tools::PostADesc a;
    a.id = id;
    a.color[0] = 200;
    d.a.push_back(a);
  }
  tools::PostBDesc b;
  d.b = {b};
  tools::PostCDesc c;
  c.name = "WORK";
  // One entry with a name and one left at its defaults, so the lookup by name meets both.
  d.c = {c, tools::PostCDesc{}};
  tools::PostDDesc dd;
  dd.value4 = 4;
  d.d = {dd};
  tools::PostEDesc e;
  e.direction[0] = 1;
  e.strength = 2;
  d.e = {e};
  for (uint8_t mode : {0, 1, 2}) {
    tools::PostFDesc f;
    f.mode = mode;
    // Only the middle one of the three entries asks for the extra pass.
    f.extraPass = mode == 1;
    f.directionA[1] = 1;
    d.f.push_back(f);
  }
  const tools::Bytes one = tools::WritePostEffectData(d);
  // Changed after the first file is written, so the two files differ and the cross-fade has
  // unequal values to work on.
  d.d[0].value4 = -40;
  d.a[0].value3 = 9;
  const tools::Bytes two = tools::WritePostEffectData(d);
  // The first file's length goes low byte first, so 300 would be 44, 1; it has to stay below
  // 65536. Then come the fade time and the frame count.
  tools::Bytes bytes = {uint8_t(one.size()), uint8_t(one.size() >> 8), 16, 8};
  bytes.insert(bytes.end(), one.begin(), one.end());
  bytes.insert(bytes.end(), two.begin(), two.end());
  emit("two_files", bytes);
});
