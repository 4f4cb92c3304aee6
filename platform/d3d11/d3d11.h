// Direct3D 11 and DXGI 1.1 as this program uses them: the enumerations,
// descriptions and interfaces that the graphics device layer calls. The
// implementation behind them is our own headless stand-in (see README.md):
// resources keep their bytes in memory, calls are validated, and draws are
// recorded instead of rasterized.
#pragma once
#include "platform/win32/wintypes.h"

// ---- result codes ---------------------------------------------------------

constexpr HRESULT DXGI_ERROR_INVALID_CALL = static_cast<HRESULT>(0x887A0001u);
// The cast is needed because these literals have the top bit set and lie above the largest
// positive signed 32-bit value. As an HRESULT, 0x887A0002 is negative, which is what FAILED tests
// for. Comparing with a specific code works only after the same cast.
constexpr HRESULT DXGI_ERROR_NOT_FOUND = static_cast<HRESULT>(0x887A0002u);
constexpr HRESULT DXGI_ERROR_MORE_DATA = static_cast<HRESULT>(0x887A0003u);
constexpr HRESULT DXGI_ERROR_UNSUPPORTED = static_cast<HRESULT>(0x887A0004u);
constexpr HRESULT DXGI_ERROR_DEVICE_REMOVED = static_cast<HRESULT>(0x887A0005u);
// This reports a busy resource, not a broken one: it answers a Map made with
// D3D11_MAP_FLAG_DO_NOT_WAIT. It is still negative, so a plain FAILED test treats it like a real
// error unless the caller checks for it first.
constexpr HRESULT DXGI_ERROR_WAS_STILL_DRAWING = static_cast<HRESULT>(0x887A000Au);
// The facility bits here are 0x87C, where the DXGI codes above use 0x87A. The low word alone is
// therefore ambiguous: 1 ends both this code and DXGI_ERROR_INVALID_CALL.
constexpr HRESULT D3D11_ERROR_TOO_MANY_UNIQUE_STATE_OBJECTS = static_cast<HRESULT>(0x887C0001u);

// ---- enumerations -----------------------------------------------------------

enum DXGI_FORMAT : uint32_t {
  // Zero doubles as "not specified": in a view description it means the format of the resource,
  // and in ResizeBuffers it keeps the current buffer format. The numbers in this enumeration are
  // the public DXGI values, so the gaps must stay and entries must not be renumbered.
  DXGI_FORMAT_UNKNOWN = 0,
  // A TYPELESS format fixes only the bit layout. A view created on the resource has to name a
  // typed member of the same family before the data can be interpreted.
  DXGI_FORMAT_R32G32B32A32_TYPELESS = 1,
  DXGI_FORMAT_R32G32B32A32_FLOAT = 2,
  DXGI_FORMAT_R32G32B32A32_UINT = 3,
  DXGI_FORMAT_R32G32B32_FLOAT = 6,
  DXGI_FORMAT_R16G16B16A16_FLOAT = 10,
  DXGI_FORMAT_R16G16B16A16_UNORM = 11,
  DXGI_FORMAT_R16G16B16A16_SNORM = 13,
  DXGI_FORMAT_R16G16B16A16_SINT = 14,
  DXGI_FORMAT_R32G32_FLOAT = 16,
  DXGI_FORMAT_R10G10B10A2_UNORM = 24,
  DXGI_FORMAT_R8G8B8A8_TYPELESS = 27,
  DXGI_FORMAT_R8G8B8A8_UNORM = 28,
  DXGI_FORMAT_R8G8B8A8_UNORM_SRGB = 29,
  DXGI_FORMAT_R8G8B8A8_UINT = 30,
  DXGI_FORMAT_R16G16_FLOAT = 34,
  DXGI_FORMAT_R16G16_UNORM = 35,
  DXGI_FORMAT_R16G16_SNORM = 37,
  DXGI_FORMAT_R16G16_SINT = 38,
  // Storage for a 32-bit depth texture that is also sampled: the depth-stencil view uses D32_FLOAT
  // and the shader view R32_FLOAT over the same bits. A texture created directly as D32_FLOAT
  // could not take the second view.
  DXGI_FORMAT_R32_TYPELESS = 39,
  DXGI_FORMAT_D32_FLOAT = 40,
  DXGI_FORMAT_R32_FLOAT = 41,
  DXGI_FORMAT_R32_UINT = 42,
  // The next three formats are the views of this one: D24_UNORM_S8_UINT for depth testing,
  // R24_UNORM_X8_TYPELESS to read depth in a shader, and X24_TYPELESS_G8_UINT to read stencil.
  DXGI_FORMAT_R24G8_TYPELESS = 44,
  DXGI_FORMAT_D24_UNORM_S8_UINT = 45,
  DXGI_FORMAT_R24_UNORM_X8_TYPELESS = 46,
  DXGI_FORMAT_X24_TYPELESS_G8_UINT = 47,
  DXGI_FORMAT_R8G8_UNORM = 49,
  DXGI_FORMAT_R16_FLOAT = 54,
  DXGI_FORMAT_D16_UNORM = 55,
  DXGI_FORMAT_R16_UNORM = 56,
  DXGI_FORMAT_R16_UINT = 57,
  DXGI_FORMAT_R8_UNORM = 61,
  DXGI_FORMAT_A8_UNORM = 65,
  DXGI_FORMAT_R8G8_B8G8_UNORM = 68,
  DXGI_FORMAT_G8R8_G8B8_UNORM = 69,
  // BC formats store 4x4 texel blocks, so pitches count blocks, not texels. BC1 and BC4 take 8
  // bytes a block; BC2, BC3, BC5 and BC7 take 16. A BC1 row 10 texels wide needs (10 + 3) / 4 = 3
  // blocks, or 24 bytes, and covers four texel rows.
  DXGI_FORMAT_BC1_TYPELESS = 70,
  DXGI_FORMAT_BC1_UNORM = 71,
  DXGI_FORMAT_BC1_UNORM_SRGB = 72,
  DXGI_FORMAT_BC2_UNORM = 74,
  DXGI_FORMAT_BC2_UNORM_SRGB = 75,
  DXGI_FORMAT_BC3_UNORM = 77,
  DXGI_FORMAT_BC3_UNORM_SRGB = 78,
  DXGI_FORMAT_BC4_UNORM = 80,
  DXGI_FORMAT_BC4_SNORM = 81,
  DXGI_FORMAT_BC5_UNORM = 83,
  DXGI_FORMAT_BC5_SNORM = 84,
  DXGI_FORMAT_B5G6R5_UNORM = 85,
  DXGI_FORMAT_B5G5R5A1_UNORM = 86,
  DXGI_FORMAT_B8G8R8A8_UNORM = 87,
  DXGI_FORMAT_B8G8R8X8_UNORM = 88,
  DXGI_FORMAT_B8G8R8A8_UNORM_SRGB = 91,
  DXGI_FORMAT_B8G8R8X8_UNORM_SRGB = 93,
  DXGI_FORMAT_BC7_UNORM = 98,
  DXGI_FORMAT_BC7_UNORM_SRGB = 99,
  DXGI_FORMAT_YUY2 = 107,
  DXGI_FORMAT_P8 = 113,
  DXGI_FORMAT_B4G4R4A4_UNORM = 115,
};

// Direct3D ties this to the adapter argument of D3D11CreateDevice: an explicit adapter goes with
// UNKNOWN, while HARDWARE and the other kinds go with a null adapter.
enum D3D_DRIVER_TYPE : uint32_t {
  D3D_DRIVER_TYPE_UNKNOWN = 0,
  D3D_DRIVER_TYPE_HARDWARE = 1,
  D3D_DRIVER_TYPE_REFERENCE = 2,
  D3D_DRIVER_TYPE_NULL = 3,
  D3D_DRIVER_TYPE_SOFTWARE = 4,
  D3D_DRIVER_TYPE_WARP = 5,
};

