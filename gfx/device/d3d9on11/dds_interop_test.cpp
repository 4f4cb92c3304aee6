// DDS files written by ImageMagick's DDS coder load with the right format,
// size, level count and bytes.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

#include "gfx/device/d3d9on11/dds.h"
#include "gfx/device/d3d9on11/test_device.h"
#include "testsupport/require.h"
#include "testsupport/temp_dir.h"

using namespace gfx::device::d3d9on11;

namespace {

// ImageMagick's convert, or empty when it is not installed.
std::string FindConvert() {
  // The absolute path is tried before the bare name, which the shell looks up on PATH. The
  // pipeline's exit status is grep's, so a missing program and one whose format list lacks DXT5
  // both give non-zero and move on to the next candidate.
  for (const char* candidate : {"/usr/bin/convert", "convert"}) {
    std::string cmd = std::string(candidate) + " -list format 2>/dev/null | grep -q DXT5";
    if (std::system(cmd.c_str()) == 0) return candidate;
  }
  return {};
}

class DdsInterop : public DeviceTest {
 protected:
  void SetUp() override {
    convert_ = FindConvert();
    // Checked before the base set-up, so the tool is known before a device is made; TearDown reads
    // the same string to decide whether there is anything to undo.
    KW_REQUIRE_TOOL(!convert_.empty(), "ImageMagick's convert with its DDS coder (imagemagick)");
    DeviceTest::SetUp();
    dir_ = std::make_unique<testsupport::TempDir>("dds_interop_");
    // A 16 x 16 RGBA source with a gradient in every channel.
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        // The largest values are 240, 240, 240 and 255, so no cast wraps. Alpha runs from 255 down
        // to 255 - 15 * 8 = 135, so no texel is fully transparent.
        const uint8_t px[4] = {uint8_t(x * 16), uint8_t(y * 16), uint8_t((x + y) * 8), uint8_t(255 - x * 8)};
        source_.insert(source_.end(), px, px + 4);
      }
    ASSERT_TRUE(dir_->Write("src.raw", source_));
  }
  void TearDown() override {
    if (convert_.empty()) return;
    DeviceTest::TearDown();
    dir_.reset();
  }
  // Writes the source through convert with the given DDS options.
  std::vector<uint8_t> Convert(const std::string& options, const std::string& name) {
    std::string out = dir_->Path(name);
    // Raw input has no header, so size and depth must be given ahead of it. The options stay
    // unquoted so that the shell splits them into separate arguments.
    std::string cmd =
        convert_ + " -size 16x16 -depth 8 rgba:'" + dir_->Path("src.raw") + "' " + options + " '" + out + "'";
    EXPECT_EQ(0, std::system(cmd.c_str())) << cmd;
    return testsupport::ReadBytes(out);
  }
  IDirect3DTexture9Wrapper* Load(const std::vector<uint8_t>& file) {
    IDirect3DTexture9Wrapper* t = nullptr;
    EXPECT_EQ(S_OK, CreateTextureFromDDS(dev_, file.data(), file.size(), &t));
    return Own(t);
  }
  // The file's bytes of every level, in order, must be the texture's.
  void ExpectLevelsMatchFile(IDirect3DTexture9Wrapper* t, const std::vector<uint8_t>& file, DXGI_FORMAT format,
                             UINT levels) {
    // 4 bytes of magic and a 124-byte header; the files compared here carry no DX10 extension.
    size_t offset = 128;
    for (UINT level = 0; level < levels; ++level) {
      UINT size = 16 >> level;
      size_t bytes = 0, row = 0, rows = 0;
      GetDDSSurfaceInfo(size, size, format, &bytes, &row, &rows);
      // Fatal, because the next line would otherwise form iterators past the end of the file.
      ASSERT_LE(offset + bytes, file.size());
      std::vector<uint8_t> want(file.begin() + offset, file.begin() + offset + bytes);
      EXPECT_EQ(want, ReadPacked(t->texture, level, UINT(row), UINT(rows))) << "level " << level;
      offset += bytes;
    }
    // Five BC1 levels take 128, 32, 8, 8 and 8 bytes, since a level smaller than a block still
    // fills one; with the header the offset ends at 312.
    EXPECT_EQ(file.size(), offset) << "every byte of the file is a level's";
  }
  D3D11_TEXTURE2D_DESC Desc(IDirect3DTexture9Wrapper* t) {
    D3D11_TEXTURE2D_DESC d{};
    t->texture->GetDesc(&d);
    return d;
  }

