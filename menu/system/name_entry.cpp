/*
 * Lets the player build a name from a page menu and a character grid, with a line showing the
 * result. The screen passes the focus to the page menu, which previews the highlighted page in the
 * grid and moves the focus there on confirm; the grid appends to or deletes from the line and goes
 * back on cancel. Only the decide row copies the line into the screen's result. ReturnToCaller
 * then hands that result to the status callback or the strategy name, depending on who opened the
 * screen, and changes back to the caller's root.
 */
#include "menu/system/name_entry.h"

#include <algorithm>

#include "gfx/device/texture/texture_dictionary.h"
#include "input/input.h"
#include "menu/facade/menu_if.h"
#include "menu/facade/menu_if_system.h"
#include "menu/framework/menu_cursor.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_spr.h"
#include "menu/panels/com_panels.h"
#include "menu/system/name_entry_pages.h"
#include "ui/text/font/font_string.h"
#include "ui/text/string_dic.h"
#include "ui/text/text_language.h"
#include "ui/window/window_services.h"

namespace {

namespace uw = ui::window;
constexpr int32_t kActionConfirm = 48, kActionCancel = 49, kActionChangeLeader = 50, kActionItemInfo = 58;
constexpr uint32_t kPadDeleteBit = 0x4000;
constexpr int32_t kSpaceKey = 32;
constexpr uint32_t kHelpText = 30428, kFirstRowText = 30238;
constexpr int32_t kSeDecide = 2, kSeCancel = 3;

const char* Text(uint32_t id) {
  const char* t = GetTextById(id);
  return t ? t : "";
}

// Length in bytes by the UTF-8 lead. Continuation bytes and invalid leads count as 1, so a loop
// over broken text still moves forward.
size_t SequenceLength(uint8_t lead) {
  if (lead >= 0xF0 && lead <= 0xF7) return 4;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xC0 && lead <= 0xDF) return 2;
  return 1;
}

// The last input came from the first player's device.
bool FirstPlayerDevice() { return CSysInput::GetInstance().GetUiInputDevice() == GetPlayerDeviceIndex(0); }

// The delete key of the frame for the first player's device: the space bar
// on the keyboard; otherwise ACTION_Change_Leader on the grid and the pad's
// pressed delete bit on the page menu.
bool DeletePressed(bool grid) {
  if (!FirstPlayerDevice()) return false;
  if (uw::ActiveDeviceKind() == uw::kDeviceKeyboard) return uw::KeyboardCode() == kSpaceKey;
  return grid ? uw::ActionPressed(kActionChangeLeader) : (CSysInput::GetInstance().GetPressed(-1) & kPadDeleteBit) != 0;
}

// The mouse inside a sprite's current rectangle, offset by the object's place.
bool MouseOver(const CMenuObjBase* object, CMenuSprObj* sprite) {
  // The rectangle uses the sprite's current size and is open at the right and bottom edges, so
  // touching sprites don't both match. No sprite, another device or no readable position all mean
  // false.
  if (!sprite || uw::ActiveDeviceKind() != uw::kDeviceMouse) return false;
  const uw::WindowInputSource& source = uw::GetWindowInputSource();
  float x = -1, y = -1;
  if (!source.mousePosition || !source.mousePosition(&x, &y)) return false;
  const MenuSprKey& k = sprite->key();
  const float left = object->current.restX + k.x, top = object->current.restY + k.y;
  return x >= left && x < left + k.width && y >= top && y < top + k.height;
}

constexpr int kStatusRoot = 13;
// Stays null until a caller registers one; ReturnToCaller checks it.
NameEntryCommit gStatusCommit = nullptr;

}  // namespace

// Steps from lead to lead: one ASCII letter and one three-byte character give 2. A sequence cut
// off at the end still counts as one.
int32_t CountUtf8Chars(const std::string& text) {
  int32_t count = 0;
  for (size_t i = 0; i < text.size(); i += SequenceLength(uint8_t(text[i]))) ++count;
  return count;
}

