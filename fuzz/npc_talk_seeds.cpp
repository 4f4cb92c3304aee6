// Seeds for npc_talk_fuzz: person 20 with a group of three lines and a
// group of two for leader 3, talked to five times by day at progress 5.
#include <vector>

#include "fuzz/fuzz_seeds.h"
#include "tools/field_data_writer.h"

static fuzz::Register r("npc_talk_fuzz", [](const fuzz::Emit& emit) {
  for (uint8_t leader : {1, 3}) {
    std::vector<tools::NpcMessageDesc> lines;
    for (uint32_t t : {1u, 2u, 3u}) lines.push_back({0, 100, t, 0x0C, "", ""});
    for (uint32_t t : {31u, 32u}) {
      tools::NpcMessageDesc m{0, 100, t, 0x0C, "", ""};
      m.leader = 3;
      lines.push_back(m);
    }
    const tools::Bytes file = tools::WriteNpcMessages({{20, lines}});
    // Person 20, progress 5, day, the leader, no flag, five talks.
    std::vector<uint8_t> seed = {0, 0, 0, 20, 0, 0, 0, 5, 0, leader, 0xFF, 0xFF, 0xFF, 0xFF, 5};
    seed.insert(seed.end(), file.begin(), file.end());
    emit(leader == 1 ? "group" : "leader3", seed);
  }
});
