// The libav movie kit.
#include "platform/criware/libav_kit.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/criware/libav_audio.h"
#include "platform/window/audio_endpoint.h"
#include "platform/xaudio2/xaudio2.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace platform::criware {
namespace {

// How far (seconds) the sound clock may fall behind the monotonic one
// before the pictures stop waiting for it.
constexpr double kSoundLagLimit = 0.25;
// Sound read past a waiting picture, and the pictures' packets kept
// meanwhile at most.
constexpr double kReadAheadSeconds = 0.3;
constexpr size_t kMaxPacketsAhead = 64;

// The video codecs movies come in. Still-image decoders (which a probe can
// pick for a damaged file) are not among them: one of the system's crashed
// on a damaged picture.
bool IsMovieCodec(AVCodecID id) {
  switch (id) {
    case AV_CODEC_ID_MPEG1VIDEO:
    case AV_CODEC_ID_MPEG2VIDEO:
    case AV_CODEC_ID_MPEG4:
    case AV_CODEC_ID_H264:
    case AV_CODEC_ID_HEVC:
    case AV_CODEC_ID_VP8:
    case AV_CODEC_ID_VP9:
    case AV_CODEC_ID_AV1:
    case AV_CODEC_ID_THEORA:
    case AV_CODEC_ID_FFV1: return true;
    default: return false;
  }
}

using Clock = std::chrono::steady_clock;

// Output-device changes heard since the kit last asked.
std::atomic<bool> gEndpointChanged{false};

class EndpointWatch final : public platform::window::IMMNotificationClient {
 public:
  HRESULT QueryInterface(REFIID, void** out) override {
    if (out) *out = this;
    return S_OK;
  }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT OnDeviceStateChanged(const wchar_t*, uint32_t) override { return S_OK; }
  HRESULT OnDeviceAdded(const wchar_t*) override { return S_OK; }
  HRESULT OnDeviceRemoved(const wchar_t*) override { return S_OK; }
  HRESULT OnDefaultDeviceChanged(platform::window::EDataFlow flow, platform::window::ERole, const wchar_t*) override {
    if (flow == platform::window::eRender) gEndpointChanged.store(true);
    return S_OK;
  }
  HRESULT OnPropertyValueChanged(const wchar_t*, const platform::window::PROPERTYKEY) override { return S_OK; }
};

class LibavPlayer : public ManaPlayer {
 public:
  explicit LibavPlayer(const LibavKit* kit) : kit_(kit) {}
  ~LibavPlayer() override { CloseFile(); }

  void SetBufferingTime(float) override {}
  void SetSecondBuffering(int32_t) override {}
  void SetMetaDataWorkAllocator(ManaAlloc, ManaFree, void*, uint32_t) override {}
  void SetFile(const char* path) override {
    path_ = path ? path : "";
    for (char& c : path_)
      if (c == '\\') c = '/';
  }
  void DecodeHeader() override {
    CloseFile();
    state_ = OpenFile() ? kManaWaitPrep : kManaError;
    if (state_ == kManaError) {
      kit_->ReportError("E_MOVIE_HEADER");
      CloseFile();
    }
  }
  bool GetMovieInfo() override { return codec_ != nullptr; }
  int32_t GetStatus() override { return state_; }
  void GetTime(uint64_t* count, uint64_t* unit) override {
    const double t = PlayTime();
    *count = t > 0 ? static_cast<uint64_t>(t * 1e6) : 0;
    *unit = 1000000;
  }
  int32_t CalcFrameNoFromTime(uint64_t count, uint64_t unit) override {
    if (!unit) return 0;
    return static_cast<int32_t>(std::floor(static_cast<double>(count) / static_cast<double>(unit) * fps_));
  }
  void SetSeekPosition(int32_t frameNo) override { seekFrame_ = frameNo > 0 ? frameNo : 0; }
  void Loop(bool on) override { loop_ = on; }
  void SetAudioTrack(int32_t track) override { audioTrack_ = track; }
  void SetVolume(float volume) override {
    volume_ = volume;
    if (audio_) audio_->SetVolume(volume);
  }
  void Start() override {
    if (!codec_ || state_ == kManaError) return;
    if (state_ == kManaPlaying) return;
    if (played_ || seekFrame_ > 0) Rewind(seekFrame_);
    played_ = true;
    base_ = Clock::now() - ToDuration(seekFrame_ / fps_);
    pausedAt_ = base_;
    state_ = kManaPlaying;
    if (paused_) pausedAt_ = Clock::now();
    OpenAudio();
    SetSoundClock(seekFrame_ / fps_);
  }
  void Stop() override {
    if (state_ != kManaError) state_ = kManaStop;
    held_ = false;
    audio_.reset();
  }
  void Pause(bool on) override {
    if (on == paused_) return;
    if (on) {
      pausedAt_ = Clock::now();
    } else {
      base_ += Clock::now() - pausedAt_;
    }
    paused_ = on;
    if (audio_) audio_->SetPlaying(!on);
  }
  bool IsPaused() override { return paused_; }
  bool ReferFrame(ManaFrame* out) override {
    if (audio_) audio_->Pump(state_ == kManaPlayEnd);  // the sound plays out after the last picture
    if (state_ != kManaPlaying) return false;
    if (!held_ && !DecodeNext()) return false;
    ReadAhead();
    *out = frame_;
    return true;
  }
  bool IsFrameOnTime(const ManaFrame& frame) override {
    return held_ && frame.frameNo == frame_.frameNo && frameTime_ <= PlayTime();
  }
  void ReleaseFrame(const ManaFrame&) override { held_ = false; }
  void Fail() override { state_ = kManaError; }

