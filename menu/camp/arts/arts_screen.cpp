// The arts screen: the root with member switching and the list choice by
// control mode, the control-mode panel, the automatic list with its battle
// pick and the manual list the shortcut slots are bound from.
#include "menu/camp/arts/arts_screen.h"

#include <algorithm>
#include <initializer_list>

#include "engine/file/load_file.h"
#include "input/bindings/action_table.h"
#include "input/bindings/binding_manager.h"
#include "input/input.h"
#include "menu/facade/menu_if.h"
#include "menu/facade/menu_if_system.h"
#include "menu/framework/menu_cursor.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_shared.h"
#include "menu/framework/menu_spr.h"
#include "menu/panels/com_chara.h"
#include "menu/panels/com_info.h"
#include "menu/panels/com_panels.h"
#include "ui/text/font/font_string.h"
#include "ui/window/window_services.h"

namespace {

namespace uw = ui::window;

// BattleUse changes to this root once a pick has been accepted.
constexpr int32_t kBattleRoot = 5;
// One mask for both tests, so a single call refuses a member who has either ailment.
constexpr uint32_t kBlockingAilments = 8 | 32;
// Indexed by the control mode, which Draw clamps to 0-2 before the lookup.
constexpr int32_t kControlModeTexts[3] = {30035, 30036, 30037};
// One eighth of the texture width: a step of one cell in u.
constexpr float kIconCell = 0.125f;
constexpr float kMemberIconStep = 34.0f;
constexpr uint32_t kGreen = 0xFF50FF50u, kGrey = 0xFF808080u, kWhite = 0xFFFFFFFFu;

// Null until SetArtsBattlePick is called. BattleUse tests it before calling, so a pick without a
// receiver still leaves for the battle root.
ArtsBattlePick gBattlePick = nullptr;

const char* Text(int32_t id) { return MenuText(id); }

bool InBattle() { return MenuIF::IsSystemFlag2(); }

// The query is a member pointer so that pressed and released share this code. Outside a battle the
// manager is taken as null and the answer is false.
bool PlayerOneAnswers(int32_t action, bool (VBindingInfoMgr::*query)(int32_t, int32_t)) {
  VBindingInfoMgr* bindings = InBattle() ? GetBindingManager() : nullptr;
  return bindings && (bindings->*query)(action, GetPlayerDeviceIndex(0));
}

// The pointer over a row's box: 300 wide and 30 high from the sprite's left
// edge, from 20 above to 10 below its vertical middle.
bool PointerOnRow(const CMenuSprObj* s) {
  float x = 0, y = 0;
  if (!s || !MenuPointer(&x, &y)) return false;
  // A sprite at y 100 with height 40 gives a box from 100 + 20 - 20 = 100 down to 130.
  return MenuPointIn(x, y, s->key().x, s->key().y + s->key().height / 2 - 20, 300, 30);
}

}  // namespace

CMenuObjBase* MakeMenuObjMagicArts(CMenuObjManager* manager) { return new CMenuObjMagicArts(manager); }

void SetArtsBattlePick(ArtsBattlePick pick) { gBattlePick = pick; }
ArtsBattlePick GetArtsBattlePick() { return gBattlePick; }

bool ArtsTypeRestricted(int32_t type) { return (type == 6 || type == 7) && !MenuIF::IsSystemFlag8(); }

// The menu device is asked first; player 1's own bindings count only in a battle, where
// PlayerOneAnswers can return true.
bool ArtsActionPressed(int32_t action) {
  return uw::ActionPressed(action) || PlayerOneAnswers(action, &VBindingInfoMgr::IsPressed);
}
bool ArtsActionReleased(int32_t action) {
  return uw::ActionReleased(action) || PlayerOneAnswers(action, &VBindingInfoMgr::IsReleased);
}

