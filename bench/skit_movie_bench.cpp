// The skit movie's costs: one frame at 1080p, the advance (work thread) and
// the render into the 2560 x 1440 target (draw thread) (goal: under 2 ms);
// loading a movie of about 5 MB (ms); and the kit's JPEG and PNG decoding
// against libjpeg and libpng called directly on the same images (goal: the
// kit at least 0.9 of their speed; compare the pairs' times).
#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/task.h"
#include "field/skit/movie/chat_movie.h"
#include "field/skit/movie/skit_movie_kit.h"
#include "field/skit/movie/skit_movie_render_target.h"
#include "gfx/device/front/device.h"
#include "gfx/device/front/display_settings.h"
#include "platform/scaleform/swf_bitmaps.h"
#include "platform/win32/time.h"
#include "tools/swf_writer.h"

namespace {

using Chat::CScFormChatMovieObject;

// The time the movie sees. The frame benchmarks add one sixtieth of a second of ticks per
// iteration, so the movie advances equally however long an iteration really takes.
uint64_t gTicks = 1;
uint64_t FakeCounter() { return gTicks; }

// A picture with detail (a JPEG or PNG of it decodes like a photograph).
tools::SwfImage Picture(uint32_t w, uint32_t h, uint32_t seed) {
  // The generator is seeded from the argument, so a given size and seed yield the same pixels on
  // each run and timings stay comparable.
  tools::SwfImage image = tools::SolidSwfImage(w, h, 0, 0, 0);
  std::mt19937 rng(seed);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      uint8_t* p = &image.bgra[(size_t(y) * w + x) * 4];
      p[0] = uint8_t((x * 3 + y + (rng() & 15)) & 0xFF);
      p[1] = uint8_t((x + y * 2 + (rng() & 31)) & 0xFF);
      // The cast keeps the low byte, so the pattern wraps instead of saturating: x = 300, y = 0
      // with noise 5 gives 305, stored as 49.
      p[2] = uint8_t((x ^ y) + (rng() & 7));
      p[3] = 255;
    }
  return image;
}

