// The map part visibility file "map/mpv.dat" ("KZ5MPVD", little-endian,
// read as stored): for each map, ground polygons that each name a region
// record, and in each record the map parts to load while the player stands
// on that polygon. The map preloader binds it once and asks for the region
// under the player every frame.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "engine/math.h"

constexpr size_t kMpvHeaderSize = 36;
constexpr size_t kMpvMapEntrySize = 68;
constexpr size_t kMpvPolygonSize = 32;
constexpr size_t kMpvRegionSize = 116;
constexpr size_t kMpvPointSize = 12;
// Names longer than this are cut to it; a region names at most this many
// parts.
constexpr size_t kMpvNameLimit = 127;
constexpr int kMpvPartLimit = 13;

class MpvDataView {
 public:
  // Binds the image in place. Refused (the view left unbound) for no image,
  // a wrong magic, a header or map table that leaves the image, or a map
  // name that does not end inside the string area.
  base::Status Bind(const uint8_t* image, size_t size);
  void Clear();
  bool IsBound() const { return image_ != nullptr; }
  uint32_t MapCount() const { return mapCount_; }

  // The map entry of that name (compared byte for byte over at most 127
  // characters; the first of equal names), or null.
  const uint8_t* FindMap(const char* name) const;
  // The region record of the polygon of `entry` under `point` in the x-z
  // plane whose surface lies nearest the point's height (a later polygon
  // wins a tie), or null. Polygons whose points or record leave the image
  // hold nothing.
  const uint8_t* FindRegion(const uint8_t* entry, const Vec3& point) const;
  // The number of part names of a region record (at most 13) and name k
  // (cut at 127 characters; empty when it does not end inside the string
  // area).
  int RegionPartCount(const uint8_t* region) const;
  // The polygons of a map entry: their number, and polygon k's region
  // record with its points (held until the next call on this view); null
  // when the polygon, its record or its points leave the image.
  uint32_t PolygonCount(const uint8_t* entry) const;
  const uint8_t* Polygon(const uint8_t* entry, uint32_t k, const Vec3** points, uint32_t* count) const;
  std::string_view RegionPartName(const uint8_t* region, int k) const;

 private:
  // The name at `offset` of the string area, cut at 127 characters; false
  // when it leaves the image before its end or the cut.
  bool Name(uint64_t offset, std::string_view* out) const;

  const uint8_t* image_ = nullptr;
  size_t size_ = 0;
  uint32_t mapCount_ = 0;
  size_t maps_ = 0, polygons_ = 0, regions_ = 0, points_ = 0, strings_ = 0;
  std::map<std::string, const uint8_t*, std::less<>> names_;
  mutable std::vector<Vec3> scratch_;
};
