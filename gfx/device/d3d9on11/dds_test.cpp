/*
 * Checks the DDS reader in layers: pixel format mapping, level size arithmetic, header validation,
 * and creation of textures with their views. Files are built in memory from a description plus
 * pixel bytes, then damaged, cut short or loaded whole. The device tests share a fixture whose
 * Load parses the header and hands the rest of the file to the creation call, leaving the texture
 * and view in members for the test to inspect. Each new Load drops the previous pair, and
 * tear-down requires that no object is left alive.
 */
#include "gfx/device/d3d9on11/dds.h"

#include <gtest/gtest.h>

#include "platform/d3d11/standin.h"
#include "tools/dds_writer.h"

namespace {

namespace d11 = platform::d3d11;

// Win32 error codes in HRESULT form: 0x8007 in the upper half and the error number, here 13, 50
// and 38, in the lower.
constexpr HRESULT kInvalidData = static_cast<HRESULT>(0x8007000Du);
constexpr HRESULT kNotSupported = static_cast<HRESULT>(0x80070032u);
constexpr HRESULT kEndOfFile = static_cast<HRESULT>(0x80070026u);

// Owns one device and at most one loaded texture with its view. A pointer to tex_ or view_ kept by
// a test is stale after the next Load.
class DdsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes before device creation, because TearDown compares the count of live objects with zero
    // and this test's own device must be part of that count.
    d11::ResetAll();
    D3D_FEATURE_LEVEL fl = D3D_FEATURE_LEVEL_11_0;
    ASSERT_EQ(S_OK, D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, &fl, 1, D3D11_SDK_VERSION, &dev_,
                                      nullptr, nullptr));
  }
  void TearDown() override {
    // Texture and view go first: objects made by a D3D11 device keep it referenced, and the
    // device's Release is expected to return 0.
    if (tex_) tex_->Release();
    if (view_) view_->Release();
    EXPECT_EQ(0u, dev_->Release());
    EXPECT_EQ(0, d11::LiveObjects());
  }
  // Loads a file image as the texture entry points do.
  HRESULT Load(const std::vector<uint8_t>& file, size_t maxSize = 0) {
    // The members are nulled after release so that a failed load shows null outputs and TearDown
    // doesn't release the old objects twice.
    if (tex_) tex_->Release();
    if (view_) view_->Release();
    tex_ = nullptr;
    view_ = nullptr;
    DDS_HEADER h;
    DDS_HEADER_DXT10 ext;
    bool hasExt = false;
    size_t offset = 0;
    HRESULT hr = ReadDDSFileHeader(file.data(), file.size(), &h, &ext, &hasExt, &offset);
    if (FAILED(hr)) return hr;
    // The extension is passed only when the header reader found one, since ext is otherwise not
    // known to be filled in. The offset marks where pixel data begins, so the size left is the
    // file's minus the headers.
    return CreateTextureFromDDSData(dev_, nullptr, &h, hasExt ? &ext : nullptr, file.data() + offset,
                                    file.size() - offset, maxSize, D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE, 0,
                                    0, false, &tex_, &view_);
  }
  D3D11_SHADER_RESOURCE_VIEW_DESC ViewDesc() {
    D3D11_SHADER_RESOURCE_VIEW_DESC d{};
    view_->GetDesc(&d);
    return d;
  }
  ID3D11Device* dev_ = nullptr;
  ID3D11Resource* tex_ = nullptr;
  ID3D11ShaderResourceView* view_ = nullptr;
};

