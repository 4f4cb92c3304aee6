// The monster book's root with its model preview, its page, the monster
// list by category, the category tabs, the data panel and the two
// sub-pages.
#include "menu/book/books/monster_book.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/file/load_file.h"
#include "gfx/device/texture/texture_dictionary.h"
#include "input/bindings/action_table.h"
#include "menu/facade/menu_if.h"
#include "menu/framework/menu_cursor.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_shared.h"
#include "menu/framework/menu_spr.h"
#include "menu/model/menu_background.h"
#include "menu/panels/com_panels.h"
#include "ui/text/font/font_string.h"
#include "ui/window/window_services.h"

namespace {

namespace mb = menu::book;
namespace uw = ui::window;

// Row r uses text sprite 1000 + r and icon sprite 1100 + r, so the ten rows take 1000-1009 and
// 1100-1109.
constexpr int32_t kRows = 10, kFirstRow = 1000, kFirstIcon = 1100;
// Both count calls, not time: the first those of the list's Input since opening, the second those
// of the root's UpdateTransition since the last model request.
constexpr int32_t kGuardFrames = 20, kModelRestFrames = 10;
// The column counts passed with these sizes must fit the sheet: 20 cells of 50 take 1000 of 1024,
// 5 of 48 take 240 of 256, and 8 of 32 fill 256.
constexpr float kIconCell = 50, kIconSheet = 1024, kPlaceCell = 48, kPlaceSheet = 256, kItemCell = 32, kItemSheet = 256;

// Shared by the whole file, not held per book. While it is null, SelectModel falls back to
// ReselectMenuModel.
MenuModelSelector gModelSelector = nullptr;

void SelectModel(int32_t id) {
  if (gModelSelector)
    gModelSelector(id);
  else
    ReselectMenuModel(id);
}

// Takes a record index, not an enemy id: the book's marks are kept by enemy id, which word 7 of
// the record supplies.
bool Recorded(int32_t record) { return MenuIF::IsEnemyBookMarked(MenuIF::GetMonsterWord7(record)); }

void ShowNumberOrUnknown(CMenuObjBase* object, int32_t sprite, bool known, int32_t value, CFontString* font) {
  if (known)
    object->SetSpriteTextF(sprite, uint32_t(value), font, "%d", 1, false, 0, 0);
  else
    object->SetSpriteText(sprite, mb::Text(mb::kUnknownText), font, 0, false, 0, 0, 0, true, 0, 0);
}

}  // namespace

CMenuObjBase* MakeMenuObjBookMons(CMenuObjManager* manager) { return new CMenuObjBookMons(manager); }

void SetMonsterBookModelSelector(MenuModelSelector selector) { gModelSelector = selector; }

// Makes one pass over all monster records and files the encountered ones under their category, in
// record order. A number is the count of earlier records whose word 64 is not 0: with word 64 as
// 0, 1, 1 for records 0 to 2, the numbers are 0, 0 and 1.
void BuildMonsterBookLists(std::vector<MonsterBookEntry> (&lists)[kMonsterCategories]) {
  for (std::vector<MonsterBookEntry>& list : lists) {
    list.clear();
    list.reserve(128);
  }
  const int32_t count = MenuIF::GetMonsterCount();
  int32_t running = 0;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t enemyId = MenuIF::GetMonsterWord7(i);
    const int32_t category = MenuIF::GetMonsterWord27(i);
    const int32_t number = running;
    // Counted before the skip below, so monsters not yet met still use up their number and the
    // others keep theirs as the book fills.
    if (MenuIF::GetMonsterWord64(i) != 0) ++running;
    // A category outside the nine lists leaves the monster unlisted.
    if (!MenuIF::IsEnemyEncountered(enemyId) || category < 0 || category >= kMonsterCategories) continue;
    lists[category].push_back({i, enemyId, MenuIF::GetMonsterWord61(i), category, MenuIF::GetMonsterName(i), number});
  }
}

// ---- CMenuObjBookMons -------------------------------------------------------------------

