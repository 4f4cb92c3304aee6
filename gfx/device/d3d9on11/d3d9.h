// The Direct3D 9 types, constants and interfaces that the game's rendering
// code is written against. Only the definitions this layer carries out are
// given in full; types that only appear in operations the layer accepts and
// ignores are declared and left incomplete.
#pragma once
#include "base/bytes.h"
#include "platform/win32/wintypes.h"

// ---- result codes ---------------------------------------------------------
constexpr HRESULT D3D_OK = 0;
// The top bit marks failure, which makes the value negative once it is a signed HRESULT; the
// explicit cast is there because the unsigned literal does not fit the signed type. The low 16
// bits hold the code, here 0x86A = 2154.
constexpr HRESULT D3DERR_NOTAVAILABLE = static_cast<HRESULT>(0x8876086Au);
constexpr HRESULT D3DERR_INVALIDCALL = static_cast<HRESULT>(0x8876086Cu);

// Packed with alpha in the top byte, so its four bytes lie in little-endian memory as B, G, R, A.
typedef DWORD D3DCOLOR;

// A D3DCOLOR (A << 24 | R << 16 | G << 8 | B) as r, g, b, a, each / 255.
inline void SplitColor(D3DCOLOR c, float out[4]) {
  // For 0x80FF4000 the result is 1.0, 0.251, 0.0, 0.502: alpha leaves the top byte and ends up
  // last, the order that float colours use.
  out[0] = float((c >> 16) & 0xFF) / 255.0f;
  out[1] = float((c >> 8) & 0xFF) / 255.0f;
  out[2] = float(c & 0xFF) / 255.0f;
  out[3] = float((c >> 24) & 0xFF) / 255.0f;
}
typedef const GUID& REFGUID;

// Direct3D expects the first character in the lowest byte, so 'D','X','T','1' has to come out as
// 0x31545844. It is constexpr because enumerators below are built from it.
constexpr DWORD MakeFourCC(char a, char b, char c, char d) { return base::FourCC(a, b, c, d); }

// ---- enumerations (the numeric values of the Direct3D 9 interface) ------------
enum D3DFORMAT : uint32_t {
  D3DFMT_UNKNOWN = 0,
  D3DFMT_R8G8B8 = 20,
  // Integer format names list channels from the highest bit down. A8R8G8B8 is therefore stored as
  // bytes B, G, R, A, the order DXGI calls B8G8R8A8.
  D3DFMT_A8R8G8B8 = 21,
  D3DFMT_X8R8G8B8 = 22,
  // The byte order in memory is R, G, B, A, so red and blue are swapped against D3DFMT_A8R8G8B8.
  D3DFMT_A8B8G8R8 = 32,
  // Red sits in bits 20-29 and blue in bits 0-9. DXGI's R10G10B10A2 has red lowest, so copying
  // texels between the two needs a red and blue swap.
  D3DFMT_A2R10G10B10 = 35,
  D3DFMT_L8 = 50,
  D3DFMT_D24S8 = 75,
  // The two index formats describe index buffer elements of 2 and 4 bytes, not texels.
  D3DFMT_INDEX16 = 101,
  D3DFMT_INDEX32 = 102,
  // Red is the low 16 bits, so it comes first in memory, as in DXGI's R16G16.
  D3DFMT_G16R16F = 112,
  D3DFMT_A16B16G16R16F = 113,
  D3DFMT_R32F = 114,
  // Block-compressed formats store 4x4 texel blocks: 8 bytes a block for DXT1, 16 for DXT2 to
  // DXT5. Size and pitch sums must count blocks, not texels.
  D3DFMT_DXT1 = MakeFourCC('D', 'X', 'T', '1'),
  // DXT2 and DXT4 use the same block layouts as DXT3 and DXT5. They differ only in saying that the
  // colour is already multiplied by alpha.
  D3DFMT_DXT2 = MakeFourCC('D', 'X', 'T', '2'),
  D3DFMT_DXT3 = MakeFourCC('D', 'X', 'T', '3'),
  D3DFMT_DXT4 = MakeFourCC('D', 'X', 'T', '4'),
  D3DFMT_DXT5 = MakeFourCC('D', 'X', 'T', '5'),
};

enum D3DDEVTYPE : uint32_t { D3DDEVTYPE_HAL = 1, D3DDEVTYPE_REF = 2, D3DDEVTYPE_SW = 3, D3DDEVTYPE_NULLREF = 4 };

enum D3DRESOURCETYPE : uint32_t {
  D3DRTYPE_SURFACE = 1,
  D3DRTYPE_VOLUME = 2,
  D3DRTYPE_TEXTURE = 3,
  D3DRTYPE_VOLUMETEXTURE = 4,
  D3DRTYPE_CUBETEXTURE = 5,
  D3DRTYPE_VERTEXBUFFER = 6,
  D3DRTYPE_INDEXBUFFER = 7,
};

// The pool decides what survives a device reset: default-pool resources have to be released before
// Reset and created again, while managed and system-memory ones stay valid.
enum D3DPOOL : uint32_t { D3DPOOL_DEFAULT = 0, D3DPOOL_MANAGED = 1, D3DPOOL_SYSTEMMEM = 2, D3DPOOL_SCRATCH = 3 };
// Kept as a plain integer: 0 is no multisampling, 1 leaves the choice to the quality level, and 2
// to 16 are sample counts.
typedef uint32_t D3DMULTISAMPLE_TYPE;
enum D3DSWAPEFFECT : uint32_t { D3DSWAPEFFECT_DISCARD = 1, D3DSWAPEFFECT_FLIP = 2, D3DSWAPEFFECT_COPY = 3 };
// This and the three types below are plain 32-bit integers, so parameters keep the size of the
// Direct3D enumerations without their values being spelled out.
typedef uint32_t D3DBACKBUFFER_TYPE;
typedef uint32_t D3DTRANSFORMSTATETYPE;
typedef uint32_t D3DTEXTURESTAGESTATETYPE;
typedef uint32_t D3DSTATEBLOCKTYPE;

// The order +X, -X, +Y, -Y, +Z, -Z is also the slice order of a Direct3D 11 cube texture. A face's
// subresource is face x levels + level: with 3 levels, face 2 at level 1 is 7.
enum D3DCUBEMAP_FACES : uint32_t {
  D3DCUBEMAP_FACE_POSITIVE_X = 0,
  D3DCUBEMAP_FACE_NEGATIVE_X = 1,
  D3DCUBEMAP_FACE_POSITIVE_Y = 2,
  D3DCUBEMAP_FACE_NEGATIVE_Y = 3,
  D3DCUBEMAP_FACE_POSITIVE_Z = 4,
  D3DCUBEMAP_FACE_NEGATIVE_Z = 5,
};

