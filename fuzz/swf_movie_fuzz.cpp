// Arbitrary bytes as a movie file: read, and when it opens, played a few
// frames with jumps and captures composed, as the skit movie does.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/scaleform/capture.h"
#include "platform/scaleform/gfx_player.h"
#include "platform/scaleform/swf_reader.h"

namespace {

class MallocAlloc : public Scaleform::SysAlloc {
 public:
  void* Alloc(size_t size, size_t) override { return std::malloc(size); }
  void Free(void* ptr, size_t, size_t) override { std::free(ptr); }
  void* Realloc(void* p, size_t, size_t n, size_t) override { return std::realloc(p, n); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace Scaleform;
  static MallocAlloc alloc;
  System::Init(MemoryHeap::HeapDesc{}, &alloc);
  (void)Swf::ReadMovieInfo(data, size);
  auto m = Swf::ReadMovie(data, size);
  if (!m) return 0;
  const uint32_t w = m->info.width, h = m->info.height, frames = m->info.frameCount;
  auto holder = Ptr<GFx::MovieDataHolder>::Adopt(new GFx::MovieDataHolder(std::move(m.value())));
  auto movie = Ptr<GFx::Movie>::Adopt(new GFx::Movie(holder, GFx::StateBag{}, nullptr));
  // Composing is at stage size: small stages only, to keep runs quick.
  std::vector<uint8_t> px;
  if (uint64_t(w) * h <= 256 * 256) px.resize(size_t(w) * h * 4);
  for (int i = 0; i < 6; ++i) {
    movie->Advance(i == 0 ? 0.0f : 0.3f, 2, true);
    if (i == 3) movie->GotoFrame(frames / 2);
    if (i == 4) movie->GotoFrame(frames + 5);
    if (!px.empty()) Render::ComposeCapture(*movie->GetDisplayHandle()->Newest(), px.data());
  }
  return 0;
}
