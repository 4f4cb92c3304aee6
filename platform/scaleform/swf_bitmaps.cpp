// JPEG, PNG, zlib alpha and lossless bitmaps into BGRA. libjpeg and libpng
// report errors by jumping out of the decode; those jumps stay inside the
// small C-style functions here, which hold no objects with destructors.
#include "platform/scaleform/swf_bitmaps.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

namespace Scaleform::Swf {
namespace {

// All 8 signature bytes are compared, and the length test comes first so that memcmp cannot read
// past a shorter buffer.
bool IsPng(const uint8_t* d, size_t n) { return n >= 8 && std::memcmp(d, "\x89PNG\r\n\x1a\n", 8) == 0; }

// An old encoder's "FF D9 FF D8" before the image, and an empty table
// stream "FF D8 FF D9" before it (ffmpeg's movies), are skipped.
void SkipBadMarkers(const uint8_t** d, size_t* n) {
  // The first pair is dropped whatever follows it; the second only when another FF D8 comes next,
  // so a bare 4-byte FF D8 FF D9 stays as it is. With FF D8 FF D9 FF D8 the pointer moves 4 bytes
  // and lands on the second FF D8, the start that DecodeImage tests for.
  if (*n >= 4 && (*d)[0] == 0xFF && (*d)[1] == 0xD9 && (*d)[2] == 0xFF && (*d)[3] == 0xD8) {
    *d += 4;
    *n -= 4;
  } else if (*n >= 6 && (*d)[0] == 0xFF && (*d)[1] == 0xD8 && (*d)[2] == 0xFF && (*d)[3] == 0xD9 && (*d)[4] == 0xFF &&
             (*d)[5] == 0xD8) {
    *d += 4;
    *n -= 4;
  }
}

// Each decode path asks this before it sizes a buffer. With sides of 1 to 4096, width * height * 4
// is at most 67,108,864 bytes, so the later products cannot overflow. `error` is written only on
// refusal.
bool SizeOk(uint32_t w, uint32_t h, std::string* error) {
  if (w == 0 || h == 0) {
    *error = "bitmap of size 0";
    return false;
  }
  if (w > kMaxBitmapSide || h > kMaxBitmapSide) {
    *error = "bitmap larger than 4096 x 4096 (" + std::to_string(w) + " x " + std::to_string(h) + ")";
    return false;
  }
  return true;
}

// Kit heap for zlib and libpng.
voidpf ZAlloc(voidpf, uInt items, uInt size) {
  // Tested by division before multiplying: a wrapped product would give zlib a block smaller than
  // it asked for, while Z_NULL is its ordinary out-of-memory answer.
  if (size != 0 && items > size_t(-1) / size) return Z_NULL;
  return Memory::Alloc(size_t(items) * size);
}
void ZFree(voidpf, voidpf p) { Memory::Free(p); }

// ---- JPEG ----

struct JpegError {
  // Must stay the first member: libjpeg hands back only a pointer to the manager, and JpegExit
  // casts that to the whole JpegError.
  jpeg_error_mgr mgr;
  jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that error_exit does not return. The text is formatted while the decoder still
// exists, then control lands at the setjmp in DecodeJpegInto, which destroys the decoder.
void JpegExit(j_common_ptr c) {
  JpegError* e = reinterpret_cast<JpegError*>(c->err);
  (*c->err->format_message)(c, e->message);
  longjmp(e->jump, 1);
}
// Warnings and trace messages are dropped, so damage that libjpeg can carry on from neither stops
// the decode nor prints anything.
void JpegQuiet(j_common_ptr, int) {}

// Fills `out` (resized first by `size` from the header); returns null or
// the reason.
const char* DecodeJpegInto(const uint8_t* data, size_t size, const uint8_t* tables, size_t tablesSize,
                           KitVector<uint8_t>* out, uint32_t* width, uint32_t* height, char* reason) {
  jpeg_decompress_struct cinfo;
  JpegError err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JpegExit;
  err.mgr.emit_message = JpegQuiet;
  err.message[0] = 0;
  // Volatile because it changes between setjmp and longjmp; an ordinary local would have an
  // indeterminate value after the jump.
  const char* volatile failure = nullptr;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    // `reason` must have room for JMSG_LENGTH_MAX + 16 bytes, since no size is passed in;
    // DecodeImage gives it JMSG_LENGTH_MAX + 32.
    std::snprintf(reason, JMSG_LENGTH_MAX + 16, "JPEG: %s", failure != nullptr ? failure : err.message);
    return reason;
  }
  jpeg_create_decompress(&cinfo);
  // The shared tables are read through the same decoder first. FALSE lets a stream without an
  // image pass, and the tables it defines stay in `cinfo` for the image that is read next.
  if (tables != nullptr && tablesSize > 0) {
    jpeg_mem_src(&cinfo, tables, static_cast<unsigned long>(tablesSize));
    jpeg_read_header(&cinfo, FALSE);
  }
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
    failure = "no image in the data";
    longjmp(err.jump, 1);
  }
  {
    // Gone before the decoder may jump back to the setjmp above.
    std::string sizeError;
    if (!SizeOk(cinfo.image_width, cinfo.image_height, &sizeError)) {
      jpeg_destroy_decompress(&cinfo);
      std::snprintf(reason, JMSG_LENGTH_MAX + 16, "%s", sizeError.c_str());
      return reason;
    }
  }
  // This libjpeg-turbo colour space writes four bytes per pixel with alpha 255, so no conversion
  // pass is needed. It has to be set after the header is read, which picks a default, and before
  // decompression starts.
  cinfo.out_color_space = JCS_EXT_BGRA;
  *width = cinfo.image_width;
  *height = cinfo.image_height;
  // The exception is caught right here because a C++ exception and the decoder's own cleanup do
  // not meet anywhere else: the decoder is destroyed by hand on each way out.
  try {
    out->resize(size_t(*width) * *height * 4);
  } catch (const std::bad_alloc&) {
    jpeg_destroy_decompress(&cinfo);
    std::snprintf(reason, JMSG_LENGTH_MAX + 16, "out of kit memory for a bitmap");
    return reason;
  }
  jpeg_start_decompress(&cinfo);
  while (cinfo.output_scanline < cinfo.output_height) {
    // One row at a time straight into the output. No scaling is requested, so output rows are as
    // wide as `*width` and the stride is width * 4.
    JSAMPROW row = out->data() + size_t(cinfo.output_scanline) * *width * 4;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return nullptr;
}

// ---- PNG ----

struct PngSource {
  const uint8_t* data;
  size_t size;
  size_t pos;
  char message[128];
  jmp_buf jump;
};

void PngRead(png_structp png, png_bytep out, png_size_t n) {
  PngSource* s = static_cast<PngSource*>(png_get_io_ptr(png));
  // `pos` never passes `size`, so the subtraction cannot wrap. png_error does not return, which
  // keeps the copy below inside the data.
  if (n > s->size - s->pos) png_error(png, "data ends inside the image");
  std::memcpy(out, s->data + s->pos, n);
  s->pos += n;
}
// One PngSource is both the error pointer and the read pointer, so the message and the jump target
// are found from either callback. The text is copied first, as `msg` belongs to libpng.
void PngFail(png_structp png, png_const_charp msg) {
  PngSource* s = static_cast<PngSource*>(png_get_error_ptr(png));
  std::snprintf(s->message, sizeof s->message, "PNG: %s", msg);
  longjmp(s->jump, 1);
}
void PngWarn(png_structp, png_const_charp) {}
png_voidp PngAlloc(png_structp, png_alloc_size_t n) { return Memory::Alloc(n); }
void PngFree(png_structp, png_voidp p) { Memory::Free(p); }

const char* DecodePngInto(const uint8_t* data, size_t size, KitVector<uint8_t>* out, uint32_t* width, uint32_t* height,
                          char* reason, size_t reasonSize) {
  PngSource src{data, size, 0, {0}, {}};
  png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &src, PngFail, PngWarn, nullptr, PngAlloc, PngFree);
  if (png == nullptr) return "PNG: the decoder could not be made";
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return "PNG: the decoder could not be made";
  }
  const char* volatile failure = nullptr;
  if (setjmp(src.jump)) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::snprintf(reason, reasonSize, "%s", failure != nullptr ? failure : src.message);
    return reason;
  }
  png_set_read_fn(png, &src, PngRead);
  png_read_info(png, info);
  const uint32_t w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  {
    // Gone before the decoder may jump back to the setjmp above.
    std::string sizeError;
    if (!SizeOk(w, h, &sizeError)) {
      png_destroy_read_struct(&png, &info, nullptr);
      std::snprintf(reason, reasonSize, "%s", sizeError.c_str());
      return reason;
    }
  }
  const int type = png_get_color_type(png, info);
  // From here the transforms bring each colour type to 8-bit B, G, R, A: 16-bit samples are cut to
  // 8, palette and grey become RGB, and a transparency chunk becomes alpha.
  if (png_get_bit_depth(png, info) == 16) png_set_strip_16(png);
  if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  if (type == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  // The filler is added only to pixels that have no alpha by then, giving them 255; pixels with
  // alpha keep their own.
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_bgr(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  // After the info update rowbytes describes the transformed row. The row pointers below are
  // spaced w * 4 apart, so any other length must stop here or rows would overrun each other.
  if (png_get_rowbytes(png, info) != size_t(w) * 4) {
    failure = "PNG: unexpected row layout";
    longjmp(src.jump, 1);
  }
  // No jump leaves a handler: the failure is noted and the jump made after.
  bool sized = true;
  try {
    out->resize(size_t(w) * h * 4);
  } catch (const std::bad_alloc&) {
    sized = false;
  }
  if (!sized) {
    failure = "out of kit memory for a bitmap";
    longjmp(src.jump, 1);
  }
  // Row pointers on the kit heap (an interlaced image needs them all).
  png_bytep* rows = static_cast<png_bytep*>(Memory::Alloc(sizeof(png_bytep) * h));
  if (rows == nullptr) {
    failure = "out of kit memory for a bitmap";
    longjmp(src.jump, 1);
  }
  for (uint32_t y = 0; y < h; ++y) rows[y] = out->data() + size_t(y) * w * 4;
  // The pointer is kept in a volatile local so that it can still be read after a jump.
  png_bytep* volatile heldRows = rows;
  // Setting the same jump buffer again replaces the earlier target: from now on a failure must
  // free the row pointers as well, which the first handler knows nothing about.
  if (setjmp(src.jump)) {
    Memory::Free(heldRows);
    png_destroy_read_struct(&png, &info, nullptr);
    std::snprintf(reason, reasonSize, "%s", src.message);
    return reason;
  }
  png_read_image(png, rows);
  // Reads on to the end chunk, so a file cut off after its pixels still counts as failed.
  png_read_end(png, nullptr);
  Memory::Free(rows);
  png_destroy_read_struct(&png, &info, nullptr);
  *width = w;
  *height = h;
  return nullptr;
}

void MarkOpacity(Bitmap* b) {
  b->opaque = true;
  // Starts at 3, the alpha byte of the first BGRA pixel, and stops at the first one that is not
  // 255.
  for (size_t i = 3; i < b->bgra.size(); i += 4)
    if (b->bgra[i] != 0xFF) {
      b->opaque = false;
      return;
    }
}

}  // namespace

