// The libav movie kit's sound: decoder, resampler and the voice's block ring.
#include "platform/criware/libav_audio.h"

#include <algorithm>
#include <array>

#include "platform/xaudio2/xaudio2.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace platform::criware {
namespace {
using platform::xaudio2::kBlockFrames;
using platform::xaudio2::kRate;

constexpr uint32_t kChannels = 2;
// At 256 frames a block, 48 blocks hold 12288 frames, about 256 ms of sound at 48000 Hz.
constexpr uint32_t kRingBlocks = 48;  // below the voice's queue limit
// Decoded samples kept ahead of the voice at most (frames): a file whose
// sound runs far ahead of its pictures loses the excess.
constexpr size_t kMaxPendingFrames = kRate * 10;

std::atomic<int> gOpen{0};

// Counts finished blocks. The engine calls it from its own thread while the player's thread reads
// the count, hence the atomic.
struct Ended final : IXAudio2VoiceCallback {
  std::atomic<uint64_t> blocks{0};
  void OnVoiceProcessingPassStart(UINT32) override {}
  void OnVoiceProcessingPassEnd() override {}
  void OnStreamEnd() override {}
  void OnBufferStart(void*) override {}
  void OnBufferEnd(void*) override { blocks.fetch_add(1); }
  void OnLoopEnd(void*) override {}
  void OnVoiceError(void*, HRESULT) override {}
};
}  // namespace

struct LibavAudio::Impl {
  AVCodecContext* codec = nullptr;
  SwrContext* swr = nullptr;
  AVFrame* frame = nullptr;
  IXAudio2* engine = nullptr;
  IXAudio2MasteringVoice* master = nullptr;
  IXAudio2SourceVoice* voice = nullptr;
  Ended ended;
  std::vector<float> pending;  // interleaved stereo frames
  // The voice gets pointers into these blocks, so a slot may be refilled only after its block has
  // ended; Pump keeps to this by queueing while InFlight() is below kRingBlocks.
  std::array<std::array<float, kBlockFrames * kChannels>, kRingBlocks> ring{};
  uint64_t submitted = 0;
  bool playing = false;

  // Blocks queued and not yet played. A flush drops queued blocks without
  // their callbacks, so the count restarts there (a block being played
  // during the flush may still report its end).
  uint64_t InFlight() const {
    const uint64_t done = ended.blocks.load();
    // A block end reported after a flush can put done past submitted: 100 submitted and 101 done
    // gives 0 here, where the unsigned difference would wrap to a huge count.
    return submitted > done ? submitted - done : 0;
  }

  // Also runs after a failed Open, when some members are still null. The source voice goes first,
  // as it plays into the mastering voice, reads the ring and calls back into ended.
  ~Impl() {
    if (voice) {
      voice->Stop();
      voice->FlushSourceBuffers();
      voice->DestroyVoice();
    }
    if (master) master->DestroyVoice();
    if (engine) engine->Release();
    av_frame_free(&frame);
    swr_free(&swr);
    avcodec_free_context(&codec);
  }

  bool OpenDecoder(const AVStream* stream) {
    const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!decoder || decoder->type != AVMEDIA_TYPE_AUDIO) return false;
    codec = avcodec_alloc_context3(decoder);
    if (!codec || avcodec_parameters_to_context(codec, stream->codecpar) < 0) return false;
    codec->thread_count = 1;
    if (avcodec_open2(codec, decoder, nullptr) < 0) return false;
    if (codec->sample_rate <= 0 || codec->ch_layout.nb_channels <= 0) return false;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    if (swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_FLT, static_cast<int>(kRate), &codec->ch_layout,
                            codec->sample_fmt, codec->sample_rate, 0, nullptr) < 0)
      return false;
    // A mono track plays at full level on both sides.
    const double both[2] = {1.0, 1.0};
    // The matrix must be set before swr_init, which otherwise builds its own mix. It has one row
    // per output side and one input per row, hence the stride of 1.
    if (codec->ch_layout.nb_channels == 1 && swr_set_matrix(swr, both, 1) < 0) return false;
    if (swr_init(swr) < 0) return false;
    frame = av_frame_alloc();
    return frame != nullptr;
  }

  bool OpenVoice() {
    if (XAudio2Create(&engine) < 0 || !engine || engine->StartEngine() < 0) return false;
    if (engine->CreateMasteringVoice(&master) < 0 || !master) return false;
    WAVEFORMATEXTENSIBLE f{};
    f.Format = {WAVE_FORMAT_EXTENSIBLE, kChannels, kRate, kRate * kChannels * 4u, WORD(kChannels * 4), 32, 22};
    f.wValidBitsPerSample = 32;
    f.dwChannelMask = 0x3;
    f.SubFormat = KSDATAFORMAT_SUBTYPE_IEEE_FLOAT;
    // The voice keeps the address of ended, so an Impl must stay where it was allocated.
    return engine->CreateSourceVoice(&voice, &f.Format, XAUDIO2_VOICE_NOPITCH, 1.0f, &ended) >= 0 && voice;
  }

  void Receive() {
    while (avcodec_receive_frame(codec, frame) == 0) {
      // This is an upper bound that includes samples the resampler still holds; pending grows to
      // it and is then trimmed to what was converted. 1024 frames at 44100 Hz become about 1115.
      const int room = swr_get_out_samples(swr, frame->nb_samples);
      if (room > 0) {
        const size_t at = pending.size();
        pending.resize(at + static_cast<size_t>(room) * kChannels);
        uint8_t* out = reinterpret_cast<uint8_t*>(pending.data() + at);
        const int got =
            swr_convert(swr, &out, room, const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
        pending.resize(at + static_cast<size_t>(std::max(got, 0)) * kChannels);
      }
      av_frame_unref(frame);
      // The cut takes the newest samples, so what is about to play stays intact.
      if (pending.size() > kMaxPendingFrames * kChannels) pending.resize(kMaxPendingFrames * kChannels);
    }
  }
};

