// The arts screen's information panel with the pages of derived arts, and
// the target selection that uses a healing art from the menu on one member
// or the whole party.
#include <algorithm>
#include <string>

#include "gfx/device/front/device.h"
#include "input/bindings/action_table.h"
#include "menu/camp/arts/arts_screen.h"
#include "menu/facade/menu_if.h"
#include "menu/facade/menu_if_system.h"
#include "menu/framework/menu_cursor.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_shared.h"
#include "menu/framework/menu_spr.h"
#include "menu/panels/com_info.h"
#include "ui/text/font/font_string.h"
#include "ui/window/window_services.h"

namespace {

namespace uw = ui::window;

constexpr int32_t kMarkEventBit = 1906;
// Skill ids 435 to 443, both ends included, are shown under a title's name and get no kind mark.
constexpr int32_t kTitleSkillFirst = 435, kTitleSkillLast = 443;
constexpr int32_t kHeal = 1, kRevive = 2, kCure = 3;
constexpr int32_t kLinkCondition = 1, kSkillCondition = 3;
// One cell is an eighth of the sheet's width, so cell 3 starts 0.375 to the right of cell 0.
constexpr float kIconCell = 0.125f;
constexpr float kPanelStep = 64.0f;

const char* Text(int32_t id) { return MenuText(id); }

CSharedSprList& InfoSprites() {
  static CSharedSprList shared;
  return shared;
}
// One list serves all the party panels. Each panel joins it in its constructor and leaves it in
// its destructor, and the two calls must stay paired.
CSharedSprList& PanelSprites() {
  static CSharedSprList shared;
  return shared;
}

// Returns the sprite, or null when the id is not found; SetCell accepts that null, so the results
// can be chained.
CMenuSprObj* ShowSprite(CMenuObjBase* object, int32_t id, bool on) {
  CMenuSprObj* s = object->GetSprManager()->FindSprite(id);
  if (s) {
    if (on)
      s->Show();
    else
      s->Hide();
  }
  return s;
}

void SetCell(CMenuSprObj* s, int32_t cell) {
  if (!s) return;
  s->Show();
  // Counted from the sprite's rest position and not from its current u, so repeated calls do not
  // add up.
  s->key().u = s->definition().rest.u + kIconCell * float(cell);
}

}  // namespace

// ---- CMenuObjMagicArtsInfo -------------------------------------------------------------------

CMenuObjMagicArtsInfo::CMenuObjMagicArtsInfo(CMenuObjManager* manager)
    : CMenuObjBase(manager), titleFont_(std::make_unique<CFontString>()), font_(std::make_unique<CFontString>()) {
  InfoSprites().Join();
  titleFont_->outlineMode = 1;
}

CMenuObjMagicArtsInfo::~CMenuObjMagicArtsInfo() { InfoSprites().Leave(); }

CMenuSprManager* CMenuObjMagicArtsInfo::GetSprManager() { return InfoSprites().list(); }

void CMenuObjMagicArtsInfo::BeginTransition() {
  CMenuObjBase::BeginTransition();
  page = 0;
  // With both values at 0, a following SetArts(0, 0) returns early, which fits the page list
  // emptied here; a different pair builds it anew.
  chara = arts = 0;
  pages.clear();
}

void CMenuObjMagicArtsInfo::SetArts(int32_t newChara, int32_t newArts) {
  // The shortcut lists call this on nearly every input pass. Returning on an unchanged pair keeps
  // the page the player has turned to and spares a scan of all arts.
  if (newChara == chara && newArts == arts) return;
  chara = newChara;
  arts = newArts;
  BuildDerivedList();
}

