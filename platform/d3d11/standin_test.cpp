#include <gtest/gtest.h>

#include <cstring>

#include "platform/d3d11/d3d11.h"
#include "platform/d3d11/shader_blob.h"
#include "platform/d3d11/standin.h"
#include "tools/dxbc_writer.h"

using namespace platform::d3d11;

namespace {

// A non-null handle that belongs to no window. The swap chain test needs a value that passes the
// null check and can be recognised when the sink gets it back.
HWND FakeWindow() { return reinterpret_cast<HWND>(uintptr_t(0x1234)); }

class StandIn : public ::testing::Test {
 protected:
  void SetUp() override {
    // Counters, chosen failures, errors and settings outlive a test, so they are cleared before
    // the device is made: a failure left over for kCreateDevice would hit the call below, and the
    // device reads its limits from the configuration.
    ResetAll();
    // Read before the device exists, so the device and context themselves must also be gone for
    // TearDown's comparison to hold. ResetAll does not zero this count, hence a baseline and not
    // 0.
    baseline_ = LiveObjects();
    D3D_FEATURE_LEVEL fl = D3D_FEATURE_LEVEL_11_0, got{};
    ASSERT_EQ(S_OK, D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, &fl, 1, D3D11_SDK_VERSION, &dev_,
                                      &got, &ctx_));
    EXPECT_EQ(D3D_FEATURE_LEVEL_11_0, got);
  }
  void TearDown() override {
    ctx_->Release();
    // Release returns the references left. Anything but 0 means that an object of the test still
    // holds the device.
    EXPECT_EQ(0u, dev_->Release());
    EXPECT_EQ(baseline_, LiveObjects()) << "objects leaked";
    // The message is evaluated only when the expectation fails, which is when the list has an
    // entry, so front() is not called on an empty vector. The check comes after the releases and
    // so covers errors reported during them.
    if (!expectErrors_) EXPECT_TRUE(ValidationErrors().empty()) << ValidationErrors().front();
  }

  // The caller owns the returned reference. When given, init must point to at least size bytes. A
  // failed creation is reported without ending the test, and the result is then whatever the call
  // left in b.
  ID3D11Buffer* MakeBuffer(UINT size, D3D11_USAGE usage, UINT bind, UINT cpu, const void* init = nullptr) {
    D3D11_BUFFER_DESC d{size, usage, bind, cpu, 0, 0};
    D3D11_SUBRESOURCE_DATA data{init, 0, 0};
    ID3D11Buffer* b = nullptr;
    // Without init the data pointer itself is null, which means no initial contents. Passing a
    // structure whose pSysMem is null would be a different request.
    EXPECT_EQ(S_OK, dev_->CreateBuffer(&d, init ? &data : nullptr, &b));
    return b;
  }
  // Makes a texture with one level, one array slice, quality 0 and no initial contents. The caller
  // owns the reference.
  ID3D11Texture2D* MakeTex(UINT w, UINT h, DXGI_FORMAT f, UINT bind, D3D11_USAGE usage = D3D11_USAGE_DEFAULT,
                           UINT cpu = 0, UINT samples = 1) {
    D3D11_TEXTURE2D_DESC d{w, h, 1, 1, f, {samples, 0}, usage, bind, cpu, 0};
    ID3D11Texture2D* t = nullptr;
    EXPECT_EQ(S_OK, dev_->CreateTexture2D(&d, nullptr, &t));
    return t;
  }

  ID3D11Device* dev_ = nullptr;
  ID3D11DeviceContext* ctx_ = nullptr;
  int64_t baseline_ = 0;
  // Turns off only the final check for an empty error list; the leak checks still apply. Each test
  // gets a new fixture object, so the value starts as false again.
  bool expectErrors_ = false;
};

// After its release d still holds the old address. The null check at the end thus also shows that
// a refused creation clears the out pointer.
TEST_F(StandIn, DeviceCreationHonoursFlagsAndFailures) {
  ID3D11Device* d = nullptr;
  D3D_FEATURE_LEVEL fl = D3D_FEATURE_LEVEL_11_0;
  ASSERT_EQ(S_OK, D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, D3D11_CREATE_DEVICE_DEBUG, &fl, 1,
                                    D3D11_SDK_VERSION, &d, nullptr, nullptr));
  EXPECT_EQ(UINT(D3D11_CREATE_DEVICE_DEBUG), d->GetCreationFlags());
  EXPECT_EQ(D3D_FEATURE_LEVEL_11_0, d->GetFeatureLevel());
  d->Release();
  // The 5 stands where D3D11_SDK_VERSION belongs. All other arguments are those of the call that
  // succeeded, so the version alone causes the refusal.
  EXPECT_EQ(E_INVALIDARG,
            D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, &fl, 1, 5, &d, nullptr, nullptr));
  // 11_1 is the only level offered, so there is no lower one to fall back on and creation has to
  // fail.
  D3D_FEATURE_LEVEL only111 = D3D_FEATURE_LEVEL_11_1;
  EXPECT_EQ(E_INVALIDARG, D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, &only111, 1,
                                            D3D11_SDK_VERSION, &d, nullptr, nullptr));
  // With skip left at 0 the very next creation fails, although its arguments are valid. The entry
  // is then used up.
  FailCall(Call::kCreateDevice, DXGI_ERROR_UNSUPPORTED);
  EXPECT_EQ(DXGI_ERROR_UNSUPPORTED, D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, &fl, 1,
                                                      D3D11_SDK_VERSION, &d, nullptr, nullptr));
  EXPECT_EQ(nullptr, d);
}

TEST_F(StandIn, BufferDescriptionsAreValidated) {
  expectErrors_ = true;
  // Each row after the first breaks one rule: size 0; a constant buffer of 24 bytes, not a
  // multiple of 16; constant and vertex binding together (32 bytes, so the size is not the cause);
  // dynamic without CPU write; default with CPU access; staging with a bind flag; immutable
  // without initial data, as the loop passes none.
  struct Case {
    D3D11_BUFFER_DESC desc;
    HRESULT want;
  } cases[] = {
      {{64, D3D11_USAGE_DEFAULT, D3D11_BIND_VERTEX_BUFFER, 0, 0, 0}, S_OK},
      {{0, D3D11_USAGE_DEFAULT, D3D11_BIND_VERTEX_BUFFER, 0, 0, 0}, E_INVALIDARG},
      {{24, D3D11_USAGE_DYNAMIC, D3D11_BIND_CONSTANT_BUFFER, D3D11_CPU_ACCESS_WRITE, 0, 0}, E_INVALIDARG},
      {{32, D3D11_USAGE_DYNAMIC, D3D11_BIND_CONSTANT_BUFFER | D3D11_BIND_VERTEX_BUFFER, D3D11_CPU_ACCESS_WRITE, 0, 0},
       E_INVALIDARG},
      {{64, D3D11_USAGE_DYNAMIC, D3D11_BIND_VERTEX_BUFFER, 0, 0, 0}, E_INVALIDARG},
      {{64, D3D11_USAGE_DEFAULT, D3D11_BIND_VERTEX_BUFFER, D3D11_CPU_ACCESS_WRITE, 0, 0}, E_INVALIDARG},
      {{64, D3D11_USAGE_STAGING, D3D11_BIND_VERTEX_BUFFER, D3D11_CPU_ACCESS_READ, 0, 0}, E_INVALIDARG},
      {{64, D3D11_USAGE_IMMUTABLE, D3D11_BIND_VERTEX_BUFFER, 0, 0, 0}, E_INVALIDARG},
  };
  for (const Case& c : cases) {
    ID3D11Buffer* b = nullptr;
    EXPECT_EQ(c.want, dev_->CreateBuffer(&c.desc, nullptr, &b)) << c.desc.ByteWidth << " " << c.desc.Usage;
    // Only the accepted row yields a buffer. It must go here or TearDown reports a leak.
    if (b) b->Release();
  }
  // The fixture's device already exists, so 4096 bytes still pass the new limit of 1024. A device
  // made after this line would use it; the next SetUp restores the default.
  GetConfig().maxResourceBytes = 1024;
  ID3D11Buffer* tooBig = nullptr;
  D3D11_BUFFER_DESC big{4096, D3D11_USAGE_DEFAULT, D3D11_BIND_VERTEX_BUFFER, 0, 0, 0};
  EXPECT_EQ(S_OK, dev_->CreateBuffer(&big, nullptr, &tooBig)) << "limit is read when the device is made";
  tooBig->Release();
}

