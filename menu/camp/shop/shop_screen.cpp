// The shop root, its command panel and the side panels the lists drive.
#include "menu/camp/shop/shop_screen.h"

#include <algorithm>
#include <cstdlib>

#include "input/bindings/action_table.h"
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

// Builds the shop's root menu and runs its command panel and side panels. The root passes its
// focus to the command panel, which previews the list of the row under the cursor and hands that
// list the focus on confirm. Panels hold little state of their own: callers write an item, recipe,
// count or tab into them, and their Draw methods read the rest from MenuIF. Panels that can take
// the focus give it back to returnNode on cancel. Sibling panels reach each other only through the
// root pointer they were built with.
constexpr int32_t kShopRoot = 12, kEquipRoot = 7;
// The row numbers also index kRowTexts and are offsets from the first row sprite, so rows, texts
// and sprites must stay in the same order.
constexpr int32_t kRowBuy = 0, kRowSell = 1, kRowCompose = 2, kRowEquip = 3;
constexpr int32_t kRowTexts[4] = {30125, 30126, 30127, 30205};
constexpr float kIconCell = 32.0f / 256.0f;

const char* Text(int32_t id) { return MenuText(id); }

void Put(CMenuObjBase* object, int32_t id, const std::string& text, CFontString* font) {
  object->SetSpriteText(id, text.c_str(), font, 0, false, 0, 0, 0, true, 0, 0);
}

void PutNumber(CMenuObjBase* object, int32_t id, int32_t value, CFontString* font) {
  object->SetSpriteTextF(id, uint32_t(value), font, "%d", 3, false, 0, 0);
}

// Replaces the low three bytes and keeps the top one, so 0x80123456 turns into 0x807F7F7F when
// greyed. A null sprite is skipped, which lets callers pass a FindSprite result straight in.
void Grey(CMenuSprObj* sprite, bool grey) {
  if (!sprite) return;
  const uint32_t rgb = grey ? 0x7F7F7Fu : 0xFFFFFFu;
  for (uint32_t& c : sprite->key().colors) c = (c & 0xFF000000u) | rgb;
}

// One sprite list serves all the member panels. Being a function static, it is built on first use;
// the panels count themselves in and out with Join and Leave.
CSharedSprList& MemberSprites() {
  static CSharedSprList list;
  return list;
}

// Null when there is no manager or when root 12 is not a shop, so the free functions below do
// nothing in those cases.
CMenuObjShop* ShopRoot() {
  CMenuObjManager* manager = GetMenuObjManager();
  return manager ? dynamic_cast<CMenuObjShop*>(manager->GetRoot(kShopRoot)) : nullptr;
}

}  // namespace

CMenuObjBase* MakeMenuObjShop(CMenuObjManager* manager) { return new CMenuObjShop(manager); }

// Any non-zero value is stored as 1. Without a shop root the flag is dropped, not kept for a later
// one.
void ShopSetTutorial(int32_t on) {
  if (CMenuObjShop* shop = ShopRoot()) shop->tutorial = on != 0 ? 1 : 0;
}

void ShopRebuildLists() {
  if (CMenuObjShop* shop = ShopRoot()) shop->RebuildLists();
}

bool ShopRecipeKnown(int32_t item, int32_t j) {
  if (item == 0 || j < 0) return false;
  // A negative level has to be ruled out by itself: with a compose level of -1, a recipe level of
  // -1 would otherwise pass the comparison -1 >= -1.
  const int32_t level = MenuIF::GetItemEffectKind(item, j);
  return level >= 0 && MenuIF::GetCompLevel() >= level && MenuIF::IsItemBookBit(item, j);
}

// ---- CMenuObjShop ---------------------------------------------------------------------------

