// The Direct3D 9-style factory and device that the game renders through,
// carried out on Direct3D 11: the device keeps a shadow of the Direct3D 9
// state and turns it into Direct3D 11 state objects, constant buffers, views
// and draw calls.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "gfx/device/d3d9on11/d3d9.h"
#include "gfx/device/d3d9on11/ref_count.h"
#include "platform/d3d11/d3d11.h"

// Lets code written against Direct3D 9 interfaces render through a Direct3D 11 context by
// recording state when it is set and applying it when something is drawn. The factory hands out
// the device, and the device's Initialize has to succeed before the Direct3D 11 pointers can be
// used. Set calls fill the state shadow, the shader register files and the slots for bound
// objects; dirty marks tell the work before a draw which parts have to be built, uploaded or bound
// again. Draws from caller memory pass through a ring of buffers first. The slots do not own what
// they point to, so a wrapper being destroyed has to report itself to the device while the device
// still exists.
class IDirect3DDevice9Wrapper;
class IDirect3DSurface9Wrapper;
class IDirect3DVertexShader9Wrapper;
class IDirect3DPixelShader9Wrapper;
class IDirect3DVertexDeclaration9Wrapper;

// Direct3D 9 format to DXGI format; formats without a translation give
// DXGI_FORMAT_UNKNOWN.
DXGI_FORMAT D3DFormatToDXGI(D3DFORMAT format);

// ---- state shadow -------------------------------------------------------------

struct SamplerRecord {
  // Direct3D 11 folds the minification, magnification and mip filters into the single Filter value
  // of this description. The three Direct3D 9 filters are therefore kept beside it: changing one
  // means recomputing Filter from all three.
  D3D11_SAMPLER_DESC desc;
  DWORD magFilter;
  DWORD minFilter;
  DWORD mipFilter;
  uint8_t dirty;
};

// Equals the length of the device's pixelStages array; the two have to change together.
constexpr int kPixelSamplerCount = 16;
// Index 16 is the first vertex sampler. Direct3D 9 numbers its vertex samplers from 257, so
// sampler 258 belongs to record 17 (16 + 1), and 19 is the last valid index.
constexpr int kSamplerRecordCount = 20;  // 16 pixel samplers, then 4 vertex samplers

// One dirty byte covers a whole group because Direct3D 11 state objects are immutable: changing
// one field needs another object for the full description. Several changes between two draws thus
// cost one rebuild per group. The members have no default initialisers, so their contents are
// indeterminate until Reset has run.
struct DeviceStateShadow {
  D3D11_DEPTH_STENCIL_DESC depthStencil;
  // Not part of the depth-stencil description: Direct3D 11 takes the reference value as an
  // argument when the state object is bound. A new reference alone therefore still needs a bind,
  // which is why it belongs to the group marked by depthStencilDirty.
  UINT stencilRef;
  uint8_t depthStencilDirty;
  D3D11_BLEND_DESC blend;
  // Like sampleMask, passed to OMSetBlendState next to the blend object and not stored in it, so a
  // change here has to reach the context even when the description stays the same.
  float blendFactor[4];
  uint8_t blendDirty;
  // Direct3D 11 descriptions hold alpha blend factors at all times and have no switch for them.
  // The Direct3D 9 switch has to be remembered here, since the description alone cannot tell
  // whether the alpha factors were set on their own.
  uint8_t separateAlpha;
  // Kept for the same reason as separateAlpha: the Direct3D 11 description has a front and a back
  // face in every case, with no field saying whether the back face follows the front.
  uint8_t twoSidedStencil;
  UINT sampleMask;
  D3D11_RASTERIZER_DESC rasterizer;
  uint8_t rasterizerDirty;
  SamplerRecord samplers[kSamplerRecordCount];
  // Direct3D 11 has no fixed-function alpha test. The reference and the enable switch therefore
  // travel to the shaders in a constant buffer, and alphaDirty marks that record, not a state
  // object.
  UINT alphaRef;
  UINT alphaTestEnable;
  uint8_t alphaDirty;
  UINT clipPlaneEnable;
  // Four planes of four coefficients, 64 bytes in all. A plane index has to lie in 0 to 3; a
  // larger one would address memory past this array.
  float clipPlanes[4][4];
  uint8_t clipDirty;

  // The initial state: everything zero except depth clip on, the full sample
  // mask and MaxLOD FLT_MAX; depth-stencil, blend and rasterizer dirty.
  void Reset();
};

