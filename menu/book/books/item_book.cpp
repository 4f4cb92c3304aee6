// The item book's root, page, item list by kind, kind tabs, data panel and
// its list of dropping monsters and places.
#include "menu/book/books/item_book.h"

#include <cstdio>
#include <initializer_list>

#include "engine/file/load_file.h"
#include "gfx/device/texture/texture_dictionary.h"
#include "input/bindings/action_table.h"
#include "menu/facade/menu_if.h"
#include "menu/framework/menu_cursor.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_shared.h"
#include "menu/framework/menu_spr.h"
#include "menu/panels/com_panels.h"
#include "ui/text/font/font_string.h"
#include "ui/text/text_prompts.h"
#include "ui/window/window_services.h"

namespace {

namespace mb = menu::book;
namespace uw = ui::window;

// Runs the item book as a tree of nodes around one list. Focus passes from the root to the page to
// the list, whose Input pushes the selected item into the data panel and the two sub panels, and
// the category into the tabs. The tabs write back through SetPage when the mouse is over one of
// them. Confirm moves the focus to the first sub panel, whose rows can jump to the monster book or
// the world map. The entry lists are built on opening and freed on closing.
constexpr int32_t kRows = 10, kFirstRow = 1200, kFirstTabKind = 2, kLastTabKind = 10;
constexpr int32_t kStaItem = 665;
constexpr float kIconCell = 50, kIconSheet = 1024, kItemCell = 32, kItemSheet = 256;

// The id test comes first, so the 0 that RowSource gives for an empty row counts as not recorded.
bool EnemyRecorded(int32_t enemyId) { return enemyId > 0 && MenuIF::IsEnemyBookMarked(enemyId); }

}  // namespace

CMenuObjBase* MakeMenuObjItemBook(CMenuObjManager* manager) { return new CMenuObjItemBook(manager); }

// Sorts the held items into one list per kind, in item table order. The lists are cleared first,
// so calling it again replaces the entries instead of doubling them.
void BuildItemBookLists(std::vector<ItemBookEntry> (&lists)[kItemBookKinds]) {
  for (std::vector<ItemBookEntry>& list : lists) {
    list.clear();
    list.reserve(256);
  }
  const int32_t rows = MenuIF::GetItemTableCount();
  int32_t running = 0;
  for (int32_t i = 0; i < rows; ++i) {
    const int32_t id = MenuIF::GetItemId(i);
    // The number is taken before the count moves on, and items never held still advance it. If the
    // first three items all have a nonzero Param159 and only the third was ever held, that one is
    // listed with number 2. An item whose Param159 is zero shares its number with the item after
    // it.
    const int32_t number = running;
    if (MenuIF::GetItemParam159(id) != 0) ++running;
    const int32_t kind = MenuIF::GetItemKind(id);
    // The kind is used as an array index below, so values outside the lists are dropped here.
    if (!MenuIF::IsItemEverHeld(id) || kind < 0 || kind >= kItemBookKinds) continue;
    lists[kind].push_back({i, id, MenuIF::GetItemName(id), number});
  }
}

std::string ItemBookDescription(int32_t itemId) {
  std::string text = MenuIF::GetItemDescription(itemId);
  // Only this item's description has its button tag swapped for a glyph. Draw asks for the text
  // anew each time, so the glyph is looked up again as well.
  if (itemId == kStaItem) ReplaceInString(&text, "\x06(STA)", GetActionGlyphTag(ACTION_MoonSelector), 1);
  return text;
}

// ---- CMenuObjItemBook ---------------------------------------------------------------------

CMenuObjItemBook::CMenuObjItemBook(CMenuObjManager* manager) : CMenuObjBase(manager) {
  background = new CMenuObjComBGBook(manager);
  page = new CMenuObjItemBookPage(manager, this);
  help = new CMenuObjHelpBar(manager);
  for (CMenuObjBase* child : std::initializer_list<CMenuObjBase*>{background, page, help}) AddChild(child);
}

// The node owns the children it made in the constructor and deletes them itself.
CMenuObjItemBook::~CMenuObjItemBook() {
  delete help;
  delete page;
  delete background;
}

bool CMenuObjItemBook::Input() {
  // The root handles no buttons; it passes the focus on and names itself as the node to return to.
  // The page does the same, so the list gets its first input two frames after opening.
  if (owner()) owner()->SetFocus(page, this);
  return false;
}

// Works while the screen is closed: the list only notes the position and applies it in its
// BeginTransition.
void CMenuObjItemBook::SelectById(int32_t itemId) { page->list->SelectById(itemId); }

