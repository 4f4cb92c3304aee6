// The configuration root, its option list and the screen-position page.
#include "menu/book/config/config_screen.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "input/bindings/action_table.h"
#include "menu/book/config/config_key.h"
#include "menu/book/config/config_video.h"
#include "menu/facade/menu_if.h"
#include "menu/facade/menu_if_system.h"
#include "menu/framework/menu_cursor.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_shared.h"
#include "menu/panels/com_info.h"
#include "menu/panels/com_panels.h"
#include "menu/scene/install.h"
#include "menu/system/message_box.h"
#include "ui/text/font/font_string.h"
#include "ui/text/string_dic.h"
#include "ui/text/text_slots.h"
#include "ui/window/window_services.h"

namespace {

namespace uw = ui::window;

// One row of the option table. All texts are ids, and 0 in labels means no label. Zeros come after
// the used labels, so a label's position is also the value it stands for.
struct RowDef {
  int32_t title;
  int32_t description;
  int32_t labels[4];
  int32_t kind;
};
// Short names to keep the table below readable: a choice has several labels, a slider none, and an
// action row one.
constexpr int32_t C = ConfigOption::kChoice, S = ConfigOption::kSlider, A = ConfigOption::kAction;
// The position in this table is the row number. ReadConfigRow, WriteConfigRow, IsSliderRow and the
// kConfigRow constants all rely on it, so inserting or moving a line means changing them together.
constexpr RowDef kRows[kConfigRowCount] = {
    {30289, 30335, {30315, 30314, 30313, 30312}, C},
    {30290, 30336, {30316, 30317, 30318, 0}, C},
    {30291, 30337, {30326, 30325, 0, 0}, C},
    {30292, 30338, {30320, 30321, 0, 0}, C},
    {30293, 30339, {30327, 0, 0, 0}, A},
    {30667, 30668, {30327, 0, 0, 0}, A},
    {30295, 30341, {0, 0, 0, 0}, S},
    {30296, 30342, {0, 0, 0, 0}, S},
    {30297, 30343, {0, 0, 0, 0}, S},
    {30301, 30347, {0, 0, 0, 0}, S},
    {30302, 30348, {0, 0, 0, 0}, S},
    {30310, 30356, {0, 0, 0, 0}, S},
    {30311, 30357, {0, 0, 0, 0}, S},
    {30544, 30545, {30546, 30547, 0, 0}, C},
    {30298, 30344, {30326, 30325, 0, 0}, C},
    {30299, 30345, {30326, 30325, 0, 0}, C},
    {30300, 30346, {30326, 30325, 0, 0}, C},
    {30303, 30349, {30326, 30325, 0, 0}, C},
    {30304, 30350, {30326, 30325, 0, 0}, C},
    {30305, 30351, {30326, 30325, 0, 0}, C},
    {30306, 30352, {30326, 30325, 0, 0}, C},
    {30769, 30768, {30326, 30325, 0, 0}, C},
    {30308, 30354, {30328, 30329, 30330, 0}, C},
    {30307, 30353, {30327, 0, 0, 0}, A},
    {30309, 30355, {30327, 0, 0, 0}, A},
    {30483, 30484, {30485, 0, 0, 0}, A},
};
// Row 1's fourth label, shown only when rank 3 is allowed.
constexpr int32_t kRankThreeLabel = 30319;

// Labels, markers and frames are found at base + 10 * visible row + label, titles and bars at base
// + visible row. The marker of label 1 in visible row 2 is 1200 + 20 + 1 = 1221. The ids count
// rows on screen, not options, so they stay the same while the list scrolls.
constexpr int32_t kTitleSprite = 1000, kLabelSprite = 1100, kMarkerSprite = 1200, kFrameSprite = 1300,
                  kBarSprite = 3000, kBarFrameSprite = 3200;
constexpr uint32_t kGreyVertex = 0xAF7F7F7Fu;
constexpr uint32_t kGreyText = 0xFF808080u;  // 0.502 on every channel
// Sizes of the mouse areas. A label's area starts 10 above its frame sprite, and a slider bar can
// be grabbed up to 10 above and below its own height.
constexpr float kLabelBoxWidth = 150, kLabelBoxHeight = 40, kLabelBoxRise = 10, kBarGrow = 10;

// Repeats the slider range of kRows, and here it only selects the help text. Drawing and input go
// by the option's kind.
bool IsSliderRow(int32_t row) { return row >= 6 && row <= 12; }

// The layout colours of a sprite, or grey.
void Tint(CMenuSprObj* s, bool enabled) {
  if (!s) return;
  // The colours are taken from the definition and not from the current key, so a sprite that was
  // greyed in one frame gets its own colours back in the next.
  for (int i = 0; i < 4; ++i) s->key().colors[i] = enabled ? s->definition().rest.colors[i] : kGreyVertex;
}

void SetFontColor(CFontString* font, uint32_t color) {
  // The page draws its texts with one shared font object, so a colour set here stays until it is
  // changed again.
  for (uint32_t& c : font->colors) c = color;
}

}  // namespace

