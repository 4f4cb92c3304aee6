// The render model manager's model hooks over model descriptions.
#include "gfx/render/model_draw_hooks.h"

#include <cstring>

#include "gfx/device/texture/texture_dictionary.h"
#include "gfx/model/material_anim_set.h"
#include "gfx/model/model_description.h"
#include "gfx/model/skeleton.h"
#include "gfx/render/frame/model_manager.h"

namespace gfx::render {
namespace {

ModelDescription* Model(void* model) { return static_cast<ModelDescription*>(model); }

// The manager's per-mesh hook and its draw information for the walk of one
// instance (draw thread only).
struct MeshHookContext {
  bool (*hook)(uint32_t meshFlags, void* info) = nullptr;
  void* info = nullptr;
};
thread_local MeshHookContext gContext;

bool AskManagerHook(ModelDescription*, int, uint32_t, uint32_t, uint32_t passMask, uint32_t, const MeshFilter&) {
  return !gContext.hook || gContext.hook(passMask, gContext.info);
}

void MeshBits(void* model, uint32_t* group, uint32_t* required, uint32_t* excluded, uint32_t* pass) {
  ModelDescription* m = Model(model);
  uint32_t g = 0, r = 0, x = 0xFFFFFFFFu, p = 0;
  for (int i = 0; i < m->MeshCount(); ++i) {
    const ModelMeshRuntime& mesh = m->Mesh(i);
    g |= mesh.passBit;
    r |= mesh.passMask;
    x &= mesh.passMask;
    p |= mesh.modeBit;
  }
  *group = g;
  *required = r;
  *excluded = x;
  *pass = p;
}

// The filter of a draw: the instance's render key as the mode word, the
// request's group mask as the pass bits and its draw value as the layer
// bits, its required and excluded pass-mask bits.
MeshFilter FilterOf(const void* info) {
  const auto* d = static_cast<const KW::CRenderModelManager::DrawInfo*>(info);
  MeshFilter filter;
  if (d) {
    filter.modeWord = d->renderKey;
    filter.passBits = d->groupMask;
    filter.layerBits = d->drawValue;
    filter.required = d->required;
    filter.forbidden = d->excluded;
  }
  return filter;
}

void DrawMeshes(void* model, uint32_t mask, bool (*hook)(uint32_t, void*), void* info, int32_t mode) {
  const MeshFilter filter = FilterOf(info);
  const MeshHookContext saved = gContext;
  gContext = {hook, info};
  Model(model)->DrawMeshes(mask, &AskManagerHook, filter, mode == 1 || mode == 2 ? int(mode) : 0);
  gContext = saved;
}

// Every mesh the filter takes: FindMesh asked to go on after each one.
struct MeshWalk {
  void (*fn)(int32_t mesh, void* context);
  void* context;
};
thread_local MeshWalk gWalk;

bool VisitMesh(ModelDescription*, int mesh, uint32_t, uint32_t, uint32_t, uint32_t, const MeshFilter&) {
  gWalk.fn(mesh, gWalk.context);
  return false;
}

void ForEachMesh(void* model, uint32_t mask, const void* info, void (*fn)(int32_t, void*), void* context) {
  const MeshWalk saved = gWalk;
  gWalk = {fn, context};
  Model(model)->FindMesh(mask, true, &VisitMesh, FilterOf(info));
  gWalk = saved;
}

// A mesh's node is the skeleton bone it hangs on; nodes are the bones.
int32_t FindNode(void* model, const char* name) {
  const Skeleton* s = Model(model)->skeleton();
  if (!s) return -1;
  for (int i = 0; i < s->BoneCount(); ++i) {
    const char* bone = s->GetBoneName(i);
    if (bone && std::strcmp(bone, name) == 0) return i;
  }
  return -1;
}

bool NodeMatrix(void* model, int32_t node, Matrix4* out) {
  const Skeleton* s = Model(model)->skeleton();
  if (!s || node < 0 || node >= s->BoneCount()) return false;
  s->GetBoneMatrixPrev(out, node);
  return true;
}

KW::CTextureBase* MeshTexture(void* model, int32_t mesh) {
  const ModelDescription* m = Model(model);
  const MaterialAnimSet* materials = m->materials();
  if (!materials || mesh < 0 || mesh >= m->MeshCount()) return nullptr;
  const KW::UTIL::TexDicEntry* entry = materials->GetTrackKeyB(m->GetMeshMaterialIndex(mesh), 0);
  return entry ? TexDicEntryGetTexture(entry) : nullptr;
}

}  // namespace

void InstallModelDescriptionDrawHooks() {
  ModelDrawHooks h;
  h.materialFrame = [](void*) { return int32_t{0}; };
  h.meshBits = &MeshBits;
  h.updatePassMasks = [](void* model, uint32_t key) { Model(model)->UpdatePassMasks(key); };
  h.drawMeshes = &DrawMeshes;
  h.updateVisibility = [](void* model) { Model(model)->UpdateVisibility(); };
  h.prepare = [](void* model) { Model(model)->PrepareDeformed(); };
  // The model's light nodes: at their bones in model space, with the
  // colour and range their channels hold and their key as the light flags.
  h.lightCount = [](void* model) { return uint32_t(Model(model)->NodeCount()); };
  h.light = [](void* model, uint32_t i, ModelLight* out) {
    const ModelDescription* m = Model(model);
    const int n = int(i);
    Vec3 p{0, 0, 0};
    m->GetNodeBonePosition(&p, n);
    *out = ModelLight{{p.x, p.y, p.z}, {0, 0, 0}, m->GetNodeRange(n), m->GetLightNodeKey(n)};
    m->GetNodeLightColor(&out->color[0], &out->color[1], &out->color[2], n);
  };
  h.findMesh = [](void* model, uint32_t mask, const void* info) -> int32_t {
    return Model(model)->FindMesh(mask, true, nullptr, FilterOf(info));
  };
  h.forEachMesh = &ForEachMesh;
  h.meshNode = [](void* model, int32_t mesh) { return Model(model)->GetMeshBoneIndex(mesh); };
  h.findNode = &FindNode;
  h.nodeMatrix = &NodeMatrix;
  h.meshTexture = &MeshTexture;
  h.nodeKeyValues = [](void* model, int32_t node, uint32_t* entry, uint32_t* track) {
    const ModelDescription* m = Model(model);
    const MaterialAnimSet* materials = m->materials();
    *entry = m->GetEntryValue(node);
    *track = materials ? materials->GetTexturePassWord(m->GetLinkB(node)) : 0u;
  };
  SetModelDrawHooks(h);
}

}  // namespace gfx::render
