/*
 * Registers two seeds for voice_bank_fuzz: a mono and a stereo wave of 64 samples each around an
 * entry with no bytes, and a bank without entries.
 */
#include "fuzz/fuzz_seeds.h"
#include "tools/sound_writer.h"
#include "tools/swf_writer.h"

namespace {

tools::Bytes Wave(uint16_t channels, size_t frames) {
  tools::WavDesc d;
  d.channels = channels;
  d.rate = 48000;
  for (size_t i = 0; i < frames * channels; ++i) d.samples.push_back(int16_t(i * 97));
  return tools::WriteWav(d);
}

fuzz::Register r("voice_bank_fuzz", [](const fuzz::Emit& emit) {
  emit("two_waves", tools::WriteVoiceBank({Wave(1, 64), {}, Wave(2, 32)}));
  emit("empty", tools::WriteVoiceBank({}));
});

}  // namespace