// Gives an empty string for ids of 0 or below and for ids without a text, so callers can build a
// std::string from the result without a check.
const char* ConfigText(int32_t id) {
  const char* t = id > 0 ? GetTextById(uint32_t(id)) : nullptr;
  return t ? t : "";
}

// Returns the position of the first area under the pointer, or -1. An area is left, top, right,
// bottom with the right and bottom edges left out, so a point on a shared edge belongs to one
// button. The option list treats 1 as cancel and 2 as the start request.
int32_t ConfigHelpBarHover(const CMenuObjHelpBar* bar) {
  float x = 0, y = 0;
  if (!bar || !MenuPointer(&x, &y)) return -1;
  for (size_t i = 0; i < bar->mouseAreas.size(); ++i) {
    const auto& a = bar->mouseAreas[i];
    if (x >= float(a[0]) && x < float(a[2]) && y >= float(a[1]) && y < float(a[3])) return int32_t(i);
  }
  return -1;
}

// A row outside the table counts as an action row, which has no value to edit.
int32_t ConfigRowKind(int32_t row) { return row >= 0 && row < kConfigRowCount ? kRows[row].kind : A; }

// Rows 4, 5 and 23 to 25 are action rows without a stored value and give 0. The facade's names do
// not follow the row numbers everywhere: row 0 goes through GetConfigRow2 and row 20 through
// GetConfigWindowFlag. Match a row with its writer by the case number.
int32_t ReadConfigRow(int32_t row) {
  switch (row) {
    case 0: return MenuIF::GetConfigRow2();
    case 1: return MenuIF::GetConfigBattleRank();
    case 2: return MenuIF::GetConfigFlag8();
    case 3: return MenuIF::GetConfigRow3();
    case 6: return MenuIF::GetConfigRow6();
    case 7: return MenuIF::GetConfigRow7();
    case 8: return MenuIF::GetConfigRow8();
    case 9: return MenuIF::GetConfigRow9();
    case 10: return MenuIF::GetConfigRow10();
    case 11: return MenuIF::GetConfigRow11();
    case 12: return MenuIF::GetConfigRow12();
    case 13: return MenuIF::GetConfigRow13();
    case 14: return MenuIF::GetConfigRow14();
    case 15: return MenuIF::GetConfigRow15();
    case 16: return MenuIF::GetConfigRow16();
    case 17: return MenuIF::GetConfigRow17();
    case 18: return MenuIF::GetConfigRow18();
    case 19: return MenuIF::GetConfigRow19();
    case 20: return MenuIF::GetConfigWindowFlag();
    case 21: return MenuIF::GetConfigRow21();
    case 22: return MenuIF::GetConfigLanguageRow();
    default: return 0;
  }
}

