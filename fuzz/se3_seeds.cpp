// Seeds for se3_fuzz: a bank of tones with little- and big-endian label
// tables.
#include "fuzz/fuzz_seeds.h"
#include "tools/se3_writer.h"

namespace {

fuzz::Register se3("se3_fuzz", [](const fuzz::Emit& emit) {
  emit("tones", tools::WriteSe3(tools::ToneSe3({"SE_A", "SE_B", "SE_C"}, 7, 20)));
  tools::Se3Desc big = tools::ToneSe3({"SE_BIG"}, 8, 10);
  big.bigEndianLabels = true;
  emit("big", tools::WriteSe3(big));
});

}  // namespace
