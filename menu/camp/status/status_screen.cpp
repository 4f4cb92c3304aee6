// The status screen: the root with member switching, the portrait, the
// name/title/attachment rows, the parameter panel with its elemental marks,
// and the title and attachment lists.
#include "menu/camp/status/status_screen.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "engine/file/load_file.h"
#include "input/bindings/action_table.h"
#include "menu/facade/menu_if.h"
#include "menu/facade/menu_if_system.h"
#include "menu/framework/menu_cursor.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_shared.h"
#include "menu/framework/menu_spr.h"
#include "menu/model/menu_background.h"
#include "menu/panels/com_chara.h"
#include "menu/panels/com_info.h"
#include "menu/panels/com_panels.h"
#include "ui/text/font/font_string.h"
#include "ui/window/window_services.h"

namespace {

namespace uw = ui::window;

// These rows index both the cursor and the labels of the name list, in the same order as
// kLabelTexts.
constexpr int32_t kNameRow = 0, kTitleRow = 1, kAttachRow = 2;
// Stands for wearing nothing, both in the attachment row and as the first entry of the attachment
// list.
constexpr int32_t kEmptyAttachText = 30237;
constexpr int32_t kAttachmentKind = 10;
constexpr int32_t kHeaderKey = 6;
constexpr int32_t kLabelTexts[3] = {30063, 30064, 30065};
constexpr int32_t kParamLabels[6] = {30069, 30070, 30071, 30072, 30073, 30074};
constexpr int32_t kElementLabels[3] = {30076, 30077, 30078};
// Element icon cells: one column of 1/8 of the sheet each.
constexpr float kElementCell = 0.125f;

const char* Text(int32_t id) { return MenuText(id); }

// The row sprite `sprite` of `list` holds the pointer: 300 units wide from
// its left edge, from `above` units above its vertical centre to `below`
// units below it.
bool PointerOnRow(CMenuSprObj* sprite, float above, float below) {
  float x = 0, y = 0;
  if (!sprite || !MenuMouseActive() || !MenuPointer(&x, &y)) return false;
  const MenuSprKey& k = sprite->key();
  // The band is measured from the centre, not the top. For a sprite at y 100 with height 20 the
  // centre is 110, so 20 above and 10 below accept y from 90 to 120.
  const float middle = k.y + k.height / 2;
  return MenuPointIn(x, y, k.x, middle - above, 300, above + below);
}

// One sprite list serves all parameter panels. The panel's constructor joins it and the destructor
// leaves it, so the two calls must stay paired.
CSharedSprList& ParamSprites() {
  static CSharedSprList shared;
  return shared;
}

}  // namespace

CMenuObjBase* MakeMenuObjStatus(CMenuObjManager* manager) { return new CMenuObjStatus(manager); }

// Takes a zero-based index, which is the character id minus 1. The table is built on the first
// call and lives until the program ends, so the returned reference stays valid. The index is
// clamped: -1 gives entry 0 and 12 gives entry 8.
const StatusPortraitFiles& StatusPortrait(int32_t index) {
  static const std::array<StatusPortraitFiles, 9> table = [] {
    std::array<StatusPortraitFiles, 9> t;
    for (int32_t i = 0; i < 9; ++i) {
      const std::string digit = std::to_string(i);
      t[size_t(i)] = {"sim:/UI/MenuStatus0" + digit + ".txm", "sim:/UI/MenuStatus0" + digit + ".txv",
                      "U_MENUSTAUS0" + digit};
    }
    return t;
  }();
  return table[size_t(std::clamp(index, 0, 8))];
}

// ---- CMenuObjStatus ------------------------------------------------------------------

CMenuObjStatus::CMenuObjStatus(CMenuObjManager* manager) : CMenuObjBase(manager) {
  // The root owns these parts through plain pointers. A new part needs an entry in the child list
  // here and in the one in the destructor.
  background = new CMenuObjComBG(manager);
  background->showModel = 1;
  help = new CMenuObjHelpBar(manager);
  face = new CMenuObjStatusFace(manager);
  names = new CMenuObjStatusCharaName(manager, this);
  params = new CMenuObjStatusParam(manager);
  members = new CMenuObjComCharaList(manager);
  header = new CMenuObjComName(manager);
  titles = new CMenuObjStatusFameList(manager, this);
  attachments = new CMenuObjStatusAttachList(manager, this);
  info = new CMenuObjComInfo(manager);
  for (CMenuObjBase* child : std::initializer_list<CMenuObjBase*>{background, help, face, names, params, members,
                                                                  header, titles, attachments, info})
    AddChild(child);
}

