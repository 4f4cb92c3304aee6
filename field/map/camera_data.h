// The camera data file of a map ("KZ5CAMD", little-endian, read in place):
// the map's named cameras with their settings, and camera areas (polygons on
// the ground) telling which camera looks at the player standing inside them.
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/bytes.h"
#include "engine/math.h"
#include "gfx/render/named_camera.h"

constexpr size_t kCameraDataHeaderSize = 36;
constexpr size_t kCameraAreaSize = 28;
constexpr size_t kCameraRecordSize = 284;

// The texts a camera record names: its camera, the target ("none" when it
// follows nothing), the motion part and the four blend presets' source
// cameras (null for none).
struct CameraRecordTexts {
  const char* name = "";
  const char* target = "none";
  const char* motion = nullptr;
  const char* presets[4] = {};
};
// A 284-byte camera record (little-endian) decoded with its texts.
void DecodeCameraRecord(const uint8_t* record, const CameraRecordTexts& texts, CameraRecordParams* out);

class CameraDataView {
 public:
  // False for no image, one too small for its header or a wrong magic. The
  // tables are bound only as far as they lie inside the image: a table that
  // leaves it counts as empty.
  bool Bind(const uint8_t* image, size_t size);
  void Clear();
  bool IsBound() const { return image_ != nullptr; }
  int32_t AreaCount() const { return areaCount_; }
  int32_t RecordCount() const { return recordCount_; }

  // Decodes camera record i (false when it is missing or one of its strings
  // does not end inside the string area).
  bool GetRecord(int32_t index, CameraRecordParams* out) const;
  // Acquires (or references) the camera of every record and applies the
  // record; a camera whose record cannot be applied is dropped again.
  bool CreateCameras() const;
  void ReleaseCameras() const;
  // The camera name of the area holding the point (nearest floor wins, the
  // later area on a tie), or null.
  const char* FindCameraNameAt(const Vec3& point) const;
  // The weight of camera record A between the areas of records A and B.
  float AreaBlendWeight(const Vec3& point, int32_t a, int32_t b) const;

 private:
  bool AreaPoints(int32_t area, const uint8_t** points, uint32_t* count, uint32_t* record, float* centre,
                  float* radius) const;
  const char* String(uint64_t offset) const;

  const uint8_t* image_ = nullptr;
  size_t size_ = 0;
  const uint8_t* areas_ = nullptr;
  const uint8_t* records_ = nullptr;
  const uint8_t* points_ = nullptr;
  base::ByteView strings_;
  uint32_t pointCount_ = 0;
  int32_t areaCount_ = 0, recordCount_ = 0;
};

// Acquires the camera of record `index` of a camera data image (one more
// reference when it lives) and applies the record; false (nothing held) when
// the record is missing or cannot be applied.
bool AcquireCameraFromData(uint64_t* out, const CameraDataView& view, int32_t index);
