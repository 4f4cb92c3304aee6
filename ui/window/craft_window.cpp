// The craft window's rows (materials, source monsters, skills), texts,
// paging, layout and drawing.
#include "ui/window/craft_window.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "base/bytes.h"
#include "game/state/item_data.h"
#include "ui/text/string_dic.h"
#include "ui/text/text_language.h"
#include "ui/window/window_manager.h"
#include "ui/window/window_services.h"
#include "ui/window/window_sound.h"
#include "ui/window/window_style.h"

namespace {

namespace uw = ui::window;

// All hooks start out null. Callers below test a hook before using it, except one enemyStatus call
// in SetRows that a successful search already covers.
CraftDataHooks gCraftHooks;
constexpr uint32_t kBrown = 0xFF694137u;
// The slots turned page by page with the item names (slot 1).
constexpr int kPagedSlots[] = {2, 4, 5, 7, 13, 9, 10, 11};

// The record of an item that exists (its id is in the table), else null.
const uint8_t* ItemRecord(int32_t id) {
  const CItemData& items = GetItemData();
  // GetIndex alone does not prove that the id exists, so the id stored in the found row is
  // compared with the one asked for. Id 0 counts as no item even if a row holds it.
  const int32_t row = items.GetIndex(id);
  if (id == 0 || items.GetId(row) != id) return nullptr;
  return items.GetRecord(row);
}
int32_t Word(const uint8_t* record, uint32_t offset) { return int32_t(base::LoadU32LE(record + offset)); }

std::string Text(uint32_t id) { return GetTextById(id); }
// An empty heading becomes one blank, so the heading slots that FitFrame and Layout measure are
// never stored empty.
std::string Heading(uint32_t id) {
  std::string t = Text(id);
  return t.empty() ? " " : t;
}

}  // namespace

// New hooks do not touch rows that are already built: SetRows resolves monsters, places and texts
// once, and drawing works from the stored results.
void SetCraftDataHooks(const CraftDataHooks& hooks) { gCraftHooks = hooks; }
const CraftDataHooks& GetCraftDataHooks() { return gCraftHooks; }

// A type outside 0-3, such as the -1 SetRows stores for a skill without a record, gives opaque
// white.
uint32_t CWindowCraft::GetSkillTypeColour(int type) {
  static const uint32_t kColors[4] = {0xFFFF7878u, 0xFFFAFA64u, 0xFFB4DC64u, 0xFF828CE6u};
  return type >= 0 && type < 4 ? kColors[type] : 0xFFFFFFFFu;
}

// Walks place, encounters, groups, enemies and drops in table order and returns the first enemy
// that drops the material. 0 means none was found or a hook is not set. A material of 0 would
// match a drop word of 0, so SetRows skips such materials before it gets here.
int32_t CWindowCraft::FindSourceMonster(int32_t material, int32_t place) {
  const CraftDataHooks& h = gCraftHooks;
  if (!h.placeEncounters || !h.encounterGroups || !h.groupEnemies || !h.enemyStatus) return 0;
  int32_t encounters[64];
  // The cap keeps the loop inside the array even if the hook reports more encounters than it was
  // given room for; -1 for an unknown place simply runs no loop.
  const int n = std::min(h.placeEncounters(place, encounters, 64), 64);
  for (int e = 0; e < n; ++e) {
    int32_t groups[10];
    if (encounters[e] < 0 || !h.encounterGroups(encounters[e], groups)) continue;
    for (int32_t group : groups) {
      int32_t enemies[8];
      if (group < 0 || !h.groupEnemies(group, enemies)) continue;
      for (int32_t enemy : enemies) {
        int32_t drops[4], cell = 0;
        uint32_t name = 0;
        if (enemy < 0 || !h.enemyStatus(enemy, drops, &cell, &name)) continue;
        for (int32_t drop : drops)
          if (drop == material) return enemy;
      }
    }
  }
  return 0;
}