CMenuObjBookMons::CMenuObjBookMons(CMenuObjManager* manager) : CMenuObjBase(manager) {
  background = new CMenuObjComBGBook(manager);
  background->showModel = 1;
  // The page is handed this root while help is still unset. That works because the page and its
  // list only store or pass on the pointer during construction; they must not use root->help
  // there.
  page = new CMenuObjBookMonsPage(manager, this);
  help = new CMenuObjHelpBar(manager);
  for (CMenuObjBase* child : std::initializer_list<CMenuObjBase*>{background, page, help}) AddChild(child);
  // RequestModel may write to background->param, so it has to follow the creation of the
  // background.
  RequestModel(0);
}

CMenuObjBookMons::~CMenuObjBookMons() {
  delete help;
  delete page;
  delete background;
}

// Clears the model state and the frame clock together, since modelRequestFrame is only meaningful
// against frames. With the request back at 0, the first monster the list selects counts as a
// change.
void CMenuObjBookMons::BeginTransition() {
  CMenuObjBase::BeginTransition();
  modelRequested = modelShown = 0;
  modelRequestFrame = 0;
  frames = 0;
}

// Focus moves down one step per object: the root hands it to the page, and the page's Input hands
// it to the list, where the real input handling sits.
bool CMenuObjBookMons::Input() {
  if (owner()) owner()->SetFocus(page, this);
  return false;
}

// Selects the requested model once the selection has rested. A request made at frame 5 is carried
// out at frame 16, the first with a difference above 10, so models are not loaded for monsters the
// cursor merely passes.
void CMenuObjBookMons::UpdateTransition() {
  CMenuObjBase::UpdateTransition();
  ++frames;
  if (modelRequested != modelShown && frames - modelRequestFrame > kModelRestFrames) {
    modelShown = modelRequested;
    SelectModel(modelShown);
  }
}

void CMenuObjBookMons::SelectById(int32_t enemyId) { page->list->SelectById(enemyId); }

// Called from each Input of the list, so an unchanged id must return at once; otherwise the rest
// period would restart on every call and never run out. A new id clears the model right away and
// leaves the selection of the new one to UpdateTransition.
void CMenuObjBookMons::RequestModel(int32_t enemyId) {
  if (enemyId == modelRequested) return;
  modelRequested = enemyId;
  modelRequestFrame = frames;
  background->param = enemyId;
  SelectModel(0);
}

// ---- CMenuObjBookMonsPage ---------------------------------------------------------------

CMenuObjBookMonsPage::CMenuObjBookMonsPage(CMenuObjManager* manager, CMenuObjBookMons* root) : CMenuObjBase(manager) {
  list = new CMenuObjBookMonsSelect(manager, root, this);
  data = new CMenuObjBookMonsData(manager);
  // The tabs keep a pointer to the list, so the list is created before them.
  tabs = new CMenuObjBookMonsCate(manager, list);
  sub0 = new CMenuObjBookMonsDataSub00(manager);
  sub1 = new CMenuObjBookMonsDataSub01(manager);
  for (CMenuObjBase* child : std::initializer_list<CMenuObjBase*>{list, data, tabs, sub0, sub1}) AddChild(child);
}

CMenuObjBookMonsPage::~CMenuObjBookMonsPage() {
  for (CMenuObjBase* child : std::initializer_list<CMenuObjBase*>{list, data, tabs, sub0, sub1}) delete child;
}

// Every opening starts on sub-page 0, whichever was shown last. subPage and the visible panel must
// change together, because the list reads subPage to choose its help text and to decide whether
// confirm may enter sub1.
void CMenuObjBookMonsPage::BeginTransition() {
  CMenuObjBase::BeginTransition();
  subPage = 0;
  sub0->Show();
  sub1->Hide();
}

bool CMenuObjBookMonsPage::Input() {
  if (owner()) owner()->SetFocus(list, this);
  return false;
}

void CMenuObjBookMonsPage::ToggleSubPanel() {
  if (subPage == 0) {
    sub0->Hide();
    sub1->Show();
    subPage = 1;
  } else {
    sub1->Hide();
    sub0->Show();
    subPage = 0;
  }
}

// ---- CMenuObjBookMonsSelect ---------------------------------------------------------------

