// The kit's allocator, log and timer for skit movies, and the shared state.
#include "field/skit/movie/skit_movie_kit.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/file/load_file.h"
#include "engine/timer.h"

namespace Chat {

namespace {
// Gives the UI movie kit its memory, log and clock, and keeps the one shared state that skit
// movies work through. The first request for that state constructs it, which starts the kit's
// memory system on the allocator, then creates the loader, then installs the loader's states. That
// order matters, because the kit takes its memory through the allocator.
size_t RoundUp(size_t size, size_t align) { return (size + align - 1) / align * align; }
size_t Alignment(size_t align) { return align < alignof(std::max_align_t) ? alignof(std::max_align_t) : align; }
}  // namespace

void* KZ5SysAlloc::Alloc(size_t size, size_t align) {
  const size_t a = Alignment(align);
  // aligned_alloc wants a size that is a multiple of the alignment, so 100 bytes at 64 become 128.
  // A size of 0 is treated as 1 and still asks for a real block.
  return std::aligned_alloc(a, RoundUp(size == 0 ? 1 : size, a));
}

void KZ5SysAlloc::Free(void* ptr, size_t, size_t) { std::free(ptr); }

// Always moves to a new block, since std::realloc would not keep a larger alignment. If the new
// block cannot be had, null is returned and the old block stays valid and owned by the caller.
void* KZ5SysAlloc::Realloc(void* oldPtr, size_t oldSize, size_t newSize, size_t align) {
  void* p = Alloc(newSize, align);
  if (p != nullptr && oldPtr != nullptr) std::memcpy(p, oldPtr, oldSize < newSize ? oldSize : newSize);
  if (p != nullptr) std::free(oldPtr);
  return p;
}

void GFxPlayerLog::Print(int, const char* format, va_list args) {
  char line[512];
  // Cuts a message to 511 characters and its ending zero.
  std::vsnprintf(line, sizeof line, format, args);
  DebugPrintf("skit movie kit: %s", line);
}

}  // namespace Chat

uint64_t FrequencyToU64(float frequency) {
  const double f = double(frequency);
  // Written as a negation so that NaN, which fails every comparison, also gives 0.
  if (!(f > 0)) return 0;
  constexpr double kTop = 9223372036854775808.0;  // 2^63
  if (f >= 18446744073709551616.0) return ~uint64_t(0);
  // Takes 2^63 off before converting and puts it back as the top bit: 2^63 + 2^62 leaves 2^62,
  // which is converted and then joined with bit 63. Larger values and infinity have already been
  // capped above, as converting them would be undefined.
  if (f >= kTop) return uint64_t(f - kTop) | (uint64_t(1) << 63);
  return uint64_t(f);
}

uint64_t VraxScaleformTimerOverride::GetNanoseconds() { return TimerGetMicroseconds() * 1000; }
uint64_t VraxScaleformTimerOverride::GetRawTicks() { return TimerGetTicks(); }
uint64_t VraxScaleformTimerOverride::GetRawFrequency() { return FrequencyToU64(TimerGetFrequency()); }

Scaleform::MemoryHeap::HeapDesc SkitKitHeapDesc() {
  Scaleform::MemoryHeap::HeapDesc d;
  d.Flags = 0;
  d.MinAlign = 16;
  d.Granularity = 0x4000;
  d.Reserve = 0x4000;
  d.Threshold = 0x40000;
  d.Limit = 0;
  d.HeapId = 1;
  d.Arena = 0;
  return d;
}

Scaleform::GFx::MemoryParams SkitMovieMemoryParams() {
  Scaleform::GFx::MemoryParams p;
  p.desc.Flags = 0;
  p.desc.MinAlign = 16;
  p.desc.Granularity = 0x2000;
  p.desc.Reserve = 0x2000;
  p.desc.Threshold = ~size_t(0);
  p.desc.Limit = 0;
  p.desc.HeapId = 0;
  p.desc.Arena = 0;
  p.heapLimitMultiplier = 0.25f;
  return p;
}

SkitMovieState::SkitMovieState() {
  memoryParams = SkitMovieMemoryParams();
  SetupLoader();
}

SkitMovieState::~SkitMovieState() {
  // The loader states; the memory system and the loader stay to the end.
  displayHandle.reset();
  movie.reset();
  movieDef.reset();
  audioState.reset();
  soundRenderer.reset();
  actionControl.reset();
  fileOpener.reset();
  as2Support.reset();
  fsCommandHandler.reset();
  imageHandlers.reset();
  // The kit's clock goes with its override.
  if (Scaleform::Timer::GetTimerOverride() == timerOverride.get()) Scaleform::Timer::SetTimerOverride(nullptr);
}

void SkitMovieState::SetupLoader() {
  allocator = new Chat::KZ5SysAlloc();  // never freed: the memory system is never shut down
  Scaleform::System::Init(SkitKitHeapDesc(), allocator);
  memorySystem = true;
  auto opener = Scaleform::Ptr<Scaleform::GFx::FileOpener>::Adopt(new Scaleform::GFx::FileOpener());
  auto zlib = Scaleform::Ptr<Scaleform::GFx::ZlibSupport>::Adopt(new Scaleform::GFx::ZlibSupport());
  loader = new Scaleform::GFx::Loader(opener.get(), zlib.get());  // kept to the end of the process
  lockReady = true;
  SetupStates();
}

void SkitMovieState::SetupStates() {
  using namespace Scaleform::GFx;
  actionControl = Scaleform::Ptr<ActionControl>::Adopt(new ActionControl(ActionControl::kAllFlags));
  loader->SetState(actionControl.get());
  auto log = Scaleform::Ptr<Chat::GFxPlayerLog>::Adopt(new Chat::GFxPlayerLog());
  loader->SetLog(log.get());
  // Takes the place of the opener passed to the loader's constructor, so the loader and this
  // member name the same object.
  fileOpener = Scaleform::Ptr<FileOpener>::Adopt(new FileOpener());
  loader->SetState(fileOpener.get());
  fsCommandHandler = Scaleform::Ptr<Chat::FxPlayerFSCommandHandler>::Adopt(new Chat::FxPlayerFSCommandHandler());
  loader->SetState(fsCommandHandler.get());
  imageHandlers = Scaleform::Ptr<ImageHandlerRegistry>::Adopt(new ImageHandlerRegistry(1));
  loader->SetState(imageHandlers.get());
  as2Support = Scaleform::Ptr<AS2Support>::Adopt(new AS2Support());
  loader->SetState(as2Support.get());
}

SkitMovieState& GetSkitMovieState() {
  // Initialised once even when threads race here. Nothing run by the constructor may call this
  // function, as re-entering the initialisation is undefined.
  static SkitMovieState state;
  return state;
}
