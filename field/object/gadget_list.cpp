/*
 * Loads the gadget list file and answers lookups by name. LoadGadgetList reads the file, Parse
 * checks its bounds, copies it and sorts the usable entries, and FindGadgetEntry searches the
 * result held in gList. The entries' strings point into the list's own copy of the file, so they
 * are valid as long as that list is, and loading again ends the life of pointers handed out
 * earlier.
 */
#include "field/object/gadget_list.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "base/bytes.h"
#include "engine/file/load_file.h"
#include "engine/memory.h"

namespace {
constexpr size_t kEntrySize = 136;

// The string at a string-area offset, or null when it does not end inside
// the file.
const char* StringAt(const std::vector<uint8_t>& image, size_t strings, uint64_t offset) {
  const base::ByteView view(image.data(), image.size());
  const char* text = nullptr;
  // Comparing with the space left keeps the sum from overflowing; Parse has already made sure that
  // strings is at most the file size.
  if (offset > image.size() - strings || !view.CString(strings + size_t(offset), &text)) return nullptr;
  return text;
}

GadgetList gList;
}  // namespace

base::Result<GadgetList> GadgetList::Parse(const void* image, size_t size) {
  const base::ByteView view(image, size);
  if (!view.Has(0, 24)) return base::Error::At("header does not fit", 0);
  const uint32_t table = base::LoadU32LE(view.data() + 12);
  const uint32_t count = base::LoadU32LE(view.data() + 16);
  const uint32_t strings = base::LoadU32LE(view.data() + 20);
  if (!view.Has(table, size_t(count) * kEntrySize)) return base::Error::At("entry table outside the file", table);
  if (strings > size) return base::Error::At("string area outside the file", 20);
  GadgetList list;
  list.image_.assign(view.data(), view.data() + size);
  list.entries_.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* e = list.image_.data() + table + size_t(i) * kEntrySize;
    GadgetListEntry entry;
    // Offset 0 means no member, while a nonzero offset that leads to no string drops the entry.
    const uint64_t member = base::LoadU64LE(e + 8);
    entry.name = StringAt(list.image_, strings, base::LoadU64LE(e));
    entry.member = member ? StringAt(list.image_, strings, member) : nullptr;
    std::memcpy(entry.placement, e + 16, sizeof entry.placement);
    if (!entry.name || (member && !entry.member)) {
      ++list.dropped_;
      continue;
    }
    list.entries_.push_back(entry);
  }
  // Find relies on this same case-blind order. Entries with equal names end up in no fixed order,
  // so either may be found.
  std::sort(list.entries_.begin(), list.entries_.end(),
            [](const GadgetListEntry& a, const GadgetListEntry& b) { return strcasecmp(a.name, b.name) < 0; });
  return list;
}

bool GadgetList::Find(const char* name, GadgetListEntry* out) const {
  if (name == nullptr) return false;
  int lo = 0, hi = Count() - 1;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    const int order = strcasecmp(name, entries_[size_t(mid)].name);
    if (order > 0) {
      lo = mid + 1;
    } else if (order < 0) {
      hi = mid - 1;
    } else {
      *out = entries_[size_t(mid)];
      return true;
    }
  }
  return false;
}

void LoadGadgetList() {
  // Cleared first, so a missing or refused file leaves an empty list and lookups return false.
  gList = GadgetList{};
  uint32_t size = 0;
  void* image = LoadFile("common/gdt.dat", &size, true, false);
  if (!image) return;
  base::Result<GadgetList> list = GadgetList::Parse(image, size);
  MemFree(image);
  if (!list) {
    DebugPrintf("common/gdt.dat: %s\n", list.error().ToString().c_str());
    return;
  }
  if (list->Dropped() > 0)
    DebugPrintf("common/gdt.dat: %d entries dropped: a name outside the file\n", list->Dropped());
  gList = std::move(*list);
}

bool FindGadgetEntry(GadgetListEntry* out, const char* name) { return gList.Find(name, out); }
