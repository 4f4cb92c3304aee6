/*
 * Builds the poker mini-game's data in memory: a layout description and its image, the pack around
 * it, the textures, a save block and two scripts. In the layout, sprites name texture entries and
 * the entries name sheets; the demo texture names repeat those sheet names. Both scripts are
 * assembled from text and share one start and one end; the match script puts its own calls between
 * them.
 */
#include "tools/poker_pack_writer.h"

#include <string>
#include <utility>

#include "base/bytes.h"
#include "tools/cscript_calls.h"
#include "tools/cscript_writer.h"
#include "tools/dds_writer.h"
#include "tools/fps4_writer.h"
#include "tools/layout_writer.h"
#include "tools/packed_writer.h"

namespace tools {

namespace {

// "PREFIX01", "PREFIX02", ...
std::string Numbered(const char* prefix, int n) {
  // Two digits only, so n must lie in 0 to 99: 7 gives "07" and 11 gives "11".
  return std::string(prefix) + char('0' + n / 10) + char('0' + n % 10);
}

LayoutSprite Sprite(const std::string& name, const char* entry, float x, float y, float w, float h,
                    uint32_t drawOrder) {
  LayoutSprite s;
  s.header.name = name;
  s.header.drawOrder = drawOrder;
  s.textureEntry = entry;
  s.x = x;
  s.y = y;
  s.width = w;
  s.height = h;
  return s;
}

}  // namespace

LayoutDesc PokerLayoutDesc() {
  LayoutDesc d;
  // Texture entries: the faces share the card sheet, the results theirs.
  static const char* const kSuits[] = {"SPADE", "HEART", "DIAMOND", "CLOVER"};
  static const char* const kRanks[] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
  // Entry names are built as TEX_ + suit + rank, such as TEX_SPADE10; the card sprites below start
  // on TEX_SPADEA, so these spellings must stay in step.
  for (const char* suit : kSuits)
    for (const char* rank : kRanks) d.textures.push_back({std::string("TEX_") + suit + rank, "MG2_CARDS"});
  d.textures.push_back({"TEX_JOKER1", "MG2_CARDS"});
  d.textures.push_back({"TEX_JOKER2", "MG2_CARDS"});
  for (const char* result :
       {"TEX_NOHAND", "TEX_ONEPAIR", "TEX_TWOPAIR", "TEX_THREEOFAKIND", "TEX_STRAIGHT", "TEX_FLUSH", "TEX_FULLHOUSE",
        "TEX_FOUROFAKIND", "TEX_STRAIGHTFLUSH", "TEX_ROYALFLUSH", "TEX_FIVEOFAKIND"})
    d.textures.push_back({result, "MG2_RESULT"});
  d.textures.push_back({"TEX_HELP1", "MG2_HELP1"});
  d.textures.push_back({"TEX_HELP2", "MG2_HELP2"});
  d.textures.push_back({"TEX_DIGITS", "MG2_DIGITS"});
  d.textures.push_back({"TEX_TABLE", "MG2_TABLE"});

  // The UI sprites, in the game's order, then the cards above them.
  LayoutSprite tile = Sprite("SPR_TILE", "TEX_TABLE", 0, 0, 64, 64, 0);
  tile.flags = 0x2;
  tile.tiledWidth = 1280;
  tile.tiledHeight = 720;
  // This assignment replaces the whole list, so it has to come before the push_back loops.
  // SPR_BETCURSOR starts at x 1180, the x of SPR_BETNUMBER01, and at y 128, 5 units below that
  // digit's lower edge (100 + 23).
  d.sprites = {Sprite("SPR_HAND01", "TEX_TABLE", 40, 40, 360, 240, 10),
               Sprite("SPR_TIPBET", "TEX_TABLE", 940, 30, 300, 110, 10),
               Sprite("SPR_MSGWIN01", "TEX_TABLE", 40, 600, 1200, 90, 10),
               Sprite("SPR_MSGWIN02", "TEX_TABLE", 40, 300, 300, 90, 10),
               Sprite("SPR_MSGWIN03", "TEX_TABLE", 940, 300, 300, 90, 10),
               Sprite("SPR_YESNO", "TEX_TABLE", 960, 460, 200, 100, 20),
               Sprite("SPR_RESULT", "TEX_ONEPAIR", 440, 280, 400, 80, 40),
               tile,
               Sprite("SPR_HELP", "TEX_HELP1", 140, 60, 1000, 600, 60),
               Sprite("SPR_HELPFILTER", "TEX_TABLE", 0, 0, 1280, 720, 50),
               Sprite("SPR_SELECTCURSOR", "TEX_TABLE", 970, 520, 24, 24, 30),
               Sprite("SPR_CARDCURSOR", "TEX_TABLE", 200, 400, 24, 24, 30),
               Sprite("SPR_BETCURSOR", "TEX_TABLE", 1180, 128, 17, 6, 30)};
  // Digits right to left, ones first, 20 units apart (the bet cursor's step).
  for (int k = 1; k <= 8; ++k)
    d.sprites.push_back(Sprite(Numbered("SPR_TIPNUMBER", k), "TEX_DIGITS", 1200 - 20.0f * k, 50, 17, 23, 20));
  // k = 1 gives x = 1180 and k = 10 gives x = 1000, so higher numbers lie further left.
  for (int k = 1; k <= 10; ++k)
    d.sprites.push_back(Sprite(Numbered("SPR_BETNUMBER", k), "TEX_DIGITS", 1200 - 20.0f * k, 100, 17, 23, 20));
  for (int k = 1; k <= 5; ++k) {
    // Cards start at x 200, 368, 536, 704 and 872. The HOLD mark is centred under its card: (150 -
    // 80) / 2 = 35 across, and 640 is 10 below the card's edge at 420 + 210.
    const float x = 200 + 168.0f * (k - 1);
    d.sprites.push_back(Sprite(Numbered("SPR_CARD", k), "TEX_SPADEA", x, 420, 150, 210, 25));
    d.sprites.push_back(Sprite(Numbered("SPR_HOLD", k), "TEX_TABLE", x + 35, 640, 80, 24, 26));
  }
  // These cards share one position and size; besides the name only the draw order differs, 26 to
  // 36, which stays below the 40 of SPR_RESULT.
  for (int k = 1; k <= 11; ++k)
    d.sprites.push_back(Sprite(Numbered("SPR_DCARD", k), "TEX_SPADEA", 401, 307, 150, 210, 25 + uint32_t(k)));

  // The UI strings in the message windows.
  static const char* const kStrings[] = {"STR_YESNO",         "STR_NOTIPMSG",           "STR_ISEXP",
                                         "STR_BETINPUT",      "STR_CHANGECARD",         "STR_MOVECURSOR",
                                         "STR_CARDSELECT",    "STR_MOVECURSORALL",      "STR_CARDCHANGE",
                                         "STR_ISDOUBLEUP",    "STR_ISDOUBLEUPCONTINUE", "STR_SELECTDOUBLEUP",
                                         "STR_ENDDOUBLEUP",   "STR_DOUBLEUP",           "STR_NOTDOUBLEUP",
                                         "STR_SELECTHIGHLOW", "STR_ISCONTINUE",         "STR_WIN",
                                         "STR_LOSE"};
  for (const char* name : kStrings) {
    LayoutString s;
    s.header.name = name;
    s.header.drawOrder = 70;
    s.x = 60;
    s.y = 620;
    d.strings.push_back(s);
  }
  return d;
}

Bytes PokerLayoutImage() { return WriteLayout(PokerLayoutDesc()); }

Bytes WriteMg2Pack(const Bytes& layout, const Mg2PackOptions& options) {
  Fps4Entry entry;
  entry.name = "MG2POKER.LAY";
  entry.data = layout;
  Fps4Pack pack = WriteFps4({entry}, Fps4Options{});
  // The damage goes in before compression, so the KWZC container itself stays valid and only the
  // FPS4 data inside is wrong.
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
    // The six demo names get 0x40 to 0x90; the byte wraps, so a 17th name would repeat the first
    // one's colour.
    shade = uint8_t(shade + 0x10);
  }
  return WriteTextureBlock(desc);
}

