/*
 * Checks that the head of a stream is recognised and turned into the right format values, using
 * byte images that the writer tools build in memory, so no file, player or mixer takes part. An
 * image goes through Identify into one WoStreamFormat, and the tests compare its byte and sample
 * counts with figures worked out by hand from the writer's input. Where a loop or a codec matters,
 * the same format and bytes then go to woStreamDecoderHeader, so that call depends on a successful
 * identification before it. The bank lookup is tested apart, on a hand-filled table.
 */
#include "sound/library/stream_header.h"

#include <gtest/gtest.h>

#include <string>

#include "sound/library/mixer/chunk.h"
#include "tools/sound_bank_writer.h"
#include "tools/sound_writer.h"

namespace {

// The wave is all zero bytes because these tests check sizes and offsets; dataSize is what ends up
// in the header under test.
tools::SoundBankSound Entry(uint32_t dataSize, tools::Bytes format) {
  tools::SoundBankSound s;
  s.wave.assign(dataSize, 0);
  s.format = std::move(format);
  return s;
}

uint32_t Identify(const tools::Bytes& b, WoStreamFormat* f) {
  return woStreamIdentify(base::ByteView(b.data(), b.size()), f);
}

TEST(StreamHeader, IdentificationByTheFirstWord) {
  WoStreamFormat f;
  tools::WavDesc wav;
  wav.samples.assign(100, 7);
  EXPECT_EQ(Identify(tools::WriteWav(wav), &f), 0u);
  EXPECT_EQ(f.format, ChunkId("PCML"));
  EXPECT_EQ(f.totalSamples, 100u);
  tools::AiffDesc aiff;
  aiff.samples.assign(50, 7);
  aiff.rate = 44100;
  tools::Bytes aiffBytes = tools::WriteAiff(aiff);
  EXPECT_EQ(Identify(aiffBytes, &f), 0u);
  EXPECT_EQ(f.format, ChunkId("PCM "));
  // The chunk is searched for rather than assumed at a fixed place. The 16 added below are 8 bytes
  // of chunk id and size plus the two 4-byte words.
  size_t ssnd = std::string(aiffBytes.begin(), aiffBytes.end()).find("SSND");
  EXPECT_EQ(f.dataOffset, ssnd + 16);  // the first sample, past the offset and block-size words
  // 50 mono samples of 2 bytes each.
  EXPECT_EQ(f.dataSize, 100u);
  EXPECT_EQ(f.sampleRate, 44100u);
  EXPECT_EQ(f.totalSamples, 50u);
  struct Case {
    const char* what;
    tools::Bytes bytes;
    uint32_t code;
  };
  tools::Bytes noWave = tools::WriteWav(wav);
  // Bytes 8 to 11 hold the form type, after the container id and its size. Only that word is
  // spoilt, so the first word is still known and the answer is kWoStreamNoFormat, not
  // kWoStreamUnknown.
  std::memcpy(noWave.data() + 8, "WAVX", 4);
  tools::Bytes noAiff = tools::WriteAiff(aiff);
  std::memcpy(noAiff.data() + 8, "AIFC", 4);
  const Case cases[] = {
      {"unknown", tools::Bytes(64, 'x'), kWoStreamUnknown},
      {"empty", {}, kWoStreamUnknown},
      {"at3", tools::WriteStreamSoundHeader("at3\0", Entry(100, {})), kWoStreamNoFormat},
      {"RIFF without WAVE", noWave, kWoStreamNoFormat},
      {"AIFF without AIFF", noAiff, kWoStreamNoFormat},
      {"wav with 0 bytes per frame", tools::WriteStreamSoundHeader("wav\0", Entry(100, tools::Bytes(16, 0))),
       kWoStreamNoFormat},
  };
  for (const Case& c : cases) EXPECT_EQ(Identify(c.bytes, &f), c.code) << c.what;
}

TEST(StreamHeader, ChunkWalkEndsAt1024Bytes) {
  tools::WavDesc wav;
  wav.samples.assign(10, 1);
  // The extra chunk pushes the sample data back: 1100 bytes of it alone pass the 1024-byte limit,
  // while the 900 used further down leave room for the chunk headers.
  wav.extraChunks = {tools::SoundChunk("junk", tools::Bytes(1100, 0), tools::ChunkOrder::Little)};
  WoStreamFormat f;
  EXPECT_EQ(Identify(tools::WriteWav(wav), &f), kWoStreamNoFormat);  // "data" starts after 1024
  wav.extraChunks = {tools::SoundChunk("junk", tools::Bytes(900, 0), tools::ChunkOrder::Little)};
  EXPECT_EQ(Identify(tools::WriteWav(wav), &f), 0u);
}

TEST(StreamHeader, LoopsByForm) {
  WoStreamFormat f;
  // A "smpl" loop: the data size becomes loop start + length.
  tools::WavDesc wav;
  wav.samples.assign(1000, 1);
  wav.loop = true;
  // Loop points are in samples and the results in bytes: 100 * 2 = 200 for the start, (300 - 100)
  // * 2 = 400 for the length. The data then ends at 600 although the file holds 2000 bytes.
  wav.loopStart = 100;
  wav.loopEnd = 300;
  ASSERT_EQ(Identify(tools::WriteWav(wav), &f), 0u);
  EXPECT_EQ(f.loopStart, 200u);
  EXPECT_EQ(f.loopLength, 400u);
  EXPECT_EQ(f.dataSize, 600u);
  // "VAGp" files never loop.
  tools::Bytes vagp = tools::WriteVagImage(22050, 5, 10, tools::EncodeVag(std::vector<int16_t>(280, 9)));
  // Writes the data size at 12 and the rate at 16, high byte first. 280 samples are 10 blocks of
  // 28, and 10 blocks of 16 bytes make 160.
  for (int i = 0; i < 4; ++i) {
    vagp[12 + i] = uint8_t(160 >> (24 - 8 * i));
    vagp[16 + i] = uint8_t(22050 >> (24 - 8 * i));
  }
  ASSERT_EQ(Identify(vagp, &f), 0u);
  EXPECT_EQ(f.loopLength, 0u);
  EXPECT_EQ(f.totalSamples, 280u);
  uint8_t header[1024];
  ASSERT_EQ(woStreamDecoderHeader(f, base::ByteView(vagp.data(), vagp.size()), header, sizeof header), 64u);
  EXPECT_EQ(base::LoadU32LE(header + 20), 0u);
  // "vag" entries pass their loop in samples.
  tools::SoundBankSound vag = Entry(320, tools::VagFormatBlock(24000));
  // Bytes 32 and 160 are 2 and 10 blocks of 16, so 56 and 280 samples; the decoder header holds
  // them at 20 and 24. The total runs to the loop's end, 336 samples, not to the 560 that 320
  // bytes would give.
  vag.loopStart = 32;
  vag.loopLength = 160;
  tools::Bytes h = tools::WriteStreamSoundHeader("vag\0", vag);
  ASSERT_EQ(Identify(h, &f), 0u);
  EXPECT_EQ(f.totalSamples, (32u + 160u) * 28 / 16);
  ASSERT_EQ(woStreamDecoderHeader(f, base::ByteView(h.data(), h.size()), header, sizeof header), 64u);
  EXPECT_EQ(base::LoadU32LE(header + 20), 56u);
  EXPECT_EQ(base::LoadU32LE(header + 24), 280u);
  // "is14": the KRSF chunks at 188 give the loop, in whole blocks.
  tools::KrsfDesc k;
  k.channels = 1;
  k.rate = 16000;
  k.sampleCount = 6400;
  k.blockSize = 60;
  k.samplesPerBlock = 640;
  k.loop = true;
  k.loopStart = 1000;
  k.loopEnd = 3000;
  k.loopBeforeFormat = true;
  tools::Bytes krsf = tools::WriteKrsf(k);
  // Only the first 64 bytes of the file serve as the format block. The loop must lie within them,
  // as the checks below read it back.
  krsf.resize(64);
  tools::SoundBankSound is14 = Entry(600, krsf);
  tools::Bytes hi = tools::WriteStreamSoundHeader("is14", is14);
  ASSERT_EQ(Identify(hi, &f), 0u);
  EXPECT_EQ(f.format, ChunkId("IS14"));
  // Block 1 covers samples 640 to 1279. The end is rounded up: 3640 / 640 = 5 blocks, so byte 300,
  // and 300 - 60 leaves a length of 240.
  EXPECT_EQ(f.loopStart, 60u);                             // sample 1000 in block 1
  EXPECT_EQ(f.loopLength, (3000u + 640) / 640 * 60 - 60);  // through the block holding 3000
  EXPECT_EQ(woStreamDecoderHeader(f, base::ByteView(hi.data(), hi.size()), header, sizeof header),
            uint32_t(hi.size() - 188));
}

TEST(StreamHeader, StreamSoundHeaderMixValues) {
  // 4000 bytes of 2-channel, 2-byte samples are 1000 frames. Flag bit 0 is what makes the sound
  // pausable.
  tools::SoundBankSound s = Entry(4000, tools::StreamWavFormat(2, 32000));
  s.baseVolume = -3;
  s.basePitch = -200;
  s.bus = 5;
  s.fxBus = 1;
  s.flags = 1;
  tools::Bytes h = tools::WriteStreamSoundHeader("wav\0", s);
  WoStreamFormat f;
  ASSERT_EQ(Identify(h, &f), 0u);
  EXPECT_TRUE(f.streamHeader);
  EXPECT_EQ(f.channels, 2u);
  EXPECT_EQ(f.sampleRate, 32000u);
  EXPECT_EQ(f.totalSamples, 1000u);
  EXPECT_EQ(f.mix.volumeDb, -3.0f);
  EXPECT_EQ(f.mix.pitchCents, -200.0f);
  EXPECT_EQ(f.mix.bus, 5);
  EXPECT_TRUE(f.mix.pausable);
  // Nine channels: refused.
  tools::Bytes nine = tools::WriteStreamSoundHeader("wav\0", Entry(4000, tools::StreamWavFormat(9, 32000)));
  EXPECT_EQ(Identify(nine, &f), kWoStreamNoFormat);
}

TEST(StreamHeader, BankEntries) {
  // 32 bytes of header and four 4-byte offset slots, of which the count of 3 makes three valid.
  // Entry 2 has its offset at 32 + 2 * 4 = 40.
  tools::Bytes bank(48, 0);
  base::StoreU32LE(bank.data() + 12, 3);
  base::StoreU32LE(bank.data() + 16, 4096);
  base::StoreU32LE(bank.data() + 32 + 8, 777);
  uint32_t count = 0, area = 0, at = 0;
  EXPECT_TRUE(woStreamBankEntry(base::ByteView(bank.data(), bank.size()), 2, &count, &area, &at));
  EXPECT_EQ(at, 777u);
  // Index 3 equals the count and is refused although its slot lies within the 48 bytes. The
  // 40-byte view below stops just before entry 2's slot.
  EXPECT_FALSE(woStreamBankEntry(base::ByteView(bank.data(), bank.size()), 3, &count, &area, &at));
  EXPECT_FALSE(woStreamBankEntry(base::ByteView(bank.data(), 40), 2, &count, &area, &at));
}

}  // namespace
