/*
 * Drives the resource objects through the D3D9-style calls of a device and checks the outcome on
 * the D3D11 side. A typical test creates an object with dev_, writes through a lock, unlocks, then
 * reads the underlying resource back with ReadPacked and compares bytes. Other tests look at the
 * views bound on the context, at descriptions, or at results after d11::FailCall has made a D3D11
 * call fail. Created objects are handed to Own, so tests call Release only for the extra
 * references that getters give them. One test also swaps the layer's debug output, which is shared
 * state, and has to put it back.
 */
#include "gfx/device/d3d9on11/test_device.h"
#include <sys/resource.h>

#include "tools/dds_writer.h"

using namespace gfx::device::d3d9on11;

namespace {

// The cast is unchecked, so it holds only for textures made by this layer's device.
IDirect3DTexture9Wrapper* AsTexture(IDirect3DTexture9* t) { return static_cast<IDirect3DTexture9Wrapper*>(t); }

class ResourceTest : public DeviceTest {
 protected:
  // A failed creation is reported but doesn't stop the test: the ASSERT macros need a void
  // function, so EXPECT is used and the caller may get a null texture.
  IDirect3DTexture9Wrapper* Texture(UINT w, UINT h, UINT levels, DWORD usage, D3DFORMAT format) {
    IDirect3DTexture9* t = nullptr;
    EXPECT_EQ(S_OK, dev_->CreateTexture(w, h, levels, usage, format, D3DPOOL_DEFAULT, &t, nullptr));
    return Own(AsTexture(t));
  }
};

TEST_F(ResourceTest, WriteLocksUploadTheTopLevelAtUnlock) {
  // Level 0 has rows of 6 * 4 = 24 bytes. Level 2 is 1 x 1, so its own pitch would be 4, which
  // tells the two apart below.
  IDirect3DTexture9Wrapper* t = Texture(6, 4, 3, 0, D3DFMT_A8R8G8B8);
  EXPECT_EQ(3u, t->GetLevelCount());
  D3DLOCKED_RECT r{};
  ASSERT_EQ(S_OK, t->LockRect(2, &r, nullptr, 0));
  EXPECT_EQ(24, r.Pitch) << "the top level's pitch whatever the level";
  // Writes the values 0 to 95, one per byte of the top level, so that a shifted or swapped row
  // shows up in the comparison.
  for (int y = 0; y < 4; ++y)
    for (int i = 0; i < 24; ++i) static_cast<uint8_t*>(r.pBits)[y * 24 + i] = uint8_t(y * 24 + i);
  ASSERT_EQ(S_OK, t->UnlockRect(2));
  std::vector<uint8_t> level0 = ReadPacked(t->texture, 0, 24, 4);
  ASSERT_EQ(96u, level0.size());
  for (int i = 0; i < 96; ++i) EXPECT_EQ(uint8_t(i), level0[i]);
  // Level 1 is 3 x 2 texels, that is 2 rows of 12 bytes. Zeros there show that the unlock neither
  // wrote to it nor built mip levels.
  EXPECT_EQ(std::vector<uint8_t>(24, 0), ReadPacked(t->texture, 1, 12, 2)) << "level 1 untouched";
}

TEST_F(ResourceTest, AWriteAfterAReadLockReachesTheTexture) {
  IDirect3DTexture9Wrapper* t = Texture(4, 4, 1, 0, D3DFMT_L8);
  D3DLOCKED_RECT r{};
  ASSERT_EQ(S_OK, t->LockRect(0, &r, nullptr, 0));
  // Sizes and offsets go by r.Pitch, not by the width of 4, because a mapped texture may have
  // padded rows.
  std::memset(r.pBits, 0x11, size_t(r.Pitch) * 4);
  t->UnlockRect(0);
  ASSERT_EQ(S_OK, t->LockRect(0, &r, nullptr, D3DLOCK_READONLY));
  EXPECT_EQ(0x11, static_cast<uint8_t*>(r.pBits)[0]) << "a read lock sees the texture";
  // The refused lock must leave the first one open, as the unlock that follows belongs to that
  // first lock.
  EXPECT_EQ(D3DERR_INVALIDCALL, t->LockRect(0, &r, nullptr, 0)) << "one lock at a time";
  t->UnlockRect(0);
  ASSERT_EQ(S_OK, t->LockRect(0, &r, nullptr, 0));
  std::memset(r.pBits, 0x22, size_t(r.Pitch) * 4);
  t->UnlockRect(0);
  EXPECT_EQ(std::vector<uint8_t>(16, 0x22), ReadPacked(t->texture, 0, 4, 4));
  // Locks for reading a second time after the write. A copy kept from the first read lock and not
  // refreshed would still show 0x11 here.
  ASSERT_EQ(S_OK, t->LockRect(0, &r, nullptr, D3DLOCK_READONLY));
  // Row 3, column 3 is the last texel, so the whole texture has to be up to date, not just its
  // start.
  EXPECT_EQ(0x22, static_cast<uint8_t*>(r.pBits)[r.Pitch * 3 + 3]);
  t->UnlockRect(0);
  EXPECT_EQ(D3DERR_INVALIDCALL, t->UnlockRect(0)) << "unlock without a lock";
}

TEST_F(ResourceTest, DynamicTexturesMapWithDiscard) {
  IDirect3DTexture9Wrapper* t = Texture(8, 2, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8);
  EXPECT_EQ(D3D11_USAGE_DYNAMIC, t->desc.Usage);
  D3DLOCKED_RECT r{};
  ASSERT_EQ(S_OK, t->LockRect(0, &r, nullptr, D3DLOCK_DISCARD));
  // Discard gives no promise about the old contents, so both rows are written in full, padding
  // included. The check then covers only the 8 * 4 = 32 bytes of texels in each row.
  std::memset(r.pBits, 0x33, size_t(r.Pitch) * 2);
  ASSERT_EQ(S_OK, t->UnlockRect(0));
  EXPECT_EQ(std::vector<uint8_t>(64, 0x33), ReadPacked(t->texture, 0, 32, 2));
}

TEST_F(ResourceTest, BuffersLockWholeAndReadZerosWhenNew) {
  IDirect3DVertexBuffer9* vb = nullptr;
  ASSERT_EQ(S_OK, dev_->CreateVertexBuffer(64, D3DUSAGE_DYNAMIC, 0, D3DPOOL_DEFAULT, &vb, nullptr));
  Own(vb);
  auto* w = static_cast<IDirect3DVertexBuffer9Wrapper*>(vb);
  EXPECT_EQ(D3D11_USAGE_DEFAULT, w->desc.Usage) << "dynamic usage is ignored";
  void* p = nullptr;
  ASSERT_EQ(S_OK, vb->Lock(0, 64, &p, D3DLOCK_DISCARD));
  std::memset(p, 0x44, 64);
  vb->Unlock();
  EXPECT_EQ(std::vector<uint8_t>(64, 0x44), ReadPacked(w->buffer, 0, 64, 1));
  // A smaller lock still uploads the whole buffer from a block of its size.
  ASSERT_EQ(S_OK, vb->Lock(0, 16, &p, D3DLOCK_DISCARD));
  std::memset(p, 0x55, 16);
  vb->Unlock();
  std::vector<uint8_t> bytes = ReadPacked(w->buffer, 0, 64, 1);
  EXPECT_EQ(0x55, bytes[15]);
  // Byte 16 held 0x44 after the first lock. It's now zero, because the block starts zeroed and
  // replaces the whole buffer: a short lock doesn't keep the bytes outside its range.
  EXPECT_EQ(0x00, bytes[16]);
  // Flags 1: a staging copy, read and written back.
  ASSERT_EQ(S_OK, vb->Lock(0, 0, &p, 1));
  EXPECT_EQ(0x55, static_cast<uint8_t*>(p)[0]);
  // Offset 0 with size 0 stands for the whole buffer, so the last byte, 63, may be written.
  static_cast<uint8_t*>(p)[63] = 0x66;
  vb->Unlock();
  EXPECT_EQ(0x66, ReadPacked(w->buffer, 0, 64, 1)[63]);
  D3DVERTEXBUFFER_DESC d;
  // Fills the struct with ones first, so that a field GetDesc failed to write couldn't pass for
  // the expected zero.
  std::memset(&d, 0xFF, sizeof d);
  vb->GetDesc(&d);
  EXPECT_EQ(64u, d.Size);
  // The buffer was created with D3DUSAGE_DYNAMIC, yet the usage reported is zero.
  EXPECT_EQ(0u, d.Usage);

  IDirect3DIndexBuffer9* ib = nullptr;
  ASSERT_EQ(S_OK, dev_->CreateIndexBuffer(32, 0, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &ib, nullptr));
  Own(ib);
  EXPECT_EQ(std::vector<uint8_t>(32, 0), ReadPacked(static_cast<IDirect3DIndexBuffer9Wrapper*>(ib)->buffer, 0, 32, 1));
  const uint16_t init[4] = {1, 2, 3, 4};
  IDirect3DIndexBuffer9* ib2 = nullptr;
  ASSERT_EQ(S_OK, dev_->CreateIndexBufferWithData(8, 0, D3DFMT_INDEX16, D3DPOOL_DEFAULT, init, &ib2));
  Own(ib2);
  std::vector<uint8_t> ib2bytes = ReadPacked(static_cast<IDirect3DIndexBuffer9Wrapper*>(ib2)->buffer, 0, 8, 1);
  EXPECT_EQ(0, std::memcmp(ib2bytes.data(), init, 8));
  d11::FailCall(d11::Call::kCreateBuffer, E_OUTOFMEMORY);
  // A marker address that is never dereferenced. It shows that a failed creation leaves the
  // out-pointer alone instead of storing null or a half-made object.
  IDirect3DVertexBuffer9* failed = reinterpret_cast<IDirect3DVertexBuffer9*>(uintptr_t(8));
  EXPECT_EQ(E_OUTOFMEMORY, dev_->CreateVertexBuffer(64, 0, 0, D3DPOOL_DEFAULT, &failed, nullptr));
  EXPECT_EQ(reinterpret_cast<IDirect3DVertexBuffer9*>(uintptr_t(8)), failed);
}

TEST_F(ResourceTest, SurfacesOfTargetsDepthAndTextures) {
  IDirect3DSurface9* ds = nullptr;
  // Asks on purpose for a colour format and for quality 9 at 4 samples. With quality levels 0 to 3
  // on offer, 9 comes down to 3.
  ASSERT_EQ(S_OK, dev_->CreateDepthStencilSurface(32, 16, D3DFMT_L8, 4, 9, FALSE, &ds, nullptr));
  Own(ds);
  auto* dsw = static_cast<IDirect3DSurface9Wrapper*>(ds);
  EXPECT_EQ(DXGI_FORMAT_R24G8_TYPELESS, dsw->desc.Format) << "whatever the format asked";
  EXPECT_EQ(4u, dsw->desc.SampleDesc.Count);
  EXPECT_EQ(3u, dsw->desc.SampleDesc.Quality) << "quality clamped to levels - 1";
  ASSERT_NE(nullptr, dsw->depthStencilView);
  D3DSURFACE_DESC sd{};
  ds->GetDesc(&sd);
  // The surface reports the D3D9 format the caller asked for, although the D3D11 texture beneath
  // it has another one.
  EXPECT_EQ(D3DFMT_L8, sd.Format);
  EXPECT_EQ(D3DUSAGE_DEPTHSTENCIL, sd.Usage);
  EXPECT_EQ(D3DRTYPE_SURFACE, sd.Type);
  // A depth texture is sampled through an R24_UNORM_X8 view.
  IDirect3DTexture9Wrapper* depthTex = Texture(32, 16, 1, D3DUSAGE_DEPTHSTENCIL, D3DFMT_D24S8);
  ASSERT_NE(nullptr, depthTex->view);
  D3D11_SHADER_RESOURCE_VIEW_DESC vd{};
  depthTex->view->GetDesc(&vd);
  EXPECT_EQ(DXGI_FORMAT_R24_UNORM_X8_TYPELESS, vd.Format);
  IDirect3DSurface9* level = nullptr;
  ASSERT_EQ(S_OK, depthTex->GetSurfaceLevel(0, &level));
  Own(level);
  level->GetDesc(&sd);
  EXPECT_EQ(D3DFMT_D24S8, sd.Format);
  EXPECT_NE(nullptr, static_cast<IDirect3DSurface9Wrapper*>(level)->depthStencilView);
  // A render-target texture's levels get render-target views.
  IDirect3DTexture9Wrapper* rt = Texture(64, 32, 2, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8);
  IDirect3DSurface9* l1 = nullptr;
  ASSERT_EQ(S_OK, rt->GetSurfaceLevel(1, &l1));
  Own(l1);
  l1->GetDesc(&sd);
  // Level 1 of a 64 x 32 texture is 32 x 16. The description gives the size of the level, not that
  // of the texture.
  EXPECT_EQ(32u, sd.Width);
  EXPECT_EQ(16u, sd.Height);
  EXPECT_EQ(D3DUSAGE_RENDERTARGET, sd.Usage);
  IDirect3DSurface9* again = nullptr;
  rt->GetSurfaceLevel(1, &again);
  EXPECT_EQ(l1, again) << "one surface per level";
  // Each GetSurfaceLevel call hands out a reference, even for a surface that already exists. This
  // drops the second one; the first belongs to Own.
  again->Release();
  // The texture has two levels, so 2 is the first index out of range.
  EXPECT_EQ(D3DERR_INVALIDCALL, rt->GetSurfaceLevel(2, &again));
  // A render-target view that cannot be made destroys the surface.
  allowErrors_ = true;
  d11::FailCall(d11::Call::kCreateRenderTargetView, E_OUTOFMEMORY);
  IDirect3DSurface9* none = nullptr;
  EXPECT_EQ(E_OUTOFMEMORY, dev_->CreateRenderTarget(16, 16, D3DFMT_A8R8G8B8, 0, 0, FALSE, &none, nullptr));
  EXPECT_EQ(nullptr, none);
}

TEST_F(ResourceTest, TypesAndTextureBindings) {
  IDirect3DTexture9Wrapper* t = Texture(8, 8, 1, 0, D3DFMT_A8R8G8B8);
  IDirect3DVolumeTexture9* vol = nullptr;
  ASSERT_EQ(S_OK, dev_->CreateVolumeTexture(4, 4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &vol, nullptr));
  Own(vol);
  IDirect3DCubeTexture9Wrapper* cube = nullptr;
  // A null image of size 0 still yields a cube object, just without a texture, and that is enough
  // for the type check below.
  CreateCubeTextureFromDDS(dev_, nullptr, 0, 8, 1, 0, D3DFMT_DXT1, D3DPOOL_DEFAULT, &cube);
  Own(cube);
  IDirect3DVertexBuffer9* vb = nullptr;
  IDirect3DIndexBuffer9* ib = nullptr;
  dev_->CreateVertexBuffer(16, 0, 0, D3DPOOL_DEFAULT, &vb, nullptr);
  dev_->CreateIndexBuffer(16, 0, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &ib, nullptr);
  Own(vb);
  Own(ib);
  IDirect3DSurface9* s = nullptr;
  t->GetSurfaceLevel(0, &s);
  Own(s);
  EXPECT_EQ(D3DRTYPE_TEXTURE, t->GetType());
  EXPECT_EQ(D3DRTYPE_CUBETEXTURE, cube->GetType());
  EXPECT_EQ(D3DRTYPE_VOLUMETEXTURE, vol->GetType());
  EXPECT_EQ(D3DRTYPE_SURFACE, s->GetType());
  EXPECT_EQ(D3DRTYPE_VERTEXBUFFER, vb->GetType());
  EXPECT_EQ(D3DRTYPE_INDEXBUFFER, ib->GetType());

  // Stages from 257 (D3DVERTEXTEXTURESAMPLER0) address the vertex shader, so 258 lands in vertex
  // slot 1.
  dev_->SetTexture(258, t);
  ID3D11ShaderResourceView* got = nullptr;
  ctx()->VSGetShaderResources(1, 1, &got);
  EXPECT_EQ(t->view, got);
  // The D3D11 getters add a reference to each view they return, so it has to be released here.
  if (got) got->Release();
  // Clears the counts so that the binding just made isn't taken for one caused by stage 100, which
  // belongs to neither shader's range and must bind nothing.
  d11::ResetCounters();
  dev_->SetTexture(100, t);
  EXPECT_EQ(0u, d11::CallCount(d11::Call::kPSSetShaderResources) + d11::CallCount(d11::Call::kVSSetShaderResources));
  dev_->SetTexture(2, vol);
  ctx()->PSGetShaderResources(2, 1, &got);
  EXPECT_EQ(static_cast<IDirect3DVolumeTexture9Wrapper*>(vol)->view, got);
  if (got) got->Release();
  IDirect3DBaseTexture9* stage = nullptr;
  dev_->GetTexture(2, &stage);
  EXPECT_EQ(vol, stage);
  stage->Release();
  // One level of a texture through the extension.
  IDirect3DTexture9Wrapper* mips = Texture(16, 16, 3, 0, D3DFMT_A8R8G8B8);
  ASSERT_EQ(S_OK, dev_->SetTextureLevel(0, mips, 1));
  ctx()->PSGetShaderResources(0, 1, &got);
  ASSERT_NE(nullptr, got);
  D3D11_SHADER_RESOURCE_VIEW_DESC vd{};
  got->GetDesc(&vd);
  // The view begins at mip 1 and holds one level, so a shader sees level 1 as if it were the
  // entire texture.
  EXPECT_EQ(1u, vd.Texture2D.MostDetailedMip);
  EXPECT_EQ(1u, vd.Texture2D.MipLevels);
  got->Release();
  // Three levels are numbered 0 to 2, so 3 is refused.
  EXPECT_EQ(D3DERR_INVALIDCALL, dev_->SetTextureLevel(0, mips, 3));
}

TEST_F(ResourceTest, VolumeLocksFillThenUpload) {
  IDirect3DVolumeTexture9* vol = nullptr;
  ASSERT_EQ(S_OK, dev_->CreateVolumeTexture(4, 2, 2, 1, 0, D3DFMT_L8, D3DPOOL_DEFAULT, &vol, nullptr));
  Own(vol);
  D3DLOCKED_BOX box{};
  ASSERT_EQ(S_OK, vol->LockBox(0, &box, nullptr, 0));
  // One byte per texel gives rows of 4 bytes and slices of 4 * 2 = 8, so the box takes 16 bytes
  // and index 15 is its last texel.
  EXPECT_EQ(4, box.RowPitch);
  EXPECT_EQ(8, box.SlicePitch);
  // A write lock hands out a block filled with 0xAA, not the current texels. Whatever the caller
  // leaves unwritten is uploaded as 0xAA, as the read lock below confirms.
  EXPECT_EQ(0xAA, static_cast<uint8_t*>(box.pBits)[0]);
  static_cast<uint8_t*>(box.pBits)[15] = 0x77;
  vol->UnlockBox(0);
  ASSERT_EQ(S_OK, vol->LockBox(0, &box, nullptr, D3DLOCK_READONLY));
  // Slice 1, row 1, column 3 is the texel written at index 15 above. It's found through the
  // pitches of this lock, which may differ from the packed ones.
  EXPECT_EQ(0x77, static_cast<uint8_t*>(box.pBits)[box.SlicePitch + box.RowPitch + 3]);
  EXPECT_EQ(0xAA, static_cast<uint8_t*>(box.pBits)[0]);
  vol->UnlockBox(0);
}

TEST_F(ResourceTest, QueriesIssueAndAnswer) {
  IDirect3DQuery9* q = nullptr;
  ASSERT_EQ(S_OK, dev_->CreateQuery(static_cast<D3DQUERYTYPE>(5), &q));
  Own(q);
  EXPECT_EQ(static_cast<D3DQUERYTYPE>(5), q->GetType()) << "any other type is an event";
  EXPECT_EQ(0u, q->GetDataSize());
  DWORD v = 7;
  // Before the query is issued there is no answer to give, so GetData reports S_FALSE.
  EXPECT_EQ(S_FALSE, q->GetData(&v, 4, D3DGETDATA_FLUSH));
  EXPECT_EQ(S_OK, q->Issue(D3DISSUE_END));
  EXPECT_EQ(S_OK, q->GetData(&v, 4, 0));
  EXPECT_EQ(1u, v);
  IDirect3DQuery9* occ = nullptr;
  ASSERT_EQ(S_OK, dev_->CreateQuery(D3DQUERYTYPE_OCCLUSION, &occ));
  Own(occ);
  occ->Issue(D3DISSUE_BEGIN);
  occ->Issue(D3DISSUE_END);
  // Resets the value so that the zero expected next must come from GetData. Nothing was drawn
  // between begin and end, so no samples passed.
  v = 7;
  EXPECT_EQ(S_OK, occ->GetData(&v, 4, 0));
  EXPECT_EQ(0u, v);
}

TEST_F(ResourceTest, TextureFromDdsHandsOutTheObjectWhateverTheResult) {
  std::vector<uint8_t> file = tools::WriteDds(tools::DdsBgra32(4, 4, 1), std::vector<uint8_t>(64, 0x12));
  IDirect3DTexture9Wrapper* t = nullptr;
  ASSERT_EQ(S_OK, CreateTextureFromDDS(dev_, file.data(), file.size(), &t));
  Own(t);
  ASSERT_NE(nullptr, t->texture);
  ASSERT_NE(nullptr, t->view);
  EXPECT_EQ(0u, t->GetLevelCount()) << "the description stays zero";
  EXPECT_EQ(std::vector<uint8_t>(64, 0x12), ReadPacked(t->texture, 0, 16, 4));
  D3DLOCKED_RECT r{};
  // The lock works from desc, which the DDS path leaves zeroed, so the call is refused even though
  // the texture exists.
  EXPECT_EQ(D3DERR_INVALIDCALL, t->LockRect(0, &r, nullptr, 0)) << "no description to lock by";

  IDirect3DTexture9Wrapper* bad = nullptr;
  // A DDS file starts with a 4-byte magic and a 124-byte header, 128 bytes together; 127 is one
  // too few.
  EXPECT_EQ(E_FAIL, CreateTextureFromDDS(dev_, file.data(), 127, &bad));
  Own(bad);
  ASSERT_NE(nullptr, bad);
  dev_->SetTexture(0, bad);
  // Starts from a non-null marker, so the null seen afterwards must have been written by the
  // getter.
  ID3D11ShaderResourceView* got = reinterpret_cast<ID3D11ShaderResourceView*>(uintptr_t(1));
  ctx()->PSGetShaderResources(0, 1, &got);
  EXPECT_EQ(nullptr, got) << "binds a null view";
  std::vector<uint8_t> wrongMagic = file;
  wrongMagic[0] = 'X';
  // The first case fails on the magic. The second has a whole header but 2 of the 64 data bytes,
  // so it gets past the header and fails with the end-of-file code instead.
  struct Case {
    std::vector<uint8_t> bytes;
    const char* what;
  } cases[] = {{wrongMagic, "magic"}, {std::vector<uint8_t>(file.begin(), file.begin() + 130), "short data"}};
  EXPECT_EQ(E_FAIL, CreateTextureFromDDS(dev_, cases[0].bytes.data(), cases[0].bytes.size(), &bad)) << cases[0].what;
  // Each call overwrites the pointer with a new object, even when it fails, so every object goes
  // to Own before the next call.
  Own(bad);
  EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_HANDLE_EOF),
            CreateTextureFromDDS(dev_, cases[1].bytes.data(), cases[1].bytes.size(), &bad))
      << cases[1].what;
  Own(bad);
  IDirect3DVolumeTexture9Wrapper* vol = nullptr;
  tools::DdsDesc vd = tools::DdsBgra32(2, 2, 1);
  vd.flags |= 0x800000;
  vd.depth = 2;
  // 2 x 2 x 2 texels of 4 bytes make 32 bytes of data.
  std::vector<uint8_t> volFile = tools::WriteDds(vd, std::vector<uint8_t>(32, 0x34));
  ASSERT_EQ(S_OK, CreateVolumeTextureFromDDS(dev_, volFile.data(), volFile.size(), &vol));
  Own(vol);
  EXPECT_EQ(std::vector<uint8_t>(8, 0x34), ReadPacked(vol->texture, 0, 8, 1));
}

