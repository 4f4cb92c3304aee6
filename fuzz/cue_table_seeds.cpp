/*
 * Registers two cue tables for cue_table_fuzz, one with three entries, one empty.
 */
#include "fuzz/fuzz_seeds.h"
#include "tools/swf_writer.h"

namespace {

fuzz::Register r("cue_table_fuzz", [](const fuzz::Emit& emit) {
  emit("three", tools::WriteCueTable({{1, 1}, {40, 2}, {95, 3}}));
  emit("empty", tools::WriteCueTable({}));
});

}  // namespace
