// The movie reader and the player's timeline on movies our writer makes:
// header figures, bitmaps decoded to the source's pixels, the display list
// frame by frame, actions, sounds, composition, and damaged movies refused
// with their reason.
#include "platform/scaleform/swf_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/scaleform/capture.h"
#include "platform/scaleform/gfx_player.h"
#include "platform/scaleform/swf_bitmaps.h"
#include "tools/swf_writer.h"

namespace {

using namespace Scaleform;

class MallocAlloc : public SysAlloc {
 public:
  void* Alloc(size_t size, size_t) override { return std::malloc(size); }
  void Free(void* ptr, size_t, size_t) override { std::free(ptr); }
  void* Realloc(void* p, size_t, size_t n, size_t) override { return std::realloc(p, n); }
};

class SwfTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static MallocAlloc alloc;
    System::Init(MemoryHeap::HeapDesc{}, &alloc);
  }
};

tools::SwfImage Gradient(uint32_t w, uint32_t h) {
  tools::SwfImage im;
  im.width = w;
  im.height = h;
  im.bgra.resize(size_t(w) * h * 4);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      uint8_t* p = &im.bgra[(size_t(y) * w + x) * 4];
      p[0] = uint8_t(x * 16);
      p[1] = uint8_t(y * 16);
      p[2] = uint8_t(128 + x);
      p[3] = 255;
    }
  return im;
}

std::string ErrorOf(const tools::Bytes& file) {
  auto m = Swf::ReadMovie(file.data(), file.size());
  return m ? std::string() : m.error().what;
}

// Header figures for both forms; PNG and lossless bitmaps come back pixel
// for pixel, JPEG ones within the codec's loss, and the shared-tables form
// decodes like the self-contained one.
TEST_F(SwfTest, ReadsHeaderAndBitmaps) {
  const tools::SwfImage im = Gradient(16, 12);
  tools::SwfWriter w(320, 240, 24.0f);
  w.PngBitmap(im);
  w.LosslessBitmap(im, 1);
  w.LosslessBitmap(im, 2);
  w.LosslessBitmap(tools::SolidSwfImage(4, 4, 10, 20, 30), 1, 3);
  w.JpegBitmap(im, 95);
  w.JpegBitmapSharedTables(im, 95);
  for (int i = 0; i < 120; ++i) w.ShowFrame();
  for (bool compressed : {false, true}) {
    const tools::Bytes file = w.Finish(compressed);
    auto info = Swf::ReadMovieInfo(file.data(), file.size());
    ASSERT_TRUE(info) << info.error().ToString();
    EXPECT_EQ(info->compressed, compressed);
    EXPECT_EQ(info->width, 320u);
    EXPECT_EQ(info->height, 240u);
    EXPECT_FLOAT_EQ(info->frameRate, 24.0f);
    EXPECT_EQ(info->frameCount, 120u);
    auto m = Swf::ReadMovie(file.data(), file.size());
    ASSERT_TRUE(m) << m.error().ToString();
    ASSERT_EQ(m->bitmaps.size(), 6u);
    ASSERT_EQ(m->frames.size(), 120u);
    for (int i = 0; i < 3; ++i) {
      const Swf::Bitmap& b = m->bitmaps[size_t(i)];
      ASSERT_EQ(b.width, 16u);
      ASSERT_EQ(b.height, 12u);
      EXPECT_TRUE(std::equal(b.bgra.begin(), b.bgra.end(), im.bgra.begin())) << "bitmap " << i;
    }
    const Swf::Bitmap& mapped = m->bitmaps[3];
    EXPECT_EQ(mapped.bgra[0], 30);  // B
    EXPECT_EQ(mapped.bgra[2], 10);  // R
    for (int i = 4; i < 6; ++i) {
      const Swf::Bitmap& b = m->bitmaps[size_t(i)];
      ASSERT_EQ(b.bgra.size(), im.bgra.size());
      int worst = 0;
      for (size_t k = 0; k < b.bgra.size(); ++k) worst = std::max(worst, std::abs(int(b.bgra[k]) - int(im.bgra[k])));
      EXPECT_LE(worst, 24) << "bitmap " << i;
    }
    EXPECT_EQ(m->bitmaps[4].bgra, m->bitmaps[5].bgra);
  }
}

