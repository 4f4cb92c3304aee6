/*
 * Builds texture blocks in memory, creates them on a Direct3D 11 layer that counts calls, and
 * checks the textures, names and header bytes that result. The helpers turn a side length into a
 * DDS image, an image into a record and records into a Block, which keeps the files, work buffer
 * and created block together. The fixture sets up the device for the suite and the language before
 * each test. Names go into one dictionary shared by the tests, so a block has to be released
 * before its names are used again. The last two tests need no block and exercise capture textures.
 */
#include "gfx/device/texture/texture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/bytes.h"
#include "gfx/device/d3d9on11/resources.h"
#include "gfx/device/front/device.h"
#include "gfx/device/texture/texture_dictionary.h"
#include "platform/d3d11/standin.h"
#include "tools/dds_writer.h"
#include "tools/texture_block_writer.h"

namespace {

using tools::Bytes;
using tools::TextureBlockDesc;
using tools::TextureBlockImage;

Bytes Dds2D(uint32_t side) {
  return tools::WriteDds(tools::DdsBgra32(side, side, 1), Bytes(size_t(side) * side * 4, 0x7F));
}

// The caps2 bits mark a cube map with its six faces present, so the pixel data must hold six
// images: side 4 gives 4 x 4 x 4 x 6 = 384 bytes.
Bytes DdsCube(uint32_t side) {
  tools::DdsDesc d = tools::DdsBgra32(side, side, 1);
  d.caps2 = 0x200 | 0xFC00;
  return tools::WriteDds(d, Bytes(size_t(side) * side * 4 * 6, 0x11));
}

// The size written to the record is separate from the size inside the DDS image, so a test can
// make the two differ. An empty image asks for a blank texture of the record's size.
TextureBlockImage Image(const char* name, uint32_t side, Bytes image) {
  TextureBlockImage t;
  t.name = name;
  t.width = side;
  t.height = side;
  t.image = std::move(image);
  return t;
}

// A created block with its own buffers.
struct Block {
  tools::TextureBlockFiles files;
  std::vector<uint8_t> work;
  TextureBlock block;
  void* end = nullptr;

