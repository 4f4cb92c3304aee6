// The DDS loader: format, dimension, array size and level count from the
// headers, Direct3D 11's limits, the initial data of every level and slice
// (never read past the data given), the resource and its view, and one
// retry with smaller top levels when the full texture cannot be created.
#include "gfx/device/d3d9on11/dds.h"

#include <cstring>
#include <new>
#include <vector>

#include "base/bytes.h"

namespace {

// Turns the bytes of a DDS file into a Direct3D 11 texture and shader-resource view. A caller
// first has the headers parsed, which yields the pixel data's offset and says whether the DX10
// extension is present, and then passes the header, extension and pixel data on for creation.
// Creation settles shape and format, checks them against Direct3D 11's limits, lays out one
// initial-data entry per kept level and slice, and only then calls the device. Sizes come from the
// format and dimensions; the header's own pitch field is not consulted. The functions share no
// state, and results travel through HRESULTs and output pointers.
constexpr HRESULT kInvalidData = HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
constexpr HRESULT kNotSupported = HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED);
constexpr HRESULT kEndOfFile = HRESULT_FROM_WIN32(ERROR_HANDLE_EOF);

using base::FourCC;

// The match is exact on all four masks, so a file whose masks differ in a single bit, or that sets
// an alpha mask where 0 is expected, counts as another format.
bool Masks(const DDS_PIXELFORMAT& pf, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  return pf.RBitMask == r && pf.GBitMask == g && pf.BBitMask == b && pf.ABitMask == a;
}

DXGI_FORMAT F(uint32_t v) { return static_cast<DXGI_FORMAT>(v); }

bool InRange(uint32_t v, uint32_t lo, uint32_t hi) { return v >= lo && v <= hi; }

// Walks the pixel data in file order: slice by slice, and within a slice from the largest level
// down. The caller must supply mipCount * arraySize entries in initData. Levels above maxSize are
// stepped over but still measured, because later offsets depend on them. twidth, theight and
// tdepth receive the size of the first kept level, which becomes the texture's top level.
HRESULT FillDDSInitData(size_t width, size_t height, size_t depth, size_t mipCount, size_t arraySize,
                        DXGI_FORMAT format, size_t maxSize, size_t bitSize, const uint8_t* bits, size_t* twidth,
                        size_t* theight, size_t* tdepth, size_t* skipMip, D3D11_SUBRESOURCE_DATA* initData) {
  *skipMip = 0;
  *twidth = *theight = *tdepth = 0;
  size_t offset = 0;
  size_t index = 0;
  for (size_t j = 0; j < arraySize; ++j) {
    size_t w = width, h = height, d = depth;
    for (size_t i = 0; i < mipCount; ++i) {
      size_t numBytes = 0, rowBytes = 0;
      GetDDSSurfaceInfo(w, h, format, &numBytes, &rowBytes, nullptr);
      // Every level's bytes (times its depth) must lie inside the data.
      if (d && numBytes > (bitSize - offset) / d) return kEndOfFile;
      // A maxSize of 0 means no limit, and an image with a single level is kept whatever its size,
      // since nothing smaller could replace it. With 4096x4096, 13 levels and maxSize 2048, level
      // 0 is passed over, twidth becomes 2048 and skipMip 1, leaving 12 levels to create.
      if (mipCount <= 1 || !maxSize || (w <= maxSize && h <= maxSize && d <= maxSize)) {
        if (!*twidth) {
          *twidth = w;
          *theight = h;
          *tdepth = d;
        }
        // The entry points into the caller's data and copies nothing, so bits must stay valid
        // until the texture has been created.
        initData[index].pSysMem = bits + offset;
        initData[index].SysMemPitch = static_cast<UINT>(rowBytes);
        initData[index].SysMemSlicePitch = static_cast<UINT>(numBytes);
        // Kept entries are packed without gaps, slice after slice with the levels inside, which is
        // the order in which Direct3D 11 numbers subresources.
        ++index;
      } else if (!j) {
        // Counted in the first slice only. All slices have the same level sizes, and the caller
        // subtracts this from a per-slice level count.
        ++*skipMip;
      }
      // The check above has shown that numBytes * d fits in what remains, so offset never passes
      // bitSize and the subtraction in that check cannot wrap. Dividing there by d, instead of
      // multiplying, avoids an overflow in the test itself.
      offset += numBytes * d;
      // Each side halves and stops at 1, so a 8x2 image goes 8x2, 4x1, 2x1, 1x1.
      w = w > 1 ? w >> 1 : 1;
      h = h > 1 ? h >> 1 : 1;
      d = d > 1 ? d >> 1 : 1;
    }
  }
  // No entry is written when even the smallest level exceeds maxSize, for example levels of 4096
  // and 2048 against a limit of 512.
  return index > 0 ? S_OK : E_FAIL;
}

