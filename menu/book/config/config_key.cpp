// The key configuration page and its capture box.
#include "menu/book/config/config_key.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "input/bindings/action_table.h"
#include "input/bindings/binding_manager.h"
#include "input/bindings/key_binding_file.h"
#include "input/devices/input_manager.h"
#include "input/input.h"
#include "menu/book/config/config_screen.h"
#include "menu/facade/menu_if_system.h"
#include "menu/framework/menu_cursor.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_shared.h"
#include "menu/panels/com_info.h"
#include "menu/system/message_box.h"
#include "ui/text/font/font_string.h"
#include "ui/text/prompt_glyph.h"
#include "ui/text/text_slots.h"
#include "ui/window/agreement_window.h"
#include "ui/window/window_services.h"

namespace {

namespace uw = ui::window;
using input::devices::BindingPair;
using input::devices::kNoCode;

// The layout's own rows: row r draws its name in sprite 1000 + r and its binding in sprite 1100 +
// 10 * r, so this count must stay within the eight rows those id ranges hold.
constexpr int32_t kVisibleRows = 8;
// Header row k, from 0 to 2, uses label sprite 4000 + k and value sprite 4100 + k. Sprite 4000
// also tells ApplyLayout whether the header sprites have been added already.
constexpr int32_t kHeaderLabelSprite = 4000, kHeaderValueSprite = 4100;
constexpr float kHeaderStep = 45;
// Pointer areas of the page. Between left and right edge a confirm steps a header back when x is
// below 800 and forward when x is 1050 or more; between the two it changes no value.
constexpr float kBoxLeft = 740, kBoxRight = 1110, kLeftArrowRight = 800, kRightArrowLeft = 1050;
// Bands include their top edge and exclude their bottom one: header j starts at 87.5 + 45 * j and
// list row i at 248 + 43 * i. The headers end at 222.5, so no y belongs to both a header and a
// row.
constexpr float kHeaderTop = 87.5f, kRowTop = 248, kRowStep = 43;
// Mouse codes (offset by 256) that are never captured: the wheel and the
// pointer's movement, and "none".
constexpr int32_t kMouseNone = 556;

// Null when there is no binding manager or it is of another class, so each use has to test the
// result.
VBindingInfoMgrWindowsOrbit* Orbit() { return dynamic_cast<VBindingInfoMgrWindowsOrbit*>(GetBindingManager()); }

// Without an input manager one pad is reported, which still gives the player header one choice.
int32_t ConnectedPads() {
  VInputMgr* input = GetInputManager();
  return input ? input->CountConnectedPads() : 1;
}

// The device held by a player slot, or -1 when the slot does not exist or the orbit manager is
// missing. Callers use -1 as "no device" and clamp it to 0 where a device index is needed.
int32_t PlayerDevice(int32_t slot) {
  VBindingInfoMgrWindowsOrbit* orbit = Orbit();
  if (!orbit || slot < 0 || slot >= int32_t(orbit->PlayerDevices().size())) return -1;
  return orbit->PlayerDevices()[size_t(slot)];
}

// Field list first, then battle list. The pointer goes into those constant lists and so stays
// valid; null means that neither list shows the action.
const ConfigKeyAction* FindListed(int32_t action) {
  for (const auto* list : {&kFieldActionList, &kBattleActionList})
    for (const ConfigKeyAction& a : *list)
      if (a.action == action) return &a;
  return nullptr;
}

bool IsPadSet(const VBindingInfo* set) {
  return set &&
         (set->kind == input::bindings::kBindingSetXInput || set->kind == input::bindings::kBindingSetDirectInput);
}

// The stored pairs have no direction: an entry (3, 7) answers for 3 with 7 and for 7 with 3.
bool Shareable(const VBindingInfo& set, int32_t a, int32_t b) {
  for (const auto& p : set.shareable)
    if ((p.first == a && p.second == b) || (p.first == b && p.second == a)) return true;
  return false;
}

// Reads the edited copy, not the committed bindings, so the page shows and checks changes that are
// not yet kept. An id outside the action range reads as unbound instead of indexing past the
// array.
int32_t WorkingCode(const VBindingInfo& set, int32_t action) {
  return input::bindings::IsActionId(action) ? set.edited[size_t(action)].code : kNoCode;
}

// The views only borrow the caller's strings, which need to live until this call returns;
// temporaries written in the call's argument list do.
std::string Format(int32_t textId, std::initializer_list<std::string_view> args) {
  return uw::FormatTextTemplate(ConfigText(textId), std::span<const std::string_view>(args.begin(), args.size()));
}

void SetPointerForPad() { MenuClearPointerForPad(); }

// Arrow alpha of a blink phase.
uint32_t ArrowAlpha(float phase) { return uint32_t(std::min(255.0f, std::cos(phase) * 128.0f + 128.0f)); }

// Starts from the colour of the rest key each time, so repeated calls do not build on each other.
// Only the top byte changes: 0xFF204060 with alpha 128 becomes 0x80204060.
void SetAlpha(CMenuSprObj* s, uint32_t alpha) {
  if (!s) return;
  for (int i = 0; i < 4; ++i) s->key().colors[i] = (s->definition().rest.colors[i] & 0x00FFFFFFu) | (alpha << 24);
}

void SetHidden(MenuSprDef& def, bool hidden) { def.flags[kSprFlagHidden] = hidden ? 1 : 0; }

}  // namespace

