// Seeds for ground_effect_fuzz: a map name and ground effect data from the
// writer, with entries filtered by the whole name, its first three letters
// and none, and the default record switched off.
#include <string>

#include "fuzz/fuzz_seeds.h"
#include "tools/field_view_writer.h"

static fuzz::Register r("ground_effect_fuzz", [](const fuzz::Emit& emit) {
  tools::EtrDataDesc d;
  for (const char* filter : {"", "dmap00", "DMA", "other"}) {
    tools::EtrEntryDesc e;
    e.kind = uint8_t(d.entries.size() % 3);
    e.filter = filter;
    d.entries.push_back(e);
  }
  const std::string name = "dmap00";
  auto seed = [&name](const tools::Bytes& file) {
    tools::Bytes out{uint8_t(name.size())};
    out.insert(out.end(), name.begin(), name.end());
    out.insert(out.end(), file.begin(), file.end());
    return out;
  };
  emit("entries", seed(tools::WriteEtrData(d)));
  d.on = 0;
  emit("off", seed(tools::WriteEtrData(d)));
});
