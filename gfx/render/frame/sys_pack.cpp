/*
 * Loads the system pack and keeps its textures and ramp table in one process-wide SysPack that the
 * accessors read. LoadSysPack reads the two files and hands them to LoadSysPackFrom, which parses
 * the ramp, swaps and checks the texture header, creates the textures and then resolves their
 * names into the tables. The ramp and the tables are written only once all of that has succeeded,
 * so a failed load leaves them as ReleaseSysPack emptied them. Texture pointers from the accessors
 * must not be used after ReleaseSysPack.
 */
#include "gfx/render/frame/sys_pack.h"

#include <cstdio>
#include <string>

#include "base/bytes.h"
#include "engine/file/fps4.h"
#include "engine/memory.h"
#include "gfx/device/front/device.h"
#include "gfx/device/texture/texture.h"
#include "gfx/device/texture/texture_dictionary.h"
#include "gfx/render/frame/whole_file.h"

namespace {

constexpr const char* kDatName = "sim:/lib_data/syspack.dat";
constexpr const char* kDavName = "sim:/lib_data/syspack.dav";

// The values index both kTables and SysPack::tables, so a new table needs its row in kTables at
// the same place. A row left out at the end would have a null format.
enum Table {
  kGradation,
  kWater,
  kWaterHeight,
  kWaterSide,
  kWaterParticle,
  kCloudTop,
  kCloudSide,
  kCloudAlpha,
  kSun,
  kMoon,
  kLensFlare,
  kWeather,
  kProjection,
  kTableCount
};

struct TableName {
  const char* format;  // "%d" names are looked up for 0..9
  // The bound Slot checks: 10 for the numbered names alone, 12 where FillTables adds two fixed
  // names at 10 and 11.
  int slots;
};
constexpr TableName kTables[kTableCount] = {
    {"_SYS_GRADATION%d", 10},      {"_SYS_WATER%d", 10},
    {"_SYS_WATER%d_H", 10},        {"_SYS_WATER_SIDE%d", 10},
    {"_SYS_WATER_PARTICLE%d", 12}, {"_SYS_SKY_CLOUD_TOP%d", 10},
    {"_SYS_SKY_CLOUD_SIDE%d", 10}, {"_SYS_SKY_CLOUD_ALPHA_MAP%d", 10},
    {"_SYS_SKY_SUN%d", 10},        {"_SYS_SKY_MOON%d", 10},
    {"_SYS_SKY_LENS_FLARE%d", 10}, {"_SYS_WEATHER%d", 10},
    {"_SYS_PROJECTION%d", 12},
};

struct SysPack {
  std::vector<uint8_t> dat;
  std::vector<uint8_t> dav;
  std::vector<uint8_t> work;
  TextureBlock block;
  // True only while block holds created textures; it tells ReleaseSysPack whether there is
  // anything to hand back.
  bool blockMade = false;
  std::vector<float> ramp;
  KW::CTextureBase* toon = nullptr;
  KW::CTextureBase* fog = nullptr;
  KW::CTextureBase* waterNormal = nullptr;
  KW::CTextureBase* tables[kTableCount][12] = {};
  uint32_t filled = 0;
};

// Kept for the whole run, past the end of static objects.
SysPack& Pack() {
  static SysPack* pack = new SysPack;
  return *pack;
}

// Gives null when there is no shared dictionary or the name has no texture, and counts only the
// names found.
KW::CTextureBase* Lookup(const char* name, uint32_t* filled) {
  KW::UTIL::TexDic* dic = GetSharedTexDic();
  KW::CTextureBase* t = dic ? TexDicEntryGetTexture(dic->Find(name)) : nullptr;
  if (t) ++*filled;
  return t;
}

void FillTables(SysPack& p) {
  p.filled = 0;
  p.toon = Lookup("_SYS_PACKTOON", &p.filled);
  p.fog = Lookup("_SYS_FOG", &p.filled);
  p.waterNormal = Lookup("_SYS_WATER_NORMAL", &p.filled);
  for (int t = 0; t < kTableCount; ++t) {
    for (int n = 0; n < 10; ++n) {
      char name[48];
      // The number can stand inside the name: "_SYS_WATER%d_H" with 3 gives "_SYS_WATER3_H". The
      // longest name has 25 characters, so 48 bytes leave room.
      std::snprintf(name, sizeof name, kTables[t].format, n);
      p.tables[t][n] = Lookup(name, &p.filled);
    }
  }
  p.tables[kWaterParticle][10] = Lookup("_SYS_SHADOW_CIRCLE", &p.filled);
  p.tables[kWaterParticle][11] = Lookup("_SYS_FOOT_SHADOW_CIRCLE", &p.filled);
  p.tables[kProjection][10] = Lookup("_SYS_FRESNEL", &p.filled);
  p.tables[kProjection][11] = Lookup("_SYS_WHITE", &p.filled);
}

// The limit is per table: index 10 is the fresnel texture in kProjection but null in kSun,
// although every row of the array has 12 places.
KW::CTextureBase* Slot(int table, int n) {
  if (n < 0 || n >= kTables[table].slots) return nullptr;
  return Pack().tables[table][n];
}

// Returns a copy of the file's bytes, which outlives the local WholeFile. On a failed load the
// result is empty and *error is set.
std::vector<uint8_t> TakeFile(const char* path, base::Error* error) {
  WholeFile file;
  base::Status loaded = LoadWholeFile(&file, path);
  if (!loaded.ok()) {
    *error = loaded.error();
    return {};
  }
  return std::vector<uint8_t>(file.data(), file.data() + file.size());
}

}  // namespace