// The order here is the order of the rows on the page. The lists also drive the conflict scan and
// the check for unbound actions, so a required action that is in neither list is not noticed by
// that check.
const std::vector<ConfigKeyAction> kFieldActionList = {
    {ACTION_Talk_Examine, 30708},
    {ACTION_Display_Main_Menu, 30711},
    {ACTION_Walk, 30701},
    {ACTION_Move_Forward, 30697},
    {ACTION_Move_Back, 30698},
    {ACTION_Move_Right, 30699},
    {ACTION_Move_Left, 30700},
    {ACTION_Call_Oska, 30707},
    {ACTION_Shoot_Sorcerers_Ring, 30710},
    {ACTION_Casual_Action, 30712},
    {ACTION_Start_Skit, 30714},
    {ACTION_Turn_Characters_Right, 30704},
    {ACTION_Turn_Characters_Left, 30705},
    {ACTION_Turn_Camera_North, 30706},
    {ACTION_Zoom_In, 30702},
    {ACTION_Zoom_Out, 30703},
    {ACTION_Switch_Minimap_Display, 30709},
    {ACTION_Oska_Forward, 30789},
    {ACTION_Oska_Backward, 30790},
};

const std::vector<ConfigKeyAction> kBattleActionList = {
    {ACTION_Normal_Attack, 30726},         {ACTION_Activate_Artes, 30725},        {ACTION_Guard, 30716},
    {ACTION_Select_Target, 30731},         {ACTION_Display_Battle_Menu, 30728},   {ACTION_Free_Run, 30715},
    {ACTION_Use_Art_Shortcut_1, 30717},    {ACTION_Use_Art_Shortcut_2, 30718},    {ACTION_Use_Art_Shortcut_3, 30719},
    {ACTION_Use_Art_Shortcut_4, 30720},    {ACTION_Activate_Over_Limit_1, 30721}, {ACTION_Activate_Over_Limit_2, 30722},
    {ACTION_Activate_Over_Limit_3, 30723}, {ACTION_Activate_Over_Limit_4, 30724}, {ACTION_Shorten_Stun_Period, 30727},
    {ACTION_Trigger_Fatal_Strike, 30729},  {ACTION_Cancel_Item_Request, 30798},   {ACTION_Switch_Control_Mode, 30732},
    {ACTION_Blt_Change_Artes_Set, 30793},
};

// The table is indexed by the action's number, so its rows must keep the order of the action ids 0
// to 12. An empty row means no links, and ids outside the table share one empty list. Both are
// static, so the returned reference stays valid.
const std::vector<int32_t>& ConfigLinkedActions(int32_t action) {
  static const std::vector<int32_t> kNone;
  static const std::vector<int32_t> kLinked[13] = {
      {ACTION_Move_Forward_Dpad, ACTION_Tyrmoss_minigame_left},
      {ACTION_Move_Back_Dpad, ACTION_Tyrmoss_minigame_right},
      {ACTION_Move_Right_Dpad, ACTION_Tyrmoss_minigame_down},
      {ACTION_Move_Left_Dpad, ACTION_Tyrmoss_minigame_up},
      {},
      {},
      {},
      {},
      {},
      {ACTION_Zoom_In_Stick},
      {ACTION_Zoom_Out_Stick},
      {ACTION_Turn_Characters_Right_Stick, ACTION_Turn_Camera_Clockwise},
      {ACTION_Turn_Characters_Left_Stick, ACTION_Turn_Camera_Counter_Clockwise},
  };
  return action >= 0 && action < 13 ? kLinked[action] : kNone;
}

// Both ranges compare ids and depend on the order of the action enum. BuildRows and
// FindUnboundAction share this test, so a pad player is not held on the page by an action that has
// no row there.
bool IsPadHiddenAction(int32_t a) {
  return (a >= ACTION_Move_Forward && a <= ACTION_Turn_Camera_Left && a != ACTION_Walk) ||
         (a >= ACTION_Use_Art_Shortcut_1 && a <= ACTION_Use_Art_Shortcut_4);
}

// For the keyboard and mouse set, codes up to 255 are keys and higher ones are mouse codes with
// 256 added: 65 gives "vk41", while 257 asks for the name of mouse button 1. The unbound code is
// tested before that split so that it is not taken for a key or button.
std::string ConfigKeyBindingText(int32_t c, int32_t setKind) {
  std::string tag;
  if (setKind == input::bindings::kBindingSetXInput) {
    tag = "X" + GetXInputBindingName(c);
  } else if (setKind == input::bindings::kBindingSetDirectInput) {
    tag = "P" + GetDirectInputBindingName(c);
  } else if (c == kNoCode) {
    tag = "undefined";
  } else if (c > 255) {
    tag = GetMouseButtonName(c - 256);
  } else {
    char hex[8];
    // The mask keeps the number to two hex digits, so the tag and its terminator take five of the
    // eight bytes.
    std::snprintf(hex, sizeof hex, "vk%02X", unsigned(c) & 0xFFu);
    tag = hex;
  }
  return "\x06(VX" + tag + ")";
}

// fit is the number of leading characters that have room. Three of them are given up for the dots:
// 20 characters with a fit of 10 become the first 7 and "...". Cutting at character starts keeps
// multi-byte characters whole.
std::string CutDeviceName(std::string_view text, int32_t fit) {
  // Character starts, by the lead bytes.
  std::vector<size_t> starts;
  for (size_t i = 0; i < text.size();) {
    starts.push_back(i);
    // A lead length of 0 still moves on by one byte, otherwise the loop would not end on such a
    // byte. The next line stops a character that is cut short at the end of the text from running
    // past it.
    const size_t n = std::max<size_t>(ui::text::Utf8LeadLength(uint8_t(text[i])), 1);
    i = std::min(text.size(), i + n);
  }
  const int32_t count = int32_t(starts.size());
  if (fit <= 3 || fit >= count - 4) return std::string(text);
  return std::string(text.substr(0, starts[size_t(fit - 3)])) + "...";
}

// ---- CMenuObjBindingMessageBox ------------------------------------------------------

