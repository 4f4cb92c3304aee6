// Seeds for sky_data_fuzz: the 2-byte prefix, a sky data file (its first
// part D entry with big-endian words) and a 2D sky data file, one seed in
// each byte order.
#include "fuzz/fuzz_seeds.h"
#include "tools/env_data_writer.h"

static fuzz::Register r("sky_data_fuzz", [](const fuzz::Emit& emit) {
  tools::SkyDataDesc d;
  d.keys = {{0.0f, {255, 0, 0}}, {0.5f, {0, 255, 0}}, {1.2f, {}}};
  d.gradientOn = 1;
  d.gradients.resize(2);
  d.extra[0].on = d.extra[1].on = 1;
  d.extra[1].value1 = 4;
  for (int p = 0; p < 4; ++p) {
    tools::SkyPartDesc part;
    part.key = uint8_t(p);
    part.fields.F(36, 10).I(40, 8).I(52, 100);
    d.parts[p] = {part};
  }
  d.partDBigEndian = true;
  const tools::Bytes sky = tools::WriteSkyData(d);
  tools::Sky2DDataDesc s;
  for (uint8_t key = 0; key < 3; ++key) {
    tools::Sky2DLayerDesc l;
    l.key = key;
    s.a.push_back(l);
    s.b.push_back(l);
  }
  for (base::Endian order : {base::Endian::Little, base::Endian::Big}) {
    const tools::Bytes sky2d = tools::WriteSky2DData(s, order);
    tools::Bytes bytes = {uint8_t(sky.size()), uint8_t(sky.size() >> 8)};
    bytes.insert(bytes.end(), sky.begin(), sky.end());
    bytes.insert(bytes.end(), sky2d.begin(), sky2d.end());
    emit(order == base::Endian::Big ? "big" : "little", bytes);
  }
});