// The major version sits in bits 12 to 15 and the minor in bits 8 to 11, so 0xa100 reads as 10 and
// 1. Higher levels have larger values, which lets callers test a minimum with a plain >=
// comparison.
enum D3D_FEATURE_LEVEL : uint32_t {
  D3D_FEATURE_LEVEL_9_1 = 0x9100,
  D3D_FEATURE_LEVEL_9_2 = 0x9200,
  D3D_FEATURE_LEVEL_9_3 = 0x9300,
  D3D_FEATURE_LEVEL_10_0 = 0xa000,
  D3D_FEATURE_LEVEL_10_1 = 0xa100,
  D3D_FEATURE_LEVEL_11_0 = 0xb000,
  D3D_FEATURE_LEVEL_11_1 = 0xb100,
};

constexpr UINT D3D11_SDK_VERSION = 7;
// Single-bit values meant to be combined with |. The result of that is an integer rather than this
// enumeration, which is why the Flags parameter of D3D11CreateDevice is a UINT.
enum D3D11_CREATE_DEVICE_FLAG : uint32_t {
  D3D11_CREATE_DEVICE_SINGLETHREADED = 0x1,
  D3D11_CREATE_DEVICE_DEBUG = 0x2,
  D3D11_CREATE_DEVICE_SWITCH_TO_REF = 0x4,
  D3D11_CREATE_DEVICE_PREVENT_INTERNAL_THREADING_OPTIMIZATIONS = 0x8,
  D3D11_CREATE_DEVICE_BGRA_SUPPORT = 0x20,
};

// One choice, not a bit set, and it limits the CPU access flags: DYNAMIC goes with CPU write,
// STAGING with read or write, and DEFAULT and IMMUTABLE with none. IMMUTABLE data must be supplied
// at creation, since nothing can write it later.
enum D3D11_USAGE : uint32_t {
  D3D11_USAGE_DEFAULT = 0,
  D3D11_USAGE_IMMUTABLE = 1,
  D3D11_USAGE_DYNAMIC = 2,
  D3D11_USAGE_STAGING = 3,
};

// Every use of a resource has to be declared when it is created, because views and bindings are
// checked against these bits. A texture that is rendered to and then sampled needs 0x20 | 0x8 =
// 0x28. Direct3D 11 does not let CONSTANT_BUFFER be combined with other bind bits.
enum D3D11_BIND_FLAG : uint32_t {
  D3D11_BIND_VERTEX_BUFFER = 0x1,
  D3D11_BIND_INDEX_BUFFER = 0x2,
  D3D11_BIND_CONSTANT_BUFFER = 0x4,
  D3D11_BIND_SHADER_RESOURCE = 0x8,
  D3D11_BIND_STREAM_OUTPUT = 0x10,
  D3D11_BIND_RENDER_TARGET = 0x20,
  D3D11_BIND_DEPTH_STENCIL = 0x40,
  D3D11_BIND_UNORDERED_ACCESS = 0x80,
};

enum D3D11_CPU_ACCESS_FLAG : uint32_t {
  D3D11_CPU_ACCESS_WRITE = 0x10000,
  D3D11_CPU_ACCESS_READ = 0x20000,
};

enum D3D11_RESOURCE_MISC_FLAG : uint32_t {
  // Mip generation renders into the levels and samples from them, so this bit also requires both
  // the render target and the shader resource bind flags.
  D3D11_RESOURCE_MISC_GENERATE_MIPS = 0x1,
  D3D11_RESOURCE_MISC_SHARED = 0x2,
  // A cube is stored as a 2D array with six slices per cube, so ArraySize has to be a multiple of
  // 6.
  D3D11_RESOURCE_MISC_TEXTURECUBE = 0x4,
};

// GetType reports this value so that code holding a plain ID3D11Resource can choose the matching
// interface before calling GetDesc, whose parameter type differs per resource kind.
enum D3D11_RESOURCE_DIMENSION : uint32_t {
  D3D11_RESOURCE_DIMENSION_UNKNOWN = 0,
  D3D11_RESOURCE_DIMENSION_BUFFER = 1,
  D3D11_RESOURCE_DIMENSION_TEXTURE1D = 2,
  D3D11_RESOURCE_DIMENSION_TEXTURE2D = 3,
  D3D11_RESOURCE_DIMENSION_TEXTURE3D = 4,
};

// READ_WRITE happens to equal READ | WRITE, but these are not flags: 5 is NO_OVERWRITE, not
// DISCARD combined with READ. Compare for equality instead of testing bits.
enum D3D11_MAP : uint32_t {
  D3D11_MAP_READ = 1,
  D3D11_MAP_WRITE = 2,
  D3D11_MAP_READ_WRITE = 3,
  // The old contents are undefined after this map, so the caller must rewrite everything it will
  // later use, not just the bytes that changed.
  D3D11_MAP_WRITE_DISCARD = 4,
  // The caller promises not to touch bytes that queued draws may still read. The usual pattern
  // appends with this mode and switches to WRITE_DISCARD when the buffer is full.
  D3D11_MAP_WRITE_NO_OVERWRITE = 5,
};
constexpr UINT D3D11_MAP_FLAG_DO_NOT_WAIT = 0x100000;

enum D3D11_CLEAR_FLAG : uint32_t {
  D3D11_CLEAR_DEPTH = 0x1,
  D3D11_CLEAR_STENCIL = 0x2,
};

// The topology decides how many primitives a vertex count gives: 12 vertices make 12 / 3 = 4
// triangles as a list, but 12 - 2 = 10 as a strip.
enum D3D11_PRIMITIVE_TOPOLOGY : uint32_t {
  D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED = 0,
  D3D11_PRIMITIVE_TOPOLOGY_POINTLIST = 1,
  D3D11_PRIMITIVE_TOPOLOGY_LINELIST = 2,
  D3D11_PRIMITIVE_TOPOLOGY_LINESTRIP = 3,
  D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST = 4,
  D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP = 5,
};

enum D3D11_SRV_DIMENSION : uint32_t {
  D3D11_SRV_DIMENSION_UNKNOWN = 0,
  D3D11_SRV_DIMENSION_BUFFER = 1,
  D3D11_SRV_DIMENSION_TEXTURE1D = 2,
  D3D11_SRV_DIMENSION_TEXTURE1DARRAY = 3,
  D3D11_SRV_DIMENSION_TEXTURE2D = 4,
  D3D11_SRV_DIMENSION_TEXTURE2DARRAY = 5,
  D3D11_SRV_DIMENSION_TEXTURE2DMS = 6,
  D3D11_SRV_DIMENSION_TEXTURE2DMSARRAY = 7,
  D3D11_SRV_DIMENSION_TEXTURE3D = 8,
  D3D11_SRV_DIMENSION_TEXTURECUBE = 9,
  D3D11_SRV_DIMENSION_TEXTURECUBEARRAY = 10,
};

// Values 0 to 8 line up with the shader view dimensions, but there is no cube entry. Cube faces
// are rendered through TEXTURE2DARRAY, with the face as the array slice.
enum D3D11_RTV_DIMENSION : uint32_t {
  D3D11_RTV_DIMENSION_UNKNOWN = 0,
  D3D11_RTV_DIMENSION_BUFFER = 1,
  D3D11_RTV_DIMENSION_TEXTURE1D = 2,
  D3D11_RTV_DIMENSION_TEXTURE1DARRAY = 3,
  D3D11_RTV_DIMENSION_TEXTURE2D = 4,
  D3D11_RTV_DIMENSION_TEXTURE2DARRAY = 5,
  D3D11_RTV_DIMENSION_TEXTURE2DMS = 6,
  D3D11_RTV_DIMENSION_TEXTURE2DMSARRAY = 7,
  D3D11_RTV_DIMENSION_TEXTURE3D = 8,
};

// There is no BUFFER entry, so the numbers are one lower than in the other two view enumerations:
// TEXTURE2D is 3 here and 4 there. Casting between them would select the wrong kind of view.
enum D3D11_DSV_DIMENSION : uint32_t {
  D3D11_DSV_DIMENSION_UNKNOWN = 0,
  D3D11_DSV_DIMENSION_TEXTURE1D = 1,
  D3D11_DSV_DIMENSION_TEXTURE1DARRAY = 2,
  D3D11_DSV_DIMENSION_TEXTURE2D = 3,
  D3D11_DSV_DIMENSION_TEXTURE2DARRAY = 4,
  D3D11_DSV_DIMENSION_TEXTURE2DMS = 5,
  D3D11_DSV_DIMENSION_TEXTURE2DMSARRAY = 6,
};