// Works in rounds because zlib counts in 32-bit uInt: each round offers at most 1 GB of input and
// output and then adds what was used. The result depends only on having filled `want` bytes, so a
// `want` of 0 succeeds without reading a block.
bool InflateExactly(const uint8_t* data, size_t size, uint8_t* out, size_t want) {
  z_stream zs{};
  zs.zalloc = ZAlloc;
  zs.zfree = ZFree;
  if (inflateInit(&zs) != Z_OK) return false;
  size_t inPos = 0, outPos = 0;
  int r = Z_OK;
  while (outPos < want && r == Z_OK) {
    const size_t inChunk = std::min<size_t>(size - inPos, 1u << 30);
    const size_t outChunk = std::min<size_t>(want - outPos, 1u << 30);
    zs.next_in = const_cast<Bytef*>(data + inPos);
    zs.avail_in = static_cast<uInt>(inChunk);
    zs.next_out = out + outPos;
    zs.avail_out = static_cast<uInt>(outChunk);
    r = inflate(&zs, Z_NO_FLUSH);
    inPos += inChunk - zs.avail_in;
    outPos += outChunk - zs.avail_out;
    // Z_BUF_ERROR only means no progress was possible. With all input used up the stream is short,
    // so the loop must end or it would spin; otherwise it goes on with the next chunk.
    if (r == Z_BUF_ERROR && zs.avail_in == 0 && inPos == size) break;
    if (r == Z_BUF_ERROR) r = Z_OK;
  }
  inflateEnd(&zs);
  return outPos == want;
}