CWindowCraft::CWindowCraft() {
  StyleWindowText(&slots_[0].text, {.color = kWindowTitleColor, .glyph = 24, .keepIconSize = false});
  for (int s = 1; s < kSlots; ++s) StyleWindowText(&slots_[s].text, {.keepIconSize = false});
  // The sizes that differ from slot to slot are set after the shared style, so they have the last
  // word.
  for (int s : {3, 6, 8, 12}) slots_[s].text.glyphWidth = slots_[s].text.glyphHeight = 24;
  slots_[4].text.glyphWidth = slots_[4].text.glyphHeight = 26;
  // Glyph height 26 plus spacing 14 makes 40, the step by which Draw moves from one material icon
  // to the next. Change one and the icons drift off their lines.
  slots_[4].text.lineSpacing = 14;
  slots_[4].text.proportional = false;
  for (int s : {1, 2, 5, 7, 9, 10, 11, 13}) {
    slots_[s].text.lineSpacing = 10;
    slots_[s].text.charSpacing = 2;
  }
  slots_[14].text.glyphWidth = slots_[14].text.glyphHeight = 18;
  StyleWindowText(&indicator_, {.glyph = 18, .keepIconSize = false});
  for (int s = 1; s <= 13; ++s) ApplyWindowOutline(&slots_[s].text);
  const int language = GetTextLanguage();
  // The title is stored here once; BuildTexts starts at slot 1 and leaves it alone.
  slots_[0].Store(GetTextById(10067), language, true);
  barTexture_.Init("U_USUALSYSWIN10", nullptr);
  tileTexture_.Init("U_USUALSYSWIN11", nullptr);
  kindTexture_.Init("U_ICONKIND00", nullptr);
  monsterTexture_.Init("U_ICONMONS", nullptr);
  skillTexture_.Init("U_ICONSYM01", nullptr);
}

CWindowCraft::~CWindowCraft() { CWindowCraft::Release(); }

bool CWindowCraft::Create(const WindowCreateParams* params) {
  CWindowBase::Create(params);
  if (!GetFlag(3)) slots_[0].text.proportional = false;
  SetAdvanced(true);
  return true;
}

// The flag covers the textures only, so the destructor can run this again after an explicit call.
// Textures are initialised in the constructor alone, so a released window does not get them back.
void CWindowCraft::Release() {
  if (!released_) {
    released_ = true;
    for (CSysTexObj* t : {&barTexture_, &tileTexture_, &kindTexture_, &monsterTexture_, &skillTexture_}) t->Release();
  }
  CWindowBase::Release();
}

CFontString* CWindowCraft::GetTextObject(int slot) { return slot >= 0 && slot < kSlots ? &slots_[slot].text : nullptr; }
const char* CWindowCraft::GetString(int slot, int language) const {
  return slot >= 0 && slot < kSlots ? slots_[slot].Get(language) : nullptr;
}
// The refresh argument is ignored: a new text is measured and placed at the next FitFrame and
// Layout. Slots out of range are dropped silently.
void CWindowCraft::SetString(int slot, const char* text, int language, bool apply, bool) {
  if (slot >= 0 && slot < kSlots) slots_[slot].Store(text, language, apply);
}

