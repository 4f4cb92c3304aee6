// Sound files written by sox and ffmpeg (WAV, AIFF, raw big-endian PCM in
// a stream bank entry, a WAV with a "smpl" loop) stream through a player to
// exactly the samples the tools decode from them.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "sound/library/anchors/stream_anchors.h"
#include "sound/library/stream_player.h"
#include "sound/library/stream_player_test_util.h"
#include "tools/stream_bank_writer.h"

using namespace sound::library;
using namespace sound::library::test;

namespace {

std::vector<uint8_t> Base64(const char* text) {
  std::vector<uint8_t> out;
  uint32_t acc = 0;
  int bits = 0;
  for (const char* c = text; *c && *c != '='; ++c) {
    const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    acc = (acc << 6) | uint32_t(std::strchr(table, *c) - table);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(uint8_t(acc >> bits));
    }
  }
  return out;
}

// Channel c of interleaved little-endian 16-bit samples.
std::vector<int32_t> Channel(const std::vector<uint8_t>& raw, uint32_t channels, uint32_t c) {
  std::vector<int32_t> v;
  for (size_t i = 2 * c; i + 1 < raw.size(); i += 2 * channels) v.push_back(int16_t(raw[i] | (raw[i + 1] << 8)));
  return v;
}

// Source channel c to output c at unity gain.
void RouteEach(int32_t player, uint32_t channels) {
  for (uint32_t c = 0; c < channels; ++c) {
    float row[6] = {};
    row[c] = 1.0f;
    woStreamSetSpeakerGainRow(player, row, 6, int32_t(c));
  }
  woStreamSetVolumeDb(player, woSoundGetHeadroom());
}

TEST_F(StreamPlayers, ThirdPartyFilesStreamToTheirSamples) {
  for (const auto& a : anchors::kStreamFileAnchors) {
    std::string name = a.name;
    if (name == "sox_wav_smpl") continue;  // below
    device->ClearPlayed();
    std::vector<uint8_t> file = Base64(a.file), samples = Base64(a.samples);
    if (name == "sox_raw_be") {
      tools::StreamBankEntry e;
      e.sound.format = tools::StreamWavFormat(1, 48000);
      e.sound.wave = file;
      MemoryStreamFiles::Get().Put(name, tools::WriteStreamBank({e}));
      ASSERT_EQ(woStreamPrepare(0, name.c_str(), 0, 0), 0u);
    } else {
      MemoryStreamFiles::Get().Put(name, file);
      ASSERT_EQ(woStreamPrepareFile(0, name.c_str(), 0), 0u);
    }
    ASSERT_TRUE(WaitFor([] { return woStreamIsReady(0) == 1; })) << name;
    EXPECT_EQ(woStreamGetLength(0), samples.size() / 2 / a.channels) << name;
    RouteEach(0, a.channels);
    woStreamStart(0);
    ASSERT_TRUE(PumpFed([] { return woStreamGetState(0) == 0; })) << name;
    EXPECT_EQ(woStreamGetLastResult(0), 0u) << name;
    for (uint32_t c = 0; c < a.channels; ++c)
      EXPECT_GE(FindRun(Column(c), Channel(samples, a.channels, c)), 0) << name << " channel " << c;
  }
}

TEST_F(StreamPlayers, SmplLoopPlaysToItsEndAndBack) {
  const auto& a = anchors::kStreamFileAnchors[5];
  ASSERT_EQ(std::string(a.name), "sox_wav_smpl");
  MemoryStreamFiles::Get().Put("loop.wav", Base64(a.file));
  std::vector<int32_t> src = Channel(Base64(a.samples), 1, 0);
  static std::atomic<int> loops;
  loops = 0;
  woStreamSetEventCallback(
      1, [](int32_t, void*, uint32_t flags) { loops += flags == 2; }, nullptr);
  ASSERT_EQ(woStreamPrepareFile(1, "loop.wav", 0), 0u);
  ASSERT_TRUE(WaitFor([] { return woStreamIsReady(1) == 1; }));
  RouteEach(1, 1);
  // Each lap goes to the ring as one short block.
  submitBytes[1] = 2 * (anchors::kSmplLoopEnd - anchors::kSmplLoopStart);
  woStreamStart(1);
  ASSERT_TRUE(PumpFed([] { return loops.load() >= 3; }));
  // The data after the loop end is never read: 0..899, then 200..899 again.
  std::vector<int32_t> expect(src.begin(), src.begin() + anchors::kSmplLoopEnd);
  for (int pass = 0; pass < 2; ++pass)
    expect.insert(expect.end(), src.begin() + anchors::kSmplLoopStart, src.begin() + anchors::kSmplLoopEnd);
  std::vector<int32_t> got = Column(0);
  EXPECT_GE(FindRun(got, expect), 0);
  woStreamStop(1);
  ASSERT_TRUE(PumpUntil([] { return woStreamGetState(1) == 0; }));
}

}  // namespace
