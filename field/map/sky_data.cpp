// The sky data files: binding (with the sky's part D fix-up and the 2D
// sky's one-time swap) and the lookups by position and key.
#include "field/map/sky_data.h"

#include <cstring>
#include <string>

#include "base/bytes.h"
#include "field/map/env_view.h"

namespace {
// Binds two kinds of sky file in place and answers lookups with pointers straight into the
// caller's image. Each Bind clears the view, checks the magic and the tables it will use, and only
// then stores pointers and swaps bytes, so a refusal leaves the view empty and the image
// unchanged. The views copy and free nothing: the image must stay alive and unmoved while they or
// the returned pointers are in use. Before a successful Bind the counts are zero, so the lookups
// return null.
constexpr char kSkyMagic[8] = {'K', 'Z', '5', 'S', 'K', 'Y', 'D', '\0'};
constexpr char kSky2DMagic[8] = {'K', 'Z', '5', 'S', 'K', '2', 'D', '\0'};

base::Error Refuse(const char* file, const std::string& what, size_t at) {
  return base::Error::At(std::string(file) + ": " + what, at);
}
}  // namespace

void SkyDataView::Clear() { *this = SkyDataView{}; }

base::Status SkyDataView::Bind(uint8_t* image, size_t size) {
  Clear();
  constexpr const char* kFile = "sky data";
  if (image == nullptr) return Refuse(kFile, "no image", 0);
  if (size < 8 || std::memcmp(image, kSkyMagic, 8) != 0) return Refuse(kFile, "magic is not KZ5SKYD", 0);
  if (size < kSkyMainAt + kSkyMainSize) return Refuse(kFile, "main record leaves the file", size);
  auto word = [&](size_t at) { return base::LoadU32LE(image + at); };
  // Read as signed to match the signed index of GetColorKey and GetGradient. A stored 0xFFFFFFFF
  // becomes -1 and is refused before the 64-bit cast could turn it into a huge length.
  const int32_t keyCount = int32_t(word(16)), gradientCount = int32_t(word(40));
  if (keyCount < 0 || !base::InBounds(size, word(12), uint64_t(keyCount) * kSkyKeySize))
    return Refuse(kFile, "colour keys leave the file", 12);
  if (gradientCount < 0 || !base::InBounds(size, word(36), uint64_t(gradientCount) * kSkyGradientSize))
    return Refuse(kFile, "gradient entries leave the file", 36);
  if (!base::InBounds(size, word(20), kSkyExtra1Size)) return Refuse(kFile, "extra record 1 leaves the file", 20);
  if (!base::InBounds(size, word(28), kSkyExtra2Size)) return Refuse(kFile, "extra record 2 leaves the file", 28);
  constexpr size_t kPartAt[4] = {44, 52, 60, 68};
  constexpr const char* kPartName[4] = {"part A", "part B", "part C", "part D"};
  // Table sizes are worked out in 64 bits because the counts come from the file: 0x01000000
  // entries of 288 bytes make 4831838208 bytes, which 32 bits would cut to 536870912.
  for (int p = 0; p < 4; ++p) {
    const size_t entry = p == 3 ? kSkyPartDSize : kSkyPartSize;
    if (!base::InBounds(size, word(kPartAt[p]), uint64_t(word(kPartAt[p] + 4)) * entry))
      return Refuse(kFile, std::string(kPartName[p]) + " entries leave the file", kPartAt[p]);
  }
  // The fix-up must not reach the header's words: it would move a table.
  constexpr size_t kHeaderWordsEnd = 76;
  // The swap starts at byte 32 of the entry, so an entry at 28 is refused (28 + 32 = 60) while one
  // at 44 just passes (76).
  if (word(72) > 0 && uint64_t(word(68)) + 32 < kHeaderWordsEnd)
    return Refuse(kFile, "first part D entry overlaps the header", 68);
  image_ = image;
  keys_ = image + word(12);
  keyCount_ = keyCount;
  gradients_ = image + word(36);
  gradientCount_ = gradientCount;
  extra1_ = image + word(20);
  extra2_ = image + word(28);
  for (int p = 0; p < 4; ++p) {
    parts_[p] = image + word(kPartAt[p]);
    partCount_[p] = word(kPartAt[p] + 4);
  }
  // The one byte-order fix-up: the first part D entry's three words.
  if (partCount_[3] > 0) {
    // A big-endian 8 at byte 40 reads as 0x08000000, larger than its swap, so the three words are
    // turned. It then reads as 8, and a second Bind leaves them alone.
    uint8_t* d = image + word(68);
    if (EnvReadsSwapped(d + 40))
      for (size_t at : {32, 36, 40}) base::Swap32InPlace(d + at);
  }
  return {};
}

