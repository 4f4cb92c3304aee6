// Writer of texture blocks: the header (".txm", or a header member of a pack)
// and the data file (".txv") with one size-prefixed image per record.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/writer_util.h"

namespace tools {

struct TextureBlockImage {
  std::string name;  // empty: name offset 0
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t mipLevels = 1;  // 2D records only
  Bytes image;             // DDS bytes; empty: a blank 2D texture
};

struct TextureBlockDesc {
  std::vector<TextureBlockImage> textures2D;
  std::vector<TextureBlockImage> cubes;
  std::vector<TextureBlockImage> volumes;
  bool bigEndian = true;  // as the game's files store it; false: machine order
};

struct TextureBlockFiles {
  Bytes header;
  Bytes data;
};

TextureBlockFiles WriteTextureBlock(const TextureBlockDesc& desc);

// Byte offsets inside a written header, for tests that damage one field.
constexpr size_t kTextureBlockRecordsOffset = 24;
constexpr size_t kTextureRecord2DSize = 28;

}  // namespace tools
