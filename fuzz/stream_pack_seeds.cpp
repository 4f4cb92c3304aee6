// Seeds for stream_pack_fuzz: a table of a music pack without cues and two
// voice packs with cues, one of them named for the English renaming.
#include "fuzz/fuzz_seeds.h"
#include "tools/stream_pack_writer.h"

namespace {

fuzz::Register packs("stream_pack_fuzz", [](const fuzz::Emit& emit) {
  std::vector<tools::StreamPackDesc> descs;
  descs.push_back(tools::WriteVoicePack("MUSIC", {"BGM_A", "BGM_B"}, 480, false).desc);
  descs.push_back(tools::WriteVoicePack("VOSCE01", {"VS_A", "VS_B"}, 480, true, 8).desc);
  descs.push_back(tools::WriteVoicePack("VOBTL01", {"VB01_0001A"}, 480, true, 4).desc);
  emit("packs", tools::WriteStreamPackTable(descs, 3));
  emit("one", tools::WriteStreamPackTable({descs[1]}));
});

}  // namespace
