// The fog data file: binding (checks, then the one-time swap), lookups with
// their cross-fade, and the blending of two entries.
#include "field/map/fog_data.h"

#include <cstring>
#include <initializer_list>
#include <string>

namespace {
constexpr char kMagic[8] = {'K', 'Z', '5', 'F', 'O', 'G', 'D', '\0'};
constexpr size_t kTestWord = 8, kStringArea = 36;
// The 32-bit header words to swap. The test word at 8 is among them, so an image swapped once
// reads as native at the next bind. Bytes 40 to 43 are left out because they are four single-byte
// switches.
constexpr size_t kHeaderWords[] = {8, 12, 16, 20, 24, 28, 32, 36, 44, 48, 52, 56, 60, 64};
constexpr size_t kNoField = 0xFF;

// Where a section's table lies in the header and which of its entries'
// fields are swapped, faded, mixed only by a blend, or scaled as its
// strength.
struct Layout {
  const char* label;
  size_t offsetAt, countAt;
  size_t nameAt, indexAt;
  // A cross-fade mixes only the faded fields, while Blend mixes faded and blendExtra. Strength
  // lists the fields scaled when Blend gets a single entry. A field holding a 32-bit value must be
  // in swapped, or it stays in the wrong byte order.
  std::initializer_list<uint8_t> swapped, faded, blendExtra, strength;
};
// Section A's field 28 is in blendExtra and not in faded, so a cross-fade takes it from the new
// entry at once while a blend mixes it; section B fades its field 28 as well. Section F's index at
// 17 is a single byte and so has no place in the swapped list.
const Layout kLayouts[kFogSectionCount] = {
    {"A", 12, 16, 0, kNoField, {8, 12, 16, 20, 24, 28}, {8, 12, 16, 20, 24}, {28}, {28}},
    {"B", 20, 24, 0, kNoField, {8, 12, 16, 20, 24, 28}, {8, 12, 16, 20, 24, 28}, {}, {28}},
    {"C", 28, 32, 0, kNoField, {8, 12, 16, 20, 24, 32}, {8, 12, 16, 20, 24}, {32}, {32}},
    {"D", 52, 56, 0, kNoField, {8, 12, 20}, {8, 12, 20}, {}, {}},
    {"E",
     44,
     48,
     40,
     0,
     {4, 8, 12, 16, 20, 24, 28, 32, 36},
     {4, 8, 12, 16, 20, 24, 28, 32, 36},
     {},
     {4, 8, 12, 16, 20, 24, 28, 32, 36}},
    {"F", 60, 64, 0, 17, {8, 12, 24}, {8, 12, 24}, {}, {24}},
};

const Layout& LayoutOf(FogSection s) { return kLayouts[int(s)]; }

base::Error Refuse(const std::string& what, size_t at) { return base::Error::At("fog data: " + what, at); }

// A name field as stored: big-endian images keep a 32-bit offset in the
// field's first four bytes.
uint64_t StoredName(const uint8_t* field, bool bigEndian) {
  return bigEndian ? base::LoadU32BE(field) : base::LoadU64LE(field);
}

// Builds the result in a local entry and copies it out last, which is what lets out be the same
// memory as either input.
void Blend(const Layout& l, bool firstName, uint8_t* out, const uint8_t* e1, const uint8_t* e2, float w) {
  if (e1 == nullptr && e2 != nullptr) {
    e1 = e2;
    e2 = nullptr;
    // Turning the weight keeps a lone second entry in proportion: w 0.25 becomes 0.75, and the
    // strength is then scaled by 1 - 0.75, so 0.8 ends as 0.2.
    w = 1.0f - w;
  }
  FogEntry result{};
  if (e1 != nullptr && e2 != nullptr) {
    // Fields in none of the lists come from the second entry. The name does too unless firstName
    // is set, which sections E and F leave off.
    std::memcpy(result.data(), e2, kFogEntrySize);
    if (firstName) std::memcpy(result.data() + l.nameAt, e1 + l.nameAt, 8);
    for (uint8_t at : l.faded) EnvLerpFloat(result.data(), e1, e2, at, w);
    for (uint8_t at : l.blendExtra) EnvLerpFloat(result.data(), e1, e2, at, w);
    // Section C is recognised by address, so l must refer to the table's own element and not to a
    // copy. Its bytes 28 and 29 are combined by OR, keeping a bit that either entry has set.
    if (&l == &kLayouts[int(FogSection::C)])
      for (size_t at : {28, 29}) result[at] = uint8_t(e1[at] | e2[at]);
  } else if (e1 != nullptr) {
    std::memcpy(result.data(), e1, kFogEntrySize);
    // Section D has an empty strength list, so a lone D entry is copied unchanged whatever the
    // weight.
    for (uint8_t at : l.strength) base::StoreF32LE(result.data() + at, base::LoadF32LE(e1 + at) * (1.0f - w));
  }
  std::memcpy(out, result.data(), kFogEntrySize);
}
}  // namespace

