// The menu layout file "sim:/UI/MenuPos.bin": a 32-byte header ("MENUDEF",
// version), then record sets up to the end of the file, each a 96-byte class
// header with its name, child and sprite counts and base offset, then its
// 152-byte child records and its 304-byte sprite records (272 bytes below
// version 200, one colour per key). Every record starts with its own length
// and is followed by zero padding to the next multiple of 16 bytes counted
// from the file start. Little-endian, used in place.
//
// The file is outside input: the whole image is checked before it is kept
// (ValidateMenuLayout) and the walk that applies it checks every read again,
// so an image it was never given to check still cannot be read past.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/result.h"
#include "menu/framework/menu_records.h"

// Checks the whole image: header length 32 and inside the file; every
// record's length at least 4, at most its type's size and inside the file;
// child and sprite counts that fit the bytes left; names terminated inside
// their 64 bytes. A last record whose padding the file's end cuts is
// accepted.
base::Status ValidateMenuLayout(const uint8_t* image, size_t size);

// One record set as the walk reads it.
struct MenuLayoutSet {
  std::string_view name;  // cut to its first capital "C"; valid during OnSet only
  float baseOffset[3];
  uint32_t childCount;
  uint32_t spriteCount;
};

// Walks an image set by set: `onSet` is told each class header and answers
// whether it wants the set's records (a matching set), `onChild` and
// `onSprite` get the records of a wanted set (sprites widened to the
// 304-byte form); the walk stops after the first wanted set. The result
// names the first bad record; records before it have been handed out.
struct MenuLayoutVisitor {
  virtual ~MenuLayoutVisitor() = default;
  virtual bool OnSet(const MenuLayoutSet& set) = 0;
  virtual void OnChild(uint32_t index, const MenuObjLayout& record) = 0;
  // Before the sprite records of every set.
  virtual void OnSpritesBegin() {}
  virtual void OnSprite(MenuSprDef& def) = 0;
};
base::Status WalkMenuLayout(const uint8_t* image, size_t size, MenuLayoutVisitor* visitor);
