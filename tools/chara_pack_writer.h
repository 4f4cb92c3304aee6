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

// The world map's symbol model file "chara/field2.dat": an FPS4 pack of one
// character pack per model, each entry named by its model and holding the
// bytes as given (packed members stay packed). The file is not packed as a
// whole: the game reads its first 16384 bytes as the index, so a pack whose
// header block does not fit there is refused (empty); so is a model name
// the pack cannot keep as it is (lower case, or over 31 characters), which
// the game, comparing names exactly, would never find.
constexpr uint32_t kSymbolModelIndexSize = 16384;
Bytes WriteSymbolModelPack(const std::vector<NamedBytes>& models);

}  // namespace tools