// Makes the texture for resDim and then a view over all its levels and slices. The sizes and
// mipCount must describe the kept levels, matching initData. Either output may be null, and
// neither is written if texture creation fails.
HRESULT CreateDDSResources(ID3D11Device* device, uint32_t resDim, size_t width, size_t height, size_t depth,
                           size_t mipCount, size_t arraySize, DXGI_FORMAT format, D3D11_USAGE usage, UINT bindFlags,
                           UINT cpuAccessFlags, UINT miscFlags, bool forceSRGB, bool isCube,
                           const D3D11_SUBRESOURCE_DATA* initData, ID3D11Resource** texture,
                           ID3D11ShaderResourceView** textureView) {
  // Converted before both descriptions are filled, so that the resource and its view carry the
  // same format.
  if (forceSRGB) format = MakeSRGBFormat(format);
  const UINT levels = static_cast<UINT>(mipCount);
  // In a view description ~0u means all levels from the first one down, which goes with a level
  // count of 0 in the texture description.
  const UINT viewLevels = levels ? levels : ~0u;
  ID3D11Resource* resource = nullptr;
  D3D11_SHADER_RESOURCE_VIEW_DESC vd{};
  vd.Format = format;
  HRESULT hr = E_FAIL;
  switch (resDim) {
    case D3D11_RESOURCE_DIMENSION_TEXTURE1D: {
      // The cube flag is valid only on 2D textures, so a caller's flag is cleared here and in the
      // 3D case.
      D3D11_TEXTURE1D_DESC d{static_cast<UINT>(width),
                             levels,
                             static_cast<UINT>(arraySize),
                             format,
                             usage,
                             bindFlags,
                             cpuAccessFlags,
                             miscFlags & ~UINT(D3D11_RESOURCE_MISC_TEXTURECUBE)};
      ID3D11Texture1D* t = nullptr;
      hr = device->CreateTexture1D(&d, initData, &t);
      resource = t;
      if (arraySize > 1) {
        vd.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE1DARRAY;
        vd.Texture1DArray = {0, viewLevels, 0, static_cast<UINT>(arraySize)};
      } else {
        vd.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE1D;
        vd.Texture1D = {0, viewLevels};
      }
      break;
    }
    case D3D11_RESOURCE_DIMENSION_TEXTURE2D: {
      // The image decides whether this is a cube: isCube sets or clears the flag regardless of
      // what the caller's miscFlags say.
      UINT misc =
          isCube ? (miscFlags | D3D11_RESOURCE_MISC_TEXTURECUBE) : (miscFlags & ~UINT(D3D11_RESOURCE_MISC_TEXTURECUBE));
      D3D11_TEXTURE2D_DESC d{static_cast<UINT>(width),
                             static_cast<UINT>(height),
                             levels,
                             static_cast<UINT>(arraySize),
                             format,
                             {1, 0},
                             usage,
                             bindFlags,
                             cpuAccessFlags,
                             misc};
      ID3D11Texture2D* t = nullptr;
      hr = device->CreateTexture2D(&d, initData, &t);
      resource = t;
      // arraySize counts faces here, while a cube array view counts whole cubes: 12 faces give 2
      // cubes. Exactly 6 faces make a plain cube view.
      if (isCube && arraySize > 6) {
        vd.ViewDimension = D3D11_SRV_DIMENSION_TEXTURECUBEARRAY;
        vd.TextureCubeArray = {0, viewLevels, 0, static_cast<UINT>(arraySize / 6)};
      } else if (isCube) {
        vd.ViewDimension = D3D11_SRV_DIMENSION_TEXTURECUBE;
        vd.TextureCube = {0, viewLevels};
      } else if (arraySize > 1) {
        vd.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2DARRAY;
        vd.Texture2DArray = {0, viewLevels, 0, static_cast<UINT>(arraySize)};
      } else {
        vd.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
        vd.Texture2D = {0, viewLevels};
      }
      break;
    }
    case D3D11_RESOURCE_DIMENSION_TEXTURE3D: {
      D3D11_TEXTURE3D_DESC d{static_cast<UINT>(width),
                             static_cast<UINT>(height),
                             static_cast<UINT>(depth),
                             levels,
                             format,
                             usage,
                             bindFlags,
                             cpuAccessFlags,
                             miscFlags & ~UINT(D3D11_RESOURCE_MISC_TEXTURECUBE)};
      ID3D11Texture3D* t = nullptr;
      hr = device->CreateTexture3D(&d, initData, &t);
      resource = t;
      vd.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE3D;
      vd.Texture3D = {0, viewLevels};
      break;
    }
    default: return E_FAIL;
  }
  // The view description may already be filled at this point, but it is not used after a failure,
  // and there is no resource to release.
  if (FAILED(hr)) return hr;
  if (textureView) {
    hr = device->CreateShaderResourceView(resource, &vd, textureView);
    if (FAILED(hr)) {
      // Without a view the call fails as a whole, so the texture's only reference is dropped here
      // and *texture stays unwritten.
      resource->Release();
      return hr;
    }
  }
  if (texture) {
    *texture = resource;
  } else {
    // The view holds its own reference to the resource, so it keeps the texture alive after this
    // release.
    resource->Release();
  }
  return S_OK;
}

}  // namespace