  explicit Block(const TextureBlockDesc& desc) : files(tools::WriteTextureBlock(desc)) {}
  void* Create() {
    // GetTextureBlockWorkSize also swaps the header to machine order, so the create call below
    // gets a header already swapped. The 16 extra bytes leave room to align the start of the work
    // area.
    work.assign(GetTextureBlockWorkSize(files.header.data(), files.header.size()) + 16, 0);
    end = CreateTexturesFromBlock(&block, files.header.data(), files.header.size(), files.data.data(),
                                  files.data.size(), work.data());
    // Null means the block was refused. The destructor reads the same value, so a refused block is
    // not released.
    return end;
  }
  // The body runs before the members are destroyed, so the files and work buffer still exist while
  // the block is released.
  ~Block() {
    if (end) ReleaseTexturesFromBlock(&block);
  }
  // Width of the Direct3D 11 texture made for record i (0: none).
  uint32_t Width2D(uint32_t i) const {
    // The width is read from the Direct3D 11 texture and not from the record, which shows whose
    // image was loaded when a variant replaces it.
    IDirect3DTexture9Wrapper* t = block.textures2D[i];
    if (!t || !t->texture) return 0;
    D3D11_TEXTURE2D_DESC d{};
    t->texture->GetDesc(&d);
    return d.Width;
  }
};

// The text language the blocks read.
int gLanguage = 1;

class TextureBlockTest : public ::testing::Test {
 protected:
  // The window handle is an arbitrary number, so nothing here may depend on a real window.
  static void SetUpTestSuite() { GfxCreateDevice(reinterpret_cast<HWND>(uintptr_t(0x5150))); }
  void SetUp() override {
    ASSERT_NE(GfxGetDevice(), nullptr);
    gLanguage = 1;
    // The lambda reads gLanguage when it is called, so a test can change the language after SetUp
    // and before it creates a block.
    SetTextureLanguageSource([] { return gLanguage; });
  }
  // Takes the callback out again so that later suites do not read this file's language.
  void TearDown() override { SetTextureLanguageSource(nullptr); }
  static KW::CTextureBase* Lookup(const char* name) { return TexDicEntryGetTexture(GetSharedTexDic()->Find(name)); }
};

// The first word tells whether a swap is still due. Its bytes 00 02 00 00 read as 0x200 on a
// little-endian machine before the swap and as 0x20000 after it. The second size call must leave
// the width of B at 8; swapping again would spoil it. The 64 bytes are two records of 32.
TEST_F(TextureBlockTest, BigEndianHeaderIsSwappedOnce) {
  TextureBlockDesc desc;
  desc.textures2D = {Image("A", 4, Dds2D(4)), Image("B", 8, Dds2D(8))};
  tools::TextureBlockFiles f = tools::WriteTextureBlock(desc);
  ASSERT_EQ(0x00000200u, base::LoadU32LE(f.header.data()));
  EXPECT_EQ(64u, GetTextureBlockWorkSize(f.header.data(), f.header.size()));
  EXPECT_EQ(0x00020000u, base::LoadU32LE(f.header.data()));
  EXPECT_EQ(8u, base::LoadU32LE(f.header.data() + 24 + 28));  // B's width in machine order
  EXPECT_EQ(64u, GetTextureBlockWorkSize(f.header.data(), f.header.size()));
  EXPECT_EQ(8u, base::LoadU32LE(f.header.data() + 24 + 28));
  EXPECT_EQ(2u, GetTextureBlockCount(f.header.data(), f.header.size()));
  EXPECT_STREQ("B", GetTextureBlockName(f.header.data(), f.header.size(), 1));
  // Index 2 is one past the last of two records and gives an empty string, not null.
  EXPECT_STREQ("", GetTextureBlockName(f.header.data(), f.header.size(), 2));
  EXPECT_EQ(0u, GetTextureBlockWorkSize(nullptr, 0));
  EXPECT_STREQ("", GetTextureBlockName(nullptr, 0, 0));
}

// Language 1 selects the _ENG image and language 3 keeps the plain one. In both cases the variant
// record gets no texture and no name of its own, so callers ask for LOGO whatever the language is.
TEST_F(TextureBlockTest, CurrentLanguageRecordSuppliesThePlainNamesImage) {
  for (int language : {1, 3}) {
    gLanguage = language;
    TextureBlockDesc desc;
    desc.textures2D = {Image("LOGO", 4, Dds2D(4)), Image("LOGO_ENG", 8, Dds2D(8))};
    Block b(desc);
    ASSERT_NE(nullptr, b.Create());
    KW::CTextureBase* logo = Lookup("LOGO");
    ASSERT_EQ(&b.block.objects2D[0], logo) << language;
    EXPECT_EQ(language == 1 ? 8u : 4u, b.Width2D(0)) << language;
    EXPECT_EQ(4u, logo->GetWidth()) << "sizes come from the record's own entry";
    EXPECT_EQ(nullptr, b.block.textures2D[1]) << "a variant gets no texture";
    EXPECT_EQ(nullptr, GetSharedTexDic()->Find("LOGO_ENG"));
    EXPECT_EQ(nullptr, b.block.FindTextureByName("LOGO_ENG"));
    EXPECT_EQ(&b.block.objects2D[0], b.block.FindTextureByName("LOGO"));
  }
  EXPECT_EQ(nullptr, GetSharedTexDic()->Find("LOGO")) << "released blocks leave no name behind";
}

// Since side is 4 x (i + 1), the width tells which record's image was used: 4 for record 0, 8 for
// record 1, 12 for record 2. In the last case 8 therefore means N_ENG won over NB_ENG.
TEST_F(TextureBlockTest, VariantSelectionRules) {
  struct Case {
    const char* what;
    std::vector<const char*> names;
    uint32_t plainIndex;
    uint32_t expectWidth;  // width of the image the plain record shows
  };
  // Record i has side 4 x (i + 1).
  const Case cases[] = {
      {"2D variant stored before its plain name is not used", {"N_ENG", "N"}, 1, 8},
      {"lower-case suffix serves as the variant of an upper-case name", {"N", "N_eng"}, 0, 8},
      {"prefix match with characters between name and suffix", {"N", "NX_ENG"}, 0, 8},
      {"a plain name with lower case never gets a variant", {"n", "N_ENG"}, 0, 4},
      {"the first matching variant wins", {"N", "N_ENG", "NB_ENG"}, 0, 8},
  };
  for (const Case& c : cases) {
    TextureBlockDesc desc;
    for (size_t i = 0; i < c.names.size(); ++i)
      desc.textures2D.push_back(Image(c.names[i], 4 * uint32_t(i + 1), Dds2D(4 * uint32_t(i + 1))));
    // Declared inside the loop so that the names are released before the next case registers N
    // again.
    Block b(desc);
    ASSERT_NE(nullptr, b.Create()) << c.what;
    EXPECT_EQ(c.expectWidth, b.Width2D(c.plainIndex)) << c.what;
    EXPECT_EQ(&b.block.objects2D[c.plainIndex], Lookup(c.names[c.plainIndex])) << c.what;
  }
  // The lower-case suffix is not a variant: registered under its own name.
  TextureBlockDesc desc;
  desc.textures2D = {Image("N", 4, Dds2D(4)), Image("N_eng", 8, Dds2D(8))};
  Block b(desc);
  ASSERT_NE(nullptr, b.Create());
  EXPECT_EQ(&b.block.objects2D[1], Lookup("N_eng"));
  EXPECT_EQ(8u, b.Width2D(1));
}

// Cubes differ from 2D textures in order: a variant stored ahead of its plain name still counts.
// The 8-wide image ends up in record 1, while the texture object reports 1 x 1 and not the
// record's 4 x 4.
TEST_F(TextureBlockTest, CubeVariantBeforeItsPlainNameIsUsed) {
  TextureBlockDesc desc;
  desc.cubes = {Image("SKY_ENG", 8, DdsCube(8)), Image("SKY", 4, DdsCube(4))};
  Block b(desc);
  ASSERT_NE(nullptr, b.Create());
  ASSERT_NE(nullptr, b.block.texturesCube[1]);
  EXPECT_EQ(8u, b.block.texturesCube[1]->desc.Width);
  EXPECT_EQ(nullptr, b.block.texturesCube[0]);
  KW::CTextureBase* sky = Lookup("SKY");
  ASSERT_EQ(&b.block.objectsCube[1], sky);
  EXPECT_EQ(1u, sky->GetWidth());
  EXPECT_EQ(1u, sky->GetHeight());
}

// One bad image costs its own record the texture, not the whole block: Create succeeds, and the
// five bad records keep their objects and names with a null texture.
TEST_F(TextureBlockTest, BlankRefusedAndMisplacedImages) {
  TextureBlockDesc desc;
  TextureBlockImage blank = Image("BLANK", 16, {});
  blank.height = 8;
  blank.mipLevels = 3;
  Bytes refused = Dds2D(4);
  // Starts as a valid 4 x 4 DDS file and is padded with zeros; the length is the one thing that
  // changes.
  refused.resize(5760, 0);
  TextureBlockImage deep = Image("DEEP", 16, {});
  // A 16 x 16 texture has five levels: 16, 8, 4, 2 and 1.
  deep.mipLevels = 0x0E0E0E0E;  // more levels than 16 x 16 has
  TextureBlockImage wide = Image("WIDE", 16, {});
  // 65536 texels is above the 16384 that Direct3D 11 allows for a 2D texture side.
  wide.width = 0x10000;
  desc.textures2D = {
      blank, Image("REFUSED", 4, refused), Image("NOTDDS", 4, Bytes(64, 0x41)), Image("FAR", 4, Dds2D(4)), deep, wide};
  Block b(desc);
  // Point FAR's image past the end of the data file.
  b.files.header.resize(b.files.header.size());
  // Record 3 starts at 24 + 3 x 28 = 108 and its image offset lies 20 bytes in, at 128. The value
  // is stored big-endian because Create has not swapped the header yet.
  base::StoreU32BE(b.files.header.data() + 24 + 3 * 28 + 20, uint32_t(b.files.data.size() - 2));
  ASSERT_NE(nullptr, b.Create());
  IDirect3DTexture9Wrapper* t = b.block.textures2D[0];
  ASSERT_NE(nullptr, t);
  EXPECT_EQ(16u, t->desc.Width);
  EXPECT_EQ(8u, t->desc.Height);
  EXPECT_EQ(3u, t->desc.MipLevels);
  EXPECT_EQ(D3DFMT_A8R8G8B8, t->format);
  for (uint32_t i = 1; i < 6; ++i) {
    EXPECT_EQ(nullptr, b.block.textures2D[i]) << i;
    EXPECT_EQ(&b.block.objects2D[i], Lookup(b.block.GetName(i))) << "name still registered: " << i;
  }
}

// Frames count on from the object's own record: record 2 with frame 1 binds record 3. Frame 3
// would be record 5 of four, so the call must leave the earlier binding alone.
TEST_F(TextureBlockTest, BindFramePastTheEndLeavesTheStage) {
  TextureBlockDesc desc;
  for (const char* n : {"F0", "F1", "F2", "F3"}) desc.textures2D.push_back(Image(n, 4, Dds2D(4)));
  Block b(desc);
  ASSERT_NE(nullptr, b.Create());
  IDirect3DDevice9Wrapper* d = GfxGetDevice();
  b.block.objects2D[2].BindFrame(1, 1);
  IDirect3DBaseTexture9* bound = nullptr;
  d->GetTexture(1, &bound);
  EXPECT_EQ(static_cast<IDirect3DBaseTexture9*>(b.block.textures2D[3]), bound);
  // GetTexture adds a reference, which has to be given back.
  if (bound) bound->Release();
  b.block.objects2D[2].BindFrame(1, 3);
  bound = nullptr;
  d->GetTexture(1, &bound);
  EXPECT_EQ(static_cast<IDirect3DBaseTexture9*>(b.block.textures2D[3]), bound);
  if (bound) bound->Release();
  // Unbinds the texture while the block still exists, because b is released at the end of the
  // test.
  d->SetTexture(1, nullptr);
}

// The Ref form takes the address of a cursor and moves it past the space it used, so several
// blocks can share one buffer. Blocks of 1, 2 and 3 records take 32, 64 and 96 bytes, 192 in all.
TEST_F(TextureBlockTest, RefPlacesBlocksOneAfterAnother) {
  std::vector<Block*> blocks;
  for (int n : {1, 2, 3}) {
    TextureBlockDesc desc;
    for (int i = 0; i < n; ++i)
      desc.textures2D.push_back(Image(("R" + std::to_string(n) + "_" + std::to_string(i)).c_str(), 4, {}));
    blocks.push_back(new Block(desc));
  }
  std::vector<uint8_t> buffer(1024 + 16);
  // Rounds up to a multiple of 16, for which the buffer has 16 spare bytes; the expected offsets
  // count from this aligned address.
  void* cursor = reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(buffer.data()) + 15) & ~uintptr_t(15));
  void* start = cursor;
  std::vector<uintptr_t> starts;
  for (Block* b : blocks) {
    starts.push_back(reinterpret_cast<uintptr_t>(cursor));
    ASSERT_NE(nullptr, CreateTexturesFromBlockRef(&b->block, b->files.header.data(), b->files.header.size(),
                                                  b->files.data.data(), b->files.data.size(), &cursor));
  }
  uintptr_t base = reinterpret_cast<uintptr_t>(start);
  EXPECT_EQ(base, starts[0]);
  EXPECT_EQ(base + 32, starts[1]);       // 1 x 32
  EXPECT_EQ(base + 32 + 64, starts[2]);  // 2 x 32
  EXPECT_EQ(base + 32 + 64 + 96, reinterpret_cast<uintptr_t>(cursor));
  for (Block* b : blocks) {
    // Create was not called on these blocks, so end is null and the destructor would not release
    // them.
    ReleaseTexturesFromBlock(&b->block);
    delete b;
  }
}

