// Arbitrary bytes as an ".SE3" file, on an exact-size copy: attached (header,
// label table, bank registration), every label looked up and read back, then
// detached.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sound/game/se_bank.h"
#include "sound/library/sound_library.h"
#include "tools/sound_setup_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    static tools::Bytes setup = tools::WriteMixerSetup(tools::DemoMixerSetup());
    woSoundInitNoWindow(setup.data(), setup.size());
    return true;
  }();
  (void)ready;
  std::vector<uint8_t> image(data, data + size);
  Se3Attachment a;
  if (!AttachSe3Image(&a, image.data(), image.size())) return 0;
  const uint32_t n = LabelTable::GetCount(&a.bank.table);
  for (uint32_t i = 0; i < n && i < 256; ++i) {
    const char* label = SeBank::GetLabel(&a.bank, i);
    if (label) (void)GetSeLabelDictionary()->Find(LabelTable::GetRecord(&a.bank.table, i));
  }
  DetachSe3Image(&a);
  return 0;
}