void FogDataView::Clear() { *this = FogDataView{}; }

base::Status FogDataView::BindImage(uint8_t* image, size_t size, bool maySwap) {
  // Clearing first leaves the view unbound on every refusal below. It also drops a running
  // cross-fade, so StartCrossFade has to follow the bind.
  Clear();
  if (image == nullptr) return Refuse("no image", 0);
  if (size < kFogHeaderSize) return Refuse("header leaves the file", size);
  if (std::memcmp(image, kMagic, 8) != 0) return Refuse("magic is not KZ5FOGD", 0);
  const bool swap = EnvReadsSwapped(image + kTestWord);
  if (swap && !maySwap) return Refuse("image in the other byte order", kTestWord);
  const base::Endian order = swap ? base::Endian::Big : base::Endian::Little;
  const uint32_t stringArea = base::LoadU32(image + kStringArea, order);
  if (stringArea < kFogHeaderSize || stringArea > size) return Refuse("string area outside the file", kStringArea);
  const EnvStrings strings(base::ByteView(image + stringArea, size - stringArea));

  // Every check comes before the swap, so a refused image is left as it was.
  uint64_t begin[kFogSectionCount] = {}, end[kFogSectionCount] = {};
  for (int s = 0; s < kFogSectionCount; ++s) {
    const Layout& l = kLayouts[s];
    const uint32_t offset = base::LoadU32(image + l.offsetAt, order), count = base::LoadU32(image + l.countAt, order);
    // An empty section keeps begin and end at 0 and its offset is never checked; the loops below
    // then pass over it.
    if (count == 0) continue;
    const std::string section = std::string("section ") + l.label;
    // The size is computed in 64 bits, because a 32-bit count times 68 could wrap and pass the
    // bounds check.
    if (!base::InBounds(size, offset, uint64_t(count) * kFogEntrySize))
      return Refuse(section + " (" + std::to_string(count) + " entries) leaves the file", l.offsetAt);
    begin[s] = offset;
    end[s] = offset + uint64_t(count) * kFogEntrySize;
    if (begin[s] < kFogHeaderSize) return Refuse(section + " overlaps the header", l.offsetAt);
    if (end[s] > stringArea) return Refuse(section + " overlaps the string area", l.offsetAt);
    // Comparing with earlier sections only still covers each pair once. The ranges are half open,
    // so sections at 68 to 136 and 136 to 204 touch without overlapping.
    for (int o = 0; o < s; ++o)
      if (end[o] > begin[o] && begin[s] < end[o] && begin[o] < end[s])
        return Refuse(section + " overlaps section " + kLayouts[o].label, l.offsetAt);
    for (uint32_t i = 0; i < count; ++i) {
      const size_t at = offset + size_t(i) * kFogEntrySize + l.nameAt;
      if (!strings.Valid(StoredName(image + at, swap)))
        return Refuse(section + " entry " + std::to_string(i) + ": name does not end inside the string area", at);
    }
  }

  if (swap) {
    for (size_t at : kHeaderWords) base::Swap32InPlace(image + at);
    for (int s = 0; s < kFogSectionCount; ++s) {
      const Layout& l = kLayouts[s];
      for (uint64_t at = begin[s]; at < end[s]; at += kFogEntrySize) {
        uint8_t* e = image + at;
        // Widens the 32-bit big-endian offset to a 64-bit little-endian one over the whole
        // eight-byte field: 00 00 00 05 at its start becomes 05 followed by seven zero bytes.
        // Later reads can then use one form for both kinds of image.
        base::StoreU64LE(e + l.nameAt, StoredName(e + l.nameAt, true));
        for (uint8_t f : l.swapped) base::Swap32InPlace(e + f);
      }
    }
  }
  // The members are set only here, past the last refusal, and point into the caller's image, which
  // must outlive the view.
  image_ = image;
  size_ = size;
  strings_ = strings;
  for (int s = 0; s < kFogSectionCount; ++s) {
    count_[s] = end[s] > begin[s] ? uint32_t((end[s] - begin[s]) / kFogEntrySize) : 0;
    section_[s] = count_[s] ? image + begin[s] : nullptr;
  }
  return {};
}

