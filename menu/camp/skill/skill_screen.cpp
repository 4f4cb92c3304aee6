// The skill screen: the root with member switching, the skill list with its
// 54 arrays, setting and unsetting, the alert, and the style panel.
#include "menu/camp/skill/skill_screen.h"

#include <algorithm>
#include <initializer_list>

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
#include "menu/system/message_box.h"
#include "ui/text/font/font_string.h"
#include "ui/window/window_services.h"

namespace {

namespace uw = ui::window;

constexpr int32_t kHeaderKey = 3;
// The titles are looked up as this id plus the category, so categories 0 to 5 use texts 30498 to
// 30503 and the two orders must stay in step.
constexpr int32_t kCategoryTexts = 30498;  // + category
constexpr int32_t kFromEquipmentNotice = 30531, kProvidedNotice = 30519;
constexpr uint32_t kGreen = 0xFF50FF50u, kGrey = 0xFF808080u, kWhite = 0xFFFFFFFFu;
constexpr float kParamEvenX = 660, kParamOddX = 200, kParamY = 240;
// One cell of the style icon's texture, as a share of its width and height.
constexpr float kStyleCell = 1.0f / 3.0f;

const char* Text(int32_t id) { return MenuText(id); }

// The pointer over a row's box: 300 wide and 30 high from the sprite's left
// edge, from 20 above to 10 below its vertical middle.
bool PointerOnRow(const CMenuSprObj* s) {
  float x = 0, y = 0;
  if (!s || !MenuPointer(&x, &y)) return false;
  // For a sprite at y 100 with height 24 the middle is 112, so the box runs from 92 to 122.
  return MenuPointIn(x, y, s->key().x, s->key().y + s->key().height / 2 - 20, 300, 30);
}

}  // namespace

CMenuObjBase* MakeMenuObjSkill(CMenuObjManager* manager) { return new CMenuObjSkill(manager); }

// One pass over the skill table fills the lists of all members, so entries stand in table order;
// category 0 holds two such runs, one after the other. Earlier contents are dropped, so pointers
// and references to old entries must not be used after a call.
void BuildSkillLists(SkillLists& lists) {
  for (auto& byCategory : lists)
    for (std::vector<SkillListEntry>& list : byCategory) {
      // Clearing keeps the storage, so a rebuild while the screen is open normally allocates
      // nothing for the lists themselves.
      list.clear();
      list.reserve(128);
    }
  // Category 0 lists the provided skills first, then the set ones: the set
  // ones wait here until every skill has been seen.
  std::vector<SkillListEntry> setLater[kSkillMembers];
  const int32_t count = MenuIF::GetSkillCount();
  // Positions beyond the party keep empty lists, and a negative count is treated as no members.
  const int32_t members = std::clamp(MenuIF::GetPartyCount(), 0, kSkillMembers);
  for (int32_t i = 0; i < count; ++i) {
    // A record of id 0 is the table's empty entry.
    if (MenuIF::GetSkillId(i) == 0) continue;
    // One entry serves all members of the party and is copied into each list. Whatever depends on
    // the member must therefore be written again for each one, or it would carry over from the
    // member before.
    SkillListEntry entry;
    entry.skill = i;
    // The result is kept as a number, not as a yes or no: the list's Draw prints it beside a
    // learned skill.
    entry.cost = MenuIF::IsSkillAvailable(i);
    entry.kind = MenuIF::GetSkillWord7(i);
    const bool kindListed = entry.kind >= 0 && entry.kind <= 3;
    bool named = false;
    for (int32_t p = 0; p < members; ++p) {
      // A learned skill's progress is 1.
      const uint8_t learned = MenuIF::IsMemberSkillLearned(p, i) ? 1 : 0;
      const float progress = learned ? 1.0f : MenuIF::GetMemberSkillRate(p, i);
      const bool provided = MenuIF::IsMemberSkillKnown(p, i);
      const bool set = MenuIF::IsMemberSkillSet(p, i);
      // A skill that is merely set, with no progress and not provided, passes here but ends up in
      // category 0 alone.
      if (!(progress > 0) && !provided && !set) continue;
      // The strings are fetched once per skill, and not at all for a skill that no member lists.
      if (!named) {
        entry.name = MenuIF::GetSkillName(i);
        entry.help = MenuIF::GetSkillHelp(i);
        named = true;
      }
      entry.progress = progress;
      entry.learned = learned;
      entry.fromEquipment = 0;
      if (progress > 0 || provided) {
        // Kind 2 goes to lists 3 and 5, and both copies carry category 3. Kind 7 goes to list 5
        // alone and carries category 5.
        entry.category = kindListed ? entry.kind + 1 : kSkillCategories - 1;
        if (kindListed) lists[entry.kind + 1][p].push_back(entry);
        lists[kSkillCategories - 1][p].push_back(entry);
      }
      entry.category = 0;
      // A skill both provided and set appears twice in category 0, first with fromEquipment 1 and
      // later with 0. Confirm tells the two apart by this flag: the first gives a notice, the
      // second can be unset.
      if (provided) {
        entry.fromEquipment = 1;
        lists[0][p].push_back(entry);
        entry.fromEquipment = 0;
      }
      if (set) {
        // A set skill counts as complete here, so its row shows the cost and not a gauge. The
        // copies for categories 1 to 5 were made above and keep the real progress.
        entry.progress = 1.0f;
        entry.learned = 1;
        setLater[p].push_back(entry);
      }
    }
  }
  for (int32_t p = 0; p < members; ++p) lists[0][p].insert(lists[0][p].end(), setLater[p].begin(), setLater[p].end());
}

