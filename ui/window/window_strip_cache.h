// Strips a window draws inside its frame (list rows, a list bar, the tiled
// background) kept from frame to frame. They are built from the frame's
// geometry, known by its style's geometry serial, and from a few inputs of
// the window's own (a row count, a vertical offset); a cache rebuilds its
// vertices only when one of those changed (or after MarkDirty), so a window
// that keeps still posts the vertices it built before. One cache serves one
// of the three kinds of strips.
#pragma once
#include <cstdint>
#include <vector>

#include "gfx/device/front/sys_primitive.h"
#include "ui/window/window_base.h"

class CSysTexObj;

class CWindowStripCache {
 public:
  // List rows `firstRow` .. `count` - 1 under the frame's top (one strip
  // each), as CWindowStyleSystem::DrawListRows.
  void DrawListRows(const IWindowStyle& style, CSysTexObj* texture, int32_t priority, int count, float yOffset,
                    int firstRow = 0);
  // One list bar over `rows` rows, as CWindowStyleSystem::DrawListBar.
  void DrawListBar(const IWindowStyle& style, CSysTexObj* texture, int32_t priority, int rows, float yOffset);
  // The tiled background over the whole frame, as
  // CWindowStyleSystem::DrawTiledBackground.
  void DrawTiledBackground(const IWindowStyle& style, CSysTexObj* texture, int32_t priority);
  // Forgets the kept vertices: the next draw builds them again.
  void MarkDirty() { valid_ = false; }

 private:
  // True when the kept vertices were built from these inputs; otherwise
  // takes them as the new inputs (the caller rebuilds).
  bool IsCurrent(const IWindowStyle& style, float a, float b, float c);
  void Post(CSysTexObj* texture, int32_t priority) const;

  bool valid_ = false;
  uint64_t serial_ = 0;
  float inputs_[3] = {};
  std::vector<SysPrimitiveVertex> vertices_;
  int strips_ = 0;
  int stripLength_ = 0;
};
