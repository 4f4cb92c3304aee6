// Arbitrary bytes as a stream pack's label table (an exact-size copy), loaded
// into the voice dictionary with itself as the English table, looked up and
// unloaded again.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sound/game/label_dictionary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> labels(data, data + size), english(data, data + size), header(8, 0);
  VoiceLabelTable holder;
  if (!LoadVoiceLabelTable(&holder, header.data(), header.size(), "fuzz", labels.data(), labels.size(), english.data(),
                           english.size(), 2))
    return 0;
  KW::CVoiceLabelDictionary* d = GetVoiceLabelDictionary();
  for (uint32_t i = 0; i < LabelTable::GetCount(&holder.labels) && i < 64; ++i)
    (void)d->Find(LabelTable::GetRecord(&holder.labels, i));
  UnloadVoiceLabelTable(&holder);
  return 0;
}
