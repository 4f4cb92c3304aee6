// The mixer's output: attach and detach of the audio engine and its voices,
// the down-mix for the device's channel count, and the mixing thread that
// keeps a ring of seven blocks queued on the source voice.
#include <chrono>
#include <cstring>

#include "platform/window/window.h"
#include "sound/library/mixer/engine.h"
#include "sound/library/mixer/mix_buffers.h"

using namespace sound::library::mixer;

namespace {

constexpr float kHalfPower = 0.7071f;
constexpr uint32_t kChannelMask = 0x63F;

// MixPass queues its blocks in this layout: interleaved 32-bit floats, kOutputChannels to a frame.
// The byte counts here and the block size there have to change together.
WAVEFORMATEXTENSIBLE OutputFormat() {
  WAVEFORMATEXTENSIBLE f{};
  f.Format.wFormatTag = WAVE_FORMAT_EXTENSIBLE;
  f.Format.nChannels = kOutputChannels;
  f.Format.nSamplesPerSec = kMixRate;
  f.Format.nAvgBytesPerSec = kMixRate * kOutputChannels * 4;
  f.Format.nBlockAlign = kOutputChannels * 4;
  f.Format.wBitsPerSample = 32;
  f.Format.cbSize = 22;
  f.wValidBitsPerSample = 32;
  f.dwChannelMask = kChannelMask;
  f.SubFormat = KSDATAFORMAT_SUBTYPE_IEEE_FLOAT;
  return f;
}

}  // namespace

namespace sound::library::mixer {

// Each device channel gets a row of eight weights, so engine channel c reaches device channel d at
// m[d * 8 + c], the order SetOutputMatrix expects. For 0, 7 or more than 8 channels the result is
// false and m stays untouched.
bool OutputMatrix(uint32_t n, float m[64]) {
  if (n == 0 || n == 7 || n > 8) return false;
  std::memset(m, 0, sizeof(float) * 64);
  auto set = [m](uint32_t row, uint32_t channel, float w) { m[row * 8 + channel] = w; };
  switch (n) {
    case 1: set(0, 0, kHalfPower), set(0, 1, kHalfPower), set(0, 2, 0.5f), set(0, 4, 0.5f), set(0, 5, 0.5f); break;
    case 2:
    case 3:
      set(0, 0, 1), set(0, 2, kHalfPower), set(0, 4, 0.5f);
      set(1, 1, 1), set(1, 2, kHalfPower), set(1, 5, 0.5f);
      if (n == 3) set(2, 3, 1);
      break;
    case 4:
    case 5:
      set(0, 0, 1), set(0, 2, kHalfPower);
      set(1, 1, 1), set(1, 2, kHalfPower);
      // Four outputs skip engine channel 3, so rows 2 and 3 take channels 4 and 5. Five outputs
      // keep it, so rows 2 to 4 take channels 3 to 5.
      for (uint32_t r = 2; r < n; ++r) set(r, r + (n == 4 ? 2 : 1), 1);
      break;
    case 6:
      for (uint32_t r = 0; r < 6; ++r) set(r, r, 1);
      break;
    case 8:
      // Engine channels 4 and 5 each feed two outputs at 0.7071, which keeps their power: 0.5 +
      // 0.5 = 1. Channels 6 and 7 have no weight in any row.
      for (uint32_t r = 0; r < 4; ++r) set(r, r, 1);
      set(4, 4, kHalfPower), set(5, 5, kHalfPower), set(6, 4, kHalfPower), set(7, 5, kHalfPower);
      break;
  }
  return true;
}

}  // namespace sound::library::mixer

bool VoiceCallback::AttachOutput(void* window) {
  if (window == nullptr || !platform::window::IsWindow(static_cast<HWND>(window))) return false;
  if (xaudio_ != nullptr) DetachOutput();
  ringIndex_ = 0;
  started_.store(false);
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  comInitialised_ = true;
  if (!platform::xaudio2::LockServer(true)) {
    DetachOutput();
    return false;
  }
  if (XAudio2Create(&xaudio_, 0, XAUDIO2_DEFAULT_PROCESSOR) < 0) {
    xaudio_ = nullptr;
    DetachOutput();
    return false;
  }
  xaudio_->StartEngine();
  WAVEFORMATEXTENSIBLE format = OutputFormat();
  if (xaudio_->CreateMasteringVoice(&mastering_) < 0 ||
      xaudio_->CreateSourceVoice(&sourceVoice_, &format.Format, XAUDIO2_VOICE_NOPITCH, 1.0f, this) < 0) {
    DetachOutput();
    return false;
  }
  // XAudio2 plays from the submitted memory without copying it, so the ring has to outlive the
  // source voice; DetachOutput frees it after the voices.
  ring_ = std::make_unique<float[]>(size_t(kRingBlocks) * kBlockFrames * kOutputChannels);
  XAUDIO2_VOICE_DETAILS details{};
  mastering_->GetVoiceDetails(&details);
  float matrix[64];
  // Without a matrix, as for seven channels, the call is skipped and the voice keeps its default
  // mapping.
  if (OutputMatrix(details.InputChannels, matrix))
    sourceVoice_->SetOutputMatrix(mastering_, kOutputChannels, details.InputChannels, matrix);
  buffers_ = std::make_unique<MixBuffers>();
  // All slots start free, so the thread mixes kRingBlocks passes straight away and then waits for
  // the device to finish a block.
  ringSlots_ = std::make_unique<platform::win32::Semaphore>(int(kRingBlocks), int(kRingBlocks));
  stop_.store(false);
  // Created suspended so that the priority and attached_ are set before the first pass runs.
  thread_ = platform::win32::ThreadCreateSuspended(MixThreadMain, this, 0, &threadId_);
  if (thread_ == nullptr) {
    DetachOutput();
    return false;
  }
  platform::win32::ThreadSetPriority(thread_, kMixThreadPriority);
  attached_.store(true);
  platform::win32::ThreadResume(thread_);
  return true;
}

