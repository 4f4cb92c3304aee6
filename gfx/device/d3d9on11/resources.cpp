// Texture, surface, buffer and query objects: Direct3D 9 creations as
// Direct3D 11 descriptions, locks as CPU blocks uploaded at unlock, discard
// mappings or staging copies, texture bindings, and textures from DDS images.
#include "gfx/device/d3d9on11/resources.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "gfx/device/d3d9on11/dds.h"

namespace {

// What an open lock did, so the unlock undoes the same thing.
enum : uint8_t { kLockNone = 0, kLockRead = 1, kLockBlock = 2, kLockMapped = 3 };

// Null means that no receiver is set and D3DDebugOutput writes to stderr. Setting null again goes
// back to that.
gfx::device::d3d9on11::DebugOutputFn gDebugOutput = nullptr;

// These three values go straight into a texture description. The usage also decides later how a 2D
// texture's LockRect serves a write: an upload block for default textures, a discard mapping for
// dynamic ones.
struct UsageMapping {
  D3D11_USAGE usage;
  UINT bind;
  UINT cpu;
};

// Direct3D 11 usage, binds and CPU access of a Direct3D 9 usage.
UsageMapping MapUsage(DWORD usage, bool allowDepth) {
  // Tested first, so a render target that also asks for dynamic or depth gets default usage and no
  // CPU access; Direct3D 11 has no dynamic render targets.
  if (usage & D3DUSAGE_RENDERTARGET)
    return {D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET, 0};
  if (allowDepth && (usage & D3DUSAGE_DEPTHSTENCIL))
    return {D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_DEPTH_STENCIL, 0};
  if (usage & D3DUSAGE_DYNAMIC) return {D3D11_USAGE_DYNAMIC, D3D11_BIND_SHADER_RESOURCE, D3D11_CPU_ACCESS_WRITE};
  return {D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE, 0};
}

// DXGI has no 24-bit color format, so such textures are made with 32-bit texels.
// FillInitialDataFromDDS relies on this when it widens 24-bit rows to 4 bytes a texel.
DXGI_FORMAT TextureFormat(D3DFORMAT format) {
  return D3DFormatToDXGI(format == D3DFMT_R8G8B8 ? D3DFMT_X8R8G8B8 : format);
}

UINT ClampQuality(DWORD quality, UINT levels) {
  // With 4 levels a quality of 9 becomes 3 and 2 stays 2. With 0 levels the subtraction wraps to
  // 4294967295, so the quality passes through.
  UINT maxQuality = levels - 1;  // unsigned: no levels means no limit
  return quality < maxQuality ? quality : maxQuality;
}

// The ranges are DXGI_FORMAT values. Formats listed here take 8 bytes per block of 4 x 4 texels,
// those of IsBC16 take 16; ComputeSurfacePitch is built on that split.
bool IsBC8(uint32_t f) { return (f >= 70 && f <= 72) || (f >= 79 && f <= 81); }
bool IsBC16(uint32_t f) { return (f >= 73 && f <= 78) || (f >= 82 && f <= 84) || (f >= 94 && f <= 99); }

}  // namespace

namespace gfx::device::d3d9on11 {
void SetD3DDebugOutput(DebugOutputFn fn) { gDebugOutput = fn; }
void D3DDebugOutput(const char* text) {
  if (gDebugOutput) {
    gDebugOutput(text);
  } else {
    std::fputs(text, stderr);
  }
}
}  // namespace gfx::device::d3d9on11

// Gives the bytes per row and the number of rows of one level, as the lock blocks and the cube
// loader lay them out. For block formats a row is a row of blocks: 10 x 6 texels at 8 bytes a
// block make 3 x 2 blocks, so a pitch of 24 and 2 rows.
void ComputeSurfacePitch(UINT width, UINT height, UINT level, DXGI_FORMAT format, UINT* rowPitch, UINT* rows) {
  // Shifting a 32-bit value by 32 or more is undefined, so such levels count as size 0, which is
  // raised to 1 texel or block below.
  UINT w = level < 32 ? width >> level : 0;
  UINT h = level < 32 ? height >> level : 0;
  if (IsBC8(format) || IsBC16(format)) {
    UINT bw = (w + 3) / 4, bh = (h + 3) / 4;
    *rowPitch = (bw > 1 ? bw : 1) * (IsBC8(format) ? 8 : 16);
    *rows = bh > 1 ? bh : 1;
    return;
  }
  uint64_t bpp = DDSBitsPerPixel(format);
  // Rows are padded to 4 bytes: 5 texels of 8 bits give a pitch of 8, 3 texels of 32 bits give 12.
  // The 64-bit type keeps width times bits from wrapping.
  uint64_t pitch = ((w > 1 ? w : 1) * bpp / 8 + 3) & ~uint64_t(3);
  *rowPitch = static_cast<UINT>(pitch);
  *rows = h > 1 ? h : 1;
}

// ---- surfaces ------------------------------------------------------------------

IDirect3DSurface9Wrapper::IDirect3DSurface9Wrapper(IDirect3DDevice9Wrapper* d, ID3D11Texture2D* t, DWORD u, D3DFORMAT f,
                                                   D3DPOOL p, UINT l)
    : D3D9DeviceChild(d), texture(t), usage(u), format(f), pool(p), level(l) {
  // The surface takes its own reference, so a creator that is done with the texture releases its
  // own, as CreateRenderTarget does. The description is the whole texture's; GetDesc scales it to
  // the level.
  if (texture) {
    texture->AddRef();
    texture->GetDesc(&desc);
  }
}

IDirect3DSurface9Wrapper::~IDirect3DSurface9Wrapper() {
  device->ForgetObject(this);
  if (renderTargetView) renderTargetView->Release();
  if (depthStencilView) depthStencilView->Release();
  if (texture) texture->Release();
}

HRESULT IDirect3DSurface9Wrapper::GetContainer(REFIID, void**) { return S_OK; }
HRESULT IDirect3DSurface9Wrapper::GetDesc(D3DSURFACE_DESC* d) {
  if (!d) return D3DERR_INVALIDCALL;
  UINT w = level < 32 ? desc.Width >> level : 0, h = level < 32 ? desc.Height >> level : 0;
  *d = {format, D3DRTYPE_SURFACE, usage, pool, 0, 0, w, h};
  return S_OK;
}
HRESULT IDirect3DSurface9Wrapper::LockRect(D3DLOCKED_RECT*, const RECT*, DWORD) { return S_OK; }
HRESULT IDirect3DSurface9Wrapper::UnlockRect() { return S_OK; }
HRESULT IDirect3DSurface9Wrapper::GetDC(HDC*) { return S_OK; }
HRESULT IDirect3DSurface9Wrapper::ReleaseDC(HDC) { return S_OK; }

