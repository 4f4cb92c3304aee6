// Environment data writers: fog data in either byte order, light data.
#include "tools/env_data_writer.h"

#include <cstring>

namespace tools {

namespace {
constexpr size_t kEntry = 68;

class FogOut {
 public:
  FogOut(base::Endian order, size_t size) : order_(order), bytes_(size, 0), strings_(1, 0) {}
  void F(size_t at, float v) { base::StoreF32(bytes_.data() + at, v, order_); }
  void U32(size_t at, uint32_t v) { base::StoreU32(bytes_.data() + at, v, order_); }
  void U8(size_t at, uint8_t v) { bytes_[at] = v; }
  // Big-endian images keep the offset in the field's first four bytes.
  void Name(size_t at, const std::string& s) {
    if (s.empty()) return;
    const uint32_t offset = uint32_t(strings_.size());
    strings_.insert(strings_.end(), s.begin(), s.end());
    strings_.push_back(0);
    if (order_ == base::Endian::Big)
      base::StoreU32BE(bytes_.data() + at, offset);
    else
      base::StoreU64LE(bytes_.data() + at, offset);
  }
  Bytes Finish() {
    U32(36, uint32_t(bytes_.size()));
    bytes_.insert(bytes_.end(), strings_.begin(), strings_.end());
    return std::move(bytes_);
  }

 private:
  base::Endian order_;
  Bytes bytes_;
  Bytes strings_;
};
}  // namespace

Bytes WriteFogData(const FogDataDesc& d, base::Endian order) {
  const size_t counts[6] = {d.a.size(), d.b.size(), d.c.size(), d.d.size(), d.e.size(), d.f.size()};
  const size_t countAt[6] = {16, 24, 32, 56, 48, 64};
  size_t offsets[6];
  size_t next = 68;
  for (int s = 0; s < 6; ++s) {
    offsets[s] = next;
    next += kEntry * counts[s];
  }
  FogOut o(order, next);
  for (int s = 0; s < 6; ++s) {
    o.U32(kFogSectionOffsetAt[s], uint32_t(offsets[s]));
    o.U32(countAt[s], uint32_t(counts[s]));
  }
  o.U32(8, 1);
  for (int k = 0; k < 4; ++k) o.U8(40 + k, d.switches[k]);
  for (size_t i = 0; i < d.a.size(); ++i) {
    const FogADesc& e = d.a[i];
    const size_t at = offsets[0] + kEntry * i;
    o.Name(at, e.name);
    o.F(at + 8, e.value1);
    o.F(at + 12, e.value2);
    for (int k = 0; k < 3; ++k) o.F(at + 16 + 4 * k, e.color[k]);
    o.F(at + 28, e.value3);
    o.U8(at + 32, e.value4);
  }
  for (size_t i = 0; i < d.b.size(); ++i) {
    const FogBDesc& e = d.b[i];
    const size_t at = offsets[1] + kEntry * i;
    o.Name(at, e.name);
    const float v[6] = {e.value1, e.value2, e.angle, e.percent1, e.percent2, e.value3};
    for (int k = 0; k < 6; ++k) o.F(at + 8 + 4 * k, v[k]);
    o.U8(at + 32, e.value4);
    o.U8(at + 33, e.mode);
  }
  for (size_t i = 0; i < d.c.size(); ++i) {
    const FogCDesc& e = d.c[i];
    const size_t at = offsets[2] + kEntry * i;
    o.Name(at, e.name);
    for (int k = 0; k < 5; ++k) o.F(at + 8 + 4 * k, e.values[k]);
    o.U8(at + 28, e.switch1);
    o.U8(at + 29, e.switch2);
    o.U8(at + 30, e.value6);
    o.F(at + 32, e.value7);
  }
  for (size_t i = 0; i < d.d.size(); ++i) {
    const FogDDesc& e = d.d[i];
    const size_t at = offsets[3] + kEntry * i;
    o.Name(at, e.name);
    o.F(at + 8, e.value1);
    o.F(at + 12, e.value2);
    o.U8(at + 16, e.value3);
    o.F(at + 20, e.value4);
  }
  for (size_t i = 0; i < d.e.size(); ++i) {
    const FogEDesc& e = d.e[i];
    const size_t at = offsets[4] + kEntry * i;
    o.U8(at, e.index);
    o.U8(at + 1, e.enabled);
    o.U8(at + 2, e.value1);
    o.U8(at + 3, e.value2);
    o.F(at + 4, e.angle);
    for (int k = 0; k < 4; ++k) {
      o.F(at + 8 + 4 * k, e.values[k]);
      o.F(at + 24 + 4 * k, e.color[k]);
    }
    o.Name(at + 40, e.name);
  }
  for (size_t i = 0; i < d.f.size(); ++i) {
    const FogFDesc& e = d.f[i];
    const size_t at = offsets[5] + kEntry * i;
    o.Name(at, e.name);
    o.F(at + 8, e.value1);
    o.F(at + 12, e.value2);
    o.U8(at + 16, e.enabled);
    o.U8(at + 17, e.mode);
    o.U8(at + 18, uint8_t(e.value3));
    o.U8(at + 19, e.hasValue4);
    o.U8(at + 20, e.value4);
    o.F(at + 24, e.value5);
  }
  Bytes b = o.Finish();
  std::memcpy(b.data(), "KZ5FOGD", 8);
  return b;
}

Bytes WriteLightData(const LightDataDesc& d) {
  constexpr size_t kKeyed = 484;
  Bytes b(kKeyed + 64 * d.keyed.size(), 0);
  auto f = [&](size_t at, float v) { base::StoreF32LE(b.data() + at, v); };
  std::memcpy(b.data(), "KZ5LITD", 8);
  base::StoreU32LE(b.data() + 12, uint32_t(kKeyed));
  base::StoreU32LE(b.data() + 16, uint32_t(d.keyed.size()));
  for (int t = 0; t < 3; ++t)
    for (int k = 0; k < 4; ++k) f(48 + 16 * t + 4 * k, d.typed[t][k]);
  for (int k = 0; k < 4; ++k) {
    f(96 + 4 * k, d.color[k]);
    f(128 + 4 * k, d.ambient[k]);
  }
  f(256, d.intensity[0]);
  f(260, d.intensity[1]);
  for (int l = 0; l < 2; ++l)
    for (int k = 0; k < 3; ++k) f(264 + 12 * l + 4 * k, d.direction[l][k]);
  b[288] = d.cameraRelative;
  for (int k = 0; k < 25; ++k) f(384 + 4 * k, d.current[k]);
  for (size_t i = 0; i < d.keyed.size(); ++i) {
    const size_t at = kKeyed + 64 * i;
    base::StoreU32LE(b.data() + at, uint32_t(d.keyed[i].key));
    for (int k = 0; k < 4; ++k) f(at + 4 + 4 * k, d.keyed[i].values[k]);
  }
  return b;
}

}  // namespace tools
