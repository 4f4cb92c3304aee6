// The kept list rows, list bars and tiled backgrounds of windows.
#include "ui/window/window_strip_cache.h"

#include "ui/window/window_services.h"
#include "ui/window/window_style.h"

// Keeps the vertices of one kind of strip between draws and posts them again while nothing they
// depend on has changed. Each draw asks IsCurrent whether the style's geometry serial and three
// floats match the last build. On a mismatch IsCurrent has already stored the new ones, so the
// caller must refill vertices_, strips_ and stripLength_ before Post. Texture and priority are
// applied in Post on every draw, so a change of either needs no rebuild.
bool CWindowStripCache::IsCurrent(const IWindowStyle& style, float a, float b, float c) {
  const uint64_t serial = style.GetGeometrySerial();
  if (valid_ && serial_ == serial && inputs_[0] == a && inputs_[1] == b && inputs_[2] == c) return true;
  valid_ = true;
  serial_ = serial;
  inputs_[0] = a, inputs_[1] = b, inputs_[2] = c;
  return false;
}

void CWindowStripCache::Post(CSysTexObj* texture, int32_t priority) const {
  ui::window::WindowStrip strip;
  strip.texture = texture;
  strip.priority = priority;
  strip.count = stripLength_;
  for (int i = 0; i < strips_; ++i) {
    // Strips of equal length lie back to back: with 14 vertices each, strip 2 starts at vertex 28.
    strip.vertices = vertices_.data() + size_t(i) * size_t(stripLength_);
    ui::window::SubmitWindowStrip(strip);
  }
}

void CWindowStripCache::DrawListRows(const IWindowStyle& style, CSysTexObj* texture, int32_t priority, int count,
                                     float yOffset, int firstRow) {
  if (!IsCurrent(style, float(count), yOffset, float(firstRow))) {
    Vec3 c{0, 0, 0};
    style.GetDrawPosition(&c);
    const int first = firstRow < 0 ? 0 : firstRow;
    // A count of 5 from row 2 gives 3 strips; a count at or below the first row gives none, and
    // Post submits nothing.
    strips_ = count > first ? count - first : 0;
    stripLength_ = CWindowStyleSystem::kRowVertices;
    vertices_.resize(size_t(strips_) * size_t(stripLength_));
    CWindowStyleSystem::BuildListRows(c, style.GetHalfWidth(2), style.GetHalfHeight(2), yOffset, first, strips_,
                                      vertices_.data());
  }
  Post(texture, priority);
}

void CWindowStripCache::DrawListBar(const IWindowStyle& style, CSysTexObj* texture, int32_t priority, int rows,
                                    float yOffset) {
  if (!IsCurrent(style, float(rows), yOffset, 0)) {
    Vec3 c{0, 0, 0};
    style.GetDrawPosition(&c);
    vertices_.resize(CWindowStyleSystem::kRowVertices);
    // With no rows nothing is written, and strips_ = 0 is kept as a valid empty result.
    strips_ = CWindowStyleSystem::BuildListBarOver(c, style.GetHalfWidth(2), style.GetHalfHeight(2), rows, yOffset,
                                                   vertices_.data())
                  ? 1
                  : 0;
    stripLength_ = CWindowStyleSystem::kRowVertices;
  }
  Post(texture, priority);
}

void CWindowStripCache::DrawTiledBackground(const IWindowStyle& style, CSysTexObj* texture, int32_t priority) {
  // Tiles depend on the frame alone, so the three inputs stay 0.
  if (!IsCurrent(style, 0, 0, 0)) {
    Vec3 c{0, 0, 0};
    style.GetDrawPosition(&c);
    const float hw = style.GetHalfWidth(2), hh = style.GetHalfHeight(2);
    SysPrimitiveVertex v[CWindowStyleSystem::kTileCapacity];
    const int n = BuildTiles(c.x - hw, c.y - hh, 2 * hw, 2 * hh, v, CWindowStyleSystem::kTileCapacity);
    vertices_.assign(v, v + n);
    strips_ = n > 0 ? 1 : 0;
    stripLength_ = n;
  }
  Post(texture, priority);
}
