// Shop records and site parameter blocks as the tools' writers make them,
// against the same records packed by Python's struct module: the bytes in
// both byte orders, and what the readers take from them.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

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