base::Result<std::vector<float>> ReadSysRampTable(const void* entry, size_t size) {
  base::ByteReader r(entry, size, base::Endian::Big);
  const uint32_t count = r.U32("ramp table count");
  if (!r.ok()) return base::Error::From(r.error());
  // Dividing the bytes left avoids an overflow in count * 72. With 144 bytes after the count, 2
  // records fit and a count of 3 is refused before anything is allocated. A count of 0 gives an
  // empty table, and bytes after the last record are ignored.
  if (count > r.remaining() / (kSysRampValues * 4))
    return base::Error::At("ramp table count " + std::to_string(count) + " exceeds the entry", 0);
  std::vector<float> values(static_cast<size_t>(count) * kSysRampValues);
  for (float& v : values) v = r.F32("ramp value");
  if (!r.ok()) return base::Error::From(r.error());
  return values;
}

base::Status LoadSysPackFrom(std::vector<uint8_t> dat, std::vector<uint8_t> dav) {
  // Drops an earlier load first, so a second call does not leave its textures behind.
  ReleaseSysPack();
  SysPack& p = Pack();
  // Stored before the reader is set up, so the addresses it is given belong to the SysPack and
  // stay valid after this call.
  p.dat = std::move(dat);
  p.dav = std::move(dav);
  FPS4Reader reader;
  reader.Init(p.dat.data(), p.dat.size(), p.dav.data(), p.dav.size(), nullptr, 0, true);
  if (!reader.valid) return base::Error::At("not a readable FPS4 pack", 0);
  if (!reader.HasEntry(kSysPackRampTable) || !reader.GetEntryData(kSysPackRampTable))
    return base::Error::At("no ramp table entry", 0);
  // The ramp is parsed before any texture is created and stays local until the textures exist, so
  // an error on either side publishes neither.
  base::Result<std::vector<float>> ramp =
      ReadSysRampTable(reader.GetEntryData(kSysPackRampTable), reader.GetEntrySize(kSysPackRampTable));
  if (!ramp.ok()) return ramp.error();
  // The header is swapped in place, which is allowed because the bytes lie in the pack's own
  // writable buffer. The check and the size query below need the swapped form, so the swap comes
  // first.
  void* header = const_cast<void*>(reader.GetEntryData(kSysPackTextureHeader));
  const void* data = reader.GetEntryData(kSysPackTextureData);
  const size_t headerSize = reader.GetEntrySize(kSysPackTextureHeader);
  if (!header || !data) return base::Error::At("no texture block entries", 0);
  if (!TextureBlockSwapHeader(header, headerSize)) return base::Error::At("texture block header refused", 0);
  base::Status check = CheckTextureBlockHeader(header, headerSize);
  if (!check.ok()) return check;
  // The 16 extra bytes pay for rounding the start up to a multiple of 16: an address ending in 8
  // moves on by 8, and at most 15 bytes are skipped.
  p.work.assign(GetTextureBlockWorkSize(header, headerSize) + 16, 0);
  void* work = reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(p.work.data()) + 15) & ~uintptr_t{15});
  if (!CreateTexturesFromBlock(&p.block, header, headerSize, data, reader.GetEntrySize(kSysPackTextureData), work))
    return base::Error::At("texture block refused", 0);
  p.blockMade = true;
  p.ramp = std::move(ramp.value());
  FillTables(p);
  return {};
}

