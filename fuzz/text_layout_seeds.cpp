// Seeds for text_layout_fuzz: settings bytes, then texts with control codes.
#include <string>
#include <vector>

#include "fuzz/fuzz_seeds.h"

static fuzz::Register r("text_layout_fuzz", [](const fuzz::Emit& emit) {
  auto text = [](const std::string& settings, const std::string& body) {
    const std::string all = settings + body;
    return std::vector<uint8_t>(all.begin(), all.end());
  };
  // The explicit length 6 matters: these settings begin with a zero byte, so a string built from
  // the bare literal would end there and be empty.
  emit("plain", text(std::string("\x00\x03\x05\x01\x02\x01", 6),
                     "Hello\x0A"
                     "world\x0C"
                     "next"));
  // The settings again hold a zero, here the fifth byte, hence the length of 6.
  emit("codes",
       text(std::string("\x42\x01\x02\x05\x00\x01", 6),
            "\x01(40,40)A\x03(4)B\x03(0)\x02(2)C\x05(3)\x04(BOK)\x06(LTN)\x09(voice)\x0B(1)D\x0D(2,\xE3\x81\x82)"));
  emit("prompt", text(std::string("\x0B\x02\x03\x05\x00\x01", 6), "\x07 \x0A\x06(RBD)go\x0A\x06(LTN)move"));
});