DecodeResult DecodeImage(const uint8_t* data, size_t size, const uint8_t* tables, size_t tablesSize) {
  DecodeResult r;
  // Done before the format test, which looks at the very first bytes.
  SkipBadMarkers(&data, &size);
  if (tables != nullptr) SkipBadMarkers(&tables, &tablesSize);
  char reason[JMSG_LENGTH_MAX + 32];
  const char* failed = nullptr;
  if (IsPng(data, size)) {
    failed = DecodePngInto(data, size, &r.bitmap.bgra, &r.bitmap.width, &r.bitmap.height, reason, sizeof reason);
  } else if (size >= 2 && data[0] == 0xFF && data[1] == 0xD8) {
    failed = DecodeJpegInto(data, size, tables, tablesSize, &r.bitmap.bgra, &r.bitmap.width, &r.bitmap.height, reason);
  } else {
    failed = "image data neither JPEG nor PNG";
  }
  if (failed != nullptr) {
    // `failed` may point into the local `reason`, so it is copied into the result before
    // returning. The bitmap is then reset, since a failed decode can leave a size and half-filled
    // pixels.
    r.error = failed;
    r.bitmap = Bitmap();
    return r;
  }
  MarkOpacity(&r.bitmap);
  return r;
}

// Expects `bgra` to hold width * height * 4 bytes already. The plane is inflated into its own
// buffer first, so a bad plane leaves the bitmap's alpha unchanged.
bool ApplyAlphaPlane(Bitmap* bitmap, const uint8_t* data, size_t size, std::string* error) {
  const size_t n = size_t(bitmap->width) * bitmap->height;
  uint8_t* alpha = static_cast<uint8_t*>(Memory::Alloc(n));
  if (alpha == nullptr) {
    *error = "out of kit memory for an alpha plane";
    return false;
  }
  const bool ok = InflateExactly(data, size, alpha, n);
  if (ok) {
    for (size_t i = 0; i < n; ++i) bitmap->bgra[i * 4 + 3] = alpha[i];
    MarkOpacity(bitmap);
  } else {
    *error = "alpha plane shorter than the bitmap or damaged";
  }
  Memory::Free(alpha);
  return ok;
}

