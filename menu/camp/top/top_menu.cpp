// The top menu's root, its row of entries and its passive panels (money and
// play times, place name and weather, the highlighted entry's name).
#include "menu/camp/top/top_menu.h"

#include <iterator>

#include "input/bindings/action_table.h"
#include "menu/facade/menu_if.h"
#include "menu/facade/menu_if_system.h"
#include "menu/framework/menu_cursor.h"
#include "menu/framework/menu_list.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_shared.h"
#include "menu/panels/com_panels.h"
#include "menu/system/message_box.h"
#include "ui/text/font/font_string.h"
#include "ui/window/window_services.h"

namespace {

namespace uw = ui::window;

// Frames after a begin of transition during which left and right are not
// looked at.
constexpr int32_t kSideKeyDelay = 10;

// Confirm tests pickMode before root, so the root of an entry with a pickMode of 0 or more is not
// read there; root counts for the -1 entries other than library and system.
struct TopEntry {
  int32_t nameText;
  int32_t header;
  int32_t pickMode;  // -1: no member pick
  int32_t root;      // 0: a sub-row
};
// Indexed by entry - kFirst, so the rows must stay in sprite id order: sprite 1004 takes the fifth
// row and changes to root 8. The last two rows must stay at kLibrary and kSystem, which Confirm
// handles by id.
constexpr TopEntry kEntries[] = {
    {30000, 0, 0, 3},   {30002, 1, 1, 7},  {30001, 2, -1, 6}, {30003, 3, 3, 4},   {30006, 4, -1, 8},
    {30005, 5, -1, 11}, {30004, 6, 6, 13}, {30007, 7, -1, 0}, {30008, 11, -1, 0},
};
// 1008 - 1000 + 1 = 9 rows. This catches a missing or extra row, not two swapped ones.
static_assert(std::size(kEntries) == CMenuObjTopSelect::kLast - CMenuObjTopSelect::kFirst + 1);

constexpr float kHitWidth = 66, kHitHeight = 70, kGrow = 5, kBookShift = 48;

// Lives outside the menu objects, so neither Reset nor BeginTransition here clears it; other code
// reaches it by reference through TopMenuCancelLatch.
uint8_t gCancelLatch = 0;

const char* Text(int32_t id) { return MenuText(id); }

}  // namespace

uint8_t& TopMenuCancelLatch() { return gCancelLatch; }

CMenuObjBase* MakeMenuObjTop(CMenuObjManager* manager) { return new CMenuObjTop(manager); }

// 216000 is 60 * 60 * 60 frames, one hour. Hours are not wrapped, minutes and seconds are: 1000000
// frames give 4, 37 and 46.
void TopPlayTimeFields(uint32_t frames, uint32_t out[3]) {
  out[0] = frames / 216000;
  out[1] = frames / 3600 % 60;
  out[2] = frames / 60 % 60;
}

// Icon 7 lands in column 2, row 1. Nothing is clamped, so the caller has to sort out negative
// values first.
void TopWeatherCell(int32_t w, int32_t* column, int32_t* row) {
  *column = w % 5;
  *row = w / 5;
}

// ---- CMenuObjTop ------------------------------------------------------------------

CMenuObjTop::CMenuObjTop(CMenuObjManager* manager) : CMenuObjBase(manager) {
  // select and members get this object while it is still being built: members is null when
  // select's constructor runs, so those constructors may store the pointer but not follow it to
  // later parts.
  background = new CMenuObjComBG(manager);
  select = new CMenuObjTopSelect(manager, this);
  members = new CMenuObjTopStatusList(manager, this);
  townName = new CMenuObjTopTownName(manager);
  info = new CMenuObjTopInfo(manager);
  header = new CMenuObjComName(manager);
  help = new CMenuObjHelpBar(manager);
  selectName = new CMenuObjTopSelectName(manager);
  messageBox = new CMenuObjMessageBox(manager);
  overLimits = new CMenuObjComOverLimits(manager);
  for (CMenuObjBase* child : std::initializer_list<CMenuObjBase*>{background, select, members, townName, info, header,
                                                                  help, selectName, messageBox, overLimits})
    AddChild(child);
}

