// The display handle and the CPU composition of a captured frame.
#include "platform/scaleform/capture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Scaleform::Render {

// Only one capture is kept, so storing another replaces it even if nobody has read it.
void DisplayHandleImpl::Store(Ptr<Capture> capture) {
  std::lock_guard<std::mutex> g(lock_);
  newest_ = std::move(capture);
}

Ptr<Capture> DisplayHandleImpl::Newest() {
  std::lock_guard<std::mutex> g(lock_);
  return newest_;
}

// Gives 0 while nothing is stored. A Store can land between this call and Newest, so the serial
// that belongs to a capture is the one read from the capture itself.
uint64_t DisplayHandleImpl::Serial() {
  std::lock_guard<std::mutex> g(lock_);
  return newest_ ? newest_->serial : 0;
}

namespace {

inline uint8_t Clamp255(int32_t v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }

// A texel after the colour transform, premultiplied: b, g, r, a.
struct Texel {
  uint32_t b, g, r, a;
};

// Takes a straight-alpha b, g, r, a texel. The transform works on the straight colours and the
// multiply by the new alpha comes last, so no colour exceeds a, which Over relies on. A multiplier
// of 256 is one: 100 with mul 128 and add 20 gives 70.
inline Texel Transform(const uint8_t* s, const Swf::ColorTransform& c, bool identity) {
  if (identity) {
    const uint32_t a = s[3];
    return {(s[0] * a + 127) / 255, (s[1] * a + 127) / 255, (s[2] * a + 127) / 255, a};
  }
  // Channel order of the transform: R, G, B, A.
  const uint32_t r = Clamp255(s[2] * c.mul[0] / 256 + c.add[0]);
  const uint32_t g = Clamp255(s[1] * c.mul[1] / 256 + c.add[1]);
  const uint32_t b = Clamp255(s[0] * c.mul[2] / 256 + c.add[2]);
  const uint32_t a = Clamp255(s[3] * c.mul[3] / 256 + c.add[3]);
  return {(b * a + 127) / 255, (g * a + 127) / 255, (r * a + 127) / 255, a};
}

// Both sides are premultiplied. The sum stays within a byte because the texel adds at most a and
// the scaled destination at most 255 - a: 100 at alpha 128 over 200 gives 100 + 100 = 200.
inline void Over(uint8_t* d, const Texel& t) {
  if (t.a == 255) {
    d[0] = uint8_t(t.b), d[1] = uint8_t(t.g), d[2] = uint8_t(t.r), d[3] = 255;
    return;
  }
  const uint32_t k = 255 - t.a;
  d[0] = uint8_t(t.b + (d[0] * k + 127) / 255);
  d[1] = uint8_t(t.g + (d[1] * k + 127) / 255);
  d[2] = uint8_t(t.r + (d[2] * k + 127) / 255);
  d[3] = uint8_t(t.a + (d[3] * k + 127) / 255);
}

void DrawItemInto(const DrawItem& item, uint32_t sw, uint32_t sh, uint8_t* out) {
  const Swf::Bitmap& bm = *item.bitmap;
  const Swf::Matrix& m = item.matrix;
  // A matrix that flattens the bitmap to a line or point has no inverse, so it is dropped before
  // the divisions by det below.
  const double det = double(m.a) * m.d - double(m.b) * m.c;
  if (bm.width == 0 || bm.height == 0 || std::fabs(det) < 1e-12) return;
  const bool identity = item.color.IsIdentity();
  // Fast path: a whole-pixel move at scale 1 of an opaque bitmap.
  if (m.a == 1 && m.d == 1 && m.b == 0 && m.c == 0 && m.tx == std::floor(m.tx) && m.ty == std::floor(m.ty) &&
      bm.opaque && identity) {
    const int64_t x0 = int64_t(m.tx), y0 = int64_t(m.ty);
    const int64_t xa = std::max<int64_t>(0, x0), xb = std::min<int64_t>(sw, x0 + bm.width);
    const int64_t ya = std::max<int64_t>(0, y0), yb = std::min<int64_t>(sh, y0 + bm.height);
    // Without this, a bitmap wholly off the stage would give a negative width that turns huge as a
    // size_t.
    if (xa >= xb || ya >= yb) return;
    for (int64_t y = ya; y < yb; ++y)
      std::memcpy(out + (size_t(y) * sw + size_t(xa)) * 4, bm.bgra.data() + (size_t(y - y0) * bm.width + (xa - x0)) * 4,
                  size_t(xb - xa) * 4);
    return;
  }
  // Bounds of the placed bitmap on the stage.
  const double cx[4] = {0, double(bm.width), 0, double(bm.width)};
  const double cy[4] = {0, 0, double(bm.height), double(bm.height)};
  double minX = 1e30, minY = 1e30, maxX = -1e30, maxY = -1e30;
  // All four corners count, since a rotation or flip can make any of them the extreme.
  for (int i = 0; i < 4; ++i) {
    const double x = m.a * cx[i] + m.c * cy[i] + m.tx, y = m.b * cx[i] + m.d * cy[i] + m.ty;
    minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
  }
  const int64_t xa = std::max<int64_t>(0, int64_t(std::floor(minX)));
  const int64_t xb = std::min<int64_t>(sw, int64_t(std::ceil(maxX)));
  const int64_t ya = std::max<int64_t>(0, int64_t(std::floor(minY)));
  const int64_t yb = std::min<int64_t>(sh, int64_t(std::ceil(maxY)));
  if (xa >= xb || ya >= yb) return;
  // Inverse: stage pixel centre to bitmap texel.
  const double ia = m.d / det, ib = -m.b / det, ic = -m.c / det, id = m.a / det;
  // At scale 2 and tx 10, ia is 0.5 and itx -5, so pixel 13 (centre 13.5) reads u 1.75, texel 1.
  const double itx = -(ia * m.tx + ic * m.ty), ity = -(ib * m.tx + id * m.ty);
  for (int64_t y = ya; y < yb; ++y) {
    const double py = double(y) + 0.5;
    uint8_t* row = out + size_t(y) * sw * 4;
    for (int64_t x = xa; x < xb; ++x) {
      const double px = double(x) + 0.5;
      const double u = ia * px + ic * py + itx, v = ib * px + id * py + ity;
      // Tested before the casts, which would truncate -0.5 to texel 0. It also skips the corners
      // of the bounding box that a rotated bitmap leaves bare.
      if (u < 0 || v < 0 || u >= bm.width || v >= bm.height) continue;
      const uint8_t* s = bm.bgra.data() + (size_t(v) * bm.width + size_t(u)) * 4;
      Over(row + size_t(x) * 4, Transform(s, item.color, identity));
    }
  }
}

}  // namespace

// Items are painted in list order, later ones on top. bgra must hold stageWidth * stageHeight * 4
// bytes, and stays premultiplied until the last item is drawn.
void ComposeCapture(const Capture& capture, uint8_t* bgra) {
  const uint32_t sw = capture.stageWidth, sh = capture.stageHeight;
  std::memset(bgra, 0, size_t(sw) * sh * 4);
  for (const DrawItem& item : capture.items)
    if (item.bitmap != nullptr) DrawItemInto(item, sw, sh, bgra);
  // Back to straight alpha where a pixel is partly covered.
  for (size_t i = 0, n = size_t(sw) * sh; i < n; ++i) {
    uint8_t* p = bgra + i * 4;
    const uint32_t a = p[3];
    // Alpha 0 would divide by zero, and at 255 both forms are equal. Otherwise 100 at alpha 128
    // becomes 199.
    if (a == 0 || a == 255) continue;
    for (int k = 0; k < 3; ++k) p[k] = uint8_t(std::min(255u, (p[k] * 255u + a / 2) / a));
  }
}

}  // namespace Scaleform::Render
