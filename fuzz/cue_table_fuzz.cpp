// Arbitrary bytes as a skit movie's ".tof" cue table, and the cues built
// from what it holds.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "field/skit/movie/cue_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CueTableHeader header{};
  std::vector<CueTableEntry> entries;
  if (!Chat::ParseCueTable(data, size, &header, &entries)) return 0;
  std::vector<Chat::SkitMovieCue> cues;
  Chat::BuildSkitMovieCues(entries, 120, &cues);
  return 0;
}