CMenuObjShop::CMenuObjShop(CMenuObjManager* manager) : CMenuObjBase(manager) {
  // Several panels receive this root while later siblings are still null, so a panel's constructor
  // may store the pointer but must not reach a sibling through it.
  background = new CMenuObjComBG(manager);
  help = new CMenuObjHelpBar(manager);
  itemInfo = new CMenuObjComItemInfo(manager);
  name = new CMenuObjShopName(manager);
  buy = new CMenuObjShopListBuy(manager, this);
  dolm = new CMenuObjShopDolm(manager);
  material = new CMenuObjShopMaterial(manager, this);
  skill = new CMenuObjShopSkill(manager, this);
  sort = new CMenuObjShopSort(manager, this);
  members = new CMenuObjShopCharaList(manager);
  compose = new CMenuObjShopListComp(manager, this);
  select = new CMenuObjShopSelect(manager, this);
  modeTitle = new CMenuObjShopMode(manager);
  skillInfo = new CMenuObjComSkillInfo(manager);
  sell = new CMenuObjShopListSell(manager, this);
  messageBox = new CMenuObjMessageBox(manager);
  for (CMenuObjBase* child :
       std::initializer_list<CMenuObjBase*>{background, help, itemInfo, name, buy, dolm, material, skill, sort, members,
                                            compose, select, modeTitle, skillInfo, sell, messageBox})
    AddChild(child);
}

CMenuObjShop::~CMenuObjShop() {
  // The root deletes its panels itself. The list repeats the one in the constructor, so a new
  // panel has to be entered in both.
  for (CMenuObjBase* child :
       std::initializer_list<CMenuObjBase*>{background, help, itemInfo, name, buy, dolm, material, skill, sort, members,
                                            compose, select, modeTitle, skillInfo, sell, messageBox})
    delete child;
}

void CMenuObjShop::Reset() {
  MenuMemberCursor = 0;
  CMenuObjBase::Reset();
}

// Sets the opening view after the base call: the command panel with the buy list, which matches
// row 0. When the cursor returns to the equip row instead, the buy list stays in view, because
// Preview leaves the lists alone on that row.
void CMenuObjShop::BeginTransition() {
  CMenuObjBase::BeginTransition();
  select->Show();
  buy->Show();
  compose->Hide();
  sell->Hide();
  skillInfo->Hide();
  messageBox->Hide();
}

bool CMenuObjShop::Input() {
  // The root handles no buttons. Its first Input moves the focus on, so the command panel reacts
  // from a later frame.
  if (owner()) owner()->SetFocus(select, this);
  return false;
}

void CMenuObjShop::RebuildLists() {
  for (CMenuObjShopList* list : std::initializer_list<CMenuObjShopList*>{buy, sell, compose}) list->BuildList();
}

// Item 0 stands for nothing chosen, and a multiplier of 1 makes the material panel show the
// amounts for a single piece. The command panel calls this on each Input, so details of the last
// list entry do not linger after a list is left.
void CMenuObjShop::ClearSidePanels() {
  members->SetItem(0);
  skill->SetItem(0);
  itemInfo->SetItem(0, true);
  material->item = 0;
  material->recipe = 0;
  material->multiplier = 1;
}

void CMenuObjShop::SetHelp(int32_t textId) { help->helpText = Text(textId); }

// ---- CMenuObjShopSelect ----------------------------------------------------------------------

CMenuObjShopSelect::CMenuObjShopSelect(CMenuObjManager* manager, CMenuObjShop* root)
    : CMenuObjBaseList(manager), root_(root) {}

CMenuObjShopSelect::~CMenuObjShopSelect() = default;

void CMenuObjShopSelect::BeginTransition() {
  CMenuObjBaseList::BeginTransition();
  Setup(1000, 1003, 0, 0, 0xFFFFFFFFu, 0);
  // Only the equip row is ever remembered, so 0 can mean that nothing is. The value is used once
  // and cleared; otherwise each later opening would land on that row again.
  if (remembered != 0) {
    cursor = rememberedCursor = remembered;
    remembered = 0;
  }
}

// Shows the list that belongs to the cursor row and hides the other two. Equip has no list here,
// so only the title changes and the previous list stays visible. The clamp keeps the text lookup
// inside the four rows.
void CMenuObjShopSelect::Preview() {
  CMenuObjShop* r = root_;
  r->modeTitle->SetText(Text(kRowTexts[std::clamp(cursor, 0, 3)]));
  if (cursor == kRowEquip) return;
  CMenuObjShopList* shown = cursor == kRowBuy    ? static_cast<CMenuObjShopList*>(r->buy)
                            : cursor == kRowSell ? static_cast<CMenuObjShopList*>(r->sell)
                                                 : static_cast<CMenuObjShopList*>(r->compose);
  for (CMenuObjShopList* list : std::initializer_list<CMenuObjShopList*>{r->buy, r->sell, r->compose})
    list == shown ? list->Show() : list->Hide();
}

