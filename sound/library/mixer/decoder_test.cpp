/*
 * Opens decoders through the Source helper, pulls frames of eight floats from them and compares
 * these with the 16-bit samples that went in, divided by 32768. The registry is checked first,
 * then raw PCM with its loops and bad headers, then the WAV and AIFF containers. The last test
 * decodes files written by sox, an encoder independent of the writer tools used elsewhere here.
 * Open results, the loop limit and the decode status are checked along the way, because they tell
 * a caller whether a source ends or wraps.
 */
#include "sound/library/mixer/decoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "sound/library/mixer/anchors/anchors.h"
#include "sound/library/mixer/chunk.h"
#include "sound/library/mixer/sample_formats.h"
#include "sound/library/mixer/test_source.h"
#include "tools/sound_writer.h"

using namespace sound::library::mixer;
using namespace sound::library::mixer::test;
using tools::Bytes;
using tools::ChunkOrder;

namespace {

TEST(DecoderRegistry, BuiltInsInOrderAndNineAtMost) {
  RegisterBuiltInDecoders();
  const char* tags[] = {"PCM ", "PCML", "WAV ", "AIFF", "VAG ", "IS14"};
  ASSERT_EQ(DecoderCount(), 6u);
  for (int i = 0; i < 6; ++i)
    ASSERT_NE(FindDecoder(base::FourCC(tags[i][0], tags[i][1], tags[i][2], tags[i][3])), nullptr);
  // A copy of a working entry, so only the tag needs changing for each registration.
  DecoderEntry extra = *FindDecoder(ChunkId("PCM "));
  for (uint32_t i = 0; i < 3; ++i) {
    // The tag lies in memory in reading order, so on a little-endian machine the top byte is its
    // last character: this gives "XXX0", "XXX1" and "XXX2".
    extra.tag = ChunkId("XXX0") + (i << 24);
    EXPECT_EQ(RegisterDecoder(extra), extra.tag);
  }
  extra.tag = ChunkId("FULL");
  // Six built-ins and three extras fill the nine places. The tenth is refused, and the lookup
  // below shows it was not stored either.
  EXPECT_EQ(RegisterDecoder(extra), 0u);
  EXPECT_EQ(FindDecoder(ChunkId("FULL")), nullptr);
  // The speech codec's entry refuses an image that is not a KRSF container.
  Bytes riff = tools::SoundGroup("RIFF", "WAVE", {}, tools::ChunkOrder::Little);
  Source is14("IS14", riff);
  EXPECT_EQ(is14.openResult, kBad);
}

TEST(PcmDecoder, ScalesAndLaysOutChannels) {
  Bytes header = tools::PcmHeader(1, 48000, 2, 0, 0);
  // The two samples are 32767 and -32768, the ends of the 16-bit range: only the negative one
  // reaches a full 1.0 in size.
  Bytes mono = {0x7F, 0xFF, 0x80, 0x00};  // big-endian 0x7FFF, 0x8000
  Source m("PCM ", header, &mono);
  ASSERT_EQ(m.openResult, 0);
  EXPECT_EQ(m.info.channels, 1u);
  EXPECT_EQ(m.info.sampleRate, 48000u);
  uint32_t got;
  std::vector<float> f = m.Decode(4, &got);
  EXPECT_EQ(got, 2u);
  // A mono sample goes to all eight slots of its frame. Four frames were asked for and two exist,
  // so frame 2 must read as zeros.
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(f[k], 32767.0f / 32768.0f);
    EXPECT_EQ(f[8 + k], -1.0f);
    EXPECT_EQ(f[16 + k], 0.0f);  // not produced: silence
  }
  EXPECT_EQ(m.status, kDecodeEnded);

  Bytes stereo = tools::PcmSamples({1000, -2000}, ChunkOrder::Little);
  Source s("PCML", tools::PcmHeader(2, 48000, 1, 0, 0), &stereo);
  std::vector<float> g = s.Decode(1);
  // Two channels repeat across the slots in pairs, the first in the even slots and the second in
  // the odd ones.
  for (int k = 0; k < 8; ++k) EXPECT_EQ(g[k], (k % 2 ? -2000 : 1000) / 32768.0f);

