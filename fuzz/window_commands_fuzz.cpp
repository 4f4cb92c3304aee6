// The window commands on random arguments: the input picks a host (CScript
// or DREMA) and a run of calls of the registered window and balloon
// commands whose slots hold random integers, pointers into, before and
// after the script's data area, handles of that area, stale handles and
// native memory nobody opened. Nothing outside the memory the calling script
// knows may change. The windows the calls open run a few frames, and every
// window and balloon is gone after the reset.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/script_hosts_fuzz.h"
#include "script/drema/drema_handles.h"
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
    for (int id = 0; id < script::kCommandCount; ++id)
      if (ScriptCommandTable[id] != nullptr) ids.push_back(id);
  }
};

constexpr int kSlots = 8;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Hosts s;
  CWindowManager& m = GetWindowManager();
  fuzz::RunCalls(
      s, data, size, 1 + 5 * kSlots, kSlots, [](const uint8_t* r, const fuzz::CallMemory& mem, uint64_t* args) {
        const uint64_t area = reinterpret_cast<uint64_t>(mem.area);
        for (int k = 0; k < kSlots; ++k) {
          const uint8_t kind = r[1 + 5 * k];
          uint32_t v;
          std::memcpy(&v, r + 2 + 5 * k, 4);
          switch (kind % 6) {
            case 0: args[k] = v; break;                      // any 32-bit value
            case 1: args[k] = v % 16; break;                 // a small id, index or count
            case 2: args[k] = uint64_t(int64_t(-1)); break;  // -1: a free id
            case 3: args[k] = area + (v % (fuzz::kArea + 64)) - 32; break;
            case 4:  // a handle of the area, or a stale one
              args[k] = (v & 1) ? DremaRegisterHandle(area + (v % fuzz::kArea), 0) : (v | script::drema::kHandleBits);
              break;
            default: args[k] = reinterpret_cast<uint64_t>(mem.native) + (v & 15); break;
          }
        }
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
