/*
 * Exercises the device's draw, clear, viewport and StretchRect calls and checks what reaches
 * Direct3D 11. A test makes Direct3D 9 style calls on dev_, then looks at the draw records from
 * Draws(), the call counters, and texture or buffer bytes fetched with ReadPacked. Several tests
 * turn on state kept between draws: the position in the vertex and index rings, the last upload,
 * which targets are bound. The order of calls is therefore part of the test, and so is the place
 * where the counters are reset.
 */
#include "gfx/device/d3d9on11/test_device.h"

#include <algorithm>

using namespace gfx::device::d3d9on11;

namespace {

class DrawTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    ReadyToDraw();
  }
  IDirect3DSurface9Wrapper* Target(UINT w, UINT h, UINT samples) {
    IDirect3DSurface9* s = nullptr;
    EXPECT_EQ(S_OK, dev_->CreateRenderTarget(w, h, D3DFMT_A8R8G8B8, samples, 0, FALSE, &s, nullptr));
    return static_cast<IDirect3DSurface9Wrapper*>(Own(s));
  }
  IDirect3DSurface9Wrapper* Depth(UINT w, UINT h, UINT samples) {
    IDirect3DSurface9* s = nullptr;
    EXPECT_EQ(S_OK, dev_->CreateDepthStencilSurface(w, h, D3DFMT_D24S8, samples, 0, FALSE, &s, nullptr));
    return static_cast<IDirect3DSurface9Wrapper*>(Own(s));
  }
};

TEST_F(DrawTest, PrimitiveCountsAndTopologies) {
  struct Case {
    D3DPRIMITIVETYPE type;
    UINT prims;
    UINT count;
    D3D11_PRIMITIVE_TOPOLOGY topology;
  } cases[] = {
      {D3DPT_POINTLIST, 7, 7, D3D11_PRIMITIVE_TOPOLOGY_POINTLIST},
      {D3DPT_LINELIST, 7, 14, D3D11_PRIMITIVE_TOPOLOGY_LINELIST},
      {D3DPT_LINESTRIP, 7, 8, D3D11_PRIMITIVE_TOPOLOGY_LINESTRIP},
      {D3DPT_TRIANGLELIST, 7, 21, D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST},
      {D3DPT_TRIANGLESTRIP, 10, 12, D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP},
      {D3DPT_TRIANGLEFAN, 7, 0, D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED},
  };
  IDirect3DIndexBuffer9* ib = nullptr;
  dev_->CreateIndexBuffer(64, 0, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &ib, nullptr);
  Own(ib);
  dev_->SetIndices(ib);
  for (const Case& c : cases) {
    // The base vertex -3 and start index 5 must arrive unchanged. The 1 and 99 (lowest vertex and
    // vertex count) have no counterpart in a Direct3D 11 indexed draw.
    EXPECT_EQ(S_OK, dev_->DrawIndexedPrimitive(c.type, -3, 1, 99, 5, c.prims));
    const d11::DrawRecord& d = Draws().back();
    EXPECT_TRUE(d.indexed);
    EXPECT_EQ(c.count, d.count) << c.type;
    EXPECT_EQ(c.topology, d.topology);
    EXPECT_EQ(5u, d.start);
    EXPECT_EQ(-3, d.baseVertex);
    EXPECT_EQ(DXGI_FORMAT_R16_UINT, d.indexFormat);
    EXPECT_EQ(S_OK, dev_->DrawPrimitive(c.type, 4, c.prims));
    EXPECT_EQ(c.count, Draws().back().count);
    EXPECT_EQ(4u, Draws().back().start);
  }
}

