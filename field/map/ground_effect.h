// The ground effect data of a map ("KZ5ETRD", little-endian, read as
// stored): per kind of ground effect (footmarks, cracks, smoke, ripples,
// mud, snow, splashes, petals) the colour, scale, height offset and value
// with which the footmark and ripple effects spawn them, chosen by the map's
// name; and a default record that scales every entry.
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/result.h"

constexpr size_t kEtrHeaderAt = 256;      // the ground effects switch
constexpr size_t kEtrDefaultsAt = 384;    // the default settings record
constexpr size_t kEtrImageMinimum = 416;  // the default record's end
constexpr size_t kEtrEntrySize = 128;
constexpr size_t kEtrFilterSize = 96;
// The map's environment takes this many entries.
constexpr int kEtrChosenEntries = 20;

// Effect kinds (the index into the ground effect names).
enum class GroundEffectKind : uint8_t {
  Footmark = 0,
  Crack = 1,
  Smoke = 2,
  SmokeB = 3,
  Ripple = 4,
  Mud = 5,
  Snow = 6,
  Splash = 7,
  Sakura = 8,
};
// The effect name of a kind ("E_A001_FOOTMARK" ...), or null outside 0-8.
const char* GroundEffectName(int kind);

class EtrDataView {
 public:
  // Binds the image in place. Refused (the view left unbound) for no image,
  // a wrong magic, an image shorter than the default record's end, a
  // negative count or an entry table that leaves the image.
  base::Status Bind(const uint8_t* image, size_t size);
  void Clear();
  bool IsBound() const { return image_ != nullptr; }
  int32_t Count() const { return count_; }
  // The header record (its first byte is the ground effects switch; the
  // default settings follow 128 bytes on), or null unbound.
  const uint8_t* GetHeader() const { return image_ ? image_ + kEtrHeaderAt : nullptr; }
  // Entry i, or null outside 0..count-1.
  const uint8_t* GetEntry(int32_t i) const;

 private:
  const uint8_t* image_ = nullptr;
  const uint8_t* entries_ = nullptr;
  int32_t count_ = 0;
};

// What a spawned ground effect gets: colour factors 0..1, scale, height
// offset and value.
struct GroundEffectSettings {
  float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  float scale = 1.0f;
  float height = 0.0f;
  float value = 1.0f;
};

// Chooses the settings of a ground effect of `kind` for the map `mapName`
// from the environment's header (null: the built-in default record) and
// its chosen entries (read in order up to the first null): an entry of the
// kind with an empty filter is the fallback (the first such), an entry
// whose filter equals the map name in its first three characters (any
// case) becomes the choice, and one whose whole filter equals the name ends
// the search; with none the built-in default entry is used. The entry is
// combined with the default record: scales and values multiplied, heights
// added, colours divided by 255 and multiplied. False, with nothing
// written, when the default record's on byte is clear.
bool ChooseGroundEffect(const uint8_t* header, const uint8_t* const* entries, int entryCount, int kind,
                        const char* mapName, GroundEffectSettings* out);