CMenuObjStatus::~CMenuObjStatus() {
  for (CMenuObjBase* child : std::initializer_list<CMenuObjBase*>{background, help, face, names, params, members,
                                                                  header, titles, attachments, info})
    delete child;
}

// Points the root and its parts at one party position. The portrait takes the character id found
// at that position instead. The title and attachment lists read their param in Rebuild, so this
// has to run before they are rebuilt.
void CMenuObjStatus::SetMember(int32_t position) {
  param = position;
  for (CMenuObjBase* part : std::initializer_list<CMenuObjBase*>{names, params, members, titles, attachments})
    part->param = position;
  face->SetChara(MenuIF::GetPartyMember(position));
}

// Starts with both lists and the info panel hidden, since they appear only after confirming a row,
// and builds the lists for the member in param.
void CMenuObjStatus::BeginTransition() {
  CMenuObjBase::BeginTransition();
  titles->Hide();
  attachments->Hide();
  info->Hide();
  background->param = param;
  SetMember(param);
  titles->Rebuild();
  attachments->Rebuild();
  // The saved values are what cancelling a list restores; they are filled in when a list is
  // opened.
  titles->saved = attachments->saved = 0;
  DebugPrintf("status screen: opened on member %d\n", int(param));
}

// The root handles no buttons itself: whenever it has the focus it passes it on to the name rows.
bool CMenuObjStatus::Input() {
  MenuIF::SetSystemFlag3(1);
  if (owner()) owner()->SetFocus(names, this);
  return false;
}

void CMenuObjStatus::UpdateTransition() {
  CMenuObjBase::UpdateTransition();
  header->nameKey = kHeaderKey;
}

// Called by the name rows on each input frame, but not by the lists. The member therefore cannot
// change while a list is open, and its saved value still belongs to the member shown.
void CMenuObjStatus::SwitchMember() {
  int32_t position = param;
  // The second argument is the last valid position: 3 for a party of four.
  const bool changed = MenuSwitchMember(&position, MenuIF::GetPartyCount() - 1);
  // Runs even without a change. That is cheap, because SetChara returns at once for the character
  // it already has.
  SetMember(position);
  if (!changed) return;
  PlaySe(5);
  // The rows depend on the member, so both lists are built again for the new position.
  titles->Rebuild();
  attachments->Rebuild();
  MenuIF::SelectMenuModel(MenuIF::GetPartyMember(position));
}

void CMenuObjStatus::SetHelp(int32_t textId) { help->helpText = Text(textId); }

void CMenuObjStatus::Leave() {
  CMenuObjManager* manager = owner();
  DebugPrintf("status screen: closed\n");
  // Goes back two nodes, to the return node of this screen's own return node, or to null when
  // there is none.
  if (manager) manager->ChangeRoot(returnNode ? returnNode->returnNode : nullptr, nullptr);
}

// ---- CMenuObjStatusFace -----------------------------------------------------------------

CMenuObjStatusFace::CMenuObjStatusFace(CMenuObjManager* manager) : CMenuObjBase(manager) {}

// The texture is set up from the dictionary, so it is released first. SetChara and TakeStopRequest
// keep the same order.
CMenuObjStatusFace::~CMenuObjStatusFace() {
  texture.Release();
  dic.Release();
}

// Loads a portrait only when the character changes. Character 3, for example, uses entry 2 of the
// portrait table, and loaded becomes 2.
void CMenuObjStatusFace::SetChara(int32_t id) {
  if (id == chara) return;
  chara = id;
  texture.Release();
  dic.Release();
  loaded = -1;
  // For an id outside 1 to 9, or when IsCookRecipeOpen is false, nothing is loaded. loaded stays
  // -1 and Draw hides the portrait.
  if (id < 1 || id > 9 || !MenuIF::IsCookRecipeOpen(id)) return;
  const StatusPortraitFiles& files = StatusPortrait(id - 1);
  dic.Load(files.header.c_str(), files.data.c_str(), false);
  texture.Init(files.texture.c_str(), &dic);
  loaded = id - 1;
}

void CMenuObjStatusFace::TakeStopRequest() {
  CMenuObjBase::TakeStopRequest();
  texture.Release();
  dic.Release();
  loaded = -1;
  // Forgets the character too. Otherwise SetChara would return early when the screen opens on the
  // same member again, and the portrait would stay empty.
  chara = 0;
}

