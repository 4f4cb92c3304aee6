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

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/menu_fuzz_input.h"
#include "gfx/device/front/display_settings.h"
#include "input/bindings/action_table.h"
#include "menu/book/config/config_screen.h"
#include "menu/book/config/config_video.h"
#include "menu/framework/menu_manager.h"
#include "menu/scene/install.h"
#include "tools/demo_config_menus.h"
#include "tools/menu_layout_writer.h"

namespace {

// The frame's list keys, left and right, confirm and cancel: pressed,
// repeating, held and released at once.
constexpr int32_t kFrameActions[6] = {ACTION_Select_Menu_Item_Up,
                                      ACTION_Select_Menu_Item_Down,
                                      ACTION_Select_Menu_Item_Left,
                                      ACTION_Select_Menu_Item_Right,
                                      ACTION_Confirm,
                                      ACTION_Cancel};
menu_fuzz::Input& gInput = menu_fuzz::TheInput();
std::vector<uint64_t> gModes;
uint64_t gTicks = 0;

void SetFrame(uint8_t bits, int32_t device) {
  gInput.NewFrame();
  gInput.device = device;
  for (int i = 0; i < 6; ++i)
    if (bits & (1 << i))
      for (std::vector<int32_t>* list : {&gInput.pressed, &gInput.repeat, &gInput.released})
        list->push_back(kFrameActions[i]);
}

void Setup() {
  static const bool done = [] {
    // "settings.ini" goes to a scratch folder.
    char folder[] = "/tmp/kw_config_video_fuzz_XXXXXX";
    if (mkdtemp(folder)) setenv("XDG_DATA_HOME", folder, 1);
    menu_fuzz::InstallMenuFuzzEnvironment();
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
  gInput.x = gInput.y = 0;
  root->list->SetCursorIndex(kConfigRowVideo);
  SetFrame(16, 2);
  manager->InputFocused();
  manager->UpdateFocused();
  for (int frame = 0; frame < 200 && in.size > 0; ++frame) {
    const uint8_t b = in.Byte();
    SetFrame(b & 0x3F, b & 0x40 ? 1 : 2);
    if (b & 0x80) {
      gInput.x = float(in.Byte()) * 5.0f;
      gInput.y = float(in.Byte()) * 3.0f;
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
