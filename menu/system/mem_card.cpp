/*
 * Runs the save and load screen. The root builds both slot lists and the panels beside them, and
 * hands the two lists the same siblings, so whichever list is shown drives the same panels and
 * box. Once a list has settled, its Input reads the state of the storage access and passes it to
 * React, which fills the rows, opens messages and asks the access for its next state. Questions
 * come back through the answer field of the message box, read when the access reports state 10.
 * Draw closes the loop: it works out from the pointer whether a confirm press may count in the
 * next Input.
 */
#include "menu/system/mem_card.h"

#include "engine/file/load_file.h"
#include "game/save/flow/save_flow.h"
#include "menu/facade/menu_if.h"
#include "menu/facade/menu_if_system.h"
#include "menu/framework/menu_cursor.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_system.h"
#include "menu/panels/com_panels.h"
#include "menu/system/mem_card_panels.h"
#include "ui/text/font/font_string.h"
#include "ui/text/string_dic.h"
#include "ui/window/agreement_window.h"
#include "ui/window/window_services.h"

namespace {

namespace uw = ui::window;
constexpr int32_t kActionConfirm = 48, kActionCancel = 49;
constexpr int32_t kSeDecide = 2, kSeCancel = 3, kSeError = 4, kSeDone = 8;
constexpr int32_t kVisibleRows = 6;

// The texts of the screen.
constexpr uint32_t kTextEmpty = 30128, kTextBroken = 30129, kTextSaving = 30132, kTextLoadFromCamp = 30134,
                   kTextSaveFailed = 30135, kTextDone = 30136, kTextScanning = 30138, kTextSaveHelp = 30207,
                   kTextLoadHelp = 30208, kTextNoRoom = 30246, kTextOverwrite = 30507, kTextSaveNew = 30133,
                   kTextStale = 30510, kTextLoadFailed = 30520, kTextBrokenSlot = 30539, kTextLoad = 30541;

// The load list constructed last, so that MemCardHasLoaded can ask it without walking the menu
// tree. The list owns this entry: it is set in the constructor and cleared in the destructor.
CMenuObjMemCardSelect* gLoadList = nullptr;

// A missing text becomes an empty string, because the results go straight into std::string
// assignments, which must not get null.
const char* Text(uint32_t id) {
  const char* t = GetTextById(id);
  return t ? t : "";
}

uw::HoverScrollCounters* Hover() { return GetHoverScrollCounters(); }

}  // namespace

// ---- slot lists ----

CMenuObjMemCardSelect::CMenuObjMemCardSelect(CMenuObjManager* manager, bool load)
    : CMenuObjBaseListScr(manager), load_(load) {
  if (load_) gLoadList = this;
}

CMenuObjMemCardSelect::~CMenuObjMemCardSelect() {
  // Compared first, because a newer load list may have registered itself by now and its entry has
  // to survive.
  if (gLoadList == this) gLoadList = nullptr;
}

void CMenuObjMemCardSelect::Reset() {
  CMenuObjBaseListScr::Reset();
  // The screen-name header's key (12 save, 13 load) comes with its texts.
}

void CMenuObjMemCardSelect::BeginTransition() {
  CMenuObjBaseListScr::BeginTransition();
  // Six row sprites, 1000 to 1005, serve the 99 slots. Draw uses the same numbering for the row
  // texts.
  Setup(1000, 1000 + kVisibleRows - 1, 1, kSlots, 17, 3);
  scrollBarId = 2000;
  upArrowId = 2001;
  downArrowId = 2002;
  inputOn = true;
  // Makes the first Input of the visit clear the rows and start a new access, so slots from an
  // earlier visit are not shown as current.
  rowsInitialised = false;
}

void CMenuObjMemCardSelect::TakeStopRequest() {
  CMenuObjBaseListScr::TakeStopRequest();
  // The camp flag is good for one visit. If it stayed set, the next load opened from elsewhere
  // would ask the camp menu's question.
  if (load_) fromCampMenu = false;
}

