// The gadget placement view: the header and table bound only inside the
// file, strings that leave it read as none, the placement fields and their
// transform, and the field-area codes.
#include "field/map/gadget_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tools/gadget_placement_writer.h"

namespace {

TEST(GadgetData, TheViewReadsPlacementsAndStringsInsideTheFile) {
  tools::GadgetPlacementRow a;
  a.key = "LAMPS";
  a.name = "G_LAMP";
  a.position[1] = 5.0f;
  a.rotation[2] = 180.0f;
  a.colour[3] = 127.5f;
  a.flags = 0x10000000;
  a.instance[0] = 500.0f;
  a.instance2[3] = 8.0f;
  a.extra[1] = 3.0f;
  tools::GadgetPlacementRow b = a;
  b.key.clear();
  tools::Bytes file = tools::WriteGadgetPlacements({a, a, b});
  GadgetDataView view;
  ASSERT_TRUE(view.Bind(file.data(), file.size()));
  ASSERT_EQ(view.Count(), 3);
  GadgetPlacement p, q;
  ASSERT_TRUE(view.GetEntry(0, &p));
  ASSERT_TRUE(view.GetEntry(1, &q));
  EXPECT_STREQ(p.key, "LAMPS");
  EXPECT_EQ(p.keyOffset, q.keyOffset) << "one key, one string";
  EXPECT_STREQ(p.name, "G_LAMP");
  EXPECT_EQ(p.flags, 0x10000000u);
  EXPECT_EQ(p.instance[0], 500.0f);
  EXPECT_EQ(p.instance2[3], 8.0f);
  EXPECT_EQ(p.extra[1], 3.0f);
  ASSERT_TRUE(view.GetEntry(2, &q));
  EXPECT_EQ(q.key, nullptr);
  EXPECT_EQ(q.keyOffset, 0u);
  EXPECT_FALSE(view.GetEntry(3, &q));
  EXPECT_FALSE(view.GetEntry(-1, &q));
  const GadgetTransform t = GadgetPlacementToTransform(p);
  EXPECT_NEAR(t.rotation[2], 3.14159265f, 1e-5f);
  EXPECT_FLOAT_EQ(t.colour[3], 0.5f);
  EXPECT_EQ(t.position[1], 5.0f);

  // A count past the file binds the whole placements there are; a string
  // offset past the file reads as none; a wrong magic binds nothing.
  tools::Bytes cut(file.begin(), file.begin() + 32 + 136 + 100);
  std::memcpy(cut.data() + 20, "\xFF\xFF\x00\x00", 4);
  ASSERT_TRUE(view.Bind(cut.data(), cut.size()));
  EXPECT_EQ(view.Count(), 1);
  ASSERT_TRUE(view.GetEntry(0, &p));
  EXPECT_EQ(p.name, nullptr);
  EXPECT_EQ(view.GetString(0), nullptr);
  tools::Bytes wrong = file;
  wrong[6] = 'X';
  EXPECT_FALSE(view.Bind(wrong.data(), wrong.size()));
  EXPECT_FALSE(view.IsBound());
  EXPECT_EQ(view.Count(), 0);
  EXPECT_FALSE(view.Bind(file.data(), 23));
  EXPECT_FALSE(view.Bind(nullptr, 0));
}

TEST(GadgetData, FieldAreaCodesMatchWholeNamesWithCase) {
  EXPECT_EQ(FieldAreaGadgetNameCount(), 57);
  const struct {
    const char* name;
    bool code;
  } cases[] = {{"F_COG", true},   {"F_MAN_B", true}, {"F_LAS01", true}, {"F_VIL00", true},
               {"f_cog", false},  {"F_COGS", false}, {"F_CO", false},   {"F_COG_STORM", true},
               {"F_COG_", false}, {"", false},       {nullptr, false},  {"G_LAMP", false}};
  for (const auto& c : cases) EXPECT_EQ(IsFieldAreaGadgetName(c.name), c.code) << (c.name ? c.name : "null");
}

}  // namespace