// The parts are held as raw pointers and owned here; a new part needs its line here as well as in
// the constructor's list.
CMenuObjTop::~CMenuObjTop() {
  delete background;
  delete select;
  delete members;
  delete townName;
  delete info;
  delete header;
  delete help;
  delete selectName;
  delete messageBox;
  delete overLimits;
}

void CMenuObjTop::Reset() {
  CMenuObjBase::Reset();
  for (CMenuObjBase* part : std::initializer_list<CMenuObjBase*>{background, select, townName, header, selectName})
    part->flags |= kStopRequest;
}

void CMenuObjTop::BeginTransition() {
  CMenuObjBase::BeginTransition();
  messageBox->Hide();
}

// The root reads no keys itself; each time it is asked for input it passes the focus on to the
// entry row.
bool CMenuObjTop::Input() {
  MenuIF::SetSystemFlag3(1);
  if (owner()) owner()->SetFocus(select, this);
  return false;
}

// Both values stay until the next call; selectName reads its param as a text id when it draws and
// shows nothing for 0 or less.
void CMenuObjTop::SetHeader(int32_t category, int32_t nameText) {
  header->nameKey = category;
  selectName->param = nameText;
}

void CMenuObjTop::SetHelp(int32_t textId) { help->helpText = Text(textId); }

// ---- CMenuObjTopSelect --------------------------------------------------------------

CMenuObjTopSelect::CMenuObjTopSelect(CMenuObjManager* manager, CMenuObjTop* top) : CMenuObjBase(manager), top_(top) {
  book = new CMenuObjTopSelectBook(manager, top);
  memCard = new CMenuObjTopSelectMemCard(manager, top);
  AddChild(book);
  AddChild(memCard);
}

CMenuObjTopSelect::~CMenuObjTopSelect() {
  delete book;
  delete memCard;
}

// Undoes the sideways shift that Confirm gives these two sprites when it opens the library row.
void CMenuObjTopSelect::RestoreSystemSprites() {
  for (int32_t id : {1008, 1108})
    if (CMenuSprObj* s = GetSprManager()->FindSprite(id)) s->key().x = s->definition().rest.x;
}

void CMenuObjTopSelect::Reset() {
  CMenuObjBase::Reset();
  book->Hide();
  memCard->Hide();
  RestoreSystemSprites();
  entry = kFirst;
}

void CMenuObjTopSelect::BeginTransition() {
  CMenuObjBase::BeginTransition();
  // Restarts the delay during which Input ignores left and right.
  inputCount = 0;
}

void CMenuObjTopSelect::Confirm() {
  CMenuObjManager* manager = owner();
  // The down key in Input turns order mode on in the same member list, so it has to be cleared
  // before the list is used for a pick.
  top_->members->orderMode = false;
  if (entry < kFirst || entry > kLast) {
    PlaySe(4);
    return;
  }
  PlaySe(2);
  const TopEntry& e = kEntries[entry - kFirst];
  if (e.pickMode >= 0) {
    top_->members->param = e.pickMode;
    if (manager) manager->SetFocus(top_->members, this);
  } else if (entry == kLibrary) {
    book->Reset();
    book->Show();
    book->RestartTransition();
    // The entries must be rebuilt before the shift below, which is computed from their number.
    book->Rebuild();
    if (manager) manager->SetFocus(book, this);
    // Three books move the system entry 3 * 48 = 144 to the right. The shift is added to the
    // layout place, not the current one, so opening the row again does not add up.
    const float shift = kBookShift * float(book->entries.size());
    for (int32_t id : {1008, 1108})
      if (CMenuSprObj* s = GetSprManager()->FindSprite(id)) s->key().x = s->definition().rest.x + shift;
  } else if (entry == kSystem) {
    memCard->Reset();
    memCard->Show();
    memCard->RestartTransition();
    if (manager) manager->SetFocus(memCard, this);
  } else if (manager) {
    manager->ChangeRoot(manager->GetRoot(e.root), this);
  }
}