namespace {
// One sprite list for every binding box; the constructor joins it and the destructor leaves it, so
// the two calls have to stay paired.
CSharedSprList gBindingBoxSprites;
}

CMenuObjBindingMessageBox::CMenuObjBindingMessageBox(CMenuObjManager* manager)
    : CMenuObjBase(manager), font_(std::make_unique<CFontString>()) {
  gBindingBoxSprites.Join();
}

CMenuObjBindingMessageBox::~CMenuObjBindingMessageBox() { gBindingBoxSprites.Leave(); }

CMenuSprManager* CMenuObjBindingMessageBox::GetSprManager() { return gBindingBoxSprites.list(); }

void CMenuObjBindingMessageBox::ApplyLayout(const uint8_t* image, size_t size) {
  CMenuObjBase::ApplyLayout(image, size);
  if (CMenuSprObj* text = GetSprManager()->FindSprite(1000)) {
    // The definition and the current state hold separate copies of both keys, so all four are
    // moved down together; changing only one side would leave them disagreeing about the position.
    for (MenuSprKey* k :
         {&text->definition().rest, &text->definition().start, &text->current().rest, &text->current().start})
      k->y += 42;
  }
}

void CMenuObjBindingMessageBox::Reset() {
  CMenuObjBase::Reset();
  done = false;
}

// This drops the callback and sets the capture device back to 0, so both have to be given after
// the transition has begun.
void CMenuObjBindingMessageBox::BeginTransition() {
  CMenuObjBase::BeginTransition();
  slotText.clear();
  slotNumber = 0;
  onDone = nullptr;
  captureDevice = 0;
  result = -1;
  done = false;
}

// Clears the last result but leaves the callback and the capture device as they are.
void CMenuObjBindingMessageBox::Show() {
  CMenuObjBase::Show();
  done = false;
  result = -1;
}

void CMenuObjBindingMessageBox::SetTexts(std::string messageText, std::string titleText) {
  message = std::move(messageText);
  title = std::move(titleText);
  RestartTransition();
  Show();
}

// Polled while the box has the focus. A capture takes two calls: one stores the code and sets
// done, the next hands the result to the callback, gives the focus back and hides the box. The
// result is a code, or -1 when cancelled.
bool CMenuObjBindingMessageBox::Input() {
  CMenuObjManager* manager = owner();
  if (CMenuObjCursor* cursor = manager ? manager->GetCursor() : nullptr) cursor->SetVisible(false);
  if (done) {
    if (onDone) onDone(result);
    if (manager) manager->SetFocus(returnNode, nullptr);
    Hide();
    return false;
  }
  VInputMgr* input = GetInputManager();
  VInputDeviceBase* device = input ? input->GetDevice(captureDevice) : nullptr;
  const int32_t c = device ? device->GetLastCode() : kNoCode;
  // The capture is tried before the cancel action below, so a key bound to cancel is captured as
  // long as it is not reserved. A reserved key falls through, which lets a reserved cancel key
  // close the box.
  if (device && c != kNoCode && !VBindingInfoMgrWindows::IsReservedCodeForKind(BindingPair{c, kNoCode}, device->kind)) {
    result = c;
    done = true;
    return false;
  }
  // The mouse is asked only when the keyboard is being captured and gives no code, so a key wins
  // over a button pressed in the same frame. For a pad the mouse is not read.
  if (device && c == kNoCode && device->kind == kInputDeviceKeyboard) {
    VInputDeviceBase* mouse = input->GetDevice(input::devices::kMouseIndex);
    const int32_t m = mouse ? mouse->GetLastCode() : kMouseNone;
    // 264 to 267 are the mouse codes 8 to 11 with the offset of 256 added. A missing mouse yields
    // kMouseNone and is ignored in the same way.
    const bool ignored = (m >= 264 && m <= 267) || m == kNoCode || m == kMouseNone;
    if (mouse && !ignored && !VBindingInfoMgrWindows::IsReservedCodeForKind(BindingPair{m, kNoCode}, mouse->kind)) {
      result = m;
      done = true;
      return false;
    }
  }
  if (uw::ActionPressed(ACTION_Cancel)) {
    result = -1;
    done = true;
  }
  return false;
}

void CMenuObjBindingMessageBox::Draw() {
  CMenuObjBase::Draw();
  SetSpriteText(1100, title.c_str(), font_.get(), 1, false, 0, 0, 0, true, 0, 0);
  SetTextSlotString(0, slotText.c_str(), nullptr);
  SetTextSlotNumber(1, slotNumber, nullptr);
  SetSpriteText(1000, message.c_str(), font_.get(), 1, false, 0, 0, 0, true, 0, 0);
}

// ---- CMenuObjConfigKeyPC ------------------------------------------------------------

CMenuObjConfigKeyPC::CMenuObjConfigKeyPC(CMenuObjManager* manager, CMenuObjConfig* root)
    : CMenuObjBaseListScr(manager), root_(root), font_(std::make_unique<CFontString>()) {}

CMenuObjConfigKeyPC::~CMenuObjConfigKeyPC() = default;

// Each showing restarts the transition, which copies the committed bindings over the edited ones;
// edits that were not kept are gone by then.
void CMenuObjConfigKeyPC::Show() {
  CMenuObjBaseListScr::Show();
  BeginTransition();
}

