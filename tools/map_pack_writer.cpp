// Map pack and camera data writers.
#include "tools/map_pack_writer.h"

#include <cstring>
#include <utility>

#include "base/bytes.h"
#include "tools/fps4_writer.h"

namespace tools {

Bytes WriteMapPack(const std::string& archiveName, const std::map<uint32_t, MapPackEntry>& entries) {
  std::vector<Fps4Entry> list;
  // The map is ordered, so its last key is the highest entry number. Keys 0 and 50 give 51
  // entries, with 1 to 49 filled in as entries without data so that every number stays equal to
  // its position in the pack.
  const uint32_t count = entries.empty() ? 0 : entries.rbegin()->first + 1;
  for (uint32_t i = 0; i < count; ++i) {
    Fps4Entry e;
    auto it = entries.find(i);
    if (it == entries.end()) {
      e.noData = true;
    } else {
      e.name = it->second.name;
      e.path = it->second.path;
      e.data = it->second.data;
    }
    list.push_back(std::move(e));
  }
  Fps4Options o;
  o.fieldMask = 0x004F;  // offset, size, file size, name, path
  o.archiveName = archiveName;
  return WriteFps4(std::move(list), o).pack;
}

namespace {
void PutF(Bytes* b, size_t at, float v) { base::StoreF32LE(b->data() + at, v); }
void PutU32(Bytes* b, size_t at, uint32_t v) { base::StoreU32LE(b->data() + at, v); }
void PutU64(Bytes* b, size_t at, uint64_t v) { base::StoreU64LE(b->data() + at, v); }
}  // namespace

Bytes WriteCameraData(const CameraDataDesc& d) {
  const size_t areaTable = 36;
  const size_t recordTable = areaTable + 28 * d.areas.size();
  const size_t pointTable = recordTable + 284 * d.records.size();
  size_t points = 0;
  for (const CameraAreaDesc& a : d.areas) points += a.points.size();
  const size_t stringArea = pointTable + 12 * points;
  Bytes strings(1, 0);  // offset 0 is the empty string
  // Texts gather in a separate buffer, so the returned offsets count from the string area and the
  // tables in b keep their size. Equal texts are stored again, not shared.
  auto str = [&](const std::string& s) -> uint64_t {
    if (s.empty()) return 0;
    const uint64_t at = strings.size();
    strings.insert(strings.end(), s.begin(), s.end());
    strings.push_back(0);
    return at;
  };
  // The tables are sized in full up front because the fields below are written by position. The
  // strings follow at exactly stringArea.
  Bytes b(stringArea, 0);
  // Eight bytes take in the terminating zero of the seven-letter mark.
  std::memcpy(b.data(), "KZ5CAMD", 8);
  PutU32(&b, 12, uint32_t(areaTable));
  PutU32(&b, 16, uint32_t(recordTable));
  PutU32(&b, 20, uint32_t(pointTable));
  PutU32(&b, 24, uint32_t(stringArea));
  base::StoreU16LE(b.data() + 32, uint16_t(d.areas.size()));
  base::StoreU16LE(b.data() + 34, uint16_t(d.records.size()));
  size_t next = 0;
  for (size_t i = 0; i < d.areas.size(); ++i) {
    const CameraAreaDesc& a = d.areas[i];
    const size_t at = areaTable + 28 * i;
    PutU32(&b, at, a.record);
    for (int k = 0; k < 3; ++k) PutF(&b, at + 4 + 4 * k, a.centre[k]);
    PutF(&b, at + 16, a.radius);
    // The raw values replace only the two stored fields. The area's real points are still written
    // and still advance next, so the areas after it keep correct first points.
    PutU32(&b, at + 20, a.rawPoints ? a.pointCount : uint32_t(a.points.size()));
    PutU32(&b, at + 24, a.rawPoints ? a.firstPoint : uint32_t(next));
    for (const auto& p : a.points) {
      // All areas share one point table, and next counts points, not bytes. Two areas with 3 and 2
      // points store first points 0 and 3, and the second one's data begins 36 bytes into the
      // table.
      for (int k = 0; k < 3; ++k) PutF(&b, pointTable + 12 * next + 4 * k, p[k]);
      ++next;
    }
  }
  for (size_t i = 0; i < d.records.size(); ++i) {
    const CameraRecordDesc& r = d.records[i];
    const size_t at = recordTable + 284 * i;
    PutU64(&b, at, str(r.name));
    b[at + 8] = r.type;
    b[at + 9] = r.followMode;
    PutU64(&b, at + 12, str(r.target));
    for (int k = 0; k < 3; ++k) {
      PutF(&b, at + 20 + 4 * k, r.focus[k]);
      PutF(&b, at + 32 + 4 * k, r.eye[k]);
    }
    PutF(&b, at + 44, r.rollDeg);
    PutF(&b, at + 48, r.fovDeg);
    PutF(&b, at + 52, r.nearZ);
    PutF(&b, at + 56, r.farZ);
    PutF(&b, at + 60, r.maxSpeed);
    PutF(&b, at + 64, r.smoothTime);
    for (int k = 0; k < 6; ++k) {
      PutF(&b, at + 68 + 4 * k, r.eyeBox[k]);
      PutF(&b, at + 92 + 4 * k, r.focusBox[k]);
    }
    PutF(&b, at + 116, r.defaultBlend);
    PutU32(&b, at + 136, r.areaA);
    PutU32(&b, at + 140, r.areaB);
    PutU64(&b, at + 168, str(r.motionPart));
    PutF(&b, at + 176, r.motionTime);
    for (int k = 0; k < 4; ++k) {
      // Four 20-byte slots hold a name offset, a time and eight bytes left zero. The last slot
      // starts at 264 and ends at 284, the record's length, so a fifth would run into the next
      // record.
      PutU64(&b, at + 204 + 20 * k, str(r.presetNames[k]));
      PutF(&b, at + 212 + 20 * k, r.presetTimes[k]);
    }
  }
  b.insert(b.end(), strings.begin(), strings.end());
  return b;
}

}  // namespace tools