// Damage to a count or a name refuses the whole block, unlike a bad image: no texture, no work
// size and no registered name, not even for the intact record.
TEST_F(TextureBlockTest, DamagedHeadersAreRefusedWhole) {
  TextureBlockDesc desc;
  desc.textures2D = {Image("GOOD", 4, Dds2D(4)), Image("OTHER", 4, Dds2D(4))};
  struct Case {
    const char* what;
    void (*damage)(Bytes* header);
  };
  const Case cases[] = {
      {"2D count past the header", [](Bytes* h) { base::StoreU32BE(h->data() + 12, 3); }},
      {"huge counts",
       [](Bytes* h) {
         base::StoreU32BE(h->data() + 12, 0xFFFFFFFF);
         base::StoreU32BE(h->data() + 20, 0xFFFFFFFF);
       }},
      {"name offset before the header", [](Bytes* h) { base::StoreU32BE(h->data() + 24 + 16, 0xFFFFFF00u); }},
      {"name offset past the end", [](Bytes* h) { base::StoreU32BE(h->data() + 24 + 16, 0x10000); }},
      {"name without terminator", [](Bytes* h) { h->resize(h->size() - 4); }},
      {"header shorter than its fields", [](Bytes* h) { h->resize(20); }},
  };
  for (const Case& c : cases) {
    Block b(desc);
    // The damage is done before Create, while the header is still big-endian, which is why the
    // cases store big-endian values.
    c.damage(&b.files.header);
    if (b.files.header.size() == 20) {
      EXPECT_EQ(0u, GetTextureBlockWorkSize(b.files.header.data(), 20)) << c.what;
    }
    Bytes before = b.files.header;
    EXPECT_EQ(nullptr, b.Create()) << c.what;
    // Asks again after the failed create, so a header that was refused once must not pass on a
    // second look.
    EXPECT_EQ(0u, GetTextureBlockWorkSize(b.files.header.data(), b.files.header.size())) << c.what;
    EXPECT_EQ(nullptr, GetSharedTexDic()->Find("GOOD")) << c.what;
    // The text of the case decides whether this check runs: it applies to the two labels
    // containing "count". Renaming a case can switch it on or off.
    if (std::string(c.what).find("count") != std::string::npos)
      EXPECT_EQ(before, b.files.header) << c.what << ": a refused swap changes nothing";
  }
}

}  // namespace

