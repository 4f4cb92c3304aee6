// Root 8: the four strategy shortcuts, the strategy list that assigns one
// to the first three, and the ways into the two strategy editors.
#include <algorithm>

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
#include "ui/text/prompt_glyph.h"
#include "ui/text/text_prompts.h"
#include "ui/window/window_services.h"

namespace {

namespace uw = ui::window;
using strategy::PutText;
using strategy::Text;

constexpr int32_t kOperationsRoot = 9, kFormationRoot = 10;
constexpr int32_t kRows = 4, kOwnRow = 3;
// The direction glyph sprites of rows 0-3 and the actions they show.
constexpr int32_t kGlyphIds[kRows] = {9994, 9995, 9996, 9997};
constexpr float kGlyphY[kRows] = {35, 96, 144, 237};
constexpr int32_t kGlyphActions[kRows] = {ACTION_Change_Strategy_Up_Btl, ACTION_Change_Strategy_Left_Btl,
                                          ACTION_Change_Strategy_Right_Btl, ACTION_Change_Strategy_Down_Btl};

// The character whose own behaviour shortcut 3 stands for.
int32_t OwnChara() { return MenuIF::GetPartyMember(MenuIF::GetFirstManualSlot()); }

}  // namespace

CMenuObjBase* MakeMenuObjStraCommand(CMenuObjManager* manager) { return new CMenuObjStraCommand(manager); }

// ---- CMenuObjStraCommand -----------------------------------------------------------------

CMenuObjStraCommand::CMenuObjStraCommand(CMenuObjManager* manager) : CMenuObjBase(manager) {
  background = new CMenuObjComBG(manager);
  help = new CMenuObjHelpBar(manager);
  header = new CMenuObjComName(manager);
  shortcut = new CMenuObjStraCommandShortCut(manager, this);
  list = new CMenuObjStraCommandList(manager, this);
  info = new CMenuObjComInfo(manager);
  for (CMenuObjBase* child : std::initializer_list<CMenuObjBase*>{background, help, header, shortcut, list, info})
    AddChild(child);
}

CMenuObjStraCommand::~CMenuObjStraCommand() {
  for (CMenuObjBase* child : std::initializer_list<CMenuObjBase*>{background, help, header, shortcut, list, info})
    delete child;
}

bool CMenuObjStraCommand::Input() {
  MenuIF::SetSystemFlag3(1);
  if (owner()) owner()->SetFocus(shortcut, this);
  return false;
}

void CMenuObjStraCommand::UpdateTransition() {
  CMenuObjBase::UpdateTransition();
  header->nameKey = 4;
}

void CMenuObjStraCommand::SetInfo(const std::string& name, const std::string& text) {
  info->title = name;
  info->body = text;
}

// ---- CMenuObjStraCommandShortCut -------------------------------------------------------------

CMenuObjStraCommandShortCut::CMenuObjStraCommandShortCut(CMenuObjManager* manager, CMenuObjStraCommand* root)
    : CMenuObjBaseList(manager), root_(root), font_(std::make_unique<CFontString>()) {}

CMenuObjStraCommandShortCut::~CMenuObjStraCommandShortCut() = default;

void CMenuObjStraCommandShortCut::Reset() {
  CMenuObjBaseList::Reset();
  cursor = 0;
}

void CMenuObjStraCommandShortCut::BeginTransition() {
  const int32_t kept = cursor;
  CMenuObjBaseList::BeginTransition();
  Setup(1000, 1000 + kRows - 1, 0, 0, 0xFFFFFFFFu, 0);
  cursor = rememberedCursor = std::clamp(kept, 0, kRows - 1);
  for (int32_t i = 0; i < GetSprManager()->GetCount(); ++i) {
    CMenuSprObj* s = GetSprManager()->GetSprite(i);
    const MenuSprKey& k = s->definition().rest;
    if (k.x != 6 || k.width != 48 || k.height != 48) continue;
    for (int32_t row = 0; row < kRows; ++row)
      if (k.y == kGlyphY[row]) s->definition().id = kGlyphIds[row];
  }
}

bool CMenuObjStraCommandShortCut::Input() {
  if (const int32_t hovered = strategy::HoveredRow(this, 1000, kRows - 1, 300, 40); hovered >= 0) cursor = hovered;
  if (const int32_t own = strategy::HoveredRow(this, 1000 + kOwnRow, 1, 300, 80); own >= 0) cursor = kOwnRow;
  CMenuObjBaseList::Input();
  CMenuObjManager* manager = owner();
  CMenuObjStraCommandList* list = root_->list;
  if (cursor == kOwnRow) {
    root_->help->helpText.clear();
    const int32_t chara = OwnChara();
    root_->SetInfo(MenuIF::GetStrategyKindName(chara), MenuIF::GetStrategyKindHelp(chara));
  } else {
    root_->help->helpText = Text(30020);
    const int32_t strategy = MenuIF::GetStrategySlotIndex(cursor);
    list->PointAtKey(strategy);
    root_->SetInfo(MenuIF::GetStrategyName(strategy), MenuIF::GetStrategyHelp(strategy));
    auto openEditor = [&](int32_t index) {
      PlaySe(2);
      CMenuObjBase* editor = manager ? manager->GetRoot(index) : nullptr;
      if (!editor) return;
      editor->param = strategy;
      manager->ChangeRoot(editor, this);
    };
    if (uw::ActionPressed(ACTION_Change_Leader)) {
      openEditor(kOperationsRoot);
      return false;
    }
    if (uw::ActionPressed(ACTION_Strategy_Edit_Name)) {
      openEditor(kFormationRoot);
      return false;
    }
    if (StrategyActionPressed(ACTION_Confirm)) {
      PlaySe(2);
      list->assignSlot = cursor;
      if (manager) manager->SetFocus(list, this);
      return false;
    }
  }
  if (StrategyActionPressed(ACTION_Cancel)) {
    PlaySe(3);
    if (manager) manager->ChangeRoot(root_->returnNode, nullptr);
  }
  return false;
}