std::vector<std::string> DemoPokerTextureNames() {
  // These are the sheet names PokerLayoutDesc uses; a sheet added there needs its name here too.
  return {"MG2_CARDS", "MG2_RESULT", "MG2_HELP1", "MG2_HELP2", "MG2_DIGITS", "MG2_TABLE"};
}

Bytes WriteMg2PokerBlock(const std::array<int32_t, 32>& words) {
  Bytes block(128, 0);
  for (size_t i = 0; i < words.size(); ++i) base::StoreU32LE(block.data() + 4 * i, uint32_t(words[i]));
  return block;
}

namespace {

// The script's start: 100 coins given and read back, poker started.
std::string PokerScriptStart() {
  std::string code;
  // Arguments are listed selector first, then value, and NativeResult is given their number.
  code += IntSlot(1) + IntSlot(100) + NativeResult(2, "set_mg2_param");
  code += IntSlot(1) + NativeResult(1, "get_mg2_param");
  code += IntSlot(1) + NativeResult(1, "minigame");
  return code;
}

// Waits while poker runs, then reads the coins, the result word and the
// control lock.
base::Result<Bytes> PokerScriptEnd(std::string code) {
  // The tick wait stands before the first test, so the flag is read only after a wait has followed
  // the start of poker, and again after each further wait while it is non-zero.
  code += "playing:\n" + WaitTicks(1) + IntSlot(22) + NativeResult(1, "is_gamestate") + "jnz playing\n";
  code += IntSlot(1) + NativeResult(1, "get_mg2_param");
  code += IntSlot(1004) + NativeResult(1, "get_mg2_param");
  code += IntSlot(11) + NativeResult(1, "is_gamestate");
  code += "end\n";
  base::Result<CScriptImage> image = AssembleCScript(code);
  if (!image.ok()) return image.error();
  return image->bytes;
}

}  // namespace

base::Result<Bytes> WritePokerScript() { return PokerScriptEnd(PokerScriptStart()); }

base::Result<Bytes> WritePokerMatchScript() {
  // The start resets the match, so the match is set up after it.
  std::string code = PokerScriptStart();
  for (auto [selector, value] : {std::pair{1001, 1}, std::pair{1002, 1}, std::pair{1003, 50}})
    code += IntSlot(selector) + IntSlot(value) + NativeResult(2, "set_mg2_param");
  // A second loop, so the three values are read back only after all of them are set.
  for (int selector : {1001, 1002, 1003}) code += IntSlot(selector) + NativeResult(1, "get_mg2_param");
  return PokerScriptEnd(std::move(code));
}

}  // namespace tools
