// Arbitrary bytes as a model description with trail nodes and an SL set:
// the first four bytes give the description's size, the rest after it is
// the SL set. A description that opens lends its trail nodes to a slash
// trail set bound to the SL set (when the set passes its check), which is
// ticked at times from the input and drawn into a recording sink: every
// batch stays within the batcher's room, and every index names a vertex of
// its batch or restarts the strip.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/bytes.h"
#include "battle/core/tables/tables.h"
#include "battle/present/trail/locus_sl.h"
#include "fuzz/fuzz_check.h"
#include "gfx/model/model_description.h"

namespace {

class CheckingSink : public BTL::LocusDrawSink {
 public:
  void PushState(int, int32_t) override {}
  void TrailStates(int, int32_t, int32_t) override {}
  void Strip(const SysPrimitiveVertex* v, int n, const uint16_t* idx, int m, CSysTexObj*, int, int32_t) override {
    CHECK(n > 0 && n <= BTL::kLocusMaxVertices && m > 0 && m <= BTL::kLocusMaxIndices);
    for (int i = 0; i < m; ++i) CHECK(idx[i] == 0xFFFF || idx[i] < n);
    volatile float sum = 0;
    for (int i = 0; i < n; ++i) sum = sum + v[i].x + v[i].v;
  }
  void PopState(int, int32_t) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const size_t modelSize = std::min<size_t>(base::LoadU32LE(data), size - 4);
  std::vector<uint8_t> entry(data + 4, data + 4 + modelSize);
  std::vector<uint8_t> set(data + 4 + modelSize, data + size);
  auto opened = ModelDescription::Open(entry.data(), entry.size(), base::ByteView());
  if (!opened.ok()) return 0;
  ModelDescription model = std::move(opened).value();
  const bool setOk = BTL::CheckBtlSet(base::ByteView(set.data(), set.size()), BTL::CKz5BtlFileSL::kLayout).ok();

  CheckingSink sink;
  BTL::SetLocusDrawSink(&sink);
  Matrix4 owner;
  MtxIdentity(&owner);
  {
    BTL::CLocusSLEx ex;
    ex.Init();
    ex.Attach(&model, &owner);
    ex.SetSlashSet(setOk ? set.data() : nullptr);
    // Direct trails on every key the nodes carry, too.
    BTL::CLocusMulti multi;
    multi.Init(&owner);
    multi.AddModel(&model);
    for (int n = 0; n < model.LinkCount() && n < 8; ++n) {
      const uint32_t id = multi.AddTrail(int32_t(model.GetEntryValue(n)));
      if (BTL::CLocus* t = multi.FindTrail(id)) t->SetSubdivisions(uint32_t(n * 7));
    }
    for (int frame = 0; frame < 40; ++frame) {
      ex.Tick(float(frame) * 0.75f);
      ex.Draw();
      multi.SampleAll();
      multi.DrawAll();
    }
    multi.Clear();
    ex.Clear();
  }
  BTL::SetLocusDrawSink(nullptr);
  return 0;
}