// The JPEG with an alpha plane keeps its alpha; a lossless 2 bitmap's
// premultiplied pixels come back straight.
TEST_F(SwfTest, AlphaBitmaps) {
  tools::SwfImage im = tools::SolidSwfImage(8, 8, 200, 100, 50, 128);
  tools::SwfWriter w(64, 64, 30.0f);
  w.JpegBitmapWithAlpha(im, 95);
  w.LosslessBitmap(im, 2);
  w.ShowFrame();
  const tools::Bytes file = w.Finish(false);
  auto m = Swf::ReadMovie(file.data(), file.size());
  ASSERT_TRUE(m) << m.error().ToString();
  ASSERT_EQ(m->bitmaps.size(), 2u);
  for (const Swf::Bitmap& b : m->bitmaps) {
    EXPECT_FALSE(b.opaque);
    EXPECT_EQ(b.bgra[3], 128);
    EXPECT_NEAR(b.bgra[2], 200, 6);
    EXPECT_NEAR(b.bgra[1], 100, 6);
    EXPECT_NEAR(b.bgra[0], 50, 6);
  }
}

struct Bad {
  const char* name;
  tools::Bytes file;
  const char* reason;  // a part of the reason given
};

tools::Bytes PatchU32(tools::Bytes b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
  return b;
}

// A lossless bitmap tag of the stated size with a tiny body.
tools::Bytes HugeLossless(uint16_t w, uint16_t h) {
  tools::Bytes body = {1, 0, 5, uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8), 0x78, 0x9c, 3, 0};
  return body;
}

// Each damaged movie is refused, says why, and nothing is returned.
TEST_F(SwfTest, RefusesDamagedMovies) {
  auto movie = [](auto build, bool compressed = false, int32_t frames = -1) {
    tools::SwfWriter w(100, 100, 24.0f);
    build(w);
    return w.Finish(compressed, frames);
  };
  const tools::Bytes good = movie([](tools::SwfWriter& w) {
    uint16_t b = w.PngBitmap(tools::SolidSwfImage(4, 4, 1, 2, 3));
    w.Place(w.BitmapShape(b, 4, 4), 1);
    w.ShowFrame();
  });
  const tools::Bytes goodPacked = movie(
      [](tools::SwfWriter& w) {
        w.ShowFrame();
        w.ShowFrame();
      },
      true);
  ASSERT_EQ(ErrorOf(good), "");
  ASSERT_EQ(ErrorOf(goodPacked), "");
  std::vector<Bad> cases = {
      {"empty", {}, "shorter than a movie header"},
      {"magic",
       [&] {
         auto b = good;
         b[0] = 'X';
         return b;
       }(),
       "magic"},
      {"fws cut short", tools::Bytes(good.begin(), good.end() - 3), "shorter than its stated length"},
      {"cws cut short", tools::Bytes(goodPacked.begin(), goodPacked.begin() + 12), "compressed body"},
      {"cws stated too long", PatchU32(goodPacked, 4, 100000), "compressed body"},
      {"stated above limit", PatchU32(goodPacked, 4, Swf::kMaxMovieBytes + 1), "above 64 MB"},
      {"no frames", movie([](tools::SwfWriter&) {}, false, 0), "without frames"},
      {"tag past end", movie([](tools::SwfWriter& w) {
         w.Tag(2, {1, 0});
         w.ShowFrame();
       }),
       "shape"},
      {"undefined character", movie([](tools::SwfWriter& w) {
         w.Place(7, 1);
         w.ShowFrame();
       }),
       "undefined character 7"},
      {"depth 0", movie([](tools::SwfWriter& w) {
         uint16_t b = w.PngBitmap(tools::SolidSwfImage(2, 2, 1, 2, 3));
         w.Place(w.BitmapShape(b, 2, 2), 0);
         w.ShowFrame();
       }),
       "depth 0"},
      {"bitmap too large", movie([](tools::SwfWriter& w) {
         w.Tag(20, HugeLossless(5000, 4));
         w.ShowFrame();
       }),
       "4096"},
      {"goto past the end", movie([](tools::SwfWriter& w) {
         w.GotoFrame(5);
         w.ShowFrame();
       }),
       "GotoFrame to frame 5 of 1"},
      {"unknown label", movie([](tools::SwfWriter& w) {
         w.GotoLabel("nowhere");
         w.ShowFrame();
       }),
       "unknown label"},
      {"label too long", movie([](tools::SwfWriter& w) {
         w.Label(std::string(300, 'a'));
         w.ShowFrame();
       }),
       "longer than 255"},
      {"label not terminated", movie([](tools::SwfWriter& w) {
         w.Tag(43, {'a', 'b'});
         w.ShowFrame();
       }),
       "not terminated"},
      {"sound undefined", movie([](tools::SwfWriter& w) {
         w.StartSound(9);
         w.ShowFrame();
       }),
       "undefined sound 9"},
      {"id twice", movie([](tools::SwfWriter& w) {
         w.Tag(14, {1, 0, 0x0F, 10, 0, 0, 0});
         w.Tag(14, {1, 0, 0x0F, 10, 0, 0, 0});
         w.ShowFrame();
       }),
       "defined twice"},
  };
  // A tag whose stated length runs past the file's end.
  {
    tools::Bytes b = good;
    b.insert(b.end() - 2, {0x3F, 0x00, 0xFF, 0xFF, 0, 0});  // long ShowFrame-less tag
    b = PatchU32(b, 4, uint32_t(b.size()));
    cases.push_back({"long tag past end", b, "runs past the end"});
  }
  for (const Bad& c : cases) {
    const std::string e = ErrorOf(c.file);
    EXPECT_NE(e.find(c.reason), std::string::npos) << c.name << ": \"" << e << "\"";
  }
}

