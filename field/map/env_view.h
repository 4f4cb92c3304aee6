// Rules shared by the map's environment data views (fog, light, post
// effects, sky, water): the clock their cross-fades run on, the fade state
// each view keeps, and the names of entries, which are 8-byte fields giving
// an offset into the file's string area.
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/bytes.h"
#include "base/result.h"

// Name fields above this value are not offsets into the string area.
constexpr uint64_t kEnvStringOffsetLimit = 0x10000;

// The clock of the cross-fades: the play time in frames while a game runs
// (system flag 1), else the frame count of the work queue.
uint64_t EnvViewClock();

// A view's cross-fade from the image bound before it.
struct EnvCrossFade {
  uint64_t start = 0;
  uint64_t duration = 0;  // frames
  const uint8_t* previous = nullptr;
  size_t previousSize = 0;

  // Starts a fade of `seconds` from the previous image when this view is
  // bound, the time is above zero and the previous image exists and differs
  // from the view's own; otherwise nothing changes.
  void Start(const uint8_t* own, const uint8_t* previousImage, size_t previousImageSize, float seconds);
  // True while a fade runs, with t = elapsed / duration.
  bool Progress(float* t) const;
};

// The string area of a view's image: names are zero-terminated texts that
// must end inside it.
class EnvStrings {
 public:
  EnvStrings() = default;
  explicit EnvStrings(base::ByteView area) : area_(area) {}
  // The text a name field names, or null for no name. Values above the
  // offset limit are read as no name: a loaded image carries no addresses.
  const char* Name(uint64_t field) const;
  // False when the field is an offset whose text does not end inside the
  // area.
  bool Valid(uint64_t field) const;

 private:
  base::ByteView area_;
};

// The byte-order test of the environment files: a 32-bit word that reads
// larger as stored (little-endian) than byte-swapped was written big-endian.
bool EnvReadsSwapped(const uint8_t* word);

// Byte-for-byte name equality; null (no name) equals only null.
bool EnvNamesEqual(const char* a, const char* b);

// (1 - t) * a + t * b over the float at `at` of three 68-byte-or-larger
// records: out = fade of previous and current.
void EnvLerpFloat(uint8_t* out, const uint8_t* previous, const uint8_t* current, size_t at, float t);
// The same over a 32-bit signed integer, truncated toward zero (saturated
// at the integer's range).
void EnvLerpInt(uint8_t* out, const uint8_t* previous, const uint8_t* current, size_t at, float t);