  Bytes three = tools::PcmSamples({1, 2, 3}, ChunkOrder::Little);
  Source t("PCML", tools::PcmHeader(3, 48000, 1, 0, 0), &three);
  std::vector<float> h = t.Decode(1);
  // From three channels on nothing is repeated: channel k goes to slot k and the slots left over
  // stay silent.
  for (int k = 0; k < 8; ++k) EXPECT_EQ(h[k], k < 3 ? (k + 1) / 32768.0f : 0.0f);
}

TEST(PcmDecoder, LoopsBackWithStatusTwoAtEachWrap) {
  Bytes data = tools::PcmSamples(Ramp(200), ChunkOrder::Little);
  // The loop starts at frame 100 and is 50 frames long, so frames 150 to 199 of the data are never
  // played.
  Source s("PCML", tools::PcmHeader(1, 48000, 200, 100, 50), &data);
  ASSERT_EQ(s.openResult, 0);
  EXPECT_EQ(s.info.loopLimit, -1);
  std::vector<int> played;
  std::vector<size_t> wraps;
  for (int call = 0; call < 5; ++call) {
    uint32_t got;
    std::vector<float> f = s.Decode(70, &got);
    EXPECT_EQ(got, 70u);
    // 32768 is a power of two, so multiplying back is exact and the cast recovers the original
    // sample.
    for (uint32_t i = 0; i < got; ++i) played.push_back(static_cast<int>(f[i * 8] * 32768.0f));
    if (s.status == kDecodeLooped) wraps.push_back(played.size());
  }
  for (int i = 0; i < 150; ++i) ASSERT_EQ(played[i], i);
  // Output 150 is frame 100 again; output 210, for example, is 100 + 60 % 50 = 110.
  for (size_t i = 150; i < played.size(); ++i) ASSERT_EQ(played[i], 100 + int((i - 150) % 50)) << i;
  // The calls end at outputs 70, 140, 210, 280 and 350. The first two stop short of the wrap at
  // 150. The third passes the wraps at 150 and 200 but has one status to report them with, so the
  // status does not count wraps.
  EXPECT_EQ(wraps.size(), 3u);  // the third call on passes a wrap
}

TEST(PcmDecoder, RefusesOrCutsBadHeaders) {
  Bytes data = tools::PcmSamples(Ramp(16), ChunkOrder::Little);
  struct Case {
    const char* name;
    Bytes header;
    bool withData;
    int32_t result;
  };
  const std::vector<Case> cases = {
      {"short header", Bytes(19, 0), true, kBad},
      {"no channels", tools::PcmHeader(0, 48000, 16, 0, 0), true, kBad},
      {"nine channels", tools::PcmHeader(9, 48000, 16, 0, 0), true, kBad},
      {"no data", tools::PcmHeader(1, 48000, 16, 0, 0), false, kBad},
      {"fine", tools::PcmHeader(1, 48000, 16, 0, 0), true, 0},
  };
  for (const Case& c : cases) {
    // Declared before the source, so the data outlives it.
    Bytes copy = data;
    Source s("PCML", c.header, c.withData ? &copy : nullptr);
    EXPECT_EQ(s.openResult, c.result) << c.name;
  }
  // A loop running past the data ends at the data; one starting past it is
  // no loop.
  Bytes copy = data;
  // The loop would end at frame 1010 but the data has 16 frames, so it runs from 10 to 15: output
  // 15 is the last sample and output 16 is frame 10 again.
  Source longLoop("PCML", tools::PcmHeader(1, 48000, 16, 10, 1000), &copy);
  std::vector<float> f = longLoop.Decode(20);
  EXPECT_EQ(longLoop.status, kDecodeLooped);
  EXPECT_EQ(f[15 * 8], 15 / 32768.0f);
  EXPECT_EQ(f[16 * 8], 10 / 32768.0f);
  // Start 500 lies beyond the 16 frames. The source opens all the same, plays once and ends.
  Source outside("PCML", tools::PcmHeader(1, 48000, 16, 500, 10), &copy);
  EXPECT_EQ(outside.info.loopLimit, 0);
  uint32_t got;
  outside.Decode(100, &got);
  EXPECT_EQ(got, 16u);
  EXPECT_EQ(outside.status, kDecodeEnded);
}

