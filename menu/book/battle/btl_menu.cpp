// The battle menu's root: its twelve panels, the opening of the command
// panel on the battle's request, the way to the enemy data view, the
// sliding of the passive panels and the control-mode switch; and the free
// functions the battle drives it with.
#include "menu/book/battle/btl_menu.h"

#include <algorithm>
#include <initializer_list>

#include "engine/sysflag.h"
#include "engine/user_tables.h"
#include "input/bindings/action_table.h"
#include "input/bindings/binding_manager.h"
#include "input/input.h"
#include "menu/book/battle/btl_enemy_view.h"
#include "menu/facade/menu_if.h"
#include "menu/facade/menu_if_system.h"
#include "menu/framework/menu_cursor.h"
#include "menu/framework/menu_manager.h"

namespace {

// Indices into the manager's root table: 5 is this menu's own, 22 the data view's. Root() and
// BtlMenuShowUnitData look the objects up by them, so they must match the indices the two
// factories are registered under.
constexpr int32_t kRoot = 5, kSpectaclesRoot = 22;
constexpr int32_t kOpenSound = 6, kCloseSound = 7;
// System flags are shared with the rest of the program. Here 3 is what BtlMenuIsMenuOpen reports,
// 5 and 16 hold back an open request, and 32 stops the control-mode switch.
constexpr int kFlagMenuOpen = 3, kFlagMenuSuspended = 5, kFlagNoMenus = 16, kFlagModal = 32;

// Kept outside the root object, so the setting can be made while root 5 does not exist and
// outlives its destruction.
bool gFormText = false;

// Looks the root up afresh on each call instead of caching it, so no pointer goes stale when the
// manager is destroyed. The cast also gives null when root 5 is an object of another type.
CMenuObjBtl* Root() {
  CMenuObjManager* manager = GetMenuObjManager();
  return manager ? dynamic_cast<CMenuObjBtl*>(manager->GetRoot(kRoot)) : nullptr;
}

// The member panel of a position 0-3; null outside.
CMenuObjBtlStatusOne* Member(int32_t position) {
  // Checks the bounds of the array only, not the party: with a party of three, position 3 still
  // gives a panel. A caller that cares about the party size compares it itself, as
  // BtlMenuMemberPanelRect does.
  CMenuObjBtl* root = Root();
  if (!root || position < 0 || position >= CMenuObjBtlStatus::kMembers) return nullptr;
  return root->status->members[position];
}

void HideCursor(CMenuObjManager* manager) {
  if (manager && manager->GetCursor()) manager->GetCursor()->SetVisible(false);
}

// Draws a panel (dx, dy) away from its layout place.
void Offset(CMenuObjBase* panel, float dx, float dy) {
  // Counts from the layout place and not from the current one, so calling it again each frame does
  // not add up: layout 500 with an offset of 100 stays at 600.
  panel->current.restX = panel->layout.restX + dx;
  panel->current.restY = panel->layout.restY + dy;
}

}  // namespace

CMenuObjBase* MakeMenuObjBtl(CMenuObjManager* manager) { return new CMenuObjBtl(manager); }

CMenuObjBtl::CMenuObjBtl(CMenuObjManager* manager) : CMenuObjBase(manager) {
  info = new CMenuObjBtlInfo(manager);
  status = new CMenuObjBtlStatus(manager, this);
  overLimit = new CMenuObjBtlOVL(manager);
  select = new CMenuObjBtlSelect(manager, this);
  help = new CMenuObjBtlHelp(manager);
  support = new CMenuObjBtlSupport(manager);
  skillName = new CMenuObjBtlSkillName(manager);
  enemyNames = new CMenuObjBtlEnmName(manager);
  escapeGauge = new CMenuObjBtlGauge(manager);
  escapeGauge->kind = 1;
  itemGauge = new CMenuObjBtlGauge(manager);
  itemGauge->kind = 2;
  cook = new CMenuObjBtlCook(manager);
  grade = new CMenuObjBtlGrade(manager);
  // The order of the child list: the command panel's previous sibling is
  // the status panel.
  for (CMenuObjBase* child : std::initializer_list<CMenuObjBase*>{
           info, overLimit, status, select, help, support, skillName, enemyNames, escapeGauge, itemGauge, cook, grade})
    AddChild(child);
}

CMenuObjBtl::~CMenuObjBtl() {
  // The root owns its panels through plain pointers. A panel added in the constructor needs its
  // place in this list as well.
  for (CMenuObjBase* child : std::initializer_list<CMenuObjBase*>{
           info, status, overLimit, select, help, support, skillName, enemyNames, escapeGauge, itemGauge, cook, grade})
    delete child;
}

