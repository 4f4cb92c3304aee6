#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>

#include "sound/library/mixer/engine.h"
#include "sound/library/mixer/mixer_test_util.h"

using namespace sound::library::mixer;
using namespace sound::library::mixer::test;

namespace {

constexpr size_t kBlockFloats = size_t(kBlockFrames) * kOutputChannels;

// Block `index` of what a device of `channels` channels played.
std::vector<float> Played(const platform::xaudio2::TestDevice& d, size_t index, uint32_t channels) {
  auto first = d.played().begin() + ptrdiff_t(index * kBlockFrames * channels);
  return std::vector<float>(first, first + ptrdiff_t(kBlockFrames * channels));
}

bool Silent(const std::vector<float>& v) {
  for (float f : v)
    if (f != 0.0f) return false;
  return true;
}

TEST(Output, SevenBlocksFillTheRingThenOneCompletionLetsOneIn) {
  Mixer m;
  EXPECT_TRUE(m.engine.started());
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(m.engine.PassCount(), kRingBlocks);  // the thread waits for the device
  m.Play(Constant(48000, 1000));
  EXPECT_TRUE(ConsumeOne(m.engine, *m.device));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(m.engine.PassCount(), kRingBlocks + 1);
  for (int i = 0; i < 8; ++i) ASSERT_TRUE(ConsumeOne(m.engine, *m.device));
  // Seven queued blocks and the one in the output block are silent; the
  // first block mixed after the channel started comes ninth.
  for (size_t b = 0; b < 8; ++b) EXPECT_TRUE(Silent(Played(*m.device, b, 8))) << b;
  EXPECT_FLOAT_EQ(Played(*m.device, 8, 8)[255 * 8], 1000 / 32768.0f);
}

TEST(Output, DownMixMatrices) {
  const float h = 0.7071f;
  struct Case {
    uint32_t channels;
    std::vector<std::vector<float>> rows;
  };
  const Case cases[] = {
      {1, {{h, h, 0.5f, 0, 0.5f, 0.5f, 0, 0}}},
      {2, {{1, 0, h, 0, 0.5f, 0, 0, 0}, {0, 1, h, 0, 0, 0.5f, 0, 0}}},
      {3, {{1, 0, h, 0, 0.5f, 0, 0, 0}, {0, 1, h, 0, 0, 0.5f, 0, 0}, {0, 0, 0, 1, 0, 0, 0, 0}}},
      {4, {{1, 0, h, 0, 0, 0, 0, 0}, {0, 1, h, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 1, 0, 0, 0}, {0, 0, 0, 0, 0, 1, 0, 0}}},
      {5,
       {{1, 0, h, 0, 0, 0, 0, 0},
        {0, 1, h, 0, 0, 0, 0, 0},
        {0, 0, 0, 1, 0, 0, 0, 0},
        {0, 0, 0, 0, 1, 0, 0, 0},
        {0, 0, 0, 0, 0, 1, 0, 0}}},
      {6,
       {{1, 0, 0, 0, 0, 0, 0, 0},
        {0, 1, 0, 0, 0, 0, 0, 0},
        {0, 0, 1, 0, 0, 0, 0, 0},
        {0, 0, 0, 1, 0, 0, 0, 0},
        {0, 0, 0, 0, 1, 0, 0, 0},
        {0, 0, 0, 0, 0, 1, 0, 0}}},
      {8,
       {{1, 0, 0, 0, 0, 0, 0, 0},
        {0, 1, 0, 0, 0, 0, 0, 0},
        {0, 0, 1, 0, 0, 0, 0, 0},
        {0, 0, 0, 1, 0, 0, 0, 0},
        {0, 0, 0, 0, h, 0, 0, 0},
        {0, 0, 0, 0, 0, h, 0, 0},
        {0, 0, 0, 0, h, 0, 0, 0},
        {0, 0, 0, 0, 0, h, 0, 0}}},
  };
  for (const Case& c : cases) {
    float m[64];
    ASSERT_TRUE(OutputMatrix(c.channels, m)) << c.channels;
    for (uint32_t r = 0; r < c.channels; ++r)
      for (uint32_t k = 0; k < 8; ++k) EXPECT_EQ(m[r * 8 + k], c.rows[r][k]) << c.channels << " " << r << " " << k;
  }
  float m[64];
  EXPECT_FALSE(OutputMatrix(7, m));
  EXPECT_FALSE(OutputMatrix(0, m));
  EXPECT_FALSE(OutputMatrix(9, m));
}

// A source whose eight channels carry 1..8 reaches each device through its
// matrix; engine channels 6 and 7 are heard only without one.
TEST(Output, DevicesHearTheEngineChannelsThroughTheirMatrix) {
  std::vector<int16_t> frames;
  for (int k = 0; k < 4096; ++k)
    for (int c = 0; c < 8; ++c) frames.push_back(int16_t(1000 * (c + 1)));
  for (uint32_t n : {1u, 2u, 6u, 7u, 8u}) {
    SCOPED_TRACE(n);
    Mixer m(nullptr);
    ASSERT_TRUE(m.Reattach(TestWindow(), n));
    m.Play(frames, 8);
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(ConsumeOne(m.engine, *m.device));
    std::vector<float> last = Played(*m.device, 9, n);
    float matrix[64];
    bool has = OutputMatrix(n, matrix);
    for (uint32_t d = 0; d < n; ++d) {
      float want = 0;
      for (uint32_t k = 0; k < 8; ++k)
        want += (has ? matrix[d * 8 + k] : (d == k ? 1.0f : 0.0f)) * 1000.0f * float(k + 1) / 32768.0f;
      EXPECT_NEAR(last[255 * n + d], want, 1e-5f) << d;
    }
  }
}

TEST(Output, DeadWindowLeavesTheOutputDetachedUntilARestart) {
  platform::window::WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = platform::window::DefWindowProcA;
  wc.lpszClassName = "MixerGoneWindow";
  platform::window::RegisterClassExA(&wc);
  HWND gone = platform::window::CreateWindowExA(0, "MixerGoneWindow", "gone", 0, 0, 0, 8, 8, nullptr, nullptr, nullptr,
                                                nullptr);
  ASSERT_NE(gone, nullptr);
  platform::window::DestroyWindow(gone);
  Mixer m(gone);
  EXPECT_TRUE(m.engine.initialised());
  EXPECT_FALSE(m.engine.attached());
  EXPECT_EQ(m.engine.AllocChannel(), -1);
  auto com = platform::xaudio2::CurrentComCounts();
  EXPECT_EQ(com.initialised, 0);
  EXPECT_TRUE(m.Reattach());
  EXPECT_EQ(platform::xaudio2::CurrentComCounts().serverLocks, 1);
  m.Play(Constant(48000, 500));
  for (int i = 0; i < 9; ++i) m.Block();
  EXPECT_FLOAT_EQ(Played(*m.device, 8, 8)[255 * 8], 500 / 32768.0f);  // after the fade-in
  m.engine.DetachOutput();
  EXPECT_EQ(platform::xaudio2::CurrentComCounts().serverLocks, 0);
  EXPECT_EQ(platform::xaudio2::CurrentComCounts().initialised, 0);
}

TEST(Output, DetachIsPromptAndReattachKeepsChannelsAndTheLastBlock) {
  Mixer m;
  int32_t ch = m.Play(Constant(48000, 2000));
  m.Block();
  std::vector<float> last(m.engine.OutputBlock(), m.engine.OutputBlock() + kBlockFloats);
  // The ring is full and the mixing thread waits for the device, which plays
  // nothing more: the detach wakes the thread itself rather than waiting for
  // a block to be played (a detach that waited would never return here).
  const uint32_t passes = m.engine.PassCount();
  const size_t played = m.device->played().size();
  m.engine.DetachOutput();
  EXPECT_FALSE(m.engine.attached());
  EXPECT_FALSE(m.engine.started());
  EXPECT_EQ(m.device->played().size(), played);
  EXPECT_LE(m.engine.PassCount(), passes + 1);  // at most the pass it was in
  auto device = NextTestDevice(6);
  m.device = device;
  m.engine.AttachOutput(TestWindow());
  ASSERT_TRUE(WaitForFill(m.engine));
  EXPECT_EQ(m.Ch(ch).state.load(), kChannelPlaying);
  device->Consume(1);
  // The block mixed last before the detach is the first one played after.
  std::vector<float> first = Played(*device, 0, 6);
  for (uint32_t k = 0; k < kBlockFrames; ++k)
    for (uint32_t c = 0; c < 6; ++c) ASSERT_EQ(first[k * 6 + c], last[k * 8 + c]);
  EXPECT_FALSE(Silent(first));
}

TEST(Output, SuspendHoldsTheThreadAndARefusedBlockGivesItsSlotBack) {
  Mixer m;
  m.engine.SuspendOutput();
  EXPECT_EQ(m.device->Consume(3), 0u);  // a stopped engine plays nothing
  EXPECT_EQ(m.engine.PassCount(), kRingBlocks);
  m.engine.ResumeOutput();
  EXPECT_TRUE(ConsumeOne(m.engine, *m.device));

  m.device->RefuseSubmissions(1);
  uint32_t before = m.engine.PassCount();
  m.device->Consume(1);
  // The refused submission frees its slot: a second pass follows at once.
  EXPECT_TRUE(WaitFor([&] { return m.engine.PassCount() == before + 2; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(m.engine.PassCount(), before + 2);
  // Suspend then re-attach leaves the output running.
  m.engine.SuspendOutput();
  EXPECT_TRUE(m.Reattach());
  EXPECT_TRUE(ConsumeOne(m.engine, *m.device));
}

TEST(Output, FileSinkCapturesWhatItPlays) {
  std::string path = ::testing::TempDir() + "mixer_capture_" + std::to_string(::getpid()) + ".wav";
  std::remove(path.c_str());
  platform::xaudio2::UseDeviceOnce(platform::xaudio2::MakeFileSink(2, path.c_str()));
  {
    VoiceCallback engine;
    engine.Init(192, 8, 10, TestWindow());
    ASSERT_TRUE(engine.attached());
    int32_t ch = engine.AllocChannel();
    std::vector<uint8_t> header = tools::PcmHeader(1, 48000, 256, 0, 256);
    std::vector<uint8_t> data = tools::PcmSamples(Constant(256, 3000), tools::ChunkOrder::Little);
    ASSERT_EQ(engine.Channel(uint32_t(ch))
                  ->SetSource(ChunkId("PCML"), header.data(), uint32_t(header.size()), data.data(),
                              uint32_t(data.size()), false),
              0);
    engine.Channel(uint32_t(ch))->Play();
    ASSERT_TRUE(WaitFor([&] { return engine.PassCount() > 30; }));
    engine.Term();
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in.good());
  std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(file.size(), 58u);
  EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "RIFF");
  uint32_t dataBytes;
  std::memcpy(&dataBytes, &file[54], 4);
  EXPECT_EQ(dataBytes, file.size() - 58);
  EXPECT_EQ(dataBytes % (256 * 2 * 4), 0u);
  uint16_t format, channels;
  std::memcpy(&format, &file[20], 2);
  std::memcpy(&channels, &file[22], 2);
  EXPECT_EQ(format, 3);
  EXPECT_EQ(channels, 2);
  // A looping constant: after the lead-in every frame is 3000/32768 on both
  // sides (mono feeds outputs 0 and 1; the stereo matrix passes them).
  std::vector<float> samples(dataBytes / 4);
  std::memcpy(samples.data(), &file[58], dataBytes);
  ASSERT_GT(samples.size(), 20u * 512);
  EXPECT_EQ(samples[0], 0.0f);
  // However long the lead-in took on a busy machine, the capture holds the
  // loop: a long unbroken run of the constant on both sides.
  size_t run = 0, longest = 0;
  for (float v : samples) {
    run = v == 3000 / 32768.0f ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  EXPECT_GE(longest, 8u * 512);
  std::remove(path.c_str());
}

}  // namespace