// Turns the loaded layout into this page: the list sprites are resized and moved down, unused ones
// are hidden, and three header rows are added in the space above.
void CMenuObjConfigKeyPC::ApplyLayout(const uint8_t* image, size_t size) {
  CMenuObjBaseListScr::ApplyLayout(image, size);
  CMenuSprManager* list = GetSprManager();
  const int32_t count = list->GetCount();
  for (int32_t i = 0; i < count; ++i) {
    CMenuSprObj* s = list->GetSprite(i);
    MenuSprDef& d = s->definition();
    const int32_t id = d.id;
    auto both = [&](auto&& change) {
      change(d.rest);
      change(d.start);
    };
    if (id >= 1000 && id <= 1007) both([](MenuSprKey& k) { k.width = 566; });
    // Binding sprites are numbered 1100 + 10 * row + column. This page shows one binding for each
    // action, so only column 0 stays visible and is widened over the others.
    if (id >= 1100 && id <= 1173) {
      both([](MenuSprKey& k) {
        k.x += 246;
        k.width = 342;
      });
      if (id % 10 != 0) SetHidden(d, true);
    }
    if ((id >= 1200 && id <= 1273) || (id >= 1300 && id <= 1373)) {
      // These six are kept to serve as the left and right arrows of the three headers; the rest of
      // both ranges is hidden.
      const bool arrow = id == 1200 || id == 1201 || id == 1210 || id == 1211 || id == 1220 || id == 1221;
      SetHidden(d, !arrow);
    }
    if (id >= 3000) SetHidden(d, true);
    // Moves everything down to make room for the headers. The header offset below takes the same
    // 136 off again, so both numbers must change together.
    both([](MenuSprKey& k) { k.y += 136; });
  }
  // The header rows above the list: labels copied from the first title,
  // values from the first binding text, arrows either side of the value.
  CMenuSprObj* title = list->FindSprite(1000);
  CMenuSprObj* value = list->FindSprite(1100);
  // Header sprites that exist already are not added twice; then only the current states are
  // brought in line with the changed definitions.
  if (!title || !value || list->FindSprite(kHeaderLabelSprite)) {
    for (int32_t i = 0; i < list->GetCount(); ++i) list->GetSprite(i)->current() = list->GetSprite(i)->definition();
    return;
  }
  const MenuSprDef titleDef = title->definition();
  const MenuSprDef valueDef = value->definition();
  for (int32_t k = 0; k < 3; ++k) {
    // Relative to the first list row, which has already moved down: -136, -91 and -46 for the
    // three headers. The first header therefore stands where the list began in the layout.
    const float y = float(k) * kHeaderStep - 136;
    MenuSprDef label = titleDef, shown = valueDef;
    label.id = kHeaderLabelSprite + k;
    shown.id = kHeaderValueSprite + k;
    for (MenuSprDef* d : {&label, &shown}) {
      d->rest.y += y;
      d->start.y += y;
    }
    list->AddSprite(label);
    list->AddSprite(shown);
    for (int32_t side = 0; side < 2; ++side) {
      CMenuSprObj* arrow = list->FindSprite(1200 + 10 * k + side);
      if (!arrow) continue;
      MenuSprDef& d = arrow->definition();
      std::snprintf(d.texture, sizeof d.texture, "%s", "U_COMALLSCR");
      // Rest and start get the same place, so an arrow does not travel between the two keys. The
      // value is 342 wide by now, which puts the right arrow 350 from the value's left edge.
      for (MenuSprKey* key : {&d.rest, &d.start}) {
        key->x = side == 0 ? valueDef.rest.x - 30 : valueDef.rest.x + valueDef.rest.width + 8;
        key->y = valueDef.rest.y + y;
        key->width = 22;
        key->height = 32;
      }
      arrow->BindTexture("U_COMALLSCR");
    }
  }
  // The loops above changed definitions only; the copy makes the current states follow, those of
  // the new header sprites included.
  for (int32_t i = 0; i < list->GetCount(); ++i) list->GetSprite(i)->current() = list->GetSprite(i)->definition();
}

void CMenuObjConfigKeyPC::BeginTransition() {
  CMenuObjBaseListScr::BeginTransition();
  Setup(1000, 1000 + kVisibleRows - 1, 1, kVisibleRows, 20, 3);
  scrollBarId = 2000;
  upArrowId = 2001;
  downArrowId = 2100;
  placeCursor = false;
  // Every set gets a fresh edited copy, not just the selected one, because the player can switch
  // devices while the page is open. It has to happen before InitHeaders, which builds the rows
  // from these copies.
  if (VBindingInfoMgr* bindings = GetBindingManager())
    for (int32_t i = 0; i < bindings->GetBindingSetCount(); ++i)
      if (VBindingInfo* set = bindings->GetBindingSet(i)) set->edited = set->bindings;
  mode = kEditing;
  focusArea = 0;
  headerRow = 0;
  // Zero differs from any count above it, so the first EditingInput with a pad counted rebuilds
  // the headers and rows once more.
  lastPadCount = 0;
  InitHeaders();
  wrap = false;
}

void CMenuObjConfigKeyPC::RebuildPlayerChoices() {
  headerChoices[0].clear();
  // At most four players, which keeps the text ids within 30735 to 30738; 30739 is already the
  // first header's label.
  const int32_t players = std::min(ConnectedPads(), 4);
  for (int32_t p = 0; p < players; ++p) headerChoices[0].emplace_back(ConfigText(30735 + p));
}

void CMenuObjConfigKeyPC::InitHeaders() {
  const int32_t labels[3] = {30739, 30740, 30741};
  for (int32_t i = 0; i < 3; ++i) headers[i] = Header{ConfigText(labels[i]), {}, 0};
  // Must be set before BuildRows, since GetBindingText returns an empty string until then. The
  // device choices come before the rows as well, because the selected device decides which set the
  // rows show.
  headersBuilt = true;
  RebuildPlayerChoices();
  RebuildDeviceChoices();
  headerChoices[2] = {ConfigText(30733), ConfigText(30734)};
  BuildRows();
}