void WriteFile(const std::filesystem::path& path, const tools::Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A game folder (made the working folder) with the movies, and the device
// at 1920 x 1080.
struct MovieFolder {
  std::filesystem::path root;
  size_t bigBytes = 0;
  MovieFolder() {
    // Filled in before GfxInit, which is handed a window handle but no size.
    DisplaySettings& ds = GetDisplaySettings();
    ds.resX = 1920;
    ds.resY = 1080;
    ds.antialiasing = 0;
    ds.windowMode = 0;
    ds.vsync = 0;
    TaskSystemInit();
    if (GfxGetDevice() == nullptr) GfxInit(reinterpret_cast<HWND>(uintptr_t(0x5150)));
    GetSkitMovieState();
    // From here on movie time stands still unless gTicks is moved.
    platform::win32::SetCounterSource(&FakeCounter);
    // mkdtemp overwrites the X characters in place, so the template has to be a writable array.
    char name[] = "/tmp/kw_skit_bench_XXXXXX";
    root = mkdtemp(name);
    const std::filesystem::path dir = root / "Data64" / "chat_swf";
    std::filesystem::create_directories(dir);
    // A 1280 x 720 stage with a background and two figures, one changing
    // every 24 frames.
    tools::SwfWriter w(1280, 720, 24.0f);
    uint16_t shapes[3];
    shapes[0] = w.BitmapShape(w.JpegBitmap(Picture(1280, 720, 1), 85), 1280, 720);
    shapes[1] = w.BitmapShape(w.PngBitmap(Picture(400, 600, 2)), 400, 600);
    shapes[2] = w.BitmapShape(w.LosslessBitmap(Picture(400, 600, 3), 2), 400, 600);
    tools::SwfMatrixDesc left, right;
    // SWF positions are in twips, 20 to the pixel: 100 * 20 puts the figure 100 pixels in.
    left.tx = 100 * 20;
    left.ty = 100 * 20;
    right.tx = 780 * 20;
    right.ty = 100 * 20;
    for (int f = 0; f < 240; ++f) {
      if (f == 0) {
        w.Place(shapes[0], 1);
        w.Place(shapes[1], 2, &left);
      }
      // Depth 3 changes at frames 12, 36, 60 and so on. Nothing is there to remove at frame 12;
      // later the old figure has to leave before the next takes its depth. 12 % 48 is 12 and picks
      // shapes[2], 36 % 48 is 36 and picks shapes[1], so the two alternate.
      if (f % 24 == 12) {
        if (f > 12) w.Remove(3);
        w.Place(shapes[f % 48 == 12 ? 2 : 1], 3, &right);
      }
      w.ShowFrame();
    }
    WriteFile(dir / "BENCH.swf", w.Finish(true));
    WriteFile(dir / "BENCH.tof", tools::WriteCueTable({{1, 1}, {120, 1}}));
    // About 5 MB of bitmaps.
    tools::SwfWriter big(1280, 720, 24.0f);
    // A different seed for each picture keeps the four bitmaps distinct.
    for (uint32_t i = 0; i < 4; ++i) big.BitmapShape(big.PngBitmap(Picture(1024, 640, 10 + i)), 1024, 640);
    big.ShowFrame();
    const tools::Bytes bigMovie = big.Finish(false);
    bigBytes = bigMovie.size();
    WriteFile(dir / "BIG.swf", bigMovie);
    // The movies are opened by relative paths, so this must come before the first open.
    std::filesystem::current_path(root);
  }
  ~MovieFolder() {
    std::error_code ec;
    // The error_code overload reports failure without throwing, since an exception leaving a
    // destructor would end the process.
    std::filesystem::remove_all(root, ec);
  }
};

// Built on the first call and shared by the movie benchmarks, which call it ahead of their timed
// loops so that writing the files is not measured. The folder is removed at normal program exit.
MovieFolder& Folder() {
  static MovieFolder folder;
  return folder;
}

void BM_SkitMovieFrame1080p(benchmark::State& state) {
  Folder();
  Chat::SetSkitMovieLabel("BENCH");
  // There is no delete here: after Close the queue runs destroy the object, so m must not be used
  // past them. The early return needs the same steps.
  auto* m = new CScFormChatMovieObject();
  m->Open();
  if (!m->IsReady() || m->GetWidth() != 2560) {
    state.SkipWithError("the movie did not open on a 2560 x 1440 target");
    m->Close();
    TaskRunQueue(5);
    TaskRunQueue(5);
    return;
  }
  m->Play();
  // One 60 Hz step in counter ticks. The movie runs at 24 frames a second, so one movie frame
  // spans 2.5 iterations.
  const uint64_t frame = platform::win32::QueryFrequency() / 60;
  for (auto _ : state) {
    gTicks += frame;
    m->Update(1.0f);
    CScFormChatMovieObject::RenderMovieToTexture(m);
  }
  m->Close();
  TaskRunQueue(5);  // the deletion after present
  TaskRunQueue(5);
}
BENCHMARK(BM_SkitMovieFrame1080p)->Unit(benchmark::kMillisecond);

// The CPU's share of a frame: the advance and the composition of the
// stage (without the upload and the draw on the device).
void BM_SkitMovieAdvanceAndCompose(benchmark::State& state) {
  Folder();
  Chat::SetSkitMovieLabel("BENCH");
  auto* m = new CScFormChatMovieObject();
  m->Open();
  SkitMovieState& s = GetSkitMovieState();
  if (!m->IsReady() || !s.displayHandle) {
    state.SkipWithError("the movie did not open");
  } else {
    m->Play();
    // Sized for the 1280 x 720 stage, not the 2560 x 1440 target: 3,686,400 bytes. ComposeCapture
    // is given no size, so this must follow the stage if that changes.
    std::vector<uint8_t> pixels(size_t(1280) * 720 * 4);
    const uint64_t frame = platform::win32::QueryFrequency() / 60;
    for (auto _ : state) {
      gTicks += frame;
      m->Update(1.0f);
      // The pointer holds the capture while it is composed; with no capture the iteration times
      // the advance alone.
      Scaleform::Ptr<Scaleform::Render::Capture> cap = s.displayHandle->Newest();
      if (cap) Scaleform::Render::ComposeCapture(*cap, pixels.data());
      benchmark::DoNotOptimize(pixels.data());
    }
  }
  // Reached on the failure path too, which is why that path skips the loop with an else instead of
  // returning.
  m->Close();
  TaskRunQueue(5);
  TaskRunQueue(5);
}
BENCHMARK(BM_SkitMovieAdvanceAndCompose)->Unit(benchmark::kMillisecond);

void BM_SkitMovieLoad5MB(benchmark::State& state) {
  Folder();
  SkitMovieState& s = GetSkitMovieState();
  for (auto _ : state) {
    // Adopt takes over the reference CreateMovie returns. It is dropped at the end of the
    // iteration, so the release is part of the measured time.
    auto def = Scaleform::Ptr<Scaleform::GFx::MovieDef>::Adopt(s.loader->CreateMovie("data64\\chat_swf\\BIG.swf", 0));
    if (!def) state.SkipWithError("the 5 MB movie did not load");
    benchmark::DoNotOptimize(def.get());
  }
  state.counters["bytes"] = double(Folder().bigBytes);
}
BENCHMARK(BM_SkitMovieLoad5MB)->Unit(benchmark::kMillisecond);

// Encoded once, on first use, and read by both JPEG benchmarks, so the pair decodes identical
// bytes.
const tools::Bytes& JpegImage() {
  static const tools::Bytes bytes = tools::EncodeJpeg(Picture(1280, 720, 7), 85);
  return bytes;
}
const tools::Bytes& PngImage() {
  static const tools::Bytes bytes = tools::EncodePng(Picture(1280, 720, 8));
  return bytes;
}

void BM_KitJpegDecode(benchmark::State& state) {
  // Called for its effect alone, outside the timed loop.
  GetSkitMovieState();
  const tools::Bytes& b = JpegImage();
  for (auto _ : state) {
    Scaleform::Swf::DecodeResult r = Scaleform::Swf::DecodeImage(b.data(), b.size(), nullptr, 0);
    if (!r.ok()) state.SkipWithError(r.error.c_str());
    benchmark::DoNotOptimize(r.bitmap);
  }
}
BENCHMARK(BM_KitJpegDecode)->Unit(benchmark::kMillisecond);

// libjpeg into BGRA, as the kit's output is.
void BM_LibjpegDecode(benchmark::State& state) {
  const tools::Bytes& b = JpegImage();
  // Kept across iterations, so the buffers are allocated in the first one and reused afterwards.
  std::vector<uint8_t> rgb, bgra;
  for (auto _ : state) {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr jerr;
    // The error manager has to be in place before jpeg_create_decompress, which may already report
    // through it.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, b.data(), static_cast<unsigned long>(b.size()));
    jpeg_read_header(&cinfo, TRUE);
    // jpeg_read_header sets a default output colour space, so the choice must come after it and
    // before jpeg_start_decompress.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    const size_t w = cinfo.output_width, h = cinfo.output_height;
    rgb.resize(w * 3);
    bgra.resize(w * h * 4);
    // jpeg_read_scanlines advances output_scanline; with one row asked for per call, y keeps step
    // with it.
    for (size_t y = 0; cinfo.output_scanline < cinfo.output_height; ++y) {
      JSAMPROW row = rgb.data();
      jpeg_read_scanlines(&cinfo, &row, 1);
      uint8_t* out = &bgra[y * w * 4];
      for (size_t x = 0; x < w; ++x) {
        // Swaps red and blue: for x = 1, out[4] takes the blue at rgb[5] and out[6] the red at
        // rgb[3].
        out[x * 4] = rgb[x * 3 + 2];
        out[x * 4 + 1] = rgb[x * 3 + 1];
        out[x * 4 + 2] = rgb[x * 3];
        out[x * 4 + 3] = 255;
      }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    benchmark::DoNotOptimize(bgra.data());
  }
}
BENCHMARK(BM_LibjpegDecode)->Unit(benchmark::kMillisecond);

void BM_KitPngDecode(benchmark::State& state) {
  GetSkitMovieState();
  const tools::Bytes& b = PngImage();
  for (auto _ : state) {
    Scaleform::Swf::DecodeResult r = Scaleform::Swf::DecodeImage(b.data(), b.size(), nullptr, 0);
    if (!r.ok()) state.SkipWithError(r.error.c_str());
    benchmark::DoNotOptimize(r.bitmap);
  }
}
BENCHMARK(BM_KitPngDecode)->Unit(benchmark::kMillisecond);

// libpng's simplified reader into BGRA.
void BM_LibpngDecode(benchmark::State& state) {
  const tools::Bytes& b = PngImage();
  std::vector<uint8_t> bgra;
  for (auto _ : state) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, b.data(), b.size())) state.SkipWithError("libpng refused");
    // The begin call fills in the file's own format, so this override follows it, and it precedes
    // PNG_IMAGE_SIZE, which depends on it: 1280 * 720 * 4 = 3,686,400 bytes.
    image.format = PNG_FORMAT_BGRA;
    bgra.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows. No background is needed because BGRA keeps
    // alpha, and no colour map because the format has none.
    png_image_finish_read(&image, nullptr, bgra.data(), 0, nullptr);
    benchmark::DoNotOptimize(bgra.data());
  }
}
BENCHMARK(BM_LibpngDecode)->Unit(benchmark::kMillisecond);

}  // namespace
