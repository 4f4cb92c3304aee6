/*
 * Builds effect data files as byte buffers. Packs are made by turning a list of tagged entries
 * into FPS4 entries and leaving the layout to WriteFps4; the hit-volume table and the two lists
 * are laid out here by fixed offsets. Both lists share one scheme: a zeroed header and table are
 * filled in while the names gather in a separate StringArea, which is appended last.
 */
#include "tools/effect_pack_writer.h"

#include <cstring>
#include <utility>

#include "base/bytes.h"
#include "tools/fps4_writer.h"

namespace tools {

void AddEffectModel(std::vector<EffectPackEntry>* entries, const std::string& name, std::vector<Bytes> parts) {
  // Pads a short list with empty parts and drops anything past the tenth, so a model always takes
  // ten entries. Only the first is tagged; the others are named name_1 to name_9.
  parts.resize(10);
  entries->push_back({"MDL", name, parts[0]});
  for (int i = 1; i < 10; ++i) entries->push_back({"", name + "_" + std::to_string(i), parts[size_t(i)]});
}

Bytes WriteEffectPack(const std::string& archiveName, const std::vector<EffectPackEntry>& entries) {
  std::vector<Fps4Entry> fps;
  for (size_t i = 0; i < entries.size(); ++i) {
    Fps4Entry e;
    // The archive name comes from the position, so entries with equal names stay distinct; the
    // caller's name goes into the path field.
    e.name = "E" + std::to_string(i);
    e.data = entries[i].data;
    e.typeTag = entries[i].typeTag;
    e.path = entries[i].name;
    fps.push_back(std::move(e));
  }
  Fps4Options o;
  o.fieldMask = 0x006F;  // offset, size, file size, name, type tag, path
  o.archiveName = archiveName;
  return WriteFps4(std::move(fps), o).pack;
}

Bytes WriteHitVolumeTable(const std::vector<HitVolumeBox>& boxes) {
  Bytes out(16 + 24 + boxes.size() * 52, 0);
  std::memcpy(out.data(), "Z5BTMO  ", 8);
  base::StoreU32LE(out.data() + 8, 1);  // one body record
  base::StoreU32LE(out.data() + 12, uint32_t(boxes.size()));
  base::StoreU32LE(out.data() + 16, 24);  // the body: its length, id 0, zeros
  for (size_t i = 0; i < boxes.size(); ++i) {
    // Records follow the 16-byte header and the 24-byte body: box 1 starts at 40 + 52 = 92. Bytes
    // not stored here stay zero.
    uint8_t* r = out.data() + 40 + i * 52;
    base::StoreU32LE(r, 52);
    base::StoreU32LE(r + 4, uint32_t(i));
    std::memcpy(r + 12, boxes[i].position, 12);
    std::memcpy(r + 24, &boxes[i].edge, 4);
  }
  return out;
}

namespace {
// Header of 24 bytes (table offset at 12, count at 16, strings at 20), the
// table, then the strings.
struct StringArea {
  Bytes bytes{0};  // offset 0 is the empty string
  // Returns the offset within the string area, not within the file. Equal strings are stored
  // again: adding "ab" twice to a new area gives 1, then 4.
  uint64_t Add(const std::string& s) {
    const uint64_t at = bytes.size();
    bytes.insert(bytes.end(), s.begin(), s.end());
    bytes.push_back(0);
    return at;
  }
};
}  // namespace

Bytes WriteEffectList(const std::vector<std::string>& names) {
  StringArea strings;
  Bytes out(24 + names.size() * 8, 0);
  base::StoreU32LE(out.data() + 12, 24);
  base::StoreU32LE(out.data() + 16, uint32_t(names.size()));
  for (size_t i = 0; i < names.size(); ++i) base::StoreU64LE(out.data() + 24 + i * 8, strings.Add(names[i]));
  // Must be stored before the append, while the size is still the end of the table: 24 + 2 * 8 =
  // 40 for two names.
  base::StoreU32LE(out.data() + 20, uint32_t(out.size()));
  out.insert(out.end(), strings.bytes.begin(), strings.bytes.end());
  return out;
}

Bytes WriteGadgetList(const std::vector<GadgetListRow>& rows) {
  StringArea strings;
  Bytes out(24 + rows.size() * 136, 0);
  base::StoreU32LE(out.data() + 12, 24);
  base::StoreU32LE(out.data() + 16, uint32_t(rows.size()));
  for (size_t i = 0; i < rows.size(); ++i) {
    // Stays valid through the row because only the separate string buffer grows. The fields fill
    // the first 68 of the 136 bytes; the rest remain zero.
    uint8_t* e = out.data() + 24 + i * 136;
    const GadgetListRow& r = rows[i];
    base::StoreU64LE(e, strings.Add(r.name));
    base::StoreU64LE(e + 8, r.member.empty() ? 0 : strings.Add(r.member));
    std::memcpy(e + 16, r.position, 12);
    std::memcpy(e + 28, r.rotation, 12);
    std::memcpy(e + 40, r.scale, 12);
    std::memcpy(e + 52, r.colour, 16);
  }
  base::StoreU32LE(out.data() + 20, uint32_t(out.size()));
  out.insert(out.end(), strings.bytes.begin(), strings.bytes.end());
  return out;
}

}  // namespace tools

namespace tools {

Bytes WriteModelEffectPack(const std::string& archiveName, const std::string& modelName,
                           const std::vector<Bytes>& parts) {
  std::vector<EffectPackEntry> entries;
  AddEffectModel(&entries, modelName, parts);
  // Comes after the model's ten entries, so it is E10; its data is a single zero byte.
  entries.push_back({"END", "end", {0}});
  return WriteEffectPack(archiveName, entries);
}

}  // namespace tools
