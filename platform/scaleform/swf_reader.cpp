// The movie reader: header, tag loop and the tags our kit plays.
#include "platform/scaleform/swf_reader.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/scaleform/swf_bitmaps.h"

namespace Scaleform::Swf {
namespace {

// Tags defining a character the kit does not draw: DefineButton (7, 34),
// DefineFont (10, 48, 75), DefineText (11, 33), DefineEditText (37),
// DefineSprite (39), DefineMorphShape (46, 84), DefineVideoStream (60),
// DefineShape4 (83) and DefineBinaryData (87).
bool IsUndrawnDefinition(uint16_t code) {
  // A code listed here registers its character id as kUndrawn in Parser::Tag, so that a later
  // placement of it is not taken for an undefined character.
  switch (code) {
    case 7:
    case 10:
    case 11:
    case 33:
    case 34:
    case 37:
    case 39:
    case 46:
    case 48:
    case 60:
    case 75:
    case 83:
    case 84:
    case 87: return true;
    default: return false;
  }
}

// Tag codes.
enum : uint16_t {
  kEnd = 0,
  kShowFrame = 1,
  kDefineShape = 2,
  kFreeCharacter = 3,
  kPlaceObject = 4,
  kRemoveObject = 5,
  kDefineBits = 6,
  kJpegTables = 8,
  kDoAction = 12,
  kDefineSound = 14,
  kStartSound = 15,
  kDefineBitsLossless = 20,
  kDefineBitsJpeg2 = 21,
  kDefineShape2 = 22,
  kPlaceObject2 = 26,
  kRemoveObject2 = 28,
  kDefineShape3 = 32,
  kDefineBitsJpeg3 = 35,
  kDefineBitsLossless2 = 36,
  kFrameLabel = 43,
};

// Bit fields, most significant bit first, inside [pos, end) of the image.
class BitReader {
 public:
  BitReader(const uint8_t* data, size_t pos, size_t end) : data_(data), pos_(pos), end_(end) {}
  // Bytes are loaded one at a time as bits are needed. Running past `end_` returns 0 and clears
  // `ok_`, which nothing sets again, so callers can read a whole record and test ok() once at the
  // end.
  uint32_t U(unsigned n) {
    uint32_t v = 0;
    for (unsigned i = 0; i < n; ++i) {
      if (bit_ == 0) {
        if (pos_ >= end_) {
          ok_ = false;
          return 0;
        }
        cur_ = data_[pos_++];
        bit_ = 8;
      }
      --bit_;
      v = (v << 1) | ((cur_ >> bit_) & 1u);
    }
    return v;
  }
  int32_t S(unsigned n) {
    if (n == 0) return 0;
    const uint32_t v = U(n);
    // Sign-extends by moving the field to the top of the word and shifting back: the 5-bit value
    // 11101 (29) becomes -3. Widths 0 and 32 are handled apart, because a shift by 32 is
    // undefined.
    return n >= 32 ? int32_t(v) : int32_t(v << (32 - n)) >> (32 - n);
  }
  // Whole bytes from here.
  size_t BytePos() const { return pos_; }
  bool ok() const { return ok_; }

