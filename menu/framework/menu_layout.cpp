// The menu layout file: its check, its walk and the objects' ApplyLayout.
#include "menu/framework/menu_layout.h"

#include <cstring>
#include <string>

#include "base/bytes.h"
#include "menu/framework/menu_obj.h"

namespace {

constexpr uint32_t kOldRecordSize = kMenuSprRecordOldSize;

// Rounds up to a multiple of 16 but stops at the file size, which is how a cut last padding is
// accepted: 280 becomes 288 in a longer file and stays 280 in a file of 280 bytes. The result
// never passes `size`, so `size - pos` cannot wrap in the callers.
size_t PadTo16(size_t pos, size_t size) {
  const size_t padded = (pos + 15) & ~size_t(15);
  return padded < size ? padded : size;
}

// Every name is tested with this before it is used as a C string, which would otherwise read on
// past the 64-byte field.
bool Terminated(const char* name) { return std::memchr(name, 0, 64) != nullptr; }

// Reads the length word of the record at `pos` and checks it against the
// type's size and the bytes left.
base::Result<uint32_t> RecordLength(const uint8_t* image, size_t size, size_t pos, uint32_t most, const char* what) {
  if (size - pos < 4) return base::Error::At(std::string(what) + " length cut by the end of the file", pos);
  const uint32_t length = base::LoadU32LE(image + pos);
  // The length counts its own 4-byte word, so a smaller value is malformed. Refusing 0 also
  // guarantees that the walk moves forward.
  if (length < 4) return base::Error::At(std::string(what) + " length below 4", pos);
  // Compared with the bytes left rather than as `pos + length`, so a huge length cannot overflow
  // the sum.
  if (length > size - pos) return base::Error::At(std::string(what) + " runs past the end of the file", pos);
  // This limit keeps the callers' copies of `length` bytes inside their fixed-size records.
  if (length > most) return base::Error::At(std::string(what) + " length past its record size", pos);
  return length;
}

// The older sprite record with its defaults, the file's bytes copied over.
void WidenOldSprite(const uint8_t* record, uint32_t length, MenuSprDef* out) {
  // Defaults go into the old layout first and the file's bytes over them, so a short record keeps
  // the defaults for the fields it does not reach.
  uint8_t old[kOldRecordSize] = {};
  auto putF = [&](size_t at, float v) { std::memcpy(old + at, &v, 4); };
  auto putU = [&](size_t at, uint32_t v) { std::memcpy(old + at, &v, 4); };
  for (size_t key : {size_t(68), size_t(184)}) {
    putF(key + 36, 1.0f);
    putF(key + 40, 1.0f);
    putF(key + 44, 1.0f);
  }
  putU(120, 0xFFFFFFFFu);
  putU(236, 0xFFFFFFFFu);
  putF(152, 1.0f);
  putF(156, 1.0f);
  putF(160, 1.0f);
  putU(180, 1);
  putU(252, 1);
  std::memcpy(old, record, length);
  MenuSprDef d = DefaultMenuSprDef();
  // Keeps the length word from the file, so a full older record still says 272 after widening.
  d.size = base::LoadU32LE(old);
  std::memcpy(d.texture, old + 4, 64);
  // Ends the name by force, so an overlong one is cut to 63 characters and passes the walk's later
  // name check.
  d.texture[63] = '\0';
  std::memcpy(&d.rest, old + 68, 48);
  std::memcpy(&d.rest.rotation, old + 116, 4);
  // The older key has a single colour, which is repeated for the four corners.
  const uint32_t restColor = base::LoadU32LE(old + 120);
  for (uint32_t& c : d.rest.colors) c = restColor;
  std::memcpy(&d.reserved148, old + 132, 4);
  std::memcpy(d.flags, old + 136, 16);
  std::memcpy(d.reserved168, old + 152, 12);
  d.reserved180[0] = old[164];
  d.reserved180[1] = old[165];
  std::memcpy(&d.id, old + 168, 16);  // id, delay, length, step
  std::memcpy(&d.start, old + 184, 48);
  std::memcpy(&d.start.rotation, old + 232, 4);
  const uint32_t startColor = base::LoadU32LE(old + 236);
  for (uint32_t& c : d.start.colors) c = startColor;
  std::memcpy(&d.easing, old + 248, 8);  // easing kind, exponent
  *out = d;
}

// Wants no set, so the walk never stops early and the check reaches the end of the file.
struct NoVisitor : MenuLayoutVisitor {
  bool OnSet(const MenuLayoutSet&) override { return false; }
  void OnChild(uint32_t, const MenuObjLayout&) override {}
  void OnSprite(MenuSprDef&) override {}
};

}  // namespace

