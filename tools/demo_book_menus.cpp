/*
 * Adds the sprite layouts of six book, record and map screens to a menu layout description that
 * already holds their root sets. Each screen function first gives its root a child list through
 * BookRoot, then appends one set per part, whose name is the child's name with "class " in front.
 * Sprite positions are counted from the part's own origin, and the Child entry carries the part's
 * place. Column, Shown, Arrows and Tabs build the repeated pieces, and the ids they hand out must
 * stay distinct within a set.
 */
#include "tools/demo_book_menus.h"

#include <string>
#include <vector>

#include "tools/demo_menu_parts.h"

namespace tools {

namespace {

using demo_menu::Child;
using demo_menu::Set;
using demo_menu::Sprite;

using Sprites = std::vector<MenuLayoutSprite>;

// `count` sprites from `first` down a column, `step` apart.
void Column(Sprites* s, int32_t first, int32_t count, float x, float y, float width, float height, float step,
            bool marker, int panel = 0) {
  // Ids and positions advance together: first = 1000, y = 40 and step = 44 put sprite 1010 at y
  // 480. The step has to be at least the height, or neighbouring rows overlap.
  for (int32_t i = 0; i < count; ++i)
    s->push_back(Sprite(first + i, x, y + step * float(i), width, height, marker, panel));
}

// A hidden sprite that the screen shows.
MenuLayoutSprite Shown(int32_t id, float x, float y, float width, float height, int panel) {
  // Built with marker off, then hidden, so the layout alone does not display it.
  MenuLayoutSprite s = Sprite(id, x, y, width, height, false, panel);
  s.hidden = true;
  return s;
}

// A list's scroll arrows.
void Arrows(Sprites* s, int32_t up, float x, float top, float bottom) {
  // The down arrow takes the id after `up`, so both ids must be free in the set. Each is 24 wide
  // and 20 high, which callers allow for: a top of 20 ends at 40, where the battle book's rows
  // begin.
  s->push_back(Sprite(up, x, top, 24, 20, false, 2));
  s->push_back(Sprite(up + 1, x, bottom, 24, 20, false, 2));
}

// The book frame: backdrop, the page object and the help line.
void BookRoot(MenuLayoutDesc* desc, const char* root, std::vector<MenuLayoutChild> children) {
  // Replaces the children of a set that must already be in desc; when no name matches, nothing
  // changes and no error is given. The list is moved into the match, so root names have to be
  // unique: a second set of that name would not receive it.
  for (MenuLayoutSet& set : desc->sets)
    if (set.name == root) set.children = std::move(children);
}

void BattleBook(MenuLayoutDesc* desc) {
  BookRoot(
      desc, "class CMenuObjBattleBook",
      {Child("CMenuObjComBGBook", 0, 0), Child("CMenuObjBattleBookPaper", 0, 0), Child("CMenuObjHelpBar", 0, 660)});
  MenuLayoutSet paper = Set("class CMenuObjBattleBookPaper", {Sprite(10, 40, 60, 1200, 580, false, 0)});
  // The children must be assigned before push_back, which copies the set; a later change to
  // `paper` would not reach desc.
  paper.children = {Child("CMenuObjBattleBookList", 60, 90), Child("CMenuObjBattleBookText1", 540, 90)};
  desc->sets.push_back(paper);
  Sprites list;
  Column(&list, 1000, 11, 40, 40, 360, 30, 44, true);
  // The icons use the rows' step of 44 and start 4 lower, so each 24-high icon sits within its
  // 30-high row. Changing the step in one place means changing it in the other.
  for (int32_t i = 0; i < 11; ++i) list.push_back(Shown(1300 + i, 8, 44 + 44 * float(i), 24, 24, 3));
  list.push_back(Sprite(1100, 40, 0, 200, 28, true));
  list.push_back(Sprite(1101, 260, 0, 160, 28, true));
  list.push_back(Sprite(1200, 300, 530, 50, 26, true));
  list.push_back(Sprite(1201, 380, 530, 50, 26, true));
  Arrows(&list, 2000, 410, 20, 520);
  desc->sets.push_back(Set("class CMenuObjBattleBookList", std::move(list)));
  desc->sets.push_back(Set(
      "class CMenuObjBattleBookText1",
      {Sprite(1000, 0, 0, 80, 32, true), Sprite(1001, 100, 0, 500, 32, true), Sprite(1100, 0, 60, 620, 440, true)}));
}

// Built like the battle book, but with nine rows 50 apart: the last one spans y 440 to 470, just
// above the down arrow at 480. The text part keeps y 50 to 250 for a picture, so its body text
// starts only at 270.
void Synopsis(MenuLayoutDesc* desc) {
  BookRoot(desc, "class CMenuObjSynopsis",
           {Child("CMenuObjComBGBook", 0, 0), Child("CMenuObjSynopsisPaper", 0, 0), Child("CMenuObjHelpBar", 0, 660)});
  MenuLayoutSet paper = Set("class CMenuObjSynopsisPaper", {Sprite(10, 40, 60, 1200, 580, false, 0)});
  paper.children = {Child("CMenuObjSynopsisList", 60, 90), Child("CMenuObjSynopsisText1", 540, 90)};
  desc->sets.push_back(paper);
  Sprites list;
  Column(&list, 1000, 9, 40, 40, 360, 30, 50, true);
  list.push_back(Sprite(1100, 40, 0, 200, 28, true));
  list.push_back(Sprite(1200, 300, 500, 50, 26, true));
  list.push_back(Sprite(1201, 380, 500, 50, 26, true));
  Arrows(&list, 2000, 410, 20, 480);
  desc->sets.push_back(Set("class CMenuObjSynopsisList", std::move(list)));
  desc->sets.push_back(Set("class CMenuObjSynopsisText1",
                           {Sprite(1000, 0, 0, 80, 32, true), Sprite(1001, 100, 0, 500, 32, true),
                            Sprite(1300, 0, 50, 300, 200, false, 1), Sprite(1100, 0, 270, 620, 230, true)}));
}

// The nine or ten kind tabs of the two books along the top.
Sprites Tabs(int32_t count) {
  // Tabs are 36 wide and 40 apart, and their panels cycle through 0 to 3. With the count of 9 that
  // both callers pass, the last tab has id 1008, x 320 and panel 8 % 4 = 0. The two labels start
  // at y 44, clear of the tabs' bottom edge at 36.
  Sprites tabs;
  for (int32_t i = 0; i < count; ++i) tabs.push_back(Sprite(1000 + i, 40 * float(i), 0, 36, 36, false, i % 4));
  tabs.push_back(Sprite(1100, 0, 44, 120, 26, true));
  tabs.push_back(Sprite(1101, 130, 44, 240, 26, true));
  return tabs;
}

void MonsterBook(MenuLayoutDesc* desc) {
  BookRoot(desc, "class CMenuObjBookMons",
           {Child("CMenuObjComBGBook", 0, 0), Child("CMenuObjBookMonsPage", 0, 0), Child("CMenuObjHelpBar", 0, 660)});
  MenuLayoutSet page = Set("class CMenuObjBookMonsPage", {Sprite(10, 40, 60, 1200, 580, false, 0)});
  // DataSub00 and DataSub01 have the same place, so they would cover each other if both were
  // displayed. The data part above them starts at y 80 and its seven rows end at 290, that is 370,
  // which leaves them free from 400 on.
  page.children = {Child("CMenuObjBookMonsSelect", 60, 160), Child("CMenuObjBookMonsData", 560, 80),
                   Child("CMenuObjBookMonsCate", 60, 80), Child("CMenuObjBookMonsDataSub00", 560, 400),
                   Child("CMenuObjBookMonsDataSub01", 560, 400)};
  desc->sets.push_back(page);
  Sprites list;
  Column(&list, 1000, 10, 40, 0, 300, 30, 44, true);
  Column(&list, 1100, 10, 0, 0, 32, 32, 44, false, 3);
  list.push_back(Sprite(1200, 250, 450, 80, 26, true));
  list.push_back(Sprite(1300, 100, 450, 50, 26, true));
  list.push_back(Sprite(1301, 170, 450, 50, 26, true));
  Arrows(&list, 2000, 350, -20, 430);
  desc->sets.push_back(Set("class CMenuObjBookMonsSelect", std::move(list)));
  desc->sets.push_back(Set("class CMenuObjBookMonsCate", Tabs(9)));
  Sprites data;
  Column(&data, 1000, 7, 0, 60, 150, 26, 34, true);
  Column(&data, 1100, 7, 160, 60, 120, 26, 34, true);
  data.push_back(Sprite(1601, 320, 60, 150, 26, true));
  data.push_back(Sprite(1600, 480, 60, 120, 26, true));
  data.push_back(Sprite(1300, 320, 120, 48, 48, false, 3));
  data.push_back(Sprite(1200, 0, 0, 400, 32, true));
  data.push_back(Sprite(1400, 420, 0, 80, 32, true));
  desc->sets.push_back(Set("class CMenuObjBookMonsData", std::move(data)));
  Sprites sub0;
  Column(&sub0, 1000, 5, 0, 0, 150, 26, 34, true);
  // These three start at y 68, two steps of 34 down, and so line up with labels 1002 to 1004. The
  // first two label rows are left to the hidden icons of the loop below, six on each row.
  Column(&sub0, 1100, 3, 160, 68, 120, 26, 34, true);
  sub0.push_back(Sprite(1300, 300, 0, 100, 26, true));
  for (int32_t i = 0; i < 6; ++i) {
    sub0.push_back(Shown(2000 + i, 160 + 36 * float(i), 0, 32, 32, 1));
    sub0.push_back(Shown(2100 + i, 160 + 36 * float(i), 34, 32, 32, 2));
  }
  desc->sets.push_back(Set("class CMenuObjBookMonsDataSub00", std::move(sub0)));
  Sprites sub1;
  // The labels step by 68, twice the 34 of the sprites beside them, so each label heads two rows:
  // 1001 at y 68 stands level with 1102.
  Column(&sub1, 1000, 3, 0, 0, 150, 26, 68, true);
  Column(&sub1, 1100, 6, 200, 0, 300, 26, 34, true);
  // These icons start one row down, beside 1101 to 1105; the first row has none. Id 1205 continues
  // their numbering but is a separate, larger and hidden sprite off to the right.
  Column(&sub1, 1200, 5, 160, 34, 28, 28, 34, false, 3);
  sub1.push_back(Shown(1205, 520, 0, 48, 48, 1));
  desc->sets.push_back(Set("class CMenuObjBookMonsDataSub01", std::move(sub1)));
}

// Follows the monster book's page plan, but the ids differ: the list rows are 1200 to 1209 here,
// and 1100 to 1102 are the labels beneath them. Ids therefore cannot be carried over from one book
// to the other.
void ItemBook(MenuLayoutDesc* desc) {
  BookRoot(desc, "class CMenuObjItemBook",
           {Child("CMenuObjComBGBook", 0, 0), Child("CMenuObjItemBookPage", 0, 0), Child("CMenuObjHelpBar", 0, 660)});
  MenuLayoutSet page = Set("class CMenuObjItemBookPage", {Sprite(10, 40, 60, 1200, 580, false, 0)});
  page.children = {Child("CMenuObjItemBookData", 560, 80), Child("CMenuObjItemBookSelect", 60, 160),
                   Child("CMenuObjItemBookCate", 60, 80), Child("CMenuObjItemBookDataSub00", 560, 400),
                   Child("CMenuObjItemBookDataSub01", 560, 400)};
  desc->sets.push_back(page);
  Sprites list;
  Column(&list, 1200, 10, 0, 0, 340, 30, 44, true);
  list.push_back(Sprite(1100, 250, 450, 80, 26, true));
  list.push_back(Sprite(1101, 100, 450, 50, 26, true));
  list.push_back(Sprite(1102, 170, 450, 50, 26, true));
  Arrows(&list, 2000, 350, -20, 430);
  desc->sets.push_back(Set("class CMenuObjItemBookSelect", std::move(list)));
  desc->sets.push_back(Set("class CMenuObjItemBookCate", Tabs(9)));
  desc->sets.push_back(Set(
      "class CMenuObjItemBookData",
      {Shown(1000, 0, 40, 160, 160, 1), Sprite(1100, 180, 40, 32, 32, false, 3), Sprite(1001, 220, 40, 80, 28, true),
       Sprite(1002, 180, 80, 100, 28, true), Sprite(1003, 290, 80, 300, 28, true),
       Sprite(1500, 180, 120, 120, 26, true), Sprite(1600, 180, 150, 440, 120, true),
       Sprite(1200, 540, 0, 30, 26, true), Sprite(1201, 580, 0, 30, 26, true)}));
  Sprites sub0;
  Column(&sub0, 1100, 3, 0, 0, 150, 26, 68, true);
  Column(&sub0, 1500, 6, 200, 0, 300, 26, 34, true);
  Column(&sub0, 1200, 3, 160, 0, 32, 32, 34, false, 3);
  // At y 102, three steps of 34, this continues the icon column above into a fourth row under an
  // id of its own.
  sub0.push_back(Sprite(1300, 160, 102, 32, 32, false, 3));
  desc->sets.push_back(Set("class CMenuObjItemBookDataSub00", std::move(sub0)));
  desc->sets.push_back(Set("class CMenuObjItemBookDataSub01", {Sprite(10, 0, 0, 600, 200, false, 2)}));
}

void Records(MenuLayoutDesc* desc) {
  BookRoot(desc, "class CMenuObjRecord",
           {Child("CMenuObjComBGBook", 0, 0), Child("CMenuObjHelpBar", 0, 660), Child("CMenuObjRecordPaper", 0, 0),
            Child("CMenuObjMessageBox", 0, 0)});
  MenuLayoutSet paper = Set("class CMenuObjRecordPaper", {Sprite(10, 40, 60, 1200, 580, false, 0)});
  paper.children = {Child("CMenuObjRecordList", 60, 110), Child("CMenuObjRecordNetList", 60, 110),
                    Child("CMenuObjRecordCate", 860, 70)};
  desc->sets.push_back(paper);
  // Both lists share one place and one layout, so they are built together to stay aligned; the net
  // list differs by a single extra hidden sprite.
  for (const char* name : {"class CMenuObjRecordList", "class CMenuObjRecordNetList"}) {
    Sprites rows;
    Column(&rows, 1000, 11, 40, 0, 520, 28, 44, true);
    Column(&rows, 1100, 11, 580, 0, 300, 28, 44, true);
    for (int32_t i = 0; i < 11; ++i) rows.push_back(Shown(1200 + i, 900, 44 * float(i), 60, 28, 3));
    // Wrapping the name in std::string compares the text; == on two const char pointers would
    // compare addresses.
    if (std::string(name) == "class CMenuObjRecordNetList") rows.push_back(Shown(1300, 0, 0, 32, 28, 1));
    rows.push_back(Sprite(3000, 40, -40, 700, 28, true));
    rows.push_back(Sprite(2000, 1100, 0, 12, 480, false, 1));
    // The arrows take 2100 and 2101 because 2000 is already the bar in this set. Their x of 1094
    // centres them on it: 1094 + 12 and 1100 + 6 are both 1106.
    Arrows(&rows, 2100, 1094, -24, 484);
    desc->sets.push_back(Set(name, std::move(rows)));
  }
  desc->sets.push_back(
      Set("class CMenuObjRecordCate", {Sprite(1000, 0, 0, 150, 30, true), Sprite(1001, 160, 0, 150, 30, true)}));
}

// Four lists share the place (60, 120), and the item info and the dog part share (577, 500), so
// parts at the same place would overlap if displayed together. The map starts at y 60 and is 420
// high, ending at 480, above that second place.
void World(MenuLayoutDesc* desc) {
  BookRoot(desc, "class CMenuObjWorld",
           {Child("CMenuObjWorldBG", 0, 0), Child("CMenuObjWorldMap", 577, 60), Child("CMenuObjWorldBG2", 0, 0),
            Child("CMenuObjHelpBar", 0, 660), Child("CMenuObjWorldInfo", 60, 420), Child("CMenuObjWorldList", 60, 120),
            Child("CMenuObjWorldListShop", 60, 120), Child("CMenuObjWorldListMons", 60, 120),
            Child("CMenuObjWorldItemList", 60, 120), Child("CMenuObjWorldCate", 60, 70),
            Child("CMenuObjComItemInfo", 577, 500), Child("CMenuObjWorldDog", 577, 500)});
  desc->sets.push_back(Set("class CMenuObjWorldBG", {Sprite(10, 0, 0, 1280, 720, false, 0)}));
  desc->sets.push_back(Set("class CMenuObjWorldBG2", {Sprite(10, 0, 40, 1280, 40, false, 1)}));
  desc->sets.push_back(Set("class CMenuObjWorldMap", {Sprite(10, 0, 0, 525, 420, false, 2)}));
  desc->sets.push_back(
      Set("class CMenuObjWorldDog", {Sprite(1100, 0, 0, 400, 16, false, 1), Sprite(1101, 0, 24, 400, 16, false, 2)}));
  Sprites list;
  Column(&list, 1000, 8, 0, 0, 420, 30, 36, true);
  Arrows(&list, 2000, 440, -20, 290);
  desc->sets.push_back(Set("class CMenuObjWorldList", std::move(list)));
  desc->sets.push_back(Set(
      "class CMenuObjWorldInfo",
      {Shown(2000, 0, 0, 240, 160, 3), Sprite(1000, 260, 0, 240, 30, true), Sprite(1100, 260, 40, 240, 120, true)}));
  desc->sets.push_back(Set(
      "class CMenuObjWorldCate",
      {Sprite(1000, 0, 0, 140, 36, true), Sprite(1001, 150, 0, 140, 36, true), Sprite(1002, 300, 0, 140, 36, true)}));
  Sprites goods;
  Column(&goods, 1000, 7, 40, 0, 300, 30, 40, true);
  Column(&goods, 1100, 7, 350, 0, 100, 30, 40, true);
  Column(&goods, 1200, 7, 0, 0, 32, 32, 40, false, 3);
  // The heading takes the id right after the seven rows, 1000 to 1006, so an eighth row would
  // collide with it.
  goods.push_back(Sprite(1007, 0, -40, 300, 28, true));
  for (int32_t t = 0; t < 8; ++t) goods.push_back(Sprite(3000 + t, 40 * float(t), 300, 36, 36, false, t % 4));
  goods.push_back(Sprite(2100, 470, 0, 12, 280, false, 1));
  // Here the bar is 2100 and the arrows are 2000 and 2001, the reverse of the record lists.
  Arrows(&goods, 2000, 464, -24, 284);
  desc->sets.push_back(Set("class CMenuObjWorldItemList", std::move(goods)));
  for (const char* name : {"class CMenuObjWorldListShop", "class CMenuObjWorldListMons"}) {
    // In these two lists the heading holds 1000 and the rows run from 1001 to 1007, unlike the
    // item list, whose rows start at 1000. The monster list also gets icons from 4000, level with
    // its rows through the same step of 40.
    Sprites rows = {Sprite(1000, 0, -40, 300, 28, true)};
    Column(&rows, 1001, 7, 40, 0, 340, 30, 40, true);
    if (std::string(name) == "class CMenuObjWorldListMons") Column(&rows, 4000, 7, 0, 0, 32, 32, 40, false, 3);
    Arrows(&rows, 2000, 400, -24, 284);
    desc->sets.push_back(Set(name, std::move(rows)));
  }
}

}  // namespace

// Call this once, after the root sets are in desc: a second call would append every part set
// again. The six screens use different roots and part names, so their order here only decides the
// order of the appended sets.
void AddBookMenuSets(MenuLayoutDesc* desc) {
  BattleBook(desc);
  Synopsis(desc);
  MonsterBook(desc);
  ItemBook(desc);
  Records(desc);
  World(desc);
}

}  // namespace tools
