// Root 9: the strategy operations grid. Four visible member columns over
// the party by eight behaviour rows; a cell opens the list of the options
// its member may take, the name key renames the strategy through the name
// entry and the default key puts the strategy back to the table's values.
#include <algorithm>
#include <cmath>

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
#include "menu/system/name_entry.h"
#include "ui/text/font/font_string.h"
#include "ui/window/window_services.h"

namespace {

namespace uw = ui::window;
using strategy::PutText;
using strategy::Text;

constexpr int32_t kNameEntryRoot = 18, kStrategyNameMode = 12;
constexpr int32_t kRows = 8, kColumns = 4;
constexpr int32_t kLockedText = 30433;
// Ids 40-43 are the options the over-limit levels open one by one.
constexpr int32_t kStageOptionFirst = 40, kStageOptionLast = 43;
// The fixed cell boxes of the pointer.
constexpr float kCellX = 313, kCellY = 260, kCellWidth = 190, kCellHeight = 35;

int32_t CellSprite(int32_t column, int32_t row) { return 2000 + 100 * column + row; }

// Character 2 is not named during the story stretch.
bool NameHidden(int32_t chara) {
  const int32_t progress = MenuIF::GetStoryProgress();
  return chara == 2 && progress > 1030079 && progress < 1030090;
}

// The cell's current option number (-1 for none).
int32_t CurrentOption(int32_t position, int32_t strategy, int32_t row) {
  return MenuIF::GetMemberStrategyParam(position, strategy, row);
}

}  // namespace

CMenuObjBase* MakeMenuObjStraOparation(CMenuObjManager* manager) { return new CMenuObjStraOparation(manager); }

std::string StrategyOptionName(int32_t position, int32_t strategy, int32_t row) {
  if (StrategyRowLocked(row)) return Text(kLockedText);
  const int32_t n = CurrentOption(position, strategy, row);
  return n >= 0 ? MenuIF::GetStrategyParamName(row, n) : std::string();
}

// ---- CMenuObjStraOparation -----------------------------------------------------------------

CMenuObjStraOparation::CMenuObjStraOparation(CMenuObjManager* manager) : CMenuObjBase(manager) {
  background = new CMenuObjComBG(manager);
  help = new CMenuObjHelpBar(manager);
  header = new CMenuObjComName(manager);
  title = new CMenuObjStraOparationSelect(manager);
  grid = new CMenuObjStraOparationParam(manager, this);
  info = new CMenuObjComInfo(manager);
  list = new CMenuObjStraOparationList(manager, this);
  for (CMenuObjBase* child : std::initializer_list<CMenuObjBase*>{background, help, header, title, grid, info, list})
    AddChild(child);
}

CMenuObjStraOparation::~CMenuObjStraOparation() {
  for (CMenuObjBase* child : std::initializer_list<CMenuObjBase*>{background, help, header, title, grid, info, list})
    delete child;
}

void CMenuObjStraOparation::BeginTransition() {
  CMenuObjBase::BeginTransition();
  list->Hide();
}

bool CMenuObjStraOparation::Input() {
  MenuIF::SetSystemFlag3(1);
  if (owner()) owner()->SetFocus(grid, this);
  return false;
}

void CMenuObjStraOparation::UpdateTransition() {
  CMenuObjBase::UpdateTransition();
  header->nameKey = 4;
  title->param = grid->param = list->param = param;
}

void CMenuObjStraOparation::SetInfo(const std::string& name, const std::string& text) {
  info->title = name;
  info->body = text;
}

// ---- CMenuObjStraOparationSelect ------------------------------------------------------------

CMenuObjStraOparationSelect::CMenuObjStraOparationSelect(CMenuObjManager* manager)
    : CMenuObjBase(manager), font_(std::make_unique<CFontString>()) {}

CMenuObjStraOparationSelect::~CMenuObjStraOparationSelect() = default;

void CMenuObjStraOparationSelect::Draw() {
  CMenuObjBase::Draw();
  PutText(this, 1200, MenuIF::GetStrategyName(param), font_.get());
}

// ---- CMenuObjStraOparationParam ---------------------------------------------------------------

CMenuObjStraOparationParam::CMenuObjStraOparationParam(CMenuObjManager* manager, CMenuObjStraOparation* root)
    : CMenuObjBase(manager), root_(root), font_(std::make_unique<CFontString>()) {}