// Collects the arts that name the current one as a condition, together with the skills they ask
// for. The result is what the pages after page 0 show.
void CMenuObjMagicArtsInfo::BuildDerivedList() {
  page = 0;
  pages.clear();
  pages.reserve(8);
  const int32_t id = MenuIF::GetArtsId(arts);
  if (id == 0) return;
  const int32_t count = MenuIF::GetArtsCount();
  for (int32_t i = 0; i < count; ++i) {
    if (!MenuIF::HasArtsListEntry(i, chara)) continue;
    DerivedArtsEntry entry;
    entry.arts = i;
    bool linked = false;
    // A skill condition may stand before the link, so skills are gathered first and the entry is
    // judged after all five. Conditions (3, 40) and (1, id) give a linked entry with one skill.
    // Skills beyond the fourth are dropped, as the entry has room for four.
    for (int32_t j = 0; j < 5; ++j) {
      const int32_t kind = MenuIF::GetArtsWord71(i, j), value = MenuIF::GetArtsWord76(i, j);
      if (kind == kLinkCondition && value == id) linked = true;
      if (kind == kSkillCondition && entry.count < 4) entry.skills[entry.count++] = value;
    }
    // A linked art is listed once this character's use count for it is above 0.
    if (linked && MenuIF::GetCharaArtsUseCount(chara, i) > 0) pages.push_back(entry);
  }
}

void CMenuObjMagicArtsInfo::UpdateTransition() {
  CMenuObjBase::UpdateTransition();
  if (!uw::ActionPressed(ACTION_Item_Info)) return;
  ++page;
  // Page 0 is the art itself and pages 1 to size are the derived ones. With two derived arts the
  // key steps 0, 1, 2, 0; with none it stays on 0.
  if (page > int32_t(pages.size())) page = 0;
  MenuIF::PlaySystemSe(5);
}

std::string CMenuObjMagicArtsInfo::RequiredSkillName(int32_t skillId) {
  const int32_t skill = MenuIF::GetSkillIndex(skillId);
  if (skillId < kTitleSkillFirst || skillId > kTitleSkillLast) return MenuIF::GetSkillName(skill);
  // For a title skill, rate 0 carries the id of the title, which is turned into an index to fetch
  // the name.
  return MenuIF::GetFameName(MenuIF::IndexOfFame(int32_t(MenuIF::GetSkillRate(skill, 0))));
}

void CMenuObjMagicArtsInfo::Marks(int32_t markId, int32_t firstAttributeId, int32_t shown) {
  // Hidden first; SetCell shows it again when the value passes the test, so a mark from the
  // previous art cannot linger.
  CMenuSprObj* mark = ShowSprite(this, markId, false);
  const int32_t value = MenuIF::GetArtsWord85(shown);
  if ((MenuIF::TestEventBit(kMarkEventBit) || MenuIF::IsSystemFlag28()) && shown > 0 && value >= 0 && value <= 2)
    SetCell(mark, value);
  for (int32_t j = 0; j < 2; ++j) {
    CMenuSprObj* icon = ShowSprite(this, firstAttributeId + j, false);
    // With no art, -1 fails the range test below and the icon stays hidden.
    const int32_t attribute = shown > 0 ? MenuIF::GetArtsComboWord(shown, j) : -1;
    if (attribute >= 0 && attribute <= 5) SetCell(icon, attribute);
  }
}

