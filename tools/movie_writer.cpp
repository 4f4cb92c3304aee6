// The movie writer on libavformat and libavcodec: FFV1 pictures and PCM
// tone tracks, interleaved in time, in a Matroska file.
#include "tools/movie_writer.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

namespace tools {
namespace {

// The codec context is released by Output, while the stream belongs to the format context. The
// `written` count also serves as the timestamp of the next frame.
struct Track {
  AVStream* stream = nullptr;
  AVCodecContext* codec = nullptr;
  float toneHz = 0;
  int64_t written = 0;  // video: pictures; audio: samples
};

// Everything the writer holds, freed in one place.
struct Output {
  AVFormatContext* format = nullptr;
  std::vector<Track> tracks;  // 0: video, then audio in track order
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  // Runs on every return from WriteMovie, so it has to cope with a half-built state: the free
  // calls accept null, and the file is closed only if it is still open.
  ~Output() {
    for (Track& t : tracks) avcodec_free_context(&t.codec);
    av_frame_free(&frame);
    av_packet_free(&packet);
    if (format) {
      if (format->pb) avio_closep(&format->pb);
      avformat_free_context(format);
    }
  }
};

base::Error Fail(const std::string& what, const std::string& path) { return base::Error{what, 0, path}; }

// Hands every packet the encoder has ready to the muxer (nullptr frame:
// drains the encoder).
bool Drain(Output& out, Track& t, const AVFrame* frame) {
  // Taking out all ready packets after each frame leaves the encoder able to accept the next one.
  // EAGAIN means it wants more input, and EOF ends the flush.
  if (avcodec_send_frame(t.codec, frame) < 0) return false;
  for (;;) {
    const int rc = avcodec_receive_packet(t.codec, out.packet);
    if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
    if (rc < 0) return false;
    // Writing the header may change the stream's time base. If it becomes milliseconds, picture 1
    // at 12 fps goes from timestamp 1 to 83.
    av_packet_rescale_ts(out.packet, t.codec->time_base, t.stream->time_base);
    out.packet->stream_index = t.stream->index;
    if (av_interleaved_write_frame(out.format, out.packet) < 0) return false;
  }
}

bool AddTrack(Output& out, const AVCodec* codec, Track* t) {
  t->stream = avformat_new_stream(out.format, nullptr);
  t->codec = avcodec_alloc_context3(codec);
  return t->stream && t->codec;
}

bool OpenTrack(Output& out, Track& t) {
  // Has to be set before the encoder is opened, and the parameters are copied after that, so that
  // they include any header data the encoder produced.
  if (out.format->oformat->flags & AVFMT_GLOBALHEADER) t.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  t.codec->thread_count = 1;
  if (avcodec_open2(t.codec, t.codec->codec, nullptr) < 0) return false;
  t.stream->time_base = t.codec->time_base;
  return avcodec_parameters_from_context(t.stream->codecpar, t.codec) >= 0;
}

bool WritePicture(Output& out, const MovieSettings& movie, Track& t) {
  AVFrame* f = out.frame;
  // The encoder may still hold a reference to the previous picture, so each one gets a fresh
  // buffer instead of overwriting the old.
  av_frame_unref(f);
  f->format = AV_PIX_FMT_YUV420P;
  f->width = static_cast<int>(movie.width);
  f->height = static_cast<int>(movie.height);
  if (av_frame_get_buffer(f, 0) < 0) return false;
  const uint32_t n = static_cast<uint32_t>(t.written);
  for (int p = 0; p < 3; ++p) {
    // Chroma planes are half size, rounded up: a height of 45 gives 23 rows.
    const uint32_t w = p ? (movie.width + 1) / 2 : movie.width, h = p ? (movie.height + 1) / 2 : movie.height;
    for (uint32_t y = 0; y < h; ++y)
      for (uint32_t x = 0; x < w; ++x) f->data[p][y * f->linesize[p] + x] = MoviePatternByte(p, n, x, y);
  }
  f->pts = t.written++;
  return Drain(out, t, f);
}

// Writes the track's tone up to sample `until`, in blocks of 1024.
bool WriteTone(Output& out, const MovieSettings& movie, Track& t, int64_t until) {
  while (t.written < until) {
    // The last block is cut to fit: 4000 missing samples are written as three blocks of 1024 and
    // one of 928.
    const int count = static_cast<int>(std::min<int64_t>(1024, until - t.written));
    AVFrame* f = out.frame;
    av_frame_unref(f);
    f->format = AV_SAMPLE_FMT_S16;
    f->sample_rate = static_cast<int>(kMovieAudioRate);
    f->nb_samples = count;
    if (av_channel_layout_copy(&f->ch_layout, &t.codec->ch_layout) < 0 || av_frame_get_buffer(f, 0) < 0) return false;
    int16_t* s = reinterpret_cast<int16_t*>(f->data[0]);
    for (int i = 0; i < count; ++i) {
      // Time is counted from the start of the track, so the sine runs on without a jump between
      // blocks. The amplitude must not exceed 1, or the samples leave the 16-bit range.
      const double time = static_cast<double>(t.written + i) / kMovieAudioRate;
      s[i] = static_cast<int16_t>(
          std::lround(32767.0 * movie.toneAmplitude * std::sin(2 * std::numbers::pi * t.toneHz * time)));
    }
    f->pts = t.written;
    t.written += count;
    if (!Drain(out, t, f)) return false;
  }
  return true;
}

}  // namespace

// Sums wrap modulo 256: plane 0 in frame 3 at x = 250, y = 10 gives 294, stored as 38. FFV1 is
// lossless, so decoded pictures can be checked against this function.
uint8_t MoviePatternByte(int plane, uint32_t frame, uint32_t x, uint32_t y) {
  switch (plane) {
    case 0: return static_cast<uint8_t>(frame * 8 + x + 2 * y);
    case 1: return static_cast<uint8_t>(128 + frame * 4 + x);
    default: return static_cast<uint8_t>(128 - frame * 4 + y);
  }
}

base::Status WriteMovie(const std::string& path, const MovieSettings& movie) {
  if (movie.width == 0 || movie.height == 0 || movie.fps == 0) return Fail("empty movie size or rate", path);
  av_log_set_level(AV_LOG_QUIET);
  // The movie is written under a temporary name and renamed at the end, so `path` never shows a
  // partly written one. The muxer is named explicitly because the .tmp ending says nothing about
  // the format.
  const std::string temp = path + ".tmp";
  Output out;
  if (avformat_alloc_output_context2(&out.format, nullptr, "matroska", temp.c_str()) < 0 || !out.format)
    return Fail("no Matroska muxer", path);
  const AVCodec* video = avcodec_find_encoder(AV_CODEC_ID_FFV1);
  const AVCodec* audio = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
  if (!video || !audio) return Fail("no FFV1 or PCM encoder", path);
  // Sized once, before references to its elements are taken; growing it later would leave them
  // dangling.
  out.tracks.resize(1 + movie.tonesHz.size());
  Track& v = out.tracks[0];
  if (!AddTrack(out, video, &v)) return Fail("cannot add the video stream", path);
  v.codec->width = static_cast<int>(movie.width);
  v.codec->height = static_cast<int>(movie.height);
  v.codec->pix_fmt = AV_PIX_FMT_YUV420P;
  v.codec->time_base = AVRational{1, static_cast<int>(movie.fps)};
  v.codec->framerate = AVRational{static_cast<int>(movie.fps), 1};
  v.codec->gop_size = 1;
  if (!OpenTrack(out, v)) return Fail("cannot open the FFV1 encoder", path);
  v.stream->avg_frame_rate = v.codec->framerate;
  for (size_t i = 0; i < movie.tonesHz.size(); ++i) {
    Track& a = out.tracks[1 + i];
    a.toneHz = movie.tonesHz[i];
    if (!AddTrack(out, audio, &a)) return Fail("cannot add an audio stream", path);
    a.codec->sample_fmt = AV_SAMPLE_FMT_S16;
    a.codec->sample_rate = static_cast<int>(kMovieAudioRate);
    av_channel_layout_default(&a.codec->ch_layout, 1);
    a.codec->time_base = AVRational{1, static_cast<int>(kMovieAudioRate)};
    if (!OpenTrack(out, a)) return Fail("cannot open the PCM encoder", path);
  }
  out.frame = av_frame_alloc();
  out.packet = av_packet_alloc();
  if (!out.frame || !out.packet) return Fail("out of memory", path);
  if (avio_open(&out.format->pb, temp.c_str(), AVIO_FLAG_WRITE) < 0) return Fail("cannot create the file", temp);
  if (avformat_write_header(out.format, nullptr) < 0) return Fail("cannot write the header", path);
  for (uint32_t n = 0; n < movie.frames; ++n) {
    if (!WritePicture(out, movie, v)) return Fail("cannot encode a picture", path);
    // Computed from the start, so rounding does not add up: at 48000 samples per second and 7 fps,
    // picture 7 ends at 48000, while seven steps of 6857 would reach 47999.
    const int64_t until = static_cast<int64_t>(n + 1) * kMovieAudioRate / movie.fps;
    for (size_t i = 1; i < out.tracks.size(); ++i)
      if (!WriteTone(out, movie, out.tracks[i], until)) return Fail("cannot encode a tone", path);
  }
  // Encoders may hold back packets, and these must reach the muxer before the trailer completes
  // the file.
  for (Track& t : out.tracks)
    if (!Drain(out, t, nullptr)) return Fail("cannot flush an encoder", path);
  if (av_write_trailer(out.format) < 0) return Fail("cannot write the trailer", path);
  // Closed here and not in the destructor so that a late write error is reported and the rename
  // sees a finished file. The pointer becomes null, which keeps ~Output from closing it again.
  if (avio_closep(&out.format->pb) < 0) return Fail("cannot close the file", temp);
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return Fail("cannot move the file into place", path);
  }
  return {};
}

base::Result<Bytes> MovieBytes(const MovieSettings& movie) {
  char name[] = "/tmp/kw_movie_XXXXXX";
  // Creates the file and fills its name into the array. Only the name is needed, as WriteMovie
  // renames its own result over it.
  const int fd = mkstemp(name);
  if (fd < 0) return base::Error{"cannot make a temporary file", 0, name};
  close(fd);
  base::Status written = WriteMovie(name, movie);
  Bytes bytes;
  const bool read = written.ok() && ReadFileBytes(name, &bytes);
  // Comes before the error checks so that the file is removed on success and failure alike.
  std::remove(name);
  if (!written.ok()) return written.error();
  if (!read) return base::Error{"cannot read the movie back", 0, name};
  return bytes;
}

// Twelve pictures at 12 fps last one second, with two mono tone tracks beside them.
MovieSettings DemoMovieSettings() {
  MovieSettings s;
  s.width = 160;
  s.height = 90;
  s.frames = 12;
  s.fps = 12;
  s.tonesHz = {440.0f, 660.0f};
  return s;
}

}  // namespace tools
