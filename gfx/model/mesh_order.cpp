// The per-frame decisions for the meshes of a model description: draw
// orders, hidden bits, pass masks and the visibility test.
#include <algorithm>
#include <cmath>

#include "gfx/model/model_description.h"
#include "gfx/model/skeleton.h"

namespace gfx::model {

MeshPassBits DerivePassBits(uint32_t b, uint32_t a) {
  MeshPassBits r;
  r.passBit = 1u << (((b & 0xF000) ? b : a) >> 12 & 15);
  r.layerBit = 1u << ((((((b & 0x70000000) ? b : a) >> 28) & 7) - 1) & 31);
  r.passMask = ~(b >> 16) & (a | (b & 0xFFF)) & 0x0FFF0FFF;
  return r;
}

float CullRadiusFactor(int bone) {
  switch (bone) {
    case 20:
    case 55: return 0.0f;
    case 53: return 5.0f;
    case 62:
    case 63: return 3.0f;
    case 105: return 2.5f;
    case 248: return 7.0f;
    default: return 1.5f;
  }
}

bool SphereInFrustum(const Matrix4& m, const Vec3& p, float r, float nearZ, float farZ) {
  float col[4][4];
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) col[j][i] = m.m[i][j];
  float planes[6][4];
  for (int i = 0; i < 4; ++i) {
    planes[0][i] = col[3][i] + col[0][i];
    planes[1][i] = col[3][i] - col[0][i];
    planes[2][i] = col[3][i] - col[1][i];
    planes[3][i] = col[3][i] + col[1][i];
    planes[4][i] = col[2][i] - nearZ * col[3][i];
    planes[5][i] = farZ * col[3][i] - col[2][i];
  }
  for (const float* pl : planes) {
    const float s = pl[0] * p.x + pl[1] * p.y + pl[2] * p.z + pl[3];
    const float n2 = pl[0] * pl[0] + pl[1] * pl[1] + pl[2] * pl[2];
    if (s < 0.0f && s * s > n2 * r * r) return false;
  }
  return true;
}

}  // namespace gfx::model

namespace {
Vec3 Centre16(const uint8_t* p) { return {base::LoadF32LE(p), base::LoadF32LE(p + 4), base::LoadF32LE(p + 8)}; }
}  // namespace

void ModelDescription::SortByDepth(const Matrix4& wv) {
  struct Key {
    float key;
    int32_t group, index;
  };
  std::vector<Key> keys(meshes_.size());
  for (size_t i = 0; i < meshes_.size(); ++i) {
    const ModelMeshRuntime& m = meshes_[i];
    Vec3 p;
    if ((m.flags & MeshFlag::kSkinned) || m.bone < 0 || !skeleton_) {
      p = Centre16(m.tableEntry + 4);
    } else {
      skeleton_->GetBonePositionPrev(&p, m.bone);
    }
    keys[i] = {p.x * wv.m[0][2] + p.y * wv.m[1][2] + p.z * wv.m[2][2] + wv.m[3][2],
               int32_t(base::LoadU32LE(m.tableEntry)), int32_t(i)};
  }
  std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
    if (a.group != b.group) return a.group < b.group;
    return a.key > b.key;
  });
  for (size_t i = 0; i < keys.size(); ++i) order0_[i] = keys[i].index;
}

void ModelDescription::SortByKey() {
  std::stable_sort(order1_.begin(), order1_.end(),
                   [this](int32_t a, int32_t b) { return meshes_[size_t(a)].sortKey > meshes_[size_t(b)].sortKey; });
}

void ModelDescription::UpdateHiddenBits() {
  for (ModelMeshRuntime& m : meshes_) {
    if (m.bone >= 0 && skeleton_ && skeleton_->IsBoneHiddenPrev(m.bone)) {
      m.flags |= MeshFlag::kHiddenByBone;
    } else {
      m.flags &= ~MeshFlag::kHiddenByBone;
    }
  }
}

void ModelDescription::UpdatePassMasks(uint32_t a) {
  if (!open_ || (haveModeWord_ && a == lastModeWord_)) return;
  for (ModelMeshRuntime& m : meshes_) {
    const gfx::model::MeshPassBits bits = gfx::model::DerivePassBits(m.passWord, a);
    m.passBit = bits.passBit;
    m.layerBit = bits.layerBit;
    m.passMask = bits.passMask;
  }
  lastModeWord_ = a;
  haveModeWord_ = true;
}

bool ModelDescription::IsVisible(int mesh, const Matrix4& wvp, bool force) const {
  if (mesh < 0 || size_t(mesh) >= meshes_.size()) return false;
  const ModelMeshRuntime& m = meshes_[size_t(mesh)];
  const bool deformed = (m.flags & (MeshFlag::kSkinned | MeshFlag::kMorphed)) != 0;
  if (deformed && !force) return true;
  const float radius = base::LoadF32LE(m.header + 12);
  if (radius == 0.0f) return true;
  const Vec3 centre = Centre16(m.header);
  Vec3 p = centre;
  float r = radius;
  if (deformed) {
    const int bone = m.bone >= 0 ? m.bone : (palette_.empty() ? -1 : palette_[0]);
    if ((m.flags & MeshFlag::kSkinned) && skeleton_ && bone >= 0) skeleton_->GetBonePositionPrev(&p, bone);
    Vec3 d;
    Vec3Sub(&d, &p, &centre);
    r = radius + Vec3Length(&d);
    const float factor = gfx::model::CullRadiusFactor(bone);
    if (factor == 0.0f) return true;
    r *= factor;
  }
  return gfx::model::SphereInFrustum(wvp, p, r, 0.0f, 1.0f);
}