void CMenuObjStatusFace::Draw() {
  if (CMenuSprObj* portrait = GetSprManager()->FindSprite(1000)) {
    // loaded tells whether the texture may be used; after a release it is -1, and the sprite is
    // hidden.
    if (loaded >= 0) {
      portrait->SetTexture(&texture);
      portrait->Show();
    } else {
      portrait->Hide();
    }
  }
  CMenuObjBase::Draw();
}

// ---- CMenuObjStatusCharaName ---------------------------------------------------------------

CMenuObjStatusCharaName::CMenuObjStatusCharaName(CMenuObjManager* manager, CMenuObjStatus* root)
    : CMenuObjBaseList(manager), root_(root), font_(std::make_unique<CFontString>()) {
  Setup(1100, 1102, 0, 0, 0xFFFFFFFFu, 0);
}

CMenuObjStatusCharaName::~CMenuObjStatusCharaName() = default;

// The cursor starts on the name row, which goes with the portrait, so the model starts hidden.
void CMenuObjStatusCharaName::BeginTransition() {
  CMenuObjBaseList::BeginTransition();
  cursor = kNameRow;
  SetMenuModelHidden(true);
}

void CMenuObjStatusCharaName::CommitName(const char* text) { MenuIF::SetMemberName(param, text); }

// Takes the pointer and pad input first, then prepares the lists' cursors, switches the member,
// and only then acts on confirm and cancel. A confirm thus applies to the row and member reached
// in this same frame.
bool CMenuObjStatusCharaName::Input() {
  MenuClearPointerForPad();
  CMenuObjManager* manager = owner();
  for (int32_t row = 0; row < rowCount; ++row)
    if (PointerOnRow(GetSprManager()->FindSprite(firstId + row), 20, 10)) cursor = row;
  CMenuObjBaseList::Input();
  // Holds the position from before SwitchMember. The code below the switch reads root_->param
  // again.
  const int32_t position = root_->param;
  CMenuObjStatusFameList* titles = root_->titles;
  CMenuObjStatusAttachList* attachments = root_->attachments;
  const int32_t title = MenuIF::GetMemberTitleIndex(position);
  // Puts the list's cursor on the title in use, so the list opens there. Rows hold table indexes,
  // so the match is on fame, not on the row number.
  for (size_t i = 0; i < titles->rows.size(); ++i)
    if (titles->rows[i].fame == title) titles->SetCursorIndexPad(int32_t(i));
  const int32_t worn = MenuIF::GetMemberEquip5(position);
  // When nothing is worn the item is 0, which matches the first row of the attachment list.
  for (size_t i = 0; i < attachments->rows.size(); ++i)
    if (attachments->rows[i].item == worn) attachments->SetCursorIndexPad(int32_t(i));
  root_->SwitchMember();
  // The title and attachment rows show the model in place of the portrait; the name row does the
  // reverse.
  const bool modelRow = cursor == kTitleRow || cursor == kAttachRow;
  if (modelRow) {
    root_->face->Hide();
    SetMenuModelHidden(false);
    root_->SetHelp(30209);
  } else {
    root_->face->Show();
    SetMenuModelHidden(true);
    root_->SetHelp(30537);
  }
  if (uw::ActionPressed(ACTION_Confirm)) {
    // Only the title and attachment rows react to confirm here; on the name row it does nothing.
    if (cursor == kTitleRow) {
      PlaySe(2);
      titles->Show();
      root_->info->Show();
      // Stores the title's id, while the rows hold table indexes. Cancelling converts it back with
      // IndexOfFame.
      titles->saved = MenuIF::GetFameId(MenuIF::GetMemberTitleIndex(root_->param));
      if (manager) manager->SetFocus(titles, this);
    } else if (cursor == kAttachRow) {
      PlaySe(2);
      attachments->Show();
      root_->info->Show();
      attachments->saved = MenuIF::GetMemberEquip5(root_->param);
      if (manager) manager->SetFocus(attachments, this);
    }
  }
  if (uw::ActionHeld(ACTION_Switch_Secondary_Category_Left)) RotateMenuModelLeft();
  if (uw::ActionHeld(ACTION_Switch_Secondary_Category_Right)) RotateMenuModelRight();
  // The lists also close on the release of cancel. If they closed on the press, the release that
  // follows would arrive here and close the whole screen.
  if (uw::ActionReleased(ACTION_Cancel)) {
    PlaySe(2);
    root_->Leave();
  }
  return false;
}

