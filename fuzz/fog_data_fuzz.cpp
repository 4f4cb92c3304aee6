// Arbitrary bytes as two fog data files ("KZ5FOGD", either byte order): a
// 6-byte prefix gives the length of the first file, the fade time, the
// frames played during the fade and a blend weight. Each image is bound
// (then bound again, which must leave it as it is), every entry's name
// looked up in both views, the second view cross-faded from the first and
// looked up again halfway, and entries blended and uploaded to the fog
// blocks.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "field/map/field_system.h"
#include "field/map/fog_data.h"
#include "fuzz/env_fade_fuzz.h"
#include "fuzz/fuzz_check.h"

namespace {
constexpr uint32_t kMaxEntries = 48;

const uint8_t* Lookup(FogDataView& v, FogSection s, const char* name, const uint8_t* like) {
  switch (s) {
    case FogSection::A: return v.FindSectionA(name);
    case FogSection::B: return v.FindSectionB(name);
    case FogSection::C: return v.FindSectionC(name);
    case FogSection::D: return v.FindSectionD(name);
    case FogSection::E: return v.FindEntry(name, like[0]);
    case FogSection::F: return v.FindSectionF(name, like[17]);
  }
  return nullptr;
}

// Looks every entry of `names` up in `v` by its name (and index).
void LookUpAll(FogDataView& v, const FogDataView& names, float w) {
  uint8_t out[kFogEntrySize];
  for (int k = 0; k < kFogSectionCount; ++k) {
    const FogSection s = FogSection(k);
    for (uint32_t i = 0; i < names.Count(s) && i < kMaxEntries; ++i) {
      const uint8_t* e = names.EntryAt(s, i);
      const char* name = names.EntryName(s, e);
      const uint8_t* found = Lookup(v, s, name, e);
      if (found == nullptr) continue;
      CHECK(EnvNamesEqual(v.EntryName(s, found), name));
      using Blend = void (*)(uint8_t*, const uint8_t*, const uint8_t*, float);
      const Blend blends[] = {BlendFogA, BlendFogB, BlendFogC, BlendFogD, BlendFogE, BlendFogF};
      blends[k](out, found, e, w);
      blends[k](out, nullptr, found, w);
      blends[k](out, out, nullptr, w);
      using Upload = void (*)(const void*);
      const Upload uploads[] = {UploadFogEntryF, UploadFogEntryE, UploadFogEntryD, UploadFogEntryC};
      if (k < 4) {
        uploads[k](found);
        uploads[k](out);
      }
    }
  }
  v.FindSectionA(nullptr);
  v.FindEntry(nullptr, 3);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzInput in{data, size};
  const fuzz::EnvFadeInput p = fuzz::TakeEnvFadeInput(in);
  const float w = float(in.Take<uint16_t>()) / 65535.0f;
  std::vector<uint8_t> one, two;
  fuzz::SplitEnvImages(in, p.first, &one, &two);

  FogDataView a, b;
  const bool boundA = bool(a.Bind(one.data(), one.size()));
  const bool boundB = bool(b.Bind(two.data(), two.size()));
  for (auto* image : {&one, &two}) {
    const std::vector<uint8_t> before = *image;
    FogDataView again;
    const bool bound = bool(again.Bind(image->data(), image->size()));
    CHECK(bound == (image == &one ? boundA : boundB));
    CHECK(*image == before);  // a bound image is never swapped twice
  }
  fuzz::RunEnvCrossFade(a, b, p, [w](FogDataView& v, const FogDataView& names) { LookUpAll(v, names, w); });
  return 0;
}
