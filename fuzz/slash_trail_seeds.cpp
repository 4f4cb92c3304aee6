// Seeds of the slash trail target: a model description with trail nodes
// (two blades, a node without points, a node whose table runs out) and SL
// sets with windows, cuts and a record that claims more windows than it
// holds.
#include <cstring>

#include "base/bytes.h"
#include "fuzz/fuzz_seeds.h"
#include "tools/btl_pack_writer.h"
#include "tools/model_pack_writer.h"

namespace {

tools::Bytes Seed(const tools::Bytes& model, const tools::Bytes& set) {
  tools::Bytes out(4);
  base::StoreU32LE(out.data(), uint32_t(model.size()));
  out.insert(out.end(), model.begin(), model.end());
  out.insert(out.end(), set.begin(), set.end());
  return out;
}

tools::Bytes Model() {
  using tools::TrailPointDesc;
  tools::ModelDescriptionDesc d;
  d.links.push_back(
      tools::TrailNode(1, 0, 0, {TrailPointDesc{0, 0, 0, 0xFFFFFFFF, 0}, TrailPointDesc{0, 50, 0, 0x80FF8040, 1}}));
  d.links.push_back(
      tools::TrailNode(2, 0, 0, {TrailPointDesc{0, 0, 0}, TrailPointDesc{10, 0, 0}, TrailPointDesc{20, 5, 0}}));
  d.links.push_back(tools::TrailNode(3, 0, 0, {}));
  tools::ModelLinkDesc shortNode = tools::TrailNode(4, 0, 0, {TrailPointDesc{}});
  shortNode.points = 500;  // more points than the table holds
  d.links.push_back(shortNode);
  return tools::WriteModelDescription(d).entry1;
}

fuzz::Register gSeeds("slash_trail_fuzz", [](const fuzz::Emit& emit) {
  const tools::Bytes model = Model();
  tools::SlWindow w{10, 5, 8, 12, 20, 0, 16};
  tools::SlWindow cut{6, 0, 2, 10, 25, 15, 1};
  tools::BtlRec overlong = tools::SlRecord(3, 2, {w});
  overlong.U32(28, 9);
  const tools::Bytes set = tools::WriteBtlSet(
      "Z5BTSL  ", tools::BtlShape::kPlain,
      {tools::SlRecord(0, 1, {w, cut}), tools::SlRecord(1, 2, {cut}), tools::SlRecord(2, 3, {w}), overlong});
  emit("blades", Seed(model, set));
  emit("no_set", Seed(model, {}));
});

}  // namespace