enum D3D11_FILL_MODE : uint32_t { D3D11_FILL_WIREFRAME = 2, D3D11_FILL_SOLID = 3 };
// Numbering starts above zero here, as it does for fill modes, comparisons, stencil operations,
// blend factors and address modes. A zero-filled description therefore holds no valid value for
// these fields, and each must be set explicitly.
enum D3D11_CULL_MODE : uint32_t { D3D11_CULL_NONE = 1, D3D11_CULL_FRONT = 2, D3D11_CULL_BACK = 3 };

// Each value minus one is a mask of accepted outcomes: 1 for less, 2 for equal, 4 for greater.
// LESS_EQUAL is 4, and 4 - 1 = 3 = 1 | 2. The new value stands on the left, so with LESS a depth
// of 0.3 passes against a stored 0.5.
enum D3D11_COMPARISON_FUNC : uint32_t {
  D3D11_COMPARISON_NEVER = 1,
  D3D11_COMPARISON_LESS = 2,
  D3D11_COMPARISON_EQUAL = 3,
  D3D11_COMPARISON_LESS_EQUAL = 4,
  D3D11_COMPARISON_GREATER = 5,
  D3D11_COMPARISON_NOT_EQUAL = 6,
  D3D11_COMPARISON_GREATER_EQUAL = 7,
  D3D11_COMPARISON_ALWAYS = 8,
};

enum D3D11_DEPTH_WRITE_MASK : uint32_t { D3D11_DEPTH_WRITE_MASK_ZERO = 0, D3D11_DEPTH_WRITE_MASK_ALL = 1 };

// The SAT forms stop at the ends of the 8-bit range and the plain forms wrap: from 255, INCR_SAT
// stays at 255 while INCR gives 0.
enum D3D11_STENCIL_OP : uint32_t {
  D3D11_STENCIL_OP_KEEP = 1,
  D3D11_STENCIL_OP_ZERO = 2,
  D3D11_STENCIL_OP_REPLACE = 3,
  D3D11_STENCIL_OP_INCR_SAT = 4,
  D3D11_STENCIL_OP_DECR_SAT = 5,
  D3D11_STENCIL_OP_INVERT = 6,
  D3D11_STENCIL_OP_INCR = 7,
  D3D11_STENCIL_OP_DECR = 8,
};

enum D3D11_BLEND : uint32_t {
  D3D11_BLEND_ZERO = 1,
  D3D11_BLEND_ONE = 2,
  D3D11_BLEND_SRC_COLOR = 3,
  D3D11_BLEND_INV_SRC_COLOR = 4,
  // Ordinary transparency pairs this as the source factor with INV_SRC_ALPHA as the destination
  // factor. With a source alpha of 0.25, the result is 0.25 of the new colour plus 0.75 of the
  // stored one.
  D3D11_BLEND_SRC_ALPHA = 5,
  D3D11_BLEND_INV_SRC_ALPHA = 6,
  D3D11_BLEND_DEST_ALPHA = 7,
  D3D11_BLEND_INV_DEST_ALPHA = 8,
  D3D11_BLEND_DEST_COLOR = 9,
  D3D11_BLEND_INV_DEST_COLOR = 10,
  D3D11_BLEND_SRC_ALPHA_SAT = 11,
  // The constant behind this factor and its inverse is not part of the blend description; it is
  // the BlendFactor argument of OMSetBlendState.
  D3D11_BLEND_BLEND_FACTOR = 14,
  D3D11_BLEND_INV_BLEND_FACTOR = 15,
  // The SRC1 factors read a second colour output of the pixel shader, which restricts such
  // blending to a single render target.
  D3D11_BLEND_SRC1_COLOR = 16,
  D3D11_BLEND_INV_SRC1_COLOR = 17,
  D3D11_BLEND_SRC1_ALPHA = 18,
  D3D11_BLEND_INV_SRC1_ALPHA = 19,
};

// SUBTRACT is source minus destination and REV_SUBTRACT the reverse. MIN and MAX compare the
// unscaled colours, so the blend factors have no effect with them.
enum D3D11_BLEND_OP : uint32_t {
  D3D11_BLEND_OP_ADD = 1,
  D3D11_BLEND_OP_SUBTRACT = 2,
  D3D11_BLEND_OP_REV_SUBTRACT = 3,
  D3D11_BLEND_OP_MIN = 4,
  D3D11_BLEND_OP_MAX = 5,
};

enum D3D11_COLOR_WRITE_ENABLE : uint32_t { D3D11_COLOR_WRITE_ENABLE_ALL = 0xF };

// Two-bit fields hold the mip, magnification and minification modes from the low end up, with 1
// for linear. Linear in all three is 0x1 + 0x4 + 0x10 = 0x15, and the anisotropic bit 0x40 on top
// gives 0x55.
enum D3D11_FILTER : uint32_t {
  D3D11_FILTER_MIN_MAG_MIP_POINT = 0,
  D3D11_FILTER_MIN_MAG_MIP_LINEAR = 0x15,
  D3D11_FILTER_ANISOTROPIC = 0x55,
};

// For a coordinate of 1.25, WRAP samples at 0.25, MIRROR at 0.75 and CLAMP at 1.0, while BORDER
// returns the sampler's BorderColor.
enum D3D11_TEXTURE_ADDRESS_MODE : uint32_t {
  D3D11_TEXTURE_ADDRESS_WRAP = 1,
  D3D11_TEXTURE_ADDRESS_MIRROR = 2,
  D3D11_TEXTURE_ADDRESS_CLAMP = 3,
  D3D11_TEXTURE_ADDRESS_BORDER = 4,
  D3D11_TEXTURE_ADDRESS_MIRROR_ONCE = 5,
};

enum D3D11_INPUT_CLASSIFICATION : uint32_t {
  D3D11_INPUT_PER_VERTEX_DATA = 0,
  D3D11_INPUT_PER_INSTANCE_DATA = 1,
};
// Used as AlignedByteOffset, this places an element directly after the previous one in the same
// slot, with alignment if needed. After an R32G32B32_FLOAT element at offset 0, the next one lands
// at 12.
constexpr UINT D3D11_APPEND_ALIGNED_ELEMENT = 0xFFFFFFFFu;

// OCCLUSION and TIMESTAMP_DISJOINT measure a span and need both Begin and End. EVENT and TIMESTAMP
// mark a point and use End alone.
enum D3D11_QUERY : uint32_t {
  D3D11_QUERY_EVENT = 0,
  D3D11_QUERY_OCCLUSION = 1,
  D3D11_QUERY_TIMESTAMP = 2,
  D3D11_QUERY_TIMESTAMP_DISJOINT = 3,
};
constexpr UINT D3D11_ASYNC_GETDATA_DONOTFLUSH = 0x1;

// Limits of feature level 11_0.
constexpr UINT D3D11_REQ_TEXTURE1D_U_DIMENSION = 16384;
constexpr UINT D3D11_REQ_TEXTURE1D_ARRAY_AXIS_DIMENSION = 2048;
constexpr UINT D3D11_REQ_TEXTURE2D_U_OR_V_DIMENSION = 16384;
constexpr UINT D3D11_REQ_TEXTURE2D_ARRAY_AXIS_DIMENSION = 2048;
constexpr UINT D3D11_REQ_TEXTURE3D_U_V_OR_W_DIMENSION = 2048;
constexpr UINT D3D11_REQ_TEXTURECUBE_DIMENSION = 16384;
// A full chain halves down to 1, so the largest side of 16384 = 2^14 gives 14 + 1 = 15 levels.
// This limit has to move together with the texture dimension limits.
constexpr UINT D3D11_REQ_MIP_LEVELS = 15;
constexpr UINT D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT = 32;
constexpr UINT D3D11_IA_VERTEX_INPUT_STRUCTURE_ELEMENT_COUNT = 32;
constexpr UINT D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT = 14;
constexpr UINT D3D11_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT = 128;
constexpr UINT D3D11_COMMONSHADER_SAMPLER_SLOT_COUNT = 16;
// Also the length of the RenderTarget array in D3D11_BLEND_DESC, which has one entry per target.
constexpr UINT D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT = 8;
constexpr UINT D3D11_VIEWPORT_AND_SCISSORRECT_OBJECT_COUNT_PER_PIPELINE = 16;
// At 16 bytes per float4, this makes 4096 * 16 = 65536 bytes the largest range a shader can see in
// one constant buffer.
constexpr UINT D3D11_REQ_CONSTANT_BUFFER_ELEMENT_COUNT = 4096;  // float4 elements
constexpr UINT D3D11_MAX_MULTISAMPLE_SAMPLE_COUNT = 32;