// The voices go before the ring semaphore: a block the device finishes while
// the voice is being destroyed still finds the semaphore to post.
bool VoiceCallback::DetachOutput() {
  attached_.store(false);
  // The flag goes up before the post, so a thread woken from its wait finds it set and leaves. The
  // join then has to finish before the voices go, since the thread still flushes the source voice
  // on its way out.
  stop_.store(true);
  if (ringSlots_) ringSlots_->Release(1);
  if (thread_ != nullptr) {
    platform::win32::ThreadJoin(thread_);
    thread_ = nullptr;
  }
  if (sourceVoice_) sourceVoice_->DestroyVoice();
  sourceVoice_ = nullptr;
  if (mastering_) mastering_->DestroyVoice();
  mastering_ = nullptr;
  if (xaudio_) {
    xaudio_->StopEngine();
    xaudio_->Release();
    xaudio_ = nullptr;
  }
  if (buffers_) buffers_.reset();
  ringSlots_.reset();
  ring_.reset();
  // CoUninitialize counts for the thread that calls it, so the detach belongs on the thread that
  // attached.
  if (comInitialised_) {
    platform::xaudio2::LockServer(false);
    CoUninitialize();
    comInitialised_ = false;
  }
  started_.store(false);
  return true;
}

// The claim lock lives with the engine and is only held inside a claim, so
// there is nothing to let go of before the detach.
bool VoiceCallback::ReattachOutput(void* window) {
  if (ringSlots_) ringSlots_->Release(1);
  // The old output is gone before AttachOutput checks the window, so a dead window leaves the
  // engine detached.
  DetachOutput();
  AttachOutput(window);
  return true;
}

bool VoiceCallback::SuspendOutput() {
  // A stopped engine finishes no blocks, so no slots come back and the mixing thread stays in its
  // wait. Voices and queued blocks remain for ResumeOutput.
  if (xaudio_) xaudio_->StopEngine();
  return true;
}

bool VoiceCallback::ResumeOutput() {
  if (xaudio_) xaudio_->StartEngine();
  return true;
}

// XAudio2 calls this on its own thread, which must not be held up; it only hands the slot to the
// waiting mixer.
void VoiceCallback::OnBufferEnd(void*) {
  if (ringSlots_) ringSlots_->Release(1);
}

void VoiceCallback::MixPass() {
  float* slot = ring_.get() + size_t(ringIndex_) * kBlockFrames * kOutputChannels;
  // This queues the block mixed in the previous pass; the next one is mixed below. Sound started
  // while the ring is full thus follows seven queued blocks and this one, and is heard in the
  // ninth.
  std::memcpy(slot, output_.get(), kBlockBytes);
  XAUDIO2_BUFFER buffer{};
  buffer.AudioBytes = kBlockBytes;
  buffer.pAudioData = reinterpret_cast<const BYTE*>(slot);
  buffer.pContext = this;
  // A refused block never ends: its ring slot is free again at once.
  if (sourceVoice_->SubmitSourceBuffer(&buffer) < 0) ringSlots_->Release(1);
  auto start = std::chrono::steady_clock::now();
  {
    MutexGuard guard(&passLock_);
    MixBlock();
    AfterBlock();
  }
  NoteTick(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  // The voice starts only after the first full lap, so playback begins with the whole ring queued.
  // Later laps just wrap the index.
  if (++ringIndex_ == kRingBlocks) {
    ringIndex_ = 0;
    if (!started_.load()) {
      sourceVoice_->Start(0);
      started_.store(true);
    }
  }
  passes_.fetch_add(1, std::memory_order_release);
}

uint32_t VoiceCallback::MixThreadMain(void* self) {
  auto* v = static_cast<VoiceCallback*>(self);
  platform::win32::SetCurrentThreadName("sound mixer");
  while (!v->stop_.load()) {
    v->ringSlots_->Wait();
    // The post from DetachOutput stands for no finished block. Mixing on it could overwrite a slot
    // the device is still reading.
    if (v->stop_.load()) break;
    v->MixPass();
  }
  v->sourceVoice_->FlushSourceBuffers();
  return 1;
}
