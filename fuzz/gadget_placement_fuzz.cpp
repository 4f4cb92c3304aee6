// Arbitrary bytes as a map's gadget placement file ("KZ5GDTD"): the view
// binds only inside them, every placement reads inside them, and spawning
// makes at most 512 effects, from a registered member "G0" (an effect pack)
// or "F_COG" (not a pack), and releasing them leaves nothing behind.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/memory.h"
#include "engine/task.h"
#include "field/map/gadget_data.h"
#include "field/object/effect_test_util.h"
#include "field/object/map_gadgets.h"
#include "fuzz/fuzz_check.h"
#include "gfx/model/chara_pack.h"
#include "tools/effect_pack_writer.h"
#include "tools/packed_writer.h"

namespace {

struct Members {
  CharaPack pack{nullptr, 0, false, false};
  tools::Bytes effect = tools::WritePackedStored(tools::WriteEffectPack("G0", {{"TEX", "tex", {1, 2, 3, 4}}}));
  tools::Bytes junk = tools::Bytes(40, 3);
  Members() {
    MainHeapInit();
    TaskSystemInit();
    RegisterCharaPackMember(&pack, "G0", effect.data(), uint32_t(effect.size()), {});
    RegisterCharaPackMember(&pack, "F_COG", junk.data(), uint32_t(junk.size()), {});
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Members members;
  ResetEffectPoolsForTest();
  // A copy of exactly the input's size: reads past it are caught.
  std::vector<uint8_t> file(data, data + size);
  GadgetDataView view;
  if (view.Bind(file.data(), file.size())) {
    CHECK(view.Count() >= 0 && size_t(view.Count()) * 136 <= size);
    GadgetPlacement p;
    for (int32_t i = 0; i < view.Count(); ++i) {
      CHECK(view.GetEntry(i, &p));
      if (p.name) CHECK(std::strlen(p.name) < size);
    }
    CHECK(!view.GetEntry(view.Count(), &p));
  }
  uint64_t slots[128] = {};
  const int32_t n = SpawnGadgetsOfMap(1, view, slots, 128);
  CHECK(n >= 0 && n <= kMapGadgetEffectLimit);
  CHECK(EffectObjectCountLive() == n);
  ReleaseGadgetsOfMap(1, slots, 128);
  CHECK(EffectObjectCountLive() == 0);
  SceneObjectReleaseByFlag(kSceneObjectAnyFlag, true);
  EffectObjectReleaseAll();
  CHECK(SceneObjectCount() == 0);
  return 0;
}