// The shadow of the device that was initialised last (one device per
// process); null before the first and after its destruction.
DeviceStateShadow* GetCurrentDeviceStateShadow();
// The shadow is a member of the device, held by value, so the published pointer is valid just as
// long as that device. Passing null withdraws it, which has to happen before the device's memory
// goes away.
void PublishDeviceStateShadow(DeviceStateShadow* shadow);

// Builds and binds a state object for every dirty group and uploads the
// alpha-test and clip-plane records. Run first by every draw.
void FlushDeviceState(DeviceStateShadow* shadow, IDirect3DDevice9Wrapper* device, ID3D11DeviceContext* context);

// ---- shader constants -----------------------------------------------------------

enum ConstantBufferKind : UINT {
  // The values index the device's constantBuffers array. Kinds 0 to 3 go through
  // UploadShaderConstants, while kinds 4 and 5 carry fixed-function state and are uploaded by
  // FlushDeviceState.
  kConstVertexBool = 0,
  kConstVertexFloat = 1,
  kConstPixelBool = 2,
  kConstPixelFloat = 3,
  kConstAlphaTest = 4,
  kConstClipPlanes = 5,
  // The count, not a kind. It sizes constantBuffers and has to stay one above the last real kind.
  kConstantBufferKinds = 6,
};

// Ties a CPU copy of registers to the buffer that the shaders read. Setting a constant touches the
// CPU copy and raises the dirty mark; the buffer is written at the next draw, so repeated sets
// between two draws cost one upload.
struct ConstantBufferRecord {
  ID3D11Buffer* buffer = nullptr;
  UINT kind = 0;
  UINT size = 0;
  uint8_t* shadow = nullptr;  // the register file
  // The packed layout follows the register list of the current shader. Binding another shader
  // therefore makes the buffer's contents stale even if no register changed, and the record has to
  // be marked then as well.
  uint8_t dirty = 0;
  UINT highWater = 0;
};

// Packs the registers the current shader lists into the record's buffer and
// binds it (kinds 0-3); does nothing for a clean record.
void UploadShaderConstants(ConstantBufferRecord* record, IDirect3DDevice9Wrapper* device, ID3D11DeviceContext* context);

// ---- the user-memory ring ----------------------------------------------------------

constexpr int kRingFrames = 4;
// 16 MiB. With a 32-byte vertex that is room for 524,288 vertices.
constexpr UINT kRingVertexBytes = 16777216;
// 2 MiB, which holds 1,048,576 indices of 16 bits or 524,288 of 32 bits.
constexpr UINT kRingIndexBytes = 2097152;

// Holds one vertex and one index buffer for each of four frames in rotation. Data written for an
// earlier frame may still be read by the GPU, so a new frame moves on to another pair and does not
// overwrite the last one.
struct UserPrimitiveRing {
  ID3D11Buffer* vertexBuffers[kRingFrames] = {};
  ID3D11Buffer* indexBuffers[kRingFrames] = {};
  // The place of the next write in the current frame's vertex buffer. Example: at offset
  // 16,777,000 a request for 500 bytes would end at 16,777,500, beyond the 16,777,216 available,
  // so the buffer is discarded and the data lands at 0.
  UINT vertexOffset = 0;
  UINT indexOffset = 0;
  // Selects the pair of the current frame, so it has to stay in 0 to kRingFrames - 1 and go from 3
  // back to 0.
  UINT index = 0;
  // The last user-memory vertex upload of the frame: a draw of the same
  // bytes again is drawn from where they lie instead of copying them
  // anew. Valid until the ring starts over or moves to the next frame.
  std::vector<uint8_t> lastVertices;
  // Where the bytes in lastVertices lie in the current vertex buffer. It means nothing once that
  // buffer has been discarded or the ring has moved on, since the same offset then holds other
  // data.
  UINT lastVertexOffset = 0;
  // A separate flag is needed because offset 0 is a real position and the vector may still hold
  // old bytes, so neither can serve as the sign for "nothing to reuse".
  bool lastVerticesValid = false;
};

