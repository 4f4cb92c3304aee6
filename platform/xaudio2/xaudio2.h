// The audio engine the sound library's output talks to: an engine object, a
// mastering voice with the device's channel count and source voices that
// play queued 256-frame blocks of float samples, with one end-of-buffer
// callback per block played, on the back end's own thread. Back ends, chosen
// when an engine is created: a test device installed by the caller, an SDL2
// audio device, or (where no device opens) a file sink that plays at real-
// time pace and can capture what it plays to a WAV file.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/win32/wintypes.h"

typedef uint32_t UINT32;

constexpr WORD WAVE_FORMAT_EXTENSIBLE = 0xFFFE;
constexpr UINT32 XAUDIO2_VOICE_NOPITCH = 2;
constexpr UINT32 XAUDIO2_DEFAULT_PROCESSOR = 0xFFFFFFFFu;
constexpr UINT32 XAUDIO2_COMMIT_NOW = 0;
constexpr UINT32 XAUDIO2_MAX_QUEUED_BUFFERS = 64;
constexpr HRESULT XAUDIO2_E_INVALID_CALL = static_cast<HRESULT>(0x88960001u);
constexpr HRESULT XAUDIO2_E_DEVICE_INVALIDATED = static_cast<HRESULT>(0x88960004u);
constexpr DWORD COINIT_MULTITHREADED = 0;

