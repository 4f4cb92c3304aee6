// The enemy data view: root 22 with its help line and data card. Begun, it
// pauses the game and marks a menu open (flags 9, 3 and 24); on its first
// frame the menu background comes up with the unit's model; after 90
// frames Confirm or Cancel goes back to the node it was entered from, and
// stopping takes the model, the background and the flags down again.
#include "menu/book/battle/btl_enemy_view.h"

#include <algorithm>

#include "engine/sysflag.h"
#include "game/state/pc_status.h"
#include "input/bindings/action_table.h"
#include "menu/facade/menu_if.h"
#include "menu/framework/menu_cursor.h"
#include "menu/framework/menu_manager.h"
#include "menu/model/menu_background.h"
#include "ui/text/font/font_string.h"
#include "ui/text/string_dic.h"
#include "ui/window/window_services.h"

namespace {

namespace uw = ui::window;

constexpr int kFlagPause = kFlagPaused, kFlagMenuOpen = 3, kFlagBackdrop = 24;
constexpr int32_t kHelpText = 30431;
constexpr int32_t kLabelTexts[10] = {30053, 30054, 30055, 30056, 30057, 30058, 30254, 30255, 30222, 30577};
constexpr int32_t kTypeTextBase = 30211;
constexpr int32_t kGaugeFlag = 1906;
// The book icon: cells of 50 texels, 20 a row, on a 1024-texel texture.
constexpr int32_t kIconsPerRow = 20;
constexpr float kIconCell = 50.0f / 1024.0f;
constexpr int32_t kMonsterIconWord = 61;

const char* Text(int32_t id) {
  const char* t = GetTextById(uint32_t(id));
  return t ? t : "";
}

void ShowSprite(CMenuSprObj* s, bool on) {
  if (s) on ? s->Show() : s->Hide();
}

}  // namespace

// ---- the data card ------------------------------------------------------------------------

CMenuObjSpectaclesParam::CMenuObjSpectaclesParam(CMenuObjManager* manager)
    : CMenuObjBase(manager), font_(std::make_unique<CFontString>()) {}
CMenuObjSpectaclesParam::~CMenuObjSpectaclesParam() = default;

