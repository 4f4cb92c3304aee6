// Seeds for stream_header_fuzz: WAV with a loop, AIFF, "VAGp", KRSF and the
// stream sound headers "wav", "vag" and "is14".
#include "fuzz/fuzz_seeds.h"
#include "tools/sound_bank_writer.h"
#include "tools/sound_writer.h"

namespace {

fuzz::Register heads("stream_header_fuzz", [](const fuzz::Emit& emit) {
  tools::WavDesc wav;
  wav.samples.assign(200, 5);
  wav.loop = true;
  wav.loopStart = 10;
  wav.loopEnd = 150;
  emit("wav", tools::WriteWav(wav));
  tools::AiffDesc aiff;
  aiff.samples.assign(100, 5);
  emit("aiff", tools::WriteAiff(aiff));
  emit("vagp", tools::WriteVagImage(22050, 0, 0, tools::EncodeVag(std::vector<int16_t>(56, 1))));
  tools::KrsfDesc k;
  k.sampleCount = 1280;
  k.loop = true;
  k.loopEnd = 900;
  k.data.assign(120, 1);
  emit("krsf", tools::WriteKrsf(k));
  // One sound is reused for the three headers, so what is set stays set: the 400 wave bytes serve
  // all of them, and the loop length of 160 given for vag also goes into is14.
  tools::SoundBankSound s;
  s.wave.assign(400, 0);
  s.format = tools::StreamWavFormat(2, 48000);
  // The explicit null pads the tag to four characters, the length of "is14".
  emit("header_wav", tools::WriteStreamSoundHeader("wav\0", s));
  s.format = tools::VagFormatBlock(24000);
  s.loopLength = 160;
  emit("header_vag", tools::WriteStreamSoundHeader("vag\0", s));
  tools::Bytes krsf = tools::WriteKrsf(k);
  // Cut to the leading 64 bytes, built from the same looping description as the krsf seed.
  krsf.resize(64);
  s.format = krsf;
  emit("header_is14", tools::WriteStreamSoundHeader("is14", s));
});

}  // namespace
