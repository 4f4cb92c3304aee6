// Seeds for unicode_fuzz: a control byte (bit 0 lenient, bits 1-3 a tiny
// target size) followed by text.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_seeds.h"

static fuzz::Register r("unicode_fuzz", [](const fuzz::Emit& emit) {
  struct Seed {
    const char* name;
    std::string text;
  };
  const Seed seeds[] = {
      {"ascii", "Save slot 01: Quorvane"},
      {"multilingual",
       "Zandu \xc3\xa9t\xc3\xa9 \xd0\x9c\xd0\xb8\xd1\x80 \xed\x95\x9c\xea\xb5\xad\xec\x96\xb4 "
       "\xe4\xb8\xad\xe6\x96\x87 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80"},
      {"limits",
       "\x7f\xc2\x80\xdf\xbf\xe0\xa0\x80\xed\x9f\xbf\xee\x80\x80\xef\xbf\xbf\xf0\x90\x80\x80\xf4\x8f\xbf\xbf"},
      {"overlong", "\xe0\x80\x80"},
      {"surrogate", "\xed\xa0\x80\xed\xb0\x80"},
      {"five_six_byte", "\xf8\x88\x80\x80\x80\xfc\x84\x80\x80\x80\x80"},
      {"above_max", "\xf4\x90\x80\x80"},
      {"cut_off", "A\xe1\x80"},
      {"maximal_subparts",
       "a\xf1\x80\x80\xe1\x80\xc2"
       "b\x80"
       "c\x80\xbf"
       "d"},
      // UTF-16LE: a pair, an unpaired high surrogate, a high surrogate last.
      {"utf16", std::string("\x3d\xd8\x00\xde\x00\xd8\x41\x00\x00\xd8", 10)},
      // UTF-32LE: a surrogate and a value above U+10FFFF.
      {"utf32", std::string("\x00\xd8\x00\x00\x00\x00\x11\x00\x41\x00\x00\x00", 12)},
  };
  for (const Seed& s : seeds) {
    for (uint8_t control : {uint8_t(0), uint8_t(1), uint8_t(3)}) {
      std::vector<uint8_t> bytes{control};
      bytes.insert(bytes.end(), s.text.begin(), s.text.end());
      emit(std::string(s.name) + "_" + std::to_string(control), bytes);
    }
  }
});
