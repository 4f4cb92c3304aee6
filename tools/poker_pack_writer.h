// Writers of the poker mini-game's files: the pack "mg/mg2.dat" (an FPS4
// pack, packed as a whole, whose entry 0 is the "KZ5LAYD" layout), the
// texture pair "UI/MiniGamePoker.txm"/".txv" and "MG2Poker" save blocks.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/result.h"
#include "tools/layout_writer.h"
#include "tools/texture_block_writer.h"
#include "tools/writer_util.h"

namespace tools {

// The poker layout the demo pack carries (tools/layout_writer.h): the
// texture entries of the 54 card faces, the 11 results, the help pages, the
// digits and the table; the 31 UI sprites of the game's screen, the five
// hand cards "SPR_CARD01".. (168 units apart, as the card cursor steps),
// their HOLD marks and the eleven double-up cards; the 19 UI strings.
Bytes PokerLayoutImage();
// The layout's description, for tests that change a part of it.
LayoutDesc PokerLayoutDesc();

struct Mg2PackOptions {
  bool packed = true;  // the pack as a "KWZC" zlib block, as the game's own
  // The entry table claims far more entries than the pack holds.
  bool damagedTable = false;
};
// The pack with `layout` at entry 0 and nothing else.
Bytes WriteMg2Pack(const Bytes& layout, const Mg2PackOptions& options = {});

// The poker texture pair: a 4 x 4 texture of one colour under each name.
TextureBlockFiles WritePokerTextures(const std::vector<std::string>& names);
// The demo's names: card faces, result, help pages, digits and the table.
std::vector<std::string> DemoPokerTextureNames();

// A "MG2Poker" block: 32 little-endian words.
Bytes WriteMg2PokerBlock(const std::array<int32_t, 32>& words);

// "script/POKER.so": gives 100 coins (set_mg2_param 1), reads them back,
// starts poker (minigame 1), waits while it runs (system flag 22), then reads
// the coins and the mini-game result (get_mg2_param 1 and 1004) and whether
// the control lock (flag 11) is still set.
base::Result<Bytes> WritePokerScript();

// "script/POKERMATCH.so": gives 100 coins, starts poker and makes the visit
// a match (set_mg2_param 1001 = 1, a hand limit of 1002 = 1 and a coin
// target of 1003 = 50) and reads the three back; then as WritePokerScript:
// waits while it runs and reads the coins, the result and the lock flag.
base::Result<Bytes> WritePokerMatchScript();

}  // namespace tools