struct WAVEFORMATEX {
  WORD wFormatTag;
  WORD nChannels;
  DWORD nSamplesPerSec;
  DWORD nAvgBytesPerSec;
  WORD nBlockAlign;
  WORD wBitsPerSample;
  WORD cbSize;
};
struct WAVEFORMATEXTENSIBLE {
  WAVEFORMATEX Format;
  WORD wValidBitsPerSample;
  DWORD dwChannelMask;
  GUID SubFormat;
};
constexpr GUID KSDATAFORMAT_SUBTYPE_IEEE_FLOAT = {
    0x00000003, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

struct XAUDIO2_BUFFER {
  UINT32 Flags;
  UINT32 AudioBytes;
  const BYTE* pAudioData;
  UINT32 PlayBegin;
  UINT32 PlayLength;
  UINT32 LoopBegin;
  UINT32 LoopLength;
  UINT32 LoopCount;
  void* pContext;
};

struct XAUDIO2_VOICE_DETAILS {
  UINT32 CreationFlags;
  UINT32 InputChannels;
  UINT32 InputSampleRate;
};

class IXAudio2VoiceCallback {
 public:
  virtual void OnVoiceProcessingPassStart(UINT32 bytesRequired) = 0;
  virtual void OnVoiceProcessingPassEnd() = 0;
  virtual void OnStreamEnd() = 0;
  virtual void OnBufferStart(void* context) = 0;
  virtual void OnBufferEnd(void* context) = 0;
  virtual void OnLoopEnd(void* context) = 0;
  virtual void OnVoiceError(void* context, HRESULT error) = 0;

 protected:
  ~IXAudio2VoiceCallback() = default;
};

class IXAudio2Voice {
 public:
  virtual void GetVoiceDetails(XAUDIO2_VOICE_DETAILS* details) = 0;
  // matrix[destination * sourceChannels + source]; the destination is the
  // mastering voice.
  virtual HRESULT SetOutputMatrix(IXAudio2Voice* destination, UINT32 sourceChannels, UINT32 destinationChannels,
                                  const float* matrix, UINT32 operationSet = XAUDIO2_COMMIT_NOW) = 0;
  virtual void DestroyVoice() = 0;

 protected:
  ~IXAudio2Voice() = default;
};

class IXAudio2MasteringVoice : public IXAudio2Voice {
 protected:
  ~IXAudio2MasteringVoice() = default;
};

class IXAudio2SourceVoice : public IXAudio2Voice {
 public:
  virtual HRESULT Start(UINT32 flags = 0, UINT32 operationSet = XAUDIO2_COMMIT_NOW) = 0;
  virtual HRESULT Stop(UINT32 flags = 0, UINT32 operationSet = XAUDIO2_COMMIT_NOW) = 0;
  virtual HRESULT SubmitSourceBuffer(const XAUDIO2_BUFFER* buffer, const void* bufferWma = nullptr) = 0;
  virtual HRESULT FlushSourceBuffers() = 0;

 protected:
  ~IXAudio2SourceVoice() = default;
};

class IXAudio2 {
 public:
  virtual ULONG Release() = 0;
  virtual HRESULT StartEngine() = 0;
  virtual void StopEngine() = 0;
  // Only a 48000 Hz, 32-bit float, WAVE_FORMAT_EXTENSIBLE format with at most
  // 8 channels is taken; one source voice per engine.
  virtual HRESULT CreateSourceVoice(IXAudio2SourceVoice** voice, const WAVEFORMATEX* format, UINT32 flags,
                                    float maxFrequencyRatio, IXAudio2VoiceCallback* callback,
                                    const void* sendList = nullptr, const void* effectChain = nullptr) = 0;
  // Channel count and rate 0 take the device's.
  virtual HRESULT CreateMasteringVoice(IXAudio2MasteringVoice** voice, UINT32 channels = 0, UINT32 sampleRate = 0,
                                       UINT32 flags = 0, UINT32 deviceIndex = 0, const void* effectChain = nullptr) = 0;

 protected:
  ~IXAudio2() = default;
};

HRESULT XAudio2Create(IXAudio2** engine, UINT32 flags = 0, UINT32 processor = XAUDIO2_DEFAULT_PROCESSOR);

// The component-model calls the output makes: counted, nothing else.
HRESULT CoInitializeEx(void* reserved, DWORD model);
void CoUninitialize();

namespace platform::xaudio2 {

constexpr uint32_t kRate = 48000;
constexpr uint32_t kBlockFrames = 256;
constexpr uint32_t kMaxChannels = 8;

// The class factory's server lock (counted); false when the factory is not
// available.
bool LockServer(bool lock);
struct ComCounts {
  int initialised;  // CoInitializeEx calls not yet undone
  int serverLocks;  // LockServer(true) not yet undone
};
ComCounts CurrentComCounts();

class Engine;

// What a back end sees of an engine: the next block of device-channel
// frames. Pull fills `frames` x channels floats (silence when nothing is
// queued, the engine is stopped or the voice not started) and runs the
// end-of-buffer callback of a block it played; true when a block was played.
class BlockSource {
 public:
  virtual bool Pull(float* out) = 0;

 protected:
  ~BlockSource() = default;
};

// An output device: its channel count, and pulling blocks from a source
// between Open and Close (on its own thread, or on the caller's for tests).
class Device {
 public:
  virtual ~Device() = default;
  virtual uint32_t Channels() const = 0;
  virtual bool Open(BlockSource* source) = 0;
  virtual void Close() = 0;
  // A submission the back end turns away (tests inject refusals).
  virtual bool RefuseSubmit() { return false; }
};

// A device driven by the test: Consume(n) plays n blocks on the calling
// thread and keeps what it played.
class TestDevice : public Device {
 public:
  explicit TestDevice(uint32_t channels) : channels_(channels) {}
  uint32_t Channels() const override { return channels_; }
  bool Open(BlockSource* source) override;
  void Close() override;
  bool RefuseSubmit() override;

  // Pulls n blocks; answers how many were queued blocks (the rest silence).
  uint32_t Consume(uint32_t n);
  // The next n submissions are refused.
  void RefuseSubmissions(uint32_t n) { refusals_ = n; }
  // Every frame pulled so far, channels() floats each.
  const std::vector<float>& played() const { return played_; }
  void ClearPlayed() { played_.clear(); }
  bool open() const { return source_ != nullptr; }

 private:
  uint32_t channels_;
  BlockSource* source_ = nullptr;
  uint32_t refusals_ = 0;
  std::vector<float> played_;
};

// The next XAudio2Create uses this device (once); without one it opens the
// SDL audio device, or the file sink where none opens.
void UseDeviceOnce(std::shared_ptr<Device> device);
// The file sink: channel count (settable: "KW_SOUND_SINK_CHANNELS", default 2)
// and capture path ("KW_SOUND_CAPTURE": a WAV file of 32-bit float samples
// written to a temporary name and moved into place when the sink closes).
std::unique_ptr<Device> MakeFileSink(uint32_t channels, const char* capturePath);
// The SDL audio device (SDL audio started by the window layer); null when
// none opens or SDL runs its dummy driver.
std::unique_ptr<Device> MakeSdlDevice();

}  // namespace platform::xaudio2