bool CMenuObjShopSelect::Input() {
  // The pointer picks a row without a sound.
  float x = 0, y = 0;
  if (MenuMouseActive() && MenuPointer(&x, &y))
    for (int32_t i = 0; i < rowCount; ++i)
      if (const CMenuSprObj* s = GetSprManager()->FindSprite(firstId + i)) {
        const MenuSprKey& k = s->key();
        // The hit box is 300 by 30 and starts 20 above the sprite's middle. For a sprite at y 100
        // with height 40 it runs from 100 to 130.
        if (MenuPointIn(x, y, k.x, k.y + k.height / 2 - 20, 300, 30)) cursor = rememberedCursor = i;
      }
  // Runs after the pointer test, so button movement starts from the row just pointed at.
  CMenuObjBaseList::Input();
  CMenuObjShop* r = root_;
  r->SetHelp(30151);
  r->ClearSidePanels();
  // No tab has the number -1, so the tab bar raises none while the commands have the focus.
  r->sort->tab = -1;
  for (int32_t t = 2; t <= 9; ++t) r->sort->greyed[t] = 0;
  Preview();
  CMenuObjManager* manager = owner();
  if (uw::ActionPressed(ACTION_Confirm)) {
    // The tutorial is tested first and overrides the rest: with it, compose is accepted even at
    // compose level -1, and the other three rows are refused. Without it, sell needs a held entry,
    // compose needs a level of at least 0, and buy and equip are open.
    const bool allowed = r->tutorial             ? cursor == kRowCompose
                         : cursor == kRowSell    ? r->sell->HasHeldEntry()
                         : cursor == kRowCompose ? MenuIF::GetCompLevel() >= 0
                                                 : true;
    if (!allowed) {
      PlaySe(4);
    } else if (cursor == kRowEquip) {
      PlaySe(2);
      // Stored before the root changes, so that BeginTransition can put the cursor back on equip
      // when the shop is entered again.
      remembered = kRowEquip;
      if (manager) manager->ChangeRoot(manager->GetRoot(kEquipRoot), this);
    } else {
      PlaySe(2);
      Hide();
      CMenuObjShopList* list = cursor == kRowBuy    ? static_cast<CMenuObjShopList*>(r->buy)
                               : cursor == kRowSell ? static_cast<CMenuObjShopList*>(r->sell)
                                                    : static_cast<CMenuObjShopList*>(r->compose);
      // The list is reset before it receives the focus, so its first Input does not work on the
      // state of an earlier visit.
      list->Reset();
      if (manager) manager->SetFocus(list, this);
    }
  }
  return uw::ActionReleased(ACTION_Cancel);
}

void CMenuObjShopSelect::Draw() {
  // Labels and colours are written anew before each base Draw, so a changed tutorial flag or
  // compose level shows at once, in both directions.
  for (int32_t i = 0; i < rowCount; ++i) labels[size_t(i)] = Text(kRowTexts[i]);
  CMenuSprManager* sprites = GetSprManager();
  for (int32_t i = 0; i < rowCount; ++i) {
    // The tutorial greys all but compose; a compose level below 0 greys
    // compose (which the tutorial still accepts).
    const bool grey = root_->tutorial ? i != kRowCompose : false;
    Grey(sprites->FindSprite(firstId + i), grey || (i == kRowCompose && MenuIF::GetCompLevel() < 0));
  }
  CMenuObjBaseList::Draw();
}

// ---- CMenuObjShopDolm ------------------------------------------------------------------------

CMenuObjShopDolm::CMenuObjShopDolm(CMenuObjManager* manager)
    : CMenuObjBase(manager), font_(std::make_unique<CFontString>()) {}