// Magnification, minification and mip filters are set separately. D3DTEXF_NONE has its use as the
// mip filter, where it turns mipmapping off.
enum D3DTEXTUREFILTERTYPE : uint32_t {
  D3DTEXF_NONE = 0,
  D3DTEXF_POINT = 1,
  D3DTEXF_LINEAR = 2,
  D3DTEXF_ANISOTROPIC = 3,
};

// Draw calls count primitives, not vertices: 4 triangles take 12 vertices as a list but 6 as a
// strip or fan. Direct3D 11 has no fan topology, so a fan has to be turned into a list with
// indices (0, i + 1, i + 2) there.
enum D3DPRIMITIVETYPE : uint32_t {
  D3DPT_POINTLIST = 1,
  D3DPT_LINELIST = 2,
  D3DPT_LINESTRIP = 3,
  D3DPT_TRIANGLELIST = 4,
  D3DPT_TRIANGLESTRIP = 5,
  D3DPT_TRIANGLEFAN = 6,
};

// An occlusion query brackets its draws with a begin and an end; event and timestamp queries are
// issued with an end alone.
enum D3DQUERYTYPE : uint32_t {
  D3DQUERYTYPE_EVENT = 8,
  D3DQUERYTYPE_OCCLUSION = 9,
  D3DQUERYTYPE_TIMESTAMP = 10,
};

// Render states: the numbers this layer translates (others are accepted).
enum D3DRENDERSTATETYPE : uint32_t {
  // The numbers are sparse but fixed: callers pass them as plain state indices, so a value must
  // not be renumbered to close a gap.
  D3DRS_ZENABLE = 7,
  D3DRS_FILLMODE = 8,
  D3DRS_ZWRITEENABLE = 14,
  D3DRS_ALPHATESTENABLE = 15,
  D3DRS_SRCBLEND = 19,
  D3DRS_DESTBLEND = 20,
  // The value names the winding that is thrown away, not the one that is kept.
  D3DRS_CULLMODE = 22,
  D3DRS_ZFUNC = 23,
  // The reference is an 8-bit value, 0 to 255, compared with the pixel's alpha. Direct3D 11 has no
  // fixed alpha test, so the comparison has to happen in a pixel shader there.
  D3DRS_ALPHAREF = 24,
  D3DRS_ALPHAFUNC = 25,
  D3DRS_ALPHABLENDENABLE = 27,
  D3DRS_STENCILENABLE = 52,
  D3DRS_STENCILFAIL = 53,
  D3DRS_STENCILZFAIL = 54,
  D3DRS_STENCILPASS = 55,
  D3DRS_STENCILFUNC = 56,
  D3DRS_STENCILREF = 57,
  D3DRS_STENCILMASK = 58,
  D3DRS_STENCILWRITEMASK = 59,
  // A bit mask rather than a flag: bit i enables clip plane i, so 5 turns on planes 0 and 2.
  D3DRS_CLIPPLANEENABLE = 152,
  D3DRS_MULTISAMPLEMASK = 162,
  // Four channel bits: red 1, green 2, blue 4, alpha 8. 7 writes colour and leaves the target's
  // alpha alone.
  D3DRS_COLORWRITEENABLE = 168,
  D3DRS_BLENDOP = 171,
  D3DRS_SCISSORTESTENABLE = 174,
  // The DWORD carries the bit pattern of a float, as it does for D3DRS_DEPTHBIAS. Reading it as an
  // integer gives a wrong bias: 1.0 arrives as 0x3F800000.
  D3DRS_SLOPESCALEDEPTHBIAS = 175,
  // When this is on, the CCW states below govern counter-clockwise faces and the plain stencil
  // states the clockwise ones. Reference and masks are shared by both sides.
  D3DRS_TWOSIDEDSTENCILMODE = 185,
  D3DRS_CCW_STENCILFAIL = 186,
  D3DRS_CCW_STENCILZFAIL = 187,
  D3DRS_CCW_STENCILPASS = 188,
  D3DRS_CCW_STENCILFUNC = 189,
  // Targets 1 to 3 do not follow on from target 0's number 168. For target i of 1 or more the
  // state is 189 + i.
  D3DRS_COLORWRITEENABLE1 = 190,
  D3DRS_COLORWRITEENABLE2 = 191,
  D3DRS_COLORWRITEENABLE3 = 192,
  // A packed D3DCOLOR, not a float, so it has to be split into four channels before use as a float
  // blend factor.
  D3DRS_BLENDFACTOR = 193,
  D3DRS_DEPTHBIAS = 195,
  // While this is off, the colour blend factors and operation apply to alpha too, and the three
  // alpha states below have no effect.
  D3DRS_SEPARATEALPHABLENDENABLE = 206,
  D3DRS_SRCBLENDALPHA = 207,
  D3DRS_DESTBLENDALPHA = 208,
  D3DRS_BLENDOPALPHA = 209,
};
// One past the highest state, 209, so an array of this length can be indexed by the state number
// itself. Adding a higher state means raising this as well.
constexpr uint32_t kD3DRenderStateCount = 210;

enum D3DSAMPLERSTATETYPE : uint32_t {
  D3DSAMP_ADDRESSU = 1,
  D3DSAMP_ADDRESSV = 2,
  D3DSAMP_ADDRESSW = 3,
  D3DSAMP_BORDERCOLOR = 4,
  D3DSAMP_MAGFILTER = 5,
  D3DSAMP_MINFILTER = 6,
  D3DSAMP_MIPFILTER = 7,
  // Holds float bits in a DWORD, like the depth bias render states.
  D3DSAMP_MIPMAPLODBIAS = 8,
  // Names the most detailed level that may be used, with 0 the full-size one; a larger value
  // therefore means a blurrier limit.
  D3DSAMP_MAXMIPLEVEL = 9,
  D3DSAMP_MAXANISOTROPY = 10,
  D3DSAMP_SRGBTEXTURE = 11,
  D3DSAMP_ELEMENTINDEX = 12,
  D3DSAMP_DMAPOFFSET = 13,
};
// One past the highest state, 13. The states start at 1, so slot 0 of an array indexed by state
// stays unused.
constexpr uint32_t kD3DSamplerStateCount = 14;
// Vertex shader samplers are numbered 257 to 260, far above the pixel samplers 0 to 15. Such a
// number must be mapped before it indexes a sampler array.
constexpr DWORD D3DVERTEXTEXTURESAMPLER0 = 257;

