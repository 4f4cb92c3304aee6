// A movie file as our kit holds it after loading: the header's movie
// information, the bitmaps (decoded once, 8-bit BGRA with straight alpha),
// the shapes that show them, the sounds, and the timeline parsed once into
// per-frame display-list changes, labels, actions and sound starts.
#pragma once
#include <cstdint>

#include "platform/scaleform/kit_core.h"

namespace Scaleform::Swf {

// Limits a movie must keep to be opened.
inline constexpr uint32_t kMaxMovieBytes = 64u << 20;      // a CWS body inflated, or an FWS file
inline constexpr uint32_t kMaxBitmapSide = 4096;           // pixels, checked before decoding
inline constexpr uint64_t kMaxBitmapBytes = 512ull << 20;  // all decoded bitmaps of a movie
inline constexpr uint32_t kMaxStageSide = 4096;            // pixels
inline constexpr uint32_t kMaxLabelLength = 255;
inline constexpr uint32_t kMaxDepth = 16384;

// A 2x3 matrix: x' = a x + c y + tx, y' = b x + d y + ty (translation in
// twips, 20 to the pixel).
struct Matrix {
  float a = 1, b = 0, c = 0, d = 1;
  float tx = 0, ty = 0;
};

// A colour transform with alpha: c' = c * mul / 256 + add (per channel,
// order R, G, B, A), clamped to 0..255.
struct ColorTransform {
  int16_t mul[4] = {256, 256, 256, 256};
  int16_t add[4] = {0, 0, 0, 0};
  bool IsIdentity() const {
    for (int i = 0; i < 4; ++i)
      if (mul[i] != 256 || add[i] != 0) return false;
    return true;
  }
};

struct Rect {
  int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;  // twips
};

struct Bitmap {
  uint32_t width = 0, height = 0;
  KitVector<uint8_t> bgra;  // width * height * 4
  bool opaque = true;       // every alpha 255
};

// Kinds of the definitions a character id can name; kUndrawn for those the
// kit reads past (video streams, text, fonts, buttons, sprites, morph
// shapes, binary data): placing one shows nothing.
enum class DefKind : uint8_t { kBitmap, kShape, kSound, kUndrawn };

// A shape with a bitmap fill is drawn as that bitmap over its bounds; a
// shape without one (outlines, solid or gradient fills) draws nothing.
struct Shape {
  Rect bounds;
  int32_t bitmap = -1;  // index into MovieData::bitmaps
};

struct Sound {
  uint8_t flags = 0;  // format, rate, size and type bits as stored (bit 0: stereo)
  uint32_t sampleCount = 0;
};

// One change of the display list.
struct PlaceOp {
  enum Kind : uint8_t { kPlace, kMove, kReplace, kRemove };
  Kind kind = kPlace;
  uint16_t depth = 0;
  int32_t shape = -1;  // index into MovieData::shapes, or -1 for none (kMove, kRemove)
  bool hasMatrix = false;
  bool hasColor = false;
  Matrix matrix;
  ColorTransform color;
};

struct Action {
  enum Kind : uint8_t { kStop, kPlay, kGotoFrame, kNextFrame, kPrevFrame, kFSCommand };
  Kind kind = kStop;
  uint32_t frame = 0;  // kGotoFrame (labels resolved at load)
  KitString command, args;
};

struct Frame {
  KitVector<PlaceOp> ops;
  KitVector<Action> actions;
  KitVector<int32_t> sounds;  // indices into MovieData::sounds
};

struct Label {
  KitString name;
  uint32_t frame = 0;
};

struct MovieInfo {
  uint8_t version = 0;
  bool compressed = false;
  uint32_t fileLength = 0;  // the header's, uncompressed
  Rect stage;
  uint32_t width = 0, height = 0;  // stage in pixels
  float frameRate = 0;
  uint32_t frameCount = 0;
};

struct MovieData {
  MovieInfo info;
  KitVector<Bitmap> bitmaps;
  KitVector<Shape> shapes;
  KitVector<Sound> sounds;
  KitVector<Frame> frames;  // info.frameCount of them
  KitVector<Label> labels;
  uint32_t tagCount = 0;
  KitVector<uint16_t> tagCodes;  // every tag's code in file order, the End tag's 0 included
};

}  // namespace Scaleform::Swf
