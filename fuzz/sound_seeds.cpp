// Seeds for sound_chunk_fuzz and sound_decoder_fuzz: images from the sample
// writers (the decoder target's first two bytes pick decoder, mode and cut).
#include <cmath>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_seeds.h"
#include "tools/sound_writer.h"

namespace {

std::vector<int16_t> Tone(size_t n) {
  std::vector<int16_t> s(n);
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<int16_t>(9000 * std::sin(i * 0.05));
  return s;
}

tools::Bytes Wav(uint16_t channels, bool loop) {
  tools::WavDesc d;
  d.channels = channels;
  d.samples = Tone(96 * channels);
  d.loop = loop;
  d.loopStart = 10;
  d.loopEnd = 60;
  // RIFF pads chunks to an even length, so the 3-byte payload inside a nested group makes the
  // walker deal with an odd size.
  d.extraChunks = {tools::SoundGroup("LIST", "INFO",
                                     {tools::SoundChunk("ISFT", tools::Bytes(3, 'k'), tools::ChunkOrder::Little)},
                                     tools::ChunkOrder::Little)};
  return tools::WriteWav(d);
}

tools::Bytes Aiff() {
  tools::AiffDesc d;
  d.channels = 2;
  d.rate = 44100;
  d.samples = Tone(128);
  // A non-zero SSND offset means the samples do not start right after the chunk's fixed fields, so
  // a reader has to add it.
  d.ssndOffset = 4;
  return tools::WriteAiff(d);
}

// Frames that decode: each 16-bit word's bits vary, the last words are fill.
tools::Bytes SpeechFrames(size_t frames, size_t frameBytes) {
  tools::Bytes b(frames * frameBytes, 0xFF);
  // The index runs over the whole buffer, so frames differ: with 60-byte frames, frame 0 starts
  // with 11 and frame 1 with 183 (60 * 37 + 11, modulo 256), while bytes 30 to 59 of each stay
  // 0xFF.
  for (size_t i = 0; i < b.size(); ++i)
    if (i % frameBytes < frameBytes / 2) b[i] = static_cast<uint8_t>(i * 37 + 11);
  return b;
}

tools::Bytes Is14(uint16_t channels, uint16_t frameBytes, uint32_t samples, bool loop, bool withData) {
  tools::KrsfDesc d;
  d.channels = channels;
  d.blockSize = static_cast<uint16_t>(channels * frameBytes);
  d.sampleCount = samples;
  d.loop = loop;
  d.loopStart = 0;
  // The loop end is the last sample itself, and the test for 0 keeps the unsigned subtraction from
  // wrapping.
  d.loopEnd = samples > 0 ? samples - 1 : 0;
  // A frame covers 640 samples of one channel, rounded up: 1000 mono samples take 2 frames, 1280
  // stereo samples take 4.
  if (withData) d.data = SpeechFrames((samples + 639) / 640 * channels, frameBytes);
  return tools::WriteKrsf(d);
}

tools::Bytes Krsf(bool loop, bool early) {
  tools::KrsfDesc d;
  d.channels = 2;
  d.sampleCount = 1280;
  d.blockSize = 120;
  d.loop = loop;
  d.loopBeforeFormat = early;
  // 1280 samples over two 120-byte blocks are 640 a block, so the loop begins exactly on the
  // second block.
  d.loopStart = 640;
  d.loopEnd = 1279;
  d.data = tools::Bytes(240, 0x5A);
  return tools::WriteKrsf(d);
}

// Decoder seed: selector byte, cut byte, image, then the second part.
tools::Bytes Pick(uint8_t decoder, uint8_t how, tools::Bytes image, const tools::Bytes& second = {}) {
  image.resize((image.size() + 3) / 4 * 4);  // the cut byte counts 4-byte steps
  // The target undoes the selector with % 6 and / 6, so decoder 5 in mode 2 is stored as 17. The
  // cut byte reaches 1020 bytes at most; a larger image wraps it, which is acceptable only in mode
  // 0, where the target ignores the cut.
  tools::Bytes b{static_cast<uint8_t>(decoder + 6 * how), static_cast<uint8_t>(image.size() / 4)};
  b.insert(b.end(), image.begin(), image.end());
  b.insert(b.end(), second.begin(), second.end());
  return b;
}

fuzz::Register chunks("sound_chunk_fuzz", [](const fuzz::Emit& emit) {
  emit("wav_list", Wav(2, true));
  emit("aiff", Aiff());
  emit("krsf_loop", Krsf(true, false));
  emit("krsf_loop_first", Krsf(true, true));
  tools::Bytes head = Krsf(false, false);
  head.resize(56);
  emit("krsf_head", head);
});

fuzz::Register decoders("sound_decoder_fuzz", [](const fuzz::Emit& emit) {
  tools::Bytes pcmBig = tools::PcmSamples(Tone(200), tools::ChunkOrder::Big);
  tools::Bytes pcmLittle = tools::PcmSamples(Tone(200), tools::ChunkOrder::Little);
  tools::Bytes vag = tools::EncodeVag(Tone(28 * 8));
  emit("pcm_be", Pick(0, 1, tools::PcmHeader(1, 48000, 200, 0, 0), pcmBig));
  emit("pcml_loop", Pick(1, 1, tools::PcmHeader(2, 32000, 100, 20, 50), pcmLittle));
  // The target sizes its ring from the second part, 400 bytes here, so the ring holds 401 bytes
  // and the samples arrive through submits.
  emit("pcml_stream", Pick(1, 2, tools::PcmHeader(1, 48000, 0, 30, 90), pcmLittle));
  emit("wav", Pick(2, 0, Wav(1, false)));
  emit("wav_loop", Pick(2, 0, Wav(2, true)));
  emit("wav_multi", Pick(2, 0, Wav(6, false)));
  emit("wav_stream", Pick(2, 2, Wav(1, false), pcmLittle));
  emit("aiff", Pick(3, 0, Aiff()));
  emit("vag", Pick(4, 0, tools::WriteVagImage(22050, 0, 0, vag)));
  emit("vag_loop", Pick(4, 0, tools::WriteVagImage(22050, 40, 100, vag)));
  tools::Bytes header = tools::WriteVagImage(22050, 0, 0, {});
  emit("vag_stream", Pick(4, 2, header, vag));
  emit("is14", Pick(5, 0, Is14(1, 60, 1000, false, true)));
  emit("is14_stereo_loop", Pick(5, 0, Is14(2, 120, 1280, true, true)));
  emit("is14_separate", Pick(5, 1, Is14(1, 80, 1920, false, false), SpeechFrames(3, 80)));
  emit("is14_stream", Pick(5, 2, Is14(2, 60, 2560, false, false), SpeechFrames(8, 60)));
});

}  // namespace