// Without the mouse, the cursor and the pointer follow the entry; with it, the entry follows the
// pointer and can be confirmed only while the pointer is on an entry.
void CMenuObjTopSelect::Pointer() {
  if (!MenuMouseActive()) {
    confirmEnabled = true;
    CMenuSprObj* sprite = GetSprManager()->FindSprite(entry);
    PlaceMenuCursorOnRow(this, sprite, 0, 0, 0);
    if (sprite) {
      const MenuSprKey& k = sprite->key();
      const float centre[2] = {k.x + k.width / 2, k.y + k.height / 2};
      WarpPointer(centre);
    }
    return;
  }
  // Stays false when there is no pointer position or no hit; the entry keeps its last value, but
  // confirm does nothing.
  confirmEnabled = false;
  float x = 0, y = 0;
  if (!MenuPointer(&x, &y)) return;
  for (int32_t id = kFirst; id <= kLast; ++id) {
    CMenuSprObj* sprite = GetSprManager()->FindSprite(id);
    if (!sprite || !MenuPointIn(x, y, sprite->key().x, sprite->key().y, kHitWidth, kHitHeight)) continue;
    if (entry != id) PlaySe(1);
    entry = id;
    confirmEnabled = true;
    PlaceMenuCursorOnRow(this, sprite, 0, 0, 0);
    break;
  }
}

bool CMenuObjTopSelect::Input() {
  MenuClearPointerForPad();
  ++inputCount;
  // The count is raised first, so calls 1 to 10 are ignored and the 11th is the first to move.
  if (inputCount > kSideKeyDelay) {
    // At either end only a fresh press wraps round; a held key repeats up to the end and stops
    // there.
    if (entry == kFirst ? uw::ActionPressed(ACTION_Select_Menu_Item_Left)
                        : uw::ActionRepeat(ACTION_Select_Menu_Item_Left)) {
      entry = entry == kFirst ? kLast : entry - 1;
      PlaySe(1);
    } else if (entry == kLast ? uw::ActionPressed(ACTION_Select_Menu_Item_Right)
                              : uw::ActionRepeat(ACTION_Select_Menu_Item_Right)) {
      entry = entry == kLast ? kFirst : entry + 1;
      PlaySe(1);
    }
  }
  top_->SetHelp(30013);
  if (uw::ActionPressed(ACTION_Confirm) && confirmEnabled) Confirm();
  if (entry >= kFirst && entry <= kLast) {
    const TopEntry& e = kEntries[entry - kFirst];
    top_->SetHeader(e.header, e.nameText);
  }
  CMenuObjManager* manager = owner();
  if (uw::ActionPressed(ACTION_Select_Menu_Item_Down)) {
    PlaySe(1);
    top_->members->param = -1;
    top_->members->orderMode = true;
    if (manager) manager->SetFocus(top_->members, this);
  }
  bool done = false;
  // Press and release are handled in separate calls. On release the menu closes only with an
  // active fighter; otherwise a notice takes the focus and the menu stays open.
  if (uw::ActionPressed(ACTION_Cancel) && !gCancelLatch) {
    gCancelLatch = 1;
  } else if (uw::ActionReleased(ACTION_Cancel) && gCancelLatch) {
    gCancelLatch = 0;
    if (MenuIF::HasActiveFighter()) {
      done = true;
    } else {
      top_->messageBox->SetMessage(Text(30169), CMenuObjMessageBox::kNotice);
      if (manager) manager->SetFocus(top_->messageBox, this);
    }
  }
  // Runs last, so the confirmEnabled tested above is the one left by the previous call.
  Pointer();
  return done;
}