// ---- CMenuObjItemBookPage ------------------------------------------------------------------

CMenuObjItemBookPage::CMenuObjItemBookPage(CMenuObjManager* manager, CMenuObjItemBook* root) : CMenuObjBase(manager) {
  data = new CMenuObjItemBookData(manager);
  // The list must exist before the tabs, which take its pointer. The list in turn keeps the page
  // and reaches the panels through it only later, in Input, when all of them are set.
  list = new CMenuObjItemBookSelect(manager, root, this);
  tabs = new CMenuObjItemBookCate(manager, list);
  sub0 = new CMenuObjItemBookDataSub00(manager);
  sub1 = new CMenuObjItemBookDataSub01(manager);
  for (CMenuObjBase* child : std::initializer_list<CMenuObjBase*>{data, list, tabs, sub0, sub1}) AddChild(child);
}

CMenuObjItemBookPage::~CMenuObjItemBookPage() {
  for (CMenuObjBase* child : std::initializer_list<CMenuObjBase*>{data, list, tabs, sub0, sub1}) delete child;
}

void CMenuObjItemBookPage::BeginTransition() {
  CMenuObjBase::BeginTransition();
  // Each opening starts with the first sub panel, whichever one was showing at the last closing.
  subPage = 1;
}

bool CMenuObjItemBookPage::Input() {
  if (owner()) owner()->SetFocus(list, this);
  return false;
}

void CMenuObjItemBookPage::UpdateTransition() {
  CMenuObjBase::UpdateTransition();
  // 1 shows sub0 and 2 shows sub1; another value would leave both panels as they were.
  if (subPage == 1) {
    sub0->Show();
    sub1->Hide();
  } else if (subPage == 2) {
    sub0->Hide();
    sub1->Show();
  }
  data->pageNumber = subPage;
}

// ---- CMenuObjItemBookSelect ------------------------------------------------------------------

CMenuObjItemBookSelect::CMenuObjItemBookSelect(CMenuObjManager* manager, CMenuObjItemBook* root,
                                               CMenuObjItemBookPage* page)
    : CMenuObjBaseListScr(manager), root_(root), page_(page), font_(std::make_unique<CFontString>()) {}

CMenuObjItemBookSelect::~CMenuObjItemBookSelect() = default;

void CMenuObjItemBookSelect::SetPage(int32_t kind) {
  // A kind outside the lists falls back to the first tab. The count is set after this so that it
  // belongs to the new kind.
  category = kind >= 0 && kind < kItemBookKinds ? kind : kFirstTabKind;
  SetItemCount(int32_t(Current().size()));
}

void CMenuObjItemBookSelect::BuildLists() {
  BuildItemBookLists(lists);
  // The category is brought into range before the count is read from its list. Kind 0 is a valid
  // list but has no tab.
  if (category < 0 || category >= kItemBookKinds) category = 0;
  SetItemCount(int32_t(Current().size()));
}

// Rebuilds the lists because closing the screen empties them, then looks through all kinds for the
// item. An item never held is in no list, so the jump fields stay as they were.
void CMenuObjItemBookSelect::SelectById(int32_t itemId) {
  BuildLists();
  for (int32_t k = 0; k < kItemBookKinds; ++k)
    for (size_t i = 0; i < lists[k].size(); ++i)
      if (lists[k][i].itemId == itemId) {
        jumpPending = true;
        jumpCategory = k;
        jumpIndex = int32_t(i);
      }
}

void CMenuObjItemBookSelect::BeginTransition() {
  CMenuObjBaseListScr::BeginTransition();
  Setup(kFirstRow, kFirstRow + kRows - 1, 1, MenuIF::GetItemTableCount(), 15, 3);
  upArrowId = 2000;
  downArrowId = 2001;
  if (!jumpPending) {
    category = kFirstTabKind;
    BuildLists();
  } else {
    // The order matters: the category decides which list BuildLists counts, and the cursor is
    // placed only once that count is known.
    category = jumpCategory;
    BuildLists();
    MenuMouseActive() ? SetCursorIndex(jumpIndex) : SetCursorIndexPad(jumpIndex);
    // The jump serves one opening; the next plain opening starts on the first tab again.
    jumpPending = false;
  }
  DebugPrintf("item book: opened on kind %d, row %d of %zu\n", category, CursorIndex(), Current().size());
}