LibavAudio::LibavAudio(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) { gOpen.fetch_add(1); }
LibavAudio::~LibavAudio() { gOpen.fetch_sub(1); }
int LibavAudio::OpenCount() { return gOpen.load(); }

std::unique_ptr<LibavAudio> LibavAudio::Open(const AVStream* stream) {
  if (!stream || !stream->codecpar || stream->codecpar->codec_type != AVMEDIA_TYPE_AUDIO) return nullptr;
  auto impl = std::make_unique<Impl>();
  if (!impl->OpenDecoder(stream) || !impl->OpenVoice()) return nullptr;
  std::unique_ptr<LibavAudio> audio(new LibavAudio(std::move(impl)));
  audio->streamIndex_ = stream->index;
  return audio;
}

void LibavAudio::Decode(const AVPacket* packet) {
  // A null packet goes on to Receive even if the send fails, so the frames the decoder held back
  // still come out.
  if (avcodec_send_packet(impl_->codec, packet) < 0 && packet) return;  // a damaged packet is skipped
  impl_->Receive();
}

void LibavAudio::Pump(bool final) {
  Impl& m = *impl_;
  const size_t blockFloats = kBlockFrames * kChannels;
  // With 512 floats a block, 1300 pending floats grow to 1536. A whole number of blocks is left
  // alone, so repeated final calls add no further silence.
  if (final && !m.pending.empty() && m.pending.size() % blockFloats)
    m.pending.resize((m.pending.size() / blockFloats + 1) * blockFloats, 0.0f);
  size_t used = 0;
  while (m.pending.size() - used >= blockFloats && m.InFlight() < kRingBlocks) {
    auto& block = m.ring[m.submitted % kRingBlocks];
    // Volume is applied here, so a change is not heard in blocks already queued.
    for (size_t i = 0; i < blockFloats; ++i) block[i] = m.pending[used + i] * volume_;
    XAUDIO2_BUFFER buffer{};
    buffer.AudioBytes = static_cast<UINT32>(blockFloats * sizeof(float));
    buffer.pAudioData = reinterpret_cast<const BYTE*>(block.data());
    // A refused block stays in pending, and the next call tries it again in the same slot.
    if (m.voice->SubmitSourceBuffer(&buffer) < 0) break;
    ++m.submitted;
    used += blockFloats;
  }
  m.pending.erase(m.pending.begin(), m.pending.begin() + static_cast<std::ptrdiff_t>(used));
}

void LibavAudio::Flush(bool dropQueued) {
  Impl& m = *impl_;
  avcodec_flush_buffers(m.codec);
  // On a loop restart the decoded tail plays on, so pending, resampler and voice are left as they
  // are.
  if (!dropQueued) return;
  m.pending.clear();
  // Initialising again clears the samples buffered inside the resampler, which belong to the old
  // position.
  swr_init(m.swr);
  m.voice->FlushSourceBuffers();
  // Only submitted moves; the played count never goes back, since the player's sound clock is an
  // offset from it.
  m.submitted = m.ended.blocks.load();
}

void LibavAudio::SetPlaying(bool on) {
  Impl& m = *impl_;
  // The voice starts out stopped; blocks can be queued meanwhile, but none end, so the sound clock
  // stands still.
  if (on == m.playing) return;
  m.playing = on;
  if (on)
    m.voice->Start();
  else
    m.voice->Stop();
}

// Counts whole blocks since Open, through flushes and pauses: 375 blocks are 96000 frames, or 2 s.
uint64_t LibavAudio::BlocksPlayed() const { return impl_->ended.blocks.load(); }

}  // namespace platform::criware
