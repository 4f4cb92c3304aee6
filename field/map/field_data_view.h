// The field data view: the settings of the field that every map shares, read
// in place from "map/fieldsettings.dat" (magic "KZ5FLDD"). The file is outside
// input: the view is bound to a buffer and its size, and a record whose bytes
// do not lie inside the file reads as none, so every accessor answers
// "nothing" rather than reading past the end. Records are copied out of the
// buffer (the file's offsets need not be aligned).
//
// Also the header rule every KZ5 map data view shares: an eight-byte magic,
// "KZ5" with four letters and a zero byte, compared whole.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>

// True when the buffer holds at least eight bytes equal to `magic` (seven
// letters) followed by a zero byte.
bool Kz5MagicMatches(const void* buffer, size_t size, const char* magic);

struct FieldDataHeader {
  float worldWidth = 0.0f;  // along X, centred on the origin
  float worldDepth = 0.0f;  // along Z
  float blockWidth = 0.0f;
  float blockDepth = 0.0f;
};

// Record 0 serves the party on foot, record 1 + vehicle number while riding.
struct FieldCameraSettings {
  float pitchLimit = 0.0f;     // degrees
  float pitchSumLimit = 0.0f;  // degrees, with the camera's base pitch
  float pitchRate = 0.0f;      // degrees per second
  float turnRate = 0.0f;       // degrees per second
  float followFactor = 0.0f;
  float heightOffset = 0.0f;
  float heightFactor = 0.0f;
};

struct FieldSpawnSettings {
  int32_t liveLimit = 0;
  int32_t interval = 0;  // frames
  float minDistance = 0.0f;
  float maxDistance = 0.0f;
  float bearingSpread = 0.0f;  // degrees
  float clearance = 0.0f;
  float removeDistance = 0.0f;
};

struct FieldAreaKindSettings {
  int32_t spawnIndex = 0;
  int16_t stageAdjust = 0;
};

// One entry per weather name, in the order of kFieldWeatherNames.
struct FieldWeatherRow {
  uint8_t entries[8] = {};
};
inline constexpr const char* kFieldWeatherNames[8] = {"default", "cloud", "mist",  "night",
                                                      "rain",    "snow",  "storm", "sunset"};

struct FieldProgressSettings {
  uint32_t chapter = 0;  // threshold
  int16_t skyVariant = -1;
  uint16_t driftIce = 0;  // 255 keeps the current variant
  uint16_t crystal = 0;   // crystal variant + 1; 0 none
  uint8_t areaWeather[96] = {};
};

struct FieldRoute {
  uint32_t firstPoint = 0;
  uint32_t pointCount = 0;
  uint32_t chapter = 0;
  float speed = 0.0f;
};

struct FieldVehicleSettings {
  float rideRadius = 0.0f;
  float collisionRadius = 0.0f;
  float topSpeed = 0.0f;
  float restHeight = 0.0f;
  // The steering's drive (+12) and damping (+16) and the two camera shake
  // values of the ride (+24, +28).
  float drive = 0.0f;
  float damping = 0.0f;
  float shakeA = 0.0f;
  float shakeB = 0.0f;
};

struct FieldRoutePoint {
  float x = 0.0f, y = 0.0f, z = 0.0f;
};

class FieldDataView {
 public:
  static constexpr size_t kHeaderSize = 128;
  static constexpr size_t kRecordSize = 128;
  static constexpr size_t kWeatherRowSize = 32;
  static constexpr size_t kRoutePointSize = 12;

  // Binds the view to a caller-owned buffer of `size` bytes; nothing is
  // copied. A null buffer, one shorter than the header or a wrong magic
  // leaves the view unbound (false).
  bool Bind(const void* buffer, size_t size);
  void Unbind();
  bool IsBound() const { return buffer_ != nullptr; }

  std::optional<FieldDataHeader> GetHeader() const;
  // Record i of a counted section; none while unbound, for a negative i, for
  // i at or above the section's count or when the record lies outside the
  // file.
  std::optional<FieldCameraSettings> GetCameraSettings(int32_t i) const;
  std::optional<FieldSpawnSettings> GetSpawnSettings(int32_t i) const;
  std::optional<FieldAreaKindSettings> GetAreaKindSettings(int32_t i) const;
  std::optional<FieldRoute> GetRoute(int32_t i) const;
  std::optional<FieldVehicleSettings> GetVehicleSettings(int32_t i) const;
  // Point i; the section has no count (a route's own count bounds it), so
  // only the file's end does.
  std::optional<FieldRoutePoint> GetRoutePoint(int32_t i) const;
  std::optional<FieldWeatherRow> GetWeatherRow(int32_t i) const;
  // The progress settings in force for a story progress value: the last
  // record whose chapter threshold is at most the chapter ((counter / 1000)
  // mod 1000), the first when even its threshold is above it.
  std::optional<FieldProgressSettings> FindProgressSettings(uint32_t counter) const;

  // Tests the current weather name against the weather row of an area and
  // writes the name to switch to into out (room for outSize bytes). False
  // asks the caller to switch the weather to out.
  bool CheckWeather(char* out, size_t outSize, uint32_t counter, int32_t area, const char* current) const;
  // Picks an allowed weather of the area's row at random; false when the row
  // allows none.
  bool PickRandomWeather(char* out, size_t outSize, uint32_t counter, int32_t area) const;

 private:
  // The position of record i of a section, or none when it does not lie in
  // the file.
  std::optional<size_t> Record(size_t offsetField, size_t countField, int32_t i, size_t recordSize) const;
  const uint8_t* At(size_t pos, size_t len) const;
  std::optional<FieldWeatherRow> AreaRow(uint32_t counter, int32_t area) const;

  const uint8_t* buffer_ = nullptr;
  size_t size_ = 0;
};

// The process-wide view that field-mode start-up binds to the field data file.
FieldDataView& GetFieldDataView();