void CMenuObjMemCardSelect::UpdateTransition() {
  CMenuObjBaseListScr::UpdateTransition();
  if (!load_) MenuIF::ClearSystemFlag30();
}

void CMenuObjMemCardSelect::ClearRows() {
  for (SaveSlotRow& r : rows_) r = SaveSlotRow{};
}

// Ignores a slot outside 0 to 98 and stores a null label as an empty one.
void CMenuObjMemCardSelect::SetRow(int32_t slot, uint32_t hours, uint32_t minutes, const char* label, bool valid,
                                   int32_t clear) {
  if (slot < 0 || slot >= kSlots) return;
  SaveSlotRow& r = rows_[slot];
  r.hours = hours;
  r.minutes = minutes;
  r.label = label ? label : "";
  r.valid = valid;
  r.clear = clear;
}

// A valid slot gets an empty label along with its time, so the "empty" text of a slot disappears
// once a save has filled it. A state other than the three named here leaves the row alone.
void CMenuObjMemCardSelect::FillRows() {
  for (int32_t i = 0; i < kSlots; ++i) {
    SaveSlotRow& r = rows_[i];
    switch (MenuIF::GetSaveSlotState(i)) {
      case kSaveSlotEmpty: r.label = Text(kTextEmpty); break;
      case kSaveSlotValid: {
        const SaveInfo* info = MenuIF::GetSaveSlotInfo(i);
        const uint32_t frames = info ? info->playTime : 0;
        // Play time counts frames at 60 a second, so 216000 frames make an hour and 3600 a minute.
        // For 1000000 frames this gives 4 hours, and 277 minutes % 60 = 37, drawn as 04:37.
        SetRow(i, frames / 216000, (frames / 3600) % 60, "", true, info ? info->cleared : 0);
        break;
      }
      case kSaveSlotDamaged: r.label = Text(kTextBroken); break;
      default: break;
    }
  }
}

// Puts the newest save on the bottom visible row: for slot 20 the top becomes 15 and the cursor
// row 5, which together point at 20 again.
void CMenuObjMemCardSelect::ScrollToNewest() { SetTopAndCursor(MenuIF::FindLatestSave() - (kVisibleRows - 1), 5); }

// The panels borrow the record and read it in their later updates and draws. Null blanks them.
void CMenuObjMemCardSelect::ShowPanels(const SaveInfo* info) {
  if (parts_.info) parts_.info->record = info;
  if (parts_.party) parts_.party->record = info;
}

// With focus false the list keeps the input and goes on stepping the access behind the box, as the
// scan and transfer notices need. With focus true the box takes the input until it is closed.
void CMenuObjMemCardSelect::ShowMessage(uint32_t textId, int32_t kind, bool autoClose, bool busy, bool focus,
                                        int32_t delay) {
  if (!parts_.box) return;
  parts_.box->SetMessage(Text(textId), kind, autoClose, busy, delay);
  if (focus && owner()) owner()->SetFocus(parts_.box, this);
}

// Ends the visit. A root that was entered from another one changes back to it and returns false,
// as the root change already leaves the screen. Otherwise true reports that the list is finished.
bool CMenuObjMemCardSelect::Finish() {
  CMenuObjBase* root = GetRoot();
  if (root->returnNode) {
    if (owner()) owner()->ChangeRoot(root->returnNode, nullptr);
    return false;
  }
  return true;
}

bool CMenuObjMemCardSelect::Input() {
  if (!rowsInitialised) {
    rowsInitialised = true;
    ClearRows();
    settle = 0;
    MenuIF::StartMemCardAccess(AccessKind());
    ScrollToNewest();
  }
  CMenuObjBaseListScr::Input();
  if (parts_.helpBar) parts_.helpBar->helpText = Text(load_ ? kTextLoadHelp : kTextSaveHelp);
  // The first 15 calls move the list and set the help text but do not poll the access. The
  // sixteenth is the first to reach React.
  if (settle < kSettleFrames) {
    ++settle;
    return false;
  }
  const int32_t slot = CursorIndex();
  const SaveInfo* info = MenuIF::GetSaveSlotInfo(slot);
  const int32_t state = MenuIF::UpdateMemCardAccess(AccessKind());
  if (state != 1 && state != previousState_)
    DebugPrintf("%s screen: access state %d, slot %d\n", load_ ? "load" : "save", state, slot);
  const bool done = React(state, slot, info);
  // Stored after React, which therefore still sees the state before this one. State 1 is left out,
  // so a 4 is remembered even when 1 is reported between it and a 17.
  if (state != 1) previousState_ = state;
  return done;
}