base::Status WalkMenuLayout(const uint8_t* image, size_t size, MenuLayoutVisitor* visitor) {
  if (!image || size < 4) return base::Error::At("header cut by the end of the file", 0);
  const uint32_t headerLength = base::LoadU32LE(image);
  if (headerLength != kMenuPosHeaderSize || headerLength > size)
    return base::Error::At("header length is not 32 or runs past the end of the file", 0);
  // Reading at offset 12 relies on the check above that the 32-byte header lies inside the file.
  const uint32_t version = base::LoadU32LE(image + 12);
  const uint32_t spriteMost = version >= kMenuPosVersion ? kMenuSprRecordSize : kOldRecordSize;
  size_t pos = PadTo16(headerLength, size);
  while (pos < size) {
    // Kept because `pos` moves on before the counts are checked, and their error should still name
    // the class header.
    const size_t setPos = pos;
    base::Result<uint32_t> length = RecordLength(image, size, pos, kMenuClassHeaderSize, "class header");
    if (!length) return length.error();
    // Zeroed so that a short class header reads as no children, no sprites and a zero offset.
    uint8_t header[kMenuClassHeaderSize] = {};
    std::memcpy(header, image + pos, *length);
    const char* rawName = reinterpret_cast<const char*>(header + 4);
    if (!Terminated(rawName)) return base::Error::At("class header name not terminated", setPos);
    pos = PadTo16(pos + *length, size);
    MenuLayoutSet set;
    set.name = CutLayoutName(rawName);
    set.childCount = base::LoadU32LE(header + 68);
    set.spriteCount = base::LoadU32LE(header + 72);
    for (int i = 0; i < 3; ++i) set.baseOffset[i] = base::LoadF32LE(header + 76 + 4 * i);
    // Each record takes at least 4 bytes, which bounds the counts before any loop runs. The sum is
    // 64-bit: 0xFFFFFFFF children and 1 sprite would wrap to 0 in 32 bits.
    if ((uint64_t(set.childCount) + uint64_t(set.spriteCount)) * 4 > size - pos)
      return base::Error::At("child and sprite counts do not fit the bytes left", setPos);
    // Records of an unwanted set are still read and checked, since their lengths are what lead to
    // the next set.
    const bool wanted = visitor->OnSet(set);
    for (uint32_t i = 0; i < set.childCount; ++i) {
      length = RecordLength(image, size, pos, kMenuObjRecordSize, "child record");
      if (!length) return length.error();
      MenuObjLayout record = DefaultMenuObjLayout();
      std::memcpy(&record, image + pos, *length);
      if (!Terminated(record.name)) return base::Error::At("child record name not terminated", pos);
      pos = PadTo16(pos + *length, size);
      if (wanted) visitor->OnChild(i, record);
    }
    visitor->OnSpritesBegin();
    for (uint32_t i = 0; i < set.spriteCount; ++i) {
      length = RecordLength(image, size, pos, spriteMost, "sprite record");
      if (!length) return length.error();
      MenuSprDef def = DefaultMenuSprDef();
      if (version >= kMenuPosVersion)
        std::memcpy(&def, image + pos, *length);
      else
        WidenOldSprite(image + pos, *length, &def);
      if (!Terminated(def.texture)) return base::Error::At("sprite texture name not terminated", pos);
      pos = PadTo16(pos + *length, size);
      if (wanted) visitor->OnSprite(def);
    }
    // Sets after the wanted one are neither read nor checked in this walk.
    if (wanted) break;
  }
  return {};
}

base::Status ValidateMenuLayout(const uint8_t* image, size_t size) {
  NoVisitor none;
  return WalkMenuLayout(image, size, &none);
}

// "class CMenuObjTop" and "CMenuObjTop" both give "CMenuObjTop", as the lower-case "c" is passed
// over. A name without a capital "C" is returned whole.
std::string_view CutLayoutName(std::string_view name) {
  const size_t c = name.find('C');
  return c == std::string_view::npos ? name : name.substr(c);
}

namespace {

// Applies the matching set to one object.
struct ApplyVisitor : MenuLayoutVisitor {
  CMenuObjBase* object;
  std::string_view name;
  bool matched = false;
  bool OnSet(const MenuLayoutSet& set) override {
    matched = set.name == name;
    if (matched)
      for (int i = 0; i < 3; ++i) object->baseOffset[i] = set.baseOffset[i];
    return matched;
  }
  void OnChild(uint32_t index, const MenuObjLayout& record) override {
    CMenuObjBase* child = object->GetChild(int32_t(index));
    // Records beyond the object's last child are dropped; children beyond the last record keep
    // their placement.
    if (!child) return;
    child->layout = record;
    child->current = record;
  }
  // Also called for sets that did not match. No sprite is lost by it, because sprites are added
  // from the matched set alone and the walk ends there.
  void OnSpritesBegin() override { object->GetSprManager()->ClearAndReserve(); }
  void OnSprite(MenuSprDef& def) override { object->GetSprManager()->AddSprite(def); }
};

}  // namespace

void CMenuObjBase::ApplyLayout(const uint8_t* image, size_t size) {
  const std::string_view name = CutLayoutName(GetLayoutName());
  // Returns before the clear below, so without an image or a name the object keeps its sprites.
  if (!image || name.empty()) return;
  // Cleared before the walk, so an image with no matching set leaves the sprite list empty.
  GetSprManager()->Clear();
  ApplyVisitor visitor;
  visitor.object = this;
  visitor.name = name;
  // The manager applies checked images only; a bad record met here (an
  // image handed in directly) ends the walk where it is.
  (void)WalkMenuLayout(image, size, &visitor);
}