// ---- CMenuObjSkill -------------------------------------------------------------------------

CMenuObjSkill::CMenuObjSkill(CMenuObjManager* manager) : CMenuObjBase(manager) {
  background = new CMenuObjComBG(manager);
  help = new CMenuObjHelpBar(manager);
  members = new CMenuObjComCharaList(manager);
  status = new CMenuObjComStatus(manager);
  header = new CMenuObjComName(manager);
  // The list and the style panel get the root so that they can reach their sibling panels. Some of
  // those do not exist yet at this point, so the two constructors may store the pointer but not
  // follow it.
  list = new CMenuObjSkillList(manager, this);
  weaponSkills = new CMenuObjSkillEquip(manager);
  info = new CMenuObjComInfo(manager);
  params = new CMenuObjComParam(manager);
  style = new CMenuObjSkillParam(manager, this);
  message = new CMenuObjMessageBox(manager);
  skillInfo = new CMenuObjComSkillInfo(manager);
  alert = new CMenuObjSkillAlert(manager);
  for (CMenuObjBase* child :
       std::initializer_list<CMenuObjBase*>{background, help, members, status, header, list, weaponSkills, info, params,
                                            style, message, skillInfo, alert})
    AddChild(child);
}

// The root owns its children through plain pointers. A new child has to be added to this list as
// well as to the constructor's.
CMenuObjSkill::~CMenuObjSkill() {
  for (CMenuObjBase* child :
       std::initializer_list<CMenuObjBase*>{background, help, members, status, header, list, weaponSkills, info, params,
                                            style, message, skillInfo, alert})
    delete child;
}

// Hands the position to the parts that keep their own copy in param. It does not touch the skill
// lists; a real switch also needs BuildLists, as in UpdateMember.
void CMenuObjSkill::SetMember(int32_t position) {
  param = position;
  for (CMenuObjBase* part : std::initializer_list<CMenuObjBase*>{status, members, list, weaponSkills, params, style})
    part->param = position;
}

void CMenuObjSkill::BeginTransition() {
  CMenuObjBase::BeginTransition();
  for (CMenuObjBase* part : std::initializer_list<CMenuObjBase*>{weaponSkills, params, message, info, alert})
    part->Hide();
  // The position already in param is kept and passed on, so the parts start on the same member as
  // the root.
  SetMember(param);
  DebugPrintf("skill screen: opened on member %d\n", int(param));
}

// The root handles no keys itself. Whenever it gets input it passes the focus to the list, naming
// itself as the node to return to.
bool CMenuObjSkill::Input() {
  MenuIF::SetSystemFlag3(1);
  if (owner()) owner()->SetFocus(list, this);
  return false;
}

void CMenuObjSkill::UpdateTransition() {
  CMenuObjBase::UpdateTransition();
  header->nameKey = kHeaderKey;
}

void CMenuObjSkill::UpdateMember() {
  int32_t position = param;
  if (MenuSwitchMember(&position, MenuIF::GetPartyCount() - 1)) {
    SetMember(position);
    // This must follow SetMember: BuildLists takes the item count from Shown(), which reads the
    // root's param.
    list->BuildLists();
    // The list checks for the alert before it calls UpdateMember, so the new member's alert comes
    // with the next Input.
    list->alertArmed = true;
    PlaySe(5);
  }
  // Runs without a switch too, which keeps the parts' copies equal to the root's position.
  SetMember(position);
}

