// The gadget list "common/gdt.dat": 136-byte entries (at byte 12 their
// offset, at 16 their count, at 20 the offset of the string area), each a
// gadget name, the effect pack member it is built from (both as string-area
// offsets) and its placement block. The list keeps a copy of the file;
// entries whose strings do not lie inside it are dropped, the rest are
// sorted by name without regard to case and found by binary search.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/result.h"

struct GadgetListEntry {
  const char* name;
  const char* member;  // null: none
  uint8_t placement[120];
};
static_assert(sizeof(GadgetListEntry) == 136);

class GadgetList {
 public:
  GadgetList() = default;
  GadgetList(GadgetList&&) = default;
  GadgetList& operator=(GadgetList&&) = default;
  GadgetList(const GadgetList&) = delete;
  GadgetList& operator=(const GadgetList&) = delete;
  // Fails only when the header or the entry table does not fit; bad
  // entries are dropped and counted.
  static base::Result<GadgetList> Parse(const void* image, size_t size);
  int Count() const { return int(entries_.size()); }
  int Dropped() const { return dropped_; }
  // Copies the entry named `name` (any case); false for null or absent.
  bool Find(const char* name, GadgetListEntry* out) const;
  const GadgetListEntry& At(int index) const { return entries_[size_t(index)]; }

 private:
  std::vector<uint8_t> image_;
  std::vector<GadgetListEntry> entries_;
  int dropped_ = 0;
};

// The game's list, loaded by the effect system's start-up.
void LoadGadgetList();
bool FindGadgetEntry(GadgetListEntry* out, const char* name);