// DebugOutputFn is a plain function pointer without a context argument, so the catcher has to
// collect its text in a global.
std::string gDebugText;
void CatchDebug(const char* text) { gDebugText += text; }

TEST_F(ResourceTest, CubeFromDdsReadsEveryFace) {
  gfx::device::d3d9on11::SetD3DDebugOutput(CatchDebug);
  gDebugText.clear();
  // 8 x 8 DXT1 faces, header level count 0: one level of 4 blocks per face.
  std::vector<uint8_t> data;
  // An 8 x 8 DXT1 face is 2 x 2 blocks of 8 bytes, 32 in all. Each face gets its own value, 0x10
  // to 0x15, so mixed-up faces would be noticed.
  for (int face = 0; face < 6; ++face) data.insert(data.end(), 32, uint8_t(0x10 + face));
  std::vector<uint8_t> file = tools::WriteDds(tools::DdsFourCCDesc("DXT1", 8, 8, 0), data);
  IDirect3DCubeTexture9Wrapper* cube = nullptr;
  // Edge length and level count are passed as ~0u; the cube ends up with the header's edge of 8
  // and with one level.
  CreateCubeTextureFromDDS(dev_, file.data(), file.size(), ~0u, ~0u, 0, D3DFMT_DXT1, D3DPOOL_DEFAULT, &cube);
  Own(cube);
  EXPECT_EQ("Error: Texture with dwMipMapCount==0 , assume dwMipMapCount=1\n", gDebugText);
  ASSERT_NE(nullptr, cube->texture);
  EXPECT_EQ(1u, cube->GetLevelCount());
  EXPECT_EQ(8u, cube->desc.Width);
  D3D11_SHADER_RESOURCE_VIEW_DESC vd{};
  cube->view->GetDesc(&vd);
  EXPECT_EQ(D3D11_SRV_DIMENSION_TEXTURECUBE, vd.ViewDimension);
  // With one level per face the subresource index equals the face index. The face reads as 2 rows
  // of blocks, 16 bytes each.
  EXPECT_EQ(std::vector<uint8_t>(32, 0x15), ReadPacked(cube->texture, 5, 16, 2));
  D3DLOCKED_RECT r{};
  ASSERT_EQ(S_OK, cube->LockRect(D3DCUBEMAP_FACE_NEGATIVE_Y, 0, &r, nullptr, D3DLOCK_READONLY));
  // Negative Y is face 3 in the D3D9 order, hence 0x10 + 3.
  EXPECT_EQ(0x13, static_cast<uint8_t*>(r.pBits)[0]);
  cube->UnlockRect(D3DCUBEMAP_FACE_NEGATIVE_Y, 0);
  // Data shorter than six faces: no texture, no read past the image.
  IDirect3DCubeTexture9Wrapper* shortCube = nullptr;
  // The six faces need 6 * 32 = 192 bytes and one is missing, which is enough to refuse the whole
  // cube.
  CreateCubeTextureFromDDS(dev_, file.data(), file.size() - 1, ~0u, ~0u, 0, D3DFMT_DXT1, D3DPOOL_DEFAULT, &shortCube);
  Own(shortCube);
  EXPECT_EQ(nullptr, shortCube->texture);
  // Takes the catcher out again, since the output function outlives this test.
  gfx::device::d3d9on11::SetD3DDebugOutput(nullptr);
}