// Walks the headers in file order without storing them. After each mismatch r.ok() tells two cases
// apart: the value was read and is wrong, or the data ended first, in which case the reader's own
// error is passed on. A null image is treated as empty.
base::Status CheckDDSFileHeader(const void* image, size_t size) {
  base::ByteReader r(image, image ? size : 0);
  if (r.U32("DDS magic") != DDS_MAGIC)
    return r.ok() ? base::Error::At("not a DDS image", 0) : base::Error::From(r.error());
  if (r.U32("DDS header") != DDS_HEADER_SIZE)
    return r.ok() ? base::Error::At("DDS header size is not 124", 4) : base::Error::From(r.error());
  // Magic and size field take 8 bytes, and 68 more lead to offset 76, where the pixel format
  // begins.
  r.Skip(68, "DDS header");
  if (r.U32("DDS pixel format") != DDS_PIXELFORMAT_SIZE)
    return r.ok() ? base::Error::At("DDS pixel format size is not 32", 76) : base::Error::From(r.error());
  const uint32_t flags = r.U32("DDS pixel format");
  const uint32_t fourCC = r.U32("DDS pixel format");
  // Reading has reached byte 88, so this skips the 40 bytes up to the header's end at 128. Like
  // the extension's skip below, it is there to make a shortened file fail the r.ok() test.
  r.Skip(4 + DDS_HEADER_SIZE - 88, "DDS header");
  if ((flags & DDPF_FOURCC) && fourCC == FourCC('D', 'X', '1', '0')) r.Skip(sizeof(DDS_HEADER_DXT10), "DX10 header");
  if (!r.ok()) return base::Error::From(r.error());
  return {};
}

// The text depends on the code alone, so E_FAIL or E_OUTOFMEMORY coming from the device reads the
// same as one raised by this loader.
const char* DDSResultText(HRESULT hr) {
  switch (hr) {
    case S_OK: return "made";
    case kInvalidData: return "DDS header fields contradict each other";
    case kNotSupported: return "DDS format, dimension or size not supported";
    case kEndOfFile: return "DDS pixel data cut short";
    case E_OUTOFMEMORY: return "no memory for the DDS image";
    case E_FAIL: return "not a usable DDS image";
    default: return "the device refused the DDS texture";
  }
}

