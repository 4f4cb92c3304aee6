// Writer of the menu layout file.
#include "tools/menu_layout_writer.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace tools {

namespace {

// Overwrites four bytes, low byte first on any host. The buffer must already reach at + 4, since
// nothing here grows it.
void PutU32(Bytes* b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) (*b)[at + size_t(i)] = uint8_t(v >> (8 * i));
}
void PutF32(Bytes* b, size_t at, float f) {
  uint32_t v;
  std::memcpy(&v, &f, 4);
  PutU32(b, at, v);
}
// Names go into zero-filled 64-byte fields. Copying at most 63 bytes keeps the last one zero, so a
// longer name is cut but still terminated.
void PutName(Bytes* b, size_t at, const std::string& name) {
  std::memcpy(b->data() + at, name.data(), std::min<size_t>(name.size(), 63));
}

// Rounds the whole file's size up to 16, so the next record starts on a multiple of 16 from the
// file start.
void Pad(Bytes* out) {
  while (out->size() % 16 != 0) out->push_back(0);
}

// A key in the 80-byte form at `at`.
void PutKey(Bytes* b, size_t at, const MenuLayoutKey& k) {
  // The sixth and twelfth floats are fixed at 0 and 1 and have no field in the key. Thirteen
  // floats fill 52 bytes, which is why the colours start there; the last 12 of the 80 bytes stay
  // zero.
  const float floats[13] = {k.x, k.y,     k.z,       k.width,    k.height, 0,         k.u,
                            k.v, k.extra, k.uvWidth, k.uvHeight, 1.0f,     k.rotation};
  for (int i = 0; i < 13; ++i) PutF32(b, at + 4 * size_t(i), floats[i]);
  for (int i = 0; i < 4; ++i) PutU32(b, at + 52 + 4 * size_t(i), k.colors[i]);
}

// The first twelve floats, the rotation and one colour (the older form).
void PutOldKey(Bytes* b, size_t at, const MenuLayoutKey& k) {
  // The rotation again lands at 48, as in the newer form, so the two forms differ only in the
  // colours: here just the first corner's is kept and the other three are dropped.
  const float floats[12] = {k.x, k.y, k.z, k.width, k.height, 0, k.u, k.v, k.extra, k.uvWidth, k.uvHeight, 1.0f};
  for (int i = 0; i < 12; ++i) PutF32(b, at + 4 * size_t(i), floats[i]);
  PutF32(b, at + 48, k.rotation);
  PutU32(b, at + 52, k.colors[0]);
}

// The version alone picks the layout. The newer form gives each key 16 more bytes, so what follows
// the rest key moves by 16 (flags from 136 to 152) and what follows the start key by 32 (easing
// from 248 to 280). A field added to one branch needs its shifted place in the other.
Bytes SpriteRecord(const MenuLayoutSprite& s, uint32_t version) {
  if (version < 200) {
    Bytes r(272, 0);
    // A non-zero lengthField changes only the stored number; the record still has its full 272
    // bytes.
    PutU32(&r, 0, s.lengthField ? s.lengthField : 272);
    PutName(&r, 4, s.texture);
    PutOldKey(&r, 68, s.rest);
    r[136 + 3] = s.hidden, r[136 + 5] = s.transition, r[136 + 6] = s.additive, r[136 + 7] = s.textureMode;
    for (size_t at : {152, 156, 160}) PutF32(&r, at, 1.0f);
    const int32_t ints[4] = {s.id, s.delay, s.length, s.step};
    for (int i = 0; i < 4; ++i) PutU32(&r, 168 + 4 * size_t(i), uint32_t(ints[i]));
    PutOldKey(&r, 184, s.start);
    PutU32(&r, 248, uint32_t(s.easing));
    PutU32(&r, 252, uint32_t(s.exponent));
    return r;
  }
  Bytes r(304, 0);
  PutU32(&r, 0, s.lengthField ? s.lengthField : 304);
  PutName(&r, 4, s.texture);
  PutKey(&r, 68, s.rest);
  r[152 + 3] = s.hidden, r[152 + 5] = s.transition, r[152 + 6] = s.additive, r[152 + 7] = s.textureMode;
  for (size_t at : {168, 172, 176}) PutF32(&r, at, 1.0f);
  const int32_t ints[4] = {s.id, s.delay, s.length, s.step};
  for (int i = 0; i < 4; ++i) PutU32(&r, 184 + 4 * size_t(i), uint32_t(ints[i]));
  PutKey(&r, 200, s.start);
  PutU32(&r, 280, uint32_t(s.easing));
  PutU32(&r, 284, uint32_t(s.exponent));
  return r;
}

