// The engine object, its mastering and source voices, and the block queue
// the back ends pull from.
#include "platform/xaudio2/xaudio2.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <utility>

using namespace platform::xaudio2;

namespace {

std::atomic<int> gComInit{0};
std::atomic<int> gServerLocks{0};
std::mutex gNextLock;
std::shared_ptr<Device> gNextDevice;

// Declared ahead of Engine so that its friend line can name this class, which lives in the unnamed
// namespace.
class SourceVoice;
class MasteringVoice;

}  // namespace

namespace platform::xaudio2 {

// Sits between the voices, which queue blocks and set state on the caller's thread, and the
// device, which calls Pull on its own. It holds at most one mastering and one source voice at a
// time; the voices are thin handles, and the source voice's queue, matrix and callback live here.
class Engine final : public IXAudio2, public BlockSource {
 public:
  explicit Engine(std::shared_ptr<Device> device) : device_(std::move(device)) {}
  // Closes the device before any member is destroyed. device_ is declared first and so would go
  // last, leaving its thread to pull from a queue and mutexes already gone.
  ~Engine() { Shutdown(); }

  // There is no reference count: the first call deletes the engine. Voices keep a plain pointer to
  // it, so destroy them before this.
  ULONG Release() override {
    delete this;
    return 0;
  }
  HRESULT StartEngine() override {
    running_.store(true);
    return S_OK;
  }
  void StopEngine() override { running_.store(false); }
  HRESULT CreateSourceVoice(IXAudio2SourceVoice** voice, const WAVEFORMATEX* format, UINT32 flags, float ratio,
                            IXAudio2VoiceCallback* callback, const void*, const void*) override;
  HRESULT CreateMasteringVoice(IXAudio2MasteringVoice** voice, UINT32 channels, UINT32 rate, UINT32, UINT32,
                               const void*) override;
  bool Pull(float* out) override;

  // The device may start pulling before this returns; it gets silence, as running_ is still false.
  bool Open() { return device_->Open(this); }
  void Shutdown() {
    if (device_) device_->Close();
    device_.reset();
  }

  // Source-voice side.
  HRESULT Submit(const XAUDIO2_BUFFER* buffer);
  // Unlike the queue, this flag is set without lock_; a pull reads it once at its start, so a
  // change takes effect with a later block, not in the middle of one.
  void SetStarted(bool on) { started_.store(on); }
  // Dropped blocks get no OnBufferEnd. Pull mixes under the same lock, so once this returns no
  // sample memory of the dropped blocks is being read.
  void Flush() {
    std::lock_guard<std::mutex> g(lock_);
    queue_.clear();
  }
  // Waits for a pull in progress, then stops calling the voice back.
  void DropSource() {
    // Same order as in Pull, callbackLock_ before lock_; the reverse could deadlock. Because Pull
    // holds callbackLock_ while it runs OnBufferEnd, a callback must not destroy its own voice.
    std::lock_guard<std::mutex> g(callbackLock_);
    std::lock_guard<std::mutex> q(lock_);
    queue_.clear();
    callback_ = nullptr;
    // Zero channels make Submit refuse buffers until another source voice is created.
    sourceChannels_ = 0;
    started_.store(false);
  }
  // Kept as the non-zero weights of each device channel.
  void SetMatrix(uint32_t sources, uint32_t destinations, const float* matrix) {
    // Keeps a pull from mixing with a half-written matrix. The sizes are not checked here;
    // SourceVoice::SetOutputMatrix compares them with the voice and device first.
    std::lock_guard<std::mutex> g(lock_);
    for (uint32_t d = 0; d < destinations; ++d) {
      terms_[d] = 0;
      // A row {1, 0, 0.5, 0} becomes the two terms {0, 1} and {2, 0.5}, so Pull does two
      // multiplications per frame for that device channel instead of four.
      for (uint32_t j = 0; j < sources; ++j)
        if (matrix[d * sources + j] != 0.0f) weights_[d][terms_[d]++] = {j, matrix[d * sources + j]};
    }
    matrixSet_ = true;
  }
  uint32_t deviceChannels() const { return device_ ? device_->Channels() : 0; }
  void DropMastering() { masteringUsed_ = false; }