// The counterpart of ReadConfigRow, with the same set of cases. The value is passed on as it is;
// CMenuObjConfigList::Input has already limited it to the row's labels or to 0 to 10.
void WriteConfigRow(int32_t row, int32_t v) {
  switch (row) {
    case 0: MenuIF::SetConfigRow2(v); break;
    case 1: MenuIF::SetConfigRow1(v); break;
    case 2: MenuIF::SetConfigFlag8(v); break;
    case 3: MenuIF::SetConfigRow3(v); break;
    case 6: MenuIF::SetConfigRow6(v); break;
    case 7: MenuIF::SetConfigRow7(v); break;
    case 8: MenuIF::SetConfigRow8(v); break;
    case 9: MenuIF::SetConfigRow9(v); break;
    case 10: MenuIF::SetConfigRow10(v); break;
    case 11: MenuIF::SetConfigRow11(v); break;
    case 12: MenuIF::SetConfigRow12(v); break;
    case 13: MenuIF::SetConfigRow13(v); break;
    case 14: MenuIF::SetConfigRow14(v); break;
    case 15: MenuIF::SetConfigRow15(v); break;
    case 16: MenuIF::SetConfigRow16(v); break;
    case 17: MenuIF::SetConfigRow17(v); break;
    case 18: MenuIF::SetConfigRow18(v); break;
    case 19: MenuIF::SetConfigRow19(v); break;
    case 20: MenuIF::SetConfigRow20(v); break;
    case 21: MenuIF::SetConfigRow21(v); break;
    case 22: MenuIF::SetConfigLanguageRow(v); break;
    default: break;
  }
}

CMenuObjBase* MakeMenuObjConfig(CMenuObjManager* manager) { return new CMenuObjConfig(manager); }

// ---- CMenuObjConfig -------------------------------------------------------------------

CMenuObjConfig::CMenuObjConfig(CMenuObjManager* manager) : CMenuObjBase(manager) {
  background = new CMenuObjComBG(manager);
  help = new CMenuObjHelpBar(manager);
  list = new CMenuObjConfigList(manager, this);
  info = new CMenuObjComInfo(manager);
  keys = new CMenuObjConfigKeyPC(manager, this);
  video = new CMenuObjConfigVideo(manager, this);
  screen = new CMenuObjConfigScreen(manager, this);
  header = new CMenuObjComName(manager);
  messageBox = new CMenuObjMessageBox(manager);
  bindingBox = new CMenuObjBindingMessageBox(manager);
  timedBox = new CMenuObjTimedMessageBox(manager);
  // Registers the parts as children. The destructor goes through the same list to delete them, so
  // a new part has to be added in both places.
  for (CMenuObjBase* child : std::initializer_list<CMenuObjBase*>{background, help, list, info, keys, video, screen,
                                                                  header, messageBox, bindingBox, timedBox})
    AddChild(child);
}

CMenuObjConfig::~CMenuObjConfig() {
  for (CMenuObjBase* child : std::initializer_list<CMenuObjBase*>{background, help, list, info, keys, video, screen,
                                                                  header, messageBox, bindingBox, timedBox})
    delete child;
}

void CMenuObjConfig::BeginTransition() {
  CMenuObjBase::BeginTransition();
  // The base class starts the transition first; the pages and boxes are hidden after it, leaving
  // the background, help bar, option list, info panel and header on screen. The option list shows
  // a page when its row is confirmed.
  for (CMenuObjBase* part : std::initializer_list<CMenuObjBase*>{keys, video, messageBox, bindingBox, timedBox, screen})
    part->Hide();
  header->nameKey = kConfigHeaderKind;
}

bool CMenuObjConfig::Input() {
  // The root handles no input of its own: when it has the focus it passes it on to the option
  // list.
  if (owner()) owner()->SetFocus(list, nullptr);
  return false;
}

void CMenuObjConfig::SetHelp(int32_t textId) { help->helpText = ConfigText(textId); }

// ---- CMenuObjConfigList ----------------------------------------------------------------

CMenuObjConfigList::CMenuObjConfigList(CMenuObjManager* manager, CMenuObjConfig* root)
    : CMenuObjBaseListScr(manager), root_(root), font_(std::make_unique<CFontString>()) {
  // Room for more than the rows of the table, so filling the list does not reallocate.
  options.reserve(32);
}

CMenuObjConfigList::~CMenuObjConfigList() = default;

void CMenuObjConfigList::Reset() {
  CMenuObjBaseListScr::Reset();
  // Cleared so that a visit to the store page in an earlier opening does not change what the next
  // Cancel does.
  storePageOpened = false;
}