CMenuObjStraOparationParam::~CMenuObjStraOparationParam() = default;

void CMenuObjStraOparationParam::BeginTransition() {
  CMenuObjBase::BeginTransition();
  firstColumn = column = row = 0;
  arrowPhase = 0;
}

bool CMenuObjStraOparationParam::Mouse(int32_t n) {
  if (MenuWheelPendingUp() > 2 * kMenuWheelUnit || MenuWheelPendingDown() > 2 * kMenuWheelUnit) {
    if (MenuWheelPendingUp() > 2 * kMenuWheelUnit && row > 0) {
      --row;
      PlaySe(1);
    } else if (MenuWheelPendingDown() > 2 * kMenuWheelUnit && row < kRows - 1) {
      ++row;
      PlaySe(1);
    }
    MenuWheelPendingUp() = 0;
    MenuWheelPendingDown() = 0;
  }
  float x = 0, y = 0;
  if (!MenuPointer(&x, &y)) return false;
  bool used = false;
  if (uw::ActionPressed(ACTION_Confirm)) {
    for (int32_t arrow = 0; arrow < 2; ++arrow) {
      const CMenuSprObj* s = GetSprManager()->FindSprite(3000 + arrow);
      if (!s) continue;
      const MenuSprKey& k = s->definition().rest;
      if (!MenuPointIn(x, y, k.x + 150, k.y + k.height / 2 + 140, 60, 100)) continue;
      if (arrow == 0 && firstColumn > 0) {
        --firstColumn;
        PlaySe(1);
        used = true;
      } else if (arrow == 1 && firstColumn < n - kColumns) {
        ++firstColumn;
        PlaySe(1);
        used = true;
      }
    }
  }
  for (int32_t i = 0; i < kColumns; ++i)
    for (int32_t k = 0; k < kRows; ++k) {
      if (!MenuPointIn(x, y, kCellX + kCellWidth * float(i), kCellY + kCellHeight * float(k), kCellWidth, kCellHeight))
        continue;
      if ((i != column || k != row) && i <= n - 1) PlaySe(1);
      column = i;
      row = k;
    }
  column = std::min({column, kColumns - 1, std::max(n - 1, 0)});
  row = std::min(row, kRows - 1);
  return used;
}

void CMenuObjStraOparationParam::Keys(int32_t n) {
  const int32_t c = Member();
  if (uw::ActionRepeat(ACTION_Select_Menu_Item_Left) || uw::ActionPressed(ACTION_Select_Menu_Item_Left)) {
    if (column > 0) {
      if (uw::ActionRepeat(ACTION_Select_Menu_Item_Left)) {
        --column;
        PlaySe(1);
      }
    } else if (firstColumn > 0) {
      if (uw::ActionRepeat(ACTION_Select_Menu_Item_Left)) {
        --firstColumn;
        PlaySe(1);
      }
    } else if (uw::ActionPressed(ACTION_Select_Menu_Item_Left)) {
      firstColumn = n - kColumns;
      column = kColumns - 1;
      PlaySe(1);
    }
  }
  if (uw::ActionRepeat(ACTION_Select_Menu_Item_Right) || uw::ActionPressed(ACTION_Select_Menu_Item_Right)) {
    if (c + 1 >= n) {
      if (uw::ActionPressed(ACTION_Select_Menu_Item_Right)) {
        firstColumn = column = 0;
        PlaySe(1);
      }
    } else if (uw::ActionRepeat(ACTION_Select_Menu_Item_Right)) {
      column == kColumns - 1 ? ++firstColumn : ++column;
      PlaySe(1);
    }
  }
  if (uw::ActionRepeat(ACTION_Select_Menu_Item_Up) || uw::ActionPressed(ACTION_Select_Menu_Item_Up)) {
    if (row > 0) {
      if (uw::ActionRepeat(ACTION_Select_Menu_Item_Up)) {
        --row;
        PlaySe(1);
      }
    } else if (uw::ActionPressed(ACTION_Select_Menu_Item_Up)) {
      row = kRows - 1;
      PlaySe(1);
    }
  }
  if (uw::ActionRepeat(ACTION_Select_Menu_Item_Down) || uw::ActionPressed(ACTION_Select_Menu_Item_Down)) {
    if (row < kRows - 1) {
      if (uw::ActionRepeat(ACTION_Select_Menu_Item_Down)) {
        ++row;
        PlaySe(1);
      }
    } else if (uw::ActionPressed(ACTION_Select_Menu_Item_Down)) {
      row = 0;
      PlaySe(1);
    }
  }
  firstColumn = std::clamp(firstColumn, 0, std::max(n - kColumns, 0));
  column = std::clamp(column, 0, std::min(kColumns - 1, std::max(n - 1, 0)));
  row = std::clamp(row, 0, kRows - 1);
}