TEST_F(DrawTest, UserMemoryDrawsGoThroughTheRing) {
  std::vector<uint8_t> a(100 * 16), b(50 * 16);
  for (size_t i = 0; i < a.size(); ++i) a[i] = uint8_t(i);
  for (size_t i = 0; i < b.size(); ++i) b[i] = uint8_t(i * 3);
  ASSERT_EQ(S_OK, dev_->DrawPrimitiveUP(D3DPT_POINTLIST, 100, a.data(), 16));
  ASSERT_EQ(S_OK, dev_->DrawPrimitiveUP(D3DPT_POINTLIST, 50, b.data(), 16));
  const auto& draws = Draws();
  ID3D11Buffer* ring0 = dev_->ring.vertexBuffers[0];
  EXPECT_EQ(ring0, draws[0].vertexBuffers[0].buffer);
  EXPECT_EQ(0u, draws[0].vertexBuffers[0].offset);
  EXPECT_EQ(16u, draws[0].vertexBuffers[0].stride);
  EXPECT_EQ(ring0, draws[1].vertexBuffers[0].buffer);
  // The second upload follows the first at 100 * 16 = 1600. The position is carried by the buffer
  // offset, so the start vertex stays 0.
  EXPECT_EQ(1600u, draws[1].vertexBuffers[0].offset);
  EXPECT_EQ(50u, draws[1].count);
  EXPECT_EQ(0u, draws[1].start);
  std::vector<uint8_t> ring = ReadPacked(ring0, 0, 2400, 1);
  EXPECT_TRUE(std::equal(a.begin(), a.end(), ring.begin()));
  EXPECT_TRUE(std::equal(b.begin(), b.end(), ring.begin() + 1600));
  EXPECT_EQ(2u, d11::CallCount(d11::Call::kMap) - 0) << "two no-overwrite maps";
  dev_->Present(nullptr, nullptr, nullptr, nullptr);
  dev_->DrawPrimitiveUP(D3DPT_POINTLIST, 10, a.data(), 16);
  EXPECT_EQ(dev_->ring.vertexBuffers[1], Draws().back().vertexBuffers[0].buffer);
  EXPECT_EQ(0u, Draws().back().vertexBuffers[0].offset);
  // A fan copies nothing and draws nothing, but binds the ring and does the state work.
  d11::ResetCounters();
  ASSERT_EQ(S_OK, dev_->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 5, a.data(), 16));
  EXPECT_EQ(0u, d11::CallCount(d11::Call::kMap));
  EXPECT_EQ(0u, Draws().back().count);
  // 160 is the end of the 10 vertices of 16 bytes drawn just before.
  EXPECT_EQ(160u, Draws().back().vertexBuffers[0].offset);
}

// A set of vertices drawn again (once per cell of a grid) is drawn from the
// ring where its first upload lies; other bytes, a ring started over and
// the next frame upload again.
TEST_F(DrawTest, RepeatedUserMemoryDrawsShareTheirUpload) {
  std::vector<uint8_t> a(30 * 16), b(30 * 16);
  for (size_t i = 0; i < a.size(); ++i) a[i] = uint8_t(i), b[i] = uint8_t(i + 1);
  d11::ResetCounters();
  ASSERT_EQ(S_OK, dev_->DrawPrimitiveUP(D3DPT_POINTLIST, 30, a.data(), 16));
  std::vector<uint8_t> copy = a;
  ASSERT_EQ(S_OK, dev_->DrawPrimitiveUP(D3DPT_POINTLIST, 30, copy.data(), 16));
  EXPECT_EQ(1u, d11::CallCount(d11::Call::kMap)) << "the second draw copies nothing";
  EXPECT_EQ(0u, Draws().back().vertexBuffers[0].offset);
  EXPECT_EQ(30u, Draws().back().count);
  ASSERT_EQ(S_OK, dev_->DrawPrimitiveUP(D3DPT_POINTLIST, 30, b.data(), 16));
  EXPECT_EQ(480u, Draws().back().vertexBuffers[0].offset);
  std::vector<uint8_t> ring = ReadPacked(dev_->ring.vertexBuffers[0], 0, 960, 1);
  EXPECT_TRUE(std::equal(a.begin(), a.end(), ring.begin()));
  EXPECT_TRUE(std::equal(b.begin(), b.end(), ring.begin() + 480));
  // The same bytes as the last upload, but after a change to them.
  b[7] ^= 1;
  ASSERT_EQ(S_OK, dev_->DrawPrimitiveUP(D3DPT_POINTLIST, 30, b.data(), 16));
  EXPECT_EQ(960u, Draws().back().vertexBuffers[0].offset);
  dev_->Present(nullptr, nullptr, nullptr, nullptr);
  // b is unchanged since its last upload, so this fourth map comes from the new frame alone, after
  // those for a, b and the altered b.
  ASSERT_EQ(S_OK, dev_->DrawPrimitiveUP(D3DPT_POINTLIST, 30, b.data(), 16));
  EXPECT_EQ(dev_->ring.vertexBuffers[1], Draws().back().vertexBuffers[0].buffer);
  EXPECT_EQ(4u, d11::CallCount(d11::Call::kMap)) << "a new frame uploads again";
  // A ring started over (discarded, here by an indexed draw's vertices)
  // holds nothing of the last upload.
  std::vector<uint8_t> big(kRingVertexBytes - 16, 2);
  const uint16_t indices[3] = {0, 1, 2};
  // The ring already holds 480 bytes and this upload is 16 short of the whole buffer, so it cannot
  // be appended and starts over at 0. It maps twice, once for vertices and once for indices.
  ASSERT_EQ(S_OK, dev_->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, UINT(big.size() / 16), 1, indices, D3DFMT_INDEX16,
                                               big.data(), 16));
  // b was last uploaded at offset 0, which the big block has since overwritten. Just 16 bytes are
  // left, so this upload starts over at 0 too. Offset 0 alone would also fit a wrong reuse, which
  // is why the map count (4 + 2 + 1 = 7) and the bytes are checked as well.
  ASSERT_EQ(S_OK, dev_->DrawPrimitiveUP(D3DPT_POINTLIST, 30, b.data(), 16));
  EXPECT_EQ(7u, d11::CallCount(d11::Call::kMap));
  EXPECT_EQ(0u, Draws().back().vertexBuffers[0].offset) << "the indexed draw's vertices left no room";
  ring = ReadPacked(dev_->ring.vertexBuffers[1], 0, 480, 1);
  EXPECT_TRUE(std::equal(b.begin(), b.end(), ring.begin()));
}

