// The drawing of the shop label and of the site name display over the
// field: the plate's pieces and the texts through the shared primitive
// builder and a font string, the site's model ("sim:/UI/Site00.dat" with
// ".dav"), its texture dictionary "sim:/UI/TownMap<code>" and picture
// "U_MAP_<code>". The start-up installs them.
#pragma once
#include "field/event/shop_data.h"
#include "field/event/site_name.h"

// Fills the label's drawing hooks (drawPiece, measureText, drawText).
void AddShopLabelDrawing(ShopLabelHooks* hooks);
SiteNameHooks SiteNameDrawing();

// The quads of one frame of the site display, in drawing order, as the
// draw hook lays them out for a picture of the given size: map picture,
// name element (when `nameShown`), second element. Each {x, y, width,
// height, u0, v0, u1, v1, colour ARGB}.
struct SiteQuad {
  float x, y, width, height;
  float u0, v0, u1, v1;
  uint32_t color;
};
int SiteNameQuads(const SiteNameDisplay& display, float textureWidth, float textureHeight, bool nameShown,
                  SiteQuad (&out)[3]);
