// Seeds for nav_graph_fuzz: graphs from the writer, plain and packed.
#include "fuzz/fuzz_seeds.h"
#include "tools/field_data_writer.h"
#include "tools/packed_writer.h"

static fuzz::Register r("nav_graph_fuzz", [](const fuzz::Emit& emit) {
  tools::GraphDesc d;
  d.nodes = 4;
  d.edges = 3;
  d.records = 2;
  d.indexes = {1, 2, 3};
  d.name = "route";
  d.flags = 1;
  // The target strips this byte and reads its lowest bit: 0 hands the graph over as it is, 1 as
  // packed.
  tools::Bytes plain{0};
  const tools::Bytes graph = tools::WriteGraph(d);
  plain.insert(plain.end(), graph.begin(), graph.end());
  emit("graph", plain);
  tools::Bytes packed{1};
  const tools::Bytes z = tools::WriteKwzcZlib(graph);
  packed.insert(packed.end(), z.begin(), z.end());
  emit("graph_zlib", packed);
  // With the selector stripped nothing is left, so Create is given a size of 0.
  emit("empty", tools::Bytes{0});
});
