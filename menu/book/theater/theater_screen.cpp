// The sound theater screen: the root, the main list, the track picker,
// the entry grid, the command list, the volume panel and the timers.
#include "menu/book/theater/theater_screen.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>

#include "engine/file/load_file.h"
#include "input/bindings/action_table.h"
#include "menu/book/theater/theater_models.h"
#include "menu/book/theater/theater_program.h"
#include "menu/book/theater_playlist.h"
#include "menu/facade/facade_reads.h"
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
using namespace theater_pad;

// Kind value that the root writes into the header's nameKey on each Input call.
constexpr int32_t kTheaterHeaderKind = 20;
// Text colour that the main list gives a row whose track or command is active. Put treats zero as
// "no colour given", so a highlight has to stay nonzero to have an effect.
constexpr uint32_t kHighlight = 0xFFFFD040u;
constexpr float kIconFlag = 0.375f, kIconLink = 0.59375f;

// Reads the newly pressed pad bits through a reader that may not be installed. Without one the
// result is 0, so the bit tests in the Input methods fail and the screen simply sees no pad.
uint32_t PadPressed() {
  const uw::WindowInputSource& s = uw::GetWindowInputSource();
  return s.padPressed ? s.padPressed() : 0;
}
uint32_t PadRepeat() {
  const uw::WindowInputSource& s = uw::GetWindowInputSource();
  return s.padRepeat ? s.padRepeat() : 0;
}
// B alone: the newly pressed bits are B's exactly.
bool BAlone(uint32_t pressed) { return pressed == kB; }

// Ids of zero or below give an empty string and are never looked up. The test comes before the
// cast because a negative id would turn into a very large unsigned one.
std::string Text(int32_t id) { return id > 0 ? MenuIF::facade::Text(uint32_t(id)) : std::string(); }

// Clears just the sound bit and keeps the other flags. The root does this to itself and to each of
// its children.
void Quiet(CMenuObjBase* o) { o->flags &= ~CMenuObjBase::kSoundsOn; }

void ShowSprite(CMenuObjBase* o, int32_t id, bool show) {
  if (CMenuSprObj* s = o->GetSprManager()->FindSprite(id)) show ? s->Show() : s->Hide();
}

// Shows an icon and selects its picture by moving the texture offset u, so one sprite serves for
// several icons. A layout that lacks the sprite is tolerated, and hiding leaves u as it was.
void IconAt(CMenuObjBase* o, int32_t id, bool show, float u) {
  CMenuSprObj* s = o->GetSprManager()->FindSprite(id);
  if (!s) return;
  if (!show) {
    s->Hide();
    return;
  }
  s->Show();
  s->key().u = u;
}

// Puts a text on a sprite in its layout colours, or in `color`.
void Put(CMenuObjBase* o, int32_t id, const char* text, CFontString* font, uint32_t color = 0) {
  // A colour overwrites the entries of the caller's font, which the caller goes on using for its
  // other sprites. The flag passed to SetSpriteText is what separates the two cases: with false, a
  // colour left in the font by an earlier highlighted row is not meant to show on the next one. A
  // null text is drawn as an empty string in both.
  if (color) {
    for (uint32_t& c : font->colors) c = color;
    o->SetSpriteText(id, text ? text : "", font, 0, true, 0, 0, 0, true, 0, 0);
    return;
  }
  o->SetSpriteText(id, text ? text : "", font, 0, false, 0, 0, 0, true, 0, 0);
}

std::string Two(uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "%02u", unsigned(v));
  return text;
}

}  // namespace

// Times are counted at 60 frames a second, so a minute is 3600 frames, and UINT32_MAX stands for
// an unknown time. For example 7500 frames give "02" here and "05" from TheaterSeconds. The cap at
// 99 keeps the field two digits wide, and the minutes do not wrap at the hour.
std::string TheaterMinutes(uint32_t frames) {
  if (frames == UINT32_MAX) return "--";
  return Two(std::min<uint32_t>(frames / 3600, 99));
}
std::string TheaterSeconds(uint32_t frames) {
  if (frames == UINT32_MAX) return "--";
  return Two(frames / 60 % 60);
}
// An hour is 60 * 3600 = 216000 frames. There is no cap, so 100 hours or more take three digits.
std::string TheaterHours(uint32_t frames) {
  if (frames == UINT32_MAX) return "--";
  return Two(frames / 216000);
}

CMenuObjBase* MakeMenuObjSoundTheater(CMenuObjManager* manager) { return new CMenuObjSoundTheater(manager); }

// ---- the root --------------------------------------------------------------------

CMenuObjSoundTheater::CMenuObjSoundTheater(CMenuObjManager* manager) : CMenuObjBase(manager) {
  background = new CMenuObjComBG(manager);
  help = new CMenuObjHelpBar(manager);
  header = new CMenuObjComName(manager);
  list = new CMenuObjSoundTheaterTitleList(manager, this);
  picker = new CMenuObjSoundTheaterTitleListSmall(manager, this);
  commands = new CMenuObjSoundTheaterCommandList(manager, this);
  grid = new CMenuObjSoundTheaterViewerList(manager, this);
  trackTimer = new CMenuObjSoundTheaterTimerOnce(manager);
  programTimer = new CMenuObjSoundTheaterTimerTotal(manager);
  config = new CMenuObjSoundTheaterConfig(manager, this);
  info = new CMenuObjComInfo(manager);
  messageBox = new CMenuObjMessageBoxEx(manager);
  helpPanel = new CMenuObjSoundTheaterHelp(manager);
  for (CMenuObjBase* child :
       std::initializer_list<CMenuObjBase*>{background, help, header, list, picker, commands, grid, trackTimer,
                                            programTimer, config, info, messageBox, helpPanel}) {
    AddChild(child);
    Quiet(child);
  }
  Quiet(this);
}

