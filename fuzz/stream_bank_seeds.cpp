// Seeds for stream_player_fuzz (stream banks of "wav", "vag" and "is14"
// entries, looping and not) and cue_pack_fuzz (cue packs with and without
// gaps).
#include "fuzz/fuzz_seeds.h"
#include "tools/sound_writer.h"
#include "tools/stream_bank_writer.h"

namespace {

// Repeatable sawtooth between -1000 and 999, stepping 97 a sample and wrapping at 2000: sample 20
// is 940, sample 21 is -963.
std::vector<int16_t> Tone(size_t n) {
  std::vector<int16_t> s(n);
  for (size_t i = 0; i < n; ++i) s[i] = int16_t((i * 97) % 2000 - 1000);
  return s;
}

fuzz::Register banks("stream_player_fuzz", [](const fuzz::Emit& emit) {
  emit("pcm", tools::WriteStreamBank({tools::StreamPcmEntry(Tone(3000), 1, 48000)}));
  emit("pcm_loop", tools::WriteStreamBank({tools::StreamPcmEntry(Tone(3000), 2, 32000, 100, 1200)}));
  emit("vag", tools::WriteStreamBank({tools::StreamVagEntry(Tone(2800), 24000, 10, 50)}));
  tools::KrsfDesc k;
  k.sampleCount = 1280;
  k.data.assign(120, 1);
  tools::Bytes krsf = tools::WriteKrsf(k);
  // Only the first 64 bytes serve as the entry's format block; the 120 bytes of sound data travel
  // separately in the wave member.
  krsf.resize(64);
  tools::StreamBankEntry is14;
  is14.tag = "is14";
  is14.sound.format = krsf;
  is14.sound.wave.assign(120, 1);
  emit("is14", tools::WriteStreamBank({is14}));
});

fuzz::Register cues("cue_pack_fuzz", [](const fuzz::Emit& emit) {
  // The nullopt is the gap: index 1 has no cue while index 2 does, so readers meet a hole between
  // two cues.
  emit("cues", tools::WriteCuePack({tools::CueDesc{30, {0, 1, 2, 3, 3, 2}}, std::nullopt,
                                    tools::CueDesc{60, std::vector<uint8_t>(90, 2)}}));
  emit("empty", tools::WriteCuePack({}));
});

}  // namespace
