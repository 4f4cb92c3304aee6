// Seeds for fog_data_fuzz: the 6-byte prefix, then two fog data files from
// the writer, one in each byte order.
#include "fuzz/fuzz_seeds.h"
#include "tools/env_data_writer.h"

static fuzz::Register r("fog_data_fuzz", [](const fuzz::Emit& emit) {
  tools::FogDataDesc d;
  tools::FogADesc a;
  a.name = "FOG_A";
  a.value1 = 100;
  a.value3 = 0.5f;
  d.a = {a, tools::FogADesc{}};
  tools::FogBDesc b;
  b.name = "FOG_A";
  b.mode = 1;
  d.b = {b};
  tools::FogCDesc c;
  c.name = "FOG_A";
  c.switch1 = 1;
  d.c = {c};
  tools::FogDDesc dd;
  dd.name = "D";
  d.d = {dd};
  // This section is looked up by name and index byte together, so five entries can share one name;
  // their angles run 0, 30, 60, 90, 120.
  for (uint8_t i = 0; i < 5; ++i) {
    tools::FogEDesc e;
    e.name = "FOG_A";
    e.index = i;
    e.angle = 30.0f * i;
    d.e.push_back(e);
  }
  tools::FogFDesc f;
  f.name = "FOG_A";
  f.mode = 1;
  d.f = {f};
  const tools::Bytes little = tools::WriteFogData(d);
  // Changed after the first image is written, so the two images differ in a value as well as in
  // byte order.
  d.a[0].value1 = 300;
  const tools::Bytes big = tools::WriteFogData(d, base::Endian::Big);
  // The length goes low byte first, then fade time 16, 30 frames and the weight: 0x80, 0x40 read
  // as 0x4080 on a little-endian host, so 16512 / 65535, about 0.25.
  tools::Bytes bytes = {uint8_t(little.size()), uint8_t(little.size() >> 8), 16, 30, 0x80, 0x40};
  bytes.insert(bytes.end(), little.begin(), little.end());
  bytes.insert(bytes.end(), big.begin(), big.end());
  emit("both_orders", bytes);
});