// The labels are read again on each draw, so a new title, attachment or member shows without any
// notification.
void CMenuObjStatusCharaName::Draw() {
  const int32_t position = root_->param;
  labels[kNameRow] = MenuIF::GetMemberDisplayName(position) + MenuIF::GetMemberLastName(position);
  labels[kTitleRow] = MenuIF::GetFameName(MenuIF::GetMemberTitleIndex(position));
  const int32_t worn = MenuIF::GetMemberEquip5(position);
  labels[kAttachRow] = worn != 0 ? MenuIF::GetItemName(worn) : Text(kEmptyAttachText);
  CMenuObjBaseList::Draw();
  for (int32_t i = 0; i < 3; ++i)
    SetSpriteText(1000 + i, Text(kLabelTexts[i]), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
}

// ---- CMenuObjStatusParam -----------------------------------------------------------------

CMenuObjStatusParam::CMenuObjStatusParam(CMenuObjManager* manager)
    : CMenuObjBaseCharaStatus(manager), labelFont_(std::make_unique<CFontString>()) {
  ParamSprites().Join();
}

CMenuObjStatusParam::~CMenuObjStatusParam() { ParamSprites().Leave(); }

// Replaces the panel's own sprites with the shared list, so every FindSprite in this class works
// on that list.
CMenuSprManager* CMenuObjStatusParam::GetSprManager() { return ParamSprites().list(); }

// Clears all roles, then names the sprites that show the level, HP, TP and experience values and
// their gauges. Roles not named here keep their defaults.
void CMenuObjStatusParam::BeginTransition() {
  CMenuObjBaseCharaStatus::BeginTransition();
  roles = CharaStatusRoles{};
  roles.level = 1000;
  roles.hp = 1001;
  roles.tp = 1002;
  roles.expToNext = 1003;
  roles.exp = 1004;
  roles.hpGauge = 1100;
  roles.tpGauge = 1101;
  roles.expGauge = 1102;
}

void CMenuObjStatusParam::UpdateTransition() {
  CMenuObjBaseCharaStatus::UpdateTransition();
  position = param;
  if (CMenuSprObj* frame = GetSprManager()->FindSprite(4000)) frame->Hide();
}

// Rebuilds the elemental marks from the member's current values before the base class draws, then
// writes the labels and numbers.
void CMenuObjStatusParam::Draw() {
  const int32_t p = param;
  CMenuSprManager* sprites = GetSprManager();
  // Each row fills from its first sprite: attack elements, resisted
  // (below 100) and weak (above 100) ones.
  int32_t used[3] = {0, 0, 0};
  // -1 marks an empty slot.
  for (auto& row : marks) std::fill(std::begin(row), std::end(row), -1);
  // Sprites keep their state between draws, so all 18 marks are hidden first. Otherwise marks from
  // the previous member would remain.
  for (int32_t row = 0; row < 3; ++row)
    for (int32_t i = 0; i < 6; ++i)
      if (CMenuSprObj* s = sprites->FindSprite(1500 + 100 * row + i)) s->Hide();
  for (int32_t e = 0; e < 6; ++e) {
    const int32_t rate = MenuIF::GetMemberParamEx(p, e);
    // A rate of exactly 100 is neutral and enters neither row; 50 counts as resisted and 150 as
    // weak. An element may be in the attack row as well.
    const bool inRow[3] = {MenuIF::GetMemberParam(p, e) >= 1, rate<100, rate> 100};
    for (int32_t row = 0; row < 3; ++row) {
      if (!inRow[row]) continue;
      // Marks are packed from the left. If only elements 1 and 4 are weak, they take slots 0 and 1
      // of row 2, which are sprites 1700 and 1701.
      const int32_t slot = used[row]++;
      marks[row][slot] = e;
      if (CMenuSprObj* s = sprites->FindSprite(1500 + 100 * row + slot)) {
        s->Show();
        // Starts from the definition's u, not the current one, so repeated draws do not add up.
        // Element 4 is shifted by 0.5.
        s->key().u = s->definition().rest.u + kElementCell * float(e);
      }
    }
  }
  CMenuObjBaseCharaStatus::Draw();
  for (int32_t i = 0; i < 6; ++i)
    SetSpriteText(1200 + i, Text(kParamLabels[i]), labelFont_.get(), 0, false, 0, 0, 0, true, 0, 0);
  for (int32_t i = 0; i < 3; ++i)
    SetSpriteText(1400 + i, Text(kElementLabels[i]), labelFont_.get(), 0, false, 0, 0, 0, true, 0, 0);
  // The order A, C, B, D, F, G pairs each value with the label of the same index in kParamLabels,
  // so both must be changed together.
  const int32_t values[6] = {MenuIF::GetMemberDerivedParamA(p), MenuIF::GetMemberDerivedParamC(p),
                             MenuIF::GetMemberDerivedParamB(p), MenuIF::GetMemberDerivedParamD(p),
                             MenuIF::GetMemberDerivedParamF(p), MenuIF::GetMemberDerivedParamG(p)};
  for (int32_t i = 0; i < 6; ++i) SetSpriteTextF(1300 + i, uint32_t(values[i]), labelFont_.get(), "%d", 3, false, 0, 0);
}

// ---- CMenuObjStatusFameList ---------------------------------------------------------------

CMenuObjStatusFameList::CMenuObjStatusFameList(CMenuObjManager* manager, CMenuObjStatus* root)
    : CMenuObjBaseListScr(manager), root_(root), font_(std::make_unique<CFontString>()) {
  Setup(1000, 1010, 1, 0, 0, 0);
  scrollBarId = 2000;
  upArrowId = 2001;
}

CMenuObjStatusFameList::~CMenuObjStatusFameList() = default;

// Collects the titles learned by the member in param. Each row keeps its table index: if titles 0,
// 3 and 7 are learned, row 1 holds fame 3.
void CMenuObjStatusFameList::Rebuild() {
  rows.clear();
  rows.reserve(64);
  const int32_t count = MenuIF::GetFameCount();
  for (int32_t i = 0; i < count; ++i)
    if (MenuIF::IsMemberTitleLearned(param, i)) rows.push_back({i, MenuIF::GetFameName(i), MenuIF::GetFameHelp(i)});
  // Comes last, so that the list's item count agrees with the rows now held.
  SetItemCount(int32_t(rows.size()));
}

// Gives -1 when the list is empty or the cursor lies outside the rows.
int32_t CMenuObjStatusFameList::CurrentFame() const {
  const int32_t i = CursorIndex();
  return i >= 0 && i < int32_t(rows.size()) ? rows[size_t(i)].fame : -1;
}

void CMenuObjStatusFameList::TakeStopRequest() {
  CMenuObjBaseListScr::TakeStopRequest();
  // Swapping with an empty vector also frees the storage, which clear would keep.
  std::vector<StatusFameEntry>().swap(rows);
}

// Shows the selected title in the info panel, then confirms it or restores the saved one. Either
// way the list and the info panel are hidden and the focus goes to returnNode.
bool CMenuObjStatusFameList::Input() {
  MenuClearPointerForPad();
  CMenuObjManager* manager = owner();
  // The row under the pointer becomes the selected visible row before the base class handles its
  // input.
  for (int32_t i = 0; i < visible; ++i) {
    CMenuSprObj* s = GetSprManager()->FindSprite(firstId + i);
    float x = 0, y = 0;
    if (s && MenuMouseActive() && MenuPointer(&x, &y) &&
        MenuPointIn(x, y, s->key().x, s->key().y, s->key().width, s->key().height))
      row = i;
  }
  CMenuObjBaseListScr::Input();
  const int32_t index = CursorIndex();
  // Null for an empty list: the info texts are then blank and confirm is ignored, but cancel still
  // works.
  const StatusFameEntry* entry = index >= 0 && index < int32_t(rows.size()) ? &rows[size_t(index)] : nullptr;
  root_->info->title = entry ? entry->name : std::string();
  root_->info->body = entry ? entry->help : std::string();
  const int32_t position = root_->param;
  if (uw::ActionPressed(ACTION_Confirm) && entry) {
    PlaySe(2);
    MenuIF::SetMemberTitle(position, entry->fame);
    MenuIF::ReleaseMenuModel(MenuIF::GetPartyMember(position));
    DebugPrintf("status screen: member %d title %d (%s)\n", int(position), int(MenuIF::GetFameId(entry->fame)),
                entry->name.c_str());
    Hide();
    root_->info->Hide();
    if (manager) manager->SetFocus(returnNode, nullptr);
  } else if (uw::ActionReleased(ACTION_Cancel)) {
    PlaySe(3);
    // Writes back the title that was in use when the list was opened.
    MenuIF::SetMemberTitle(position, MenuIF::IndexOfFame(saved));
    Hide();
    root_->info->Hide();
    if (manager) manager->SetFocus(returnNode, nullptr);
  }
  return false;
}

void CMenuObjStatusFameList::Draw() {
  CMenuObjBaseListScr::Draw();
  for (int32_t i = 0; i < visible; ++i) {
    const int32_t index = top + i;
    if (index < int32_t(rows.size()))
      SetSpriteText(firstId + i, rows[size_t(index)].name.c_str(), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
  }
}

// ---- CMenuObjStatusAttachList --------------------------------------------------------------

CMenuObjStatusAttachList::CMenuObjStatusAttachList(CMenuObjManager* manager, CMenuObjStatus* root)
    : CMenuObjBaseListScr(manager), root_(root), font_(std::make_unique<CFontString>()) {
  Setup(1000, 1008, 1, 0, 0, 0);
  scrollBarId = 2000;
  upArrowId = 2001;
}

CMenuObjStatusAttachList::~CMenuObjStatusAttachList() = default;

// Collects the attachments the member can wear, after a fixed first row for wearing none.
void CMenuObjStatusAttachList::Rebuild() {
  rows.clear();
  rows.reserve(64);
  // Item 0 means nothing worn, so confirming this row removes the attachment. The list is
  // therefore not empty after a rebuild.
  rows.push_back({0, 0, Text(kEmptyAttachText), std::string()});
  const int32_t chara = MenuIF::GetPartyMember(param);
  const int32_t count = MenuIF::GetItemTableCount();
  for (int32_t row = 0; row < count; ++row) {
    const int32_t id = MenuIF::GetItemId(row);
    // Skips empty table rows, items of another kind and items the party does not hold.
    if (id == 0 || MenuIF::GetItemKind(id) != kAttachmentKind || MenuIF::GetItemCount(id) <= 0) continue;
    const int32_t value = MenuIF::GetItemParam156(id);
    // The item must have a positive value and be allowed for this character; the flag test takes
    // the character id, not the party position.
    if (value <= 0 || !MenuIF::TestItemFlag(id, chara)) continue;
    rows.push_back({value, id, MenuIF::GetItemName(id), MenuIF::GetItemDescription(id)});
  }
  MenuIF::HasNewItems();
  SetItemCount(int32_t(rows.size()));
}

// Points into rows, so the result is good only until the next Rebuild or TakeStopRequest.
const StatusAttachEntry* CMenuObjStatusAttachList::Current() const {
  const int32_t i = CursorIndex();
  return i >= 0 && i < int32_t(rows.size()) ? &rows[size_t(i)] : nullptr;
}

void CMenuObjStatusAttachList::TakeStopRequest() {
  CMenuObjBaseListScr::TakeStopRequest();
  std::vector<StatusAttachEntry>().swap(rows);
}

// Works like the title list, but stores item ids directly, so no conversion is needed when
// cancelling.
bool CMenuObjStatusAttachList::Input() {
  MenuClearPointerForPad();
  CMenuObjManager* manager = owner();
  // Only the 20 units above a row's centre count, so a pointer just below the centre does not
  // select it.
  for (int32_t i = 0; i < visible; ++i)
    if (PointerOnRow(GetSprManager()->FindSprite(firstId + i), 20, 0)) row = i;
  CMenuObjBaseListScr::Input();
  const StatusAttachEntry* entry = Current();
  root_->info->title = entry ? entry->name : std::string();
  root_->info->body = entry ? entry->description : std::string();
  const int32_t position = root_->param;
  if (uw::ActionPressed(ACTION_Confirm) && entry) {
    PlaySe(2);
    MenuIF::SelectMenuModel(MenuIF::GetPartyMember(position));
    MenuIF::SetMemberEquip5(position, entry->item);
    Hide();
    root_->info->Hide();
    if (manager) manager->SetFocus(returnNode, nullptr);
  } else if (uw::ActionReleased(ACTION_Cancel)) {
    PlaySe(3);
    // Restores the item worn when the list was opened; a saved 0 leaves the member with none.
    MenuIF::SetMemberEquip5(position, saved);
    Hide();
    root_->info->Hide();
    if (manager) manager->SetFocus(returnNode, nullptr);
  }
  return false;
}

void CMenuObjStatusAttachList::Draw() {
  CMenuObjBaseListScr::Draw();
  for (int32_t i = 0; i < visible; ++i) {
    const int32_t index = top + i;
    // Lines past the last row get no text.
    if (index < int32_t(rows.size()))
      SetSpriteText(firstId + i, rows[size_t(index)].name.c_str(), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
  }
}
