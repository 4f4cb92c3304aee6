// Bitmap decoding for the movie reader: JPEG through libjpeg (with the
// movie's shared JPEG tables, and a zlib alpha plane), PNG through libpng,
// and the lossless formats through zlib, all into 8-bit BGRA with straight
// alpha. Sizes above kMaxBitmapSide are refused before anything is decoded.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/scaleform/swf_data.h"

namespace Scaleform::Swf {

// Decoding failures carry their reason in `error` (empty on success).
struct DecodeResult {
  Bitmap bitmap;
  std::string error;
  bool ok() const { return error.empty(); }
};

// JPEG (tables may be null: the image carries its own) or PNG, told apart
// by their first bytes. A leading "FF D9 FF D8" (an old encoder's marker
// pair) or "FF D8 FF D9" (an empty table stream, as ffmpeg writes) is
// skipped.
DecodeResult DecodeImage(const uint8_t* data, size_t size, const uint8_t* tables, size_t tablesSize);
// A JPEG's alpha plane: width * height bytes, zlib-compressed.
bool ApplyAlphaPlane(Bitmap* bitmap, const uint8_t* data, size_t size, std::string* error);
// Lossless formats 3 (colour-mapped), 4 (15-bit, version 1 only) and 5
// (32-bit); `withAlpha` for the second version (RGBA table, premultiplied
// ARGB pixels).
DecodeResult DecodeLossless(uint8_t format, uint32_t width, uint32_t height, uint32_t tableSize, const uint8_t* data,
                            size_t size, bool withAlpha);
// Inflates a zlib stream into exactly `want` bytes (more input is ignored);
// false when it ends short or is damaged.
bool InflateExactly(const uint8_t* data, size_t size, uint8_t* out, size_t want);

}  // namespace Scaleform::Swf