// Each entry keeps the table index, not the art's id, so list rows and table indexes differ as
// soon as an art is missing: with only indexes 1 and 4 learned, rows 0 and 1 hold 1 and 4. The
// braces fill the entry by field order, word 9 into type and word 46 into menuUse, so the struct's
// fields must not be reordered.
void BuildArtsList(int32_t position, std::vector<ArtsListEntry>* out) {
  out->clear();
  out->reserve(128);
  const int32_t count = MenuIF::GetArtsCount();
  for (int32_t i = 0; i < count; ++i)
    if (MenuIF::IsMemberArtsLearned(position, i))
      out->push_back({i, MenuIF::GetArtsName(i), MenuIF::GetArtsWord9(i), MenuIF::GetArtsWord46(i)});
}

void SetTypeIcon(CMenuSprObj* icon, int32_t type) {
  if (!icon) return;
  // Type 3 gives cell 2, types 6 and 7 share cell 5, and 0 or anything above 7 falls to cell 6.
  const int32_t cell = type >= 1 && type <= 5 ? type - 1 : type == 6 || type == 7 ? 5 : 6;
  icon->Show();
  // Counted from the definition's rest position and not from the current key, because this runs on
  // every draw and would otherwise drift. Cell 2 is rest.u + 0.25.
  icon->key().u = icon->definition().rest.u + kIconCell * float(cell);
}

void SetTextColor(CFontString* font, uint32_t color, bool outline) {
  for (uint32_t& c : font->colors) c = color;
  font->outlineMode = outline ? 1 : 0;
}

// ---- CMenuObjMagicArts ---------------------------------------------------------------------

CMenuObjMagicArts::CMenuObjMagicArts(CMenuObjManager* manager) : CMenuObjBase(manager) {
  // The two art lists receive `this` before the constructor has finished. Their constructors only
  // store the pointer; it is read later, when all the parts exist.
  background = new CMenuObjComBG(manager);
  playMode = new CMenuObjMagicArtsPlayMode(manager);
  shortcuts = new CMenuObjMagicArtsShortCut(manager, this);
  manual = new CMenuObjMagicArtsListManual(manager, this);
  info = new CMenuObjMagicArtsInfo(manager);
  header = new CMenuObjComName(manager);
  help = new CMenuObjHelpBar(manager);
  members = new CMenuObjComCharaList(manager);
  status = new CMenuObjComStatus(manager);
  partyShortcuts = new CMenuObjMagicArtsShortCutParty(manager, this);
  automatic = new CMenuObjMagicArtsListAuto(manager, this);
  targets = new CMenuObjMagicArtsCharaList(manager);
  // The destructor repeats this list, so a part added here must be added there as well.
  for (CMenuObjBase* child :
       std::initializer_list<CMenuObjBase*>{background, playMode, shortcuts, manual, info, header, help, members,
                                            status, partyShortcuts, automatic, targets})
    AddChild(child);
}

// The root owns its parts through plain pointers and deletes them itself.
CMenuObjMagicArts::~CMenuObjMagicArts() {
  for (CMenuObjBase* child :
       std::initializer_list<CMenuObjBase*>{background, playMode, shortcuts, manual, info, header, help, members,
                                            status, partyShortcuts, automatic, targets})
    delete child;
}

// `param` is a party position, not a character id; calls that need the character go through this
// lookup.
int32_t CMenuObjMagicArts::Chara() const { return MenuIF::GetPartyMember(param); }

// Copies the position to the parts that work on the screen's member. The manual list is left out
// on purpose: its `member` may be another one while a party slot is being filled, and changes only
// through SetMode or on opening.
void CMenuObjMagicArts::SetMember(int32_t position) {
  param = position;
  for (CMenuObjBase* part :
       std::initializer_list<CMenuObjBase*>{status, members, shortcuts, partyShortcuts, automatic, playMode})
    part->param = position;
  targets->caster = position;
}

void CMenuObjMagicArts::BeginTransition() {
  CMenuObjBase::BeginTransition();
  // All the lists start hidden; the first UpdateMember shows the pair that fits the member's
  // control mode.
  for (CMenuObjBase* part : std::initializer_list<CMenuObjBase*>{targets, manual, shortcuts, automatic, partyShortcuts})
    part->Hide();
  artsSet = 0;
  SetMember(param);
  manual->member = param;
  DebugPrintf("arts screen: opened on member %d\n", int(param));
}