CMenuObjBookMonsSelect::CMenuObjBookMonsSelect(CMenuObjManager* manager, CMenuObjBookMons* root,
                                               CMenuObjBookMonsPage* page)
    : CMenuObjBaseListScr(manager), root_(root), page_(page), font_(std::make_unique<CFontString>()) {}

CMenuObjBookMonsSelect::~CMenuObjBookMonsSelect() = default;

// The tabs call this when the pointer is on one of them. A target out of range falls back to
// category 0, and the item count is updated with it so that scrolling follows the length of the
// new list.
void CMenuObjBookMonsSelect::SetPage(int32_t target) {
  category = target >= 0 && target < kMonsterCategories ? target : 0;
  SetItemCount(int32_t(Current().size()));
}

void CMenuObjBookMonsSelect::BuildLists() {
  BuildMonsterBookLists(lists);
  // Checked before Current() is used, which picks the list by category.
  if (category < 0 || category >= kMonsterCategories) category = 0;
  SetItemCount(int32_t(Current().size()));
}

// Only notes the jump; BeginTransition carries it out at the next opening. The lists are rebuilt
// first because TakeStopRequest empties them. An enemy that has not been met is in no list and
// leaves the jump fields as they were.
void CMenuObjBookMonsSelect::SelectById(int32_t enemyId) {
  BuildLists();
  for (int32_t c = 0; c < kMonsterCategories; ++c)
    for (size_t i = 0; i < lists[c].size(); ++i)
      if (lists[c][i].enemyId == enemyId) {
        jumpPending = true;
        jumpCategory = c;
        jumpIndex = int32_t(i);
      }
}

// Opens on the noted jump if there is one, otherwise on category 0. In both cases the category is
// set before BuildLists, which takes the item count from it, and the cursor is placed only after
// that count is known.
void CMenuObjBookMonsSelect::BeginTransition() {
  CMenuObjBaseListScr::BeginTransition();
  inputFrames = 0;
  Setup(kFirstRow, kFirstRow + kRows - 1, 1, 10, 16, 3);
  upArrowId = 2000;
  downArrowId = 2001;
  if (!jumpPending) {
    category = 0;
    BuildLists();
  } else {
    category = jumpCategory;
    BuildLists();
    MenuMouseActive() ? SetCursorIndex(jumpIndex) : SetCursorIndexPad(jumpIndex);
    // Cleared once used, so the next ordinary opening starts on category 0 again.
    jumpPending = false;
  }
  DebugPrintf("monster book: opened on category %d, row %d of %zu\n", category, CursorIndex(), Current().size());
  std::string counts;
  for (const std::vector<MonsterBookEntry>& list : lists) counts += " " + std::to_string(list.size());
  DebugPrintf("monster book: met by category%s\n", counts.c_str());
}

void CMenuObjBookMonsSelect::TakeStopRequest() {
  CMenuObjBaseListScr::TakeStopRequest();
  // Swapping with an empty temporary gives the memory back, while clear() would keep the reserved
  // 128 entries. The next opening builds the lists anew.
  for (std::vector<MonsterBookEntry>& list : lists) std::vector<MonsterBookEntry>().swap(list);
  DebugPrintf("monster book: closed\n");
}

