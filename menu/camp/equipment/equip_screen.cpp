// The equipment screen: the root, the slot list with member switching, the
// best-equipment and removal keys, the candidate list with its sort orders,
// and the skills an item carries.
#include "menu/camp/equipment/equip_screen.h"

#include <algorithm>
#include <climits>

#include "engine/file/load_file.h"
#include "input/bindings/action_table.h"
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

// An accessory that cannot be changed or removed during a battle.
constexpr int32_t kBattleFixedItem = 554;
// Leave compares the caller's root with this one to decide how far back to go.
constexpr int32_t kShopRoot = 12;
// Indexed by slot. The third and fourth ids are not in ascending order, so a label cannot be
// computed from the slot number.
constexpr int32_t kSlotLabels[kEquipSlots] = {30041, 30042, 30044, 30043, 30045};
// The order codes passed to GetItemValue. The positions match kSortLabels, so an order must be
// added to or removed from both tables together.
constexpr int32_t kSortKinds[CMenuObjEquipList::kSorts] = {0, 2, 3, 4, 5};
constexpr int32_t kSortLabels[CMenuObjEquipList::kSorts] = {30523, 30525, 30526, 30527, 30528};
constexpr float kIconCell = 32.0f / 256.0f;

const char* Text(int32_t id) { return MenuText(id); }

// In a battle, member switching is limited to the first four positions and the fixed accessory is
// locked.
bool InBattle() { return MenuIF::IsSystemFlag2(); }

// Item 0 stands for an empty slot or row and hides the icon. Otherwise the category picks a cell
// in a sheet eight cells wide: category 10 is column 2, row 1, so u is 0.25 and v is 0.125.
void SetIconCell(CMenuSprObj* icon, int32_t item) {
  if (!icon) return;
  if (item == 0) {
    icon->Hide();
    return;
  }
  const int32_t k = MenuIF::GetItemCategory(item);
  icon->Show();
  icon->key().u = float(k % 8) * kIconCell;
  icon->key().v = float(k / 8) * kIconCell;
  icon->key().uvWidth = icon->key().uvHeight = kIconCell;
}

// A row under the pointer: 300 units wide from the icon's left edge, from
// 20 units above to 10 units below its vertical centre.
int32_t HoveredRow(CMenuObjBase* list, int32_t firstIcon, int32_t rows) {
  float x = 0, y = 0;
  if (!MenuMouseActive() || !MenuPointer(&x, &y)) return -1;
  for (int32_t i = 0; i < rows; ++i) {
    CMenuSprObj* icon = list->GetSprManager()->FindSprite(firstIcon + i);
    if (!icon) continue;
    const MenuSprKey& k = icon->key();
    if (MenuPointIn(x, y, k.x, k.y + k.height / 2 - 20, 300, 30)) return i;
  }
  return -1;
}

}  // namespace

CMenuObjBase* MakeMenuObjEquip(CMenuObjManager* manager) { return new CMenuObjEquip(manager); }

// Slots 0 to 4 hold item kinds 3 to 7. Any other slot gives 0, and the list's Input and
// preselection rely on the same offset of 3.
int32_t EquipSlotKind(int32_t slot) { return slot >= 0 && slot < kEquipSlots ? slot + 3 : 0; }

// The number by which items for a slot are compared: parameter 0 for the first two slots,
// parameter 2 for the next two. The last slot has no such number, which is why EquipBest stops
// before it.
int32_t EquipValue(int32_t slot, int32_t item) {
  if (slot == 0 || slot == 1) return MenuIF::GetItemParam(item, 0);
  if (slot == 2 || slot == 3) return MenuIF::GetItemParam(item, 2);
  return 0;
}

// Fills slots 0 to 3 with the highest-valued item that is held, of the right kind and allowed for
// the character. The search starts from the value of the worn item, so weaker items never replace
// it, and a slot without a match is left as it is.
void EquipBest(int32_t position) {
  const int32_t chara = MenuIF::GetPartyMember(position);
  const int32_t rows = MenuIF::GetItemTableCount();
  for (int32_t slot = 0; slot < 4; ++slot) {
    const int32_t kind = EquipSlotKind(slot);
    int32_t bestValue = EquipValue(slot, EquipWornItem(position, slot));
    int32_t best = 0;
    for (int32_t row = 0; row < rows; ++row) {
      const int32_t id = MenuIF::GetItemId(row);
      if (id == 0 || MenuIF::GetItemCount(id) <= 0 || MenuIF::GetItemKind(id) != kind) continue;
      if (!MenuIF::TestItemFlag(id, chara)) continue;
      const int32_t value = EquipValue(slot, id);
      // A tie goes to the later table row, even against the worn item. With 40 worn and rows of
      // 38, 40, 45 and 45, the second 45 is chosen.
      if (value >= bestValue) {
        bestValue = value;
        best = id;
      }
    }
    if (best != 0) EquipSlotItem(slot, best, chara, false);
  }
}