// The header's value is a position in the devices list, not a device number; -1 when the list is
// empty or the position is outside it.
int32_t CMenuObjConfigKeyPC::SelectedDevice() const {
  const int32_t v = headers[1].value;
  return v >= 0 && v < int32_t(devices.size()) ? devices[size_t(v)] : -1;
}

// With no device selected this falls back to set 0. The result can still be null, so callers test
// it.
VBindingInfo* CMenuObjConfigKeyPC::CurrentSet() {
  VBindingInfoMgr* bindings = GetBindingManager();
  if (!bindings) return nullptr;
  const int32_t device = SelectedDevice();
  return bindings->GetBindingSet(device < 0 ? 0 : bindings->GetBindingSetIndex(device));
}

// Lists the devices open to the current player and selects one. devices and headerChoices[1] are
// filled in the same order, one entry for each device, so one position serves both; a device
// without a set still gets an empty name to keep them in step.
void CMenuObjConfigKeyPC::RebuildDeviceChoices() {
  headerChoices[1].clear();
  devices.clear();
  VBindingInfoMgrWindowsOrbit* orbit = Orbit();
  VBindingInfoMgr* bindings = GetBindingManager();
  const int32_t p = Player();
  if (orbit) {
    orbit->CompactPlayerDevices();
    devices = orbit->ListConnectedDevices(p);
  }
  for (int32_t device : devices) {
    const VBindingInfo* set = bindings ? bindings->GetBindingSet(bindings->GetBindingSetIndex(device)) : nullptr;
    std::string name;
    if (set) name = set->displayTextId != 0 ? ConfigText(int32_t(set->displayTextId)) : set->displayName;
    // The device number less one tells the XInput pads apart: device 2 gets the suffix " 1".
    if (set && set->kind == input::bindings::kBindingSetXInput) name += " " + std::to_string(device - 1);
    headerChoices[1].push_back(std::move(name));
  }
  const int32_t d = PlayerDevice(p);
  const auto at = std::find(devices.begin(), devices.end(), d);
  // A player whose device is still listed keeps it. Otherwise the first device that no other
  // player holds is taken and stored with the manager at once; if all are taken, the first entry
  // is shown and nothing is stored.
  if (at != devices.end()) {
    headers[1].value = int32_t(at - devices.begin());
  } else {
    std::vector<int32_t> free = devices;
    for (int32_t other = 0; other < 4; ++other) {
      if (other == p) continue;
      const int32_t taken = PlayerDevice(other);
      free.erase(std::remove(free.begin(), free.end(), taken), free.end());
    }
    if (free.empty()) {
      headers[1].value = 0;
    } else {
      headers[1].value = int32_t(std::find(devices.begin(), devices.end(), free.front()) - devices.begin());
      if (orbit) orbit->SetPlayerDevice(p, free.front());
    }
  }
  // Remembers the selection for ResolveDeviceSwap, which has to run before the next rebuild
  // overwrites it. An empty list leaves the old value.
  if (!devices.empty()) previousDevice = SelectedDevice();
}

// The rows hold finished text, not references to the bindings, so this has to run again after each
// change to the edited set, the device or the category.
void CMenuObjConfigKeyPC::BuildRows() {
  rows.clear();
  const VBindingInfo* set = CurrentSet();
  const bool pad = IsPadSet(set);
  for (const ConfigKeyAction& a : Category() != 0 ? kBattleActionList : kFieldActionList) {
    if (pad && IsPadHiddenAction(a.action)) continue;
    rows.push_back(Row{ConfigText(a.text), GetBindingText(a.action), a.action});
  }
  SetItemCount(int32_t(rows.size()));
}

std::string CMenuObjConfigKeyPC::GetBindingText(int32_t action) {
  if (!headersBuilt) return {};
  const VBindingInfo* set = CurrentSet();
  if (!set) return ConfigKeyBindingText(kNoCode, input::bindings::kBindingSetKeyboardMouse);
  return ConfigKeyBindingText(WorkingCode(*set, action), set->kind);
}

// Replaces the whole pair, so a second code the action had is cleared. For the keyboard and mouse
// set the linked actions get the same code; they appear in neither list, so the player does not
// see them change.
void CMenuObjConfigKeyPC::AssignBinding(int32_t code, int32_t action) {
  VBindingInfo* set = CurrentSet();
  if (!set || !input::bindings::IsActionId(action)) return;
  set->edited[size_t(action)] = BindingPair{code, kNoCode};
  if (set->kind != input::bindings::kBindingSetKeyboardMouse) return;
  for (int32_t linked : ConfigLinkedActions(action)) set->edited[size_t(linked)] = BindingPair{code, kNoCode};
}

// Looks for actions already using the captured code. The two categories may reuse each other's
// keys, except for the four move actions, which are checked against both: one key for walking and
// guarding is no conflict, one for moving forward and guarding is, unless the set lets them share
// it.
void CMenuObjConfigKeyPC::FindConflicts() {
  conflicts.clear();
  const VBindingInfo* set = CurrentSet();
  if (!set) return;
  const int32_t k = capturedCode, a = capturedAction;
  auto scan = [&](const std::vector<ConfigKeyAction>& list) {
    for (const ConfigKeyAction& entry : list) {
      const int32_t c = entry.action;
      if (c != a && WorkingCode(*set, c) == k && !Shareable(*set, c, a)) conflicts.push_back(c);
    }
  };
  if (Category() == 0) {
    scan(kFieldActionList);
    if (a >= ACTION_Move_Forward && a <= ACTION_Move_Left) scan(kBattleActionList);
  } else {
    scan(kBattleActionList);
    // Relies on the move actions having consecutive ids. They are not in the battle list, so the
    // scan before does not reach them.
    for (int32_t c = ACTION_Move_Forward; c <= ACTION_Move_Left; ++c)
      if (c != a && WorkingCode(*set, c) == k) conflicts.push_back(c);
  }
}

