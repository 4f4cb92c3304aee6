// The part visibility view: binding, the name map and the region search.
#include "field/map/part_visibility.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "base/bytes.h"

namespace {
constexpr char kMpvMagic[8] = {'K', 'Z', '5', 'M', 'P', 'V', 'D', '\0'};

// The record of `size` bytes numbered `index` of the table at `table`, or
// null when it leaves the image.
const uint8_t* Record(const uint8_t* image, size_t imageSize, size_t table, uint64_t index, size_t size) {
  // table must not exceed imageSize, or the subtraction wraps; Bind checks this for each table
  // offset. Dividing keeps index * size from overflowing. With 100 bytes from the table on and
  // records of 32, index 3 passes here (100 / 32 is 3) but would end at 128, so the bounds check
  // below refuses it.
  if (index > (imageSize - table) / size) return nullptr;
  const size_t at = table + size_t(index) * size;
  return base::InBounds(imageSize, at, size) ? image + at : nullptr;
}
}  // namespace

void MpvDataView::Clear() {
  image_ = nullptr;
  size_ = 0;
  mapCount_ = 0;
  maps_ = polygons_ = regions_ = points_ = strings_ = 0;
  // The values point into the image, so they must go when it does.
  names_.clear();
}

bool MpvDataView::Name(uint64_t offset, std::string_view* out) const {
  if (offset > size_ - strings_) return false;
  const size_t at = strings_ + size_t(offset);
  const size_t room = size_ - at;
  const char* s = reinterpret_cast<const char*>(image_ + at);
  const size_t n = strnlen(s, room < kMpvNameLimit ? room : kMpvNameLimit);
  // A name that reaches the limit first is cut and accepted. With exactly 127 bytes left and no
  // terminator, n equals room and the name is refused.
  if (n == room) return false;  // no end before the image ends
  *out = std::string_view(s, n);
  return true;
}

// The image is not copied: it must outlive the binding, as the name map and the returned records
// point into it.
base::Status MpvDataView::Bind(const uint8_t* image, size_t size) {
  Clear();
  if (image == nullptr) return base::Error::At("no image", 0);
  if (size < kMpvHeaderSize) return base::Error::At("header leaves the file", 0);
  if (std::memcmp(image, kMpvMagic, 8) != 0) return base::Error::At("wrong magic (not \"KZ5MPVD\")", 0);
  const uint32_t maps = base::LoadU32LE(image + 12), polygons = base::LoadU32LE(image + 16),
                 regions = base::LoadU32LE(image + 20), points = base::LoadU32LE(image + 24),
                 strings = base::LoadU32LE(image + 28), count = base::LoadU32LE(image + 32);
  const size_t tables[] = {maps, polygons, regions, points, strings};
  for (size_t k = 0; k < 5; ++k)
    if (tables[k] > size) return base::Error::At("table offset leaves the file", 12 + 4 * k);
  if (count > (size - maps) / kMpvMapEntrySize) return base::Error::At("map table leaves the file", 32);
  // Set before the names are read, because Name works from these members.
  image_ = image;
  size_ = size;
  maps_ = maps;
  polygons_ = polygons;
  regions_ = regions;
  points_ = points;
  strings_ = strings;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* e = image + maps + size_t(i) * kMpvMapEntrySize;
    std::string_view name;
    if (!Name(base::LoadU64LE(e), &name)) {
      Clear();
      return base::Error::At("map name does not end inside the file", maps + size_t(i) * kMpvMapEntrySize);
    }
    names_.emplace(std::string(name), e);
  }
  mapCount_ = count;
  return {};
}

const uint8_t* MpvDataView::FindMap(const char* name) const {
  if (!IsBound() || name == nullptr) return nullptr;
  // Cut at the same limit as the stored names, so a longer name still finds its entry.
  const auto it = names_.find(std::string_view(name, strnlen(name, kMpvNameLimit)));
  return it == names_.end() ? nullptr : it->second;
}

uint32_t MpvDataView::PolygonCount(const uint8_t* entry) const {
  if (!IsBound() || entry == nullptr) return 0;
  // Held to the polygons inside the image.
  const uint64_t first = base::LoadU32LE(entry + 28), inside = (size_ - polygons_) / kMpvPolygonSize;
  const uint64_t count = base::LoadU32LE(entry + 24);
  // Keeps inside - first from wrapping. With room for 10 polygons, first 8 and count 5, the result
  // is 2.
  if (first >= inside) return 0;
  return uint32_t(count < inside - first ? count : inside - first);
}

// k is not checked against the entry's own count, so callers stay below PolygonCount. On null,
// points and count are left unwritten.
const uint8_t* MpvDataView::Polygon(const uint8_t* entry, uint32_t k, const Vec3** points, uint32_t* count) const {
  if (!IsBound() || entry == nullptr) return nullptr;
  const uint8_t* polygon = Record(image_, size_, polygons_, uint64_t(base::LoadU32LE(entry + 28)) + k, kMpvPolygonSize);
  if (polygon == nullptr) return nullptr;
  const uint32_t region = base::LoadU32LE(polygon), n = base::LoadU32LE(polygon + 4),
                 first = base::LoadU32LE(polygon + 8);
  const uint8_t* record = Record(image_, size_, regions_, region, kMpvRegionSize);
  // Bounds n before the resize below, so a wrong count cannot ask for a huge buffer.
  if (record == nullptr || n > (size_ - points_) / kMpvPointSize) return nullptr;
  // If the last point fits, so do those before it; a polygon without points has no last one to
  // check.
  if (n > 0 && Record(image_, size_, points_, uint64_t(first) + n - 1, kMpvPointSize) == nullptr) return nullptr;
  scratch_.resize(n);
  const uint8_t* p = image_ + points_ + size_t(first) * kMpvPointSize;
  for (uint32_t i = 0; i < n; ++i, p += kMpvPointSize)
    scratch_[i] = Vec3{base::LoadF32LE(p), base::LoadF32LE(p + 4), base::LoadF32LE(p + 8)};
  *points = scratch_.data();
  *count = n;
  return record;
}

const uint8_t* MpvDataView::FindRegion(const uint8_t* entry, const Vec3& point) const {
  float best = std::numeric_limits<float>::max();
  const uint8_t* result = nullptr;
  const uint32_t polygonCount = PolygonCount(entry);
  for (uint32_t k = 0; k < polygonCount; ++k) {
    const Vec3* points = nullptr;
    uint32_t count = 0;
    const uint8_t* record = Polygon(entry, k, &points, &count);
    if (record == nullptr || count < 3) continue;
    Vec3 surface;
    if (!ProjectOntoPolygon(&surface, points, int(count), &point, false)) continue;
    const float diff = std::fabs(surface.y - point.y);
    // For a point at height 10 and surfaces at 0, 12 and 8, the differences are 10, 2 and 2: the
    // third wins, since only a larger difference is skipped.
    if (diff > best) continue;
    best = diff;
    result = record;
  }
  return result;
}

int MpvDataView::RegionPartCount(const uint8_t* region) const {
  if (region == nullptr) return 0;
  // Thirteen name offsets of 8 bytes, starting at byte 12, end at 116, the size of a region
  // record; a higher count would read past it.
  return region[8] > kMpvPartLimit ? kMpvPartLimit : region[8];
}

std::string_view MpvDataView::RegionPartName(const uint8_t* region, int k) const {
  if (!IsBound() || k < 0 || k >= RegionPartCount(region)) return {};
  std::string_view name;
  return Name(base::LoadU64LE(region + 12 + 8 * size_t(k)), &name) ? name : std::string_view{};
}