// Sort kinds 1 to 5 give sounds 15 to 19; everything else gets the general sound 14.
int32_t EquipSound(int32_t item) {
  const int32_t c = MenuIF::GetItemSortKind(item);
  return c >= 1 && c <= 5 ? 14 + c : 14;
}

// ---- CMenuObjEquip ----------------------------------------------------------------------

CMenuObjEquip::CMenuObjEquip(CMenuObjManager* manager) : CMenuObjBase(manager) {
  background = new CMenuObjComBG(manager);
  help = new CMenuObjHelpBar(manager);
  info = new CMenuObjComItemInfo(manager);
  members = new CMenuObjComCharaList(manager);
  status = new CMenuObjComStatus(manager);
  slots = new CMenuObjEquipEquip(manager, this);
  skills = new CMenuObjEquipSkill(manager, this);
  candidates = new CMenuObjEquipList(manager, this);
  header = new CMenuObjComName(manager);
  params = new CMenuObjComParam(manager);
  skillInfo = new CMenuObjComSkillInfo(manager);
  for (CMenuObjBase* child : std::initializer_list<CMenuObjBase*>{background, help, info, members, status, slots,
                                                                  skills, candidates, header, params, skillInfo})
    AddChild(child);
}

// The root owns its parts. A new part has to be added both to this list and to the one in the
// constructor.
CMenuObjEquip::~CMenuObjEquip() {
  for (CMenuObjBase* child : std::initializer_list<CMenuObjBase*>{background, help, info, members, status, slots,
                                                                  skills, candidates, header, params, skillInfo})
    delete child;
}

// param is a position in the party, not a character id. Item flags and EquipSlotItem need the id
// returned here.
int32_t CMenuObjEquip::Chara() const { return MenuIF::GetPartyMember(param); }

// Changes the member for the whole screen. The parts listed keep their own copy of the position,
// so assigning param directly would leave them on the previous member.
void CMenuObjEquip::SetMember(int32_t position) {
  param = position;
  for (CMenuObjBase* part : std::initializer_list<CMenuObjBase*>{status, members, slots, candidates, params})
    part->param = position;
}

void CMenuObjEquip::BeginTransition() {
  CMenuObjBase::BeginTransition();
  // Passes on the position already in param, so the parts start on the same member as the root.
  SetMember(param);
  info->Show();
  params->Hide();
  skillInfo->Hide();
  // With item 0 the skill panel finds no skills and draws empty rows until the slot list or the
  // candidate list gives it an item.
  skills->item = 0;
  skills->position = 0;
  DebugPrintf("equipment screen: opened on member %d\n", int(param));
}

void CMenuObjEquip::TakeStopRequest() { CMenuObjBase::TakeStopRequest(); }

// The root handles no keys itself; it passes focus straight to the slot list.
bool CMenuObjEquip::Input() {
  MenuIF::SetSystemFlag3(1);
  if (owner()) owner()->SetFocus(slots, this);
  return false;
}

void CMenuObjEquip::UpdateTransition() {
  CMenuObjBase::UpdateTransition();
  header->nameKey = 1;
}

void CMenuObjEquip::SetHelp(int32_t textId) { help->helpText = Text(textId); }

// A caller under the shop root is reopened directly. For any other caller the screen goes one step
// further back, to that caller's own returnNode, or passes null if there was no caller.
void CMenuObjEquip::Leave() {
  CMenuObjManager* manager = owner();
  DebugPrintf("equipment screen: closed\n");
  if (!manager) return;
  CMenuObjBase* back = returnNode;
  if (back && back->GetRoot() == manager->GetRoot(kShopRoot))
    manager->ChangeRoot(back, nullptr);
  else
    manager->ChangeRoot(back ? back->returnNode : nullptr, nullptr);
}

// ---- CMenuObjEquipEquip -------------------------------------------------------------------

