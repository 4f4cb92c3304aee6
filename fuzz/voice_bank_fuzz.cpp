// Arbitrary bytes as the skit voice bank: its table and every wave image.
#include <cstddef>
#include <cstdint>

#include "platform/criware/atom.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace atom = platform::criware::atom;
  auto bank = atom::ParseWaveBank(data, size);
  if (!bank) return 0;
  for (int32_t i = -1; i <= int32_t(atom::WaveBankCount(*bank)); ++i) (void)atom::WaveBankHasWave(*bank, i);
  atom::ReleaseWaveBank(*bank);
  return 0;
}