// ---- 2D textures ---------------------------------------------------------------

IDirect3DTexture9Wrapper::~IDirect3DTexture9Wrapper() {
  // ReleaseUnbound sets device to null to skip this call. The cast yields the same base pointer
  // that SetTexture stores for its stages.
  if (device) device->ForgetObject(static_cast<IDirect3DBaseTexture9*>(this));
  if (staging) staging->Release();
  for (IDirect3DSurface9Wrapper* s : levelSurfaces)
    if (s) s->Release();
  for (ID3D11ShaderResourceView* v : levelViews)
    if (v) v->Release();
  if (view) view->Release();
  if (texture) texture->Release();
  delete[] lockBuffer;
}

HRESULT IDirect3DTexture9Wrapper::GetLevelDesc(UINT, D3DSURFACE_DESC* d) {
  if (!d) return D3DERR_INVALIDCALL;
  *d = {format, D3DRTYPE_TEXTURE, usage, pool, 0, 0, desc.Width, desc.Height};
  return S_OK;
}

// Surfaces are made on first request and kept in levelSurfaces, so asking again for a level
// returns the same object. A texture whose creation failed has no entries and is refused here.
HRESULT IDirect3DTexture9Wrapper::GetSurfaceLevel(UINT Level, IDirect3DSurface9** pp) {
  if (!pp || !texture || Level >= levelSurfaces.size()) return D3DERR_INVALIDCALL;
  if (!levelSurfaces[Level]) {
    const bool ms = desc.SampleDesc.Count > 1;
    IDirect3DSurface9Wrapper* s;
    if (usage & D3DUSAGE_DEPTHSTENCIL) {
      s = new IDirect3DSurface9Wrapper(device, texture, D3DUSAGE_DEPTHSTENCIL, D3DFMT_D24S8, pool, 0);
      D3D11_DEPTH_STENCIL_VIEW_DESC dv{};
      // Depth textures may be typeless, and a view of a typeless texture has to name a typed
      // format.
      dv.Format = DXGI_FORMAT_D24_UNORM_S8_UINT;
      dv.ViewDimension = ms ? D3D11_DSV_DIMENSION_TEXTURE2DMS : D3D11_DSV_DIMENSION_TEXTURE2D;
      dv.Texture2D.MipSlice = 0;
      device->d3dDevice->CreateDepthStencilView(texture, &dv, &s->depthStencilView);
    } else if (desc.BindFlags & D3D11_BIND_RENDER_TARGET) {
      s = new IDirect3DSurface9Wrapper(device, texture, D3DUSAGE_RENDERTARGET, format, pool, Level);
      D3D11_RENDER_TARGET_VIEW_DESC rv{};
      rv.Format = desc.Format;
      rv.ViewDimension = ms ? D3D11_RTV_DIMENSION_TEXTURE2DMS : D3D11_RTV_DIMENSION_TEXTURE2D;
      rv.Texture2D.MipSlice = Level;
      device->d3dDevice->CreateRenderTargetView(texture, &rv, &s->renderTargetView);
    } else {
      s = new IDirect3DSurface9Wrapper(device, texture, 0, format, pool, 0);
    }
    levelSurfaces[Level] = s;
  }
  // The new surface's first reference stays with the cache and this one goes to the caller, so
  // after the first call the count is 2.
  levelSurfaces[Level]->AddRef();
  *pp = levelSurfaces[Level];
  return S_OK;
}

// A lock takes one of three ways: a read-only lock maps a staging copy, a default texture gets a
// CPU block, a dynamic one is mapped directly. lockState records which, and is set only after
// success, so a failed lock leaves the texture free for another try.
HRESULT IDirect3DTexture9Wrapper::LockRect(UINT, D3DLOCKED_RECT* out, const RECT*, DWORD Flags) {
  // Every lock covers the whole top level (subresource 0). Textures without
  // a description (made from DDS images) cannot be locked.
  if (!out || !texture || desc.Width == 0 || lockState != kLockNone) return D3DERR_INVALIDCALL;
  ID3D11DeviceContext* ctx = device->context;
  if (Flags == D3DLOCK_READONLY) {
    // Made at the first read and kept. Usage, binds, CPU access and misc flags are changed and the
    // rest is left alone, because CopyResource needs matching size, format and levels, while a
    // staging texture may have no binds.
    if (!staging) {
      D3D11_TEXTURE2D_DESC sd = desc;
      sd.Usage = D3D11_USAGE_STAGING;
      sd.BindFlags = 0;
      sd.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
      sd.MiscFlags = 0;
      HRESULT hr = device->d3dDevice->CreateTexture2D(&sd, nullptr, &staging);
      if (FAILED(hr)) return hr;
    }
    // Copied on each read lock, so the caller sees current texels; the Map that follows waits for
    // the GPU to finish the copy.
    ctx->CopyResource(staging, texture);
    D3D11_MAPPED_SUBRESOURCE m{};
    HRESULT hr = ctx->Map(staging, 0, D3D11_MAP_READ, 0, &m);
    if (FAILED(hr)) return hr;
    *out = {static_cast<INT>(m.RowPitch), m.pData};
    lockState = kLockRead;
    return S_OK;
  }
  if (desc.Usage == D3D11_USAGE_DEFAULT) {
    UINT pitch = 0, rows = 0;
    ComputeSurfacePitch(desc.Width, desc.Height, 0, desc.Format, &pitch, &rows);
    // A default texture made without CPU access cannot be mapped, so the caller fills this block.
    // It starts as zeros and the unlock uploads the whole level, so texels the caller leaves alone
    // turn to 0. A 64 x 64 texture with 32-bit texels gets a pitch of 256 and a block of 16384
    // bytes.
    lockBuffer = new uint8_t[size_t(pitch) * rows]();
    lockPitch = pitch;
    lockSize = pitch * rows;
    *out = {static_cast<INT>(pitch), lockBuffer};
    lockState = kLockBlock;
    return S_OK;
  }
  D3D11_MAPPED_SUBRESOURCE m{};
  // Discard hands out fresh memory: the old texels are gone and the caller must write the full
  // level. The pitch is the driver's and may exceed the row's own bytes.
  HRESULT hr = ctx->Map(texture, 0, D3D11_MAP_WRITE_DISCARD, 0, &m);
  if (FAILED(hr)) return hr;
  *out = {static_cast<INT>(m.RowPitch), m.pData};
  lockState = kLockMapped;
  return S_OK;
}