 private:
  const uint8_t* data_;
  size_t pos_, end_;
  uint8_t cur_ = 0;
  unsigned bit_ = 0;
  bool ok_ = true;
};

Rect ReadRect(BitReader& b) {
  // One 5-bit width serves all four fields. With a width of 15 the record takes 5 + 60 = 65 bits,
  // so 9 bytes.
  const unsigned n = b.U(5);
  Rect r;
  r.xMin = b.S(n);
  r.xMax = b.S(n);
  r.yMin = b.S(n);
  r.yMax = b.S(n);
  return r;
}

Matrix ReadMatrix(BitReader& b) {
  Matrix m;
  // The scale and skew pairs are each optional, behind a flag bit, and keep the identity values
  // when absent. They are 16.16 fixed point, so 32768 reads as 0.5.
  if (b.U(1)) {
    const unsigned n = b.U(5);
    m.a = float(b.S(n)) / 65536.0f;
    m.d = float(b.S(n)) / 65536.0f;
  }
  if (b.U(1)) {
    const unsigned n = b.U(5);
    m.b = float(b.S(n)) / 65536.0f;
    m.c = float(b.S(n)) / 65536.0f;
  }
  // The translation has no flag; a width of 0 bits makes it 0, since S(0) reads nothing.
  const unsigned n = b.U(5);
  m.tx = float(b.S(n));
  m.ty = float(b.S(n));
  return m;
}

ColorTransform ReadColorTransform(BitReader& b, bool withAlpha) {
  ColorTransform c;
  // The add flag comes first, but the multipliers are stored before the additions, so the order of
  // the two loops below must not be swapped. Each flag is read in its own declarator, which fixes
  // the order of the two calls.
  const bool hasAdd = b.U(1), hasMul = b.U(1);
  const unsigned n = b.U(4);
  const int count = withAlpha ? 4 : 3;
  if (hasMul)
    for (int i = 0; i < count; ++i) c.mul[i] = int16_t(b.S(n));
  // Without alpha only three channels are read, and the fourth keeps multiplier 256 and addition
  // 0, which leave it unchanged.
  if (hasAdd)
    for (int i = 0; i < count; ++i) c.add[i] = int16_t(b.S(n));
  return c;
}

// `at` is a byte offset. During parsing it counts in the inflated image, not in the compressed
// file.
base::Error Fail(std::string what, size_t at) { return base::Error::At(std::move(what), at); }

// The text of a zero-terminated string inside [pos, end).
bool ReadString(const uint8_t* d, size_t pos, size_t end, KitString* out, size_t* next) {
  // The search stops at `end`, so a string without its terminator fails instead of running into
  // the next tag. `*next` is the offset just past the terminator.
  const void* z = std::memchr(d + pos, 0, end - pos);
  if (z == nullptr) return false;
  const size_t len = size_t(static_cast<const uint8_t*>(z) - (d + pos));
  out->assign(reinterpret_cast<const char*>(d + pos), len);
  *next = pos + len + 1;
  return true;
}

// State for one pass over the tags. Tag dispatches each tag in file order; definitions append to
// `m` and register their id, and placements, actions and sounds look ids up and add to the current
// frame. Since ids can be freed and defined again, the movie stores indices into the vectors of
// `m`, which only grow.
struct Parser {
  const uint8_t* d;
  size_t size;
  MovieData m;
  // What each character id names now (a FreeCharacter ends it).
  std::map<uint16_t, std::pair<DefKind, int32_t>, std::less<>,
           KitAllocator<std::pair<const uint16_t, std::pair<DefKind, int32_t>>>>
      ids;
  // Shapes whose bitmap fill named an id not (yet) a bitmap: {shape id,
  // bitmap id} by shape index; and the copies bound to a bitmap, by
  // (shape index, bitmap index).
  std::map<int32_t, std::pair<uint16_t, uint16_t>, std::less<>,
           KitAllocator<std::pair<const int32_t, std::pair<uint16_t, uint16_t>>>>
      pendingFills;
  std::map<uint64_t, int32_t, std::less<>, KitAllocator<std::pair<const uint64_t, int32_t>>> boundFills;
  // Set by the JPEGTables tag and used by the DefineBits tags that follow it, so the order in the
  // file matters.
  KitVector<uint8_t> jpegTables;
  // Total decoded size so far. Freeing a character does not lower it, because its bitmap stays in
  // `m.bitmaps`.
  uint64_t bitmapBytes = 0;
  uint32_t frame = 0;  // the frame the tags now fill
  struct PendingGoto {
    uint32_t frame;
    // An index rather than a pointer, as the frame's action list can still grow and move.
    size_t action;
    KitString label;
    size_t at;
  };
  KitVector<PendingGoto> gotoLabels;

  base::Status Define(uint16_t id, DefKind kind, int32_t index, size_t at) {
    // An id can be used again only after a FreeCharacter has erased it; otherwise the movie is
    // refused.
    if (ids.count(id)) return Fail("character id " + std::to_string(id) + " defined twice", at);
    ids[id] = {kind, index};
    return {};
  }

  base::Status AddBitmap(uint16_t id, DecodeResult r, size_t at) {
    // Takes the decoder's result as it is, so callers need not check it: a failed decode turns
    // into an error that names the bitmap id.
    if (!r.ok()) return Fail("bitmap " + std::to_string(id) + ": " + r.error, at);
    bitmapBytes += r.bitmap.bgra.size();
    if (bitmapBytes > kMaxBitmapBytes) return Fail("the movie's bitmaps exceed 512 MB decoded", at);
    m.bitmaps.push_back(std::move(r.bitmap));
    // The bitmap is appended first, so its index is the last one.
    return Define(id, DefKind::kBitmap, int32_t(m.bitmaps.size() - 1), at);
  }

