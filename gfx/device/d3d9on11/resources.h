// Texture, surface, buffer and query objects of the Direct3D 9-style device,
// carried out on Direct3D 11 resources and views, and the texture-from-DDS
// entry points.
#pragma once
#include <climits>
#include <cstddef>

#include "gfx/device/d3d9on11/device.h"
#include "gfx/device/d3d9on11/ref_count.h"

// A counted object that belongs to a device and hands it out.
template <class Interface>
class D3D9DeviceChild : public D3D9RefCounted<Interface> {
 public:
  explicit D3D9DeviceChild(IDirect3DDevice9Wrapper* device) : device(device) {}
  HRESULT GetDevice(IDirect3DDevice9** ppDevice) override {
    if (ppDevice) *ppDevice = device;
    return S_OK;
  }

  IDirect3DDevice9Wrapper* device;
};

// The operations every resource interface shares that the layer accepts and
// ignores.
template <class Interface>
class D3D9ResourceStubs : public Interface {
 public:
  HRESULT QueryInterface(REFIID, void**) override { return S_OK; }
  HRESULT SetPrivateData(REFGUID, const void*, DWORD, DWORD) override { return S_OK; }
  HRESULT GetPrivateData(REFGUID, void*, DWORD*) override { return S_OK; }
  HRESULT FreePrivateData(REFGUID) override { return S_OK; }
  DWORD SetPriority(DWORD) override { return 0; }
  DWORD GetPriority() override { return 0; }
  void PreLoad() override {}
};

// Texture operations that 2D, cube and volume textures share.
template <class Interface>
class D3D9TextureStubs : public D3D9ResourceStubs<Interface> {
 public:
  DWORD SetLOD(DWORD) override { return 0; }
  DWORD GetLOD() override { return 0; }
  HRESULT SetAutoGenFilterType(D3DTEXTUREFILTERTYPE) override { return S_OK; }
  D3DTEXTUREFILTERTYPE GetAutoGenFilterType() override { return D3DTEXF_NONE; }
  void GenerateMipSubLevels() override {}
};

// Row pitch and row count of a level (whole blocks for block formats).
void ComputeSurfacePitch(UINT width, UINT height, UINT level, DXGI_FORMAT format, UINT* rowPitch, UINT* rows);

class IDirect3DSurface9Wrapper : public D3D9DeviceChild<D3D9ResourceStubs<IDirect3DSurface9>> {
 public:
  // Takes its own reference on the texture.
  IDirect3DSurface9Wrapper(IDirect3DDevice9Wrapper* device, ID3D11Texture2D* texture, DWORD usage, D3DFORMAT format,
                           D3DPOOL pool, UINT level);

  D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
  HRESULT GetContainer(REFIID riid, void** ppContainer) override;
  HRESULT GetDesc(D3DSURFACE_DESC* pDesc) override;
  HRESULT LockRect(D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) override;
  HRESULT UnlockRect() override;
  HRESULT GetDC(HDC* phdc) override;
  HRESULT ReleaseDC(HDC hdc) override;
  virtual ~IDirect3DSurface9Wrapper();

  ID3D11Texture2D* texture;
  D3D11_TEXTURE2D_DESC desc = {};
  DWORD usage;
  D3DFORMAT format;
  D3DPOOL pool;
  ID3D11RenderTargetView* renderTargetView = nullptr;
  ID3D11DepthStencilView* depthStencilView = nullptr;
  UINT level;
};

class IDirect3DTexture9Wrapper : public D3D9DeviceChild<D3D9TextureStubs<IDirect3DTexture9>> {
 public:
  explicit IDirect3DTexture9Wrapper(IDirect3DDevice9Wrapper* device) : D3D9DeviceChild(device) {}

