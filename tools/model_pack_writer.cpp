/*
 * Builds the binary pieces of a model in memory: descriptions, vertex sources, materials, morph
 * targets, tracks and trails, and the pack that holds ten of them. The table writers append fixed
 * records first, leaving zero words where an offset belongs, and note the texts and blobs in a
 * Fixups list. Its Place call then appends those blobs and fills in the offsets, so it has to come
 * after the last table. The smaller writers return blobs that callers hand over as fields of the
 * descriptions, such as a link's data or a target's deltas.
 */
#include "tools/model_pack_writer.h"

#include <cstring>
#include <utility>

#include "base/bytes.h"
#include "tools/fps4_writer.h"

namespace tools {
namespace {

// Appends a word at the end, whereas SetU overwrites one that already exists. Both store the low
// byte first on any host.
void PutU(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
void PutF(Bytes& b, float v) {
  uint32_t u;
  std::memcpy(&u, &v, 4);
  PutU(b, u);
}
void SetU(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// Blobs placed after the tables, with the fields that point at them.
struct Fixups {
  // Items are placed in the order they were added. The list holds copies of the bytes, so the
  // sources need not outlive the Add call.
  struct Item {
    size_t field;
    Bytes bytes;
  };
  std::vector<Item> items;
  void Add(size_t field, const Bytes& bytes) {
    // An empty blob is not recorded, so its field keeps the zero written as a placeholder.
    if (!bytes.empty()) items.push_back({field, bytes});
  }
  void AddName(size_t field, const std::string& s) {
    if (!s.empty()) items.push_back({field, Bytes(s.begin(), s.end())}), items.back().bytes.push_back(0);
  }
  // Call it once per buffer, after all fixed records: it appends at the current end, and a second
  // call would append everything again.
  void Place(Bytes& b) {
    for (Item& it : items) {
      while (b.size() % 4) b.push_back(0);
      // Offsets count from the field itself, not from the buffer's start: a field at 60 whose blob
      // lands at 100 stores 40. Moving a field afterwards would break its offset.
      SetU(b, it.field, uint32_t(int32_t(b.size()) - int32_t(it.field)));
      b.insert(b.end(), it.bytes.begin(), it.bytes.end());
    }
  }
};

}  // namespace

// Entry 1 receives the tables and entry 2 the raw geometry. Each loop below writes one table for
// all items of a kind, so the order of the loops is the file layout, and the counts in the first
// nine words give the table lengths. Meshes, nodes, emitters and effects are each spread over
// several tables, which must list them in the same order.
ModelDescriptionFiles WriteModelDescription(const ModelDescriptionDesc& d) {
  ModelDescriptionFiles out;
  Bytes& b = out.entry1;
  const uint32_t words[9] = {0x10000,
                             d.word4,
                             d.emitterLayout,
                             uint32_t(d.meshes.size()),
                             uint32_t(d.palette.size()),
                             uint32_t(d.nodes.size()),
                             uint32_t(d.emitters.size()),
                             uint32_t(d.links.size()),
                             uint32_t(d.effects.size())};
  for (uint32_t w : words) PutU(b, w);
  Fixups fix;
  for (const ModelMeshDesc& m : d.meshes) {
    for (float f : m.centre) PutF(b, f);
    PutF(b, m.radius);
    for (uint32_t c : m.counts) PutU(b, c);
  }
  for (const ModelMeshDesc& m : d.meshes) {
    PutU(b, uint32_t(m.orderGroup));
    for (float f : m.sortCentre) PutF(b, f);
  }
  for (const ModelMeshDesc& m : d.meshes) {
    const size_t r = b.size();
    uint32_t geo = 0;
    // Geometry blobs start on 16-byte boundaries in the other buffer, and geo is a plain offset
    // from its start, unlike the field-relative offsets of the fixups.
    if (!m.geometry.empty()) {
      while (out.entry2.size() % 16) out.entry2.push_back(0);
      geo = uint32_t(out.entry2.size());
      out.entry2.insert(out.entry2.end(), m.geometry.begin(), m.geometry.end());
    }
    for (uint32_t w : {m.flags, m.morphKeyA, m.morphKeyB, m.boneId, m.materialId, geo, 0u, 0u, m.value32,
                       m.vertexFormat, m.vertexCount, m.value44, m.passWord, 0u, 0u})
      PutU(b, w);
    // The positions match the zero words in the list above: words 6 and 7 at bytes 24 and 28,
    // words 13 and 14 at 52 and 56. Inserting a word there means moving these too.
    fix.Add(r + 24, m.subsets);
    fix.Add(r + 28, m.source);
    fix.AddName(r + 52, m.name);
    fix.AddName(r + 56, m.name2);
  }
  for (uint32_t id : d.palette) PutU(b, id);
  for (const ModelNodeDesc& n : d.nodes) {
    const size_t r = b.size();
    PutU(b, n.key);
    PutU(b, n.boneId);
    PutU(b, 0);
    fix.AddName(r + 8, n.name);
  }
  for (const ModelEmitterDesc& e : d.emitters) {
    // The size covers the four words and the body, so a 20-byte body gives 36. A set sizeField
    // changes the stored number only.
    const uint32_t size = 16 + uint32_t(e.body.size());
    PutU(b, e.word0);
    PutU(b, e.sizeField ? e.sizeField : size);
    PutU(b, e.boneId);
    PutU(b, e.materialId);
    b.insert(b.end(), e.body.begin(), e.body.end());
  }
  for (const ModelLinkDesc& l : d.links) {
    const size_t r = b.size();
    for (uint32_t w : {l.points, 0u, l.flags, l.boneId, l.materialId, 0u, 0u}) PutU(b, w);
    fix.Add(r + 24, l.data);
  }
  for (const ModelEffectDesc& x : d.effects) {
    PutU(b, x.boneId);
    PutU(b, 0);
  }
  // The nodes' second table: four-part records of colour and range are kept apart from the keys
  // and names written earlier.
  for (const ModelNodeDesc& n : d.nodes) {
    for (float f : n.color) PutF(b, f);
    PutF(b, n.range);
  }
  for (const ModelEmitterDesc& e : d.emitters)
    for (float f : e.defaults) PutF(b, f);
  for (const ModelEffectDesc& x : d.effects)
    for (float f : x.defaults) PutF(b, f);
  // The float tables above must be complete by now, or the blobs would land between them.
  fix.Place(b);
  // Only the nine header words are turned round; everything after them stays little-endian. The
  // first word's bytes 00 00 01 00 become 00 01 00 00.
  if (d.bigEndianHeader) {
    for (size_t i = 0; i < 36; i += 4) std::swap(b[i], b[i + 3]), std::swap(b[i + 1], b[i + 2]);
  }
  return out;
}

Bytes WriteMorphSource(const std::vector<std::vector<DeformVertex>>& batches) {
  Bytes b;
  for (size_t i = 0; i < batches.size(); ++i) {
    for (const DeformVertex& v : batches[i]) {
      for (float f : v.position) PutF(b, f);
      for (float f : v.normal) PutF(b, f);
    }
    // Each batch is followed by the size of the next one, and the last by 0. Batches of 3 and 2
    // vertices give three vertices, 2, two vertices, 0. The first batch's size is not in the
    // stream, so the caller has to record it elsewhere.
    PutU(b, i + 1 < batches.size() ? uint32_t(batches[i + 1].size()) : 0);
  }
  return b;
}

// Takes the same bytes per batch as the interleaved form, but puts all positions of a batch before
// all its normals.
Bytes WritePlanarMorphSource(const std::vector<std::vector<DeformVertex>>& batches) {
  Bytes b;
  for (size_t i = 0; i < batches.size(); ++i) {
    for (const DeformVertex& v : batches[i])
      for (float f : v.position) PutF(b, f);
    for (const DeformVertex& v : batches[i])
      for (float f : v.normal) PutF(b, f);
    PutU(b, i + 1 < batches.size() ? uint32_t(batches[i + 1].size()) : 0);
  }
  return b;
}

// The count pairs of all subsets come first, then all indices in one run. A single subset of 3
// indices takes 4 + 4 + 6 bytes and is padded from 14 to 16.
Bytes WriteMeshSubsets(const std::vector<MeshSubsetDesc>& subsets) {
  Bytes b;
  PutU(b, uint32_t(subsets.size()));
  for (const MeshSubsetDesc& s : subsets) {
    b.push_back(uint8_t(s.vertexCount)), b.push_back(uint8_t(s.vertexCount >> 8));
    const uint16_t n = uint16_t(s.indices.size());
    b.push_back(uint8_t(n)), b.push_back(uint8_t(n >> 8));
  }
  for (const MeshSubsetDesc& s : subsets)
    for (uint16_t i : s.indices) b.push_back(uint8_t(i)), b.push_back(uint8_t(i >> 8));
  while (b.size() % 4) b.push_back(0);
  return b;
}

Bytes WriteMorphDeltas(const std::vector<std::vector<DeformVertex>>& batches) {
  Bytes b;
  for (const auto& batch : batches) {
    for (const DeformVertex& v : batch)
      for (float f : v.position) PutF(b, f);
    for (const DeformVertex& v : batch)
      for (float f : v.normal) PutF(b, f);
    // The zero word stands where the planar source stores the next batch's size, so deltas and
    // source have equal offsets for equal batches.
    PutU(b, 0);
  }
  return b;
}

// Each batch is split by bone count: list k holds vertices with k + 1 bones, 28 + 4k bytes each.
// Only k weights are stored, one fewer than the bones.
Bytes WriteSkinSource(const std::vector<std::array<std::vector<SkinVertexDesc>, 4>>& batches) {
  Bytes b;
  for (size_t i = 0; i < batches.size(); ++i) {
    for (int k = 0; k < 4; ++k) {
      for (const SkinVertexDesc& v : batches[i][size_t(k)]) {
        const size_t r = b.size();
        for (float f : v.position) PutF(b, f);
        for (float f : v.normal) PutF(b, f);
        // Grows the record to its full length with zeros, so the bone bytes and weights can be set
        // by position and unused bone bytes read 0.
        b.resize(r + 28 + 4 * size_t(k), 0);
        // Bone bytes: A at +27, B at +26, C at +25, D at +24; the 2-bone
        // kind keeps A at +26 and B at +27 with B's weight.
        if (k == 0) {
          b[r + 27] = v.bones[0];
        } else if (k == 1) {
          b[r + 26] = v.bones[0];
          b[r + 27] = v.bones[1];
          std::memcpy(&b[r + 28], &v.weights[0], 4);
        } else {
          for (int j = 0; j <= k; ++j) b[r + 27 - size_t(j)] = v.bones[j];
          for (int j = 0; j < k; ++j) std::memcpy(&b[r + 28 + 4 * size_t(j)], &v.weights[j], 4);
        }
      }
    }
    // Four counts follow each batch, one per bone kind, describing the next batch; after the last
    // all four are 0.
    for (int k = 0; k < 4; ++k) PutU(b, i + 1 < batches.size() ? uint32_t(batches[i + 1][size_t(k)].size()) : 0);
  }
  return b;
}

Bytes WriteMaterialAnimSet(const std::vector<MaterialDesc>& materials) {
  Bytes b;
  uint32_t layers = 0;
  // The total is needed in the header, before any layer is written.
  for (const MaterialDesc& m : materials) layers += uint32_t(m.layers.size());
  for (uint32_t w : {0u, 0u, 0u, uint32_t(materials.size()), layers}) PutU(b, w);
  Fixups fix;
  for (const MaterialDesc& m : materials) {
    // A record takes 32 bytes plus 8 per layer, so its own layer count is needed to find the next
    // one. The name and float tables below vary in length the same way.
    PutU(b, uint32_t(m.layers.size()));
    PutU(b, m.id);
    PutU(b, m.flags);
    PutF(b, m.c19);
    PutU(b, 0);
    PutF(b, m.envIntensity);
    PutU(b, m.paramA);
    PutU(b, m.paramB);
    for (const MaterialLayerDesc& l : m.layers) {
      PutU(b, l.mode);
      PutU(b, l.patternFrames);
    }
  }
  for (const MaterialDesc& m : materials) {
    const size_t r = b.size();
    PutU(b, m.passWord);
    for (int i = 0; i < 3; ++i) PutU(b, 0);
    fix.AddName(r + 4, m.name);
    fix.AddName(r + 8, m.name2);
    fix.AddName(r + 12, m.envTexture);
    for (const MaterialLayerDesc& l : m.layers) {
      // The field's position is taken before its placeholder is written, so b.size() is exactly
      // where the zero word will go.
      fix.AddName(b.size(), l.texture);
      PutU(b, 0);
      PutU(b, l.addressFlags);
    }
  }
  for (const MaterialDesc& m : materials) {
    for (float f : m.color) PutF(b, f);
    PutF(b, m.alpha);
    for (const MaterialLayerDesc& l : m.layers)
      for (float f : {l.scale[0], l.scale[1], l.rotation, l.offset[0], l.offset[1], l.frame}) PutF(b, f);
  }
  fix.Place(b);
  return b;
}

// The default weights form a table of their own behind the 28-byte records, in the same order.
// Name and deltas are reached through the words at 20 and 24.
Bytes WriteMorphTargetSet(const std::vector<MorphTargetDesc>& targets) {
  Bytes b;
  for (uint32_t w : {0u, 0u, 0u, uint32_t(targets.size())}) PutU(b, w);
  Fixups fix;
  for (const MorphTargetDesc& t : targets) {
    const size_t r = b.size();
    for (uint32_t w : {t.key, t.meshKeyB, t.meshKeyA, uint32_t(t.next), 0u, 0u, 0u}) PutU(b, w);
    fix.AddName(r + 20, t.name);
    fix.Add(r + 24, t.deltas);
  }
  for (const MorphTargetDesc& t : targets) PutF(b, t.defaultWeight);
  fix.Place(b);
  return b;
}

Bytes WriteTrackSet4(const std::vector<TrackSet4RecordDesc>& records) {
  Bytes b(80, 0);
  SetU(b, 12, uint32_t(records.size()));
  Fixups fix;
  for (const TrackSet4RecordDesc& r : records) {
    const size_t at = b.size();
    PutU(b, 0);
    // Equals the record's length: seven words, with the flag byte and its three zero bytes
    // counting as one. The last, at 24, points to the data.
    PutU(b, 28);
    b.push_back(r.flags);
    b.insert(b.end(), 3, 0);
    PutU(b, r.elements);
    PutU(b, 0);
    PutU(b, r.boneId);
    PutU(b, 0);
    fix.Add(at + 24, r.data);
  }
  fix.Place(b);
  return b;
}

// An empty entry keeps its number but is marked as having no data. Entries 8 and 9, when filled,
// go to the second block, which is returned as a separate file.
ModelPackFiles WriteModelPack(const std::array<Bytes, 10>& entries) {
  std::vector<Fps4Entry> list;
  for (size_t i = 0; i < entries.size(); ++i) {
    Fps4Entry e;
    e.name = "E" + std::to_string(i);
    e.data = entries[i];
    e.noData = entries[i].empty();
    e.secondBlock = i >= 8 && !e.noData;
    list.push_back(std::move(e));
  }
  Fps4Options o;
  o.fieldMask = 0x008F;
  Fps4Pack pack = WriteFps4(std::move(list), o);
  return ModelPackFiles{std::move(pack.pack), std::move(pack.secondBlock)};
}

// Points are 24 bytes long with mixed byte order: the floats are big-endian, the colour
// little-endian. The last four bytes stay zero.
Bytes WriteTrailPoints(const std::vector<TrailPointDesc>& points) {
  Bytes b(24 * points.size(), 0);
  for (size_t i = 0; i < points.size(); ++i) {
    uint8_t* p = &b[24 * i];
    const TrailPointDesc& t = points[i];
    base::StoreF32BE(p, t.x);
    base::StoreF32BE(p + 4, t.y);
    base::StoreF32BE(p + 8, t.z);
    base::StoreU32LE(p + 12, t.argb);
    base::StoreF32BE(p + 16, t.u);
  }
  return b;
}

ModelLinkDesc TrailNode(uint32_t key, uint32_t boneId, uint32_t materialId, const std::vector<TrailPointDesc>& points) {
  ModelLinkDesc l;
  l.points = uint32_t(points.size());
  // The key travels in the link's flags word, and the count must match the data, so both come from
  // the same list. Without points the data is empty and its offset stays 0.
  l.flags = key;
  l.boneId = boneId;
  l.materialId = materialId;
  l.data = WriteTrailPoints(points);
  return l;
}

}  // namespace tools
