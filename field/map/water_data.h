// The water data file of a map ("KZ5WTRD", little-endian, never swapped):
// the water fog record (the colour and fog of the water volume, also the
// maps' water tint) and the water surfaces by key, each with its base
// surface, five layers, two wave layers and a particle layer; read in
// place through WaterDataView with the environment views' cross-fade.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "base/result.h"
#include "field/map/env_view.h"

constexpr size_t kWaterHeaderSize = 24;
// The fog record's fields read end with its second fog value 3.
constexpr size_t kWaterFogSize = 276;
constexpr size_t kWaterSurfaceSize = 1408;
// Fog record: value 1 (handed to the maps) and the water height.
constexpr size_t kWaterFogValue = 0, kWaterFogHeight = 4;
// Surface entry: the surface's switch bytes, the layer 3 value and value 2
// that the map's water step patches.
constexpr size_t kWaterSurfaceOn = 4, kWaterWaveSwitch = 10, kWaterLayer8Switch = 11;
constexpr size_t kWaterLayer3Value = 640, kWaterLayer3Value2 = 656;

class WaterDataView {
 public:
  // Binds the image in place. Refused (the view left unbound) for no image,
  // a wrong magic, or a header, fog record or surface table that leaves the
  // image (or a negative count).
  base::Status Bind(const uint8_t* image, size_t size);
  void Clear();
  bool IsBound() const { return image_ != nullptr; }
  const uint8_t* Image() const { return image_; }
  int32_t SurfaceCount() const { return surfaceCount_; }
  const uint8_t* SurfaceAt(int32_t i) const;

  // The faded lookups: a faded record is the view's scratch copy, valid
  // until the next lookup of the same kind.
  const uint8_t* GetFog();
  // The first surface entry with the key.
  const uint8_t* FindSurface(int32_t key);

  void StartCrossFade(const WaterDataView* previous, float seconds);
  bool GetFadeProgress(float* t) const { return fade_.Progress(t); }

 private:
  const uint8_t* FindSurfaceRaw(int32_t key) const;

  const uint8_t* image_ = nullptr;
  size_t size_ = 0;
  const uint8_t* fog_ = nullptr;
  const uint8_t* surfaces_ = nullptr;
  int32_t surfaceCount_ = 0;
  EnvCrossFade fade_;
  std::array<uint8_t, kWaterFogSize> scratchFog_{};
  std::array<uint8_t, kWaterSurfaceSize> scratchSurface_{};
};

// The map's water step fix-up of a surface record whose bytes 8, 9 and 10
// are all set: byte 7 becomes 1, the layer 3 value 0.2 and its value 2 50.
// Applied only to a record that lies whole inside the given data block;
// true when the record was changed.
bool PatchWaterSurface(uint8_t* block, size_t blockSize, const uint8_t* record);

// The height of the chosen water fog record with the reflection reference
// (WaterHeightWithOffset), or 0 when no water is chosen; read by the
// footmark and ripple effects.
float GetWaterSurfaceHeight();

// Forgets the reflection reference of set_reflection_offset (a map change).
void ClearWaterReference();
