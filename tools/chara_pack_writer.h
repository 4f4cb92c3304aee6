// Writers of character packs and their parts: registry packs of models (ten
// entries ".anm" ... ".txv" per model), motion libraries (FPS4 packs of
// named clips), and character packs (entries 0-3: models, motions, members
// with their "name" and "offset" options, textures with the "txv" and
// "offset" options), optionally packed.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/fps4_writer.h"
#include "tools/writer_util.h"

namespace tools {

// One registry model: the ten entries' contents by kind; empty ones are
// written with size 0.
struct RegistryModel {
  std::string name;
  Bytes entries[10];
};
Bytes WriteModelRegistryPack(const std::vector<RegistryModel>& models);

struct NamedBytes {
  std::string name;
  Bytes data;
};
// Motions by name, in the given order.
Bytes WriteMotionLibraryPack(const std::vector<NamedBytes>& motions);

struct CharaPackMember {
  std::string path;  // the path text ("name=X,offset" style options)
  Bytes data;
};

struct CharaPackDesc {
  Bytes models;                          // entry 0 (empty: none)
  Bytes motions;                         // entry 1
  std::vector<CharaPackMember> members;  // entry 2 (none: no entry)
  Bytes textureHeader;                   // entry 3 (empty: none)
  Bytes textureData;
  std::string textureDataPath;  // path of the texture data entry ("txv,offset=N")
  Fps4Packing packing = Fps4Packing::kNone;
};
Bytes WriteCharaPack(const CharaPackDesc& desc);

}  // namespace tools