void CMenuObjConfigList::BeginTransition() {
  // Has to be read before BuildOptions, which uses it to decide which rows can be changed.
  titleMode = MenuIF::GetTitleModeFlag() != 0;
  CMenuObjBaseListScr::BeginTransition();
  Setup(kTitleSprite, kTitleSprite + kConfigVisibleRows - 1, 1, kConfigVisibleRows, 20, 3);
  scrollBarId = 2000;
  upArrowId = 2001;
  downArrowId = 2100;
  // The list puts the cursor on a label itself, in PointCursor, so the base class must not place
  // it.
  placeCursor = false;
  BuildOptions();
}

void CMenuObjConfigList::TakeStopRequest() {
  CMenuObjBaseListScr::TakeStopRequest();
  // Swapping with an empty vector also frees the memory, which clear would keep. The new reserve
  // makes the list ready to be filled again.
  std::vector<ConfigOption>().swap(options);
  options.reserve(32);
  MenuIF::UpdateDLC();
}

void CMenuObjConfigList::UpdateTransition() { CMenuObjBaseListScr::UpdateTransition(); }

void CMenuObjConfigList::BuildOptions() {
  options.clear();
  options.reserve(32);
  int32_t values[kConfigRowCount];
  // The stored values are all read before the rows are built. Rows without a value read as 0.
  for (int32_t row = 0; row < kConfigRowCount; ++row) values[row] = ReadConfigRow(row);
  for (int32_t row = 0; row < kConfigRowCount; ++row) {
    const RowDef& d = kRows[row];
    ConfigOption o;
    o.title = ConfigText(d.title);
    o.description = ConfigText(d.description);
    for (int32_t id : d.labels)
      if (id != 0) o.labels.emplace_back(ConfigText(id));
    // Row 1 has three labels in the table, so the extra one lands at position 3, which is the rank
    // it stands for. Without it the clamp in Input keeps the choice at 2 or below.
    if (row == 1 && MenuIF::IsConfigRow1Allowed(3)) o.labels.emplace_back(ConfigText(kRankThreeLabel));
    // The three values start equal, so nothing is pending: editValue is the label under the
    // cursor, committedValue the confirmed one, and sliderValue the position of a slider.
    o.editValue = o.committedValue = o.sliderValue = values[row];
    o.action = row;
    o.kind = d.kind;
    // In title mode just the key, video, screen and store rows can be used. The others stay listed
    // but are drawn grey, and Input does not act on them.
    o.enabled = !titleMode || row == kConfigRowKeys || row == kConfigRowVideo || row == kConfigRowScreen ||
                row == kConfigRowStore;
    options.push_back(std::move(o));
  }
  SetItemCount(int32_t(options.size()));
}

void CMenuObjConfigList::StepEditValueTo(int32_t row, int32_t label) {
  if (row < 0 || row >= int32_t(options.size())) return;
  ConfigOption& o = options[size_t(row)];
  // Moves one label at a time with a sound for each step, so going from 0 to 2 plays two. The loop
  // ends only by reaching the label, and the caller makes sure that the label exists.
  while (o.editValue != label) {
    o.editValue += o.editValue < label ? 1 : -1;
    PlaySe(kMenuSeCursor);
  }
}

// Fills box with x, y, width and height, unlike the help bar's areas, which hold corners. The
// place follows the frame sprite through the menu's transform, but the size is fixed. Returns
// false when the layout has no such sprite; whether the option has that many labels is not checked
// here.
bool CMenuObjConfigList::LabelBox(int32_t visibleRow, int32_t label, float box[4]) {
  CMenuSprObj* frame = GetSprManager()->FindSprite(kFrameSprite + 10 * visibleRow + label);
  if (!frame) return false;
  const float local[3] = {frame->key().x, frame->key().y - kLabelBoxRise, 0};
  float screen[3];
  TransformPoint(local, screen);
  box[0] = screen[0];
  box[1] = screen[1];
  box[2] = kLabelBoxWidth;
  box[3] = kLabelBoxHeight;
  return true;
}

