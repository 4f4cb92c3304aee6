// The window commands on random arguments: the input picks a host (CScript
// or DREMA) and a run of calls of the registered window and balloon
// commands whose slots hold random integers, pointers into, before and
// after the script's data area, handles of that area, stale handles and
// native memory nobody opened. Nothing outside the memory the calling script
// knows may change. The windows the calls open run a few frames, and every
// window and balloon is gone after the reset.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/script_hosts_fuzz.h"
#include "ui/window/window_commands.h"
#include "ui/window/window_manager.h"
#include "ui/window/window_services.h"

namespace {

struct Hosts : fuzz::ScriptHosts {
  std::vector<int> ids;
  Hosts() {
    ui::window::SetWindowStripSink([](const ui::window::WindowStrip&) {});
    // No input device and no system pointer: the windows see no input.
    ui::window::SetWindowInputSource(ui::window::WindowInputSource{});
    ui::window::RegisterWindowCommands();
    ids = fuzz::RegisteredCommands();
  }
};

constexpr int kSlots = 8;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Hosts s;
  CWindowManager& m = GetWindowManager();
  fuzz::RunCalls(s, data, size, 1 + 5 * kSlots, kSlots,
                 [](const uint8_t* r, const fuzz::CallMemory& mem, uint64_t* args) {
                   // The own kind: -1, a free id.
                   fuzz::FillSlots(r, mem, args, kSlots, 16, [](uint32_t) { return uint64_t(int64_t(-1)); });
                   return s.ids[r[0] % s.ids.size()];
                 });
  for (int frame = 0; frame < 4; ++frame) {
    m.Work();
    m.WorkDraw();
  }
  m.DestroyAllWindows();
  m.DestroyAllBalloons();
  m.ResetAll();
  CHECK(m.GetWindowCount() == 0 && m.GetBalloonCount() == 0 && m.GetPendingCount() == 0);
  return 0;
}
