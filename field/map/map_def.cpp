// The event preset library: the pack's index by type code and name, the
// loaded image kept for the run, and the unpacking of a preset.
#include "field/map/map_def.h"

#include <cstring>

#include "engine/file/fps4.h"
#include "engine/file/load_file.h"
#include "engine/memory.h"
#include "engine/packed.h"

namespace {
// The position in this table is the preset type number, so reordering the codes changes which
// presets every numeric lookup reaches.
constexpr const char* kTypeCodes[kMapDefTypeCount] = {"FOG", "LIT", "PST", "SKY", "WTR"};
constexpr const char* kMapDefFile = "common/eventmapdef.dat";

// The pack is opened again for each lookup; its header is in the machine's
// order after the first open, so a later open changes nothing.
FPS4Reader Open(uint8_t* image, size_t size) {
  FPS4Reader r;
  r.Open(image, size, true);
  return r;
}

// Holds only a pointer into gImage and does not own it, so it has to be cleared before that memory
// is freed.
MapDefLibrary gLibrary;
void* gImage = nullptr;
}  // namespace

const char* MapDefTypeCode(int k) { return k >= 0 && k < kMapDefTypeCount ? kTypeCodes[k] : nullptr; }

void MapDefLibrary::Clear() {
  image_ = nullptr;
  size_ = 0;
  index_.clear();
}

// Clearing first means each early return leaves an unbound library, even if an earlier pack was
// bound. The caller keeps ownership of the image and must keep it alive while the library is
// bound.
base::Status MapDefLibrary::Bind(uint8_t* image, size_t size) {
  Clear();
  if (image == nullptr) return base::Error::At("no image", 0);
  if (!FPS4IsPack(image, size)) return base::Error::At("not an FPS4 pack", 0);
  const FPS4Reader r = Open(image, size);
  if (!r.valid) {
    // The reader reports only that it failed, so the header check is run to get a reason; the
    // general message covers a header that passes this check.
    base::Status why = FPS4CheckHeader(image, size);
    if (!why) return why;
    return base::Error::At("pack header refused", 0);
  }
  constexpr uint32_t kNeeded = kFPS4FieldOffset | kFPS4FieldSize | kFPS4FieldTypeTag | kFPS4FieldPath;
  if ((r.GetFieldMask() & kNeeded) != kNeeded)
    return base::Error::At("entries lack the offset, size, type or name field", 0);
  for (uint32_t i = 0; r.GetEntrySize(i) != 0; ++i) {
    const char* tag = r.GetEntryTypeTag(i);
    const char* name = r.GetEntryPath(i);
    if (tag == nullptr || name == nullptr) continue;
    // The code is at most three letters; four without a terminator never
    // equal one of the codes looked up.
    const std::string code(tag, strnlen(tag, 4));
    // emplace leaves an existing key alone: if entries 0 and 5 are both FOG "FOG_DEFAULT", index 0
    // stays. A type's inner map is created only here, together with its first name.
    index_[code].emplace(name, i);
  }
  image_ = image;
  size_ = size;
  return {};
}

// The returned view points into the bound image, so it is valid only as long as that image is.
base::ByteView MapDefLibrary::Find(int k, const char* name) const {
  const char* code = MapDefTypeCode(k);
  if (!IsBound() || code == nullptr || name == nullptr) return {};
  const auto type = index_.find(code);
  if (type == index_.end()) return {};
  const auto entry = type->second.find(name);
  if (entry == type->second.end()) return {};
  const FPS4Reader r = Open(image_, size_);
  const void* data = r.GetEntryData(entry->second);
  // Bind tests only the code and the name, so an entry with unreachable data is still indexed and
  // is turned away here.
  if (data == nullptr) return {};
  return base::ByteView(data, r.GetEntrySize(entry->second));
}

bool MapDefLibrary::FindType(int k, std::vector<std::string>* list) const {
  const char* code = MapDefTypeCode(k);
  if (code == nullptr) return false;
  const auto type = index_.find(code);
  if (type == index_.end()) return false;
  // A null list just asks whether the type exists; names already in the list are kept.
  if (list)
    for (const auto& [name, index] : type->second) list->push_back(name);
  return true;
}

base::Status LoadEventMapDefs() {
  // The index goes before the image it points into, and gImage is nulled so that a failed load
  // cannot lead to a second free.
  gLibrary.Clear();
  if (gImage) MemFree(gImage);
  gImage = nullptr;
  uint32_t size = 0;
  base::Result<void*> file = LoadFileWithReason(kMapDefFile, &size, false, false);
  if (!file) return file.error().In(kMapDefFile);
  base::Status bound = gLibrary.Bind(static_cast<uint8_t*>(*file), size);
  if (!bound) {
    MemFree(*file);
    return bound.error().In(kMapDefFile);
  }
  // Ownership is taken only after a successful bind; the failure path above has already freed the
  // file.
  gImage = *file;
  return {};
}

base::ByteView FindMapDef(int k, const char* name) {
  const base::ByteView found = gLibrary.Find(k, name);
  if (found.data() == nullptr) DebugPrintf("mapdef:'%s' is not found\n", name ? name : "");
  return found;
}

bool FindMapDefType(int k, std::vector<std::string>* list) {
  if (gLibrary.FindType(k, list)) return true;
  const char* code = MapDefTypeCode(k);
  DebugPrintf("type '%s' is not found\n", code ? code : "");
  return false;
}

// The result is a separate buffer, so it outlives the pack image. The unpacked size is checked
// before it is used to allocate.
base::Result<std::vector<uint8_t>> UnpackMapDef(base::ByteView packed) {
  if (packed.data() == nullptr) return base::Error::At("no preset data", 0);
  base::Result<uint64_t> size = CheckUnpackedSize(packed.data(), packed.size());
  if (!size) return size.error();
  std::vector<uint8_t> out(static_cast<size_t>(*size));
  const int r = Decompress(out.data(), out.size(), packed.data(), packed.size());
  if (r != engine::kPackedOk)
    return base::Error::At(std::string("preset does not unpack: ") + engine::PackedResultText(r), 0);
  return out;
}