 private:
  static Clock::duration ToDuration(double seconds) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  }
  // The play time: by the sound clock (the movie's sound heard so far) while
  // the movie has sound, else by the monotonic clock. A sound that stalls or
  // has run out falls behind: the pictures then go on by the monotonic
  // clock, at most kSoundLagLimit behind it.
  double PlayTime() const {
    if (state_ != kManaPlaying && state_ != kManaPlayEnd) return 0;
    const Clock::time_point now = paused_ ? pausedAt_ : Clock::now();
    const double monotonic = std::chrono::duration<double>(now - base_).count();
    if (!audio_) return monotonic;
    return std::max(SoundSeconds() + soundOffset_, monotonic - kSoundLagLimit);
  }
  double SoundSeconds() const {
    return audio_ ? static_cast<double>(audio_->BlocksPlayed()) * platform::xaudio2::kBlockFrames /
                        platform::xaudio2::kRate
                  : 0.0;
  }
  // The sound clock reads `seconds` of movie time now.
  void SetSoundClock(double seconds) { soundOffset_ = seconds - SoundSeconds(); }

  bool OpenFile() {
    if (path_.empty() || avformat_open_input(&format_, path_.c_str(), nullptr, nullptr) < 0) return false;
    if (avformat_find_stream_info(format_, nullptr) < 0) return false;
    const AVCodec* decoder = nullptr;
    stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (stream_ < 0 || !decoder || !IsMovieCodec(decoder->id)) return false;
    audioStreams_.clear();
    for (unsigned i = 0; i < format_->nb_streams; ++i)
      if (format_->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) audioStreams_.push_back(static_cast<int>(i));
    const AVStream* s = format_->streams[stream_];
    const AVCodecParameters* par = s->codecpar;
    if (par->width <= 0 || par->height <= 0 || static_cast<uint32_t>(par->width) > kManaMaxWidth ||
        static_cast<uint32_t>(par->height) > kManaMaxHeight)
      return false;
    codec_ = avcodec_alloc_context3(decoder);
    if (!codec_ || avcodec_parameters_to_context(codec_, par) < 0) return false;
    codec_->thread_count = 1;
    if (avcodec_open2(codec_, decoder, nullptr) < 0) return false;
    const AVRational rate = s->avg_frame_rate.num > 0 ? s->avg_frame_rate : s->r_frame_rate;
    fps_ = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 30.0;
    if (!(fps_ > 0) || fps_ > 1000) fps_ = 30.0;
    width_ = static_cast<uint32_t>(par->width);
    height_ = static_cast<uint32_t>(par->height);
    packet_ = av_packet_alloc();
    picture_ = av_frame_alloc();
    return packet_ && picture_;
  }
  void CloseFile() {
    DropReadAhead();
    audio_.reset();
    sws_freeContext(sws_);
    sws_ = nullptr;
    av_frame_free(&picture_);
    av_packet_free(&packet_);
    avcodec_free_context(&codec_);
    avformat_close_input(&format_);
    held_ = eof_ = played_ = false;
    next_ = skipBelow_ = 0;
  }

