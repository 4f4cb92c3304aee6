/*
 * Fills the information panels for plain text, items, recipes and skills, and offers the item
 * panel to the field through three plain functions. A setter stores the chosen id and, for items
 * and recipes, loads its picture; Draw then prepares the sprites, lets the base draw them and
 * posts the texts afterwards. Panels of one class share a sprite list, while a picture belongs to
 * its own panel, so a panel has to take its picture off the shared sprite before it goes.
 */
#include "menu/panels/com_info.h"

#include <algorithm>
#include <cstdio>

#include "input/bindings/action_table.h"
#include "menu/facade/menu_if.h"
#include "menu/facade/menu_if_system.h"
#include "menu/framework/menu_cursor.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_spr.h"
#include "menu/panels/chara_status.h"
#include "ui/text/font/font_string.h"
#include "ui/text/string_dic.h"
#include "ui/text/text_language.h"
#include "ui/text/text_prompts.h"
#include "ui/window/window_services.h"

namespace {

namespace uw = ui::window;

constexpr int32_t kChangePageSe = 5;
constexpr int32_t kButtonTagItem = 665;
// The monster list of a kind-9 item: p[25] to p[40] name monster ids, at
// most two are listed; text 30433 stands for an unknown monster or place.
constexpr int32_t kMonsterParam = 25, kMonsterSlots = 16, kMonsterEntries = 2, kUnknownText = 30433;

// One list for each panel class, created on first use; constructors join it and destructors leave
// it.
CSharedSprList& InfoList() {
  static CSharedSprList shared;
  return shared;
}
CSharedSprList& ItemInfoList() {
  static CSharedSprList shared;
  return shared;
}
CSharedSprList& CookInfoList() {
  static CSharedSprList shared;
  return shared;
}
CSharedSprList& SkillInfoList() {
  static CSharedSprList shared;
  return shared;
}

const char* Text(int32_t id) {
  const char* t = GetTextById(uint32_t(id));
  // An unknown id gives an empty text, since callers build a std::string from the result and that
  // must not be done from null.
  return t ? t : "";
}

// Title lines carry a shadow.
void TitleStyle(CFontString* font) {
  font->shadow = true;
  font->shadowOffset = 1.0f;
}

// The panels' standard placement: left, the sprite's colours, mode byte 1,
// fitted to the box.
void Put(CMenuObjBase* object, int32_t sprite, const std::string& text, CFontString* font, uint8_t mode = 1) {
  object->SetSpriteText(sprite, text.c_str(), font, 0, false, mode, 0, 0, true, 0, 0);
}

// Counts UTF-16 units in UTF-8 text: continuation bytes add nothing, a lead byte of 0xF0 or more
// adds 2 for a surrogate pair, and any other byte adds 1. A three-byte character thus counts 1.
size_t Utf16Length(const std::string& s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if ((c & 0xC0) == 0x80) continue;
    n += c >= 0xF0 ? 2 : 1;
  }
  return n;
}

// Ties an item parameter to the texture cell of its icon.
struct Mark {
  int32_t param;
  float u, v;
};
// The table order is the display order: Draw hands out sprites as it walks the table, so 12 and 11
// come before 10.
constexpr Mark kMarks[] = {{9, 0.3125f, 0},        {12, 0, 0.3125f}, {11, 0, 0},
                           {10, 0.3125f, 0.3125f}, {13, 0.625f, 0},  {14, 0.625f, 0.3125f}};

}  // namespace

// The name becomes part of a file path. Slashes, backslashes, colons and double dots are refused
// so that it can only name a file directly in the UI folder; a single dot is allowed.
bool IsMenuPictureName(const std::string& name) {
  return !name.empty() && name.find_first_of("/\\:") == std::string::npos && name.find("..") == std::string::npos;
}

// Loads the header and data pair into `dic`, then binds `icon` to the texture called "U_" plus the
// name. A refused name returns false before either is touched; true says that the name was
// accepted.
bool LoadMenuPicture(const std::string& name, CSysTexDic* dic, CSysTexObj* icon) {
  if (!IsMenuPictureName(name)) return false;
  const std::string header = "sim:/UI/" + name + ".txm", data = "sim:/UI/" + name + ".txv";
  dic->Load(header.c_str(), data.c_str(), false);
  icon->Init(("U_" + name).c_str(), dic);
  return true;
}

