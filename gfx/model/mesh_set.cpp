// Drawing the meshes of a model description for a render pass: selection
// by draw mode, pass bits and filter, the per-mesh world matrix, material,
// depth and cull states, and the draw-pass callbacks.
#include <cmath>
#include <cstring>

#include "gfx/device/front/device.h"
#include "gfx/device/queue/frame_triple_buffer.h"
#include "gfx/device/front/gfx_helpers.h"
#include "gfx/device/front/render_state.h"
#include "gfx/device/shader/shader_pack.h"
#include "gfx/model/material_anim_set.h"
#include "gfx/model/model_description.h"
#include "gfx/model/model_draw_state.h"
#include "gfx/model/morph_target_set.h"
#include "gfx/model/skeleton.h"
#include "gfx/render/mesh/model_switches.h"

namespace gfx::model {

void RotationOnly(Matrix4* out, const Matrix4& m) {
  for (int r = 0; r < 3; ++r) {
    const float len = std::sqrt(m.m[r][0] * m.m[r][0] + m.m[r][1] * m.m[r][1] + m.m[r][2] * m.m[r][2]);
    const float k = len > 0.0f ? 1.0f / len : 0.0f;
    for (int c = 0; c < 3; ++c) out->m[r][c] = m.m[r][c] * k;
    out->m[r][3] = 0.0f;
  }
  out->m[3][0] = out->m[3][1] = out->m[3][2] = 0.0f;
  out->m[3][3] = 1.0f;
}

Vec3 AxisLengths(const Matrix4& m) {
  float l[3];
  for (int r = 0; r < 3; ++r) l[r] = std::sqrt(m.m[r][0] * m.m[r][0] + m.m[r][1] * m.m[r][1] + m.m[r][2] * m.m[r][2]);
  return {l[0], l[1], l[2]};
}

}  // namespace gfx::model

namespace {
bool AcceptAll(ModelDescription*, int, uint32_t, uint32_t, uint32_t, uint32_t, const MeshFilter&) { return true; }
}  // namespace

void ModelDescription::BindMaterials(MaterialAnimSet* set) {
  if (!open_) return;
  materials_ = set;
  for (ModelMeshRuntime& m : meshes_) {
    m.material = set ? set->FindMaterial(base::LoadU32LE(m.record + 16)) : -1;
    if (m.material < 0) {
      m.flags |= MeshFlag::kNoGeometry;  // no material: never drawn
      m.modeBit = 0;
      m.sortKey = 0xFFFFFFFFu;
      continue;
    }
    m.modeBit = 1u << (set->GetTrackFlags(m.material) & 0x1F);
    const uint32_t own = base::LoadU32LE(m.record + 48);
    const uint32_t word = set->GetTexturePassWord(m.material);
    m.passWord = ((own & 0x70000000) ? own & 0x70000000 : word & 0x70000000) |
                 ((own & 0xF000) ? own & 0xF000 : word & 0xF000) | ((own | word) & 0x0FFF0FFF);
    m.sortKey = uint32_t(m.material);
  }
  for (Emitter& e : emitters_) e.material = set ? set->FindMaterial(base::LoadU32LE(e.record + 12)) : -1;
  for (Link& l : links_) l.material = set ? set->FindMaterial(base::LoadU32LE(l.record + 16)) : -1;
  haveModeWord_ = false;
  SortByKey();
}

void ModelDescription::BindTrackSet(TrackSet3* set, int slot) {
  if (!open_ || slot < 0 || slot > 3) return;
  trackSets_[slot] = set;
  for (ModelMeshRuntime& m : meshes_)
    m.morphSlots[slot] = set ? set->FindMeshTarget(base::LoadU32LE(m.record + 4), base::LoadU32LE(m.record + 8)) : -1;
}

uint32_t* ModelDescription::VisibilityWord() const {
  if (frame_) return reinterpret_cast<uint32_t*>(frame_->work + workOffset_);
  return ownOutputs_.empty() ? nullptr : reinterpret_cast<uint32_t*>(const_cast<float*>(ownOutputs_.data()));
}

void ModelDescription::SetVisibilityTestMode(uint32_t mode) {
  if (uint32_t* w = VisibilityWord()) *w = mode;
}

uint32_t ModelDescription::VisibilityTestMode() const {
  if (frame_ && frame_->draw) return *reinterpret_cast<const uint32_t*>(frame_->draw + workOffset_);
  const uint32_t* w = VisibilityWord();
  return w ? *w : 0;
}

void ModelDescription::Draw(int pass) {
  UpdateHiddenBits();
  DrawMeshes(ModelPassModeMask(pass), AcceptAll, MeshFilter{}, 0);
}

void ModelDescription::DrawSorted(int pass) {
  SortByDepth(*GfxGetWorldViewMatrix());
  Draw(pass);
}

void ModelDescription::UpdateVisibility() {
  SortByDepth(*GfxGetWorldViewMatrix());
  UpdateHiddenBits();
}