// The player's timeline: frame 0 first, one frame per 1/rate, at most
// 1 + catch-up frames a call, Stop and Play, labels, a loop back to 0, and
// the display list with placements, moves and removals.
TEST_F(SwfTest, TimelineAndDisplayList) {
  tools::SwfWriter w(40, 20, 10.0f);
  const uint16_t red = w.LosslessBitmap(tools::SolidSwfImage(2, 2, 255, 0, 0), 1);
  const uint16_t blue = w.LosslessBitmap(tools::SolidSwfImage(2, 2, 0, 0, 255), 1);
  const uint16_t redShape = w.BitmapShape(red, 20, 20);
  const uint16_t blueShape = w.BitmapShape(blue, 20, 20);
  w.Place(redShape, 1);  // frame 0: red on the left
  w.ShowFrame();
  tools::SwfMatrixDesc right;
  right.tx = 20 * 20;
  w.Place(blueShape, 2, &right);  // frame 1: blue on the right too
  w.ShowFrame();
  w.Remove(1);  // frame 2: blue only, then stop
  w.Label("end");
  w.Stop();
  w.ShowFrame();
  const tools::Bytes file = w.Finish(true);
  auto m = Swf::ReadMovie(file.data(), file.size());
  ASSERT_TRUE(m) << m.error().ToString();
  EXPECT_EQ(m->frames.size(), 3u);
  ASSERT_EQ(m->labels.size(), 1u);
  EXPECT_EQ(m->labels[0].frame, 2u);

  auto holder = Ptr<GFx::MovieDataHolder>::Adopt(new GFx::MovieDataHolder(std::move(m.value())));
  GFx::StateBag states;
  auto movie = Ptr<GFx::Movie>::Adopt(new GFx::Movie(holder, states, nullptr));
  auto pixel = [&](int x, int y) {
    std::vector<uint8_t> px(40 * 20 * 4);
    Ptr<Render::Capture> c = movie->GetDisplayHandle()->Newest();
    Render::ComposeCapture(*c, px.data());
    const uint8_t* p = &px[size_t(y * 40 + x) * 4];
    return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
  };
  movie->Advance(0.0f);
  EXPECT_EQ(movie->GetCurrentFrame(), 0u);
  EXPECT_EQ(pixel(5, 5), 0xFFFF0000u);
  EXPECT_EQ(pixel(30, 5), 0u);
  movie->Advance(0.05f);  // half a frame
  EXPECT_EQ(movie->GetCurrentFrame(), 0u);
  movie->Advance(0.05f);
  EXPECT_EQ(movie->GetCurrentFrame(), 1u);
  EXPECT_EQ(pixel(5, 5), 0xFFFF0000u);
  EXPECT_EQ(pixel(30, 5), 0xFF0000FFu);
  movie->Advance(0.1f);
  EXPECT_EQ(movie->GetCurrentFrame(), 2u);
  EXPECT_FALSE(movie->IsPlaying());
  EXPECT_EQ(pixel(5, 5), 0u);
  EXPECT_EQ(pixel(30, 5), 0xFF0000FFu);
  movie->Advance(5.0f);  // stopped: stays
  EXPECT_EQ(movie->GetCurrentFrame(), 2u);
  EXPECT_FALSE(movie->HasLooped());
  // Going back rebuilds the list from frame 0 (seen at the next capture).
  movie->GotoFrame(0);
  movie->Advance(0.0f);
  EXPECT_EQ(movie->GetCurrentFrame(), 0u);
  EXPECT_EQ(pixel(5, 5), 0xFFFF0000u);
  EXPECT_EQ(pixel(30, 5), 0u);
}