CMenuObjEquipEquip::CMenuObjEquipEquip(CMenuObjManager* manager, CMenuObjEquip* root)
    : CMenuObjBaseList(manager), root_(root), font_(std::make_unique<CFontString>()) {
  Setup(1100, 1100 + kEquipSlots - 1, 0, 0, 0xFFFFFFFFu, 0);
}

CMenuObjEquipEquip::~CMenuObjEquipEquip() = default;

// Drops a pending preselection, so it cannot fire the next time the list takes input.
void CMenuObjEquipEquip::Reset() {
  CMenuObjBaseList::Reset();
  preselect = false;
  preselectItem = 0;
}

// Only stores the request. The next Input call carries it out once and clears it.
void CMenuObjEquipEquip::SetPreselect(int32_t item) {
  preselect = true;
  preselectItem = item;
}

// Left and right wrap round the party, limited to positions 0 to 3 in battle: with six members in
// battle, going right from 3 leads to 0. An empty party gives position 0.
void CMenuObjEquipEquip::SwitchMember() {
  const int32_t count = MenuIF::GetPartyCount();
  int32_t last = std::max(count - 1, 0);
  if (InBattle()) last = std::min(last, 3);
  int32_t position = root_->param;
  bool changed = false;
  if (uw::ActionPressed(ACTION_Switch_Category_Left)) {
    position = position <= 0 ? last : position - 1;
    MenuMemberCursor = position;
    changed = true;
  } else if (uw::ActionPressed(ACTION_Switch_Category_Right)) {
    position = position >= last ? 0 : position + 1;
    MenuMemberCursor = position;
    changed = true;
  } else if (MenuMemberCursor != position && MenuMemberCursor >= 0 && MenuMemberCursor <= last) {
    // MenuMemberCursor is shared, so a value set elsewhere also switches the member, provided it
    // lies within the allowed range.
    position = MenuMemberCursor;
    changed = true;
  }
  position = std::clamp(position, 0, last);
  if (changed) PlaySe(5);
  // Runs on every call, changed or not, which also brings a position beyond the limit back into
  // range.
  root_->SetMember(position);
}

bool CMenuObjEquipEquip::Input() {
  MenuClearPointerForPad();
  CMenuObjManager* manager = owner();
  CMenuObjEquipList* list = root_->candidates;
  // A preselected item skips the slot list and opens the candidates on that item; kind 5, for
  // example, opens slot 2. An item that cannot be worn only uses up the request.
  if (preselect) {
    preselect = false;
    const int32_t kind = MenuIF::GetItemKind(preselectItem);
    if (kind >= 3 && kind <= 7) {
      cursor = kind - 3;
      list->targetSlot = kind - 3;
      // Rows reads shownKind, so the kind is set before the rows are counted, and the count is set
      // before the cursor is placed.
      list->shownKind = kind;
      list->SetItemCount(int32_t(list->Rows().size()));
      list->PointAt(preselectItem);
      if (manager) manager->SetFocus(list, this);
    }
    return false;
  }
  if (const int32_t hovered = HoveredRow(this, 1000, kEquipSlots); hovered >= 0) cursor = hovered;
  CMenuObjBaseList::Input();
  // Switching comes before the position and worn item are read, so the panels and keys below
  // already work on the new member.
  SwitchMember();
  // The candidate list hides this list and shows the parameter panel while it has focus; both are
  // put back here.
  Show();
  root_->params->Hide();
  const int32_t position = root_->param;
  const int32_t chara = root_->Chara();
  const int32_t worn = EquipWornItem(position, cursor);
  // Only items in the first two slots carry skills, so the panel gets 0 for the others.
  root_->skills->item = cursor < 2 ? worn : 0;
  root_->skills->position = position;
  root_->info->SetItem(worn, true);
  root_->SetHelp(30016);
  // The candidate list previews the slot under the cursor, placed on the worn item if that is
  // among the rows, before it ever gets focus.
  list->shownKind = EquipSlotKind(cursor);
  list->SetItemCount(int32_t(list->Rows().size()));
  list->PointAt(worn);
  const bool battleFixed = InBattle() && worn == kBattleFixedItem;
  if (uw::ActionPressed(ACTION_Item_Skill)) {
    if (cursor < 2 && worn != 0 && MenuIF::IsItemUsableInMenu(worn)) {
      if (manager) manager->SetFocus(root_->skills, this);
      PlaySe(2);
    } else {
      PlaySe(4);
    }
  } else if (uw::ActionPressed(ACTION_Best_Equipment)) {
    PlaySe(14);
    EquipBest(position);
    MenuIF::RequestPcModelRefresh2(chara);
    // Candidate rows hold copies of the held counts, so they are rebuilt after equipment changes.
    list->Rebuild();
  } else if (uw::ActionPressed(ACTION_Change_Leader)) {
    // The first two slots can be changed but not emptied. The last slot also refuses while the
    // fixed accessory is worn in battle.
    if (cursor >= 2 && !(cursor == 4 && battleFixed)) {
      EquipSlotItem(cursor, 0, chara, false);
      PlaySe(3);
    } else {
      PlaySe(4);
    }
    list->Rebuild();
  } else if (uw::ActionPressed(ACTION_Confirm)) {
    if (battleFixed) {
      PlaySe(4);
    } else {
      PlaySe(2);
      // The candidate list equips into targetSlot, so it is set before focus moves there.
      list->targetSlot = cursor;
      if (manager) manager->SetFocus(list, this);
    }
  } else if (uw::ActionReleased(ACTION_Cancel)) {
    PlaySe(3);
    root_->Leave();
  }
  return false;
}