  D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
  DWORD GetLevelCount() override { return desc.MipLevels; }
  HRESULT GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) override;
  HRESULT GetSurfaceLevel(UINT Level, IDirect3DSurface9** ppSurfaceLevel) override;
  HRESULT LockRect(UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) override;
  HRESULT UnlockRect(UINT Level) override;
  HRESULT AddDirtyRect(const RECT*) override { return S_OK; }
  virtual ~IDirect3DTexture9Wrapper();

  D3D11_TEXTURE2D_DESC desc = {};
  ID3D11Texture2D* texture = nullptr;
  ID3D11ShaderResourceView* view = nullptr;
  std::vector<ID3D11ShaderResourceView*> levelViews;     // made on first use
  std::vector<IDirect3DSurface9Wrapper*> levelSurfaces;  // one per level
  DWORD usage = 0;
  D3DFORMAT format = D3DFMT_UNKNOWN;
  D3DPOOL pool = static_cast<D3DPOOL>(INT_MAX);
  uint8_t* lockBuffer = nullptr;
  UINT lockPitch = 0;
  UINT lockSize = 0;
  ID3D11Texture2D* staging = nullptr;
  uint8_t lockState = 0;  // what the open lock did (kLock* in resources.cpp)
};

class IDirect3DCubeTexture9Wrapper : public D3D9DeviceChild<D3D9TextureStubs<IDirect3DCubeTexture9>> {
 public:
  explicit IDirect3DCubeTexture9Wrapper(IDirect3DDevice9Wrapper* device) : D3D9DeviceChild(device) {}

  D3DRESOURCETYPE GetType() override { return D3DRTYPE_CUBETEXTURE; }
  DWORD GetLevelCount() override { return desc.MipLevels; }
  HRESULT GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) override;
  HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES FaceType, UINT Level, IDirect3DSurface9** ppCubeMapSurface) override;
  HRESULT LockRect(D3DCUBEMAP_FACES FaceType, UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect,
                   DWORD Flags) override;
  HRESULT UnlockRect(D3DCUBEMAP_FACES FaceType, UINT Level) override;
  HRESULT AddDirtyRect(D3DCUBEMAP_FACES, const RECT*) override { return S_OK; }
  virtual ~IDirect3DCubeTexture9Wrapper();

  D3D11_TEXTURE2D_DESC desc = {};
  ID3D11Texture2D* texture = nullptr;
  ID3D11ShaderResourceView* view = nullptr;
  IDirect3DSurface9Wrapper* faceSurfaces[6] = {};
  DWORD usage = 0;
  D3DFORMAT format = D3DFMT_UNKNOWN;
  D3DPOOL pool = static_cast<D3DPOOL>(INT_MAX);
  uint8_t* faceLocks[6] = {};
  UINT lockPitch = 0;
  UINT lockSize = 0;
  ID3D11Texture2D* faceStaging[6] = {};
};

class IDirect3DVolumeTexture9Wrapper : public D3D9DeviceChild<D3D9TextureStubs<IDirect3DVolumeTexture9>> {
 public:
  explicit IDirect3DVolumeTexture9Wrapper(IDirect3DDevice9Wrapper* device) : D3D9DeviceChild(device) {}

  D3DRESOURCETYPE GetType() override { return D3DRTYPE_VOLUMETEXTURE; }
  DWORD GetLevelCount() override { return desc.MipLevels; }
  HRESULT GetLevelDesc(UINT Level, D3DVOLUME_DESC* pDesc) override;
  HRESULT GetVolumeLevel(UINT, IDirect3DVolume9**) override { return S_OK; }
  HRESULT LockBox(UINT Level, D3DLOCKED_BOX* pLockedVolume, const D3DBOX* pBox, DWORD Flags) override;
  HRESULT UnlockBox(UINT Level) override;
  HRESULT AddDirtyBox(const D3DBOX*) override { return S_OK; }
  virtual ~IDirect3DVolumeTexture9Wrapper();

  D3D11_TEXTURE3D_DESC desc = {};
  ID3D11Resource* texture = nullptr;
  ID3D11ShaderResourceView* view = nullptr;
  DWORD usage = 0;
  D3DFORMAT format = D3DFMT_UNKNOWN;
  D3DPOOL pool = static_cast<D3DPOOL>(INT_MAX);
  uint8_t* lockBuffer = nullptr;
  UINT rowPitch = 0;
  UINT slicePitch = 0;
  ID3D11Texture3D* staging = nullptr;
};