void SetSkillKindMark(CMenuSprObj* mark, int32_t kind) {
  // The icon cell offset and tint of skill kinds 0-3.
  struct KindMark {
    float u, v;
    uint32_t tint;
  };
  static constexpr KindMark kKindMarks[4] = {
      {0.25f, 0, 0xFFFF7878u}, {0.5f, 0, 0xFFFAFA64u}, {0.75f, 0, 0xFFB4DC64u}, {0, 0.25f, 0xFF828CE6u}};
  if (!mark) return;
  mark->Show();
  // A kind outside 0 to 3 leaves the mark visible with the cell and tint it already had.
  if (kind < 0 || kind > 3) return;
  // Offsets are added to the layout's values, not to the current key, so repeated calls do not
  // drift.
  mark->key().u = mark->definition().rest.u + kKindMarks[kind].u;
  mark->key().v = mark->definition().rest.v + kKindMarks[kind].v;
  for (uint32_t& c : mark->key().colors) c = kKindMarks[kind].tint;
}

// The sheet is 256 by 128 with five 48 by 64 cells in a row. Cell 7 is column 2 of row 1, giving u
// 0.375 and v 0.5. An id without a cell leaves the sprite as it was.
void SetPortraitSheetCell(CMenuSprObj* sprite, int32_t charaId) {
  const int32_t cell = MenuPortraitCell(charaId, MenuIF::GetStoryProgress());
  if (!sprite || cell < 0) return;
  sprite->key().u = float(cell % 5) * 48.0f / 256.0f;
  sprite->key().v = float(cell / 5) * 64.0f / 128.0f;
}

// Right-aligns the label in a field of 4 plus what it lacks to the language's usual width. A
// two-letter label in language 1 lacks 4, so the field is 8 and six spaces go in front. snprintf
// counts bytes while the shortfall counts UTF-16 units, so a multi-byte label gets fewer spaces;
// one longer than the field is not cut to it.
std::string ItemAttributeLabel(const std::string& label, int language) {
  const int32_t width = (language == 0 || language == 9 || language == 10) ? 2 : 6;
  const int32_t field = 4 + std::max(width - int32_t(Utf16Length(label)), 0);
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, "%*s", int(field), label.c_str());
  return buffer;
}

// ---- CMenuObjComInfo ----

CMenuObjComInfo::CMenuObjComInfo(CMenuObjManager* manager)
    : CMenuObjBase(manager), titleFont_(std::make_unique<CFontString>()), font_(std::make_unique<CFontString>()) {
  InfoList().Join();
}

CMenuObjComInfo::~CMenuObjComInfo() { InfoList().Leave(); }

CMenuSprManager* CMenuObjComInfo::GetSprManager() { return InfoList().list(); }

void CMenuObjComInfo::BeginTransition() {
  CMenuObjBase::BeginTransition();
  // Empties both texts so that those of the last showing do not reappear.
  title.clear();
  body.clear();
}

void CMenuObjComInfo::Draw() {
  CMenuObjBase::Draw();
  TitleStyle(titleFont_.get());
  Put(this, 1000, title, titleFont_.get());
  Put(this, 1100, body, font_.get());
}

// ---- CMenuObjComItemInfo ----

CMenuObjComItemInfo::CMenuObjComItemInfo(CMenuObjManager* manager)
    : CMenuObjBase(manager), titleFont_(std::make_unique<CFontString>()), font_(std::make_unique<CFontString>()) {
  TitleStyle(titleFont_.get());
  ItemInfoList().Join();
}

CMenuObjComItemInfo::~CMenuObjComItemInfo() {
  // The shared sprite can outlive this panel, and its texture pointer would then dangle. It is
  // cleared only if it points at this panel's icon, because another panel may have set its own
  // since.
  if (CMenuSprObj* s = GetSprManager()->FindSprite(1300))
    if (s->texture() == &icon) s->SetTexture(nullptr);
  ReleaseIcon();
  ItemInfoList().Leave();
}

CMenuSprManager* CMenuObjComItemInfo::GetSprManager() { return ItemInfoList().list(); }

void CMenuObjComItemInfo::BeginTransition() {
  CMenuObjBase::BeginTransition();
  detail = 0;
  // -1 differs from the 0 set next, so SetItem does not return early and the picture of the last
  // showing is released.
  item = -1;
  SetItem(0, true);
}

// Calls the base transition directly and leaves the picture alone, unlike BeginTransition; the
// item starts at 0, ready for a SetItem with a real id.
void CMenuObjComItemInfo::BeginShow() {
  CMenuObjBase::BeginTransition();
  item = 0;
  detail = 0;
}

void CMenuObjComItemInfo::ReleaseIcon() {
  // The icon was bound from the dictionary, so it is let go first.
  icon.Release();
  iconDic.Release();
}

