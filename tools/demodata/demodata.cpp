// demodata FOLDER: writes a demo data folder: the fifteen archives the game
// mounts at start-up ("sim:/<name>.svo"), each an FPS4 pack, holding the
// files the game reads so far:
//   common.svo  texture.dat  the system texture pack (packed): a dictionary
//                            header entry and a texture data entry holding
//                            the loading-spinner textures.
//               motiondefines.dat, motionscripts.dat  the motion files;
//               chr.dat, basebones.dat, lookat.dat  the character tables.
//   chara.svo   demo_pc.dat  a character pack; the nine party members'
//               packs (BOK_C000.dat ...); the battle's unit packs
//               (BTL_BOK_C000_DEF.dat ..., BTL_ENEMY_0200.dat ...).
//   menu.svo    FameData.bin, WorldData.bin, SynopsisData.bin and
//               BattleBookData.bin (demo_menu_tables.h), CookData.bin,
//               SoundTheater.dat the sound theater's list.
//   item.svo    item.dat and itemsort.dat, the demo item table.
//   map.svo     titletex.dat the boot logos' pictures (demo_boot.h).
//   btl.svo     the battle data pack, the resident effect data and the
//               battle's effect pack (BTL_PACK.dat, BTL_EFFECT.dav,
//               BTL_EFFECT.dat).
// the loose shader pack "lib_data/shaderpcdx11.dat" (the "sim:" device
// reads paths outside the archives as files under the folder), and the
// demo model pack: "model/demo_model.dat" with its texture file
// "model/demo_model.txd". Like the game's own, every archive holds hundreds
// of entries (small filler files beside the real ones), sorted by name, so
// that its header block runs to many kilobytes. Beside them lie the loose
// texts and fonts of demo_text.h, the demo movie "movie/demo.dat"
// (demo_movie.h), the demo conversation's script "script/DEMOTALK.so" and
// the demo battle's "script/DEMOBATTLE.so" (demo_talk.h), and the save and
// load screens' "script/SAVEMENU.so" and "script/LOADMENU.so" and the name
// entry's "script/NAMEENTRY.so" (demo_system_menus.h).
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/bytes.h"
#include "platform/d3d11/shader_blob.h"
#include "tools/command_line.h"
#include "tools/window_resource_writer.h"
#include "tools/demodata/demo_menu.h"
#include "tools/dds_writer.h"
#include "battle/present/hud/hud_text.h"
#include "tools/demo_btl_pack.h"
#include "tools/font_writer.h"
#include "tools/hud_data_writer.h"
#include "tools/demo_status.h"
#include "tools/demodata/demo_battle_stage.h"
#include "tools/demodata/demo_boot.h"
#include "tools/demo_field_events.h"
#include "tools/demo_map_program.h"
#include "tools/demodata/demo_field.h"
#include "tools/demodata/demo_movie.h"
#include "tools/demodata/demo_skit.h"
#include "tools/demodata/demo_feature_programs.h"
#include "tools/demo_strategy_shop_menus.h"
#include "tools/demo_system_menus.h"
#include "tools/demodata/demo_system_textures.h"
#include "tools/demodata/demo_talk.h"
#include "tools/demodata/demo_text.h"
#include "tools/demodata/demo_world.h"
#include "tools/demo_model.h"
#include "tools/demo_scenery.h"
#include "tools/demo_motion.h"
#include "tools/demo_path_program.h"
#include "tools/fps4_writer.h"
#include "tools/demo_book_data.h"
#include "tools/demo_menu_tables.h"
#include "tools/menu_table_writer.h"
#include "tools/packed_writer.h"
#include "tools/poker_pack_writer.h"
#include "tools/dxbc_writer.h"
#include "tools/effect_pack_writer.h"
#include "tools/shader_pack_writer.h"
#include "tools/se3_writer.h"
#include "tools/sound_bank_writer.h"
#include "tools/sys_pack_writer.h"
#include "gfx/render/frame/feature_programs.h"
#include "tools/sound_setup_writer.h"
#include "tools/sound_check_script_writer.h"
#include "tools/sound_theater_writer.h"
#include "tools/sound_writer.h"
#include "tools/stream_bank_writer.h"
#include "tools/stream_pack_writer.h"
#include "tools/texture_block_writer.h"
#include "tools/writer_util.h"

namespace {

tools::Fps4Entry Entry(const char* name, tools::Bytes data) {
  tools::Fps4Entry e;
  e.name = name;
  e.data = std::move(data);
  return e;
}

std::string gDamage;

bool MakeFolder(const std::string& path) {
  std::string partial;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      if (!partial.empty() && mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    if (i < path.size()) partial += path[i];
  }
  return true;
}

// A 32 x 32 BGRA image: a ring of opaque white on transparent black.
tools::Bytes SpinnerImage(int thickness) {
  tools::Bytes pixels(32 * 32 * 4, 0);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      int dx = 2 * x - 31, dy = 2 * y - 31;
      int r2 = dx * dx + dy * dy;
      bool on = r2 <= 30 * 30 && r2 >= (30 - 2 * thickness) * (30 - 2 * thickness);
      for (int c = 0; c < 4; ++c) pixels[size_t(y * 32 + x) * 4 + c] = on ? 0xFF : 0x00;
    }
  }
  return tools::WriteDds(tools::DdsBgra32(32, 32, 1), pixels);
}

// The pause panel's texture: the panel takes its top-left 144 x 40 texels
// (texture coordinates up to (0.5625, 0.625)), an opaque amber
// (240, 180, 40) that a screenshot tells apart from the demo's other
// colours; the rest is transparent.
tools::Bytes PausePanelImage() {
  tools::Bytes pixels(size_t(256) * 64 * 4, 0);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 144; ++x) {
      uint8_t* p = &pixels[size_t(y * 256 + x) * 4];
      p[0] = 40;  // blue, green, red, alpha
      p[1] = 180;
      p[2] = 240;
      p[3] = 0xFF;
    }
  return tools::WriteDds(tools::DdsBgra32(256, 64, 1), pixels);
}

// A texture of one colour (blue, green, red, alpha), 4 x 4 unless sized.
tools::Bytes SolidImage(uint8_t b, uint8_t g, uint8_t r, uint8_t a, uint32_t w = 4, uint32_t h = 4) {
  tools::Bytes pixels;
  for (uint32_t i = 0; i < w * h; ++i) pixels.insert(pixels.end(), {b, g, r, a});
  return tools::WriteDds(tools::DdsBgra32(w, h, 1), pixels);
}

