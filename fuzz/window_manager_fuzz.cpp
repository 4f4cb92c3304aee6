// Random operation sequences on the window manager and its windows: create
// and enter (chosen or free ids, busy ids going pending), modal entry and
// removal, close, waits, values, flags and style values with random
// indexes, and frames. Every window is counted alive: after the sequence
// the manager holds exactly the live windows, and after its reset none is
// left.
#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/sysflag.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "ui/window/window_manager.h"
#include "ui/window/window_services.h"
#include "ui/window/window_style.h"

namespace {

// Changed only by the constructor and destructor of CountedWindow, so the final checks hold only
// while each window entered comes from Make.
int gLive = 0;

class CountedWindow : public CWindowBase {
 public:
  CountedWindow() { ++gLive; }
  ~CountedWindow() override { --gLive; }
  bool Update() override {
    if (!IsActive()) return false;
    ClearResultFlags();
    // Input counts only once the style has reached its shown state; before that a window can't ask
    // to close itself.
    if (GetStyle()->IsState(kStyleShown) && CheckInput(1, false) != 0) RequestClose();
    return CWindowBase::Update();
  }
  void Draw() override { DrawFrame(); }
};

struct Reader : fuzz::FuzzInput {
  // Mostly small ids so that operations meet the same windows.
  int32_t Id() {
    // Of the 256 byte values, 200 give ids 0 to 7, 30 give -1 and 26 read a whole integer: 17
    // becomes id 1, 210 becomes -1.
    uint8_t b = Byte();
    if (b < 200) return b % 8;
    if (b < 230) return -1;
    return Int();
  }
};

// The order of the reads is the input format. The seeds' kOpen spells out these bytes after its
// operation and id, so moving a read changes what the seeds mean.
std::unique_ptr<CWindowBase> Make(Reader& r) {
  auto w = std::make_unique<CountedWindow>();
  WindowStyleParams style;
  style.shape = r.Byte() % 3;
  style.placement = uint32_t(r.Int());
  style.options = r.Byte();
  WindowCreateParams params;
  params.flags = uint32_t(r.Int());
  // The flags are read even when null is passed, so both choices use up the same number of input
  // bytes.
  w->Create(r.Byte() & 1 ? &params : nullptr);
  w->SetStyle(CreateWindowStyle(style).release());
  w->SetTimeLimit(int8_t(r.Byte()));
  return w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = [] {
    ui::window::SetWindowStripSink([](const ui::window::WindowStrip&) {});
    return true;
  }();
  (void)once;
  Reader r{{data, size}};
  CWindowManager& m = GetWindowManager();
  // The cap bounds the work of a long input; a short one ends when its bytes run out.
  for (int step = 0; step < 512 && r.size > 0; ++step) {
    const uint8_t op = r.Byte() % 16;
    switch (op) {
      case 0: {
        int32_t id = r.Id();
        if (id == -1) id = m.GetFreeWindowId(r.Byte());
        // The id is still -1 when no free one was found; no window is made then.
        if (id != -1) m.Entry(Make(r), id);
        break;
      }
      case 1: m.EntryModal(Make(r), r.Id()); break;
      case 2: m.RemoveModal(m.GetWindowById(r.Id())); break;
      case 3: m.CloseWindow(r.Id()); break;
      case 4: {
        int32_t handle = r.Id();
        m.CloseHandle(&handle);
        break;
      }
      case 5: WindowWaitCheck(r.Byte() % 40, r.Id()); break;
      case 6:
        if (CWindowBase* w = m.GetWindowById(r.Id())) w->SetValue(r.Int(), r.Int());
        break;
      case 7:
        if (CWindowBase* w = m.GetWindowById(r.Id())) w->SetFlag(r.Int(), r.Byte() & 1);
        break;
      case 8:
        if (CWindowBase* w = m.GetWindowById(r.Id())) w->SetStyleValue(r.Int(), r.Int());
        break;
      case 9:
        if (CWindowBase* w = m.GetWindowById(r.Id())) w->SetStyleFlag(r.Int(), r.Byte() & 1);
        break;
      case 10:
        if (IWindowStyle* s = m.GetWindowStyle(r.Id())) {
          s->SetValue(r.Int(), r.Int());
          s->SetSize(r.Int(), float(r.Int()), float(r.Int()));
          s->SetState(r.Byte() % 9);
        }
        break;
      case 11:
        SetSystemFlag(kFlagPaused, r.Byte() & 1);
        SetSystemFlag(kFlagSkit, r.Byte() & 1);
        break;
      case 12:
        m.SetWindowParam(r.Id(), r.Int());
        m.SetWindowValue(r.Id(), r.Int());
        break;
      case 13:
        SetWindowSystemSetting(r.Int(), r.Int());
        (void)GetWindowSystemSetting(r.Int());
        break;
      case 14: m.CloseAllWindows(); break;
      default:
        WindowSystemWork();
        WindowSystemWorkDraw();
        break;
    }
  }
  // Must come before the reset. A leaked window makes gLive the larger side, one destroyed but
  // still listed makes it the smaller.
  CHECK(m.GetWindowCount() + m.GetPendingCount() == gLive);
  m.Reset();
  CHECK(gLive == 0);
  // System flags outlive one input. Without this, a pause or skit flag left by operation 11 would
  // change how the next input runs, and a failure might not repeat from its input alone.
  for (int f : {kFlagModalWindow, kFlagPaused, kFlagSkit}) SetSystemFlag(f, 0);
  return 0;
}