HRESULT ReadDDSFileHeader(const void* image, size_t size, DDS_HEADER* header, DDS_HEADER_DXT10* ext, bool* hasExt,
                          size_t* dataOffset) {
  // This check is what allows the loads below to go without bounds tests: it has established 128
  // readable bytes, or 148 with the extension. On failure no output is written.
  if (!CheckDDSFileHeader(image, size)) return E_FAIL;
  const uint8_t* p = static_cast<const uint8_t*>(image);
  uint32_t words[DDS_HEADER_SIZE / 4];
  // The header consists solely of 32-bit fields, so it can be loaded as 31 words and copied over
  // the structure in one go.
  for (size_t i = 0; i < DDS_HEADER_SIZE / 4; ++i) words[i] = base::LoadU32LE(p + 4 + 4 * i);
  static_assert(sizeof words == sizeof(DDS_HEADER), "header words");
  std::memcpy(header, words, sizeof words);
  *hasExt = (header->ddspf.flags & DDPF_FOURCC) && header->ddspf.fourCC == FourCC('D', 'X', '1', '0');
  *dataOffset = 4 + DDS_HEADER_SIZE;
  // ext is filled only in this case. Otherwise it keeps its old contents, and the caller should go
  // by *hasExt and pass a null extension on.
  if (*hasExt) {
    const uint8_t* e = p + 4 + DDS_HEADER_SIZE;
    ext->dxgiFormat = base::LoadU32LE(e);
    ext->resourceDimension = base::LoadU32LE(e + 4);
    ext->miscFlag = base::LoadU32LE(e + 8);
    ext->arraySize = base::LoadU32LE(e + 12);
    ext->miscFlags2 = base::LoadU32LE(e + 16);
    *dataOffset += sizeof(DDS_HEADER_DXT10);
  }
  return S_OK;
}

// Maps a header without the DX10 extension to a format. The flags are tried in the order RGB,
// luminance, alpha, four-character code, and the first one set decides: an RGB format with
// unlisted masks is unknown even if a later flag is set too.
DXGI_FORMAT GetDDSFormat(const DDS_PIXELFORMAT& pf) {
  if (pf.flags & DDPF_RGB) {
    switch (pf.RGBBitCount) {
      case 32:
        // This layout has red in the lowest byte. The next two have blue there, and differ from
        // each other only in whether the top byte is alpha or unused.
        if (Masks(pf, 0xFF, 0xFF00, 0xFF0000, 0xFF000000)) return F(28);
        if (Masks(pf, 0xFF0000, 0xFF00, 0xFF, 0xFF000000)) return F(87);
        if (Masks(pf, 0xFF0000, 0xFF00, 0xFF, 0)) return F(88);
        if (Masks(pf, 0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000)) return F(24);
        if (Masks(pf, 0xFFFF, 0xFFFF0000, 0, 0)) return F(35);
        if (Masks(pf, 0xFFFFFFFF, 0, 0, 0)) return F(41);
        break;
      case 16:
        if (Masks(pf, 0x7C00, 0x3E0, 0x1F, 0x8000)) return F(86);
        if (Masks(pf, 0xF800, 0x7E0, 0x1F, 0)) return F(85);
        if (Masks(pf, 0xF00, 0xF0, 0xF, 0xF000)) return F(115);
        break;
    }
    return DXGI_FORMAT_UNKNOWN;
  }
  if (pf.flags & DDPF_LUMINANCE) {
    if (pf.RGBBitCount == 8 && Masks(pf, 0xFF, 0, 0, 0)) return F(61);
    if (pf.RGBBitCount == 16 && Masks(pf, 0xFFFF, 0, 0, 0)) return F(56);
    if (pf.RGBBitCount == 16 && Masks(pf, 0xFF, 0, 0, 0xFF00)) return F(49);
    return DXGI_FORMAT_UNKNOWN;
  }
  if (pf.flags & DDPF_ALPHA) return pf.RGBBitCount == 8 ? F(65) : DXGI_FORMAT_UNKNOWN;
  if (pf.flags & DDPF_FOURCC) {
    switch (pf.fourCC) {
      case FourCC('D', 'X', 'T', '1'): return F(71);
      // DXT2 and DXT3 store blocks alike and differ only in whether colour is premultiplied by
      // alpha, as do DXT4 and DXT5. The returned format does not keep that difference.
      case FourCC('D', 'X', 'T', '2'):
      case FourCC('D', 'X', 'T', '3'): return F(74);
      case FourCC('D', 'X', 'T', '4'):
      case FourCC('D', 'X', 'T', '5'): return F(77);
      case FourCC('A', 'T', 'I', '1'):
      case FourCC('B', 'C', '4', 'U'): return F(80);
      case FourCC('B', 'C', '4', 'S'): return F(81);
      case FourCC('A', 'T', 'I', '2'):
      case FourCC('B', 'C', '5', 'U'): return F(83);
      case FourCC('B', 'C', '5', 'S'): return F(84);
      case FourCC('R', 'G', 'B', 'G'): return F(68);
      case FourCC('G', 'R', 'G', 'B'): return F(69);
      case FourCC('Y', 'U', 'Y', '2'): return F(107);
      // From here on the field holds a plain number instead of four characters, and is compared as
      // such.
      case 36: return F(11);
      case 110: return F(13);
      case 111: return F(54);
      case 112: return F(34);
      case 113: return F(10);
      case 114: return F(41);
      case 115: return F(16);
      case 116: return F(2);
      default: break;
    }
  }
  return DXGI_FORMAT_UNKNOWN;
}

