// The field data view over "map/fieldsettings.dat".
#include "field/map/field_data_view.h"

#include <cstdio>
#include <cstring>

#include "base/bytes.h"
#include "engine/crt.h"

namespace {
// Header words: section offsets and counts.
constexpr size_t kCameraOffset = 64, kCameraCount = 68;
// From here on, each section named with a count is an array of fixed-size records, with the count
// word four bytes after its offset word.
constexpr size_t kSpawnOffset = 72, kSpawnCount = 76;
constexpr size_t kAreaKindOffset = 80, kAreaKindCount = 84;
constexpr size_t kWeatherOffset = 88;
constexpr size_t kProgressOffset = 96, kProgressCount = 100;
constexpr size_t kRouteOffset = 104, kRouteCount = 108;
constexpr size_t kVehicleOffset = 112, kVehicleCount = 116;
constexpr size_t kPointOffset = 120;
// Stands in for the position of a count word where a section has none; Record then skips the count
// test and lets only the file's end bound the index.
constexpr size_t kNoCount = ~size_t(0);

// Variant 1 is the bare name and other values are appended: "rain" with 1 gives "rain", with 2
// "rain2". A result too long for the buffer is cut but still terminated.
void WriteName(char* out, size_t outSize, const char* name, int value) {
  if (out == nullptr || outSize == 0) return;
  if (value == 1)
    std::snprintf(out, outSize, "%s", name);
  else
    std::snprintf(out, outSize, "%s%d", name, value);
}
}  // namespace

// The length test on magic ensures that the eight-byte compare stays inside that string, whose
// terminator takes part; magic itself must not be null.
bool Kz5MagicMatches(const void* buffer, size_t size, const char* magic) {
  if (buffer == nullptr || size < 8 || std::strlen(magic) != 7) return false;
  return std::memcmp(buffer, magic, 8) == 0;  // the terminator is the eighth byte
}

// The old binding is dropped first, so a failed call leaves the view unbound. Requiring the full
// header here is what lets the other methods load header words without a bounds test. The buffer
// must outlive the binding, though results already returned are copies.
bool FieldDataView::Bind(const void* buffer, size_t size) {
  Unbind();
  if (buffer == nullptr || size < kHeaderSize || !Kz5MagicMatches(buffer, size, "KZ5FLDD")) return false;
  buffer_ = static_cast<const uint8_t*>(buffer);
  size_ = size;
  return true;
}

void FieldDataView::Unbind() {
  buffer_ = nullptr;
  size_ = 0;
}

const uint8_t* FieldDataView::At(size_t pos, size_t len) const {
  return buffer_ != nullptr && base::InBounds(size_, pos, len) ? buffer_ + pos : nullptr;
}

// The sign test must precede the cast to unsigned. Positions are summed in 64 bits, so a large
// offset from the file cannot wrap, and are compared with the size before being narrowed to
// size_t. With a section at 256 and 128-byte records, record 3 starts at 640 and needs a file of
// at least 768 bytes.
std::optional<size_t> FieldDataView::Record(size_t offsetField, size_t countField, int32_t i, size_t recordSize) const {
  if (buffer_ == nullptr || i < 0) return std::nullopt;
  if (countField != kNoCount && uint32_t(i) >= base::LoadU32LE(buffer_ + countField)) return std::nullopt;
  const uint64_t pos = uint64_t(base::LoadU32LE(buffer_ + offsetField)) + uint64_t(i) * recordSize;
  if (pos > size_ || !base::InBounds(size_, size_t(pos), recordSize)) return std::nullopt;
  return size_t(pos);
}

std::optional<FieldDataHeader> FieldDataView::GetHeader() const {
  if (buffer_ == nullptr) return std::nullopt;
  return FieldDataHeader{base::LoadF32LE(buffer_ + 12), base::LoadF32LE(buffer_ + 16), base::LoadF32LE(buffer_ + 20),
                         base::LoadF32LE(buffer_ + 24)};
}