CMenuObjShopDolm::~CMenuObjShopDolm() = default;

void CMenuObjShopDolm::BeginTransition() {
  CMenuObjBase::BeginTransition();
  // Starting from the real amount keeps the display from counting up each time the shop opens.
  shown = MenuIF::GetDolm();
  total = 0;
}

// Moves a quarter of the gap per call, rounded towards zero: from 0 to 100 it shows 25, 43, 57 and
// so on. The gap is taken in 64 bits so the subtraction cannot overflow. The snap at 5 or less is
// needed because a gap of 1 to 3 divided by 4 is 0 and would never close.
void CMenuObjShopDolm::Step() {
  const int32_t money = MenuIF::GetDolm();
  const int64_t d = int64_t(money) - shown;
  if (std::llabs(d) <= 5)
    shown = money;
  else
    shown = int32_t(shown + d / 4);
}

void CMenuObjShopDolm::Draw() {
  CMenuObjBase::Draw();
  Put(this, 1000, Text(30079), font_.get());
  Put(this, 1001, Text(30080), font_.get());
  // The count advances once per Draw, before the number is put, so its speed follows the drawing
  // rate.
  Step();
  PutNumber(this, 1100, shown, font_.get());
  PutNumber(this, 1101, total, font_.get());
}

// ---- CMenuObjShopName, CMenuObjShopMode ----------------------------------------------------------

CMenuObjShopName::CMenuObjShopName(CMenuObjManager* manager)
    : CMenuObjBase(manager), font_(std::make_unique<CFontString>()) {}
CMenuObjShopName::~CMenuObjShopName() = default;
void CMenuObjShopName::Draw() {
  CMenuObjBase::Draw();
  Put(this, 1000, MenuIF::GetShopName(), font_.get());
}

CMenuObjShopMode::CMenuObjShopMode(CMenuObjManager* manager)
    : CMenuObjBase(manager), font_(std::make_unique<CFontString>()) {}
CMenuObjShopMode::~CMenuObjShopMode() = default;
void CMenuObjShopMode::Reset() {
  CMenuObjBase::Reset();
  // Clears the last visit's title, so it is not shown before Preview sets a new one.
  titleText.clear();
}
void CMenuObjShopMode::Draw() {
  CMenuObjBase::Draw();
  Put(this, 1000, titleText, font_.get());
}

// ---- CMenuObjShopSort ------------------------------------------------------------------------------

CMenuObjShopSort::CMenuObjShopSort(CMenuObjManager* manager, CMenuObjShop* root) : CMenuObjBase(manager), root_(root) {}

void CMenuObjShopSort::BeginTransition() {
  CMenuObjBase::BeginTransition();
  // The texture is loaded on each opening and released when the screen stops. Releasing first
  // keeps a repeated opening from loading over a texture still in use here.
  icons.Release();
  icons.Init("U_ICONSORT00", nullptr);
  tab = 0;
  std::fill(std::begin(greyed), std::end(greyed), uint8_t(0));
  mouseOverTab = 0;
}

void CMenuObjShopSort::TakeStopRequest() {
  CMenuObjBase::TakeStopRequest();
  icons.Release();
}

// Lets the pointer turn the pages of whichever object has the focus. Without an active pointer it
// returns early and leaves mouseOverTab as it was.
void CMenuObjShopSort::UpdateTransition() {
  CMenuObjBase::UpdateTransition();
  float x = 0, y = 0;
  if (!MenuMouseActive() || !MenuPointer(&x, &y)) return;
  mouseOverTab = 0;
  CMenuObjManager* manager = owner();
  CMenuObjBase* focus = manager ? manager->GetFocus() : nullptr;
  for (int32_t t = 2; t <= 10; ++t) {
    // Tab t belongs to sprite t + 998, so tabs 2 to 10 are sprites 1000 to 1008, the same
    // numbering Draw uses.
    const CMenuSprObj* s = GetSprManager()->FindSprite(t + 998);
    if (!s) continue;
    const MenuSprKey& k = s->key();
    // The last 10 units of a tab's width do not react to the pointer.
    if (!MenuPointIn(x, y, k.x, k.y, k.width - 10, k.height)) continue;
    bool counts = true;
    // In compose mode a chosen count holds the page: with 1 or more on the cursor entry the
    // pointer cannot change tabs. Having no entry does not block it.
    if (root_->listMode == CMenuObjShopList::kCompose) {
      mouseOverTab = 1;
      const ShopEntry* e = root_->compose->CursorEntry();
      counts = !e || e->count < 1;
    }
    if (!counts || !focus || !focus->HasPage(t)) continue;
    // SetPage is called on each update while the pointer rests on the tab, but the sound plays
    // only when the page differs, so hovering does not repeat it.
    if (focus->GetPage() != t) PlaySe(5);
    focus->SetPage(t);
  }
}

