// Seeds for sys_pack_fuzz: system packs from the writer, whole and with a
// ramp count past the entry.
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_seeds.h"
#include "tools/sys_pack_writer.h"

static fuzz::Register r("sys_pack_fuzz", [](const fuzz::Emit& emit) {
  for (int damaged = 0; damaged < 2; ++damaged) {
    tools::SysPackDesc d;
    d.textures = tools::AllSysPackTextures();
    d.textures.resize(6);
    d.ramp.assign(36, 0.5f);
    if (damaged) {
      d.overrideRampCount = true;
      d.rampCount = 5;
    }
    tools::SysPackFiles f = tools::WriteSysPack(d);
    const uint32_t n = static_cast<uint32_t>(f.dat.size());
    std::vector<uint8_t> bytes = {uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)};
    bytes.insert(bytes.end(), f.dat.begin(), f.dat.end());
    bytes.insert(bytes.end(), f.dav.begin(), f.dav.end());
    emit(damaged ? "damaged_ramp" : "whole", bytes);
  }
});
