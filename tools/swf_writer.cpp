// Movie files, cue tables and the voice bank.
#include "tools/swf_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <utility>

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include "base/bytes.h"

namespace tools {
namespace {

// Shifts make the bytes little-endian whatever the host's byte order is.
void PutU16(Bytes& b, uint16_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
void PutU32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
void Append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }

// `compressBound` gives the worst-case size for the buffer; `compress2` then sets `n` to the real
// length and the rest is cut off.
Bytes Compress(const Bytes& in) {
  uLongf n = compressBound(uLong(in.size()));
  Bytes out(n);
  compress2(out.data(), &n, in.data(), uLong(in.size()), 9);
  out.resize(n);
  return out;
}

// The four values share one bit width, that of the widest, which is stored first in 5 bits. A 640
// by 480 movie has limits of 12800 and 9600 twips, so the width is 15 and the rectangle takes 65
// bits, padded to 9 bytes.
Bytes Rect(int32_t xMin, int32_t xMax, int32_t yMin, int32_t yMax) {
  unsigned n = 1;
  for (int32_t v : {xMin, xMax, yMin, yMax}) n = std::max(n, SwfSignedBits(v));
  SwfBitWriter w;
  w.U(n, 5);
  for (int32_t v : {xMin, xMax, yMin, yMax}) w.S(v, n);
  return w.Take();
}

// Scale and rotation are 16.16 fixed point (1.5 is 98304) and are left out behind a 0 flag when
// they change nothing. Each pair shares a width stored in 5 bits, so at most 31: factors must lie
// from -16384 to just under 16384.
void MatrixBits(SwfBitWriter& w, const SwfMatrixDesc& m) {
  auto fixed = [](float f) { return int32_t(std::lround(double(f) * 65536.0)); };
  const bool scale = m.scaleX != 1 || m.scaleY != 1;
  w.U(scale, 1);
  if (scale) {
    const unsigned n = std::max(SwfSignedBits(fixed(m.scaleX)), SwfSignedBits(fixed(m.scaleY)));
    w.U(n, 5);
    w.S(fixed(m.scaleX), n);
    w.S(fixed(m.scaleY), n);
  }
  const bool rotate = m.rotate0 != 0 || m.rotate1 != 0;
  w.U(rotate, 1);
  if (rotate) {
    const unsigned n = std::max(SwfSignedBits(fixed(m.rotate0)), SwfSignedBits(fixed(m.rotate1)));
    w.U(n, 5);
    w.S(fixed(m.rotate0), n);
    w.S(fixed(m.rotate1), n);
  }
  // The offset has no flag of its own; a width of 0 stands for no offset.
  const unsigned n = (m.tx == 0 && m.ty == 0) ? 0 : std::max(SwfSignedBits(m.tx), SwfSignedBits(m.ty));
  w.U(n, 5);
  w.S(m.tx, n);
  w.S(m.ty, n);
}

Bytes Matrix(const SwfMatrixDesc& m) {
  SwfBitWriter w;
  MatrixBits(w, m);
  return w.Take();
}

// Both flags are set even when a set of terms has no effect, and the multiply terms come first
// although their flag is second. The width has only 4 bits, so values must lie within -16384 to
// 16383. A multiplier of 256, which is 1.0, needs 10 bits.
Bytes ColorWithAlpha(const SwfColorDesc& c) {
  unsigned n = 1;
  for (int i = 0; i < 4; ++i) n = std::max({n, SwfSignedBits(c.mul[i]), SwfSignedBits(c.add[i])});
  SwfBitWriter w;
  w.U(1, 1);  // add terms
  w.U(1, 1);  // multiply terms
  w.U(n, 4);
  for (int i = 0; i < 4; ++i) w.S(c.mul[i], n);
  for (int i = 0; i < 4; ++i) w.S(c.add[i], n);
  return w.Take();
}

// ---- libjpeg ----

struct JpegOut {
  // Starting from null makes `jpeg_mem_dest` allocate the buffer itself. The encoder's destruction
  // does not release it, so the user of this struct must call `free`.
  unsigned char* data = nullptr;
  unsigned long size = 0;
};

// The colour space has to be set before `jpeg_set_defaults`, which chooses its settings from it.
// The 4-byte BGRA input lets rows go in unconverted; the alpha byte is not encoded.
void Setup(jpeg_compress_struct* c, const SwfImage& image, int quality) {
  c->image_width = image.width;
  c->image_height = image.height;
  c->input_components = 4;
  c->in_color_space = JCS_EXT_BGRA;
  jpeg_set_defaults(c);
  jpeg_set_quality(c, quality, TRUE);
}

// `jpeg_write_scanlines` advances `next_scanline`, which ends the loop. The cast is there because
// the library takes non-const rows.
void WriteRows(jpeg_compress_struct* c, const SwfImage& image) {
  while (c->next_scanline < c->image_height) {
    JSAMPROW row = const_cast<uint8_t*>(image.bgra.data()) + size_t(c->next_scanline) * image.width * 4;
    jpeg_write_scanlines(c, &row, 1);
  }
}

// Tables-only and abbreviated image streams of one encoder.
void EncodeJpegSplit(const SwfImage& image, int quality, Bytes* tables, Bytes* abbreviated) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  Setup(&c, image, quality);
  JpegOut t, a;
  jpeg_mem_dest(&c, &t.data, &t.size);
  // Writing the tables also marks them as sent, so the `FALSE` at the start of compression leaves
  // them out of the image stream. The second `jpeg_mem_dest` must come between the two to send the
  // image to its own buffer.
  jpeg_write_tables(&c);
  jpeg_mem_dest(&c, &a.data, &a.size);
  jpeg_start_compress(&c, FALSE);
  WriteRows(&c, image);
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  tables->assign(t.data, t.data + t.size);
  abbreviated->assign(a.data, a.data + a.size);
  free(t.data);
  free(a.data);
}

// The io pointer is the `Bytes` that `EncodePng` registers with this function.
void PngWrite(png_structp png, png_bytep data, png_size_t n) {
  Bytes* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}
// Has to exist although it does nothing: given a null flush function, libpng would use its default
// one, which treats the io pointer as a `FILE*`.
void PngFlush(png_structp) {}

}  // namespace