// One byte wide to match the Usage field of D3DVERTEXELEMENT9. Usage and usage index together pair
// an element with a vertex shader input.
enum D3DDECLUSAGE : uint8_t {
  D3DDECLUSAGE_POSITION = 0,
  D3DDECLUSAGE_BLENDWEIGHT = 1,
  D3DDECLUSAGE_BLENDINDICES = 2,
  D3DDECLUSAGE_NORMAL = 3,
  D3DDECLUSAGE_PSIZE = 4,
  D3DDECLUSAGE_TEXCOORD = 5,
  D3DDECLUSAGE_TANGENT = 6,
  D3DDECLUSAGE_BINORMAL = 7,
  D3DDECLUSAGE_TESSFACTOR = 8,
  // The position is already in screen space, so such vertices bypass vertex processing.
  D3DDECLUSAGE_POSITIONT = 9,
  D3DDECLUSAGE_COLOR = 10,
};

enum D3DDECLTYPE : uint8_t {
  D3DDECLTYPE_FLOAT1 = 0,
  D3DDECLTYPE_FLOAT2 = 1,
  D3DDECLTYPE_FLOAT3 = 2,
  D3DDECLTYPE_FLOAT4 = 3,
  // Four bytes stored B, G, R, A that reach the shader as r, g, b, a in 0 to 1. Reading them as
  // plain RGBA bytes would swap red and blue.
  D3DDECLTYPE_D3DCOLOR = 4,
  // The bytes reach the shader as whole numbers 0 to 255, which suits bone indices.
  // D3DDECLTYPE_UBYTE4N divides by 255 instead, so 255 arrives as 1.0.
  D3DDECLTYPE_UBYTE4 = 5,
  D3DDECLTYPE_SHORT2 = 6,
  D3DDECLTYPE_SHORT4 = 7,
  D3DDECLTYPE_UBYTE4N = 8,
  D3DDECLTYPE_SHORT2N = 9,
  D3DDECLTYPE_SHORT4N = 10,
  D3DDECLTYPE_FLOAT16_2 = 15,
  // The type of the terminating element, whose Stream is 0xFF. Declaration arrays carry no length,
  // so this element is what ends them.
  D3DDECLTYPE_UNUSED = 17,
};

// ---- flags ------------------------------------------------------------------
constexpr DWORD D3DUSAGE_RENDERTARGET = 0x1;
constexpr DWORD D3DUSAGE_DEPTHSTENCIL = 0x2;
// Marks a resource that the processor rewrites often. The discard and no-overwrite locks below are
// meant for resources created with it.
constexpr DWORD D3DUSAGE_DYNAMIC = 0x200;
constexpr DWORD D3DLOCK_READONLY = 0x10;
// Promises that the old contents are no longer needed, so the driver can hand out fresh memory
// instead of waiting for the graphics processor.
constexpr DWORD D3DLOCK_DISCARD = 0x2000;
// Promises that data already used by earlier draws stays untouched, so a buffer can be appended to
// without waiting. The usual pattern appends with this and discards when the buffer is full.
constexpr DWORD D3DLOCK_NOOVERWRITE = 0x1000;
constexpr DWORD D3DCLEAR_TARGET = 0x1;
constexpr DWORD D3DCLEAR_ZBUFFER = 0x2;
constexpr DWORD D3DCLEAR_STENCIL = 0x4;
// End is 1 and begin is 2, the reverse of what their order of use suggests.
constexpr DWORD D3DISSUE_END = 0x1;
constexpr DWORD D3DISSUE_BEGIN = 0x2;
constexpr DWORD D3DGETDATA_FLUSH = 0x1;
constexpr DWORD D3DCAPS2_DYNAMICTEXTURES = 0x20000000;
// Read together with the conditional bit below. This bit alone demands power-of-two sizes, both
// bits allow other sizes with limits such as clamped addressing, and neither bit means no
// restriction.
constexpr DWORD D3DPTEXTURECAPS_POW2 = 0x2;
constexpr DWORD D3DPTEXTURECAPS_NONPOW2CONDITIONAL = 0x100;
constexpr DWORD D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x40;

// ---- structures -------------------------------------------------------------
struct D3DDISPLAYMODE {
  UINT Width;
  UINT Height;
  UINT RefreshRate;
  D3DFORMAT Format;
};

// Passed to device creation and Reset as an in-out structure: in windowed mode a zero width or
// height is replaced by the size of the window, so callers may read the values back.
struct D3DPRESENT_PARAMETERS {
  UINT BackBufferWidth;
  UINT BackBufferHeight;
  D3DFORMAT BackBufferFormat;
  // 0 is treated as 1, so there is at least one back buffer.
  UINT BackBufferCount;
  D3DMULTISAMPLE_TYPE MultiSampleType;
  DWORD MultiSampleQuality;
  D3DSWAPEFFECT SwapEffect;
  HWND hDeviceWindow;
  BOOL Windowed;
  // When true, the device creates and binds a depth surface of AutoDepthStencilFormat itself; when
  // false that format is ignored.
  BOOL EnableAutoDepthStencil;
  D3DFORMAT AutoDepthStencilFormat;
  DWORD Flags;
  // Has to be 0 in windowed mode, where the desktop's rate applies.
  UINT FullScreen_RefreshRateInHz;
  UINT PresentationInterval;
};

struct D3DDEVICE_CREATION_PARAMETERS {
  UINT AdapterOrdinal;
  D3DDEVTYPE DeviceType;
  HWND hFocusWindow;
  DWORD BehaviorFlags;
};

struct D3DVSHADERCAPS2_0 {
  DWORD Caps;
  INT DynamicFlowControlDepth;
  INT NumTemps;
  INT StaticFlowControlDepth;
};

struct D3DPSHADERCAPS2_0 {
  DWORD Caps;
  INT DynamicFlowControlDepth;
  INT NumTemps;
  INT StaticFlowControlDepth;
  INT NumInstructionSlots;
};

