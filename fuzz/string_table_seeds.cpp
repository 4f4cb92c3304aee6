// Seeds for string_table_fuzz: tables by id and by ranges with row names,
// plain and packed.
#include "fuzz/fuzz_seeds.h"
#include "tools/packed_writer.h"
#include "tools/text_writer.h"

static fuzz::Register r("string_table_fuzz", [](const fuzz::Emit& emit) {
  tools::StringTableContent ids;
  ids.codes = {"jp", "US", "fr"};
  ids.ids = {-5, 7, 40};
  ids.cells = {{"a", "b", "c"}, {"d", "e", "f"}, {"g", "h", ""}};
  emit("ids", tools::WriteStringTable(ids));
  tools::StringTableContent ranges;
  ranges.codes = {"us"};
  ranges.cells = {{"r0", "r1", "r2", "r3"}};
  ranges.ranges = {{0, 100, 101}, {2, 105, 106}};
  ranges.rowNames = {"n0", "n1", "n2", "n3"};
  tools::Bytes table = tools::WriteStringTable(ranges);
  emit("ranges", table);
  emit("packed", tools::WritePackedStored(table));
});