// The battle HUD's font "U_MENUBTLFONT00": 512 x 512, each glyph of the
// battle font's table rendered from DejaVu Sans into its cell (36 texels
// high, its advance wide, at its texel position), white with the coverage
// as alpha. The Cyrillic glyphs share the Latin cells, so the Latin ones are
// drawn. Blank when the font cannot be opened.
tools::Bytes BattleFontImage() {
  constexpr uint32_t kSize = 512;
  tools::Bytes pixels(size_t(kSize) * kSize * 4, 0);
  base::Result<tools::GlyphRenderer> renderer = tools::GlyphRenderer::Open(tools::DemoFontFiles());
  if (renderer.ok()) {
    const BTL::Btl2DGlyph* table = BTL::GetBtl2DGlyphTable();
    for (int i = 0; i < 131; ++i) {  // the Latin rows; Cyrillic reuses their cells
      const BTL::Btl2DGlyph& g = table[i];
      uint8_t bytes[4];
      int n = 0;
      for (int k = 3; k >= 0; --k)
        if (n > 0 || (g.code >> (8 * k)) & 0xFF) bytes[n++] = uint8_t(g.code >> (8 * k));
      const uint32_t cp = tools::DecodeCodePoint(std::string_view(reinterpret_cast<const char*>(bytes), size_t(n)));
      const int face = renderer->FaceOf(cp);
      if (face < 0) continue;
      const std::vector<uint8_t> cell = renderer->RenderCell(face, cp);
      // The 64-texel cell scaled into 36 rows; columns kept at that scale.
      const float scale = 64.0f / 36.0f;
      const uint32_t width = uint32_t(g.advance);
      for (uint32_t y = 0; y < 36; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
          const uint32_t sx = uint32_t(float(x) * scale), sy = uint32_t(float(y) * scale);
          if (sx >= tools::kGlyphCell || sy >= tools::kGlyphCell) continue;
          const uint32_t tx = uint32_t(g.u) + x, ty = uint32_t(g.v) + y;
          if (tx >= kSize || ty >= kSize) continue;
          uint8_t* p = &pixels[(size_t(ty) * kSize + tx) * 4];
          p[0] = p[1] = p[2] = 255;
          p[3] = cell[size_t(sy) * tools::kGlyphCell + sx];
        }
      }
    }
  }
  return tools::WriteDds(tools::DdsBgra32(kSize, kSize, 1), pixels);
}

tools::Bytes SystemTexturePack() {
  tools::TextureBlockDesc block;
  block.textures2D.push_back({"U_USUALLOAD00", 32, 32, 1, SpinnerImage(3)});
  block.textures2D.push_back({"U_USUALLOAD01", 32, 32, 1, SpinnerImage(6)});
  block.textures2D.push_back({"U_USUALFIEINFO02", 256, 64, 1, PausePanelImage()});
  // The skit notice's plate (its colour comes with the vertices).
  block.textures2D.push_back({"U_USUALFIEINFO01", 4, 4, 1, SolidImage(255, 255, 255, 255)});
  // The world map navigation window's frame and arrows and the menu view's
  // highlight (sizes of their own, to tell their draws apart).
  block.textures2D.push_back({"U_USUALNAVIMAP00", 64, 8, 1, SolidImage(200, 200, 160, 255, 64, 8)});
  block.textures2D.push_back({"U_USUALNAVIMAP01", 8, 64, 1, SolidImage(255, 255, 255, 255, 8, 64)});
  block.textures2D.push_back({"U_WORLDNAVI21", 16, 8, 1, SolidImage(255, 255, 0, 160, 16, 8)});
  // --damage=btlfont: the battle font is left out.
  if (gDamage != "btlfont") block.textures2D.push_back({"U_MENUBTLFONT00", 512, 512, 1, BattleFontImage()});
  if (gDamage == "dds") block.textures2D[1].image.resize(block.textures2D[1].image.size() - 100);
  tools::TextureBlockFiles files = tools::WriteTextureBlock(block);
  if (gDamage == "texblock") base::StoreU32BE(files.header.data() + 12, 0x10000);
  std::vector<tools::Fps4Entry> entries(2);
  entries[0].name = "texdic";
  entries[0].data = files.header;
  entries[1].name = "texdata";
  entries[1].data = files.data;
  tools::Fps4Pack pack = tools::WriteFps4(entries, tools::Fps4Options{});
  return tools::WriteKwzcZlib(pack.pack);
}

// The shader pack: vertex shader 0 and pixel shader 0 are the fallback
// pair; the programs the front end, the debug draw, model drawing and the
// primitive slots look up use pair (1, 1), or (2, 2) when textured, or
// (3, 3) for the primitive slots that sample a volume texture; program
// 2000 (models, and the loading spinner) goes through one-row variant tables
// to the textured pair. Pairs 1 and 2 are real
// programs: the position (a row vector, w = 1) times the world-view-
// projection matrix whose rows are c0..c3 (the vertex constant buffer); the
// textured
// pair shows texture t0 (sampler s0), the other draws white. They read only
// the position and the first texture coordinate, which every vertex format
// they are used with has.
tools::Bytes Assembled(const tools::DxbcProgram& p) {
  auto blob = tools::AssembleDxbc(p);
  if (!blob) {
    std::fprintf(stderr, "demodata: demo shader: %s\n", blob.error().what.c_str());
    std::exit(1);
  }
  return *blob;
}

tools::DxbcProgram DemoVertexProgram(bool textured) {
  tools::DxbcProgram p;
  p.inputs = {{"POSITION", 0, tools::kSvNone, tools::kCompFloat, 0, 0x7, 0x7}};
  p.outputs = {{"SV_Position", 0, tools::kSvPosition, tools::kCompFloat, 0, 0xF, 0}};
  p.source =
      "vs_4_0\n"
      "dcl_constantbuffer cb0[4], immediateIndexed\n"
      "dcl_input v0.xyz\n";
  if (textured) {
    p.inputs.push_back({"TEXCOORD", 0, tools::kSvNone, tools::kCompFloat, 1, 0x3, 0x3});
    p.outputs.push_back({"TEXCOORD", 0, tools::kSvNone, tools::kCompFloat, 1, 0x3, 0xC});
    p.source += "dcl_input v1.xy\n";
  }
  p.source += "dcl_output_siv o0.xyzw, position\n";
  if (textured) p.source += "dcl_output o1.xy\n";
  p.source +=
      "dcl_temps 1\n"
      "mul r0.xyzw, v0.xxxx, cb0[0].xyzw\n"
      "mad r0.xyzw, v0.yyyy, cb0[1].xyzw, r0.xyzw\n"
      "mad r0.xyzw, v0.zzzz, cb0[2].xyzw, r0.xyzw\n"
      "add o0.xyzw, r0.xyzw, cb0[3].xyzw\n";
  if (textured) p.source += "mov o1.xy, v1.xyxx\n";
  p.source += "ret\n";
  return p;
}

tools::DxbcProgram DemoPixelProgram(bool textured) {
  tools::DxbcProgram p;
  p.inputs = {{"SV_Position", 0, tools::kSvPosition, tools::kCompFloat, 0, 0xF, 0}};
  p.outputs = {{"SV_Target", 0, tools::kSvTarget, tools::kCompFloat, 0, 0xF, 0}};
  if (textured) {
    p.inputs.push_back({"TEXCOORD", 0, tools::kSvNone, tools::kCompFloat, 1, 0x3, 0x3});
    p.source =
        "ps_4_0\n"
        "dcl_sampler s0, mode_default\n"
        "dcl_resource_texture2d (float,float,float,float) t0\n"
        "dcl_input_ps linear v1.xy\n"
        "dcl_output o0.xyzw\n"
        "sample o0.xyzw, v1.xyxx, t0.xyzw, s0\n"
        "ret\n";
  } else {
    p.source =
        "ps_4_0\n"
        "dcl_output o0.xyzw\n"
        "mov o0.xyzw, l(1.0, 1.0, 1.0, 1.0)\n"
        "ret\n";
  }
  return p;
}

