// The library of named environment presets in "common/eventmapdef.dat":
// an FPS4 pack whose entries are packed fog, light, post-effect, sky and
// water data images, each with a type code (the entry's type-tag field) and
// a name (its path field). Events switch a map's view to a preset by type
// and name; the index is built once at start-up and read-only after.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "base/result.h"

// Preset types by number: 0 "FOG", 1 "LIT", 2 "PST", 3 "SKY", 4 "WTR".
constexpr int kMapDefTypeCount = 5;
// The type code of number k, or null outside 0-4.
const char* MapDefTypeCode(int k);

class MapDefLibrary {
 public:
  // Indexes the pack image in place (its header is swapped to the machine's
  // order once when it is big-endian). Entries are read from index 0 up to
  // the first of size 0; an entry without a type code or a name ending
  // inside the pack is left out. Of equal type and name the first stays.
  // Refused, with the library left empty, for an image that is no readable
  // FPS4 pack or lacks the type-tag and path fields.
  base::Status Bind(uint8_t* image, size_t size);
  void Clear();
  bool IsBound() const { return image_ != nullptr; }

  // The packed data of preset (k, name), or an empty view when the type or
  // the name is missing or the entry's data leaves the pack.
  base::ByteView Find(int k, const char* name) const;
  // Appends the names of type k in name order; false when it has none.
  bool FindType(int k, std::vector<std::string>* list) const;

 private:
  uint8_t* image_ = nullptr;
  size_t size_ = 0;
  std::map<std::string, std::map<std::string, uint32_t>> index_;
};

// The game's preset library. LoadEventMapDefs frees the image loaded before,
// loads "common/eventmapdef.dat" whole and indexes it; the image stays for
// the rest of the run. A missing or unreadable pack leaves no presets, and
// the reason is returned.
base::Status LoadEventMapDefs();
// As MapDefLibrary::Find and FindType over the loaded library; each failure
// prints its debug message.
base::ByteView FindMapDef(int k, const char* name);
bool FindMapDefType(int k, std::vector<std::string>* list);
// Unpacks a preset's packed data through the checked decompressor; the
// error says why it does not unpack.
base::Result<std::vector<uint8_t>> UnpackMapDef(base::ByteView packed);