  // Plays the audio track (0: the file's first audio stream, 1: its second)
  // from the current position; a movie without that track stays silent.
  void OpenAudio() {
    if (audio_ || audioTrack_ < 0 || static_cast<size_t>(audioTrack_) >= audioStreams_.size()) return;
    audio_ = LibavAudio::Open(format_->streams[audioStreams_[static_cast<size_t>(audioTrack_)]]);
    if (!audio_) return;
    audio_->SetVolume(volume_);
    audio_->SetPlaying(!paused_);
  }

  // Back to `toFrame`; `keepSound`: the sound already decoded still plays
  // (the loop's restart), else it is dropped (a seek).
  void Rewind(int32_t toFrame, bool keepSound = false) {
    const AVStream* s = format_->streams[stream_];
    const int64_t start = s->start_time == AV_NOPTS_VALUE ? 0 : s->start_time;
    const int64_t ts =
        start + av_rescale_q(static_cast<int64_t>(toFrame / fps_ * AV_TIME_BASE), AV_TIME_BASE_Q, s->time_base);
    av_seek_frame(format_, stream_, ts, AVSEEK_FLAG_BACKWARD);
    avcodec_flush_buffers(codec_);
    if (audio_) audio_->Flush(!keepSound);
    DropReadAhead();
    eof_ = false;
    held_ = false;
    skipBelow_ = toFrame;
  }

  // Receives the next picture of the stream; at its end the movie loops
  // or ends. False when no picture is there.
  bool DecodeNext() {
    bool rewound = false;
    for (;;) {
      int rc = avcodec_receive_frame(codec_, picture_);
      if (rc == 0) {
        if (!Accept()) continue;
        return true;
      }
      if (rc == AVERROR_EOF || (rc != AVERROR(EAGAIN))) {
        if (!loop_ || rewound) {
          state_ = kManaPlayEnd;
          return false;
        }
        Rewind(0, true);
        base_ = Clock::now();
        SetSoundClock(0.0);
        rewound = true;
        continue;
      }
      if (!videoAhead_.empty()) {
        AVPacket* ahead = videoAhead_.front();
        videoAhead_.pop_front();
        avcodec_send_packet(codec_, ahead);
        av_packet_free(&ahead);
        continue;
      }
      if (eof_) {
        avcodec_send_packet(codec_, nullptr);
        continue;
      }
      if (!ReadPacket()) continue;
      if (packet_->stream_index == stream_) avcodec_send_packet(codec_, packet_);  // a damaged packet is skipped
      av_packet_unref(packet_);
    }
  }

  // Reads the next packet into packet_, its sound decoded and queued; false
  // at the file's end.
  bool ReadPacket() {
    if (av_read_frame(format_, packet_) < 0) {
      eof_ = true;
      if (audio_) audio_->Decode(nullptr);
      return false;
    }
    if (audio_ && packet_->stream_index == audio_->StreamIndex()) {
      const AVStream* s = format_->streams[packet_->stream_index];
      if (packet_->pts != AV_NOPTS_VALUE) {
        const int64_t start = s->start_time == AV_NOPTS_VALUE ? 0 : s->start_time;
        soundReadTo_ = static_cast<double>(packet_->pts - start + packet_->duration) * av_q2d(s->time_base);
      }
      audio_->Decode(packet_);
      audio_->Pump();
    }
    return true;
  }

  // While a picture waits for the sound clock, the sound must not run dry
  // short of it: the file is read on, kReadAheadSeconds of sound past the
  // held picture, the pictures' packets kept for the decoder.
  void ReadAhead() {
    while (audio_ && held_ && !eof_ && soundReadTo_ < frameTime_ + kReadAheadSeconds &&
           videoAhead_.size() < kMaxPacketsAhead) {
      if (!ReadPacket()) return;
      if (packet_->stream_index == stream_) {
        videoAhead_.push_back(av_packet_clone(packet_));
        if (!videoAhead_.back()) videoAhead_.pop_back();
      }
      av_packet_unref(packet_);
    }
  }
  void DropReadAhead() {
    for (AVPacket*& p : videoAhead_) av_packet_free(&p);
    videoAhead_.clear();
    soundReadTo_ = 0;
  }