// Encodes one 16-bit unit in one to three bytes. For 0x3042 the last branch gives E3, 81, 82.
std::string CharToUtf8(char16_t c) {
  std::string out;
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
  return out;
}

// ---- name line ----

CMenuObjStringString::CMenuObjStringString(CMenuObjManager* manager)
    : CMenuObjBase(manager), underline_(std::make_unique<CSysTexObj>()) {}

CMenuObjStringString::~CMenuObjStringString() { underline_->Release(); }

// Empties the line and loads the underline texture afresh, releasing the old one first because the
// screen can be entered again. The page menu's BeginTransition writes the current name, so it has
// to come after this one or the name is lost.
void CMenuObjStringString::BeginTransition() {
  CMenuObjBase::BeginTransition();
  name_.clear();
  underline_->Release();
  underline_->Init("U_COMALLWIN01", nullptr);
}

void CMenuObjStringString::TakeStopRequest() {
  CMenuObjBase::TakeStopRequest();
  underline_->Release();
}

// Takes the whole text or nothing: both the character limit and the byte limit must hold, and on
// false the name is unchanged.
bool CMenuObjStringString::AppendChar(const std::string& text) {
  if (CountUtf8Chars(name_) + CountUtf8Chars(text) > maxLength) return false;
  if (name_.size() + text.size() > kMaxBytes) return false;
  name_ += text;
  return true;
}

void CMenuObjStringString::DeleteLast() {
  if (name_.empty()) return;
  // Steps back over continuation bytes to the lead, so a whole character goes. For 61 E3 81 82 the
  // position moves from 3 to 1 and 61 remains.
  size_t at = name_.size() - 1;
  while (at > 0 && (uint8_t(name_[at]) & 0xC0) == 0x80) --at;
  name_.erase(at);
}

void CMenuObjStringString::Draw() {
  CMenuSprManager* sprites = GetSprManager();
  CMenuSprObj* text = sprites->FindSprite(1000);
  // The glyph size follows the text sprite, with 60 as the fallback when it is missing.
  const float h = text ? text->key().height : 60.0f;
  CFontString measure;
  measure.glyphWidth = measure.glyphHeight = h;
  // The line is as wide as maxLength underscores, so the frame keeps its size while the name
  // grows. A negative limit is treated as 0.
  measure.SetText(std::string(size_t(std::max(maxLength, 0)), '_').c_str());
  const float w = measure.GetSize().width;
  for (int32_t id : {1000, 1001})
    if (CMenuSprObj* s = sprites->FindSprite(id)) s->key().width = w;
  for (int32_t id : {2000, 2001, 2002})
    if (CMenuSprObj* s = sprites->FindSprite(id)) s->key().width = w + 32;
  if (CMenuSprObj* left = sprites->FindSprite(2100))
    if (CMenuSprObj* right = sprites->FindSprite(2101)) right->key().x = left->key().x + w + 32;
  // Centres the line by half its width, starting from the layout position so that repeated draws
  // don't drift. With w 300 the line starts 150 to the left and the frame parts are 332 wide. The
  // matrix has to be updated afterwards, as the underline quads use it.
  current.restX = layout.restX - w / 2;
  UpdateMatrix();
  CMenuObjBase::Draw();
  CFontString font;
  SetSpriteText(1000, name_.c_str(), &font, 0, true, 1, 0, 0, false, 0, 0);
  CMenuSprObj* base = sprites->FindSprite(1001);
  if (!base) return;
  // One underline for each allowed character, typed or not: 32 wide at a step of 38, which leaves
  // gaps of 6.
  for (int32_t j = 0; j < maxLength; ++j) {
    MenuQuadPost quad = MenuRectQuad(1, 16, base->key().x + 38.0f * float(j), base->key().y, 32, 3, 0);
    for (int i = 0; i < 4; ++i) quad.key.colors[i] = base->key().colors[i];
    quad.key.u = 0.125f;
    quad.key.v = 0.859375f;
    quad.key.uvWidth = 0.1171875f;
    quad.key.uvHeight = 0.005859375f;
    quad.texture = underline_.get();
    quad.matrix = &world;
    PostMenuQuad(quad);
  }
}

