// Writer of save files "KWSaveData%d_%02d": the 16-byte header {version,
// 0, information size, image size}, the 536-byte information record and the
// image, plain or packed; with fields a test can make disagree.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "tools/writer_util.h"

namespace tools {

struct SaveFileFields {
  uint32_t version = 102;
  uint32_t infoSize = 536;
  // The stated image size; unset: the stored image's length.
  std::optional<uint32_t> imageSize;
  uint32_t playTime = 0;
  int64_t timeStamp = 0;
  int32_t money = 0;
  std::string place;
  int32_t cleared = 0;
  Bytes image;
  // Store the image as a "KWZC" zlib container.
  bool packed = false;
  // Cut the file to this many bytes (unset: whole).
  std::optional<size_t> cutTo;
};

Bytes WriteSaveFile(const SaveFileFields& fields);

}  // namespace tools