void CMenuObjShopSort::Draw() {
  CMenuSprManager* sprites = GetSprManager();
  for (int32_t t = 2; t <= 10; ++t) {
    CMenuSprObj* s = sprites->FindSprite(1000 + t - 2);
    if (!s) continue;
    const MenuSprKey& rest = s->definition().rest;
    // The height is worked out from the rest position each time, not from the current one, so the
    // raised tab stays 6 units up instead of climbing with each frame.
    s->key().y = rest.y - (t == tab ? 6.0f : 0.0f);
    for (int32_t c = 0; c < 4; ++c) s->key().colors[c] = greyed[t] ? 0xFF7F7F7Fu : rest.colors[c];
  }
  CMenuObjBase::Draw();
}

// ---- CMenuObjShopMaterial ------------------------------------------------------------------------------

CMenuObjShopMaterial::CMenuObjShopMaterial(CMenuObjManager* manager, CMenuObjShop* root)
    : CMenuObjBaseList(manager), root_(root), font_(std::make_unique<CFontString>()) {}

CMenuObjShopMaterial::~CMenuObjShopMaterial() = default;

void CMenuObjShopMaterial::BeginTransition() {
  CMenuObjBaseList::BeginTransition();
  Setup(1100, 1104, 0, 0, 0xFFFFFFFFu, 0);
  recipe = 0;
  multiplier = 1;
}

// Selling, and a count of 0 or less, show the amounts for one piece. In the other modes a count of
// 3 turns a need of 2 into 6.
void CMenuObjShopMaterial::SetCount(int32_t count, int32_t listMode) {
  multiplier = listMode == CMenuObjShopList::kSell || count <= 0 ? 1 : count;
}

bool CMenuObjShopMaterial::Input() {
  CMenuObjBaseList::Input();
  // The material under the cursor goes to the skill and item panels. For a recipe that is not
  // known they get 0, so the panels do not give the material away.
  const int32_t shown = Known() ? MenuIF::GetItemEffectArgA(item, recipe, cursor) : 0;
  root_->skill->SetItem(shown);
  root_->itemInfo->SetItem(shown, true);
  if (uw::ActionReleased(ACTION_Cancel)) {
    PlaySe(3);
    if (owner()) owner()->SetFocus(returnNode, nullptr);
  }
  return false;
}

// Whether a party member wears the item in any of the five slots.
static bool WornByMember(int32_t item) {
  // An empty slot reads as 0, so the item must not be 0 here. Draw skips empty material slots
  // before it asks.
  for (int32_t p = 0; p < MenuIF::GetPartyCount(); ++p)
    for (int32_t worn : {MenuIF::GetMemberWeapon(p), MenuIF::GetMemberEquip1(p), MenuIF::GetMemberEquip2(p),
                         MenuIF::GetMemberEquip3(p), MenuIF::GetMemberEquip4(p)})
      if (worn == item) return true;
  return false;
}