// Runs while the list has focus: the base class moves the cursor first, then the selected entry is
// passed to the model and the panels, and only then are the book's own actions read.
bool CMenuObjBookMonsSelect::Input() {
  MenuClearPointerForPad();
  CMenuObjBaseListScr::Input();
  mb::SetHelp(root_->help, mb::Text(page_->subPage == 1 ? 30376 : 30535));
  const int32_t c = CursorIndex();
  const bool present = c >= 0 && c < int32_t(Current().size());
  // An empty category has no valid cursor row, so a default entry stands in and the panels and the
  // model request still get defined values.
  const MonsterBookEntry selected = present ? Current()[size_t(c)] : MonsterBookEntry{};
  root_->RequestModel(selected.enemyId);
  // The panels receive the record index, while the model request above uses the enemy id; the two
  // are not interchangeable.
  page_->data->param = page_->sub0->param = page_->sub1->param = selected.index;
  page_->data->number = selected.number;
  ++inputFrames;
  const int32_t before = category;
  // Ignores these actions for the first 20 calls after opening; the 21st is the first to accept
  // one. Rotating the model and cancelling lie outside the guard and work at once.
  if (inputFrames > kGuardFrames) {
    if (uw::ActionPressed(ACTION_Change_Leader)) {
      page_->ToggleSubPanel();
      PlaySe(mb::kSePage);
    }
    // Only sub1 takes focus, so confirm does nothing while sub-page 0 is shown. The list passes
    // itself along as the place to return to.
    if (uw::ActionPressed(ACTION_Confirm) && page_->subPage == 1) {
      if (owner()) owner()->SetFocus(page_->sub1, this);
      PlaySe(mb::kSeDecide);
    }
    if (uw::ActionPressed(ACTION_Switch_Category_Left)) {
      // The steps wrap at both ends: left from category 0 goes to the last one, and right from the
      // last goes to 0.
      category = category == 0 ? kMonsterCategories - 1 : category - 1;
      PlaySe(mb::kSePage);
    }
    if (uw::ActionPressed(ACTION_Switch_Category_Right)) {
      category = category == kMonsterCategories - 1 ? 0 : category + 1;
      PlaySe(mb::kSePage);
    }
  }
  if (category != before) DebugPrintf("monster book: category %d, %zu met\n", category, Current().size());
  // Must follow the category steps, so that the base list never works with the length of the
  // category just left.
  SetItemCount(int32_t(Current().size()));
  page_->tabs->param = category;
  // Held rather than pressed, so the model keeps turning for as long as the button is down.
  if (uw::ActionHeld(ACTION_Switch_Secondary_Category_Left)) RotateMenuModelLeft();
  if (uw::ActionHeld(ACTION_Switch_Secondary_Category_Right)) RotateMenuModelRight();
  if (uw::ActionReleased(ACTION_Cancel)) {
    if (owner()) owner()->ChangeRoot(mb::TopLibraryRow(owner()), nullptr);
    PlaySe(mb::kSeCancel);
  }
  return false;
}