 private:
  std::shared_ptr<Device> device_;
  std::atomic<bool> running_{false};
  std::atomic<bool> started_{false};
  std::mutex lock_;          // queue, matrix
  std::mutex callbackLock_;  // held while a pull calls the voice back
  std::deque<XAUDIO2_BUFFER> queue_;
  IXAudio2VoiceCallback* callback_ = nullptr;
  uint32_t sourceChannels_ = 0;
  struct Weight {
    uint32_t source;
    float gain;
  };
  // Row d holds the terms of device channel d; only its first terms_[d] entries count, and later
  // ones may be left from an earlier matrix.
  Weight weights_[kMaxChannels][kMaxChannels] = {};
  uint32_t terms_[kMaxChannels] = {};
  bool matrixSet_ = false;
  bool masteringUsed_ = false;
  bool sourceUsed_ = false;
  friend class ::SourceVoice;
};

}  // namespace platform::xaudio2

namespace {

class MasteringVoice final : public IXAudio2MasteringVoice {
 public:
  explicit MasteringVoice(Engine* e) : engine_(e) {}
  void GetVoiceDetails(XAUDIO2_VOICE_DETAILS* d) override {
    *d = XAUDIO2_VOICE_DETAILS{0, engine_->deviceChannels(), kRate};
  }
  // Refused because the mastering voice feeds the device directly and has no further voice to mix
  // into.
  HRESULT SetOutputMatrix(IXAudio2Voice*, UINT32, UINT32, const float*, UINT32) override {
    return XAUDIO2_E_INVALID_CALL;
  }
  void DestroyVoice() override {
    engine_->DropMastering();
    delete this;
  }

 private:
  Engine* engine_;
};

class SourceVoice final : public IXAudio2SourceVoice {
 public:
  SourceVoice(Engine* e, uint32_t channels) : engine_(e), channels_(channels) {}
  void GetVoiceDetails(XAUDIO2_VOICE_DETAILS* d) override { *d = XAUDIO2_VOICE_DETAILS{0, channels_, kRate}; }
  HRESULT SetOutputMatrix(IXAudio2Voice*, UINT32 sources, UINT32 destinations, const float* matrix, UINT32) override {
    // Both counts must match exactly, since they set the row length and number of rows read from
    // matrix: 8 sources on a 2-channel device mean 16 floats.
    if (matrix == nullptr || sources != channels_ || destinations != engine_->deviceChannels()) return E_INVALIDARG;
    engine_->SetMatrix(sources, destinations, matrix);
    return S_OK;
  }
  void DestroyVoice() override {
    // Comes first, as it waits for a running callback; after it the voice's callback object is no
    // longer used. Only then may another source voice take the place.
    engine_->DropSource();
    engine_->sourceUsed_ = false;
    delete this;
  }
  HRESULT Start(UINT32, UINT32) override {
    engine_->SetStarted(true);
    return S_OK;
  }
  // Queued blocks stay and play on after the next Start; FlushSourceBuffers is what discards them.
  HRESULT Stop(UINT32, UINT32) override {
    engine_->SetStarted(false);
    return S_OK;
  }
  HRESULT SubmitSourceBuffer(const XAUDIO2_BUFFER* buffer, const void*) override { return engine_->Submit(buffer); }
  HRESULT FlushSourceBuffers() override {
    engine_->Flush();
    return S_OK;
  }

 private:
  Engine* engine_;
  uint32_t channels_;
};

}  // namespace