const uint8_t* SkyDataView::GetColorKey(int32_t i) const {
  return i >= 0 && i < keyCount_ ? keys_ + size_t(i) * kSkyKeySize : nullptr;
}

const uint8_t* SkyDataView::GetGradient(int32_t i) const {
  return i >= 0 && i < gradientCount_ ? gradients_ + size_t(i) * kSkyGradientSize : nullptr;
}

// Scans in file order, so the first of several equal keys wins. Only byte 0 is compared, so a key
// outside 0..255 matches nothing.
const uint8_t* SkyDataView::FindPart(SkyPart family, int32_t key) const {
  const int p = int(family);
  const size_t entry = family == SkyPart::D ? kSkyPartDSize : kSkyPartSize;
  for (uint32_t i = 0; i < partCount_[p]; ++i) {
    const uint8_t* e = parts_[p] + size_t(i) * entry;
    if (e[0] == key) return e;
  }
  return nullptr;
}

void Sky2DDataView::Clear() { *this = Sky2DDataView{}; }

base::Status Sky2DDataView::Bind(uint8_t* image, size_t size) {
  Clear();
  constexpr const char* kFile = "2D sky data";
  if (image == nullptr) return Refuse(kFile, "no image", 0);
  if (size < 8 || std::memcmp(image, kSky2DMagic, 8) != 0) return Refuse(kFile, "magic is not KZ5SK2D", 0);
  if (size < kSky2DHeaderAt + kSky2DHeaderSize) return Refuse(kFile, "header record leaves the file", size);
  // The word at 8 decides the order for the whole file. It is swapped along with the rest, which
  // is how a later Bind sees that the work is done.
  const bool swap = EnvReadsSwapped(image + 8);
  const base::Endian order = swap ? base::Endian::Big : base::Endian::Little;
  uint32_t offset[2], count[2];
  for (int s = 0; s < 2; ++s) {
    offset[s] = base::LoadU32(image + 12 + 8 * size_t(s), order);
    count[s] = base::LoadU32(image + 16 + 8 * size_t(s), order);
    if (!base::InBounds(size, offset[s], uint64_t(count[s]) * kSky2DLayerSize))
      return Refuse(kFile, std::string("layer set ") + (s ? "B" : "A") + " leaves the file", 12 + 8 * size_t(s));
  }
  // The swapped words must be swapped once: the layer sets may not overlap
  // each other, the header words or the header record's words.
  auto overlaps = [](uint64_t b0, uint64_t e0, uint64_t b1, uint64_t e1) { return b0 < e1 && b1 < e0; };
  const uint64_t end[2] = {offset[0] + uint64_t(count[0]) * kSky2DLayerSize,
                           offset[1] + uint64_t(count[1]) * kSky2DLayerSize};
  for (int s = 0; s < 2; ++s) {
    // Without this skip an empty set at offset 10 would count as an overlap, since 10 < 28 and 0 <
    // 10.
    if (count[s] == 0) continue;
    const size_t at = 12 + 8 * size_t(s);
    // The ranges are half-open: bytes 0..28 hold the header words, 324..340 the header record's
    // four. Images that need no swap are held to the same rule.
    if (overlaps(offset[s], end[s], 0, 28) || overlaps(offset[s], end[s], kSky2DHeaderAt + 68, kSky2DHeaderAt + 84))
      return Refuse(kFile, std::string("layer set ") + (s ? "B" : "A") + " overlaps the header", at);
  }
  if (count[0] && count[1] && overlaps(offset[0], end[0], offset[1], end[1]))
    return Refuse(kFile, "layer sets A and B overlap", 20);
  if (swap) {
    // Every check came first: a refused image is left as it was.
    for (size_t at = 8; at <= 24; at += 4) base::Swap32InPlace(image + at);
    for (size_t at = 68; at <= 80; at += 4) base::Swap32InPlace(image + kSky2DHeaderAt + at);
    for (int s = 0; s < 2; ++s) {
      for (uint32_t i = 0; i < count[s]; ++i) {
        uint8_t* e = image + offset[s] + size_t(i) * kSky2DLayerSize;
        // Byte 0 of a layer is its one-byte key and has no order to change.
        for (size_t at = 4; at <= 48; at += 4) base::Swap32InPlace(e + at);
      }
    }
  }
  image_ = image;
  for (int s = 0; s < 2; ++s) {
    layers_[s] = image + offset[s];
    count_[s] = count[s];
  }
  return {};
}

// The set indexes the arrays unchecked; FindLayerA and FindLayerB pass 0 and 1.
const uint8_t* Sky2DDataView::FindLayer(int set, int32_t key) const {
  for (uint32_t i = 0; i < count_[set]; ++i) {
    const uint8_t* e = layers_[set] + size_t(i) * kSky2DLayerSize;
    if (e[0] == key) return e;
  }
  return nullptr;
}