void CMenuObjBtl::Reset() {
  CMenuObjBase::Reset();
  // Done after the base reset, so both gauges end up hidden whatever that did; the battle reaches
  // them through GetBtlEscapeGauge and GetBtlItemGauge.
  escapeGauge->Hide();
  itemGauge->Hide();
}

// Drops a request still waiting from before and puts the slide back to zero. initialCommand is
// left alone, so a command set beforehand still counts for the next opening.
void CMenuObjBtl::BeginTransition() {
  CMenuObjBase::BeginTransition();
  openRequest = 0;
  spectaclesRequest = 0;
  slideOut = 0;
  slideOffset = 0;
  slideSpeed = 0;
  controlSwitchEnabled = 1;
  HideCursor(owner());
  for (CMenuObjBase* panel : std::initializer_list<CMenuObjBase*>{cook, grade, help, support}) panel->Hide();
}

// Runs while the root itself has the focus, that is with the command panel closed. That is why it
// can clear the menu-open flag and hide the four panels each time: the flag therefore falls one
// input frame after a close, not in Close.
bool CMenuObjBtl::Input() {
  CMenuObjBase::Input();
  SetSystemFlag(kFlagMenuOpen, 0);
  for (CMenuObjBase* panel : std::initializer_list<CMenuObjBase*>{select, enemyNames, info, skillName}) panel->Hide();
  CMenuObjManager* manager = owner();
  // Comes before the pause checks and returns early, so an open request made in the same frame
  // stays set and is not served here.
  if (spectaclesRequest) {
    spectaclesRequest = 0;
    if (manager) manager->ChangeRoot(manager->GetRoot(kSpectaclesRoot), this);
    return false;
  }
  // A held request is delayed, not lost: openRequest is cleared only below, once none of the three
  // flags stands in the way.
  if (GetSystemFlag(kFlagPaused) || GetSystemFlag(kFlagMenuSuspended) || GetSystemFlag(kFlagNoMenus) || !openRequest)
    return false;
  openRequest = 0;
  status->Reset();
  select->Show();
  enemyNames->Show();
  // The pause must be on before the command panel gets the focus; it also keeps UpdateTransition
  // from switching control modes behind the menu.
  SetSystemFlag(kFlagPaused, 1);
  SetSystemFlag(kFlagMenuOpen, 0);
  select->RestartTransition();
  enemyNames->RestartTransition();
  // A command outside the panel's seven (a battle's request is outside
  // input) starts on the first.
  select->cursor = initialCommand >= 0 && initialCommand <= CMenuObjBtlSelect::kConfig ? initialCommand : 0;
  // Used once: after an opening on command 3, the next one starts on 0 unless BtlMenuSetMode is
  // called again.
  initialCommand = 0;
  select->frameCount = 0;
  if (manager) manager->SetFocus(select, this);
  return false;
}

void CMenuObjBtl::UpdateTransition() {
  CMenuObjBase::UpdateTransition();
  if (GetSystemFlag(kFlagModal) || !controlSwitchEnabled || GetSystemFlag(kFlagPaused)) return;
  // Each position a player controls switches on the press of that player's
  // own device.
  VBindingInfoMgr* bindings = GetBindingManager();
  if (!bindings) return;
  for (int32_t i = 0; i < CMenuObjBtlStatus::kMembers; ++i) {
    // gUserSlots gives the player of each position, negative for none. With slots 0, -1, 1, a
    // press by player 1 starts the notice on position 2 only.
    const int32_t player = gUserSlots[i];
    if (player < 0 || !bindings->IsPressed(ACTION_Switch_Control_Mode, GetPlayerDeviceIndex(player))) continue;
    status->members[i]->StartModeNotice(CMenuObjBtlStatusOne::kModeNoticeFrames);
  }
}

// The slide advances once per Draw, so slideSpeed is a distance per drawn frame: from 350 back at
// speed 300 it goes to 50, then to 0. The offsets are written before the base draws, so the panels
// move in the same frame.
void CMenuObjBtl::Draw() {
  // Out up to 350, back in down to 0; whatever the speed, the offset stays
  // between the two.
  slideOffset = std::clamp(slideOut ? slideOffset + slideSpeed : slideOffset - slideSpeed, 0.0f, kSlideLimit);
  Offset(status, 0, slideOffset);
  for (CMenuObjBase* panel : std::initializer_list<CMenuObjBase*>{escapeGauge, itemGauge, overLimit})
    Offset(panel, -slideOffset, 0);
  CMenuObjBase::Draw();
}