TEST_F(DrawTest, IndexedUserMemoryDraws) {
  const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
  std::vector<float> verts(4 * 3, 0.5f);
  // Moves the vertex ring to 2 * 12 = 24, so the indexed draw below has a nonzero offset to get
  // right.
  dev_->DrawPrimitiveUP(D3DPT_POINTLIST, 2, verts.data(), 12);
  ASSERT_EQ(S_OK, dev_->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 7, 4, 2, indices, D3DFMT_INDEX32, verts.data(), 12));
  const d11::DrawRecord& d = Draws().back();
  EXPECT_TRUE(d.indexed);
  EXPECT_EQ(6u, d.count);
  EXPECT_EQ(0u, d.start);
  EXPECT_EQ(0, d.baseVertex) << "the indices address the copied vertices from 0";
  EXPECT_EQ(dev_->ring.indexBuffers[0], d.indexBuffer);
  EXPECT_EQ(0u, d.indexOffset);
  EXPECT_EQ(24u, d.vertexBuffers[0].offset);
  std::vector<uint8_t> ib = ReadPacked(dev_->ring.indexBuffers[0], 0, 12, 1);
  EXPECT_EQ(0, std::memcmp(ib.data(), indices, 12));
  // Both positions advance by what was copied: 6 indices of 2 bytes make 12, and 24 + 4 * 12 makes
  // 72.
  EXPECT_EQ(12u, dev_->ring.indexOffset);
  EXPECT_EQ(72u, dev_->ring.vertexOffset);
}

TEST_F(DrawTest, RingOverflowStartsOverInsteadOfWritingPastTheBuffer) {
  std::vector<uint8_t> big(kRingVertexBytes / 2 + 16, 1);
  ASSERT_EQ(S_OK, dev_->DrawPrimitiveUP(D3DPT_POINTLIST, UINT(big.size() / 16), big.data(), 16));
  ASSERT_EQ(S_OK, dev_->DrawPrimitiveUP(D3DPT_POINTLIST, UINT(big.size() / 16), big.data(), 16));
  EXPECT_EQ(0u, Draws().back().vertexBuffers[0].offset) << "the second half does not fit: discard, offset 0";
  // One vertex more than the whole ring cannot fit even at offset 0, so the call must fail instead
  // of being cut short.
  std::vector<uint8_t> tooBig(kRingVertexBytes + 16);
  EXPECT_EQ(D3DERR_INVALIDCALL, dev_->DrawPrimitiveUP(D3DPT_POINTLIST, UINT(tooBig.size() / 16), tooBig.data(), 16));
}