// Objects of the multisampled depth copy, made on the first copy.
struct DepthCopyObjects {
  // Multisampled depth is copied by drawing because ResolveSubresource does not accept depth
  // formats. Such a draw replaces pipeline state that the shadow believes to be bound, so whatever
  // it changes has to be restored or marked dirty before the next ordinary draw.
  ID3D11RasterizerState* rasterizerA = nullptr;
  ID3D11RasterizerState* rasterizerB = nullptr;
  ID3D11DepthStencilState* depthState = nullptr;
  // Unlike the shaders and state objects, this view belongs to one particular texture. The device
  // remembers which one in depthCopySource_, and a copy from another source needs a new view.
  ID3D11ShaderResourceView* sourceView = nullptr;
  ID3D11VertexShader* vertexShader = nullptr;
  ID3D11PixelShader* pixelShader = nullptr;
  ID3D11InputLayout* inputLayout = nullptr;
  ID3D11Buffer* vertexBuffer = nullptr;
  ID3D11Buffer* indexBuffer = nullptr;
  // Direct3D 11 bind calls read an array of pointers, so clearing a slot takes the address of a
  // null pointer. This member and nullResource start out as such nulls.
  ID3D11RenderTargetView* nullTarget = nullptr;
  ID3D11ShaderResourceView* nullResource = nullptr;
  // Tells whether the set has been made, so that later copies can skip the creation.
  bool ready = false;
};

// ---- the factory --------------------------------------------------------------

class IDirect3D9Wrapper : public D3D9RefCounted<IDirect3D9> {
 public:
  IDirect3D9Wrapper() = default;

  HRESULT QueryInterface(REFIID riid, void** ppvObj) override;
  HRESULT RegisterSoftwareDevice(void* pInitializeFunction) override;
  UINT GetAdapterCount() override;
  HRESULT GetAdapterIdentifier(UINT Adapter, DWORD Flags, D3DADAPTER_IDENTIFIER9* pIdentifier) override;
  UINT GetAdapterModeCount(UINT Adapter, D3DFORMAT Format) override;
  HRESULT EnumAdapterModes(UINT Adapter, D3DFORMAT Format, UINT Mode, D3DDISPLAYMODE* pMode) override;
  HRESULT GetAdapterDisplayMode(UINT Adapter, D3DDISPLAYMODE* pMode) override;
  HRESULT CheckDeviceType(UINT Adapter, D3DDEVTYPE DevType, D3DFORMAT AdapterFormat, D3DFORMAT BackBufferFormat,
                          BOOL bWindowed) override;
  HRESULT CheckDeviceFormat(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT AdapterFormat, DWORD Usage,
                            D3DRESOURCETYPE RType, D3DFORMAT CheckFormat) override;
  HRESULT CheckDeviceMultiSampleType(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT SurfaceFormat, BOOL Windowed,
                                     D3DMULTISAMPLE_TYPE MultiSampleType, DWORD* pQualityLevels) override;
  HRESULT CheckDepthStencilMatch(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT AdapterFormat,
                                 D3DFORMAT RenderTargetFormat, D3DFORMAT DepthStencilFormat) override;
  HRESULT CheckDeviceFormatConversion(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT SourceFormat,
                                      D3DFORMAT TargetFormat) override;
  HRESULT GetDeviceCaps(UINT Adapter, D3DDEVTYPE DeviceType, D3DCAPS9* pCaps) override;
  HMONITOR GetAdapterMonitor(UINT Adapter) override;
  // The window, flags and presentation parameters given here are the same ones that the device's
  // Initialize takes, with the factory itself added there.
  HRESULT CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow, DWORD BehaviorFlags,
                       D3DPRESENT_PARAMETERS* pPresentationParameters,
                       IDirect3DDevice9** ppReturnedDeviceInterface) override;
  virtual ~IDirect3D9Wrapper() = default;
};

// ---- the device ---------------------------------------------------------------

class IDirect3DDevice9Wrapper : public D3D9RefCounted<IDirect3DDevice9> {
 public:
  // A constructor cannot return an HRESULT, so the steps that can fail belong to Initialize. Until
  // that has run, d3dDevice, context and swapChain are null.
  IDirect3DDevice9Wrapper();