void CMenuObjStraCommandShortCut::Draw() {
  CMenuSprManager* sprites = GetSprManager();
  strategy::SetCharaIcon(sprites->FindSprite(2000), OwnChara());
  for (int32_t row = 0; row < kRows; ++row) {
    CMenuSprObj* s = sprites->FindSprite(kGlyphIds[row]);
    if (!s) continue;
    const PromptGlyph glyph = GetActionGlyph(kGlyphActions[row]);
    const MenuSprKey& rest = s->definition().rest;
    s->key().x = rest.x + 2;
    s->key().y = rest.y + 2;
    s->key().width = rest.width - 6;
    s->key().height = rest.height - 6;
    s->key().u = glyph.u;
    s->key().v = glyph.v;
    s->key().uvWidth = glyph.uSize;
    s->key().uvHeight = glyph.vSize;
    if (glyphTextures_[row] != glyph.label) {
      glyphTextures_[row] = glyph.label;
      s->BindTexture(glyph.label.c_str());
    }
  }
  for (int32_t row = 0; row < kOwnRow; ++row)
    labels[size_t(row)] = MenuIF::GetStrategyName(MenuIF::GetStrategySlotIndex(row));
  labels[kOwnRow] = MenuIF::GetStrategyKindName(OwnChara());
  CMenuObjBaseList::Draw();
  PutText(this, 1100, Text(30049), font_.get());
  PutText(this, 1200, Text(30050), font_.get());
}

// ---- CMenuObjStraCommandList ----------------------------------------------------------------

CMenuObjStraCommandList::CMenuObjStraCommandList(CMenuObjManager* manager, CMenuObjStraCommand* root)
    : CMenuObjBaseListScr(manager), root_(root), font_(std::make_unique<CFontString>()) {}

CMenuObjStraCommandList::~CMenuObjStraCommandList() = default;

void CMenuObjStraCommandList::BeginTransition() {
  CMenuObjBaseListScr::BeginTransition();
  const int32_t count = MenuIF::GetStrategyCount();
  Setup(1000, 1007, 1, count, 0, 0);
  scrollBarId = 2000;
  upArrowId = 2100;
  downArrowId = 2101;
  entries.clear();
  entries.reserve(32);
  for (int32_t k = 0; k < count; ++k) entries.push_back({k, MenuIF::GetStrategyName(k), MenuIF::GetStrategyHelp(k)});
  SetItemCount(int32_t(entries.size()));
  assignSlot = 0;
}

void CMenuObjStraCommandList::TakeStopRequest() {
  CMenuObjBaseListScr::TakeStopRequest();
  std::vector<StrategyEntry>().swap(entries);
}

void CMenuObjStraCommandList::PointAtKey(int32_t key) {
  int32_t index = 0;
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].key == key) {
      index = int32_t(i);
      break;
    }
  SetCursorIndexPad(index);
}

bool CMenuObjStraCommandList::Input() {
  if (const int32_t hovered = strategy::HoveredRow(this, 1000, visible, 300, 0);
      hovered >= 0 && top + hovered < int32_t(entries.size()))
    row = hovered;
  CMenuObjBaseListScr::Input();
  root_->help->helpText = Text(30021);
  const int32_t index = CursorIndex();
  const StrategyEntry* e = index >= 0 && index < int32_t(entries.size()) ? &entries[size_t(index)] : nullptr;
  root_->SetInfo(e ? e->name : std::string(), e ? e->help : std::string());
  CMenuObjManager* manager = owner();
  if (StrategyActionPressed(ACTION_Confirm)) {
    PlaySe(2);
    if (e) MenuIF::SetFormationValue(assignSlot, e->key);
    if (manager) manager->SetFocus(returnNode, nullptr);
  } else if (StrategyActionReleased(ACTION_Cancel)) {
    PlaySe(3);
    if (manager) manager->SetFocus(returnNode, nullptr);
  }
  return false;
}

void CMenuObjStraCommandList::Draw() {
  CMenuObjBaseListScr::Draw();
  for (int32_t i = 0; i < visible; ++i) {
    const int32_t index = top + i;
    if (index < int32_t(entries.size())) PutText(this, 1000 + i, entries[size_t(index)].name, font_.get());
  }
}
