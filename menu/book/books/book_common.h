// What the library row's screens share: texts by id, the help line with
// its button tags, the book frame's passes of the focus, the camp top
// menu's library row they go back to, the jumps between the books and the
// world map, the pictures they load from "sim:/UI/", and the tab highlight.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "menu/framework/menu_obj.h"

class CMenuObjHelpBar;
class CMenuSprObj;
class CSysTexDic;
class CSysTexObj;

namespace menu::book {

// Root numbers of the library row's screens.
constexpr int32_t kSynopsisRoot = 14, kItemBookRoot = 15, kMonsterBookRoot = 16, kRecordsRoot = 21,
                  kBattleBookRoot = 23, kWorldRoot = 24, kTopRoot = 1;
// Menu sounds.
constexpr int32_t kSeCursor = 1, kSeDecide = 2, kSeCancel = 3, kSeRefused = 4, kSePage = 5;
// The answer of a record the player has not recorded yet.
constexpr int32_t kUnknownText = 30423;
// Items that open the world map (656), the item book (657) and the monster
// book (658) from the other books.
constexpr int32_t kWorldMapItem = 656, kItemBookItem = 657, kMonsterBookItem = 658;

// The text of an id ("" without one).
const char* Text(int32_t id);
// The text with its first button tag `tag` ("(CCL)") replaced by the glyph
// tag of `action`.
std::string TextWithGlyph(int32_t id, const char* tag, int32_t action);
void SetHelp(CMenuObjHelpBar* help, const std::string& text);

// The kind of the menu input device (1 mouse, 2 keyboard, 3 XInput pad, 4
// DirectInput pad).
int32_t MenuDeviceKind();

// The first node of `root`'s tree (the root included) whose type name is
// `typeName`; null without one.
CMenuObjBase* FindNodeOfType(CMenuObjBase* root, const char* typeName);
// The camp top menu's library row (root 1's "CMenuObjTopSelectBook").
CMenuObjBase* TopLibraryRow(CMenuObjManager* manager);

// A screen the other books open on one entry: SelectById remembers the
// entry for the screen's next opening.
class CMenuBookJumpTarget {
 public:
  virtual ~CMenuBookJumpTarget() = default;
  virtual void SelectById(int32_t id) = 0;
};
// Tells root `rootIndex` to open on `id` and changes the root to it with
// `from` as its return node. False (nothing changes) without such a root.
bool JumpToBook(CMenuObjManager* manager, int32_t rootIndex, int32_t id, CMenuObjBase* from);

// A picture name stays inside "sim:/UI/": not empty, no separator, no "..".
bool IsSafePictureName(const std::string& name);
// A picture of the books and the world map: the dictionary "sim:/UI/" N
// ".txm" / ".txv" loading in the background, its texture "U_" N bound.
class BookPicture {
 public:
  BookPicture();
  ~BookPicture();
  BookPicture(const BookPicture&) = delete;
  BookPicture& operator=(const BookPicture&) = delete;
  // Releases the picture held; a name that is empty or leaves the folder
  // loads nothing. The texture is "U_" N, or `textureName` when given.
  // False when nothing was loaded.
  bool Load(const std::string& name, const std::string& textureName = {});
  void Release();
  bool IsLoaded() const { return loaded_; }
  CSysTexObj* texture() const { return texture_.get(); }
  const std::string& name() const { return name_; }

 private:
  std::unique_ptr<CSysTexDic> dictionary_;
  std::unique_ptr<CSysTexObj> texture_;
  std::string name_;
  bool loaded_ = false;
};

// The selection mark of a current tab: the tab's rectangle drawn once more
// with the "U_ICONSORT00" selection cell, tinted (255, 180, 100).
void DrawTabHighlight(CMenuObjBase* object, const CMenuSprObj* tab, CSysTexObj* sheet);
// The rectangle of a sprite moved by (dx, dy) from the object's place holds
// the point.
bool SpriteHit(const CMenuObjBase* object, const CMenuSprObj* sprite, float x, float y, float dx, float dy,
               float growWidth = 0, float growHeight = 0, bool addObjectPlace = true);

// The sprite's texture cell of a grid of `columns` cells of `cell` units in
// a `sheet`-unit texture.
void SetSpriteCell(CMenuSprObj* sprite, int32_t cellIndex, int32_t columns, float cell, float sheet);

}  // namespace menu::book
