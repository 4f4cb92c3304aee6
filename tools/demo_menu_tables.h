// The demo's menu tables: titles for each character (the second with a
// costume name); world places in three regions with four story stages each
// (towns 1 and 4 with the demo shop, field 2 and dungeon 3 with the demo
// encounter groups, and place 7); synopses with overlapping spans, two-image
// pictures and pages; battle-book pages 1, 28, 29, 59, 60, 63 and 67 with
// their console button tags (among 67 records). Their texts are in the demo
// dictionaries.
#pragma once
#include <vector>

#include "tools/text_writer.h"
#include "tools/writer_util.h"

namespace tools {

Bytes DemoFameData();
// `damaged`: the stored count claims more places than the file holds.
Bytes DemoWorldData(bool damaged = false);
Bytes DemoSynopsisData();
Bytes DemoBattleBookData();
// The texts of those tables and of the camp menu's status, arts and skill
// screens (the same in every language).
std::vector<DictionaryRow> DemoMenuTexts();

}  // namespace tools