std::optional<FieldCameraSettings> FieldDataView::GetCameraSettings(int32_t i) const {
  const auto pos = Record(kCameraOffset, kCameraCount, i, kRecordSize);
  if (!pos) return std::nullopt;
  const uint8_t* r = buffer_ + *pos;
  return FieldCameraSettings{base::LoadF32LE(r),      base::LoadF32LE(r + 4),  base::LoadF32LE(r + 8),
                             base::LoadF32LE(r + 12), base::LoadF32LE(r + 16), base::LoadF32LE(r + 20),
                             base::LoadF32LE(r + 24)};
}

std::optional<FieldSpawnSettings> FieldDataView::GetSpawnSettings(int32_t i) const {
  const auto pos = Record(kSpawnOffset, kSpawnCount, i, kRecordSize);
  if (!pos) return std::nullopt;
  const uint8_t* r = buffer_ + *pos;
  return FieldSpawnSettings{int32_t(base::LoadU32LE(r)), int32_t(base::LoadU32LE(r + 4)), base::LoadF32LE(r + 8),
                            base::LoadF32LE(r + 12),     base::LoadF32LE(r + 16),         base::LoadF32LE(r + 20),
                            base::LoadF32LE(r + 24)};
}

std::optional<FieldAreaKindSettings> FieldDataView::GetAreaKindSettings(int32_t i) const {
  const auto pos = Record(kAreaKindOffset, kAreaKindCount, i, kRecordSize);
  if (!pos) return std::nullopt;
  const uint8_t* r = buffer_ + *pos;
  // The second value is signed: stored 0xFFFF reads as -1.
  return FieldAreaKindSettings{int32_t(base::LoadU32LE(r)), int16_t(base::LoadU16LE(r + 4))};
}

std::optional<FieldRoute> FieldDataView::GetRoute(int32_t i) const {
  const auto pos = Record(kRouteOffset, kRouteCount, i, kRecordSize);
  if (!pos) return std::nullopt;
  const uint8_t* r = buffer_ + *pos;
  return FieldRoute{base::LoadU32LE(r), base::LoadU32LE(r + 4), base::LoadU32LE(r + 8), base::LoadF32LE(r + 12)};
}

std::optional<FieldVehicleSettings> FieldDataView::GetVehicleSettings(int32_t i) const {
  const auto pos = Record(kVehicleOffset, kVehicleCount, i, kRecordSize);
  if (!pos) return std::nullopt;
  const uint8_t* r = buffer_ + *pos;
  // The struct's order differs from the file's: restHeight comes from +20, ahead of drive at +12
  // and damping at +16. Keep the offsets matched when adding members.
  return FieldVehicleSettings{base::LoadF32LE(r),      base::LoadF32LE(r + 4),  base::LoadF32LE(r + 8),
                              base::LoadF32LE(r + 20), base::LoadF32LE(r + 12), base::LoadF32LE(r + 16),
                              base::LoadF32LE(r + 24), base::LoadF32LE(r + 28)};
}

// The index counts from the start of the whole point section, not from a route's first point:
// point 10 lies 120 bytes in.
std::optional<FieldRoutePoint> FieldDataView::GetRoutePoint(int32_t i) const {
  const auto pos = Record(kPointOffset, kNoCount, i, kRoutePointSize);
  if (!pos) return std::nullopt;
  const uint8_t* r = buffer_ + *pos;
  return FieldRoutePoint{base::LoadF32LE(r), base::LoadF32LE(r + 4), base::LoadF32LE(r + 8)};
}

std::optional<FieldWeatherRow> FieldDataView::GetWeatherRow(int32_t i) const {
  const auto pos = Record(kWeatherOffset, kNoCount, i, kWeatherRowSize);
  if (!pos) return std::nullopt;
  FieldWeatherRow row;
  // Only the first 8 of the row's 32 bytes are used.
  std::memcpy(row.entries, buffer_ + *pos, sizeof row.entries);
  return row;
}

