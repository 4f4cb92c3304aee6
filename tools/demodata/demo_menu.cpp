// The menu framework's demo data.
#include "tools/demodata/demo_menu.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "base/bytes.h"
#include "tools/dds_writer.h"
#include "tools/demo_config_menus.h"
#include "tools/demo_menu_layout.h"
#include "tools/demo_model.h"
#include "tools/demo_book_menus.h"
#include "tools/demo_strategy_shop_menus.h"
#include "tools/demo_system_menus.h"
#include "tools/demo_theater_menus.h"
#include "tools/menu_layout_writer.h"
#include "tools/model_pack_writer.h"
#include "tools/texture_block_writer.h"
#include "tools/window_resource_writer.h"

namespace tools::demodata {

namespace {

// A texture of one colour (blue, green, red, alpha), 8 x 8 unless given.
Bytes Solid(uint8_t b, uint8_t g, uint8_t r, uint8_t a = 0xFF, uint32_t width = 8, uint32_t height = 8) {
  Bytes pixels;
  for (uint32_t i = 0; i < width * height; ++i) pixels.insert(pixels.end(), {b, g, r, a});
  return WriteDds(DdsBgra32(width, height, 1), pixels);
}

// The cursor's pointer: 32 x 32, clear but for a light arrow in its upper
// left quarter, pointing right: the pointer's quad hangs below and around
// the point it is given (a row's left edge), so the arrow stands before the
// row's text instead of over it.
Bytes Pointer() {
  Bytes pixels;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const float u = (x + 0.5f) / 32, v = (y + 0.5f) / 32;
      const bool inside = u >= 0.1f && u <= 0.5f && std::fabs(v - 0.25f) <= (0.5f - u) * 0.45f;
      pixels.insert(pixels.end(), {250, 250, 250, uint8_t(inside ? 0xFF : 0)});
    }
  return WriteDds(DdsBgra32(32, 32, 1), pixels);
}

// A menu panel (blue, green, red: its colour half-way down): 64 x 64, a
// vertical gradient from a lighter top to a darker foot, with a light rule
// along its top row and a dark one along its bottom row. Panels are
// stretched over sprites of any size, so the panel has no left and right
// rims, whose width would change with the sprite's.
Bytes Panel(uint8_t b, uint8_t g, uint8_t r) {
  constexpr uint32_t kSide = 64;
  Bytes pixels;
  for (uint32_t y = 0; y < kSide; ++y) {
    const float t = (float(y) + 0.5f) / kSide;
    const float k = y < 2 ? 1.45f : y >= kSide - 2 ? 0.55f : 1.18f - 0.36f * t;
    const auto shade = [k](uint8_t c) { return uint8_t(std::min(255.0f, std::round(float(c) * k))); };
    for (uint32_t x = 0; x < kSide; ++x) pixels.insert(pixels.end(), {shade(b), shade(g), shade(r), 0xFF});
  }
  return WriteDds(DdsBgra32(kSide, kSide, 1), pixels);
}

// An icon of one colour (blue, green, red) at the sizes the solid ones had:
// a bevelled tile, its rim darker, its face lighter towards the top left,
// so that an icon magnified over a menu row reads as a raised button.
Bytes Icon(uint8_t b, uint8_t g, uint8_t r, uint32_t width = 8, uint32_t height = 8) {
  Bytes pixels;
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      const bool rim = x == 0 || y == 0 || x + 1 == width || y + 1 == height;
      const float t = (float(x) / float(width) + float(y) / float(height)) / 2.0f;
      const float k = rim ? 0.55f : 1.25f - 0.45f * t;
      const auto shade = [k](uint8_t c) {
        return uint8_t(std::min(255.0f, std::round(float(c) * k + 20.0f * (k - 0.55f))));
      };
      pixels.insert(pixels.end(), {shade(b), shade(g), shade(r), 0xFF});
    }
  return WriteDds(DdsBgra32(width, height, 1), pixels);
}

struct DemoTexture {
  const char* name;
  uint8_t b, g, r;
};
struct DemoDictionary {
  const char* file;  // under UI/, without the extension
  std::vector<DemoTexture> textures;
};

