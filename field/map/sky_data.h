// The sky data files of a map: the sky ("KZ5SKYD": main record, colour
// keys, gradient entries, two extra records and four families of sky
// parts; little-endian but for the fix-up of its first part D entry) and
// the 2D sky layers ("KZ5SK2D": a header record and two sets of layers,
// swapped once when big-endian). Neither view cross-fades.
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/result.h"

constexpr size_t kSkyMainAt = 256;
// The main record's fields read end with the sky colour (244 + 4).
constexpr size_t kSkyMainSize = 248;
constexpr size_t kSkyKeySize = 64, kSkyGradientSize = 64;
constexpr size_t kSkyExtra1Size = 40, kSkyExtra2Size = 32;
constexpr size_t kSkyPartSize = 288, kSkyPartDSize = 256;

enum class SkyPart : uint8_t { A, B, C, D };

class SkyDataView {
 public:
  // Binds the image in place. Refused (the view left unbound, the image
  // untouched) for no image, a wrong magic, or a main record, table or
  // extra record that leaves the image. The first part D entry's words at
  // 32, 36 and 40 are swapped once when its word at 40 reads larger than
  // its byte swap.
  base::Status Bind(uint8_t* image, size_t size);
  void Clear();
  bool IsBound() const { return image_ != nullptr; }
  const uint8_t* Image() const { return image_; }

  const uint8_t* GetHeader() const { return image_ ? image_ + kSkyMainAt : nullptr; }
  // The main record for writing (the world map's camera sets its second value).
  uint8_t* GetMutableHeader() { return image_ ? image_ + kSkyMainAt : nullptr; }
  // Entries by position; null outside 0..count-1.
  const uint8_t* GetColorKey(int32_t i) const;
  const uint8_t* GetGradient(int32_t i) const;
  const uint8_t* GetExtra1() const { return extra1_; }
  const uint8_t* GetExtra2() const { return extra2_; }
  // The first entry of a family whose byte 0 equals the key.
  const uint8_t* FindPart(SkyPart family, int32_t key) const;
  const uint8_t* FindPartA(int32_t key) const { return FindPart(SkyPart::A, key); }
  const uint8_t* FindPartB(int32_t key) const { return FindPart(SkyPart::B, key); }
  const uint8_t* FindPartC(int32_t key) const { return FindPart(SkyPart::C, key); }
  const uint8_t* FindPartD(int32_t key) const { return FindPart(SkyPart::D, key); }
  uint32_t PartCount(SkyPart family) const { return partCount_[int(family)]; }

 private:
  uint8_t* image_ = nullptr;
  const uint8_t* keys_ = nullptr;
  int32_t keyCount_ = 0;
  const uint8_t* gradients_ = nullptr;
  int32_t gradientCount_ = 0;
  const uint8_t* extra1_ = nullptr;
  const uint8_t* extra2_ = nullptr;
  const uint8_t* parts_[4] = {};
  uint32_t partCount_[4] = {};
};

constexpr size_t kSky2DHeaderAt = 256;
// The header record's fields end with its four swapped words (68 to 80).
constexpr size_t kSky2DHeaderSize = 84;
constexpr size_t kSky2DLayerSize = 128;

class Sky2DDataView {
 public:
  // Binds the image in place. Refused (the view left unbound, the image
  // untouched) for no image, a wrong magic, or a header record or layer set
  // that leaves the image. A big-endian image is swapped to the machine's
  // order once.
  base::Status Bind(uint8_t* image, size_t size);
  void Clear();
  bool IsBound() const { return image_ != nullptr; }
  const uint8_t* Image() const { return image_; }

  const uint8_t* GetHeader() const { return image_ ? image_ + kSky2DHeaderAt : nullptr; }
  // The first layer of a set whose byte 0 equals the key.
  const uint8_t* FindLayerA(int32_t key) const { return FindLayer(0, key); }
  const uint8_t* FindLayerB(int32_t key) const { return FindLayer(1, key); }
  uint32_t LayerCount(int set) const { return set == 0 || set == 1 ? count_[set] : 0; }

 private:
  const uint8_t* FindLayer(int set, int32_t key) const;

  uint8_t* image_ = nullptr;
  const uint8_t* layers_[2] = {};
  uint32_t count_[2] = {};
};
