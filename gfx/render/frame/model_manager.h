// The render model manager: the one owner of every drawable model instance
// and light set. Game code creates an instance for a loaded model and sets
// its values on the work side; each instance and light set keeps them in a
// per-frame block of three copies, so the draw side draws the copy of the
// frame it draws. At the end of every update frame the manager builds the
// frame's draw list, sorted by draw-order value, and the member lists of
// the light sets. Handles: an instance is its record + 1, a light set its
// record + 2; 0 is no object, and every operation takes 0 as nothing.
// The per-frame data of all instances (and of all light sets) lie in one
// block, so the frame hand-over copies them in one piece.
//
// The model itself is opaque here: what the manager needs of it (its
// meshes' bits, drawing its meshes, visibility, preparation) goes through
// ModelDrawHooks, which the model drawing installs. Without hooks models
// have no meshes and draw nothing. The same hooks hand out the meshes'
// nodes and the nodes' matrices of the drawn frame, so the renderer can
// place what hangs on a node (the mirror, projection volumes, the water
// surface); without them no instance has nodes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/math.h"
#include "gfx/device/queue/frame_triple_buffer.h"

namespace KW {
class CTextureBase;
}

// A light of a model's data, in model space.
struct ModelLight {
  float position[3];
  float color[3];
  float range;
  uint32_t flags;
};

struct ModelDrawHooks {
  // Current material-animation frame value of the model.
  int32_t (*materialFrame)(void* model) = nullptr;
  // Union of the meshes' group bits and pass bits, union of their flag
  // words (required) and intersection of their flag words (excluded).
  void (*meshBits)(void* model, uint32_t* group, uint32_t* required, uint32_t* excluded, uint32_t* pass) = nullptr;
  // Derives the meshes' bits under the instance's render key (asked before
  // meshBits whenever the key or the material frame changed).
  void (*updatePassMasks)(void* model, uint32_t renderKey) = nullptr;
  // Draws the meshes matching `mask`; `hook` is asked per mesh with its flag
  // word and may refuse it.
  void (*drawMeshes)(void* model, uint32_t mask, bool (*hook)(uint32_t meshFlags, void* info), void* info,
                     int32_t mode) = nullptr;
  void (*updateVisibility)(void* model) = nullptr;
  void (*prepare)(void* model) = nullptr;
  void (*requestRepose)(void* model) = nullptr;
  // The lights the model's data carries: their count, and light i.
  uint32_t (*lightCount)(void* model) = nullptr;
  void (*light)(void* model, uint32_t i, ModelLight* out) = nullptr;
  // The first mesh, in table order, that a draw with `mask` and the draw
  // information `info` (a CRenderModelManager::DrawInfo) would take, hidden
  // meshes skipped; -1 for none.
  int32_t (*findMesh)(void* model, uint32_t mask, const void* info) = nullptr;
  // Every such mesh, in table order.
  void (*forEachMesh)(void* model, uint32_t mask, const void* info, void (*fn)(int32_t mesh, void* context),
                      void* context) = nullptr;
  // The node a mesh hangs on, -1 for none.
  int32_t (*meshNode)(void* model, int32_t mesh) = nullptr;
  // The node called `name`, -1 for none.
  int32_t (*findNode)(void* model, const char* name) = nullptr;
  // The node's model-space matrix of the frame being drawn (the pose the
  // last completed update handed over); false when the model has no such
  // node.
  bool (*nodeMatrix)(void* model, int32_t node, Matrix4* out) = nullptr;
  // The texture of a mesh's material track (its first key), null for none.
  KW::CTextureBase* (*meshTexture)(void* model, int32_t mesh) = nullptr;
  // The values a node's render key is made of: the node's entry value and
  // the key of its material's track (both 0 for a node the model lacks).
  void (*nodeKeyValues)(void* model, int32_t node, uint32_t* entryValue, uint32_t* trackKey) = nullptr;
};
void SetModelDrawHooks(const ModelDrawHooks& hooks);
const ModelDrawHooks& GetModelDrawHooks();