// Replaces all rows and returns to the first page. An item missing from the table keeps a default
// row, so the page count still equals `count` and row i stays on page i.
void CWindowCraft::SetRows(const CraftRecord* records, int count) {
  rows_.clear();
  page_ = 0;
  if (!records || count <= 0) return;
  rows_.assign(size_t(count), CraftRow{});
  const CraftDataHooks& h = gCraftHooks;
  for (int i = 0; i < count; ++i) {
    CraftRow& row = rows_[size_t(i)];
    row.record = records[i];
    row.index = i;
    const uint8_t* item = ItemRecord(row.record.itemId);
    if (!item) continue;
    // The sheet is 256 wide with eight 32-pixel cells to a row. Cell 11 is column 3, row 1, which
    // gives u = 0.375 and v = 0.125. Negative cells become cell 0.
    auto cellUv = [](int32_t cell, float* u, float* v) {
      const int32_t c = std::max(cell, 0);
      *u = float(c % 8) * 32 / 256;
      *v = float(c / 8) * 32 / 256;
    };
    row.category = Word(item, game::state::ItemField::kCategory);
    cellUv(row.category, &row.u, &row.v);
    // Six pairs of id and count fill bytes 492 to 539, and their number follows at 540. The cap
    // keeps a larger number from reading past the pairs and writing past materials[6].
    const int32_t materials = std::min(Word(item, 540), 6);
    for (int j = 0; j < materials; ++j) {
      CraftMaterial& m = row.materials[j];
      m.itemId = Word(item, 492 + 8 * uint32_t(j));
      m.count = Word(item, 496 + 8 * uint32_t(j));
      if (m.itemId == 0) continue;
      m.present = true;
      const uint8_t* material = ItemRecord(m.itemId);
      m.category = material ? Word(material, game::state::ItemField::kCategory) : 0;
      cellUv(m.category, &m.u, &m.v);
      // A material whose id is not in the table still takes a line on the page, with category 0,
      // but no monster is looked up for it.
      if (!material) continue;
      // The six place words belong to the crafted item, not to the material. They are tried in
      // order, and the first place with a monster that drops this material wins.
      for (int k = 0; k < 6; ++k) {
        const int32_t place = Word(item, 676 + 4 * uint32_t(k));
        int32_t probe[1];
        // Capacity 0 asks only whether the place exists, so nothing is written to `probe`; a
        // negative answer moves on to the next place.
        if (place == 0 || !h.placeEncounters || h.placeEncounters(place, probe, 0) < 0) continue;
        const int32_t monster = FindSourceMonster(m.itemId, place);
        if (monster == 0) continue;
        int32_t drops[4], cell = 0;
        uint32_t name = 0;
        // The search returned just the id, so the status is read again for the icon cell. No null
        // test is needed, as a nonzero monster means enemyStatus was set.
        h.enemyStatus(monster, drops, &cell, &name);
        m.monster = monster;
        m.monsterCell = std::max(cell, 0);
        // Monster icons sit 20 to a row, 50 pixels apart, on a 1024 sheet. Cell 23 is column 3,
        // row 1: u = 150/1024, v = 50/1024.
        m.monsterU = float(m.monsterCell % 20) * 50 / 1024;
        m.monsterV = float(m.monsterCell / 20) * 50 / 1024;
        m.place = place;
        break;
      }
    }
    const uint32_t skillOffsets[3] = {136, 144, 152};
    for (int k = 0; k < 3; ++k) {
      const int32_t id = Word(item, skillOffsets[k]);
      // The first zero ends the skill list, so present skills have no gaps between them.
      if (id == 0) break;
      CraftSkill& s = row.skills[k];
      s.present = true;
      s.id = id;
      uint32_t name = 0;
      if (!h.skill || !h.skill(id, &s.type, &name)) s.type = -1;
      // The sheet is split in quarters and type t uses cell t + 1: type 3 wraps to the second row
      // at (0, 0.25). An unknown type keeps (0, 0).
      static const float kUv[4][2] = {{0.25f, 0}, {0.5f, 0}, {0.75f, 0}, {0, 0.25f}};
      if (s.type >= 0 && s.type < 4) s.u = kUv[s.type][0], s.v = kUv[s.type][1];
      s.color = GetSkillTypeColour(s.type);
    }
  }
  BuildTexts();
}

// Builds one string per slot with the pages of all rows joined by form feeds, so page i of each
// paged slot belongs to row i. Headings have a single page.
void CWindowCraft::BuildTexts() {
  const CraftDataHooks& h = gCraftHooks;
  const CItemData& items = GetItemData();
  std::string t[kSlots];
  for (size_t i = 0; i < rows_.size(); ++i) {
    const CraftRow& row = rows_[i];
    // The page break goes into all nine paged slots, even where the row adds no text. Leaving one
    // out would shift that slot against the item names from there on.
    if (i > 0)
      for (int s : {1, 2, 4, 5, 7, 9, 10, 11, 13}) t[s] += '\x0C';
    const int32_t itemRow = items.GetIndex(row.record.itemId);
    t[1] += "\x03(5)" + items.GetName(itemRow) + "\x03(0)";
    for (int j = 0; j < 6; ++j) {
      const CraftMaterial& m = row.materials[j];
      if (!m.present) continue;
      t[2] += "\x03(5)" + items.GetName(items.GetIndex(m.itemId)) + "\x03(0)";
      char count[24];
      std::snprintf(count, sizeof count, "%02d", int(m.count));
      t[4] += Text(10151) + count;
      uint32_t name = 0;
      int32_t drops[4], cell = 0;
      // The row keeps the monster's id but not its name, so the name is asked for here. Monster
      // and place each fall back to text 10150 on their own, which keeps the columns line for
      // line.
      t[5] +=
          m.monster != 0 && h.enemyStatus && h.enemyStatus(m.monster, drops, &cell, &name) ? Text(name) : Text(10150);
      t[7] += m.place != 0 && h.placeName && h.placeName(m.place, &name) ? Text(name) : Text(10150);
      // A line break is added only when another material follows, so pageHeight holds no empty
      // last line. The index test must come first, since j + 1 reaches 6.
      if (j + 1 < 6 && row.materials[j + 1].present)
        for (int s : {2, 4, 5, 7}) t[s] += '\n';
    }
    for (int k = 0; k < 3; ++k) {
      const CraftSkill& s = row.skills[k];
      uint32_t name = 0;
      int32_t type = 0;
      t[9 + k] += s.present && h.skill && h.skill(s.id, &type, &name) ? Text(name) : Text(10152);
    }
    t[13] += items.GetDescription(itemRow);
  }
  const int n = int(rows_.size());
  // Three rows give "1 / 3", "2 / 3" and "3 / 3"; a single row leaves the slot empty. Slot 14 is
  // not drawn itself: its measured size reserves the room where indicator_ is shown.
  for (int k = 1; n > 1 && k <= n; ++k) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%d / %d", k, n);
    if (k > 1) t[14] += '\x0C';
    t[14] += buffer;
  }
  t[3] = Heading(10207);
  t[6] = Heading(10208);
  t[8] = Heading(10209);
  t[12] = Heading(10210);
  const int language = GetTextLanguage();
  for (int s = 1; s < kSlots; ++s) slots_[s].Store(t[s].c_str(), language, true);
}

