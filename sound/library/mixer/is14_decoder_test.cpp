#include "sound/library/mixer/is14_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/siren14/reference_vectors.h"
#include "platform/siren14/siren14.h"
#include "sound/library/mixer/mixer_memory.h"
#include "sound/library/mixer/mixer_test_util.h"
#include "sound/library/mixer/test_source.h"

namespace sound::library::mixer {
namespace {

using test::Bytes;
using test::kBad;
using test::Source;
namespace ref = platform::siren14::reference;
namespace codec = platform::siren14;

// Frames of a reference stream in the game's word order.
Bytes Frames(const std::string& name) {
  std::string error;
  Bytes bytes = ref::Load(KW_IS14_REFERENCE_DIR, name + ".bit", &error);
  if (!error.empty()) {
    ADD_FAILURE() << error;
    std::abort();
  }
  ref::SwapWords(bytes);
  return bytes;
}

std::vector<int16_t> Pcm(const std::string& name) {
  std::string error;
  Bytes bytes = ref::Load(KW_IS14_REFERENCE_DIR, name + ".pcm", &error);
  if (!error.empty()) {
    ADD_FAILURE() << error;
    std::abort();
  }
  return ref::Samples(bytes);
}

Bytes Image(uint16_t channels, uint16_t blockSize, uint32_t samples, const Bytes& data, bool loop = false,
            uint32_t loopStart = 0, uint32_t loopEnd = 0) {
  tools::KrsfDesc d;
  d.channels = channels;
  d.blockSize = blockSize;
  d.sampleCount = samples;
  d.loop = loop;
  d.loopStart = loopStart;
  d.loopEnd = loopEnd;
  d.data = data;
  return tools::WriteKrsf(d);
}

// Plays the whole source in calls of `step` frames; answers the left slot of
// each frame (slot 1 too for stereo) and the status of the last call.
struct Played {
  std::vector<float> left, right;
  int32_t status = 0;
};
Played Play(Source& s, uint32_t total, uint32_t step = 256) {
  Played p;
  while (p.left.size() < total) {
    uint32_t got = 0;
    std::vector<float> f = s.Decode(std::min<uint32_t>(step, total - uint32_t(p.left.size())), &got);
    for (uint32_t i = 0; i < got; ++i) {
      p.left.push_back(f[i * 8]);
      p.right.push_back(f[i * 8 + 1]);
    }
    p.status = s.status;
    if (got == 0 || s.status != 0) break;
  }
  return p;
}

float Sample(int16_t v) { return float(v) / 32768.0f; }

TEST(Is14Decoder, PlaysTheReferenceStreamsFromTheSecondDecodedBlock) {
  // 75 frames: the first decoded block carries only the codec's lag and is
  // dropped, so sample n of the sound is sample 640 + n of the reference.
  const Bytes frames = Frames("speech_32000");
  Source s("IS14", Image(1, 80, 75 * 640, frames));
  ASSERT_EQ(s.openResult, 0);
  EXPECT_EQ(s.info.channels, 1u);
  EXPECT_EQ(s.info.sampleRate, 32000u);
  Played p = Play(s, 75 * 640, 1000);
  EXPECT_EQ(p.status, kDecodeEnded);
  ASSERT_EQ(p.left.size(), 75u * 640);
  const std::vector<int16_t> want = Pcm("speech_32000");
  for (size_t i = 0; i < 74 * 640; ++i) ASSERT_EQ(p.left[i], Sample(want[640 + i])) << i;

  // Stereo at 48000 bit/s: a block of 240 bytes, each channel's frame at its
  // half of the block.
  const Bytes l = Frames("speech_48000"), r = Frames("sweep_48000");
  Bytes both;
  for (size_t f = 0; f < 75; ++f) {
    both.insert(both.end(), l.begin() + f * 120, l.begin() + f * 120 + 120);
    both.insert(both.end(), r.begin() + f * 120, r.begin() + f * 120 + 120);
  }
  Source st("IS14", Image(2, 240, 75 * 640, both));
  ASSERT_EQ(st.openResult, 0);
  EXPECT_EQ(st.info.channels, 2u);
  Played q = Play(st, 75 * 640);
  const std::vector<int16_t> wl = Pcm("speech_48000"), wr = Pcm("sweep_48000");
  for (size_t i = 0; i < 74 * 640; ++i) {
    ASSERT_EQ(q.left[i], Sample(wl[640 + i])) << i;
    ASSERT_EQ(q.right[i], Sample(wr[640 + i])) << i;
  }
}

// Decodes frames with the codec directly: what the decoder should deliver
// for data followed by the filler.
std::vector<int16_t> CodecRun(const Bytes& data, size_t frameBytes, int rate, int fillers) {
  codec::ChannelState c;
  codec::Siren14ResetChannel(&c);
  codec::Scratch a, b;
  std::vector<int16_t> out;
  int16_t pcm[codec::kFrameSamples];
  for (size_t off = 0; off + frameBytes <= data.size(); off += frameBytes) {
    codec::Siren14DecodeFrame(rate, data.data() + off, frameBytes, &c, &a, &b, pcm);
    out.insert(out.end(), pcm, pcm + codec::kFrameSamples);
  }
  for (int i = 0; i < fillers; ++i) {
    codec::Siren14DecodeFrame(24000, kIs14FillerFrame, 60, &c, &a, &b, pcm);
    out.insert(out.end(), pcm, pcm + codec::kFrameSamples);
  }
  return out;
}

TEST(Is14Decoder, TrimsTheLastBlockAndDecodesTheFillerPastTheData) {
  const Bytes speech = Frames("speech_24000");
  struct Case {
    uint32_t samples;             // sample count of the sound
    size_t dataFrames;            // frames of data in the image
    std::vector<uint32_t> calls;  // frames delivered by successive 640-frame calls
  };
  const Case cases[] = {
      {1000, 2, {640, 360}},       // 1000 mod 640 = 360 in the last block
      {1280, 2, {640, 640}},       // a multiple of 640: the last block is whole
      {1920, 2, {640, 640, 640}},  // the data ends a block early: the filler fills in
  };
  for (const Case& c : cases) {
    const Bytes data(speech.begin() + 40 * 60, speech.begin() + (40 + c.dataFrames) * 60);
    Source s("IS14", Image(1, 60, c.samples, data));
    ASSERT_EQ(s.openResult, 0);
    const std::vector<int16_t> want = CodecRun(data, 60, 24000, 4);
    uint32_t total = 0;
    for (size_t k = 0; k < c.calls.size(); ++k) {
      uint32_t got = 0;
      std::vector<float> f = s.Decode(640, &got);
      ASSERT_EQ(got, c.calls[k]) << c.samples << " call " << k;
      for (uint32_t i = 0; i < got; ++i) ASSERT_EQ(f[i * 8], Sample(want[640 + total + i])) << c.samples;
      for (uint32_t i = got; i < 640; ++i) ASSERT_EQ(f[i * 8], 0.0f);  // the rest is silence
      total += got;
      EXPECT_EQ(s.status, k + 1 == c.calls.size() ? kDecodeEnded : 0) << c.samples << " call " << k;
    }
    EXPECT_EQ(total, c.samples);
  }
}

TEST(Is14Decoder, LoopsBackWithTheLoopsFirstBlockOneDecodeLater) {
  const Bytes speech = Frames("speech_24000");
  const Bytes data(speech.begin() + 30 * 60, speech.begin() + 33 * 60);  // 3 blocks
  Source s("IS14", Image(1, 60, 1920, data, true, 0, 1279));
  ASSERT_EQ(s.openResult, 0);
  EXPECT_EQ(s.info.loopLimit, -1);
  // The decoder reads blocks 0, 1, then 0, 1, ... again: the loop ends
  // inside block 1.
  Bytes order;
  for (int pass = 0; pass < 3; ++pass) order.insert(order.end(), data.begin(), data.begin() + 120);
  const std::vector<int16_t> want = CodecRun(order, 60, 24000, 0);

  Played p = Play(s, 1279, 1279);
  EXPECT_EQ(p.status, kDecodeLooped);  // after 1279 samples: sample 1279 is not played
  ASSERT_EQ(p.left.size(), 1279u);
  for (size_t i = 0; i < 1279; ++i) ASSERT_EQ(p.left[i], Sample(want[640 + i])) << i;

  // The second pass starts again at sample 0, decoded from the loop's blocks
  // with the codec's state carried over.
  Played second = Play(s, 1279, 1279);
  EXPECT_EQ(second.status, kDecodeLooped);
  ASSERT_EQ(second.left.size(), 1279u);
  for (size_t i = 0; i < 1279; ++i) ASSERT_EQ(second.left[i], Sample(want[3 * 640 + i])) << i;
}

TEST(Is14Decoder, StreamsThroughTheRingAndGoesSilentOnAnUnderrun) {
  const Bytes speech = Frames("speech_32000");
  const Bytes data(speech.begin(), speech.begin() + 10 * 80);
  Bytes head = Image(1, 80, 10 * 640, {});
  Bytes ring(4 * 80);
  Source s("IS14", head, &ring, true);
  ASSERT_EQ(s.openResult, 0);
  EXPECT_EQ(s.FreeSpace(), 320u);
  EXPECT_EQ(s.Submit(Bytes(data.begin(), data.begin() + 400)), 0u);  // does not fit: nothing written
  EXPECT_EQ(s.Submit(Bytes(data.begin(), data.begin() + 160)), 160u);
  // Two blocks: the first is dropped, the second gives 640 frames, then the
  // third is not there yet.
  uint32_t got = 0;
  std::vector<float> f = s.Decode(1000, &got);
  EXPECT_EQ(got, 640u);
  EXPECT_EQ(f[640 * 8], 0.0f);
  const std::vector<int16_t> want = Pcm("speech_32000");
  for (uint32_t i = 0; i < got; ++i) ASSERT_EQ(f[i * 8], Sample(want[640 + i]));
  size_t sent = 160;
  std::vector<float> all(f.begin(), f.begin() + got * 8);
  while (sent < data.size()) {
    const uint32_t room = s.FreeSpace();
    const size_t n = std::min<size_t>(room, data.size() - sent);
    ASSERT_EQ(s.Submit(Bytes(data.begin() + sent, data.begin() + sent + n), sent + n == data.size() ? kSubmitLast : 0),
              n);
    sent += n;
    f = s.Decode(640, &got);
    all.insert(all.end(), f.begin(), f.begin() + got * 8);
  }
  while (s.status == 0) {
    f = s.Decode(640, &got);
    all.insert(all.end(), f.begin(), f.begin() + got * 8);
    if (got == 0) break;
  }
  EXPECT_EQ(s.status, kDecodeEnded);
  ASSERT_EQ(all.size(), size_t(10 * 640 * 8));
  for (size_t i = 0; i < 9 * 640; ++i) ASSERT_EQ(all[i * 8], Sample(want[640 + i])) << i;
}

int gAllocs = 0, gFrees = 0, gRefuseAfter = 0;
void* CountingAlloc(size_t size, void*) {
  if (gAllocs++ >= gRefuseAfter) return nullptr;
  return std::malloc(size);
}
void CountingFree(void* p, void*) {
  ++gFrees;
  std::free(p);
}

TEST(Is14Decoder, RefusesWhatItCannotPlayAndLeavesNothingAllocated) {
  struct Case {
    const char* what;
    Bytes image;
  };
  Bytes frames(120, 0xFF);
  Bytes notKrsf = Image(1, 60, 640, frames);
  notKrsf[0] = 'X';
  const Case cases[] = {
      {"wrong magic", notKrsf},
      {"block of 50 bytes per channel", Image(1, 50, 640, frames)},
      {"block of 100 bytes", Image(1, 100, 640, frames)},
      {"no channels", Image(0, 60, 640, frames)},
      {"nine channels", Image(9, 540, 640, Bytes(540, 0xFF))},
  };
  for (const Case& c : cases) {
    Source s("IS14", c.image);
    EXPECT_EQ(s.openResult, kBad) << c.what;
  }
  for (int refuse : {0, 1}) {
    gAllocs = gFrees = 0;
    gRefuseAfter = refuse;
    SetMixerAllocator({CountingAlloc, CountingFree, nullptr});
    Source s("IS14", Image(2, 120, 640, frames));
    SetMixerAllocator({});
    EXPECT_EQ(s.openResult, static_cast<int32_t>(0x80000004u)) << refuse;
    EXPECT_EQ(gFrees, refuse) << "the block that was had is given back";
  }
}

// An engine shut down while a speech channel still plays closes the
// channel's decoder: every block the codec took is given back.
TEST(Is14Decoder, ChannelsStillClaimedAtShutdownGiveTheirMemoryBack) {
  gAllocs = gFrees = 0;
  gRefuseAfter = 1 << 30;
  SetMixerAllocator({CountingAlloc, CountingFree, nullptr});
  {
    test::Mixer m;
    m.keep.push_back(Image(1, 80, 48000, Frames("speech_32000")));
    const int32_t ch = m.engine.AllocChannel();
    ASSERT_GE(ch, 0);
    ASSERT_EQ(
        m.Ch(ch).SetSource(ChunkId("IS14"), m.keep.back().data(), uint32_t(m.keep.back().size()), nullptr, 0, false),
        0);
    m.Ch(ch).Play();
    EXPECT_FALSE(m.Block().empty());
    m.engine.Term();
  }
  SetMixerAllocator({});
  EXPECT_GE(gAllocs, 2);
  EXPECT_EQ(gFrees, gAllocs);
}

}  // namespace
}  // namespace sound::library::mixer
