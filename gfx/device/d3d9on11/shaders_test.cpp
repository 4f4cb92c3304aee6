/*
 * Exercises constant packing, shader objects and input layouts by making draws on a test device
 * and inspecting the recorded draw state and Direct3D 11 call counts. The fixture binds a
 * declaration before each test, so a test usually needs only a vertex shader before it calls Draw.
 * Uploads and layout creation show up at the draw, not at the setters, which is why most checks
 * follow one.
 */
#include "gfx/device/d3d9on11/test_device.h"

using namespace gfx::device::d3d9on11;

namespace {

class ShaderTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    SetValidStates();
    decl_ = MakeDeclaration();
    dev_->SetVertexDeclaration(decl_);
  }
  // Issues one triangle and returns the record it just added, with the constants and layout seen
  // by that draw.
  const d11::DrawRecord& Draw() {
    dev_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);
    return Draws().back();
  }
  // Four consecutive values make a register recognizable: Reg(40) is {40, 41, 42, 43}.
  static std::vector<float> Reg(float base) { return {base, base + 1, base + 2, base + 3}; }
  // The index is the place in the packed buffer, not the register number the shader listed.
  std::vector<float> RegisterAt(const std::vector<uint8_t>& bytes, size_t index) {
    std::vector<float> v(4);
    std::memcpy(v.data(), bytes.data() + index * 16, 16);
    return v;
  }
  IDirect3DVertexDeclaration9* decl_ = nullptr;
};

TEST_F(ShaderTest, FloatRegistersArePackedInListOrder) {
  const int32_t floatList[] = {3, 5, 4, 0};
  const int32_t boolList[] = {2, 7, 1};
  IDirect3DVertexShader9Wrapper* vs = MakeVertexShader();
  // Capacities count the leading count entry, hence 2 + 1. The float capacity of 161 is only an
  // upper limit; the count of 3 decides how many entries are read.
  vs->SetConstantRegisterLists(boolList, 2 + 1, floatList, 161);
  dev_->SetVertexShader(vs);
  std::vector<float> r0 = Reg(0), r4 = Reg(40), r5 = Reg(50);
  dev_->SetVertexShaderConstantF(0, r0.data(), 1);
  // Eight floats cover registers 4 and 5 in one call, so the write has to advance by 16 bytes per
  // register.
  std::vector<float> r45 = Reg(40);
  r45.insert(r45.end(), r5.begin(), r5.end());
  EXPECT_EQ(S_OK, dev_->SetVertexShaderConstantF(4, r45.data(), 2));
  // Only registers 1 and 7 are non-zero, so a wrong index would show up as 0.
  const BOOL bools[8] = {0, 11, 0, 0, 0, 0, 0, 77};
  dev_->SetVertexShaderConstantB(0, bools, 8);
  const d11::DrawRecord& d = Draw();
  const std::vector<uint8_t>& b0 = d.vsConstants[0].bytes;
  // The buffer has room for the whole file, 256 * 16 bytes, although only three registers are
  // packed.
  ASSERT_EQ(4096u, b0.size());
  EXPECT_EQ(r5, RegisterAt(b0, 0));
  EXPECT_EQ(r4, RegisterAt(b0, 1));
  EXPECT_EQ(r0, RegisterAt(b0, 2));
  const std::vector<uint8_t>& b1 = d.vsConstants[1].bytes;
  int32_t packed[2];
  std::memcpy(packed, b1.data(), 8);
  // The list {2, 7, 1} puts register 7 first; bools are packed 4 bytes apart, not 16.
  EXPECT_EQ(77, packed[0]);
  EXPECT_EQ(11, packed[1]);
  EXPECT_EQ(96u, dev_->constantBuffers[kConstVertexFloat].highWater) << "registers 4-5 end at byte 96";
}

