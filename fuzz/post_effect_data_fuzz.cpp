// Arbitrary bytes as two post-effect data files ("KZ5PSTD"): a 4-byte
// prefix gives the length of the first file, the fade time and the frames
// played. Both are bound, every section looked up by id, key, name and
// position, the second view cross-faded from the first and looked up again,
// and the entries uploaded and applied to a draw record's direction.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/bytes.h"
#include "field/map/field_system.h"
#include "field/map/post_effect_data.h"
#include "fuzz/env_fade_fuzz.h"
#include "fuzz/fuzz_check.h"

namespace {
constexpr int32_t kMaxEntries = 48;

void LookUpAll(PostEffectDataView& v, const PostEffectDataView& names) {
  PostEffectPartsOff();
  for (int32_t i = 0; i < names.Count(PostSection::A) && i < kMaxEntries; ++i) {
    const int32_t id = int32_t(base::LoadU32LE(names.EntryAt(PostSection::A, i)));
    const uint8_t* e = v.GetSectionA(id);
    if (e) CHECK(int32_t(base::LoadU32LE(e)) == id);
    UploadPostEffectA(e);
  }
  for (int32_t i = 0; i < names.Count(PostSection::B) && i < kMaxEntries; ++i) {
    const int32_t key = int32_t(base::LoadU32LE(names.EntryAt(PostSection::B, i)));
    const uint8_t* e = v.FindByKey(key);
    if (e) CHECK(int32_t(base::LoadU32LE(e)) == key);
    UploadPostEffectB(e);
  }
  for (int32_t i = 0; i < names.Count(PostSection::C) && i < kMaxEntries; ++i) {
    const char* name = names.GetString(base::LoadU64LE(names.EntryAt(PostSection::C, i)));
    const uint8_t* e = v.FindSectionC(name);
    if (e) CHECK(EnvNamesEqual(v.GetString(base::LoadU64LE(e)), name));
    v.GetSectionCEntry(i);
  }
  PostEffectDirection record;
  for (int32_t i = -1; i <= names.Count(PostSection::F) && i < kMaxEntries; ++i) {
    UploadPostEffectC(v.GetSectionDEntry(i));
    ApplyPostEffectDirection(&record, v.GetEntry(i), 1.0);
    UploadPostEffectD(v.GetSectionFEntry(i));
  }
  v.HasExtraPass();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzInput in{data, size};
  const fuzz::EnvFadeInput p = fuzz::TakeEnvFadeInput(in);
  std::vector<uint8_t> one, two;
  fuzz::SplitEnvImages(in, p.first, &one, &two);
  PostEffectDataView a, b;
  (void)a.Bind(one.data(), one.size());
  (void)b.Bind(two.data(), two.size());
  fuzz::RunEnvCrossFade(a, b, p, LookUpAll);
  return 0;
}