// Returns 0 for a value outside 1 to 115, which the loader uses to refuse a format. Block formats
// give their average: 8 bytes for 16 pixels is 4 bits.
size_t DDSBitsPerPixel(DXGI_FORMAT format) {
  uint32_t f = format;
  if (f == 0 || f > 115) return 0;
  if (InRange(f, 1, 4)) return 128;
  if (InRange(f, 5, 8)) return 96;
  if (InRange(f, 9, 22) || f == 102 || f == 108 || f == 109) return 64;
  if (InRange(f, 48, 59) || f == 85 || f == 86 || f == 114 || f == 115) return 16;
  if (InRange(f, 60, 65) || InRange(f, 73, 78) || InRange(f, 82, 84) || InRange(f, 94, 99) || InRange(f, 111, 113))
    return 8;
  if (f == 66) return 1;
  if (InRange(f, 70, 72) || InRange(f, 79, 81)) return 4;
  if (f == 103 || f == 106 || f == 110) return 12;
  if (f == 104 || f == 105) return 24;
  // Whatever no test above has named ends here, so a format of another size needs its own test
  // before this line.
  return 32;
}

// Measures one level at one depth slice; callers multiply by depth themselves. Rows are taken as
// tightly packed. Any output pointer may be null.
void GetDDSSurfaceInfo(size_t width, size_t height, DXGI_FORMAT format, size_t* numBytes, size_t* rowBytes,
                       size_t* numRows) {
  const uint32_t f = format;
  size_t row = 0, rows = 0, bytes = 0;
  size_t blockBytes = 0;
  if (InRange(f, 70, 72) || InRange(f, 79, 81)) blockBytes = 8;
  if (InRange(f, 73, 78) || InRange(f, 82, 84) || InRange(f, 94, 99)) blockBytes = 16;
  if (blockBytes) {
    // Sides round up to whole 4x4 blocks, with at least one block each way. At 8 bytes a block,
    // 10x6 pixels make 3x2 blocks, so a row is 24 bytes and the level 48; a 1x1 level still takes
    // 8.
    size_t bw = width ? (width + 3) / 4 : 0, bh = height ? (height + 3) / 4 : 0;
    row = (bw > 1 ? bw : 1) * blockBytes;
    rows = bh > 1 ? bh : 1;
    bytes = row * rows;
  } else if (f == 68 || f == 69 || f == 107) {
    // Two neighbouring pixels share 4 bytes, so an odd width rounds up to a full pair: 5 pixels
    // take 12 bytes.
    row = ((width + 1) >> 1) * 4;
    rows = height;
    bytes = row * height;
  } else if (f == 108 || f == 109) {
    row = ((width + 1) >> 1) * 8;
    rows = height;
    bytes = row * height;
  } else if (f == 103 || f == 106 || f == 104 || f == 105) {
    row = ((width + 1) >> 1) * ((f == 103 || f == 106) ? 2 : 4);
    rows = height;
    // A full-height plane is followed by a second one of half its size, rounded up. With 2 bytes
    // per pair, 6x4 pixels give a row of 6 bytes and 24 + 12 = 36 in all.
    bytes = row * height + (row * height + 1) / 2;
  } else if (f == 110) {
    row = ((width + 3) >> 2) * 4;
    rows = height;
    bytes = row * height * 2;
  } else {
    // Bits round up to whole bytes, which matters at 1 bit per pixel: 10 pixels take 2 bytes.
    row = (width * DDSBitsPerPixel(format) + 7) / 8;
    rows = height;
    bytes = row * height;
  }
  if (numBytes) *numBytes = bytes;
  if (rowBytes) *rowBytes = row;
  if (numRows) *numRows = rows;
}

