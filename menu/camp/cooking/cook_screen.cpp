// The cooking root, the cook panel, the member list, the recipe list and
// the ingredients panel.
#include "menu/camp/cooking/cook_screen.h"

#include <algorithm>

#include "engine/file/load_file.h"
#include "input/bindings/action_table.h"
#include "input/input.h"
#include "menu/facade/menu_if.h"
#include "menu/facade/menu_if_system.h"
#include "menu/framework/menu_cursor.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_shared.h"
#include "menu/panels/com_info.h"
#include "menu/panels/com_panels.h"
#include "menu/system/message_box.h"
#include "ui/text/font/font_string.h"
#include "ui/window/window_services.h"

namespace {

namespace uw = ui::window;

constexpr int32_t kScreenName = 5;
constexpr int32_t kSoundDishOk = 11, kSoundDishFailed = 12;
constexpr int32_t kCookedNotice = 30168;
// One icon cell is 32 / 256 = 0.125 of the texture, so eight icons fill a row. The % 8 and / 8 in
// CMenuObjCookIngred::Draw depend on this.
constexpr float kIconCell = 32.0f / 256.0f;

const char* Text(int32_t id) { return MenuText(id); }

void Put(CMenuObjBase* object, int32_t id, const std::string& text, CFontString* font) {
  object->SetSpriteText(id, text.c_str(), font, 0, false, 0, 0, 0, true, 0, 0);
}

void PutNumber(CMenuObjBase* object, int32_t id, int32_t value, CFontString* font) {
  object->SetSpriteTextF(id, uint32_t(value), font, "%d", 3, false, 0, 0);
}

// Built on first use. The panel's constructor joins the list and its destructor leaves it, so the
// two calls must stay paired.
CSharedSprList& ChargeSprites() {
  static CSharedSprList list;
  return list;
}
// All nine member panels draw with these same sprites. Whatever one panel hides stays hidden for
// the next, so each Draw must set both the shown and the hidden state.
CSharedSprList& MemberSprites() {
  static CSharedSprList list;
  return list;
}

// The row of the selected recipe.
int32_t SelectedRow() { return MenuIF::IndexOfCook(MenuIF::GetCookRecord()); }

}  // namespace

CMenuObjBase* MakeMenuObjCook(CMenuObjManager* manager) { return new CMenuObjCook(manager); }

// ---- CMenuObjCook ----------------------------------------------------------------------------

CMenuObjCook::CMenuObjCook(CMenuObjManager* manager) : CMenuObjBase(manager) {
  // The panels that receive `this` are built while later pointers are still null, so their
  // constructors may store the root but must not reach other panels through it.
  background = new CMenuObjComBG(manager);
  help = new CMenuObjHelpBar(manager);
  info = new CMenuObjComCookInfo(manager);
  header = new CMenuObjComName(manager);
  ingredients = new CMenuObjCookIngred(manager);
  charge = new CMenuObjCookCharge(manager, this);
  list = new CMenuObjCookList(manager, this);
  members = new CMenuObjCookCharaList(manager, this);
  shortcut = new CMenuObjCookShortCut(manager, this);
  result = new CMenuObjCookUse(manager, this);
  messageBox = new CMenuObjMessageBox(manager);
  // The destructor repeats this list to delete the panels. A new panel has to be entered in both
  // places.
  for (CMenuObjBase* child : std::initializer_list<CMenuObjBase*>{background, help, info, header, charge, list,
                                                                  ingredients, members, shortcut, result, messageBox})
    AddChild(child);
}

CMenuObjCook::~CMenuObjCook() {
  for (CMenuObjBase* child : std::initializer_list<CMenuObjBase*>{background, help, info, header, charge, list,
                                                                  ingredients, members, shortcut, result, messageBox})
    delete child;
}

// Returns the screen to its opening state. The ingredients are shown again because the cook panel
// hides them when it opens the shortcuts.
void CMenuObjCook::BeginTransition() {
  CMenuObjBase::BeginTransition();
  shortcut->Hide();
  result->Hide();
  messageBox->Hide();
  ingredients->Show();
}