// The coloured textured pairs (tools/dxbc_writer.h): (3, 3) for the
// primitive slots that sample a volume texture (the font glyphs), (4, 4) for
// the 2D batches of primitive slot 1 (windows, the pause panel, the loading
// indicator).

// The vertex-colour pair (5, 5), used by the sky dome and the untextured
// primitive slot: the position as above
// and the vertex colour, shown as it is.
tools::DxbcProgram VertexColorVertexProgram() {
  tools::DxbcProgram p;
  p.inputs = {{"POSITION", 0, tools::kSvNone, tools::kCompFloat, 0, 0x7, 0x7},
              {"COLOR", 0, tools::kSvNone, tools::kCompFloat, 1, 0xF, 0xF}};
  p.outputs = {{"SV_Position", 0, tools::kSvPosition, tools::kCompFloat, 0, 0xF, 0},
               {"COLOR", 0, tools::kSvNone, tools::kCompFloat, 1, 0xF, 0}};
  p.source =
      "vs_4_0\n"
      "dcl_constantbuffer cb0[4], immediateIndexed\n"
      "dcl_input v0.xyz\n"
      "dcl_input v1.xyzw\n"
      "dcl_output_siv o0.xyzw, position\n"
      "dcl_output o1.xyzw\n"
      "dcl_temps 1\n"
      "mul r0.xyzw, v0.xxxx, cb0[0].xyzw\n"
      "mad r0.xyzw, v0.yyyy, cb0[1].xyzw, r0.xyzw\n"
      "mad r0.xyzw, v0.zzzz, cb0[2].xyzw, r0.xyzw\n"
      "add o0.xyzw, r0.xyzw, cb0[3].xyzw\n"
      "mov o1.xyzw, v1.xyzw\n"
      "ret\n";
  return p;
}

tools::DxbcProgram VertexColorPixelProgram() {
  tools::DxbcProgram p;
  p.inputs = {{"SV_Position", 0, tools::kSvPosition, tools::kCompFloat, 0, 0xF, 0},
              {"COLOR", 0, tools::kSvNone, tools::kCompFloat, 1, 0xF, 0xF}};
  p.outputs = {{"SV_Target", 0, tools::kSvTarget, tools::kCompFloat, 0, 0xF, 0}};
  p.source =
      "ps_4_0\n"
      "dcl_input_ps linear v1.xyzw\n"
      "dcl_output o0.xyzw\n"
      "mov o0.xyzw, v1.xyzw\n"
      "ret\n";
  return p;
}

// The movie picture program (pair (6, 6), program 30700 of the primitive
// slots): the colour-textured vertex program, and a pixel program turning
// the picture's planes (Y on t0, U on t1, V on t2, each sampled with s0)
// into colour by BT.601 at studio range.
tools::DxbcProgram MoviePicturePixelProgram() {
  tools::DxbcProgram p;
  p.inputs = {{"SV_Position", 0, tools::kSvPosition, tools::kCompFloat, 0, 0xF, 0},
              {"TEXCOORD", 0, tools::kSvNone, tools::kCompFloat, 1, 0x3, 0x3},
              {"COLOR", 0, tools::kSvNone, tools::kCompFloat, 2, 0xF, 0}};
  p.outputs = {{"SV_Target", 0, tools::kSvTarget, tools::kCompFloat, 0, 0xF, 0}};
  p.source =
      "ps_4_0\n"
      "dcl_sampler s0, mode_default\n"
      "dcl_resource_texture2d (float,float,float,float) t0\n"
      "dcl_resource_texture2d (float,float,float,float) t1\n"
      "dcl_resource_texture2d (float,float,float,float) t2\n"
      "dcl_input_ps linear v1.xy\n"
      "dcl_output o0.xyzw\n"
      "dcl_temps 3\n"
      "sample r0.xyzw, v1.xyxx, t0.xyzw, s0\n"
      "sample r1.xyzw, v1.xyxx, t1.xyzw, s0\n"
      "sample r2.xyzw, v1.xyxx, t2.xyzw, s0\n"
      "add r0.x, r0.x, l(-0.0627451)\n"
      "mul r0.x, r0.x, l(1.164383)\n"
      "add r1.x, r1.x, l(-0.5)\n"
      "add r2.x, r2.x, l(-0.5)\n"
      "mad o0.x, r2.x, l(1.596027), r0.x\n"
      "mad r0.y, r1.x, l(-0.391762), r0.x\n"
      "mad o0.y, r2.x, l(-0.812968), r0.y\n"
      "mad o0.z, r1.x, l(2.017232), r0.x\n"
      "mov o0.w, l(1.0)\n"
      "ret\n";
  return p;
}

// The ground break's programs (pairs (7, 7) and (8, 8)). Program 30800,
// the primitive slot its marks are painted through (two texture
// coordinates): the first texture (the ground) times the second (the
// crack), so that the crack's clear parts leave the target as it is. A
// model material of two layers whose second is of the break kind
// (tools::kDemoGroundBreakLayerMode): the first layer times twice the
// second, which its own layer transform (vertex registers 66 and 67) places;
// the target's mid-grey leaves the ground as it is.
tools::DxbcProgram TwoCoordinateVertexProgram(bool layerTransform) {
  tools::DxbcProgram p;
  p.inputs = {{"POSITION", 0, tools::kSvNone, tools::kCompFloat, 0, 0x7, 0x7},
              {"TEXCOORD", 0, tools::kSvNone, tools::kCompFloat, 1, 0x3, 0x3}};
  if (!layerTransform) p.inputs.push_back({"TEXCOORD", 1, tools::kSvNone, tools::kCompFloat, 2, 0x3, 0x3});
  p.outputs = {{"SV_Position", 0, tools::kSvPosition, tools::kCompFloat, 0, 0xF, 0},
               {"TEXCOORD", 0, tools::kSvNone, tools::kCompFloat, 1, 0x3, 0xC},
               {"TEXCOORD", 1, tools::kSvNone, tools::kCompFloat, 2, 0x3, 0xC}};
  p.source = std::string("vs_4_0\n") +
             (layerTransform ? "dcl_constantbuffer cb0[68], immediateIndexed\n"
                             : "dcl_constantbuffer cb0[4], immediateIndexed\n") +
             "dcl_input v0.xyz\n"
             "dcl_input v1.xy\n" +
             (layerTransform ? "" : "dcl_input v2.xy\n") +
             "dcl_output_siv o0.xyzw, position\n"
             "dcl_output o1.xy\n"
             "dcl_output o2.xy\n"
             "dcl_temps 1\n"
             "mul r0.xyzw, v0.xxxx, cb0[0].xyzw\n"
             "mad r0.xyzw, v0.yyyy, cb0[1].xyzw, r0.xyzw\n"
             "mad r0.xyzw, v0.zzzz, cb0[2].xyzw, r0.xyzw\n"
             "add o0.xyzw, r0.xyzw, cb0[3].xyzw\n"
             "mov o1.xy, v1.xyxx\n" +
             (layerTransform ? "mov r0.xy, v1.xyxx\n"
                               "mov r0.z, l(1.0)\n"
                               "dp3 o2.x, r0.xyzx, cb0[66].xyzx\n"
                               "dp3 o2.y, r0.xyzx, cb0[67].xyzx\n"
                             : "mov o2.xy, v2.xyxx\n") +
             "ret\n";
  return p;
}