// Bits go out highest first and gather in `acc_` across calls until a byte is full, so fields may
// straddle bytes. Bits of `value` above `bits` are ignored, and a width of 0 writes nothing.
void SwfBitWriter::U(uint32_t value, unsigned bits) {
  for (unsigned i = bits; i-- > 0;) {
    acc_ = (acc_ << 1) | ((value >> i) & 1u);
    if (++n_ == 8) {
      out_.push_back(uint8_t(acc_));
      acc_ = 0;
      n_ = 0;
    }
  }
}

// The last partial byte is filled with zeros on the right: the three bits 101 become 0xA0. On a
// byte boundary nothing is added.
Bytes SwfBitWriter::Take() {
  if (n_ > 0) out_.push_back(uint8_t(acc_ << (8 - n_)));
  acc_ = 0;
  n_ = 0;
  return std::move(out_);
}

// The smallest two's complement width that holds `v`: 0 and -1 need 1 bit, 1 needs 2, 127 and -128
// need 8, and 128 needs 9.
unsigned SwfSignedBits(int32_t v) {
  unsigned n = 1;
  while (n < 32 && (v < -(int64_t(1) << (n - 1)) || v >= (int64_t(1) << (n - 1)))) ++n;
  return n;
}

SwfImage SolidSwfImage(uint32_t width, uint32_t height, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  SwfImage im{width, height, Bytes(size_t(width) * height * 4)};
  for (size_t i = 0; i < size_t(width) * height; ++i) {
    im.bgra[i * 4] = b;
    im.bgra[i * 4 + 1] = g;
    im.bgra[i * 4 + 2] = r;
    im.bgra[i * 4 + 3] = a;
  }
  return im;
}

