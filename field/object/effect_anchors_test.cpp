// The gadget and effect lists against files laid out by Python's struct
// module and packed by Python's zlib and lzma, unpacked as the game loads
// them; the gadget order against Python's sort of the lower-cased names.
#include <gtest/gtest.h>

#include <vector>

#include "engine/packed.h"
#include "field/object/anchors/effect_anchors.h"
#include "field/object/chara_effect_hooks.h"
#include "field/object/effect_list.h"
#include "field/object/gadget_list.h"

namespace {

template <size_t N>
std::vector<uint8_t> Unpacked(const unsigned char (&packed)[N]) {
  base::Result<uint64_t> size = CheckUnpackedSize(packed, N);
  EXPECT_TRUE(size.ok());
  std::vector<uint8_t> out(size.ok() ? size_t(*size) : 0);
  EXPECT_EQ(Decompress(out.data(), out.size(), packed, N), engine::kPackedOk);
  return out;
}

TEST(EffectAnchors, PythonPackedGadgetListSortsAsPythonDoes) {
  using namespace effect_anchors;
  for (const std::vector<uint8_t>& image : {Unpacked(kGadgetListZlib), Unpacked(kGadgetListLzma)}) {
    base::Result<GadgetList> list = GadgetList::Parse(image.data(), image.size());
    ASSERT_TRUE(list.ok());
    ASSERT_EQ(list->Count(), int(std::size(kGadgetOrder)));
    for (int i = 0; i < list->Count(); ++i) EXPECT_STREQ(list->At(i).name, kGadgetOrder[i]) << i;
    GadgetListEntry e;
    ASSERT_TRUE(list->Find("KK_ALPHA2", &e));
    EXPECT_STREQ(e.member, "EF_KK_ALPHA2");
    GadgetEntry g;
    GadgetEntryFromList(e, &g);
    EXPECT_EQ(g.rotation[0], 90.0f);  // the y rotation first
    EXPECT_EQ(g.color[1], 128);
    EXPECT_FALSE(list->Find("KK_B", &e));  // between two names
  }
}

TEST(EffectAnchors, PythonPackedEffectListFindsExactNames) {
  using namespace effect_anchors;
  for (const std::vector<uint8_t>& image : {Unpacked(kEffectListZlib), Unpacked(kEffectListLzma)}) {
    base::Result<EffectList> list = EffectList::Parse(image.data(), image.size());
    ASSERT_TRUE(list.ok());
    EXPECT_EQ(list->Count(), 3);
    EXPECT_EQ(list->Find("ef_spark"), 1);
    EXPECT_EQ(list->Find("EF_SMOKE"), 2);
    EXPECT_EQ(list->Find("EF_FIRE"), -1);
  }
}

}  // namespace