// Carries out one reported state and returns true when the list is finished. The access may report
// the same state over many calls, so cases that wait for the user simply test the buttons again.
bool CMenuObjMemCardSelect::React(int32_t state, int32_t slot, const SaveInfo* info) {
  const int32_t n = AccessKind();
  const bool cancel = uw::ActionReleased(kActionCancel);
  // pointerOk dates from the latest Draw. With a mouse it keeps a click beside the rows from
  // choosing the row the cursor was left on.
  const bool confirm = pointerOk && uw::ActionPressed(kActionConfirm);
  auto cancelled = [&] {
    if (!cancel) return;
    PlaySe(kSeCancel);
    MenuIF::MemCardRequestState17(n);
  };
  CMenuObjMemCardMessageBox* box = parts_.box;
  switch (state) {
    case 2:
      if (MenuIF::IsSaveListStale()) ShowMessage(kTextStale, CMenuObjMemCardMessageBox::kOneButton, false, false, true);
      break;
    case 3:
      ShowPanels(nullptr);
      // Input to the rows stays off until state 7 turns it on again.
      inputOn = false;
      if (load_) loaded = false;
      break;
    case 5: ShowMessage(kTextScanning, CMenuObjMemCardMessageBox::kNotice, true, true, false); break;
    case 6:
      ShowPanels(info);
      FillRows();
      cancelled();
      break;
    case 7:
      // The scan notice was opened without focus, so its own Input cannot close it and it is taken
      // down here.
      if (box) box->Hide();
      inputOn = true;
      ScrollToNewest();
      break;
    case 8:
      ShowPanels(info);
      if (confirm) {
        // Only loading refuses a damaged slot. Saving may select it, and state 9 then asks the
        // overwrite question, since the slot is not empty.
        if (load_ && MenuIF::GetSaveSlotState(slot) == kSaveSlotDamaged) {
          PlaySe(kSeError);
          ShowMessage(kTextBrokenSlot, CMenuObjMemCardMessageBox::kNotice, true, false, true);
        } else {
          PlaySe(kSeDecide);
          MenuIF::SelectMemCardSlot(n, slot);
        }
      } else {
        cancelled();
      }
      break;
    case 9: {
      uint32_t text = load_ ? (fromCampMenu ? kTextLoadFromCamp : kTextLoad)
                            : (MenuIF::GetSaveSlotState(slot) != kSaveSlotEmpty ? kTextOverwrite : kTextSaveNew);
      ShowMessage(text, CMenuObjMemCardMessageBox::kYesNo, true, false, true);
      break;
    }
    case 10:
      // SetMessage cleared the answer when the question opened, so a cancelled, declined or
      // automatically closed box reads as no and the access is sent back to state 8.
      if (box && box->answer == 1) {
        inputOn = false;
        ShowMessage(load_ ? kTextScanning : kTextSaving, CMenuObjMemCardMessageBox::kNotice, true, true, false);
        if (!load_) {
          MenuIF::IncRecordStat4();
          MenuIF::SaveGame();
        }
        MenuIF::MemCardRequestState12(n);
      } else {
        MenuIF::MemCardRequestState8(n);
      }
      break;
    case 11:
      if (load_ || !box) break;
      // The slot value has to be in place for the box's Draw, which writes it into text slot 0
      // ahead of the message. The size is in whole units of 1024 bytes: 500000 bytes give 488.
      box->textSlot = 0;
      box->textSlotValue = int32_t(MenuIF::GetSaveFileSize() / 1024);
      ShowMessage(kTextNoRoom, CMenuObjMemCardMessageBox::kNotice, true, false, true);
      break;
    case 14:
      // Two flags, because they end at different times: loadPending is used up when state 17
      // applies the image, while loaded stays up for MemCardHasLoaded.
      if (load_) loaded = loadPending = true;
      ShowPanels(info);
      FillRows();
      break;
    case 15:
      ShowMessage(load_ ? kTextLoadFailed : kTextSaveFailed, CMenuObjMemCardMessageBox::kError, false, false, true);
      break;
    case 16:
      if (load_)
        DebugPrintf("load screen: slot %d loaded, play time %u frames\n", slot, info ? info->playTime : 0u);
      else
        DebugPrintf("save screen: slot %d saved\n", slot);
      MenuIF::PlaySystemSe(kSeDone);
      if (box) box->Hide();
      // The delay of 30 makes the box ignore the buttons at first, so the message can be read
      // before a press closes it.
      ShowMessage(kTextDone, CMenuObjMemCardMessageBox::kNotice, false, false, true, 30);
      break;
    case 17:
      // A storage failure ends the access straight from its space test:
      // the failure is shown before the screen finishes.
      if (previousState_ == 4) {
        // With 17 stored, the next report of 17 passes this test and ends the visit, so the error
        // is shown once.
        previousState_ = 17;
        ShowMessage(load_ ? kTextLoadFailed : kTextSaveFailed, CMenuObjMemCardMessageBox::kError, false, false, true);
        return false;
      }
      if (!load_) {
        MenuIF::QueueLeaderboardUpdate();
        return Finish();
      }
      // The image is applied once, as loadPending drops before LoadGame. This path returns true
      // without Finish, so a completed load does not go back to the root it was opened from.
      if (loaded && loadPending) {
        loadPending = false;
        MenuIF::FadeOutSounds();
        MenuIF::LoadGame();
        MenuIF::SetEnvironmentValue40(0);
        return true;
      }
      MenuIF::SetLoadSkip(false);
      return Finish();
    default: break;
  }
  return false;
}

