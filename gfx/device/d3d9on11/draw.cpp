// Draw calls (with the state work before each), user-memory draws through
// the per-frame ring, stream and index bindings, clears, viewport, scissor,
// and StretchRect with the multisampled depth copy.
#include <cstring>

#include "gfx/device/d3d9on11/depth_shaders.h"
#include "gfx/device/d3d9on11/resources.h"
#include "gfx/device/d3d9on11/shaders.h"

namespace {

// Topology and vertex (or index) count of n primitives; 64-bit so that no
// count wraps.
D3D11_PRIMITIVE_TOPOLOGY Topology(D3DPRIMITIVETYPE type, uint64_t n, uint64_t* count) {
  // Two primitives need 6 vertices as a triangle list but 4 as a strip. Strips add their lead-in
  // vertices even to zero primitives, giving a count of 1 or 2, too few to form a primitive.
  switch (type) {
    case D3DPT_POINTLIST: *count = n; return D3D11_PRIMITIVE_TOPOLOGY_POINTLIST;
    case D3DPT_LINELIST: *count = 2 * n; return D3D11_PRIMITIVE_TOPOLOGY_LINELIST;
    case D3DPT_LINESTRIP: *count = n + 1; return D3D11_PRIMITIVE_TOPOLOGY_LINESTRIP;
    case D3DPT_TRIANGLELIST: *count = 3 * n; return D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST;
    case D3DPT_TRIANGLESTRIP: *count = n + 2; return D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP;
    default: *count = 0; return D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;  // fans are not drawn
  }
}

// Saturates where a plain cast would drop the high bits: 0x60000000 triangles need 0x120000000
// vertices, which a cast would turn into 0x20000000.
UINT Clamp32(uint64_t v) { return v > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<UINT>(v); }

// Takes the pointer by reference so that the caller's own variable becomes null. Null input is
// accepted, which lets cleanup run over objects that were never created.
template <class T>
void ReleaseAndNull(T*& p) {
  if (p) p->Release();
  p = nullptr;
}

}  // namespace

// Brings the context up to date with the state recorded since the last draw. Every draw method
// calls it just before its Draw or DrawIndexed; buffers are not handled here, because the stream,
// index and user-memory paths bind those directly.
void IDirect3DDevice9Wrapper::PreDraw(D3D11_PRIMITIVE_TOPOLOGY topology) {
  FlushDeviceState(&stateShadow, this, context);
  // The bounds are inclusive and the kinds index constantBuffers, so the enumerators from
  // kConstVertexBool to kConstPixelFloat must stay consecutive.
  for (UINT kind = kConstVertexBool; kind <= kConstPixelFloat; ++kind)
    UploadShaderConstants(&constantBuffers[kind], this, context);
  // An input layout is matched against a vertex shader's inputs, so it can be resolved only when
  // both are set. Otherwise the layout already on the context stays.
  if (vertexDeclaration && vertexShader) vertexDeclaration->ResolveInputLayout(this, context, vertexShader);
  context->IASetPrimitiveTopology(topology);
  if (targetsDirty) {
    ID3D11RenderTargetView* views[4];
    // An empty slot is passed as null, which unbinds whatever the context held there.
    for (int i = 0; i < 4; ++i) views[i] = renderTargets[i] ? renderTargets[i]->renderTargetView : nullptr;
    context->OMSetRenderTargets(4, views, depthStencil ? depthStencil->depthStencilView : nullptr);
    // Since a later draw skips this block, code that binds other targets directly on the context
    // must restore them or set targetsDirty. DepthCopy restores them.
    targetsDirty = 0;
  }
}

HRESULT IDirect3DDevice9Wrapper::DrawPrimitive(D3DPRIMITIVETYPE type, UINT StartVertex, UINT PrimitiveCount) {
  uint64_t n = 0;
  D3D11_PRIMITIVE_TOPOLOGY topology = Topology(type, PrimitiveCount, &n);
  PreDraw(topology);
  context->Draw(Clamp32(n), StartVertex);
  return S_OK;
}

