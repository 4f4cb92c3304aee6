// Writer of FPS4 packs: a big-endian header, an entry table with a chosen
// field mask (closed by one extra entry), the strings, then the entries' data.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/writer_util.h"

namespace tools {

struct Fps4Entry {
  std::string name;  // stored in upper case, at most 31 characters
  Bytes data;
  // The file-size field; by default the size of `data` before any packing.
  bool hasFileSize = false;
  uint32_t fileSize = 0;
  std::string typeTag;  // up to 4 characters
  std::string path;     // written to the string area; empty = offset 0
  uint32_t ownerPointer = 0;
  uint32_t ownerValue = 0;
  bool secondBlock = false;  // data goes to the second block (needs mask 0x080)
  bool noData = false;       // offset 0xFFFFFFFF
};

enum class Fps4Packing { kNone, kKwzcZlib, kKwzcLzma };

struct Fps4Options {
  uint16_t fieldMask = 0x000F;  // offset, size, file size, name
  uint16_t entrySize = 0;       // 0: the size of the fields in the mask
  bool sorted = false;          // sort by name and mark the pack sorted
  bool offsetUnits = false;     // offsets in 128-byte units (data 128-aligned)
  bool separateData = false;    // data in its own block, offsets from its start
  std::string archiveName;      // the pack's own name string; empty = none
  uint32_t alignment = 16;      // of each entry's data
  Fps4Packing packing = Fps4Packing::kNone;
};

struct Fps4Pack {
  Bytes pack;         // header block, then the data unless separateData
  Bytes dataBlock;    // the data when separateData
  Bytes secondBlock;  // data of the entries marked secondBlock
  uint32_t headerBlockSize = 0;
};

// Builds a pack; entries keep their order unless options.sorted. An empty
// pack is returned when an entry cannot be packed.
Fps4Pack WriteFps4(std::vector<Fps4Entry> entries, const Fps4Options& options);

// The pack of every regular file directly inside `folder`, named by file
// name. False (with a message in *error) when the folder cannot be read or
// a name is too long.
bool PackFolderFps4(const std::string& folder, const Fps4Options& options, Bytes* out, std::string* error);

}  // namespace tools
