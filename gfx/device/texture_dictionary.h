// The system texture dictionary as start-up and the loading spinner use it.
// Texture objects come with the texture issue; until then the dictionary
// keeps the size of the data it was built from and finds no texture.
#pragma once
#include <cstddef>
#include <cstdint>

namespace KW {
class CTextureBase;
namespace UTIL {
class TexDic {
 public:
  // The process-wide dictionary, created on first use.
  static TexDic* Get();
  // The texture of that name, or null.
  static CTextureBase* Find(const char* name);
};
}  // namespace UTIL
}  // namespace KW

class CSysTexDic {
 public:
  // Builds the system texture dictionary from a dictionary header and the
  // texture data; false when either is missing.
  static bool Build(const void* header, size_t headerSize, const void* data, size_t dataSize);
  static size_t BuiltHeaderSize();
  static size_t BuiltDataSize();
};

class CommonRenderTarget {
 public:
  static void Create();
  static bool IsCreated();
};
