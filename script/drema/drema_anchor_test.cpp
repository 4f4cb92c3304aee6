// The byte-order conversion against one image packed by Python's struct in
// both orders, and the typed operations and conversions against numpy's
// fixed-width integers and float32 (tables made by testdata/make_anchors.py).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/task.h"
#include "script/drema/drema.h"
#include "script/drema/drema_image.h"
#include "script/drema/drema_machine.h"
#include "tools/drema_writer.h"

namespace {

#include "script/drema/testdata/image_anchor.inc"

struct OpRow {
  uint32_t p, ta, tb;
  uint64_t a, b, want;
};
const OpRow kOps[] = {
#include "script/drema/testdata/typed_op_anchors.inc"
};

struct ConvertRow {
  uint32_t from, to;
  uint64_t cell, want;
};
const ConvertRow kConverts[] = {
#include "script/drema/testdata/convert_anchors.inc"
};

TEST(DremaAnchors, ByteOrderConversionMatchesStructPacking) {
  std::vector<uint8_t> big(std::begin(kAnchorBig), std::end(kAnchorBig));
  const std::vector<uint8_t> little(std::begin(kAnchorLittle), std::end(kAnchorLittle));
  ASSERT_TRUE(DremaSwapImage(big.data(), big.size()));
  EXPECT_EQ(big, little);
  ASSERT_TRUE(DremaSwapImage(big.data(), big.size()));
  EXPECT_EQ(big, std::vector<uint8_t>(std::begin(kAnchorBig), std::end(kAnchorBig)));
}

// Runs "push a; push b; op; pop 1" (or "push cell; conv; pop 1") and gives r1.
uint64_t RunProgram(const std::string& code) {
  base::Result<tools::DremaImage> img = tools::AssembleDrema(code + "pop 1\nret\n");
  EXPECT_TRUE(img.ok());
  alignas(16) uint8_t stack[256];
  DremaContext c{};
  EXPECT_EQ(DremaBind(&c, img->bytes.data(), img->bytes.size(), false, 0, stack, sizeof stack, nullptr), 0u);
  EXPECT_EQ(DremaRun(&c, false), 0u) << code;
  return c.r[1];
}

TEST(DremaAnchors, TypedOperationsMatchNumpy) {
  for (const OpRow& r : kOps) {
    const std::string code = "push.9 " + std::to_string(r.a) + "\npush.9 " + std::to_string(r.b) + "\nop " +
                             std::to_string(r.p) + " " + std::to_string(r.ta) + " " + std::to_string(r.tb) + "\n";
    EXPECT_EQ(RunProgram(code), r.want) << code;
  }
  for (const ConvertRow& r : kConverts) {
    const std::string code =
        "push.9 " + std::to_string(r.cell) + "\nconv " + std::to_string(r.from) + " " + std::to_string(r.to) + "\n";
    EXPECT_EQ(RunProgram(code), r.want) << code;
  }
}

}  // namespace