DecodeResult DecodeLossless(uint8_t format, uint32_t width, uint32_t height, uint32_t tableSize, const uint8_t* data,
                            size_t size, bool withAlpha) {
  DecodeResult r;
  if (!SizeOk(width, height, &r.error)) return r;
  // Format 4 has no alpha variant, so it is refused when `withAlpha` is set.
  if (format != 3 && format != 5 && !(format == 4 && !withAlpha)) {
    r.error = "lossless bitmap of unknown format " + std::to_string(format);
    return r;
  }
  const size_t entry = withAlpha ? 4 : 3;
  size_t table = 0, pitch = 0;
  if (format == 3) {
    table = size_t(tableSize) * entry;
    // Rows of formats 3 and 4 are padded to 4 bytes: width 5 gives a pitch of 8 in format 3, and
    // width 3 gives 6, padded to 8, in format 4. Format 5 rows are multiples of 4 already.
    pitch = (size_t(width) + 3) & ~size_t(3);
  } else if (format == 4) {
    pitch = (size_t(width) * 2 + 3) & ~size_t(3);
  } else {
    pitch = size_t(width) * 4;
  }
  // The colour table and the rows form one zlib stream, table first, so they are inflated together
  // and the rows start at offset `table`.
  const size_t want = table + pitch * height;
  KitVector<uint8_t> raw;
  try {
    raw.resize(want);
    r.bitmap.bgra.resize(size_t(width) * height * 4);
  } catch (const std::bad_alloc&) {
    r.error = "out of kit memory for a bitmap";
    return r;
  }
  if (!InflateExactly(data, size, raw.data(), want)) {
    r.error = "lossless bitmap data shorter than its size or damaged";
    return r;
  }
  r.bitmap.width = width;
  r.bitmap.height = height;
  uint8_t* out = r.bitmap.bgra.data();
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* row = raw.data() + table + pitch * y;
    for (uint32_t x = 0; x < width; ++x) {
      uint8_t* o = out + (size_t(y) * width + x) * 4;
      uint8_t red, green, blue, a = 0xFF;
      if (format == 3) {
        const uint32_t i = row[x];
        // An index past the table would read pixel data as a colour; it becomes transparent black,
        // or opaque black without alpha.
        if (i >= tableSize) {
          red = green = blue = 0;
          a = withAlpha ? 0 : 0xFF;
        } else {
          const uint8_t* c = raw.data() + size_t(i) * entry;
          red = c[0], green = c[1], blue = c[2];
          if (withAlpha) a = c[3];
        }
      } else if (format == 4) {
        // The 15-bit pixel is stored high byte first, five bits per channel. Scaling by 255 / 31
        // takes 31 to 255 and 16 to 131.
        const uint16_t v = uint16_t((row[x * 2] << 8) | row[x * 2 + 1]);
        red = uint8_t(((v >> 10) & 31) * 255 / 31);
        green = uint8_t(((v >> 5) & 31) * 255 / 31);
        blue = uint8_t((v & 31) * 255 / 31);
      } else {
        const uint8_t* c = row + size_t(x) * 4;
        if (withAlpha) a = c[0];
        red = c[1], green = c[2], blue = c[3];
      }
      // The second version's colours are premultiplied: kept straight here.
      if (withAlpha && a != 0xFF) {
        if (a == 0) {
          red = green = blue = 0;
        } else {
          // Divides the alpha out with rounding: red 64 at alpha 128 gives (16320 + 64) / 128 =
          // 128. The cap at 255 catches a colour larger than its alpha, which would not fit in a
          // byte.
          red = uint8_t(std::min(255u, (red * 255u + a / 2) / a));
          green = uint8_t(std::min(255u, (green * 255u + a / 2) / a));
          blue = uint8_t(std::min(255u, (blue * 255u + a / 2) / a));
        }
      }
      o[0] = blue, o[1] = green, o[2] = red, o[3] = a;
    }
  }
  MarkOpacity(&r.bitmap);
  return r;
}

}  // namespace Scaleform::Swf
