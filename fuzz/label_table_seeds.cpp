// Seeds for label_table_fuzz: label tables in both byte orders, with "US_"
// pairs.
#include "fuzz/fuzz_seeds.h"
#include "tools/sound_bank_writer.h"

namespace {

fuzz::Register tables("label_table_fuzz", [](const fuzz::Emit& emit) {
  emit("little", tools::WriteLabelTable({"VO_A", "US_VO_A", "VO_B"}, false, false));
  emit("big", tools::WriteLabelTable({"BGM_01", "US_BGM_01"}, true, true));
});

}  // namespace