// Moves no focus itself; that is left to the caller. The menu-open flag also stays until the
// root's next Input.
void CMenuObjBtl::Close() {
  MenuIF::PlaySystemSe(kCloseSound);
  state.command = 0;
  state.result = 0;
  HideCursor(owner());
  SetSystemFlag(kFlagPaused, 0);
}

// ---- the interface ------------------------------------------------------------------------

bool BtlMenuGetGlobalFlag() { return gFormText; }

bool BtlMenuMemberPanelRect(int32_t position, int32_t rect[4]) {
  CMenuObjBtl* root = Root();
  CMenuObjBtlStatusOne* m = Member(position);
  if (!m || position >= std::min(MenuIF::GetPartyCount(), CMenuObjBtlStatus::kMembers)) return false;
  // Parents first, since a panel's world matrix builds on its parent's. Refreshing them here makes
  // the rectangle right even if a position changed since the last draw.
  root->UpdateMatrix();
  root->status->UpdateMatrix();
  m->UpdateMatrix();
  rect[0] = int32_t(m->world.m[3][0]);
  rect[1] = int32_t(m->world.m[3][1]);
  // Added to the already truncated corner, so the rectangle is exactly 260 by 150 whatever the
  // fraction of the position.
  rect[2] = rect[0] + int32_t(CMenuObjBtlStatus::kHitWidth);
  rect[3] = rect[1] + int32_t(CMenuObjBtlStatus::kHitHeight);
  return true;
}

// The sound plays at the request, even if flags then hold the opening back. Two requests before it
// is served sound twice but open once.
void BtlMenuRequestOpen() {
  if (CMenuObjBtl* root = Root()) {
    root->openRequest = 1;
    MenuIF::PlaySystemSe(kOpenSound);
  }
}
// Copies the number at once, so the pointer need only be valid during the call. Its range is
// checked at the opening.
void BtlMenuSetMode(const int32_t* command) {
  if (CMenuObjBtl* root = Root()) root->initialCommand = command ? *command : 0;
}
void BtlMenuSelectSetA(int32_t mask) {
  if (CMenuObjBtl* root = Root()) root->select->disabledMask = mask;
}
void BtlMenuSelectSetB(uint8_t flag) {
  if (CMenuObjBtl* root = Root()) root->select->escapeAlt = flag;
}
void BtlMenuSelectArm() {
  if (CMenuObjBtl* root = Root()) root->select->closeRequest = 1;
}
bool BtlMenuIsMenuOpen() { return GetSystemFlag(kFlagMenuOpen) != 0; }
// Points into the root object, so it must not be kept past the manager's destruction.
BtlMenuState* GetBtlMenuState() {
  CMenuObjBtl* root = Root();
  return root ? &root->state : nullptr;
}
// The view gets the unit at once, but the change of root waits for this root's next Input.
void BtlMenuShowUnitData(const CPCStatus* status) {
  CMenuObjBtl* root = Root();
  if (!root) return;
  root->spectaclesRequest = 1;
  CMenuObjManager* manager = root->owner();
  if (auto* view = manager ? dynamic_cast<CMenuObjSpectacles*>(manager->GetRoot(kSpectaclesRoot)) : nullptr)
    view->SetUnit(status);
}
void BtlMenuSetControlSwitch(uint8_t on) {
  if (CMenuObjBtl* root = Root()) root->controlSwitchEnabled = on;
}
// Leaves the present offset as it is, so a change of direction in mid-slide goes on from where the
// panels stand.
void BtlMenuSlidePanels(uint8_t out, float speed) {
  if (CMenuObjBtl* root = Root()) {
    root->slideOut = out;
    root->slideSpeed = speed;
  }
}
CMenuObjBtlGauge* GetBtlEscapeGauge() {
  CMenuObjBtl* root = Root();
  return root ? root->escapeGauge : nullptr;
}
CMenuObjBtlGauge* GetBtlItemGauge() {
  CMenuObjBtl* root = Root();
  return root ? root->itemGauge : nullptr;
}