// ---- character grid ----

CMenuObjStringInput::CMenuObjStringInput(CMenuObjManager* manager, CMenuObjString* screen)
    : CMenuObjBaseListScr(manager), screen_(screen) {}

void CMenuObjStringInput::BeginTransition() {
  CMenuObjBaseListScr::BeginTransition();
  Setup(1000, 1089, 10, 90, 18, 4);
  scrollBarId = 3000;
  SetPage(0);
  indexShown = true;
}

// The table depends on the text language as well as the page. Any character group shown before is
// replaced, but indexShown is not changed, so callers that leave a group set it themselves.
void CMenuObjStringInput::SetPage(int32_t n) {
  page = n;
  SetCells(NameEntryPageTable(NameEntryTableOf(GetTextLanguage()), n));
}

void CMenuObjStringInput::SetCells(const std::u16string& text) {
  cells = text;
  // The list's item count has to change together with the cells, or the cursor could range over
  // cells that no longer exist.
  SetItemCount(int32_t(cells.size()));
}

// On page 3, languages 0 and 9 show an index first; a chosen cell then opens a group of
// characters.
bool CMenuObjStringInput::OnIndexPage() const {
  const int language = GetTextLanguage();
  return page == 3 && (language == 0 || language == 9);
}

void CMenuObjStringInput::AppendSelected() {
  const int32_t at = CursorIndex();
  // The index is checked because the cursor can stand on a place without a cell. A full line
  // refuses the character, yet the sound still plays.
  if (at >= 0 && size_t(at) < cells.size()) screen_->line()->AppendChar(CharToUtf8(cells[size_t(at)]));
  PlaySe(kSeDecide);
}

bool CMenuObjStringInput::Input() {
  CMenuObjBaseListScr::Input();
  for (int32_t i = 0; i < visible; ++i)
    if (MouseOver(this, GetSprManager()->FindSprite(2000 + i))) row = i;
  const bool deleted = DeletePressed(true);
  if (deleted) {
    screen_->line()->DeleteLast();
    PlaySe(kSeDecide);
  }
  // A space bar bound to confirm deletes without entering a space.
  const bool confirm = !deleted && uw::ActionPressed(kActionConfirm);
  // Set when a cancel has closed a group, so the same release does not also leave the grid below.
  bool cancelDone = false;
  if (!OnIndexPage()) {
    if (confirm) AppendSelected();
  } else if (!indexShown) {
    if (confirm) AppendSelected();
    if (uw::ActionReleased(kActionCancel)) {
      indexShown = true;
      SetPage(3);
      // Comes after SetPage has restored the index cells, and returns the cursor to the cell that
      // opened the group.
      SetCursorIndex(indexCell);
      PlaySe(kSeCancel);
      cancelDone = true;
    }
  } else if (confirm) {
    const int32_t c = CursorIndex();
    const bool korean = GetTextLanguage() == 9;
    const int32_t group = IndexCellToGroup(korean, c);
    // A cell without a group is ignored silently. The upper limit differs by language because the
    // two group tables differ.
    if (c < kIndexCells && group >= 0 && group < (korean ? kHangulGroupCount : kKanjiGroupCount)) {
      SetCells(korean ? HangulSyllableGroups(group) : KanjiReadingGroups(group));
      indexShown = false;
      // Remembered for the way back from the group.
      indexCell = c;
      PlaySe(kSeDecide);
    }
  }
  if (!cancelDone && uw::ActionReleased(kActionCancel)) {
    PlaySe(kSeCancel);
    if (owner()) owner()->SetFocus(screen_->pages(), nullptr);
  }
  if (uw::ActionPressed(kActionItemInfo)) {
    PlaySe(kSeDecide);
    // Goes back to the first page and the index state, so the grid does not reopen inside a group,
    // then leaves with the menu cursor on the decide row.
    SetPage(0);
    indexShown = true;
    screen_->pages()->PutCursorOnRow(CMenuObjStringSelect::kDecideRow);
    if (owner()) owner()->SetFocus(screen_->pages(), nullptr);
  }
  return false;
}