// Binds the lighting of a light set before one of its members is drawn
// (the scene lights install it); answers whether point lights are on.
void SetLightSetBindHook(bool (*bind)(uintptr_t lightSet));
// Hands an instance's shading values (its shader parameter and six floats)
// to the model shading before its meshes are drawn (the feature stages
// install it).
void SetInstanceShadingHook(void (*shading)(float shaderParam, const float floats[6]));

namespace KW {

class CRenderModelManager {
 public:
  using Handle = uintptr_t;
  static constexpr int kFootPoints = 6;

  struct Counts {
    uint32_t instances;
    uint32_t lightSets;
    uint32_t stencilPassBits;
    uint32_t stencilIdMask;
  };
  struct InstanceData {
    Matrix4 world;
    int32_t drawOrder;
    int32_t hidden;
    uint32_t renderKey;
    uintptr_t lightSet;  // handle
    float alpha;
    float shaderParam;
    float shaderFloats[6];
    float colors[4][3];
  };
  struct MainLight {
    int32_t kind;  // 0 none, 1 small shadow, 2 large shadow
    float values[3];
    float color[3];
    int32_t mode;
  };
  struct LightSetData {
    uint32_t firstMember;
    uint32_t memberCount;
    float position[3];
    float range;
    uint8_t directional;
    float direction[3];
    uint8_t secondSwitch;
    MainLight main;
    uint32_t footPointCount;
    float footPositions[kFootPoints][3];
    float footDirections[kFootPoints][3];
    float secondRadii[2];
    float secondDepth;
    float secondColor[3];
  };
  // What one instance's draw hands to the mesh hook.
  struct DrawInfo {
    uint32_t renderKey;
    uint32_t groupMask;
    uint32_t drawValue;
    uint32_t required;
    uint32_t excluded;
    Handle instance;
    uint32_t layerKey;
    uint32_t lightSetActive;
    uint32_t stencilPassBits;
    uint32_t stencilIdMask;
    uint32_t stencilId;
  };
  // The masks of one draw request.
  struct DrawRequest {
    uint32_t meshPassMask;
    uint32_t groupMask;
    uint32_t drawValue;
    uint32_t required;
    uint32_t excluded;
    uint32_t colorSlot;
    uint32_t layerKey;
  };

  static CRenderModelManager* Get();
  CRenderModelManager();
  ~CRenderModelManager();
  CRenderModelManager(const CRenderModelManager&) = delete;
  CRenderModelManager& operator=(const CRenderModelManager&) = delete;

  // Pools of `instances` and `lightSets` records and the four per-frame
  // blocks. False when memory fails.
  bool Init(uint32_t blockFlags, uint32_t instances, uint32_t lightSets);
  void Term();
  bool IsReady() const { return !instancePool_.empty(); }

  // ---- life cycle (work side) ----
  // 0 when the pool is used up (or before Init).
  Handle CreateModelInstance(void* model, uint32_t renderKey, int32_t drawOrder);
  void RetireModelInstance(Handle h);
  bool IsRetireDrawn(Handle h) const;
  void ReleaseModelInstance(Handle h);
  Handle CreateLightSet(int32_t kind);
  void RetireLightSet(Handle h);
  bool IsLightSetRetireDrawn(Handle h) const;
  void ReleaseLightSet(Handle h);
  void AttachToLightSet(Handle lightSet, Handle instance);
  void DetachFromLightSet(Handle lightSet, Handle instance);
  void SetPassMode(uint32_t bits);
  void SetStencilIdMask(uint32_t mask);
  int GetPassMode();

  // ---- frame ----
  void SetUpdateFrame(uint32_t n) { updateFrame_ = n; }
  void SetDrawnFrame(uint32_t n) { drawnFrame_ = n; }
  uint32_t GetUpdateFrame() const { return updateFrame_; }
  uint32_t GetDrawnFrame() const { return drawnFrame_; }
  // Builds the frame's draw list and the light sets' member ranges.
  void EndFrame();
  // Draw side, at the start of the 3D stage.
  void UpdateVisibility();
  void RefreshMasks();
  void PrepareMeshes();

