// The synopsis screen's root, paper, list of reached summaries and the
// summary shown.
#include "menu/book/books/synopsis.h"

#include <initializer_list>

#include "engine/file/load_file.h"
#include "input/bindings/action_table.h"
#include "menu/facade/menu_if.h"
#include "menu/framework/menu_cursor.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_shared.h"
#include "menu/framework/menu_spr.h"
#include "menu/panels/com_panels.h"
#include "ui/text/font/font_string.h"
#include "ui/window/window_services.h"

namespace {

namespace mb = menu::book;
namespace uw = ui::window;

// The list shows nine rows at a time, on sprites 1000 to 1008. Setup, the pointer test and Draw
// all derive their sprite ids from these two values, so they have to match the layout.
constexpr int32_t kRows = 9, kFirstRow = 1000;
constexpr uint32_t kPaperQueue = 6, kPaperPriority = 16;

}  // namespace

CMenuObjBase* MakeMenuObjSynopsis(CMenuObjManager* manager) { return new CMenuObjSynopsis(manager); }

// ---- CMenuObjSynopsis ----------------------------------------------------------------------

CMenuObjSynopsis::CMenuObjSynopsis(CMenuObjManager* manager) : CMenuObjBase(manager) {
  background = new CMenuObjComBGBook(manager);
  paper = new CMenuObjSynopsisPaper(manager, this);
  help = new CMenuObjHelpBar(manager);
  // The three children have different types, so the list has to name the base pointer type itself;
  // a plain braced list would not compile.
  for (CMenuObjBase* child : std::initializer_list<CMenuObjBase*>{background, paper, help}) AddChild(child);
}

// The screen owns its children through raw pointers and deletes them here, in the reverse order of
// their creation.
CMenuObjSynopsis::~CMenuObjSynopsis() {
  delete help;
  delete paper;
  delete background;
}

// Focus is handed down in steps: the root passes it to the paper, and the paper passes it to the
// list, which does the real input work.
bool CMenuObjSynopsis::Input() {
  if (owner()) owner()->SetFocus(paper, nullptr);
  return false;
}

// ---- CMenuObjSynopsisPaper -------------------------------------------------------------------

CMenuObjSynopsisPaper::CMenuObjSynopsisPaper(CMenuObjManager* manager, CMenuObjSynopsis* root) : CMenuObjBase(manager) {
  // The text panel must exist before the list, because the list stores the pointer and pushes the
  // selected summary into it.
  text = new CMenuObjSynopsisText1(manager);
  list = new CMenuObjSynopsisList(manager, root, text);
  AddChild(list);
  AddChild(text);
}

CMenuObjSynopsisPaper::~CMenuObjSynopsisPaper() {
  delete list;
  delete text;
}

bool CMenuObjSynopsisPaper::Input() {
  if (owner()) owner()->SetFocus(list, nullptr);
  return false;
}

void CMenuObjSynopsisPaper::Draw() {
  // Set ahead of the base Draw, which has to find the queue and priority already in place.
  drawQueue = kPaperQueue;
  drawPriority = kPaperPriority;
  CMenuObjBase::Draw();
}

// ---- CMenuObjSynopsisList ---------------------------------------------------------------------

CMenuObjSynopsisList::CMenuObjSynopsisList(CMenuObjManager* manager, CMenuObjSynopsis* root,
                                           CMenuObjSynopsisText1* text)
    : CMenuObjBaseListScr(manager), root_(root), text_(text), font_(std::make_unique<CFontString>()) {}

CMenuObjSynopsisList::~CMenuObjSynopsisList() = default;

// Rebuilds the list from the seen records in table order. The loop starts at 1, so record 0 is
// never listed, even when seen; the text panel uses 0 as its starting value. An entry's place in
// the list is not its table index: with records 1 and 3 seen, place 1 holds index 3.
void CMenuObjSynopsisList::BuildEntries() {
  std::vector<SynopsisEntry>().swap(entries);
  entries.reserve(256);
  const int32_t count = MenuIF::GetSynopsisCount();
  for (int32_t i = 1; i < count; ++i) {
    const int32_t id = MenuIF::GetSynopsisId(i);
    if (!MenuIF::IsSynopsisSeen(id)) continue;
    entries.push_back({i, id, MenuIF::GetSynopsisWord1(i), MenuIF::GetSynopsisWord2(i), MenuIF::GetSynopsisTitle(i),
                       MenuIF::GetSynopsisImageName(i), MenuIF::GetSynopsisImageName2(i)});
  }
  SetItemCount(int32_t(entries.size()));
}

void CMenuObjSynopsisList::BeginTransition() {
  CMenuObjBaseListScr::BeginTransition();
  Setup(kFirstRow, kFirstRow + kRows - 1, 1, 1024, 14, 3);
  upArrowId = 2000;
  downArrowId = 2001;
  BuildEntries();
  // The cursor opens on the last entry, the latest summary reached. The entries and their count
  // have to be set first, and an empty list leaves the cursor alone.
  const int32_t last = int32_t(entries.size()) - 1;
  DebugPrintf("synopsis: opened, %zu summaries\n", entries.size());
  if (last < 0) return;
  MenuMouseActive() ? SetCursorIndex(last) : SetCursorIndexPad(last);
}