HRESULT IDirect3DTexture9Wrapper::UnlockRect(UINT) {
  ID3D11DeviceContext* ctx = device->context;
  switch (lockState) {
    case kLockRead: ctx->Unmap(staging, 0); break;
    case kLockBlock:
      // UpdateSubresource copies the block before it returns, so it can be freed at once. The last
      // argument, the slice size, matters for volume textures and not here.
      ctx->UpdateSubresource(texture, 0, nullptr, lockBuffer, lockPitch, lockSize);
      delete[] lockBuffer;
      lockBuffer = nullptr;
      break;
    case kLockMapped: ctx->Unmap(texture, 0); break;
    default: return D3DERR_INVALIDCALL;
  }
  lockState = kLockNone;
  return S_OK;
}

// ---- cube textures -----------------------------------------------------------------

IDirect3DCubeTexture9Wrapper::~IDirect3DCubeTexture9Wrapper() {
  if (device) device->ForgetObject(static_cast<IDirect3DBaseTexture9*>(this));
  for (int i = 0; i < 6; ++i) {
    if (faceStaging[i]) faceStaging[i]->Release();
    if (faceSurfaces[i]) faceSurfaces[i]->Release();
    delete[] faceLocks[i];
  }
  if (view) view->Release();
  if (texture) texture->Release();
}

HRESULT IDirect3DCubeTexture9Wrapper::GetLevelDesc(UINT, D3DSURFACE_DESC* d) {
  if (!d) return D3DERR_INVALIDCALL;
  *d = {format, D3DRTYPE_TEXTURE, usage, pool, 0, 0, desc.Width, desc.Height};
  return S_OK;
}

HRESULT IDirect3DCubeTexture9Wrapper::GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT, IDirect3DSurface9** pp) {
  if (!pp || !texture || face >= 6) return D3DERR_INVALIDCALL;
  if (!faceSurfaces[face]) {
    const bool rt = (desc.BindFlags & D3D11_BIND_RENDER_TARGET) != 0;
    IDirect3DSurface9Wrapper* s =
        new IDirect3DSurface9Wrapper(device, texture, rt ? D3DUSAGE_RENDERTARGET : 0, format, pool, 0);
    if (rt) {
      D3D11_RENDER_TARGET_VIEW_DESC rv{};
      rv.Format = desc.Format;
      rv.ViewDimension = D3D11_RTV_DIMENSION_TEXTURE2DARRAY;
      // The faces are slices of a texture array, so the view takes mip 0 of one slice, starting at
      // the face's number.
      rv.Texture2DArray = {0, UINT(face), 1};
      device->d3dDevice->CreateRenderTargetView(texture, &rv, &s->renderTargetView);
    }
    faceSurfaces[face] = s;
  }
  faceSurfaces[face]->AddRef();
  *pp = faceSurfaces[face];
  return S_OK;
}

HRESULT IDirect3DCubeTexture9Wrapper::LockRect(D3DCUBEMAP_FACES face, UINT Level, D3DLOCKED_RECT* out, const RECT*,
                                               DWORD Flags) {
  // A non-null faceLocks entry marks an open write lock of that face. Other faces may be locked
  // meanwhile; they share lockPitch and lockSize, which works because these depend on the top
  // level's size and format and not on the face.
  if (!out || !texture || face >= 6 || Level >= desc.MipLevels || faceLocks[face]) return D3DERR_INVALIDCALL;
  ID3D11DeviceContext* ctx = device->context;
  if (Flags == D3DLOCK_READONLY) {
    if (!faceStaging[face]) {
      D3D11_TEXTURE2D_DESC sd = desc;
      sd.ArraySize = 1;
      sd.Usage = D3D11_USAGE_STAGING;
      sd.BindFlags = 0;
      sd.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
      sd.MiscFlags = 0;
      HRESULT hr = device->d3dDevice->CreateTexture2D(&sd, nullptr, &faceStaging[face]);
      if (FAILED(hr)) return hr;
    }
    // Subresources are numbered face by face with the levels inside: in a cube of 5 levels, face 2
    // begins at 10.
    ctx->CopySubresourceRegion(faceStaging[face], 0, 0, 0, 0, texture, face * desc.MipLevels, nullptr);
    D3D11_MAPPED_SUBRESOURCE m{};
    HRESULT hr = ctx->Map(faceStaging[face], 0, D3D11_MAP_READ, 0, &m);
    if (FAILED(hr)) return hr;
    *out = {static_cast<INT>(m.RowPitch), m.pData};
    return S_OK;
  }
  // A write lock: a block the size of the face's top level, with the top
  // level's pitch, so that any level's rows fit in it.
  UINT pitch = 0, rows = 0;
  ComputeSurfacePitch(desc.Width, desc.Height, 0, desc.Format, &pitch, &rows);
  faceLocks[face] = new uint8_t[size_t(pitch) * rows]();
  lockPitch = pitch;
  lockSize = pitch * rows;
  *out = {static_cast<INT>(pitch), faceLocks[face]};
  return S_OK;
}

HRESULT IDirect3DCubeTexture9Wrapper::UnlockRect(D3DCUBEMAP_FACES face, UINT Level) {
  if (face >= 6) return D3DERR_INVALIDCALL;
  ID3D11DeviceContext* ctx = device->context;
  if (faceLocks[face]) {
    // Face 2, level 1 of a 5-level cube is subresource 11. A level out of range uploads nothing,
    // but the block is still freed, so the face can be locked again.
    if (Level < desc.MipLevels)
      ctx->UpdateSubresource(texture, face * desc.MipLevels + Level, nullptr, faceLocks[face], lockPitch, lockSize);
    delete[] faceLocks[face];
    faceLocks[face] = nullptr;
  } else if (faceStaging[face]) {
    ctx->Unmap(faceStaging[face], 0);
  }
  return S_OK;
}

// ---- volume textures -----------------------------------------------------------------

