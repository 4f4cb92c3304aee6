// Bone table and bone link set writers.
#include "tools/bone_table_writer.h"

#include <algorithm>

#include "base/bytes.h"

namespace tools {
namespace {

// Growing the buffer can move it, so code that appends keeps positions into it rather than
// pointers.
void PutF(Bytes& b, float v) {
  const size_t at = b.size();
  b.resize(at + 4);
  base::StoreF32LE(&b[at], v);
}
void PutU(Bytes& b, uint32_t v) {
  const size_t at = b.size();
  b.resize(at + 4);
  base::StoreU32LE(&b[at], v);
}

}  // namespace

// Writes the sections in a fixed order and fills in the offsets once their targets exist. Each
// offset counts from its own field, not from the start of the table. For the single bone of
// WriteRootBoneTable, the header takes 28 bytes, the id 4, the bone record 32 and the bind pose
// 48, so the matrices start at 112 and the field at 24 holds 88.
Bytes WriteBoneTable(const BoneTable& t) {
  Bytes b;
  const uint32_t C = uint32_t(t.bones.size());
  PutU(b, 0);
  PutU(b, 0);
  PutU(b, t.version);
  PutU(b, C);
  PutU(b, uint32_t(t.dynamics.size()));
  // The constraint and follow-default counts are 16-bit, low byte first, so each list must stay
  // below 65536 elements.
  b.push_back(uint8_t(t.constraints.size()));
  b.push_back(uint8_t(t.constraints.size() >> 8));
  b.push_back(uint8_t(t.followDefaults.size()));
  b.push_back(uint8_t(t.followDefaults.size() >> 8));
  const size_t bindField = b.size();
  PutU(b, 0);
  for (const BoneTableBone& bone : t.bones) PutU(b, bone.id);
  std::vector<size_t> nameFields;
  for (const BoneTableBone& bone : t.bones) {
    PutU(b, bone.flags);
    PutU(b, uint32_t(bone.parentId));
    PutU(b, uint32_t(bone.parentIndex));
    PutU(b, bone.dynamicsIndex);
    PutU(b, bone.constraintIndex);
    PutU(b, bone.markerKind);
    // Remembers where the two name offsets sit; they stay 0 unless the name loop at the end fills
    // them.
    nameFields.push_back(b.size());
    PutU(b, 0);
    PutU(b, 0);
  }
  for (const BoneTableDynamics& d : t.dynamics) {
    for (float v : {d.length, d.stiffness1, d.stiffness2, d.gravity, d.dampingXZ, d.dampingY, d.radius}) PutF(b, v);
    for (float v : d.limits) PutF(b, v);
    PutF(b, d.windResponse);
    for (float v : d.rest) PutF(b, v);
  }
  for (const BoneTableConstraint& c : t.constraints) {
    PutU(b, uint32_t(c.upper));
    PutU(b, uint32_t(c.lower));
    PutU(b, c.targetId);
    for (float v : c.offset) PutF(b, v);
    for (float v : c.scale) PutF(b, v);
  }
  // Bind poses form a section of their own, in the same order as the ids and bone records, so the
  // three must be changed together.
  for (const BoneTableBone& bone : t.bones) {
    for (float v : bone.scale) PutF(b, v);
    for (float v : bone.rotation) PutF(b, v);
    for (float v : bone.translation) PutF(b, v);
    PutF(b, bone.compensation);
    PutF(b, bone.hidden);
  }
  for (const BoneTableConstraint& c : t.constraints)
    for (float v : c.defaults) PutF(b, v);
  for (float v : t.followDefaults) PutF(b, v);
  // bind1 decides whether there are matrices at all: bind2 alone writes nothing, and an empty
  // bind2 repeats bind1.
  if (!t.bind1.empty()) {
    base::StoreU32LE(&b[bindField], uint32_t(b.size() - bindField));
    // Both arrays need one matrix per bone, so a shorter list repeats its last one: three bones
    // with one matrix get it three times.
    for (size_t i = 0; i < C; ++i)
      for (float v : t.bind1[std::min(i, t.bind1.size() - 1)]) PutF(b, v);
    const auto& second = t.bind2.empty() ? t.bind1 : t.bind2;
    for (size_t i = 0; i < C; ++i)
      for (float v : second[std::min(i, second.size() - 1)]) PutF(b, v);
  }
  for (size_t i = 0; i < C; ++i) {
    const std::string* names[2] = {&t.bones[i].name, &t.bones[i].nameB};
    for (int k = 0; k < 2; ++k) {
      if (names[k]->empty()) continue;
      // The second name's field lies 4 bytes after the first, and each offset is taken from its
      // own field.
      const size_t field = nameFields[i] + 4 * size_t(k);
      base::StoreU32LE(&b[field], uint32_t(b.size() - field));
      b.insert(b.end(), names[k]->begin(), names[k]->end());
      b.push_back(0);
    }
  }
  while (b.size() % 4) b.push_back(0);
  return b;
}

Bytes WriteRootBoneTable() {
  BoneTable bones;
  BoneTableBone root;
  root.id = 1;
  root.name = "root";
  bones.bones = {root};
  const std::array<float, 16> identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  bones.bind1 = {identity};
  bones.bind2 = {identity};
  return WriteBoneTable(bones);
}

// Writes all fixed 36-byte records before any triangles, so a record's place depends only on its
// index. Triangle data follows in link order.
Bytes WriteBoneLinkSet(const std::vector<BoneLink>& links) {
  Bytes b(16, 0);
  base::StoreU32LE(&b[12], uint32_t(links.size()));
  const size_t first = b.size();
  b.resize(first + 36 * links.size());
  for (size_t i = 0; i < links.size(); ++i) {
    const BoneLink& l = links[i];
    float lo[3], hi[3];
    std::copy(l.min, l.min + 3, lo);
    std::copy(l.max, l.max + 3, hi);
    // A link without triangles, or with autoBounds off, keeps the bounds the caller gave.
    if (l.autoBounds && !l.triangles.empty()) {
      // Starting from a real corner keeps the origin out of the box unless the triangles reach it.
      for (int k = 0; k < 3; ++k) lo[k] = hi[k] = l.triangles[0][size_t(k)];
      for (const auto& t : l.triangles)
        for (int v = 0; v < 3; ++v)
          for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], t[size_t(3 * v + k)]);
            hi[k] = std::max(hi[k], t[size_t(3 * v + k)]);
          }
    }
    const size_t at = first + 36 * i;
    base::StoreU32LE(&b[at], uint32_t(l.triangles.size()));
    for (int k = 0; k < 3; ++k) {
      base::StoreF32LE(&b[at + 4 + 4 * size_t(k)], lo[k]);
      base::StoreF32LE(&b[at + 16 + 4 * size_t(k)], hi[k]);
    }
    base::StoreU32LE(&b[at + 28], l.boneId);
    if (!l.triangles.empty()) {
      // The offset counts from this field. With two links the records end at 16 + 72 = 88, so the
      // first link's field at 48 holds 40. A link without triangles leaves it 0.
      base::StoreU32LE(&b[at + 32], uint32_t(b.size() - (at + 32)));
      for (const auto& t : l.triangles)
        for (float v : t) PutF(b, v);
    }
  }
  return b;
}

Bytes WriteSwingBoneTable(const BoneTableDynamics& dynamics) {
  BoneTable t;
  BoneTableBone root, tail;
  root.id = 1;
  tail.id = 2;
  // The parent is given by its place in the bone list, while the tail's default dynamicsIndex of 0
  // matches the one dynamics record.
  tail.parentIndex = 0;
  tail.flags = 0x4;
  t.bones = {root, tail};
  t.dynamics = {dynamics};
  return WriteBoneTable(t);
}

}  // namespace tools
