// Writer of save files "KWSaveData%d_%02d": the 16-byte header {version,
// check word, information size, image size}, the 536-byte information
// record and the image, plain or packed; with fields a test can make
// disagree. The check word is the CRC-32 of the bytes from 16 to the end of
// the image (never 0, which marks a file without one).
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/writer_util.h"

namespace tools {

// A front member of the information record. The name is plain text, or a
// text reference made by SaveTextRef.
struct SaveFileMember {
  int32_t character = 0;
  int32_t level = 0;
  int32_t hp = 0, maxHp = 1;
  int32_t tp = 0, maxTp = 1;
  std::string name;
};

// The name field of a text id: 0x0B and the id in decimal.
std::string SaveTextRef(uint32_t id);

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
  int32_t maxHits = 0;
  // The front members (at most 4 are stored) and their stated count (unset:
  // the members given); the reserve character ids (at most 5) and their
  // stated count (unset: the ids given).
  std::vector<SaveFileMember> members;
  std::optional<uint32_t> shownMembers;
  std::vector<int32_t> reserve;
  std::optional<uint32_t> reserveCount;
  Bytes image;
  // Store the image as a "KWZC" zlib container.
  bool packed = false;
  // The check word (unset: the one of the file's contents before any cut;
  // 0: a file without one).
  std::optional<uint32_t> checkWord;
  // Cut the file to this many bytes (unset: whole).
  std::optional<size_t> cutTo;
};

Bytes WriteSaveFile(const SaveFileFields& fields);

}  // namespace tools
