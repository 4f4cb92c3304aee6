/*
 * Builds FPS4 packs from parts held in memory: each writer fills a list of entries and hands it to
 * WriteFps4. The registry, motion and character writers go through the local Pack, so their
 * entries carry a path beside the name, while the symbol model writer uses the default options.
 * WriteCharaPack nests its work: members and textures become packs of their own, then entries of
 * the outer pack, and the packing asked for is applied last, to the whole.
 */
#include "tools/chara_pack_writer.h"

#include <cstddef>
#include <utility>

#include "tools/packed_writer.h"

namespace tools {

namespace {

// Index k here is also the index into RegistryModel::entries, so both must keep the same order.
constexpr const char* kEndings[10] = {".anm", ".bld", ".cls", ".hrc", ".mtr", ".shd", ".spm", ".spv", ".txm", ".txv"};

Fps4Options PathOptions() {
  Fps4Options o;
  o.fieldMask = 0x004F;  // offset, size, file size, name, path
  return o;
}

Bytes Pack(std::vector<Fps4Entry> entries) { return WriteFps4(std::move(entries), PathOptions()).pack; }

}  // namespace

Bytes WriteModelRegistryPack(const std::vector<RegistryModel>& models) {
  std::vector<Fps4Entry> entries;
  for (const RegistryModel& m : models)
    for (int k = 0; k < 10; ++k) {
      Fps4Entry e;
      // Cutting the model name to 27 characters keeps the name within 31 once the four-character
      // ending is added; the path below holds the full name.
      e.name = m.name.substr(0, 27) + kEndings[k];
      e.data = m.entries[k];
      // The first entry's path is the bare model name, the other nine add their ending: "A", then
      // "A.bld".
      e.path = k == 0 ? m.name : m.name + kEndings[k];
      entries.push_back(std::move(e));
    }
  return Pack(std::move(entries));
}

Bytes WriteMotionLibraryPack(const std::vector<NamedBytes>& motions) {
  std::vector<Fps4Entry> entries;
  for (size_t i = 0; i < motions.size(); ++i) {
    Fps4Entry e;
    // The entry name is only a running number (M0, M1, ...); the clip's own name goes uncut into
    // the path.
    e.name = "M" + std::to_string(i);
    e.data = motions[i].data;
    e.path = motions[i].name;
    entries.push_back(std::move(e));
  }
  return Pack(std::move(entries));
}

Bytes WriteCharaPack(const CharaPackDesc& desc) {
  std::vector<Fps4Entry> entries(4);
  const char* names[4] = {"MODELS", "MOTIONS", "MEMBERS", "TEXTURES"};
  for (int i = 0; i < 4; ++i) {
    entries[size_t(i)].name = names[i];
    entries[size_t(i)].path = names[i];
    // All four entries exist from the start, so textures stay entry 3 even when there are no
    // models; put() clears the mark for a part that is present.
    entries[size_t(i)].noData = true;
  }
  auto put = [&](int i, Bytes data) {
    entries[size_t(i)].data = std::move(data);
    entries[size_t(i)].noData = false;
  };
  if (!desc.models.empty()) put(0, desc.models);
  if (!desc.motions.empty()) put(1, desc.motions);
  if (!desc.members.empty()) {
    std::vector<Fps4Entry> members;
    for (size_t i = 0; i < desc.members.size(); ++i) {
      Fps4Entry e;
      e.name = "E" + std::to_string(i);
      e.data = desc.members[i].data;
      e.path = desc.members[i].path;
      members.push_back(std::move(e));
    }
    put(2, Pack(std::move(members)));
  }
  // The header decides alone: without it the texture data and its path are ignored.
  if (!desc.textureHeader.empty()) {
    std::vector<Fps4Entry> tex(2);
    tex[0].name = "TXM";
    tex[0].path = "txm";
    tex[0].data = desc.textureHeader;
    tex[1].name = "TXV";
    tex[1].path = desc.textureDataPath.empty() ? "txv-data" : desc.textureDataPath;
    tex[1].data = desc.textureData;
    put(3, Pack(std::move(tex)));
  }
  Bytes pack = Pack(std::move(entries));
  if (desc.packing == Fps4Packing::kKwzcZlib) return WriteKwzcZlib(pack);
  if (desc.packing == Fps4Packing::kKwzcLzma) return WriteKwzcLzma(pack);
  return pack;
}

Bytes WriteSymbolModelPack(const std::vector<NamedBytes>& models) {
  std::vector<Fps4Entry> entries;
  for (const NamedBytes& m : models) {
    // Entry names are stored in upper case, at most 31 characters, and the
    // game looks a model up by its exact name: any other would never be found.
    if (m.name.empty() || m.name.size() > 31) return {};
    for (char c : m.name)
      if (c >= 'a' && c <= 'z') return {};
    Fps4Entry e;
    e.name = m.name;
    e.data = m.data;
    entries.push_back(std::move(e));
  }
  Fps4Pack pack = WriteFps4(std::move(entries), Fps4Options{});
  if (pack.headerBlockSize > kSymbolModelIndexSize) return {};
  return std::move(pack.pack);
}

}  // namespace tools