IDirect3DVolumeTexture9Wrapper::~IDirect3DVolumeTexture9Wrapper() {
  if (device) device->ForgetObject(static_cast<IDirect3DBaseTexture9*>(this));
  if (staging) staging->Release();
  if (view) view->Release();
  if (texture) texture->Release();
  delete[] lockBuffer;
}

HRESULT IDirect3DVolumeTexture9Wrapper::GetLevelDesc(UINT, D3DVOLUME_DESC* d) {
  if (!d) return D3DERR_INVALIDCALL;
  *d = {format, D3DRTYPE_TEXTURE, usage, pool, desc.Width, desc.Height, desc.Depth};
  return S_OK;
}

HRESULT IDirect3DVolumeTexture9Wrapper::LockBox(UINT Level, D3DLOCKED_BOX* out, const D3DBOX*, DWORD Flags) {
  if (!out || !texture || Level >= desc.MipLevels || lockBuffer) return D3DERR_INVALIDCALL;
  ID3D11DeviceContext* ctx = device->context;
  if (Flags == D3DLOCK_READONLY) {
    if (!staging) {
      D3D11_TEXTURE3D_DESC sd = desc;
      sd.Usage = D3D11_USAGE_STAGING;
      sd.BindFlags = 0;
      sd.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
      sd.MiscFlags = 0;
      HRESULT hr = device->d3dDevice->CreateTexture3D(&sd, nullptr, &staging);
      if (FAILED(hr)) return hr;
    }
    ctx->CopySubresourceRegion(staging, 0, 0, 0, 0, texture, 0, nullptr);
    D3D11_MAPPED_SUBRESOURCE m{};
    HRESULT hr = ctx->Map(staging, 0, D3D11_MAP_READ, 0, &m);
    if (FAILED(hr)) return hr;
    *out = {static_cast<INT>(m.RowPitch), static_cast<INT>(m.DepthPitch), m.pData};
    return S_OK;
  }
  if (desc.Usage != D3D11_USAGE_DEFAULT) return S_OK;
  UINT pitch = 0, rows = 0;
  // Pitch and rows are those of the level, but the slice count below is the top level's, so deeper
  // levels get more room than they need. For 16 x 16 x 16 with 32-bit texels, level 1 has pitch 32
  // and 8 rows: 4096 bytes, of which the upload reads 8 slices, 2048 bytes.
  ComputeSurfacePitch(desc.Width, desc.Height, Level, desc.Format, &pitch, &rows);
  rowPitch = pitch;
  slicePitch = pitch * rows;
  size_t bytes = size_t(desc.Depth) * rows * pitch;
  lockBuffer = new uint8_t[bytes ? bytes : 1];
  // Texels the caller does not write are uploaded as 0xAA bytes, not as zeros as in the 2D lock.
  std::memset(lockBuffer, 0xAA, bytes);
  *out = {static_cast<INT>(rowPitch), static_cast<INT>(slicePitch), lockBuffer};
  return S_OK;
}

HRESULT IDirect3DVolumeTexture9Wrapper::UnlockBox(UINT Level) {
  ID3D11DeviceContext* ctx = device->context;
  if (lockBuffer) {
    // The level has to be the one that was locked, because the two pitches were computed for it.
    ctx->UpdateSubresource(texture, Level, nullptr, lockBuffer, rowPitch, slicePitch);
    delete[] lockBuffer;
    lockBuffer = nullptr;
  } else if (staging) {
    ctx->Unmap(staging, 0);
  }
  return S_OK;
}

// ---- buffers ------------------------------------------------------------------------

template <class I, class D, D3DRESOURCETYPE T>
D3D9BufferWrapper<I, D, T>::~D3D9BufferWrapper() {
  if (staging) staging->Release();
  if (buffer) buffer->Release();
  delete[] lockBuffer;
}

template <class I, class D, D3DRESOURCETYPE T>
HRESULT D3D9BufferWrapper<I, D, T>::Lock(UINT, UINT SizeToLock, void** ppbData, DWORD Flags) {
  if (!ppbData || !buffer || lockState != kLockNone) return D3DERR_INVALIDCALL;
  ID3D11DeviceContext* ctx = device->context;
  // This flag value keeps the contents: the buffer is copied to a staging buffer and mapped for
  // reading and writing, and the unlock copies it back. Other values get a zeroed block.
  if (Flags == 1) {
    if (!staging) {
      D3D11_BUFFER_DESC sd = desc;
      sd.Usage = D3D11_USAGE_STAGING;
      sd.BindFlags = 0;
      sd.CPUAccessFlags = D3D11_CPU_ACCESS_READ | D3D11_CPU_ACCESS_WRITE;
      sd.MiscFlags = 0;
      HRESULT hr = device->d3dDevice->CreateBuffer(&sd, nullptr, &staging);
      if (FAILED(hr)) return hr;
    }
    ctx->CopyResource(staging, buffer);
    D3D11_MAPPED_SUBRESOURCE m{};
    HRESULT hr = ctx->Map(staging, 0, D3D11_MAP_READ_WRITE, 0, &m);
    if (FAILED(hr)) return hr;
    *ppbData = m.pData;
    lockState = kLockRead;
    return S_OK;
  }
  // The unlock uploads the whole buffer from the block, so the block is never
  // smaller than the buffer.
  size_t bytes = SizeToLock > desc.ByteWidth ? SizeToLock : desc.ByteWidth;
  // Zeroed, so bytes the caller leaves alone replace the old contents with 0. For a 256-byte
  // buffer a lock of 64 gets 256 bytes; a lock of 400 gets 400, of which 256 are uploaded.
  lockBuffer = new uint8_t[bytes]();
  *ppbData = lockBuffer;
  lockState = kLockBlock;
  return S_OK;
}

template <class I, class D, D3DRESOURCETYPE T>
HRESULT D3D9BufferWrapper<I, D, T>::Unlock() {
  ID3D11DeviceContext* ctx = device->context;
  switch (lockState) {
    case kLockBlock:
      ctx->UpdateSubresource(buffer, 0, nullptr, lockBuffer, desc.ByteWidth, desc.ByteWidth);
      delete[] lockBuffer;
      lockBuffer = nullptr;
      break;
    case kLockRead:
      // Unmapping comes first: a mapped buffer cannot take part in a copy. The copy then carries
      // the caller's changes back.
      ctx->Unmap(staging, 0);
      ctx->CopyResource(buffer, staging);
      break;
    default: return D3DERR_INVALIDCALL;
  }
  lockState = kLockNone;
  return S_OK;
}