  // Reads the bounds and then walks the fill styles to find the bitmap the shape shows. Line
  // styles and edges are not read, as a shape is drawn as its bitmap over its bounds.
  base::Status Shape(uint16_t code, size_t pos, size_t end) {
    if (end - pos < 2) return Fail("shape tag too short", pos);
    const uint16_t id = base::LoadU16LE(d + pos);
    BitReader b(d, pos + 2, end);
    // Qualified because this method's own name hides the type inside Parser.
    Swf::Shape s;
    s.bounds = ReadRect(b);
    if (!b.ok()) return Fail("shape bounds outside the tag", pos);
    size_t p = b.BytePos();
    // Written as a comparison with what is left, not as p + n <= end, so it cannot overflow; `p`
    // never passes `end`.
    auto need = [&](size_t n) { return n <= end - p; };
    if (!need(1)) return Fail("shape fill styles outside the tag", p);
    uint32_t count = d[p++];
    // In the later shape tags a count byte of 255 announces a 16-bit count. In the first shape tag
    // 255 is simply the count.
    if (count == 0xFF && code != kDefineShape) {
      if (!need(2)) return Fail("shape fill styles outside the tag", p);
      count = base::LoadU16LE(d + p);
      p += 2;
    }
    const size_t colorBytes = code == kDefineShape3 ? 4 : 3;
    int32_t pendingFill = -1;
    // Styles carry no length, so each one has to be measured by its type to reach the next; an
    // unknown type is therefore an error and cannot be skipped.
    for (uint32_t i = 0; i < count && s.bitmap < 0 && pendingFill < 0; ++i) {
      if (!need(1)) return Fail("shape fill style outside the tag", p);
      const uint8_t type = d[p++];
      if (type == 0x00) {
        if (!need(colorBytes)) return Fail("shape fill colour outside the tag", p);
        p += colorBytes;
      } else if (type == 0x10 || type == 0x12 || type == 0x13) {
        BitReader mb(d, p, end);
        ReadMatrix(mb);
        if (!mb.ok()) return Fail("gradient matrix outside the tag", p);
        p = mb.BytePos();
        if (!need(1)) return Fail("gradient outside the tag", p);
        const size_t stops = d[p++] & 0x0F;
        // Each stop is a ratio byte and a colour, and type 0x13 has 2 more bytes at the end. Three
        // stops with 4-byte colours take 3 * 5 = 15 bytes.
        const size_t bytes = stops * (1 + colorBytes) + (type == 0x13 ? 2 : 0);
        if (!need(bytes)) return Fail("gradient outside the tag", p);
        p += bytes;
      } else if (type >= 0x40 && type <= 0x43) {
        if (!need(2)) return Fail("bitmap fill outside the tag", p);
        const uint16_t bitmapId = base::LoadU16LE(d + p);
        auto it = ids.find(bitmapId);
        // 0xFFFF is the "no bitmap" id that some encoders write.
        if (bitmapId != 0xFFFF) {
          // A bitmap not defined yet is bound when the shape is placed
          // (ffmpeg defines its shape once and its bitmap every frame).
          if (it == ids.end() || it->second.first != DefKind::kBitmap)
            pendingFill = bitmapId;
          else
            s.bitmap = it->second.second;
        }
        break;
      } else {
        return Fail("unknown fill style type " + std::to_string(type), p - 1);
      }
    }
    m.shapes.push_back(s);
    if (pendingFill >= 0) pendingFills[int32_t(m.shapes.size() - 1)] = {id, uint16_t(pendingFill)};
    return Define(id, DefKind::kShape, int32_t(m.shapes.size() - 1), pos);
  }