void CMenuObjSkill::SetHelp(int32_t textId) { help->helpText = Text(textId); }

void CMenuObjSkill::Notice(int32_t textId, CMenuObjBase* returnTo) {
  message->SetMessage(Text(textId), CMenuObjMessageBox::kNotice);
  if (owner()) owner()->SetFocus(message, returnTo);
}

void CMenuObjSkill::Leave() {
  DebugPrintf("skill screen: closed\n");
  // The target lies two links back, at the returnNode of this screen's own returnNode. Without a
  // returnNode, ChangeRoot gets null.
  if (CMenuObjManager* manager = owner()) manager->ChangeRoot(returnNode ? returnNode->returnNode : nullptr, nullptr);
}

// ---- CMenuObjSkillList ---------------------------------------------------------------------

CMenuObjSkillList::CMenuObjSkillList(CMenuObjManager* manager, CMenuObjSkill* root)
    : CMenuObjBaseListScr(manager), root_(root), font_(std::make_unique<CFontString>()) {}

CMenuObjSkillList::~CMenuObjSkillList() { highlight.Release(); }

void CMenuObjSkillList::BeginTransition() {
  CMenuObjBaseListScr::BeginTransition();
  Setup(1100, 1111, 2, 0, 0, 0);
  // The transition can begin more than once in the object's life, so the earlier texture is
  // released before Init.
  highlight.Release();
  highlight.Init("U_ICONSORT00", nullptr);
  category = kSkillCategories - 1;
  paramHidden = true;
  alertArmed = true;
  // Comes after the category is set, because the item count depends on it.
  BuildLists();
}

void CMenuObjSkillList::TakeStopRequest() {
  CMenuObjBaseListScr::TakeStopRequest();
  for (auto& byCategory : lists)
    for (std::vector<SkillListEntry>& l : byCategory) std::vector<SkillListEntry>().swap(l);
  highlight.Release();
}

void CMenuObjSkillList::BuildLists() {
  BuildSkillLists(lists);
  SetItemCount(int32_t(Shown().size()));
}

// An out-of-range category or position is clamped to the nearest list, so there is a list to
// return in either case. The reference shows new contents after a rebuild.
const std::vector<SkillListEntry>& CMenuObjSkillList::Shown() const {
  return lists[std::clamp(category, 0, kSkillCategories - 1)][std::clamp(root_->param, 0, kSkillMembers - 1)];
}

// Gives null for an empty list or a cursor outside it. The pointer goes stale with the next
// BuildLists.
const SkillListEntry* CMenuObjSkillList::Current() const {
  const int32_t i = CursorIndex();
  return i >= 0 && i < int32_t(Shown().size()) ? &Shown()[size_t(i)] : nullptr;
}

// Runs once per arming, and disarms even when it finds nothing; opening the screen and switching
// members arm it again.
void CMenuObjSkillList::CheckAlert() {
  if (!alertArmed) return;
  alertArmed = false;
  CMenuObjSkillAlert* alert = root_->alert;
  alert->skills.clear();
  const int32_t p = root_->param;
  // The last category holds every provided skill whatever its kind, so it is enough to search this
  // one list.
  for (const SkillListEntry& e : lists[kSkillCategories - 1][std::clamp(p, 0, kSkillMembers - 1)])
    if (MenuIF::IsMemberSkillKnown(p, e.skill) && MenuIF::IsMemberSkillSet(p, e.skill))
      alert->AddSkill(MenuIF::GetSkillId(e.skill));
  if (alert->skills.empty()) return;
  alert->Show();
  if (owner()) owner()->SetFocus(alert, this);
}

// The order of the tests matters. An entry from equipment gives a notice even if the skill is also
// set; otherwise a set skill is unset, and an unset one is set. A refused set gives just the other
// sound, while a successful one adds a notice if the skill is already provided.
void CMenuObjSkillList::Confirm(const SkillListEntry& entry) {
  const int32_t p = root_->param;
  if (entry.fromEquipment) {
    PlaySe(2);
    root_->Notice(kFromEquipmentNotice, this);
  } else if (MenuIF::IsMemberSkillSet(p, entry.skill)) {
    PlaySe(2);
    MenuIF::UnsetMemberSkill(p, entry.skill, false, true);
  } else if (!MenuIF::SetMemberSkill(p, entry.skill, false, false, true)) {
    PlaySe(4);
  } else {
    PlaySe(2);
    if (MenuIF::IsMemberSkillKnown(p, entry.skill)) root_->Notice(kProvidedNotice, this);
  }
}

