// The light data file of a map ("KZ5LITD", little-endian, never swapped):
// the ambient block, two directional lights, the current light values read
// by characters and scene objects, three typed blocks and a table of keyed
// entries, read in place through LightDataView with the environment views'
// cross-fade.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "base/result.h"
#include "field/map/env_view.h"

// The fixed blocks end with the current block (file offsets 384 to 484).
constexpr size_t kLightHeaderSize = 484;
constexpr size_t kLightTypedBlockSize = 16;
constexpr size_t kLightAmbientAt = 128, kLightDirectionAt = 256, kLightCurrentAt = 384;
constexpr size_t kLightDirectionSize = 128, kLightCurrentSize = 100;
constexpr size_t kLightKeyedSize = 64;

class LightDataView {
 public:
  // Binds the image in place. Refused (the view left unbound) for no image,
  // a wrong magic, fixed blocks or a keyed table that leave the image, or a
  // negative count.
  base::Status Bind(const uint8_t* image, size_t size);
  void Clear();
  bool IsBound() const { return image_ != nullptr; }
  const uint8_t* Image() const { return image_; }
  int32_t KeyedCount() const { return keyedCount_; }

  // The ambient block (four floats), or null unbound.
  const uint8_t* GetHeader() const { return image_ ? image_ + kLightAmbientAt : nullptr; }
  // The faded lookups: a faded block is the view's scratch copy, valid until
  // the next lookup of the same kind. GetAmbient answers the direction
  // block (the intensities and directions of the two lights).
  const uint8_t* GetAmbient();
  const uint8_t* GetCurrent();
  // The first keyed entry with the key, or null.
  const uint8_t* FindByKey(int32_t key);
  // Typed block 0, 1 or 2; null for other types.
  const uint8_t* GetByType(int32_t type);

  void StartCrossFade(const LightDataView* previous, float seconds);
  bool GetFadeProgress(float* t) const { return fade_.Progress(t); }

 private:
  const uint8_t* FindKeyRaw(int32_t key) const;
  // The block of this image at `at`, faded over `floats` floats from the
  // same block of the previous image into `scratch`.
  const uint8_t* Faded(size_t at, size_t size, size_t floats, uint8_t* scratch) const;

  const uint8_t* image_ = nullptr;
  size_t size_ = 0;
  const uint8_t* keyed_ = nullptr;
  int32_t keyedCount_ = 0;
  EnvCrossFade fade_;
  std::array<uint8_t, kLightTypedBlockSize> scratchTyped_{};
  std::array<uint8_t, kLightDirectionSize> scratchDirection_{};
  std::array<uint8_t, kLightCurrentSize> scratchCurrent_{};
  std::array<uint8_t, kLightKeyedSize> scratchKeyed_{};
};