// Each row gives the pixel format fields and the DXGI_FORMAT number wanted, with 0 for unknown.
// Several inputs may share a result: DXT2 and DXT3 both give 74, DXT4 and DXT5 both give 77. The
// FourCC field may also hold a plain number, as 36 giving 11 does.
TEST(DdsFormat, PixelFormatTable) {
  struct Case {
    uint32_t flags, fourCC, bits, r, g, b, a;
    uint32_t want;
  } cases[] = {
      {0x40, 0, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, 28},
      {0x41, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, 87},
      {0x40, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0, 88},
      {0x40, 0, 32, 0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000, 24},
      {0x40, 0, 32, 0xFFFF, 0xFFFF0000, 0, 0, 35},
      {0x40, 0, 32, 0xFFFFFFFF, 0, 0, 0, 41},
      {0x40, 0, 16, 0x7C00, 0x3E0, 0x1F, 0x8000, 86},
      {0x40, 0, 16, 0xF800, 0x7E0, 0x1F, 0, 85},
      {0x40, 0, 16, 0xF00, 0xF0, 0xF, 0xF000, 115},
      {0x40, 0, 24, 0xFF0000, 0xFF00, 0xFF, 0, 0},  // 24-bit RGB is unknown
      {0x20000, 0, 8, 0xFF, 0, 0, 0, 61},
      {0x20000, 0, 16, 0xFFFF, 0, 0, 0, 56},
      {0x20000, 0, 16, 0xFF, 0, 0, 0xFF00, 49},
      {0x2, 0, 8, 0, 0, 0, 0xFF, 65},
      {0x4, base::FourCC("DXT1"), 0, 0, 0, 0, 0, 71},
      {0x4, base::FourCC("DXT2"), 0, 0, 0, 0, 0, 74},
      {0x4, base::FourCC("DXT3"), 0, 0, 0, 0, 0, 74},
      {0x4, base::FourCC("DXT4"), 0, 0, 0, 0, 0, 77},
      {0x4, base::FourCC("DXT5"), 0, 0, 0, 0, 0, 77},
      {0x4, base::FourCC("ATI1"), 0, 0, 0, 0, 0, 80},
      {0x4, base::FourCC("BC4S"), 0, 0, 0, 0, 0, 81},
      {0x4, base::FourCC("BC5U"), 0, 0, 0, 0, 0, 83},
      {0x4, base::FourCC("BC5S"), 0, 0, 0, 0, 0, 84},
      {0x4, base::FourCC("RGBG"), 0, 0, 0, 0, 0, 68},
      {0x4, base::FourCC("YUY2"), 0, 0, 0, 0, 0, 107},
      {0x4, 36, 0, 0, 0, 0, 0, 11},
      {0x4, 113, 0, 0, 0, 0, 0, 10},
      {0x4, 116, 0, 0, 0, 0, 0, 2},
      {0x4, base::FourCC("DXT9"), 0, 0, 0, 0, 0, 0},
      {0x44, base::FourCC("DXT1"), 32, 0, 0, 0, 0, 0},  // RGB is tested first and decides
  };
  for (const Case& c : cases) {
    // The leading 32 is the structure's own size, the value that the header check insists on.
    DDS_PIXELFORMAT pf{32, c.flags, c.fourCC, c.bits, c.r, c.g, c.b, c.a};
    EXPECT_EQ(c.want, uint32_t(GetDDSFormat(pf))) << c.flags << " " << c.fourCC << " " << c.bits;
  }
}

TEST(DdsFormat, BitsAndSurfaceInfo) {
  // Pairs of format number and bits per texel. Formats 0 and 116 have no size and answer 0. Planar
  // formats count their chroma: 103 has 8 bits of luma plus a quarter-resolution pair, 12 in all.
  const std::pair<uint32_t, size_t> bits[] = {{0, 0},   {2, 128},  {6, 96},   {10, 64}, {102, 64}, {28, 32},
                                              {56, 16}, {115, 16}, {61, 8},   {77, 8},  {111, 8},  {66, 1},
                                              {71, 4},  {103, 12}, {104, 24}, {116, 0}, {87, 32}};
  for (const auto& b : bits) EXPECT_EQ(b.second, DDSBitsPerPixel(static_cast<DXGI_FORMAT>(b.first))) << b.first;
  // Row is the pitch in bytes and bytes the whole surface. Block formats round up: 5 x 3 in format
  // 71 is two blocks by one at 8 bytes, so 16. Packed 107 stores pairs: width 7 becomes 4 pairs of
  // 4 bytes, 16 a row. Planar 103 at 4 x 4 has 4 luma and 2 chroma rows of 4 bytes, 24.
  struct Case {
    size_t w, h;
    uint32_t format;
    size_t row, bytes;
  } cases[] = {
      {5, 3, 71, 16, 16},
      {1, 1, 71, 8, 8},
      {5, 3, 77, 32, 32},
      {7, 2, 107, 16, 32},
      {7, 2, 108, 32, 64},
      {4, 4, 103, 4, 24},
      {4, 4, 104, 8, 48},
      {5, 3, 110, 8, 48},
      {5, 3, 28, 20, 60},
      {3, 1, 66, 1, 1},
      {16384, 1, 2, 262144, 262144},
  };
  for (const Case& c : cases) {
    size_t bytes = 0, row = 0, rows = 0;
    GetDDSSurfaceInfo(c.w, c.h, static_cast<DXGI_FORMAT>(c.format), &bytes, &row, &rows);
    EXPECT_EQ(c.row, row) << c.format;
    EXPECT_EQ(c.bytes, bytes) << c.format;
  }
  EXPECT_EQ(72u, uint32_t(MakeSRGBFormat(static_cast<DXGI_FORMAT>(71))));
  EXPECT_EQ(93u, uint32_t(MakeSRGBFormat(static_cast<DXGI_FORMAT>(88))));
  // A format without an sRGB counterpart comes back unchanged.
  EXPECT_EQ(61u, uint32_t(MakeSRGBFormat(static_cast<DXGI_FORMAT>(61))));
}