TEST_F(ShaderTest, UploadsHappenOnlyWhenRegistersChanged) {
  const int32_t list[] = {1, 0};
  IDirect3DVertexShader9Wrapper* a = MakeVertexShader();
  IDirect3DVertexShader9Wrapper* b = MakeVertexShader();
  // Both shaders share one list, so the data packed for the first has the right order for the
  // second as well.
  a->SetConstantRegisterLists(nullptr, 0, list, 161);
  b->SetConstantRegisterLists(nullptr, 0, list, 161);
  std::vector<float> r = Reg(1);
  dev_->SetVertexShader(a);
  dev_->SetVertexShaderConstantF(0, r.data(), 1);
  Draw();
  // The first draw had to upload, so counting starts after it.
  d11::ResetCounters();
  dev_->SetVertexShader(b);
  Draw();
  EXPECT_EQ(0u, d11::CallCount(d11::Call::kMap)) << "no register changed, even though the shader did";
  EXPECT_EQ(0u, d11::CallCount(d11::Call::kVSSetConstantBuffers));
}

TEST_F(ShaderTest, RecordsWaitForAShaderWithAList) {
  const int32_t list[] = {1, 2};
  IDirect3DVertexShader9Wrapper* none = MakeVertexShader();
  none->SetConstantRegisterLists(nullptr, 0, nullptr, 0);
  IDirect3DVertexShader9Wrapper* with = MakeVertexShader();
  with->SetConstantRegisterLists(nullptr, 0, list, 161);
  std::vector<float> r = Reg(2);
  // Written before any vertex shader is set; the values wait in the shadow.
  dev_->SetVertexShaderConstantF(2, r.data(), 1);
  dev_->SetVertexShader(none);
  Draw();
  EXPECT_TRUE(dev_->constantBuffers[kConstVertexFloat].dirty) << "capacity 0 leaves the record dirty";
  dev_->SetVertexShader(with);
  // Register 2 is the only one listed, so it lands in place 0. No new write was needed, because
  // the earlier draw left the record dirty.
  EXPECT_EQ(r, RegisterAt(Draw().vsConstants[0].bytes, 0));
  // Pixel constants wait for a pixel shader.
  dev_->SetPixelShaderConstantF(0, r.data(), 1);
  Draw();
  EXPECT_TRUE(dev_->constantBuffers[kConstPixelFloat].dirty);
  IDirect3DPixelShader9Wrapper* ps = MakePixelShader();
  const int32_t psList[] = {1, 0};
  // The pixel path is separate: its record is filled from the pixel shader's own list and bound to
  // the pixel stage.
  ps->SetConstantRegisterLists(nullptr, 0, psList, 145);
  dev_->SetPixelShader(ps);
  EXPECT_EQ(r, RegisterAt(Draw().psConstants[0].bytes, 0));
  EXPECT_FALSE(dev_->constantBuffers[kConstPixelFloat].dirty);
}

TEST_F(ShaderTest, RegisterWritesOutsideTheFileAreRefused) {
  std::vector<float> r(8, 1.0f);
  // Register 255 is the last one, so two registers from there do not fit and nothing is written.
  EXPECT_EQ(D3DERR_INVALIDCALL, dev_->SetVertexShaderConstantF(255, r.data(), 2));
  EXPECT_EQ(S_OK, dev_->SetVertexShaderConstantF(255, r.data(), 1));
  BOOL b[2] = {1, 1};
  // The bool file ends at register 1023, so the same limit is tested with its larger size.
  EXPECT_EQ(D3DERR_INVALIDCALL, dev_->SetPixelShaderConstantB(1023, b, 2));
  // A list naming registers outside the file packs zeros in their place.
  const int32_t list[] = {2, 999, 255};
  IDirect3DVertexShader9Wrapper* vs = MakeVertexShader();
  vs->SetConstantRegisterLists(nullptr, 0, list, 161);
  dev_->SetVertexShader(vs);
  const std::vector<uint8_t>& b0 = Draw().vsConstants[0].bytes;
  // 999 is outside the 256 registers and gives zeros, yet 255 still goes to place 1 with the ones
  // from the accepted write above.
  EXPECT_EQ(std::vector<float>(4, 0.0f), RegisterAt(b0, 0));
  EXPECT_EQ(std::vector<float>(4, 1.0f), RegisterAt(b0, 1));
}

