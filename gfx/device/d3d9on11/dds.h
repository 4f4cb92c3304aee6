// DDS images (DirectDraw Surface, with the optional DX10 extension header)
// turned into Direct3D 11 resources and shader-resource views.
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/result.h"
#include "platform/d3d11/d3d11.h"

constexpr uint32_t DDS_MAGIC = 0x20534444;  // "DDS "
constexpr uint32_t DDS_HEADER_SIZE = 124;
constexpr uint32_t DDS_PIXELFORMAT_SIZE = 32;
constexpr uint32_t DDSD_HEIGHT = 0x2;
constexpr uint32_t DDSD_DEPTH = 0x800000;
constexpr uint32_t DDPF_ALPHA = 0x2;
constexpr uint32_t DDPF_FOURCC = 0x4;
constexpr uint32_t DDPF_RGB = 0x40;
constexpr uint32_t DDPF_LUMINANCE = 0x20000;
constexpr uint32_t DDSCAPS2_CUBEMAP = 0x200;
constexpr uint32_t DDSCAPS2_CUBEMAP_ALLFACES = 0xFE00;
constexpr uint32_t DDS_RESOURCE_MISC_TEXTURECUBE = 0x4;

struct DDS_PIXELFORMAT {
  uint32_t size;
  uint32_t flags;
  uint32_t fourCC;
  uint32_t RGBBitCount;
  uint32_t RBitMask;
  uint32_t GBitMask;
  uint32_t BBitMask;
  uint32_t ABitMask;
};

struct DDS_HEADER {
  uint32_t size;
  uint32_t flags;
  uint32_t height;
  uint32_t width;
  uint32_t pitchOrLinearSize;
  uint32_t depth;
  uint32_t mipMapCount;
  uint32_t reserved1[11];
  DDS_PIXELFORMAT ddspf;
  uint32_t caps;
  uint32_t caps2;
  uint32_t caps3;
  uint32_t caps4;
  uint32_t reserved2;
};
static_assert(sizeof(DDS_HEADER) == 124, "the DDS header is 124 bytes");

struct DDS_HEADER_DXT10 {
  uint32_t dxgiFormat;
  uint32_t resourceDimension;
  uint32_t miscFlag;
  uint32_t arraySize;
  uint32_t miscFlags2;
};

// Whether a DDS file image's headers can be read: the magic, the 124-byte
// header and pixel format with their size fields, and the DX10 extension
// when the pixel format names it. The error says what and where.
base::Status CheckDDSFileHeader(const void* image, size_t size);
// What a result of the calls below means, for the log.
const char* DDSResultText(HRESULT hr);

// Reads the magic, header and (when the four-character code says "DX10")
// the extension of a DDS file image. E_FAIL when the image is shorter than
// its headers or they are not a DDS header; *dataOffset is where the pixel
// data start.
HRESULT ReadDDSFileHeader(const void* image, size_t size, DDS_HEADER* header, DDS_HEADER_DXT10* ext, bool* hasExt,
                          size_t* dataOffset);

DXGI_FORMAT GetDDSFormat(const DDS_PIXELFORMAT& pf);
size_t DDSBitsPerPixel(DXGI_FORMAT format);
// Bytes of one row (of blocks for block formats), rows, and bytes of a level.
void GetDDSSurfaceInfo(size_t width, size_t height, DXGI_FORMAT format, size_t* numBytes, size_t* rowBytes,
                       size_t* numRows);
DXGI_FORMAT MakeSRGBFormat(DXGI_FORMAT format);

// Creates the resource and view of a DDS image from its header (and
// extension, null when the file has none) and pixel data. Errors are
// HRESULTs: ERROR_INVALID_DATA, ERROR_NOT_SUPPORTED and ERROR_HANDLE_EOF as
// HRESULTs, E_POINTER, E_OUTOFMEMORY, E_FAIL, or the device's own.
HRESULT CreateTextureFromDDSData(ID3D11Device* device, ID3D11DeviceContext* context, const DDS_HEADER* header,
                                 const DDS_HEADER_DXT10* ext, const uint8_t* bits, size_t bitSize, size_t maxSize,
                                 D3D11_USAGE usage, UINT bindFlags, UINT cpuAccessFlags, UINT miscFlags, bool forceSRGB,
                                 ID3D11Resource** texture, ID3D11ShaderResourceView** textureView);