// With the mouse in use, a click counts only over a label. Input has to set pointerOnLabel for the
// frame before calling this.
bool CMenuObjConfigList::Confirmed() const {
  return uw::ActionPressed(ACTION_Confirm) && (!MenuMouseActive() || pointerOnLabel);
}

void CMenuObjConfigList::HelpText() {
  const int32_t index = CursorIndex();
  const bool sliders = IsSliderRow(index);
  if (root_->HasReturnNode()) {
    root_->SetHelp(sliders ? 30799 : 30378);
    return;
  }
  // A pending title menu choice is also what lets Input accept the alternative confirm, so the
  // help text changes together with that control. A screen opened with a return node does not
  // offer it.
  const bool pending = MenuIF::GetTitleMenuChoice() >= 0;
  root_->SetHelp(sliders ? (pending ? 30800 : 30799) : (pending ? 30649 : 30378));
}

// Runs on each frame in which the current row is enabled, not just on a confirm. That is why a
// slider is written at once while the other rows wait for the confirm.
void CMenuObjConfigList::Act(ConfigOption& o, bool confirm) {
  CMenuObjManager* manager = owner();
  // Copied first, because the reset row rebuilds the options and o no longer names the same option
  // afterwards.
  const int32_t row = o.action;
  if (o.kind == ConfigOption::kSlider) {
    WriteConfigRow(row, o.sliderValue);
    return;
  }
  if (!confirm) return;
  switch (row) {
    case kConfigRowKeys:
      PlaySe(2);
      // While the key page is open the disconnect watcher follows the menu
      // device; the page clears the flag when it closes.
      MenuIF::SetSystemFlag36(1);
      Hide();
      root_->info->Hide();
      root_->keys->Show();
      // The list passes itself along as the place the focus returns to when the page closes.
      if (manager) manager->SetFocus(root_->keys, this);
      break;
    case kConfigRowVideo:
      PlaySe(2);
      Hide();
      root_->video->Show();
      if (manager) manager->SetFocus(root_->video, this);
      break;
    case kConfigRowScreen:
      PlaySe(2);
      // The list itself stays visible behind the position page, unlike with the key and video
      // pages; only the header is hidden, and that page shows it again on leaving.
      root_->screen->Show();
      root_->header->Hide();
      if (manager) manager->SetFocus(root_->screen, this);
      break;
    case kConfigRowStore:
      MenuIF::ShowSteamStoreOverlay();
      // Remembered so that the next Cancel does not set system flag 23. Input clears it again
      // after that one Cancel.
      storePageOpened = true;
      PlaySe(2);
      break;
    case kConfigRowReset:
      PlaySe(2);
      MenuIF::ResetConfig();
      // The rows hold copies of the values, so they are read again after the reset; otherwise the
      // screen would go on showing the old ones.
      BuildOptions();
      break;
    default:
      PlaySe(2);
      // Input has copied editValue to committedValue earlier in the same frame, so this writes the
      // label just confirmed.
      WriteConfigRow(row, o.committedValue);
      break;
  }
}