Bytes EncodeJpeg(const SwfImage& image, int quality) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  Setup(&c, image, quality);
  JpegOut o;
  jpeg_mem_dest(&c, &o.data, &o.size);
  // `TRUE` writes the tables into the stream as well, so this image can be decoded by itself,
  // unlike the abbreviated one above.
  jpeg_start_compress(&c, TRUE);
  WriteRows(&c, image);
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  Bytes out(o.data, o.data + o.size);
  free(o.data);
  return out;
}

Bytes EncodePng(const SwfImage& image) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back to here, so a failed encode frees its structures and
  // returns an empty buffer.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, PngWrite, PngFlush);
  png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Rows are stored as BGRA and PNG wants RGBA; libpng swaps them while writing.
  png_set_bgr(png);
  for (uint32_t y = 0; y < image.height; ++y)
    png_write_row(png, const_cast<uint8_t*>(image.bgra.data()) + size_t(y) * image.width * 4);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

SwfWriter::SwfWriter(uint32_t width, uint32_t height, float rate, uint8_t version)
    : width_(width), height_(height), rate_(rate), version_(version) {}

// A short header packs the code and a length below 63 into 16 bits: code 26 with 5 bytes is
// 0x0685. A length field of 0x3F says that a 32-bit length follows. The bitmap codes listed here
// get the long form at any size.
void SwfWriter::Tag(uint16_t code, const Bytes& body) {
  if (body.size() < 0x3F && code != 21 && code != 35 && code != 20 && code != 36 && code != 6) {
    PutU16(tags_, uint16_t((code << 6) | body.size()));
  } else {
    PutU16(tags_, uint16_t((code << 6) | 0x3F));
    PutU32(tags_, uint32_t(body.size()));
  }
  Append(tags_, body);
}

uint16_t SwfWriter::ImageBitmap(uint16_t code, const Bytes& imageBytes) {
  const uint16_t id = NextId();
  Bytes b;
  PutU16(b, id);
  Append(b, imageBytes);
  Tag(code, b);
  return id;
}

uint16_t SwfWriter::JpegBitmap(const SwfImage& image, int quality) {
  return ImageBitmap(21, EncodeJpeg(image, quality));
}
uint16_t SwfWriter::PngBitmap(const SwfImage& image) { return ImageBitmap(21, EncodePng(image)); }

// JPEG has no alpha, so it follows as a compressed plane of one byte per pixel. The JPEG's size is
// stored ahead of both to show where the plane begins.
uint16_t SwfWriter::JpegBitmapWithAlpha(const SwfImage& image, int quality) {
  const uint16_t id = NextId();
  const Bytes jpeg = EncodeJpeg(image, quality);
  Bytes alpha(size_t(image.width) * image.height);
  for (size_t i = 0; i < alpha.size(); ++i) alpha[i] = image.bgra[i * 4 + 3];
  Bytes b;
  PutU16(b, id);
  PutU32(b, uint32_t(jpeg.size()));
  Append(b, jpeg);
  Append(b, Compress(alpha));
  Tag(35, b);
  return id;
}

uint16_t SwfWriter::JpegBitmapSharedTables(const SwfImage& image, int quality) {
  Bytes tables, abbreviated;
  EncodeJpegSplit(image, quality, &tables, &abbreviated);
  // The tables are written once, from the first image and ahead of it. Later images are decoded
  // with them, so they must use the same quality.
  if (!tablesWritten_) {
    Tag(8, tables);
    tablesWritten_ = true;
  }
  return ImageBitmap(6, abbreviated);
}