// The root handles input only until UpdateMember hands the focus to a list. From then on that
// list's Input calls UpdateMember itself.
bool CMenuObjMagicArts::Input() {
  MenuIF::SetSystemFlag3(1);
  UpdateMember();
  return false;
}

void CMenuObjMagicArts::UpdateTransition() {
  CMenuObjBase::UpdateTransition();
  header->nameKey = 0;
  targets->caster = param;
}

// Runs in a fixed order: the member is switched first, then the lists are refilled for the new
// one, and the control mode read last decides which list is shown and focused. It sets the focus
// on every call, not only when something changed.
void CMenuObjMagicArts::UpdateMember() {
  int32_t position = param;
  // The control-mode panel belongs to the first four positions only.
  if (position >= 0 && position <= 3)
    playMode->Show();
  else
    playMode->Hide();
  int32_t last = MenuIF::GetPartyCount() - 1;
  // In a battle switching stops at position 3: with six members `last` falls from 5 to 3.
  if (InBattle()) last = std::min(last, 3);
  const bool changed = MenuSwitchMember(&position, last);
  // Must come before the refills below, since Rebuild and SetMode read the root's `param`.
  SetMember(position);
  if (changed) {
    manual->SetMode(0, position);
    automatic->Rebuild();
    PlaySe(5);
  }
  CMenuObjManager* manager = owner();
  // Modes 0 and 1 focus the shortcut slots, not the manual list, which is only shown beside them
  // until a slot is confirmed.
  if (MenuIF::GetTacticsSlot(position) != 2) {
    manual->Show();
    shortcuts->Show();
    automatic->Hide();
    partyShortcuts->Hide();
    if (manager) manager->SetFocus(shortcuts, nullptr);
  } else {
    manual->Hide();
    shortcuts->Hide();
    automatic->Show();
    partyShortcuts->Hide();
    if (manager) manager->SetFocus(automatic, nullptr);
  }
}

void CMenuObjMagicArts::ToggleArtsSet() {
  // Flips between 0 and 1. Without the item nothing changes and no sound is played here, so the
  // caller has to answer the press.
  if (MenuIF::GetItemCount(kArtsSetItem) > 0) artsSet = 1 - artsSet;
}

void CMenuObjMagicArts::SetHelp(const std::string& text) { help->helpText = text; }

void CMenuObjMagicArts::Leave() {
  DebugPrintf("arts screen: closed\n");
  // Goes two steps back along the return chain, or passes null when there is no first step.
  if (CMenuObjManager* manager = owner()) manager->ChangeRoot(returnNode ? returnNode->returnNode : nullptr, nullptr);
}

// On a refusal sound 4 is played, false is returned and neither the selection nor the focus is
// touched. The HP and menu-use tests apply even when `testAilments` is false.
bool CMenuObjMagicArts::OpenTargets(int32_t arts, int32_t markBase, CMenuObjBase* opener, bool testAilments) {
  if (MenuIF::GetMemberHp(param) < 1 || (testAilments && MenuIF::TestMemberAilment(param, kBlockingAilments)) ||
      MenuIF::GetArtsWord46(arts) != 1) {
    PlaySe(4);
    return false;
  }
  PlaySe(2);
  // The art and the mark base are stored before Open and the focus change, so the selection starts
  // with the new values. The caster is already there from SetMember.
  targets->arts = arts;
  targets->markBase = markBase;
  targets->Open();
  if (owner()) owner()->SetFocus(targets, opener);
  return true;
}

// ---- CMenuObjMagicArtsPlayMode ------------------------------------------------------------

CMenuObjMagicArtsPlayMode::CMenuObjMagicArtsPlayMode(CMenuObjManager* manager)
    : CMenuObjBase(manager), font_(std::make_unique<CFontString>()) {}

