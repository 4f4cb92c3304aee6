// The world map menu's root, backgrounds, place list, place information,
// region tabs and rate bars.
#include "menu/book/world/world_menu.h"

#include <initializer_list>

#include "engine/file/load_file.h"
#include "gfx/device/texture/texture_dictionary.h"
#include "input/bindings/action_table.h"
#include "menu/facade/menu_if.h"
#include "menu/facade/menu_if_system.h"
#include "menu/framework/menu_cursor.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_shared.h"
#include "menu/framework/menu_spr.h"
#include "menu/model/menu_background.h"
#include "menu/panels/com_info.h"
#include "ui/text/font/font_string.h"
#include "ui/window/window_services.h"

namespace {

namespace mb = menu::book;
namespace uw = ui::window;

// Rows use sprite ids 1000 to 1007: row r is sprite kFirstRow + r, and the entry behind it is top
// + r.
constexpr int32_t kRows = 8, kFirstRow = 1000;
constexpr int32_t kNoMapPlaceA = 118, kNoMapPlaceB = 119, kRateItem = 741;
// Region 1 is the one whose places lead to a shop's goods in Confirm; the other regions lead to
// the monster list.
constexpr int32_t kTowns = 1;

}  // namespace

CMenuObjBase* MakeMenuObjWorld(CMenuObjManager* manager) { return new CMenuObjWorld(manager); }

// Rebuilds all four lists from the world records, in record order. Each entry keeps both numbers
// of a place because the text getters take the record index, while the known-place test and the
// navigation calls take the id.
void BuildWorldPlaceLists(std::vector<WorldPlaceEntry> (&lists)[kWorldRegions]) {
  for (std::vector<WorldPlaceEntry>& list : lists) {
    // The lists outlive a call and are rebuilt often, so without the clear each rebuild would list
    // the places again.
    list.clear();
    list.reserve(128);
  }
  const int32_t count = MenuIF::GetWorldCount();
  // Starting at 1 also leaves index 0 free to mean "no place" for the info panel.
  for (int32_t i = 1; i < count; ++i) {
    const int32_t id = MenuIF::GetWorldId(i);
    const int32_t region = MenuIF::GetWorldWord3(i);
    // A region outside the four lists leaves the place unlisted.
    if (!MenuIF::IsWorldMapBit(id) || region < 0 || region >= kWorldRegions) continue;
    lists[region].push_back({i, id, MenuIF::GetWorldItemText(i), region});
  }
}

// ---- CMenuObjWorld ------------------------------------------------------------------------

CMenuObjWorld::CMenuObjWorld(CMenuObjManager* manager) : CMenuObjBase(manager) {
  // The children that take this reach their siblings through the root's fields. Those fields are
  // still being filled here, so a child's constructor can't count on a sibling.
  background = new CMenuObjWorldBG(manager);
  background2 = new CMenuObjWorldBG2(manager);
  help = new CMenuObjHelpBar(manager);
  list = new CMenuObjWorldList(manager, this);
  map = new CMenuObjWorldMap(manager);
  info = new CMenuObjWorldInfo(manager);
  goods = new CMenuObjWorldItemList(manager, this);
  shops = new CMenuObjWorldListShop(manager, this);
  monsters = new CMenuObjWorldListMons(manager, this);
  tabs = new CMenuObjWorldCate(manager, this);
  itemInfo = new CMenuObjComItemInfo(manager);
  rates = new CMenuObjWorldDog(manager);
  for (CMenuObjBase* child : std::initializer_list<CMenuObjBase*>{background, map, background2, help, info, list, shops,
                                                                  monsters, goods, tabs, itemInfo, rates})
    AddChild(child);
}

// The root owns its children through raw pointers. A new child has to be added to this list as
// well as to the constructor's AddChild list.
CMenuObjWorld::~CMenuObjWorld() {
  for (CMenuObjBase* child : std::initializer_list<CMenuObjBase*>{background, background2, help, list, map, info, goods,
                                                                  shops, monsters, tabs, itemInfo, rates})
    delete child;
}

// Puts the panels back to the opening state. Confirm hides the info panel or the list on the way
// to a deeper panel, and the menu can be left from there, so the last visit's visibility can't be
// relied on.
void CMenuObjWorld::BeginTransition() {
  CMenuObjBase::BeginTransition();
  list->Show();
  info->Show();
  shops->Hide();
  monsters->Hide();
  goods->Hide();
  itemInfo->Hide();
}

// The root handles no keys itself: it hands the focus to the list, whose Input runs the menu.
bool CMenuObjWorld::Input() {
  CMenuObjBase::Input();
  if (owner()) owner()->SetFocus(list, this);
  return false;
}