CMenuObjSoundTheater::~CMenuObjSoundTheater() {
  for (CMenuObjBase* child :
       std::initializer_list<CMenuObjBase*>{background, help, header, list, picker, commands, grid, trackTimer,
                                            programTimer, config, info, messageBox, helpPanel})
    delete child;
}

// Hides the parts that are opened on demand, so the screen starts with the main list, the track
// timer, the header, the help bar and the info panel. The base call runs first so that these Hide
// calls have the last word.
void CMenuObjSoundTheater::BeginTransition() {
  CMenuObjBase::BeginTransition();
  for (CMenuObjBase* part :
       std::initializer_list<CMenuObjBase*>{picker, commands, grid, programTimer, config, messageBox, helpPanel})
    part->Hide();
}

// The root handles no buttons itself. It waits until the sound theater is no longer busy and then
// hands the focus to the main list, which loads its models and runs the screen from there.
bool CMenuObjSoundTheater::Input() {
  header->nameKey = kTheaterHeaderKind;
  MenuIF::SetSystemFlag3(1);
  if (!MenuIF::SoundTheaterIsBusy() && owner()) owner()->SetFocus(list, nullptr);
  return false;
}

void CMenuObjSoundTheater::SetHelp(int32_t textId) { help->helpText = Text(textId); }

// ---- the main list -----------------------------------------------------------------

CMenuObjSoundTheaterTitleList::CMenuObjSoundTheaterTitleList(CMenuObjManager* manager, CMenuObjSoundTheater* root)
    : CMenuObjBaseListScr(manager), root_(root), font_(std::make_unique<CFontString>()) {}

CMenuObjSoundTheaterTitleList::~CMenuObjSoundTheaterTitleList() { FreeModels(); }

// Stops playback before the models that drive it are destroyed. Startup, the quit question, a stop
// request and the destructor all come through here, and each model is tested, so a call with
// nothing loaded does nothing.
void CMenuObjSoundTheaterTitleList::FreeModels() {
  if (browser_) {
    browser_->StopAll();
    browser_->Reset();
  }
  if (program_) program_->StopAll();
  browser_.reset();
  program_.reset();
}

// Puts the list back into its starting mode, which makes the next Input calls load fresh models.
// Old models may still exist at this point; they are only silenced here and are freed once loading
// begins. The sprite range 1201 to 1208 matches the eight rows that Draw fills.
void CMenuObjSoundTheaterTitleList::BeginTransition() {
  CMenuObjBaseListScr::BeginTransition();
  Setup(1201, 1208, 1, 8, 25, 3);
  drawnMode = mode;
  mode = kStarting;
  if (browser_) browser_->StopAll();
  if (program_) program_->StopAll();
  quitOpen = false;
}

void CMenuObjSoundTheaterTitleList::TakeStopRequest() {
  CMenuObjBaseListScr::TakeStopRequest();
  FreeModels();
}

// Switches between the two models, which share one list. The item count comes from the model being
// entered and the other one is stopped, so the two do not play at once. The old mode is kept in
// drawnMode, so the next Draw still shows the old page and the one after it the new page. Callers
// set the cursor after this call, when the new count is in place.
void CMenuObjSoundTheaterTitleList::SetMode(int32_t m) {
  drawnMode = mode;
  mode = m;
  if (m == kStarting) {
    if (browser_) browser_->StopAll();
    if (program_) program_->StopAll();
  } else if (m == kBrowsing) {
    SetItemCount(browser_ ? int32_t(browser_->GetRowCount()) : 0);
    if (program_) program_->StopAll();
  } else {
    SetItemCount(TheaterProgram::kPositions);
    if (browser_) browser_->StopAll();
  }
}

// Fills the info panel for the row under the cursor. Rows without a second text, and null strings,
// get a single space, which replaces what the previous row left there.
void CMenuObjSoundTheaterTitleList::Info(bool second, const char* name, const char* text) {
  root_->info->title = second && name ? name : " ";
  root_->info->body = second && text ? text : " ";
}

// Asks before leaving program mode. Positions 0 and 1 both confirm and position 1 also clears the
// save; the third choice returns false from the callback. The answer is not handled here: quitOpen
// makes the next Input call of this list read it from the box.
void CMenuObjSoundTheaterTitleList::OpenQuit() {
  CMenuObjMessageBoxEx* box = root_->messageBox;
  box->Reset();
  for (int32_t i = 0; i < 3; ++i) {
    const MessageBoxChoice row{i == 0 ? 30595 : i == 1 ? 30596 : 30244, 1, 1};
    box->SetChoice(2 + i, &row, false);
  }
  box->SetText(Text(30594).c_str());
  box->SetCallback(
      [](int32_t position, int32_t, uint64_t) {
        if (position == 1) MenuIF::SoundTheaterClearSave();
        return position == 0 || position == 1;
      },
      0);
  Quiet(box);
  box->SetDimBackground(true);
  box->Open();
  box->SetCursor(2);
  box->Show();
  quitOpen = true;
  if (owner()) owner()->SetFocus(box, this);
}

