// Seeds for fps4_fuzz: packs from the FPS4 writer behind the mode byte.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_seeds.h"
#include "tools/fps4_writer.h"

static fuzz::Register r("fps4_fuzz", [](const fuzz::Emit& emit) {
  auto entry = [](const std::string& name, size_t n) {
    tools::Fps4Entry e;
    e.name = name;
    e.data.resize(n);
    // The cast keeps the low byte, so the pattern wraps: byte 36 is 252 and byte 37 is 259 - 256 =
    // 3. As 7 is odd, it repeats only after 256 bytes.
    for (size_t i = 0; i < n; ++i) e.data[i] = static_cast<uint8_t>(i * 7);
    return e;
  };
  struct Seed {
    const char* name;
    uint8_t mode;
    tools::Fps4Options options;
  };
  tools::Fps4Options plain, sorted, all, units, separate;
  sorted.sorted = true;
  all.fieldMask = 0x1FF;
  all.archiveName = "E_M820";
  units.offsetUnits = true;
  units.sorted = true;
  separate.separateData = true;
  separate.fieldMask = 0x0FF;
  // Mode 0x01 lets the header be converted and passes everything as the header block. 0x03 also
  // cuts the bytes by length alone: of 1000, 500 go to the header block and 250 each to the data
  // and second blocks.
  const Seed seeds[] = {
      {"plain", 0x01, plain}, {"sorted", 0x01, sorted},     {"all_fields", 0x01, all},
      {"units", 0x01, units}, {"separate", 0x03, separate},
  };
  for (const Seed& s : seeds) {
    std::vector<tools::Fps4Entry> entries = {entry("mapobject.dat", 300), entry("alpha.bin", 17), entry("zeta.txt", 0)};
    entries[1].path = "name=alpha;offset";
    entries[1].typeTag = "BTL";
    // Only a pack whose mask has bit 0x080 gets an entry in the second block, as 0x1FF and 0x0FF
    // do. This entry is also the empty one.
    entries[2].secondBlock = (s.options.fieldMask & 0x080) != 0;
    tools::Fps4Pack p = tools::WriteFps4(entries, s.options);
    std::vector<uint8_t> bytes = {s.mode};
    // The three parts follow the mode byte in the order in which the target cuts its blocks.
    bytes.insert(bytes.end(), p.pack.begin(), p.pack.end());
    bytes.insert(bytes.end(), p.dataBlock.begin(), p.dataBlock.end());
    bytes.insert(bytes.end(), p.secondBlock.begin(), p.secondBlock.end());
    emit(s.name, bytes);
  }
});