// The root handles no keys itself. It passes the focus to the cook panel, which then routes it to
// the members, the recipe list, the shortcuts, the message box or the result window.
bool CMenuObjCook::Input() {
  MenuIF::SetSystemFlag3(1);
  if (owner()) owner()->SetFocus(charge, this);
  return false;
}

void CMenuObjCook::UpdateTransition() {
  CMenuObjBase::UpdateTransition();
  header->nameKey = kScreenName;
}

void CMenuObjCook::SetHelp(int32_t textId) { help->helpText = Text(textId); }

// Takes a row of the recipe table, not a recipe id. The panels with the focus call it on every
// Input, so the ingredients panel skips a row it already shows.
void CMenuObjCook::ShowRecipe(int32_t row) {
  ingredients->SetRecipe(row);
  info->SetRecipe(row);
  members->SetRecipe(row);
}

// ---- CMenuObjCookIngred ------------------------------------------------------------------------

CMenuObjCookIngred::CMenuObjCookIngred(CMenuObjManager* manager)
    : CMenuObjBase(manager), font_(std::make_unique<CFontString>()) {
  rows.reserve(16);
}

CMenuObjCookIngred::~CMenuObjCookIngred() = default;

// Going back to row 0 makes the next SetRecipe reload even when the same recipe is still chosen.
// Without it, the held counts of the last visit would remain.
void CMenuObjCookIngred::BeginTransition() {
  CMenuObjBase::BeginTransition();
  if (recipe != 0) {
    recipe = 0;
    MenuIF::LearnRecipe(0, 0);
    Rebuild();
  }
}

void CMenuObjCookIngred::SetRecipe(int32_t row) {
  // Item counts can change while the row stays the same. A caller that changes them must call
  // LearnRecipe and Rebuild itself, as CMenuObjCookCharge::Cook does.
  if (row == recipe) return;
  recipe = row;
  // LearnRecipe comes first because Rebuild reads the ingredient records it prepares. Cook 0 asks
  // for the recipe without judging a particular cook.
  MenuIF::LearnRecipe(row, 0);
  Rebuild();
}

// Copies the current ingredient records into `rows`. Later LearnRecipe calls for other recipes,
// such as those in the list's Draw, therefore do not disturb what this panel shows.
void CMenuObjCookIngred::Rebuild() {
  rows.clear();
  const int32_t n = MenuIF::GetCookResultCount();
  for (int32_t i = 0; i < n; ++i) {
    const int32_t kind = MenuIF::GetCookResultWord13(i);
    // The values follow the field order of CookIngredientRow: name, category, needed, held, kind.
    // Kind 1 takes its name from a text of its own, the other kinds from the item.
    rows.push_back({kind == 1 ? MenuIF::GetCookResultText(i) : MenuIF::GetCookResultItemName(i),
                    MenuIF::GetCookResultWord10(i), MenuIF::GetCookResultWord11(i), MenuIF::GetCookResultWord12(i),
                    kind});
  }
}

void CMenuObjCookIngred::Draw() {
  CMenuSprManager* sprites = GetSprManager();
  // The panel has six lines. Lines without an ingredient hide their icon and their 1500 and 1600
  // sprites, and ingredients after the sixth are not drawn.
  for (int32_t i = 0; i < 6; ++i) {
    const bool shown = i < int32_t(rows.size());
    for (int32_t base : {1100, 1500, 1600})
      if (CMenuSprObj* s = sprites->FindSprite(base + i)) shown ? s->Show() : s->Hide();
    if (CMenuSprObj* icon = sprites->FindSprite(1100 + i); icon && shown) {
      // The category picks a cell in rows of eight. Category 10 gives column 2 and row 1, so u =
      // 0.25 and v = 0.125.
      const int32_t c = rows[size_t(i)].category;
      icon->key().u = float(c % 8) * kIconCell;
      icon->key().v = float(c / 8) * kIconCell;
    }
  }
  CMenuObjBase::Draw();
  Put(this, 1000, Text(30086), font_.get());
  for (int32_t i = 0; i < 6 && i < int32_t(rows.size()); ++i) {
    const CookIngredientRow& r = rows[size_t(i)];
    Put(this, 1200 + i, r.name, font_.get());
    PutNumber(this, 1300 + i, r.needed, font_.get());
    PutNumber(this, 1400 + i, r.held, font_.get());
  }
}

