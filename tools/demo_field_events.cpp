#include "tools/demo_field_events.h"

#include "tools/cscript_calls.h"
#include "tools/cscript_writer.h"
#include "tools/dds_writer.h"
#include "tools/demo_model.h"
#include "tools/texture_block_writer.h"

namespace tools {
namespace {

std::string Word(int32_t v) { return ".word " + std::to_string(v) + "\n"; }

// The site's parameter block: code "T00", anchor (320, 200), the map
// picture from frame 0 (the picture's top-left 64 x 32, offset (-64, -32),
// scale 2, warm white up to alpha 200), the second element from frame 20
// and the name element from frame 150 (quarters of the map picture), late
// enough for the name's letters (from frame 100 to 186) to show before
// the display fades out.
std::string SiteBlock() {
  std::string b = "site: .string \"T00\"\n.space 28\n";
  b += Word(320) + Word(200);                          // 8, 9 anchor
  b += Word(0);                                        // 10 map picture start
  b += Word(0) + Word(0) + Word(64) + Word(32);        // 11-14 its source
  b += Word(-64) + Word(-32);                          // 15, 16 its offset
  b += Word(0);                                        // 17
  b += ".float 2.0 2.0\n";                             // 18, 19 its scale
  b += Word(255) + Word(240) + Word(220) + Word(200);  // 20-23 colour, maximum alpha
  b += Word(20) + Word(0) + Word(0) + Word(32) + Word(16) + Word(-16) + Word(40) + Word(0);      // 24-31
  b += Word(150) + Word(32) + Word(16) + Word(32) + Word(16) + Word(-16) + Word(-60) + Word(0);  // 32-39
  b += ".float 1.0\n";                                                                           // 40 name scale
  b += ".space 16\n";                                                                            // 41-44
  return b;
}

}  // namespace

base::Result<Bytes> WriteFieldEventsScript() {
  std::string code;
  // On the field: the title gone (flag 19), the map loaded (flag 10), a
  // second more.
  code += "title:\n" + WaitTicks(1) + IntSlot(19) + NativeResult(1, "is_gamestate") + "jnz title\n";
  code += "loading:\n" + WaitTicks(1) + IntSlot(10) + NativeResult(1, "is_gamestate") + "jnz loading\n";
  code += WaitTicks(60);
  // Party member 1 in variant 0 on a field character of person 900.
  code += IntSlot(900) + IntSlot(int32_t(0xFF0100FFu)) + IntSlot(0) + IntSlot(0) + IntSlot(-300) +
          NativeResult(5, "set_person");
  // A second person 300 beside it, away from the map's person and boxes;
  // the first walks up to 100 short of it (a scripted move at 300 a
  // second) and becomes a talk target.
  code += IntSlot(901) + IntSlot(0) + IntSlot(300) + IntSlot(0) + IntSlot(-300) + NativeResult(5, "set_person");
  code += IntSlot(900) + IntSlot(901) + NativeResult(2, "get_distance_p2p");
  code += IntSlot(900) + IntSlot(200) + IntSlot(0) + IntSlot(-300) + IntSlot(300) + NativeCall(5, "move_pos");
  code += "walking:\n" + WaitTicks(1) + IntSlot(900) + IntSlot(8) + NativeResult(2, "get_param") + "jnz walking\n";
  code += IntSlot(900) + IntSlot(901) + NativeResult(2, "get_distance_p2p");
  code += IntSlot(900) + IntSlot(0) + IntSlot(0) + IntSlot(0) + IntSlot(0) + NativeResult(5, "register_conversation");
  // The macro camera: placed, then taking the view over half a second,
  // then giving it back over half a second.
  code += IntSlot(0) + IntSlot(400) + IntSlot(-800) + NativeCall(3, "set_camera_from");
  code += IntSlot(0) + IntSlot(50) + IntSlot(0) + NativeCall(3, "set_camera_at");
  code += TextSlot("macro") + FloatSlot(0.5f) + NativeCall(2, "set_camera");
  code += WaitTicks(40);
  code += IntSlot(0) + IntSlot(600) + IntSlot(-600) + NativeCall(3, "set_camera_from");
  code += IntSlot(21) + NativeResult(1, "get_env");
  code += WaitTicks(40);
  code += IntSlot(0) + FloatSlot(0.5f) + NativeCall(2, "set_camera");
  // The post-effect preset in over half a second, and out again.
  code += IntSlot(2) + TextSlot("preset") + NativeCall(2, "set_mapdef");
  code += IntSlot(2) + FloatSlot(0.5f) + NativeCall(2, "set_mapdef_shifttime");
  code += WaitTicks(40);
  code += IntSlot(2) + IntSlot(0) + NativeCall(2, "set_mapdef");
  // The site name: registered, shown, and waited for.
  code += TextSlot("site") + TextSlot("extraA") + TextSlot("extraB") + NativeResult(3, "set_sitename_param");
  code += IntSlot(0) + NativeCall(1, "set_town");
  code += IntSlot(11) + NativeResult(1, "is_gamestate");
  code += WaitTicks(320);
  code += IntSlot(11) + NativeResult(1, "is_gamestate");
  code += "end\n.data\n";
  code += "macro: .string \"MacroCamera\"\n";
  code += "preset: .string \"PST_DEFAULT\"\n";
  code += SiteBlock();
  code += "extraA: .space 640\nextraB: .space 1280\n";
  base::Result<CScriptImage> image = AssembleCScript(code);
  if (!image.ok()) return image.error();
  return image->bytes;
}

base::Result<Bytes> WriteItemInfoScript() {
  // On the field of a new game (the title gone, the map loaded), a second
  // more.
  std::string code = "title:\n" + WaitTicks(1) + IntSlot(19) + NativeResult(1, "is_gamestate") + "jnz title\n";
  code += "loading:\n" + WaitTicks(1) + IntSlot(10) + NativeResult(1, "is_gamestate") + "jnz loading\n";
  code += WaitTicks(60);
  code += TextSlot("items") + IntSlot(4) + NativeResult(2, "start_item_infomation");
  code += "end\n.data\nitems: .word 610 610 0 612\n";
  base::Result<CScriptImage> image = AssembleCScript(code);
  if (!image.ok()) return image.error();
  return image->bytes;
}

// 5 x 7 letters, a row of five bits each (the top bit leftmost).
struct Glyph {
  char letter;
  uint8_t rows[7];
};
constexpr Glyph kGlyphs[] = {
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x1B, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
};

bool WriteDemoSiteFiles(const std::string& folder) {
  const ModelPackFiles model = DemoPlatePack();
  constexpr int kW = kDemoSitePictureWidth, kH = kDemoSitePictureHeight;
  Bytes texels(size_t(kW) * kH * 4, 0);  // clear where nothing is drawn
  auto fill = [&](int x0, int y0, int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    for (int y = y0; y < y0 + h && y < kH; ++y)
      for (int x = x0; x < x0 + w && x < kW; ++x) {
        uint8_t* t = &texels[(size_t(y) * kW + size_t(x)) * 4];
        t[0] = b, t[1] = g, t[2] = r, t[3] = 0xFF;
      }
  };
  fill(0, 0, 64, 32, 0xD0, 0xA0, 0x40);  // the map picture
  // The heading band (the table's piece 0 of site 0) with a light rim.
  fill(1, 34, 311, 46, 0xF0, 0xE8, 0xC0);
  fill(4, 37, 305, 40, 0x30, 0x40, 0x70);
  // The letters' cells (pieces 1-7): a cell 36 wide, then 35 wide two
  // apart, 60 high from row 99; each letter 5 texels to a dot.
  int u = 1;
  for (const Glyph& g : kGlyphs) {
    for (int row = 0; row < 7; ++row)
      for (int col = 0; col < 5; ++col)
        if (g.rows[row] & (0x10 >> col)) fill(u + 5 + col * 5, 99 + 12 + row * 5, 5, 5, 0xF8, 0xD8, 0x60);
    u += u == 1 ? 38 : 37;
  }
  TextureBlockDesc block;
  block.textures2D.push_back({"U_MAP_T00", kDemoSitePictureWidth, kDemoSitePictureHeight, 1,
                              WriteDds(DdsBgra32(kDemoSitePictureWidth, kDemoSitePictureHeight, 1), texels)});
  const TextureBlockFiles picture = WriteTextureBlock(block);
  return WriteFileBytes(folder + "/UI/Site00.dat", model.model) &&
         WriteFileBytes(folder + "/UI/Site00.dav", model.texture) &&
         WriteFileBytes(folder + "/UI/TownMapT00.txm", picture.header) &&
         WriteFileBytes(folder + "/UI/TownMapT00.txv", picture.data);
}

}  // namespace tools
