// The battle book's root, its paper, the list of unlocked pages and the
// page shown.
#include "menu/book/books/battle_book.h"

#include <initializer_list>
#include <utility>

#include "engine/file/load_file.h"
#include "input/bindings/action_table.h"
#include "menu/book/books/book_common.h"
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

// Row r has its title in sprite 1000 + r and its mark in sprite 1300 + r, for r from 0 to 10.
constexpr int32_t kRows = 11, kFirstRow = 1000, kMarkRow = 1300;
// A page whose second word equals kStyledBody is drawn with kStyledGlyphs as its prompt context.
constexpr int32_t kMouseText = 310140, kStyledBody = 310031, kStyledGlyphs = 4;
constexpr float kRowHitDrop = 30;

// A button tag is the byte 6 followed by the name in parentheses. The parenthesis also ends the
// hex escape, which would otherwise swallow hex digits after it.
std::string Tag(const char* name) { return std::string("\x06(") + name + ")"; }
// Replaces only the first match, so a tag that occurs twice needs two calls. A text without the
// tag stays as it is.
void First(std::string* text, const char* tag, int32_t action) {
  ReplaceInString(text, Tag(tag), GetActionGlyphTag(action), 1);
}
void All(std::string* text, const char* tag, int32_t action) {
  ReplaceInString(text, Tag(tag), GetActionGlyphTag(action), -1);
}

bool KeyboardOrMouse(int32_t kind) { return kind == uw::kDeviceMouse || kind == uw::kDeviceKeyboard; }

}  // namespace

CMenuObjBase* MakeMenuObjBattleBook(CMenuObjManager* manager) { return new CMenuObjBattleBook(manager); }

// The page index is a record's place in the table, not its id. The body is taken by value, so the
// edits don't reach the caller's text.
std::string BattleBookPageText(int32_t pageIndex, std::string body, int32_t deviceKind) {
  switch (pageIndex) {
    case 1:
      // Mouse and keyboard get a whole text of their own, and the body passed in is dropped.
      if (KeyboardOrMouse(deviceKind)) return mb::Text(kMouseText);
      break;
    case 28:
      // Replacing "L1" can't damage "CBL1", because the searched tag includes the leading byte and
      // the opening parenthesis.
      All(&body, "L1", ACTION_Change_Strategy_Btl);
      All(&body, "CBL1", ACTION_Change_Strategy_Btl);
      First(&body, "MVLR", ACTION_Change_Strategy_Left_Btl);
      First(&body, "MVRR", ACTION_Change_Strategy_Right_Btl);
      First(&body, "MVUR", ACTION_Change_Strategy_Up_Btl);
      break;
    case 29:
      First(&body, "MVDR", ACTION_Change_Strategy_Down_Btl);
      First(&body, "CBL1", ACTION_Change_Strategy_Btl);
      break;
    case 59:
    case 63: First(&body, "CBL1", ACTION_Blt_Change_Artes_Set); break;
    case 60: {
      // "L3" stands in the table twice, so the two passes replace up to four of them, but at most
      // two of each other tag.
      const std::pair<const char*, int32_t> round[] = {
          {"R2", ACTION_Change_Camera_Angle_Btl},   {"L2", ACTION_Change_Camera_Zoom_Btl},
          {"RBL", ACTION_Change_Camera_Btl},        {"L3", ACTION_Reset_Camera},
          {"CBR2", ACTION_Change_Camera_Angle_Btl}, {"CBL2", ACTION_Change_Camera_Zoom_Btl},
          {"GUD", ACTION_Change_Camera_Btl},        {"L3", ACTION_Reset_Camera}};
      for (int pass = 0; pass < 2; ++pass)
        for (const auto& [tag, action] : round) First(&body, tag, action);
      break;
    }
    case 67: {
      // A pad gets a single tag for all directions, which is still a tag in the returned text.
      // Other devices get four key glyphs in a row: up, down, left, right.
      std::string direction;
      if (deviceKind == uw::kDeviceXInputPad)
        direction = Tag("VXXLBN");
      else if (deviceKind == uw::kDeviceDirectInputPad)
        direction = Tag("VXPLBN");
      else
        for (int32_t action : {ACTION_Btl_Results_Cook_Up, ACTION_Btl_Results_Cook_Down, ACTION_Btl_Results_Cook_Left,
                               ACTION_Btl_Results_Cook_Right})
          direction += GetActionGlyphTag(action);
      ReplaceInString(&body, Tag("MVN"), direction, 1);
      First(&body, "MVU", ACTION_Btl_Results_Cook_Up);
      First(&body, "MVD", ACTION_Btl_Results_Cook_Down);
      First(&body, "MVL", ACTION_Btl_Results_Cook_Left);
      First(&body, "MVR", ACTION_Btl_Results_Cook_Right);
      First(&body, "RBL", ACTION_Btl_Results_Cook);
      break;
    }
    default: break;
  }
  return body;
}