// Handles one frame of browsing. The base Input runs first so that the row read below already
// includes this frame's cursor movement. Returning true leaves the screen, and only the release of
// cancel does that.
bool CMenuObjSoundTheaterTitleList::BrowsingInput() {
  CMenuObjBaseListScr::Input();
  root_->SetHelp(30610);
  root_->trackTimer->Show();
  root_->programTimer->Hide();
  const int32_t row = CursorIndex();
  Info(browser_->HasSecondText(row), browser_->GetName(row), browser_->GetText(row));
  // The keyboard's cancel key is also its pause key, which gives the pad's
  // start bit: while cancel is down the start and back bits are not read.
  const bool cancelling =
      uw::ActionPressed(ACTION_Cancel) || uw::ActionHeld(ACTION_Cancel) || uw::ActionReleased(ACTION_Cancel);
  const uint32_t pressed = cancelling ? 0 : PadPressed();
  if (uw::ActionPressed(ACTION_Switch_Category_Right) || uw::ActionPressed(ACTION_Switch_Secondary_Category_Right)) {
    // A fresh press passes true and a held repeat passes false, and the press is tested first, so
    // a frame that reports both steps just once. The new entry can have a different number of
    // rows, so the item count has to be read again after each step.
    browser_->StepEntry(1, true);
    SetItemCount(int32_t(browser_->GetRowCount()));
  } else if (uw::ActionRepeat(ACTION_Switch_Category_Right) ||
             uw::ActionRepeat(ACTION_Switch_Secondary_Category_Right)) {
    browser_->StepEntry(1, false);
    SetItemCount(int32_t(browser_->GetRowCount()));
  } else if (uw::ActionPressed(ACTION_Switch_Category_Left) ||
             uw::ActionPressed(ACTION_Switch_Secondary_Category_Left)) {
    browser_->StepEntry(-1, true);
    SetItemCount(int32_t(browser_->GetRowCount()));
  } else if (uw::ActionRepeat(ACTION_Switch_Category_Left) || uw::ActionRepeat(ACTION_Switch_Secondary_Category_Left)) {
    browser_->StepEntry(-1, false);
    SetItemCount(int32_t(browser_->GetRowCount()));
  } else if (uw::ActionPressed(ACTION_Confirm)) {
    if (browser_->IsRowPlayable(row) && browser_->StartRow(row))
      DebugPrintf("sound theater: track %d plays, pause flag %d\n", int(browser_->GetTrackId(row)),
                  MenuIF::IsSystemFlag9() ? 1 : 0);
  } else if (uw::ActionReleased(ACTION_Cancel)) {
    if (browser_->IsSlotPlaying(-2)) browser_->StopAll();
    return true;
  } else if (pressed & kBack) {
    // The way into program mode: back, as program mode's back leaves it.
    browserCursorSet = true;
    // The row is saved before SetMode changes the list under the cursor. Each mode keeps one saved
    // cursor with a flag that is cleared on use: coming back from program mode lands on this row,
    // and a first visit to program mode starts at 0.
    browserCursor = row;
    SetMode(kProgram);
    SetCursorIndex(programCursorSet ? programCursor : 0);
    programCursorSet = false;
  } else if (pressed & kStart) {
    root_->config->Show();
    if (owner()) owner()->SetFocus(root_->config, this);
  }
  return false;
}

// Handles one frame of program mode. While the program plays, the edits and the start button are
// ignored: only back, which returns to browsing, and B, which stops playback, still act. The
// playing state is sampled once at the top, so a start made below does not change which branches
// this frame takes.
bool CMenuObjSoundTheaterTitleList::ProgramInput() {
  CMenuObjBaseListScr::Input();
  TheaterProgram& program = *program_;
  const bool playing = program.IsSlotPlaying(-2);
  root_->SetHelp(playing ? 30620 : 30611);
  root_->trackTimer->Hide();
  root_->programTimer->Show();
  const int32_t p = CursorIndex();
  Info(program.HasSecondText(p), program.GetName(p), program.GetText(p));
  const uint32_t pressed = PadPressed();
  const int32_t category = program.GetCategory(p);
  // Play can begin at a position of category 0 or 1 that the program reports as playable. The
  // pending wait is cleared first so that it does not carry over into the new start.
  if ((pressed & kA) && !playing && (category == 0 || category == 1) && program.IsPlayable(p)) {
    program.ClearWait();
    program.StartPosition(p, true);
  }
  if ((pressed & kStart) && !playing && category == 0) program.ToggleLink(p);
  CMenuObjManager* manager = owner();
  if ((pressed & kY) && !playing) {
    program.StopAll();
    programCursor = p;
    // The lambda captures nothing, so this list travels as an integer in the user value. The
    // position was saved in programCursor just above, and the chosen track is written there
    // whatever the live cursor does later. A result of -1 means no track and leaves the position
    // alone, and program() is tested because the models can be gone by then.
    root_->picker->Request(
        program.GetValue(p) > 0 ? program.GetValue(p) : 0,
        [](int32_t track, uint64_t user) {
          auto* self = reinterpret_cast<CMenuObjSoundTheaterTitleList*>(user);
          if (track >= 0 && self->program()) self->program()->SetPosition(self->programCursor, track);
        },
        reinterpret_cast<uintptr_t>(this));
    if (manager) manager->SetFocus(root_->picker, this);
  } else if ((pressed & kRightStick) && !playing) {
    programCursor = p;
    // Commands and tracks share the same position value and are told apart by sign: this callback
    // stores only negative ids, the picker's only ids of zero or more.
    root_->commands->Request(
        [](int32_t id, uint64_t user) {
          auto* self = reinterpret_cast<CMenuObjSoundTheaterTitleList*>(user);
          if (id < 0 && self->program()) self->program()->SetPosition(self->programCursor, id);
        },
        reinterpret_cast<uintptr_t>(this));
    root_->commands->Show();
    if (manager) manager->SetFocus(root_->commands, this);
  } else if ((pressed & kX) && !playing) {
    program.ClearPosition(p);
  } else if (pressed & kBack) {
    SetMode(kBrowsing);
    drawnMode = kProgram;
    programCursorSet = true;
    programCursor = p;
    SetCursorIndex(browserCursorSet ? browserCursor : 0);
    browserCursorSet = false;
  } else if (BAlone(pressed)) {
    // B has to be the only new bit, so a press together with another button neither stops the
    // program nor opens the question. The first press stops a playing program and a later one,
    // with nothing playing, asks about quitting.
    if (playing)
      program.StopAll();
    else
      OpenQuit();
  }
  return false;
}