// A long stall moves at most 1 + catch-up frames; a playing movie wraps to
// frame 0 and has looped from then on.
// A character defined by a tag the kit reads past (here a video stream of
// id 0, as ffmpeg writes it, with its frames) may be placed and shows
// nothing; placing an id nothing defined is still refused.
TEST_F(SwfTest, UndrawnDefinitionsArePlacedAsNothing) {
  for (bool defined : {true, false}) {
    tools::SwfWriter w(40, 20, 10.0f);
    const uint16_t red = w.BitmapShape(w.LosslessBitmap(tools::SolidSwfImage(2, 2, 255, 0, 0), 1), 20, 20);
    // DefineVideoStream: id 0, 2 frames, 40 x 20, flags, codec 2 (flv1).
    if (defined) w.Tag(60, {0, 0, 2, 0, 40, 0, 20, 0, 0, 2});
    w.Place(0, 1);
    w.Place(red, 2);
    w.Tag(61, {0, 0, 0, 0, 1, 2, 3});  // VideoFrame
    w.ShowFrame();
    w.ShowFrame();
    const tools::Bytes file = w.Finish(false);
    auto m = Swf::ReadMovie(file.data(), file.size());
    if (!defined) {
      EXPECT_FALSE(m);
      continue;
    }
    ASSERT_TRUE(m) << m.error().ToString();
    EXPECT_EQ(m->frames.size(), 2u);
    auto holder = Ptr<GFx::MovieDataHolder>::Adopt(new GFx::MovieDataHolder(std::move(m.value())));
    auto movie = Ptr<GFx::Movie>::Adopt(new GFx::Movie(holder, GFx::StateBag{}, nullptr));
    movie->Advance(0.0f, 0, true);
    Ptr<Render::Capture> c = movie->GetDisplayHandle()->Newest();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->items.size(), 1u) << "the red shape only";
  }
}

// A shape filled with a bitmap defined after it shows that bitmap where it
// is placed after it; placed before any such bitmap it is refused.
TEST_F(SwfTest, FillsBindTheirBitmapWherePlaced) {
  for (bool early : {false, true}) {
    tools::SwfWriter w(4, 4, 10.0f);
    const uint16_t shape = w.BitmapShape(2, 4, 4);  // id 1, filled with id 2
    if (early) w.Place(shape, 1);
    ASSERT_EQ(w.LosslessBitmap(tools::SolidSwfImage(4, 4, 255, 0, 0), 1), 2);
    if (!early) w.Place(shape, 1);
    w.ShowFrame();
    const tools::Bytes file = w.Finish(false);
    auto m = Swf::ReadMovie(file.data(), file.size());
    if (early) {
      ASSERT_FALSE(m);
      EXPECT_NE(m.error().what.find("fills with an undefined bitmap 2"), std::string::npos) << m.error().what;
      continue;
    }
    ASSERT_TRUE(m) << m.error().ToString();
    auto holder = Ptr<GFx::MovieDataHolder>::Adopt(new GFx::MovieDataHolder(std::move(m.value())));
    auto movie = Ptr<GFx::Movie>::Adopt(new GFx::Movie(holder, GFx::StateBag{}, nullptr));
    movie->Advance(0.0f, 0, true);
    std::vector<uint8_t> px(4 * 4 * 4);
    Ptr<Render::Capture> c = movie->GetDisplayHandle()->Newest();
    ASSERT_TRUE(c);
    Render::ComposeCapture(*c, px.data());
    EXPECT_EQ(px[2], 255) << "red";
    EXPECT_EQ(px[3], 255);
  }
}