void CMenuObjMemCardSelect::Draw() {
  CMenuSprManager* sprites = GetSprManager();
  for (int32_t i = 0; i < kVisibleRows; ++i) {
    const int32_t a = top + i;
    if (CMenuSprObj* mark = sprites->FindSprite(1500 + i)) {
      mark->Hide();
      // The range test must come first: with top at 95 the fifth row would be index 99, one past
      // the table.
      if (a < kSlots && rows_[a].valid && rows_[a].clear != 0) mark->Show();
    }
  }
  CMenuObjBaseListScr::Draw();
  pointerOk = false;
  for (int32_t i = 0; i < kVisibleRows; ++i) {
    const int32_t a = top + i;
    if (a >= kSlots) break;
    CFontString number;
    SetSpriteTextF(1400 + i, uint32_t(a + 1), &number, "%d", 0, true, 0, 0);
    if (rows_[a].valid) {
      CFontString hours, colon, minutes;
      SetSpriteTextF(1100 + i, rows_[a].hours, &hours, "%02u", 0, true, 0, 0);
      SetSpriteText(1200 + i, ":", &colon, 0, true, 1, 0, 0, true, 0, 0);
      SetSpriteTextF(1300 + i, rows_[a].minutes, &minutes, "%02u", 0, true, 0, 0);
    }
    CFontString label;
    SetSpriteText(1000 + i, rows_[a].label.c_str(), &label, 0, true, 1, 0, 0, true, 0, 0);
  }
  const int32_t device = uw::ActiveDeviceKind();
  const uw::WindowInputSource& source = uw::GetWindowInputSource();
  float mx = -1, my = -1;
  if (device == uw::kDeviceMouse && source.mousePosition && source.mousePosition(&mx, &my)) {
    for (int32_t i = 0; i < kVisibleRows; ++i) {
      CMenuSprObj* sprite = sprites->FindSprite(1000 + i);
      if (!sprite) continue;
      const MenuSprKey& k = sprite->definition().rest;
      // The hit area is 140 by 140 around the row's left end. With a resting origin of 0, x 50, y
      // 200 and height 40 it spans 20 to 160 across and 160 to 300 down. Where areas of neighbours
      // overlap the later row wins, since the loop does not stop at a hit.
      const float left = current.restX + k.x - 30;
      const float rectTop = current.restY + k.y + k.height / 2 - 60;
      const float bottom = rectTop + 140;
      if (mx < left || mx >= left + 140) continue;
      if (my >= rectTop && my < bottom) {
        row = i;
        pointerOk = true;
      }
      uw::HoverScrollCounters* hover = Hover();
      // Bands at the last and first row count up hover scrolling. They clear pointerOk, so a click
      // there does not also choose a slot. With the area above, the lower band is 240 to 265 and
      // the upper one 130 to 155.
      if (i == kVisibleRows - 1 && my >= bottom - 60 && my < bottom - 35) {
        pointerOk = false;
        if (hover) ++hover->down;
      }
      if (i == 0 && my >= rectTop - 30 && my < rectTop - 5) {
        pointerOk = false;
        if (hover) ++hover->up;
      }
    }
  } else if (uw::IsPadDevice(device)) {
    if (source.clearMousePosition) source.clearMousePosition();
    // Pads and keyboards choose by the cursor, so a confirm counts wherever the pointer was.
    pointerOk = true;
  } else if (device == uw::kDeviceKeyboard) {
    pointerOk = true;
  }
}