namespace {

bool Selected(const ModelMeshRuntime& m, uint32_t modeMask, const MeshFilter& f) {
  return (m.passBit & f.passBits) && (m.modeBit & modeMask) && (m.layerBit & f.layerBits) &&
         (m.passMask & f.required) == f.required && (m.passMask & f.forbidden) == 0;
}

}  // namespace

int ModelDescription::FindMesh(uint32_t modeMask, bool skipHidden, MeshDrawCallback callback,
                               const MeshFilter& filter) {
  UpdatePassMasks(filter.modeWord);
  for (size_t i = 0; i < meshes_.size(); ++i) {
    const ModelMeshRuntime& m = meshes_[i];
    if (!Selected(m, modeMask, filter)) continue;
    if (skipHidden && (m.flags & (MeshFlag::kNoGeometry | MeshFlag::kHiddenByBone))) continue;
    if (callback && !callback(this, int(i), m.passBit, m.layerBit, m.passMask, m.modeBit, filter)) continue;
    return int(i);
  }
  return -1;
}

void ModelDescription::DrawMeshes(uint32_t modeMask, MeshDrawCallback callback, const MeshFilter& filter, int order) {
  if (meshes_.empty()) return;
  RenderStateCache& cache = GfxGetRenderStateCache();
  const uint32_t cull = cache.cullMode, zwrite = cache.zWriteEnable, zfunc = cache.zFunc,
                 writes = cache.colorWriteEnable;
  float color[4];
  std::memcpy(color, GetShaderState().materialColour, sizeof color);
  const uint32_t present = GfxGetPresentCount();
  if (present != pendingPresent_) {
    // The entries and the lists they went to belong to the frame drawn last.
    pendingPresent_ = present;
    for (PendingEntryHolder& h : pending_) {
      h.pending = nullptr;
      h.count = 0;
    }
  }
  UpdatePassMasks(filter.modeWord);

  const ModelRenderSwitches& sw = GetModelRenderSwitches();
  const uint32_t word = VisibilityTestMode();
  const bool testOn = sw.visibilityTest && word != 0;
  const bool param = testOn && (word == 2 || sw.visibilitySetting);
  if (!param) rearm_ = true;

  Matrix4 world = *GfxGetWorldMatrix();
  Matrix4 worldInv = *GfxGetWorldInverseMatrix();
  Matrix4 meshWorld, meshInv;
  int lastMaterial = -1;
  bool first = true;
  const size_t n = meshes_.size();
  for (size_t step = 0; step < n; ++step) {
    const int i = order == 2 ? order1_[step] : order == 1 ? order0_[n - 1 - step] : order0_[step];
    ModelMeshRuntime& m = meshes_[size_t(i)];
    if (!Selected(m, modeMask, filter)) continue;
    if (m.flags & (MeshFlag::kNoGeometry | MeshFlag::kHiddenByBone)) continue;
    if (callback && !callback(this, i, m.passBit, m.layerBit, m.passMask, m.modeBit, filter)) continue;

    if (!(m.flags & MeshFlag::kSkinned)) {
      Matrix4 bone, boneInv;
      MtxIdentity(&bone);
      if (skeleton_ && m.bone >= 0) skeleton_->GetBoneMatrixPrev(&bone, m.bone);
      Matrix4 board;
      if (BillboardMatrix(&board, bone, (m.flags >> 24) & 0xF)) {
        MtxMultiply(&meshWorld, &board, &world);
        MtxInverse(&meshInv, &meshWorld);
      } else {
        MtxMultiply(&meshWorld, &bone, &world);
        MtxInverse(&boneInv, &bone);
        MtxMultiply(&meshInv, &worldInv, &boneInv);
      }
      GfxBindWorldMatrix(&meshWorld, &meshInv);
    }
    if (!sw.skipVisibility) {
      if (!param) {
        rearm_ = true;
      } else if (!IsVisible(i, *GfxGetWorldViewProjMatrix(), word == 2)) {
        GfxResetWorldMatrix();
        continue;
      } else {
        rearm_ = true;
      }
    }
    if (m.material != lastMaterial) {
      GfxSetMaterialColor(color[0], color[1], color[2], color[3]);
      if (materials_) materials_->Apply(m.material);
      lastMaterial = m.material;
    }
    GfxSetCullMode((m.flags & MeshFlag::kNoCull) ? 1 : cull);
    GfxSetZWriteEnable((m.flags & MeshFlag::kNoDepthWrite) ? 0 : zwrite);
    GfxSetZFunc((m.flags & MeshFlag::kDepthAlways) ? 8 : zfunc);
    const int passes = GetModelDrawPassCount();
    for (int e = 0; e < passes; ++e) {
      if (ModelDrawPassFn fn = GetModelDrawPass(e)) fn(this, i);
      if (e == 0) {
        m.mesh.BindVertexFormat();
        if (first) ApplyCameraShaderConstants();
        first = false;
      }
      ApplyShaderConstantsEx();
      m.mesh.Draw();
    }
    GfxResetWorldMatrix();
  }
  GfxResetStreams();
  GfxSetMaterialColor(color[0], color[1], color[2], color[3]);
  GfxSetCullMode(cull);
  GfxSetZWriteEnable(zwrite);
  GfxSetZFunc(zfunc);
  GfxSetColorWriteEnable(writes);
  for (PendingEntryHolder& h : pending_) FlushPendingEntry(&h);
}