void CMenuObjTopSelect::Draw() {
  // The highlighted entry is drawn 5 units larger on every side.
  CMenuSprObj* highlighted = nullptr;
  MenuSprKey saved{};
  // During a transition the sprite keys are left untouched, and highlighted stays null, so nothing
  // is restored afterwards.
  if (!(flags & kTweening)) {
    for (int32_t id = kFirst; id <= kLast; ++id) {
      CMenuSprObj* s = GetSprManager()->FindSprite(id);
      if (!s) continue;
      const MenuSprKey& rest = s->definition().rest;
      s->key().width = rest.width;
      s->key().height = rest.height;
    }
    if ((highlighted = GetSprManager()->FindSprite(entry))) {
      // Saved before growing and put back after drawing. The loop above resets only width and
      // height, so without this x and y would creep 5 units per draw and take the hit boxes with
      // them.
      saved = highlighted->key();
      highlighted->key().x -= kGrow;
      highlighted->key().y -= kGrow;
      highlighted->key().width += 2 * kGrow;
      highlighted->key().height += 2 * kGrow;
    }
  }
  CMenuObjBase::Draw();
  if (highlighted) highlighted->key() = saved;
}

// ---- passive panels ----------------------------------------------------------------

CMenuObjTopInfo::CMenuObjTopInfo(CMenuObjManager* manager)
    : CMenuObjBase(manager), font_(std::make_unique<CFontString>()) {}
// Defined here because the header only declares CFontString, and unique_ptr needs the complete
// type to delete it.
CMenuObjTopInfo::~CMenuObjTopInfo() = default;

void CMenuObjTopInfo::Draw() {
  CMenuObjBase::Draw();
  SetSpriteTextF(1000, uint32_t(MenuIF::GetDolm()), font_.get(), "%d", 1, false, 0, 0);
  uint32_t fields[3];
  TopPlayTimeFields(MenuIF::GetPlayTime(), fields);
  for (int32_t i = 0; i < 3; ++i) SetSpriteTextF(1100 + i, fields[i], font_.get(), "%02u", 1, false, 0, 0);
  TopPlayTimeFields(MenuIF::GetRecordStat2(), fields);
  for (int32_t i = 0; i < 3; ++i) SetSpriteTextF(1200 + i, fields[i], font_.get(), "%02u", 1, false, 0, 0);
  for (int32_t i = 0; i < 3; ++i) SetSpriteText(1300 + i, Text(30512 + i), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
  SetSpriteTextF(2000, uint32_t(MenuIF::GetMaxHits()), font_.get(), "%d", 1, false, 0, 0);
}

CMenuObjTopTownName::CMenuObjTopTownName(CMenuObjManager* manager)
    : CMenuObjBase(manager), font_(std::make_unique<CFontString>()) {}
CMenuObjTopTownName::~CMenuObjTopTownName() = default;

void CMenuObjTopTownName::Draw() {
  // Weather icons: 48 x 48 cells of a 256 x 128 sheet. The "random"
  // weather (-1) has no cell: the icon is not drawn.
  constexpr float kCell = 48, kSheetW = 256, kSheetH = 128;
  const int32_t w = MenuIF::GetAreaWeatherKind();
  if (CMenuSprObj* icon = GetSprManager()->FindSprite(1100)) {
    if (w < 0) {
      icon->Hide();
    } else {
      int32_t column = 0, row = 0;
      // Icon 7, column 2 and row 1, gives u = 96 / 256 = 0.375 and v = 48 / 128 = 0.375.
      TopWeatherCell(w, &column, &row);
      // An earlier draw may have hidden the icon, so it is shown again each time.
      icon->Show();
      icon->key().u = float(column) * kCell / kSheetW;
      icon->key().v = float(row) * kCell / kSheetH;
      icon->key().uvWidth = kCell / kSheetW;
      icon->key().uvHeight = kCell / kSheetH;
    }
  }
  // The icon's cell is set before this call so that the sprites are drawn with the current
  // weather.
  CMenuObjBase::Draw();
  const char* name = MenuIF::GetCurrentAreaName();
  SetSpriteText(1000, name ? name : "", font_.get(), 0, false, 0, 0, 0, true, 0, 0);
}

CMenuObjTopSelectName::CMenuObjTopSelectName(CMenuObjManager* manager)
    : CMenuObjBase(manager), font_(std::make_unique<CFontString>()) {}
CMenuObjTopSelectName::~CMenuObjTopSelectName() = default;

void CMenuObjTopSelectName::Draw() {
  CMenuObjBase::Draw();
  if (param > 0) SetSpriteText(1000, Text(param), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
}