template <class I, class D, D3DRESOURCETYPE T>
HRESULT D3D9BufferWrapper<I, D, T>::GetDesc(D* pDesc) {
  if (!pDesc) return D3DERR_INVALIDCALL;
  std::memset(pDesc, 0, sizeof *pDesc);
  pDesc->Size = desc.ByteWidth;
  return S_OK;
}

// The member functions are defined in this source file, so the two buffer kinds have to be
// instantiated here for other sources to link. A further kind needs its own line.
template class D3D9BufferWrapper<IDirect3DVertexBuffer9, D3DVERTEXBUFFER_DESC, D3DRTYPE_VERTEXBUFFER>;
template class D3D9BufferWrapper<IDirect3DIndexBuffer9, D3DINDEXBUFFER_DESC, D3DRTYPE_INDEXBUFFER>;

// ---- queries ------------------------------------------------------------------------

IDirect3DQuery9Wrapper::~IDirect3DQuery9Wrapper() {
  if (query) query->Release();
}

HRESULT IDirect3DQuery9Wrapper::InitQuery(IDirect3DDevice9Wrapper* d, D3DQUERYTYPE t) {
  device = d;
  D3D11_QUERY_DESC qd{D3D11_QUERY_EVENT, 0};
  if (t == D3DQUERYTYPE_OCCLUSION) qd.Query = D3D11_QUERY_OCCLUSION;
  if (t == D3DQUERYTYPE_TIMESTAMP) qd.Query = D3D11_QUERY_TIMESTAMP;
  type = t;
  return device->d3dDevice->CreateQuery(&qd, &query);
}

HRESULT IDirect3DQuery9Wrapper::Issue(DWORD flags) {
  if (flags == D3DISSUE_BEGIN) device->context->Begin(query);
  if (flags == D3DISSUE_END) device->context->End(query);
  return S_OK;
}

HRESULT IDirect3DQuery9Wrapper::GetData(void* pData, DWORD dwSize, DWORD flags) {
  uint64_t block = 0;
  HRESULT hr =
      device->context->GetData(query, &block, 8, flags == D3DGETDATA_FLUSH ? 0 : D3D11_ASYNC_GETDATA_DONOTFLUSH);
  // Results are narrowed to their low 32 bits: 0x100000005 arrives as 5. The copy is made whatever
  // hr says, so the caller has to check the return value before using the number.
  if (pData && dwSize >= 4) {
    uint32_t low = static_cast<uint32_t>(block);
    std::memcpy(pData, &low, 4);
  }
  return hr;
}

// ---- device creations -------------------------------------------------------------------

HRESULT IDirect3DDevice9Wrapper::CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format,
                                               D3DPOOL Pool, IDirect3DTexture9** ppTexture, HANDLE*) {
  if (!ppTexture) return D3DERR_INVALIDCALL;
  // The object is handed out even when a Direct3D 11 creation fails, so the caller owns it and
  // must release it in either case. The buffer, surface and query creations differ: they release
  // theirs and leave the output alone.
  IDirect3DTexture9Wrapper* t = new IDirect3DTexture9Wrapper(this);
  t->usage = Usage;
  t->format = Format;
  t->pool = Pool;
  UsageMapping m = MapUsage(Usage, true);
  t->desc = {Width, Height, Levels, 1, TextureFormat(Format), {1, 0}, m.usage, m.bind, m.cpu, 0};
  HRESULT hr = d3dDevice->CreateTexture2D(&t->desc, nullptr, &t->texture);
  // The real level count; a texture that was not created has none (the
  // requested count is outside input and may be huge).
  if (t->texture)
    t->texture->GetDesc(&t->desc);
  else
    t->desc.MipLevels = 0;
  // Sized by the real count: 64 x 64 with Levels = 0 has a full chain of 7. With 0 entries the
  // level checks in GetSurfaceLevel and SetTextureLevel refuse any level.
  t->levelSurfaces.assign(t->desc.MipLevels, nullptr);
  t->levelViews.assign(t->desc.MipLevels, nullptr);
  if (t->texture) {
    D3D11_SHADER_RESOURCE_VIEW_DESC vd{};
    // A typeless depth texture needs a typed view; this one exposes the 24 depth bits to shaders.
    vd.Format = t->desc.Format == DXGI_FORMAT_R24G8_TYPELESS ? DXGI_FORMAT_R24_UNORM_X8_TYPELESS : t->desc.Format;
    vd.ViewDimension = t->desc.SampleDesc.Count == 1 ? D3D11_SRV_DIMENSION_TEXTURE2D : D3D11_SRV_DIMENSION_TEXTURE2DMS;
    vd.Texture2D = {0, ~0u};
    hr = d3dDevice->CreateShaderResourceView(t->texture, &vd, &t->view);
  }
  *ppTexture = t;
  return hr;
}

HRESULT IDirect3DDevice9Wrapper::CreateVolumeTexture(UINT Width, UINT Height, UINT Depth, UINT Levels, DWORD Usage,
                                                     D3DFORMAT Format, D3DPOOL Pool, IDirect3DVolumeTexture9** pp,
                                                     HANDLE*) {
  if (!pp) return D3DERR_INVALIDCALL;
  IDirect3DVolumeTexture9Wrapper* t = new IDirect3DVolumeTexture9Wrapper(this);
  t->usage = Usage;
  t->format = Format;
  t->pool = Pool;
  UsageMapping m = MapUsage(Usage, false);
  t->desc = {Width, Height, Depth, Levels, TextureFormat(Format), m.usage, m.bind, m.cpu, 0};
  ID3D11Texture3D* tex = nullptr;
  HRESULT hr = d3dDevice->CreateTexture3D(&t->desc, nullptr, &tex);
  if (tex) {
    tex->GetDesc(&t->desc);
    t->texture = tex;
    D3D11_SHADER_RESOURCE_VIEW_DESC vd{};
    vd.Format = t->desc.Format;
    vd.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE3D;
    vd.Texture3D = {0, ~0u};
    hr = d3dDevice->CreateShaderResourceView(tex, &vd, &t->view);
  }
  *pp = t;
  return hr;
}

HRESULT IDirect3DDevice9Wrapper::CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
                                                    IDirect3DVertexBuffer9** pp, HANDLE*) {
  return CreateVertexBufferWithData(Length, Usage, FVF, Pool, nullptr, pp);
}

