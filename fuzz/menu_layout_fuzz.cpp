// Arbitrary bytes as the menu layout file: loaded through the manager's
// check, and applied unchecked to a root and its children, against a
// registered tree (root 13 with a panel, a fixed list and a scrolling list),
// then one frame of passes over the focused tree.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/file/file_handle.h"
#include "engine/file/file_request.h"
#include "engine/memory.h"
#include "engine/task.h"
#include "menu/framework/menu_list.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_obj.h"

namespace {

class Panel : public CMenuObjBase {
 public:
  using CMenuObjBase::CMenuObjBase;
  const char* GetTypeName() const override { return "class CMenuObjFuzzPanel"; }
};

class Root : public CMenuObjBase {
 public:
  explicit Root(CMenuObjManager* m) : CMenuObjBase(m) {
    auto* panel = new Panel(m);
    auto* list = new CMenuObjBaseList(m);
    auto* scroll = new CMenuObjBaseListScr(m);
    AddChild(panel);
    AddChild(list);
    panel->AddChild(scroll);
    list->Setup(1, 4, 0, 0, 0xFFFFFFFFu, 3);
    scroll->Setup(1, 5, 2, 11, 1, 1);
    scroll->scrollBarId = 20;
  }
  const char* GetTypeName() const override { return "class CMenuObjStatus"; }
};

CMenuObjManager& Manager() {
  static CMenuObjManager* manager = [] {
    MainHeapInit();
    TaskSystemInit();
    FileHandlePoolInit();
    VX::File::Initialize();
    SetMenuRootFactory(13, [](CMenuObjManager* m) -> CMenuObjBase* { return new Root(m); });
    MenuDrawSinks sinks;
    sinks.quad = [](const MenuQuadPost&) {};
    sinks.blend = [](int, int32_t, const uint32_t*) {};
    sinks.text = [](const CFontString&, int, int32_t) {};
    SetMenuDrawSinks(sinks);
    return new CMenuObjManager();
  }();
  return *manager;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CMenuObjManager& m = Manager();
  m.SelectRoot(13);
  (void)m.LoadMenuLayoutImage(std::vector<uint8_t>(data, data + size));
  CMenuObjBase* root = m.GetRoot(13);
  root->ApplyLayout(data, size);
  for (CMenuObjBase* child = root->firstChild; child; child = child->nextSibling) child->ApplyLayout(data, size);
  m.ResetAll();
  m.BeginFocused();
  m.UpdateFocused();
  (void)m.InputFocused();
  m.DrawAll();
  m.EndFocused();
  return 0;
}