void CMenuObjStringInput::Draw() {
  for (int32_t i = 0; i < visible; ++i) {
    // Sprites are tied to places on screen, cells to the scrolled list: with top 18 the first
    // sprite shows cell 18. Places past the last cell get no text.
    const int32_t item = top + i;
    if (item < 0 || size_t(item) >= cells.size()) continue;
    CFontString font;
    SetSpriteText(2000 + i, CharToUtf8(cells[size_t(item)]).c_str(), &font, 5, true, 1, 0, 0, false, 0, 0);
  }
  CMenuObjBaseListScr::Draw();
}

// ---- page menu ----

CMenuObjStringSelect::CMenuObjStringSelect(CMenuObjManager* manager, CMenuObjString* screen)
    : CMenuObjBaseList(manager), screen_(screen) {}

// The number of leading rows that a language leaves out: none for 0, two for 9 and 10, three for
// the others.
int32_t CMenuObjStringSelect::RowOffset() {
  const int language = GetTextLanguage();
  return language == 0 ? 0 : (language == 9 || language == 10) ? 2 : 3;
}

void CMenuObjStringSelect::BeginTransition() {
  CMenuObjBaseList::BeginTransition();
  const int32_t a = RowOffset();
  Setup(1000 + a, 1007, 18, 4, 0xFFFFFFFFu, 3);
  // Sprite ids and labels skip the same rows. With offset 2 the first sprite is 1002 and the first
  // label 30240.
  for (int32_t i = 0; i < rowCount; ++i) labels[size_t(i)] = Text(kFirstRowText + uint32_t(a + i));
  screen_->line()->SetName(screen_->result);
  // Opens on quit, so an immediate confirm leaves the name as it was.
  PutCursorOnRow(kQuitRow);
  rememberedCursor = cursor;
}

bool CMenuObjStringSelect::Input() {
  CMenuObjBaseList::Input();
  screen_->helpBar()->helpText = Text(kHelpText);
  for (int32_t i = 0; i < rowCount; ++i)
    if (MouseOver(this, GetSprManager()->FindSprite(firstId + i))) cursor = i;
  // Read once, after the mouse has moved the cursor. The code below may move the cursor again, but
  // the decision still refers to this row.
  const int32_t r = Row();
  CMenuObjStringInput* grid = screen_->grid();
  // Repeated on each input frame, so the grid previews the highlighted row: rows 0 to 4 show pages
  // 1 to 5, the rest page 0.
  grid->SetPage(r <= 4 ? r + 1 : 0);
  bool finished = false;
  if (uw::ActionPressed(kActionConfirm)) {
    PlaySe(kSeDecide);
    if (r == kDecideRow) {
      // The length 0 leaves entryMode untouched, and ReturnToCaller needs it to tell where the
      // name goes.
      screen_->SetStrings(screen_->line()->GetName(), "", 0);
      finished = true;
    } else if (r == kQuitRow) {
      // Finishes without touching result, so the edited line is dropped.
      finished = true;
    } else if (r == kDefaultRow) {
      // Only fills the line; the player still has to decide.
      screen_->line()->SetName(screen_->defaultName);
    } else if (owner()) {
      // The grid gets this menu as its return node.
      owner()->SetFocus(grid, this);
    }
  }
  if (DeletePressed(false)) {
    screen_->line()->DeleteLast();
    PlaySe(kSeDecide);
  }
  if (uw::ActionPressed(kActionItemInfo)) {
    PutCursorOnRow(kDecideRow);
    PlaySe(kSeDecide);
  }
  if (uw::ActionReleased(kActionCancel)) {
    // Cancel does not leave the screen. It moves to the quit row, where a confirm is still needed.
    PutCursorOnRow(kQuitRow);
    PlaySe(kSeCancel);
  }
  // The screen that opened the entry takes the name back and gets the
  // focus again.
  if (finished && screen_->returnNode) screen_->ReturnToCaller(r == kDecideRow);
  // True only when there is no screen to return to; otherwise ReturnToCaller has already dealt
  // with the result.
  return finished && !screen_->returnNode;
}