void ModelDescription::ReleaseMeshes() {
  for (ModelMeshRuntime& m : meshes_) m.mesh.Release();
}

bool ModelDescription::IsMeshBusy() const {
  for (const ModelMeshRuntime& m : meshes_)
    if (m.mesh.IsUploaded()) return true;
  return false;
}

Vec3 ModelDescription::SkinnedCentre(int mesh, int bone) const {
  if (mesh < 0 || size_t(mesh) >= meshes_.size()) return {0, 0, 0};
  Vec3 c{base::LoadF32LE(meshes_[size_t(mesh)].header), base::LoadF32LE(meshes_[size_t(mesh)].header + 4),
         base::LoadF32LE(meshes_[size_t(mesh)].header + 8)};
  if (bone < 0 || !skeleton_) return c;
  Matrix4 bind, model, skin;
  skeleton_->GetBoneBindMatrix(&bind, bone, 1);
  skeleton_->GetBoneMatrixPrev(&model, bone);
  MtxMultiply(&skin, &bind, &model);
  Vec3 out;
  Vec3TransformCoord(&out, &c, &skin);
  return out;
}

bool ModelDescription::BillboardMatrix(Matrix4* out, const Matrix4& mesh, uint32_t mode) const {
  if (mode == 0) return false;
  // The camera frame in the mesh's parent space: rows of the inverse view
  // brought into model space by the inverse world.
  const Matrix4* viewInv = GfxGetViewInverseMatrix();
  const Matrix4* worldInv = GfxGetWorldInverseMatrix();
  Matrix4 cam;
  MtxMultiply(&cam, viewInv, worldInv);
  Vec3 forward{cam.m[2][0], cam.m[2][1], cam.m[2][2]};
  Vec3Normalize(&forward, &forward);
  if (mode == 5) {
    Vec3 up{0, 1, 0}, side, newUp;
    Vec3Cross(&side, &up, &forward);
    if (Vec3LengthSq(&side) == 0.0f) side = {1, 0, 0};
    Vec3Normalize(&side, &side);
    Vec3Cross(&newUp, &forward, &side);
    const Vec3 scale = gfx::model::AxisLengths(mesh);
    *out = Matrix4{{{side.x * scale.x, side.y * scale.x, side.z * scale.x, 0},
                    {newUp.x * scale.y, newUp.y * scale.y, newUp.z * scale.y, 0},
                    {forward.x * scale.z, forward.y * scale.z, forward.z * scale.z, 0},
                    {mesh.m[3][0], mesh.m[3][1], mesh.m[3][2], 1}}};
    return true;
  }
  if (mode < 1 || mode > 3) {
    *out = mesh;
    return true;
  }
  // Camera-facing rotation in the mesh's frame, restricted to one axis.
  Matrix4 rot, rotInv, local;
  gfx::model::RotationOnly(&rot, mesh);
  MtxTranspose(&rotInv, &rot);
  Vec3 f;
  Vec3TransformNormal(&f, &forward, &rotInv);
  const int axis = int(mode) - 1;
  float comp[3] = {f.x, f.y, f.z};
  comp[axis] = 0.0f;
  const float len = std::sqrt(comp[0] * comp[0] + comp[1] * comp[1] + comp[2] * comp[2]);
  MtxIdentity(&local);
  if (len > 0.0f) {
    const Vec3 facing{comp[0] / len, comp[1] / len, comp[2] / len};
    const Vec3 unit[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Vec3 rows[3];
    rows[axis] = unit[axis];
    if (axis == 0) {
      rows[2] = facing;
      Vec3Cross(&rows[1], &facing, &unit[0]);
    } else if (axis == 1) {
      rows[2] = facing;
      Vec3Cross(&rows[0], &unit[1], &facing);
    } else {
      rows[1] = facing;
      Vec3Cross(&rows[0], &facing, &unit[2]);
    }
    for (int r = 0; r < 3; ++r) {
      local.m[r][0] = rows[r].x;
      local.m[r][1] = rows[r].y;
      local.m[r][2] = rows[r].z;
    }
  }
  const Vec3 scale = gfx::model::AxisLengths(mesh);
  Matrix4 scaled = local;
  for (int c = 0; c < 3; ++c) {
    scaled.m[0][c] *= scale.x;
    scaled.m[1][c] *= scale.y;
    scaled.m[2][c] *= scale.z;
  }
  Matrix4 combined;
  MtxMultiply(&combined, &scaled, &rot);
  combined.m[3][0] = mesh.m[3][0];
  combined.m[3][1] = mesh.m[3][1];
  combined.m[3][2] = mesh.m[3][2];
  combined.m[3][3] = 1.0f;
  *out = combined;
  return true;
}
