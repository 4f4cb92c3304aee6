// The map object list: unpacking, the byte-order swap and the name list.
#include "field/map/map_object_list.h"

#include <strings.h>

#include <cctype>
#include <map>

#include "base/bytes.h"
#include "engine/file/load_file.h"
#include "engine/memory.h"
#include "engine/packed.h"
#include "field/map/env_view.h"

namespace {
// Unpacks a packed big-endian object list into one owned image, swaps it in place and answers name
// lookups from it. Load bounds-checks the tables before it touches them, then fills the node list,
// whose name pointers lead into the kept image, so nodes and image must be dropped together. Find
// picks a node and lets GetObject read the object. The free functions share one global list.
constexpr const char* kMapObjectFile = "map/mapobject.dat";

// A big-endian string field turned into the machine's 64-bit value: its
// first four bytes, read big-endian.
void SwapStringField(uint8_t* field) { base::StoreU64LE(field, base::LoadU32BE(field)); }

void SwapWord(uint8_t* word) { base::StoreU32LE(word, base::LoadU32BE(word)); }

// Gives the key under which names differing only in case collide. The cast matters because tolower
// is undefined for negative char values.
std::string Folded(const char* s) {
  std::string out(s);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

MapObjectList gList;
}  // namespace

void MapObjectList::Clear() {
  image_.clear();
  objects_ = strings_ = 0;
  objectCount_ = 0;
  nodes_.clear();
}

// Works on a local image until the last check has passed; with Clear run first, any refusal leaves
// the list empty.
base::Status MapObjectList::Load(const uint8_t* packed, size_t size) {
  Clear();
  if (packed == nullptr) return base::Error::At("no data", 0);
  base::Result<uint64_t> unpacked = CheckUnpackedSize(packed, size);
  if (!unpacked) return unpacked.error();
  std::vector<uint8_t> image(static_cast<size_t>(*unpacked));
  const int r = Decompress(image.data(), image.size(), packed, size);
  if (r != engine::kPackedOk) return base::Error::At(std::string("does not unpack: ") + engine::PackedResultText(r), 0);
  if (image.size() < kMapObjectHeaderEnd) return base::Error::At("header leaves the file", 0);
  const uint8_t* h = image.data();
  const uint32_t names = base::LoadU32BE(h + 12), nameCount = base::LoadU32BE(h + 16),
                 objects = base::LoadU32BE(h + 20), count = base::LoadU32BE(h + 24), strings = base::LoadU32BE(h + 28);
  const size_t n = image.size();
  // Dividing the remaining room avoids an overflow in offset plus count times size. With n = 100
  // and names = 32, 68 / 8 allows 8 entries, and a count of 9 is refused.
  if (names > n || nameCount > (n - names) / kMapObjectNameSize)
    return base::Error::At("name table leaves the file", 12);
  if (objects > n || count > (n - objects) / kMapObjectSize) return base::Error::At("object table leaves the file", 20);
  if (strings > n) return base::Error::At("string area leaves the file", 28);
  for (size_t at = 8; at < kMapObjectHeaderEnd; at += 4) SwapWord(image.data() + at);
  for (uint32_t i = 0; i < nameCount; ++i) SwapStringField(image.data() + names + size_t(i) * kMapObjectNameSize);
  const EnvStrings area(base::ByteView(image.data() + strings, n - strings));
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t* o = image.data() + objects + size_t(i) * kMapObjectSize;
    SwapStringField(o);
    // Covers the value and the three position floats; bytes 24 to 47 of an object keep their file
    // order.
    for (size_t at = 8; at < 24; at += 4) SwapWord(o + at);
    if (!area.Valid(base::LoadU64LE(o)))
      return base::Error::At("object name does not end inside the string area", objects + size_t(i) * kMapObjectSize);
  }
  // GetObject below reads the members, so they must be set before the name loop.
  image_ = std::move(image);
  objects_ = objects;
  strings_ = strings;
  objectCount_ = count;
  std::map<std::string, uint32_t> seen;
  for (uint32_t i = 0; i < count; ++i) {
    MapObject o;
    GetObject(i, &o);
    // emplace fails for a name already seen, so of "Lamp" and "LAMP" the lower index stays.
    if (o.name == nullptr || !seen.emplace(Folded(o.name), i).second) continue;
    nodes_.push_back(Node{o.name, i});
  }
  return {};
}

bool MapObjectList::GetObject(uint32_t i, MapObject* out) const {
  if (i >= objectCount_ || out == nullptr) return false;
  const uint8_t* o = image_.data() + objects_ + size_t(i) * kMapObjectSize;
  const EnvStrings area(base::ByteView(image_.data() + strings_, image_.size() - strings_));
  out->name = area.Name(base::LoadU64LE(o));
  out->value = base::LoadU32LE(o + 8);
  out->position = Vec3{base::LoadF32LE(o + 12), base::LoadF32LE(o + 16), base::LoadF32LE(o + 20)};
  return true;
}

bool MapObjectList::Find(const char* name, MapObject* out) const {
  if (name == nullptr) return false;
  // Folded names are distinct here, so the walking direction does not change the result.
  for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it)
    if (strcasecmp(it->name, name) == 0) return GetObject(it->object, out);
  return false;
}

base::Status LoadMapObjectList() {
  gList.Clear();
  uint32_t size = 0;
  base::Result<void*> file = LoadFileWithReason(kMapObjectFile, &size, false, false);
  if (!file) return file.error().In(kMapObjectFile);
  base::Status loaded = gList.Load(static_cast<const uint8_t*>(*file), size);
  // Load unpacked into its own image, so the file buffer can go before the result is looked at.
  MemFree(*file);
  if (!loaded) return loaded.error().In(kMapObjectFile);
  return {};
}

bool FindMapObject(const char* name, MapObject* out) { return gList.Find(name, out); }