// Callers read these fields by offset, so their order and width are part of the interface. The
// limits are numbers, while the fields named Caps are mostly bit masks.
struct D3DCAPS9 {
  D3DDEVTYPE DeviceType;
  UINT AdapterOrdinal;
  DWORD Caps;
  DWORD Caps2;
  DWORD Caps3;
  DWORD PresentationIntervals;
  DWORD CursorCaps;
  DWORD DevCaps;
  DWORD PrimitiveMiscCaps;
  DWORD RasterCaps;
  DWORD ZCmpCaps;
  DWORD SrcBlendCaps;
  DWORD DestBlendCaps;
  DWORD AlphaCmpCaps;
  DWORD ShadeCaps;
  DWORD TextureCaps;
  DWORD TextureFilterCaps;
  DWORD CubeTextureFilterCaps;
  DWORD VolumeTextureFilterCaps;
  DWORD TextureAddressCaps;
  DWORD VolumeTextureAddressCaps;
  DWORD LineCaps;
  DWORD MaxTextureWidth;
  DWORD MaxTextureHeight;
  DWORD MaxVolumeExtent;
  DWORD MaxTextureRepeat;
  DWORD MaxTextureAspectRatio;
  DWORD MaxAnisotropy;
  float MaxVertexW;
  float GuardBandLeft;
  float GuardBandTop;
  float GuardBandRight;
  float GuardBandBottom;
  float ExtentsAdjust;
  DWORD StencilCaps;
  DWORD FVFCaps;
  DWORD TextureOpCaps;
  DWORD MaxTextureBlendStages;
  DWORD MaxSimultaneousTextures;
  DWORD VertexProcessingCaps;
  DWORD MaxActiveLights;
  DWORD MaxUserClipPlanes;
  DWORD MaxVertexBlendMatrices;
  DWORD MaxVertexBlendMatrixIndex;
  float MaxPointSize;
  DWORD MaxPrimitiveCount;
  DWORD MaxVertexIndex;
  DWORD MaxStreams;
  DWORD MaxStreamStride;
  // A version token rather than a plain number: 0xFFFE in the high half, then major and minor
  // bytes, so vertex shader model 3.0 is 0xFFFE0300. The pixel version uses 0xFFFF.
  DWORD VertexShaderVersion;
  DWORD MaxVertexShaderConst;
  DWORD PixelShaderVersion;
  float PixelShader1xMaxValue;
  DWORD DevCaps2;
  float MaxNpatchTessellationLevel;
  DWORD Reserved5;
  UINT MasterAdapterOrdinal;
  UINT AdapterOrdinalInGroup;
  UINT NumberOfAdaptersInGroup;
  DWORD DeclTypes;
  DWORD NumSimultaneousRTs;
  DWORD StretchRectFilterCaps;
  D3DVSHADERCAPS2_0 VS20Caps;
  D3DPSHADERCAPS2_0 PS20Caps;
  DWORD VertexTextureFilterCaps;
  DWORD MaxVShaderInstructionsExecuted;
  DWORD MaxPShaderInstructionsExecuted;
  DWORD MaxVertexShader30InstructionSlots;
  DWORD MaxPixelShader30InstructionSlots;
};
// The fields are 4 bytes wide, so 304 bytes is 76 of them. This catches a field added or dropped,
// but not two that are swapped.
static_assert(sizeof(D3DCAPS9) == 304, "D3DCAPS9 is 304 bytes");

struct D3DSURFACE_DESC {
  D3DFORMAT Format;
  D3DRESOURCETYPE Type;
  DWORD Usage;
  D3DPOOL Pool;
  D3DMULTISAMPLE_TYPE MultiSampleType;
  DWORD MultiSampleQuality;
  UINT Width;
  UINT Height;
};

struct D3DVOLUME_DESC {
  D3DFORMAT Format;
  D3DRESOURCETYPE Type;
  DWORD Usage;
  D3DPOOL Pool;
  UINT Width;
  UINT Height;
  UINT Depth;
};

// Pitch is the byte step between rows and can exceed the row's own data, so copies must go row by
// row. For block formats a row is a row of blocks: a 256-wide DXT1 level has 64 blocks, at least
// 512 bytes.
struct D3DLOCKED_RECT {
  INT Pitch;
  void* pBits;
};

// Right, Bottom and Back are exclusive, so the depth is Back - Front. The two depth bounds come
// last, not beside the corner they belong to.
struct D3DBOX {
  UINT Left;
  UINT Top;
  UINT Right;
  UINT Bottom;
  UINT Front;
  UINT Back;
};

// SlicePitch is the byte step from one depth slice to the next, and RowPitch the step within a
// slice. Texel data at (x, y, z) starts at z x SlicePitch + y x RowPitch plus the offset of x.
struct D3DLOCKED_BOX {
  INT RowPitch;
  INT SlicePitch;
  void* pBits;
};

// Holds two corners, not a corner and a size; x2 and y2 are exclusive.
struct D3DRECT {
  LONG x1;
  LONG y1;
  LONG x2;
  LONG y2;
};

// X and Y are the top-left corner in target pixels. MinZ and MaxZ are the depth range that
// projected depth 0 to 1 is mapped onto, usually 0 and 1.
struct D3DVIEWPORT9 {
  DWORD X;
  DWORD Y;
  DWORD Width;
  DWORD Height;
  float MinZ;
  float MaxZ;
};

// Offset counts bytes from the start of the vertex within its stream. Type and Usage are plain
// bytes that hold D3DDECLTYPE and D3DDECLUSAGE values.
struct D3DVERTEXELEMENT9 {
  WORD Stream;
  WORD Offset;
  BYTE Type;
  BYTE Method;
  BYTE Usage;
  BYTE UsageIndex;
};
// Two 2-byte and four 1-byte fields make 8 with no padding. Declarations are walked as arrays, so
// a different size would misread the elements after the first.
static_assert(sizeof(D3DVERTEXELEMENT9) == 8, "vertex elements are 8 bytes");

struct D3DVERTEXBUFFER_DESC {
  D3DFORMAT Format;
  D3DRESOURCETYPE Type;
  DWORD Usage;
  D3DPOOL Pool;
  UINT Size;
  DWORD FVF;
};

struct D3DINDEXBUFFER_DESC {
  D3DFORMAT Format;
  D3DRESOURCETYPE Type;
  DWORD Usage;
  D3DPOOL Pool;
  UINT Size;
};

// Types of operations that this layer accepts and ignores.
struct D3DMATRIX;
// Only pointers to these types cross the interface, so no size is needed. Code that tries to read
// through one will not compile until the type is defined.
struct D3DMATERIAL9;
struct D3DLIGHT9;
struct D3DCLIPSTATUS9;
struct D3DGAMMARAMP;
struct D3DRASTER_STATUS;
struct D3DRECTPATCH_INFO;
struct D3DTRIPATCH_INFO;
struct D3DADAPTER_IDENTIFIER9;
struct PALETTEENTRY;
struct RGNDATA;

// ---- interfaces -------------------------------------------------------------