namespace platform::xaudio2 {

HRESULT Engine::CreateMasteringVoice(IXAudio2MasteringVoice** voice, UINT32 channels, UINT32 rate, UINT32, UINT32,
                                     const void*) {
  if (voice == nullptr) return E_POINTER;
  *voice = nullptr;
  // Nothing here converts channels or rate, so a request must be 0 or equal the device's value: on
  // a 2-channel device 0 and 2 pass, 6 fails.
  if (masteringUsed_ || (channels != 0 && channels != deviceChannels()) || (rate != 0 && rate != kRate))
    return XAUDIO2_E_INVALID_CALL;
  masteringUsed_ = true;
  *voice = new MasteringVoice(this);
  return S_OK;
}

HRESULT Engine::CreateSourceVoice(IXAudio2SourceVoice** voice, const WAVEFORMATEX* format, UINT32, float ratio,
                                  IXAudio2VoiceCallback* callback, const void*, const void*) {
  if (voice == nullptr || format == nullptr) return E_POINTER;
  *voice = nullptr;
  // The mastering voice has to exist first.
  if (!masteringUsed_ || sourceUsed_) return XAUDIO2_E_INVALID_CALL;
  const auto* ext = reinterpret_cast<const WAVEFORMATEXTENSIBLE*>(format);
  const WAVEFORMATEX& f = *format;
  // The order matters: SubFormat lies beyond a plain WAVEFORMATEX and is read only after the tag
  // and cbSize show it is there. 22 is the size of the added fields, 2 + 4 + 16 bytes. Eight
  // channels need a block align of 32 and 1536000 bytes per second. A ratio above 1 is refused;
  // Pull does no resampling.
  bool ok = f.wFormatTag == WAVE_FORMAT_EXTENSIBLE && f.cbSize >= 22 && f.nChannels >= 1 &&
            f.nChannels <= kMaxChannels && f.nSamplesPerSec == kRate && f.wBitsPerSample == 32 &&
            f.nBlockAlign == f.nChannels * 4u && f.nAvgBytesPerSec == kRate * f.nBlockAlign &&
            ext->SubFormat == KSDATAFORMAT_SUBTYPE_IEEE_FLOAT && ratio <= 1.0f;
  if (!ok) return E_INVALIDARG;
  {
    std::lock_guard<std::mutex> g(lock_);
    callback_ = callback;
    sourceChannels_ = f.nChannels;
    // A matrix from an earlier voice may name source channels this one lacks, so the new voice
    // begins with the direct channel mapping.
    matrixSet_ = false;
    queue_.clear();
  }
  sourceUsed_ = true;
  *voice = new SourceVoice(this, f.nChannels);
  return S_OK;
}

HRESULT Engine::Submit(const XAUDIO2_BUFFER* buffer) {
  if (buffer == nullptr || buffer->pAudioData == nullptr) return E_POINTER;
  uint32_t frameBytes = sourceChannels_ * 4;
  // Each buffer is exactly one block: 256 frames of 8 channels are 8192 bytes. Pull relies on this
  // and never looks at AudioBytes.
  if (frameBytes == 0 || buffer->AudioBytes != kBlockFrames * frameBytes) return E_INVALIDARG;
  // Asked after the checks above, so a malformed buffer does not use up one of a test device's
  // refusals.
  if (device_->RefuseSubmit()) return XAUDIO2_E_DEVICE_INVALIDATED;
  std::lock_guard<std::mutex> g(lock_);
  if (queue_.size() >= XAUDIO2_MAX_QUEUED_BUFFERS) return XAUDIO2_E_INVALID_CALL;
  // Copies the descriptor, not the samples: the caller keeps pAudioData valid until OnBufferEnd, a
  // flush or the voice's destruction.
  queue_.push_back(*buffer);
  return S_OK;
}

// Without a matrix each source channel goes to the device channel of the
// same number.
bool Engine::Pull(float* out) {
  // Held to the end, callback included, so that DropSource can wait for the whole pull.
  std::lock_guard<std::mutex> cb(callbackLock_);
  uint32_t n = deviceChannels();
  XAUDIO2_BUFFER buffer{};
  IXAudio2VoiceCallback* callback = nullptr;
  {
    std::lock_guard<std::mutex> g(lock_);
    // An underrun, a stopped engine and a stopped voice look alike to the device: a full block of
    // zeros, nothing taken from the queue and no callback.
    if (!running_.load() || !started_.load() || queue_.empty()) {
      std::memset(out, 0, sizeof(float) * kBlockFrames * n);
      return false;
    }
    buffer = queue_.front();
    queue_.pop_front();
    callback = callback_;
    const float* in = reinterpret_cast<const float*>(buffer.pAudioData);
    uint32_t s = sourceChannels_;
    if (!matrixSet_) {
      // With 8 source and 2 device channels, sources 2 to 7 are not heard; with 1 and 2, the
      // second device channel is silent.
      for (uint32_t k = 0; k < kBlockFrames; ++k)
        for (uint32_t d = 0; d < n; ++d) out[size_t(k) * n + d] = d < s ? in[size_t(k) * s + d] : 0.0f;
    } else {
      for (uint32_t d = 0; d < n; ++d) {
        const Weight* w = weights_[d];
        uint32_t terms = terms_[d];
        for (uint32_t k = 0; k < kBlockFrames; ++k) {
          const float* frame = in + size_t(k) * s;
          float sum = 0.0f;
          for (uint32_t t = 0; t < terms; ++t) sum += w[t].gain * frame[w[t].source];
          out[size_t(k) * n + d] = sum;
        }
      }
    }
  }
  // Runs after lock_ is released, so the callback can submit the next buffer, which takes that
  // lock.
  if (callback) callback->OnBufferEnd(buffer.pContext);
  return true;
}

// ---- test device -------------------------------------------------------------

bool TestDevice::Open(BlockSource* source) {
  source_ = source;
  return true;
}
void TestDevice::Close() { source_ = nullptr; }

bool TestDevice::RefuseSubmit() {
  if (refusals_ == 0) return false;
  --refusals_;
  return true;
}

// Stops early if the device is closed. Silent blocks are kept in played_ too, so offsets there
// count every pull, not just queued blocks.
uint32_t TestDevice::Consume(uint32_t n) {
  uint32_t played = 0;
  size_t blockFloats = size_t(kBlockFrames) * channels_;
  for (uint32_t i = 0; i < n && source_; ++i) {
    // Grows first and computes the address afterwards, as resizing may move the samples.
    played_.resize(played_.size() + blockFloats);
    if (source_->Pull(played_.data() + played_.size() - blockFloats)) ++played;
  }
  return played;
}

// ---- creation and the component-model counters ------------------------------------

void UseDeviceOnce(std::shared_ptr<Device> device) {
  std::lock_guard<std::mutex> g(gNextLock);
  gNextDevice = std::move(device);
}

bool LockServer(bool lock) {
  if (lock)
    gServerLocks.fetch_add(1);
  else if (gServerLocks.load() > 0)
    gServerLocks.fetch_sub(1);
  return true;
}

ComCounts CurrentComCounts() { return ComCounts{gComInit.load(), gServerLocks.load()}; }

}  // namespace platform::xaudio2