void CMenuObjSynopsisList::TakeStopRequest() {
  CMenuObjBaseListScr::TakeStopRequest();
  // Swapping with an empty vector gives the memory back, which clear() would not do.
  // BeginTransition fills the list again at the next opening.
  std::vector<SynopsisEntry>().swap(entries);
  DebugPrintf("synopsis: closed\n");
}

// The order matters. The base class moves the cursor, the pointer may then override it, the text
// panel takes the resulting entry, and confirm comes last so that it turns a page of the summary
// now selected. Cancel acts on release, and the rest of the method still runs after it.
bool CMenuObjSynopsisList::Input() {
  MenuClearPointerForPad();
  CMenuObjBaseListScr::Input();
  mb::SetHelp(root_->help, mb::Text(30374));
  if (uw::ActionReleased(ACTION_Cancel)) {
    if (owner()) owner()->ChangeRoot(root_->returnNode, nullptr);
    PlaySe(mb::kSeCancel);
  }
  float x = 0, y = 0;
  if (MenuMouseActive() && MenuPointer(&x, &y))
    for (int32_t r = 0; r < kRows && top + r < int32_t(entries.size()); ++r)
      if (mb::SpriteHit(this, GetSprManager()->FindSprite(kFirstRow + r), x, y, 30, 35, 0, 5)) row = r;
  const int32_t c = CursorIndex();
  // Entries are looked up by cursor place, but the panel wants the table index. The range check
  // covers an empty list.
  if (c >= 0 && c < int32_t(entries.size())) text_->SetSynopsis(entries[size_t(c)].index);
  if (uw::ActionPressed(ACTION_Confirm)) text_->NextPage();
  return false;
}

void CMenuObjSynopsisList::Draw() {
  CMenuObjBaseListScr::Draw();
  for (int32_t r = 0; r < kRows && top + r < int32_t(entries.size()); ++r)
    SetSpriteText(kFirstRow + r, entries[size_t(top + r)].title.c_str(), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
  // The cursor counts from 0 and the display from 1: the third of three summaries shows 3 beside
  // the total of 3.
  SetSpriteTextF(1200, uint32_t(CursorIndex() + 1), font_.get(), "%d", 1, false, 0, 0);
  SetSpriteTextF(1201, uint32_t(entries.size()), font_.get(), "%d", 1, false, 0, 0);
  SetSpriteText(1100, mb::Text(30233), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
}

// ---- CMenuObjSynopsisText1 ------------------------------------------------------------------------

CMenuObjSynopsisText1::CMenuObjSynopsisText1(CMenuObjManager* manager)
    : CMenuObjBase(manager), font_(std::make_unique<CFontString>()) {}

CMenuObjSynopsisText1::~CMenuObjSynopsisText1() = default;

void CMenuObjSynopsisText1::BeginTransition() {
  CMenuObjBase::BeginTransition();
  // Back to 0, which no listed entry uses. The first SetSynopsis after opening therefore loads its
  // picture and pages again, even for the summary shown last time.
  shownIndex = 0;
  page = 0;
  pageCount = 0;
}

bool CMenuObjSynopsisText1::Input() {
  if (owner() && owner()->GetCursor()) owner()->GetCursor()->SetMultiMode(false);
  return false;
}

// The list calls this on every input, so the same index must return at once; otherwise the page
// would jump back to the first and the picture would be loaded again each time. A new index drops
// the old picture before anything else, so a summary without one shows none.
void CMenuObjSynopsisText1::SetSynopsis(int32_t index) {
  if (index == shownIndex) return;
  shownIndex = index;
  picture.Release();
  const std::string a = MenuIF::GetSynopsisImageName(index), b = MenuIF::GetSynopsisImageName2(index);
  if (!a.empty() && !b.empty()) picture.Load(a, b);
  // A throwaway layout used only to count the pages of the new body text.
  CFontString layout;
  layout.SetText(MenuIF::GetSynopsisText(index).c_str());
  pageCount = layout.GetPageCount();
  page = 0;
}

// Three pages go 0, 1, 2 and back to 0. With one page, or none counted yet, the page stays 0.
void CMenuObjSynopsisText1::NextPage() {
  ++page;
  if (page >= pageCount) page = 0;
}

void CMenuObjSynopsisText1::Draw() {
  // The texture is set before the base Draw so that the sprite is drawn with the current picture.
  // Null is set on purpose when none is loaded, or the sprite would keep the previous summary's
  // texture.
  if (CMenuSprObj* s = GetSprManager()->FindSprite(1300))
    s->SetTexture(picture.IsLoaded() ? picture.texture() : nullptr);
  CMenuObjBase::Draw();
  SetSpriteTextF(1000, uint32_t(shownIndex), font_.get(), "%d", 1, false, 0, 0);
  SetSpriteText(1001, MenuIF::GetSynopsisTitle(shownIndex).c_str(), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
  SetSpriteText(1100, MenuIF::GetSynopsisText(shownIndex).c_str(), font_.get(), 0, false, 0, 0, page, false, 0, 0);
}
