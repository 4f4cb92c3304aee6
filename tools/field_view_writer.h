// Writers of the field's small view files: the part visibility file
// "KZ5MPVD", the ground effect data "KZ5ETRD", the map object list
// "sim:/map/mapobject.dat" (packed, big-endian) and the event preset pack
// "common/eventmapdef.dat".
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/writer_util.h"

namespace tools {

// One ground polygon of a map: its points (x, y, z; clockwise in x-z seen
// from above) and the parts loaded while standing on it. Polygons with the
// same part list share one region record.
struct MpvPolygonDesc {
  std::vector<std::vector<float>> points;  // each {x, y, z}
  std::vector<std::string> parts;
  // The part-name count byte as written; -1 writes the number of parts.
  int countByte = -1;
};
struct MpvMapDesc {
  std::string name;
  std::vector<MpvPolygonDesc> polygons;
};
// Header, map table, polygon table, region table, point table, strings.
Bytes WriteMpvData(const std::vector<MpvMapDesc>& maps);

struct EtrEntryDesc {
  uint8_t kind = 0;
  float color[4] = {255, 255, 255, 255};
  float scale = 1, height = 0, value = 1;
  std::string filter;  // map name filter, at most 95 characters
};
struct EtrDataDesc {
  uint8_t groundSwitch = 1;
  uint8_t on = 1;
  float color[4] = {255, 255, 255, 255};
  float scale = 1, height = 0, value = 1;
  std::vector<EtrEntryDesc> entries;
};
// Header (switch at 256, default settings at 384), then the entries at 416.
Bytes WriteEtrData(const EtrDataDesc& desc);

struct MapObjectListEntry {
  std::string name;  // empty = no name
  uint32_t value = 0;
  float position[3] = {};
};
// The unpacked big-endian image: header, name table (one field per object
// name), objects, strings.
Bytes WriteMapObjectImage(const std::vector<MapObjectListEntry>& objects);
// The file: that image packed in a "KWZC" zlib block.
Bytes WriteMapObjectList(const std::vector<MapObjectListEntry>& objects);

struct MapDefDesc {
  std::string type;  // "FOG", "LIT", "PST", "SKY", "WTR" (up to 4 bytes)
  std::string name;
  Bytes image;  // the environment data image, packed by the writer
};
// An FPS4 pack (type codes in the type-tag field, names in the path field),
// each definition's image packed in a "KWZC" zlib block.
Bytes WriteEventMapDefs(const std::vector<MapDefDesc>& defs);

}  // namespace tools
