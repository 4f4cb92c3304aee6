// The drawing of the shop label and of the site name display over the
// field: the plate's pieces and the texts through the shared primitive
// builder and a font string, the site's model ("sim:/UI/Site00.dat" with
// ".dav"), its texture dictionary "sim:/UI/TownMap<code>" and picture
// "U_MAP_<code>". The start-up installs them.
#pragma once
#include <cstdint>
#include <vector>

#include "field/event/shop_data.h"
#include "field/event/site_name.h"

class CSysTexObj;

// One textured quad of the field displays through the shared primitive
// builder into draw queue 1 with the sort key: corners (x0, y0)-(x1, y1),
// texture coordinates, one colour (ARGB). Nothing without the builder.
void DrawEventQuad(CSysTexObj* texture, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                   uint32_t color, int32_t key);

// Fills the label's drawing hooks (drawPiece, measureText, drawText).
void AddShopLabelDrawing(ShopLabelHooks* hooks);
SiteNameHooks SiteNameDrawing();

// The quads of one frame of the site display, in drawing order, as the
// draw hook lays them out for a picture of the given size with the letter
// table of text language `language`: map picture, name element (when the
// table draws it for the site), the letter pieces that have started,
// second element. Each {x, y, width, height, u0, v0, u1, v1, colour ARGB}.
struct SiteQuad {
  float x, y, width, height;
  float u0, v0, u1, v1;
  uint32_t color;
};
std::vector<SiteQuad> SiteNameQuads(const SiteNameDisplay& display, int language, float textureWidth,
                                    float textureHeight);
