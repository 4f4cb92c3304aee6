// Random id arrays and counts opening the field's item-information window,
// random pad bits turning its pages and closing it, and the status and item
// panels drawn for random party positions, character ids, compared items,
// status bits and items, the over-limit gauge for random gauge values, and
// the parameter panel for random positions, items, slots and skills:
// no sanitizer report, the page stays inside the pages made, never more than
// eight pages, and the parameter panel's trial leaves the weapon worn.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/memory.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/event/item_info.h"
#include "game/state/game_data.h"
#include "input/input.h"
#include "menu/facade/menu_if.h"
#include "menu/facade/menu_if_test_state.h"
#include "menu/framework/menu_spr.h"
#include "menu/panels/chara_status.h"
#include "menu/panels/com_info.h"
#include "menu/panels/com_panels.h"
#include "ui/window/window_services.h"

namespace {

class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  int32_t Int() {
    int32_t v = 0;
    const size_t n = size_ - pos_ < 4 ? size_ - pos_ : 4;
    std::memcpy(&v, data_ + pos_, n);
    pos_ += n;
    return v;
  }
  uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  bool More() const { return pos_ < size_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

void Setup() {
  static const bool done = [] {
    MainHeapInit();
    TaskSystemInit();
    ui::window::SetWindowStripSink([](const ui::window::WindowStrip&) {});
    MenuDrawSinks sinks;
    sinks.quad = [](const MenuQuadPost&) {};
    sinks.blend = [](int, int32_t, const uint32_t*) {};
    sinks.text = [](const CFontString&, int, int32_t) {};
    SetMenuDrawSinks(sinks);
    ItemInfoPanelHooks hooks;
    hooks.create = [](int32_t item) -> void* { return new int32_t(item); };
    hooks.draw = [](void*, int32_t) {};
    hooks.destroy = [](void* p) { delete static_cast<int32_t*>(p); };
    SetItemInfoPanelHooks(hooks);
    return true;
  }();
  (void)done;
}

void Window(Reader& in) {
  InitItemInfo();
  const int32_t n = in.Byte() % 24;
  std::vector<int32_t> ids(static_cast<size_t>(n));
  for (int32_t& id : ids) id = int32_t(in.Byte()) - 16;
  OpenItemInfo(ids.data(), int32_t(in.Byte()) % (n + 1), in.Byte());
  for (int frame = 0; frame < 16 && in.More(); ++frame) {
    CSysInput& input = CSysInput::GetInstance();
    input = CSysInput{};
    input.AddPressed(uint32_t(in.Int()), -1);
    input.AddRepeat(uint32_t(in.Int()), -1);
    TaskRunQueue(1);
    TaskRunQueue(6);
    const ItemInfoWindow& w = GetItemInfoWindow();
    if (w.count > kItemInfoPages || (w.count > 0 && (w.current < 0 || w.current >= w.count))) std::abort();
  }
  CloseItemInfo();
}

void Panels(Reader& in) {
  menu_if_test::FacadeState state{int32_t(in.Byte() % 10), int32_t(in.Byte() % 10), int32_t(in.Byte() % 10)};
  menu_if_test::LoadItems({{100, 1, int32_t(in.Byte() % 10), {{9, in.Int()}, {0, in.Int()}, {2, in.Int()}}},
                           {101, 1, int32_t(in.Byte() % 10), {{92, in.Int()}, {10, in.Int()}}}});
  for (int32_t i = 0; i < 3; ++i) {
    if (CPCStatus* pc = GetGameData().GetPartyMemberStatus(i)) {
      pc->b.hp = in.Int();
      pc->b.maxHp = in.Int();
      pc->b.guard = uint32_t(in.Int());
      pc->SetAilmentBits(uint32_t(in.Int()));
      pc->SetWeapon(in.Byte() % 2 ? 100 : in.Int());
    }
  }
  CharaStatusRoles roles;
  roles.portrait = 1300;
  roles.hpGauge = 1100;
  roles.compareIcon = 2200;
  roles.difference = 2300;
  roles.icon[0] = 2000;
  roles.iconFrame[0] = 2100;
  roles.statItem = 2400;
  CMenuObjBaseCharaStatus panel(nullptr, roles);
  CMenuObjComItemInfo info(nullptr);
  CMenuObjComOverLimits gauge(nullptr);
  CMenuObjComParam params(nullptr);
  for (int32_t row = 0; row < 8; ++row)
    for (int32_t id : {1000 + row, 1100 + row, 1200 + row}) {
      MenuSprDef def = DefaultMenuSprDef();
      def.id = id;
      params.GetSprManager()->AddSprite(def);
    }
  for (int32_t id : {1300, 1301, 1400}) {
    MenuSprDef def = DefaultMenuSprDef();
    def.id = id;
    params.GetSprManager()->AddSprite(def);
  }
  for (int32_t id : {1300, 1100, 2200, 2300, 2000, 2100, 1200, 1201, 2101, 2400}) {
    MenuSprDef def = DefaultMenuSprDef();
    def.id = id;
    panel.GetSprManager()->AddSprite(def);
    info.GetSprManager()->AddSprite(def);
  }
  for (int32_t id : {1000, 1201, 1205, 3000}) {
    MenuSprDef def = DefaultMenuSprDef();
    def.id = id;
    gauge.GetSprManager()->AddSprite(def);
  }
  // The over-limit open (story past its first level) or not; monsters met
  // and places on the world map for the item panel's monster list.
  game::state::GameDataHooks hooks = game::state::GetGameDataHooks();
  hooks.storyValue = in.Byte() % 2 ? +[] { return 1140000; } : nullptr;
  game::state::SetGameDataHooks(hooks);
  for (int32_t i = 0; i < 4; ++i) {
    GetGameData().SetEnemyEncountered(in.Int() % 2048);
    GetGameData().SetWorldMapBit(in.Int() % 512);
  }
  for (int step = 0; step < 8 && in.More(); ++step) {
    panel.position = in.Int() % 12;
    panel.param = in.Int() % 12;
    panel.charaId = in.Int() % 12;
    panel.comparedItem = in.Byte() % 3 ? 100 + in.Byte() % 2 : in.Int();
    panel.Draw();
    info.SetItem(in.Byte() % 3 ? 100 + in.Byte() % 2 : in.Int(), false);
    info.SetDetail(in.Byte() % 2);
    info.Draw();
    GetGameData().data.overLimitsPoints = float(in.Int());
    gauge.Draw();
    // The parameter panel's trial leaves the member's weapon as it was.
    params.param = in.Int() % 12;
    params.item = in.Byte() % 3 ? 100 + in.Byte() % 2 : in.Int();
    params.slot = in.Int() % 8;
    params.skill = in.Int();
    const int32_t worn = MenuIF::GetMemberWeapon(params.param);
    params.Draw();
    if (MenuIF::GetMemberWeapon(params.param) != worn) std::abort();
  }
  params.GetSprManager()->Clear();
  panel.GetSprManager()->Clear();
  info.GetSprManager()->Clear();
  gauge.GetSprManager()->Clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Setup();
  ResetSystemFlags();
  Reader in(data, size);
  if (in.Byte() % 2)
    Window(in);
  else
    Panels(in);
  return 0;
}