  // The shape a placement shows: one whose fill waited for its bitmap gets
  // the bitmap its id names now (one copy per shape and bitmap).
  base::Status BindFill(int32_t* shape, size_t at) {
    // Only shapes with a waiting fill are listed; all others return with their index unchanged.
    // The entry is kept after binding, so a later placement can pick up a bitmap that has since
    // taken over the id.
    auto pending = pendingFills.find(*shape);
    if (pending == pendingFills.end()) return {};
    const auto [shapeId, bitmapId] = pending->second;
    auto it = ids.find(bitmapId);
    if (it == ids.end() || it->second.first != DefKind::kBitmap)
      return Fail("shape " + std::to_string(shapeId) + " fills with an undefined bitmap " + std::to_string(bitmapId),
                  at);
    // Shape index in the upper 32 bits, bitmap index in the lower: shape 2 with bitmap 5 gives
    // 0x200000005. The bitmap index is used because the id can name a different bitmap later.
    const uint64_t key = uint64_t(uint32_t(*shape)) << 32 | uint32_t(it->second.second);
    auto bound = boundFills.find(key);
    if (bound == boundFills.end()) {
      // A copy is bound rather than the shape itself, because earlier placements refer to shapes
      // by index and must go on showing their own bitmap.
      Swf::Shape copy = m.shapes[size_t(*shape)];
      copy.bitmap = it->second.second;
      m.shapes.push_back(copy);
      bound = boundFills.emplace(key, int32_t(m.shapes.size() - 1)).first;
    }
    *shape = bound->second;
    return {};
  }

  // Gives -1 for characters that are defined but not drawn; the placement is still recorded, with
  // no shape. Only an undefined id fails.
  base::Status ShapeOf(uint16_t id, size_t at, int32_t* out) {
    auto it = ids.find(id);
    if (it == ids.end()) return Fail("placement of undefined character " + std::to_string(id), at);
    // Bitmaps placed directly and other kinds show nothing here.
    *out = it->second.first == DefKind::kShape ? it->second.second : -1;
    return *out >= 0 ? BindFill(out, at) : base::Status{};
  }

  base::Status CheckDepth(uint32_t depth, size_t at) {
    if (depth == 0 || depth > kMaxDepth) return Fail("depth " + std::to_string(depth) + " out of range", at);
    return {};
  }

  // Null once the tags have moved past the header's frame count. Later tags are still checked and
  // definitions still take effect, but nothing more is added to a frame.
  Frame* Current() { return frame < m.frames.size() ? &m.frames[frame] : nullptr; }

  // The older placement tag: character id, depth, matrix and an optional colour transform without
  // alpha. It always places a new character.
  base::Status Place(size_t pos, size_t end) {
    if (end - pos < 4) return Fail("placement tag too short", pos);
    PlaceOp op;
    op.kind = PlaceOp::kPlace;
    const uint16_t id = base::LoadU16LE(d + pos);
    op.depth = base::LoadU16LE(d + pos + 2);
    if (auto s = CheckDepth(op.depth, pos); !s) return s;
    if (auto s = ShapeOf(id, pos, &op.shape); !s) return s;
    BitReader b(d, pos + 4, end);
    op.matrix = ReadMatrix(b);
    op.hasMatrix = true;
    if (!b.ok()) return Fail("placement matrix outside the tag", pos);
    // The transform has no flag, so bytes left after the matrix are the only sign of it. If they
    // are too few for one, the placement goes on without a colour.
    if (b.BytePos() < end) {
      BitReader c(d, b.BytePos(), end);
      op.color = ReadColorTransform(c, false);
      op.hasColor = c.ok();
    }
    if (Frame* f = Current()) f->ops.push_back(op);
    return {};
  }

