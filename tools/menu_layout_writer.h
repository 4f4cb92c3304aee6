// Writer of the menu layout file "UI/MenuPos.bin" from a readable
// description: a 32-byte header ("MENUDEF", version), then one record set
// per layout name (a 96-byte class header, 152-byte child records, 304-byte
// sprite records, or 272-byte ones below version 200 with one colour per
// key), each record padded with zeros to 16 bytes counted from the file
// start. The odd-file knobs write the damaged forms the tests need.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/writer_util.h"

namespace tools {

struct MenuLayoutKey {
  float x = 0, y = 0, z = 0, width = 0, height = 0;
  float u = 0, v = 0, extra = 0, uvWidth = 1, uvHeight = 1;
  float rotation = 0;
  uint32_t colors[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};  // TL, BL, TR, BR
};

struct MenuLayoutSprite {
  std::string texture;  // at most 63 characters
  MenuLayoutKey rest, start;
  bool hidden = false, transition = false, additive = false, textureMode = false;
  int32_t id = 0, delay = 0, length = 0, step = 1, easing = 0, exponent = 1;
  uint32_t lengthField = 0;  // odd files: the stored length (0: the record's own)
};

struct MenuLayoutChild {
  std::string name;  // at most 63 characters
  float restX = 0, restY = 0, restZ = 0, restAlpha = 1;
  float startX = 0, startY = 0, startZ = 0, startAlpha = 0;
  int32_t priority = 0, delay = 0, length = 0, easing = 0, exponent = 1;
  float rotation = 0;
  bool hidden = false, transition = false;
  uint32_t lengthField = 0;
};

struct MenuLayoutSet {
  std::string name;  // "class CMenuObjTop" or "CMenuObjTop"
  float base[3] = {0, 0, 0};
  std::vector<MenuLayoutChild> children;
  std::vector<MenuLayoutSprite> sprites;
  uint32_t lengthField = 0;
  int32_t childCountDelta = 0, spriteCountDelta = 0;  // odd files: counts past the records
};

struct MenuLayoutDesc {
  uint32_t version = 200;
  std::vector<MenuLayoutSet> sets;
  uint32_t headerLength = 32;
  bool cutLastPadding = false;  // the file ends right after the last record
};

Bytes WriteMenuLayout(const MenuLayoutDesc& desc);

// The demo layout: a record set for every root menu class and the cursor,
// each root a row of coloured panels that slide in.
MenuLayoutDesc DemoMenuLayout();

}  // namespace tools
