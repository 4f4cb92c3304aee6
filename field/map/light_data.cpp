// The light data file: binding and the faded lookups of its blocks and
// keyed entries.
#include "field/map/light_data.h"

#include <cstring>
#include <string>

namespace {
// Binds a light data image in place and serves its fixed blocks and keyed entries, blended with a
// previous image while a cross-fade runs. Without a fade a lookup returns a pointer into the
// image; during one it fills a scratch buffer of the view and returns that, so the result holds
// only until the next lookup using the same buffer.
constexpr char kMagic[8] = {'K', 'Z', '5', 'L', 'I', 'T', 'D', '\0'};
constexpr size_t kTypedAt = 48;

base::Error Refuse(const std::string& what, size_t at) { return base::Error::At("light data: " + what, at); }
}  // namespace

// Resets the whole view, the fade included, so StartCrossFade has to follow Bind.
void LightDataView::Clear() { *this = LightDataView{}; }

base::Status LightDataView::Bind(const uint8_t* image, size_t size) {
  Clear();
  if (image == nullptr) return Refuse("no image", 0);
  if (size < 8 || std::memcmp(image, kMagic, 8) != 0) return Refuse("magic is not KZ5LITD", 0);
  if (size < kLightHeaderSize) return Refuse("light blocks leave the file", size);
  const uint32_t offset = base::LoadU32LE(image + 12);
  const int32_t count = int32_t(base::LoadU32LE(image + 16));
  if (count < 0) return Refuse("negative count of keyed entries", 16);
  // The count is widened to 64 bits before the multiplication so that a huge count can't wrap and
  // pass.
  if (!base::InBounds(size, offset, uint64_t(count) * kLightKeyedSize))
    return Refuse("table of " + std::to_string(count) + " keyed entries leaves the file", 12);
  image_ = image;
  size_ = size;
  keyed_ = image + offset;
  keyedCount_ = count;
  return {};
}

const uint8_t* LightDataView::FindKeyRaw(int32_t key) const {
  for (int32_t i = 0; i < keyedCount_; ++i) {
    const uint8_t* e = keyed_ + size_t(i) * kLightKeyedSize;
    // The first of several entries with the same key wins.
    if (int32_t(base::LoadU32LE(e)) == key) return e;
  }
  return nullptr;
}

const uint8_t* LightDataView::Faded(size_t at, size_t size, size_t floats, uint8_t* scratch) const {
  const uint8_t* block = image_ + at;
  float t = 0.0f;
  if (!fade_.Progress(&t)) return block;
  LightDataView previous;
  if (!previous.Bind(fade_.previous, fade_.previousSize)) return block;
  std::memcpy(scratch, block, size);
  // Only the first `floats` floats are blended; the rest of the block keeps the current image's
  // bytes.
  for (size_t k = 0; k < floats; ++k) EnvLerpFloat(scratch, previous.image_ + at, block, 4 * k, t);
  return scratch;
}

const uint8_t* LightDataView::GetAmbient() {
  if (!image_) return nullptr;
  return Faded(kLightDirectionAt, kLightDirectionSize, 8, scratchDirection_.data());
}

const uint8_t* LightDataView::GetCurrent() {
  if (!image_) return nullptr;
  return Faded(kLightCurrentAt, kLightCurrentSize, 6, scratchCurrent_.data());
}

const uint8_t* LightDataView::GetByType(int32_t type) {
  if (!image_ || type < 0 || type > 2) return nullptr;
  // The three types share one scratch buffer, so during a fade a second call overwrites the first
  // one's result.
  return Faded(kTypedAt + kLightTypedBlockSize * size_t(type), kLightTypedBlockSize, 4, scratchTyped_.data());
}

const uint8_t* LightDataView::FindByKey(int32_t key) {
  const uint8_t* entry = FindKeyRaw(key);
  float t = 0.0f;
  if (entry == nullptr || !fade_.Progress(&t)) return entry;
  LightDataView previous;
  if (!previous.Bind(fade_.previous, fade_.previousSize)) return entry;
  const uint8_t* old = previous.FindKeyRaw(key);
  // A key the previous image lacks has nothing to blend from and shows its full value at once.
  if (old == nullptr) return entry;
  std::memcpy(scratchKeyed_.data(), entry, kLightKeyedSize);
  // Blending starts at byte 4, past the key, and covers the four floats at 4, 8, 12 and 16.
  for (size_t k = 0; k < 4; ++k) EnvLerpFloat(scratchKeyed_.data(), old, entry, 4 + 4 * k, t);
  return scratchKeyed_.data();
}

void LightDataView::StartCrossFade(const LightDataView* previous, float seconds) {
  if (previous == nullptr) return;
  // The previous view's stored image is used, not its own half-faded values.
  fade_.Start(image_, previous->image_, previous->size_, seconds);
}