// ---- the screen ----

CMenuObjMemCard::CMenuObjMemCard(CMenuObjManager* manager)
    : CMenuObjBase(manager),
      background_(new CMenuObjComBG(manager)),
      saveList_(new CMenuObjMemCardSelectSave(manager)),
      party_(new CMenuObjMemCardCharaList(manager)),
      info_(new CMenuObjMemCardInfo(manager)),
      helpBar_(new CMenuObjHelpBar(manager)),
      loadList_(new CMenuObjMemCardSelectLoad(manager)),
      box_(new CMenuObjMemCardMessageBox(manager)),
      screenName_(new CMenuObjComName(manager)),
      ownsParts_(manager == nullptr) {
  for (CMenuObjBase* child : std::initializer_list<CMenuObjBase*>{background_, saveList_, party_, info_, helpBar_,
                                                                  loadList_, box_, screenName_})
    AddChild(child);
  const MemCardParts parts{info_, party_, box_, helpBar_};
  saveList_->SetParts(parts);
  loadList_->SetParts(parts);
}

CMenuObjMemCard::~CMenuObjMemCard() {
  // The manager deletes every object it owns; only unowned parts go here.
  if (ownsParts_) {
    delete screenName_;
    delete box_;
    delete loadList_;
    delete helpBar_;
    delete info_;
    delete party_;
    delete saveList_;
    delete background_;
  }
}

void CMenuObjMemCard::BeginTransition() {
  CMenuObjBase::BeginTransition();
  // Just one list is visible per visit. Any other mode value leaves both as they were.
  if (mode == kSave || mode == kLoad) {
    CMenuObjMemCardSelect* shown = mode == kSave ? static_cast<CMenuObjMemCardSelect*>(saveList_) : loadList_;
    CMenuObjMemCardSelect* hidden = mode == kSave ? static_cast<CMenuObjMemCardSelect*>(loadList_) : saveList_;
    shown->Reset();
    shown->Show();
    hidden->Hide();
  }
  box_->Hide();
}

bool CMenuObjMemCard::Input() {
  CMenuObjBase::Input();
  // The root takes no decisions of its own: when its Input runs, it passes the focus to the list
  // of the current mode.
  if ((mode == kSave || mode == kLoad) && owner())
    owner()->SetFocus(mode == kSave ? static_cast<CMenuObjBase*>(saveList_) : loadList_, this);
  return false;
}

CMenuObjBase* MakeMemCardRoot(CMenuObjManager* manager) { return new CMenuObjMemCard(manager); }

// Still true after the game was loaded, until state 3 of a later load access clears the flag.
bool MemCardHasLoaded() { return gLoadList && gLoadList->loaded; }
