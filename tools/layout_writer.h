// Writer of the mini-game layout file "KZ5LAYD" (little-endian): the 64-byte
// header, the group tables A (texture entries), B (group 0 sprites, group 1
// strings) and C (curves, group k of kind k), the element arrays at any
// stride, link table D with every object's links in object order, and the
// string pool last, each name once. The map gives where the pieces landed,
// so that tests can damage a file at a known place.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/writer_util.h"

namespace tools {

struct LayoutTextureEntry {
  std::string name;     // "TEX_SPADEA"
  std::string texture;  // the texture's name in the dictionary
};

struct LayoutLink {
  std::string curve;
  uint32_t group = 0;  // curve group in table C
  int32_t trigger = 0;
};

// The 28-byte header every object record begins with.
struct LayoutObjectHeader {
  std::string name;
  uint32_t user = 0;
  uint32_t drawOrder = 0;
  std::vector<LayoutLink> links;
  // Odd files: the stored first link index and count (else the writer's).
  std::optional<uint64_t> firstLinkField;
  std::optional<uint32_t> linkCountField;
};

struct LayoutSprite {
  LayoutObjectHeader header;
  std::string textureEntry;
  float x = 0, y = 0, z = 0;
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  uint32_t color = 0xFFFFFFFFu;
  float width = 0, height = 0;
  uint32_t flags = 0;  // bit 1 tiled
  float tiledWidth = 0, tiledHeight = 0;
};

struct LayoutString {
  LayoutObjectHeader header;
  uint32_t textId = 0;
  float x = 0, y = 0, z = 0;
  uint32_t color = 0xFFFFFFFFu;
  float maxWidth = 0, maxHeight = 0;
  uint32_t flags = 0;
  uint16_t outlineMode = 0, outlineWidth = 0;
  uint32_t outlineColor = 0xFF000000u;
  float charWidth = 30, charHeight = 30;
  float spacingX = 2, spacingY = 2;
};

struct LayoutCurve {
  std::string name;
  int32_t kind = 0;  // 0 integer, 1 vector, 2 float
  float start = 0, duration = 0;
  int32_t intTarget = 0, intBase = 0;
  float floatTarget = 0, floatBase = 0;
  float vectorTarget[3] = {0, 0, 0}, vectorBase[3] = {0, 0, 0};
};

struct LayoutDesc {
  std::vector<LayoutTextureEntry> textures;         // A group 0
  std::vector<LayoutSprite> sprites;                // B group 0
  std::vector<LayoutString> strings;                // B group 1
  std::vector<std::vector<LayoutCurve>> curves{3};  // C group k
  // Element strides (at least the record sizes 28, 140, 164 and 48, or 64
  // for curves of kind 1, for a file the reader takes).
  uint32_t textureStride = 28;
  uint32_t spriteStride = 140;
  uint32_t stringStride = 164;
  std::vector<uint32_t> curveStrides{48, 64, 48};  // per C group; missing ones 64
};

// Where the writer put the parts of a file.
struct LayoutMap {
  size_t tableA = 0, tableB = 0, tableC = 0;  // group records
  size_t sprites = 0, strings = 0, textures = 0;
  std::vector<size_t> curves;  // element array of each C group
  size_t links = 0;            // table D
  size_t pool = 0;
};

Bytes WriteLayout(const LayoutDesc& desc, LayoutMap* map = nullptr);

}  // namespace tools