CMenuObjMagicArtsPlayMode::~CMenuObjMagicArtsPlayMode() = default;

void CMenuObjMagicArtsPlayMode::Draw() {
  CMenuObjBase::Draw();
  // The clamp keeps the index inside the three-element text table: -1 reads entry 0 and 5 reads
  // entry 2.
  const int32_t mode = std::clamp(MenuIF::GetTacticsSlot(param), 0, 2);
  SetSpriteText(1000, Text(kControlModeTexts[mode]), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
  SetSpriteText(1001, Text(30039), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
}

// ---- CMenuObjMagicArtsListAuto -------------------------------------------------------------

CMenuObjMagicArtsListAuto::CMenuObjMagicArtsListAuto(CMenuObjManager* manager, CMenuObjMagicArts* root)
    : CMenuObjBaseListScr(manager), root_(root), font_(std::make_unique<CFontString>()) {}

CMenuObjMagicArtsListAuto::~CMenuObjMagicArtsListAuto() = default;

void CMenuObjMagicArtsListAuto::BeginTransition() {
  CMenuObjBaseListScr::BeginTransition();
  Setup(1100, 1111, 2, 0, 0, 0);
  // Last, because it sets the item count on the list Setup has just configured.
  Rebuild();
}

// Takes the member from the root, so SetMember must have run first.
void CMenuObjMagicArtsListAuto::Rebuild() {
  BuildArtsList(root_->param, &entries);
  SetItemCount(int32_t(entries.size()));
}

void CMenuObjMagicArtsListAuto::TakeStopRequest() {
  CMenuObjBaseListScr::TakeStopRequest();
  // Swapping with an empty vector gives the memory back, which clear() would not. Current returns
  // null afterwards.
  std::vector<ArtsListEntry>().swap(entries);
}

// Null for an empty list or a cursor outside it. The pointer goes into `entries` and is invalid
// after the next Rebuild.
const ArtsListEntry* CMenuObjMagicArtsListAuto::Current() const {
  const int32_t i = CursorIndex();
  return i >= 0 && i < int32_t(entries.size()) ? &entries[size_t(i)] : nullptr;
}

// TP equal to the cost is enough: with a cost of 6, 6 TP passes and 5 is refused. Types 6 and 7
// are refused here whatever system flag 8 says.
void CMenuObjMagicArtsListAuto::BattleUse(const ArtsListEntry& entry) {
  const int32_t p = root_->param;
  if (MenuIF::GetMemberHp(p) < 1 || MenuIF::TestMemberAilment(p, kBlockingAilments) || entry.type == 6 ||
      entry.type == 7 || MenuIF::GetMemberTp(p) < MenuIF::GetMemberArtsTpCost(p, entry.arts)) {
    PlaySe(4);
    return;
  }
  PlaySe(2);
  // The receiver gets the character id and the art's id, not the position and table index used
  // inside this screen.
  if (gBattlePick) gBattlePick(root_->Chara(), MenuIF::GetArtsId(entry.arts));
  if (CMenuObjManager* manager = owner()) manager->ChangeRoot(manager->GetRoot(kBattleRoot), nullptr);
  MenuIF::SetSystemFlag9(0);
}

bool CMenuObjMagicArtsListAuto::Input() {
  MenuClearPointerForPad();
  // With a pad the row under the cursor counts at once; with the mouse it counts only while the
  // pointer is over a row, so a press beside the list changes nothing.
  rowValid = !MenuMouseActive();
  for (int32_t i = 0; MenuMouseActive() && i < visible; ++i)
    if (PointerOnRow(GetSprManager()->FindSprite(firstId + i))) {
      row = i;
      rowValid = true;
    }
  CMenuObjBaseListScr::Input();
  // Read after the base list's Input, so that it is the entry the cursor has just moved to.
  const ArtsListEntry* entry = Current();
  const int32_t p = root_->param;
  if (entry) {
    root_->info->SetArts(root_->Chara(), entry->arts);
    root_->SetHelp(Text(InBattle() ? 30479 : 30012));
  }
  bool used = false;
  if (uw::ActionPressed(ACTION_Change_Leader) && entry && rowValid) {
    if (MenuIF::IsMemberAutoArts(p, entry->arts))
      MenuIF::ClearMemberAutoArts(p, entry->arts);
    else
      MenuIF::SetMemberAutoArts(p, entry->arts);
    PlaySe(1);
  }
  if (!InBattle() && uw::ActionPressed(ACTION_Artres_Use) && entry && rowValid) {
    used = true;
    root_->OpenTargets(entry->arts, 3, this, true);
  }
  if (InBattle() && ArtsActionPressed(ACTION_Confirm) && entry) {
    BattleUse(*entry);
    // Returns before the UpdateMember calls below, which would set the focus to a list of this
    // screen again after the root has changed.
    return false;
  }
  if (ArtsActionReleased(ACTION_Cancel)) {
    Hide();
    root_->manual->Show();
    root_->shortcuts->Show();
    PlaySe(3);
    root_->Leave();
  } else if (!used && uw::ActionPressed(ACTION_Artres_ChangeMode)) {
    MenuIF::CycleTacticsMode(p);
    PlaySe(5);
    // The mode is cycled first, so this call already sees the new one and shows and focuses the
    // matching list.
    root_->UpdateMember();
    // Reads the root's `param` again and not `p`, because UpdateMember may have switched the
    // member in the same frame.
    root_->manual->SetMode(0, root_->param);
  } else {
    root_->UpdateMember();
  }
  return false;
}

void CMenuObjMagicArtsListAuto::Draw() {
  CMenuObjBaseListScr::Draw();
  CMenuSprManager* sprites = GetSprManager();
  const int32_t p = root_->param;
  for (int32_t i = 0; i < visible; ++i) {
    // `top` is the first entry scrolled into view. With top 3 and 5 entries, rows 0 and 1 show
    // entries 3 and 4, and row 2 would need entry 5 and is emptied.
    const int32_t index = top + i;
    const ArtsListEntry* e = index < int32_t(entries.size()) ? &entries[size_t(index)] : nullptr;
    CMenuSprObj* icon = sprites->FindSprite(1000 + i);
    CMenuSprObj* mark = sprites->FindSprite(1200 + i);
    if (!e) {
      if (icon) icon->Hide();
      if (mark) mark->Hide();
      continue;
    }
    SetTypeIcon(icon, e->type);
    if (mark) {
      mark->Show();
      // The mark's rest cell means automatic use is on, the next cell to the right that it is off.
      mark->key().u = mark->definition().rest.u + (MenuIF::IsMemberAutoArts(p, e->arts) ? 0 : kIconCell);
    }
    // Arts for the menu are green everywhere. The others are grey in the camp; in a battle they
    // are white, except types 6 and 7, which cannot be picked.
    const bool grey = e->menuUse != 1 && (!InBattle() || e->type == 6 || e->type == 7);
    // One font object serves all the rows, so its colour and outline must be set again before each
    // row's text.
    SetTextColor(font_.get(), e->menuUse == 1 ? kGreen : grey ? kGrey : kWhite, e->menuUse == 1);
    SetSpriteText(firstId + i, e->name.c_str(), font_.get(), 0, true, 0, 0, 0, true, 0, 0);
  }
}

// ---- CMenuObjMagicArtsListManual -----------------------------------------------------------

CMenuObjMagicArtsListManual::CMenuObjMagicArtsListManual(CMenuObjManager* manager, CMenuObjMagicArts* root)
    : CMenuObjBaseListScr(manager), root_(root), font_(std::make_unique<CFontString>()) {}

CMenuObjMagicArtsListManual::~CMenuObjMagicArtsListManual() { iconTexture.Release(); }

void CMenuObjMagicArtsListManual::BeginTransition() {
  CMenuObjBaseListScr::BeginTransition();
  Setup(1100, 1105, 1, 0, 0, 0);
  slot = 0;
  SetMode(0, root_->param);
  // Released before Init, as the screen can be opened again while the list still holds the
  // texture.
  iconTexture.Release();
  iconTexture.Init("U_ICONSORT00", nullptr);
}

void CMenuObjMagicArtsListManual::TakeStopRequest() {
  CMenuObjBaseListScr::TakeStopRequest();
  std::vector<ArtsListEntry>().swap(entries);
  iconTexture.Release();
}

// Refills the list with newMember's arts, then puts the cursor on the art bound to the shortcut
// slot under the cursor. That binding is read through the root's `param`, so a member switch must
// have reached the root first.
void CMenuObjMagicArtsListManual::SetMode(int32_t newMode, int32_t newMember) {
  mode = newMode;
  member = newMember;
  BuildArtsList(member, &entries);
  SetItemCount(int32_t(entries.size()));
  SelectArts(MenuIF::GetMemberArtsValue(root_->artsSet, root_->param, root_->shortcuts->cursor));
}

// Searches by table index. When the art is not in the list, as for an empty slot, the cursor stays
// where it was.
void CMenuObjMagicArtsListManual::SelectArts(int32_t arts) {
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].arts == arts) {
      SetCursorIndexPad(int32_t(i));
      return;
    }
}

