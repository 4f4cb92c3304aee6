// Writer of "KZ5FLDD" field data files.
#include "tools/field_settings_writer.h"

#include <cstring>

#include "base/bytes.h"

namespace tools {
namespace {
// Grows the buffer by zero bytes and returns its old end, the new block's offset. The resize can
// move the storage, so a pointer taken into the buffer earlier is void afterwards.
size_t Append(Bytes& out, size_t size) {
  const size_t at = out.size();
  out.resize(at + size, 0);
  return at;
}
}  // namespace

// Reserves the header first and patches it as each section is appended. With SmallWorldSettings
// the three cameras fill 128 to 511, the spawn record starts at 512, and the whole file comes to
// 1492 bytes.
Bytes WriteFieldSettings(const FieldSettings& s) {
  Bytes out(128, 0);
  // Seven letters and the literal's own NUL make up the eight bytes.
  std::memcpy(out.data(), "KZ5FLDD", 8);
  base::StoreF32LE(&out[12], s.worldWidth);
  base::StoreF32LE(&out[16], s.worldDepth);
  base::StoreF32LE(&out[20], s.blockWidth);
  base::StoreF32LE(&out[24], s.blockDepth);
  // An empty section still gets an offset, which is then the same as that of the section after it.
  auto section = [&](size_t field, size_t count, size_t recordSize) {
    const size_t at = Append(out, count * recordSize);
    base::StoreU32LE(&out[field], uint32_t(at));
    // Weather rows and route points have no count in the header, so the words at 92 and 124 stay
    // zero.
    if (field != 88 && field != 120) base::StoreU32LE(&out[field + 4], uint32_t(count));
    return at;
  };
  size_t at = section(64, s.cameras.size(), 128);
  for (size_t i = 0; i < s.cameras.size(); ++i)
    for (size_t k = 0; k < 7; ++k) base::StoreF32LE(&out[at + i * 128 + k * 4], s.cameras[i][k]);
  at = section(72, s.spawns.size(), 128);
  for (size_t i = 0; i < s.spawns.size(); ++i) {
    uint8_t* r = &out[at + i * 128];
    const auto& p = s.spawns[i];
    base::StoreU32LE(r, uint32_t(p.liveLimit));
    base::StoreU32LE(r + 4, uint32_t(p.interval));
    const float f[5] = {p.minDistance, p.maxDistance, p.spread, p.clearance, p.removeDistance};
    for (size_t k = 0; k < 5; ++k) base::StoreF32LE(r + 8 + k * 4, f[k]);
  }
  at = section(80, s.areaKinds.size(), 128);
  for (size_t i = 0; i < s.areaKinds.size(); ++i) {
    base::StoreU32LE(&out[at + i * 128], uint32_t(s.areaKinds[i].first));
    base::StoreU16LE(&out[at + i * 128 + 4], uint16_t(s.areaKinds[i].second));
  }
  at = section(88, s.weatherRows.size(), 32);
  // Only the first 8 bytes of each 32-byte row carry data.
  for (size_t i = 0; i < s.weatherRows.size(); ++i) std::memcpy(&out[at + i * 32], s.weatherRows[i].data(), 8);
  at = section(96, s.progress.size(), 128);
  for (size_t i = 0; i < s.progress.size(); ++i) {
    uint8_t* r = &out[at + i * 128];
    const auto& p = s.progress[i];
    base::StoreU32LE(r, p.chapter);
    // The cast keeps the bit pattern, so the default of -1 is stored as 0xFFFF.
    base::StoreU16LE(r + 4, uint16_t(p.skyVariant));
    base::StoreU16LE(r + 6, p.driftIce);
    base::StoreU16LE(r + 8, p.crystal);
    // The 96 bytes from +32 end exactly at the record's 128.
    std::memcpy(r + 32, p.areaWeather.data(), 96);
  }
  at = section(104, s.routes.size(), 128);
  for (size_t i = 0; i < s.routes.size(); ++i) {
    uint8_t* r = &out[at + i * 128];
    // An index into the route point section shared by all routes, written without a check against
    // its length.
    base::StoreU32LE(r, s.routes[i].firstPoint);
    base::StoreU32LE(r + 4, s.routes[i].pointCount);
    base::StoreU32LE(r + 8, s.routes[i].chapter);
    base::StoreF32LE(r + 12, s.routes[i].speed);
  }
  at = section(112, s.vehicles.size(), 128);
  for (size_t i = 0; i < s.vehicles.size(); ++i) {
    uint8_t* r = &out[at + i * 128];
    base::StoreF32LE(r, s.vehicles[i][0]);
    base::StoreF32LE(r + 4, s.vehicles[i][1]);
    base::StoreF32LE(r + 8, s.vehicles[i][2]);
    // The fourth float goes to +20 because +12 and +16 belong to the steering values.
    base::StoreF32LE(r + 20, s.vehicles[i][3]);
    // The steering list may be shorter than the vehicle list; rows beyond the last vehicle are
    // ignored.
    if (i < s.vehicleSteering.size()) {
      base::StoreF32LE(r + 12, s.vehicleSteering[i][0]);
      base::StoreF32LE(r + 16, s.vehicleSteering[i][1]);
      base::StoreF32LE(r + 24, s.vehicleSteering[i][2]);
      base::StoreF32LE(r + 28, s.vehicleSteering[i][3]);
    }
  }
  at = section(120, s.routePoints.size(), 12);
  for (size_t i = 0; i < s.routePoints.size(); ++i)
    for (size_t k = 0; k < 3; ++k) base::StoreF32LE(&out[at + i * 12 + k * 4], s.routePoints[i][k]);
  return out;
}

FieldSettings SmallWorldSettings() {
  FieldSettings s;
  s.worldWidth = 8000.0f;
  s.worldDepth = 6000.0f;
  s.blockWidth = s.blockDepth = 1000.0f;
  // pitch limit, pitch sum limit, pitch rate, turn rate, follow, height
  // offset, height factor
  s.cameras = {{{45, 60, 90, 120, 0.5f, 10, 0.5f}},
               {{30, 50, 80, 100, 0.25f, 20, 0.25f}},
               {{30, 50, 80, 100, 0.25f, 20, 0.25f}}};
  s.spawns = {{3, 600, 100, 300, 90, 5, 800}};
  s.areaKinds = {{0, 0}};
  s.progress = {FieldSettingsProgress{}};
  // The routes split the seven points below: 0 to 3 and 4 to 6. Changing the points means changing
  // these ranges too.
  s.routes = {{0, 4, 0, 100.0f}, {4, 3, 0, 100.0f}};
  s.routePoints = {{{0, 0, 0}},    {{1000, 0, 0}},  {{1000, 0, 1000}}, {{0, 0, 1000}},
                   {{-500, 0, 0}}, {{-1000, 0, 0}}, {{-1000, 0, -500}}};
  s.vehicles = {{{300, 200, 2000, 150}}, {{400, 300, 1500, 0}}};
  s.vehicleSteering = {{{1000, 0.25f, 1, 2}}, {{800, 0.2f, 1, 2}}};
  return s;
}

}  // namespace tools