  // ---- drawing (draw side) ----
  void Draw(const DrawRequest& r);
  void DrawLightSet(Handle lightSet, const DrawRequest& r);
  void DrawInstance(Handle instance, const DrawRequest& r);
  // Every instance of the drawn list passing the instance-level test and
  // not hidden.
  void ForEachInstance(const DrawRequest& r, void (*fn)(Handle instance, void* context), void* context);
  // The first instance of the drawn list that passes the instance-level
  // test, is not hidden, has alpha != 0 and has a mesh the request takes:
  // its handle and that mesh. False (0 and -1) when there is none.
  bool FindFirstInstance(Handle* instance, int32_t* mesh, const DrawRequest& r);
  // Every mesh the request takes of every instance ForEachInstance visits.
  void ForEachInstanceMesh(const DrawRequest& r, void (*fn)(Handle instance, int32_t mesh, void* context),
                           void* context);
  // Node queries of an instance's model: the node of a mesh and the node
  // of a name (-1 for none), and a node's world matrix of the frame drawn
  // (its model-space matrix of the handed-over pose times the instance's
  // drawn matrix; false when the node does not exist).
  int32_t GetInstanceMeshNode(Handle h, int32_t mesh);
  int32_t FindInstanceNode(Handle h, const char* name);
  bool GetDrawnNodeWorldMatrix(Handle h, int32_t node, Matrix4* out);
  // The texture of a mesh's material track, null for none.
  KW::CTextureBase* GetInstanceMeshTexture(Handle h, int32_t mesh);
  // Handles of the drawn draw list in order (tests and iteration).
  std::vector<Handle> GetDrawnList() const;
  // Every light set of the drawn light-set list, in order.
  void ForEachDrawnLightSet(void (*fn)(Handle lightSet, void* context), void* context);
  // Every instance of the drawn list that is not hidden, with its model.
  void ForEachVisibleInstance(void (*fn)(Handle instance, void* model, void* context), void* context);
  // The pool slot of a light set (0 .. capacity - 1), -1 for none.
  int32_t GetLightSetSlot(Handle h) const;
  uint32_t GetLightSetCapacity() const { return lightSetCapacity_; }
  // The material constant of the instance drawn last: colour slot, alpha
  // times the alpha scale.
  const float* GetMaterialConstant() const { return materialConstant_; }
  void SetAlphaScale(float s) { alphaScale_ = s; }

  // ---- values (Part of the instance and light-set values) ----
  static Handle InstanceHandleOf(const void* record) { return reinterpret_cast<Handle>(record) + 1; }
  static Handle LightSetHandleOf(const void* record) { return reinterpret_cast<Handle>(record) + 2; }
  InstanceData* GetInstanceData(Handle h);
  InstanceData* GetDrawnInstanceData(Handle h);
  LightSetData* GetLightSetData(Handle h);
  LightSetData* GetDrawnLightSetData(Handle h);
  Counts* GetCounts();
  Counts* GetDrawnCounts();
  uint32_t GetInstanceCount() const { return liveInstances_; }
  uint32_t GetLightSetCount() const { return liveLightSets_; }

  void SetMatrix(Handle h, const Matrix4& m);
  void GetDrawnMatrix(Matrix4* out, Handle h);
  void GetDrawnPosition(float out[3], Handle h);
  void SetInstanceParam(Handle h, int32_t v);
  int32_t GetInstanceParam(Handle h);
  int32_t GetDrawnInstanceParam(Handle h);
  void SetSortKey(Handle h, uint32_t key);
  uint32_t GetSortKey(Handle h);
  void SetAlpha(Handle h, float alpha);
  void SetHidden(Handle h, bool hidden);
  bool IsHidden(Handle h);
  bool IsDrawnHidden(Handle h);
  void* GetInstanceModel(Handle h);
  // The effective render key of one node of the instance's model (NodeKey
  // over the node's values and the instance's render key); 0 for no
  // instance.
  uint32_t GetInstanceNodeKey(Handle h, int32_t node);
  Handle GetInstanceLightSet(Handle h);
  Handle GetDrawnInstanceLightSet(Handle h);
  void SetShaderParam(Handle h, float v);
  void SetShaderParams6(Handle h, const float v[6]);
  void SetMaterialColor0(Handle h, float a, float b, float c) { SetMaterialColor(h, 0, a, b, c); }
  void SetMaterialColor(Handle h, int slot, float a, float b, float c);
  void SetDrawValue(Handle h, float v);