std::optional<FieldProgressSettings> FieldDataView::FindProgressSettings(uint32_t counter) const {
  if (buffer_ == nullptr) return std::nullopt;
  // A counter of 12034500 gives 12034, then chapter 34.
  const uint32_t chapter = (counter / 1000u) % 1000u;
  // Records past the file's end do not exist: the walk stops before them.
  std::optional<size_t> chosen;
  // The walk stops at the first threshold above the chapter, so records must be in ascending
  // order. For chapter 34 and thresholds 10, 30, 50 it settles on 30; among equal thresholds the
  // last wins.
  for (int32_t i = 0;; ++i) {
    const auto pos = Record(kProgressOffset, kProgressCount, i, kRecordSize);
    if (!pos) break;
    if (base::LoadU32LE(buffer_ + *pos) > chapter) {
      if (!chosen) chosen = pos;  // the first record is the default
      break;
    }
    chosen = pos;
  }
  if (!chosen) return std::nullopt;
  const uint8_t* r = buffer_ + *chosen;
  FieldProgressSettings p;
  p.chapter = base::LoadU32LE(r);
  p.skyVariant = int16_t(base::LoadU16LE(r + 4));
  p.driftIce = base::LoadU16LE(r + 6);
  p.crystal = base::LoadU16LE(r + 8);
  // The table fills the record exactly: 32 + 96 = 128 bytes.
  std::memcpy(p.areaWeather, r + 32, sizeof p.areaWeather);
  return p;
}

std::optional<FieldWeatherRow> FieldDataView::AreaRow(uint32_t counter, int32_t area) const {
  const auto progress = FindProgressSettings(counter);
  // The area must be checked before it indexes the 96-entry table.
  if (!progress || area < 0 || area >= 96) return std::nullopt;
  return GetWeatherRow(progress->areaWeather[area]);
}

bool FieldDataView::PickRandomWeather(char* out, size_t outSize, uint32_t counter, int32_t area) const {
  const auto row = AreaRow(counter, area);
  // Without a row this reports success and leaves out untouched.
  if (!row) return true;
  // The scan starts at a random name and wraps round, so one allowed name is enough. If only entry
  // 1 is nonzero and the start is 6, it tries 6, 7, 0, then 1.
  const int start = engine::rand() % 8;
  for (int k = 0; k < 8; ++k) {
    const int n = (start + k) % 8;
    if (row->entries[n] == 0) continue;
    WriteName(out, outSize, kFieldWeatherNames[n], row->entries[n]);
    return true;
  }
  return false;
}

// With current "rain3", a rain entry of 3 returns true, while 2 writes "rain2" and returns false.
// An entry of 0 forbids rain, so another name is drawn at random.
bool FieldDataView::CheckWeather(char* out, size_t outSize, uint32_t counter, int32_t area, const char* current) const {
  const auto row = AreaRow(counter, area);
  if (!row || out == nullptr || outSize == 0) return true;
  if (current == nullptr) current = "";
  // Clearing out marks that no name has been chosen yet. Because this happens before the compare,
  // current must not share out's memory.
  out[0] = '\0';
  int entry = -1;
  for (int n = 0; n < 8; ++n) {
    const char* name = kFieldWeatherNames[n];
    // Only the prefix is compared, so a variant number after the name is ignored. No name in the
    // table begins another, so at most one can match.
    if (std::strncmp(current, name, std::strlen(name)) != 0) continue;
    entry = row->entries[n];
    if (entry == 255)
      WriteName(out, outSize, name, 1);
    else if (entry != 0)
      WriteName(out, outSize, name, entry);
    break;
  }
  if (out[0] == '\0') PickRandomWeather(out, outSize, counter, area);
  // 255 accepts any variant of the current weather: "rain3" stays in force even though out holds
  // "rain".
  if (entry == 255) return true;
  return std::strcmp(out, current) == 0;
}

// Created on first use and unbound until Bind succeeds; binding or unbinding it affects every
// user.
FieldDataView& GetFieldDataView() {
  static FieldDataView view;
  return view;
}