namespace {

// Unset, unreadable or out-of-range values give 2: "6" yields 6, while "0", "9" and "abc" yield 2.
uint32_t SinkChannels() {
  const char* v = std::getenv("KW_SOUND_SINK_CHANNELS");
  long n = v ? std::strtol(v, nullptr, 10) : 2;
  return n >= 1 && n <= long(kMaxChannels) ? uint32_t(n) : 2;
}

}  // namespace

HRESULT XAudio2Create(IXAudio2** engine, UINT32, UINT32) {
  if (engine == nullptr) return E_POINTER;
  *engine = nullptr;
  std::shared_ptr<Device> device;
  {
    std::lock_guard<std::mutex> g(gNextLock);
    // Moving the pointer out leaves it null, which is what limits an installed device to one
    // engine, even if opening it then fails.
    device = std::move(gNextDevice);
  }
  if (!device) device = MakeSdlDevice();
  if (!device) device = MakeFileSink(SinkChannels(), std::getenv("KW_SOUND_CAPTURE"));
  if (!device) return E_FAIL;
  auto* e = new Engine(std::move(device));
  // The engine is still stopped after a successful open, and plays silence until StartEngine. On
  // failure Release also closes the device.
  if (!e->Open()) {
    e->Release();
    return E_FAIL;
  }
  *engine = e;
  return S_OK;
}

HRESULT CoInitializeEx(void*, DWORD) {
  gComInit.fetch_add(1);
  return S_OK;
}

void CoUninitialize() {
  if (gComInit.load() > 0) gComInit.fetch_sub(1);
}