uint16_t SwfWriter::LosslessBitmap(const SwfImage& image, int version, int format) {
  const uint16_t id = NextId();
  const bool alpha = version == 2;
  Bytes raw;
  Bytes b;
  PutU16(b, id);
  b.push_back(uint8_t(format));
  PutU16(b, uint16_t(image.width));
  PutU16(b, uint16_t(image.height));
  const size_t n = size_t(image.width) * image.height;
  // Version 2 stores colours multiplied by alpha: 200 at alpha 128 becomes (25600 + 127) / 255 =
  // 100. Version 1 keeps them as they are.
  auto premul = [&](uint8_t c, uint8_t a) { return alpha ? uint8_t((c * a + 127) / 255) : c; };
  if (format == 3) {
    // The first pass numbers the colours in order of appearance. Indices and the stored count
    // minus one are single bytes, so the image must have from 1 to 256 different colours.
    std::map<uint32_t, uint8_t> colors;
    std::vector<uint32_t> order;
    for (size_t i = 0; i < n; ++i) {
      uint32_t key;
      std::memcpy(&key, image.bgra.data() + i * 4, 4);
      if (colors.emplace(key, uint8_t(order.size())).second) order.push_back(key);
    }
    b.push_back(uint8_t(order.size() - 1));
    for (uint32_t key : order) {
      // The key was copied from memory as raw bytes, so reading it back the same way gives blue,
      // green, red, alpha on any host.
      const uint8_t* p = reinterpret_cast<const uint8_t*>(&key);
      raw.push_back(premul(p[2], p[3]));
      raw.push_back(premul(p[1], p[3]));
      raw.push_back(premul(p[0], p[3]));
      if (alpha) raw.push_back(p[3]);
    }
    // Index rows are padded to 4 bytes: a width of 5 gives 8, with three zero bytes added.
    const size_t pitch = (size_t(image.width) + 3) & ~size_t(3);
    for (uint32_t y = 0; y < image.height; ++y) {
      for (uint32_t x = 0; x < image.width; ++x) {
        uint32_t key;
        std::memcpy(&key, image.bgra.data() + (size_t(y) * image.width + x) * 4, 4);
        raw.push_back(colors[key]);
      }
      for (size_t x = image.width; x < pitch; ++x) raw.push_back(0);
    }
  } else {
    for (size_t i = 0; i < n; ++i) {
      const uint8_t* p = image.bgra.data() + i * 4;
      // Pixels are stored as alpha, red, green, blue. At 4 bytes each, their rows need no padding.
      raw.push_back(alpha ? p[3] : 0xFF);
      raw.push_back(premul(p[2], p[3]));
      raw.push_back(premul(p[1], p[3]));
      raw.push_back(premul(p[0], p[3]));
    }
  }
  Append(b, Compress(raw));
  Tag(version == 2 ? 36 : 20, b);
  return id;
}

// Shape coordinates are in twips, 20 to a pixel, so a 64-pixel side is 1280. The sizes should be
// the bitmap's own if it is to fill the rectangle exactly once.
uint16_t SwfWriter::BitmapShape(uint16_t bitmapId, uint32_t width, uint32_t height, int version) {
  const uint16_t id = NextId();
  const int32_t w = int32_t(width) * 20, h = int32_t(height) * 20;
  Bytes b;
  PutU16(b, id);
  Append(b, Rect(0, w, 0, h));
  // One clipped bitmap fill; the bitmap matrix scales pixels to twips.
  b.push_back(1);
  b.push_back(0x41);
  PutU16(b, bitmapId);
  SwfMatrixDesc fill;
  fill.scaleX = fill.scaleY = 20;
  Append(b, Matrix(fill));
  b.push_back(0);  // no line styles
  // The rectangle's outline: fill bits 1, line bits 0; a move to (0, 0)
  // with fill 1, four straight edges, the end.
  SwfBitWriter s;
  s.U(1, 4);
  s.U(0, 4);
  s.U(0, 1);  // style change
  s.U(0, 1);  // new styles
  s.U(0, 1);  // line style
  s.U(1, 1);  // fill style 1
  s.U(0, 1);  // fill style 0
  s.U(1, 1);  // move to
  s.U(1, 5);
  s.S(0, 1);
  s.S(0, 1);
  s.U(1, 1);  // fill style 1 = 1
  auto edge = [&](int32_t dx, int32_t dy) {
    // The width is stored less 2 in 4 bits, so it must be from 2 to 17. That allows sides of up to
    // 3276 pixels.
    const unsigned n = std::max({SwfSignedBits(dx), SwfSignedBits(dy), 2u});
    s.U(1, 1);  // edge
    s.U(1, 1);  // straight
    s.U(n - 2, 4);
    // A slanted edge stores both distances; a level or upright one stores a flag and just the
    // distance that is not zero. The rectangle uses only the second kind.
    if (dx != 0 && dy != 0) {
      s.U(1, 1);
      s.S(dx, n);
      s.S(dy, n);
    } else {
      s.U(0, 1);
      s.U(dx == 0 ? 1 : 0, 1);  // vertical
      s.S(dx != 0 ? dx : dy, n);
    }
  };
  // The four edges lead back to the start at (0, 0), which closes the outline.
  edge(w, 0);
  edge(0, h);
  edge(-w, 0);
  edge(0, -h);
  s.U(0, 6);  // end of shape
  Append(b, s.Take());
  Tag(version == 3 ? 32 : version == 2 ? 22 : 2, b);
  return id;
}

