// Our movie reader against other tools: a movie Debian's ffmpeg writes with
// flv1 video gives its header's frame count and rate and plays for that
// time, and its MJPEG movies compose like ffmpeg decodes them; PNG and JPEG
// bitmaps decode to ImageMagick's pixels; yaswfp reads our writer's movies'
// headers and tags as our reader does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/scaleform/capture.h"
#include "platform/scaleform/gfx_player.h"
#include "platform/scaleform/swf_bitmaps.h"
#include "platform/scaleform/swf_reader.h"
#include "testsupport/require.h"
#include "testsupport/temp_dir.h"
#include "tools/swf_writer.h"

namespace {

using namespace Scaleform;

class MallocAlloc : public SysAlloc {
 public:
  void* Alloc(size_t size, size_t) override { return std::malloc(size); }
  void Free(void* ptr, size_t, size_t) override { std::free(ptr); }
  void* Realloc(void* p, size_t, size_t n, size_t) override { return std::realloc(p, n); }
};

class SwfAnchorTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static MallocAlloc alloc;
    System::Init(MemoryHeap::HeapDesc{}, &alloc);
  }
  testsupport::TempDir dir_{"kw_swf_anchor_"};
};

// 120 frames at 24 a second: the header's figures, and the timeline on its
// last frame after 119 frame times, back on frame 0 (looped) after 120.
TEST_F(SwfAnchorTest, FfmpegFlv1MovieGivesItsFramesAndRate) {
  KW_REQUIRE_TOOL(testsupport::CommandSucceeds("ffmpeg -version"), "ffmpeg");
  const std::string path = dir_.Path("flv1.swf");
  ASSERT_TRUE(
      testsupport::CommandSucceeds("ffmpeg -v error -y -f lavfi -i testsrc=size=160x96:rate=24 -frames:v 120 "
                                   "-c:v flv1 -f swf '" +
                                   path + "'"));
  const std::vector<uint8_t> file = testsupport::ReadBytes(path);
  auto info = Swf::ReadMovieInfo(file.data(), file.size());
  ASSERT_TRUE(info.ok()) << info.error().what;
  EXPECT_EQ(info->frameCount, 120u);
  EXPECT_FLOAT_EQ(info->frameRate, 24.0f);
  EXPECT_EQ(info->width, 160u);
  EXPECT_EQ(info->height, 96u);
  auto movie = Swf::ReadMovie(file.data(), file.size());
  ASSERT_TRUE(movie.ok()) << movie.error().what;
  auto holder = Ptr<GFx::MovieDataHolder>::Adopt(new GFx::MovieDataHolder(std::move(movie.value())));
  auto m = Ptr<GFx::Movie>::Adopt(new GFx::Movie(holder, GFx::StateBag{}, nullptr));
  m->Advance(0.0f, 0, false);
  EXPECT_EQ(m->GetCurrentFrame(), 0u);
  for (int i = 0; i < 119; ++i) m->Advance(1.0f / 24.0f, 0, false);
  EXPECT_EQ(m->GetCurrentFrame(), 119u);
  EXPECT_FALSE(m->HasLooped());
  m->Advance(1.0f / 24.0f, 0, false);
  EXPECT_EQ(m->GetCurrentFrame(), 0u);
  EXPECT_TRUE(m->HasLooped());
}