// Covers both categories, whichever one is shown, and returns the first required action without a
// code, or -1.
int32_t CMenuObjConfigKeyPC::FindUnboundAction() {
  const VBindingInfo* set = CurrentSet();
  if (!set) return -1;
  const bool pad = IsPadSet(set);
  for (const auto* list : {&kFieldActionList, &kBattleActionList}) {
    for (const ConfigKeyAction& entry : *list) {
      if (pad && IsPadHiddenAction(entry.action)) continue;
      if (set->required.test(size_t(entry.action)) && WorkingCode(*set, entry.action) == kNoCode) return entry.action;
    }
  }
  return -1;
}

// Not a pure test: on failure it names the action and its category in the message box, gives that
// the focus and sets the warning mode. A caller that gets false must leave its step undone.
bool CMenuObjConfigKeyPC::CheckAllBound() {
  const int32_t action = FindUnboundAction();
  if (action < 0) return true;
  const bool battle = std::any_of(kBattleActionList.begin(), kBattleActionList.end(),
                                  [&](const ConfigKeyAction& e) { return e.action == action; });
  const ConfigKeyAction* entry = FindListed(action);
  const std::string name = ConfigText(entry ? entry->text : 0);
  const std::string category = ConfigText(battle ? 30734 : 30733);
  root_->messageBox->SetMessage(Format(30778, {name, category}).c_str(), CMenuObjMessageBox::kNotice);
  if (owner()) owner()->SetFocus(root_->messageBox, this);
  mode = kUnboundWarning;
  return false;
}

// When another slot holds the newly chosen device, that slot receives the device given up. If
// player 0 goes from device 2 to device 3 and slot 1 had 3, slot 1 gets 2.
void CMenuObjConfigKeyPC::ResolveDeviceSwap(int32_t player, int32_t device) {
  VBindingInfoMgrWindowsOrbit* orbit = Orbit();
  if (!orbit || device == previousDevice) return;
  for (int32_t slot = 1; slot <= 3; ++slot)
    if (slot != player && PlayerDevice(slot) == device) orbit->SetPlayerDevice(slot, previousDevice);
}

// Takes a position in the choices, not a device number; a step past either end counts as not
// connected.
bool CMenuObjConfigKeyPC::IsDeviceConnected(int32_t choice) {
  if (choice < 0 || choice >= int32_t(devices.size())) return false;
  VInputMgr* input = GetInputManager();
  VInputDeviceBase* device = input ? input->GetDevice(devices[size_t(choice)]) : nullptr;
  return device && device->connected != 0;
}

// Only the edited copy of the selected set is reset; the committed bindings stay until they are
// replaced by it.
void CMenuObjConfigKeyPC::ResetWorkingToDefaults() {
  if (VBindingInfo* set = CurrentSet()) set->edited = set->defaults;
}

// Commits the edits in memory; the call to SaveBindings comes in Close.
void CMenuObjConfigKeyPC::KeepEditsOfSelectedDevice() {
  if (VBindingInfo* set = CurrentSet()) set->bindings = set->edited;
}

// Called by the binding box with the captured code, or a negative one when cancelled. Code and
// action are kept in members because a conflict is settled in a later Input call, after the player
// has answered.
void CMenuObjConfigKeyPC::OnCaptureDone(int32_t code) {
  if (code < 0) {
    PlaySe(3);
    BuildRows();
    inputOn = true;
    return;
  }
  PlaySe(2);
  capturedCode = code;
  const int32_t index = CursorIndex();
  capturedAction = index >= 0 && index < int32_t(rows.size()) ? rows[size_t(index)].action : -1;
  FindConflicts();
  if (conflicts.empty()) {
    PlaySe(2);
    inputOn = true;
    AssignBinding(code, capturedAction);
    BuildRows();
    return;
  }
  PlaySe(4);
  // The question names only the first conflict, but a yes unbinds every action in the list.
  const ConfigKeyAction* first = FindListed(conflicts.front());
  root_->messageBox->SetMessage(Format(30777, {ConfigText(first ? first->text : 0)}).c_str(),
                                CMenuObjMessageBox::kYesNo);
  if (owner()) owner()->SetFocus(root_->messageBox, this);
  root_->messageBox->Show();
  mode = kConflictQuestion;
}

// Runs once per frame in the closing mode and waits until cancel is released. An unbound required
// action switches to the warning mode instead, and the page stays open with nothing saved.
void CMenuObjConfigKeyPC::Close() {
  if (uw::ActionHeld(ACTION_Cancel)) return;
  if (!CheckAllBound()) return;
  // The edits and the device swap have to be in place before SaveBindings. Only the selected
  // device's set is copied here; a device change copies its own set beforehand.
  if (VBindingInfo* set = CurrentSet()) set->bindings = set->edited;
  ResolveDeviceSwap(Player(), SelectedDevice());
  if (VBindingInfoMgr* bindings = GetBindingManager()) bindings->SaveBindings();
  CSysInput::GetInstance().SetUiInputDevice(std::max(PlayerDevice(0), 0));
  MenuIF::SetSystemFlag36(0);
  Hide();
  root_->list->Show();
  root_->info->Show();
  if (owner()) owner()->SetFocus(returnNode, nullptr);
  mode = kEditing;
}

