// The post-effect data file of a map ("KZ5PSTD", little-endian, never
// swapped): the screen filters (A, by id), the colour parts (B, by key),
// named value sets (C), the screen part (D), the directions of model draw
// records (E) and the light-shaft blocks (F), read in place through
// PostEffectDataView with the environment views' cross-fade.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "base/result.h"
#include "field/map/env_view.h"

constexpr size_t kPostEffectHeaderSize = 64;

enum class PostSection : uint8_t { A, B, C, D, E, F };
constexpr int kPostSectionCount = 6;
// Entry sizes of sections A to F.
constexpr size_t kPostEntrySize[kPostSectionCount] = {64, 64, 36, 64, 128, 516};
// Light-shaft entry (section F) fields, at 4 bytes each.
constexpr size_t kPostShaftOn = 0, kPostShaftMode = 1, kPostShaftValue1 = 2, kPostShaftValue2 = 3;
constexpr size_t kPostShaftExtraPass = 28;

class PostEffectDataView {
 public:
  // Binds the image in place. Refused (the view left unbound) for no image,
  // a wrong magic, a header, section or string area that leaves the image,
  // a negative count, or a C name that does not end inside the string area.
  base::Status Bind(const uint8_t* image, size_t size);
  void Clear();
  bool IsBound() const { return image_ != nullptr; }
  const uint8_t* Image() const { return image_; }
  int32_t Count(PostSection s) const { return tables_.count[int(s)]; }
  // Entry i of a section as stored, or null.
  const uint8_t* EntryAt(PostSection s, int32_t i) const { return tables_.EntryAt(s, i); }

  // The faded lookups: a faded entry is the view's scratch copy for that
  // section (and A id), valid until the next such lookup.
  const uint8_t* GetSectionA(int32_t id);
  const uint8_t* FindByKey(int32_t key);
  const uint8_t* GetSectionCEntry(int32_t index);
  // An entry without a name never matches (nor does a null name).
  const uint8_t* FindSectionC(const char* name);
  const uint8_t* GetSectionDEntry(int32_t index);
  const uint8_t* GetEntry(int32_t index);  // section E
  const uint8_t* GetSectionFEntry(int32_t index);
  // F entry 0 exists and its extra-pass switch is set.
  bool HasExtraPass() const;
  // The text at an offset of the string area; null for 0 or no text.
  const char* GetString(uint64_t offset) const { return tables_.strings.Name(offset); }

  void StartCrossFade(const PostEffectDataView* previous, float seconds);
  bool GetFadeProgress(float* t) const { return fade_.Progress(t); }

 private:
  // What the lookups read of a bound image: its sections and string area.
  struct Tables {
    const uint8_t* section[kPostSectionCount] = {};
    int32_t count[kPostSectionCount] = {};
    EnvStrings strings;
    const uint8_t* EntryAt(PostSection s, int32_t i) const;
    // The first entry of a section whose 32-bit key word at 0 equals the key.
    const uint8_t* FindKey(PostSection s, int32_t key) const;
    const uint8_t* FindName(const char* name) const;
  };
  // The entry faded from the entry the previous image finds the same way
  // (`find` on its tables), into `scratch`.
  template <class Find>
  const uint8_t* Faded(PostSection s, const uint8_t* entry, uint8_t* scratch, Find&& find) const;

  const uint8_t* image_ = nullptr;
  size_t size_ = 0;
  Tables tables_;
  EnvCrossFade fade_;
  // The tables of the image the cross-fade runs from, taken when it starts.
  Tables previous_;
  std::array<uint8_t, 64> scratchA_[8]{};
  std::array<uint8_t, 64> scratchB_{}, scratchD_{};
  std::array<uint8_t, 36> scratchC_{};
  std::array<uint8_t, 128> scratchE_{};
  std::array<uint8_t, 516> scratchF_{};
};

// The direction block of a model draw record that a section E entry sets:
// off, or the frame time, the direction scaled by the strength and the nine
// further values.
struct PostEffectDirection {
  uint8_t enabled = 0;
  double time = 0.0;
  float vector[3] = {};
  float further[9] = {};
};
// Sets the record's block from the entry (null or off: the block off). A
// zero direction gives the zero vector whatever the strength.
void ApplyPostEffectDirection(PostEffectDirection* record, const uint8_t* entry, double frameTime);