// ---- CMenuObjCookCharge ------------------------------------------------------------------------

CMenuObjCookCharge::CMenuObjCookCharge(CMenuObjManager* manager, CMenuObjCook* root)
    : CMenuObjBaseCharaStatus(manager), root_(root), font_(std::make_unique<CFontString>()) {
  ChargeSprites().Join();
}

CMenuObjCookCharge::~CMenuObjCookCharge() { ChargeSprites().Leave(); }

CMenuSprManager* CMenuObjCookCharge::GetSprManager() { return ChargeSprites().list(); }

void CMenuObjCookCharge::BeginTransition() {
  CMenuObjBaseCharaStatus::BeginTransition();
  roles = CharaStatusRoles{};
  roles.portrait = 1200;
  roles.nameLeft = 1100;
  roles.cursor = 4000;
  row = 0;
  // Loads the records of the recipe chosen earlier, again with cook 0, so that a fallen cook does
  // not matter here.
  MenuIF::LearnRecipe(SelectedRow(), 0);
}

void CMenuObjCookCharge::UpdateTransition() {
  CMenuObjBaseCharaStatus::UpdateTransition();
  // GetBestRecipe yields the character id of the chosen cook in this file, despite its name. The
  // status panel needs the party slot, hence the conversion on each update.
  position = MenuIF::GetPartyPosition(MenuIF::GetBestRecipe());
}

// Tries to cook with the chosen cook. The checks run in order: recipe and cook first, then the
// cooked flag, and either one ends the attempt before TryCook changes anything. After an attempt,
// the panels are refreshed and the focus moves to the result window, for a failed dish as well.
void CMenuObjCookCharge::Cook(int32_t recipeRow) {
  CMenuObjManager* manager = owner();
  const int32_t cook = MenuIF::GetBestRecipe();
  // With a real cook id the return value also covers the cook's state: a cook with 0 HP is refused
  // for every recipe. Row 0 is refused too.
  if (!MenuIF::LearnRecipe(recipeRow, cook)) {
    PlaySe(4);
    return;
  }
  if (MenuIF::GetCookFlag() != 0) {
    PlaySe(4);
    root_->messageBox->SetMessage(Text(kCookedNotice), CMenuObjMessageBox::kNotice);
    if (manager) manager->SetFocus(root_->messageBox, this);
    return;
  }
  // From here on the attempt counts. The ingredients are used up whether the dish succeeds or
  // fails, and the GetCookState and GetCookEffect calls below describe this attempt.
  MenuIF::TryCook(cook, recipeRow);
  PlaySe(MenuIF::GetCookStateFlag() ? kSoundDishOk : kSoundDishFailed);
  // GetCookLastRecipe and GetCookLastCook supply the HP and TP percentages here. They do not read
  // back SetCookLastRecipe and SetCookLastCook, which store the chosen cook and recipe id; those
  // are read with GetBestRecipe and GetCookRecord.
  DebugPrintf("cooking: character %d cooked recipe %d: %s, HP %d%%, TP %d%%\n", cook, MenuIF::GetCookStateWord2(),
              MenuIF::GetCookStateFlag() ? "success" : "failure", MenuIF::GetCookLastRecipe(),
              MenuIF::GetCookLastCook());
  for (int32_t i = 0; i < MenuIF::GetCookListSize(); ++i)
    DebugPrintf("cooking: item %d x %d used, held %d\n", MenuIF::GetCookEffectWord0(i), MenuIF::GetCookEffectWord1(i),
                MenuIF::GetItemCount(MenuIF::GetCookEffectWord0(i)));
  // The panel already shows this row, so SetRecipe would return at once. Reloading the records and
  // calling Rebuild brings the held counts up to date.
  MenuIF::LearnRecipe(root_->ingredients->recipe, 0);
  root_->ingredients->Rebuild();
  root_->list->RebuildRecipes();
  CMenuObjCookUse* result = root_->result;
  result->RestartTransition();
  result->Show();
  // The attempt stores a recipe id, while the result window takes a table row, so the id is
  // converted first.
  result->SetRecipe(MenuIF::IndexOfCook(MenuIF::GetCookStateWord2()));
  if (manager) manager->SetFocus(result, this);
}

