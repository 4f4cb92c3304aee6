/*
 * Drives the engine through its public interface with a TestDevice in place of real output. No
 * audio thread runs: blocks move only when a test calls Consume, so callbacks arrive on the test's
 * own thread and the samples can be compared exactly. Rig sets up device, engine and mastering
 * voice, while each test creates and destroys its own source voice before Rig takes the engine
 * down.
 */
#include "platform/xaudio2/xaudio2.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform::xaudio2;

namespace {

// Records the contexts in the order blocks end. The other methods are empty because the engine
// calls only OnBufferEnd.
struct Counter final : IXAudio2VoiceCallback {
  std::vector<void*> ended;
  void OnVoiceProcessingPassStart(UINT32) override {}
  void OnVoiceProcessingPassEnd() override {}
  void OnStreamEnd() override {}
  void OnBufferStart(void*) override {}
  void OnBufferEnd(void* context) override { ended.push_back(context); }
  void OnLoopEnd(void*) override {}
  void OnVoiceError(void*, HRESULT) override {}
};

// Builds a format the engine accepts for 1 to 8 channels; the refusal cases then spoil one field
// at a time.
WAVEFORMATEXTENSIBLE Format(WORD channels) {
  WAVEFORMATEXTENSIBLE f{};
  f.Format = {WAVE_FORMAT_EXTENSIBLE, channels, kRate, kRate * channels * 4u, WORD(channels * 4), 32, 22};
  f.wValidBitsPerSample = 32;
  f.dwChannelMask = 0x63F;
  f.SubFormat = KSDATAFORMAT_SUBTYPE_IEEE_FLOAT;
  return f;
}

struct Rig {
  std::shared_ptr<TestDevice> device;
  IXAudio2* engine = nullptr;
  IXAudio2MasteringVoice* master = nullptr;
  explicit Rig(uint32_t channels) : device(std::make_shared<TestDevice>(channels)) {
    // Has to come before XAudio2Create, which would otherwise look for a real device.
    UseDeviceOnce(device);
    EXPECT_EQ(XAudio2Create(&engine), S_OK);
    engine->StartEngine();
    EXPECT_EQ(engine->CreateMasteringVoice(&master), S_OK);
  }
  ~Rig() {
    // The voice goes first, since it uses the engine when destroyed.
    master->DestroyVoice();
    engine->Release();
  }
};

TEST(XAudio2, SourceFormatsOtherThanEightChannelFloatAt48kHzAreRefused) {
  Rig rig(2);
  XAUDIO2_VOICE_DETAILS d{};
  rig.master->GetVoiceDetails(&d);
  EXPECT_EQ(d.InputChannels, 2u);
  Counter cb;
  IXAudio2SourceVoice* v = nullptr;
  auto refused = [&](WAVEFORMATEXTENSIBLE f) {
    return rig.engine->CreateSourceVoice(&v, &f.Format, XAUDIO2_VOICE_NOPITCH, 1.0f, &cb) < 0 && v == nullptr;
  };
  WAVEFORMATEXTENSIBLE f = Format(8);
  f.Format.nSamplesPerSec = 44100;
  EXPECT_TRUE(refused(f));
  f = Format(8);
  f.Format.wBitsPerSample = 16;
  EXPECT_TRUE(refused(f));
  f = Format(8);
  f.SubFormat.Data1 = 1;  // integer PCM
  EXPECT_TRUE(refused(f));
  EXPECT_TRUE(refused(Format(9)));
  f = Format(8);
  ASSERT_EQ(rig.engine->CreateSourceVoice(&v, &f.Format, XAUDIO2_VOICE_NOPITCH, 1.0f, &cb), S_OK);
  IXAudio2SourceVoice* second = nullptr;
  EXPECT_LT(rig.engine->CreateSourceVoice(&second, &f.Format, 0, 1.0f, &cb), 0);  // one per engine
  v->DestroyVoice();
}

TEST(XAudio2, QueuedBlocksPlayThroughTheMatrixOnlyOnceStartedWithOneCallbackEach) {
  Rig rig(2);
  Counter cb;
  IXAudio2SourceVoice* v = nullptr;
  WAVEFORMATEXTENSIBLE f = Format(8);
  ASSERT_EQ(rig.engine->CreateSourceVoice(&v, &f.Format, XAUDIO2_VOICE_NOPITCH, 1.0f, &cb), S_OK);
  std::vector<float> block(kBlockFrames * 8);
  // Channel c holds c + 1 in every frame, so a mixed sample shows which channels went into it.
  for (size_t k = 0; k < kBlockFrames; ++k)
    for (size_t c = 0; c < 8; ++c) block[k * 8 + c] = float(c + 1);
  XAUDIO2_BUFFER b{};
  b.AudioBytes = uint32_t(block.size() * 4);
  b.pAudioData = reinterpret_cast<const BYTE*>(block.data());
  int contexts[2];
  b.pContext = &contexts[0];
  EXPECT_EQ(v->SubmitSourceBuffer(&b), S_OK);
  b.pContext = &contexts[1];
  EXPECT_EQ(v->SubmitSourceBuffer(&b), S_OK);
  XAUDIO2_BUFFER wrong = b;
  // Half of the 8192 bytes that a block of 8 channels takes.
  wrong.AudioBytes = 4096;
  EXPECT_LT(v->SubmitSourceBuffer(&wrong), 0);
  rig.device->RefuseSubmissions(1);
  EXPECT_LT(v->SubmitSourceBuffer(&b), 0);

  EXPECT_EQ(rig.device->Consume(1), 0u);  // not started: silence
  EXPECT_TRUE(cb.ended.empty());
  // Left is channel 0 plus half of channel 2; right is channel 1 plus twice channel 7.
  const float matrix[16] = {1, 0, 0.5f, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 2};
  EXPECT_EQ(v->SetOutputMatrix(rig.master, 8, 2, matrix), S_OK);
  EXPECT_LT(v->SetOutputMatrix(rig.master, 8, 3, matrix), 0);
  v->Start();
  EXPECT_EQ(rig.device->Consume(3), 2u);  // two blocks, then an underrun
  EXPECT_EQ(cb.ended, (std::vector<void*>{&contexts[0], &contexts[1]}));
  const std::vector<float>& out = rig.device->played();
  // One silent block before Start and three after it, each 256 frames of 2 floats, make 2048.
  ASSERT_EQ(out.size(), 4u * kBlockFrames * 2);
  EXPECT_EQ(out[0], 0.0f);
  // The first played block starts at float 512, after the silent one: 1 + 0.5 * 3 = 2.5 left and 2
  // + 2 * 8 = 18 right.
  EXPECT_EQ(out[kBlockFrames * 2], 1 + 0.5f * 3);
  EXPECT_EQ(out[kBlockFrames * 2 + 1], 2 + 2 * 8.0f);
  EXPECT_EQ(out[3 * kBlockFrames * 2], 0.0f);

  EXPECT_EQ(v->SubmitSourceBuffer(&b), S_OK);
  v->FlushSourceBuffers();
  EXPECT_EQ(rig.device->Consume(1), 0u);
  EXPECT_EQ(v->SubmitSourceBuffer(&b), S_OK);
  // Stopping the engine keeps the queued block, which plays after the restart.
  rig.engine->StopEngine();
  EXPECT_EQ(rig.device->Consume(1), 0u);
  rig.engine->StartEngine();
  EXPECT_EQ(rig.device->Consume(1), 1u);
  v->DestroyVoice();
}

TEST(XAudio2, ComCallsAreCounted) {
  // The counters belong to the whole process, so the increments are measured against their values
  // at the start.
  ComCounts before = CurrentComCounts();
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  LockServer(true);
  EXPECT_EQ(CurrentComCounts().initialised, before.initialised + 1);
  EXPECT_EQ(CurrentComCounts().serverLocks, before.serverLocks + 1);
  LockServer(false);
  CoUninitialize();
  CoUninitialize();  // never below zero
  EXPECT_EQ(CurrentComCounts().initialised, 0);
}

}  // namespace