// `sampleCount` counts samples per channel, so 100 in stereo take 400 bytes. The resize fills them
// with zeros, which is silence.
uint16_t SwfWriter::Sound(bool stereo, uint32_t sampleCount) {
  const uint16_t id = NextId();
  Bytes b;
  PutU16(b, id);
  // Format 3 (uncompressed little-endian), 44 kHz, 16-bit, mono or stereo.
  b.push_back(uint8_t((3 << 4) | (3 << 2) | (1 << 1) | (stereo ? 1 : 0)));
  PutU32(b, sampleCount);
  b.resize(b.size() + size_t(sampleCount) * (stereo ? 4 : 2));
  Tag(14, b);
  return id;
}

void SwfWriter::Place(uint16_t characterId, uint16_t depth, const SwfMatrixDesc* matrix, const SwfColorDesc* color) {
  Bytes b;
  // 0x02 says a character id follows, 0x04 a matrix and 0x08 a colour change. A null pointer
  // clears its flag and leaves the field out, so a matrix alone gives 0x06.
  b.push_back(uint8_t(0x02 | (matrix ? 0x04 : 0) | (color ? 0x08 : 0)));
  PutU16(b, depth);
  PutU16(b, characterId);
  if (matrix) Append(b, Matrix(*matrix));
  if (color) Append(b, ColorWithAlpha(*color));
  Tag(26, b);
}

void SwfWriter::PlaceVersion1(uint16_t characterId, uint16_t depth, const SwfMatrixDesc& matrix) {
  Bytes b;
  // The id comes before the depth here, the reverse of `Place`.
  PutU16(b, characterId);
  PutU16(b, depth);
  Append(b, Matrix(matrix));
  Tag(4, b);
}

void SwfWriter::Move(uint16_t depth, const SwfMatrixDesc* matrix, const SwfColorDesc* color) {
  Bytes b;
  // Flag 0x01 without 0x02 changes what already stands at this depth, so no character id is
  // written.
  b.push_back(uint8_t(0x01 | (matrix ? 0x04 : 0) | (color ? 0x08 : 0)));
  PutU16(b, depth);
  if (matrix) Append(b, Matrix(*matrix));
  if (color) Append(b, ColorWithAlpha(*color));
  Tag(26, b);
}

void SwfWriter::Remove(uint16_t depth) {
  Bytes b;
  PutU16(b, depth);
  Tag(28, b);
}

void SwfWriter::RemoveVersion1(uint16_t characterId, uint16_t depth) {
  Bytes b;
  PutU16(b, characterId);
  PutU16(b, depth);
  Tag(5, b);
}

void SwfWriter::Free(uint16_t characterId) {
  Bytes b;
  PutU16(b, characterId);
  Tag(3, b);
}

// The name belongs to the frame being built, so add it before that frame's `ShowFrame`.
void SwfWriter::Label(const std::string& name) {
  Bytes b(name.begin(), name.end());
  b.push_back(0);
  Tag(43, b);
}

void SwfWriter::StartSound(uint16_t soundId) {
  Bytes b;
  PutU16(b, soundId);
  b.push_back(0);  // no sound-info flags
  Tag(15, b);
}

// Adds the zero byte that ends an action list; callers pass their records without it.
void SwfWriter::Actions(const Bytes& records) {
  Bytes b = records;
  b.push_back(0);
  Tag(12, b);
}