const uint8_t* FogDataView::EntryAt(FogSection s, uint32_t i) const {
  return i < count_[int(s)] ? section_[int(s)] + size_t(i) * kFogEntrySize : nullptr;
}

const char* FogDataView::EntryName(FogSection s, const uint8_t* entry) const {
  return entry ? strings_.Name(base::LoadU64LE(entry + LayoutOf(s).nameAt)) : nullptr;
}

const uint8_t* FogDataView::FindRaw(FogSection s, const char* name, int index) const {
  const Layout& l = LayoutOf(s);
  for (uint32_t i = 0; i < count_[int(s)]; ++i) {
    const uint8_t* e = section_[int(s)] + size_t(i) * kFogEntrySize;
    // A negative index skips this test, which keeps kNoField from being used as an offset for
    // sections A to D.
    if (index >= 0 && e[l.indexAt] != index) continue;
    if (EnvNamesEqual(EntryName(s, e), name)) return e;
  }
  return nullptr;
}

const uint8_t* FogDataView::Find(FogSection s, const char* name, int index) {
  const uint8_t* entry = FindRaw(s, name, index);
  float t = 0.0f;
  // The current image decides whether an entry exists: a name found only in the previous image
  // gives null even during a fade.
  if (entry == nullptr || !fade_.Progress(&t)) return entry;
  // The fade keeps just the previous image's pointer and size, so the view is rebuilt for each
  // faded lookup, and that image must stay in memory until the fade ends. If it can't be bound or
  // lacks the entry, the current entry is returned unfaded.
  FogDataView previous;
  // The previous image was swapped when it was bound: binding it again
  // only reads it.
  if (!previous.BindImage(const_cast<uint8_t*>(fade_.previous), fade_.previousSize, false)) return entry;
  const uint8_t* old = previous.FindRaw(s, name, index);
  if (old == nullptr) return entry;
  uint8_t* scratch = nullptr;
  switch (s) {
    case FogSection::A: scratch = scratchA_.data(); break;
    case FogSection::B: scratch = scratchB_.data(); break;
    case FogSection::C: scratch = scratchC_.data(); break;
    case FogSection::D: scratch = scratchD_.data(); break;
    // Sections E and F have one scratch entry per index, so a faded result for index 0 survives a
    // lookup of index 1. FindEntry and FindSectionF check the index range before it is used here.
    case FogSection::E: scratch = scratchE_[index].data(); break;
    case FogSection::F: scratch = scratchF_[index].data(); break;
  }
  // Starting from the current entry means the name, the index and the unfaded fields switch over
  // at once, and only the faded ones move from old to new.
  std::memcpy(scratch, entry, kFogEntrySize);
  for (uint8_t at : LayoutOf(s).faded) EnvLerpFloat(scratch, old, entry, at, t);
  return scratch;
}

const uint8_t* FogDataView::FindEntry(const char* name, int index) {
  return index >= 0 && index < 8 ? Find(FogSection::E, name, index) : nullptr;
}

const uint8_t* FogDataView::FindSectionF(const char* name, int index) {
  return index >= 0 && index < 2 ? Find(FogSection::F, name, index) : nullptr;
}

void FogDataView::StartCrossFade(const FogDataView* previous, float seconds) {
  if (previous == nullptr) return;
  // Uses this view's own image as the fade's target, so the new image must already be bound. With
  // a null previous view the fade state is left as it was.
  fade_.Start(image_, previous->image_, previous->size_, seconds);
}

void BlendFogA(uint8_t* out, const uint8_t* a, const uint8_t* b, float w) { Blend(kLayouts[0], true, out, a, b, w); }
void BlendFogB(uint8_t* out, const uint8_t* a, const uint8_t* b, float w) { Blend(kLayouts[1], true, out, a, b, w); }
void BlendFogC(uint8_t* out, const uint8_t* a, const uint8_t* b, float w) { Blend(kLayouts[2], true, out, a, b, w); }
void BlendFogD(uint8_t* out, const uint8_t* a, const uint8_t* b, float w) { Blend(kLayouts[3], true, out, a, b, w); }
void BlendFogE(uint8_t* out, const uint8_t* a, const uint8_t* b, float w) { Blend(kLayouts[4], false, out, a, b, w); }
void BlendFogF(uint8_t* out, const uint8_t* a, const uint8_t* b, float w) { Blend(kLayouts[5], false, out, a, b, w); }
