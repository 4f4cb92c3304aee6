// The post-effect data file: binding and the faded lookups of its six
// sections.
#include "field/map/post_effect_data.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {
// Binds a post-effect image in place and answers lookups by id, key, name or position, mixed with
// the image a cross-fade started from. Bind checks the whole image before it stores anything, so
// the lookups can walk the tables without checking offsets again. The faded lookups find an entry
// in tables_ and pass it to Faded, which repeats the search on previous_ and mixes the fields
// listed by LayoutOf into a scratch copy. The view owns neither image: the bound one must outlive
// its use, and the previous one must stay in memory while the fade runs.
constexpr char kMagic[8] = {'K', 'Z', '5', 'P', 'S', 'T', 'D', '\0'};
constexpr size_t kStringArea = 36;

struct Layout {
  const char* label;
  // Byte positions, in the file header, of the section's offset word and of its entry count.
  size_t offsetAt, countAt;
  // Faded 32-bit fields: floats and integers (truncated toward zero).
  std::vector<uint16_t> floats, ints;
};

// Both ends are included: Words(8, 24) gives 8, 12, 16, 20 and 24.
std::vector<uint16_t> Words(size_t from, size_t to) {
  std::vector<uint16_t> out;
  for (size_t at = from; at <= to; at += 4) out.push_back(uint16_t(at));
  return out;
}

// F: fields 1-6 (4 an integer), 16-31 and the first nine of each group of
// sixteen from 65 on.
std::vector<uint16_t> ShaftFloats() {
  std::vector<uint16_t> out;
  for (size_t k : {1, 2, 3, 5, 6}) out.push_back(uint16_t(4 * k));
  for (size_t k = 16; k <= 31; ++k) out.push_back(uint16_t(4 * k));
  // Group 65 gives fields 65 to 73, bytes 260 to 292. The last group ends with field 121 at byte
  // 484, still inside the 516-byte entry.
  for (size_t group : {65, 81, 97, 113})
    for (size_t k = group; k < group + 9; ++k) out.push_back(uint16_t(4 * k));
  return out;
}

const Layout& LayoutOf(PostSection s) {
  // Built once, on the first call. The rows must stay in the order of PostSection, whose value is
  // the index.
  static const Layout kLayouts[kPostSectionCount] = {
      {"A", 12, 16, Words(8, 24), {}},     {"B", 20, 24, Words(12, 40), {}}, {"C", 28, 32, Words(8, 16), {}},
      {"D", 40, 44, {4, 8, 12, 20}, {16}}, {"E", 48, 52, Words(4, 52), {}},  {"F", 56, 60, ShaftFloats(), {16}},
  };
  return kLayouts[int(s)];
}

base::Error Refuse(const std::string& what, size_t at) { return base::Error::At("post-effect data: " + what, at); }
}  // namespace

void PostEffectDataView::Clear() { *this = PostEffectDataView{}; }

base::Status PostEffectDataView::Bind(const uint8_t* image, size_t size) {
  Clear();
  if (image == nullptr) return Refuse("no image", 0);
  if (size < 8 || std::memcmp(image, kMagic, 8) != 0) return Refuse("magic is not KZ5PSTD", 0);
  if (size < kPostEffectHeaderSize) return Refuse("header leaves the file", size);
  const uint32_t stringArea = base::LoadU32LE(image + kStringArea);
  if (stringArea > size) return Refuse("string area outside the file", kStringArea);
  const EnvStrings strings(base::ByteView(image + stringArea, size - stringArea));
  // The results stay in locals until the last check has passed, so a refusal halfway leaves no
  // half-filled tables behind.
  const uint8_t* sections[kPostSectionCount] = {};
  int32_t counts[kPostSectionCount] = {};
  for (int s = 0; s < kPostSectionCount; ++s) {
    const Layout& l = LayoutOf(PostSection(s));
    const uint32_t offset = base::LoadU32LE(image + l.offsetAt);
    const int32_t count = int32_t(base::LoadU32LE(image + l.countAt));
    const std::string section = std::string("section ") + l.label;
    if (count < 0) return Refuse(section + ": negative count", l.countAt);
    // An empty section keeps its null pointer, and its offset is not looked at.
    if (count == 0) continue;
    // The product is formed in 64 bits, since a large count times an entry size of up to 516 does
    // not fit in 32.
    if (!base::InBounds(size, offset, uint64_t(count) * kPostEntrySize[s]))
      return Refuse(section + " (" + std::to_string(count) + " entries) leaves the file", l.offsetAt);
    sections[s] = image + offset;
    counts[s] = count;
  }
  // FindName runs strcmp over these names, so each must end inside the string area before the
  // image is accepted.
  for (int32_t i = 0; i < counts[int(PostSection::C)]; ++i) {
    const size_t at = size_t(sections[int(PostSection::C)] - image) + size_t(i) * kPostEntrySize[2];
    if (!strings.Valid(base::LoadU64LE(image + at)))
      return Refuse("section C entry " + std::to_string(i) + ": name does not end inside the string area", at);
  }
  image_ = image;
  size_ = size;
  tables_.strings = strings;
  for (int s = 0; s < kPostSectionCount; ++s) {
    tables_.section[s] = sections[s];
    tables_.count[s] = counts[s];
  }
  return {};
}

const uint8_t* PostEffectDataView::Tables::EntryAt(PostSection s, int32_t i) const {
  // An unbound view has a count of 0 everywhere and so gives null for every index.
  return i >= 0 && i < count[int(s)] ? section[int(s)] + size_t(i) * kPostEntrySize[int(s)] : nullptr;
}