namespace {

// Bit 0 of the flags selects a depth target even though the requested format is a colour one. For
// that case the bind flags are checked and the expected format is not compared.
TEST_F(TextureBlockTest, CaptureTexturesAreColorOrDepthTargets) {
  struct Case {
    uint32_t flags;
    D3DFORMAT format;
    DXGI_FORMAT expected;
  } cases[] = {{0, D3DFMT_A8R8G8B8, static_cast<DXGI_FORMAT>(87)}, {1, D3DFMT_A8R8G8B8, DXGI_FORMAT_UNKNOWN}};
  for (const Case& c : cases) {
    KW::CCaptureTexture capture;
    ASSERT_TRUE(capture.Create(c.flags, 64, 32, c.format)) << c.flags;
    IDirect3DTexture9Wrapper* t = capture.GetTexture();
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->texture, nullptr);
    D3D11_TEXTURE2D_DESC d{};
    t->texture->GetDesc(&d);
    EXPECT_EQ(d.Width, 64u);
    EXPECT_EQ(d.Height, 32u);
    EXPECT_EQ(d.MipLevels, 1u);
    if (c.flags & 1)
      EXPECT_NE(d.BindFlags & D3D11_BIND_DEPTH_STENCIL, 0u);
    else
      EXPECT_EQ(d.Format, c.expected);
    EXPECT_EQ(capture.GetWidth(), 64u);
    capture.Release();
    EXPECT_EQ(capture.GetTexture(), nullptr);
    capture.Release();  // a second release does nothing
  }
}