void CMenuObjConfigKeyPC::Arrows() {
  CMenuSprManager* list = GetSprManager();
  // All six arrows are hidden first, so those of a header that has lost the focus do not stay on
  // screen.
  for (int32_t k = 0; k < 3; ++k)
    for (int32_t side = 0; side < 2; ++side)
      if (CMenuSprObj* s = list->FindSprite(1200 + 10 * k + side)) s->Hide();
  const std::vector<std::string>& choices = headerChoices[size_t(headerRow)];
  if (focusArea != 0 || choices.empty()) return;
  // A full blink takes about 31 calls (2 * pi / 0.2). At phase 0 the alpha formula gives 256 and
  // is capped at 255; at half a turn it reaches 0.
  arrowPhase += 0.2f;
  const uint32_t alpha = ArrowAlpha(arrowPhase);
  const int32_t value = headers[headerRow].value;
  CMenuSprObj* left = list->FindSprite(1200 + 10 * headerRow);
  CMenuSprObj* right = list->FindSprite(1201 + 10 * headerRow);
  if (left && value > 0) {
    left->Show();
    SetAlpha(left, alpha);
  }
  if (right && value < int32_t(choices.size()) - 1) {
    right->Show();
    SetAlpha(right, alpha);
  }
}

// Header 0 is the player, 1 the device and 2 the category. An empty choice list makes last -1, so
// neither direction applies.
void CMenuObjConfigKeyPC::HeaderInput(bool leftClick, bool rightClick) {
  root_->SetHelp(30747);
  const int32_t k = headerRow;
  Header& h = headers[k];
  const int32_t last = int32_t(headerChoices[size_t(k)].size()) - 1;
  const bool left = h.value > 0 && (uw::ActionRepeat(ACTION_Select_Menu_Item_Left) || leftClick);
  const bool right = !left && h.value < last && (uw::ActionRepeat(ACTION_Select_Menu_Item_Right) || rightClick);
  VBindingInfoMgrWindowsOrbit* orbit = Orbit();
  if (left || right) {
    PlaySe(kMenuSeCursor);
    const int32_t step = left ? -1 : 1;
    if (k == 2) {
      // A category change stays on the same binding set, so it needs no check for unbound actions.
      h.value += step;
      BuildRows();
    } else if (k == 0) {
      if (CheckAllBound()) {
        // Both are read before the step, as they describe the player being left; the rebuild
        // afterwards selects the device of the new player.
        const int32_t q = Player(), e = SelectedDevice();
        h.value += step;
        ResolveDeviceSwap(q, e);
        RebuildDeviceChoices();
        BuildRows();
      }
    } else if (CheckAllBound() && IsDeviceConnected(h.value + step)) {
      // Has to come before the value changes, because CurrentSet follows the header and would
      // otherwise name the new device's set.
      KeepEditsOfSelectedDevice();
      h.value += step;
      const int32_t device = SelectedDevice();
      if (orbit) orbit->SetPlayerDevice(Player(), device);
      ResolveDeviceSwap(Player(), device);
      RebuildDeviceChoices();
      BuildRows();
    }
    // The unbound warning may have just opened; without this return the same frame could still
    // move the selection behind it.
    if (mode != kEditing) return;
  }
  if (uw::ActionRepeat(ACTION_Select_Menu_Item_Up) && headerRow > 0) {
    --headerRow;
    PlaySe(kMenuSeCursor);
  } else if (uw::ActionRepeat(ACTION_Select_Menu_Item_Down)) {
    if (headerRow == 2) {
      focusArea = 1;
      SetTopAndCursor(0, 0);
    } else {
      ++headerRow;
    }
    PlaySe(kMenuSeCursor);
  }
  if (focusArea == 0)
    PlaceMenuCursorOnRow(this, GetSprManager()->FindSprite(kHeaderValueSprite + headerRow), cursorGroup, cursorSlot, 3);
}

void CMenuObjConfigKeyPC::EditingInput() {
  const int32_t rowBefore = CursorIndex();
  // With a header focused the list ignores input, so up and down do not move both.
  inputOn = focusArea == 1;
  CMenuObjBaseListScr::Input();
  // Tells a press the list has used from one it could not. Going up from the second row to the
  // first must not also jump to the headers in the same frame.
  const bool moved = CursorIndex() != rowBefore;
  const int32_t pads = ConnectedPads();
  // A pad was plugged in or removed: the device list may have changed, so the page goes back to
  // the first player and rebuilds everything that depends on it.
  if (pads != lastPadCount) {
    lastPadCount = pads;
    RebuildPlayerChoices();
    headers[0].value = 0;
    RebuildDeviceChoices();
    BuildRows();
  }
  CMenuObjManager* manager = owner();
  if (uw::ActionPressed(ACTION_Cancel)) {
    PlaySe(3);
    mode = kClosing;
    return;
  }
  if (uw::ActionPressed(ACTION_Reset)) {
    PlaySe(2);
    root_->messageBox->SetMessage(ConfigText(30767), CMenuObjMessageBox::kYesNo);
    if (manager) manager->SetFocus(root_->messageBox, this);
    root_->messageBox->Show();
    mode = kResetQuestion;
    return;
  }
  bool leftClick = false, rightClick = false, hoverHeader = false, pointerOnRow = false;
  float x = 0, y = 0;
  const bool mouse = MenuMouseActive();
  SetPointerForPad();
  if (mouse && MenuPointer(&x, &y) && x >= kBoxLeft && x < kBoxRight) {
    const bool confirm = uw::ActionPressed(ACTION_Confirm);
    for (int32_t j = 0; j < 3; ++j) {
      // For example, y = 140 lies in 132.5 to 177.5 and picks header 1.
      if (y < kHeaderTop + kHeaderStep * float(j) || y >= kHeaderTop + kHeaderStep * float(j + 1)) continue;
      if (headerRow != j || focusArea != 0) PlaySe(kMenuSeCursor);
      headerRow = j;
      focusArea = 0;
      hoverHeader = !confirm;
      leftClick = confirm && x < kLeftArrowRight;
      rightClick = confirm && x >= kRightArrowLeft;
    }
    // Stops at the last filled row, so pointing at the empty space below a short list selects
    // nothing.
    for (int32_t i = 0; i < kVisibleRows && i < int32_t(rows.size()) - top; ++i) {
      if (y < kRowTop + kRowStep * float(i) || y >= kRowTop + kRowStep * float(i + 1)) continue;
      if (row != i || focusArea != 1) PlaySe(kMenuSeCursor);
      SetTopAndCursor(top, i);
      focusArea = 1;
      pointerOnRow = true;
    }
  }
  Arrows();
  if (focusArea == 1) {
    root_->SetHelp(30748);
    if ((!moved && CursorIndex() == 0 && uw::ActionRepeat(ACTION_Select_Menu_Item_Up)) || hoverHeader) {
      focusArea = 0;
      if (!hoverHeader) headerRow = 2;
      PlaySe(kMenuSeCursor);
    } else if (uw::ActionPressed(ACTION_Confirm) && (!mouse || pointerOnRow) && !rows.empty()) {
      PlaySe(2);
      // The clamp needs at least one row, which the condition above has made sure of.
      const int32_t index = std::clamp(CursorIndex(), 0, int32_t(rows.size()) - 1);
      CMenuObjBindingMessageBox* box = root_->bindingBox;
      box->SetTexts(Format(30742, {rows[size_t(index)].name}), ConfigText(30743));
      // Set after SetTexts, which restarts the box's transition; BeginTransition would clear the
      // device and the callback. With no device selected, device 0 is captured.
      box->captureDevice = std::max(SelectedDevice(), 0);
      box->SetCallback([this](int32_t code) { OnCaptureDone(code); });
      // The list stays off while the box is open; OnCaptureDone turns it on again, or the answer
      // to the conflict question does.
      inputOn = false;
      if (manager) manager->SetFocus(box, this);
    }
    if (focusArea == 1) {
      PlaceMenuCursorOnRow(this, GetSprManager()->FindSprite(1100 + 10 * row), cursorGroup, cursorSlot, 3);
      return;
    }
  }
  HeaderInput(leftClick, rightClick);
}

