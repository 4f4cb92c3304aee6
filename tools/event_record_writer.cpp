/*
 * Builds single fixed-size records in memory. Each writer allocates a zeroed buffer, stores its
 * fields at fixed offsets and returns it, so whatever is not set reads as zero. Shop, site and
 * DREMA camera records hand a byte-order flag to the small store helpers, while the native camera
 * record and the light block are little-endian. Offsets must fit the size chosen at the top of the
 * writer.
 */
#include "tools/event_record_writer.h"

#include <cstring>

#include "base/bytes.h"

namespace tools {
namespace {

// Takes a word number, unlike PutF and PutU32, which take byte offsets: word 6 is byte 24.
void Put(Bytes& out, size_t word, int32_t v, bool bigEndian) {
  if (bigEndian)
    base::StoreU32BE(out.data() + word * 4, uint32_t(v));
  else
    base::StoreU32LE(out.data() + word * 4, uint32_t(v));
}

void PutF(Bytes& out, size_t at, float v, bool bigEndian) {
  if (bigEndian)
    base::StoreF32BE(out.data() + at, v);
  else
    base::StoreF32LE(out.data() + at, v);
}
void PutU32(Bytes& out, size_t at, uint32_t v, bool bigEndian) {
  if (bigEndian)
    base::StoreU32BE(out.data() + at, v);
  else
    base::StoreU32LE(out.data() + at, v);
}

// The 25 floats from the focus to the shift time, at `at`.
void PutFloats(Bytes& out, size_t at, const CameraRecordDesc& c, bool bigEndian) {
  // The twelve values listed fill slots 0 to 11; limits then take 12 to 23 and the shift time 24.
  float f[25] = {c.focus[0], c.focus[1], c.focus[2], c.eye[0], c.eye[1],    c.eye[2],
                 c.roll,     c.fov,      c.nearZ,    c.farZ,   c.values[0], c.values[1]};
  for (int i = 0; i < 12; ++i) f[12 + i] = c.limits[i];
  f[24] = c.shiftTime;
  for (int i = 0; i < 25; ++i) PutF(out, at + 4 * size_t(i), f[i], bigEndian);
}

}  // namespace

Bytes WriteCameraRecord(const CameraRecordDesc& c) {
  Bytes out(284, 0);
  base::StoreU64LE(out.data(), c.name);
  out[8] = c.mode;
  out[9] = c.type;
  base::StoreU64LE(out.data() + 12, c.target);
  PutFloats(out, 20, c, false);
  PutU32(out, 136, uint32_t(c.ids[0]), false);
  PutU32(out, 140, uint32_t(c.ids[1]), false);
  base::StoreU64LE(out.data() + 168, c.further);
  PutF(out, 176, c.furtherValue, false);
  // Four presets of 20 bytes end exactly at 284.
  for (size_t i = 0; i < 4; ++i) {
    base::StoreU64LE(out.data() + 204 + 20 * i, c.presets[i].name);
    PutF(out, 204 + 20 * i + 8, c.presets[i].time, false);
  }
  return out;
}

Bytes WriteDremaCameraRecord(const CameraRecordDesc& c, bool bigEndian) {
  Bytes out(256, 0);
  // Text values and the target keep only their low 32 bits in this layout. The type is not stored.
  PutU32(out, 0, uint32_t(c.name), bigEndian);
  out[4] = c.mode;
  PutU32(out, 8, uint32_t(c.target), bigEndian);
  PutFloats(out, 12, c, bigEndian);
  PutU32(out, 128, uint32_t(c.ids[0]), bigEndian);
  PutU32(out, 132, uint32_t(c.ids[1]), bigEndian);
  PutU32(out, 160, uint32_t(c.further), bigEndian);
  PutF(out, 164, c.furtherValue, bigEndian);
  for (size_t i = 0; i < 4; ++i) {
    PutU32(out, 192 + 16 * i, uint32_t(c.presets[i].name), bigEndian);
    PutF(out, 192 + 16 * i + 4, c.presets[i].time, bigEndian);
  }
  return out;
}

Bytes WriteDirectionalLightBlock(const DirectionalLightDesc& light) {
  Bytes out(128, 0);
  for (size_t i = 0; i < 8; ++i) PutF(out, 4 * i, light.values[i], false);
  out[32] = light.flag;
  return out;
}

Bytes WriteShopRecord(const ShopRecordDesc& shop, bool bigEndian) {
  Bytes out(157 * 4, 0);
  Put(out, 0, shop.id, bigEndian);
  Put(out, 1, shop.nameText, bigEndian);
  Put(out, 4, shop.threshold, bigEndian);
  Put(out, 5, shop.successor, bigEndian);
  // The count is not capped, but the goods are: 152 goods store a count of 152 and 150 words, the
  // last being word 156.
  Put(out, 6, int32_t(shop.goods.size()) + shop.countDelta, bigEndian);
  for (size_t i = 0; i < shop.goods.size() && i < 150; ++i) Put(out, 7 + i, shop.goods[i], bigEndian);
  return out;
}

Bytes WriteSiteParams(const SiteParamsDesc& site, bool bigEndian) {
  Bytes out(180, 0);
  // A code of 32 characters or more fills the block and leaves no terminating zero.
  std::memcpy(out.data(), site.code.data(), site.code.size() < 32 ? site.code.size() : 32);
  // Words 0 to 7 belong to the code, so numbers outside 8 to 44 are dropped.
  for (const auto& [word, value] : site.words)
    if (word >= 8 && word < 45) Put(out, size_t(word), value, bigEndian);
  return out;
}

}  // namespace tools