// ---- DXGI ---------------------------------------------------------------------

constexpr UINT DXGI_USAGE_RENDER_TARGET_OUTPUT = 0x20;
constexpr UINT DXGI_USAGE_SHADER_INPUT = 0x10;
constexpr UINT DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH = 2;
// The MWA values are bits for MakeWindowAssociation and can be combined, as in 1 | 2 = 3 to block
// both window changes and the Alt+Enter switch.
constexpr UINT DXGI_MWA_NO_WINDOW_CHANGES = 1;
constexpr UINT DXGI_MWA_NO_ALT_ENTER = 2;
constexpr UINT DXGI_MWA_NO_PRINT_SCREEN = 4;

enum DXGI_SWAP_EFFECT : uint32_t {
  DXGI_SWAP_EFFECT_DISCARD = 0,
  DXGI_SWAP_EFFECT_SEQUENTIAL = 1,
};
enum DXGI_MODE_SCANLINE_ORDER : uint32_t {
  DXGI_MODE_SCANLINE_ORDER_UNSPECIFIED = 0,
  DXGI_MODE_SCANLINE_ORDER_PROGRESSIVE = 1,
};
enum DXGI_MODE_SCALING : uint32_t {
  DXGI_MODE_SCALING_UNSPECIFIED = 0,
  DXGI_MODE_SCALING_CENTERED = 1,
  DXGI_MODE_SCALING_STRETCHED = 2,
};

// A fraction keeps rates that are not whole numbers exact: 60000 / 1001 is about 59.94 Hz, which
// an integer field would round away.
struct DXGI_RATIONAL {
  UINT Numerator;
  UINT Denominator;
};
// No multisampling is written as Count 1 and Quality 0, so a zero-filled structure is not valid
// here. Quality has to stay below the number that CheckMultisampleQualityLevels returns for the
// same format and count.
struct DXGI_SAMPLE_DESC {
  UINT Count;
  UINT Quality;
};
struct DXGI_MODE_DESC {
  UINT Width;
  UINT Height;
  DXGI_RATIONAL RefreshRate;
  DXGI_FORMAT Format;
  DXGI_MODE_SCANLINE_ORDER ScanlineOrdering;
  DXGI_MODE_SCALING Scaling;
};
struct DXGI_SWAP_CHAIN_DESC {
  DXGI_MODE_DESC BufferDesc;
  DXGI_SAMPLE_DESC SampleDesc;
  UINT BufferUsage;
  UINT BufferCount;
  HWND OutputWindow;
  // The sense is opposite to SetFullscreenState, whose BOOL is TRUE for fullscreen. Passing one
  // value straight through to the other inverts the mode.
  BOOL Windowed;
  DXGI_SWAP_EFFECT SwapEffect;
  UINT Flags;
};

// ---- descriptions -----------------------------------------------------------

struct D3D11_BUFFER_DESC {
  // Direct3D 11 requires a multiple of 16 when the buffer is bound as a constant buffer, so a
  // 20-byte structure has to be rounded up: (20 + 15) & ~15 = 32.
  UINT ByteWidth;
  D3D11_USAGE Usage;
  UINT BindFlags;
  UINT CPUAccessFlags;
  UINT MiscFlags;
  UINT StructureByteStride;
};

struct D3D11_TEXTURE1D_DESC {
  UINT Width;
  UINT MipLevels;
  UINT ArraySize;
  DXGI_FORMAT Format;
  D3D11_USAGE Usage;
  UINT BindFlags;
  UINT CPUAccessFlags;
  UINT MiscFlags;
};

struct D3D11_TEXTURE2D_DESC {
  UINT Width;
  UINT Height;
  // Zero asks for the full chain down to 1x1, counted from the larger side: 256x64 gives 9 levels.
  // GetDesc then reports the actual count, which is the number to use in subresource indices.
  UINT MipLevels;
  // Slices and mips together form the subresource index: mip + slice * MipLevels. With 9 levels,
  // mip 2 of slice 3 is 2 + 3 * 9 = 29. Map, UpdateSubresource and the copy calls use this index.
  UINT ArraySize;
  DXGI_FORMAT Format;
  DXGI_SAMPLE_DESC SampleDesc;
  D3D11_USAGE Usage;
  UINT BindFlags;
  UINT CPUAccessFlags;
  UINT MiscFlags;
};

struct D3D11_TEXTURE3D_DESC {
  UINT Width;
  UINT Height;
  // Unlike ArraySize, depth halves with each mip, and all depth slices of one level belong to a
  // single subresource. The index of a 3D texture is therefore just the mip level.
  UINT Depth;
  UINT MipLevels;
  DXGI_FORMAT Format;
  D3D11_USAGE Usage;
  UINT BindFlags;
  UINT CPUAccessFlags;
  UINT MiscFlags;
};

// A texture with initial data needs an array of these, one per subresource, in index order: all
// mips of slice 0, then all mips of slice 1, and so on. An array that is too short would be read
// past its end.
struct D3D11_SUBRESOURCE_DATA {
  const void* pSysMem;
  // Bytes from one row to the next, which for block-compressed formats means one row of blocks.
  // The slice pitch below matters only for 3D textures, and neither pitch is used for a buffer.
  UINT SysMemPitch;
  UINT SysMemSlicePitch;
};

struct D3D11_MAPPED_SUBRESOURCE {
  void* pData;
  // May be larger than the width times the texel size, so rows have to be copied one at a time,
  // advancing by this value. A single copy of the whole image is right only when both pitches
  // match. The pointer above stops being valid at Unmap.
  UINT RowPitch;
  UINT DepthPitch;
};

// Half-open: right, bottom and back lie one past the last texel, so left 64 and right 128 cover 64
// texels. For a 2D region front must be 0 and back 1, because equal ends make an empty box that
// copies nothing. For a buffer, left and right are bytes.
struct D3D11_BOX {
  UINT left;
  UINT top;
  UINT front;
  UINT right;
  UINT bottom;
  UINT back;
};

// Half-open like the box, but RECT has signed members while D3D11_BOX is unsigned, so a negative
// edge must be clamped before it is copied into a box.
typedef RECT D3D11_RECT;

struct D3D11_VIEWPORT {
  FLOAT TopLeftX;
  FLOAT TopLeftY;
  FLOAT Width;
  FLOAT Height;
  FLOAT MinDepth;
  FLOAT MaxDepth;
};

// Both fields count elements of the view's format, not bytes: with R32G32B32A32_FLOAT,
// FirstElement 4 starts at byte 4 * 16 = 64.
struct D3D11_BUFFER_SRV {
  UINT FirstElement;
  UINT NumElements;
};
struct D3D11_TEX1D_SRV {
  UINT MostDetailedMip;
  // Counted from MostDetailedMip, not from level 0: a start of 2 in a 9-level texture leaves at
  // most 7. The value UINT(-1) takes all the remaining levels, here and in the other mip ranges
  // below.
  UINT MipLevels;
};
struct D3D11_TEX1D_ARRAY_SRV {
  UINT MostDetailedMip;
  UINT MipLevels;
  UINT FirstArraySlice;
  UINT ArraySize;
};
struct D3D11_TEX2D_SRV {
  UINT MostDetailedMip;
  UINT MipLevels;
};
struct D3D11_TEX2D_ARRAY_SRV {
  UINT MostDetailedMip;
  UINT MipLevels;
  UINT FirstArraySlice;
  UINT ArraySize;
};
struct D3D11_TEX2DMS_SRV {
  // Multisampled textures have a single mip level and this view has no slice range, so there is
  // nothing to select. The member only keeps the structure from being empty.
  UINT UnusedField_NothingToDefine;
};
struct D3D11_TEX2DMS_ARRAY_SRV {
  UINT FirstArraySlice;
  UINT ArraySize;
};
struct D3D11_TEX3D_SRV {
  UINT MostDetailedMip;
  UINT MipLevels;
};
struct D3D11_TEXCUBE_SRV {
  UINT MostDetailedMip;
  UINT MipLevels;
};
struct D3D11_TEXCUBE_ARRAY_SRV {
  UINT MostDetailedMip;
  UINT MipLevels;
  // Counts faces, while NumCubes counts whole cubes. The second cube alone is First2DArrayFace 6
  // with NumCubes 1, covering faces 6 to 11.
  UINT First2DArrayFace;
  UINT NumCubes;
};