const ArtsListEntry* CMenuObjMagicArtsListManual::Current() const {
  const int32_t i = CursorIndex();
  return i >= 0 && i < int32_t(entries.size()) ? &entries[size_t(i)] : nullptr;
}

// Mode 1's member choice; true when the list changed member.
bool CMenuObjMagicArtsListManual::PickMember() {
  const int32_t count = MenuIF::GetPartyCount();
  // Keeps `last` at 0 for an empty party.
  const int32_t last = std::max(count - 1, 0);
  if (MenuMouseActive()) {
    float x = 0, y = 0;
    for (int32_t i = 0; i < count && MenuPointer(&x, &y); ++i) {
      CMenuSprObj* icon = GetSprManager()->FindSprite(1300 + i);
      if (!icon || !MenuPointIn(x, y, icon->key().x, icon->key().y, icon->key().width, icon->key().height)) continue;
      // Pointing at an icon is enough to choose it, without a click. SetMode then runs on each
      // frame the pointer stays there, but the sound is played only when the member differs.
      if (i != member) PlaySe(5);
      SetMode(1, i);
      return true;
    }
    return false;
  }
  int32_t next = member;
  // Inside the row a held button repeats, but wrapping needs a new press. With five members,
  // holding right from 2 stops at 4, and the next press goes to 0.
  if (member == 0 ? uw::ActionPressed(ACTION_Switch_Category_Left) : uw::ActionRepeat(ACTION_Switch_Category_Left))
    next = member == 0 ? last : member - 1;
  else if (member == last ? uw::ActionPressed(ACTION_Switch_Category_Right)
                          : uw::ActionRepeat(ACTION_Switch_Category_Right))
    next = member == last ? 0 : member + 1;
  else
    return false;
  SetMode(1, next);
  PlaySe(5);
  return true;
}