// One step per call, chosen by mode. The question and warning modes are handled once the message
// box has given the focus back, and each of them returns to editing.
bool CMenuObjConfigKeyPC::Input() {
  switch (mode) {
    case kEditing: EditingInput(); break;
    case kClosing: Close(); break;
    case kResetQuestion:
      if (root_->messageBox->result == 1) {
        ResetWorkingToDefaults();
        BuildRows();
      }
      mode = kEditing;
      break;
    case kUnboundWarning: mode = kEditing; break;
    case kConflictQuestion:
      if (root_->messageBox->result == 1) {
        // The other actions lose their code before the new one is assigned. If one of them is
        // required, CheckAllBound will stop the page from closing until it has a key again.
        if (VBindingInfo* set = CurrentSet())
          for (int32_t c : conflicts) set->edited[size_t(c)] = BindingPair{kNoCode, kNoCode};
        AssignBinding(capturedCode, capturedAction);
      }
      // Runs after a no as well, so the rows match the edited set whatever the answer.
      BuildRows();
      inputOn = true;
      mode = kEditing;
      break;
    default: mode = kEditing; break;
  }
  return false;
}

void CMenuObjConfigKeyPC::Draw() {
  CMenuObjBaseListScr::Draw();
  for (int32_t i = 0; i < 3; ++i) {
    SetSpriteText(kHeaderLabelSprite + i, headers[i].label.c_str(), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
    const std::vector<std::string>& choices = headerChoices[size_t(i)];
    const int32_t v = headers[i].value;
    // A header without choices, or with a value outside them, draws its label only.
    if (v < 0 || v >= int32_t(choices.size())) continue;
    const std::string* text = &choices[size_t(v)];
    CMenuSprObj* sprite = GetSprManager()->FindSprite(kHeaderValueSprite + i);
    if (i == 1 && sprite) {
      // The device name cut to the sprite, measured once per name and width.
      const float width = std::fabs(sprite->key().width);
      // Measuring sets the text once for each added character, so the result is kept until the
      // name or the sprite's width changes.
      if (*text != deviceNameSource_ || width != deviceNameWidth_) {
        deviceNameSource_ = *text;
        deviceNameWidth_ = width;
        CFontString measure;
        measure.glyphWidth = measure.glyphHeight = sprite->key().height;
        // Byte offsets just after each character, so each measured prefix ends on a whole
        // character.
        std::vector<size_t> ends;
        for (size_t b = 0; b < text->size();) {
          b = std::min(text->size(), b + std::max<size_t>(ui::text::Utf8LeadLength(uint8_t((*text)[b])), 1));
          ends.push_back(b);
        }
        int32_t fit = 0;
        for (size_t n = 0; n < ends.size(); ++n) {
          measure.SetText(text->substr(0, ends[n]).c_str());
          // fit is the length of the longest prefix before the first that is too wide: if 10
          // characters fit and 11 do not, it stays 10.
          if (measure.GetSize().width > width) break;
          fit = int32_t(n + 1);
        }
        deviceNameShown_ = CutDeviceName(*text, fit);
      }
      text = &deviceNameShown_;
    }
    SetSpriteText(kHeaderValueSprite + i, text->c_str(), font_.get(), 0, false, 0, 0, 0, false, 0, 0);
  }
  for (int32_t r = 0; r < visible; ++r) {
    const int32_t index = top + r;
    // A list shorter than the visible rows ends here, so the remaining sprites get no text from
    // this loop.
    if (index >= int32_t(rows.size())) break;
    SetSpriteText(1000 + r, rows[size_t(index)].name.c_str(), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
    SetSpriteText(1100 + 10 * r, rows[size_t(index)].binding.c_str(), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
  }
}
