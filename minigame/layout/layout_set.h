// Every sprite (B group 0) and string (B group 1) of one layout, built once
// and found by name or index.
//
// Use (the game flow):
//   MGUtility::LayoutSystem layout;      // layout.Create(data, size)
//   MG2::LayoutSet set(&layout);
//   set.Build();                         // false when the layout is not loaded
//   MG2::Sprite* card = set.FindSprite("SPR_CARD01");  // null when absent
//   card->SetTexture(texture);           // the caller's CSysTexObj
//   card->SetVisible(1);
//   ...each frame: set.Update() (curves), then the draws: set.Draw(), or
//   each object's Draw in the caller's own order.
//   set.Release() before the layout is released.
#pragma once
#include <cstdint>
#include <memory>

#include "minigame/layout/layout_object.h"
#include "minigame/layout/layout_system.h"

namespace MG2 {

class LayoutSet {
 public:
  explicit LayoutSet(MGUtility::LayoutSystem* layout) : layout_(layout) {}
  ~LayoutSet() { Release(); }
  LayoutSet(const LayoutSet&) = delete;
  LayoutSet& operator=(const LayoutSet&) = delete;

  // Creates the sprites and the strings not created yet, each set up from
  // its record in index order. False when there is no loaded layout or
  // memory for the objects cannot be had.
  bool Build();
  // Clears and frees the strings, then the sprites, and forgets the layout.
  void Release();

  // The first object of that name in index order; null when none.
  Sprite* FindSprite(const char* name) const;
  String* FindString(const char* name) const;
  // Object i in record order; null past the count.
  Sprite* GetSprite(uint32_t i) const { return i < spriteCount_ ? &sprites_[i] : nullptr; }
  String* GetStringObject(uint32_t i) const { return i < stringCount_ ? &strings_[i] : nullptr; }
  uint32_t GetSpriteCount() const { return spriteCount_; }
  uint32_t GetStringCount() const { return stringCount_; }

  // Update of every sprite, then every string (their curves).
  void Update();
  // Draw of every sprite, then every string, in index order.
  void Draw();

  // Texture entry of A group 0 by name; null when none or not loaded.
  const uint8_t* FindTextureEntry(const char* name) const;
  // The texture name of that texture entry; null when none.
  const char* FindTextureName(const char* entryName) const;
  // A name in the layout's string pool; null without one.
  const char* GetString(uint64_t offset) const;
  // Records by name, and the curve of link i when its curve group is `kind`.
  const uint8_t* FindSpriteRecord(const char* name) const;
  const uint8_t* FindStringRecord(const char* name) const;
  const uint8_t* FindCurveOfLink(uint64_t link, uint32_t kind) const;
  MGUtility::LayoutSystem* GetLayout() const { return layout_; }

 private:
  bool Loaded() const { return layout_ && layout_->IsLoaded(); }

  MGUtility::LayoutSystem* layout_;
  std::unique_ptr<Sprite[]> sprites_;
  std::unique_ptr<String[]> strings_;
  uint32_t spriteCount_ = 0;
  uint32_t stringCount_ = 0;
};

}  // namespace MG2