bool CMenuObjMagicArtsListManual::Input() {
  MenuClearPointerForPad();
  CMenuObjManager* manager = owner();
  rowValid = !MenuMouseActive();
  for (int32_t i = 0; MenuMouseActive() && i < visible; ++i) {
    CMenuSprObj* s = GetSprManager()->FindSprite(firstId + i);
    float x = 0, y = 0;
    // The hit box reaches 365 beyond the sprite's own width.
    if (s && MenuPointer(&x, &y) && MenuPointIn(x, y, s->key().x, s->key().y, s->key().width + 365, s->key().height)) {
      row = i;
      rowValid = true;
    }
  }
  CMenuObjBaseListScr::Input();
  // The slots edited are the screen member's, while `member` is the one whose arts are listed; in
  // mode 1 the two may differ.
  const int32_t screenMember = root_->param;
  // Before Current, because PickMember may rebuild `entries` and a pointer taken earlier would
  // dangle.
  if (mode == 1) PickMember();
  const ArtsListEntry* entry = Current();
  if (mode == 0) {
    if (entry) {
      root_->info->SetArts(MenuIF::GetPartyMember(screenMember), entry->arts);
      root_->SetHelp(Text(InBattle() ? 30478 : 30011));
    }
    if (!InBattle() && uw::ActionPressed(ACTION_Artres_Use) && entry) root_->OpenTargets(entry->arts, 4, this, true);
  } else {
    root_->SetHelp(Text(30157));
    if (entry) root_->info->SetArts(MenuIF::GetPartyMember(member), entry->arts);
  }
  // Only mode 0 also listens to player 1's device in a battle; mode 1 takes the menu device alone.
  const bool confirm = mode == 0 ? ArtsActionPressed(ACTION_Confirm) : uw::ActionPressed(ACTION_Confirm);
  const bool cancel = mode == 0 ? ArtsActionReleased(ACTION_Cancel) : uw::ActionReleased(ACTION_Cancel);
  if (confirm && entry && rowValid) {
    // A refused art leaves the focus here, so another can be chosen at once.
    if (ArtsTypeRestricted(entry->type)) {
      PlaySe(4);
    } else {
      PlaySe(2);
      // An own slot stores just the art's table index; a party slot also needs the character who
      // is to use it.
      if (mode == 0)
        MenuIF::SetMemberArtsValue(root_->artsSet, screenMember, slot, entry->arts);
      else
        MenuIF::SetMemberArtsPair(root_->artsSet, screenMember, slot, MenuIF::GetPartyMember(member), entry->arts);
      if (manager) manager->SetFocus(returnNode, nullptr);
    }
  } else if (cancel) {
    PlaySe(3);
    if (manager) manager->SetFocus(returnNode, nullptr);
  }
  return false;
}

