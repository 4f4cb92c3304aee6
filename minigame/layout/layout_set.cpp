// The sprites and strings of one layout.
#include "minigame/layout/layout_set.h"

#include <cstring>
#include <new>

#include "base/bytes.h"

namespace MG2 {

namespace L = MGUtility::layout;

// Turns the sprite and string records of a borrowed layout into two owned arrays of objects, and
// answers name lookups on both the objects and the raw records. Build fills the arrays, and Update
// and Draw walk them by their counts, so both do nothing before Build or after Release. The
// lookups in this file test that the layout is loaded first and give null when it is not.
bool LayoutSet::Build() {
  if (!Loaded()) return false;
  if (!sprites_) {
    const uint32_t n = layout_->GetObjectCount(L::kSpriteGroup);
    if (n > 0) {
      sprites_.reset(new (std::nothrow) Sprite[n]);
      if (!sprites_) return false;
      // The count is set only once the array exists, so after a failed allocation the loops
      // elsewhere still see zero. A later Build retries just the array that is missing.
      spriteCount_ = n;
      for (uint32_t i = 0; i < n; ++i) sprites_[i].Setup(layout_, layout_->GetObjectRecord(L::kSpriteGroup, i));
    }
  }
  if (!strings_) {
    const uint32_t n = layout_->GetObjectCount(L::kStringGroup);
    if (n > 0) {
      strings_.reset(new (std::nothrow) String[n]);
      if (!strings_) return false;
      stringCount_ = n;
      for (uint32_t i = 0; i < n; ++i) strings_[i].Setup(layout_, layout_->GetObjectRecord(L::kStringGroup, i));
    }
  }
  return true;
}

void LayoutSet::Release() {
  for (uint32_t i = 0; i < stringCount_; ++i) strings_[i].Clear();
  strings_.reset();
  stringCount_ = 0;
  for (uint32_t i = 0; i < spriteCount_; ++i) sprites_[i].Clear();
  sprites_.reset();
  spriteCount_ = 0;
  // With the layout forgotten, a later Build returns false, so a released set cannot be filled
  // again.
  layout_ = nullptr;
}

// The pointer leads into the set's own array and dangles after Release.
Sprite* LayoutSet::FindSprite(const char* name) const {
  if (!Loaded() || !name) return nullptr;
  for (uint32_t i = 0; i < spriteCount_; ++i)
    if (sprites_[i].GetName() == name) return &sprites_[i];
  return nullptr;
}

String* LayoutSet::FindString(const char* name) const {
  if (!Loaded() || !name) return nullptr;
  for (uint32_t i = 0; i < stringCount_; ++i)
    if (strings_[i].GetName() == name) return &strings_[i];
  return nullptr;
}

void LayoutSet::Update() {
  for (uint32_t i = 0; i < spriteCount_; ++i) sprites_[i].Update();
  for (uint32_t i = 0; i < stringCount_; ++i) strings_[i].Update();
}

void LayoutSet::Draw() {
  for (uint32_t i = 0; i < spriteCount_; ++i) sprites_[i].Draw();
  for (uint32_t i = 0; i < stringCount_; ++i) strings_[i].Draw();
}

const uint8_t* LayoutSet::FindTextureEntry(const char* name) const {
  return Loaded() ? layout_->FindTextureEntry(0, name) : nullptr;
}

const char* LayoutSet::FindTextureName(const char* entryName) const {
  const uint8_t* entry = FindTextureEntry(entryName);
  // Two steps: the entry is found by its own name, then the pool offset stored inside it gives the
  // texture's name.
  return entry ? layout_->GetString(base::LoadU64LE(entry + L::kTextureEntryTexture)) : nullptr;
}

const char* LayoutSet::GetString(uint64_t offset) const { return Loaded() ? layout_->GetString(offset) : nullptr; }

const uint8_t* LayoutSet::FindSpriteRecord(const char* name) const {
  return Loaded() ? layout_->FindObjectRecord(L::kSpriteGroup, name) : nullptr;
}

const uint8_t* LayoutSet::FindStringRecord(const char* name) const {
  return Loaded() ? layout_->FindObjectRecord(L::kStringGroup, name) : nullptr;
}

const uint8_t* LayoutSet::FindCurveOfLink(uint64_t link, uint32_t kind) const {
  const uint8_t* record = Loaded() ? layout_->GetLink(link) : nullptr;
  // The kind is compared before the name is looked up, because the name is searched only among the
  // curves of that one group.
  if (!record || base::LoadU32LE(record + L::kLinkCurveGroup) != kind) return nullptr;
  return layout_->FindCurve(kind, layout_->GetString(base::LoadU64LE(record + L::kLinkCurveName)));
}

}  // namespace MG2
