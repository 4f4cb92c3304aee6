// Root 10: the formation editor. The member list picks one of the first four
// members; the edit field moves that member's point for the strategy with
// the stick or the pointer, always inside the left half of the unit disc,
// and stores it at once.
#include <algorithm>

#include "engine/file/load_file.h"
#include "input/bindings/action_table.h"
#include "menu/camp/strategy/strategy_screens.h"
#include "menu/camp/strategy/strategy_util.h"
#include "menu/facade/menu_if.h"
#include "menu/facade/menu_if_system.h"
#include "menu/framework/menu_cursor.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_shared.h"
#include "menu/panels/com_info.h"
#include "menu/panels/com_panels.h"
#include "ui/text/font/font_string.h"
#include "ui/window/window_services.h"

namespace {

namespace uw = ui::window;
using strategy::Text;

// Layout units per unit of the formation disc; analog steps are 1/30.
constexpr float kUnit = 180.0f, kAnalogStep = 30.0f;
constexpr int32_t kPanels = 4;

CharaStatusRoles MarchRoles() {
  CharaStatusRoles r;
  r.portrait = 1200;
  r.hp = 1000;
  r.hpGauge = 1100;
  r.cursor = 4000;
  return r;
}

CSharedSprList& MarchPanelSprites() {
  static CSharedSprList list;
  return list;
}

}  // namespace

CMenuObjBase* MakeMenuObjStraMarch(CMenuObjManager* manager) { return new CMenuObjStraMarch(manager); }

// ---- CMenuObjStraMarch --------------------------------------------------------------------

CMenuObjStraMarch::CMenuObjStraMarch(CMenuObjManager* manager) : CMenuObjBase(manager) {
  background = new CMenuObjComBG(manager);
  help = new CMenuObjHelpBar(manager);
  header = new CMenuObjComName(manager);
  edit = new CMenuObjStraMarchEdit(manager, this);
  ext = new CMenuObjStraMarchExt(manager);
  members = new CMenuObjStraMarchCharaList(manager, this);
  for (CMenuObjBase* child : std::initializer_list<CMenuObjBase*>{background, help, header, edit, ext, members})
    AddChild(child);
}

CMenuObjStraMarch::~CMenuObjStraMarch() {
  for (CMenuObjBase* child : std::initializer_list<CMenuObjBase*>{background, help, header, edit, ext, members})
    delete child;
}

void CMenuObjStraMarch::BeginTransition() {
  CMenuObjBase::BeginTransition();
  edit->param = param;
  members->param = param;
}

bool CMenuObjStraMarch::Input() {
  MenuIF::SetSystemFlag3(1);
  if (owner()) owner()->SetFocus(members, this);
  return false;
}

void CMenuObjStraMarch::UpdateTransition() {
  CMenuObjBase::UpdateTransition();
  header->nameKey = 4;
}

// ---- CMenuObjStraMarchCharaOne ---------------------------------------------------------------

CMenuObjStraMarchCharaOne::CMenuObjStraMarchCharaOne(CMenuObjManager* manager)
    : CMenuObjBaseCharaStatus(manager, MarchRoles()), font_(std::make_unique<CFontString>()) {
  MarchPanelSprites().Join();
}

CMenuObjStraMarchCharaOne::~CMenuObjStraMarchCharaOne() { MarchPanelSprites().Leave(); }

CMenuSprManager* CMenuObjStraMarchCharaOne::GetSprManager() { return MarchPanelSprites().list(); }

void CMenuObjStraMarchCharaOne::BeginTransition() {
  CMenuObjBaseCharaStatus::BeginTransition();
  roles = MarchRoles();
}

void CMenuObjStraMarchCharaOne::UpdateTransition() {
  CMenuObjBaseCharaStatus::UpdateTransition();
  position = param;
  charaId = MenuIF::GetPartyMember(param);
}

void CMenuObjStraMarchCharaOne::Draw() {
  if (param >= MenuIF::GetPartyCount()) return;
  CMenuObjBaseCharaStatus::Draw();
  strategy::PutText(this, 1300, Text(30052), font_.get());
  // The third parameter of the member's status (its battle movement).
  strategy::PutNumber(this, 1001, MenuIF::GetMemberDerivedParamC(param), font_.get());
}

// ---- CMenuObjStraMarchCharaList ------------------------------------------------------------------

CMenuObjStraMarchCharaList::CMenuObjStraMarchCharaList(CMenuObjManager* manager, CMenuObjStraMarch* root)
    : CMenuObjBase(manager), root_(root) {
  for (CMenuObjStraMarchCharaOne*& panel : panels) {
    panel = new CMenuObjStraMarchCharaOne(manager);
    AddChild(panel);
  }
}

CMenuObjStraMarchCharaList::~CMenuObjStraMarchCharaList() {
  for (CMenuObjStraMarchCharaOne* panel : panels) delete panel;
}

int32_t CMenuObjStraMarchCharaList::Members() const { return std::clamp(MenuIF::GetPartyCount(), 0, kPanels); }

void CMenuObjStraMarchCharaList::BeginTransition() {
  CMenuObjBase::BeginTransition();
  cursor = 0;
  for (int32_t i = 0; i < kPanels; ++i) panels[i]->param = i;
}

void CMenuObjStraMarchCharaList::PointAtPanel() {
  root_->edit->member = cursor;
  CMenuObjStraMarchCharaOne* panel = panels[std::clamp(cursor, 0, kPanels - 1)];
  panel->PointCursor(0, 0, 0);
}