void CMenuObjItemBookSelect::TakeStopRequest() {
  CMenuObjBaseListScr::TakeStopRequest();
  // Swapping with a temporary frees the memory, which clear() would keep. The vectors stay valid
  // and empty until BuildLists fills them again.
  for (std::vector<ItemBookEntry>& list : lists) std::vector<ItemBookEntry>().swap(list);
  DebugPrintf("item book: closed\n");
}

// The base class handles the cursor first, so the panels below receive the row chosen in this same
// frame. Category buttons come after that, so their change reaches the tabs and panels at the next
// Input.
bool CMenuObjItemBookSelect::Input() {
  MenuClearPointerForPad();
  CMenuObjBaseListScr::Input();
  mb::SetHelp(root_->help, mb::Text(30210));
  page_->tabs->param = category;
  const int32_t c = CursorIndex();
  // In an empty category no row passes this test, and the panels keep the item they last showed.
  if (c >= 0 && c < int32_t(Current().size())) {
    const ItemBookEntry& e = Current()[size_t(c)];
    page_->data->SetItem(e.itemId);
    page_->data->number = e.number;
    page_->sub0->param = page_->sub1->param = e.itemId;
  }
  // Confirm enters sub0, so it is accepted only while that panel is the one showing.
  if (uw::ActionPressed(ACTION_Confirm) && page_->subPage == 1) {
    if (owner()) owner()->SetFocus(page_->sub0, this);
    PlaySe(mb::kSeDecide);
  }
  // Only kinds 2-10 have tabs: stepping from any other kind (opened by a
  // jump) enters the tabs at their ends.
  if (uw::ActionPressed(ACTION_Switch_Category_Left)) {
    // Kind 5 goes to 4, and kind 2 wraps round to 10.
    category = category <= kFirstTabKind || category > kLastTabKind ? kLastTabKind : category - 1;
    PlaySe(mb::kSePage);
  }
  if (uw::ActionPressed(ACTION_Switch_Category_Right)) {
    category = category >= kLastTabKind || category < kFirstTabKind ? kFirstTabKind : category + 1;
    PlaySe(mb::kSePage);
  }
  // The category may have changed above, so the count is brought in line before the frame is
  // drawn.
  SetItemCount(int32_t(Current().size()));
  if (uw::ActionReleased(ACTION_Cancel)) {
    if (owner()) owner()->ChangeRoot(mb::TopLibraryRow(owner()), nullptr);
    PlaySe(mb::kSeCancel);
  }
  return false;
}

