// The ground effect view and the choice of a ground effect's settings.
#include "field/map/ground_effect.h"

#include <strings.h>

#include <cstring>

#include "base/bytes.h"

namespace {
// Binds a ground effect image in place and combines one of its entries with the default record
// into the settings of a spawned effect. EtrDataView checks the image once in Bind and then hands
// out pointers into it, so the image must outlive the view. ChooseGroundEffect works on such raw
// records: it scans the entries for the kind and map name, then falls back to the built-in record.
constexpr char kEtrMagic[8] = {'K', 'Z', '5', 'E', 'T', 'R', 'D', '\0'};
// The index is the effect kind, not the number in the name: E_A006_SAKURA stands last because
// Sakura is kind 8.
constexpr const char* kNames[] = {"E_A001_FOOTMARK", "E_A002_CRACK", "E_A003_SMOKE",  "E_A004_SMOKE", "E_A005_RIPPLE",
                                  "E_A007_MUD",      "E_A008_SNOW",  "E_A009_SPLASH", "E_A006_SAKURA"};

// The built-in records used without ground effect data or without a
// matching entry: switched on, white, at the scale, height and value that
// leave the other side of the combination as it is.
struct BuiltIn {
  uint8_t bytes[32] = {};
  BuiltIn() {
    bytes[0] = 1;
    for (int k = 0; k < 4; ++k) base::StoreF32LE(bytes + 4 + 4 * k, 255.0f);
    base::StoreF32LE(bytes + 20, 1.0f);
    base::StoreF32LE(bytes + 24, 0.0f);
    base::StoreF32LE(bytes + 28, 1.0f);
  }
};
const BuiltIn kBuiltIn;

float F32(const uint8_t* r, size_t at) { return base::LoadF32LE(r + at); }

// The filter text, cut at its 96 bytes when it has no terminator.
size_t FilterLength(const uint8_t* entry) { return strnlen(reinterpret_cast<const char*>(entry + 32), kEtrFilterSize); }
}  // namespace

const char* GroundEffectName(int kind) { return kind >= 0 && kind < 9 ? kNames[kind] : nullptr; }

void EtrDataView::Clear() {
  image_ = nullptr;
  entries_ = nullptr;
  count_ = 0;
}

base::Status EtrDataView::Bind(const uint8_t* image, size_t size) {
  Clear();
  if (image == nullptr) return base::Error::At("no image", 0);
  if (size < kEtrImageMinimum) return base::Error::At("header leaves the file", 0);
  if (std::memcmp(image, kEtrMagic, 8) != 0) return base::Error::At("wrong magic (not \"KZ5ETRD\")", 0);
  const uint32_t table = base::LoadU32LE(image + 12);
  const int32_t count = int32_t(base::LoadU32LE(image + 16));
  if (count < 0) return base::Error::At("negative entry count", 16);
  // Testing the offset first keeps size - table from wrapping, and dividing avoids an overflowing
  // product. With 256 bytes after the table's start, 2 entries of 128 pass and 3 are refused.
  if (table > size || uint64_t(count) > (size - table) / kEtrEntrySize)
    return base::Error::At("entry table leaves the file", 12);
  image_ = image;
  entries_ = image + table;
  count_ = count;
  return {};
}

const uint8_t* EtrDataView::GetEntry(int32_t i) const {
  if (!IsBound() || i < 0 || i >= count_) return nullptr;
  return entries_ + size_t(i) * kEtrEntrySize;
}

bool ChooseGroundEffect(const uint8_t* header, const uint8_t* const* entries, int entryCount, int kind,
                        const char* mapName, GroundEffectSettings* out) {
  // The defaults lie 384 - 256 = 128 bytes after the header record. Byte 0 is the on switch here,
  // but the kind in an entry.
  const uint8_t* defaults = header ? header + (kEtrDefaultsAt - kEtrHeaderAt) : kBuiltIn.bytes;
  if (defaults[0] == 0) return false;
  const char* map = mapName ? mapName : "";
  const uint8_t* fallback = nullptr;
  const uint8_t* choice = nullptr;
  for (int i = 0; entries && i < entryCount && entries[i]; ++i) {
    const uint8_t* e = entries[i];
    if (e[0] != kind) continue;
    const size_t n = FilterLength(e);
    const char* filter = reinterpret_cast<const char*>(e + 32);
    if (n == 0) {
      if (fallback == nullptr) fallback = e;
      continue;
    }
    // A filter shorter than three characters is compared with its terminator, so "ab" matches only
    // a map named "ab", while "abcd" matches "abcx" by its first three.
    if (strncasecmp(filter, map, n < 3 ? n + 1 : 3) != 0) continue;
    // A later prefix match replaces an earlier one; only a full match stops the search.
    choice = e;
    if (n == std::strlen(map) && strncasecmp(filter, map, n) == 0) break;
  }
  const uint8_t* e = choice ? choice : fallback ? fallback : kBuiltIn.bytes;
  if (out) {
    // Entry and default colours of 127.5 each give 0.5 x 0.5 = 0.25.
    for (int k = 0; k < 4; ++k) out->color[k] = F32(e, 4 + 4 * k) / 255.0f * (F32(defaults, 4 + 4 * k) / 255.0f);
    out->scale = F32(e, 20) * F32(defaults, 20);
    out->height = F32(e, 24) + F32(defaults, 24);
    out->value = F32(e, 28) * F32(defaults, 28);
  }
  return true;
}