// Returns true when the screen should close. An open question is settled first, then the mode
// decides. BrowsingInput and ProgramInput use the models without testing them, which relies on the
// starting case having built both before it moves the mode on.
bool CMenuObjSoundTheaterTitleList::Input() {
  if (quitOpen) {
    // The question has given the focus back.
    CMenuObjMessageBoxEx* box = root_->messageBox;
    const bool answered = box->GetResult();
    const int32_t choice = box->GetSelected();
    quitOpen = false;
    box->Reset();
    // Both confirming choices free the models and close the screen; the clearing of the save
    // already happened in the box's callback. Any other outcome returns false, and the list
    // carries on in its current mode on the next call.
    if (answered && (choice == 0 || choice == 1)) {
      FreeModels();
      return true;
    }
    return false;
  }
  switch (mode) {
    case kStarting:
      // Nothing is loaded while the theater is busy; the list stays in this mode and tries again
      // on the next call. Setting drawnMode to kStarting makes the next Draw blank the rows once
      // before the browser's rows appear.
      if (MenuIF::SoundTheaterIsBusy()) return false;
      FreeModels();
      browser_ = std::make_unique<TheaterTrackList>();
      browser_->Load();
      program_ = std::make_unique<TheaterProgram>();
      program_->Load();
      drawnMode = kStarting;
      mode = kBrowsing;
      SetItemCount(int32_t(browser_->GetRowCount()));
      program_->StopAll();
      DebugPrintf("sound theater: browsing entry %d, %u rows, header \"%s %s\"\n", int(browser_->GetEntry()),
                  unsigned(browser_->GetRowCount()), browser_->GetHeaderTitle().c_str(),
                  browser_->GetHeaderEntry().c_str());
      return false;
    case kBrowsing: return BrowsingInput();
    default: return ProgramInput();
  }
}

// Advances both models and copies their state into the timers, which only draw it. Update is
// called first in each condition, so an existing model advances even when nothing is playing. Slot
// -2 goes with HasCurrentSlot and is read only after that test succeeds; otherwise the timer is
// cleared.
void CMenuObjSoundTheaterTitleList::UpdateTransition() {
  CMenuObjBaseListScr::UpdateTransition();
  TheaterTimer& track = root_->trackTimer->timer;
  if (browser_ && browser_->Update() && browser_->HasCurrentSlot()) {
    track.length = browser_->GetSlotLength(-2);
    track.elapsed = browser_->GetSlotTimer(-2);
    track.text = browser_->GetSlotText(-2);
    track.state = browser_->GetSlotState(-2);
  } else {
    track.Clear();
  }
  TheaterTimer& total = root_->programTimer->timer;
  if (program_ && program_->Update() && program_->HasCurrentSlot() && program_->HasLastStarted()) {
    total.elapsed = program_->GetSlotTimer(-2);
    const char* text = program_->GetSlotText(-2);
    total.text = text ? text : "";
    total.state = program_->GetSlotState(-2);
    // Positions count from 0 and the display from 1, so position 0 is drawn as "001".
    total.number = program_->GetSlotPosition(-2) + 1;
  } else {
    total.Clear();
  }
  // Set after both branches, so the program's full length is shown even while nothing plays and
  // Clear cannot undo it.
  total.length = program_ ? program_->GetTotalLength() : 0;
}

