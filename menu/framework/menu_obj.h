// The menu object: the node of every menu screen. A menu object sits in a
// tree (parent, first child, siblings), owns a list of sprites placed by the
// layout file, carries its own position, alpha and rotation, and plays an
// open transition from a start key to its rest key over a frame window.
// Screens derive from it and override Input and Draw above all.
#pragma once
#include <cstdint>
#include <string>

#include "engine/math.h"
#include "menu/framework/menu_records.h"
#include "menu/framework/menu_spr.h"

class CMenuObjManager;
class CFontString;

class CMenuObjBase {
 public:
  // Flag bits.
  static constexpr uint32_t kTweening = 1u << 0, kSpritesTweening = 1u << 1, kStopped = 1u << 2, kStopRequest = 1u << 3,
                            kSoundsOn = 1u << 4;

  // Registers the object with `owner` (none when null).
  explicit CMenuObjBase(CMenuObjManager* owner);
  // Empties the sprite list, unregisters and cuts the links that point here.
  virtual ~CMenuObjBase();
  CMenuObjBase(const CMenuObjBase&) = delete;
  CMenuObjBase& operator=(const CMenuObjBase&) = delete;

  virtual void SetPage(int32_t) {}
  virtual bool HasPage(int32_t) { return false; }
  virtual int32_t GetPage() { return 0; }
  // Clears the hidden flag of both copies.
  virtual void Show();
  // Applies the record set whose name matches GetLayoutName.
  virtual void ApplyLayout(const uint8_t* image, size_t size);
  // Clears the stopped flag and param.
  virtual void Reset();
  virtual void BeginTransition();
  virtual void TakeStopRequest();
  // True from an override: this screen is done.
  virtual bool Input() { return false; }
  virtual void UpdateTransition();
  virtual void Draw();
  virtual CMenuSprManager* GetSprManager() { return &sprites_; }
  // "class " followed by the class name; each class answers its own.
  virtual const char* GetTypeName() const { return "class CMenuObjBase"; }
  virtual const char* GetLayoutName() const { return GetTypeName(); }
  virtual void NextPage() {}
  virtual void PrevPage() {}

  void AddChild(CMenuObjBase* child);
  // The first node of the top chain above this one.
  CMenuObjBase* GetRoot();
  CMenuObjBase* GetChild(int32_t n) const;
  int32_t GetChildCount() const;
  void Hide();
  void RestartTransition();
  void UpdateMatrix();
  // out = point x world matrix (a null point leaves out untouched).
  void TransformPoint(const float* point, float* out) const;
  // Sets the title and the layout copy's name from GetLayoutName without
  // "class " (the caption is not used).
  void InitName(const char* caption);
  // Plays a menu sound while bit 4 is set.
  void PlaySe(int32_t id);
  static void OffsetRectX(int32_t rect[4], int32_t d);
  static void OffsetRectY(int32_t rect[4], int32_t d);
  // Moves the system pointer onto a layout point while the window is active.
  static void WarpPointer(const float point[2]);

  // Texts on marker sprites (menu_sprite_text.cpp).
  void SetSpriteText(int32_t spriteId, const char* text, CFontString* font, int32_t align, bool keepColors,
                     uint8_t modeByte, int32_t lineAlign, int32_t pagesToSkip, bool fit, float dx, float dy);
  void SetSpriteTextF(int32_t spriteId, uint32_t number, CFontString* font, const char* format, int32_t anchor,
                      bool keepColors, float dx, float dy);

  // State.
  Matrix4 world;
  CMenuObjManager* owner() const { return owner_; }
  void DetachOwner() { owner_ = nullptr; }
  CMenuObjBase* parent = nullptr;
  CMenuObjBase* firstChild = nullptr;
  CMenuObjBase* prevSibling = nullptr;
  CMenuObjBase* nextSibling = nullptr;
  CMenuObjBase* returnNode = nullptr;
  int32_t param = 0;
  MenuObjLayout layout;
  MenuObjLayout current;
  float baseOffset[3] = {0, 0, 0};
  int32_t frameCounter = 0;
  uint32_t flags = kSoundsOn;
  std::string title;
  uint32_t drawQueue = 1;
  uint32_t drawPriority = 16;
  CMenuSprManager& mainSprites() { return sprites_; }

  bool IsStopped() const { return (flags & kStopped) != 0; }
  bool IsHiddenNow() const { return current.flags[kObjFlagHidden] != 0; }

 private:
  CMenuObjManager* owner_;
  CMenuSprManager sprites_;
};

// A menu class's layout name cut to the part from its first capital "C"
// (the whole name without one): "class CMenuObjTop" and "CMenuObjTop" both
// give "CMenuObjTop".
std::string_view CutLayoutName(std::string_view name);