struct D3D11_SHADER_RESOURCE_VIEW_DESC {
  DXGI_FORMAT Format;
  D3D11_SRV_DIMENSION ViewDimension;
  // ViewDimension says which member is valid. All members share the same storage, so setting one
  // and naming another makes its numbers be read under a different meaning. Set the two together.
  union {
    D3D11_BUFFER_SRV Buffer;
    D3D11_TEX1D_SRV Texture1D;
    D3D11_TEX1D_ARRAY_SRV Texture1DArray;
    D3D11_TEX2D_SRV Texture2D;
    D3D11_TEX2D_ARRAY_SRV Texture2DArray;
    D3D11_TEX2DMS_SRV Texture2DMS;
    D3D11_TEX2DMS_ARRAY_SRV Texture2DMSArray;
    D3D11_TEX3D_SRV Texture3D;
    D3D11_TEXCUBE_SRV TextureCube;
    D3D11_TEXCUBE_ARRAY_SRV TextureCubeArray;
  };
};

struct D3D11_TEX2D_RTV {
  // Output views address exactly one mip level, so there is no level count as in the shader views.
  // Rendering a whole chain takes one view per level.
  UINT MipSlice;
};
struct D3D11_TEX2D_ARRAY_RTV {
  UINT MipSlice;
  UINT FirstArraySlice;
  UINT ArraySize;
};
struct D3D11_TEX2DMS_RTV {
  UINT UnusedField_NothingToDefine;
};
struct D3D11_TEX3D_RTV {
  UINT MipSlice;
  // W slices are depth slices of the chosen mip, so the valid range shrinks with MipSlice: a depth
  // of 32 leaves 32 >> 2 = 8 slices at mip 2.
  UINT FirstWSlice;
  UINT WSize;
};

struct D3D11_RENDER_TARGET_VIEW_DESC {
  DXGI_FORMAT Format;
  D3D11_RTV_DIMENSION ViewDimension;
  union {
    D3D11_TEX2D_RTV Texture2D;
    D3D11_TEX2D_ARRAY_RTV Texture2DArray;
    D3D11_TEX2DMS_RTV Texture2DMS;
    D3D11_TEX3D_RTV Texture3D;
  };
};

struct D3D11_TEX2D_DSV {
  UINT MipSlice;
};
struct D3D11_TEX2D_ARRAY_DSV {
  UINT MipSlice;
  UINT FirstArraySlice;
  UINT ArraySize;
};
struct D3D11_TEX2DMS_DSV {
  UINT UnusedField_NothingToDefine;
};

struct D3D11_DEPTH_STENCIL_VIEW_DESC {
  DXGI_FORMAT Format;
  D3D11_DSV_DIMENSION ViewDimension;
  // Zero gives an ordinary writable view. This field is absent from the other two view
  // descriptions and comes before the union, so the layouts differ and cannot be copied across as
  // raw bytes.
  UINT Flags;
  union {
    D3D11_TEX2D_DSV Texture2D;
    D3D11_TEX2D_ARRAY_DSV Texture2DArray;
    D3D11_TEX2DMS_DSV Texture2DMS;
  };
};

// Exactly one of the three operations applies to a sample: StencilFailOp if the stencil test
// fails, StencilDepthFailOp if it passes but depth fails, and StencilPassOp if both pass.
struct D3D11_DEPTH_STENCILOP_DESC {
  D3D11_STENCIL_OP StencilFailOp;
  D3D11_STENCIL_OP StencilDepthFailOp;
  D3D11_STENCIL_OP StencilPassOp;
  D3D11_COMPARISON_FUNC StencilFunc;
};

struct D3D11_DEPTH_STENCIL_DESC {
  // With this off, depth is neither tested nor written, whatever DepthWriteMask says. To write
  // depth without rejecting anything, leave it on and use D3D11_COMPARISON_ALWAYS.
  BOOL DepthEnable;
  D3D11_DEPTH_WRITE_MASK DepthWriteMask;
  D3D11_COMPARISON_FUNC DepthFunc;
  BOOL StencilEnable;
  // Applied to both the reference and the stored value before they are compared; the write mask
  // limits which bits an operation may change. With mask 0x0F, a reference of 0x13 equals a stored
  // 0x23, since both reduce to 0x03.
  UINT8 StencilReadMask;
  UINT8 StencilWriteMask;
  D3D11_DEPTH_STENCILOP_DESC FrontFace;
  D3D11_DEPTH_STENCILOP_DESC BackFace;
};

struct D3D11_RENDER_TARGET_BLEND_DESC {
  BOOL BlendEnable;
  D3D11_BLEND SrcBlend;
  D3D11_BLEND DestBlend;
  D3D11_BLEND_OP BlendOp;
  D3D11_BLEND SrcBlendAlpha;
  D3D11_BLEND DestBlendAlpha;
  D3D11_BLEND_OP BlendOpAlpha;
  // Takes effect even when BlendEnable is off. Leaving it at 0 discards all colour output to the
  // target.
  UINT8 RenderTargetWriteMask;
};

struct D3D11_BLEND_DESC {
  BOOL AlphaToCoverageEnable;
  // While this is FALSE, only RenderTarget[0] is used and it applies to every bound target, so
  // entries 1 to 7 are ignored.
  BOOL IndependentBlendEnable;
  D3D11_RENDER_TARGET_BLEND_DESC RenderTarget[8];
};

struct D3D11_RASTERIZER_DESC {
  D3D11_FILL_MODE FillMode;
  D3D11_CULL_MODE CullMode;
  // Decides which triangles count as front-facing. It therefore changes the effect of CullMode and
  // also which of FrontFace and BackFace the stencil test uses.
  BOOL FrontCounterClockwise;
  INT DepthBias;
  FLOAT DepthBiasClamp;
  FLOAT SlopeScaledDepthBias;
  // A zero-filled description turns depth clipping off, which differs from the API default of
  // TRUE, so this has to be set on purpose.
  BOOL DepthClipEnable;
  BOOL ScissorEnable;
  BOOL MultisampleEnable;
  BOOL AntialiasedLineEnable;
};

struct D3D11_SAMPLER_DESC {
  D3D11_FILTER Filter;
  D3D11_TEXTURE_ADDRESS_MODE AddressU;
  D3D11_TEXTURE_ADDRESS_MODE AddressV;
  D3D11_TEXTURE_ADDRESS_MODE AddressW;
  FLOAT MipLODBias;
  UINT MaxAnisotropy;
  D3D11_COMPARISON_FUNC ComparisonFunc;
  FLOAT BorderColor[4];
  // The computed level is clamped between these two. Leaving MaxLOD at 0 holds sampling at the
  // most detailed level of the view however many mips exist; a large value lifts the limit.
  FLOAT MinLOD;
  FLOAT MaxLOD;
};

struct D3D11_INPUT_ELEMENT_DESC {
  // The name and the index below together match a shader input: "TEXCOORD" with index 1 pairs with
  // TEXCOORD1 in the shader signature.
  const char* SemanticName;
  UINT SemanticIndex;
  DXGI_FORMAT Format;
  UINT InputSlot;
  UINT AlignedByteOffset;
  D3D11_INPUT_CLASSIFICATION InputSlotClass;
  // Must be 0 for per-vertex data. For per-instance data it is the number of instances drawn
  // before moving to the next element: with 2, instances 0 and 1 share element 0, and 2 and 3
  // share element 1.
  UINT InstanceDataStepRate;
};

struct D3D11_QUERY_DESC {
  D3D11_QUERY Query;
  UINT MiscFlags;
};

// ---- interfaces ---------------------------------------------------------------