// The two unnamed parameters, the minimum index and the vertex count, are hints that Direct3D 11
// has no use for. BaseVertexIndex is signed and is added to each index.
HRESULT IDirect3DDevice9Wrapper::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT BaseVertexIndex, UINT, UINT,
                                                      UINT startIndex, UINT primCount) {
  uint64_t n = 0;
  D3D11_PRIMITIVE_TOPOLOGY topology = Topology(type, primCount, &n);
  PreDraw(topology);
  context->DrawIndexed(Clamp32(n), startIndex, BaseVertexIndex);
  return S_OK;
}

// Finds room in the current frame's buffer and picks the map mode to go with it. It does not
// advance the offset: the caller does so once it has used the space. On false, neither the offset
// nor mapType has changed.
bool IDirect3DDevice9Wrapper::ReserveRing(bool index, UINT bytes, D3D11_MAP* mapType) {
  UINT& offset = index ? ring.indexOffset : ring.vertexOffset;
  const UINT capacity = index ? kRingIndexBytes : kRingVertexBytes;
  if (bytes > capacity) return false;
  // Comparing with the remaining space avoids the overflow that offset + bytes could have. With a
  // capacity of 1000 and an offset of 900, 200 bytes exceed the 100 left and start again at 0,
  // while exactly 100 still fit.
  if (bytes > capacity - offset) {
    offset = 0;
    *mapType = D3D11_MAP_WRITE_DISCARD;
    // DISCARD gives the buffer new storage, so the vertices remembered by DrawPrimitiveUP are no
    // longer at their old offset and must not be drawn from there.
    if (!index) ring.lastVerticesValid = false;
  } else {
    *mapType = D3D11_MAP_WRITE_NO_OVERWRITE;
  }
  // NO_OVERWRITE promises that bytes the GPU may still be reading stay untouched. That holds
  // because the offset only moves forward until a wrap, and a wrap uses DISCARD.
  return true;
}

HRESULT IDirect3DDevice9Wrapper::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT PrimitiveCount, const void* data,
                                                 UINT stride) {
  uint64_t n = 0;
  D3D11_PRIMITIVE_TOPOLOGY topology = Topology(type, PrimitiveCount, &n);
  uint64_t bytes = n * stride;
  // Null data is acceptable only when there is nothing to copy.
  if (bytes > kRingVertexBytes || (bytes && !data)) return D3DERR_INVALIDCALL;
  ID3D11Buffer* vb = ring.vertexBuffers[ring.index];
  // The same vertices as the last upload of this frame (a set drawn once
  // per cell of a grid) are drawn from the ring where they already lie.
  const bool again = bytes && ring.lastVerticesValid && ring.lastVertices.size() == bytes &&
                     std::memcmp(ring.lastVertices.data(), data, size_t(bytes)) == 0;
  // Used as it stands when the vertices are already in the ring; a new upload replaces it below.
  UINT offset = ring.lastVertexOffset;
  if (!again) {
    D3D11_MAP mapType = D3D11_MAP_WRITE_NO_OVERWRITE;
    if (!ReserveRing(false, UINT(bytes), &mapType)) return D3DERR_INVALIDCALL;
    if (bytes) {
      D3D11_MAPPED_SUBRESOURCE m{};
      if (SUCCEEDED(context->Map(vb, 0, mapType, 0, &m))) {
        std::memcpy(static_cast<uint8_t*>(m.pData) + ring.vertexOffset, data, size_t(bytes));
        context->Unmap(vb, 0);
        const uint8_t* from = static_cast<const uint8_t*>(data);
        // The comparison needs this copy in ordinary memory, because a buffer mapped for writing
        // must not be read back. It is recorded only after a successful Map, so it never describes
        // bytes that were not written.
        ring.lastVertices.assign(from, from + bytes);
        ring.lastVertexOffset = ring.vertexOffset;
        ring.lastVerticesValid = true;
      }
    }
    offset = ring.vertexOffset;
    // A repeated set takes no ring space. Six vertices of 16 bytes first drawn at offset 0 move
    // the offset to 96; drawing them again leaves it at 96 and binds offset 0.
    ring.vertexOffset += UINT(bytes);
  }
  // This replaces the stream 0 binding made by SetStreamSource and does not put it back, so a
  // later DrawPrimitive needs its stream set again.
  context->IASetVertexBuffers(0, 1, &vb, &stride, &offset);
  PreDraw(topology);
  context->Draw(UINT(n), 0);
  return S_OK;
}