  std::string convert_;
  std::unique_ptr<testsupport::TempDir> dir_;
  std::vector<uint8_t> source_;
};

TEST_F(DdsInterop, UncompressedWithMipmaps) {
  // The mipmaps option counts the levels below the top: 4 gives five levels here, and 0 gives one
  // in the DXT1 test.
  std::vector<uint8_t> file = Convert("-define dds:compression=none -define dds:mipmaps=4", "rgba.dds");
  IDirect3DTexture9Wrapper* t = Load(file);
  ASSERT_NE(nullptr, t->texture);
  D3D11_TEXTURE2D_DESC d = Desc(t);
  EXPECT_EQ(DXGI_FORMAT_B8G8R8A8_UNORM, d.Format);
  EXPECT_EQ(16u, d.Width);
  EXPECT_EQ(16u, d.Height);
  EXPECT_EQ(5u, d.MipLevels) << "16 down to 1";
  // Level 0 holds the source's pixels in BGRA order.
  std::vector<uint8_t> top = ReadPacked(t->texture, 0, 64, 16);
  // Red and blue trade places: texel 1 is 16, 0, 8, 247 in the source and must read 8, 0, 16, 247.
  for (size_t i = 0; i < 256; ++i) {
    EXPECT_EQ(source_[i * 4 + 2], top[i * 4 + 0]) << i;
    EXPECT_EQ(source_[i * 4 + 1], top[i * 4 + 1]) << i;
    EXPECT_EQ(source_[i * 4 + 0], top[i * 4 + 2]) << i;
    EXPECT_EQ(source_[i * 4 + 3], top[i * 4 + 3]) << i;
  }
  ExpectLevelsMatchFile(t, file, d.Format, 5);
}

TEST_F(DdsInterop, Dxt1OneLevelAndWithMipmaps) {
  std::vector<uint8_t> file = Convert("-alpha off -define dds:compression=dxt1 -define dds:mipmaps=0", "dxt1.dds");
  IDirect3DTexture9Wrapper* t = Load(file);
  ASSERT_NE(nullptr, t->texture);
  D3D11_TEXTURE2D_DESC d = Desc(t);
  EXPECT_EQ(DXGI_FORMAT_BC1_UNORM, d.Format);
  EXPECT_EQ(1u, d.MipLevels);
  EXPECT_EQ(16u, d.Width);
  ExpectLevelsMatchFile(t, file, d.Format, 1);
  // The first block's first color is close to the source's top-left texels.
  uint16_t c0 = uint16_t(file[128] | (file[129] << 8));
  // The top 5 bits hold red. The block's four columns have red 0, 16, 32 and 48, and 48 * 31 / 255
  // = 5.8, which rounds to 6.
  EXPECT_LE(c0 >> 11, 6) << "red of the top-left block is at most 48 / 255";

  std::vector<uint8_t> mips = Convert("-alpha off -define dds:compression=dxt1 -define dds:mipmaps=4", "dxt1m.dds");
  IDirect3DTexture9Wrapper* tm = Load(mips);
  ASSERT_NE(nullptr, tm->texture);
  EXPECT_EQ(5u, Desc(tm).MipLevels);
  ExpectLevelsMatchFile(tm, mips, DXGI_FORMAT_BC1_UNORM, 5);
}

TEST_F(DdsInterop, Dxt5WithMipmaps) {
  // No mipmaps option is given, so the five levels expected below are what the coder writes by
  // default.
  std::vector<uint8_t> file = Convert("-define dds:compression=dxt5", "dxt5.dds");
  IDirect3DTexture9Wrapper* t = Load(file);
  ASSERT_NE(nullptr, t->texture);
  D3D11_TEXTURE2D_DESC d = Desc(t);
  EXPECT_EQ(DXGI_FORMAT_BC3_UNORM, d.Format);
  EXPECT_EQ(16u, d.Width);
  EXPECT_EQ(5u, d.MipLevels);
  ExpectLevelsMatchFile(t, file, d.Format, 5);
  // The alpha endpoints of the first block span the source's alpha there.
  EXPECT_GE(file[128], 255 - 3 * 8 - 1);
  D3D11_SHADER_RESOURCE_VIEW_DESC vd{};
  t->view->GetDesc(&vd);
  EXPECT_EQ(D3D11_SRV_DIMENSION_TEXTURE2D, vd.ViewDimension);
  // The view must reach the whole chain too; a view of level 0 alone would still pass the texture
  // checks above.
  EXPECT_EQ(5u, vd.Texture2D.MipLevels);
}

}  // namespace