void BtlMenuHighlightMember(uint8_t on, int32_t position) {
  if (CMenuObjBtl* root = Root()) root->status->HighlightMember(on != 0, position);
}
void BtlMenuLinkMember(uint8_t on, int32_t position, int32_t other) {
  if (CMenuObjBtl* root = Root()) root->status->SetMemberGauge(on != 0, position, other);
}
// A new value overwrites the old one and restarts its timer. The second number below has its own
// value and timer, so both can run together.
void BtlMenuMemberPopValue(int32_t position, int32_t value) {
  if (CMenuObjBtlStatusOne* m = Member(position)) {
    m->popValue1 = value;
    m->popTimer1 = CMenuObjBtlStatusOne::kPopFrames1;
  }
}
void BtlMenuMemberSetA(int32_t position, int32_t value) {
  if (CMenuObjBtlStatusOne* m = Member(position)) {
    m->popValue2 = value;
    m->popTimer2 = CMenuObjBtlStatusOne::kPopFrames2;
  }
}
void BtlMenuMemberSetB(int32_t position, uint8_t value) {
  if (CMenuObjBtlStatusOne* m = Member(position)) {
    m->noticeA = value;
    m->RestartTransition();
  }
}
void BtlMenuMemberSetC(int32_t position, uint8_t value) {
  if (CMenuObjBtlStatusOne* m = Member(position)) {
    m->noticeB = value;
    m->RestartTransition();
  }
}
void BtlMenuMemberSetValue(int32_t position, int32_t faceRow) {
  if (CMenuObjBtlStatusOne* m = Member(position)) m->faceRow = faceRow;
}
void BtlMenuMemberSetValue2(int32_t position, int32_t formNo) {
  if (CMenuObjBtlStatusOne* m = Member(position)) m->formNo = formNo;
}
void BtlMenuMemberSetPair(int32_t position, int32_t item, int32_t requester) {
  if (CMenuObjBtlStatusOne* m = Member(position)) {
    m->requestItem = item;
    m->requestPosition = requester;
  }
}
// Only the item is cleared; item 0 is what stands for no request, so the requester's position may
// stay.
void BtlMenuMemberClear(int32_t position) {
  if (CMenuObjBtlStatusOne* m = Member(position)) m->requestItem = 0;
}
void BtlMenuSetGlobalFlagOn() { gFormText = true; }
void BtlMenuSetGlobalFlagOff() { gFormText = false; }
// Character and position are both set before Show, so the panel does not appear with the previous
// character.
void BtlMenuSupportSet(int32_t charaId) {
  if (CMenuObjBtl* root = Root()) {
    root->support->charaId = charaId;
    root->support->position = MenuIF::GetPartyPosition(charaId);
    root->support->Show();
  }
}
void BtlMenuHideSupport() {
  if (CMenuObjBtl* root = Root()) root->support->Hide();
}

void BtlMenuEnemyNameClear() {
  if (CMenuObjBtl* root = Root()) root->enemyNames->Clear();
}
// A repeated enemy id adds to the count of its entry: id 40 given twice with 1 leaves one row with
// 2.
void BtlMenuEnemyNameSet(int32_t enemyId, int32_t count) {
  if (CMenuObjBtl* root = Root()) root->enemyNames->Add(enemyId, count);
}

namespace {
// Calls f before returning, or not at all without root 5. Lambdas may therefore capture a caller's
// arguments by reference, as BtlMenuResultText does.
template <class F>
void OnRoot(F&& f) {
  if (CMenuObjBtl* root = Root()) f(*root);
}
}  // namespace

void BtlMenuShowCook() {
  OnRoot([](CMenuObjBtl& r) { r.cook->Show(); });
}
void BtlMenuHideCook() {
  OnRoot([](CMenuObjBtl& r) { r.cook->Hide(); });
}
void BtlMenuShowGrade() {
  OnRoot([](CMenuObjBtl& r) { r.grade->Show(); });
}
void BtlMenuHideGrade() {
  OnRoot([](CMenuObjBtl& r) { r.grade->Hide(); });
}
void BtlMenuGradeClear() {
  OnRoot([](CMenuObjBtl& r) { r.grade->Clear(); });
}
void BtlMenuResultText(const char* label, const char* value) {
  OnRoot([&](CMenuObjBtl& r) { r.grade->AddRow(label, value); });
}
void BtlMenuShowHelp() {
  OnRoot([](CMenuObjBtl& r) { r.help->Show(); });
}
void BtlMenuHideHelp() {
  OnRoot([](CMenuObjBtl& r) { r.help->Hide(); });
}
void BtlMenuHelpOn() {
  OnRoot([](CMenuObjBtl& r) { r.help->gradeRowOn = 1; });
}
void BtlMenuHelpOff() {
  OnRoot([](CMenuObjBtl& r) { r.help->gradeRowOn = 0; });
}
void BtlMenuHelpAltOn() {
  OnRoot([](CMenuObjBtl& r) { r.help->confirmRowOn = 1; });
}
void BtlMenuHelpAltOff() {
  OnRoot([](CMenuObjBtl& r) { r.help->confirmRowOn = 0; });
}