bool CMenuObjStraOparationParam::Input() {
  const int32_t n = MenuIF::GetPartyCount();
  const bool mouse = MenuMouseActive();
  const bool clickUsed = mouse && Mouse(n);
  if (!mouse) MenuClearPointerForPad();
  Keys(n);
  PlaceMenuCursorOnRow(this, GetSprManager()->FindSprite(CellSprite(column, row)), 0, 0, 0);
  root_->help->helpText = Text(30022);
  const int32_t strategy = param;
  const int32_t c = Member();
  if (StrategyRowLocked(row)) {
    root_->SetInfo({}, {});
  } else {
    const int32_t option = CurrentOption(c, strategy, row);
    root_->SetInfo(option >= 0 ? MenuIF::GetStrategyParamName(row, option) : std::string(),
                   option >= 0 ? MenuIF::GetStrategyParamHelp(row, option) : std::string());
  }
  CMenuObjManager* manager = owner();
  if (uw::ActionPressed(ACTION_Strategy_Edit_Name)) {
    PlaySe(2);
    auto* entry = manager ? dynamic_cast<CMenuObjString*>(manager->GetRoot(kNameEntryRoot)) : nullptr;
    if (entry) {
      entry->strategyIndex = strategy;
      entry->SetStrings(MenuIF::GetStrategyName(strategy), MenuIF::GetStrategyDefaultName(strategy), kStrategyNameMode);
      manager->ChangeRoot(entry, this);
    }
    return false;
  }
  if (uw::ActionPressed(ACTION_Strategy_Default)) {
    PlaySe(2);
    MenuIF::SetStrategyNames(strategy);
  }
  if (uw::ActionPressed(ACTION_Confirm) && !clickUsed) {
    if (StrategyRowLocked(row) || c >= n) {
      PlaySe(4);
    } else {
      PlaySe(2);
      CMenuObjStraOparationList* list = root_->list;
      list->Show();
      list->member = c;
      list->kind = row;
      const CMenuSprObj* cell = GetSprManager()->FindSprite(CellSprite(column, row));
      list->current.restX = current.restX + (cell ? cell->key().x : 0);
      list->current.restY = 220;
      list->Build();
      if (manager) manager->SetFocus(list, this);
    }
  } else if (uw::ActionReleased(ACTION_Cancel)) {
    PlaySe(3);
    if (manager) manager->ChangeRoot(root_->returnNode, nullptr);
  }
  return false;
}

void CMenuObjStraOparationParam::Draw() {
  const int32_t n = MenuIF::GetPartyCount();
  arrowPhase += 0.2f;
  const uint32_t alpha = uint32_t(std::min(std::cos(arrowPhase) * 128.0f + 128.0f, 255.0f));
  for (int32_t arrow = 0; arrow < 2; ++arrow) {
    CMenuSprObj* s = GetSprManager()->FindSprite(3000 + arrow);
    if (!s) continue;
    const bool shown = arrow == 0 ? firstColumn >= 1 : firstColumn < n - kColumns;
    shown ? s->Show() : s->Hide();
    for (uint32_t& color : s->key().colors) color = (color & 0x00FFFFFFu) | (alpha << 24);
  }
  CMenuObjBase::Draw();
  for (int32_t i = 0; i < kRows; ++i)
    PutText(this, 1100 + i, Text(StrategyRowLocked(i) ? kLockedText : 30026 + i), font_.get());
  for (int32_t j = 0; j < kColumns; ++j) {
    const int32_t a = firstColumn + j;
    if (a >= n) continue;
    const int32_t chara = MenuIF::GetPartyMember(a);
    PutText(this, 1000 + j, NameHidden(chara) ? Text(kLockedText) : MenuIF::GetMemberNameForText(a), font_.get());
    for (int32_t r = 0; r < kRows; ++r) PutText(this, CellSprite(j, r), StrategyOptionName(a, param, r), font_.get());
  }
}

// ---- CMenuObjStraOparationList ----------------------------------------------------------------

