// The demo's menu tables: titles for each character (the second with a
// costume name), world places in three regions with four story stages each
// and place 7, synopses with overlapping spans, and battle-book pages 1, 28
// and 60. Their texts are in the demo dictionaries.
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