void CMenuObjSoundTheaterTitleList::Draw() {
  CMenuObjBaseListScr::Draw();
  // In browsing, the pointer over a row moves the cursor to it.
  float x = 0, y = 0;
  if (mode == kBrowsing && MenuMouseActive() && MenuPointer(&x, &y)) {
    for (int32_t r = 0; r < visible; ++r) {
      CMenuSprObj* s = GetSprManager()->FindSprite(1201 + r);
      if (!s || top + r >= itemCount) continue;
      const float centre = s->key().y + s->key().height / 2;
      // The hit area is 300 wide and 30 high, and sits 5 above the middle of the sprite. A row at
      // y 100 with height 24 has its centre at 112 and reacts from 92 up to, but not including,
      // 122. Passing the current top moves only the cursor, so pointing does not scroll the list.
      if (x >= s->key().x && x < s->key().x + 300 && y >= centre - 20 && y < centre + 10) SetTopAndCursor(top, r);
    }
  }
  // Draws the mode recorded at the last change and then catches up, so a switch reaches the screen
  // one Draw later than the input that caused it.
  const int32_t shown = drawnMode;
  drawnMode = mode;
  if (shown == kStarting || !browser_ || !program_) {
    for (int32_t id : {1100, 1109}) Put(this, id, "", font_.get());
    for (int32_t r = 0; r < 8; ++r) {
      Put(this, 1201 + r, "", font_.get());
      Put(this, 1401 + r, "", font_.get());
      ShowSprite(this, 1001 + r, false);
    }
    return;
  }
  Put(this, 1109, " ", font_.get());
  if (shown == kBrowsing) {
    const std::string header = browser_->GetHeaderTitle() + " " + browser_->GetHeaderEntry();
    Put(this, 1100, header.c_str(), font_.get());
    for (int32_t r = 0; r < 8; ++r) {
      const int32_t row = top + r;
      // A short entry still has to write all eight rows, or the texts and icons of a longer one
      // would stay visible.
      if (row >= int32_t(browser_->GetRowCount())) {
        Put(this, 1201 + r, "", font_.get());
        Put(this, 1401 + r, "", font_.get());
        ShowSprite(this, 1001 + r, false);
        continue;
      }
      const bool active = browser_->IsTrackInSlot(browser_->GetTrackId(row));
      Put(this, 1201 + r, browser_->GetLineA(row), font_.get(), active ? kHighlight : 0);
      Put(this, 1401 + r, browser_->GetNumber(row), font_.get());
      IconAt(this, 1001 + r, browser_->HasFlag0(row), kIconFlag);
    }
    return;
  }
  Put(this, 1100, Text(30586).c_str(), font_.get());
  for (int32_t r = 0; r < 8; ++r) {
    const int32_t p = top + r;
    const TheaterProgram& program = *program_;
    const int32_t category = program.GetCategory(p);
    bool active = false;
    // Positions of category -1 are lit by comparing them with the last one started. For categories
    // 0 and 1 the category is also the slot number, and the slot must hold this very position.
    // With the same track at positions 3 and 7 and the slot at 7, only 7 is lit.
    if (category == -1) active = program.HasLastStarted() && program.GetLastStarted() == p;
    if (category == 0 || category == 1)
      active = program.IsTrackInSlot(program.GetValue(p)) && program.GetSlotPosition(category) == p;
    Put(this, 1201 + r, program.GetLineA(p), font_.get(), active ? kHighlight : 0);
    Put(this, 1401 + r, program.GetNumber(p), font_.get());
    const bool link = program.TestLink(p), switchA = program.TestSwitchA(p);
    // One sprite serves both marks, so a position with a link and switch A shows the link icon.
    IconAt(this, 1001 + r, link || switchA, link ? kIconLink : kIconFlag);
  }
}

// ---- the track picker ----------------------------------------------------------------

CMenuObjSoundTheaterTitleListSmall::CMenuObjSoundTheaterTitleListSmall(CMenuObjManager* manager,
                                                                       CMenuObjSoundTheater* root)
    : CMenuObjBaseListScr(manager), root_(root), font_(std::make_unique<CFontString>()) {}

CMenuObjSoundTheaterTitleListSmall::~CMenuObjSoundTheaterTitleListSmall() = default;

void CMenuObjSoundTheaterTitleListSmall::BeginTransition() {
  CMenuObjBaseListScr::BeginTransition();
  Setup(2201, 2208, 1, 8, 25, 3);
  mode = 0;
}

// The track list is kept from one opening of the picker to the next, with the entry it was on, and
// is released only here.
void CMenuObjSoundTheaterTitleListSmall::TakeStopRequest() {
  CMenuObjBaseListScr::TakeStopRequest();
  if (browser_) browser_->Reset();
  browser_.reset();
}

// Records what to select and whom to tell; the work is done by the first Input call after the
// picker gets the focus. The callback is used for one answer at most.
void CMenuObjSoundTheaterTitleListSmall::Request(int32_t track, Callback callback, uint64_t user) {
  requested_ = track;
  requestSet_ = true;
  callback_ = callback;
  user_ = user;
}

// Common exit for choosing and cancelling. Dropping the callback means that a cancel reports
// nothing, and resetting the mode sends the next opening through the setup step again, where a new
// request is taken up.
void CMenuObjSoundTheaterTitleListSmall::Close() {
  callback_ = nullptr;
  if (browser_) browser_->StopAll();
  if (owner()) owner()->SetFocus(returnNode, nullptr);
  Hide();
  mode = 0;
}