void LoadSysPack() {
  GfxMemoryMarkBegin();
  base::Error error;
  std::vector<uint8_t> dat = TakeFile(kDatName, &error);
  std::vector<uint8_t> dav = dat.empty() ? std::vector<uint8_t>{} : TakeFile(kDavName, &error);
  // There is one way out of this function, so the closing memory mark is reached after a failure
  // too.
  base::Status status = dat.empty() ? base::Status(error) : LoadSysPackFrom(std::move(dat), std::move(dav));
  if (!status.ok()) {
    ReleaseSysPack();
    std::fprintf(stderr, "zandu: system pack not loaded: %s at %zu\n", status.error().what.c_str(),
                 status.error().offset);
  }
  GfxMemoryMarkEnd();
}

void ReleaseSysPack() {
  SysPack& p = Pack();
  // The textures go first, while the work memory and the file buffers they were created from still
  // hold their contents.
  if (p.blockMade) ReleaseTexturesFromBlock(&p.block);
  p.block = TextureBlock{};
  p.blockMade = false;
  p.ramp.clear();
  p.toon = p.fog = p.waterNormal = nullptr;
  for (auto& table : p.tables)
    for (auto& slot : table) slot = nullptr;
  p.filled = 0;
  p.work.clear();
  p.dat.clear();
  p.dav.clear();
}

const std::vector<float>& GetSysRampTable() { return Pack().ramp; }
uint32_t GetSysPackFilledSlots() { return Pack().filled; }

KW::CTextureBase* GetSysToonTexture() { return Pack().toon; }
KW::CTextureBase* GetSysFogTexture() { return Pack().fog; }
KW::CTextureBase* GetSysWaterNormalTexture() { return Pack().waterNormal; }
KW::CTextureBase* GetSysGradationTexture(int n) { return Slot(kGradation, n); }
KW::CTextureBase* GetSysWaterTexture(int n) { return Slot(kWater, n); }
KW::CTextureBase* GetSysWaterHeightTexture(int n) { return Slot(kWaterHeight, n); }
KW::CTextureBase* GetSysWaterSideTexture(int n) { return Slot(kWaterSide, n); }
KW::CTextureBase* GetSysWaterParticleTexture(int n) { return Slot(kWaterParticle, n); }
KW::CTextureBase* GetSysSkyCloudTopTexture(int n) { return Slot(kCloudTop, n); }
KW::CTextureBase* GetSysSkyCloudSideTexture(int n) { return Slot(kCloudSide, n); }
KW::CTextureBase* GetSysSkyCloudAlphaTexture(int n) { return Slot(kCloudAlpha, n); }
KW::CTextureBase* GetSysSkySunTexture(int n) { return Slot(kSun, n); }
KW::CTextureBase* GetSysSkyMoonTexture(int n) { return Slot(kMoon, n); }
KW::CTextureBase* GetSysLensFlareTexture(int n) { return Slot(kLensFlare, n); }
KW::CTextureBase* GetSysWeatherTexture(int n) { return Slot(kWeather, n); }
KW::CTextureBase* GetSysProjectionTexture(int n) { return Slot(kProjection, n); }
KW::CTextureBase* GetSysFresnelTexture() { return Slot(kProjection, 10); }
KW::CTextureBase* GetSysWhiteTexture() { return Slot(kProjection, 11); }