// A JPEG behind an empty table stream "FF D8 FF D9" (ffmpeg's bitmaps) or
// an old encoder's "FF D9 FF D8" decodes as the JPEG alone.
TEST_F(SwfTest, JpegBehindMarkerPairs) {
  const tools::Bytes jpeg = tools::EncodeJpeg(tools::SolidSwfImage(8, 8, 10, 200, 30), 95);
  for (const tools::Bytes& prefix : {tools::Bytes{0xFF, 0xD8, 0xFF, 0xD9}, tools::Bytes{0xFF, 0xD9, 0xFF, 0xD8}}) {
    tools::Bytes image = prefix;
    image.insert(image.end(), jpeg.begin(), jpeg.end());
    Swf::DecodeResult r = Swf::DecodeImage(image.data(), image.size(), nullptr, 0);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.bitmap.width, 8u);
    EXPECT_NEAR(r.bitmap.bgra[1], 200, 4);
  }
}

TEST_F(SwfTest, CatchUpAndLoop) {
  tools::SwfWriter w(10, 10, 20.0f);
  for (int i = 0; i < 10; ++i) w.ShowFrame();
  const tools::Bytes file = w.Finish(false);
  auto m = Swf::ReadMovie(file.data(), file.size());
  ASSERT_TRUE(m);
  auto holder = Ptr<GFx::MovieDataHolder>::Adopt(new GFx::MovieDataHolder(std::move(m.value())));
  auto movie = Ptr<GFx::Movie>::Adopt(new GFx::Movie(holder, GFx::StateBag{}, nullptr));
  movie->Advance(0.0f);
  movie->Advance(10.0f, 2);
  EXPECT_EQ(movie->GetCurrentFrame(), 3u);
  movie->Advance(0.05f * 6, 10);
  EXPECT_EQ(movie->GetCurrentFrame(), 9u);
  EXPECT_FALSE(movie->HasLooped());
  movie->Advance(0.05f);
  EXPECT_EQ(movie->GetCurrentFrame(), 0u);
  EXPECT_TRUE(movie->HasLooped());
}

class RecordingHandler : public GFx::FSCommandHandler {
 public:
  void HandleCommand(GFx::Movie*, const char* command, const char* args) override {
    calls.push_back(std::string(command) + "|" + args);
  }
  std::vector<std::string> calls;
};

class CountingSample : public Sound::SoundSample {
 public:
  Sound::SoundRenderer* GetSoundRenderer() override { return nullptr; }
  bool IsDataValid() override { return true; }
  float GetDuration() override { return 0; }
  int32_t GetBytesTotal() override { return 0; }
  int32_t GetBytesLoaded() override { return 0; }
  Sound::SoundChannel* Start(bool) override { return nullptr; }
};

class RecordingRenderer : public Sound::SoundRenderer {
 public:
  bool GetCaps(Sound::SoundRendererCaps*) override { return true; }
  Sound::SoundSample* CreateSampleFromData(Sound::SoundData*) override { return nullptr; }
  Sound::SoundSample* CreateSampleForSound(Sound::SoundData* data) override {
    formats.push_back(data->GetFormat());
    return new CountingSample();
  }
  Sound::SoundSample* CreateSampleFromStreamer(AuxStreamer*, uint32_t, uint32_t, uint32_t) override { return nullptr; }
  Sound::SoundChannel* PlaySample(Sound::SoundSample*, bool) override {
    ++plays;
    return nullptr;
  }
  float GetMasterVolume() override { return 1; }
  void SetMasterVolume(float) override {}
  float Update() override { return 0.5f; }
  void Mute(bool) override {}
  std::vector<uint32_t> formats;
  int plays = 0;
};