// In mode 0 the picker stays hidden until the theater is free, loads its list if needed and
// applies the request; in mode 1 it shows itself and reads the pad. The setup step returns without
// reading buttons, so no choice is made before the cursor is placed.
bool CMenuObjSoundTheaterTitleListSmall::Input() {
  if (mode == 0) {
    Hide();
    if (MenuIF::SoundTheaterIsBusy()) return false;
    if (!browser_) {
      browser_ = std::make_unique<TheaterTrackList>();
      browser_->Load();
    }
    mode = 1;
    SetItemCount(int32_t(browser_->GetRowCount()));
    if (requestSet_) {
      if (requested_ >= 1 && browser_->SetEntry(MenuIF::SoundTheaterGetTrackValue(requested_, 3))) {
        SetItemCount(int32_t(browser_->GetRowCount()));
        // The cursor goes to the row after the requested track, limited to the last row. In a list
        // of 10, index 4 gives 5 and index 9 stays at 9; a result of -1 gives 0. The inner max
        // keeps the upper limit at 0 for an empty list, since std::clamp needs its limits in
        // order.
        const int32_t after = browser_->FindTrack(requested_) + 1;
        SetCursorIndex(std::clamp(after, 0, std::max(int32_t(browser_->GetRowCount()) - 1, 0)));
      } else {
        SetCursorIndex(0);
      }
      requestSet_ = false;
    }
    return false;
  }
  Show();
  CMenuObjBaseListScr::Input();
  root_->SetHelp(30609);
  const int32_t row = CursorIndex();
  root_->info->title = browser_->HasSecondText(row) ? browser_->GetName(row) : " ";
  root_->info->body = browser_->HasSecondText(row) ? browser_->GetText(row) : " ";
  const uint32_t pressed = PadPressed(), repeat = PadRepeat();
  if (pressed & kY) {
    root_->grid->Request(
        browser_->GetEntry(),
        [](int32_t entry, uint64_t user) {
          auto* self = reinterpret_cast<CMenuObjSoundTheaterTitleListSmall*>(user);
          if (entry >= 0 && self->browser()) self->browser()->SetEntry(entry);
        },
        reinterpret_cast<uintptr_t>(this));
    if (owner()) owner()->SetFocus(root_->grid, this);
  } else if (pressed & kRightShoulder) {
    browser_->StepTitle(1, true);
  } else if (pressed & kLeftShoulder) {
    browser_->StepTitle(-1, true);
  } else if (pressed & kFatalStrike) {
    browser_->StepEntry(1, true);
  } else if (repeat & kFatalStrike) {
    browser_->StepEntry(1, false);
  } else if (pressed & kFreeRun) {
    browser_->StepEntry(-1, true);
  } else if (repeat & kFreeRun) {
    browser_->StepEntry(-1, false);
  } else if (pressed & kA) {
    // An empty list or a cursor past the end yields -1, which the main list's callback ignores.
    // The callback is copied and cleared before the call, so it cannot run twice, and it runs
    // before Close gives the focus back.
    const int32_t track = row < int32_t(browser_->GetRowCount()) ? browser_->GetTrackId(row) : -1;
    const Callback callback = callback_;
    const uint64_t user = user_;
    callback_ = nullptr;
    if (callback) callback(track, user);
    Close();
    return false;
  } else if (BAlone(pressed)) {
    Close();
    return false;
  }
  // One recount here serves all the step branches above, and also picks up an entry that the
  // grid's callback has set since the last call.
  SetItemCount(int32_t(browser_->GetRowCount()));
  return false;
}

void CMenuObjSoundTheaterTitleListSmall::Draw() {
  CMenuObjBaseListScr::Draw();
  if (!browser_) return;
  const std::string header = browser_->GetHeaderTitle() + " " + browser_->GetHeaderEntry();
  Put(this, 2100, header.c_str(), font_.get());
  for (int32_t r = 0; r < 8; ++r) {
    const int32_t row = top + r;
    const bool present = row < int32_t(browser_->GetRowCount());
    Put(this, 2201 + r, present ? browser_->GetLineB(row) : "", font_.get());
    Put(this, 2401 + r, present ? browser_->GetNumber(row) : "", font_.get());
    IconAt(this, 2001 + r, present && browser_->HasFlag0(row), kIconFlag);
  }
}

// ---- the entry grid ----------------------------------------------------------------------

CMenuObjSoundTheaterViewerList::CMenuObjSoundTheaterViewerList(CMenuObjManager* manager, CMenuObjSoundTheater* root)
    : CMenuObjBaseListScr(manager), root_(root), font_(std::make_unique<CFontString>()) {}

CMenuObjSoundTheaterViewerList::~CMenuObjSoundTheaterViewerList() = default;

void CMenuObjSoundTheaterViewerList::BeginTransition() {
  CMenuObjBaseListScr::BeginTransition();
  Setup(2800, 2841, 6, 42, 25, 3);
  mode = 0;
  requestedEntry_ = -1;
}

void CMenuObjSoundTheaterViewerList::TakeStopRequest() {
  CMenuObjBaseListScr::TakeStopRequest();
  playlist_.reset();
}

// Stores the entry to start from, where a negative value means none. Like the picker's request, it
// is applied by the first Input call that finds the theater free.
void CMenuObjSoundTheaterViewerList::Request(int32_t entry, Callback callback, uint64_t user) {
  requestedEntry_ = entry;
  callback_ = callback;
  user_ = user;
}

