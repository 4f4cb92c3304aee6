// Arbitrary bytes as a mini-game layout "KZ5LAYD": taken (or refused) by the
// reader, built into its sprites and strings, every lookup by name and every
// link asked, then the objects drawn, their animations triggered by each
// trigger id they carry and stepped, and drawn again.
#include <cstddef>
#include <cstdint>

#include "base/bytes.h"
#include "engine/file/file_handle.h"
#include "engine/file/file_request.h"
#include "engine/memory.h"
#include "engine/task.h"
#include "gfx/device/front/sys_primitive.h"
#include "gfx/device/texture/texture_dictionary.h"
#include "minigame/layout/layout_set.h"

namespace {

CSysPrimitive& Batch() {
  static CSysPrimitive* batch = [] {
    MainHeapInit();
    TaskSystemInit();
    FileHandlePoolInit();
    VX::File::Initialize();
    auto* b = new CSysPrimitive();
    b->Create(CSysPrimitive::kSysVertexCapacity);
    MG2::SetLayoutBatcher(b);
    return b;
  }();
  return *batch;
}

void StepAll(MG2::LayoutObject* o) {
  for (uint32_t i = 0; i < o->GetAnimationCount(); ++i) {
    o->SetTriggerId(o->GetAnimation(i)->triggerId);
    for (int step = 0; step < 3; ++step) o->Update();
    o->SetAnimationEnabledAt(i, 1);
  }
  o->Draw();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Batch();
  MGUtility::LayoutSystem layout;
  if (!layout.Create(data, size)) return 0;
  MG2::LayoutSet set(&layout);
  if (!set.Build()) return 0;
  static CSysTexObj texture;  // never found: the batches are built, not posted
  for (uint32_t i = 0; i < set.GetSpriteCount(); ++i) {
    MG2::Sprite* s = set.GetSprite(i);
    (void)set.FindSprite(s->GetName().c_str());
    (void)set.FindTextureName(s->GetTextureEntryName().c_str());
    s->SetTexture(&texture);
    s->Draw();
    s->SetTiled(!s->GetTiled());
    s->Draw();
    StepAll(s);
  }
  for (uint32_t i = 0; i < set.GetStringCount(); ++i) {
    MG2::String* s = set.GetStringObject(i);
    (void)set.FindString(s->GetName().c_str());
    s->Draw();
    s->SetShrinkToFit(!s->GetShrinkToFit());
    s->Draw();
    StepAll(s);
  }
  for (uint32_t g = 0; g < layout.GetObjectGroupCount() && g < 4; ++g)
    for (uint32_t i = 0; i < layout.GetObjectCount(g) && i < 64; ++i) {
      const uint8_t* record = layout.GetObjectRecord(g, i);
      const uint64_t first = base::LoadU64LE(record + MGUtility::layout::kObjectFirstLink);
      for (uint32_t kind = 0; kind < 3; ++kind) (void)set.FindCurveOfLink(first, kind);
    }
  set.Release();
  return 0;
}
