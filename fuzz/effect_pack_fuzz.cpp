// Arbitrary bytes as an effect pack: loaded into an effect object with and
// without model children (the second keeping the pack's resources
// linked), a few frames of the scene-object and hit-volume tasks, then
// released without and with wait, the release tasks of both threads run.
// Every object, every linked resource and every hit volume must be gone
// at the end.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/task.h"
#include "field/object/effect_objects.h"
#include "field/object/gadget_atari.h"
#include "field/object/gadget_resources.h"
#include "field/object/gadget_scripts.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    TaskSystemInit();
    return true;
  }();
  (void)ready;
  EffectObjectPoolReset();
  SceneObjectPoolReset();
  EffectCalcPoolReset();
  GadgetScriptInit();
  GadgetSceneInit();
  GadgetTextureInit();
  GadgetMotionInit();
  GadgetAtariInit();
  std::vector<uint8_t> image(data, data + size);
  uint64_t a = 0, b = 0;
  CreateEffectFromData(&a, image.data(), image.size(), nullptr, 0);
  CreateEffectFromData(&b, image.data(), image.size(), nullptr, kEffectNoModels | kEffectKeepResources);
  for (int frame = 0; frame < 3; ++frame) {
    WorkEffectSystem();
    for (int k = 0; k < kSceneObjectKinds; ++k) {
      WorkSceneObjectPhase(k, 0);
      WorkSceneObjectPhase(k, 1);
      DrawSceneObjects(k);
    }
    WorkGadgetAtari();
  }
  EffectObjectRelease(&a, false);
  EffectObjectRelease(&b, true);
  for (int i = 0; i < 3; ++i)
    for (int queue : {1, 2, 5}) TaskRunQueue(queue);
  CHECK(EffectObjectGet(a) == nullptr);
  CHECK(EffectObjectGet(b) == nullptr);
  CHECK(SceneObjectCount() == 0);
  CHECK(GadgetAtariUsedCount() == 0);
  CHECK(GadgetAtariBoxUsedCount() == 0);
  return 0;
}
