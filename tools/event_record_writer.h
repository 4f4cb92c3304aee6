// Writers of the records town scripts hand the field events: shop records
// (157 words: id, name text, two unused words, story-progress threshold,
// successor, goods count, up to 150 goods) and site parameter blocks (a
// 32-byte site code, then words 8-44), in either byte order.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/writer_util.h"

namespace tools {

struct ShopRecordDesc {
  int32_t id = 0;
  int32_t nameText = 0;
  int32_t threshold = 0;
  int32_t successor = 0;
  std::vector<int32_t> goods;
  int32_t countDelta = 0;  // added to the stored goods count (bad records)
};
Bytes WriteShopRecord(const ShopRecordDesc& shop, bool bigEndian = false);

struct SiteParamsDesc {
  std::string code;              // at most 31 characters, or longer for bad blocks
  std::map<int, int32_t> words;  // word number (8-44) -> value
};
Bytes WriteSiteParams(const SiteParamsDesc& site, bool bigEndian = false);

}  // namespace tools