HRESULT IDirect3DDevice9Wrapper::CreateVertexBufferWithData(UINT Length, DWORD, DWORD, D3DPOOL, const void* data,
                                                            IDirect3DVertexBuffer9** pp) {
  if (!pp) return D3DERR_INVALIDCALL;
  IDirect3DVertexBuffer9Wrapper* b = new IDirect3DVertexBuffer9Wrapper(this);
  // Usage and pool are not used: buffers are default-usage with no CPU access, which is why Lock
  // works through a block or a staging copy and not by mapping the buffer itself.
  b->desc = {Length, D3D11_USAGE_DEFAULT, D3D11_BIND_VERTEX_BUFFER, 0, 0, 0};
  D3D11_SUBRESOURCE_DATA init{data, Length, Length};
  HRESULT hr = d3dDevice->CreateBuffer(&b->desc, data ? &init : nullptr, &b->buffer);
  if (FAILED(hr)) {
    b->Release();
    return hr;
  }
  *pp = b;
  return hr;
}

HRESULT IDirect3DDevice9Wrapper::CreateIndexBuffer(UINT Length, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                                   IDirect3DIndexBuffer9** pp, HANDLE*) {
  return CreateIndexBufferWithData(Length, Usage, Format, Pool, nullptr, pp);
}

HRESULT IDirect3DDevice9Wrapper::CreateIndexBufferWithData(UINT Length, DWORD, D3DFORMAT, D3DPOOL, const void* data,
                                                           IDirect3DIndexBuffer9** pp) {
  if (!pp) return D3DERR_INVALIDCALL;
  IDirect3DIndexBuffer9Wrapper* b = new IDirect3DIndexBuffer9Wrapper(this);
  b->desc = {Length, D3D11_USAGE_DEFAULT, D3D11_BIND_INDEX_BUFFER, 0, 0, 0};
  // Declared out here because data may point into it until CreateBuffer has read it. Without
  // caller data an index buffer starts as zeros; CreateBuffer reads Length bytes of them.
  std::vector<uint8_t> zeros;
  if (!data) {
    zeros.assign(size_t(Length) * 2, 0);
    data = zeros.data();
  }
  D3D11_SUBRESOURCE_DATA init{data, Length, Length};
  HRESULT hr = d3dDevice->CreateBuffer(&b->desc, &init, &b->buffer);
  if (FAILED(hr)) {
    b->Release();
    return hr;
  }
  *pp = b;
  return hr;
}

HRESULT IDirect3DDevice9Wrapper::CreateRenderTarget(UINT Width, UINT Height, D3DFORMAT Format,
                                                    D3DMULTISAMPLE_TYPE MultiSample, DWORD Quality, BOOL,
                                                    IDirect3DSurface9** pp, HANDLE*) {
  if (!pp) return D3DERR_INVALIDCALL;
  // MultiSample 0 means no multisampling and becomes a count of 1, as 0 samples is not a legal
  // count. The texture gets no shader binding, so it has to be copied or resolved before a shader
  // can read it.
  D3D11_TEXTURE2D_DESC d{Width,
                         Height,
                         1,
                         1,
                         D3DFormatToDXGI(Format),
                         {MultiSample ? MultiSample : 1, ClampQuality(Quality, multisampleQualityLevels)},
                         D3D11_USAGE_DEFAULT,
                         D3D11_BIND_RENDER_TARGET,
                         0,
                         0};
  ID3D11Texture2D* tex = nullptr;
  HRESULT hr = d3dDevice->CreateTexture2D(&d, nullptr, &tex);
  if (FAILED(hr)) return hr;
  IDirect3DSurface9Wrapper* s =
      new IDirect3DSurface9Wrapper(this, tex, D3DUSAGE_RENDERTARGET, Format, D3DPOOL_DEFAULT, 0);
  // The surface now holds its own reference, so from here its last Release gives up the texture as
  // well, which the failure path below uses.
  tex->Release();
  hr = d3dDevice->CreateRenderTargetView(s->texture, nullptr, &s->renderTargetView);
  if (FAILED(hr)) {
    s->Release();
    return hr;
  }
  *pp = s;
  return hr;
}

HRESULT IDirect3DDevice9Wrapper::CreateDepthStencilSurface(UINT Width, UINT Height, D3DFORMAT Format,
                                                           D3DMULTISAMPLE_TYPE MultiSample, DWORD Quality, BOOL,
                                                           IDirect3DSurface9** pp, HANDLE*) {
  if (!pp) return D3DERR_INVALIDCALL;
  // The typeless format lets the same memory be bound as a D24S8 depth buffer and read by a
  // shader, as the multisampled depth copy needs. The caller's format is recorded in the surface
  // but does not change the texture.
  D3D11_TEXTURE2D_DESC d{Width,
                         Height,
                         1,
                         1,
                         DXGI_FORMAT_R24G8_TYPELESS,
                         {MultiSample ? MultiSample : 1, ClampQuality(Quality, multisampleQualityLevels)},
                         D3D11_USAGE_DEFAULT,
                         D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_DEPTH_STENCIL,
                         0,
                         0};
  ID3D11Texture2D* tex = nullptr;
  HRESULT hr = d3dDevice->CreateTexture2D(&d, nullptr, &tex);
  if (FAILED(hr)) return hr;
  IDirect3DSurface9Wrapper* s =
      new IDirect3DSurface9Wrapper(this, tex, D3DUSAGE_DEPTHSTENCIL, Format, D3DPOOL_DEFAULT, 0);
  tex->Release();
  D3D11_DEPTH_STENCIL_VIEW_DESC dv{};
  dv.Format = DXGI_FORMAT_D24_UNORM_S8_UINT;
  dv.ViewDimension = d.SampleDesc.Count > 1 ? D3D11_DSV_DIMENSION_TEXTURE2DMS : D3D11_DSV_DIMENSION_TEXTURE2D;
  hr = d3dDevice->CreateDepthStencilView(s->texture, &dv, &s->depthStencilView);
  if (FAILED(hr)) {
    s->Release();
    return hr;
  }
  *pp = s;
  return hr;
}

HRESULT IDirect3DDevice9Wrapper::CreateQuery(D3DQUERYTYPE Type, IDirect3DQuery9** pp) {
  if (!pp) return D3DERR_INVALIDCALL;
  IDirect3DQuery9Wrapper* q = new IDirect3DQuery9Wrapper(this);
  HRESULT hr = q->InitQuery(this, Type);
  if (FAILED(hr)) {
    q->Release();
    return hr;
  }
  *pp = q;
  return hr;
}