bool CMenuObjSkillList::Input() {
  MenuClearPointerForPad();
  CMenuObjManager* manager = owner();
  // With the pad any row may be confirmed; with the mouse the pointer must be over a visible row,
  // which stops a click elsewhere from confirming the last row.
  rowValid = !MenuMouseActive();
  for (int32_t i = 0; MenuMouseActive() && i < visible; ++i)
    if (PointerOnRow(GetSprManager()->FindSprite(firstId + i))) {
      row = i;
      rowValid = true;
    }
  CMenuObjBaseListScr::Input();
  CheckAlert();
  root_->UpdateMember();
  // Fetched after UpdateMember, since a switch there rebuilds the lists and would leave an earlier
  // pointer dangling.
  const SkillListEntry* entry = Current();
  // Id 0 is the empty record, so it stands for "no skill" when the list is empty.
  const int32_t id = entry ? MenuIF::GetSkillId(entry->skill) : 0;
  root_->skillInfo->skill = id;
  root_->params->skill = id;
  root_->SetHelp(30019);
  if (uw::ActionPressed(ACTION_Strategy_Default)) {
    PlaySe(5);
    root_->params->RestartTransition();
    paramHidden = !paramHidden;
  }
  if (paramHidden)
    root_->params->Hide();
  else
    root_->params->Show();
  CMenuObjBase* params = root_->params;
  // The panel changes sides with the cursor: index 4 puts it at x 660, index 5 at x 200.
  params->layout.restX = params->current.restX = CursorIndex() % 2 == 0 ? kParamEvenX : kParamOddX;
  params->layout.restY = params->current.restY = kParamY;
  if (uw::ActionPressed(ACTION_Switch_Secondary_Category_Left) ||
      uw::ActionPressed(ACTION_Switch_Secondary_Category_Right)) {
    const bool left = uw::ActionPressed(ACTION_Switch_Secondary_Category_Left);
    // Wraps at both ends: left from 0 goes to 5, right from 5 goes to 0. If both are pressed, left
    // wins.
    category = left ? (category == 0 ? kSkillCategories - 1 : category - 1)
                    : (category == kSkillCategories - 1 ? 0 : category + 1);
    BuildLists();
    PlaySe(5);
    // The rebuild replaced the entries, so the old pointer is dropped; a Confirm in the same frame
    // then does nothing.
    entry = nullptr;
  }
  if (uw::ActionPressed(ACTION_Strategy_Edit_Name)) {
    PlaySe(2);
    if (manager) manager->SetFocus(root_->style, this);
  }
  if (uw::ActionPressed(ACTION_Confirm) && rowValid && entry) Confirm(*entry);
  if (uw::ActionPressed(ACTION_Cancel)) {
    PlaySe(3);
    root_->Leave();
  }
  if (uw::ActionPressed(ACTION_Best_Equipment)) {
    PlaySe(2);
    MenuIF::ResetMemberSkills(root_->param);
    // A reset changes which skills are set, and category 0 is built from that.
    BuildLists();
  }
  SetItemCount(int32_t(Shown().size()));
  return false;
}