// An id of -1 means the current item. The old picture is released in every case, so an id of 0 or
// less ends with none.
void CMenuObjComItemInfo::ReloadIcon(int32_t id) {
  if (id == -1) id = item;
  ReleaseIcon();
  if (id > 0) LoadMenuPicture(MenuIF::GetItemIconName(id), &iconDic, &icon);
}

void CMenuObjComItemInfo::SetItem(int32_t id, bool loadIcon) {
  // The same id again costs nothing, so callers may repeat it. An item set without its picture
  // therefore needs ReloadIcon, as a second SetItem with that id returns here.
  if (id == item) return;
  item = id;
  if (loadIcon) ReloadIcon(id);
}

int32_t CMenuObjComItemInfo::ToggleDetail() {
  detail = detail ? 0 : 1;
  return detail;
}

void CMenuObjComItemInfo::UpdateTransition() {
  CMenuObjBase::UpdateTransition();
  // With no item chosen the action neither turns the page nor plays the sound.
  if (item != 0 && uw::ActionPressed(ACTION_Item_Info)) {
    ToggleDetail();
    MenuIF::PlaySystemSe(kChangePageSe);
  }
}

void CMenuObjComItemInfo::Draw() {
  CMenuSprManager* list = GetSprManager();
  // The sprites are shared and keep their state between draws, so all marks are hidden before the
  // needed ones are shown.
  for (int32_t i = 0; i < 6; ++i) {
    if (CMenuSprObj* s = list->FindSprite(2000 + i)) s->Hide();
    if (CMenuSprObj* s = list->FindSprite(2100 + i)) s->Hide();
  }
  const int32_t kind = item > 0 ? MenuIF::GetItemKind(item) : 0;
  if (detail == 1 && kind >= 3 && kind <= 7) {
    // Positive and negative values fill separate rows, each without gaps. With parameter 9 at +5,
    // 12 at -3 and 11 at +2, sprite 2000 shows the mark of 9, 2100 that of 12 and 2001 that of 11.
    int32_t positive = 2000, negative = 2100;
    for (const Mark& m : kMarks) {
      const int32_t value = MenuIF::GetItemSignedParam(item, m.param);
      if (value == 0) continue;
      CMenuSprObj* s = list->FindSprite(value > 0 ? positive++ : negative++);
      if (!s) continue;
      s->key().u = m.u;
      s->key().v = m.v;
      s->Show();
    }
  }
  if (CMenuSprObj* s = list->FindSprite(1300)) {
    // Set on each draw, as another panel of the class may have put its own icon on the shared
    // sprite.
    s->SetTexture(&icon);
    item < 1 ? s->Hide() : s->Show();
  }
  for (int32_t i = 0; i < 9; ++i)
    if (CMenuSprObj* s = list->FindSprite(1200 + i)) s->Hide();
  int32_t next = 1200;
  // Characters run from 9 down to 1 and `next` moves on only when one passes both tests, so the
  // portraits stand without gaps. If 5 and 2 pass, 1200 shows 5 and 1201 shows 2.
  for (int32_t t = 9; t >= 1 && item > 0; --t) {
    CMenuSprObj* s = list->FindSprite(next);
    if (!s) break;
    if (!MenuIF::TestItemFlag(item, t) || !MenuIF::TestPartyFlag(t)) continue;
    SetPortraitSheetCell(s, t);
    s->Show();
    ++next;
  }
  CMenuObjBase::Draw();
  // Without an item the panel's sprites are drawn but no text.
  if (item < 1) return;
  Put(this, 1000, MenuIF::GetItemName(item), titleFont_.get());
  Body(kind);
}