// Works in the same two steps as the picker: hidden setup in mode 0, then input in mode 1. It has
// its own playlist, so stepping through titles here does not move the picker until an entry is
// confirmed through the callback.
bool CMenuObjSoundTheaterViewerList::Input() {
  CMenuObjManager* manager = owner();
  if (mode == 0) {
    Hide();
    if (MenuIF::SoundTheaterIsBusy()) return false;
    if (!playlist_) {
      playlist_ = std::make_unique<TheaterPlaylist>();
      LoadTheaterPlaylist(playlist_.get());
    }
    mode = 1;
    SetItemCount(playlist_->GetValue());
    if (requestedEntry_ >= 0) {
      // The entry is selected before the count is read again and the cursor placed, because both
      // depend on the title that is current. Clearing the request keeps it from being applied
      // again at a later opening.
      playlist_->SetEntry(requestedEntry_);
      SetItemCount(playlist_->GetValue());
      SetCursorIndex(playlist_->FindNearest(requestedEntry_));
      requestedEntry_ = -1;
    }
    return false;
  }
  Show();
  CMenuObjBaseListScr::Input();
  root_->SetHelp(30608);
  const uint32_t pressed = PadPressed();
  if (pressed & kRightShoulder) {
    playlist_->StepTitle(1, true);
    SetItemCount(playlist_->GetValue());
  } else if (pressed & kLeftShoulder) {
    playlist_->StepTitle(-1, true);
    SetItemCount(playlist_->GetValue());
  } else if ((pressed & kA) || BAlone(pressed)) {
    // A and B close the grid in the same way, but only A reports an entry, and it wins if both are
    // pressed. The callback runs before the focus goes back, so the picker already has the new
    // entry when it next reads input.
    if (pressed & kA) {
      const Callback callback = callback_;
      callback_ = nullptr;
      if (callback) callback(playlist_->GetEntryId(CursorIndex()), user_);
    }
    if (manager) manager->SetFocus(returnNode, nullptr);
    Hide();
    mode = 0;
  }
  return false;
}

void CMenuObjSoundTheaterViewerList::Draw() {
  CMenuObjBaseListScr::Draw();
  for (int32_t id = 2700; id <= 2706; ++id) Put(this, id, "", font_.get());
  if (!playlist_) return;
  Put(this, 2601, playlist_->GetTitleText().c_str(), font_.get());
  for (int32_t c = 0; c < 42; ++c) {
    // All 42 cells are written each time. Where there is no name the cell is set to an empty
    // string, which clears what a title with more entries left behind.
    const char* name = playlist_->GetEntryText(top + c);
    Put(this, 2800 + c, name ? name : "", font_.get());
  }
}

// ---- the command list ----------------------------------------------------------------------

CMenuObjSoundTheaterCommandList::CMenuObjSoundTheaterCommandList(CMenuObjManager* manager, CMenuObjSoundTheater* root)
    : CMenuObjBaseListScr(manager), root_(root), font_(std::make_unique<CFontString>()) {}

CMenuObjSoundTheaterCommandList::~CMenuObjSoundTheaterCommandList() = default;

void CMenuObjSoundTheaterCommandList::BeginTransition() {
  CMenuObjBaseListScr::BeginTransition();
  Setup(3101, 3107, 1, 7, 25, 3);
  SetItemCount(7);
}

void CMenuObjSoundTheaterCommandList::Request(Callback callback, uint64_t user) {
  callback_ = callback;
  user_ = user;
}

// Confirming reports the chosen command and cancelling just closes; the stored callback is dropped
// in both cases. When A and the release of cancel fall in the same frame, A counts.
bool CMenuObjSoundTheaterCommandList::Input() {
  CMenuObjBaseListScr::Input();
  root_->SetHelp(30378);
  const bool confirm = (PadPressed() & kA) != 0;
  if (confirm || uw::ActionReleased(ACTION_Cancel)) {
    const Callback callback = callback_;
    callback_ = nullptr;
    // Rows count from 0 and the lookup from 1, so rows 0 to 6 ask for commands 1 to 7. The main
    // list accepts the resulting id only if it is negative.
    if (confirm && callback) callback(MenuIF::SoundTheaterGetCategoryId(CursorIndex() + 1), user_);
    if (owner()) owner()->SetFocus(returnNode, nullptr);
    Hide();
  }
  return false;
}

void CMenuObjSoundTheaterCommandList::Draw() {
  CMenuObjBaseListScr::Draw();
  Put(this, 3100, Text(30607).c_str(), font_.get());
  // The seven names have consecutive text ids, so row 0 uses 30587 and row 6 uses 30593.
  for (int32_t r = 0; r < 7; ++r) Put(this, 3101 + r, Text(30587 + r).c_str(), font_.get());
}

// ---- the volume panel ----------------------------------------------------------------------

CMenuObjSoundTheaterConfig::CMenuObjSoundTheaterConfig(CMenuObjManager* manager, CMenuObjSoundTheater* root)
    : CMenuObjBaseListScr(manager), root_(root), font_(std::make_unique<CFontString>()) {}

CMenuObjSoundTheaterConfig::~CMenuObjSoundTheaterConfig() = default;

// The panel edits its own copy of the two settings, read here when the screen opens. Input writes
// both back on each call, so there is no separate confirm, and cancel closes the panel without
// undoing a change.
void CMenuObjSoundTheaterConfig::BeginTransition() {
  CMenuObjBaseListScr::BeginTransition();
  Setup(1900, 1901, 1, 2, 25, 3);
  values[0] = MenuIF::GetConfigRow6();
  values[1] = MenuIF::GetConfigRow10();
}

