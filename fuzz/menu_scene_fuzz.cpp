// Random pad and mouse input, device switches and flags 5, 23 and 32 while
// scenes of every id open and close, with message boxes shown in the save
// screen's root: no record or task is left behind, and the boxes answer
// only 0, 1 or 2.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/file/file_handle.h"
#include "engine/file/file_request.h"
#include "engine/memory.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "input/input.h"
#include "menu/facade/menu_if_system.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_spr.h"
#include "menu/framework/scene_base.h"
#include "menu/scene/install.h"
#include "menu/scene/menu_mode.h"
#include "menu/system/message_box.h"
#include "ui/window/window_services.h"

namespace {

// One frame's worth of input, read by the callbacks that Setup installs. The pressed and released
// lists are emptied at the start of each frame, while held, device, mouse position and padPressed
// keep their values until an operation changes them.
struct FuzzInput {
  std::vector<int32_t> pressed, released, held;
  int32_t device = 2;
  float x = 0, y = 0;
  uint32_t padPressed = 0;
};
FuzzInput gInput;

bool Has(const std::vector<int32_t>& list, int32_t a) {
  for (int32_t v : list)
    if (v == a) return true;
  return false;
}

// Set by SaveRoot's constructor. The frame loop reads both boxes without a null test, so root 17
// has to be built by the end of the first frame.
CMenuObjMessageBox* gBox = nullptr;
CMenuObjMessageBoxEx* gBoxEx = nullptr;
CMenuObjBase* gSaveRoot = nullptr;

class SaveRoot : public CMenuObjBase {
 public:
  explicit SaveRoot(CMenuObjManager* m) : CMenuObjBase(m) {
    gBox = new CMenuObjMessageBox(m);
    gBoxEx = new CMenuObjMessageBoxEx(m);
    AddChild(gBox);
    AddChild(gBoxEx);
    // Two sprites with different ids and x positions, 500 and 700, both within the 0 to 1275 that
    // operation 6 can give the mouse.
    MenuSprDef yes = DefaultMenuSprDef(), no = DefaultMenuSprDef();
    yes.id = 1001;
    yes.rest.x = 500;
    yes.rest.width = 120;
    no.id = 1002;
    no.rest.x = 700;
    gBox->GetSprManager()->AddSprite(yes);
    gBox->GetSprManager()->AddSprite(no);
    gSaveRoot = this;
  }
  const char* GetTypeName() const override { return "class CMenuObjMemCard"; }
};

void Setup() {
  // The static initialiser runs the setup once per process, so the managers and sinks are shared
  // by all inputs and each run has to leave them as it found them.
  static const bool done = [] {
    MainHeapInit();
    TaskSystemInit();
    FileHandlePoolInit();
    VX::File::Initialize();
    MenuDrawSinks sinks;
    sinks.quad = [](const MenuQuadPost&) {};
    sinks.blend = [](int, int32_t, const uint32_t*) {};
    sinks.text = [](const CFontString&, int, int32_t) {};
    SetMenuDrawSinks(sinks);
    MenuIF::SetSystemSeSink([](int32_t) {});
    ui::window::WindowInputSource s;
    // The callbacks look at gInput when called, so the loop steers the windows just by writing to
    // it. A held action also counts as repeating on every frame.
    s.actionPressed = [](int32_t a) { return Has(gInput.pressed, a); };
    s.actionReleased = [](int32_t a) { return Has(gInput.released, a); };
    s.actionHeld = [](int32_t a) { return Has(gInput.held, a); };
    s.actionRepeat = [](int32_t a) { return Has(gInput.held, a); };
    s.activeDeviceKind = [] { return gInput.device; };
    s.mousePosition = [](float* x, float* y) {
      *x = gInput.x;
      *y = gInput.y;
      return true;
    };
    s.clearMousePosition = [] { gInput.x = gInput.y = -1; };
    s.padPressed = [] { return gInput.padPressed; };
    ui::window::SetWindowInputSource(s);
    // Both factories are registered before the managers are created and before any scene can ask
    // for its root.
    SetMenuRootFactory(26, MakeInstallRoot);
    SetMenuRootFactory(17, [](CMenuObjManager* m) -> CMenuObjBase* { return new SaveRoot(m); });
    CreateSceneManager();
    CreateMenuManager();
    return true;
  }();
  (void)done;
}

void Frame() {
  TaskRunQueue(1);
  TaskRunQueue(6);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Setup();
  // The baseline is taken after Setup, so tasks that setup itself leaves in the queues are not
  // counted as leaks.
  const int32_t tasks1 = TaskQueueGetTaskCount(1), tasks6 = TaskQueueGetTaskCount(6);
  CMenuObjManager* manager = GetMenuObjManager();
  size_t at = 0;
  // Reads past the end give 0, so an operation cut off by the end of the input still completes.
  auto next = [&]() -> uint8_t { return at < size ? data[at++] : 0; };
  // A frame uses at least two bytes, and operations 6, 8 and 10 take more. The cap of 400 bounds
  // the time spent on a long input.
  for (int frame = 0; frame < 400 && at < size; ++frame) {
    const uint8_t op = next();
    const uint8_t arg = next();
    gInput.pressed.clear();
    gInput.released.clear();
    switch (op % 12) {
      case 0: OpenMenuScene(int32_t(arg % 20)); break;
      case 1: {
        const auto& open = GetOpenMenuScenes();
        // The empty test also keeps the modulo from dividing by zero.
        if (!open.empty()) open[arg % open.size()]->Close();
        break;
      }
      case 2: SetSystemFlag(5, arg & 1); break;
      case 3: SetSystemFlag(23, arg & 1); break;
      case 4: SetSystemFlag(32, arg & 1); break;
      case 5: gInput.device = 1 + arg % 4; break;
      case 6:
        gInput.x = float(arg) * 5;
        gInput.y = float(next()) * 3;
        break;
      case 7: {
        const int32_t actions[] = {42, 43, 48, 49};
        // Bit 4 enables a press chosen by bits 0-1, and bit 5 a release chosen by bits 2-3. For
        // example, 0x12 presses actions[2], which is 48.
        if (arg & 0x10) gInput.pressed.push_back(actions[arg & 3]);
        if (arg & 0x20) gInput.released.push_back(actions[(arg >> 2) & 3]);
        gInput.held.clear();
        if (arg & 0x40) gInput.held.push_back(actions[(arg >> 6) & 1 ? 2 : 3]);
        break;
      }
      case 8:
        // The shift byte is read before the pads' held bytes. An argument of 0x10 with a shift of
        // 4 gives 0x100.
        gInput.padPressed = uint32_t(arg) << (next() % 8);
        for (PadState& p : CSysInput::GetInstance().pads) {
          p.pressed = gInput.padPressed;
          p.held = uint32_t(next()) << 8;
          p.repeat = p.pressed;
        }
        break;
      case 9:
        // The boxes belong to the save root, so they are given focus only while that root is the
        // current one.
        if (manager->GetCurrentRoot() == gSaveRoot) {
          gBox->SetMessage("?", arg & 1);
          manager->SetFocus(gBox, gSaveRoot);
        }
        break;
      case 10:
        if (manager->GetCurrentRoot() == gSaveRoot) {
          gBoxEx->Reset();
          for (int32_t slot = 0; slot < 5; ++slot) {
            // Each slot takes one bit of the argument and one further input byte: 0x07 sets the
            // first field for slots 0 to 2 and clears it for 3 and 4.
            const MessageBoxChoice row{30000 + slot, uint8_t((arg >> slot) & 1), uint8_t((next() & 1))};
            gBoxEx->SetChoice(slot, &row, false);
          }
          gBoxEx->Open();
          // The value runs from 0 to 5, so 5 tries a cursor one past the last slot.
          gBoxEx->SetCursor(next() % 6);
          gBoxEx->Show();
          manager->SetFocus(gBoxEx, gSaveRoot);
        }
        break;
      default: break;
    }
    Frame();
    if (gBox->result < 0 || gBox->result > 2) std::abort();
    // Five slots allow 0 to 4, and -1 is accepted as well.
    if (gBoxEx->GetSelected() < -1 || gBoxEx->GetSelected() > 4) std::abort();
  }
  SetSystemFlag(5, 0);
  SetSystemFlag(23, 0);
  SetSystemFlag(32, 0);
  while (!GetOpenMenuScenes().empty()) GetOpenMenuScenes().back()->Close();
  // Runs both queues once more after the closes, before the task counts are compared with the
  // baseline.
  Frame();
  if (TaskQueueGetTaskCount(1) != tasks1 || TaskQueueGetTaskCount(6) != tasks6) std::abort();
  if (GetSceneManager()->GetCount() != 0) std::abort();
  if (IsMenuSceneOpen()) std::abort();
  ResetSystemFlags();
  return 0;
}