TEST_F(ShaderTest, OneInputLayoutPerDeclarationAndShader) {
  IDirect3DVertexShader9Wrapper* a = MakeVertexShader();
  IDirect3DVertexShader9Wrapper* b = MakeVertexShader();
  dev_->SetVertexShader(a);
  const d11::DrawRecord& first = Draw();
  ID3D11InputLayout* layoutA = first.layout;
  ASSERT_NE(nullptr, layoutA);
  const auto* elements = d11::InputLayoutElements(layoutA);
  ASSERT_EQ(1u, elements->size());
  // The fixture's declaration has a single three-float position, so one element is expected.
  EXPECT_EQ("POSITION", (*elements)[0].semantic);
  EXPECT_EQ(DXGI_FORMAT_R32G32B32_FLOAT, (*elements)[0].format);
  dev_->SetVertexShader(b);
  ID3D11InputLayout* layoutB = Draw().layout;
  EXPECT_NE(layoutA, layoutB);
  dev_->SetVertexShader(a);
  EXPECT_EQ(layoutA, Draw().layout);
  // Three draws in the order a, b, a need two creations; the third finds the cached layout.
  EXPECT_EQ(2u, d11::CallCount(d11::Call::kCreateInputLayout));
}

// A released shader takes its layouts with it: a shader made afterwards
// (perhaps at the same address) gets a layout of its own.
TEST_F(ShaderTest, ReleasedShaderDropsItsLayouts) {
  auto* decl = static_cast<IDirect3DVertexDeclaration9Wrapper*>(decl_);
  std::vector<uint8_t> code = VertexBlob({{"POSITION", 0}});
  IDirect3DVertexShader9Wrapper* a = nullptr;  // released here, not by the fixture
  ASSERT_EQ(S_OK, dev_->CreateVertexShaderFromBytecode(code.data(), UINT(code.size()), &a));
  dev_->SetVertexShader(a);
  ASSERT_NE(nullptr, Draw().layout);
  EXPECT_EQ(1u, decl->layouts.size());
  // The device stores the shader as a plain pointer, so it is unbound before its last reference
  // goes.
  dev_->SetVertexShader(nullptr);
  a->Release();
  // The shader's destructor reaches this declaration through the device's list and erases the
  // entry.
  EXPECT_TRUE(decl->layouts.empty());
  IDirect3DVertexShader9Wrapper* b = MakeVertexShader({{"POSITION", 0}});
  dev_->SetVertexShader(b);
  EXPECT_NE(nullptr, Draw().layout);
  // If the old entry had survived and the new shader had received the same address, the count
  // would have stayed at 1.
  EXPECT_EQ(2u, d11::CallCount(d11::Call::kCreateInputLayout));
}

TEST_F(ShaderTest, FailedLayoutIsRememberedAsNone) {
  allowErrors_ = true;  // the stand-in reports the mismatch
  // The shader reads NORMAL, which the fixture's declaration with only POSITION cannot supply, so
  // creating the layout fails.
  IDirect3DVertexShader9Wrapper* vs = MakeVertexShader({{"NORMAL", 0}});
  dev_->SetVertexShader(vs);
  EXPECT_EQ(nullptr, Draw().layout);
  Draw();
  // The second draw finds the cached null and does not call CreateInputLayout again.
  EXPECT_EQ(1u, d11::CallCount(d11::Call::kCreateInputLayout)) << "not retried";
}

