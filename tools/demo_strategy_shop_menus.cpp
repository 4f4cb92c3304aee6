/*
 * Builds the demo layouts of the strategy, cooking, shop and grade shop screens, and the scripts
 * that open the shop, the grade shop and the camp menu. The layout part first hangs child panels
 * on root sets already in the description, then appends the sets that hold the panels' sprites,
 * many of them under the child's name with "class " in front. The scripts are put together as
 * assembler text, with setup calls ahead of the call that opens a screen. The shop script also
 * carries two binary shop records as data.
 */
#include "tools/demo_strategy_shop_menus.h"

#include <string>
#include <vector>

#include "tools/cscript_calls.h"
#include "tools/cscript_writer.h"
#include "tools/demo_menu_parts.h"

namespace tools {

namespace {

using demo_menu::AddSet;
using demo_menu::Child;
using demo_menu::Set;
using demo_menu::Sprite;

// `count` text rows from `firstId`, `step` apart, behind them a panel.
std::vector<MenuLayoutSprite> Rows(int32_t firstId, int32_t count, float x, float y, float width, float step,
                                   int panel) {
  // The panel goes in first, with a margin of 10 on each side. Eight rows of width 320 at the
  // origin, 40 apart, get a panel at (-10, -10) of 340 x 340. Rows are 28 high, so a smaller step
  // would make them overlap.
  std::vector<MenuLayoutSprite> s = {Sprite(10, x - 10, y - 10, width + 20, step * float(count) + 20, false, panel)};
  for (int32_t i = 0; i < count; ++i) s.push_back(Sprite(firstId + i, x, y + step * float(i), width, 28, true));
  return s;
}

// Keeps the order of both lists, so appended sprites come after those already in `to`.
void Append(std::vector<MenuLayoutSprite>* to, std::vector<MenuLayoutSprite> more) {
  to->insert(to->end(), more.begin(), more.end());
}

// A member panel: portrait, HP number and gauge, cursor row and markers.
std::vector<MenuLayoutSprite> MemberPanel(std::vector<MenuLayoutSprite> extra) {
  // Sprites 10 and 4000 both cover the full 150 x 100; what the caller passes in follows them.
  std::vector<MenuLayoutSprite> s = {Sprite(10, 0, 0, 150, 100, false, 1), Sprite(4000, 0, 0, 150, 100, true)};
  Append(&s, std::move(extra));
  return s;
}

}  // namespace

// Only roots already in `desc` get children, and whatever children they had are replaced; a root
// that is absent is skipped without notice. The names are compared whole, including the "class "
// prefix. This loop has to end before anything is appended to desc->sets, because growing the
// vector can invalidate the `set` reference and the loop's iterators.
void AddStrategyShopMenuSets(MenuLayoutDesc* desc) {
  for (MenuLayoutSet& set : desc->sets) {
    // Children in the roots' chain order.
    if (set.name == "class CMenuObjStraCommand")
      set.children = {Child("CMenuObjComBG", 0, 0),
                      Child("CMenuObjHelpBar", 0, 660),
                      Child("CMenuObjComName", 40, 40),
                      Child("CMenuObjStraCommandShortCut", 60, 120),
                      Child("CMenuObjStraCommandList", 560, 120),
                      Child("CMenuObjComInfo", 60, 520)};
    if (set.name == "class CMenuObjStraMarch")
      set.children = {Child("CMenuObjComBG", 0, 0),           Child("CMenuObjHelpBar", 0, 660),
                      Child("CMenuObjComName", 40, 40),       Child("CMenuObjStraMarchEdit", 760, 380),
                      Child("CMenuObjStraMarchExt", 60, 600), Child("CMenuObjStraMarchCharaList", 60, 120)};
    if (set.name == "class CMenuObjStraOparation")
      set.children = {Child("CMenuObjComBG", 0, 0),
                      Child("CMenuObjHelpBar", 0, 660),
                      Child("CMenuObjComName", 40, 40),
                      Child("CMenuObjStraOparationSelect", 300, 40),
                      Child("CMenuObjStraOparationParam", 0, 0),
                      Child("CMenuObjComInfo", 60, 580),
                      Child("CMenuObjStraOparationList", 0, 0)};
    // The ingredient panel and the shortcut panel share the place (700, 330). The result window
    // and the message box sit at (0, 0), so the window's own sprites carry its position on the
    // screen.
    if (set.name == "class CMenuObjCook")
      set.children = {Child("CMenuObjComBG", 0, 0),
                      Child("CMenuObjHelpBar", 0, 660),
                      Child("CMenuObjComCookInfo", 700, 100),
                      Child("CMenuObjComName", 40, 40),
                      Child("CMenuObjCookCharge", 60, 100),
                      Child("CMenuObjCookList", 60, 330),
                      Child("CMenuObjCookIngred", 700, 330),
                      Child("CMenuObjCookCharaList", 380, 100),
                      Child("CMenuObjCookShortCut", 700, 330),
                      Child("CMenuObjCookUse", 0, 0),
                      Child("CMenuObjMessageBox", 0, 0)};
    // The buy, compose and sell lists share (320, 140), and the item and skill info panels share
    // (780, 500). Moving one of them means moving its partners too.
    if (set.name == "class CMenuObjShop")
      set.children = {Child("CMenuObjComBG", 0, 0),
                      Child("CMenuObjHelpBar", 0, 660),
                      Child("CMenuObjComItemInfo", 780, 500),
                      Child("CMenuObjShopName", 40, 40),
                      Child("CMenuObjShopListBuy", 320, 140),
                      Child("CMenuObjShopDolm", 40, 420),
                      Child("CMenuObjShopMaterial", 780, 120),
                      Child("CMenuObjShopSkill", 780, 330),
                      Child("CMenuObjShopSort", 320, 90),
                      Child("CMenuObjShopCharaList", 40, 520),
                      Child("CMenuObjShopListComp", 320, 140),
                      Child("CMenuObjShopSelect", 40, 140),
                      Child("CMenuObjShopMode", 320, 40),
                      Child("CMenuObjComSkillInfo", 780, 500),
                      Child("CMenuObjShopListSell", 320, 140),
                      Child("CMenuObjMessageBox", 0, 0)};
    if (set.name == "class CMenuObjGradeShop")
      set.children = {Child("CMenuObjComBG", 0, 0),
                      Child("CMenuObjHelpBar", 0, 660),
                      Child("CMenuObjComInfo", 80, 560),
                      Child("CMenuObjGradeShopList", 80, 120),
                      Child("CMenuObjGradeShopRest", 900, 40),
                      Child("CMenuObjComName", 40, 40),
                      Child("CMenuObjMessageBox", 0, 0)};
  }
  // Appends without looking for a set of the same name, unlike the common panels at the end, so
  // running this function twice on one description would give it duplicate sets.
  auto add = [desc](MenuLayoutSet set) { desc->sets.push_back(std::move(set)); };

  // ---- strategy: the shortcuts, their list, the formation and the grid.
  std::vector<MenuLayoutSprite> shortcut = Rows(1000, 4, 60, 40, 300, 64, 0);
  // The glyphs need a table of their own because they don't follow the rows: the rows lie evenly
  // at 40, 104, 168 and 232, the glyphs at 35, 96, 144 and 237. All four have id 0, so the id
  // can't tell them apart.
  const float glyphY[4] = {35, 96, 144, 237};
  for (float y : glyphY) shortcut.push_back(Sprite(0, 6, y, 48, 48, false, 2));
  Append(&shortcut, {Sprite(1100, 60, 0, 300, 28, true), Sprite(1200, 60, 300, 300, 28, true),
                     Sprite(2000, 380, 220, 48, 64, false, 3)});
  add(Set("class CMenuObjStraCommandShortCut", std::move(shortcut)));
  std::vector<MenuLayoutSprite> strategies = Rows(1000, 8, 0, 0, 320, 40, 1);
  // Sprite 2000 is as tall as the eight rows together, 8 x 40 = 320; 2100 and 2101 sit just above
  // and below it. A change to the row count or step has to be carried over to these numbers.
  Append(&strategies, {Sprite(2000, 340, 0, 12, 320, false, 2), Sprite(2100, 334, -24, 24, 20, false, 3),
                       Sprite(2101, 334, 324, 24, 20, false, 3)});
  add(Set("class CMenuObjStraCommandList", std::move(strategies)));
  std::vector<MenuLayoutSprite> field = {Sprite(10, -180, -180, 144, 360, false, 0)};
  // The four markers all start at (0, 0); the layout itself holds no formation.
  for (int32_t i = 0; i < 4; ++i) field.push_back(Sprite(1000 + i, 0, 0, 48, 64, false, 3));
  add(Set("class CMenuObjStraMarchEdit", std::move(field)));
  add(Set("class CMenuObjStraMarchExt", {Sprite(1000, 0, 0, 600, 28, true)}));
  // This set has no sprites of its own, only four copies of the member panel. At 110 apart, panels
  // 100 high leave a gap of 10.
  MenuLayoutSet members = Set("class CMenuObjStraMarchCharaList", {});
  for (int32_t i = 0; i < 4; ++i) members.children.push_back(Child("CMenuObjStraMarchCharaOne", 0, 110 * float(i)));
  add(members);
  add(Set("class CMenuObjStraMarchCharaOne",
          MemberPanel({Sprite(1200, 4, 4, 48, 64, false, 2), Sprite(1000, 60, 6, 80, 24, true),
                       Sprite(1100, 60, 34, 80, 8, false, 3), Sprite(1300, 60, 50, 60, 24, true),
                       Sprite(1001, 120, 50, 30, 24, true)})));
  std::vector<MenuLayoutSprite> grid = {Sprite(10, 40, 200, 1200, 340, false, 1)};
  for (int32_t j = 0; j < 4; ++j) grid.push_back(Sprite(1000 + j, 313 + 190 * float(j), 220, 180, 28, true));
  for (int32_t i = 0; i < 8; ++i) grid.push_back(Sprite(1100 + i, 60, 260 + 35 * float(i), 240, 28, true));
  // The id encodes the cell as 2000 + 100 x column + row. Column 2, row 5 is sprite 2205 at x =
  // 313 + 380 = 693 and y = 260 + 175 = 435, which lines up with heading 1002 above and row name
  // 1105 at the left.
  for (int32_t j = 0; j < 4; ++j)
    for (int32_t r = 0; r < 8; ++r)
      grid.push_back(Sprite(2000 + 100 * j + r, 313 + 190 * float(j), 260 + 35 * float(r), 180, 28, true));
  Append(&grid, {Sprite(3000, 270, 300, 30, 40, false, 3), Sprite(3001, 1080, 300, 30, 40, false, 3)});
  add(Set("class CMenuObjStraOparationParam", std::move(grid)));
  add(Set("class CMenuObjStraOparationSelect", {Sprite(1200, 0, 0, 600, 32, true)}));
  std::vector<MenuLayoutSprite> options;
  // Three columns of 60 make a window 180 wide, each cut into a top edge of 12, a middle of 360
  // and a bottom edge of 12. The middle is sized for the nine option rows, 9 x 40 = 360, and the
  // rows' width of 164 leaves 8 free at either side.
  for (int32_t c = 0; c < 3; ++c) {
    options.push_back(Sprite(2000 + c, 60 * float(c), 0, 60, 12, false, 2));
    options.push_back(Sprite(2100 + c, 60 * float(c), 12, 60, 360, false, 2));
    options.push_back(Sprite(2200 + c, 60 * float(c), 372, 60, 12, false, 2));
  }
  for (int32_t i = 0; i < 9; ++i) options.push_back(Sprite(1000 + i, 8, 16 + 40 * float(i), 164, 28, true));
  add(Set("class CMenuObjStraOparationList", std::move(options)));

  // ---- cooking: the cook panel, recipes, ingredients, members, shortcuts
  // and the result window.
  add(Set("class CMenuObjCookCharge",
          {Sprite(10, -10, -10, 320, 220, false, 0), Sprite(1200, 0, 0, 48, 64, false, 2),
           Sprite(1000, 60, 0, 100, 28, true), Sprite(1001, 60, 60, 100, 28, true), Sprite(1100, 60, 30, 240, 28, true),
           Sprite(1101, 60, 90, 240, 28, true), Sprite(4000, 60, 30, 240, 28, true)}));
  std::vector<MenuLayoutSprite> recipes = Rows(1000, 7, 0, 0, 300, 40, 1);
  // Sprite 2000 spans the seven rows (7 x 40 = 280), and 2100 has exactly the place and size of
  // the first row.
  Append(&recipes, {Sprite(2000, 320, 0, 12, 280, false, 2), Sprite(2100, 0, 0, 300, 28, true)});
  add(Set("class CMenuObjCookList", std::move(recipes)));
  std::vector<MenuLayoutSprite> ingredients = {Sprite(10, -10, -10, 520, 300, false, 3),
                                               Sprite(1000, 0, 0, 300, 28, true)};
  // Each ingredient is one line of six sprites: the hundreds of the id give the column, the last
  // digit the line. The third ingredient (i = 2) lies at y = 120 with ids 1102, 1202 and so on up
  // to 1602.
  for (int32_t i = 0; i < 6; ++i) {
    const float y = 40 + 40 * float(i);
    Append(&ingredients, {Sprite(1100 + i, 0, y, 32, 32, false, 2), Sprite(1200 + i, 40, y, 260, 28, true),
                          Sprite(1300 + i, 320, y, 60, 28, true), Sprite(1400 + i, 400, y, 60, 28, true),
                          Sprite(1500 + i, 300, y, 16, 28, false, 1), Sprite(1600 + i, 380, y, 16, 28, false, 1)});
  }
  add(Set("class CMenuObjCookIngred", std::move(ingredients)));
  MenuLayoutSet cooks = Set("class CMenuObjCookCharaList", {});
  // Fills two columns from left to right. The division is done on integers before the cast, so
  // both members of a pair get the same y: member 5 goes to (160, 104), and member 8 stands alone
  // at (0, 208).
  for (int32_t i = 0; i < 9; ++i)
    cooks.children.push_back(Child("CMenuObjCookCharaOne", 160 * float(i % 2), 52 * float(i / 2)));
  add(cooks);
  std::vector<MenuLayoutSprite> cook = {Sprite(10, 0, 0, 150, 48, false, 1),    Sprite(1000, 2, 2, 36, 44, false, 2),
                                        Sprite(1100, 44, 30, 100, 6, false, 3), Sprite(1101, 44, 38, 100, 6, false, 0),
                                        Sprite(4000, 0, 0, 150, 48, true),      Sprite(1203, 44, 2, 100, 24, true)};
  // Ids 1200-1202 are three small marks at x = 44, 64 and 84, in the same area as the text sprite
  // 1203 added above.
  for (int32_t i = 0; i < 3; ++i) cook.push_back(Sprite(1200 + i, 44 + 20 * float(i), 4, 16, 16, false, 3));
  add(Set("class CMenuObjCookCharaOne", std::move(cook)));
  std::vector<MenuLayoutSprite> slots = Rows(1000, 4, 60, 52, 300, 48, 0);
  // Here the glyphs and the sprites at the right follow the row step of 48 exactly, starting at 52
  // like the rows. As in the strategy shortcuts, the glyphs all have id 0.
  for (int32_t k = 0; k < 4; ++k) {
    slots.push_back(Sprite(0, 6, 52 + 48 * float(k), 48, 48, false, 2));
    slots.push_back(Sprite(1100 + k, 380, 52 + 48 * float(k), 36, 44, false, 3));
  }
  slots.push_back(Sprite(3000, 60, 0, 300, 28, true));
  add(Set("class CMenuObjCookShortCut", std::move(slots)));
  std::vector<MenuLayoutSprite> result = {Sprite(10, 240, 100, 800, 500, false, 0)};
  // Six lines from y = 340 to 520, the last ending at 552, inside the window's lower edge at 600.
  for (int32_t i = 0; i < 6; ++i) {
    const float y = 340 + 36 * float(i);
    Append(&result, {Sprite(1000 + i, 280, y, 32, 32, false, 2), Sprite(1100 + i, 320, y, 300, 28, true),
                     Sprite(1200 + i, 640, y, 40, 28, true), Sprite(1300 + i, 690, y, 60, 28, true)});
  }
  Append(&result, {Sprite(2000, 420, 120, 580, 28, true), Sprite(2001, 420, 160, 580, 28, true),
                   Sprite(2100, 280, 120, 120, 120, false, 3), Sprite(2200, 280, 250, 48, 64, false, 2),
                   Sprite(2303, 340, 250, 200, 28, true), Sprite(2400, 420, 200, 280, 28, true),
                   Sprite(2401, 720, 200, 280, 28, true), Sprite(2402, 420, 240, 580, 28, true),
                   Sprite(3000, 280, 310, 200, 28, true), Sprite(3001, 640, 310, 200, 28, true)});
  // Marks 2300-2302 lie at x = 340, 364 and 388, over the start of text 2303.
  for (int32_t i = 0; i < 3; ++i) result.push_back(Sprite(2300 + i, 340 + 24 * float(i), 254, 20, 20, false, 1));
  add(Set("class CMenuObjCookUse", std::move(result)));

  // ---- the shop: commands, lists, money, materials, skills, tabs, members,
  // mode title and name.
  add(Set("class CMenuObjShopSelect", Rows(1000, 4, 0, 0, 240, 44, 0)));
  std::vector<MenuLayoutSprite> goods = {Sprite(10, -10, -10, 460, 300, false, 1)};
  // The id ranges don't run in screen order: the 1500s stand between the 1000s and the 1100s.
  // Sprite 2100, 280 tall, matches seven lines of 40.
  for (int32_t r = 0; r < 7; ++r) {
    const float y = 40 * float(r);
    Append(&goods, {Sprite(1000 + r, 0, y, 28, 28, false, 2), Sprite(1500 + r, 30, y, 10, 28, false, 3),
                    Sprite(1100 + r, 44, y, 200, 28, true), Sprite(1200 + r, 250, y, 70, 28, true),
                    Sprite(1300 + r, 330, y, 40, 28, true), Sprite(1400 + r, 380, y, 40, 28, true)});
  }
  Append(&goods, {Sprite(2000, 0, 0, 420, 28, true), Sprite(2100, 430, 0, 12, 280, false, 2),
                  Sprite(3000, 0, 290, 28, 28, false, 0)});
  // Continues the strip that sprite 3000 begins at x = 0, giving sixteen icons with ids 3000-3015,
  // 30 apart. They start at y = 290, where the panel ends.
  for (int32_t i = 0; i < 15; ++i) goods.push_back(Sprite(3001 + i, 30 + 30 * float(i), 290, 28, 28, false, 2));
  add(Set("class CMenuObjShopList", std::move(goods)));
  add(Set("class CMenuObjShopDolm", {Sprite(10, -10, -10, 260, 90, false, 2), Sprite(1000, 0, 0, 100, 28, true),
                                     Sprite(1001, 0, 36, 100, 28, true), Sprite(1100, 110, 0, 120, 28, true),
                                     Sprite(1101, 110, 36, 120, 28, true)}));
  std::vector<MenuLayoutSprite> materials = {Sprite(10, -10, -10, 460, 220, false, 3)};
  // Lines are 30 apart and 28 high, so the sixth ends at 178, just above the line of 1500 and 1400
  // at 184.
  for (int32_t k = 0; k < 6; ++k) {
    const float y = 30 * float(k);
    Append(&materials, {Sprite(1000 + k, 0, y, 28, 28, false, 2), Sprite(1100 + k, 34, y, 220, 28, true),
                        Sprite(1200 + k, 260, y, 60, 28, true), Sprite(1300 + k, 330, y, 80, 28, true)});
  }
  Append(&materials, {Sprite(1500, 0, 184, 100, 28, true), Sprite(1400, 110, 184, 120, 28, true)});
  add(Set("class CMenuObjShopMaterial", std::move(materials)));
  std::vector<MenuLayoutSprite> skills = Rows(1000, 3, 40, 0, 200, 40, 0);
  for (int32_t s = 0; s < 3; ++s) {
    skills.push_back(Sprite(1100 + s, 0, 40 * float(s), 32, 32, false, 2));
    // Up to three pictures a skill, with the skill in the hundreds: skill 2, picture 1 is sprite
    // 2201 at (290, 80).
    for (int32_t m = 0; m < 3; ++m)
      skills.push_back(Sprite(2000 + 100 * s + m, 250 + 40 * float(m), 40 * float(s), 36, 36, false, 3));
  }
  add(Set("class CMenuObjShopSkill", std::move(skills)));
  std::vector<MenuLayoutSprite> tabs;
  // The last argument cycles through 0-3, so neighbouring tabs never look for the same panel
  // picture.
  for (int32_t t = 0; t < 9; ++t) tabs.push_back(Sprite(1000 + t, 48 * float(t), 0, 44, 40, false, t % 4));
  add(Set("class CMenuObjShopSort", std::move(tabs)));
  MenuLayoutSet buyers = Set("class CMenuObjShopCharaList", {});
  // The member cells are 76 wide, so a pitch of 80 leaves 4 between them.
  for (int32_t i = 0; i < 9; ++i) buyers.children.push_back(Child("CMenuObjShopCharaOne", 80 * float(i), 0));
  add(buyers);
  add(Set("class CMenuObjShopCharaOne", {Sprite(1000, 0, 0, 48, 64, false, 2), Sprite(1001, 52, 0, 20, 20, false, 3),
                                         Sprite(1002, 52, 24, 24, 20, true), Sprite(4000, 0, 0, 76, 64, true)}));
  add(Set("class CMenuObjShopMode", {Sprite(1000, 0, 0, 400, 32, true)}));
  add(Set("class CMenuObjShopName", {Sprite(1000, 0, 0, 400, 32, true)}));

  // ---- the grade shop: sixteen cells in two columns and the rest.
  std::vector<MenuLayoutSprite> bonuses = {Sprite(10, -10, -10, 1000, 420, false, 1)};
  // Cells are numbered across and then down: cell 5 is at (500, 100). Eight lines of 50 make the
  // 400 that sprite 2000 is tall.
  for (int32_t i = 0; i < 16; ++i) {
    const float x = 500 * float(i % 2), y = 50 * float(i / 2);
    Append(&bonuses, {Sprite(1000 + i, x + 40, y, 320, 28, true), Sprite(1200 + i, x + 370, y, 80, 28, true),
                      Sprite(1300 + i, x, y, 28, 28, false, 3)});
  }
  Append(&bonuses, {Sprite(2000, 990, 0, 12, 400, false, 2), Sprite(2100, 0, 0, 480, 28, true)});
  add(Set("class CMenuObjGradeShopList", std::move(bonuses)));
  add(Set("class CMenuObjGradeShopRest", {Sprite(10, -10, -10, 340, 48, false, 2), Sprite(1000, 0, 0, 120, 28, true),
                                          Sprite(1001, 130, 0, 80, 28, true), Sprite(1002, 220, 0, 100, 28, true)}));

  // ---- the common panels these screens show, when the layout lacks them.
  demo_menu::AddCommonPanelSets(desc);
  AddSet(desc, Set("class CMenuObjComCookInfo",
                   {Sprite(10, -10, -10, 520, 200, false, 2), Sprite(1300, 0, 0, 96, 96, false, 3),
                    Sprite(1000, 110, 0, 390, 28, true), Sprite(1100, 110, 40, 390, 28, true)}));
}

// A record is always 157 words, or 628 bytes, with unset words left at zero. The goods begin at
// word 7, so a caller may pass at most 150 of them; word 6 holds their count.
std::string ShopRecordData(const char* label, int32_t id, int32_t nameText, int32_t threshold, int32_t successor,
                           const std::vector<int32_t>& goods) {
  std::vector<int32_t> words(157, 0);
  words[0] = id;
  words[1] = nameText;
  words[4] = threshold;
  words[5] = successor;
  words[6] = int32_t(goods.size());
  for (size_t i = 0; i < goods.size(); ++i) words[7 + i] = goods[i];
  std::string bytes;
  // Writes each word low byte first whatever the host's byte order; 610 (0x262) becomes 62 02 00
  // 00. The cast to unsigned makes the shift work on the plain bits of a negative word as well.
  for (int32_t w : words)
    for (int shift : {0, 8, 16, 24}) bytes.push_back(char((uint32_t(w) >> shift) & 0xFF));
  return DataText(label, bytes);
}

base::Result<Bytes> WriteShopScript() {
  // Shop 1 holds the goods and gives way to shop 2 once the story reaches 1;
  // shop 2 gets its goods one by one.
  std::string before = IntSlot(kDemoShopMoney) + NativeCall(1, "add_dolm");
  // The number given to NativeCall is the count of slots laid down just before it. The labels are
  // those under which the two records are stored in `data` below, so they have to be changed
  // together.
  before += IntSlot(0) + TextSlot("shop1") + NativeCall(2, "set_shopdata");
  before += IntSlot(0) + TextSlot("shop2") + NativeCall(2, "set_shopdata");
  // The record of shop 2 has a goods count of 0. These calls give it the items shop 1 has, in the
  // same order, and come after the call that registers its record.
  for (int32_t item : {610, 612, 611}) before += IntSlot(2) + IntSlot(item) + NativeCall(2, "set_shopitemdata");
  before += IntSlot(kDemoShopId) + NativeResult(1, "boot_shop");
  // Shop 1 has threshold 1 and successor 2, which is the id in the second record; shop 2 has 0 in
  // both.
  const std::string data =
      ShopRecordData("shop1", kDemoShopId, 30900, 1, 2, {610, 612, 611}) + ShopRecordData("shop2", 2, 30901, 0, 0, {});
  return demo_menu::MenuWaitScript(before, NativeResult(0, "get_dolm"), data);
}

base::Result<Bytes> WriteGradeShopScript() {
  // The load screen first; with a save loaded, the grade shop.
  std::string code = NativeResult(0, "boot_load_ex_new") + WaitTicks(10);
  // Loops for as long as is_gamestate gives a nonzero value for 9, waiting a tick on each pass.
  // The ten ticks after the boot call matter too: a zero read before the screen was up would end
  // the loop at once.
  code += "load:\n" + WaitTicks(1) + IntSlot(9) + NativeResult(1, "is_gamestate") + "jnz load\n";
  // A zero from check_load skips the grade shop and goes straight to the end.
  code += NativeResult(0, "check_load") + "jz done\n";
  code += NativeResult(0, "boot_grade_shop") + WaitTicks(10);
  code += "grade:\n" + WaitTicks(1) + IntSlot(9) + NativeResult(1, "is_gamestate") + "jnz grade\n";
  code += "done:\nend\n";
  // Labels and calls are only checked here, so a mistake in the text above shows up as an error
  // returned to the caller, not as a failed build.
  base::Result<CScriptImage> image = AssembleCScript(code);
  if (!image.ok()) return image.error();
  return image->bytes;
}

base::Result<Bytes> WriteCampCookScript() {
  // Recipe 1 learned and mastered (so that the dish never fails) and its
  // two ingredients held, then the camp menu.
  std::string before = IntSlot(1) + IntSlot(1) + NativeCall(2, "set_recipe") + NativeCall(0, "set_cook_level_max_all");
  // In DemoCookData recipe 1 names item 602 directly and otherwise asks for 41, the value
  // DemoItemFiles gives item 600 in field 24. One of each is therefore enough, and both are added
  // before the menu opens.
  for (int32_t item : {600, 602}) before += IntSlot(item) + IntSlot(1) + IntSlot(0) + NativeCall(3, "add_item_count");
  before += NativeResult(0, "boot_menu");
  return demo_menu::MenuWaitScript(before, "");
}

}  // namespace tools