void CMenuObjSkillList::Draw() {
  CMenuSprManager* sprites = GetSprManager();
  // The current category's tab 5 units larger on every side.
  for (int32_t c = 0; c < kSkillCategories; ++c) {
    CMenuSprObj* tab = sprites->FindSprite(1600 + c);
    if (!tab) continue;
    MenuSprKey& k = tab->key();
    const MenuSprKey& rest = tab->definition().rest;
    const float grow = c == category ? 5.0f : 0.0f;
    // Computed from the rest layout, not the current key, so the growth does not add up from frame
    // to frame. A rest x of 100 and width of 40 become 95 and 50.
    k.x = rest.x - grow, k.y = rest.y - grow, k.width = rest.width + 2 * grow, k.height = rest.height + 2 * grow;
  }
  CMenuObjBaseListScr::Draw();
  const int32_t p = root_->param;
  const std::vector<SkillListEntry>& shown = Shown();
  for (int32_t i = 0; i < visible; ++i) {
    const int32_t index = top + i;
    const SkillListEntry* e = index < int32_t(shown.size()) ? &shown[size_t(index)] : nullptr;
    CMenuSprObj* icon = sprites->FindSprite(1000 + i);
    CMenuSprObj* mark = sprites->FindSprite(1400 + i);
    // Row sprites are reused as the list scrolls, so the optional ones are hidden first and then
    // shown as the entry needs.
    for (CMenuSprObj* s : {icon, mark, sprites->FindSprite(3000 + i), sprites->FindSprite(3100 + i),
                           sprites->FindSprite(3200 + i), sprites->FindSprite(3300 + i)})
      if (s) s->Hide();
    if (!e) continue;
    SetSkillKindMark(icon, e->kind);
    // The set state is asked for on each draw, so the colour follows a Confirm without a rebuild.
    // Green takes precedence over grey.
    const bool green = e->fromEquipment || MenuIF::IsMemberSkillSet(p, e->skill);
    const uint32_t color = green ? kGreen : MenuIF::GetSkillWord16(e->skill) == 0 ? kGrey : kWhite;
    for (uint32_t& c : font_->colors) c = color;
    font_->outlineMode = green ? 1 : 0;
    SetSpriteText(1100 + i, e->name.c_str(), font_.get(), 0, true, 0, 0, 0, true, 0, 0);
    // The same font draws the texts that follow, which must not get the outline.
    font_->outlineMode = 0;
    CMenuSprObj* name = sprites->FindSprite(1100 + i);
    if (mark && name && (e->fromEquipment || MenuIF::IsMemberSkillKnown(p, e->skill))) {
      mark->Show();
      // Read before the row's next text uses the font. With the name at x 100, key width 200 and
      // half size 60, the mark lands at 100 + 10 + 60 + 10 = 180; a long name is capped at the key
      // width.
      const float half = font_->GetSize().width / 2;
      mark->key().x = name->key().x + 10 + std::min(name->key().width, half) + 10;
    }
    if (!e->learned) {
      for (int32_t base : {3000, 3100, 3200, 3300})
        if (CMenuSprObj* s = sprites->FindSprite(base + i)) s->Show();
      // The gauge is a share of its rest width: progress 0.25 of 80 gives 20.
      if (CMenuSprObj* bar = sprites->FindSprite(3000 + i))
        bar->key().width = bar->definition().rest.width * std::clamp(e->progress, 0.0f, 1.0f);
    } else if (e->fromEquipment) {
      SetSpriteText(1300 + i, Text(30158), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
    } else {
      SetSpriteTextF(1300 + i, uint32_t(e->cost), font_.get(), "%d", 3, false, 0, 0);
    }
  }
  if (CMenuSprObj* tab = sprites->FindSprite(1600 + category)) PostMenuHighlightCell(*this, tab->key(), &highlight);
  const std::string title = std::string("<") + Text(kCategoryTexts + category) + ">";
  SetSpriteText(1700, title.c_str(), font_.get(), 5, false, 0, 0, 0, true, 0, 0);
}

// ---- CMenuObjSkillParam --------------------------------------------------------------------

CMenuObjSkillParam::CMenuObjSkillParam(CMenuObjManager* manager, CMenuObjSkill* root)
    : CMenuObjBase(manager), root_(root), font_(std::make_unique<CFontString>()) {}

CMenuObjSkillParam::~CMenuObjSkillParam() = default;

// 30 of 120 gives 0.25. A remainder above the maximum gives 1 and a negative one gives 0.
float CMenuObjSkillParam::GaugeRate(int32_t remaining, int32_t maximum) {
  return maximum > 0 ? std::clamp(float(remaining) / float(maximum), 0.0f, 1.0f) : 0.0f;
}

void CMenuObjSkillParam::BeginTransition() {
  CMenuObjBase::BeginTransition();
  frames = 0;
}

bool CMenuObjSkillParam::Input() {
  CMenuObjManager* manager = owner();
  CMenuObjCursor* cursor = manager ? manager->GetCursor() : nullptr;
  if (cursor) cursor->PointAt(true, 0, 0, this, GetSprManager()->FindSprite(2000), 0, 3, nullptr, false);
  const int32_t style = MenuIF::CountMemberSkillPoints(param);
  // Titles and bodies are two runs of texts 12 apart. For styles -1 to 10 the titles are 30382 to
  // 30393 and the bodies 30394 to 30405.
  root_->info->title = Text(30383 + style);
  root_->info->body = Text(30395 + style);
  root_->info->Show();
  root_->skillInfo->Hide();
  // The list leaves the screen when Cancel is pressed, while this panel closes on the release. One
  // tap therefore closes the panel without also leaving the screen.
  if (uw::ActionReleased(ACTION_Cancel)) {
    PlaySe(3);
    root_->info->Hide();
    root_->skillInfo->Show();
    if (manager) manager->SetFocus(returnNode, nullptr);
  }
  return false;
}

void CMenuObjSkillParam::Draw() {
  ++frames;
  const int32_t remaining = MenuIF::GetMemberEquipExtra1(param), maximum = MenuIF::GetMemberEquipExtra2(param);
  CMenuSprManager* sprites = GetSprManager();
  if (CMenuSprObj* gauge = sprites->FindSprite(1500))
    gauge->key().width = gauge->definition().rest.width * GaugeRate(remaining, maximum);
  const int32_t style = std::clamp(MenuIF::CountMemberSkillPoints(param), -1, 10);
  CMenuSprObj* icon = sprites->FindSprite(2000);
  if (icon) {
    // Style -1 is cell 0, and cells run along the rows in threes. Style 4 is cell 5, which moves u
    // by 2/3 and v by 1/3.
    const int32_t cell = style + 1;
    icon->key().u = icon->definition().rest.u + kStyleCell * float(cell % 3);
    icon->key().v = icon->definition().rest.v + kStyleCell * float(cell / 3);
  }
  CMenuObjBase::Draw();
  SetSpriteTextF(1300, uint32_t(remaining), font_.get(), "%d", 3, false, 0, 0);
  SetSpriteTextF(1301, uint32_t(maximum), font_.get(), "%d", 3, false, 0, 0);
  SetSpriteText(1400, Text(30034), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
  if (!icon) return;
  // Three rings grow out of the icon and fade over 60 frames.
  for (int32_t k : {0, 20, 40}) {
    // The rings are 20 frames apart in one 60-frame cycle: at frame 30 their n is 30, 50 and 10.
    const int32_t n = (frames + k) % 60;
    MenuQuadPost ring{};
    ring.queue = int(drawQueue);
    ring.priority = int32_t(drawPriority);
    ring.key = icon->key();
    // Moving by half of what the size gains keeps the ring centred on the icon.
    ring.key.x -= float(n) / 2, ring.key.y -= float(n) / 2;
    ring.key.width += float(n), ring.key.height += float(n);
    // Replaces the alpha and keeps the colour. It falls from 60 to 1 out of 255, so even a new
    // ring is faint.
    for (uint32_t& c : ring.key.colors) c = (c & 0x00FFFFFFu) | (uint32_t(60 - n) << 24);
    ring.texture = icon->texture();
    ring.matrix = &world;
    PostMenuQuad(ring);
  }
}

// ---- CMenuObjSkillAlert --------------------------------------------------------------------

CMenuObjSkillAlert::CMenuObjSkillAlert(CMenuObjManager* manager)
    : CMenuObjBase(manager), font_(std::make_unique<CFontString>()) {}

CMenuObjSkillAlert::~CMenuObjSkillAlert() = default;

// Closes on Confirm or on the release of Cancel, and gives the focus back to the node that opened
// it. As the list reacts to the press of Cancel, the release does not make it leave the screen.
bool CMenuObjSkillAlert::Input() {
  CMenuObjManager* manager = owner();
  if (manager && manager->GetCursor()) manager->GetCursor()->SetVisible(false);
  if (uw::ActionPressed(ACTION_Confirm) || uw::ActionReleased(ACTION_Cancel)) {
    PlaySe(2);
    Hide();
    if (manager) manager->SetFocus(returnNode, nullptr);
  }
  return false;
}

void CMenuObjSkillAlert::Draw() {
  CMenuSprManager* sprites = GetSprManager();
  drawn = std::min<int32_t>(int32_t(skills.size()), kShown);
  // All six marks are hidden first, so a shorter list leaves no marks from a longer one.
  for (int32_t j = 0; j < kShown; ++j)
    if (CMenuSprObj* icon = sprites->FindSprite(1101 + j)) icon->Hide();
  for (int32_t j = 0; j < drawn; ++j)
    SetSkillKindMark(sprites->FindSprite(1101 + j), MenuIF::GetSkillWord7(MenuIF::GetSkillIndex(skills[size_t(j)])));
  CMenuObjBase::Draw();
  SetSpriteText(1000, Text(30538), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
  SetSpriteText(1100, Text(30206), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
  for (int32_t j = 0; j < drawn; ++j)
    SetSpriteText(1001 + j, MenuIF::GetSkillName(MenuIF::GetSkillIndex(skills[size_t(j)])).c_str(), font_.get(), 0,
                  false, 0, 0, 0, true, 0, 0);
}
