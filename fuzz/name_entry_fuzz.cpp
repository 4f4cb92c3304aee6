// The name entry under random pad, keyboard and mouse input in every text
// language: the name never passes its maximum length in characters nor its
// 64-byte destination and the grid's page stays 0-5.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/memory.h"
#include "engine/task.h"
#include "menu/facade/menu_if_system.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_spr.h"
#include "menu/system/name_entry.h"
#include "ui/text/string_dic.h"
#include "ui/text/text_language.h"
#include "ui/window/window_services.h"

namespace {

// One step of input, kept in a global because the callbacks that Setup installs capture nothing
// and read it anew on each query.
struct FuzzInput {
  std::vector<int32_t> pressed, released;
  int32_t device = 2;
  float x = 0, y = 0;
};
FuzzInput gInput;
CMenuObjManager* gManager = nullptr;
CMenuObjString* gEntry = nullptr;

bool Has(const std::vector<int32_t>& list, int32_t a) {
  for (int32_t v : list)
    if (v == a) return true;
  return false;
}

// The static initializer runs once per process, on the first input, and the manager it creates is
// reused by later inputs. The factory for root 18 is set before GetRoot asks for that root. If the
// cast fails, gEntry stays null and each run returns early.
void Setup() {
  static const bool done = [] {
    MainHeapInit();
    TaskSystemInit();
    ui::text::InstallEmptyStringDic();
    MenuDrawSinks sinks;
    sinks.quad = [](const MenuQuadPost&) {};
    sinks.blend = [](int, int32_t, const uint32_t*) {};
    sinks.text = [](const CFontString&, int, int32_t) {};
    SetMenuDrawSinks(sinks);
    MenuIF::SetSystemSeSink([](int32_t) {});
    ui::window::WindowInputSource s;
    s.actionPressed = [](int32_t a) { return Has(gInput.pressed, a); };
    s.actionReleased = [](int32_t a) { return Has(gInput.released, a); };
    s.actionHeld = [](int32_t) { return false; };
    s.actionRepeat = [](int32_t a) { return Has(gInput.pressed, a); };
    s.activeDeviceKind = [] { return gInput.device; };
    s.mousePosition = [](float* x, float* y) {
      *x = gInput.x;
      *y = gInput.y;
      return true;
    };
    s.clearMousePosition = [] { gInput.x = gInput.y = -1; };
    ui::window::SetWindowInputSource(s);
    SetMenuRootFactory(18, MakeNameEntryRoot);
    gManager = new CMenuObjManager();
    gEntry = dynamic_cast<CMenuObjString*>(gManager->GetRoot(18));
    return true;
  }();
  (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Setup();
  if (size < 2 || !gEntry) return 0;
  SetTextLanguage(data[0] % 11);
  const int32_t maxLength = data[1] % 2 ? 10 : 12;
  const std::string opening = "Name";
  // The menu objects outlive an input, so the root is reset and given its strings again before the
  // first step.
  gManager->SelectRoot(18);
  gManager->ResetAll();
  gEntry->SetStrings(opening, "Default", maxLength);
  gManager->BeginFocused();
  gManager->UpdateFocused();
  // Actions: up, down, right, left, confirm, cancel, change leader, item info.
  constexpr int32_t kActions[8] = {42, 43, 44, 45, 48, 49, 50, 58};
  // Four bytes make a step and a shorter tail is ignored: an input of 9 bytes holds two settings,
  // one step and 3 unused bytes.
  for (size_t at = 2; at + 4 <= size; at += 4) {
    gInput.pressed.clear();
    gInput.released.clear();
    for (int i = 0; i < 8; ++i) {
      // Bit i stands for kActions[i], so 0x11 presses 42 and 48 together.
      if (data[at] & (1u << i)) gInput.pressed.push_back(kActions[i]);
      if (data[at + 1] & (1u << i)) gInput.released.push_back(kActions[i]);
    }
    // The third byte sets both the device and y: 7 gives device 4 and y 21.
    gInput.device = 1 + data[at + 2] % 4;
    gInput.x = float(data[at + 3]) * 5.0f;
    gInput.y = float(data[at + 2]) * 3.0f;
    const bool done = gManager->InputFocused();
    gManager->UpdateFocused();
    gManager->DrawAll();
    const std::string& name = gEntry->line()->GetName();
    // Characters and bytes are checked separately, since one UTF-8 character can take up to four
    // bytes.
    if (gEntry->line()->maxLength > 0 &&
        (CountUtf8Chars(name) > maxLength || name.size() > CMenuObjStringString::kMaxBytes))
      std::abort();
    if (gEntry->grid()->page < 0 || gEntry->grid()->page > 5) std::abort();
    // Leaving only after the checks means the state left by the final step is checked too.
    if (done) break;
  }
  return 0;
}