void CMenuObjEquipEquip::Draw() {
  const int32_t position = root_->param;
  for (int32_t i = 0; i < kEquipSlots; ++i) {
    const int32_t worn = EquipWornItem(position, i);
    // Labels are filled before the base list draws, while the slot captions at 1200 and up are
    // written after it.
    labels[size_t(i)] = MenuIF::GetItemName(worn);
    SetIconCell(GetSprManager()->FindSprite(1000 + i), worn);
  }
  CMenuObjBaseList::Draw();
  for (int32_t i = 0; i < kEquipSlots; ++i)
    SetSpriteText(1200 + i, Text(kSlotLabels[i]), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
}

// ---- CMenuObjEquipList --------------------------------------------------------------------

CMenuObjEquipList::CMenuObjEquipList(CMenuObjManager* manager, CMenuObjEquip* root)
    : CMenuObjBaseListScr(manager), root_(root), font_(std::make_unique<CFontString>()) {}

CMenuObjEquipList::~CMenuObjEquipList() = default;

// Returns the rows for the shown kind and current character. Both indexes are clamped, so odd
// values still select an existing list. Character 0 leads to a list that Rebuild never fills. The
// reference is to the live list, whose contents change with Rebuild.
const std::vector<EquipCandidate>& CMenuObjEquipList::Rows() const {
  const int32_t kind = std::clamp(shownKind, 0, kKinds - 1);
  const int32_t chara = std::clamp(root_->Chara(), 0, kCharas - 1);
  return lists[kind][chara];
}

// Returns 0 when there is no row under the cursor; Confirm then treats the choice as taking the
// item off.
int32_t CMenuObjEquipList::CurrentItem() const {
  const int32_t c = CursorIndex();
  return c >= 0 && c < int32_t(Rows().size()) ? Rows()[size_t(c)].item : 0;
}

// If the item is not among the rows, the cursor stays where it was.
void CMenuObjEquipList::PointAt(int32_t item) {
  const std::vector<EquipCandidate>& rows = Rows();
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].item == item) {
      SetCursorIndex(int32_t(i));
      return;
    }
}

// Sorts every held item into the lists of the characters who can wear it, in the current order. An
// item of kind 4 allowed for characters 1 and 3 goes into lists[4][1] and lists[4][3]. Switching
// member or slot then only selects another list.
void CMenuObjEquipList::Rebuild() {
  for (auto& byKind : lists)
    for (std::vector<EquipCandidate>& list : byKind) {
      list.clear();
      list.reserve(64);
    }
  const int32_t rows = MenuIF::GetItemTableCount();
  const int32_t order = kSortKinds[std::clamp(sortIndex, 0, kSorts - 1)];
  for (int32_t i = 0; i < rows; ++i) {
    const int32_t item = MenuIF::GetItemValue(order, i);
    const int32_t held = item != 0 ? MenuIF::GetItemCount(item) : 0;
    const int32_t kind = MenuIF::GetItemKind(item);
    // Drops empty table positions and items no longer held, and keeps the kind within the array
    // before it is used as an index.
    if (held <= 0 || kind < 0 || kind >= kKinds) continue;
    const EquipCandidate row{item, MenuIF::GetItemName(item), held};
    for (int32_t chara = 1; chara < kCharas; ++chara)
      if (MenuIF::TestItemFlag(item, chara)) lists[kind][chara].push_back(row);
  }
  SetItemCount(int32_t(Rows().size()));
}