// Runs while the cook panel has the focus. It shows the chosen recipe in the other panels, takes
// the row from the pointer, then handles the keys. Row 0 is the cook and row 1 the recipe; Confirm
// opens the member list or the recipe list accordingly.
bool CMenuObjCookCharge::Input() {
  const int32_t r = SelectedRow();
  root_->SetHelp(30097);
  root_->ShowRecipe(r);
  // Keeps the list's cursor on the chosen recipe, so the list opens there. This undoes any
  // browsing that ended with Cancel.
  root_->list->SetCursorToRecipe(MenuIF::GetCookId(r));
  float x = 0, y = 0;
  if (MenuMouseActive() && MenuPointer(&x, &y))
    for (int32_t i = 0; i < 2; ++i)
      if (const CMenuSprObj* s = GetSprManager()->FindSprite(1100 + i)) {
        const MenuSprKey& k = s->key();
        // The row comparison keeps the sound from repeating on every frame the pointer rests on
        // the same row.
        if (MenuPointIn(x, y, k.x, k.y - 10, k.width, k.height) && row != i) {
          row = i;
          PlaySe(1);
        }
      }
  PlaceMenuCursorOnRow(this, GetSprManager()->FindSprite(1100 + row), 0, 0, 0);
  CMenuObjManager* manager = owner();
  // This uses the row from before the Down step below. Tested after it, a single Down on row 0
  // would move to row 1 and open the shortcuts at once. The early return keeps the same press from
  // being handled twice.
  if ((uw::ActionPressed(ACTION_Select_Menu_Item_Down) && row == 1) || uw::ActionPressed(ACTION_Shortcuts_Artres)) {
    PlaySe(2);
    root_->ingredients->Hide();
    root_->shortcut->Show();
    root_->shortcut->cursor = root_->shortcut->rememberedCursor = 0;
    if (manager) manager->SetFocus(root_->shortcut, this);
    return false;
  }
  if (uw::ActionPressed(ACTION_Select_Menu_Item_Up)) {
    PlaySe(1);
    --row;
  }
  if (uw::ActionPressed(ACTION_Select_Menu_Item_Down)) {
    PlaySe(1);
    ++row;
  }
  // Up on row 0 gives -1 and is brought back to 0, though the move sound has already played.
  row = std::clamp(row, 0, 1);
  if (uw::ActionPressed(ACTION_Item_Skill)) {
    Cook(r);
  } else if (uw::ActionPressed(ACTION_Confirm)) {
    PlaySe(2);
    if (manager) {
      if (row == 0)
        manager->SetFocus(root_->members, this);
      else
        manager->SetFocus(root_->list, this);
    }
  } else if (uw::ActionReleased(ACTION_Cancel)) {
    PlaySe(3);
    if (manager) manager->ChangeRoot(root_->returnNode, nullptr);
  }
  // While system flag 8 is on, input bit 0x80 clears the cooked flag, so Cook no longer stops at
  // the notice.
  if (MenuIF::IsSystemFlag8() && (CSysInput::GetInstance().GetPressed(-1) & 0x80)) MenuIF::SetCookFlag(0);
  return false;
}

void CMenuObjCookCharge::Draw() {
  CMenuObjBaseCharaStatus::Draw();
  Put(this, 1000, Text(30084), font_.get());
  Put(this, 1001, Text(30085), font_.get());
  Put(this, 1101, MenuIF::GetCookName(SelectedRow()), font_.get());
}

// ---- CMenuObjCookList ------------------------------------------------------------------------

CMenuObjCookList::CMenuObjCookList(CMenuObjManager* manager, CMenuObjCook* root)
    : CMenuObjBaseListScr(manager), root_(root), font_(std::make_unique<CFontString>()) {}

