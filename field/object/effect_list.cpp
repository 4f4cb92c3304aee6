/*
 * Turns the effect list's bytes into owned strings and answers lookups by index or by exact,
 * case-sensitive name. Parsing checks that the header, table and string area lie inside the file
 * before it reads an entry, and one bad entry refuses the whole list.
 */
#include "field/object/effect_list.h"

#include <cstring>

#include "base/bytes.h"

base::Result<EffectList> EffectList::Parse(const void* image, size_t size) {
  base::ByteView view(image, size);
  if (!view.Has(0, 24)) return base::Error::At("header does not fit", 0);
  const uint32_t table = base::LoadU32LE(view.data() + 12);
  const uint32_t count = base::LoadU32LE(view.data() + 16);
  const uint32_t strings = base::LoadU32LE(view.data() + 20);
  if (!view.Has(table, size_t(count) * 8)) return base::Error::At("offset table outside the file", table);
  if (strings > size) return base::Error::At("string area outside the file", 20);
  EffectList list;
  list.names_.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t offset = base::LoadU64LE(view.data() + table + size_t(i) * 8);
    const char* text = nullptr;
    // The check on `strings` above keeps this subtraction from wrapping, and comparing before
    // adding keeps a huge 64-bit offset from overflowing the sum.
    if (offset > size - strings || !view.CString(strings + size_t(offset), &text))
      return base::Error::At("name " + std::to_string(i) + " is not a string inside the file", table + size_t(i) * 8);
    list.names_.emplace_back(text);
  }
  return list;
}

const char* EffectList::Name(int index) const {
  return index >= 0 && index < Count() ? names_[size_t(index)].c_str() : nullptr;
}

int EffectList::Find(const char* name) const {
  if (name == nullptr) return -1;
  for (size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == name) return int(i);
  return -1;
}
