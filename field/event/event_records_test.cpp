// Shop records, site parameter blocks, macro-camera records and
// directional-light blocks as the tools' writers make them, against the
// same records packed by Python's struct module: the bytes in both byte
// orders, and what the readers take from them.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/bytes.h"
#include "engine/memory.h"
#include "engine/task.h"
#include "field/event/macro_camera.h"
#include "field/event/map_env_override.h"
#include "field/event/shop_data.h"
#include "field/event/site_name.h"
#include "tools/event_record_writer.h"

namespace {

#include "tools/event_record_anchor.inc"

tools::ShopRecordDesc AnchorShop() { return {7, 1207, 300, 8, {501, 502, 503}}; }

tools::SiteParamsDesc AnchorSite() {
  tools::SiteParamsDesc s;
  s.code = "T05";
  s.words = {{8, 640},  {9, 360},  {10, 4},   {13, 256}, {14, 128}, {15, -128}, {16, -64}, {20, 255},
             {21, 200}, {22, 100}, {23, 180}, {24, 30},  {32, 12},  {37, -40},  {38, 16}};
  float f = 1.5f;
  std::memcpy(&s.words[18], &f, 4);
  std::memcpy(&s.words[19], &f, 4);
  f = 0.75f;
  std::memcpy(&s.words[40], &f, 4);
  return s;
}

tools::CameraRecordDesc AnchorCamera() {
  tools::CameraRecordDesc c;
  c.name = 0x1000;
  c.mode = 2;
  c.type = 1;
  c.target = 42;
  const float points[6] = {10, 20, 30, 0, 300, -700};
  std::memcpy(c.focus, points, sizeof c.focus);
  std::memcpy(c.eye, points + 3, sizeof c.eye);
  c.roll = 5, c.fov = 40, c.nearZ = 12, c.farZ = 9000;
  c.shiftTime = 1.25f;
  c.ids[0] = 3, c.ids[1] = 70000;
  c.further = 0x2000;
  c.furtherValue = 0.5f;
  for (int i = 0; i < 4; ++i) c.presets[i] = {uint64_t(0x3000 + i), 0.25f * float(i + 1)};
  return c;
}

std::vector<uint8_t> Bytes(const uint8_t* begin, size_t size) { return std::vector<uint8_t>(begin, begin + size); }

TEST(EventRecordsTest, CameraRecordsAndLightBlocksMatchTheIndependentlyPackedOnes) {
  static_assert(sizeof kAnchorCameraNative == kMacroCameraRecordSize);
  static_assert(sizeof kAnchorCameraDremaLE == kMacroCameraDremaRecordSize);
  static_assert(sizeof kAnchorLight == kDirectionalLightBlockSize);
  EXPECT_EQ(tools::WriteCameraRecord(AnchorCamera()), Bytes(kAnchorCameraNative, sizeof kAnchorCameraNative));
  EXPECT_EQ(tools::WriteDremaCameraRecord(AnchorCamera()), Bytes(kAnchorCameraDremaLE, sizeof kAnchorCameraDremaLE));
  EXPECT_EQ(tools::WriteDremaCameraRecord(AnchorCamera(), true),
            Bytes(kAnchorCameraDremaBE, sizeof kAnchorCameraDremaBE));
  tools::DirectionalLightDesc light;
  const float values[8] = {0.5f, 0.25f, 0, -0.75f, 0.125f, 0.5f, -1.0f, 0.625f};
  std::memcpy(light.values, values, sizeof values);
  light.flag = 1;
  EXPECT_EQ(tools::WriteDirectionalLightBlock(light), Bytes(kAnchorLight, sizeof kAnchorLight));
  // The defaults a script reads without light data.
  uint8_t shown[kDirectionalLightBlockSize];
  MainHeapInit();
  TaskSystemInit();
  InitMapEnvOverrides();
  GetDirectionalLightBlock(shown);
  EXPECT_EQ(Bytes(shown, sizeof shown), tools::WriteDirectionalLightBlock({}));
}

TEST(EventRecordsTest, WritersMatchTheIndependentlyPackedRecords) {
  EXPECT_EQ(tools::WriteShopRecord(AnchorShop()),
            std::vector<uint8_t>(std::begin(kAnchorShopLE), std::end(kAnchorShopLE)));
  EXPECT_EQ(tools::WriteShopRecord(AnchorShop(), true),
            std::vector<uint8_t>(std::begin(kAnchorShopBE), std::end(kAnchorShopBE)));
  EXPECT_EQ(tools::WriteSiteParams(AnchorSite()),
            std::vector<uint8_t>(std::begin(kAnchorSiteLE), std::end(kAnchorSiteLE)));
  EXPECT_EQ(tools::WriteSiteParams(AnchorSite(), true),
            std::vector<uint8_t>(std::begin(kAnchorSiteBE), std::end(kAnchorSiteBE)));
}

TEST(EventRecordsTest, ReadersTakeTheAnchorRecords) {
  ShopRecord shop;
  static_assert(sizeof kAnchorShopLE == kShopRecordSize);
  std::memcpy(shop.words, kAnchorShopLE, kShopRecordSize);
  CShopDATA shops;
  ASSERT_TRUE(shops.AddRecord(shop));
  shops.Select(7, false);
  shops.CheckScenario(299);
  ASSERT_NE(shops.GetSelected(), nullptr);
  EXPECT_EQ(shops.GetSelected()->goods()[2], 503);
  shops.CheckScenario(300);
  EXPECT_EQ(shops.selected(), 8);

  for (const uint8_t* block : {kAnchorSiteLE, kAnchorSiteBE}) {
    SiteParams p;
    ASSERT_TRUE(ReadSiteParams(block, block == kAnchorSiteBE, &p));
    EXPECT_STREQ(p.code, "T05");
    EXPECT_EQ(p.words[15], -128);
    EXPECT_EQ(p.words[38], 16);
    EXPECT_FLOAT_EQ(p.Float(18), 1.5f);
    EXPECT_FLOAT_EQ(p.Float(40), 0.75f);
  }
}

}  // namespace
