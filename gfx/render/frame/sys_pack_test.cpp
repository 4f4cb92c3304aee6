/*
 * Runs LoadSysPackFrom on packs built in memory by the pack writer, both complete and damaged, and
 * checks the result through the public accessors and the shared texture dictionary. The loaded
 * pack is process-wide, so the fixture creates a device once for the suite and releases the pack
 * after each test.
 */
#include "gfx/render/frame/sys_pack.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "gfx/device/front/device.h"
#include "gfx/device/texture/texture_dictionary.h"
#include "tools/sys_pack_writer.h"

namespace {

class SysPackTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!GfxGetDevice()) GfxCreateDevice(reinterpret_cast<HWND>(uintptr_t(0x5150)));
  }
  void TearDown() override { ReleaseSysPack(); }
  static base::Status Load(const tools::SysPackFiles& f) {
    return LoadSysPackFrom(std::vector<uint8_t>(f.dat.begin(), f.dat.end()),
                           std::vector<uint8_t>(f.dav.begin(), f.dav.end()));
  }
  static KW::CTextureBase* Named(const char* name) { return TexDicEntryGetTexture(GetSharedTexDic()->Find(name)); }
};

TEST_F(SysPackTest, EveryNameFillsItsSlotAndTheRampTableIsSwapped) {
  ASSERT_NE(GfxGetDevice(), nullptr);
  tools::SysPackDesc desc;
  desc.textures = tools::AllSysPackTextures();
  // 36 values make two ramp records, and each differs from the others, so a wrong byte order or
  // offset would show at either end.
  for (int i = 0; i < 36; ++i) desc.ramp.push_back(static_cast<float>(i) + 0.5f);
  base::Status s = Load(tools::WriteSysPack(desc));
  ASSERT_TRUE(s.ok()) << s.error().what;
  // Three single textures, 13 tables of ten numbered names and four fixed names: 137 slots.
  EXPECT_EQ(GetSysPackFilledSlots(), 3u + 13u * 10u + 4u);
  ASSERT_EQ(GetSysRampTable().size(), 36u);
  EXPECT_EQ(GetSysRampTable()[0], 0.5f);
  EXPECT_EQ(GetSysRampTable()[35], 35.5f);
  EXPECT_EQ(GetSysWaterParticleTexture(10), Named("_SYS_SHADOW_CIRCLE"));
  EXPECT_EQ(GetSysWaterParticleTexture(11), Named("_SYS_FOOT_SHADOW_CIRCLE"));
  EXPECT_EQ(GetSysFresnelTexture(), GetSysProjectionTexture(10));
  EXPECT_EQ(GetSysWhiteTexture(), Named("_SYS_WHITE"));
  EXPECT_EQ(GetSysWaterHeightTexture(3), Named("_SYS_WATER3_H"));
  EXPECT_EQ(GetSysSkyCloudAlphaTexture(9), Named("_SYS_SKY_CLOUD_ALPHA_MAP9"));
  EXPECT_NE(GetSysToonTexture(), nullptr);
  // Map data picks the index: outside the table there is none.
  EXPECT_EQ(GetSysGradationTexture(10), nullptr);
  EXPECT_EQ(GetSysGradationTexture(-1), nullptr);
  EXPECT_EQ(GetSysProjectionTexture(12), nullptr);
  ReleaseSysPack();
  // The release has to take the names out of the shared dictionary as well as clear the tables.
  EXPECT_EQ(Named("_SYS_WHITE"), nullptr);
  EXPECT_EQ(GetSysWhiteTexture(), nullptr);
}

TEST_F(SysPackTest, ADamagedPackLeavesTheTablesEmpty) {
  tools::SysPackDesc good;
  good.textures = tools::AllSysPackTextures();
  good.ramp.assign(36, 1.0f);
  // A rampCount of 0 keeps the count the writer works out, and a datCut of 0 keeps the whole
  // header file; otherwise datCut is the length that remains, not the number of bytes removed.
  struct Case {
    const char* what;
    uint32_t rampCount;
    size_t datCut;
  } cases[] = {{"ramp count past the entry", 3, 0}, {"huge ramp count", 0x10000000u, 0}, {"cut header", 0, 20}};
  // The good ramp has 2 records, so a count of 3 is just too many, while 0x10000000 records of 72
  // bytes would not fit a 32-bit size.
  for (const Case& c : cases) {
    tools::SysPackDesc d = good;
    if (c.rampCount) {
      d.overrideRampCount = true;
      d.rampCount = c.rampCount;
    }
    tools::SysPackFiles f = tools::WriteSysPack(d);
    if (c.datCut) f.dat.resize(c.datCut);
    EXPECT_FALSE(Load(f).ok()) << c.what;
    EXPECT_TRUE(GetSysRampTable().empty()) << c.what;
    EXPECT_EQ(GetSysPackFilledSlots(), 0u) << c.what;
    EXPECT_EQ(GetSysFogTexture(), nullptr) << c.what;
  }
}

}  // namespace