// Slot 1 decides whether there is a next page, and the other slots and page_ follow it. Without
// `wrap` the last page stays and the result is false; with it, all go back to page 0.
bool CWindowCraft::NextPage(bool wrap) {
  if (slots_[1].text.NextPage()) {
    for (int s : kPagedSlots) slots_[s].text.NextPage();
    ++page_;
    return true;
  }
  if (!wrap) return false;
  // Slot 1 is listed here but not in kPagedSlots, because above it has already turned as part of
  // the test.
  for (int s : {1, 2, 4, 5, 7, 13, 9, 10, 11}) slots_[s].text.GoToPage(0);
  page_ = 0;
  return true;
}

bool CWindowCraft::PrevPage(bool wrap) {
  if (slots_[1].text.PrevPage()) {
    for (int s : kPagedSlots) slots_[s].text.PrevPage();
    page_ = std::max(0, page_ - 1);
    return true;
  }
  if (!wrap) return false;
  const int last = std::max(0, GetPageCount() - 1);
  for (int s : {1, 2, 4, 5, 7, 13, 9, 10, 11}) slots_[s].text.GoToPage(last);
  page_ = last;
  return true;
}

bool CWindowCraft::Update() {
  // Cleared before the activity test, so an inactive window does not keep reporting an earlier
  // answer.
  ClearResultFlags();
  if (!IsActive()) return false;
  FitFrame();
  // Flag 6 is set only when the sound call succeeds, so a failed attempt is repeated at the next
  // update and a successful one is not.
  if (!GetFlag(6) && PlayWindowSound(GetId(), GetWindowSoundLabel(1, GetFlag(8) ? 1 : 0))) SetFlag(6, true);
  if (CWindowBase::Update()) return true;
  ArmAdvance();
  Layout();
  // Flags 14-19 mirror whether their action is pressed in this update, and flag 13 is set if any
  // of them is. They are written before the gate below, so they are current even while the window
  // takes no answer.
  const struct {
    int flag;
    int32_t action;
  } kActions[] = {{14, 56}, {15, 50}, {16, 53}, {17, 51}, {18, 54}, {19, 52}};
  bool any = false;
  for (const auto& a : kActions) {
    const bool on = uw::ActionPressed(a.action);
    SetFlag(a.flag, on);
    any = any || on;
  }
  SetFlag(13, any);
  IWindowStyle* style = GetStyle();
  if ((!style->IsState(kStyleOpened) && !style->IsState(kStyleShown)) || !IsAdvanceReady() || IsInputWaiting())
    return false;
  const WindowInputResult r = CheckInput(1, false);
  if (r == 1 || r == 2) {
    SetFlag(10, true);
    SetFlag(r == 1 ? 11 : 12, true);
    // An answer turns the page and puts the style back to opened; on the last page it closes
    // instead. With three items the third answer closes, and page_ stays at 2.
    if (NextPage(false)) {
      style->SetState(kStyleOpened);
    } else {
      style->SetState(kStyleClosing);
      return false;
    }
  } else if (r == 0) {
    // This second query only records the answer in flags 10-12; it neither turns the page nor
    // closes the window.
    const WindowInputResult forced = CheckInput(1, true);
    if (forced == 1 || forced == 2) {
      SetFlag(10, true);
      SetFlag(forced == 1 ? 11 : 12, true);
    }
  }
  if (IsTimedOut()) style->SetState(kStyleClosing);
  return false;
}

