// Seeds for map_list_fuzz: lists from the writer.
#include "fuzz/fuzz_seeds.h"
#include "tools/map_list_writer.h"

// Emits a four-row list and a one-row list, mixing filled and empty strings and giving the last
// field -1 as well as 0 and 3.
static fuzz::Register r("map_list_fuzz", [](const fuzz::Emit& emit) {
  emit("demo", tools::WriteMapList({{"titletitle", "title", "titletitle", "", -1},
                                    {"mysd34", "mysd", "mysd34", "", 3},
                                    {"field", "fieldpack", "field", "", -1},
                                    {"evet00", "", "evet00", "evetdic", -1}}));
  emit("one", tools::WriteMapList({{"startmap", "", "startup", "", 0}}));
});