  HRESULT QueryInterface(REFIID riid, void** ppvObj) override;
  HRESULT TestCooperativeLevel() override;
  UINT GetAvailableTextureMem() override;
  HRESULT EvictManagedResources() override;
  HRESULT GetDirect3D(IDirect3D9** ppD3D9) override;
  HRESULT GetDeviceCaps(D3DCAPS9* pCaps) override;
  HRESULT GetDisplayMode(UINT iSwapChain, D3DDISPLAYMODE* pMode) override;
  HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* pParameters) override;
  HRESULT SetCursorProperties(UINT XHotSpot, UINT YHotSpot, IDirect3DSurface9* pCursorBitmap) override;
  void SetCursorPosition(int X, int Y, DWORD Flags) override;
  BOOL ShowCursor(BOOL bShow) override;
  HRESULT CreateAdditionalSwapChain(D3DPRESENT_PARAMETERS* pPresentationParameters,
                                    IDirect3DSwapChain9** pSwapChain) override;
  HRESULT GetSwapChain(UINT iSwapChain, IDirect3DSwapChain9** pSwapChain) override;
  UINT GetNumberOfSwapChains() override;
  HRESULT Reset(D3DPRESENT_PARAMETERS* pPresentationParameters) override;
  HRESULT Present(const RECT* pSourceRect, const RECT* pDestRect, HWND hDestWindowOverride,
                  const RGNDATA* pDirtyRegion) override;
  HRESULT GetBackBuffer(UINT iSwapChain, UINT iBackBuffer, D3DBACKBUFFER_TYPE Type,
                        IDirect3DSurface9** ppBackBuffer) override;
  HRESULT GetRasterStatus(UINT iSwapChain, D3DRASTER_STATUS* pRasterStatus) override;
  HRESULT SetDialogBoxMode(BOOL bEnableDialogs) override;
  void SetGammaRamp(UINT iSwapChain, DWORD Flags, const D3DGAMMARAMP* pRamp) override;
  void GetGammaRamp(UINT iSwapChain, D3DGAMMARAMP* pRamp) override;
  HRESULT CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                        IDirect3DTexture9** ppTexture, HANDLE* pSharedHandle) override;
  HRESULT CreateVolumeTexture(UINT Width, UINT Height, UINT Depth, UINT Levels, DWORD Usage, D3DFORMAT Format,
                              D3DPOOL Pool, IDirect3DVolumeTexture9** ppVolumeTexture, HANDLE* pSharedHandle) override;
  HRESULT CreateCubeTexture(UINT EdgeLength, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                            IDirect3DCubeTexture9** ppCubeTexture, HANDLE* pSharedHandle) override;
  HRESULT CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool, IDirect3DVertexBuffer9** ppVertexBuffer,
                             HANDLE* pSharedHandle) override;
  HRESULT CreateIndexBuffer(UINT Length, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                            IDirect3DIndexBuffer9** ppIndexBuffer, HANDLE* pSharedHandle) override;
  HRESULT CreateRenderTarget(UINT Width, UINT Height, D3DFORMAT Format, D3DMULTISAMPLE_TYPE MultiSample,
                             DWORD MultisampleQuality, BOOL Lockable, IDirect3DSurface9** ppSurface,
                             HANDLE* pSharedHandle) override;
  HRESULT CreateDepthStencilSurface(UINT Width, UINT Height, D3DFORMAT Format, D3DMULTISAMPLE_TYPE MultiSample,
                                    DWORD MultisampleQuality, BOOL Discard, IDirect3DSurface9** ppSurface,
                                    HANDLE* pSharedHandle) override;
  HRESULT UpdateSurface(IDirect3DSurface9* pSourceSurface, const RECT* pSourceRect,
                        IDirect3DSurface9* pDestinationSurface, const POINT* pDestPoint) override;
  HRESULT UpdateTexture(IDirect3DBaseTexture9* pSourceTexture, IDirect3DBaseTexture9* pDestinationTexture) override;
  HRESULT GetRenderTargetData(IDirect3DSurface9* pRenderTarget, IDirect3DSurface9* pDestSurface) override;
  HRESULT GetFrontBufferData(UINT iSwapChain, IDirect3DSurface9* pDestSurface) override;
  HRESULT StretchRect(IDirect3DSurface9* pSourceSurface, const RECT* pSourceRect, IDirect3DSurface9* pDestSurface,
                      const RECT* pDestRect, D3DTEXTUREFILTERTYPE Filter) override;
  HRESULT ColorFill(IDirect3DSurface9* pSurface, const RECT* pRect, D3DCOLOR color) override;
  HRESULT CreateOffscreenPlainSurface(UINT Width, UINT Height, D3DFORMAT Format, D3DPOOL Pool,
                                      IDirect3DSurface9** ppSurface, HANDLE* pSharedHandle) override;
  HRESULT SetRenderTarget(DWORD RenderTargetIndex, IDirect3DSurface9* pRenderTarget) override;
  HRESULT GetRenderTarget(DWORD RenderTargetIndex, IDirect3DSurface9** ppRenderTarget) override;
  HRESULT SetDepthStencilSurface(IDirect3DSurface9* pNewZStencil) override;
  HRESULT GetDepthStencilSurface(IDirect3DSurface9** ppZStencilSurface) override;
  HRESULT BeginScene() override;
  HRESULT EndScene() override;
  // Direct3D 11's basic view clears cover a whole view and take no rectangles, so a clear with
  // pRects or a smaller viewport does not map directly onto them.
  HRESULT Clear(DWORD Count, const D3DRECT* pRects, DWORD Flags, D3DCOLOR Color, float Z, DWORD Stencil) override;
  HRESULT SetTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* pMatrix) override;
  HRESULT GetTransform(D3DTRANSFORMSTATETYPE State, D3DMATRIX* pMatrix) override;
  HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* pMatrix) override;
  HRESULT SetViewport(const D3DVIEWPORT9* pViewport) override;
  HRESULT GetViewport(D3DVIEWPORT9* pViewport) override;
  HRESULT SetMaterial(const D3DMATERIAL9* pMaterial) override;
  HRESULT GetMaterial(D3DMATERIAL9* pMaterial) override;
  HRESULT SetLight(DWORD Index, const D3DLIGHT9* pLight) override;
  HRESULT GetLight(DWORD Index, D3DLIGHT9* pLight) override;
  HRESULT LightEnable(DWORD Index, BOOL Enable) override;
  HRESULT GetLightEnable(DWORD Index, BOOL* pEnable) override;
  HRESULT SetClipPlane(DWORD Index, const float* pPlane) override;
  HRESULT GetClipPlane(DWORD Index, float* pPlane) override;
  // A Direct3D 9 state is a single value, while Direct3D 11 groups many into one object. The value
  // belongs in the matching field of stateShadow with its group marked dirty; FlushDeviceState
  // does the building later.
  HRESULT SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) override;
  HRESULT GetRenderState(D3DRENDERSTATETYPE State, DWORD* pValue) override;
  HRESULT CreateStateBlock(D3DSTATEBLOCKTYPE Type, IDirect3DStateBlock9** ppSB) override;
  HRESULT BeginStateBlock() override;
  HRESULT EndStateBlock(IDirect3DStateBlock9** ppSB) override;
  HRESULT SetClipStatus(const D3DCLIPSTATUS9* pClipStatus) override;
  HRESULT GetClipStatus(D3DCLIPSTATUS9* pClipStatus) override;
  HRESULT GetTexture(DWORD Stage, IDirect3DBaseTexture9** ppTexture) override;
  HRESULT SetTexture(DWORD Stage, IDirect3DBaseTexture9* pTexture) override;
  HRESULT GetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD* pValue) override;
  HRESULT SetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD Value) override;
  HRESULT GetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD* pValue) override;
  HRESULT SetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD Value) override;
  HRESULT ValidateDevice(DWORD* pNumPasses) override;
  HRESULT SetPaletteEntries(UINT PaletteNumber, const PALETTEENTRY* pEntries) override;
  HRESULT GetPaletteEntries(UINT PaletteNumber, PALETTEENTRY* pEntries) override;
  HRESULT SetCurrentTexturePalette(UINT PaletteNumber) override;
  HRESULT GetCurrentTexturePalette(UINT* PaletteNumber) override;
  HRESULT SetScissorRect(const RECT* pRect) override;
  HRESULT GetScissorRect(RECT* pRect) override;
  HRESULT SetSoftwareVertexProcessing(BOOL bSoftware) override;
  BOOL GetSoftwareVertexProcessing() override;
  HRESULT SetNPatchMode(float nSegments) override;
  float GetNPatchMode() override;
  // Direct3D 9 counts primitives, but Direct3D 11 counts vertices, so the count depends on the
  // topology. Four triangles take 12 vertices as a list (4 * 3) and 6 as a strip (4 + 2).
  HRESULT DrawPrimitive(D3DPRIMITIVETYPE PrimitiveType, UINT StartVertex, UINT PrimitiveCount) override;
  // Direct3D 11's DrawIndexed takes an index count, a start index and a base vertex.
  // MinVertexIndex and NumVertices, which describe the range of vertices used, have no counterpart
  // there.
  HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE PrimitiveType, INT BaseVertexIndex, UINT MinVertexIndex,
                               UINT NumVertices, UINT startIndex, UINT primCount) override;
  HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT PrimitiveCount, const void* pVertexStreamZeroData,
                          UINT VertexStreamZeroStride) override;
  // Needs room in both ring buffers. IndexDataFormat decides the index size: three triangles as a
  // list are 9 indices, that is 18 bytes with 16-bit indices and 36 with 32-bit ones.
  HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT MinVertexIndex, UINT NumVertices,
                                 UINT PrimitiveCount, const void* pIndexData, D3DFORMAT IndexDataFormat,
                                 const void* pVertexStreamZeroData, UINT VertexStreamZeroStride) override;
  HRESULT ProcessVertices(UINT SrcStartIndex, UINT DestIndex, UINT VertexCount, IDirect3DVertexBuffer9* pDestBuffer,
                          IDirect3DVertexDeclaration9* pVertexDecl, DWORD Flags) override;
  HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* pVertexElements,
                                  IDirect3DVertexDeclaration9** ppDecl) override;
  // A Direct3D 11 input layout is checked against a vertex shader's input signature, so the
  // declaration alone does not determine one. The layout can be settled once both the declaration
  // and the shader are known.
  HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* pDecl) override;
  HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** ppDecl) override;
  HRESULT SetFVF(DWORD FVF) override;
  HRESULT GetFVF(DWORD* pFVF) override;
  HRESULT CreateVertexShader(const DWORD* pFunction, IDirect3DVertexShader9** ppShader) override;
  HRESULT SetVertexShader(IDirect3DVertexShader9* pShader) override;
  HRESULT GetVertexShader(IDirect3DVertexShader9** ppShader) override;
  // Counts are in registers of four floats: a call with Vector4fCount 4 reads 16 floats, or 64
  // bytes, from pConstantData.
  HRESULT SetVertexShaderConstantF(UINT StartRegister, const float* pConstantData, UINT Vector4fCount) override;
  HRESULT GetVertexShaderConstantF(UINT StartRegister, float* pConstantData, UINT Vector4fCount) override;
  HRESULT SetVertexShaderConstantI(UINT StartRegister, const int* pConstantData, UINT Vector4iCount) override;
  HRESULT GetVertexShaderConstantI(UINT StartRegister, int* pConstantData, UINT Vector4iCount) override;
  HRESULT SetVertexShaderConstantB(UINT StartRegister, const BOOL* pConstantData, UINT BoolCount) override;
  HRESULT GetVertexShaderConstantB(UINT StartRegister, BOOL* pConstantData, UINT BoolCount) override;
  HRESULT SetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9* pStreamData, UINT OffsetInBytes,
                          UINT Stride) override;
  HRESULT GetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9** ppStreamData, UINT* pOffsetInBytes,
                          UINT* pStride) override;
  HRESULT SetStreamSourceFreq(UINT StreamNumber, UINT Setting) override;
  HRESULT GetStreamSourceFreq(UINT StreamNumber, UINT* pSetting) override;
  HRESULT SetIndices(IDirect3DIndexBuffer9* pIndexData) override;
  HRESULT GetIndices(IDirect3DIndexBuffer9** ppIndexData) override;
  HRESULT CreatePixelShader(const DWORD* pFunction, IDirect3DPixelShader9** ppShader) override;
  HRESULT SetPixelShader(IDirect3DPixelShader9* pShader) override;
  HRESULT GetPixelShader(IDirect3DPixelShader9** ppShader) override;
  HRESULT SetPixelShaderConstantF(UINT StartRegister, const float* pConstantData, UINT Vector4fCount) override;
  HRESULT GetPixelShaderConstantF(UINT StartRegister, float* pConstantData, UINT Vector4fCount) override;
  HRESULT SetPixelShaderConstantI(UINT StartRegister, const int* pConstantData, UINT Vector4iCount) override;
  HRESULT GetPixelShaderConstantI(UINT StartRegister, int* pConstantData, UINT Vector4iCount) override;
  HRESULT SetPixelShaderConstantB(UINT StartRegister, const BOOL* pConstantData, UINT BoolCount) override;
  HRESULT GetPixelShaderConstantB(UINT StartRegister, BOOL* pConstantData, UINT BoolCount) override;
  HRESULT DrawRectPatch(UINT Handle, const float* pNumSegs, const D3DRECTPATCH_INFO* pRectPatchInfo) override;
  HRESULT DrawTriPatch(UINT Handle, const float* pNumSegs, const D3DTRIPATCH_INFO* pTriPatchInfo) override;
  HRESULT DeletePatch(UINT Handle) override;
  HRESULT CreateQuery(D3DQUERYTYPE Type, IDirect3DQuery9** ppQuery) override;

  virtual ~IDirect3DDevice9Wrapper();

  // Extensions.
  virtual HRESULT CreateVertexBufferWithData(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
                                             const void* pInitialData, IDirect3DVertexBuffer9** ppVertexBuffer);
  // This and the other extensions are virtual methods that IDirect3DDevice9 does not declare, so
  // they can be reached through the wrapper type but not through the plain interface pointer.
  virtual HRESULT CreateIndexBufferWithData(UINT Length, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                            const void* pInitialData, IDirect3DIndexBuffer9** ppIndexBuffer);
  virtual HRESULT SetTextureLevel(DWORD Stage, IDirect3DBaseTexture9* pTexture, UINT Level);
  // Takes an explicit size because Direct3D 11 needs the bytecode length; a Direct3D 9 token
  // stream carries its own end marker, which is why CreateVertexShader has no such parameter.
  virtual HRESULT CreateVertexShaderFromBytecode(const void* pBytecode, UINT Size,
                                                 IDirect3DVertexShader9Wrapper** ppShader);
  virtual HRESULT CreatePixelShaderFromBytecode(const void* pBytecode, UINT Size,
                                                IDirect3DPixelShader9Wrapper** ppShader);
  virtual HRESULT Initialize(UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow, DWORD BehaviorFlags,
                             D3DPRESENT_PARAMETERS* pPresentationParameters, IDirect3DDevice9** ppDevice,
                             IDirect3D9Wrapper* factory);

  // Full-screen requests from the window procedure (any thread): returns the
  // former request word.
  LONG SetFullscreenRequest(BOOL state);
  void CancelFullscreenRequest();
  void SetDisplayMode(BOOL fullscreen, UINT width, UINT height);
  // DXGI refuses to resize a swap chain while references to its buffers remain. The back buffer's
  // texture and views have to be released and unbound first, then made again at the new size.
  void ResizeBuffers(UINT width, UINT height, BOOL multisample);
  // Appends each distinct consecutive mode size, width in the low 32 bits.
  void GetResolutionList(std::vector<uint64_t>* list);

  // Returns the pointer without adding a reference, as does GetImmediateContext. A caller that
  // keeps it beyond the device's lifetime has to call AddRef itself.
  ID3D11Device* GetD3D11Device() const { return d3dDevice; }
  ID3D11DeviceContext* GetImmediateContext() const { return context; }
  // Just stores the value, with no call to the swap chain. As a DXGI sync interval, 1 waits for
  // the next vertical blank and 0 presents without waiting.
  void SetPresentInterval(bool vsync) { presentInterval = vsync ? 1 : 0; }

  // Called by a wrapper being destroyed: drops the device's non-owning
  // pointers to it (render-target, depth, texture-stage and current slots).
  void ForgetObject(const void* object);
  // The vertex declarations alive on this device, whose input layouts are
  // built per vertex shader. A shader being destroyed drops its layouts from
  // every declaration, so that a later shader at the same address never
  // finds a layout made for another input signature. The lock also guards
  // each declaration's layouts.
  void AddDeclaration(IDirect3DVertexDeclaration9Wrapper* declaration);
  // Has to run before the declaration's memory is released; otherwise DropInputLayouts would later
  // walk over a dangling pointer in the list.
  void RemoveDeclaration(IDirect3DVertexDeclaration9Wrapper* declaration);
  // Identifies layouts by the shader's address, so it has to be called while that address still
  // belongs to the old shader, before the allocator can hand it to a new one.
  void DropInputLayouts(ID3D11VertexShader* shader);
  // std::mutex is not recursive: a thread that already holds it must not enter a method that locks
  // it again.
  std::mutex declarationLock;
  std::vector<IDirect3DVertexDeclaration9Wrapper*> declarations;
  // The Direct3D 11 view of a texture object of any kind (null for null).
  static ID3D11ShaderResourceView* ViewOf(IDirect3DBaseTexture9* texture);

  // ---- fields -----------------------------------------------------------------
  UINT displayModeCount = 0;
  // An array of displayModeCount entries, in which the same size can occur several times with
  // different refresh rates. GetResolutionList therefore skips repeats of the preceding size; 1920
  // by 1080 is packed as 0x0000043800000780.
  DXGI_MODE_DESC* displayModes = nullptr;
  D3D_FEATURE_LEVEL featureLevel = D3D_FEATURE_LEVEL_11_0;
  ID3D11Device* d3dDevice = nullptr;
  IDXGIFactory1* dxgiFactory = nullptr;
  ID3D11DeviceContext* context = nullptr;
  IDXGISwapChain* swapChain = nullptr;
  // Slots 0 to 3 match the render target indices of Direct3D 9. These pointers hold no reference,
  // and ForgetObject clears them when a surface dies.
  IDirect3DSurface9Wrapper* renderTargets[4] = {};
  IDirect3DSurface9Wrapper* depthStencil = nullptr;
  // A single mark covers colour targets and depth, because OMSetRenderTargets binds them together:
  // changing one means passing all of them again.
  uint8_t targetsDirty = 0;
  uint8_t presentInterval = 0;
  // Pixel stages and vertex stages are kept apart because Direct3D 11 binds shader resources
  // separately for each shader stage.
  IDirect3DBaseTexture9* pixelStages[16] = {};
  IDirect3DBaseTexture9* vertexStages[4] = {};
  IDirect3DVertexDeclaration9Wrapper* vertexDeclaration = nullptr;
  IDirect3DVertexShader9Wrapper* vertexShader = nullptr;
  IDirect3DPixelShader9Wrapper* pixelShader = nullptr;
  // GetCurrentDeviceStateShadow hands out the address of this member, so the device object must
  // stay at its place in memory while it is published.
  DeviceStateShadow stateShadow;
  IDirect3DSurface9Wrapper* backBuffer = nullptr;
  D3DFORMAT backBufferFormat = D3DFMT_UNKNOWN;
  UserPrimitiveRing ring;
  D3D11_VIEWPORT viewport = {};
  // Has an effect just while the rasterizer description enables scissoring, so the rectangle can
  // be set at any time without changing what is drawn when the test is off.
  RECT scissorRect = {};
  ConstantBufferRecord constantBuffers[kConstantBufferKinds];
  D3DDEVTYPE deviceType = D3DDEVTYPE_HAL;
  HWND focusWindow = nullptr;
  DWORD behaviorFlags = 0;
  IDirect3D9Wrapper* factory = nullptr;
  // Direct3D 9 has no calls for a geometry stage, so the device has to keep track of it by itself.
  // A shader left bound there would also run in later draws that do not want it.
  uint8_t geometryShaderBound = 0;
  DepthCopyObjects depthCopy;
  uint8_t backBufferRecreated = 0;
  // Direct3D 11 reports a count of levels, where 0 means that the combination is unsupported. A
  // usable quality is at most the count minus 1: with 4 levels, 0 to 3.
  UINT multisampleQualityLevels = 0;
  std::atomic<LONG> fullscreenRequest{1};
  // Atomic because the window procedure may run on another thread. It and fullscreenRequest are
  // two separate atomics and not updated as one unit, so a reader of both depends on the order of
  // the writes.
  std::atomic<BOOL> requestedFullscreen{FALSE};

 private:
  // The fixed sequence of state work before every draw.
  void PreDraw(D3D11_PRIMITIVE_TOPOLOGY topology);
  // The source is read as a shader resource while the destination is the depth target. One texture
  // cannot serve both in the same draw, since Direct3D 11 unbinds the conflicting view.
  HRESULT DepthCopy(IDirect3DSurface9Wrapper* source, IDirect3DSurface9Wrapper* dest);
  HRESULT CreateDepthCopyObjects(ID3D11Texture2D* sourceTexture);
  // Space for `bytes` more in the ring buffer of this frame; when the frame's
  // data would overflow it, the buffer is discarded and written from 0.
  bool ReserveRing(bool index, UINT bytes, D3D11_MAP* mapType);
  // Compared by address to tell whether the cached view still fits the source. It has to be reset
  // when that view is released, or a stale match would leave the copy without a view.
  ID3D11Texture2D* depthCopySource_ = nullptr;  // the texture the depth view shows
};

// Debug event markers and the screen-capture hook: nothing is emitted or
// written.
int GfxBeginEvent(D3DCOLOR color, const wchar_t* name);
int GfxEndEvent();
// Gives no file at the path, so a caller must not try to open one afterwards.
int GfxSaveTextureToFile(const char* path);