// Bit 1 clears the colour target; bits 2 and 4 share one depth-stencil clear, so 6 gives a single
// clear and 7 gives one of each kind. The copy is made whatever the flags are.
TEST_F(TextureBlockTest, CaptureCopiesTheCurrentTargetAndClearsAsAsked) {
  namespace d11 = platform::d3d11;
  KW::CCaptureTexture capture;
  ASSERT_TRUE(capture.Create(0, 64, 32, D3DFMT_A8R8G8B8));
  struct Case {
    uint32_t flags;
    uint64_t colorClears, depthClears;
  } cases[] = {{0, 0, 0}, {1, 1, 0}, {2, 0, 1}, {4, 0, 1}, {6, 0, 1}, {7, 1, 1}};
  for (const Case& c : cases) {
    // Counters restart for each case so that clears and copies from the previous capture are not
    // counted.
    d11::ResetCounters();
    capture.Capture(c.flags);
    EXPECT_EQ(d11::CallCount(d11::Call::kClearRenderTargetView), c.colorClears) << c.flags;
    EXPECT_EQ(d11::CallCount(d11::Call::kClearDepthStencilView), c.depthClears) << c.flags;
    // The copy may be done by a region copy, a whole copy, a draw or a resolve, so the test adds
    // them up and does not tie itself to one.
    const uint64_t copies = d11::CallCount(d11::Call::kCopySubresourceRegion) +
                            d11::CallCount(d11::Call::kCopyResource) + d11::CallCount(d11::Call::kDraw) +
                            d11::CallCount(d11::Call::kResolveSubresource);
    EXPECT_GT(copies, 0u) << c.flags;
  }
  capture.Release();
}

}  // namespace