void CMenuObjStraMarchCharaList::SwitchMember() {
  const int32_t n = std::max(Members(), 1);
  bool moved = false;
  if (uw::ActionPressed(ACTION_Switch_Category_Left)) {
    cursor = cursor <= 0 ? n - 1 : cursor - 1;
    moved = true;
  }
  if (uw::ActionPressed(ACTION_Switch_Category_Right)) {
    cursor = cursor >= n - 1 ? 0 : cursor + 1;
    moved = true;
  }
  cursor = std::clamp(cursor, 0, n - 1);
  if (moved) PlaySe(5);
  PointAtPanel();
}

bool CMenuObjStraMarchCharaList::Input() {
  const int32_t n = std::max(Members(), 1);
  root_->help->helpText = Text(30025);
  float x = 0, y = 0;
  if (MenuMouseActive() && MenuPointer(&x, &y)) {
    for (int32_t i = 0; i < Members(); ++i) {
      const CMenuSprObj* s = panels[i]->GetSprManager()->FindSprite(4000);
      if (!s || i == cursor) continue;
      float origin[3] = {0, 0, 0}, at[3] = {0, 0, 0};
      panels[i]->UpdateMatrix();
      panels[i]->TransformPoint(origin, at);
      const MenuSprKey& k = s->key();
      if (MenuPointIn(x, y, at[0] + k.x, at[1] + k.y, k.width, k.height)) {
        cursor = i;
        PlaySe(5);
      }
    }
  }
  if (uw::ActionRepeat(ACTION_Select_Menu_Item_Up)) {
    if (cursor > 0) {
      --cursor;
      PlaySe(5);
    } else if (uw::ActionPressed(ACTION_Select_Menu_Item_Up)) {
      cursor = n - 1;
      PlaySe(5);
    }
  }
  if (uw::ActionRepeat(ACTION_Select_Menu_Item_Down)) {
    if (cursor < n - 1) {
      ++cursor;
      PlaySe(5);
    } else if (uw::ActionPressed(ACTION_Select_Menu_Item_Down)) {
      cursor = 0;
      PlaySe(5);
    }
  }
  cursor = std::clamp(cursor, 0, n - 1);
  PointAtPanel();
  CMenuObjManager* manager = owner();
  if (uw::ActionPressed(ACTION_Strategy_Default)) {
    PlaySe(2);
    MenuIF::ApplyStrategyToAll(param);
  }
  if (StrategyActionPressed(ACTION_Confirm)) {
    PlaySe(2);
    if (manager) manager->SetFocus(root_->edit, this);
  } else if (StrategyActionReleased(ACTION_Cancel)) {
    PlaySe(3);
    if (manager) manager->ChangeRoot(root_->returnNode, nullptr);
  }
  return false;
}

// ---- CMenuObjStraMarchEdit ----------------------------------------------------------------------

CMenuObjStraMarchEdit::CMenuObjStraMarchEdit(CMenuObjManager* manager, CMenuObjStraMarch* root)
    : CMenuObjBase(manager), root_(root) {}

bool CMenuObjStraMarchEdit::Input() {
  root_->help->helpText = Text(30024);
  root_->members->SwitchMember();
  CMenuSprObj* marker = GetSprManager()->FindSprite(1000 + member);
  PlaceMenuCursorOnRow(this, marker, 0, 0, 0);
  game::state::FormationPoint p = MenuIF::GetMemberFormationPoint(member, param);
  float mx = 0, my = 0;
  if (MenuMouseActive() && MenuPointer(&mx, &my)) {
    float origin[3] = {0, 0, 0}, at[3] = {0, 0, 0};
    UpdateMatrix();
    TransformPoint(origin, at);
    const float w = marker ? marker->key().width : 0, h = marker ? marker->key().height : 0;
    p.x = (mx - at[0] + w / 4) / kUnit;
    p.z = (my - at[1] + h / 4) / kUnit;
  } else {
    p.x += (strategy::Analog(ACTION_Move_Right) - strategy::Analog(ACTION_Move_Left)) / kAnalogStep;
    p.z += (strategy::Analog(ACTION_Move_Back) - strategy::Analog(ACTION_Move_Forward)) / kAnalogStep;
  }
  MenuIF::SetMemberFormationPoint(member, param, ClampFormationPoint(p));
  if (StrategyActionPressed(ACTION_Confirm) || StrategyActionReleased(ACTION_Cancel)) {
    const game::state::FormationPoint p = MenuIF::GetMemberFormationPoint(member, param);
    DebugPrintf("formation: strategy %d member %d at (%.3f, %.3f)\n", param, member, double(p.x), double(p.z));
    PlaySe(3);
    if (owner()) owner()->SetFocus(returnNode, nullptr);
  }
  return false;
}

void CMenuObjStraMarchEdit::Draw() {
  const int32_t n = MenuIF::GetPartyCount();
  for (int32_t i = 0; i < kPanels; ++i) {
    CMenuSprObj* marker = GetSprManager()->FindSprite(1000 + i);
    if (!marker) continue;
    if (i >= n) {
      marker->Hide();
      continue;
    }
    const game::state::FormationPoint p = MenuIF::GetMemberFormationPoint(i, param);
    strategy::SetCharaIcon(marker, MenuIF::GetPartyMember(i));
    marker->key().x = p.x * kUnit - marker->key().width / 2;
    marker->key().y = p.z * kUnit - marker->key().height / 2;
  }
  CMenuObjBase::Draw();
}

// ---- CMenuObjStraMarchExt -------------------------------------------------------------------------

CMenuObjStraMarchExt::CMenuObjStraMarchExt(CMenuObjManager* manager)
    : CMenuObjBase(manager), font_(std::make_unique<CFontString>()) {}

CMenuObjStraMarchExt::~CMenuObjStraMarchExt() = default;

void CMenuObjStraMarchExt::Draw() {
  CMenuObjBase::Draw();
  strategy::PutText(this, 1000, Text(30051), font_.get());
}