TEST_F(DrawTest, StreamsIndicesAndTargetsBind) {
  IDirect3DVertexBuffer9* vb = nullptr;
  dev_->CreateVertexBuffer(256, 0, 0, D3DPOOL_DEFAULT, &vb, nullptr);
  Own(vb);
  dev_->SetStreamSource(1, vb, 32, 24);
  IDirect3DSurface9Wrapper* rt = Target(64, 32, 0);
  IDirect3DSurface9Wrapper* ds = Depth(64, 32, 0);
  dev_->SetRenderTarget(0, rt);
  dev_->SetDepthStencilSurface(ds);
  d11::ResetCounters();
  dev_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);
  dev_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);
  EXPECT_EQ(1u, d11::CallCount(d11::Call::kOMSetRenderTargets)) << "targets bound only when they changed";
  const d11::DrawRecord& d = Draws().back();
  EXPECT_EQ(static_cast<IDirect3DVertexBuffer9Wrapper*>(vb)->buffer, d.vertexBuffers[1].buffer);
  EXPECT_EQ(32u, d.vertexBuffers[1].offset);
  EXPECT_EQ(24u, d.vertexBuffers[1].stride);
  EXPECT_EQ(rt->renderTargetView, d.renderTargets[0]);
  EXPECT_EQ(ds->depthStencilView, d.depthStencilView);
  // One bind so far, one call from EndScene to unbind and one from the next draw make 3.
  dev_->EndScene();
  dev_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);
  EXPECT_EQ(3u, d11::CallCount(d11::Call::kOMSetRenderTargets)) << "EndScene unbinds, the next draw binds again";
  dev_->SetStreamSource(1, nullptr, 32, 24);
  dev_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);
  EXPECT_EQ(nullptr, Draws().back().vertexBuffers[1].buffer);
  EXPECT_EQ(0u, Draws().back().vertexBuffers[1].stride);
}

TEST_F(DrawTest, ClearFillsWholeTargetsAndDepth) {
  IDirect3DSurface9Wrapper* rt0 = Target(8, 4, 0);
  IDirect3DSurface9Wrapper* rt1 = Target(8, 4, 0);
  IDirect3DSurface9Wrapper* ds = Depth(8, 4, 0);
  dev_->SetRenderTarget(0, rt0);
  dev_->SetRenderTarget(2, rt1);
  dev_->SetDepthStencilSurface(ds);
  const D3DRECT corner{0, 0, 1, 1};
  // Read as alpha, red, green, blue the color is 80, FF, 40, 00; in memory the bytes run the other
  // way, blue first. The stencil value 7 is passed without its flag and must have no effect.
  dev_->Clear(1, &corner, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x80FF4000, 0.5f, 7);
  std::vector<uint8_t> px = ReadPacked(rt1->texture, 0, 32, 4);
  EXPECT_EQ(0x00, px[28]) << "blue, last pixel: the rectangles are ignored";
  EXPECT_EQ(0x40, px[29]);
  EXPECT_EQ(0xFF, px[30]);
  EXPECT_EQ(0x80, px[31]);
  EXPECT_EQ(0xFF, ReadPacked(rt0->texture, 0, 32, 4)[2]);
  std::vector<uint8_t> depth = ReadPacked(ds->texture, 0, 32, 4);
  uint32_t v;
  std::memcpy(&v, &depth[12], 4);
  // 0.5 * 0xFFFFFF is 8388607.5, which rounds to 0x800000; the stencil sits in the top 8 bits.
  EXPECT_EQ(0x800000u, v & 0xFFFFFF) << "depth 0.5";
  EXPECT_EQ(0u, v >> 24) << "stencil not cleared without the flag";
  dev_->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 0.0f, 7);
  std::memcpy(&v, &ReadPacked(ds->texture, 0, 32, 4)[12], 4);
  EXPECT_EQ(0x07800000u, v);
}