// This only stores a jump in the list. The list's BeginTransition carries it out, so call this
// before the menu opens.
void CMenuObjWorld::SelectById(int32_t placeId) { list->SelectById(placeId); }

// ---- backgrounds, map frame and rate bars ------------------------------------------------------

void CMenuObjWorldBG::BeginTransition() {
  CMenuObjBase::BeginTransition();
  ShowMenuBackground();
}

void CMenuObjWorldBG::TakeStopRequest() {
  CMenuObjBase::TakeStopRequest();
  HideMenuBackground();
}

// Queue and priority are set ahead of the base Draw so that it already runs with them.
void CMenuObjWorldBG::Draw() {
  drawQueue = 6;
  drawPriority = 16;
  CMenuObjBase::Draw();
}

void CMenuObjWorldBG2::BeginTransition() {
  CMenuObjBase::BeginTransition();
  if (CMenuSprObj* first = GetSprManager()->GetSprite(0)) first->key().y = 0;
}

void CMenuObjWorldMap::Draw() {
  drawQueue = 1;
  drawPriority = 14;
  CMenuObjBase::Draw();
}

// Scales each bar from its rest width, not its current one, so repeated frames don't compound: at
// a rest width of 200 and a rate of 0.5 the bar is 100 wide on every frame.
void CMenuObjWorldDog::Draw() {
  const int32_t bars[2] = {1100, 1101};
  for (int32_t n = 1; n <= 2; ++n)
    if (CMenuSprObj* s = GetSprManager()->FindSprite(bars[n - 1]))
      s->key().width = s->definition().rest.width * MenuIF::GetWorldNaviRate(n);
  CMenuObjBase::Draw();
}

// ---- CMenuObjWorldInfo -----------------------------------------------------------------------------

CMenuObjWorldInfo::CMenuObjWorldInfo(CMenuObjManager* manager)
    : CMenuObjBase(manager), font_(std::make_unique<CFontString>()) {}

// Defined here because the header only forward-declares CFontString, and unique_ptr needs the
// complete type to delete it.
CMenuObjWorldInfo::~CMenuObjWorldInfo() = default;

// Index 0 makes the first SetPlace with a listed place count as a change, so its picture is loaded
// again even if it was the last one shown.
void CMenuObjWorldInfo::BeginTransition() {
  CMenuObjBase::BeginTransition();
  placeIndex = 0;
}

// Takes a record index, not a place id. The list calls this on every Input, and the early return
// keeps an unchanged place from reloading its picture each time.
void CMenuObjWorldInfo::SetPlace(int32_t index) {
  if (index == placeIndex) return;
  placeIndex = index;
  picture.Release();
  // GetWorldMonsterText supplies the name of the picture to load, whatever its own name suggests.
  picture.Load(MenuIF::GetWorldMonsterText(index));
}

