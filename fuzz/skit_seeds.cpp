/*
 * Registers seeds for two targets: skit lists written from a six-record description, and subtitle
 * entries with four lines or none.
 */
#include "fuzz/fuzz_seeds.h"
#include "tools/skit_list_writer.h"

namespace {

tools::SkitListDesc Demo() {
  tools::SkitListDesc d;
  for (int i = 0; i < 6; ++i) {
    tools::SkitRecordDesc r;
    r.label = "VC00" + std::to_string(i);
    r.seenNumber = i;
    r.kind = i % 8;
    // Runs from 10 down to 5, against the record index.
    r.order = uint16_t(10 - i);
    r.sets = {{{int16_t(8 + i), 5, 0, 0, 0, ""}, {10, 3, -1, 0, 0, ""}}, {{3, 0, 0, 0, 0, "town01"}}};
    d.records.push_back(r);
  }
  d.records[2].sets.push_back({{51, 0, 0, 2, 0, "rain"}, {37, 5, 0, 1, 5, ""}, {71, 3, 8, 0, 0, ""}});
  // The ranges 0 to 99 and 100 to 199 together span the StoryProgress values the target's world
  // returns, h % 200. Index 0 is listed in both.
  d.schedule = {{0, 99, {0, 1, 2}}, {100, 199, {3, 4, 5, 0}}};
  return d;
}

fuzz::Register list("skit_list_fuzz", [](const fuzz::Emit& emit) {
  emit("demo", tools::WriteSkitList(Demo()));
  tools::SkitListDesc open = Demo();
  open.closeSchedule = false;
  emit("open_schedule", tools::WriteSkitList(open));
  emit("empty", tools::WriteSkitList({}));
});

fuzz::Register subtitles("skit_subtitles_fuzz", [](const fuzz::Emit& emit) {
  std::vector<tools::SkitLineDesc> lines(4);
  for (size_t i = 0; i < lines.size(); ++i) {
    lines[i].name = "Speaker" + std::to_string(i);
    // Only the last of the four lines gets 255.
    lines[i].speaker = i == 3 ? 255 : 0;
    for (size_t k = 0; k < 11; ++k) lines[i].texts[k] = "Line " + std::to_string(i) + " language " + std::to_string(k);
  }
  emit("four_lines", tools::WriteSkitSubtitles(lines));
  emit("none", tools::WriteSkitSubtitles({}));
});

}  // namespace
