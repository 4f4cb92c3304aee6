// Random 536-byte save information records in the save screen's slot
// panels: the information panel, the party panel with its four front and
// five reserve panels, laid out and drawn, with any counts, ids, values and
// unterminated names.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/memory.h"
#include "engine/task.h"
#include "game/save/flow/save_flow.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_spr.h"
#include "menu/system/mem_card_panels.h"
#include "ui/text/string_dic.h"

namespace {

// The manager and both panels are created once by Setup and reused for each input, so a run must
// replace their record pointers before it updates or draws.
CMenuObjManager* gManager = nullptr;
CMenuObjMemCardInfo* gInfo = nullptr;
CMenuObjMemCardCharaList* gParty = nullptr;

// The start state is a copy of the resting state, taken after the size is set so that both have
// the same 100 by 20 size.
MenuSprDef Sprite(int32_t id) {
  MenuSprDef d = DefaultMenuSprDef();
  d.id = id;
  d.rest.width = 100;
  d.rest.height = 20;
  d.start = d.rest;
  return d;
}

void Setup() {
  static const bool done = [] {
    MainHeapInit();
    TaskSystemInit();
    ui::text::InstallEmptyStringDic();
    SetText(20000, "Bok", "Bok");
    // The draw sinks discard what they receive, so the layout and draw code runs without a
    // renderer.
    MenuDrawSinks sinks;
    sinks.quad = [](const MenuQuadPost&) {};
    sinks.blend = [](int, int32_t, const uint32_t*) {};
    sinks.text = [](const CFontString&, int, int32_t) {};
    SetMenuDrawSinks(sinks);
    gManager = new CMenuObjManager();
    gInfo = new CMenuObjMemCardInfo(gManager);
    gParty = new CMenuObjMemCardCharaList(gManager);
    auto add = [](CMenuObjBase* object, int32_t id) {
      MenuSprDef def = Sprite(id);
      object->GetSprManager()->AddSprite(def);
    };
    for (int32_t id = 1000; id <= 1109; ++id) add(gInfo, id);
    for (int32_t id : {1000, 1001, 1002, 1003, 1004, 1100, 1101, 1200, 1300, 1400}) add(gParty->front(0), id);
    add(gParty->reserve(0), 1000);
    return true;
  }();
  (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Setup();
  SaveInfo info{};
  // Copies no more than the record holds; a shorter input leaves the remaining fields zero from
  // the initialiser above.
  std::memcpy(&info, data, size < sizeof info ? size : sizeof info);
  gInfo->BeginTransition();
  gParty->BeginTransition();
  // The record is a local of this call, so the pointer is good for this run alone and has to be
  // set again before the next update or draw.
  gInfo->record = &info;
  gParty->record = &info;
  gParty->UpdateTransition();
  gInfo->Draw();
  for (int i = 0; i < 4; ++i) {
    gParty->front(i)->UpdateTransition();
    gParty->front(i)->Draw();
  }
  for (int j = 0; j < 5; ++j) {
    gParty->reserve(j)->UpdateTransition();
    gParty->reserve(j)->Draw();
  }
  return 0;
}