TEST_F(DdsTest, BadFilesGiveTheirErrorCodes) {
  // Builds a 4 x 4, one-level description with a DX10 extension, so each case below varies just
  // the format, dimension or array size.
  auto dx10 = [](uint32_t format, uint32_t dim, uint32_t arraySize) {
    tools::DdsDesc d;
    d.width = d.height = 4;
    d.mipCount = 1;
    d.hasExt = true;
    d.dxgiFormat = format;
    d.resourceDimension = dim;
    d.arraySize = arraySize;
    return d;
  };
  tools::DdsDesc cubeMissingFace = tools::DdsBgra32(4, 4, 1);
  // Keeps the cube flag but clears one face bit, leaving five of the six faces.
  cubeMissingFace.caps2 = 0x200 | (0xFE00 & ~0x8000);
  // 32768 halves down to 1 in 16 levels, one more than the 15 that D3D11's 16384 limit allows.
  tools::DdsDesc sixteen = tools::DdsFourCCDesc("DXT1", 32768, 4, 16);
  // The case supplies 64 bytes for this huge volume and still wants kNotSupported, so the size
  // limits have to be tested before the data length.
  tools::DdsDesc bigVolume = tools::DdsBgra32(4097, 4097, 1);
  bigVolume.flags |= 0x800000;
  bigVolume.depth = 4097;
  tools::DdsDesc rgb24 = tools::DdsBgra32(4, 4, 1);
  rgb24.bitCount = 24;
  rgb24.aMask = 0;
  tools::DdsDesc tall1D = dx10(28, 2, 1);
  tools::DdsDesc flat3D = dx10(28, 4, 1);
  tools::DdsDesc array3D = dx10(28, 4, 2);
  // With the depth flag set, the array size of 2 is the one thing left to refuse.
  array3D.flags |= 0x800000;
  // The product is 4294967298, which wraps to 2 and would pass for a small array if the limit were
  // tested after multiplying.
  tools::DdsDesc wrapCube = dx10(28, 3, 0x2AAAAAAB);  // times 6 wraps 32 bits
  wrapCube.miscFlag = 4;
  struct Case {
    tools::DdsDesc desc;
    size_t dataBytes;
    HRESULT want;
    const char* what;
  } cases[] = {
      {dx10(28, 3, 0), 64, kInvalidData, "DX10 array size 0"},
      {dx10(113, 3, 1), 64, kNotSupported, "DX10 P8"},
      {dx10(112, 3, 1), 64, kNotSupported, "DX10 IA44"},
      {dx10(200, 3, 1), 64, kNotSupported, "DX10 unknown format"},
      {dx10(28, 7, 1), 64, kNotSupported, "DX10 unknown dimension"},
      {tall1D, 64, kInvalidData, "1D texture two texels high"},
      {flat3D, 64, kInvalidData, "3D without the depth flag"},
      {array3D, 64, kNotSupported, "3D array"},
      {wrapCube, 64, kNotSupported, "cube array size that wraps"},
      {cubeMissingFace, 6 * 64, kNotSupported, "cube missing a face"},
      {sixteen, 1 << 20, kNotSupported, "16 levels"},
      {bigVolume, 64, kNotSupported, "4097 cubed volume"},
      {rgb24, 48, kNotSupported, "24-bit RGB"},
      {tools::DdsBgra32(4, 4, 3), 64 + 16, kEndOfFile, "data shorter than the levels"},
      {tools::DdsBgra32(4, 4, 1), 63, kEndOfFile, "one byte short"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> file = tools::WriteDds(c.desc, std::vector<uint8_t>(c.dataBytes, 0x77));
    // Both outputs must stay null on failure, so a caller can't pick up a half-made pair.
    EXPECT_EQ(c.want, Load(file)) << c.what;
    EXPECT_EQ(nullptr, tex_) << c.what;
    EXPECT_EQ(nullptr, view_) << c.what;
  }
  std::vector<uint8_t> ok = tools::WriteDds(tools::DdsBgra32(4, 4, 1), std::vector<uint8_t>(64));
  DDS_HEADER h;
  DDS_HEADER_DXT10 ext;
  bool hasExt = false;
  size_t offset = 0;
  ASSERT_EQ(S_OK, ReadDDSFileHeader(ok.data(), ok.size(), &h, &ext, &hasExt, &offset));
  // The header comes from a good file, so the null data pointer is what gets refused, and with
  // E_POINTER rather than the end-of-file code although the size is 0 too.
  EXPECT_EQ(E_POINTER, CreateTextureFromDDSData(dev_, nullptr, &h, nullptr, nullptr, 0, 0, D3D11_USAGE_DEFAULT,
                                                D3D11_BIND_SHADER_RESOURCE, 0, 0, false, &tex_, &view_))
      << "no pixel data";
}

// A header that cannot be read says what and where.
TEST(DdsHeader, RefusalsSayWhatAndWhere) {
  const std::vector<uint8_t> ok = tools::WriteDds(tools::DdsBgra32(4, 4, 1), std::vector<uint8_t>(64));
  tools::DdsDesc dx10 = tools::DdsBgra32(4, 4, 1);
  dx10.hasExt = true;
  dx10.dxgiFormat = 28;
  const std::vector<uint8_t> ext = tools::WriteDds(dx10, {});
  // Takes the bytes by value, so each case damages its own copy and the shared file stays intact
  // for the final checks.
  auto with = [](std::vector<uint8_t> b, size_t pos, uint32_t v) {
    base::StoreU32LE(b.data() + pos, v);
    return b;
  };
  // The size is separate from the buffer, which lets the truncated cases claim fewer bytes without
  // cutting the vector: 140 ends inside the extension, which runs from 128 to 148.
  struct Case {
    std::vector<uint8_t> file;
    size_t size;
    const char* what;
    size_t offset;
  } cases[] = {
      {with(ok, 0, 0x12345678), ok.size(), "not a DDS image", 0},
      {with(ok, 4, 100), ok.size(), "DDS header size is not 124", 4},
      {with(ok, 76, 31), ok.size(), "DDS pixel format size is not 32", 76},
      {ok, 127, "truncated DDS header", 88},
      {ext, 140, "truncated DX10 header", 128},
      {ok, 2, "truncated DDS magic", 0},
  };
  for (const Case& c : cases) {
    base::Status st = CheckDDSFileHeader(c.file.data(), c.size);
    // Fatal because error() is read next, and that makes sense just for a failed status.
    ASSERT_FALSE(st) << c.what;
    EXPECT_EQ(st.error().what, c.what);
    EXPECT_EQ(st.error().offset, c.offset) << c.what;
  }
  EXPECT_TRUE(CheckDDSFileHeader(ok.data(), ok.size()));
  // This file has headers and no pixels, so the header check doesn't look at the data length.
  EXPECT_TRUE(CheckDDSFileHeader(ext.data(), ext.size()));
}

TEST_F(DdsTest, TwoDimensionalLevelsAndBytes) {
  std::vector<uint8_t> data;
  // Each byte's value is its offset in the pixel data. Level 0 takes 64 bytes, so level 1 starts
  // with 64, and its second row, 2 texels of 4 bytes later, with 72.
  for (int i = 0; i < 64 + 16 + 4; ++i) data.push_back(uint8_t(i));
  ASSERT_EQ(S_OK, Load(tools::WriteDds(tools::DdsBgra32(4, 4, 3), data)));
  D3D11_TEXTURE2D_DESC d{};
  static_cast<ID3D11Texture2D*>(tex_)->GetDesc(&d);
  EXPECT_EQ(4u, d.Width);
  EXPECT_EQ(3u, d.MipLevels);
  EXPECT_EQ(DXGI_FORMAT_B8G8R8A8_UNORM, d.Format);
  EXPECT_EQ(D3D11_SRV_DIMENSION_TEXTURE2D, ViewDesc().ViewDimension);
  EXPECT_EQ(3u, ViewDesc().Texture2D.MipLevels);
  std::vector<uint8_t> level1;
  UINT pitch = 0;
  ASSERT_TRUE(d11::ReadSubresource(tex_, 1, 0, &level1, &pitch, nullptr));
  EXPECT_EQ(64, level1[0]);
  EXPECT_EQ(72, level1[pitch]);
  // A level count of 0 means one level.
  ASSERT_EQ(S_OK, Load(tools::WriteDds(tools::DdsBgra32(4, 4, 0), data)));
  static_cast<ID3D11Texture2D*>(tex_)->GetDesc(&d);
  EXPECT_EQ(1u, d.MipLevels);
  // A size limit drops the top levels.
  ASSERT_EQ(S_OK, Load(tools::WriteDds(tools::DdsBgra32(4, 4, 3), data), 2));
  static_cast<ID3D11Texture2D*>(tex_)->GetDesc(&d);
  EXPECT_EQ(2u, d.Width);
  EXPECT_EQ(2u, d.MipLevels);
  ASSERT_TRUE(d11::ReadSubresource(tex_, 0, 0, &level1, &pitch, nullptr));
  // The file's level 1 has become level 0, so the skipped 64 bytes must be left out of the upload
  // as well.
  EXPECT_EQ(64, level1[0]);
}

TEST_F(DdsTest, CubesArraysAndVolumes) {
  tools::DdsDesc cube = tools::DdsFourCCDesc("DXT5", 4, 4, 1);
  cube.caps2 = 0xFE00 | 0x200;
  std::vector<uint8_t> faces;
  // One DXT5 block per face, filled with the face's number, so a face stored in the wrong slice
  // shows in its first byte.
  for (int f = 0; f < 6; ++f) faces.insert(faces.end(), 16, uint8_t(f));
  ASSERT_EQ(S_OK, Load(tools::WriteDds(cube, faces)));
  D3D11_TEXTURE2D_DESC d{};
  static_cast<ID3D11Texture2D*>(tex_)->GetDesc(&d);
  EXPECT_EQ(6u, d.ArraySize);
  EXPECT_EQ(UINT(D3D11_RESOURCE_MISC_TEXTURECUBE), d.MiscFlags);
  EXPECT_EQ(D3D11_SRV_DIMENSION_TEXTURECUBE, ViewDesc().ViewDimension);
  std::vector<uint8_t> face4;
  // With one level per face, the subresource index equals the face number.
  ASSERT_TRUE(d11::ReadSubresource(tex_, 4, 0, &face4, nullptr, nullptr));
  EXPECT_EQ(4, face4[0]);

  tools::DdsDesc arr;
  arr.width = arr.height = 4;
  arr.mipCount = 1;
  arr.hasExt = true;
  arr.dxgiFormat = 61;
  arr.arraySize = 3;
  ASSERT_EQ(S_OK, Load(tools::WriteDds(arr, std::vector<uint8_t>(48, 9))));
  EXPECT_EQ(D3D11_SRV_DIMENSION_TEXTURE2DARRAY, ViewDesc().ViewDimension);
  EXPECT_EQ(3u, ViewDesc().Texture2DArray.ArraySize);
  arr.miscFlag = 4;
  // For a cube the array size counts cubes, not faces: 2 cubes * 6 faces * 16 bytes is the 12 * 16
  // bytes supplied.
  arr.arraySize = 2;
  ASSERT_EQ(S_OK, Load(tools::WriteDds(arr, std::vector<uint8_t>(12 * 16, 9))));
  EXPECT_EQ(D3D11_SRV_DIMENSION_TEXTURECUBEARRAY, ViewDesc().ViewDimension);
  EXPECT_EQ(2u, ViewDesc().TextureCubeArray.NumCubes);
  arr.miscFlag = 0;
  arr.arraySize = 1;
  arr.resourceDimension = 2;
  arr.flags = 0x1005;  // no height flag
  ASSERT_EQ(S_OK, Load(tools::WriteDds(arr, std::vector<uint8_t>(4, 9))));
  EXPECT_EQ(D3D11_SRV_DIMENSION_TEXTURE1D, ViewDesc().ViewDimension);

  tools::DdsDesc vol = tools::DdsBgra32(2, 2, 2);
  vol.flags |= 0x800000;
  vol.depth = 2;
  ASSERT_EQ(S_OK, Load(tools::WriteDds(vol, std::vector<uint8_t>(32 + 4, 1))));
  EXPECT_EQ(D3D11_SRV_DIMENSION_TEXTURE3D, ViewDesc().ViewDimension);
  // Level 0 is 2 * 2 * 2 texels, 32 bytes, and level 1 is one texel of 4, so 35 bytes fall one
  // short. Ignoring depth would need just 20 and accept the file.
  EXPECT_EQ(kEndOfFile, Load(tools::WriteDds(vol, std::vector<uint8_t>(32 + 3, 1)))) << "the depth counts";
}

TEST_F(DdsTest, RetriesWithSmallerTopLevelsWhenTheCardRefuses) {
  // 16384 x 8 BC1 with two levels: 80 KiB in all, 64 KiB for the top level.
  d11::GetConfig().maxResourceBytes = 72 << 10;
  // The device is made again after the limit is set, so the limit is in place from its creation;
  // TearDown releases the new one.
  dev_->Release();
  D3D_FEATURE_LEVEL fl = D3D_FEATURE_LEVEL_11_0;
  ASSERT_EQ(S_OK, D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, &fl, 1, D3D11_SDK_VERSION, &dev_,
                                    nullptr, nullptr));
  // The top level is 4096 * 2 blocks of 8 bytes, 64 KiB, and the next 2048 * 1 blocks, 16 KiB.
  // Together they exceed the 72 KiB limit, while the second alone fits.
  std::vector<uint8_t> data(64 * 1024 + 16 * 1024, 3);
  ASSERT_EQ(S_OK, Load(tools::WriteDds(tools::DdsFourCCDesc("DXT1", 16384, 8, 2), data)));
  D3D11_TEXTURE2D_DESC d{};
  static_cast<ID3D11Texture2D*>(tex_)->GetDesc(&d);
  EXPECT_EQ(8192u, d.Width) << "the level over 8192 is dropped";
  EXPECT_EQ(1u, d.MipLevels);
  // One refused attempt with both levels and one retry with the smaller level.
  EXPECT_EQ(2u, d11::CallCount(d11::Call::kCreateTexture2D));
}

TEST_F(DdsTest, EveryTruncationFailsCleanly) {
  tools::DdsDesc d = tools::DdsFourCCDesc("DXT1", 8, 8, 4);
  // 8 x 8 is four blocks, 32 bytes; the 4, 2 and 1 texel levels each fill one block of 8.
  std::vector<uint8_t> file = tools::WriteDds(d, std::vector<uint8_t>(32 + 8 + 8 + 8, 5));
  ASSERT_EQ(S_OK, Load(file));
  for (size_t n = 0; n + 1 < file.size(); ++n) {
    std::vector<uint8_t> cut(file.begin(), file.begin() + n);
    HRESULT hr = Load(cut);
    // Cuts fall in the magic, the header and the pixels, so either code is accepted at each
    // length. What matters is that no shortened file loads, and that TearDown still counts no
    // leftover objects.
    EXPECT_TRUE(hr == E_FAIL || hr == kEndOfFile) << n << " " << std::hex << hr;
  }
}

}  // namespace
