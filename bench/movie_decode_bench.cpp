// Decoding the demo movie ("movie/demo.dat" as tools/demodata writes it: 12
// lossless pictures of 160 x 90 with two tone tracks) through the game's
// movie kit, side by side with libavformat and libavcodec decoding the same
// file directly (goal: the kit at most 1.1x). One iteration is the whole
// movie from its file: open, header, every picture decoded and handed back,
// close. Both sides decode the pictures only (the kit's player with no audio
// track chosen, the direct loop reading past the sound packets), on one
// decoder thread each.
#include <benchmark/benchmark.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/criware/libav_kit.h"
#include "tools/movie_writer.h"

namespace {

using namespace platform::criware;

// The demo movie, written once into a temporary folder removed at exit.
const std::string& DemoMovie() {
  static const std::string path = [] {
    char folder[] = "/tmp/movie_decode_bench.XXXXXX";
    if (!mkdtemp(folder)) std::abort();
    std::string p = std::string(folder) + "/" + tools::kDemoMovieName + ".dat";
    if (!tools::WriteMovie(p, tools::DemoMovieSettings()).ok()) std::abort();
    static std::string removeAtExit;
    removeAtExit = folder;
    std::atexit([] { std::system(("rm -rf '" + removeAtExit + "'").c_str()); });
    return p;
  }();
  return path;
}

void BM_KitDecodeDemoMovie(benchmark::State& state) {
  const std::string& path = DemoMovie();
  LibavKit kit;
  kit.InitializeAtom();
  kit.InitializeMana();
  int64_t pictures = 0;
  for (auto _ : state) {
    std::unique_ptr<ManaPlayer> player = kit.CreatePlayer();
    player->SetFile(path.c_str());
    player->DecodeHeader();
    player->SetAudioTrack(-1);
    player->Start();
    ManaFrame frame;
    while (player->ReferFrame(&frame)) {
      benchmark::DoNotOptimize(frame.y.data[0]);
      player->ReleaseFrame(frame);
      ++pictures;
    }
    if (player->GetStatus() != kManaPlayEnd) state.SkipWithError("the movie did not play to its end");
  }
  kit.FinalizeMana();
  kit.FinalizeAtom();
  state.counters["pictures"] = benchmark::Counter(double(pictures), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_KitDecodeDemoMovie)->Unit(benchmark::kMicrosecond);

void BM_LibavDecodeDemoMovie(benchmark::State& state) {
  const std::string& path = DemoMovie();
  int64_t pictures = 0;
  for (auto _ : state) {
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0 ||
        avformat_find_stream_info(format, nullptr) < 0) {
      state.SkipWithError("the movie does not open");
      break;
    }
    const AVCodec* decoder = nullptr;
    const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    AVCodecContext* codec = avcodec_alloc_context3(decoder);
    avcodec_parameters_to_context(codec, format->streams[stream]->codecpar);
    codec->thread_count = 1;
    avcodec_open2(codec, decoder, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* picture = av_frame_alloc();
    auto drain = [&] {
      while (avcodec_receive_frame(codec, picture) == 0) {
        benchmark::DoNotOptimize(picture->data[0][0]);
        av_frame_unref(picture);
        ++pictures;
      }
    };
    while (av_read_frame(format, packet) >= 0) {
      if (packet->stream_index == stream) {
        avcodec_send_packet(codec, packet);
        drain();
      }
      av_packet_unref(packet);
    }
    avcodec_send_packet(codec, nullptr);
    drain();
    av_frame_free(&picture);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
  }
  state.counters["pictures"] = benchmark::Counter(double(pictures), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LibavDecodeDemoMovie)->Unit(benchmark::kMicrosecond);

}  // namespace
