#include "tools/poker_pack_writer.h"

#include "base/bytes.h"
#include "tools/cscript_calls.h"
#include "tools/cscript_writer.h"
#include "tools/dds_writer.h"
#include "tools/fps4_writer.h"
#include "tools/layout_writer.h"
#include "tools/packed_writer.h"

namespace tools {

Bytes PokerLayoutImage() {
  // No groups, no link table: a layout the reader takes, with nothing in it.
  return WriteLayout(LayoutDesc{});
}

Bytes WriteMg2Pack(const Bytes& layout, const Mg2PackOptions& options) {
  Fps4Entry entry;
  entry.name = "MG2POKER.LAY";
  entry.data = layout;
  Fps4Pack pack = WriteFps4({entry}, Fps4Options{});
  if (options.damagedTable && pack.pack.size() >= 8) base::StoreU32BE(pack.pack.data() + 4, 0x00FFFFFFu);
  return options.packed ? WriteKwzcZlib(pack.pack) : pack.pack;
}

TextureBlockFiles WritePokerTextures(const std::vector<std::string>& names) {
  TextureBlockDesc desc;
  uint8_t shade = 0x40;
  for (const std::string& name : names) {
    TextureBlockImage image;
    image.name = name;
    image.width = image.height = 4;
    Bytes pixels;
    for (int i = 0; i < 16; ++i) pixels.insert(pixels.end(), {shade, uint8_t(0x80), uint8_t(0xC0), uint8_t(0xFF)});
    image.image = WriteDds(DdsBgra32(4, 4, 1), pixels);
    desc.textures2D.push_back(image);
    shade = uint8_t(shade + 0x10);
  }
  return WriteTextureBlock(desc);
}

std::vector<std::string> DemoPokerTextureNames() {
  return {"MG2_CARDS", "MG2_RESULT", "MG2_HELP1", "MG2_HELP2", "MG2_DIGITS", "MG2_TABLE"};
}

Bytes WriteMg2PokerBlock(const std::array<int32_t, 32>& words) {
  Bytes block(128, 0);
  for (size_t i = 0; i < words.size(); ++i) base::StoreU32LE(block.data() + 4 * i, uint32_t(words[i]));
  return block;
}

base::Result<Bytes> WritePokerScript() {
  std::string code;
  code += IntSlot(1) + IntSlot(100) + NativeResult(2, "set_mg2_param");
  code += IntSlot(1) + NativeResult(1, "get_mg2_param");
  code += IntSlot(1) + NativeResult(1, "minigame");
  code += "playing:\n" + WaitTicks(1) + IntSlot(22) + NativeResult(1, "is_gamestate") + "jnz playing\n";
  code += IntSlot(1) + NativeResult(1, "get_mg2_param");
  code += IntSlot(1004) + NativeResult(1, "get_mg2_param");
  code += IntSlot(11) + NativeResult(1, "is_gamestate");
  code += "end\n";
  base::Result<CScriptImage> image = AssembleCScript(code);
  if (!image.ok()) return image.error();
  return image->bytes;
}

}  // namespace tools