  base::Status Place2(size_t pos, size_t end) {
    if (end - pos < 3) return Fail("placement tag too short", pos);
    const uint8_t flags = d[pos];
    PlaceOp op;
    op.depth = base::LoadU16LE(d + pos + 1);
    if (auto s = CheckDepth(op.depth, pos); !s) return s;
    size_t p = pos + 3;
    const bool move = flags & 0x01, hasChar = flags & 0x02;
    // The two lowest flags choose the change: character alone places, both together replace what
    // is at the depth, and move alone alters it. So 0x06 places a character with a matrix, and
    // 0x05 moves with a new matrix.
    op.kind = hasChar ? (move ? PlaceOp::kReplace : PlaceOp::kPlace) : PlaceOp::kMove;
    if (!hasChar && !move) return Fail("placement with neither a character nor a move", pos);
    if (hasChar) {
      if (end - p < 2) return Fail("placement character outside the tag", p);
      if (auto s = ShapeOf(base::LoadU16LE(d + p), p, &op.shape); !s) return s;
      p += 2;
    }
    // The optional parts follow in a fixed order with no offsets, so each must be read in full to
    // find where the next begins.
    if (flags & 0x04) {
      BitReader b(d, p, end);
      op.matrix = ReadMatrix(b);
      if (!b.ok()) return Fail("placement matrix outside the tag", p);
      op.hasMatrix = true;
      p = b.BytePos();
    }
    if (flags & 0x08) {
      BitReader b(d, p, end);
      op.color = ReadColorTransform(b, true);
      if (!b.ok()) return Fail("placement colour transform outside the tag", p);
      op.hasColor = true;
      p = b.BytePos();
    }
    // Ratio, name, clip depth and clip actions are not used.
    if (Frame* f = Current()) f->ops.push_back(op);
    return {};
  }

  // Shared by both removal tags; Tag takes the depth from its place in each.
  base::Status Remove(uint16_t depth, size_t at) {
    if (auto s = CheckDepth(depth, at); !s) return s;
    PlaceOp op;
    op.kind = PlaceOp::kRemove;
    op.depth = depth;
    if (Frame* f = Current()) f->ops.push_back(op);
    return {};
  }

  // Turns the tag's action records into entries of the current frame. Each record is checked even
  // when there is no frame to add it to.
  base::Status Actions(size_t pos, size_t end) {
    Frame* f = Current();
    size_t p = pos;
    while (p < end) {
      const uint8_t code = d[p++];
      if (code == 0) return {};
      size_t len = 0;
      // Only codes from 0x80 up carry a 16-bit length. Lower ones are a single byte, so `len`
      // stays 0 and the step at the end of the loop adds nothing.
      if (code >= 0x80) {
        if (end - p < 2) return Fail("action length outside the tag", p);
        len = base::LoadU16LE(d + p);
        p += 2;
        if (len > end - p) return Fail("action outside the tag", p);
      }
      Action a;
      bool keep = true;
      switch (code) {
        case 0x06: a.kind = Action::kPlay; break;
        case 0x07: a.kind = Action::kStop; break;
        case 0x04: a.kind = Action::kNextFrame; break;
        case 0x05: a.kind = Action::kPrevFrame; break;
        case 0x81:
          if (len < 2) return Fail("GotoFrame without its frame", p);
          a.kind = Action::kGotoFrame;
          a.frame = base::LoadU16LE(d + p);
          // Frames count from 0, so a frame equal to the frame count is already outside. Checked
          // here so that each stored target is a real frame.
          if (a.frame >= m.info.frameCount)
            return Fail("GotoFrame to frame " + std::to_string(a.frame) + " of " + std::to_string(m.info.frameCount),
                        p);
          break;
        case 0x8C: {
          KitString label;
          size_t next = 0;
          if (!ReadString(d, p, p + len, &label, &next)) return Fail("GotoLabel name not terminated", p);
          if (label.size() > kMaxLabelLength) return Fail("GotoLabel name longer than 255 bytes", p);
          a.kind = Action::kGotoFrame;
          // The label may come later in the file, so only its name is noted. The action's index is
          // taken before the push below, which is where this action then lands; ReadMovie fills in
          // its frame.
          if (f != nullptr) gotoLabels.push_back({frame, f->actions.size(), label, p});
          break;
        }
        case 0x83: {
          KitString url, target;
          size_t next = 0, after = 0;
          if (!ReadString(d, p, p + len, &url, &next) || !ReadString(d, next, p + len, &target, &after))
            return Fail("GetURL strings not terminated", p);
          // Only URLs with this exact 10-character prefix are kept: "FSCommand:quit" gives the
          // command "quit", with the target string as its arguments. Other URLs are checked and
          // dropped.
          keep = url.compare(0, 10, "FSCommand:") == 0;
          if (keep) {
            a.kind = Action::kFSCommand;
            a.command = url.substr(10);
            a.args = target;
          }
          break;
        }
        default: keep = false; break;  // not run by our kit
      }
      if (keep && f != nullptr) f->actions.push_back(a);
      // Steps by the stated length, not by what was read, so extra bytes in a record and unknown
      // actions are passed over.
      p += len;
    }
    return {};
  }