void CMenuObjEquipList::BeginTransition() {
  CMenuObjBaseListScr::BeginTransition();
  Setup(1100, 1104, 1, 0, 0, 0);
  // The order and kind are set before Rebuild, which reads both. Kind 3 belongs to slot 0.
  sortIndex = 0;
  shownKind = 3;
  Rebuild();
}

void CMenuObjEquipList::TakeStopRequest() {
  CMenuObjBaseListScr::TakeStopRequest();
  // Swapping with an empty vector gives the memory back; clear would keep the capacity.
  for (auto& byKind : lists)
    for (std::vector<EquipCandidate>& list : byKind) std::vector<EquipCandidate>().swap(list);
}

// Tries items for targetSlot. Moving the cursor only updates the information, parameter and skill
// panels; nothing is equipped until Confirm.
bool CMenuObjEquipList::Input() {
  MenuClearPointerForPad();
  CMenuObjManager* manager = owner();
  SetItemCount(int32_t(Rows().size()));
  // The pointer gives a row on the screen, not an index into the whole list, so it sets row and
  // leaves the scroll position alone.
  if (const int32_t hovered = HoveredRow(this, 1000, visible); hovered >= 0) row = hovered;
  CMenuObjBaseListScr::Input();
  root_->slots->Hide();
  root_->params->Show();
  const int32_t item = CurrentItem();
  const int32_t chara = root_->Chara();
  root_->SetHelp(30017);
  root_->skills->item = item;
  root_->info->SetItem(item, true);
  root_->params->slot = targetSlot;
  root_->params->item = item;
  if (uw::ActionPressed(ACTION_Item_Skill)) {
    if (targetSlot < 2 && item != 0 && MenuIF::IsItemUsableInMenu(item)) {
      if (manager) manager->SetFocus(root_->skills, this);
      PlaySe(2);
    } else {
      PlaySe(4);
    }
  } else if (uw::ActionPressed(ACTION_Confirm)) {
    // An empty choice is refused for the first two slots. For the other slots it goes through and
    // removes the worn item, with sound 3.
    if (targetSlot < 2 && item == 0) {
      PlaySe(4);
    } else {
      EquipSlotItem(targetSlot, item, chara, false);
      DebugPrintf("equipment screen: member %d slot %d item %d, worn %d\n", int(root_->param), int(targetSlot),
                  int(item), int(EquipWornItem(root_->param, targetSlot)));
      PlaySe(item != 0 ? EquipSound(item) : 3);
      if (manager) manager->SetFocus(returnNode, nullptr);
    }
    MenuIF::RequestPcModelRefresh2(chara);
    // Runs after a refused choice as well as a successful one, so the held counts are always read
    // again.
    Rebuild();
  } else if (uw::ActionReleased(ACTION_Cancel)) {
    PlaySe(3);
    if (manager) manager->SetFocus(returnNode, nullptr);
  } else if (uw::ActionPressed(ACTION_Strategy_Default)) {
    PlaySe(2);
    // Steps through the five orders and returns from 4 to 0. The rows are stored in sorted order,
    // so the lists have to be rebuilt.
    sortIndex = (sortIndex + 1) % kSorts;
    Rebuild();
  }
  return false;
}