  // Takes the received picture as the held frame; false to drop it.
  bool Accept() {
    const AVStream* s = format_->streams[stream_];
    int64_t pts = picture_->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE) pts = picture_->pts;
    const int64_t start = s->start_time == AV_NOPTS_VALUE ? 0 : s->start_time;
    double t = pts == AV_NOPTS_VALUE ? (next_ / fps_) : static_cast<double>(pts - start) * av_q2d(s->time_base);
    if (!std::isfinite(t) || t < 0) t = 0;
    const int32_t number = static_cast<int32_t>(std::lround(t * fps_));
    if (number < skipBelow_) return false;
    skipBelow_ = 0;
    if (picture_->width != static_cast<int>(width_) || picture_->height != static_cast<int>(height_)) return false;
    frameTime_ = t;
    next_ = number + 1;
    const uint32_t cw = (width_ + 1) / 2, ch = (height_ + 1) / 2;
    frame_ = ManaFrame{};
    frame_.frameNo = number;
    frame_.width = width_;
    frame_.height = height_;
    if (picture_->format == AV_PIX_FMT_YUV420P && picture_->linesize[0] > 0 && picture_->linesize[1] > 0 &&
        picture_->linesize[2] > 0) {
      frame_.y = ManaPlane{picture_->data[0], static_cast<uint32_t>(picture_->linesize[0]), width_};
      frame_.u = ManaPlane{picture_->data[1], static_cast<uint32_t>(picture_->linesize[1]), cw};
      frame_.v = ManaPlane{picture_->data[2], static_cast<uint32_t>(picture_->linesize[2]), cw};
    } else {
      sws_ = sws_getCachedContext(sws_, picture_->width, picture_->height, static_cast<AVPixelFormat>(picture_->format),
                                  picture_->width, picture_->height, AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr,
                                  nullptr);
      if (!sws_) return false;
      converted_[0].resize(static_cast<size_t>(width_) * height_);
      converted_[1].resize(static_cast<size_t>(cw) * ch);
      converted_[2].resize(static_cast<size_t>(cw) * ch);
      uint8_t* dst[4] = {converted_[0].data(), converted_[1].data(), converted_[2].data(), nullptr};
      int pitch[4] = {static_cast<int>(width_), static_cast<int>(cw), static_cast<int>(cw), 0};
      if (sws_scale(sws_, picture_->data, picture_->linesize, 0, picture_->height, dst, pitch) <= 0) return false;
      frame_.y = ManaPlane{dst[0], width_, width_};
      frame_.u = ManaPlane{dst[1], cw, cw};
      frame_.v = ManaPlane{dst[2], cw, cw};
    }
    held_ = true;
    return true;
  }

  const LibavKit* kit_;
  std::string path_;
  AVFormatContext* format_ = nullptr;
  AVCodecContext* codec_ = nullptr;
  AVPacket* packet_ = nullptr;
  AVFrame* picture_ = nullptr;
  SwsContext* sws_ = nullptr;
  std::unique_ptr<LibavAudio> audio_;
  std::vector<int> audioStreams_;
  std::vector<uint8_t> converted_[3];
  int stream_ = -1;
  double fps_ = 30.0;
  uint32_t width_ = 0, height_ = 0;
  int32_t state_ = kManaStop;
  int32_t seekFrame_ = 0, skipBelow_ = 0, next_ = 0;
  int32_t audioTrack_ = 0;
  float volume_ = 1.0f;
  bool loop_ = false, paused_ = false, held_ = false, eof_ = false, played_ = false;
  double frameTime_ = 0;
  double soundOffset_ = 0;  // movie time = sound heard + this
  double soundReadTo_ = 0;  // movie time the sound has been read to
  std::deque<AVPacket*> videoAhead_;
  ManaFrame frame_;
  Clock::time_point base_{}, pausedAt_{};
};

}  // namespace

bool LibavKit::InitializeAtom() {
  av_log_set_level(AV_LOG_QUIET);
  atomUp_ = true;
  return true;
}
bool LibavKit::InitializeMana() {
  manaUp_ = true;
  return true;
}
bool LibavKit::IsAudioDeviceInvalidated() {
  // A change heard while no movie sound plays concerns no audio client.
  return gEndpointChanged.exchange(false) && LibavAudio::OpenCount() > 0;
}

void LibavKit::WatchAudioEndpoints() {
  static EndpointWatch watch;
  static const bool registered = [] {
    platform::window::DeviceEnumerator* e = platform::window::CreateDeviceEnumerator();
    return e && platform::window::RegisterEndpointNotificationCallback(e, &watch) == S_OK;
  }();
  (void)registered;
}

std::unique_ptr<ManaPlayer> LibavKit::CreatePlayer() {
  if (!atomUp_ || !manaUp_) return nullptr;
  return std::make_unique<LibavPlayer>(this);
}

}  // namespace platform::criware