// The layout's panels take U_MENUPANEL00..03; the cursor's pointer and
// glow come from ComAll; every other dictionary holds one texture of its own.
const std::vector<DemoDictionary>& Dictionaries() {
  static const std::vector<DemoDictionary> dictionaries = {
      {"Menu",
       {{"U_MENUPANEL00", 200, 60, 40},
        {"U_MENUPANEL01", 40, 160, 60},
        {"U_MENUPANEL02", 60, 60, 200},
        {"U_MENUPANEL03", 180, 180, 40},
        {"U_BTL_SUB_ICON", 90, 90, 90},
        {"U_MENUBTLINFO03", 70, 70, 110}}},
      {"ComAll", {{"U_COMALLCUR00", 250, 250, 250}, {"U_COMALLWIN04", 61, 132, 216}}},
      {"WindowTest", {{"U_MENUWINTEST00", 10, 20, 30}}},
      {"WindowFukidashi", {{"U_MENUFUKIDASHI00", 30, 20, 10}}},
      {"IconAbn", {{"U_ICONABN00", 0, 0, 255}}},
      {"IconAtt", {{"U_ICONATT00", 0, 255, 0}}},
      {"IconCha", {{"U_ICONCHA00", 255, 0, 0}}},
      {"IconChara", {{"U_ICONCHARA00", 0, 255, 255}}},
      {"IconComp", {{"U_ICONCOMP00", 255, 0, 255}}},
      {"IconKind", {{"U_ICONKIND00", 255, 255, 0}}},
      {"IconSort", {{"U_ICONSORT00", 128, 0, 255}}},
      {"IconSym", {{"U_ICONSYM00", 0, 128, 255}}},
      {"IconMons", {{"U_ICONMONS00", 255, 128, 0}}},
      // The sprite test's texture and the status screen's pictures.
      {"MenuWorldmap000", {{"U_MENUWORLDMAP000", 40, 120, 40}}},
      {"MenuStatus00", {{"U_MENUSTAUS00", 20, 20, 20}}},
      {"MenuStatus01", {{"U_MENUSTAUS01", 40, 20, 20}}},
      {"MenuStatus02", {{"U_MENUSTAUS02", 60, 20, 20}}},
      {"MenuStatus03", {{"U_MENUSTAUS03", 80, 20, 20}}},
      {"MenuStatus04", {{"U_MENUSTAUS04", 100, 20, 20}}},
      {"MenuStatus05", {{"U_MENUSTAUS05", 120, 20, 20}}},
      {"MenuStatus06", {{"U_MENUSTAUS06", 140, 20, 20}}},
      {"MenuStatus07", {{"U_MENUSTAUS07", 160, 20, 20}}},
      {"MenuStatus08", {{"U_MENUSTAUS08", 180, 20, 20}}},
      // The item pictures: every demo item's icon name is its label "item".
      {"item", {{"U_item", 40, 200, 220}}},
  };
  return dictionaries;
}

bool Write(const std::string& path, const Bytes& bytes) {
  if (WriteFileBytes(path, bytes)) return true;
  std::fprintf(stderr, "demodata: cannot write %s\n", path.c_str());
  return false;
}

}  // namespace

bool WriteDemoMenuFiles(const std::string& folder) {
  for (const DemoDictionary& d : Dictionaries()) {
    TextureBlockDesc block;
    for (const DemoTexture& t : d.textures) {
      if (std::string(t.name) == "U_COMALLCUR00")
        block.textures2D.push_back({t.name, 32, 32, 1, Pointer()});
      else if (std::string(t.name) == "U_ICONSORT00")  // 16 x 8: its quads stand apart in the draw log
        block.textures2D.push_back({t.name, 16, 8, 1, Icon(t.b, t.g, t.r, 16, 8)});
      else if (std::string(t.name).rfind("U_ICON", 0) == 0)
        block.textures2D.push_back({t.name, 8, 8, 1, Icon(t.b, t.g, t.r)});
      else if (std::string(t.name).rfind("U_MENUPANEL0", 0) == 0)
        block.textures2D.push_back({t.name, 64, 64, 1, Panel(t.b, t.g, t.r)});
      else
        block.textures2D.push_back({t.name, 8, 8, 1, Solid(t.b, t.g, t.r)});
    }
    const TextureBlockFiles files = WriteTextureBlock(block);
    const std::string base = folder + "/UI/" + d.file;
    if (!Write(base + ".txm", files.header) || !Write(base + ".txv", files.data)) return false;
  }
  // The menu background is the demo model; the cursor's effects are the
  // demo model shrunk to a speck (the cursor draws them over the menu's
  // windows, where the full model's opaque quad hid the windows' corners).
  const ModelPackFiles model = DemoModelPack(), speck = WriteModelPack(DemoModelEntries(kDemoEffectSpeck));
  for (const char* name : {"MenuParticle2", "MenuParticle3", "MenuParticleBG"}) {
    const ModelPackFiles& files = std::string(name) == "MenuParticleBG" ? model : speck;
    const std::string base = folder + "/UI/" + name;
    if (!Write(base + ".dat", files.model) || !Write(base + ".dav", files.texture)) return false;
  }
  return true;
}

Bytes DemoMenuLayoutFile(bool damaged) {
  MenuLayoutDesc desc = DemoGameMenuLayout();
  Bytes file = WriteMenuLayout(desc);
  // The first set's first sprite record follows the header, the class
  // header and the set's child records (152 bytes, padded to 16): its
  // length word claims more than the file holds.
  size_t sprite = 32 + 96;
  for (size_t i = 0; i < desc.sets[0].children.size(); ++i) sprite = (sprite + 152 + 15) / 16 * 16;
  if (damaged) base::StoreU32LE(file.data() + sprite, uint32_t(file.size()));
  return file;
}

}  // namespace tools::demodata