class ID3D11Device;
// These two are only declared, so code can pass pointers to them but cannot call or create them.
// Null is the argument to use where they appear in the shader calls.
class ID3D11ClassLinkage;
class ID3D11ClassInstance;

class ID3D11DeviceChild : public IUnknown {
 public:
  // By COM convention, the pointer handed out carries its own reference, which the caller must
  // release. The same holds for GetResource on views and the Get calls on the device context.
  virtual void GetDevice(ID3D11Device** ppDevice) = 0;
};

class ID3D11Resource : public ID3D11DeviceChild {
 public:
  virtual void GetType(D3D11_RESOURCE_DIMENSION* pResourceDimension) = 0;
};

class ID3D11Buffer : public ID3D11Resource {
 public:
  virtual void GetDesc(D3D11_BUFFER_DESC* pDesc) = 0;
};
class ID3D11Texture1D : public ID3D11Resource {
 public:
  virtual void GetDesc(D3D11_TEXTURE1D_DESC* pDesc) = 0;
};
class ID3D11Texture2D : public ID3D11Resource {
 public:
  virtual void GetDesc(D3D11_TEXTURE2D_DESC* pDesc) = 0;
};
class ID3D11Texture3D : public ID3D11Resource {
 public:
  virtual void GetDesc(D3D11_TEXTURE3D_DESC* pDesc) = 0;
};

class ID3D11View : public ID3D11DeviceChild {
 public:
  virtual void GetResource(ID3D11Resource** ppResource) = 0;
};
class ID3D11ShaderResourceView : public ID3D11View {
 public:
  virtual void GetDesc(D3D11_SHADER_RESOURCE_VIEW_DESC* pDesc) = 0;
};
class ID3D11RenderTargetView : public ID3D11View {
 public:
  virtual void GetDesc(D3D11_RENDER_TARGET_VIEW_DESC* pDesc) = 0;
};
class ID3D11DepthStencilView : public ID3D11View {
 public:
  virtual void GetDesc(D3D11_DEPTH_STENCIL_VIEW_DESC* pDesc) = 0;
};

// State objects cannot be changed once created. A different setting needs another object from the
// device, so callers usually keep and reuse them by description.
class ID3D11DepthStencilState : public ID3D11DeviceChild {
 public:
  virtual void GetDesc(D3D11_DEPTH_STENCIL_DESC* pDesc) = 0;
};
class ID3D11BlendState : public ID3D11DeviceChild {
 public:
  virtual void GetDesc(D3D11_BLEND_DESC* pDesc) = 0;
};
class ID3D11RasterizerState : public ID3D11DeviceChild {
 public:
  virtual void GetDesc(D3D11_RASTERIZER_DESC* pDesc) = 0;
};
class ID3D11SamplerState : public ID3D11DeviceChild {
 public:
  virtual void GetDesc(D3D11_SAMPLER_DESC* pDesc) = 0;
};

// The shader and layout interfaces add no methods: they are handles to create, bind and release.
// Separate types let the compiler reject, for example, a pixel shader passed to VSSetShader.
class ID3D11VertexShader : public ID3D11DeviceChild {};
class ID3D11PixelShader : public ID3D11DeviceChild {};
class ID3D11GeometryShader : public ID3D11DeviceChild {};
class ID3D11InputLayout : public ID3D11DeviceChild {};

class ID3D11Asynchronous : public ID3D11DeviceChild {
 public:
  // Gives the size of the result that GetData writes, so the caller can supply a buffer of the
  // right length without knowing the query type.
  virtual UINT GetDataSize() = 0;
};
class ID3D11Query : public ID3D11Asynchronous {
 public:
  virtual void GetDesc(D3D11_QUERY_DESC* pDesc) = 0;
};