// Indices are read as 16-bit values whatever format is passed, and the minimum vertex index is
// ignored as well.
HRESULT IDirect3DDevice9Wrapper::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT, UINT NumVertices,
                                                        UINT PrimitiveCount, const void* indices, D3DFORMAT,
                                                        const void* vertices, UINT stride) {
  uint64_t m = 0;
  D3D11_PRIMITIVE_TOPOLOGY topology = Topology(type, PrimitiveCount, &m);
  uint64_t indexBytes = m * 2;
  uint64_t vertexBytes = uint64_t(NumVertices) * stride;
  // Both sizes are checked before either ring is touched, so a rejected call leaves no half-made
  // reservation. It also means that neither ReserveRing below can fail, which is why their results
  // are not tested.
  if (indexBytes > kRingIndexBytes || vertexBytes > kRingVertexBytes || (indexBytes && !indices) ||
      (vertexBytes && !vertices))
    return D3DERR_INVALIDCALL;
  D3D11_MAP indexMap = D3D11_MAP_WRITE_NO_OVERWRITE, vertexMap = D3D11_MAP_WRITE_NO_OVERWRITE;
  ReserveRing(true, UINT(indexBytes), &indexMap);
  // This upload is not recorded in lastVertices. Without a wrap it lands behind the remembered
  // set, which stays valid for the next DrawPrimitiveUP; with a wrap, ReserveRing invalidates that
  // set.
  ReserveRing(false, UINT(vertexBytes), &vertexMap);
  ID3D11Buffer* ib = ring.indexBuffers[ring.index];
  D3D11_MAPPED_SUBRESOURCE mapped{};
  if (indexBytes && SUCCEEDED(context->Map(ib, 0, indexMap, 0, &mapped))) {
    std::memcpy(static_cast<uint8_t*>(mapped.pData) + ring.indexOffset, indices, size_t(indexBytes));
    context->Unmap(ib, 0);
  }
  // The offset must be a multiple of the index size. It stays even because it grows by m * 2 bytes
  // or returns to 0.
  context->IASetIndexBuffer(ib, DXGI_FORMAT_R16_UINT, ring.indexOffset);
  ID3D11Buffer* vb = ring.vertexBuffers[ring.index];
  if (vertexBytes && SUCCEEDED(context->Map(vb, 0, vertexMap, 0, &mapped))) {
    std::memcpy(static_cast<uint8_t*>(mapped.pData) + ring.vertexOffset, vertices, size_t(vertexBytes));
    context->Unmap(vb, 0);
  }
  UINT offset = ring.vertexOffset;
  context->IASetVertexBuffers(0, 1, &vb, &stride, &offset);
  PreDraw(topology);
  // Start index and base vertex are 0 because the buffer bindings already carry the ring offsets.
  context->DrawIndexed(UINT(m), 0, 0);
  // The offsets move only now because the copies and both bindings above read them as the start of
  // this draw's data.
  ring.vertexOffset += UINT(vertexBytes);
  ring.indexOffset += UINT(indexBytes);
  return S_OK;
}

HRESULT IDirect3DDevice9Wrapper::SetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9* pStreamData,
                                                 UINT OffsetInBytes, UINT Stride) {
  // The limit is the number of Direct3D 11 input slots; a higher slot is refused before it reaches
  // the context.
  if (StreamNumber >= D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT) return D3DERR_INVALIDCALL;
  ID3D11Buffer* buffer = pStreamData ? static_cast<IDirect3DVertexBuffer9Wrapper*>(pStreamData)->buffer : nullptr;
  // Unbinding also zeroes stride and offset, so nothing of the old stream remains in the slot.
  UINT stride = buffer ? Stride : 0, offset = buffer ? OffsetInBytes : 0;
  context->IASetVertexBuffers(StreamNumber, 1, &buffer, &stride, &offset);
  return S_OK;
}