void CWindowCraft::FitFrame() {
  // Narrows a text to its column through scaleX: 400 in a column of 290 gives 0.725. Text that
  // fits goes back to 1, which undoes the squeeze of an earlier page.
  auto squeeze = [&](int slot, float column) {
    CFontString& t = slots_[slot].text;
    t.scaleX = t.pageWidth > column && t.pageWidth > 0 ? column / t.pageWidth : 1.0f;
  };
  for (int s : {2, 3}) squeeze(s, columns_[0]);
  for (int s : {5, 6}) squeeze(s, columns_[1]);
  for (int s : {7, 8}) squeeze(s, columns_[2]);
  for (int s : {9, 10, 11}) squeeze(s, columns_[3]);
  auto w = [&](int s) { return slots_[s].text.pageWidth; };
  auto h = [&](int s) { return slots_[s].text.pageHeight; };
  // The material columns ask for 870 + 80 + 196 = 1146 plus the count column, so the frame is
  // never narrower than that, however short the texts are.
  float width = std::max({w(1) + 162, w(0) + 128, 290.0f * 3 + w(4) + 80 + 196, 270.0f * 3 + 70 + 230, w(13) + 128});
  if (HasSeveralPages()) width = std::max(width, w(14) + 128);
  float height = h(1) + 14 + 112 + h(2) + 18 + h(3) + 48 + h(12) + 82;
  height += HasSeveralPages() ? h(14) + 14 : 14.0f;
  GetStyle()->SetSize(1, width, height);
  GetStyle()->SetSize(2, width, height);
}

// Positions are text centres, worked out from the frame's centre and half size. FitFrame must run
// first, as it sets both that size and the scaleX used here.
void CWindowCraft::Layout() {
  Vec3 c{0, 0, 0};
  IWindowStyle* style = GetStyle();
  style->GetDrawPosition(&c);
  const float hw = style->GetHalfWidth(2), hh = style->GetHalfHeight(2);
  auto w = [&](int s) { return slots_[s].text.pageWidth; };
  auto h = [&](int s) { return slots_[s].text.pageHeight; };
  auto ws = [&](int s) { return slots_[s].text.pageWidth * slots_[s].text.scaleX; };
  auto at = [&](int s, float x, float y) { slots_[s].text.SetPosition(x, y, c.z); };
  const float y0 = c.y - (hh - 48);
  at(0, c.x, y0);
  const float y1 = y0 + h(0) / 2 + 14 + h(1) / 2;
  at(1, c.x, y1);
  const float yh = y1 + h(1) / 2 + 14 + h(3) / 2;
  const float x3 = c.x - hw + 64 + std::min(w(3), 290.0f) / 2;
  const float x6 = x3 - std::min(w(3), 290.0f) / 2 + 290 + 10 + 34 + 35 + w(4) + std::min(w(6), 290.0f) / 2;
  const float x8 = x6 - std::min(w(6), 290.0f) / 2 + 290 + 34 + 35 + w(8) / 2;
  at(3, x3, yh);
  at(6, x6, yh);
  at(8, x8, yh);
  const float y2 = yh + h(3) / 2 + 18 + h(2) / 2;
  // 98 is the 64 margin plus 34 for the icon. Draw puts a 30-wide icon 39.5 left of the text, so
  // it ends 9.5 before it.
  const float x2 = c.x - hw + 98 + ws(2) / 2;
  // Subtracting half the scaled width recovers the column's left edge before stepping on. The next
  // column thus starts at the same x whether this text is short or long.
  const float x4 = (x2 - ws(2) / 2) + 290 + 10 + w(4) / 2;
  const float x5 = x4 + w(4) / 2 + 35 + 34 + ws(5) / 2;
  const float x7 = (x5 - ws(5) / 2) + 290 + 35 + ws(7) / 2;
  at(2, x2, y2);
  at(4, x4, y2);
  at(5, x5, y2);
  at(7, x7, y2);
  const float y12 = y2 + h(2) / 2 + 14 + h(12) / 2;
  at(12, c.x - hw + 64 + w(12) / 2, y12);
  // This comes out 33 below the centre of the skills heading, whatever the heights are.
  const float ys = y2 + h(2) / 2 + 33 + h(12) / 2 + 14;
  at(9, c.x - hw + 98 + ws(9) / 2, ys);
  at(10, c.x - 135 + 17 + ws(10) / 2, ys);
  // The text's width cancels out on its left side: the column begins 64 + 270 = 334 in from the
  // right edge, so skill names of any length start at the same x.
  at(11, c.x + hw - 64 - 135 - (270 - ws(11)) / 2, ys);
  at(13, c.x, ys + 67);
  if (HasSeveralPages()) {
    const float yi = c.y + hh - 48 - h(14) / 2;
    at(14, c.x, yi);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%d / %d", page_ + 1, GetPageCount());
    if (indicator_.GetText() != buffer) indicator_.SetText(buffer);
    indicator_.SetPosition(c.x, yi, c.z);
  }
}

