// The menu object manager: owns every menu object of the game, builds the 26
// root menus and the shared cursor, loads the menu texture dictionaries and
// the layout file, and drives the tree of the focused root once per frame
// for the open scene (reset, begin, input, transition, draw), with at most
// one focus change a frame.
//
// The root classes belong to the menus above this library: app/ installs a
// root factory table (index to constructor) at start-up. A missing entry
// gives a plain object answering the class's layout name, so that the layout
// still applies and GetRootIndex still answers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/result.h"

class CMenuObjBase;
class CMenuObjCursor;
class CMenuObjManager;
class CSysTexDic;
class CSysTexObj;

constexpr int kMenuRootCount = 26;
constexpr int kMenuTextureSlots = 16;

// The class names of roots 1..26 ("class CMenuObjTop" ...; index 0 is "").
const char* MenuRootClassName(int index);

// Builds root `index` and its parts, registered with `manager`.
using MenuRootFactory = CMenuObjBase* (*)(CMenuObjManager* manager);
// Installs one entry (1..26; null clears it). Root 2, the empty Sub00 menu,
// is built here unless an entry replaces it.
void SetMenuRootFactory(int index, MenuRootFactory factory);
void ClearMenuRootFactories();

class CMenuObjManager {
 public:
  CMenuObjManager();
  virtual ~CMenuObjManager();
  CMenuObjManager(const CMenuObjManager&) = delete;
  CMenuObjManager& operator=(const CMenuObjManager&) = delete;

  void Register(CMenuObjBase* object);
  void Unregister(CMenuObjBase* object);

  void ResetAll();
  void ShowAll();
  // The frame passes over the focused tree, then the cursor.
  void BeginFocused();
  void EndFocused();
  void UpdateFocused();
  bool InputFocused();
  void DrawAll();

  // Focus changes, at most one a frame.
  void SetFocus(CMenuObjBase* node, CMenuObjBase* returnNode);
  void ChangeRoot(CMenuObjBase* node, CMenuObjBase* returnNode);
  void SelectRoot(int index);

  // 1..26 for the focused root; -1 without focus or for another tree.
  int32_t GetRootIndex() const;
  // The focused object's type name; "" without focus.
  std::string GetFocusedTypeName() const;

  void LoadTextures();
  void ReleaseTextures();
  // Loads a layout file and applies it to every registered object. A file
  // that cannot be read or fails the check changes nothing but the reset
  // pass (the previous image stays); the result says why.
  base::Status LoadMenuLayout(const char* path);
  // The same with an image in memory (the file's bytes).
  base::Status LoadMenuLayoutImage(std::vector<uint8_t> image);
  // Record sets the last load applied to at least one object.
  int32_t GetAppliedSetCount() const { return appliedSets_; }

  CMenuObjBase* GetFocus() const { return focus_; }
  CMenuObjBase* GetCurrentRoot() const { return currentRoot_; }
  CMenuObjBase* GetRoot(int index) const;
  CMenuObjCursor* GetCursor() const { return cursor_; }
  int32_t GetRegisteredCount() const { return registeredCount_; }
  const std::vector<CMenuObjBase*>& GetObjects() const { return objects_; }
  const std::vector<CMenuObjBase*>& GetDrawList() const { return drawList_; }
  bool IsFocusLatched() const { return latch_ != 0; }
  CSysTexDic* GetTextureDictionary(int slot) const;
  const std::vector<uint8_t>& GetLayoutImage() const { return image_; }
  uint8_t editSwitch = 1;

 private:
  template <class F>
  void WalkFocused(F&& visit);
  void CollectDraws(CMenuObjBase* chain);
  void ApplyImage();

  std::vector<CMenuObjBase*> objects_;
  std::vector<CMenuObjBase*> drawList_;
  std::unique_ptr<CSysTexDic> dictionaries_[kMenuTextureSlots];
  CMenuObjBase* focus_ = nullptr;
  CMenuObjBase* currentRoot_ = nullptr;
  CMenuObjBase* roots_[kMenuRootCount + 1] = {};
  int32_t registeredCount_ = 0;
  std::vector<uint8_t> image_;
  uint8_t latch_ = 0;
  CMenuObjCursor* cursor_ = nullptr;
  int32_t appliedSets_ = 0;
  bool destroying_ = false;
};

// Creates the singleton and loads "sim:/UI/MenuPos.bin"; a refused layout
// is logged once with its reason.
void CreateMenuManager();
void DestroyMenuManager();
CMenuObjManager* GetMenuObjManager();
// The process-wide reference to "U_BTL_SUB_ICON" in the menu dictionary
// that the battle draws with; null before CreateMenuManager.
CSysTexObj* GetBattleSubIconTexture();