// With the mouse in use, the row under the pointer becomes the current one before the base class
// draws, so the cursor appears there in the same frame. Only rows with an entry can be hit.
void CMenuObjBookMonsSelect::Draw() {
  float x = 0, y = 0;
  if (MenuMouseActive() && MenuPointer(&x, &y))
    for (int32_t r = 0; r < kRows && top + r < int32_t(Current().size()); ++r)
      if (mb::SpriteHit(this, GetSprManager()->FindSprite(kFirstRow + r), x, y, 0, 25)) row = r;
  CMenuObjBaseListScr::Draw();
  for (int32_t r = 0; r < kRows; ++r) {
    const int32_t index = top + r;
    const bool present = index < int32_t(Current().size());
    CMenuSprObj* icon = GetSprManager()->FindSprite(kFirstIcon + r);
    // The icon sprites persist between frames, so rows past the end must be hidden explicitly:
    // with 3 entries and top at 0, rows 3 to 9 lose their icons and get no text.
    if (icon) present ? icon->Show() : icon->Hide();
    if (!present) continue;
    const MonsterBookEntry& e = Current()[size_t(index)];
    mb::SetSpriteCell(icon, e.icon, 20, kIconCell, kIconSheet);
    SetSpriteText(kFirstRow + r, e.name.c_str(), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
  }
  SetSpriteTextF(1200, uint32_t(MenuIF::GetEnemyBookRate()), font_.get(), "%d%%", 1, false, 0, 0);
  // An empty category shows neither position nor total. Otherwise the position is counted from 1,
  // so cursor index 0 reads as 1.
  if (!Current().empty()) {
    SetSpriteTextF(1300, uint32_t(CursorIndex() + 1), font_.get(), "%d", 1, false, 0, 0);
    SetSpriteTextF(1301, uint32_t(Current().size()), font_.get(), "%d", 1, false, 0, 0);
  }
}

// ---- CMenuObjBookMonsCate ------------------------------------------------------------------

CMenuObjBookMonsCate::CMenuObjBookMonsCate(CMenuObjManager* manager, CMenuObjBookMonsSelect* list)
    : CMenuObjBase(manager),
      list_(list),
      sheet_(std::make_unique<CSysTexObj>()),
      font_(std::make_unique<CFontString>()) {}

CMenuObjBookMonsCate::~CMenuObjBookMonsCate() { sheet_->Release(); }

void CMenuObjBookMonsCate::BeginTransition() {
  CMenuObjBase::BeginTransition();
  // Released before Init so that the sheet of an earlier opening is not still held when the new
  // one is loaded.
  sheet_->Release();
  sheet_->Init("U_ICONSORT00", nullptr);
}

void CMenuObjBookMonsCate::TakeStopRequest() {
  CMenuObjBase::TakeStopRequest();
  sheet_->Release();
}

// Also handles the pointer: a tab under it switches the list's category, but only while the list
// has focus, so passing over the tabs changes nothing while sub1 is in use.
void CMenuObjBookMonsCate::Draw() {
  float x = 0, y = 0;
  if (MenuMouseActive() && owner() && owner()->GetFocus() == list_ && MenuPointer(&x, &y))
    for (int32_t tab = 0; tab < kMonsterCategories; ++tab)
      if (mb::SpriteHit(this, GetSprManager()->FindSprite(1000 + tab), x, y, 60, 25)) {
        // This runs on every draw while the pointer rests on a tab, so the sound is tied to a real
        // change of category.
        if (tab != list_->category) PlaySe(mb::kSePage);
        list_->SetPage(tab);
        param = tab;
        break;
      }
  CMenuSprObj* current = GetSprManager()->FindSprite(1000 + param);
  // The current tab is enlarged by 6 on each side for this draw only: x 100 with width 50 becomes
  // x 94 with width 62. The saved key is put back after the highlight is drawn; without that the
  // tab would grow with every frame.
  MenuSprKey rest{};
  if (current) {
    rest = current->key();
    current->key().x -= 6;
    current->key().y -= 6;
    current->key().width += 12;
    current->key().height += 12;
  }
  CMenuObjBase::Draw();
  if (current) {
    mb::DrawTabHighlight(this, current, sheet_.get());
    current->key() = rest;
  }
  SetSpriteText(1100, mb::Text(30114), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
  SetSpriteText(1101, mb::Text(30211 + param), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
}

// ---- CMenuObjBookMonsData -------------------------------------------------------------------

CMenuObjBookMonsData::CMenuObjBookMonsData(CMenuObjManager* manager)
    : CMenuObjBase(manager), font_(std::make_unique<CFontString>()) {}

CMenuObjBookMonsData::~CMenuObjBookMonsData() = default;

// Values of a monster that is met but not recorded appear as the unknown text, while its icon,
// name and number are shown regardless. The icon cell is set before the base class draws the
// sprites, and the texts go on top afterwards.
void CMenuObjBookMonsData::Draw() {
  const int32_t record = param;
  const bool known = Recorded(record);
  mb::SetSpriteCell(GetSprManager()->FindSprite(1300), MenuIF::GetMonsterWord61(record), 20, kIconCell, kIconSheet);
  CMenuObjBase::Draw();
  // The order matters: value i goes to sprite 1100 + i beside the label with text id 30053 + i.
  const int32_t values[7] = {int32_t(MenuIF::GetMonsterHp(record)), int32_t(MenuIF::GetMonsterTp(record)),
                             MenuIF::GetMonsterStat2(record),       MenuIF::GetMonsterStat3(record),
                             MenuIF::GetMonsterStat4(record),       MenuIF::GetMonsterStat5(record),
                             MenuIF::GetMonsterStat7(record)};
  for (int32_t i = 0; i < 7; ++i) {
    SetSpriteText(1000 + i, mb::Text(30053 + i), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
    ShowNumberOrUnknown(this, 1100 + i, known, values[i], font_.get());
  }
  SetSpriteText(1601, mb::Text(30222), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
  ShowNumberOrUnknown(this, 1600, known, MenuIF::GetMonsterWord10(record), font_.get());
  // Record 0 gets no name.
  if (record > 0)
    SetSpriteText(1200, MenuIF::GetMonsterName(record).c_str(), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
  SetSpriteTextF(1400, uint32_t(number), font_.get(), "%d", 1, false, 0, 0);
}

// ---- CMenuObjBookMonsDataSub00 ----------------------------------------------------------------

CMenuObjBookMonsDataSub00::CMenuObjBookMonsDataSub00(CMenuObjManager* manager)
    : CMenuObjBase(manager), font_(std::make_unique<CFontString>()) {}

CMenuObjBookMonsDataSub00::~CMenuObjBookMonsDataSub00() = default;

// Sorts the six rates into two rows of icons and adds the rewards below, which stay unknown until
// the monster is recorded. The icons do not depend on that record.
void CMenuObjBookMonsDataSub00::Draw() {
  const int32_t record = param;
  CMenuSprManager* sprites = GetSprManager();
  // All twelve icons are hidden first, because the previous monster may have shown more of them
  // than this one needs.
  for (int32_t i = 0; i < 6; ++i)
    for (int32_t base : {2000, 2100})
      if (CMenuSprObj* s = sprites->FindSprite(base + i)) s->Hide();
  weak.clear();
  strong.clear();
  if (record > 0)
    for (int32_t j = 0; j < 6; ++j) {
      const int32_t rate = MenuIF::GetMonsterAttr(record, j);
      // A rate of exactly 100 goes into neither row. Rates of 50, 100, 150, 100, 100, 200 give
      // weak {0} and strong {2, 5}.
      if (rate < 100) weak.push_back(j);
      if (rate > 100) strong.push_back(j);
    }
  // Each row fills from the left with the element's cell along the sheet.
  auto place = [sprites](int32_t base, const std::vector<int32_t>& elements) {
    for (size_t i = 0; i < elements.size(); ++i) {
      CMenuSprObj* s = sprites->FindSprite(base + int32_t(i));
      if (!s) continue;
      s->Show();
      // Calculated from the sprite's definition rather than its current key, so repeated draws do
      // not add up. For strong {2, 5}, sprite 2100 shows the cell 2 widths along and sprite 2101
      // the one 5 widths along.
      s->key().u = s->definition().rest.u + s->definition().rest.uvWidth * float(elements[i]);
    }
  };
  place(2000, weak);
  place(2100, strong);
  CMenuObjBase::Draw();
  for (int32_t i = 0; i < 5; ++i)
    SetSpriteText(1000 + i, mb::Text(30224 + i), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
  SetSpriteText(1300, "", font_.get(), 0, false, 0, 0, 0, true, 0, 0);
  const bool known = Recorded(record);
  ShowNumberOrUnknown(this, 1100, known, MenuIF::GetMonsterWord36(record), font_.get());
  ShowNumberOrUnknown(this, 1101, known, MenuIF::GetMonsterWord38(record), font_.get());
  ShowNumberOrUnknown(this, 1102, known, MenuIF::GetMonsterWord37(record), font_.get());
}

// ---- CMenuObjBookMonsDataSub01 ----------------------------------------------------------------

CMenuObjBookMonsDataSub01::CMenuObjBookMonsDataSub01(CMenuObjManager* manager)
    : CMenuObjBaseList(manager), font_(std::make_unique<CFontString>()) {}

CMenuObjBookMonsDataSub01::~CMenuObjBookMonsDataSub01() = default;

// Row 0 is the place and has no item, so it gives 0, as does any row outside 1-5. Rows 1-4 map to
// indexes 0-3 of word 39, and row 5 has a word of its own.
int32_t CMenuObjBookMonsDataSub01::RowItem(int32_t record, int32_t row) {
  if (row >= 1 && row <= 4) return MenuIF::GetMonsterWord39(record, row - 1);
  return row == 5 ? MenuIF::GetMonsterWord47(record) : 0;
}

void CMenuObjBookMonsDataSub01::BeginTransition() {
  CMenuObjBaseList::BeginTransition();
  Setup(1100, 1105, 16, 4, 0xFFFFFFFFu, 3);
}

bool CMenuObjBookMonsDataSub01::Input() {
  CMenuObjBaseList::Input();
  const int32_t record = param;
  float x = 0, y = 0;
  // The pointer moves the cursor before confirm is read, so a click acts on the row under it.
  if (MenuMouseActive() && MenuPointer(&x, &y))
    for (int32_t r = 0; r < rowCount; ++r)
      if (mb::SpriteHit(this, GetSprManager()->FindSprite(firstId + r), x, y, 0, 30)) cursor = r;
  CMenuObjManager* manager = owner();
  if (uw::ActionPressed(ACTION_Confirm)) {
    if (cursor == 0) {
      const int32_t place = MenuIF::GetMonsterWord65(record);
      // JumpToBook stands last because it performs the jump: it is reached only when the world map
      // item is held and the place is set and visited. The sound plays only if the jump succeeds.
      if (MenuIF::GetItemCount(mb::kWorldMapItem) > 0 && place != 0 && MenuIF::IsWorldMapBit(place) &&
          mb::JumpToBook(manager, mb::kWorldRoot, place, this))
        PlaySe(mb::kSeDecide);
    } else {
      const int32_t item = RowItem(record, cursor);
      // Unlike the place row, which goes by the visited bit, an item row needs the monster to be
      // recorded. A row without an item, or a missing item book root, does nothing.
      if (MenuIF::GetItemCount(mb::kItemBookItem) > 0 && Recorded(record) && item != 0 && manager &&
          manager->GetRoot(mb::kItemBookRoot)) {
        DebugPrintf("monster book: to the item book on item %d\n", item);
        if (mb::JumpToBook(manager, mb::kItemBookRoot, item, this)) PlaySe(mb::kSeDecide);
      }
    }
  } else if (uw::ActionReleased(ACTION_Cancel)) {
    if (manager) manager->SetFocus(returnNode, nullptr);
    PlaySe(mb::kSeCancel);
  }
  return false;
}

// Builds the labels and icons from two separate conditions, the visited place for row 0 and the
// recorded monster for rows 1-5, then lets the base class draw them. A place can therefore be
// named while the items are still unknown.
void CMenuObjBookMonsDataSub01::Draw() {
  const int32_t record = param;
  const bool known = Recorded(record);
  const int32_t place = MenuIF::GetMonsterWord65(record);
  const bool visited = MenuIF::IsWorldMapBit(place);
  labels.assign(size_t(rowCount), std::string());
  if (!labels.empty())
    labels[0] = visited ? MenuIF::GetWorldItemText(MenuIF::IndexOfWorld(place)) : mb::Text(mb::kUnknownText);
  // Bounded by rowCount as well as 5, since labels has just been sized to rowCount.
  for (int32_t r = 1; r < rowCount && r <= 5; ++r)
    labels[size_t(r)] = known ? MenuIF::GetItemName(RowItem(record, r)) : mb::Text(mb::kUnknownText);
  CMenuSprManager* sprites = GetSprManager();
  const int32_t cell = MenuIF::GetMonsterWord66(record);
  if (CMenuSprObj* s = sprites->FindSprite(1205)) {
    const bool shown = visited && cell != -1;
    shown ? s->Show() : s->Hide();
    if (shown) mb::SetSpriteCell(s, cell, 5, kPlaceCell, kPlaceSheet);
  }
  // The icon ids are shifted against the rows: rows 1-5 use sprites 1200-1204, and 1205 belongs to
  // the place in row 0. Category 0 has no icon, so its sprite is hidden.
  for (int32_t r = 1; r <= 5; ++r) {
    CMenuSprObj* s = sprites->FindSprite(1199 + r);
    if (!s) continue;
    const int32_t category = MenuIF::GetItemCategory(RowItem(record, r));
    const bool shown = known && category != 0;
    shown ? s->Show() : s->Hide();
    if (shown) mb::SetSpriteCell(s, category, 8, kItemCell, kItemSheet);
  }
  CMenuObjBaseList::Draw();
  for (int32_t i = 0; i < 3; ++i)
    SetSpriteText(1000 + i, mb::Text(30230 + i), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
}