// ffmpeg's MJPEG movies (its shape defined once, before its bitmap; then
// DefineBitsJPEG2, PlaceObject, RemoveObject and FreeCharacter each frame;
// the header's frame count 0, set here to the frames shown) compose each
// frame like ffmpeg's own decoding of them, within the two JPEG decoders'
// difference.
TEST_F(SwfAnchorTest, FfmpegMjpegFramesComposeLikeFfmpegDecodesThem) {
  KW_REQUIRE_TOOL(testsupport::CommandSucceeds("ffmpeg -version"), "ffmpeg");
  constexpr uint32_t kW = 160, kH = 96, kFrames = 10;
  const std::string path = dir_.Path("mjpeg.swf"), raw = dir_.Path("mjpeg.bgra");
  ASSERT_TRUE(
      testsupport::CommandSucceeds("ffmpeg -v error -y -f lavfi -i testsrc=size=160x96:rate=24 -frames:v 10 "
                                   "-c:v mjpeg -q:v 2 -f swf '" +
                                   path + "'"));
  ASSERT_TRUE(
      testsupport::CommandSucceeds("ffmpeg -v error -y -i '" + path + "' -f rawvideo -pix_fmt bgra '" + raw + "'"));
  std::vector<uint8_t> file = testsupport::ReadBytes(path);
  const std::vector<uint8_t> want = testsupport::ReadBytes(raw);
  ASSERT_EQ(want.size(), size_t(kW) * kH * 4 * kFrames);
  // The frame count sits after the stage rectangle and the rate.
  ASSERT_GT(file.size(), 9u);
  const size_t countAt = 8 + (5 + 4 * (file[8] >> 3) + 7) / 8 + 2;
  ASSERT_EQ(file[countAt] | file[countAt + 1] << 8, 0) << "ffmpeg now writes the frame count";
  file[countAt] = uint8_t(kFrames);
  auto movie = Swf::ReadMovie(file.data(), file.size());
  ASSERT_TRUE(movie.ok()) << movie.error().what;
  ASSERT_EQ(movie->frames.size(), size_t(kFrames));
  auto holder = Ptr<GFx::MovieDataHolder>::Adopt(new GFx::MovieDataHolder(std::move(movie.value())));
  auto m = Ptr<GFx::Movie>::Adopt(new GFx::Movie(holder, GFx::StateBag{}, nullptr));
  std::vector<uint8_t> got(size_t(kW) * kH * 4);
  for (uint32_t f = 0; f < kFrames; ++f) {
    m->Advance(f == 0 ? 0.0f : 1.0f / 24.0f, 0, true);
    ASSERT_EQ(m->GetCurrentFrame(), f);
    Ptr<Render::Capture> c = m->GetDisplayHandle()->Newest();
    ASSERT_TRUE(c);
    Render::ComposeCapture(*c, got.data());
    const uint8_t* ref = want.data() + size_t(f) * got.size();
    int worst = 0;
    uint64_t total = 0;
    for (size_t i = 0; i < got.size(); ++i) {
      if (i % 4 == 3) continue;  // alpha: ffmpeg's is opaque, checked below for ours
      const int d = std::abs(int(got[i]) - int(ref[i]));
      worst = std::max(worst, d);
      total += uint64_t(d);
    }
    EXPECT_LE(double(total) / double(size_t(kW) * kH * 3), 2.0) << "frame " << f;
    EXPECT_LE(worst, 48) << "frame " << f;
    EXPECT_EQ(got[3], 255) << "frame " << f;
  }
}

// ImageMagick's own decoding of our writer's PNG (exact) and JPEG (within
// one step: both go through libjpeg, with their own colour conversion).
TEST_F(SwfAnchorTest, BitmapsMatchImageMagicksPixels) {
  KW_REQUIRE_TOOL(testsupport::CommandSucceeds("convert -version"), "ImageMagick");
  tools::SwfImage image = tools::SolidSwfImage(64, 48, 0, 0, 0);
  for (uint32_t y = 0; y < 48; ++y)
    for (uint32_t x = 0; x < 64; ++x) {
      uint8_t* p = &image.bgra[(size_t(y) * 64 + x) * 4];
      p[0] = uint8_t(x * 4), p[1] = uint8_t(y * 5), p[2] = uint8_t(200 - x - y), p[3] = 255;
    }
  const struct {
    const char* name;
    tools::Bytes bytes;
    int tolerance;
  } cases[] = {{"picture.png", tools::EncodePng(image), 0}, {"picture.jpg", tools::EncodeJpeg(image, 90), 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(dir_.Write(c.name, c.bytes));
    const std::string raw = dir_.Path(std::string(c.name) + ".bgra");
    ASSERT_TRUE(testsupport::CommandSucceeds("convert '" + dir_.Path(c.name) + "' -depth 8 'bgra:" + raw + "'"));
    const std::vector<uint8_t> want = testsupport::ReadBytes(raw);
    Swf::DecodeResult got = Swf::DecodeImage(c.bytes.data(), c.bytes.size(), nullptr, 0);
    ASSERT_TRUE(got.ok()) << got.error;
    ASSERT_EQ(got.bitmap.width, 64u);
    ASSERT_EQ(got.bitmap.height, 48u);
    ASSERT_EQ(want.size(), size_t(64) * 48 * 4);
    ASSERT_EQ(got.bitmap.bgra.size(), want.size());
    int worst = 0;
    for (size_t i = 0; i < want.size(); ++i) worst = std::max(worst, std::abs(int(got.bitmap.bgra[i]) - int(want[i])));
    EXPECT_LE(worst, c.tolerance);
  }
}

// What yaswfp reads of a movie: its header and its tags' codes in order
// (yaswfp stops at the End tag and lists it not).
struct YaswfpMovie {
  int version = -1, frameCount = -1, frameRate = -1;  // rate in 8.8 fixed point
  int32_t xMin = -1, xMax = -1, yMin = -1, yMax = -1;
  std::vector<uint16_t> tagCodes;
  std::vector<size_t> failedTags;  // places of the tags whose body yaswfp could not parse
  bool ok = false;
};

YaswfpMovie ReadWithYaswfp(const std::string& path) {
  std::string folder = KW_TEST_DATA_DIR;
  folder = folder.substr(0, folder.rfind('/'));
  YaswfpMovie out;
  FILE* p = popen(("/usr/bin/python3 '" + folder + "/swf_yaswfp_dump.py' '" + path + "'").c_str(), "r");
  if (!p) return out;
  std::string text;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) text.append(buf, n);
  const int status = pclose(p);
  std::istringstream lines(text);
  bool header = false;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream in(line);
    std::string kind;
    in >> kind;
    if (kind == "header") {
      in >> out.version >> out.frameCount >> out.frameRate >> out.xMin >> out.xMax >> out.yMin >> out.yMax;
      header = !in.fail();
    } else if (kind == "tag") {
      unsigned code = 0;
      std::string parsed;
      in >> code >> parsed;
      out.tagCodes.push_back(uint16_t(code));
      if (parsed != "ok") out.failedTags.push_back(out.tagCodes.size() - 1);
    }
  }
  out.ok = status == 0 && header;
  return out;
}

