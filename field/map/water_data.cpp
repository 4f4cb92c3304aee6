// The water data file: binding and the faded lookups of the fog record and
// the surfaces.
#include "field/map/water_data.h"

#include <cstring>
#include <string>

namespace {
constexpr char kMagic[8] = {'K', 'Z', '5', 'W', 'T', 'R', 'D', '\0'};

base::Error Refuse(const std::string& what, size_t at) { return base::Error::At("water data: " + what, at); }

// Both ends are inclusive byte offsets: from 0 to 4 blends two words, at 0 and at 4.
void LerpWords(uint8_t* out, const uint8_t* old, const uint8_t* now, size_t from, size_t to, float t) {
  for (size_t at = from; at <= to; at += 4) EnvLerpFloat(out, old, now, at, t);
}

// Blends just the listed words. The others keep what `out` already holds, so the caller copies the
// new record in first.
void FadeFog(uint8_t* out, const uint8_t* old, const uint8_t* now, float t) {
  LerpWords(out, old, now, 0, 4, t);
  LerpWords(out, old, now, 128, 140, t);
  LerpWords(out, old, now, 148, 172, t);
  LerpWords(out, old, now, 252, 264, t);
  EnvLerpFloat(out, old, now, 272, t);
}

// Needs the same copy beforehand. The key in the first word is not blended, nor are the other
// words outside these ranges.
void FadeSurface(uint8_t* out, const uint8_t* old, const uint8_t* now, float t) {
  LerpWords(out, old, now, 132, 156, t);
  EnvLerpInt(out, old, now, 160, t);
  EnvLerpInt(out, old, now, 164, t);
  LerpWords(out, old, now, 256, 292, t);
  LerpWords(out, old, now, 384, 400, t);
  LerpWords(out, old, now, 512, 516, t);
  LerpWords(out, old, now, 640, 656, t);
  LerpWords(out, old, now, 768, 792, t);
  LerpWords(out, old, now, 896, 936, t);
  LerpWords(out, old, now, 1028, 1076, t);
  for (size_t w = 0; w < 2; ++w) {
    // The two wave layers start at 1152 and 1280, each blended from +8 to +72 inclusive.
    const size_t base = 1152 + 128 * w;
    // The wave layer's scale and its two scroll periods are integers.
    for (size_t at = base + 8; at <= base + 72; at += 4) {
      // Blending these integer words as floats would misread their bits.
      if (at == base + 8 || at == base + 20 || at == base + 24)
        EnvLerpInt(out, old, now, at, t);
      else
        EnvLerpFloat(out, old, now, at, t);
    }
  }
}
}  // namespace

void WaterDataView::Clear() { *this = WaterDataView{}; }

// Clears first, so a refused image leaves the view empty and any running fade is dropped. The
// record pointers point into `image`, which must outlive their use.
base::Status WaterDataView::Bind(const uint8_t* image, size_t size) {
  Clear();
  if (image == nullptr) return Refuse("no image", 0);
  if (size < 8 || std::memcmp(image, kMagic, 8) != 0) return Refuse("magic is not KZ5WTRD", 0);
  if (size < kWaterHeaderSize) return Refuse("header leaves the file", size);
  const uint32_t fog = base::LoadU32LE(image + 12), table = base::LoadU32LE(image + 16);
  const int32_t count = int32_t(base::LoadU32LE(image + 20));
  if (!base::InBounds(size, fog, kWaterFogSize)) return Refuse("fog record leaves the file", 12);
  // Must precede the table check, where a negative count would turn into a huge unsigned one.
  if (count < 0) return Refuse("negative count of surfaces", 20);
  // The 64-bit product keeps a large count from wrapping to a small size that would pass.
  if (!base::InBounds(size, table, uint64_t(count) * kWaterSurfaceSize))
    return Refuse("table of " + std::to_string(count) + " surfaces leaves the file", 16);
  image_ = image;
  size_ = size;
  fog_ = image + fog;
  surfaces_ = image + table;
  surfaceCount_ = count;
  return {};
}

const uint8_t* WaterDataView::SurfaceAt(int32_t i) const {
  return i >= 0 && i < surfaceCount_ ? surfaces_ + size_t(i) * kWaterSurfaceSize : nullptr;
}

// The key is the record's first word; with duplicates the first record wins.
const uint8_t* WaterDataView::FindSurfaceRaw(int32_t key) const {
  for (int32_t i = 0; i < surfaceCount_; ++i) {
    const uint8_t* e = SurfaceAt(i);
    if (int32_t(base::LoadU32LE(e)) == key) return e;
  }
  return nullptr;
}

// Returns the record in the image, or during a fade a scratch copy that the next faded call
// overwrites.
const uint8_t* WaterDataView::GetFog() {
  float t = 0.0f;
  if (fog_ == nullptr || !fade_.Progress(&t)) return fog_;
  WaterDataView previous;
  // The old image is bound afresh on each faded lookup; if that fails, the new record is returned
  // unblended.
  if (!previous.Bind(fade_.previous, fade_.previousSize)) return fog_;
  std::memcpy(scratchFog_.data(), fog_, kWaterFogSize);
  FadeFog(scratchFog_.data(), previous.fog_, fog_, t);
  return scratchFog_.data();
}

// All keys share one scratch record, so use a faded result before looking up another key.
const uint8_t* WaterDataView::FindSurface(int32_t key) {
  const uint8_t* entry = FindSurfaceRaw(key);
  float t = 0.0f;
  if (entry == nullptr || !fade_.Progress(&t)) return entry;
  WaterDataView previous;
  if (!previous.Bind(fade_.previous, fade_.previousSize)) return entry;
  const uint8_t* old = previous.FindSurfaceRaw(key);
  // A surface that the previous file lacks has nothing to blend from and appears at once.
  if (old == nullptr) return entry;
  std::memcpy(scratchSurface_.data(), entry, kWaterSurfaceSize);
  FadeSurface(scratchSurface_.data(), old, entry, t);
  return scratchSurface_.data();
}

// Call it after Bind, which would wipe the fade.
void WaterDataView::StartCrossFade(const WaterDataView* previous, float seconds) {
  if (previous == nullptr) return;
  fade_.Start(image_, previous->image_, previous->size_, seconds);
}

bool PatchWaterSurface(uint8_t* block, size_t blockSize, const uint8_t* record) {
  if (block == nullptr || record == nullptr || record < block) return false;
  // The offset gives both the bounds check and a writable pointer to the const record.
  const size_t at = size_t(record - block);
  if (!base::InBounds(blockSize, at, kWaterSurfaceSize)) return false;
  uint8_t* e = block + at;
  // Unless all three bytes are nonzero the record stays untouched and the result is false.
  if (e[8] == 0 || e[9] == 0 || e[10] == 0) return false;
  e[7] = 1;
  base::StoreF32LE(e + kWaterLayer3Value, 0.2f);
  base::StoreF32LE(e + kWaterLayer3Value2, 50.0f);
  return true;
}