void CWindowCraft::Icon(CSysTexObj* texture, float left, float top, float u, float v, float cell, uint32_t color,
                        int32_t priority) {
  // The corners run left top, left bottom, right top, right bottom, the order a triangle strip
  // needs to cover the square. `cell` is in texture units, not pixels.
  SysPrimitiveVertex q[4] = {uw::WindowVertex(left, top, u, v, color),
                             uw::WindowVertex(left, top + 30, u, v + cell, color),
                             uw::WindowVertex(left + 30, top, u + cell, v, color),
                             uw::WindowVertex(left + 30, top + 30, u + cell, v + cell, color)};
  uw::WindowStrip strip;
  strip.texture = texture;
  strip.priority = priority;
  strip.vertices = q;
  strip.count = 4;
  uw::SubmitWindowStrip(strip);
}

void CWindowCraft::Draw() {
  if (!GetFlag(21)) return;
  DrawFrame();
  IWindowStyle* style = GetStyle();
  const int32_t p = GetValue(2);
  Vec3 c{0, 0, 0};
  style->GetDrawPosition(&c);
  const float hw = style->GetHalfWidth(2), hh = style->GetHalfHeight(2);
  const bool shown = style->IsState(kStyleShown);
  // Null while there are no rows; the icon blocks below test it before use.
  const CraftRow* row = page_ >= 0 && page_ < GetPageCount() ? &rows_[size_t(page_)] : nullptr;
  if (shown && row) {
    int lines = 1;
    for (const CraftMaterial& m : row->materials) lines += m.present ? 1 : 0;
    CWindowStyleSystem::DrawListRows(c, hw, hh, &barTexture_, p, lines, -76, 0);
    CWindowStyleSystem::DrawListBar(c, hw, 30, &barTexture_, p, 2, -84);
  }
  CWindowStyleSystem::DrawTiledBackground(c.x - hw, c.y - hh, 2 * hw, 2 * hh, &tileTexture_, p);
  if (!shown) return;
  auto left = [&](int s) { return slots_[s].text.posX - slots_[s].text.pageWidth * slots_[s].text.scaleX / 2; };
  auto top = [&](int s) { return slots_[s].text.posY - slots_[s].text.pageHeight / 2; };
  for (int s : {0, 1, 3, 6, 8}) slots_[s].text.Draw(1, p);
  // 0.1171875 is 30/256, a little less than the 32/256 step between cells, so the neighbouring
  // icon stays out of the quad.
  if (row) Icon(&kindTexture_, left(1) - 39.5f, top(1), row->u, row->v, 0.1171875f, kBrown, p);
  slots_[2].text.Draw(1, p);
  if (row) {
    float y = top(2);
    for (const CraftMaterial& m : row->materials) {
      if (!m.present) continue;
      Icon(&kindTexture_, left(2) - 39.5f, y, m.u, m.v, 0.1171875f, kBrown, p);
      y += 40;
    }
  }
  slots_[4].text.Draw(1, p);
  slots_[5].text.Draw(1, p);
  if (row) {
    float y = top(5);
    for (const CraftMaterial& m : row->materials) {
      if (!m.present) continue;
      // A material without a monster gets no icon but still moves y on, because its fallback text
      // takes up a line.
      if (m.monster != 0) Icon(&monsterTexture_, left(5) - 39.5f, y, m.monsterU, m.monsterV, 0.046875f, ~0u, p);
      y += 40;
    }
  }
  slots_[7].text.Draw(1, p);
  for (int s : {9, 10, 11}) slots_[s].text.Draw(1, p);
  slots_[12].text.Draw(1, p);
  if (row)
    for (int k = 0; k < 3; ++k) {
      const CraftSkill& s = row->skills[k];
      if (s.present) Icon(&skillTexture_, left(9 + k) - 39.5f, top(9 + k), s.u, s.v, 0.234375f, s.color, p);
    }
  slots_[13].text.Draw(1, p);
  if (HasSeveralPages()) indicator_.Draw(1, p);
}