TEST_F(ShaderTest, DeclarationTranslatesUsagesAndTypes) {
  const D3DVERTEXELEMENT9 elements[] = {
      {0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
      {0, 12, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
      {1, 0, D3DDECLTYPE_SHORT2N, 0, D3DDECLUSAGE_TEXCOORD, 3},
      {1, 4, D3DDECLTYPE_UBYTE4, 0, D3DDECLUSAGE_BLENDINDICES, 0},
      {0xFF, 0, D3DDECLTYPE_UNUSED, 0, 0, 0},
  };
  IDirect3DVertexDeclaration9* decl = nullptr;
  ASSERT_EQ(S_OK, dev_->CreateVertexDeclaration(elements, &decl));
  Own(decl);
  // The end marker is not counted.
  EXPECT_EQ(4u, static_cast<IDirect3DVertexDeclaration9Wrapper*>(decl)->elementCount);
  dev_->SetVertexDeclaration(decl);
  dev_->SetVertexShader(MakeVertexShader({{"POSITION", 0}, {"COLOR", 0}, {"TEXCOORD", 3}, {"BLENDINDICES", 0}}));
  const auto* el = d11::InputLayoutElements(Draw().layout);
  ASSERT_NE(nullptr, el);
  ASSERT_EQ(4u, el->size());
  EXPECT_EQ(DXGI_FORMAT_B8G8R8A8_UNORM, (*el)[1].format);
  EXPECT_EQ("TEXCOORD", (*el)[2].semantic);
  // The elements differ in usage index, stream and offset, so a mix-up of these fields in the
  // translation would be seen.
  EXPECT_EQ(3u, (*el)[2].index);
  EXPECT_EQ(1u, (*el)[2].slot);
  EXPECT_EQ(DXGI_FORMAT_R16G16_SNORM, (*el)[2].format);
  EXPECT_EQ(DXGI_FORMAT_R8G8B8A8_UINT, (*el)[3].format);
  // Offsets are per stream: the SHORT2N before it takes bytes 0 to 3 of stream 1.
  EXPECT_EQ(4u, (*el)[3].offset);
}

TEST_F(ShaderTest, GeometryShaderIsUnboundOnce) {
  IDirect3DVertexShader9Wrapper* withGs = MakeVertexShader();
  std::vector<uint8_t> gsCode = d11::BuildShaderBlob(d11::ShaderStage::kGeometry, {});
  GeometryShader* gs = withGs->AttachGeometryShader(gsCode.data(), UINT(gsCode.size()));
  ASSERT_NE(nullptr, gs->shader);
  IDirect3DVertexShader9Wrapper* plain1 = MakeVertexShader();
  IDirect3DVertexShader9Wrapper* plain2 = MakeVertexShader();
  dev_->SetVertexShader(withGs);
  // The geometry shader is bound by SetVertexShader itself, so no draw is needed here.
  EXPECT_EQ(1u, d11::CallCount(d11::Call::kGSSetShader));
  EXPECT_EQ(1u, dev_->geometryShaderBound);
  dev_->SetVertexShader(plain1);
  // The first plain shader causes the one unbinding call; the next one and null add none, since
  // the flag is already 0.
  EXPECT_EQ(2u, d11::CallCount(d11::Call::kGSSetShader));
  dev_->SetVertexShader(plain2);
  dev_->SetVertexShader(nullptr);
  EXPECT_EQ(2u, d11::CallCount(d11::Call::kGSSetShader));
}

TEST_F(ShaderTest, ShaderCreationFailuresReturnTheResult) {
  allowErrors_ = true;
  // A marker address that is never dereferenced; finding it unchanged below proves that a failed
  // creation does not write the output pointer.
  IDirect3DVertexShader9Wrapper* vs = reinterpret_cast<IDirect3DVertexShader9Wrapper*>(uintptr_t(9));
  d11::FailCall(d11::Call::kCreateVertexShader, E_OUTOFMEMORY);
  std::vector<uint8_t> code = VertexBlob();
  EXPECT_EQ(E_OUTOFMEMORY, dev_->CreateVertexShaderFromBytecode(code.data(), UINT(code.size()), &vs));
  EXPECT_EQ(reinterpret_cast<IDirect3DVertexShader9Wrapper*>(uintptr_t(9)), vs);
  IDirect3DPixelShader9Wrapper* ps = nullptr;
  EXPECT_EQ(E_INVALIDARG, dev_->CreatePixelShaderFromBytecode(code.data(), UINT(code.size()), &ps))
      << "vertex bytecode is refused for a pixel shader";
  // Zeroed elements have Stream 0, so none of them ends the list. The scan gives up after the
  // 65th, still inside the 70 entries.
  const D3DVERTEXELEMENT9 noEnd[70] = {};
  IDirect3DVertexDeclaration9* decl = nullptr;
  EXPECT_EQ(D3DERR_INVALIDCALL, dev_->CreateVertexDeclaration(noEnd, &decl)) << "no end marker within 64";
}

}  // namespace