void CMenuObjMagicArtsInfo::Draw() {
  const int32_t derived = int32_t(pages.size());
  // Keeps page - 1 a valid index into pages further down.
  page = std::clamp(page, 0, derived);
  for (int32_t id : {1400, 1401, 1402}) ShowSprite(this, id, derived > 0);
  if (page == 0) {
    Marks(2000, 2001, arts);
  } else {
    ShowSprite(this, 2000, false);
    for (int32_t id : {2001, 2002}) ShowSprite(this, id, false);
  }
  // The derived page's icons: hidden on page 0.
  for (int32_t id : {3000, 3001, 3002, 1900, 1901, 1902, 1903}) ShowSprite(this, id, false);
  const DerivedArtsEntry* entry = page > 0 ? &pages[size_t(page - 1)] : nullptr;
  if (entry) {
    Marks(3000, 3001, entry->arts);
    for (int32_t k = 0; k < entry->count; ++k) {
      const int32_t id = entry->skills[k];
      // The title skill is skipped but k still advances, so the marks at 1900 + k stay level with
      // the names at 1800 + k.
      if (id >= kTitleSkillFirst && id <= kTitleSkillLast) continue;
      const int32_t kind = MenuIF::GetSkillWord7(MenuIF::GetSkillIndex(id));
      if (kind >= 0 && kind <= 3) SetSkillKindMark(ShowSprite(this, 1900 + k, true), kind);
    }
  }
  CMenuObjBase::Draw();
  SetSpriteText(1000, MenuIF::GetArtsName(arts).c_str(), titleFont_.get(), 0, false, 0, 0, 0, true, 0, 0);
  SetSpriteTextF(1200, uint32_t(MenuIF::GetCharaArtsUseCount(chara, arts)), font_.get(), "%d", 3, false, 0, 0);
  SetSpriteText(1201, Text(30220), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
  SetSpriteTextF(1301, uint32_t(MenuIF::GetCharaArtsTpCost(chara, arts)), font_.get(), "%d", 3, false, 0, 0);
  SetSpriteText(1300, Text(30221), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
  if (derived > 0) {
    // Both numbers count the art's own page: with two derived arts, page 1 reads as 2 of 3.
    SetSpriteTextF(1400, uint32_t(page + 1), font_.get(), "%d", 3, false, 0, 0);
    SetSpriteTextF(1401, uint32_t(derived + 1), font_.get(), "%d", 0, false, 0, 0);
  }
  // Page 0 ends with the help text; the rest of the method is for a derived page, where entry is
  // set.
  if (!entry) {
    SetSpriteText(1100, MenuIF::GetArtsHelp(arts).c_str(), font_.get(), 0, false, 0, 0, 0, false, 0, 0);
    return;
  }
  SetSpriteText(1701, "\xE2\x86\x92", font_.get(), 0, false, 0, 0, 0, true, 0, 0);
  SetSpriteText(1700, MenuIF::GetArtsName(entry->arts).c_str(), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
  SetSpriteTextF(1500, uint32_t(MenuIF::GetCharaArtsUseCount(chara, entry->arts)), font_.get(), "%d", 3, false, 0, 0);
  SetSpriteText(1501, Text(30220), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
  SetSpriteTextF(1601, uint32_t(MenuIF::GetCharaArtsTpCost(chara, entry->arts)), font_.get(), "%d", 3, false, 0, 0);
  SetSpriteText(1600, Text(30221), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
  for (int32_t k = 0; k < entry->count; ++k)
    SetSpriteText(1800 + k, RequiredSkillName(entry->skills[k]).c_str(), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
}

// ---- CMenuObjMagicArtsCharaOne ---------------------------------------------------------------

CMenuObjMagicArtsCharaOne::CMenuObjMagicArtsCharaOne(CMenuObjManager* manager) : CMenuObjBaseCharaStatus(manager) {
  PanelSprites().Join();
}

CMenuObjMagicArtsCharaOne::~CMenuObjMagicArtsCharaOne() { PanelSprites().Leave(); }

CMenuSprManager* CMenuObjMagicArtsCharaOne::GetSprManager() { return PanelSprites().list(); }

void CMenuObjMagicArtsCharaOne::BeginTransition() {
  CMenuObjBaseCharaStatus::BeginTransition();
  // Start from the defaults, so that roles not named below keep no id from an earlier setup.
  roles = CharaStatusRoles{};
  roles.nameCentred = 1200;
  roles.hp = 1000;
  roles.maxHp = 1002;
  roles.tp = 1001;
  roles.hpGauge = 1100;
  roles.tpGauge = 1101;
  roles.portrait = 1300;
}

void CMenuObjMagicArtsCharaOne::UpdateTransition() {
  CMenuObjBaseCharaStatus::UpdateTransition();
  position = param;
  // The frame is hidden but still needed: the list's Input uses it as the mouse area and as the
  // cursor's anchor.
  if (CMenuSprObj* frame = GetSprManager()->FindSprite(4000)) frame->Hide();
}

// ---- CMenuObjMagicArtsCharaList --------------------------------------------------------------

CMenuObjMagicArtsCharaList::CMenuObjMagicArtsCharaList(CMenuObjManager* manager) : CMenuObjBase(manager) {
  for (int32_t i = 0; i < 9; ++i) {
    // The list owns its nine panels through plain pointers and deletes them in its destructor.
    // Each gets its index as param, which it copies to position on update.
    panels[i] = new CMenuObjMagicArtsCharaOne(manager);
    panels[i]->param = i;
    AddChild(panels[i]);
  }
}

CMenuObjMagicArtsCharaList::~CMenuObjMagicArtsCharaList() {
  for (CMenuObjMagicArtsCharaOne* panel : panels) delete panel;
}

float CMenuObjMagicArtsCharaList::RowShift(int32_t partyCount) {
  // A party of three shifts the row by 64, a single member by 192, and four or more not at all.
  return partyCount < 4 ? float(4 - partyCount) * kPanelStep : 0.0f;
}

void CMenuObjMagicArtsCharaList::Reset() {
  CMenuObjBase::Reset();
  selected = 0;
}

void CMenuObjMagicArtsCharaList::BeginTransition() {
  CMenuObjBase::BeginTransition();
  selected = 0;
  for (int32_t i = 0; i < 9; ++i) {
    panels[i]->param = i;
    panels[i]->Hide();
  }
}

void CMenuObjMagicArtsCharaList::Open() {
  RestartTransition();
  Show();
  // Panels beyond the party count are not touched here; BeginTransition and Cancel are what hide
  // them.
  const int32_t count = MenuIF::GetPartyCount();
  for (int32_t i = 0; i < 9; ++i)
    if (i < count) panels[i]->Show();
}

// Applies the art's effects to member p and tells whether at least one took hold, which decides in
// UseArts whether TP is spent.
bool CMenuObjMagicArtsCharaList::ApplyMenuEffects(int32_t p) {
  bool applied = false;
  const int32_t effects = MenuIF::GetArtsSetCount();
  for (int32_t j = 0; j < effects; ++j) {
    const int32_t kind = MenuIF::GetArtsWord61(arts, j), value = MenuIF::GetArtsWord64(arts, j);
    // HP is read again for each effect, so a healing effect listed after a reviving one sees the
    // member already raised.
    const int32_t hp = MenuIF::GetMemberHp(p), maximum = MenuIF::GetMemberMaxHp(p);
    // Healing needs a living member below maximum HP, reviving one at exactly 0. A member at full
    // HP therefore yields no effect from healing.
    if ((kind == kHeal && hp > 0 && hp < maximum) || (kind == kRevive && hp == 0)) {
      MenuIF::AddMemberHpPercent(p, value);
      applied = true;
    } else if (kind == kCure && hp > 0 && MenuIF::TestMemberAilment(p, ~0u)) {
      MenuIF::ClearMemberAilments(p);
      applied = true;
    }
  }
  MenuIF::RecomputeMember(p);
  return applied;
}

// Checks the cost, applies the effects and then takes the TP. Too little TP, a kind of target not
// handled here, or no effect on anyone ends with sound 4 and costs nothing.
void CMenuObjMagicArtsCharaList::UseArts(int32_t target) {
  const int32_t cost = MenuIF::GetMemberArtsTpCost(caster, arts);
  // TP equal to the cost is enough: 10 TP pay for an art costing 10.
  if (MenuIF::GetMemberTp(caster) < cost) {
    PlaySe(4);
    return;
  }
  const int32_t kind = MenuIF::GetArtsWord47(arts);
  const int32_t count = MenuIF::GetPartyCount();
  bool applied = false;
  if (kind == kOneMember) {
    applied = ApplyMenuEffects(target);
  } else if (kind == kWholeParty && count > 0) {
    // The call stands on the left of the || on purpose. The other way round, the first success
    // would skip the remaining members.
    for (int32_t p = 0; p < count; ++p) applied = ApplyMenuEffects(p) || applied;
  } else {
    PlaySe(4);
    return;
  }
  if (!applied) {
    PlaySe(4);
    return;
  }
  // Paid once per use, also when the whole party was treated.
  MenuIF::AddMemberTp(caster, -cost);
  PlaySe(10);
}

bool CMenuObjMagicArtsCharaList::Input() {
  MenuClearPointerForPad();
  CMenuObjManager* manager = owner();
  CMenuObjCursor* cursor = manager ? manager->GetCursor() : nullptr;
  const int32_t kind = MenuIF::GetArtsWord47(arts);
  const int32_t count = MenuIF::GetPartyCount();
  // An empty party gives 0 and not -1, so selected still points at a panel.
  const int32_t last = std::max(count - 1, 0);
  if (kind == kOneMember) {
    const int32_t before = selected;
    float x = 0, y = 0;
    for (int32_t i = 0; i < count && MenuMouseActive() && MenuPointer(&x, &y); ++i) {
      CMenuSprObj* s = panels[i]->IsHiddenNow() ? nullptr : panels[i]->GetSprManager()->FindSprite(4000);
      float at[3] = {0, 0, 0}, corner[3] = {0, 0, 0};
      if (s) {
        // The frame's position is relative to its panel, so it is carried through the panel's
        // transform before it is compared with the pointer.
        at[0] = s->key().x, at[1] = s->key().y;
        panels[i]->TransformPoint(at, corner);
      }
      if (s && MenuPointIn(x, y, corner[0], corner[1], s->key().width, s->key().height)) selected = i;
    }
    if (selected != before) PlaySe(1);
    // At either end a fresh press is needed to wrap round, while elsewhere a held key repeats. In
    // a party of four, holding Right stops on the last member and a new press goes to the first.
    if (selected == 0 ? uw::ActionPressed(ACTION_Select_Menu_Item_Left)
                      : uw::ActionRepeat(ACTION_Select_Menu_Item_Left)) {
      --selected;
      PlaySe(1);
    } else if (selected == last ? uw::ActionPressed(ACTION_Select_Menu_Item_Right)
                                : uw::ActionRepeat(ACTION_Select_Menu_Item_Right)) {
      ++selected;
      PlaySe(1);
    } else if (uw::ActionRepeat(ACTION_Select_Menu_Item_Up)) {
      // Up and Down step by four panels, one row.
      selected -= 4;
      PlaySe(1);
    } else if (uw::ActionRepeat(ACTION_Select_Menu_Item_Down)) {
      selected += 4;
      PlaySe(1);
    }
    // Leaving the range goes to the far end and not to the same column: with six members, Down
    // from 3 gives 7 and lands on 0, and Up from 2 gives -2 and lands on 5.
    if (selected < 0) selected = last;
    if (selected > last) selected = 0;
    if (cursor) {
      cursor->SetMultiMode(false);
      cursor->PointAt(true, 0, markBase, panels[selected], panels[selected]->GetSprManager()->FindSprite(4000), 0, 3,
                      nullptr, false);
    }
  } else if (kind == kWholeParty && cursor) {
    cursor->SetMultiMode(true);
    // Each member gets a mark of its own, numbered from markBase, so that one does not replace
    // another.
    for (int32_t i = count - 1; i >= 0; --i)
      cursor->PointAt(true, 0, markBase + i, panels[i], panels[i]->GetSprManager()->FindSprite(4000), 0, 3, nullptr,
                      false);
  }
  // The selection stays open after use, so the art can be used again while TP lasts. For the whole
  // party, selected is passed but has no effect.
  if ((kind == kOneMember || kind == kWholeParty) && uw::ActionPressed(ACTION_Confirm)) UseArts(selected);
  if (uw::ActionReleased(ACTION_Cancel)) {
    // The cursor belongs to the manager and is used by other lists too, so multi mode must not
    // outlast this one.
    if (cursor) cursor->SetMultiMode(false);
    Hide();
    for (CMenuObjMagicArtsCharaOne* panel : panels) panel->Hide();
    if (manager) manager->SetFocus(returnNode, nullptr);
  }
  return false;
}

void CMenuObjMagicArtsCharaList::Draw() {
  // A quad covering the 1280 by 720 screen is posted under this object's own queue and priority,
  // ahead of the base Draw.
  MenuQuadPost veil{};
  veil.queue = int(drawQueue);
  veil.priority = int32_t(drawPriority);
  veil.key.width = 1280;
  veil.key.height = 720;
  veil.key.uvWidth = veil.key.uvHeight = 1;
  for (uint32_t& c : veil.key.colors) c = 0x60000000u;
  PostMenuQuad(veil);
  CMenuObjBase::Draw();
}

void CMenuObjMagicArtsCharaList::UpdateTransition() {
  CMenuObjBase::UpdateTransition();
  // The panel row moves right for a party below four (the panels update
  // after their list).
  const float x = (flags & kTweening) != 0 ? current.restX : layout.restX;
  // Outside a tween the shift starts from the layout's value, so it does not grow from update to
  // update. With restX 100 and two members the row sits at 228. The matrix is rebuilt afterwards
  // to take in the new position.
  current.restX = x + RowShift(MenuIF::GetPartyCount());
  UpdateMatrix();
}