// ---- CMenuObjBattleBook -------------------------------------------------------------------

CMenuObjBattleBook::CMenuObjBattleBook(CMenuObjManager* manager) : CMenuObjBase(manager) {
  background = new CMenuObjComBGBook(manager);
  paper = new CMenuObjBattleBookPaper(manager, this);
  help = new CMenuObjHelpBar(manager);
  for (CMenuObjBase* child : std::initializer_list<CMenuObjBase*>{background, paper, help}) AddChild(child);
}

// The three parts belong to this object, though they are also registered as its children.
CMenuObjBattleBook::~CMenuObjBattleBook() {
  delete help;
  delete paper;
  delete background;
}

// Focus travels down one step per call: from here to the paper, then from the paper to the list.
// The list's own input therefore starts on the third frame after opening.
bool CMenuObjBattleBook::Input() {
  if (owner()) owner()->SetFocus(paper, nullptr);
  return false;
}

// ---- CMenuObjBattleBookPaper ----------------------------------------------------------------

CMenuObjBattleBookPaper::CMenuObjBattleBookPaper(CMenuObjManager* manager, CMenuObjBattleBook* root)
    : CMenuObjBase(manager) {
  // The text page is built first because the list keeps a pointer to it. As children they are
  // added the other way round.
  text = new CMenuObjBattleBookText1(manager);
  list = new CMenuObjBattleBookList(manager, root, text);
  AddChild(list);
  AddChild(text);
}

// The list goes first, as it points to the text page.
CMenuObjBattleBookPaper::~CMenuObjBattleBookPaper() {
  delete list;
  delete text;
}

bool CMenuObjBattleBookPaper::Input() {
  if (owner()) owner()->SetFocus(list, nullptr);
  return false;
}

// ---- CMenuObjBattleBookList ------------------------------------------------------------------

CMenuObjBattleBookList::CMenuObjBattleBookList(CMenuObjManager* manager, CMenuObjBattleBook* root,
                                               CMenuObjBattleBookText1* text)
    : CMenuObjBaseListScr(manager), root_(root), text_(text), font_(std::make_unique<CFontString>()) {}

CMenuObjBattleBookList::~CMenuObjBattleBookList() = default;

// Rebuilds the list from the unlock bits, in table order. Record 0 is left out, since the loop
// starts at 1. Each entry keeps its table index, because rows and records no longer match once a
// locked page is skipped.
void CMenuObjBattleBookList::BuildList() {
  entries.clear();
  entries.reserve(256);
  const int32_t latest = MenuIF::GetBattleBookValue();
  const int32_t count = MenuIF::GetBattleBookCount();
  for (int32_t i = 1; i < count; ++i) {
    const int32_t id = MenuIF::GetBattleBookId(i);
    if (MenuIF::TestBattleBookBit(id)) entries.push_back({i, id, MenuIF::GetBattleBookTitle(i), id == latest});
  }
  // Tells the list base how many rows there are to scroll through, including zero.
  SetItemCount(int32_t(entries.size()));
}

// The unlocked pages are read once per opening, so a page unlocked while the book is open appears
// on the next visit.
void CMenuObjBattleBookList::BeginTransition() {
  CMenuObjBaseListScr::BeginTransition();
  Setup(kFirstRow, kFirstRow + kRows - 1, 1, 1024, 23, 3);
  upArrowId = 2000;
  downArrowId = 2001;
  BuildList();
  DebugPrintf("battle book: opened, %zu pages\n", entries.size());
}

void CMenuObjBattleBookList::TakeStopRequest() {
  CMenuObjBaseListScr::TakeStopRequest();
  // Swapping with an empty vector gives the memory back, which clear() alone would not do.
  std::vector<BattleBookEntry>().swap(entries);
  DebugPrintf("battle book: closed\n");
}