HRESULT IDirect3DDevice9Wrapper::SetIndices(IDirect3DIndexBuffer9* pIndexData) {
  ID3D11Buffer* buffer = pIndexData ? static_cast<IDirect3DIndexBuffer9Wrapper*>(pIndexData)->buffer : nullptr;
  context->IASetIndexBuffer(buffer, DXGI_FORMAT_R16_UINT, 0);
  return S_OK;
}

// The rectangle count and list are ignored: a clear covers the whole of each view.
HRESULT IDirect3DDevice9Wrapper::Clear(DWORD, const D3DRECT*, DWORD Flags, D3DCOLOR Color, float Z, DWORD Stencil) {
  if (Flags & D3DCLEAR_TARGET) {
    float rgba[4];
    SplitColor(Color, rgba);
    // Uses the recorded slots, not the context's bindings, so a clear right after SetRenderTarget
    // reaches the new targets although PreDraw has not bound them yet.
    for (IDirect3DSurface9Wrapper* s : renderTargets)
      if (s && s->renderTargetView) context->ClearRenderTargetView(s->renderTargetView, rgba);
  }
  // The shift turns Direct3D 9 flags into Direct3D 11 ones: ZBUFFER (2) becomes DEPTH (1) and
  // STENCIL (4) becomes 2. Flags of 7 give 3, with the target bit shifted out.
  if ((Flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && depthStencil && depthStencil->depthStencilView)
    context->ClearDepthStencilView(depthStencil->depthStencilView, (Flags >> 1) & 3, Z, UINT8(Stencil));
  return S_OK;
}

HRESULT IDirect3DDevice9Wrapper::SetViewport(const D3DVIEWPORT9* vp) {
  if (!vp) return D3DERR_INVALIDCALL;
  // X and Y carry signed offsets (a letterboxed picture starts above or left
  // of the target); width and height are unsigned.
  viewport = {float(int32_t(vp->X)), float(int32_t(vp->Y)), float(vp->Width), float(vp->Height), vp->MinZ, vp->MaxZ};
  // The floats are kept in viewport as well, and GetViewport answers from there without asking the
  // context.
  context->RSSetViewports(1, &viewport);
  return S_OK;
}

HRESULT IDirect3DDevice9Wrapper::GetViewport(D3DVIEWPORT9* vp) {
  if (!vp) return D3DERR_INVALIDCALL;
  // Converting a float that is out of range for the integer is undefined in C++, so such values
  // become 0. The limit is the largest float below 2^32, and NaN fails both comparisons and gives
  // 0 too.
  auto toDword = [](float f) { return f > 0.0f && f < 4294967040.0f ? DWORD(f) : 0u; };
  // Goes through int32_t so that negative offsets survive the round trip: X = 0xFFFFFFF0 is stored
  // as -16.0 and comes back as 0xFFFFFFF0.
  auto toOffset = [](float f) { return f > -2147483648.0f && f < 2147483520.0f ? DWORD(int32_t(f)) : 0u; };
  *vp = {toOffset(viewport.TopLeftX), toOffset(viewport.TopLeftY), toDword(viewport.Width),
         toDword(viewport.Height),    viewport.MinDepth,           viewport.MaxDepth};
  return S_OK;
}

HRESULT IDirect3DDevice9Wrapper::SetScissorRect(const RECT* r) {
  if (!r) return D3DERR_INVALIDCALL;
  scissorRect = *r;
  context->RSSetScissorRects(1, &scissorRect);
  return S_OK;
}

HRESULT IDirect3DDevice9Wrapper::GetScissorRect(RECT* r) {
  if (!r) return D3DERR_INVALIDCALL;
  *r = scissorRect;
  return S_OK;
}

// ---- StretchRect and the depth copy ---------------------------------------------------

HRESULT IDirect3DDevice9Wrapper::StretchRect(IDirect3DSurface9* pSource, const RECT*, IDirect3DSurface9* pDest,
                                             const RECT*, D3DTEXTUREFILTERTYPE) {
  // Both rectangles and the filter are ignored, so whole textures are transferred without scaling.
  // The casts rely on the surfaces having been created by this device layer.
  IDirect3DSurface9Wrapper* src = static_cast<IDirect3DSurface9Wrapper*>(pSource);
  IDirect3DSurface9Wrapper* dst = static_cast<IDirect3DSurface9Wrapper*>(pDest);
  if (!src || !dst || !src->texture || !dst->texture) return D3DERR_INVALIDCALL;
  // Source and destination must be different resources for CopyResource, and copying a texture
  // onto itself would change nothing.
  if (src->texture == dst->texture) return S_OK;
  // Equal sample counts take the plain copy, for depth as well as colour. It requires matching
  // sizes and compatible formats, which are not checked here.
  if (src->desc.SampleDesc.Count == dst->desc.SampleDesc.Count) {
    context->CopyResource(dst->texture, src->texture);
  } else if (src->desc.Format != DXGI_FORMAT_R24G8_TYPELESS) {
    // Averages the samples of a colour texture. Depth textures can't be resolved this way, so a
    // multisampled R24G8 source goes to DepthCopy, which draws instead.
    context->ResolveSubresource(dst->texture, 0, src->texture, 0, src->desc.Format);
  } else {
    return DepthCopy(src, dst);
  }
  return S_OK;
}

// Each step runs only if the ones before it succeeded, so hr holds the first failure on reaching
// the cleanup. The objects are kept in depthCopy and reused by later copies; only the source view
// depends on the texture passed in.
HRESULT IDirect3DDevice9Wrapper::CreateDepthCopyObjects(ID3D11Texture2D* source) {
  DepthCopyObjects& d = depthCopy;
  D3D11_RASTERIZER_DESC ra{D3D11_FILL_SOLID, D3D11_CULL_BACK, FALSE, 0, 0.0f, 0.0f, TRUE, FALSE, FALSE, FALSE};
  HRESULT hr = d3dDevice->CreateRasterizerState(&ra, &d.rasterizerA);
  if (SUCCEEDED(hr)) {
    D3D11_RASTERIZER_DESC rb = ra;
    rb.MultisampleEnable = TRUE;
    hr = d3dDevice->CreateRasterizerState(&rb, &d.rasterizerB);
  }
  if (SUCCEEDED(hr)) {
    D3D11_DEPTH_STENCIL_DESC ds{};
    // The test has to be enabled although it always passes, because Direct3D 11 writes no depth
    // while DepthEnable is FALSE.
    ds.DepthEnable = TRUE;
    ds.DepthWriteMask = D3D11_DEPTH_WRITE_MASK_ALL;
    ds.DepthFunc = D3D11_COMPARISON_ALWAYS;
    ds.StencilEnable = FALSE;
    ds.StencilReadMask = ds.StencilWriteMask = 0xFF;
    ds.FrontFace =
        ds.BackFace = {D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_KEEP, D3D11_COMPARISON_ALWAYS};
    hr = d3dDevice->CreateDepthStencilState(&ds, &d.depthState);
  }
  if (SUCCEEDED(hr)) {
    D3D11_SHADER_RESOURCE_VIEW_DESC vd{};
    // The texture itself is typeless, so the view must name a format. This one exposes the 24
    // depth bits as a 0 to 1 value and hides the stencil bits.
    vd.Format = DXGI_FORMAT_R24_UNORM_X8_TYPELESS;
    vd.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2DMS;
    hr = d3dDevice->CreateShaderResourceView(source, &vd, &d.sourceView);
    if (SUCCEEDED(hr)) depthCopySource_ = source;
  }
  if (SUCCEEDED(hr)) hr = d3dDevice->CreateVertexShader(kDepthVS, kDepthVSSize, nullptr, &d.vertexShader);
  if (SUCCEEDED(hr)) hr = d3dDevice->CreatePixelShader(kDepthPS, kDepthPSSize, nullptr, &d.pixelShader);
  if (SUCCEEDED(hr)) {
    D3D11_INPUT_ELEMENT_DESC el{"SV_POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0};
    // The bytecode is passed in because Direct3D 11 checks the element against the inputs of the
    // shader it will be used with.
    hr = d3dDevice->CreateInputLayout(&el, 1, kDepthVS, kDepthVSSize, &d.inputLayout);
  }
  if (SUCCEEDED(hr)) {
    // Four corners of three floats each: bottom left, bottom right, top left, top right. They span
    // clip space from -1 to 1.
    const float quad[12] = {-1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0};
    D3D11_BUFFER_DESC bd{sizeof quad, D3D11_USAGE_DEFAULT, D3D11_BIND_VERTEX_BUFFER, 0, 0, 0};
    D3D11_SUBRESOURCE_DATA init{quad, 0, 0};
    hr = d3dDevice->CreateBuffer(&bd, &init, &d.vertexBuffer);
  }
  if (SUCCEEDED(hr)) {
    // Both triangles, 2-1-0 and 3-1-2, wind clockwise. That is the front side under
    // FrontCounterClockwise FALSE, so changing the order would let CULL_BACK remove them.
    const uint16_t indices[6] = {2, 1, 0, 3, 1, 2};
    D3D11_BUFFER_DESC bd{sizeof indices, D3D11_USAGE_DEFAULT, D3D11_BIND_INDEX_BUFFER, 0, 0, 0};
    D3D11_SUBRESOURCE_DATA init{indices, 0, 0};
    hr = d3dDevice->CreateBuffer(&bd, &init, &d.indexBuffer);
  }
  if (FAILED(hr)) {
    // The next depth copy starts the creation again.
    ReleaseAndNull(d.rasterizerA);
    ReleaseAndNull(d.rasterizerB);
    ReleaseAndNull(d.depthState);
    ReleaseAndNull(d.sourceView);
    ReleaseAndNull(d.vertexShader);
    ReleaseAndNull(d.pixelShader);
    ReleaseAndNull(d.inputLayout);
    ReleaseAndNull(d.vertexBuffer);
    ReleaseAndNull(d.indexBuffer);
    depthCopySource_ = nullptr;
    return hr;
  }
  // Set only when the whole chain has succeeded, so DepthCopy never draws with a partial set.
  d.ready = true;
  return S_OK;
}

// Draws a full quad whose pixel shader reads the multisampled source and whose depth output lands
// in dst. The context is borrowed for this, so everything changed is saved first and put back
// afterwards.
HRESULT IDirect3DDevice9Wrapper::DepthCopy(IDirect3DSurface9Wrapper* src, IDirect3DSurface9Wrapper* dst) {
  DepthCopyObjects& d = depthCopy;
  if (!d.ready) {
    HRESULT hr = CreateDepthCopyObjects(src->texture);
    if (FAILED(hr)) return hr;
  }
  // The view shows one source: rebuilt after a resize and whenever another
  // source is copied.
  if (backBufferRecreated || depthCopySource_ != src->texture) {
    ReleaseAndNull(d.sourceView);
    D3D11_SHADER_RESOURCE_VIEW_DESC vd{};
    vd.Format = DXGI_FORMAT_R24_UNORM_X8_TYPELESS;
    vd.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2DMS;
    HRESULT hr = d3dDevice->CreateShaderResourceView(src->texture, &vd, &d.sourceView);
    // On failure the null differs from any real source texture, so the next call tries again even
    // though backBufferRecreated is cleared just below.
    depthCopySource_ = SUCCEEDED(hr) ? src->texture : nullptr;
    backBufferRecreated = 0;
    if (FAILED(hr)) return hr;
  }
  // The bindings are read from the context, not from the device's fields, because PreDraw skips
  // targets that are not marked dirty and would not repair what this copy replaces.
  ID3D11DeviceContext* c = context;
  // Save.
  ID3D11RenderTargetView* targets[D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT] = {};
  ID3D11DepthStencilView* depthView = nullptr;
  // The Get calls on the context add a reference to each object they return, which is why a
  // release for each one follows at the end.
  c->OMGetRenderTargets(D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT, targets, &depthView);
  ID3D11RasterizerState* rs = nullptr;
  c->RSGetState(&rs);
  ID3D11DepthStencilState* dss = nullptr;
  UINT stencilRef = 0;
  c->OMGetDepthStencilState(&dss, &stencilRef);
  ID3D11ShaderResourceView* resource0 = nullptr;
  c->PSGetShaderResources(0, 1, &resource0);
  ID3D11VertexShader* vs = nullptr;
  ID3D11PixelShader* ps = nullptr;
  ID3D11GeometryShader* gs = nullptr;
  c->VSGetShader(&vs, nullptr, nullptr);
  c->PSGetShader(&ps, nullptr, nullptr);
  c->GSGetShader(&gs, nullptr, nullptr);
  ID3D11InputLayout* layout = nullptr;
  c->IAGetInputLayout(&layout);
  ID3D11Buffer* vb = nullptr;
  UINT vbStride = 0, vbOffset = 0;
  c->IAGetVertexBuffers(0, 1, &vb, &vbStride, &vbOffset);
  ID3D11Buffer* ib = nullptr;
  DXGI_FORMAT ibFormat = DXGI_FORMAT_UNKNOWN;
  UINT ibOffset = 0;
  c->IAGetIndexBuffer(&ib, &ibFormat, &ibOffset);
  D3D11_PRIMITIVE_TOPOLOGY topology = D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;
  c->IAGetPrimitiveTopology(&topology);

  // Draw the quad that averages the four samples into the destination.
  c->OMSetRenderTargets(1, &d.nullTarget, dst->depthStencilView);
  c->RSSetState(d.rasterizerA);
  c->OMSetDepthStencilState(d.depthState, 0);
  // The source may have been the bound depth buffer until now. The targets are replaced first
  // because Direct3D 11 won't keep a resource bound for depth writing and shader reading at once.
  c->PSSetShaderResources(0, 1, &d.sourceView);
  c->VSSetShader(d.vertexShader, nullptr, 0);
  c->PSSetShader(d.pixelShader, nullptr, 0);
  c->GSSetShader(nullptr, nullptr, 0);
  c->IASetInputLayout(d.inputLayout);
  // Twelve bytes are the three floats of one corner.
  const UINT stride = 12, offset = 0;
  c->IASetVertexBuffers(0, 1, &d.vertexBuffer, &stride, &offset);
  c->IASetIndexBuffer(d.indexBuffer, DXGI_FORMAT_R16_UINT, 0);
  c->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
  c->DrawIndexed(6, 0, 0);
  // Takes the source off the shader input before the old targets return, since it may be the very
  // depth buffer that is bound again next.
  c->PSSetShaderResources(0, 1, &d.nullResource);

  // Restore, in the same order, with every target and the stencil reference
  // that were bound.
  c->OMSetRenderTargets(D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT, targets, depthView);
  c->RSSetState(rs);
  c->OMSetDepthStencilState(dss, stencilRef);
  c->PSSetShaderResources(0, 1, &resource0);
  c->VSSetShader(vs, nullptr, 0);
  c->PSSetShader(ps, nullptr, 0);
  c->GSSetShader(gs, nullptr, 0);
  c->IASetInputLayout(layout);
  c->IASetVertexBuffers(0, 1, &vb, &vbStride, &vbOffset);
  c->IASetIndexBuffer(ib, ibFormat, ibOffset);
  c->IASetPrimitiveTopology(topology);
  // The context holds its own references once the bindings are restored, so those from the Get
  // calls can go. Empty slots are null and are skipped.
  for (ID3D11RenderTargetView*& t : targets) ReleaseAndNull(t);
  ReleaseAndNull(depthView);
  ReleaseAndNull(rs);
  ReleaseAndNull(dss);
  ReleaseAndNull(resource0);
  ReleaseAndNull(vs);
  ReleaseAndNull(ps);
  ReleaseAndNull(gs);
  ReleaseAndNull(layout);
  ReleaseAndNull(vb);
  ReleaseAndNull(ib);
  return S_OK;
}
