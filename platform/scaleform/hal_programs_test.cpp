// The HAL's stored shader containers are the ones the shader writer
// assembles from the drawing tests' pass-through and texture-sample programs.
#include "platform/scaleform/hal_programs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tools/dxbc_writer.h"

namespace {

std::string AsArray(const std::vector<uint8_t>& b) {
  std::string s;
  char buf[8];
  for (size_t i = 0; i < b.size(); ++i) {
    std::snprintf(buf, sizeof buf, "0x%02X,%s", b[i], (i % 16 == 15) ? "\n" : " ");
    s += buf;
  }
  return s;
}

TEST(HalPrograms, MatchTheWriter) {
  const struct {
    const char* name;
    tools::DxbcProgram program;
    const uint8_t* stored;
    size_t size;
  } cases[] = {{"vertex", tools::PassThroughVertexProgram(), kHalQuadVS, kHalQuadVSSize},
               {"pixel", tools::TextureSamplePixelProgram(), kHalQuadPS, kHalQuadPSSize}};
  for (const auto& c : cases) {
    auto bytes = tools::AssembleDxbc(c.program);
    ASSERT_TRUE(bytes) << bytes.error().ToString();
    EXPECT_EQ(std::vector<uint8_t>(c.stored, c.stored + c.size), *bytes) << c.name << ":\n" << AsArray(*bytes);
  }
}

}  // namespace