void CMenuObjComItemInfo::Body(int32_t kind) {
  // The description serves page 0 and, on the detail page, every kind outside 3 to 9. The branches
  // below can thus rely on detail being set and the kind being 3 to 9.
  if (detail == 0 || (kind != 8 && (kind < 3 || kind > 7) && kind != 9)) {
    std::string text = MenuIF::GetItemDescription(item);
    if (detail == 0 && item == kButtonTagItem) {
      // Only the first such tag is replaced, with the glyph tag of the action; a description
      // without it stays unchanged.
      const std::string tag = std::string("\x06") + "(STA)";
      const size_t at = text.find(tag);
      if (at != std::string::npos) text.replace(at, tag.size(), GetActionGlyphTag(ACTION_MoonSelector));
    }
    Put(this, 1100, text, font_.get());
    return;
  }
  if (kind >= 3 && kind <= 7) {
    const int language = GetTextLanguage();
    std::string label[4];
    for (int32_t i = 0; i < 4; ++i) label[i] = ItemAttributeLabel(Text(30055 + i), language);
    const auto p = [this](int32_t k) { return std::to_string(MenuIF::GetItemParam(item, k)); };
    // Labels run in text order but the parameters do not: label 1 goes with parameter 2 and label
    // 2 with parameter 1. The first line shows parameters 0 and 2, the second 1 and 3.
    const std::string block = label[0] + p(0) + " " + label[1] + p(2) + "\n" + label[2] + p(1) + " " + label[3] + p(3);
    Put(this, 1101, block, font_.get(), 0);
    if (kind <= 4) {
      Put(this, 1102, Text(30481), font_.get());
    } else {
      Put(this, 1102, Text(30224), font_.get());
      Put(this, 1103, Text(30225), font_.get());
    }
    return;
  }
  if (kind == 8) {
    // The text put before each name, indexed by how many names came earlier. Four recipes give "A,
    // B,\nC, D", so the line breaks after the second.
    static constexpr const char* kJoins[] = {"", ", ", ",\n", ", "};
    std::string names;
    int32_t count = 0;
    for (int32_t j = 0; j < 4; ++j) {
      const int32_t r = MenuIF::GetCookId(MenuIF::GetItemParam(item, 92 + j));
      // Unlearned recipes do not advance `count`, so the separators stay right when some are left
      // out.
      if (!MenuIF::IsRecipeLearned(r)) continue;
      names += kJoins[count++] + MenuIF::GetCookName(r);
    }
    Put(this, 1101, names, font_.get());
    return;
  }
  // Kind 9, the monster list: the first two monsters met of the sixteen the
  // item names, each with the place it lives in once that place is on the
  // world map, else the unknown text for both.
  std::string list;
  int32_t entries = 0;
  for (int32_t j = 0; j < kMonsterSlots && entries < kMonsterEntries; ++j) {
    const int32_t m = MenuIF::GetItemParam(item, kMonsterParam + j);
    // An empty slot is skipped, not taken as the end, so later slots still count.
    if (m == 0 || !MenuIF::IsEnemyEncountered(m)) continue;
    // The name and the area are looked up by this book number, while the encounter test above
    // takes the monster id.
    const int32_t b = MenuIF::GetMonsterBookNo(m);
    const int32_t area = MenuIF::GetMonsterWord65(b);
    std::string name = Text(kUnknownText), place = Text(kUnknownText);
    if (MenuIF::IsWorldMapBit(area)) {
      name = MenuIF::GetMonsterName(b);
      place = MenuIF::GetWorldItemText(MenuIF::IndexOfWorld(area));
    }
    // The break goes before the second entry, so the text has no trailing newline.
    if (entries++ > 0) list += "\n";
    list += name + " [" + place + "]";
  }
  Put(this, 1100, list, font_.get());
}

// ---- CMenuObjComCookInfo ----

CMenuObjComCookInfo::CMenuObjComCookInfo(CMenuObjManager* manager)
    : CMenuObjBase(manager), titleFont_(std::make_unique<CFontString>()), font_(std::make_unique<CFontString>()) {
  TitleStyle(titleFont_.get());
  CookInfoList().Join();
}

CMenuObjComCookInfo::~CMenuObjComCookInfo() {
  // As in the item panel, the shared sprite must not keep a pointer to an icon that is about to be
  // destroyed.
  if (CMenuSprObj* s = GetSprManager()->FindSprite(1300))
    if (s->texture() == &icon) s->SetTexture(nullptr);
  ReleaseIcon();
  CookInfoList().Leave();
}

CMenuSprManager* CMenuObjComCookInfo::GetSprManager() { return CookInfoList().list(); }

void CMenuObjComCookInfo::BeginTransition() {
  CMenuObjBase::BeginTransition();
  // -1 lets SetRecipe(0) get past its same-id test.
  recipe = -1;
  SetRecipe(0);
}

void CMenuObjComCookInfo::ReleaseIcon() {
  icon.Release();
  iconDic.Release();
}

void CMenuObjComCookInfo::SetRecipe(int32_t i) {
  if (i == recipe) return;
  // Stored before the name is checked, so a recipe without a picture name still becomes the
  // current one and Draw shows its texts.
  recipe = i;
  const std::string name = MenuIF::GetCookIconName(i);
  if (name.empty()) return;
  ReleaseIcon();
  LoadMenuPicture(name, &iconDic, &icon);
}