TEST_F(StandIn, TextureDescriptionsAreValidated) {
  expectErrors_ = true;
  // Fixes what no case varies: array size 1, quality 0 and no misc flags.
  auto tex = [](UINT w, UINT h, UINT mips, DXGI_FORMAT f, UINT samples, D3D11_USAGE u, UINT bind, UINT cpu) {
    return D3D11_TEXTURE2D_DESC{w, h, mips, 1, f, {samples, 0}, u, bind, cpu, 0};
  };
  // Rows are built so that the named fault decides the result. The last one is 16384 x 16384 x 16
  // bytes = 4 GiB against the default limit of 512 MiB: both sides are still within the 16384
  // allowed, so the answer is E_OUTOFMEMORY and not E_INVALIDARG. The two sampled depth rows show
  // that the typed format is refused where the typeless one is accepted.
  struct Case {
    D3D11_TEXTURE2D_DESC desc;
    HRESULT want;
    const char* what;
  } cases[] = {
      {tex(64, 64, 0, DXGI_FORMAT_BC1_UNORM, 1, D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE, 0), S_OK, "BC1 chain"},
      {tex(6, 8, 1, DXGI_FORMAT_BC1_UNORM, 1, D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE, 0), E_INVALIDARG,
       "BC1 width not a multiple of 4"},
      {tex(64, 64, 8, DXGI_FORMAT_R8G8B8A8_UNORM, 1, D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE, 0), E_INVALIDARG,
       "more levels than 64x64 has"},
      {tex(64, 64, 1, DXGI_FORMAT_UNKNOWN, 1, D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE, 0), E_INVALIDARG,
       "unknown format"},
      {tex(64, 64, 1, DXGI_FORMAT_BC3_UNORM, 1, D3D11_USAGE_DEFAULT, D3D11_BIND_RENDER_TARGET, 0), E_INVALIDARG,
       "render target of a block format"},
      {tex(64, 64, 1, DXGI_FORMAT_R8G8B8A8_UNORM, 1, D3D11_USAGE_DEFAULT, D3D11_BIND_DEPTH_STENCIL, 0), E_INVALIDARG,
       "depth bind of a color format"},
      {tex(64, 64, 1, DXGI_FORMAT_D24_UNORM_S8_UINT, 1, D3D11_USAGE_DEFAULT,
           D3D11_BIND_DEPTH_STENCIL | D3D11_BIND_SHADER_RESOURCE, 0),
       E_INVALIDARG, "sampled depth format"},
      {tex(64, 64, 1, DXGI_FORMAT_R24G8_TYPELESS, 4, D3D11_USAGE_DEFAULT,
           D3D11_BIND_DEPTH_STENCIL | D3D11_BIND_SHADER_RESOURCE, 0),
       S_OK, "multisampled typeless depth"},
      {tex(64, 64, 2, DXGI_FORMAT_R8G8B8A8_UNORM, 4, D3D11_USAGE_DEFAULT, D3D11_BIND_RENDER_TARGET, 0), E_INVALIDARG,
       "multisampled with mips"},
      {tex(64, 64, 1, DXGI_FORMAT_R8G8B8A8_UNORM, 3, D3D11_USAGE_DEFAULT, D3D11_BIND_RENDER_TARGET, 0), E_INVALIDARG,
       "three samples"},
      {tex(64, 64, 1, DXGI_FORMAT_B8G8R8A8_UNORM, 1, D3D11_USAGE_DYNAMIC, D3D11_BIND_SHADER_RESOURCE, 0), E_INVALIDARG,
       "dynamic without CPU write"},
      {tex(64, 64, 1, DXGI_FORMAT_B8G8R8A8_UNORM, 1, D3D11_USAGE_STAGING, D3D11_BIND_SHADER_RESOURCE,
           D3D11_CPU_ACCESS_READ),
       E_INVALIDARG, "staging with bind flags"},
      {tex(16385, 4, 1, DXGI_FORMAT_B8G8R8A8_UNORM, 1, D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE, 0),
       E_INVALIDARG, "over 16384 wide"},
      {tex(16384, 16384, 1, DXGI_FORMAT_R32G32B32A32_FLOAT, 1, D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE, 0),
       E_OUTOFMEMORY, "4 GiB does not fit the adapter"},
  };
  for (const Case& c : cases) {
    ID3D11Texture2D* t = nullptr;
    EXPECT_EQ(c.want, dev_->CreateTexture2D(&c.desc, nullptr, &t)) << c.what;
    if (t) {
      D3D11_TEXTURE2D_DESC got;
      t->GetDesc(&got);
      // The only such row is 64 x 64, whose chain is 64, 32, 16, 8, 4, 2, 1: seven levels. That is
      // also why the row asking for 8 is refused.
      if (c.desc.MipLevels == 0) EXPECT_EQ(7u, got.MipLevels) << "a level count of 0 means the full chain";
      t->Release();
    }
  }
}