// ---- texture bindings ------------------------------------------------------------------

HRESULT IDirect3DDevice9Wrapper::SetTexture(DWORD Stage, IDirect3DBaseTexture9* pTexture) {
  ID3D11ShaderResourceView* view = ViewOf(pTexture);
  // Stages 0 to 15 belong to the pixel shader; the four from D3DVERTEXTEXTURESAMPLER0 on go to
  // vertex shader slots 0 to 3. Another stage is ignored and still reports success.
  if (Stage < 16) {
    pixelStages[Stage] = pTexture;
    context->PSSetShaderResources(Stage, 1, &view);
  } else if (Stage >= D3DVERTEXTEXTURESAMPLER0 && Stage < D3DVERTEXTEXTURESAMPLER0 + 4) {
    vertexStages[Stage - D3DVERTEXTEXTURESAMPLER0] = pTexture;
    context->VSSetShaderResources(Stage - D3DVERTEXTEXTURESAMPLER0, 1, &view);
  }
  return S_OK;
}

// Binds one mip of a 2D texture, so a shader sees that level as its mip 0. A null texture unbinds
// the stage.
HRESULT IDirect3DDevice9Wrapper::SetTextureLevel(DWORD Stage, IDirect3DBaseTexture9* pTexture, UINT Level) {
  if (Stage >= 16) return S_OK;
  ID3D11ShaderResourceView* view = nullptr;
  if (pTexture) {
    if (pTexture->GetType() != D3DRTYPE_TEXTURE) return D3DERR_INVALIDCALL;
    IDirect3DTexture9Wrapper* t = static_cast<IDirect3DTexture9Wrapper*>(static_cast<IDirect3DTexture9*>(pTexture));
    if (!t->texture || Level >= t->levelViews.size()) return D3DERR_INVALIDCALL;
    if (!t->levelViews[Level]) {
      D3D11_SHADER_RESOURCE_VIEW_DESC vd{};
      vd.Format = t->desc.Format;
      vd.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
      vd.Texture2D = {Level, 1};
      d3dDevice->CreateShaderResourceView(t->texture, &vd, &t->levelViews[Level]);
    }
    view = t->levelViews[Level];
  }
  pixelStages[Stage] = pTexture;
  context->PSSetShaderResources(Stage, 1, &view);
  return S_OK;
}

// ---- textures from DDS images ------------------------------------------------------------

namespace {

// Reads a DDS file image in memory and makes its texture and view.
HRESULT CreateResourceFromDDS(IDirect3DDevice9Wrapper* device, const void* image, size_t size,
                              ID3D11Resource** resource, ID3D11ShaderResourceView** view) {
  if (!device->d3dDevice || !image) return E_INVALIDARG;
  DDS_HEADER header;
  DDS_HEADER_DXT10 ext;
  bool hasExt = false;
  size_t offset = 0;
  HRESULT hr = ReadDDSFileHeader(image, size, &header, &ext, &hasExt, &offset);
  if (FAILED(hr)) return hr;
  return CreateTextureFromDDSData(device->d3dDevice, nullptr, &header, hasExt ? &ext : nullptr,
                                  static_cast<const uint8_t*>(image) + offset, size - offset, 0, D3D11_USAGE_DEFAULT,
                                  D3D11_BIND_SHADER_RESOURCE, 0, 0, false, resource, view);
}

}  // namespace

// Releases a texture without its destructor calling into the device, for which device is cleared
// first. The reference given up should be the last, and the texture bound to no stage: the lock
// functions use device unchecked, and the device is not told that the texture is gone.
void ReleaseUnbound(IDirect3DBaseTexture9* texture) {
  if (!texture) return;
  switch (texture->GetType()) {
    case D3DRTYPE_TEXTURE:
      static_cast<IDirect3DTexture9Wrapper*>(static_cast<IDirect3DTexture9*>(texture))->device = nullptr;
      break;
    case D3DRTYPE_CUBETEXTURE:
      static_cast<IDirect3DCubeTexture9Wrapper*>(static_cast<IDirect3DCubeTexture9*>(texture))->device = nullptr;
      break;
    case D3DRTYPE_VOLUMETEXTURE:
      static_cast<IDirect3DVolumeTexture9Wrapper*>(static_cast<IDirect3DVolumeTexture9*>(texture))->device = nullptr;
      break;
    default: break;
  }
  texture->Release();
}

HRESULT CreateTextureFromDDS(IDirect3DDevice9Wrapper* device, const void* image, size_t size,
                             IDirect3DTexture9Wrapper** ppTexture) {
  IDirect3DTexture9Wrapper* t = new IDirect3DTexture9Wrapper(device);
  *ppTexture = t;
  ID3D11Resource* resource = nullptr;
  HRESULT hr = CreateResourceFromDDS(device, image, size, &resource, &t->view);
  if (resource) {
    D3D11_RESOURCE_DIMENSION dim;
    resource->GetType(&dim);
    if (dim == D3D11_RESOURCE_DIMENSION_TEXTURE2D) {
      t->texture = static_cast<ID3D11Texture2D*>(resource);
    } else {
      resource->Release();  // the view keeps it alive for binding
    }
  }
  return hr;
}

HRESULT CreateVolumeTextureFromDDS(IDirect3DDevice9Wrapper* device, const void* image, size_t size,
                                   IDirect3DVolumeTexture9Wrapper** ppVolumeTexture) {
  IDirect3DVolumeTexture9Wrapper* t = new IDirect3DVolumeTexture9Wrapper(device);
  *ppVolumeTexture = t;
  return CreateResourceFromDDS(device, image, size, &t->texture, &t->view);
}

