/*
 * Checks the shader container writer in two ways: by comparing assembled tokens with a fixed word
 * list, and by handing whole containers to vkd3d, which must turn them into SPIR-V. The program
 * constants and the shared programs go through AssembleDxbc into Translates, which reports
 * acceptance and passes back the messages. The other tests feed in damaged containers or faulty
 * assembly and expect a failure.
 */
#include "tools/dxbc_writer.h"

#include <gtest/gtest.h>
#include <vkd3d/vkd3d_shader.h>

namespace tools {
namespace {

// Translates a container to SPIR-V; the messages on failure.
bool Translates(const Bytes& dxbc, std::string* messages) {
  vkd3d_shader_compile_info info{};
  info.type = VKD3D_SHADER_STRUCTURE_TYPE_COMPILE_INFO;
  info.source = {dxbc.data(), dxbc.size()};
  info.source_type = VKD3D_SHADER_SOURCE_DXBC_TPF;
  info.target_type = VKD3D_SHADER_TARGET_SPIRV_BINARY;
  info.log_level = VKD3D_SHADER_LOG_ERROR;
  vkd3d_shader_code out{};
  char* text = nullptr;
  // The SPIR-V itself is thrown away; only the return code counts, where 0 means accepted.
  // `messages` is written only when the library returns text, so a string used for several calls
  // can still hold the text of an earlier one.
  int r = vkd3d_shader_compile(&info, &out, &text);
  if (text) *messages = text;
  // The text belongs to the library, so it is copied into the string before this call. The output
  // code is filled only on success, hence the condition on its release.
  vkd3d_shader_free_messages(text);
  if (r == 0) vkd3d_shader_free_shader_code(&out);
  return r == 0;
}

// The last mask of an output lists the components never written: o1 writes xy (0x3), which leaves
// 0xC, while o0 writes all four and has 0. The body adds up x, y and z times their rows and then
// row 3, and its trailing remark makes the assembler skip comments too.
const DxbcProgram kVertex = {
    {{"POSITION", 0, kSvNone, kCompFloat, 0, 0xF, 0xF}, {"TEXCOORD", 0, kSvNone, kCompFloat, 1, 0x3, 0x3}},
    {{"SV_Position", 0, kSvPosition, kCompFloat, 0, 0xF, 0}, {"TEXCOORD", 0, kSvNone, kCompFloat, 1, 0x3, 0xC}},
    R"(vs_4_0
       dcl_globalFlags refactoringAllowed
       dcl_constantbuffer cb0[4], immediateIndexed
       dcl_input v0.xyzw
       dcl_input v1.xy
       dcl_output_siv o0.xyzw, position
       dcl_output o1.xy
       dcl_temps 1
       mul r0.xyzw, v0.yyyy, cb0[1].xyzw
       mad r0.xyzw, v0.xxxx, cb0[0].xyzw, r0.xyzw
       mad r0.xyzw, v0.zzzz, cb0[2].xyzw, r0.xyzw
       add o0.xyzw, r0.xyzw, cb0[3].xyzw   // w of the position is 1
       mov o1.xy, v1.xyxx
       ret)",
    {}};

// SV_Position stands in the input signature with a used mask of 0 because the body reads only v1.
// The literal covers negative numbers together with saturation: a texel z of 0.8 times -0.25 gives
// -0.2, which is written as 0.
const DxbcProgram kPixel = {
    {{"SV_Position", 0, kSvPosition, kCompFloat, 0, 0xF, 0}, {"TEXCOORD", 0, kSvNone, kCompFloat, 1, 0x3, 0x3}},
    {{"SV_Target", 0, kSvTarget, kCompFloat, 0, 0xF, 0}},
    R"(ps_4_0
       dcl_sampler s0, mode_default
       dcl_resource_texture2d (float,float,float,float) t0
       dcl_input_ps linear v1.xy
       dcl_output o0.xyzw
       dcl_temps 1
       sample r0.xyzw, v1.xyxx, t0.xyzw, s0
       mul_sat o0.xyzw, r0.xyzw, l(1.0, 0.5, -0.25, 1.0)
       ret)",
    {}};

// A geometry program that draws each triangle twice, the second copy moved
// right by cb0[0].x.
const DxbcProgram kTriangleTwice = {{{"SV_Position", 0, kSvPosition, kCompFloat, 0, 0xF, 0xF}},
                                    {{"SV_Position", 0, kSvPosition, kCompFloat, 0, 0xF, 0}},
                                    R"(gs_4_0
       dcl_constantbuffer cb0[1], immediateIndexed
       dcl_input_siv v[3][0].xyzw, position
       dcl_temps 1
       dcl_inputprimitive triangle
       dcl_outputtopology trianglestrip
       dcl_output_siv o0.xyzw, position
       dcl_maxout 6
       mov o0.xyzw, v[0][0].xyzw
       emit
       mov o0.xyzw, v[1][0].xyzw
       emit
       mov o0.xyzw, v[2][0].xyzw
       emit
       cut
       mov r0.xyzw, v[0][0].xyzw
       add r0.x, r0.x, cb0[0].x
       mov o0.xyzw, r0.xyzw
       emit
       mov r0.xyzw, v[1][0].xyzw
       add r0.x, r0.x, cb0[0].x
       mov o0.xyzw, r0.xyzw
       emit
       mov r0.xyzw, v[2][0].xyzw
       add r0.x, r0.x, cb0[0].x
       mov o0.xyzw, r0.xyzw
       emit
       cut
       ret)",
                                    {}};

