// The video configuration page on random display mode lists and random
// display settings, driven by random frames (the list keys, left and right,
// cancel and the answers of both boxes, the mouse over the rows, the timed
// box's clock, the window procedure's Alt+Enter): every row's value stays on
// one of its labels, the resolution row is greyed exactly in the borderless
// mode, and the page's state stays one of its four.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/file/file_handle.h"
#include "engine/file/file_request.h"
#include "engine/memory.h"
#include "engine/task.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "gfx/device/front/display_settings.h"
#include "input/bindings/action_table.h"
#include "menu/book/config/config_screen.h"
#include "menu/book/config/config_video.h"
#include "menu/facade/menu_if_system.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_spr.h"
#include "menu/scene/install.h"
#include "tools/demo_config_menus.h"
#include "tools/menu_layout_writer.h"
#include "ui/window/window_services.h"

namespace {

struct Frame {
  uint8_t bits = 0;  // 1 up, 2 down, 4 left, 8 right, 16 confirm, 32 cancel
  int32_t device = 2;
  float x = 0, y = 0;
};
Frame gFrame;
std::vector<uint64_t> gModes;
uint64_t gTicks = 0;

bool Bit(int32_t action) {
  switch (action) {
    case ACTION_Select_Menu_Item_Up: return gFrame.bits & 1;
    case ACTION_Select_Menu_Item_Down: return gFrame.bits & 2;
    case ACTION_Select_Menu_Item_Left: return gFrame.bits & 4;
    case ACTION_Select_Menu_Item_Right: return gFrame.bits & 8;
    case ACTION_Confirm: return gFrame.bits & 16;
    case ACTION_Cancel: return gFrame.bits & 32;
    default: return false;
  }
}

void Setup() {
  static const bool done = [] {
    // "settings.ini" goes to a scratch folder.
    char folder[] = "/tmp/kw_config_video_fuzz_XXXXXX";
    if (mkdtemp(folder)) setenv("XDG_DATA_HOME", folder, 1);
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
    s.actionPressed = Bit;
    s.actionRepeat = Bit;
    s.actionHeld = Bit;
    s.actionReleased = Bit;
    s.activeDeviceKind = [] { return gFrame.device; };
    s.mousePosition = [](float* x, float* y) {
      *x = gFrame.x;
      *y = gFrame.y;
      return true;
    };
    ui::window::SetWindowInputSource(s);
    SetMenuClock({[] { return gTicks; }, [] { return 1000.0f; }});
    SetVideoModeSource([] { return gModes; });
    SetMenuRootFactory(20, MakeMenuObjConfig);
    return true;
  }();
  (void)done;
}

std::vector<uint8_t> Layout() {
  static const std::vector<uint8_t> image = [] {
    tools::MenuLayoutDesc desc = tools::DemoMenuLayout();
    tools::AddConfigMenuSets(&desc);
    return tools::WriteMenuLayout(desc);
  }();
  return image;
}

void Check(const CMenuObjConfigVideo* page) {
  if (page->options.empty()) return;
  CHECK(page->options.size() == size_t(kVideoRowCount));
  for (int32_t j = 0; j < kVideoRowCount; ++j) {
    const int32_t labels = int32_t(page->labels[j].size());
    const int32_t v = page->options[size_t(j)].value;
    CHECK(v >= 0 && v <= (labels > 0 ? labels - 1 : 0));
  }
  CHECK(page->options[0].enabled == (page->options[1].value != 2));
  CHECK(page->state >= CMenuObjConfigVideo::kEditing && page->state <= CMenuObjConfigVideo::kClosing);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Setup();
  fuzz::FuzzInput in{data, size};
  gModes.clear();
  const int count = in.Byte() % 24;
  for (int i = 0; i < count; ++i) {
    const uint64_t w = uint16_t(in.Int()), h = uint16_t(in.Int());
    gModes.push_back(w | (h << 32));
  }
  DisplaySettings& ds = GetDisplaySettings();
  for (int32_t* field : {&ds.vsync, &ds.resX, &ds.resY, &ds.windowMode, &ds.antialiasing, &ds.shadow, &ds.drawDist,
                         &ds.anisotropic, &ds.lod})
    *field = in.Byte() % 2 ? in.Int() : in.Byte() % 6;
  // One manager for every input: the screen starts afresh at its reset.
  static CMenuObjManager* manager = [] {
    auto* m = new CMenuObjManager();
    (void)m->LoadMenuLayoutImage(Layout());
    return m;
  }();
  auto* root = static_cast<CMenuObjConfig*>(manager->GetRoot(20));
  manager->SelectRoot(20);
  manager->ResetAll();
  manager->BeginFocused();
  manager->InputFocused();
  gFrame = Frame{};
  root->list->SetCursorIndex(kConfigRowVideo);
  gFrame.bits = 16;
  manager->InputFocused();
  manager->UpdateFocused();
  for (int frame = 0; frame < 200 && in.size > 0; ++frame) {
    const uint8_t b = in.Byte();
    gFrame.bits = b & 0x3F;
    gFrame.device = b & 0x40 ? 1 : 2;
    if (b & 0x80) {
      gFrame.x = float(in.Byte()) * 5.0f;
      gFrame.y = float(in.Byte()) * 3.0f;
      const uint8_t extra = in.Byte();
      if (extra & 1) ConfigVideoTakeChanged(GetConfigVideoPage());
      if (extra & 2) gTicks += 21000;
      if (extra & 4) ds.windowMode = extra >> 4;
    }
    manager->InputFocused();
    manager->UpdateFocused();
    manager->DrawAll();
    Check(root->video);
  }
  manager->EndFocused();
  return 0;
}