TEST_F(StandIn, MapsFollowUsageRules) {
  expectErrors_ = true;
  ID3D11Buffer* vb = MakeBuffer(64, D3D11_USAGE_DYNAMIC, D3D11_BIND_VERTEX_BUFFER, D3D11_CPU_ACCESS_WRITE);
  ID3D11Buffer* cb = MakeBuffer(64, D3D11_USAGE_DYNAMIC, D3D11_BIND_CONSTANT_BUFFER, D3D11_CPU_ACCESS_WRITE);
  ID3D11Buffer* def = MakeBuffer(64, D3D11_USAGE_DEFAULT, D3D11_BIND_VERTEX_BUFFER, 0);
  D3D11_MAPPED_SUBRESOURCE m{};
  ASSERT_EQ(S_OK, ctx_->Map(vb, 0, D3D11_MAP_WRITE_DISCARD, 0, &m));
  // A discarding map hands out memory filled with 0xCD, so code that counts on the old contents
  // after a discard shows up at once.
  EXPECT_EQ(0xCD, static_cast<uint8_t*>(m.pData)[10]) << "discarded contents are not the old ones";
  std::memset(m.pData, 7, 64);
  // The buffer is still mapped from the discard above, so a second map is refused whatever its
  // type. Only after the Unmap does the same request succeed.
  EXPECT_EQ(E_INVALIDARG, ctx_->Map(vb, 0, D3D11_MAP_WRITE_NO_OVERWRITE, 0, &m)) << "already mapped";
  ctx_->Unmap(vb, 0);
  ASSERT_EQ(S_OK, ctx_->Map(vb, 0, D3D11_MAP_WRITE_NO_OVERWRITE, 0, &m));
  EXPECT_EQ(7, static_cast<uint8_t*>(m.pData)[10]) << "no-overwrite keeps the contents";
  ctx_->Unmap(vb, 0);
  // Three refusals with three causes: no-overwrite on a constant buffer, any map of a
  // default-usage buffer, and reading a buffer created with CPU write access only. None of them
  // leaves a mapping behind, so no Unmap follows.
  EXPECT_EQ(E_INVALIDARG, ctx_->Map(cb, 0, D3D11_MAP_WRITE_NO_OVERWRITE, 0, &m));
  EXPECT_EQ(E_INVALIDARG, ctx_->Map(def, 0, D3D11_MAP_WRITE_DISCARD, 0, &m));
  EXPECT_EQ(E_INVALIDARG, ctx_->Map(vb, 0, D3D11_MAP_READ, 0, &m));
  // Empties the list so that the count of 1 below comes from the stray Unmap alone.
  ClearValidationErrors();
  ctx_->Unmap(vb, 0);
  EXPECT_EQ(1u, ValidationErrors().size()) << "unmap of an unmapped resource is reported";
  // The maps made earlier do not use up the skip, as counting starts here. The first map of cb
  // lowers it from 1 to 0 and succeeds, and the next one fails. That one needs no Unmap.
  FailCall(Call::kMap, E_OUTOFMEMORY, 1);
  EXPECT_EQ(S_OK, ctx_->Map(cb, 0, D3D11_MAP_WRITE_DISCARD, 0, &m));
  ctx_->Unmap(cb, 0);
  EXPECT_EQ(E_OUTOFMEMORY, ctx_->Map(cb, 0, D3D11_MAP_WRITE_DISCARD, 0, &m)) << "the second map fails as chosen";
  vb->Release();
  cb->Release();
  def->Release();
}

TEST_F(StandIn, TextureBytesRoundTripThroughUpdateCopyAndStaging) {
  // 5 x 3 texels of 4 bytes: the stand-in's pitch is padded to 32 bytes.
  ID3D11Texture2D* tex = MakeTex(5, 3, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_SHADER_RESOURCE);
  ID3D11Texture2D* staging = MakeTex(5, 3, DXGI_FORMAT_R8G8B8A8_UNORM, 0, D3D11_USAGE_STAGING, D3D11_CPU_ACCESS_READ);
  // Source rows are 24 bytes apart though five texels fill only 20, so the pitch has to be
  // honoured: a copy that packed the rows would shift rows 1 and 2. The values y * 40 + i differ
  // between rows, which makes such a shift visible.
  uint8_t src[3][24];
  for (int y = 0; y < 3; ++y)
    for (int i = 0; i < 24; ++i) src[y][i] = uint8_t(y * 40 + i);
  ctx_->UpdateSubresource(tex, 0, nullptr, src, 24, 72);
  ctx_->CopyResource(staging, tex);
  D3D11_MAPPED_SUBRESOURCE m{};
  ASSERT_EQ(S_OK, ctx_->Map(staging, 0, D3D11_MAP_READ, 0, &m));
  EXPECT_EQ(32u, m.RowPitch);
  // Compares 20 bytes per row, the texels only. The remaining bytes up to the pitch are padding on
  // both sides and carry no promise.
  for (int y = 0; y < 3; ++y) EXPECT_EQ(0, std::memcmp(static_cast<uint8_t*>(m.pData) + y * m.RowPitch, src[y], 20));
  ctx_->Unmap(staging, 0);
  // A box update touches only its texels.
  uint8_t one[4] = {1, 2, 3, 4};
  // Left, top, front, then right, bottom, back, with the end values exclusive: this is the single
  // texel x = 4, y = 2. The source pointer starts at the box's own first texel, so four bytes are
  // enough.
  D3D11_BOX box{4, 2, 0, 5, 3, 1};
  ctx_->UpdateSubresource(tex, 0, &box, one, 4, 4);
  std::vector<uint8_t> bytes;
  UINT pitch = 0;
  ASSERT_TRUE(ReadSubresource(tex, 0, 0, &bytes, &pitch, nullptr));
  // Texel 4 of row 2 starts at 2 * 32 + 16 = byte 80. The next check looks at its left neighbour,
  // four bytes earlier, which must still hold 2 * 40 + 12 = 92.
  EXPECT_EQ(0, std::memcmp(&bytes[2 * pitch + 16], one, 4));
  EXPECT_EQ(src[2][12], bytes[2 * pitch + 12]);
  tex->Release();
  staging->Release();
}

TEST_F(StandIn, EqualStateDescriptionsShareOneObject) {
  expectErrors_ = true;
  D3D11_BLEND_DESC b{};
  b.RenderTarget[0] = {TRUE,
                       D3D11_BLEND_SRC_ALPHA,
                       D3D11_BLEND_INV_SRC_ALPHA,
                       D3D11_BLEND_OP_ADD,
                       D3D11_BLEND_ONE,
                       D3D11_BLEND_ZERO,
                       D3D11_BLEND_OP_ADD,
                       0xF};
  ID3D11BlendState* a = nullptr;
  ID3D11BlendState* c = nullptr;
  ASSERT_EQ(S_OK, dev_->CreateBlendState(&b, &a));
  ASSERT_EQ(S_OK, dev_->CreateBlendState(&b, &c));
  // Equal descriptions give the same pointer. One object was built but two calls were counted,
  // since the call counter runs even when an existing object is handed out.
  EXPECT_EQ(a, c);
  EXPECT_EQ(1u, StateObjectsBuilt());
  EXPECT_EQ(2u, CallCount(Call::kCreateBlendState));
  // Each creation returned a reference of its own, so the shared object is released twice.
  a->Release();
  c->Release();
  // The blend enumerations start at 1, so a zeroed description is not a default one and must be
  // refused.
  D3D11_BLEND_DESC zero{};
  EXPECT_EQ(E_INVALIDARG, dev_->CreateBlendState(&zero, &a)) << "blend factor 0 is not a valid factor";
  D3D11_DEPTH_STENCIL_DESC ds{};
  EXPECT_EQ(E_INVALIDARG, dev_->CreateDepthStencilState(&ds, nullptr)) << "depth function 0";
  D3D11_SAMPLER_DESC s{};
  s.Filter = D3D11_FILTER_ANISOTROPIC;
  s.AddressU = s.AddressV = s.AddressW = D3D11_TEXTURE_ADDRESS_WRAP;
  // ComparisonFunc stays 0 here, which is no valid comparison. It matters only for filters that
  // compare, so creation has to succeed.
  s.MaxLOD = 1e30f;
  ID3D11SamplerState* ss = nullptr;
  EXPECT_EQ(S_OK, dev_->CreateSamplerState(&s, &ss)) << "comparison 0 is fine for a non-comparison filter";
  ss->Release();
  // No D3D11_FILTER enumerator has this value. The rest of the description is the one just
  // accepted, so the filter alone causes the refusal.
  s.Filter = static_cast<D3D11_FILTER>(0x12);
  EXPECT_EQ(E_INVALIDARG, dev_->CreateSamplerState(&s, &ss));
}