// yaswfp's reading of the movie at `path` (holding `bytes`) against ours:
// the header, the ordered tag codes and the places of the tags whose body
// yaswfp could not parse.
void ExpectYaswfpAgrees(const std::string& path, const std::vector<uint8_t>& bytes,
                        const std::vector<size_t>& failedTags) {
  const YaswfpMovie theirs = ReadWithYaswfp(path);
  ASSERT_TRUE(theirs.ok) << "yaswfp could not read " << path;
  auto ours = Swf::ReadMovie(bytes.data(), bytes.size());
  ASSERT_TRUE(ours.ok()) << ours.error().what;
  const Swf::MovieInfo& info = ours->info;
  EXPECT_EQ(info.compressed, bytes[0] == 'C');
  EXPECT_EQ(theirs.version, int(info.version));
  EXPECT_EQ(theirs.frameCount, int(info.frameCount));
  EXPECT_EQ(double(theirs.frameRate) / 256.0, double(info.frameRate));
  EXPECT_EQ(theirs.xMin, info.stage.xMin);
  EXPECT_EQ(theirs.xMax, info.stage.xMax);
  EXPECT_EQ(theirs.yMin, info.stage.yMin);
  EXPECT_EQ(theirs.yMax, info.stage.yMax);
  EXPECT_EQ(info.width, uint32_t(theirs.xMax - theirs.xMin) / 20);
  EXPECT_EQ(info.height, uint32_t(theirs.yMax - theirs.yMin) / 20);
  ASSERT_FALSE(ours->tagCodes.empty());
  EXPECT_EQ(ours->tagCodes.back(), 0) << "our reader ended without the End tag";
  const std::vector<uint16_t> ourTags(ours->tagCodes.begin(), ours->tagCodes.end() - 1);
  EXPECT_EQ(theirs.tagCodes, ourTags);
  EXPECT_EQ(ours->tagCount, ours->tagCodes.size());
  EXPECT_EQ(theirs.failedTags, failedTags);
  EXPECT_EQ(uint32_t(std::count(ourTags.begin(), ourTags.end(), uint16_t(1))), info.frameCount);
}

