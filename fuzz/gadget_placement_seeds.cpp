// Seeds for gadget_placement_fuzz: placements from the writer, shared and
// keyless, instanced, and naming the two members.
#include <cstddef>
#include <vector>

#include "fuzz/fuzz_seeds.h"
#include "tools/gadget_placement_writer.h"

static fuzz::Register r("gadget_placement_fuzz", [](const fuzz::Emit& emit) {
  std::vector<tools::GadgetPlacementRow> rows(5);
  for (size_t i = 0; i < rows.size(); ++i) {
    rows[i].name = i == 4 ? "F_COG" : "G0";
    rows[i].position[0] = float(i) * 100.0f;
  }
  rows[0].key = rows[1].key = "LAMPS";
  rows[2].key = rows[3].key = "TREES";
  rows[2].instance[0] = rows[3].instance[0] = 500.0f;
  emit("shared_and_instanced", tools::WriteGadgetPlacements(rows));
  rows.resize(1);
  emit("one", tools::WriteGadgetPlacements(rows));
});