void CMenuObjEquipList::Draw() {
  CMenuObjBaseListScr::Draw();
  const std::vector<EquipCandidate>& rows = Rows();
  for (int32_t i = 0; i < visible; ++i) {
    // top is the first visible index. Screen rows past the end of the list get item 0, which hides
    // their icon, and no text is written for them.
    const int32_t index = top + i;
    const EquipCandidate* c = index < int32_t(rows.size()) ? &rows[size_t(index)] : nullptr;
    SetIconCell(GetSprManager()->FindSprite(1000 + i), c ? c->item : 0);
    if (!c) continue;
    SetSpriteText(1100 + i, c->name.c_str(), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
    SetSpriteTextF(1300 + i, uint32_t(c->held), font_.get(), "%d", 1, false, 0, 0);
  }
  SetSpriteText(1400, Text(kSortLabels[std::clamp(sortIndex, 0, kSorts - 1)]), font_.get(), 0, false, 0, 0, 0, true, 0,
                0);
}

// ---- CMenuObjEquipSkill -------------------------------------------------------------------

CMenuObjEquipSkill::CMenuObjEquipSkill(CMenuObjManager* manager, CMenuObjEquip* root)
    : CMenuObjBaseList(manager), root_(root), font_(std::make_unique<CFontString>()) {
  Setup(1000, 1002, 0, 0, 0xFFFFFFFFu, 0);
}

CMenuObjEquipSkill::~CMenuObjEquipSkill() = default;

// Reads the three skill ids from parameters 15, 17 and 19. Item 0 and kinds other than 3 and 4
// give three zeros, so callers need no check of their own.
void CMenuObjEquipSkill::Skills(int32_t item, int32_t out[3]) {
  const int32_t kind = MenuIF::GetItemKind(item);
  const bool carries = item != 0 && (kind == 3 || kind == 4);
  for (int32_t i = 0; i < 3; ++i) out[i] = carries ? MenuIF::GetItemParam(item, 15 + 2 * i) : 0;
}

bool CMenuObjEquipSkill::Input() {
  int32_t skillIds[3];
  Skills(item, skillIds);
  // Finds the last skill that is present. A gap in the middle still counts, so only empty rows at
  // the end are locked.
  int32_t present = 3;
  while (present > 0 && skillIds[present - 1] == 0) --present;
  // Two skills lock one row. With no skills two rows are locked, not three, so the cursor still
  // has a row to stand on.
  lockedTail = 3 - std::max(present, 1);
  CMenuObjBaseList::Input();
  // The skill description takes the place of the item information while this panel has focus;
  // Cancel swaps them back.
  root_->info->Hide();
  root_->skillInfo->Show();
  root_->skillInfo->skill = skillIds[std::clamp(cursor, 0, 2)];
  if (uw::ActionReleased(ACTION_Cancel)) {
    root_->info->Show();
    root_->skillInfo->Hide();
    if (owner()) owner()->SetFocus(returnNode, nullptr);
    PlaySe(3);
  }
  return false;
}

void CMenuObjEquipSkill::Draw() {
  int32_t skillIds[3];
  Skills(item, skillIds);
  CMenuSprManager* sprites = GetSprManager();
  const int32_t kind = MenuIF::GetItemKind(item);
  // The slot in which the item would be worn. With -1 there is no trial wearing below and no
  // progress bar.
  const int32_t slot = kind == 3 ? 0 : kind == 4 ? 1 : -1;
  const int32_t chara = MenuIF::GetPartyMember(position);
  for (int32_t i = 0; i < 3; ++i) {
    const int32_t index = skillIds[i] != 0 ? MenuIF::GetSkillIndex(skillIds[i]) : 0;
    labels[size_t(i)] = skillIds[i] != 0 && slot >= 0 ? MenuIF::GetSkillName(index) : std::string();
    // The bar sprites start hidden on each draw and come back only for a skill that is not yet
    // learned.
    for (int32_t base : {3000, 3100, 3200, 3300})
      if (CMenuSprObj* s = sprites->FindSprite(base + i)) s->Hide();
    CMenuSprObj* mark = sprites->FindSprite(3400 + i);
    if (mark) mark->Hide();
    if (skillIds[i] == 0) continue;
    SetSkillKindMark(mark, MenuIF::GetSkillWord7(index));
    if (slot < 0) continue;
    // The member wears the item for the reading, then the worn one again.
    const int32_t worn = EquipWornItem(position, slot);
    EquipSlotItem(slot, item, chara, true);
    const bool learned = MenuIF::IsMemberSkillLearned(position, index);
    const float rate = std::clamp(MenuIF::GetMemberSkillRate(position, index), 0.0f, 1.0f);
    // The worn item must be put back before the test for a learned skill. Otherwise the continue
    // would leave the shown item on the member.
    EquipSlotItem(slot, worn, chara, true);
    if (learned) continue;
    for (int32_t base : {3000, 3100, 3200, 3300})
      if (CMenuSprObj* s = sprites->FindSprite(base + i)) s->Show();
    // The width is taken from the sprite's definition, not its current key, so the bar does not
    // shrink from one draw to the next. At a rate of 0.25, a bar defined as 120 wide is drawn 30
    // wide.
    if (CMenuSprObj* bar = sprites->FindSprite(3000 + i)) bar->key().width = bar->definition().rest.width * rate;
  }
  CMenuObjBaseList::Draw();
}
