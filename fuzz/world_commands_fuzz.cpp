// The world map's commands (field areas and weather, the field camera, the
// vehicles, exploration and the gauge) on random arguments on the running
// world map: the input picks a host (CScript or DREMA) and a run of calls
// whose slots hold random values, small ids, and pointers into, before and
// after the script's data area. Nothing outside the memory the calling
// script knows may change; the world map's tasks then run 10 frames and
// its blocks save into an image that loads back.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/script_hosts_fuzz.h"
#include "fuzz/world_fuzz_env.h"

namespace {

struct Hosts : fuzz::ScriptHosts {
  fuzz::WorldEnv env{true};
  std::vector<int> ids = fuzz::RegisteredCommands();
};

constexpr int kSlots = 4;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Hosts s;
  s.env.NewGame();
  s.env.Start();
  fuzz::RunCalls(s, data, size, 1 + 5 * kSlots, kSlots,
                 [](const uint8_t* r, const fuzz::CallMemory& mem, uint64_t* args) {
                   fuzz::FillSlots(r, mem, args, kSlots, 1100);
                   return s.ids[r[0] % s.ids.size()];
                 });
  s.env.Frames(10);
  std::vector<uint8_t> image(GetSaveImageSize());
  CHECK(WriteSaveImage(image.data(), image.size()));
  CHECK(ReadSaveImage(image.data(), image.size()));
  s.env.End();
  return 0;
}
