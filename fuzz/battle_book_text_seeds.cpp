// Seeds for battle_book_text_fuzz: the tags of pages 28, 60 and 67.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_seeds.h"

// Registers three seeds laid out as the fuzz target reads them: page index, device byte, then
// body. Index 1 selects page 28 in kPages, 4 selects 60 and 6 selects 67; device byte 2 becomes
// device 3.
static fuzz::Register r("battle_book_text_fuzz", [](const fuzz::Emit& emit) {
  auto seed = [&emit](const char* name, uint8_t page, uint8_t device, const std::string& body) {
    std::vector<uint8_t> bytes = {page, device};
    bytes.insert(bytes.end(), body.begin(), body.end());
    emit(name, bytes);
  };
  seed("page28", 1, 2, "Press \x06(L1) or \x06(CBL1), then \x06(MVLR)\x06(MVRR)\x06(MVUR) and \x06(L1).");
  seed("page60", 4, 0, "\x06(R2)\x06(R2)\x06(R2)\x06(L2)\x06(RBL)\x06(L3)\x06(CBR2)\x06(GUD)\x06(L3)");
  seed("page67", 6, 3, "\x06(MVN) moves, \x06(MVU)\x06(MVD)\x06(MVL)\x06(MVR) and \x06(RBL) cooks.");
});
