// What a movie hands its renderer: a captured frame (the display list of one
// frame as bitmaps with their stage matrices and colour transforms, in depth
// order), the display handle through which the render thread takes the
// newest capture, and the CPU composition of a capture at stage size.
#pragma once
#include <cstdint>
#include <mutex>
#include <utility>

#include "platform/scaleform/kit_core.h"
#include "platform/scaleform/swf_data.h"

namespace Scaleform {

namespace GFx {
// The loaded movie data shared by a definition, its instances and their
// captures.
class MovieDataHolder : public RefCountBase {
 public:
  explicit MovieDataHolder(Swf::MovieData data) : data(std::move(data)) {}
  const Swf::MovieData data;
};
}  // namespace GFx

namespace Render {

struct DrawItem {
  const Swf::Bitmap* bitmap = nullptr;
  // Maps bitmap pixels to stage pixels.
  Swf::Matrix matrix;
  Swf::ColorTransform color;
};

// Where the movie lands in the render target (pixels), from its viewport.
struct ViewRect {
  int32_t x = 0, y = 0, width = 0, height = 0;
};

class Capture : public RefCountBase {
 public:
  Ptr<GFx::MovieDataHolder> data;  // keeps the bitmaps alive
  KitVector<DrawItem> items;
  uint32_t stageWidth = 0, stageHeight = 0;
  ViewRect view;
  float backgroundAlpha = 1.0f;
  uint64_t serial = 0;
};

// The link between a movie (which captures on its thread) and the render
// thread (which draws the newest capture).
class DisplayHandleImpl : public RefCountBase {
 public:
  void Store(Ptr<Capture> capture);
  // The newest capture, or none before the first.
  Ptr<Capture> Newest();
  uint64_t Serial();

 private:
  std::mutex lock_;
  Ptr<Capture> newest_;
};

// Composes a capture at stage size into `bgra` (stageWidth * stageHeight *
// 4 bytes, straight alpha) over transparent black: each item's bitmap
// through its matrix (nearest texel, pixel centres), colour transform and
// alpha.
void ComposeCapture(const Capture& capture, uint8_t* bgra);

}  // namespace Render

namespace GFx {
using MovieDisplayHandle = Ptr<Render::DisplayHandleImpl>;
}

}  // namespace Scaleform