CMenuObjCookList::~CMenuObjCookList() = default;

void CMenuObjCookList::BeginTransition() {
  CMenuObjBaseListScr::BeginTransition();
  // Seven visible lines, sprites 1000 to 1006. Draw and the pointer test in Input count from the
  // same 1000.
  Setup(1000, 1006, 1, 0, 0, 0);
  scrollBarId = 2000;
  RebuildRecipes();
}

// Collects the learned recipes. A list index is not a table row: if only row 2 is learned, index 0
// holds row 2. Code that needs the table row must go through CursorRow.
void CMenuObjCookList::RebuildRecipes() {
  rows.clear();
  rows.reserve(64);
  const int32_t n = MenuIF::GetRecipeCount();
  // Row 0 stands for no recipe, as in CursorRow, so the scan starts at 1.
  for (int32_t i = 1; i < n; ++i) {
    const int32_t id = MenuIF::GetCookId(i);
    if (MenuIF::IsRecipeLearned(id)) rows.push_back({i, id, MenuIF::GetCookName(i)});
  }
  SetItemCount(int32_t(rows.size()));
}

// An id that is not in the list, such as an unlearned recipe, leaves the cursor where it was.
void CMenuObjCookList::SetCursorToRecipe(int32_t id) {
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].id == id) {
      SetCursorIndexPad(int32_t(i));
      return;
    }
}

int32_t CMenuObjCookList::CursorRow() const {
  const int32_t index = CursorIndex();
  return index >= 0 && index < int32_t(rows.size()) ? rows[size_t(index)].row : 0;
}

bool CMenuObjCookList::Input() {
  float x = 0, y = 0;
  if (MenuMouseActive() && MenuPointer(&x, &y))
    for (int32_t i = 0; i < visible && top + i < int32_t(rows.size()); ++i)
      if (const CMenuSprObj* s = GetSprManager()->FindSprite(1000 + i)) {
        const MenuSprKey& k = s->key();
        // The hit area is a strip 300 wide and 30 high, starting 20 above the middle of the line's
        // sprite. For a sprite 40 high it covers the first 30 units from its top.
        if (MenuPointIn(x, y, k.x, k.y + k.height / 2 - 20, 300, 30)) row = i;
      }
  CMenuObjBaseListScr::Input();
  const int32_t r = CursorRow();
  // The recipe under the cursor becomes the current one while browsing, so the other panels
  // preview it before it is confirmed.
  MenuIF::LearnRecipe(r, 0);
  root_->SetHelp(30100);
  root_->ShowRecipe(r);
  CMenuObjManager* manager = owner();
  // The list serves two purposes, told apart by the panel that opened it. From the member list the
  // recipe goes into a battle shortcut; from the cook panel it becomes the chosen recipe.
  const bool forShortcut = returnNode == root_->members;
  if (uw::ActionPressed(ACTION_Confirm)) {
    // An empty list makes CursorRow return 0, which must not be stored as a recipe.
    if (r <= 0) {
      PlaySe(4);
    } else if (forShortcut) {
      PlaySe(2);
      // A shortcut is stored in two halves under one slot: the recipe id here and the cook's
      // character id below. The member list set both slot and cook before passing on the focus.
      MenuIF::SetCounterA(shortcutSlot, MenuIF::GetCookId(r));
      MenuIF::SetCounterB(shortcutSlot, shortcutCook);
      if (manager) manager->SetFocus(root_->shortcut, nullptr);
    } else {
      PlaySe(2);
      MenuIF::SetCookLastCook(MenuIF::GetCookId(r));
      if (manager) manager->SetFocus(returnNode, nullptr);
    }
  } else if (uw::ActionReleased(ACTION_Cancel)) {
    PlaySe(3);
    // Browsing loaded the records of the recipe under the cursor, so Cancel loads those of the
    // chosen recipe again.
    if (!forShortcut) MenuIF::LearnRecipe(SelectedRow(), 0);
    if (manager) manager->SetFocus(returnNode, nullptr);
  }
  return false;
}