void CMenuObjShopMaterial::Draw() {
  CMenuObjBaseList::Draw();
  const bool known = Known();
  // A recipe is listed when it has a level of at least 0, and known only when the player can also
  // use it. Listed but unknown recipes show text 30433 in place of material names, with no icons
  // and a fee of 0, while the amounts still appear.
  const bool listed = item != 0 && MenuIF::GetItemEffectKind(item, recipe) >= 0;
  CMenuSprManager* sprites = GetSprManager();
  for (int32_t k = 0; k < 6; ++k) {
    const int32_t m = MenuIF::GetItemEffectArgA(item, recipe, k);
    const int32_t n = MenuIF::GetItemEffectArgB(item, recipe, k);
    // A material with a count below 1 is treated as an empty slot.
    const bool slot = m != 0 && n >= 1;
    if (CMenuSprObj* icon = sprites->FindSprite(1000 + k)) {
      if (slot && known) {
        const int32_t c = MenuIF::GetItemCategory(m);
        icon->Show();
        // The icon sheet has eight cells to a row. Category 11 is column 3 of row 1, which gives u
        // 0.375 and v 0.125.
        icon->key().u = float(c % 8) * kIconCell;
        icon->key().v = float(c / 8) * kIconCell;
      } else {
        icon->Hide();
      }
    }
    if (!listed || !slot) continue;
    Put(this, 1100 + k, known ? MenuIF::GetItemName(m) : Text(30433), font_.get());
    // Multiplied in 64 bits and capped: 1000000000 times 3 shows 2147483647 instead of wrapping to
    // a negative number.
    PutNumber(this, 1200 + k, int32_t(std::min<int64_t>(int64_t(n) * multiplier, INT32_MAX)), font_.get());
    // Held pieces take precedence. Only when none is held does the panel check whether a member
    // wears one, and it then shows a text in place of a 0.
    const int32_t held = MenuIF::GetItemCount(m);
    if (held > 0)
      PutNumber(this, 1300 + k, held, font_.get());
    else if (WornByMember(m))
      Put(this, 1300 + k, Text(30158), font_.get());
    else
      PutNumber(this, 1300 + k, 0, font_.get());
  }
  Put(this, 1500, Text(30079), font_.get());
  PutNumber(this, 1400, known ? MenuIF::GetItemEffectWord102(item, recipe) : 0, font_.get());
}

// ---- CMenuObjShopSkill ----------------------------------------------------------------------------------

CMenuObjShopSkill::CMenuObjShopSkill(CMenuObjManager* manager, CMenuObjShop* root)
    : CMenuObjBaseList(manager), root_(root), font_(std::make_unique<CFontString>()) {
  Setup(1000, 1002, 0, 0, 0xFFFFFFFFu, 0);
}

CMenuObjShopSkill::~CMenuObjShopSkill() = default;

// The cursor returns to the top only for a different item. Material's Input sends the same item
// every frame, and resetting each time would lose the chosen row.
void CMenuObjShopSkill::SetItem(int32_t id) {
  if (id != item) cursor = 0;
  item = id;
}

bool CMenuObjShopSkill::Input() {
  int32_t empty = 0;
  // An item's three skill ids are its parameters 15, 17 and 19; 0 marks an empty slot.
  for (int32_t s = 0; s < 3; ++s) empty += MenuIF::GetItemParam(item, 15 + 2 * s) == 0;
  // Capped at 2 so that one row stays open even for an item without skills. It is set before the
  // base Input, which handles the cursor.
  lockedTail = std::min(empty, 2);
  CMenuObjBaseList::Input();
  root_->SetHelp(30155);
  if (item > 0) {
    root_->skillInfo->Show();
    root_->skillInfo->skill = MenuIF::GetItemParam(item, 15 + 2 * std::clamp(cursor, 0, 2));
  }
  // The item panel gives way to the skill panel while this list has the focus. The cancel branch
  // has to come after this line, because it shows the item panel again.
  root_->itemInfo->Hide();
  if (uw::ActionReleased(ACTION_Cancel)) {
    PlaySe(3);
    root_->skillInfo->Hide();
    root_->itemInfo->Show();
    if (owner()) owner()->SetFocus(returnNode, nullptr);
  }
  return false;
}

