// Writers of the effect data: effect packs (FPS4 archives whose entries
// carry a type tag, "MDL", "TEX", "MTN", "BTL" or "SCR", and a name in the
// path field), the effect list "common/effectlist.dat" and the gadget list
// "common/gdt.dat".
#pragma once
#include <string>
#include <vector>

#include "tools/writer_util.h"

namespace tools {

struct EffectPackEntry {
  std::string typeTag;  // "MDL", "TEX", "MTN", "BTL", "SCR" or any other
  std::string name;     // the entry's path string
  Bytes data;
};

// A model takes ten entries: the "MDL" entry and nine part entries after
// it; `parts` fills them in order (missing ones are empty).
void AddEffectModel(std::vector<EffectPackEntry>* entries, const std::string& name, std::vector<Bytes> parts = {});
Bytes WriteEffectPack(const std::string& archiveName, const std::vector<EffectPackEntry>& entries);
// A pack of one model (the ten entries of a model pack) and its end entry.
Bytes WriteModelEffectPack(const std::string& archiveName, const std::string& modelName,
                           const std::vector<Bytes>& parts);

Bytes WriteEffectList(const std::vector<std::string>& names);

// A hit-volume table (the "BTL" entry): a battle map-object set with one
// body record and a cube record per box (position x, y, z and edge).
struct HitVolumeBox {
  float position[3] = {};
  float edge = 1;
};
Bytes WriteHitVolumeTable(const std::vector<HitVolumeBox>& boxes);

struct GadgetListRow {
  std::string name;
  std::string member;  // empty: none
  float position[3] = {};
  float rotation[3] = {};  // degrees
  float scale[3] = {1, 1, 1};
  float colour[4] = {255, 255, 255, 255};
};
// The rows are written in the order given (the game sorts them).
Bytes WriteGadgetList(const std::vector<GadgetListRow>& rows);

}  // namespace tools
