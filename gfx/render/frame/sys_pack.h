// The system pack "sim:/lib_data/syspack.dat" with its data block
// "sim:/lib_data/syspack.dav": the built-in textures the feature renderers
// sample (sky, water, weather, fog, shadows, fresnel, white) and the shading
// ramp table. Its textures go into the shared texture dictionary and are
// looked up by their "_SYS_" names into fixed tables. A damaged pack leaves
// the tables empty and start-up goes on.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/result.h"

namespace KW {
class CTextureBase;
}

// Entries of the pack.
constexpr uint32_t kSysPackTextureHeader = 0;
constexpr uint32_t kSysPackTextureData = 1;
constexpr uint32_t kSysPackRampTable = 2;
// Floats per ramp record.
constexpr uint32_t kSysRampValues = 18;

// Reads the ramp table entry: a big-endian count N, then N records of 18
// big-endian floats. The count is checked against the entry's size.
base::Result<std::vector<float>> ReadSysRampTable(const void* entry, size_t size);

// Opens the pack (header block `dat`, data block `dav`), reads the ramp
// table, creates the textures into the shared dictionary and fills the
// tables. The buffers are kept for the whole run. On an error the tables
// stay empty.
base::Status LoadSysPackFrom(std::vector<uint8_t> dat, std::vector<uint8_t> dav);
// The start-up step: loads both files whole, then LoadSysPackFrom; a
// failure is logged once. The device-memory bracket surrounds it.
void LoadSysPack();
// Releases the textures and empties the tables (tests).
void ReleaseSysPack();

// The ramp table (count x 18 values).
const std::vector<float>& GetSysRampTable();
// Slots filled by the last load.
uint32_t GetSysPackFilledSlots();

// Table accessors. Map data picks the index: out of range they return none.
KW::CTextureBase* GetSysToonTexture();
KW::CTextureBase* GetSysFogTexture();
KW::CTextureBase* GetSysWaterNormalTexture();
KW::CTextureBase* GetSysGradationTexture(int n);
KW::CTextureBase* GetSysWaterTexture(int n);
KW::CTextureBase* GetSysWaterHeightTexture(int n);
KW::CTextureBase* GetSysWaterSideTexture(int n);
KW::CTextureBase* GetSysWaterParticleTexture(int n);  // 0..11
KW::CTextureBase* GetSysSkyCloudTopTexture(int n);
KW::CTextureBase* GetSysSkyCloudSideTexture(int n);
KW::CTextureBase* GetSysSkyCloudAlphaTexture(int n);
KW::CTextureBase* GetSysSkySunTexture(int n);
KW::CTextureBase* GetSysSkyMoonTexture(int n);
KW::CTextureBase* GetSysLensFlareTexture(int n);
KW::CTextureBase* GetSysWeatherTexture(int n);
KW::CTextureBase* GetSysProjectionTexture(int n);  // 0..11
KW::CTextureBase* GetSysFresnelTexture();          // projection slot 10
KW::CTextureBase* GetSysWhiteTexture();            // projection slot 11