// A child has no key blocks: position and alpha are stored as loose floats, the resting ones at 4
// to 12 and 100, the starting ones at 112 to 124. Bytes not set here stay zero.
Bytes ChildRecord(const MenuLayoutChild& c) {
  Bytes r(152, 0);
  PutU32(&r, 0, c.lengthField ? c.lengthField : 152);
  PutF32(&r, 4, c.restX);
  PutF32(&r, 8, c.restY);
  PutF32(&r, 12, c.restZ);
  PutU32(&r, 16, uint32_t(c.priority));
  r[20 + 1] = c.hidden;
  r[20 + 2] = c.transition;
  PutName(&r, 36, c.name);
  PutF32(&r, 100, c.restAlpha);
  PutU32(&r, 104, uint32_t(c.delay));
  PutU32(&r, 108, uint32_t(c.length));
  PutF32(&r, 112, c.startAlpha);
  PutF32(&r, 116, c.startX);
  PutF32(&r, 120, c.startY);
  PutF32(&r, 124, c.startZ);
  PutU32(&r, 128, uint32_t(c.easing));
  PutU32(&r, 132, uint32_t(c.exponent));
  PutF32(&r, 136, c.rotation);
  return r;
}

}  // namespace

Bytes WriteMenuLayout(const MenuLayoutDesc& desc) {
  Bytes out(32, 0);
  PutU32(&out, 0, desc.headerLength);
  std::memcpy(out.data() + 4, "MENUDEF", 8);
  PutU32(&out, 12, desc.version);
  // Remembers where the last record stopped before its padding. With no sets it stays at 32, so
  // cutting the padding then leaves the bare header.
  size_t end = out.size();
  for (const MenuLayoutSet& set : desc.sets) {
    Bytes h(96, 0);
    PutU32(&h, 0, set.lengthField ? set.lengthField : 96);
    PutName(&h, 4, set.name);
    // The delta shifts only the stored count: two children with a delta of 3 store 5, while two
    // records follow. The sum is signed so that a negative delta can lower the count.
    PutU32(&h, 68, uint32_t(int32_t(set.children.size()) + set.childCountDelta));
    PutU32(&h, 72, uint32_t(int32_t(set.sprites.size()) + set.spriteCountDelta));
    for (int i = 0; i < 3; ++i) PutF32(&h, 76 + 4 * size_t(i), set.base[i]);
    out.insert(out.end(), h.begin(), h.end());
    end = out.size();
    Pad(&out);
    // Children come before sprites, in the order of the two counts in the class header. Their 152
    // bytes are the only record size here that is not a multiple of 16, so each gains 8 bytes of
    // padding while headers and sprites gain none.
    for (const MenuLayoutChild& child : set.children) {
      const Bytes r = ChildRecord(child);
      out.insert(out.end(), r.begin(), r.end());
      end = out.size();
      Pad(&out);
    }
    for (const MenuLayoutSprite& sprite : set.sprites) {
      const Bytes r = SpriteRecord(sprite, desc.version);
      out.insert(out.end(), r.begin(), r.end());
      end = out.size();
      Pad(&out);
    }
  }
  // Undoes only the padding added after the final record, which is 8 bytes when that is a child
  // and nothing when it is a sprite or a class header.
  if (desc.cutLastPadding) out.resize(end);
  return out;
}

