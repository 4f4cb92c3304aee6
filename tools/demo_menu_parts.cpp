/*
 * Builds layout records from plain numbers and gathers them in a description. Sprites go into Set
 * and its result into AddSet, which keeps one set per name, so several screens can ask for the
 * shared panels without doubling them. MenuWaitScript stands apart: it joins script text and
 * assembles it into bytes.
 */
#include "tools/demo_menu_parts.h"

#include "tools/cscript_calls.h"
#include "tools/cscript_writer.h"

namespace tools::demo_menu {

namespace {
constexpr const char* kPanels[4] = {"U_MENUPANEL00", "U_MENUPANEL01", "U_MENUPANEL02", "U_MENUPANEL03"};
}  // namespace

// The panel number wraps after 3, so 5 picks U_MENUPANEL01. It must not be negative, as the
// remainder could then index before the array.
MenuLayoutSprite Sprite(int32_t id, float x, float y, float width, float height, bool marker, int panel) {
  MenuLayoutSprite s;
  s.texture = kPanels[panel % 4];
  s.id = id;
  s.rest.x = x;
  s.rest.y = y;
  s.rest.width = width;
  s.rest.height = height;
  // Copied once the rest fields are filled, so both positions agree.
  s.start = s.rest;
  s.hidden = marker;
  return s;
}

MenuLayoutChild Child(const char* name, float x, float y) {
  MenuLayoutChild c;
  c.name = name;
  c.restX = c.startX = x;
  c.restY = c.startY = y;
  c.startAlpha = 1;
  return c;
}

MenuLayoutSet Set(const char* name, std::vector<MenuLayoutSprite> sprites) {
  MenuLayoutSet set;
  set.name = name;
  set.sprites = std::move(sprites);
  return set;
}

void AddSet(MenuLayoutDesc* desc, MenuLayoutSet set) {
  // The first set of a name wins: a later one is dropped without notice, even if its sprites
  // differ.
  for (const MenuLayoutSet& s : desc->sets)
    if (s.name == set.name) return;
  desc->sets.push_back(std::move(set));
}

void AddCommonPanelSets(MenuLayoutDesc* desc) {
  AddSet(desc,
         Set("class CMenuObjHelpBar", {Sprite(10, 0, 0, 1280, 40, false, 1), Sprite(1000, 40, 6, 1200, 28, true)}));
  AddSet(desc, Set("class CMenuObjComInfo", {Sprite(10, -10, -10, 480, 110, false, 2),
                                             Sprite(1000, 0, 0, 460, 30, true), Sprite(1100, 0, 40, 460, 50, true)}));
  AddSet(desc, Set("class CMenuObjComItemInfo",
                   {Sprite(10, -10, -10, 480, 140, false, 3), Sprite(1300, 0, 0, 64, 64, false, 2),
                    Sprite(1000, 70, 0, 390, 28, true), Sprite(1100, 0, 70, 460, 50, true)}));
  AddSet(desc,
         Set("class CMenuObjComSkillInfo", {Sprite(10, -10, -10, 480, 110, false, 2), Sprite(1000, 0, 0, 460, 30, true),
                                            Sprite(1100, 0, 40, 460, 50, true)}));
}

base::Result<Bytes> MenuWaitScript(const std::string& before, const std::string& after, const std::string& data) {
  // The ten ticks let the scene start. Without them the loop could test flag 9 before it is set
  // and fall through to AFTER at once.
  std::string code = before + WaitTicks(10);
  code += "open:\n" + WaitTicks(1) + IntSlot(9) + NativeResult(1, "is_gamestate") + "jnz open\n";
  code += after + "end\n" + (data.empty() ? "" : ".data\n" + data);
  base::Result<CScriptImage> image = AssembleCScript(code);
  if (!image.ok()) return image.error();
  return image->bytes;
}

}  // namespace tools::demo_menu