// FSCommands reach the handler with their arguments; a GotoLabel jumps;
// StartSound hands the renderer a sound whose flags word has 0x08 for a
// stereo sound, then plays it.
TEST_F(SwfTest, ActionsAndSounds) {
  tools::SwfWriter w(10, 10, 10.0f);
  const uint16_t mono = w.Sound(false, 100);
  const uint16_t stereo = w.Sound(true, 100);
  w.FSCommand("voice", "start");
  w.StartSound(stereo);
  w.ShowFrame();
  w.GotoLabel("tail");  // frame 1 jumps to frame 3
  w.ShowFrame();
  w.StartSound(mono);  // frame 2 never runs
  w.ShowFrame();
  w.Label("tail");
  w.StartSound(mono);
  w.Stop();
  w.ShowFrame();
  const tools::Bytes file = w.Finish(false);
  auto m = Swf::ReadMovie(file.data(), file.size());
  ASSERT_TRUE(m) << m.error().ToString();
  auto handler = Ptr<RecordingHandler>::Adopt(new RecordingHandler());
  auto renderer = Ptr<RecordingRenderer>::Adopt(new RecordingRenderer());
  GFx::StateBag states;
  states.slots[GFx::State::kFSCommandHandler] = Ptr<GFx::State>(handler.get());
  states.slots[GFx::State::kAudio] = Ptr<GFx::State>::Adopt(new GFx::Audio(renderer.get(), 0, 0, 0));
  auto holder = Ptr<GFx::MovieDataHolder>::Adopt(new GFx::MovieDataHolder(std::move(m.value())));
  auto movie = Ptr<GFx::Movie>::Adopt(new GFx::Movie(holder, states, nullptr));
  movie->Advance(0.0f);
  ASSERT_EQ(handler->calls.size(), 1u);
  EXPECT_EQ(handler->calls[0], "voice|start");
  ASSERT_EQ(renderer->formats.size(), 1u);
  EXPECT_NE(renderer->formats[0] & Sound::SoundData::kSampleStereo, 0u);
  movie->Advance(0.1f);
  EXPECT_EQ(movie->GetCurrentFrame(), 3u);
  ASSERT_EQ(renderer->formats.size(), 2u);
  EXPECT_EQ(renderer->formats[1] & Sound::SoundData::kSampleStereo, 0u);
  EXPECT_EQ(renderer->plays, 2);
  EXPECT_FALSE(movie->IsPlaying());
}

// Two frames jumping to each other do not hang the player.
TEST_F(SwfTest, JumpLoopIsBounded) {
  tools::SwfWriter w(10, 10, 10.0f);
  w.GotoFrame(1);
  w.ShowFrame();
  w.GotoFrame(0);
  w.ShowFrame();
  const tools::Bytes file = w.Finish(false);
  auto m = Swf::ReadMovie(file.data(), file.size());
  ASSERT_TRUE(m);
  auto holder = Ptr<GFx::MovieDataHolder>::Adopt(new GFx::MovieDataHolder(std::move(m.value())));
  auto movie = Ptr<GFx::Movie>::Adopt(new GFx::Movie(holder, GFx::StateBag{}, nullptr));
  movie->Advance(0.0f);
  movie->Advance(0.1f);
  EXPECT_LT(movie->GetCurrentFrame(), 2u);
}

// A colour transform and alpha are applied when composing.
TEST_F(SwfTest, ComposeAppliesColorTransform) {
  tools::SwfWriter w(4, 4, 10.0f);
  const uint16_t b = w.LosslessBitmap(tools::SolidSwfImage(4, 4, 200, 100, 40), 1);
  tools::SwfColorDesc half;
  half.mul[0] = 128;  // red halved
  half.add[1] = 20;   // green raised
  half.mul[3] = 128;  // half transparent
  w.Place(w.BitmapShape(b, 4, 4), 1, nullptr, &half);
  w.ShowFrame();
  const tools::Bytes file = w.Finish(false);
  auto m = Swf::ReadMovie(file.data(), file.size());
  ASSERT_TRUE(m);
  auto holder = Ptr<GFx::MovieDataHolder>::Adopt(new GFx::MovieDataHolder(std::move(m.value())));
  auto movie = Ptr<GFx::Movie>::Adopt(new GFx::Movie(holder, GFx::StateBag{}, nullptr));
  movie->Advance(0.0f);
  std::vector<uint8_t> px(4 * 4 * 4);
  Render::ComposeCapture(*movie->GetDisplayHandle()->Newest(), px.data());
  EXPECT_NEAR(px[2], 100, 1);
  EXPECT_NEAR(px[1], 120, 1);
  EXPECT_NEAR(px[0], 40, 1);
  EXPECT_NEAR(px[3], 128, 1);
}

}  // namespace
