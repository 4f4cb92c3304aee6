/*
 * Builds each file image in memory from plain descriptions, with offsets and counts worked out
 * from buffer sizes rather than given by the caller. The visibility writer grows one buffer per
 * table and joins them at the end, while the effect and object writers size their fixed part up
 * front and fill it in place. Names go through a string pool whose bytes come last, once each name
 * has been added. The object list and the event presets are compressed after their images are
 * complete.
 */
#include "tools/field_view_writer.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

#include "base/bytes.h"
#include "tools/fps4_writer.h"
#include "tools/packed_writer.h"

namespace tools {

namespace {
// Neither helper checks bounds; the buffer must already reach past the four bytes written.
void Put32(Bytes& b, size_t at, uint32_t v) { base::StoreU32LE(b.data() + at, v); }
void PutF(Bytes& b, size_t at, float v) { base::StoreF32LE(b.data() + at, v); }
}  // namespace

Bytes WriteMpvData(const std::vector<MpvMapDesc>& maps) {
  StringPool strings;
  Bytes mapTable(maps.size() * 68), polygons, regions, points;
  std::map<std::vector<std::string>, uint32_t> regionOf;
  for (size_t m = 0; m < maps.size(); ++m) {
    const MpvMapDesc& map = maps[m];
    base::StoreU64LE(mapTable.data() + m * 68, strings.Add(map.name));
    Put32(mapTable, m * 68 + 24, uint32_t(map.polygons.size()));
    // Byte size over record size gives the index of the next polygon. A map's polygons are
    // therefore one contiguous run, starting here.
    Put32(mapTable, m * 68 + 28, uint32_t(polygons.size() / 32));
    for (const MpvPolygonDesc& p : map.polygons) {
      uint32_t region;
      const auto found = regionOf.find(p.parts);
      // A polygon with a forced count byte skips the sharing and always appends a new region
      // record.
      if (found != regionOf.end() && p.countByte < 0) {
        region = found->second;
      } else {
        region = uint32_t(regions.size() / 116);
        regionOf.emplace(p.parts, region);
        Bytes r(116);
        r[8] = uint8_t(p.countByte < 0 ? p.parts.size() : size_t(p.countByte));
        // Thirteen 8-byte name fields from +12 end exactly at the record's 116 bytes; further
        // parts get no field.
        for (size_t k = 0; k < p.parts.size() && k < 13; ++k)
          base::StoreU64LE(r.data() + 12 + 8 * k, strings.Add(p.parts[k]));
        regions.insert(regions.end(), r.begin(), r.end());
      }
      Bytes rec(32);
      Put32(rec, 0, region);
      Put32(rec, 4, uint32_t(p.points.size()));
      // Must be taken before this polygon's points are appended, as it is the index of the first
      // of them.
      Put32(rec, 8, uint32_t(points.size() / 12));
      polygons.insert(polygons.end(), rec.begin(), rec.end());
      for (const std::vector<float>& q : p.points) {
        Bytes pt(12);
        // A point with fewer than three values leaves the rest zero, and extra values are dropped.
        for (size_t k = 0; k < 3 && k < q.size(); ++k) PutF(pt, 4 * k, q[k]);
        points.insert(points.end(), pt.begin(), pt.end());
      }
    }
  }
  Bytes out(36);
  std::memcpy(out.data(), "KZ5MPVD", 8);
  auto append = [&out](const Bytes& b, size_t headerAt) {
    // The offset is the size before the insert, so the two lines cannot be swapped.
    Put32(out, headerAt, uint32_t(out.size()));
    out.insert(out.end(), b.begin(), b.end());
  };
  append(mapTable, 12);
  append(polygons, 16);
  append(regions, 20);
  append(points, 24);
  append(strings.bytes, 28);
  Put32(out, 32, uint32_t(maps.size()));
  return out;
}

namespace {
// The 32-byte record shared by the default settings and the start of each entry; bytes +1 to +3
// are left as they are.
void PutEtrRecord(Bytes& b, size_t at, uint8_t first, const float* color, float scale, float height, float value) {
  b[at] = first;
  for (int k = 0; k < 4; ++k) PutF(b, at + 4 + 4 * k, color[k]);
  PutF(b, at + 20, scale);
  PutF(b, at + 24, height);
  PutF(b, at + 28, value);
}
}  // namespace

Bytes WriteEtrData(const EtrDataDesc& desc) {
  // 416 is the default record's offset of 384 plus its 32 bytes. The second entry, for example,
  // starts at 544.
  Bytes out(416 + desc.entries.size() * 128);
  std::memcpy(out.data(), "KZ5ETRD", 8);
  Put32(out, 12, 416);
  Put32(out, 16, uint32_t(desc.entries.size()));
  out[256] = desc.groundSwitch;
  PutEtrRecord(out, 384, desc.on, desc.color, desc.scale, desc.height, desc.value);
  for (size_t i = 0; i < desc.entries.size(); ++i) {
    const EtrEntryDesc& e = desc.entries[i];
    const size_t at = 416 + i * 128;
    PutEtrRecord(out, at, e.kind, e.color, e.scale, e.height, e.value);
    // The filter field runs from +32 to the entry's end, 96 bytes. Copying at most 95 leaves a
    // terminating NUL from the zeroed buffer.
    std::memcpy(out.data() + at + 32, e.filter.data(), std::min<size_t>(e.filter.size(), 95));
  }
  return out;
}

Bytes WriteMapObjectImage(const std::vector<MapObjectListEntry>& objects) {
  StringPool strings;
  // Two objects give a name table at 32, objects at 48 and strings at 144. The buffer ends at the
  // string area, so the final insert lands at the offset already in the header.
  const size_t names = 32, table = names + objects.size() * 8, area = table + objects.size() * 48;
  Bytes out(area);
  auto put = [&out](size_t at, uint32_t v) { base::StoreU32BE(out.data() + at, v); };
  put(12, uint32_t(names));
  put(16, uint32_t(objects.size()));
  put(20, uint32_t(table));
  put(24, uint32_t(objects.size()));
  put(28, uint32_t(area));
  for (size_t i = 0; i < objects.size(); ++i) {
    const MapObjectListEntry& o = objects[i];
    const uint32_t name = strings.Add(o.name);
    // The same name value goes into both tables; only the first four bytes of the 8-byte field are
    // set.
    put(names + i * 8, name);
    const size_t at = table + i * 48;
    put(at, name);
    put(at + 8, o.value);
    for (int k = 0; k < 3; ++k) base::StoreF32BE(out.data() + at + 12 + 4 * k, o.position[k]);
  }
  out.insert(out.end(), strings.bytes.begin(), strings.bytes.end());
  return out;
}

Bytes WriteMapObjectList(const std::vector<MapObjectListEntry>& objects) {
  return WriteKwzcZlib(WriteMapObjectImage(objects));
}

Bytes WriteEventMapDefs(const std::vector<MapDefDesc>& defs) {
  std::vector<Fps4Entry> entries;
  for (size_t i = 0; i < defs.size(); ++i) {
    Fps4Entry e;
    // Entry names just number the definitions, DEF0, DEF1 and so on; the given name travels in the
    // path field.
    e.name = "DEF" + std::to_string(i);
    e.data = WriteKwzcZlib(defs[i].image);
    e.typeTag = defs[i].type;
    e.path = defs[i].name;
    entries.push_back(std::move(e));
  }
  Fps4Options options;
  options.fieldMask = 0x006F;  // offset, size, file size, name, type tag, path
  return WriteFps4(std::move(entries), options).pack;
}

}  // namespace tools