const uint8_t* PostEffectDataView::Tables::FindKey(PostSection s, int32_t key) const {
  // A linear search in file order: of two entries with the same key, the later one is never found.
  for (int32_t i = 0; i < count[int(s)]; ++i) {
    const uint8_t* e = EntryAt(s, i);
    if (int32_t(base::LoadU32LE(e)) == key) return e;
  }
  return nullptr;
}

const uint8_t* PostEffectDataView::Tables::FindName(const char* name) const {
  if (name == nullptr) return nullptr;
  for (int32_t i = 0; i < count[int(PostSection::C)]; ++i) {
    const uint8_t* e = EntryAt(PostSection::C, i);
    const char* own = strings.Name(base::LoadU64LE(e));
    if (own != nullptr && std::strcmp(own, name) == 0) return e;
  }
  return nullptr;
}

template <class Find>
const uint8_t* PostEffectDataView::Faded(PostSection s, const uint8_t* entry, uint8_t* scratch, Find&& find) const {
  float t = 0.0f;
  // Without a running fade the caller gets the stored entry itself, not a copy.
  if (entry == nullptr || !fade_.Progress(&t)) return entry;
  const uint8_t* old = find(previous_);
  // An entry the previous image lacks has nothing to fade from and shows its new values at once.
  if (old == nullptr) return entry;
  // The copy starts as the new entry, so the fields outside the layout, such as switches and
  // bytes, change at once while the listed ones move.
  std::memcpy(scratch, entry, kPostEntrySize[int(s)]);
  const Layout& l = LayoutOf(s);
  for (uint16_t at : l.floats) EnvLerpFloat(scratch, old, entry, at, t);
  for (uint16_t at : l.ints) EnvLerpInt(scratch, old, entry, at, t);
  return scratch;
}

const uint8_t* PostEffectDataView::GetSectionA(int32_t id) {
  const uint8_t* entry = tables_.FindKey(PostSection::A, id);
  // One scratch copy per id 0 to 7; other ids are served as stored.
  if (id < 0 || id > 7) return entry;
  // A copy per id lets a caller hold the faded entries of several ids at the same time.
  return Faded(PostSection::A, entry, scratchA_[id].data(),
               [id](const Tables& p) { return p.FindKey(PostSection::A, id); });
}

const uint8_t* PostEffectDataView::FindByKey(int32_t key) {
  return Faded(PostSection::B, tables_.FindKey(PostSection::B, key), scratchB_.data(),
               [key](const Tables& p) { return p.FindKey(PostSection::B, key); });
}

const uint8_t* PostEffectDataView::GetSectionCEntry(int32_t index) {
  // Matched by position in both images. The scratch copy is shared with FindSectionC, so either
  // lookup overwrites the other's result.
  return Faded(PostSection::C, EntryAt(PostSection::C, index), scratchC_.data(),
               [index](const Tables& p) { return p.EntryAt(PostSection::C, index); });
}

const uint8_t* PostEffectDataView::FindSectionC(const char* name) {
  // Matched by name, so the previous image may hold its entry at another index.
  return Faded(PostSection::C, tables_.FindName(name), scratchC_.data(),
               [name](const Tables& p) { return p.FindName(name); });
}

const uint8_t* PostEffectDataView::GetSectionDEntry(int32_t index) {
  return Faded(PostSection::D, EntryAt(PostSection::D, index), scratchD_.data(),
               [index](const Tables& p) { return p.EntryAt(PostSection::D, index); });
}

const uint8_t* PostEffectDataView::GetEntry(int32_t index) {
  return Faded(PostSection::E, EntryAt(PostSection::E, index), scratchE_.data(),
               [index](const Tables& p) { return p.EntryAt(PostSection::E, index); });
}

const uint8_t* PostEffectDataView::GetSectionFEntry(int32_t index) {
  return Faded(PostSection::F, EntryAt(PostSection::F, index), scratchF_.data(),
               [index](const Tables& p) { return p.EntryAt(PostSection::F, index); });
}

bool PostEffectDataView::HasExtraPass() const {
  // Reads the entry as stored, so a running fade has no effect on the answer.
  const uint8_t* f = EntryAt(PostSection::F, 0);
  return f != nullptr && f[kPostShaftExtraPass] != 0;
}

void PostEffectDataView::StartCrossFade(const PostEffectDataView* previous, float seconds) {
  if (previous == nullptr) return;
  fade_.Start(image_, previous->image_, previous->size_, seconds);
  // The previous image's tables are read here once, not at every faded
  // lookup (the same image gives the same tables).
  if (fade_.previous == previous->image_ && fade_.previousSize == previous->size_) previous_ = previous->tables_;
}

void ApplyPostEffectDirection(PostEffectDirection* record, const uint8_t* entry, double frameTime) {
  if (record == nullptr) return;
  if (entry == nullptr || entry[0] == 0) {
    // Only the switch is cleared; the time and the vectors keep their last values.
    record->enabled = 0;
    return;
  }
  float v[3];
  for (int k = 0; k < 3; ++k) v[k] = base::LoadF32LE(entry + 4 + 4 * size_t(k));
  const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  const float strength = base::LoadF32LE(entry + 16);
  record->enabled = 1;
  record->time = frameTime;
  // Direction (0, 2, 0) with strength 3 has length 2 and gives (0, 3, 0). The test on the length
  // avoids 0 / 0, which would put NaN into the record.
  for (int k = 0; k < 3; ++k) record->vector[k] = length > 0.0f ? v[k] / length * strength : 0.0f;
  for (int k = 0; k < 9; ++k) record->further[k] = base::LoadF32LE(entry + 20 + 4 * size_t(k));
}