// The base class moves the cursor first, so a key press turns the page in the same call. A row
// picked by the pointer is set in Draw and turns the page on the next call.
bool CMenuObjBattleBookList::Input() {
  MenuClearPointerForPad();
  CMenuObjBaseListScr::Input();
  // Set on each call, so the help line follows a changed binding for cancel.
  mb::SetHelp(root_->help, mb::TextWithGlyph(30375, "(CCL)", ACTION_Cancel));
  if (uw::ActionReleased(ACTION_Cancel)) {
    if (owner()) owner()->ChangeRoot(root_->returnNode, nullptr);
    PlaySe(mb::kSeCancel);
  }
  const int32_t c = CursorIndex();
  // An empty list fails the range check, and the text page stays on record 0. The comparison keeps
  // the log to one line per page turn.
  if (c >= 0 && c < int32_t(entries.size()) && text_->pageIndex != entries[size_t(c)].index) {
    text_->pageIndex = entries[size_t(c)].index;
    DebugPrintf("battle book: page %d\n", text_->pageIndex);
  }
  return false;
}

void CMenuObjBattleBookList::Draw() {
  // A point inside a row (its sprite moved 30 units down) makes it the
  // cursor row.
  float x = 0, y = 0;
  // Done before the base Draw so that the cursor is drawn on the row just picked. Rows past the
  // last entry can't be hit.
  if (MenuMouseActive() && MenuPointer(&x, &y))
    for (int32_t r = 0; r < kRows && top + r < int32_t(entries.size()); ++r)
      if (mb::SpriteHit(this, GetSprManager()->FindSprite(kFirstRow + r), x, y, 0, kRowHitDrop)) row = r;
  CMenuObjBaseListScr::Draw();
  for (int32_t r = 0; r < kRows; ++r) {
    const int32_t index = top + r;
    const bool present = index < int32_t(entries.size());
    // The mark is hidden on rows without an entry too. Testing present first keeps the index
    // inside the vector.
    if (CMenuSprObj* mark = GetSprManager()->FindSprite(kMarkRow + r))
      present&& entries[size_t(index)].isLatest ? mark->Show() : mark->Hide();
    if (present)
      SetSpriteText(kFirstRow + r, entries[size_t(index)].title.c_str(), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
  }
  SetSpriteTextF(1200, uint32_t(CursorIndex() + 1), font_.get(), "%d", 1, false, 0, 0);
  SetSpriteTextF(1201, uint32_t(entries.size()), font_.get(), "%d", 1, false, 0, 0);
  SetSpriteText(1100, mb::Text(30257), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
  font_->colors.fill(0xFF644132u);
  SetSpriteText(1101, mb::Text(30124), font_.get(), 0, true, 0, 0, 0, true, 0, 0);
}

// ---- CMenuObjBattleBookText1 ------------------------------------------------------------------

CMenuObjBattleBookText1::CMenuObjBattleBookText1(CMenuObjManager* manager)
    : CMenuObjBase(manager), font_(std::make_unique<CFontString>()) {}

CMenuObjBattleBookText1::~CMenuObjBattleBookText1() = default;

void CMenuObjBattleBookText1::BeginTransition() {
  CMenuObjBase::BeginTransition();
  // Page 0 stands until the list's first input moves it to the entry under the cursor.
  pageIndex = 0;
}

bool CMenuObjBattleBookText1::Input() {
  if (owner() && owner()->GetCursor()) owner()->GetCursor()->SetMultiMode(false);
  return false;
}

void CMenuObjBattleBookText1::Draw() {
  CMenuObjBase::Draw();
  SetSpriteTextF(1000, uint32_t(pageIndex), font_.get(), "%d", 1, false, 0, 0);
  SetSpriteText(1001, MenuIF::GetBattleBookTitle(pageIndex).c_str(), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
  // Worked out again on each draw, so switching from pad to keyboard changes the prompts at once.
  shownBody = BattleBookPageText(pageIndex, MenuIF::GetBattleBookText(pageIndex), mb::MenuDeviceKind());
  // These are the cases of BattleBookPageText and must be kept in step with them. Page 1 counts as
  // substituted even on a pad, where its body comes back unchanged.
  const bool substituted = pageIndex == 1 || pageIndex == 28 || pageIndex == 29 || pageIndex == 59 || pageIndex == 60 ||
                           pageIndex == 63 || pageIndex == 67;
  const bool styled = !substituted && MenuIF::GetBattleBookWord2(pageIndex) == kStyledBody;
  // The context applies to the body alone and is set back to 0 below, because the same font draws
  // the number and title on the next frame.
  font_->promptContext = styled ? kStyledGlyphs : 0;
  SetSpriteText(1100, shownBody.c_str(), font_.get(), 0, false, 0, 0, 0, false, 0, 0);
  font_->promptContext = 0;
}