void CMenuObjShopSkill::Draw() {
  static constexpr uint32_t kTints[4] = {0xFFFF7878u, 0xFFFAFA64u, 0xFFB4DC64u, 0xFF828CE6u};
  CMenuSprManager* sprites = GetSprManager();
  const int32_t kind = MenuIF::GetItemKind(item);
  for (int32_t s = 0; s < 3; ++s) {
    const int32_t skillId = item != 0 ? MenuIF::GetItemParam(item, 15 + 2 * s) : 0;
    const int32_t index = skillId != 0 ? MenuIF::GetSkillIndex(skillId) : 0;
    // Names appear for items of kinds 3 and 4 only, whereas the mark and the portraits depend on
    // the skill id alone.
    labels[size_t(s)] = skillId != 0 && (kind == 3 || kind == 4) ? MenuIF::GetSkillName(index) : std::string();
    if (CMenuSprObj* mark = sprites->FindSprite(1100 + s)) {
      if (skillId == 0) {
        mark->Hide();
      } else {
        mark->Show();
        const int32_t type = MenuIF::GetSkillWord7(index);
        if (type >= 0 && type < 4)
          for (uint32_t& c : mark->key().colors) c = kTints[type];
      }
    }
    int32_t shown = 0;
    for (int32_t p = 0; p < MenuIF::GetPartyCount() && skillId != 0; ++p) {
      const int32_t chara = MenuIF::GetPartyMember(p);
      // A portrait needs both the item's flag for the character and the learned skill, and a slot
      // shows three at most. The flag test takes the character id, the learned test the party
      // position; the two must not be swapped.
      if (shown >= 3 || !MenuIF::TestItemFlag(item, chara) || !MenuIF::IsMemberSkillLearned(p, index)) continue;
      // Slot s starts at sprite 2000 + 100 * s, so the second portrait of slot 1 is 2101.
      if (CMenuSprObj* portrait = sprites->FindSprite(2000 + 100 * s + shown)) {
        portrait->Show();
        SetPortraitSheetCell(portrait, chara);
      }
      ++shown;
    }
    // Unfilled portraits are hidden, or those of the previously shown item would remain.
    for (int32_t i = shown; i < 3; ++i)
      if (CMenuSprObj* portrait = sprites->FindSprite(2000 + 100 * s + i)) portrait->Hide();
  }
  CMenuObjBaseList::Draw();
}

// ---- member panels ----------------------------------------------------------------------------------------

CMenuObjShopCharaOne::CMenuObjShopCharaOne(CMenuObjManager* manager) : CMenuObjBaseCharaStatus(manager) {
  // Each Join is matched by the Leave in the destructor.
  MemberSprites().Join();
}
CMenuObjShopCharaOne::~CMenuObjShopCharaOne() { MemberSprites().Leave(); }
CMenuSprManager* CMenuObjShopCharaOne::GetSprManager() { return MemberSprites().list(); }

void CMenuObjShopCharaOne::BeginTransition() {
  CMenuObjBaseCharaStatus::BeginTransition();
  // Starting from the default roles clears whatever the base transition or an earlier opening had
  // set, leaving just the four sprites named here.
  roles = CharaStatusRoles{};
  roles.portrait = 1000;
  roles.compareIcon = 1001;
  roles.difference = 1002;
  roles.cursor = 4000;
}

void CMenuObjShopCharaOne::Draw() {
  // The position is taken from param at each Draw. A panel whose position lies beyond the party
  // draws nothing, so a party of two uses two of the nine.
  position = param;
  if (param < MenuIF::GetPartyCount()) CMenuObjBaseCharaStatus::Draw();
}

CMenuObjShopCharaList::CMenuObjShopCharaList(CMenuObjManager* manager) : CMenuObjBase(manager) {
  for (CMenuObjShopCharaOne*& member : members) {
    member = new CMenuObjShopCharaOne(manager);
    AddChild(member);
  }
}

CMenuObjShopCharaList::~CMenuObjShopCharaList() {
  for (CMenuObjShopCharaOne* member : members) delete member;
}

void CMenuObjShopCharaList::BeginTransition() {
  CMenuObjBase::BeginTransition();
  // Gives each panel its party position, 0 to 8, which its Draw depends on.
  for (int32_t i = 0; i < 9; ++i) members[i]->param = i;
}

void CMenuObjShopCharaList::SetItem(int32_t item) {
  for (CMenuObjShopCharaOne* member : members) member->comparedItem = item;
}
