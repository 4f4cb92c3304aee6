// The item window's list (icons, names, counts), update and drawing.
#include "ui/window/item_window.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "base/bytes.h"
#include "engine/file/load_file.h"
#include "game/state/item_data.h"
#include "ui/text/string_dic.h"
#include "ui/text/text_language.h"
#include "ui/window/window_manager.h"
#include "ui/window/window_services.h"
#include "ui/window/window_sound.h"
#include "ui/window/window_style.h"

namespace {

namespace uw = ui::window;

}  // namespace

// Slot 0 holds the finished list, slot 2 the title, and slots 3, 4 and 5 the separator, header and
// footer that SetItems joins into slot 0. The title is left out of the loop because it has its own
// colour and glyph size.
CWindowItem::CWindowItem() {
  for (int s : {0, 1, 3, 4, 5}) {
    CFontString& t = slots_[s].text;
    StyleWindowText(&t, {});
    t.charSpacing = 2;
    t.lineSpacing = 10;
    ApplyWindowOutline(&t);
  }
  slots_[1].text.anchorMode = 6;
  slots_[1].text.AlignLines(2);
  slots_[1].text.proportional = false;
  StyleWindowText(&slots_[2].text, {.color = kWindowTitleColor, .glyph = 24});
  barTexture_.Init("U_USUALSYSWIN10", nullptr);
  tileTexture_.Init("U_USUALSYSWIN11", nullptr);
  iconTexture_.Init("U_ICONKIND00", nullptr);
}

CWindowItem::~CWindowItem() { CWindowItem::Release(); }

bool CWindowItem::Create(const WindowCreateParams* params) {
  if (!CWindowBase::Create(params)) {
    DebugPrintf("Create() Failure (arg == %s)\n", "NULL");
    return false;
  }
  return true;
}

// The flag guards the textures only, since the destructor calls this again after an explicit
// release; the base release runs on each call.
void CWindowItem::Release() {
  if (!released_) {
    released_ = true;
    barTexture_.Release();
    tileTexture_.Release();
    iconTexture_.Release();
  }
  CWindowBase::Release();
}

CFontString* CWindowItem::GetTextObject(int slot) { return slot >= 0 && slot < kSlots ? &slots_[slot].text : nullptr; }

const char* CWindowItem::GetString(int slot, int language) const {
  return slot >= 0 && slot < kSlots ? slots_[slot].Get(language) : nullptr;
}

void CWindowItem::SetString(int slot, const char* text, int language, bool apply, bool) {
  if (slot >= 0 && slot < kSlots) slots_[slot].Store(text, language, apply);
}

// Builds the rows first and then the list text from them. Separator, header and footer must be
// stored before this call, because they are read here once and later changes do not reach the
// list. A null array or a count of zero or less returns early and keeps the previous rows and
// text.
void CWindowItem::SetItems(const WindowItemEntry* entries, int count) {
  if (!entries || count <= 0) return;
  rows_.assign(size_t(count), WindowItemRow{});
  const CItemData& items = GetItemData();
  for (int j = 0; j < count; ++j) {
    WindowItemRow& row = rows_[size_t(j)];
    row.entry = entries[j];
    row.index = j;
    // Widened to 64 bits before negating, as the lowest 32-bit value has no positive counterpart.
    // The sign is not counted as a digit: -120 gives 3.
    int64_t n = row.entry.count < 0 ? -int64_t(row.entry.count) : row.entry.count;
    row.digits = 1;
    while (n >= 10) n /= 10, ++row.digits;
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%0*d", int(row.digits), int(row.entry.count));
    row.countText = buffer;
    // A non-item entry skips the lookup and keeps category 0, which means no icon; its line takes
    // a fixed text as the name.
    if (row.entry.itemId == INT_MAX) continue;
    const uint8_t* record = items.GetRecordById(row.entry.itemId);
    row.category = record ? int32_t(base::LoadU32LE(record + game::state::ItemField::kCategory)) : 0;
    if (row.category < 0) row.category = 0;
    // The icon sheet has eight 32-texel cells per row in 256 texels. Category 11 is column 3, row
    // 1, so u is 0.375 and v is 0.125.
    row.u = float(row.category % 8) * 32 / 256;
    row.v = float(row.category / 8) * 32 / 256;
  }
  const int language = GetTextLanguage();
  auto text = [&](int slot) {
    const char* t = slots_[slot].Get(language);
    return std::string(t ? t : "");
  };
  const std::string header = text(4), footer = text(5);
  std::string separator = text(3);
  if (separator.empty()) separator = GetTextById(10102);
  std::string list;
  if (!header.empty()) list += header + "\n";
  for (size_t i = 0; i < rows_.size(); ++i) {
    const WindowItemRow& row = rows_[i];
    // Breaks go between rows, while header and footer bring their own, so the text never ends in
    // an empty line that would add height.
    if (i > 0) list += "\n";
    const std::string name =
        row.entry.itemId == INT_MAX ? std::string(GetTextById(10048)) : items.GetName(items.GetIndex(row.entry.itemId));
    list += "\x03(4)" + name + "\x03(0)" + separator + row.countText;
  }
  if (!footer.empty()) list += "\n" + footer;
  slots_[0].Store(list.c_str(), language, true);
  slots_[0].text.ApplyAlign();
}