TEST_F(DrawTest, ViewportAndScissor) {
  D3DVIEWPORT9 vp{10, 20, 640, 360, 0.0f, 1.0f};
  dev_->SetViewport(&vp);
  D3DVIEWPORT9 got{};
  dev_->GetViewport(&got);
  EXPECT_EQ(0, std::memcmp(&vp, &got, sizeof vp));
  // Setting target 0 changes the size that GetViewport reports but leaves X at 10, and the
  // viewport bound in Direct3D 11 stays as SetViewport left it.
  dev_->SetRenderTarget(0, Target(1280, 720, 0));
  dev_->GetViewport(&got);
  EXPECT_EQ(1280u, got.Width);
  EXPECT_EQ(720u, got.Height);
  EXPECT_EQ(10u, got.X);
  UINT n = 1;
  D3D11_VIEWPORT applied{};
  ctx()->RSGetViewports(&n, &applied);
  EXPECT_EQ(640.0f, applied.Width) << "the applied viewport is unchanged";

  // A letterbox offset above the target stays negative.
  D3DVIEWPORT9 above{0, DWORD(-180), 2560, 1440, 0.0f, 1.0f};
  // As a DWORD, -180 is 4294967116. The value has to be read as signed before it becomes a float,
  // or the picture would land far below the target.
  dev_->SetViewport(&above);
  ctx()->RSGetViewports(&n, &applied);
  EXPECT_EQ(-180.0f, applied.TopLeftY);
  dev_->GetViewport(&got);
  EXPECT_EQ(DWORD(-180), got.Y);
  const RECT r{1, 2, 3, 4};
  dev_->SetScissorRect(&r);
  RECT back{};
  dev_->GetScissorRect(&back);
  EXPECT_EQ(0, std::memcmp(&r, &back, sizeof r));
  D3D11_RECT applied11{};
  ctx()->RSGetScissorRects(&n, &applied11);
  EXPECT_EQ(3, applied11.right);
}

TEST_F(DrawTest, StretchRectResolvesAndCopies) {
  IDirect3DSurface9Wrapper* ms = Target(4, 4, 4);
  IDirect3DTexture9* tex = nullptr;
  ASSERT_EQ(S_OK, dev_->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &tex, nullptr));
  Own(tex);
  IDirect3DSurface9* level0 = nullptr;
  tex->GetSurfaceLevel(0, &level0);
  Own(level0);
  // Samples 0-1 white, 2-3 black: the resolve gives mid grey.
  std::vector<uint8_t> white(4 * 4 * 4, 0xFF), black(4 * 4 * 4, 0);
  // Rows are 4 * 4 = 16 bytes and the whole image is 64. Two samples of 255 and two of 0 average
  // 127.5, which the resolve stores as 128.
  for (UINT s = 0; s < 4; ++s) d11::WriteSubresource(ms->texture, 0, s, s < 2 ? white.data() : black.data(), 16, 64);
  ASSERT_EQ(S_OK, dev_->StretchRect(ms, nullptr, level0, nullptr, D3DTEXF_NONE));
  auto* dst = static_cast<IDirect3DSurface9Wrapper*>(level0);
  EXPECT_EQ(128, ReadPacked(dst->texture, 0, 16, 4)[5]);
  EXPECT_EQ(1u, d11::CallCount(d11::Call::kResolveSubresource));
  IDirect3DSurface9Wrapper* a = Target(4, 4, 0);
  d11::WriteSubresource(a->texture, 0, 0, white.data(), 16, 64);
  ASSERT_EQ(S_OK, dev_->StretchRect(a, nullptr, level0, nullptr, D3DTEXF_LINEAR));
  EXPECT_EQ(255, ReadPacked(dst->texture, 0, 16, 4)[5]);
  EXPECT_EQ(1u, d11::CallCount(d11::Call::kCopyResource));
  EXPECT_EQ(S_OK, dev_->StretchRect(level0, nullptr, level0, nullptr, D3DTEXF_NONE)) << "same texture: nothing";
  EXPECT_EQ(1u, d11::CallCount(d11::Call::kCopyResource));
}