class IDirect3D9;
// Declared ahead because the interfaces refer to each other: resources return their device, and
// the device creates the resources.
class IDirect3DDevice9;
class IDirect3DSwapChain9;
class IDirect3DStateBlock9;
class IDirect3DVolume9;
class IDirect3DSurface9;

// Virtual methods are called by their position in the table, and derived interfaces continue after
// this one's slots. Adding, removing or reordering a method here shifts the textures, surfaces and
// buffers below.
class IDirect3DResource9 : public IUnknown {
 public:
  // Adds a reference to the device it returns, which the caller has to release.
  virtual HRESULT GetDevice(IDirect3DDevice9** ppDevice) = 0;
  virtual HRESULT SetPrivateData(REFGUID refguid, const void* pData, DWORD SizeOfData, DWORD Flags) = 0;
  virtual HRESULT GetPrivateData(REFGUID refguid, void* pData, DWORD* pSizeOfData) = 0;
  virtual HRESULT FreePrivateData(REFGUID refguid) = 0;
  virtual DWORD SetPriority(DWORD PriorityNew) = 0;
  virtual DWORD GetPriority() = 0;
  virtual void PreLoad() = 0;
  virtual D3DRESOURCETYPE GetType() = 0;
};

class IDirect3DBaseTexture9 : public IDirect3DResource9 {
 public:
  // Returns the previous value, not a result code. It affects managed textures only and names the
  // most detailed level to keep in use.
  virtual DWORD SetLOD(DWORD LODNew) = 0;
  virtual DWORD GetLOD() = 0;
  virtual DWORD GetLevelCount() = 0;
  virtual HRESULT SetAutoGenFilterType(D3DTEXTUREFILTERTYPE FilterType) = 0;
  virtual D3DTEXTUREFILTERTYPE GetAutoGenFilterType() = 0;
  virtual void GenerateMipSubLevels() = 0;
};

class IDirect3DTexture9 : public IDirect3DBaseTexture9 {
 public:
  virtual HRESULT GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) = 0;
  // The returned surface is a view of the level, not a copy, and carries a reference that the
  // caller releases.
  virtual HRESULT GetSurfaceLevel(UINT Level, IDirect3DSurface9** ppSurfaceLevel) = 0;
  // A null rectangle locks the whole level. The pointer handed back is valid only until the
  // matching UnlockRect of the same level.
  virtual HRESULT LockRect(UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) = 0;
  virtual HRESULT UnlockRect(UINT Level) = 0;
  virtual HRESULT AddDirtyRect(const RECT* pDirtyRect) = 0;
};

class IDirect3DCubeTexture9 : public IDirect3DBaseTexture9 {
 public:
  virtual HRESULT GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) = 0;
  // Face and level together pick one surface; as with a plain texture, the caller releases it.
  virtual HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES FaceType, UINT Level, IDirect3DSurface9** ppCubeMapSurface) = 0;
  virtual HRESULT LockRect(D3DCUBEMAP_FACES FaceType, UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect,
                           DWORD Flags) = 0;
  virtual HRESULT UnlockRect(D3DCUBEMAP_FACES FaceType, UINT Level) = 0;
  virtual HRESULT AddDirtyRect(D3DCUBEMAP_FACES FaceType, const RECT* pDirtyRect) = 0;
};

class IDirect3DVolumeTexture9 : public IDirect3DBaseTexture9 {
 public:
  virtual HRESULT GetLevelDesc(UINT Level, D3DVOLUME_DESC* pDesc) = 0;
  virtual HRESULT GetVolumeLevel(UINT Level, IDirect3DVolume9** ppVolumeLevel) = 0;
  // A null box locks the full depth of the level, and the result needs both pitches to be walked.
  virtual HRESULT LockBox(UINT Level, D3DLOCKED_BOX* pLockedVolume, const D3DBOX* pBox, DWORD Flags) = 0;
  virtual HRESULT UnlockBox(UINT Level) = 0;
  virtual HRESULT AddDirtyBox(const D3DBOX* pDirtyBox) = 0;
};

class IDirect3DSurface9 : public IDirect3DResource9 {
 public:
  // Answers with the texture or other object that owns the surface, if it supports the requested
  // interface, and adds a reference to it.
  virtual HRESULT GetContainer(REFIID riid, void** ppContainer) = 0;
  virtual HRESULT GetDesc(D3DSURFACE_DESC* pDesc) = 0;
  virtual HRESULT LockRect(D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) = 0;
  virtual HRESULT UnlockRect() = 0;
  virtual HRESULT GetDC(HDC* phdc) = 0;
  virtual HRESULT ReleaseDC(HDC hdc) = 0;
};

class IDirect3DVertexBuffer9 : public IDirect3DResource9 {
 public:
  // Offset and size are in bytes. An offset and size of 0 lock the entire buffer, so 0 does not
  // mean an empty range.
  virtual HRESULT Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags) = 0;
  virtual HRESULT Unlock() = 0;
  virtual HRESULT GetDesc(D3DVERTEXBUFFER_DESC* pDesc) = 0;
};

class IDirect3DIndexBuffer9 : public IDirect3DResource9 {
 public:
  virtual HRESULT Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags) = 0;
  virtual HRESULT Unlock() = 0;
  virtual HRESULT GetDesc(D3DINDEXBUFFER_DESC* pDesc) = 0;
};

// Results arrive later than the draws they measure: issue the end, then ask GetData until it stops
// answering S_FALSE.
class IDirect3DQuery9 : public IUnknown {
 public:
  virtual HRESULT GetDevice(IDirect3DDevice9** ppDevice) = 0;
  virtual D3DQUERYTYPE GetType() = 0;
  virtual DWORD GetDataSize() = 0;
  virtual HRESULT Issue(DWORD dwIssueFlags) = 0;
  // A null pointer with size 0 only asks whether the result is ready. With the flush flag the
  // pending commands are sent off too, without which a waiting loop might never finish.
  virtual HRESULT GetData(void* pData, DWORD dwSize, DWORD dwGetDataFlags) = 0;
};

class IDirect3DVertexShader9 : public IUnknown {
 public:
  virtual HRESULT GetDevice(IDirect3DDevice9** ppDevice) = 0;
  // Used in two calls: a null pData yields the byte size, and a second call with a large enough
  // buffer copies the shader code.
  virtual HRESULT GetFunction(void* pData, UINT* pSizeOfData) = 0;
};

class IDirect3DPixelShader9 : public IUnknown {
 public:
  virtual HRESULT GetDevice(IDirect3DDevice9** ppDevice) = 0;
  virtual HRESULT GetFunction(void* pData, UINT* pSizeOfData) = 0;
};

