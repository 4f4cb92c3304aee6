// Seeds of the battle data targets: the demo pack and each of its members
// (led by the member's index), and the damaged pack.
#include <cstddef>
#include <string>

#include "fuzz/fuzz_seeds.h"
#include "tools/demo_btl_pack.h"

namespace {

fuzz::Register gPack("btl_pack_fuzz", [](const fuzz::Emit& emit) {
  emit("demo", tools::DemoBtlPack());
  emit("damaged", tools::DemoBtlPack(true));
});

fuzz::Register gTables("btl_tables_fuzz", [](const fuzz::Emit& emit) {
  const std::vector<tools::Bytes> members = tools::DemoBtlPackMembers();
  for (size_t i = 0; i < members.size(); ++i) {
    tools::Bytes seed = {uint8_t(i)};
    seed.insert(seed.end(), members[i].begin(), members[i].end());
    emit("member" + std::to_string(i), seed);
  }
});

}  // namespace