void SwfWriter::Stop() { Actions({0x07}); }
void SwfWriter::Play() { Actions({0x06}); }
void SwfWriter::NextFrame() { Actions({0x04}); }
void SwfWriter::PrevFrame() { Actions({0x05}); }
// Action codes of 0x80 and above carry a 16-bit length, here 2, before their data. Frame 300 is
// stored as 0x2C, 0x01.
void SwfWriter::GotoFrame(uint16_t frame) { Actions({0x81, 2, 0, uint8_t(frame), uint8_t(frame >> 8)}); }

void SwfWriter::GotoLabel(const std::string& label) {
  Bytes r{0x8C};
  // The length includes the closing zero, so "end" counts 4.
  PutU16(r, uint16_t(label.size() + 1));
  r.insert(r.end(), label.begin(), label.end());
  r.push_back(0);
  Actions(r);
}

void SwfWriter::FSCommand(const std::string& command, const std::string& args) {
  const std::string url = "FSCommand:" + command;
  Bytes r{0x83};
  // Covers both strings and their closing zeros: the command "quit" with no arguments gives 14 + 0
  // + 2 = 16.
  PutU16(r, uint16_t(url.size() + args.size() + 2));
  r.insert(r.end(), url.begin(), url.end());
  r.push_back(0);
  r.insert(r.end(), args.begin(), args.end());
  r.push_back(0);
  Actions(r);
}

// Closes the current frame: the tags added since the last call belong to it.
void SwfWriter::ShowFrame() {
  Tag(1, {});
  ++frames_;
}

// Works on a copy of the tags, so it can be called again, for instance once plain and once
// compressed. A negative `frameCount` stores the number of `ShowFrame` calls; other values replace
// it.
Bytes SwfWriter::Finish(bool compressed, int32_t frameCount) const {
  Bytes body = Rect(0, int32_t(width_) * 20, 0, int32_t(height_) * 20);
  // The rate is 8.8 fixed point: 30 frames per second is 7680.
  PutU16(body, uint16_t(std::lround(double(rate_) * 256.0)));
  PutU16(body, uint16_t(frameCount >= 0 ? uint32_t(frameCount) : frames_));
  Append(body, tags_);
  PutU16(body, 0);  // End
  Bytes out{uint8_t(compressed ? 'C' : 'F'), 'W', 'S', version_};
  // The length is that of the uncompressed file with its 8 header bytes, even when the body is
  // compressed. Those 8 bytes stay uncompressed.
  PutU32(out, uint32_t(body.size() + 8));
  Append(out, compressed ? Compress(body) : body);
  return out;
}

Bytes WriteCueTable(const std::vector<CueTableEntry>& entries) {
  Bytes out{'C', 'H', 'T', 'T', 'O', 'F', 'F', 0};
  PutU32(out, uint32_t(entries.size()));
  PutU32(out, 0);
  // The total size: 20 header bytes and 8 per entry, so 44 for 3 entries.
  PutU32(out, uint32_t(20 + 8 * entries.size()));
  for (const CueTableEntry& e : entries) {
    PutU32(out, e.firstFrame);
    PutU32(out, e.value);
  }
  return out;
}

Bytes WriteVoiceBank(const std::vector<Bytes>& waves) {
  Bytes out{'K', 'W', 'A', 'W', 'B', '0', '1', 0};
  PutU32(out, uint32_t(waves.size()));
  PutU32(out, 0);
  // Waves follow the 16-byte header and the table without padding: two of 100 and 50 bytes start
  // at 32 and 132. An empty wave gets offset 0 and size 0 but keeps its table entry, so later
  // indices do not shift.
  uint32_t at = uint32_t(16 + 8 * waves.size());
  for (const Bytes& w : waves) {
    PutU32(out, w.empty() ? 0 : at);
    PutU32(out, uint32_t(w.size()));
    at += uint32_t(w.size());
  }
  for (const Bytes& w : waves) Append(out, w);
  return out;
}

}  // namespace tools