class IDirect3DVertexDeclaration9 : public IUnknown {
 public:
  virtual HRESULT GetDevice(IDirect3DDevice9** ppDevice) = 0;
  // The count includes the terminating element, so a declaration of 3 attributes reports 4.
  virtual HRESULT GetDeclaration(D3DVERTEXELEMENT9* pElement, UINT* pNumElements) = 0;
};

// The starting point of the interface: callers ask it about adapters, formats and limits first,
// then have it create the device.
class IDirect3D9 : public IUnknown {
 public:
  virtual HRESULT RegisterSoftwareDevice(void* pInitializeFunction) = 0;
  virtual UINT GetAdapterCount() = 0;
  virtual HRESULT GetAdapterIdentifier(UINT Adapter, DWORD Flags, D3DADAPTER_IDENTIFIER9* pIdentifier) = 0;
  virtual UINT GetAdapterModeCount(UINT Adapter, D3DFORMAT Format) = 0;
  virtual HRESULT EnumAdapterModes(UINT Adapter, D3DFORMAT Format, UINT Mode, D3DDISPLAYMODE* pMode) = 0;
  virtual HRESULT GetAdapterDisplayMode(UINT Adapter, D3DDISPLAYMODE* pMode) = 0;
  virtual HRESULT CheckDeviceType(UINT Adapter, D3DDEVTYPE DevType, D3DFORMAT AdapterFormat, D3DFORMAT BackBufferFormat,
                                  BOOL bWindowed) = 0;
  // The answer depends on usage and resource type as well as format: a format can be fine as a
  // texture and still be refused as a render target.
  virtual HRESULT CheckDeviceFormat(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT AdapterFormat, DWORD Usage,
                                    D3DRESOURCETYPE RType, D3DFORMAT CheckFormat) = 0;
  virtual HRESULT CheckDeviceMultiSampleType(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT SurfaceFormat,
                                             BOOL Windowed, D3DMULTISAMPLE_TYPE MultiSampleType,
                                             DWORD* pQualityLevels) = 0;
  virtual HRESULT CheckDepthStencilMatch(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT AdapterFormat,
                                         D3DFORMAT RenderTargetFormat, D3DFORMAT DepthStencilFormat) = 0;
  virtual HRESULT CheckDeviceFormatConversion(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT SourceFormat,
                                              D3DFORMAT TargetFormat) = 0;
  virtual HRESULT GetDeviceCaps(UINT Adapter, D3DDEVTYPE DeviceType, D3DCAPS9* pCaps) = 0;
  virtual HMONITOR GetAdapterMonitor(UINT Adapter) = 0;
  // The presentation parameters are not const because the final back buffer values are written
  // back to them.
  virtual HRESULT CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow, DWORD BehaviorFlags,
                               D3DPRESENT_PARAMETERS* pPresentationParameters,
                               IDirect3DDevice9** ppReturnedDeviceInterface) = 0;
};

