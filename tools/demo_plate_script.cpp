#include "tools/demo_plate_script.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "tools/drema_writer.h"
#include "tools/effect_pack_writer.h"

namespace tools {

namespace {

// The data area: the two parameter blocks in the script's layout (handles
// 4 bytes; the word of offset 168 at 160), the handle variables, four
// pointer slots, the parts definition, the parts blocks and the texts; then
// the model object's block, its handle variable, the pointer slot of its
// model's name and the name; then the offscreen model's block and its
// handle variable.
constexpr int kPlate = 0, kHPlate = 256, kHSprite = 264, kTextPtr = 272, kTexPtr = 280, kCommonPtr = 288,
              kPolyPtr = 296, kDef = 304, kSprite = 328, kCommon = 584, kPoly = 832, kText = 992, kTex = 1008,
              kModel = 1072, kHModel = 1328, kModelPtr = 1336, kName = 1340, kOffscreen = 1408, kHOffscreen = 1664;
constexpr int kMaxName = 63;

// A parameter block of kind 7 at (x, y): four vertices, a 320 x 60 plate
// at half alpha, the corners of the whole texture, plate flags 0.
std::string PlateBlock(float x, float y) {
  char b[1024];
  std::snprintf(b, sizeof b,
                "plate: .byte 7 2\n.be16 0\n.be32 0 4 0\n.be16 0\n.space 14\n.be32 0\n.float 0\n"
                ".float %g %g 0\n.float 1 1 1 0.5\n.float 320 60 1\n.float 0 0 0\n.be32 0\n"
                ".float 0 0 1 0 1 1 0 1\n.space 32\n.be64 0 0\n.space 32\n.float 1 1 0 0 0 0 0\n.space 20\n",
                double(x), double(y));
  return b;
}

// A parameter block of a model kind at `at` (its model's name set at run
// time) with `flags` and level 0.
std::string ModelBlock(const char* label, int kind, uint32_t flags, const float at[3], float level) {
  char b[1024];
  std::snprintf(b, sizeof b,
                "%s: .byte %d 0\n.be16 0\n.be32 %u 0 0\n.be16 0\n.space 14\n.be32 0\n.float 0\n"
                ".float %g %g %g\n.float 1 1 1 1\n.float 1 1 1\n.float 0 0 0\n.be32 0\n.space 64\n"
                ".be64 0 0\n.float %g\n.space 28\n.float 1 1 0 0 0 0 0\n.space 20\n",
                label, kind, flags, double(at[0]), double(at[1]), double(at[2]), double(level));
  return b;
}

}  // namespace

Bytes DemoPlateScript(const std::string& texture, const std::string& model) {
  if (texture.size() > kMaxName || model.size() > kMaxName) return {};
  const auto addr = [](int at) { return "pushaddr 1 " + std::to_string(at) + "\n"; };
  const auto store32 = [&](const std::string& dest, int slot) {
    return dest + addr(slot) + "load 13\nop 23 13 0\nadjust 8\n";
  };
  std::string code = ".big\n.entry 0 main\nmain:\n";
  // The plate, then its font text block: the text and the shown byte.
  code += "push 12\n" + addr(kHPlate) + addr(kPlate) + "native 2\nadjust 24\n";
  code += "push 553\n" + addr(kHPlate) + "native 1\nadjust 16\n";
  code += store32("pushreg 0\npush 4\nop 0 0 0\n", kTextPtr);
  code += "pushreg 0\npush 132\nop 0 0 0\npush 1\nop 23 5 0\nadjust 8\n";
  // The sprite: the parts blocks, the texture name and the definition.
  code += "push 427\n" + addr(kCommon) + "native 1\nadjust 16\n";
  code += "push 428\n" + addr(kPoly) + "native 1\nadjust 16\n";
  code += store32(addr(kCommon), kTexPtr);
  // The sprite's position (the common block's floats at 140 and 144).
  for (int k = 0; k < 2; ++k) {
    uint32_t bits;
    std::memcpy(&bits, &kDemoSpriteAt[k], 4);
    code += addr(kCommon + 140 + 4 * k) + "push " + std::to_string(bits) + "\nop 23 14 2\nadjust 8\n";
  }
  code += store32(addr(kDef + 8), kCommonPtr);
  code += store32(addr(kDef + 16), kPolyPtr);
  code += "push 421\n" + addr(kSprite) + addr(kDef) + "native 2\nadjust 24\n";
  code += "push 12\n" + addr(kHSprite) + addr(kSprite) + "native 2\nadjust 24\n";
  // The model object over the loaded gadget model, when one is named.
  if (!model.empty()) {
    // The name's handle into the block's handle field.
    code += store32(addr(kModel + 92), kModelPtr);
    code += "push 12\n" + addr(kHModel) + addr(kModel) + "native 2\nadjust 24\n";
    // The same model as a sprite: drawn through the offscreen target.
    code += store32(addr(kOffscreen + 92), kModelPtr);
    code += "push 12\n" + addr(kHOffscreen) + addr(kOffscreen) + "native 2\nadjust 24\n";
  }
  code += "loop:\npush 15\npush 0\npush 0\nnative 2\nadjust 24\njmp loop\n";
  code += ".data\n" + PlateBlock(kDemoPlateAt[0], kDemoPlateAt[1]);
  code += "hplate: .be64 0\nhsprite: .be64 0\n";
  code +=
      "textptr: .ptr text\n.space 4\ntexptr: .ptr tex\n.space 4\ncommonptr: .ptr common\n.space 4\n"
      "polyptr: .ptr poly\n.space 4\n";
  code += "def: .be32 1 0\n.be64 0 0\n";
  code += "sprite: .space 256\ncommon: .space 248\npoly: .space 160\n";
  code += "text: .string \"" + std::string(kDemoPlateText) + "\"\n.space " +
          std::to_string(kTex - kText - int(std::string(kDemoPlateText).size()) - 1) + "\n";
  code += "tex: .string \"" + texture + "\"\n.space " + std::to_string(kModel - kTex - int(texture.size()) - 1) + "\n";
  // The screen-copying model object, then the offscreen model.
  code += ModelBlock("model", 4, kDemoScreenCopyFlag, kDemoModelObjectAt, kDemoScreenCopyLevel);
  code += "hmodel: .be64 0\nmodelptr: .ptr mdlname\n";
  code +=
      "mdlname: .string \"" + model + "\"\n.space " + std::to_string(kOffscreen - kName - int(model.size()) - 1) + "\n";
  code += ModelBlock("offscreen", 5, 0, kDemoOffscreenModelAt, 0.0f) + "hoffscreen: .be64 0\n";
  base::Result<DremaImage> image = AssembleDrema(code);
  if (!image.ok()) {
    std::fprintf(stderr, "demo plate script: %s\n", image.error().ToString().c_str());
    return {};
  }
  static_assert(kSprite == kDef + 24 && kCommon == kSprite + 256 && kPoly == kCommon + 248 && kText == kPoly + 160);
  static_assert(kModel == kTex + kMaxName + 1 && kHModel == kModel + 256 && kModelPtr == kHModel + 8);
  static_assert(kName == kModelPtr + 4 && kOffscreen >= kName + kMaxName + 1 && kHOffscreen == kOffscreen + 256);
  return image->bytes;
}

Bytes DemoPlatePack(const std::string& name, const std::string& texture, const std::string& model) {
  Bytes script = DemoPlateScript(texture, model);
  if (script.empty()) return {};
  std::vector<EffectPackEntry> entries;
  entries.push_back({"SCR", "script", std::move(script)});
  entries.push_back({"END", "end", {0}});
  return WriteEffectPack(name, entries);
}

}  // namespace tools