// A format without an entry, including one that is already a result of this table, comes back
// unchanged, so applying it twice does no harm.
DXGI_FORMAT MakeSRGBFormat(DXGI_FORMAT format) {
  switch (static_cast<uint32_t>(format)) {
    case 28: return F(29);
    case 71: return F(72);
    case 74: return F(75);
    case 77: return F(78);
    case 87: return F(91);
    case 88: return F(93);
    case 98: return F(99);
    default: return format;
  }
}

// Works in a fixed order: shape and format from the headers, limits, initial data, then the
// device. A maxSize of 0 asks for the full image and also permits the retry; any other value is a
// firm limit on every side of the top level, unless the image has just one level.
HRESULT CreateTextureFromDDSData(ID3D11Device* device, ID3D11DeviceContext* context, const DDS_HEADER* header,
                                 const DDS_HEADER_DXT10* ext, const uint8_t* bits, size_t bitSize, size_t maxSize,
                                 D3D11_USAGE usage, UINT bindFlags, UINT cpuAccessFlags, UINT miscFlags, bool forceSRGB,
                                 ID3D11Resource** texture, ID3D11ShaderResourceView** textureView) {
  (void)context;  // building missing levels on the GPU is not done: the game passes no context
  if (!device || !header) return E_INVALIDARG;
  // Sizes are kept in 64 bits so that no product of header fields can wrap.
  uint64_t width = header->width, height = header->height, depth = header->depth;
  uint32_t resDim = D3D11_RESOURCE_DIMENSION_UNKNOWN;
  uint64_t arraySize = 1;
  DXGI_FORMAT format = DXGI_FORMAT_UNKNOWN;
  bool isCube = false;
  // A level count of 0 in the header is read as one level.
  uint64_t mipCount = header->mipMapCount ? header->mipMapCount : 1;

  if (ext) {
    arraySize = ext->arraySize;
    if (arraySize == 0) return kInvalidData;
    format = static_cast<DXGI_FORMAT>(ext->dxgiFormat);
    // Formats 111 to 114 have a known pixel size but are refused all the same, so the size test
    // alone would not do.
    if (InRange(ext->dxgiFormat, 111, 114) || DDSBitsPerPixel(format) == 0) return kNotSupported;
    switch (ext->resourceDimension) {
      case D3D11_RESOURCE_DIMENSION_TEXTURE1D:
        // The height contradicts a 1D texture only if the header flags it as present; otherwise it
        // is ignored and replaced by 1.
        if ((header->flags & DDSD_HEIGHT) && height != 1) return kInvalidData;
        height = depth = 1;
        break;
      case D3D11_RESOURCE_DIMENSION_TEXTURE2D:
        if (ext->miscFlag & DDS_RESOURCE_MISC_TEXTURECUBE) {
          // The extension counts cubes, the rest of the code counts faces. The limit is tested
          // afterwards on faces, so 341 cubes (2046) pass and 342 (2052) do not.
          arraySize *= 6;
          isCube = true;
        }
        // The depth field need not be meaningful in a 2D image, yet it multiplies every level's
        // byte count, so it must be 1.
        depth = 1;
        break;
      case D3D11_RESOURCE_DIMENSION_TEXTURE3D:
        if (!(header->flags & DDSD_DEPTH)) return kInvalidData;
        if (arraySize > 1) return kNotSupported;
        break;
      default: return kNotSupported;
    }
    resDim = ext->resourceDimension;
  } else {
    format = GetDDSFormat(header->ddspf);
    if (format == DXGI_FORMAT_UNKNOWN) return kNotSupported;
    // The depth flag is tested first, so a header that also claims to be a cube is loaded as a
    // volume.
    if (header->flags & DDSD_DEPTH) {
      resDim = D3D11_RESOURCE_DIMENSION_TEXTURE3D;
    } else {
      if (header->caps2 & DDSCAPS2_CUBEMAP) {
        // The mask contains the cube bit and the six face bits, so a cube with a face left out is
        // refused.
        if ((header->caps2 & DDSCAPS2_CUBEMAP_ALLFACES) != DDSCAPS2_CUBEMAP_ALLFACES) return kNotSupported;
        arraySize = 6;
        isCube = true;
      }
      depth = 1;
      resDim = D3D11_RESOURCE_DIMENSION_TEXTURE2D;
    }
  }

  // This and the array limits below must precede the allocation, which they bound to 15 * 2048
  // entries however large the header's counts are. They also make the later narrowing of sizes to
  // size_t and UINT lossless.
  if (mipCount > D3D11_REQ_MIP_LEVELS) return kNotSupported;
  switch (resDim) {
    case D3D11_RESOURCE_DIMENSION_TEXTURE1D:
      if (arraySize > D3D11_REQ_TEXTURE1D_ARRAY_AXIS_DIMENSION || width > D3D11_REQ_TEXTURE1D_U_DIMENSION)
        return kNotSupported;
      break;
    case D3D11_RESOURCE_DIMENSION_TEXTURE2D:
      if (arraySize > D3D11_REQ_TEXTURE2D_ARRAY_AXIS_DIMENSION || width > D3D11_REQ_TEXTURE2D_U_OR_V_DIMENSION ||
          height > D3D11_REQ_TEXTURE2D_U_OR_V_DIMENSION)
        return kNotSupported;
      break;
    // Only 3D textures get here, since every other dimension has been refused or handled above.
    default:
      if (arraySize > 1 || width > D3D11_REQ_TEXTURE3D_U_V_OR_W_DIMENSION ||
          height > D3D11_REQ_TEXTURE3D_U_V_OR_W_DIMENSION || depth > D3D11_REQ_TEXTURE3D_U_V_OR_W_DIMENSION)
        return kNotSupported;
      break;
  }

  std::vector<D3D11_SUBRESOURCE_DATA> initData;
  try {
    // Sized for all levels. When some are skipped, the entries at the end are simply not used.
    initData.resize(static_cast<size_t>(mipCount * arraySize));
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  if (!bits) return E_POINTER;

  size_t skipMip = 0, twidth = 0, theight = 0, tdepth = 0;
  HRESULT hr = FillDDSInitData(width, height, depth, mipCount, arraySize, format, maxSize, bitSize, bits, &twidth,
                               &theight, &tdepth, &skipMip, initData.data());
  if (SUCCEEDED(hr)) {
    hr = CreateDDSResources(device, resDim, twidth, theight, tdepth, mipCount - skipMip, arraySize, format, usage,
                            bindFlags, cpuAccessFlags, miscFlags, forceSRGB, isCube, initData.data(), texture,
                            textureView);
    // Any failure of the first attempt leads here, but only if the caller set no limit and there
    // are smaller levels to fall back on. A 16384-wide 2D image with 15 levels on feature level 10
    // is tried again from 8192 with 14 levels.
    if (FAILED(hr) && !maxSize && mipCount > 1) {
      // Retry with the top levels that exceed the feature level's size dropped.
      switch (device->GetFeatureLevel()) {
        case D3D_FEATURE_LEVEL_9_1:
        case D3D_FEATURE_LEVEL_9_2:
          maxSize = isCube ? 512 : (resDim == D3D11_RESOURCE_DIMENSION_TEXTURE3D ? 256 : 2048);
          break;
        case D3D_FEATURE_LEVEL_9_3: maxSize = resDim == D3D11_RESOURCE_DIMENSION_TEXTURE3D ? 256 : 4096; break;
        default: maxSize = resDim == D3D11_RESOURCE_DIMENSION_TEXTURE3D ? 2048 : 8192; break;
      }
      // The fill resets its outputs and rewrites the entries from the start, so nothing of the
      // first attempt remains. If no level exceeds the new limit, the same creation is repeated
      // and its result returned.
      hr = FillDDSInitData(width, height, depth, mipCount, arraySize, format, maxSize, bitSize, bits, &twidth, &theight,
                           &tdepth, &skipMip, initData.data());
      if (SUCCEEDED(hr))
        hr = CreateDDSResources(device, resDim, twidth, theight, tdepth, mipCount - skipMip, arraySize, format, usage,
                                bindFlags, cpuAccessFlags, miscFlags, forceSRGB, isCube, initData.data(), texture,
                                textureView);
    }
  }
  return hr;
}