// Movies of every tag our writer makes, plain and compressed, with stages
// and rates that need more than one byte's bits: yaswfp's header and
// ordered tag codes are ours, and it parses every tag body it knows but
// the PNG one (it takes a DefineBitsJPEG2 for JPEG only).
TEST_F(SwfAnchorTest, YaswfpReadsOurMoviesHeadersAndTagsAsWeDo) {
  KW_REQUIRE_TOOL(testsupport::CommandSucceeds("/usr/bin/python3 -c 'import yaswfp.swfparser'"), "python3-yaswfp");
  tools::SwfImage picture = tools::SolidSwfImage(24, 16, 0, 0, 0);
  for (uint32_t i = 0; i < 24 * 16; ++i) picture.bgra[i * 4 + (i % 3)] = uint8_t(i), picture.bgra[i * 4 + 3] = 255;
  const tools::SwfImage clear = tools::SolidSwfImage(8, 8, 10, 200, 30, 128);

  tools::SwfWriter plain(640, 360, 24.0f, 8);
  const uint16_t jpeg = plain.JpegBitmap(picture);
  const uint16_t png = plain.PngBitmap(picture);
  const uint16_t lossless = plain.LosslessBitmap(picture, 1, 5);
  const uint16_t mapped = plain.LosslessBitmap(clear, 2, 3);
  const uint16_t s1 = plain.BitmapShape(jpeg, 24, 16, 1);
  const uint16_t s2 = plain.BitmapShape(png, 24, 16, 2);
  const uint16_t s3 = plain.BitmapShape(lossless, 24, 16, 3);
  const uint16_t s4 = plain.BitmapShape(mapped, 8, 8, 3);
  const uint16_t sound = plain.Sound(true, 441);
  plain.Label("start");
  plain.Place(s1, 1);
  const tools::SwfMatrixDesc at{2.0f, 0.5f, 0.25f, -0.25f, -300, 1234};
  const tools::SwfColorDesc tint{{128, 256, 64, 200}, {10, -20, 0, 5}};
  plain.Place(s2, 2, &at, &tint);
  plain.PlaceVersion1(s3, 3, at);
  plain.StartSound(sound);
  plain.ShowFrame();
  plain.Move(2, nullptr, &tint);
  plain.Place(s4, 4, &at);
  plain.ShowFrame();
  plain.Remove(1);
  plain.RemoveVersion1(s3, 3);
  plain.Free(s1);
  plain.GotoLabel("start");
  plain.ShowFrame();

  tools::SwfWriter packed(1920, 1080, 29.97f, 10);
  const uint16_t a = packed.JpegBitmapWithAlpha(clear, 80);
  const uint16_t t1 = packed.JpegBitmapSharedTables(picture, 75);
  const uint16_t t2 = packed.JpegBitmapSharedTables(picture, 75);
  const uint16_t mono = packed.Sound(false, 1000);
  const uint16_t sa = packed.BitmapShape(a, 8, 8, 3);
  const uint16_t st = packed.BitmapShape(t1, 24, 16, 1);
  packed.Place(sa, 1);
  packed.Place(st, 2);
  packed.StartSound(mono);
  packed.Stop();
  packed.ShowFrame();
  for (int f = 0; f < 3; ++f) {
    packed.Move(1, &at);
    packed.ShowFrame();
  }
  packed.Remove(2);
  packed.Place(packed.BitmapShape(t2, 24, 16, 2), 2);
  packed.Play();
  packed.ShowFrame();

  const struct {
    const char* name;
    tools::Bytes bytes;
    bool compressed;
    std::vector<size_t> failedTags;
  } movies[] = {{"plain.swf", plain.Finish(false), false, {1}}, {"packed.swf", packed.Finish(true), true, {}}};
  for (const auto& c : movies) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.bytes.size() > 3 && c.bytes[0] == 'C', c.compressed);
    ASSERT_TRUE(dir_.Write(c.name, c.bytes));
    ExpectYaswfpAgrees(dir_.Path(c.name), c.bytes, c.failedTags);
  }
}

// A movie of another writer's: ffmpeg's flv1 video (DefineVideoStream and a
// VideoFrame each frame), read by yaswfp as by us.
TEST_F(SwfAnchorTest, YaswfpReadsFfmpegsMovieAsWeDo) {
  KW_REQUIRE_TOOL(testsupport::CommandSucceeds("/usr/bin/python3 -c 'import yaswfp.swfparser'"), "python3-yaswfp");
  KW_REQUIRE_TOOL(testsupport::CommandSucceeds("ffmpeg -version"), "ffmpeg");
  const std::string path = dir_.Path("flv1.swf");
  ASSERT_TRUE(
      testsupport::CommandSucceeds("ffmpeg -v error -y -f lavfi -i testsrc=size=176x144:rate=15 -frames:v 12 "
                                   "-c:v flv1 -f swf '" +
                                   path + "'"));
  ExpectYaswfpAgrees(path, testsupport::ReadBytes(path), {});
}

}  // namespace