tools::DxbcProgram TwoTexturePixelProgram(bool doubled) {
  tools::DxbcProgram p;
  p.inputs = {{"SV_Position", 0, tools::kSvPosition, tools::kCompFloat, 0, 0xF, 0},
              {"TEXCOORD", 0, tools::kSvNone, tools::kCompFloat, 1, 0x3, 0x3},
              {"TEXCOORD", 1, tools::kSvNone, tools::kCompFloat, 2, 0x3, 0x3}};
  p.outputs = {{"SV_Target", 0, tools::kSvTarget, tools::kCompFloat, 0, 0xF, 0}};
  p.source = std::string(
                 "ps_4_0\n"
                 "dcl_sampler s0, mode_default\n"
                 "dcl_sampler s1, mode_default\n"
                 "dcl_resource_texture2d (float,float,float,float) t0\n"
                 "dcl_resource_texture2d (float,float,float,float) t1\n"
                 "dcl_input_ps linear v1.xy\n"
                 "dcl_input_ps linear v2.xy\n"
                 "dcl_output o0.xyzw\n"
                 "dcl_temps 2\n"
                 "sample r0.xyzw, v1.xyxx, t0.xyzw, s0\n"
                 "sample r1.xyzw, v2.xyxx, t1.xyzw, s1\n") +
             (doubled ? "mul r1.xyz, r0.xyzx, r1.xyzx\n"
                        "add o0.xyz, r1.xyzx, r1.xyzx\n"
                        "mov o0.w, r0.w\n"
                      : "mul o0.xyzw, r0.xyzw, r1.xyzw\n") +
             "ret\n";
  return p;
}

tools::Bytes DemoShaderPack() {
  namespace d11 = platform::d3d11;
  tools::ShaderPackDesc d;
  d.vertexShaders.push_back(d11::BuildShaderBlob(d11::ShaderStage::kVertex, {{"POSITION", 0}}));
  d.pixelShaders.push_back(d11::BuildShaderBlob(d11::ShaderStage::kPixel, {}));
  for (bool textured : {false, true}) {
    d.vertexShaders.push_back(Assembled(DemoVertexProgram(textured)));
    d.pixelShaders.push_back(Assembled(DemoPixelProgram(textured)));
  }
  for (bool volume : {true, false}) {
    d.vertexShaders.push_back(Assembled(tools::ColorTexturedVertexProgram(volume)));
    d.pixelShaders.push_back(Assembled(tools::ColorTexturedPixelProgram(volume)));
  }
  d.vertexShaders.push_back(Assembled(VertexColorVertexProgram()));
  d.pixelShaders.push_back(Assembled(VertexColorPixelProgram()));
  d.vertexShaders.push_back(Assembled(tools::ColorTexturedVertexProgram(false)));
  d.pixelShaders.push_back(Assembled(MoviePicturePixelProgram()));
  for (bool material : {false, true}) {
    d.vertexShaders.push_back(Assembled(TwoCoordinateVertexProgram(material)));
    d.pixelShaders.push_back(Assembled(TwoTexturePixelProgram(material)));
  }
  d.vertexSelectors = {0x8001, 0x8002, 0x0000, 0x8003, 0x8004, 0x8005, 0x8006, 0x8007};
  d.pixelSelectors = {0x8001, 0x8002, 0x0000, 0x8003, 0x8004, 0x8005, 0x8006, 0x8007};
  // The feature programs (demo_feature_programs.h), each on the plain
  // vertex program (selector 0, position only) or the textured one (1).
  struct FeatureProgram {
    int32_t id;
    uint16_t vertexSelector;
    tools::DxbcProgram pixel;
  };
  std::vector<FeatureProgram> features;
  // Filter program k takes 2, 4 or 8 tap registers (k mod 3), as its passes do.
  const int32_t kFilterIds[9] = {57000, 57010, 57020, 57100, 57110, 57120, 57200, 57210, 57220};
  for (int k = 0; k < 9; ++k)
    features.push_back({kFilterIds[k], 1, tools::demodata::FilterPassPixelProgram(2 << (k % 3))});
  for (int c = 0; c < 4; ++c) features.push_back({62000 + c, 0, tools::demodata::ShadowReceiverPixelProgram(c)});
  for (int32_t id : {50000, 50010, 50020, 50030, 50100, 50110})
    features.push_back({id, 0, tools::demodata::OutlinePixelProgram()});
  // The mirror's clear and the glow's black draws: one constant colour.
  for (int32_t id : {61000, 5000}) features.push_back({id, 0, tools::demodata::ConstantColorPixelProgram()});
  // The screen blend (54100 and its alternate 60000) and the post effect's
  // overlay (58000): the texture times the colour they pass.
  for (int32_t id : {54100, 60000, 58000})
    features.push_back({id, 1, tools::demodata::TextureTimesColorPixelProgram()});
  features.push_back({59000, 1, tools::demodata::BrightPassPixelProgram()});
  features.push_back({64000, 0, tools::demodata::ProjectionPixelProgram(false)});
  features.push_back({64010, 0, tools::demodata::ProjectionPixelProgram(true)});
  // The colour fog, without and with its ramp texture.
  for (int32_t id : {51000, 51010}) features.push_back({id, 0, tools::demodata::PostFogPixelProgram()});
  for (const FeatureProgram& f : features) {
    const auto selector = static_cast<uint16_t>(d.pixelSelectors.size());
    d.pixelShaders.push_back(Assembled(f.pixel));
    d.pixelSelectors.push_back(static_cast<uint16_t>(0x8000u + d.pixelShaders.size() - 1));
    d.programs.push_back({f.id, f.vertexSelector, selector});
  }
  struct Program {
    int32_t id;
    uint16_t selector;
  };
  const Program programs[] = {{0, 0},
                              {1, 1},
                              {2, 1},
                              {3, 1},
                              {4, 0},
                              {5, 1},
                              {6, 0},
                              {1000, 0},
                              {2000, 2},
                              {54000, 1},
                              // the primitive slots: 0 untextured (the vertex colour:
                              // fades, covers and plain quads), 1 textured and
                              // coloured, 5 textured, 2 and 3 (glyphs) volume-textured
                              {30300, 5},
                              {30400, 4},
                              {30500, 3},
                              {30600, 3},
                              {30800, 7},
                              // the movie's pictures (primitive slot 4)
                              {30700, 6},
                              // the sky dome (vertex colours)
                              {16000, 5},
                              // the sky's side band, clouds, sun and moon and the lens
                              // flare: their texture times their vertex colour
                              {12000, 4},
                              {12100, 4},
                              {14000, 4},
                              {63000, 4}};
  for (const Program& p : programs) d.programs.push_back({p.id, p.selector, p.selector});
  // A water's plain surface layer: its own vertex program with the
  // vertex-colour pixel program (pixel selector 5).
  d.vertexShaders.push_back(Assembled(tools::demodata::WaterSurfaceVertexProgram()));
  d.vertexSelectors.push_back(static_cast<uint16_t>(0x8000u + d.vertexShaders.size() - 1));
  d.programs.push_back({40100, static_cast<uint16_t>(d.vertexSelectors.size() - 1), 5});
  // Every program the feature renderers look up at start-up, on the
  // untextured pair (those above keep theirs).
  for (int e = 0; e < kFeatureProgramEntries; ++e) {
    const FeatureProgramEntry& entry = GetFeatureProgramEntry(e);
    for (int k = 0; k < entry.count; ++k) {
      bool known = false;
      for (const tools::ShaderPackProgram& have : d.programs) known = known || have.id == entry.ids[k];
      if (!known) d.programs.push_back({entry.ids[k], 1, 1});
    }
  }
  // Model materials (program 2000): those of two layers whose second is of
  // the ground break's kind (column 0) draw with pair (8, 8), the others
  // (column 1) with the textured pair.
  const int32_t kBreak = int32_t(tools::kDemoGroundBreakLayerMode);
  d.vertexRules = {{2, -1, -1}, {-1, -1, -1}};
  d.pixelRules = {{2, kBreak, -1, -1, -1, -1, -1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}};
  d.vertexVariantsA = {1, 1};
  d.vertexVariantsB = {8, 2};
  d.pixelVariants = {0x8008, 0x8002};  // bit 15: vertex table B
  tools::Bytes pack = tools::WriteShaderPack(d);
  if (gDamage == "shaders") base::StoreU32BE(pack.data() + tools::kPackVertexCodeTable, 0x7FFFFF00u);
  return pack;
}