// Holds the pipeline state that draws use: the Set calls leave bindings in place until they are
// replaced or ClearState runs, and Draw or DrawIndexed works with whatever is bound at that
// moment. Prefixes name the stage: IA input assembly, VS, GS and PS the shaders, RS rasterizer, OM
// output merger. The immediate context must not be used from several threads at once without a
// lock.
class ID3D11DeviceContext : public ID3D11DeviceChild {
 public:
  // Changes only slots StartSlot to StartSlot + NumBuffers - 1 and leaves the others as they were;
  // a null entry unbinds its slot. The end of the range must stay within the slot count, so
  // starting at 12 leaves room for 2 of the 14 buffers.
  virtual void VSSetConstantBuffers(UINT StartSlot, UINT NumBuffers, ID3D11Buffer* const* ppConstantBuffers) = 0;
  // A resource cannot be read here while it is bound for output. Before a texture that was just
  // sampled becomes a render target, its slot should be set to null.
  virtual void PSSetShaderResources(UINT StartSlot, UINT NumViews,
                                    ID3D11ShaderResourceView* const* ppShaderResourceViews) = 0;
  virtual void PSSetShader(ID3D11PixelShader* pPixelShader, ID3D11ClassInstance* const* ppClassInstances,
                           UINT NumClassInstances) = 0;
  virtual void PSSetSamplers(UINT StartSlot, UINT NumSamplers, ID3D11SamplerState* const* ppSamplers) = 0;
  virtual void VSSetShader(ID3D11VertexShader* pVertexShader, ID3D11ClassInstance* const* ppClassInstances,
                           UINT NumClassInstances) = 0;
  // BaseVertexLocation is signed and added to each index after it is read: index 5 with a base of
  // 100 fetches vertex 105. This lets several meshes share one vertex buffer without rewriting
  // their indices.
  virtual void DrawIndexed(UINT IndexCount, UINT StartIndexLocation, INT BaseVertexLocation) = 0;
  virtual void Draw(UINT VertexCount, UINT StartVertexLocation) = 0;
  virtual HRESULT Map(ID3D11Resource* pResource, UINT Subresource, D3D11_MAP MapType, UINT MapFlags,
                      D3D11_MAPPED_SUBRESOURCE* pMappedResource) = 0;
  // Every successful Map needs an Unmap with the same resource and subresource before the GPU uses
  // the data. After a failed Map there is nothing to unmap.
  virtual void Unmap(ID3D11Resource* pResource, UINT Subresource) = 0;
  virtual void PSSetConstantBuffers(UINT StartSlot, UINT NumBuffers, ID3D11Buffer* const* ppConstantBuffers) = 0;
  virtual void IASetInputLayout(ID3D11InputLayout* pInputLayout) = 0;
  // The three arrays run in parallel, one entry per slot, with strides and offsets in bytes. The
  // stride comes from here and not from the input layout, so the two must agree on the vertex
  // size.
  virtual void IASetVertexBuffers(UINT StartSlot, UINT NumBuffers, ID3D11Buffer* const* ppVertexBuffers,
                                  const UINT* pStrides, const UINT* pOffsets) = 0;
  // Offset is in bytes, while StartIndexLocation in DrawIndexed counts indices. With R16_UINT,
  // offset 64 and start 10, reading begins at byte 64 + 10 * 2 = 84.
  virtual void IASetIndexBuffer(ID3D11Buffer* pIndexBuffer, DXGI_FORMAT Format, UINT Offset) = 0;
  virtual void GSSetConstantBuffers(UINT StartSlot, UINT NumBuffers, ID3D11Buffer* const* ppConstantBuffers) = 0;
  virtual void GSSetShader(ID3D11GeometryShader* pShader, ID3D11ClassInstance* const* ppClassInstances,
                           UINT NumClassInstances) = 0;
  virtual void IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY Topology) = 0;
  virtual void VSSetShaderResources(UINT StartSlot, UINT NumViews,
                                    ID3D11ShaderResourceView* const* ppShaderResourceViews) = 0;
  virtual void VSSetSamplers(UINT StartSlot, UINT NumSamplers, ID3D11SamplerState* const* ppSamplers) = 0;
  virtual void Begin(ID3D11Asynchronous* pAsync) = 0;
  virtual void End(ID3D11Asynchronous* pAsync) = 0;
  // An unfinished query gives S_FALSE, which SUCCEEDED accepts. Only a comparison with S_OK shows
  // that pData has been filled in.
  virtual HRESULT GetData(ID3D11Asynchronous* pAsync, void* pData, UINT DataSize, UINT GetDataFlags) = 0;
  virtual void GSSetShaderResources(UINT StartSlot, UINT NumViews,
                                    ID3D11ShaderResourceView* const* ppShaderResourceViews) = 0;
  virtual void GSSetSamplers(UINT StartSlot, UINT NumSamplers, ID3D11SamplerState* const* ppSamplers) = 0;
  // Replaces the whole output set: targets beyond NumViews are unbound, and a null depth view
  // unbinds the old one. Changing one target means passing all the others again.
  virtual void OMSetRenderTargets(UINT NumViews, ID3D11RenderTargetView* const* ppRenderTargetViews,
                                  ID3D11DepthStencilView* pDepthStencilView) = 0;
  // A null BlendFactor stands for 1 in all four channels. SampleMask is normally 0xFFFFFFFF; a
  // mask of 0 lets no sample be written.
  virtual void OMSetBlendState(ID3D11BlendState* pBlendState, const FLOAT BlendFactor[4], UINT SampleMask) = 0;
  virtual void OMSetDepthStencilState(ID3D11DepthStencilState* pDepthStencilState, UINT StencilRef) = 0;
  virtual void RSSetState(ID3D11RasterizerState* pRasterizerState) = 0;
  // Sets all viewports at once, so those beyond NumViewports are dropped rather than kept. Scissor
  // rectangles work the same way but apply only while ScissorEnable is set in the rasterizer
  // state.
  virtual void RSSetViewports(UINT NumViewports, const D3D11_VIEWPORT* pViewports) = 0;
  virtual void RSSetScissorRects(UINT NumRects, const D3D11_RECT* pRects) = 0;
  // A null source box copies the whole subresource. The destination has only a corner, as the size
  // comes from the box and copies are not scaled. Box edges and positions for BC formats need to
  // align to 4x4 blocks.
  virtual void CopySubresourceRegion(ID3D11Resource* pDstResource, UINT DstSubresource, UINT DstX, UINT DstY, UINT DstZ,
                                     ID3D11Resource* pSrcResource, UINT SrcSubresource, const D3D11_BOX* pSrcBox) = 0;
  virtual void CopyResource(ID3D11Resource* pDstResource, ID3D11Resource* pSrcResource) = 0;
  virtual void UpdateSubresource(ID3D11Resource* pDstResource, UINT DstSubresource, const D3D11_BOX* pDstBox,
                                 const void* pSrcData, UINT SrcRowPitch, UINT SrcDepthPitch) = 0;
  // Clears the whole view: neither the viewport nor the scissor rectangle limits it. Clearing just
  // a region has to be done by drawing.
  virtual void ClearRenderTargetView(ID3D11RenderTargetView* pRenderTargetView, const FLOAT ColorRGBA[4]) = 0;
  virtual void ClearDepthStencilView(ID3D11DepthStencilView* pDepthStencilView, UINT ClearFlags, FLOAT Depth,
                                     UINT8 Stencil) = 0;
  // Averages a multisampled source into a single-sample destination. Format names the typed
  // interpretation to use, which is needed when either resource is typeless.
  virtual void ResolveSubresource(ID3D11Resource* pDstResource, UINT DstSubresource, ID3D11Resource* pSrcResource,
                                  UINT SrcSubresource, DXGI_FORMAT Format) = 0;
  // Returned pointers are referenced, so code that saves and restores state must release each
  // non-null one after setting it back; otherwise the objects stay alive.
  virtual void VSGetConstantBuffers(UINT StartSlot, UINT NumBuffers, ID3D11Buffer** ppConstantBuffers) = 0;
  virtual void PSGetShaderResources(UINT StartSlot, UINT NumViews,
                                    ID3D11ShaderResourceView** ppShaderResourceViews) = 0;
  virtual void PSGetShader(ID3D11PixelShader** ppPixelShader, ID3D11ClassInstance** ppClassInstances,
                           UINT* pNumClassInstances) = 0;
  virtual void PSGetSamplers(UINT StartSlot, UINT NumSamplers, ID3D11SamplerState** ppSamplers) = 0;
  virtual void VSGetShader(ID3D11VertexShader** ppVertexShader, ID3D11ClassInstance** ppClassInstances,
                           UINT* pNumClassInstances) = 0;
  virtual void PSGetConstantBuffers(UINT StartSlot, UINT NumBuffers, ID3D11Buffer** ppConstantBuffers) = 0;
  virtual void IAGetInputLayout(ID3D11InputLayout** ppInputLayout) = 0;
  virtual void IAGetVertexBuffers(UINT StartSlot, UINT NumBuffers, ID3D11Buffer** ppVertexBuffers, UINT* pStrides,
                                  UINT* pOffsets) = 0;
  virtual void IAGetIndexBuffer(ID3D11Buffer** pIndexBuffer, DXGI_FORMAT* Format, UINT* Offset) = 0;
  virtual void GSGetShader(ID3D11GeometryShader** ppGeometryShader, ID3D11ClassInstance** ppClassInstances,
                           UINT* pNumClassInstances) = 0;
  virtual void IAGetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY* pTopology) = 0;
  virtual void VSGetShaderResources(UINT StartSlot, UINT NumViews,
                                    ID3D11ShaderResourceView** ppShaderResourceViews) = 0;
  virtual void OMGetRenderTargets(UINT NumViews, ID3D11RenderTargetView** ppRenderTargetViews,
                                  ID3D11DepthStencilView** ppDepthStencilView) = 0;
  virtual void OMGetBlendState(ID3D11BlendState** ppBlendState, FLOAT BlendFactor[4], UINT* pSampleMask) = 0;
  virtual void OMGetDepthStencilState(ID3D11DepthStencilState** ppDepthStencilState, UINT* pStencilRef) = 0;
  virtual void RSGetState(ID3D11RasterizerState** ppRasterizerState) = 0;
  // The count goes both ways: on entry it is the capacity of the array, on return the number
  // bound. Passing null for the array just asks for the number.
  virtual void RSGetViewports(UINT* pNumViewports, D3D11_VIEWPORT* pViewports) = 0;
  virtual void RSGetScissorRects(UINT* pNumRects, D3D11_RECT* pRects) = 0;
  // Resets every binding to its default, which also drops the references the context holds. That
  // matters before ResizeBuffers, which needs the back buffer to be released.
  virtual void ClearState() = 0;
  virtual void Flush() = 0;
};