bool CMenuObjSoundTheaterConfig::Input() {
  CMenuObjBaseListScr::Input();
  root_->SetHelp(30378);
  // The row is used as an index into the two values below, so it is limited to 0 and 1 whatever
  // the cursor reports.
  const int32_t row = std::clamp(CursorIndex(), 0, 1);
  root_->info->title = Text(row == 0 ? 30295 : 30605);
  root_->info->body = Text(row == 0 ? 30341 : 30606);
  const uint32_t repeat = PadRepeat();
  if (repeat & kLeft) --values[row];
  if (repeat & kRight) ++values[row];
  // The step is made first and limited afterwards: right at 10 gives 11 and falls back to 10, left
  // at 0 gives -1 and falls back to 0. This has to come before the values are written to the
  // settings.
  values[row] = std::clamp(values[row], 0, 10);
  MenuIF::SetConfigRow6(values[0]);
  MenuIF::SetConfigRow10(values[1]);
  if (uw::ActionReleased(ACTION_Cancel)) {
    if (owner()) owner()->SetFocus(returnNode, nullptr);
    Hide();
  }
  return false;
}

void CMenuObjSoundTheaterConfig::Draw() {
  // Each gauge is scaled from its width in the layout, not from its current width, so repeated
  // draws do not shrink it further. A rest width of 200 with a value of 7 gives 140.
  for (int32_t r = 0; r < 2; ++r)
    if (CMenuSprObj* gauge = GetSprManager()->FindSprite(1900 + r))
      gauge->key().width = gauge->definition().rest.width * float(values[r]) / 10.0f;
  CMenuObjBaseListScr::Draw();
  Put(this, 1700, Text(30295).c_str(), font_.get());
  Put(this, 1701, Text(30605).c_str(), font_.get());
}

// ---- the timers ----------------------------------------------------------------------------

namespace {

// The state icon's cell: 64, 32 or 0 of 256 for idle, paused and playing.
float IconCell(int32_t state) { return state == 1 ? 32.0f / 256 : state == 2 ? 0.0f : 64.0f / 256; }

}  // namespace

CMenuObjSoundTheaterTimerOnce::CMenuObjSoundTheaterTimerOnce(CMenuObjManager* manager)
    : CMenuObjBase(manager), font_(std::make_unique<CFontString>()) {}
CMenuObjSoundTheaterTimerOnce::~CMenuObjSoundTheaterTimerOnce() = default;

// Draws one track's time as minutes and seconds, elapsed over length, from the timer that the main
// list fills. A number of -1 means there is none and hides the number with its companion sprite
// 1601.
void CMenuObjSoundTheaterTimerOnce::Draw() {
  if (CMenuSprObj* icon = GetSprManager()->FindSprite(1600)) icon->key().u = IconCell(timer.state);
  CMenuObjBase::Draw();
  char number[16];
  std::snprintf(number, sizeof number, "%03d", int(timer.number));
  Put(this, 1602, timer.number == -1 ? "---" : number, font_.get());
  ShowSprite(this, 1601, timer.number != -1);
  ShowSprite(this, 1602, timer.number != -1);
  Put(this, 1603, timer.text.c_str(), font_.get());
  Put(this, 1605, TheaterMinutes(timer.elapsed).c_str(), font_.get());
  Put(this, 1606, ":", font_.get());
  Put(this, 1607, TheaterSeconds(timer.elapsed).c_str(), font_.get());
  Put(this, 1608, "/", font_.get());
  Put(this, 1609, TheaterMinutes(timer.length).c_str(), font_.get());
  Put(this, 1610, ":", font_.get());
  Put(this, 1611, TheaterSeconds(timer.length).c_str(), font_.get());
}

CMenuObjSoundTheaterTimerTotal::CMenuObjSoundTheaterTimerTotal(CMenuObjManager* manager)
    : CMenuObjBase(manager), font_(std::make_unique<CFontString>()) {}
CMenuObjSoundTheaterTimerTotal::~CMenuObjSoundTheaterTimerTotal() = default;

// Draws the program's time with hours, minutes and seconds, again from values set by the main
// list.
void CMenuObjSoundTheaterTimerTotal::Draw() {
  if (CMenuSprObj* icon = GetSprManager()->FindSprite(3000)) icon->key().u = IconCell(timer.state);
  CMenuObjBase::Draw();
  char number[16];
  std::snprintf(number, sizeof number, "%03d", int(timer.number));
  Put(this, 3002, timer.number == -1 ? "---" : number, font_.get());
  Put(this, 3003, timer.text.c_str(), font_.get());
  // The minutes wrap at the hour here because the hours have their own field, which is why
  // TheaterMinutes is not used. For example 230500 frames are 64 full minutes and show as
  // 01:04:01, where TheaterMinutes would give 64.
  const std::string minutes[2] = {Two(timer.elapsed / 3600 % 60), Two(timer.length / 3600 % 60)};
  Put(this, 3005, TheaterHours(timer.elapsed).c_str(), font_.get());
  Put(this, 3006, ":", font_.get());
  Put(this, 3007, minutes[0].c_str(), font_.get());
  Put(this, 3008, ":", font_.get());
  Put(this, 3009, TheaterSeconds(timer.elapsed).c_str(), font_.get());
  Put(this, 3010, "/", font_.get());
  Put(this, 3011, TheaterHours(timer.length).c_str(), font_.get());
  Put(this, 3012, ":", font_.get());
  Put(this, 3013, minutes[1].c_str(), font_.get());
  Put(this, 3014, ":", font_.get());
  Put(this, 3015, TheaterSeconds(timer.length).c_str(), font_.get());
}
