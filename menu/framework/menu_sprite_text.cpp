// Texts on marker sprites: the layout places an invisible sprite where a
// text belongs and the screen draws its text onto it by id. The sprite gives
// position, box width, glyph size, colours and rotation; the object gives
// matrix, alpha, draw queue and priority.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "menu/framework/menu_obj.h"
#include "ui/text/font/font_string.h"
#include "ui/text/text_slots.h"

void PostMenuText(CFontString& text, int queue, int32_t priority) {
  // A text sink replaces the drawing: the font's own Draw is not called.
  if (GetMenuDrawSinks().text) {
    GetMenuDrawSinks().text(text, queue, priority);
    return;
  }
  text.Draw(queue, priority);
}

void CMenuObjBase::SetSpriteText(int32_t spriteId, const char* text, CFontString* font, int32_t align, bool keepColors,
                                 uint8_t, int32_t lineAlign, int32_t pagesToSkip, bool fit, float dx, float dy) {
  CMenuSprObj* sprite = GetSprManager()->FindSprite(spriteId);
  if (!sprite || !font) return;
  sprite->Hide();
  const MenuSprKey& k = sprite->key();
  // For a sprite at x 50 and 100 wide, align 1 gives 100 and align 2 gives 150. Align 5 has to
  // wait for the measured width.
  float x0 = k.x + dx;
  if (align == 1) x0 += k.width / 2;
  if (align == 2) x0 += k.width;
  if (!keepColors)
    for (int i = 0; i < 4; ++i) font->colors[size_t(i)] = k.colors[i];
  font->textAlpha = current.restAlpha;
  font->glyphWidth = k.height;
  font->glyphHeight = k.height;
  font->SetText(text ? text : "");
  // Measured after the glyph size and text are set, since the width depends on both.
  const float laidOut = font->GetSize().width;
  // A text 60 wide in a box of 100 moves in by (100 - 60) / 2 = 20. A wider text stays at the left
  // edge.
  if (align == 5 && k.width > std::trunc(laidOut)) x0 += (k.width - std::trunc(laidOut)) / 2;
  // Capped at the page count; zero or a negative number skips nothing.
  const int32_t pages = std::min(pagesToSkip, font->GetPageCount());
  for (int32_t i = 0; i < pages; ++i) font->NextPage();
  const float box = std::fabs(k.width);
  // A text 140 wide in a box of 100 is scaled by 100 / 140. The divisor is above zero because it
  // exceeds the box.
  if (fit && laidOut > box) font->SetScale(box / laidOut, 1, 1);
  font->SetPosition(x0, k.y + dy, 0);
  font->rotation = k.rotation;
  font->AlignLines(lineAlign);
  font->parent = world;
  if (GetMenuDrawSinks().spriteText) GetMenuDrawSinks().spriteText(this, spriteId, *font);
  PostMenuText(*font, int(drawQueue), int32_t(drawPriority));
  // The font belongs to the caller and may be used again, so the shrink must not carry over.
  // Colours, glyph size, position and rotation stay as set.
  font->SetScale(1, 1, 1);
}

void CMenuObjBase::SetSpriteTextF(int32_t spriteId, uint32_t number, CFontString* font, const char* format,
                                  int32_t anchor, bool keepColors, float dx, float dy) {
  CMenuSprObj* sprite = GetSprManager()->FindSprite(spriteId);
  if (!sprite || !font) return;
  sprite->Hide();
  const MenuSprKey& k = sprite->key();
  float x0 = k.x + 6 + dx;
  // For a sprite at x 50 and 100 wide, these anchors give 50 + 6 + 50 = 106, the next group 156,
  // and any other anchor 56.
  if (anchor == 2 || anchor == 5 || anchor == 8) x0 += k.width / 2;
  if (anchor == 1 || anchor == 4 || anchor == 7) x0 += k.width;
  font->textAlpha = current.restAlpha;
  if (!keepColors)
    for (int i = 0; i < 4; ++i) font->colors[size_t(i)] = k.colors[i];
  font->glyphWidth = k.height;
  font->glyphHeight = k.height;
  font->charSpacing = -6;
  // The number must be in slot 0 before the text that refers to it is set and measured.
  SetTextSlotUnsignedAt(0, 0, number, format);
  font->SetText("\x0B(0)");
  font->anchorMode = anchor;
  font->AlignLines(2);
  const float width = font->GetSize().width;
  // The 6 matches the spacing of -6 set above. A measured width of 126 counts as 120, so a box of
  // 100 gives a scale of 100 / 120.
  if (width - 6 > std::fabs(k.width)) font->SetScale(std::fabs(k.width) / (width - 6), 1, 1);
  font->SetPosition(x0, k.y + dy, 0);
  font->rotation = k.rotation;
  font->parent = world;
  if (GetMenuDrawSinks().spriteText) GetMenuDrawSinks().spriteText(this, spriteId, *font);
  PostMenuText(*font, int(drawQueue), int32_t(drawPriority));
  font->SetScale(1, 1, 1);
}
