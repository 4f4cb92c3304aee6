// Arbitrary bytes as a model pack: the first four bytes give the model
// file's size, the rest after it is the texture file. A pack that loads is
// built into an instance, played, sampled, deformed and queried; every read
// must stay inside the copies.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "base/bytes.h"
#include "gfx/model/model_instance.h"
#include "gfx/model/sys_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const size_t modelSize = std::min<size_t>(base::LoadU32LE(data), size - 4);
  const size_t textureSize = size - 4 - modelSize;
  CSysModelData model;
  if (!model.Create(data + 4, modelSize, data + 4 + modelSize, 0, textureSize).ok()) return 0;
  CSysModelObj obj;
  if (!obj.Create(&model).ok()) return 0;
  obj.SetLooping(true);
  for (int i = 0; i < 3; ++i) obj.Update();
  obj.SetFrame(obj.GetEndFrame() * 0.5f);
  obj.SetMorphWeight("smile", 0.5f);
  ModelInstance& inst = *obj.instance();
  ModelDescription& d = inst.model;
  d.PrepareDeformed();
  d.UpdateHiddenBits();
  d.UpdatePassMasks(0x10001000);
  Matrix4 m;
  MtxIdentity(&m);
  d.SortByDepth(m);
  volatile float sink = 0;
  for (int i = -1; i <= d.MeshCount(); ++i) {
    sink = sink + d.GetRadius(i) + float(d.IsVisible(i, m, true));
    if (const char* n = d.GetMeshName(i)) sink = sink + float(std::strlen(n));
  }
  for (int i = -1; i <= d.NodeCount(); ++i) sink = sink + d.GetNodeRange(i) + float(std::strlen(d.GetNodeName(i)));
  for (int i = -1; i <= d.EffectCount(); ++i) sink = sink + d.GetEffectParamC(i);
  for (int i = -1; i <= d.LinkCount(); ++i) sink = sink + float(d.GetLinkPointCount(i));
  for (int i = -1; i <= inst.materials.MaterialCount(); ++i) {
    sink = sink + inst.materials.GetDrawAlpha(i);
    if (const char* n = inst.materials.GetLayerTextureName(i, 0)) sink = sink + float(std::strlen(n));
  }
  for (int i = -1; i <= inst.morphs.Count(); ++i) sink = sink + float(std::strlen(inst.morphs.GetName(i)));
  obj.ReleaseNow();
  return 0;
}