TEST_F(DrawTest, DepthCopyAveragesFourSamples) {
  const UINT w = 8, h = 4;
  IDirect3DSurface9Wrapper* src = Depth(w, h, 4);
  IDirect3DSurface9Wrapper* dst = Depth(w, h, 0);
  // Sample s of pixel (x, y) holds depth (x + 8 y + 32 s) / 128.
  for (UINT s = 0; s < 4; ++s) {
    // For x = 3, y = 2, s = 1 the depth is 51 / 128. The largest numerator is 7 + 24 + 96 = 127,
    // so depths stay under 1 and the product fits in 32 bits. The 0x5A in the stencil bits must
    // not leak into the copied depth.
    std::vector<uint32_t> texels(w * h);
    for (UINT y = 0; y < h; ++y)
      for (UINT x = 0; x < w; ++x) texels[y * w + x] = ((x + 8 * y + 32 * s) * 0xFFFFFFu / 128) | 0x5A000000u;
    ASSERT_TRUE(d11::WriteSubresource(src->texture, 0, s, texels.data(), w * 4, w * h * 4));
  }
  // Pipeline state that the copy must leave as it found it.
  IDirect3DSurface9Wrapper* rt = Target(w, h, 4);
  dev_->SetRenderTarget(0, rt);
  dev_->SetDepthStencilSurface(src);
  dev_->SetRenderState(D3DRS_STENCILREF, 5);
  D3DVIEWPORT9 vp{0, 0, w, h, 0.0f, 1.0f};
  dev_->SetViewport(&vp);
  dev_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);
  const size_t before = Draws().size();

  // A resolve call does not take depth formats, so the copy is a draw into dst: one record is
  // added, with the color target slot empty and dst as the depth buffer.
  ASSERT_EQ(S_OK, dev_->StretchRect(src, nullptr, dst, nullptr, D3DTEXF_NONE));
  ASSERT_EQ(before + 1, Draws().size());
  const d11::DrawRecord& copy = Draws().back();
  EXPECT_EQ(6u, copy.count);
  EXPECT_EQ(dst->depthStencilView, copy.depthStencilView);
  EXPECT_EQ(nullptr, copy.renderTargets[0]);
  EXPECT_EQ(D3D11_COMPARISON_ALWAYS, copy.depthStencil.DepthFunc);
  EXPECT_EQ(12u, copy.vertexBuffers[0].stride);
  std::vector<uint8_t> out = ReadPacked(dst->texture, 0, w * 4, h);
  for (UINT y = 0; y < h; ++y)
    for (UINT x = 0; x < w; ++x) {
      uint32_t v;
      std::memcpy(&v, &out[(y * w + x) * 4], 4);
      float got = float(v & 0xFFFFFF) / 16777215.0f;
      // 32 s averages 48 over the four samples: at x = 3, y = 2 the result is 67 / 128. The
      // tolerance of two 24-bit steps covers rounding in the texels and in the average.
      float want = (float(x + 8 * y) + 48.0f) / 128.0f;  // mean of s = 0..3
      EXPECT_NEAR(want, got, 2.0f / 16777215.0f) << x << "," << y;
    }
  // Everything is restored, the stencil reference included.
  dev_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);
  const d11::DrawRecord& after = Draws().back();
  EXPECT_EQ(rt->renderTargetView, after.renderTargets[0]);
  EXPECT_EQ(src->depthStencilView, after.depthStencilView);
  EXPECT_EQ(5u, after.stencilRef);
  EXPECT_EQ(vs_->shader, after.vs);
  EXPECT_EQ(ps_->shader, after.ps);
  EXPECT_EQ(D3D11_COMPARISON_LESS_EQUAL, after.depthStencil.DepthFunc);
  // src is the depth buffer again here, and Direct3D 11 does not let a shader read a texture while
  // it is bound for depth writes, so the copy must have unbound it.
  EXPECT_EQ(nullptr, after.psResources[0]);
}

TEST_F(DrawTest, DepthCopyFailureIsReturnedAndRetried) {
  allowErrors_ = true;
  IDirect3DSurface9Wrapper* src = Depth(4, 4, 4);
  IDirect3DSurface9Wrapper* dst = Depth(4, 4, 0);
  d11::FailCall(d11::Call::kCreatePixelShader, E_OUTOFMEMORY);
  EXPECT_EQ(E_OUTOFMEMORY, dev_->StretchRect(src, nullptr, dst, nullptr, D3DTEXF_NONE));
  // ready must stay false after a partial set-up, otherwise the retry would draw with no pixel
  // shader.
  EXPECT_FALSE(dev_->depthCopy.ready);
  EXPECT_EQ(S_OK, dev_->StretchRect(src, nullptr, dst, nullptr, D3DTEXF_NONE));
  EXPECT_TRUE(dev_->depthCopy.ready);
  // Another source gets its own view.
  IDirect3DSurface9Wrapper* src2 = Depth(4, 4, 4);
  EXPECT_EQ(S_OK, dev_->StretchRect(src2, nullptr, dst, nullptr, D3DTEXF_NONE));
  ID3D11Resource* viewed = nullptr;
  dev_->depthCopy.sourceView->GetResource(&viewed);
  EXPECT_EQ(src2->texture, viewed);
  viewed->Release();
}

}  // namespace