TEST(WavAndAiff, DecodeTheirSamples) {
  std::vector<int16_t> samples = {0, 1, -1, 32767, -32768, 1234, -4321, 77};
  tools::WavDesc w;
  w.channels = 2;
  w.rate = 44100;
  w.samples = samples;
  // An extra group with an odd-sized sub-chunk must not disturb how the format and the samples are
  // found.
  w.extraChunks = {tools::SoundGroup("LIST", "INFO", {tools::SoundChunk("ISFT", Bytes(3, 'a'), ChunkOrder::Little)},
                                     ChunkOrder::Little)};
  tools::AiffDesc a;
  a.channels = 2;
  a.rate = 22050;
  a.samples = samples;
  // Puts the samples 6 bytes into the "SSND" data. A reader ignoring the offset would be three
  // samples out.
  a.ssndOffset = 6;
  struct Case {
    const char* tag;
    Bytes image;
    uint32_t rate;
  };
  for (const Case& c : {Case{"WAV ", tools::WriteWav(w), 44100}, Case{"AIFF", tools::WriteAiff(a), 22050}}) {
    // Both literals are arrays of five characters, so the conditional yields such an array too,
    // while c.tag is only a pointer.
    Source s(c.tag[0] == 'W' ? "WAV " : "AIFF", c.image);
    ASSERT_EQ(s.openResult, 0) << c.tag;
    EXPECT_EQ(s.info.channels, 2u);
    EXPECT_EQ(s.info.sampleRate, c.rate);
    uint32_t got;
    std::vector<float> f = s.Decode(8, &got);
    // Eight samples in two channels make four frames, although eight were asked for.
    EXPECT_EQ(got, 4u) << c.tag;
    for (uint32_t i = 0; i < 4; ++i) {
      EXPECT_EQ(f[i * 8], samples[2 * i] / 32768.0f) << c.tag << i;
      EXPECT_EQ(f[i * 8 + 1], samples[2 * i + 1] / 32768.0f) << c.tag << i;
    }
  }
  // A "smpl" loop: start and end frames.
  w.channels = 1;
  w.samples = Ramp(40);
  w.loop = true;
  w.loopStart = 10;
  w.loopEnd = 20;
  Source looped("WAV ", tools::WriteWav(w));
  EXPECT_EQ(looped.info.loopLimit, -1);
  std::vector<float> f = looped.Decode(25);
  EXPECT_EQ(f[19 * 8], 19 / 32768.0f);
  EXPECT_EQ(f[20 * 8], 10 / 32768.0f);
}

TEST(WavAndAiff, RefuseMalformedImages) {
  tools::WavDesc w;
  w.samples = Ramp(8);
  // Each call changes a fresh copy of the good description and writes it out as a file.
  auto wav = [&](auto change) {
    tools::WavDesc d = w;
    change(d);
    return tools::WriteWav(d);
  };
  Bytes notRiff = tools::WriteWav(w);
  notRiff[0] = 'X';
  Bytes notWave = tools::WriteWav(w);
  notWave[8] = 'X';
  Bytes cut = tools::WriteWav(w);
  cut.resize(cut.size() - 4);  // "data" runs past the image
  tools::AiffDesc a;
  a.samples = Ramp(8);
  Bytes notAiff = tools::WriteAiff(a);
  notAiff[8] = 'X';
  a.ssndOffset = 0;
  Bytes bigOffset = tools::WriteAiff(a);
  // Skips the 12-byte group header, the "COMM" chunk of 8 + 18 bytes and the "SSND" chunk header
  // to reach the offset field. It relies on the writer putting "COMM" directly before "SSND".
  base::StoreU32BE(bigOffset.data() + 12 + 26 + 8, 1000);  // "SSND" offset past its data
  const std::vector<std::pair<const char*, Bytes>> wavCases = {
      {"format tag 3", wav([](tools::WavDesc& d) { d.formatTag = 3; })},
      {"no channels", wav([](tools::WavDesc& d) { d.channels = 0; })},
      {"nine channels", wav([](tools::WavDesc& d) { d.channels = 9; })},
      {"zero frame size", wav([](tools::WavDesc& d) { d.bitsPerSample = 0; })},
      {"no samples", wav([](tools::WavDesc& d) { d.samples.clear(); })},
      {"not RIFF", notRiff},
      {"not WAVE", notWave},
      {"data cut short", cut},
  };
  for (const auto& [name, image] : wavCases) EXPECT_EQ(Source("WAV ", image).openResult, kBad) << name;
  EXPECT_EQ(Source("AIFF", notAiff).openResult, kBad);
  EXPECT_EQ(Source("AIFF", bigOffset).openResult, kBad);
  // Well-formed files given to the other container's decoder must be refused as well.
  EXPECT_EQ(Source("AIFF", tools::WriteWav(w)).openResult, kBad);
  EXPECT_EQ(Source("WAV ", tools::WriteAiff(a)).openResult, kBad);
}