void CMenuObjComCookInfo::Draw() {
  if (CMenuSprObj* s = GetSprManager()->FindSprite(1300)) {
    s->SetTexture(&icon);
    // Recipe ids start at 1; 0 and below mean none, which hides the picture and, further down,
    // skips the texts.
    recipe < 1 ? s->Hide() : s->Show();
  }
  CMenuObjBase::Draw();
  if (recipe < 1) return;
  Put(this, 1000, MenuIF::GetCookName(recipe), titleFont_.get());
  Put(this, 1100, MenuIF::GetCookHelp(recipe), font_.get());
}

// ---- CMenuObjComSkillInfo ----

CMenuObjComSkillInfo::CMenuObjComSkillInfo(CMenuObjManager* manager)
    : CMenuObjBase(manager), titleFont_(std::make_unique<CFontString>()), font_(std::make_unique<CFontString>()) {
  TitleStyle(titleFont_.get());
  SkillInfoList().Join();
}

CMenuObjComSkillInfo::~CMenuObjComSkillInfo() { SkillInfoList().Leave(); }

CMenuSprManager* CMenuObjComSkillInfo::GetSprManager() { return SkillInfoList().list(); }

void CMenuObjComSkillInfo::BeginTransition() {
  CMenuObjBase::BeginTransition();
  skill = 0;
}

bool CMenuObjComSkillInfo::Input() {
  CMenuObjBase::Input();
  // Hides the menu cursor on every input pass; a panel may have no owner, and an owner no cursor.
  if (owner() && owner()->GetCursor()) owner()->GetCursor()->SetVisible(false);
  return false;
}

void CMenuObjComSkillInfo::Draw() {
  const int32_t k = MenuIF::GetSkillIndex(skill);
  // Walks the party from the last member to the first, with one position carried across all nine
  // sprites. In a party of four where positions 0 and 2 know the skill, 1200 shows position 2,
  // 1201 shows position 0 and the rest stay hidden.
  int32_t position = MenuIF::GetPartyCount() - 1;
  for (int32_t i = 0; i < 9; ++i) {
    CMenuSprObj* s = GetSprManager()->FindSprite(1200 + i);
    if (s) s->Hide();
    while (position >= 0 && !(skill != 0 && MenuIF::IsMemberSkillLearned(position, k))) --position;
    // Continues instead of leaving the loop, because the remaining sprites still have to be
    // hidden.
    if (position < 0) continue;
    if (s) {
      SetPortraitSheetCell(s, MenuIF::GetPartyMember(position));
      s->Show();
    }
    // Steps past the member just used, or the next sprite would show the same one again.
    --position;
  }
  CMenuObjBase::Draw();
  if (skill == 0) return;
  Put(this, 1000, MenuIF::GetSkillName(k), titleFont_.get());
  Put(this, 1100, MenuIF::GetSkillHelp(k), font_.get());
}

// ---- the field's item-information window ----

void* MakeFieldItemPanel(int32_t item) {
  CMenuObjManager* manager = GetMenuObjManager();
  // The caller owns the panel through the returned pointer and gives it up through
  // DestroyFieldItemPanel.
  auto* panel = new CMenuObjComItemInfo(manager);
  // The class's shared sprites come from the layout the manager holds.
  if (manager && panel->GetSprManager()->GetCount() == 0 && !manager->GetLayoutImage().empty())
    panel->ApplyLayout(manager->GetLayoutImage().data(), manager->GetLayoutImage().size());
  // Has to come before SetItem, since it sets the item back to 0.
  panel->BeginShow();
  panel->SetItem(item, true);
  // Rest, start and current position all get the same values, so the window stands at 188, 494 at
  // once with no distance to travel.
  panel->layout.restX = panel->layout.startX = panel->current.restX = 188;
  panel->layout.restY = panel->layout.startY = panel->current.restY = 494;
  panel->layout.restZ = panel->layout.startZ = panel->current.restZ = 0;
  return panel;
}

void DrawFieldItemPanel(void* panel, int32_t layer) {
  // The pointer must be one that MakeFieldItemPanel returned, since the cast checks nothing.
  auto* p = static_cast<CMenuObjComItemInfo*>(panel);
  p->drawPriority = uint32_t(layer);
  p->Draw();
}

void DestroyFieldItemPanel(void* panel) {
  auto* p = static_cast<CMenuObjComItemInfo*>(panel);
  p->ReleaseIcon();
  p->TakeStopRequest();
  // Deleted last; the destructor then takes the icon off the shared sprite and leaves the list.
  delete p;
}