TEST_F(ResourceTest, CubeFromTwentyFourBitDdsExpandsTexels) {
  // 4 x 4 24-bit faces: rows of 12 bytes become 16-byte rows with alpha 255.
  tools::DdsDesc d;
  d.width = d.height = 4;
  d.mipCount = 1;
  d.pfFlags = 0x40;
  d.bitCount = 24;
  // Six faces of 4 rows with 12 bytes each, 288 bytes. The values wrap after 255, but the checks
  // stay within the first 48 bytes, where each is unique.
  std::vector<uint8_t> data(6 * 4 * 12);
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i);
  std::vector<uint8_t> file = tools::WriteDds(d, data);
  IDirect3DCubeTexture9Wrapper* cube = nullptr;
  CreateCubeTextureFromDDS(dev_, file.data(), file.size(), ~0u, ~0u, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &cube);
  Own(cube);
  ASSERT_NE(nullptr, cube->texture);
  std::vector<uint8_t> face0 = ReadPacked(cube->texture, 0, 16, 4);
  EXPECT_EQ((std::vector<uint8_t>{0, 1, 2, 255, 3, 4, 5, 255}), std::vector<uint8_t>(face0.begin(), face0.begin() + 8));
  EXPECT_EQ(12, face0[16]) << "second row starts at source byte 12";
}

// A short image claiming huge 24-bit faces is refused before the 32-bit
// expansion of its texels is made.
TEST_F(ResourceTest, CubeFromTwentyFourBitDdsClaimingMoreThanItHoldsMakesNothing) {
  tools::DdsDesc d;
  // One such face would take 16384 * 1792 * 4 bytes, 112 MiB, once expanded. That is above the 100
  // MiB allowed below, so expanding even a single face fails the test.
  d.width = 16384;
  d.height = 1792;
  d.mipCount = 1;
  d.pfFlags = 0x40;
  d.bitCount = 24;
  std::vector<uint8_t> file = tools::WriteDds(d, {});
  rusage before{}, after{};
  getrusage(RUSAGE_SELF, &before);
  IDirect3DCubeTexture9Wrapper* cube = nullptr;
  CreateCubeTextureFromDDS(dev_, file.data(), file.size(), ~0u, ~0u, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &cube);
  Own(cube);
  getrusage(RUSAGE_SELF, &after);
  EXPECT_EQ(nullptr, cube->texture);
  // On Linux ru_maxrss is the peak in kilobytes and never falls, so the difference catches a large
  // block even if it was freed before the call returned.
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 100 * 1024) << "kilobytes taken at the peak";
}

}  // namespace