void CMenuObjStringSelect::Draw() {
  const int language = GetTextLanguage();
  for (int32_t i = 0; i < 12; ++i) {
    CMenuSprObj* sprite = GetSprManager()->FindSprite(1100 + i);
    if (!sprite) continue;
    // For languages 9 and 10 only every third sprite stays: 1102, 1105, 1108 and 1111. Other
    // languages except 0 show none. Visibility is set before the base draws.
    const bool show = language == 0 || ((language == 9 || language == 10) && i % 3 == 2);
    show ? sprite->Show() : sprite->Hide();
  }
  CMenuObjBaseList::Draw();
}

// ---- the screen ----

CMenuObjString::CMenuObjString(CMenuObjManager* manager)
    : CMenuObjBase(manager),
      background_(new CMenuObjComBG(manager)),
      helpBar_(new CMenuObjHelpBar(manager)),
      line_(new CMenuObjStringString(manager)),
      grid_(new CMenuObjStringInput(manager, this)),
      pages_(new CMenuObjStringSelect(manager, this)),
      panel_(new CMenuObjStringBG(manager)),
      ownsParts_(manager == nullptr) {
  for (CMenuObjBase* child : std::initializer_list<CMenuObjBase*>{background_, helpBar_, line_, grid_, pages_, panel_})
    AddChild(child);
}

CMenuObjString::~CMenuObjString() {
  // The manager deletes every object it owns; only unowned parts go here.
  if (ownsParts_) {
    delete panel_;
    delete pages_;
    delete grid_;
    delete line_;
    delete helpBar_;
    delete background_;
  }
}

void CMenuObjString::Reset() {
  CMenuObjBase::Reset();
  result.clear();
  defaultName.clear();
  entryMode = 0;
}

void CMenuObjString::BeginTransition() {
  CMenuObjBase::BeginTransition();
  // The parts get the screen's own param, copied each time a transition begins.
  line_->param = grid_->param = pages_->param = param;
}

bool CMenuObjString::Input() {
  MenuIF::SetSystemFlag3(1);
  // The screen handles no keys itself; when it gets the focus it passes it on to the page menu,
  // with itself as the return node.
  if (owner()) owner()->SetFocus(pages_, this);
  return false;
}

void CMenuObjString::SetStrings(const std::string& current, const std::string& defaultText, int32_t maxLength) {
  result = current;
  defaultName = defaultText;
  line_->maxLength = maxLength;
  // A length of 0 keeps the mode set by the opener. Opening with 8 and later storing the result
  // with 0 leaves entryMode at 8.
  if (maxLength != 0) entryMode = maxLength;
}

void CMenuObjString::ReturnToCaller(bool decided) {
  if (!owner() || !returnNode) return;
  // A caller under the status root is served by the callback alone, even if the mode matches the
  // strategy name. Without a decision nothing is saved and only the root changes.
  if (returnNode->GetRoot() == owner()->GetRoot(kStatusRoot)) {
    if (decided && gStatusCommit) gStatusCommit(returnNode, result);
  } else if (decided && entryMode == kStrategyNameMode) {
    MenuIF::SetStrategyName(strategyIndex, result);
  }
  // Comes last, so the name is stored before the caller's root becomes current.
  owner()->ChangeRoot(returnNode, nullptr);
}

// With a null manager the screen owns its parts and deletes them itself, and whoever called this
// has to delete the screen.
CMenuObjBase* MakeNameEntryRoot(CMenuObjManager* manager) { return new CMenuObjString(manager); }

// Replaces the earlier callback; null turns the status route off.
void SetNameEntryStatusCommit(NameEntryCommit commit) { gStatusCommit = commit; }
NameEntryCommit GetNameEntryStatusCommit() { return gStatusCommit; }