void CMenuObjMagicArtsListManual::Draw() {
  CMenuObjBaseListScr::Draw();
  CMenuSprManager* sprites = GetSprManager();
  for (int32_t i = 0; i < visible; ++i) {
    const int32_t index = top + i;
    const ArtsListEntry* e = index < int32_t(entries.size()) ? &entries[size_t(index)] : nullptr;
    CMenuSprObj* icon = sprites->FindSprite(1000 + i);
    if (!e) {
      if (icon) icon->Hide();
      continue;
    }
    SetTypeIcon(icon, e->type);
    SetTextColor(font_.get(), e->type == 6 || e->type == 7 ? kGrey : kWhite, false);
    SetSpriteText(firstId + i, e->name.c_str(), font_.get(), 0, true, 0, 0, 0, true, 0, 0);
  }
  // Mode 1: one icon per party member, the row moved right for a smaller
  // party, the chosen member's highlighted.
  const int32_t count = MenuIF::GetPartyCount();
  // Goes through all nine icons, so those beyond the party are hidden too.
  for (int32_t i = 0; i < 9; ++i) {
    CMenuSprObj* icon = sprites->FindSprite(1300 + i);
    if (!icon) continue;
    if (mode != 1 || i >= count) {
      icon->Hide();
      continue;
    }
    icon->Show();
    SetPortraitSheetCell(icon, MenuIF::GetPartyMember(i));
    // Three members move the row (9 - 3) x 34 = 204 to the right; nine leave it at rest. Starting
    // from the rest position keeps repeated draws from adding up.
    icon->key().x = icon->definition().rest.x + float(9 - count) * kMemberIconStep;
  }
  if (CMenuSprObj* highlight = sprites->FindSprite(1400)) {
    // Follows the loop above, because the highlight copies the position the chosen icon has just
    // been given.
    CMenuSprObj* chosen = sprites->FindSprite(1300 + member);
    if (mode == 1 && chosen) {
      highlight->Show();
      highlight->SetTexture(&iconTexture);
      highlight->key().x = chosen->key().x;
      highlight->key().y = chosen->key().y;
    } else {
      highlight->Hide();
    }
  }
}