  void SetLightSetType(Handle h, int32_t v);
  int32_t GetLightSetType(Handle h);
  uint32_t GetLightSetMemberCount(Handle h);
  uint32_t GetDrawnLightSetMemberCount(Handle h);
  void SetLightSetPosition(Handle h, float x, float y, float z);
  void SetLightSetRange(Handle h, float range);
  void SetLightSetMode(Handle h, uint8_t v);
  void SetLightSetDirection(Handle h, float x, float y, float z);
  void SetLightSetFlags(Handle h, uint8_t v);
  void SetLight(Handle h, const MainLight& light);
  // Foot points: the count is kept at most 6.
  void SetLightSetPoints(Handle h, uint32_t count, const float (*positions)[3], const float (*directions)[3]);
  void SetLightSetSecondLight(Handle h, float radius1, float radius2, float depth, float r, float g, float b);

  // The mask rule for translucent instances: with 0 < alpha <= 0.999,
  // mask | 3 when the mask has bit 2, else mask & ~3.
  static uint32_t AdjustMaskForAlpha(uint32_t mask, float alpha);
  // The effective render key of one node from its entry value b, its
  // material track key c and the instance's render key d.
  static uint32_t NodeKey(uint32_t b, uint32_t c, uint32_t d);

  struct InstanceRecord;
  struct LightSetRecord;

 private:
  struct Entry {
    int32_t value;
    InstanceRecord* record;
  };
  InstanceRecord* Instance(Handle h) const;
  LightSetRecord* LightSet(Handle h) const;
  // Per-frame data of a record: write copy / drawn copy (the write copy
  // before the first hand-over).
  InstanceData* IData(const InstanceRecord* r);
  InstanceData* DrawnIData(const InstanceRecord* r);
  LightSetData* LData(const LightSetRecord* r);
  LightSetData* DrawnLData(const LightSetRecord* r);
  void DrawEntries(const Entry* entries, uint32_t count, const DrawRequest& r);
  bool PassesInstanceTest(const InstanceRecord* rec, const DrawRequest& r) const;
  void DrawOne(InstanceRecord* rec, const DrawRequest& r, int32_t mode);
  // What the mesh walks of a request are handed for one instance.
  DrawInfo FindInfo(const InstanceRecord* rec, const DrawRequest& r);
  void Unlink(InstanceRecord* rec);

  uint32_t blockFlags_ = 0;
  uint32_t instanceCapacity_ = 0;
  uint32_t lightSetCapacity_ = 0;
  FrameTripleBuffer counts_;
  FrameTripleBuffer drawList_;
  FrameTripleBuffer lightSetList_;
  FrameTripleBuffer members_;
  // Every instance's and light set's per-frame data, one block each, so the
  // hand-over copies them in one piece.
  FrameTripleBuffer instanceData_;
  FrameTripleBuffer lightSetData_;
  std::vector<InstanceRecord> instancePool_;
  std::vector<LightSetRecord> lightSetPool_;
  std::vector<uint32_t> freeInstances_;
  std::vector<uint32_t> freeLightSets_;
  InstanceRecord* instanceHead_ = nullptr;
  InstanceRecord* instanceTail_ = nullptr;
  LightSetRecord* lightSetHead_ = nullptr;
  LightSetRecord* lightSetTail_ = nullptr;
  uint32_t liveInstances_ = 0;
  uint32_t liveLightSets_ = 0;
  uint32_t updateFrame_ = 0;
  uint32_t drawnFrame_ = 0;
  float alphaScale_ = 1.0f;
  float materialConstant_[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace KW