TEST(DxbcWriter, GeometryTokens) {
  // The encodings of the geometry declarations, inputs and stream
  // instructions, as a compiler writes them.
  auto t = AssembleDxbcTokens(
      "gs_4_0\n"
      "dcl_input_siv v[1][0].xyzw, position\n"
      "dcl_inputprimitive point\n"
      "dcl_outputtopology trianglestrip\n"
      "dcl_maxout 4\n"
      "mov o0.xyzw, v[0][0].xyzw\n"
      "emit\n"
      "cut\n");
  ASSERT_TRUE(t.ok()) << t.error().what;
  // The second word counts the whole program, itself and the version word included: 2 + 5 + 1 + 1
  // + 2 + 6 + 1 + 1 = 19. The top byte of each instruction's first word is that instruction's own
  // length, so the mov with a two-index source has 6. The primitive and topology sit from bit 11
  // up: 1 << 11 gives 0x0800 for point, 5 << 11 gives 0x2800 for the strip.
  const std::vector<uint32_t> want = {0x00020040, 19,         0x05000061, 0x002010F2, 1, 0, 1,  // dcl_input_siv
                                      0x0100085D,                                               // point
                                      0x0100285C,                                               // triangle strip
                                      0x0200005E, 4,                                            // max output vertices
                                      0x06000036, 0x001020F2, 0,          0x00201E46, 0, 0, 0x01000013, 0x01000009};
  EXPECT_EQ(want, *t);
  // An unknown primitive, an unknown topology, an index bracket left open and a stray letter
  // between two indices.
  for (const char* bad : {"gs_4_0\ndcl_inputprimitive quad", "gs_4_0\ndcl_outputtopology trianglelist",
                          "gs_4_0\nmov r0.xyzw, v[0.xyzw", "gs_4_0\nmov r0.xyzw, v[0]x[1].xyzw"})
    EXPECT_FALSE(AssembleDxbcTokens(bad).ok()) << bad;
}

TEST(DxbcWriter, ProgramsTranslate) {
  // The array keeps the returned programs alive while the loop below walks over pointers to them.
  const DxbcProgram shared[] = {ColorTexturedVertexProgram(false), ColorTexturedPixelProgram(false),
                                ColorTexturedVertexProgram(true),  ColorTexturedPixelProgram(true),
                                PointToQuadGeometryProgram(),      kTriangleTwice};
  for (const DxbcProgram* p :
       {&kVertex, &kPixel, &shared[0], &shared[1], &shared[2], &shared[3], &shared[4], &shared[5]}) {
    auto blob = AssembleDxbc(*p);
    // Ends the test before a failed result is dereferenced; a refused translation below only marks
    // a failure, so the remaining programs still run.
    ASSERT_TRUE(blob.ok()) << blob.error().what;
    std::string messages;
    EXPECT_TRUE(Translates(*blob, &messages)) << messages;
  }
}

TEST(DxbcWriter, DamagedContainersAreRejected) {
  auto blob = AssembleDxbc(kPixel);
  ASSERT_TRUE(blob.ok());
  std::string messages;
  Bytes badSum = *blob;
  // Byte 7 lies in the stored checksum (bytes 4 to 19), outside the range it is computed over, so
  // the content stays intact and the message has to name the checksum.
  badSum[7] ^= 1;
  EXPECT_FALSE(Translates(badSum, &messages));
  EXPECT_NE(messages.find("checksum"), std::string::npos) << messages;
  Bytes cut(blob->begin(), blob->begin() + blob->size() / 2);
  EXPECT_FALSE(Translates(cut, &messages));
}

TEST(DxbcWriter, ChecksumOfEveryTailLength) {
  // The last block takes two shapes (room for the length or not): both must
  // give a container the translator accepts.
  for (size_t pad = 0; pad < 64; pad += 4) {
    // Only the extra chunk's size changes between rounds. Its sixteen sizes, 0 to 60 in steps of
    // 4, make the summed data end at each 4-byte position of a 64-byte block once.
    DxbcProgram p = kPixel;
    p.extras.push_back({"XTRA", Bytes(pad, 0x5A)});
    auto blob = AssembleDxbc(p);
    ASSERT_TRUE(blob.ok());
    std::string messages;
    EXPECT_TRUE(Translates(*blob, &messages)) << "pad " << pad << ": " << messages;
  }
}

TEST(DxbcWriter, AssemblyErrorsNameTheLine) {
  // In order: no version line, an unknown program type, an unknown instruction, a missing operand,
  // an unknown register, a two-component swizzle and a two-component literal.
  const char* bad[] = {"",
                       "xs_4_0\nret",
                       "ps_4_0\nfoo r0, r1",
                       "ps_4_0\nmov r0",
                       "ps_4_0\nmov r0.xyzw, q1",
                       "ps_4_0\nmov r0.xyzw, v0.xy",
                       "ps_4_0\nmov r0.xyzw, l(1, 2)"};
  for (const char* src : bad) {
    auto r = AssembleDxbcTokens(src);
    EXPECT_FALSE(r.ok()) << src;
  }
  auto r = AssembleDxbcTokens("ps_4_0\nret\nbogus");
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().what.find("line 3"), std::string::npos);
}

}  // namespace
}  // namespace tools