// The sound-effect banks of "snd/": the system sounds (the windows' and the
// sound check's, the save points' and the ring's), footsteps (a wooden
// ladder's among them), battle, map (the door's and a drag block's among
// them), the battle voice bank in both
// voice languages, and the victory lines of characters 1 and 2 (the banks
// their voice-action labels name by their first seven letters) in both.
struct DemoSeBank {
  const char* file;
  uint32_t bankId;
  std::vector<std::string> labels;
};
const DemoSeBank kDemoSeBanks[] = {
    {"STC_SYS.SE3",
     200,
     {"SEL_KZ5_SYS_SELECT_WINDOW", "SEL_KZ5_SYS_CURSOR", "SEL_KZ5_SYS_DETERMINATION", "SEL_KZ5_SYS_CANCEL",
      "SEL_KZ5_SYS_CHECK", "SEL_KZ5_SYS_SAVE_POINT00", "SEL_KZ5_SYS_SAVE_POINT01", "SEL_KZ5_SYS_S_RING01"}},
    {"STC_FSP.SE3",
     201,
     {"SEL_KZ5_FS_WOOD_HARD_01", "SEL_KZ5_FS_STONE_HARD_01", "SEL_KZ5_FS_GRASS_SOFT_01", "SEL_KZ5_FS_LADDER_WOOD_01"}},
    {"STC_BTL.SE3", 202, {"SEL_KZ5_BTL_HIT_01", "SEL_KZ5_BTL_GUARD_01"}},
    {"STC_MAP.SE3",
     203,
     {"SEL_KZ5_MAP_DOOR_OPEN", "SEL_KZ5_MAP_CHEST_OPEN", "SEL_KZ5_MAP_BASE_DOOR02", "SEL_KZ5_AMB_BASE_BOX00"}},
    {"BTL_M01.SE3", 204, {"SEL_KZ5_BTL_M01_VOICE_01"}},
    {"US_BTL_M01.SE3", 205, {"SEL_KZ5_BTL_M01_VOICE_01", "SEL_KZ5_BTL_M01_VOICE_US"}},
    {"VB01_17.SE3", 206, {"VB01_1701", "VB01_1702"}},
    {"US_VB01_17.SE3", 207, {"VB01_1701", "VB01_1702"}},
    {"VB02_17.SE3", 208, {"VB02_1701"}},
    {"US_VB02_17.SE3", 209, {"VB02_1701"}},
};

// The sound check's tone: 2 s of 440 Hz at 48000 Hz, mono 16-bit WAV,
// sample i = trunc(12000 sin(2 pi 440 i / 48000 + 0.3)).
tools::Bytes SoundCheckTone() {
  tools::WavDesc d;
  d.rate = 48000;
  for (int i = 0; i < 96000; ++i)
    d.samples.push_back(static_cast<int16_t>(12000.0 * std::sin(2.0 * M_PI * 440.0 * i / 48000.0 + 0.3)));
  return tools::WriteWav(d);
}

}  // namespace

