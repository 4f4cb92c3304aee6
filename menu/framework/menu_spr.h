// Menu sprites: CMenuSprObj is one textured, coloured, possibly rotated quad
// of the 1280 x 720 layout space with its own open transition; CMenuSprManager
// is an ordered list of them with one transform matrix, owned by a menu
// object. Sprites are drawn through the 2D batcher, one quad each.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/math.h"
#include "menu/framework/menu_records.h"

class CSysTexObj;
class CFontString;
class CMenuObjBase;
class CMenuSprManager;

class CMenuSprObj {
 public:
  explicit CMenuSprObj(CMenuSprManager* owner = nullptr);
  // A copy for cursor placement: it shares the texture and releases nothing.
  CMenuSprObj(const CMenuSprObj& other);
  CMenuSprObj& operator=(const CMenuSprObj&) = delete;
  virtual ~CMenuSprObj() = default;

  // Upper-cases the definition's texture name in place, copies it into the
  // definition and the current copy, binds the texture by name when the name
  // is not empty, and sets alpha to 1.0.
  void InitFromRecord(MenuSprDef& def);
  // Releases an owned reference and binds a new one by name (owned).
  void BindTexture(const char* name);
  // Releases an owned reference and points at `texture` without owning it.
  void SetTexture(CSysTexObj* texture);
  // Releases the texture reference when the sprite owns it.
  void ReleaseTexture();
  void Show();
  void Hide();
  bool IsHidden() const { return current_.flags[kSprFlagHidden] != 0; }

  // One transition step with the owning object's frame counter; true while
  // the counter is inside the sprite's window (the sprite is tweening).
  bool StepTransition(int32_t counter);
  // Places the current key at the rest key (stopped) or the start key, for a
  // sprite with the transition flag.
  void BeginTransition(bool stopped);
  // Posts the quad (and the blend changes of an additive sprite).
  void Draw(int queue, int32_t priority);

  const MenuSprDef& definition() const { return def_; }
  MenuSprDef& definition() { return def_; }
  const MenuSprDef& current() const { return current_; }
  MenuSprDef& current() { return current_; }
  // The current key (the rest-key slot of the current copy).
  MenuSprKey& key() { return current_.rest; }
  const MenuSprKey& key() const { return current_.rest; }
  int32_t id() const { return def_.id; }
  CSysTexObj* texture() const { return texture_; }
  bool ownsTexture() const { return ownsTexture_; }
  float alpha = 1.0f;
  float offset[3] = {0, 0, 0};
  float offsetTarget[3] = {0, 0, 0};
  CMenuSprManager* owner() const { return owner_; }

 private:
  CMenuSprManager* owner_;
  CSysTexObj* texture_ = nullptr;
  MenuSprDef def_;
  MenuSprDef current_;
  bool ownsTexture_ = false;
};

class CMenuSprManager {
 public:
  CMenuSprManager();
  // Frees the array, not the sprites: owners Clear first.
  virtual ~CMenuSprManager() = default;
  CMenuSprManager(const CMenuSprManager&) = delete;
  CMenuSprManager& operator=(const CMenuSprManager&) = delete;

  CMenuSprObj* AddSprite(MenuSprDef& def);
  // Releases owned textures, deletes the sprites and empties the list.
  void Clear();
  // Clear, then room for at least 512 sprites.
  void ClearAndReserve();
  void DrawAll(int queue, int32_t priority);
  // Null for a negative index or one past the end.
  CMenuSprObj* GetSprite(int32_t index) const;
  int32_t GetCount() const { return int32_t(sprites_.size()); }
  // The last sprite with the id; null for ids <= 0 and unknown ids.
  CMenuSprObj* FindSprite(int32_t id) const;
  void SetAlpha(float a);

  Matrix4 matrix;

 private:
  std::vector<CMenuSprObj*> sprites_;
};

// One sprite list for every object of a class (the class's GetSprManager
// answers it): each object joins it while it lives, and the list is emptied
// when the last one leaves, and at exit.
class CSharedSprList {
 public:
  CSharedSprList() = default;
  ~CSharedSprList() { list_.Clear(); }
  CSharedSprList(const CSharedSprList&) = delete;
  CSharedSprList& operator=(const CSharedSprList&) = delete;
  void Join() { ++users_; }
  void Leave() {
    if (--users_ == 0) list_.Clear();
  }
  CMenuSprManager* list() { return &list_; }

 private:
  CMenuSprManager list_;
  int32_t users_ = 0;
};

// Where menu drawing goes: the batcher and the draw queues unless sinks are
// set (tests and benchmarks record the posts).
struct MenuQuadPost {
  int queue;
  int32_t priority;
  MenuSprKey key;
  CSysTexObj* texture;
  uint8_t textureMode;
  const Matrix4* matrix;  // null: layout space
};
struct MenuDrawSinks {
  void (*quad)(const MenuQuadPost& post) = nullptr;
  // The six D3D9 blend values (colour source, op, destination; alpha source,
  // op, destination).
  void (*blend)(int queue, int32_t priority, const uint32_t values[6]) = nullptr;
  // A text placed on a sprite, as it is drawn.
  void (*text)(const CFontString& text, int queue, int32_t priority) = nullptr;
  // The same text told with the object and the marker sprite it sits on.
  void (*spriteText)(const CMenuObjBase* object, int32_t spriteId, const CFontString& text) = nullptr;
};
void SetMenuDrawSinks(const MenuDrawSinks& sinks);
const MenuDrawSinks& GetMenuDrawSinks();
void PostMenuQuad(const MenuQuadPost& post);
// A rectangle in layout space at (x, y), the texture's whole area mapped on
// it, one colour at every corner; no texture, matrix or texture mode.
MenuQuadPost MenuRectQuad(int queue, int32_t priority, float x, float y, float width, float height, uint32_t color);
void PostMenuText(CFontString& text, int queue, int32_t priority);
void PostMenuBlend(int queue, int32_t priority, uint32_t src, uint32_t op, uint32_t dest, uint32_t srcAlpha,
                   uint32_t opAlpha, uint32_t destAlpha);

// Multiplies a colour's alpha byte by `alpha`: truncated, at most 255.
uint32_t ScaleColorAlpha(uint32_t color, float alpha);
