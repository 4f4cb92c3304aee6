// The feature programs of the demo shader pack, assembled from shader model
// 4 text (tools/dxbc_writer.h). Depth captures are read with `ld` at the
// pixel's own screen position, so no sampler filters a depth texture.
#include "tools/demodata/demo_feature_programs.h"

#include <string>

namespace tools::demodata {
namespace {

// A pixel program reading its screen position (v0.xy), and the texture
// coordinate (v1.xy) when `uv`.
DxbcProgram PixelProgram(bool uv, const std::string& body) {
  // The position keeps register 0 in both cases, so that the texture coordinate is always v1. With
  // uv its read mask is 0, which marks it as unread.
  DxbcProgram p;
  p.inputs = {{"SV_Position", 0, kSvPosition, kCompFloat, 0, 0xF, uint8_t(uv ? 0 : 0x3)}};
  if (uv) p.inputs.push_back({"TEXCOORD", 0, kSvNone, kCompFloat, 1, 0x3, 0x3});
  p.outputs = {{"SV_Target", 0, kSvTarget, kCompFloat, 0, 0xF, 0}};
  // The version line and the final ret are added here, so a body holds just declarations and
  // instructions, each ending in a newline.
  p.source = "ps_4_0\n" + body + "ret\n";
  return p;
}

// The depth of the pixel (t0 at v0.xy) into r1.x; r0.xy the texel.
constexpr const char* kDepthAtPixel =
    "ftoi r0.xy, v0.xyxx\n"
    "mov r0.zw, l(0, 0, 0, 0)\n"
    "ld r1.xyzw, r0.xyzw, t0.xyzw\n";

// The pixel's clip-space point (x, y from its screen position scaled by
// `texel`, the register holding 1 / width and 1 / height; z the depth in
// r1.x) through the rows c128..c131, divided by w, into r2.xyz.
std::string PointThroughRows(const std::string& texel) {
  // Screen x and y become clip coordinates by x * 2 - 1 and y * -2 + 1, so the top left corner
  // gives (-1, 1); w counts as 1, which is why the fourth row is simply added. The text overwrites
  // r0.xy but leaves the raw depth in r1.x for the caller. The caller must declare cb0 up to the
  // texel register, t0, v0 and at least three temps.
  return std::string(kDepthAtPixel) + "mul r0.xy, v0.xyxx, " + texel +
         ".xyxx\n"
         "mad r0.xy, r0.xyxx, l(2.0, -2.0, 0.0, 0.0), l(-1.0, 1.0, 0.0, 0.0)\n"
         "mul r2.xyzw, r0.xxxx, cb0[128].xyzw\n"
         "mad r2.xyzw, r0.yyyy, cb0[129].xyzw, r2.xyzw\n"
         "mad r2.xyzw, r1.xxxx, cb0[130].xyzw, r2.xyzw\n"
         "add r2.xyzw, r2.xyzw, cb0[131].xyzw\n"
         "div r2.xyz, r2.xyzx, r2.wwww\n";
}

// Shared by the programs that read depth from t0 and sample a second texture, t1, through s1. The
// callers put their own cb0 size before it and their temps after it.
constexpr const char* kTwoTextures =
    "dcl_sampler s0, mode_default\n"
    "dcl_sampler s1, mode_default\n"
    "dcl_resource_texture2d (float,float,float,float) t0\n"
    "dcl_resource_texture2d (float,float,float,float) t1\n"
    "dcl_input_ps_siv linear noperspective v0.xy, position\n"
    "dcl_output o0.xyzw\n";

}  // namespace

// Weighted sum of 2 * tapRegisters samples: each register from c128 holds two coordinate offsets,
// in xy and zw, and both use the weight in the register 8 further on. With 3 registers that is
// c128 to c130 and c136 to c138, six samples. More than 8 would run the offsets into the weights.
// The sum is not normalised, so brightness is kept only if the weights, each counted twice, add up
// to 1.
DxbcProgram FilterPassPixelProgram(int tapRegisters) {
  std::string body = "dcl_constantbuffer cb0[" + std::to_string(136 + tapRegisters) +
                     "], immediateIndexed\n"
                     "dcl_sampler s0, mode_default\n"
                     "dcl_resource_texture2d (float,float,float,float) t0\n"
                     "dcl_input_ps linear v1.xy\n"
                     "dcl_output o0.xyzw\n"
                     "dcl_temps 3\n"
                     "mov r0.xyzw, l(0.0, 0.0, 0.0, 0.0)\n";
  for (int i = 0; i < tapRegisters; ++i) {
    const std::string tap = "cb0[" + std::to_string(128 + i) + "]", weight = "cb0[" + std::to_string(136 + i) + "]";
    body += "add r1.xyzw, v1.xyxy, " + tap + ".xyzw\n";
    body += "sample r2.xyzw, r1.xyxx, t0.xyzw, s0\n";
    body += "mad r0.xyzw, r2.xyzw, " + weight + ".xyzw, r0.xyzw\n";
    body += "sample r2.xyzw, r1.zwzz, t0.xyzw, s0\n";
    body += "mad r0.xyzw, r2.xyzw, " + weight + ".xyzw, r0.xyzw\n";
  }
  body += "mov o0.xyzw, r0.xyzw\n";
  return PixelProgram(true, body);
}

// Outputs c134 * channel + 1, so a channel of 0 gives 1, and a c134 of -0.4 with a full channel
// gives 0.6. No depths are compared: the channel itself is the amount of shadow. The projected
// point is used directly as texture coordinate, so the rows c128 to c131 must already map into
// texture space.
DxbcProgram ShadowReceiverPixelProgram(int channel) {
  // The mask keeps the index inside the string: channel 5 gives 1, "y".
  const char c = "xyzw"[channel & 3];
  const std::string channelOf = std::string("r1.") + c + c + c + c;
  std::string body = "dcl_constantbuffer cb0[135], immediateIndexed\n" + std::string(kTwoTextures) + "dcl_temps 3\n" +
                     PointThroughRows("cb0[133]") +
                     "sample r1.xyzw, r2.xyxx, t1.xyzw, s1\n"
                     "mad o0.xyz, cb0[134].xyzx, " +
                     channelOf +
                     ", l(1.0, 1.0, 1.0, 0.0)\n"
                     "mov o0.w, l(1.0)\n";
  return PixelProgram(false, body);
}

// Draws lines where the view depth jumps between a pixel and its right or lower neighbour, weaker
// with distance as c128.zw set it.
DxbcProgram OutlinePixelProgram() {
  std::string body = std::string(
                         "dcl_constantbuffer cb0[131], immediateIndexed\n"
                         "dcl_resource_texture2d (float,float,float,float) t0\n"
                         "dcl_input_ps_siv linear noperspective v0.xy, position\n"
                         "dcl_output o0.xyzw\n"
                         "dcl_temps 4\n") +
                     kDepthAtPixel;
  // The right and the lower neighbour's depths into r1.y and r1.z.
  struct Neighbour {
    const char* step;
    const char* into;
  };
  // Position (10.5, 20.5) plus the step (1, 0) truncates to texel (11, 20). The load goes through
  // r3 because it writes four components and would overwrite the depths collected in r1.
  for (const Neighbour& n : {Neighbour{"l(1.0, 0.0, 0.0, 0.0)", "r1.y"}, Neighbour{"l(0.0, 1.0, 0.0, 0.0)", "r1.z"}}) {
    body += std::string("add r2.xy, v0.xyxx, ") + n.step + "\n";
    body += "ftoi r2.xy, r2.xyxx\nmov r2.zw, l(0, 0, 0, 0)\nld r3.xyzw, r2.xyzw, t0.xyzw\n";
    body += std::string("mov ") + n.into + ", r3.x\n";
  }
  // Stored depth is not linear, so the jumps are measured in view depth. Absolute values keep
  // opposite jumps from cancelling: depths 10, 13 and 8 give 3 + 2 = 5. That sum is scaled and
  // offset by c129.xy, clamped and multiplied by the strength c129.z.
  body +=
      // View depth z = 1 / (d c128.x + c128.y).
      "mad r1.xyz, r1.xyzx, cb0[128].xxxx, cb0[128].yyyy\n"
      "div r1.xyz, l(1.0, 1.0, 1.0, 1.0), r1.xyzx\n"
      "add r2.xy, r1.yzyy, -r1.xxxx\n"
      "add r2.x, |r2.x|, |r2.y|\n"
      "mad_sat r2.x, r2.x, cb0[129].x, cb0[129].y\n"
      "mul r2.x, r2.x, cb0[129].z\n"
      "mad_sat r2.y, r1.x, cb0[128].z, cb0[128].w\n"
      "add r2.y, -r2.y, l(1.0)\n"
      "mul o0.xyz, r2.xxxx, r2.yyyy\n"
      "mov o0.w, l(0.0)\n";
  return PixelProgram(false, body);
}

DxbcProgram ConstantColorPixelProgram() {
  return PixelProgram(false,
                      "dcl_constantbuffer cb0[129], immediateIndexed\n"
                      "dcl_output o0.xyzw\n"
                      "mov o0.xyzw, cb0[128].xyzw\n");
}

// Alpha is multiplied as well, so c128.w scales the texture's alpha; a c128 of all ones returns
// the texture unchanged.
DxbcProgram TextureTimesColorPixelProgram() {
  return PixelProgram(true,
                      "dcl_constantbuffer cb0[129], immediateIndexed\n"
                      "dcl_sampler s0, mode_default\n"
                      "dcl_resource_texture2d (float,float,float,float) t0\n"
                      "dcl_input_ps linear v1.xy\n"
                      "dcl_output o0.xyzw\n"
                      "dcl_temps 1\n"
                      "sample r0.xyzw, v1.xyxx, t0.xyzw, s0\n"
                      "mul o0.xyzw, r0.xyzw, cb0[128].xyzw\n");
}

DxbcProgram BrightPassPixelProgram() {
  return PixelProgram(true,
                      "dcl_constantbuffer cb0[130], immediateIndexed\n"
                      "dcl_sampler s0, mode_default\n"
                      "dcl_resource_texture2d (float,float,float,float) t0\n"
                      "dcl_input_ps linear v1.xy\n"
                      "dcl_output o0.xyzw\n"
                      "dcl_temps 1\n"
                      "sample r0.xyzw, v1.xyxx, t0.xyzw, s0\n"
                      "mad_sat r0.xyz, r0.xyzx, cb0[128].xxxx, cb0[128].yyyy\n"
                      "mul o0.xyz, r0.xyzx, cb0[129].xyzx\n"
                      "mov o0.w, l(1.0)\n");
}

// Lays the texture t1 over the drawn surfaces, placed by the rows c128 to c131 and tinted by c139.
DxbcProgram ProjectionPixelProgram(bool waves) {
  std::string body = "dcl_constantbuffer cb0[141], immediateIndexed\n" + std::string(kTwoTextures) + "dcl_temps 3\n" +
                     PointThroughRows("cb0[140]");
  // The shift is added after the divide by w, so it moves the pattern by the same amount of
  // texture at any depth.
  if (waves) body += "add r2.xy, r2.xyxx, cb0[132].zwzz\n";
  // Nothing where no surface was drawn (the depth still at its clear value
  // 1: the sky), which the pattern would streak.
  body +=
      "add r0.z, -r1.x, l(1.0)\n"
      "mul_sat r0.z, r0.z, l(1000000.0)\n"
      "sample r1.xyzw, r2.xyxx, t1.xyzw, s1\n"
      "mul r1.xyzw, r1.xyzw, cb0[139].xyzw\n"
      "mul o0.xyzw, r1.xyzw, r0.zzzz\n";
  // In the body above, the mask must be taken before t1 is sampled, because the sample overwrites
  // the depth in r1.x. A depth of 1 gives 0, while 0.9999 gives about 100, clamped to 1.
  return PixelProgram(false, body);
}

// Outputs the fog colour c129 with the fog amount as alpha. View depth comes from c128.zw here,
// not from c128.xy as in the outline program; c128.x is where the fog starts and c128.y the length
// over which it fills. With 100 and 400, a view depth of 300 gives 0.5. Pixels still at depth 1
// get alpha 0.
DxbcProgram PostFogPixelProgram() {
  std::string body = std::string(
                         "dcl_constantbuffer cb0[130], immediateIndexed\n"
                         "dcl_resource_texture2d (float,float,float,float) t0\n"
                         "dcl_input_ps_siv linear noperspective v0.xy, position\n"
                         "dcl_output o0.xyzw\n"
                         "dcl_temps 2\n") +
                     kDepthAtPixel +
                     "mad r0.x, r1.x, cb0[128].z, cb0[128].w\n"
                     "div r0.x, l(1.0), r0.x\n"
                     "add r0.x, r0.x, -cb0[128].x\n"
                     "div_sat r0.x, r0.x, cb0[128].y\n"
                     "add r0.z, -r1.x, l(1.0)\n"
                     "mul_sat r0.z, r0.z, l(1000000.0)\n"
                     "mul o0.w, r0.x, r0.z\n"
                     "mov o0.xyz, cb0[129].xyzx\n";
  return PixelProgram(false, body);
}

// Transforms the position by the rows c0 to c3, with w taken as 1, and hands every vertex the same
// colour, c141. A pixel program paired with it finds that colour in v1.
DxbcProgram WaterSurfaceVertexProgram() {
  DxbcProgram p;
  p.inputs = {{"POSITION", 0, kSvNone, kCompFloat, 0, 0x7, 0x7}};
  p.outputs = {{"SV_Position", 0, kSvPosition, kCompFloat, 0, 0xF, 0}, {"COLOR", 0, kSvNone, kCompFloat, 1, 0xF, 0}};
  p.source =
      "vs_4_0\n"
      "dcl_constantbuffer cb0[142], immediateIndexed\n"
      "dcl_input v0.xyz\n"
      "dcl_output_siv o0.xyzw, position\n"
      "dcl_output o1.xyzw\n"
      "dcl_temps 1\n"
      "mul r0.xyzw, v0.xxxx, cb0[0].xyzw\n"
      "mad r0.xyzw, v0.yyyy, cb0[1].xyzw, r0.xyzw\n"
      "mad r0.xyzw, v0.zzzz, cb0[2].xyzw, r0.xyzw\n"
      "add o0.xyzw, r0.xyzw, cb0[3].xyzw\n"
      "mov o1.xyzw, cb0[141].xyzw\n"
      "ret\n";
  return p;
}

}  // namespace tools::demodata