// Vertex and index buffers share their carrying-out.
template <class Interface, class Desc, D3DRESOURCETYPE Type>
class D3D9BufferWrapper : public D3D9DeviceChild<D3D9ResourceStubs<Interface>> {
 public:
  explicit D3D9BufferWrapper(IDirect3DDevice9Wrapper* device) : D3D9DeviceChild<D3D9ResourceStubs<Interface>>(device) {}
  using D3D9DeviceChild<D3D9ResourceStubs<Interface>>::device;

  D3DRESOURCETYPE GetType() override { return Type; }
  HRESULT Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags) override;
  HRESULT Unlock() override;
  HRESULT GetDesc(Desc* pDesc) override;
  virtual ~D3D9BufferWrapper();

  ID3D11Buffer* buffer = nullptr;
  D3D11_BUFFER_DESC desc = {};
  ID3D11Buffer* staging = nullptr;
  uint8_t* lockBuffer = nullptr;
  uint8_t lockState = 0;
};

class IDirect3DVertexBuffer9Wrapper
    : public D3D9BufferWrapper<IDirect3DVertexBuffer9, D3DVERTEXBUFFER_DESC, D3DRTYPE_VERTEXBUFFER> {
 public:
  using D3D9BufferWrapper::D3D9BufferWrapper;
};
class IDirect3DIndexBuffer9Wrapper
    : public D3D9BufferWrapper<IDirect3DIndexBuffer9, D3DINDEXBUFFER_DESC, D3DRTYPE_INDEXBUFFER> {
 public:
  using D3D9BufferWrapper::D3D9BufferWrapper;
};

class IDirect3DQuery9Wrapper : public D3D9DeviceChild<IDirect3DQuery9> {
 public:
  explicit IDirect3DQuery9Wrapper(IDirect3DDevice9Wrapper* device) : D3D9DeviceChild(device) {}

  HRESULT QueryInterface(REFIID, void**) override { return S_OK; }
  D3DQUERYTYPE GetType() override { return type; }
  DWORD GetDataSize() override { return 0; }
  HRESULT Issue(DWORD dwIssueFlags) override;
  HRESULT GetData(void* pData, DWORD dwSize, DWORD dwGetDataFlags) override;
  virtual ~IDirect3DQuery9Wrapper();
  virtual HRESULT InitQuery(IDirect3DDevice9Wrapper* device, D3DQUERYTYPE type);

  ID3D11Query* query = nullptr;
  D3DQUERYTYPE type = D3DQUERYTYPE_EVENT;
};

// ---- textures from DDS images ------------------------------------------------------

// Makes a 2D (or volume) texture object from a DDS file image in memory. The
// object is stored in the out-pointer whatever the result; on failure it
// has no resource and binds a null view.
// Releases a texture wrapper that was never bound (one whose creation
// failed) without the device forgetting it: it is in none of the device's
// slots, and the draw thread may be binding textures at this moment, so the
// release touches nothing of the device's. Any thread may call it.
void ReleaseUnbound(IDirect3DBaseTexture9* texture);

HRESULT CreateTextureFromDDS(IDirect3DDevice9Wrapper* device, const void* image, size_t size,
                             IDirect3DTexture9Wrapper** ppTexture);
HRESULT CreateVolumeTextureFromDDS(IDirect3DDevice9Wrapper* device, const void* image, size_t size,
                                   IDirect3DVolumeTexture9Wrapper** ppVolumeTexture);
// Makes a cube texture from a DDS image whose data are read as the given
// format. A malformed or short image gives a cube object without a texture.
void CreateCubeTextureFromDDS(IDirect3DDevice9Wrapper* device, const void* image, size_t size, UINT EdgeLength,
                              UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                              IDirect3DCubeTexture9Wrapper** ppCubeTexture);

namespace gfx::device::d3d9on11 {
// Where the layer's debugger-output messages go (standard error by default);
// tests may catch them.
using DebugOutputFn = void (*)(const char* text);
void SetD3DDebugOutput(DebugOutputFn fn);
void D3DDebugOutput(const char* text);
}  // namespace gfx::device::d3d9on11
