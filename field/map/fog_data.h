// The fog data file of a map ("KZ5FOGD"): six sections of 68-byte entries
// found by name (sections E and F also by an index byte), read in place
// through FogDataView, which swaps a big-endian image once when it binds it,
// cross-fades its lookups from the image bound before it, and blends two
// entries of a section by a weight.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "base/result.h"
#include "field/map/env_view.h"

constexpr size_t kFogHeaderSize = 68;
constexpr size_t kFogEntrySize = 68;
// The header's switch bytes of sections A to D.
constexpr size_t kFogSwitchesAt = 40;

enum class FogSection : uint8_t { A, B, C, D, E, F };
constexpr int kFogSectionCount = 6;

using FogEntry = std::array<uint8_t, kFogEntrySize>;

class FogDataView {
 public:
  // Binds the image in place. Refused (the view left unbound, the image
  // untouched) for no image, a wrong magic, a header, section or name that
  // leaves the image, sections that overlap each other, the header or the
  // string area. A big-endian image is swapped to the machine's order once.
  base::Status Bind(uint8_t* image, size_t size) { return BindImage(image, size, true); }
  void Clear();
  bool IsBound() const { return image_ != nullptr; }
  const uint8_t* Image() const { return image_; }
  size_t Size() const { return size_; }
  uint32_t Count(FogSection s) const { return count_[int(s)]; }
  // Entry i of a section as stored (after the swap), or null.
  const uint8_t* EntryAt(FogSection s, uint32_t i) const;
  // The name of an entry of this view (or of a copy or blend of one), or
  // null for none.
  const char* EntryName(FogSection s, const uint8_t* entry) const;
  // The switches of sections A to D (header bytes 40-43), or null unbound.
  uint8_t* Switches() { return image_ ? image_ + kFogSwitchesAt : nullptr; }

  // Lookups by name (null finds the first entry without a name), faded
  // while a cross-fade runs; a faded entry is the view's scratch copy for
  // that section (and index), valid until the next such lookup.
  const uint8_t* FindSectionA(const char* name) { return Find(FogSection::A, name, -1); }
  const uint8_t* FindSectionB(const char* name) { return Find(FogSection::B, name, -1); }
  const uint8_t* FindSectionC(const char* name) { return Find(FogSection::C, name, -1); }
  const uint8_t* FindSectionD(const char* name) { return Find(FogSection::D, name, -1); }
  // Section E by name and index byte (0 to 7; others find nothing).
  const uint8_t* FindEntry(const char* name, int index);
  // Section F by name and the index byte at 17 (0 or 1; others find nothing).
  const uint8_t* FindSectionF(const char* name, int index);

  void StartCrossFade(const FogDataView* previous, float seconds);
  bool GetFadeProgress(float* t) const { return fade_.Progress(t); }

 private:
  // As Bind; without `maySwap` an image in the other byte order is refused
  // and the image is never written.
  base::Status BindImage(uint8_t* image, size_t size, bool maySwap);
  const uint8_t* Find(FogSection s, const char* name, int index);
  const uint8_t* FindRaw(FogSection s, const char* name, int index) const;

  uint8_t* image_ = nullptr;
  size_t size_ = 0;
  const uint8_t* section_[kFogSectionCount] = {};
  uint32_t count_[kFogSectionCount] = {};
  EnvStrings strings_;
  EnvCrossFade fade_;
  FogEntry scratchA_{}, scratchB_{}, scratchC_{}, scratchD_{};
  FogEntry scratchE_[8]{}, scratchF_[2]{};
};

// Blends two entries of a section by w into out (68 bytes; may be either
// input): with both, the faded fields and the strength are mixed; with one,
// that entry with its strength scaled by 1 - w (the given one as the first,
// w turned to 1 - w, when only the second is given); with none, zeros.
void BlendFogA(uint8_t* out, const uint8_t* first, const uint8_t* second, float w);
void BlendFogB(uint8_t* out, const uint8_t* first, const uint8_t* second, float w);
void BlendFogC(uint8_t* out, const uint8_t* first, const uint8_t* second, float w);
void BlendFogD(uint8_t* out, const uint8_t* first, const uint8_t* second, float w);
void BlendFogE(uint8_t* out, const uint8_t* first, const uint8_t* second, float w);
void BlendFogF(uint8_t* out, const uint8_t* first, const uint8_t* second, float w);