bool CWindowItem::Update() {
  if (!IsActive()) return false;
  // Flag 6 is set only once the sound has really started, so a failed attempt is repeated on the
  // next update.
  if (!GetFlag(6) && PlayWindowSound(GetId(), GetWindowSoundLabel(1, GetFlag(8) ? 1 : 0))) SetFlag(6, true);
  IWindowStyle* style = GetStyle();
  const CFontString &list = slots_[0].text, &title = slots_[2].text;
  // The frame follows the wider of list and title: widths 300 and 200 give 462. The size is set
  // before the base update and the positions after it, so the text is placed against the current
  // frame.
  const float w = std::max(list.pageWidth, title.pageWidth) + 162, h = list.pageHeight + 134;
  style->SetSize(2, w, h);
  style->SetSize(1, w, h);
  if (CWindowBase::Update()) return true;
  Vec3 c{0, 0, 0};
  style->GetDrawPosition(&c);
  const float hh = style->GetHalfHeight(2);
  slots_[2].text.SetPosition(c.x, c.y - (hh - 48), c.z);
  // The position is the block's centre, so half the page height puts its top edge 79 below the
  // frame's top. The shift of 17 to the right leaves room for the icons.
  slots_[0].text.SetPosition(c.x + 17, c.y - hh + 79 + list.pageHeight / 2, c.z);
  ArmAdvance();
  if (IsInputWaiting() || !IsAdvanceReady() || (!style->IsState(kStyleOpened) && !style->IsState(kStyleShown)))
    return false;
  bool ended = false;
  // Any nonzero answer advances the text, and the window closes only when the advance reports the
  // end. This call still returns false; true comes only from the base update above.
  if (CheckInput(1, false) != 0) ended = slots_[0].text.RequestAdvance(1);
  slots_[0].text.ApplyAlign();
  if (ended || IsTimedOut()) style->SetState(kStyleClosing);
  return false;
}

// Finds the top of the first item line from the list's centre. A header shares the list block, so
// its height plus 12 is skipped; without one the rows start at the block's top.
float CWindowItem::IconTop() const {
  const CFontString& list = slots_[0].text;
  const CFontString& header = slots_[4].text;
  return list.posY - list.pageHeight / 2 + (header.pageHeight > 0 ? header.pageHeight + 12 : 0.0f);
}

void CWindowItem::BuildIcon(const WindowItemRow& row, float top, SysPrimitiveVertex out[4]) const {
  const CFontString& list = slots_[0].text;
  const float left = list.posX - list.pageWidth / 2 - 39.5f;
  // Samples 30 of each cell's 32 texels, so the icon is drawn one to one at 30 units and stays
  // clear of the neighbouring cell.
  constexpr float kCell = 30.0f / 256;
  constexpr uint32_t kColor = 0xFF694137u;
  out[0] = uw::WindowVertex(left, top, row.u, row.v, kColor);
  out[1] = uw::WindowVertex(left, top + 30, row.u, row.v + kCell, kColor);
  out[2] = uw::WindowVertex(left + 30, top, row.u + kCell, row.v, kColor);
  out[3] = uw::WindowVertex(left + 30, top + 30, row.u + kCell, row.v + kCell, kColor);
}

int CWindowItem::BuildIcons(SysPrimitiveVertex* out, int capacity) const {
  float top = IconTop();
  int n = 0;
  for (const WindowItemRow& row : rows_) {
    // A quad is written whole or not at all: a capacity of 10 yields at most 8 vertices.
    if (row.category != 0 && n + 4 <= capacity) {
      BuildIcon(row, top, out + n);
      n += 4;
    }
    // Rows without an icon still take their 40 units, or the icons below would slip away from
    // their lines.
    top += 40;
  }
  return n;
}

void CWindowItem::Draw() {
  if (!GetFlag(21)) return;
  DrawFrame();
  IWindowStyle* style = GetStyle();
  if (!style->IsState(kStyleShown)) return;
  const int32_t priority = GetValue(2);
  barStrips_.DrawListBar(*style, &barTexture_, priority, slots_[0].text.GetRevealedLineCount() + 1, 0);
  tileStrips_.DrawTiledBackground(*style, &tileTexture_, priority);
  // Each icon is its own strip: the quads are not joined.
  float top = IconTop();
  for (const WindowItemRow& row : rows_) {
    if (row.category != 0) {
      SysPrimitiveVertex v[4];
      BuildIcon(row, top, v);
      uw::WindowStrip strip;
      strip.texture = &iconTexture_;
      strip.priority = priority;
      strip.vertices = v;
      strip.count = 4;
      uw::SubmitWindowStrip(strip);
    }
    top += 40;
  }
  // Slots 3 to 5 are not drawn, as their text is already part of the list in slot 0.
  for (int s : {2, 1, 0}) slots_[s].text.Draw(1, priority);
}