  base::Status Tag(uint16_t code, size_t pos, size_t end) {
    const size_t len = end - pos;
    switch (code) {
      // Ends the current frame; the tags after it fill the next one.
      case kShowFrame: ++frame; return {};
      case kDefineShape:
      case kDefineShape2:
      case kDefineShape3: return Shape(code, pos, end);
      case kPlaceObject: return Place(pos, end);
      case kPlaceObject2: return Place2(pos, end);
      case kRemoveObject:
        if (len < 4) return Fail("RemoveObject too short", pos);
        // This tag stores a character id before the depth. The id is not needed, as the depth
        // alone says what to remove.
        return Remove(base::LoadU16LE(d + pos + 2), pos);
      case kRemoveObject2:
        if (len < 2) return Fail("RemoveObject2 too short", pos);
        return Remove(base::LoadU16LE(d + pos), pos);
      case kFreeCharacter:
        if (len < 2) return Fail("FreeCharacter too short", pos);
        // Only the name goes. Shapes, bitmaps and sounds already in `m` stay, since frames may
        // refer to them by index.
        ids.erase(base::LoadU16LE(d + pos));
        return {};
      case kFrameLabel: {
        Label l;
        size_t next = 0;
        if (!ReadString(d, pos, end, &l.name, &next)) return Fail("frame label not terminated", pos);
        if (l.name.size() > kMaxLabelLength) return Fail("frame label longer than 255 bytes", pos);
        l.frame = frame;
        // A label past the last frame is dropped, so each label a goto can find leads to an
        // existing frame.
        if (frame < m.info.frameCount) m.labels.push_back(std::move(l));
        return {};
      }
      // A second tables tag replaces the first; bitmaps already decoded are not affected.
      case kJpegTables: jpegTables.assign(d + pos, d + end); return {};
      case kDefineBits:
        if (len < 2) return Fail("DefineBits too short", pos);
        return AddBitmap(
            base::LoadU16LE(d + pos),
            DecodeImage(d + pos + 2, len - 2, jpegTables.empty() ? nullptr : jpegTables.data(), jpegTables.size()),
            pos);
      case kDefineBitsJpeg2:
        if (len < 2) return Fail("DefineBitsJPEG2 too short", pos);
        return AddBitmap(base::LoadU16LE(d + pos), DecodeImage(d + pos + 2, len - 2, nullptr, 0), pos);
      case kDefineBitsJpeg3: {
        if (len < 6) return Fail("DefineBitsJPEG3 too short", pos);
        const uint16_t id = base::LoadU16LE(d + pos);
        const uint32_t imageLen = base::LoadU32LE(d + pos + 2);
        // The fixed part is 6 bytes: a 2-byte id and the 4-byte image length. Whatever follows the
        // image inside the tag is the alpha plane.
        if (imageLen > len - 6) return Fail("DefineBitsJPEG3 image outside the tag", pos + 2);
        const uint8_t* image = d + pos + 6;
        DecodeResult r = DecodeImage(image, imageLen, nullptr, 0);
        const bool jpeg = imageLen >= 2 && !(image[0] == 0x89 && image[1] == 'P');
        // A PNG brings its own alpha, so the plane is applied only after other image data. With no
        // bytes left over the bitmap stays opaque.
        if (r.ok() && jpeg && len - 6 - imageLen > 0) {
          std::string error;
          if (!ApplyAlphaPlane(&r.bitmap, image + imageLen, len - 6 - imageLen, &error))
            return Fail("bitmap " + std::to_string(id) + ": " + error, pos + 6 + imageLen);
        }
        return AddBitmap(id, std::move(r), pos);
      }
      case kDefineBitsLossless:
      case kDefineBitsLossless2: {
        if (len < 7) return Fail("lossless bitmap too short", pos);
        const uint16_t id = base::LoadU16LE(d + pos);
        const uint8_t format = d[pos + 2];
        const uint16_t w = base::LoadU16LE(d + pos + 3), h = base::LoadU16LE(d + pos + 5);
        size_t p = pos + 7;
        uint32_t table = 0;
        if (format == 3) {
          if (end - p < 1) return Fail("lossless bitmap table size outside the tag", p);
          // The stored byte is the table size minus one, so 0 means 1 colour and 255 means 256.
          // Only the colour-mapped format has it.
          table = uint32_t(d[p++]) + 1;
        }
        return AddBitmap(id, DecodeLossless(format, w, h, table, d + p, end - p, code == kDefineBitsLossless2), pos);
      }
      case kDefineSound: {
        if (len < 7) return Fail("DefineSound too short", pos);
        Sound s;
        // Only the flags and the sample count are kept; the sample data after them is not stored.
        s.flags = d[pos + 2];
        s.sampleCount = base::LoadU32LE(d + pos + 3);
        m.sounds.push_back(s);
        return Define(base::LoadU16LE(d + pos), DefKind::kSound, int32_t(m.sounds.size() - 1), pos);
      }
      case kStartSound: {
        if (len < 3) return Fail("StartSound too short", pos);
        const uint16_t id = base::LoadU16LE(d + pos);
        auto it = ids.find(id);
        if (it == ids.end() || it->second.first != DefKind::kSound)
          return Fail("StartSound of undefined sound " + std::to_string(id), pos);
        // Bit 0x20 asks for a sound to be stopped. Such a request must still name a defined sound,
        // but it adds nothing to the frame.
        const bool stop = d[pos + 2] & 0x20;
        if (!stop)
          if (Frame* f = Current()) f->sounds.push_back(it->second.second);
        return {};
      }
      case kDoAction: return Actions(pos, end);
      // A sprite is passed over whole, so the ShowFrame tags nested inside it do not advance
      // `frame`.
      default:
        // Not played by our kit: skipped by its length. A definition among
        // them still defines its character (ffmpeg's movies place their
        // video stream), which then shows nothing.
        if (IsUndrawnDefinition(code) && len >= 2) return Define(base::LoadU16LE(d + pos), DefKind::kUndrawn, -1, pos);
        return {};
    }
  }
};

// Expects the inflated image, whose first 8 bytes are those of the file, so `d[0]` still tells a
// compressed movie. `*bodyStart` is the offset of the first tag.
base::Result<MovieInfo> ParseHeader(const uint8_t* d, size_t size, size_t* bodyStart) {
  MovieInfo info;
  if (size < 8) return Fail("file shorter than a movie header", 0);
  info.compressed = d[0] == 'C';
  info.version = d[3];
  info.fileLength = base::LoadU32LE(d + 4);
  BitReader b(d, 8, size);
  info.stage = ReadRect(b);
  if (!b.ok()) return Fail("stage rectangle outside the file", 8);
  size_t p = b.BytePos();
  if (size - p < 4) return Fail("frame rate and count outside the file", p);
  // The rate is 8.8 fixed point, low byte first: 7680 / 256 is 30 frames per second.
  info.frameRate = float(base::LoadU16LE(d + p)) / 256.0f;
  info.frameCount = base::LoadU16LE(d + p + 2);
  *bodyStart = p + 4;
  // Twips to whole pixels: a width of 11000 gives 550. A side under 20 twips comes out as 0 and is
  // refused with the negative ones.
  const int64_t w = (int64_t(info.stage.xMax) - info.stage.xMin) / 20;
  const int64_t h = (int64_t(info.stage.yMax) - info.stage.yMin) / 20;
  if (w <= 0 || h <= 0 || w > kMaxStageSide || h > kMaxStageSide)
    return Fail("stage of " + std::to_string(w) + " x " + std::to_string(h) + " pixels", 8);
  info.width = uint32_t(w);
  info.height = uint32_t(h);
  if (info.frameRate <= 0.0f) return Fail("frame rate 0", p);
  return info;
}

}  // namespace

// Returns the movie as one uncompressed image with its 8-byte header in front. A `limit` of 0
// means all of it; any other value cuts the result short and has to cover at least those 8 bytes.
base::Result<KitVector<uint8_t>> InflateMovie(const uint8_t* data, size_t size, size_t limit) {
  if (size < 8) return Fail("file shorter than a movie header", 0);
  const bool plain = std::memcmp(data, "FWS", 3) == 0, packed = std::memcmp(data, "CWS", 3) == 0;
  if (!plain && !packed) return Fail("not a movie (magic neither \"FWS\" nor \"CWS\")", 0);
  const uint32_t stated = base::LoadU32LE(data + 4);
  if (stated < 8) return Fail("stated length shorter than the header", 4);
  // Checked before the buffer is sized, because the length comes straight from the file.
  if (stated > kMaxMovieBytes) return Fail("stated length above 64 MB", 4);
  size_t want = stated;
  if (limit != 0 && limit < want) want = limit;
  KitVector<uint8_t> out;
  try {
    if (plain) {
      // The whole stated length must be present even when `limit` asks for less; since `want` is
      // no larger than it, the copy stays inside the data.
      if (stated > size) return Fail("file shorter than its stated length", size);
      out.assign(data, data + want);
      return out;
    }
    out.resize(want);
  } catch (const std::bad_alloc&) {
    return Fail("out of kit memory for the movie", 0);
  }
  // The first 8 bytes are not compressed even in a CWS file, and the stated length includes them,
  // hence the 8 taken off each size below.
  std::memcpy(out.data(), data, 8);
  if (!InflateExactly(data + 8, size - 8, out.data() + 8, want - 8))
    return Fail("compressed body shorter than its stated length, or damaged", 8);
  return out;
}

base::Result<MovieInfo> ReadMovieInfo(const uint8_t* data, size_t size) {
  // The header is at most 8 + 17 + 4 bytes.
  auto image = InflateMovie(data, size, 64);
  if (!image) return image.error();
  size_t body = 0;
  // Only 64 bytes are inflated, so damage further on in the body goes unnoticed here and shows up
  // in ReadMovie.
  return ParseHeader(image->data(), image->size(), &body);
}

base::Result<MovieData> ReadMovie(const uint8_t* data, size_t size) {
  try {
    auto image = InflateMovie(data, size);
    if (!image) return image.error();
    const uint8_t* d = image->data();
    const size_t n = image->size();
    size_t pos = 0;
    auto info = ParseHeader(d, n, &pos);
    if (!info) return info.error();
    // Points at the frame count itself, the last 2 bytes before the tags.
    if (info->frameCount == 0) return Fail("movie without frames", pos - 2);
    // Plain aggregate initialisation: the values follow the order of Parser's fields, so a field
    // added or moved there needs the same change here.
    Parser p{d, n, {}, {}, {}, {}, {}, 0, 0, {}};
    p.m.info = *info;
    // Sized once, before any tag is read, so the pointers that Current hands out stay valid while
    // a tag is parsed.
    p.m.frames.resize(info->frameCount);
    while (pos < n) {
      if (n - pos < 2) return Fail("tag header outside the file", pos);
      const uint16_t head = base::LoadU16LE(d + pos);
      // A tag header packs the code into the upper 10 bits and the length into the lower 6: 0x008A
      // is code 2 with 10 bytes. A length of 63 means that a 32-bit length follows.
      const uint16_t code = head >> 6;
      size_t len = head & 0x3F;
      pos += 2;
      if (len == 0x3F) {
        if (n - pos < 4) return Fail("long tag length outside the file", pos);
        len = base::LoadU32LE(d + pos);
        pos += 4;
      }
      // Each tag is proved to lie inside the image here, which is what lets the parser rely on
      // `pos` and `end`.
      if (len > n - pos) return Fail("tag " + std::to_string(code) + " runs past the end of the file", pos);
      ++p.m.tagCount;
      p.m.tagCodes.push_back(code);
      // The End tag is counted and listed but not dispatched, and bytes after it are ignored. A
      // movie that simply stops after a whole tag is accepted too.
      if (code == kEnd) break;
      if (auto s = p.Tag(code, pos, pos + len); !s) return s.error();
      pos += len;
    }
    for (const auto& g : p.gotoLabels) {
      // Runs after the last tag, when all labels are known. If two frames share a name, the one
      // first in the file wins.
      auto it = std::find_if(p.m.labels.begin(), p.m.labels.end(), [&](const Label& l) { return l.name == g.label; });
      if (it == p.m.labels.end()) return Fail("GotoLabel to unknown label \"" + std::string(g.label) + "\"", g.at);
      p.m.frames[g.frame].actions[g.action].frame = it->frame;
    }
    // Moved explicitly: a member of a local is not moved on return by itself, and the movie would
    // be copied, bitmaps included.
    return std::move(p.m);
  } catch (const std::bad_alloc&) {
    return Fail("out of kit memory for the movie", 0);
  }
}

}  // namespace Scaleform::Swf