void CMenuObjCookList::Draw() {
  CMenuObjBaseListScr::Draw();
  const int32_t cook = MenuIF::GetBestRecipe();
  for (int32_t i = 0; i < visible; ++i) {
    const int32_t index = top + i;
    if (index >= int32_t(rows.size())) continue;
    // Here LearnRecipe only serves as a test with the chosen cook. A greyed recipe can still be
    // confirmed, because Input checks just for row 0; the refusal comes when cooking.
    const bool can = MenuIF::LearnRecipe(rows[size_t(index)].row, cook);
    for (int32_t c = 0; c < 4; ++c) font_->colors[size_t(c)] = can ? 0xFFFFFFFFu : 0xFF7F7F7Fu;
    SetSpriteText(1000 + i, rows[size_t(index)].name.c_str(), font_.get(), 0, true, 0, 0, 0, true, 0, 0);
  }
}

// ---- member panels -------------------------------------------------------------------------------

CMenuObjCookCharaOne::CMenuObjCookCharaOne(CMenuObjManager* manager)
    : CMenuObjBaseCharaStatus(manager), font_(std::make_unique<CFontString>()) {
  MemberSprites().Join();
}

CMenuObjCookCharaOne::~CMenuObjCookCharaOne() { MemberSprites().Leave(); }

CMenuSprManager* CMenuObjCookCharaOne::GetSprManager() { return MemberSprites().list(); }

void CMenuObjCookCharaOne::BeginTransition() {
  CMenuObjBaseCharaStatus::BeginTransition();
  roles = CharaStatusRoles{};
  roles.portrait = 1000;
  roles.hpGauge = 1100;
  roles.tpGauge = 1101;
  roles.cursor = 4000;
}

// Success is judged first: a failed dish gives every member row 3, whatever their taste. After a
// success, character 2 is tested with bit 1 << 1 = 2 in the two taste masks.
int32_t CMenuObjCookCharaOne::ReactionRow() const {
  if (!reaction) return 0;
  if (!MenuIF::GetCookStateFlag()) return 3;
  const int32_t cooked = MenuIF::IndexOfCook(MenuIF::GetCookStateWord2());
  const int32_t chara = MenuIF::GetPartyMember(param);
  // Character ids start at 1, and the range check keeps the shift within 32 bits. Any other id
  // gives an empty mask and so row 0.
  const uint32_t bit = chara >= 1 && chara <= 32 ? 1u << (chara - 1) : 0;
  if (uint32_t(MenuIF::GetCookWord8(cooked)) & bit) return 2;
  if (uint32_t(MenuIF::GetCookWord9(cooked)) & bit) return 3;
  return 0;
}

void CMenuObjCookCharaOne::Draw() {
  position = param;
  // Nine panels exist whatever the party size. Those past the last member draw nothing.
  if (param >= MenuIF::GetPartyCount()) return;
  faceRow = ReactionRow();
  CMenuSprManager* sprites = GetSprManager();
  // The value -1 means that no recipe is shown, which hides the stars and the text alike.
  const int32_t mastery = recipe > 0 ? MenuIF::GetMemberCookLevel(param, MenuIF::GetCookId(recipe)) : -1;
  for (int32_t i = 0; i < 3; ++i)
    if (CMenuSprObj* star = sprites->FindSprite(1200 + i))
      mastery >= 0 && mastery < 4 && i < mastery ? star->Show() : star->Hide();
  CMenuObjBaseCharaStatus::Draw();
  if (mastery == 4) Put(this, 1203, Text(30511), font_.get());
}

CMenuObjCookCharaList::CMenuObjCookCharaList(CMenuObjManager* manager, CMenuObjCook* root)
    : CMenuObjBase(manager), root_(root) {
  for (CMenuObjCookCharaOne*& member : members) {
    member = new CMenuObjCookCharaOne(manager);
    AddChild(member);
  }
}

CMenuObjCookCharaList::~CMenuObjCookCharaList() {
  for (CMenuObjCookCharaOne* member : members) delete member;
}

void CMenuObjCookCharaList::Reset() {
  CMenuObjBase::Reset();
  cursor = 0;
}