// The 119 operations of the device in their published order.
class IDirect3DDevice9 : public IUnknown {
 public:
  // The result code is the answer: success means that drawing can go on, while failures tell a
  // lost device from one that is ready for Reset.
  virtual HRESULT TestCooperativeLevel() = 0;
  virtual UINT GetAvailableTextureMem() = 0;
  virtual HRESULT EvictManagedResources() = 0;
  virtual HRESULT GetDirect3D(IDirect3D9** ppD3D9) = 0;
  virtual HRESULT GetDeviceCaps(D3DCAPS9* pCaps) = 0;
  virtual HRESULT GetDisplayMode(UINT iSwapChain, D3DDISPLAYMODE* pMode) = 0;
  virtual HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* pParameters) = 0;
  virtual HRESULT SetCursorProperties(UINT XHotSpot, UINT YHotSpot, IDirect3DSurface9* pCursorBitmap) = 0;
  virtual void SetCursorPosition(int X, int Y, DWORD Flags) = 0;
  virtual BOOL ShowCursor(BOOL bShow) = 0;
  virtual HRESULT CreateAdditionalSwapChain(D3DPRESENT_PARAMETERS* pPresentationParameters,
                                            IDirect3DSwapChain9** pSwapChain) = 0;
  virtual HRESULT GetSwapChain(UINT iSwapChain, IDirect3DSwapChain9** pSwapChain) = 0;
  virtual UINT GetNumberOfSwapChains() = 0;
  // Default-pool resources, additional swap chains and state blocks must be released first, or the
  // call fails. Device state returns to its defaults, so callers have to set it again.
  virtual HRESULT Reset(D3DPRESENT_PARAMETERS* pPresentationParameters) = 0;
  virtual HRESULT Present(const RECT* pSourceRect, const RECT* pDestRect, HWND hDestWindowOverride,
                          const RGNDATA* pDirtyRegion) = 0;
  // Adds a reference to the surface. Holding on to it across a Reset makes that Reset fail.
  virtual HRESULT GetBackBuffer(UINT iSwapChain, UINT iBackBuffer, D3DBACKBUFFER_TYPE Type,
                                IDirect3DSurface9** ppBackBuffer) = 0;
  virtual HRESULT GetRasterStatus(UINT iSwapChain, D3DRASTER_STATUS* pRasterStatus) = 0;
  virtual HRESULT SetDialogBoxMode(BOOL bEnableDialogs) = 0;
  virtual void SetGammaRamp(UINT iSwapChain, DWORD Flags, const D3DGAMMARAMP* pRamp) = 0;
  virtual void GetGammaRamp(UINT iSwapChain, D3DGAMMARAMP* pRamp) = 0;
  // Levels 0 asks for the full chain down to 1x1: a 256x64 texture gets 9 levels, 256 halving
  // eight times while the height stops at 1.
  virtual HRESULT CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                IDirect3DTexture9** ppTexture, HANDLE* pSharedHandle) = 0;
  virtual HRESULT CreateVolumeTexture(UINT Width, UINT Height, UINT Depth, UINT Levels, DWORD Usage, D3DFORMAT Format,
                                      D3DPOOL Pool, IDirect3DVolumeTexture9** ppVolumeTexture,
                                      HANDLE* pSharedHandle) = 0;
  virtual HRESULT CreateCubeTexture(UINT EdgeLength, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                    IDirect3DCubeTexture9** ppCubeTexture, HANDLE* pSharedHandle) = 0;
  virtual HRESULT CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
                                     IDirect3DVertexBuffer9** ppVertexBuffer, HANDLE* pSharedHandle) = 0;
  virtual HRESULT CreateIndexBuffer(UINT Length, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                    IDirect3DIndexBuffer9** ppIndexBuffer, HANDLE* pSharedHandle) = 0;
  virtual HRESULT CreateRenderTarget(UINT Width, UINT Height, D3DFORMAT Format, D3DMULTISAMPLE_TYPE MultiSample,
                                     DWORD MultisampleQuality, BOOL Lockable, IDirect3DSurface9** ppSurface,
                                     HANDLE* pSharedHandle) = 0;
  virtual HRESULT CreateDepthStencilSurface(UINT Width, UINT Height, D3DFORMAT Format, D3DMULTISAMPLE_TYPE MultiSample,
                                            DWORD MultisampleQuality, BOOL Discard, IDirect3DSurface9** ppSurface,
                                            HANDLE* pSharedHandle) = 0;
  // Copies from system memory to a default-pool surface without scaling or format conversion. A
  // null rectangle takes the whole source, and a null point places it at the top-left corner.
  virtual HRESULT UpdateSurface(IDirect3DSurface9* pSourceSurface, const RECT* pSourceRect,
                                IDirect3DSurface9* pDestinationSurface, const POINT* pDestPoint) = 0;
  virtual HRESULT UpdateTexture(IDirect3DBaseTexture9* pSourceTexture, IDirect3DBaseTexture9* pDestinationTexture) = 0;
  // Reads a target back into a system-memory surface of the same size and format. It has to wait
  // for the graphics processor, so it is costly in the middle of a frame.
  virtual HRESULT GetRenderTargetData(IDirect3DSurface9* pRenderTarget, IDirect3DSurface9* pDestSurface) = 0;
  virtual HRESULT GetFrontBufferData(UINT iSwapChain, IDirect3DSurface9* pDestSurface) = 0;
  // Unlike UpdateSurface this can scale, with the filter deciding how; null rectangles mean the
  // whole surface.
  virtual HRESULT StretchRect(IDirect3DSurface9* pSourceSurface, const RECT* pSourceRect,
                              IDirect3DSurface9* pDestSurface, const RECT* pDestRect, D3DTEXTUREFILTERTYPE Filter) = 0;
  virtual HRESULT ColorFill(IDirect3DSurface9* pSurface, const RECT* pRect, D3DCOLOR color) = 0;
  virtual HRESULT CreateOffscreenPlainSurface(UINT Width, UINT Height, D3DFORMAT Format, D3DPOOL Pool,
                                              IDirect3DSurface9** ppSurface, HANDLE* pSharedHandle) = 0;
  // Binding target 0 also resets the viewport to the whole surface, so a custom viewport has to be
  // set afterwards. A null surface switches off targets 1 to 3, but target 0 cannot be null.
  virtual HRESULT SetRenderTarget(DWORD RenderTargetIndex, IDirect3DSurface9* pRenderTarget) = 0;
  virtual HRESULT GetRenderTarget(DWORD RenderTargetIndex, IDirect3DSurface9** ppRenderTarget) = 0;
  virtual HRESULT SetDepthStencilSurface(IDirect3DSurface9* pNewZStencil) = 0;
  virtual HRESULT GetDepthStencilSurface(IDirect3DSurface9** ppZStencilSurface) = 0;
  virtual HRESULT BeginScene() = 0;
  virtual HRESULT EndScene() = 0;
  // Count 0 with null rectangles clears the whole viewport, not necessarily the whole target. Only
  // the buffers named in Flags are touched; Z and Stencil are ignored without their flags.
  virtual HRESULT Clear(DWORD Count, const D3DRECT* pRects, DWORD Flags, D3DCOLOR Color, float Z, DWORD Stencil) = 0;
  virtual HRESULT SetTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* pMatrix) = 0;
  virtual HRESULT GetTransform(D3DTRANSFORMSTATETYPE State, D3DMATRIX* pMatrix) = 0;
  virtual HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* pMatrix) = 0;
  virtual HRESULT SetViewport(const D3DVIEWPORT9* pViewport) = 0;
  virtual HRESULT GetViewport(D3DVIEWPORT9* pViewport) = 0;
  virtual HRESULT SetMaterial(const D3DMATERIAL9* pMaterial) = 0;
  virtual HRESULT GetMaterial(D3DMATERIAL9* pMaterial) = 0;
  virtual HRESULT SetLight(DWORD Index, const D3DLIGHT9* pLight) = 0;
  virtual HRESULT GetLight(DWORD Index, D3DLIGHT9* pLight) = 0;
  virtual HRESULT LightEnable(DWORD Index, BOOL Enable) = 0;
  virtual HRESULT GetLightEnable(DWORD Index, BOOL* pEnable) = 0;
  virtual HRESULT SetClipPlane(DWORD Index, const float* pPlane) = 0;
  virtual HRESULT GetClipPlane(DWORD Index, float* pPlane) = 0;
  // Value is a raw DWORD whatever the state means: a flag, an enumeration, a mask, a packed colour
  // or the bits of a float.
  virtual HRESULT SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) = 0;
  virtual HRESULT GetRenderState(D3DRENDERSTATETYPE State, DWORD* pValue) = 0;
  virtual HRESULT CreateStateBlock(D3DSTATEBLOCKTYPE Type, IDirect3DStateBlock9** ppSB) = 0;
  // State set between this and EndStateBlock is recorded into the block instead of being applied
  // to the device.
  virtual HRESULT BeginStateBlock() = 0;
  virtual HRESULT EndStateBlock(IDirect3DStateBlock9** ppSB) = 0;
  virtual HRESULT SetClipStatus(const D3DCLIPSTATUS9* pClipStatus) = 0;
  virtual HRESULT GetClipStatus(D3DCLIPSTATUS9* pClipStatus) = 0;
  virtual HRESULT GetTexture(DWORD Stage, IDirect3DBaseTexture9** ppTexture) = 0;
  // Null unbinds the stage. Vertex shader textures use stages from D3DVERTEXTEXTURESAMPLER0 up.
  virtual HRESULT SetTexture(DWORD Stage, IDirect3DBaseTexture9* pTexture) = 0;
  virtual HRESULT GetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD* pValue) = 0;
  virtual HRESULT SetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD Value) = 0;
  virtual HRESULT GetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD* pValue) = 0;
  virtual HRESULT SetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD Value) = 0;
  virtual HRESULT ValidateDevice(DWORD* pNumPasses) = 0;
  virtual HRESULT SetPaletteEntries(UINT PaletteNumber, const PALETTEENTRY* pEntries) = 0;
  virtual HRESULT GetPaletteEntries(UINT PaletteNumber, PALETTEENTRY* pEntries) = 0;
  virtual HRESULT SetCurrentTexturePalette(UINT PaletteNumber) = 0;
  virtual HRESULT GetCurrentTexturePalette(UINT* PaletteNumber) = 0;
  // The rectangle takes effect only while D3DRS_SCISSORTESTENABLE is on, and it can be set
  // beforehand.
  virtual HRESULT SetScissorRect(const RECT* pRect) = 0;
  virtual HRESULT GetScissorRect(RECT* pRect) = 0;
  virtual HRESULT SetSoftwareVertexProcessing(BOOL bSoftware) = 0;
  virtual BOOL GetSoftwareVertexProcessing() = 0;
  virtual HRESULT SetNPatchMode(float nSegments) = 0;
  virtual float GetNPatchMode() = 0;
  virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE PrimitiveType, UINT StartVertex, UINT PrimitiveCount) = 0;
  // BaseVertexIndex is added to the indices before the vertex fetch, so index 5 with base 100
  // reads vertex 105. It is signed, and MinVertexIndex is counted relative to it.
  virtual HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE PrimitiveType, INT BaseVertexIndex, UINT MinVertexIndex,
                                       UINT NumVertices, UINT startIndex, UINT primCount) = 0;
  // Vertices come straight from the caller's memory, which can be reused once the call returns.
  // Stream 0 is left unbound afterwards, so a later buffered draw has to set it again.
  virtual HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT PrimitiveCount,
                                  const void* pVertexStreamZeroData, UINT VertexStreamZeroStride) = 0;
  // Besides stream 0, the bound index buffer is cleared by this call.
  virtual HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT MinVertexIndex, UINT NumVertices,
                                         UINT PrimitiveCount, const void* pIndexData, D3DFORMAT IndexDataFormat,
                                         const void* pVertexStreamZeroData, UINT VertexStreamZeroStride) = 0;
  virtual HRESULT ProcessVertices(UINT SrcStartIndex, UINT DestIndex, UINT VertexCount,
                                  IDirect3DVertexBuffer9* pDestBuffer, IDirect3DVertexDeclaration9* pVertexDecl,
                                  DWORD Flags) = 0;
  virtual HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* pVertexElements,
                                          IDirect3DVertexDeclaration9** ppDecl) = 0;
  virtual HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* pDecl) = 0;
  virtual HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** ppDecl) = 0;
  virtual HRESULT SetFVF(DWORD FVF) = 0;
  virtual HRESULT GetFVF(DWORD* pFVF) = 0;
  // No length is passed: the token stream is read up to its end token, 0x0000FFFF, so a truncated
  // shader would be read past its end.
  virtual HRESULT CreateVertexShader(const DWORD* pFunction, IDirect3DVertexShader9** ppShader) = 0;
  virtual HRESULT SetVertexShader(IDirect3DVertexShader9* pShader) = 0;
  virtual HRESULT GetVertexShader(IDirect3DVertexShader9** ppShader) = 0;
  // Registers and counts are in groups of four floats: start 4 with count 2 reads 8 floats and
  // fills c4 and c5.
  virtual HRESULT SetVertexShaderConstantF(UINT StartRegister, const float* pConstantData, UINT Vector4fCount) = 0;
  virtual HRESULT GetVertexShaderConstantF(UINT StartRegister, float* pConstantData, UINT Vector4fCount) = 0;
  virtual HRESULT SetVertexShaderConstantI(UINT StartRegister, const int* pConstantData, UINT Vector4iCount) = 0;
  virtual HRESULT GetVertexShaderConstantI(UINT StartRegister, int* pConstantData, UINT Vector4iCount) = 0;
  // Here one register is a single BOOL, not a group of four, so the count equals the number of
  // array elements read.
  virtual HRESULT SetVertexShaderConstantB(UINT StartRegister, const BOOL* pConstantData, UINT BoolCount) = 0;
  virtual HRESULT GetVertexShaderConstantB(UINT StartRegister, BOOL* pConstantData, UINT BoolCount) = 0;
  virtual HRESULT SetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9* pStreamData, UINT OffsetInBytes,
                                  UINT Stride) = 0;
  virtual HRESULT GetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9** ppStreamData, UINT* pOffsetInBytes,
                                  UINT* pStride) = 0;
  // The top two bits select the mode and the rest are a count: bit 30 marks indexed geometry drawn
  // that many times, bit 31 per-instance data advanced after that many instances. The plain
  // setting is 1.
  virtual HRESULT SetStreamSourceFreq(UINT StreamNumber, UINT Setting) = 0;
  virtual HRESULT GetStreamSourceFreq(UINT StreamNumber, UINT* pSetting) = 0;
  virtual HRESULT SetIndices(IDirect3DIndexBuffer9* pIndexData) = 0;
  virtual HRESULT GetIndices(IDirect3DIndexBuffer9** ppIndexData) = 0;
  virtual HRESULT CreatePixelShader(const DWORD* pFunction, IDirect3DPixelShader9** ppShader) = 0;
  virtual HRESULT SetPixelShader(IDirect3DPixelShader9* pShader) = 0;
  virtual HRESULT GetPixelShader(IDirect3DPixelShader9** ppShader) = 0;
  virtual HRESULT SetPixelShaderConstantF(UINT StartRegister, const float* pConstantData, UINT Vector4fCount) = 0;
  virtual HRESULT GetPixelShaderConstantF(UINT StartRegister, float* pConstantData, UINT Vector4fCount) = 0;
  virtual HRESULT SetPixelShaderConstantI(UINT StartRegister, const int* pConstantData, UINT Vector4iCount) = 0;
  virtual HRESULT GetPixelShaderConstantI(UINT StartRegister, int* pConstantData, UINT Vector4iCount) = 0;
  virtual HRESULT SetPixelShaderConstantB(UINT StartRegister, const BOOL* pConstantData, UINT BoolCount) = 0;
  virtual HRESULT GetPixelShaderConstantB(UINT StartRegister, BOOL* pConstantData, UINT BoolCount) = 0;
  virtual HRESULT DrawRectPatch(UINT Handle, const float* pNumSegs, const D3DRECTPATCH_INFO* pRectPatchInfo) = 0;
  virtual HRESULT DrawTriPatch(UINT Handle, const float* pNumSegs, const D3DTRIPATCH_INFO* pTriPatchInfo) = 0;
  virtual HRESULT DeletePatch(UINT Handle) = 0;
  // A null ppQuery creates nothing and only reports whether the query type is supported.
  virtual HRESULT CreateQuery(D3DQUERYTYPE Type, IDirect3DQuery9** ppQuery) = 0;
};