namespace {

// Initial data of every face and level of a cube from a DDS image, read as
// the description's format. False when the image is not a DDS image or its
// data are shorter than the levels need.
bool FillInitialDataFromDDS(const uint8_t* image, size_t size, D3D11_TEXTURE2D_DESC* desc,
                            std::vector<D3D11_SUBRESOURCE_DATA>* init, std::vector<uint8_t>* expanded) {
  DDS_HEADER h;
  DDS_HEADER_DXT10 ext;
  bool hasExt = false;
  size_t offset = 0;
  if (FAILED(ReadDDSFileHeader(image, size, &h, &ext, &hasExt, &offset))) return false;
  // The image's size and level count replace those the caller asked for; the format and the six
  // slices stay.
  desc->Width = h.width;
  desc->Height = h.height;
  desc->MipLevels = h.mipMapCount;
  if (desc->MipLevels == 0) {
    gfx::device::d3d9on11::D3DDebugOutput("Error: Texture with dwMipMapCount==0 , assume dwMipMapCount=1\n");
    desc->MipLevels = 1;
  }
  // Checked before the sizes are added up: with the level count bounded the shifts below stay
  // defined, and with the dimensions bounded the 64-bit sums cannot wrap.
  if (desc->MipLevels > D3D11_REQ_MIP_LEVELS || desc->Width > D3D11_REQ_TEXTURECUBE_DIMENSION ||
      desc->Height > D3D11_REQ_TEXTURECUBE_DIMENSION)
    return false;
  // The data follow the extension only when the flags are exactly the
  // four-character-code flag.
  offset = 4 + DDS_HEADER_SIZE;
  if (h.ddspf.flags == DDPF_FOURCC && hasExt) offset += sizeof(DDS_HEADER_DXT10);
  const uint8_t* data = image + offset;
  size_t avail = size - offset;
  const UINT slices = desc->ArraySize;
  if (h.ddspf.flags == DDPF_RGB) {
    // 24-bit rows (padded to 4 bytes) become 32-bit texels with alpha 0xFF.
    // The image must hold every level's rows before the expansion is made.
    uint64_t total = 0, need = 0;
    for (UINT s = 0; s < slices; ++s)
      for (UINT l = 0; l < desc->MipLevels; ++l) {
        // Levels shrink by half down to 1. A row of 5 texels takes 16 bytes in the image (15
        // padded to a multiple of 4) and 20 once expanded.
        uint64_t w = desc->Width >> l ? desc->Width >> l : 1, hh = desc->Height >> l ? desc->Height >> l : 1;
        total += 4 * w * hh;
        need += ((3 * w + 3) & ~uint64_t(3)) * hh;
      }
    // Refuses before allocating. A cube of edge 16384 would need 6 GiB for its top level alone,
    // past the 1 GiB limit.
    if (total > (uint64_t(1) << 30) || need > avail) return false;
    expanded->assign(static_cast<size_t>(total), 0);
    size_t in = 0, out = 0;
    for (UINT s = 0; s < slices; ++s)
      for (UINT l = 0; l < desc->MipLevels; ++l) {
        size_t w = desc->Width >> l ? desc->Width >> l : 1, hh = desc->Height >> l ? desc->Height >> l : 1;
        size_t srcRow = (3 * w + 3) & ~size_t(3);
        if (srcRow * hh > avail - in) return false;
        for (size_t y = 0; y < hh; ++y) {
          const uint8_t* src = data + in + y * srcRow;
          for (size_t x = 0; x < w; ++x) {
            uint8_t* dst = expanded->data() + out + 4 * x;
            dst[0] = src[3 * x];
            dst[1] = src[3 * x + 1];
            dst[2] = src[3 * x + 2];
            dst[3] = 0xFF;
          }
          out += 4 * w;
        }
        in += srcRow * hh;
      }
    // From here on the expanded texels take the place of the image. Their rows of 4 * w bytes
    // carry no padding and match the pitch ComputeSurfacePitch gives for 32-bit formats.
    data = expanded->data();
    avail = expanded->size();
  }
  size_t pos = 0;
  for (UINT s = 0; s < slices; ++s)
    for (UINT l = 0; l < desc->MipLevels; ++l) {
      UINT pitch = 0, rows = 0;
      ComputeSurfacePitch(desc->Width, desc->Height, l, desc->Format, &pitch, &rows);
      size_t slice = size_t(pitch) * rows;
      // pos stays within avail, so the difference cannot wrap, and a short image is caught before
      // a pointer to missing data is stored.
      if (slice > avail - pos) return false;
      // Entries go face by face, largest level first, the order in which Direct3D 11 numbers
      // subresources. They point into the image or into expanded, so both must live until the
      // texture is created; that is why the caller owns expanded. With edge 4, 3 levels and 32-bit
      // texels a face takes 64 + 16 + 4 = 84 bytes, so face 1 starts at 84.
      init->push_back({data + pos, pitch, static_cast<UINT>(slice)});
      pos += slice;
    }
  return true;
}

}  // namespace

void CreateCubeTextureFromDDS(IDirect3DDevice9Wrapper* device, const void* image, size_t size, UINT EdgeLength,
                              UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                              IDirect3DCubeTexture9Wrapper** ppCubeTexture) {
  // Nothing is returned, so a caller learns of failure by finding no texture in the object, which
  // is handed out in any case.
  IDirect3DCubeTexture9Wrapper* c = new IDirect3DCubeTexture9Wrapper(device);
  *ppCubeTexture = c;
  c->usage = Usage;
  c->format = Format;
  c->pool = Pool;
  UsageMapping m = MapUsage(Usage, false);
  c->desc = {EdgeLength, EdgeLength, Levels, 6,     TextureFormat(Format),
             {1, 0},     m.usage,    m.bind, m.cpu, D3D11_RESOURCE_MISC_TEXTURECUBE};
  if (!device->d3dDevice) return;
  std::vector<D3D11_SUBRESOURCE_DATA> init;
  std::vector<uint8_t> expanded;
  // A size of 0 asks for a cube without initial data, at the caller's edge and levels. A nonzero
  // size with an unreadable image ends here without a texture.
  if (size && (!image || !FillInitialDataFromDDS(static_cast<const uint8_t*>(image), size, &c->desc, &init, &expanded)))
    return;
  if (FAILED(device->d3dDevice->CreateTexture2D(&c->desc, size ? init.data() : nullptr, &c->texture))) return;
  D3D11_SHADER_RESOURCE_VIEW_DESC vd{};
  vd.Format = c->desc.Format;
  if (c->desc.ArraySize < 7) {
    vd.ViewDimension = D3D11_SRV_DIMENSION_TEXTURECUBE;
    vd.TextureCube = {0, ~0u};
  } else {
    vd.ViewDimension = D3D11_SRV_DIMENSION_TEXTURECUBEARRAY;
    vd.TextureCubeArray = {0, ~0u, 0, c->desc.ArraySize / 6};
  }
  device->d3dDevice->CreateShaderResourceView(c->texture, &vd, &c->view);
}