TEST(WavAndAiff, ExtendedRate) {
  struct Case {
    double value;
    uint32_t rate;
  };
  // Fractions are dropped, not rounded, and a negative rate becomes 0.
  for (const Case& c : {Case{44100, 44100}, Case{48000, 48000}, Case{8000.75, 8000}, Case{0, 0}, Case{-5, 0}}) {
    uint8_t ext[10];
    tools::StoreExtended80(ext, c.value);
    EXPECT_EQ(Extended80ToRate(ext), c.rate) << c.value;
  }
  // The largest exponent with an empty fraction is infinity, which has its own answer, different
  // from the cap on large finite values below.
  uint8_t inf[10] = {0x7F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(Extended80ToRate(inf), 100000000u);
  // The exponent field 0x4040 is 16448; less the bias of 16383 that is 65. The value does not fit
  // 32 bits and is held at the largest one that does.
  uint8_t huge[10] = {0x40, 0x40, 0x80, 0, 0, 0, 0, 0, 0, 0};  // 2^65
  EXPECT_EQ(Extended80ToRate(huge), 0xFFFFFFFFu);
}

}  // namespace

namespace {

TEST(WavAndAiff, SoxFilesDecodeToTheirSamples) {
  // WAV (plain PCM even above two channels), AIFF with its 80-bit rate, and
  // raw files in both byte orders, all written by sox from one sample list.
  for (const anchors::SoxFile& file : anchors::kSoxFiles) {
    Bytes bytes(file.bytes, file.bytes + file.size);
    std::string tag(file.tag);
    bool raw = tag == "PCM " || tag == "PCML";
    std::unique_ptr<Source> s;
    Bytes data = bytes;
    // Raw files carry no header, so one is built with the file's channel count. Its frame count is
    // 0, and the decoder must still deliver every frame of the data.
    if (tag == "PCM ")
      s = std::make_unique<Source>("PCM ", tools::PcmHeader(file.channels, 44100, 0, 0, 0), &data);
    else if (tag == "PCML")
      s = std::make_unique<Source>("PCML", tools::PcmHeader(file.channels, 44100, 0, 0, 0), &data);
    else if (tag == "WAV ")
      s = std::make_unique<Source>("WAV ", bytes);
    else
      s = std::make_unique<Source>("AIFF", bytes);
    ASSERT_EQ(s->openResult, 0) << tag << file.channels;
    EXPECT_EQ(s->info.channels, file.channels);
    // For raw files the rate would merely be the one this test put in the header.
    if (!raw) EXPECT_EQ(s->info.sampleRate, 44100u) << tag;
    // Every file holds the same 24 samples, so four channels would give 6 frames. Asking for four
    // more checks that decoding stops at the end.
    uint32_t frames = 24 / file.channels, got;
    std::vector<float> f = s->Decode(frames + 4, &got);
    ASSERT_EQ(got, frames) << tag << file.channels;
    for (uint32_t i = 0; i < frames; ++i)
      for (uint32_t c = 0; c < file.channels; ++c) {
        // The sample list is interleaved. Slots beyond the channel count are left to the layout
        // test.
        ASSERT_EQ(f[i * 8 + c], anchors::kSoxSamples[i * file.channels + c] / 32768.0f)
            << tag << " " << file.channels << " frame " << i;
      }
  }
}

}  // namespace