void CMenuObjCookCharaList::BeginTransition() {
  CMenuObjBase::BeginTransition();
  // Each panel's `param` is its party slot, from which Draw and ReactionRow find the member.
  for (int32_t i = 0; i < 9; ++i) members[i]->param = i;
}

void CMenuObjCookCharaList::SetRecipe(int32_t row) {
  for (CMenuObjCookCharaOne* member : members) member->recipe = row;
}

void CMenuObjCookCharaList::SetReaction(bool on) {
  for (CMenuObjCookCharaOne* member : members) member->reaction = on ? 1 : 0;
}

bool CMenuObjCookCharaList::Input() {
  // At least 1, so that the wrapping below settles on 0 for an empty party instead of leaving the
  // cursor at -1.
  const int32_t n = std::max(MenuIF::GetPartyCount(), 1);
  root_->SetHelp(30101);
  auto step = [&](int32_t action, int32_t delta, bool atEnd) {
    // In the middle of the list a held key repeats, but at an end only a fresh press moves on. A
    // held key thus stops there instead of wrapping round.
    if (atEnd ? uw::ActionPressed(action) : uw::ActionRepeat(action)) {
      cursor += delta;
      PlaySe(1);
    }
  };
  // Both ends are taken before any step, so a Left or Right handled in this frame does not change
  // how Up and Down are judged.
  const bool first = cursor == 0, last = cursor == n - 1;
  step(ACTION_Select_Menu_Item_Left, -1, first);
  if (!first) step(ACTION_Select_Menu_Item_Up, -2, false);
  step(ACTION_Select_Menu_Item_Right, +1, last);
  if (!last) step(ACTION_Select_Menu_Item_Down, +2, false);
  // The members stand in two columns, so Up and Down move by 2. With five members, Down from 3
  // gives 5 and wraps to 0, while Up from 1 gives -1 and wraps to 4.
  if (cursor < 0) cursor = n - 1;
  if (cursor > n - 1) cursor = 0;
  members[std::clamp(cursor, 0, 8)]->PointCursor(0, 0, 0);
  CMenuObjManager* manager = owner();
  // Opened from the shortcuts, the choice is passed on to the recipe list together with the slot.
  // Opened from the cook panel, it sets the cook directly.
  const bool forShortcut = returnNode == root_->shortcut;
  if (uw::ActionPressed(ACTION_Confirm)) {
    PlaySe(2);
    if (forShortcut) {
      root_->list->shortcutSlot = shortcutSlot;
      root_->list->shortcutCook = MenuIF::GetPartyMember(cursor);
      if (manager) manager->SetFocus(root_->list, this);
    } else {
      // Stores the character id, not the party slot, as the chosen cook.
      MenuIF::SetCookLastRecipe(MenuIF::GetPartyMember(cursor));
      if (manager) manager->SetFocus(returnNode, nullptr);
    }
  } else if (uw::ActionReleased(ACTION_Cancel)) {
    PlaySe(3);
    if (manager) manager->SetFocus(returnNode, nullptr);
  }
  return false;
}

// Also lets the pointer pick a member. This happens while drawing, so the new cursor takes effect
// at the next Input.
void CMenuObjCookCharaList::Draw() {
  CMenuObjBase::Draw();
  float x = 0, y = 0;
  if (!MenuMouseActive() || !MenuPointer(&x, &y)) return;
  for (int32_t i = 0; i < MenuIF::GetPartyCount() && i < 9; ++i) {
    float origin[3] = {0, 0, 0}, at[3] = {0, 0, 0};
    // The matrix is brought up to date first, so that the panel's origin maps to its current place
    // for the 150 by 150 hit area.
    members[i]->UpdateMatrix();
    members[i]->TransformPoint(origin, at);
    if (!MenuPointIn(x, y, at[0], at[1], 150, 150)) continue;
    cursor = i;
    // The last member pointed at is remembered, so the sound plays on entering a panel and not on
    // every frame spent over it.
    if (MenuMemberCursor != i) PlaySe(1);
    MenuMemberCursor = i;
  }
}