void CMenuObjWorldInfo::Draw() {
  if (CMenuSprObj* s = GetSprManager()->FindSprite(2000)) {
    // Until the picture has loaded the sprite gets a null texture, so it doesn't keep the one of
    // the place before.
    s->SetTexture(picture.IsLoaded() ? picture.texture() : nullptr);
    s->key().uvWidth = 0.96875f;
    s->key().uvHeight = 0.65625f;
    placeIndex < 1 ? s->Hide() : s->Show();
  }
  CMenuObjBase::Draw();
  // The shadow is switched on for these two texts only and put back below, since font_ lives on
  // between frames.
  font_->shadow = true;
  SetSpriteText(1000, MenuIF::GetWorldItemText(placeIndex).c_str(), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
  SetSpriteText(1100, MenuIF::GetWorldShopText(placeIndex).c_str(), font_.get(), 0, false, 0, 0, 0, false, 0, 0);
  font_->shadow = false;
}

// ---- CMenuObjWorldCate ------------------------------------------------------------------------------

CMenuObjWorldCate::CMenuObjWorldCate(CMenuObjManager* manager, CMenuObjWorld* root)
    : CMenuObjBase(manager),
      root_(root),
      sheet_(std::make_unique<CSysTexObj>()),
      font_(std::make_unique<CFontString>()) {}

CMenuObjWorldCate::~CMenuObjWorldCate() { sheet_->Release(); }

void CMenuObjWorldCate::Reset() {
  CMenuObjBase::Reset();
  highlight = 0;
}

void CMenuObjWorldCate::BeginTransition() {
  CMenuObjBase::BeginTransition();
  // Drops a sheet left by an earlier opening before Init loads it again.
  sheet_->Release();
  sheet_->Init("U_ICONSORT00", nullptr);
}

void CMenuObjWorldCate::TakeStopRequest() {
  CMenuObjBase::TakeStopRequest();
  sheet_->Release();
}

// Handles the pointer as well as the drawing: resting on a tab selects its region without a click.
void CMenuObjWorldCate::Draw() {
  CMenuObjBase::Draw();
  font_->colors.fill(0xFF5F4B3Cu);
  for (int32_t n = 1; n <= 3; ++n) {
    // Sprites 1000 to 1002 stand for regions 1 to 3. Sprite 1001 is n = 2, which gives category 2
    // and highlight 1.
    CMenuSprObj* s = GetSprManager()->FindSprite(999 + n);
    float x = 0, y = 0;
    if (s && MenuMouseActive() && MenuPointer(&x, &y) && mb::SpriteHit(this, s, x, y, 0, 0)) {
      CMenuObjWorldList* list = root_->list;
      // This branch runs on each frame the pointer rests on a tab, so the sound depends on a real
      // change and the comparison has to come before the assignment.
      if (n != list->category) PlaySe(mb::kSePage);
      list->category = n;
      list->BuildLists();
      list->SetCursorIndexPad(0);
      highlight = n - 1;
    }
  }
  mb::DrawTabHighlight(this, GetSprManager()->FindSprite(1000 + highlight), sheet_.get());
  for (int32_t n = 1; n <= 3; ++n)
    SetSpriteText(999 + n, mb::Text(30419 + n), font_.get(), 1, true, 0, 0, 0, true, 0, 0);
}

// ---- CMenuObjWorldList ---------------------------------------------------------------------------------

CMenuObjWorldList::CMenuObjWorldList(CMenuObjManager* manager, CMenuObjWorld* root)
    : CMenuObjBaseListScr(manager), root_(root), font_(std::make_unique<CFontString>()) {}

CMenuObjWorldList::~CMenuObjWorldList() = default;

// Has to follow every change of category, because the base list's item count is taken from the
// current region. A category outside 0 to 3 falls back to 1 before Current() uses it as an array
// index.
void CMenuObjWorldList::BuildLists() {
  BuildWorldPlaceLists(lists);
  if (category < 0 || category >= kWorldRegions) category = 1;
  SetItemCount(int32_t(Current().size()));
}

// Searches all regions and stores the region and the position within its list, not the record
// index. An unknown id stores nothing, and the menu then opens as it would have without the call.
void CMenuObjWorldList::SelectById(int32_t placeId) {
  BuildLists();
  for (int32_t r = 0; r < kWorldRegions; ++r)
    for (size_t i = 0; i < lists[r].size(); ++i)
      if (lists[r][i].id == placeId) {
        jumpPending = true;
        jumpCategory = r;
        jumpIndex = int32_t(i);
      }
}

void CMenuObjWorldList::BeginTransition() {
  CMenuObjBaseListScr::BeginTransition();
  Setup(kFirstRow, kFirstRow + kRows - 1, 1, 0, 24, 3);
  upArrowId = 2000;
  downArrowId = 2001;
  // The order matters: the category selects the list, BuildLists sets the item count from it, and
  // only then is the cursor placed.
  if (jumpPending) {
    category = jumpCategory;
    BuildLists();
    MenuMouseActive() ? SetCursorIndex(jumpIndex) : SetCursorIndexPad(jumpIndex);
    // A jump serves one opening; the next one starts on region 1 again.
    jumpPending = false;
  } else {
    category = 1;
    BuildLists();
  }
  viewMode = 0;
  listActive = true;
  // Paired with CloseWorldNavi in TakeStopRequest.
  MenuIF::OpenWorldNavi();
  DebugPrintf("world map: opened on region %d, row %d of %zu\n", category, CursorIndex(), Current().size());
}

void CMenuObjWorldList::TakeStopRequest() {
  CMenuObjBaseListScr::TakeStopRequest();
  // Swapping with an empty vector gives the memory back, while clear() would keep the capacity.
  for (std::vector<WorldPlaceEntry>& list : lists) std::vector<WorldPlaceEntry>().swap(list);
  MenuIF::CloseWorldNavi();
  DebugPrintf("world map: closed\n");
}

// Opens the panel behind a place and moves the focus to it.
void CMenuObjWorldList::Confirm(const WorldPlaceEntry& place) {
  CMenuObjManager* manager = owner();
  if (category == kTowns) {
    root_->shops->SetCursorIndexPad(0);
    root_->shops->SetPlace(place.index);
    const WorldShopEntry* shop = root_->shops->GetCurrent();
    // A town without a shop ends here, before any sound, hiding or focus change, so the list
    // simply stays active.
    if (!shop) return;
    PlaySe(mb::kSeDecide);
    root_->goods->SetShop(shop->shopId);
    root_->info->Hide();
    root_->goods->Show();
    root_->itemInfo->Show();
    if (manager) manager->SetFocus(root_->goods, this);
    return;
  }
  PlaySe(mb::kSeDecide);
  // The monster list takes the place list's spot, so the list hides itself while the info panel
  // stays. In a town it is the other way round.
  Hide();
  root_->monsters->Show();
  root_->monsters->SetCursorIndexPad(0);
  root_->monsters->SetPlace(place.index);
  if (manager) manager->SetFocus(root_->monsters, this);
}

// Runs once per frame: the base moves the cursor, the place under it goes to the navigation window
// and info panel, then the keys are read and the panels follow the view mode. It returns true only
// after a successful move to the place.
bool CMenuObjWorldList::Input() {
  MenuClearPointerForPad();
  CMenuObjBaseListScr::Input();
  mb::SetHelp(root_->help, mb::Text(viewMode == 1 ? 30536 : category == 1 ? 30429 : 30532));
  const int32_t c = CursorIndex();
  // An empty region leaves place null, and index and id become 0, for which the info panel hides
  // its picture.
  const WorldPlaceEntry* place = c >= 0 && c < int32_t(Current().size()) ? &Current()[size_t(c)] : nullptr;
  const int32_t placeIndex = place ? place->index : 0, placeId = place ? place->id : 0;
  MenuIF::SetWorldNaviMode(placeId);
  root_->info->SetPlace(placeIndex);
  if (listActive) {
    bool stepped = false;
    if (uw::ActionPressed(ACTION_Switch_Category_Left)) {
      // The keys cycle through 1, 2 and 3 and skip list 0: left from 1 gives 3, right from 3 gives
      // 1.
      category = category <= 1 ? 3 : category - 1;
      stepped = true;
    } else if (uw::ActionPressed(ACTION_Switch_Category_Right)) {
      category = category >= 3 ? 1 : category + 1;
      stepped = true;
    }
    if (stepped) {
      PlaySe(mb::kSePage);
      BuildLists();
    }
  }
  root_->tabs->highlight = category - 1;
  if (uw::ActionPressed(ACTION_Change_Leader)) {
    if (placeId == kNoMapPlaceA || placeId == kNoMapPlaceB) {
      PlaySe(mb::kSeRefused);
    } else {
      PlaySe(mb::kSeDecide);
      // The two view keys toggle independently: this one leads from mode 2 straight to 1, and the
      // rate key from 1 straight to 2.
      viewMode = viewMode == 1 ? 0 : 1;
    }
  }
  if (uw::ActionPressed(ACTION_Item_Skill)) {
    if (MenuIF::GetItemCount(kRateItem) <= 0) {
      PlaySe(mb::kSeRefused);
    } else {
      PlaySe(mb::kSeDecide);
      viewMode = viewMode == 2 ? 0 : 2;
    }
  }
  if (uw::ActionPressed(ACTION_Shortcuts_Artres)) {
    if (MenuIF::SetWorldViewCamera(placeId)) {
      PlaySe(mb::kSeDecide);
      return true;
    }
    PlaySe(mb::kSeRefused);
  }
  // Derived after the view keys, so a Confirm in the same frame as the switch to mode 1 is already
  // ignored.
  listActive = viewMode != 1;
  viewMode == 1 ? root_->map->Hide() : root_->map->Show();
  viewMode == 2 ? root_->rates->Show() : root_->rates->Hide();
  MenuIF::ScrollWorldNavi(viewMode);
  if (listActive && place && uw::ActionPressed(ACTION_Confirm)) {
    Confirm(*place);
  } else if (uw::ActionReleased(ACTION_Cancel)) {
    if (owner()) owner()->ChangeRoot(mb::TopLibraryRow(owner()), nullptr);
    PlaySe(mb::kSeCancel);
  }
  return false;
}

void CMenuObjWorldList::Draw() {
  float x = 0, y = 0;
  // A hovered row becomes the cursor row before the base draws. Rows count from top: with top at
  // 3, sprite 1002 sets row 2, which is entry 5.
  if (MenuMouseActive() && MenuPointer(&x, &y))
    for (int32_t r = 0; r < kRows && top + r < int32_t(Current().size()); ++r)
      if (mb::SpriteHit(this, GetSprManager()->FindSprite(kFirstRow + r), x, y, 0, 0)) row = r;
  CMenuObjBaseListScr::Draw();
  for (int32_t r = 0; r < kRows && top + r < int32_t(Current().size()); ++r)
    SetSpriteText(kFirstRow + r, Current()[size_t(top + r)].name.c_str(), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
}