namespace {

// The root menus' class names, in root order, and the cursor's.
const char* const kDemoSetNames[] = {
    "class CMenuObjTop",           "class CMenuObjSub00",      "class CMenuObjMagicArts",  "class CMenuObjSkill",
    "class CMenuObjBtl",           "class CMenuObjItem",       "class CMenuObjEquip",      "class CMenuObjStraCommand",
    "class CMenuObjStraOparation", "class CMenuObjStraMarch",  "class CMenuObjCook",       "class CMenuObjShop",
    "class CMenuObjStatus",        "class CMenuObjSynopsis",   "class CMenuObjItemBook",   "class CMenuObjBookMons",
    "class CMenuObjMemCard",       "class CMenuObjString",     "class CMenuObjGradeShop",  "class CMenuObjConfig",
    "class CMenuObjRecord",        "class CMenuObjSpectacles", "class CMenuObjBattleBook", "class CMenuObjWorld",
    "class CMenuObjSoundTheater",  "class CMenuObjInstall",    "class CMenuObjCursor",
};

}  // namespace

// Builds the description in two passes: the named root sets with their generated panels, then the
// shared sets whose sprites come from id lists. The result still has to go through WriteMenuLayout
// to become a file.
MenuLayoutDesc DemoMenuLayout() {
  MenuLayoutDesc desc;
  const char* const textures[4] = {"U_MENUPANEL00", "U_MENUPANEL01", "U_MENUPANEL02", "U_MENUPANEL03"};
  int index = 0;
  for (const char* name : kDemoSetNames) {
    MenuLayoutSet set;
    set.name = name;
    set.base[0] = 64;
    set.base[1] = 96;
    // The cursor's set is still added below, but with no sprites.
    const bool cursor = std::string(name) == "class CMenuObjCursor";
    // Four panels in a column, sliding in from the left one after another
    // and fading in; the cursor has none of its own.
    for (int i = 0; !cursor && i < 4; ++i) {
      MenuLayoutSprite s;
      // The set's index shifts the choice of texture, so neighbouring menus start on different
      // panels: in set 1 the panels use textures 1, 2, 3 and 0.
      s.texture = textures[(index + i) % 4];
      s.id = 10 + i;
      s.rest.x = 96;
      s.rest.y = 120 + 120 * float(i);
      s.rest.width = 480;
      s.rest.height = 96;
      // The start key is copied first and then changed, so size, height on screen and texture
      // coordinates match at both ends and only x and the colours differ.
      s.start = s.rest;
      s.start.x = -480;
      for (uint32_t& c : s.start.colors) c = 0x00FFFFFFu;
      s.transition = true;
      // Delays of 0, 4, 8 and 12 against a length of 16 make the slides overlap; the last panel
      // ends at 28.
      s.delay = 4 * i;
      s.length = 16;
      s.easing = 1;
      set.sprites.push_back(s);
    }
    desc.sets.push_back(set);
    ++index;
  }
  // The common backdrop and header, the message boxes and the timed box:
  // their sprites by id.
  struct Parts {
    const char* name;
    std::vector<int32_t> ids;
  };
  const Parts parts[] = {{"class CMenuObjComBG", {1000, 1001, 1002}},
                         {"class CMenuObjComName", {1000}},
                         {"class CMenuObjMessageBox", {1000, 1001, 1002, 1100}},
                         {"class CMenuObjTimedMessageBox", {1000, 1001, 1002, 1100}},
                         {"class CMenuObjMessageBoxEx", {3200, 3201, 3202, 3203, 3204, 3205}}};
  for (const Parts& p : parts) {
    MenuLayoutSet set;
    set.name = p.name;
    int row = 0;
    for (int32_t id : p.ids) {
      MenuLayoutSprite s;
      s.texture = textures[row % 4];
      s.id = id;
      // Heading and text rows on the left, buttons side by side below.
      const bool button = id == 1001 || id == 1002;
      // The two button ids land at x 400 and 640.
      s.rest.x = button ? 400.0f + 240.0f * float(id - 1001) : 320.0f;
      // The row counts every sprite of the set, buttons included, so a set's later rows keep their
      // slot. Id 1100 ignores it and sits at 200, above the first row at 240; ids 3200 to 3205 run
      // from 240 to 440.
      s.rest.y = button ? 460.0f : id == 1100 ? 200.0f : 240.0f + 40.0f * float(row);
      s.rest.width = button ? 120.0f : 640.0f;
      s.rest.height = button ? 30.0f : 36.0f;
      // With equal keys, and transition and length left at their defaults, these sprites have no
      // movement described.
      s.start = s.rest;
      set.sprites.push_back(s);
      ++row;
    }
    desc.sets.push_back(set);
  }
  return desc;
}

}  // namespace tools