TEST_F(StandIn, InputLayoutsMatchTheShaderSignature) {
  expectErrors_ = true;
  // The shader reads exactly two inputs, POSITION0 and TEXCOORD1. Every layout below is checked
  // against this signature.
  std::vector<uint8_t> vs = BuildShaderBlob(ShaderStage::kVertex, {{"POSITION", 0}, {"TEXCOORD", 1}});
  // Three tolerated things in one layout: the lower-case name still matches TEXCOORD, the second
  // offset is left to be computed, and COLOR is supplied from slot 1 although the shader does not
  // read it.
  D3D11_INPUT_ELEMENT_DESC ok[] = {
      {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
      {"texcoord", 1, DXGI_FORMAT_R32G32_FLOAT, 0, D3D11_APPEND_ALIGNED_ELEMENT, D3D11_INPUT_PER_VERTEX_DATA, 0},
      {"COLOR", 0, DXGI_FORMAT_B8G8R8A8_UNORM, 1, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
  };
  ID3D11InputLayout* layout = nullptr;
  ASSERT_EQ(S_OK, dev_->CreateInputLayout(ok, 3, vs.data(), vs.size(), &layout));
  // The element before it in slot 0 is three 32-bit floats at offset 0, so the next one lands at
  // byte 12.
  EXPECT_EQ(12u, (*InputLayoutElements(layout))[1].offset) << "append-aligned offset";
  layout->Release();
  // Passing a count of 1 cuts the same array down to POSITION, so an input that the shader reads
  // has no element.
  EXPECT_EQ(E_INVALIDARG, dev_->CreateInputLayout(ok, 1, vs.data(), vs.size(), &layout)) << "TEXCOORD1 missing";
  // Both semantics are present here, so it is the block-compressed format of POSITION, which no
  // vertex fetch can read, that causes the refusal.
  D3D11_INPUT_ELEMENT_DESC badFormat[] = {
      {"POSITION", 0, DXGI_FORMAT_BC1_UNORM, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
      {"TEXCOORD", 1, DXGI_FORMAT_R32G32_FLOAT, 0, 8, D3D11_INPUT_PER_VERTEX_DATA, 0}};
  EXPECT_EQ(E_INVALIDARG, dev_->CreateInputLayout(badFormat, 2, vs.data(), vs.size(), &layout));
  std::vector<uint8_t> ps = BuildShaderBlob(ShaderStage::kPixel, {});
  EXPECT_EQ(E_INVALIDARG, dev_->CreateInputLayout(ok, 3, ps.data(), ps.size(), &layout)) << "not a vertex shader";
  ID3D11VertexShader* v = nullptr;
  EXPECT_EQ(E_INVALIDARG, dev_->CreateVertexShader(ps.data(), ps.size(), nullptr, &v)) << "pixel bytecode";
  // Drops the last four bytes of a blob that is otherwise accepted, so the container claims more
  // than the size passed in.
  std::vector<uint8_t> cut(vs.begin(), vs.end() - 4);
  EXPECT_EQ(E_INVALIDARG, dev_->CreateVertexShader(cut.data(), cut.size(), nullptr, &v)) << "truncated container";
}

TEST_F(StandIn, DrawRecordsSnapshotThePipeline) {
  // The shader has no inputs, so it can be drawn with neither an input layout nor vertex buffers.
  // expectErrors_ stays false, so a draw that reported misuse would fail the test in TearDown.
  std::vector<uint8_t> code = BuildShaderBlob(ShaderStage::kVertex, {});
  ID3D11VertexShader* vs = nullptr;
  ASSERT_EQ(S_OK, dev_->CreateVertexShader(code.data(), code.size(), nullptr, &vs));
  ID3D11Buffer* cb = MakeBuffer(16, D3D11_USAGE_DYNAMIC, D3D11_BIND_CONSTANT_BUFFER, D3D11_CPU_ACCESS_WRITE);
  D3D11_MAPPED_SUBRESOURCE m{};
  ASSERT_EQ(S_OK, ctx_->Map(cb, 0, D3D11_MAP_WRITE_DISCARD, 0, &m));
  std::memset(m.pData, 0x11, 16);
  ctx_->Unmap(cb, 0);
  ctx_->VSSetShader(vs, nullptr, 0);
  ctx_->VSSetConstantBuffers(0, 1, &cb);
  ctx_->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
  ctx_->Draw(3, 0);
  // The same buffer is refilled between the draws. The first record can only keep 0x11 if the draw
  // copied the constants; a record holding just the buffer pointer would show 0x22 in both.
  ASSERT_EQ(S_OK, ctx_->Map(cb, 0, D3D11_MAP_WRITE_DISCARD, 0, &m));
  std::memset(m.pData, 0x22, 16);
  ctx_->Unmap(cb, 0);
  ctx_->Draw(6, 3);
  const auto& draws = Draws(ctx_);
  ASSERT_EQ(2u, draws.size());
  // Compares the pointer for identity. The shader is released only after the checks.
  EXPECT_EQ(vs, draws[0].vs);
  EXPECT_EQ(3u, draws[0].count);
  EXPECT_EQ(0x11, draws[0].vsConstants[0].bytes[5]);
  EXPECT_EQ(0x22, draws[1].vsConstants[0].bytes[5]);
  EXPECT_EQ(3u, draws[1].start);
  vs->Release();
  cb->Release();
}

// A 16-bit indexed draw records the strip restarts (0xFFFF) within its own
// range of the bound buffer (from the bound offset), as they were when drawn.
TEST_F(StandIn, DrawRecordsCountTheStripRestartsOfTheirIndices) {
  std::vector<uint8_t> code = BuildShaderBlob(ShaderStage::kVertex, {});
  ID3D11VertexShader* vs = nullptr;
  ASSERT_EQ(S_OK, dev_->CreateVertexShader(code.data(), code.size(), nullptr, &vs));
  // Restarts sit at positions 0, 3, 6 and 9. The first lies before the bound offset and the last
  // at the very end, so a count that ignored the offset or the draw's range would come out
  // different.
  const uint16_t indices[10] = {0xFFFF, 0, 1, 0xFFFF, 1, 0, 0xFFFF, 2, 3, 0xFFFF};
  ID3D11Buffer* ib = MakeBuffer(sizeof indices, D3D11_USAGE_DEFAULT, D3D11_BIND_INDEX_BUFFER, 0, indices);
  ctx_->VSSetShader(vs, nullptr, 0);
  ctx_->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
  // The offset is in bytes: 2 bytes are one 16-bit index, so index 0 of the draws is position 1 of
  // the array.
  ctx_->IASetIndexBuffer(ib, DXGI_FORMAT_R16_UINT, 2);  // from index 1
  ctx_->DrawIndexed(6, 0, 0);                           // 0 1 R 1 0 R
  // The start index adds to the bound offset: 6 + 1 = position 7, so the draw covers positions 7
  // to 9 and ends with the buffer.
  ctx_->DrawIndexed(3, 6, 0);                           // 2 3 R
  ctx_->Draw(3, 0);
  // Bound again from byte 0 as 32-bit indices. The two indices drawn cover the first four 16-bit
  // entries, two of which are 0xFFFF, and still must count no restart.
  ctx_->IASetIndexBuffer(ib, DXGI_FORMAT_R32_UINT, 0);
  ctx_->DrawIndexed(2, 0, 0);
  const auto& draws = Draws(ctx_);
  ASSERT_EQ(4u, draws.size());
  EXPECT_EQ(2u, draws[0].restarts);
  EXPECT_EQ(1u, draws[1].restarts);
  EXPECT_EQ(0u, draws[2].restarts);  // not indexed
  EXPECT_EQ(0u, draws[3].restarts);  // 32-bit indices
  vs->Release();
  ib->Release();
}

TEST_F(StandIn, ClearsAndResolvesGiveRealPixels) {
  // Four samples per pixel. Each sample is read and written on its own below, and only the resolve
  // brings them together in the single-sample texture.
  ID3D11Texture2D* ms = MakeTex(4, 2, DXGI_FORMAT_B8G8R8A8_UNORM, D3D11_BIND_RENDER_TARGET, D3D11_USAGE_DEFAULT, 0, 4);
  ID3D11Texture2D* one = MakeTex(4, 2, DXGI_FORMAT_B8G8R8A8_UNORM, D3D11_BIND_SHADER_RESOURCE);
  ID3D11RenderTargetView* rtv = nullptr;
  ASSERT_EQ(S_OK, dev_->CreateRenderTargetView(ms, nullptr, &rtv));
  const FLOAT red[4] = {1, 0, 0, 1};
  ctx_->ClearRenderTargetView(rtv, red);
  // Sample 3 turns blue, so each pixel resolves to the mean of 3 red, 1 blue.
  std::vector<uint8_t> px;
  UINT pitch = 0;
  ASSERT_TRUE(ReadSubresource(ms, 0, 3, &px, &pitch, nullptr));
  EXPECT_EQ(0xFF, px[2]) << "red in BGRA";
  // Runs over all bytes of sample 3, four at a time. In BGRA byte 0 is blue and byte 2 red; alpha
  // stays at 255.
  for (size_t i = 0; i < px.size(); i += 4) px[i] = 0xFF, px[i + 2] = 0;
  // A depth pitch of 0 is enough because the texture has a single slice.
  ASSERT_TRUE(WriteSubresource(ms, 0, 3, px.data(), pitch, 0));
  ctx_->ResolveSubresource(one, 0, ms, 0, DXGI_FORMAT_B8G8R8A8_UNORM);
  ASSERT_TRUE(ReadSubresource(one, 0, 0, &px, &pitch, nullptr));
  // Blue is 255 / 4 = 63.75 and red 3 * 255 / 4 = 191.25, so the expected 64 and 191 also fix
  // rounding to the nearest value.
  EXPECT_EQ(64, px[0]) << "blue";
  EXPECT_EQ(191, px[2]) << "red";
  EXPECT_EQ(255, px[3]);
  rtv->Release();
  ms->Release();
  one->Release();
}

// A depth-stencil clear fills every texel of every row, and a clear of
// only depth or only stencil keeps the other's bytes.
TEST_F(StandIn, DepthStencilClearsWriteOnlyTheirBytes) {
  ID3D11Texture2D* tex = MakeTex(5, 3, DXGI_FORMAT_D24_UNORM_S8_UINT, D3D11_BIND_DEPTH_STENCIL);
  ID3D11DepthStencilView* dsv = nullptr;
  ASSERT_EQ(S_OK, dev_->CreateDepthStencilView(tex, nullptr, &dsv));
  struct Step {
    UINT flags;
    float depth;
    UINT8 stencil;
    uint32_t texel;  // depth in the low 24 bits, stencil on top
  };
  // The steps build on each other and must stay in this order. Steps two and three pass a value
  // for the part they do not clear (depth 0.0, then stencil 3), and the expected texel shows it
  // ignored: the second keeps depth FFFFFF, the third keeps stencil 09.
  const Step steps[] = {{D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL, 1.0f, 7, 0x07FFFFFFu},
                        {D3D11_CLEAR_STENCIL, 0.0f, 9, 0x09FFFFFFu},
                        {D3D11_CLEAR_DEPTH, 0.0f, 3, 0x09000000u}};
  for (const Step& st : steps) {
    ctx_->ClearDepthStencilView(dsv, st.flags, st.depth, st.stencil);
    std::vector<uint8_t> px;
    UINT pitch = 0;
    ASSERT_TRUE(ReadSubresource(tex, 0, 0, &px, &pitch, nullptr));
    for (UINT y = 0; y < 3; ++y)
      for (UINT x = 0; x < 5; ++x) {
        uint32_t v = 0;
        // Rows are found by the returned pitch, as five texels take only 20 bytes of a padded row.
        // memcpy reads the texel without assuming alignment.
        std::memcpy(&v, px.data() + size_t(y) * pitch + size_t(x) * 4, 4);
        ASSERT_EQ(v, st.texel) << st.flags << " at " << x << "," << y;
      }
  }
  dsv->Release();
  tex->Release();
}

// Clears wait as pending fills until the bytes are read or partly written;
// whatever reads them sees the bytes an immediate clear would have left.
TEST_F(StandIn, PendingClearsSettleBeforeAnyRead) {
  // Fetches one texel as a 32-bit value; the pitch has to be the one that came with the bytes.
  auto texel = [](const std::vector<uint8_t>& px, UINT pitch, UINT x, UINT y) {
    uint32_t v = 0;
    std::memcpy(&v, px.data() + size_t(y) * pitch + size_t(x) * 4, 4);
    return v;
  };
  std::vector<uint8_t> px, other;
  UINT pitch = 0, otherPitch = 0;
  // 8 x 4 texels fill their rows exactly; 5 x 3 are padded to 32 bytes.
  for (UINT w : {8u, 5u}) {
    // Width 8 goes with 4 rows and width 5 with 3, so both an unpadded and a padded layout take
    // the same path.
    const UINT h = w == 8 ? 4 : 3;
    ID3D11Texture2D* a = MakeTex(w, h, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_RENDER_TARGET);
    ID3D11Texture2D* b = MakeTex(w, h, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_RENDER_TARGET);
    ID3D11Texture2D* staging = MakeTex(w, h, DXGI_FORMAT_R8G8B8A8_UNORM, 0, D3D11_USAGE_STAGING, D3D11_CPU_ACCESS_READ);
    ID3D11RenderTargetView *rtvA = nullptr, *rtvB = nullptr;
    ASSERT_EQ(S_OK, dev_->CreateRenderTargetView(a, nullptr, &rtvA));
    ASSERT_EQ(S_OK, dev_->CreateRenderTargetView(b, nullptr, &rtvB));
    const FLOAT red[4] = {1, 0, 0, 1}, blue[4] = {0, 0, 1, 1};
    // The texels as little-endian words of an R, G, B, A byte order: red is the lowest byte, blue
    // the third, alpha the highest.
    const uint32_t kRed = 0xFF0000FFu, kBlue = 0xFFFF0000u;

    // A clear, a copy of the whole texture, a new clear of the source: the
    // copy keeps the first colour, padding included.
    ctx_->ClearRenderTargetView(rtvA, red);
    ctx_->CopyResource(b, a);
    // If the copy merely referred to the source's pending fill, this second clear would turn b
    // blue as well.
    ctx_->ClearRenderTargetView(rtvA, blue);
    ASSERT_TRUE(ReadSubresource(b, 0, 0, &px, &pitch, nullptr));
    // Looks at the last texel of the last row, which a fill or copy that stopped early would miss.
    EXPECT_EQ(kRed, texel(px, pitch, w - 1, h - 1)) << w;
    // Brings the source back to the colour the copy was made from. Comparing the whole vectors
    // then covers the padding too, which at width 5 is 12 of the 32 bytes in each row.
    ctx_->ClearRenderTargetView(rtvA, red);
    ASSERT_TRUE(ReadSubresource(a, 0, 0, &other, &otherPitch, nullptr));
    EXPECT_EQ(other, px) << w << ": the copy's bytes are the source's bytes";

    // A clear, then a partial copy into it: the box has the source's
    // texels, the rest the clear's.
    ctx_->ClearRenderTargetView(rtvA, blue);
    ctx_->ClearRenderTargetView(rtvB, red);
    // The box covers texels (1,1) and (2,1) of b. They land at (2,0) and (3,0) of a, which is the
    // range the loop below expects in red. Both textures have a pending clear at this point: the
    // source's must be visible to the copy, and the target's must not later cover the copied
    // texels.
    D3D11_BOX box{1, 1, 0, 3, 2, 1};
    ctx_->CopySubresourceRegion(a, 0, 2, 0, 0, b, 0, &box);
    // Reads the result through a staging copy and Map, the route an application has, and not
    // through ReadSubresource.
    ctx_->CopyResource(staging, a);
    D3D11_MAPPED_SUBRESOURCE m{};
    ASSERT_EQ(S_OK, ctx_->Map(staging, 0, D3D11_MAP_READ, 0, &m));
    // The mapped pointer ends with Unmap, so the bytes are copied out first.
    std::vector<uint8_t> mapped(static_cast<uint8_t*>(m.pData), static_cast<uint8_t*>(m.pData) + m.RowPitch * h);
    ctx_->Unmap(staging, 0);
    for (UINT y = 0; y < h; ++y)
      for (UINT x = 0; x < w; ++x)
        ASSERT_EQ(texel(mapped, m.RowPitch, x, y), (y == 0 && x >= 2 && x < 4) ? kRed : kBlue)
            << w << " at " << x << "," << y;
    rtvA->Release();
    rtvB->Release();
    a->Release();
    b->Release();
    staging->Release();
  }

  // Depth and stencil cleared apart while a full clear is pending.
  ID3D11Texture2D* depth = MakeTex(4, 2, DXGI_FORMAT_D24_UNORM_S8_UINT, D3D11_BIND_DEPTH_STENCIL);
  ID3D11DepthStencilView* dsv = nullptr;
  ASSERT_EQ(S_OK, dev_->CreateDepthStencilView(depth, nullptr, &dsv));
  // The same three clears as in DepthStencilClearsWriteOnlyTheirBytes, but with no read between
  // them, so the later two meet a clear that has not been written yet. Stencil 9 from the second
  // and depth 0 from the third must remain.
  ctx_->ClearDepthStencilView(dsv, D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL, 1.0f, 7);
  ctx_->ClearDepthStencilView(dsv, D3D11_CLEAR_STENCIL, 0.0f, 9);
  ctx_->ClearDepthStencilView(dsv, D3D11_CLEAR_DEPTH, 0.0f, 3);
  ASSERT_TRUE(ReadSubresource(depth, 0, 0, &px, &pitch, nullptr));
  EXPECT_EQ(0x09000000u, texel(px, pitch, 3, 1));
  dsv->Release();
  depth->Release();
}

TEST_F(StandIn, ShaderResourceBoundAsOutputIsForcedToNull) {
  expectErrors_ = true;
  ID3D11Texture2D* tex =
      MakeTex(8, 8, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE);
  ID3D11RenderTargetView* rtv = nullptr;
  ID3D11ShaderResourceView* srv = nullptr;
  ASSERT_EQ(S_OK, dev_->CreateRenderTargetView(tex, nullptr, &rtv));
  ASSERT_EQ(S_OK, dev_->CreateShaderResourceView(tex, nullptr, &srv));
  ctx_->PSSetShaderResources(0, 1, &srv);
  ctx_->OMSetRenderTargets(1, &rtv, nullptr);
  // Starts as a non-null dummy, so that null afterwards proves the call wrote the slot. A null
  // result carries no reference to release.
  ID3D11ShaderResourceView* got = reinterpret_cast<ID3D11ShaderResourceView*>(1);
  ctx_->PSGetShaderResources(0, 1, &got);
  EXPECT_EQ(nullptr, got) << "binding the target unbinds its shader view";
  // Now the other order: the texture is already bound as target when its shader view is set, and
  // the view must be refused in favour of null. This time misuse is expected in the error list.
  ctx_->PSSetShaderResources(0, 1, &srv);
  ctx_->PSGetShaderResources(0, 1, &got);
  EXPECT_EQ(nullptr, got);
  EXPECT_FALSE(ValidationErrors().empty());
  // Unbinds the render target before the test gives up its own references.
  ctx_->ClearState();
  srv->Release();
  rtv->Release();
  tex->Release();
}

// The geometry stage's bindings are checked like the other stages' and
// released by ClearState (the context's end): no object outlives the device.
TEST_F(StandIn, GeometryStageBindingsAreCheckedAndReleased) {
  expectErrors_ = true;
  ID3D11Buffer* cb = MakeBuffer(16, D3D11_USAGE_DEFAULT, D3D11_BIND_CONSTANT_BUFFER, 0);
  ID3D11Buffer* vb = MakeBuffer(16, D3D11_USAGE_DEFAULT, D3D11_BIND_VERTEX_BUFFER, 0);
  ID3D11Texture2D* tex = MakeTex(4, 4, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_SHADER_RESOURCE);
  ID3D11ShaderResourceView* srv = nullptr;
  ASSERT_EQ(S_OK, dev_->CreateShaderResourceView(tex, nullptr, &srv));
  D3D11_SAMPLER_DESC sd{D3D11_FILTER_MIN_MAG_MIP_POINT,
                        D3D11_TEXTURE_ADDRESS_CLAMP,
                        D3D11_TEXTURE_ADDRESS_CLAMP,
                        D3D11_TEXTURE_ADDRESS_CLAMP,
                        0,
                        1,
                        D3D11_COMPARISON_NEVER,
                        {0, 0, 0, 0},
                        0,
                        3.4e38f};
  ID3D11SamplerState* smp = nullptr;
  ASSERT_EQ(S_OK, dev_->CreateSamplerState(&sd, &smp));
  auto blob = tools::AssembleDxbc(tools::PointToQuadGeometryProgram());
  // The assembler returns a result that may hold an error, so it is checked before the blob is
  // used.
  ASSERT_TRUE(blob.ok());
  ID3D11GeometryShader* gs = nullptr;
  ASSERT_EQ(S_OK, dev_->CreateGeometryShader(blob->data(), blob->size(), nullptr, &gs));
  ctx_->GSSetShader(gs, nullptr, 0);
  // Four valid bindings first, with resource and sampler slots other than 0. The list must still
  // be empty after them, so the errors expected below can only come from the two bad calls.
  ctx_->GSSetConstantBuffers(0, 1, &cb);
  ctx_->GSSetShaderResources(3, 1, &srv);
  ctx_->GSSetSamplers(2, 1, &smp);
  EXPECT_TRUE(ValidationErrors().empty()) << ValidationErrors().front();
  ctx_->GSSetConstantBuffers(1, 1, &vb);
  // The slot count itself is the first slot past the last valid one. The buffer is a proper
  // constant buffer, so only the range is at fault.
  ctx_->GSSetConstantBuffers(D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT, 1, &cb);
  const std::vector<std::string> want = {"GSSetConstantBuffers: buffer is not a constant buffer",
                                         "GSSetConstantBuffers: slots out of range"};
  EXPECT_EQ(want, ValidationErrors());
  // The two refused calls are counted as well: one valid, one with the wrong buffer, one out of
  // range.
  EXPECT_EQ(3u, CallCount(Call::kGSSetConstantBuffers));
  EXPECT_EQ(1u, CallCount(Call::kGSSetShaderResources));
  EXPECT_EQ(1u, CallCount(Call::kGSSetSamplers));
  // The objects are released while still bound. TearDown then shows that the end of the context
  // drops the geometry stage's references, since a binding kept there would leave the live count
  // above the baseline.
  for (IUnknown* u : std::initializer_list<IUnknown*>{cb, vb, srv, tex, smp, gs}) u->Release();
}

TEST_F(StandIn, QueriesAnswerAfterEnd) {
  D3D11_QUERY_DESC d{D3D11_QUERY_EVENT, 0};
  ID3D11Query* q = nullptr;
  ASSERT_EQ(S_OK, dev_->CreateQuery(&d, &q));
  uint64_t block = 0;
  // Asking before End gives S_FALSE and no misuse report: expectErrors_ is false here, so a report
  // would fail the test.
  EXPECT_EQ(S_FALSE, ctx_->GetData(q, &block, 8, 0));
  ctx_->End(q);
  // The answer is there on the first try, even with a flag that forbids a flush.
  EXPECT_EQ(S_OK, ctx_->GetData(q, &block, 8, D3D11_ASYNC_GETDATA_DONOTFLUSH));
  // An event query yields a 32-bit BOOL while 8 bytes were offered, so only the low half is
  // compared.
  EXPECT_EQ(1u, block & 0xFFFFFFFF);
  q->Release();
}

// Keeps plain values and no pointer into the image, because the pixels are gone when OnPresent
// returns.
class RecordingSink : public PresentSink {
 public:
  void OnPresent(HWND window, UINT sync, const PresentedImage& image) override {
    ++calls;
    lastWindow = window;
    lastSync = sync;
    // Packs the first three bytes with byte 0 lowest. For the BGRA back buffer that puts blue in
    // the low bits and red on top, so green reads 0x00FF00.
    firstPixel = image.pixels[0] | (image.pixels[1] << 8) | (image.pixels[2] << 16);
    width = image.width;
  }
  int calls = 0;
  HWND lastWindow = nullptr;
  UINT lastSync = 0, firstPixel = 0, width = 0;
};

TEST_F(StandIn, DxgiModesSwapChainPresentAndResize) {
  expectErrors_ = true;
  IDXGIDevice* dxgiDevice = nullptr;
  // Walks from the device to its adapter and on to the factory. Each step returns a reference, and
  // all of them are released at the end because DXGI objects count as live objects too.
  ASSERT_EQ(S_OK, dev_->QueryInterface(IID_IDXGIDevice, reinterpret_cast<void**>(&dxgiDevice)));
  IDXGIAdapter* adapter = nullptr;
  ASSERT_EQ(S_OK, dxgiDevice->GetAdapter(&adapter));
  IDXGIFactory1* factory = nullptr;
  ASSERT_EQ(S_OK, adapter->GetParent(IID_IDXGIFactory1, reinterpret_cast<void**>(&factory)));
  IDXGIOutput* output = nullptr;
  // The adapter has a single output, so index 1 is already past the end.
  EXPECT_EQ(DXGI_ERROR_NOT_FOUND, adapter->EnumOutputs(1, &output));
  ASSERT_EQ(S_OK, adapter->EnumOutputs(0, &output));
  UINT n = 0;
  // With a null array the call only reports the number of modes, here the two of the default
  // configuration.
  ASSERT_EQ(S_OK, output->GetDisplayModeList(DXGI_FORMAT_B8G8R8A8_UNORM, 0, &n, nullptr));
  EXPECT_EQ(2u, n);
  DXGI_MODE_DESC modes[2];
  // Room for one of two modes has to give DXGI_ERROR_MORE_DATA; with room for both the same call
  // succeeds.
  n = 1;
  EXPECT_EQ(DXGI_ERROR_MORE_DATA, output->GetDisplayModeList(DXGI_FORMAT_B8G8R8A8_UNORM, 0, &n, modes));
  n = 2;
  EXPECT_EQ(S_OK, output->GetDisplayModeList(DXGI_FORMAT_B8G8R8A8_UNORM, 0, &n, modes));
  EXPECT_EQ(1920u, modes[1].Width);

  DXGI_SWAP_CHAIN_DESC sd{};
  sd.BufferDesc = {
      64, 32, {0, 0}, DXGI_FORMAT_B8G8R8A8_UNORM, DXGI_MODE_SCANLINE_ORDER_UNSPECIFIED, DXGI_MODE_SCALING_UNSPECIFIED};
  sd.SampleDesc = {1, 0};
  sd.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
  sd.BufferCount = 2;
  sd.Windowed = TRUE;
  IDXGISwapChain* sc = nullptr;
  // OutputWindow is still null from the zeroed description. Setting it is the only change before
  // the call that succeeds.
  EXPECT_EQ(DXGI_ERROR_INVALID_CALL, factory->CreateSwapChain(dev_, &sd, &sc)) << "no window";
  sd.OutputWindow = FakeWindow();
  ASSERT_EQ(S_OK, factory->CreateSwapChain(dev_, &sd, &sc));

  ID3D11Texture2D* back = nullptr;
  ASSERT_EQ(S_OK, sc->GetBuffer(0, IID_ID3D11Texture2D, reinterpret_cast<void**>(&back)));
  ID3D11RenderTargetView* rtv = nullptr;
  ASSERT_EQ(S_OK, dev_->CreateRenderTargetView(back, nullptr, &rtv));
  const FLOAT green[4] = {0, 1, 0, 1};
  ctx_->ClearRenderTargetView(rtv, green);
  RecordingSink sink;
  // The sink lives on the stack, so it has to be removed again before the test ends.
  SetPresentSink(&sink);
  EXPECT_EQ(S_OK, sc->Present(1, 0));
  SetPresentSink(nullptr);
  // Presents without a sink. The swap chain counts 2 presents while the sink saw only the first.
  EXPECT_EQ(S_OK, sc->Present(0, 0));
  EXPECT_EQ(2u, PresentCount(sc));
  EXPECT_EQ(1, sink.calls);
  EXPECT_EQ(FakeWindow(), sink.lastWindow);
  EXPECT_EQ(0x00FF00u, sink.firstPixel);
  EXPECT_EQ(64u, sink.width);

  // Neither the view nor the texture has been released yet. Once both are gone the identical call
  // succeeds, with DXGI_FORMAT_UNKNOWN keeping the current format.
  EXPECT_EQ(DXGI_ERROR_INVALID_CALL, sc->ResizeBuffers(2, 128, 64, DXGI_FORMAT_UNKNOWN, 0))
      << "the view and the texture still refer to the back buffer";
  rtv->Release();
  back->Release();
  EXPECT_EQ(S_OK, sc->ResizeBuffers(2, 128, 64, DXGI_FORMAT_UNKNOWN, 0));
  DXGI_SWAP_CHAIN_DESC now{};
  sc->GetDesc(&now);
  EXPECT_EQ(128u, now.BufferDesc.Width);
  EXPECT_EQ(S_OK, sc->SetFullscreenState(TRUE, nullptr));
  BOOL fs = FALSE;
  sc->GetFullscreenState(&fs, nullptr);
  EXPECT_TRUE(fs);
  // 800 x 600 is in neither of the two listed modes, and the call succeeds all the same and
  // records the size.
  DXGI_MODE_DESC target{
      800, 600, {0, 0}, DXGI_FORMAT_UNKNOWN, DXGI_MODE_SCANLINE_ORDER_UNSPECIFIED, DXGI_MODE_SCALING_UNSPECIFIED};
  EXPECT_EQ(S_OK, sc->ResizeTarget(&target));
  EXPECT_EQ(800u, LastResizeTarget(sc).Width);
  EXPECT_EQ(S_OK, factory->MakeWindowAssociation(FakeWindow(), DXGI_MWA_NO_PRINT_SCREEN));
  EXPECT_EQ(DXGI_MWA_NO_PRINT_SCREEN, WindowAssociationFlags(factory));

  sc->Release();
  output->Release();
  factory->Release();
  adapter->Release();
  dxgiDevice->Release();
}

TEST_F(StandIn, MultithreadProtectionCanBeSwitchedOn) {
  ID3D11Multithread* mt = nullptr;
  ASSERT_EQ(S_OK, ctx_->QueryInterface(IID_ID3D11Multithread, reinterpret_cast<void**>(&mt)));
  // The return value is the previous setting, so false here shows that protection is off by
  // default. The getter then gives the new one.
  EXPECT_FALSE(mt->SetMultithreadProtected(TRUE));
  EXPECT_TRUE(mt->GetMultithreadProtected());
  mt->Release();
}

TEST(ShaderBlob, RoundTripsAndRejectsBrokenContainers) {
  // Indices 0 and 3 are not consecutive, so a parser that numbered the inputs by position would be
  // caught.
  std::vector<uint8_t> blob = BuildShaderBlob(ShaderStage::kVertex, {{"POSITION", 0}, {"TEXCOORD", 3}}, "prog");
  ShaderInfo info;
  std::string why;
  ASSERT_TRUE(ParseShaderBlob(blob.data(), blob.size(), &info, &why)) << why;
  ASSERT_EQ(2u, info.inputs.size());
  EXPECT_EQ("TEXCOORD", info.inputs[1].semantic);
  EXPECT_EQ(3u, info.inputs[1].index);
  EXPECT_EQ("prog", info.referenceProgram);
  // Every truncation and a stretched size field fail cleanly.
  for (size_t n = 0; n < blob.size(); ++n) EXPECT_FALSE(ParseShaderBlob(blob.data(), n, &info, &why)) << n;
  std::vector<uint8_t> bad = blob;
  // This is the highest byte of a little-endian 32-bit offset, so the offset becomes at least
  // 0x7F000000 while the container keeps its size.
  bad[35] = 0x7F;  // first chunk offset far outside
  EXPECT_FALSE(ParseShaderBlob(bad.data(), bad.size(), &info, &why));
}

TEST(ShaderBlob, GeometryProgramsNameTheirInputPrimitive) {
  auto blob = tools::AssembleDxbc(tools::PointToQuadGeometryProgram());
  ASSERT_TRUE(blob.ok());
  ShaderInfo info;
  std::string why;
  ASSERT_TRUE(ParseShaderBlob(blob->data(), blob->size(), &info, &why)) << why;
  EXPECT_EQ(ShaderStage::kGeometry, info.stage);
  EXPECT_EQ(1u, info.inputPrimitive);
  // The walk stays inside the program: a length token claiming more words
  // than the chunk holds reads to the chunk's end, a shorter one or an
  // instruction of length 0 ends it before the declaration.
  struct Case {
    // Replaces the length token at word 1, which counts all words of the program including the
    // version and itself. With 3 only one word is left for instructions.
    uint32_t length;
    bool zeroFirstInstruction;
    // 0 means that the walk ended before it reached the declaration of the input primitive.
    uint32_t primitive;
  };
  for (const Case& k : {Case{0x7FFFFFFFu, false, 1}, Case{3, false, 0}, Case{0x7FFFFFFFu, true, 0}}) {
    // Assembled anew for each case, as the tokens are altered below.
    auto tokens = tools::AssembleDxbcTokens(tools::PointToQuadGeometryProgram().source);
    ASSERT_TRUE(tokens.ok());
    (*tokens)[1] = k.length;
    // Clears bits 24 to 30, the instruction's length, and leaves its opcode. A walk that advanced
    // by this length would never move on.
    if (k.zeroFirstInstruction) (*tokens)[2] &= 0x80FFFFFFu;
    tools::Bytes code;
    // Writes each token with its lowest byte first, as the container stores it, whatever the byte
    // order of the host.
    for (uint32_t t : *tokens)
      for (int i = 0; i < 4; ++i) code.push_back(uint8_t(t >> (8 * i)));
    // The container holds nothing but the program chunk. Parsing must succeed in all three cases;
    // only the primitive found differs.
    tools::Bytes c = tools::WriteDxbcContainer({{"SHDR", code}});
    ASSERT_TRUE(ParseShaderBlob(c.data(), c.size(), &info, &why)) << why;
    EXPECT_EQ(k.primitive, info.inputPrimitive) << k.length << " " << k.zeroFirstInstruction;
  }
}

}  // namespace