class ID3D11Device : public IUnknown {
 public:
  // Initial data may be null except for IMMUTABLE usage; the contents are then undefined until
  // written. The source memory only has to live until the call returns.
  virtual HRESULT CreateBuffer(const D3D11_BUFFER_DESC* pDesc, const D3D11_SUBRESOURCE_DATA* pInitialData,
                               ID3D11Buffer** ppBuffer) = 0;
  virtual HRESULT CreateTexture1D(const D3D11_TEXTURE1D_DESC* pDesc, const D3D11_SUBRESOURCE_DATA* pInitialData,
                                  ID3D11Texture1D** ppTexture1D) = 0;
  virtual HRESULT CreateTexture2D(const D3D11_TEXTURE2D_DESC* pDesc, const D3D11_SUBRESOURCE_DATA* pInitialData,
                                  ID3D11Texture2D** ppTexture2D) = 0;
  virtual HRESULT CreateTexture3D(const D3D11_TEXTURE3D_DESC* pDesc, const D3D11_SUBRESOURCE_DATA* pInitialData,
                                  ID3D11Texture3D** ppTexture3D) = 0;
  // A null description makes a view of the whole resource in its own format. This cannot work for
  // a typeless resource, which needs a description with a typed format.
  virtual HRESULT CreateShaderResourceView(ID3D11Resource* pResource, const D3D11_SHADER_RESOURCE_VIEW_DESC* pDesc,
                                           ID3D11ShaderResourceView** ppSRView) = 0;
  virtual HRESULT CreateRenderTargetView(ID3D11Resource* pResource, const D3D11_RENDER_TARGET_VIEW_DESC* pDesc,
                                         ID3D11RenderTargetView** ppRTView) = 0;
  virtual HRESULT CreateDepthStencilView(ID3D11Resource* pResource, const D3D11_DEPTH_STENCIL_VIEW_DESC* pDesc,
                                         ID3D11DepthStencilView** ppDepthStencilView) = 0;
  // The vertex shader bytecode is needed because the elements are matched against its input
  // signature. A layout can be reused with another vertex shader only if the inputs are
  // compatible.
  virtual HRESULT CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC* pInputElementDescs, UINT NumElements,
                                    const void* pShaderBytecodeWithInputSignature, SIZE_T BytecodeLength,
                                    ID3D11InputLayout** ppInputLayout) = 0;
  virtual HRESULT CreateVertexShader(const void* pShaderBytecode, SIZE_T BytecodeLength,
                                     ID3D11ClassLinkage* pClassLinkage, ID3D11VertexShader** ppVertexShader) = 0;
  virtual HRESULT CreateGeometryShader(const void* pShaderBytecode, SIZE_T BytecodeLength,
                                       ID3D11ClassLinkage* pClassLinkage, ID3D11GeometryShader** ppGeometryShader) = 0;
  virtual HRESULT CreatePixelShader(const void* pShaderBytecode, SIZE_T BytecodeLength,
                                    ID3D11ClassLinkage* pClassLinkage, ID3D11PixelShader** ppPixelShader) = 0;
  virtual HRESULT CreateBlendState(const D3D11_BLEND_DESC* pBlendStateDesc, ID3D11BlendState** ppBlendState) = 0;
  virtual HRESULT CreateDepthStencilState(const D3D11_DEPTH_STENCIL_DESC* pDepthStencilDesc,
                                          ID3D11DepthStencilState** ppDepthStencilState) = 0;
  virtual HRESULT CreateRasterizerState(const D3D11_RASTERIZER_DESC* pRasterizerDesc,
                                        ID3D11RasterizerState** ppRasterizerState) = 0;
  virtual HRESULT CreateSamplerState(const D3D11_SAMPLER_DESC* pSamplerDesc, ID3D11SamplerState** ppSamplerState) = 0;
  virtual HRESULT CreateQuery(const D3D11_QUERY_DESC* pQueryDesc, ID3D11Query** ppQuery) = 0;
  // Success does not by itself mean support: a quality count of 0 marks the combination as
  // unavailable. A count of n allows SampleDesc.Quality values from 0 to n - 1.
  virtual HRESULT CheckMultisampleQualityLevels(DXGI_FORMAT Format, UINT SampleCount, UINT* pNumQualityLevels) = 0;
  virtual D3D_FEATURE_LEVEL GetFeatureLevel() = 0;
  virtual UINT GetCreationFlags() = 0;
  virtual void GetImmediateContext(ID3D11DeviceContext** ppImmediateContext) = 0;
};

// Obtained with QueryInterface. Enter and Leave must be paired on every path, including early
// returns, or other threads stay blocked. SetMultithreadProtected returns the previous setting, so
// it can be restored.
class ID3D11Multithread : public IUnknown {
 public:
  virtual void Enter() = 0;
  virtual void Leave() = 0;
  virtual BOOL SetMultithreadProtected(BOOL bMTProtect) = 0;
  virtual BOOL GetMultithreadProtected() = 0;
};

class IDXGIObject : public IUnknown {
 public:
  virtual HRESULT GetParent(REFIID riid, void** ppParent) = 0;
};

class IDXGIOutput : public IDXGIObject {
 public:
  // Meant to be called twice: first with a null pDesc to get the count, then with an array of that
  // size. If the list grew in between, DXGI_ERROR_MORE_DATA says to repeat both steps.
  virtual HRESULT GetDisplayModeList(DXGI_FORMAT EnumFormat, UINT Flags, UINT* pNumModes, DXGI_MODE_DESC* pDesc) = 0;
};

class IDXGIAdapter : public IDXGIObject {
 public:
  // Outputs are numbered from 0 without a count call. The loop ends at DXGI_ERROR_NOT_FOUND, which
  // here marks the end of the list and is not a fault.
  virtual HRESULT EnumOutputs(UINT Output, IDXGIOutput** ppOutput) = 0;
};

// The bridge from a device to its factory: query the device for this interface, call GetAdapter,
// then GetParent on the adapter with IID_IDXGIFactory1. A swap chain has to come from the factory
// that the device belongs to.
class IDXGIDevice : public IDXGIObject {
 public:
  virtual HRESULT GetAdapter(IDXGIAdapter** pAdapter) = 0;
};

class IDXGISwapChain : public IDXGIObject {
 public:
  // SyncInterval 0 presents at once, and n from 1 to 4 waits for the nth vertical blank: at 60 Hz,
  // an interval of 2 gives 30 frames a second.
  virtual HRESULT Present(UINT SyncInterval, UINT Flags) = 0;
  virtual HRESULT GetBuffer(UINT Buffer, REFIID riid, void** ppSurface) = 0;
  virtual HRESULT SetFullscreenState(BOOL Fullscreen, IDXGIOutput* pTarget) = 0;
  virtual HRESULT GetFullscreenState(BOOL* pFullscreen, IDXGIOutput** ppTarget) = 0;
  virtual HRESULT GetDesc(DXGI_SWAP_CHAIN_DESC* pDesc) = 0;
  // All outside references to the back buffers, including views on them, must be released first or
  // the call fails. Zero for the count, width or height means keep the count or take the window's
  // size. Views have to be created again afterwards.
  virtual HRESULT ResizeBuffers(UINT BufferCount, UINT Width, UINT Height, DXGI_FORMAT NewFormat,
                                UINT SwapChainFlags) = 0;
  virtual HRESULT ResizeTarget(const DXGI_MODE_DESC* pNewTargetParameters) = 0;
};

class IDXGIFactory1 : public IDXGIObject {
 public:
  virtual HRESULT EnumAdapters(UINT Adapter, IDXGIAdapter** ppAdapter) = 0;
  virtual HRESULT MakeWindowAssociation(HWND WindowHandle, UINT Flags) = 0;
  // pDevice is the Direct3D device, passed as IUnknown. The description is not const, because
  // sizes given as 0 are filled in from the output window.
  virtual HRESULT CreateSwapChain(IUnknown* pDevice, DXGI_SWAP_CHAIN_DESC* pDesc, IDXGISwapChain** ppSwapChain) = 0;
};

// Interface identifiers for QueryInterface, GetParent and GetBuffer.
inline constexpr GUID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
// Being inline makes each identifier one object shared by all source files that include this
// header, with no separate definition needed. An identifier must match the interface type of the
// pointer that receives the result, as the void** parameters give the compiler nothing to check.
inline constexpr GUID IID_ID3D11Device = {0xdb6f6ddb, 0xac77, 0x4e88, {0x82, 0x53, 0x81, 0x9d, 0xf9, 0xbb, 0xf1, 0x40}};
inline constexpr GUID IID_ID3D11Texture2D = {
    0x6f15aaf2, 0xd208, 0x4e89, {0x9a, 0xb4, 0x48, 0x95, 0x35, 0xd3, 0x4f, 0x9c}};
inline constexpr GUID IID_ID3D11Multithread = {
    0x9b7e4e00, 0x342c, 0x4106, {0xa1, 0x9f, 0x4f, 0x27, 0x04, 0xf6, 0x89, 0xf0}};
inline constexpr GUID IID_IDXGIDevice = {0x54ec77fa, 0x1377, 0x44e6, {0x8c, 0x32, 0x88, 0xfd, 0x5f, 0x44, 0xc8, 0x4c}};
inline constexpr GUID IID_IDXGIAdapter = {0x2411e7e1, 0x12ac, 0x4ccf, {0xbd, 0x14, 0x97, 0x98, 0xe8, 0x53, 0x4d, 0xc0}};
inline constexpr GUID IID_IDXGIFactory1 = {
    0x770aae78, 0xf26f, 0x4dba, {0xa8, 0x29, 0x25, 0x3c, 0x83, 0xd1, 0xb3, 0x87}};

// Creates the device and its immediate context (the stand-in's adapter).
HRESULT D3D11CreateDevice(IDXGIAdapter* pAdapter, D3D_DRIVER_TYPE DriverType, void* Software, UINT Flags,
                          const D3D_FEATURE_LEVEL* pFeatureLevels, UINT FeatureLevels, UINT SDKVersion,
                          ID3D11Device** ppDevice, D3D_FEATURE_LEVEL* pFeatureLevel,
                          ID3D11DeviceContext** ppImmediateContext);