int main(int argc, char** argv) {
  // --damage=KIND writes one damaged file, to try how the game reports it:
  // archive (chat.svo's header block claims more than the file), dds (a
  // spinner image loses pixel bytes), texblock (the texture header's counts
  // reach past it), shaders (the shader pack's code table points outside),
  // syspack (the system pack's ramp count reaches past its entry), motion
  // (the motion definitions' set table points outside, the motion scripts
  // are cut in half), config3d (snd/CONFIG_3D.BIN announces more sets than
  // it holds), itemsort (item/itemsort.dat names more records than the
  // item file holds), streambank (the demo stream bank is cut short),
  // strconfig (every row of snd/STRCONFIG.STP points past the file),
  // btlpack (a record of the battle data pack's skill set runs past its
  // member), chatlist (the skit list's first record names condition sets
  // past their table), maplist (map/maplist.dat's row table reaches past
  // the file), menupos (the menu layout's first sprite record claims more
  // than the file holds), npcdat (npc/npc.dat's NPC list has its row table
  // past its file), mg2 (mg/mg2.dat's entry table claims far more entries
  // than the pack holds), btlstage (the demo battle's stage file is cut
  // short), trailtex (the leader's battle model lacks its sword trail's
  // texture), worlddata (menu/WorldData.bin claims more places than it
  // holds), soundtheater (menu/SoundTheater.dat's list image has a broken
  // magic), script (the demo map's program in language/scenario_ENG.dat
  // states a code offset past its image).
  // --is14=FOLDER adds "snd/SPEECH.KRS", the Siren14 reference speech at
  // 32000 bit/s from that reference folder, as an "IS14" image.
  static const char kUsage[] =
      "usage: demodata [options] FOLDER\n"
      "  writes the demo data archives the game mounts into FOLDER\n"
      "  --damage=KIND    one damaged file: archive, dds, texblock, shaders, syspack, motion,\n"
      "                   config3d, itemsort, streambank, strconfig, party, btlpack, btlfont, chatlist,\n"
      "                   maplist, mappack, menupos, npcdat, mg2, btlstage, trailtex, gdt, worlddata,\n"
      "                   soundtheater or script\n"
      "  --is14=FOLDER    adds snd/SPEECH.KRS from the Siren14 reference folder\n"
      "  --boards=BOARDS  writes only the 22 online boards' files, into BOARDS\n"
      "  --help           this text\n";
  const tools::CommandLine line =
      tools::ParseCommandLine(argc, argv, {{"damage", true}, {"is14", true}, {"boards", true}});
  if (std::optional<int> status = tools::AnswerCommandLine(line, "demodata", kUsage, 1, 1)) return *status;
  const std::string damage = line.Value("damage"), is14 = line.Value("is14");
  if (!line.Value("boards").empty()) {
    if (tools::WriteDemoBoards(line.Value("boards"))) return 0;
    std::fprintf(stderr, "demodata: the board files could not be written into %s\n", line.Value("boards").c_str());
    return 1;
  }
  const std::vector<std::string>& rest = line.positional;
  gDamage = damage;
  tools::Bytes speech;
  if (!is14.empty()) {
    base::Result<tools::Bytes> image = tools::ReferenceSpeechImage(is14);
    if (!image.ok()) {
      std::fprintf(stderr, "demodata: %s: %s\n", image.error().file.c_str(), image.error().what.c_str());
      return 1;
    }
    speech = *image;
  }
  std::string folder = rest[0];
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (!MakeFolder(folder)) {
    std::fprintf(stderr, "demodata: cannot create %s\n", folder.c_str());
    return 1;
  }
  static const char* const kArchives[] = {"mg",   "chat", "ai",   "btl", "chara",  "common", "effect",
                                          "item", "map",  "menu", "npc", "string", "snd",    "UI"};
  constexpr int kFillerEntries = 400;
  for (const char* name : kArchives) {
    std::vector<tools::Fps4Entry> entries;
    if (std::string(name) == "common") {
      tools::Fps4Entry texture;
      texture.name = "texture.dat";
      texture.data = SystemTexturePack();
      entries.push_back(texture);
      tools::Fps4Entry defines, scripts;
      defines.name = "motiondefines.dat";
      defines.data = tools::DemoMotionDefines();
      scripts.name = "motionscripts.dat";
      scripts.data = tools::DemoMotionScripts();
      if (gDamage == "motion") {
        base::StoreU32LE(defines.data.data() + 12, 0x7FFFFFF0u);
        scripts.data.resize(scripts.data.size() / 2);
      }
      defines.data = tools::WriteKwzcZlib(defines.data);  // packed, as the game's own
      entries.push_back(defines);
      entries.push_back(scripts);
      tools::Fps4Entry chr, bones;
      chr.name = "chr.dat";
      chr.data = tools::DemoChrTable();
      bones.name = "basebones.dat";
      bones.data = tools::DemoBaseBones();
      entries.push_back(chr);
      entries.push_back(bones);
      entries.push_back(Entry("lookat.dat", tools::DemoLookAtTable()));
      entries.push_back(Entry("eventmapdef.dat", tools::demodata::DemoEventMapDefs()));
      // The effect list names the demo's effect packs; the gadget list one
      // gadget built from the spark pack (--damage=gdt: its entry count
      // reaches past the file).
      std::vector<std::string> effects;
      for (auto& [file, bytes] : tools::DemoEffectFiles()) effects.push_back(file.substr(0, file.rfind('.')));
      // Both stored packed, as the game reads them unpacked.
      entries.push_back(Entry("effectlist.dat", tools::WritePackedStored(tools::WriteEffectList(effects))));
      tools::GadgetListRow spark;
      spark.name = "KK_DEMO_SPARK";
      spark.member = "EF_SPARK";
      // The demo character's gadget, on its arm by its model row.
      tools::GadgetListRow lamp;
      lamp.name = "KK_DEMO_LAMP";
      lamp.member = "EF_DEMO_LAMP";
      // The world map's two roaming gadgets wear the lamp's and the spark's effects.
      tools::GadgetListRow aph = lamp, dev = spark;
      aph.name = "KK_FIELD_APH";
      dev.name = "KK_FIELD_DEV";
      tools::Bytes gdt = tools::WriteGadgetList({spark, lamp, aph, dev});
      if (gDamage == "gdt") base::StoreU32LE(gdt.data() + 16, 0x10000u);
      entries.push_back(Entry("gdt.dat", tools::WritePackedStored(gdt)));
    }
    if (std::string(name) == "effect")
      for (auto& [file, bytes] : tools::DemoEffectFiles()) entries.push_back(Entry(file.c_str(), bytes));
    if (std::string(name) == "effect") {
      const auto [file, bytes] = tools::demodata::DemoArenaStageEffect();
      entries.push_back(Entry(file.c_str(), bytes));
    }
    if (std::string(name) == "map") entries.push_back(Entry("titletex.dat", tools::demodata::DemoTitleTexturePack()));
    if (std::string(name) == "map")
      for (auto& [file, bytes] : tools::demodata::DemoMapEntries(gDamage == "maplist", gDamage == "mappack"))
        entries.push_back(Entry(file.c_str(), bytes));
    if (std::string(name) == "map")
      for (auto& [file, bytes] : tools::demodata::DemoBattleStageEntries(gDamage == "btlstage"))
        entries.push_back(Entry(file.c_str(), bytes));
    if (std::string(name) == "npc")
      for (auto& [file, bytes] : tools::demodata::DemoNpcEntries(gDamage == "npcdat"))
        entries.push_back(Entry(file.c_str(), bytes));
    if (std::string(name) == "chara") {
      for (auto& [file, bytes] : tools::demodata::DemoFieldPackEntries()) entries.push_back(Entry(file.c_str(), bytes));
      tools::Fps4Entry pack;
      pack.name = "demo_pc.dat";
      pack.data = tools::DemoCharaPack();
      entries.push_back(pack);
      // The world map's symbol models (read in place: not packed as a whole).
      entries.push_back(Entry("field2.dat", tools::demodata::DemoWorldSymbolPack()));
      for (const char* model : tools::kDemoPartyModels)
        if (gDamage != "party" || std::string(model) != "TOR_C000")
          entries.push_back(
              Entry((std::string(model) + ".dat").c_str(), tools::DemoPartyPack(model, gDamage != "trailtex")));
      // The battle's unit packs: one per party member's battle name, one
      // per enemy group (group 200 + g holds enemy g).
      for (const char* model : tools::kDemoPartyModels)
        entries.push_back(Entry(("BTL_" + std::string(model) + "_DEF.dat").c_str(),
                                tools::DemoBattlePartyPack(model == std::string(tools::kDemoPartyModels[0]))));
      for (int g = 0; g < 3; ++g)
        entries.push_back(Entry(("BTL_ENEMY_0" + std::to_string(200 + g) + ".dat").c_str(),
                                tools::DemoBattleEnemyPack({tools::kDemoBattleEnemies[g]})));
      // The path's group: the wolf and the slime.
      entries.push_back(
          Entry(("BTL_ENEMY_0" + std::to_string(tools::kDemoPathGroup) + ".dat").c_str(),
                tools::DemoBattleEnemyPack({tools::kDemoBattleEnemies[1], tools::kDemoBattleEnemies[0]})));
      // The monster book's models: each monster's body in its own pack.
      std::vector<uint32_t> monsters = {100, 101, 102};
      for (const tools::DemoBookMonster& m : tools::kDemoBookMonsters) monsters.push_back(m.id);
      for (uint32_t id : monsters) {
        char file[32];
        std::snprintf(file, sizeof file, "BOOK_ENEMY_%04u.dat", id);
        entries.push_back(Entry(file, tools::DemoBattleEnemyPack({tools::DemoMonsterModel(id)})));
      }
    }
    if (std::string(name) == "snd") {
      tools::Fps4Entry config, tone;
      config.name = "CONFIG.BIN";
      config.data = tools::WriteMixerSetup(tools::DemoMixerSetup());
      tone.name = "TONE.WAV";
      tone.data = SoundCheckTone();
      entries.push_back(config);
      entries.push_back(tone);
      // The 3D configuration block and the sound check's bank (a 2D and a
      // 3D tone).
      tools::Fps4Entry config3d, bank;
      config3d.name = "CONFIG_3D.BIN";
      config3d.data = tools::WriteSound3DConfig(tools::DemoSound3DConfig());
      if (gDamage == "config3d") base::StoreU32LE(config3d.data.data() + 8, 40);
      bank.name = "DEMOBANK.BIN";
      bank.data = tools::WriteSoundBank(tools::DemoSoundBank()).image;
      entries.push_back(config3d);
      entries.push_back(bank);
      // The sound-effect banks: a few short tones each, and the stream pack
      // table (--damage=strconfig: every pack row's header block lies
      // beyond the file).
      tools::Bytes streamTable = tools::WriteDemoStreamPackTable().table;
      if (gDamage == "strconfig")
        for (uint32_t i = 0; i < base::LoadU32BE(streamTable.data() + 4); ++i)
          base::StoreU32BE(streamTable.data() + base::LoadU32BE(streamTable.data() + 12) + 32 * i + 20, 0xFFFFFF00u);
      entries.push_back(Entry("STRCONFIG.STP", streamTable));
      // The sound check script: music, a voice line and a sound effect
      // through the sound commands.
      base::Result<tools::Bytes> checkScript = tools::WriteSoundCheckScript();
      if (!checkScript.ok()) {
        std::fprintf(stderr, "demodata: sound check script: %s\n", checkScript.error().what.c_str());
        return 1;
      }
      entries.push_back(Entry("SOUNDCHECK.so", *checkScript));
      for (const DemoSeBank& se : kDemoSeBanks)
        entries.push_back(Entry(se.file, tools::WriteSe3(tools::ToneSe3(se.labels, se.bankId))));
      if (!speech.empty()) {
        tools::Fps4Entry entry;
        entry.name = "SPEECH.KRS";
        entry.data = speech;
        entries.push_back(entry);
      }
    }
    if (std::string(name) == "menu") {
      // The menu tables (--damage=worlddata: the world table claims more
      // places than it holds).
      entries.push_back(Entry("FameData.bin", tools::DemoFameData()));
      entries.push_back(Entry("CookData.bin", tools::DemoCookData()));
      entries.push_back(Entry("WorldData.bin", tools::DemoWorldData(gDamage == "worlddata")));
      entries.push_back(Entry("SynopsisData.bin", tools::DemoSynopsisData()));
      entries.push_back(Entry("BattleBookData.bin", tools::DemoBattleBookData()));
      // The sound theater's list (--damage=soundtheater: the list image's
      // magic is broken).
      tools::SoundTheaterListDesc theater = tools::DemoSoundTheaterList();
      if (gDamage == "soundtheater") theater.magic = "KZRSTDX";
      entries.push_back(Entry("SoundTheater.dat", tools::WriteSoundTheaterPack(tools::WriteSoundTheaterList(theater),
                                                                               tools::DemoSoundTheaterStrings())));
    }
    if (std::string(name) == "UI")
      entries.push_back(Entry("MenuPos.bin", tools::demodata::DemoMenuLayoutFile(gDamage == "menupos")));
    // The poker pack and textures (--damage=mg2: the pack's entry table
    // claims far more entries than it holds).
    if (std::string(name) == "mg") {
      tools::Mg2PackOptions mg2;
      mg2.damagedTable = gDamage == "mg2";
      entries.push_back(Entry("mg2.dat", tools::WriteMg2Pack(tools::PokerLayoutImage(), mg2)));
    }
    if (std::string(name) == "UI") {
      const tools::TextureBlockFiles poker = tools::WritePokerTextures(tools::DemoPokerTextureNames());
      entries.push_back(Entry("MiniGamePoker.txm", poker.header));
      entries.push_back(Entry("MiniGamePoker.txv", poker.data));
    }
    if (std::string(name) == "item") {
      const tools::ItemFiles items = tools::DemoItemFiles(gDamage == "itemsort");
      entries.push_back(Entry("item.dat", items.items));
      entries.push_back(Entry("itemsort.dat", items.sort));
    }
    if (std::string(name) == "chat" && !tools::demodata::AddDemoSkitEntries(&entries, gDamage == "chatlist")) return 1;
    if (std::string(name) == "effect") {
      entries.push_back(Entry("E_A023.dat", tools::StartInfoPack(0)));
      entries.push_back(Entry("E_A034.dat", tools::StartInfoPack(1)));
    }
    if (std::string(name) == "btl") {
      entries.push_back(Entry("BTL_PACK.dat", tools::DemoBtlPack(gDamage == "btlpack")));
      entries.push_back(Entry("BTL_EFFECT.dav", tools::DemoBtlEffectData()));
      entries.push_back(Entry("BTL_EFFECT.dat", tools::DemoBtlEffectPack()));
    }
    for (int i = 0; i < kFillerEntries; ++i) {
      tools::Fps4Entry filler;
      char entryName[32];
      std::snprintf(entryName, sizeof entryName, "%.8s_%04d.dat", name, i);
      filler.name = entryName;
      filler.data.assign(size_t(16 + i % 64), uint8_t(i));
      entries.push_back(filler);
    }
    tools::Fps4Options options;
    options.archiveName = name;
    options.sorted = true;
    tools::Fps4Pack pack = tools::WriteFps4(entries, options);
    std::string path = folder + "/" + name + ".svo";
    if (gDamage == "archive" && std::string(name) == "chat") base::StoreU32BE(pack.pack.data() + 12, 0x7FFFFFF0u);
    if (pack.pack.empty() || !tools::WriteFileBytes(path, pack.pack)) {
      std::fprintf(stderr, "demodata: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  std::string shaderFolder = folder + "/lib_data";
  std::string shaderPath = shaderFolder + "/shaderpcdx11.dat";
  if (!MakeFolder(shaderFolder) || !tools::WriteFileBytes(shaderPath, DemoShaderPack())) {
    std::fprintf(stderr, "demodata: cannot write %s\n", shaderPath.c_str());
    return 1;
  }
  // The system pack: every "_SYS_" texture and a two-record ramp table
  // (--damage=syspack: a ramp count past the entry).
  tools::SysPackDesc sys;
  sys.textures = tools::AllSysPackTextures();
  // The demo sky's rain streaks: a pale grey; its clouds, sun, moon and
  // lens flare, the shadow circles and the projected pattern
  // (demo_system_textures.h); the other slots stay blank.
  for (tools::TextureBlockImage& t : sys.textures)
    if (t.name == "_SYS_WEATHER0") t.image = SolidImage(230, 220, 210, 160);
  tools::demodata::DrawDemoSystemTextures(&sys.textures);
  for (int i = 0; i < 36; ++i) sys.ramp.push_back(static_cast<float>(i) * 0.25f);
  if (gDamage == "syspack") {
    sys.overrideRampCount = true;
    sys.rampCount = 0x10000000u;
  }
  const tools::SysPackFiles sysFiles = tools::WriteSysPack(sys);
  if (!tools::WriteFileBytes(shaderFolder + "/syspack.dat", sysFiles.dat) ||
      !tools::WriteFileBytes(shaderFolder + "/syspack.dav", sysFiles.dav)) {
    std::fprintf(stderr, "demodata: cannot write the system pack\n");
    return 1;
  }
  const tools::ModelPackFiles model = tools::DemoModelPack();
  const tools::ModelPackFiles plate = tools::DemoPlatePack();
  const std::string modelFolder = folder + "/model";
  if (!MakeFolder(modelFolder) || !tools::WriteFileBytes(folder + "/" + tools::kDemoModelPath, model.model) ||
      !tools::WriteFileBytes(folder + "/" + tools::kDemoModelTexturePath, model.texture) ||
      !tools::WriteFileBytes(folder + "/" + tools::kDemoPlatePath, plate.model) ||
      !tools::WriteFileBytes(folder + "/" + tools::kDemoPlateTexturePath, plate.texture)) {
    std::fprintf(stderr, "demodata: cannot write the demo models\n");
    return 1;
  }
  // The sound check's stream pack: loose files under stream/, as stream
  // files are (--damage=streambank: the bank is cut inside its entry table).
  const tools::DemoStreamPackFiles streams = tools::DemoStreamPack();
  const std::string streamFolder = folder + "/stream";
  tools::Bytes streamBank = streams.bank;
  if (gDamage == "streambank") streamBank.resize(24);
  if (!MakeFolder(streamFolder) || !tools::WriteFileBytes(streamFolder + "/SOUNDCHECK.wob", streamBank) ||
      !tools::WriteFileBytes(streamFolder + "/SOUNDCHECK.lbl", streams.labels) ||
      !tools::WriteFileBytes(streamFolder + "/SOUNDCHECK.cue", streams.cues)) {
    std::fprintf(stderr, "demodata: cannot write the demo stream pack\n");
    return 1;
  }
  for (const auto& [name, bytes] : tools::WriteDemoStreamPackTable().files) {
    if (!tools::WriteFileBytes(streamFolder + "/" + name, bytes)) {
      std::fprintf(stderr, "demodata: cannot write stream/%s\n", name.c_str());
      return 1;
    }
  }
  if (!tools::demodata::WriteDemoText(folder)) return 1;
  if (!tools::WriteDemoSiteFiles(folder)) {
    std::fprintf(stderr, "demodata: cannot write the site name files\n");
    return 1;
  }
  if (!tools::demodata::WriteDemoScenario(folder, gDamage == "script")) return 1;
  if (!tools::demodata::WriteDemoMovie(folder)) return 1;
  if (!tools::demodata::WriteDemoSkitMovies(folder)) return 1;
  if (!tools::demodata::WriteDemoTalk(folder)) return 1;
  if (!tools::demodata::WriteDemoBattle(folder)) return 1;
  if (!tools::demodata::WriteDemoMenuFiles(folder)) return 1;
  if (!tools::demodata::WriteDemoWorldTextures(folder)) return 1;
  using ScriptWriter = base::Result<tools::Bytes> (*)();
  for (auto [name, write] : {std::pair<const char*, ScriptWriter>{"POKER", tools::WritePokerScript},
                             std::pair<const char*, ScriptWriter>{"POKERMATCH", tools::WritePokerMatchScript},
                             std::pair<const char*, ScriptWriter>{"SAVEMENU", tools::WriteSaveMenuScript},
                             std::pair<const char*, ScriptWriter>{"LOADMENU", tools::WriteLoadMenuScript},
                             std::pair<const char*, ScriptWriter>{"NAMEENTRY", tools::WriteNameEntryScript},
                             std::pair<const char*, ScriptWriter>{"FIELDEVENTS", tools::WriteFieldEventsScript},
                             std::pair<const char*, ScriptWriter>{"SHOP", tools::WriteShopScript},
                             std::pair<const char*, ScriptWriter>{"GRADESHOP", tools::WriteGradeShopScript},
                             std::pair<const char*, ScriptWriter>{"CAMPCOOK", tools::WriteCampCookScript},
                             std::pair<const char*, ScriptWriter>{"CAMPMENU", tools::WriteCampMenuScript},
                             std::pair<const char*, ScriptWriter>{"CAMPFIELD", tools::WriteCampFieldScript},
                             std::pair<const char*, ScriptWriter>{"BOOKMENU", tools::WriteBookMenuScript},
                             std::pair<const char*, ScriptWriter>{"THEATER", tools::WriteSoundTheaterScript},
                             std::pair<const char*, ScriptWriter>{"NPCTALK", tools::WriteNpcTalkScript},
                             std::pair<const char*, ScriptWriter>{"ITEMINFO", tools::WriteItemInfoScript},
                             std::pair<const char*, ScriptWriter>{"DOORWALK", tools::WriteDoorWalkScript},
                             std::pair<const char*, ScriptWriter>{"LADDERWALK", tools::WriteLadderWalkScript},
                             std::pair<const char*, ScriptWriter>{"DRAGRING", tools::WriteDragRingScript},
                             std::pair<const char*, ScriptWriter>{"WORLDREST", tools::demodata::WorldRestScript},
                             std::pair<const char*, ScriptWriter>{"WORLDSAVE", tools::demodata::WorldSaveScript},
                             std::pair<const char*, ScriptWriter>{"WORLDSHIP", tools::demodata::WorldShipScript}}) {
    base::Result<tools::Bytes> pokerScript = write();
    const std::string path = folder + "/script/" + name + ".so";
    if (!pokerScript.ok() || !MakeFolder(folder + "/script") || !tools::WriteFileBytes(path, *pokerScript)) {
      std::fprintf(stderr, "demodata: cannot write script/%s.so\n", name);
      return 1;
    }
  }
  if (!tools::WriteWindowResources(folder)) {
    std::fprintf(stderr, "demodata: cannot write the window resources\n");
    return 1;
  }
  std::printf("demodata: wrote %zu archives to %s\n", sizeof kArchives / sizeof kArchives[0], folder.c_str());
  return 0;
}