bool CMenuObjConfigList::Input() {
  CMenuObjBaseListScr::Input();
  MenuClearPointerForPad();
  if (options.empty()) return false;
  // The cursor index is limited before use, as the number of rows may have changed since it was
  // set.
  const int32_t index = std::clamp(CursorIndex(), 0, int32_t(options.size()) - 1);
  HelpText();

  // Worked out afresh each frame over the visible rows with up to four labels each. The commit
  // below and Confirmed both depend on it, so this has to come first.
  pointerOnLabel = false;
  CMenuObjCursor* cursor = owner() ? owner()->GetCursor() : nullptr;
  float px = 0, py = 0;
  if (MenuMouseActive() && MenuPointer(&px, &py) && cursor && cursor->targetObject()) {
    for (int32_t r = 0; r < visible && !pointerOnLabel; ++r) {
      for (int32_t i = 0; i < 4; ++i) {
        float box[4];
        if (LabelBox(r, i, box) && MenuPointIn(px, py, box[0], box[1], box[2], box[3])) {
          pointerOnLabel = true;
          break;
        }
      }
    }
  }

  ConfigOption& o = options[size_t(index)];
  root_->info->title = o.title;
  root_->info->body = o.description;

  const bool mouse = MenuMouseActive();
  // Takes over the label being edited as the confirmed one. The setting itself is written a little
  // later by Act, so this has to happen before that call.
  if (o.enabled && uw::ActionPressed(ACTION_Confirm) && (!mouse || pointerOnLabel)) {
    if (mouse) PlaySe(kMenuSeCursor);
    o.committedValue = o.editValue;
  }
  // Both values are stepped without looking at the kind of the row; the limits below then keep the
  // one that does not apply harmless. The slider value stays put on a disabled row.
  if (uw::ActionRepeat(ACTION_Select_Menu_Item_Left)) {
    --o.editValue;
    if (o.enabled) --o.sliderValue;
    PlaySe(kMenuSeCursor);
  } else if (uw::ActionRepeat(ACTION_Select_Menu_Item_Right)) {
    ++o.editValue;
    if (o.enabled) ++o.sliderValue;
    PlaySe(kMenuSeCursor);
  }
  // With three labels a step right from 2 gives 3 and comes back to 2, so the choice stops at the
  // ends and does not wrap. A row without labels, such as a slider, is held at 0, which
  // PointCursor needs to find its sprite.
  o.editValue = o.labels.empty() ? 0 : std::clamp(o.editValue, 0, int32_t(o.labels.size()) - 1);
  o.sliderValue = std::clamp(o.sliderValue, 0, 10);

  // The action may rebuild the rows: nothing below keeps a reference.
  if (o.enabled) Act(o, Confirmed());
  // A label that was picked but not confirmed is dropped once the cursor is on another row.
  for (int32_t r = 0; r < int32_t(options.size()); ++r)
    if (r != index) options[size_t(r)].editValue = options[size_t(r)].committedValue;

  int32_t helpButton = -1;
  // The buttons of the help bar are looked at only on a mouse click, so a pad confirm cannot
  // trigger them.
  if (mouse && uw::ActionPressed(ACTION_Confirm)) helpButton = ConfigHelpBarHover(root_->help);
  CMenuObjManager* manager = owner();
  bool done = false;
  if (uw::ActionPressed(ACTION_Cancel) || helpButton == 1) {
    // Opened from another menu, the screen goes back there. Otherwise leaving is requested through
    // system flag 23, except for the first Cancel after the store page was opened, which only
    // clears the mark.
    if (root_->HasReturnNode()) {
      if (manager) manager->ChangeRoot(root_->returnNode, nullptr);
      PlaySe(3);
    } else {
      if (!storePageOpened) MenuIF::SetSystemFlag23(1);
      storePageOpened = false;
    }
  } else if ((uw::ActionReleased(ACTION_Confirm_Alt) || helpButton == 2) && MenuIF::GetTitleMenuChoice() >= 0 &&
             !root_->HasReturnNode()) {
    // Returning true is the one way this list reports that it is finished. It needs a pending
    // title menu choice and no return node, and a Cancel in the same frame comes first.
    done = true;
  }
  // Comes last because the edited label may have changed and the rows may have been rebuilt above.
  PointCursor();
  return done;
}

void CMenuObjConfigList::PointCursor() {
  if (options.empty()) return;
  const int32_t index = std::clamp(CursorIndex(), 0, int32_t(options.size()) - 1);
  // The sprite id is made from the cursor's row on screen and the edited label, while the option
  // is looked up by its index in the whole list. The two differ once the list has scrolled.
  const int32_t id = kLabelSprite + 10 * row + options[size_t(index)].editValue;
  PlaceMenuCursorOnRow(this, GetSprManager()->FindSprite(id), cursorGroup, cursorSlot, 3);
}