void CMenuObjItemBookSelect::Draw() {
  float x = 0, y = 0;
  // Rows follow the pointer without a click. The 25 moves the tested rectangle down and does not
  // enlarge it. Since row counts from top, the third visible row (r = 2) with top at 5 stands for
  // entry 7.
  if (MenuMouseActive() && MenuPointer(&x, &y))
    for (int32_t r = 0; r < kRows && top + r < int32_t(Current().size()); ++r)
      if (mb::SpriteHit(this, GetSprManager()->FindSprite(kFirstRow + r), x, y, 0, 25)) row = r;
  CMenuObjBaseListScr::Draw();
  for (int32_t r = 0; r < kRows && top + r < int32_t(Current().size()); ++r)
    SetSpriteText(kFirstRow + r, Current()[size_t(top + r)].name.c_str(), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
  // The cursor index starts at 0, so the position shown is one higher.
  SetSpriteTextF(1101, uint32_t(CursorIndex() + 1), font_.get(), "%d", 1, false, 0, 0);
  SetSpriteTextF(1102, uint32_t(Current().size()), font_.get(), "%d", 1, false, 0, 0);
  SetSpriteTextF(1100, uint32_t(MenuIF::GetItemCollectionRate()), font_.get(), "%d%%", 1, false, 0, 0);
}

// ---- CMenuObjItemBookCate ----------------------------------------------------------------------

CMenuObjItemBookCate::CMenuObjItemBookCate(CMenuObjManager* manager, CMenuObjItemBookSelect* list)
    : CMenuObjBase(manager),
      list_(list),
      sheet_(std::make_unique<CSysTexObj>()),
      font_(std::make_unique<CFontString>()) {}

CMenuObjItemBookCate::~CMenuObjItemBookCate() { sheet_->Release(); }

void CMenuObjItemBookCate::BeginTransition() {
  CMenuObjBase::BeginTransition();
  // Dropping the sheet before Init keeps a reopening from starting on top of a texture still held.
  sheet_->Release();
  sheet_->Init("U_ICONSORT00", nullptr);
}

void CMenuObjItemBookCate::TakeStopRequest() {
  CMenuObjBase::TakeStopRequest();
  sheet_->Release();
}

void CMenuObjItemBookCate::Draw() {
  float x = 0, y = 0;
  // The tabs react to the mouse only while the list has the focus, so the kind cannot change under
  // a sub panel that is in use.
  if (MenuMouseActive() && owner() && owner()->GetFocus() == list_ && MenuPointer(&x, &y))
    for (int32_t kind = kFirstTabKind; kind <= kLastTabKind; ++kind)
      if (mb::SpriteHit(this, GetSprManager()->FindSprite(1000 + kind - kFirstTabKind), x, y, 65, 35)) {
        // The pointer may rest on a tab for many frames; the sound plays only when the kind really
        // changes.
        if (kind != list_->category) PlaySe(mb::kSePage);
        list_->SetPage(kind);
        param = kind;
        break;
      }
  // Tab sprites start at 1000 for kind 2, so kind 5 uses 1003.
  CMenuSprObj* current = GetSprManager()->FindSprite(1000 + param - kFirstTabKind);
  // A jump can open a kind without a tab. Its computed id could belong to some other sprite, so
  // the result is discarded.
  if (param < kFirstTabKind || param > kLastTabKind) current = nullptr;
  MenuSprKey rest{};
  if (current) {
    // The current tab grows by 6 units on each side around its centre: x 100 with width 60 becomes
    // 94 with width 72. The key is saved first, as the growth would otherwise add up from frame to
    // frame.
    rest = current->key();
    current->key().x -= 6;
    current->key().y -= 6;
    current->key().width += 12;
    current->key().height += 12;
  }
  CMenuObjBase::Draw();
  if (current) {
    // The highlight copies the tab's key, so it has to be drawn before the resting size is put
    // back.
    mb::DrawTabHighlight(this, current, sheet_.get());
    current->key() = rest;
  }
  SetSpriteText(1100, mb::Text(30146), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
  SetSpriteText(1101, mb::Text(30178 + param), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
}

// ---- CMenuObjItemBookData ------------------------------------------------------------------------

CMenuObjItemBookData::CMenuObjItemBookData(CMenuObjManager* manager)
    : CMenuObjBase(manager), font_(std::make_unique<CFontString>()) {}

CMenuObjItemBookData::~CMenuObjItemBookData() = default;

void CMenuObjItemBookData::BeginTransition() {
  CMenuObjBase::BeginTransition();
  // Forgetting the item makes the first SetItem after opening load the picture, even for the same
  // item as before.
  itemId = 0;
}

void CMenuObjItemBookData::SetItem(int32_t id) {
  // The list calls this on each input frame; without the test the picture would be released and
  // loaded again each time.
  if (id == itemId) return;
  itemId = id;
  picture.Release();
  picture.Load(MenuIF::GetItemIconName(id));
}

void CMenuObjItemBookData::Draw() {
  CMenuSprManager* sprites = GetSprManager();
  if (CMenuSprObj* s = sprites->FindSprite(1000)) {
    // Ids below 1 mean no item, and the picture sprite is hidden for them.
    itemId < 1 ? s->Hide() : s->Show();
    s->SetTexture(picture.IsLoaded() ? picture.texture() : nullptr);
  }
  // The category picks an icon from 8 columns: category 10 is column 2, row 1, so u is 0.25 and v
  // is 0.125.
  mb::SetSpriteCell(sprites->FindSprite(1100), MenuIF::GetItemCategory(itemId), 8, kItemCell, kItemSheet);
  CMenuObjBase::Draw();
  char digits[16];
  std::snprintf(digits, sizeof digits, "%04d", number);
  SetSpriteText(1001, digits, font_.get(), 0, false, 0, 0, 0, true, 0, 0);
  SetSpriteText(1002, mb::Text(30189), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
  SetSpriteText(1003, MenuIF::GetItemName(itemId).c_str(), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
  SetSpriteText(1500, mb::Text(30150), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
  SetSpriteText(1600, ItemBookDescription(itemId).c_str(), font_.get(), 0, false, 0, 0, 0, false, 0, 0);
  SetSpriteTextF(1200, uint32_t(pageNumber), font_.get(), "%d", 1, false, 0, 0);
  SetSpriteTextF(1201, 2, font_.get(), "%d", 1, false, 0, 0);
}

// ---- CMenuObjItemBookDataSub00 ---------------------------------------------------------------------

CMenuObjItemBookDataSub00::CMenuObjItemBookDataSub00(CMenuObjManager* manager)
    : CMenuObjBaseList(manager), font_(std::make_unique<CFontString>()) {}

CMenuObjItemBookDataSub00::~CMenuObjItemBookDataSub00() = default;

// Maps the six rows to the item's fields. Rows 0 to 3 give enemy ids, rows 4 and 5 give world map
// ids, and 0 means the row is empty. Input and Draw both rely on this split at row 3.
int32_t CMenuObjItemBookDataSub00::RowSource(int32_t itemId, int32_t row) {
  if (row >= 0 && row <= 2) return MenuIF::GetItemParam25(itemId, row);
  if (row == 3) return MenuIF::GetItemParam57(itemId, 0);
  if (row == 4 || row == 5) return MenuIF::GetItemParam89(itemId, row - 4);
  return 0;
}

void CMenuObjItemBookDataSub00::BeginTransition() {
  CMenuObjBaseList::BeginTransition();
  // Sprites 1500 to 1505 are the six rows that RowSource knows.
  Setup(1500, 1505, 15, 4, 0xFFFFFFFFu, 3);
}

bool CMenuObjItemBookDataSub00::Input() {
  CMenuObjBaseList::Input();
  // The list stores the item id in param while it has the focus, so it stays fixed as long as this
  // panel is in use.
  const int32_t item = param;
  float x = 0, y = 0;
  if (MenuMouseActive() && MenuPointer(&x, &y))
    for (int32_t r = 0; r < rowCount; ++r)
      if (RowSource(item, r) > 0 && mb::SpriteHit(this, GetSprManager()->FindSprite(firstId + r), x, y, 0, 30))
        cursor = r;
  CMenuObjManager* manager = owner();
  if (uw::ActionPressed(ACTION_Confirm)) {
    const int32_t source = RowSource(item, cursor);
    if (cursor <= 3) {
      // JumpToBook stands last because it changes the root: the monster book must be held and the
      // enemy recorded first. The sound plays only if the jump succeeded, and a refused confirm
      // does nothing. The world map rows below follow the same order.
      if (MenuIF::GetItemCount(mb::kMonsterBookItem) > 0 && EnemyRecorded(source) &&
          mb::JumpToBook(manager, mb::kMonsterBookRoot, source, this))
        PlaySe(mb::kSeDecide);
    } else if (MenuIF::GetItemCount(mb::kWorldMapItem) > 0 && source > 0 && MenuIF::IsWorldMapBit(source) &&
               mb::JumpToBook(manager, mb::kWorldRoot, source, this)) {
      PlaySe(mb::kSeDecide);
    }
  } else if (uw::ActionReleased(ACTION_Cancel)) {
    // The list named itself as the return node when it gave the focus to this panel, so cancel
    // goes back there.
    if (manager) manager->SetFocus(returnNode, nullptr);
    PlaySe(mb::kSeCancel);
  }
  return false;
}

void CMenuObjItemBookDataSub00::Draw() {
  const int32_t item = param;
  // Starting from blank labels keeps a row without a source from showing the previous item's text.
  labels.assign(size_t(rowCount), std::string());
  CMenuSprManager* sprites = GetSprManager();
  for (int32_t r = 0; r < rowCount && r < 6; ++r) {
    const int32_t source = RowSource(item, r);
    if (r <= 3) {
      const int32_t record = MenuIF::GetMonsterBookNo(source);
      const bool known = EnemyRecorded(source);
      // A row has three states: blank without a source, the unknown text for an enemy not yet
      // recorded, and the name once it is.
      if (source > 0) labels[size_t(r)] = known ? MenuIF::GetMonsterName(record) : mb::Text(mb::kUnknownText);
      CMenuSprObj* icon = sprites->FindSprite(r < 3 ? 1200 + r : 1300);
      if (icon) {
        // The icon stays hidden until the enemy is recorded, so it gives nothing away beside the
        // unknown text.
        known ? icon->Show() : icon->Hide();
        // Word 61 is the cell index in a grid of 20 columns: 23 is column 3, row 1, so u is
        // 150/1024 and v is 50/1024.
        if (known) mb::SetSpriteCell(icon, MenuIF::GetMonsterWord61(record), 20, kIconCell, kIconSheet);
      }
    } else if (source > 0) {
      // The source is a world id, which has to be turned into a table index before its text can be
      // fetched.
      labels[size_t(r)] = MenuIF::IsWorldMapBit(source) ? MenuIF::GetWorldItemText(MenuIF::IndexOfWorld(source))
                                                        : mb::Text(mb::kUnknownText);
    }
  }
  CMenuObjBaseList::Draw();
  for (int32_t i = 0; i < 3; ++i)
    SetSpriteText(1100 + i, mb::Text(30147 + i), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
}