CMenuObjStraOparationList::CMenuObjStraOparationList(CMenuObjManager* manager, CMenuObjStraOparation* root)
    : CMenuObjBaseListScr(manager), root_(root), font_(std::make_unique<CFontString>()) {}

CMenuObjStraOparationList::~CMenuObjStraOparationList() = default;

void CMenuObjStraOparationList::BeginTransition() {
  CMenuObjBaseListScr::BeginTransition();
  member = kind = 0;
  Setup(1000, 1008, 1, MenuIF::GetStrategySubCount(), 0, 0);
}

void CMenuObjStraOparationList::TakeStopRequest() {
  CMenuObjBaseListScr::TakeStopRequest();
  std::vector<StrategyOption>().swap(entries);
}

void CMenuObjStraOparationList::Build() {
  entries.clear();
  entries.reserve(16);
  const int32_t chara = MenuIF::GetPartyMember(member);
  const uint32_t bit = chara >= 1 && chara <= 32 ? 1u << (chara - 1) : 0;
  const int32_t stage = MenuIF::GetStoryStage();
  const int32_t count = MenuIF::CountStrategySubRecords(kind);
  for (int32_t k = 0; k < count; ++k) {
    StrategyOption o{k, MenuIF::GetStrategyParamId(kind, k), MenuIF::GetStrategyParamName(kind, k),
                     MenuIF::GetStrategyParamHelp(kind, k), MenuIF::GetStrategyParamWord7(kind, k)};
    if (o.id >= kStageOptionFirst && o.id <= kStageOptionLast && o.id - kStageOptionFirst >= stage) continue;
    if ((uint32_t(o.mask) & bit) == 0) continue;
    entries.push_back(std::move(o));
  }
  SetItemCount(int32_t(entries.size()));
  top = row = 0;
  const int32_t current = CurrentOption(member, param, kind);
  const int32_t currentId = current >= 0 ? MenuIF::GetStrategyParamId(kind, current) : 0;
  for (size_t i = 0; i < entries.size(); ++i)
    if (current >= 0 && entries[i].id == currentId) {
      SetCursorIndexPad(int32_t(i));
      break;
    }
}

bool CMenuObjStraOparationList::Input() {
  if (const int32_t hovered = strategy::HoveredRow(this, 1000, visible, 200, 0);
      hovered >= 0 && top + hovered < int32_t(entries.size()))
    row = hovered;
  CMenuObjBaseListScr::Input();
  root_->help->helpText = Text(30023);
  const int32_t index = CursorIndex();
  const StrategyOption* e = index >= 0 && index < int32_t(entries.size()) ? &entries[size_t(index)] : nullptr;
  root_->SetInfo(e ? e->name : std::string(), e ? e->help : std::string());
  CMenuObjManager* manager = owner();
  if (uw::ActionPressed(ACTION_Confirm)) {
    // With no option allowed there is nothing to store.
    if (!e) return false;
    PlaySe(2);
    Hide();
    MenuIF::SetMemberStrategyParam(member, param, kind, e->number);
    if (manager) manager->SetFocus(returnNode, nullptr);
  } else if (uw::ActionReleased(ACTION_Cancel)) {
    PlaySe(3);
    Hide();
    if (manager) manager->SetFocus(returnNode, nullptr);
  }
  return false;
}

void CMenuObjStraOparationList::Draw() {
  CMenuSprManager* sprites = GetSprManager();
  const int32_t m = int32_t(entries.size());
  const CMenuSprObj* rowSprite = sprites->FindSprite(1000);
  const float h = rowSprite ? rowSprite->key().height : 0;
  for (int32_t column = 0; column < 3; ++column) {
    CMenuSprObj* topPiece = sprites->FindSprite(2000 + column);
    CMenuSprObj* middle = sprites->FindSprite(2100 + column);
    CMenuSprObj* bottom = sprites->FindSprite(2200 + column);
    if (middle) {
      middle->key().height = std::max((h + 3) * float(m) - 3, 0.0f);
      if (topPiece) middle->key().y = topPiece->key().y + topPiece->key().height;
    }
    if (bottom && middle) bottom->key().y = middle->key().y + middle->key().height;
  }
  CMenuObjBaseListScr::Draw();
  for (int32_t i = 0; i < visible; ++i) {
    const int32_t index = top + i;
    if (index < m) PutText(this, 1000 + i, entries[size_t(index)].name, font_.get());
  }
}