void CMenuObjSpectaclesParam::Draw() {
  CMenuSprManager* sprites = GetSprManager();
  for (int32_t k = 0; k < kElements; ++k) {
    ShowSprite(sprites->FindSprite(4000 + k), false);
    ShowSprite(sprites->FindSprite(4100 + k), false);
  }
  if (unit) {
    // Resisted elements fill the first row from its start, weak ones the
    // second; each icon shows its element's picture (the layout's picture
    // of element 0, stepped one picture width along per element).
    int32_t resisted = 0, weak = 0;
    for (int32_t i = 0; i < kElements; ++i) {
      const int32_t rate = MenuIF::GetCharaParamEx(unit, i);
      if (rate == 100) continue;
      CMenuSprObj* icon = sprites->FindSprite(rate < 100 ? 4000 + resisted++ : 4100 + weak++);
      if (!icon) continue;
      icon->key().u = icon->definition().rest.u + float(i) * icon->definition().rest.uvWidth;
      icon->Show();
    }
    const int32_t book = MenuIF::GetMonsterBookNo(MenuIF::GetCharaId(unit));
    if (CMenuSprObj* icon = sprites->FindSprite(2000)) {
      const int32_t n = std::max(MenuIF::GetMonsterWord(book, kMonsterIconWord), 0);
      icon->key().u = float(n % kIconsPerRow) * kIconCell;
      icon->key().v = float(n / kIconsPerRow) * kIconCell;
      icon->Show();
    }
    const bool gauges = MenuIF::TestEventBit(kGaugeFlag);
    for (int32_t i = 0; i < 3; ++i) {
      if (CMenuSprObj* bar = sprites->FindSprite(3000 + i))
        bar->key().width = bar->definition().rest.width * MenuIF::GetCharaSubGaugeRate(unit, i) / 100.0f;
      for (int32_t id : {3000 + i, 3100 + i, 3200 + i}) ShowSprite(sprites->FindSprite(id), gauges);
    }
  }
  CMenuObjBase::Draw();
  if (!unit) return;
  for (int32_t k = 0; k < 10; ++k)
    SetSpriteText(1100 + k, Text(kLabelTexts[k]), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
  const int32_t book = MenuIF::GetMonsterBookNo(MenuIF::GetCharaId(unit));
  SetSpriteText(1200, MenuIF::GetMonsterName(book).c_str(), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
  const int32_t numbers[] = {MenuIF::GetCharaHp(unit),
                             MenuIF::GetCharaMaxHp(unit),
                             MenuIF::GetCharaTp(unit),
                             MenuIF::GetCharaMaxTp(unit),
                             MenuIF::GetCharaDerivedParamA(unit),
                             MenuIF::GetCharaDerivedParamC(unit),
                             MenuIF::GetCharaDerivedParamB(unit),
                             MenuIF::GetCharaDerivedParamD(unit),
                             MenuIF::GetCharaLevel(unit)};
  for (int32_t k = 0; k < 9; ++k) SetSpriteTextF(1201 + k, uint32_t(numbers[k]), font_.get(), "%d", 1, false, 0, 0);
  SetSpriteText(1210, Text(kTypeTextBase + MenuIF::GetCharaBookValue(unit)), font_.get(), 0, false, 0, 0, 0, true, 0,
                0);
}

// ---- the root -------------------------------------------------------------------------------

CMenuObjBase* MakeMenuObjSpectacles(CMenuObjManager* manager) { return new CMenuObjSpectacles(manager); }

CMenuObjSpectacles::CMenuObjSpectacles(CMenuObjManager* manager) : CMenuObjBase(manager) {
  help = new CMenuObjHelpBar(manager);
  card = new CMenuObjSpectaclesParam(manager);
  AddChild(help);
  AddChild(card);
}

CMenuObjSpectacles::~CMenuObjSpectacles() {
  delete help;
  delete card;
}

void CMenuObjSpectacles::SetUnit(const CPCStatus* status) {
  unit_ = status;
  card->unit = status;
}

void CMenuObjSpectacles::Reset() {
  CMenuObjBase::Reset();
  SetUnit(nullptr);
}

void CMenuObjSpectacles::BeginTransition() {
  CMenuObjBase::BeginTransition();
  for (int flag : {kFlagPause, kFlagMenuOpen, kFlagBackdrop}) SetSystemFlag(flag, 1);
  inputFrames = 0;
}

void CMenuObjSpectacles::TakeStopRequest() {
  CMenuObjBase::TakeStopRequest();
  // What the first frame brought up goes down again; a view stopped before
  // its first frame put nothing up.
  if (modelShown_) HideMenuModel();
  if (backgroundShown_) HideMenuBackground();
  modelShown_ = backgroundShown_ = false;
  for (int flag : {kFlagPause, kFlagMenuOpen, kFlagBackdrop}) SetSystemFlag(flag, 0);
  SetUnit(nullptr);
}

bool CMenuObjSpectacles::Input() {
  CMenuObjBase::Input();
  help->helpText = Text(kHelpText);
  if (++inputFrames <= kMinimumFrames) return false;
  if (!uw::ActionPressed(ACTION_Confirm) && !uw::ActionReleased(ACTION_Cancel)) return false;
  if (CMenuObjManager* manager = owner(); manager && returnNode) manager->ChangeRoot(returnNode, nullptr);
  return false;
}

void CMenuObjSpectacles::UpdateTransition() {
  CMenuObjBase::UpdateTransition();
  if (inputFrames == 1) {
    ShowMenuBackground();
    backgroundShown_ = true;
    if (unit_) {
      ShowMenuModel(MenuIF::GetCharaId(unit_), 1);
      modelShown_ = true;
    }
  }
  if (inputFrames >= 1) UpdateMenuBackground();
}

void CMenuObjSpectacles::Draw() {
  CMenuObjBase::Draw();
  DrawMenuBackground();
}
