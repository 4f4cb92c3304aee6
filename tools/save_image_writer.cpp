// "KZ5SAVE" images and "PARTY_DATA" blocks for tests, fuzz seeds and the
// demo data.
#include "tools/save_image_writer.h"

#include <algorithm>
#include <cstring>

#include "base/bytes.h"

namespace tools {
namespace {
// Lays out a save image in one buffer: a 256-byte head, 32-byte directory entries, 16-byte aligned
// block data and a names area. The sizes are summed before the buffer is made, and damage is
// applied to the finished image. Party blocks are fixed-size records whose chosen words are
// written last and which can then be cut short.
uint32_t RoundUp16(uint32_t v) { return (v + 15) & ~15u; }
}  // namespace

Bytes WriteSaveImage(const std::vector<SaveImageBlock>& blocks, SaveImageDamage damage) {
  std::vector<const SaveImageBlock*> order;
  for (const SaveImageBlock& b : blocks) order.push_back(&b);
  std::stable_sort(order.begin(), order.end(),
                   [](const SaveImageBlock* a, const SaveImageBlock* b) { return a->priority > b->priority; });
  std::vector<const SaveImageBlock*> stored;
  uint32_t dataTotal = 0, nameTotal = 0;
  for (const SaveImageBlock* b : order) {
    if (b->data.empty()) continue;
    stored.push_back(b);
    dataTotal += RoundUp16(uint32_t(b->data.size()));
    nameTotal += uint32_t(b->name.size()) + 1;
  }
  const uint32_t n = uint32_t(stored.size());
  // Two blocks of 5 and 20 bytes named A and BC give d = 320, m = 320 + 16 + 32 = 368 and total =
  // 368 + 16 = 384.
  const uint32_t d = RoundUp16(256 + 32 * n);
  const uint32_t m = d + dataTotal;
  const uint32_t total = m + RoundUp16(nameTotal);
  Bytes out(total, 0);
  // Eight bytes take in the string's closing NUL.
  std::memcpy(out.data(), "KZ5SAVE", 8);
  base::StoreU32LE(&out[8], total);
  base::StoreU32LE(&out[32], 256);
  base::StoreU32LE(&out[36], n);
  base::StoreU32LE(&out[40], d);
  base::StoreU32LE(&out[44], m);
  uint32_t dataOffset = 0, nameOffset = 0;
  for (uint32_t i = 0; i < n; ++i) {
    const SaveImageBlock& b = *stored[i];
    uint8_t* entry = &out[256 + 32 * i];
    base::StoreU32LE(entry, nameOffset);
    base::StoreU32LE(entry + 4, dataOffset);
    base::StoreU32LE(entry + 8, uint32_t(b.data.size()));
    std::memcpy(&out[d + dataOffset], b.data.data(), b.data.size());
    std::memcpy(&out[m + nameOffset], b.name.c_str(), b.name.size() + 1);
    dataOffset += RoundUp16(uint32_t(b.data.size()));
    nameOffset += uint32_t(b.name.size()) + 1;
  }
  // Damage aimed at a block needs one to exist (kOverlap needs two); otherwise the image is
  // returned intact.
  uint8_t* last = n ? &out[256 + 32 * (n - 1)] : nullptr;
  switch (damage) {
    case SaveImageDamage::kNone: break;
    case SaveImageDamage::kCut: out.pop_back(); break;
    case SaveImageDamage::kWrongMagic: out[6] = 'F'; break;
    case SaveImageDamage::kTotalBeyond: base::StoreU32LE(&out[8], total + 1); break;
    // One entry more than would fit between 256 and the end: a total of 384 gives 5, where 4 fit.
    case SaveImageDamage::kCountBeyond: base::StoreU32LE(&out[36], (total - 256) / 32 + 1); break;
    case SaveImageDamage::kDataOutOfRange:
      if (last) base::StoreU32LE(last + 4, m - d + 16);
      break;
    case SaveImageDamage::kSizeOutOfRange:
      if (last) base::StoreU32LE(last + 8, m - d - base::LoadU32LE(last + 4) + 1);
      break;
    case SaveImageDamage::kOverlap:
      if (n >= 2) base::StoreU32LE(last + 4, base::LoadU32LE(last - 32 + 4));
      break;
    case SaveImageDamage::kNameOutOfRange:
      if (n) base::StoreU32LE(&out[256], total - m);
      break;
    // Fills the padding too, so no NUL is left up to the end of the image.
    case SaveImageDamage::kUnterminatedName: std::fill(out.begin() + m, out.end(), uint8_t('A')); break;
  }
  return out;
}

Bytes WritePartyData(const PartyDataFields& fields) {
  Bytes out(18904, 0);
  base::StoreU32LE(&out[0], 100);
  base::StoreU32LE(&out[4], fields.leader);
  for (size_t i = 0; i < fields.party.size() && i < 9; ++i) base::StoreU32LE(&out[8 + 4 * i], fields.party[i]);
  base::StoreU32LE(&out[48], uint32_t(fields.money));
  base::StoreU32LE(&out[18868], uint32_t(fields.cleared));
  // These come after the named fields and can overwrite them; a word that would pass the end of
  // the 18904 bytes is dropped.
  for (const auto& [offset, word] : fields.words)
    if (offset <= out.size() - 4) base::StoreU32LE(&out[offset], word);
  // A size above 18904 does not lengthen the block.
  out.resize(std::min<size_t>(fields.size, out.size()));
  return out;
}

}  // namespace tools