// Works in two passes around the base class's Draw: sprite visibility, colours and bar widths
// before it, texts after it. The mouse is handled here as well, so hovering and dragging change
// values that the next Input then confirms or writes.
void CMenuObjConfigList::Draw() {
  CMenuSprManager* sprites = GetSprManager();
  const bool mouse = MenuMouseActive();
  float px = -1, py = -1;
  const bool pointer = mouse && MenuPointer(&px, &py);
  CMenuObjCursor* cursor = owner() ? owner()->GetCursor() : nullptr;
  const bool cursorPlaced = cursor && cursor->targetObject();
  for (int32_t r = 0; r < visible; ++r) {
    const int32_t index = top + r;
    ConfigOption* o = index < int32_t(options.size()) ? &options[size_t(index)] : nullptr;
    CMenuSprObj* bar = sprites->FindSprite(kBarSprite + r);
    CMenuSprObj* barFrame = sprites->FindSprite(kBarFrameSprite + r);
    // Hidden first, since after scrolling the same sprites may belong to a row that is not a
    // slider, or to no row at all.
    for (CMenuSprObj* s : {bar, barFrame})
      if (s) s->Hide();
    if (o && o->kind == ConfigOption::kSlider) {
      for (CMenuSprObj* s : {bar, barFrame}) {
        if (!s) continue;
        s->Show();
        Tint(s, o->enabled);
      }
      if (bar) {
        const MenuSprKey& rest = bar->definition().rest;
        // Dragging works while the confirm action is held over an enabled bar. The area uses the
        // full width from the layout and not the drawn one, so a bar shortened to a low value can
        // still be pulled up again.
        if (pointer && o->enabled && uw::ActionHeld(ACTION_Confirm)) {
          const float local[3] = {rest.x, rest.y - kBarGrow, 0};
          float screen[3];
          TransformPoint(local, screen);
          if (rest.width > 0 && MenuPointIn(px, py, screen[0], screen[1], rest.width, rest.height + 2 * kBarGrow)) {
            // The width is divided into 11 strips for the values 0 to 10. On a bar 220 wide, an
            // offset of 100 gives 100 * 11 / 220 = 5. The right edge would give 11, which the
            // clamp turns into 10. The width check above keeps the division from dividing by zero.
            const int32_t strip = int32_t(std::floor((px - screen[0]) * 11.0f / rest.width));
            o->sliderValue = std::clamp(strip, 0, 10);
          }
        }
        // Scaled from the layout width each frame, so the result does not shrink further with
        // repeated drawing. A value of 7 gives 70 percent and 0 an empty bar.
        bar->key().width = rest.width * float(o->sliderValue) / 10.0f;
      }
    }
    for (int32_t i = 0; i < 4; ++i) {
      CMenuSprObj* marker = sprites->FindSprite(kMarkerSprite + 10 * r + i);
      CMenuSprObj* frame = sprites->FindSprite(kFrameSprite + 10 * r + i);
      for (CMenuSprObj* s : {marker, frame}) {
        if (!s) continue;
        s->Hide();
        Tint(s, o && o->enabled);
      }
      if (!o) continue;
      float box[4];
      // Hovering over a label selects its row and makes it the edited label, with a sound only
      // when something changes. The label area is tested before the label count, so an unused
      // place in a row still selects the row.
      if (pointer && cursorPlaced && LabelBox(r, i, box) && MenuPointIn(px, py, box[0], box[1], box[2], box[3])) {
        if (index != CursorIndex()) {
          SetCursorIndexPad(index);
          PlaySe(kMenuSeCursor);
        }
        if (i < int32_t(o->labels.size())) StepEditValueTo(index, i);
      }
      if (o->kind != ConfigOption::kSlider && i < int32_t(o->labels.size())) {
        if (frame) frame->Show();
        // The marker stays on the confirmed label while the pointer or cursor is on another, so
        // the player sees the setting that is in force.
        if (marker && i == o->committedValue) marker->Show();
      }
    }
  }
  CMenuObjBaseListScr::Draw();
  for (int32_t r = 0; r < visible; ++r) {
    const int32_t index = top + r;
    if (index >= int32_t(options.size())) break;
    const ConfigOption& o = options[size_t(index)];
    SetSpriteText(kTitleSprite + r, o.title.c_str(), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
    if (o.kind == ConfigOption::kSlider) continue;
    // The store row is also drawn grey without an active user, although it remains enabled.
    const bool grey = !o.enabled || (o.action == kConfigRowStore && MenuIF::GetActiveUser() < 0);
    // Four is the number of label sprites used for a row; the other loops over labels have the
    // same limit.
    for (int32_t i = 0; i < int32_t(o.labels.size()) && i < 4; ++i) {
      CMenuSprObj* label = sprites->FindSprite(kLabelSprite + 10 * r + i);
      if (!label) continue;
      if (grey) SetFontColor(font_.get(), kGreyText);
      SetSpriteText(kLabelSprite + 10 * r + i, o.labels[size_t(i)].c_str(), font_.get(), 0, grey, 0, 0, 0, true, 0, 0);
    }
  }
}

// ---- CMenuObjConfigScreen --------------------------------------------------------------

CMenuObjConfigScreen::CMenuObjConfigScreen(CMenuObjManager* manager, CMenuObjConfig* root)
    : CMenuObjBase(manager), root_(root), font_(std::make_unique<CFontString>()) {}

CMenuObjConfigScreen::~CMenuObjConfigScreen() = default;

void CMenuObjConfigScreen::ApplyLayout(const uint8_t* image, size_t size) {
  CMenuObjBase::ApplyLayout(image, size);
  CMenuSprManager* list = GetSprManager();
  for (int32_t i = 0; i < list->GetCount(); ++i) {
    CMenuSprObj* s = list->GetSprite(i);
    // Both the rest and the start pose are moved, in the definition and in the current state, so
    // that the transition and the final place agree. The shift is relative, so it belongs right
    // after the layout is loaded; running it again on the same sprites would move them twice.
    for (MenuSprKey* k : {&s->definition().rest, &s->definition().start, &s->current().rest, &s->current().start}) {
      k->x -= 112;
      k->y -= 44;
    }
  }
}

bool CMenuObjConfigScreen::Input() {
  root_->SetHelp(30379);
  CMenuObjCursor* cursor = owner() ? owner()->GetCursor() : nullptr;
  // There is nothing to point at on this page, so the cursor is hidden on each frame of input.
  if (cursor) cursor->SetVisible(false);
  int32_t x = 0, y = 0;
  MenuIF::GetScreenAdjust(&x, &y, nullptr, nullptr);
  const uw::WindowInputSource& input = uw::GetWindowInputSource();
  // An input source without a handler counts as no buttons, which leaves the position unchanged.
  const uint32_t pressed = input.padPressed ? input.padPressed() : 0;
  const uint32_t repeat = input.padRepeat ? input.padRepeat() : 0;
  // Bit 0x40 puts the picture back to 0, 0 and skips the direction bits in that frame. Otherwise
  // bits 1 and 2 move it up and down and bits 4 and 8 left and right. The two axes are tested
  // separately, so a diagonal moves both.
  if (pressed & 0x40) {
    x = y = 0;
  } else {
    if (repeat & 1)
      --y;
    else if (repeat & 2)
      ++y;
    if (repeat & 4)
      --x;
    else if (repeat & 8)
      ++x;
  }
  // Written on each frame, so the picture follows at once and leaving has nothing more to store.
  // Cancel therefore keeps the new position.
  MenuIF::SetScreenAdjust(x, y);
  // Reacts to the release, while the option list reacts to the press. One push of Cancel thus
  // closes this page without also closing the list that gets the focus.
  if (uw::ActionReleased(ACTION_Cancel)) {
    Hide();
    root_->header->Show();
    if (owner()) owner()->SetFocus(returnNode, nullptr);
    PlaySe(3);
  }
  return false;
}

void CMenuObjConfigScreen::Draw() {
  CMenuObjBase::Draw();
  int32_t x = 0, y = 0;
  MenuIF::GetScreenAdjust(&x, &y, nullptr, nullptr);
  // The two text slots are filled with the current offsets before the text is set, since it shows
  // the numbers from them.
  SetTextSlotNumber(0, x, nullptr);
  SetTextSlotNumber(1, y, nullptr);
  SetSpriteText(1000, ConfigText(30600), font_.get(), 1, false, 0, 0, 0, true, 0, 0);
}
